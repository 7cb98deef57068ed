/*
 * Converts job settings to and from a DRIVDATA block. Behind the header stand "key=value" texts,
 * each ended by a zero byte, with the queue first and an empty text closing the list:
 * "queue=office", "media=A4", "". Unpacking accepts only this layout, so both functions must
 * change together.
 */
#include "platform/spooler/detail/JobProperties.h"

#include <cstring>

namespace detail {

namespace {
constexpr const char* kQueueKey = "queue";
constexpr std::size_t kHeader = sizeof(DRIVDATA);

std::string CutUtf8(const std::string& s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t n = max;
  // step back over continuation bytes so no character is cut in two
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// A zero byte inside a text would end it early when unpacked.
bool ValidText(const std::string& s) { return s.find('\0') == std::string::npos; }
}  // namespace

const std::string* JobSettings::Find(const std::string& key) const {
  for (const auto& [k, v] : options)
    if (k == key) return &v;
  return nullptr;
}

void JobSettings::Set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : options)
    if (k == key) { v = value; return; }
  options.emplace_back(key, value);
}

std::string DeviceNameField(const std::string& makeAndModel) { return CutUtf8(makeAndModel, 31); }

bool PackJobSettings(const JobSettings& settings, DRIVDATA* block, LONG cb) {
  if (!block || cb < kJobPropertiesSize) return false;
  std::string body;
  auto add = [&](const std::string& key, const std::string& value) {
    body += key;
    body += '=';
    body += value;
    body += '\0';
  };
  if (!ValidText(settings.queue)) return false;
  add(kQueueKey, settings.queue);
  for (const auto& [k, v] : settings.options) {
    // An equals sign in a key would shift the split on reading; in a value it is harmless, as the
    // first one splits. The queue key is reserved for the first entry.
    if (k.empty() || k == kQueueKey || k.find('=') != std::string::npos || !ValidText(k) || !ValidText(v))
      return false;
    add(k, v);
  }
  body += '\0';
  // Tested before the first write, so a failed pack leaves the block untouched.
  if (body.size() > static_cast<std::size_t>(cb) - kHeader) return false;
  block->cb = cb;
  block->lVersion = DRIVDATA_VERSION;
  std::memset(block->szDeviceName, 0, sizeof block->szDeviceName);
  const std::string dev = DeviceNameField(settings.device);
  std::memcpy(block->szDeviceName, dev.data(), dev.size());
  auto* data = reinterpret_cast<char*>(block) + kHeader;
  std::memcpy(data, body.data(), body.size());
  // Clears what an earlier use left behind the list.
  std::memset(data + body.size(), 0, static_cast<std::size_t>(cb) - kHeader - body.size());
  return true;
}

std::optional<JobSettings> UnpackJobSettings(const DRIVDATA* block) {
  if (!block || block->cb < static_cast<LONG>(kHeader) + 2 || block->lVersion != DRIVDATA_VERSION)
    return std::nullopt;
  const char* p = reinterpret_cast<const char*>(block) + kHeader;
  const char* end = reinterpret_cast<const char*>(block) + block->cb;
  JobSettings s;
  // The bounded length copes with a name that fills the field without a closing zero.
  s.device.assign(block->szDeviceName, strnlen(block->szDeviceName, sizeof block->szDeviceName));
  bool first = true;
  while (p < end) {
    const char* z = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
    if (!z) return std::nullopt;  // a text running off the block: not ours
    if (z == p) break;            // the empty text ends the list
    const std::string entry(p, z);
    const auto eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
    if (first) {
      if (key != kQueueKey) return std::nullopt;
      s.queue = std::move(value);
      first = false;
    } else {
      s.options.emplace_back(std::move(key), std::move(value));
    }
    p = z + 1;
  }
  // Rejects a list without a queue entry, and one that reaches the block's end without the closing
  // empty text.
  if (first || p >= end) return std::nullopt;
  return s;
}

}  // namespace detail
