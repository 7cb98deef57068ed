/*
 * Gives the program-wide variables their storage and their empty, zero or false starting values.
 */
#include "app/Globals.h"

ShortString mDesktopPath;
ShortString mTempPath;
ShortString mSysFontPath;

bool mFirstStart = false;
ShortString mVersionChk;
HOBJECT mHandleOfShadow = 0;
SHORT mPrinterIndex = 0;
ShortString mSavedDevice;

SharedValue<ShortString> mGsExePath;
SharedValue<ShortString> mSearchPattern;
SharedValue<ShortString> mFontPath;

SharedValue<TThreadHandle> mTScanThread;
SharedValue<TThreadHandle> mTPrintThread;

char mPdfPathZ[256] = {};
HOBJECT mPdfObject = 0;
ShortString mPdfPath;

ShortString mFindMask;
TSearchRec mSearchRec;

// TCancel copies at most 255 characters here, which leaves room for the closing zero.
char mTempPathZ[256] = {};
HOBJECT mTargetFolderObject = 0;
