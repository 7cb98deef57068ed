// The start-up against the version that wrote the profile: the same version
// starts quietly (and scans when asked to), another one shows the thanks box
// and the warning; Yes removes the startup-folder shadow and ends the program.
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/desktop/WinObjects.h"
#include "platform/os/NameSpace.h"
#include "platform/os/SysInfo.h"
#include "platform/ui/Forms.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

using StartupVersion = MainWindow;

// Lists the file names in the host folder behind the desktop's startup folder. Because an error
// code is passed in, a folder that cannot be opened gives an empty list instead of an exception.
std::vector<std::string> AutostartEntries() {
  std::vector<std::string> out;
  const fs::path folder = tcFolders().StartupHost();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  return out;
}

TEST_F(StartupVersion, SameVersionStartsQuietlyOnThePrintPageAndScansWhenAsked) {
  ProfileText p = SameVersionProfile();
  p["Settings"]["CheckBox_AutoStart"] = "1";
  p["Settings"]["CheckBox_HideScan"] = "0";
  p["Settings"]["CheckBox_AutoView"] = "1";  // does not fix restart at start-up
  WriteProfile(p);
  Start();
  EXPECT_TRUE(user_->Records().empty()) << testing::PrintToString(user_->Boxes());
  EXPECT_EQ(Form1->TabbedNotebook1->PageIndex(), 0);
  EXPECT_TRUE(Form1->GlyphButton_StartStopScan->Down());
  EXPECT_TRUE(Form1->CheckBox_RestartScan->Enabled());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(StartupVersion, AnotherVersionAnsweredNoStartsNormallyAndMarksTheProfile) {
  ProfileText p = SameVersionProfile();
  p["Settings"]["VersionChk"] = "1.85t";  // letter case counts
  p["Settings"]["HandleOfShadow"] = "77";
  WriteProfile(p);
  // No answer is queued for the boxes here, so the test relies on the recording user's default
  // reply not counting as a Yes.
  Start();
  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>{"info: " + ThanksText(),
                                                      "warning: " + std::string(kNewVersion)}));
  EXPECT_FALSE(Application->Terminated());
  // The handle is taken from the profile as a plain number: 77 belongs to no object made here, yet
  // being non-zero it ticks the shadow box and is written back unchanged by End.
  EXPECT_EQ(mHandleOfShadow, 77u);
  EXPECT_TRUE(Form1->CheckBox_Shadow_CreateRemove->Checked());
  End();
  EXPECT_EQ(Stored("Settings", "VersionChk"), "1.85T");
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "77");
}

TEST_F(StartupVersion, AnotherVersionAnsweredYesRemovesTheShadowAndEnds) {
  const HOBJECT program = WinQueryObject(HostToOs2(exe_.string()).c_str());
  const HOBJECT startupFolder = WinQueryObject("<WP_START>");
  ASSERT_NE(program, 0u);
  ASSERT_NE(startupFolder, 0u);
  // A real shadow gives the folder exactly one entry, so the empty folder found after the Yes
  // proves a removal.
  const HOBJECT shadow = WinCreateShadow(program, startupFolder, 0);
  ASSERT_NE(shadow, 0u);
  ASSERT_EQ(AutostartEntries().size(), 1u);

  ProfileText p = SameVersionProfile();
  p["Settings"]["VersionChk"] = "1.80";
  p["Settings"]["CheckBox_AutoStart"] = "1";
  p["Settings"]["CheckBox_HideScan"] = "0";
  p["Settings"]["HandleOfShadow"] = std::to_string(static_cast<LONG>(shadow));
  WriteProfile(p);
  // The start-up, boxes included, runs inside CreateWnd, so the answers have to be queued between
  // creating the window object and that call. They are used in order: Ok for the thanks box, Yes
  // for the warning.
  ASSERT_NO_FATAL_FAILURE(CreateWindowOnly());
  user_->AnswerBox(BoxAnswer::Ok);
  user_->AnswerBox(BoxAnswer::Yes);
  Form1->CreateWnd();

  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>{"info: " + ThanksText(),
                                                      "warning: " + std::string(kNewVersion)}));
  EXPECT_TRUE(AutostartEntries().empty());
  EXPECT_EQ(mHandleOfShadow, 0u);
  EXPECT_FALSE(Form1->CheckBox_Shadow_CreateRemove->Checked());
  EXPECT_TRUE(Application->Terminated());
  // The rest of the start-up still ran, the autostart included.
  EXPECT_EQ(Form1->Label_Setup3_TempPath->Caption(), mTempPath.str());
  EXPECT_TRUE(Form1->GlyphButton_StartStopScan->Down());
  End();
  // The current version is stored even after a Yes, so the next start with this profile meets its
  // own version and shows no boxes.
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "0");
  EXPECT_EQ(Stored("Settings", "VersionChk"), "1.85T");
}

}  // namespace
