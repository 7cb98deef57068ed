/*
 * Resolves an id to a desktop handle, then opens that object.
 */
#include "app/OpenObject.h"

#include <cstring>

#include "platform/desktop/WinObjects.h"
#include "platform/rtl/Os2Types.h"

bool OpenObject(const ShortString& id) {
  // Zero-filled because the copy below brings no terminator.
  char idZ[ShortString::kMax + 1] = {};
  std::memcpy(idZ, id.c_str(), id.Length());
  const HOBJECT object = WinQueryObject(idZ);
  if (object == 0) return false;
  WinOpenObject(object, OPEN_DEFAULT, TRUE);
  return true;
}
