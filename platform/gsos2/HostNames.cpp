#include "platform/gsos2/HostNames.h"

#include "platform/os/NameSpace.h"

namespace gsos2::detail {

std::string HostPathOf(std::string_view os2Name) {
  std::string host = Os2ToHost(os2Name);
  if (host.empty()) return std::string(os2Name);
  // A folder named with its trailing backslash keeps it, as gs may glue a name to it.
  const char last = os2Name.empty() ? '\0' : os2Name.back();
  if ((last == '\\' || last == '/') && host.back() != '/') host += '/';
  return host;
}

}  // namespace gsos2::detail
