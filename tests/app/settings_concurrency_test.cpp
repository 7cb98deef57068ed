// The settings write on a worker (the scanner turns to the "Print" page when
// it has found a file) meets writes of the main thread's page changes while
// the message loop runs: neither waits for the other for good, and the
// profile always holds one whole write.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiLock.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

using SettingsConcurrency = MainWindow;

TEST_F(SettingsConcurrency, WorkerAndMainThreadWritesDoNotBlockEachOther) {
  WriteProfile(SameVersionProfile());
  Start();
  ASSERT_TRUE(user_->Records().empty());

  // The window system sets up its queue of posted work on first use; let the
  // main thread do that before any worker posts.
  UiPost([] {});
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!finished) {
      std::fputs("the settings writes blocked each other\n", stderr);
      std::abort();
    }
  });
  std::thread worker([] {
    for (int i = 0; i < 40; ++i) {
      Form1->TWriteIni(nullptr);
      UiPost([i] {
        Form1->Edit_SearchPattern->SetText(i % 2 == 0 ? "EVEN" : "ODD");
        Form1->TabbedNotebook1->SetPageIndex(i % 2 == 0 ? 1 : 2);
      });
    }
    UiPost([] { Form1->Close(); });
  });
  Application->Run();
  worker.join();
  finished = true;
  watchdog.join();

  EXPECT_TRUE(user_->Records().empty()) << testing::PrintToString(user_->Boxes());
  EXPECT_EQ(StoredKeys("Form").size(), kFormKeys.size());
  EXPECT_EQ(StoredKeys("Settings").size(), kSettingsKeys.size());
  End();
  EXPECT_EQ(Stored("Settings", "SearchPattern"), "ODD");
}

}  // namespace
