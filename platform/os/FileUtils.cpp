/*
 * Answers questions about files and folders and changes them under their OS/2 names. Names passed
 * in are first turned into host paths by Os2ToHost, and an empty result counts as failure or
 * absence before the file is touched. Results are plain values, so callers don't learn which error
 * occurred.
 */
#include "platform/os/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/os/FileSearch.h"
#include "platform/os/HostFiles.h"
#include "platform/os/NameSpace.h"

namespace {

// stat follows symbolic links, so a link counts as its target and a dangling one as absent. host
// is filled in even when the function gives false.
bool StatOf(std::string_view name, struct stat& st, std::string* host = nullptr) {
  std::string h = Os2ToHost(name);
  if (host) *host = h;
  return !h.empty() && stat(h.c_str(), &st) == 0;
}

}  // namespace

std::int64_t FileGetSize(std::string_view name) {
  struct stat st;
  // Devices, sockets and pipes exist for FileExists yet have size 0 here.
  if (!StatOf(name, st) || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

bool FileExists(std::string_view name) {
  struct stat st;
  return StatOf(name, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view name) {
  struct stat st;
  return StatOf(name, st) && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view name) {
  struct stat st;
  return StatOf(name, st);
}

bool FileIsReadOnly(std::string_view name) {
  std::string h = Os2ToHost(name);
  return !h.empty() && detail::HostIsReadOnly(h);
}

bool DeleteFile(std::string_view name) {
  struct stat st;
  std::string host;
  if (!StatOf(name, st, &host) || S_ISDIR(st.st_mode)) return false;
  if (detail::HostIsReadOnly(host)) return false;  // OS/2 keeps read-only files
  return unlink(host.c_str()) == 0;
}

int DelPath(std::string_view folder, std::string_view mask) {
  std::string os2Folder(folder);
  if (!os2Folder.empty() && os2Folder.back() != '\\' && os2Folder.back() != '/') os2Folder += '\\';
  std::string host = Os2ToHost(os2Folder.empty() ? std::string(".") : os2Folder);
  if (host.empty()) return 0;
  std::vector<detail::HostEntry> entries;
  if (!detail::ListFolder(host, mask, 0, entries)) return 0;
  int deleted = 0;
  std::string base = host == "/" ? "" : host;
  for (const auto& e : entries) {
    // unlink depends on write permission for the folder, not the file, so read-only files must be
    // skipped explicitly.
    if (e.attr & faReadOnly) continue;
    if (unlink((base + "/" + e.name).c_str()) == 0) ++deleted;
  }
  return deleted;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string src = Os2ToHost(from), dst = Os2ToHost(to);
  if (src.empty() || dst.empty()) return false;
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return false;
  // Never replace an existing target (rename(2) would).
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors can mean that the kernel or file system doesn't support the flag; only then
  // is the target checked separately. lstat also sees a dangling link as an existing target.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (lstat(dst.c_str(), &st) == 0) return false;
  return rename(src.c_str(), dst.c_str()) == 0;
}

bool CreateDir(std::string_view name) {
  std::string h = Os2ToHost(name);
  if (h.empty()) return false;
  if (mkdir(h.c_str(), 0755) == 0) return true;
  struct stat st;
  // errno must be tested before stat, which may overwrite it.
  return errno == EEXIST && stat(h.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view name) {
  std::string h = Os2ToHost(name);
  if (h.empty()) return false;
  // Tries each prefix in turn: /a/b makes /a at i = 2 and /a/b at i = 4. Failures of mkdir are
  // ignored because existing folders cause them too; the final stat decides.
  for (std::size_t i = 1; i <= h.size(); ++i)
    if (i == h.size() || h[i] == '/') mkdir(h.substr(0, i).c_str(), 0755);
  struct stat st;
  return stat(h.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveDir(std::string_view name) {
  std::string h = Os2ToHost(name);
  return !h.empty() && rmdir(h.c_str()) == 0;
}

std::string GetCurrentDir() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "C:\\";
    buf.resize(buf.size() * 2);
  }
  return HostToOs2(buf.data());
}

bool ReadFileText(std::string_view name, std::string& contents) {
  std::string h = Os2ToHost(name);
  if (h.empty()) return false;
  int fd = open(h.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Cleared only after a successful open, so a missing file leaves the caller's text as it was; a
  // later read error leaves the part read so far.
  contents.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    contents.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteFileText(std::string_view name, std::string_view contents) {
  std::string h = Os2ToHost(name);
  if (h.empty()) return false;
  int fd = open(h.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result counts too.
  return close(fd) == 0;
}
