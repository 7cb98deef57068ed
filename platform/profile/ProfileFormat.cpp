/*
 * Converts between the bytes of a profile file and an ordered list of applications with their
 * keys, and edits that list. ParseProfile follows linked records by file offset, a chain of
 * applications with a chain of keys under each, and one Reader checks every record, name and
 * non-empty value for bounds and overlap. SerializeProfile writes each record directly followed by
 * its name and data, computing offsets before the bytes they point to exist, so its size sums must
 * match what it appends. The find, set and erase calls work on the list by exact name.
 */
#include "platform/profile/ProfileFormat.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace detail {

namespace {

constexpr std::uint32_t kSignature = 0xFFFFFFFFu;
// Next record, first key, an unused word, the name length twice (16 bits each) and the name's
// offset: 4+4+4+2+2+4.
constexpr std::size_t kAppRecordSize = 20;
// Next record, an unused word, name length twice, name offset, value length twice, value offset:
// 4+4+2+2+4+2+2+4.
constexpr std::size_t kKeyRecordSize = 24;

// Reads the low byte first, without a bounds check: the caller must have checked the range. The
// unsigned char casts stop a byte above 0x7F from spreading its sign into the higher bits.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Reading state: the file, and every region claimed so far.
class Reader {
 public:
  // Keeps only a view, so the bytes must outlive the reader.
  explicit Reader(std::string_view bytes) : b_(bytes) {}

  // Keeps the first reason and returns false, so a check can fail in one statement.
  bool Fail(std::string text) {
    if (why_.empty()) why_ = std::move(text);
    return false;
  }
  const std::string& Why() const { return why_; }

  // Claims [at, at+size) for one record or item: it must lie after the header,
  // inside the file and clear of everything claimed before.
  bool Claim(std::uint32_t at, std::size_t size, const char* what) {
    if (at < kProfileHeaderSize) return Fail(std::string(what) + " starts inside the header");
    // Subtracting after the size test avoids a wrapped sum. In a 100-byte file a 20-byte record
    // may start at 80 at most.
    if (size > b_.size() || at > b_.size() - size) return Fail(std::string(what) + " runs past the end of the file");
    if (size == 0) return true;
    const std::size_t end = at + size;
    // Claimed regions never overlap each other, so only the neighbours on either side can collide.
    // With [20,40) and [60,84) claimed, 20 bytes at 40 fit exactly, while 21 would run into the
    // region at 60.
    auto next = regions_.lower_bound({at, 0});
    if (next != regions_.end() && next->first < end)
      return Fail(std::string(what) + " overlaps another part of the profile");
    if (next != regions_.begin() && std::prev(next)->second > at)
      return Fail(std::string(what) + " overlaps another part of the profile");
    regions_.emplace(at, end);
    return true;
  }

  // A length stored twice: both copies must agree.
  bool Length(std::size_t at, std::uint16_t* out, const char* what) {
    // The lengths are read unchecked, so the record holding them must be claimed first.
    const std::uint16_t a = U16(b_, at), c = U16(b_, at + 2);
    if (a != c) return Fail(std::string("the two lengths of ") + what + " differ");
    *out = a;
    return true;
  }

  bool Name(std::uint32_t at, std::uint16_t length, const char* what, std::string* out) {
    // Without this, back() below would be called on an empty view.
    if (length == 0) return Fail(std::string(what) + " has length 0");
    if (!Claim(at, length, what)) return false;
    const std::string_view s = b_.substr(at, length);
    if (s.back() != '\0') return Fail(std::string(what) + " does not end in a zero");
    // The first zero must be the last byte: "AB" has length 3 and its zero at index 2. Length 1 is
    // an empty name and passes.
    if (s.find('\0') != length - 1u) return Fail(std::string(what) + " holds a zero before its end");
    out->assign(s.substr(0, length - 1u));
    return true;
  }

  std::string_view Bytes() const { return b_; }

 private:
  std::string_view b_;
  std::set<std::pair<std::size_t, std::size_t>> regions_;  // start -> end
  std::string why_;
};

}  // namespace

bool operator==(const ProfileKey& a, const ProfileKey& b) { return a.name == b.name && a.value == b.value; }
bool operator==(const ProfileApp& a, const ProfileApp& b) { return a.name == b.name && a.keys == b.keys; }
// Order counts: the same applications in another sequence compare unequal.
bool operator==(const ProfileData& a, const ProfileData& b) { return a.apps_ == b.apps_; }

// The result points into the stored list, so a later edit can leave it dangling.
const ProfileApp* ProfileData::FindApp(std::string_view app) const {
  for (const auto& a : apps_)
    if (a.name == app) return &a;
  return nullptr;
}

const ProfileKey* ProfileData::FindKey(std::string_view app, std::string_view key) const {
  const ProfileApp* a = FindApp(app);
  if (!a) return nullptr;
  for (const auto& k : a->keys)
    if (k.name == key) return &k;
  return nullptr;
}

void ProfileData::Set(std::string_view app, std::string_view key, std::string_view value) {
  // A stored name holds no zero of its own and, with its terminator, fits 16 bits.
  auto check_name = [](std::string_view n, const char* what) {
    if (n.find('\0') != std::string_view::npos)
      throw std::length_error(std::string(what) + " holds a zero character");
    if (n.size() + 1 > kMaxProfileItem) throw std::length_error(std::string(what) + " is too long");
  };
  // All checks run before the first change, so a refused call leaves the data as it was.
  check_name(app, "application name");
  check_name(key, "key name");
  if (value.size() > kMaxProfileItem) throw std::length_error("value is too long");
  auto a = std::find_if(apps_.begin(), apps_.end(), [&](const ProfileApp& x) { return x.name == app; });
  if (a == apps_.end()) {
    apps_.push_back(ProfileApp{std::string(app), {}});
    // The old iterator does not name the new element, so it is taken again after the insertion.
    a = std::prev(apps_.end());
  }
  for (auto& k : a->keys)
    if (k.name == key) {
      // Replacing in place keeps the key's position in file order; new keys go to the end.
      k.value.assign(value);
      return;
    }
  a->keys.push_back(ProfileKey{std::string(key), std::string(value)});
}

bool ProfileData::EraseKey(std::string_view app, std::string_view key) {
  for (auto a = apps_.begin(); a != apps_.end(); ++a) {
    if (a->name != app) continue;
    const bool erased = std::erase_if(a->keys, [&](const ProfileKey& k) { return k.name == key; }) > 0;
    // An application lives through its keys: with the last one it is gone.
    if (erased && a->keys.empty()) apps_.erase(a);
    // Erasing the application invalidates the iterator, so the loop must end here and not advance.
    return erased;
  }
  return false;
}

bool ProfileData::EraseApp(std::string_view app) {
  return std::erase_if(apps_, [&](const ProfileApp& a) { return a.name == app; }) > 0;
}

std::optional<ProfileData> ParseProfile(std::string_view b, std::string* why) {
  Reader r(b);
  auto fail = [&]() -> std::optional<ProfileData> {
    if (why) *why = r.Why();
    return std::nullopt;
  };
  // The fixed header offsets are read below without bounds checks, so this test comes first.
  if (b.size() < kProfileHeaderSize) {
    r.Fail("shorter than a profile header");
    return fail();
  }
  if (U32(b, 0) != kSignature) {
    r.Fail("no profile signature");
    return fail();
  }
  // Catches a file that was cut short or had bytes appended.
  if (U32(b, 8) != b.size()) {
    r.Fail("the length in the header differs from the file's size");
    return fail();
  }

  ProfileData data;
  std::unordered_set<std::string> app_names;
  std::uint32_t app_at = U32(b, 4);
  while (app_at != 0) {
    // Claiming comes before any field is read, because U32 and U16 check nothing. It also ends a
    // circular chain: a link back to an earlier record overlaps its own claim.
    if (!r.Claim(app_at, kAppRecordSize, "an application record")) return fail();
    std::uint16_t name_len = 0;
    if (!r.Length(app_at + 12, &name_len, "an application name")) return fail();
    std::string app_name;
    if (!r.Name(U32(b, app_at + 16), name_len, "an application name", &app_name)) return fail();
    // Lookups stop at the first match, so a second application of the same name could never be
    // reached.
    if (!app_names.insert(app_name).second) {
      r.Fail("application \"" + app_name + "\" appears twice");
      return fail();
    }
    ProfileApp app{app_name, {}};
    std::unordered_set<std::string> key_names;
    std::uint32_t key_at = U32(b, app_at + 4);
    // An offset of zero means no keys; such an application is accepted and kept.
    while (key_at != 0) {
      if (!r.Claim(key_at, kKeyRecordSize, "a key record")) return fail();
      std::uint16_t key_len = 0, value_len = 0;
      if (!r.Length(key_at + 8, &key_len, "a key name")) return fail();
      if (!r.Length(key_at + 16, &value_len, "a value")) return fail();
      std::string key_name;
      if (!r.Name(U32(b, key_at + 12), key_len, "a key name", &key_name)) return fail();
      if (!key_names.insert(key_name).second) {
        r.Fail("key \"" + key_name + "\" appears twice in \"" + app_name + "\"");
        return fail();
      }
      const std::uint32_t value_at = U32(b, key_at + 20);
      // An empty value takes no space, so its offset is neither checked nor used.
      if (value_len > 0 && !r.Claim(value_at, value_len, "a value")) return fail();
      app.keys.push_back(ProfileKey{std::move(key_name),
                                    value_len ? std::string(b.substr(value_at, value_len)) : std::string()});
      key_at = U32(b, key_at);
    }
    data.apps_.push_back(std::move(app));
    app_at = U32(b, app_at);
  }
  return data;
}

std::string SerializeProfile(const ProfileData& data) {
  std::size_t total = kProfileHeaderSize;
  for (const auto& a : data.Apps()) {
    total += kAppRecordSize + a.name.size() + 1;
    for (const auto& k : a.keys) total += kKeyRecordSize + k.name.size() + 1 + k.value.size();
  }
  // Offsets and the header's length field have 32 bits.
  if (total > 0xFFFFFFFFu) throw std::length_error("profile too large");

  std::string out;
  out.reserve(total);
  Put32(out, kSignature);
  // The first record starts right after the header, so kProfileHeaderSize must equal the 20 bytes
  // of these five words.
  Put32(out, data.Apps().empty() ? 0 : static_cast<std::uint32_t>(kProfileHeaderSize));
  Put32(out, static_cast<std::uint32_t>(total));
  Put32(out, 0);
  Put32(out, 0);

  for (std::size_t ai = 0; ai < data.Apps().size(); ++ai) {
    const ProfileApp& a = data.Apps()[ai];
    const std::uint32_t app_at = static_cast<std::uint32_t>(out.size());
    // Covers the record, the name and all key blocks, which is the distance to the next
    // application. Application "A" at 20 with key "K" and a 2-byte value takes 22 + 28 = 50, so
    // the next one starts at 70.
    std::size_t app_size = kAppRecordSize + a.name.size() + 1;
    for (const auto& k : a.keys) app_size += kKeyRecordSize + k.name.size() + 1 + k.value.size();
    const bool last_app = ai + 1 == data.Apps().size();
    const std::uint32_t name_len = static_cast<std::uint32_t>(a.name.size() + 1);
    Put32(out, last_app ? 0 : static_cast<std::uint32_t>(app_at + app_size));
    // Keys follow the application's name: for "A" at 20 the first key record is at 20 + 20 + 2 =
    // 42.
    Put32(out, a.keys.empty() ? 0 : app_at + static_cast<std::uint32_t>(kAppRecordSize) + name_len);
    Put32(out, 0);
    Put16(out, static_cast<std::uint16_t>(name_len));
    Put16(out, static_cast<std::uint16_t>(name_len));
    Put32(out, app_at + static_cast<std::uint32_t>(kAppRecordSize));
    out.append(a.name);
    out.push_back('\0');

    for (std::size_t ki = 0; ki < a.keys.size(); ++ki) {
      const ProfileKey& k = a.keys[ki];
      const std::uint32_t key_at = static_cast<std::uint32_t>(out.size());
      const std::uint32_t key_name_len = static_cast<std::uint32_t>(k.name.size() + 1);
      const std::uint32_t value_len = static_cast<std::uint32_t>(k.value.size());
      const std::uint32_t name_at = key_at + static_cast<std::uint32_t>(kKeyRecordSize);
      const bool last_key = ki + 1 == a.keys.size();
      // For that key record at 42 the name lies at 66, the value at 68 and the next key at 70.
      Put32(out, last_key ? 0 : name_at + key_name_len + value_len);
      Put32(out, 0);
      Put16(out, static_cast<std::uint16_t>(key_name_len));
      Put16(out, static_cast<std::uint16_t>(key_name_len));
      Put32(out, name_at);
      Put16(out, static_cast<std::uint16_t>(value_len));
      Put16(out, static_cast<std::uint16_t>(value_len));
      // For an empty value this is just the position after the name, possibly the end of the file;
      // the parser ignores it.
      Put32(out, name_at + key_name_len);
      out.append(k.name);
      out.push_back('\0');
      out.append(k.value);
    }
  }
  return out;
}

}  // namespace detail
