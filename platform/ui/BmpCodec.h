// Reading and writing bitmap files: OS/2 1.x and 2.x bitmaps and Windows
// bitmaps (1, 4, 8, 16, 24 and 32 bits per pel, uncompressed), decoded into
// one 32-bit pel per picture element; written back as OS/2 1.x bitmaps.
//
// Needs nothing but the run time: the picture class and the tools that draw
// the program's pictures both build on it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bmpcodec {

// Which header a file carried.
enum class HeaderKind { Os2v1, Os2v2, Windows };

// A decoded picture. Pels are 0x00RRGGBB in host byte order, top row first,
// `width` pels per row with no gap between rows: on a little-endian host this
// is exactly the layout of a cairo RGB24 image of stride width * 4.
struct Picture {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint32_t[]> pels;  // width * height, or null when empty
  int bitCount = 24;                      // bits per pel of the source (kept for writing back)
  std::vector<std::uint32_t> palette;     // the source's colour table (bitCount <= 8)
  int hotX = 0, hotY = 0;                 // hot spot of the file header
  HeaderKind kind = HeaderKind::Os2v1;

  bool Empty() const { return pels == nullptr || width <= 0 || height <= 0; }
  std::size_t PelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
  std::uint32_t* Row(int y) { return pels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  const std::uint32_t* Row(int y) const { return pels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  Picture Clone() const;
};

// Upper bound on the pels of one picture (a 600 dpi A3 page is 50 M pels).
constexpr std::uint64_t kMaxPels = std::uint64_t(1) << 28;

// Decode a whole file image held in memory. Raises EInvalidBitmap when the data
// is not a bitmap this codec reads (bad header, unsupported kind, cut short).
Picture Decode(const void* data, std::size_t size);

// Decode a file by host path, reading its pel rows straight into the picture
// (the file is never held in memory as a whole). Raises EFOpenError when the
// file cannot be opened and EInvalidBitmap as Decode does.
Picture DecodeFile(const std::string& hostPath);

// Encode as an OS/2 1.x bitmap file (14-byte file header with header size 26,
// 12-byte information header, colour entries of 3 bytes blue, green, red, rows
// bottom first padded to 4 bytes).
//
// The picture's own bitCount and palette are kept when every pel is found in
// the palette, so a picture read from such a file is written back byte for
// byte. Colours missing from the palette take over entries that no pel uses;
// when they do not fit, the picture is written with 8 bits and a palette of its
// own colours, or with 24 bits when it has more than 256 colours.
// Raises EInvalidBitmap for an empty picture or one wider or higher than 65535.
std::vector<unsigned char> EncodeOs2(const Picture& picture);

}  // namespace bmpcodec
