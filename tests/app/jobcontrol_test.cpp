// The scanning switch, the status-line click, the cancel step and the abort
// question, on the main window built from its layout, with real files on a
// desktop and temporary folder of the test's own and a real scanner.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Main.h"
#include "jobcontrol_support.h"
#include "platform/desktop/WinObjects.h"

namespace {

using namespace jobcontrol_test;
using namespace std::chrono_literals;

using JobControl = JobWindow;

void ExpectScanning(const WindowState& s) {
  EXPECT_EQ(s.caption, kScanningCaption);
  EXPECT_EQ(s.info, kScanningText);
  EXPECT_EQ(s.colour, kSteelBlue);
}
void ExpectStopped(const WindowState& s) {
  EXPECT_EQ(s.caption, kStoppedCaption);
  EXPECT_EQ(s.info, kStoppedText);
  EXPECT_EQ(s.colour, kRed);
}

TEST_F(JobControl, TheSwitchStartsAndStopsOneScannerWithItsTextsAndColours) {
  TForm1& f = *Form1;
  // Before any scanner has run, a stop changes only the display.
  f.vInfo->SetCaption("something else");
  f.TStartStopScan(nullptr);
  ExpectStopped(Snapshot());
  EXPECT_TRUE(mTScanThread.Get().Empty());

  f.GlyphButton_StartStopScan->SetDown(true);
  f.TStartStopScan(nullptr);
  const WindowState scanning = Snapshot();
  ExpectScanning(scanning);
  EXPECT_TRUE(scanning.switchDown);  // the handler leaves the switch alone
  const TThreadHandle first = mTScanThread.Get();
  ASSERT_TRUE(first.Running());
  EXPECT_FALSE(first.Terminated());

  // Called again while that scanner runs: the display, no second scanner.
  f.TStartStopScan(nullptr);
  ExpectScanning(Snapshot());
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(mTScanThread.Get().Terminated());

  f.GlyphButton_StartStopScan->SetDown(false);
  f.TStartStopScan(nullptr);
  const WindowState stopped = Snapshot();
  ExpectStopped(stopped);
  EXPECT_FALSE(stopped.switchDown);
  EXPECT_TRUE(first.Terminated());
  EXPECT_TRUE(Ended(first)) << "the scanner ends at its next test of the flag";
}

TEST_F(JobControl, AStaleHandleReachesNoScannerAndANewStartMakesANewOne) {
  TForm1& f = *Form1;
  f.GlyphButton_StartStopScan->SetDown(true);
  f.TStartStopScan(nullptr);
  const TThreadHandle first = mTScanThread.Get();
  first.Terminate();
  ASSERT_TRUE(Ended(first));

  // The handle names a scanner that has ended: a stop request is harmless.
  f.GlyphButton_StartStopScan->SetDown(false);
  f.TStartStopScan(nullptr);
  ExpectStopped(Snapshot());

  f.GlyphButton_StartStopScan->SetDown(true);
  f.TStartStopScan(nullptr);
  ExpectScanning(Snapshot());
  const TThreadHandle second = mTScanThread.Get();
  EXPECT_TRUE(second.Running());
  EXPECT_FALSE(second.Terminated());
}

TEST_F(JobControl, StartStopStartLeavesOneScannerThatRunsAfterTheOldOnesHaveGone) {
  TForm1& f = *Form1;
  std::vector<TThreadHandle> started;
  for (bool down : {true, false, true, false, true}) {
    f.GlyphButton_StartStopScan->SetDown(down);
    f.TStartStopScan(nullptr);
    if (down) {
      ExpectScanning(Snapshot());
      started.push_back(mTScanThread.Get());
    } else {
      ExpectStopped(Snapshot());
    }
  }
  // Each start after a stop made a scanner of its own; the earlier ones,
  // asked to stop, end, and the last one goes on scanning.
  ASSERT_EQ(started.size(), 3u);
  for (std::size_t i = 0; i + 1 < started.size(); ++i) {
    EXPECT_TRUE(started[i].Terminated()) << i;
    EXPECT_TRUE(Ended(started[i])) << i;
  }
  const TThreadHandle last = started.back();
  EXPECT_FALSE(Ended(last, 300ms));
  EXPECT_TRUE(last.Running());
  EXPECT_FALSE(last.Terminated());
}

TEST_F(JobControl, AClickOnTheStatusLineTogglesTheSwitchOnlyWhileItIsEnabled) {
  TForm1& f = *Form1;
  ASSERT_TRUE(f.GlyphButton_StartStopScan->Enabled());
  f.TStartStopScan_vInfo_OnClick(f.vInfo);
  EXPECT_TRUE(f.GlyphButton_StartStopScan->Down());
  ExpectScanning(Snapshot());
  EXPECT_TRUE(mTScanThread.Get().Running());
  f.TStartStopScan_vInfo_OnClick(f.Image_printer);
  EXPECT_FALSE(f.GlyphButton_StartStopScan->Down());
  ExpectStopped(Snapshot());

  // A found PDF is pending: the click changes nothing.
  FoundPdf("pending.pdf");
  const WindowState before = Snapshot();
  f.TStartStopScan_vInfo_OnClick(f.vInfo);
  const WindowState after = Snapshot();
  EXPECT_FALSE(after.switchDown);
  EXPECT_EQ(after.caption, before.caption);
  EXPECT_EQ(after.info, before.info);
  EXPECT_EQ(after.colour, before.colour);
}

// Disposal of the found PDF by the two settings, and the state after it.
TEST_F(JobControl, CancelDeletesOrMovesTheFileThenPausesAndStopsOrRestarts) {
  struct Case {
    bool del, restart;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  TForm1& f = *Form1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("delete ") + (c.del ? "on" : "off") + ", restart " + (c.restart ? "on" : "off"));
    const std::string name = std::string("cancel-") + (c.del ? "d" : "m") + (c.restart ? "r" : "s") + ".pdf";
    const fs::path pdf = FoundPdf(name);
    f.CheckBox_DelPDF->SetChecked(c.del);
    f.CheckBox_RestartScan->SetChecked(c.restart);
    f.Button_Abort->SetVisible(true);
    f.CheckBox_AutoPrint->SetEnabled(false);
    WindowState during;
    int seen = 0;
    onPause = [&](unsigned long ms) {
      if (ms == 1000 && seen++ == 0) during = Snapshot();
    };
    const auto userBoxes = user_->Count();

    f.TCancel(nullptr);
    onPause = nullptr;

    EXPECT_EQ(user_->Count(), userBoxes) << "no box";
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(fs::exists(temp_ / name), !c.del);
    ASSERT_EQ(seen, 1) << "one pause of 1000 ms";
    EXPECT_FALSE(during.switchEnabled) << "the switch waits for the pause";
    EXPECT_TRUE(during.viewVisible && during.printVisible && during.cancelVisible);
    EXPECT_FALSE(during.viewEnabled || during.printEnabled || during.cancelEnabled);
    EXPECT_FALSE(during.abortVisible);
    EXPECT_TRUE(during.autoPrintEnabled);

    const WindowState after = Snapshot();
    EXPECT_TRUE(after.switchEnabled);
    EXPECT_EQ(after.switchDown, c.restart);
    EXPECT_TRUE(after.viewVisible && after.printVisible && after.cancelVisible);
    EXPECT_FALSE(after.viewEnabled || after.printEnabled || after.cancelEnabled);
    EXPECT_FALSE(after.abortVisible);
    EXPECT_TRUE(after.autoPrintEnabled);
    if (c.restart) {
      ExpectScanning(after);
      EXPECT_TRUE(mTScanThread.Get().Running());
      // Back to stopped for the next case.
      f.GlyphButton_StartStopScan->SetDown(false);
      f.TStartStopScan(nullptr);
      ASSERT_TRUE(Ended(mTScanThread.Get()));
    } else {
      ExpectStopped(after);
    }
  }
}

TEST_F(JobControl, AMoveIntoATemporaryFolderThatHoldsTheNameTakesAFreeName) {
  TForm1& f = *Form1;
  std::ofstream(temp_ / "Clash.PDF") << "older\n";
  const fs::path pdf = FoundPdf("clash.pdf");
  f.CheckBox_DelPDF->SetChecked(false);
  f.CheckBox_RestartScan->SetChecked(false);
  f.TCancel(nullptr);
  EXPECT_FALSE(fs::exists(pdf));
  std::ifstream older(temp_ / "Clash.PDF");
  std::string text;
  std::getline(older, text);
  EXPECT_EQ(text, "older") << "nothing is overwritten";
  int files = 0;
  for (const auto& e : fs::directory_iterator(temp_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
  EXPECT_TRUE(user_->Records().empty());
}

TEST_F(JobControl, ARefusedDeleteSaysSoKeepsTheFileAndTheStepGoesOn) {
  TForm1& f = *Form1;
  const fs::path pdf = FoundPdf("kept.pdf");
  // Read-only: the desktop keeps it.
  fs::permissions(pdf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  f.CheckBox_DelPDF->SetChecked(true);
  f.CheckBox_RestartScan->SetChecked(false);
  std::size_t boxesAtPause = 99;
  onPause = [&](unsigned long ms) {
    if (ms == 1000) boxesAtPause = user_->Count();
  };
  f.TCancel(nullptr);
  onPause = nullptr;
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_EQ(user_->Boxes(), std::vector<std::string>{"error: Cannot delete PDF!"});
  EXPECT_EQ(boxesAtPause, 1u) << "the box comes before the pause";
  const WindowState after = Snapshot();
  ExpectStopped(after);
  EXPECT_TRUE(after.switchEnabled);
}

TEST_F(JobControl, AMoveWithoutATemporaryFolderLeavesTheFileSilently) {
  TForm1& f = *Form1;
  const fs::path pdf = FoundPdf("stays.pdf");
  fs::remove_all(temp_);
  f.CheckBox_DelPDF->SetChecked(false);
  f.CheckBox_RestartScan->SetChecked(false);
  f.TCancel(nullptr);
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(user_->Records().empty());
  ExpectStopped(Snapshot());
}

TEST_F(JobControl, AbortAsksAndOnYesChangesBothTextsButNotTheColour) {
  TForm1& f = *Form1;
  f.SetCaption("Quorbelin - printing ...");
  f.vInfo->SetPenColor(kRed);
  f.vInfo->SetCaption("printing");
  user_->AnswerBox(BoxAnswer::No);
  f.TAbort(f.Button_Abort);
  ASSERT_EQ(user_->Records().size(), 1u);
  EXPECT_EQ(user_->Records()[0].what, "question");
  EXPECT_EQ(user_->Records()[0].text, "Do you want to abort printing?\r\r");
  EXPECT_EQ(f.Caption(), "Quorbelin - printing ...");
  EXPECT_EQ(f.vInfo->Caption(), "printing");

  // Yes, with no print job running (it has ended): the texts all the same.
  user_->AnswerBox(BoxAnswer::Yes);
  f.TAbort(f.Button_Abort);
  EXPECT_EQ(user_->Records().size(), 2u);
  EXPECT_EQ(f.Caption(), "Printing aborted, please wait ...");
  EXPECT_EQ(f.vInfo->Caption(), "Printing aborted, please wait ...");
  EXPECT_EQ(f.vInfo->PenColor(), kRed);
}

}  // namespace

TEST_F(JobControl, PrintPressedTwiceStartsOneJobAndAJobThatHasEndedLeavesRoomForTheNext) {
  TForm1& f = *Form1;
  f.CheckBox_DelPDF->SetChecked(false);
  f.CheckBox_RestartScan->SetChecked(false);
  FoundPdf("print-twice.pdf");
  // This thread holds the window, as the loop does while a click is handled:
  // the job cannot hide the Print button before the second press.
  f.TPrint(f.Button_print);
  const TThreadHandle job = mTPrintThread.Get();
  ASSERT_TRUE(job.Running());
  f.TPrint(f.Button_print);
  // The handle still names the first job: stopping through it stops that one.
  mTPrintThread.Get().Terminate();
  EXPECT_TRUE(job.Terminated());
  // Asked to stop before Ghostscript, the job ends like a finished one.
  ASSERT_TRUE(Ended(job, std::chrono::seconds(60)));
  EXPECT_FALSE(mTPrintThread.Get().Running());

  FoundPdf("print-again.pdf");
  f.TPrint(nullptr);
  const TThreadHandle next = mTPrintThread.Get();
  EXPECT_TRUE(next.Running()) << "a new job after the last one has ended";
  next.Terminate();
  EXPECT_TRUE(Ended(next, std::chrono::seconds(60)));
}
