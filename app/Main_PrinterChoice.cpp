// Printer and Ghostscript-device choice of the main window: the print queue,
// the print mode's controls, the quality caption and the driver's job
// properties.
#include <string_view>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/rtl/ShortString.h"
#include "printing/qPRINTERS.h"

namespace {

// The Ghostscript device each short driver name stands for, applied in this
// order after the default "laserjet". Names are compared exactly.
struct DriverDevice {
  std::string_view driver;
  std::string_view device;
  bool enabled;  // whether the user may pick another device
};
constexpr DriverDevice kDriverDevices[] = {
    {"PSCRIPT", "pswrite", false}, {"LASERJET", "ljet4", true}, {"CANON", "bjc800", true},
    {"EPSON", "epson", true},      {"ECUPS", "cups", true},      {"DESKJET", "deskjet", true},
    {"OMNI", "deskjet", true},
};

}  // namespace

void TForm1::TPrinterListOnItemSelect(TObject* Sender, LONG Index) {
  // Without the printer object there is no queue to choose.
  if (Printer == nullptr) return;
  Printer->SetPrinterIndex(Index);
  mPrinterIndex = static_cast<SHORT>(static_cast<USHORT>(Index & 0xFFFF));

  vComboBox_DeviceSelect->SetText("laserjet");
  vComboBox_DeviceSelect->SetEnabled(true);
  const ShortString driver = mPrinterDriver;
  for (const DriverDevice& row : kDriverDevices) {
    if (driver.view() == row.driver) {
      vComboBox_DeviceSelect->SetText(row.device);
      if (!row.enabled) vComboBox_DeviceSelect->SetEnabled(false);
    }
  }
}

void TForm1::TBitmapOrDevice(TObject* Sender) {
  const bool imageMode = CheckBox_BitmapOrDevice->Checked();
  Button_printoptions->SetVisible(imageMode);
  TrackBar_Quality->SetVisible(imageMode);
  Label_Quality->SetVisible(imageMode);
  vComboBox_DeviceSelect->SetVisible(!imageMode);
  BitBtn_Info->SetVisible(!imageMode);
}

void TForm1::TQuality(TObject* Sender) {
  const LONG position = TrackBar_Quality->Position();
  if (position == 1) Label_Quality->SetCaption("Draft");
  if (position == 2) Label_Quality->SetCaption("Normal");
  if (position == 3) Label_Quality->SetCaption("Fine");
}

void TForm1::TPrintOptions(TObject* Sender) {
  if (Printer != nullptr) Printer->OptionsDlg();
}
