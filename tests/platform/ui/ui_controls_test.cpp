// Control semantics that hold with or without a display: code writes run no
// handler, the track bar's change rule, the notebook's tabs and page changes,
// combo text, string lists, fonts, colours and positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/NameSpace.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StringList.h"
#include "platform/ui/UiPrivate.h"
#include "UiTestSupport.h"

// Exercises controls, string lists, fonts, colours and the file dialog's start folder through
// their setters and getters, without showing a form. A typical test attaches a handler, writes a
// value from code, then compares the value read back and the number of handler calls, which
// Counter keeps. The notebook tests share a fixture that builds the pages afresh for each test.
// Registering the environment during static initialisation makes the framework set it up before
// the program's first test and own the object.
static auto* const g_env = ::testing::AddGlobalTestEnvironment(new uitest::PrefixEnvironment);

namespace {

// Handler's lambda holds a pointer to this Counter, so the Counter must neither move nor go out of
// scope while a control may still call it.
struct Counter {
  int calls = 0;
  TObject* sender = nullptr;
  TNotifyEvent Handler() {
    return [this](TObject* s) { ++calls; sender = s; };
  }
};

TEST(CodeWrites, RunNoHandler) {
  TForm form;
  auto* box = new TCheckBox(&form);
  auto* button = new TButton(&form);
  box->SetParent(&form);
  button->SetParent(&form);
  Counter boxClicks, buttonClicks;
  box->OnClick = boxClicks.Handler();
  button->OnClick = buttonClicks.Handler();

  box->SetChecked(true);
  box->SetChecked(false);
  box->SetVisible(false);
  box->SetEnabled(false);
  button->SetVisible(false);
  button->SetEnabled(false);
  button->Show();
  EXPECT_EQ(boxClicks.calls, 0);
  EXPECT_EQ(buttonClicks.calls, 0);
  EXPECT_FALSE(box->Checked());
  EXPECT_TRUE(button->Visible());
  EXPECT_FALSE(button->Enabled());

  // A click of the program's own (Click) runs the handler with the sender.
  button->Click();
  // The button was disabled above and stays so: Click from code is expected to run the handler
  // whatever Enabled says.
  EXPECT_EQ(buttonClicks.calls, 1);
  EXPECT_EQ(buttonClicks.sender, button);
}

TEST(TrackBar, PositionWriteClipsAndFiresOnlyOnChange) {
  struct Case { LONG write; LONG expect; bool fires; };
  // Range 1..3, start 2. Writing 7 is clipped to 3 and fires; 0 and -5 are clipped to 1 and fire;
  // 2 equals the current position, so nothing fires. The clipped value decides, not the written
  // one.
  const Case cases[] = {{7, 3, true}, {0, 1, true}, {2, 2, false}, {3, 3, true}, {-5, 1, true}};
  for (const Case& c : cases) {
    TTrackBar bar;
    bar.SetMin(1);
    bar.SetMax(3);
    bar.SetPosition(2);
    Counter changes;
    // Attached after the range and the start value are set, so that those writes are not counted.
    bar.OnChange = changes.Handler();
    bar.SetPosition(c.write);
    EXPECT_EQ(bar.Position(), c.expect) << "write " << c.write;
    EXPECT_EQ(changes.calls, c.fires ? 1 : 0) << "write " << c.write;
    // Writing the same value again never fires.
    bar.SetPosition(c.expect);
    EXPECT_EQ(changes.calls, c.fires ? 1 : 0) << "write " << c.write << " again";
  }
}

TEST(TrackBar, HandlerSeesNewPosition) {
  TTrackBar bar;
  bar.SetMin(1);
  bar.SetMax(3);
  bar.SetPosition(2);
  // 0 lies outside the range 1..3, so a 1 in seen can only have come from the handler, which must
  // find the new position already stored.
  LONG seen = 0;
  bar.OnChange = [&](TObject*) { seen = bar.Position(); };
  bar.SetPosition(1);
  EXPECT_EQ(seen, 1);
}

// The main window's notebook: six pages, four tabs.
class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nb = new TTabbedNotebook(&form);
    nb->SetParent(&form);
    nb->SetBounds(10, 10, 774, 276);
    for (const char* c : {"Print", "Setup", "", "", "Readme", "About"}) nb->AddPage(c);
    nb->OnPageChanged = changes.Handler();
  }
  TForm form;
  TTabbedNotebook* nb = nullptr;
  Counter changes;
};

TEST_F(NotebookTest, PagesWithoutCaptionJoinThePreviousTab) {
  EXPECT_EQ(nb->PageCount(), 6);
  EXPECT_EQ(nb->TabCount(), 4);
  // A page with an empty caption gets the tab of the page before it: pages 1, 2 and 3 share tab 1
  // (Setup), so Readme, page 4, is tab 2 and About, page 5, is tab 3.
  const LONG tabs[] = {0, 1, 1, 1, 2, 3};
  for (LONG p = 0; p < 6; ++p) EXPECT_EQ(nb->TabOfPage(p), tabs[p]) << "page " << p;
  EXPECT_EQ(nb->PageIndex(), 0);
  EXPECT_EQ(nb->PageStatusText(), "");
  nb->SetPageIndex(2);
  // Page 2 has no caption of its own and answers with that of its tab. It is the second of pages 1
  // to 3, hence "Page 2 of 3".
  EXPECT_EQ(nb->ActivePage(), "Setup");
  EXPECT_EQ(nb->PageStatusText(), "Page 2 of 3");
}

TEST_F(NotebookTest, EveryRealChangeFiresOnceAndTheCurrentPageNever) {
  nb->SetPageIndex(0);  // already current
  nb->SetActivePage("print");
  EXPECT_EQ(changes.calls, 0);

  nb->SetActivePage("SETUP");  // by name, ignoring case
  EXPECT_EQ(nb->PageIndex(), 1);
  EXPECT_EQ(changes.calls, 1);
  EXPECT_EQ(changes.sender, nb);

  // None of these three is a change: Setup is already current, the second name is unknown, and 17
  // lies past the last index, 5. Bad names and indexes are ignored without an exception.
  nb->SetActivePage("Setup");
  nb->SetActivePage("no such page");
  nb->SetPageIndex(17);
  EXPECT_EQ(changes.calls, 1);

  nb->TurnPage(+1);
  EXPECT_EQ(nb->PageIndex(), 2);
  nb->TurnPage(+1);
  nb->TurnPage(+1);  // the tab's last page: turning further does nothing
  EXPECT_EQ(nb->PageIndex(), 3);
  EXPECT_EQ(nb->PageStatusText(), "Page 3 of 3");
  EXPECT_EQ(changes.calls, 3);

  nb->SelectTab(3);
  EXPECT_EQ(nb->ActivePage(), "About");
  EXPECT_EQ(nb->PageIndex(), 5);
  EXPECT_EQ(changes.calls, 4);
}

TEST_F(NotebookTest, HandlerRunsOnTheCallingThreadWithTheNewPage) {
  // A default id belongs to no thread, so the last check alone would pass without a call; seen ==
  // 4 shows that the handler ran. join comes before the reads, so they do not race with the
  // worker.
  std::thread::id ran;
  LONG seen = -1;
  nb->OnPageChanged = [&](TObject*) {
    ran = std::this_thread::get_id();
    seen = nb->PageIndex();
  };
  std::thread worker([&] { nb->SetPageIndex(4); });
  worker.join();
  EXPECT_EQ(seen, 4);
  EXPECT_NE(ran, std::this_thread::get_id());
}

TEST(ComboBox, TextIsWrittenAndReadWhole) {
  TComboBox combo;
  int selects = 0, changes = 0;
  combo.OnItemSelect = [&](TObject*, LONG) { ++selects; };
  combo.OnChange = [&](TObject*) { ++changes; };
  // FLTK menus and labels can read a backslash, a slash, a leading underscore, & and @ as markup.
  // The text must come back unchanged all the same.
  const std::string texts[] = {"C:\\bin\\gsos2.exe -q", "Z:/dev/null", "_divider\tcut", "a@b&c", ""};
  for (const std::string& t : texts) {
    combo.SetText(t);
    EXPECT_EQ(combo.Text(), t);
  }
  TStringList printers({"Queue one (LASERJET)", "Queue/two \\ back"});
  combo.SetItems(printers);
  printers.Clear();  // the combo holds a copy
  ASSERT_EQ(combo.Items()->Count(), 2);
  EXPECT_EQ(combo.Items()->Strings(1), "Queue/two \\ back");
  combo.SetText(combo.Items()->Strings(1));
  EXPECT_EQ(combo.Text(), "Queue/two \\ back");
  combo.SetItemIndex(0);
  EXPECT_EQ(combo.Text(), "Queue one (LASERJET)");
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_THROW(combo.Items()->Strings(2), EStringListError);
}

// An entry field reports every change of its text, also one the program
// makes; writing the text it already holds is no change.
TEST(Edit, TextWriteRunsOnChangeOnlyWhenTheTextChanges) {
  TEdit edit;
  std::vector<std::string> seen;
  edit.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &edit);
    seen.push_back(edit.Text());
  };
  edit.SetText("Opera");
  edit.SetText("Opera");
  edit.SetText("");
  edit.SetText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"Opera", ""}));
  // The whole text, whatever it holds.
  const std::string odd = "C:\\PSFONTS, Z:/usr/share/fonts  @&";
  edit.SetText(odd);
  EXPECT_EQ(edit.Text(), odd);
  edit.SelectAllText();
  EXPECT_EQ(edit.SelText(), odd);
}

TEST(StringList, IndexErrorsAndText) {
  TStringList l;
  EXPECT_THROW(l.Get(0), EStringListError);
  l.Add("one");
  l.Add("two");
  EXPECT_THROW(l.Get(-1), EStringListError);
  // With two entries, Put accepts 0 and 1, while Insert also accepts 2, the place after the last
  // entry; 3 would leave a gap and throws.
  EXPECT_THROW(l.Put(2, "x"), EStringListError);
  EXPECT_THROW(l.Delete(5), EStringListError);
  EXPECT_THROW(l.Insert(3, "x"), EStringListError);
  l.Insert(2, "three");
  EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(l.IndexOf("TWO"), 1);
  // CR LF, a lone LF and a lone CR each end a line, and the break at the very end starts no fifth,
  // empty entry.
  l.SetText("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(StringList, SaveToFileWritesCrLfAndReplacesTheFile) {
  uitest::TempDir dir;
  // Longer than the 15 bytes the list writes, so remains of the old text would show up in the
  // comparison.
  std::string host = dir.path() + "/Quorbelin_tmp.txt";
  { std::ofstream(host) << "an older and much longer text that must go away entirely\n"; }
  TStringList l({"first", "", "last"});
  l.SaveToFile(HostToOs2(host));
  std::ifstream in(host, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "first\r\n\r\nlast\r\n");

  EXPECT_THROW(l.SaveToFile(HostToOs2(dir.path() + "/no/such/folder/x.txt")), EFCreateError);

  TStringList back;
  back.LoadFromFile(HostToOs2(host));
  EXPECT_EQ(back.ToVector(), l.ToVector());
}

TEST(Fonts, OsTwoNamesParse) {
  struct Case { const char* text; const char* face; int size; unsigned style; int px; };
  // px is the point size at 96 dots per inch, rounded: 9 * 96 / 72 = 12, 26 gives 34.67 and so 35,
  // 10 gives 13.33 and so 13. Style words may follow a space or a dot, and a face name may itself
  // contain a space, as Tms Rmn does.
  const Case cases[] = {
      {"9.WarpSans", "WarpSans", 9, 0, 12},
      {"9.WarpSans Bold", "WarpSans", 9, fsBold, 12},
      {"26.Tms Rmn Bold Italic", "Tms Rmn", 26, fsBold | fsItalic, 35},
      {"9.WarpSans.Underscore", "WarpSans", 9, fsUnderline, 12},
      {"10.Helv.Bold.Italic", "Helv", 10, fsBold | fsItalic, 13},
  };
  for (const Case& c : cases) {
    TFont f = TFont::FromText(c.text);
    EXPECT_EQ(f.Name, c.face) << c.text;
    EXPECT_EQ(f.Size, c.size) << c.text;
    EXPECT_EQ(f.Style, c.style) << c.text;
    EXPECT_EQ(f.PixelSize(), c.px) << c.text;
    EXPECT_EQ(TFont::FromText(f.ToText()), f) << c.text;
  }
  EXPECT_THROW(TFont::FromText("WarpSans"), EConvertError);
  EXPECT_THROW(TFont::FromText("9."), EConvertError);
}

TEST(Colors, TextForms) {
  EXPECT_EQ(ColorFromText("0x00C6D2D2"), 0xC6D2D2);
  EXPECT_EQ(ColorFromText("#8B9CAD"), 0x8B9CAD);
  EXPECT_EQ(ColorFromText("clRed"), 0xFF0000);
  EXPECT_EQ(ColorFromText("CLBTNFACE"), clBtnFace);
  EXPECT_EQ(ColorFromText("16711680"), 0xFF0000);
  EXPECT_THROW(ColorFromText("reddish"), EConvertError);
  EXPECT_THROW(ColorFromText("0xZZ"), EConvertError);
}

TEST(Positions, BottomLeftMeasuresAndAnchors) {
  TForm form;
  // Bounds are left, bottom, width and height, with bottom counted upwards from the parent's lower
  // edge. Top follows as parent height - bottom - height: 415 - 55 - 350 = 10 for the memo.
  form.SetBounds(256, 348, 568, 415);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(10, 55, 546, 350);
  memo->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* close = new TButton(&form);
  close->SetParent(&form);
  close->SetBounds(430, 10, 125, 30);
  close->SetAnchors(akRight | akBottom);
  auto* plain = new TLabel(&form);
  plain->SetParent(&form);
  plain->SetBounds(10, 380, 50, 20);

  EXPECT_EQ(memo->Top(), 415 - 55 - 350);
  int x, y, w, h;
  close->GetWindowRect(x, y, w, h);
  EXPECT_EQ(x, 430);
  EXPECT_EQ(y, 415 - 10 - 30);

  // The form grows by 100 each way. The memo is tied to all four edges and stretches to 646 x 450.
  // The button is tied to the right and bottom, so it keeps its size and moves from 430 to 530,
  // still 13 from the right edge (668 - 530 - 125).
  form.SetWidth(668);
  form.SetHeight(515);
  EXPECT_EQ(memo->Width(), 646);
  EXPECT_EQ(memo->Height(), 450);
  EXPECT_EQ(memo->Top(), 10);  // keeps its distance to the top edge
  EXPECT_EQ(close->Left(), 530);
  EXPECT_EQ(close->Bottom(), 10);
  EXPECT_EQ(form.Width() - close->Left() - close->Width(), 13);
  // Left and bottom (the default) keep their distance to those edges.
  EXPECT_EQ(plain->Bottom(), 380);
  EXPECT_EQ(plain->Left(), 10);

  plain->SetTop(5);
  EXPECT_EQ(plain->Bottom(), 515 - 5 - 20);
}

// The file dialog opens where the user can reach the program's files: the
// asked folder, else the current one on a program drive, else the boot drive.
TEST(FileDialogFolder, AskedThenCurrentOnADriveElseTheBootDrive) {
  namespace fs = std::filesystem;
  // The current folder belongs to the whole process, so it is saved here and put back at the end
  // for the tests that follow.
  const fs::path old = fs::current_path();
  const std::string driveC = Os2ToHost("C:\\");
  fs::create_directories(Os2ToHost("C:\\bin"));
  const auto same = [](const std::string& a, const std::string& b) {
    return fs::weakly_canonical(a) == fs::weakly_canonical(b);
  };
  EXPECT_TRUE(same(detail::FileChooserStartFolder("C:\\bin\\"), Os2ToHost("C:\\bin\\")));
  fs::current_path(Os2ToHost("C:\\bin"));
  EXPECT_TRUE(same(detail::FileChooserStartFolder(""), Os2ToHost("C:\\bin")));
  fs::current_path("/");  // Z:\, outside the program's drive
  EXPECT_TRUE(same(detail::FileChooserStartFolder(""), driveC));
  fs::current_path(old);
}

}  // namespace
