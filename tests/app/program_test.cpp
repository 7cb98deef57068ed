// The program's start and end, run as a child process under the test display:
// the order of the main block's steps, the units and the exit procedures, and
// exit code 0 on the normal path and on every failure path.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/NameSpace.h"
#include "platform/profile/IniFiles.h"

// Declared by hand, since POSIX leaves that to the program; RunProbe builds the child's
// environment from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifndef PROBE_PATH
#error PROBE_PATH must name the probe program
#endif

struct ChildRun {
  // Stays -1 unless the child ended by itself, so a failed start, a timeout and death by a signal
  // all fail a check for 0.
  int exitCode = -1;
  bool timedOut = false;
  std::vector<std::string> log;
  fs::path dir;

  // Matches the start of a line, not the whole: Has("exit early") is also true for "exit early,
  // printer gone".
  bool Has(const std::string& line) const { return Index(line) >= 0; }
  // Position of the first line that starts with prefix; -1 when none.
  int Index(const std::string& prefix) const {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  std::string Dump() const {
    std::string s;
    for (const auto& l : log) s += "  " + l + "\n";
    return s;
  }
};

// Copies the probe into a folder of its own under programName (its settings
// profile lies beside it), runs it with its own HOME and drive C:, waits.
ChildRun RunProbe(const std::string& mode, const std::string& programName = "quorbelin") {
  ChildRun r;
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  // Test name and process id keep test processes that run side by side out of each other's
  // folders.
  r.dir = fs::temp_directory_path() / ("quorbelin-program-" + std::string(t->name()) + "-" + std::to_string(getpid()));
  // Clears what an earlier run with the same id may have left; copy_file throws when its target
  // already exists.
  fs::remove_all(r.dir);
  fs::create_directories(r.dir / "home");
  fs::path exe = r.dir / programName;
  fs::copy_file(PROBE_PATH, exe);
  fs::path log = r.dir / "probe.log";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    // Inherited values are dropped, not just followed by new ones, because a lookup would normally
    // find the first of two equal names. The last prefix covers both the log and the mode
    // variable.
    for (const char* drop : {"HOME=", "QUORBELIN_PREFIX=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "QUORBELIN_PROBE_"})
      if (v.rfind(drop, 0) == 0) v.clear();
    if (!v.empty()) env.push_back(v);
  }
  env.push_back("HOME=" + (r.dir / "home").string());
  env.push_back("XDG_CONFIG_HOME=" + (r.dir / "home/.config").string());
  env.push_back("XDG_DATA_HOME=" + (r.dir / "home/.local/share").string());
  env.push_back("QUORBELIN_PREFIX=" + (r.dir / "drive_c").string());
  env.push_back("QUORBELIN_PROBE_LOG=" + log.string());
  env.push_back("QUORBELIN_PROBE_MODE=" + mode);
  std::vector<char*> envp;
  // The pointers lead into the strings of env, so they are collected only once the list is
  // complete; a later push_back could move the strings. The null pointer below ends the array, as
  // posix_spawn requires.
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string exeText = exe.string();
  char* argv[] = {exeText.data(), nullptr};

  pid_t pid = 0;
  if (posix_spawn(&pid, exeText.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    // Polled without blocking, every 20 milliseconds, so that the 60 second limit can take effect.
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait may block: the child has just been killed, and it has to be collected so that no
      // zombie remains.
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!r.timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  // Read only after the child has ended, when no more lines can be added.
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) r.log.push_back(line);
  return r;
}

// The sections of a profile the child left behind; none when there is no file.
std::vector<std::string> Sections(const fs::path& file) {
  if (!fs::exists(file)) return {};
  // The profile class takes paths in the OS/2 form, so the host path is converted first.
  TIniFile ini(HostToOs2(file.string()));
  return ini.ReadSections();
}
bool HasSection(const fs::path& file, const std::string& section) {
  auto s = Sections(file);
  return std::find(s.begin(), s.end(), section) != s.end();
}

int CountLines(const ChildRun& r, const std::string& prefix) {
  int n = 0;
  // The comparison counts as 1 or 0. Has and Index stop at the first match and could not reveal a
  // repeated line.
  for (const auto& l : r.log) n += l.rfind(prefix, 0) == 0;
  return n;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  }
};

// Asserts that the lines starting with these prefixes come in this order.
void ExpectOrder(const ChildRun& r, const std::vector<std::string>& prefixes) {
  int last = -1;
  for (const auto& p : prefixes) {
    int i = r.Index(p);
    // A missing line has position -1, which is never greater than last, so one check covers both
    // absence and wrong order. Index returns the first match, so a prefix has to be specific
    // enough not to hit an earlier line.
    EXPECT_GT(i, last) << "\"" << p << "\" missing or out of order in\n" << r.Dump();
    // A missing line does not move the mark. With positions 3, -1, 5 only the second is reported,
    // and the third is still compared with 3.
    if (i >= 0) last = i;
  }
}

TEST_F(Program, NormalRunStepsInOrderAndExitsWithZero) {
  ChildRun r = RunProbe("normal");
  // An ASSERT ends the test here, which leaves the folder with the probe's log on disk for
  // inspection.
  ASSERT_FALSE(r.timedOut) << r.Dump();
  EXPECT_EQ(r.exitCode, 0) << r.Dump();
  // Form2 does not exist yet when the main form is created but does by TStartup, still hidden. At
  // the end "exit late" precedes "exit early", the reverse of the order in which the probe
  // installed them.
  ExpectOrder(r, {"step InitSystem", "step RegisterScuResource", "step RegisterAutoCreateForm",
                  "step unit ScanThread", "step unit qPRINTERS", "step unit PrintThread", "step unit Form2_Info",
                  "step unit GlyphBtn", "step unit DesktopObjects", "step unit Main", "step TApplication.Create",
                  "profile open", "step ApplicationName", "step TApplication.CreateForm",
                  "main form created, is MainForm, Form2 nil", "step TApplication.Run",
                  "event TStartup, Form2 exists, Form2 hidden, name Quorbelin", "icon resource 1 linked",
                  "TStartup done",
                  "loop runs, Form1 visible", "step TApplication.Destroy", "event TWriteIni", "step ProgramEnd",
                  "exit late", "exit early"});
  EXPECT_FALSE(r.Has("step ReportUnhandled")) << r.Dump();
  // The first installed exit procedure runs last, and by then the printing unit must have released
  // its printer object.
  EXPECT_TRUE(r.Has("exit early, printer gone")) << r.Dump();
  // The application object wrote its own section into the profile named
  // after the program file, beside it.
  EXPECT_TRUE(HasSection(r.dir / "QUORBELIN.INI", "Program"));
  fs::remove_all(r.dir);
}

TEST_F(Program, ProfileIsNamedAfterTheProgramFile) {
  // The copy's name changes only the profile, printhelper giving PRINTHELPER.INI. The application
  // name seen at startup remains Quorbelin.
  ChildRun r = RunProbe("normal", "printhelper");
  ASSERT_FALSE(r.timedOut) << r.Dump();
  EXPECT_EQ(r.exitCode, 0) << r.Dump();
  EXPECT_TRUE(r.Has("event TStartup, Form2 exists, Form2 hidden, name Quorbelin")) << r.Dump();
  EXPECT_TRUE(HasSection(r.dir / "PRINTHELPER.INI", "Program"));
  EXPECT_FALSE(fs::exists(r.dir / "QUORBELIN.INI"));
  fs::remove_all(r.dir);
}

TEST_F(Program, ExceptionLeavingStartupIsReportedOnceAndTheEndFollows) {
  ChildRun r = RunProbe("startup-exception");
  ASSERT_FALSE(r.timedOut) << r.Dump();
  EXPECT_EQ(r.exitCode, 0) << r.Dump();
  // The failure ends the run in the ordinary way: the application object is destroyed and the
  // window writes its settings before the exit procedures run.
  ExpectOrder(r, {"event TStartup", "box error probe: TStartup fails", "step TApplication.Destroy",
                  "event TWriteIni", "step ProgramEnd", "exit late", "exit early"});
  EXPECT_FALSE(r.Has("TStartup done")) << r.Dump();
  EXPECT_FALSE(r.Has("loop runs")) << r.Dump();
  // ExpectOrder would accept a second box, so the number of reports is checked separately.
  EXPECT_EQ(CountLines(r, "box error probe:"), 1) << r.Dump();
  EXPECT_TRUE(HasSection(r.dir / "QUORBELIN.INI", "Program"));
  fs::remove_all(r.dir);
}

TEST_F(Program, CloseDuringStartupShowsTheWindowOnceAndEnds) {
  ChildRun r = RunProbe("startup-close");
  ASSERT_FALSE(r.timedOut) << r.Dump();
  EXPECT_EQ(r.exitCode, 0) << r.Dump();
  // The probe calls Close inside the startup handler. "TStartup done" before "event TWriteIni"
  // shows that the handler finishes before the window is destroyed.
  ExpectOrder(r, {"event TStartup", "TStartup done", "event TWriteIni", "step ProgramEnd", "exit late",
                  "exit early"});
  EXPECT_TRUE(HasSection(r.dir / "QUORBELIN.INI", "Program"));
  fs::remove_all(r.dir);
}

TEST_F(Program, FailedMainFormCreationIsReportedAndEndsWithZero) {
  ChildRun r = RunProbe("form-create");
  ASSERT_FALSE(r.timedOut) << r.Dump();
  EXPECT_EQ(r.exitCode, 0) << r.Dump();
  // The error box is logged before the observer is told that the form is nil. Run is still entered
  // without a main form and must return by itself, or the child would reach the time limit.
  ExpectOrder(r, {"step TApplication.CreateForm", "box error", "main form nil, not MainForm",
                  "step TApplication.Run", "step TApplication.Destroy", "step ProgramEnd", "exit late",
                  "exit early"});
  EXPECT_FALSE(r.Has("event TStartup")) << r.Dump();
  fs::remove_all(r.dir);
}

TEST_F(Program, ErrorLeavingTheMainBlockIsReportedAndEndsWithZero) {
  ChildRun r = RunProbe("unhandled");
  ASSERT_FALSE(r.timedOut) << r.Dump();
  EXPECT_EQ(r.exitCode, 0) << r.Dump();
  // After the report the program goes straight to the exit procedures, which run on this path too.
  ExpectOrder(r, {"main form created", "step ReportUnhandled", "box error probe: not an Exception", "exit late",
                  "exit early"});
  // The application object is not destroyed: neither its section nor the
  // main window's settings are written.
  EXPECT_FALSE(r.Has("step TApplication.Run")) << r.Dump();
  EXPECT_FALSE(r.Has("event TWriteIni")) << r.Dump();
  // The sections that were found are printed on failure, since the log says nothing about what the
  // profile contains.
  EXPECT_FALSE(HasSection(r.dir / "QUORBELIN.INI", "Program")) << ::testing::PrintToString(Sections(r.dir / "QUORBELIN.INI"));
  EXPECT_FALSE(HasSection(r.dir / "QUORBELIN.INI", "Settings"));
  fs::remove_all(r.dir);
}

}  // namespace
