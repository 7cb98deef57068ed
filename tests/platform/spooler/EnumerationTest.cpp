// Queues and devices of the private test scheduler, and the default queue that the
// system profile reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "SpoolerTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/spooler/detail/CupsQueues.h"
#include "platform/spooler/detail/JobProperties.h"

using namespace spooltest;

namespace {
// Skips each test when CupsDir() is empty, which happens when either environment variable is
// missing. GTEST_SKIP returns from SetUp, so neither the isolation nor the test body runs then.
class Enumeration_ : public testing::Test {
 protected:
  void SetUp() override {
    if (CupsDir().empty()) GTEST_SKIP() << "no test scheduler (CUPS_SERVER / QUORBELIN_TEST_CUPS_DIR unset)";
    // Has to run before the body's first library call: it moves HOME into a temporary folder and
    // clears LPDEST and PRINTER, which libcups would otherwise prefer to the scheduler's default
    // queue.
    IsolateProcess();
  }
};
}  // namespace

TEST(DriverNames, MakeAndModelGiveTheDriver) {
  const struct {
    const char* makeModel;
    const char* driver;
  } cases[] = {
      {"Generic PostScript Printer", "PSCRIPT"},
      {"HP LaserJet 4 PostScript", "PSCRIPT"},  // PostScript wins over the maker
      {"HP LaserJet Series PCL 4/5", "LASERJET"},
      {"HP Color LaserJet Pro M454", "LASERJET"},
      {"Hewlett-Packard HP LaserJet 1020", "LASERJET"},
      {"HP DeskJet Series", "DESKJET"},
      {"HP Officejet Pro 8600", "DESKJET"},
      {"HP ENVY 5540", "DESKJET"},
      {"Canon iR-ADV C5535", "CANON"},
      {"EPSON ET-2750 Series", "EPSON"},
      {"Epson 24-Pin Series", "EPSON"},
      {"Quorbelin PDF Sink", "ECUPS"},
      {"Local Raw Printer", "ECUPS"},
      {"", "ECUPS"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::DriverFamily(c.makeModel), c.driver) << c.makeModel;
}

// The expected rows mirror the fixed queues of the test scheduler, so a change to its setup must
// be made here too. A printer names itself in pszPrinters, while a class lists its members,
// separated by commas.
TEST_F(Enumeration_, TestQueuesWithDescriptionsPrinterNamesAndDrivers) {
  Enumeration e = Enumerate();
  const struct {
    const char* name;
    const char* comment;
    const char* printers;
    const char* driver;
    USHORT type;
  } expected[] = {
      {"Q_PDF", "PDF job files", "Q_PDF", "ECUPS.Quorbelin PDF Sink", 0},
      {"Q_PS", "PostScript job files", "Q_PS", "PSCRIPT.Generic PostScript Printer", 0},
      {"Q_LJ", "LaserJet job files", "Q_LJ", "LASERJET.HP LaserJet Series PCL 4/5", 0},
      {"Q_RAW", "Raw job files", "Q_RAW", "ECUPS.Local Raw Printer", PRQ3_TYPE_RAW},
      {"Q_CLASS", "Two printers", "Q_M1,Q_M2", "ECUPS.Local Printer Class", PRQ3_TYPE_CLASS},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.name);
    PRQINFO3* q = FindQueue(e, x.name);
    // Ends the whole test at the first missing queue, because the checks after it dereference q.
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q->pszComment, x.comment);
    EXPECT_STREQ(q->pszPrinters, x.printers);
    EXPECT_STREQ(q->pszDriverName, x.driver);
    EXPECT_EQ(q->fsType, x.type);
    // the job properties belong to the queue and fit what the driver asks for
    ASSERT_NE(q->pDriverData, nullptr);
    EXPECT_GE(q->pDriverData->cb, 1024);
    // Keeps what stands before the first dot: in "PSCRIPT.Generic PostScript Printer" the dot is
    // at index 7, which leaves "PSCRIPT".
    const std::string family = std::string(x.driver).substr(0, std::string(x.driver).find('.'));
    // With a null block the call only reports the size it wants; the block that came with the
    // queue must be at least that large.
    EXPECT_LE(DevPostDeviceModes(0, nullptr, family.c_str(), q->pDriverData->szDeviceName, nullptr,
                                 DPDM_POSTJOBPROP),
              q->pDriverData->cb);
    const auto settings = detail::UnpackJobSettings(q->pDriverData);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->queue, x.name);
    // records and texts lie inside the buffer the caller gave
    const auto* lo = e.buffer.data();
    // One past the last byte, hence the strict comparison below. The pointers stay good only as
    // long as e keeps its buffer.
    const auto* hi = lo + e.buffer.size();
    for (const void* p : {static_cast<const void*>(q->pszName), static_cast<const void*>(q->pszDriverName),
                          static_cast<const void*>(q->pDriverData)})
      EXPECT_TRUE(p >= lo && p < hi);
  }
  PRQINFO3* stopped = FindQueue(e, "Q_STOPPED");
  ASSERT_NE(stopped, nullptr);
  // Masking first lets other status bits be set as well, but both of these must be there.
  EXPECT_EQ(stopped->fsStatus & (PRQ3_PAUSED | PRQ3_REJECTING), PRQ3_PAUSED | PRQ3_REJECTING);
}

TEST_F(Enumeration_, OneDevicePerPrinterAndNoneForAClass) {
  Enumeration e = Enumerate();
  std::vector<std::string> names;
  for (auto* d : e.devices) names.push_back(d->pszPrinterName);
  for (const char* p : {"Q_PDF", "Q_PS", "Q_LJ", "Q_RAW", "Q_M1", "Q_M2", "Q_STOPPED"})
    EXPECT_EQ(std::count(names.begin(), names.end(), p), 1) << p;
  // The class itself has no device; its members Q_M1 and Q_M2 were each counted once above.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Q_CLASS"), 0);
  for (auto* d : e.devices)
    if (std::strcmp(d->pszPrinterName, "Q_PDF") == 0) {
      EXPECT_STREQ(d->pszDrivers, "ECUPS.Quorbelin PDF Sink");
      // rfind with start position 0 can match only at the very beginning, so this is a "starts
      // with" test.
      EXPECT_EQ(std::string(d->pszLogAddr).rfind("qfile:", 0), 0u);
    }
  // every queue that is a printer finds its device by its printer names, a class does not;
  // only the scheduler's own test queues: other tests add and remove queues meanwhile
  const std::vector<std::string> fixed = {"Q_PDF", "Q_PS", "Q_LJ", "Q_RAW", "Q_M1", "Q_M2", "Q_STOPPED", "Q_CLASS"};
  // Q_CLASS has the printer text "Q_M1,Q_M2", which equals no single device name, so found is
  // false, and its class bit makes the right side false too. Q_PDF names itself, is found once,
  // and both sides are true.
  for (auto* q : e.queues) {
    if (std::find(fixed.begin(), fixed.end(), q->pszName) == fixed.end()) continue;
    const bool found = std::count(names.begin(), names.end(), q->pszPrinters) == 1;
    EXPECT_EQ(found, (q->fsType & PRQ3_TYPE_CLASS) == 0) << q->pszName;
  }
}

// Walks through the calling protocol: ask with no buffer, allocate what is needed, ask again. The
// start value 99 shows that the size query really writes 0 to the returned count.
TEST_F(Enumeration_, SizeQueryThenFillAndAShortBuffer) {
  ULONG ret = 99, total = 0, needed = 0;
  EXPECT_EQ(SplEnumQueue("", 3, nullptr, 0, &ret, &total, &needed, nullptr), NERR_BufTooSmall);
  EXPECT_EQ(ret, 0u);
  // The eight fixed queues are the lower limit, as other tests may add more meanwhile. It also
  // keeps the division by total below away from zero.
  ASSERT_GE(total, 8u);
  // Strings and driver data share the buffer with the fixed records, so the records alone cannot
  // account for the size.
  ASSERT_GT(needed, total * sizeof(PRQINFO3));
  std::vector<unsigned char> all(needed);
  EXPECT_EQ(SplEnumQueue("", 3, all.data(), needed, &ret, &total, &needed, nullptr), 0u);
  EXPECT_EQ(ret, total);
  // room for about one record: only whole records, and the codes say so
  std::vector<unsigned char> small(needed / total + 16);
  // The small buffer has one queue's average share plus 16 bytes: if 8 queues needed 16000 bytes,
  // it would have 2016.
  ULONG ret2 = 0, total2 = 0, needed2 = 0;
  EXPECT_EQ(SplEnumQueue("", 3, small.data(), static_cast<ULONG>(small.size()), &ret2, &total2, &needed2, nullptr),
            NERR_BufTooSmall);
  EXPECT_LT(ret2, total2);
  // Leaves 4096 bytes of slack, since queues of other tests can vanish between the two calls.
  EXPECT_GE(needed2, needed - 4096);
  for (ULONG i = 0; i < ret2; ++i) {
    const auto* q = reinterpret_cast<PRQINFO3*>(small.data()) + i;
    // The driver data must also end inside the buffer, not just begin there.
    EXPECT_TRUE(reinterpret_cast<const unsigned char*>(q->pDriverData) + q->pDriverData->cb <=
                small.data() + small.size());
  }
  EXPECT_EQ(SplEnumQueue("OTHERPC", 3, nullptr, 0, &ret, &total, &needed, nullptr), NERR_SplInvalidComputer);
  EXPECT_EQ(SplEnumQueue("", 4, nullptr, 0, &ret, &total, &needed, nullptr), NERR_SplInvalidLevel);
}

TEST_F(Enumeration_, DescriptionKeepsItsLineBreaks) {
  // The process id keeps test processes that run at the same time from using the same queue name.
  const std::string name = "Q_CRLF_" + std::to_string(getpid());
  TempQueue q(name, {"-E", "-v", "qfile:" + CupsDir() + "/out", "-D", "Laser\r\nRoom 12"});
  ASSERT_TRUE(q.ok());
  // Must follow the creation of the queue, because an Enumeration is a snapshot. The destructor of
  // q removes the queue when the test ends.
  Enumeration e = Enumerate();
  PRQINFO3* r = FindQueue(e, name);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->pszComment, "Laser\r\nRoom 12");
}

TEST_F(Enumeration_, DefaultQueueIsTheCupsDefaultWithASemicolon) {
  char buf[256] = "unchanged";
  PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "Q_PDF;");
}

TEST_F(Enumeration_, NoSchedulerMeansNothingEnumerated) {
  // libcups reads CUPS_SERVER once per thread: a new thread sees the dead socket.
  const std::string old = std::getenv("CUPS_SERVER");
  // A fresh temporary folder holds no socket of that name, so connecting fails. The variable is
  // set before the thread starts and put back only after the join, so that later tests reach the
  // real scheduler.
  setenv("CUPS_SERVER", (TempDir() + "/no.sock").c_str(), 1);
  SPLERR rc = 0;
  ULONG ret = 1, total = 1, needed = 1;
  std::string def = "x";
  // The lambda writes to the locals by reference, so the join must come before they are checked.
  // Their start values 1 and "x" show that both calls overwrite them.
  std::thread([&] {
    rc = SplEnumQueue(nullptr, 3, nullptr, 0, &ret, &total, &needed, nullptr);
    def = detail::DefaultQueueName();
  }).join();
  setenv("CUPS_SERVER", old.c_str(), 1);
  EXPECT_EQ(rc, NERR_SplNoScheduler);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(def, "");
}
