// Queue and device enumeration from the CUPS scheduler's destinations.
#include "platform/spooler/Spooler.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/spooler/DevContext.h"
#include "platform/spooler/detail/CupsQueues.h"
#include "platform/spooler/detail/JobProperties.h"

using namespace detail;

namespace {

// Rounds n up to a multiple of a: 13 becomes 16, and 16 stays 16.
std::size_t Align(std::size_t n, std::size_t a = 8) { return (n + a - 1) / a * a; }

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& m : v) {
    if (!s.empty()) s += ',';
    s += m;
  }
  return s;
}

// The size query and the fill that follows it should see the same destinations, so the
// fill takes the list the size query of the same thread read, when it is fresh.
struct Snapshot {
  std::vector<QueueRecord> queues;
  CupsStatus status = CupsStatus::Ok;
  std::chrono::steady_clock::time_point when;
  bool valid = false;
};
// Each thread has its own pair, so no lock is needed, and a device query between the two queue
// calls does not replace the queue list.
thread_local Snapshot t_queueSnapshot, t_deviceSnapshot;

std::vector<QueueRecord> Queues(Snapshot& snapshot, bool sizeQuery, CupsStatus& status) {
  const auto now = std::chrono::steady_clock::now();
  if (!sizeQuery && snapshot.valid && now - snapshot.when < std::chrono::seconds(5)) {
    // The list is moved out, so a snapshot serves one fill only; the next fill reads the
    // destinations again. A failed status is handed on in the same way as a good one.
    snapshot.valid = false;
    status = snapshot.status;
    return std::move(snapshot.queues);
  }
  auto q = ListQueues(status);
  if (sizeQuery) snapshot = {q, status, now, true};
  return q;
}

// Writes records of type Rec, each with its texts (and blocks) after the records.
class Packer {
 public:
  // Text and Block move the tail forward without comparing it with the size, so the caller must
  // first work out how many records fit.
  Packer(void* buf, std::size_t size) : base_(static_cast<char*>(buf)), size_(buf ? size : 0) {}
  // The space one record needs beyond its slot: texts and blocks.
  static std::size_t TextSize(const std::string& s) { return s.size() + 1; }

  // Starts the tail (texts) after n records of recSize bytes.
  void Begin(std::size_t n, std::size_t recSize) { tail_ = Align(n * recSize); }
  // Copies the terminating zero too and returns an address inside the buffer, which holds only
  // while the buffer stays where it is.
  char* Text(const std::string& s) {
    char* p = base_ + tail_;
    std::memcpy(p, s.c_str(), s.size() + 1);
    tail_ += s.size() + 1;
    return p;
  }
  DRIVDATA* Block(std::size_t cb) {
    // Texts can end at any byte, so up to 7 bytes are skipped here. The offset is aligned, not the
    // address, which is why the buffer itself must start aligned.
    tail_ = Align(tail_);
    auto* p = reinterpret_cast<DRIVDATA*>(base_ + tail_);
    tail_ += cb;
    return p;
  }
  char* Record(std::size_t i, std::size_t recSize) { return base_ + i * recSize; }

 private:
  char* base_;
  std::size_t size_;
  std::size_t tail_ = 0;
};

struct QueueTexts {
  std::string printers, driver;
};

std::size_t QueueExtra(const QueueRecord& q, const QueueTexts& t) {
  // This sum has to cover everything SplEnumQueue packs for one queue beyond its record. A text
  // added there needs its term here, or the fit count comes out too high. The name "lp" takes 3
  // bytes.
  return q.name.size() + 1 + q.info.size() + 1 + t.printers.size() + 1 + t.driver.size() + 1 + q.location.size() + 1 +
         8 /* block alignment */ + static_cast<std::size_t>(kJobPropertiesSize);
}

std::size_t DeviceExtra(const QueueRecord& q, const std::string& driver) {
  // Has to match the texts SplEnumDevice packs; there is no block, so no allowance for alignment.
  return q.printer.size() + 1 + q.deviceUri.size() + 1 + q.info.size() + 1 + driver.size() + 1;
}

void Counts(ULONG* ret, ULONG* total, ULONG* needed, std::size_t r, std::size_t t, std::size_t n) {
  if (ret) *ret = static_cast<ULONG>(r);
  if (total) *total = static_cast<ULONG>(t);
  if (needed) *needed = static_cast<ULONG>(n);
}

bool Local(PCSZ computer) { return !computer || !*computer; }

}  // namespace

// Reads the queues, adds up the room for all of them, then packs as many whole records as the
// buffer holds. Records stand at the front, and their texts and blocks follow in the tail.
SPLERR SplEnumQueue(PCSZ pszComputerName, ULONG ulLevel, void* pBuf, ULONG cbBuf, ULONG* pcReturned, ULONG* pcTotal,
                    ULONG* pcbNeeded, void*) {
  // Zeroed first, so the early returns below leave no stale counts with the caller.
  Counts(pcReturned, pcTotal, pcbNeeded, 0, 0, 0);
  if (!Local(pszComputerName)) return NERR_SplInvalidComputer;
  if (ulLevel != 3) return NERR_SplInvalidLevel;
  // A null buffer makes this a size query whatever cbBuf says.
  const std::size_t size = pBuf ? cbBuf : 0;
  CupsStatus status;
  const auto queues = Queues(t_queueSnapshot, size == 0, status);
  if (status == CupsStatus::NoScheduler) return NERR_SplNoScheduler;

  std::vector<QueueTexts> texts;
  texts.reserve(queues.size());
  std::size_t needed = 0;
  for (const auto& q : queues) {
    texts.push_back({q.isClass ? Join(q.members) : q.printer, DriverNameFor(q)});
    needed += sizeof(PRQINFO3) + QueueExtra(q, texts.back());
  }
  // The extra 8 bytes cover the rounding in Packer::Begin. The fit test below adds the same 8, so
  // a buffer of exactly this size takes every record.
  needed = Align(needed + 8);
  // How many whole records fit.
  std::size_t fit = 0, used = 0;
  // Stops at the first queue that does not fit, even if a later one would, so the records returned
  // are the first ones of the list.
  while (fit < queues.size() && used + sizeof(PRQINFO3) + QueueExtra(queues[fit], texts[fit]) + 8 <= size) {
    used += sizeof(PRQINFO3) + QueueExtra(queues[fit], texts[fit]);
    ++fit;
  }
  if (fit > 0) {
    std::memset(pBuf, 0, size);
    Packer pk(pBuf, size);
    pk.Begin(fit, sizeof(PRQINFO3));
    for (std::size_t i = 0; i < fit; ++i) {
      const QueueRecord& q = queues[i];
      PRQINFO3 r{};
      r.pszName = pk.Text(q.name);
      r.pszComment = pk.Text(q.info);
      r.pszPrinters = pk.Text(texts[i].printers);
      r.pszDriverName = pk.Text(texts[i].driver);
      r.pszLocation = pk.Text(q.location);
      r.fsType = static_cast<USHORT>((q.isClass ? PRQ3_TYPE_CLASS : 0) | (q.isRaw ? PRQ3_TYPE_RAW : 0));
      r.fsStatus = q.status;
      // The queue's own defaults apply until the job-properties dialog edits the block.
      JobSettings s;
      // DevPostDeviceModes falls back on this name when it is called without one, and ignores the
      // block's settings when the name differs from the queue asked for.
      s.queue = q.name;
      s.device = q.makeModel.empty() ? std::string("Unknown Printer") : q.makeModel;
      r.pDriverData = pk.Block(kJobPropertiesSize);
      PackJobSettings(s, r.pDriverData, kJobPropertiesSize);
      // The record is built aside and copied into its slot once all its pointers are known.
      std::memcpy(pk.Record(i, sizeof(PRQINFO3)), &r, sizeof r);
    }
  }
  Counts(pcReturned, pcTotal, pcbNeeded, fit, queues.size(), needed);
  // A size query therefore returns NERR_BufTooSmall as soon as one queue exists, with the counts
  // filled in; with no queues it returns 0.
  return fit == queues.size() ? 0 : NERR_BufTooSmall;
}

SPLERR SplEnumDevice(PCSZ pszComputerName, ULONG ulLevel, void* pBuf, ULONG cbBuf, ULONG* pcReturned,
                     ULONG* pcTotal, ULONG* pcbNeeded, void*) {
  Counts(pcReturned, pcTotal, pcbNeeded, 0, 0, 0);
  if (!Local(pszComputerName)) return NERR_SplInvalidComputer;
  if (ulLevel != 3) return NERR_SplInvalidLevel;
  const std::size_t size = pBuf ? cbBuf : 0;
  CupsStatus status;
  // One device per printer: classes serve printers but are none, and an instance is
  // a set of options on a printer that is listed already.
  std::vector<QueueRecord> printers;
  // An entry named "laser/draft" whose printer is "laser" is dropped by the name comparison. The
  // status is set by this call, so it can be tested only after the loop.
  for (auto& q : Queues(t_deviceSnapshot, size == 0, status))
    if (!q.isClass && q.name == q.printer) printers.push_back(std::move(q));
  if (status == CupsStatus::NoScheduler) return NERR_SplNoScheduler;
  std::vector<std::string> drivers;
  std::size_t needed = 0;
  for (const auto& q : printers) {
    drivers.push_back(DriverNameFor(q));
    needed += sizeof(PRDINFO3) + DeviceExtra(q, drivers.back());
  }
  needed = Align(needed + 8);
  std::size_t fit = 0, used = 0;
  // The same rule as for queues: whole records from the front, with 8 bytes for the rounding of
  // the tail.
  while (fit < printers.size() && used + sizeof(PRDINFO3) + DeviceExtra(printers[fit], drivers[fit]) + 8 <= size) {
    used += sizeof(PRDINFO3) + DeviceExtra(printers[fit], drivers[fit]);
    ++fit;
  }
  if (fit > 0) {
    std::memset(pBuf, 0, size);
    Packer pk(pBuf, size);
    pk.Begin(fit, sizeof(PRDINFO3));
    for (std::size_t i = 0; i < fit; ++i) {
      const QueueRecord& q = printers[i];
      PRDINFO3 r{};
      r.pszPrinterName = pk.Text(q.printer);
      r.pszLogAddr = pk.Text(q.deviceUri);
      r.pszComment = pk.Text(q.info);
      r.pszDrivers = pk.Text(drivers[i]);
      r.fsStatus = q.status;
      std::memcpy(pk.Record(i, sizeof(PRDINFO3)), &r, sizeof r);
    }
  }
  // The total counts the printers kept by the filter, not all destinations.
  Counts(pcReturned, pcTotal, pcbNeeded, fit, printers.size(), needed);
  return fit == printers.size() ? 0 : NERR_BufTooSmall;
}
