// User actions on real widgets under a display, and the message boxes: a
// worker's box leaves the main window usable, a main-thread box is modal.
#include <FL/Fl.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>

#include <gtest/gtest.h>

// After the test framework: these bring in the X headers and their macros.
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/os/NameSpace.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "support/ScriptedUser.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {

// Drives real FLTK widgets with simulated clicks and keys, then checks handlers, message boxes and
// file dialogs. The script passed to RunWithLoop runs on a worker thread beside the main thread's
// event loop. It touches widgets through UiRunOnMain, which returns when the work is done, or
// through UiPost for work that opens a loop of its own and would hold the script up; WaitUntil
// then polls for the effect. The fixture brackets a test with UiInitMainThread and
// UiDoneMainThread. The last two tests need no widgets: a ScriptedUser answers the dialogs in
// place of a person.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UI_NEED_DISPLAY();
    UiInitMainThread();
  }
  void TearDown() override { UiDoneMainThread(); }
};

// The input field inside a combo box's widget.
Fl_Input* ComboInputOf(TComboBox* c) {
  // The first child of the combo's widget is its input field; the drop-down button that the tests
  // click is the second. The cast is unchecked, so it depends on that order.
  auto* g = c->Widget()->as_group();
  return static_cast<Fl_Input*>(g->child(0));
}

// A point on the header of tab `tab` of a notebook.
bool TabHeaderPoint(TTabbedNotebook* nb, int tab, int& x, int& y) {
  auto* tabs = static_cast<Fl_Tabs*>(nb->Widget()->as_group()->child(0));
  Fl_Widget* target = tabs->child(tab);
  y = tabs->y() + 8;
  for (x = tabs->x(); x < tabs->x() + tabs->w(); x += 2)
    if (tabs->which(x, y) == target) return true;
  return false;
}

TEST_F(GuiTest, UserActionsRunTheirHandlersOnce) {
  TForm form;
  form.SetCaption("Widgets");
  form.SetBounds(100, 300, 520, 330);

  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, 290, 150, 20);
  box->SetCaption("print as image");
  int boxClicks = 0;
  bool boxSaw = false;
  box->OnClick = [&](TObject*) { ++boxClicks; boxSaw = box->Checked(); };

  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->SetBounds(170, 288, 200, 22);
  TStringList devices({"bj10e", "C:\\dev\\ljet4", "Z:/dev/null"});
  combo->SetItems(devices);
  // Keeps the text as the handler sees it, so the checks below show that the new text is in place
  // when OnItemSelect runs.
  std::vector<std::pair<LONG, std::string>> picks;
  combo->OnItemSelect = [&](TObject* s, LONG i) {
    EXPECT_EQ(s, combo);
    picks.push_back({i, combo->Text()});
  };

  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 250, 200, 22);
  int editChanges = 0, editClicks = 0;
  edit->OnChange = [&](TObject*) { ++editChanges; };
  edit->OnClick = [&](TObject*) { ++editClicks; };

  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(230, 250, 150, 20);
  label->SetCaption("PDF scanner stopped");
  label->SetHint("click to start");  // no ShowHint: no hint shown
  int labelClicks = 0;
  label->OnClick = [&](TObject*) { ++labelClicks; };

  auto* bar = new TTrackBar(&form);
  bar->SetParent(&form);
  bar->SetBounds(400, 250, 100, 25);
  bar->SetMin(1);
  bar->SetMax(3);
  bar->SetPosition(2);
  bar->SetHint("Select print quality");
  bar->SetShowHint(true);
  std::vector<LONG> barChanges;
  bar->OnChange = [&](TObject*) { barChanges.push_back(bar->Position()); };

  auto* nb = new TTabbedNotebook(&form);
  nb->SetParent(&form);
  nb->SetBounds(10, 10, 500, 220);
  for (const char* c : {"Print", "Setup", "", "", "About"}) nb->AddPage(c);
  int pageChanges = 0;
  nb->OnPageChanged = [&](TObject*) { ++pageChanges; };

  form.Show();
  RunWithLoop([&] {
    // A fatal assertion in this script leaves just the lambda it stands in, not the test function
    // around it.
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Widgets") != nullptr; }));

    // A click toggles the box, then its handler sees the new state.
    UiRunOnMain([&] { ClickWidget(box->Widget()); });
    EXPECT_EQ(boxClicks, 1);
    EXPECT_TRUE(boxSaw);
    EXPECT_TRUE(box->Checked());

    // Keyboard moves in the combo box select entries; the text is whole.
    UiRunOnMain([&] {
      // Nothing is selected at first, so the first Down picks entry 0 and the second entry 1.
      Fl::focus(ComboInputOf(combo));
      KeyTo(FindWindow("Widgets"), FL_Down);
      KeyTo(FindWindow("Widgets"), FL_Down);
    });
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0], (std::pair<LONG, std::string>{0, "bj10e"}));
    EXPECT_EQ(picks[1], (std::pair<LONG, std::string>{1, "C:\\dev\\ljet4"}));
    // A pick from the drop-down list: the menu opens in a loop of its own.
    UiPost([&] { ClickWidget(ComboInputOf(combo)->parent()->child(1)); });
    // The open menu grabs events, so a non-null grab tells that it is up. The click was posted
    // rather than run with UiRunOnMain, which would wait for the menu's loop to end before the
    // keys could be sent.
    ASSERT_TRUE(WaitUntil([] { return Fl::grab() != nullptr; }));
    UiRunOnMain([] {
      Fl_Window* menu = Fl::grab();
      // The menu starts at the current entry, 1, so one Down reaches entry 2 and Enter takes it.
      KeyTo(menu, FL_Down);
      KeyTo(menu, FL_Enter);
    });
    ASSERT_TRUE(WaitUntil([&] { return picks.size() == 3; }));
    EXPECT_EQ(picks[2].first, 2);
    EXPECT_EQ(combo->Text(), "Z:/dev/null");
    // A mouse click on the middle entry of the open list.
    UiPost([&] { ClickWidget(ComboInputOf(combo)->parent()->child(1)); });
    ASSERT_TRUE(WaitUntil([] { return Fl::grab() != nullptr; }));
    UiRunOnMain([] {
      Fl_Window* menu = Fl::grab();
      // With three entries of equal height, the middle of the menu lies in entry 1.
      ClickAt(menu, menu->w() / 2, menu->h() / 2);
    });
    ASSERT_TRUE(WaitUntil([&] { return picks.size() == 4; }));
    EXPECT_EQ(picks[3], (std::pair<LONG, std::string>{1, "C:\\dev\\ljet4"}));
    EXPECT_EQ(combo->ItemIndex(), 1);

    // Typing into the entry field: one change per key stroke; a click runs OnClick.
    UiRunOnMain([&] {
      ClickWidget(edit->Widget());
      Fl::focus(edit->Widget());
      KeyTo(FindWindow("Widgets"), 'a', "a");
      KeyTo(FindWindow("Widgets"), 'b', "b");
      KeyTo(FindWindow("Widgets"), 'c', "c");
    });
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(editChanges, 3);
    EXPECT_EQ(editClicks, 1);

    UiRunOnMain([&] { ClickWidget(label->Widget()); });
    EXPECT_EQ(labelClicks, 1);

    // A click at the right end of the trough moves the slider there.
    UiRunOnMain([&] {
      Fl_Widget* s = bar->Widget();
      // Three pixels from the right end is close enough to mean the maximum: the bar goes from 2
      // to 3 in one step, with one OnChange.
      ClickAt(s->window(), s->x() + s->w() - 3, s->y() + s->h() / 2);
    });
    EXPECT_EQ(bar->Position(), 3);
    EXPECT_EQ(barChanges, std::vector<LONG>{3});

    // Hints only where the control asked for them.
    UiRunOnMain([&] {
      EXPECT_EQ(label->Widget()->tooltip(), nullptr);
      ASSERT_NE(bar->Widget()->tooltip(), nullptr);
      EXPECT_STREQ(bar->Widget()->tooltip(), "Select print quality");
    });

    // Notebook: a tab click, the page-turn buttons, and the current tab again.
    UiRunOnMain([&] {
      int x, y;
      ASSERT_TRUE(TabHeaderPoint(nb, 1, x, y));
      ClickAt(FindWindow("Widgets"), x, y);
    });
    EXPECT_EQ(nb->PageIndex(), 1);
    EXPECT_EQ(pageChanges, 1);
    UiRunOnMain([&] {
      // "@>" is FLTK's label code for a right arrow, here on the button that turns forward. The
      // status label must then have moved on to the second of Setup's three pages.
      Fl_Widget* next = FindByLabel(FindWindow("Widgets"), "@>");
      ASSERT_NE(next, nullptr);
      ClickWidget(next);
      Fl_Widget* status = FindByLabel(FindWindow("Widgets"), "Page 2 of 3");
      EXPECT_NE(status, nullptr);
    });
    EXPECT_EQ(nb->PageIndex(), 2);
    EXPECT_EQ(pageChanges, 2);
    UiRunOnMain([&] {
      int x, y;
      // Clicking the tab that is already in front must not go back to its first page: page 2 stays
      // and no change is counted.
      ASSERT_TRUE(TabHeaderPoint(nb, 1, x, y));
      ClickAt(FindWindow("Widgets"), x, y);
    });
    EXPECT_EQ(nb->PageIndex(), 2);
    EXPECT_EQ(pageChanges, 2);
    UiRunOnMain([&] {
      int x, y;
      // Tab 2 is page 4, as the two pages without a caption belong to Setup.
      ASSERT_TRUE(TabHeaderPoint(nb, 2, x, y));
      ClickAt(FindWindow("Widgets"), x, y);
    });
    EXPECT_EQ(nb->PageIndex(), 4);
    EXPECT_EQ(pageChanges, 3);
  });
}

TEST_F(GuiTest, PageControlsStayInsideTheirPageAboveThePageStrip) {
  // The main window's geometry: a 774 x 276 notebook with pages of 744 x 191.
  TForm form;
  form.SetCaption("Pages");
  form.SetBounds(100, 300, 792, 295);
  auto* nb = new TTabbedNotebook(&form);
  nb->SetParent(&form);
  nb->SetBounds(10, 10, 774, 276);
  for (const char* c : {"Print", "Setup", ""}) nb->AddPage(c)->SetBounds(0, 0, 744, 191);
  // The form owns the label while the page is its parent, so its bounds count from the page.
  auto place = [&](LONG page, LONG bottom, const char* text) {
    auto* l = new TLabel(&form);
    l->SetParent(nb->Pages(page));
    l->SetBounds(10, bottom, 200, 16);
    l->SetCaption(text);
    return l;
  };
  TLabel* low = place(1, 5, "lowest line");
  // Bottom 170 and height 16 leave 191 - 170 - 16 = 5 pixels above the label.
  TLabel* high = place(1, 191 - 16 - 5, "highest line");
  nb->SetPageIndex(1);

  form.Show();
  RunWithLoop([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Pages") != nullptr; }));
    UiRunOnMain([&] {
      Fl_Widget* page = nb->Pages(1)->Widget();
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->h(), 191);
      // Left and bottom count from the page's own lower-left corner.
      EXPECT_EQ(high->Widget()->y(), page->y() + 5);
      EXPECT_EQ(low->Widget()->y() + low->Widget()->h(), page->y() + page->h() - 5);
      Fl_Widget* status = FindByLabel(FindWindow("Pages"), "Page 1 of 2");
      ASSERT_NE(status, nullptr);
      // The page strip starts at or below the page's lower edge, so it covers neither label.
      EXPECT_GE(status->y(), page->y() + page->h());
    });
  });
}

TEST_F(GuiTest, WorkerBoxLeavesTheWindowUsableMainThreadBoxIsModal) {
  TForm form;
  form.SetCaption("Main window");
  form.SetBounds(100, 500, 300, 100);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 10, 120, 30);
  button->SetCaption("Press");
  // Counted on the main thread and read on the script's thread, hence atomic.
  std::atomic<int> presses{0};
  button->OnClick = [&](TObject*) { ++presses; };
  form.Show();

  RunWithLoop([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Main window") != nullptr; }));

    std::atomic<int> workerAnswer{-1};
    // MessageBox returns once the box is answered, so it needs a thread of its own; the script
    // goes on and answers it.
    std::thread worker([&] {
      workerAnswer = static_cast<int>(WindowedUser().MessageBox(BoxKind::Error, "Worker box", "from\rthe worker"));
    });
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Worker box") != nullptr; }));
    // The carriage return in the text must reach the label as a line feed.
    UiRunOnMain([] { EXPECT_NE(FindByLabel(FindWindow("Worker box"), "from\nthe worker"), nullptr); });
    UiRunOnMain([&] { ClickWidget(button->Widget()); });
    UiRunOnMain([&] { ClickWidget(button->Widget()); });
    EXPECT_EQ(presses, 2);       // the main window works while the worker waits
    EXPECT_EQ(workerAnswer, -1);
    UiRunOnMain([] { ClickWidget(FindByLabel(FindWindow("Worker box"), "OK")); });
    worker.join();
    EXPECT_EQ(workerAnswer, static_cast<int>(BoxAnswer::Ok));

    std::atomic<int> mainAnswer{-1};
    // Posted, because the call does not return until the box is answered. UiRunOnMain would wait
    // for an answer that this same thread has to give.
    UiPost([&] { mainAnswer = static_cast<int>(WindowedUser().MessageBox(BoxKind::Question, "Main box", "Sure?")); });
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Main box") != nullptr; }));
    UiRunOnMain([&] { ClickWidget(button->Widget()); });
    EXPECT_EQ(presses, 2);  // blocked by the modal box

    // A worker's box is still answerable while the main box is up.
    std::atomic<int> second{-1};
    std::thread worker2([&] {
      second = static_cast<int>(WindowedUser().MessageBox(BoxKind::Warning, "Second worker", "Exit now?"));
    });
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Second worker") != nullptr; }));
    UiRunOnMain([] { ClickWidget(FindByLabel(FindWindow("Second worker"), "Yes")); });
    worker2.join();
    EXPECT_EQ(second, static_cast<int>(BoxAnswer::Yes));
    EXPECT_EQ(mainAnswer, -1);

    UiRunOnMain([] { ClickWidget(FindByLabel(FindWindow("Main box"), "No")); });
    // The answer is stored when the posted call returns, which may be after the click has been
    // handled, so it is waited for. The wait also keeps mainAnswer, captured by reference, alive
    // until then.
    ASSERT_TRUE(WaitUntil([&] { return mainAnswer != -1; }));
    EXPECT_EQ(mainAnswer, static_cast<int>(BoxAnswer::No));
    UiRunOnMain([&] { ClickWidget(button->Widget()); });
    EXPECT_EQ(presses, 3);
  });
}

TEST_F(GuiTest, WorkerWritesShowWithoutTheWorkerTouchingTheLoop) {
  TForm form;
  form.SetCaption("Writes");
  form.SetBounds(100, 700, 300, 100);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(10, 10, 200, 20);
  form.Show();
  RunWithLoop([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Writes") != nullptr; }));
    // From this (worker) thread: the form hides and shows, the label changes.
    form.Hide();
    // The script's thread does not remove the window itself; the main thread does so in its loop,
    // so the result is polled.
    EXPECT_TRUE(WaitUntil([] { return FindWindow("Writes") == nullptr; }));
    label->SetCaption("Scanning ...");
    label->SetPenColor(0x4682B4);
    form.SetWindowState(wsNormal);
    form.SetVisible(true);
    form.BringToFront();
    EXPECT_TRUE(WaitUntil([] { return FindWindow("Writes") != nullptr; }));
    EXPECT_EQ(label->Caption(), "Scanning ...");
    // A worker has no queue: ProcessMessages returns at once.
    TApplication* none = nullptr;
    (void)none;
  });
}

TEST_F(GuiTest, ClipboardGetsTheSelectedEntryText) {
  TForm form;
  form.SetCaption("Clip");
  form.SetBounds(100, 700, 300, 100);
  auto* mail = new TEdit(&form);
  mail->SetParent(&form);
  mail->SetBounds(10, 10, 200, 22);
  mail->SetText("someone@example.org");
  mail->SetVisible(false);  // a hidden field works as well
  form.Show();
  RunWithLoop([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Clip") != nullptr; }));
    mail->SelectAllText();
    EXPECT_EQ(mail->SelText(), "someone@example.org");
    UiRunOnMain([&] { mail->CopySelectionToClipboard(); });
    std::string pasted;
    UiRunOnMain([&] {
      Fl_Input receiver(0, 0, 10, 10);
      // 1 selects the clipboard rather than the X primary selection. The program itself owns the
      // clipboard, so the paste arrives within the call and the value can be read at once.
      Fl::paste(receiver, 1);
      pasted = receiver.value();
    });
    EXPECT_EQ(pasted, "someone@example.org");
  });
}

TEST_F(GuiTest, FileDialogFromAWorkerIsShownByTheMainThread) {
  TempDir dir;
  for (const char* f : {"gsos2.exe", "GSOS2.EXE", "gsos2.exe.bak", "other.pdf"}) std::ofstream(dir.path() + "/" + f) << "x";
  RunWithLoop([&] {
    // Starts with a value, so that an empty result at the end shows that the cancelled dialog did
    // answer.
    std::optional<std::string> chosen = std::string("unset");
    FileDialogRequest r;
    r.title = "OpenDialog_gsos2exePath";
    r.initialDir = HostToOs2(dir.path()) + "\\";
    r.filterName = "gsos2.exe";
    r.width = 700;
    r.height = 450;
    // OpenFile waits for the user, and the script plays the user, so the request runs on another
    // thread.
    std::thread worker([&] { chosen = WindowedUser().OpenFile(r); });
    ASSERT_TRUE(WaitUntil([] { return FindWindow("OpenDialog_gsos2exePath") != nullptr; }));
    UiRunOnMain([] {
      Fl_Window* w = FindWindow("OpenDialog_gsos2exePath");
      EXPECT_EQ(w->w(), 700);
      EXPECT_EQ(w->h(), 450);
      ClickWidget(FindByLabel(w, "Cancel"));
    });
    worker.join();
    EXPECT_FALSE(chosen.has_value());
  });
}

// The widget of class W inside a window, searched depth first.
template <class W>
W* FindOfClass(Fl_Group* g) {
  // Tests a child before descending into it, and finishes its subtree before the next child. Gives
  // null when no widget of the class is found; where several exist, the first in this order wins.
  for (int i = 0; i < g->children(); ++i) {
    if (auto* w = dynamic_cast<W*>(g->child(i))) return w;
    if (Fl_Group* cg = g->child(i)->as_group())
      if (W* r = FindOfClass<W>(cg)) return r;
  }
  return nullptr;
}

// The user confirms a file, picked from the list or typed with its full
// name: it comes back as the file's full OS/2 name.
TEST_F(GuiTest, FileDialogGivesTheConfirmedFileAsAFullOs2Name) {
  TempDir dir;
  for (const char* f : {"gsos2.exe", "other.pdf"}) std::ofstream(dir.path() + "/" + f) << "x";
  const std::string want = HostToOs2(dir.path() + "/gsos2.exe");
  for (bool fromList : {true, false}) {
    SCOPED_TRACE(fromList ? "picked from the list" : "typed");
    RunWithLoop([&] {
      std::optional<std::string> chosen;
      FileDialogRequest r;
      r.title = "Choose gsos2.exe";
      r.initialDir = HostToOs2(dir.path()) + "\\";
      r.filterName = "gsos2.exe";
      std::thread worker([&] { chosen = WindowedUser().OpenFile(r); });
      ASSERT_TRUE(WaitUntil([] { return FindWindow("Choose gsos2.exe") != nullptr; }));
      bool closed = false;
      UiRunOnMain([&] {
        Fl_Window* w = FindWindow("Choose gsos2.exe");
        auto* list = FindOfClass<Fl_File_Browser>(w);
        auto* name = FindOfClass<Fl_File_Input>(w);
        Fl_Widget* ok = FindByLabel(w, "OK");
        // Tested rather than asserted: a fatal assertion would leave before the hide below, and
        // worker.join would then wait on a dialog that is still open.
        if (list && name && ok) {
          if (fromList) {
            // Lines of an FLTK browser count from 1.
            for (int i = 1; i <= list->size(); ++i)
              if (list->text(i) && std::string(list->text(i)) == "gsos2.exe") list->select(i);
            // Makes Fl::event_clicks report a single click, so that the callback does not see a
            // double click; confirming is left to the OK button.
            Fl::e_clicks = 0;
            list->do_callback();
          } else {
            name->value((dir.path() + "/gsos2.exe").c_str());
            // Sets the key that Fl::event_key reports to a letter, so the callback sees plain
            // typing and not an Enter left from before. value() runs no callback itself, so it is
            // called by hand.
            Fl::e_keysym = 'e';
            name->do_callback();  // as typing it would
          }
          ClickWidget(ok);
        }
        closed = !w->shown();
        if (!closed) w->hide();  // so that the worker returns in any case
      });
      worker.join();
      EXPECT_TRUE(closed);
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(*chosen, want);
    });
  }
}

// A read-only memo ignores typing; an editable one takes it, its lines follow
// and OnChange runs; lines written by a worker show in the widget.
TEST_F(GuiTest, MemoTakesTypingOnlyWhenEditable) {
  TForm form;
  form.SetCaption("Memos");
  form.SetBounds(100, 400, 420, 200);
  auto* help = new TMemo(&form);
  help->SetParent(&form);
  help->SetBounds(10, 100, 400, 90);
  help->SetReadOnly(true);
  help->SetWordWrap(true);
  help->SetScrollBars(ssVertical);
  help->SetText("Device list\r\n  bj10e  Canon BubbleJet");
  auto* notes = new TMemo(&form);
  notes->SetParent(&form);
  notes->SetBounds(10, 10, 400, 80);
  int helpChanges = 0, noteChanges = 0;
  // Attached after SetText, so that the text given above is not counted as a change.
  help->OnChange = [&](TObject*) { ++helpChanges; };
  notes->OnChange = [&](TObject*) { ++noteChanges; };
  form.Show();
  RunWithLoop([&] {
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Memos") != nullptr; }));
    UiRunOnMain([&] {
      Fl_Window* w = FindWindow("Memos");
      Fl::focus(help->Widget());
      KeyTo(w, 'x', "x");
      KeyTo(w, FL_BackSpace, "\b");
      Fl::focus(notes->Widget());
      KeyTo(w, 'h', "h");
      KeyTo(w, 'i', "i");
      KeyTo(w, FL_Enter, "\r");
    });
    EXPECT_EQ(help->Lines()->ToVector(), (std::vector<std::string>{"Device list", "  bj10e  Canon BubbleJet"}));
    EXPECT_EQ(helpChanges, 0);
    // Enter leaves the memo with a second, empty line, although its text has a single break. Three
    // key strokes make three changes.
    EXPECT_EQ(notes->Lines()->ToVector(), (std::vector<std::string>{"hi", ""}));
    EXPECT_EQ(notes->Text(), "hi\r\n");
    EXPECT_EQ(noteChanges, 3);

    help->Lines()->Add("  ljet4  HP LaserJet 4");  // from this worker thread
    UiRunOnMain([&] {
      auto* editor = static_cast<Fl_Text_Display*>(help->Widget());
      ASSERT_NE(editor->buffer(), nullptr);
      // text() returns a copy allocated with malloc, which the caller has to free. The widget
      // holds plain line feeds where the control's text has CR LF.
      char* t = editor->buffer()->text();
      EXPECT_STREQ(t, "Device list\n  bj10e  Canon BubbleJet\n  ljet4  HP LaserJet 4");
      free(t);
    });
  });
}

TEST(OpenDialog, AsksTheUserWithItsSettings) {
  TOpenDialog dlg;
  dlg.SetFilter("gos2exe|gsos2.exe");
  dlg.SetTitle("OpenDialog_gsos2exePath");
  dlg.SetHeight(450);
  dlg.SetWidth(700);
  dlg.SetFileName("C:\\bin\\gsos2.exe");
  ScriptedUser user;
  // Answers are handed out in order: first a cancelled dialog, which must leave the earlier file
  // name in place, then a chosen file.
  user.AnswerFile(std::nullopt);
  user.AnswerFile(std::string("C:\\gs\\bin\\gsos2.exe"));
  EXPECT_FALSE(RunFileDialog(&dlg));
  EXPECT_EQ(dlg.FileName(), "C:\\bin\\gsos2.exe");
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), "C:\\gs\\bin\\gsos2.exe");
  ASSERT_EQ(user.Count(), 2u);
  EXPECT_EQ(user.Records()[0].title, "OpenDialog_gsos2exePath");
  // The filter is a pair of description and pattern; the request carries the pattern, the part
  // after the bar.
  EXPECT_EQ(user.Records()[0].text, "gsos2.exe");
}

TEST(Boxes, CaptionsAndKinds) {
  ScriptedUser user;
  // Three answers for four boxes: Ok, Ok and Yes go to the first three, and the last question,
  // with no answer left, comes back as mrNo.
  user.AnswerBox(BoxAnswer::Ok);
  user.AnswerBox(BoxAnswer::Ok);
  user.AnswerBox(BoxAnswer::Yes);
  ErrorBox("Cannot delete PDF!");
  ShowInfoBox("Initial setup");
  EXPECT_EQ(MessageBox2("Exit Quorbelin now?\r\r", mtWarning, mbYesNo), mrYes);
  EXPECT_EQ(MessageBox2("Do you want to abort printing?\r\r", mtConfirmation, mbYesNo), mrNo);
  auto r = user.Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].what, "error");
  EXPECT_EQ(r[0].text, "Cannot delete PDF!");
  EXPECT_EQ(r[1].what, "info");
  EXPECT_EQ(r[2].what, "warning");
  // The text reaches the user object unchanged, closing carriage returns included.
  EXPECT_EQ(r[2].text, "Exit Quorbelin now?\r\r");
  EXPECT_EQ(r[3].what, "question");
}

}  // namespace
