// The print page's printer and device choice, on the main window loaded from
// its stored layout, with the printer object over the shared test scheduler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PrinterTestSupport.h"
#include "app/Form2_Info.h"
#include "app/Globals.h"
#include "app/Layouts.h"
#include "app/Main.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/LayoutReader.h"
#include "printing/qPRINTERS.h"
#include "support/ScriptedUser.h"

namespace {

using namespace printer_test;

// The form and the printer object are built once and shared by all tests of the suite, so a test
// has to set the controls it depends on. The members below are new for each test.
class PrinterChoice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaves Form1 and Printer unmade under the same two conditions for which SetUp skips each
    // test.
    if (std::getenv("DISPLAY") == nullptr || !HaveSharedScheduler()) return;
    const std::string& dir = ProcessFolder();
    // Layouts and units come first, because CreateForm builds the main window from the stored
    // layout and needs its control classes known by then.
    RegisterScuResource(QuorbelinLayouts());
    InitForm2InfoUnit();
    InitGlyphBtnUnit();
    InitMainUnit();
    // The result is not kept here: the next line already reaches the object through the global
    // Application.
    new TApplication(dir + "/quorbelin");
    Application->CreateForm(Form1);
    Printer = new TPrinter();
  }
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    if (!HaveSharedScheduler()) GTEST_SKIP() << "needs the private CUPS scheduler (CUPS_SERVER)";
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Printer, nullptr);
    f_ = Form1;
    // The queue's position depends on what the scheduler reports, so it is looked up by name for
    // every test.
    pdf_ = IndexOf(*Printer, "Q_PDF");
    ASSERT_GE(pdf_, 0);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a skip, when there may be no printer object. A document
    // left open by a test that ended early is closed here, so that it does not block the next one.
    if (Printer != nullptr && Printer->Printing()) Printer->EndDoc();
    // The shared record would otherwise keep pointing into driver_, which is destroyed together
    // with this fixture object.
    if (saved_ != nullptr) {
      static_cast<PRQINFO3*>(Printer->Queues)[pdf_].pszDriverName = saved_;
      saved_ = nullptr;
    }
  }
  // Lets Q_PDF's queue record name another driver, as a queue of that
  // driver would.
  void DriverOfQpdf(std::string name) {
    auto& record = static_cast<PRQINFO3*>(Printer->Queues)[pdf_];
    // Only the first call saves the pointer. A later one would save a pointer into driver_ and
    // lose the record's own string.
    if (saved_ == nullptr) saved_ = record.pszDriverName;
    driver_ = std::move(name);
    // Taken after the assignment, which may have given driver_ another buffer.
    record.pszDriverName = driver_.data();
  }
  TComboBox& Device() { return *f_->vComboBox_DeviceSelect; }

  ScriptedUser user_;
  TForm1* f_ = nullptr;
  LONG pdf_ = -1;
  PSZ saved_ = nullptr;
  std::string driver_;
};

// The part of the driver name before the "." selects the device and has to match exactly. Anything
// else gives "laserjet" with the choice left open: PSCRIPT.HP LaserJet 4 gives a locked "pswrite",
// while PSCRIPT without a dot falls through to the default.
TEST_F(PrinterChoice, EachDriverGivesItsDeviceAndOnlyPostScriptLocksTheChoice) {
  struct Case {
    const char* driver;
    const char* device;
    bool enabled;
  } cases[] = {
      {"PSCRIPT.HP LaserJet 4", "pswrite", false},
      {"OMNI.Epson Stylus", "deskjet", true},
      {"LASERJET.HP LaserJet 4", "ljet4", true},
      {"CANON.BJC-800", "bjc800", true},
      {"EPSON.Epson FX", "epson", true},
      {"ECUPS.Generic", "cups", true},
      {"DESKJET.HP DeskJet 500", "deskjet", true},
      // Near misses: other letter case, a longer name, a name without ".".
      {"pscript.HP LaserJet 4", "laserjet", true},
      {"Omni.Epson", "laserjet", true},
      {"PSCRIPT2.HP", "laserjet", true},
      {"PSCRIP.HP", "laserjet", true},
      {"PSCRIPT", "laserjet", true},
      {"IBMNULL", "laserjet", true},
  };
  for (const auto& c : cases) {
    DriverOfQpdf(c.driver);
    // Text, enabled state and index all start out different from what is expected, so each check
    // passes only if the handler wrote the value.
    Device().SetText("typed by the user");
    Device().SetEnabled(!c.enabled);
    mPrinterIndex = -1;
    f_->TPrinterListOnItemSelect(nullptr, pdf_);
    EXPECT_EQ(Device().Text(), c.device) << c.driver;
    EXPECT_EQ(Device().Enabled(), c.enabled) << c.driver;
    EXPECT_EQ(mPrinterIndex, pdf_) << c.driver;
  }
}

// Uses the driver names as the scheduler delivers them, without DriverOfQpdf, to show that real
// queue records have the form the table above assumes.
TEST_F(PrinterChoice, TheSchedulersQueuesGiveTheirDriversDevices) {
  struct Case {
    const char* queue;
    const char* device;
    bool enabled;
  } cases[] = {{"Q_PS", "pswrite", false}, {"Q_LJ", "ljet4", true}};
  for (const auto& c : cases) {
    Device().SetText("bj10e");
    f_->TPrinterListOnItemSelect(nullptr, IndexOf(*Printer, c.queue));
    EXPECT_EQ(mQueueName.Get().str(), c.queue);
    EXPECT_EQ(Device().Text(), c.device) << c.queue << " with driver " << mPrinterDriver.Get().str();
    EXPECT_EQ(Device().Enabled(), c.enabled) << c.queue;
  }
}

TEST_F(PrinterChoice, PickingTheSameQueueAgainReplacesATypedDevice) {
  f_->TPrinterListOnItemSelect(nullptr, IndexOf(*Printer, "Q_PS"));
  ASSERT_EQ(Device().Text(), "pswrite");
  // The box is locked for the user at this point, yet code can still write it. Picking the queue
  // again must derive the device anew even though the index does not change.
  Device().SetText("ljet4");
  f_->TPrinterListOnItemSelect(nullptr, IndexOf(*Printer, "Q_PS"));
  EXPECT_EQ(Device().Text(), "pswrite");
  EXPECT_FALSE(Device().Enabled());
  // The list itself stays the stored layout's, and holds every derived device.
  EXPECT_EQ(Device().Items()->Count(), 39);
  for (const char* device : {"laserjet", "pswrite", "ljet4", "bjc800", "epson", "cups", "deskjet"})
    EXPECT_GE(Device().Items()->IndexOf(device), 0) << device;
}

TEST_F(PrinterChoice, ARefusedPickChangesNothing) {
  // A successful pick first, so there is a known index, text and locked box that the refused picks
  // could damage.
  f_->TPrinterListOnItemSelect(nullptr, IndexOf(*Printer, "Q_PS"));
  Device().SetText("typed");
  const SHORT index = mPrinterIndex;
  const LONG cls = IndexOf(*Printer, "Q_CLASS");
  ASSERT_GE(cls, 0);
  // Q_CLASS is in the queue list but has no device. Only the start of the message is compared, as
  // rfind with position 0 matches nowhere else.
  EXPECT_EQ(ErrorOf([&] { f_->TPrinterListOnItemSelect(nullptr, cls); }).rfind("No device found for queue '", 0), 0u);
  // Indexes start at 0, so QueueCount is the first one out of range.
  EXPECT_EQ(ErrorOf([&] { f_->TPrinterListOnItemSelect(nullptr, Printer->QueueCount); }),
            "Invalid printer index " + std::to_string(Printer->QueueCount) + ". Only " +
                std::to_string(Printer->QueueCount) + " printers available.");
  EXPECT_EQ(mPrinterIndex, index);
  EXPECT_EQ(Device().Text(), "typed");
  EXPECT_FALSE(Device().Enabled());
}

TEST_F(PrinterChoice, TheModeShowsOneGroupOfControlsAndChangesNothingElse) {
  f_->TPrinterListOnItemSelect(nullptr, pdf_);
  Device().SetText("epson");
  f_->TrackBar_Quality->SetPosition(3);
  // Going to image mode and back covers both directions of the switch. The typed device and the
  // quality position must survive while their controls are hidden.
  for (bool image : {false, true, false}) {
    f_->CheckBox_BitmapOrDevice->SetChecked(image);
    f_->TBitmapOrDevice(nullptr);
    EXPECT_EQ(f_->Button_printoptions->Visible(), image);
    EXPECT_EQ(f_->TrackBar_Quality->Visible(), image);
    EXPECT_EQ(f_->Label_Quality->Visible(), image);
    EXPECT_EQ(f_->vComboBox_DeviceSelect->Visible(), !image);
    EXPECT_EQ(f_->BitBtn_Info->Visible(), !image);
    EXPECT_EQ(Device().Text(), "epson");
    EXPECT_EQ(f_->TrackBar_Quality->Position(), 3);
  }
}

TEST_F(PrinterChoice, TheQualityCaptionFollowsThePosition) {
  const std::pair<LONG, const char*> table[] = {{1, "Draft"}, {3, "Fine"}, {2, "Normal"}, {1, "Draft"}};
  for (const auto& [position, caption] : table) {
    // Writing the position runs the handler through the stored binding.
    f_->TrackBar_Quality->SetPosition(position);
    EXPECT_EQ(f_->Label_Quality->Caption(), caption);
    // Wipes the caption the binding has just written, so the direct call below has to produce it
    // again by itself.
    f_->Label_Quality->SetCaption("?");
    f_->TQuality(nullptr);
    EXPECT_EQ(f_->Label_Quality->Caption(), caption);
  }
}

TEST_F(PrinterChoice, PrintingOptionsOpenTheDialogExceptWhileAPageIsPrinted) {
  f_->TPrinterListOnItemSelect(nullptr, pdf_);
  f_->TPrintOptions(nullptr);
  ASSERT_EQ(user_.Count(), 1u);
  EXPECT_EQ(user_.Records()[0].what, "jobprops");
  Printer->Title = UniqueName("options-in-document");
  Printer->BeginDoc();
  EXPECT_EQ(ErrorOf([&] { f_->TPrintOptions(nullptr); }), "Tried to call 'OptionsDlg' while in document.");
  // Still one record: the call was refused before the user was shown a dialog.
  EXPECT_EQ(user_.Count(), 1u);
  Printer->EndDoc();
}

}  // namespace
