// gsos2.exe's exit codes besides Ghostscript's own (0 success, 1 error).
#pragma once

namespace gsos2::detail {

inline constexpr int kExitNoQueue = 120;          // the print queue named (or the default) is unknown
inline constexpr int kExitQueueRefused = 121;     // the queue did not take the data
inline constexpr int kExitNothingSent = 122;      // gs succeeded but sent nothing to the queue
inline constexpr int kExitGsNotStarted = 127;     // the host's gs could not be started
// A gs ended by a signal gives 128 + the signal.

}  // namespace gsos2::detail
