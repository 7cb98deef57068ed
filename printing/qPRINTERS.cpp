// The printer object: queues and devices, the default queue, queue selection,
// the three context states, the error rule and the unit's start and end.
#include "printing/qPRINTERS.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "platform/profile/Profile.h"
#include "platform/rtl/ExitProc.h"
#include "platform/spooler/Gpi.h"
#include "platform/spooler/Spooler.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StringList.h"

// Owns the queue and device records of the spooler and moves one printer object between three
// states: 0 with nothing open, 1 with an information context, 2 with a printing context.
// Construction loads the records and selects the default queue; a selection fills DeviceOpenData,
// which SetStateLocked then opens from. Public entries take the Guard and pass on to the Locked
// variants. Failures go through RaiseError, which throws or just clears LastOK. The exit procedure
// chain deletes the object at the end.
TPrinter* Printer = nullptr;
SharedValue<ShortString> mQueueName;
SharedValue<ShortString> mPrinterDriver;

namespace {

ExitProcedure g_savedExit = nullptr;

char g_dataTypeStd[] = "PM_Q_STD";
char g_tokenAll[] = "*";

// The index is not checked here; callers keep it within 0 to QueueCount - 1.
const PRQINFO3* QueueRecord(const TPrinter& p, LONG index) {
  return static_cast<const PRQINFO3*>(p.Queues) + index;
}
const PRDINFO3* DeviceRecord(const TPrinter& p, LONG index) {
  return static_cast<const PRDINFO3*>(p.Devices) + index;
}
std::string_view Text(PCSZ s) { return s != nullptr ? std::string_view(s) : std::string_view(); }

// Asks an enumeration for its size, allocates that much and fills it.
template <class Enum>
void Enumerate(Enum enumerate, void*& buffer, ULONG& bufferSize, LONG& count) {
  ULONG returned = 0, total = 0, needed = 0;
  enumerate("", 3, nullptr, 0, &returned, &total, &needed, nullptr);
  bufferSize = needed;
  count = 0;
  // A size of zero leaves the buffer unallocated, which Release reads as nothing to free.
  if (bufferSize == 0) return;
  buffer = std::malloc(bufferSize);
  if (buffer == nullptr) throw std::bad_alloc();
  returned = 0;
  enumerate("", 3, buffer, bufferSize, &returned, &total, &needed, nullptr);
  // The count comes from the second call, so it covers just the records that were put into the
  // buffer.
  count = static_cast<LONG>(returned);
}

}  // namespace

namespace detail {

// Makes a one-line list entry from at most the first 255 characters: CR becomes a blank and LF
// vanishes, so "Laser\r\nRoom 2" gives "Laser Room 2".
std::string FlattenDescription(std::string_view description) {
  std::string line;
  description = description.substr(0, 255);
  line.reserve(description.size());
  for (char c : description) {
    if (c == '\n') continue;
    line += (c == '\r') ? ' ' : c;
  }
  return line;
}

std::string_view DefaultQueueName(std::string_view entry) {
  std::size_t semicolon = entry.find(';');
  return semicolon == std::string_view::npos ? entry : entry.substr(0, semicolon);
}

std::string_view DriverPart(std::string_view driverName) {
  std::size_t dot = driverName.find('.');
  return dot == std::string_view::npos ? driverName : driverName.substr(0, dot);
}

// Unlike DriverPart, a name without a dot gives an empty result: "LASER.Model" gives "LASER" in
// both, while plain "LASER" gives "LASER" there and nothing here.
std::string_view ShortDriverName(std::string_view driverName) {
  std::size_t dot = driverName.find('.');
  return dot == std::string_view::npos ? std::string_view() : driverName.substr(0, dot);
}

HAB CallingAnchorBlock() {
  // The platform's device and graphics calls keep their state per calling
  // thread (errors for WinGetLastError included), so the anchor block names
  // nothing further.
  return NULLHANDLE;
}

}  // namespace detail

void RegisterPrinterMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterMessages({
        {SPrinterInvalidIndex, "Invalid printer index %d. Only %d printers available."},
        {SPrinterInfoContext, "Failed to obtain handle for information context (rc=$%x)."},
        {SPrinterDeviceContext, "Failed to obtain handle for device context (rc=$%x)."},
        {SPrinterPresSpace, "Failed to obtain handle for presentation space (rc=$%x)."},
        {SPrinterNotInDocument, "Tried to call '%s' while not in document."},
        {SPrinterInDocument, "Tried to call '%s' while in document."},
        {SPrinterNoDevice, "No device found for queue '%s'."},
        {SPrinterJobPropSize, "Unexpected job property size. Need %d instead of %d bytes."},
        {SPrinterInitError, "Error initializing printer object."},
        {SPrinterNotAvailable, "Printing functions not available."},
        {SPrinterJobRefused, "Print job refused by the spooler (rc=$%x)."},
    });
  });
}

// ---------------------------------------------------------------------------

TPrinter::TPrinter() {
  RegisterPrinterMessages();
  Printers = new TStringList();
  Canvas = new TPrinterCanvas(this);
  Canvas->IsPrinterCanvas = true;
  Initialized = true;
  RaiseErrors = true;
  LastOK = true;
  try {
    RefreshQueues();
    // With no queues the object stays in its initial state; -1 asks for the default queue.
    if (Printers->Count() > 0) SetPrinterIndex(-1);
  } catch (const EPrinter& e) {
    ShortString text = LoadStr(SPrinterInitError);
    text += "\r\r";
    text += std::string_view(e.Message());
    text += "\r\r";
    text += std::string_view(LoadStr(SPrinterNotAvailable));
    ErrorBox(text.view());
  } catch (...) {
    // The object is not made: what the failed step left open goes with it.
    Release();
    // C++ runs no destructor for an object whose constructor throws, so Release has to be called
    // here by hand.
    throw;
  }
}

TPrinter::~TPrinter() { Release(); }

void TPrinter::Release() {
  Guard g(*this);
  try {
    // Must come before the frees below: closing goes through Canvas, and DeviceOpenData points
    // into the queue buffer.
    SetStateLocked(0);
  } catch (const EPrinter&) {
    // State 0 opens nothing, so nothing can fail; keep the end quiet.
  }
  if (QueueBufferSize != 0) std::free(Queues);
  if (DeviceBufferSize != 0) std::free(Devices);
  Queues = Devices = nullptr;
  QueueBufferSize = DeviceBufferSize = 0;
  delete Printers;
  Printers = nullptr;
  delete Canvas;
  Canvas = nullptr;
}

// Expects an empty Printers list and no buffers yet, as in the constructor. Entry i of Printers
// describes queue record i, so a list position serves directly as a printer index.
void TPrinter::RefreshQueues() {
  Guard g(*this);
  Enumerate(SplEnumQueue, Queues, QueueBufferSize, QueueCount);
  Enumerate(SplEnumDevice, Devices, DeviceBufferSize, DeviceCount);
  for (LONG i = 0; i < QueueCount; ++i) Printers->Add(detail::FlattenDescription(Text(QueueRecord(*this, i)->pszComment)));
}

LONG TPrinter::DefaultQueueIndex() {
  Guard g(*this);
  char entry[255];
  // A query that writes nothing then leaves an empty name instead of stray bytes.
  entry[0] = '\0';
  PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, entry, sizeof entry);
  entry[sizeof entry - 1] = '\0';
  std::string_view name = detail::DefaultQueueName(entry);
  for (LONG i = 0; i < QueueCount; ++i)
    if (Text(QueueRecord(*this, i)->pszName) == name) return i;
  return -1;
}

void TPrinter::SetPrinterIndex(LONG Index) {
  // Refused at once while another thread's page is being made, rather than
  // keeping the window waiting for the page.
  if (OpenOnAnotherThread()) return RefuseInDocument("SetPrinterIndex");
  Guard g(*this);
  SetPrinterIndexLocked(Index);
}

void TPrinter::SetPrinterIndexLocked(LONG Index) {
  if (State == 2) return RefuseInDocument("SetPrinterIndex");
  // DefaultQueueIndex takes the Guard again while this thread holds it, so the Guard has to be
  // recursive. If it finds no match it returns -1 again, which the next check reports as an
  // invalid index.
  if (Index == -1) Index = DefaultQueueIndex();
  if (Index < 0 || Index >= QueueCount) return RaiseError(SPrinterInvalidIndex, {Index, Printers->Count()});
  PrinterIndex = Index;

  const PRQINFO3* queue = QueueRecord(*this, Index);
  std::string_view printers = Text(queue->pszPrinters);
  LONG device = -1;
  for (LONG i = 0; i < DeviceCount; ++i) {
    if (Text(DeviceRecord(*this, i)->pszPrinterName) == printers) {
      device = i;
      break;
    }
  }
  if (device < 0) return RaiseError(SPrinterNoDevice, {printers});
  DeviceIndex = device;

  std::string_view driver = Text(queue->pszDriverName);
  // The cut leaves room for the terminator, which must be added by hand because a string_view
  // carries none.
  std::string_view part = detail::DriverPart(driver).substr(0, sizeof DriverName - 1);
  std::memcpy(DriverName, part.data(), part.size());
  DriverName[part.size()] = '\0';

  // These are borrowed pointers, read again at each later open: the queue records, DriverName and
  // DirectAddress must stay in place while the selection lasts.
  DeviceOpenData.pszLogAddress = DirectOutput ? DirectAddress.data() : queue->pszName;
  DeviceOpenData.pszDriverName = DriverName;
  DeviceOpenData.pszDataType = g_dataTypeStd;
  DeviceOpenData.pdriv = queue->pDriverData;

  // The print thread reads mQueueName from here to name the queue in Ghostscript's device mode.
  mQueueName = ShortString(Text(queue->pszName));
  mPrinterDriver = ShortString(detail::ShortDriverName(driver));

  SetStateLocked(1);
}

void TPrinter::SetState(LONG NewState) {
  Guard g(*this);
  SetStateLocked(NewState);
}

// Whatever is open is closed first, for any new state, so going from 2 to 1 also ends an open
// printing context. The caller holds the Guard.
void TPrinter::SetStateLocked(LONG NewState) {
  const HAB hab = detail::CallingAnchorBlock();
  // The presentation space is associated with the device context, so it goes first.
  if (Canvas->Handle != 0) {
    GpiDestroyPS(Canvas->Handle);
    Canvas->Handle = 0;
  }
  if (DeviceContext != 0) {
    const bool printingContext = printingContext_;
    LONG closed = DevCloseDC(DeviceContext);
    DeviceContext = 0;
    printingContext_ = false;
    // Only a printing context's close result is recorded; closing an information context leaves
    // the last one standing.
    if (printingContext) {
      closeRefused_ = closed != DEV_OK;
      closeError_ = closeRefused_ ? WinGetLastError(hab) : 0;
    }
  }
  if (Copies > 1) {
    // Three copies give "COP=3". The text lives in a member because DeviceOpenData keeps just a
    // pointer to it.
    queueProcParams_ = "COP=" + std::to_string(Copies);
    DeviceOpenData.pszQueueProcParams = queueProcParams_.data();
  }
  if (NewState == 1) {
    // The 4 is the number of leading DeviceOpenData fields the call reads. The printing context
    // below passes 9, which takes in the queue processor parameters with the copy count.
    DeviceContext = DevOpenDC(hab, OD_INFO, g_tokenAll, 4, &DeviceOpenData, 0);
    if (DeviceContext == 0) return RaiseError(SPrinterInfoContext, {WinGetLastError(hab)});
  } else if (NewState == 2) {
    DeviceContext = DevOpenDC(hab, DirectOutput ? OD_DIRECT : OD_QUEUED, g_tokenAll, 9, &DeviceOpenData, 0);
    if (DeviceContext == 0) return RaiseError(SPrinterDeviceContext, {WinGetLastError(hab)});
    printingContext_ = true;
    // A zero size asks for the device's own page size.
    const SIZEL page{0, 0};
    HPS space = GpiCreatePS(hab, DeviceContext, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    if (space == 0) {
      // The error is fetched before DevCloseDC, which could replace it.
      ERRORID error = WinGetLastError(hab);
      DevCloseDC(DeviceContext);
      DeviceContext = 0;
      printingContext_ = false;
      return RaiseError(SPrinterPresSpace, {error});
    }
    Canvas->Handle = space;
    // Set before inDocument_ turns true, so that OpenOnAnotherThread, which takes no Guard, does
    // not see an open document with an outdated thread.
    documentThread_ = std::this_thread::get_id();
  }
  State = NewState;
  inDocument_ = State == 2;
}

bool TPrinter::Printing() {
  Guard g(*this);
  return State == 2;
}

bool TPrinter::OpenOnAnotherThread() const {
  return inDocument_.load() && documentThread_.load() != std::this_thread::get_id();
}

// The two in-document errors throw even when RaiseErrors is off. Other errors may return normally,
// so callers must leave at once after this call.
void TPrinter::RaiseError(USHORT Id, std::initializer_list<FmtArg> Args) {
  LastOK = false;
  if (RaiseErrors || Id == SPrinterNotInDocument || Id == SPrinterInDocument) throw EPrinter(FmtLoadStr(Id, Args));
}

void TPrinter::RefuseInDocument(const char* operation) {
  // A refusal to another thread throws without touching LastOK: the print thread checks LastOK
  // after its pages and would otherwise report its own job as failed.
  if (documentThread_.load() != std::this_thread::get_id())
    throw EPrinter(FmtLoadStr(SPrinterInDocument, {operation}));
  RaiseError(SPrinterInDocument, {operation});
}

// ---------------------------------------------------------------------------

void InitPrinterUnit() {
  RegisterPrinterMessages();
  g_savedExit = ExitProcHead();
  SetExitProcHead(&DonePrinterUnit);
  try {
    Printer = new TPrinter();
  } catch (...) {
    // The program goes on without printing; the print job tests for this null pointer.
    Printer = nullptr;
  }
}

void DonePrinterUnit() {
  // Puts the previous exit procedure back at the head, so the chain continues with it.
  SetExitProcHead(g_savedExit);
  TPrinter* p = Printer;
  // Cleared before the delete, so that code testing Printer meanwhile finds null and not an object
  // being destroyed.
  Printer = nullptr;
  delete p;
}
