/*
 * Offers typed reads and writes of a profile's sections and keys on top of detail::ProfileFile.
 * The constructor turns the OS/2 name into a host path and creates the one ProfileFile that the
 * other methods share. Reads call Load and fall back to a default or an empty result when the data
 * or the key is missing. Changes run as callbacks inside Update, and numbers and booleans are
 * stored as text through WriteString.
 */
#include "platform/profile/IniFiles.h"

#include <stdexcept>

#include "platform/os/NameSpace.h"
#include "platform/profile/ProfileFile.h"
#include "platform/profile/UserProfile.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A stored value read as text: up to its first zero.
std::string_view AsText(std::string_view value) {
  const auto zero = value.find('\0');
  return zero == std::string_view::npos ? value : value.substr(0, zero);
}

// Limits what a read returns to kMaxReadLength characters; ReadString applies this to the caller's
// default as well.
std::string Cut(std::string_view text) { return std::string(text.substr(0, TIniFile::kMaxReadLength)); }

}  // namespace

TIniFile::TIniFile(std::string_view fileName) : file_name_(fileName) {
  detail::InstallUserProfileProvider();
  const std::string host = Os2ToHost(fileName);
  // Os2ToHost gives an empty path for an empty name, an unmapped drive or a UNC name.
  if (host.empty()) throw EProfileError("Cannot open profile " + file_name_);
  file_ = std::make_unique<detail::ProfileFile>(host, detail::SeedFor(host));
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  const auto data = file_->Load();
  const detail::ProfileKey* k = data ? data->FindKey(section, key) : nullptr;
  // Cut copies the text, so the result does not depend on data, which goes out of scope here.
  return Cut(k ? AsText(k->value) : defaultValue);
}

LONG TIniFile::ReadInteger(std::string_view section, std::string_view key, LONG defaultValue) const {
  const auto data = file_->Load();
  const detail::ProfileKey* k = data ? data->FindKey(section, key) : nullptr;
  if (!k) return defaultValue;
  return StrToIntDef(Cut(AsText(k->value)), defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const auto data = file_->Load();
  const detail::ProfileKey* k = data ? data->FindKey(section, key) : nullptr;
  if (!k) return defaultValue;
  try {
    // Any number other than 0 counts as true, so "1" and "-5" do. Text that is no number, such as
    // "yes", gives the default.
    return StrToInt(Cut(AsText(k->value))) != 0;
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string stored(value);
  // The terminating zero is part of the stored value: "abc" takes four bytes, and AsText removes
  // the zero on reading. The comparison below includes it, so an old value without the zero is
  // written again.
  stored.push_back('\0');
  file_->Update([&](detail::ProfileData& d) {
    const detail::ProfileKey* old = d.FindKey(section, key);
    if (old && old->value == stored) return false;  // nothing to save
    try {
      d.Set(section, key, stored);
    } catch (const std::length_error& e) {
      // Adds the profile's name to the message; the exception leaves the callback before it can
      // report a change.
      throw EIniFileError(std::string("Cannot write profile ") + file_name_ + ": " + e.what());
    }
    return true;
  });
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, LONG value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
  const auto data = file_->Load();
  return data && data->FindApp(section);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const auto data = file_->Load();
  return data && data->FindKey(section, key);
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> names;
  const auto data = file_->Load();
  // A missing profile and a missing section both give an empty list.
  if (const detail::ProfileApp* a = data ? data->FindApp(section) : nullptr)
    for (const auto& k : a->keys) names.push_back(k.name);
  return names;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  if (const auto data = file_->Load())
    for (const auto& a : data->Apps()) names.push_back(a.name);
  return names;
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  // The result of EraseKey goes back to Update, where false means that there is nothing to save,
  // as in WriteString.
  file_->Update([&](detail::ProfileData& d) { return d.EraseKey(section, key); });
}

void TIniFile::EraseSection(std::string_view section) {
  file_->Update([&](detail::ProfileData& d) { return d.EraseApp(section); });
}
