// Private to the OS services: host-side facts about files that several
// routines share (attributes, the read-only rule, folder listings).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

struct HostEntry {
  std::string name;       // file name without folder
  int attr = 0;           // fa* bits
  std::int64_t size = 0;
  std::int64_t mtime = 0;
};

// Read-only as OS/2 sees it: no write permission bit at all, or (for a user
// other than root) no right to write. Root's override does not count.
bool HostIsReadOnly(const std::string& hostPath);
// Attributes of an existing host path (following links); false when missing.
bool HostAttributes(const std::string& hostPath, HostEntry& entry);
// Splits an OS/2 mask "C:\a\*.pdf" into the host folder and the name
// pattern. False when the folder part names no mapped drive.
bool SplitMask(std::string_view mask, std::string& hostFolder, std::string& pattern);
// The entries of a folder whose names match the pattern and whose kinds the
// attribute mask admits, in ascending name order (ignoring case). False when
// the folder cannot be read.
bool ListFolder(const std::string& hostFolder, std::string_view pattern, int attr, std::vector<HostEntry>& out);

}  // namespace detail
