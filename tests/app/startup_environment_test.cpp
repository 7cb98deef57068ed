// The folders the start-up takes from the environment and the desktop: the
// temporary folder from TEMP or TMP, the system font folder from OSDIR or the
// boot drive, the desktop folder; and the lists built on them.
#include <optional>
#include <string>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/os/NameSpace.h"
#include "settings_support.h"

namespace {

using namespace settings_test;

using StartupEnvironment = MainWindow;
using Value = std::optional<std::string>;

TEST_F(StartupEnvironment, TemporaryFolder) {
  const struct {
    Value temp, tmp;
    std::string expected;
  } cases[] = {
      {"D:\\TMPDIR", "E:\\OTHER", "D:\\TMPDIR\\"},
      {"", "E:\\OTHER", "E:\\OTHER\\"},
      {"", "", "\\"},                     // neither holds a folder
      {"", std::nullopt, "C:\\TEMP\\"},   // the system's own TMP
      {"/var/tmp", "E:\\OTHER", "Z:\\var\\tmp\\"},
  };
  for (const auto& c : cases) {
    Env("TEMP", c.temp);
    Env("TMP", c.tmp);
    WriteProfile(SameVersionProfile());
    ResetGlobals();
    Start();
    EXPECT_EQ(mTempPath.str(), c.expected) << c.temp.value_or("(unset)") << " / " << c.tmp.value_or("(unset)");
    EXPECT_EQ(Form1->Label_Setup3_TempPath->Caption(), c.expected);
    End();
  }
}

TEST_F(StartupEnvironment, SystemFontFolderAndFontList) {
  const struct {
    Value osdir;
    std::string expected;
  } cases[] = {
      {"D:\\OS2", "D:\\PSFONTS"},
      {"E:\\", "E:\\PSFONTS"},
      {"F:", "F:\\PSFONTS"},
      {"", "C:\\PSFONTS"},             // the boot drive's \OS2
      {std::nullopt, "C:\\PSFONTS"},
  };
  for (const auto& c : cases) {
    Env("OSDIR", c.osdir);
    ProfileText p = SameVersionProfile();
    p["Settings"]["UserFontPath"] = "G:\\MYFONTS";
    WriteProfile(p);
    ResetGlobals();
    Start();
    EXPECT_EQ(mSysFontPath.str(), c.expected) << c.osdir.value_or("(unset)");
    EXPECT_EQ(mFontPath.Get().str(), c.expected + ", G:\\MYFONTS");
    EXPECT_EQ(Form1->Label_Setup3_FontPath->Caption(), c.expected + ", G:\\MYFONTS");
    End();
  }
}

TEST_F(StartupEnvironment, DesktopFolderEndsInABackslash) {
  WriteProfile(SameVersionProfile());
  Start();
  const std::string desktop = HostToOs2((home_ / "Desktop").string()) + "\\";
  EXPECT_EQ(mDesktopPath.str(), desktop);
  EXPECT_EQ(Form1->Label_Setup3_DesktopPath->Caption(), desktop);
  EXPECT_TRUE(fs::is_directory(home_ / "Desktop"));
  EXPECT_EQ(Form1->Label_Setup3_gsos2exePath->Caption(), "\\bin\\gsos2.exe");
}

}  // namespace
