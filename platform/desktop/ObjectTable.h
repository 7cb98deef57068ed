// The desktop's objects behind the handles.
//
// Files and folders get a handle per process (the same path gives the same
// handle while it lives); the table forgets an object when it is destroyed.
// Shadows are registered in the user profile, so their handles outlive the
// process; a shadow's entry goes with the shadow.
#pragma once
#include <optional>
#include <string>

#include "platform/rtl/Os2Types.h"

namespace detail {

enum class ObjectKind { File, Folder, Shadow };

struct DesktopObject {
  ObjectKind kind;
  std::string hostPath;  // the file, the folder, or the shadow's autostart entry
};

// Handle ranges: shadows 0x00020001..0x0002FFFF, files and folders from 0x00030001.
constexpr HOBJECT kFirstShadowHandle = 0x00020001;
constexpr HOBJECT kLastShadowHandle = 0x0002FFFF;
constexpr HOBJECT kFirstTransientHandle = 0x00030001;

// The user profile's application that lists the shadows.
constexpr const char* kShadowRegistry = "PM_Workplace:Shadows";

// The handle of a file or folder at an existing host path (registered on
// first use).
HOBJECT TransientHandle(ObjectKind kind, const std::string& hostPath);
// What a handle stands for; nothing for an unknown handle.
std::optional<DesktopObject> LookupObject(HOBJECT handle);
// A file object now lives at another path / is gone.
void MoveTransient(HOBJECT handle, const std::string& newHostPath);
void ForgetTransient(HOBJECT handle);

// Registers a shadow whose entry lies at hostPath: its new handle, or 0 when
// the user profile refuses.
HOBJECT RegisterShadow(const std::string& hostPath);
// Removes a shadow's registration; true when it was registered.
bool UnregisterShadow(HOBJECT handle);

}  // namespace detail
