#include "platform/desktop/WinObjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop/AutostartEntry.h"
#include "platform/desktop/MoveIntoFolder.h"
#include "platform/desktop/ObjectTable.h"
#include "platform/os/Exec.h"
#include "platform/os/NameSpace.h"
#include "platform/os/SysInfo.h"

using detail::DesktopObject;
using detail::ObjectKind;

namespace {

std::string Real(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The object of an existing host file or folder.
HOBJECT ObjectOf(const std::string& hostPath) {
  if (hostPath.empty()) return 0;
  const std::string real = Real(hostPath);
  struct stat st{};
  if (real.empty() || ::stat(real.c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return detail::TransientHandle(ObjectKind::Folder, real);
  if (S_ISREG(st.st_mode)) return detail::TransientHandle(ObjectKind::File, real);
  return 0;
}

// A program file is an executable file that the host can start: a binary or
// a script. A data file that merely carries an execute bit (as everything on
// some mounted media does) is opened, not run.
bool IsProgramFile(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return false;
  if (::access(path.c_str(), X_OK) != 0) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[4] = {};
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return true;
  return n >= 2 && head[0] == '#' && head[1] == '!';
}

// The program that opens files and folders with their default application.
std::string OpenerProgram() {
  const char* env = std::getenv("QUORBELIN_OPENER");
  std::string opener = env && *env ? env : "xdg-open";
  // The launcher speaks OS/2 names; a bare name is looked up in PATH.
  return opener.find('/') != std::string::npos ? HostToOs2(opener) : opener;
}

BOOL Start(const std::string& os2Program, const std::string* hostArgument) {
  tcExec exec(os2Program);
  exec.ResolveURL(false);
  if (hostArgument) exec.AddArgument(*hostArgument);
  return exec.Execute() == 0 ? TRUE : FALSE;
}

bool IsReadOnly(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0;
}

}  // namespace

HOBJECT WinQueryObject(PCSZ pszObjectID) {
  if (!pszObjectID || !*pszObjectID) return 0;
  const std::string id = pszObjectID;
  if (id.front() == '<') {
    tcFolders folders;
    if (id == "<WP_START>") return ObjectOf(folders.StartupHost());
    if (id == "<WP_DESKTOP>") return ObjectOf(folders.DesktopHost());
    return 0;
  }
  return ObjectOf(Os2ToHost(id));
}

BOOL WinOpenObject(HOBJECT hObject, ULONG ulView, BOOL fFlag) {
  const auto obj = detail::LookupObject(hObject);
  if (!obj || obj->kind == ObjectKind::Shadow) return FALSE;
  struct stat st{};
  if (::stat(obj->hostPath.c_str(), &st) != 0) return FALSE;
  if (obj->kind == ObjectKind::File && IsProgramFile(obj->hostPath)) return Start(HostToOs2(obj->hostPath), nullptr);
  return Start(OpenerProgram(), &obj->hostPath);
}

BOOL WinDestroyObject(HOBJECT hObject) {
  const auto obj = detail::LookupObject(hObject);
  if (!obj) return FALSE;
  switch (obj->kind) {
    case ObjectKind::Folder:
      return FALSE;  // a folder and everything in it is too much to lose to one call
    case ObjectKind::File: {
      struct stat st{};
      if (::lstat(obj->hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
      // A file without write permission is read-only and stays, as OS/2 keeps it.
      if (IsReadOnly(obj->hostPath)) return FALSE;
      if (::unlink(obj->hostPath.c_str()) != 0) return FALSE;
      detail::ForgetTransient(hObject);
      return TRUE;
    }
    case ObjectKind::Shadow: {
      // Only what we wrote: an autostart entry file.
      struct stat st{};
      const std::string& entry = obj->hostPath;
      const bool isEntry = entry.size() > 8 && entry.compare(entry.size() - 8, 8, ".desktop") == 0;
      bool removed = false;
      if (isEntry && ::lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode)) removed = ::unlink(entry.c_str()) == 0;
      const bool gone = removed || (::lstat(entry.c_str(), &st) != 0 && errno == ENOENT);
      // The entry is forgotten once the shadow is gone, also when the user
      // removed it by hand (then the call still reports the failure).
      if (gone) detail::UnregisterShadow(hObject);
      return removed ? TRUE : FALSE;
    }
  }
  return FALSE;
}

HOBJECT WinMoveObject(HOBJECT hObjectofObject, HOBJECT hObjectofDest, ULONG) {
  const auto obj = detail::LookupObject(hObjectofObject);
  const auto dest = detail::LookupObject(hObjectofDest);
  if (!obj || !dest || obj->kind != ObjectKind::File || dest->kind != ObjectKind::Folder) return 0;
  const std::string moved = detail::MoveIntoFolder(obj->hostPath, dest->hostPath);
  if (moved.empty()) return 0;
  detail::MoveTransient(hObjectofObject, moved);
  return hObjectofObject;
}

HOBJECT WinCreateShadow(HOBJECT hObjectofObject, HOBJECT hObjectofDest, ULONG) {
  const auto obj = detail::LookupObject(hObjectofObject);
  const auto dest = detail::LookupObject(hObjectofDest);
  if (!obj || !dest || obj->kind != ObjectKind::File || dest->kind != ObjectKind::Folder) return 0;
  // Shadows exist only in the startup folder, where they are autostart entries.
  const std::string startup = Real(tcFolders().StartupHost());
  if (startup.empty() || Real(dest->hostPath) != startup) return 0;
  struct stat st{};
  if (::stat(obj->hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;

  std::vector<std::string> argv;
  if (IsProgramFile(obj->hostPath)) {
    argv = {obj->hostPath};
  } else {
    // A data file opens at login with its application.
    const char* env = std::getenv("QUORBELIN_OPENER");
    argv = {env && *env ? env : "xdg-open", obj->hostPath};
  }
  const std::string name = BaseName(obj->hostPath);
  const auto dot = name.rfind('.');
  const std::string stem = dot != std::string::npos && dot != 0 ? name.substr(0, dot) : name;
  const std::string text = detail::AutostartEntryText(name, argv, DirName(obj->hostPath));
  const std::string entry = detail::WriteAutostartEntry(startup, stem, text);
  if (entry.empty()) return 0;
  const HOBJECT shadow = detail::RegisterShadow(entry);
  if (shadow == 0) ::unlink(entry.c_str());
  return shadow;
}
