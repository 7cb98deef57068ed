// The host desktop's default programs, as a new user profile records them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// The first executable file of that name in the host's PATH, or a path with
// a slash taken as it is when it names an executable file; empty otherwise.
std::string FindOnHostPath(std::string_view program);

// The host's handler for mailto: links as the XDG desktop records it
// (mimeapps.list, the desktop entry's Exec and Path). Host forms.
struct HostMailer {
  std::string executable;  // absolute host path
  std::string workingDir;  // empty when the entry names none
  std::string parameters;  // the standing arguments, field codes removed,
                           // blanks between, an argument with blanks in quotes
};
std::optional<HostMailer> FindHostMailer();

// Splits a desktop entry's Exec value (already unescaped as a string) into
// arguments, with field codes removed and "%%" turned into "%".
std::vector<std::string> SplitDesktopExec(std::string_view exec);

}  // namespace detail
