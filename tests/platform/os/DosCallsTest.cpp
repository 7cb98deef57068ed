#include "platform/os/DosCalls.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/Clock.h"

using namespace std::chrono;

// The sound library's own threads synchronise through atomics that the
// thread checker cannot see into (the library is not built for it); what it
// reports there is not this program's. Ours stay checked.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpulsecommon\n"
         "race:libpulse.so\n"
         "race:libpulse-simple\n";
}

namespace {

class DosCalls : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPlatformClockScale(1.0);
    SetSleepObserver(nullptr);
    SetBeepObserver(nullptr);
    SetBeepFallback(nullptr);
  }
  template <class F>
  static milliseconds Took(F f) {
    auto start = steady_clock::now();
    f();
    return duration_cast<milliseconds>(steady_clock::now() - start);
  }
};

TEST_F(DosCalls, RealPausesLastAtLeastTheirLength) {
  SetPlatformClockScale(1.0);
  EXPECT_GE(Took([] { DosSleep(120); }), milliseconds(120));
  EXPECT_LT(Took([] { DosSleep(0); }), milliseconds(50));
}

TEST_F(DosCalls, FastClockKeepsOrderAndCountOfPauses) {
  SetPlatformClockScale(0.001);
  std::mutex m;
  std::vector<ULONG> seen;
  SetSleepObserver([&](ULONG ms) {
    std::lock_guard l(m);
    seen.push_back(ms);
  });
  auto took = Took([] {
    for (int i = 0; i < 100; ++i) DosSleep(1000);  // a hundred tries, 1000 ms apart
    DosSleep(3000);
  });
  EXPECT_LT(took, milliseconds(2000));
  ASSERT_EQ(seen.size(), 101u);
  EXPECT_EQ(seen.front(), 1000u);
  EXPECT_EQ(seen.back(), 3000u);
  // Pauses on other threads are seen too.
  std::thread([] { DosSleep(500); }).join();
  EXPECT_EQ(seen.back(), 500u);
}

TEST_F(DosCalls, BeepNeverFailsAndHoldsAboutTheTone) {
  std::vector<std::pair<ULONG, ULONG>> beeps;
  SetBeepObserver([&](ULONG hz, ULONG ms) { beeps.emplace_back(hz, ms); });
  std::vector<std::pair<ULONG, ULONG>> fallback;
  SetBeepFallback([&](ULONG hz, ULONG ms) { fallback.emplace_back(hz, ms); });
  // Without a sound server here (as in CI) the fallback sounds instead.
  auto took = Took([] {
    EXPECT_EQ(DosBeep(440, 2), 0u);
    EXPECT_EQ(DosBeep(600, 8), 0u);
    EXPECT_EQ(DosBeep(440, 4), 0u);
    EXPECT_EQ(DosBeep(1000, 200), 0u);
  });
  EXPECT_GE(took, milliseconds(200));
  EXPECT_LT(took, milliseconds(2000));
  EXPECT_EQ(beeps, (std::vector<std::pair<ULONG, ULONG>>{{440, 2}, {600, 8}, {440, 4}, {1000, 200}}));
  EXPECT_LE(fallback.size(), 4u);
  EXPECT_EQ(DosBeep(0, 10), 0u);       // an inaudible frequency: silence, no error
  EXPECT_EQ(DosBeep(100000, 10), 0u);
  SetPlatformClockScale(0.001);
  EXPECT_LT(Took([] { DosBeep(1000, 5000); }), milliseconds(1000));
}

// A sound server's socket where the desktop keeps it, played by the test:
// one that accepts and then never answers (a hung server), or one left
// behind by a server that is gone. DosBeep must neither fail nor hold the
// caller much longer than the tone, and must not wait for a hung server
// again on every beep.
class BeepServer : public DosCalls {
 protected:
  void SetUp() override {
    for (const char* v : {"XDG_RUNTIME_DIR", "PULSE_SERVER", "PULSE_CLIENTCONFIG", "HOME"})
      if (const char* old = std::getenv(v)) saved_.emplace_back(v, std::string(old));
      else saved_.emplace_back(v, std::nullopt);
    char tmpl[] = "/tmp/quorbelin-beep-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    std::filesystem::create_directories(root_ + "/pulse");
    // No server of the host's is started for us, whatever its settings.
    std::ofstream(root_ + "/client.conf") << "autospawn = no\n";
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (root_ + "/client.conf").c_str(), 1);
    setenv("HOME", root_.c_str(), 1);
    unsetenv("PULSE_SERVER");
    SetBeepFallback([this](ULONG hz, ULONG ms) {
      std::lock_guard l(m_);
      fallback_.emplace_back(hz, ms);
    });
  }
  void TearDown() override {
    if (listener_ >= 0) close(listener_);
    for (const auto& [name, value] : saved_)
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    DosCalls::TearDown();
  }
  // A socket bound at the server's place; listening, or closed again.
  void MakeSocket(bool listening) {
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = root_ + "/pulse/native";
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (listening) {
      ASSERT_EQ(listen(s, 16), 0);  // connections queue up; nobody ever answers them
      listener_ = s;
    } else {
      close(s);
    }
  }
  std::vector<std::pair<ULONG, ULONG>> Fallback() {
    std::lock_guard l(m_);
    return fallback_;
  }

  std::string root_;
  int listener_ = -1;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::mutex m_;
  std::vector<std::pair<ULONG, ULONG>> fallback_;
};

TEST_F(BeepServer, ServerThatIsGoneFallsBackAtOnce) {
  MakeSocket(false);
  for (ULONG hz : {1000u, 440u}) {
    auto t = Took([hz] { EXPECT_EQ(DosBeep(hz, 60), 0u); });
    EXPECT_GE(t, milliseconds(60));
    EXPECT_LT(t, milliseconds(60 + 400));
  }
  EXPECT_EQ(Fallback(), (std::vector<std::pair<ULONG, ULONG>>{{1000, 60}, {440, 60}}));
}

TEST_F(BeepServer, ServerThatHangsHoldsTheCallerOnlyBriefly) {
  MakeSocket(true);
  auto first = Took([] { EXPECT_EQ(DosBeep(440, 50), 0u); });
  EXPECT_GE(first, milliseconds(50));
  EXPECT_LT(first, milliseconds(50 + 700)) << "waited for a server that never answers";
  // The tone before is still stuck with that server: the next beeps go to
  // the fallback straight away, each holding the caller for its tone.
  auto rest = Took([] {
    EXPECT_EQ(DosBeep(600, 8), 0u);
    EXPECT_EQ(DosBeep(440, 4), 0u);
  });
  EXPECT_LT(rest, milliseconds(12 + 200));
  auto seen = Fallback();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2], (std::pair<ULONG, ULONG>{600, 8}));
  EXPECT_EQ(seen.back(), (std::pair<ULONG, ULONG>{440, 4}));
}

}  // namespace
