#include "platform/os/FileStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/os/HostFiles.h"
#include "platform/os/NameSpace.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A lease break is signalled with SIGIO, whose default ends the process. Our
// leases last only for the check, so the signal is taken and dropped.
void IgnoreLeaseBreaks() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction old{};
    if (sigaction(SIGIO, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      struct sigaction sa{};
      sa.sa_handler = [](int) {};
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESTART;
      sigaction(SIGIO, &sa, nullptr);
    }
  });
}

// Looks through every process's open descriptors for the file (device and
// inode), leaving out the one descriptor of ours given. Descriptors of
// processes we may not look into are not seen. wantWriters: only those opened
// for writing count.
bool HeldElsewhere(const struct stat& target, int ownFd, bool wantWriters) {
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  const pid_t self = getpid();
  bool held = false;
  while (!held) {
    dirent* p = readdir(proc);
    if (!p) break;
    char* end = nullptr;
    long pid = std::strtol(p->d_name, &end, 10);
    if (!end || *end != '\0' || pid <= 0) continue;
    std::string fdDir = std::string("/proc/") + p->d_name + "/fd";
    DIR* fds = opendir(fdDir.c_str());
    if (!fds) continue;
    while (dirent* f = readdir(fds)) {
      if (f->d_name[0] == '.') continue;
      long fd = std::strtol(f->d_name, &end, 10);
      if (!end || *end != '\0') continue;
      if (pid == self && fd == ownFd) continue;
      struct stat st;
      if (stat((fdDir + "/" + f->d_name).c_str(), &st) != 0) continue;
      if (st.st_dev != target.st_dev || st.st_ino != target.st_ino) continue;
      if (wantWriters) {
        // The access mode stands in fdinfo's "flags:" line (octal).
        std::string info = std::string("/proc/") + p->d_name + "/fdinfo/" + f->d_name;
        int ifd = open(info.c_str(), O_RDONLY | O_CLOEXEC);
        if (ifd < 0) continue;
        char buf[512];
        ssize_t n = read(ifd, buf, sizeof buf - 1);
        close(ifd);
        if (n <= 0) continue;
        buf[n] = '\0';
        const char* flags = std::strstr(buf, "flags:");
        if (!flags) continue;
        long mode = std::strtol(flags + 6, nullptr, 8) & O_ACCMODE;
        if (mode == O_RDONLY) continue;
      }
      held = true;
      break;
    }
    closedir(fds);
  }
  closedir(proc);
  return held;
}

enum class Share { None, DenyWrite, Exclusive };

Share ShareOf(unsigned mode) {
  switch (mode & 0x70) {
    case fmShareExclusive:
    case fmShareDenyRead:  // a writer must not read along either: as strict as exclusive here
      return Share::Exclusive;
    case fmShareDenyWrite:
      return Share::DenyWrite;
    default:
      return Share::None;
  }
}

// True when the sharing rule lets us have the file. A write lease is granted
// only while no other descriptor holds the file, a read lease only while no
// descriptor holds it for writing. Where leases are refused (a file of
// another owner, a file system without them) the descriptors of all
// processes are looked through instead.
bool ShareAllows(int fd, Share share, int accessMode) {
  if (share == Share::None) return true;
  IgnoreLeaseBreaks();
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  const bool exclusive = share == Share::Exclusive;
  // A write lease needs a descriptor open for writing, a read lease a
  // read-only one; otherwise only the look through the descriptors is left.
  const bool leaseFits = exclusive ? accessMode != O_RDONLY : accessMode == O_RDONLY;
  if (leaseFits) {
    if (fcntl(fd, F_SETLEASE, exclusive ? F_WRLCK : F_RDLCK) == 0) {
      fcntl(fd, F_SETLEASE, F_UNLCK);
      return true;
    }
    if (errno == EAGAIN || errno == EBUSY) return false;
  }
  return !HeldElsewhere(st, fd, !exclusive);
}

}  // namespace

TFileStream::TFileStream(std::string_view os2Name, unsigned mode) : name_(os2Name) {
  std::string host = Os2ToHost(os2Name);
  if (mode == fmCreate) {
    if (host.empty() || (fd_ = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) < 0)
      throw EFCreateError("Cannot create file " + name_ + (host.empty() ? "" : std::string(": ") + std::strerror(errno)));
    return;
  }
  int access = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0) throw EFOpenError("Cannot open file " + name_ + ": not found");
  if (S_ISDIR(st.st_mode)) throw EFOpenError("Cannot open file " + name_ + ": it is a folder");
  if (access != O_RDONLY && detail::HostIsReadOnly(host))
    throw EFOpenError("Cannot open file " + name_ + ": read-only");
  // O_NONBLOCK: an open that would wait for another holder's lease fails instead.
  int fd = open(host.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EFOpenError("Cannot open file " + name_ + ": " + std::strerror(errno));
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (!ShareAllows(fd, ShareOf(mode), access)) {
    close(fd);
    throw EFOpenError("Cannot open file " + name_ + ": it is in use by another process");
  }
  fd_ = fd;
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) close(fd_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = read(fd_, p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = write(fd_, p + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, int origin) {
  int whence = origin == soFromCurrent ? SEEK_CUR : origin == soFromEnd ? SEEK_END : SEEK_SET;
  return static_cast<std::int64_t>(lseek(fd_, static_cast<off_t>(offset), whence));
}

std::int64_t TFileStream::Size() const {
  struct stat st;
  return fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

std::int64_t TFileStream::Position() const { return static_cast<std::int64_t>(lseek(fd_, 0, SEEK_CUR)); }

bool TryExclusiveOpen(std::string_view os2Name) noexcept {
  try {
    TFileStream probe(os2Name, fmOpenReadWrite | fmShareExclusive);
    return true;
  } catch (...) {
    return false;
  }
}
