// File routines on OS/2 names (translated through the name space).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Size in bytes of the file of that name; 0 when there is none (or a folder).
std::int64_t FileGetSize(std::string_view name);
// True for an existing file (not a folder).
bool FileExists(std::string_view name);
// True for an existing folder.
bool DirectoryExists(std::string_view name);
// True when a file or a folder of that name exists.
bool PathExists(std::string_view name);
// True when the file has no write permission bit (or may not be written).
bool FileIsReadOnly(std::string_view name);
// Deletes a file; true on success. A folder or a read-only file is refused.
bool DeleteFile(std::string_view name);
// Deletes every ordinary file of the folder whose name matches the mask;
// nothing when the folder does not exist; a file that cannot be deleted stays.
// Gives the number of files deleted.
int DelPath(std::string_view folder, std::string_view mask);
// Renames or moves a file or folder; false when the target exists or on failure.
bool RenameFile(std::string_view from, std::string_view to);
// Creates one folder / every missing folder of the path; true when it exists after.
bool CreateDir(std::string_view name);
bool ForceDirectories(std::string_view name);
// Removes an empty folder.
bool RemoveDir(std::string_view name);
// The current folder in OS/2 form (no trailing backslash except at a root).
std::string GetCurrentDir();
// Reads a whole file; false when it cannot be read.
bool ReadFileText(std::string_view name, std::string& contents);
// Writes a whole file (created or replaced); false on failure.
bool WriteFileText(std::string_view name, std::string_view contents);
