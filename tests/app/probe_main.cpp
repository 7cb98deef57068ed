// The program's main block with an observer that writes what happens into
// the file named by QUORBELIN_PROBE_LOG, one line each, and that steps in as
// QUORBELIN_PROBE_MODE asks:
//   normal             close the main window once the message loop runs
//   startup-exception  an Exception leaves TStartup
//   startup-close      TStartup closes the main window
//   form-create        the main window's layout names a class nobody registered
//   unhandled          a non-Exception error leaves the main block
// Boxes are answered OK / No and logged instead of shown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Form2_Info.h"
#include "app/Layouts.h"
#include "app/Main.h"
#include "app/ProgramMain.h"
#include "platform/rtl/ExitProc.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLock.h"
#include "printing/qPRINTERS.h"

namespace {

// Stays null when no log path is given, and Log then drops its lines.
std::FILE* logFile = nullptr;

void Log(const std::string& line) {
  if (logFile == nullptr) return;
  std::fputs((line + "\n").c_str(), logFile);
  // Flushed line by line, so the log is complete up to the last event even if the process is
  // killed or ends abruptly.
  std::fflush(logFile);
}

std::string Mode() {
  const char* m = std::getenv("QUORBELIN_PROBE_MODE");
  return m ? m : "normal";
}

class LoggingUser : public UserInteraction {
 public:
  BoxAnswer MessageBox(BoxKind kind, const std::string& title, const std::string& text) override {
    // Indexed by the numeric value of BoxKind, so the order here has to follow that of the
    // enumeration.
    static const char* names[] = {"error", "info", "warning", "question"};
    Log(std::string("box ") + names[static_cast<int>(kind)] + " " + text);
    return (kind == BoxKind::Warning || kind == BoxKind::Question) ? BoxAnswer::No : BoxAnswer::Ok;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& r) override {
    Log("file dialog " + r.title);
    // No file name stands for a cancelled dialog.
    return std::nullopt;
  }
  bool JobProperties(const std::string& q, std::vector<JobOption>&) override {
    Log("job properties " + q);
    return false;
  }
};
// Has static storage because SetUser is handed its address, and boxes can still appear late in the
// run.
LoggingUser loggingUser;

void ExitEarly() {
  // Shows whether the printer object has already been freed when this procedure gets its turn.
  Log(std::string("exit early, printer ") + (Printer == nullptr ? "gone" : "still there"));
}
void ExitLate() { Log("exit late"); }

// Kept outside Layouts, which returns a reference to it.
std::vector<EmbeddedFile> brokenTable;
const char kBrokenForm1[] =
    R"({"class":"TForm1","name":"Form1","properties":{"Caption":"broken"},)"
    R"("children":[{"class":"TNoSuchControl","name":"Nothing","properties":{}}]})";

class Probe : public ProgramObserver {
 public:
  void Step(std::string_view name) override {
    Log("step " + std::string(name));
    // Installed at the first unit step, before the printing unit's. Exit procedures run last in,
    // first out, so this one runs after those of later units.
    if (name == "unit ScanThread") InstallExitProc(&ExitEarly);
  }
  const std::vector<EmbeddedFile>& Layouts() override {
    if (Mode() != "form-create") return ProgramObserver::Layouts();
    for (const EmbeddedFile& f : QuorbelinLayouts()) {
      // Only the main window's layout is exchanged, the rest pass through. The view makes this a
      // comparison of text, not of pointers, and the length given below leaves out the literal's
      // closing zero.
      if (std::string_view(f.name) == "layouts/Form1.json")
        brokenTable.push_back({f.name, reinterpret_cast<const unsigned char*>(kBrokenForm1), sizeof kBrokenForm1 - 1});
      else
        brokenTable.push_back(f);
    }
    return brokenTable;
  }
  void ApplicationCreated() override {
    // Done before the main window is created, so that a failure there is logged instead of
    // stopping the run with a box nobody answers.
    SetUser(&loggingUser);
    Log("application name before " + Application->ApplicationName().str());
    Log(std::string("profile ") + (Application->ProgramIniFile() ? "open" : "none"));
  }
  void MainFormCreated() override {
    Log(std::string("main form ") + (Form1 ? "created" : "nil") + ", " +
        (Application->MainForm() == Form1 && Form1 ? "is" : "not") + " MainForm, Form2 " +
        (Form2 ? "exists" : "nil"));
    // Comes before the null check, so "exit late" is also logged when the main window could not be
    // made.
    InstallExitProc(&ExitLate);
    if (Form1 == nullptr) return;
    // The wrapper holds its own copy of the handler, because the member is overwritten on the next
    // line.
    TNotifyEvent startup = Form1->OnSetupShow;
    Form1->OnSetupShow = [startup](TObject* s) {
      Log(std::string("event TStartup, Form2 ") + (Form2 ? "exists" : "nil") + ", Form2 " +
          (Form2 && Form2->Visible() ? "visible" : "hidden") + ", name " + Application->ApplicationName().str());
      LinkedResource icon;
      Log(std::string("icon resource 1 ") + (FindLinkedResource("1", icon) && icon.length > 0 ? "linked" : "missing"));
      if (startup) startup(s);
      // Thrown after the real startup has run. It skips the "TStartup done" line, which is how the
      // log tells this path from the others.
      if (Mode() == "startup-exception") throw Exception("probe: TStartup fails");
      if (Mode() == "startup-close") Form1->Close();
      if (Mode() == "normal")
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          // The close is posted to the user interface side instead of being called from this
          // thread, so its log line also proves that the message loop is working.
          UiPost([] {
            Log(std::string("loop runs, Form1 ") + (Form1->Visible() ? "visible" : "hidden"));
            Form1->Close();
          });
        }).detach();
      Log("TStartup done");
    };
    // Same wrapping as for startup; the line is logged first, so it appears even if the real
    // handler fails.
    TNotifyEvent destroy = Form1->OnDestroy;
    Form1->OnDestroy = [destroy](TObject* s) {
      Log("event TWriteIni");
      if (destroy) destroy(s);
    };
    // Leaves the main block after the window exists but before the message loop is entered.
    if (Mode() == "unhandled") throw std::runtime_error("probe: not an Exception");
  }
};

}  // namespace

int main() {
  if (const char* path = std::getenv("QUORBELIN_PROBE_LOG")) logFile = std::fopen(path, "w");
  Probe probe;
  RunQuorbelin(&probe);
}
