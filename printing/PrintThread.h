// Unit PrintThread: the print job. TPrint creates the thread suspended, lets
// it free itself and resumes it; its body turns the found PDF into printed
// pages with gsos2.exe, either as page bitmaps printed one job per page
// through the printer object (image mode) or as printer data that Ghostscript
// sends to the selected queue itself (device mode). It ends through the main
// window's TCancel, or on a failure path that shows scanning stopped.
#pragma once
#include <string>
#include <string_view>

#include "platform/rtl/Os2Types.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Classes.h"

class TBitmap;

class TPrintThread : public TThread {
 public:
  explicit TPrintThread(bool createSuspended) : TThread(createSuspended) {}

 protected:
  // The whole job; no exception leaves it.
  void Execute() override;
};

// Values of the job (nobody else uses them).
extern ShortString mGsParams;      // the Ghostscript argument string
extern TBitmap* mPageBitmap;       // the page being printed; nullptr between pages
extern TRect mSrcRect;             // the bitmap's rectangle, in bitmap pels
extern TRect mDestRect;            // where it goes on the page, in device pels
extern LONG mScaledHeight;         // page height of a bitmap printed at full width

namespace detail {
// Name pattern of the page bitmaps in the temporary folder, and Ghostscript's
// output name for them (it fills in the page number).
inline constexpr std::string_view kPageBitmapMask = "tmp_Quorbelin*.bmp";
inline constexpr std::string_view kPageBitmapOutput = "tmp_Quorbelin%03d.bmp";

// An argument-string value as gsos2 must see it: whole. A value holding a
// blank is put in double quotes, others stand as they are.
std::string GsValue(std::string_view value);

// The argument string of image mode: bmp16m page bitmaps into tempPath at the
// resolution of the quality position (1..3; others give no resolution).
ShortString GsParamsImage(std::string_view fontPath, std::string_view tempPath, LONG quality,
                          std::string_view pdfPath);
// The argument string of device mode: Ghostscript's device output sent to the
// queue; with fitPage the media is fixed to the page extents (pels / 8).
ShortString GsParamsDevice(std::string_view fontPath, bool fitPage, LONG pageWidth, LONG pageHeight,
                           std::string_view queueName, std::string_view device, std::string_view pdfPath);

// Where a bitmap of bmpWidth x bmpHeight pels goes on a page of pageWidth x
// pageHeight pels: the whole page (fitPage), or the full page width at the
// top with the aspect kept, no taller than the page. scaledHeight, when
// given, receives the height used in the second case.
TRect PageDestRect(bool fitPage, LONG bmpWidth, LONG bmpHeight, LONG pageWidth, LONG pageHeight,
                   LONG* scaledHeight = nullptr);
}  // namespace detail
