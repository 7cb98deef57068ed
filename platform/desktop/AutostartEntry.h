// XDG autostart entries (Desktop Entry files in ~/.config/autostart) that
// stand for the startup folder's shadows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// A value of a string key, escaped as Desktop Entry files need it
// ("\\", "\n", "\t", "\r", and "\s" for a leading blank).
std::string EscapeDesktopString(std::string_view text);

// One argument of an Exec key, quoted when it holds a reserved character
// (inside the quotes '"', '`', '$' and '\' get a backslash) and with '%'
// doubled. The result is not yet string-escaped.
std::string QuoteExecArgument(std::string_view arg);

// The whole entry that starts argv at login, named `name`, in folder
// workingDir (empty: none).
std::string AutostartEntryText(std::string_view name, const std::vector<std::string>& argv,
                               std::string_view workingDir);

// Writes the entry into folder under a free name made from stem
// ("stem.desktop", "stem-2.desktop", ...), never replacing a file; the
// entry appears whole or not at all. Returns its path, empty on failure.
std::string WriteAutostartEntry(const std::string& folder, std::string_view stem, std::string_view text);

}  // namespace detail
