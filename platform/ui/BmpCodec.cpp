/*
 * Turns bitmap files into 32-bit pels and back. Both decoding entry points wrap their input in a
 * Source and share DecodeFrom, which reads the headers, settles masks and colour table, checks the
 * sizes and then converts row by row. Encoding goes the other way: it first picks a depth and
 * colour table that can hold the pels exactly, then lays out header, table and rows. Data that
 * cannot be handled ends in an EInvalidBitmap exception raised through Invalid, so no half-decoded
 * picture is returned.
 */
#include "platform/ui/BmpCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"

namespace bmpcodec {

// The owned pel array makes Picture movable but not copyable, so a copy has to be asked for here.
// Each field is copied by hand: a field added to Picture must be added here as well. An empty
// picture keeps its null pels.
Picture Picture::Clone() const {
  Picture p;
  p.width = width;
  p.height = height;
  p.bitCount = bitCount;
  p.palette = palette;
  p.hotX = hotX;
  p.hotY = hotY;
  p.kind = kind;
  if (pels) {
    p.pels = std::make_unique_for_overwrite<std::uint32_t[]>(PelCount());
    std::memcpy(p.pels.get(), pels.get(), PelCount() * sizeof(std::uint32_t));
  }
  return p;
}

namespace {

// Does not return, so the code after a failed check may rely on the condition that was tested.
[[noreturn]] void Invalid(const std::string& why) { throw EInvalidBitmap("Invalid bitmap: " + why); }

// Putting the value together from single bytes works at odd addresses and in either host byte
// order.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(U32(p)); }

// Where the bytes come from: a block of memory or an open file.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads exactly n bytes at offset; false when the source is shorter.
  virtual bool Read(std::uint64_t offset, void* dst, std::size_t n) = 0;
};

class MemorySource : public Source {
 public:
  // Only borrows the data, which must stay in place as long as the source is used.
  MemorySource(const void* data, std::size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, void* dst, std::size_t n) override {
    // Subtracting instead of adding offset and n avoids a wrapped sum: with 100 bytes, offset 90
    // and n 20, the test is 20 > 10 and the read is refused.
    if (offset > size_ || n > size_ - offset) return false;
    std::memcpy(dst, data_ + offset, n);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

class FileSource : public Source {
 public:
  explicit FileSource(const std::string& path) {
    f_ = std::fopen(path.c_str(), "rb");
    if (!f_) throw EFOpenError("Cannot open file \"" + path + "\"");
    // The buffer must be set before any other operation on the stream.
    std::setvbuf(f_, nullptr, _IOFBF, 1 << 20);
    if (std::fseek(f_, 0, SEEK_END) == 0) {
      // When the length cannot be found the size stays 0, which DecodeFrom then reports as a file
      // that is too short.
      long end = std::ftell(f_);
      size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    std::fseek(f_, 0, SEEK_SET);
  }
  ~FileSource() override { std::fclose(f_); }
  // A copy would close the same file twice.
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, void* dst, std::size_t n) override {
    if (offset > size_ || n > size_ - offset) return false;
    // Rows are read in order, so a seek is needed only where the order breaks.
    if (offset != pos_) {
      if (std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    }
    std::size_t got = std::fread(dst, 1, n, f_);
    pos_ = offset + got;
    return got == n;
  }

 private:
  std::FILE* f_ = nullptr;
  std::uint64_t size_ = 0;
  // Where the stream stands after the last read. It starts at 0 because the constructor rewinds
  // the file, and Read relies on it to leave out seeks.
  std::uint64_t pos_ = 0;
};

// A channel of a 16- or 32-bit pel given by a mask.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Finds the lowest run of ones: 0x03E0 gives shift 5 and bits 5. A zero mask must return early,
  // since the search for a set bit would not end.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  std::uint32_t Get(std::uint32_t v) const {
    if (!bits) return 0;
    std::uint32_t c = (v & mask) >> shift;
    // Wider channels keep their top 8 bits: 0x3FF in a 10-bit channel becomes 255.
    if (bits >= 8) return c >> (bits - 8);
    // Widen by repeating the top bits, so that full scale stays 255.
    std::uint32_t r = 0;
    // With 5 bits, c = 16 is repeated to 10000 10000 = 528; total is 10, so 528 >> 2 gives 132.
    // Full scale, 31, becomes 1023 >> 2 = 255.
    for (int have = 0; have < 8; have += bits) r = (r << bits) | c;
    int total = ((8 + bits - 1) / bits) * bits;
    return (r >> (total - 8)) & 0xFF;
  }
};

Picture DecodeFrom(Source& src) {
  const std::uint64_t size = src.Size();
  // The 14-byte file header and the first 4 bytes of the information header, whose size field
  // decides how the rest is read.
  unsigned char fh[18];
  if (size < sizeof fh || !src.Read(0, fh, sizeof fh)) Invalid("file too short");
  if (fh[0] != 'B' || fh[1] != 'M') Invalid("not a bitmap file");
  Picture pic;
  pic.hotX = U16(fh + 6);
  pic.hotY = U16(fh + 8);
  const std::uint32_t offBits = U32(fh + 10);
  const std::uint32_t cbFix = U32(fh + 14);

  std::int64_t width = 0, height = 0;
  int planes = 0, bitCount = 0;
  std::uint32_t compression = 0, clrUsed = 0;
  int paletteEntrySize = 4;
  bool topDown = false;
  std::array<std::uint32_t, 3> masks{};
  bool haveMasks = false;

  // In this short header width and height are unsigned 16-bit values, so neither can be negative,
  // and colour entries have 3 bytes instead of 4.
  if (cbFix == 12) {
    unsigned char ih[12];
    if (!src.Read(14, ih, sizeof ih)) Invalid("header cut short");
    pic.kind = HeaderKind::Os2v1;
    width = U16(ih + 4);
    height = U16(ih + 6);
    planes = U16(ih + 8);
    bitCount = U16(ih + 10);
    paletteEntrySize = 3;
  } else if (cbFix >= 16 && cbFix <= 124) {
    // Zero filled, because a short header fills only its first cbFix bytes.
    unsigned char ih[124] = {};
    if (!src.Read(14, ih, cbFix)) Invalid("header cut short");
    // The header kind is told by its size alone; other sizes from 16 to 124 count as OS/2 2.x.
    const bool windows = cbFix == 40 || cbFix == 52 || cbFix == 56 || cbFix == 108 || cbFix == 124;
    pic.kind = windows ? HeaderKind::Windows : HeaderKind::Os2v2;
    width = I32(ih + 4);
    height = I32(ih + 8);
    planes = U16(ih + 12);
    bitCount = U16(ih + 14);
    // A 16-byte header ends after the bit count, so compression and clrUsed keep their 0, meaning
    // uncompressed with a full colour table.
    if (cbFix >= 20) compression = U32(ih + 16);
    if (cbFix >= 36) clrUsed = U32(ih + 32);
    // A negative height marks rows stored top first, for Windows headers only; an OS/2 one falls
    // through to the size check and is refused. The 64-bit height makes negating the smallest
    // 32-bit value harmless.
    if (windows && height < 0) {
      topDown = true;
      height = -height;
    }
    if (windows && compression == 3) {  // BI_BITFIELDS: masks in the header or just after it
      if (bitCount != 16 && bitCount != 32) Invalid("bit fields need 16 or 32 bits per pel");
      if (cbFix >= 52) {
        masks = {U32(ih + 40), U32(ih + 44), U32(ih + 48)};
      } else {
        unsigned char m[12];
        // A 40-byte header has no room for the masks, which then follow it at offset 54.
        if (!src.Read(14 + cbFix, m, sizeof m)) Invalid("colour masks cut short");
        masks = {U32(m), U32(m + 4), U32(m + 8)};
      }
      haveMasks = true;
    } else if (compression != 0) {
      Invalid("compressed bitmaps are not supported");
    }
  } else {
    Invalid("unknown information header size " + std::to_string(cbFix));
  }

  if (planes != 1) Invalid("planes must be 1");
  if (width <= 0 || height <= 0) Invalid("empty or negative size");
  // Both factors are positive and at most 2^31, so the 64-bit product cannot overflow. Passing
  // this test also means that each of them fits an int.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPels) Invalid("picture too large");
  switch (bitCount) {
    case 1: case 4: case 8: case 24: break;
    case 16: case 32:
      if (pic.kind == HeaderKind::Os2v1) Invalid("unsupported bits per pel");
      break;
    default: Invalid("unsupported bits per pel " + std::to_string(bitCount));
  }
  // Without masks of its own, a 16-bit pel is read as 5 bits each of red, green and blue, and a
  // 32-bit pel as 8 bits each with the top byte ignored.
  if (bitCount == 16 && !haveMasks) masks = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32 && !haveMasks) masks = {0xFF0000, 0x00FF00, 0x0000FF};

  // Colour table.
  std::uint64_t paletteStart = 14 + std::uint64_t(cbFix) + (haveMasks && cbFix < 52 ? 12 : 0);
  if (bitCount <= 8) {
    std::uint64_t count = std::uint64_t(1) << bitCount;
    // A count larger than the depth can address is ignored.
    if (clrUsed && clrUsed < count) count = clrUsed;
    // Some writers store fewer entries than the depth allows: the pel data
    // offset then tells how many there are.
    if (offBits > paletteStart) count = std::min<std::uint64_t>(count, (offBits - paletteStart) / paletteEntrySize);
    // Reached when the gap before the pel data is smaller than one entry. A 12-byte header with
    // pel data at 32 has a gap of 32 - 26 = 6 bytes, enough for 2 entries of 3 bytes.
    if (count == 0) Invalid("no colour table");
    std::vector<unsigned char> raw(count * paletteEntrySize);
    if (!src.Read(paletteStart, raw.data(), raw.size())) Invalid("colour table cut short");
    pic.palette.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const unsigned char* e = raw.data() + i * paletteEntrySize;
      // Entries are stored blue, green, red; a fourth byte, if there is one, is skipped.
      pic.palette[i] = (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
    }
    paletteStart += raw.size();
  }
  // A zero offset means that the pels follow directly on what was read so far. With a 40-byte
  // header and separate masks that is 14 + 40 + 12 = 66.
  const std::uint64_t dataStart = offBits ? offBits : paletteStart;

  // Rows are padded to whole 4-byte units: 5 pels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, so 16 bytes with 1 of padding.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
  const std::uint64_t need = stride * static_cast<std::uint64_t>(height);
  // Check the data is there before taking memory for the picture, so a forged
  // header cannot make us allocate far more than the file holds.
  if (dataStart > size || need > size - dataStart) Invalid("pel data cut short");

  pic.width = static_cast<int>(width);
  pic.height = static_cast<int>(height);
  pic.bitCount = bitCount;
  // Left unfilled, since the loop below writes each row in full or throws, which discards the
  // picture.
  pic.pels = std::make_unique_for_overwrite<std::uint32_t[]>(pic.PelCount());

  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const std::uint32_t* pal = pic.palette.data();
  const std::uint32_t palCount = static_cast<std::uint32_t>(pic.palette.size());
  // The table may be shorter than the depth allows, so an index beyond it gives black instead of
  // reading past the end.
  auto lookup = [&](std::uint32_t i) -> std::uint32_t { return i < palCount ? pal[i] : 0; };

  std::vector<unsigned char> row(stride);
  const int w = pic.width;
  for (int stored = 0; stored < pic.height; ++stored) {
    if (!src.Read(dataStart + stride * stored, row.data(), stride)) Invalid("pel data cut short");
    // Files normally store the bottom row first, while Picture keeps the top row first.
    const int y = topDown ? stored : pic.height - 1 - stored;
    std::uint32_t* out = pic.Row(y);
    const unsigned char* in = row.data();
    switch (bitCount) {
      case 1:
        // The leftmost pel is the highest bit: x = 10 is in byte 1, shifted right by 5.
        for (int x = 0; x < w; ++x) out[x] = lookup((in[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        // The even pel of a pair sits in the high half of the byte.
        for (int x = 0; x < w; ++x) out[x] = lookup((x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4));
        break;
      case 8:
        for (int x = 0; x < w; ++x) out[x] = lookup(in[x]);
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          std::uint32_t v = U16(in + 2 * x);
          out[x] = (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x, in += 3)
          out[x] = (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          std::uint32_t v = U32(in + 4 * x);
          out[x] = (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
        }
        break;
    }
  }
  return pic;
}

void Put16(std::vector<unsigned char>& v, std::size_t at, std::uint32_t x) {
  v[at] = static_cast<unsigned char>(x);
  v[at + 1] = static_cast<unsigned char>(x >> 8);
}
void Put32(std::vector<unsigned char>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

}  // namespace

Picture Decode(const void* data, std::size_t size) {
  if (!data) Invalid("no data");
  MemorySource src(data, size);
  return DecodeFrom(src);
}

Picture DecodeFile(const std::string& hostPath) {
  FileSource src(hostPath);
  return DecodeFrom(src);
}

// Tries three forms in turn: the picture's own depth and table, 8 bits with a newly collected
// table, and 24 bits without a table. The colours come out exact in each of them. The palette
// changed on the way is a local copy, so the picture itself is left as it was.
std::vector<unsigned char> EncodeOs2(const Picture& picture) {
  if (picture.Empty()) Invalid("empty picture");
  if (picture.width > 0xFFFF || picture.height > 0xFFFF) Invalid("picture too large for an OS/2 1.x bitmap");
  const std::size_t n = picture.PelCount();
  const std::uint32_t* pels = picture.pels.get();

  // Choose the depth and colour table.
  int bitCount = 24;
  std::vector<std::uint32_t> palette;
  std::vector<unsigned char> index;  // per pel, for the indexed depths
  if (picture.bitCount <= 8 && !picture.palette.empty()) {
    const std::size_t capacity = std::size_t(1) << picture.bitCount;
    palette = picture.palette;
    if (palette.size() > capacity) palette.resize(capacity);
    std::unordered_map<std::uint32_t, unsigned> where;
    for (std::size_t i = palette.size(); i-- > 0;) where[palette[i]] = static_cast<unsigned>(i);  // first entry wins
    index.resize(n);
    std::vector<bool> used(capacity, false);
    std::vector<std::uint32_t> missing;
    std::unordered_map<std::uint32_t, bool> missingSeen;
    // Marks the entries that pels use and lists each missing colour once, in order of first
    // appearance.
    for (std::size_t i = 0; i < n; ++i) {
      auto it = where.find(pels[i]);
      if (it != where.end()) {
        used[it->second] = true;
      } else if (!missingSeen.count(pels[i])) {
        missingSeen[pels[i]] = true;
        missing.push_back(pels[i]);
      }
    }
    bool fits = true;
    if (!missing.empty()) {
      // Take over entries no pel uses (and the room the table has left).
      std::size_t next = 0;
      // With capacity 16 and 3 entries of which only entry 1 is unused, the first missing colour
      // takes entry 1 and the second is appended as entry 3. next only moves forward, so no entry
      // is given away twice.
      for (std::uint32_t colour : missing) {
        while (next < capacity && next < palette.size() && used[next]) ++next;
        if (next >= capacity) { fits = false; break; }
        if (next >= palette.size()) palette.resize(next + 1);
        palette[next] = colour;
        used[next] = true;
        ++next;
      }
      if (fits) {
        where.clear();
        // The map must be rebuilt: it lacks the colours just added and still holds those they
        // replaced.
        for (std::size_t i = palette.size(); i-- > 0;) where[palette[i]] = static_cast<unsigned>(i);
      }
    }
    if (fits) {
      bitCount = picture.bitCount;
      // The 12-byte header has no field for a colour count, so the table must be as long as the
      // depth implies.
      palette.resize(capacity, 0);
      for (std::size_t i = 0; i < n; ++i) index[i] = static_cast<unsigned char>(where[pels[i]]);
    } else {
      // Too many colours for the old depth: 8 bits with a table of our own, or 24.
      palette.clear();
      where.clear();
      // Stops as soon as a 257th colour turns up, which is enough to know that 8 bits will not do.
      for (std::size_t i = 0; i < n && palette.size() <= 256; ++i) {
        if (!where.count(pels[i])) {
          where[pels[i]] = static_cast<unsigned>(palette.size());
          palette.push_back(pels[i]);
        }
      }
      if (palette.size() <= 256) {
        bitCount = 8;
        palette.resize(256, 0);
        for (std::size_t i = 0; i < n; ++i) index[i] = static_cast<unsigned char>(where[pels[i]]);
      } else {
        // An empty palette leaves the table out of the file, so headerSize becomes 26.
        palette.clear();
        index.clear();
      }
    }
  }

  // A 4-bit picture gives 26 + 16 * 3 = 74 and an 8-bit one 26 + 256 * 3 = 794.
  const std::size_t headerSize = 14 + 12 + palette.size() * 3;
  const std::size_t stride = ((static_cast<std::size_t>(picture.width) * bitCount + 31) / 32) * 4;
  // The zero fill matters: it supplies the row padding, and the 1- and 4-bit cases below only OR
  // bits into the bytes.
  std::vector<unsigned char> out(headerSize + stride * picture.height, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, 26);  // size of the file header with the information header
  Put16(out, 6, static_cast<std::uint32_t>(picture.hotX));
  Put16(out, 8, static_cast<std::uint32_t>(picture.hotY));
  Put32(out, 10, static_cast<std::uint32_t>(headerSize));
  Put32(out, 14, 12);
  Put16(out, 18, static_cast<std::uint32_t>(picture.width));
  Put16(out, 20, static_cast<std::uint32_t>(picture.height));
  Put16(out, 22, 1);
  Put16(out, 24, static_cast<std::uint32_t>(bitCount));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    out[26 + 3 * i] = static_cast<unsigned char>(palette[i]);
    out[26 + 3 * i + 1] = static_cast<unsigned char>(palette[i] >> 8);
    out[26 + 3 * i + 2] = static_cast<unsigned char>(palette[i] >> 16);
  }
  const int w = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    // Row 0 goes to the end of the file, as the rows are stored bottom first.
    unsigned char* dst = out.data() + headerSize + stride * (picture.height - 1 - y);
    const std::size_t rowStart = static_cast<std::size_t>(y) * w;
    switch (bitCount) {
      case 1:
        for (int x = 0; x < w; ++x)
          if (index[rowStart + x] & 1) dst[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        break;
      case 4:
        for (int x = 0; x < w; ++x)
          dst[x >> 1] |= static_cast<unsigned char>((index[rowStart + x] & 0x0F) << ((x & 1) ? 0 : 4));
        break;
      case 8:
        std::memcpy(dst, index.data() + rowStart, w);
        break;
      default: {
        const std::uint32_t* src = pels + rowStart;
        for (int x = 0; x < w; ++x) {
          dst[3 * x] = static_cast<unsigned char>(src[x]);
          dst[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
          dst[3 * x + 2] = static_cast<unsigned char>(src[x] >> 16);
        }
      }
    }
  }
  return out;
}

}  // namespace bmpcodec
