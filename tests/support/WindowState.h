// What the main window shows of the job's state, read at one moment: the
// tests of the scanning switch, the job buttons and the print job compare it.
#pragma once
#include <string>

#include "app/Main.h"
#include "controls/GlyphBtn.h"

struct WindowState {
  std::string caption, info;
  long colour = 0;
  bool switchDown = false, switchEnabled = false;
  bool viewVisible = false, printVisible = false, cancelVisible = false;
  bool viewEnabled = false, printEnabled = false, cancelEnabled = false;
  bool abortVisible = false, autoPrintEnabled = false;
};

inline WindowState Snapshot() {
  TForm1& f = *Form1;
  WindowState s;
  s.caption = f.Caption();
  s.info = f.vInfo->Caption();
  s.colour = f.vInfo->PenColor();
  s.switchDown = f.GlyphButton_StartStopScan->Down();
  s.switchEnabled = f.GlyphButton_StartStopScan->Enabled();
  s.viewVisible = f.Button_ViewPDF->Visible();
  s.printVisible = f.Button_print->Visible();
  s.cancelVisible = f.Button_cancel->Visible();
  s.viewEnabled = f.Button_ViewPDF->Enabled();
  s.printEnabled = f.Button_print->Enabled();
  s.cancelEnabled = f.Button_cancel->Enabled();
  s.abortVisible = f.Button_Abort->Visible();
  s.autoPrintEnabled = f.CheckBox_AutoPrint->Enabled();
  return s;
}
