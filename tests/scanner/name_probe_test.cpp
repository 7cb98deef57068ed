// The name test over the search-pattern list, and the exclusive-open probe
// on real files, one of them held by another process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileHolder.h"
#include "platform/os/FileStream.h"
#include "platform/os/NameSpace.h"
#include "scanner/ScanThread.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDefault = "FireFox, Thunderbird, SeaMonkey";

TEST(ScanName, PatternTable) {
  // A list of exactly 255 characters whose last item is "REP".
  std::string full = std::string(kDefault) + ", ";
  full += std::string(255 - full.size() - 4, 'q') + ",REP";
  ASSERT_EQ(full.size(), 255u);

  struct Case {
    const char* name;
    std::string list;
    bool match;
  } cases[] = {
      {"firefox_letter.PDF", kDefault, true},
      {"MySeaMonkeyPrint.pdf", kDefault, true},
      {"THUNDERBIRD-mail.pdf", kDefault, true},
      {"report.pdf", kDefault, false},
      {"Fire Fox.pdf", kDefault, false},
      // Empty items (after a final comma, between two commas, a blank list).
      {"report.pdf", std::string(kDefault) + ", ", false},
      {"report.pdf", "FireFox, , SeaMonkey", false},
      {"report.pdf", "", false},
      {"report.pdf", ",", false},
      // Items are trimmed of blanks and control characters; blanks inside stay.
      {"boxed.pdf", std::string(kDefault) + ",  x ", true},
      {"report.pdf", std::string(kDefault) + ", x ", false},
      {"my sea monkey.pdf", "\tsea monkey\t", true},
      {"SeaMonkey.pdf", "sea monkey", false},
      // The item after the last comma of a full list is examined too.
      {"rep.pdf", full, true},
      {"other.pdf", full, false},
      // A single item and a user's item in the middle of a name.
      {"scan-of-invoice.pdf", "INVOICE", true},
      {"invoice.pdf", std::string(kDefault) + ", Invoice, Bill", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / \"" + c.list + "\"");
    EXPECT_EQ(detail::ScanNameMatches(c.name, c.list), c.match);
  }
}

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quorbelin-probe-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path File(const std::string& name) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << "%PDF-1.4\n";
    return p;
  }
  static std::string Os2(const fs::path& p) { return HostToOs2(p.string()); }
  fs::path dir_;
};

TEST_F(Probe, AFreeFileIsTakenAndLeftFree) {
  const fs::path p = File("free.pdf");
  EXPECT_TRUE(ProbeExclusiveOpen(Os2(p)));
  // Nothing stays open: the next exclusive opener gets it, and so does the probe.
  { TFileStream s(Os2(p), fmOpenReadWrite | fmShareExclusive); }
  EXPECT_TRUE(ProbeExclusiveOpen(Os2(p)));
  EXPECT_TRUE(fs::exists(p));
}

TEST_F(Probe, MissingReadOnlyAndFolderFail) {
  EXPECT_FALSE(ProbeExclusiveOpen(Os2(dir_ / "missing.pdf")));
  EXPECT_FALSE(fs::exists(dir_ / "missing.pdf")) << "the probe creates nothing";
  const fs::path ro = File("ro.pdf");
  fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(ProbeExclusiveOpen(Os2(ro)));
  fs::create_directories(dir_ / "folder.pdf");
  EXPECT_FALSE(ProbeExclusiveOpen(Os2(dir_ / "folder.pdf")));
}

TEST_F(Probe, AFileHeldByAnotherProcessIsRefusedUntilReleased) {
  const fs::path p = File("held.pdf");
  FileHolder holder(p.string());
  ASSERT_TRUE(holder.Held());
  EXPECT_FALSE(ProbeExclusiveOpen(Os2(p)));
  EXPECT_FALSE(ProbeExclusiveOpen(Os2(p))) << "a refused probe leaves the holder alone";
  holder.Release();
  EXPECT_TRUE(ProbeExclusiveOpen(Os2(p)));
}

}  // namespace
