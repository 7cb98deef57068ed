// Presentation spaces, bitmaps and bit transfer (PMGPI counterparts) for the
// device contexts of platform/spooler/DevContext.h.
//
// A bitmap handle here is a view of pels that stay with their owner: the
// caller describes its rows (BITMAPROWS) and keeps them alive and unchanged
// while the handle exists. Nothing is copied. A transfer onto a printing
// context's page reads the pels at once (GpiBitBlt); after it returns the
// pels are no longer needed by the page.
//
// Coordinates are pels, origin at the lower left, y counted upwards.
#pragma once
#include "platform/rtl/Os2Types.h"

struct POINTL {
  LONG x;
  LONG y;
};
struct SIZEL {
  LONG cx;
  LONG cy;
};

// Pel layouts of BITMAPROWS.ulFormat (bytes in memory order)
constexpr ULONG BMR_BGR24 = 1;   // B, G, R (OS/2 and Windows 24-bit bitmaps)
constexpr ULONG BMR_RGB24 = 2;   // R, G, B
constexpr ULONG BMR_BGRX32 = 3;  // B, G, R, unused (a 32-bit 0xXXRRGGBB word on a little-endian machine)
constexpr ULONG BMR_RGBX32 = 4;  // R, G, B, unused
constexpr ULONG BMR_GRAY8 = 5;   // one grey level per pel, 0 black

struct BITMAPROWS {
  LONG cx;              // width in pels
  LONG cy;              // height in pels
  ULONG ulFormat;       // BMR_*
  LONG lStride;         // bytes from the start of one row to the start of the row above it
                        // (negative for rows stored top-down)
  const BYTE* pbRows;   // the first pel of the bottom row (row 0)
};

// GpiCreatePS options
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_NORMAL = 0x0000;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_NOASSOC = 0x0000;
constexpr ULONG GPIA_ASSOC = 0x4000;

// GpiCreateLogColorTable
constexpr ULONG LCOL_RESET = 0x0001;
constexpr LONG LCOLF_RGB = 3;

// GpiBitBlt
constexpr LONG ROP_SRCCOPY = 0x00CC;
constexpr ULONG BBO_OR = 0;
constexpr ULONG BBO_AND = 1;
constexpr ULONG BBO_IGNORE = 2;

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr HBITMAP HBM_ERROR = static_cast<HBITMAP>(-1);

// A presentation space on hdc (GPIA_ASSOC); psizlPage may be null or 0 x 0 (the device's page).
HPS GpiCreatePS(HAB hab, HDC hdc, const SIZEL* psizlPage, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
// Only the reset into RGB mode is offered: LCOL_RESET, LCOLF_RGB, 0, 0, null.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable);

// A handle for pels described by *pRows (not copied); 0 when the description is not valid.
HBITMAP GpiCreateBitmapFromRows(const BITMAPROWS* pRows);
// Fails while the bitmap is selected into a presentation space.
BOOL GpiDeleteBitmap(HBITMAP hbm);
// Selects hbm (0: none) into a memory context's presentation space; a bitmap is in one
// space at a time. Returns the bitmap selected before (0 when none), HBM_ERROR on failure.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);

// Target: a printing context's presentation space; source: a memory presentation space
// holding a bitmap. Points: target lower left, target upper right, source lower left and,
// with four points, source upper right (the source is stretched or compressed to fill the
// target; with three the source has the target's size). Only ROP_SRCCOPY. The rectangles
// are exclusive at the upper right. GPI_OK or GPI_ERROR.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop, ULONG flOptions);
