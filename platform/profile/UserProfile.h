// The two system-wide profiles and what a new user profile starts with.
#pragma once
#include <string>

#include "platform/profile/ProfileFile.h"

namespace detail {

// Host paths of the user profile (USER_INI) and the system profile
// (SYSTEM_INI); empty when the name does not map onto the host.
std::string UserProfileHostPath();
std::string SystemProfileHostPath();

// Opens the user / system profile, creating it when missing (its folder
// C:\OS2 comes with the prefix).
// Raise EProfileError as ProfileFile does.
ProfileFile OpenUserProfile();
ProfileFile OpenSystemProfile();

// What a profile at this host path starts with when it has to be created:
// for the user profile the host's default browser and mail program under
// "WPURLDEFAULTSETTINGS", for any other file nothing.
ProfileFile::Seed SeedFor(const std::string& hostPath);

// A new user profile's contents.
ProfileData NewUserProfile();

// Makes the OS services read the user profile through us (the launcher's
// default browser). Idempotent; also done when the library is loaded.
void InstallUserProfileProvider();

}  // namespace detail
