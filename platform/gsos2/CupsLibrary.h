// libcups, loaded only when output goes to a queue, and only once gs is running:
// loading it (and the TLS and Kerberos libraries it pulls in) costs several
// milliseconds at start-up, which a run to files should not pay and a run to a
// queue spends while gs starts.
#pragma once
#include <cups/cups.h>

namespace gsos2::detail {

struct CupsLibrary {
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsLastError) lastError;
  decltype(&::cupsLastErrorString) lastErrorString;
  decltype(&::cupsUser) user;
  decltype(&::ippPort) port;
  decltype(&::httpAssembleURIf) assembleUri;
  decltype(&::ippNewRequest) newRequest;
  decltype(&::ippAddString) addString;
  decltype(&::ippFindAttribute) findAttribute;
  decltype(&::ippGetInteger) getInteger;
  decltype(&::ippDelete) deleteIpp;
  decltype(&::cupsSendRequest) sendRequest;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsGetResponse) getResponse;
};

// The library's entry points; nullptr when it cannot be loaded.
const CupsLibrary* LoadCups();

}  // namespace gsos2::detail
