// Presentation spaces and bitmap handles, on memory contexts (no scheduler needed).
#include <gtest/gtest.h>

#include "SpoolerTestSupport.h"

using namespace spooltest;

namespace {
// A memory context with a space associated to it. The order of the members matters: dc is
// initialised first because creating ps uses it, and the destructor goes the opposite way.
struct Memory {
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ~Memory() {
    GpiDestroyPS(ps);
    DevCloseDC(dc);
  }
};
}  // namespace

// Follows one bitmap through two spaces: selected in a, refused by b, released, taken by b, and
// freed when b's space is destroyed.
TEST(GpiBitmaps, ABitmapIsInOneSpaceAtATimeAndCannotBeDeletedThere) {
  const Picture pic = Pattern(4, 4);
  const BITMAPROWS rows = pic.Rows();
  const HBITMAP bm = GpiCreateBitmapFromRows(&rows);
  ASSERT_NE(bm, 0u);
  Memory a, b;
  ASSERT_NE(a.ps, 0u);
  // 0 means that no bitmap was selected before; failure is HBM_ERROR, so the two must not be
  // confused.
  EXPECT_EQ(GpiSetBitmap(a.ps, bm), 0u);
  EXPECT_EQ(GpiSetBitmap(b.ps, bm), HBM_ERROR);
  EXPECT_EQ(WinGetLastError(0), PMERR_BITMAP_IS_SELECTED);
  EXPECT_FALSE(GpiDeleteBitmap(bm));
  EXPECT_EQ(WinGetLastError(0), PMERR_BITMAP_IS_SELECTED);
  EXPECT_EQ(GpiSetBitmap(a.ps, 0), bm);  // the previous one comes back
  EXPECT_EQ(GpiSetBitmap(b.ps, bm), 0u);
  // destroying the space lets the bitmap go
  GpiDestroyPS(b.ps);
  // Cleared so that the destructor of b does not destroy the same handle a second time.
  b.ps = 0;
  EXPECT_TRUE(GpiDeleteBitmap(bm));
  EXPECT_FALSE(GpiDeleteBitmap(bm));
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_HBITMAP);
}

// The description is taken anew from pic.Rows() before each change, so only one field is wrong at
// a time. A row here needs 4 * 4 = 16 bytes, and a stride of 8 is refused.
TEST(GpiBitmaps, InvalidDescriptionsGiveNoHandle) {
  const Picture pic = Pattern(4, 4);
  BITMAPROWS r = pic.Rows();
  r.lStride = 8;  // shorter than a row of 4 pels of 4 bytes
  EXPECT_EQ(GpiCreateBitmapFromRows(&r), 0u);
  r = pic.Rows();
  r.ulFormat = 99;
  EXPECT_EQ(GpiCreateBitmapFromRows(&r), 0u);
  r = pic.Rows();
  r.pbRows = nullptr;
  EXPECT_EQ(GpiCreateBitmapFromRows(&r), 0u);
  EXPECT_EQ(GpiCreateBitmapFromRows(nullptr), 0u);
  EXPECT_EQ(WinGetLastError(0), PMERR_INVALID_PARAMETER);
  EXPECT_EQ(WinGetLastError(0), PMERR_OK);  // reading the error resets it
}

// Contexts, spaces and bitmaps are checked by kind, and the error code names the kind that was
// expected, not the one that was passed.
TEST(GpiBitmaps, HandlesOfOneKindAreRefusedAsAnother) {
  Memory m;
  const Picture pic = Pattern(2, 2);
  const BITMAPROWS rows = pic.Rows();
  const HBITMAP bm = GpiCreateBitmapFromRows(&rows);
  EXPECT_EQ(GpiSetBitmap(m.dc, bm), HBM_ERROR);  // a context is no space
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_HPS);
  EXPECT_EQ(DevCloseDC(m.ps), DEV_ERROR);        // a space is no context
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_HDC);
  EXPECT_EQ(GpiSetBitmap(m.ps, m.ps), HBM_ERROR);
  GpiDeleteBitmap(bm);
}

TEST(GpiTransfer, NeedsAPrintingTargetAndABitmapInTheSource) {
  Memory a, b;
  const Picture pic = Pattern(4, 4);
  const BITMAPROWS rows = pic.Rows();
  const HBITMAP bm = GpiCreateBitmapFromRows(&rows);
  // The first two points are the target rectangle and the last two the source rectangle.
  const POINTL pts[4] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
  EXPECT_EQ(GpiBitBlt(a.ps, b.ps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);  // no bitmap in b
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_HBITMAP);
  GpiSetBitmap(b.ps, bm);
  EXPECT_EQ(GpiBitBlt(a.ps, b.ps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);  // target is memory
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_DC_TYPE);
  EXPECT_EQ(GpiBitBlt(a.ps, b.ps, 2, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(a.ps, b.ps, 4, pts, 0x33, BBO_IGNORE), GPI_ERROR);
  // The bitmap has to leave the space first, as deleting a selected one is refused.
  GpiSetBitmap(b.ps, 0);
  GpiDeleteBitmap(bm);
}

TEST(DeviceContexts, OpeningNeedsAKnownKindAndAQueueName) {
  // Zeroed, so it carries no queue name. That is what the OD_INFO call is refused for, while the
  // queued call below gets no structure at all.
  DEVOPENSTRUC dop{};
  EXPECT_EQ(DevOpenDC(0, 3, "*", 4, &dop, 0), 0u);
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_DC_TYPE);
  EXPECT_EQ(DevOpenDC(0, OD_INFO, "*", 4, &dop, 0), 0u);
  EXPECT_EQ(WinGetLastError(0), PMERR_INVALID_PARAMETER);
  EXPECT_EQ(DevOpenDC(0, OD_QUEUED, "*", 9, nullptr, 0), 0u);
  EXPECT_EQ(WinGetLastError(0), PMERR_INVALID_PARAMETER);
  EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 12345), 0u);  // compatible with nothing
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_HDC);
}

// The null driver data makes each call a size query. Driver names are matched with their case, so
// "pscript" is refused although "PSCRIPT" is known.
TEST(DeviceModes, SizeQueryForOurDriversOnly) {
  for (const char* d : {"PSCRIPT", "LASERJET", "DESKJET", "CANON", "EPSON", "ECUPS"})
    EXPECT_EQ(DevPostDeviceModes(0, nullptr, d, "x", nullptr, DPDM_POSTJOBPROP), 1024) << d;
  EXPECT_EQ(DevPostDeviceModes(0, nullptr, "IBMNULL", "x", nullptr, DPDM_POSTJOBPROP), DPDM_ERROR);
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_DRIVER_NAME);
  EXPECT_EQ(DevPostDeviceModes(0, nullptr, "pscript", "x", nullptr, DPDM_POSTJOBPROP), DPDM_ERROR);
}
