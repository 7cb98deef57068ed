// Contexts on the test scheduler's queues: page extents, documents that arrive as
// one-page PDF jobs, and the failures a caller must hear of.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "SpoolerTestSupport.h"

using namespace spooltest;

namespace {

class Contexts : public testing::Test {
 protected:
  void SetUp() override {
    if (CupsDir().empty()) GTEST_SKIP() << "no test scheduler (CUPS_SERVER / QUORBELIN_TEST_CUPS_DIR unset)";
    IsolateProcess();
  }
  static std::string Title(const char* what) { return std::string(what) + " " + std::to_string(getpid()); }
};

struct Opened {
  HDC dc = 0;
  explicit Opened(const std::string& queue, LONG kind = OD_INFO, PDRIVDATA data = nullptr) {
    name = queue;
    DEVOPENSTRUC dop{};
    dop.pszLogAddress = name.data();
    dop.pszDriverName = driver.data();
    dop.pdriv = data;
    dop.pszDataType = type.data();
    dc = DevOpenDC(0, kind, "*", kind == OD_INFO ? 4 : 9, &dop, 0);
  }
  ~Opened() {
    if (dc) DevCloseDC(dc);
  }
  std::pair<LONG, LONG> Page() const {
    LONG w = -1, h = -1;
    DevQueryCaps(dc, CAPS_WIDTH, 1, &w);
    DevQueryCaps(dc, CAPS_HEIGHT, 1, &h);
    return {w, h};
  }
  std::string name, driver = "ECUPS", type = "PM_Q_STD";
};

std::string JobTitle(int id) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::string t = "(no such job)";
  for (int i = 0; i < n; ++i)
    if (jobs[i].id == id) t = jobs[i].title ? jobs[i].title : "";
  cupsFreeJobs(n, jobs);
  return t;
}

int JobsTitled(const std::string& title) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (jobs[i].title && title == jobs[i].title) ++count;
  cupsFreeJobs(n, jobs);
  return count;
}

std::string Tool(const std::vector<std::string>& argv) {
  std::string out;
  RunTool(argv, &out);
  return out;
}

}  // namespace

TEST_F(Contexts, PageExtentsOfEachKindOfQueue) {
  const struct {
    const char* queue;
    LONG w, h;
  } cases[] = {
      {"Q_PDF", 4960, 7016},    // A4 at 600 dpi
      {"Q_CLASS", 4960, 7016},  // a class answers with its first member's page
      {"Q_RAW", 4960, 7016},    // no media, no resolution: the default page
      {"Q_PS", 2479, 3508},     // the generic PostScript printer's A4 at 300 dpi
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    Opened info(c.queue);
    ASSERT_NE(info.dc, 0u) << std::hex << WinGetLastError(0);
    EXPECT_EQ(info.Page(), std::make_pair(c.w, c.h));
    // a printing context of the same queue reports the same page
    Opened printing(c.queue, OD_QUEUED);
    ASSERT_NE(printing.dc, 0u);
    EXPECT_EQ(printing.Page(), info.Page());
  }
  Opened pdf("Q_PDF");
  LONG caps[10] = {};
  ASSERT_TRUE(DevQueryCaps(pdf.dc, CAPS_FAMILY, 10, caps));
  EXPECT_EQ(caps[CAPS_FAMILY], OD_INFO);
  EXPECT_EQ(caps[CAPS_HORIZONTAL_RESOLUTION], 23622);  // 600 dpi in pels per metre
  LONG colours = 0;
  Opened raw("Q_RAW");
  DevQueryCaps(raw.dc, CAPS_COLORS, 1, &colours);
  EXPECT_EQ(colours, 2);  // the raw queue prints in monochrome by default
}

TEST_F(Contexts, OpenFailsForAMissingQueueAndWithoutAScheduler) {
  {
    Opened missing("Q_NOT_THERE");
    EXPECT_EQ(missing.dc, 0u);
    EXPECT_EQ(WinGetLastError(0), PMERR_SPL_QUEUE_NOT_FOUND);
  }
  const std::string old = std::getenv("CUPS_SERVER");
  setenv("CUPS_SERVER", (TempDir() + "/no.sock").c_str(), 1);
  HDC dc = 1;
  ERRORID err = 0;
  std::thread([&] {  // a new thread: libcups reads CUPS_SERVER afresh
    Opened o("Q_PDF", OD_QUEUED);
    dc = o.dc;
    err = WinGetLastError(0);
  }).join();
  setenv("CUPS_SERVER", old.c_str(), 1);
  EXPECT_EQ(dc, 0u);
  EXPECT_EQ(err, PMERR_SPL_NO_SCHEDULER);
}

TEST_F(Contexts, BitmapInARectangleArrivesAsOnePagePdfWithItsTitle) {
  const Picture pic = Pattern(300, 200);
  const POINTL src[2] = {{0, 0}, {300, 200}};
  const POINTL dest[2] = {{0, 597}, {4960, 7016}};  // full width at the top of the page
  const std::string title = Title("image page");
  const PrintResult r = PrintPicture("Q_PDF", title, pic, src, dest);
  ASSERT_EQ(r.endDoc, DEV_OK) << std::hex << r.error;
  EXPECT_EQ(r.close, DEV_OK);
  ASSERT_GT(r.job, 0);
  const auto file = WaitForJobFile(r.job, {"Q_PDF"});
  ASSERT_TRUE(file);
  EXPECT_EQ(JobTitle(r.job), title);

  const std::string info = Tool({"pdfinfo", *file});
  EXPECT_NE(info.find("Title:           " + title), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.191 x 841.918 pts (A4)"), std::string::npos) << info;
  // one image, at its own size
  const std::string list = Tool({"pdfimages", "-list", *file});
  EXPECT_NE(list.find("image     300   200  rgb     3   8  image  no"), std::string::npos) << list;
  // its pels unchanged
  const std::string dir = TempDir();
  ASSERT_EQ(RunTool({"pdfimages", *file, dir + "/i"}), 0);
  const auto img = ReadPnm(dir + "/i-000.ppm");
  ASSERT_TRUE(img);
  ASSERT_EQ(img->w, 300);
  for (int y = 0; y < 200; y += 37)
    for (int x = 0; x < 300; x += 41) {
      const std::uint32_t v = pic.At(x, y);
      const unsigned char* p = &img->data[(static_cast<std::size_t>(y) * 300 + x) * 3];
      ASSERT_EQ((p[0] << 16) | (p[1] << 8) | p[2], static_cast<int>(v)) << x << "," << y;
    }
  // placed where it was sent: rendered at 30 dpi (a page of 248 x 351), the empty band of
  // 597 pels (about 30 pels at this size) is at the bottom and the red corner at the top left
  ASSERT_EQ(RunTool({"pdftoppm", "-r", "30", "-singlefile", *file, dir + "/r"}), 0);
  const auto page = ReadPnm(dir + "/r.ppm");
  ASSERT_TRUE(page);
  auto at = [&](int x, int y) {
    const unsigned char* p = &page->data[(static_cast<std::size_t>(y) * page->w + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(at(page->w / 2, page->h - 5), 0xFFFFFF);  // the band below the picture is empty
  EXPECT_EQ(at(2, 2), 0xFF0000);
  EXPECT_NE(at(page->w / 2, page->h - 40), 0xFFFFFF);  // the picture reaches down to the band
}

TEST_F(Contexts, JobRefusedByAStoppedQueueIsReportedByEndAndClose) {
  const Picture pic = Pattern(16, 16);
  const POINTL src[2] = {{0, 0}, {16, 16}};
  const POINTL dest[2] = {{0, 0}, {1000, 1000}};
  const PrintResult r = PrintPicture("Q_STOPPED", Title("refused"), pic, src, dest);
  EXPECT_EQ(r.endDoc, DEVESC_ERROR);
  EXPECT_EQ(r.close, DEV_ERROR);
  EXPECT_EQ(r.error, PMERR_SPL_JOB_REFUSED);
  EXPECT_EQ(r.job, 0);
}

TEST_F(Contexts, QueueThatVanishesBeforeTheEndOfTheDocument) {
  const std::string name = "Q_GONE_" + std::to_string(getpid());
  auto q = std::make_unique<TempQueue>(
      name, std::vector<std::string>{"-E", "-v", "qfile:" + CupsDir() + "/out", "-P",
                                     std::string(QUORBELIN_SOURCE_DIR) + "/scripts/cups/quorbelin-pdf-sink.ppd"});
  ASSERT_TRUE(q->ok());
  Opened dc(name, OD_QUEUED);
  ASSERT_NE(dc.dc, 0u);
  const std::string title = Title("vanished");
  DevEscape(dc.dc, DEVESC_STARTDOC, static_cast<LONG>(title.size() + 1), title.c_str(), nullptr, nullptr);
  q.reset();  // lpadmin -x
  EXPECT_EQ(DevEscape(dc.dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);
  const ERRORID e = WinGetLastError(0);
  EXPECT_TRUE(e == PMERR_SPL_JOB_REFUSED || e == PMERR_SPL_QUEUE_NOT_FOUND) << std::hex << e;
  EXPECT_EQ(DevCloseDC(dc.dc), DEV_ERROR);
  dc.dc = 0;
}

TEST_F(Contexts, ClassJobLandsOnAMemberAndAnEmptyTitleIsAllowed) {
  const Picture pic = Pattern(8, 8);
  const POINTL src[2] = {{0, 0}, {8, 8}};
  const POINTL dest[2] = {{100, 100}, {900, 900}};
  const PrintResult r = PrintPicture("Q_CLASS", "", pic, src, dest);
  ASSERT_EQ(r.endDoc, DEV_OK) << std::hex << r.error;
  EXPECT_TRUE(WaitForJobFile(r.job, {"Q_M1", "Q_M2"}));
}

TEST_F(Contexts, DocumentClosedWithoutItsEndSubmitsNothing) {
  const std::string title = Title("never ended");
  {
    Opened dc("Q_PDF", OD_QUEUED);
    ASSERT_NE(dc.dc, 0u);
    EXPECT_EQ(DevEscape(dc.dc, DEVESC_STARTDOC, static_cast<LONG>(title.size() + 1), title.c_str(), nullptr, nullptr),
              DEV_OK);
    EXPECT_EQ(DevEscape(dc.dc, DEVESC_STARTDOC, 1, "", nullptr, nullptr), DEVESC_ERROR);  // one at a time
    EXPECT_EQ(WinGetLastError(0), PMERR_DOC_ALREADY_STARTED);
  }  // DevCloseDC
  EXPECT_EQ(JobsTitled(title), 0);
  Opened dc("Q_PDF", OD_QUEUED);
  EXPECT_EQ(DevEscape(dc.dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr), DEVESC_ERROR);
  EXPECT_EQ(WinGetLastError(0), PMERR_DOC_NOT_STARTED);
  Opened info("Q_PDF");
  EXPECT_EQ(DevEscape(info.dc, DEVESC_STARTDOC, 1, "", nullptr, nullptr), DEVESC_ERROR);
  EXPECT_EQ(WinGetLastError(0), PMERR_INV_DC_TYPE);
}

TEST_F(Contexts, SourceOutsideTheBitmapIsClippedWithItsTarget) {
  // Source (-100, 0)-(200, 200) of a 100 x 200 picture onto (0, 0)-(3000, 2000): only
  // the picture's own 100 columns are sent, onto the target's right third.
  const Picture pic = Pattern(100, 200);
  const POINTL src[2] = {{-100, 0}, {200, 200}};
  const POINTL dest[2] = {{0, 0}, {3000, 2000}};
  const PrintResult r = PrintPicture("Q_PDF", Title("clipped"), pic, src, dest);
  ASSERT_EQ(r.endDoc, DEV_OK);
  const auto file = WaitForJobFile(r.job, {"Q_PDF"});
  ASSERT_TRUE(file);
  const std::string list = Tool({"pdfimages", "-list", *file});
  EXPECT_NE(list.find("image     100   200"), std::string::npos) << list;
  // 1000 pels left of the picture, 1000 pels wide: x-ppi = 100 / (1000 pels / 600 dpi) = 60
  EXPECT_NE(list.find("    60    60"), std::string::npos) << list;
}
