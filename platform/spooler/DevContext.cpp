// Device contexts on CUPS queues: opening, closing, capabilities and the
// document escapes. A printing context collects its page in a PdfPage (the
// transfers of platform/spooler/Gpi.cpp put their compressed images there);
// DEVESC_ENDDOC submits it as one job.
#include "platform/spooler/DevContext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/spooler/detail/Contexts.h"
#include "platform/spooler/detail/CupsQueues.h"
#include "platform/spooler/detail/JobProperties.h"

using namespace detail;

namespace {

ERRORID ErrorOf(CupsStatus s) {
  switch (s) {
    case CupsStatus::Ok: return PMERR_OK;
    case CupsStatus::NoScheduler: return PMERR_SPL_NO_SCHEDULER;
    case CupsStatus::NotFound: return PMERR_SPL_QUEUE_NOT_FOUND;
    case CupsStatus::Refused: return PMERR_SPL_JOB_REFUSED;
    case CupsStatus::Failed: return PMERR_SPL_PRINT_ABORT;
  }
  // Reached only by a value outside the enumerators, which then counts as an aborted print.
  return PMERR_SPL_PRINT_ABORT;
}

// "COP=n" among the queue processor's blank-separated words.
int CopiesFrom(PCSZ params) {
  // The first number from 1 to 999 wins and a word out of range is passed over: "COP=0 COP=2"
  // gives 2. Without a usable word the result is 1. A doubled blank yields an empty word, which
  // the length test skips.
  if (!params) return 1;
  std::string_view s(params);
  while (!s.empty()) {
    const auto sp = s.find(' ');
    const std::string_view word = s.substr(0, sp);
    if (word.size() > 4 && (word.substr(0, 4) == "COP=" || word.substr(0, 4) == "cop=")) {
      // strtol needs a terminating zero, which a string_view doesn't promise, hence the copy. It
      // stops at the first non-digit, so "COP=3x" counts as 3.
      const long n = std::strtol(std::string(word.substr(4)).c_str(), nullptr, 10);
      if (n >= 1 && n <= 999) return static_cast<int>(n);
    }
    if (sp == std::string_view::npos) break;
    s.remove_prefix(sp + 1);
  }
  return 1;
}

// 10000/254 is the number of inches in a metre: 600 dpi gives 23622.05, rounded to 23622.
LONG PelsPerMetre(LONG dpi) { return static_cast<LONG>(std::lround(dpi * 10000.0 / 254.0)); }

bool Printing(LONG kind) { return kind == OD_QUEUED || kind == OD_DIRECT; }

LONG Submit(Context& c, LONG* plOutCount, void* pbOutData) {
  // under c.docLock
  PdfPage page = c.pdf ? std::move(*c.pdf) : PdfPage(c.page.widthPt, c.page.heightPt);
  c.pdf.reset();
  c.inDocument = false;
  CupsStatus st = CupsStatus::Ok;
  // Normally the destination kept by DevOpenDC is used; if there is none, it is opened again by
  // queue name and st tells why that failed.
  if (!c.dest) c.dest = Destination::Open(c.queue, st);
  int job = 0;
  if (c.dest) {
    const std::string title = c.title;
    job = c.dest->Submit(title, c.effective, c.copies, "application/pdf",
                         [&](const std::function<bool(const void*, std::size_t)>& write) {
                           return page.Write(title, write);
                         },
                         st);
  }
  if (job <= 0) {
    // A missing job id with status Ok is turned into Failed, so that a failure never carries
    // PMERR_OK. The number stays in the context for DevCloseDC, which may run on another thread
    // than this call.
    c.failure = ErrorOf(st == CupsStatus::Ok ? CupsStatus::Failed : st);
    c.lastJob = 0;
    SetLastError(c.failure);
    if (plOutCount) *plOutCount = 0;
    return DEVESC_ERROR;
  }
  c.failure = PMERR_OK;
  c.lastJob = static_cast<ULONG>(job);
  if (plOutCount && pbOutData) {
    // On entry the count is the room in the caller's buffer, on return the bytes written. With
    // room for 2 or 3 bytes only the low 16 bits fit: job 70000 comes out as 4464. memcpy is used
    // because the buffer may be unaligned.
    if (*plOutCount >= 4) {
      const ULONG id = c.lastJob;
      std::memcpy(pbOutData, &id, 4);
      *plOutCount = 4;
    } else if (*plOutCount >= 2) {
      const USHORT id = static_cast<USHORT>(c.lastJob);
      std::memcpy(pbOutData, &id, 2);
      *plOutCount = 2;
    } else {
      *plOutCount = 0;
    }
  } else if (plOutCount) {
    *plOutCount = 0;
  }
  return DEV_OK;
}

}  // namespace

HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp) {
  auto c = std::make_shared<Context>();
  c->kind = lType;
  if (lType == OD_MEMORY) {
    // Without hdcComp the memory context keeps its default page; with it, the page geometry is
    // copied now.
    if (hdcComp) {
      auto comp = FindContext(hdcComp);
      if (!comp) {
        SetLastError(PMERR_INV_HDC);
        return 0;
      }
      c->page = comp->page;
    }
    c->compatible = hdcComp;
    return AddContext(std::move(c));
  }
  if (lType != OD_QUEUED && lType != OD_DIRECT && lType != OD_INFO) {
    SetLastError(PMERR_INV_DC_TYPE);
    return 0;
  }
  if (lCount < 1 || !pdopData || !pdopData->pszLogAddress || !*pdopData->pszLogAddress) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return 0;
  }
  c->queue = pdopData->pszLogAddress;
  std::optional<JobSettings> settings;
  // Entries beyond lCount may not exist in the caller's block, so they must not be read: pdriv is
  // the third, pszQueueProcParams the seventh.
  if (lCount >= 3 && pdopData->pdriv) settings = UnpackJobSettings(pdopData->pdriv);
  if (lCount >= 7) c->copies = CopiesFrom(pdopData->pszQueueProcParams);

  CupsStatus st = CupsStatus::Ok;
  std::unique_ptr<Destination> dest;
  try {
    dest = Destination::Open(c->queue, st);
    if (!dest) {
      SetLastError(ErrorOf(st));
      return 0;
    }
    // The effective options have to be settled first, as the page geometry is derived from them.
    // Null stands for no job properties given.
    c->effective = dest->Effective(settings ? &*settings : nullptr);
    c->page = dest->Page(c->effective);
  } catch (const std::bad_alloc&) {
    SetLastError(PMERR_INSUFFICIENT_MEMORY);
    return 0;
  }
  if (Printing(lType)) c->dest = std::move(dest);  // kept for the submission
  return AddContext(std::move(c));
}

LONG DevCloseDC(HDC hdc) {
  auto c = RemoveContext(hdc);
  if (!c) {
    SetLastError(PMERR_INV_HDC);
    return DEV_ERROR;
  }
  // Waits for an escape still working on this context in another thread. The guard is declared
  // after c, so the mutex is released before c lets go of the context.
  std::lock_guard l(c->docLock);
  // A document that was started but not ended is dropped: nothing is submitted.
  c->pdf.reset();
  c->inDocument = false;
  // This is the outcome of the latest ENDDOC; a later STARTDOC or ABORTDOC doesn't clear it, a
  // later successful submission does.
  if (c->failure != PMERR_OK) {
    SetLastError(c->failure);
    return DEV_ERROR;
  }
  return DEV_OK;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, LONG* alArray) {
  PageGeometry page;
  LONG kind = 0;
  if (!PageOf(hdc, page, kind)) {
    SetLastError(PMERR_INV_HDC);
    return FALSE;
  }
  if (lCount < 0 || lStart < 0 || (lCount > 0 && !alArray)) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // Items are consecutive numbers: lStart 4 and lCount 2 put the height in alArray[0] and the
  // width in alArray[1]. A count of 0 succeeds even with a null array.
  for (LONG i = 0; i < lCount; ++i) {
    LONG v = 0;
    switch (lStart + i) {
      case CAPS_FAMILY: v = kind; break;
      case CAPS_TECHNOLOGY: v = CAPS_TECH_RASTER_PRINTER; break;
      case CAPS_DRIVER_VERSION: v = 0x0100; break;
      case CAPS_HEIGHT: v = page.heightPels; break;
      case CAPS_WIDTH: v = page.widthPels; break;
      case CAPS_VERTICAL_RESOLUTION: v = PelsPerMetre(page.ydpi); break;
      case CAPS_HORIZONTAL_RESOLUTION: v = PelsPerMetre(page.xdpi); break;
      case CAPS_COLORS: v = page.color ? 16777216 : 2; break;
      default: v = 0; break;
    }
    alArray[i] = v;
  }
  return TRUE;
}

LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, const void* pbInData, LONG* plOutCount, void* pbOutData) {
  auto c = FindContext(hdc);
  if (!c) {
    SetLastError(PMERR_INV_HDC);
    return DEVESC_ERROR;
  }
  if (lCode == DEVESC_QUERYESCSUPPORT) {
    LONG asked = 0;
    if (lInCount < static_cast<LONG>(sizeof asked) || !pbInData) {
      SetLastError(PMERR_INVALID_PARAMETER);
      return DEVESC_ERROR;
    }
    std::memcpy(&asked, pbInData, sizeof asked);
    const bool printing = Printing(c->kind);
    // On a non-printing context the document escapes are answered here as not implemented, whereas
    // calling them there gives DEVESC_ERROR.
    return (asked == DEVESC_QUERYESCSUPPORT ||
            (printing && (asked == DEVESC_STARTDOC || asked == DEVESC_ENDDOC || asked == DEVESC_ABORTDOC)))
               ? DEV_OK
               : DEVESC_NOTIMPLEMENTED;
  }
  // Tested before the context's kind, so an unknown code sets no error number on any context.
  if (lCode != DEVESC_STARTDOC && lCode != DEVESC_ENDDOC && lCode != DEVESC_ABORTDOC)
    return DEVESC_NOTIMPLEMENTED;
  if (!Printing(c->kind)) {
    SetLastError(PMERR_INV_DC_TYPE);
    return DEVESC_ERROR;
  }
  std::lock_guard l(c->docLock);
  switch (lCode) {
    case DEVESC_STARTDOC: {
      if (c->inDocument) {
        SetLastError(PMERR_DOC_ALREADY_STARTED);
        return DEVESC_ERROR;
      }
      std::string title;
      if (pbInData && lInCount > 0) {
        const char* p = static_cast<const char*>(pbInData);
        // The text need not be zero-terminated: strnlen stops at a zero byte or after lInCount
        // bytes, whichever comes first.
        title.assign(p, strnlen(p, static_cast<std::size_t>(lInCount)));
      }
      c->title = std::move(title);
      c->inDocument = true;
      if (!c->pdf) c->pdf = std::make_unique<PdfPage>(c->page.widthPt, c->page.heightPt);
      if (plOutCount) *plOutCount = 0;
      return DEV_OK;
    }
    case DEVESC_ENDDOC:
      if (!c->inDocument) {
        SetLastError(PMERR_DOC_NOT_STARTED);
        if (plOutCount) *plOutCount = 0;
        return DEVESC_ERROR;
      }
      try {
        return Submit(*c, plOutCount, pbOutData);
      } catch (const std::exception&) {
        // Stored in the context too, so that DevCloseDC also reports a submission that ended in an
        // exception.
        c->failure = PMERR_SPL_PRINT_ABORT;
        SetLastError(c->failure);
        return DEVESC_ERROR;
      }
    // Unlike ENDDOC, this succeeds even when no document was started.
    case DEVESC_ABORTDOC:
      c->pdf.reset();
      c->inDocument = false;
      if (plOutCount) *plOutCount = 0;
      return DEV_OK;
  }
  return DEVESC_NOTIMPLEMENTED;
}

ERRORID WinGetLastError(HAB) { return TakeLastError(); }
