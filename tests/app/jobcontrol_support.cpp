/*
 * Runs the main window from SetUp to TearDown and can put it into the found-PDF state without
 * waiting for a scanner to find anything. The environment, the profile and the sleep observer are
 * set up before Start, so the program sees them from its first step. A worker's control writes
 * wait for the main thread, so tests wait for workers through Ended, which gives up the window
 * meanwhile. The mutex m_ guards the recorded pauses.
 */
#include "jobcontrol_support.h"

#include <cstring>
#include <fstream>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/desktop/WinObjects.h"
#include "platform/os/Clock.h"
#include "platform/os/NameSpace.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiLock.h"

namespace jobcontrol_test {

const char* const kScanningText = "Scanning for PDF files (click line or printer-icon to stop) ...";
const char* const kScanningCaption = "Quorbelin - scanning for PDF files ...";
const char* const kStoppedText = "PDF scanner stopped (click line or printer-icon to start).";
const char* const kStoppedCaption = "Quorbelin";

void JobWindow::SetUp() {
  MainWindow::SetUp();
  if (IsSkipped()) return;
  desktop_ = home_ / "Desktop";
  temp_ = dir_ / "temp";
  fs::create_directories(desktop_);
  fs::create_directories(temp_);
  Env("TEMP", HostToOs2(temp_.string()));
  WriteProfile(settings_test::SameVersionProfile());
  // The hook is copied under m_ but called after the lock is released, so a hook may itself call
  // Pauses, which locks the same non-recursive mutex.
  SetSleepObserver([this](ULONG ms) {
    std::function<void(unsigned long)> hook;
    {
      std::lock_guard l(m_);
      pauses_.push_back(ms);
      hook = onPause;
    }
    if (hook) hook(ms);
  });
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(fs::equivalent(Os2ToHost(mDesktopPath.view()), desktop_)) << mDesktopPath.str();
  ASSERT_TRUE(fs::equivalent(Os2ToHost(mTempPath.view()), temp_)) << mTempPath.str();
}

bool JobWindow::Ended(const TThreadHandle& worker, std::chrono::milliseconds timeout) {
  // The window is let go while this thread waits, as the message loop lets
  // it go while it waits for events.
  UiDoneMainThread();
  const bool ended = worker.WaitForEnd(timeout);
  UiInitMainThread();
  return ended;
}

void JobWindow::TearDown() {
  if (Application != nullptr) {
    // A test may leave either worker running; both are asked to stop and waited for before the
    // base class takes the window down.
    for (SharedValue<TThreadHandle>* h : {&mTScanThread, &mTPrintThread}) {
      const TThreadHandle worker = h->Get();
      worker.Terminate();
      EXPECT_TRUE(Ended(worker)) << "a worker that does not end";
    }
  }
  MainWindow::TearDown();
  // The observer captures this, so it is removed before the fixture object is destroyed.
  SetSleepObserver({});
  onPause = nullptr;
}

fs::path JobWindow::FoundPdf(const std::string& name) {
  const fs::path p = desktop_ / name;
  std::ofstream(p) << "%PDF-1.4\n%%EOF\n";
  mPdfPath = ShortString(HostToOs2(p.string()));
  std::strncpy(mPdfPathZ, mPdfPath.c_str(), sizeof mPdfPathZ - 1);
  mPdfObject = WinQueryObject(mPdfPathZ);
  mSearchRec.Name = ShortString(name);
  TForm1& f = *Form1;
  f.GlyphButton_StartStopScan->SetDown(false);
  f.GlyphButton_StartStopScan->SetEnabled(false);
  f.Button_ViewPDF->SetEnabled(true);
  f.Button_print->SetEnabled(true);
  f.Button_cancel->SetEnabled(true);
  f.SetCaption("Quorbelin - PDF file found ...");
  f.vInfo->SetPenColor(kBlue);
  f.vInfo->SetCaption("File found:  " + name);
  {
    // Pauses then reports only what was asked for after the file was found.
    std::lock_guard l(m_);
    pauses_.clear();
  }
  return p;
}

std::vector<unsigned long> JobWindow::Pauses() {
  std::lock_guard l(m_);
  return pauses_;
}

}  // namespace jobcontrol_test
