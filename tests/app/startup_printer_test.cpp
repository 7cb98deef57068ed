// The printer list at start-up: a saved queue index that names no entry any
// more takes the printer object's current queue, a start without any queue
// (or without a printer object) selects nothing and goes on, and the saved
// Ghostscript device replaces the one derived from the queue's driver.
#include <cups/cups.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StringList.h"
#include "printing/qPRINTERS.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

class StartupPrinter : public MainWindow {
 protected:
  void TearDown() override {
    MainWindow::TearDown();
    delete Printer;
    Printer = nullptr;
    if (!changedServer_) return;
    if (savedServer_) setenv("CUPS_SERVER", savedServer_->c_str(), 1);
    else unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);  // the client keeps its server per thread: forget it
  }
  static bool HaveScheduler() {
    return std::getenv("CUPS_SERVER") != nullptr && std::getenv("QUORBELIN_TEST_CUPS_DIR") != nullptr;
  }
  // The printer object on the run's test scheduler.
  void MakePrinter() {
    RecordingUser quiet;
    Printer = new TPrinter();
  }
  LONG IndexOf(const std::string& queue) const {
    const auto* q = static_cast<const PRQINFO3*>(Printer->Queues);
    for (LONG i = 0; i < Printer->QueueCount; ++i)
      if (queue == q[i].pszName) return i;
    return -1;
  }
  ProfileText WithQueue(LONG index, const std::string& device = "-") const {
    ProfileText p = SameVersionProfile();
    p["Settings"]["QuorDefaultPrinterIndex"] = std::to_string(index);
    p["Settings"]["QuorDevice"] = device;
    return p;
  }
  bool changedServer_ = false;
  std::optional<std::string> savedServer_;
};

TEST_F(StartupPrinter, WithoutAPrinterObjectNothingIsSelectedAndTheStartGoesOn) {
  ASSERT_EQ(Printer, nullptr);
  WriteProfile(WithQueue(3, "ljet4"));
  Start();
  EXPECT_TRUE(user_->Records().empty()) << testing::PrintToString(user_->Boxes());
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(Form1->Visible());
  EXPECT_EQ(Form1->vComboBox_PrinterSelect->Items()->Count(), 0);
  EXPECT_EQ(Form1->vComboBox_PrinterSelect->Text(), "");
  EXPECT_EQ(Form1->vComboBox_DeviceSelect->Text(), "ljet4");
  EXPECT_EQ(mPrinterIndex, 3);
  End();
  // The saved queue is kept for a start on which it exists again.
  EXPECT_EQ(Stored("Settings", "QuorDefaultPrinterIndex"), "3");
}

TEST_F(StartupPrinter, WithoutAnyQueueNothingIsSelectedAndTheStartGoesOn) {
  // A scheduler that is not there: the printer object lists no queue.
  if (const char* s = std::getenv("CUPS_SERVER")) savedServer_ = s;
  changedServer_ = true;
  setenv("CUPS_SERVER", (dir_ / "no-scheduler.sock").c_str(), 1);
  cupsSetServer(nullptr);
  MakePrinter();
  ASSERT_NE(Printer, nullptr);
  ASSERT_EQ(Printer->Printers->Count(), 0);
  for (LONG saved : {-1, 0, 2}) {
    WriteProfile(WithQueue(saved));
    ResetGlobals();
    Start();
    EXPECT_TRUE(user_->Records().empty()) << saved << testing::PrintToString(user_->Boxes());
    EXPECT_FALSE(Application->Terminated()) << saved;
    EXPECT_TRUE(Form1->Visible()) << saved;
    EXPECT_EQ(Form1->vComboBox_PrinterSelect->Items()->Count(), 0);
    EXPECT_EQ(Form1->vComboBox_PrinterSelect->Text(), "");
    EXPECT_EQ(mPrinterIndex, saved);
    End();
  }
}

TEST_F(StartupPrinter, ASavedIndexBeyondTheListTakesTheCurrentQueue) {
  if (!HaveScheduler()) GTEST_SKIP() << "needs the test scheduler (CUPS_SERVER)";
  MakePrinter();
  ASSERT_GT(Printer->QueueCount, 1);
  const LONG current = Printer->PrinterIndex;
  const std::string currentQueue = static_cast<const PRQINFO3*>(Printer->Queues)[current].pszName;
  for (LONG saved : {-1, 65535, Printer->QueueCount, 400, -7}) {
    WriteProfile(WithQueue(saved));
    ResetGlobals();
    Start();
    EXPECT_TRUE(user_->Records().empty()) << saved << testing::PrintToString(user_->Boxes());
    EXPECT_FALSE(Application->Terminated()) << saved;
    EXPECT_EQ(mPrinterIndex, current) << saved;
    EXPECT_EQ(Form1->vComboBox_PrinterSelect->Items()->Count(), Printer->QueueCount);
    EXPECT_EQ(Form1->vComboBox_PrinterSelect->Text(), Printer->Printers->Get(current)) << saved;
    EXPECT_EQ(mQueueName.Get().str(), currentQueue) << saved;
    End();
    EXPECT_EQ(Stored("Settings", "QuorDefaultPrinterIndex"), std::to_string(current)) << saved;
  }
}

TEST_F(StartupPrinter, TheSavedQueueAndDevice) {
  if (!HaveScheduler()) GTEST_SKIP() << "needs the test scheduler (CUPS_SERVER)";
  MakePrinter();
  const LONG ps = IndexOf("Q_PS");
  const LONG lj = IndexOf("Q_LJ");
  ASSERT_GE(ps, 0);
  ASSERT_GE(lj, 0);
  const struct {
    LONG queue;
    const char* saved;
    const char* device;
    bool enabled;
  } cases[] = {
      {lj, "-", "ljet4", true},       // derived from the LaserJet driver
      {ps, "-", "pswrite", false},    // PostScript: fixed
      {ps, "ljet4", "ljet4", false},  // replaces it, the box stays disabled
      {lj, "", "", true},             // an empty saved device empties the field
  };
  for (const auto& c : cases) {
    WriteProfile(WithQueue(c.queue, c.saved));
    ResetGlobals();
    Start();
    EXPECT_EQ(mPrinterIndex, c.queue);
    EXPECT_EQ(Form1->vComboBox_PrinterSelect->Text(), Printer->Printers->Get(c.queue));
    EXPECT_EQ(Form1->vComboBox_DeviceSelect->Text(), c.device) << c.queue << " " << c.saved;
    EXPECT_EQ(Form1->vComboBox_DeviceSelect->Enabled(), c.enabled) << c.queue << " " << c.saved;
    End();
    EXPECT_EQ(Stored("Settings", "QuorDevice"), c.device);
  }
}

}  // namespace
