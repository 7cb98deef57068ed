/*
 * Maps handles to desktop objects from two stores, chosen by the handle's range. File and folder
 * handles live in one in-memory table guarded by a mutex, where the map by handle and the map by
 * path must change together. Shadow handles live as keys in the user profile, which is opened anew
 * for each lookup, registration or removal, so nothing about them is cached here.
 */
#include "platform/desktop/ObjectTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/profile/UserProfile.h"
#include "platform/rtl/Exceptions.h"

namespace detail {

namespace {

// Shares the shadows' application with the handle keys but cannot clash with them, since those are
// eight hexadecimal digits.
constexpr const char* kLastHandleKey = "LastHandle";

// Each path in byPath leads to a handle in byHandle whose hostPath is that same path;
// TransientHandle relies on this when it calls at().
struct Transients {
  std::mutex lock;
  std::map<HOBJECT, DesktopObject> byHandle;
  std::map<std::string, HOBJECT> byPath;
  HOBJECT next = kFirstTransientHandle;
};

Transients& Table() {
  static Transients t;
  return t;
}

std::string HandleKey(HOBJECT h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(h));
  return buf;
}

// Profile values are stored with a closing zero byte, which is cut off here.
std::string TextOf(const std::string& value) {
  const auto zero = value.find('\0');
  return zero == std::string::npos ? value : value.substr(0, zero);
}

bool IsShadowHandle(HOBJECT h) { return h >= kFirstShadowHandle && h <= kLastShadowHandle; }

}  // namespace

HOBJECT TransientHandle(ObjectKind kind, const std::string& hostPath) {
  Transients& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byPath.find(hostPath);
  if (it != t.byPath.end()) {
    DesktopObject& o = t.byHandle.at(it->second);
    o.kind = kind;
    return it->second;
  }
  // The counter has wrapped round to 0 and is not advanced again, so old handles are not given out
  // twice.
  if (t.next == 0) return 0;  // all handles used up
  const HOBJECT h = t.next++;
  t.byHandle.emplace(h, DesktopObject{kind, hostPath});
  t.byPath.emplace(hostPath, h);
  return h;
}

std::optional<DesktopObject> LookupObject(HOBJECT handle) {
  if (handle == 0) return std::nullopt;
  if (IsShadowHandle(handle)) {
    try {
      const auto data = OpenUserProfile().Load();
      const ProfileKey* k = data ? data->FindKey(kShadowRegistry, HandleKey(handle)) : nullptr;
      if (!k) return std::nullopt;
      return DesktopObject{ObjectKind::Shadow, TextOf(k->value)};
    } catch (const Exception&) {
      return std::nullopt;
    }
  }
  Transients& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(handle);
  if (it == t.byHandle.end()) return std::nullopt;
  return it->second;
}

void MoveTransient(HOBJECT handle, const std::string& newHostPath) {
  Transients& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(handle);
  if (it == t.byHandle.end()) return;
  // The object's own path goes first: if the old and new paths are equal, the search below would
  // otherwise find and erase this very object.
  t.byPath.erase(it->second.hostPath);
  // Another handle may still name the new path from an earlier object there.
  auto clash = t.byPath.find(newHostPath);
  if (clash != t.byPath.end()) {
    t.byHandle.erase(clash->second);
    t.byPath.erase(clash);
  }
  it->second.hostPath = newHostPath;
  t.byPath.emplace(newHostPath, handle);
}

void ForgetTransient(HOBJECT handle) {
  Transients& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(handle);
  if (it == t.byHandle.end()) return;
  t.byPath.erase(it->second.hostPath);
  t.byHandle.erase(it);
}

HOBJECT RegisterShadow(const std::string& hostPath) {
  HOBJECT handle = 0;
  try {
    OpenUserProfile().Update([&](ProfileData& d) {
      // Handles count up and are not given again while the counter lasts, so
      // a handle kept in some program's settings never names a later shadow.
      HOBJECT last = kFirstShadowHandle - 1;
      // A missing or out-of-range counter means that none was given yet. With "131073" stored,
      // last is 0x00020001 and the new key is "00020002".
      if (const ProfileKey* k = d.FindKey(kShadowRegistry, kLastHandleKey)) {
        unsigned long v = std::strtoul(TextOf(k->value).c_str(), nullptr, 10);
        if (v >= kFirstShadowHandle - 1 && v <= kLastShadowHandle) last = static_cast<HOBJECT>(v);
      }
      HOBJECT h = last + 1;
      if (h > kLastShadowHandle) {
        // Counter spent: take the lowest free one.
        for (h = kFirstShadowHandle; h <= kLastShadowHandle && d.FindKey(kShadowRegistry, HandleKey(h)); ++h) {
        }
        // No number is free; handle is still 0, which becomes the result.
        if (h > kLastShadowHandle) return false;
      } else {
        d.Set(kShadowRegistry, kLastHandleKey, std::to_string(h) + '\0');
      }
      d.Set(kShadowRegistry, HandleKey(h), hostPath + '\0');
      handle = h;
      return true;
    });
  } catch (const Exception&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  return handle;
}

bool UnregisterShadow(HOBJECT handle) {
  // Keeps a file's or folder's handle from reaching the profile.
  if (!IsShadowHandle(handle)) return false;
  bool removed = false;
  try {
    OpenUserProfile().Update([&](ProfileData& d) {
      removed = d.EraseKey(kShadowRegistry, HandleKey(handle));
      return removed;
    });
  } catch (const Exception&) {
    return false;
  }
  return removed;
}

}  // namespace detail
