// The print job's Ghostscript argument strings and where a page bitmap goes
// on the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Exec.h"
#include "printing/PrintThread.h"

namespace {

using detail::GsParamsDevice;
using detail::GsParamsImage;
using detail::PageDestRect;

// Compares the text that GsParamsImage and GsParamsDevice build with strings written out here, and
// the rectangles of PageDestRect with numbers worked out by hand. The table tests walk their cases
// under SCOPED_TRACE, so a failure names its case; two more tests look at blanks inside values and
// at the length limit. No printer or window is involved. This shared start of the strings ends in
// a blank because the next argument is appended directly to it.
constexpr const char* kHead = "-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\\PSFONTS ";

// Qualities 1 to 3 select 150, 250 and 400 dpi. A value outside that range, here 0 and 4, drops
// the -r argument and leaves the rest unchanged.
TEST(PrintJobArguments, ImageModeByQuality) {
  const struct {
    LONG quality;
    const char* resolution;
  } cases[] = {{1, "-r150x150 "}, {2, "-r250x250 "}, {3, "-r400x400 "}, {0, ""}, {4, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(GsParamsImage("C:\\PSFONTS", "C:\\TEMP\\", c.quality, "C:\\DESKTOP\\a.pdf").str(),
              std::string(kHead) + "-sOutputFile=C:\\TEMP\\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m " + c.resolution +
                  "-dDOINTERPOLATE -dTextAlphaBits=2 -dGraphicsAlphaBits=4 C:\\DESKTOP\\a.pdf");
  }
}

// Only with `fit` do width and height enter the string, each divided by 8: 4960 gives 620 and 7016
// gives 877. An empty queue name still yields the spool prefix.
TEST(PrintJobArguments, DeviceModeWithAndWithoutFixedMedia) {
  const struct {
    bool fit;
    LONG width, height;
    const char* queue;
    const char* media;
    const char* spool;
  } cases[] = {
      {false, 4960, 7016, "Q_RAW", "", "\\\\spool\\Q_RAW "},
      {true, 4960, 7016, "Q_RAW",
       "-dFIXEDMEDIA -dFIXEDRESOLUTION -dDEVICEWIDTHPOINTS=620 -dDEVICEHEIGHTPOINTS=877 -dPDFFitPage ",
       "\\\\spool\\Q_RAW "},
      // 4964 / 8 = 620.5 rounds away from zero; 4 / 8 = 0.5 likewise.
      {true, 4964, 4, "LPT", "-dFIXEDMEDIA -dFIXEDRESOLUTION -dDEVICEWIDTHPOINTS=621 -dDEVICEHEIGHTPOINTS=1 -dPDFFitPage ",
       "\\\\spool\\LPT "},
      {false, 0, 0, "", "", "\\\\spool\\ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    EXPECT_EQ(GsParamsDevice("C:\\PSFONTS", c.fit, c.width, c.height, c.queue, "ljet4", "C:\\DESKTOP\\a.pdf").str(),
              std::string(kHead) + c.media + "-sOutputFile=" + c.spool + "-sDEVICE=ljet4 C:\\DESKTOP\\a.pdf");
  }
}

// Splitting the finished string must give back each value in one piece, although the string
// carries no quotes around values with blanks.
TEST(PrintJobArguments, BlanksInsideValuesReachGhostscriptWhole) {
  const ShortString image =
      GsParamsImage("C:\\PSFONTS, D:\\my fonts", "C:\\my temp\\", 1, "C:\\DESKTOP\\a b.pdf");
  const std::vector<std::string> imageArgs = tcExec::SplitCommandLine(image.str() + " ");
  EXPECT_EQ(imageArgs, (std::vector<std::string>{
                           "-dBATCH", "-dNOPAUSE", "-dSafer", "-dNOPLATFONTS", "-sFONTPATH=C:\\PSFONTS, D:\\my fonts",
                           "-sOutputFile=C:\\my temp\\tmp_Quorbelin%03d.bmp", "-sDEVICE=bmp16m", "-r150x150",
                           "-dDOINTERPOLATE", "-dTextAlphaBits=2", "-dGraphicsAlphaBits=4", "C:\\DESKTOP\\a b.pdf"}));

  const ShortString device = GsParamsDevice("C:\\PSFONTS", false, 0, 0, "Q_RAW", "bad device", "C:\\x y\\a.pdf");
  const std::vector<std::string> deviceArgs = tcExec::SplitCommandLine(device.str() + " ");
  // Five common arguments, the output file, the device and the PDF make eight. The assertion ends
  // the test before indexes 6 and 7 could be read out of range.
  ASSERT_EQ(deviceArgs.size(), 8u);
  EXPECT_EQ(deviceArgs[6], "-sDEVICE=bad device");
  EXPECT_EQ(deviceArgs[7], "C:\\x y\\a.pdf");
}

TEST(PrintJobArguments, TheWholeStringStopsAt255Characters) {
  const std::string pdf = "C:\\DESKTOP\\" + std::string(200, 'p') + ".pdf";
  const ShortString s = GsParamsImage("C:\\PSFONTS", "C:\\TEMP\\", 2, pdf);
  // The options before the path take 187 characters, so 68 of the path's 215 still fit; the cut
  // falls inside the file name.
  ASSERT_EQ(s.Length(), 255u);
  const std::string full = std::string(kHead) +
                           "-sOutputFile=C:\\TEMP\\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m -r250x250 "
                           "-dDOINTERPOLATE -dTextAlphaBits=2 -dGraphicsAlphaBits=4 " + pdf;
  EXPECT_EQ(s.str(), full.substr(0, 255));
}

// Without `fit` the image takes the full page width and hangs from the top edge: 1650 * 4960 /
// 1275 gives 6419, so the bottom lies at 7016 - 6419 = 597. On the 7016 x 4960 page the same image
// would be about 9080 high, and the height is limited to 4960. With `fit` the whole page is the
// destination.
TEST(PrintJobPage, DestinationRectangles) {
  const struct {
    bool fit;
    LONG bmpW, bmpH, pageW, pageH;
    TRect dest;
    LONG scaled;  // -1: not asked
  } cases[] = {
      {false, 1275, 1650, 4960, 7016, {0, 597, 4960, 7016}, 6419},
      {false, 1240, 1754, 4960, 7016, {0, 0, 4960, 7016}, 7016},
      {false, 1275, 1650, 7016, 4960, {0, 0, 7016, 4960}, 4960},
      // A landscape page image at the top of a portrait page.
      {false, 2000, 1000, 4960, 7016, {0, 7016 - 2480, 4960, 7016}, 2480},
      {true, 1275, 1650, 4960, 7016, {0, 0, 4960, 7016}, -1},
      {true, 1000, 100, 7016, 4960, {0, 0, 7016, 4960}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bmpW << "x" << c.bmpH << " on " << c.pageW << "x" << c.pageH << " fit "
                                    << c.fit);
    // Starts at the table's "not asked" value, so the `fit` cases pass only if the call leaves no
    // height here.
    LONG scaled = -1;
    const TRect r = PageDestRect(c.fit, c.bmpW, c.bmpH, c.pageW, c.pageH, &scaled);
    EXPECT_EQ(r.Left, c.dest.Left);
    EXPECT_EQ(r.Bottom, c.dest.Bottom);
    EXPECT_EQ(r.Right, c.dest.Right);
    EXPECT_EQ(r.Top, c.dest.Top);
    EXPECT_EQ(scaled, c.scaled);
  }
}

}  // namespace
