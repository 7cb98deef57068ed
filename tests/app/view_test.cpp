// Viewing the found PDF with the desktop's application for it: a real viewer
// program (a script that holds the file open for a while), real files on a
// desktop and temporary folder of the test's own, the window from its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Globals.h"
#include "app/Main.h"
#include "jobcontrol_support.h"
#include "platform/os/Clock.h"

namespace {

using namespace jobcontrol_test;

const char* const kCannotOpen = "Cannot open PDF (default application not found?)!";

class ViewPdf : public JobWindow {
 protected:
  void SetUp() override {
    JobWindow::SetUp();
    if (IsSkipped()) return;
    // 100 ms pauses of 10 ms: long enough for the viewer to be seen.
    SetPlatformClockScale(0.1);
  }
  void TearDown() override {
    unsetenv("QUORBELIN_OPENER");
    JobWindow::TearDown();
  }
  // The desktop's application for the file: after waitBefore seconds it opens
  // the file, holds it for holdFor seconds, and leaves a note of its argument.
  // With holds false it only leaves the note.
  void Viewer(const std::string& waitBefore, const std::string& holdFor, const std::string& extra = "",
              bool holds = true) {
    const fs::path viewer = dir_ / "viewer";
    std::ofstream out(viewer);
    out << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (dir_ / "viewed").string() << "'\n";
    if (holds) out << "sleep " << waitBefore << "\nexec 3<\"$1\"\n" << extra << "sleep " << holdFor << "\nexec 3<&-\n";
    out.close();
    fs::permissions(viewer, fs::perms::owner_all);
    setenv("QUORBELIN_OPENER", viewer.c_str(), 1);
  }
  std::string Viewed() {
    std::ifstream in(dir_ / "viewed");
    std::string s;
    std::getline(in, s);
    return s;
  }
  // The window as it is during the first 100 ms pause of the view.
  void WatchFirstProbePause() {
    onPause = [this](unsigned long ms) {
      if (ms == 100 && !watched_) {
        watched_ = true;
        viewing_ = Snapshot();
      }
    };
  }
  long Count(unsigned long ms) {
    const auto p = Pauses();
    return std::count(p.begin(), p.end(), ms);
  }
  bool watched_ = false;
  WindowState viewing_;
};

void ExpectViewing(const WindowState& s) {
  EXPECT_EQ(s.caption, "Quorbelin - viewing PDF file ...");
  EXPECT_EQ(s.info, "Viewing PDF file ...");
  EXPECT_EQ(s.colour, kRed);
  EXPECT_FALSE(s.viewEnabled || s.printEnabled || s.cancelEnabled || s.autoPrintEnabled);
  EXPECT_FALSE(s.switchEnabled);
}

void ExpectFound(const WindowState& s, const std::string& name) {
  EXPECT_EQ(s.caption, "Quorbelin - PDF file found ...");
  EXPECT_EQ(s.info, "File found:  " + name);
  EXPECT_EQ(s.colour, kBlue);
  EXPECT_TRUE(s.viewEnabled && s.printEnabled && s.cancelEnabled);
  EXPECT_FALSE(s.autoPrintEnabled) << "only the cancel step enables auto print again";
  EXPECT_FALSE(s.switchEnabled);
  EXPECT_FALSE(s.switchDown);
}

TEST_F(ViewPdf, AFileTheDesktopDoesNotKnowGivesTheBoxAndNothingElse) {
  Viewer("0", "0");
  const fs::path pdf = FoundPdf("gone.pdf");
  fs::remove(pdf);
  const WindowState before = Snapshot();
  Form1->TViewPDF(Form1->Button_ViewPDF);
  EXPECT_EQ(user_->Boxes(), std::vector<std::string>{"error: " + std::string(kCannotOpen)});
  const WindowState after = Snapshot();
  EXPECT_EQ(after.caption, before.caption);
  EXPECT_EQ(after.info, before.info);
  EXPECT_TRUE(after.viewEnabled && after.printEnabled && after.cancelEnabled);
  EXPECT_TRUE(Pauses().empty() || Count(100) == 0);
}

TEST_F(ViewPdf, AViewerThatOpensLateAndClosesReturnsToTheFoundState) {
  // Opens the file only after a while: the first wait goes on probing.
  Viewer("0.4", "0.6");
  const fs::path pdf = FoundPdf("Late Viewer.pdf");
  Form1->CheckBox_ViewPDFbehavior->SetChecked(false);
  Form1->CheckBox_DelPDF->SetChecked(true);
  WatchFirstProbePause();
  Form1->TViewPDF(Form1->Button_ViewPDF);
  onPause = nullptr;
  ASSERT_TRUE(watched_);
  ExpectViewing(viewing_);
  EXPECT_EQ(Viewed(), pdf.string());
  EXPECT_GT(Count(100), 3) << "probed while the viewer had not opened it yet, and while it held it";
  EXPECT_EQ(Count(500), 0);
  EXPECT_EQ(Count(1000), 0);
  ExpectFound(Snapshot(), "Late Viewer.pdf");
  EXPECT_TRUE(fs::exists(pdf)) << "the settings apply only with the view behaviour ticked";
  EXPECT_TRUE(user_->Records().empty());
}

TEST_F(ViewPdf, WithTheViewBehaviourTheFileIsDisposedOfAndScanningStopsOrRestarts) {
  struct Case {
    bool del, restart;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    const std::string name = c.del ? "viewed-del.pdf" : "viewed-move.pdf";
    SCOPED_TRACE(name);
    Viewer("0", "0.3");
    const fs::path pdf = FoundPdf(name);
    Form1->CheckBox_ViewPDFbehavior->SetChecked(true);
    Form1->CheckBox_DelPDF->SetChecked(c.del);
    Form1->CheckBox_RestartScan->SetChecked(c.restart);
    Form1->CheckBox_AutoPrint->SetEnabled(false);
    Form1->TViewPDF(nullptr);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(fs::exists(temp_ / name), !c.del);
    // The half-second pause, then the cancel step's second.
    const auto p = Pauses();
    const auto half = std::find(p.begin(), p.end(), 500ul);
    ASSERT_NE(half, p.end());
    EXPECT_NE(std::find(half, p.end(), 1000ul), p.end());
    const WindowState after = Snapshot();
    EXPECT_TRUE(after.switchEnabled);
    EXPECT_TRUE(after.autoPrintEnabled);
    EXPECT_FALSE(after.viewEnabled || after.printEnabled || after.cancelEnabled);
    EXPECT_EQ(after.switchDown, c.restart);
    EXPECT_EQ(after.caption, c.restart ? kScanningCaption : kStoppedCaption);
    EXPECT_EQ(after.info, c.restart ? kScanningText : kStoppedText);
    if (c.restart) {
      Form1->GlyphButton_StartStopScan->SetDown(false);
      Form1->TStartStopScan(nullptr);
      ASSERT_TRUE(Ended(mTScanThread.Get()));
    }
  }
  EXPECT_TRUE(user_->Records().empty());
}

TEST_F(ViewPdf, AViewerNeverSeenHoldingTheFileEndsTheViewWithoutDisposingOfIt) {
  // Reads nothing and holds nothing: the probe never sees the file in use.
  SetPlatformClockScale(0.01);
  Viewer("0", "0", "", false);
  const fs::path pdf = FoundPdf("quick.pdf");
  Form1->CheckBox_ViewPDFbehavior->SetChecked(true);
  Form1->CheckBox_DelPDF->SetChecked(true);
  Form1->TViewPDF(nullptr);
  EXPECT_TRUE(fs::exists(pdf)) << "the user decides";
  EXPECT_EQ(Count(100), 300);
  ExpectFound(Snapshot(), "quick.pdf");
}

TEST_F(ViewPdf, AFileRemovedWhileViewedEndsTheSecondWait) {
  // The viewer holds the file and then deletes it, holding it on.
  Viewer("0", "3", "sleep 0.3\nrm -f \"$1\"\n");
  const fs::path pdf = FoundPdf("removed.pdf");
  Form1->CheckBox_ViewPDFbehavior->SetChecked(false);
  Form1->TViewPDF(nullptr);
  EXPECT_FALSE(fs::exists(pdf));
  ExpectFound(Snapshot(), "removed.pdf");
}

// Auto view: the scanner finds the file and views it on its own thread; the
// cancel step and the next scanner's start then run on that ending scanner's
// thread, and the new scanner searches only once the old one has gone.
TEST_F(ViewPdf, AutoViewOnTheScannerThreadDisposesOfTheFileAndStartsTheNextScanner) {
  Viewer("0", "0.3");
  TForm1& f = *Form1;
  f.CheckBox_AutoPrint->SetChecked(false);
  f.CheckBox_AutoView->SetChecked(true);
  f.CheckBox_ViewPDFbehavior->SetChecked(true);
  f.CheckBox_DelPDF->SetChecked(true);
  f.CheckBox_RestartScan->SetChecked(true);
  f.CheckBox_HideScan->SetChecked(false);
  f.CheckBox_Beep->SetChecked(false);
  const fs::path pdf = desktop_ / "FireFox print.pdf";
  std::string bytes = "%PDF-1.4\n";
  bytes.resize(4000, 'x');
  std::ofstream(pdf, std::ios::binary) << bytes;

  f.GlyphButton_StartStopScan->SetDown(true);
  f.TStartStopScan(nullptr);
  const TThreadHandle finder = mTScanThread.Get();
  ASSERT_TRUE(Ended(finder, std::chrono::seconds(60))) << "the finding scanner ends after the view";
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(Viewed(), pdf.string());
  const TThreadHandle next = mTScanThread.Get();
  EXPECT_TRUE(next.Running());
  EXPECT_FALSE(next.Terminated());
  const WindowState after = Snapshot();
  EXPECT_EQ(after.caption, kScanningCaption);
  EXPECT_EQ(after.info, kScanningText);
  EXPECT_TRUE(after.switchDown && after.switchEnabled);
  EXPECT_TRUE(user_->Records().empty());
}

}  // namespace
