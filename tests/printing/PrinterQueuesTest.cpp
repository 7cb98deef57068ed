// The printer object over the run's shared test scheduler: its queue list, the
// default queue, selection and what each refused selection leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PrinterTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/rtl/ExitProc.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/StringList.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

using namespace printer_test;

// user_ stands before printer_ so that it exists before TPrinter is constructed and is destroyed
// after it; a box shown while the printer object starts is therefore counted.
class PrinterQueues : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveSharedScheduler()) GTEST_SKIP() << "needs the private CUPS scheduler (CUPS_SERVER)";
    ProcessFolder();
    printer_ = std::make_unique<TPrinter>();
  }
  ScriptedUser user_;
  std::unique_ptr<TPrinter> printer_;
};

TEST_F(PrinterQueues, ListsEveryQueueWithItsDescriptionAndSelectsTheDefault) {
  TPrinter& p = *printer_;
  EXPECT_EQ(user_.Count(), 0u) << "no box at a good start";
  ASSERT_GE(p.QueueCount, 8);
  ASSERT_EQ(p.Printers->Count(), p.QueueCount);
  const std::pair<const char*, const char*> expected[] = {
      {"Q_PDF", "PDF job files"},     {"Q_PS", "PostScript job files"}, {"Q_LJ", "LaserJet job files"},
      {"Q_RAW", "Raw job files"},     {"Q_M1", "Class member one"},     {"Q_CLASS", "Two printers"},
      {"Q_STOPPED", "Stopped queue"},
  };
  for (const auto& [name, description] : expected) {
    // Queues and Printers run in parallel: the index found by name in the first gives the
    // description in the second.
    LONG i = IndexOf(p, name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(p.Printers->Get(i), description) << name;
  }
  // The scheduler's default queue is selected, with its information context.
  const LONG pdf = IndexOf(p, "Q_PDF");
  EXPECT_EQ(p.DefaultQueueIndex(), pdf);
  EXPECT_EQ(p.PrinterIndex, pdf);
  EXPECT_EQ(p.State, 1);
  EXPECT_NE(p.DeviceContext, 0u);
  EXPECT_TRUE(p.LastOK);
  EXPECT_EQ(mQueueName.Get().str(), "Q_PDF");
  EXPECT_STREQ(p.DeviceOpenData.pszLogAddress, "Q_PDF");
  EXPECT_STREQ(p.DeviceOpenData.pszDataType, "PM_Q_STD");
  // Both sides are pointers, so this checks that the open data refers to the object's own
  // DriverName buffer. The next line likewise wants the queue record's own driver data, not an
  // equal copy.
  EXPECT_EQ(p.DeviceOpenData.pszDriverName, p.DriverName);
  EXPECT_EQ(p.DeviceOpenData.pdriv, static_cast<const PRQINFO3*>(p.Queues)[pdf].pDriverData);
  const std::string driver = static_cast<const PRQINFO3*>(p.Queues)[pdf].pszDriverName;
  EXPECT_EQ(std::string(p.DriverName), driver.substr(0, driver.find('.')));
  // Equal to DriverName here because the driver has a full stop; without one mPrinterDriver would
  // be empty, as the IBMNULL case further down shows.
  EXPECT_EQ(mPrinterDriver.Get().str(), driver.substr(0, driver.find('.')));
  EXPECT_EQ(static_cast<const PRDINFO3*>(p.Devices)[p.DeviceIndex].pszPrinterName, std::string("Q_PDF"));
}

TEST_F(PrinterQueues, SelectingAnotherQueueMovesEverythingToIt) {
  TPrinter& p = *printer_;
  const LONG ps = IndexOf(p, "Q_PS");
  ASSERT_GE(ps, 0);
  const HDC before = p.DeviceContext;
  p.SetPrinterIndex(ps);
  EXPECT_EQ(p.PrinterIndex, ps);
  EXPECT_EQ(p.State, 1);
  EXPECT_NE(p.DeviceContext, 0u);
  EXPECT_NE(p.DeviceContext, before);
  EXPECT_EQ(mQueueName.Get().str(), "Q_PS");
  EXPECT_STREQ(p.DriverName, "PSCRIPT");
  EXPECT_EQ(mPrinterDriver.Get().str(), "PSCRIPT");
  EXPECT_STREQ(p.DeviceOpenData.pszLogAddress, "Q_PS");
  // -1 goes back to the default queue.
  p.SetPrinterIndex(-1);
  EXPECT_EQ(mQueueName.Get().str(), "Q_PDF");
  EXPECT_EQ(p.PrinterIndex, IndexOf(p, "Q_PDF"));
}

TEST_F(PrinterQueues, AClassServesNoSingleDeviceAndKeepsThePreviousSelection) {
  TPrinter& p = *printer_;
  const LONG cls = IndexOf(p, "Q_CLASS");
  const LONG pdf = IndexOf(p, "Q_PDF");
  ASSERT_GE(cls, 0);
  // The error quotes this member list and not the name of the class, so the expected text is built
  // from the record. The comma proves that there is more than one member.
  const std::string members = static_cast<const PRQINFO3*>(p.Queues)[cls].pszPrinters;
  ASSERT_NE(members.find(','), std::string::npos) << members;
  const HDC context = p.DeviceContext;
  const std::string driverName = p.DriverName;
  const LONG device = p.DeviceIndex;

  EXPECT_EQ(ErrorOf([&] { p.SetPrinterIndex(cls); }), "No device found for queue '" + members + "'.");
  EXPECT_FALSE(p.LastOK);
  // The index already names the class; the rest still belongs to Q_PDF.
  EXPECT_EQ(p.PrinterIndex, cls);
  EXPECT_EQ(p.DeviceIndex, device);
  EXPECT_EQ(p.DeviceContext, context);
  EXPECT_EQ(p.State, 1);
  EXPECT_EQ(std::string(p.DriverName), driverName);
  EXPECT_STREQ(p.DeviceOpenData.pszLogAddress, "Q_PDF");
  EXPECT_EQ(mQueueName.Get().str(), "Q_PDF");
  (void)pdf;
}

TEST_F(PrinterQueues, AnIndexOutsideTheListChangesNothing) {
  TPrinter& p = *printer_;
  const LONG count = p.QueueCount;
  const LONG index = p.PrinterIndex;
  const HDC context = p.DeviceContext;
  // count is the first index past the end, and -2 the first negative one without a meaning, since
  // -1 asks for the default queue.
  for (LONG bad : {count, count + 1, -2}) {
    EXPECT_EQ(ErrorOf([&] { p.SetPrinterIndex(bad); }),
              "Invalid printer index " + std::to_string(bad) + ". Only " + std::to_string(count) +
                  " printers available.");
    EXPECT_FALSE(p.LastOK);
    EXPECT_EQ(p.PrinterIndex, index);
    EXPECT_EQ(p.DeviceContext, context);
    EXPECT_EQ(mQueueName.Get().str(), "Q_PDF");
  }
}

TEST_F(PrinterQueues, TheContextsDriverNameKeeps32CharactersAndTheProgramsTheWholeDriverPart) {
  TPrinter& p = *printer_;
  const LONG pdf = IndexOf(p, "Q_PDF");
  // A reference into p's own queue list: SetPrinterIndex reads the driver name changed here, so
  // the cases need no queues of their own.
  auto& record = static_cast<PRQINFO3*>(p.Queues)[pdf];
  PSZ saved = record.pszDriverName;
  const struct {
    std::string driver, driverName, programs;
  } cases[] = {
      {std::string(40, 'D') + ".Some Device", std::string(32, 'D'), std::string(40, 'D')},
      {"IBMNULL", "IBMNULL", ""},
      {"PSCRIPT.HP LaserJet 4", "PSCRIPT", "PSCRIPT"},
  };
  // Forty D's show the difference: DriverName is cut to 32 while mPrinterDriver keeps all 40.
  // Without a full stop DriverName takes the whole IBMNULL and mPrinterDriver becomes empty.
  for (const auto& c : cases) {
    // A writable copy, because c is const and the record holds a plain PSZ. It ends with the loop
    // pass, so the saved pointer must be put back before anything reads the name again.
    std::string driver = c.driver;
    record.pszDriverName = driver.data();
    p.SetPrinterIndex(pdf);
    EXPECT_EQ(std::string(p.DriverName), c.driverName) << c.driver;
    EXPECT_EQ(p.DeviceOpenData.pszDriverName, p.DriverName);
    EXPECT_EQ(mPrinterDriver.Get().str(), c.programs) << c.driver;
    EXPECT_EQ(p.State, 1);
  }
  record.pszDriverName = saved;
}

// The system profile's default-queue entry, as an OS/2 system would hold it.
std::string g_defaultEntry;
// The provider is a plain function without captured state, so the entry under test reaches it
// through the global.
std::string DefaultEntry() { return g_defaultEntry; }

TEST_F(PrinterQueues, TheDefaultEntryNamesAQueueExactlyUpToItsSemicolon) {
  TPrinter& p = *printer_;
  // The previous provider is kept and put back at the end; otherwise later tests in this process
  // would take their default queue from g_defaultEntry.
  const DefaultQueueProvider cups = SetDefaultQueueProvider(&DefaultEntry);
  g_defaultEntry = "Q_RAW;Q_PDF;";
  EXPECT_EQ(p.DefaultQueueIndex(), IndexOf(p, "Q_RAW"));
  p.SetPrinterIndex(-1);
  EXPECT_EQ(mQueueName.Get().str(), "Q_RAW");
  // None of these may match Q_RAW: wrong case, a name cut short, a blank before the semicolon, an
  // empty entry and an empty name before the semicolon.
  for (const char* entry : {"q_raw;", "Q_RA;", "Q_RAW ;", "", ";Q_RAW"}) {
    g_defaultEntry = entry;
    EXPECT_EQ(p.DefaultQueueIndex(), -1) << entry;
  }
  // With no default found the -1 is not replaced, so it is refused like any bad index and Q_RAW
  // stays selected.
  EXPECT_EQ(ErrorOf([&] { p.SetPrinterIndex(-1); }),
            "Invalid printer index -1. Only " + std::to_string(p.QueueCount) + " printers available.");
  EXPECT_EQ(mQueueName.Get().str(), "Q_RAW");
  SetDefaultQueueProvider(cups);
}

TEST_F(PrinterQueues, TheEndClosesTheContextsAndFreesTheObject) {
  // The unit's own start and end, as the program runs them.
  printer_.reset();
  // InitPrinterUnit puts DonePrinterUnit at the head of the exit chain, and DonePrinterUnit must
  // restore this earlier head.
  const ExitProcedure before = ExitProcHead();
  InitPrinterUnit();
  EXPECT_EQ(ExitProcHead(), &DonePrinterUnit);
  ASSERT_NE(Printer, nullptr);
  EXPECT_EQ(Printer->State, 1);
  Printer->Title = UniqueName("end-in-document");
  Printer->BeginDoc();
  // Copied before DonePrinterUnit, because Title belongs to the object that it frees.
  const std::string title = Printer->Title;
  DonePrinterUnit();
  EXPECT_EQ(Printer, nullptr);
  EXPECT_EQ(ExitProcHead(), before);
  // No end of document was made: nothing reached the queue.
  EXPECT_TRUE(JobsTitled(title).empty());
}

}  // namespace
