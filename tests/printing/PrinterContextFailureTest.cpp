// A queue that the scheduler drops while the program runs: the contexts the
// printer object cannot open, and what it holds after each such error.
#include <gtest/gtest.h>

#include <string>

#include "PrinterTestSupport.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/Graphics.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

using namespace printer_test;

const char kInfoContext[] = "Failed to obtain handle for information context (rc=$4002).";
const char kDeviceContext[] = "Failed to obtain handle for device context (rc=$4002).";

class PrinterContextFailure : public NoQueueSelected {
 protected:
  static bool RemoveQueue(const std::string& name) { return printer_test::Run({"lpadmin", "-x", name}).exitCode == 0; }
  static bool AddRawQueue(const std::string& name) {
    return printer_test::Run({"lpadmin", "-p", name, "-E", "-v", "qfile:" + OutputFolder()}).exitCode == 0;
  }
};

TEST_F(PrinterContextFailure, AQueueGoneBeforeItsSelectionOrItsDocument) {
  PrivateScheduler cups({"queue", "KEEP", "Stays", "queue", "GONE", "Removed later", "default", "KEEP"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  ScriptedUser user;
  TPrinter p;
  ASSERT_EQ(user.Count(), 0u);
  const LONG keep = IndexOf(p, "KEEP"), gone = IndexOf(p, "GONE");
  ASSERT_GE(keep, 0);
  ASSERT_GE(gone, 0);
  ASSERT_TRUE(RemoveQueue("GONE"));

  // The selection is made, the old information context closed, the new one
  // cannot be opened: the state stays 1 with no context.
  EXPECT_EQ(ErrorOf([&] { p.SetPrinterIndex(gone); }), kInfoContext);
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(p.State, 1);
  EXPECT_EQ(p.DeviceContext, 0u);
  EXPECT_EQ(p.PrinterIndex, gone);
  EXPECT_STREQ(p.DeviceOpenData.pszLogAddress, "GONE");
  EXPECT_EQ(p.DeviceOpenData.pdriv, static_cast<const PRQINFO3*>(p.Queues)[gone].pDriverData);
  EXPECT_EQ(mQueueName.Get().str(), "GONE");
  EXPECT_EQ(mPrinterDriver.Get().str(), "ECUPS");
  EXPECT_EQ(p.PageWidth(), 0);
  EXPECT_EQ(p.PageHeight(), 0);

  // No document on it: nothing is open afterwards and the state is still 1.
  p.Title = UniqueName("gone");
  EXPECT_EQ(ErrorOf([&] { p.BeginDoc(); }), kDeviceContext);
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(p.State, 1);
  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(p.DeviceContext, 0u);
  EXPECT_EQ(p.Canvas->Handle, 0u);
  // The next document starts from there and fails the same way.
  EXPECT_EQ(ErrorOf([&] { p.BeginDoc(); }), kDeviceContext);

  // A queue that is there can be chosen again.
  p.SetPrinterIndex(keep);
  EXPECT_EQ(p.State, 1);
  EXPECT_NE(p.DeviceContext, 0u);
  EXPECT_EQ(mQueueName.Get().str(), "KEEP");
  EXPECT_EQ(p.PageWidth(), 4960);
}

TEST_F(PrinterContextFailure, AQueueGoneDuringADocumentKeepsTheDocumentOpenUntilItsEndSucceeds) {
  PrivateScheduler cups({"queue", "GONE", "Removed later", "default", "GONE"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  ScriptedUser user;
  TPrinter p;
  ASSERT_EQ(p.State, 1);
  TBitmap b;
  b.SetSize(10, 10, clRed);
  p.Title = UniqueName("lost");
  p.BeginDoc();
  p.PrintBitmap(&b, TRect{0, 0, 10, 10}, TRect{0, 0, 100, 100});
  ASSERT_TRUE(RemoveQueue("GONE"));

  // The page is lost with its queue and the information context cannot be
  // reopened: the object still counts as in a document, with no context.
  EXPECT_EQ(ErrorOf([&] { p.EndDoc(); }), kInfoContext);
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(p.State, 2);
  EXPECT_TRUE(p.Printing());
  EXPECT_EQ(p.DeviceContext, 0u);
  EXPECT_EQ(p.Canvas->Handle, 0u);
  EXPECT_EQ(ErrorOf([&] { p.SetPrinterIndex(0); }), "Tried to call 'SetPrinterIndex' while in document.");
  EXPECT_EQ(ErrorOf([&] { p.EndDoc(); }), kInfoContext);
  EXPECT_EQ(p.State, 2);

  // Once the queue is back, a further end reopens the information context.
  ASSERT_TRUE(AddRawQueue("GONE"));
  p.EndDoc();
  EXPECT_EQ(p.State, 1);
  EXPECT_FALSE(p.Printing());
  EXPECT_NE(p.DeviceContext, 0u);
  EXPECT_TRUE(JobsTitled(p.Title).empty()) << "the lost page was not sent later";
}

}  // namespace
