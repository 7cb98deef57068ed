// Draws the program's pictures and writes them as OS/2 1.x bitmaps.
//
// Each picture is a list of shapes given by signed distance (negative inside),
// painted in order on a supersampled canvas and averaged down, so edges come
// out smooth at any size. Pels that no shape touches keep the background
// 0xC6D2D2 (the pages' colour, which the pictures' users treat as
// transparent); no pel touched by a shape is left with exactly that colour.
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 -I. app/pictures/tools/draw_pictures.cpp platform/ui/BmpCodec.cpp -o /tmp/draw_pictures
//   /tmp/draw_pictures app/pictures
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/BmpCodec.h"

namespace {

constexpr std::uint32_t kBackground = 0xC6D2D2;

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb C(std::uint32_t c) { return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct P {
  double x, y;
};

// ---- distance functions (design units, y downwards) ----
using Sdf = std::function<double(double, double)>;

Sdf Box(double x0, double y0, double x1, double y1, double radius = 0) {
  return [=](double x, double y) {
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
  };
}
Sdf Disc(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Segment(P a, P b, double halfWidth) {
  return [=](double x, double y) {
    double px = x - a.x, py = y - a.y, dx = b.x - a.x, dy = b.y - a.y;
    double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
  };
}
Sdf Polygon(std::vector<P> pts) {
  return [pts](double x, double y) {
    double d = 1e9;
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      P a = pts[j], b = pts[i];
      double dx = b.x - a.x, dy = b.y - a.y;
      double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      d = std::min(d, std::hypot(x - a.x - dx * t, y - a.y - dy * t));
      if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * dx / dy) inside = !inside;
    }
    return inside ? -d : d;
  };
}
Sdf Minus(Sdf a, Sdf b) {
  return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Both(Sdf a, Sdf b) {
  return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

// ---- paints ----
using Paint = std::function<Rgb(double, double)>;
Paint Solid(std::uint32_t c) {
  Rgb v = C(c);
  return [=](double, double) { return v; };
}
Paint Vertical(double y0, std::uint32_t c0, double y1, std::uint32_t c1) {
  Rgb a = C(c0), b = C(c1);
  return [=](double, double y) { return Mix(a, b, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}
Paint Radial(double cx, double cy, double r, std::uint32_t inner, std::uint32_t outer) {
  Rgb a = C(inner), b = C(outer);
  return [=](double x, double y) { return Mix(a, b, std::clamp(std::hypot(x - cx, y - cy) / r, 0.0, 1.0)); };
}

struct Layer {
  Sdf shape;
  Paint fill;
  double outline = 0;  // width of the outline band inside the shape's edge
  Paint stroke;
  double alpha = 1;
};

class Scene {
 public:
  explicit Scene(double designSize) : design_(designSize) {}
  Scene& Fill(Sdf s, Paint p, double alpha = 1) {
    layers_.push_back({std::move(s), std::move(p), 0, nullptr, alpha});
    return *this;
  }
  Scene& Framed(Sdf s, Paint fill, double outline, Paint stroke) {
    layers_.push_back({std::move(s), std::move(fill), outline, std::move(stroke), 1});
    return *this;
  }

  // Renders at width x height pels (the design square maps onto the larger
  // side). coverage receives per pel the share of samples any shape touched.
  bmpcodec::Picture Render(int width, int height, std::vector<double>* coverage = nullptr) const {
    constexpr int kSub = 6;
    const double scale = design_ / std::max(width, height);
    bmpcodec::Picture pic;
    pic.width = width;
    pic.height = height;
    pic.bitCount = 24;
    pic.pels = std::make_unique<std::uint32_t[]>(pic.PelCount());
    if (coverage) coverage->assign(pic.PelCount(), 0.0);
    const Rgb bg = C(kBackground);
    for (int py = 0; py < height; ++py) {
      for (int px = 0; px < width; ++px) {
        Rgb sum;
        int touched = 0;
        for (int sy = 0; sy < kSub; ++sy) {
          for (int sx = 0; sx < kSub; ++sx) {
            double x = (px + (sx + 0.5) / kSub) * scale, y = (py + (sy + 0.5) / kSub) * scale;
            Rgb c = bg;
            bool hit = false;
            for (const Layer& l : layers_) {
              double d = l.shape(x, y);
              if (d >= 0) continue;
              Rgb v = (l.outline > 0 && d > -l.outline) ? l.stroke(x, y) : l.fill(x, y);
              c = l.alpha >= 1 ? v : Mix(c, v, l.alpha);
              hit = true;
            }
            sum.r += c.r; sum.g += c.g; sum.b += c.b;
            touched += hit;
          }
        }
        constexpr double n = kSub * kSub;
        auto q = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        std::uint32_t v = (q(sum.r / n) << 16) | (q(sum.g / n) << 8) | q(sum.b / n);
        if (touched && v == kBackground) v ^= 1;  // keep shape pels apart from the transparent colour
        pic.Row(py)[px] = v;
        if (coverage) (*coverage)[static_cast<std::size_t>(py) * width + px] = touched / n;
      }
    }
    return pic;
  }

 private:
  double design_;
  std::vector<Layer> layers_;
};

// ---- the pictures ----

// A desktop printer seen from the front, a sheet in the feeder at the back and
// a printed page coming out of the front slot. Design space 100 x 100.
Scene Printer() {
  Scene s(100);
  // Sheet in the feeder, leaning back.
  s.Framed(Polygon({{30, 4}, {74, 4}, {78, 40}, {26, 40}}), Vertical(4, 0xFFFFFF, 40, 0xE4E8EC), 1.2, Solid(0x7A8088));
  for (int i = 0; i < 4; ++i) {
    double y = 11 + i * 6;
    s.Fill(Segment({36, y}, {i == 3 ? 56.0 : 68.0, y}, 0.9), Solid(0xA8AEB6));
  }
  // Top of the case, in perspective.
  s.Framed(Polygon({{16, 34}, {84, 34}, {93, 48}, {7, 48}}), Vertical(34, 0xF2F4F6, 48, 0xD0D5DB), 1.3, Solid(0x3C424A));
  // Paper slot in the top.
  s.Fill(Box(26, 37.5, 74, 40.5, 1), Solid(0x30343A));
  // Front of the case.
  s.Framed(Box(7, 46, 93, 80, 4), Vertical(46, 0xDDE1E6, 80, 0x9AA2AC), 1.6, Solid(0x30363E));
  // Control panel on the right: lamp and two keys.
  s.Framed(Box(72, 51, 88, 59, 2), Solid(0x5E6670), 1, Solid(0x30363E));
  s.Fill(Disc(76.5, 55, 2.1), Radial(76, 54.3, 2.4, 0xB6FF9A, 0x1E9E1E));
  s.Framed(Box(80.5, 53, 83.5, 57, 0.8), Solid(0xC8CDD3), 0.7, Solid(0x22262C));
  s.Framed(Box(84.5, 53, 87.5, 57, 0.8), Solid(0xC8CDD3), 0.7, Solid(0x22262C));
  // Output slot.
  s.Fill(Box(18, 63, 82, 68, 2), Solid(0x262A30));
  s.Fill(Box(20, 64, 80, 65.2, 0.5), Solid(0x50565E));
  // Printed page coming out of the slot.
  s.Framed(Polygon({{23, 66}, {77, 66}, {81, 96}, {19, 96}}), Vertical(66, 0xF4F6F8, 96, 0xFFFFFF), 1.2, Solid(0x6E747C));
  s.Fill(Box(27, 71, 50, 76, 0.8), Solid(0xD02828));  // red title block
  for (int i = 0; i < 3; ++i) {
    double y = 81 + i * 4.6;
    s.Fill(Segment({28 - i * 0.6, y}, {i == 2 ? 58.0 : 72.0 + i * 0.6, y}, 0.85), Solid(0x8E949C));
  }
  // Feet.
  s.Fill(Box(12, 79, 22, 84, 1.5), Solid(0x30363E));
  s.Fill(Box(78, 79, 88, 84, 1.5), Solid(0x30363E));
  return s;
}

// The program's icon: a PDF page found on the desktop and sent to a printer.
// Design space 40 x 40.
Scene Icon() {
  Scene s(40);
  // The page, with its corner folded.
  s.Framed(Polygon({{6, 2}, {23, 2}, {30, 9}, {30, 28}, {6, 28}}), Vertical(2, 0xFFFFFF, 28, 0xE8ECF0), 1.1,
           Solid(0x4A5058));
  s.Framed(Polygon({{23, 2}, {30, 9}, {23, 9}}), Solid(0xC8CED6), 0.9, Solid(0x4A5058));
  s.Fill(Box(9, 5.5, 20, 10.5, 0.6), Solid(0xD02020));  // red "PDF" block
  s.Fill(Box(10.5, 7.2, 12, 8.8), Solid(0xFFFFFF));
  s.Fill(Box(13.5, 7.2, 15, 8.8), Solid(0xFFFFFF));
  s.Fill(Box(16.5, 7.2, 18, 8.8), Solid(0xFFFFFF));
  for (int i = 0; i < 4; ++i) {
    double y = 14 + i * 3.2;
    s.Fill(Segment({9.5, y}, {i == 3 ? 19.0 : 26.5, y}, 0.65), Solid(0x7C848E));
  }
  // The printer in front of it.
  s.Framed(Box(12, 24, 38, 35, 2), Vertical(24, 0xE2E6EA, 35, 0x8C96A2), 1.2, Solid(0x2C3238));
  s.Fill(Box(15, 28.2, 35, 30.2, 0.6), Solid(0x22262C));
  s.Fill(Disc(34, 26.6, 1.2), Radial(33.7, 26.3, 1.4, 0xB6FF9A, 0x1E9E1E));
  s.Framed(Polygon({{16.5, 29.5}, {33.5, 29.5}, {34.5, 38.5}, {15.5, 38.5}}), Solid(0xFFFFFF), 0.8, Solid(0x5A6068));
  s.Fill(Segment({18.5, 33}, {31, 33}, 0.55), Solid(0x8E949C));
  s.Fill(Segment({18.7, 35.5}, {27, 35.5}, 0.55), Solid(0x8E949C));
  return s;
}

// Blue information disc with a white "i". 16 x 16.
Scene Info() {
  Scene s(16);
  s.Framed(Disc(8, 8, 7.6), Radial(6.2, 5.4, 9.5, 0x7DB4F5, 0x1848B0), 0.9, Solid(0x0E2E78));
  s.Fill(Disc(8, 4.5, 1.35), Solid(0xFFFFFF));
  s.Fill(Box(6.9, 6.6, 9.1, 12.2, 0.3), Solid(0xFFFFFF));
  s.Fill(Box(5.9, 6.6, 9.1, 7.7, 0.2), Solid(0xFFFFFF));
  s.Fill(Box(5.9, 11.3, 10.1, 12.4, 0.2), Solid(0xFFFFFF));
  return s;
}

// Magnifying glass: a lens in a dark ring, handle to the lower right. 20 x 20.
Scene Magnifier() {
  Scene s(20);
  s.Fill(Segment({12.6, 12.6}, {18.2, 18.2}, 2.0), Vertical(12, 0x8A5A2C, 19, 0x4A2C10));
  s.Fill(Segment({12.2, 12.2}, {14.0, 14.0}, 1.4), Solid(0x404448));
  s.Fill(Disc(8, 8, 6.9), Solid(0x2A2E34));
  s.Fill(Disc(8, 8, 5.2), Radial(6.3, 6.0, 6.5, 0xF4FAFF, 0x9CC6E6));
  s.Fill(Minus(Disc(7.2, 7.2, 3.4), Disc(8.1, 8.1, 3.0)), Solid(0xFFFFFF), 0.85);  // glint
  return s;
}

// Red no-entry sign: a white bar across a red disc. 18 x 20.
Scene NoEntry() {
  Scene s(20);
  s.Framed(Disc(9, 10, 8.8), Radial(7, 7.5, 11, 0xFF5A4A, 0xC00C0C), 0.9, Solid(0x800000));
  s.Fill(Box(3.2, 8.4, 14.8, 11.6, 0.5), Solid(0xFFFFFF));
  return s;
}

// Red diagonal cross. 16 x 16.
Scene Cross() {
  Scene s(16);
  s.Framed(Segment({3.5, 3.5}, {12.5, 12.5}, 2.1), Vertical(2, 0xFF5040, 14, 0xC81010), 0.7, Solid(0x7A0000));
  s.Framed(Segment({12.5, 3.5}, {3.5, 12.5}, 2.1), Vertical(2, 0xFF5040, 14, 0xC81010), 0.7, Solid(0x7A0000));
  // The second stroke's outline would cut the first: repaint the crossing.
  s.Fill(Both(Segment({3.5, 3.5}, {12.5, 12.5}, 1.4), Segment({12.5, 3.5}, {3.5, 12.5}, 1.4)),
         Vertical(2, 0xFF5040, 14, 0xC81010));
  return s;
}

// ---- writing ----

// Reduces a picture to at most 256 colours for an 8-bit file: exact when it
// has no more, else by dropping low bits until it fits (the background stays).
void ToIndexed(bmpcodec::Picture& pic) {
  for (int drop = 0; drop < 8; ++drop) {
    std::uint32_t keep = (0xFFu << drop) & 0xFFu;
    std::uint32_t mask = (keep << 16) | (keep << 8) | keep;
    std::map<std::uint32_t, int> colours;
    for (std::size_t i = 0; i < pic.PelCount(); ++i) {
      std::uint32_t v = pic.pels[i] == kBackground ? kBackground : (pic.pels[i] & mask);
      colours[v] = 0;
      if (colours.size() > 256) break;
    }
    if (colours.size() > 256) continue;
    for (std::size_t i = 0; i < pic.PelCount(); ++i)
      if (pic.pels[i] != kBackground) {
        pic.pels[i] &= mask;
        if (pic.pels[i] == kBackground) pic.pels[i] ^= 1 << drop;
      }
    pic.bitCount = 8;
    pic.palette.clear();
    pic.palette.push_back(kBackground);  // entry 0: the background
    for (std::size_t i = 0; i < pic.PelCount(); ++i)
      if (std::find(pic.palette.begin(), pic.palette.end(), pic.pels[i]) == pic.palette.end())
        pic.palette.push_back(pic.pels[i]);
    pic.palette.resize(256, 0);
    return;
  }
}

// 1-bit mask: black (entry 0) where the icon shows, white (entry 1) where the
// desktop shows through.
bmpcodec::Picture Mask(const std::vector<double>& coverage, int w, int h) {
  bmpcodec::Picture m;
  m.width = w;
  m.height = h;
  m.bitCount = 1;
  m.palette = {0x000000, 0xFFFFFF};
  m.pels = std::make_unique<std::uint32_t[]>(m.PelCount());
  for (std::size_t i = 0; i < m.PelCount(); ++i) m.pels[i] = coverage[i] >= 0.5 ? 0x000000 : 0xFFFFFF;
  return m;
}

bool Write(const std::string& path, const bmpcodec::Picture& pic) {
  std::vector<unsigned char> data = bmpcodec::EncodeOs2(pic);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (std::fclose(f) != 0) ok = false;
  std::printf("%-40s %4d x %-4d %2d bits %7zu bytes\n", path.c_str(), pic.width, pic.height, pic.bitCount, data.size());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  bool ok = true;
  ok &= Write(dir + "/printer.bmp", Printer().Render(100, 100));
  ok &= Write(dir + "/info.bmp", Info().Render(16, 16));
  ok &= Write(dir + "/magnifier.bmp", Magnifier().Render(20, 20));
  {
    bmpcodec::Picture p = NoEntry().Render(18, 20);
    ToIndexed(p);
    ok &= Write(dir + "/noentry.bmp", p);
  }
  ok &= Write(dir + "/cross.bmp", Cross().Render(16, 16));
  {
    bmpcodec::Picture p = Icon().Render(40, 40);
    ToIndexed(p);
    ok &= Write(dir + "/icon.bmp", p);
  }
  for (int size : {40, 32}) {
    std::vector<double> coverage;
    bmpcodec::Picture p = Icon().Render(size, size, &coverage);
    ok &= Write(dir + "/icon" + std::to_string(size) + ".bmp", p);
    ok &= Write(dir + "/icon" + std::to_string(size) + "mask.bmp", Mask(coverage, size, size));
  }
  if (!ok) {
    std::perror("write");
    return 1;
  }
  return 0;
}
