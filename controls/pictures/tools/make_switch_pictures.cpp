// Draws the on/off switch's two pictures (28 x 40 pels, 16 colours) and writes
// them as OS/2 1.x bitmaps: a rocker in a bezel, the half that stands out
// reaching past the bezel's left edge, a lamp window on the lower half that is
// lit red only when the switch is on.
//
// Build and run from the repository root:
//   g++ -std=c++20 -I. controls/pictures/tools/make_switch_pictures.cpp platform/ui/BmpCodec.cpp -o /tmp/make_switch_pictures
//   /tmp/make_switch_pictures controls/pictures
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/BmpCodec.h"

namespace {

// The 16 system colours in their usual order.
const std::vector<std::uint32_t> kPalette = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

constexpr std::uint32_t kBlack = 0x000000, kPale = 0xCCCCCC, kRed = 0xFF0000, kWhite = 0xFFFFFF;
constexpr int kW = 28, kH = 40;

struct Canvas {
  bmpcodec::Picture pic;
  Canvas() {
    pic.width = kW;
    pic.height = kH;
    pic.bitCount = 4;
    pic.palette = kPalette;
    pic.hotX = 14;
    pic.hotY = 20;
    pic.pels = std::make_unique<std::uint32_t[]>(kW * kH);
    Fill(0, 0, kW - 1, kH - 1, kPale);
  }
  // Coordinates: x from the left, y from the top, both ends included.
  void Set(int x, int y, std::uint32_t c) { pic.Row(y)[x] = c; }
  void Fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int x = x0; x <= x1; ++x) { Set(x, y0, c); Set(x, y1, c); }
    for (int y = y0; y <= y1; ++y) { Set(x0, y, c); Set(x1, y, c); }
  }
};

// The rocker's halves span x 6..23; the upper half y 4..20, the lower 20..35
// (the hinge line y 20 is shared). A half that lies flat is a plain framed
// rectangle; one that stands out widens to x 1 after a slant off the hinge.
void FlatHalf(Canvas& c, int top, int bottom) {
  c.Fill(6, top, 23, bottom, kWhite);
  c.Fill(20, top + 1, 22, bottom - 1, kPale);  // shaded right side
  c.Frame(6, top, 23, bottom, kBlack);
}

// hingeAtTop: the half hangs below the hinge (the lower half), else above it.
void RaisedHalf(Canvas& c, int top, int bottom, bool hingeAtTop) {
  constexpr int kSlant = 5;  // rows over which the face widens from x 6 to x 1
  for (int y = top; y <= bottom; ++y) {
    int d = hingeAtTop ? y - top : bottom - y;  // distance from the hinge
    int left = d >= kSlant ? 1 : 6 - d;
    c.Fill(left, y, 23, y, kWhite);
    c.Set(left, y, kBlack);
    // The slant is drawn as a continuous edge: join each row to the next.
    if (d < kSlant && d > 0) c.Set(left + 1, y, kBlack);
    c.Set(23, y, kBlack);
    if (y != top && y != bottom) c.Fill(20, y, 22, y, kPale);
  }
  c.Fill(hingeAtTop ? 6 : 1, top, 23, top, kBlack);
  c.Fill(hingeAtTop ? 1 : 6, bottom, 23, bottom, kBlack);
}

void Lamp(Canvas& c, int left, bool lit) {
  // Outline 9 x 6, window 7 x 4.
  c.Frame(left, 28, left + 8, 33, kBlack);
  c.Fill(left + 1, 29, left + 7, 32, lit ? kRed : kWhite);
}

bmpcodec::Picture Draw(bool on) {
  Canvas c;
  c.Fill(3, 1, 26, 38, kWhite);   // bezel with its white inner border
  c.Frame(3, 1, 26, 38, kBlack);  // and its black outline
  if (on) {
    RaisedHalf(c, 4, 20, false);
    FlatHalf(c, 20, 35);
    Lamp(c, 9, true);
  } else {
    FlatHalf(c, 4, 20);
    RaisedHalf(c, 20, 35, true);
    Lamp(c, 6, false);
  }
  return std::move(c.pic);
}

bool Write(const std::string& path, const bmpcodec::Picture& pic) {
  std::vector<unsigned char> data = bmpcodec::EncodeOs2(pic);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  if (!Write(dir + "/onoff_off.bmp", Draw(false)) || !Write(dir + "/onoff_on.bmp", Draw(true))) {
    std::perror("write");
    return 1;
  }
  return 0;
}
