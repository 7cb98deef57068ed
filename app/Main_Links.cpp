// Desktop integration and links: the startup shadow, the readme export, the
// device-list window, web pages and the contact mail.
#include "app/Form2_Info.h"
#include "app/Main.h"

void TForm1::TInstUnivPrint(TObject* Sender) {}

void TForm1::TShadow_CreateRemove(TObject* Sender) {}

void TForm1::TeCenter_FilterOnOff(TObject* Sender) {}

void TForm1::TViewReadme(TObject* Sender) {}

// Not modal: the main window stays usable; a click while the window is shown
// only shows it again.
void TForm1::TForm2_Info(TObject* Sender) {
  if (Form2 != nullptr) Form2->Show();
}

void TForm1::TQuorbelin_Updates(TObject* Sender) {}

void TForm1::TWDSibyl_Homepage(TObject* Sender) {}

void TForm1::TVarelEMail_OnClick(TObject* Sender) {}
