/*
 * Starts programs as child processes and prepares what they need: private folders, input files,
 * PDFs and an environment. RunProgram is the core. MakePdf calls it to run gs, and Gsos2Env calls
 * it for the program under test, passing its stored environment changes and its temporary folder
 * as the work folder. A child's output travels through files in that work folder, so the folder
 * must exist before the call. A child that cannot be started raises an exception, while one that
 * runs and fails reports this through its exit code.
 */
#include "Harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace gsos2_test {

TempFolder::TempFolder() {
  // Unset and empty both mean /tmp.
  const char* base = std::getenv("QUORBELIN_TEST_WORK");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/gsos2-test.XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer ending in a zero byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& argv,
               const EnvChanges& env, const std::string& workFolder) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    // Splits at the first '=', so "A=b=c" gives A the value "b=c".
    auto eq = s.find('=');
    if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
  }
  for (const auto& [k, v] : env) {
    if (v)
      vars[k] = *v;
    else
      vars.erase(k);
  }
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken after the last push_back, since growing the vector could move the strings
  // they point into.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> args = argv;
  std::string name = program;
  std::vector<char*> av{name.data()};
  for (auto& a : args) av.push_back(a.data());
  av.push_back(nullptr);

  static std::atomic<int> counter{0};
  const std::string stem = workFolder + "/.run" + std::to_string(counter++);
  const std::string outPath = stem + ".out", errPath = stem + ".err";

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // File actions run in this order in the child. The output files are opened before the change of
  // folder, so a relative workFolder still resolves from the parent's folder.
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, workFolder.c_str());
  pid_t pid;
  const int rc = program.find('/') == std::string::npos
                     ? posix_spawnp(&pid, program.c_str(), &fa, nullptr, av.data(), envp.data())
                     : posix_spawn(&pid, program.c_str(), &fa, nullptr, av.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  RunResult r;
  // Death by signal 9 gives 1009, outside the 0 to 255 range of real exit codes, so the two cannot
  // be confused.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return r;
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

void MakeFolders(const std::string& path) { std::filesystem::create_directories(path); }

std::string ZForm(const std::string& hostPath) {
  std::string out = "Z:";
  for (char c : hostPath) out += c == '/' ? '\\' : c;
  return out;
}

void MakePdf(const std::string& path, int pages) {
  std::string ps = "/Helvetica findfont 36 scalefont setfont";
  // The frame leaves 72 points on each side of an A4 page: 595 - 144 = 451 and 842 - 144 = 698.
  for (int i = 1; i <= pages; ++i)
    ps += " 72 700 moveto (Page " + std::to_string(i) + ") show 72 72 451 698 rectstroke showpage";
  const std::string folder = std::filesystem::path(path).parent_path();
  RunResult r = RunProgram("gs",
                     {"-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sPAPERSIZE=a4",
                      "-sOutputFile=" + path, "-c", ps},
                     {}, folder.empty() ? "/" : folder);
  if (r.exitCode != 0) throw std::runtime_error("gs could not make " + path + ": " + r.err + r.out);
}

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  // The process id separates concurrent test processes, the counter the calls within one.
  return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

Gsos2Env::Gsos2Env() {
  prefix_ = tmp_.Path() + "/drive_c";
  MakeFolders(prefix_);
  MakeFolders(tmp_.Path() + "/home");
  env_["QUORBELIN_PREFIX"] = prefix_;
  env_["HOME"] = tmp_.Path() + "/home";
  // nullopt removes the variable from the child even if the tester's own shell sets it.
  env_["QUORBELIN_GS"] = std::nullopt;
  env_["LPDEST"] = std::nullopt;
  env_["PRINTER"] = std::nullopt;
  env_["GSOS2_TEST_RECORD"] = RecordPath();
}

void Gsos2Env::UseFakeGs() { env_["QUORBELIN_GS"] = GSOS2_TEST_FAKE_GS; }

// The whole tail is one argument, blanks included, so splitting it is left to the program. Whole
// passes its arguments already separated.
RunResult Gsos2Env::Tail(const std::string& tail) { return RunProgram(GSOS2_TEST_EXE, {tail}, env_, Root()); }

RunResult Gsos2Env::Whole(const std::vector<std::string>& args) {
  return RunProgram(GSOS2_TEST_EXE, args, env_, Root());
}

}  // namespace gsos2_test
