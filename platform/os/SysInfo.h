// System information and the desktop's folders.
#pragma once
#include <string>

class tcFolders {
 public:
  // The desktop folder in OS/2 form with a trailing backslash: the XDG desktop
  // folder (user-dirs.dirs, else $XDG_DESKTOP_DIR, else ~/Desktop), created
  // when missing.
  std::string Desktop() const;
  // The startup folder <WP_START> (~/.config/autostart, or under
  // $XDG_CONFIG_HOME), OS/2 form, trailing backslash, created when missing.
  std::string Startup() const;
  // The same two in host form, without trailing slash.
  std::string DesktopHost() const;
  std::string StartupHost() const;
  // The user's home folder, OS/2 form with trailing backslash.
  std::string Home() const;
};

class tcSysInfo {
 public:
  tcFolders Folders;
  // The boot drive's letter ('C').
  char BootDrive() const;
  // The operating system's directory: OSDIR, else boot drive + ":\OS2".
  std::string OsDir() const;
  // Environment value (see Environment.h).
  std::string Env(const std::string& name) const;
};

// The running program file: host path, and in OS/2 form.
std::string GetExeHostPath();
std::string GetExeName();
