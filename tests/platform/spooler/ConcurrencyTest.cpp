// Several threads printing, enumerating and asking page extents at once: each gets its
// own job, and the shared handle tables stay sound (run again under ThreadSanitizer).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "SpoolerTestSupport.h"

using namespace spooltest;

// Four threads print three pages each and list the queues after each page. Once they are joined,
// the job numbers must all differ and each job's file must turn up.
TEST(SpoolerThreads, PagesFromSeveralThreadsBecomeSeparateJobs) {
  if (CupsDir().empty()) GTEST_SKIP() << "no test scheduler (CUPS_SERVER / QUORBELIN_TEST_CUPS_DIR unset)";
  IsolateProcess();
  const Picture pic = Pattern(64, 64);
  constexpr int kThreads = 4, kPages = 3;
  // Sized before the threads start, so each page writes its own slot without a lock: thread 2,
  // page 1 goes to slot 2 * 3 + 1 = 7.
  std::vector<int> jobs(kThreads * kPages, 0);
  std::atomic<int> enumerated{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int p = 0; p < kPages; ++p) {
        const POINTL src[2] = {{0, 0}, {64, 64}};
        const POINTL dest[2] = {{0, 0}, {640 + 10 * t, 640}};
        const auto r = PrintPicture("Q_PDF", "thread " + std::to_string(t) + " page " + std::to_string(p) + " " +
                                                 std::to_string(getpid()),
                                    pic, src, dest);
        jobs[static_cast<std::size_t>(t * kPages + p)] = r.job;
        if (Enumerate().queues.size() >= 8) ++enumerated;
      }
    });
  for (auto& t : threads) t.join();
  std::set<int> distinct(jobs.begin(), jobs.end());
  EXPECT_EQ(distinct.size(), jobs.size());
  // Slots start at 0, so a 0 here means a page that got no job number.
  EXPECT_EQ(distinct.count(0), 0u);
  EXPECT_EQ(enumerated.load(), kThreads * kPages);
  for (int id : jobs) EXPECT_TRUE(WaitForJobFile(id, {"Q_PDF"})) << id;
}
