/*
 * Works out the user's desktop, startup and home folders and the running program's path, and gives
 * them in OS/2 form through HostToOs2. The folder queries read the host environment afresh at each
 * call, and those for desktop and startup also create the folder. The remaining calls pass on to
 * the name space and the environment service.
 */
#include "platform/os/SysInfo.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/os/Environment.h"
#include "platform/os/NameSpace.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string HostEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string HostHome() {
  std::string h = HostEnv("HOME");
  return h.empty() ? "/root" : h;
}

std::string ConfigHome() {
  std::string c = HostEnv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored just like an empty one.
  return (!c.empty() && c.front() == '/') ? c : HostHome() + "/.config";
}

void MakeDirs(const std::string& path) {
  // Cuts "/a/b" at 2 and 4, so the parent "/a" is made before "/a/b".
  for (std::size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
std::string DesktopFromUserDirs() {
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line, found;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.rfind("XDG_DESKTOP_DIR=", 0) != 0) continue;
    // 16 is the length of "XDG_DESKTOP_DIR=", as 5 below is that of "$HOME".
    std::string v = t.substr(16);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = HostHome() + v.substr(5);
    // A later usable line replaces an earlier one, while a relative value leaves the earlier one
    // standing.
    if (!v.empty() && v.front() == '/') found = v;
  }
  return found;
}

std::string WithBackslash(const std::string& os2) { return IncludeTrailingBackslash(os2); }

}  // namespace

std::string tcFolders::DesktopHost() const {
  std::string d = DesktopFromUserDirs();
  if (d.empty()) {
    std::string env = HostEnv("XDG_DESKTOP_DIR");
    d = (!env.empty() && env.front() == '/') ? env : HostHome() + "/Desktop";
  }
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  MakeDirs(d);
  return d;
}

std::string tcFolders::StartupHost() const {
  std::string s = ConfigHome() + "/autostart";
  MakeDirs(s);
  return s;
}

std::string tcFolders::Desktop() const { return WithBackslash(HostToOs2(DesktopHost())); }

std::string tcFolders::Startup() const { return WithBackslash(HostToOs2(StartupHost())); }

std::string tcFolders::Home() const { return WithBackslash(HostToOs2(HostHome())); }

char tcSysInfo::BootDrive() const { return ::BootDrive(); }

std::string tcSysInfo::OsDir() const {
  std::string v = GetEnv("OSDIR");
  if (v.empty()) v = std::string(1, ::BootDrive()) + ":\\OS2";
  return v;
}

std::string tcSysInfo::Env(const std::string& name) const { return GetEnv(name); }

std::string GetExeHostPath() {
  std::vector<char> buf(PATH_MAX + 1);
  // readlink writes no terminating zero; the returned length marks the end of the text.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string GetExeName() { return HostToOs2(GetExeHostPath()); }
