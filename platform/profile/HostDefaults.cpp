/*
 * Finds the program that the host desktop uses for mailto links and splits its command into
 * executable and standing arguments. FindHostMailer leads: MailtoDesktopFile goes through the
 * association lists to an installed desktop entry, KeyFileValue reads the entry's fields,
 * SplitDesktopExec cuts up the command and FindOnHostPath locates the program. If one of these
 * steps yields nothing usable, there is no mailer. Environment and files are read anew at each
 * call.
 */
#include "platform/profile/HostDefaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace detail {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Empty pieces are dropped, so ":/a::/b" gives "/a" and "/b". For PATH this means that an empty
// entry does not stand for the current folder.
std::vector<std::string> SplitList(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  // Folders often carry the execute bit too, hence the test for a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Home() { return Env("HOME"); }

// $XDG_CONFIG_HOME then $XDG_CONFIG_DIRS, with the defaults of the base
// directory rules.
std::vector<std::string> ConfigDirs() {
  std::vector<std::string> dirs;
  std::string home = Env("XDG_CONFIG_HOME");
  // With neither variable set there is no user folder, and only the system-wide ones are searched.
  if (home.empty() && !Home().empty()) home = Home() + "/.config";
  if (!home.empty()) dirs.push_back(home);
  std::string rest = Env("XDG_CONFIG_DIRS");
  if (rest.empty()) rest = "/etc/xdg";
  for (auto& d : SplitList(rest, ':')) dirs.push_back(d);
  return dirs;
}

std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  std::string home = Env("XDG_DATA_HOME");
  if (home.empty() && !Home().empty()) home = Home() + "/.local/share";
  if (!home.empty()) dirs.push_back(home);
  std::string rest = Env("XDG_DATA_DIRS");
  if (rest.empty()) rest = "/usr/local/share/:/usr/share/";
  for (auto& d : SplitList(rest, ':')) dirs.push_back(d);
  return dirs;
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The value of key in group of a key file, unescaped as a string; nothing
// when absent.
std::optional<std::string> KeyFileValue(const std::string& path, const std::string& group, const std::string& key) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // The whole trimmed line must match, so any other header ends the group.
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup) continue;
    const auto eq = line.find('=');
    // The key is compared in full: a localised "Name[de]" does not answer for "Name".
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
    const std::string raw = Trim(line.substr(eq + 1));
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // A backslash at the very end has nothing to escape and is kept as it is.
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        value.push_back(raw[i]);
        continue;
      }
      switch (raw[++i]) {
        case 's': value.push_back(' '); break;
        case 'n': value.push_back('\n'); break;
        case 't': value.push_back('\t'); break;
        case 'r': value.push_back('\r'); break;
        case '\\': value.push_back('\\'); break;
        // An unknown escape keeps its backslash. Exec relies on this for its second level of
        // quoting: \" comes through unchanged here, and SplitDesktopExec then reads it as a plain
        // quote inside a quoted argument.
        default: value.push_back('\\'); value.push_back(raw[i]); break;
      }
    }
    return value;
  }
  return std::nullopt;
}

// A desktop file id ("org.foo-bar.desktop") may live in a subfolder whose
// '/' became '-' in the id.
std::string FindDesktopFileIn(const std::string& dir, const std::string& id) {
  if (IsFile(dir + "/" + id)) return dir + "/" + id;
  // For "a-b-c.desktop" the file itself is tried first, then folder "a" with "b-c.desktop", which
  // by recursion also covers "a/b/c.desktop", and last folder "a-b" with "c.desktop". Only folders
  // that exist are entered.
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    const std::string sub = dir + "/" + id.substr(0, dash);
    struct stat st{};
    if (::stat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string found = FindDesktopFileIn(sub, id.substr(dash + 1));
      if (!found.empty()) return found;
    }
  }
  return {};
}

std::string FindDesktopFile(const std::string& id) {
  // The user's data folder comes first, so an entry there takes precedence over a system-wide one
  // of the same id.
  for (const auto& d : DataDirs()) {
    std::string f = FindDesktopFileIn(d + "/applications", id);
    if (!f.empty()) return f;
  }
  return {};
}

// The mailto handler's desktop entry: the first installed one that a
// mimeapps.list names as default, in the order the association rules give
// (desktop-specific lists before the generic one in each folder).
std::string MailtoDesktopFile() {
  std::vector<std::string> lists;
  std::vector<std::string> desktops;
  for (auto& d : SplitList(Env("XDG_CURRENT_DESKTOP"), ':')) {
    // The list files are named in small letters: "GNOME" leads to "gnome-mimeapps.list".
    for (auto& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    desktops.push_back(d);
  }
  auto add = [&](const std::string& dir) {
    for (const auto& d : desktops) lists.push_back(dir + "/" + d + "-mimeapps.list");
    lists.push_back(dir + "/mimeapps.list");
  };
  for (const auto& d : ConfigDirs()) add(d);
  for (const auto& d : DataDirs()) add(d + "/applications");
  for (const auto& d : DataDirs()) lists.push_back(d + "/applications/defaults.list");
  for (const auto& list : lists) {
    const auto ids = KeyFileValue(list, "Default Applications", "x-scheme-handler/mailto");
    if (!ids) continue;
    for (const auto& id : SplitList(*ids, ';')) {
      // An id whose desktop file is not installed is passed over. When a list has no installed id
      // at all, the search goes on with the next list.
      std::string f = FindDesktopFile(Trim(id));
      if (!f.empty()) return f;
    }
  }
  return {};
}

std::string QuoteParameter(const std::string& arg) {
  return arg.find_first_of(" \t") == std::string::npos ? arg : "\"" + arg + "\"";
}

}  // namespace

std::string FindOnHostPath(std::string_view program) {
  if (program.empty()) return {};
  const std::string name(program);
  // A name with a slash is tested as given and never looked up in PATH.
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  std::string path = Env("PATH");
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  for (const auto& dir : SplitList(path, ':')) {
    const std::string candidate = dir + "/" + name;
    // Relative PATH entries are skipped, which keeps a result from PATH absolute.
    if (candidate[0] == '/' && IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

std::vector<std::string> SplitDesktopExec(std::string_view exec) {
  std::vector<std::string> args;
  std::string cur;
  // have tells that an argument has begun even while cur is still empty, so "" counts as an
  // argument; wasFieldCode lets finish drop one that consisted of a field code alone. For example,
  // mail --to=%u "" %U gives "mail", "--to=" and an empty argument, and %U disappears.
  bool have = false, quoted = false, wasFieldCode = false;
  auto finish = [&]() {
    if (have && !(wasFieldCode && cur.empty())) args.push_back(cur);
    cur.clear();
    have = false;
    wasFieldCode = false;
  };
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        // Only inside quotes does a backslash take the next character literally; outside it is
        // ordinary text.
        cur.push_back(exec[++i]);
      } else {
        cur.push_back(c);
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      finish();
    } else if (c == '"') {
      quoted = true;
      have = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      // Skips the code letter as well. A "%" at the very end has no code and is taken as text by
      // the last branch.
      const char code = exec[++i];
      have = true;
      if (code == '%') {
        cur.push_back('%');
      } else {
        wasFieldCode = true;  // %u, %f, %i, ...: filled in by the launcher, not standing
      }
    } else {
      cur.push_back(c);
      have = true;
    }
  }
  // The last argument has no blank after it to close it.
  finish();
  return args;
}

std::optional<HostMailer> FindHostMailer() {
  const std::string file = MailtoDesktopFile();
  if (file.empty()) return std::nullopt;
  const auto hidden = KeyFileValue(file, "Desktop Entry", "Hidden");
  // A hidden entry ends the search without a mailer; the next handler in the lists is not tried.
  if (hidden && *hidden == "true") return std::nullopt;
  const auto exec = KeyFileValue(file, "Desktop Entry", "Exec");
  if (!exec) return std::nullopt;
  const std::vector<std::string> args = SplitDesktopExec(*exec);
  if (args.empty()) return std::nullopt;
  HostMailer m;
  // Exec may give a bare program name, which has to be looked up before the entry is of use.
  m.executable = FindOnHostPath(args[0]);
  if (m.executable.empty()) return std::nullopt;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!m.parameters.empty()) m.parameters.push_back(' ');
    m.parameters += QuoteParameter(args[i]);
  }
  if (const auto path = KeyFileValue(file, "Desktop Entry", "Path")) m.workingDir = *path;
  return m;
}

}  // namespace detail
