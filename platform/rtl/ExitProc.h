// Start and end of the run time: the exit-procedure chain, the orderly end of
// the process and the report of an exception that nothing caught.
#pragma once
#include <cstddef>
#include <exception>

using ExitProcedure = void (*)();

// Starts the run time. The heap size is raised to at least 32 MB; both sizes
// are recorded (the host grows heap and stack as needed). Installs the
// handler that turns an uncaught exception into ReportUnhandled.
void InitSystem(std::size_t heapBytes, std::size_t stackBytes);
std::size_t RunTimeHeapSize();
std::size_t RunTimeStackSize();

// The chain, unit style: a unit saves the head, installs its own procedure,
// and that procedure restores the saved head when it runs.
//   static ExitProcedure savedExit;
//   savedExit = ExitProcHead(); SetExitProcHead(&DoneMyUnit);
//   void DoneMyUnit() { SetExitProcHead(savedExit); ... }
ExitProcedure ExitProcHead();
void SetExitProcHead(ExitProcedure proc);
// Convenience: installs proc at the head and returns the previous head. A
// procedure installed this way that forgets to restore the head is still
// followed by the one installed before it.
ExitProcedure InstallExitProc(ExitProcedure proc);

// Runs the exit procedures (the newest first, each once), flushes the standard
// streams and ends the process at once with exit code 0: no static
// destructors, no waiting for worker threads.
[[noreturn]] void ProgramEnd();
// Shows the exception's text in an error box (through User()), then ProgramEnd.
[[noreturn]] void ReportUnhandled(const std::exception& e);
[[noreturn]] void ReportUnhandled();  // inside a catch block: the current exception
