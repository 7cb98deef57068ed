// Opens a desktop object with its default application.
#pragma once
#include "platform/rtl/ShortString.h"

// Looks the object up by its id (a full path, cut at 255 characters) and, when
// the desktop knows it, opens it in its default view. True means only that the
// object was found, not that an application started.
bool OpenObject(const ShortString& id);
