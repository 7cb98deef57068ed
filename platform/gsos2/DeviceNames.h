// Ghostscript device names that OS/2-era Ghostscript knew and the host's Ghostscript
// offers under another name.
#pragma once
#include <string_view>

namespace gsos2::detail {

// The host's name for the device; names that need no change come back as given.
std::string_view CurrentDeviceName(std::string_view device);

}  // namespace gsos2::detail
