// Program-wide variables of the main window's unit. The main window holds no
// state of its own beyond its controls; the scanner and the print job reach
// the folders, the found file and the lists through these.
#pragma once
#include "app/SharedValue.h"
#include "platform/os/FileSearch.h"
#include "platform/rtl/Os2Types.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/Threads.h"

// Folders, taken at start-up. The desktop and temporary folders end in a
// backslash; the system font folder has none.
extern ShortString mDesktopPath;
extern ShortString mTempPath;
extern ShortString mSysFontPath;

// Values of the settings read that live outside the controls.
extern bool mFirstStart;
extern ShortString mVersionChk;
extern HOBJECT mHandleOfShadow;        // startup-folder shadow, 0 = none
extern SHORT mPrinterIndex;            // -1 = no queue chosen yet
extern ShortString mSavedDevice;       // "-" = none saved

// Replaced by the main thread (and by the print job, for the Ghostscript
// path) while the workers read them.
extern SharedValue<ShortString> mGsExePath;      // full path of gsos2.exe
extern SharedValue<ShortString> mSearchPattern;  // "FireFox, Thunderbird, SeaMonkey"[, user's]
extern SharedValue<ShortString> mFontPath;       // system font folder[, user's]

// The workers that were started last; a handle leads to its worker only while
// that worker runs. Workers start workers, so the handles are shared too.
extern SharedValue<TThreadHandle> mTScanThread;
extern SharedValue<TThreadHandle> mTPrintThread;

// The found PDF, written by the scanner only.
extern char mPdfPathZ[256];   // zero-terminated, for the desktop-object lookup
extern HOBJECT mPdfObject;    // 0 when the lookup failed
extern ShortString mPdfPath;

// File-search scratch shared by the scanner and the print job (never at the
// same time). mSearchRec.Name holds the found file's name until the print job
// searches for its page bitmaps.
extern ShortString mFindMask;
extern TSearchRec mSearchRec;

// Moving the found PDF into the temporary folder.
extern char mTempPathZ[256];
extern HOBJECT mTargetFolderObject;
