// The main window's links to the desktop and the world outside, on a started
// window from its real layout: the startup shadow as a real autostart entry,
// the readme handed to the default application through a temporary file, web
// pages in the user's default browser and the contact mail through the mail
// program that the user profile names. The browser, the mail programs and the
// default application are small scripts that write down what they got.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Globals.h"
#include "app/Links.h"
#include "app/Main.h"
#include "platform/os/Clock.h"
#include "platform/os/NameSpace.h"
#include "platform/profile/IniFiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

const char* const kMailFailed =
    "A problem occurs opening the email client. (Maybe no default mail program defined or program not found.)\r\r"
    "\"q@example.org\"-adress was copied to clipboard instead.\r\r";
const char* const kShadowNotRemoved = "Could not remove Quorbelin shadow from startup folder.";
const char* const kNotImplemented =
    "Sorry, function not yet implemented ... (Please use the eCenter built in function [right mouse click] to hide "
    "the Quorbelin widget.)";
const char* const kAddonQuestion =
    "Do you want to install the FireFox addon \"Universal Print\"?\r\r"
    "Suggested settings: \"Always hide\" and \"Show print progress: enabled\".\r"
    "See also \"readme\" for additional hints.\r\r";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// A user's click on a check box: it toggles, then its handler runs.
void UserClick(TCheckBox* box) {
  box->SetChecked(!box->Checked());
  box->Click();
}

class Links : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    if (IsSkipped()) return;
    userIni_ = dir_ / "OS2.INI";
    Env("USER_INI", HostToOs2(userIni_.string()));
    // Opening a desktop object: the default application writes down its file.
    opener_ = MakeRecorder("opener");
    Env("QUORBELIN_OPENER", opener_.string());
    browser_ = MakeRecorder("browser");
    UserProfile({{"DefaultBrowserExe", HostToOs2(browser_.string())}});
  }
  void TearDown() override {
    SetSleepObserver({});
    MainWindow::TearDown();
  }

  // A program that writes its arguments, one a line, to <path>.log.
  fs::path MakeRecorder(const std::string& name) {
    const fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.log\"\n";
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
  // The arguments the recorder got; nothing when it did not run in time.
  static std::optional<std::vector<std::string>> Got(const fs::path& recorder,
                                                    std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    const fs::path log = recorder.string() + ".log";
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
      if (fs::exists(log)) return Lines(ReadAll(log));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  void UserProfile(const std::vector<std::pair<std::string, std::string>>& keys) {
    TIniFile ini(HostToOs2(userIni_.string()));
    for (const auto& [k, v] : keys) ini.WriteString("WPURLDEFAULTSETTINGS", k, v);
  }
  void MailProfile(const std::string& exe, const std::string& dir, const std::string& params) {
    UserProfile({{"DefaultMailExe", exe}, {"DefaultMailWorkingDir", dir}, {"DefaultMailParameters", params}});
  }
  std::vector<fs::path> AutostartEntries() const {
    std::vector<fs::path> out;
    const fs::path folder = home_ / ".config" / "autostart";
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
  // The text the clipboard holds now.
  static std::string Clipboard() {
    Fl_Input receiver(0, 0, 10, 10);
    Fl::paste(receiver, 1);
    return receiver.value();
  }

  fs::path userIni_, opener_, browser_;
};

TEST_F(Links, TheShadowBoxMakesAndRemovesTheAutostartEntry) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  ASSERT_FALSE(f.CheckBox_Shadow_CreateRemove->Checked());
  ASSERT_TRUE(AutostartEntries().empty());

  UserClick(f.CheckBox_Shadow_CreateRemove);
  const HOBJECT first = mHandleOfShadow;
  EXPECT_NE(first, 0u);
  auto entries = AutostartEntries();
  ASSERT_EQ(entries.size(), 1u);
  // The entry starts this program at login.
  EXPECT_NE(ReadAll(entries[0]).find(exe_.string()), std::string::npos) << ReadAll(entries[0]);

  UserClick(f.CheckBox_Shadow_CreateRemove);
  EXPECT_EQ(mHandleOfShadow, 0u);
  EXPECT_TRUE(AutostartEntries().empty());

  // Ticking again makes a second shadow, and the handle names it.
  UserClick(f.CheckBox_Shadow_CreateRemove);
  const HOBJECT second = mHandleOfShadow;
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(AutostartEntries().size(), 1u);
  EXPECT_TRUE(user_->Boxes().empty());

  End();
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), IntToStr(static_cast<std::int32_t>(second)));
}

TEST_F(Links, AShadowRemovedByHandIsReportedAndForgotten) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  UserClick(f.CheckBox_Shadow_CreateRemove);
  ASSERT_NE(mHandleOfShadow, 0u);
  for (const auto& e : AutostartEntries()) fs::remove(e);

  UserClick(f.CheckBox_Shadow_CreateRemove);
  EXPECT_EQ(user_->Boxes(), std::vector<std::string>{std::string("error: ") + kShadowNotRemoved});
  EXPECT_EQ(mHandleOfShadow, 0u);
  End();
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "0");
}

TEST_F(Links, NoShadowWithoutTheProgramsObject) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  // The program file has gone: its desktop object cannot be found.
  fs::remove(exe_);
  UserClick(f.CheckBox_Shadow_CreateRemove);
  EXPECT_EQ(mHandleOfShadow, 0u);
  EXPECT_TRUE(f.CheckBox_Shadow_CreateRemove->Checked());
  EXPECT_TRUE(AutostartEntries().empty());
  EXPECT_TRUE(user_->Boxes().empty());
  End();
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "0");
}

TEST_F(Links, TheTaskBarBoxNeverStaysTicked) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  UserClick(f.CheckBox_eCenter_FilterOnOff);
  EXPECT_FALSE(f.CheckBox_eCenter_FilterOnOff->Checked());
  EXPECT_EQ(user_->Boxes(), std::vector<std::string>{std::string("info: ") + kNotImplemented});
}

TEST_F(Links, TheReadmeIsOpenedFromATemporaryFileThatThenGoes) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  const fs::path temp = dir_ / "temp";
  fs::create_directories(temp);
  mTempPath = ShortString(HostToOs2(temp.string()) + "\\");
  const fs::path file = temp / "Quorbelin_tmp.txt";
  // An earlier file, longer than the readme, is replaced.
  std::ofstream(file) << std::string(200000, 'x');

  std::string expected;
  for (const std::string& line : f.Memo_Readme->Lines()->ToVector()) expected += line + "\r\n";
  ASSERT_GT(expected.size(), 100u);

  std::vector<ULONG> sleeps;
  std::string whileOpen;
  std::optional<std::vector<std::string>> opened;
  SetSleepObserver([&](ULONG ms) {
    sleeps.push_back(ms);
    // Before the pause: the file is there and the editor has been started.
    whileOpen = ReadAll(file);
    opened = Got(opener_);
  });
  f.Button_ViewReadme->Click();
  SetSleepObserver({});

  EXPECT_EQ(sleeps, std::vector<ULONG>{1000});
  EXPECT_EQ(whileOpen, expected);
  EXPECT_EQ(opened, std::vector<std::string>{file.string()});
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(user_->Boxes().empty());
}

TEST_F(Links, AReadmeThatCannotBeWrittenOpensNothing) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  mTempPath = ShortString(HostToOs2((dir_ / "no such folder").string()) + "\\");
  std::vector<ULONG> sleeps;
  SetSleepObserver([&](ULONG ms) { sleeps.push_back(ms); });
  EXPECT_THROW(f.Button_ViewReadme->Click(), EFCreateError);
  SetSleepObserver({});
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(Got(opener_, std::chrono::milliseconds(300)), std::nullopt);
}

TEST_F(Links, WebPagesOpenInTheDefaultBrowser) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  const struct {
    const char* what;
    std::function<void()> click;
    std::optional<BoxAnswer> answer;  // to the add-on question
    const char* page;                 // nothing: no browser starts
  } cases[] = {
      {"updates", [&] { f.Button_Quorbelin_Updates->Click(); }, std::nullopt, kQuorbelinUpdatesPage},
      {"WDSibyl", [&] { f.Label_WDSibyl_HomepageOnClick->Click(); }, std::nullopt, kWDSibylHomePage},
      {"add-on, Yes", [&] { f.Button_InstUnivPrint->Click(); }, BoxAnswer::Yes, kUniversalPrintPage},
      {"add-on, No", [&] { f.Button_InstUnivPrint->Click(); }, BoxAnswer::No, nullptr},
  };
  for (const auto& c : cases) {
    fs::remove(browser_.string() + ".log");
    const std::size_t boxesBefore = user_->Boxes().size();
    if (c.answer) user_->AnswerBox(*c.answer);
    c.click();
    const auto boxes = user_->Boxes();
    const std::vector<std::string> asked(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end());
    if (c.answer) {
      EXPECT_EQ(asked, std::vector<std::string>{std::string("question: ") + kAddonQuestion}) << c.what;
    } else {
      EXPECT_TRUE(asked.empty()) << c.what;
    }
    if (c.page != nullptr) {
      EXPECT_EQ(Got(browser_), std::vector<std::string>{c.page}) << c.what;
    } else {
      EXPECT_EQ(Got(browser_, std::chrono::milliseconds(300)), std::nullopt) << c.what;
    }
  }
  // Every address is a web address the launcher hands to the browser.
  for (const char* page : {kUniversalPrintPage, kQuorbelinUpdatesPage, kWDSibylHomePage})
    EXPECT_EQ(std::string(page).rfind("http://", 0), 0u) << page;
}

TEST_F(Links, TheMailProgramGetsItsArgumentForms) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  const std::string mailto = "mailto:q@example.org&subject=Quorbelin";
  const std::string to = "to=q@example.org,subject=Quorbelin";
  const struct {
    const char* program;  // file in the test's folder
    const char* dir;
    const char* params;
    std::vector<std::string> args;
  } cases[] = {
      {"pmmail/PmMail.exe", "C:\\mail", "", {"-cwd", "C:\\mail", mailto}},
      {"pmmail/PMMAIL.EXE", "C:\\mail", "-CWD D:\\box -q", {"-CWD", "D:\\box", "-q", mailto}},
      {"pmmail/pmmail.exe", "C:\\mail", "-x-cwd", {"-x-cwd", mailto}},
      // A working folder with a blank or a quote stays one argument.
      {"pmmail/pmmail.exe", "C:\\My \"Mail\"", "", {"-cwd", "C:\\My \"Mail\"", mailto}},
      {"pmmail/pmmail.exe", "", "", {"-cwd", mailto}},
      {"tb/thunderbird", "", "", {"-compose", to}},
      {"tb/Thunderbird-bin", "/tmp", "-P work", {"-P", "work", "-compose", to}},
      {"tb/thunderbird", "", "-Compose", {"-Compose", to}},
      // An unclosed quote in the standing parameters takes none of ours.
      {"tb/thunderbird", "", "-x \"open", {"-x", "open ", "-compose", to}},
      {"both/PMMail-Thunderbird", "W", "", {"-cwd", "W", mailto, "-compose", to}},
  };
  for (const auto& c : cases) {
    const fs::path program = MakeRecorder(c.program);
    fs::remove(program.string() + ".log");
    MailProfile(HostToOs2(program.string()), c.dir, c.params);
    f.Label_About_VarelEMail->Click();
    EXPECT_EQ(Got(program), c.args) << c.program << " [" << c.params << "]";
  }
  EXPECT_TRUE(user_->Boxes().empty());
}

TEST_F(Links, AnyOtherMailProgramOpensAsADesktopObject) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  // A program file starts itself, without address or subject.
  const fs::path mailer = MakeRecorder("mailers/mutt");
  MailProfile(HostToOs2(mailer.string()), "C:\\mail", "-y");
  f.Label_About_VarelEMail->Click();
  EXPECT_EQ(Got(mailer), std::vector<std::string>{});
  // A folder counts as found and opens with the default application.
  const fs::path folder = dir_ / "mailfolder";
  fs::create_directories(folder);
  MailProfile(HostToOs2(folder.string()), "", "");
  f.Label_About_VarelEMail->Click();
  EXPECT_EQ(Got(opener_), std::vector<std::string>{folder.string()});
  EXPECT_TRUE(user_->Boxes().empty());
}

TEST_F(Links, WithoutAMailProgramTheAddressGoesToTheClipboard) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  ASSERT_EQ(f.Edit_About_EMail->Text(), "q@example.org");
  ASSERT_EQ(f.Label_About_VarelEMail->Caption(), "q@example.org");
  const fs::path missing = dir_ / "gone" / "thunderbird";
  for (const std::string& exe : {std::string(), HostToOs2(missing.string())}) {
    Fl::copy("", 0, 1);
    ASSERT_EQ(Clipboard(), "");
    const std::size_t before = user_->Boxes().size();
    MailProfile(exe, "C:\\mail", "");
    f.Label_About_VarelEMail->Click();
    EXPECT_EQ(Clipboard(), "q@example.org") << exe;
    const auto boxes = user_->Boxes();
    ASSERT_EQ(boxes.size(), before + 1) << exe;
    EXPECT_EQ(boxes.back(), std::string("error: ") + kMailFailed) << exe;
  }
  EXPECT_EQ(Got(opener_, std::chrono::milliseconds(300)), std::nullopt);
}

}  // namespace
