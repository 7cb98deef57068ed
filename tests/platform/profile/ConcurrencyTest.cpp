// Several writers on one profile at once keep each other's keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/profile/IniFiles.h"
#include "platform/profile/StrictProfileReader.h"
#include "platform/profile/TestHome.h"

namespace {

constexpr const char* kName = "C:\\OS2\\SHARED.INI";

// Reads the finished file's bytes with the strict reader instead of TIniFile, so the check does
// not depend on the code under test. Writer 2's key 7, for example, is W2K7 in App1 (7 % 3) with
// value 2007, stored with a trailing NUL. Writers share the three sections, so their updates meet
// there.
void ExpectAllKeys(const TestHome& home, int writers, int keys) {
  const strict::Profile p = strict::Read(TestHome::ReadBytes(home.Prefix() / "OS2" / "SHARED.INI"));
  for (int w = 0; w < writers; ++w)
    for (int k = 0; k < keys; ++k) {
      const std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
      ASSERT_TRUE(strict::Has(p, "App" + std::to_string(k % 3), key)) << key;
      EXPECT_EQ(strict::Value(p, "App" + std::to_string(k % 3), key), std::to_string(w * 1000 + k) + '\0');
    }
}

}  // namespace

TEST(ProfileConcurrency, ProcessesKeepEachOthersKeys) {
  TestHome home;
  { TIniFile create(kName); }
  constexpr int kWriters = 4, kKeys = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int rc = 0;
      // An exception must not travel up into the test framework inside the forked child; it
      // becomes exit code 1, which the parent checks.
      try {
        TIniFile ini(kName);
        for (int k = 0; k < kKeys; ++k)
          ini.WriteInteger("App" + std::to_string(k % 3), "W" + std::to_string(w) + "K" + std::to_string(k),
                           w * 1000 + k);
      } catch (...) {
        rc = 1;
      }
      // Ends the child without running the destructors and exit handlers copied from the parent,
      // including that of home.
      _exit(rc);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectAllKeys(home, kWriters, kKeys);
}

TEST(ProfileConcurrency, ThreadsKeepEachOthersKeys) {
  TestHome home;
  constexpr int kWriters = 4, kKeys = 20;
  TIniFile shared(kName);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back([w, &shared] {
      // Half the threads share one object, the others have their own.
      std::unique_ptr<TIniFile> own = w % 2 ? std::make_unique<TIniFile>(kName) : nullptr;
      // Writers 1 and 3 use their own object, 0 and 2 the shared one, which covers locking within
      // an object and between objects.
      TIniFile& ini = own ? *own : shared;
      for (int k = 0; k < kKeys; ++k) {
        ini.WriteInteger("App" + std::to_string(k % 3), "W" + std::to_string(w) + "K" + std::to_string(k),
                         w * 1000 + k);
        (void)ini.ReadString("App0", "W0K0", "");
      }
    });
  // All threads must end before the file is checked and before shared, captured by reference, is
  // destroyed.
  for (auto& t : threads) t.join();
  ExpectAllKeys(home, kWriters, kKeys);
}
