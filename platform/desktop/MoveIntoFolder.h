// Moving a file into a folder without ever overwriting anything.
#pragma once
#include <string>

namespace detail {

// Moves the file at hostPath into folder. Its name is kept unless the folder
// holds an entry of that name, ignoring letter case (as OS/2 names do); then
// the first free "stem (n).ext" is taken. Within a file system the file is
// renamed; across file systems it is copied (contents, mode, times), flushed,
// and only then the original deleted. Returns the new path, empty on failure
// (the file then stays where it was).
std::string MoveIntoFolder(const std::string& hostPath, const std::string& folder);

// The name the file would take in folder ("a.pdf", "a (1).pdf", ...) given
// the folder's present entries.
std::string FreeNameIn(const std::string& folder, const std::string& name, int* counter);

}  // namespace detail
