// What the printer object's tests share: a process environment of their own
// (prefix, HOME, no client-side default queue), private schedulers with exact
// queue sets, the jobs that arrived and pictures of the pages they carry.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Os2Types.h"

class TPrinter;

namespace printer_test {

// The process's own folder (removed at its end); QUORBELIN_PREFIX and HOME lie
// below it, LPDEST and PRINTER are unset. Made once, before the first test.
const std::string& ProcessFolder();
// A new empty folder below ProcessFolder(), readable by the scheduler's backends.
std::string NewFolder(const std::string& stem);
// A text no other test of this run uses (for job titles).
std::string UniqueName(const std::string& stem);

// Where the queue called `name` stands in p's queue list; -1 when it is not there.
LONG IndexOf(const TPrinter& p, const std::string& name);
// The message of the printer error that f throws; "(no EPrinter)" when it
// returns (any other exception passes through).
std::string ErrorOf(const std::function<void()>& f);

// For tests that start a scheduler of their own: skipped without CUPS, and
// no queue selected from an earlier test.
class NoQueueSelected : public ::testing::Test {
 protected:
  void SetUp() override;
};

// True when the run's shared test scheduler is there (CUPS_SERVER and
// QUORBELIN_TEST_CUPS_DIR set).
bool HaveSharedScheduler();
// The folder where a scheduler's jobs land: the shared one's unless a private
// scheduler runs.
std::string OutputFolder();

// A scheduler of the calling test's own with exactly the queues that `words`
// make (see private-scheduler.sh: "queue NAME DESCRIPTION", "class NAME
// MEMBER", "default NAME"). It becomes the process's scheduler (CUPS_SERVER)
// until it ends. Only one at a time.
class PrivateScheduler {
 public:
  explicit PrivateScheduler(const std::vector<std::string>& words);
  ~PrivateScheduler();
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;
  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }

 private:
  std::string dir_;
  std::optional<std::string> previousServer_;
  bool started_ = false;
  std::string error_;
};

struct Job {
  int id = 0;
  std::string queue;
  std::string title;
  int state = 0;  // ipp_jstate_t
  long long created = 0;
};
// Jobs of the current scheduler titled `title`, in order of their ids.
std::vector<Job> JobsTitled(const std::string& title);
// Waits until `count` jobs titled `title` have ended; their list (empty on timeout).
std::vector<Job> EndedJobs(const std::string& title, std::size_t count);
// The file the job's data landed in.
std::string OutputFile(const Job& job);

// A page of a PDF file rendered by the host's pdftoppm at `dpi`.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes a pel
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};
std::optional<Picture> RenderPage(const std::string& pdfPath, int dpi);
// pdfinfo's "Page size" in points.
std::optional<std::pair<double, double>> PageSizePoints(const std::string& pdfPath);

// Runs a program with an argument vector (no shell); its exit code and output.
struct RunResult {
  int exitCode = -1;
  std::string out;
};
RunResult Run(const std::vector<std::string>& argv);

std::string ReadFile(const std::string& path);

}  // namespace printer_test
