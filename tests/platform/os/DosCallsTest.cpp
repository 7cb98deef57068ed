#include "platform/os/DosCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/Clock.h"

using namespace std::chrono;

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

}  // namespace
