#include "platform/spooler/detail/FlateImage.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace detail {

namespace {

// Pels of Step bytes whose red, green and blue stand at bytes R, G and B: to
// R, G, B bytes, or to grey ones (any of the three then holds it).
template <int Step, int R, int G, int B>
void PickRow(const BYTE* src, LONG w, bool gray, unsigned char* out) {
  if (gray)
    for (LONG x = 0; x < w; ++x) out[x] = src[Step * x];
  else
    for (LONG x = 0; x < w; ++x) {
      out[3 * x] = src[Step * x + R];
      out[3 * x + 1] = src[Step * x + G];
      out[3 * x + 2] = src[Step * x + B];
    }
}

// Source pels of one output row, converted to R, G, B (or grey) bytes.
void ConvertRow(const BYTE* src, ULONG format, LONG w, bool gray, unsigned char* out) {
  switch (format) {
    case BMR_BGR24:
      PickRow<3, 2, 1, 0>(src, w, gray, out);
      break;
    case BMR_RGB24:
      if (gray)
        PickRow<3, 0, 1, 2>(src, w, gray, out);
      else
        std::memcpy(out, src, static_cast<std::size_t>(w) * 3);
      break;
    case BMR_BGRX32:
      PickRow<4, 2, 1, 0>(src, w, gray, out);
      break;
    case BMR_RGBX32:
      PickRow<4, 0, 1, 2>(src, w, gray, out);
      break;
    case BMR_GRAY8:
      std::memcpy(out, src, static_cast<std::size_t>(w));
      break;
  }
}

bool RowIsGray(const BYTE* p, ULONG format, LONG w) {
  switch (format) {
    case BMR_BGR24:
    case BMR_RGB24:
      for (LONG x = 0; x < w; ++x, p += 3)
        if (p[0] != p[1] || p[1] != p[2]) return false;
      return true;
    case BMR_BGRX32:
    case BMR_RGBX32:
      for (LONG x = 0; x < w; ++x, p += 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        if (((v ^ (v >> 8)) & 0xFFFFu) != 0) return false;
      }
      return true;
    case BMR_GRAY8:
      return true;
  }
  return false;
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// PNG filter `type` of row cur (prev: the row above it, all zero for the first row);
// bpp bytes per pel; out gets the filter byte and n bytes.
void FilterRow(int type, const unsigned char* cur, const unsigned char* prev, std::size_t n, int bpp,
               unsigned char* out) {
  out[0] = static_cast<unsigned char>(type);
  unsigned char* o = out + 1;
  const std::size_t b = static_cast<std::size_t>(bpp);
  switch (type) {
    case 0:
      std::memcpy(o, cur, n);
      break;
    case 1:
      std::memcpy(o, cur, std::min(b, n));
      for (std::size_t i = b; i < n; ++i) o[i] = static_cast<unsigned char>(cur[i] - cur[i - b]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<unsigned char>(cur[i] - prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= b ? cur[i - b] : 0;
        o[i] = static_cast<unsigned char>(cur[i] - ((left + prev[i]) >> 1));
      }
      break;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= b ? cur[i - b] : 0;
        const int upleft = i >= b ? prev[i - b] : 0;
        o[i] = static_cast<unsigned char>(cur[i] - Paeth(left, prev[i], upleft));
      }
      break;
  }
}

// Sum of the filtered bytes taken as signed: the usual guess of how well a row compresses.
unsigned long Cost(const unsigned char* p, std::size_t n) {
  unsigned long s = 0;
  for (std::size_t i = 0; i < n; ++i) s += p[i] < 128 ? p[i] : 256 - p[i];
  return s;
}

struct Strip {
  LONG first = 0, count = 0;  // output rows
  std::vector<unsigned char> out;
  uLong adler = 1;
  uLong length = 0;  // filtered bytes
  bool ok = false;
};

class StripEncoder {
 public:
  StripEncoder(const BITMAPROWS& rows, LONG x0, LONG y0, LONG w, LONG h, bool gray, const FlateOptions& o)
      : rows_(rows), x0_(x0), y0_(y0), w_(w), h_(h), gray_(gray), o_(o),
        bpp_(gray ? 1 : 3), n_(static_cast<std::size_t>(w) * static_cast<std::size_t>(bpp_)) {}

  void Encode(Strip& s, bool last) const {
    z_stream z{};
    if (deflateInit2(&z, o_.level, Z_DEFLATED, -15, 8, o_.strategy) != Z_OK) return;
    std::vector<unsigned char> prev(n_, 0), cur(n_), filtered((n_ + 1) * 5);
    std::vector<unsigned char> buf(1 << 16);
    if (s.first > 0) Row(s.first - 1, prev.data());
    unsigned char* cand[5];
    for (int t = 0; t < 5; ++t) cand[t] = filtered.data() + static_cast<std::size_t>(t) * (n_ + 1);
    bool ok = true;
    for (LONG r = s.first; r < s.first + s.count && ok; ++r) {
      Row(r, cur.data());
      const unsigned char* chosen;
      if (o_.filter >= 0) {
        FilterRow(o_.filter, cur.data(), prev.data(), n_, bpp_, cand[0]);
        chosen = cand[0];
      } else {
        // None, Sub, Up and Paeth; the cheapest by the signed-sum guess.
        static const int kTypes[] = {0, 1, 2, 4};
        unsigned long best = ~0ul;
        chosen = cand[0];
        for (int i = 0; i < 4; ++i) {
          FilterRow(kTypes[i], cur.data(), prev.data(), n_, bpp_, cand[i]);
          const unsigned long c = Cost(cand[i] + 1, n_);
          if (c < best) { best = c; chosen = cand[i]; }
        }
      }
      s.adler = adler32(s.adler, chosen, static_cast<uInt>(n_ + 1));
      s.length += static_cast<uLong>(n_ + 1);
      z.next_in = const_cast<unsigned char*>(chosen);
      z.avail_in = static_cast<uInt>(n_ + 1);
      ok = Pump(z, Z_NO_FLUSH, buf, s.out);
      std::swap(prev, cur);
    }
    // A sync flush ends a strip on a byte boundary with no final block, so the next
    // strip's blocks can follow it; the last strip ends the stream.
    if (ok) ok = Pump(z, last ? Z_FINISH : Z_SYNC_FLUSH, buf, s.out);
    deflateEnd(&z);
    s.ok = ok;
  }

 private:
  // Output row r (0 = top) in R, G, B or grey bytes.
  void Row(LONG r, unsigned char* out) const {
    const LONG y = y0_ + h_ - 1 - r;
    const BYTE* src = rows_.pbRows + static_cast<std::ptrdiff_t>(y) * rows_.lStride +
                      static_cast<std::ptrdiff_t>(x0_) * BytesPerPel(rows_.ulFormat);
    ConvertRow(src, rows_.ulFormat, w_, gray_, out);
  }

  static bool Pump(z_stream& z, int flush, std::vector<unsigned char>& buf, std::vector<unsigned char>& out) {
    do {
      z.next_out = buf.data();
      z.avail_out = static_cast<uInt>(buf.size());
      const int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) return false;
      out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
      if (flush == Z_FINISH && rc == Z_STREAM_END) return true;
    } while (z.avail_out == 0 || (flush == Z_FINISH));
    return true;
  }

  const BITMAPROWS& rows_;
  LONG x0_, y0_, w_, h_;
  bool gray_;
  const FlateOptions& o_;
  int bpp_;
  std::size_t n_;
};

template <class F>
void Parallel(int tasks, int threads, F f) {
  if (tasks <= 0) return;
  threads = std::max(1, std::min(threads, tasks));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < tasks;) f(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads - 1));
  try {
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // fewer helpers than hoped for: the calling thread does the rest
  }
  work();
  for (auto& t : pool) t.join();
}

}  // namespace

int BytesPerPel(ULONG format) {
  switch (format) {
    case BMR_BGR24:
    case BMR_RGB24: return 3;
    case BMR_BGRX32:
    case BMR_RGBX32: return 4;
    case BMR_GRAY8: return 1;
  }
  return 0;
}

std::size_t EncodedImage::Size() const {
  std::size_t n = 0;
  for (const auto& c : chunks) n += c.size();
  return n;
}

EncodedImage EncodeImage(const BITMAPROWS& rows, LONG x0, LONG y0, LONG w, LONG h, const FlateOptions& o) {
  EncodedImage img;
  img.width = w;
  img.height = h;
  if (w <= 0 || h <= 0) return img;
  int threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, 64);

  // Grey when every pel is: a third of the data to filter and compress.
  bool gray = rows.ulFormat == BMR_GRAY8;
  if (!gray && o.detectGray) {
    std::atomic<bool> colour{false};
    const int parts = std::min<LONG>(h, threads * 4);
    Parallel(parts, threads, [&](int i) {
      const LONG a = h * i / parts, b = h * (i + 1) / parts;
      for (LONG y = y0 + a; y < y0 + b && !colour.load(std::memory_order_relaxed); ++y)
        if (!RowIsGray(rows.pbRows + static_cast<std::ptrdiff_t>(y) * rows.lStride +
                           static_cast<std::ptrdiff_t>(x0) * BytesPerPel(rows.ulFormat),
                       rows.ulFormat, w))
          colour.store(true, std::memory_order_relaxed);
    });
    gray = !colour.load();
  }
  img.gray = gray;

  // Strips: enough for every thread to stay busy, not so small that the restarted
  // dictionaries cost much.
  LONG per = o.rowsPerStrip > 0 ? o.rowsPerStrip : std::max<LONG>(32, (h + threads * 2 - 1) / (threads * 2));
  const int count = static_cast<int>((h + per - 1) / per);
  std::vector<Strip> strips(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    strips[static_cast<std::size_t>(i)].first = i * per;
    strips[static_cast<std::size_t>(i)].count = std::min<LONG>(per, h - i * per);
  }
  StripEncoder enc(rows, x0, y0, w, h, gray, o);
  Parallel(count, threads, [&](int i) { enc.Encode(strips[static_cast<std::size_t>(i)], i == count - 1); });

  uLong adler = 1;
  img.chunks.reserve(strips.size() + 2);
  img.chunks.push_back({0x78, 0x01});  // zlib header: deflate, 32 KiB window, fastest level
  for (auto& s : strips) {
    if (!s.ok) throw std::runtime_error("image compression failed");
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.length));
    img.chunks.push_back(std::move(s.out));
  }
  img.chunks.push_back({static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                        static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)});
  return img;
}

}  // namespace detail
