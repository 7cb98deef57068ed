// The OS/2 binary profile format: a profile's contents in memory, read from
// and written to the bytes of an OS2.INI-style file.
//
// Layout (little-endian, no padding, all offsets absolute):
//   header 20 bytes:  FFFFFFFF, first application, file length, 0, 0
//   application 20:   next, first key, 0, name length (twice, u16), name
//   key 24:           next, 0, name length (twice), name, value length
//                     (twice), value
// Names carry their terminating zero and the length counts it; a value is
// stored exactly as given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// Every name and value field is 16 bits wide.
constexpr std::size_t kMaxProfileItem = 0xFFFF;
constexpr std::size_t kProfileHeaderSize = 20;

struct ProfileKey {
  std::string name;   // without the terminating zero
  std::string value;  // the stored bytes, exactly
};

struct ProfileApp {
  std::string name;
  std::vector<ProfileKey> keys;  // in file order
};

// A profile's applications and keys in the order they appear in the file.
// Names compare exactly (profiles are case-sensitive).
class ProfileData {
 public:
  const std::vector<ProfileApp>& Apps() const { return apps_; }
  const ProfileApp* FindApp(std::string_view app) const;
  const ProfileKey* FindKey(std::string_view app, std::string_view key) const;

  // Replaces an existing value in place or appends a new key (and a new
  // application when needed). Throws std::length_error when a name or the
  // value does not fit the format's 16-bit fields.
  void Set(std::string_view app, std::string_view key, std::string_view value);
  // Returns whether anything was removed.
  bool EraseKey(std::string_view app, std::string_view key);
  bool EraseApp(std::string_view app);
  void Clear() { apps_.clear(); }

  friend bool operator==(const ProfileData&, const ProfileData&);
  friend std::optional<ProfileData> ParseProfile(std::string_view bytes, std::string* why);

 private:
  std::vector<ProfileApp> apps_;
};

bool operator==(const ProfileKey& a, const ProfileKey& b);
bool operator==(const ProfileApp& a, const ProfileApp& b);

// Reads a profile; on failure returns nothing and puts the reason into *why.
// The reader follows the chains and refuses anything it cannot trust: a short
// file, a wrong signature, a length word that disagrees with the size, a
// record or item outside the file or inside the header, unequal length
// copies, malformed names, loops, overlapping regions and duplicate names.
// The always-zero words are not checked: their meaning is unknown and a
// non-zero one does not make the file ambiguous.
std::optional<ProfileData> ParseProfile(std::string_view bytes, std::string* why = nullptr);

// Writes the compact layout: each application record followed by its name,
// then each of its keys as record, name, value; no gaps.
std::string SerializeProfile(const ProfileData& data);

}  // namespace detail
