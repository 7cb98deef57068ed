// Desktop objects (PMWP): files, folders, the startup folder and shadows,
// reached through 32-bit handles.
//
// A file's or folder's handle is valid for the life of the process that
// asked for it. A shadow's handle is kept in the user profile, so a later
// run can remove that shadow; it is forgotten when the shadow goes.
//
// Host counterparts: opening = the host's default application (xdg-open, or
// the program named by the environment variable QUORBELIN_OPENER), a program
// file is started itself; the startup folder "<WP_START>" = the XDG autostart
// folder, and a shadow in it = an XDG autostart entry that starts the
// program at login.
#pragma once
#include "platform/rtl/Os2Types.h"

constexpr ULONG OPEN_DEFAULT = 0;

// The object for an id: a full file path, a folder path (without a trailing
// backslash), or "<WP_START>" (the startup folder) and "<WP_DESKTOP>" (the
// desktop folder). 0 when there is no such object.
HOBJECT WinQueryObject(PCSZ pszObjectID);

// Opens an object in its default view (ulView 0): a data file in the
// application for its type, a program file is started, a folder in the file
// manager. TRUE when the opener (or the program) was started.
BOOL WinOpenObject(HOBJECT hObject, ULONG ulView, BOOL fFlag);

// Destroys an object: a file's object deletes the file; a shadow's object
// removes only the shadow. TRUE only on success. Folders are not destroyed.
BOOL WinDestroyObject(HOBJECT hObject);

// Moves a file's object into a folder: the file is renamed there (across
// file systems: copied, flushed, then the original deleted). When the folder
// already holds a file of that name (ignoring letter case) the file takes a
// free name instead; nothing is ever overwritten. Returns the object's
// handle, which now names the new place, or 0 on failure.
HOBJECT WinMoveObject(HOBJECT hObjectofObject, HOBJECT hObjectofDest, ULONG ulReserved);

// Creates a shadow of a program file's object in the startup folder: an
// autostart entry that starts the program at login. Returns the shadow's
// handle, 0 on failure.
HOBJECT WinCreateShadow(HOBJECT hObjectofObject, HOBJECT hObjectofDest, ULONG ulReserved);
