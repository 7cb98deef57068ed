// Opening desktop objects with their default application, on real files: an
// id the desktop knows opens in its default view and the call says it was
// found; an unknown id opens nothing; an id is used up to its 255th character.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/OpenObject.h"
#include "platform/os/NameSpace.h"
#include "platform/rtl/ShortString.h"

namespace {

namespace fs = std::filesystem;

// The process's own folder, HOME and drive C:, set before the platform looks.
struct ProcessFolder {
  fs::path root;
  ProcessFolder() {
    const char* work = std::getenv("QUORBELIN_TEST_WORK");
    const fs::path base = work != nullptr && *work != '\0' ? fs::path(work) : fs::temp_directory_path();
    root = base / ("quorbelin-openobject-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    setenv("QUORBELIN_PREFIX", (root / "drive_c").c_str(), 1);
  }
  ~ProcessFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
const ProcessFolder& Folder() {
  static ProcessFolder f;
  return f;
}
[[maybe_unused]] const bool g_madeEarly = (Folder(), true);

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OpenObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = Folder().root / name;
    fs::create_directories(dir_);
    log_ = dir_ / "opened.txt";
    // The default application: writes what it was asked to open.
    const fs::path opener = dir_ / "opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log_.string() << ".tmp' && mv '"
                          << log_.string() << ".tmp' '" << log_.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    setenv("QUORBELIN_OPENER", opener.c_str(), 1);
  }
  void TearDown() override { unsetenv("QUORBELIN_OPENER"); }

  fs::path MakeFile(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "%PDF-1.4\n";
    return p;
  }
  // What the default application was started with; empty when it was not.
  std::string Opened(std::chrono::milliseconds wait = std::chrono::seconds(5)) const {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
      if (fs::exists(log_)) return ReadAll(log_);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  fs::path dir_, log_;
};

TEST_F(OpenObjectTest, AKnownFileOpensInItsDefaultView) {
  const fs::path doc = MakeFile(dir_ / "Desktop" / "FireFox page.pdf");
  EXPECT_TRUE(OpenObject(ShortString(HostToOs2(doc.string()))));
  EXPECT_EQ(Opened(), doc.string() + "\n");
}

TEST_F(OpenObjectTest, AnUnknownIdOpensNothing) {
  EXPECT_FALSE(OpenObject(ShortString(HostToOs2((dir_ / "no such file.pdf").string()))));
  EXPECT_FALSE(OpenObject(ShortString()));
  EXPECT_EQ(Opened(std::chrono::milliseconds(300)), "");
}

TEST_F(OpenObjectTest, TheIdCountsUpToItsLastCharacter) {
  // A file whose id is exactly 255 characters long: the whole id is asked
  // for, and a longer one is cut to it.
  const std::string folder = HostToOs2((dir_ / "long").string()) + "\\";
  ASSERT_LT(folder.size(), 200u);
  const std::string name = std::string(255 - folder.size() - 4, 'n') + ".pdf";
  const fs::path doc = MakeFile(dir_ / "long" / name);
  const std::string id = folder + name;
  ASSERT_EQ(id.size(), 255u);
  // Nothing of the name one character shorter exists.
  ASSERT_FALSE(fs::exists(dir_ / "long" / name.substr(0, name.size() - 1)));

  EXPECT_TRUE(OpenObject(ShortString(id)));
  EXPECT_EQ(Opened(), doc.string() + "\n");
  fs::remove(log_);
  EXPECT_TRUE(OpenObject(ShortString(id + "-and-more")));
  EXPECT_EQ(Opened(), doc.string() + "\n");
}

}  // namespace
