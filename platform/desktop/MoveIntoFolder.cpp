/*
 * Moves a regular file into a folder by picking a name that looks free and letting a rename that
 * refuses to replace decide. If the name is taken in between, the rename fails with EEXIST and the
 * search resumes with the next number. Only when the folder is on another file system is the file
 * copied to a hidden temporary file there, which is renamed in the same way before the original is
 * deleted.
 */
#include "platform/desktop/MoveIntoFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

namespace detail {

namespace {

// Folds A to Z only; other bytes, such as those of accented UTF-8 letters, must match exactly.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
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

std::string Real(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A folder that cannot be opened gives an empty set, so every name looks free and the later rename
// has to decide.
std::set<std::string> LowerNames(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) names.insert(Lower(e->d_name));
    ::closedir(d);
  }
  return names;
}

bool CopyContents(int from, int to) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Renames without replacing; errno as rename's.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link cannot replace either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// A flushed copy of the file in folder under a hidden temporary name.
std::string CopyToTemp(const std::string& src, const struct stat& st, const std::string& folder) {
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return {};
  thread_local std::mt19937 rng{std::random_device{}()};
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".%d.%08x.part", static_cast<int>(::getpid()), static_cast<unsigned>(rng()));
  const std::string tmp = Join(folder, "." + BaseName(src) + suffix);
  // Created for the owner alone, so that others cannot read the contents before the file's own
  // mode is set below.
  const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return {};
  }
  bool ok = CopyContents(in, out);
  ::close(in);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ok = ok && ::fchmod(out, st.st_mode & 07777) == 0;
  // The times are set after the last write, which would change them again.
  ok = ok && ::futimens(out, times) == 0;
  ok = ok && ::fsync(out) == 0;
  ok = ::close(out) == 0 && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    return {};
  }
  return tmp;
}

}  // namespace

// On entry *counter is the lowest number to try, 0 meaning the plain name; on return it holds the
// number used. With "a.pdf" and "A (1).PDF" present and 0 passed in, the result is "a (2).pdf" and
// the counter 2.
std::string FreeNameIn(const std::string& folder, const std::string& name, int* counter) {
  const std::set<std::string> taken = LowerNames(folder);
  if (*counter <= 0 && !taken.count(Lower(name))) {
    *counter = 0;
    return name;
  }
  const auto dot = name.rfind('.');
  // A dot in front starts no extension: ".profile" becomes ".profile (1)", while "x.tar.gz"
  // becomes "x.tar (1).gz".
  const bool hasExt = dot != std::string::npos && dot != 0;
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : std::string();
  for (int n = *counter < 1 ? 1 : *counter;; ++n) {
    const std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!taken.count(Lower(candidate))) {
      *counter = n;
      return candidate;
    }
  }
}

std::string MoveIntoFolder(const std::string& hostPath, const std::string& folder) {
  struct stat st{}, dst{};
  // lstat does not follow links, so a symbolic link is refused rather than moved.
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) return {};
  const std::string name = BaseName(hostPath);
  const std::string realFolder = Real(folder);
  if (realFolder.empty()) return {};
  // Without this test the file would find its own name taken and come out as "a (1).pdf".
  if (Real(DirName(hostPath)) == realFolder) return hostPath;  // already there

  constexpr int kMaxTries = 10000;
  int counter = 0;
  // Raising the counter after EEXIST passes over the name just lost, even if the next folder
  // listing does not show it.
  for (int tries = 0; tries < kMaxTries; ++tries, ++counter) {
    const std::string target = Join(realFolder, FreeNameIn(realFolder, name, &counter));
    if (RenameNoReplace(hostPath, target)) {
      SyncFolder(realFolder);
      SyncFolder(DirName(hostPath));
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno != EXDEV) return {};
    break;  // another file system: copy
  }
  if (counter >= kMaxTries) return {};

  const std::string tmp = CopyToTemp(hostPath, st, realFolder);
  if (tmp.empty()) return {};
  // The counter carries on from where the first loop stopped.
  for (int tries = 0; tries < kMaxTries; ++tries, ++counter) {
    const std::string target = Join(realFolder, FreeNameIn(realFolder, name, &counter));
    if (RenameNoReplace(tmp, target)) {
      // The new name is flushed before the original is deleted, so that a crash between the two
      // steps does not lose the file.
      SyncFolder(realFolder);
      if (::unlink(hostPath.c_str()) != 0) {
        // The original cannot go: undo the copy rather than leave two files.
        ::unlink(target.c_str());
        SyncFolder(realFolder);
        return {};
      }
      SyncFolder(DirName(hostPath));
      return target;
    }
    if (errno != EEXIST) break;
  }
  ::unlink(tmp.c_str());
  return {};
}

}  // namespace detail
