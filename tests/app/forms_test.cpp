// Both windows loaded from their stored layouts by the class library: every
// published field and event bound, the notebook's tab and page grouping, the
// values as loaded, and the device-list window's show / hide / resize rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "app/Form2_Info.h"
#include "app/Layouts.h"
#include "app/Main.h"
#include "platform/ui/LayoutReader.h"
#include "support/ScriptedUser.h"

namespace {

namespace fs = std::filesystem;

// Loads both windows once for the whole suite, then lets the tests read and drive those same two
// objects. SetUpTestSuite prepares the environment and the units, then creates the application,
// the scripted user, Form1 and Form2 in that order; SetUp decides before each test whether it can
// run. Because the windows are shared, whatever a test changes stays for the next one. The tests
// that turn notebook pages, type into the device list or resize its window therefore put things
// back before they end.
class Forms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returns before anything is created when there is no display; SetUp makes the same check and
    // skips each test.
    if (std::getenv("DISPLAY") == nullptr) return;
    // The process id in the name keeps two runs on one machine out of each other's directory.
    dir_ = fs::temp_directory_path() / ("quorbelin-forms-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The last argument, 1, overwrites a value that is already set. These variables are changed
    // before the units start and the application exists, so code that reads them from here on gets
    // the scratch directory and not the user's own.
    setenv("HOME", dir_.c_str(), 1);
    setenv("QUORBELIN_PREFIX", (dir_ / "prefix").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    RegisterScuResource(QuorbelinLayouts());
    InitForm2InfoUnit();
    InitGlyphBtnUnit();
    InitMainUnit();
    // Empties the warning list just before the application and the forms are created, so that
    // earlier entries are not blamed on their loading.
    ClearLayoutReaderWarnings();
    new TApplication((dir_ / "quorbelin").string());
    user_ = new ScriptedUser();
    // Form1 goes first; LayoutsLoadWithoutSkippedValues expects it to be the application's main
    // form.
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
  }
  void SetUp() override {
    // The skip leaves SetUp before the two assertions, which could not hold without the forms. A
    // skip or a failed assertion here also keeps the test body from running, so the bodies use
    // Form1 and Form2 without testing them.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
  }
  // Static, because the test framework builds a new fixture object for each test while this state
  // has to last for the suite.
  static inline fs::path dir_;
  static inline ScriptedUser* user_ = nullptr;
};

TEST_F(Forms, LayoutsLoadWithoutSkippedValues) {
  EXPECT_TRUE(LayoutReaderWarnings().empty()) << ::testing::PrintToString(LayoutReaderWarnings());
  EXPECT_TRUE(user_->Records().empty());
  EXPECT_EQ(Application->MainForm(), Form1);
}

// Compares fields and layout in both directions: each listed field must be found under its own
// name, and each named component must have a published field. A new named component has to be
// added to the list and to the count of 58.
TEST_F(Forms, EveryComponentFieldIsSet) {
  TForm1& f = *Form1;
  const TComponent* fields[] = {
      f.TabbedNotebook1, f.Image_printer, f.Label_1, f.vInfo, f.vComboBox_PrinterSelect,
      f.vComboBox_DeviceSelect, f.BitBtn_Info, f.Button_printoptions, f.TrackBar_Quality, f.Label_Quality,
      f.CheckBox_BitmapOrDevice, f.Button_ViewPDF, f.Button_print, f.Button_cancel, f.Button_Abort,
      f.CheckBox_AutoPrint, f.CheckBox_AutoView, f.CheckBox_DelPDF, f.CheckBox_ViewPDFbehavior,
      f.CheckBox_FitPage, f.GlyphButton_StartStopScan, f.CheckBox_AutoStart, f.CheckBox_HideScan,
      f.CheckBox_RestartScan, f.OpenDialog_gsos2exePath, f.Label_Setup2_1, f.Edit_SearchPattern,
      f.Label_Setup2_2, f.Label_Setup2_SearchPattern, f.CheckBox_Beep, f.CheckBox_Shadow_CreateRemove,
      f.CheckBox_eCenter_FilterOnOff, f.Label_Setup2_3, f.Button_InstUnivPrint, f.Label_Setup3_1,
      f.Label_Setup3_gsos2exePath, f.Button_ChangeGSPath, f.Label_Setup3_5, f.Edit_UserFontPath,
      f.Label_Setup3_4, f.Label_Setup3_FontPath, f.Label_Setup3_2, f.Label_Setup3_DesktopPath,
      f.Label_Setup3_3, f.Label_Setup3_TempPath, f.Memo_Readme, f.Button_ViewReadme, f.Label_Quorbelin,
      f.Image_QuorbelinIco, f.Label_Version, f.Label_VersionChk, f.Button_Quorbelin_Updates,
      f.Label_AboutThanks, f.Label_AboutContact, f.Label_About_VarelEMail, f.Edit_About_EMail,
      f.Label_AboutWDSibyl, f.Label_WDSibyl_HomepageOnClick};
  std::set<std::string> fieldNames;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    // Stops the test on a null field, since the next line reads through it; the index is printed
    // because a null field has no name to show.
    ASSERT_NE(fields[i], nullptr) << "field " << i;
    // Finding the same object again also catches two fields that share a name: one lookup cannot
    // return both.
    EXPECT_EQ(Form1->FindComponent(fields[i]->Name()), fields[i]) << fields[i]->Name();
    fieldNames.insert(fields[i]->Name());
  }
  // One field for each named component of the stored layout, the notebook
  // and the file dialog included, and no other: 58 of them.
  std::set<std::string> named;
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    const std::string name = Form1->Components(i)->Name();
    if (name.empty()) continue;  // the notebook's pages
    named.insert(name);
    EXPECT_TRUE(Form1->HasPublishedField(name)) << name;
  }
  EXPECT_EQ(named, fieldNames);
  // The set drops repeated names, so an entry listed twice would give 57 here and not 58.
  EXPECT_EQ(fieldNames.size(), 58u);
  EXPECT_NE(Form2->Memo_Info, nullptr);
  EXPECT_NE(Form2->BitBtn_Info_Close, nullptr);
}

TEST_F(Forms, EveryEventReachesAHandler) {
  TForm1& f = *Form1;
  EXPECT_TRUE(f.OnSetupShow);
  EXPECT_TRUE(f.OnDestroy);
  EXPECT_TRUE(f.TabbedNotebook1->OnPageChanged);
  EXPECT_TRUE(f.vComboBox_PrinterSelect->OnItemSelect);
  EXPECT_TRUE(f.TrackBar_Quality->OnChange);
  EXPECT_TRUE(f.Edit_SearchPattern->OnChange);
  EXPECT_TRUE(f.Edit_UserFontPath->OnChange);
  const TControl* clicked[] = {
      f.Image_printer, f.vInfo, f.GlyphButton_StartStopScan, f.Button_print, f.Button_cancel,
      f.Button_Abort, f.Button_ViewPDF, f.CheckBox_BitmapOrDevice, f.Button_printoptions,
      f.CheckBox_AutoPrint, f.CheckBox_DelPDF, f.CheckBox_AutoView, f.Edit_SearchPattern,
      f.Edit_UserFontPath, f.Button_ChangeGSPath, f.BitBtn_Info, f.Button_InstUnivPrint,
      f.CheckBox_Shadow_CreateRemove, f.CheckBox_eCenter_FilterOnOff, f.Button_ViewReadme,
      f.Button_Quorbelin_Updates, f.Label_WDSibyl_HomepageOnClick, f.Label_About_VarelEMail};
  for (const TControl* c : clicked) EXPECT_TRUE(c->OnClick) << c->Name();
  // Controls that must have no click handler, so that an event bound to the wrong control is
  // noticed too.
  const TControl* silent[] = {f.vComboBox_DeviceSelect, f.CheckBox_AutoStart, f.CheckBox_HideScan,
                              f.CheckBox_RestartScan, f.CheckBox_ViewPDFbehavior, f.CheckBox_FitPage,
                              f.CheckBox_Beep, f.Label_1, f.Memo_Readme};
  for (const TControl* c : silent) EXPECT_FALSE(c->OnClick) << c->Name();
  EXPECT_FALSE(f.vComboBox_DeviceSelect->OnItemSelect);
  for (const char* h : {"TStartup", "TWriteIni", "TStartStopScan", "TStartStopScan_vInfo_OnClick", "TPrint",
                        "TCancel", "TAbort", "TViewPDF", "TBitmapOrDevice", "TPrintOptions", "TQuality",
                        "TSearchPattern", "TUserFontPath", "TAutoPrintOnOff", "TAutoViewOnOff", "TChangeGSPath",
                        "TInstUnivPrint", "TShadow_CreateRemove", "TeCenter_FilterOnOff", "TViewReadme",
                        "TForm2_Info", "TQuorbelin_Updates", "TWDSibyl_Homepage", "TVarelEMail_OnClick"})
    EXPECT_TRUE(f.FindHandler(h).notify) << h;
  EXPECT_TRUE(f.FindHandler("tprinterlistonitemselect").item);
  EXPECT_TRUE(Form2->BitBtn_Info_Close->OnClick);
}

TEST_F(Forms, NotebookShowsFourTabsOverSixPages) {
  TTabbedNotebook* nb = Form1->TabbedNotebook1;
  ASSERT_EQ(nb->PageCount(), 6);
  EXPECT_EQ(nb->TabCount(), 4);
  // Indexed by page, giving its tab: pages 1, 2 and 3 share tab 1, and page 4 is already tab 2.
  const LONG tabOf[] = {0, 1, 1, 1, 2, 3};
  for (LONG p = 0; p < 6; ++p) EXPECT_EQ(nb->TabOfPage(p), tabOf[p]) << p;
  EXPECT_EQ(nb->PageIndex(), 0);
  nb->SetActivePage("setup");
  EXPECT_EQ(nb->PageIndex(), 1);
  // The status counts within the tab, not the notebook: page index 1 is the first of tab 1's three
  // pages, and index 3 below reads "Page 3 of 3".
  EXPECT_EQ(nb->PageStatusText(), "Page 1 of 3");
  nb->TurnPage(+1);
  EXPECT_EQ(nb->PageIndex(), 2);
  EXPECT_EQ(nb->PageStatusText(), "Page 2 of 3");
  nb->SetPageIndex(3);
  EXPECT_EQ(nb->PageStatusText(), "Page 3 of 3");
  nb->SetActivePage("Print");
  EXPECT_EQ(nb->PageIndex(), 0);
  // A tab with a single page shows no status text.
  EXPECT_EQ(nb->PageStatusText(), "");
  nb->SetPageIndex(5);
  EXPECT_EQ(nb->ActivePage(), "About");
  nb->SetPageIndex(0);
}

TEST_F(Forms, ValuesAsLoaded) {
  TForm1& f = *Form1;
  EXPECT_EQ(f.Caption(), "Quorbelin");
  EXPECT_EQ(f.ClientWidth(), 792);
  EXPECT_EQ(f.ClientHeight(), 295);
  EXPECT_EQ(f.BorderStyle(), bsDialog);
  EXPECT_EQ(f.vInfo->Caption(), "PDF scanner stopped (click line or printer-icon to start).");
  // Red, in 0xRRGGBB order; the scanner sets this line to blue, 0x0000FF, once it has found a
  // file.
  EXPECT_EQ(f.vInfo->PenColor(), 0xFF0000);
  EXPECT_EQ(f.vInfo->Font(), TFont("WarpSans", 9, fsBold));
  EXPECT_EQ(f.Label_Quorbelin->Font(), TFont("Tms Rmn", 26, fsBold | fsItalic));
  EXPECT_EQ(f.Label_WDSibyl_HomepageOnClick->Font(), TFont("WarpSans", 9, fsUnderline));
  EXPECT_EQ(f.Label_WDSibyl_HomepageOnClick->Cursor(), crUpArrow);
  EXPECT_EQ(f.TrackBar_Quality->Min(), 1);
  EXPECT_EQ(f.TrackBar_Quality->Max(), 3);
  EXPECT_EQ(f.TrackBar_Quality->Position(), 2);
  EXPECT_EQ(f.vComboBox_DeviceSelect->Items()->Count(), 39);
  EXPECT_EQ(f.vComboBox_DeviceSelect->Items()->Get(38), "uniprint");
  EXPECT_EQ(f.vComboBox_DeviceSelect->Text(), "");
  EXPECT_EQ(f.vComboBox_PrinterSelect->Items()->Count(), 0);
  EXPECT_EQ(f.vComboBox_DeviceSelect->Style(), csDropDown);
  // Disabled as loaded; the scanner's hand-over enables it when a file is pending.
  EXPECT_FALSE(f.Button_print->Enabled());
  EXPECT_FALSE(f.Button_Abort->Visible());
  EXPECT_TRUE(f.CheckBox_BitmapOrDevice->Checked());
  EXPECT_FALSE(f.CheckBox_AutoPrint->Checked());
  EXPECT_TRUE(f.CheckBox_AutoPrint->ShowHint());
  EXPECT_FALSE(f.Label_1->ShowHint());
  EXPECT_EQ(f.CheckBox_ViewPDFbehavior->Caption(),
            "after \"View PDF\" perform settings of \"delete PDF\" and \"restart scan\" ");
  EXPECT_EQ(f.GlyphButton_StartStopScan->CaptionOff(), "  start scanning ...");
  EXPECT_EQ(f.GlyphButton_StartStopScan->CaptionOn(), "  stop scanning ...");
  EXPECT_FALSE(f.GlyphButton_StartStopScan->Down());
  EXPECT_TRUE(f.Memo_Readme->ReadOnly());
  EXPECT_GT(f.Memo_Readme->Lines()->Count(), 300);
  EXPECT_EQ(f.Label_VersionChk->Caption(), "1.85T");
  EXPECT_FALSE(f.Label_VersionChk->Visible());
  EXPECT_EQ(f.OpenDialog_gsos2exePath->Filter(), "gos2exe|gsos2.exe");
  EXPECT_EQ(f.Edit_About_EMail->Text(), f.Label_About_VarelEMail->Caption());
  EXPECT_EQ(Form2->Caption(), "List of devices");
  // An exact count, so it relies on the device-list test removing the line it inserts; a leftover
  // line would make it 200.
  EXPECT_EQ(Form2->Memo_Info->Lines()->Count(), 199);
  EXPECT_FALSE(Form2->Memo_Info->ReadOnly());
}

TEST_F(Forms, DeviceListWindowShowsHidesAndKeepsTypedText) {
  EXPECT_FALSE(Form2->Visible());
  Form1->BitBtn_Info->Click();
  Application->ProcessMessages();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_TRUE(Form1->Enabled());  // not modal
  Form1->TForm2_Info(nullptr);     // a second click only shows it again
  EXPECT_TRUE(Form2->Visible());

  Form2->Memo_Info->Lines()->Insert(0, "typed by the user");
  Form2->BitBtn_Info_Close->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Application->Terminated());  // closing it does not end the program

  Form1->BitBtn_Info->Click();
  Application->ProcessMessages();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(Form2->Memo_Info->Lines()->Get(0), "typed by the user");
  // Closes the window from code, not by its button; visibility is read at once, with no message
  // processing between.
  Form2->Close();
  EXPECT_FALSE(Form2->Visible());
  Form2->Memo_Info->Lines()->Delete(0);
}

TEST_F(Forms, DeviceListMemoFollowsTheWindowSizeAndTheButtonStaysInTheCorner) {
  Form2->Show();
  Application->ProcessMessages();
  struct Size { LONG w, h; };
  // Larger, smaller, then 568 x 415, the size the window is left with. The first two are 688 x 495
  // and 468 x 355.
  for (Size s : {Size{568 + 120, 415 + 80}, Size{568 - 100, 415 - 60}, Size{568, 415}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    Form2->SetWidth(s.w);
    Form2->SetHeight(s.h);
    Application->ProcessMessages();
    TMemo* m = Form2->Memo_Info;
    TBitBtn* b = Form2->BitBtn_Info_Close;
    EXPECT_EQ(m->Left(), 10);
    EXPECT_EQ(m->Bottom(), 55);
    // The right and top gaps stay fixed, so the memo takes up the change: at 688 x 495 it must be
    // 688 - 10 - 12 = 666 wide and 495 - 55 - 10 = 430 high.
    EXPECT_EQ(s.w - m->Left() - m->Width(), 12);
    EXPECT_EQ(s.h - m->Bottom() - m->Height(), 10);
    EXPECT_EQ(b->Width(), 125);
    EXPECT_EQ(b->Height(), 30);
    // The button keeps its size and moves with the right edge: its left is 688 - 125 - 13 = 550 in
    // the wide window and 330 at width 468.
    EXPECT_EQ(s.w - b->Left() - b->Width(), 13);
    EXPECT_EQ(b->Bottom(), 10);
  }
  Form2->Close();
}

}  // namespace
