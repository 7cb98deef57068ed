// Pictures and drawing: TGraphic, TBitmap (bitmap pictures read from files,
// stored layouts and linked resource tables) and TCanvas (drawing inside a
// control's Paint).
//
// Pel data of a TBitmap: Width x Height pels of 32 bits, 0x00RRGGBB in host
// byte order, top row first, rows of exactly Width pels (a stride of Width * 4
// bytes) with no gap between them. On a little-endian host this is the layout
// of a cairo CAIRO_FORMAT_RGB24 image, so a printer can hand the rows to cairo
// (cairo_image_surface_create_for_data) without another copy. A picture is
// held once: a 400 dpi A4 page (3306 x 4678) takes 62 MB, read from its file
// row by row straight into place.
//
// A picture is not guarded by the UI lock: one thread uses it at a time (the
// control that owns it on the main thread, the print job its page bitmaps).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Classes.h"

namespace bmpcodec {
struct Picture;
}

// ---------------------------------------------------------------------------
class TGraphic : public TComponent {
 public:
  explicit TGraphic(TComponent* owner = nullptr);
  ~TGraphic() override;

  // A new picture of the same class with the same contents and no owner; the
  // caller releases it.
  virtual TGraphic* CreateCopy() const = 0;
  virtual bool Empty() const = 0;
  virtual LONG Width() const = 0;
  virtual LONG Height() const = 0;
  // Loads an OS/2 file name (drive letters as the name space maps them).
  virtual void LoadFromFile(std::string_view os2Name) = 0;
  virtual void SaveToFile(std::string_view os2Name) const = 0;
};

// ---------------------------------------------------------------------------
class TBitmap : public TGraphic {
 public:
  // A new empty picture (no pels); releasing one without owner is the caller's task.
  explicit TBitmap(TComponent* owner = nullptr);
  ~TBitmap() override;

  TBitmap* CreateCopy() const override;
  // Replaces the contents with a copy of source's (nullptr: empty).
  void Assign(const TBitmap* source);

  bool Empty() const override;
  LONG Width() const override;
  LONG Height() const override;
  // Bits per pel of the file the picture came from (24 for a new one); kept
  // when the picture is written back.
  int BitCount() const;

  // --- loading: each replaces the contents; on failure they stay as they were.
  // A bitmap file: OS/2 1.x (12-byte information header, 3-byte colour
  // entries) or 2.x, or Windows (1, 4, 8, 16, 24 or 32 bits, uncompressed).
  // Raises EFOpenError when the file cannot be opened, EInvalidBitmap when it
  // holds no such bitmap.
  void LoadFromFile(std::string_view os2Name) override;
  // The same from a host path (for the class library and tests).
  void LoadFromHostFile(const std::string& hostPath);
  // A bitmap file image in memory. Raises EInvalidBitmap.
  void LoadFromMemory(const void* data, std::size_t length);
  // The picture of that name in the linked resource tables (Resources.h),
  // found without regard to letter case. Raises EInvalidBitmap when no table
  // holds it.
  void LoadFromResourceName(std::string_view name);
  // Makes a picture of that size, every pel the colour given (24 bits per pel).
  void SetSize(LONG width, LONG height, TColor fill = clWhite);
  // Makes the picture empty.
  void Clear();

  // --- writing, always as an OS/2 1.x bitmap file (BmpCodec.h). ---
  // Raises EFCreateError when the file cannot be written, EInvalidBitmap for
  // an empty picture.
  void SaveToFile(std::string_view os2Name) const override;
  // The file image; empty for an empty picture.
  std::vector<unsigned char> SaveToMemory() const;

  // --- stored layouts ---
  // "rnBitmap" (exact name): takes the data, an OS/2 bitmap file, only when
  // length is above 0 and the picture holds no data yet. Other names go to the
  // base. Errors of the data raise EInvalidBitmap.
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  // Writes the picture as "rnBitmap".
  bool WriteFormResource(TResourceStream& stream) override;
  // Writes the picture's OS/2 bitmap file data under name; a picture without
  // data writes nothing. True unless writing failed.
  bool WriteFormResourceAs(TResourceStream& stream, std::string_view name) const;

  // --- pels (see the top of this file for their layout) ---
  // Row y (0 = top row); nullptr for an empty picture or a row out of range.
  const std::uint32_t* ScanLine(LONG y) const;
  std::uint32_t* ScanLine(LONG y);
  // All rows, top row first; nullptr when empty.
  const std::uint32_t* PelData() const;
  std::uint32_t* PelData();
  // Bytes from one row to the next (Width * 4).
  std::size_t RowStride() const;
  // Pel colour at x, y (y = 0 is the top row); clDefault outside the picture.
  TColor Pixel(LONG x, LONG y) const;
  void SetPixel(LONG x, LONG y, TColor colour);
  // Turns every pel of colour `from` into `to`; the number of pels changed.
  std::size_t ReplaceColor(TColor from, TColor to);
  // Call after changing pels through ScanLine/PelData, so that drawings made
  // of the picture are made again.
  void Changed();
  // Counts every change of the contents (for caches of drawings).
  std::uint64_t Generation() const { return generation_; }

  // Red, green, blue, alpha bytes per pel, top row first. Alpha is 0 where
  // the mask (a picture of the same size, e.g. an icon's one-bit mask) is not
  // black, or where the pel has the colour `transparent` (clDefault: none);
  // 255 elsewhere.
  std::vector<unsigned char> ToRGBA(const TBitmap* mask = nullptr, TColor transparent = clDefault) const;

  // The decoded picture (for the class library's drawing code).
  const bmpcodec::Picture& Picture() const { return *pic_; }

 private:
  friend class TCanvas;
  struct DrawCache;
  void Take(bmpcodec::Picture&& picture);
  std::unique_ptr<bmpcodec::Picture> pic_;
  std::uint64_t generation_ = 0;
  mutable std::unique_ptr<DrawCache> cache_;  // the window system's image, made on first draw
};

// ---------------------------------------------------------------------------
// Drawing inside a control's Paint (main thread, UI lock held). Coordinates
// are the control's own: origin in its lower-left corner, y upwards; a TRect's
// Right and Top are exclusive. The canvas starts with the control's Font,
// PenColor and Color (the brush).
class TCanvas {
 public:
  explicit TCanvas(const TControl& control);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont Font;
  TColor PenColor = clBlack;
  TColor BrushColor = clWhite;

  LONG Width() const { return w_; }
  LONG Height() const { return h_; }
  TRect ClientRect() const { return TRect{0, 0, w_, h_}; }

  void FillRect(const TRect& r);  // with BrushColor
  void FillRect(const TRect& r, TColor colour);
  // One-pel outline just inside r.
  void FrameRect(const TRect& r, TColor colour);
  // A line with both end points, in PenColor.
  void Line(LONG x0, LONG y0, LONG x1, LONG y1);
  void Line(LONG x0, LONG y0, LONG x1, LONG y1, TColor colour);

  // Text in Font and PenColor; (x, y) is the lower-left corner of its box,
  // which is TextHeight high.
  void TextOut(LONG x, LONG y, std::string_view text);
  LONG TextWidth(std::string_view text);
  LONG TextHeight(std::string_view text);

  // The picture with its lower-left corner at (x, y). Pels of the colour
  // `transparent` are left out (clDefault: none).
  void Draw(LONG x, LONG y, const TBitmap& picture, TColor transparent = clDefault);
  // Part of the picture: src in the picture's own coordinates (lower-left
  // origin, like a canvas), drawn with its lower-left corner at (x, y).
  void DrawPart(LONG x, LONG y, const TBitmap& picture, const TRect& src, TColor transparent = clDefault);
  // The picture scaled into r.
  void StretchDraw(const TRect& r, const TBitmap& picture, TColor transparent = clDefault);

  // Limits drawing to r (within the limits already set) until the matching
  // PopClip; the canvas pops what is left when it ends.
  void PushClip(const TRect& r);
  void PopClip();

 private:
  int X(LONG x) const { return ox_ + static_cast<int>(x); }
  // Window y of the row whose lower edge is at canvas y (exclusive top).
  int Y(LONG yTopExclusive) const { return oy_ + static_cast<int>(h_ - yTopExclusive); }
  void UseColour(TColor c) const;
  void UseFont();
  int ox_ = 0, oy_ = 0;
  LONG w_ = 0, h_ = 0;
  int clips_ = 0;
};

// The colour a control shows for clDefault in its face (buttons and pictures).
TColor ResolveColor(TColor c, TColor fallback);
