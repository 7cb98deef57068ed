// Job properties: the size of our drivers' blocks, and the job-properties
// dialog over a queue's real options (through the user interaction's
// JobProperties), editing the block in place. Nothing goes back to CUPS.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/UserInteraction.h"
#include "platform/spooler/DevContext.h"
#include "platform/spooler/detail/Contexts.h"
#include "platform/spooler/detail/CupsQueues.h"
#include "platform/spooler/detail/JobProperties.h"

using namespace detail;

namespace {
ERRORID ErrorOf(CupsStatus s) {
  return s == CupsStatus::NoScheduler ? PMERR_SPL_NO_SCHEDULER : PMERR_SPL_QUEUE_NOT_FOUND;
}
}  // namespace

LONG DevPostDeviceModes(HAB, PDRIVDATA pdd, PCSZ pszDriverName, PCSZ, PCSZ pszName, ULONG flOptions) {
  if (flOptions != DPDM_POSTJOBPROP && flOptions != DPDM_QUERYJOBPROP) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return DPDM_ERROR;
  }
  if (!pszDriverName || !KnownDriver(pszDriverName)) {
    SetLastError(PMERR_INV_DRIVER_NAME);
    return DPDM_ERROR;
  }
  if (!pdd) {
    if (flOptions == DPDM_POSTJOBPROP) return kJobPropertiesSize;
    SetLastError(PMERR_INVALID_PARAMETER);
    return DPDM_ERROR;
  }
  if (pdd->cb < kJobPropertiesSize) {
    SetLastError(PMERR_INV_DRIVER_DATA);
    return DPDM_ERROR;
  }
  const auto current = UnpackJobSettings(pdd);
  std::string queue = pszName && *pszName ? std::string(pszName) : current ? current->queue : std::string();
  if (queue.empty()) {
    SetLastError(PMERR_INV_DRIVER_DATA);
    return DPDM_ERROR;
  }
  try {
    CupsStatus st = CupsStatus::Ok;
    auto dest = Destination::Open(queue, st);
    if (!dest) {
      SetLastError(ErrorOf(st));
      return DPDM_ERROR;
    }
    // Settings of another queue's block do not apply here.
    const JobSettings* base = current && current->queue == queue ? &*current : nullptr;
    JobSettings effective = dest->Effective(base);
    if (flOptions == DPDM_POSTJOBPROP) {
      const auto offered = dest->Options();
      std::vector<JobOption> options;
      for (const auto& o : offered) {
        const std::string* v = effective.Find(o.key);
        options.push_back({o.key, o.label, o.choices, v ? *v : o.defaultValue});
      }
      if (!User().JobProperties(queue, options)) return DPDM_NONE;
      // Keep what is one of the queue's own choices; anything else leaves the option as it was.
      for (const auto& answer : options)
        for (const auto& o : offered)
          if (o.key == answer.key &&
              std::find(o.choices.begin(), o.choices.end(), answer.value) != o.choices.end())
            effective.Set(o.key, answer.value);
    }
    if (!PackJobSettings(effective, pdd, pdd->cb)) {
      SetLastError(PMERR_INV_DRIVER_DATA);
      return DPDM_ERROR;
    }
  } catch (const std::bad_alloc&) {
    SetLastError(PMERR_INSUFFICIENT_MEMORY);
    return DPDM_ERROR;
  }
  return DEV_OK;
}
