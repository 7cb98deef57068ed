// TSpeedButton: defaults, the click and group rules, the state shown while
// the mouse button is held, layout, stored glyph; and, on a display, the
// repaint order, the pressed look and the picture's background.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Buttons_Speed.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiLock.h"
#include "tests/platform/ui/ControlScreen.h"

namespace {

class ProbeButton : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  void Press(LONG x = 5, LONG y = 5) { MouseDown(mbLeft, ssLeft, x, y); }
  void Move(LONG x, LONG y) { MouseMove(ssLeft, x, y); }
  void Release(LONG x = 5, LONG y = 5) { MouseUp(mbLeft, 0, x, y); }
  void ClickAt(LONG x = 5, LONG y = 5) {
    Press(x, y);
    Release(x, y);
  }
  std::vector<std::string> steps;

 protected:
  void PaintFrame(bool pressed) override {
    steps.push_back(std::string("frame ") + (pressed ? "pressed" : "up"));
    TSpeedButton::PaintFrame(pressed);
  }
  void PaintCaption(const std::string& text, bool pressed) override {
    steps.push_back("caption " + text + (pressed ? " pressed" : " up"));
    TSpeedButton::PaintCaption(text, pressed);
  }
  void PaintGlyph(TBitmap* picture, bool pressed) override {
    steps.push_back(std::string("glyph ") + (pressed ? "pressed" : "up"));
    TSpeedButton::PaintGlyph(picture, pressed);
  }
};

// A picture whose top-left pel is its background: a red square on grey.
std::unique_ptr<TBitmap> Picture(int w, int h, TColor background = 0xC6D2D2, TColor figure = 0xFF0000) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h, background);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) b->SetPixel(x, y, figure);
  return b;
}

class SpeedButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiInitMainThread();
    form_ = NewComponent<TForm>(nullptr);
  }
  void TearDown() override {
    delete form_;
    UiDoneMainThread();
  }
  ProbeButton* NewButton(LONG group = 0, bool allowAllUp = false) {
    auto* b = NewComponent<ProbeButton>(form_);
    b->SetParent(form_);
    b->SetGroupIndex(group);
    b->SetAllowAllUp(allowAllUp);
    b->OnClick = [this, b](TObject* sender) {
      EXPECT_EQ(sender, b);
      clicks_.push_back({b, b->Down()});
    };
    return b;
  }
  struct ClickSeen {
    TSpeedButton* button;
    bool down;
  };
  TForm* form_ = nullptr;
  std::vector<ClickSeen> clicks_;
};

}  // namespace

TEST_F(SpeedButtonTest, Defaults) {
  auto* b = NewComponent<TSpeedButton>(form_);
  EXPECT_EQ(b->Width(), 30);
  EXPECT_EQ(b->Height(), 30);
  EXPECT_EQ(b->Caption(), "");
  EXPECT_EQ(b->GroupIndex(), 0);
  EXPECT_FALSE(b->AllowAllUp());
  EXPECT_EQ(b->Kind(), 0);
  EXPECT_EQ(b->Layout(), blGlyphLeft);
  EXPECT_EQ(b->Margin(), -1);
  EXPECT_EQ(b->Spacing(), 4);
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(b->HasGlyph());
  TBitmap* g = b->Glyph();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->Empty());
  EXPECT_TRUE(g->ComponentState() & csDetail);
  EXPECT_EQ(b->Glyph(), g);
}

TEST_F(SpeedButtonTest, ClickRules) {
  struct Case {
    const char* what;
    LONG group;
    bool allowAllUp;
    bool downBefore;
    bool downAfter;
  };
  const Case cases[] = {
      {"plain button springs back", 0, false, false, false},
      {"up button of a group goes down", 1, false, false, true},
      {"down button of a group without all-up stays down", 1, false, true, true},
      {"toggle goes down", 1, true, false, true},
      {"toggle comes up", 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_.clear();
    ProbeButton* b = NewButton(c.group, c.allowAllUp);
    b->SetDown(c.downBefore);
    EXPECT_EQ(b->Down(), c.downBefore && c.group != 0);
    EXPECT_TRUE(clicks_.empty()) << "writing Down runs no OnClick";
    b->ClickAt();
    EXPECT_EQ(b->Down(), c.downAfter);
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].down, c.downAfter) << "OnClick sees the new state";
    // A press released outside changes nothing and runs no OnClick.
    b->Press(5, 5);
    b->Release(40, 5);
    EXPECT_EQ(b->Down(), c.downAfter);
    b->Press(5, 5);
    b->Release(5, -1);
    EXPECT_EQ(b->Down(), c.downAfter);
    EXPECT_EQ(clicks_.size(), 1u);
    delete b;
  }
}

TEST_F(SpeedButtonTest, ShownStateWhileTheMouseButtonIsHeld) {
  ProbeButton* b = NewButton(1, true);
  // Up button: pressed while the pointer is inside.
  b->Press(3, 3);
  EXPECT_TRUE(b->Down());
  b->Move(35, 3);
  EXPECT_FALSE(b->Down());
  b->Move(29, 29);
  EXPECT_TRUE(b->Down());
  b->Move(10, 30);
  EXPECT_FALSE(b->Down());
  b->Release(10, 30);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(clicks_.empty());
  // Down button: shown pressed all the time.
  b->SetDown(true);
  b->Press(3, 3);
  EXPECT_TRUE(b->Down());
  b->Move(-5, 3);
  EXPECT_TRUE(b->Down());
  b->Move(3, 3);
  b->Release(3, 3);
  EXPECT_FALSE(b->Down());
  ASSERT_EQ(clicks_.size(), 1u);
  EXPECT_FALSE(clicks_[0].down);
  // A disabled button takes no press.
  b->SetEnabled(false);
  b->ClickAt();
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(SpeedButtonTest, DownSetsTheOthersOfTheGroupUp) {
  ProbeButton* a = NewButton(1, true);
  ProbeButton* b = NewButton(1, true);
  ProbeButton* c = NewButton(1, false);
  ProbeButton* other = NewButton(2, true);
  TForm* elsewhere = NewComponent<TForm>(nullptr);
  auto* foreign = NewComponent<ProbeButton>(elsewhere);
  foreign->SetParent(elsewhere);
  foreign->SetGroupIndex(1);
  foreign->SetAllowAllUp(true);

  other->SetDown(true);
  foreign->SetDown(true);
  a->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  c->ClickAt();  // by click: c goes down, b up, although c cannot go up again itself
  EXPECT_TRUE(c->Down());
  EXPECT_FALSE(b->Down());
  a->SetDown(true);  // by code: also sets up a button without AllowAllUp
  EXPECT_FALSE(c->Down());
  EXPECT_TRUE(other->Down()) << "another group";
  EXPECT_TRUE(foreign->Down()) << "another parent";
  ASSERT_EQ(clicks_.size(), 1u);
  EXPECT_EQ(clicks_[0].button, c);
  delete elsewhere;
}

TEST_F(SpeedButtonTest, LayoutPlacesThePictureByLayoutAndMargin) {
  // 30 x 30 button, placed inside a one-pel border: 28 x 28. Picture 20 x 10.
  struct Case {
    TButtonLayout layout;
    LONG margin;
    TRect glyph;
  };
  const Case cases[] = {
      {blGlyphLeft, -1, {5, 10, 25, 20}},   // centred
      {blGlyphLeft, 4, {5, 10, 25, 20}},
      {blGlyphRight, 4, {5, 10, 25, 20}},
      {blGlyphTop, 4, {5, 15, 25, 25}},     // 4 below the inside's top (29)
      {blGlyphBottom, 4, {5, 5, 25, 15}},
      {blGlyphRight, 0, {9, 10, 29, 20}},
  };
  auto* b = NewComponent<TSpeedButton>(form_);
  auto pic = Picture(20, 10);
  b->SetGlyph(pic.get());
  for (const Case& c : cases) {
    b->SetLayout(c.layout);
    b->SetMargin(c.margin);
    const auto r = b->LayoutResult();
    EXPECT_TRUE(r.hasGlyph);
    EXPECT_FALSE(r.hasCaption);
    EXPECT_EQ(r.glyph.Left, c.glyph.Left) << c.layout << "/" << c.margin;
    EXPECT_EQ(r.glyph.Bottom, c.glyph.Bottom) << c.layout << "/" << c.margin;
    EXPECT_EQ(r.glyph.Right, c.glyph.Right);
    EXPECT_EQ(r.glyph.Top, c.glyph.Top);
  }
  // Picture and caption side by side: the caption starts Spacing after it.
  b->SetLayout(blGlyphLeft);
  b->SetMargin(3);
  b->SetWidth(200);
  b->SetCaption("caption");
  auto r = b->LayoutResult();
  EXPECT_TRUE(r.hasCaption);
  EXPECT_EQ(r.glyph.Left, 4);
  EXPECT_EQ(r.textX, 4 + 20 + 4);
  // An empty picture and an empty caption take no step.
  b->SetGlyph(nullptr);
  b->SetCaption("");
  r = b->LayoutResult();
  EXPECT_FALSE(r.hasGlyph);
  EXPECT_FALSE(r.hasCaption);
}

TEST_F(SpeedButtonTest, GlyphIsACopyAndIsStoredAfterTheBaseResources) {
  auto* b = NewComponent<TSpeedButton>(form_);
  b->SetKind(3);
  auto pic = Picture(4, 4);
  b->SetGlyph(pic.get());
  EXPECT_EQ(b->Kind(), 0);
  EXPECT_NE(b->Glyph(), pic.get());
  EXPECT_TRUE(b->Glyph()->ComponentState() & csDetail);
  pic->SetPixel(1, 1, 0x00FF00);
  EXPECT_EQ(b->Glyph()->Pixel(1, 1), 0xFF0000);

  const std::vector<unsigned char> data = pic->SaveToMemory();
  auto* s = NewComponent<TSpeedButton>(form_);
  s->ReadFormResource("rnGlyph", data.data(), 0);
  EXPECT_TRUE(s->Glyph()->Empty());
  s->ReadFormResource("rnGlyph", data.data(), data.size());
  EXPECT_EQ(s->Glyph()->Pixel(1, 1), 0x00FF00);
  const std::vector<unsigned char> other = Picture(2, 2)->SaveToMemory();
  s->ReadFormResource("rnGlyph", other.data(), other.size());
  EXPECT_EQ(s->Glyph()->Width(), 4) << "a picture with data keeps it";

  TResourceStream stream;
  ASSERT_TRUE(s->WriteFormResource(stream));
  ASSERT_FALSE(stream.Resources().empty());
  EXPECT_EQ(stream.Resources().back().name, "rnGlyph");
  EXPECT_EQ(stream.Resources().back().data, data);
  TResourceStream none;
  auto* bare = NewComponent<TSpeedButton>(form_);
  ASSERT_TRUE(bare->WriteFormResource(none));
  for (const auto& r : none.Resources()) EXPECT_NE(r.name, "rnGlyph");
}

// ---------------------------------------------------------------------------
// On a display.

namespace {

class SpeedButtonScreenTest : public SpeedButtonTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY is not set)";
    SpeedButtonTest::SetUp();
    form_->SetBounds(200, 300, 240, 80);
    form_->SetColor(0x8B9CAD);
  }
  void Pump() {
    for (int i = 0; i < 10; ++i) Fl::wait(0.02);
    Fl::flush();
  }
  // Runs the loop until the condition holds (a busy machine may take a while
  // to map a window and draw it); false after 5 s.
  bool PumpUntil(const std::function<bool()>& cond) {
    for (int i = 0; i < 250 && !cond(); ++i) {
      Fl::wait(0.02);
      Fl::flush();
    }
    return cond();
  }
  static bool Has(const ProbeButton* b, const std::string& step) {
    return std::find(b->steps.begin(), b->steps.end(), step) != b->steps.end();
  }
  // Colour of a pel of the button, in the button's own coordinates. The
  // window is drawn into an image, so other windows on the screen (tests run
  // side by side) cannot cover it.
  TColor Pel(TControl* c, int x, int y) { return uitest::GrabControl(c).At(x, y); }
};

}  // namespace

TEST_F(SpeedButtonScreenTest, RepaintOrderAndTheStateShown) {
  ProbeButton* b = NewButton(1, true);
  b->SetBounds(10, 10, 120, 40);
  b->SetColor(0xDAE6E6);
  auto pic = Picture(12, 12);
  b->SetGlyph(pic.get());
  b->SetCaption("Go");
  form_->Show();
  ASSERT_TRUE(PumpUntil([&] { return Has(b, "glyph up"); }));
  ASSERT_GE(b->steps.size(), 3u);
  std::vector<std::string> last(b->steps.end() - 3, b->steps.end());
  EXPECT_EQ(last, (std::vector<std::string>{"frame up", "caption Go up", "glyph up"}));
  EXPECT_EQ(Pel(b, 0, 39), 0xFFFFFF) << "raised: light top-left edge";

  b->steps.clear();
  b->Press(5, 5);
  ASSERT_TRUE(PumpUntil([&] { return Has(b, "glyph pressed"); }));
  ASSERT_GE(b->steps.size(), 3u);
  last.assign(b->steps.end() - 3, b->steps.end());
  EXPECT_EQ(last, (std::vector<std::string>{"frame pressed", "caption Go pressed", "glyph pressed"}));
  EXPECT_EQ(Pel(b, 0, 39), 0x808080) << "sunken while held";
  b->Move(200, 5);
  Pump();
  EXPECT_EQ(Pel(b, 0, 39), 0xFFFFFF) << "raised again outside";
  b->Move(5, 5);
  b->Release(5, 5);
  Pump();
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(Pel(b, 0, 39), 0x808080);

  // Without a caption the caption step does not run.
  b->SetCaption("");
  b->steps.clear();
  b->Refresh();
  ASSERT_TRUE(PumpUntil([&] { return Has(b, "glyph pressed"); }));
  ASSERT_GE(b->steps.size(), 2u);
  last.assign(b->steps.end() - 2, b->steps.end());
  EXPECT_EQ(last, (std::vector<std::string>{"frame pressed", "glyph pressed"}));
}

TEST_F(SpeedButtonScreenTest, PictureBackgroundTakesTheButtonColourAndPressShiftsIt) {
  ProbeButton* b = NewButton(1, true);
  b->SetBounds(10, 10, 40, 40);
  b->SetColor(0xDAE6E6);
  auto pic = Picture(12, 12, 0xC6D2D2, 0xFF0000);
  b->SetGlyph(pic.get());
  form_->Show();
  ASSERT_TRUE(PumpUntil([&] { return Has(b, "glyph up"); })) << "the window was drawn";
  const auto r = b->LayoutResult();
  // The picture's own background pels took the face colour.
  EXPECT_EQ(b->Glyph()->Pixel(0, 0), 0xDAE6E6);
  EXPECT_EQ(b->Glyph()->Pixel(5, 5), 0xFF0000);
  // On the screen: the background pel shows the face colour, not 0xC6D2D2.
  EXPECT_EQ(Pel(b, r.glyph.Left, r.glyph.Top - 1), 0xDAE6E6);
  EXPECT_EQ(Pel(b, r.glyph.Left + 1, r.glyph.Top - 2), 0xFF0000);
  // Down: one pel right and one down.
  b->SetDown(true);
  Pump();
  EXPECT_EQ(Pel(b, r.glyph.Left + 1, r.glyph.Top - 2), 0xDAE6E6);
  EXPECT_EQ(Pel(b, r.glyph.Left + 2, r.glyph.Top - 3), 0xFF0000);
}

using uitest::SendMouse;

TEST_F(SpeedButtonScreenTest, MouseEventsOfTheWindowSystemPressAndClick) {
  ProbeButton* b = NewButton(1, true);
  b->SetBounds(10, 10, 60, 30);
  form_->Show();
  Pump();
  SendMouse(b, FL_PUSH, 20, 10, true);
  EXPECT_TRUE(b->Down()) << "shown down while held inside";
  SendMouse(b, FL_DRAG, 100, 10, true);
  EXPECT_FALSE(b->Down()) << "up while the pointer is outside";
  SendMouse(b, FL_RELEASE, 100, 10, false);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(clicks_.empty());

  SendMouse(b, FL_PUSH, 20, 10, true);
  SendMouse(b, FL_RELEASE, 20, 10, false);
  EXPECT_TRUE(b->Down());
  ASSERT_EQ(clicks_.size(), 1u);
  EXPECT_TRUE(clicks_[0].down);
  Pump();
  EXPECT_EQ(Pel(b, 0, 29), 0x808080);
}

// A press that the window system can no longer finish (the button is disabled
// or hidden while the mouse button is held on it, as a worker may do to the
// start/stop switch) ends there: Down reads the stored state again, and
// nothing is clicked.
TEST_F(SpeedButtonScreenTest, PressCutOffByDisablingOrHidingEnds) {
  struct Case {
    const char* what;
    std::function<void(ProbeButton*)> cut, restore;
  };
  const Case cases[] = {
      {"disabled", [](ProbeButton* b) { b->SetEnabled(false); }, [](ProbeButton* b) { b->SetEnabled(true); }},
      {"hidden", [](ProbeButton* b) { b->SetVisible(false); }, [](ProbeButton* b) { b->SetVisible(true); }},
      {"window hidden", [this](ProbeButton*) { form_->Hide(); }, [this](ProbeButton*) { form_->Show(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_.clear();
    ProbeButton* b = NewButton(1, true);
    b->SetBounds(10, 10, 60, 30);
    form_->Show();
    Pump();
    SendMouse(b, FL_PUSH, 20, 10, true);
    ASSERT_TRUE(b->Down()) << "shown down while held inside";
    c.cut(b);
    b->SetDown(false);
    EXPECT_FALSE(b->Down()) << "the press ended with the cut";
    c.restore(b);
    Pump();
    EXPECT_FALSE(b->Down());
    // The next press works as usual.
    SendMouse(b, FL_PUSH, 20, 10, true);
    SendMouse(b, FL_RELEASE, 20, 10, false);
    EXPECT_TRUE(b->Down());
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_TRUE(clicks_[0].down);
    delete b;
  }
}
