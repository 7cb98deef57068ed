/*
 * Tests the mapping between OS/2 names and host paths in both directions on a fresh prefix. The
 * prefix is laid out when first needed, so tests either translate a name to trigger that or call
 * PreparePrefix themselves, and ResetNameSpace makes a changed setting take effect. Covered are
 * drives, relative names, letter case and very long paths, along with the links placed inside the
 * prefix.
 */
#include "platform/os/NameSpace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempPrefix.h"
#include "platform/os/FileUtils.h"

namespace fs = std::filesystem;

namespace {

using NameSpace = TempPrefixTest;

TEST_F(NameSpace, PrefixPreparedOnFirstUse) {
  // Must come before the translation below, which is what creates the folders.
  EXPECT_FALSE(fs::exists(prefix_));
  EXPECT_EQ(Os2ToHost("C:\\"), prefix_);
  EXPECT_TRUE(fs::is_directory(prefix_ + "/OS2"));
  EXPECT_TRUE(fs::is_directory(prefix_ + "/TEMP"));
  EXPECT_TRUE(fs::is_directory(prefix_ + "/bin"));
  EXPECT_TRUE(fs::exists(prefix_ + "/PSFONTS"));
  // Which fonts are installed depends on the host, so the link is required just where this folder
  // exists, and either of two file names will do.
  if (fs::is_directory("/usr/share/fonts/type1/urw-base35")) {
    EXPECT_TRUE(fs::is_symlink(prefix_ + "/PSFONTS"));
    EXPECT_TRUE(FileExists("C:\\PSFONTS\\n021003l.t1") || FileExists("C:\\PSFONTS\\NimbusRoman-Regular.t1"));
  }
  EXPECT_EQ(BootDrive(), 'C');
  // In the build tree our stand-in is found and linked as C:\bin\gsos2.exe.
  std::string gsos2 = FindGsos2Executable();
  if (gsos2.empty()) GTEST_SKIP() << "gsos2.exe not built";
  EXPECT_EQ(fs::read_symlink(prefix_ + "/bin/gsos2.exe"), fs::path(gsos2));
  EXPECT_TRUE(FileExists("C:\\bin\\gsos2.exe"));
}

TEST_F(NameSpace, Gsos2LinkFollowsTheConfiguredProgram) {
  std::string fake = root_ + "/gsos2.exe";
  Touch(fake, 10, 0755);
  setenv("QUORBELIN_GSOS2", fake.c_str(), 1);
  // The variable is set first, then the reset; the FileExists call that follows prepares the
  // prefix again and creates the link.
  ResetNameSpace();
  EXPECT_TRUE(FileExists("\\bin\\gsos2.exe"));
  EXPECT_EQ(fs::read_symlink(prefix_ + "/bin/gsos2.exe"), fs::path(fake));
  // A program the user put there himself is left alone.
  fs::remove(prefix_ + "/bin/gsos2.exe");
  Touch(prefix_ + "/bin/gsos2.exe", 3, 0755);
  ResetNameSpace();
  PreparePrefix();
  EXPECT_FALSE(fs::is_symlink(prefix_ + "/bin/gsos2.exe"));
  unsetenv("QUORBELIN_GSOS2");
}

TEST_F(NameSpace, TranslationBothWays) {
  struct Case {
    const char* os2;
    std::string host;
  };
  PreparePrefix();
  // In the case with "..", no folder C:\a has been created, so "." and ".." must be folded by name
  // rather than looked up on disk.
  const Case cases[] = {
      {"C:\\TEMP\\a.pdf", prefix_ + "/TEMP/a.pdf"},
      {"c:/TEMP/a.pdf", prefix_ + "/TEMP/a.pdf"},
      {"\\TEMP\\x", prefix_ + "/TEMP/x"},  // the boot drive
      {"C:\\a\\..\\TEMP\\.\\y", prefix_ + "/TEMP/y"},
      {"Z:\\etc\\hostname", "/etc/hostname"},
      {"Z:\\", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os2);
    EXPECT_EQ(Os2ToHost(c.os2), c.host);
  }
  EXPECT_EQ(HostToOs2(prefix_), "C:\\");
  EXPECT_EQ(HostToOs2(prefix_ + "/TEMP/a.pdf"), "C:\\TEMP\\a.pdf");
  EXPECT_EQ(HostToOs2("/tmp"), "Z:\\tmp");
  EXPECT_EQ(HostToOs2("/"), "Z:\\");
  // A folder beside the prefix whose name begins like it is not on C:.
  EXPECT_EQ(HostToOs2(prefix_ + "2/x"), "Z:" + [&] {
    std::string s = prefix_ + "2/x";
    for (char& ch : s) ch = ch == '/' ? '\\' : ch;
    return s;
  }());
  EXPECT_EQ(Os2ToHost("Q:\\x"), "");  // no such drive
  EXPECT_EQ(Os2ToHost(""), "");
  // D: now covers the prefix as well, since drive_c lies inside root_. The OS2 folder could be
  // D:\drive_c\OS2, but the closer mapping, C:, is expected.
  MapDrive('D', root_);
  EXPECT_EQ(HostToOs2(root_ + "/home"), "D:\\home");
  EXPECT_EQ(HostToOs2(prefix_ + "/OS2"), "C:\\OS2");  // the longest prefix wins
  EXPECT_EQ(Os2ToHost("d:\\home"), root_ + "/home");
}

TEST_F(NameSpace, RelativeNamesUseTheCurrentFolder) {
  PreparePrefix();
  fs::path old = fs::current_path();
  fs::current_path(prefix_ + "/TEMP");
  EXPECT_EQ(Os2ToHost("sub\\f.txt"), prefix_ + "/TEMP/sub/f.txt");
  EXPECT_EQ(HostToOs2("f.txt"), "C:\\TEMP\\f.txt");
  EXPECT_EQ(GetCurrentDir(), "C:\\TEMP");
  // The current folder is process-wide, and the temporary one is about to be deleted by TearDown.
  fs::current_path(old);
}

TEST_F(NameSpace, LetterCaseIgnoredWhenTheExactNameIsMissing) {
  Touch(prefix_ + "/Desktop/Firefox-Print.PDF", 5);
  std::string found = Os2ToHost("C:\\DESKTOP\\firefox-print.pdf");
  EXPECT_EQ(found, prefix_ + "/Desktop/Firefox-Print.PDF");
  EXPECT_EQ(HostToOs2(found), "C:\\Desktop\\Firefox-Print.PDF");
  EXPECT_EQ(FileGetSize("c:\\desktop\\FIREFOX-PRINT.pdf"), 5);
  // An exact match is preferred over a case variant.
  Touch(prefix_ + "/Desktop/firefox-print.pdf", 7);
  EXPECT_EQ(Os2ToHost("C:\\Desktop\\firefox-print.pdf"), prefix_ + "/Desktop/firefox-print.pdf");
  // A new name in an existing folder keeps the folder's real spelling.
  EXPECT_EQ(Os2ToHost("C:\\DESKTOP\\new.pdf"), prefix_ + "/Desktop/new.pdf");
  // Where no folder matches, the remaining components keep the spelling given.
  EXPECT_EQ(Os2ToHost("C:\\NOPE\\Sub\\x"), prefix_ + "/NOPE/Sub/x");
}

TEST_F(NameSpace, LongNamesRoundTrip) {
  // Paths far beyond 255 characters, with components of the longest length
  // the host allows.
  std::string a(200, 'a'), b(255, 'B'), c(180, 'c');
  std::string host = prefix_ + "/" + a + "/" + b + "/" + c + ".pdf";
  Touch(host, 1234);
  std::string os2 = HostToOs2(host);
  // 3 for "C:\", 200, 255 and 180 for the names, 2 separators and 4 for ".pdf" make 644.
  EXPECT_GT(os2.size(), 600u);
  EXPECT_EQ(os2, "C:\\" + a + "\\" + b + "\\" + c + ".pdf");
  EXPECT_EQ(Os2ToHost(os2), host);
  // Each component has its case reversed, so the lookup must ignore case at every level, not just
  // for the file name.
  std::string upper = "C:\\" + std::string(200, 'A') + "\\" + std::string(255, 'b') + "\\" + std::string(180, 'C') + ".PDF";
  EXPECT_EQ(Os2ToHost(upper), host);
  EXPECT_EQ(FileGetSize(upper), 1234);
  EXPECT_TRUE(DeleteFile(upper));
  EXPECT_FALSE(fs::exists(host));
}

}  // namespace
