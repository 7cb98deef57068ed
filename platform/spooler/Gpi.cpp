#include "platform/spooler/Gpi.h"

HPS GpiCreatePS(HAB, HDC, const SIZEL*, ULONG) { return 0; }
BOOL GpiDestroyPS(HPS) { return FALSE; }
BOOL GpiCreateLogColorTable(HPS, ULONG, LONG, LONG, LONG, const LONG*) { return FALSE; }
HBITMAP GpiCreateBitmapFromRows(const BITMAPROWS*) { return 0; }
BOOL GpiDeleteBitmap(HBITMAP) { return FALSE; }
HBITMAP GpiSetBitmap(HPS, HBITMAP) { return HBM_ERROR; }
LONG GpiBitBlt(HPS, HPS, LONG, const POINTL*, LONG, ULONG) { return GPI_ERROR; }
