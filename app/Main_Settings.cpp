// The settings profile: read at start-up, written on every page change and
// when the main window is destroyed.
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Globals.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "platform/profile/IniFiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiLock.h"

namespace {

constexpr std::string_view kForm = "Form";
constexpr std::string_view kSettings = "Settings";

constexpr std::string_view kReadFailed =
    "Cannot read from INI-file! (Try to delete old QUORBELIN.INI (if present) and restart Quorbelin)";
constexpr std::string_view kWriteFailed = "Cannot write to INI-file!";

// The application's profile; without one every key fails, the first at once.
TIniFile& Profile() {
  TIniFile* ini = Application != nullptr ? Application->ProgramIniFile() : nullptr;
  if (ini == nullptr) throw EIniFileError("The settings profile is not open.");
  return *ini;
}

// The nine check boxes stored one after the other, in their stored order.
struct BoxKey {
  std::string_view key;
  TCheckBox* TForm1::*box;
  bool byDefault;
};
constexpr BoxKey kBoxes[] = {
    {"CheckBox_BitmapOrDevice", &TForm1::CheckBox_BitmapOrDevice, true},
    {"CheckBox_RestartScan", &TForm1::CheckBox_RestartScan, true},
    {"CheckBox_AutoPrint", &TForm1::CheckBox_AutoPrint, false},
    {"CheckBox_AutoView", &TForm1::CheckBox_AutoView, false},
    {"CheckBox_AutoStart", &TForm1::CheckBox_AutoStart, true},
    {"CheckBox_DelPDF", &TForm1::CheckBox_DelPDF, true},
    {"CheckBox_ViewPDFbehavior", &TForm1::CheckBox_ViewPDFbehavior, false},
    {"CheckBox_HideScan", &TForm1::CheckBox_HideScan, true},
    {"CheckBox_FitPage", &TForm1::CheckBox_FitPage, false},
};

// One key of a write, its value taken from the window before the profile is
// touched.
struct Value {
  std::string_view section;
  std::string_view key;
  std::variant<LONG, bool, ShortString> value;
};

// A write from the scanner thread (its switch to the "Print" page) may meet
// one from the main thread: each writes its 21 keys whole, one after the
// other. Nothing that needs the window is done while this is held.
std::mutex& WriteLock() {
  static std::mutex* m = new std::mutex;  // lives until the process ends
  return *m;
}

// Stores the values in order; false at the first key the profile refuses
// (the keys before it stay stored).
bool Store(const std::vector<Value>& values) {
  std::unique_lock<std::mutex> lock(WriteLock(), std::defer_lock);
  {
    TUiUnlockAll waitWithoutTheWindow;
    lock.lock();
  }
  try {
    TIniFile& ini = Profile();
    for (const Value& v : values) {
      if (const LONG* i = std::get_if<LONG>(&v.value)) ini.WriteInteger(v.section, v.key, *i);
      else if (const bool* b = std::get_if<bool>(&v.value)) ini.WriteBool(v.section, v.key, *b);
      else ini.WriteString(v.section, v.key, std::get<ShortString>(v.value).view());
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void ReadSettings(TForm1& f) {
  try {
    f.SetTop(Profile().ReadInteger(kForm, "PosTop", 100));
    f.SetLeft(Profile().ReadInteger(kForm, "PosLeft", 100));
    mFirstStart = Profile().ReadBool(kForm, "FirstStart", true);
    mVersionChk = Profile().ReadString(kSettings, "VersionChk", "-");
    for (const BoxKey& b : kBoxes) (f.*b.box)->SetChecked(Profile().ReadBool(kSettings, b.key, b.byDefault));
    f.Edit_SearchPattern->SetText(ShortString(Profile().ReadString(kSettings, "SearchPattern", "")).view());
    // The handle is kept as signed decimal text.
    mHandleOfShadow = static_cast<HOBJECT>(StrToInt(Profile().ReadString(kSettings, "HandleOfShadow", "")));
    f.CheckBox_Beep->SetChecked(Profile().ReadBool(kSettings, "CheckBox_Beep", false));
    mGsExePath = ShortString(Profile().ReadString(kSettings, "gsos2exePath", "\\bin\\gsos2.exe"));
    f.Edit_UserFontPath->SetText(ShortString(Profile().ReadString(kSettings, "UserFontPath", "")).view());
    const LONG index = Profile().ReadInteger(kSettings, "QuorDefaultPrinterIndex", -1);
    mPrinterIndex = static_cast<SHORT>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(index) & 0xFFFFu));
    // Clipped to 1..3; a changed position runs TQuality.
    f.TrackBar_Quality->SetPosition(Profile().ReadInteger(kSettings, "QualityPosition", 2));
    mSavedDevice = Profile().ReadString(kSettings, "QuorDevice", "-");
  } catch (const std::exception&) {
    // The keys before the failing one stay applied. A first start goes on
    // quietly; a later one says so, marks the profile as one of another
    // version (every later write stores "-") and ends the program once the
    // start-up is over.
    if (!mFirstStart) {
      ErrorBox(kReadFailed);
      f.Label_VersionChk->SetCaption("-");
      f.Close();
    }
  }
}

void TForm1::TWriteIni(TObject* Sender) {
  std::vector<Value> values;
  values.reserve(21);
  {
    // The window's values as they stand at one moment, also when a worker
    // runs this write.
    TUiLock oneMoment;
    values.push_back({kForm, "PosTop", Top()});
    values.push_back({kForm, "PosLeft", Left()});
    values.push_back({kForm, "FirstStart", false});
    values.push_back({kSettings, "VersionChk", ShortString(Label_VersionChk->Caption())});
    for (const BoxKey& b : kBoxes) values.push_back({kSettings, b.key, (this->*b.box)->Checked()});
    values.push_back({kSettings, "SearchPattern", ShortString(Edit_SearchPattern->Text())});
    values.push_back(
        {kSettings, "HandleOfShadow", ShortString(IntToStr(static_cast<std::int32_t>(mHandleOfShadow)))});
    values.push_back({kSettings, "CheckBox_Beep", CheckBox_Beep->Checked()});
    values.push_back({kSettings, "gsos2exePath", mGsExePath.Get()});
    values.push_back({kSettings, "UserFontPath", ShortString(Edit_UserFontPath->Text())});
    values.push_back({kSettings, "QuorDefaultPrinterIndex", static_cast<LONG>(mPrinterIndex)});
    values.push_back({kSettings, "QualityPosition", TrackBar_Quality->Position()});
    values.push_back({kSettings, "QuorDevice", ShortString(vComboBox_DeviceSelect->Text())});
  }

  // The page change or the end of the program goes on after the box; the
  // next write starts again from the first key.
  if (!Store(values)) ErrorBox(kWriteFailed);
}
