// The PM profile calls (PMSHAPI) over OS/2 binary profile files.
//
// Handles: HINI_PROFILE (0) is the user and the system profile together (a
// query looks in the user profile first, then in the system profile; a write
// goes to the user profile), HINI_USERPROFILE the user profile (USER_INI,
// normally C:\OS2\OS2.INI), HINI_SYSTEMPROFILE the system profile
// (SYSTEM_INI, normally C:\OS2\OS2SYS.INI); PrfOpenProfile gives handles of
// other files. Both system-wide profiles are created on first use; a new user
// profile names the host's default browser and mail program under
// "WPURLDEFAULTSETTINGS".
//
// The system's default print queue, application "PM_SPOOLER" key "QUEUE" of
// the system profile, comes from the host's print system through the
// provider installed with SetDefaultQueueProvider.
#pragma once
#include <string>

#include "platform/rtl/Os2Types.h"

constexpr HINI HINI_PROFILE = 0;
constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);
constexpr HINI HINI_SYSTEMPROFILE = static_cast<HINI>(-2);
constexpr HINI HINI_USER = HINI_USERPROFILE;
constexpr HINI HINI_SYSTEM = HINI_SYSTEMPROFILE;

// Opens (creating when missing) the profile named by an OS/2 file name;
// NULLHANDLE when it cannot be opened or is not a valid profile.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
// Closes a handle from PrfOpenProfile; the system-wide handles stay open.
BOOL PrfCloseProfile(HINI hini);

// Copies the text stored under app/key (or the default when there is none,
// or, with no key, the key names of app, or, with no app, the application
// names, each ending in a zero and the list in a second zero) into buffer,
// at most cchBufferMax bytes, always zero-terminated. Returns the number of
// bytes placed, the terminating zero included; 0 when nothing was found and
// there is no default.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, void* pBuffer,
                            ULONG cchBufferMax);
// The stored text converted as a decimal integer; the default when missing.
LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);
// Size in bytes of the stored value (or of the lists described above).
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen);
// Copies the stored bytes; *pulBufferLength gives the room and returns the
// bytes copied. FALSE when the entry is missing.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, void* pBuffer, ULONG* pulBufferLength);

// Stores a text with its terminating zero. A null text deletes the key, a
// null key the whole application.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
// Stores bytes as given. Null data or length 0 deletes the key, a null key
// the whole application.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);

// The default print queue as OS/2 keeps it: the queue name followed by ";"
// (empty when there is none). Installed by the spooler; returns the provider
// it replaces. Without a provider the system profile file answers.
using DefaultQueueProvider = std::string (*)();
DefaultQueueProvider SetDefaultQueueProvider(DefaultQueueProvider provider);
