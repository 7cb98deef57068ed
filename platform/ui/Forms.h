// Forms (windows), the application object and the screen.
//
// Form creation: a form class derives from TForm, publishes its component
// fields and handlers (Publish, PublishHandler, PublishItemHandler) in its
// constructor or in an override of PublishMembers, and is registered by name
// (LayoutReader.h). Then
//   Application->CreateForm(Form1);        // TForm1* Form1
// builds the form from the stored layout whose root "class" is the form's
// registered class name.
#pragma once
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ShortString.h"
#include "platform/ui/Classes.h"
#include "platform/ui/LayoutReader.h"

class TIniFile;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner = nullptr);
  // Runs OnDestroy first, unless BeforeDestruction already did.
  ~TForm() override;
  // Runs OnDestroy (once) while the whole form, its own class's fields
  // included, still exists; the application calls it before freeing a form.
  void BeforeDestruction();

  // Position on the screen: Left, Bottom from the screen's lower-left corner,
  // Top from the screen's top edge (pixels). Width and Height are the size of
  // the window's inside (client area).
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle s);  // bsDialog / bsSingle: fixed size
  TWindowState WindowState() const;
  void SetWindowState(TWindowState s);
  // Raises the window to the top and makes it the active one (shows it).
  void BringToFront() override;
  // Closes the window: the main form ends the application's loop (after the
  // message being handled); any other form is hidden.
  void Close();
  // Repaints the whole window at once.
  void Refresh() override;
  // True once the window exists (the application created it).
  bool HandleAllocated() const;
  // Creates the window if not done yet; its last step runs OnSetupShow.
  void CreateWnd();

  // After the window was created, before it is first shown.
  TNotifyEvent OnSetupShow;
  // When the form is destroyed.
  TNotifyEvent OnDestroy;

  // --- published fields and handlers, bound by the layout reader -------
  // Publish in the constructor, or override PublishMembers (called once
  // before the stored layout is read) for a class without a constructor.
  virtual void PublishMembers() {}
  // A component field: set to the layout's component of that name (letter
  // case ignored). The component must be of the field's class.
  template <class T>
  void Publish(std::string_view name, T** field) {
    PublishSlot(name, [field, n = std::string(name)](TComponent* c) {
      if (c == nullptr) { *field = nullptr; return; }
      T* t = dynamic_cast<T*>(c);
      if (t == nullptr) ThrowFieldClassMismatch(n, c);
      *field = t;
    });
  }
  // A handler taking the sender.
  void PublishHandler(std::string_view name, TNotifyEvent handler);
  // A handler taking the sender and an item index (OnItemSelect events).
  void PublishItemHandler(std::string_view name, TItemSelectEvent handler);
  // Looks a published handler up by name, ignoring letter case; the binding
  // is empty in both kinds when nothing of that name was published.
  TEventBinding FindHandler(std::string_view name) const;
  bool HasPublishedField(std::string_view name) const;
  // Sets the field of that name (used by the reader).
  bool SetPublishedField(std::string_view name, TComponent* component);

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;
  LONG ClientWidth() const override;
  LONG ClientHeight() const override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;
  void SyncBounds() override;
  void GetClientOrigin(int& x, int& y) const override;
  Fl_Widget* ClientGroup() const override;

 private:
  friend class TApplication;
  friend struct FormAccess;
  void PublishSlot(std::string_view name, std::function<void(TComponent*)> setter);
  [[noreturn]] static void ThrowFieldClassMismatch(const std::string& field, TComponent* c);
  std::unique_ptr<Impl> impl_;
};

// The screen.
class TScreen {
 public:
  // Pixels (a fixed 1280 x 1024 when there is no display).
  LONG Width() const;
  LONG Height() const;
};
// The screen object (not named Screen: the X11 headers take that name).
TScreen& TheScreen();

class TApplication : public TComponent {
 public:
  // Takes the program file's folder and name from the system, opens the
  // settings profile beside it (program file name without extension, upper
  // case, ".INI"; ProgramIniFile() stays nullptr when it cannot be opened) and
  // reads its own section "Program". Takes the UI lock for the main thread,
  // installs the windowed user interaction and sets the global Application.
  TApplication();
  // The same for a given program file (host path), for tests.
  explicit TApplication(const std::string& hostExePath);
  // Writes "Program" (when the profile is open), frees every form (each runs
  // OnDestroy), closes the profile.
  ~TApplication() override;

  ShortString ApplicationName() const;
  void SetApplicationName(std::string_view name);
  TIniFile* ProgramIniFile() const;
  TForm* MainForm() const;
  // The program file's full name in OS/2 form.
  std::string GetExeName() const;
  // The program's folder in OS/2 form, ending in a backslash.
  std::string ProgramDir() const;
  // The help file attached by Run ("" when none).
  std::string HelpFile() const;
  // Values of the section "Program" as read at creation.
  std::string ProgramPrinter() const;
  std::string ProgramLanguage() const;

  // Creates a form of class T from its stored layout into var. The first form
  // created becomes MainForm. An exception is reported (HandleException),
  // var is set to nullptr and MainForm keeps its value.
  template <class T>
  void CreateForm(T*& var) {
    var = nullptr;
    TForm* f = CreateFormOf(ClassKey<T>(), [] { return static_cast<TForm*>(detail::Construct<T>(nullptr)); });
    var = static_cast<T*>(f);
  }
  // The same for a registered class name.
  TForm* CreateForm(std::string_view className);

  // Creates the other registered forms (hidden), the application's icon, the
  // main form's window (OnSetupShow runs), looks for the help file, shows the
  // main window and runs the message loop until the application is
  // terminated. An Exception leaving a handler while the loop runs is reported
  // and the loop goes on; one leaving the steps before the loop is reported
  // and ends Run. Other exceptions leave Run.
  void Run();
  // Marks the application terminated; the loop ends after the current pass.
  void Terminate();
  bool Terminated() const;
  // Reports an exception: a message box with its text.
  void HandleException(const std::exception& e);
  // Main thread: dispatches the events that wait, then returns. A worker
  // thread has no queue: returns at once.
  void ProcessMessages();
  // The forms in creation order.
  std::vector<TForm*> Forms() const;

  struct Impl;

 private:
  friend class TForm;
  TForm* CreateFormOf(const void* classKey, const std::function<TForm*()>& make);
  TForm* FinishForm(TForm* f, const std::string& layout);
  void Init(const std::string& hostExePath);
  void LoadIcon();
  std::vector<TForm*>& impl_forms();
  void ForgetMainForm();
  std::unique_ptr<Impl> impl_;
};

// The application object; set by TApplication's constructor.
extern TApplication* Application;

// Appends a (form class, variable) pair to the forms that TApplication::Run
// creates; Run skips a pair whose variable already holds the main form.
template <class T>
void RegisterAutoCreateForm(T*& var) {
  detail::AddAutoCreateForm([&var] {
    if (Application) Application->CreateForm(var);
  }, [&var] { return Application && var != nullptr && static_cast<TForm*>(var) == Application->MainForm(); });
}
