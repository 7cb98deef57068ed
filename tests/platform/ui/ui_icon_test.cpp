// The application's icon as the window system sees it: the main window's
// _NET_WM_ICON after Run, made from the linked icon resource ("1", "1.MASK",
// "1.32", "1.32.MASK").
#include <gtest/gtest.h>

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Embedded.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/Resources.h"
#include "support/ScriptedUser.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {

// Links test icon bitmaps into the program, runs an application with a small dialog and compares
// the icon property of its window with the source pictures, pel by pel. The application creates
// the form from a stored layout, so the test reaches into it through this hook: the layout binds
// OnSetupShow to a published handler that calls it. A pass sets the hook between CreateForm and
// Run, closes the form from it so that Run ends, and reads the property before the application is
// destroyed.
std::function<void()> g_iconSetup;

class TIconForm : public TForm {
 public:
  void PublishMembers() override {
    PublishHandler("TIconSetup", [](TObject*) { if (g_iconSetup) g_iconSetup(); });
  }
};

const char* kIconMain = R"({"class":"TIconForm","name":"IconForm",
  "properties":{"Caption":"Icon main","Left":60,"Bottom":500,"Width":200,"Height":80,"BorderStyle":"bsDialog"},
  "events":{"OnSetupShow":"TIconSetup"}})";

void RegisterIconFormOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({RegisterClass<TIconForm>("TIconForm")});
  // Static because the layout reader keeps pointers into the table after this call.
  static const std::vector<EmbeddedFile> table = {
      EmbeddedFile{"forms/iconmain.json", reinterpret_cast<const unsigned char*>(kIconMain), std::strlen(kIconMain)}};
  RegisterScuResource(table);
}

// A picture whose pels differ from one another (so a pel in the wrong place
// shows), with the top-left pel's colour repeated on every seventh pel.
void Colour(TBitmap& b, int size, TColor topLeft) {
  b.SetSize(size, size);
  // The low byte is the size, 40 or 32, and so differs from the low byte 0xD2 of the top-left
  // colour the test passes: that colour appears exactly where (x + 3 * y) % 7 is 0. With x and y
  // at most 39, x * 6 reaches 234 and stays within its byte.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      b.SetPixel(x, y, (x + 3 * y) % 7 == 0 ? topLeft : static_cast<TColor>((x * 6) << 16 | (y * 6) << 8 | size));
}
// White (the desktop shows through) on a border column and a diagonal; black
// elsewhere. The top-left pel stays black, so transparency by the top-left
// colour gives another pattern.
void Mask(TBitmap& b, int size) {
  b.SetSize(size, size, 0x000000);
  for (int y = 0; y < size; ++y) {
    b.SetPixel(size - 1, y, 0xFFFFFF);
    if (y > 0) b.SetPixel(y, y, 0xFFFFFF);
  }
}

struct IconImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

// The icons of the window in _NET_WM_ICON (width, height, then ARGB pels).
std::vector<IconImage> NetWmIcons(Fl_Window* w) {
  Atom prop = XInternAtom(fl_display, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<IconImage> out;
  // The length counts 32-bit units. A window without the property still gives Success, with a
  // count of 0, and so an empty list.
  if (XGetWindowProperty(fl_display, fl_xid(w), prop, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success)
    return out;
  if (data && format == 32) {
    // Format-32 data arrive as longs, whatever their size.
    const unsigned long* v = reinterpret_cast<const unsigned long*>(data);
    unsigned long i = 0;
    // Icons follow one another: a 40 x 40 icon takes 2 + 1600 values, so the next header is at
    // 1602. An icon whose pels would run past the count ends the walk and is not returned.
    while (i + 2 <= count) {
      IconImage img;
      img.width = static_cast<int>(v[i]);
      img.height = static_cast<int>(v[i + 1]);
      i += 2;
      unsigned long n = static_cast<unsigned long>(img.width) * static_cast<unsigned long>(img.height);
      if (i + n > count) break;
      // Where a long has 64 bits the pel is in its low 32, which the cast keeps.
      for (unsigned long k = 0; k < n; ++k) img.argb.push_back(static_cast<std::uint32_t>(v[i + k]));
      i += n;
      out.push_back(std::move(img));
    }
  }
  if (data) XFree(data);
  return out;
}

// Where each expected icon's pels must show, and in which colour.
struct Expected {
  // Not owned: the bitmap must outlive the expectation.
  const TBitmap* colour;
  std::function<bool(int x, int y)> transparent;
};

struct IconCase {
  const char* what;
  std::vector<std::pair<std::string, std::vector<unsigned char>>> resources;
  std::vector<Expected> icons;  // largest first
};

void ExpectIcons(const std::vector<IconImage>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const TBitmap& c = *want[i].colour;
    ASSERT_EQ(got[i].width, c.Width()) << "icon " << i;
    ASSERT_EQ(got[i].height, c.Height()) << "icon " << i;
    int wrong = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        std::uint32_t p = got[i].argb[static_cast<std::size_t>(y) * c.Width() + x];
        bool clear = want[i].transparent(x, y);
        std::uint32_t alpha = p >> 24;
        // For a transparent pel the colour does not matter, just the zero alpha; elsewhere the pel
        // must be fully opaque and of the picture's colour.
        bool ok = clear ? alpha == 0 : alpha == 255 && (p & 0xFFFFFF) == (c.Pixel(x, y) & 0xFFFFFF);
        if (!ok && ++wrong <= 3) ADD_FAILURE() << "icon " << i << " pel " << x << "," << y << " = " << std::hex << p;
      }
    EXPECT_EQ(wrong, 0) << "icon " << i;
  }
}

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterIconFormOnce();
    ClearLinkedResources();
    detail::ClearAutoCreateForms();
    g_iconSetup = nullptr;
  }
  void TearDown() override {
    ClearLinkedResources();
    // The hook captures locals of the test by reference, so it must not be left callable after
    // them.
    g_iconSetup = nullptr;
  }
  TempDir dir;
};

TEST_F(IconTest, MainWindowCarriesTheLinkedIconSizes) {
  UI_NEED_DISPLAY();
  const TColor bg = 0xC6D2D2;
  TBitmap c40, c32, m40, m32, m20;
  Colour(c40, 40, bg);
  Colour(c32, 32, bg);
  Mask(m40, 40);
  Mask(m32, 32);
  Mask(m20, 20);
  auto byMask = [](int size) {
    return [size](int x, int y) { return x == size - 1 || (y > 0 && x == y); };
  };
  auto byTopLeft = [](int x, int y) { return (x + 3 * y) % 7 == 0; };

  // The last case links a picture under another name, which must not be taken for the icon: no
  // icon may be found on the window.
  std::vector<IconCase> cases = {
      {"both sizes with masks",
       {{"1", c40.SaveToMemory()}, {"1.MASK", m40.SaveToMemory()}, {"1.32", c32.SaveToMemory()},
        {"1.32.MASK", m32.SaveToMemory()}},
       {{&c40, byMask(40)}, {&c32, byMask(32)}}},
      {"one plain bitmap: transparent by its top-left pel",
       {{"1", c40.SaveToMemory()}},
       {{&c40, byTopLeft}}},
      {"a mask of another size counts as none; a broken small picture is left out",
       {{"1", c40.SaveToMemory()}, {"1.MASK", m20.SaveToMemory()}, {"1.32", {'B', 'M', 0, 0}}},
       {{&c40, byTopLeft}}},
      {"no icon resource", {{"2", c40.SaveToMemory()}}, {}},
  };

  for (const IconCase& ic : cases) {
    SCOPED_TRACE(ic.what);
    ClearLinkedResources();
    std::vector<std::pair<std::string, std::string_view>> entries;
    for (const auto& [name, bytes] : ic.resources)
      entries.emplace_back(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<unsigned char> table = BuildLinkedResourceTable(entries);
    RegisterLinkedResources(table.data());
    {
      auto app = std::make_unique<TApplication>(dir.path() + "/quorbelin");
      ScriptedUser user;
      TIconForm* main = nullptr;
      app->CreateForm(main);
      ASSERT_NE(main, nullptr);
      g_iconSetup = [&] { main->Close(); };
      std::atomic<bool> over{false};
      // Ends Run after about 15 seconds (1500 waits of 10 ms) if closing the form did not.
      std::thread dog([&] {
        for (int i = 0; i < 1500 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!over) app->Terminate();
      });
      app->Run();
      // Must be set before join, or join would wait out the rest of those 15 seconds.
      over = true;
      dog.join();
      // The window is expected to exist still after Run has returned; it has to be read before
      // app.reset below.
      Fl_Window* w = FindWindow("Icon main");
      ASSERT_NE(w, nullptr);
      ExpectIcons(NetWmIcons(w), ic.icons);
      EXPECT_EQ(user.Count(), 0u);
      // Locals go in reverse order, so without this the application would outlive the scripted
      // user declared after it.
      app.reset();
    }
    ClearLinkedResources();  // the table goes at the end of this pass
  }
}

}  // namespace
