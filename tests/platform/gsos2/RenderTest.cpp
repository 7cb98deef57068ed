// gsos2.exe running the host's Ghostscript for real, with output to files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Harness.h"

using namespace gsos2_test;

namespace {

// Ends in a blank so that a test can append the input path directly. gs replaces %03d with the
// page number, giving 001, 002 and so on.
const char* const kImageTail =
    R"(-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\PSFONTS -sOutputFile=C:\TEMP\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m -r150x150 -dDOINTERPOLATE -dTextAlphaBits=2 -dGraphicsAlphaBits=4 )";

// Reads a little-endian number of up to four bytes, highest byte first. The bytes D8 04 00 00
// become 0x04D8, which is 1240. The cast to unsigned char matters: a negative char such as D8
// would otherwise set all the upper bits. The caller must make sure that the bytes exist.
std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::vector<std::string> Bitmaps(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that was never created counts as having no bitmaps, which lets tests of failed runs
  // use this too.
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("tmp_Quorbelin", 0) == 0) names.push_back(e.path().filename());
  // Directory iteration has no fixed order. The zero-padded numbers make sorting by name the same
  // as sorting by page.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Gsos2Render, PdfPagesBecomeNumberedBitmapsInTheTempFolder) {
  Gsos2Env env;
  MakeFolders(env.Prefix() + "/DESKTOP");
  MakePdf(env.Prefix() + "/DESKTOP/three.pdf", 3);

  const RunResult r = env.Tail(std::string(kImageTail) + R"(C:\DESKTOP\three.pdf)");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::string temp = env.Prefix() + "/TEMP";
  ASSERT_EQ(Bitmaps(temp), (std::vector<std::string>{"tmp_Quorbelin001.bmp", "tmp_Quorbelin002.bmp",
                                                      "tmp_Quorbelin003.bmp"}));
  for (const auto& name : Bitmaps(temp)) {
    const std::string bmp = ReadFile(temp + "/" + name);
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below are inside the data.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Offset 2 holds the file size, 18 the width, 22 the height and 28 the bits per pixel. A4 is
    // 595 by 842 points, and 595 / 72 * 150 is about 1240, 842 / 72 * 150 about 1754.
    EXPECT_EQ(Le(bmp, 2, 4), bmp.size());
    EXPECT_EQ(Le(bmp, 18, 4), 1240u) << name;  // A4 at 150 dpi
    EXPECT_EQ(Le(bmp, 22, 4), 1754u) << name;
    EXPECT_EQ(Le(bmp, 28, 2), 24u) << name;
  }
  // gs's messages are kept off its standard output.
  EXPECT_EQ(r.out, "");
}

TEST(Gsos2Render, PathsWithBlanksGivenWholeStayOneArgument) {
  Gsos2Env env;
  MakeFolders(env.Prefix() + "/My Docs");
  MakeFolders(env.Prefix() + "/My Temp");
  MakePdf(env.Prefix() + "/My Docs/two pages.pdf", 2);

  // The output path says "my temp" while the folder on disk is "My Temp", so the run also depends
  // on names being matched without regard to case.
  const RunResult r = env.Whole({"-dBATCH", "-dNOPAUSE", "-sDEVICE=bmp16m", "-r20",
                           R"(-sOutputFile=C:\my temp\tmp_Quorbelin%03d.bmp)", R"(C:\My Docs\two pages.pdf)"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Bitmaps(env.Prefix() + "/My Temp"),
            (std::vector<std::string>{"tmp_Quorbelin001.bmp", "tmp_Quorbelin002.bmp"}));
}

// A one-page PDF that names a Type 1 font without embedding it.
std::string PdfUsingFont(const std::string& font) {
  const std::string content = "BT /F1 36 Tf 72 700 Td (Hello) Tj ET";
  // Object numbers are positions in this list plus one. References such as "5 0 R" break if the
  // order changes.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
      " /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /" + font + " >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended. The first is 9, the length of the header
    // line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The table has one entry more than there are objects, because entry 0 is the head of the free
  // list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes, including the blank before the newline. The
    // first one reads "0000000009 00000 n ".
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST(Gsos2Render, EveryFontPathItemReachesGhostscript) {
  const std::string urw = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  std::string font = ReadFile(urw);
  if (font.empty()) GTEST_SKIP() << "no " << urw;
  // The same font under a name that only the second font-path item provides.
  const std::string from = "NimbusSans-Regular", to = "QuorbelinTestSans1";
  for (auto at = font.find(from); at != std::string::npos; at = font.find(from, at)) font.replace(at, from.size(), to);

  Gsos2Env env;
  MakeFolders(env.Prefix() + "/MyFonts");
  WriteFile(env.Prefix() + "/MyFonts/qts.t1", font);
  MakeFolders(env.Prefix() + "/DESKTOP");
  // The PDF only names the font, so gs has to look for it on the font path.
  WriteFile(env.Prefix() + "/DESKTOP/font.pdf", PdfUsingFont(to));

  // The program joins the items with ", ", which the tail's blanks split again.
  const RunResult r = env.Tail(
      R"(-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\PSFONTS, C:\MYFONTS -sOutputFile=C:\TEMP\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m -r20x20 C:\DESKTOP\font.pdf)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Looks for gs's own loading message, since a bitmap would also come out with a substitute font.
  // The path has the folder's spelling on disk, MyFonts, not the MYFONTS of the tail.
  EXPECT_NE(r.err.find("Loading font " + to + " (or substitute) from " + env.Prefix() + "/MyFonts/qts.t1"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Bitmaps(env.Prefix() + "/TEMP"), std::vector<std::string>{"tmp_Quorbelin001.bmp"});
}

struct DeviceCase {
  const char* device;
  const char* begins;
};

class RetiredDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(RetiredDevice, StillWritesPostScript) {
  Gsos2Env env;
  MakePdf(env.Prefix() + "/one.pdf", 1);
  const RunResult r = env.Tail(std::string("-dBATCH -dNOPAUSE -sDEVICE=") + GetParam().device +
                         R"( -sOutputFile=C:\TEMP\out.ps C:\one.pdf)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string ps = ReadFile(env.Prefix() + "/TEMP/out.ps");
  // Compares just the opening bytes. A missing or short file gives a shorter string and fails the
  // check without throwing.
  EXPECT_EQ(ps.substr(0, std::string(GetParam().begins).size()), GetParam().begins);
}

// The newline in the first two cases rules out an EPSF header, which continues on the same line.
INSTANTIATE_TEST_SUITE_P(Gsos2, RetiredDevice,
                         ::testing::Values(DeviceCase{"pswrite", "%!PS-Adobe-3.0\n"},
                                           DeviceCase{"psmono", "%!PS-Adobe-3.0\n"},
                                           DeviceCase{"epswrite", "%!PS-Adobe-3.0 EPSF-3.0"}),
                         [](const auto& info) { return std::string(info.param.device); });

struct FailureCase {
  const char* name;
  const char* tail;
};

class FailingRun : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingRun, EndsNonZeroWithoutBitmaps) {
  Gsos2Env env;
  MakePdf(env.Prefix() + "/one.pdf", 1);
  const RunResult r = env.Tail(GetParam().tail);
  EXPECT_NE(r.exitCode, 0) << r.err;
  // Checks that a failed run leaves no bitmap behind that a caller could take for a page.
  EXPECT_TRUE(Bitmaps(env.Prefix() + "/TEMP").empty());
}

// Each case has one thing wrong: the first names a valid device but no existing input, the second
// an existing input but no valid device.
INSTANTIATE_TEST_SUITE_P(
    Gsos2, FailingRun,
    ::testing::Values(
        FailureCase{"missing_pdf", R"(-dBATCH -dNOPAUSE -sDEVICE=bmp16m -r20 -sOutputFile=C:\TEMP\tmp_Quorbelin%03d.bmp C:\missing.pdf)"},
        FailureCase{"unknown_device", R"(-dBATCH -dNOPAUSE -sDEVICE=nosuchdevice -r20 -sOutputFile=C:\TEMP\tmp_Quorbelin%03d.bmp C:\one.pdf)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
