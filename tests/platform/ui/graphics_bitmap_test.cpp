// TBitmap and the bitmap codec: OS/2 and Windows bitmap files written here
// byte by byte, loading from files, memory, stored layouts and linked tables,
// writing back as OS/2 bitmaps, and a full-size page. Needs no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/NameSpace.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/BmpCodec.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Resources.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Test pictures are built as raw little-endian files by MakeBmp, loaded into TBitmap and compared
// pel by pel with the colour list they came from. Pattern and PaletteFor belong together: MakeBmp
// looks every indexed colour up in the palette it is given. Colour lists run from the top row
// down, while the files usually store the bottom row first, so a flipped load shows up as wrong
// pels. Later tests save the picture again and read header fields at fixed offsets, or hand the
// same bytes over as resources. Linked resource tables are shared by the whole process, so the
// test that uses them clears them first and last.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
// Low byte first: 26 becomes 1A 00 00 00. A negative height cast to unsigned keeps its two's
// complement form, so -3 becomes FD FF FF FF.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// WindowsTopDown has the same header as Windows; the sign of the height and the order of the rows
// differ.
enum class Kind { Os2v1, Windows, WindowsTopDown };

// A bitmap file of `colours` (0xRRGGBB, top row first). Indexed depths take
// the palette given; every colour must be in it.
Bytes MakeBmp(Kind kind, int bits, int w, int h, const std::vector<std::uint32_t>& colours,
              const std::vector<std::uint32_t>& palette = {}, int hotX = 0, int hotY = 0) {
  const bool os2 = kind == Kind::Os2v1;
  const int entry = os2 ? 3 : 4;
  // Also the offset of the pel data, as written into the file header. An OS/2 file with 16 colours
  // gives 14 + 12 + 16 * 3 = 74.
  const std::size_t header = 14 + (os2 ? 12 : 40) + palette.size() * entry;
  // Rows are padded to whole 32-bit words. Five pels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes with one byte of padding.
  const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  // The OS/2 kind carries the size of its two headers here, 14 + 12, and the Windows kinds the
  // length of the whole file. The write test expects the same 26 from SaveToMemory.
  Put32(b, os2 ? 26 : static_cast<std::uint32_t>(header + stride * h));
  Put16(b, hotX);
  Put16(b, hotY);
  Put32(b, static_cast<std::uint32_t>(header));
  if (os2) {
    Put32(b, 12);
    Put16(b, w);
    Put16(b, h);
    Put16(b, 1);
    Put16(b, bits);
  } else {
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(w));
    // A negative height is how the format marks rows stored from the top down.
    Put32(b, static_cast<std::uint32_t>(kind == Kind::WindowsTopDown ? -h : h));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);  // BI_RGB
    Put32(b, static_cast<std::uint32_t>(stride * h));
    Put32(b, 2835);
    Put32(b, 2835);
    // Announces a palette shorter than the depth allows, such as 20 entries at 8 bits. The 12-byte
    // OS/2 header has no such field; there a short table shows in the data offset, 26 + 60 = 86.
    Put32(b, static_cast<std::uint32_t>(palette.size()));
    Put32(b, 0);
  }
  // Entries are stored blue, green, red, with a fourth zero byte in the Windows kinds.
  for (std::uint32_t c : palette) {
    b.push_back(static_cast<unsigned char>(c));
    b.push_back(static_cast<unsigned char>(c >> 8));
    b.push_back(static_cast<unsigned char>(c >> 16));
    if (!os2) b.push_back(0);
  }
  // Returns the first match, so repeated palette entries do no harm. A missing colour marks the
  // test as failed but still yields index 0, so the file is completed.
  auto index = [&](std::uint32_t c) {
    for (std::size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c) return static_cast<unsigned>(i);
    ADD_FAILURE() << "colour not in palette";
    return 0u;
  };
  for (int stored = 0; stored < h; ++stored) {
    // stored counts rows in file order and y from the top of the picture: with h = 3 the first row
    // of a bottom-up file is y = 2.
    const int y = kind == Kind::WindowsTopDown ? stored : h - 1 - stored;
    // Starts from zeros because the 1-bit and 4-bit cases OR their pels in, and so that the
    // padding is zero, which the byte for byte comparison after saving relies on.
    Bytes row(stride, 0);
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = colours[static_cast<std::size_t>(y) * w + x];
      switch (bits) {
        // The leftmost pel takes the highest bit: x = 0 shifts by 7, x = 4 by 3.
        case 1: row[x / 8] |= static_cast<unsigned char>(index(c) << (7 - x % 8)); break;
        // An even x fills the high half of the byte and an odd x the low half.
        case 4: row[x / 2] |= static_cast<unsigned char>(index(c) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = static_cast<unsigned char>(index(c)); break;
        case 24:
          row[3 * x] = static_cast<unsigned char>(c);
          row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
          row[3 * x + 2] = static_cast<unsigned char>(c >> 16);
          break;
        case 32:
          row[4 * x] = static_cast<unsigned char>(c);
          row[4 * x + 1] = static_cast<unsigned char>(c >> 8);
          row[4 * x + 2] = static_cast<unsigned char>(c >> 16);
          row[4 * x + 3] = 0xAB;  // unused byte: must not leak into the colour
          break;
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// 5 x 3 pels: odd width, so every row is padded; each pel different where the
// depth allows.
std::vector<std::uint32_t> Pattern(int bits) {
  if (bits == 1) return {0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF,
                         0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000,
                         0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  return {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
          0x808080, 0xCCCCCC, 0xFFFF00, 0x00FFFF, 0xFF00FF,
          0x800000, 0x008000, 0x000080, 0x808000, 0x800080};
}

// The 16 entries include every colour of Pattern at the depths above one bit. Above 8 bits the
// pels hold their colours themselves, so the palette is empty.
std::vector<std::uint32_t> PaletteFor(int bits) {
  if (bits == 1) return {0x000000, 0xFFFFFF};
  if (bits > 8) return {};
  std::vector<std::uint32_t> p = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080, 0xCCCCCC, 0xFFFF00,
                                  0x00FFFF, 0xFF00FF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080};
  if (bits == 8) p.resize(20, 0x123456);  // fewer entries than the depth allows
  return p;
}

// Each instance has its own folder under /tmp, which goes with everything in it when the test
// ends.
class TempDir {
 public:
  // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
  // array.
  TempDir() {
    char tmpl[] = "/tmp/qgfx-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when the path is returned. That path is a host path; callers pass it through HostToOs2 before
  // giving it to TBitmap.
  std::string File(const std::string& name, const Bytes& data) const {
    std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    return p;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The size checks are ASSERTs so that a wrong size leaves this helper before colours is indexed
// with it. They end the helper, not the calling test.
void ExpectPels(const TBitmap& b, int w, int h, const std::vector<std::uint32_t>& colours) {
  ASSERT_EQ(b.Width(), w);
  ASSERT_EQ(b.Height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(static_cast<std::uint32_t>(b.Pixel(x, y)), colours[static_cast<std::size_t>(y) * w + x])
          << "pel " << x << "," << y;
}

}  // namespace

// One row of the parameter table; what becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct FileCase {
  const char* what;
  Kind kind;
  int bits;
};

class BitmapFileKinds : public ::testing::TestWithParam<FileCase> {};

// Reads the same bytes by both routes, so a failure in just one points at the file access and not
// at the decoding.
TEST_P(BitmapFileKinds, LoadsFromFileAndMemoryWithTheRightPels) {
  const FileCase& c = GetParam();
  TempDir dir;
  const std::vector<std::uint32_t> pels = Pattern(c.bits);
  const Bytes data = MakeBmp(c.kind, c.bits, 5, 3, pels, PaletteFor(c.bits));
  const std::string host = dir.File("pic.bmp", data);

  TBitmap fromFile;
  fromFile.LoadFromFile(HostToOs2(host));  // through the OS/2 name space
  ExpectPels(fromFile, 5, 3, pels);
  EXPECT_EQ(fromFile.BitCount(), c.bits);

  TBitmap fromMemory;
  fromMemory.LoadFromMemory(data.data(), data.size());
  ExpectPels(fromMemory, 5, 3, pels);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BitmapFileKinds,
    ::testing::Values(FileCase{"os2_1bit", Kind::Os2v1, 1}, FileCase{"os2_4bit", Kind::Os2v1, 4},
                      FileCase{"os2_8bit", Kind::Os2v1, 8}, FileCase{"os2_24bit", Kind::Os2v1, 24},
                      FileCase{"win_1bit", Kind::Windows, 1}, FileCase{"win_4bit", Kind::Windows, 4},
                      FileCase{"win_8bit", Kind::Windows, 8}, FileCase{"win_24bit", Kind::Windows, 24},
                      FileCase{"win_32bit", Kind::Windows, 32}, FileCase{"win_24bit_topdown", Kind::WindowsTopDown, 24}),
    [](const auto& info) { return std::string(info.param.what); });

// Each case spoils one thing in a file that otherwise loads. In the OS/2 layout the width is at
// offset 18, the height at 20, the planes at 22 and the bits per pel at 24.
TEST(BitmapFile, BadFilesRaiseAndLeaveThePictureAsItWas) {
  const Bytes good = MakeBmp(Kind::Os2v1, 24, 5, 3, Pattern(24));
  struct Bad {
    const char* what;
    Bytes data;
  };
  std::vector<Bad> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not BM", [&] { Bytes b = good; b[0] = 'X'; return b; }()});
  // Twenty bytes hold the 14-byte file header and half of the 12-byte information header.
  cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 20)});
  // The byte removed is padding: a row has 15 pel bytes and one pad byte. The loader is thus
  // expected to insist on the padding of the last row too.
  cases.push_back({"pel data cut short", Bytes(good.begin(), good.end() - 1)});
  cases.push_back({"zero width", [&] { Bytes b = good; b[18] = b[19] = 0; return b; }()});
  cases.push_back({"bits per pel 7", [&] { Bytes b = good; b[24] = 7; return b; }()});
  cases.push_back({"two planes", [&] { Bytes b = good; b[22] = 2; return b; }()});
  // Offset 14 holds the information header's own size, which tells the 12-byte and 40-byte layouts
  // apart.
  cases.push_back({"unknown header size", [&] { Bytes b = good; b[14] = 13; return b; }()});
  // A forged header that claims 65535 x 65535 pels in a file of 71 bytes
  // must be refused before any memory is taken for it.
  cases.push_back({"huge size, little data", [&] {
                     Bytes b = good;
                     b[18] = b[20] = 0x80;  // 16000 x 16000 pels: 1 GB if taken
                     b[19] = b[21] = 0x3E;
                     return b;
                   }()});
  cases.push_back({"too many pels", [&] { Bytes b = good; b[18] = b[19] = b[20] = b[21] = 0xFF; return b; }()});
  Bytes rle = MakeBmp(Kind::Windows, 8, 5, 3, Pattern(8), PaletteFor(8));
  // The compression field lies 16 bytes into the 40-byte header, so at 14 + 16 = 30.
  rle[30] = 1;  // BI_RLE8
  cases.push_back({"compressed", rle});

  TBitmap b;
  // Loaded once, before the loop, so every refused file has to leave this picture intact for the
  // next case as well.
  b.LoadFromMemory(good.data(), good.size());
  for (const Bad& c : cases) {
    EXPECT_THROW(b.LoadFromMemory(c.data.data(), c.data.size()), EInvalidBitmap) << c.what;
    ExpectPels(b, 5, 3, Pattern(24));
  }
}

TEST(BitmapFile, MissingFileRaisesEFOpenError) {
  TempDir dir;
  TBitmap b;
  EXPECT_THROW(b.LoadFromFile(HostToOs2(dir.Path() + "/none.bmp")), EFOpenError);
  EXPECT_TRUE(b.Empty());
}

TEST(BitmapWrite, WritesOs2Version1FilesThatReadBackTheSame) {
  // expectBits is the depth of the saved file. It equals the source's depth except for 32 bits,
  // which is written as 24.
  struct Case {
    const char* what;
    Bytes source;
    int expectBits;
  };
  const std::vector<std::uint32_t> p4 = PaletteFor(4);
  std::vector<Case> cases = {
      {"os2 4 bit", MakeBmp(Kind::Os2v1, 4, 5, 3, Pattern(4), p4, 3, 2), 4},
      {"windows 8 bit", MakeBmp(Kind::Windows, 8, 5, 3, Pattern(8), PaletteFor(8)), 8},
      {"windows 24 bit top-down", MakeBmp(Kind::WindowsTopDown, 24, 5, 3, Pattern(24)), 24},
      {"windows 32 bit", MakeBmp(Kind::Windows, 32, 5, 3, Pattern(32)), 24},
      {"os2 1 bit", MakeBmp(Kind::Os2v1, 1, 5, 3, Pattern(1), PaletteFor(1)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap b;
    b.LoadFromMemory(c.source.data(), c.source.size());
    // Taken from the loaded picture and not from Pattern, so this test judges the round trip
    // alone; BitmapFileKinds covers the loading itself.
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) before.push_back(static_cast<std::uint32_t>(b.Pixel(x, y)));
    const Bytes out = b.SaveToMemory();
    // Has to be an ASSERT, because the lines below index the header without further checks.
    ASSERT_GE(out.size(), 26u);
    EXPECT_EQ(out[0], 'B');
    EXPECT_EQ(out[1], 'M');
    EXPECT_EQ(out[2], 26);   // OS/2 header size field
    EXPECT_EQ(out[14], 12);  // 12-byte information header
    EXPECT_EQ(out[24], c.expectBits);
    // The colour table is written at full length: 3 << 8 = 768 bytes at 8 bits, though that source
    // had just 20 entries. At 24 bits there is none.
    const std::size_t paletteBytes = c.expectBits <= 8 ? 3u << c.expectBits : 0;
    // Two bytes are needed here: at 8 bits the offset is 26 + 768 = 794, stored as 1A 03.
    EXPECT_EQ(out[10] | (out[11] << 8), static_cast<int>(26 + paletteBytes));
    const std::size_t stride = ((5u * c.expectBits + 31) / 32) * 4;
    // At 8 bits a row of 5 pels takes 8 bytes, so the file is 26 + 768 + 3 * 8 = 818 bytes.
    EXPECT_EQ(out.size(), 26 + paletteBytes + stride * 3);
    TBitmap again;
    again.LoadFromMemory(out.data(), out.size());
    ExpectPels(again, 5, 3, before);
  }
  // An OS/2 1.x file with a full colour table comes back byte for byte,
  // hot spot included.
  const Bytes os2 = MakeBmp(Kind::Os2v1, 4, 5, 3, Pattern(4), p4, 3, 2);
  TBitmap b;
  b.LoadFromMemory(os2.data(), os2.size());
  // Whole files can be compared because the source has all 16 palette entries, zero padding and
  // the same 26 in its size field.
  EXPECT_EQ(b.SaveToMemory(), os2);
}

TEST(BitmapWrite, NewColoursFindRoomOrRaiseTheDepth) {
  // Two-colour picture; a third colour no longer fits one bit.
  const Bytes src = MakeBmp(Kind::Os2v1, 1, 5, 3, Pattern(1), PaletteFor(1));
  TBitmap b;
  b.LoadFromMemory(src.data(), src.size());
  b.SetPixel(2, 1, 0xFF0000);
  Bytes out = b.SaveToMemory();
  // The depth goes from 1 straight to 8, not to 4.
  EXPECT_EQ(out[24], 8);
  TBitmap again;
  again.LoadFromMemory(out.data(), out.size());
  EXPECT_EQ(again.Pixel(2, 1), 0xFF0000);
  EXPECT_EQ(again.Pixel(0, 0), 0x000000);
  EXPECT_EQ(again.Pixel(1, 0), 0xFFFFFF);

  // A 16-colour picture that uses four entries: a recoloured background takes
  // an unused entry and the file keeps four bits.
  const Bytes s4 = MakeBmp(Kind::Os2v1, 4, 5, 3,
                           {0, 0, 0xFFFFFF, 0xFFFFFF, 0, 0xCCCCCC, 0xCCCCCC, 0xFF0000, 0, 0, 0, 0, 0, 0, 0},
                           PaletteFor(4));
  b.LoadFromMemory(s4.data(), s4.size());
  // The count is of pels changed: the two at the start of the second row.
  EXPECT_EQ(b.ReplaceColor(0xCCCCCC, 0xDAE6E6), 2u);
  out = b.SaveToMemory();
  EXPECT_EQ(out[24], 4);
  again.LoadFromMemory(out.data(), out.size());
  EXPECT_EQ(again.Pixel(0, 1), 0xDAE6E6);
  EXPECT_EQ(again.Pixel(2, 1), 0xFF0000);

  // An 8-bit picture that gets more than 256 colours: 24 bits.
  const Bytes s8 = MakeBmp(Kind::Windows, 8, 20, 20, std::vector<std::uint32_t>(400, 0), {0});
  b.LoadFromMemory(s8.data(), s8.size());
  // The 400 values i * 97 are all different, more than the 256 an 8-bit table can hold. Pel i goes
  // to column i % 20 of row i / 20, so i = 399 ends in the corner (19, 19) checked below.
  for (int i = 0; i < 400; ++i) b.SetPixel(i % 20, i / 20, i * 97);
  out = b.SaveToMemory();
  EXPECT_EQ(out[24], 24);
  again.LoadFromMemory(out.data(), out.size());
  EXPECT_EQ(again.Pixel(19, 19), 399 * 97);
}

TEST(BitmapWrite, SaveToFileAndBack) {
  TempDir dir;
  TBitmap b;
  b.SetSize(7, 4, 0x112233);
  // The last pel of the last row differs from the fill, so a flipped or shifted row would be
  // noticed.
  b.SetPixel(6, 3, 0xABCDEF);
  const std::string os2 = HostToOs2(dir.Path() + "/out.bmp");
  b.SaveToFile(os2);
  TBitmap again;
  again.LoadFromFile(os2);
  EXPECT_EQ(again.Pixel(0, 0), 0x112233);
  EXPECT_EQ(again.Pixel(6, 3), 0xABCDEF);
  TBitmap empty;
  // An empty picture has nothing to write and raises a different exception from a path that cannot
  // be created.
  EXPECT_THROW(empty.SaveToFile(os2), EInvalidBitmap);
  // Missing folders are not made on the way; the save raises instead.
  EXPECT_THROW(b.SaveToFile(HostToOs2(dir.Path() + "/no/such/folder/x.bmp")), EFCreateError);
}

// The print job loads each page as Ghostscript's bmp16m writes it (Windows,
// 40-byte header, 24 bits, bottom-up) at up to 400 dpi, and hands the rows on
// to the printer without another copy.
TEST(BitmapPage, A4At400DpiLoadsFastIntoOneRowBuffer) {
  const int w = 3306, h = 4678;
  // Rounds up to a multiple of four: 3306 * 3 = 9918 becomes 9920, so each row ends in two bytes
  // of padding that must not shift the next one.
  const std::size_t stride = (w * 3 + 3) & ~3u;
  TempDir dir;
  const std::string path = dir.Path() + "/page.bmp";
  {
    Bytes head;
    head.push_back('B');
    head.push_back('M');
    Put32(head, static_cast<std::uint32_t>(54 + stride * h));
    Put32(head, 0);
    Put32(head, 54);
    Put32(head, 40);
    Put32(head, w);
    Put32(head, h);
    Put16(head, 1);
    Put16(head, 24);
    Put32(head, 0);
    Put32(head, static_cast<std::uint32_t>(stride * h));
    // Pels per metre: 400 dpi times 39.37 inches.
    Put32(head, 15748);
    Put32(head, 15748);
    Put32(head, 0);
    Put32(head, 0);
    // The stream lives in this inner block, so it is flushed and closed before the page is loaded.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(head.data()), head.size());
    // One row buffer is refilled for each row, so the test never holds the whole file in memory.
    Bytes row(stride, 0xFF);
    for (int stored = 0; stored < h; ++stored) {
      const int y = h - 1 - stored;
      // A mark in each row: pel (y % w) is the row number as colour.
      std::fill(row.begin(), row.begin() + w * 3, 0xFF);
      // The mark moves one pel right with each row and wraps at the width: row 4677 has it at 4677
      // - 3306 = 1371.
      const int x = y % w;
      row[3 * x] = static_cast<unsigned char>(y);
      row[3 * x + 1] = static_cast<unsigned char>(y >> 8);
      row[3 * x + 2] = 0x40;
      f.write(reinterpret_cast<const char*>(row.data()), row.size());
    }
  }
  TBitmap page;
  // The clock starts after the file has been written, so just the load is measured.
  const auto t0 = std::chrono::steady_clock::now();
  page.LoadFromFile(HostToOs2(path));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 1500) << "loading took " << ms << " ms";
  ASSERT_EQ(page.Width(), w);
  ASSERT_EQ(page.Height(), h);
  // Four bytes a pel in memory and no padding, whatever the stride was in the file.
  EXPECT_EQ(page.RowStride(), static_cast<std::size_t>(w) * 4);
  const std::uint32_t* all = page.PelData();
  ASSERT_NE(all, nullptr);
  for (int y : {0, 1, 2, 1000, h - 1}) {
    // Row y starts y * w words into the single block, with the top row first, although the file
    // stored the bottom row first.
    EXPECT_EQ(page.ScanLine(y), all + static_cast<std::size_t>(y) * w);
    const int x = y % w;
    // Row 1000 is 0x3E8, so its mark reads 0x4003E8.
    EXPECT_EQ(page.ScanLine(y)[x], 0x400000u | static_cast<std::uint32_t>(y & 0xFFFF)) << "row " << y;
    // The neighbour must still be white; the modulo keeps it in the row when the mark is in the
    // last column.
    EXPECT_EQ(page.ScanLine(y)[(x + 1) % w], 0xFFFFFFu);
  }
  // One row past the end gives null, not a pointer beyond the buffer.
  EXPECT_EQ(page.ScanLine(h), nullptr);
}

TEST(LinkedResources, FoundByNameWithoutRegardToCaseLastTableFirst) {
  // Tables registered elsewhere in the test program would otherwise be searched too.
  ClearLinkedResources();
  const Bytes red = MakeBmp(Kind::Os2v1, 24, 1, 1, {0xFF0000});
  const Bytes green = MakeBmp(Kind::Os2v1, 24, 1, 1, {0x00FF00});
  const std::string_view r(reinterpret_cast<const char*>(red.data()), red.size());
  const std::string_view g(reinterpret_cast<const char*>(green.data()), green.size());
  // Written by hand in the linked format: length, counted upper-case name, data.
  Bytes first;
  // Each 1 x 1 file is 30 bytes, 26 of headers and one 4-byte row, so the entry starts 1E 00 00
  // 00, then the name's length 4.
  Put32(first, static_cast<std::uint32_t>(red.size()));
  first.push_back(4);
  for (char ch : std::string("LAMP")) first.push_back(static_cast<unsigned char>(ch));
  first.insert(first.end(), red.begin(), red.end());
  Put32(first, static_cast<std::uint32_t>(green.size()));
  first.push_back(5);
  for (char ch : std::string("GREEN")) first.push_back(static_cast<unsigned char>(ch));
  first.insert(first.end(), green.begin(), green.end());
  // A zero length ends the table. RegisterLinkedResources gets a bare pointer with no size, so
  // this word marks where to stop.
  Put32(first, 0);
  // The names go in as "Lamp" and "green", so the builder has to convert them to upper case itself
  // and keep the order given.
  EXPECT_EQ(BuildLinkedResourceTable({{"Lamp", r}, {"green", g}}), first);

  // Static, so the registered bytes stay valid even if an exception ends the test before the
  // tables are cleared.
  static Bytes table1, table2;
  table1 = first;
  table2 = BuildLinkedResourceTable({{"lamp", g}});
  RegisterLinkedResources(table1.data());

  TBitmap b;
  b.LoadFromResourceName("lamp");
  EXPECT_EQ(b.Pixel(0, 0), 0xFF0000);
  b.LoadFromResourceName("Green");
  EXPECT_EQ(b.Pixel(0, 0), 0x00FF00);
  RegisterLinkedResources(table2.data());
  b.LoadFromResourceName("LAMP");
  EXPECT_EQ(b.Pixel(0, 0), 0x00FF00) << "the table registered last is searched first";
  EXPECT_THROW(b.LoadFromResourceName("nothing"), EInvalidBitmap);
  // The failed lookup must leave the green picture in place.
  EXPECT_EQ(b.Pixel(0, 0), 0x00FF00);
  ClearLinkedResources();
  EXPECT_THROW(b.LoadFromResourceName("lamp"), EInvalidBitmap);
}

TEST(BitmapResources, StoredDataIsTakenOnlyIntoAnEmptyPicture) {
  const Bytes one = MakeBmp(Kind::Os2v1, 24, 2, 1, {0x010203, 0x040506});
  const Bytes two = MakeBmp(Kind::Os2v1, 24, 1, 1, {0xFFFFFF});
  TBitmap b;
  // The pointer is valid but the length is 0, and the length decides.
  b.ReadFormResource("rnBitmap", one.data(), 0);
  EXPECT_TRUE(b.Empty()) << "no data, nothing taken";
  b.ReadFormResource("rnbitmap", one.data(), one.size());
  EXPECT_TRUE(b.Empty()) << "the name is compared exactly";
  b.ReadFormResource("rnBitmap", one.data(), one.size());
  EXPECT_EQ(b.Width(), 2);
  b.ReadFormResource("rnBitmap", two.data(), two.size());
  EXPECT_EQ(b.Width(), 2) << "a picture with data keeps it";

  TResourceStream s;
  EXPECT_TRUE(b.WriteFormResourceAs(s, "rnGlyphOn"));
  // Guards the [0] accesses that follow.
  ASSERT_EQ(s.Resources().size(), 1u);
  EXPECT_EQ(s.Resources()[0].name, "rnGlyphOn");
  EXPECT_EQ(s.Resources()[0].data, one) << "an OS/2 1.x picture goes back as it came";
  TBitmap empty;
  TResourceStream none;
  // True even for an empty picture, so the result does not tell whether anything was written; the
  // empty list below does.
  EXPECT_TRUE(empty.WriteFormResourceAs(none, "rnGlyph"));
  EXPECT_TRUE(none.Resources().empty());
}

TEST(BitmapCopy, CreateCopyIsIndependentAndOfTheSameClass) {
  TBitmap b;
  b.SetSize(3, 2, 0x00FF00);
  // The caller owns the copy: it has no Owner that would delete it.
  std::unique_ptr<TBitmap> copy(b.CreateCopy());
  EXPECT_EQ(copy->ClassName(), "TBitmap");
  EXPECT_EQ(copy->Owner(), nullptr);
  EXPECT_EQ(copy->Pixel(2, 1), 0x00FF00);
  copy->SetPixel(2, 1, 0xFF0000);
  EXPECT_EQ(b.Pixel(2, 1), 0x00FF00);
  // Separate pel buffers, so painting on one picture cannot show in the other.
  EXPECT_NE(copy->PelData(), b.PelData());
  TBitmap none;
  std::unique_ptr<TBitmap> emptyCopy(none.CreateCopy());
  EXPECT_TRUE(emptyCopy->Empty());
}

TEST(BitmapRGBA, MaskAndTransparentColourClearAlpha) {
  // The mask has the icon's size, and its black pels keep the icon opaque while white ones make it
  // transparent.
  TBitmap icon, mask;
  icon.SetSize(2, 1, 0x112233);
  icon.SetPixel(1, 0, 0xC6D2D2);
  mask.SetSize(2, 1, 0x000000);
  std::vector<unsigned char> rgba = icon.ToRGBA();
  EXPECT_EQ(rgba, (std::vector<unsigned char>{0x11, 0x22, 0x33, 255, 0xC6, 0xD2, 0xD2, 255}));
  // Byte 7 is the alpha of the second pel, four bytes a pel in the order red, green, blue, alpha.
  EXPECT_EQ(icon.ToRGBA(nullptr, 0xC6D2D2)[7], 0);
  mask.SetPixel(0, 0, 0xFFFFFF);
  // With a mask and no transparent colour, the second pel stays opaque although it has the colour
  // cleared above.
  rgba = icon.ToRGBA(&mask);
  EXPECT_EQ(rgba[3], 0);
  EXPECT_EQ(rgba[7], 255);
}
