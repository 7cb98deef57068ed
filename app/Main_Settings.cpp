// The settings profile: read at start-up, written on every page change and
// when the main window is destroyed.
#include "app/Main.h"

void TForm1::TWriteIni(TObject* Sender) {}
