// TIniFile on real profile files in a private prefix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/profile/IniFiles.h"
#include "platform/profile/StrictProfileReader.h"
#include "platform/profile/TestHome.h"
#include "platform/profile/WorkedExample.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  TestHome home;
  fs::path File() const { return home.Prefix() / "QUORBELIN.INI"; }
  static constexpr const char* kName = "C:\\QUORBELIN.INI";
};

// Texts are stored with their terminating zero counted in the value length, so Z("250") is the
// four raw bytes that strict::Value returns.
std::string Z(const std::string& text) { return text + '\0'; }

// Runs in a child: a file-size limit makes writes fail as a full disk would.
// Exits 0 when the write was refused with EIniFileError.
[[noreturn]] void WriteUnderFileSizeLimit(const char* name) {
  ::signal(SIGXFSZ, SIG_IGN);
  // The soft and hard limits are 512 bytes. With SIGXFSZ ignored, a write past that fails with an
  // error; the signal's default action would kill the child before TIniFile could react.
  const rlimit limit{512, 512};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  TIniFile ini(name);
  try {
    // The 4000-byte value alone exceeds the 512-byte limit, so the new contents cannot be written
    // in full.
    ini.WriteString("Settings", "Big", std::string(4000, 'b'));
  } catch (const EIniFileError&) {
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process.
    _exit(0);
  }
  // Reached when the write was accepted, which the parent sees as a wrong exit code.
  _exit(1);
}

}  // namespace

TEST_F(IniFileTest, NewProfileRoundTripsThroughTheStrictReader) {
  {
    TIniFile ini(kName);
    ASSERT_TRUE(fs::exists(File()));
    // 20 bytes is the bare header, so opening creates the file but stores no keys. The reads below
    // must therefore return their defaults.
    EXPECT_EQ(fs::file_size(File()), 20u) << "a new profile is an empty one";
    EXPECT_EQ(ini.ReadInteger("Form", "PosTop", 100), 100);
    EXPECT_TRUE(ini.ReadBool("Form", "FirstStart", true));
    EXPECT_EQ(ini.ReadString("Settings", "VersionChk", "-"), "-");

    ini.WriteInteger("Form", "PosTop", 100);
    ini.WriteInteger("Form", "PosLeft", -20);
    ini.WriteBool("Form", "FirstStart", false);
    ini.WriteString("Settings", "VersionChk", "1.85T");
    ini.WriteBool("Settings", "CheckBox_AutoPrint", true);
    ini.WriteString("Settings", "SearchPattern", "");
    ini.WriteInteger("Settings", "QuorDefaultPrinterIndex", 65535);
    ini.WriteString("Program", "Language", "Default");
    ini.WriteInteger("Form", "PosTop", 250);  // replaced, not added
  }
  // The first object is gone by now, so everything checked from here on comes from the file.
  const strict::Profile p = strict::Read(TestHome::ReadBytes(File()));
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].name, "Form");
  // Four writes went to Form, but PosTop was written twice, which leaves three entries.
  EXPECT_EQ(p[0].entries.size(), 3u);
  EXPECT_EQ(strict::Value(p, "Form", "PosTop"), Z("250"));
  EXPECT_EQ(strict::Value(p, "Form", "PosLeft"), Z("-20"));
  EXPECT_EQ(strict::Value(p, "Form", "FirstStart"), Z("0"));
  EXPECT_EQ(strict::Value(p, "Settings", "VersionChk"), Z("1.85T"));
  EXPECT_EQ(strict::Value(p, "Settings", "CheckBox_AutoPrint"), Z("1"));
  EXPECT_EQ(strict::Value(p, "Settings", "SearchPattern"), Z(""));
  EXPECT_EQ(strict::Value(p, "Program", "Language"), Z("Default"));

  TIniFile again(kName);
  // The defaults differ from the stored values, so a read that lost its key fails here instead of
  // passing by luck.
  EXPECT_EQ(again.ReadInteger("Form", "PosTop", 100), 250);
  EXPECT_EQ(again.ReadInteger("Form", "PosLeft", 100), -20);
  EXPECT_FALSE(again.ReadBool("Form", "FirstStart", true));
  EXPECT_TRUE(again.ReadBool("Settings", "CheckBox_AutoPrint", false));
  EXPECT_EQ(again.ReadString("Settings", "SearchPattern", "x"), "") << "an empty text is a value, not a missing key";
  // Narrowed to a signed 16-bit number, 65535 would become -1, the same as the default; the full
  // value must survive.
  EXPECT_EQ(again.ReadInteger("Settings", "QuorDefaultPrinterIndex", -1), 65535);
  EXPECT_EQ(again.ReadString("settings", "VersionChk", "-"), "-") << "section names are case-sensitive";
  EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Form", "Settings", "Program"}));
  // PosTop is still first although it was written last: replacing a value keeps the key's place.
  EXPECT_EQ(again.ReadSection("Form"), (std::vector<std::string>{"PosTop", "PosLeft", "FirstStart"}));
}

TEST_F(IniFileTest, ReadsAHandLaidProfileAndKeepsItsKeysOnWrite) {
  TestHome::WriteBytes(File(), testdata::kWorkedExample);
  {
    TIniFile ini(kName);
    EXPECT_EQ(ini.ReadInteger("Form", "PosTop", 0), 100);
    EXPECT_EQ(ini.ReadString("Settings", "VersionChk", "-"), "1.85T");
    // QuorDevice is new to an existing section. The checks below show that a write carries over
    // the keys it was not asked to change.
    ini.WriteString("Settings", "QuorDevice", "ljet4");
  }
  const strict::Profile p = strict::Read(TestHome::ReadBytes(File()));
  EXPECT_EQ(strict::Value(p, "Form", "PosTop"), Z("100"));
  EXPECT_EQ(strict::Value(p, "Settings", "VersionChk"), Z("1.85T"));
  EXPECT_EQ(strict::Value(p, "Settings", "QuorDevice"), Z("ljet4"));
}

TEST_F(IniFileTest, ConversionsAndLengthLimits) {
  TIniFile ini(kName);
  const std::string long255(255, 'p');
  ini.WriteString("Settings", "SearchPattern", long255);
  // The file is read while ini is still open, so a write has to reach the disk before WriteString
  // returns.
  EXPECT_EQ(strict::Value(strict::Read(TestHome::ReadBytes(File())), "Settings", "SearchPattern"), Z(long255))
      << "written whole";
  EXPECT_EQ(ini.ReadString("Settings", "SearchPattern", ""), std::string(254, 'p')) << "read back cut to 254";

  struct Case {
    const char* stored;
    LONG asInteger;  // default 42 when not a number
    bool asBool;     // default true when not a number
  };
  // Values are stored as text and converted on reading. "$1F" is hexadecimal, 1*16 + 15 = 31, and
  // blanks around the 7 are ignored. "1.5" and the out-of-range 99999999999 count as no number and
  // give the default. As a bool, "2" and "-1" are true because they are not zero.
  const Case cases[] = {
      {"0", 0, false}, {"1", 1, true}, {"2", 2, true}, {"-1", -1, true}, {" 7 ", 7, true},
      {"$1F", 31, true}, {"abc", 42, true}, {"1.5", 42, true}, {"99999999999", 42, true},
  };
  for (const auto& c : cases) {
    ini.WriteString("T", "v", c.stored);
    EXPECT_EQ(ini.ReadInteger("T", "v", 42), c.asInteger) << c.stored;
    EXPECT_EQ(ini.ReadBool("T", "v", true), c.asBool) << c.stored;
  }
  // Value lengths are 16-bit fields, so 70000 characters cannot be described. The refusal must
  // also leave no partial key behind.
  EXPECT_THROW(ini.WriteString("T", "huge", std::string(70000, 'x')), EIniFileError);
  EXPECT_FALSE(ini.ValueExists("T", "huge"));
}

TEST_F(IniFileTest, InvalidProfilesRaiseAndStayUntouched) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The truncated and header-only cases still carry the length word 150 while holding 100 and 20
  // bytes. An existing empty file is invalid too; it is not treated as a new profile.
  const Case cases[] = {
      {"truncated", testdata::kWorkedExample.substr(0, 100)},
      {"a text INI", "[Form]\r\nPosTop=100\r\n"},
      {"empty file", ""},
      {"header only, wrong length", testdata::kWorkedExample.substr(0, 20)},
  };
  for (const auto& c : cases) {
    TestHome::WriteBytes(File(), c.bytes);
    // Failing to open raises EProfileError, whereas a refused write raises EIniFileError.
    EXPECT_THROW(TIniFile ini(kName), EProfileError) << c.what;
    EXPECT_EQ(TestHome::ReadBytes(File()), c.bytes) << c.what << " must stay as it was";
  }
  // The last case left a regular file at this path, which must go before a folder can take its
  // name.
  fs::remove(File());
  fs::create_directory(File());
  EXPECT_THROW(TIniFile ini(kName), EProfileError) << "a folder is no profile";
  // A missing profile is created, but a missing folder is not.
  EXPECT_THROW(TIniFile ini("C:\\NO\\SUCH\\FOLDER\\X.INI"), EProfileError);
}

TEST_F(IniFileTest, ProfileDamagedAfterOpeningIsNotOverwritten) {
  TIniFile ini(kName);
  ini.WriteString("Form", "PosTop", "1");
  // 30 bytes end in the middle of the first application record, which spans bytes 20 to 39.
  const std::string damaged = TestHome::ReadBytes(File()).substr(0, 30);
  TestHome::WriteBytes(File(), damaged);
  // The object wrote "1" itself and still returns the default, so reads go to the file and not to
  // a remembered copy.
  EXPECT_EQ(ini.ReadString("Form", "PosTop", "dflt"), "dflt") << "reads do not fail";
  // A write has to keep the other keys, which cannot be read any more, so it must refuse and not
  // start a fresh profile over the damaged one.
  EXPECT_THROW(ini.WriteString("Form", "PosTop", "2"), EIniFileError);
  EXPECT_EQ(TestHome::ReadBytes(File()), damaged);
}

TEST_F(IniFileTest, ReadOnlyProfileRefusesWrites) {
  {
    TIniFile ini(kName);
    ini.WriteString("Form", "PosTop", "100");
  }
  // Mode 0444. Renaming a new file over the old one needs rights on the folder only, so this mode
  // would not stop such a replacement by itself.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = TestHome::ReadBytes(File());
  TIniFile ini(kName);
  EXPECT_EQ(ini.ReadInteger("Form", "PosTop", 0), 100);
  EXPECT_THROW(ini.WriteString("Form", "PosTop", "200"), EIniFileError);
  EXPECT_THROW(ini.WriteInteger("Form", "PosTop", 100), EIniFileError) << "also when the value would not change";
  EXPECT_THROW(ini.WriteBool("Form", "New", true), EIniFileError);
  EXPECT_EQ(TestHome::ReadBytes(File()), before);
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(IniFileTest, FullDiskRefusesTheWriteAndKeepsTheOldProfile) {
  {
    TIniFile ini(kName);
    ini.WriteString("Form", "PosTop", "100");
  }
  // Taken before the child runs. The size limit is set in the child alone, so this process can go
  // on writing files.
  const std::string before = TestHome::ReadBytes(File());
  // A file-size limit makes writes fail as a full disk would.
  EXPECT_EXIT(WriteUnderFileSizeLimit(kName), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(TestHome::ReadBytes(File()), before);
  // rfind with start position 0 matches only at the front, so this looks for names that begin with
  // .QUORBELIN.INI.
  for (const auto& e : fs::directory_iterator(home.Prefix()))
    EXPECT_FALSE(e.path().filename().string().rfind(".QUORBELIN.INI", 0) == 0) << "temporary file left: " << e.path();
}

TEST_F(IniFileTest, KilledWriterLeavesAValidProfile) {
  { TIniFile ini(kName); }
  // The fixed seed repeats the same delays in every run, though where the kill lands still depends
  // on scheduling.
  std::mt19937 rng(12345);
  for (int round = 0; round < 15; ++round) {
    const pid_t child = ::fork();
    // Must come before the kill: a failed fork returns -1, and kill(-1, SIGKILL) would signal
    // every process this user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      TIniFile ini(kName);
      // Runs until killed, so the child never returns into the test. Fifty keys are rewritten with
      // lengths from 0 to 299, which keeps the file size changing: i = 75 writes 75 times 'x' to
      // K25.
      for (int i = 0;; ++i) ini.WriteString("Load", "K" + std::to_string(i % 50), std::string(i % 300, 'a' + i % 26));
    }
    // Waits 2000 to 41999 microseconds, so kills can land during opening as well as during writes.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // waitpid has also made sure the writer is gone before the file is read. A child that ended by
    // itself would make the round meaningless.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string bytes = TestHome::ReadBytes(File());
    EXPECT_NO_THROW(strict::Read(bytes)) << "round " << round;
    EXPECT_NO_THROW(TIniFile ini(kName)) << "round " << round;
  }
  // The next writer carries on from whatever the killed one left, and clears
  // away old temporary files of killed writers (fresh ones may still be in
  // use by a profile being created).
  const fs::path stale = home.Prefix() / ".QUORBELIN.INI.1.2.0000dead";
  // Has the same name form as the stale file but keeps its current time, so only its age protects
  // it.
  const fs::path fresh = home.Prefix() / ".QUORBELIN.INI.3.4.0000beef";
  const fs::path users = home.Prefix() / ".QUORBELIN.INI.backup";
  for (const auto& p : {stale, fresh, users}) TestHome::WriteBytes(p, "x");
  // The backup is made an hour old as well, so it can survive only because its name does not fit
  // the pattern.
  for (const auto& p : {stale, users}) fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
  TIniFile ini(kName);
  ini.WriteString("Load", "after", "ok");
  EXPECT_EQ(strict::Value(strict::Read(TestHome::ReadBytes(File())), "Load", "after"), Z("ok"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(users)) << "not one of ours";
  EXPECT_TRUE(fs::exists(File()));
}

TEST_F(IniFileTest, KeepsModeAndWritesThroughALink) {
  const fs::path real = home.Root() / "elsewhere" / "REAL.INI";
  fs::create_directories(real.parent_path());
  TestHome::WriteBytes(real, testdata::kWorkedExample);
  // Mode 0640, checked again after the write: a file created anew to replace this one would not
  // get that mode by itself.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The profile's path is only a link here. Renaming a new file onto the link would replace the
  // link and leave REAL.INI with its old contents.
  fs::create_symlink(real, File());
  {
    TIniFile ini(kName);
    ini.WriteString("Form", "PosTop", "7");
  }
  EXPECT_TRUE(fs::is_symlink(File())) << "the link stays a link";
  EXPECT_EQ(strict::Value(strict::Read(TestHome::ReadBytes(real)), "Form", "PosTop"), Z("7"));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, DeletingAndAProfileRemovedWhileOpen) {
  TIniFile ini(kName);
  ini.WriteString("A", "one", "1");
  ini.WriteString("A", "two", "2");
  ini.WriteString("B", "x", "y");
  // The other key stays, so section A must survive the deletion.
  ini.DeleteKey("A", "one");
  EXPECT_FALSE(ini.ValueExists("A", "one"));
  EXPECT_TRUE(ini.ValueExists("A", "two"));
  ini.EraseSection("B");
  EXPECT_FALSE(ini.SectionExists("B"));

  fs::remove(File());
  // With the file gone the default comes back, although this object wrote the key earlier.
  EXPECT_EQ(ini.ReadString("A", "two", "gone"), "gone");
  // The write creates the profile again instead of failing.
  ini.WriteString("A", "three", "3");
  EXPECT_EQ(strict::Value(strict::Read(TestHome::ReadBytes(File())), "A", "three"), Z("3"));
}
