// What the start-up, settings and option tests share: a program folder of the
// test's own (the program file, its QUORBELIN.INI beside it), its own HOME and
// temporary, system and desktop folders, a profile written before the start,
// the main window built from its real layout and set up by its real start-up,
// and a scripted user that records every box.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ScriptedUser.h"

namespace settings_test {

namespace fs = std::filesystem;

// The ScriptedUser, also keeping the size the file dialog was shown with.
class RecordingUser : public ScriptedUser {
 public:
  std::optional<std::string> OpenFile(const FileDialogRequest& r) override {
    dialogSizes.emplace_back(r.width, r.height);
    return ScriptedUser::OpenFile(r);
  }
  std::vector<std::pair<int, int>> dialogSizes;
  // The boxes (not the file dialog) as "kind: text".
  std::vector<std::string> Boxes() const;
};

// A profile as section -> key -> stored text.
using ProfileText = std::map<std::string, std::map<std::string, std::string>>;

// The keys of a profile that this version wrote (VersionChk "1.85T",
// FirstStart "0"), with autostart off so that no scanner runs.
ProfileText SameVersionProfile();

// The program-wide variables as they are before a run's start-up.
void ResetGlobals();

// Texts of the start-up.
extern const char* const kAskForGs;
extern const char* const kInitialSetup;
extern const char* const kNewVersion;
extern const char* const kReadFailed;
extern const char* const kWriteFailed;
// The thanks box of a profile of another version, with the contact address.
std::string ThanksText();

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the keys into the program's profile before the start.
  void WriteProfile(const ProfileText& keys);
  // Sets (or, with nothing, unsets) an environment variable for this test.
  void Env(const std::string& name, std::optional<std::string> value);

  // Creates the application object and the main window from its layout, then
  // creates the window's window, which runs the start-up.
  void Start();
  // Creates the application object and the main window without starting.
  void CreateWindowOnly();
  // Stops a scanner the start-up may have started, then frees the
  // application object: the main window's destruction writes the settings.
  void End();

  // The stored text of a key as the profile file holds it now; nothing when
  // the key is missing.
  std::optional<std::string> Stored(const std::string& section, const std::string& key) const;
  // Key names of a section, in the file's order.
  std::vector<std::string> StoredKeys(const std::string& section) const;

  fs::path dir_;       // the program's folder
  fs::path exe_;       // the program file
  fs::path ini_;       // QUORBELIN.INI
  fs::path home_;
  std::string iniOs2_;
  std::unique_ptr<RecordingUser> user_;
  std::vector<std::string> setEnv_;
};

// The 21 keys as both the read and the write order them.
extern const std::vector<std::string> kFormKeys;
extern const std::vector<std::string> kSettingsKeys;

}  // namespace settings_test
