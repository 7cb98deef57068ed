// A fresh prefix, home and current folder for each test: nothing touches the
// real user's files, and tests can run in parallel.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/NameSpace.h"

class TempPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quorbelin-os-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    prefix_ = root_ + "/drive_c";
    home_ = root_ + "/home";
    std::filesystem::create_directories(home_);
    setenv("QUORBELIN_PREFIX", prefix_.c_str(), 1);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DESKTOP_DIR");
    for (const char* v : {"TEMP", "TMP", "OSDIR", "USER_INI", "SYSTEM_INI"}) unsetenv(v);
    ResetNameSpace();
  }
  void TearDown() override {
    std::error_code ec;
    // Read-only files and folders are removable by their owner anyway.
    std::filesystem::remove_all(root_, ec);
    ResetNameSpace();
  }
  static void Touch(const std::string& path, std::size_t size = 0, mode_t mode = 0644) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << std::string(size, 'x');
    chmod(path.c_str(), mode);
  }
  std::string root_, prefix_, home_;
};
