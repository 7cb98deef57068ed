/*
 * Connects the main window to its stored layout by name. The constructor hands over the address of
 * each control pointer and a callable for each handler, which lets the layout reader fill the
 * pointers and attach the events when it loads the window. InitMainUnit registers the component
 * classes under the names the reader looks up, so it has to run before that load. Until then the
 * control pointers are null, and handlers that use them must not be called.
 */
#include "app/Main.h"

#include "platform/ui/LayoutReader.h"

TForm1* Form1 = nullptr;

// The address of each field is passed, not its value, because the pointers are still null here and
// get their controls later. The compiler does not compare the quoted names with the layout, so a
// renamed component has to be changed in both places by hand.
TForm1::TForm1(TComponent* owner) : TForm(owner) {
  Publish("TabbedNotebook1", &TabbedNotebook1);
  Publish("Image_printer", &Image_printer);
  Publish("Label_1", &Label_1);
  // Status line and switch in one: TStartStopScan and TAbort write its caption, and
  // TStartStopScan_vInfo_OnClick flips the scanner.
  Publish("vInfo", &vInfo);
  Publish("vComboBox_PrinterSelect", &vComboBox_PrinterSelect);
  Publish("vComboBox_DeviceSelect", &vComboBox_DeviceSelect);
  Publish("BitBtn_Info", &BitBtn_Info);
  Publish("Button_printoptions", &Button_printoptions);
  Publish("TrackBar_Quality", &TrackBar_Quality);
  Publish("Label_Quality", &Label_Quality);
  Publish("CheckBox_BitmapOrDevice", &CheckBox_BitmapOrDevice);
  Publish("Button_ViewPDF", &Button_ViewPDF);
  Publish("Button_print", &Button_print);
  Publish("Button_cancel", &Button_cancel);
  Publish("Button_Abort", &Button_Abort);
  Publish("CheckBox_AutoPrint", &CheckBox_AutoPrint);
  Publish("CheckBox_AutoView", &CheckBox_AutoView);
  Publish("CheckBox_DelPDF", &CheckBox_DelPDF);
  Publish("CheckBox_ViewPDFbehavior", &CheckBox_ViewPDFbehavior);
  Publish("CheckBox_FitPage", &CheckBox_FitPage);
  // Its Down state is what TStartStopScan acts on. Code that switches the scanner sets Down first
  // and then calls the handler; the other way round, the old state would be applied.
  Publish("GlyphButton_StartStopScan", &GlyphButton_StartStopScan);
  Publish("CheckBox_AutoStart", &CheckBox_AutoStart);
  Publish("CheckBox_HideScan", &CheckBox_HideScan);
  Publish("CheckBox_RestartScan", &CheckBox_RestartScan);
  Publish("OpenDialog_gsos2exePath", &OpenDialog_gsos2exePath);
  Publish("Label_Setup2_1", &Label_Setup2_1);
  Publish("Edit_SearchPattern", &Edit_SearchPattern);
  Publish("Label_Setup2_2", &Label_Setup2_2);
  Publish("Label_Setup2_SearchPattern", &Label_Setup2_SearchPattern);
  Publish("CheckBox_Beep", &CheckBox_Beep);
  Publish("CheckBox_Shadow_CreateRemove", &CheckBox_Shadow_CreateRemove);
  Publish("CheckBox_eCenter_FilterOnOff", &CheckBox_eCenter_FilterOnOff);
  Publish("Label_Setup2_3", &Label_Setup2_3);
  Publish("Button_InstUnivPrint", &Button_InstUnivPrint);
  Publish("Label_Setup3_1", &Label_Setup3_1);
  Publish("Label_Setup3_gsos2exePath", &Label_Setup3_gsos2exePath);
  Publish("Button_ChangeGSPath", &Button_ChangeGSPath);
  Publish("Label_Setup3_5", &Label_Setup3_5);
  Publish("Edit_UserFontPath", &Edit_UserFontPath);
  Publish("Label_Setup3_4", &Label_Setup3_4);
  Publish("Label_Setup3_FontPath", &Label_Setup3_FontPath);
  Publish("Label_Setup3_2", &Label_Setup3_2);
  Publish("Label_Setup3_DesktopPath", &Label_Setup3_DesktopPath);
  Publish("Label_Setup3_3", &Label_Setup3_3);
  Publish("Label_Setup3_TempPath", &Label_Setup3_TempPath);
  Publish("Memo_Readme", &Memo_Readme);
  Publish("Button_ViewReadme", &Button_ViewReadme);
  Publish("Label_Quorbelin", &Label_Quorbelin);
  Publish("Image_QuorbelinIco", &Image_QuorbelinIco);
  Publish("Label_Version", &Label_Version);
  Publish("Label_VersionChk", &Label_VersionChk);
  Publish("Button_Quorbelin_Updates", &Button_Quorbelin_Updates);
  Publish("Label_AboutThanks", &Label_AboutThanks);
  Publish("Label_AboutContact", &Label_AboutContact);
  Publish("Label_About_VarelEMail", &Label_About_VarelEMail);
  // Holds the address that TVarelEMail_OnClick puts into the mail, or copies to the clipboard when
  // no mail program is found.
  Publish("Edit_About_EMail", &Edit_About_EMail);
  Publish("Label_AboutWDSibyl", &Label_AboutWDSibyl);
  // A label despite its name; the handler for the home page is TWDSibyl_Homepage.
  Publish("Label_WDSibyl_HomepageOnClick", &Label_WDSibyl_HomepageOnClick);

  // Each lambda keeps a bare pointer to this window, so none may be called after the window is
  // destroyed.
  PublishHandler("TStartup", [this](TObject* s) { TStartup(s); });
  PublishHandler("TWriteIni", [this](TObject* s) { TWriteIni(s); });
  PublishHandler("TStartStopScan", [this](TObject* s) { TStartStopScan(s); });
  PublishHandler("TStartStopScan_vInfo_OnClick", [this](TObject* s) { TStartStopScan_vInfo_OnClick(s); });
  PublishHandler("TPrint", [this](TObject* s) { TPrint(s); });
  PublishHandler("TCancel", [this](TObject* s) { TCancel(s); });
  PublishHandler("TAbort", [this](TObject* s) { TAbort(s); });
  PublishHandler("TViewPDF", [this](TObject* s) { TViewPDF(s); });
  PublishHandler("TBitmapOrDevice", [this](TObject* s) { TBitmapOrDevice(s); });
  // An index of -1 survives the handler's cut to 16 bits: -1 & 0xFFFF is 65535, which becomes -1
  // again as SHORT.
  PublishItemHandler("TPrinterListOnItemSelect",
                     [this](TObject* s, LONG i) { TPrinterListOnItemSelect(s, i); });
  PublishHandler("TPrintOptions", [this](TObject* s) { TPrintOptions(s); });
  // Positions 1, 2 and 3 give Draft, Normal and Fine; another position leaves the caption as it
  // was.
  PublishHandler("TQuality", [this](TObject* s) { TQuality(s); });
  PublishHandler("TSearchPattern", [this](TObject* s) { TSearchPattern(s); });
  PublishHandler("TUserFontPath", [this](TObject* s) { TUserFontPath(s); });
  PublishHandler("TAutoPrintOnOff", [this](TObject* s) { TAutoPrintOnOff(s); });
  PublishHandler("TAutoViewOnOff", [this](TObject* s) { TAutoViewOnOff(s); });
  PublishHandler("TChangeGSPath", [this](TObject* s) { TChangeGSPath(s); });
  PublishHandler("TInstUnivPrint", [this](TObject* s) { TInstUnivPrint(s); });
  PublishHandler("TShadow_CreateRemove", [this](TObject* s) { TShadow_CreateRemove(s); });
  PublishHandler("TeCenter_FilterOnOff", [this](TObject* s) { TeCenter_FilterOnOff(s); });
  PublishHandler("TViewReadme", [this](TObject* s) { TViewReadme(s); });
  PublishHandler("TForm2_Info", [this](TObject* s) { TForm2_Info(s); });
  PublishHandler("TQuorbelin_Updates", [this](TObject* s) { TQuorbelin_Updates(s); });
  PublishHandler("TWDSibyl_Homepage", [this](TObject* s) { TWDSibyl_Homepage(s); });
  PublishHandler("TVarelEMail_OnClick", [this](TObject* s) { TVarelEMail_OnClick(s); });
}

void InitMainUnit() {
  // A control of a class not yet listed needs an entry here besides its field and its Publish
  // line.
  RegisterClasses({
      RegisterClass<TForm1>("TForm1"),
      RegisterClass<TLabel>("TLabel"),
      RegisterClass<TTabbedNotebook>("TTabbedNotebook"),
      RegisterClass<TListBox>("TListBox"),
      RegisterClass<TMemo>("TMemo"),
      RegisterClass<TCheckBox>("TCheckBox"),
      RegisterClass<TOpenDialog>("TOpenDialog"),
      RegisterClass<TComboBox>("TComboBox"),
      RegisterClass<TTrackBar>("TTrackBar"),
      RegisterClass<TButton>("TButton"),
      RegisterClass<TBitBtn>("TBitBtn"),
      RegisterClass<TEdit>("TEdit"),
      RegisterClass<TGlyphButton>("TGlyphButton"),
      RegisterClass<TImage>("TImage"),
  });
}
