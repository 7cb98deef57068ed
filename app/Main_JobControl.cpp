// The scanning switch and the job buttons.
#include "app/Main.h"

void TForm1::TStartStopScan(TObject* Sender) {}

void TForm1::TStartStopScan_vInfo_OnClick(TObject* Sender) {}

void TForm1::TPrint(TObject* Sender) {}

void TForm1::TCancel(TObject* Sender) {}

void TForm1::TAbort(TObject* Sender) {}
