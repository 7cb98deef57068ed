// Viewing the found PDF file: open it with the desktop's application for it,
// wait while a viewer holds it, then dispose of it or return to the found
// state.
#include "app/Globals.h"
#include "app/Main.h"
#include "app/OpenObject.h"
#include "platform/os/DosCalls.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "scanner/ScanThread.h"

namespace {

constexpr TColor kRed = 0xFF0000;
constexpr TColor kBlue = 0x0000FF;
constexpr ULONG kProbePause = 100;
// A viewer that reads the file and closes it again between two probes is
// never seen holding it; after this many probes (about 30 s) the view counts
// as over without the file having been seen in use.
constexpr int kMaxProbesUntilHeld = 300;

}  // namespace

void TForm1::TViewPDF(TObject* Sender) {
  const ShortString path = mPdfPath;
  if (!OpenObject(path)) {
    ErrorBox("Cannot open PDF (default application not found?)!");
    return;
  }
  SetCaption("Quorbelin - viewing PDF file ...");
  vInfo->SetPenColor(kRed);
  vInfo->SetCaption("Viewing PDF file ...");
  Button_ViewPDF->SetEnabled(false);
  Button_print->SetEnabled(false);
  Button_cancel->SetEnabled(false);
  CheckBox_AutoPrint->SetEnabled(false);

  // Until the viewer holds the file.
  bool seenHeld = false;
  for (int probes = 0; probes < kMaxProbesUntilHeld; ++probes) {
    Application->ProcessMessages();
    if (!ProbeExclusiveOpen(path)) {
      seenHeld = true;
      break;
    }
    DosSleep(kProbePause);
  }
  // Until it lets the file go. A file that has gone away is let go as well.
  if (seenHeld) {
    for (;;) {
      Application->ProcessMessages();
      if (ProbeExclusiveOpen(path) || !FileExists(path)) break;
      DosSleep(kProbePause);
    }
  }

  // Only a view that was seen to hold the file applies the delete and
  // restart settings; otherwise the user decides what happens to the file.
  if (seenHeld && CheckBox_ViewPDFbehavior->Checked()) {
    DosSleep(500);
    TCancel(nullptr);
    return;
  }
  SetCaption("Quorbelin - PDF file found ...");
  vInfo->SetPenColor(kBlue);
  vInfo->SetCaption((ShortString("File found:  ") + mSearchRec.Name).view());
  Button_ViewPDF->SetEnabled(true);
  Button_print->SetEnabled(true);
  Button_cancel->SetEnabled(true);
}
