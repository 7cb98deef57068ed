/*
 * Checks how environment variables and special folders of the host appear in OS/2 form. Variables
 * are set through SetEnv and read back through GetEnv or QueryEnv, and folders are asked of
 * tcSysInfo, which draws on the same environment and on files below the home folder. Paths inside
 * the prefix are expected on drive C:, other host paths on drive Z:.
 */
#include "platform/os/Environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempPrefix.h"
#include "platform/os/SysInfo.h"

namespace fs = std::filesystem;

namespace {

using Environment = TempPrefixTest;

TEST_F(Environment, UnsetVariablesGetThePrefixDefaults) {
  EXPECT_EQ(GetEnv("TEMP"), "C:\\TEMP");
  EXPECT_EQ(GetEnv("TMP"), "C:\\TEMP");
  EXPECT_EQ(GetEnv("OSDIR"), "C:\\OS2");
  EXPECT_EQ(GetEnv("USER_INI"), "C:\\OS2\\OS2.INI");
  EXPECT_EQ(GetEnv("SYSTEM_INI"), "C:\\OS2\\OS2SYS.INI");
  // QueryEnv tells an unset variable from an empty one, while GetEnv returns an empty string for
  // both.
  EXPECT_FALSE(QueryEnv("QUORBELIN_SURELY_UNSET").has_value());
  EXPECT_EQ(GetEnv("QUORBELIN_SURELY_UNSET"), "");
}

TEST_F(Environment, HostValuesShownInOs2FormEmptyStaysEmpty) {
  SetEnv("TEMP", "/tmp");
  SetEnv("TMP", "");
  SetEnv("OSDIR", "D:\\OS2");
  SetEnv("USER_INI", prefix_ + "/OS2/USER.INI");
  EXPECT_EQ(GetEnv("TEMP"), "Z:\\tmp");
  // An empty value counts as set, so the C:\TEMP default does not replace it.
  EXPECT_EQ(GetEnv("TMP"), "");
  EXPECT_TRUE(QueryEnv("TMP").has_value());
  EXPECT_EQ(GetEnv("OSDIR"), "D:\\OS2");  // an OS/2 value stays as it is
  EXPECT_EQ(GetEnv("USER_INI"), "C:\\OS2\\USER.INI");
  // Other variables are the host's, untouched.
  SetEnv("QUORBELIN_PLAIN", "/a:/b");
  EXPECT_EQ(GetEnv("QUORBELIN_PLAIN"), "/a:/b");
  UnsetEnv("QUORBELIN_PLAIN");
  EXPECT_FALSE(QueryEnv("QUORBELIN_PLAIN"));
}

TEST_F(Environment, DesktopFolderFromUserDirsElseHomeDesktop) {
  tcSysInfo info;
  // No user-dirs.dirs: ~/Desktop, created.
  EXPECT_EQ(info.Folders.DesktopHost(), home_ + "/Desktop");
  EXPECT_TRUE(fs::is_directory(home_ + "/Desktop"));
  EXPECT_EQ(info.Folders.Desktop(), HostToOs2(home_ + "/Desktop") + "\\");
  EXPECT_EQ(info.Folders.Desktop().substr(0, 3), "Z:\\");

  fs::create_directories(home_ + "/.config");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the next lookup. The comment and the download entry have to be passed over and $HOME
  // expanded.
  std::ofstream(home_ + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                                                   << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  // The same tcSysInfo object gives the new folder, so the file must be read again and not
  // remembered from the first lookup.
  EXPECT_EQ(info.Folders.DesktopHost(), home_ + "/Schreibtisch");
  EXPECT_TRUE(fs::is_directory(home_ + "/Schreibtisch"));

  // A desktop inside the prefix is shown on drive C:.
  std::ofstream(home_ + "/.config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << prefix_ << "/DESKTOP\"\n";
  EXPECT_EQ(info.Folders.Desktop(), "C:\\DESKTOP\\");
}

TEST_F(Environment, StartupFolderBootDriveAndSystemDirectory) {
  tcSysInfo info;
  EXPECT_EQ(info.Folders.StartupHost(), home_ + "/.config/autostart");
  EXPECT_TRUE(fs::is_directory(home_ + "/.config/autostart"));
  std::string startup = info.Folders.Startup();
  EXPECT_EQ(startup.back(), '\\');
  SetEnv("XDG_CONFIG_HOME", root_ + "/cfg");
  // XDG_CONFIG_HOME takes the place of ~/.config, again without a new object.
  EXPECT_EQ(info.Folders.StartupHost(), root_ + "/cfg/autostart");
  EXPECT_EQ(info.BootDrive(), 'C');
  EXPECT_EQ(info.OsDir(), "C:\\OS2");
  SetEnv("OSDIR", "");
  EXPECT_EQ(info.OsDir(), "C:\\OS2");  // empty: the boot drive's system directory
  SetEnv("OSDIR", "D:\\OS2");
  EXPECT_EQ(info.OsDir(), "D:\\OS2");
}

TEST_F(Environment, ExeNameInOs2Form) {
  std::string host = GetExeHostPath();
  ASSERT_FALSE(host.empty());
  EXPECT_NE(host.find("os_tests"), std::string::npos);
  // Converting the OS/2 name back must give the same host path, whichever drive it is shown on.
  EXPECT_EQ(Os2ToHost(GetExeName()), host);
}

}  // namespace
