#include "platform/ui/Forms.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <atomic>
#include <climits>
#include <unistd.h>

#include "platform/os/DosCalls.h"
#include "platform/os/FileUtils.h"
#include "platform/os/NameSpace.h"
#include "platform/profile/IniFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiPrivate.h"

using detail::ControlAccess;
using detail::RunUserHandler;

TApplication* Application = nullptr;
TScreen& TheScreen() {
  static TScreen screen;
  return screen;
}

LONG TScreen::Width() const {
  TUiLock l;
  return detail::ScreenWidth();
}
LONG TScreen::Height() const {
  TUiLock l;
  return detail::ScreenHeight();
}

// ===========================================================================
// TForm
namespace {
class FormWindow;
}

struct TForm::Impl {
  TBorderStyle border = bsSizeable;
  TWindowState state = wsNormal;
  bool handleAllocated = false;
  bool syncing = false;
  bool destroyFired = false;
  std::map<std::string, std::function<void(TComponent*)>> fields;
  std::map<std::string, TNotifyEvent> handlers;
  std::map<std::string, TItemSelectEvent> itemHandlers;
  FormWindow* window = nullptr;
};

struct FormAccess {
  static void WindowMoved(TForm* f, int X, int Y, int W, int H) {
    TUiLock l;
    TControl::State& s = ControlAccess::St(f);
    LONG ow = s.width, oh = s.height;
    s.left = X;
    s.bottom = detail::ScreenHeight() - Y - H;
    s.width = W;
    s.height = H;
    if (ow != W || oh != H)
      for (TControl* ch : s.children) ControlAccess::ParentResized(ch, ow, oh, W, H);
  }
  static bool Syncing(TForm* f) { return f->impl_->syncing; }
};

namespace {
class FormWindow : public Fl_Double_Window {
 public:
  explicit FormWindow(TForm* f) : Fl_Double_Window(0, 0, 100, 100), form_(f) {
    user_data(f);
    end();
    resizable(nullptr);
    callback(Closed, f);
  }
  void resize(int X, int Y, int W, int H) override {
    Fl_Double_Window::resize(X, Y, W, H);
    if (form_ && !FormAccess::Syncing(form_)) FormAccess::WindowMoved(form_, X, Y, W, H);
  }
  static void Closed(Fl_Widget*, void* p) {
    // Escape reaches the window too; only the frame's close control closes.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    auto* f = static_cast<TForm*>(p);
    RunUserHandler([f] { f->Close(); });
  }
  TForm* form_;
};
}  // namespace

TForm::TForm(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>()) {
  SetClassName("TForm");
  st_->visible = false;
  st_->width = 300;
  st_->height = 200;
}

void TForm::BeforeDestruction() {
  if (impl_->destroyFired) return;
  impl_->destroyFired = true;
  TNotifyEvent h = OnDestroy;
  if (h) {
    try {
      h(this);
    } catch (...) {
      detail::ReportCurrentException();
    }
  }
}

TForm::~TForm() {
  BeforeDestruction();
  if (Application) {
    auto& forms = Application->impl_forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Application->MainForm() == this) Application->ForgetMainForm();
  }
  TUiLock l;
  if (impl_->window) impl_->window->form_ = nullptr;
  impl_->window = nullptr;
}

TBorderStyle TForm::BorderStyle() const { TUiLock l; return impl_->border; }
void TForm::SetBorderStyle(TBorderStyle s) { TUiLock l; impl_->border = s; SyncWidget(); }
TWindowState TForm::WindowState() const { TUiLock l; return impl_->state; }
void TForm::SetWindowState(TWindowState s) {
  TUiLock l;
  impl_->state = s;
  if (!impl_->window || !impl_->window->shown()) return;
  if (s == wsMinimized) impl_->window->iconize();
  else if (st_->visible) impl_->window->show();
}

void TForm::BringToFront() {
  TUiLock l;
  st_->visible = true;
  SyncWidget();
  // show() on a shown window raises it.
  if (impl_->window && impl_->window->shown()) impl_->window->show();
}

void TForm::Close() {
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  // Any other window is hidden by a close.
  Hide();
}

void TForm::Refresh() {
  TUiLock l;
  if (!impl_->window) return;
  impl_->window->redraw();
  if (UiIsMainThread() && detail::DisplayOpen() && impl_->window->shown()) Fl::flush();
}

bool TForm::HandleAllocated() const { TUiLock l; return impl_->handleAllocated; }

void TForm::CreateWnd() {
  {
    TUiLock l;
    if (impl_->handleAllocated) return;
    impl_->handleAllocated = true;
    EnsureWidget();
    if (detail::EnsureDisplay()) ControlAccess::RealizeTree(this);
  }
  TNotifyEvent h = OnSetupShow;
  if (h) h(this);
}

void TForm::PublishSlot(std::string_view name, std::function<void(TComponent*)> setter) {
  impl_->fields[detail::Lower(name)] = std::move(setter);
}
void TForm::PublishHandler(std::string_view name, TNotifyEvent handler) {
  impl_->handlers[detail::Lower(name)] = std::move(handler);
}
void TForm::PublishItemHandler(std::string_view name, TItemSelectEvent handler) {
  impl_->itemHandlers[detail::Lower(name)] = std::move(handler);
}
TEventBinding TForm::FindHandler(std::string_view name) const {
  TEventBinding b;
  b.handlerName = std::string(name);
  std::string key = detail::Lower(name);
  auto h = impl_->handlers.find(key);
  if (h != impl_->handlers.end()) b.notify = h->second;
  auto i = impl_->itemHandlers.find(key);
  if (i != impl_->itemHandlers.end()) b.item = i->second;
  return b;
}
bool TForm::HasPublishedField(std::string_view name) const { return impl_->fields.count(detail::Lower(name)) != 0; }
bool TForm::SetPublishedField(std::string_view name, TComponent* component) {
  auto f = impl_->fields.find(detail::Lower(name));
  if (f == impl_->fields.end()) return false;
  f->second(component);
  return true;
}
void TForm::ThrowFieldClassMismatch(const std::string& field, TComponent* c) {
  throw Exception("Field " + field + " cannot hold " + c->Name() + " of class " + c->ClassName());
}

bool TForm::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "BorderStyle") {
    SetBorderStyle(detail::ValueByName<TBorderStyle>(
        v.AsText(), {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}},
        "a border style"));
    return true;
  }
  if (name == "WindowState") {
    std::string t = v.AsText();
    if (detail::SameText(t, "wsMinimized")) SetWindowState(wsMinimized);
    else if (detail::SameText(t, "wsMaximized")) SetWindowState(wsMaximized);
    else SetWindowState(wsNormal);
    return true;
  }
  if (name == "BorderIcons" || name == "Position" || name == "FormStyle" || name == "Icon" ||
      name == "KeyPreview" || name == "Scaled" || name == "PixelsPerInch" || name == "TextHeight")
    return true;
  return TControl::ReadProperty(name, v);
}

bool TForm::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnSetupShow" || event == "OnDestroy") {
    detail::BindNotify(h, event, event == "OnSetupShow" ? OnSetupShow : OnDestroy);
    return true;
  }
  return TControl::BindEvent(event, h);
}

LONG TForm::ClientWidth() const { TUiLock l; return st_->width; }
LONG TForm::ClientHeight() const { TUiLock l; return st_->height; }
void TForm::GetClientOrigin(int& x, int& y) const { x = 0; y = 0; }
Fl_Widget* TForm::ClientGroup() const { return impl_->window; }

Fl_Widget* TForm::CreateWidget() {
  impl_->window = new FormWindow(this);
  return impl_->window;
}

void TForm::SyncWidget() {
  FormWindow* w = impl_->window;
  if (!w) {
    // Shown before anything built its window (a form without controls):
    // building it shows it.
    if (st_->visible && !(ComponentState() & csLoading)) EnsureWidget();
    return;
  }
  w->copy_label(st_->caption.c_str());
  w->color(detail::ToFlColor(st_->color, FL_BACKGROUND_COLOR));
  TFont f = detail::EffectiveFont(this);
  w->labelfont(detail::ToFlFont(f));
  w->labelsize(detail::ToFlSize(f));
  if (impl_->border == bsSizeable) w->size_range(60, 40, 0, 0);
  else w->size_range(st_->width, st_->height, st_->width, st_->height);
  w->redraw();
  if (ComponentState() & csLoading) return;
  if (st_->visible) {
    if (!w->shown() || !w->visible()) {
      if (!detail::EnsureDisplay()) return;
      if (!impl_->handleAllocated) {
        impl_->handleAllocated = true;
        TNotifyEvent h = OnSetupShow;
        if (h) h(this);
      }
      ControlAccess::RealizeTree(this);
      SyncBounds();
      if (impl_->state == wsMinimized) w->iconize();
      else w->show();
    }
  } else if (w->shown()) {
    w->hide();
  }
}

void TForm::SyncBounds() {
  FormWindow* w = impl_->window;
  if (!w) return;
  int x, y, ww, hh;
  detail::WindowRectOf(this, x, y, ww, hh);
  impl_->syncing = true;
  if (w->x() != x || w->y() != y || w->w() != ww || w->h() != hh) w->resize(x, y, std::max(1, ww), std::max(1, hh));
  if (impl_->border != bsSizeable) w->size_range(ww, hh, ww, hh);
  impl_->syncing = false;
  for (TControl* ch : st_->children) ControlAccess::Bounds(ch);
}

// ===========================================================================
// TApplication
struct TApplication::Impl {
  std::string exeHost, exeOs2, dirOs2, iniName;
  ShortString appName;
  std::unique_ptr<TIniFile> ini;
  TForm* mainForm = nullptr;
  std::vector<TForm*> forms;
  std::atomic<bool> terminated{false};
  std::string helpFile, printer, language, helpSetting;
  UserInteraction* previousUser = nullptr;
  // The application's icon, one image per size (largest first), with the
  // pels they show.
  std::vector<std::vector<unsigned char>> iconPels;
  std::vector<std::unique_ptr<Fl_RGB_Image>> icons;
};

namespace {
std::string SelfExe() {
  char buf[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return "quorbelin";
  buf[n] = '\0';
  return buf;
}
}  // namespace

TApplication::TApplication() : impl_(std::make_unique<Impl>()) { Init(SelfExe()); }
TApplication::TApplication(const std::string& hostExePath) : impl_(std::make_unique<Impl>()) { Init(hostExePath); }

void TApplication::Init(const std::string& hostExePath) {
  SetClassName("TApplication");
  impl_->exeHost = hostExePath;
  impl_->exeOs2 = HostToOs2(hostExePath);
  std::size_t slash = impl_->exeOs2.find_last_of('\\');
  impl_->dirOs2 = slash == std::string::npos ? std::string() : impl_->exeOs2.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? impl_->exeOs2 : impl_->exeOs2.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  std::string stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  // The settings profile lies beside the program and is named after its file.
  impl_->iniName = impl_->dirOs2 + detail::Upper(stem) + ".INI";
  try {
    impl_->ini = std::make_unique<TIniFile>(impl_->iniName);
  } catch (...) {
    impl_->ini.reset();
  }
  if (impl_->ini) {
    impl_->printer = impl_->ini->ReadString("Program", "Printer", "");
    impl_->language = impl_->ini->ReadString("Program", "Language", "Default");
    impl_->helpSetting = impl_->ini->ReadString("Program", "HelpFile", "");
  }
  UiInitMainThread();
  impl_->previousUser = SetUser(&WindowedUser());
  SetBeepFallback([](ULONG, ULONG) {
    TUiLock l;
    if (detail::DisplayOpen()) fl_beep();
  });
  if (Application == nullptr) Application = this;
}

TApplication::~TApplication() {
  if (impl_->ini) {
    try {
      impl_->ini->WriteString("Program", "Name", impl_->appName.view());
      impl_->ini->WriteString("Program", "Language", impl_->language);
      impl_->ini->WriteString("Program", "Help", impl_->helpFile);
      impl_->ini->WriteString("Program", "Font", TFont().ToText());
      impl_->ini->WriteString("Program", "Printer", impl_->printer);
    } catch (const Exception& e) {
      HandleException(e);
    }
  }
  // Every form that still exists goes; the main window's OnDestroy still
  // finds the profile open.
  while (!impl_->forms.empty()) {
    TForm* f = impl_->forms.back();
    f->BeforeDestruction();
    delete f;  // leaves the list in its destructor
    if (!impl_->forms.empty() && impl_->forms.back() == f) impl_->forms.pop_back();
  }
  impl_->ini.reset();
  SetBeepFallback(nullptr);
  // Only our own windowed user goes; one installed later (a test's) stays.
  if (&User() == &WindowedUser()) SetUser(impl_->previousUser);
  {
    TUiLock l;
    if (!impl_->icons.empty()) Fl_Window::default_icon(nullptr);
  }
  UiDoneMainThread();
  if (Application == this) Application = nullptr;
}

ShortString TApplication::ApplicationName() const { TUiLock l; return impl_->appName; }
void TApplication::SetApplicationName(std::string_view name) { TUiLock l; impl_->appName = name; }
TIniFile* TApplication::ProgramIniFile() const { return impl_->ini.get(); }
TForm* TApplication::MainForm() const { TUiLock l; return impl_->mainForm; }
std::string TApplication::GetExeName() const { return impl_->exeOs2; }
std::string TApplication::ProgramDir() const { return impl_->dirOs2; }
std::string TApplication::HelpFile() const { TUiLock l; return impl_->helpFile; }
std::string TApplication::ProgramPrinter() const { return impl_->printer; }
std::string TApplication::ProgramLanguage() const { return impl_->language; }
std::vector<TForm*> TApplication::Forms() const { TUiLock l; return impl_->forms; }
std::vector<TForm*>& TApplication::impl_forms() { return impl_->forms; }
void TApplication::ForgetMainForm() { impl_->mainForm = nullptr; }

TForm* TApplication::CreateFormOf(const void* classKey, const std::function<TForm*()>& make) {
  TForm* f = nullptr;
  try {
    std::string name = RegisteredNameOf(classKey);
    if (name.empty()) throw EClassNotFound("The form's class is not registered");
    std::string layout = FindLayoutOf(name);
    if (layout.empty()) throw EReadError("No stored layout for class " + name);
    f = make();
    f->SetClassName(name);
    f->SetupDefaults();
    return FinishForm(f, layout);
  } catch (const Exception& e) {
    delete f;
    HandleException(e);
    return nullptr;
  }
}

TForm* TApplication::CreateForm(std::string_view className) {
  TForm* f = nullptr;
  try {
    std::string layout = FindLayoutOf(className);
    if (layout.empty()) throw EReadError("No stored layout for class " + std::string(className));
    TComponent* c = CreateRegisteredComponent(className, nullptr);
    f = dynamic_cast<TForm*>(c);
    if (!f) {
      delete c;
      throw EClassNotFound(std::string(className) + " is not a form class");
    }
    return FinishForm(f, layout);
  } catch (const Exception& e) {
    delete f;
    HandleException(e);
    return nullptr;
  }
}

TForm* TApplication::FinishForm(TForm* f, const std::string& layout) {
  f->PublishMembers();
  LoadLayoutInto(f, layout);
  {
    TUiLock l;
    // Forms start hidden; the application shows the main one when it runs.
    ControlAccess::St(f).visible = false;
    impl_->forms.push_back(f);
    if (!impl_->mainForm) impl_->mainForm = f;
  }
  return f;
}

void TApplication::Run() {
  if (!MainForm()) return;
  try {
    detail::CreateAutoCreateForms();
    LoadIcon();
    TForm* main = MainForm();
    if (!main) return;
    main->CreateWnd();
    if (impl_->ini) {
      std::string def = impl_->dirOs2 + impl_->appName.str() + ".HLP";
      std::string help = impl_->ini->ReadString("Program", "HelpFile", def);
      if (!help.empty() && FileExists(help)) {
        TUiLock l;
        impl_->helpFile = help;
      }
    }
    main = MainForm();
    if (main) main->Show();
  } catch (const Exception& e) {
    HandleException(e);
    return;
  }
  // The message loop: at least one pass; the test follows each pass.
  do {
    try {
      {
        TUiUnlockAll unlocked;
        if (impl_->terminated.load()) Fl::check();
        else Fl::wait(0.5);
      }
      if (std::exception_ptr p = detail::TakePendingException()) std::rethrow_exception(p);
    } catch (const Exception& e) {
      HandleException(e);
    }
  } while (!impl_->terminated.load());
}

namespace {
// The icon resource: "1" holds the colour picture of the large size, "1.MASK"
// its one-bit mask (black shows the icon, white lets the desktop through);
// "1.32" and "1.32.MASK" the same for 32 x 32 pels.
struct IconPart {
  const char* picture;
  const char* mask;
};
constexpr IconPart kIconParts[] = {{"1", "1.MASK"}, {"1.32", "1.32.MASK"}};

bool LoadLinkedBitmap(std::string_view name, TBitmap& bmp) {
  LinkedResource r;
  if (!FindLinkedResource(name, r) || r.data == nullptr || r.length == 0) return false;
  try {
    bmp.LoadFromMemory(r.data, r.length);
  } catch (const Exception&) {
    return false;
  }
  return !bmp.Empty();
}
}  // namespace

void TApplication::LoadIcon() {
  std::vector<std::vector<unsigned char>> pels;
  std::vector<std::pair<int, int>> sizes;
  for (const IconPart& part : kIconParts) {
    TBitmap bmp;
    if (!LoadLinkedBitmap(part.picture, bmp)) continue;
    TBitmap mask;
    bool masked = LoadLinkedBitmap(part.mask, mask) && mask.Width() == bmp.Width() && mask.Height() == bmp.Height();
    // A picture without a usable mask is transparent where it has the colour
    // of its top-left pel, as a plain bitmap icon is.
    pels.push_back(masked ? bmp.ToRGBA(&mask) : bmp.ToRGBA(nullptr, bmp.Pixel(0, 0)));
    sizes.emplace_back(bmp.Width(), bmp.Height());
  }
  // Without an icon the application goes on.
  if (pels.empty()) return;
  TUiLock l;
  impl_->iconPels = std::move(pels);
  impl_->icons.clear();
  std::vector<const Fl_RGB_Image*> images;
  for (std::size_t i = 0; i < impl_->iconPels.size(); ++i) {
    impl_->icons.push_back(
        std::make_unique<Fl_RGB_Image>(impl_->iconPels[i].data(), sizes[i].first, sizes[i].second, 4));
    images.push_back(impl_->icons.back().get());
  }
  // Every window made from now on, the main window first, carries the sizes.
  Fl_Window::default_icons(images.data(), static_cast<int>(images.size()));
}

void TApplication::Terminate() {
  impl_->terminated.store(true);
  UiWake();
}
bool TApplication::Terminated() const { return impl_->terminated.load(); }

void TApplication::HandleException(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) {
    User().MessageBox(BoxKind::Error, ex->ClassName(), ex->Message());
  } else {
    User().MessageBox(BoxKind::Error, "Exception", e.what());
  }
}

void TApplication::ProcessMessages() {
  // A worker thread has no queue of its own.
  if (!UiIsMainThread()) return;
  TUiLock l;
  TUiUnlockAll unlocked;
  Fl::check();
}
