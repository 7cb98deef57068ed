// Presentation spaces, bitmap handles and the bit transfer onto a page.
#include "platform/spooler/Gpi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/spooler/DevContext.h"
#include "platform/spooler/detail/Contexts.h"
#include "platform/spooler/detail/FlateImage.h"

using namespace detail;

// The page size is checked but not kept. Without GPIA_ASSOC the space keeps hdc 0, which
// FindContext never finds, so GpiSetBitmap on it, or GpiBitBlt onto it, ends in PMERR_INV_HDC.
HPS GpiCreatePS(HAB, HDC hdc, const SIZEL* psizlPage, ULONG flOptions) {
  if (psizlPage && (psizlPage->cx < 0 || psizlPage->cy < 0)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Space s;
  if (flOptions & GPIA_ASSOC) {
    if (!FindContext(hdc)) {
      SetLastError(PMERR_INV_HDC);
      return 0;
    }
    s.hdc = hdc;
  }
  return AddSpace(s);
}

// RemoveSpace also releases a bitmap still selected here, so GpiDeleteBitmap accepts it
// afterwards.
BOOL GpiDestroyPS(HPS hps) {
  if (!RemoveSpace(hps)) {
    SetLastError(PMERR_INV_HPS);
    return FALSE;
  }
  return TRUE;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG, LONG lCount, const LONG*) {
  {
    std::lock_guard l(TableLock());
    if (!FindSpaceLocked(hps)) {
      SetLastError(PMERR_INV_HPS);
      return FALSE;
    }
  }
  // Transfers carry their own colours, so the RGB mode is all there is to choose.
  if (lFormat != LCOLF_RGB || lCount != 0 || (flOptions & ~LCOL_RESET) != 0) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

HBITMAP GpiCreateBitmapFromRows(const BITMAPROWS* pRows) {
  if (!pRows || pRows->cx <= 0 || pRows->cy <= 0 || !pRows->pbRows) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const int bpp = BytesPerPel(pRows->ulFormat);
  const long long rowBytes = static_cast<long long>(pRows->cx) * bpp;
  // A negative stride counts by its size. At 3 bytes per pel, 100 pels need 300 bytes: strides of
  // 300 and -304 pass, 299 is refused. A bpp of 0 refuses the format.
  if (bpp == 0 || std::llabs(static_cast<long long>(pRows->lStride)) < rowBytes) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Bitmap b;
  b.rows = *pRows;
  return AddBitmap(b);
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  // The selectedIn test and the removal share one hold of the lock, so no other thread can select
  // the bitmap in between.
  std::lock_guard l(TableLock());
  Bitmap* b = FindBitmapLocked(hbm);
  if (!b) {
    SetLastError(PMERR_INV_HBITMAP);
    return FALSE;
  }
  if (b->selectedIn) {
    SetLastError(PMERR_BITMAP_IS_SELECTED);
    return FALSE;
  }
  RemoveBitmapLocked(hbm);
  return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  // Only a memory context's space holds a bitmap.
  HDC hdc = 0;
  {
    std::lock_guard l(TableLock());
    Space* s = FindSpaceLocked(hps);
    if (!s) {
      SetLastError(PMERR_INV_HPS);
      return HBM_ERROR;
    }
    hdc = s->hdc;
  }
  // FindContext takes the table lock itself and std::mutex is not recursive, so the lock has to be
  // released before this call. The space is then looked up afresh, because another thread may have
  // destroyed it meanwhile.
  auto c = FindContext(hdc);
  if (!c || c->kind != OD_MEMORY) {
    SetLastError(c ? PMERR_INV_DC_TYPE : PMERR_INV_HDC);
    return HBM_ERROR;
  }
  std::lock_guard l(TableLock());
  Space* s = FindSpaceLocked(hps);
  if (!s) {
    SetLastError(PMERR_INV_HPS);
    return HBM_ERROR;
  }
  const HBITMAP previous = s->bitmap;
  // Selecting the same bitmap again must return here; the selectedIn test below would refuse it as
  // already in use.
  if (hbm == previous) return previous;
  Bitmap* nb = nullptr;
  if (hbm) {
    nb = FindBitmapLocked(hbm);
    if (!nb) {
      SetLastError(PMERR_INV_HBITMAP);
      return HBM_ERROR;
    }
    if (nb->selectedIn) {
      SetLastError(PMERR_BITMAP_IS_SELECTED);
      return HBM_ERROR;
    }
  }
  // Nothing is changed until every check has passed, so a failed call leaves the earlier selection
  // in place.
  if (previous)
    if (Bitmap* ob = FindBitmapLocked(previous)) ob->selectedIn = 0;
  s->bitmap = hbm;
  if (nb) nb->selectedIn = hps;
  return previous;
}

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop, ULONG) {
  if ((lCount != 3 && lCount != 4) || !aptlPoints) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  if (lRop != ROP_SRCCOPY) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  HDC targetDc = 0;
  BITMAPROWS rows{};
  {
    std::lock_guard l(TableLock());
    Space* t = FindSpaceLocked(hpsTarget);
    Space* s = FindSpaceLocked(hpsSource);
    if (!t || !s) {
      SetLastError(PMERR_INV_HPS);
      return GPI_ERROR;
    }
    Bitmap* b = s->bitmap ? FindBitmapLocked(s->bitmap) : nullptr;
    if (!b) {
      SetLastError(PMERR_INV_HBITMAP);
      return GPI_ERROR;
    }
    targetDc = t->hdc;
    // The description is copied, so the table lock can go before the slow work. The pels are still
    // read through pbRows further down and must stay valid until the call returns.
    rows = b->rows;
  }
  auto c = FindContext(targetDc);
  if (!c) {
    SetLastError(PMERR_INV_HDC);
    return GPI_ERROR;
  }
  if (c->kind != OD_QUEUED && c->kind != OD_DIRECT) {
    SetLastError(PMERR_INV_DC_TYPE);
    return GPI_ERROR;
  }

  // Target and source rectangles, exclusive at the upper right; a source given the other
  // way round mirrors the picture, as a target given the other way round does.
  double tl = aptlPoints[0].x, tb = aptlPoints[0].y, tr = aptlPoints[1].x, tt = aptlPoints[1].y;
  double sl = aptlPoints[2].x, sb = aptlPoints[2].y;
  double sr = lCount == 4 ? aptlPoints[3].x : sl + (tr - tl);
  double st = lCount == 4 ? aptlPoints[3].y : sb + (tt - tb);
  // Swapping both pairs makes the source ascend and leaves any mirroring to the order of the
  // target edges. Source 100 to 0 onto target 10 to 60 becomes source 0 to 100 onto 60 to 10, a
  // width of -50.
  if (sr < sl) { std::swap(sl, sr); std::swap(tl, tr); }
  if (st < sb) { std::swap(sb, st); std::swap(tb, tt); }
  // This also keeps the divisions below from dividing by zero.
  if (sr == sl || st == sb || tr == tl || tt == tb) return GPI_OK;  // nothing to transfer
  // Keep to the bitmap: the part of the source outside it moves the target edges with it.
  const double kx = (tr - tl) / (sr - sl), ky = (tt - tb) / (st - sb);
  const double cl = std::max(sl, 0.0), cb = std::max(sb, 0.0);
  const double cr = std::min(sr, static_cast<double>(rows.cx)), ct = std::min(st, static_cast<double>(rows.cy));
  if (cr <= cl || ct <= cb) return GPI_OK;
  // For source -10 to 90 on target 0 to 200, kx is 2. With a bitmap 50 pels wide the source is cut
  // to 0 to 50, so tl becomes 20 and tr becomes 120.
  tl += (cl - sl) * kx;
  tr -= (sr - cr) * kx;
  tb += (cb - sb) * ky;
  tt -= (st - ct) * ky;

  EncodedImage image;
  try {
    // Encoding happens before docLock is taken, so other users of this context's document wait
    // only for the placing.
    image = EncodeImage(rows, static_cast<LONG>(cl), static_cast<LONG>(cb), static_cast<LONG>(cr - cl),
                        static_cast<LONG>(ct - cb));
  } catch (const std::bad_alloc&) {
    SetLastError(PMERR_INSUFFICIENT_MEMORY);
    return GPI_ERROR;
  } catch (const std::exception&) {
    SetLastError(PMERR_SPL_PRINT_ABORT);
    return GPI_ERROR;
  }
  // Pels of the page to points of the PDF page: the page's pels span it exactly.
  const PageGeometry& pg = c->page;
  // A page of 4800 pels and 576 points gives 0.12 points per pel. A page without a pel size gets
  // the same factor, from 600 pels to the inch.
  const double px = pg.widthPels > 0 ? pg.widthPt / pg.widthPels : 72.0 / 600;
  const double py = pg.heightPels > 0 ? pg.heightPt / pg.heightPels : 72.0 / 600;
  std::lock_guard l(c->docLock);
  // The first transfer creates the page; later ones add to it while c->pdf is set.
  if (!c->pdf) c->pdf = std::make_unique<PdfPage>(pg.widthPt, pg.heightPt);
  // Width and height are negative for a mirrored picture.
  c->pdf->Place(std::move(image), tl * px, tb * py, (tr - tl) * px, (tt - tb) * py);
  return GPI_OK;
}
