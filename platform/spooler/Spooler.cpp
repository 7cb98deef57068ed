#include "platform/spooler/Spooler.h"

SPLERR SplEnumQueue(PCSZ, ULONG, void*, ULONG, ULONG* pcReturned, ULONG* pcTotal, ULONG* pcbNeeded, void*) {
  if (pcReturned) *pcReturned = 0;
  if (pcTotal) *pcTotal = 0;
  if (pcbNeeded) *pcbNeeded = 0;
  return 0;
}
SPLERR SplEnumDevice(PCSZ, ULONG, void*, ULONG, ULONG* pcReturned, ULONG* pcTotal, ULONG* pcbNeeded, void*) {
  if (pcReturned) *pcReturned = 0;
  if (pcTotal) *pcTotal = 0;
  if (pcbNeeded) *pcbNeeded = 0;
  return 0;
}
