// The spooler's queue and device enumeration (PMSPL counterparts), served by
// the CUPS scheduler: a queue per CUPS destination, a device per printer.
//
// Both calls work in two steps: with a buffer size of 0 they store the number
// of bytes needed in *pcbNeeded; with a buffer of that size they fill it with
// the records, followed by the texts and job-property blocks the records point
// to (all inside the buffer, so the buffer may be kept and its job-property
// blocks edited in place). The buffer must be aligned as new/malloc align.
//
// Linking this library also makes the CUPS default destination the system
// profile's default queue ("PM_SPOOLER" / "QUEUE", answered as "NAME;").
#pragma once
#include "platform/rtl/Os2Types.h"

struct DRIVDATA;  // platform/spooler/DevContext.h

using SPLERR = ULONG;

// Return codes (0 is success).
constexpr SPLERR NERR_BufTooSmall = 2123;        // not every record fitted; *pcbNeeded says how much is needed
constexpr SPLERR NERR_SplInvalidLevel = 2160;    // only level 3 is offered
constexpr SPLERR NERR_SplNoScheduler = 2161;     // the scheduler does not answer (nothing enumerated)
constexpr SPLERR NERR_SplInvalidComputer = 2162; // only the local computer (empty or null name) is served

// PRQINFO3.fsType
constexpr USHORT PRQ3_TYPE_RAW = 0x0001;    // a queue without a driver: data goes to the printer as sent
constexpr USHORT PRQ3_TYPE_CLASS = 0x0002;  // a queue that serves several printers
// PRQINFO3.fsStatus / PRDINFO3.fsStatus
constexpr USHORT PRQ3_PAUSED = 0x0001;      // stopped: jobs are held
constexpr USHORT PRQ3_REJECTING = 0x0002;   // not accepting jobs
constexpr USHORT PRQ3_PROCESSING = 0x0004;  // printing a job now

// Level-3 queue record.
struct PRQINFO3 {
  PSZ pszName;          // queue name (the CUPS destination, "PRINTER/instance" for an instance)
  PSZ pszComment;       // description (printer-info); may hold CR and LF; never null
  PSZ pszPrinters;      // printers served: a printer names itself, a class lists its members separated by ","
  PSZ pszDriverName;    // "DRIVER.Device": PSCRIPT, LASERJET, DESKJET, CANON, EPSON or ECUPS, then the make and model
  DRIVDATA* pDriverData;  // the queue's job properties (the queue's defaults at enumeration)
  PSZ pszLocation;      // printer-location ("" when none)
  USHORT fsType;        // PRQ3_TYPE_*
  USHORT fsStatus;      // PRQ3_* status bits
  ULONG ulReserved;
};

// Level-3 printer-device record.
struct PRDINFO3 {
  PSZ pszPrinterName;   // the printer's name (a CUPS printer, never a class)
  PSZ pszLogAddr;       // the printer's device address (device-uri; "" when the scheduler keeps it to itself)
  PSZ pszComment;       // description (printer-info); may hold CR and LF
  PSZ pszDrivers;       // "DRIVER.Device", as the queue record has it
  USHORT fsStatus;      // PRQ3_* status bits
  USHORT usReserved;
  ULONG ulReserved;
};

// pszComputerName: null or "" (the local computer). ulLevel: 3. pReserved: null.
// *pcReturned: records stored; *pcTotal: records that exist; *pcbNeeded: bytes for all of them.
SPLERR SplEnumQueue(PCSZ pszComputerName, ULONG ulLevel, void* pBuf, ULONG cbBuf, ULONG* pcReturned,
                    ULONG* pcTotal, ULONG* pcbNeeded, void* pReserved);
SPLERR SplEnumDevice(PCSZ pszComputerName, ULONG ulLevel, void* pBuf, ULONG cbBuf, ULONG* pcReturned,
                     ULONG* pcTotal, ULONG* pcbNeeded, void* pReserved);
