// OS/2 file names on the command line turned into host paths for Ghostscript.
#pragma once
#include <string>
#include <string_view>

namespace gsos2::detail {

// The host path of an OS/2 file name (drive letter, boot-drive or relative form).
// A name on a drive that maps to no host folder comes back unchanged, so that
// Ghostscript reports it as the file it cannot find.
std::string HostPathOf(std::string_view os2Name);

}  // namespace gsos2::detail
