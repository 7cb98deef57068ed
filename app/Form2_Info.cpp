#include "app/Form2_Info.h"

#include "platform/ui/LayoutReader.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* owner) : TForm(owner) {
  Publish("Memo_Info", &Memo_Info);
  Publish("BitBtn_Info_Close", &BitBtn_Info_Close);
  PublishHandler("BitBtn_Info_CloseOnClick", [this](TObject* s) { BitBtn_Info_CloseOnClick(s); });
}

// Closing a window other than the main one only hides it, so the same window
// with the text as the user left it comes back on the next showing.
void TForm2::BitBtn_Info_CloseOnClick(TObject* Sender) {
  if (Form2 != nullptr) Form2->Close();
}

void InitForm2InfoUnit() {
  RegisterClasses({
      RegisterClass<TForm2>("TForm2"),
      RegisterClass<TMemo>("TMemo"),
      RegisterClass<TBitBtn>("TBitBtn"),
  });
}
