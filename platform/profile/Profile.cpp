/*
 * Answers the profile calls by turning a handle into one or more profile files, which are then
 * read whole or changed under their own lock. Queries go through Lookup, which yields raw bytes or
 * a name list for the public calls to cut, convert or copy. Writes and deletions go through Write,
 * which passes an edit to ProfileFile::Update. Failures caught as Exception come out as FALSE,
 * NULLHANDLE or the caller's default. The table of opened handles is shared by all threads behind
 * a mutex, and the queue provider is an atomic pointer.
 */
#include "platform/profile/Profile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/os/NameSpace.h"
#include "platform/profile/ProfileFile.h"
#include "platform/profile/UserProfile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::atomic<DefaultQueueProvider> g_queueProvider{nullptr};

// Handles of profiles opened by PrfOpenProfile.
struct OpenProfiles {
  // Guards both the table and the counter.
  std::mutex lock;
  // Shared ownership lets a call that already fetched the file finish with it while another thread
  // closes the handle.
  std::map<HINI, std::shared_ptr<detail::ProfileFile>> files;
  // Only counts up, so short of wrap-around a closed handle fails the lookup instead of naming a
  // newer file.
  HINI next = 0x00010001;
};

OpenProfiles& Opened() {
  static OpenProfiles o;
  return o;
}

// The files a handle stands for, in the order a query looks at them.
std::vector<std::shared_ptr<detail::ProfileFile>> FilesOf(HINI hini) {
  detail::InstallUserProfileProvider();
  std::vector<std::shared_ptr<detail::ProfileFile>> files;
  if (hini == HINI_PROFILE || hini == HINI_USERPROFILE)
    files.push_back(std::make_shared<detail::ProfileFile>(detail::OpenUserProfile()));
  if (hini == HINI_PROFILE || hini == HINI_SYSTEMPROFILE)
    files.push_back(std::make_shared<detail::ProfileFile>(detail::OpenSystemProfile()));
  // Neither system-wide test matched, so the handle has to be in the table; an unknown or closed
  // one raises, which the public calls turn into their failure result.
  if (files.empty()) {
    OpenProfiles& o = Opened();
    std::lock_guard<std::mutex> g(o.lock);
    auto it = o.files.find(hini);
    if (it == o.files.end()) throw EProfileError("not a profile handle");
    files.push_back(it->second);
  }
  return files;
}

// Where a write through a handle goes.
std::shared_ptr<detail::ProfileFile> WriteTarget(HINI hini) {
  // Narrowing HINI_PROFILE to the user profile keeps a write from opening the system profile.
  // FilesOf raises rather than return an empty list, so front() has an element.
  return FilesOf(hini == HINI_PROFILE ? HINI_USERPROFILE : hini).front();
}

// The names are compared case-sensitively. Name lists (no app or no key) and HINI_USERPROFILE
// bypass the provider.
bool AsksDefaultQueue(HINI hini, PCSZ app, PCSZ key) {
  return (hini == HINI_PROFILE || hini == HINI_SYSTEMPROFILE) && app && key &&
         std::strcmp(app, "PM_SPOOLER") == 0 && std::strcmp(key, "QUEUE") == 0 && g_queueProvider.load();
}

// What a query finds: the stored bytes of a key, or a list of names (each
// ending in a zero, the list in another zero).
struct Found {
  std::string bytes;
  bool isList = false;
};

std::optional<Found> Lookup(HINI hini, PCSZ app, PCSZ key) {
  if (AsksDefaultQueue(hini, app, key)) {
    std::string queue = g_queueProvider.load()();
    // No queue counts as a missing key; the system profile file is not asked instead.
    if (queue.empty()) return std::nullopt;
    return Found{queue + '\0', false};
  }
  std::vector<std::string> names;
  for (const auto& file : FilesOf(hini)) {
    const auto data = file->Load();
    // A file that is gone or invalid is skipped, so the other profile behind HINI_PROFILE can
    // still answer.
    if (!data) continue;
    if (!app) {
      for (const auto& a : data->Apps()) names.push_back(a.name);
    } else if (!key) {
      if (const auto* a = data->FindApp(app))
        for (const auto& k : a->keys) names.push_back(k.name);
    } else if (const auto* k = data->FindKey(app, key)) {
      return Found{k->value, false};
    }
  }
  if (!app || !key) {
    if (names.empty()) return std::nullopt;
    Found list{{}, true};
    std::vector<std::string> seen;
    for (const auto& n : names) {
      // A name present in both profiles is listed once, at its first position. Names A and B give
      // A, zero, B, zero, zero: 5 bytes.
      if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
      seen.push_back(n);
      list.bytes += n;
      list.bytes.push_back('\0');
    }
    list.bytes.push_back('\0');
    return list;
  }
  return std::nullopt;
}

// Binary values may lack a zero; then all their bytes count as text.
std::string TextOf(const std::string& value) {
  const auto zero = value.find('\0');
  return zero == std::string::npos ? value : value.substr(0, zero);
}

BOOL Write(HINI hini, PCSZ app, PCSZ key, const std::optional<std::string>& value) {
  if (!app) return FALSE;
  try {
    WriteTarget(hini)->Update([&](detail::ProfileData& d) {
      // The returned flag tells Update whether to save. Deleting something absent or storing
      // identical bytes leaves the file alone, yet Write still gives TRUE.
      if (!key) return d.EraseApp(app);
      if (!value) return d.EraseKey(app, key);
      const auto* old = d.FindKey(app, key);
      if (old && old->value == *value) return false;
      d.Set(app, key, *value);
      return true;
    });
    return TRUE;
  } catch (const Exception&) {
    // ProfileData::Set raises this for unusable names or values inside the edit, before anything
    // is saved.
    return FALSE;
  } catch (const std::length_error&) {
    return FALSE;
  }
}

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  if (!pszFileName) return NULLHANDLE;
  try {
    detail::InstallUserProfileProvider();
    const std::string host = Os2ToHost(pszFileName);
    if (host.empty()) return NULLHANDLE;
    // Opened before the table is locked, so slow file access does not hold up other handles.
    auto file = std::make_shared<detail::ProfileFile>(host, detail::SeedFor(host));
    OpenProfiles& o = Opened();
    std::lock_guard<std::mutex> g(o.lock);
    const HINI h = o.next++;
    o.files.emplace(h, std::move(file));
    return h;
  } catch (const Exception&) {
    return NULLHANDLE;
  }
}

BOOL PrfCloseProfile(HINI hini) {
  OpenProfiles& o = Opened();
  std::lock_guard<std::mutex> g(o.lock);
  // The system-wide handles are not in the table, so closing one gives FALSE.
  return o.files.erase(hini) ? TRUE : FALSE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, void* pBuffer,
                            ULONG cchBufferMax) {
  char* out = static_cast<char*>(pBuffer);
  std::optional<Found> found;
  try {
    found = Lookup(hini, pszApp, pszKey);
  } catch (const Exception&) {
    found.reset();
  }
  std::string bytes;
  if (found) {
    bytes = found->isList ? found->bytes : TextOf(found->bytes) + '\0';
  } else if (pszDefault) {
    bytes = std::string(pszDefault) + '\0';
  }
  if (!out || cchBufferMax == 0) return 0;
  // Reached only with nothing found and no default; an empty stored text still has its zero and
  // returns 1.
  if (bytes.empty()) {
    out[0] = '\0';
    return 0;
  }
  // With "abc" stored and room for 3, n is 3 and the caller gets "ab" plus a zero.
  const std::size_t n = std::min<std::size_t>(bytes.size(), cchBufferMax);
  std::memcpy(out, bytes.data(), n);
  out[n - 1] = '\0';  // a cut text still ends in its zero
  return static_cast<ULONG>(n);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  if (!pszApp || !pszKey) return sDefault;
  try {
    const auto found = Lookup(hini, pszApp, pszKey);
    if (!found) return sDefault;
    return StrToIntDef(TextOf(found->bytes), sDefault);
  } catch (const Exception&) {
    return sDefault;
  }
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen) {
  if (!pulReqLen) return FALSE;
  try {
    // Counts the bytes as stored, so "abc" written as a string reports 4.
    const auto found = Lookup(hini, pszApp, pszKey);
    if (!found) return FALSE;
    *pulReqLen = static_cast<ULONG>(found->bytes.size());
    return TRUE;
  } catch (const Exception&) {
    return FALSE;
  }
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, void* pBuffer, ULONG* pulBufferLength) {
  if (!pulBufferLength) return FALSE;
  try {
    const auto found = Lookup(hini, pszApp, pszKey);
    if (!found) return FALSE;
    const std::size_t n = std::min<std::size_t>(found->bytes.size(), *pulBufferLength);
    if (n && pBuffer) std::memcpy(pBuffer, found->bytes.data(), n);
    *pulBufferLength = static_cast<ULONG>(pBuffer ? n : 0);
    // TRUE means a complete copy. A 10-byte value with room for 4 places 4 bytes, sets the length
    // to 4 and gives FALSE.
    return pBuffer && n == found->bytes.size() ? TRUE : FALSE;
  } catch (const Exception&) {
    return FALSE;
  }
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  if (!pszData) return Write(hini, pszApp, pszKey, std::nullopt);
  return Write(hini, pszApp, pszKey, std::string(pszData) + '\0');
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen) {
  if (!pData || cchDataLen == 0) return Write(hini, pszApp, pszKey, std::nullopt);
  // The explicit length keeps zeros inside the data.
  return Write(hini, pszApp, pszKey, std::string(static_cast<const char*>(pData), cchDataLen));
}

DefaultQueueProvider SetDefaultQueueProvider(DefaultQueueProvider provider) {
  return g_queueProvider.exchange(provider);
}
