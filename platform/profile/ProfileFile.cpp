#include "platform/profile/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>

#include "platform/rtl/Exceptions.h"

namespace detail {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes a descriptor on every way out (which also drops its lock).
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes and reports the result (a deferred write error shows up here).
  int Close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

std::string DirName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadAll(int fd, std::string* out, int* err) {
  out->clear();
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    if (n == 0) return true;
    out->append(buf, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view data, int* err) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void SyncFolder(const std::string& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
}

// A new, hidden file beside the profile holding `contents`, flushed to disk.
// Returns its path; on failure the partial file is gone and *err is set.
// With a mode the file gets exactly that mode (and, where allowed, the
// owner); without one the process's file-creation mask decides.
struct TempOptions {
  bool keepMode = false;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

std::string WriteTemp(const std::string& target, std::string_view contents, const TempOptions& opt, int* err) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 rng{std::random_device{}()};
  const std::string dir = DirName(target), base = BaseName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%d.%u.%08x", static_cast<int>(::getpid()), counter++,
                  static_cast<unsigned>(rng()));
    const std::string tmp = dir + "/." + base + suffix;
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, opt.keepMode ? 0600 : 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      *err = errno;
      return {};
    }
    bool ok = WriteAll(fd.get(), contents, err);
    if (ok && opt.keepMode) {
      // Keep the profile's owner where we may (root saving a user's profile).
      if (::geteuid() == 0) (void)!::fchown(fd.get(), opt.uid, opt.gid);
      if (::fchmod(fd.get(), opt.mode & 07777) != 0) ok = (*err = errno, false);
    }
    if (ok && ::fsync(fd.get()) != 0) ok = (*err = errno, false);
    if (ok && fd.Close() != 0) ok = (*err = errno, false);
    if (!ok) {
      ::unlink(tmp.c_str());
      return {};
    }
    return tmp;
  }
  *err = EEXIST;
  return {};
}

// Puts the temporary file in place only when nothing exists there yet.
// Returns 0, or EEXIST when another process was first, or another error.
int PlaceNew(const std::string& tmp, const std::string& target) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
    // The file system cannot rename without replacing: a hard link can't replace either.
    if (::link(tmp.c_str(), target.c_str()) == 0) {
      ::unlink(tmp.c_str());
      return 0;
    }
    err = errno;
  }
  ::unlink(tmp.c_str());
  return err;
}

void CreateIfMissing(const std::string& path, const ProfileFile::Seed& seed) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return;
  if (errno != ENOENT) throw EProfileError("Cannot open profile " + path + ": " + ErrnoText(errno));
  const std::string contents = SerializeProfile(seed ? seed() : ProfileData{});
  int err = 0;
  const std::string tmp = WriteTemp(path, contents, TempOptions{}, &err);
  if (tmp.empty()) throw EProfileError("Cannot create profile " + path + ": " + ErrnoText(err));
  err = PlaceNew(tmp, path);
  if (err != 0 && err != EEXIST) throw EProfileError("Cannot create profile " + path + ": " + ErrnoText(err));
  SyncFolder(DirName(path));
}

// Reads a profile through an open descriptor.
std::optional<ProfileData> LoadFd(int fd, std::string* why) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    if (why) *why = ErrnoText(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    if (why) *why = "not a file";
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) {
    if (why) *why = "too large for a profile";
    return std::nullopt;
  }
  std::string bytes;
  int err = 0;
  if (!ReadAll(fd, &bytes, &err)) {
    if (why) *why = ErrnoText(err);
    return std::nullopt;
  }
  return ParseProfile(bytes, why);
}

// Our temporary files are named ".NAME.<pid>.<count>.<8 hex digits>".
bool IsOurTempSuffix(const std::string& s) {
  std::size_t i = 0;
  for (int part = 0; part < 2; ++part) {
    const std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == start || i >= s.size() || s[i] != '.') return false;
    ++i;
  }
  if (s.size() - i != 8) return false;
  for (; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// A writer killed between writing its temporary file and the rename leaves
// that file behind. Under the lock no live writer has one in progress, but
// a profile being created has one for a moment without the lock, so only
// old ones go.
void SweepStaleTemps(const std::string& target) {
  constexpr time_t kStaleSeconds = 600;
  const std::string dir = DirName(target), prefix = "." + BaseName(target) + ".";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0 || !IsOurTempSuffix(name.substr(prefix.size()))) continue;
    const std::string path = dir + "/" + name;
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kStaleSeconds)
      ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace

std::string ResolveProfilePath(const std::string& hostPath) {
  char buf[PATH_MAX];
  if (::realpath(hostPath.c_str(), buf)) return buf;
  const std::string dir = DirName(hostPath);
  if (::realpath(dir.c_str(), buf)) {
    std::string r = buf;
    if (r != "/") r += '/';
    return r + BaseName(hostPath);
  }
  return hostPath;
}

ProfileFile::ProfileFile(const std::string& hostPath, Seed seed)
    : path_(ResolveProfilePath(hostPath)), seed_(std::move(seed)) {
  if (hostPath.empty()) throw EProfileError("Cannot open profile: no file name");
  CreateIfMissing(path_, seed_);
  std::string why;
  if (!Load(&why)) throw EProfileError("Cannot open profile " + path_ + ": " + why);
}

std::optional<ProfileData> ProfileFile::Load(std::string* why) const {
  Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (why) *why = ErrnoText(errno);
    return std::nullopt;
  }
  return LoadFd(fd.get(), why);
}

void ProfileFile::Update(const std::function<bool(ProfileData&)>& change) {
  auto refuse = [&](const std::string& why) { throw EIniFileError("Cannot write profile " + path_ + ": " + why); };

  // Lock the file that is under the path now.
  Fd fd;
  struct stat held{};
  for (int attempt = 0;; ++attempt) {
    fd.Reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
      if (errno == ENOENT && attempt < 100) {
        // Deleted behind our back: start a fresh one, as opening would.
        try {
          CreateIfMissing(path_, seed_);
        } catch (const EProfileError& e) {
          refuse(e.Message());
        }
        continue;
      }
      refuse(ErrnoText(errno));
    }
    while (::flock(fd.get(), LOCK_EX) != 0)
      if (errno != EINTR) refuse(ErrnoText(errno));
    struct stat now{};
    if (::fstat(fd.get(), &held) != 0) refuse(ErrnoText(errno));
    if (::stat(path_.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) break;
    if (attempt >= 1000) refuse("the file keeps changing");
  }

  // A file without any write permission bit is read-only, also for root.
  if ((held.st_mode & 0222) == 0 || ::access(path_.c_str(), W_OK) != 0) refuse("the file is read-only");

  std::string why;
  std::optional<ProfileData> data = LoadFd(fd.get(), &why);
  if (!data) refuse("not a valid profile (" + why + ")");
  if (!change(*data)) return;
  SweepStaleTemps(path_);

  std::string contents;
  try {
    contents = SerializeProfile(*data);
  } catch (const std::length_error& e) {
    refuse(e.what());
  }
  int err = 0;
  TempOptions opt{true, held.st_mode, held.st_uid, held.st_gid};
  const std::string tmp = WriteTemp(path_, contents, opt, &err);
  if (tmp.empty()) refuse(ErrnoText(err));
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    refuse(ErrnoText(err));
  }
  SyncFolder(DirName(path_));
  // The descriptor (and with it the lock) goes with `fd`.
}

}  // namespace detail
