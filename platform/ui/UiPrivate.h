// The class library's own helpers shared by its files (never included by the
// program): the control state record, conversions to the window system's
// colours, fonts and pointers, display access, and event dispatch.
#pragma once
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>

#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Classes.h"
#include "platform/ui/StringList.h"
#include "platform/ui/UiLock.h"

struct TControl::State {
  TControl* parent = nullptr;
  std::vector<TControl*> children;
  LONG left = 0, bottom = 0, width = 0, height = 0;
  TAnchors anchors = akLeft | akBottom;
  TColor color = clDefault;
  TColor pen = clDefault;
  TFont font;
  bool fontSet = false;
  TCursor cursor = crDefault;
  std::string caption;
  std::string hint;
  bool showHint = false;
  bool visible = true;
  bool enabled = true;
  LONG tabOrder = -1;
  bool tabStop = true;
  Fl_Widget* widget = nullptr;
  bool captured = false;      // left button held on the control
  bool realized = false;
};

namespace detail {

// --- texts -------------------------------------------------------------
std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// The value a stored name stands for (names in any case); EConvertError
// "'text' is not <what>" for a name not in the list.
template <class E>
E ValueByName(const std::string& text, std::initializer_list<std::pair<std::string_view, E>> names,
              std::string_view what) {
  for (const auto& [name, value] : names)
    if (SameText(text, name)) return value;
  throw EConvertError("'" + text + "' is not " + std::string(what));
}
// CR, CR LF and LF all become '\n'.
std::string ToNewlines(std::string_view s);
// A label as a widget draws it verbatim ('@' escaped; CR dropped).
std::string EscapeLabel(std::string_view s);
// The same for menu entries, which also underline after '&'.
std::string EscapeMenuLabel(std::string_view s);

// --- looks ---------------------------------------------------------------
Fl_Color ToFlColor(TColor c, Fl_Color fallback);
Fl_Font ToFlFont(const TFont& f);
int ToFlSize(const TFont& f);
Fl_Cursor ToFlCursor(TCursor c);
// The font a control shows: its own, else its parent's, else the default.
TFont EffectiveFont(const TControl* c);

// --- display ---------------------------------------------------------------
// True when a display can be used (DISPLAY is set); opens it on first use.
// Must be called with the UI lock held.
bool EnsureDisplay();
bool DisplayOpen();
int ScreenWidth();
int ScreenHeight();

// --- events ----------------------------------------------------------------
// Reports the exception being handled (inside a catch block): an Exception
// through the application object; anything else is kept and thrown again by
// the message loop (TakePendingException).
void ReportCurrentException();
std::exception_ptr TakePendingException();
// Runs a handler for a user's action: exceptions never leave.
void RunUserHandler(const std::function<void()>& fn);
// Opens the window system's threading (first Fl::lock) once.
void EnsureThreads();

// Window-system widget of a control and the control of a widget.
TControl* ControlOf(const Fl_Widget* w);

// Shared handling of pointer shape and clicks for simple widgets: returns
// 1 when the event was consumed, 0 when not, -1 to let the widget decide.
int HandleCursor(TControl* c, Fl_Widget* w, int event);

// A widget of class Base that shows its control's pointer shape: what
// HandleCursor leaves goes to Base's own handling, and Base also sees the
// pointer come and go, so that it keeps its hover look.
template <class Base>
int HandleWithCursor(Base* w, int event) {
  int r = HandleCursor(ControlOf(w), w, event);
  if (r >= 0 && (event == FL_ENTER || event == FL_LEAVE)) w->Base::handle(event);
  return r >= 0 ? r : w->Base::handle(event);
}

// A layout's handler for a plain event (named in the error) into slot; a
// handler that wants an item index does not fit.
void BindNotify(const TEventBinding& h, std::string_view event, TNotifyEvent& slot);
// A layout's handler for OnItemSelect into slot; it must take an item index.
void BindItemSelect(const TEventBinding& h, TItemSelectEvent& slot);

// The strings behind a control's Items / Lines: every access takes the UI
// lock; every change calls the owner's hook.
class ControlStrings : public TStrings {
 public:
  explicit ControlStrings(std::function<void()> changed) : changed_(std::move(changed)) {}
  LONG Count() const override;
  std::string Get(LONG index) const override;
  void Put(LONG index, std::string_view s) override;
  void Insert(LONG index, std::string_view s) override;
  void Delete(LONG index) override;
  void Clear() override;
  void AssignVector(const std::vector<std::string>& lines) override;
  std::vector<std::string> ToVector() const override;
  // Replaces the lines without calling the hook (the widget changed them).
  void SetQuiet(std::vector<std::string> lines);
  const std::vector<std::string>& Raw() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::function<void()> changed_;
};

struct ControlAccess {
  static TControl::State& St(const TControl* c) { return *c->st_; }
  static void Sync(TControl* c) { c->SyncWidget(); }
  static void Bounds(TControl* c) { c->SyncBounds(); }
  static void RealizeTree(TControl* c);
  static Fl_Widget* Ensure(TControl* c) { return c->EnsureWidget(); }
  static void ParentResized(TControl* c, LONG ow, LONG oh, LONG nw, LONG nh) { c->ParentResized(ow, oh, nw, nh); }
  static void Origin(const TControl* c, int& x, int& y) { c->GetClientOrigin(x, y); }
};

// Computes where a control's widget belongs in its window (top-left, size).
void WindowRectOf(const TControl* c, int& x, int& y, int& w, int& h);

// The host folder the file dialog opens in: the request's folder, else the
// current folder when it lies on one of the program's drives, else the boot
// drive's root.
std::string FileChooserStartFolder(const std::string& initialDir);

}  // namespace detail
