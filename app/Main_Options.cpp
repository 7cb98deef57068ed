// The option handlers of the setup pages: the search-pattern and font-path
// lists, the options that go with "auto print" and "auto view", and the
// choice of gsos2.exe.
#include <string>
#include <string_view>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/rtl/ShortString.h"
#include "platform/ui/Dialogs.h"

namespace {

// The base followed by ", " and the user's text as typed (not trimmed, not
// split: that is the readers' business), cut at 255 characters.
ShortString ListWith(const ShortString& base, const std::string& userText) {
  ShortString list = base;
  if (!userText.empty()) {
    list += ", ";
    list += std::string_view(userText);
  }
  return list;
}

}  // namespace

void TForm1::TSearchPattern(TObject* Sender) {
  const ShortString list = ListWith("FireFox, Thunderbird, SeaMonkey", Edit_SearchPattern->Text());
  mSearchPattern = list;  // the scanner sees the old or the new list whole
  Label_Setup2_SearchPattern->SetCaption(list.view());
}

void TForm1::TUserFontPath(TObject* Sender) {
  const ShortString list = ListWith(mSysFontPath, Edit_UserFontPath->Text());
  mFontPath = list;
  Label_Setup3_FontPath->SetCaption(list.view());
}

// Also bound to "delete PDF after printing or cancel": the state of "auto
// print" decides, whichever box was clicked.
void TForm1::TAutoPrintOnOff(TObject* Sender) {
  if (CheckBox_AutoPrint->Checked()) {
    CheckBox_AutoView->SetChecked(false);
    CheckBox_AutoStart->SetChecked(true);
    CheckBox_RestartScan->SetChecked(true);
    CheckBox_RestartScan->SetEnabled(false);
    GlyphButton_StartStopScan->SetDown(false);
    TStartStopScan(nullptr);
  } else {
    CheckBox_RestartScan->SetEnabled(true);
  }
}

void TForm1::TAutoViewOnOff(TObject* Sender) {
  if (CheckBox_AutoView->Checked()) {
    CheckBox_AutoPrint->SetChecked(false);
    CheckBox_ViewPDFbehavior->SetChecked(true);
    CheckBox_AutoStart->SetChecked(true);
    CheckBox_RestartScan->SetChecked(true);
    CheckBox_RestartScan->SetEnabled(false);
    GlyphButton_StartStopScan->SetDown(false);
    TStartStopScan(nullptr);
  } else {
    CheckBox_RestartScan->SetEnabled(true);
  }
}

void TForm1::TChangeGSPath(TObject* Sender) {
  if (RunFileDialog(OpenDialog_gsos2exePath)) mGsExePath = ShortString(OpenDialog_gsos2exePath->FileName());
  // Shown after a cancel too: the label then keeps the unchanged path.
  Label_Setup3_gsos2exePath->SetCaption(mGsExePath.Get().view());
}
