// TGlyphButton: defaults, the down picture and caption and their ownership,
// toggling, groups, the stored data; on a display, which picture and caption
// show and how the down state is drawn.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/GlyphBtn.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiLock.h"
#include "tests/platform/ui/ControlScreen.h"

namespace {

// Calls the mouse handlers directly, so a test can click without a display or an event loop. The
// default point (5, 5) lies inside a new button, which is 30 by 30.
class ProbeGlyphButton : public TGlyphButton {
 public:
  using TGlyphButton::TGlyphButton;
  void Press(LONG x = 5, LONG y = 5) { MouseDown(mbLeft, ssLeft, x, y); }
  void Move(LONG x, LONG y) { MouseMove(ssLeft, x, y); }
  void Release(LONG x = 5, LONG y = 5) { MouseUp(mbLeft, 0, x, y); }
  void ClickAt(LONG x = 5, LONG y = 5) {
    Press(x, y);
    Release(x, y);
  }
};

// A picture whose top-left pel is its background, with a square of `figure`.
std::unique_ptr<TBitmap> Picture(int w, int h, TColor figure, TColor background = 0xC6D2D2) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h, background);
  // Leaves a border of two background pels on every side. An 8 by 8 picture gets a 4 by 4 figure
  // covering 2 to 5, so pel (3, 3) lies in it; a 4 by 4 picture gets no figure at all and can be
  // told apart only by its size or background.
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) b->SetPixel(x, y, figure);
  return b;
}

class GlyphButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiInitMainThread();
    form_ = NewComponent<TForm>(nullptr);
  }
  void TearDown() override {
    delete form_;
    UiDoneMainThread();
  }
  ProbeGlyphButton* NewButton() {
    auto* b = NewComponent<ProbeGlyphButton>(form_);
    b->SetParent(form_);
    // Records Down from inside the handler, which shows that the state has already changed by the
    // time OnClick runs: a click on an up button records true.
    b->OnClick = [this, b](TObject*) { seen_.push_back(b->Down()); };
    return b;
  }
  TForm* form_ = nullptr;
  std::vector<bool> seen_;  // Down as each OnClick saw it
};

}  // namespace

TEST_F(GlyphButtonTest, NewButtonIsAnUpToggleWithNothingDown) {
  ProbeGlyphButton* b = NewButton();
  EXPECT_EQ(b->ClassName(), "TGlyphButton");
  EXPECT_EQ(b->Width(), 30);
  EXPECT_EQ(b->Height(), 30);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(b->GroupIndex(), 1);
  EXPECT_TRUE(b->AllowAllUp());
  EXPECT_EQ(b->Kind(), 0);
  EXPECT_TRUE(b->AllowDrawDown());
  EXPECT_TRUE(b->AllowDrawFrame());
  EXPECT_EQ(b->CaptionOff(), "");
  EXPECT_EQ(b->CaptionOn(), "");
  // Zero means that no ON caption was ever written; writing an empty one already gives a block of
  // 1.
  EXPECT_EQ(b->CaptionOnBlockSize(), 0u);
  EXPECT_EQ(b->Layout(), blGlyphLeft);
  EXPECT_EQ(b->Margin(), -1);
  EXPECT_EQ(b->Spacing(), 4);
  // Has to be asked before GlyphOn is read, because that read makes the picture.
  EXPECT_FALSE(b->HasGlyphOn());
  TBitmap* on = b->GlyphOn();
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(on->Empty());
  EXPECT_EQ(b->GlyphOn(), on) << "the picture made on first read is kept";
}

TEST_F(GlyphButtonTest, EachClickTogglesAndRunsOnClickOnce) {
  ProbeGlyphButton* b = NewButton();
  b->ClickAt();
  EXPECT_TRUE(b->Down());
  b->ClickAt();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(seen_, (std::vector<bool>{true, false}));
  // Held on an up button: shows down inside, up outside; released outside:
  // nothing happens.
  b->Press(3, 3);
  EXPECT_TRUE(b->Down());
  // The button is 30 wide, so x = 100 is outside. Down follows the pointer while the mouse button
  // is held, and only a release inside completes the click.
  b->Move(100, 3);
  EXPECT_FALSE(b->Down());
  b->Release(100, 3);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(seen_.size(), 2u);
  // Writing Down from code runs no OnClick.
  b->SetDown(true);
  b->SetDown(false);
  EXPECT_EQ(seen_.size(), 2u);
  // Disabled: no clicks, but Down can still be written.
  b->SetEnabled(false);
  b->ClickAt();
  EXPECT_FALSE(b->Down());
  b->SetDown(true);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(GlyphButtonTest, TwoButtonsOfOneParentShareTheDefaultGroup) {
  ProbeGlyphButton* a = NewButton();
  ProbeGlyphButton* b = NewButton();
  a->SetDown(true);
  // Both buttons have group 1 and the same parent, so putting one down raises the other. This
  // holds for writes from code as well as for the click below.
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  a->ClickAt();
  EXPECT_TRUE(a->Down());
  EXPECT_FALSE(b->Down());
}

TEST_F(GlyphButtonTest, GlyphOnIsACopyOwnedByTheButton) {
  ProbeGlyphButton* b = NewButton();
  auto p = Picture(8, 8, 0xFF0000);
  b->SetGlyphOn(p.get());
  TBitmap* on = b->GlyphOn();
  EXPECT_NE(on, p.get());
  EXPECT_TRUE(on->ComponentState() & csDetail);
  EXPECT_EQ(on->Pixel(3, 3), 0xFF0000);
  // Changes the caller's picture after the write. Had the button kept the pointer instead of a
  // copy, its own pel would now read 0x0000FF too.
  p->SetPixel(3, 3, 0x0000FF);
  EXPECT_EQ(on->Pixel(3, 3), 0xFF0000) << "the caller keeps its picture";

  // Written with its own GlyphOn: a fresh copy; the old one stays usable for
  // the caller that passed it in.
  b->SetGlyphOn(on);
  TBitmap* fresh = b->GlyphOn();
  EXPECT_NE(fresh, on);
  EXPECT_EQ(fresh->Pixel(3, 3), 0xFF0000);
  EXPECT_EQ(on->Pixel(3, 3), 0xFF0000);

  b->SetGlyphOn(nullptr);
  // Checked before GlyphOn is read again, since that read makes a new empty picture in place of
  // the dropped one.
  EXPECT_FALSE(b->HasGlyphOn());
  EXPECT_TRUE(b->GlyphOn()->Empty());

  // GlyphOff is the inherited Glyph.
  b->SetGlyphOff(p.get());
  EXPECT_EQ(b->GlyphOff(), b->Glyph());
  // The pel is 0x0000FF because the caller's picture was recoloured further up, before it was
  // passed in here.
  EXPECT_EQ(b->GlyphOff()->Pixel(3, 3), 0x0000FF);
}

TEST_F(GlyphButtonTest, CaptionOnTakesItsLengthPlusOneAndAtMost255Characters) {
  ProbeGlyphButton* b = NewButton();
  struct Case {
    std::string text;
    std::string kept;
    std::size_t block;
  };
  // The block is the kept length plus one: the first text has 19 characters and takes 20. A text
  // of 300 is cut to 255, so it takes 256, the same as one that just fits.
  const Case cases[] = {
      {"  stop scanning ...", "  stop scanning ...", 20},
      {"", "", 1},
      {std::string(255, 'x'), std::string(255, 'x'), 256},
      {std::string(300, 'y'), std::string(255, 'y'), 256},
  };
  for (const Case& c : cases) {
    b->SetCaptionOn(c.text);
    EXPECT_EQ(b->CaptionOn(), c.kept);
    EXPECT_EQ(b->CaptionOnBlockSize(), c.block);
  }
  b->SetCaptionOff("  start scanning ...");
  EXPECT_EQ(b->Caption(), "  start scanning ...");
}

TEST_F(GlyphButtonTest, StoredDataReadsGlyphOnAndWritesItAfterGlyph) {
  // Three different sizes, 6, 8 and 4, so that the width alone tells which data a picture was read
  // from.
  const std::vector<unsigned char> off = Picture(6, 6, 0x00FF00)->SaveToMemory();
  const std::vector<unsigned char> on = Picture(8, 8, 0xFF0000)->SaveToMemory();
  const std::vector<unsigned char> other = Picture(4, 4, 0x0000FF)->SaveToMemory();

  ProbeGlyphButton* b = NewButton();
  // No data: GlyphOn is still made, empty.
  b->ReadFormResource("rnGlyphOn", on.data(), 0);
  EXPECT_TRUE(b->HasGlyphOn());
  EXPECT_TRUE(b->GlyphOn()->Empty());
  b->ReadFormResource("rnglyphon", on.data(), on.size());
  EXPECT_TRUE(b->GlyphOn()->Empty()) << "the name is compared exactly";
  b->ReadFormResource("rnGlyph", off.data(), off.size());
  b->ReadFormResource("rnGlyphOn", on.data(), on.size());
  b->ReadFormResource("rnGlyphOn", other.data(), other.size());
  EXPECT_EQ(b->GlyphOff()->Width(), 6);
  EXPECT_EQ(b->GlyphOn()->Width(), 8) << "a second rnGlyphOn changes nothing";

  TResourceStream s;
  ASSERT_TRUE(b->WriteFormResource(s));
  const auto& r = s.Resources();
  // Guards the index r.size() - 2 below, which would wrap round on a shorter list. The two
  // pictures must be the last entries, in this order, with the same bytes that were read.
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[r.size() - 2].name, "rnGlyph");
  EXPECT_EQ(r[r.size() - 2].data, off);
  EXPECT_EQ(r.back().name, "rnGlyphOn");
  EXPECT_EQ(r.back().data, on);

  // No GlyphOn: no "rnGlyphOn". An inner part of another component: none either.
  ProbeGlyphButton* bare = NewButton();
  TResourceStream s2;
  ASSERT_TRUE(bare->WriteFormResource(s2));
  for (const auto& res : s2.Resources()) EXPECT_NE(res.name, "rnGlyphOn");
  // The same button, with its picture still set, is now marked as a detail, so it is the flag and
  // not a missing picture that keeps rnGlyphOn out.
  b->IncludeState(csDetail);
  TResourceStream s3;
  ASSERT_TRUE(b->WriteFormResource(s3));
  for (const auto& res : s3.Resources()) EXPECT_NE(res.name, "rnGlyphOn");
}

TEST_F(GlyphButtonTest, StoredPropertiesOfTheClass) {
  ProbeGlyphButton* b = NewButton();
  EXPECT_TRUE(b->ReadProperty("CaptionOff", TLayoutValue::FromText("  start scanning ...")));
  EXPECT_TRUE(b->ReadProperty("CaptionOn", TLayoutValue::FromText("  stop scanning ...")));
  EXPECT_TRUE(b->ReadProperty("AllowDrawFrame", TLayoutValue::FromBool(false)));
  EXPECT_TRUE(b->ReadProperty("AllowDrawDown", TLayoutValue::FromBool(false)));
  EXPECT_TRUE(b->ReadProperty("Down", TLayoutValue::FromBool(true)));
  // ReadProperty returns false for a name the class does not take. The refused Caption must also
  // leave the text alone, which the CaptionOff check below confirms.
  EXPECT_FALSE(b->ReadProperty("Caption", TLayoutValue::FromText("x"))) << "CaptionOff takes its place";
  EXPECT_FALSE(b->ReadProperty("Kind", TLayoutValue::FromInt(1)));
  EXPECT_EQ(b->CaptionOff(), "  start scanning ...");
  EXPECT_EQ(b->CaptionOn(), "  stop scanning ...");
  EXPECT_FALSE(b->AllowDrawFrame());
  EXPECT_FALSE(b->AllowDrawDown());
  EXPECT_TRUE(b->Down());
}

// ---------------------------------------------------------------------------
namespace {

class GlyphButtonScreenTest : public GlyphButtonTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY is not set)";
    GlyphButtonTest::SetUp();
    form_->SetBounds(220, 320, 300, 100);
    // A colour used by no part of the button, so pels of the form cannot be mistaken for the
    // button's.
    form_->SetColor(0x8B9CAD);
  }
  // Shown windows and changed states reach the screen only through the event loop, so call this
  // before grabbing. Each wait returns early when an event arrives, so the ten take about 0.2
  // seconds at most.
  void Pump() {
    for (int i = 0; i < 10; ++i) Fl::wait(0.02);
    Fl::flush();
  }
  // The button's pels as drawn, row 0 at the top.
  std::vector<TColor> Grab(TControl* c) {
    uitest::ControlPels g = uitest::GrabControl(c);
    // At and Box work from the size stored here, so they are valid only for the pels of the latest
    // Grab.
    grabW_ = g.width;
    grabH_ = g.height;
    return std::move(g.pels);
  }
  // Pel in the button's own coordinates (lower-left origin).
  TColor At(const std::vector<TColor>& g, int x, int y) const {
    // Rows are stored from the top while y counts from the bottom. On a button of 211 by 40, (0,
    // 39) is index 0, the upper left corner, and (210, 0) is index 39 * 211 + 210 = 8439, the last
    // pel.
    return g[static_cast<std::size_t>(grabH_ - 1 - y) * grabW_ + x];
  }
  std::size_t Count(const std::vector<TColor>& g, TColor c) const {
    return static_cast<std::size_t>(std::count(g.begin(), g.end(), c));
  }
  // Bounding box (own coordinates) of the pels of colour c.
  TRect Box(const std::vector<TColor>& g, TColor c) const {
    // Starts inside out so that the first match sets all four sides. Right and Top are exclusive:
    // a single pel at (5, 7) gives 5, 7, 6, 8. A colour that does not occur leaves Right and Top
    // at -1, which is why the tests also check Count.
    TRect r{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < grabH_; ++y)
      for (int x = 0; x < grabW_; ++x)
        if (At(g, x, y) == c) {
          r.Left = std::min<LONG>(r.Left, x);
          r.Bottom = std::min<LONG>(r.Bottom, y);
          r.Right = std::max<LONG>(r.Right, x + 1);
          r.Top = std::max<LONG>(r.Top, y + 1);
        }
    return r;
  }
  ProbeGlyphButton* ShownButton() {
    ProbeGlyphButton* b = NewButton();
    b->SetBounds(10, 10, 211, 40);
    b->SetColor(0xDAE6E6);
    b->SetPenColor(0x0000FF);
    // The pictures are temporaries that are gone at the end of each statement, so the button must
    // not hold on to the pointers. Each figure and the caption have a colour of their own, so
    // counting a colour tells which part is drawn.
    b->SetGlyphOff(Picture(20, 20, 0x00C000).get());
    b->SetGlyphOn(Picture(18, 20, 0xE00000).get());
    b->SetCaptionOff("  start scanning ...");
    b->SetCaptionOn("  stop scanning ...");
    form_->Show();
    Pump();
    return b;
  }
  int grabW_ = 0, grabH_ = 0;
};

}  // namespace

TEST_F(GlyphButtonScreenTest, DownShowsTheOnPictureAndCaptionPressed) {
  ProbeGlyphButton* b = ShownButton();
  auto g = Grab(b);
  const TRect upGreen = Box(g, 0x00C000);
  EXPECT_GT(Count(g, 0x00C000), 0u);
  EXPECT_EQ(Count(g, 0xE00000), 0u);
  EXPECT_GT(Count(g, 0x0000FF), 0u) << "the caption in the pen colour";
  EXPECT_EQ(At(g, 0, 39), 0xFFFFFF) << "raised";

  b->ClickAt();
  Pump();
  g = Grab(b);
  EXPECT_EQ(Count(g, 0x00C000), 0u);
  const TRect downRed = Box(g, 0xE00000);
  EXPECT_GT(Count(g, 0xE00000), 0u);
  EXPECT_EQ(At(g, 0, 39), 0x808080) << "sunken";
  // The ON picture sits where the layout placed the OFF one, shifted one pel
  // right and one down.
  EXPECT_EQ(downRed.Left, upGreen.Left + 1);
  EXPECT_EQ(downRed.Top, upGreen.Top - 1);
}

TEST_F(GlyphButtonScreenTest, WithoutDrawDownTheDownStateIsDrawnReleased) {
  ProbeGlyphButton* b = ShownButton();
  // The place of the OFF figure while the button is up, kept as the reference for the unshifted ON
  // figure.
  const TRect upGreen = Box(Grab(b), 0x00C000);
  b->SetAllowDrawDown(false);
  b->SetDown(true);
  Pump();
  auto g = Grab(b);
  EXPECT_EQ(At(g, 0, 39), 0xFFFFFF) << "the frame never sinks";
  const TRect red = Box(g, 0xE00000);
  EXPECT_GT(Count(g, 0xE00000), 0u) << "the ON picture still shows";
  EXPECT_EQ(red.Left, upGreen.Left) << "no shift";
  EXPECT_EQ(red.Top, upGreen.Top);

  b->SetAllowDrawFrame(false);
  Pump();
  g = Grab(b);
  // Without a frame the corner pels show the button's own colour; the opposite corner is checked
  // too, as the frame's light and dark sides differ.
  EXPECT_EQ(At(g, 0, 39), 0xDAE6E6) << "no frame";
  EXPECT_EQ(At(g, 210, 0), 0xDAE6E6);
  EXPECT_GT(Count(g, 0xE00000), 0u);
  EXPECT_GT(Count(g, 0x0000FF), 0u);
}

TEST_F(GlyphButtonScreenTest, OnPartsShowOnlyWhereTheOffPartsExist) {
  // Both ON parts are set and stay set, so an empty count below can only come from the missing OFF
  // part.
  ProbeGlyphButton* b = ShownButton();
  // No OFF caption: no caption in either state.
  b->SetCaptionOff("");
  b->SetDown(true);
  Pump();
  EXPECT_EQ(Count(Grab(b), 0x0000FF), 0u);
  b->SetDown(false);
  Pump();
  EXPECT_EQ(Count(Grab(b), 0x0000FF), 0u);
  // No OFF picture: no picture in either state.
  b->SetGlyphOff(nullptr);
  b->SetDown(true);
  Pump();
  EXPECT_EQ(Count(Grab(b), 0xE00000), 0u);
}
