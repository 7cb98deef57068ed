// The print job: Ghostscript turns the found PDF into page bitmaps, which go
// to the printer object one job per page, or into printer data that it sends
// to the selected queue itself.
#include "printing/PrintThread.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "app/Globals.h"
#include "app/Main.h"
#include "platform/os/DosCalls.h"
#include "platform/os/Exec.h"
#include "platform/os/FileSearch.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "printing/qPRINTERS.h"

ShortString mGsParams;
TBitmap* mPageBitmap = nullptr;
TRect mSrcRect;
TRect mDestRect;
LONG mScaledHeight = 0;

namespace {

constexpr TColor kRed = 0xFF0000;
constexpr ULONG kPause = 500;

constexpr const char* kGsMissing =
    "Cannot find \"gsos2.exe\". You have to install GhostScript to use Quorbelin or use the option "
    "\"View PDF\" to print (see readme)!";
constexpr const char* kGsStillMissing =
    "Not found \"gsos2.exe\" - abborting. Printing directely to a printer is not possible without "
    "GhostScript! (See readme)";
constexpr const char* kStoppedTail = "\r\rQuorbelin scanning stopped ...\r(User intervention needed.)";
constexpr const char* kNoBitmap =
    "Error - Temporary bitmap file not available! (Maybe old Ghostscript version, wrong font path, PDF "
    "file renamed or deleted, ...?)";
constexpr const char* kPrinterError = "Error while sending data to printer!";
constexpr const char* kGsTitle = "Quorbelin: transcoding data, please wait ...";

// Ghostscript's OS/2 name for "send the output to this print queue".
constexpr std::string_view kSpool = "\\\\spool\\";

// The number of pels / 8.0, rounded half away from zero.
LONG Points(LONG pels) { return static_cast<LONG>(std::lround(static_cast<double>(pels) / 8.0)); }

}  // namespace

namespace detail {

std::string GsValue(std::string_view value) {
  // A value with a blank would reach Ghostscript in pieces: quoted, gsos2's
  // command-line split keeps it whole (and drops the quotes).
  if (value.find(' ') == std::string_view::npos) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

ShortString GsParamsImage(std::string_view fontPath, std::string_view tempPath, LONG quality,
                          std::string_view pdfPath) {
  ShortString s = "-dBATCH -dNOPAUSE ";
  s += "-dSafer ";
  s += std::string_view("-dNOPLATFONTS -sFONTPATH=" + GsValue(fontPath) + " ");
  s += std::string_view("-sOutputFile=" + GsValue(std::string(tempPath) + std::string(kPageBitmapOutput)) + " ");
  s += "-sDEVICE=bmp16m ";
  switch (quality) {
    case 1: s += "-r150x150 "; break;
    case 2: s += "-r250x250 "; break;
    case 3: s += "-r400x400 "; break;
    default: break;
  }
  s += "-dDOINTERPOLATE ";
  s += "-dTextAlphaBits=2 -dGraphicsAlphaBits=4 ";
  s += std::string_view(GsValue(pdfPath));
  return s;
}

ShortString GsParamsDevice(std::string_view fontPath, bool fitPage, LONG pageWidth, LONG pageHeight,
                           std::string_view queueName, std::string_view device, std::string_view pdfPath) {
  ShortString s = "-dBATCH -dNOPAUSE ";
  s += "-dSafer ";
  s += std::string_view("-dNOPLATFONTS -sFONTPATH=" + GsValue(fontPath) + " ");
  if (fitPage) {
    s += std::string_view("-dFIXEDMEDIA -dFIXEDRESOLUTION -dDEVICEWIDTHPOINTS=" + std::to_string(Points(pageWidth)) +
                          " -dDEVICEHEIGHTPOINTS=" + std::to_string(Points(pageHeight)) + " ");
    s += "-dPDFFitPage ";
  }
  s += std::string_view("-sOutputFile=" + GsValue(std::string(kSpool) + std::string(queueName)) + " ");
  s += std::string_view("-sDEVICE=" + GsValue(device) + " ");
  s += std::string_view(GsValue(pdfPath));
  return s;
}

TRect PageDestRect(bool fitPage, LONG bmpWidth, LONG bmpHeight, LONG pageWidth, LONG pageHeight,
                   LONG* scaledHeight) {
  if (fitPage) return TRect{0, 0, pageWidth, pageHeight};
  // An empty bitmap has no aspect to keep: it gets the whole page height.
  LONG height = pageHeight;
  if (bmpWidth > 0) {
    const double wanted =
        std::round(static_cast<double>(bmpHeight) / static_cast<double>(bmpWidth) * static_cast<double>(pageWidth));
    if (wanted < static_cast<double>(pageHeight)) height = static_cast<LONG>(wanted);
  }
  if (scaledHeight != nullptr) *scaledHeight = height;
  return TRect{0, pageHeight - height, pageWidth, pageHeight};
}

}  // namespace detail

namespace {

// The two failure paths: the page bitmaps go, the window shows scanning
// stopped with the job buttons shown but disabled, the PDF file stays, and
// the user is told.
void FailJob(TPrintThread& job, TForm1& f, const std::string& text) {
  DelPath(mTempPath, detail::kPageBitmapMask);
  f.GlyphButton_StartStopScan->SetDown(false);
  f.GlyphButton_StartStopScan->SetEnabled(true);
  f.TStartStopScan(nullptr);
  for (TButton* b : {f.Button_ViewPDF, f.Button_print, f.Button_cancel}) b->SetVisible(true);
  for (TButton* b : {f.Button_ViewPDF, f.Button_print, f.Button_cancel}) b->SetEnabled(false);
  f.Button_Abort->SetVisible(false);
  f.CheckBox_AutoPrint->SetEnabled(true);
  job.Terminate();
  ErrorBox(text + kStoppedTail);
}

// After an error in the middle of a page the printer object may still hold
// that page's document open; closing it lets the next job begin its own.
void CloseOpenDocument() {
  try {
    if (Printer != nullptr && Printer->Printing()) Printer->SetState(1);
  } catch (const std::exception&) {
  }
}

}  // namespace

void TPrintThread::Execute() {
  try {
    TForm1& f = *Form1;

    // 1. Ghostscript, asked for when it is missing.
    if (!PathExists(mGsExePath.Get())) {
      ErrorBox(kGsMissing);
      if (f.OpenDialog_gsos2exePath->RunFileDialog()) mGsExePath = ShortString(f.OpenDialog_gsos2exePath->FileName());
      f.Label_Setup3_gsos2exePath->SetCaption(mGsExePath.Get().view());
      if (!PathExists(mGsExePath.Get())) {
        ErrorBox(kGsStillMissing);
        return;
      }
    }

    // 2. The printing state.
    f.SetCaption("Quorbelin - printing ...");
    f.vInfo->SetPenColor(kRed);
    ShortString info = "Printing to ";
    info += '"';
    info += std::string_view(f.vComboBox_PrinterSelect->Text());
    info += '"';
    info += ". Please wait ...";
    f.vInfo->SetCaption(info.view());
    for (TButton* b : {f.Button_ViewPDF, f.Button_print, f.Button_cancel}) b->SetVisible(false);
    f.CheckBox_AutoPrint->SetEnabled(false);
    f.Button_Abort->SetVisible(true);
    f.Refresh();

    // 3. Pages left over from an earlier job would be printed as ours.
    DelPath(mTempPath, detail::kPageBitmapMask);

    // 4. The argument string of the mode chosen now.
    if (f.CheckBox_BitmapOrDevice->Checked()) {
      mGsParams = detail::GsParamsImage(mFontPath.Get(), mTempPath, f.TrackBar_Quality->Position(), mPdfPath);
    } else {
      const bool fit = f.CheckBox_FitPage->Checked();
      LONG width = 0, height = 0;
      if (fit) {
        // The media follows the page; without the printer object there is
        // no page to follow.
        if (Printer == nullptr) {
          FailJob(*this, f, kPrinterError);
          return;
        }
        width = Printer->PageWidth();
        height = Printer->PageHeight();
      }
      mGsParams = detail::GsParamsDevice(mFontPath.Get(), fit, width, height, mQueueName.Get(),
                                         f.vComboBox_DeviceSelect->Text(), mPdfPath);
    }

    // 5. Ghostscript as a child process, waited for; its outcome is not
    // judged here (the page bitmaps are).
    {
      tcExec exec(mGsExePath.Get().view());
      exec.SetStartMode(tcExec::smChild);
      exec.SetWaitMode(tcExec::wmWait);
      exec.SetWindowTitle(kGsTitle);
      exec.SetWindowMode(tcExec::wmInvisible);
      exec.SetForeground(false);
      exec.ResolveURL(false);
      exec.AddParam(mGsParams.view());
      if (!Terminated()) exec.Execute();
      do {
        DosSleep(kPause);
      } while (exec.ProcessActive() && !Terminated());
    }

    // 6./7. The pages, in image mode.
    if (f.CheckBox_BitmapOrDevice->Checked() && !Terminated()) {
      DosSleep(kPause);
      mFindMask = mTempPath + detail::kPageBitmapMask;
      if (FindFirst(mFindMask, 0, mSearchRec) != 0) {
        FindClose(mSearchRec);
        FailJob(*this, f, kNoBitmap);
        return;
      }
      bool failed = false;
      int more = 0;
      do {
        try {
          mPageBitmap = new TBitmap();
          mPageBitmap->LoadFromFile((mTempPath + mSearchRec.Name).view());
          // Without the printer object no page can go out.
          if (Printer == nullptr) throw EPrinter("Printing functions not available.");
          Printer->Title = mSearchRec.Name.str().substr(0, 16);
          Printer->BeginDoc();
          mSrcRect = TRect{0, 0, mPageBitmap->Width(), mPageBitmap->Height()};
          mDestRect = detail::PageDestRect(f.CheckBox_FitPage->Checked(), mPageBitmap->Width(),
                                           mPageBitmap->Height(), Printer->PageWidth(), Printer->PageHeight(),
                                           &mScaledHeight);
          Printer->PrintBitmap(mPageBitmap, mSrcRect, mDestRect);
          Printer->EndDoc();
        } catch (const std::exception&) {
          // A printer error, or a page bitmap that cannot be read: no
          // further page is started.
          failed = true;
          CloseOpenDocument();
        }
        delete mPageBitmap;
        mPageBitmap = nullptr;
        if (failed) break;
        more = FindNext(mSearchRec);
      } while (more == 0 && !Terminated());
      FindClose(mSearchRec);
      if (failed || Printer == nullptr || !Printer->LastOK) {
        FailJob(*this, f, kPrinterError);
        return;
      }
    }

    // 8. Normal end, also after an abort.
    DelPath(mTempPath, detail::kPageBitmapMask);
    Terminate();
    f.TCancel(nullptr);
  } catch (...) {
    // Nothing leaves the worker's body.
  }
}
