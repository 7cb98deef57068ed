/*
 * Keeps three handle tables behind one mutex, and a last error for each thread. Contexts are
 * handed out as shared pointers and stay usable after removal, while spaces and bitmaps are
 * reached by plain pointers that hold only under TableLock. Functions ending in Locked expect the
 * caller to hold that lock; the others that use the tables take it themselves and must be called
 * without it.
 */
#include "platform/spooler/detail/Contexts.h"

#include <unordered_map>

namespace detail {

namespace {
thread_local ERRORID t_lastError = PMERR_OK;

// Handles carry their kind in the top bits, so a handle of one kind passed as another
// is refused rather than mistaken.
constexpr LHANDLE kContextTag = 0x10000000;
constexpr LHANDLE kSpaceTag = 0x20000000;
constexpr LHANDLE kBitmapTag = 0x30000000;
// A space with serial 5 has the handle 0x20000005, which the other two tables never contain.
constexpr LHANDLE kSerialMask = 0x0FFFFFFF;

struct Tables {
  std::mutex lock;
  LHANDLE serial = 0;
  std::unordered_map<LHANDLE, std::shared_ptr<Context>> contexts;
  std::unordered_map<LHANDLE, Space> spaces;
  std::unordered_map<LHANDLE, Bitmap> bitmaps;
  LHANDLE Next(LHANDLE tag) {
    serial = (serial + 1) & kSerialMask;
    // Skips 0 when the counter wraps round after 0x0FFFFFFF. The caller holds the lock.
    if (serial == 0) serial = 1;
    return tag | serial;
  }
};

Tables& T() {
  static Tables* t = new Tables;  // never destroyed: contexts may be closed by exit procedures
  return *t;
}
}  // namespace

void SetLastError(ERRORID error) { t_lastError = error; }
// Reading clears the error, so a second call gives PMERR_OK.
ERRORID TakeLastError() {
  const ERRORID e = t_lastError;
  t_lastError = PMERR_OK;
  return e;
}

std::mutex& TableLock() { return T().lock; }

HDC AddContext(std::shared_ptr<Context> c) {
  std::lock_guard l(T().lock);
  const HDC h = T().Next(kContextTag);
  T().contexts[h] = std::move(c);
  return h;
}

std::shared_ptr<Context> FindContext(HDC hdc) {
  std::lock_guard l(T().lock);
  const auto it = T().contexts.find(hdc);
  return it == T().contexts.end() ? nullptr : it->second;
}

std::shared_ptr<Context> RemoveContext(HDC hdc) {
  std::lock_guard l(T().lock);
  const auto it = T().contexts.find(hdc);
  if (it == T().contexts.end()) return nullptr;
  // Moved out before the erase, so a last reference is dropped by the caller, outside the table
  // lock.
  auto c = std::move(it->second);
  T().contexts.erase(it);
  return c;
}

HPS AddSpace(const Space& s) {
  std::lock_guard l(T().lock);
  const HPS h = T().Next(kSpaceTag);
  T().spaces[h] = s;
  return h;
}

Space* FindSpaceLocked(HPS hps) {
  const auto it = T().spaces.find(hps);
  return it == T().spaces.end() ? nullptr : &it->second;
}

bool RemoveSpace(HPS hps) {
  std::lock_guard l(T().lock);
  const auto it = T().spaces.find(hps);
  if (it == T().spaces.end()) return false;
  // Without this the bitmap would stay marked as selected, and GpiDeleteBitmap would go on
  // refusing it.
  if (it->second.bitmap)
    if (Bitmap* b = FindBitmapLocked(it->second.bitmap)) b->selectedIn = 0;
  T().spaces.erase(it);
  return true;
}

HBITMAP AddBitmap(const Bitmap& b) {
  std::lock_guard l(T().lock);
  const HBITMAP h = T().Next(kBitmapTag);
  T().bitmaps[h] = b;
  return h;
}

Bitmap* FindBitmapLocked(HBITMAP hbm) {
  const auto it = T().bitmaps.find(hbm);
  return it == T().bitmaps.end() ? nullptr : &it->second;
}

bool RemoveBitmapLocked(HBITMAP hbm) { return T().bitmaps.erase(hbm) != 0; }

std::size_t OpenHandles() {
  std::lock_guard l(T().lock);
  return T().contexts.size() + T().spaces.size() + T().bitmaps.size();
}

bool PageOf(HDC hdc, PageGeometry& page, LONG& kind) {
  auto c = FindContext(hdc);
  if (!c) return false;
  kind = c->kind;
  if (c->kind == OD_MEMORY) {
    auto p = c->compatible ? FindContext(c->compatible) : nullptr;
    // A memory context whose printing context is unset or closed gets a default page and still
    // succeeds; only an unknown hdc returns false.
    page = p ? p->page : PageGeometry{};
    return true;
  }
  page = c->page;
  return true;
}

}  // namespace detail
