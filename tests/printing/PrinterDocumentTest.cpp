// Documents on the shared test scheduler's queues: the refusals in and out of
// a document, pages as jobs of their own, where a bitmap lands on the page,
// the page's extents and the job-properties dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "PrinterTestSupport.h"
#include "platform/spooler/DevContext.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/detail/Contexts.h"
#include "platform/ui/Graphics.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

using namespace printer_test;

// Colours are 0xRRGGBB. The same constants paint the bitmaps and are compared with the rendered
// pages.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A picture whose upper half is red and lower half blue.
std::unique_ptr<TBitmap> TwoBands(LONG w, LONG h) {
  auto b = std::make_unique<TBitmap>();
  // The whole bitmap starts blue and the loop repaints rows 0 to h / 2 - 1 in red. An odd height
  // leaves the extra row blue: h = 5 gives two red rows and three blue ones.
  b->SetSize(w, h, static_cast<TColor>(kBlue));
  for (LONG y = 0; y < h / 2; ++y)
    for (LONG x = 0; x < w; ++x) b->SetPixel(x, y, static_cast<TColor>(kRed));
  return b;
}

// Near enough to a pure colour (the page is rendered with smoothing).
bool Is(std::uint32_t pel, std::uint32_t colour) {
  // Compares red, green and blue separately and lets each differ by up to 40, so 0xD70000 still
  // counts as kRed (255 - 215 = 40) but 0xD60000 does not. The casts to int come before the
  // subtraction because an unsigned difference would wrap instead of going negative.
  for (int shift : {16, 8, 0})
    if (std::abs(int((pel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 40) return false;
  return true;
}

// Each test gets its own printer object with Q_PDF selected and no document open, so the state is
// 1 when the body starts. The members' order matters: user_ is declared first, so it is in place
// before the printer is made and outlives it.
class PrinterDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveSharedScheduler()) GTEST_SKIP() << "needs the private CUPS scheduler (CUPS_SERVER)";
    ProcessFolder();
    printer_ = std::make_unique<TPrinter>();
    // A missing queue ends the set-up here and the test body does not run, so the negative index
    // never reaches SetPrinterIndex.
    ASSERT_GE(IndexOf(*printer_, "Q_PDF"), 0);
    printer_->SetPrinterIndex(IndexOf(*printer_, "Q_PDF"));
  }
  // One page: the bitmap onto dest, as one document titled `title`.
  void PrintPage(const std::string& title, TBitmap* bitmap, const TRect& dest) {
    // The title has to be set before BeginDoc and no document may be open, or BeginDoc throws. The
    // bitmap must not be null, since its size gives the source rectangle.
    TPrinter& p = *printer_;
    p.Title = title;
    p.BeginDoc();
    p.PrintBitmap(bitmap, TRect{0, 0, bitmap->Width(), bitmap->Height()}, dest);
    p.EndDoc();
  }
  // Gives an empty string unless exactly one ended job has the title. The job's queue is checked
  // against the queue selected now, so call this before selecting another one.
  std::string PrintedFile(const std::string& title) {
    auto jobs = EndedJobs(title, 1);
    if (jobs.size() != 1) return "";
    EXPECT_EQ(jobs[0].queue, mQueueName.Get().str());
    return OutputFile(jobs[0]);
  }
  ScriptedUser user_;
  std::unique_ptr<TPrinter> printer_;
};

TEST_F(PrinterDocument, OutsideADocumentPagesAndEndsAreRefused) {
  TPrinter& p = *printer_;
  TBitmap b;
  b.SetSize(4, 4);
  // The refusal comes as an exception whose text ErrorOf returns. It clears LastOK but leaves the
  // state at 1, so the printer stays usable.
  EXPECT_EQ(ErrorOf([&] { p.EndDoc(); }), "Tried to call 'EndDoc' while not in document.");
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(ErrorOf([&] { p.PrintBitmap(&b, TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}); }),
            "Tried to call 'PrintBitmap' while not in document.");
  EXPECT_EQ(p.State, 1);
}

TEST_F(PrinterDocument, InsideADocumentEverythingButItsPagesIsRefusedAndTheDocumentSurvives) {
  TPrinter& p = *printer_;
  const LONG index = p.PrinterIndex;
  p.Title = UniqueName("refusals");
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  EXPECT_TRUE(p.LastOK);
  EXPECT_EQ(p.State, 2);
  EXPECT_EQ(p.PageNumber, 1);
  EXPECT_FALSE(p.Aborted);
  // Kept so that the check after the refusals can show that the document still draws into this
  // very space, not into a reopened one.
  const HPS space = p.Canvas->Handle;
  EXPECT_NE(space, 0u);
  EXPECT_EQ(p.Canvas->Pen.Color, clBlack);
  EXPECT_EQ(p.Canvas->Brush.Color, clWhite);
  ASSERT_NE(p.Canvas->Font(), nullptr);
  EXPECT_EQ(p.Canvas->Font()->Name, "Courier New");
  EXPECT_EQ(p.Canvas->Font()->Size, 10);

  EXPECT_EQ(ErrorOf([&] { p.BeginDoc(); }), "Tried to call 'BeginDoc' while in document.");
  EXPECT_FALSE(p.LastOK);
  // LastOK is set back by hand before the next call. Otherwise the false left by the previous
  // refusal would hide a call that forgets to clear it.
  p.LastOK = true;
  EXPECT_EQ(ErrorOf([&] { p.SetPrinterIndex(IndexOf(p, "Q_PS")); }),
            "Tried to call 'SetPrinterIndex' while in document.");
  EXPECT_FALSE(p.LastOK);
  p.LastOK = true;
  EXPECT_EQ(ErrorOf([&] { p.OptionsDlg(); }), "Tried to call 'OptionsDlg' while in document.");
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(user_.Count(), 0u) << "no dialog inside a document";
  p.PrintBitmap(nullptr, TRect{0, 0, 1, 1}, TRect{0, 0, 1, 1});  // nothing, no error

  EXPECT_TRUE(p.Printing());
  EXPECT_EQ(p.Canvas->Handle, space);
  EXPECT_EQ(p.PrinterIndex, index);
  EXPECT_EQ(mQueueName.Get().str(), "Q_PDF");
  const std::string title = p.Title;
  p.EndDoc();
  EXPECT_EQ(p.State, 1);
  EXPECT_EQ(p.Canvas->Handle, 0u);
  EXPECT_NE(p.DeviceContext, 0u);
  auto jobs = EndedJobs(title, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, "Q_PDF");
}

TEST_F(PrinterDocument, TwoPagesAreTwoJobsInTheirOrder) {
  auto b = TwoBands(60, 80);
  // Both titles share one unique stem, so EndedJobs finds only this run's jobs and each page can
  // be looked up by its own title.
  const std::string stem = UniqueName("tmp_Q");
  const TRect page{0, 0, printer_->PageWidth(), printer_->PageHeight()};
  PrintPage(stem + "001", b.get(), page);
  PrintPage(stem + "002", b.get(), page);
  auto first = EndedJobs(stem + "001", 1);
  auto second = EndedJobs(stem + "002", 1);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // The scheduler numbers jobs upwards, so the smaller id shows that page 001 was handed over
  // first.
  EXPECT_LT(first[0].id, second[0].id);
  for (const auto& job : {first[0], second[0]}) {
    EXPECT_EQ(job.queue, "Q_PDF");
    EXPECT_EQ(ReadFile(OutputFile(job)).substr(0, 5), "%PDF-");
  }
}

TEST_F(PrinterDocument, EveryTransferGivesBackItsMemoryContext) {
  TPrinter& p = *printer_;
  p.Title = UniqueName("transfers");
  p.BeginDoc();
  // The count is taken after BeginDoc so that the document's own handles are part of the baseline.
  // Each transfer must return to it, including those with nothing to draw: an unsized bitmap, a
  // source starting at 100 in a picture 40 wide, and a destination of zero width.
  const std::size_t open = detail::OpenHandles();
  auto bands = TwoBands(40, 20);
  TBitmap empty;
  const struct {
    const char* what;
    TBitmap* bitmap;
    TRect source, dest;
  } cases[] = {
      {"whole bitmap", bands.get(), TRect{0, 0, 40, 20}, TRect{0, 0, 400, 200}},
      {"empty bitmap", &empty, TRect{0, 0, 40, 20}, TRect{0, 0, 400, 200}},
      {"source beside the bitmap", bands.get(), TRect{100, 100, 140, 120}, TRect{0, 0, 400, 200}},
      {"empty destination", bands.get(), TRect{0, 0, 40, 20}, TRect{10, 10, 10, 10}},
  };
  for (const auto& c : cases) {
    p.PrintBitmap(c.bitmap, c.source, c.dest);
    EXPECT_EQ(detail::OpenHandles(), open) << c.what;
  }
  p.EndDoc();
  EXPECT_TRUE(p.LastOK);
  EXPECT_EQ(EndedJobs(p.Title, 1).size(), 1u);
}

TEST_F(PrinterDocument, ThePageAnswersTheSameExtentsInAndOutOfADocument) {
  TPrinter& p = *printer_;
  const LONG w = p.PageWidth(), h = p.PageHeight();
  // A4 at 600 dpi: 210 mm / 25.4 * 600 is about 4960 and 297 mm / 25.4 * 600 about 7016.
  EXPECT_EQ(w, 4960);
  EXPECT_EQ(h, 7016);
  p.Title = UniqueName("extents");
  p.BeginDoc();
  EXPECT_EQ(p.PageWidth(), w);
  EXPECT_EQ(p.PageHeight(), h);
  p.EndDoc();
}

TEST_F(PrinterDocument, TheBitmapFillsItsDestinationRectangleOnThePage) {
  TPrinter& p = *printer_;
  const LONG w = p.PageWidth(), h = p.PageHeight();
  auto b = TwoBands(200, 100);

  // Stretched over the whole page: red above, blue below, no white.
  const std::string whole = UniqueName("whole-page");
  PrintPage(whole, b.get(), TRect{0, 0, w, h});
  // At full width at the top with the bitmap's proportions: 2480 pels high.
  const std::string top = UniqueName("top-band");
  // The bitmap is 200 x 100, so a width of 4960 gives a height of 4960 * 100 / 200 = 2480. Page
  // coordinates count upwards from the bottom edge, so the band at the top runs from 7016 - 2480 =
  // 4536 to 7016.
  const LONG scaled = 2480;
  PrintPage(top, b.get(), TRect{0, h - scaled, w, h});

  auto wholePage = RenderPage(PrintedFile(whole), 20);
  auto topPage = RenderPage(PrintedFile(top), 20);
  ASSERT_TRUE(wholePage && topPage);
  const auto& a = *wholePage;
  const int x = a.width / 2;
  // The rendered picture counts its rows from the top, unlike the page. The samples keep 5 percent
  // away from the seam at half height, where smoothing mixes the two colours.
  EXPECT_TRUE(Is(a.At(x, a.height * 5 / 100), kRed));
  EXPECT_TRUE(Is(a.At(x, a.height * 45 / 100), kRed));
  EXPECT_TRUE(Is(a.At(x, a.height * 55 / 100), kBlue));
  EXPECT_TRUE(Is(a.At(x, a.height * 95 / 100), kBlue));
  // Samples close to the left and right edges show that the bitmap reaches them without a margin.
  EXPECT_TRUE(Is(a.At(2, a.height / 2 - 5), kRed));
  EXPECT_TRUE(Is(a.At(a.width - 3, a.height / 2 + 5), kBlue));

  const auto& t = *topPage;
  // The band covers 2480 / 7016 of the page from its top edge.
  EXPECT_TRUE(Is(t.At(x, t.height * 5 / 100), kRed));
  // The band ends at 2480 / 7016, about 35.3 percent of the height, and its colours meet at half
  // of that, about 17.7 percent. The samples at 15 and 21 percent lie on either side of the seam,
  // those at 33 and 38 on either side of the lower edge.
  EXPECT_TRUE(Is(t.At(x, t.height * 15 / 100), kRed));
  EXPECT_TRUE(Is(t.At(x, t.height * 21 / 100), kBlue));
  EXPECT_TRUE(Is(t.At(x, t.height * 33 / 100), kBlue));
  EXPECT_TRUE(Is(t.At(x, t.height * 38 / 100), kWhite));
  EXPECT_TRUE(Is(t.At(x, t.height * 90 / 100), kWhite));
  EXPECT_TRUE(Is(t.At(2, t.height * 10 / 100), kRed));
  EXPECT_TRUE(Is(t.At(t.width - 3, t.height * 30 / 100), kBlue));
}

TEST_F(PrinterDocument, TheJobPropertiesDialogChangesTheMediaOfTheFollowingPages) {
  TPrinter& p = *printer_;
  ASSERT_EQ(p.PageWidth(), 4960);
  std::string chosen;
  // The handler plays the user: it edits the options in place and its result says whether the
  // dialog was accepted. If several media names contain A5, the last one wins, and chosen stays
  // empty if none does.
  user_.AnswerJobProperties([&](std::vector<JobOption>& options) {
    for (auto& o : options) {
      if (o.key != "media") continue;
      for (const auto& c : o.choices) {
        if (c.find("a5") != std::string::npos || c.find("A5") != std::string::npos) {
          o.value = c;
          chosen = c;
        }
      }
    }
    return true;
  });
  const HDC before = p.DeviceContext;
  p.OptionsDlg();
  ASSERT_EQ(user_.Count(), 1u);
  EXPECT_EQ(user_.Records()[0].what, "jobprops");
  EXPECT_EQ(user_.Records()[0].title, "Q_PDF");
  ASSERT_FALSE(chosen.empty()) << "the dialog offered no A5 media";
  // A5 at 600 dpi: 148 x 210 mm.
  EXPECT_EQ(p.State, 1);
  EXPECT_NE(p.DeviceContext, 0u);
  (void)before;
  // 148 mm / 25.4 * 600 is about 3496 and 210 mm / 25.4 * 600 about 4961. The changed extents show
  // that the dialog's result reached the open information context without selecting the queue
  // again.
  EXPECT_NEAR(p.PageWidth(), 3496, 2);
  EXPECT_NEAR(p.PageHeight(), 4961, 2);

  // The next document is an A5 page.
  auto b = TwoBands(10, 10);
  const std::string title = UniqueName("a5");
  PrintPage(title, b.get(), TRect{0, 0, p.PageWidth(), p.PageHeight()});
  auto size = PageSizePoints(PrintedFile(title));
  ASSERT_TRUE(size);
  // The same sheet in points, 72 to the inch: 148 / 25.4 * 72 = 419.5 and 210 / 25.4 * 72 = 595.3.
  EXPECT_NEAR(size->first, 419.5, 1.0);
  EXPECT_NEAR(size->second, 595.3, 1.0);

  // The queue itself keeps its A4; only this object's copy changed.
  TPrinter other;
  EXPECT_EQ(other.PageWidth(), 4960);

  // A cancelled dialog leaves the properties as they were.
  user_.AnswerJobProperties([](std::vector<JobOption>& options) {
    // The media is changed before the cancel on purpose: the edited options must be dropped, not
    // merely left untouched.
    for (auto& o : options)
      if (o.key == "media" && !o.choices.empty()) o.value = o.choices.front();
    return false;
  });
  p.OptionsDlg();
  EXPECT_NEAR(p.PageWidth(), 3496, 2);
}

TEST_F(PrinterDocument, ADriverNeedingMoreRoomThanTheJobPropertiesHaveShowsNoDialog) {
  TPrinter& p = *printer_;
  PDRIVDATA data = p.DeviceOpenData.pdriv;
  ASSERT_NE(data, nullptr);
  // Without a buffer the call only answers how many bytes the driver needs for its job properties.
  const LONG needed = DevPostDeviceModes(0, nullptr, p.DriverName, data->szDeviceName, nullptr, DPDM_POSTJOBPROP);
  ASSERT_GT(needed, 16);
  const LONG size = data->cb;
  // The size field of the printer's own driver data is lowered in place, so OptionsDlg finds less
  // room than needed and throws before any dialog appears. The true size is put back right after
  // the call because the printer goes on using this data.
  data->cb = 16;
  EXPECT_EQ(ErrorOf([&] { p.OptionsDlg(); }),
            "Unexpected job property size. Need " + std::to_string(needed) + " instead of 16 bytes.");
  data->cb = size;
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(user_.Count(), 0u);
  EXPECT_EQ(p.State, 1);
}

TEST_F(PrinterDocument, WithoutCourierNewTheDocumentTakesCourierThenTheDefaultFont) {
  TPrinter& p = *printer_;
  // The face query is shared by all printer canvases, so the previous one is kept and restored at
  // the end. This one knows only Courier, which makes BeginDoc pass over Courier New.
  auto previous = TPrinterCanvas::SetFaceQuery([](std::string_view face) { return face == "Courier"; });
  p.Title = UniqueName("courier");
  p.BeginDoc();
  ASSERT_NE(p.Canvas->Font(), nullptr);
  EXPECT_EQ(p.Canvas->Font()->Name, "Courier");
  EXPECT_EQ(p.Canvas->Font()->Size, 10);
  p.EndDoc();
  // With no face available the canvas has no font object at all, and the document still begins and
  // ends without an error.
  TPrinterCanvas::SetFaceQuery([](std::string_view) { return false; });
  p.Title = UniqueName("default-font");
  p.BeginDoc();
  EXPECT_EQ(p.Canvas->Font(), nullptr);
  p.EndDoc();
  TPrinterCanvas::SetFaceQuery(previous);
}

TEST_F(PrinterDocument, AJobTheSpoolerRefusesIsAnError) {
  TPrinter& p = *printer_;
  p.SetPrinterIndex(IndexOf(p, "Q_STOPPED"));
  auto b = TwoBands(10, 10);
  p.Title = UniqueName("refused");
  p.BeginDoc();
  p.PrintBitmap(b.get(), TRect{0, 0, 10, 10}, TRect{0, 0, 100, 100});
  // The refusal shows only here, since BeginDoc and PrintBitmap succeed on the stopped queue.
  // Unlike the loss of the information context, it ends the document: the state is back at 1 and
  // another queue can be selected at once.
  EXPECT_EQ(ErrorOf([&] { p.EndDoc(); }), "Print job refused by the spooler (rc=$4003).");
  EXPECT_FALSE(p.LastOK);
  EXPECT_EQ(p.State, 1);
  // The next document starts normally.
  p.SetPrinterIndex(IndexOf(p, "Q_PDF"));
  const std::string title = UniqueName("after-refused");
  PrintPage(title, b.get(), TRect{0, 0, 100, 100});
  EXPECT_TRUE(p.LastOK);
  EXPECT_FALSE(PrintedFile(title).empty());
}

}  // namespace
