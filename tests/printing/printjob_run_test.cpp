// Whole print jobs on the main window loaded from its stored layout: the
// host's Ghostscript behind our gsos2.exe, the printer object over a
// scheduler of the test's own (queues Q_PDF and Q_RAW), the user scripted.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/WindowState.h"
#include "PrinterTestSupport.h"
#include "app/Form2_Info.h"
#include "app/Globals.h"
#include "app/Layouts.h"
#include "app/Main.h"
#include "platform/os/Clock.h"
#include "platform/os/FileUtils.h"
#include "platform/os/NameSpace.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/UiLock.h"
#include "printing/PrintThread.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

namespace fs = std::filesystem;
using namespace printer_test;

// Runs print jobs one at a time against a real window, scheduler and Ghostscript, and checks the
// message boxes, the window state, the queues and the temporary folder afterwards. The suite
// builds the scheduler, Form1 and Printer once; SetUp puts the shared settings back before each
// test. A test then chooses PDF, mode and queue, and RunJob starts the thread and blocks until it
// ends. What happens in the middle of a job is recorded by WatchPauses from the job's own thread.
// Without DISPLAY or CUPS_SERVER the tests are skipped.
constexpr const char* kStoppedTail = "\r\rQuorbelin scanning stopped ...\r(User intervention needed.)";
constexpr const char* kNoBitmap =
    "Error - Temporary bitmap file not available! (Maybe old Ghostscript version, wrong font path, PDF "
    "file renamed or deleted, ...?)";
constexpr const char* kGsMissing =
    "Cannot find \"gsos2.exe\". You have to install GhostScript to use Quorbelin or use the option "
    "\"View PDF\" to print (see readme)!";
// The box text is compared character by character, so the spelling here has to match the
// program's.
constexpr const char* kGsStillMissing =
    "Not found \"gsos2.exe\" - abborting. Printing directely to a printer is not possible without "
    "GhostScript! (See readme)";

// What the window shows at a moment of the job.
std::unique_ptr<PrivateScheduler> g_cups;
std::string g_pdfFolder;

class PrintJob : public ::testing::Test {
 protected:
  // An early return leaves Form1 and Printer unmade; SetUp then skips or fails each test before it
  // can use them.
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") == nullptr || std::getenv("CUPS_SERVER") == nullptr) return;
    const std::string& dir = ProcessFolder();
    setenv("QUORBELIN_GSOS2", PRINTJOB_GSOS2, 1);
    setenv("QUORBELIN_BEEP", "off", 1);
    ResetNameSpace();
    // A pause of 500 ms lasts about 5 ms, while the sleep observer still gets the unscaled 500.
    SetPlatformClockScale(0.01);
    g_cups = std::make_unique<PrivateScheduler>(std::vector<std::string>{
        "queue", "Q_PDF", "PDF job files", "queue", "Q_RAW", "Raw job files", "queue", "Q_REFUSING",
        "Refuses jobs", "default", "Q_PDF"});
    // g_cups stays set after a failed start so that SetUp can report its error text.
    if (!g_cups->Started()) return;
    // The queue is created like the others and only then told to reject jobs; the printer error
    // test depends on it.
    printer_test::Run({"cupsreject", "Q_REFUSING"});
    g_pdfFolder = NewFolder("pdf");
    // The layouts have to be registered before CreateForm, which loads the window from them.
    RegisterScuResource(QuorbelinLayouts());
    InitForm2InfoUnit();
    InitGlyphBtnUnit();
    InitMainUnit();
    new TApplication(dir + "/quorbelin");
    Application->CreateForm(Form1);
    Printer = new TPrinter();
    // The jobs' threads touch the window while this thread only waits.
    UiDoneMainThread();
  }
  static void TearDownTestSuite() { g_cups.reset(); }

  // Also called directly between the cases of one test, so it must work repeatedly on a window
  // that an earlier job has changed. It does not set the PDF path; a test calls UsePdf before
  // RunJob.
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    if (std::getenv("CUPS_SERVER") == nullptr) GTEST_SKIP() << "needs CUPS (CUPS_SERVER)";
    ASSERT_TRUE(g_cups && g_cups->Started()) << (g_cups ? g_cups->Error() : "");
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Printer, nullptr);
    mTempPath = "C:\\TEMP\\";
    mFontPath = ShortString("C:\\PSFONTS");
    mGsExePath = ShortString("C:\\bin\\gsos2.exe");
    // If this file were absent, jobs would take the branch that asks the user for Ghostscript, and
    // the other tests would fail for a misleading reason.
    ASSERT_TRUE(fs::exists(Os2ToHost("C:\\bin\\gsos2.exe")));
    TForm1& f = *Form1;
    // The file-found state, with a cancel step that neither deletes nor restarts.
    f.CheckBox_DelPDF->SetChecked(false);
    f.CheckBox_RestartScan->SetChecked(false);
    f.CheckBox_FitPage->SetChecked(false);
    f.TrackBar_Quality->SetPosition(1);
    f.GlyphButton_StartStopScan->SetDown(false);
    f.GlyphButton_StartStopScan->SetEnabled(false);
    for (TButton* b : {f.Button_ViewPDF, f.Button_print, f.Button_cancel}) {
      b->SetVisible(true);
      b->SetEnabled(true);
    }
    f.Button_Abort->SetVisible(false);
    f.CheckBox_AutoPrint->SetEnabled(true);
    f.SetCaption("Quorbelin - PDF file found ...");
    Select("Q_PDF");
  }
  void TearDown() override {
    // The observer captures the fixture, so it must be gone before the fixture is destroyed.
    SetSleepObserver({});
    DelPath("C:\\TEMP\\", "tmp_Quorbelin*.bmp");
  }

  // Choosing the printer must also update mQueueName. A failed assertion leaves only this helper,
  // not the calling test.
  static void Select(const std::string& queue) {
    Printer->SetPrinterIndex(IndexOf(*Printer, queue));
    ASSERT_EQ(mQueueName.Get().str(), queue);
  }
  static void ImageMode(bool on) { Form1->CheckBox_BitmapOrDevice->SetChecked(on); }

  // A PDF of `pages` small pages (1 x 1.5 inch), made by the host's Ghostscript.
  static std::string MakePdf(const std::string& name, int pages) {
    const std::string ps = g_pdfFolder + "/" + name + ".ps";
    std::ofstream out(ps);
    out << "%!PS\n<< /PageSize [72 108] >> setpagedevice\n";
    // The bar is 10 * i points wide, so the pages differ from each other.
    for (int i = 1; i <= pages; ++i) out << "0 0 1 setrgbcolor 10 10 " << 10 * i << " 40 rectfill showpage\n";
    // Closing flushes the PostScript to disk before Ghostscript reads it.
    out.close();
    const std::string pdf = g_pdfFolder + "/" + name + ".pdf";
    const RunResult r = printer_test::Run({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                             "-sOutputFile=" + pdf, ps});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return pdf;
  }
  static void UsePdf(const std::string& hostPath) { mPdfPath = ShortString(HostToOs2(hostPath)); }

  // Runs one job as the main window starts it and waits for its end.
  void RunJob(bool stopFirst = false) {
    // Created suspended, so that the handle, the priority and a possible early Terminate are in
    // place before the job runs. With FreeOnTerminate the object may delete itself once resumed;
    // from then on only the copied handle is used, never `job`.
    auto* job = new TPrintThread(true);
    job->FreeOnTerminate = true;
    mTPrintThread = job->Handle();
    job->SetPriority(tpLower);
    if (stopFirst) job->Terminate();
    const TThreadHandle handle = mTPrintThread.Get();
    job->Resume();
    // The assertion returns from RunJob only, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(handle.WaitForEnd(std::chrono::seconds(120))) << "the job did not end";
  }
  static std::vector<std::string> PageBitmaps() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Os2ToHost("C:\\TEMP")))
      if (e.path().filename().string().rfind("tmp_Quorbelin", 0) == 0) names.push_back(e.path().filename());
    return names;
  }
  // Watches the job's pauses: the first one comes right after the
  // Ghostscript run; `atFirst` runs there, on the job's thread.
  void WatchPauses(std::function<void()> atFirst = {}) {
    // `atFirst` runs with m_ locked, so it must not lock m_ itself. The tests read the recorded
    // values without the lock, after the job has ended.
    SetSleepObserver([this, atFirst](ULONG ms) {
      std::lock_guard l(m_);
      pauses_.push_back(ms);
      // "First" means that the list was empty, so a second job in the same test needs pauses_
      // cleared beforehand.
      if (pauses_.size() == 1) {
        bitmapsAfterRun_ = PageBitmaps().size();
        atRun_ = Snapshot();
        if (atFirst) atFirst();
      }
    });
  }

  // A test may create another ScriptedUser, which receives the boxes during its lifetime; this one
  // then records nothing.
  ScriptedUser user_;
  std::mutex m_;
  std::vector<ULONG> pauses_;
  std::size_t bitmapsAfterRun_ = 0;
  WindowState atRun_;
};

TEST_F(PrintJob, ImageModePrintsEachPageAsAJobOfItsOwnInPageOrder) {
  const std::string pdf = MakePdf("three", 3);
  UsePdf(pdf);
  ImageMode(true);
  Form1->vComboBox_PrinterSelect->SetText("PDF job files");
  // A leftover of an earlier job is removed before Ghostscript runs.
  std::ofstream(Os2ToHost("C:\\TEMP") + "/tmp_Quorbelin900.bmp") << "old";
  WatchPauses();
  ASSERT_NO_FATAL_FAILURE(RunJob());

  // The message is evaluated only on failure, when at least one record exists, so index 0 is
  // valid.
  EXPECT_EQ(user_.Count(), 0u) << user_.Records()[0].text;
  // Three rather than four shows that the leftover number 900 was removed before the pages were
  // counted.
  EXPECT_EQ(bitmapsAfterRun_, 3u);
  EXPECT_TRUE(PageBitmaps().empty());
  std::vector<int> ids;
  for (const char* title : {"tmp_Quorbelin001", "tmp_Quorbelin002", "tmp_Quorbelin003"}) {
    const std::vector<Job> jobs = EndedJobs(title, 1);
    ASSERT_EQ(jobs.size(), 1u) << title;
    EXPECT_EQ(jobs[0].queue, "Q_PDF");
    EXPECT_EQ(ReadFile(OutputFile(jobs[0])).substr(0, 5), "%PDF-");
    ids.push_back(jobs[0].id);
  }
  // The scheduler numbers jobs upwards, so rising ids prove the page order.
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_LT(ids[1], ids[2]);
  EXPECT_TRUE(JobsTitled("tmp_Quorbelin900").empty());
  // Ghostscript got one page bitmap per page at 150 dpi, into the temporary folder.
  EXPECT_NE(mGsParams.str().find("-sOutputFile=C:\\TEMP\\tmp_Quorbelin%03d.bmp -sDEVICE=bmp16m -r150x150 "),
            std::string::npos);
  // A page of 72 x 108 points is 1 x 1.5 inches, which at 150 dpi makes 150 x 225 pixels.
  EXPECT_EQ(mSrcRect.Right, 150);
  EXPECT_EQ(mSrcRect.Top, 225);

  // While it ran, the window showed the printing state.
  EXPECT_EQ(atRun_.caption, "Quorbelin - printing ...");
  EXPECT_EQ(atRun_.info, "Printing to \"PDF job files\". Please wait ...");
  EXPECT_EQ(atRun_.colour, 0xFF0000);
  EXPECT_FALSE(atRun_.viewVisible || atRun_.printVisible || atRun_.cancelVisible);
  EXPECT_TRUE(atRun_.abortVisible);
  EXPECT_FALSE(atRun_.autoPrintEnabled);
  EXPECT_FALSE(atRun_.switchEnabled);
  // One pause after the waited run, one before the search for the pages.
  ASSERT_GE(pauses_.size(), 2u);
  EXPECT_EQ(pauses_[0], 500u);
  EXPECT_EQ(pauses_[1], 500u);
}

// Both pages travel in one job titled after the PDF, unlike image mode with its job per page.
TEST_F(PrintJob, DeviceModeSendsGhostscriptsPrinterDataToTheQueue) {
  const std::string pdf = MakePdf("device", 2);
  UsePdf(pdf);
  ImageMode(false);
  Select("Q_RAW");
  Form1->vComboBox_DeviceSelect->SetText("ljet4");
  // The scheduler keeps the jobs of earlier tests, so the check compares counts instead of
  // expecting zero.
  const std::size_t pagesBefore = JobsTitled("tmp_Quorbelin001").size();
  WatchPauses();
  ASSERT_NO_FATAL_FAILURE(RunJob());

  EXPECT_EQ(user_.Count(), 0u);
  EXPECT_EQ(mGsParams.str(), "-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\\PSFONTS "
                             "-sOutputFile=\\\\spool\\Q_RAW -sDEVICE=ljet4 " + mPdfPath.str());
  const std::vector<Job> jobs = EndedJobs("device.pdf", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, "Q_RAW");
  const std::string data = ReadFile(OutputFile(jobs[0]));
  // ESC E is the PCL printer reset. The literal is split because "\x1bE" would read the E as
  // another hex digit.
  EXPECT_EQ(data.substr(0, 2), "\x1b" "E") << "PCL expected";
  EXPECT_EQ(JobsTitled("tmp_Quorbelin001").size(), pagesBefore);
  // Nothing is printed after the run: a single pause.
  EXPECT_EQ(std::count(pauses_.begin(), pauses_.end(), 500u), 1);
}

// Both cases end without a bitmap by different routes. The folder counts as an existing
// Ghostscript path, so the user is not asked for one and the single box is the bitmap error.
TEST_F(PrintJob, NoPageBitmapStopsScanningAndKeepsThePdf) {
  const std::string pdf = MakePdf("kept", 1);
  const struct {
    const char* what;
    std::string gs;
    std::string pdf;
  } cases[] = {
      {"the PDF is gone", "C:\\bin\\gsos2.exe", pdf + ".missing"},
      {"the Ghostscript path names a folder", "C:\\TEMP", pdf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUser user;
    // Brings back the file-found state, since the previous case left the buttons disabled and the
    // switch enabled.
    SetUp();
    mGsExePath = ShortString(c.gs);
    UsePdf(c.pdf);
    ImageMode(true);
    ASSERT_NO_FATAL_FAILURE(RunJob());
    ASSERT_EQ(user.Count(), 1u);
    EXPECT_EQ(user.Records().back().what, "error");
    EXPECT_EQ(user.Records().back().text, std::string(kNoBitmap) + kStoppedTail);
    const WindowState s = Snapshot();
    EXPECT_FALSE(s.switchDown);
    EXPECT_TRUE(s.switchEnabled);
    EXPECT_TRUE(s.viewVisible && s.printVisible && s.cancelVisible);
    // The buttons stay visible but cannot be used, while the scan switch is up and enabled, so the
    // user can start scanning again.
    EXPECT_FALSE(s.viewEnabled || s.printEnabled || s.cancelEnabled);
    EXPECT_FALSE(s.abortVisible);
    EXPECT_TRUE(s.autoPrintEnabled);
    EXPECT_TRUE(fs::exists(pdf));
  }
}

// Three pages but a single box: the first refused page ends the loop. The source rectangle is
// already filled, so the bitmap had been read before the printer failed, and the bitmaps are
// removed on this path too.
TEST_F(PrintJob, APrinterErrorEndsThePagesAndStopsScanning) {
  const std::string pdf = MakePdf("refused", 3);
  UsePdf(pdf);
  ImageMode(true);
  Select("Q_REFUSING");
  ASSERT_NO_FATAL_FAILURE(RunJob());
  const auto r = user_.Records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, std::string("Error while sending data to printer!") + kStoppedTail);
  // The page in progress went no further, and the object holds no document
  // that would refuse the next job's.
  EXPECT_FALSE(Printer->Printing());
  EXPECT_FALSE(Printer->LastOK);
  EXPECT_EQ(mSrcRect.Right, 150);
  EXPECT_TRUE(PageBitmaps().empty());
  EXPECT_TRUE(fs::exists(pdf));
  const WindowState s = Snapshot();
  EXPECT_TRUE(s.switchEnabled && !s.switchDown);
  EXPECT_TRUE(s.printVisible && !s.printEnabled);
  EXPECT_FALSE(s.abortVisible);
  // The next job on a queue that accepts prints as usual.
  Select("Q_PDF");
  // Only a job that gets through all three pages adds one with this title, so one more than before
  // means a complete print.
  const std::size_t before = JobsTitled("tmp_Quorbelin003").size();
  ScriptedUser user;
  ASSERT_NO_FATAL_FAILURE(RunJob());
  EXPECT_EQ(user.Count(), 0u);
  EXPECT_EQ(EndedJobs("tmp_Quorbelin003", before + 1).size(), before + 1);
}

// No file answer is scripted, so the file dialog yields nothing and the second error follows. The
// job ends with the path, caption and buttons as they were.
TEST_F(PrintJob, MissingGhostscriptAsksAndEndsWhenNoneIsGiven) {
  UsePdf(MakePdf("asked", 1));
  ImageMode(true);
  mGsExePath = ShortString("C:\\nowhere\\gsos2.exe");
  const WindowState before = Snapshot();
  ASSERT_NO_FATAL_FAILURE(RunJob());
  const auto r = user_.Records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].what, "error");
  EXPECT_EQ(r[0].text, kGsMissing);
  EXPECT_EQ(r[1].what, "file");
  EXPECT_EQ(r[2].what, "error");
  EXPECT_EQ(r[2].text, kGsStillMissing);
  EXPECT_EQ(Form1->Label_Setup3_gsos2exePath->Caption(), "C:\\nowhere\\gsos2.exe");
  const WindowState after = Snapshot();
  EXPECT_EQ(after.caption, before.caption);
  EXPECT_TRUE(after.printVisible && after.printEnabled && after.viewEnabled && after.cancelEnabled);
  EXPECT_FALSE(after.abortVisible);
  EXPECT_FALSE(after.switchEnabled);
}

TEST_F(PrintJob, MissingGhostscriptPickedByTheUserIsUsedAtOnce) {
  const std::string pdf = MakePdf("picked", 1);
  UsePdf(pdf);
  // A device that Ghostscript does not know: the run fails, the job ends normally.
  ImageMode(false);
  Select("Q_RAW");
  Form1->vComboBox_DeviceSelect->SetText("nosuchdevice");
  mGsExePath = ShortString("C:\\nowhere\\gsos2.exe");
  // The answer is queued before the job starts because the dialog is served while this thread
  // waits in RunJob.
  user_.AnswerFile("C:\\bin\\gsos2.exe");
  ASSERT_NO_FATAL_FAILURE(RunJob());
  const auto r = user_.Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, kGsMissing);
  EXPECT_EQ(r[1].what, "file");
  EXPECT_EQ(r[1].text, "gsos2.exe");
  EXPECT_EQ(mGsExePath.Get().str(), "C:\\bin\\gsos2.exe");
  EXPECT_EQ(Form1->Label_Setup3_gsos2exePath->Caption(), "C:\\bin\\gsos2.exe");
  // The argument string exists, so the same job went on with the picked path instead of needing a
  // new start.
  EXPECT_NE(mGsParams.str().find("-sDEVICE=nosuchdevice "), std::string::npos);
  EXPECT_TRUE(JobsTitled("picked.pdf").empty());
}

// A stop request is noticed between steps. The second 500 ms pause, which precedes the search for
// pages, does not occur in either half.
TEST_F(PrintJob, AbortHonouredAfterGhostscriptOrBeforeItStarts) {
  const std::string pdf = MakePdf("aborted", 2);
  UsePdf(pdf);
  ImageMode(true);
  const std::size_t pagesBefore = JobsTitled("tmp_Quorbelin001").size();
  // Asked while Ghostscript ran: its run completes, no page is printed.
  WatchPauses([] { mTPrintThread.Get().Terminate(); });
  ASSERT_NO_FATAL_FAILURE(RunJob());
  EXPECT_EQ(user_.Count(), 0u);
  EXPECT_EQ(bitmapsAfterRun_, 2u);
  EXPECT_TRUE(PageBitmaps().empty());
  EXPECT_EQ(std::count(pauses_.begin(), pauses_.end(), 500u), 1);
  EXPECT_EQ(JobsTitled("tmp_Quorbelin001").size(), pagesBefore);

  // Asked before the job started: Ghostscript is not started at all.
  pauses_.clear();
  // Replaces the observer that terminates the job, and records the bitmap count anew, which still
  // holds 2 from the first half.
  WatchPauses();
  ASSERT_NO_FATAL_FAILURE(RunJob(true));
  EXPECT_EQ(user_.Count(), 0u);
  EXPECT_EQ(bitmapsAfterRun_, 0u);
  // The pause after the Ghostscript step takes place even though that step was skipped.
  EXPECT_EQ(std::count(pauses_.begin(), pauses_.end(), 500u), 1);
  EXPECT_EQ(JobsTitled("tmp_Quorbelin001").size(), pagesBefore);
}

}  // namespace
