// Printer and Ghostscript-device choice of the main window.
#include "app/Main.h"

void TForm1::TBitmapOrDevice(TObject* Sender) {}

void TForm1::TPrinterListOnItemSelect(TObject* Sender, LONG Index) {}

void TForm1::TPrintOptions(TObject* Sender) {}

void TForm1::TQuality(TObject* Sender) {}
