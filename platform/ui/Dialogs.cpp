/*
 * Shows message boxes, a file chooser and a job options window with FLTK, behind the
 * UserInteraction interface. The helper functions and TOpenDialog::Execute reach it through
 * User(), after InstallWindowedUser has registered it. Windows are built on the main thread under
 * the UI lock, which is released while waiting for the user. A box asked for by the main thread
 * runs a nested event loop and blocks input to other windows, while a worker posts its box and
 * sleeps until the answer arrives. Without a display, a default answer comes back at once.
 */
#include "platform/ui/Dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/os/DosCalls.h"
#include "platform/os/FileUtils.h"
#include "platform/os/NameSpace.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiPrivate.h"

namespace {

// Tries the application's name, then the file name of the executable, and uses the fixed text when
// there is no Application. A path such as "C:\bin\app.exe" gives "app.exe"; one without a
// separator is used whole.
std::string ProgramName() {
  if (Application) {
    std::string n = Application->ApplicationName().str();
    if (!n.empty()) return n;
    std::string exe = Application->GetExeName();
    std::size_t p = exe.find_last_of("\\/");
    return p == std::string::npos ? exe : exe.substr(p + 1);
  }
  return "Quorbelin";
}

// ---------------------------------------------------------------------------
// Box windows. All of this runs on the main thread with the UI lock held.
struct BoxRequest {
  // One question and its answer. It lives on the stack of MessageBox, which does not return before
  // done is set, so the raw pointers held by the window's callbacks stay valid until then.
  BoxKind kind = BoxKind::Information;
  std::string title, text;
  std::vector<std::pair<std::string, BoxAnswer>> buttons;
  BoxAnswer closeAnswer = BoxAnswer::Ok;
  BoxAnswer answer = BoxAnswer::Ok;
  bool modal = false;
  Fl_Window* window = nullptr;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};

std::set<Fl_Window*> g_box_windows;        // every open box (they stay answerable)
std::vector<Fl_Window*> g_modal_windows;   // boxes of the main thread, innermost last
Fl_Event_Dispatch g_previous_dispatch = nullptr;
bool g_dispatch_installed = false;

// Events not listed, such as focus changes, still reach blocked windows. FL_CLOSE is listed, so
// those windows cannot be closed while a box waits.
bool IsInputEvent(int e) {
  switch (e) {
    case FL_PUSH: case FL_RELEASE: case FL_DRAG: case FL_KEYDOWN: case FL_KEYUP:
    case FL_SHORTCUT: case FL_MOUSEWHEEL: case FL_CLOSE: case FL_DND_ENTER: case FL_DND_DRAG:
    case FL_DND_RELEASE: case FL_PASTE:
      return true;
    default:
      return false;
  }
}

// While a main-thread box is open, input to the application's other windows
// is dropped; boxes (also those of workers) and menus stay usable.
int ModalDispatch(int event, Fl_Window* w) {
  if (!g_modal_windows.empty() && w && IsInputEvent(event)) {
    Fl_Window* top = w->top_window() ? w->top_window() : w;
    // Returning 0 tells FLTK the event was not used. Windows set modal themselves, such as the job
    // options window, still receive input.
    if (!g_box_windows.count(top) && !top->menu_window() && !top->tooltip_window() && top->modal() == 0) return 0;
  }
  if (g_previous_dispatch) return g_previous_dispatch(event, w);
  // Fl::handle_ is FLTK's own processing past the dispatcher; Fl::handle would call this function
  // again without end.
  return Fl::handle_(event, w);
}

// Runs once. A second run would save ModalDispatch as its own predecessor and make it call itself.
// It stays installed and passes events on when no modal box is open.
void InstallDispatch() {
  if (g_dispatch_installed) return;
  g_previous_dispatch = Fl::event_dispatch();
  Fl::event_dispatch(ModalDispatch);
  g_dispatch_installed = true;
}

void FinishBox(BoxRequest* req, BoxAnswer a) {
  if (req->window) {
    g_box_windows.erase(req->window);
    // Removed by value, not from the end, because boxes may be answered in a different order than
    // they were opened.
    g_modal_windows.erase(std::remove(g_modal_windows.begin(), g_modal_windows.end(), req->window), g_modal_windows.end());
    req->window->hide();
    // Deletion is put off until FLTK is back in its event loop, since this runs inside a callback
    // of the window or one of its buttons.
    Fl::delete_widget(req->window);
    req->window = nullptr;
  }
  // Notifies while holding the mutex: a waiting worker cannot see done, return and destroy the
  // request, with its condition variable, before notify_all has finished.
  std::lock_guard l(req->m);
  req->answer = a;
  req->done = true;
  req->cv.notify_all();
}

struct ButtonData {
  BoxRequest* req;
  BoxAnswer answer;
};

void ButtonPressed(Fl_Widget*, void* p) {
  auto* d = static_cast<ButtonData*>(p);
  FinishBox(d->req, d->answer);
}

void WindowClosed(Fl_Widget*, void* p) {
  auto* req = static_cast<BoxRequest*>(p);
  FinishBox(req, req->closeAnswer);
}

// Owns the ButtonData objects, which the button callbacks hold as raw pointers, so they last as
// long as the window.
class BoxWindow : public Fl_Double_Window {
 public:
  BoxWindow(int w, int h, const char* t) : Fl_Double_Window(w, h, t) {}
  ~BoxWindow() override {
    for (ButtonData* d : data) delete d;
  }
  std::vector<ButtonData*> data;
};

// Sizes the window around the text and the button row. For text 300 pixels wide, one line high,
// with two buttons, W is max(380, 210) = 380 and H is 40 + 20 + 28 + 20 = 108.
void BuildBox(BoxRequest* req) {
  Fl_Group* saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  std::string text = detail::EscapeLabel(detail::ToNewlines(req->text));
  // fl_measure works with the current font, so it must match the one set on the message label
  // below.
  fl_font(FL_HELVETICA, 14);
  int tw = 0, th = 0;
  fl_measure(text.c_str(), tw, th, 0);
  if (tw > 560) {
    // Too wide for one line: wrap at 560 pixels.
    tw = 560;
    th = 0;
    fl_measure(text.c_str(), tw, th, 0);
    // fl_measure puts the width it really used into tw; the label gets the full 560, so it wraps
    // as it was measured.
    tw = 560;
  }
  tw = std::max(tw, 200);
  th = std::max(th, 20);
  int bw = 90, bh = 28, gap = 10;
  int nb = static_cast<int>(req->buttons.size());
  int W = std::max(60 + tw + 20, nb * (bw + gap) + gap);
  int H = std::max(th, 40) + 20 + bh + 20;
  auto* win = new BoxWindow(W, H, nullptr);
  win->copy_label(req->title.c_str());
  const char* sym = "i";
  Fl_Color symColor = FL_BLUE;
  switch (req->kind) {
    case BoxKind::Error: sym = "X"; symColor = FL_RED; break;
    case BoxKind::Warning: sym = "!"; symColor = fl_rgb_color(0xC0, 0x80, 0x00); break;
    case BoxKind::Question: sym = "?"; symColor = FL_BLUE; break;
    default: break;
  }
  auto* icon = new Fl_Box(10, 10, 40, 40, sym);
  icon->labelsize(28);
  icon->labelfont(FL_HELVETICA_BOLD);
  icon->labelcolor(symColor);
  auto* msg = new Fl_Box(60, 10, W - 70, std::max(th, 40));
  msg->copy_label(text.c_str());
  msg->labelfont(FL_HELVETICA);
  msg->labelsize(14);
  msg->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  // Aligns the row to the right with a 10 pixel margin: at W = 380, two buttons start at 180 and
  // 280, and the second ends at 370.
  int x = W - gap - nb * (bw + gap) + gap;
  for (int i = 0; i < nb; ++i) {
    // The first button also answers to Enter, which makes it the default: Yes or OK.
    Fl_Button* b = i == 0 ? new Fl_Return_Button(x, H - bh - 12, bw, bh) : new Fl_Button(x, H - bh - 12, bw, bh);
    b->copy_label(req->buttons[static_cast<std::size_t>(i)].first.c_str());
    auto* d = new ButtonData{req, req->buttons[static_cast<std::size_t>(i)].second};
    win->data.push_back(d);
    b->callback(ButtonPressed, d);
    x += bw + gap;
  }
  win->end();
  win->callback(WindowClosed, req);
  win->position(std::max(0, (Fl::w() - W) / 2), std::max(0, (Fl::h() - H) / 2));
  req->window = win;
  // Registered before it is shown, so ModalDispatch lets its input through from the start, even
  // while another box is modal.
  g_box_windows.insert(win);
  if (req->modal) {
    InstallDispatch();
    g_modal_windows.push_back(win);
  }
  win->show();
  Fl_Group::current(saved);
}

// Closing the window of a warning or question counts as No; other kinds have a single OK, which
// closing also gives.
void SetButtons(BoxRequest& r) {
  switch (r.kind) {
    case BoxKind::Warning:
    case BoxKind::Question:
      r.buttons = {{"Yes", BoxAnswer::Yes}, {"No", BoxAnswer::No}};
      r.closeAnswer = BoxAnswer::No;
      break;
    default:
      r.buttons = {{"OK", BoxAnswer::Ok}};
      r.closeAnswer = BoxAnswer::Ok;
      break;
  }
}

// Prints the message and answers without waiting, with the same value that closing the box would
// give, so a question is not agreed to unasked.
BoxAnswer ConsoleAnswer(BoxKind kind, const std::string& title, const std::string& text) {
  std::fprintf(stderr, "[%s] %s\n", title.c_str(), detail::ToNewlines(text).c_str());
  return (kind == BoxKind::Warning || kind == BoxKind::Question) ? BoxAnswer::No : BoxAnswer::Ok;
}

// ---------------------------------------------------------------------------
std::optional<std::string> RunFileChooser(const FileDialogRequest& r) {
  // Runs on the main thread with the UI lock held, and returns nothing when the user cancels.
  const std::string dir = detail::FileChooserStartFolder(r.initialDir);
  std::string pattern = r.filterName.empty() ? std::string("*") : r.filterName;
  Fl_Group* saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_File_Chooser fc(dir.c_str(), pattern.c_str(), Fl_File_Chooser::SINGLE, r.title.c_str());
  Fl_Group::current(saved);
  // Remembers the windows already open, so the one that appears after show() can be recognised as
  // the chooser's.
  std::set<Fl_Window*> before;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) before.insert(w);
  fc.show();
  // The chooser's window is its own; find it among the shown windows.
  if (r.width > 0 && r.height > 0)
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (!before.count(w)) {
        // Centres it on the screen: 600 pixels wide on a 1024 pixel screen gives x = 212. The max
        // keeps an oversized window from starting off the left or top edge.
        w->resize(std::max(0, (Fl::w() - r.width) / 2), std::max(0, (Fl::h() - r.height) / 2), r.width, r.height);
        break;
      }
  {
    // Gives up the UI lock for the nested loop, so other threads can take it while the chooser is
    // open.
    TUiUnlockAll unlocked;
    while (fc.shown()) Fl::wait();
  }
  const char* v = fc.value();
  if (!v || !*v) return std::nullopt;
  return HostToOs2(v);
}

// Edits the values on screen and writes them to options just after OK; Cancel or closing the
// window leaves options untouched.
bool RunJobProperties(const std::string& queue, std::vector<JobOption>& options) {
  Fl_Group* saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  int rowH = 30, W = 460;
  // Five options give 20 + 150 + 60 = 230. From 18 on the sum passes 600, the height stays there
  // and the scroll area takes the rest.
  int H = std::min(600, 20 + static_cast<int>(options.size()) * rowH + 60);
  auto* win = new Fl_Double_Window(W, H);
  std::string title = "Job properties - " + queue;
  win->copy_label(title.c_str());
  auto* scroll = new Fl_Scroll(0, 0, W, H - 50);
  std::vector<Fl_Choice*> choices;
  std::vector<std::string> labels;
  labels.reserve(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    labels.push_back(detail::EscapeLabel(options[i].label.empty() ? options[i].key : options[i].label));
    auto* c = new Fl_Choice(200, 10 + static_cast<int>(i) * rowH, 240, 24);
    c->copy_label(labels.back().c_str());
    for (const std::string& ch : options[i].choices) c->add(detail::EscapeMenuLabel(ch).c_str(), 0, nullptr, nullptr, 0);
    // add() parses '/' and '\'; the index is what counts.
    for (std::size_t k = 0; k < options[i].choices.size(); ++k)
      if (options[i].choices[k] == options[i].value) c->value(static_cast<int>(k));
    choices.push_back(c);
  }
  scroll->end();
  // 0 while undecided, 1 for OK, 2 for Cancel or close. The callbacks write to this local, so it
  // must outlive the loop below.
  int result = 0;
  auto* ok = new Fl_Return_Button(W - 200, H - 40, 90, 28, "OK");
  auto* cancel = new Fl_Button(W - 100, H - 40, 90, 28, "Cancel");
  ok->callback([](Fl_Widget*, void* p) { *static_cast<int*>(p) = 1; }, &result);
  cancel->callback([](Fl_Widget*, void* p) { *static_cast<int*>(p) = 2; }, &result);
  win->callback([](Fl_Widget*, void* p) { *static_cast<int*>(p) = 2; }, &result);
  win->end();
  win->set_modal();
  Fl_Group::current(saved);
  win->show();
  {
    TUiUnlockAll unlocked;
    while (result == 0 && win->shown()) Fl::wait();
  }
  bool confirmed = result == 1;
  if (confirmed)
    for (std::size_t i = 0; i < options.size(); ++i) {
      int v = choices[i]->value();
      // A choice with nothing selected returns -1, which happens when the old value is not among
      // the choices; the option then keeps that value.
      if (v >= 0 && v < static_cast<int>(options[i].choices.size())) options[i].value = options[i].choices[static_cast<std::size_t>(v)];
    }
  win->hide();
  // Deleted directly, unlike in FinishBox, because the loop has ended and no callback of this
  // window is running.
  delete win;
  return confirmed;
}

class WindowedUserImpl final : public UserInteraction {
 public:
  BoxAnswer MessageBox(BoxKind kind, const std::string& title, const std::string& text) override {
    {
      TUiLock l;
      // Answers on stderr when no display can be had, before a request or a window is made.
      if (!detail::EnsureDisplay()) return ConsoleAnswer(kind, title, text);
    }
    BoxRequest req;
    req.kind = kind;
    req.title = title;
    req.text = text;
    SetButtons(req);
    if (UiIsMainThread()) {
      // Modal to the application: a nested loop until the box is answered.
      TUiLock l;
      req.modal = true;
      BuildBox(&req);
      // Destroyed before l, in reverse order of declaration, so the lock is taken back before l
      // gives it up. done can be read without the mutex here, because FinishBox runs on this same
      // thread inside Fl::wait.
      TUiUnlockAll unlocked;
      while (!req.done) Fl::wait();
      return req.answer;
    }
    // A worker's box: shown by the main thread; only this thread waits.
    TUiUnlockAll unlocked;
    // Capturing req by reference holds because this thread stays here until done is set. Its hold
    // on the UI lock is given up first, since the main thread needs that lock to build and answer
    // the box.
    UiPost([&req] { BuildBox(&req); });
    std::unique_lock l(req.m);
    // The predicate covers an answer given before the wait starts, as well as spurious wake-ups.
    req.cv.wait(l, [&] { return req.done; });
    return req.answer;
  }

  std::optional<std::string> OpenFile(const FileDialogRequest& request) override {
    {
      TUiLock l;
      if (!detail::EnsureDisplay()) return std::nullopt;
    }
    std::optional<std::string> result;
    // The result is filled in by reference and read right after, so this relies on the call
    // returning only when the function has run.
    UiRunOnMain([&] {
      TUiLock l;
      result = RunFileChooser(request);
    });
    return result;
  }

  bool JobProperties(const std::string& queueName, std::vector<JobOption>& options) override {
    {
      TUiLock l;
      if (!detail::EnsureDisplay()) return false;
    }
    bool result = false;
    UiRunOnMain([&] {
      TUiLock l;
      result = RunJobProperties(queueName, options);
    });
    return result;
  }
};

WindowedUserImpl g_windowed_user;

TMsgDlgReturn ToReturn(BoxAnswer a) {
  switch (a) {
    case BoxAnswer::Yes: return mrYes;
    case BoxAnswer::No: return mrNo;
    case BoxAnswer::Cancel: return mrCancel;
    default: return mrOk;
  }
}

}  // namespace

UserInteraction& WindowedUser() { return g_windowed_user; }

void InstallWindowedUser() { SetUser(&g_windowed_user); }

void ErrorBox(std::string_view text) {
  DosBeep(1000, 200);
  User().MessageBox(BoxKind::Error, "Error", std::string(text));
}

void ShowInfoBox(std::string_view text) {
  User().MessageBox(BoxKind::Information, ProgramName(), std::string(text));
}

TMsgDlgReturn MessageBox2(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return MessageBox2(text, ProgramName(), type, buttons);
}

// Reduces the type and buttons to a kind, and the kind alone decides the buttons shown. A type
// outside the three named ones becomes a question if Yes or No is requested, otherwise
// information.
TMsgDlgReturn MessageBox2(std::string_view text, std::string_view caption, TMsgDlgType type, TMsgDlgButtons buttons) {
  BoxKind kind = BoxKind::Information;
  switch (type) {
    case mtWarning: kind = BoxKind::Warning; break;
    case mtError: kind = BoxKind::Error; break;
    case mtConfirmation: kind = BoxKind::Question; break;
    default: kind = (buttons & (mbYes | mbNo)) ? BoxKind::Question : BoxKind::Information; break;
  }
  // The interface offers Yes/No for warnings and questions and OK otherwise.
  if ((buttons & (mbYes | mbNo)) == 0 && (kind == BoxKind::Warning || kind == BoxKind::Question)) kind = BoxKind::Information;
  BoxAnswer a = User().MessageBox(kind, std::string(caption), std::string(text));
  return ToReturn(a);
}

// ===========================================================================
// TOpenDialog
struct TOpenDialog::Data {
  std::string filter, title, fileName, initialDir;
  // Unless both are positive, the chooser keeps its own size.
  LONG width = 0, height = 0;
};

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner), d_(new Data) { SetClassName("TOpenDialog"); }
TOpenDialog::~TOpenDialog() { delete d_; }

std::string TOpenDialog::Filter() const { TUiLock l; return d_->filter; }
void TOpenDialog::SetFilter(std::string_view f) { TUiLock l; d_->filter = std::string(f); }
std::string TOpenDialog::Title() const { TUiLock l; return d_->title; }
void TOpenDialog::SetTitle(std::string_view t) { TUiLock l; d_->title = std::string(t); }
LONG TOpenDialog::Width() const { TUiLock l; return d_->width; }
void TOpenDialog::SetWidth(LONG w) { TUiLock l; d_->width = w; }
LONG TOpenDialog::Height() const { TUiLock l; return d_->height; }
void TOpenDialog::SetHeight(LONG h) { TUiLock l; d_->height = h; }
std::string TOpenDialog::FileName() const { TUiLock l; return d_->fileName; }
void TOpenDialog::SetFileName(std::string_view f) { TUiLock l; d_->fileName = std::string(f); }
std::string TOpenDialog::InitialDir() const { TUiLock l; return d_->initialDir; }
void TOpenDialog::SetInitialDir(std::string_view d) { TUiLock l; d_->initialDir = std::string(d); }

// Copies the settings under the lock, asks without holding this lock, then takes it again to store
// the result. After a cancel, the file name is left as it was.
bool TOpenDialog::Execute() {
  FileDialogRequest r;
  {
    TUiLock l;
    r.title = d_->title;
    r.width = d_->width;
    r.height = d_->height;
    // "description|pattern|...": the first pattern is the file name offered.
    std::size_t bar = d_->filter.find('|');
    // For "Text|*.txt|All|*" this yields "*.txt". A filter without a bar is taken whole as the
    // pattern.
    if (bar != std::string::npos) {
      std::string rest = d_->filter.substr(bar + 1);
      std::size_t bar2 = rest.find('|');
      r.filterName = bar2 == std::string::npos ? rest : rest.substr(0, bar2);
    } else {
      r.filterName = d_->filter;
    }
    r.initialDir = d_->initialDir;
    // Without a start folder, the folder of the previous file is used. Keeping the backslash makes
    // "C:\a.txt" give "C:\", the root, and not the bare drive "C:".
    if (r.initialDir.empty() && !d_->fileName.empty()) {
      std::size_t p = d_->fileName.find_last_of('\\');
      if (p != std::string::npos) r.initialDir = d_->fileName.substr(0, p + 1);
    }
  }
  std::optional<std::string> chosen = User().OpenFile(r);
  if (!chosen) return false;
  TUiLock l;
  d_->fileName = *chosen;
  return true;
}

bool TOpenDialog::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "Filter") { SetFilter(v.AsText()); return true; }
  if (name == "Title" || name == "Caption") { SetTitle(v.AsText()); return true; }
  if (name == "Width") { SetWidth(v.AsInt()); return true; }
  if (name == "Height") { SetHeight(v.AsInt()); return true; }
  if (name == "FileName") { SetFileName(v.AsText()); return true; }
  if (name == "InitialDir") { SetInitialDir(v.AsText()); return true; }
  // Accepted without effect, so the base class is not asked about them.
  if (name == "Left" || name == "Bottom" || name == "Top" || name == "FilterIndex" || name == "Options" ||
      name == "DefaultExt")
    return true;
  return TComponent::ReadProperty(name, v);
}

namespace detail {
std::string FileChooserStartFolder(const std::string& initialDir) {
  if (!initialDir.empty()) {
    std::string dir = Os2ToHost(initialDir);
    if (!dir.empty()) return dir;
  }
  // Started from a folder outside the program's own drives (Z: is the whole
  // host), the dialog would open far from them: the installation, with
  // \bin\gsos2.exe, lies on the boot drive.
  std::string current = GetCurrentDir();
  if (current.size() >= 2 && (current[0] == 'Z' || current[0] == 'z') && current[1] == ':')
    current = std::string(1, BootDrive()) + ":\\";
  return Os2ToHost(current);
}
}  // namespace detail
