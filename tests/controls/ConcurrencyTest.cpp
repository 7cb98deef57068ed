// Worker threads write Down and Enabled of the start/stop switch and read Down
// while the main thread paints it and the user clicks it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "controls/GlyphBtn.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiLock.h"

TEST(GlyphButtonThreads, WorkerWritesDownAndEnabledWhileTheWindowPaints) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY is not set)";
  UiInitMainThread();
  TForm* form = NewComponent<TForm>(nullptr);
  form->SetBounds(240, 340, 260, 80);
  auto* b = NewComponent<TGlyphButton>(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 211, 40);
  TBitmap off, on;
  off.SetSize(20, 20, 0xC6D2D2);
  off.SetPixel(10, 10, 0x00C000);
  on.SetSize(18, 20, 0xC6D2D2);
  on.SetPixel(9, 10, 0xE00000);
  b->SetGlyphOff(&off);
  b->SetGlyphOn(&on);
  b->SetCaptionOff("  start scanning ...");
  b->SetCaptionOn("  stop scanning ...");
  // Atomic, as a stray OnClick could come from the worker's writes as well as from the main
  // thread.
  std::atomic<int> clicks{0};
  b->OnClick = [&](TObject*) { ++clicks; };
  form->Show();

  std::atomic<bool> done{false};
  std::atomic<int> mismatches{0};
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) {
      const bool down = i % 2 == 0;
      {
        TUiLock lock;  // one write and its read-back together, as one step
        b->SetDown(down);
        if (b->Down() != down) ++mismatches;
      }
      // Written outside the lock scope above, so a paint may fall between the two writes. Down is
      // true on even passes and Enabled false on multiples of three, so passes 0 to 3 already
      // cover all four combinations.
      b->SetEnabled(i % 3 != 0);
      (void)b->Down();
      if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Leaves a known end state before done is set; the checks after the join expect an enabled
    // button that is up.
    b->SetEnabled(true);
    b->SetDown(false);
    done = true;
  });
  // Events and repaints have to go on while the worker runs; joining first would leave nothing
  // painting against its writes.
  while (!done) {
    Fl::wait(0.005);
    b->Refresh();
  }
  worker.join();
  Fl::wait(0.01);
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(clicks.load(), 0) << "writes from code run no OnClick";
  delete form;
  UiDoneMainThread();
}
