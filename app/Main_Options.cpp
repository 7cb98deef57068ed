// The option handlers of the setup pages.
#include "app/Main.h"

void TForm1::TSearchPattern(TObject* Sender) {}

void TForm1::TUserFontPath(TObject* Sender) {}

void TForm1::TAutoPrintOnOff(TObject* Sender) {}

void TForm1::TAutoViewOnOff(TObject* Sender) {}

void TForm1::TChangeGSPath(TObject* Sender) {}
