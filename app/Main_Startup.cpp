// Start-up of the main window.
#include "app/Main.h"

void TForm1::TStartup(TObject* Sender) {}
