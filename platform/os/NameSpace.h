// The OS/2 name space: drive letters mapped onto host folders.
//   C:  the prefix: $QUORBELIN_PREFIX, else ~/.local/share/quorbelin/drive_c
//   Z:  the host root "/"
// The boot drive is C:. A name "\a\b" lies on the boot drive; a relative name
// is relative to the current folder. OS/2 ignores letter case: when the exact
// host path does not exist, each component is matched without regard to case.
//
// On first use the prefix is prepared as an installer would: C:\OS2\,
// C:\TEMP\, C:\PSFONTS (a link to the host's Type 1 fonts) and
// C:\bin\gsos2.exe (a link to our Ghostscript stand-in, when it can be found:
// $QUORBELIN_GSOS2, beside or above the running program in the build tree, or
// the path configured at build time).
#pragma once
#include <string>
#include <string_view>

// OS/2 name to an absolute host path (no trailing '/', except "/"). Empty for
// a drive that is not mapped or an empty name.
std::string Os2ToHost(std::string_view os2Name);
// Host path (absolute, or relative to the current folder) to OS/2 form: the
// drive whose folder is the longest prefix of the path, else Z:; slashes
// become backslashes. A drive root gets its backslash ("C:\").
std::string HostToOs2(std::string_view hostPath);

// Host folder of a drive letter (either case); empty when not mapped.
std::string DriveFolder(char letter);
// Maps a drive onto a host folder (empty folder: removes the mapping).
void MapDrive(char letter, std::string_view hostFolder);
// 'C'.
char BootDrive();
// The prefix folder (host form), prepared.
std::string PrefixFolder();
// Prepares the prefix if not done yet in this process (called by every
// translation; safe from any thread).
void PreparePrefix();
// Forgets the mappings and the preparation, so the next use reads
// QUORBELIN_PREFIX again. For tests that change the environment.
void ResetNameSpace();
// The host path of our Ghostscript stand-in, empty when not found.
std::string FindGsos2Executable();
