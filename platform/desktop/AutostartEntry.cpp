/*
 * Builds the text of a desktop entry and puts it into a folder under a name not yet taken. The
 * text passes two layers in a fixed order: each argument is quoted for the Exec line, then the
 * joined line is escaped as a string value. Writing goes through a hidden temporary file in the
 * same folder, which gets its final name only after its contents are flushed.
 */
#include "platform/desktop/AutostartEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace detail {

namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the data; the loop offers the rest again.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file-name stem of plain characters only.
std::string SafeStem(std::string_view stem) {
  std::string s;
  for (char c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    // Other bytes each become '_', so a slash cannot lead out of the folder: "a b/c" gives
    // "a_b_c". Leading dots are cut next, as they would hide the entry.
    s.push_back(plain ? c : '_');
  }
  while (!s.empty() && s.front() == '.') s.erase(s.begin());
  return s.empty() ? "shadow" : s;
}

}  // namespace

std::string EscapeDesktopString(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ':
        out += i == 0 ? "\\s" : " ";
        break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string QuoteExecArgument(std::string_view arg) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string out;
  // An empty argument is quoted too, as "", or it would vanish from the line.
  const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
  if (quote) out.push_back('"');
  for (char c : arg) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  if (quote) out.push_back('"');
  return out;
}

std::string AutostartEntryText(std::string_view name, const std::vector<std::string>& argv,
                               std::string_view workingDir) {
  std::string exec;
  for (const auto& a : argv) {
    if (!exec.empty()) exec.push_back(' ');
    exec += QuoteExecArgument(a);
  }
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + EscapeDesktopString(name) + "\n";
  // Escaping doubles the backslashes that quoting added: the argument a$b is quoted as "a\$b" and
  // stored as "a\\$b".
  text += "Exec=" + EscapeDesktopString(exec) + "\n";
  if (!workingDir.empty()) text += "Path=" + EscapeDesktopString(workingDir) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

std::string WriteAutostartEntry(const std::string& folder, std::string_view stem, std::string_view text) {
  const std::string base = SafeStem(stem);
  thread_local std::mt19937 rng{std::random_device{}()};
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".%d.%08x", static_cast<int>(::getpid()), static_cast<unsigned>(rng()));
  const std::string tmp = folder + "/." + base + suffix + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return {};
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    // A taken name leads to the next number, up to 999. The rename itself tests the name, so
    // nothing can slip in between a check and the rename.
    for (int n = 1; n < 1000; ++n) {
      const std::string path = folder + "/" + base + (n == 1 ? "" : "-" + std::to_string(n)) + ".desktop";
      if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return path;
      if (errno == EEXIST) continue;
      // Where that rename is not supported, link takes over: it too fails with EEXIST on a taken
      // name.
      if ((errno == EINVAL || errno == ENOSYS) && ::link(tmp.c_str(), path.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return path;
      }
      if (errno == EEXIST) continue;
      break;
    }
  }
  ::unlink(tmp.c_str());
  return {};
}

}  // namespace detail
