// An independent, strict reader of the OS/2 binary profile format, written
// from the format notes alone, for checking what our writer produces. It
// refuses everything the notes call invalid, including non-zero reserved
// words, and reports the first fault it meets.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace strict {

// One key with its value. The key has lost its terminating zero, while the value keeps every
// stored byte, including a text's final zero.
struct Entry {
  std::string key;
  std::string value;  // raw bytes
};
// Entries stand in chain order, so tests can compare positions as well as contents.
struct Application {
  std::string name;
  std::vector<Entry> entries;
};
using Profile = std::vector<Application>;

// Separate from the std::out_of_range that Value throws, so a malformed file cannot be mistaken
// for a missing key.
class Invalid : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the header, then follows the application chain and, inside it, each key chain. Offsets
// are 64-bit, so a 32-bit offset near its maximum plus a length cannot wrap around and pass the
// bounds checks.
inline Profile Read(const std::string& file) {
  const auto size = static_cast<std::uint64_t>(file.size());
  // Without the cast to unsigned char, a byte such as 0xff could be sign-extended and spoil the
  // words built from it.
  auto u8 = [&](std::uint64_t at) -> std::uint32_t { return static_cast<unsigned char>(file[at]); };
  auto word = [&](std::uint64_t at) -> std::uint32_t {
    if (at + 4 > size) throw Invalid("word past end at " + std::to_string(at));
    return u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
  };
  auto half = [&](std::uint64_t at) -> std::uint32_t {
    if (at + 2 > size) throw Invalid("half word past end at " + std::to_string(at));
    return u8(at) | u8(at + 1) << 8;
  };
  std::vector<std::pair<std::uint64_t, std::uint64_t>> used;  // [begin, end)
  auto take = [&](std::uint64_t at, std::uint64_t len, const std::string& what) {
    if (at < 20) throw Invalid(what + " inside header");
    if (at + len > size) throw Invalid(what + " beyond end of file");
    // Two half-open ranges overlap when each begins before the other ends. Empty values occupy
    // nothing and may even sit exactly at the end of the file.
    for (const auto& [b, e] : used)
      if (len > 0 && at < e && b < at + len) throw Invalid(what + " overlaps");
    if (len > 0) used.emplace_back(at, at + len);
  };
  auto doubled = [&](std::uint64_t at, const std::string& what) {
    const std::uint32_t a = half(at), b = half(at + 2);
    if (a != b) throw Invalid(what + ": length copies differ");
    return a;
  };
  auto name = [&](std::uint64_t at, std::uint32_t len, const std::string& what) {
    if (len == 0) throw Invalid(what + ": zero length");
    // Must come before the next line, which reads the last byte of the range. The zero-length
    // check above keeps len - 1 from wrapping.
    take(at, len, what);
    if (file[at + len - 1] != '\0') throw Invalid(what + ": no terminating zero");
    std::string n = file.substr(at, len - 1);
    if (n.find('\0') != std::string::npos) throw Invalid(what + ": zero inside name");
    return n;
  };

  if (size < 20) throw Invalid("shorter than the header");
  if (word(0) != 0xFFFFFFFFu) throw Invalid("bad signature");
  if (word(8) != size) throw Invalid("header length " + std::to_string(word(8)) + " != size " + std::to_string(size));
  if (word(12) != 0 || word(16) != 0) throw Invalid("reserved header words not zero");

  Profile profile;
  // Shared by application and key records, so a chain that strays into the other kind's records is
  // caught too.
  std::vector<std::uint64_t> seenRecords;
  auto visit = [&](std::uint64_t at) {
    for (auto s : seenRecords)
      if (s == at) throw Invalid("chain loops back to " + std::to_string(at));
    seenRecords.push_back(at);
  };
  // Offset 0 ends a chain. The next offset is read only after the body has checked the record's
  // range.
  for (std::uint64_t app = word(4); app != 0; app = word(app)) {
    // Called before take, so a loop is reported as a loop and not as an overlap.
    visit(app);
    // Record layout: next application at 0, first key at 4, a reserved word at 8, the name length
    // twice at 12 and 14, the name offset at 16.
    take(app, 20, "application record");
    if (word(app + 8) != 0) throw Invalid("reserved application word not zero");
    Application a;
    a.name = name(word(app + 16), doubled(app + 12, "application name"), "application name");
    for (const auto& other : profile)
      if (other.name == a.name) throw Invalid("duplicate application " + a.name);
    // A first key offset of 0 is accepted and gives an application without entries.
    for (std::uint64_t key = word(app + 4); key != 0; key = word(key)) {
      visit(key);
      // Record layout: next key at 0, a reserved word at 4, the name length twice at 8 and 10, its
      // offset at 12, the value length twice at 16 and 18, its offset at 20.
      take(key, 24, "key record");
      if (word(key + 4) != 0) throw Invalid("reserved key word not zero");
      Entry e;
      e.key = name(word(key + 12), doubled(key + 8, "key name"), "key name");
      for (const auto& other : a.entries)
        if (other.key == e.key) throw Invalid("duplicate key " + e.key);
      const std::uint32_t vlen = doubled(key + 16, "value");
      const std::uint32_t vat = word(key + 20);
      take(vat, vlen, "value");
      e.value = file.substr(vat, vlen);
      a.entries.push_back(std::move(e));
    }
    profile.push_back(std::move(a));
  }
  return profile;
}

// The value of app/key, or throws when it is not there.
inline std::string Value(const Profile& p, const std::string& app, const std::string& key) {
  // Names compare exactly, case included. Read refuses duplicates, so the first match is the only
  // one.
  for (const auto& a : p)
    if (a.name == app)
      for (const auto& e : a.entries)
        if (e.key == key) return e.value;
  throw std::out_of_range(app + "/" + key + " missing");
}

// Same search as Value, but a missing key is an ordinary answer here and not an exception.
inline bool Has(const Profile& p, const std::string& app, const std::string& key) {
  for (const auto& a : p)
    if (a.name == app)
      for (const auto& e : a.entries)
        if (e.key == key) return true;
  return false;
}

}  // namespace strict
