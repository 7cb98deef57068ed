/*
 * Holds decoded bitmaps in memory and paints them, along with lines, rectangles and text, through
 * FLTK. Loading and resizing build a complete bmpcodec::Picture first and then move it in through
 * Take, which raises a generation counter. The canvas draws from an FLTK image cached in the
 * bitmap and rebuilds it when that counter or the transparent colour has changed. Canvas y runs
 * upwards and FLTK's downwards, so coordinates are flipped on the way. FLTK's colour, font and
 * clip stack are global state, so the canvas selects what it needs before drawing and removes its
 * own clips.
 */
#include "platform/ui/Graphics.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/NameSpace.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/BmpCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiPrivate.h"

// clDefault is tested before the mask, which would otherwise turn it into an ordinary 24-bit
// colour.
TColor ResolveColor(TColor c, TColor fallback) { return c == clDefault ? fallback : (c & 0xFFFFFF); }

// ---------------------------------------------------------------------------
TGraphic::TGraphic(TComponent* owner) : TComponent(owner) { SetClassName("TGraphic"); }
TGraphic::~TGraphic() = default;

// ---------------------------------------------------------------------------
// The window system's image of a picture, made again when the picture changes.
struct TBitmap::DrawCache {
  std::uint64_t generation = ~std::uint64_t(0);
  TColor transparent = clDefault;
  std::unique_ptr<Fl_RGB_Image> image;

  // Holds one image at a time, so drawing the same picture with alternating keys rebuilds it on
  // each switch. The cache owns the returned image; a later rebuild frees it.
  Fl_RGB_Image* Get(const TBitmap& b, TColor key) {
    if (image && generation == b.Generation() && transparent == key) return image.get();
    const bmpcodec::Picture& p = b.Picture();
    const std::size_t n = p.PelCount();
    const int depth = key == clDefault ? 3 : 4;
    auto* bits = new unsigned char[n * depth];
    const std::uint32_t* src = p.pels.get();
    const std::uint32_t k = static_cast<std::uint32_t>(key) & 0xFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char* d = bits + i * depth;
      d[0] = static_cast<unsigned char>(src[i] >> 16);
      d[1] = static_cast<unsigned char>(src[i] >> 8);
      d[2] = static_cast<unsigned char>(src[i]);
      // The key becomes alpha 0: with key 0x00FF00, a pel 0x00FF00 is left out and 0x00FF01 is
      // drawn opaque.
      if (depth == 4) d[3] = (src[i] & 0xFFFFFF) == k ? 0 : 255;
    }
    image = std::make_unique<Fl_RGB_Image>(bits, p.width, p.height, depth);
    // Hands the pel array to the image, which then frees it with delete[]. Without this the array
    // would leak, as the constructor only borrows it.
    image->alloc_array = 1;
    generation = b.Generation();
    transparent = key;
    return image.get();
  }
};

TBitmap::TBitmap(TComponent* owner) : TGraphic(owner), pic_(std::make_unique<bmpcodec::Picture>()) {
  SetClassName("TBitmap");
}

TBitmap::~TBitmap() = default;

// Goes through Assign, so the copy has its own pels and starts without a cached drawing.
TBitmap* TBitmap::CreateCopy() const {
  auto* copy = new TBitmap(nullptr);
  copy->SetClassName(ClassName());
  copy->Assign(this);
  return copy;
}

void TBitmap::Assign(const TBitmap* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  // The clone is finished before Take runs, so an exception while copying leaves the present
  // contents alone.
  Take(source->pic_->Clone());
}

// Replaces the contents but keeps the Picture object, so a reference from Picture() stays valid
// while pel pointers taken earlier do not.
void TBitmap::Take(bmpcodec::Picture&& picture) {
  *pic_ = std::move(picture);
  Changed();
}

// Does not drop the cached image; the next draw sees the different number and rebuilds it.
void TBitmap::Changed() { ++generation_; }

bool TBitmap::Empty() const { return pic_->Empty(); }
LONG TBitmap::Width() const { return Empty() ? 0 : pic_->width; }
LONG TBitmap::Height() const { return Empty() ? 0 : pic_->height; }
int TBitmap::BitCount() const { return pic_->bitCount; }

void TBitmap::LoadFromFile(std::string_view os2Name) {
  std::string host = Os2ToHost(os2Name);
  if (host.empty()) throw EFOpenError("Cannot open file \"" + std::string(os2Name) + "\"");
  LoadFromHostFile(host);
}

// Decoding happens before Take is entered, so a file that fails to decode leaves the old picture
// and its generation as they were.
void TBitmap::LoadFromHostFile(const std::string& hostPath) { Take(bmpcodec::DecodeFile(hostPath)); }

void TBitmap::LoadFromMemory(const void* data, std::size_t length) { Take(bmpcodec::Decode(data, length)); }

void TBitmap::LoadFromResourceName(std::string_view name) {
  LinkedResource r;
  // An entry of length 0 is reported as not found, too.
  if (!FindLinkedResource(name, r) || r.length == 0)
    throw EInvalidBitmap("Bitmap resource \"" + std::string(name) + "\" not found");
  LoadFromMemory(r.data, r.length);
}

void TBitmap::SetSize(LONG width, LONG height, TColor fill) {
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  // The factors are widened before multiplying, since 70000 x 70000 = 4,900,000,000 does not fit
  // in 32 bits. Both are already known to be positive, so the casts to unsigned keep their values.
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > bmpcodec::kMaxPels)
    throw EInvalidBitmap("Invalid bitmap: picture too large");
  bmpcodec::Picture p;
  p.width = width;
  p.height = height;
  p.bitCount = 24;
  // The array starts uninitialised; the fill below must write every pel before the picture is
  // taken.
  p.pels = std::make_unique_for_overwrite<std::uint32_t[]>(p.PelCount());
  std::fill_n(p.pels.get(), p.PelCount(), static_cast<std::uint32_t>(ResolveColor(fill, clWhite)));
  Take(std::move(p));
}

void TBitmap::Clear() { Take(bmpcodec::Picture{}); }

std::vector<unsigned char> TBitmap::SaveToMemory() const {
  if (Empty()) return {};
  return bmpcodec::EncodeOs2(*pic_);
}

void TBitmap::SaveToFile(std::string_view os2Name) const {
  if (Empty()) throw EInvalidBitmap("Invalid bitmap: empty picture");
  // Encoding comes before the file is opened, because "wb" truncates an existing file at once.
  std::vector<unsigned char> data = SaveToMemory();
  std::string host = Os2ToHost(os2Name);
  std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "wb");
  if (!f) throw EFCreateError("Cannot create file \"" + std::string(os2Name) + "\"");
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Buffered data may only reach the disk in fclose, so its result counts as a write error as
  // well. It is called after a short write too, which releases the handle.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) throw EFCreateError("Cannot write file \"" + std::string(os2Name) + "\"");
}

bool TBitmap::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnBitmap") {
    // A picture that already has pels keeps them, yet the resource still counts as handled and
    // does not go to the base class.
    if (length > 0 && data && Empty()) LoadFromMemory(data, length);
    return true;
  }
  return TGraphic::ReadFormResource(name, data, length);
}

bool TBitmap::WriteFormResource(TResourceStream& stream) {
  if (!TGraphic::WriteFormResource(stream)) return false;
  return WriteFormResourceAs(stream, "rnBitmap");
}

bool TBitmap::WriteFormResourceAs(TResourceStream& stream, std::string_view name) const {
  if (Empty()) return true;
  std::vector<unsigned char> data = SaveToMemory();
  stream.WriteResource(name, data.data(), data.size());
  return true;
}

const std::uint32_t* TBitmap::ScanLine(LONG y) const {
  if (Empty() || y < 0 || y >= pic_->height) return nullptr;
  return pic_->Row(y);
}
std::uint32_t* TBitmap::ScanLine(LONG y) {
  if (Empty() || y < 0 || y >= pic_->height) return nullptr;
  return pic_->Row(y);
}
const std::uint32_t* TBitmap::PelData() const { return Empty() ? nullptr : pic_->pels.get(); }
std::uint32_t* TBitmap::PelData() { return Empty() ? nullptr : pic_->pels.get(); }
std::size_t TBitmap::RowStride() const { return static_cast<std::size_t>(Width()) * sizeof(std::uint32_t); }

TColor TBitmap::Pixel(LONG x, LONG y) const {
  if (Empty() || x < 0 || y < 0 || x >= pic_->width || y >= pic_->height) return clDefault;
  return static_cast<TColor>(pic_->Row(y)[x] & 0xFFFFFF);
}

void TBitmap::SetPixel(LONG x, LONG y, TColor colour) {
  if (Empty() || x < 0 || y < 0 || x >= pic_->width || y >= pic_->height) return;
  pic_->Row(y)[x] = static_cast<std::uint32_t>(colour) & 0xFFFFFF;
  // Each call outdates the cached drawing. For many pels, write through ScanLine or PelData and
  // call Changed once.
  Changed();
}

std::size_t TBitmap::ReplaceColor(TColor from, TColor to) {
  if (Empty()) return 0;
  const std::uint32_t f = static_cast<std::uint32_t>(from) & 0xFFFFFF, t = static_cast<std::uint32_t>(to) & 0xFFFFFF;
  if (f == t) return 0;
  std::size_t changed = 0;
  std::uint32_t* p = pic_->pels.get();
  for (std::size_t i = 0, n = pic_->PelCount(); i < n; ++i)
    if (p[i] == f) {
      p[i] = t;
      ++changed;
    }
  if (changed) Changed();
  return changed;
}

std::vector<unsigned char> TBitmap::ToRGBA(const TBitmap* mask, TColor transparent) const {
  std::vector<unsigned char> out;
  if (Empty()) return out;
  const std::size_t n = pic_->PelCount();
  out.resize(n * 4);
  // A mask of another size is ignored as a whole, which also keeps the shared index i within its
  // pels.
  const bool useMask = mask && mask->Width() == Width() && mask->Height() == Height();
  const std::uint32_t key = static_cast<std::uint32_t>(transparent) & 0xFFFFFF;
  const std::uint32_t* p = pic_->pels.get();
  const std::uint32_t* m = useMask ? mask->pic_->pels.get() : nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    out[4 * i] = static_cast<unsigned char>(p[i] >> 16);
    out[4 * i + 1] = static_cast<unsigned char>(p[i] >> 8);
    out[4 * i + 2] = static_cast<unsigned char>(p[i]);
    bool clear = (m && (m[i] & 0xFFFFFF) != 0) || (transparent != clDefault && (p[i] & 0xFFFFFF) == key);
    out[4 * i + 3] = clear ? 0 : 255;
  }
  return out;
}

// ---------------------------------------------------------------------------
TCanvas::TCanvas(const TControl& control) {
  int x = 0, y = 0, w = 0, h = 0;
  control.GetWindowRect(x, y, w, h);
  ox_ = x;
  oy_ = y;
  w_ = w;
  h_ = h;
  Font = detail::EffectiveFont(&control);
  PenColor = ResolveColor(control.PenColor(), clBlack);
  BrushColor = ResolveColor(control.Color(), clBtnFace);
}

// Clips left on FLTK's global stack would go on limiting whatever is drawn after this canvas.
TCanvas::~TCanvas() {
  while (clips_ > 0) PopClip();
}

void TCanvas::UseColour(TColor c) const {
  const std::uint32_t v = static_cast<std::uint32_t>(c) & 0xFFFFFF;
  fl_color(static_cast<uchar>(v >> 16), static_cast<uchar>(v >> 8), static_cast<uchar>(v));
}

void TCanvas::FillRect(const TRect& r) { FillRect(r, BrushColor); }

void TCanvas::FillRect(const TRect& r, TColor colour) {
  // With y upwards a rectangle has Top above Bottom; an empty or inverted one draws nothing.
  if (r.Right <= r.Left || r.Top <= r.Bottom) return;
  UseColour(colour);
  // In a canvas 100 high at window y 0, Bottom 10 and Top 30 give Y(30) = 70 and height 20: window
  // rows 70 to 89.
  fl_rectf(X(r.Left), Y(r.Top), r.Right - r.Left, r.Top - r.Bottom);
}

void TCanvas::FrameRect(const TRect& r, TColor colour) {
  if (r.Right <= r.Left || r.Top <= r.Bottom) return;
  UseColour(colour);
  fl_rect(X(r.Left), Y(r.Top), r.Right - r.Left, r.Top - r.Bottom);
}

void TCanvas::Line(LONG x0, LONG y0, LONG x1, LONG y1) { Line(x0, y0, x1, y1, PenColor); }

void TCanvas::Line(LONG x0, LONG y0, LONG x1, LONG y1, TColor colour) {
  UseColour(colour);
  // A pel at canvas y has its window row at Y(y + 1).
  if (x0 == x1 || y0 == y1) {
    // Axis lines as filled rectangles: exact end points on every device.
    LONG l = std::min(x0, x1), r = std::max(x0, x1), b = std::min(y0, y1), t = std::max(y0, y1);
    // The + 1 terms include both end points: x from 2 to 5 is 4 pels wide, and a single point
    // becomes a 1 x 1 rectangle.
    fl_rectf(X(l), Y(t + 1), r - l + 1, t - b + 1);
  } else {
    fl_line(X(x0), Y(y0 + 1), X(x1), Y(y1 + 1));
  }
}

// Runs before each measurement or text output, since Font is a public field and other drawing may
// have changed FLTK's current font.
void TCanvas::UseFont() { fl_font(detail::ToFlFont(Font), detail::ToFlSize(Font)); }

LONG TCanvas::TextWidth(std::string_view text) {
  if (text.empty()) return 0;
  UseFont();
  // Rounds to the nearest pel: 12.6 becomes 13.
  return static_cast<LONG>(fl_width(text.data(), static_cast<int>(text.size())) + 0.5);
}

LONG TCanvas::TextHeight(std::string_view) {
  UseFont();
  return fl_height();
}

void TCanvas::TextOut(LONG x, LONG y, std::string_view text) {
  if (text.empty()) return;
  UseFont();
  UseColour(PenColor);
  // Y(y) is the lower edge of the text box and the baseline lies one descent above it: with Y(y) =
  // 100 and a descent of 4, it is 96.
  const int baseline = Y(y) - fl_descent();
  fl_draw(text.data(), static_cast<int>(text.size()), X(x), baseline);
  if (Font.Style & fsUnderline) fl_xyline(X(x), baseline + 1, X(x) + TextWidth(text) - 1);
}

void TCanvas::Draw(LONG x, LONG y, const TBitmap& picture, TColor transparent) {
  if (picture.Empty()) return;
  DrawPart(x, y, picture, TRect{0, 0, picture.Width(), picture.Height()}, transparent);
}

void TCanvas::DrawPart(LONG x, LONG y, const TBitmap& picture, const TRect& src, TColor transparent) {
  if (picture.Empty()) return;
  // Cuts src down to the picture, so parts that lie outside it are not drawn.
  TRect s{std::max<LONG>(src.Left, 0), std::max<LONG>(src.Bottom, 0), std::min(src.Right, picture.Width()),
          std::min(src.Top, picture.Height())};
  if (s.Right <= s.Left || s.Top <= s.Bottom) return;
  // The cache is mutable, so even a const picture is modified by drawing it.
  if (!picture.cache_) picture.cache_ = std::make_unique<TBitmap::DrawCache>();
  Fl_RGB_Image* img = picture.cache_->Get(picture, transparent);
  const int w = s.Right - s.Left, h = s.Top - s.Bottom;
  // Moves the target by what was cut off at the left and bottom, so the rest stays in place:
  // src.Left = -5 shifts x by 5.
  x += s.Left - src.Left;
  y += s.Bottom - src.Bottom;
  // The last argument counts rows from the picture's top: for height 50 and s.Top 20 it is 30.
  img->draw(X(x), Y(y + h), w, h, s.Left, picture.Height() - s.Top);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& picture, TColor transparent) {
  if (picture.Empty() || r.Right <= r.Left || r.Top <= r.Bottom) return;
  const int w = r.Right - r.Left, h = r.Top - r.Bottom;
  // At equal size the cached image is drawn directly, without a scaled copy.
  if (w == picture.Width() && h == picture.Height()) {
    Draw(r.Left, r.Bottom, picture, transparent);
    return;
  }
  if (!picture.cache_) picture.cache_ = std::make_unique<TBitmap::DrawCache>();
  Fl_RGB_Image* img = picture.cache_->Get(picture, transparent);
  // The scaled copy lives for this call only; the cache keeps the full-size image, so repeated
  // stretching scales again each time.
  std::unique_ptr<Fl_Image> scaled(img->copy(w, h));
  scaled->draw(X(r.Left), Y(r.Top));
}

void TCanvas::PushClip(const TRect& r) {
  // An inverted rectangle becomes an empty clip instead of a negative size. It is still pushed, so
  // the matching PopClip stays balanced.
  fl_push_clip(X(r.Left), Y(r.Top), std::max<LONG>(r.Right - r.Left, 0), std::max<LONG>(r.Top - r.Bottom, 0));
  ++clips_;
}

void TCanvas::PopClip() {
  // A surplus call is ignored, as it would remove a clip this canvas did not set.
  if (clips_ <= 0) return;
  fl_pop_clip();
  --clips_;
}
