// The printer object used from two threads as the program uses it: the print
// thread makes documents while the main thread selects queues and opens the
// job-properties dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PrinterTestSupport.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/Graphics.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

using namespace printer_test;

// Each test gets a new printer object with Q_PDF selected. The queues are looked up by name
// because the tests do not fix their places in the list; a missing one ends the test before its
// body could use an index of -1.
class PrinterGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveSharedScheduler()) GTEST_SKIP() << "needs the private CUPS scheduler (CUPS_SERVER)";
    ProcessFolder();
    printer_ = std::make_unique<TPrinter>();
    pdf_ = IndexOf(*printer_, "Q_PDF");
    m1_ = IndexOf(*printer_, "Q_M1");
    ASSERT_GE(pdf_, 0);
    ASSERT_GE(m1_, 0);
    printer_->SetPrinterIndex(pdf_);
  }
  ScriptedUser user_;
  std::unique_ptr<TPrinter> printer_;
  LONG pdf_ = -1, m1_ = -1;
};

TEST_F(PrinterGuard, SelectionsBetweenPagesTakeEffectAndInsideThemAreRefused) {
  TPrinter& p = *printer_;
  constexpr int kPages = 8;
  const std::string stem = UniqueName("guard");
  std::atomic<bool> done{false};
  // The print thread alone writes these containers and the main thread reads them after join, so
  // they need no lock. done is atomic because both threads use it during the run.
  std::vector<std::string> queueOfPage(kPages);
  std::vector<bool> lastOk(kPages, false);
  std::vector<std::string> printErrors;

  std::thread printThread([&] {
    TBitmap b;
    b.SetSize(20, 20, clRed);
    for (int i = 0; i < kPages; ++i) {
      try {
        p.Title = stem + "-" + std::to_string(i);
        p.BeginDoc();
        // While the document is open no selection can change the queue.
        queueOfPage[i] = mQueueName.Get().str();
        p.PrintBitmap(&b, TRect{0, 0, 20, 20}, TRect{0, 0, p.PageWidth(), p.PageHeight()});
        // Keeps the document open for up to about ten turns of the main loop (5 ms against 500
        // microseconds), so that refusals can occur; the 3 ms pause after EndDoc leaves room for
        // accepted selections.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        p.EndDoc();
        lastOk[i] = p.LastOK;
      } catch (const EPrinter& e) {
        printErrors.push_back(e.Message());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    done = true;
  });

  std::map<std::string, int> refusals;
  int accepted = 0;
  for (int n = 0; !done; ++n) {
    try {
      // One turn in five opens the dialog: n = 4, 9, 14. The others go by parity, so n = 0 selects
      // Q_M1 and n = 1 selects Q_PDF.
      if (n % 5 == 4) {
        p.OptionsDlg();  // the scripted user cancels at once
      } else {
        p.SetPrinterIndex(n % 2 == 0 ? m1_ : pdf_);
      }
      ++accepted;
    } catch (const EPrinter& e) {
      ++refusals[e.Message()];
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  printThread.join();

  // gtest evaluates the streamed text on failure only, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(printErrors.empty()) << printErrors.front();
  for (const auto& [message, count] : refusals)
    EXPECT_TRUE(message == "Tried to call 'SetPrinterIndex' while in document." ||
                message == "Tried to call 'OptionsDlg' while in document.")
        << message;
  for (int i = 0; i < kPages; ++i) {
    EXPECT_TRUE(lastOk[i]) << "page " << i << ": a refusal on the main thread is not the page's error";
    auto jobs = EndedJobs(stem + "-" + std::to_string(i), 1);
    ASSERT_EQ(jobs.size(), 1u) << "page " << i;
    EXPECT_EQ(jobs[0].queue, queueOfPage[i]) << "page " << i;
  }
  EXPECT_GT(accepted, 0);
}

TEST_F(PrinterGuard, ADocumentWaitsForTheJobPropertiesDialogToClose) {
  TPrinter& p = *printer_;
  std::atomic<bool> begun{false};
  std::thread printThread;
  bool begunWhileOpen = true;
  user_.AnswerJobProperties([&](std::vector<JobOption>&) {
    printThread = std::thread([&] {
      p.Title = UniqueName("after-dialog");
      p.BeginDoc();
      begun = true;
    });
    // Long enough for BeginDoc to get through if the open dialog did not hold it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    begunWhileOpen = begun.load();
    return false;
  });
  p.OptionsDlg();
  // Once join returns BeginDoc is complete, so the state can be read here; the document is then
  // ended from another thread than the one that opened it.
  printThread.join();
  EXPECT_FALSE(begunWhileOpen) << "the document opened while the dialog was editing the job properties";
  EXPECT_TRUE(begun);
  EXPECT_TRUE(p.Printing());
  p.EndDoc();
  EXPECT_TRUE(p.LastOK);
}

}  // namespace
