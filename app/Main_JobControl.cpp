// The scanning switch and the job buttons: starting and stopping the scanner,
// starting and aborting a print job, and disposing of the found PDF.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/desktop/WinObjects.h"
#include "platform/os/DosCalls.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UiLock.h"
#include "printing/PrintThread.h"
#include "scanner/ScanThread.h"

namespace {

constexpr TColor kSteelBlue = 0x4682B4;
constexpr TColor kRed = 0xFF0000;

constexpr const char* kScanningText = "Scanning for PDF files (click line or printer-icon to stop) ...";
constexpr const char* kScanningCaption = "Quorbelin - scanning for PDF files ...";
constexpr const char* kStoppedText = "PDF scanner stopped (click line or printer-icon to start).";
constexpr const char* kStoppedCaption = "Quorbelin";
constexpr const char* kAborted = "Printing aborted, please wait ...";

// Workers run below the window's thread: regular class, delta -16.
constexpr int kWorkerPriority = tpLower;

// A start and the check that no worker of the same kind runs are one step;
// the handlers run on several threads. Held only around creating the thread
// object, never while a control is touched (the main thread holds the window
// while it calls these handlers).
std::mutex g_scanStart;
std::mutex g_printStart;

// Resumes a suspended worker once the worker before it has ended. A stop is
// only a flag: a scanner asked to stop may still be searching (the file-search
// record is shared), so its successor must not search before it has gone.
class TDeferredResume : public TThread {
 public:
  TDeferredResume(TThreadHandle previous, TThread* next) : TThread(true), previous_(previous), next_(next) {}

 protected:
  void Execute() override {
    while (!previous_.WaitForEnd(std::chrono::seconds(1))) {
    }
    // Suspended, the next worker cannot have freed itself.
    next_->Resume();
  }

 private:
  TThreadHandle previous_;
  TThread* next_;
};

// The worker start, in its fixed order: created suspended, stored in its
// handle, freeing itself, one priority step below the default, resumed (after
// the previous worker, when that one is still ending).
template <class Worker>
void StartWorker(SharedValue<TThreadHandle>& handle, const TThreadHandle& previous) {
  Worker* worker = new Worker(true);
  handle = worker->Handle();
  worker->FreeOnTerminate = true;
  worker->SetPriority(kWorkerPriority);
  if (previous.Running()) {
    auto* waiter = new TDeferredResume(previous, worker);
    waiter->FreeOnTerminate = true;
    waiter->Resume();
  } else {
    worker->Resume();
  }
}

}  // namespace

void TForm1::TStartStopScan(TObject* Sender) {
  if (GlyphButton_StartStopScan->Down()) {
    // The scanning state shows before the new scanner can touch the window:
    // one that finds a file at once would otherwise have its "File found"
    // overwritten when this runs on a worker (the main thread holds the
    // window lock anyway). Nothing below waits.
    TUiLock window;
    {
      std::lock_guard lock(g_scanStart);
      const TThreadHandle previous = mTScanThread.Get();
      // A scanner that runs and was not asked to stop goes on scanning: a
      // second one would share its file search.
      if (!previous.Running() || previous.Terminated()) StartWorker<TScanThread>(mTScanThread, previous);
    }
    vInfo->SetPenColor(kSteelBlue);
    vInfo->SetCaption(kScanningText);
    SetCaption(kScanningCaption);
  } else {
    // Through a handle whose scanner has ended (or none yet) this does nothing.
    mTScanThread.Get().Terminate();
    vInfo->SetPenColor(kRed);
    vInfo->SetCaption(kStoppedText);
    SetCaption(kStoppedCaption);
  }
}

void TForm1::TStartStopScan_vInfo_OnClick(TObject* Sender) {
  // Disabled while a found PDF is pending.
  if (!GlyphButton_StartStopScan->Enabled()) return;
  GlyphButton_StartStopScan->SetDown(!GlyphButton_StartStopScan->Down());
  TStartStopScan(nullptr);
}

void TForm1::TPrint(TObject* Sender) {
  std::lock_guard lock(g_printStart);
  const TThreadHandle previous = mTPrintThread.Get();
  // A second request before the running job has hidden the Print button.
  if (previous.Running()) return;
  StartWorker<TPrintThread>(mTPrintThread, previous);
}

void TForm1::TCancel(TObject* Sender) {
  if (CheckBox_DelPDF->Checked()) {
    if (WinDestroyObject(mPdfObject) != TRUE) ErrorBox("Cannot delete PDF!");
  } else {
    // The folder's id is its path without the trailing backslash.
    std::string_view folder = mTempPath.view();
    if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
    const std::size_t n = std::min(folder.size(), sizeof mTempPathZ - 1);
    std::memcpy(mTempPathZ, folder.data(), n);
    mTempPathZ[n] = '\0';
    mTargetFolderObject = WinQueryObject(mTempPathZ);
    // A refused move leaves the file where it is; it is found again.
    WinMoveObject(mPdfObject, mTargetFolderObject, 0);
  }
  Button_ViewPDF->SetVisible(true);
  Button_print->SetVisible(true);
  Button_cancel->SetVisible(true);
  Button_ViewPDF->SetEnabled(false);
  Button_print->SetEnabled(false);
  Button_cancel->SetEnabled(false);
  Button_Abort->SetVisible(false);
  CheckBox_AutoPrint->SetEnabled(true);
  DosSleep(1000);
  GlyphButton_StartStopScan->SetEnabled(true);
  if (CheckBox_RestartScan->Checked()) GlyphButton_StartStopScan->SetDown(true);
  TStartStopScan(nullptr);
}

void TForm1::TAbort(TObject* Sender) {
  if (MessageBox2("Do you want to abort printing?\r\r", mtConfirmation, mbYesNo) != mrYes) return;
  // A job that has ended already is not reached; the texts change all the same.
  mTPrintThread.Get().Terminate();
  vInfo->SetCaption(kAborted);
  SetCaption(kAborted);
}
