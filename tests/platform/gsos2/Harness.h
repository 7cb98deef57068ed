// Running gsos2.exe as a separate process, with its own prefix and environment.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gsos2_test {

// A temporary folder of the test's own, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Environment changes for one run: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Starts `program` with `argv` (program name not included), waits, returns what it did.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& argv,
               const EnvChanges& env, const std::string& workFolder);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::vector<std::string> ReadLines(const std::string& path);
void MakeFolders(const std::string& path);

// OS/2 form of a host path, on drive Z: ("/tmp/x" -> "Z:\tmp\x").
std::string ZForm(const std::string& hostPath);

// A PDF of `pages` A4 pages ("Page 1", ...) made by the host's gs from PostScript.
void MakePdf(const std::string& path, int pages);

// A name no other test of this run uses.
std::string UniqueName(const std::string& stem);

// The usual fixture: a prefix (C:) and HOME below a temporary folder, gs found on
// PATH, no client-side default queue.
class Gsos2Env {
 public:
  Gsos2Env();
  const std::string& Root() const { return tmp_.Path(); }
  const std::string& Prefix() const { return prefix_; }
  EnvChanges& Env() { return env_; }
  // Runs gsos2.exe with one command-line tail, or with whole arguments.
  RunResult Tail(const std::string& tail);
  RunResult Whole(const std::vector<std::string>& args);
  // Lets the fake gs take gs's place; its argument vector lands in RecordPath().
  void UseFakeGs();
  std::string RecordPath() const { return tmp_.Path() + "/gs-args.txt"; }
  std::vector<std::string> Received() const { return ReadLines(RecordPath()); }

 private:
  TempFolder tmp_;
  std::string prefix_;
  EnvChanges env_;
};

}  // namespace gsos2_test
