// Unit qPRINTERS: the program's one printer object. It lists the spooler's
// print queues and printer devices, selects a queue with its driver (the
// system's default queue at start), opens its contexts, makes one print job
// per document with a bitmap stretched onto the page, reports the page's
// extents and shows the driver's job-properties dialog.
//
// The main thread selects queues and opens the job-properties dialog while
// the print thread opens and closes documents. Every operation runs under the
// object's own lock, so a selection or a dialog can never interleave with the
// print thread opening or closing a document: it happens wholly before or
// wholly after (a document waits for an open dialog to close). While a
// document is open both are refused (EPrinter); a refusal because another
// thread's document is open comes at once and is not that document's error
// (its LastOK stays as it was).
#pragma once
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "app/SharedValue.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MessageTable.h"
#include "platform/rtl/Os2Types.h"
#include "platform/rtl/ShortString.h"
#include "platform/spooler/DevContext.h"
#include "platform/ui/Classes.h"
#include "platform/ui/UiLock.h"

class TBitmap;
class TPrinter;
class TStringList;

QUORBELIN_EXCEPTION(EPrinter, Exception);

// Message numbers of the unit's texts in the run time's message table.
constexpr USHORT SPrinterInvalidIndex = 0xFEE2;     // "Invalid printer index %d. Only %d printers available."
constexpr USHORT SPrinterInfoContext = 0xFEE3;      // "Failed to obtain handle for information context (rc=$%x)."
constexpr USHORT SPrinterDeviceContext = 0xFEE4;    // "Failed to obtain handle for device context (rc=$%x)."
constexpr USHORT SPrinterPresSpace = 0xFEE5;        // "Failed to obtain handle for presentation space (rc=$%x)."
constexpr USHORT SPrinterNotInDocument = 0xFEE6;    // "Tried to call '%s' while not in document."
constexpr USHORT SPrinterInDocument = 0xFEE7;       // "Tried to call '%s' while in document."
constexpr USHORT SPrinterNoDevice = 0xFEE8;         // "No device found for queue '%s'."
constexpr USHORT SPrinterJobPropSize = 0xFEE9;      // "Unexpected job property size. Need %d instead of %d bytes."
constexpr USHORT SPrinterInitError = 0xFEEA;        // "Error initializing printer object."
constexpr USHORT SPrinterNotAvailable = 0xFEEB;     // "Printing functions not available."
constexpr USHORT SPrinterJobRefused = 0xFEEC;       // "Print job refused by the spooler (rc=$%x)."

// Puts the unit's texts into the message table (done by InitPrinterUnit and
// by the first TPrinter; repeating it does no harm).
void RegisterPrinterMessages();

// Pen, brush and font of the printing context's presentation space, as a
// document starts with them.
enum TPenMode : LONG { pmCopy = 0, pmNot, pmXor, pmMerge, pmMask };
enum TPenStyle : LONG { psSolid = 0, psDash, psDot, psClear };
enum TBrushStyle : LONG { bsSolid = 0, bsClear, bsHorizontal, bsVertical };
enum TBackMix : LONG { bmOverPaint = 0, bmLeaveAlone };

struct TPrinterPen {
  TColor Color = clBlack;
  TPenMode Mode = pmCopy;
  TPenStyle Style = psSolid;
};
struct TPrinterBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  TBackMix BackMix = bmOverPaint;
};

// The drawing surface of the printer object's printing context: its
// presentation space (0 outside a document) with pen, brush and font.
class TPrinterCanvas {
 public:
  explicit TPrinterCanvas(TPrinter* owner) : Owner(owner) {}
  TPrinterCanvas(const TPrinterCanvas&) = delete;
  TPrinterCanvas& operator=(const TPrinterCanvas&) = delete;

  // A font of that face and size when the system offers the face; nullptr
  // when it has none of that name.
  const TFont* GetFontByName(std::string_view face, int pointSize);
  // Makes font the canvas's font; nullptr selects the platform's default font.
  void SetFont(const TFont* font);
  // The canvas's font; nullptr while it is the platform's default font.
  const TFont* Font() const { return hasFont_ ? &font_ : nullptr; }

  // Which faces the system offers. The default offers every face; tests
  // install their own. Returns the query it replaces.
  using FaceQuery = bool (*)(std::string_view face);
  static FaceQuery SetFaceQuery(FaceQuery query);

  TPrinter* const Owner;
  HPS Handle = 0;
  bool IsPrinterCanvas = false;
  TPrinterPen Pen;
  TPrinterBrush Brush;

 private:
  TFont lookedUp_;
  TFont font_;
  bool hasFont_ = false;
};

class TPrinter : public TObject {
 public:
  // Lists the queues and selects the system's default one. An EPrinter on
  // the way is shown in an error box, never passed on; the object then keeps
  // what the failed step left. Other exceptions pass.
  TPrinter();
  ~TPrinter() override;

  // Fills Queues, Devices and Printers from the spooler (once, by the constructor).
  void RefreshQueues();
  // Index of the system's default queue; -1 when there is none.
  LONG DefaultQueueIndex();
  // Selects queue Index (-1: the system's default queue) with its device and driver.
  void SetPrinterIndex(LONG Index);
  // Closes whatever is open and opens the context of state 0, 1 or 2.
  void SetState(LONG NewState);
  // True exactly while a document is open (State 2).
  bool Printing();
  // The unit's single error path: LastOK := False, then EPrinter with message Id.
  void RaiseError(USHORT Id, std::initializer_list<FmtArg> Args);

  // Documents: each document is one print job, titled Title.
  void BeginDoc();
  void EndDoc();
  // The page's extents in device pels (0 while no context is open).
  LONG PageWidth();
  LONG PageHeight();
  // Copies SourceRect of the bitmap onto DestRect of the page, stretched or
  // compressed to fit (rectangles: Left, Bottom, Right, Top; y upwards).
  void PrintBitmap(TBitmap* Bitmap, const TRect& SourceRect, const TRect& DestRect);
  // The driver's job-properties dialog for the selected queue.
  void OptionsDlg();

  // --- fields, in the order the unit has always kept them ---------------
  void* Queues = nullptr;            // level-3 queue records (PRQINFO3), filled once
  void* Devices = nullptr;           // level-3 device records (PRDINFO3), filled once
  DEVOPENSTRUC DeviceOpenData{};     // handed to DevOpenDC
  HDC DeviceContext = 0;             // information or printing context; 0 = none
  LONG QueueCount = 0;
  LONG PrinterIndex = 0;             // selected queue (0 until a queue is selected)
  ULONG QueueBufferSize = 0;
  LONG DeviceCount = 0;
  LONG DeviceIndex = 0;              // device of the selected queue
  ULONG DeviceBufferSize = 0;
  char DriverName[33] = {};          // driver part of the queue's driver name, at most 32 characters
  bool DirectOutput = false;         // direct (unqueued) output to DirectAddress
  std::string DirectAddress;
  TStringList* Printers = nullptr;   // line i: description of queue i
  TPrinterCanvas* Canvas = nullptr;  // drawing surface of the printing context
  LONG State = 0;                    // 0 none, 1 information context, 2 in a document
  std::string Title;                 // job title of the next document
  LONG Copies = 0;                   // above 1: "COP=n" for the queue processor
  bool Aborted = false;
  LONG PageNumber = 0;
  bool Initialized = false;
  bool RaiseErrors = false;
  // Result of the last printer operation; the print thread reads it.
  std::atomic<bool> LastOK{false};

 private:
  // Holds the object's lock for one public operation. On the way in it gives
  // back the calling thread's holds on the UI lock, so that waiting here can
  // never block the window.
  class Guard {
   public:
    explicit Guard(TPrinter& p) : lock_(p.lock_) {}

   private:
    TUiUnlockAll ui_;  // first given back, last taken again
    std::unique_lock<std::recursive_mutex> lock_;
  };
  // Closes the contexts and frees the buffers, the list and the canvas.
  void Release();
  void SetStateLocked(LONG NewState);
  void SetPrinterIndexLocked(LONG Index);
  // A refusal because a document is open. When another thread holds that
  // document, its LastOK is left alone: the refusal is not the document's error.
  void RefuseInDocument(const char* operation);

  std::recursive_mutex lock_;
  std::string queueProcParams_;      // "COP=n" while DeviceOpenData points at it
  // True while a document is open (State 2), and the thread that opened it:
  // read without the lock, so that the window is not kept waiting while
  // another thread makes a page.
  bool OpenOnAnotherThread() const;
  std::atomic<bool> inDocument_{false};
  std::atomic<std::thread::id> documentThread_{};
  bool printingContext_ = false;     // DeviceContext is a printing context
  bool closeRefused_ = false;        // the last closing of a printing context reported a refused job
  ERRORID closeError_ = 0;
};

// The printer object; nullptr when its creation failed (and after the unit's end).
extern TPrinter* Printer;
// The selected queue's name and its driver name before the first "." (empty
// when that name has no "."); set by every selection, read from any thread.
extern SharedValue<ShortString> mQueueName;
extern SharedValue<ShortString> mPrinterDriver;

// The unit's start and end: InitPrinterUnit installs DonePrinterUnit at the
// head of the exit-procedure chain and creates Printer (nullptr when that
// raises, without a message); DonePrinterUnit restores the chain's previous
// head and frees Printer.
void InitPrinterUnit();
void DonePrinterUnit();

namespace detail {
// A queue description as one line of Printers: cut to 255 characters, every
// LF removed and every CR turned into a blank.
std::string FlattenDescription(std::string_view description);
// The queue name of the profile's default-queue entry: the text before ";".
std::string_view DefaultQueueName(std::string_view entry);
// The driver part of "DRIVER.Device": the text before the first "." (all of it without one).
std::string_view DriverPart(std::string_view driverName);
// The same, but empty when the name holds no "." (what mPrinterDriver shows).
std::string_view ShortDriverName(std::string_view driverName);
// The calling thread's anchor block for the device and graphics calls.
HAB CallingAnchorBlock();
}  // namespace detail

// Device escapes with stack room: an escape must not start with less than
// 4096 bytes of stack above the next lower 64 KB boundary. DevEscapeSafe
// looks at the address of one of its locals and, when it is too close to a
// boundary, goes through DevEscapeLowStack, whose frame reserves 4096 bytes.
LONG DevEscapeSafe(HDC hdc, LONG lCode, LONG lInCount, const void* pbInData, LONG* plOutCount, void* pbOutData);
LONG DevEscapeLowStack(HDC hdc, LONG lCode, LONG lInCount, const void* pbInData, LONG* plOutCount,
                       void* pbOutData);
// The rule's decision for a local at that address: true when it lies less
// than 4096 bytes above a 64 KB boundary.
constexpr bool DevEscapeNeedsLowStack(std::uintptr_t localAddress) { return (localAddress % 65536u) < 4096u; }
