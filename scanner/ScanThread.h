// Unit ScanThread: the PDF scanner thread and the exclusive-open probe.
//
// The scanner watches the desktop folder for the PDF files that a browser or
// mail program prints there, waits until their writer has let them go, and
// hands the first good one to the main window. Each start of scanning creates
// one scanner (suspended, freeing itself); it ends after a hand-over, after a
// file that stays held too long, or when its stop flag is found set before a
// pass.
#pragma once
#include <string_view>

#include "platform/rtl/ShortString.h"
#include "platform/rtl/Threads.h"

class TScanThread : public TThread {
 public:
  explicit TScanThread(bool createSuspended) : TThread(createSuspended) {}

 protected:
  void Execute() override;
};

// Opens the existing file for reading and writing while denying both to every
// other opener, and closes it again at once. True when that open succeeded;
// false when another program holds the file, or it is missing, read-only or
// not writable. Nothing stays open afterwards.
bool ProbeExclusiveOpen(std::string_view path);

namespace detail {
// The scanner's name test: true when one of the comma-separated items of the
// pattern list, upper-cased and trimmed, occurs anywhere in the upper-cased
// file name. Empty items match nothing.
bool ScanNameMatches(std::string_view fileName, std::string_view patternList);
}  // namespace detail
