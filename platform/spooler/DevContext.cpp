#include "platform/spooler/DevContext.h"

HDC DevOpenDC(HAB, LONG, PCSZ, LONG, PDEVOPENDATA, HDC) { return 0; }
LONG DevCloseDC(HDC) { return DEV_ERROR; }
BOOL DevQueryCaps(HDC, LONG, LONG, LONG*) { return FALSE; }
LONG DevEscape(HDC, LONG, LONG, const void*, LONG*, void*) { return DEVESC_ERROR; }
LONG DevPostDeviceModes(HAB, PDRIVDATA, PCSZ, PCSZ, PCSZ, ULONG) { return DPDM_ERROR; }
ERRORID WinGetLastError(HAB) { return PMERR_OK; }
