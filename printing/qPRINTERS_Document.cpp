// The printer object's documents: start and end of a document, the page's
// extents, a bitmap stretched onto the page, the job-properties dialog and the
// device escapes with their stack room.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/spooler/DevContext.h"
#include "platform/spooler/Gpi.h"
#include "platform/ui/Graphics.h"
#include "printing/qPRINTERS.h"

namespace {

constexpr LONG kStackRoom = 4096;

// Releases the memory context of one bitmap transfer on every path.
class MemoryTransfer {
 public:
  MemoryTransfer() = default;
  MemoryTransfer(const MemoryTransfer&) = delete;
  MemoryTransfer& operator=(const MemoryTransfer&) = delete;
  ~MemoryTransfer() {
    if (space_ != 0 && bitmap_ != 0) GpiSetBitmap(space_, 0);
    if (bitmap_ != 0) GpiDeleteBitmap(bitmap_);
    if (space_ != 0) GpiDestroyPS(space_);
    if (context_ != 0) DevCloseDC(context_);
  }
  HDC context_ = 0;
  HPS space_ = 0;
  HBITMAP bitmap_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Faces of the printer canvas.

namespace {
bool EveryFace(std::string_view face) { return !face.empty(); }
std::atomic<TPrinterCanvas::FaceQuery> g_faceQuery{&EveryFace};
}  // namespace

TPrinterCanvas::FaceQuery TPrinterCanvas::SetFaceQuery(FaceQuery query) {
  return g_faceQuery.exchange(query != nullptr ? query : &EveryFace);
}

const TFont* TPrinterCanvas::GetFontByName(std::string_view face, int pointSize) {
  if (!g_faceQuery.load()(face)) return nullptr;
  lookedUp_ = TFont(std::string(face), pointSize);
  return &lookedUp_;
}

void TPrinterCanvas::SetFont(const TFont* font) {
  hasFont_ = font != nullptr;
  if (hasFont_) font_ = *font;
}

// ---------------------------------------------------------------------------

void TPrinter::BeginDoc() {
  Guard g(*this);
  LastOK = true;
  if (State == 2) return RaiseError(SPrinterInDocument, {"BeginDoc"});
  SetStateLocked(2);
  if (State != 2) return;

  LONG outCount = 0;
  DevEscapeSafe(DeviceContext, DEVESC_STARTDOC, static_cast<LONG>(Title.size() + 1), Title.c_str(), &outCount,
                nullptr);

  GpiCreateLogColorTable(Canvas->Handle, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  Canvas->Pen = TPrinterPen{clBlack, pmCopy, psSolid};
  Canvas->Brush = TPrinterBrush{clWhite, bsSolid, bmOverPaint};
  const TFont* font = Canvas->GetFontByName("Courier New", 10);
  if (font == nullptr) font = Canvas->GetFontByName("Courier", 10);
  Canvas->SetFont(font);

  Aborted = false;
  PageNumber = 1;
}

void TPrinter::EndDoc() {
  Guard g(*this);
  if (State != 2) return RaiseError(SPrinterNotInDocument, {"EndDoc"});
  const HAB hab = detail::CallingAnchorBlock();
  // After a failed reopening (below) the document is still open, but its
  // printing context has already gone; only a real end is judged.
  const bool ending = DeviceContext != 0 && printingContext_;
  LONG outCount = 0;
  LONG ended = DevEscapeSafe(DeviceContext, DEVESC_ENDDOC, 0, nullptr, &outCount, nullptr);
  ERRORID endError = ended == DEVESC_ERROR ? WinGetLastError(hab) : 0;
  closeRefused_ = false;
  SetStateLocked(1);
  // The page goes to the spooler with the end of the document and the
  // closing of its context; a job that the spooler refused is no printed page.
  if (ending && (ended == DEVESC_ERROR || closeRefused_)) {
    ERRORID error = endError != 0 ? endError : closeError_;
    closeRefused_ = false;
    return RaiseError(SPrinterJobRefused, {error});
  }
}

LONG TPrinter::PageWidth() {
  Guard g(*this);
  LONG value = 0;
  if (DeviceContext == 0 || !DevQueryCaps(DeviceContext, CAPS_WIDTH, 1, &value)) return 0;
  return value;
}

LONG TPrinter::PageHeight() {
  Guard g(*this);
  LONG value = 0;
  if (DeviceContext == 0 || !DevQueryCaps(DeviceContext, CAPS_HEIGHT, 1, &value)) return 0;
  return value;
}

void TPrinter::PrintBitmap(TBitmap* Bitmap, const TRect& SourceRect, const TRect& DestRect) {
  Guard g(*this);
  if (State != 2) return RaiseError(SPrinterNotInDocument, {"PrintBitmap"});
  if (Bitmap == nullptr) return;

  const HAB hab = detail::CallingAnchorBlock();
  MemoryTransfer memory;
  memory.context_ = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, DeviceContext);
  const SIZEL page{0, 0};
  if (memory.context_ != 0) memory.space_ = GpiCreatePS(hab, memory.context_, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);

  // The bitmap's handle is a view of its pels (top row first, 0x00RRGGBB
  // words), described from the bottom row up; nothing is copied.
  if (!Bitmap->Empty()) {
    BITMAPROWS rows{};
    rows.cx = Bitmap->Width();
    rows.cy = Bitmap->Height();
    rows.ulFormat = BMR_BGRX32;
    rows.lStride = -static_cast<LONG>(Bitmap->RowStride());
    rows.pbRows = reinterpret_cast<const BYTE*>(Bitmap->ScanLine(Bitmap->Height() - 1));
    memory.bitmap_ = GpiCreateBitmapFromRows(&rows);
  }
  if (memory.space_ != 0 && memory.bitmap_ != 0 && GpiSetBitmap(memory.space_, memory.bitmap_) != HBM_ERROR) {
    const POINTL points[4] = {{DestRect.Left, DestRect.Bottom},
                              {DestRect.Right, DestRect.Top},
                              {SourceRect.Left, SourceRect.Bottom},
                              {SourceRect.Right, SourceRect.Top}};
    GpiBitBlt(Canvas->Handle, memory.space_, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  }
}

void TPrinter::OptionsDlg() {
  if (OpenOnAnotherThread()) return RefuseInDocument("OptionsDlg");
  Guard g(*this);
  if (State == 2) return RefuseInDocument("OptionsDlg");
  // Without a selected queue there are no job properties to edit.
  PDRIVDATA data = DeviceOpenData.pdriv;
  if (data == nullptr) return;
  const HAB hab = detail::CallingAnchorBlock();
  LONG needed = DevPostDeviceModes(hab, nullptr, DeviceOpenData.pszDriverName, data->szDeviceName, nullptr,
                                   DPDM_POSTJOBPROP);
  if (needed > data->cb) return RaiseError(SPrinterJobPropSize, {needed, data->cb});
  DevPostDeviceModes(hab, data, DeviceOpenData.pszDriverName, data->szDeviceName, nullptr, DPDM_POSTJOBPROP);
  SetStateLocked(State);
}

// ---------------------------------------------------------------------------

LONG DevEscapeSafe(HDC hdc, LONG lCode, LONG lInCount, const void* pbInData, LONG* plOutCount, void* pbOutData) {
  volatile char probe = 0;
  if (DevEscapeNeedsLowStack(reinterpret_cast<std::uintptr_t>(&probe)))
    return DevEscapeLowStack(hdc, lCode, lInCount, pbInData, plOutCount, pbOutData);
  return DevEscape(hdc, lCode, lInCount, pbInData, plOutCount, pbOutData);
}

[[gnu::noinline]] LONG DevEscapeLowStack(HDC hdc, LONG lCode, LONG lInCount, const void* pbInData,
                                         LONG* plOutCount, void* pbOutData) {
  // The reserved area carries the stack pointer below the boundary, so the
  // escape starts with nearly a whole 64 KB block beneath it.
  char reserve[kStackRoom];
  asm volatile("" : : "r"(reserve) : "memory");
  return DevEscape(hdc, lCode, lInCount, pbInData, plOutCount, pbOutData);
}
