// Workers write and read control properties while the main thread runs the
// loop and handles user actions on the same controls (run again under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "UiTestSupport.h"

// Three worker threads write the properties of one form's controls, a fourth blocks in message
// boxes, and a fifth posts clicks and page turns to the main thread, which runs the loop inside
// RunWithLoop. The control callbacks count in atomics, since they may run on whichever thread made
// the change. UiInitMainThread has to come before the form is built, because RunWithLoop relies on
// the lock it takes. The prefix environment is registered during static initialisation, and
// googletest then owns and deletes it.
static auto* const g_env = ::testing::AddGlobalTestEnvironment(new uitest::PrefixEnvironment);

using namespace uitest;

namespace {

TEST(Concurrency, WorkersWritePropertiesWhileTheLoopRuns) {
  UiInitMainThread();
  TForm form;
  form.SetCaption("Quorbelin");
  form.SetBounds(50, 400, 500, 300);
  auto* info = new TLabel(&form);
  info->SetParent(&form);
  info->SetBounds(10, 270, 400, 20);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 230, 100, 30);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetBounds(120, 230, 150, 20);
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->SetBounds(280, 230, 150, 22);
  TStringList items({"laserjet", "ljet4", "pswrite"});
  combo->SetItems(items);
  auto* bar = new TTrackBar(&form);
  bar->SetParent(&form);
  bar->SetBounds(10, 190, 100, 25);
  bar->SetMin(1);
  bar->SetMax(3);
  auto* nb = new TTabbedNotebook(&form);
  nb->SetParent(&form);
  nb->SetBounds(10, 10, 480, 170);
  // Four pages, one with an empty caption, so the workers' page index modulo 4 stays in range.
  for (const char* c : {"Print", "Setup", "", "Readme"}) nb->AddPage(c);
  std::atomic<int> pageChanges{0}, barChanges{0}, clicks{0};
  nb->OnPageChanged = [&](TObject*) {
    ++pageChanges;
    (void)box->Checked();  // the settings write reads controls, on whichever thread
    (void)combo->Text();
  };
  bar->OnChange = [&](TObject*) { ++barChanges; };
  button->OnClick = [&](TObject*) { ++clicks; };
  if (HaveDisplay()) form.Show();

  RunWithLoop([&] {
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
      workers.emplace_back([&, w] {
        for (int i = 0; i < 300; ++i) {
          // Each worker writes its own number range, so worker 2 ends at 2299. The prefix is the
          // same for all, which lets the last check hold whichever write lands last.
          info->SetCaption("Scanning for PDF files ... " + std::to_string(w * 1000 + i));
          info->SetPenColor(i % 2 ? 0x4682B4 : 0xFF0000);
          button->SetEnabled(i % 3 != 0);
          button->SetVisible(i % 5 != 0);
          box->SetChecked(i % 2 == 0);
          combo->SetText("dev" + std::to_string(i));
          // Stays within the bar's 1 to 3: i = 4 in worker 1 gives 1 + 5 % 3 = 3.
          bar->SetPosition(1 + (i + w) % 3);
          nb->SetPageIndex((i + w) % 4);
          form.SetCaption(i % 2 ? "Quorbelin - scanning for PDF files ..." : "Quorbelin");
          (void)info->Caption();
          (void)button->Enabled();
          (void)nb->ActivePage();
          if (i % 50 == 0) form.Refresh();
        }
      });
    }
    // A worker's box, shown by the main thread while the others write; only
    // this worker waits for the answer.
    std::atomic<int> boxAnswers{0};
    std::thread boxer([&] {
      for (int i = 0; i < 3; ++i)
        if (WindowedUser().MessageBox(BoxKind::Error, "Worker box", "Cannot delete PDF!") == BoxAnswer::Ok) ++boxAnswers;
    });
    // Meanwhile the main thread handles "user" actions on the same controls,
    // and answers the worker's boxes.
    std::thread user([&] {
      while (!stop) {
        UiRunOnMain([&] {
          // Workers keep hiding and disabling the button, so its state is tested in the same
          // main-thread call that clicks it.
          if (button->Widget() && button->Widget()->visible() && button->Widget()->active() && HaveDisplay())
            ClickWidget(button->Widget());
          nb->TurnPage(1);
          combo->Items()->Strings(0);
          if (Fl_Window* box = FindWindow("Worker box"))
            if (Fl_Widget* ok = FindByLabel(box, "OK")) ClickWidget(ok);
        });
      }
    });
    for (auto& t : workers) t.join();
    boxer.join();
    // Set after the boxer is joined: the user thread presses OK in its boxes, and without it
    // MessageBox would wait on.
    stop = true;
    user.join();
    EXPECT_EQ(boxAnswers.load(), 3);
  }, 60000);

  EXPECT_GT(pageChanges.load(), 0);
  EXPECT_GT(barChanges.load(), 0);
  EXPECT_EQ(info->Caption().rfind("Scanning for PDF files ... ", 0), 0u);
  UiDoneMainThread();
}

}  // namespace
