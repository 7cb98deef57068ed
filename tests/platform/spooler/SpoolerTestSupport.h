// Helpers for the spooler's tests: the private scheduler started by
// scripts/cups-test-server.sh, its job files, and running poppler's tools.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/spooler/DevContext.h"
#include "platform/spooler/Gpi.h"
#include "platform/spooler/Spooler.h"

namespace spooltest {

// The test scheduler's folder (QUORBELIN_TEST_CUPS_DIR), empty when there is none.
std::string CupsDir();
// A private HOME and prefix, and no client-side default destination, for this process.
void IsolateProcess();

// Runs argv (no shell); stdout in *out. The exit status, or -1 when it could not start.
int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr);
// An empty temporary folder of this test's own (0755, so that lp can enter it).
std::string TempDir();

// The job file of job `id` on one of `printers` in the test scheduler's out folder,
// waited for up to `ms`.
std::optional<std::string> WaitForJobFile(int id, const std::vector<std::string>& printers, int ms = 15000);
std::string ReadFile(const std::string& path);

// Every queue record (size query, then fill).
struct Enumeration {
  std::vector<unsigned char> buffer;  // kept: the records point into it
  std::vector<PRQINFO3*> queues;
  std::vector<PRDINFO3*> devices;
  std::vector<unsigned char> deviceBuffer;
};
Enumeration Enumerate();
PRQINFO3* FindQueue(Enumeration& e, const std::string& name);

// A picture of w x h pels in the layout of the class library's TBitmap (0x00RRGGBB words,
// top row first), with a pattern that tells rows and columns apart.
struct Picture {
  LONG w = 0, h = 0;
  std::vector<std::uint32_t> pels;
  std::uint32_t At(LONG x, LONG yFromTop) const { return pels[static_cast<std::size_t>(yFromTop) * w + x]; }
  BITMAPROWS Rows() const;  // BMR_BGRX32, bottom row first by a negative stride
};
Picture Pattern(LONG w, LONG h, bool gray = false);

// Prints the picture's rectangle src onto dest (pels, lower-left origin) as one document
// titled `title` on `queue`, through the same calls the printer object makes. The job id
// (0 on failure); *closeResult gets DevCloseDC's result and *error the last error.
struct PrintResult {
  int job = 0;
  LONG endDoc = 0;
  LONG close = 0;
  ERRORID error = 0;
};
PrintResult PrintPicture(const std::string& queue, const std::string& title, const Picture& pic, const POINTL src[2],
                         const POINTL dest[2], PDRIVDATA driverData = nullptr);

// A PPM or PGM image from pdfimages.
struct Pnm {
  int w = 0, h = 0, channels = 0;
  std::vector<unsigned char> data;
};
std::optional<Pnm> ReadPnm(const std::string& path);

// A queue of the test scheduler made for one test, removed again at the end of the test.
class TempQueue {
 public:
  TempQueue(const std::string& name, const std::vector<std::string>& lpadminArgs);
  ~TempQueue();
  const std::string& Name() const { return name_; }
  bool ok() const { return ok_; }

 private:
  std::string name_;
  bool ok_ = false;
};

}  // namespace spooltest
