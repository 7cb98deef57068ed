// The handles of device contexts, presentation spaces and bitmaps, and the
// calling thread's last error. One lock guards the tables and the small state
// of spaces and bitmaps; a context's document has a lock of its own, so that
// composing or submitting a page on one thread holds up no other context.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/spooler/DevContext.h"
#include "platform/spooler/Gpi.h"
#include "platform/spooler/detail/CupsQueues.h"
#include "platform/spooler/detail/PdfPage.h"

namespace detail {

void SetLastError(ERRORID error);
ERRORID TakeLastError();

struct Context {
  LONG kind = 0;
  std::string queue;
  JobSettings effective;
  PageGeometry page;
  int copies = 1;
  HDC compatible = 0;  // a memory context's printing context

  // Document state (printing contexts), under docLock.
  std::mutex docLock;
  std::unique_ptr<Destination> dest;  // opened for submitting
  bool inDocument = false;
  std::string title;
  std::unique_ptr<PdfPage> pdf;
  ERRORID failure = PMERR_OK;  // why the last document was not accepted
  ULONG lastJob = 0;
};

struct Space {
  HDC hdc = 0;
  HBITMAP bitmap = 0;
};

struct Bitmap {
  BITMAPROWS rows{};
  HPS selectedIn = 0;
};

// The table lock; hold it to read or change Space and Bitmap fields.
std::mutex& TableLock();

HDC AddContext(std::shared_ptr<Context> c);
std::shared_ptr<Context> FindContext(HDC hdc);  // caller holds no lock
std::shared_ptr<Context> RemoveContext(HDC hdc);

HPS AddSpace(const Space& s);
Space* FindSpaceLocked(HPS hps);  // with TableLock held
bool RemoveSpace(HPS hps);

HBITMAP AddBitmap(const Bitmap& b);
Bitmap* FindBitmapLocked(HBITMAP hbm);  // with TableLock held
bool RemoveBitmapLocked(HBITMAP hbm);

// How many contexts, presentation spaces and bitmaps are open now (all threads).
std::size_t OpenHandles();

// The page of a context (for a memory context, that of its printing context).
bool PageOf(HDC hdc, PageGeometry& page, LONG& kind);

}  // namespace detail
