/*
 * Keeps one process-wide provider function and answers profile queries through it, treating an
 * exception from it as an empty value.
 */
#include "platform/os/UserSettings.h"

#include <atomic>

namespace {
std::atomic<ProfileStringProvider> gProvider{nullptr};
}

void SetUserProfileProvider(ProfileStringProvider provider) { gProvider = provider; }

ProfileStringProvider UserProfileProvider() { return gProvider; }

std::string QueryUserProfileString(const std::string& app, const std::string& key) {
  // One copy serves both test and call, even if another thread swaps the provider.
  ProfileStringProvider p = gProvider;
  if (!p) return {};
  try {
    return p(app, key);
  } catch (...) {
    return {};
  }
}
