// The contents of our drivers' job-property blocks (DRIVDATA): the queue the
// block belongs to and its CUPS job options, as zero-terminated "key=value"
// texts after the fixed part, ended by an empty text, the rest zero.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/spooler/DevContext.h"

namespace detail {

// Every block of our drivers has this size, so an edit always fits in place.
constexpr LONG kJobPropertiesSize = 1024;

struct JobSettings {
  std::string queue;   // "NAME" or "NAME/instance"
  std::string device;  // make and model (goes into szDeviceName, cut to fit)
  std::vector<std::pair<std::string, std::string>> options;  // in the order kept

  const std::string* Find(const std::string& key) const;
  void Set(const std::string& key, const std::string& value);
};

// Writes settings into the block of cb bytes (cb >= kJobPropertiesSize); false when they
// do not fit (the block is left unchanged then).
bool PackJobSettings(const JobSettings& settings, DRIVDATA* block, LONG cb);
// Reads a block written by PackJobSettings; nothing when it is not one of ours.
std::optional<JobSettings> UnpackJobSettings(const DRIVDATA* block);

// szDeviceName's text for a make and model: at most 31 bytes, not cut inside a UTF-8 character.
std::string DeviceNameField(const std::string& makeAndModel);

}  // namespace detail
