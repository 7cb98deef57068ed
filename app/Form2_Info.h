// Unit Form2_Info: the device-list window, a help text on the print page's
// printer and device lists. Created hidden when the application starts
// running, shown by the information button, hidden again when closed.
#pragma once
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TForm2 : public TForm {
 public:
  explicit TForm2(TComponent* owner = nullptr);

  TMemo* Memo_Info = nullptr;
  TBitBtn* BitBtn_Info_Close = nullptr;

  void BitBtn_Info_CloseOnClick(TObject* Sender);
};

extern TForm2* Form2;

// The unit's initialisation: registers TForm2, TMemo and TBitBtn.
void InitForm2InfoUnit();
