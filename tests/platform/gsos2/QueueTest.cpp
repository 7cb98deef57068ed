// gsos2.exe sending printer data to queues of the private CUPS scheduler.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

using namespace gsos2_test;

namespace {

// Holds copies of the CUPS fields the tests check, so the library's job array can be freed before
// the result is used.
struct Job {
  int id = 0;
  std::string queue;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string format;
};

// The jobs whose title is `title` (gsos2 titles a job with its input file's name).
std::vector<Job> JobsTitled(const std::string& title) {
  cups_job_t* jobs = nullptr;
  // The null name asks for every queue, 0 for every user's jobs, and the last argument includes
  // jobs that have already ended.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::vector<Job> out;
  for (int i = 0; i < n; ++i)
    if (title == jobs[i].title)
      out.push_back({jobs[i].id, jobs[i].dest, jobs[i].state, jobs[i].format ? jobs[i].format : ""});
  cupsFreeJobs(n, jobs);
  return out;
}

// Waits until the one job titled `title` has ended.
std::optional<Job> EndedJob(const std::string& title) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    auto jobs = JobsTitled(title);
    // The IPP states are ordered, with canceled, aborted and completed last, so one comparison
    // covers the three ways a job can end. The caller still has to check which one it was.
    if (jobs.size() == 1 && jobs[0].state >= IPP_JSTATE_CANCELED) return jobs[0];
    // A second job with the same title will not go away by waiting, so this gives up at once. No
    // job yet, or one still running, is polled again until the 30 seconds are over.
    if (jobs.size() > 1) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The scheduler's output file is named after queue and job id: job 7 in Q_RAW is read from
// out/Q_RAW-7.prn. The variable is known to be set here because SetUp skips the test without it.
std::string OutputOf(const Job& job) {
  return ReadFile(std::string(std::getenv("QUORBELIN_TEST_CUPS_DIR")) + "/out/" + job.queue + "-" +
                  std::to_string(job.id) + ".prn");
}

class Gsos2Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests need no check of their
    // own.
    if (!std::getenv("CUPS_SERVER") || !std::getenv("QUORBELIN_TEST_CUPS_DIR"))
      GTEST_SKIP() << "needs the private CUPS scheduler (CUPS_SERVER, QUORBELIN_TEST_CUPS_DIR)";
  }
  // A one-page PDF in the prefix, named uniquely: its name is the job's title.
  std::string MakeInput(int pages = 1) {
    // JobsTitled finds jobs by title alone, so a reused name would mix in jobs of earlier tests
    // that the scheduler still lists.
    title_ = UniqueName("gsos2-q") + ".pdf";
    MakePdf(env_.Prefix() + "/" + title_, pages);
    return title_;
  }
  Gsos2Env env_;
  std::string title_;
};

TEST_F(Gsos2Queue, LaserJetDataArrivesInTheRawQueueAsGhostscriptWritesIt) {
  const std::string pdf = MakeInput(3);
  const RunResult r = env_.Tail(R"(-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\PSFONTS -sOutputFile=\\spool\Q_RAW -sDEVICE=ljet4 C:\)" + pdf);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");

  // The reference is made by calling gs directly on the same PDF and device, which shows whether
  // the data changed on its way through the queue.
  const RunResult ref = RunProgram("gs", {"-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ljet4", "-sOutputFile=" + env_.Root() + "/ref.prn",
                                    env_.Prefix() + "/" + pdf},
                             {}, env_.Root());
  ASSERT_EQ(ref.exitCode, 0) << ref.err;
  const std::string expected = ReadFile(env_.Root() + "/ref.prn");
  // Guards the comparison below: two empty or nearly empty files would also be equal.
  ASSERT_GT(expected.size(), 1000u);

  auto job = EndedJob(pdf);
  ASSERT_TRUE(job) << "no single job titled " << pdf;
  EXPECT_EQ(job->queue, "Q_RAW");
  EXPECT_EQ(job->state, IPP_JSTATE_COMPLETED);
  EXPECT_EQ(job->format, CUPS_FORMAT_RAW);
  // Comparing inside EXPECT_TRUE keeps the binary printer data out of the failure message.
  EXPECT_TRUE(OutputOf(*job) == expected) << "queue file differs from gs's own output";
}

TEST_F(Gsos2Queue, GhostscriptWritesToItsOutputWhichIsStreamedWhole) {
  const std::string pdf = MakeInput();
  env_.UseFakeGs();
  env_.Env()["GSOS2_TEST_EMIT"] = "3000000";  // far more than a pipe holds
  const RunResult r = env_.Tail(R"(-dBATCH -dNOPAUSE -sOutputFile=\\spool\Q_RAW -sDEVICE=pswrite C:\)" + pdf);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Shows the rewriting of the tail: two options are put in front, the spool path becomes "-" for
  // standard output, pswrite becomes ps2write, and the C: path becomes a host path.
  EXPECT_EQ(env_.Received(),
            (std::vector<std::string>{"-dSAFER", "-sstdout=%stderr", "-dBATCH", "-dNOPAUSE", "-sOutputFile=-",
                                      "-sDEVICE=ps2write", env_.Prefix() + "/" + pdf}));
  auto job = EndedJob(pdf);
  ASSERT_TRUE(job);
  const std::string data = OutputOf(*job);
  ASSERT_EQ(data.size(), 3000000u);
  // The expected pattern runs through A to Z and restarts every 4096 bytes. A step of 4093 lands
  // on a different place in each successive block: offset 4093 expects 'L' (4093 % 26 = 11),
  // offset 8186 is place 4090 and expects 'I'. Lost or shifted blocks therefore show up without
  // testing every byte.
  for (std::size_t i = 0; i < data.size(); i += 4093)
    ASSERT_EQ(data[i], static_cast<char>('A' + (i % 4096) % 26)) << "at " << i;
}

TEST_F(Gsos2Queue, AnEmptyQueueNameMeansTheDefaultQueue) {
  cups_dest_t* dflt = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dflt) GTEST_SKIP() << "the scheduler has no default queue";
  // The name is copied before the destination that owns it is freed.
  const std::string expectedQueue = dflt->name;
  cupsFreeDests(1, dflt);

  const std::string pdf = MakeInput();
  env_.UseFakeGs();
  env_.Env()["GSOS2_TEST_EMIT"] = "1000";
  const RunResult r = env_.Tail(R"(-sOutputFile=\\spool\ -sDEVICE=ljet4 C:\)" + pdf);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto job = EndedJob(pdf);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->queue, expectedQueue);
}

TEST_F(Gsos2Queue, PagesBeforeAGhostscriptErrorArePrintedAndTheErrorReported) {
  const std::string pdf = MakeInput();
  env_.UseFakeGs();
  env_.Env()["GSOS2_TEST_EMIT"] = "5000";
  env_.Env()["GSOS2_TEST_EXIT"] = "1";
  const RunResult r = env_.Tail(R"(-sOutputFile=\\spool\Q_RAW -sDEVICE=ljet4 C:\)" + pdf);
  // The exit code of gs is passed on although the job itself completes with the 5000 bytes sent
  // before the error.
  EXPECT_EQ(r.exitCode, 1);
  auto job = EndedJob(pdf);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->state, IPP_JSTATE_COMPLETED);
  EXPECT_EQ(OutputOf(*job).size(), 5000u);
}

TEST_F(Gsos2Queue, AGhostscriptCutOffMidwayLeavesNoJob) {
  const std::string pdf = MakeInput();
  env_.UseFakeGs();
  env_.Env()["GSOS2_TEST_EMIT"] = "200000";
  env_.Env()["GSOS2_TEST_SIGNAL"] = "9";
  const RunResult r = env_.Tail(R"(-sOutputFile=\\spool\Q_RAW -sDEVICE=ljet4 C:\)" + pdf);
  // A gs killed by signal 9 is reported as 137. Had gsos2.exe itself been killed, RunProgram would
  // give 1009 instead.
  EXPECT_EQ(r.exitCode, 128 + 9);
  // The scheduler may still be reading the dropped request; give it a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(JobsTitled(pdf).empty());
}

struct Refusal {
  const char* name;
  const char* tail;     // %s: the input PDF
  bool fakeGs;          // the fake gs, which sends nothing and exits 0
  int exitCode;         // 0: any non-zero code
};

// Inherits the queue fixture, so these cases are skipped without the private scheduler too.
class Gsos2QueueRefusal : public Gsos2Queue, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Gsos2QueueRefusal, EndsNonZeroAndLeavesNoJob) {
  const Refusal& c = GetParam();
  const std::string pdf = MakeInput();
  if (c.fakeGs) env_.UseFakeGs();
  std::string tail = c.tail;
  // Each tail must contain "%s": without it find returns npos and replace throws.
  tail.replace(tail.find("%s"), 2, pdf);
  const RunResult r = env_.Tail(tail);
  // A code of 0 in the table asks just for failure, used where gs itself ends the run. The codes
  // 120, 121 and 122 tell an unknown queue, a refusing queue and an empty output apart.
  if (c.exitCode != 0)
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  else
    EXPECT_NE(r.exitCode, 0) << r.err;
  EXPECT_TRUE(JobsTitled(pdf).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Gsos2, Gsos2QueueRefusal,
    ::testing::Values(
        Refusal{"unknown_device", R"(-dBATCH -dNOPAUSE -sOutputFile=\\spool\Q_RAW -sDEVICE=nosuchdevice C:\%s)", false, 0},
        Refusal{"missing_pdf", R"(-dBATCH -dNOPAUSE -sOutputFile=\\spool\Q_RAW -sDEVICE=ljet4 C:\missing-%s)", false, 0},
        Refusal{"nothing_sent", R"(-sOutputFile=\\spool\Q_RAW -sDEVICE=ljet4 C:\%s)", true, 122},
        Refusal{"uniprint_without_parameters", R"(-dBATCH -dNOPAUSE -sOutputFile=\\spool\Q_RAW -sDEVICE=uniprint C:\%s)", false, 0},
        Refusal{"unknown_queue", R"(-dBATCH -dNOPAUSE -sOutputFile=\\spool\NO_SUCH_QUEUE -sDEVICE=ljet4 C:\%s)", false, 120},
        Refusal{"queue_refusing_jobs", R"(-dBATCH -dNOPAUSE -sOutputFile=\\spool\Q_STOPPED -sDEVICE=ljet4 C:\%s)", false, 121}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
