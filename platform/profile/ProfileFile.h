// One profile file on the host: validated when opened, read whole on every
// look, and changed only by a locked read-modify-write that replaces the file
// atomically (temporary file in the same folder, flushed, renamed over it).
//
// The lock is a flock on the profile itself. Because each save puts a new
// file in place, a writer that got the lock checks that its descriptor still
// names the file under the path and otherwise tries again on the new one.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/profile/ProfileFormat.h"

namespace detail {

class ProfileFile {
 public:
  // Contents of a profile that has to be created.
  using Seed = std::function<ProfileData()>;

  // Opens the profile at a host path (a symbolic link is followed, so the
  // file it names is the one replaced). When there is no file, one is created
  // with the seed's contents (empty without a seed). Raises EProfileError
  // when the file cannot be read or created or is not a valid profile.
  explicit ProfileFile(const std::string& hostPath, Seed seed = {});

  const std::string& HostPath() const { return path_; }

  // The profile as it is on disk now. Nothing when the file is gone, cannot
  // be read or is no longer a valid profile (*why says which).
  std::optional<ProfileData> Load(std::string* why = nullptr) const;

  // Locks the profile, reads it, lets change() edit it and, when change()
  // returns true, saves the result. Raises EIniFileError when the profile
  // may not be written (read-only file, folder or disk), has become invalid
  // (it is then left as it is), or the result does not fit the format; the
  // file then keeps its previous contents. An exception from change() leaves
  // the file untouched and passes through.
  void Update(const std::function<bool(ProfileData&)>& change);

 private:
  std::string path_;
  Seed seed_;
};

// The host path with symbolic links of its folder and of the file itself
// resolved (the file need not exist).
std::string ResolveProfilePath(const std::string& hostPath);

}  // namespace detail
