// Message boxes and the file-open dialog. Every box goes through User()
// (platform/rtl/UserInteraction.h); texts use CR line breaks. From the main
// thread a box is modal to the application; from a worker it is shown by the
// main thread and only the worker waits, so the main window stays usable.
#pragma once
#include <string>
#include <string_view>

#include "platform/rtl/UserInteraction.h"
#include "platform/ui/Classes.h"

// A 1000 Hz beep of 200 ms, then a modal error box with OK.
void ErrorBox(std::string_view text);
// A modal information box with OK, captioned with the program's name; no beep.
void ShowInfoBox(std::string_view text);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtnBits : unsigned {
  mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
enum TMsgDlgReturn { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// A warning (mtWarning) or question (mtConfirmation) box; the result is the
// button the user chose (mrYes, mrNo, ...).
TMsgDlgReturn MessageBox2(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons);
// The same with a caption of the caller's.
TMsgDlgReturn MessageBox2(std::string_view text, std::string_view caption, TMsgDlgType type, TMsgDlgButtons buttons);

// The file-open dialog: a non-visual component of a form.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner = nullptr);
  ~TOpenDialog() override;

  // "description|pattern" pairs separated by '|': "gos2exe|gsos2.exe" offers
  // only files named gsos2.exe (letter case ignored).
  std::string Filter() const;
  void SetFilter(std::string_view f);
  std::string Title() const;
  void SetTitle(std::string_view t);
  LONG Width() const;
  void SetWidth(LONG w);
  LONG Height() const;
  void SetHeight(LONG h);
  // The confirmed file's full OS/2 name; before: the initial choice.
  std::string FileName() const;
  void SetFileName(std::string_view f);
  // Folder to start in (OS/2 form).
  std::string InitialDir() const;
  void SetInitialDir(std::string_view d);

  // Shows the dialog modally (through User().OpenFile); true when the user
  // confirmed a file, whose full name is then FileName().
  bool Execute();
  bool RunFileDialog() { return Execute(); }

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;

 private:
  struct Data;
  Data* d_;
};

inline bool RunFileDialog(TOpenDialog* dialog) { return dialog != nullptr && dialog->Execute(); }

// The windowed user: boxes and the file dialog as windows (a box from a worker
// is shown by the main thread). TApplication installs it; tests may call this.
UserInteraction& WindowedUser();
void InstallWindowedUser();
