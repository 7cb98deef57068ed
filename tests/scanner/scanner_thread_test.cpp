// The scanner thread on the main window from its real layout, with a desktop
// folder of the test's own holding real files: which file it takes, the wait
// for a held file, the corrupt-file deletion, the timeout and the hand-over.
// The program's pauses run fast and are counted as they happen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FileHolder.h"
#include "app/Globals.h"
#include "app/Main.h"
#include "app/settings_support.h"
#include "platform/os/Clock.h"
#include "platform/os/NameSpace.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiLock.h"
#include "scanner/ScanThread.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCorrupt = "info: The PDF file found is corrupt - file will be deleted!";
constexpr const char* kTimeout =
    "error: Timeout generating Mozilla-PDF!\r\rQuorbelin scanning stopped ...\r(User intervention needed.)";
constexpr const char* kStoppedText = "PDF scanner stopped (click line or printer-icon to start).";
constexpr long kRed = 0xFF0000;
constexpr long kBlue = 0x0000FF;

// The scanner beeps; the tests stay silent (set before any thread runs).
[[maybe_unused]] const bool g_quiet = (setenv("QUORBELIN_BEEP", "off", 1), true);

class Scanner : public settings_test::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    if (IsSkipped()) return;
    desktop_ = home_ / "Desktop";
    fs::create_directories(desktop_);
    WriteProfile(settings_test::SameVersionProfile());
    // Only the scanner's own pauses and beeps count; a print job it starts
    // pauses and beeps on its own thread.
    SetSleepObserver([this](ULONG ms) {
      std::function<void(ULONG)> hook;
      {
        std::lock_guard l(m_);
        if (OnScanner()) pauses_.push_back(ms);
        hook = onPause_;
      }
      if (hook) hook(ms);
    });
    SetBeepObserver([this](ULONG hz, ULONG ms) {
      std::lock_guard l(m_);
      if (OnScanner()) beeps_.emplace_back(hz, ms);
    });
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(mDesktopPath.view().back(), '\\');
    ASSERT_TRUE(fs::equivalent(Os2ToHost(mDesktopPath.view()), desktop_));
    ASSERT_EQ(mSearchPattern.Get().str(), "FireFox, Thunderbird, SeaMonkey");
    // The scanner changes the window while this thread only waits and looks.
    UiDoneMainThread();
    released_ = true;
  }

  void TearDown() override {
    const TThreadHandle scanner = mTScanThread.Get();
    scanner.Terminate();
    EXPECT_TRUE(scanner.WaitForEnd(20s));
    EXPECT_TRUE(mTPrintThread.Get().WaitForEnd(20s));
    {
      std::lock_guard l(m_);
      onPause_ = nullptr;
    }
    if (released_) UiInitMainThread();
    MainWindow::TearDown();
    SetSleepObserver({});
    SetBeepObserver({});
  }

  fs::path Pdf(const std::string& name, std::size_t size) {
    const fs::path p = desktop_ / name;
    std::string bytes = "%PDF-1.4\n";
    bytes.resize(size, 'x');
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static bool OnScanner() { return dynamic_cast<TScanThread*>(TThread::Current()) != nullptr; }
  // The switch pressed: the main window starts a scanner, holding the window
  // as its message loop does while a handler runs.
  TThreadHandle StartScanning() {
    TUiLock window;
    Form1->GlyphButton_StartStopScan->SetDown(true);
    Form1->TStartStopScan(nullptr);
    return mTScanThread.Get();
  }
  void OnPause(std::function<void(ULONG)> hook) {
    std::lock_guard l(m_);
    onPause_ = std::move(hook);
  }
  std::vector<ULONG> Pauses() {
    std::lock_guard l(m_);
    return pauses_;
  }
  std::vector<std::pair<ULONG, ULONG>> Beeps() {
    std::lock_guard l(m_);
    return beeps_;
  }
  static long Count(const std::vector<ULONG>& pauses, ULONG ms) {
    long n = 0;
    for (ULONG p : pauses) n += p == ms;
    return n;
  }
  void ExpectFoundState(const std::string& name) {
    TForm1& f = *Form1;
    EXPECT_EQ(f.Caption(), "Quorbelin - PDF file found ...");
    EXPECT_FALSE(f.GlyphButton_StartStopScan->Down());
    EXPECT_FALSE(f.GlyphButton_StartStopScan->Enabled());
    EXPECT_EQ(f.vInfo->PenColor(), kBlue);
    EXPECT_EQ(f.vInfo->Caption(), "File found:  " + name);
    EXPECT_TRUE(f.Button_ViewPDF->Enabled() && f.Button_print->Enabled() && f.Button_cancel->Enabled());
    EXPECT_EQ(f.TabbedNotebook1->PageIndex(), 0);
    const fs::path host = fs::path(Os2ToHost(mPdfPath.view()));
    EXPECT_EQ(host, desktop_ / name);
    EXPECT_EQ(std::string(mPdfPathZ), mPdfPath.str());
    EXPECT_NE(mPdfObject, 0u);
    EXPECT_EQ(mSearchRec.Name.str(), name);
  }

  fs::path desktop_;
  bool released_ = false;

 private:
  std::mutex m_;
  std::vector<ULONG> pauses_;
  std::vector<std::pair<ULONG, ULONG>> beeps_;
  std::function<void(ULONG)> onPause_;
};

// In listing order: a stub of 1000 bytes is deleted after the box, the first
// good file is handed over in the same pass; a file that matches no pattern
// and a second good one stay. The window, hidden at the start, comes back.
TEST_F(Scanner, DeletesAStubThenHandsOverTheFirstGoodFileAndPopsTheWindowUp) {
  TForm1& f = *Form1;
  const fs::path stub = Pdf("a-FireFox-stub.pdf", 1000);
  const fs::path other = Pdf("b-report.pdf", 5000);
  const fs::path good = Pdf("MySeaMonkeyPrint.pdf", 1001);
  const fs::path second = Pdf("zz_thunderbird.PDF", 5000);
  f.CheckBox_HideScan->SetChecked(true);
  f.CheckBox_Beep->SetChecked(true);
  f.CheckBox_AutoPrint->SetChecked(false);
  f.CheckBox_AutoView->SetChecked(false);
  f.TabbedNotebook1->SetPageIndex(2);
  bool hiddenWhileScanning = false;
  OnPause([&](ULONG) { hiddenWhileScanning = hiddenWhileScanning || !Form1->Visible(); });

  const TThreadHandle scanner = StartScanning();
  ASSERT_TRUE(scanner.WaitForEnd(20s));

  EXPECT_EQ(user_->Boxes(), std::vector<std::string>{kCorrupt});
  EXPECT_FALSE(fs::exists(stub));
  EXPECT_TRUE(fs::exists(other) && fs::exists(good) && fs::exists(second));
  ExpectFoundState("MySeaMonkeyPrint.pdf");
  // One pause between each two entries, none after the hand-over.
  EXPECT_EQ(Pauses(), (std::vector<ULONG>{10, 10}));
  EXPECT_EQ(Beeps(), (std::vector<std::pair<ULONG, ULONG>>{{440, 2}, {600, 8}, {440, 4}}));
  EXPECT_TRUE(hiddenWhileScanning);
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.WindowState(), wsNormal);
}

// A pass without a match pauses 10 ms per entry and 3000 ms at its end; a
// stop request during that pause ends the scanner before another pass.
TEST_F(Scanner, PassesWithoutAMatchRepeatUntilTheStopFlagIsFoundBeforeAPass) {
  TForm1& f = *Form1;
  Pdf("report.pdf", 5000);
  Pdf("invoice.pdf", 5000);
  f.CheckBox_HideScan->SetChecked(false);
  int passes = 0;
  OnPause([&](ULONG ms) {
    if (ms == 3000 && ++passes == 3) Form1->TStartStopScan_vInfo_OnClick(nullptr);
  });

  const TThreadHandle scanner = StartScanning();
  ASSERT_TRUE(scanner.WaitForEnd(20s));

  EXPECT_EQ(Pauses(), (std::vector<ULONG>{10, 10, 3000, 10, 10, 3000, 10, 10, 3000}));
  EXPECT_TRUE(user_->Boxes().empty());
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.vInfo->Caption(), kStoppedText);
  EXPECT_TRUE(f.GlyphButton_StartStopScan->Enabled());
}

// A user's pattern takes a file that the built-in ones leave; a desktop
// folder that does not exist is a pass that finds nothing.
TEST_F(Scanner, UserPatternsAndAMissingFolder) {
  TForm1& f = *Form1;
  Pdf("Scan of Invoice.pdf", 5000);
  f.Edit_SearchPattern->SetText(" invoice ");
  ASSERT_EQ(mSearchPattern.Get().str(), "FireFox, Thunderbird, SeaMonkey,  invoice ");
  const TThreadHandle scanner = StartScanning();
  ASSERT_TRUE(scanner.WaitForEnd(20s));
  ExpectFoundState("Scan of Invoice.pdf");
  EXPECT_TRUE(Pauses().empty());

  // Back to scanning, on a folder that is not there.
  f.GlyphButton_StartStopScan->SetEnabled(true);
  mDesktopPath = mDesktopPath + "missing\\";
  OnPause([&](ULONG ms) {
    if (ms == 3000) mTScanThread.Get().Terminate();
  });
  const TThreadHandle next = StartScanning();
  ASSERT_TRUE(next.WaitForEnd(20s));
  EXPECT_EQ(Pauses(), (std::vector<ULONG>{3000}));
  EXPECT_TRUE(user_->Boxes().empty());
}

// A file that its writer holds is waited for, one try a second; a stop
// request meanwhile does not cut the wait short; automatic printing hands the
// file to a print job and leaves the window hidden.
TEST_F(Scanner, WaitsForAHeldFileThenHandsItToThePrintJob) {
  TForm1& f = *Form1;
  const fs::path pdf = Pdf("firefox_letter.PDF", 4000);
  FileHolder holder(pdf.string());
  ASSERT_TRUE(holder.Held());
  f.CheckBox_HideScan->SetChecked(true);
  f.CheckBox_Beep->SetChecked(false);
  f.CheckBox_AutoPrint->SetChecked(true);
  // Without Ghostscript the print job asks for it and gives up at once.
  mGsExePath = ShortString("C:\\nowhere\\gsos2.exe");
  std::string foundWhileHeld;
  OnPause([&](ULONG ms) {
    if (!OnScanner() || ms != 1000) return;
    const long tries = Count(Pauses(), 1000);
    if (tries == 1) foundWhileHeld = mPdfPath.str();
    if (tries == 2) {
      Form1->GlyphButton_StartStopScan->SetDown(false);
      Form1->TStartStopScan(nullptr);
    }
    if (tries == 5) holder.Release();
  });

  const TThreadHandle scanner = StartScanning();
  ASSERT_TRUE(scanner.WaitForEnd(20s));
  ASSERT_TRUE(mTPrintThread.Get().WaitForEnd(20s));

  EXPECT_EQ(Pauses(), (std::vector<ULONG>{1000, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(fs::path(Os2ToHost(foundWhileHeld)), pdf) << "recorded before the wait";
  EXPECT_TRUE(Beeps().empty());
  EXPECT_FALSE(f.Visible()) << "automatic printing leaves the window hidden";
  EXPECT_EQ(f.TabbedNotebook1->PageIndex(), 0);
  // The print job ran on a thread of its own.
  const std::vector<ScriptedUser::Record> records = user_->Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().what, "error");
  EXPECT_NE(records.front().text.find("\"gsos2.exe\""), std::string::npos) << records.front().text;
  EXPECT_TRUE(fs::exists(pdf));
}

// A file that can never be opened for writing: 100 tries a second apart, then
// scanning stops and the error box says why; the found file stays recorded.
TEST_F(Scanner, AFileThatStaysHeldTimesOutAfterAHundredTries) {
  TForm1& f = *Form1;
  SetPlatformClockScale(0.001);
  const fs::path pdf = Pdf("SeaMonkey-readonly.pdf", 4000);
  fs::permissions(pdf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Pdf("thunderbird-later.pdf", 4000);
  f.CheckBox_HideScan->SetChecked(false);

  const TThreadHandle scanner = StartScanning();
  ASSERT_TRUE(scanner.WaitForEnd(30s));

  const std::vector<ULONG> pauses = Pauses();
  EXPECT_EQ(Count(pauses, 1000), 100);
  EXPECT_EQ(pauses.size(), 100u) << "no other pause";
  EXPECT_EQ(user_->Boxes(), std::vector<std::string>{kTimeout});
  EXPECT_EQ(Beeps(), (std::vector<std::pair<ULONG, ULONG>>{{1000, 200}})) << "the error box's beep only";
  EXPECT_EQ(f.Caption(), "Quorbelin");
  EXPECT_EQ(f.vInfo->Caption(), kStoppedText);
  EXPECT_EQ(f.vInfo->PenColor(), kRed);
  EXPECT_FALSE(f.GlyphButton_StartStopScan->Down());
  EXPECT_TRUE(f.GlyphButton_StartStopScan->Enabled());
  EXPECT_FALSE(f.Button_ViewPDF->Enabled() || f.Button_print->Enabled() || f.Button_cancel->Enabled());
  EXPECT_EQ(fs::path(Os2ToHost(mPdfPath.view())), pdf);
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(mTScanThread.Get().Empty() || !mTScanThread.Get().Running()) << "scanning stays stopped";
}

}  // namespace
