// A private host home for one test: HOME, the XDG folders and the OS/2
// prefix all lie in a fresh temporary folder that goes away afterwards.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/NameSpace.h"

// Builds a folder tree under one new root and points the process environment at it, so code that
// reads those variables lands inside. The variables belong to the whole process and stay set after
// destruction; a later instance overwrites them. Construct it before the code under test runs, and
// keep one alive at a time.
class TestHome {
 public:
  TestHome() {
    const char* base = std::getenv("QUORBELIN_TEST_WORK");
    // mkdtemp replaces the six X characters in place, so it needs this writable string. It creates
    // only the last folder; a missing base makes it return null and the test aborts.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/profile-test.XXXXXX";
    char* made = ::mkdtemp(tmpl.data());
    if (!made) std::abort();
    root_ = made;
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "prefix");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "home/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "home/.local/share").c_str(), 1);
    // Keep the host's own desktop settings out of reach.
    ::setenv("XDG_CONFIG_DIRS", (root_ / "etc-xdg").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_ / "data").c_str(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::setenv("QUORBELIN_PREFIX", (root_ / "prefix").c_str(), 1);
    ::unsetenv("USER_INI");
    ::unsetenv("SYSTEM_INI");
    ::unsetenv("QUORBELIN_OPENER");
    // Comes after the variables are set, so that anything derived from them sees the new folders.
    ResetNameSpace();
  }
  ~TestHome() {
    // The error_code overloads keep filesystem errors from throwing out of the destructor.
    std::error_code ec;
    // Tests make some files read-only; give the owner rights back first.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    // The walk visits only what lies below the root, so the root needs its own call.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Prefix() const { return root_ / "prefix"; }
  std::filesystem::path Home() const { return root_ / "home"; }

  // A file that cannot be opened reads as an empty string, just like an empty file.
  static std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

 private:
  std::filesystem::path root_;
};
