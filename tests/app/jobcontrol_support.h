// What the job-control and viewing tests share: the main window from its real
// layout and start-up (the settings tests' fixture), with desktop and
// temporary folders of the test's own, a found PDF on that desktop, and the
// program's pauses recorded as they happen.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/WindowState.h"
#include "platform/rtl/Threads.h"
#include "settings_support.h"

namespace jobcontrol_test {

namespace fs = std::filesystem;

extern const char* const kScanningText;
extern const char* const kScanningCaption;
extern const char* const kStoppedText;
extern const char* const kStoppedCaption;
constexpr long kSteelBlue = 0x4682B4;
constexpr long kRed = 0xFF0000;
constexpr long kBlue = 0x0000FF;

// What the window shows: caption, status line, switch and job controls.

class JobWindow : public settings_test::MainWindow {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file on the desktop, taken by the scanner as the found PDF: its path,
  // object and name set as the scanner sets them, the window in the found
  // state (switch up and disabled, the job buttons enabled).
  fs::path FoundPdf(const std::string& name);
  // Waits for the worker's end while the window's loop runs (a worker's
  // control writes wait for the main thread's loop).
  bool Ended(const TThreadHandle& worker, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The pauses asked for so far; when set, onPause runs inside each.
  std::vector<unsigned long> Pauses();
  std::function<void(unsigned long)> onPause;

  fs::path desktop_, temp_;

 private:
  std::mutex m_;
  std::vector<unsigned long> pauses_;
};

}  // namespace jobcontrol_test
