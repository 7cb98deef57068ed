// A rectangle of a bitmap as a PDF image stream: Flate with PNG row predictors,
// top row first, RGB (or grey when every pel is grey). The rows are cut into
// strips that are filtered and compressed side by side; the strips' deflate
// streams join into one zlib stream (each strip but the last ends on a sync
// flush, the checksums are combined), so no whole-page buffer is ever made.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/spooler/Gpi.h"

namespace detail {

struct EncodedImage {
  LONG width = 0;
  LONG height = 0;
  bool gray = false;
  std::vector<std::vector<unsigned char>> chunks;  // the zlib stream, in order
  std::size_t Size() const;
};

struct FlateOptions {
  int level = 1;          // zlib level
  int strategy = 0;       // zlib strategy (Z_DEFAULT_STRATEGY)
  int threads = 0;        // 0: one per processor
  int rowsPerStrip = 0;   // 0: chosen from the height and the threads
  bool detectGray = true;
  int filter = -1;        // PNG filter for every row (0..4); -1: chosen per row
};

// The pels x0 .. x0+w-1, y0 .. y0+h-1 of rows (row 0 the bottom one), which must lie inside it.
EncodedImage EncodeImage(const BITMAPROWS& rows, LONG x0, LONG y0, LONG w, LONG h,
                         const FlateOptions& options = FlateOptions());

// Bytes per pel of a BMR_* format (0 for an unknown one).
int BytesPerPel(ULONG format);

}  // namespace detail
