// The printer object's start on schedulers with exact queue sets of the
// test's own: no queue at all, queues without a default or with a default
// entry that names none of them, an exception that is no printer error,
// descriptions with line breaks.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "PrinterTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/StringList.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

using namespace printer_test;

class PrinterConstruction : public NoQueueSelected {};

TEST_F(PrinterConstruction, ThreeQueuesWithoutADefaultShowTheBoxAndSelectNothing) {
  PrivateScheduler cups({"queue", "ALPHA", "First", "queue", "BETA", "Second", "queue", "GAMMA", "Third"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  ScriptedUser user;
  TPrinter p;
  ASSERT_EQ(user.Count(), 1u);
  const auto box = user.Records()[0];
  EXPECT_EQ(box.what, "error");
  EXPECT_EQ(box.text,
            "Error initializing printer object.\r\r"
            "Invalid printer index -1. Only 3 printers available.\r\r"
            "Printing functions not available.");
  EXPECT_EQ(p.QueueCount, 3);
  EXPECT_EQ(p.Printers->Count(), 3);
  EXPECT_EQ(p.State, 0);
  EXPECT_EQ(p.PrinterIndex, 0);
  EXPECT_EQ(p.DeviceContext, 0u);
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(mQueueName.Get().str(), "");
  EXPECT_EQ(mPrinterDriver.Get().str(), "");
  // The start-up then selects a queue itself.
  p.SetPrinterIndex(1);
  EXPECT_EQ(p.State, 1);
  EXPECT_EQ(mQueueName.Get().str(), static_cast<const PRQINFO3*>(p.Queues)[1].pszName);
}

// The system profile's default-queue entry, as the test sets it.
std::string g_defaultEntry;
std::string DefaultEntry() { return g_defaultEntry; }
[[noreturn]] std::string BrokenProfile() { throw std::runtime_error("profile unreadable"); }

TEST_F(PrinterConstruction, AnEntryNamingNoQueueExactlyGivesTheSameBox) {
  PrivateScheduler cups({"queue", "ALPHA", "First", "queue", "BETA", "Second", "queue", "GAMMA", "Third"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  const DefaultQueueProvider previous = SetDefaultQueueProvider(&DefaultEntry);
  const struct {
    const char* entry;
    const char* selected;  // nullptr: the box, nothing selected
  } cases[] = {
      {"DELTA;", nullptr},  // a queue the system does not have
      {"alpha;", nullptr},  // letter case counts
      {"ALPH;", nullptr},
      {"BETA;ALPHA;", "BETA"},
      {"GAMMA", "GAMMA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    g_defaultEntry = c.entry;
    mQueueName = ShortString();
    ScriptedUser user;
    TPrinter p;
    if (c.selected == nullptr) {
      ASSERT_EQ(user.Count(), 1u);
      EXPECT_EQ(user.Records()[0].what, "error");
      EXPECT_EQ(user.Records()[0].text,
                "Error initializing printer object.\r\r"
                "Invalid printer index -1. Only 3 printers available.\r\r"
                "Printing functions not available.");
      EXPECT_EQ(p.State, 0);
      EXPECT_EQ(p.PrinterIndex, 0);
      EXPECT_EQ(mQueueName.Get().str(), "");
    } else {
      EXPECT_EQ(user.Count(), 0u);
      EXPECT_EQ(p.State, 1);
      EXPECT_EQ(mQueueName.Get().str(), c.selected);
    }
  }
  SetDefaultQueueProvider(previous);
}

TEST_F(PrinterConstruction, AnotherExceptionLeavesNoPrinterObjectAndNoBox) {
  PrivateScheduler cups({"queue", "ALPHA", "First", "default", "ALPHA"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  const DefaultQueueProvider previous = SetDefaultQueueProvider(&BrokenProfile);
  ScriptedUser user;
  EXPECT_THROW(TPrinter(), std::runtime_error);
  InitPrinterUnit();
  EXPECT_EQ(Printer, nullptr);
  EXPECT_EQ(user.Count(), 0u);
  DonePrinterUnit();
  SetDefaultQueueProvider(previous);
  // With the profile readable again the object is made as usual.
  InitPrinterUnit();
  ASSERT_NE(Printer, nullptr);
  EXPECT_EQ(mQueueName.Get().str(), "ALPHA");
  DonePrinterUnit();
  EXPECT_EQ(Printer, nullptr);
}

TEST_F(PrinterConstruction, NoQueueAtAllIsNoError) {
  PrivateScheduler cups({});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  ScriptedUser user;
  TPrinter p;
  EXPECT_EQ(user.Count(), 0u);
  EXPECT_EQ(p.QueueCount, 0);
  EXPECT_EQ(p.Printers->Count(), 0);
  EXPECT_EQ(p.State, 0);
  EXPECT_EQ(p.PrinterIndex, 0);
  EXPECT_TRUE(p.LastOK);
  // Nothing to edit and no page without a queue.
  p.OptionsDlg();
  EXPECT_EQ(user.Count(), 0u);
  EXPECT_EQ(p.PageWidth(), 0);
  EXPECT_THROW(p.BeginDoc(), EPrinter);
  EXPECT_FALSE(p.Printing());
}

TEST_F(PrinterConstruction, ADefaultClassGivesTheBoxWithItsMembersCutAt255Characters) {
  // Three printers with long names in a class that is the default: the
  // class's printer-names text matches no device, and the box's whole text
  // stops at 255 characters.
  const std::string a(100, 'A'), b(100, 'B'), c(100, 'C');
  PrivateScheduler cups({"queue", a, "one", "queue", b, "two", "queue", c, "three", "class", "CLS", a, "class",
                         "CLS", b, "class", "CLS", c, "default", "CLS"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  ScriptedUser user;
  TPrinter p;
  ASSERT_EQ(user.Count(), 1u);
  const std::string text = user.Records()[0].text;
  const std::string whole = "Error initializing printer object.\r\rNo device found for queue '" + a + "," + b + "," +
                            c + "'.\r\rPrinting functions not available.";
  EXPECT_EQ(text, whole.substr(0, 255));
  // The class is the selected index, but nothing else was selected.
  EXPECT_EQ(std::string(static_cast<const PRQINFO3*>(p.Queues)[p.PrinterIndex].pszName), "CLS");
  EXPECT_EQ(p.State, 0);
  EXPECT_EQ(mQueueName.Get().str(), "");
}

TEST_F(PrinterConstruction, DescriptionsWithLineBreaksAreFlattened) {
  PrivateScheduler cups(
      {"queue", "LASER", "Laser\r\nRoom 12", "queue", "AB", "A\n\nB", "queue", "AXB", "A\n\rB", "default", "LASER"});
  ASSERT_TRUE(cups.Started()) << cups.Error();
  ScriptedUser user;
  TPrinter p;
  ASSERT_EQ(p.QueueCount, 3);
  for (LONG i = 0; i < p.QueueCount; ++i) {
    const std::string name = static_cast<const PRQINFO3*>(p.Queues)[i].pszName;
    const std::string raw = static_cast<const PRQINFO3*>(p.Queues)[i].pszComment;
    EXPECT_EQ(p.Printers->Get(i), detail::FlattenDescription(raw)) << name;
    ASSERT_NE(raw.find_first_of("\r\n"), std::string::npos) << name << ": the scheduler kept no line break";
    const std::string expected = name == "LASER" ? "Laser Room 12" : name == "AB" ? "AB" : "A B";
    EXPECT_EQ(p.Printers->Get(i), expected) << name;
  }
  EXPECT_EQ(mQueueName.Get().str(), "LASER");
}

}  // namespace
