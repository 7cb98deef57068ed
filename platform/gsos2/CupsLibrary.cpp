/*
 * Fills one process-wide table of libcups function pointers on the first call and hands the same
 * result to later callers.
 */
#include "platform/gsos2/CupsLibrary.h"

#include <dlfcn.h>

namespace gsos2::detail {
namespace {

// F comes from the table field, so the symbol gets the type cups.h declares.
template <class F>
bool Bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

}  // namespace

const CupsLibrary* LoadCups() {
  static CupsLibrary calls;
  // Initialised once, even with several threads calling; a failed load is remembered too and not
  // tried again.
  static const CupsLibrary* loaded = [] () -> const CupsLibrary* {
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    CupsLibrary& c = calls;
    // The chain stops at the first missing symbol, and the half-filled table is then withheld.
    const bool ok = Bind(lib, "cupsGetNamedDest", c.getNamedDest) && Bind(lib, "cupsFreeDests", c.freeDests) &&
                    Bind(lib, "cupsLastError", c.lastError) &&
                    Bind(lib, "cupsLastErrorString", c.lastErrorString) && Bind(lib, "cupsUser", c.user) &&
                    Bind(lib, "ippPort", c.port) && Bind(lib, "httpAssembleURIf", c.assembleUri) &&
                    Bind(lib, "ippNewRequest", c.newRequest) && Bind(lib, "ippAddString", c.addString) &&
                    Bind(lib, "ippFindAttribute", c.findAttribute) && Bind(lib, "ippGetInteger", c.getInteger) &&
                    Bind(lib, "ippDelete", c.deleteIpp) && Bind(lib, "cupsSendRequest", c.sendRequest) &&
                    Bind(lib, "cupsWriteRequestData", c.writeRequestData) &&
                    Bind(lib, "cupsGetResponse", c.getResponse);
    return ok ? &calls : nullptr;
  }();
  return loaded;
}

}  // namespace gsos2::detail
