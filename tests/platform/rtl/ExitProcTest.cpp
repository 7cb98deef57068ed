#include "platform/rtl/ExitProc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

namespace {

// The procedures write into a file named by the test, so that the parent can
// read what ran in the ended process.
std::string LogFile() {
  const char* f = std::getenv("EXITPROC_TEST_LOG");
  return f ? f : "/dev/null";
}

void Log(const char* what) {
  std::ofstream out(LogFile(), std::ios::app);
  out << what;
}

std::string ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ExitProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child runs this again: it keeps the parent's file.
    if (const char* f = std::getenv("EXITPROC_TEST_LOG")) {
      log_ = f;
      return;
    }
    char tmpl[] = "/tmp/exitproc-XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    log_ = tmpl;
    setenv("EXITPROC_TEST_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unlink(log_.c_str());
    unsetenv("EXITPROC_TEST_LOG");
  }
  std::string log_;
};

// Unit style: each saves the head and restores it when it runs.
ExitProcedure savedA, savedB;
void DoneA() { SetExitProcHead(savedA); Log("A"); }
void DoneB() { SetExitProcHead(savedB); Log("B"); }
// Installed through InstallExitProc and never restores the head.
void DoneC() { Log("C"); }

struct StaticWitness {
  ~StaticWitness() { Log("STATIC"); }
} gWitness;

TEST_F(ExitProcTest, ProceduresRunNewestFirstThenExitZeroAtOnce) {
  EXPECT_EXIT(
      {
        InitSystem(100u << 20, 256u << 10);
        savedA = ExitProcHead();
        SetExitProcHead(&DoneA);
        savedB = ExitProcHead();
        SetExitProcHead(&DoneB);
        InstallExitProc(&DoneC);
        // A worker that never ends: the end must not wait for it.
        std::thread([] {
          std::atomic<unsigned> spin{0};
          for (;;) spin.fetch_add(1, std::memory_order_relaxed);
        }).detach();
        ProgramEnd();
      },
      ::testing::ExitedWithCode(0), "");
  // No static destructor ran after the exit procedures.
  EXPECT_EQ(ReadLog(log_), "CBA");
}

TEST_F(ExitProcTest, UnhandledExceptionIsReportedThenProgramEnds) {
  EXPECT_EXIT(
      {
        InitSystem(1u << 20, 256u << 10);
        savedA = ExitProcHead();
        SetExitProcHead(&DoneA);
        try {
          throw EConvertError("'x' is not a valid integer value");
        } catch (...) {
          ReportUnhandled();
        }
      },
      ::testing::ExitedWithCode(0), "'x' is not a valid integer value");
  EXPECT_EQ(ReadLog(log_), "A");
}

TEST_F(ExitProcTest, ExceptionLeavingAThreadEndsTheProgramOrderly) {
  EXPECT_EXIT(
      {
        InitSystem(1u << 20, 256u << 10);
        savedA = ExitProcHead();
        SetExitProcHead(&DoneA);
        std::thread([] { throw EInvalidBitmap("bad bitmap"); }).join();
      },
      ::testing::ExitedWithCode(0), "bad bitmap");
  EXPECT_EQ(ReadLog(log_), "A");
}

TEST(InitSystem, HeapBelow32MBIsRaised) {
  InitSystem(1u << 20, 256u << 10);
  EXPECT_EQ(RunTimeHeapSize(), 32u << 20);
  InitSystem(100u << 20, 256u << 10);
  EXPECT_EQ(RunTimeHeapSize(), 100u << 20);
  EXPECT_EQ(RunTimeStackSize(), 256u << 10);
}

}  // namespace
