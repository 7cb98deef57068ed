// TOnOffSwitch and the unit's start-up: the linked picture table byte by byte,
// the switch's defaults, its fixed pictures and stored data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/GlyphBtn.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLock.h"

namespace {

// Takes the linked picture table apart byte by byte, then holds the switch to what it finds there.
// Entries cuts the table into names and bitmap files, and Index reads single pels straight from
// the file bytes, so the first test needs no UI. The fixture tests start the UI and the unit,
// create switches on a form and compare their glyphs with the same entries through SamePels. They
// count on the table order: entry 0 is the off picture, entry 1 the on picture. U32 and U16 take
// the lowest byte first, so 4A 00 00 00 gives 74.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
unsigned U16(const unsigned char* p) { return p[0] | (p[1] << 8); }

struct Entry {
  std::string name;
  std::vector<unsigned char> data;
};

// Reads the table as the linked format has it: length, counted name, data;
// a zero length ends it.
std::vector<Entry> Entries(const std::vector<unsigned char>& table) {
  std::vector<Entry> out;
  std::size_t at = 0;
  // Four bytes must be left for a length. Leaving the loop means the table stopped without a zero
  // length, which is reported as a failure below.
  while (at + 4 <= table.size()) {
    std::uint32_t len = U32(&table[at]);
    at += 4;
    if (len == 0) {
      EXPECT_EQ(at, table.size()) << "nothing after the end mark";
      return out;
    }
    unsigned n = table[at++];
    // The name has a count byte and no terminating zero, so its length has to be passed to the
    // string.
    Entry e{std::string(reinterpret_cast<const char*>(&table[at]), n), {}};
    at += n;
    e.data.assign(table.begin() + at, table.begin() + at + len);
    at += len;
    out.push_back(std::move(e));
  }
  ADD_FAILURE() << "table has no end mark";
  return out;
}

// Palette index of pel (x, y), y = 0 the top row, of a 28 x 40 4-bit file.
unsigned Index(const std::vector<unsigned char>& bmp, int x, int y) {
  // Rows lie bottom up from offset 74. 28 pels of 4 bits fill 14 bytes, padded to 16, so y = 39
  // starts at 74 and y = 0 at 74 + 39 * 16 = 698.
  const std::size_t row = 74 + static_cast<std::size_t>(39 - y) * 16;
  const unsigned char b = bmp[row + x / 2];
  // Two pels share a byte, the left one in the high half: x = 4 is the high and x = 5 the low half
  // of byte 2.
  return x % 2 ? (b & 0x0F) : (b >> 4);
}

}  // namespace

TEST(OnOffPictures, TableHoldsBothPicturesWithTheirHeadersPaletteAndPels) {
  const std::vector<Entry> e = Entries(GlyphBtnResourceTable());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "TONOFFSWITCH_OFF");
  EXPECT_EQ(e[1].name, "TONOFFSWITCH_ON");

  const std::uint32_t palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                     0x808000, 0x808080, 0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (const Entry& pic : e) {
    SCOPED_TRACE(pic.name);
    const auto& d = pic.data;
    // 74 bytes of headers and palette plus 40 rows of 16 make 714. The check is fatal because the
    // reads below index up to that size.
    ASSERT_EQ(d.size(), 714u);
    EXPECT_EQ(d[0], 'B');
    EXPECT_EQ(d[1], 'M');
    // This field holds 14 + 12, the lengths of the two headers, and not the 714 bytes of the file.
    EXPECT_EQ(U32(&d[2]), 26u);
    EXPECT_EQ(U16(&d[6]), 14u);
    EXPECT_EQ(U16(&d[8]), 20u);
    EXPECT_EQ(U32(&d[10]), 74u);
    // A header of 12 bytes is the old OS/2 form: width and height take 16 bits and a colour takes
    // three bytes, so the palette fills bytes 26 to 73.
    EXPECT_EQ(U32(&d[14]), 12u);
    EXPECT_EQ(U16(&d[18]), 28u);
    EXPECT_EQ(U16(&d[20]), 40u);
    EXPECT_EQ(U16(&d[22]), 1u);
    EXPECT_EQ(U16(&d[24]), 4u);
    for (int i = 0; i < 16; ++i) {
      // The file stores blue, green, red, and the shifts turn them into 0xRRGGBB: entry 12 comes
      // from bytes 62 to 64 and must give 0xFF0000.
      const std::uint32_t c = (d[26 + 3 * i + 2] << 16) | (d[26 + 3 * i + 1] << 8) | d[26 + 3 * i];
      EXPECT_EQ(c, palette[i]) << "colour entry " << i;
    }
    std::set<unsigned> used;
    for (int y = 0; y < 40; ++y) {
      const std::size_t row = 74 + static_cast<std::size_t>(39 - y) * 16;
      EXPECT_EQ(d[row + 14], 0) << "fill byte, row " << y;
      EXPECT_EQ(d[row + 15], 0) << "fill byte, row " << y;
      for (int x = 0; x < 28; ++x) {
        // Gathers the indexes in use, so the comparison below fails on a stray colour as well as
        // on a missing one.
        used.insert(Index(d, x, y));
        if (x == 0 || y == 0 || x == 27 || y == 39) {
          EXPECT_EQ(Index(d, x, y), 8u) << "edge pel " << x << "," << y;
        }
      }
    }
    // The bezel: 24 x 38 with a black outline (its top, bottom and right edges
    // show whole in both pictures) and a white inner border.
    for (int x = 3; x <= 26; ++x) {
      EXPECT_EQ(Index(d, x, 1), 0u);
      EXPECT_EQ(Index(d, x, 38), 0u);
    }
    for (int y = 1; y <= 38; ++y) EXPECT_EQ(Index(d, 26, y), 0u);
    for (int y = 2; y <= 37; ++y) EXPECT_EQ(Index(d, 25, y), 15u);
    // A part of the rocker reaches past the bezel's left edge.
    bool past = false;
    // The bezel begins at x = 3, so a pel in column 2 that is not background 8 belongs to the
    // rocker.
    for (int y = 2; y <= 37; ++y) past |= Index(d, 2, y) != 8u;
    EXPECT_TRUE(past);
    const bool on = pic.name == "TONOFFSWITCH_ON";
    std::set<unsigned> expected = {0, 8, 15};
    if (on) expected.insert(12);
    EXPECT_EQ(used, expected);
    if (on) {
      // The lit lamp: a red block of 7 x 4 pels.
      int red = 0, left = 99, right = -1, top = 99, bottom = -1;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 28; ++x)
          if (Index(d, x, y) == 12) {
            ++red;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      // 28 red pels within 7 x 4 leave no gap, so the count and the two extents together prove a
      // solid block.
      EXPECT_EQ(red, 28);
      EXPECT_EQ(right - left + 1, 7);
      EXPECT_EQ(bottom - top + 1, 4);
      EXPECT_GT(top, 20) << "on the lower half";
    }
  }
}

namespace {

// The UI has to be up before the unit starts and the form is made, and the form has to go before
// the UI is shut down. The tests create their switches on form_ and do not delete them themselves.
class OnOffSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiInitMainThread();
    InitGlyphBtnUnit();
    form_ = NewComponent<TForm>(nullptr);
  }
  void TearDown() override {
    delete form_;
    UiDoneMainThread();
  }
  TForm* form_ = nullptr;
};

class ClickableSwitch : public TOnOffSwitch {
 public:
  using TOnOffSwitch::TOnOffSwitch;
  // Opens the mouse handlers to the tests. Press and release happen at the same point, which makes
  // one full click.
  void ClickAt(LONG x, LONG y) {
    MouseDown(mbLeft, ssLeft, x, y);
    MouseUp(mbLeft, 0, x, y);
  }
};

// Decodes the entry into a second bitmap and compares colours. Sizes are compared first, so the
// loops read both bitmaps within their bounds.
bool SamePels(TBitmap* a, const Entry& file) {
  TBitmap b;
  b.LoadFromMemory(file.data.data(), file.data.size());
  if (a->Width() != b.Width() || a->Height() != b.Height()) return false;
  for (LONG y = 0; y < b.Height(); ++y)
    for (LONG x = 0; x < b.Width(); ++x)
      if (a->Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace

TEST_F(OnOffSwitchTest, UnitStartUpRegistersTheClassesInOrder) {
  const std::vector<std::string> names = RegisteredClassNames();
  auto g = std::find(names.begin(), names.end(), "TGlyphButton");
  auto s = std::find(names.begin(), names.end(), "TOnOffSwitch");
  ASSERT_NE(g, names.end());
  ASSERT_NE(s, names.end());
  EXPECT_LT(g, s);
  TComponent* c = CreateRegisteredComponent("TOnOffSwitch", form_);
  EXPECT_NE(dynamic_cast<TOnOffSwitch*>(c), nullptr);
  EXPECT_EQ(c->ClassName(), "TOnOffSwitch");
}

TEST_F(OnOffSwitchTest, NewSwitchIsOffWithTheTablePicturesAndNoPressedLook) {
  const std::vector<Entry> e = Entries(GlyphBtnResourceTable());
  auto* sw = NewComponent<ClickableSwitch>(form_);
  sw->SetParent(form_);
  int clicks = 0;
  bool seen = false;
  // The handler reads Down itself, which shows that the state has already changed when OnClick
  // runs.
  sw->OnClick = [&](TObject*) {
    ++clicks;
    seen = sw->Down();
  };
  // 28 + 2 by 40 + 2: the picture with its margin.
  EXPECT_EQ(sw->Width(), 30);
  EXPECT_EQ(sw->Height(), 42);
  EXPECT_FALSE(sw->Down());
  EXPECT_FALSE(sw->AllowDrawDown());
  EXPECT_TRUE(sw->AllowDrawFrame());
  EXPECT_EQ(sw->GroupIndex(), 1);
  EXPECT_TRUE(sw->AllowAllUp());
  EXPECT_EQ(sw->CaptionOff(), "");
  EXPECT_EQ(sw->CaptionOn(), "");
  EXPECT_TRUE(SamePels(sw->GlyphOff(), e[0]));
  EXPECT_TRUE(SamePels(sw->GlyphOn(), e[1]));
  // One pel around the 28 x 40 pictures on each side.
  const auto r = sw->LayoutResult();
  EXPECT_EQ(r.glyph.Left, 1);
  EXPECT_EQ(r.glyph.Bottom, 1);
  sw->ClickAt(10, 10);
  EXPECT_TRUE(sw->Down());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(seen);
}

TEST_F(OnOffSwitchTest, StoredPicturesAreIgnoredAndNoneAreWritten) {
  const std::vector<Entry> e = Entries(GlyphBtnResourceTable());
  auto* sw = NewComponent<TOnOffSwitch>(form_);
  TBitmap other;
  // A size of 5 x 5 makes SamePels fail at once if one of these pictures were taken over.
  other.SetSize(5, 5, 0x123456);
  const std::vector<unsigned char> data = other.SaveToMemory();
  sw->ReadFormResource("rnGlyph", data.data(), data.size());
  sw->ReadFormResource("rnGlyphOn", data.data(), data.size());
  sw->ReadFormResource("rnBitmap", data.data(), data.size());
  EXPECT_TRUE(SamePels(sw->GlyphOff(), e[0]));
  EXPECT_TRUE(SamePels(sw->GlyphOn(), e[1]));
  // The refusal is particular to this property: CaptionOn, read the same way below, is accepted.
  EXPECT_FALSE(sw->ReadProperty("AllowDrawDown", TLayoutValue::FromBool(true)));
  EXPECT_FALSE(sw->AllowDrawDown());
  EXPECT_TRUE(sw->ReadProperty("CaptionOn", TLayoutValue::FromText("on")));

  TResourceStream s;
  ASSERT_TRUE(sw->WriteFormResource(s));
  for (const auto& res : s.Resources()) {
    EXPECT_NE(res.name, "rnGlyph");
    EXPECT_NE(res.name, "rnGlyphOn");
  }
}

TEST_F(OnOffSwitchTest, PictureNamesIgnoreCaseAndAMissingTableFailsTheCreation) {
  TBitmap b;
  b.LoadFromResourceName("TOnOffSwitch_On");
  EXPECT_EQ(b.Width(), 28);
  b.LoadFromResourceName("tonoffswitch_off");
  EXPECT_EQ(b.Height(), 40);
  ClearLinkedResources();
  // The delete matters only if creation succeeds against expectation; after a throw there is no
  // object to free.
  EXPECT_THROW(delete NewComponent<TOnOffSwitch>(nullptr), EInvalidBitmap);
}

TEST_F(OnOffSwitchTest, TwoSwitchesOfOneParent) {
  auto* a = NewComponent<ClickableSwitch>(form_);
  auto* b = NewComponent<ClickableSwitch>(form_);
  a->SetParent(form_);
  b->SetParent(form_);
  a->ClickAt(5, 5);
  b->ClickAt(5, 5);
  // Both switches have the default group 1 under one parent, so pressing the second releases the
  // first.
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
}
