/*
 * Translates names between OS/2 and host form over a table of 26 drive folders shared by the whole
 * process. Callers of the table take its lock, let MapDefaults fill in the standard drives and,
 * except in MapDrive, let Prepare build the tree below C: before they go on. Os2ToHost picks a
 * base folder and resolves the remaining parts below it; HostToOs2 looks for the drive folder that
 * encloses a path most closely. Remapping C: or calling ResetNameSpace clears flags, so that later
 * calls repeat the setup.
 */
#include "platform/os/NameSpace.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct State {
  std::recursive_mutex lock;
  // Set once the standard drives are in the table. While it stays set, changes made through
  // MapDrive are kept.
  bool mapped = false;
  bool prepared = false;
  std::array<std::string, 26> drives;  // host folder per letter, "" = not mapped
};

State& TheState() {
  static State* s = new State;  // never destroyed: used until _exit
  return *s;
}

// lstat looks at the link itself, so a dangling link counts as existing.
bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  return (h && *h) ? h : "/root";
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// Normalises a host path lexically: no empty or "." parts, ".." taken back
// (not above the root), no trailing slash except for "/" itself.
std::string NormalizeHost(std::string_view path) {
  // "/a/./b//../c/" leaves the parts a and c and so becomes "/a/c". Links are not looked at, so
  // ".." removes the part written before it, wherever that part may lead.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string CurrentFolder() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.data();
    // Only a buffer that is too small is worth another try. Other failures, such as a current
    // folder that has been deleted, give the root.
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
}

std::string AbsoluteHost(std::string_view path) {
  if (!path.empty() && path.front() == '/') return NormalizeHost(path);
  return NormalizeHost(CurrentFolder() + "/" + std::string(path));
}

std::string RealOrLexical(const std::string& path) {
  // realpath needs an existing path and allocates its result, which is freed here after copying.
  // For a missing path the lexical form has to do.
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return NormalizeHost(path);
  std::string out = r;
  std::free(r);
  return out;
}

void MapDefaults(State& s) {
  if (s.mapped) return;
  const char* prefix = std::getenv("QUORBELIN_PREFIX");
  // A relative prefix is fixed against the current folder at this moment, so a later change of
  // folder does not move drive C:.
  std::string c = (prefix && *prefix) ? AbsoluteHost(prefix)
                                      : NormalizeHost(HomeFolder() + "/.local/share/quorbelin/drive_c");
  // Clears mappings left from before a ResetNameSpace.
  s.drives.fill("");
  s.drives['C' - 'A'] = c;
  s.drives['Z' - 'A'] = "/";
  s.mapped = true;
}

// The folder test is needed because X_OK also succeeds for a folder that may be searched.
bool IsOurGsos2(const std::string& p) { return !p.empty() && access(p.c_str(), X_OK) == 0 && !IsDir(p); }

// Works from the top down: "/a/b" makes "/a", then "/a/b". The search starts at 1 to step over the
// root's slash. Results of mkdir are not looked at, so folders that exist already do no harm.
void MakeDirs(const std::string& path) {
  std::string cur;
  std::size_t i = 1;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    if (!cur.empty()) mkdir(cur.c_str(), 0755);
    i = j + 1;
  }
}

// A link that we made earlier is brought up to date; a file the user put
// there is left alone.
void LinkIfFree(const std::string& target, const std::string& link) {
  if (target.empty()) return;
  struct stat st;
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return;
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink(link.c_str(), buf.data(), buf.size() - 1);
    // readlink adds no terminating zero, so the text is built from the returned length. The link
    // stays only if it holds exactly this target and the target exists; otherwise it is replaced.
    if (n >= 0 && std::string(buf.data(), static_cast<std::size_t>(n)) == target && Exists(target)) return;
    unlink(link.c_str());
  }
  // Another process preparing the same prefix at the same time: the loser's
  // EEXIST is harmless.
  symlink(target.c_str(), link.c_str());
}

std::string HostFontFolder() {
  for (const char* p : {"/usr/share/fonts/type1/urw-base35", "/usr/share/fonts/type1/gsfonts",
                        "/usr/share/fonts/urw-base35", "/usr/share/fonts/type1"})
    if (IsDir(p)) return p;
  return "";
}

void Prepare(State& s) {
  if (s.prepared) return;
  // Set before the work begins, so a step that fails is not tried again at each translation.
  s.prepared = true;
  const std::string c = s.drives['C' - 'A'];
  if (c.empty()) return;
  MakeDirs(c);
  MakeDirs(c + "/OS2");
  MakeDirs(c + "/TEMP");
  MakeDirs(c + "/bin");
  std::string fonts = HostFontFolder();
  if (!fonts.empty()) {
    LinkIfFree(fonts, c + "/PSFONTS");
  } else if (!Exists(c + "/PSFONTS")) {
    // Without a host font folder, an empty one is made in its place.
    MakeDirs(c + "/PSFONTS");
  }
  LinkIfFree(FindGsos2Executable(), c + "/bin/gsos2.exe");
}

// Resolves the parts below an existing host folder, matching each part
// without regard to case when the exact name does not exist. Parts after the
// first that cannot be found are kept as given.
std::string ResolveParts(std::string base, const std::vector<std::string>& parts) {
  // Turns false at the first part that cannot be matched and stays so, since nothing can exist
  // below a missing folder. With only "docs" present, the parts "Docs", "New", "A.txt" give
  // "docs/New/A.txt" below the base.
  bool found = true;
  for (const auto& part : parts) {
    std::string exact = (base == "/" ? "" : base) + "/" + part;
    if (!found || Exists(exact)) {
      base = exact;
      continue;
    }
    std::string match;
    if (DIR* d = opendir(base.c_str())) {
      std::vector<std::string> candidates;
      while (dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..") continue;
        if (EqualNoCase(n, part)) candidates.emplace_back(n);
      }
      closedir(d);
      // Several names may differ only in case. Taking the smallest in byte order makes the choice
      // independent of the order readdir delivers: "README" wins over "Readme".
      if (!candidates.empty()) match = *std::min_element(candidates.begin(), candidates.end());
    }
    if (match.empty()) {
      found = false;
      base = exact;
    } else {
      base = (base == "/" ? "" : base) + "/" + match;
    }
  }
  return base;
}

std::vector<std::string> SplitOs2(std::string_view rest) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    std::string_view part = rest.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  return parts;
}

}  // namespace

std::string Os2ToHost(std::string_view name) {
  if (name.empty()) return {};
  State& s = TheState();
  std::string base;
  std::string_view rest;
  {
    // The lock is held until base has been copied out; the searches through folders further down
    // run without it.
    std::lock_guard guard(s.lock);
    MapDefaults(s);
    Prepare(s);
    if (name.size() >= 2 && name[1] == ':') {
      char letter = FoldCase(name[0]);
      if (letter < 'A' || letter > 'Z') return {};
      base = s.drives[letter - 'A'];
      if (base.empty()) return {};
      // A separator after the colon only adds an empty part, which SplitOs2 drops, so "C:x" and
      // "C:\x" name the same file.
      rest = name.substr(2);
    } else if (name.front() == '\\' || name.front() == '/') {
      if (name.size() >= 2 && (name[1] == '\\' || name[1] == '/')) return {};  // a UNC name
      base = s.drives['C' - 'A'];
      rest = name;
    } else {
      base = CurrentFolder();
      rest = name;
    }
  }
  base = NormalizeHost(base);
  std::vector<std::string> parts = SplitOs2(rest);
  std::string exact = base;
  for (const auto& p : parts) exact += (exact == "/" ? "" : "/") + p;
  // An exact spelling wins over all case variants and saves reading any folder.
  if (Exists(exact)) return exact;
  return ResolveParts(base, parts);
}

std::string HostToOs2(std::string_view hostPath) {
  if (hostPath.empty()) return {};
  std::string path = AbsoluteHost(hostPath);
  State& s = TheState();
  std::lock_guard guard(s.lock);
  MapDefaults(s);
  Prepare(s);
  int best = -1;
  std::size_t bestLen = 0;
  std::string bestFolder;
  for (int i = 0; i < 26; ++i) {
    const std::string& f = s.drives[i];
    if (f.empty()) continue;
    // The prefix may be reached through a link; both spellings count.
    for (const std::string& folder : {NormalizeHost(f), RealOrLexical(f)}) {
      // The character after the folder must be a slash; otherwise "/home/a" would also claim
      // "/home/ab/x".
      bool under = folder == "/" || path == folder ||
                   (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                    path[folder.size()] == '/');
      // With C: on "/home/u/c", the path "/home/u/c/TEMP" lies below both C: and Z:, and length 9
      // beats length 1. The strict comparison leaves a tie with the lower letter.
      if (under && (best < 0 || folder.size() > bestLen)) {
        best = i;
        bestLen = folder.size();
        bestFolder = folder;
      }
    }
  }
  if (best < 0) return {};
  // The rest keeps its leading slash, which turns into the backslash after the colon: "/TEMP"
  // becomes "C:\TEMP".
  std::string rest = bestFolder == "/" ? path : path.substr(bestFolder.size());
  std::string out;
  out += static_cast<char>('A' + best);
  out += ':';
  if (rest.empty() || rest == "/") return out + "\\";
  for (char ch : rest) out += ch == '/' ? '\\' : ch;
  return out;
}

std::string DriveFolder(char letter) {
  letter = FoldCase(letter);
  if (letter < 'A' || letter > 'Z') return {};
  State& s = TheState();
  std::lock_guard guard(s.lock);
  MapDefaults(s);
  Prepare(s);
  return s.drives[letter - 'A'];
}

void MapDrive(char letter, std::string_view hostFolder) {
  letter = FoldCase(letter);
  if (letter < 'A' || letter > 'Z') return;
  State& s = TheState();
  std::lock_guard guard(s.lock);
  // Must come before the assignment, or the first later use would fill in the defaults and wipe
  // out this mapping.
  MapDefaults(s);
  s.drives[letter - 'A'] = hostFolder.empty() ? std::string() : AbsoluteHost(hostFolder);
  // A new C: folder needs its own tree, which the next call to Prepare builds.
  if (letter == 'C') s.prepared = false;
}

char BootDrive() { return 'C'; }

std::string PrefixFolder() { return DriveFolder('C'); }

void PreparePrefix() {
  State& s = TheState();
  std::lock_guard guard(s.lock);
  MapDefaults(s);
  Prepare(s);
}

void ResetNameSpace() {
  State& s = TheState();
  std::lock_guard guard(s.lock);
  // The table keeps its old entries until the next MapDefaults refills it; each user of the table
  // calls that first.
  s.mapped = false;
  s.prepared = false;
}

std::string FindGsos2Executable() {
  // A variable that is set decides alone: if it names no usable program, the result is empty and
  // the places below are not tried.
  if (const char* env = std::getenv("QUORBELIN_GSOS2"); env && *env)
    return IsOurGsos2(env) ? RealOrLexical(env) : std::string();
  // Beside the running program, or in the build tree above it (the program
  // in app/, tests some folders deeper).
  std::string exe = RealOrLexical("/proc/self/exe");
  std::string dir = exe.substr(0, exe.rfind('/'));
  if (dir.empty()) dir = "/";
  if (IsOurGsos2(dir + "/gsos2.exe")) return dir + "/gsos2.exe";
  // From "/b/app" this tries "/b/app/platform/..." and then "/b/platform/..."; the root itself is
  // not tried.
  for (std::string up = dir; up.size() > 1;) {
    std::string candidate = up + "/platform/gsos2/gsos2.exe";
    if (IsOurGsos2(candidate)) return candidate;
    up = up.substr(0, up.rfind('/'));
    if (up.empty()) break;
  }
#ifdef QUORBELIN_GSOS2_EXE
  if (IsOurGsos2(QUORBELIN_GSOS2_EXE)) return QUORBELIN_GSOS2_EXE;
#endif
  return {};
}
