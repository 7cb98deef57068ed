// TImage on a display: the picture drawn with its top-left corner at the
// control's, one colour left out so the page shows through, and a click on it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <memory>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiLock.h"
#include "tests/platform/ui/ControlScreen.h"

namespace {

class ImageScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY is not set)";
    UiInitMainThread();
    form_ = NewComponent<TForm>(nullptr);
    form_->SetBounds(260, 360, 200, 120);
    form_->SetColor(0xC6D2D2);
  }
  void TearDown() override {
    delete form_;
    UiDoneMainThread();
  }
  void Pump() {
    for (int i = 0; i < 10; ++i) Fl::wait(0.02);
    Fl::flush();
  }
  // Colour of a pel of the control (own coordinates, lower-left origin).
  static TColor Pel(TControl* c, int x, int y) { return uitest::GrabControl(c).At(x, y); }
  static void Mouse(TControl* c, int event, int x, int y) { uitest::SendMouse(c, event, x, y, event == FL_PUSH); }
  TForm* form_ = nullptr;
};

}  // namespace

TEST_F(ImageScreenTest, TransparentColourShowsThePageAndAClickRunsOnClick) {
  auto* image = NewComponent<TImage>(form_);
  image->SetParent(form_);
  image->SetBounds(20, 20, 60, 60);
  image->SetTransparentColor(0xC6D2D2);
  image->SetCursor(crUpArrow);
  // 40 x 30: the page's colour around a red block, one blue pel at the top left.
  TBitmap picture;
  picture.SetSize(40, 30, 0xC6D2D2);
  for (LONG y = 10; y < 20; ++y)
    for (LONG x = 10; x < 30; ++x) picture.SetPixel(x, y, 0xFF0000);
  picture.SetPixel(0, 0, 0x0000FF);
  image->SetPicture(&picture);
  int clicks = 0;
  image->OnClick = [&](TObject* s) {
    EXPECT_EQ(s, image);
    ++clicks;
  };
  form_->SetColor(0x8B9CAD);  // the page behind differs from the key colour
  form_->Show();
  Pump();

  // Picture row 0 is the control's top row (y = 59 in own coordinates).
  EXPECT_EQ(Pel(image, 0, 59), 0x0000FF);
  EXPECT_EQ(Pel(image, 15, 59 - 15), 0xFF0000);
  EXPECT_EQ(Pel(image, 5, 59 - 5), 0x8B9CAD) << "the key colour is left out";
  EXPECT_EQ(Pel(image, 50, 5), 0x8B9CAD) << "outside the picture";

  image->SetTransparent(false);
  Pump();
  EXPECT_EQ(Pel(image, 5, 59 - 5), 0xC6D2D2) << "drawn as it is";

  Mouse(image, FL_PUSH, 30, 30);
  Mouse(image, FL_RELEASE, 30, 30);
  EXPECT_EQ(clicks, 1);
  Mouse(image, FL_PUSH, 30, 30);
  Mouse(image, FL_RELEASE, 100, 30);  // released outside: no click
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->Cursor(), crUpArrow);
}
