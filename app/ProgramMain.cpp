#include "app/ProgramMain.h"

#include <exception>

#include "app/Form2_Info.h"
#include "app/Layouts.h"
#include "app/ProgramIcon.h"
#include "app/Main.h"
#include "platform/rtl/ExitProc.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/UiLock.h"
#include "printing/qPRINTERS.h"

const std::vector<EmbeddedFile>& ProgramObserver::Layouts() { return QuorbelinLayouts(); }

namespace {

constexpr std::size_t kHeapBytes = 100u * 1024u * 1024u;
constexpr std::size_t kStackBytes = 256u * 1024u;

// The program's own units, in the order in which they are initialised: each
// after the platform units it uses.
void InitUnits(ProgramObserver& o) {
  o.Step("unit ScanThread");
  o.Step("unit qPRINTERS");
  InitPrinterUnit();
  o.Step("unit PrintThread");
  o.Step("unit Form2_Info");
  InitForm2InfoUnit();
  o.Step("unit GlyphBtn");
  InitGlyphBtnUnit();
  o.Step("unit DesktopObjects");
  o.Step("unit Main");
  InitMainUnit();
}

}  // namespace

void RunQuorbelin(ProgramObserver* observer) {
  ProgramObserver none;
  ProgramObserver& o = observer != nullptr ? *observer : none;
  try {
    o.Step("InitSystem");
    InitSystem(kHeapBytes, kStackBytes);
    o.Step("RegisterScuResource");
    RegisterScuResource(o.Layouts());
    RegisterProgramIcon();
    o.Step("RegisterAutoCreateForm");
    RegisterAutoCreateForm(Form1);
    RegisterAutoCreateForm(Form2);
    InitUnits(o);
    o.Step("TApplication.Create");
    Application = new TApplication();
    o.ApplicationCreated();
    o.Step("ApplicationName");
    Application->SetApplicationName("Quorbelin");
    o.Step("TApplication.CreateForm");
    Application->CreateForm(Form1);
    o.MainFormCreated();
    o.Step("TApplication.Run");
    Application->Run();
    o.Step("TApplication.Destroy");
    // Nothing waits for the workers: one still running waits at its next
    // touch of a control until the process ends, instead of reaching a
    // window that is being freed.
    UiHoldForExit();
    delete Application;
    Application = nullptr;
    o.Step("ProgramEnd");
  } catch (...) {
    o.Step("ReportUnhandled");
    ReportUnhandled();
  }
  ProgramEnd();
}
