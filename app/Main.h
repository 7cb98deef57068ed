// Unit Main: the main window TForm1. Its fields are the controls of its stored
// layout, bound by name when the layout is loaded; its published handlers are
// bound to control events by name. The handlers' bodies live in the Main_*.cpp
// files, one file per concern.
#pragma once
#include "platform/rtl/Os2Types.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "controls/GlyphBtn.h"

class TForm1 : public TForm {
 public:
  // Publishes the fields and handlers below to the layout reader.
  explicit TForm1(TComponent* owner = nullptr);

  // The notebook and its pages' controls, named exactly as in the stored
  // layout: one field for each of its 58 named components (the notebook and
  // the non-visual file dialog included; the pages have no names).
  TTabbedNotebook* TabbedNotebook1 = nullptr;
  // Page "Print".
  TImage* Image_printer = nullptr;
  TLabel* Label_1 = nullptr;
  TLabel* vInfo = nullptr;
  TComboBox* vComboBox_PrinterSelect = nullptr;
  TComboBox* vComboBox_DeviceSelect = nullptr;
  TBitBtn* BitBtn_Info = nullptr;
  TButton* Button_printoptions = nullptr;
  TTrackBar* TrackBar_Quality = nullptr;
  TLabel* Label_Quality = nullptr;
  TCheckBox* CheckBox_BitmapOrDevice = nullptr;
  TButton* Button_ViewPDF = nullptr;
  TButton* Button_print = nullptr;
  TButton* Button_cancel = nullptr;
  TButton* Button_Abort = nullptr;
  // Page "Setup", 1 of 3.
  TCheckBox* CheckBox_AutoPrint = nullptr;
  TCheckBox* CheckBox_AutoView = nullptr;
  TCheckBox* CheckBox_DelPDF = nullptr;
  TCheckBox* CheckBox_ViewPDFbehavior = nullptr;
  TCheckBox* CheckBox_FitPage = nullptr;
  TGlyphButton* GlyphButton_StartStopScan = nullptr;
  TCheckBox* CheckBox_AutoStart = nullptr;
  TCheckBox* CheckBox_HideScan = nullptr;
  TCheckBox* CheckBox_RestartScan = nullptr;
  TOpenDialog* OpenDialog_gsos2exePath = nullptr;
  // Page "Setup", 2 of 3.
  TLabel* Label_Setup2_1 = nullptr;
  TEdit* Edit_SearchPattern = nullptr;
  TLabel* Label_Setup2_2 = nullptr;
  TLabel* Label_Setup2_SearchPattern = nullptr;
  TCheckBox* CheckBox_Beep = nullptr;
  TCheckBox* CheckBox_Shadow_CreateRemove = nullptr;
  TCheckBox* CheckBox_eCenter_FilterOnOff = nullptr;
  TLabel* Label_Setup2_3 = nullptr;
  TButton* Button_InstUnivPrint = nullptr;
  // Page "Setup", 3 of 3.
  TLabel* Label_Setup3_1 = nullptr;
  TLabel* Label_Setup3_gsos2exePath = nullptr;
  TButton* Button_ChangeGSPath = nullptr;
  TLabel* Label_Setup3_5 = nullptr;
  TEdit* Edit_UserFontPath = nullptr;
  TLabel* Label_Setup3_4 = nullptr;
  TLabel* Label_Setup3_FontPath = nullptr;
  TLabel* Label_Setup3_2 = nullptr;
  TLabel* Label_Setup3_DesktopPath = nullptr;
  TLabel* Label_Setup3_3 = nullptr;
  TLabel* Label_Setup3_TempPath = nullptr;
  // Page "Readme".
  TMemo* Memo_Readme = nullptr;
  TButton* Button_ViewReadme = nullptr;
  // Page "About".
  TLabel* Label_Quorbelin = nullptr;
  TImage* Image_QuorbelinIco = nullptr;
  TLabel* Label_Version = nullptr;
  TLabel* Label_VersionChk = nullptr;
  TButton* Button_Quorbelin_Updates = nullptr;
  TLabel* Label_AboutThanks = nullptr;
  TLabel* Label_AboutContact = nullptr;
  TLabel* Label_About_VarelEMail = nullptr;
  TEdit* Edit_About_EMail = nullptr;
  TLabel* Label_AboutWDSibyl = nullptr;
  TLabel* Label_WDSibyl_HomepageOnClick = nullptr;

  // Published handlers. Each takes the control whose event fired, or nullptr
  // when code calls it.
  void TStartup(TObject* Sender);
  void TWriteIni(TObject* Sender);
  void TStartStopScan(TObject* Sender);
  void TStartStopScan_vInfo_OnClick(TObject* Sender);
  void TPrint(TObject* Sender);
  void TCancel(TObject* Sender);
  void TAbort(TObject* Sender);
  void TViewPDF(TObject* Sender);
  void TBitmapOrDevice(TObject* Sender);
  void TPrinterListOnItemSelect(TObject* Sender, LONG Index);
  void TPrintOptions(TObject* Sender);
  void TQuality(TObject* Sender);
  void TSearchPattern(TObject* Sender);
  void TUserFontPath(TObject* Sender);
  void TAutoPrintOnOff(TObject* Sender);
  void TAutoViewOnOff(TObject* Sender);
  void TChangeGSPath(TObject* Sender);
  void TInstUnivPrint(TObject* Sender);
  void TShadow_CreateRemove(TObject* Sender);
  void TeCenter_FilterOnOff(TObject* Sender);
  void TViewReadme(TObject* Sender);
  void TForm2_Info(TObject* Sender);
  void TQuorbelin_Updates(TObject* Sender);
  void TWDSibyl_Homepage(TObject* Sender);
  void TVarelEMail_OnClick(TObject* Sender);
};

// The main window, created by the main block.
extern TForm1* Form1;

// The unit's initialisation: makes the main window's component classes known
// to the layout reader.
void InitMainUnit();
