// File search over a folder: FindFirst, FindNext, FindClose.
// The mask is an OS/2 name whose last part may hold * and ?; names match
// without regard to letter case ("*.*" matches every name). Entries come in
// ascending order of their names (ignoring case). The folder is read when the
// search starts.
// Attributes: 0 lists ordinary files only (read-only ones included);
// faDirectory adds folders, faHidden adds hidden (dot) files, faSysFile other
// kinds (sockets, devices, pipes). "." and ".." are never listed.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/rtl/Os2Types.h"
#include "platform/rtl/ShortString.h"

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

namespace detail { struct SearchState; }

struct TSearchRec {
  ShortString Name;       // file name without folder
  std::int64_t Size = 0;  // bytes
  int Attr = 0;           // fa* bits of the entry
  std::int64_t Time = 0;  // last change, seconds since 1970
  std::shared_ptr<detail::SearchState> Handle;
};

// 0 when an entry stands in rec, else the negated OS/2 error:
// -ERROR_NO_MORE_FILES (nothing matches), -ERROR_PATH_NOT_FOUND (no folder).
int FindFirst(std::string_view mask, int attr, TSearchRec& rec);
// 0 when a further entry stands in rec; -ERROR_NO_MORE_FILES at the end,
// -ERROR_INVALID_HANDLE without a search.
int FindNext(TSearchRec& rec);
// Ends the search; harmless when none runs.
void FindClose(TSearchRec& rec);

// Mask matching as the search does it (* any run, ? one character, case ignored).
bool MatchesMask(std::string_view name, std::string_view mask);
