#include "platform/gsos2/DeviceNames.h"

#include <utility>

namespace gsos2::detail {
namespace {

// pswrite and epswrite were retired in favour of ps2write and eps2write. psmono (a
// PostScript page holding a one-bit raster) is gone and has no like-for-like device:
// ps2write gives the same printer PostScript it can print, at full quality.
constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
    {"pswrite", "ps2write"},
    {"epswrite", "eps2write"},
    {"psmono", "ps2write"},
};

}  // namespace

std::string_view CurrentDeviceName(std::string_view device) {
  for (const auto& [old, current] : kRenamed)
    if (device == old) return current;
  return device;
}

}  // namespace gsos2::detail
