/*
 * Turns host file facts into OS/2 attribute bits and sorted folder listings. SplitMask cuts a mask
 * into a host folder and a name pattern; ListFolder then reads such a folder and fills each entry
 * through HostAttributes, which asks HostIsReadOnly about everything but folders. Nothing is kept
 * between calls, and results go into the caller's output parameters.
 */
#include "platform/os/HostFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/FileSearch.h"
#include "platform/os/NameSpace.h"

namespace detail {

namespace {
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares folded letters first, then length, so "AB" comes before "abc". The last plain
// comparison settles names that differ only in case, such as "A.TXT" and "a.txt", which a host
// folder can hold side by side.
bool LessNoCase(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(Fold(a[i])), y = static_cast<unsigned char>(Fold(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}
}  // namespace

bool HostIsReadOnly(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  if (geteuid() == 0) return false;
  return access(hostPath.c_str(), W_OK) != 0;
}

bool HostAttributes(const std::string& hostPath, HostEntry& entry) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return false;
  std::size_t slash = hostPath.rfind('/');
  entry.name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  entry.attr = 0;
  if (S_ISDIR(st.st_mode)) {
    entry.attr |= faDirectory;
  } else if (S_ISREG(st.st_mode)) {
    entry.attr |= faArchive;
  } else {
    entry.attr |= faSysFile;
  }
  if (!entry.name.empty() && entry.name.front() == '.') entry.attr |= faHidden;
  if (!S_ISDIR(st.st_mode) && HostIsReadOnly(hostPath)) entry.attr |= faReadOnly;
  entry.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  entry.mtime = static_cast<std::int64_t>(st.st_mtime);
  return true;
}

bool SplitMask(std::string_view mask, std::string& hostFolder, std::string& pattern) {
  std::size_t cut = mask.find_last_of("\\/");
  std::string folder;
  if (cut != std::string_view::npos) {
    // The separator stays with the folder, so "C:\*.pdf" gives "C:\" and "*.pdf".
    folder = std::string(mask.substr(0, cut + 1));
    pattern = std::string(mask.substr(cut + 1));
  } else if (mask.size() >= 2 && mask[1] == ':') {
    // "C:*.pdf" has no separator; the drive's root serves as its folder.
    folder = std::string(mask.substr(0, 2)) + "\\";
    pattern = std::string(mask.substr(2));
  } else {
    folder = ".";
    pattern = std::string(mask);
  }
  hostFolder = Os2ToHost(folder);
  return !hostFolder.empty();
}

bool ListFolder(const std::string& hostFolder, std::string_view pattern, int attr, std::vector<HostEntry>& out) {
  out.clear();
  DIR* d = opendir(hostFolder.c_str());
  if (!d) return false;
  // An empty base for the root makes the join below give "/etc" instead of "//etc".
  std::string base = hostFolder == "/" ? "" : hostFolder;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesMask(name, pattern)) continue;
    HostEntry entry;
    if (!HostAttributes(base + "/" + name, entry)) continue;  // vanished, or a dangling link
    entry.name = name;
    // Each special kind must be asked for; read-only and archive never hide a file.
    int special = entry.attr & (faDirectory | faHidden | faSysFile);
    // With attr = faDirectory a folder ".git" is still left out, since its faHidden bit was not
    // asked for.
    if ((special & ~attr) != 0) continue;
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) { return LessNoCase(a.name, b.name); });
  return true;
}

}  // namespace detail
