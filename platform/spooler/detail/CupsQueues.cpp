/*
 * Turns CUPS destinations into queue records, option lists, page sizes and submitted jobs. A
 * caller opens a destination by name, folds saved settings into its options with Effective, and
 * hands the result to Page and Submit. Capabilities are asked of capsDest and capsInfo, which for
 * a class may belong to its first member, while jobs go to dest itself. Options travel as text, so
 * the helpers that write a value and those that read it back must agree. Where a call returns no
 * status of its own, the reason is read from cupsLastError before another request replaces it.
 */
#include "platform/spooler/detail/CupsQueues.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/spooler/Spooler.h"

namespace detail {

namespace {

// A missing option becomes "", so callers can assign, compare or parse the result without a null
// check; strtol then yields 0. The pointer belongs to d's option list and must not outlive it.
const char* Opt(const cups_dest_t* d, const char* name) {
  const char* v = cupsGetOption(name, d->num_options, d->options);
  return v ? v : "";
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which bytes above 127 become where char is signed,
  // hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::string& hay, const char* needle) { return hay.find(needle) != std::string::npos; }

// The scheduler answers when a minimal request comes back.
bool SchedulerAnswers() {
  // cupsDoRequest frees the request itself, so just the response is released here. An error reply,
  // such as one saying there is no default, still counts as an answer; only the two codes below
  // mean silence.
  ipp_t* resp = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  if (resp) ippDelete(resp);
  const ipp_status_t st = cupsLastError();
  return st != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && st != IPP_STATUS_ERROR_INTERNAL;
}

CupsStatus StatusOfFailure() {
  // Read first, because the probe in SchedulerAnswers sends a request of its own and overwrites
  // the last error. A not-found code alone does not settle whether the scheduler was reached, so
  // that probe decides.
  const ipp_status_t st = cupsLastError();
  if (st == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return CupsStatus::NoScheduler;
  if (st == IPP_STATUS_ERROR_NOT_FOUND) return SchedulerAnswers() ? CupsStatus::NotFound : CupsStatus::NoScheduler;
  return CupsStatus::Refused;
}

bool DestIsClass(const cups_dest_t* d) {
  // printer-type is a bit mask written as decimal text; without the option the mask is 0 and the
  // destination counts as a plain printer.
  return (std::strtol(Opt(d, "printer-type"), nullptr, 10) & CUPS_PRINTER_CLASS) != 0;
}

// member-names is not among the options cupsGetDests2 fills in: ask the scheduler.
std::vector<std::string> ClassMembers(const cups_dest_t* d) {
  std::vector<std::string> out;
  char uri[1024];
  const char* supported = cupsGetOption("printer-uri-supported", d->num_options, d->options);
  if (supported && *supported) {
    std::snprintf(uri, sizeof uri, "%s", supported);
  } else {
    // With no URI reported, one is built from the queue name, which is percent-encoded where
    // needed; port 0 leaves the port out.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/classes/%s", d->name);
  }
  ipp_t* req = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "member-names");
  // The request is consumed whether or not it succeeds. The names are copied into out before
  // ippDelete releases them, and a failed request gives the same empty list as a class without
  // members.
  if (ipp_t* resp = cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/")) {
    if (ipp_attribute_t* a = ippFindAttribute(resp, "member-names", IPP_TAG_NAME))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* s = ippGetString(a, i, nullptr)) out.emplace_back(s);
    ippDelete(resp);
  }
  return out;
}

// The bits are independent: a stopped queue that also refuses jobs gets both PRQ3_PAUSED and
// PRQ3_REJECTING. An idle one gets 0, and a queue that does not report whether it accepts jobs is
// taken to accept them.
USHORT StatusBits(const cups_dest_t* d) {
  USHORT bits = 0;
  const long state = std::strtol(Opt(d, "printer-state"), nullptr, 10);
  if (state == IPP_PSTATE_STOPPED) bits |= PRQ3_PAUSED;
  if (state == IPP_PSTATE_PROCESSING) bits |= PRQ3_PROCESSING;
  if (std::strcmp(Opt(d, "printer-is-accepting-jobs"), "false") == 0) bits |= PRQ3_REJECTING;
  return bits;
}

std::string QueueName(const cups_dest_t* d) {
  std::string n = d->name;
  // Destination::Open splits at the slash again: printer "office" with instance "draft" gives
  // "office/draft".
  if (d->instance && *d->instance) (n += '/') += d->instance;
  return n;
}

const char* QualityKeyword(int q) {
  switch (q) {
    case IPP_QUALITY_DRAFT: return "draft";
    case IPP_QUALITY_NORMAL: return "normal";
    case IPP_QUALITY_HIGH: return "high";
  }
  // Null makes Values skip the entry instead of offering a number as a choice.
  return nullptr;
}

// The inverse of QualityKeyword: Submit needs the IPP enum number as text, not the word shown to
// users. The two must change together.
const char* QualityNumber(const std::string& k) {
  if (k == "draft") return "3";
  if (k == "normal") return "4";
  if (k == "high") return "5";
  return nullptr;
}

std::string ResolutionText(ipp_attribute_t* a, int i) {
  int y = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  int x = ippGetResolution(a, i, &y, &units);
  if (units == IPP_RES_PER_CM) {
    // Dots per centimetre become dots per inch: 118 x 2.54 = 299.72, rounded to 300.
    x = static_cast<int>(std::lround(x * 2.54));
    y = static_cast<int>(std::lround(y * 2.54));
  }
  // An empty text is dropped by Values, so a malformed resolution never becomes a choice.
  if (x <= 0 || y <= 0) return {};
  return x == y ? std::to_string(x) + "dpi" : std::to_string(x) + "x" + std::to_string(y) + "dpi";
}

// "600dpi" or "600x300dpi"
bool ParseResolution(const std::string& s, LONG& x, LONG& y) {
  char* end = nullptr;
  // For "600x300dpi" this stops at the x with 600, the second strtol stops at "dpi" with 300, and
  // the remainder must be exactly "dpi". Text without digits parses as 0 and is rejected. x and y
  // are written only on success, so a caller keeps its old values otherwise.
  const long a = std::strtol(s.c_str(), &end, 10);
  if (a <= 0 || a > 100000) return false;
  long b = a;
  if (*end == 'x') {
    b = std::strtol(end + 1, &end, 10);
    if (b <= 0 || b > 100000) return false;
  }
  if (std::strcmp(end, "dpi") != 0) return false;
  x = static_cast<LONG>(a);
  y = static_cast<LONG>(b);
  return true;
}

std::vector<std::string> Values(ipp_attribute_t* a, const std::string& key) {
  std::vector<std::string> out;
  if (!a) return out;
  for (int i = 0; i < ippGetCount(a); ++i) {
    std::string v;
    if (key == "print-quality") {
      if (const char* k = QualityKeyword(ippGetInteger(a, i))) v = k;
    } else if (key == "printer-resolution") {
      v = ResolutionText(a, i);
    } else if (const char* s = ippGetString(a, i, nullptr)) {
      v = s;
    }
    // Two resolutions can round to the same text, so duplicates are dropped. The first occurrence
    // keeps its place, and Options takes the front entry as the default.
    if (!v.empty() && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(std::move(v));
  }
  return out;
}

// Valid UTF-8 (else taken as Latin-1), without control characters, at most 255 bytes.
std::string JobName(const std::string& title) {
  std::string out;
  std::size_t i = 0;
  while (i < title.size()) {
    const auto c = static_cast<unsigned char>(title[i]);
    // The lead byte gives the sequence length: 110xxxxx means 2, 1110xxxx 3, 11110xxx 4. A stray
    // continuation byte gives 0 and falls through to the Latin-1 branch, as does a sequence cut
    // off by the end of the title.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= title.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(title[i + k]) & 0xC0) == 0x80;
    std::string ch;
    if (ok) {
      ch = title.substr(i, len);
      if (len == 1 && (c < 0x20 || c == 0x7F)) ch = " ";
    } else {
      len = 1;
      // Latin-1 byte 0xE9 becomes 0xC3 0xA9. Only this one byte is consumed, so the bytes after it
      // are examined afresh.
      ch = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    // The limit is tested for the whole character, so the name never ends in half a sequence.
    if (out.size() + ch.size() > 255) break;
    out += ch;
    i += len;
  }
  return out;
}

}  // namespace

std::vector<QueueRecord> ListQueues(CupsStatus& status) {
  std::vector<QueueRecord> out;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  // No destinations is not an error in itself: only the two codes below report a silent scheduler,
  // anything else is an empty but valid list.
  if (n <= 0) {
    const ipp_status_t st = cupsLastError();
    status = (st == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || st == IPP_STATUS_ERROR_INTERNAL)
                 ? CupsStatus::NoScheduler
                 : CupsStatus::Ok;
    if (dests) cupsFreeDests(n, dests);
    return out;
  }
  status = CupsStatus::Ok;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const cups_dest_t* d = &dests[i];
    QueueRecord q;
    q.name = QueueName(d);
    q.printer = d->name;
    q.info = Opt(d, "printer-info");
    q.makeModel = Opt(d, "printer-make-and-model");
    q.location = Opt(d, "printer-location");
    q.deviceUri = Opt(d, "device-uri");
    q.isClass = DestIsClass(d);
    // The scheduler calls a queue without a driver a "Local Raw Printer".
    q.isRaw = !q.isClass && q.makeModel == "Local Raw Printer";
    // This costs one more request for each class, made while dests is still held.
    if (q.isClass) q.members = ClassMembers(d);
    q.status = StatusBits(d);
    out.push_back(std::move(q));
  }
  cupsFreeDests(n, dests);
  return out;
}

std::string DefaultQueueName() {
  // A null name asks for the default destination. Its name is copied before the destination is
  // freed.
  cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!d) return {};
  std::string n = QueueName(d);
  cupsFreeDests(1, d);
  return n;
}

std::string DriverFamily(const std::string& makeModel) {
  const std::string m = Lower(makeModel);
  // The order of the tests matters. PostScript wins over the maker, so "HP LaserJet PostScript" is
  // PSCRIPT.
  if (Contains(m, "postscript")) return "PSCRIPT";
  const bool hp = m.rfind("hp ", 0) == 0 || m == "hp" || Contains(m, "hewlett");
  // Must come before the LASERJET test, which takes whatever else HP makes: "HP DeskJet 3700"
  // would otherwise end up there.
  if (Contains(m, "deskjet") || Contains(m, "officejet") || Contains(m, "photosmart") ||
      (hp && (Contains(m, "inkjet") || Contains(m, "envy"))))
    return "DESKJET";
  if (hp || Contains(m, "laserjet")) return "LASERJET";
  if (Contains(m, "canon")) return "CANON";
  if (Contains(m, "epson")) return "EPSON";
  return "ECUPS";
}

std::string DriverNameFor(const QueueRecord& q) {
  // "HP LaserJet 4" gives "LASERJET.HP LaserJet 4"; an empty make and model gives "ECUPS.Unknown
  // Printer".
  return DriverFamily(q.makeModel) + "." + (q.makeModel.empty() ? std::string("Unknown Printer") : q.makeModel);
}

bool KnownDriver(const std::string& family) {
  // Must list each family DriverFamily can return; the comparison is case-sensitive.
  for (const char* f : {"PSCRIPT", "LASERJET", "DESKJET", "CANON", "EPSON", "ECUPS"})
    if (family == f) return true;
  return false;
}

PageGeometry DefaultPage() {
  PageGeometry p;
  p.xdpi = p.ydpi = 600;
  p.widthPels = 4960;
  p.heightPels = 7016;
  // Points are derived from the pels so that both describe the same page: 4960 x 72 / 600 = 595.2.
  p.widthPt = 4960 * 72.0 / 600;
  p.heightPt = 7016 * 72.0 / 600;
  return p;
}

// ---------------------------------------------------------------------------

struct Destination::Impl {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  // What the queue offers comes from here: the destination itself, or a class's first member.
  cups_dest_t* capsDest = nullptr;
  cups_dinfo_t* capsInfo = nullptr;
  ~Impl() {
    // For an ordinary queue the caps pointers are the same as dest and info; the comparisons keep
    // them from being freed twice.
    if (capsInfo && capsInfo != info) cupsFreeDestInfo(capsInfo);
    if (capsDest && capsDest != dest) cupsFreeDests(1, capsDest);
    if (info) cupsFreeDestInfo(info);
    if (dest) cupsFreeDests(1, dest);
  }
};

// Defined here because unique_ptr can destroy Impl only where its type is complete.
Destination::~Destination() = default;

std::unique_ptr<Destination> Destination::Open(const std::string& queue, CupsStatus& status) {
  std::string name = queue, instance;
  if (const auto slash = queue.find('/'); slash != std::string::npos) {
    name = queue.substr(0, slash);
    instance = queue.substr(slash + 1);
  }
  if (name.empty()) {
    status = CupsStatus::NotFound;
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. From here on each early return
  // releases what Impl holds through d.
  std::unique_ptr<Destination> d(new Destination);
  d->impl_ = std::make_unique<Impl>();
  Impl& m = *d->impl_;
  m.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (!m.dest) {
    status = StatusOfFailure();
    // If the scheduler is not to blame, a failed lookup means that the queue does not exist.
    if (status == CupsStatus::Refused) status = CupsStatus::NotFound;
    return nullptr;
  }
  m.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m.dest);
  if (!m.info) {
    status = StatusOfFailure();
    if (status == CupsStatus::Refused) status = CupsStatus::Failed;
    return nullptr;
  }
  d->name_ = queue;
  d->makeModel_ = Opt(m.dest, "printer-make-and-model");
  d->isClass_ = DestIsClass(m.dest);
  // Set before the class is examined, so a class without members, or whose first member cannot be
  // opened, falls back to its own capabilities.
  m.capsDest = m.dest;
  m.capsInfo = m.info;
  if (d->isClass_) {
    // A class reports neither media nor resolution: its first member speaks for it.
    const auto members = ClassMembers(m.dest);
    if (!members.empty()) {
      if (cups_dest_t* md = cupsGetNamedDest(CUPS_HTTP_DEFAULT, members.front().c_str(), nullptr)) {
        if (cups_dinfo_t* mi = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, md)) {
          // Impl takes ownership only once both the member and its info exist; otherwise the
          // member is freed below.
          m.capsDest = md;
          m.capsInfo = mi;
        } else {
          cupsFreeDests(1, md);
        }
      }
    }
  }
  status = CupsStatus::Ok;
  return d;
}

std::vector<OptionChoices> Destination::Options() const {
  static const struct {
    const char* key;
    const char* label;
  } kOptions[] = {
      {"media", "Media size"},
      {"sides", "2-sided printing"},
      {"print-color-mode", "Colour mode"},
      {"print-quality", "Print quality"},
      {"printer-resolution", "Resolution"},
  };
  std::vector<OptionChoices> out;
  for (const auto& o : kOptions) {
    OptionChoices c;
    c.key = o.key;
    c.label = o.label;
    c.choices = Values(cupsFindDestSupported(CUPS_HTTP_DEFAULT, impl_->capsDest, impl_->capsInfo, o.key), c.key);
    const auto defaults = Values(cupsFindDestDefault(CUPS_HTTP_DEFAULT, impl_->capsDest, impl_->capsInfo, o.key), c.key);
    if (!defaults.empty()) c.defaultValue = defaults.front();
    // A queue that reports only a default offers that one value.
    if (c.choices.empty() && !c.defaultValue.empty()) c.choices.push_back(c.defaultValue);
    if (c.choices.empty()) continue;
    // Keeps the rule that the default is one of the choices, which Effective relies on when it
    // falls back to it.
    if (c.defaultValue.empty() || std::find(c.choices.begin(), c.choices.end(), c.defaultValue) == c.choices.end())
      c.defaultValue = c.choices.front();
    out.push_back(std::move(c));
  }
  return out;
}

JobSettings Destination::Effective(const JobSettings* settings) const {
  JobSettings s;
  s.queue = name_;
  s.device = makeModel_;
  // Starting from the queue's options drops saved keys it does not offer. A saved value outside
  // the choices gives way to the default: A3 on a queue offering A4 and Letter is replaced. Null
  // settings give the plain defaults.
  for (auto& o : Options()) {
    std::string v = o.defaultValue;
    if (settings)
      if (const std::string* want = settings->Find(o.key))
        if (std::find(o.choices.begin(), o.choices.end(), *want) != o.choices.end()) v = *want;
    s.options.emplace_back(o.key, std::move(v));
  }
  return s;
}

PageGeometry Destination::Page(const JobSettings& effective) const {
  PageGeometry p = DefaultPage();
  cups_size_t size{};
  bool haveSize = false;
  if (const std::string* media = effective.Find("media")) {
    haveSize = cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, impl_->capsDest, impl_->capsInfo, media->c_str(),
                                      CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
    // Media the destination cannot look up may still have a standard PWG name. Both sources give
    // hundredths of a millimetre.
    if (!haveSize)
      if (pwg_media_t* pwg = pwgMediaForPWG(media->c_str())) {
        size.width = pwg->width;
        size.length = pwg->length;
        haveSize = true;
      }
  }
  LONG x = 0, y = 0;
  const std::string* res = effective.Find("printer-resolution");
  const bool haveRes = res && ParseResolution(*res, x, y);
  // Settled before the early return below, so even the default page carries the colour mode.
  // Without one it stays in colour.
  if (const std::string* mode = effective.Find("print-color-mode"))
    p.color = !(*mode == "monochrome" || *mode == "process-monochrome" || *mode == "bi-level" ||
                *mode == "auto-monochrome");
  if (!haveSize || size.width <= 0 || size.length <= 0) {
    if (!haveRes) return p;  // neither media nor resolution: the default page
    // Chosen to reproduce the default page at 600 dpi: 20997 x 600 / 2540 = 4959.9, rounded to
    // 4960, and 29701 gives 7016.
    size.width = 20997;      // the default page's size (595.2 x 841.92 pt)
    size.length = 29701;
  }
  if (!haveRes) x = y = 600;
  p.xdpi = x;
  p.ydpi = y;
  // 2540 hundredths of a millimetre make an inch: a width of 21000 at 600 dpi gives 4961 pels. The
  // product is taken in double because at high resolutions it can exceed 32 bits.
  p.widthPels = static_cast<LONG>(std::lround(size.width * static_cast<double>(x) / 2540.0));
  p.heightPels = static_cast<LONG>(std::lround(size.length * static_cast<double>(y) / 2540.0));
  p.widthPt = size.width * 72.0 / 2540.0;
  p.heightPt = size.length * 72.0 / 2540.0;
  return p;
}

int Destination::Submit(const std::string& title, const JobSettings& effective, int copies, const char* format,
                        const Feed& feed, CupsStatus& status) {
  cups_option_t* opts = nullptr;
  int n = 0;
  for (const auto& [k, v] : effective.options) {
    if (k == "print-quality") {
      // A word without a number is left out of the job's options.
      if (const char* num = QualityNumber(v)) n = cupsAddOption(k.c_str(), num, n, &opts);
    } else {
      n = cupsAddOption(k.c_str(), v.c_str(), n, &opts);
    }
  }
  if (copies > 1) n = cupsAddOption("copies", std::to_string(copies).c_str(), n, &opts);
  // Must outlive both calls that take jobTitle, which points into it. An empty name is passed as
  // null.
  const std::string name = JobName(title);
  const char* jobTitle = name.empty() ? nullptr : name.c_str();
  int job = 0;
  Impl& m = *impl_;
  const ipp_status_t created = cupsCreateDestJob(CUPS_HTTP_DEFAULT, m.dest, m.info, &job, jobTitle, n, opts);
  // Freed before the result is examined, so success and failure both release the options; the
  // later calls do not use them.
  cupsFreeOptions(n, opts);
  // Codes up to IPP_STATUS_OK_CONFLICTING are successes, including those where options were
  // ignored or substituted.
  if (created > IPP_STATUS_OK_CONFLICTING || job <= 0) {
    status = created == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? CupsStatus::NoScheduler
             : created == IPP_STATUS_ERROR_NOT_FOUND         ? CupsStatus::NotFound
                                                             : CupsStatus::Refused;
    return 0;
  }
  // The final 1 marks this as the job's last document. The job already exists by now, so a failure
  // has to cancel it.
  if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, m.dest, m.info, job, jobTitle, format, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, m.dest, job);
    status = CupsStatus::Refused;
    return 0;
  }
  const bool fed = feed([](const void* p, std::size_t len) {
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(p), len) == HTTP_STATUS_CONTINUE;
  });
  // Called even when the feed failed, to end the open request on this connection before the cancel
  // request uses it.
  const ipp_status_t finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, m.dest, m.info);
  if (!fed || finished > IPP_STATUS_OK_CONFLICTING) {
    // A job without its document would be held for ever: withdraw it.
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, m.dest, job);
    // Failed means the feed gave up, which includes a write error it passed on; Refused means the
    // document was sent in full but not accepted.
    status = fed ? CupsStatus::Refused : CupsStatus::Failed;
    return 0;
  }
  status = CupsStatus::Ok;
  return job;
}

}  // namespace detail
