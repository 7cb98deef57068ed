// Desktop objects on real files, folders and autostart entries.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "platform/desktop/WinObjects.h"
#include "platform/os/NameSpace.h"
#include "platform/profile/StrictProfileReader.h"
#include "platform/profile/TestHome.h"

// Runs the desktop object calls against real files in a test home and checks the results on disk.
// A test makes a file, turns its host path into a handle with Query, passes the handle to the
// move, open, destroy or shadow calls, and then looks at the folders and at the user profile. For
// shadows, ReadEntry and SplitExec undo the two layers of escaping in the autostart entry, and
// Validate asks the system's own checker, which is started with this environment. Handles of files
// and folders stay out of the profile, while those of shadows are stored there and work in a later
// process.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Google Test builds a new fixture object for each test, so home is not shared between tests. TEMP
// below the prefix is what the calls know as C:\TEMP; it has to exist, because a query for a
// missing folder gives 0.
class WinObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(home.Prefix() / "TEMP"); }

  // Returns the path so that the call can be nested in Query.
  fs::path MakeFile(const fs::path& p, const std::string& contents = "%PDF-1.4 test\n") {
    TestHome::WriteBytes(p, contents);
    return p;
  }
  // Writes a shell script and sets its execute bits; without them the system could not start it
  // directly.
  static void MakeScript(const fs::path& p, const std::string& body) {
    TestHome::WriteBytes(p, "#!/bin/sh\n" + body);
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  // The converted name is a temporary that lives until the end of the full expression, so its
  // pointer is valid during the call.
  static HOBJECT Query(const fs::path& host) { return WinQueryObject(HostToOs2(host.string()).c_str()); }
  // Polls 500 times at 10 ms, about 5 seconds, for files written by another process. An empty file
  // does not count, since its writer may have created it and not yet filled it.
  static bool WaitFor(const fs::path& p) {
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(p) && fs::file_size(p) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  fs::path Autostart() const { return home.Home() / ".config" / "autostart"; }
  // Reads the profile from disk at each call, so a check made after a change sees what was really
  // stored.
  strict::Profile UserProfile() const {
    return strict::Read(TestHome::ReadBytes(home.Prefix() / "OS2" / "OS2.INI"));
  }
  // The key is the handle as eight upper-case hex digits: 0x1A2B is looked up as 00001A2B.
  static bool Registered(const strict::Profile& p, HOBJECT h) {
    char key[16];
    std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(h));
    return strict::Has(p, "PM_Workplace:Shadows", key);
  }

  TestHome home;
};

// A desktop entry's keys, values unescaped as strings.
std::map<std::string, std::string> ReadEntry(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[Desktop Entry]");
  std::map<std::string, std::string> keys;
  while (std::getline(in, line)) {
    // Only the first equals sign separates, so a value may contain more of them. Lines without
    // one, such as blank lines, are passed over.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string v, raw = line.substr(eq + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) {
        const char c = raw[++i];
        // Known letters become their control character or blank, and after another character just
        // the backslash is dropped. In Exec this is the first of two layers: \\$ in the file
        // becomes \$ here, and SplitExec makes it $.
        v.push_back(c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c);
      } else {
        v.push_back(raw[i]);
      }
    }
    keys[line.substr(0, eq)] = v;
  }
  return keys;
}

// Exec split as a launcher following the Desktop Entry rules does it.
std::vector<std::string> SplitExec(const std::string& exec) {
  std::vector<std::string> args;
  std::string cur;
  // any records that an argument has begun, even with no characters yet: a pair of quotes gives
  // one empty argument, while a run of blanks gives none.
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      // Inside quotes a blank is an ordinary character and a backslash takes the next one
      // literally, so "a b\"c" becomes the single argument a b"c.
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < exec.size()) cur.push_back(exec[++i]);
      else cur.push_back(c);
    } else if (c == ' ') {
      if (any) args.push_back(cur);
      cur.clear();
      any = false;
    } else if (c == '"') {
      // The quotes themselves are not kept, and text directly after the closing quote joins the
      // same argument.
      quoted = any = true;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      cur.push_back('%');
      ++i;
      any = true;
    } else {
      cur.push_back(c);
      any = true;
    }
  }
  // The last argument has no blank behind it to push it.
  if (any) args.push_back(cur);
  return args;
}

// desktop-file-validate's verdict, or nothing when the tool is not installed.
std::optional<bool> Validate(const fs::path& entry) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string tool = std::string(dir) + "/desktop-file-validate";
    if (::access(tool.c_str(), X_OK) != 0) continue;
    const std::string file = entry.string();
    // posix_spawn wants pointers to non-const characters and a null at the end. The strings behind
    // them stay alive until the child has been waited for.
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    // A tool that cannot be started gives no verdict, the same as a missing one, so the caller
    // skips the check.
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A tool ended by a signal counts as a refusal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return std::nullopt;
}

}  // namespace

TEST_F(WinObjectsTest, QueryGivesHandlesForFilesFoldersAndTheStartupFolder) {
  const fs::path pdf = MakeFile(home.Home() / "Desktop" / "Doc.pdf");
  const HOBJECT file = Query(pdf);
  EXPECT_NE(file, 0u);
  EXPECT_EQ(Query(pdf), file) << "the same object, the same handle";
  // Both spellings must reach one object. The next line is needed because two failed queries would
  // also be equal, both being 0.
  EXPECT_EQ(WinQueryObject("C:\\TEMP"), Query(home.Prefix() / "TEMP"));
  EXPECT_NE(WinQueryObject("C:\\TEMP"), 0u);
  EXPECT_NE(WinQueryObject("c:\\temp"), 0u) << "OS/2 names ignore letter case";
  const HOBJECT start = WinQueryObject("<WP_START>");
  EXPECT_NE(start, 0u);
  // The folder has to be there once the startup folder has been queried.
  EXPECT_TRUE(fs::is_directory(Autostart()));
  EXPECT_EQ(Query(Autostart()), start);

  EXPECT_EQ(WinQueryObject("C:\\TEMP\\missing.pdf"), 0u);
  EXPECT_EQ(WinQueryObject("<WP_NOSUCHOBJECT>"), 0u);
  EXPECT_EQ(WinQueryObject(""), 0u);
  EXPECT_EQ(WinQueryObject(nullptr), 0u);
  // The file is tested first, so a profile that was not created passes without being read.
  EXPECT_FALSE(fs::exists(home.Prefix() / "OS2" / "OS2.INI") &&
               strict::Has(UserProfile(), "PM_Workplace:Shadows", "LastHandle"))
      << "files and folders are not registered in the user profile";
}

TEST_F(WinObjectsTest, DestroyDeletesFilesOnly) {
  const fs::path pdf = MakeFile(home.Prefix() / "TEMP" / "a.pdf");
  const HOBJECT h = Query(pdf);
  EXPECT_EQ(WinDestroyObject(h), TRUE);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(WinDestroyObject(h), FALSE) << "the object is gone";

  const fs::path ro = MakeFile(home.Prefix() / "TEMP" / "ro.pdf");
  fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read);
  // POSIX lets a read-only file be removed when its folder is writable, so the refusal cannot be
  // left to the file system.
  EXPECT_EQ(WinDestroyObject(Query(ro)), FALSE) << "a read-only file stays";
  EXPECT_TRUE(fs::exists(ro));

  const fs::path gone = MakeFile(home.Prefix() / "TEMP" / "gone.pdf");
  // The handle is taken while the file still exists; the deletion behind its back must turn the
  // destroy into a failure.
  const HOBJECT g = Query(gone);
  fs::remove(gone);
  EXPECT_EQ(WinDestroyObject(g), FALSE);

  EXPECT_EQ(WinDestroyObject(WinQueryObject("C:\\TEMP")), FALSE) << "folders are not destroyed";
  EXPECT_TRUE(fs::is_directory(home.Prefix() / "TEMP"));
  EXPECT_EQ(WinDestroyObject(0), FALSE);
  EXPECT_EQ(WinDestroyObject(0x7654321), FALSE);
}

TEST_F(WinObjectsTest, MoveRenamesIntoTheFolderAndNeverOverwrites) {
  const HOBJECT temp = WinQueryObject("C:\\TEMP");
  const fs::path desk = home.Home() / "Desktop";
  MakeFile(home.Prefix() / "TEMP" / "doc.pdf", "older doc");
  // Blocks the first alternative in other letter case: doc.pdf is taken, doc (1).pdf matches this
  // name, so the moved file must become doc (2).pdf.
  MakeFile(home.Prefix() / "TEMP" / "DOC (1).PDF", "older doc 1");

  const fs::path a = MakeFile(desk / "doc.pdf", "new doc");
  const HOBJECT h = Query(a);
  EXPECT_EQ(WinMoveObject(h, temp, 0), h);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(TestHome::ReadBytes(home.Prefix() / "TEMP" / "doc.pdf"), "older doc");
  EXPECT_EQ(TestHome::ReadBytes(home.Prefix() / "TEMP" / "DOC (1).PDF"), "older doc 1");
  const fs::path moved = home.Prefix() / "TEMP" / "doc (2).pdf";
  ASSERT_TRUE(fs::exists(moved)) << "a free name, ignoring letter case";
  EXPECT_EQ(TestHome::ReadBytes(moved), "new doc");

  // The handle follows the file.
  EXPECT_EQ(WinDestroyObject(h), TRUE);
  EXPECT_FALSE(fs::exists(moved));

  // With no clash the file keeps its name.
  const fs::path plain = MakeFile(desk / "plain.pdf", "x");
  EXPECT_NE(WinMoveObject(Query(plain), temp, 0), 0u);
  EXPECT_TRUE(fs::exists(home.Prefix() / "TEMP" / "plain.pdf"));

  EXPECT_EQ(WinMoveObject(0, temp, 0), 0u);
  EXPECT_EQ(WinMoveObject(Query(MakeFile(desk / "b.pdf")), Query(desk / "b.pdf"), 0), 0u) << "not into a file";
}

TEST_F(WinObjectsTest, MoveAcrossFileSystemsCopiesThenDeletes) {
  struct stat shm{}, tmp{};
  // A rename cannot cross file systems, so this path is reached only when the device numbers
  // differ.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(home.Prefix().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
    GTEST_SKIP() << "/dev/shm is not a file system of its own here";
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char tmpl[] = "/dev/shm/quorbelin-move.XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  const fs::path src = fs::path(tmpl) / "cross.pdf";
  std::string big(300000, 'c');
  // The different ending makes a copy that loses or displaces its last part fail the comparison.
  big += "end";
  MakeFile(src, big);
  // Mode 0640 is set explicitly, so the check after the move can tell whether the copy took over
  // the permissions.
  fs::permissions(src, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  MakeFile(home.Prefix() / "TEMP" / "cross.pdf", "already here");

  const HOBJECT h = Query(src);
  EXPECT_EQ(WinMoveObject(h, WinQueryObject("C:\\TEMP"), 0), h);
  const fs::path dst = home.Prefix() / "TEMP" / "cross (1).pdf";
  EXPECT_FALSE(fs::exists(src));
  ASSERT_TRUE(fs::exists(dst));
  EXPECT_EQ(TestHome::ReadBytes(dst), big);
  EXPECT_EQ(fs::status(dst).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(TestHome::ReadBytes(home.Prefix() / "TEMP" / "cross.pdf"), "already here");
  for (const auto& e : fs::directory_iterator(home.Prefix() / "TEMP"))
    EXPECT_NE(e.path().filename().string().front(), '.') << "partial copy left: " << e.path();
  fs::remove_all(tmpl);
}

TEST_F(WinObjectsTest, OpenUsesTheDefaultApplicationOrStartsAProgram) {
  const fs::path log = home.Root() / "opened.txt";
  const fs::path opener = home.Root() / "my opener.sh";
  // The arguments go to a temporary name that is then renamed, so WaitFor cannot see a
  // half-written log. With one argument a line, a path split at its blanks would show as several
  // lines.
  MakeScript(opener, "printf '%s\\n' \"$@\" > '" + log.string() + ".tmp' && mv '" + log.string() + ".tmp' '" +
                         log.string() + "'\n");
  ::setenv("QUORBELIN_OPENER", opener.c_str(), 1);

  const fs::path doc = MakeFile(home.Home() / "Desktop" / "read me.txt", "text");
  EXPECT_EQ(WinOpenObject(Query(doc), OPEN_DEFAULT, TRUE), TRUE);
  ASSERT_TRUE(WaitFor(log));
  EXPECT_EQ(TestHome::ReadBytes(log), doc.string() + "\n");
  // Clears the log, or the next wait would be met by this result.
  fs::remove(log);

  EXPECT_EQ(WinOpenObject(WinQueryObject("C:\\TEMP"), OPEN_DEFAULT, TRUE), TRUE);
  ASSERT_TRUE(WaitFor(log));
  EXPECT_EQ(TestHome::ReadBytes(log), (home.Prefix() / "TEMP").string() + "\n");
  fs::remove(log);

  // A data file that merely carries an execute bit is opened, not run.
  const fs::path xdata = MakeFile(home.Home() / "Desktop" / "x.pdf", "%PDF-1.4\n");
  fs::permissions(xdata, fs::perms::owner_all);
  EXPECT_EQ(WinOpenObject(Query(xdata), OPEN_DEFAULT, TRUE), TRUE);
  ASSERT_TRUE(WaitFor(log));
  EXPECT_EQ(TestHome::ReadBytes(log), xdata.string() + "\n");
  fs::remove(log);

  const fs::path ran = home.Root() / "ran.txt";
  const fs::path program = home.Root() / "prog dir" / "tool";
  // A data file with an execute bit goes to the opener, but this script must be run.
  MakeScript(program, "echo started > '" + ran.string() + "'\n");
  EXPECT_EQ(WinOpenObject(Query(program), OPEN_DEFAULT, TRUE), TRUE);
  EXPECT_TRUE(WaitFor(ran));
  // Gives an opener started by mistake time to write its log before its absence is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(log)) << "a program file starts itself";

  EXPECT_EQ(WinOpenObject(0, OPEN_DEFAULT, TRUE), FALSE);
}

TEST_F(WinObjectsTest, ShadowInTheStartupFolderOutlivesTheProcess) {
  // The program file, in a folder whose name needs quoting.
  const fs::path program = home.Root() / "Quorbelin $dir \"x\"" / "quorbelin";
  MakeScript(program, "exit 0\n");
  const fs::path handleFile = home.Root() / "handle.txt";

  // One run creates the shadow and keeps only its handle...
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const HOBJECT prog = Query(program);
    const HOBJECT start = WinQueryObject("<WP_START>");
    const HOBJECT shadow = WinCreateShadow(prog, start, 0);
    // The stream is a temporary that closes, and so flushes, at the end of this statement. That
    // has to come before _exit, which flushes nothing and also skips the fixture's destructors,
    // leaving the home to the parent.
    std::ofstream(handleFile) << shadow;
    _exit(shadow ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HOBJECT shadow = 0;
  // The number is all that the parent gets from the child, so the destroy below must find the
  // shadow through stored data.
  std::ifstream(handleFile) >> shadow;
  ASSERT_NE(shadow, 0u);

  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(Autostart())) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 1u);
  const fs::path entry = entries[0];
  EXPECT_EQ(entry.extension(), ".desktop");
  const auto keys = ReadEntry(entry);
  EXPECT_EQ(keys.at("Type"), "Application");
  EXPECT_EQ(keys.at("Name"), "quorbelin");
  // The blank, the dollar sign and the quotes in the folder name must survive both layers and
  // still give one argument.
  EXPECT_EQ(SplitExec(keys.at("Exec")), std::vector<std::string>{program.string()});
  EXPECT_EQ(keys.at("Path"), program.parent_path().string());
  if (const auto valid = Validate(entry)) {
    EXPECT_TRUE(*valid) << "desktop-file-validate refuses " << entry;
  }
  EXPECT_TRUE(Registered(UserProfile(), shadow));

  // ...and this later run removes it through that handle.
  EXPECT_EQ(WinDestroyObject(shadow), TRUE);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_TRUE(fs::exists(program)) << "only the shadow goes";
  EXPECT_FALSE(Registered(UserProfile(), shadow)) << "the registry forgets the shadow";
  // A removed shadow cannot be destroyed twice.
  EXPECT_EQ(WinDestroyObject(shadow), FALSE);
}

TEST_F(WinObjectsTest, ShadowHandlesAreNotReusedAndAHandRemovedShadowFails) {
  const fs::path program = home.Root() / "bin" / "quorbelin";
  MakeScript(program, "exit 0\n");
  const HOBJECT prog = Query(program);
  const HOBJECT start = WinQueryObject("<WP_START>");

  // Tick, untick, tick: two shadows one after the other, with different handles.
  const HOBJECT first = WinCreateShadow(prog, start, 0);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(WinDestroyObject(first), TRUE);
  const HOBJECT second = WinCreateShadow(prog, start, 0);
  ASSERT_NE(second, 0u);
  // Compares the handles although the first shadow is gone: a number used again would let an old
  // handle delete the new shadow.
  EXPECT_NE(second, first);
  EXPECT_EQ(WinDestroyObject(first), FALSE) << "an old handle never names the new shadow";
  EXPECT_TRUE(fs::exists(Autostart() / "quorbelin.desktop"));

  // A second shadow beside the first takes a free name.
  const HOBJECT third = WinCreateShadow(prog, start, 0);
  ASSERT_NE(third, 0u);
  EXPECT_TRUE(fs::exists(Autostart() / "quorbelin.desktop"));
  EXPECT_TRUE(fs::exists(Autostart() / "quorbelin-2.desktop"));

  // The user deletes the shadow by hand: removing it fails, and it is forgotten.
  fs::remove(Autostart() / "quorbelin.desktop");
  // second stands for quorbelin.desktop, since the first shadow had freed that name. The call
  // reports failure but still drops the registration.
  EXPECT_EQ(WinDestroyObject(second), FALSE);
  EXPECT_FALSE(Registered(UserProfile(), second));
  EXPECT_EQ(WinDestroyObject(third), TRUE);

  // Shadows only go into the startup folder, and only of existing files.
  EXPECT_EQ(WinCreateShadow(prog, WinQueryObject("C:\\TEMP"), 0), 0u);
  EXPECT_EQ(WinCreateShadow(0, start, 0), 0u);
  EXPECT_EQ(WinCreateShadow(prog, 0, 0), 0u);
  // prog remains a handle obtained earlier, so the next call has to notice that its file is gone.
  fs::remove(program);
  EXPECT_EQ(WinCreateShadow(prog, start, 0), 0u);
  // Also shows that the refused calls above left no entry behind.
  EXPECT_TRUE(fs::is_empty(Autostart()));
}

TEST_F(WinObjectsTest, ShadowFailsWhenTheUserProfileRefuses) {
  const fs::path program = home.Root() / "bin" / "quorbelin";
  MakeScript(program, "exit 0\n");
  const HOBJECT prog = Query(program);
  const HOBJECT start = WinQueryObject("<WP_START>");
  // Damaged only after both handles were taken, so the failure comes from the profile and not from
  // a query.
  TestHome::WriteBytes(home.Prefix() / "OS2" / "OS2.INI", "damaged");
  EXPECT_EQ(WinCreateShadow(prog, start, 0), 0u);
  EXPECT_TRUE(fs::is_empty(Autostart())) << "no entry without a handle to remove it by";
  // The unreadable profile must stay as it was and not be replaced by a new one.
  EXPECT_EQ(TestHome::ReadBytes(home.Prefix() / "OS2" / "OS2.INI"), "damaged");
}
