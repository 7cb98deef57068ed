#include "settings_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "app/Form2_Info.h"
#include "app/Globals.h"
#include "app/Layouts.h"
#include "app/Main.h"
#include "platform/os/Clock.h"
#include "platform/os/NameSpace.h"
#include "platform/profile/IniFiles.h"
#include "platform/profile/ProfileFormat.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/UiLock.h"

namespace settings_test {

namespace {

std::string TempRoot() {
  const char* work = std::getenv("QUORBELIN_TEST_WORK");
  return (work != nullptr && *work != '\0') ? std::string(work) : fs::temp_directory_path().string();
}

// The process's folder, holding drive C: and every test's program folder;
// made before main so that nothing of the platform sees another prefix.
struct ProcessFolder {
  fs::path path;
  ProcessFolder() {
    path = fs::path(TempRoot()) / ("quorbelin-settings-" + std::to_string(getpid()));
    fs::remove_all(path);
    fs::create_directories(path / "drive_c");
    setenv("QUORBELIN_PREFIX", (path / "drive_c").c_str(), 1);
  }
  ~ProcessFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
const ProcessFolder& Folder() {
  static ProcessFolder f;
  return f;
}
[[maybe_unused]] const bool g_madeEarly = (Folder(), true);

void RegisterOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterScuResource(QuorbelinLayouts());
    InitForm2InfoUnit();
    InitGlyphBtnUnit();
    InitMainUnit();
  });
}

const char* const kTestEnv[] = {"TEMP", "TMP", "OSDIR", "XDG_DESKTOP_DIR"};

}  // namespace

void ResetGlobals() {
  mDesktopPath = ShortString();
  mTempPath = ShortString();
  mSysFontPath = ShortString();
  mFirstStart = false;
  mVersionChk = ShortString();
  mHandleOfShadow = 0;
  mPrinterIndex = 0;
  mSavedDevice = ShortString();
  mGsExePath = ShortString();
  mSearchPattern = ShortString();
  mFontPath = ShortString();
  mTScanThread = TThreadHandle();
  mTPrintThread = TThreadHandle();
}

const char* const kAskForGs =
    "Please enter path to \"gsos2.exe\". (You have to install GhostScript to use Quorbelin or just use "
    "the option \"View PDF\" to print! Please see readme.)";
const char* const kInitialSetup =
    "Initial setup - please choose your settings on all 3 setting pages and a printer on first tab ...";
const char* const kNewVersion =
    "You have installed a new version of Quorbelin - thanks!\r"
    "It is suggested to close Quorbelin and DELETE the EXISTING QUORBELIN.INI file before restarting.\r\r"
    "Exit Quorbelin now?\r\r";
const char* const kReadFailed =
    "Cannot read from INI-file! (Try to delete old QUORBELIN.INI (if present) and restart Quorbelin)";
const char* const kWriteFailed = "Cannot write to INI-file!";

std::string ThanksText() {
  // The address the "About" page shows, wherever the layout puts it.
  const std::string address = Form1 && Form1->Label_About_VarelEMail ? Form1->Label_About_VarelEMail->Caption() : "";
  return "Thank you for using Quorbelin!\r\r"
         "If you use Quorbelin regularly, please write a short mail to " + address +
         " and tell us why you use it.";
}

const std::vector<std::string> kFormKeys = {"PosTop", "PosLeft", "FirstStart"};
const std::vector<std::string> kSettingsKeys = {
    "VersionChk",       "CheckBox_BitmapOrDevice", "CheckBox_RestartScan",     "CheckBox_AutoPrint",
    "CheckBox_AutoView", "CheckBox_AutoStart",     "CheckBox_DelPDF",          "CheckBox_ViewPDFbehavior",
    "CheckBox_HideScan", "CheckBox_FitPage",       "SearchPattern",            "HandleOfShadow",
    "CheckBox_Beep",     "gsos2exePath",           "UserFontPath",             "QuorDefaultPrinterIndex",
    "QualityPosition",   "QuorDevice"};

std::vector<std::string> RecordingUser::Boxes() const {
  std::vector<std::string> out;
  for (const Record& r : Records())
    if (r.what != "file") out.push_back(r.what + ": " + r.text);
  return out;
}

ProfileText SameVersionProfile() {
  return {{"Form", {{"PosTop", "100"}, {"PosLeft", "100"}, {"FirstStart", "0"}}},
          {"Settings", {{"VersionChk", "1.85T"}, {"CheckBox_AutoStart", "0"}}}};
}

void MainWindow::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs DISPLAY";
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(t->test_suite_name()) + "-" + t->name();
  for (char& c : name)
    if (c == '/') c = '-';
  dir_ = Folder().path / name;
  fs::remove_all(dir_);
  home_ = dir_ / "home";
  fs::create_directories(home_);
  exe_ = dir_ / "quorbelin";
  std::ofstream(exe_) << "#!/bin/sh\n";
  fs::permissions(exe_, fs::perms::owner_all);
  ini_ = dir_ / "QUORBELIN.INI";
  iniOs2_ = HostToOs2(ini_.string());

  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
  for (const char* v : kTestEnv) unsetenv(v);
  // The program's fixed pauses (and the error box's beep) run fast here.
  SetPlatformClockScale(0.01);
  RegisterOnce();
  ResetGlobals();
}

void MainWindow::TearDown() {
  End();
  user_.reset();
  SetUser(nullptr);
  for (const char* v : kTestEnv) unsetenv(v);
}

void MainWindow::WriteProfile(const ProfileText& keys) {
  TIniFile ini(iniOs2_);
  for (const auto& [section, values] : keys)
    for (const auto& [key, value] : values) ini.WriteString(section, key, value);
}

void MainWindow::Env(const std::string& name, std::optional<std::string> value) {
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
}

void MainWindow::CreateWindowOnly() {
  new TApplication(exe_.string());
  user_.reset();  // the last user goes before the next one takes over
  user_ = std::make_unique<RecordingUser>();
  Application->SetApplicationName("Quorbelin");
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
}

void MainWindow::Start() {
  ASSERT_NO_FATAL_FAILURE(CreateWindowOnly());
  Form1->CreateWnd();
  // As the application does once the start-up is over.
  Form1->Show();
  Application->ProcessMessages();
}

void MainWindow::End() {
  if (Application == nullptr) return;
  TThreadHandle scanner = mTScanThread.Get();
  if (scanner.Running()) {
    scanner.Terminate();
    // The scanner reads the window on its way out: give the window lock back
    // while waiting for it.
    UiDoneMainThread();
    scanner.WaitForEnd(std::chrono::seconds(20));
    UiInitMainThread();
  }
  delete Application;
  Form1 = nullptr;
  Form2 = nullptr;
}

std::optional<std::string> MainWindow::Stored(const std::string& section, const std::string& key) const {
  std::ifstream in(ini_, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto data = detail::ParseProfile(bytes);
  if (!data) return std::nullopt;
  const detail::ProfileKey* k = data->FindKey(section, key);
  if (k == nullptr) return std::nullopt;
  std::string v = k->value;
  // Texts are kept zero-terminated.
  if (!v.empty() && v.back() == '\0') v.pop_back();
  return v;
}

std::vector<std::string> MainWindow::StoredKeys(const std::string& section) const {
  std::ifstream in(ini_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto data = detail::ParseProfile(bytes);
  std::vector<std::string> out;
  if (!data) return out;
  if (const detail::ProfileApp* app = data->FindApp(section))
    for (const auto& k : app->keys) out.push_back(k.name);
  return out;
}

}  // namespace settings_test
