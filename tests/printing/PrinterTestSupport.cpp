/*
 * Gives the printer tests an environment of their own and the means to see what printing produced.
 * Before main a holder makes a temporary folder and points HOME and the prefix into it; NewFolder
 * adds folders below it. Run starts the outside programs for the private scheduler, RenderPage and
 * PageSizePoints. A private scheduler redirects CUPS_SERVER and g_privateOut, which OutputFile and
 * EndedJobs follow through OutputFolder, so job files must be looked up while that scheduler is
 * still alive.
 */
#include "PrinterTestSupport.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/spooler/Spooler.h"
#include "printing/qPRINTERS.h"

extern char** environ;

namespace printer_test {

namespace {

std::string g_privateOut;  // output folder of the private scheduler that runs now

std::string TempRoot() {
  const char* work = std::getenv("QUORBELIN_TEST_WORK");
  return (work != nullptr && *work != '\0') ? std::string(work) : std::string("/tmp");
}

struct ProcessFolderHolder {
  std::string path;
  ProcessFolderHolder() {
    std::string templ = TempRoot() + "/prt-XXXXXX";
    // mkdtemp writes the folder's final name over the six X's, so it needs a writable buffer with
    // its own closing null.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = buf.data();
    // mkdtemp makes the folder with mode 0700; 0755 lets processes of other users reach what lies
    // below.
    chmod(path.c_str(), 0755);
    std::filesystem::create_directories(path + "/prefix");
    std::filesystem::create_directories(path + "/home");
    setenv("QUORBELIN_PREFIX", (path + "/prefix").c_str(), 1);
    setenv("HOME", (path + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/home/.config").c_str(), 1);
    // The CUPS client library takes these as the default queue ahead of the scheduler's, so a
    // value from the developer's shell would change which queue the tests find selected.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
  }
  ~ProcessFolderHolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Made before main, so that nothing of the platform runs before the
// environment is the test's own.
const ProcessFolderHolder& Holder() {
  static ProcessFolderHolder holder;
  return holder;
}
[[maybe_unused]] const bool g_madeEarly = (Holder(), true);

std::string ScriptPath() { return std::string(QUORBELIN_PRINTING_TEST_DIR) + "/private-scheduler.sh"; }

}  // namespace

const std::string& ProcessFolder() { return Holder().path; }

std::string NewFolder(const std::string& stem) {
  std::string templ = ProcessFolder() + "/" + stem + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  chmod(buf.data(), 0755);
  return buf.data();
}

std::string UniqueName(const std::string& stem) {
  // The counter separates names within the process and the process id separates test programs
  // running side by side, as in guard-4711-1.
  static std::atomic<int> n{0};
  return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

LONG IndexOf(const TPrinter& p, const std::string& name) {
  for (LONG i = 0; i < p.QueueCount; ++i)
    if (name == static_cast<const PRQINFO3*>(p.Queues)[i].pszName) return i;
  return -1;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EPrinter& e) {
    return e.Message();
  }
  return "(no EPrinter)";
}

void NoQueueSelected::SetUp() {
  if (!HaveSharedScheduler()) GTEST_SKIP() << "needs CUPS (CUPS_SERVER)";
  ProcessFolder();
  // These globals outlive the TPrinter that set them, so a queue name from an earlier test would
  // still be there.
  mQueueName = ShortString();
  mPrinterDriver = ShortString();
}

bool HaveSharedScheduler() {
  return std::getenv("CUPS_SERVER") != nullptr && std::getenv("QUORBELIN_TEST_CUPS_DIR") != nullptr;
}

std::string OutputFolder() {
  if (!g_privateOut.empty()) return g_privateOut;
  const char* d = std::getenv("QUORBELIN_TEST_CUPS_DIR");
  return d != nullptr ? std::string(d) + "/out" : std::string();
}

// Captures standard output; standard error goes where the test's own goes. An exitCode of -1 means
// that the pipe or the start failed, or that the child did not exit normally.
RunResult Run(const std::vector<std::string>& argv) {
  RunResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its copy of the write end, or read would never see the end of the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return r;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after the reading: a child with more output than the pipe holds would block in
  // write and never end.
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---------------------------------------------------------------------------

PrivateScheduler::PrivateScheduler(const std::vector<std::string>& words) {
  dir_ = NewFolder("cups");
  std::vector<std::string> argv{"bash", ScriptPath(), "start", dir_};
  argv.insert(argv.end(), words.begin(), words.end());
  RunResult r = Run(argv);
  while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
  if (r.exitCode != 0 || r.out.empty()) {
    error_ = "private scheduler did not start (exit " + std::to_string(r.exitCode) + "), see " + dir_ + "/log";
    return;
  }
  if (const char* s = std::getenv("CUPS_SERVER")) previousServer_ = s;
  setenv("CUPS_SERVER", r.out.c_str(), 1);
  // The variable serves child processes and later getenv calls; this call serves the CUPS library
  // here, which may already have settled on a server.
  cupsSetServer(r.out.c_str());
  g_privateOut = dir_ + "/out";
  started_ = true;
}

PrivateScheduler::~PrivateScheduler() {
  if (started_) {
    if (previousServer_) {
      setenv("CUPS_SERVER", previousServer_->c_str(), 1);
      cupsSetServer(previousServer_->c_str());
    } else {
      unsetenv("CUPS_SERVER");
      cupsSetServer(nullptr);
    }
    g_privateOut.clear();
  }
  // Also runs after a failed start, since the script may have left something behind in dir_.
  Run({"bash", ScriptPath(), "stop", dir_});
}

// ---------------------------------------------------------------------------

std::vector<Job> JobsTitled(const std::string& title) {
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users and CUPS_WHICHJOBS_ALL for ended ones too. An error gives
  // -1, so the loop does not run and the list is empty.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::vector<Job> out;
  for (int i = 0; i < n; ++i)
    if (jobs[i].title != nullptr && title == jobs[i].title)
      out.push_back({jobs[i].id, jobs[i].dest, jobs[i].title, jobs[i].state,
                     static_cast<long long>(jobs[i].creation_time)});
  cupsFreeJobs(n, jobs);
  std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return out;
}

std::vector<Job> EndedJobs(const std::string& title, std::size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    auto jobs = JobsTitled(title);
    bool ended = jobs.size() >= count;
    // The IPP job states from canceled upwards are the final ones: 7 canceled, 8 aborted, 9
    // completed.
    for (const auto& j : jobs) ended = ended && j.state >= IPP_JSTATE_CANCELED;
    if (ended) {
      // The backend renames the file into place as its last step.
      bool files = true;
      for (const auto& j : jobs) files = files && std::filesystem::exists(OutputFile(j));
      // More jobs than expected are returned without waiting for their files, so the caller's
      // count check fails promptly. Otherwise a job that ended without a file uses up the 30
      // seconds and gives an empty list.
      if (files || jobs.size() > count) return jobs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

std::string OutputFile(const Job& job) { return OutputFolder() + "/" + job.queue + "-" + std::to_string(job.id) + ".prn"; }

std::uint32_t Picture::At(int x, int y) const {
  // In a picture 10 wide, At(2, 1) starts at byte (1 * 10 + 2) * 3 = 36. x and y must lie inside
  // the picture.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
}

std::optional<Picture> RenderPage(const std::string& pdfPath, int dpi) {
  const std::string stem = NewFolder("render") + "/page";
  RunResult r = Run({"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", pdfPath, stem});
  if (r.exitCode != 0) return std::nullopt;
  std::string data = ReadFile(stem + ".ppm");
  std::istringstream in(data);
  std::string magic;
  int w = 0, h = 0, maxv = 0;
  in >> magic >> w >> h >> maxv;
  if (magic != "P6" || w <= 0 || h <= 0 || maxv != 255) return std::nullopt;
  // Exactly one whitespace byte stands between the maximum value and the pixels; skipping more or
  // fewer would shift the colours.
  in.get();
  Picture p;
  p.width = w;
  p.height = h;
  p.rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  if (in.gcount() != static_cast<std::streamsize>(p.rgb.size())) return std::nullopt;
  return p;
}

std::optional<std::pair<double, double>> PageSizePoints(const std::string& pdfPath) {
  RunResult r = Run({"pdfinfo", pdfPath});
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    double w = 0, h = 0;
    // A blank in the format matches any run of blanks, so a line with 612 x 792 pts gives 612 and
    // 792 however it is aligned.
    if (std::sscanf(line.c_str(), "Page size: %lf x %lf", &w, &h) == 2) return std::make_pair(w, h);
  }
  return std::nullopt;
}

}  // namespace printer_test
