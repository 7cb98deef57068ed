// The CUPS side of the spooler: destinations, what a destination offers
// (media, sides, colour mode, quality, resolution), its page, and submitting
// a document as a job. Every call talks to the scheduler through
// CUPS_HTTP_DEFAULT (each thread has its own connection) and never to the
// destination itself: over the scheduler's unix socket the destinations'
// addresses carry no port and direct connections fail.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Os2Types.h"
#include "platform/spooler/detail/JobProperties.h"

namespace detail {

enum class CupsStatus { Ok, NoScheduler, NotFound, Refused, Failed };

struct QueueRecord {
  std::string name;      // "NAME" or "NAME/instance"
  std::string printer;   // NAME
  std::string info;      // printer-info
  std::string makeModel; // printer-make-and-model
  std::string location;  // printer-location
  std::string deviceUri; // device-uri
  bool isClass = false;
  bool isRaw = false;
  std::vector<std::string> members;  // a class's printers
  USHORT status = 0;                 // PRQ3_* bits
};

// Every destination, in the scheduler's order; NoScheduler when it does not answer.
std::vector<QueueRecord> ListQueues(CupsStatus& status);
// The CUPS default destination ("NAME" or "NAME/instance"), empty when there is none.
std::string DefaultQueueName();

// "PSCRIPT", "LASERJET", "DESKJET", "CANON", "EPSON" or "ECUPS" for a make and model.
std::string DriverFamily(const std::string& makeModel);
// "DRIVER.Device" of a queue.
std::string DriverNameFor(const QueueRecord& q);
bool KnownDriver(const std::string& family);

// One option a queue offers, with its choices and its default.
struct OptionChoices {
  std::string key;
  std::string label;
  std::vector<std::string> choices;
  std::string defaultValue;
};

// The page of a context, in pels at the queue's resolution and in points.
struct PageGeometry {
  LONG widthPels = 0, heightPels = 0;
  LONG xdpi = 0, ydpi = 0;
  double widthPt = 0, heightPt = 0;
  bool color = true;
};

// The default page of a queue that reports no media and no resolution (a raw queue):
// A4 at 600 dpi, 4960 x 7016 pels.
PageGeometry DefaultPage();

// One destination, opened for queries and jobs.
class Destination {
 public:
  ~Destination();
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // queue: "NAME" or "NAME/instance".
  static std::unique_ptr<Destination> Open(const std::string& queue, CupsStatus& status);

  const std::string& Name() const { return name_; }
  const std::string& MakeModel() const { return makeModel_; }
  bool IsClass() const { return isClass_; }

  // The options offered (media, sides, print-color-mode, print-quality, printer-resolution),
  // each with at least one choice; those the queue says nothing about are left out.
  std::vector<OptionChoices> Options() const;
  // The queue's options with the settings' values where they are offered choices.
  JobSettings Effective(const JobSettings* settings) const;
  PageGeometry Page(const JobSettings& effective) const;

  // Writes the document through write(bytes, length) -> false on failure.
  using Feed = std::function<bool(const std::function<bool(const void*, std::size_t)>& write)>;
  // Submits one document as one job; the job id, or 0 with status set.
  int Submit(const std::string& title, const JobSettings& effective, int copies, const char* format,
             const Feed& feed, CupsStatus& status);

 private:
  Destination() = default;
  struct Impl;
  std::string name_, makeModel_;
  bool isClass_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace detail
