// The settings profile through the real start-up and the real end: a first
// start on an empty profile, the stored values and how they are applied, a
// text the number conversion refuses, a damaged and a read-only profile.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/profile/IniFiles.h"
#include "platform/ui/Forms.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

using SettingsProfile = MainWindow;

TEST_F(SettingsProfile, FirstStartOnAnEmptyProfile) {
  ASSERT_NO_FATAL_FAILURE(CreateWindowOnly());
  user_->AnswerFile("D:\\GS\\GS9.52\\BIN\\GSOS2.EXE");
  Form1->CreateWnd();

  // The boxes in order: the request for gsos2.exe, the dialog, the setup note.
  const auto records = user_->Records();
  ASSERT_EQ(records.size(), 3u) << testing::PrintToString(user_->Boxes());
  EXPECT_EQ(records[0].what, "error");
  EXPECT_EQ(records[0].text, kAskForGs);
  EXPECT_EQ(records[1].what, "file");
  EXPECT_EQ(records[1].title, "OpenDialog_gsos2exePath");
  EXPECT_EQ(records[1].text, "gsos2.exe");
  ASSERT_EQ(user_->dialogSizes.size(), 1u);
  EXPECT_EQ(user_->dialogSizes[0], std::make_pair(700, 450));
  EXPECT_EQ(records[2].what, "info");
  EXPECT_EQ(records[2].text, kInitialSetup);

  TForm1& f = *Form1;
  EXPECT_EQ(f.TabbedNotebook1->PageIndex(), 1);
  EXPECT_EQ(f.TabbedNotebook1->ActivePage(), "Setup");
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(f.Top(), 100);
  EXPECT_EQ(f.Left(), 100);
  EXPECT_TRUE(mFirstStart);
  EXPECT_EQ(mVersionChk.str(), "-");
  EXPECT_EQ(mHandleOfShadow, 0u);
  EXPECT_EQ(mSavedDevice.str(), "-");
  EXPECT_EQ(mGsExePath.Get().str(), "D:\\GS\\GS9.52\\BIN\\GSOS2.EXE");
  EXPECT_EQ(f.Label_Setup3_gsos2exePath->Caption(), "D:\\GS\\GS9.52\\BIN\\GSOS2.EXE");
  EXPECT_EQ(f.TrackBar_Quality->Position(), 2);
  EXPECT_EQ(f.vInfo->PenColor(), 0xFF0000);
  // A first start never starts scanning, though autostart is ticked.
  EXPECT_TRUE(f.CheckBox_AutoStart->Checked());
  EXPECT_FALSE(f.GlyphButton_StartStopScan->Down());
  EXPECT_TRUE(mTScanThread.Get().Empty());

  // The turn to "Setup" has written every key already, marked as a later start.
  EXPECT_EQ(StoredKeys("Form"), kFormKeys);
  EXPECT_EQ(StoredKeys("Settings"), kSettingsKeys);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"PosTop", "100"},
      {"PosLeft", "100"},
      {"FirstStart", "0"},
      {"VersionChk", "1.85T"},
      {"CheckBox_BitmapOrDevice", "1"},
      {"CheckBox_RestartScan", "1"},
      {"CheckBox_AutoPrint", "0"},
      {"CheckBox_AutoView", "0"},
      {"CheckBox_AutoStart", "1"},
      {"CheckBox_DelPDF", "1"},
      {"CheckBox_ViewPDFbehavior", "0"},
      {"CheckBox_HideScan", "1"},
      {"CheckBox_FitPage", "0"},
      {"SearchPattern", ""},
      {"HandleOfShadow", "0"},
      {"CheckBox_Beep", "0"},
      {"gsos2exePath", "D:\\GS\\GS9.52\\BIN\\GSOS2.EXE"},
      {"UserFontPath", ""},
      {"QuorDefaultPrinterIndex", "-1"},  // no printer object in this test
      {"QualityPosition", "2"},
      {"QuorDevice", ""},
  };
  for (const auto& [key, value] : expected) {
    const std::string section = key == "PosTop" || key == "PosLeft" || key == "FirstStart" ? "Form" : "Settings";
    EXPECT_EQ(Stored(section, key), value) << key;
  }

  // The next start is an ordinary one of the same version: nothing is asked.
  End();
  ResetGlobals();
  Start();
  EXPECT_TRUE(user_->Records().empty()) << testing::PrintToString(user_->Boxes());
  EXPECT_FALSE(mFirstStart);
  EXPECT_EQ(Form1->TabbedNotebook1->PageIndex(), 0);
  EXPECT_EQ(mGsExePath.Get().str(), "D:\\GS\\GS9.52\\BIN\\GSOS2.EXE");
}

TEST_F(SettingsProfile, CancelledDialogOnAFirstStartKeepsTheDefaultPath) {
  Start();
  ASSERT_EQ(user_->Boxes().size(), 2u);
  EXPECT_EQ(mGsExePath.Get().str(), "\\bin\\gsos2.exe");
  EXPECT_EQ(Form1->Label_Setup3_gsos2exePath->Caption(), "\\bin\\gsos2.exe");
  EXPECT_EQ(Form1->TabbedNotebook1->ActivePage(), "Setup");
  EXPECT_EQ(Stored("Settings", "gsos2exePath"), "\\bin\\gsos2.exe");
}

TEST_F(SettingsProfile, StoredValuesReachTheControlsWithoutRunningTheirHandlers) {
  ProfileText p = SameVersionProfile();
  p["Form"]["PosTop"] = "120";
  p["Form"]["PosLeft"] = "130";
  p["Settings"]["CheckBox_AutoPrint"] = "1";
  p["Settings"]["CheckBox_AutoView"] = "1";      // kept although auto print is ticked
  p["Settings"]["CheckBox_RestartScan"] = "0";
  p["Settings"]["CheckBox_BitmapOrDevice"] = "0";
  p["Settings"]["CheckBox_Beep"] = "1";
  p["Settings"]["HandleOfShadow"] = " 12 ";
  p["Settings"]["QuorDefaultPrinterIndex"] = "65535";
  p["Settings"]["QualityPosition"] = "7";
  p["Settings"]["QuorDevice"] = "ljet4";
  p["Settings"]["SearchPattern"] = "Opera";
  p["Settings"]["UserFontPath"] = "F:\\FONTS";
  p["Settings"]["gsos2exePath"] = "E:\\GS\\gsos2.exe";
  WriteProfile(p);
  Start();

  TForm1& f = *Form1;
  EXPECT_TRUE(user_->Records().empty()) << testing::PrintToString(user_->Boxes());
  EXPECT_EQ(f.Top(), 120);
  EXPECT_EQ(f.Left(), 130);
  EXPECT_TRUE(f.CheckBox_AutoPrint->Checked());
  EXPECT_TRUE(f.CheckBox_AutoView->Checked());
  EXPECT_FALSE(f.CheckBox_RestartScan->Checked());
  EXPECT_FALSE(f.CheckBox_RestartScan->Enabled());  // "auto print" keeps it fixed
  EXPECT_FALSE(f.CheckBox_AutoStart->Checked());
  EXPECT_TRUE(f.CheckBox_Beep->Checked());
  EXPECT_EQ(mHandleOfShadow, 12u);
  EXPECT_TRUE(f.CheckBox_Shadow_CreateRemove->Checked());
  EXPECT_EQ(mPrinterIndex, -1);
  EXPECT_EQ(f.TrackBar_Quality->Position(), 3);
  EXPECT_EQ(f.Label_Quality->Caption(), "Fine");  // TQuality ran
  EXPECT_EQ(mSavedDevice.str(), "ljet4");
  EXPECT_EQ(f.vComboBox_DeviceSelect->Text(), "ljet4");
  EXPECT_EQ(f.Edit_SearchPattern->Text(), "Opera");
  EXPECT_EQ(mSearchPattern.Get().str(), "FireFox, Thunderbird, SeaMonkey, Opera");
  EXPECT_EQ(mGsExePath.Get().str(), "E:\\GS\\gsos2.exe");
  // Image mode is off: the device controls show.
  EXPECT_FALSE(f.TrackBar_Quality->Visible());
  EXPECT_TRUE(f.vComboBox_DeviceSelect->Visible());
  // The print page was current already: nothing has been written yet.
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), " 12 ");

  End();
  EXPECT_EQ(Stored("Form", "PosTop"), "120");
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "12");
  EXPECT_EQ(Stored("Settings", "QuorDefaultPrinterIndex"), "-1");
  EXPECT_EQ(Stored("Settings", "QualityPosition"), "3");
  EXPECT_EQ(Stored("Settings", "CheckBox_RestartScan"), "0");
  EXPECT_EQ(Stored("Settings", "QuorDevice"), "ljet4");
  EXPECT_EQ(Stored("Settings", "UserFontPath"), "F:\\FONTS");
}

TEST_F(SettingsProfile, QualityPositionsAreClipped) {
  const struct {
    const char* stored;
    LONG position;
    const char* label;
  } cases[] = {{"0", 1, "Draft"}, {"-4", 1, "Draft"}, {"3", 3, "Fine"}, {"9", 3, "Fine"}};
  for (const auto& c : cases) {
    ProfileText p = SameVersionProfile();
    p["Settings"]["QualityPosition"] = c.stored;
    WriteProfile(p);
    ResetGlobals();
    Start();
    EXPECT_EQ(Form1->TrackBar_Quality->Position(), c.position) << c.stored;
    EXPECT_EQ(Form1->Label_Quality->Caption(), c.label) << c.stored;
    End();
  }
}

TEST_F(SettingsProfile, PrinterIndexKeepsItsLow16BitsAndIsWrittenSignExtended) {
  // No printer object here, so the index read is the index kept.
  const struct {
    const char* stored;
    SHORT index;
    const char* written;
  } cases[] = {{"65535", -1, "-1"},   {"65538", 2, "2"},          {"131071", -1, "-1"},
               {"-2", -2, "-2"},      {"32768", -32768, "-32768"}, {"-65535", 1, "1"}};
  for (const auto& c : cases) {
    ProfileText p = SameVersionProfile();
    p["Settings"]["QuorDefaultPrinterIndex"] = c.stored;
    WriteProfile(p);
    ResetGlobals();
    Start();
    EXPECT_EQ(mPrinterIndex, c.index) << c.stored;
    End();
    EXPECT_EQ(Stored("Settings", "QuorDefaultPrinterIndex"), c.written) << c.stored;
  }
}

TEST_F(SettingsProfile, TurningTheSetupPagesWritesAndTheCurrentTabDoesNot) {
  ProfileText p = SameVersionProfile();
  p["Settings"]["HandleOfShadow"] = "+5";
  WriteProfile(p);
  Start();
  TTabbedNotebook* nb = Form1->TabbedNotebook1;
  nb->SelectTab(0);  // the "Print" tab while it is shown
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "+5");
  nb->SelectTab(1);
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "5");
  Form1->Edit_SearchPattern->SetText("Opera");
  nb->TurnPage(+1);
  EXPECT_EQ(nb->PageStatusText(), "Page 2 of 3");
  EXPECT_EQ(Stored("Settings", "SearchPattern"), "Opera");
  EXPECT_EQ(StoredKeys("Settings").size(), kSettingsKeys.size());
  EXPECT_TRUE(user_->Records().empty());
}

TEST_F(SettingsProfile, LongTextsAreWrittenWholeAndReadBackWith254Characters) {
  WriteProfile(SameVersionProfile());
  Start();
  const std::string pattern(255, 'p');
  Form1->Edit_SearchPattern->SetText(pattern);
  End();
  EXPECT_EQ(Stored("Settings", "SearchPattern"), pattern);
  ResetGlobals();
  Start();
  EXPECT_EQ(Form1->Edit_SearchPattern->Text(), pattern.substr(0, 254));
}

TEST_F(SettingsProfile, ARefusedNumberStopsTheReadReportsAndEnds) {
  ProfileText p = SameVersionProfile();
  p["Form"]["PosTop"] = "140";
  p["Settings"]["CheckBox_FitPage"] = "1";        // key 13: applied
  p["Settings"]["SearchPattern"] = "Opera";       // key 14: applied
  p["Settings"]["HandleOfShadow"] = "abc";        // key 15: refused
  p["Settings"]["CheckBox_Beep"] = "1";           // later keys keep the layout's state
  p["Settings"]["gsos2exePath"] = "E:\\GS\\gsos2.exe";
  p["Settings"]["QualityPosition"] = "3";
  p["Settings"]["QuorDevice"] = "ljet4";
  WriteProfile(p);
  Start();

  TForm1& f = *Form1;
  EXPECT_EQ(f.Top(), 140);
  EXPECT_TRUE(f.CheckBox_FitPage->Checked());
  EXPECT_EQ(f.Edit_SearchPattern->Text(), "Opera");
  EXPECT_FALSE(f.CheckBox_Beep->Checked());
  EXPECT_EQ(mGsExePath.Get().str(), "");
  EXPECT_EQ(f.TrackBar_Quality->Position(), 2);
  EXPECT_EQ(mSavedDevice.str(), "");
  EXPECT_EQ(f.Label_VersionChk->Caption(), "-");
  // The read error, then the version label no longer matches the profile's.
  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>{"error: " + std::string(kReadFailed),
                                                      "info: " + ThanksText(),
                                                      "warning: " + std::string(kNewVersion)}));
  // The start-up ran to its end, and the program ends.
  EXPECT_EQ(mSearchPattern.Get().str(), "FireFox, Thunderbird, SeaMonkey, Opera");
  EXPECT_TRUE(Application->Terminated());
  End();
  EXPECT_EQ(Stored("Settings", "VersionChk"), "-");
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "0");
  EXPECT_EQ(Stored("Form", "FirstStart"), "0");

  // So the next start takes the profile for one of another version.
  ResetGlobals();
  Start();
  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>{"info: " + ThanksText(),
                                                      "warning: " + std::string(kNewVersion)}));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(SettingsProfile, ARefusedNumberOnAFirstStartIsSilent) {
  WriteProfile({{"Settings", {{"HandleOfShadow", "12x"}}}});
  Start();
  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>{"error: " + std::string(kAskForGs),
                                                      "info: " + std::string(kInitialSetup)}));
  EXPECT_EQ(Form1->Label_VersionChk->Caption(), "1.85T");
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(Stored("Settings", "HandleOfShadow"), "0");
}

TEST_F(SettingsProfile, ADamagedProfileCannotBeReadNorWritten) {
  {
    std::ofstream out(ini_, std::ios::binary);
    out << "this is not a profile";
  }
  Start();
  ASSERT_EQ(Application->ProgramIniFile(), nullptr);
  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>{"error: " + std::string(kReadFailed),
                                                      "info: " + ThanksText(),
                                                      "warning: " + std::string(kNewVersion)}));
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(mFirstStart);
  const std::size_t before = user_->Count();
  End();
  const auto boxes = user_->Boxes();
  ASSERT_EQ(user_->Count(), before + 1);
  EXPECT_EQ(boxes.back(), "error: " + std::string(kWriteFailed));
}

TEST_F(SettingsProfile, AReadOnlyProfileReportsEveryWriteAndTheProgramGoesOn) {
  WriteProfile(SameVersionProfile());
  fs::permissions(ini_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Start();
  EXPECT_TRUE(user_->Records().empty());
  Form1->TabbedNotebook1->SelectTab(1);
  Form1->TabbedNotebook1->TurnPage(+1);
  EXPECT_EQ(user_->Boxes(), (std::vector<std::string>(2, "error: " + std::string(kWriteFailed))));
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(Form1->TabbedNotebook1->PageIndex(), 2);
  End();
  int writeBoxes = 0;
  for (const std::string& b : user_->Boxes())
    if (b == "error: " + std::string(kWriteFailed)) ++writeBoxes;
  EXPECT_EQ(writeBoxes, 3);
  EXPECT_EQ(StoredKeys("Settings"), (std::vector<std::string>{"CheckBox_AutoStart", "VersionChk"}));  // as the test wrote them
}

}  // namespace
