// The main block: brings up the run time, links the stored layouts, runs the
// units' initialisations in their fixed order, creates the application object
// and the main window, runs the application and ends the process, always with
// exit code 0.
#pragma once
#include <string_view>
#include <vector>

#include "platform/rtl/Embedded.h"

// Lets a test program watch the main block and step in at a few points; the
// program itself passes none.
class ProgramObserver {
 public:
  virtual ~ProgramObserver() = default;
  // Called as each step begins, with the step's name ("InitSystem",
  // "unit qPRINTERS", "TApplication.Run", ...).
  virtual void Step(std::string_view name) {}
  // The layout table to link; the program's own by default.
  virtual const std::vector<EmbeddedFile>& Layouts();
  // After the application object was created.
  virtual void ApplicationCreated() {}
  // After the main window object was created (Form1 may be nullptr).
  virtual void MainFormCreated() {}
};

[[noreturn]] void RunQuorbelin(ProgramObserver* observer = nullptr);
