// The PM profile calls over the user and the system profile, and what a new
// user profile is given from the host desktop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/os/NameSpace.h"
#include "platform/os/UserSettings.h"
#include "platform/profile/IniFiles.h"
#include "platform/profile/Profile.h"
#include "platform/profile/StrictProfileReader.h"
#include "platform/profile/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a private home with its own PATH, so the browser and mail defaults of a new
// user profile come from files the test laid down. Calls go through the Prf functions or TIniFile,
// and the results are compared with the profile files under home.Prefix(). Query turns the
// buffer-and-length interface into strings. The default queue provider is shared by the whole
// process and is therefore reset after each test.
class ProfileApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Host programs the defaults are looked up from: our own, in a private PATH.
    bin = home.Root() / "bin dir";
    // The private folder comes first in PATH, so this xdg-open is found before one installed on
    // the host. The blank in "bin dir" also tests paths with spaces.
    Executable(bin / "xdg-open");
    ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  // A provider left registered would answer the PM_SPOOLER queries of later tests.
  void TearDown() override { SetDefaultQueueProvider(nullptr); }

  static void Executable(const fs::path& p) {
    TestHome::WriteBytes(p, "#!/bin/sh\nexit 0\n");
    // WriteBytes sets the contents only; a program looked up through PATH also needs its execute
    // bit.
    fs::permissions(p, fs::perms::owner_all);
  }
  fs::path UserIni() const { return home.Prefix() / "OS2" / "OS2.INI"; }
  fs::path SystemIni() const { return home.Prefix() / "OS2" / "OS2SYS.INI"; }

  // The returned count includes the terminating zero, so n - 1 bytes are kept: "user" arrives as 5
  // and yields 4 characters. Building the string by length keeps the zeros between names when a
  // list is queried. size must not exceed the 1024 bytes of buf.
  static std::string Query(HINI h, PCSZ app, PCSZ key, PCSZ def = nullptr, ULONG size = 256, ULONG* len = nullptr) {
    char buf[1024];
    // The filler makes bytes show up that the call counts but never wrote.
    std::memset(buf, 'X', sizeof buf);
    const ULONG n = PrfQueryProfileString(h, app, key, def, buf, size);
    if (len) *len = n;
    return std::string(buf, n ? n - 1 : 0);
  }

  TestHome home;
  fs::path bin;
};

std::string Z(const std::string& text) { return text + '\0'; }

// The provider is registered as a plain function and can capture nothing, so the tests hand it its
// answer through this global.
std::string Q1;
std::string QueueProvider() { return Q1; }

}  // namespace

TEST_F(ProfileApiTest, NewUserProfileNamesTheHostBrowserAndMailProgram) {
  // Thunderbird as the desktop's mailto handler.
  const fs::path tb = bin / "thunderbird";
  // The host files are all laid down before the first query, because an existing user profile is
  // not given defaults afterwards.
  Executable(tb);
  // The entry under Default Applications must win over the added association, and missing.desktop,
  // which has no file, must be passed over. The dash in mozilla-thunderbird.desktop stands for a
  // subfolder, hence mozilla/thunderbird.desktop below.
  TestHome::WriteBytes(home.Home() / ".config" / "mimeapps.list",
                       "[Added Associations]\nx-scheme-handler/mailto=other.desktop;\n"
                       "[Default Applications]\nx-scheme-handler/mailto=missing.desktop;mozilla-thunderbird.desktop;\n");
  fs::create_directories(home.Root() / "mail wd");
  TestHome::WriteBytes(home.Home() / ".local/share/applications/mozilla/thunderbird.desktop",
                       "[Desktop Entry]\nType=Application\nName=Thunderbird\n"
                       "Exec=\"" + tb.string() + "\" -P \"my profile\" %u\n"
                       "Path=" + (home.Root() / "mail wd").string() + "\n");

  EXPECT_EQ(Query(HINI_USERPROFILE, "WPURLDEFAULTSETTINGS", "DefaultBrowserExe"), HostToOs2((bin / "xdg-open").string()));
  EXPECT_EQ(Query(HINI_PROFILE, "WPURLDEFAULTSETTINGS", "DefaultMailExe"), HostToOs2(tb.string()));
  EXPECT_EQ(Query(HINI_PROFILE, "WPURLDEFAULTSETTINGS", "DefaultMailWorkingDir"),
            HostToOs2((home.Root() / "mail wd").string()));
  // The quoted program path is split off and the %u placeholder dropped, while the quotes around
  // the profile name stay.
  EXPECT_EQ(Query(HINI_PROFILE, "WPURLDEFAULTSETTINGS", "DefaultMailParameters"), "-P \"my profile\"");

  // The file is a real profile at USER_INI's default place.
  const strict::Profile p = strict::Read(TestHome::ReadBytes(UserIni()));
  EXPECT_EQ(strict::Value(p, "WPURLDEFAULTSETTINGS", "DefaultMailExe"), Z(HostToOs2(tb.string())));

  // The launcher reads the browser through the OS services' hook.
  EXPECT_EQ(QueryUserProfileString("WPURLDEFAULTSETTINGS", "DefaultBrowserExe"),
            HostToOs2((bin / "xdg-open").string()));
}

TEST_F(ProfileApiTest, WithoutMailHandlerTheMailKeysAreEmpty) {
  // The program opens the user profile by its USER_INI name.
  const char* userIni = "C:\\OS2\\OS2.INI";
  // TIniFile creates a missing profile but not its folder.
  fs::create_directories(UserIni().parent_path());
  TIniFile ini(userIni);
  EXPECT_TRUE(ini.ValueExists("WPURLDEFAULTSETTINGS", "DefaultMailExe"));
  // The default "x" tells an empty value from a missing key: the key exists, so "" comes back.
  EXPECT_EQ(ini.ReadString("WPURLDEFAULTSETTINGS", "DefaultMailExe", "x"), "");
  EXPECT_EQ(ini.ReadString("WPURLDEFAULTSETTINGS", "DefaultMailWorkingDir", "x"), "");
  EXPECT_EQ(ini.ReadString("WPURLDEFAULTSETTINGS", "DefaultMailParameters", "x"), "");
  EXPECT_EQ(ini.ReadString("WPURLDEFAULTSETTINGS", "DefaultBrowserExe", ""), HostToOs2((bin / "xdg-open").string()));
}

TEST_F(ProfileApiTest, AnExistingUserProfileIsLeftAsItIs) {
  // A valid profile without applications: signature, no first application, length 0x14 = 20 and
  // two zero words. The explicit count is needed because the literal contains zeros.
  TestHome::WriteBytes(UserIni(), std::string("\xff\xff\xff\xff\0\0\0\0\x14\0\0\0\0\0\0\0\0\0\0\0", 20));
  EXPECT_EQ(Query(HINI_USERPROFILE, "WPURLDEFAULTSETTINGS", "DefaultBrowserExe", "none"), "none");
  // Still 20 bytes, so the query added no defaults to it.
  EXPECT_EQ(fs::file_size(UserIni()), 20u);
}

TEST_F(ProfileApiTest, UserProfileNamedByUserIni) {
  const fs::path elsewhere = home.Root() / "profiles" / "MY.INI";
  fs::create_directories(elsewhere.parent_path());
  ::setenv("USER_INI", elsewhere.c_str(), 1);  // host form is accepted too
  // The first query is what brings the profile into being, so USER_INI has to be set before it.
  EXPECT_NE(Query(HINI_PROFILE, "WPURLDEFAULTSETTINGS", "DefaultBrowserExe"), "");
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_FALSE(fs::exists(UserIni()));
}

TEST_F(ProfileApiTest, HandleZeroSearchesUserThenSystemAndWritesToUser) {
  EXPECT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Both", "k", "system"));
  EXPECT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "SysOnly", "k", "sys"));
  EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "Both", "k", "user"));
  EXPECT_EQ(Query(HINI_PROFILE, "Both", "k"), "user");
  EXPECT_EQ(Query(HINI_PROFILE, "SysOnly", "k"), "sys");
  // The two specific handles look into their own file only. Only HINI_PROFILE falls through from
  // user to system.
  EXPECT_EQ(Query(HINI_SYSTEMPROFILE, "Both", "k"), "system");
  EXPECT_EQ(Query(HINI_USERPROFILE, "SysOnly", "k", "dflt"), "dflt");
  EXPECT_EQ(strict::Value(strict::Read(TestHome::ReadBytes(UserIni())), "Both", "k"), Z("user"));
  // The key is in neither profile, so the default is returned, sign included. The 12 written next
  // is stored as text and converted on reading.
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "Both", "n", -5), -5);
  EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "Both", "n", "12"));
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "Both", "n", -5), 12);

  // Names of applications (user's first, no repeats) and of one's keys.
  std::string apps = Query(HINI_PROFILE, nullptr, nullptr, nullptr, 1024);
  // Each name in the list ends with a zero, so the lengths 5 and 8 include it.
  EXPECT_NE(apps.find(std::string("Both\0", 5)), std::string::npos);
  EXPECT_NE(apps.find(std::string("SysOnly\0", 8)), std::string::npos);
  // Both profiles hold this application; first and last match coincide only if it is listed once.
  EXPECT_EQ(apps.find("Both"), apps.rfind("Both"));
  // The system profile has k as well, yet it is listed once. The list's own closing zero is the
  // one Query cuts off.
  EXPECT_EQ(Query(HINI_PROFILE, "Both", nullptr), std::string("k\0n\0", 4));

  // Deleting: a null text removes a key, a null key the application.
  EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "Both", "k", nullptr));
  EXPECT_EQ(Query(HINI_PROFILE, "Both", "k"), "system") << "the system profile's value shows through";
  EXPECT_TRUE(PrfWriteProfileData(HINI_SYSTEMPROFILE, "SysOnly", nullptr, nullptr, 0));
  EXPECT_EQ(Query(HINI_PROFILE, "SysOnly", "k", "gone"), "gone");
}

TEST_F(ProfileApiTest, DefaultQueueComesFromTheProvider) {
  char buf[255];
  // Without a provider the system profile file answers.
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER", "QUEUE", "FILEQ;"));
  // Six characters and the terminating zero.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, sizeof buf), 7u);
  EXPECT_STREQ(buf, "FILEQ;");

  Q1 = "LaserJet;";
  // The setter returns the provider it replaced, and none was set before.
  EXPECT_EQ(SetDefaultQueueProvider(&QueueProvider), nullptr);
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "LaserJet;");
  // The provider also overrides the stored FILEQ; when the system profile is asked directly.
  EXPECT_EQ(Query(HINI_SYSTEMPROFILE, "PM_SPOOLER", "QUEUE"), "LaserJet;");
  ULONG n = 0;
  EXPECT_EQ(Query(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, 4, &n), "Las") << "cut to the buffer, still terminated";
  // Room for 4 bytes gives three characters and the zero; the count is what was copied, not the
  // full 10.
  EXPECT_EQ(n, 4u);
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(HINI_PROFILE, "PM_SPOOLER", "QUEUE", &size));
  EXPECT_EQ(size, 10u);

  Q1 = "";  // no default destination on the host
  // Makes sure the empty string checked below was written by the call. An empty answer from the
  // provider is final and does not fall back to FILEQ; in the file.
  buf[0] = 'X';
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");
}

TEST_F(ProfileApiTest, OpenedProfilesAndBinaryData) {
  const fs::path f = home.Prefix() / "APP.INI";
  HINI h = PrfOpenProfile(0, "C:\\APP.INI");
  ASSERT_NE(h, NULLHANDLE);
  const char data[] = {1, 0, 2, 0, 3};
  EXPECT_TRUE(PrfWriteProfileData(h, "Bin", "blob", data, sizeof data));
  // In and out: the room in the buffer before the call, the stored length after it.
  ULONG len = 16;
  char out[16] = {};
  EXPECT_TRUE(PrfQueryProfileData(h, "Bin", "blob", out, &len));
  EXPECT_EQ(len, sizeof data);
  EXPECT_EQ(std::memcmp(out, data, sizeof data), 0);
  // Binary data is stored exactly as given, five bytes with no zero added, unlike the text values.
  EXPECT_EQ(strict::Value(strict::Read(TestHome::ReadBytes(f)), "Bin", "blob"), std::string(data, sizeof data));
  EXPECT_TRUE(PrfCloseProfile(h));
  // The first close invalidated the handle, so closing again reports failure.
  EXPECT_FALSE(PrfCloseProfile(h));
  EXPECT_FALSE(PrfWriteProfileString(h, "A", "b", "c")) << "a closed handle";

  TestHome::WriteBytes(home.Prefix() / "BAD.INI", "not a profile");
  // The API reports an invalid file by a null handle, not an exception, and leaves the file alone.
  EXPECT_EQ(PrfOpenProfile(0, "C:\\BAD.INI"), NULLHANDLE);
  EXPECT_EQ(TestHome::ReadBytes(home.Prefix() / "BAD.INI"), "not a profile");
}
