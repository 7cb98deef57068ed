// The option handlers on a started main window: the options that go with
// "auto print" and "auto view" (also through "delete PDF"), the two lists as
// the user types, and the choice of gsos2.exe.
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Main.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

using OptionHandlers = MainWindow;

// A user's click on a check box: it toggles, then its handler runs.
void UserClick(TCheckBox* box) {
  // Flipping the state first matters because the handler works from the new value: clicking a
  // clear auto print box must run the "ticked" branch.
  box->SetChecked(!box->Checked());
  box->Click();
}

// One snapshot of the controls the handlers change. All seven members are bool and both Read and
// the case table fill them by position, so a changed order compiles without complaint and silently
// swaps meanings.
struct Options {
  bool autoPrint, autoView, viewer, autostart, restart, restartEnabled, switchDown;
  // The defaulted comparison picks up a new member by itself, but Read, Apply and the printer
  // below have to be extended by hand.
  friend bool operator==(const Options&, const Options&) = default;
  // GoogleTest finds this operator through the argument type and uses it to print both sides of a
  // failed comparison in words.
  friend std::ostream& operator<<(std::ostream& o, const Options& s) {
    return o << "print " << s.autoPrint << " view " << s.autoView << " viewer " << s.viewer << " autostart "
             << s.autostart << " restart " << s.restart << " enabled " << s.restartEnabled << " switch "
             << s.switchDown;
  }
};

// The values must stand in the order of the members. RestartScan appears twice, once for its tick
// and once for whether the user may change it.
Options Read(const TForm1& f) {
  return {f.CheckBox_AutoPrint->Checked(),   f.CheckBox_AutoView->Checked(),   f.CheckBox_ViewPDFbehavior->Checked(),
          f.CheckBox_AutoStart->Checked(),   f.CheckBox_RestartScan->Checked(), f.CheckBox_RestartScan->Enabled(),
          f.GlyphButton_StartStopScan->Down()};
}

// Forces a starting state on the form without going through UserClick. CheckBox_DelPDF is not part
// of Options, so its tick carries over from one case to the next.
void Apply(TForm1& f, const Options& s) {
  f.CheckBox_AutoPrint->SetChecked(s.autoPrint);
  f.CheckBox_AutoView->SetChecked(s.autoView);
  f.CheckBox_ViewPDFbehavior->SetChecked(s.viewer);
  f.CheckBox_AutoStart->SetChecked(s.autostart);
  f.CheckBox_RestartScan->SetChecked(s.restart);
  f.CheckBox_RestartScan->SetEnabled(s.restartEnabled);
  f.GlyphButton_StartStopScan->SetDown(s.switchDown);
}

TEST_F(OptionHandlers, AutoPrintAndAutoViewSetTheirOptionsAndStopScanning) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  enum Box { kAutoPrint, kAutoView, kDelPdf };
  // Ticking either auto option clears the other, ticks autostart and restart, locks restart and
  // releases the scan switch; auto view also ticks the viewer option. Clearing auto print unticks
  // autostart and restart, while clearing auto view keeps them; both unlock restart and leave the
  // switch as it was. A click on delete PDF has the same effect as the handler of the option in
  // force, except under auto view, where only the lock on restart is lifted.
  const struct {
    const char* what;
    Options before;
    Box click;
    Options after;
  } cases[] = {
      {"tick auto print while scanning", {false, true, false, false, false, true, true}, kAutoPrint,
       {true, false, false, true, true, false, false}},
      {"clear auto print", {true, false, true, false, false, false, true}, kAutoPrint,
       {false, false, true, false, false, true, true}},
      {"tick auto view while auto print is ticked", {true, false, false, false, false, true, true}, kAutoView,
       {false, true, true, true, true, false, false}},
      {"clear auto view", {false, true, true, true, true, false, true}, kAutoView,
       {false, false, true, true, true, true, true}},
      {"delete PDF clicked under auto print", {true, false, false, false, true, false, true}, kDelPdf,
       {true, false, false, true, true, false, false}},
      {"delete PDF clicked under auto view", {false, true, true, true, true, false, false}, kDelPdf,
       {false, true, true, true, true, true, false}},
  };
  for (const auto& c : cases) {
    Apply(f, c.before);
    // Taken after Apply and before the click, since the delete PDF tick depends on the cases run
    // so far. Only a click on that box itself may turn it over.
    const bool delPdf = f.CheckBox_DelPDF->Checked();
    TCheckBox* box = c.click == kAutoPrint ? f.CheckBox_AutoPrint
                     : c.click == kAutoView ? f.CheckBox_AutoView
                                            : f.CheckBox_DelPDF;
    UserClick(box);
    EXPECT_EQ(Read(f), c.after) << c.what;
    EXPECT_EQ(f.CheckBox_DelPDF->Checked(), c.click == kDelPdf ? !delPdf : delPdf) << c.what;
  }
  // No case may ask or tell the user anything, so the record of boxes and dialogs stays empty.
  EXPECT_TRUE(user_->Records().empty());
}

TEST_F(OptionHandlers, SearchPatternList) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  const std::string base = "FireFox, Thunderbird, SeaMonkey";
  EXPECT_EQ(mSearchPattern.Get().str(), base);
  EXPECT_EQ(f.Label_Setup2_SearchPattern->Caption(), base);
  std::string longText;
  // 240 letters running through the alphabet, so a cut at the wrong place would show up as a
  // different last letter.
  for (int i = 0; i < 240; ++i) longText += static_cast<char>('A' + i % 26);
  const struct {
    std::string typed, list;
  } cases[] = {
      {"Opera", base + ", Opera"},
      {" Opera , Seamonkey2 ", base + ",  Opera , Seamonkey2 "},  // as typed
      {longText, base + ", " + longText.substr(0, 222)},  // 255 characters
      {"", base},
  };
  // Each text replaces the previous one rather than adding to it. The empty text comes right after
  // the longest, which shows that neither old input nor a trailing separator stays behind.
  for (const auto& c : cases) {
    f.Edit_SearchPattern->SetText(c.typed);  // every change runs the handler
    EXPECT_EQ(mSearchPattern.Get().str(), c.list) << c.typed;
    EXPECT_EQ(f.Label_Setup2_SearchPattern->Caption(), c.list) << c.typed;
  }
  // Checks the arithmetic of the cut: 31 characters of base, 2 for the separator and 222 typed
  // ones make 255.
  EXPECT_EQ(cases[2].list.size(), 255u);
}

TEST_F(OptionHandlers, FontPathList) {
  // Set before Start, because the built-in font folder takes its drive from OSDIR: D:\OS2 leads to
  // D:\PSFONTS.
  Env("OSDIR", "D:\\OS2");
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  EXPECT_EQ(mFontPath.Get().str(), "D:\\PSFONTS");
  EXPECT_EQ(f.Label_Setup3_FontPath->Caption(), "D:\\PSFONTS");
  f.Edit_UserFontPath->SetText("E:\\FONTS, F:\\MORE");
  EXPECT_EQ(mFontPath.Get().str(), "D:\\PSFONTS, E:\\FONTS, F:\\MORE");
  EXPECT_EQ(f.Label_Setup3_FontPath->Caption(), "D:\\PSFONTS, E:\\FONTS, F:\\MORE");
  f.Edit_UserFontPath->SetText(std::string(300, 'x'));
  // D:\PSFONTS and the separator take 12 characters, so 243 of the 300 typed ones fit into 255.
  EXPECT_EQ(mFontPath.Get().str(), "D:\\PSFONTS, " + std::string(255 - 12, 'x'));
  f.Edit_UserFontPath->SetText("");
  EXPECT_EQ(mFontPath.Get().str(), "D:\\PSFONTS");
}

TEST_F(OptionHandlers, ChangeGhostscriptPath) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  // Supplies the answer for one dialog only. The second click below finds none left and counts as
  // a cancel.
  user_->AnswerFile("E:\\GS\\BIN\\gsos2.exe");
  f.Button_ChangeGSPath->Click();
  EXPECT_EQ(mGsExePath.Get().str(), "E:\\GS\\BIN\\gsos2.exe");
  EXPECT_EQ(f.Label_Setup3_gsos2exePath->Caption(), "E:\\GS\\BIN\\gsos2.exe");
  // An ASSERT, since the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(user_->dialogSizes.size(), 1u);
  EXPECT_EQ(user_->dialogSizes[0], std::make_pair(700, 450));

  // A cancel keeps the path, and the label shows it.
  f.Label_Setup3_gsos2exePath->SetCaption("something else");
  f.Button_ChangeGSPath->Click();
  EXPECT_EQ(mGsExePath.Get().str(), "E:\\GS\\BIN\\gsos2.exe");
  EXPECT_EQ(f.Label_Setup3_gsos2exePath->Caption(), "E:\\GS\\BIN\\gsos2.exe");

  // 3 + 300 + 10 = 313 characters. The cut at 255 keeps the drive and 252 letters d, so the file
  // name itself is lost.
  const std::string deep = "E:\\" + std::string(300, 'd') + "\\gsos2.exe";
  user_->AnswerFile(deep);
  f.Button_ChangeGSPath->Click();
  EXPECT_EQ(mGsExePath.Get().str(), deep.substr(0, 255));

  std::vector<std::string> kinds;
  for (const auto& r : user_->Records()) kinds.push_back(r.what);
  // Three clicks give three file dialogs, the cancelled one included, and no message box, not even
  // for the path that was cut.
  EXPECT_EQ(kinds, (std::vector<std::string>(3, "file")));
  // The settings reach the profile when the window ends, so Stored is asked only afterwards.
  End();
  EXPECT_EQ(Stored("Settings", "gsos2exePath"), deep.substr(0, 255));
}

}  // namespace
