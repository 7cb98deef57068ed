// Page images: the PDF holds the bitmap's rectangle pel for pel (checked with poppler's
// pdfimages), whatever the pel layout, the strips or the grey shortcut.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>

#include "SpoolerTestSupport.h"
#include "platform/spooler/detail/FlateImage.h"
#include "platform/spooler/detail/PdfPage.h"

using namespace detail;
using namespace spooltest;

namespace {

std::string WritePdf(const std::string& dir, const PdfPage& page, const std::string& title) {
  const std::string path = dir + "/page.pdf";
  std::ofstream f(path, std::ios::binary);
  page.Write(title, [&](const void* p, std::size_t n) {
    f.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
    return true;
  });
  return path;
}

// The first image of the PDF as pdfimages extracts it (PPM or PGM).
std::optional<Pnm> ExtractImage(const std::string& dir, const std::string& pdf) {
  if (RunTool({"pdfimages", pdf, dir + "/img"}) != 0) return std::nullopt;
  for (const char* ext : {".ppm", ".pgm"}) {
    const std::string p = dir + "/img-000" + ext;
    if (auto img = ReadPnm(p)) return img;
  }
  return std::nullopt;
}

// Expected R, G, B of pel (x, y from the top) of the picture's rectangle.
void ExpectSame(const Picture& pic, LONG x0, LONG yTop, const Pnm& img) {
  int bad = 0;
  for (int y = 0; y < img.h && bad < 5; ++y)
    for (int x = 0; x < img.w && bad < 5; ++x) {
      const std::uint32_t v = pic.At(x0 + x, yTop + y);
      const unsigned char r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
      const unsigned char* p = &img.data[(static_cast<std::size_t>(y) * img.w + x) * img.channels];
      const bool same = img.channels == 3 ? (p[0] == r && p[1] == g && p[2] == b) : (p[0] == r && r == g && g == b);
      if (!same) {
        ADD_FAILURE() << "pel " << x << "," << y << " differs";
        ++bad;
      }
    }
}

}  // namespace

TEST(PageImage, ColourPictureArrivesPelForPelInEveryStripLayout) {
  const Picture pic = Pattern(301, 203);  // odd sizes: no row is a multiple of anything
  const BITMAPROWS rows = pic.Rows();
  struct Case {
    int rowsPerStrip, threads, filter;
  } cases[] = {{0, 0, -1}, {1, 4, -1}, {7, 3, 2}, {1000, 1, 0}, {5, 8, 4}, {13, 2, 1}, {11, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows per strip " << c.rowsPerStrip << ", filter " << c.filter);
    const std::string dir = TempDir();
    FlateOptions o;
    o.rowsPerStrip = c.rowsPerStrip;
    o.threads = c.threads;
    o.filter = c.filter;
    EncodedImage im = EncodeImage(rows, 0, 0, pic.w, pic.h, o);
    EXPECT_FALSE(im.gray);
    PdfPage page(595, 842);
    page.Place(std::move(im), 0, 0, 595, 842);
    auto img = ExtractImage(dir, WritePdf(dir, page, "t"));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->w, pic.w);
    ASSERT_EQ(img->h, pic.h);
    ASSERT_EQ(img->channels, 3);
    ExpectSame(pic, 0, 0, *img);
  }
}

TEST(PageImage, ZlibStreamOfJoinedStripsIsValidWithItsChecksum) {
  const Picture pic = Pattern(97, 300);
  FlateOptions o;
  o.rowsPerStrip = 9;
  const EncodedImage im = EncodeImage(pic.Rows(), 0, 0, pic.w, pic.h, o);
  std::vector<unsigned char> all;
  for (const auto& c : im.chunks) all.insert(all.end(), c.begin(), c.end());
  std::vector<unsigned char> out(static_cast<std::size_t>(pic.h) * (pic.w * 3 + 1));
  uLongf len = out.size();
  // uncompress checks the adler32 trailer: combined wrongly, it fails with Z_DATA_ERROR
  ASSERT_EQ(uncompress(out.data(), &len, all.data(), all.size()), Z_OK);
  EXPECT_EQ(len, out.size());
}

TEST(PageImage, SubRectangleOfABottomUpBgrBitmap) {
  // A bitmap as Ghostscript writes it: B, G, R bytes, rows padded to 4 bytes, bottom row first.
  const LONG w = 50, h = 40, stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> data(static_cast<std::size_t>(stride) * h, 0);
  Picture pic = Pattern(w, h);
  for (LONG y = 0; y < h; ++y)  // stored row y is picture row h-1-y (from the top)
    for (LONG x = 0; x < w; ++x) {
      const std::uint32_t v = pic.At(x, h - 1 - y);
      BYTE* p = &data[static_cast<std::size_t>(y) * stride + x * 3];
      p[0] = v & 0xFF;
      p[1] = (v >> 8) & 0xFF;
      p[2] = v >> 16;
    }
  const BITMAPROWS rows{w, h, BMR_BGR24, stride, data.data()};
  // pels x 10..29, y 5..24 counted from the bottom: rows 15..34 from the top
  EncodedImage im = EncodeImage(rows, 10, 5, 20, 20);
  const std::string dir = TempDir();
  PdfPage page(100, 100);
  page.Place(std::move(im), 0, 0, 100, 100);
  auto img = ExtractImage(dir, WritePdf(dir, page, "sub"));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->w, 20);
  ASSERT_EQ(img->h, 20);
  ExpectSame(pic, 10, h - 25, *img);
}

TEST(PageImage, GreyPictureIsStoredAsGreyAndStillExact) {
  const Picture pic = Pattern(123, 77, /*gray=*/true);
  EncodedImage im = EncodeImage(pic.Rows(), 0, 0, pic.w, pic.h);
  EXPECT_TRUE(im.gray);
  const std::string dir = TempDir();
  PdfPage page(200, 200);
  page.Place(std::move(im), 0, 0, 200, 200);
  const std::string pdf = WritePdf(dir, page, "grey");
  std::string list;
  RunTool({"pdfimages", "-list", pdf}, &list);
  EXPECT_NE(list.find(" gray    1   8 "), std::string::npos) << list;
  auto img = ExtractImage(dir, pdf);
  ASSERT_TRUE(img);
  ExpectSame(pic, 0, 0, *img);
  // one coloured pel anywhere keeps the colour
  Picture one = pic;
  one.pels[5000] = 0x102030;
  EXPECT_FALSE(EncodeImage(one.Rows(), 0, 0, one.w, one.h).gray);
}

TEST(PageDocument, TitleAndPageSizeAsPdfinfoReadsThem) {
  const std::string dir = TempDir();
  PdfPage page(612, 792);
  const Picture pic = Pattern(10, 10);
  page.Place(EncodeImage(pic.Rows(), 0, 0, 10, 10), 72, 72, 100, 100);
  std::string info;
  ASSERT_EQ(RunTool({"pdfinfo", WritePdf(dir, page, "Seite (1) \xC3\xBC\\")}, &info), 0);
  EXPECT_NE(info.find("Title:           Seite (1) \xC3\xBC\\"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
  // no syntax complaints from poppler
  EXPECT_EQ(info.find("Syntax"), std::string::npos);
}

TEST(PageDocument, TextStrings) {
  EXPECT_EQ(PdfPage::TextString("a(b)\\c"), "(a\\(b\\)\\\\c)");
  EXPECT_EQ(PdfPage::TextString("\xC3\xA9"), "<FEFF00E9>");
  EXPECT_EQ(PdfPage::TextString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");  // beyond 16 bits: a surrogate pair
  EXPECT_EQ(PdfPage::TextString("\xE9"), "<FEFF00E9>");                  // not UTF-8: taken as Latin-1
  EXPECT_EQ(PdfPage::TextString("a\rb"), "<FEFF0061000D0062>");
}
