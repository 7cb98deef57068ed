/*
 * Maps the USER_INI and SYSTEM_INI environment variables to host paths and opens the profiles
 * there, giving each ProfileFile the seed that SeedFor picks. Only the file that USER_INI names
 * gets the browser and mail defaults. A provider function installed during static initialisation
 * answers string queries from the user profile, opening and loading it again for each query.
 */
#include "platform/profile/UserProfile.h"

#include "platform/os/Environment.h"
#include "platform/os/NameSpace.h"
#include "platform/os/UserSettings.h"
#include "platform/profile/HostDefaults.h"
#include "platform/rtl/Exceptions.h"

namespace detail {

namespace {

constexpr const char* kUrlSettings = "WPURLDEFAULTSETTINGS";

ProfileFile OpenSystemWide(const std::string& hostPath, const char* variable) {
  if (hostPath.empty()) throw EProfileError(std::string("Cannot open profile: ") + variable + " does not name a file");
  return ProfileFile(hostPath, SeedFor(hostPath));
}

// The launcher asks for the default browser through this.
std::string ProvideUserProfileString(const std::string& app, const std::string& key) {
  try {
    const ProfileFile user = OpenUserProfile();
    const auto data = user.Load();
    const ProfileKey* k = data ? data->FindKey(app, key) : nullptr;
    if (!k) return {};
    // Strings are stored with a terminating zero, as NewUserProfile writes them, so the result
    // ends before the first zero. A value without one is returned whole.
    const auto zero = k->value.find('\0');
    return zero == std::string::npos ? k->value : k->value.substr(0, zero);
  } catch (const Exception&) {
    // A profile that cannot be opened looks the same to the caller as a missing key.
    return {};
  }
}

// Installed as soon as the library is part of the program.
const bool kProviderInstalled = (InstallUserProfileProvider(), true);

}  // namespace

std::string UserProfileHostPath() { return Os2ToHost(GetEnv("USER_INI")); }
std::string SystemProfileHostPath() { return Os2ToHost(GetEnv("SYSTEM_INI")); }

ProfileFile OpenUserProfile() { return OpenSystemWide(UserProfileHostPath(), "USER_INI"); }
ProfileFile OpenSystemProfile() { return OpenSystemWide(SystemProfileHostPath(), "SYSTEM_INI"); }

ProfileFile::Seed SeedFor(const std::string& hostPath) {
  const std::string user = UserProfileHostPath();
  if (user.empty() || ResolveProfilePath(user) != ResolveProfilePath(hostPath)) return {};
  return &NewUserProfile;
}

ProfileData NewUserProfile() {
  ProfileData d;
  // The appended zero is part of the stored value, so an empty text is stored as one zero byte.
  auto put = [&](const char* key, const std::string& value) { d.Set(kUrlSettings, key, value + '\0'); };
  const std::string opener = FindOnHostPath("xdg-open");
  // The browser key is left out when no opener is found, whereas the three mail keys are always
  // written.
  if (!opener.empty()) put("DefaultBrowserExe", HostToOs2(opener));
  const auto mailer = FindHostMailer();
  put("DefaultMailExe", mailer ? HostToOs2(mailer->executable) : std::string());
  put("DefaultMailWorkingDir", mailer && !mailer->workingDir.empty() ? HostToOs2(mailer->workingDir) : std::string());
  put("DefaultMailParameters", mailer ? mailer->parameters : std::string());
  return d;
}

void InstallUserProfileProvider() {
  (void)kProviderInstalled;
  if (UserProfileProvider() != &ProvideUserProfileString) SetUserProfileProvider(&ProvideUserProfileString);
}

}  // namespace detail
