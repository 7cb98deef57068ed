/*
 * Tests opening files with sharing rules, above all the probe TryExclusiveOpen, which has to
 * notice that a file is in use elsewhere. Holder starts a second process that keeps the file open,
 * waits until it reports ready, and lets it go on Release, so a test can probe before, during and
 * after. The fixture supplies one 5000-byte file under both its host path and an OS/2 name. The
 * last test repeats the probe as an unprivileged user, where leases are refused.
 */
#include "platform/os/FileStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempPrefix.h"
#include "platform/rtl/Exceptions.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Another process that holds a file open until released.
class Holder {
 public:
  // Starts the helper with pipes as its standard input and output, and returns once it has
  // reported ready or ended. When Ready() is true the file is thus already open, and no sleep is
  // needed before probing.
  Holder(const std::string& mode, const std::string& hostPath) {
    int in[2], out[2];
    // Close-on-exec keeps the raw pipe ends out of the helper; dup2 gives it just 0 and 1. If it
    // inherited in[1], its own input would never reach end of file and Release would wait forever.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::string exe = OS_TEST_HOLDER;
    char* argv[] = {exe.data(), const_cast<char*>(mode.c_str()), const_cast<char*>(hostPath.c_str()), nullptr};
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    // With this copy of the write end open, the read below could not see end of file if the helper
    // died before printing.
    close(out[1]);
    release_ = in[1];
    char buf[16] = {};
    // Blocks until output or end of file. One byte of the zeroed buffer is left unread to, so the
    // text stays NUL-terminated.
    ready_ = pid_ > 0 && read(out[0], buf, sizeof buf - 1) > 0 && std::string(buf).rfind("ready", 0) == 0;
    close(out[0]);
  }
  ~Holder() { Release(); }
  bool Ready() const { return ready_; }
  // Closes its input: the holder closes the file and ends; waits for that.
  void Release() {
    // Closing has to come before waitpid, since the helper ends when its input closes. The resets
    // make a second call, such as the destructor's after an explicit Release, do nothing.
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int release_ = -1;
  bool ready_ = false;
};

// Counts this process's descriptors, skipping "." and "..". The one opendir uses is included, but
// equally in each call, so two results can be compared.
int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

class FileStream : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    host_ = prefix_ + "/DESKTOP/print.pdf";
    Touch(host_, 5000, 0644);
  }
  std::string host_;
  // Spelled in other letter case than host_, so opening it also relies on the name lookup ignoring
  // case.
  const char* os2_ = "C:\\Desktop\\PRINT.pdf";
};

TEST_F(FileStream, ProbeSeesAFileHeldByAnotherProcessAndFreeAfterItCloses) {
  for (const char* mode : {"r", "w", "a", "rw"}) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(TryExclusiveOpen(os2_));
    Holder holder(mode, host_);
    ASSERT_TRUE(holder.Ready());
    EXPECT_FALSE(TryExclusiveOpen(os2_));
    EXPECT_THROW(TFileStream(os2_, 0x12), EFOpenError);
    holder.Release();
    EXPECT_TRUE(TryExclusiveOpen(os2_));
  }
}

TEST_F(FileStream, ProbeRefusesAFileAnotherProcessIsWritingAndLeavesItsBytes) {
  Holder writer("W", host_);
  ASSERT_TRUE(writer.Ready());
  // Taken after "ready", when the writer's first block is already in the file, so growth seen
  // later comes from further blocks.
  const auto sizeAtStart = fs::file_size(host_);
  // A browser streams its PDF for a while: every probe meanwhile says "held".
  for (int i = 0; i < 40; ++i) {
    EXPECT_FALSE(TryExclusiveOpen(os2_)) << "probe " << i;
    usleep(2000);
  }
  EXPECT_GT(fs::file_size(host_), sizeAtStart) << "the other process went on writing";
  writer.Release();
  EXPECT_TRUE(TryExclusiveOpen(os2_));
  // The probes changed nothing: the old bytes, then only the writer's blocks.
  std::ifstream in(host_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 5000u);
  // Touch filled the first 5000 bytes with 'x', and the writer appends whole blocks of 512 'W'. A
  // truncated, overwritten or padded file would break one of these three checks.
  EXPECT_EQ(bytes.find_first_not_of('x'), 5000u);
  EXPECT_EQ(bytes.find_first_not_of('W', 5000), std::string::npos);
  EXPECT_EQ((bytes.size() - 5000) % 512, 0u);
}

TEST_F(FileStream, ProbeLeavesNothingOpenAndSeesOurOwnDescriptors) {
  int before = OpenDescriptors();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(TryExclusiveOpen(os2_));
  EXPECT_EQ(OpenDescriptors(), before);
  int fd = open(host_.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(TryExclusiveOpen(os2_));
  close(fd);
  {
    TFileStream first(os2_, fmOpenReadWrite | fmShareExclusive);
    EXPECT_FALSE(TryExclusiveOpen(os2_));  // the stream holds it
    EXPECT_EQ(first.Size(), 5000);
  }
  EXPECT_TRUE(TryExclusiveOpen(os2_));
}

TEST_F(FileStream, MissingFolderAndReadOnlyFilesAreRefused) {
  EXPECT_FALSE(TryExclusiveOpen("C:\\Desktop\\missing.pdf"));
  EXPECT_THROW(TFileStream("C:\\Desktop\\missing.pdf", 0x12), EFOpenError);
  EXPECT_FALSE(TryExclusiveOpen("C:\\Desktop"));
  EXPECT_FALSE(TryExclusiveOpen("Q:\\x.pdf"));
  chmod(host_.c_str(), 0444);
  // No write bit: read-only even for root, who could write it otherwise.
  EXPECT_FALSE(TryExclusiveOpen(os2_));
  EXPECT_NO_THROW(TFileStream(os2_, fmOpenRead | fmShareDenyNone));
}

TEST_F(FileStream, DenyWriteAllowsReadersOnly) {
  {
    Holder reader("r", host_);
    ASSERT_TRUE(reader.Ready());
    EXPECT_NO_THROW(TFileStream(os2_, fmOpenRead | fmShareDenyWrite));
  }
  // The reader ended with its block above, so this appending process is the one holder left.
  Holder writer("a", host_);
  ASSERT_TRUE(writer.Ready());
  EXPECT_THROW(TFileStream(os2_, fmOpenRead | fmShareDenyWrite), EFOpenError);
  EXPECT_NO_THROW(TFileStream(os2_, fmOpenRead | fmShareDenyNone));
}

TEST_F(FileStream, CreateWriteAndReadBack) {
  {
    TFileStream out("C:\\TEMP\\new.bin", fmCreate);
    EXPECT_EQ(out.Write("hello", 5), 5);
  }
  TFileStream in("c:\\temp\\NEW.BIN", fmOpenRead);
  char buf[8] = {};
  // Eight bytes are asked for and five exist; the zeroed buffer supplies the terminator for the
  // string comparison.
  EXPECT_EQ(in.Read(buf, 8), 5);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(in.Seek(1, soFromBeginning), 1);
  EXPECT_EQ(in.Position(), 1);
  EXPECT_THROW(TFileStream("C:\\NOFOLDER\\x.bin", fmCreate), EFCreateError);
}

// Where the kernel refuses a lease (a file of another owner) the probe looks
// through every process's descriptors. Run as an unprivileged user on a
// file that root owns.
TEST_F(FileStream, WithoutLeasesTheDescriptorScanDecides) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The fast style forks this running process. A re-executed test would run SetUp again and get
  // different folders.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this test's folders
  // mkdtemp creates the folder for its owner alone, so the other user could not reach the file
  // without this.
  chmod(root_.c_str(), 0755);
  chmod(host_.c_str(), 0666);
  std::string host = host_;
  // The child gives up the group before the user, because without root it could no longer change
  // groups. Exit codes 10 to 19 each mark the step that failed, and 0 means all passed.
  EXPECT_EXIT(
      {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        int fd = open(host.c_str(), O_RDWR);
        if (fd < 0) _exit(11);
        // The lease is refused here, so the scan must be what decides.
        if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0 || errno != EACCES) _exit(12);
        close(fd);
        if (!TryExclusiveOpen(os2_)) _exit(13);
        {
          Holder holder("r", host);
          if (!holder.Ready()) _exit(14);
          if (TryExclusiveOpen(os2_)) _exit(15);
        }
        if (!TryExclusiveOpen(os2_)) _exit(16);
        {
          Holder writer("W", host);
          if (!writer.Ready()) _exit(17);
          if (TryExclusiveOpen(os2_)) _exit(18);
        }
        if (!TryExclusiveOpen(os2_)) _exit(19);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
