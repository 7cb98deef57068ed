/*
 * Runs Ghostscript either in place of this process or as a child whose standard output can be read
 * through a pipe. For a child, Start stores the pid and the read end, and Wait collects the exit
 * status. The destructor ends and reaps a child that was not waited for.
 */
#include "platform/gsos2/GsProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace gsos2::detail {

std::string HostGsProgram() {
  if (const char* gs = std::getenv("QUORBELIN_GS"); gs && *gs) return gs;
  return "gs";
}

namespace {

// The pointers refer to this object's own strings, so it must outlive the exec or spawn call; the
// closing null pointer marks the end of the list.
struct Argv {
  explicit Argv(const std::vector<std::string>& arguments) : strings(arguments) {
    pointers.push_back(name.data());
    for (std::string& a : strings) pointers.push_back(a.data());
    pointers.push_back(nullptr);
  }
  std::string name = "gs";
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

bool OnPath(const std::string& program) { return program.find('/') == std::string::npos; }

}  // namespace

int ExecInPlace(const std::string& program, const std::vector<std::string>& arguments) {
  Argv argv(arguments);
  if (OnPath(program))
    execvp(program.c_str(), argv.pointers.data());
  else
    execv(program.c_str(), argv.pointers.data());
  return errno;
}

GsProcess::~GsProcess() {
  // Closed before the wait, so that a gs blocked on a full pipe is released.
  CloseOutput();
  if (pid_ > 0) {
    Stop();
    Wait();
  }
}

int GsProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                     bool captureOutput) {
  int fds[2] = {-1, -1};
  // The child's standard output, made by dup2, lacks the close-on-exec flag and survives, while
  // both original ends vanish at exec.
  if (captureOutput && pipe2(fds, O_CLOEXEC) != 0) return errno;
  if (captureOutput) {
    // Room for a good stretch of printer data while the print job is being created.
    fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
  }

  Argv argv(arguments);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (captureOutput) posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);

  // This process ignores SIGPIPE; gs gets the default behaviour back.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  char* const* av = argv.pointers.data();
  const int rc = OnPath(program) ? posix_spawnp(&pid, program.c_str(), &actions, &attr, av, environ)
                                 : posix_spawn(&pid, program.c_str(), &actions, &attr, av, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy left open, the reader would never see the end of gs's output.
  if (captureOutput) close(fds[1]);
  if (rc != 0) {
    if (captureOutput) close(fds[0]);
    return rc;
  }
  pid_ = pid;
  outputFd_ = captureOutput ? fds[0] : -1;
  return 0;
}

void GsProcess::CloseOutput() {
  if (outputFd_ >= 0) close(outputFd_);
  outputFd_ = -1;
}

int GsProcess::Wait() {
  if (pid_ <= 0) return 0;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Forgetting the reaped pid makes a second Wait return 0 and keeps Stop from signalling an
  // unrelated process.
  pid_ = -1;
  if (WIFSIGNALED(status)) {
    bySignal_ = true;
    // SIGTERM, 15, gives 143.
    return 128 + WTERMSIG(status);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void GsProcess::Stop() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

}  // namespace gsos2::detail
