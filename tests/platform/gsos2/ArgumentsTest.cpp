// What Ghostscript receives from gsos2.exe, seen through a fake gs that records its
// argument vector.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "platform/gsos2/Gsos2Path.h"

using namespace gsos2_test;

namespace {

// Checks how gsos2 turns OS/2 style arguments into the ones Ghostscript gets. A table row gives
// the input and the expected result, both with marks that Expand replaces by the folders of the
// current environment. Gsos2Env runs the program with a fake gs that records its arguments, and
// Received returns that record for comparison. The tests after the table cover exit codes, finding
// gs on the path and the name of the built program.
struct Case {
  const char* name;
  std::string tail;                 // one command-line tail, or
  std::vector<std::string> whole;   // whole arguments
  std::vector<std::string> expected;  // after the two options gsos2 puts first
};

std::string Expand(std::string s, const Gsos2Env& env) {
  // Folders differ from run to run, so the table holds marks: with a prefix of /tmp/c, {C}/PSFONTS
  // becomes /tmp/c/PSFONTS. The search goes on behind the inserted text, so a value containing its
  // own mark could not loop for ever.
  const std::pair<std::string, std::string> marks[] = {
      {"{ZT}", ZForm(env.Root())}, {"{T}", env.Root()}, {"{C}", env.Prefix()}};
  for (const auto& [mark, value] : marks)
    for (auto at = s.find(mark); at != std::string::npos; at = s.find(mark, at + value.size()))
      s.replace(at, mark.size(), value);
  return s;
}

const Case kCases[] = {
    {"the program's image-mode line",
     R"(-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\PSFONTS -sOutputFile=C:\TEMP\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m -r250x250 -dDOINTERPOLATE -dTextAlphaBits=2 -dGraphicsAlphaBits=4 C:\DESKTOP\A.PDF )",
     {},
     {"-dBATCH", "-dNOPAUSE", "-dSafer", "-dNOPLATFONTS", "-sFONTPATH={C}/PSFONTS",
      "-sOutputFile={C}/TEMP/tmp_Quorbelin%03d.bmp", "-sDEVICE=bmp16m", "-r250x250", "-dDOINTERPOLATE",
      "-dTextAlphaBits=2", "-dGraphicsAlphaBits=4", "{C}/Desktop/a.pdf"}},
    {"a font-path list cut at its blanks is taken back together",
     R"(-sFONTPATH=C:\PSFONTS, C:\myfonts -sOutputFile={ZT}\o.bmp {ZT}\docs\in.pdf)",
     {},
     {"-sFONTPATH={C}/PSFONTS:{C}/MyFonts", "-sOutputFile={T}/o.bmp", "{T}/docs/in.pdf"}},
    {"a font-path list given whole, with commas and semicolons",
     "",
     {R"(-sFONTPATH= C:\PSFONTS;Z:\usr\share ;, C:\MyFonts,)", "-sDEVICE=bmp16m", "in.pdf"},
     {"-sFONTPATH={C}/PSFONTS:/usr/share:{C}/MyFonts", "-sDEVICE=bmp16m", "{T}/in.pdf"}},
    {"retired device names",
     "-sDEVICE=pswrite -sDEVICE=epswrite -sDEVICE=psmono -sDEVICE=ljet4 -sDEVICE=uniprint",
     {},
     {"-sDEVICE=ps2write", "-sDEVICE=eps2write", "-sDEVICE=ps2write", "-sDEVICE=ljet4",
      "-sDEVICE=uniprint"}},
    {"paths with blanks given whole",
     "",
     {"-sDEVICE=bmp16m", R"(-sOutputFile=C:\My Temp\p%03d.bmp)", R"(C:\My Docs\a b.pdf)"},
     {"-sDEVICE=bmp16m", "-sOutputFile={C}/My Temp/p%03d.bmp", "{C}/My Docs/a b.pdf"}},
    {"double quotes group blanks in a tail",
     R"(-sDEVICE=bmp16m -sOutputFile="C:\My Temp\p%03d.bmp"  "C:\My Docs\a b.pdf")",
     {},
     {"-sDEVICE=bmp16m", "-sOutputFile={C}/My Temp/p%03d.bmp", "{C}/My Docs/a b.pdf"}},
    {"relative names, the host root and an unmapped drive",
     R"(docs\in.pdf Z:\usr\share\ D:\x.pdf)",
     {},
     {"{T}/docs/in.pdf", "/usr/share/", R"(D:\x.pdf)"}},
    {"gs's own outputs and PostScript after -c stay as they are",
     "",
     {"-sOutputFile=%stdout", "-o", "-", "-o", R"(C:\TEMP\x.prn)", "-c", R"(C:\not\a\file)", "(x)",
      "-f", R"(C:\DESKTOP\a.pdf)", R"(@C:\opts.txt)"},
     {"-sOutputFile=%stdout", "-o", "-", "-o", "{C}/TEMP/x.prn", "-c", R"(C:\not\a\file)", "(x)", "-f",
      "{C}/Desktop/a.pdf", "@{C}/opts.txt"}},
};

class ArgumentsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentsTest, GhostscriptReceives) {
  const Case& c = GetParam();
  Gsos2Env env;
  env.UseFakeGs();
  // These must exist before the run, since the expected spellings of Desktop, a.pdf and MyFonts
  // come from here.
  MakeFolders(env.Prefix() + "/Desktop");
  WriteFile(env.Prefix() + "/Desktop/a.pdf", "%PDF-1.4\n");
  MakeFolders(env.Prefix() + "/MyFonts");
  MakeFolders(env.Root() + "/docs");

  // An empty whole selects the command-line tail; otherwise the arguments are passed one by one,
  // so their blanks need no quotes.
  const RunResult r = c.whole.empty() ? env.Tail(Expand(c.tail, env)) : env.Whole([&] {
    std::vector<std::string> w;
    for (const auto& a : c.whole) w.push_back(Expand(a, env));
    return w;
  }());
  // Without an exit code set the fake gs returns 0. A failed start would leave no record worth
  // comparing, so the test stops here and shows the error text.
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // These two come before the caller's own options in each case.
  std::vector<std::string> expected = {"-dSAFER", "-sstdout=%stderr"};
  for (const auto& e : c.expected) expected.push_back(Expand(e, env));
  EXPECT_EQ(env.Received(), expected);
}

INSTANTIATE_TEST_SUITE_P(Gsos2, ArgumentsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n;
                           // Google Test accepts only letters, digits and underscores in these
                           // names, so "retired device names" becomes retired_device_names. The
                           // cast keeps negative characters away from isalnum.
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(Gsos2Exit, IsGhostscriptsOwn) {
  Gsos2Env env;
  env.UseFakeGs();
  for (int code : {0, 1, 3}) {
    // Each round overwrites the code that the fake gs returns, and gsos2 must pass it on
    // unchanged.
    env.Env()["GSOS2_TEST_EXIT"] = std::to_string(code);
    EXPECT_EQ(env.Tail(R"(-sDEVICE=bmp16m -sOutputFile=C:\TEMP\x.bmp C:\a.pdf)").exitCode, code);
  }
}

TEST(Gsos2Exit, NonZeroWhenGhostscriptCannotStart) {
  Gsos2Env env;
  env.Env()["QUORBELIN_GS"] = env.Root() + "/no-such-gs";
  const RunResult r = env.Tail(R"(-sDEVICE=bmp16m -sOutputFile=C:\TEMP\x.bmp C:\a.pdf)");
  EXPECT_NE(r.exitCode, 0);
  // The message has to name the program that was looked for.
  EXPECT_NE(r.err.find("no-such-gs"), std::string::npos) << r.err;
}

TEST(Gsos2Exit, GhostscriptIsFoundOnPath) {
  Gsos2Env env;
  MakeFolders(env.Root() + "/bin");
  ASSERT_EQ(symlink(GSOS2_TEST_FAKE_GS, (env.Root() + "/bin/gs").c_str()), 0);
  // The path holds just this folder, so the link called gs is the only candidate there, and the
  // unusual code 4 shows that it was the one run.
  env.Env()["PATH"] = env.Root() + "/bin";
  env.Env()["GSOS2_TEST_EXIT"] = "4";
  const RunResult r = env.Tail(R"(-sDEVICE=bmp16m C:\a.pdf)");
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_EQ(env.Received(),
            (std::vector<std::string>{"-dSAFER", "-sstdout=%stderr", "-sDEVICE=bmp16m", env.Prefix() + "/a.pdf"}));
}

// Compares the text of the two names; comparing the pointers would say nothing.
TEST(Gsos2Path, NamesTheBuiltExecutable) {
  // What the prefix's C:\bin\gsos2.exe is linked to must be the program the build makes.
  EXPECT_STREQ(kGsos2BuiltExe, GSOS2_TEST_EXE);
}

}  // namespace
