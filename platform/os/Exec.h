// The program launcher. One object serves one start:
//   tcExec exec("C:\\bin\\gsos2.exe");
//   exec.SetStartMode(tcExec::smChild); exec.SetWaitMode(tcExec::wmWait);
//   exec.AddParam(args); exec.Execute();
// Program names are OS/2 names translated to host paths; a bare name without
// drive or separator is looked up in the host's PATH. Programs are started
// with an argument vector, never through a shell.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Os2Types.h"

namespace detail { struct ExecChild; }

class tcExec {
 public:
  enum StartMode { smIndependent, smChild };
  enum WaitMode { wmNoWait, wmWait };
  enum WindowMode { wmDefault, wmVisible, wmInvisible, wmMinimized, wmMaximized };

  // Failing step numbers of Execute.
  static constexpr ULONG kStepProgram = 1;   // empty name, or no browser for a web address
  static constexpr ULONG kStepNotFound = 2;  // no executable file under the name
  static constexpr ULONG kStepSpawn = 3;     // the host refused to start it
  static constexpr ULONG kStepWait = 4;      // waiting for its end failed
  static constexpr ULONG kStepBusy = 5;      // this launcher has started already

  // A program path or a web address. Defaults: independent start, no wait,
  // web-address resolution on.
  explicit tcExec(std::string_view program);
  ~tcExec();
  tcExec(const tcExec&) = delete;
  tcExec& operator=(const tcExec&) = delete;

  void SetStartMode(StartMode mode) { start_ = mode; }
  void SetWaitMode(WaitMode mode) { wait_ = mode; }
  // Accepted for the OS/2 session they describe; the host ignores them.
  void SetWindowTitle(std::string_view title) { title_ = title; }
  void SetWindowMode(WindowMode mode) { window_ = mode; }
  void SetForeground(bool foreground) { foreground_ = foreground; }
  // While on, a name whose scheme (text before the first colon, unless that
  // colon is the second character) reads HTTP, HTTPS or FTP in any case is
  // handed to the default browser (user profile WPURLDEFAULTSETTINGS /
  // DefaultBrowserExe, else xdg-open) as its first argument.
  void ResolveURL(bool on) { resolveUrl_ = on; }
  bool ResolveURL() const { return resolveUrl_; }

  // Appends a text to the command-line tail, followed by one blank. The
  // program sees the tail split at blanks, double quotes grouping (and
  // removed).
  void AddParam(std::string_view text);
  // Appends one argument verbatim: it reaches the program whole, never split.
  void AddArgument(std::string_view argument);

  // Starts the program: 0, or the number of the failing step (above).
  ULONG Execute();
  // True while the started program runs (false at once after a waited run).
  bool ProcessActive();
  // Exit code of an ended program (-1 while unknown or killed by a signal).
  int ExitCode() const;
  // The command-line tail as built by AddParam / AddArgument.
  const std::string& CommandLine() const { return tail_; }
  // The argument vector the program gets (argv[0] = the host program path),
  // as resolved by Execute; for diagnostics and tests.
  std::vector<std::string> ArgumentVector() const;
  const std::string& Program() const { return program_; }

  // Splits a command-line tail as the started program sees it.
  static std::vector<std::string> SplitCommandLine(std::string_view tail);

 private:
  struct Item { bool verbatim; std::string text; };
  bool Resolve(std::string& hostProgram, std::vector<std::string>& argv) const;

  std::string program_;
  StartMode start_ = smIndependent;
  WaitMode wait_ = wmNoWait;
  std::string title_;
  WindowMode window_ = wmDefault;
  bool foreground_ = true;
  bool resolveUrl_ = true;
  std::vector<Item> items_;
  std::string tail_;
  std::vector<std::string> lastArgv_;
  std::shared_ptr<detail::ExecChild> child_;
};
