// The host's Ghostscript as a child process, started with an argument vector.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace gsos2::detail {

// The program to run: QUORBELIN_GS when set (a path, or a name looked up on PATH),
// else "gs" from PATH.
std::string HostGsProgram();

// Replaces this process by `program` with `arguments`: its exit code is then the
// caller's. Returns only when that failed, with the errno.
int ExecInPlace(const std::string& program, const std::vector<std::string>& arguments);

class GsProcess {
 public:
  GsProcess() = default;
  GsProcess(const GsProcess&) = delete;
  GsProcess& operator=(const GsProcess&) = delete;
  ~GsProcess();

  // Starts `program` with `arguments`; with `captureOutput` its standard output is a
  // pipe read through OutputFd(). Returns 0, or the errno of the failed start.
  int Start(const std::string& program, const std::vector<std::string>& arguments,
            bool captureOutput);

  int OutputFd() const { return outputFd_; }
  void CloseOutput();

  // Waits for the end: gs's exit status, or 128 + the signal that ended it.
  int Wait();
  bool EndedBySignal() const { return bySignal_; }

  // Ends a gs whose output is no longer wanted.
  void Stop();

 private:
  pid_t pid_ = -1;
  int outputFd_ = -1;
  bool bySignal_ = false;
};

}  // namespace gsos2::detail
