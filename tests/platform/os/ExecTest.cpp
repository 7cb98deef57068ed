/*
 * Starts real programs through tcExec and compares what reached them with what was asked for. The
 * fixture links the argument-dumping helper into the temporary drive C:, a test configures a
 * launcher and calls Execute, and WaitForDump then reads back the record the helper left in out_.
 * Environment variables steer the helper, because a started program inherits them, so they have to
 * be set before Execute. Other tests look at the numbered failure results, at how web addresses
 * are routed to a browser or the host's opener, and at the splitting of a parameter tail.
 */
#include "platform/os/Exec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempPrefix.h"
#include "platform/os/UserSettings.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What one helper run recorded. argv[0] is the program path, so the first real argument is at
// index 1; the ids are those the helper read about itself.
struct Dump {
  std::vector<std::string> argv;
  long ppid = 0, sid = 0, pid = 0;
};

class Exec : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    out_ = root_ + "/argv.out";
    setenv("ARGDUMP_OUT", out_.c_str(), 1);
    // The environment belongs to the whole test process, so a delay or exit code set by an earlier
    // test would otherwise still apply here.
    unsetenv("ARGDUMP_SLEEP_MS");
    unsetenv("ARGDUMP_EXIT");
    // The helper, installed on drive C: under an OS/2 name.
    fs::create_directories(prefix_ + "/bin");
    // The link's own path, not its target, is what the tests expect to find in argv[0].
    fs::create_symlink(OS_TEST_ARGDUMP, prefix_ + "/bin/argdump.exe");
  }
  void TearDown() override {
    // The provider is process-wide; left installed, it would answer lookups made by later tests.
    SetUserProfileProvider(nullptr);
    TempPrefixTest::TearDown();
  }
  // Polls for the dump file, then cuts it into records. The helper writes to a ".part" name and
  // renames it when done, so a file that exists is complete and needs no further waiting. Returns
  // false when the limit passes or when there are fewer than the three id records.
  bool WaitForDump(Dump& d, std::chrono::milliseconds limit = 5000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(out_)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
    std::ifstream in(out_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string all = s.str();
    std::vector<std::string> recs;
    std::size_t i = 0;
    while (i < all.size()) {
      // Each record ends in a NUL, so empty arguments survive: "ab\0\0ppid=7\0" gives "ab" from 0
      // to 2, "" at 3, then "ppid=7" from 4.
      std::size_t j = all.find('\0', i);
      recs.push_back(all.substr(i, j - i));
      i = j + 1;
    }
    if (recs.size() < 3) return false;
    // The ids are counted from the back because the number of arguments varies. The helper writes
    // ppid, sid, pid in that order; substr skips the four characters of "pid=" and "sid=" or the
    // five of "ppid=".
    d.pid = std::stol(recs.back().substr(4));
    d.sid = std::stol(recs[recs.size() - 2].substr(4));
    d.ppid = std::stol(recs[recs.size() - 3].substr(5));
    d.argv.assign(recs.begin(), recs.end() - 3);
    return true;
  }
  std::string out_;
};

TEST_F(Exec, ChildGetsExactlyTheArgumentsAndNoShellRuns) {
  tcExec exec("C:\\BIN\\ARGDUMP.EXE");
  exec.SetStartMode(tcExec::smChild);
  exec.SetWaitMode(tcExec::wmWait);
  exec.SetWindowTitle("Quorbelin: transcoding data, please wait ...");
  exec.SetWindowMode(tcExec::wmInvisible);
  exec.SetForeground(false);
  // A shell that saw the arguments below would run touch and create this file, so its absence at
  // the end shows that none did.
  std::string marker = root_ + "/shell-ran";
  const std::vector<std::string> verbatim = {
      "two  blanks inside", "\"quoted\" text", "-dash", "--", "", "$(touch " + marker + ")",
      "`touch " + marker + "`; touch " + marker, "*", "a|b>c", "trailing blank ",
  };
  for (const auto& a : verbatim) exec.AddArgument(a);
  EXPECT_EQ(exec.Execute(), 0u);
  EXPECT_FALSE(exec.ProcessActive());  // a waited run is over
  EXPECT_EQ(exec.ExitCode(), 0);
  Dump d;
  ASSERT_TRUE(WaitForDump(d));
  // One more than was added, for the program path in front.
  ASSERT_EQ(d.argv.size(), verbatim.size() + 1);
  EXPECT_EQ(d.argv[0], prefix_ + "/bin/argdump.exe");
  for (std::size_t i = 0; i < verbatim.size(); ++i) EXPECT_EQ(d.argv[i + 1], verbatim[i]);
  EXPECT_EQ(d.ppid, getpid());  // started by us directly, no shell between
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(Exec, ParamsFormOneTailSplitAtBlanksWithQuotesGrouping) {
  tcExec exec("C:\\bin\\argdump.exe");
  exec.SetStartMode(tcExec::smChild);
  exec.SetWaitMode(tcExec::wmWait);
  std::string gs =
      "-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\\PSFONTS, D:\\MY FONTS "
      "-sOutputFile=C:\\TEMP\\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m -r250x250 C:\\DESKTOP\\a.pdf";
  exec.AddParam(gs);
  exec.AddParam("");  // an empty parameter adds only its blank
  exec.AddParam("\"to=a@b.c,subject=Quorbelin\"");
  exec.AddParam("-x \"grouped words\" -y");
  // A blank follows each parameter: the one after gs and the one from the empty parameter make the
  // double blank, and the last leaves the tail ending in a blank.
  EXPECT_EQ(exec.CommandLine(), gs + "  \"to=a@b.c,subject=Quorbelin\" -x \"grouped words\" -y ");
  EXPECT_EQ(exec.Execute(), 0u);
  Dump d;
  ASSERT_TRUE(WaitForDump(d));
  // The unquoted blank in "D:\MY FONTS" splits it in two, while quotes group and then vanish.
  // Backslashes pass through unchanged, and the extra blank yields no empty argument.
  const std::vector<std::string> expected = {
      prefix_ + "/bin/argdump.exe", "-dBATCH", "-dNOPAUSE", "-dSafer", "-dNOPLATFONTS", "-sFONTPATH=C:\\PSFONTS,",
      "D:\\MY", "FONTS", "-sOutputFile=C:\\TEMP\\tmp_Quorbelin%03d.bmp", "-sDEVICE=bmp16m", "-r250x250",
      "C:\\DESKTOP\\a.pdf", "to=a@b.c,subject=Quorbelin", "-x", "grouped words", "-y"};
  EXPECT_EQ(d.argv, expected);
  EXPECT_EQ(exec.ArgumentVector(), expected);
}

TEST_F(Exec, WholeArgumentsAmongParamsKeepTheirPlaceAndAreNeverSplit) {
  tcExec exec("C:\\bin\\argdump.exe");
  exec.SetStartMode(tcExec::smChild);
  exec.SetWaitMode(tcExec::wmWait);
  exec.AddParam("-q \"open quote");  // an unbalanced quote groups only to the end of its own run
  exec.AddArgument("C:\\My Files\\a \"b\".pdf");
  exec.AddParam("-r250x250   -x");
  exec.AddArgument("-");
  EXPECT_EQ(exec.Execute(), 0u);
  Dump d;
  ASSERT_TRUE(WaitForDump(d));
  // "open quote " keeps a trailing blank: the one added after the parameter falls inside the still
  // open quote. The next argument is not drawn into that quote, and its own quotes stay as text.
  EXPECT_EQ(d.argv, (std::vector<std::string>{prefix_ + "/bin/argdump.exe", "-q", "open quote ",
                                              "C:\\My Files\\a \"b\".pdf", "-r250x250", "-x", "-"}));
}

TEST_F(Exec, IndependentProgramRunsInItsOwnSessionNotWaited) {
  // The helper sleeps longer than the 250 ms allowed for Execute below, so a launcher that waited
  // for the end could not pass.
  setenv("ARGDUMP_SLEEP_MS", "300", 1);
  tcExec exec("C:\\bin\\argdump.exe");
  exec.AddArgument("x");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exec.Execute(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_TRUE(exec.ProcessActive());
  Dump d;
  ASSERT_TRUE(WaitForDump(d));
  EXPECT_EQ(d.sid, d.pid);  // a session of its own
  // The dump appears just before the helper exits, so the process may still be active for a
  // moment; the deadline keeps a stuck one from hanging the test.
  auto end = std::chrono::steady_clock::now() + 5s;
  while (exec.ProcessActive() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
  EXPECT_FALSE(exec.ProcessActive());
  EXPECT_EQ(exec.Execute(), tcExec::kStepBusy);  // one launcher, one start
}

TEST_F(Exec, ChildNotWaitedIsActiveUntilItEnds) {
  setenv("ARGDUMP_SLEEP_MS", "200", 1);
  setenv("ARGDUMP_EXIT", "3", 1);
  tcExec exec("C:\\bin\\argdump.exe");
  exec.SetStartMode(tcExec::smChild);
  EXPECT_EQ(exec.Execute(), 0u);
  EXPECT_TRUE(exec.ProcessActive());
  int polls = 0;
  while (exec.ProcessActive() && polls++ < 500) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(exec.ProcessActive());
  EXPECT_EQ(exec.ExitCode(), 3);
  Dump d;
  ASSERT_TRUE(WaitForDump(d));
  EXPECT_NE(d.sid, d.pid);  // a child stays in our session
}

TEST_F(Exec, FailingStepsAreNumbered) {
  EXPECT_EQ(tcExec("").Execute(), tcExec::kStepProgram);
  EXPECT_EQ(tcExec("C:\\bin\\missing.exe").Execute(), tcExec::kStepNotFound);
  EXPECT_EQ(tcExec("C:\\bin").Execute(), tcExec::kStepNotFound);  // a folder starts nothing
  Touch(prefix_ + "/bin/plain.txt", 4, 0644);
  EXPECT_EQ(tcExec("C:\\bin\\plain.txt").Execute(), tcExec::kStepNotFound);
  // Touch fills the file with 'x' bytes, so it passes the lookup that rejected plain.txt and fails
  // one step later, when it is started.
  Touch(prefix_ + "/bin/broken.exe", 4, 0755);  // executable bit, but no program
  EXPECT_EQ(tcExec("C:\\bin\\broken.exe").Execute(), tcExec::kStepSpawn);
  tcExec unused("C:\\bin\\argdump.exe");
  EXPECT_FALSE(unused.ProcessActive());
}

// Provider is passed as a plain function pointer and cannot carry state, so tests put its answer
// here before calling Execute.
std::string gBrowser;
std::string Provider(const std::string& app, const std::string& key) {
  return app == "WPURLDEFAULTSETTINGS" && key == "DefaultBrowserExe" ? gBrowser : std::string();
}

TEST_F(Exec, WebAddressesGoToTheDefaultBrowser) {
  gBrowser = "C:\\bin\\argdump.exe";
  SetUserProfileProvider(&Provider);
  struct Case {
    const char* name;
    bool browser;
  };
  const Case cases[] = {{"http://example.org/a b", true}, {"HTTP://X", true}, {"ftp://host/f", true},
                        {"https://example.org/", true}, {"C:\\bin\\argdump.exe", false}, {"mailto:x@y", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, WaitForDump would find the file of the previous case at once and return its
    // arguments.
    fs::remove(out_);
    tcExec exec(c.name);
    exec.SetStartMode(tcExec::smChild);
    exec.SetWaitMode(tcExec::wmWait);
    exec.AddParam("-new-tab");
    ULONG rc = exec.Execute();
    if (std::string(c.name) == "mailto:x@y") {
      EXPECT_NE(rc, 0u);  // not a web address, and no program of that name
      continue;
    }
    ASSERT_EQ(rc, 0u);
    Dump d;
    ASSERT_TRUE(WaitForDump(d));
    if (c.browser) {
      EXPECT_EQ(d.argv, (std::vector<std::string>{prefix_ + "/bin/argdump.exe", c.name, "-new-tab"}));
    } else {
      EXPECT_EQ(d.argv, (std::vector<std::string>{prefix_ + "/bin/argdump.exe", "-new-tab"}));
    }
  }
  // With resolution off the address is taken as a program name.
  tcExec off("http://example.org/");
  off.ResolveURL(false);
  EXPECT_EQ(off.Execute(), tcExec::kStepNotFound);
}

TEST_F(Exec, WithoutAProfileTheHostOpenerIsUsed) {
  // A stand-in xdg-open first in PATH records what it was given.
  fs::create_directories(root_ + "/path");
  fs::create_symlink(OS_TEST_ARGDUMP, root_ + "/path/xdg-open");
  std::string path = root_ + "/path:" + (getenv("PATH") ? getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  gBrowser = "";
  SetUserProfileProvider(&Provider);  // installed but empty: the same
  tcExec exec("http://example.org/");
  exec.SetStartMode(tcExec::smChild);
  exec.SetWaitMode(tcExec::wmWait);
  ASSERT_EQ(exec.Execute(), 0u);
  Dump d;
  ASSERT_TRUE(WaitForDump(d));
  EXPECT_EQ(d.argv, (std::vector<std::string>{root_ + "/path/xdg-open", "http://example.org/"}));
}

TEST(ExecSplit, CommandLineTailAsTheProgramSeesIt) {
  using V = std::vector<std::string>;
  EXPECT_EQ(tcExec::SplitCommandLine(""), V{});
  EXPECT_EQ(tcExec::SplitCommandLine("   "), V{});
  EXPECT_EQ(tcExec::SplitCommandLine(" a  b\tc "), (V{"a", "b", "c"}));
  EXPECT_EQ(tcExec::SplitCommandLine("\"a b\" c"), (V{"a b", "c"}));
  // Quotes inside a word do not end it: x, the quoted "a b" and y join into one argument.
  EXPECT_EQ(tcExec::SplitCommandLine("x\"a b\"y"), (V{"xa by"}));
  // A quoted empty string counts as an argument, whereas blanks alone give none.
  EXPECT_EQ(tcExec::SplitCommandLine("\"\" z"), (V{"", "z"}));
  EXPECT_EQ(tcExec::SplitCommandLine("\"open end"), (V{"open end"}));
}

}  // namespace
