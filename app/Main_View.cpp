// Viewing the found PDF file.
#include "app/Main.h"

void TForm1::TViewPDF(TObject* Sender) {}
