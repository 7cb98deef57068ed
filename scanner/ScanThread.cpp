// The PDF scanner: one pass lists the desktop's PDF files and takes the first
// whose name holds a search pattern; it waits until the file's writer has let
// it go, deletes a file too small to be a document, and hands a good one to
// the main window. Scanning is polling: a pass, then a pause.
#include "scanner/ScanThread.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/desktop/WinObjects.h"
#include "platform/os/DosCalls.h"
#include "platform/os/FileSearch.h"
#include "platform/os/FileStream.h"
#include "platform/os/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr std::string_view kMaskSuffix = "*.pdf";
constexpr ULONG kEntryPause = 10;
constexpr ULONG kPassPause = 3000;
constexpr int kOpenTries = 100;
constexpr ULONG kOpenPause = 1000;
// A browser that failed leaves a stub; a real document is larger.
constexpr std::int64_t kCorruptSize = 1000;
constexpr TColor kBlue = 0x0000FF;

constexpr const char* kCorrupt = "The PDF file found is corrupt - file will be deleted!";
constexpr const char* kCannotDelete = "Cannot delete PDF!";
constexpr const char* kTimeout =
    "Timeout generating Mozilla-PDF!\r\rQuorbelin scanning stopped ...\r(User intervention needed.)";

// Records the found file before it is waited for: the path for the desktop
// lookup, its desktop object and the bounded path.
void RecordFoundPdf(const ShortString& name) {
  const ShortString path = mDesktopPath + name;
  const std::size_t n = std::min(path.Length(), sizeof mPdfPathZ - 1);
  std::memcpy(mPdfPathZ, path.c_str(), n);
  mPdfPathZ[n] = '\0';
  mPdfObject = WinQueryObject(mPdfPathZ);
  mPdfPath = path;
}

// Waits until no other program holds the file: true when an exclusive open
// succeeded within the tries.
bool WaitForFile(const ShortString& path) {
  for (int tries = 0; tries < kOpenTries; ++tries) {
    if (ProbeExclusiveOpen(path)) return true;
    DosSleep(kOpenPause);
  }
  return false;
}

// Sets the stop flag of this scanner and of the one the main window names.
void StopScanning(TThread& self) {
  // The handle names this scanner, or a successor that a stop and a new start
  // created while this one was finishing its pass: that one waits for this
  // one's end and must not search while the file's outcome stands.
  self.Terminate();
  mTScanThread.Get().Terminate();
}

// Shows the found state and hands the file to printing, viewing or the user.
void HandOver(TThread& self) {
  TForm1& f = *Form1;
  f.SetCaption("Quorbelin - PDF file found ...");
  // The user cannot start a scanner while the file is pending.
  f.GlyphButton_StartStopScan->SetDown(false);
  f.GlyphButton_StartStopScan->SetEnabled(false);
  f.vInfo->SetPenColor(kBlue);
  f.vInfo->SetCaption((ShortString("File found:  ") + mSearchRec.Name).view());
  f.Button_ViewPDF->SetEnabled(true);
  f.Button_print->SetEnabled(true);
  f.Button_cancel->SetEnabled(true);
  if (f.CheckBox_Beep->Checked()) {
    DosBeep(440, 2);
    DosBeep(600, 8);
    DosBeep(440, 4);
  }
  FindClose(mSearchRec);
  StopScanning(self);
  // Turning to the print page writes the settings.
  f.TabbedNotebook1->SetPageIndex(0);

  if (f.CheckBox_AutoPrint->Checked()) {
    f.TPrint(nullptr);
  } else if (f.CheckBox_AutoView->Checked()) {
    f.TViewPDF(nullptr);
  } else {
    f.SetWindowState(wsNormal);
    f.SetVisible(true);
    f.BringToFront();
  }
}

}  // namespace

bool ProbeExclusiveOpen(std::string_view path) { return TryExclusiveOpen(path); }

bool detail::ScanNameMatches(std::string_view fileName, std::string_view patternList) {
  const std::string name = UpperCase(fileName);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = patternList.find(',', start);
    const std::string_view piece =
        patternList.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // An empty item is never found (Pos of an empty part is 0).
    if (Pos(Trim(UpperCase(piece)), name) > 0) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

void TScanThread::Execute() {
  TForm1& f = *Form1;
  if (f.CheckBox_HideScan->Checked()) f.Hide();
  mFindMask = mDesktopPath + kMaskSuffix;

  while (!Terminated()) {
    int found = FindFirst(mFindMask, 0, mSearchRec);
    while (found == 0) {
      // The user may replace the list at any time; each test sees one whole list.
      if (detail::ScanNameMatches(mSearchRec.Name, mSearchPattern.Get())) {
        RecordFoundPdf(mSearchRec.Name);

        if (!WaitForFile(mPdfPath)) {
          f.GlyphButton_StartStopScan->SetDown(false);
          f.TStartStopScan(nullptr);
          FindClose(mSearchRec);
          StopScanning(*this);
          ErrorBox(kTimeout);
          return;
        }

        if (FileGetSize(mPdfPath) <= kCorruptSize) {
          ShowInfoBox(kCorrupt);
          if (WinDestroyObject(mPdfObject) != TRUE) ErrorBox(kCannotDelete);
        } else {
          HandOver(*this);
          return;
        }
      }
      DosSleep(kEntryPause);
      found = FindNext(mSearchRec);
    }
    FindClose(mSearchRec);
    DosSleep(kPassPause);
  }
}

