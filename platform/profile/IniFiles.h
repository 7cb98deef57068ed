// The class library's profile class: named sections ("applications") of
// named keys in an OS/2 binary profile file.
//
// Every value is stored as a zero-terminated text: integers as signed
// decimal text, Booleans as "1" / "0". Reads look at the file as it is now
// (another process may have changed it) and never fail: a missing key, or a
// stored text that is not a number where one is asked for, gives the
// default. A text reads back with at most 254 characters.
//
// Every write reaches the file as a whole: the profile is locked, read,
// changed and saved to a temporary file that replaces it, so a crash leaves
// the old or the new profile and concurrent writers (other processes, other
// objects, other threads) keep each other's keys. A write the profile
// refuses (read-only file, full disk, a profile that has become invalid)
// raises EIniFileError and leaves the file as it was.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Os2Types.h"

namespace detail {
class ProfileFile;
}

class TIniFile {
 public:
  // Opens the profile named by an OS/2 file name (a drive path, a path on the
  // boot drive or a name relative to the current folder). When there is no
  // such file an empty profile is created. Raises EProfileError when the
  // file cannot be opened or created, or is not a valid profile; such a file
  // is left untouched.
  explicit TIniFile(std::string_view fileName);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  // The file name as given to the constructor.
  const std::string& FileName() const { return file_name_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  LONG ReadInteger(std::string_view section, std::string_view key, LONG defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, LONG value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of a section / names of all sections, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  // Remove a key / a whole section; raise EIniFileError when refused.
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // Longest text a read hands back.
  static constexpr std::size_t kMaxReadLength = 254;

 private:
  std::string file_name_;
  std::unique_ptr<detail::ProfileFile> file_;
};
