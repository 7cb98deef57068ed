// Hook through which the OS services read the desktop's user profile, which
// the profile room builds on top of them. Until a provider is installed the
// launcher uses the host's defaults (xdg-open for web addresses).
#pragma once
#include <string>

using ProfileStringProvider = std::string (*)(const std::string& app, const std::string& key);
void SetUserProfileProvider(ProfileStringProvider provider);
ProfileStringProvider UserProfileProvider();
// The profile's text, or the empty text without provider or value.
std::string QueryUserProfileString(const std::string& app, const std::string& key);
