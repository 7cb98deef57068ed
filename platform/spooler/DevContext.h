// Device contexts (PMGPI counterparts) on CUPS queues.
//
//   OD_INFO    answers DevQueryCaps for a queue and its job properties; prints nothing.
//   OD_QUEUED  a printing context: between DEVESC_STARTDOC and DEVESC_ENDDOC the bitmaps
//              transferred onto its presentation space (platform/spooler/Gpi.h) make one
//              page; DEVESC_ENDDOC submits that page as one CUPS job, a one-page PDF of the
//              page's size titled with the STARTDOC name, with the queue's job properties.
//              DevCloseDC reports whether that job was accepted.
//   OD_DIRECT  as OD_QUEUED, the logical address naming the destination itself.
//   OD_MEMORY  a memory context compatible with a printing context; its presentation space
//              holds a bitmap (GpiSetBitmap) that can be transferred onto the page.
//
// Page extents (CAPS_WIDTH, CAPS_HEIGHT): the media of the job properties (else the queue's
// default media) at the queue's resolution, in pels, rounded to the nearest pel. A class
// answers with its first member's media and resolution; a queue that reports neither
// (a raw queue) gets the default page: A4 at 600 dpi, 4960 x 7016 pels (595.2 x 841.92 pt).
//
// Failures return 0 (or DEV_ERROR / DEVESC_ERROR) and leave an error number for
// WinGetLastError on the calling thread. All calls may be made from any thread.
#pragma once
#include "platform/rtl/Os2Types.h"

// A queue's job properties. The driver's own data follows the fixed part; for our drivers
// that is the queue's name and its CUPS options (media, sides, colour mode, quality,
// resolution) as zero-terminated "key=value" texts ended by an empty text. The block's size
// is fixed per driver (DevPostDeviceModes without data tells it), so edits fit in place.
struct DRIVDATA {
  LONG cb;                // size of the whole block in bytes
  LONG lVersion;          // DRIVDATA_VERSION for our drivers
  char szDeviceName[32];  // the device (make and model), cut to fit
  // the driver's data follows (cb - sizeof(DRIVDATA) bytes)
};
using PDRIVDATA = DRIVDATA*;
constexpr LONG DRIVDATA_VERSION = 0x51430001;  // "QC", 1

// Device-open data, entries in this order; lCount of DevOpenDC says how many are given.
struct DEVOPENSTRUC {
  PSZ pszLogAddress;       // the queue's name (OD_DIRECT: the destination's name)
  PSZ pszDriverName;       // driver part of the queue's driver name, e.g. "PSCRIPT"
  PDRIVDATA pdriv;         // job properties; null: the queue's defaults
  PSZ pszDataType;         // "PM_Q_STD" (null means the same)
  PSZ pszComment;          // ignored
  PSZ pszQueueProcName;    // ignored
  PSZ pszQueueProcParams;  // "COP=n" sets the number of copies; other words are ignored
  PSZ pszSpoolerParams;    // ignored
  PSZ pszNetworkParams;    // ignored
};
using PDEVOPENDATA = const DEVOPENSTRUC*;

// DevOpenDC kinds
constexpr LONG OD_QUEUED = 2;
constexpr LONG OD_DIRECT = 5;
constexpr LONG OD_INFO = 6;
constexpr LONG OD_MEMORY = 8;

// Results
constexpr LONG DEV_ERROR = 0;
constexpr LONG DEV_OK = 1;
constexpr LONG DEVESC_ERROR = -1;
constexpr LONG DEVESC_NOTIMPLEMENTED = 0;

// Escapes
constexpr LONG DEVESC_QUERYESCSUPPORT = 0;  // input: the LONG code asked about
constexpr LONG DEVESC_STARTDOC = 8150;      // input: the document's name (up to a zero byte or lInCount)
constexpr LONG DEVESC_ENDDOC = 8151;        // output (optional): the job id, as USHORT (2 bytes) or ULONG (4)
constexpr LONG DEVESC_ABORTDOC = 8152;      // drops the document: nothing is submitted

// DevQueryCaps items
constexpr LONG CAPS_FAMILY = 0;                // the context's kind (OD_*)
constexpr LONG CAPS_TECHNOLOGY = 2;            // CAPS_TECH_RASTER_PRINTER
constexpr LONG CAPS_DRIVER_VERSION = 3;
constexpr LONG CAPS_HEIGHT = 4;                // page height in pels
constexpr LONG CAPS_WIDTH = 5;                 // page width in pels
constexpr LONG CAPS_VERTICAL_RESOLUTION = 8;   // pels per metre
constexpr LONG CAPS_HORIZONTAL_RESOLUTION = 9; // pels per metre
constexpr LONG CAPS_COLORS = 13;               // 2 for a monochrome job, else 16777216
constexpr LONG CAPS_TECH_RASTER_PRINTER = 3;

// DevPostDeviceModes options and results
constexpr ULONG DPDM_POSTJOBPROP = 0;   // no data: the size needed; with data: the dialog, editing it in place
constexpr ULONG DPDM_QUERYJOBPROP = 2;  // with data: fill it with the queue's defaults, no dialog
constexpr LONG DPDM_ERROR = -1;
constexpr LONG DPDM_NONE = 0;           // the user cancelled; the data is unchanged

// Error numbers left for WinGetLastError
constexpr ERRORID PMERR_OK = 0;
constexpr ERRORID PMERR_INV_HDC = 0x207C;
constexpr ERRORID PMERR_INV_HPS = 0x207F;
constexpr ERRORID PMERR_INV_HBITMAP = 0x2064;
constexpr ERRORID PMERR_INVALID_PARAMETER = 0x2100;
constexpr ERRORID PMERR_INV_DC_TYPE = 0x2101;          // the call does not apply to this kind of context
constexpr ERRORID PMERR_BITMAP_IS_SELECTED = 0x2102;   // the bitmap is in another presentation space
constexpr ERRORID PMERR_INSUFFICIENT_MEMORY = 0x2103;
constexpr ERRORID PMERR_INV_DRIVER_NAME = 0x2104;
constexpr ERRORID PMERR_INV_DRIVER_DATA = 0x2105;
constexpr ERRORID PMERR_DOC_NOT_STARTED = 0x2106;      // ENDDOC without STARTDOC
constexpr ERRORID PMERR_DOC_ALREADY_STARTED = 0x2107;  // STARTDOC inside a document
constexpr ERRORID PMERR_SPL_NO_SCHEDULER = 0x4001;     // the CUPS scheduler does not answer
constexpr ERRORID PMERR_SPL_QUEUE_NOT_FOUND = 0x4002;  // no such destination
constexpr ERRORID PMERR_SPL_JOB_REFUSED = 0x4003;      // the scheduler refused the job
constexpr ERRORID PMERR_SPL_PRINT_ABORT = 0x4004;      // the page could not be made

// hdcComp: for OD_MEMORY, the printing context it is compatible with.
HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
// DEV_OK, or DEV_ERROR (bad handle; or the job submitted by ENDDOC was refused).
LONG DevCloseDC(HDC hdc);
// Fills alArray[0 .. lCount-1] with items lStart, lStart+1, ...; unknown items give 0.
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, LONG* alArray);
// DEV_OK, DEVESC_NOTIMPLEMENTED or DEVESC_ERROR.
LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, const void* pbInData, LONG* plOutCount, void* pbOutData);
// Job properties of a queue. pszDeviceName and pszName may be null: with data, the queue is
// the one the data belongs to. POSTJOBPROP with data shows User().JobProperties over the
// queue's real options: DEV_OK when confirmed (data edited), DPDM_NONE when cancelled.
LONG DevPostDeviceModes(HAB hab, PDRIVDATA pdd, PCSZ pszDriverName, PCSZ pszDeviceName, PCSZ pszName,
                        ULONG flOptions);

// The calling thread's last error number from these calls and platform/spooler/Gpi.h;
// reading it resets it to PMERR_OK.
ERRORID WinGetLastError(HAB hab);
