/*
 * Starts host programs from OS/2-style names and reports how they end. Parameters gather in items_
 * until Execute calls Resolve, which turns the name into a host path and the items into an
 * argument vector; the program is then spawned without a shell. After a successful spawn the
 * launcher holds an ExecChild, whose lock guards the running flag and exit code that ProcessActive
 * and ExitCode read. In no-wait mode a detached thread updates these, so the answers may change
 * between two calls.
 */
#include "platform/os/Exec.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/os/NameSpace.h"
#include "platform/os/UserSettings.h"
#include "platform/rtl/SysUtils.h"

extern char** environ;

namespace detail {
// State of one started program, shared with the thread that collects it.
struct ExecChild {
  std::mutex lock;
  std::condition_variable cv;
  pid_t pid = 0;
  bool running = false;
  int exitCode = -1;
};
}  // namespace detail

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string SearchHostPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t i = 0;
  // The bound includes list.size() so that an empty last element is still visited: for "/bin:" the
  // second round starts at 5, finds no further colon and searches the current folder.
  while (i <= list.size()) {
    std::size_t j = list.find(':', i);
    if (j == std::string::npos) j = list.size();
    std::string dir = list.substr(i, j - i);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    i = j + 1;
  }
  return {};
}

// OS/2 program name (or a host one) to the host file to run.
std::string HostProgram(const std::string& name) {
  if (name.empty()) return {};
  bool hasDrive = name.size() >= 2 && name[1] == ':';
  bool hasBackslash = name.find('\\') != std::string::npos;
  if (!hasDrive && !hasBackslash) {
    if (name.front() == '/') {
      // A host path; otherwise the boot drive's folder, as OS/2 reads "/".
      if (IsExecutableFile(name)) return name;
      return Os2ToHost(name);
    }
    if (name.find('/') == std::string::npos) {
      std::string found = SearchHostPath(name);
      if (!found.empty()) return found;
    }
  }
  return Os2ToHost(name);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Real exit statuses lie in 0 to 255, so -1 can't be mistaken for one.
  return -1;
}

// Inner quotes aren't escaped, so the result is only good for showing; the program's arguments are
// built from items_ instead.
std::string QuoteForDisplay(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  return "\"" + arg + "\"";
}

}  // namespace

tcExec::tcExec(std::string_view program) : program_(program) {}

tcExec::~tcExec() = default;

void tcExec::AddParam(std::string_view text) {
  items_.push_back({false, std::string(text)});
  tail_ += std::string(text) + " ";
}

void tcExec::AddArgument(std::string_view argument) {
  items_.push_back({true, std::string(argument)});
  tail_ += QuoteForDisplay(std::string(argument)) + " ";
}

std::vector<std::string> tcExec::SplitCommandLine(std::string_view tail) {
  std::vector<std::string> out;
  std::string cur;
  bool inArg = false, quoted = false;
  for (char c : tail) {
    // A quote begins an argument even if nothing follows it, so "" yields an empty one. Quotes may
    // also sit inside a word: a "b c"d "" splits into a, b cd and an empty argument.
    if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) out.push_back(cur);
      cur.clear();
      inArg = false;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(cur);
  return out;
}

bool tcExec::Resolve(std::string& hostProgram, std::vector<std::string>& argv) const {
  std::string name = Trim(program_);
  std::vector<std::string> lead;
  if (resolveUrl_) {
    std::size_t colon = name.find(':');
    // A colon at index 1 marks a drive, as in C:\BIN, and is not read as the end of a scheme.
    if (colon != std::string::npos && colon != 1) {
      std::string scheme = UpperCase(name.substr(0, colon));
      if (scheme == "HTTP" || scheme == "HTTPS" || scheme == "FTP") {
        lead.push_back(name);
        name = Trim(QueryUserProfileString("WPURLDEFAULTSETTINGS", "DefaultBrowserExe"));
        if (name.empty()) name = "xdg-open";
      }
    }
  }
  if (name.empty()) return false;
  hostProgram = HostProgram(name);
  argv.clear();
  // A name without a host path still fills argv[0] for diagnostics; Execute then stops on the
  // empty hostProgram with kStepNotFound.
  argv.push_back(hostProgram.empty() ? name : hostProgram);
  argv.insert(argv.end(), lead.begin(), lead.end());
  // Consecutive parameters form one command-line tail, split as a whole.
  std::string run;
  bool inRun = false;
  // Parameters are joined before splitting, so a quote opened in one may close in the next. A
  // verbatim item ends the run first, which keeps the order: AddParam of -a and of b c, then
  // AddArgument of d e, give -a, b, c and d e.
  auto flush = [&] {
    if (!inRun) return;
    for (auto& a : SplitCommandLine(run)) argv.push_back(std::move(a));
    run.clear();
    inRun = false;
  };
  for (const auto& item : items_) {
    if (item.verbatim) {
      flush();
      argv.push_back(item.text);
    } else {
      run += item.text + " ";
      inRun = true;
    }
  }
  flush();
  return true;
}

std::vector<std::string> tcExec::ArgumentVector() const {
  if (!lastArgv_.empty()) return lastArgv_;
  std::string host;
  std::vector<std::string> argv;
  Resolve(host, argv);
  return argv;
}

ULONG tcExec::Execute() {
  // child_ is set only after a successful spawn, so a start that failed before that point may be
  // tried again on the same object.
  if (child_) return kStepBusy;
  std::string host;
  std::vector<std::string> argv;
  if (!Resolve(host, argv)) return kStepProgram;
  // Kept before the file check, so ArgumentVector can show what was tried even when the start
  // fails.
  lastArgv_ = argv;
  if (!IsExecutableFile(host)) return kStepNotFound;

  std::vector<char*> cargv;
  // The pointers lead into argv's strings, so argv must stay unchanged until posix_spawn returns.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored and blocked signals would otherwise be inherited by the program; these flags make the
  // default set and the empty mask below take effect.
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (start_ == smIndependent) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the standard streams reach the program (window-system connections,
  // sockets and the like stay ours).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, host.c_str(), &actions, &attr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return kStepSpawn;

  auto child = std::make_shared<detail::ExecChild>();
  child->pid = pid;
  child->running = true;
  child_ = child;

  if (wait_ == wmWait) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    std::lock_guard guard(child->lock);
    child->running = false;
    if (r != pid) return kStepWait;
    child->exitCode = ExitCodeOf(status);
    return 0;
  }
  // Not waited for: a thread of its own collects the program when it ends, so
  // no zombie stays behind and ProcessActive can tell.
  try {
    // The thread owns a reference to the state, so the launcher may be destroyed while the program
    // still runs.
    std::thread([child] {
      int status = 0;
      pid_t r;
      do {
        r = waitpid(child->pid, &status, 0);
      } while (r < 0 && errno == EINTR);
      std::lock_guard guard(child->lock);
      child->running = false;
      if (r == child->pid) child->exitCode = ExitCodeOf(status);
      child->cv.notify_all();
    }).detach();
  } catch (...) {
    // No thread to spare: the program runs on; it is collected by nobody.
  }
  return 0;
}

bool tcExec::ProcessActive() {
  if (!child_) return false;
  std::lock_guard guard(child_->lock);
  return child_->running;
}

int tcExec::ExitCode() const {
  if (!child_) return -1;
  std::lock_guard guard(child_->lock);
  return child_->exitCode;
}
