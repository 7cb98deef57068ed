// Start-up of the main window: the system folders, the settings, a first
// start or a profile of another version, the two lists, the printer and its
// device, and the autostart of the scanner. Runs once, on the main thread,
// before the window is first shown.
#include <memory>
#include <string>
#include <string_view>

#include "app/Globals.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "platform/desktop/WinObjects.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/ShortString.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StringList.h"
#include "printing/qPRINTERS.h"

namespace {

constexpr TColor kRed = 0xFF0000;

constexpr std::string_view kNewVersion =
    "You have installed a new version of Quorbelin - thanks!\r"
    "It is suggested to close Quorbelin and DELETE the EXISTING QUORBELIN.INI file before restarting.\r\r"
    "Exit Quorbelin now?\r\r";
constexpr std::string_view kAskForGs =
    "Please enter path to \"gsos2.exe\". (You have to install GhostScript to use Quorbelin or just use "
    "the option \"View PDF\" to print! Please see readme.)";
constexpr std::string_view kInitialSetup =
    "Initial setup - please choose your settings on all 3 setting pages and a printer on first tab ...";

std::string ThanksText(const std::string& contactAddress) {
  return "Thank you for using Quorbelin!\r\r"
         "If you use Quorbelin regularly, please write a short mail to " +
         contactAddress + " and tell us why you use it.";
}

// The folder followed by a backslash, as the desktop reports it.
ShortString DesktopFolder(const tcSysInfo& info) {
  ShortString path = info.Folders.Desktop();
  if (path.empty() || path.view().back() != '\\') path += '\\';
  return path;
}

// TEMP, or TMP when TEMP is unset or empty, followed by a backslash: a lone
// "\" when neither holds a folder.
ShortString TempFolder(const tcSysInfo& info) {
  std::string folder = info.Env("TEMP");
  if (folder.empty()) folder = info.Env("TMP");
  return ShortString(folder) + "\\";
}

// The root of the drive that holds the operating system's directory (OSDIR,
// or the boot drive's \OS2 when OSDIR is unset or empty) plus "PSFONTS".
ShortString SysFontFolder(const tcSysInfo& info) {
  std::string osDir = info.Env("OSDIR");
  if (osDir.empty()) osDir = std::string(1, info.BootDrive()) + ":\\OS2";
  ShortString path(std::string_view(osDir).substr(0, 3));
  if (path.empty() || path.view().back() != '\\') path += '\\';
  path += "PSFONTS";
  return path;
}

}  // namespace

void TForm1::TStartup(TObject* Sender) {
  // 1, 2: the status line's colour and the size of the gsos2.exe dialog.
  vInfo->SetPenColor(kRed);
  OpenDialog_gsos2exePath->SetHeight(450);
  OpenDialog_gsos2exePath->SetWidth(700);

  // 3: the system folders.
  {
    auto mSysInfo = std::make_unique<tcSysInfo>();
    mDesktopPath = DesktopFolder(*mSysInfo);
    mTempPath = TempFolder(*mSysInfo);
    mSysFontPath = SysFontFolder(*mSysInfo);
  }

  // 4: the settings (a failure on a later start closes the window but the
  // start-up runs to its end).
  ReadSettings(*this);

  // 5: a profile that another version wrote.
  if (!mFirstStart && ShortString(Label_VersionChk->Caption()) != mVersionChk) {
    ShowInfoBox(ThanksText(Label_About_VarelEMail->Caption()));
    if (MessageBox2(kNewVersion, mtWarning, mbYesNo) == mrYes) {
      WinDestroyObject(mHandleOfShadow);  // a handle of 0 destroys nothing
      mHandleOfShadow = 0;
      Close();
    }
  }

  // 6: a first start asks for gsos2.exe and opens the setup pages, which
  // writes the profile at once; otherwise the print page stays current.
  if (mFirstStart) {
    ErrorBox(kAskForGs);
    if (RunFileDialog(OpenDialog_gsos2exePath)) mGsExePath = ShortString(OpenDialog_gsos2exePath->FileName());
    ShowInfoBox(kInitialSetup);
    TabbedNotebook1->SetActivePage("Setup");
  } else {
    TabbedNotebook1->SetActivePage("Print");
  }

  // 7 to 11: the lists, the shadow box, the paths, the print mode's controls.
  TSearchPattern(nullptr);
  if (mHandleOfShadow != 0) CheckBox_Shadow_CreateRemove->SetChecked(true);
  Label_Setup3_gsos2exePath->SetCaption(mGsExePath.Get().view());
  Label_Setup3_DesktopPath->SetCaption(mDesktopPath.view());
  Label_Setup3_TempPath->SetCaption(mTempPath.view());
  TUserFontPath(nullptr);
  TBitmapOrDevice(nullptr);

  // 12 to 15: the printer list and the saved queue. A saved index that names
  // no entry (the queue was removed) takes the printer object's current
  // queue, as a start without a saved queue does; without any queue (or
  // without a printer object) nothing is selected and printing reports it.
  const TStringList* queues = Printer != nullptr ? Printer->Printers : nullptr;
  if (queues != nullptr) vComboBox_PrinterSelect->SetItems(*queues);
  const LONG count = vComboBox_PrinterSelect->Items()->Count();
  if (count > 0) {
    const auto currentQueue = [] {
      return static_cast<SHORT>(static_cast<USHORT>(static_cast<ULONG>(Printer->PrinterIndex) & 0xFFFFu));
    };
    if (mPrinterIndex < 0 || mPrinterIndex >= count) mPrinterIndex = currentQueue();
    if (mPrinterIndex < 0 || mPrinterIndex >= count) mPrinterIndex = 0;
    vComboBox_PrinterSelect->SetText(vComboBox_PrinterSelect->Items()->Get(mPrinterIndex));
    TPrinterListOnItemSelect(nullptr, mPrinterIndex);
  }

  // 16: a saved device replaces the derived one (the empty text too); the
  // combo box keeps the enabled state the driver gave it.
  if (mSavedDevice != "-") vComboBox_DeviceSelect->SetText(mSavedDevice.view());

  // 17, 18: "auto print" keeps restart fixed; autostart never on a first start.
  if (CheckBox_AutoPrint->Checked()) CheckBox_RestartScan->SetEnabled(false);
  if (CheckBox_AutoStart->Checked() && !mFirstStart) {
    GlyphButton_StartStopScan->SetDown(true);
    TStartStopScan(nullptr);
  }
}
