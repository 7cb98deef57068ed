// The pattern list is replaced by the main thread while the scanner reads it
// for every file it examines: every read gives one whole list, never a mix of
// an old and a new one.
#include <atomic>
#include <string>
#include <thread>

#include "app/Globals.h"
#include "app/Main.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

using OptionsConcurrency = MainWindow;

TEST_F(OptionsConcurrency, PatternListIsSwappedWhole) {
  WriteProfile(SameVersionProfile());
  Start();
  TForm1& f = *Form1;
  const std::string a(200, 'a'), b(180, 'b');
  const std::string base = "FireFox, Thunderbird, SeaMonkey, ";
  f.Edit_SearchPattern->SetText(a);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string s = mSearchPattern.Get().str();
      if (s != base + a && s != base + b) ++torn;
      ++reads;
    }
  });
  for (int i = 0; i < 2000; ++i) f.Edit_SearchPattern->SetText(i % 2 == 0 ? a : b);
  while (reads < 100) std::this_thread::yield();
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
