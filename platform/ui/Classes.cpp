/*
 * Holds the base of the controls: text, colour and font conversion, values read from forms, the
 * owner tree of components, and the parent tree of controls that FLTK widgets mirror. A control's
 * State is the master copy; setters change it under the UI lock, and SyncWidget or SyncBounds then
 * carries it to the widget if there is one. Widgets are made on demand by EnsureWidget, mostly
 * when a control joins a parent. FLTK events come back through ControlWidget, which turns them
 * into the virtual mouse and paint methods. Positions count from the lower left with y up and are
 * turned over where they meet FLTK.
 */
#include "platform/ui/Classes.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UserInteraction.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiPrivate.h"

// ===========================================================================
// detail helpers
namespace detail {

std::string Lower(std::string_view s) {
  std::string r(s);
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can have.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
// A binding carries the handler under the signature it fits. If the notify form is missing, this
// throws and leaves the slot as it was.
void BindNotify(const TEventBinding& h, std::string_view event, TNotifyEvent& slot) {
  if (!h.notify) throw Exception("Handler " + h.handlerName + " does not fit " + std::string(event));
  slot = h.notify;
}
void BindItemSelect(const TEventBinding& h, TItemSelectEvent& slot) {
  if (!h.item) throw Exception("Handler " + h.handlerName + " does not fit OnItemSelect (it needs an item index)");
  slot = h.item;
}
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
// Both "\r\n" and a lone "\r" become one "\n", so "a\r\nb\rc" gives "a\nb\nc".
std::string ToNewlines(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      r += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      r += s[i];
    }
  }
  return r;
}
// FLTK takes "@" in a label as the start of a symbol and draws "@@" as a plain one. Dropping "\r"
// turns "\r\n" into the "\n" that FLTK breaks lines at.
std::string EscapeLabel(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c == '@') r += "@@";
    else if (c == '\r') continue;
    else r += c;
  }
  return r;
}
// Menu labels also treat "&" as the shortcut mark, so it is doubled, and an entry is one line, so
// breaks and tabs become spaces.
std::string EscapeMenuLabel(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c == '@') r += "@@";
    else if (c == '&') r += "&&";
    else if (c == '\r' || c == '\n' || c == '\t') r += ' ';
    else r += c;
  }
  return r;
}

Fl_Color ToFlColor(TColor c, Fl_Color fallback) {
  // Negative values such as a default colour have no red, green and blue parts; the caller says
  // what to use instead.
  if (c < 0) return fallback;
  auto r = static_cast<uchar>((c >> 16) & 0xFF), g = static_cast<uchar>((c >> 8) & 0xFF),
       b = static_cast<uchar>(c & 0xFF);
  return fl_rgb_color(r, g, b);
}

namespace {
// Each family takes four font numbers in a row: plain, bold, italic, bold italic. ToFlFont relies
// on this when it adds the style to the base.
constexpr int kSans = FL_FREE_FONT, kSerif = FL_FREE_FONT + 4, kMono = FL_FREE_FONT + 8;
std::once_flag g_fonts_once;
void EnsureFonts() {
  std::call_once(g_fonts_once, [] {
    // Faces close to the OS/2 system fonts' metrics (Helvetica, Times, Courier).
    const char* families[3] = {"Nimbus Sans", "Nimbus Roman", "Nimbus Mono PS"};
    const int bases[3] = {kSans, kSerif, kMono};
    // Static because Fl::set_font keeps the pointer and does not copy the name.
    static std::string names[12];
    // FLTK reads the first character of a font name as its style. The order here matches the style
    // numbers 0 to 3 of ToFlFont.
    const char prefix[4] = {' ', 'B', 'I', 'P'};
    for (int f = 0; f < 3; ++f)
      for (int s = 0; s < 4; ++s) {
        std::string& n = names[f * 4 + s];
        n = std::string(1, prefix[s]) + families[f];
        Fl::set_font(static_cast<Fl_Font>(bases[f] + s), n.c_str());
      }
  });
}
}  // namespace

// Picks the family by parts of the face name, and anything unknown becomes the sans family.
// "Courier New" in bold italic gives kMono + 3.
Fl_Font ToFlFont(const TFont& f) {
  EnsureFonts();
  std::string face = Lower(f.Name);
  int base = kSans;
  if (face.find("tms") != std::string::npos || face.find("times") != std::string::npos ||
      face.find("roman") != std::string::npos || face.find("serif") != std::string::npos)
    base = kSerif;
  else if (face.find("courier") != std::string::npos || face.find("mono") != std::string::npos)
    base = kMono;
  int style = ((f.Style & fsBold) ? 1 : 0) + ((f.Style & fsItalic) ? 2 : 0);
  return static_cast<Fl_Font>(base + style);
}

int ToFlSize(const TFont& f) { return f.PixelSize(); }

Fl_Cursor ToFlCursor(TCursor c) {
  switch (c) {
    case crUpArrow: return FL_CURSOR_N;
    case crHandPoint: return FL_CURSOR_HAND;
    case crIBeam: return FL_CURSOR_INSERT;
    case crHourGlass: return FL_CURSOR_WAIT;
    case crCross: return FL_CURSOR_CROSS;
    case crSizeNS: return FL_CURSOR_NS;
    case crSizeWE: return FL_CURSOR_WE;
    case crSize: return FL_CURSOR_MOVE;
    default: return FL_CURSOR_DEFAULT;
  }
}

// The nearest control upwards with a font of its own decides, starting with the control itself;
// without one the default TFont is used. Inheritance is worked out at each call, so there is no
// copy to keep in step.
TFont EffectiveFont(const TControl* c) {
  for (const TControl* p = c; p != nullptr; p = ControlAccess::St(p).parent)
    if (ControlAccess::St(p).fontSet) return ControlAccess::St(p).font;
  return TFont();
}



namespace {
std::mutex g_pending_m;
std::exception_ptr g_pending;
}
// Must be called from inside a catch block, since it rethrows the current exception to sort it by
// type. An Exception is shown to the user right away; anything else is stored for
// TakePendingException.
void ReportCurrentException() {
  try {
    throw;
  } catch (const Exception& e) {
    if (Application != nullptr) {
      Application->HandleException(e);
    } else {
      User().MessageBox(BoxKind::Error, e.ClassName(), e.Message());
    }
  } catch (...) {
    std::lock_guard l(g_pending_m);
    // The first one is kept until it is taken; later ones are dropped meanwhile, as they often
    // follow from the first.
    if (!g_pending) g_pending = std::current_exception();
    UiWake();
  }
}
// Empties the slot as it reads it, so a stored exception is handed out once.
std::exception_ptr TakePendingException() {
  std::lock_guard l(g_pending_m);
  std::exception_ptr p = g_pending;
  g_pending = nullptr;
  return p;
}
// Wraps calls into handlers so that their exceptions do not unwind through FLTK's event code.
void RunUserHandler(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    ReportCurrentException();
  }
}

// Relies on user_data holding a TControl pointer or null. A widget that stores something else
// there must not be passed in.
TControl* ControlOf(const Fl_Widget* w) {
  return w ? static_cast<TControl*>(w->user_data()) : nullptr;
}

// Returns 1 for enter and leave, and -1 for events it has no interest in, so that the caller goes
// on with them.
int HandleCursor(TControl* c, Fl_Widget* w, int event) {
  if (c == nullptr) return -1;
  TCursor cur = ControlAccess::St(c).cursor;
  if (event == FL_ENTER) {
    if (cur != crDefault && w->window()) w->window()->cursor(ToFlCursor(cur));
    return 1;
  }
  if (event == FL_LEAVE) {
    if (cur != crDefault && w->window()) w->window()->cursor(FL_CURSOR_DEFAULT);
    return 1;
  }
  return -1;
}

// Goes from parent to children, so a control's parent has its widget and has been realized before
// it.
void ControlAccess::RealizeTree(TControl* c) {
  c->EnsureWidget();
  if (!c->st_->realized) {
    // Set before the call, so that Realize does not run a second time if it leads back here.
    c->st_->realized = true;
    c->Realize();
  }
  for (TControl* ch : c->st_->children) RealizeTree(ch);
}

// Gives the place in FLTK's terms, top left with y down. With a parent's client height of 200, a
// child with bottom 10 and height 30 gets y = 200 - 10 - 30 = 160 below the parent's origin.
// Without a parent the screen height takes that role.
void WindowRectOf(const TControl* c, int& x, int& y, int& w, int& h) {
  const TControl::State& s = ControlAccess::St(c);
  w = s.width;
  h = s.height;
  if (s.parent == nullptr) {
    x = s.left;
    y = ScreenHeight() - s.bottom - s.height;
    return;
  }
  int px = 0, py = 0;
  ControlAccess::Origin(s.parent, px, py);
  LONG ph = s.parent->ClientHeight();
  x = px + s.left;
  y = py + ph - s.bottom - s.height;
}

}  // namespace detail

using detail::ControlAccess;

// ===========================================================================
// Colours and fonts
TColor ColorFromText(std::string_view text) {
  // Accepts hex after "0x", "#" or "$", decimal numbers and the names below, with spaces around
  // them ignored.
  std::string t(text);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
  if (t.empty()) throw EConvertError("'' is not a valid colour");
  auto parse = [&](const std::string& digits, int base) -> TColor {
    char* end = nullptr;
    long long v = std::strtoll(digits.c_str(), &end, base);
    // The whole text must be used up, so "12x" and a bare "#" are refused, as is any number below
    // -1.
    if (digits.empty() || end == nullptr || *end != '\0' || v < -1) throw EConvertError("'" + t + "' is not a valid colour");
    // Ordinary values keep their low 24 bits: "$FF123456" gives 0x123456.
    return static_cast<TColor>(v & 0xFFFFFFFFLL) == -1 ? clDefault : static_cast<TColor>(v & 0x00FFFFFF);
  };
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return parse(t.substr(2), 16);
  if (t[0] == '#' || t[0] == '$') return parse(t.substr(1), 16);
  if (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-') return parse(t, 10);
  static const struct { const char* name; TColor value; } names[] = {
      {"clDefault", clDefault}, {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen},
      {"clOlive", clOlive}, {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal},
      {"clGray", clGray}, {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime},
      {"clYellow", clYellow}, {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua},
      {"clWhite", clWhite}, {"clDkGray", clDkGray}, {"clLtGray", clLtGray}, {"clBtnFace", clBtnFace},
      {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clDlgWindow", clDlgWindow},
  };
  for (const auto& n : names)
    if (detail::SameText(t, n.name)) return n.value;
  throw EConvertError("'" + t + "' is not a valid colour");
}

// Reads "size.face styles": "10.Helvetica Bold Italic" gives Size 10, Name "Helvetica" and both
// style bits. Further dots separate words just as spaces do, so "8.Helv.Bold" works too.
TFont TFont::FromText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == start || i >= text.size() || text[i] != '.')
    throw EConvertError("'" + std::string(text) + "' is not a valid font");
  TFont f;
  f.Size = std::atoi(std::string(text.substr(start, i - start)).c_str());
  f.Style = 0;
  std::vector<std::string> words;
  std::string cur;
  // Runs one step past the end with a made-up space, which pushes the last word into the list.
  for (std::size_t k = i + 1; k <= text.size(); ++k) {
    char c = k < text.size() ? text[k] : ' ';
    if (c == ' ' || c == '.') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  std::string face;
  // A style word counts wherever it stands and leaves the name: "Arial Bold Narrow" becomes the
  // face "Arial Narrow" in bold. The remaining words are joined with single spaces.
  for (const std::string& w : words) {
    std::string l = detail::Lower(w);
    if (l == "bold") f.Style |= fsBold;
    else if (l == "italic") f.Style |= fsItalic;
    else if (l == "underscore" || l == "underline" || l == "underlined") f.Style |= fsUnderline;
    else if (l == "strikeout") f.Style |= fsStrikeOut;
    else {
      if (!face.empty()) face += ' ';
      face += w;
    }
  }
  if (face.empty()) throw EConvertError("'" + std::string(text) + "' names no font face");
  f.Name = face;
  return f;
}

// Writes the style words that FromText understands, so that a font can be stored as text and read
// back.
std::string TFont::ToText() const {
  std::string t = std::to_string(Size) + "." + Name;
  if (Style & fsBold) t += " Bold";
  if (Style & fsItalic) t += " Italic";
  if (Style & fsUnderline) t += " Underscore";
  if (Style & fsStrikeOut) t += " Strikeout";
  return t;
}

// Size 10 gives 13 pels and Size 12 gives 16. The lower limit of 1 keeps a size of 0 from
// producing an empty font.
int TFont::PixelSize() const {
  // Points at a fixed 96 dpi, so that layouts do not depend on the server.
  return std::max(1, static_cast<int>(std::lround(Size * 96.0 / 72.0)));
}

// ===========================================================================
// TLayoutValue
TLayoutValue TLayoutValue::FromBool(bool b) { TLayoutValue v; v.kind_ = Kind::Boolean; v.b_ = b; return v; }
TLayoutValue TLayoutValue::FromInt(long long i) { TLayoutValue v; v.kind_ = Kind::Int; v.i_ = i; return v; }
TLayoutValue TLayoutValue::FromText(std::string s) { TLayoutValue v; v.kind_ = Kind::Text; v.s_ = std::move(s); return v; }
TLayoutValue TLayoutValue::FromList(std::vector<std::string> l) { TLayoutValue v; v.kind_ = Kind::List; v.l_ = std::move(l); return v; }

// Text must be true, false, 1 or 0; other words, lists and empty values throw.
bool TLayoutValue::AsBool() const {
  switch (kind_) {
    case Kind::Boolean: return b_;
    case Kind::Int: return i_ != 0;
    case Kind::Text:
      if (detail::SameText(s_, "true") || s_ == "1") return true;
      if (detail::SameText(s_, "false") || s_ == "0") return false;
      break;
    default: break;
  }
  throw EConvertError("not a Boolean value");
}

// Text may be decimal or hex, so "31", "0x1F" and "$1F" give the same number. Text that is empty
// or has something left over after the number throws.
LONG TLayoutValue::AsInt() const {
  switch (kind_) {
    case Kind::Int: return static_cast<LONG>(i_);
    case Kind::Boolean: return b_ ? 1 : 0;
    case Kind::Text: {
      std::string t = s_;
      int base = 10;
      if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) { t = t.substr(2); base = 16; }
      else if (!t.empty() && t[0] == '$') { t = t.substr(1); base = 16; }
      char* end = nullptr;
      long long v = std::strtoll(t.c_str(), &end, base);
      if (!t.empty() && end && *end == '\0') return static_cast<LONG>(v);
      break;
    }
    default: break;
  }
  throw EConvertError("not a number: '" + AsText() + "'");
}

// Works for every kind without throwing, which is why AsInt can use it in its error message. A
// list is joined with "\r\n", and a value without a kind listed here gives empty text.
std::string TLayoutValue::AsText() const {
  switch (kind_) {
    case Kind::Text: return s_;
    case Kind::Int: return std::to_string(i_);
    case Kind::Boolean: return b_ ? "true" : "false";
    case Kind::List: {
      std::string r;
      for (std::size_t i = 0; i < l_.size(); ++i) {
        if (i) r += "\r\n";
        r += l_[i];
      }
      return r;
    }
    default: return std::string();
  }
}

// The reverse of the joining in AsText. Empty lines in the middle are kept, but a line break at
// the end adds no entry: "a\n\nb\n" gives "a", "" and "b", and empty text gives an empty list.
std::vector<std::string> TLayoutValue::AsList() const {
  if (kind_ == Kind::List) return l_;
  if (kind_ == Kind::Null) return {};
  std::string t = detail::ToNewlines(AsText());
  std::vector<std::string> r;
  std::size_t p = 0;
  while (p <= t.size()) {
    std::size_t q = t.find('\n', p);
    if (q == std::string::npos) {
      if (p < t.size()) r.push_back(t.substr(p));
      break;
    }
    r.push_back(t.substr(p, q - p));
    p = q + 1;
  }
  return r;
}

TColor TLayoutValue::AsColor() const {
  if (kind_ == Kind::Int) return i_ < 0 ? clDefault : static_cast<TColor>(i_ & 0x00FFFFFF);
  if (kind_ == Kind::Text) return ColorFromText(s_);
  throw EConvertError("not a colour");
}

TFont TLayoutValue::AsFont() const {
  if (kind_ == Kind::Text) return TFont::FromText(s_);
  throw EConvertError("not a font");
}

// The bytes are copied, so the caller may free its buffer afterwards. With null or zero length the
// entry is still added, with empty data.
void TResourceStream::WriteResource(std::string_view name, const void* data, std::size_t length) {
  TFormResource r;
  r.name = std::string(name);
  const auto* p = static_cast<const unsigned char*>(data);
  if (p && length) r.data.assign(p, p + length);
  resources_.push_back(std::move(r));
}

// ===========================================================================
// TComponent
TComponent::TComponent(TComponent* owner) : owner_(owner) {
  SetClassName("TComponent");
  // The owner deletes what is on this list. A component without an owner is left to whoever
  // created it.
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Deletes the newest first and looks at the list afresh each time, because a component's
  // destructor takes entries out of it.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    delete c;  // leaves our list in its destructor
    // Makes the loop move on even if the entry is still there, so that the same pointer is not
    // deleted twice.
    if (!components_.empty() && components_.back() == c) components_.pop_back();
  }
  if (owner_) {
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    owner_ = nullptr;
  }
}

std::string TComponent::Name() const {
  TUiLock l;
  return name_;
}
void TComponent::SetName(std::string_view name) {
  TUiLock l;
  name_ = std::string(name);
}
int TComponent::ComponentCount() const {
  TUiLock l;
  return static_cast<int>(components_.size());
}
TComponent* TComponent::Components(int index) const {
  TUiLock l;
  if (index < 0 || index >= static_cast<int>(components_.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<std::size_t>(index)];
}
// Looks through the components owned directly, not through theirs, and ignores case. The first
// match wins, and null means there is none.
TComponent* TComponent::FindComponent(std::string_view name) const {
  TUiLock l;
  for (TComponent* c : components_)
    if (detail::SameText(c->name_, name)) return c;
  return nullptr;
}

// True means the name was dealt with, false that nobody knew it. Derived classes try their own
// names first and pass the rest down to here.
bool TComponent::ReadProperty(std::string_view name, const TLayoutValue& value) {
  if (name == "Name") {
    SetName(value.AsText());
    return true;
  }
  // Stored values the window system has no use for.
  static const char* ignored[] = {"Tag", "DesignTimeLocked", "HelpContext", "Locked"};
  for (const char* i : ignored)
    if (name == i) return true;
  return false;
}
bool TComponent::BindEvent(std::string_view, const TEventBinding&) { return false; }
bool TComponent::ReadFormResource(const std::string&, const void*, std::size_t) { return false; }
// Having nothing to write is a success; false would stop the derived writers, which check this
// result first.
bool TComponent::WriteFormResource(TResourceStream&) { return true; }

// ===========================================================================
// The self-drawn widget behind a plain control.
namespace detail {
class ControlWidget : public Fl_Widget {
 public:
  // The size is a placeholder; SyncBounds gives the widget its real place once the control has a
  // parent.
  ControlWidget(TControl* c) : Fl_Widget(0, 0, 10, 10) {
    user_data(c);
    box(FL_NO_BOX);
  }
  void draw() override {
    TControl* c = ControlOf(this);
    // The control's destructor clears user_data, so a widget that has lost its control draws
    // nothing.
    if (!c) return;
    // The clip must be popped on every path. The catch below also sees to that when Paint throws.
    fl_push_clip(x(), y(), w(), h());
    try {
      TRect rc{0, 0, w(), h()};
      c->Paint(rc);
    } catch (...) {
      // A painting fault must not take the loop down.
    }
    fl_pop_clip();
  }
  int handle(int event) override {
    TControl* c = ControlOf(this);
    if (!c) return Fl_Widget::handle(event);
    int r = HandleCursor(c, this, event);
    // FLTK sends moves and the later leave event to a widget that answers enter with 1.
    if (event == FL_ENTER) { RunUserHandler([&] { c->MouseEnter(); }); return 1; }
    if (event == FL_LEAVE) { RunUserHandler([&] { c->MouseLeave(); }); return 1; }
    if (event == FL_HIDE || event == FL_DEACTIVATE) {
      // Hidden or disabled (itself or a parent) while the left button is
      // held on it: the release will never reach it, so the press ends now,
      // as one released outside the control.
      if (c->st_->captured) {
        // Cleared before the call, so that a hide and a disable in a row end the press once. The
        // point (-1, -1) lies outside, so no click follows.
        c->st_->captured = false;
        RunUserHandler([&] { c->MouseUp(mbLeft, 0, -1, -1); });
      }
      return Fl_Widget::handle(event);
    }
    if (r >= 0) return r;
    if (!c->st_->enabled) return 0;
    LONG lx = Fl::event_x() - x();
    // Turns y over into the control's own rows: in a control 30 high, the top row is 29 and the
    // bottom row 0.
    LONG ly = h() - 1 - (Fl::event_y() - y());
    TShiftState shift = Shift();
    switch (event) {
      case FL_PUSH: {
        TMouseButton b = Button();
        // Marks that a release is owed to the control; the hide and disable branch above uses it
        // to supply one.
        if (b == mbLeft) c->st_->captured = true;
        // The second press of a double click arrives as MouseDblClick in place of MouseDown. A
        // control that must see each press has to handle both.
        if (Fl::event_clicks() > 0) RunUserHandler([&] { c->MouseDblClick(b, shift, lx, ly); });
        else RunUserHandler([&] { c->MouseDown(b, shift, lx, ly); });
        // Answering the press with 1 makes FLTK send the drags and the release here too, even when
        // the pointer has left the widget.
        return 1;
      }
      case FL_DRAG:
      case FL_MOVE:
        RunUserHandler([&] { c->MouseMove(shift, lx, ly); });
        return 1;
      case FL_RELEASE: {
        TMouseButton b = Button();
        if (b == mbLeft) c->st_->captured = false;
        RunUserHandler([&] { c->MouseUp(b, shift, lx, ly); });
        return 1;
      }
      default:
        return Fl_Widget::handle(event);
    }
  }

 private:
  static TMouseButton Button() {
    switch (Fl::event_button()) {
      case FL_RIGHT_MOUSE: return mbRight;
      case FL_MIDDLE_MOUSE: return mbMiddle;
      default: return mbLeft;
    }
  }
  static TShiftState Shift() {
    int s = Fl::event_state();
    TShiftState r = 0;
    if (s & FL_SHIFT) r |= ssShift;
    if (s & FL_ALT) r |= ssAlt;
    if (s & FL_CTRL) r |= ssCtrl;
    if (s & FL_BUTTON1) r |= ssLeft;
    // FLTK numbers the middle button 2 and the right one 3.
    if (s & FL_BUTTON3) r |= ssRight;
    if (s & FL_BUTTON2) r |= ssMiddle;
    return r;
  }
};
}  // namespace detail

// ===========================================================================
// TControl
TControl::TControl(TComponent* owner) : TComponent(owner), st_(std::make_unique<State>()) {
  SetClassName("TControl");
}

// Detaches the children without deleting them, since that is their owner's task, then leaves the
// parent and deletes the widget last.
TControl::~TControl() {
  TUiLock l;
  // Our widget's group must not delete the children's widgets: each child
  // control deletes its own.
  for (TControl* ch : st_->children) {
    if (ch->st_->widget && ch->st_->widget->parent()) ch->st_->widget->parent()->remove(ch->st_->widget);
    ch->st_->parent = nullptr;
  }
  st_->children.clear();
  // Out of the parent's group first: the parent may rebuild its groups when
  // told that the child left.
  if (st_->widget && st_->widget->parent()) st_->widget->parent()->remove(st_->widget);
  if (st_->parent) {
    auto& sib = st_->parent->st_->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // A parent that is itself being destroyed is not told, as it should not start rebuilding its
    // groups.
    if (!(st_->parent->ComponentState() & csDestroying)) st_->parent->ChildRemoved(this);
    st_->parent = nullptr;
  }
  if (st_->widget) {
    Fl_Widget* w = st_->widget;
    st_->widget = nullptr;
    // Checked a second time because ChildRemoved ran in between and may have changed the groups.
    if (w->parent()) w->parent()->remove(w);
    w->user_data(nullptr);
    // FLTK keeps its own pointers to the widget under the mouse, the pressed one and the focused
    // one. They are cleared so that the next event does not go to a deleted widget.
    if (Fl::belowmouse() == w) Fl::belowmouse(nullptr);
    if (Fl::pushed() == w) Fl::pushed(nullptr);
    if (Fl::focus() == w) Fl::focus(nullptr);
    delete w;
  }
}

TControl* TControl::Parent() const {
  TUiLock l;
  return st_->parent;
}

// Leaves the old parent completely before joining the new one. Null just detaches the control; its
// widget lives on for a later parent.
void TControl::SetParent(TControl* parent) {
  TUiLock l;
  if (parent == st_->parent) return;
  if (st_->parent) {
    TControl* old = st_->parent;
    auto& sib = old->st_->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    if (st_->widget && st_->widget->parent()) st_->widget->parent()->remove(st_->widget);
    st_->parent = nullptr;
    old->ChildRemoved(this);
  }
  if (parent) {
    // Pointer and list entry are set before ChildAdded, which places the child and needs to know
    // its parent for that.
    st_->parent = parent;
    parent->st_->children.push_back(this);
    parent->ChildAdded(this);
  }
}

int TControl::ControlCount() const {
  TUiLock l;
  return static_cast<int>(st_->children.size());
}
TControl* TControl::Controls(int index) const {
  TUiLock l;
  if (index < 0 || index >= static_cast<int>(st_->children.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return st_->children[static_cast<std::size_t>(index)];
}

// Climbs to the topmost control. The result is null when that is not a form, and a form without a
// parent returns itself.
TForm* TControl::ParentForm() const {
  TUiLock l;
  const TControl* c = this;
  while (c->st_->parent) c = c->st_->parent;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// Puts the child's widget into the group of the nearest ancestor that has one, starting with this
// control. If none is found, this control's widget is created first and the search repeated.
void TControl::ChildAdded(TControl* child) {
  Fl_Widget* cw = child->EnsureWidget();
  Fl_Widget* g = nullptr;
  for (const TControl* p = this; p && !g; p = p->st_->parent) g = p->ClientGroup();
  if (!g) {
    EnsureWidget();
    for (const TControl* p = this; p && !g; p = p->st_->parent) g = p->ClientGroup();
  }
  if (cw && g && g->as_group()) g->as_group()->add(cw);
  // Needed because the child's window position depends on the parent, even though its own numbers
  // have not changed.
  child->SyncBounds();
  // A parent that is already running brings a late child up to date now; otherwise the child waits
  // for RealizeTree on the parent.
  if (st_->realized) ControlAccess::RealizeTree(child);
}
void TControl::ChildRemoved(TControl*) {}

// A plain control has no group, so its children's widgets become neighbours of its own in an
// ancestor's group.
Fl_Widget* TControl::ClientGroup() const { return nullptr; }

void TControl::GetClientOrigin(int& x, int& y) const {
  int w = 0, h = 0;
  detail::WindowRectOf(this, x, y, w, h);
}

LONG TControl::Left() const { TUiLock l; return st_->left; }
LONG TControl::Bottom() const { TUiLock l; return st_->bottom; }
LONG TControl::Width() const { TUiLock l; return st_->width; }
LONG TControl::Height() const { TUiLock l; return st_->height; }
// Worked out from the stored bottom: with a parent 200 high, bottom 10 and height 30, Top is 160.
LONG TControl::Top() const {
  TUiLock l;
  LONG ph = st_->parent ? st_->parent->ClientHeight() : detail::ScreenHeight();
  return ph - st_->bottom - st_->height;
}
void TControl::SetLeft(LONG v) { TUiLock l; st_->left = v; SyncBounds(); }
void TControl::SetBottom(LONG v) { TUiLock l; st_->bottom = v; SyncBounds(); }
// Stores a bottom edge computed with the present height and parent. A later SetHeight keeps the
// bottom and moves the top, so set the height first if the top is to stay.
void TControl::SetTop(LONG v) {
  TUiLock l;
  LONG ph = st_->parent ? st_->parent->ClientHeight() : detail::ScreenHeight();
  st_->bottom = ph - v - st_->height;
  SyncBounds();
}
void TControl::SetWidth(LONG v) {
  TUiLock l;
  // The old client size has to be read before the change, because children move by the difference.
  LONG ow = ClientWidth(), oh = ClientHeight();
  st_->width = std::max<LONG>(0, v);
  SyncBounds();
  for (TControl* ch : st_->children) ch->ParentResized(ow, oh, ClientWidth(), ClientHeight());
}
void TControl::SetHeight(LONG v) {
  TUiLock l;
  LONG ow = ClientWidth(), oh = ClientHeight();
  st_->height = std::max<LONG>(0, v);
  SyncBounds();
  for (TControl* ch : st_->children) ch->ParentResized(ow, oh, ClientWidth(), ClientHeight());
}
// Applies the four numbers in one go, so that the widget and the children are adjusted once.
void TControl::SetBounds(LONG left, LONG bottom, LONG width, LONG height) {
  TUiLock l;
  LONG ow = ClientWidth(), oh = ClientHeight();
  st_->left = left;
  st_->bottom = bottom;
  st_->width = std::max<LONG>(0, width);
  st_->height = std::max<LONG>(0, height);
  SyncBounds();
  for (TControl* ch : st_->children) ch->ParentResized(ow, oh, ClientWidth(), ClientHeight());
}
LONG TControl::ClientWidth() const { TUiLock l; return st_->width; }
LONG TControl::ClientHeight() const { TUiLock l; return st_->height; }
TAnchors TControl::Anchors() const { TUiLock l; return st_->anchors; }
void TControl::SetAnchors(TAnchors a) { TUiLock l; st_->anchors = a; }

// Anchors to two opposite sides stretch the control; an anchor to the far side alone moves it. As
// bottom is the stored edge, akBottom alone needs no step, while akTop alone shifts bottom: when
// the parent grows from 200 to 250, a bottom of 160 becomes 210.
void TControl::ParentResized(LONG oldW, LONG oldH, LONG newW, LONG newH) {
  LONG dw = newW - oldW, dh = newH - oldH;
  if (dw == 0 && dh == 0) return;
  // Our own old size, read before the changes below, is what the children are measured against in
  // turn.
  LONG ow = ClientWidth(), oh = ClientHeight();
  TAnchors a = st_->anchors;
  if ((a & akLeft) && (a & akRight)) st_->width = std::max<LONG>(0, st_->width + dw);
  else if (a & akRight) st_->left += dw;
  if ((a & akTop) && (a & akBottom)) st_->height = std::max<LONG>(0, st_->height + dh);
  else if (a & akTop) st_->bottom += dh;
  SyncBounds();
  for (TControl* ch : st_->children) ch->ParentResized(ow, oh, ClientWidth(), ClientHeight());
}

TColor TControl::Color() const { TUiLock l; return st_->color; }
void TControl::SetColor(TColor c) { TUiLock l; st_->color = c; SyncWidget(); }
TColor TControl::PenColor() const { TUiLock l; return st_->pen; }
void TControl::SetPenColor(TColor c) { TUiLock l; st_->pen = c; SyncWidget(); }
// Gives the font in effect, which may come from a parent, and not just one set here.
TFont TControl::Font() const { TUiLock l; return detail::EffectiveFont(this); }
void TControl::SetFont(const TFont& f) {
  TUiLock l;
  st_->font = f;
  st_->fontSet = true;
  SyncWidget();
  // Children without a font of their own follow.
  std::function<void(TControl*)> follow = [&](TControl* c) {
    // Stops at a child with its own font, since everything below it inherits from that child.
    for (TControl* ch : c->st_->children)
      if (!ch->st_->fontSet) { ch->SyncWidget(); follow(ch); }
  };
  follow(this);
}
TCursor TControl::Cursor() const { TUiLock l; return st_->cursor; }
void TControl::SetCursor(TCursor c) { TUiLock l; st_->cursor = c; }
std::string TControl::Caption() const { TUiLock l; return st_->caption; }
void TControl::SetCaption(std::string_view text) { TUiLock l; st_->caption = std::string(text); SyncWidget(); }

bool TControl::Visible() const { TUiLock l; return st_->visible; }
void TControl::SetVisible(bool v) { TUiLock l; st_->visible = v; SyncWidget(); }
bool TControl::Enabled() const { TUiLock l; return st_->enabled; }
void TControl::SetEnabled(bool e) {
  TUiLock l;
  st_->enabled = e;
  // The widget ends a press under way when it is disabled.
  SyncWidget();
  // Must come after SyncWidget: the widget's deactivate event reads this flag to end the press.
  // Cleared earlier, it would leave a held speed button in its pressing state.
  if (!e) st_->captured = false;
}
std::string TControl::Hint() const { TUiLock l; return st_->hint; }
void TControl::SetHint(std::string_view text) { TUiLock l; st_->hint = std::string(text); SyncWidget(); }
bool TControl::ShowHint() const { TUiLock l; return st_->showHint; }
void TControl::SetShowHint(bool s) { TUiLock l; st_->showHint = s; SyncWidget(); }
LONG TControl::TabOrder() const { TUiLock l; return st_->tabOrder; }
void TControl::SetTabOrder(LONG order) { TUiLock l; st_->tabOrder = order; }
bool TControl::TabStop() const { TUiLock l; return st_->tabStop; }
void TControl::SetTabStop(bool t) { TUiLock l; st_->tabStop = t; SyncWidget(); }

// Marks the widget for the next redraw and returns at once; use Refresh to have it drawn now.
void TControl::Invalidate() {
  TUiLock l;
  if (st_->widget) st_->widget->redraw();
}

void TControl::Refresh() {
  TUiLock l;
  if (!st_->widget) return;
  st_->widget->redraw();
  // Draws at once only on the main thread, with a display open and the widget visible. In other
  // cases the mark set above waits for the loop.
  if (UiIsMainThread() && detail::DisplayOpen() && st_->widget->visible_r()) Fl::flush();
}

void TControl::BringToFront() {
  TUiLock l;
  Fl_Widget* w = st_->widget;
  if (w && w->parent()) {
    Fl_Group* g = w->parent();
    // FLTK draws a group's children in order, so taking the widget out and adding it again puts it
    // last and on top. The order in the parent's list of controls is not touched.
    g->remove(w);
    g->add(w);
    w->redraw();
  }
}

void TControl::Click() {
  // Runs a copy, so the handler may assign a new OnClick without destroying the function it is
  // running in.
  TNotifyEvent h = OnClick;
  if (h) h(this);
}

Fl_Widget* TControl::Widget() const {
  TUiLock l;
  return st_->widget;
}

void TControl::GetWindowRect(int& x, int& y, int& w, int& h) const {
  TUiLock l;
  detail::WindowRectOf(this, x, y, w, h);
}

bool TControl::MouseCaptured() const {
  TUiLock l;
  return st_->captured;
}

void TControl::Paint(const TRect&) {}
void TControl::MouseDown(TMouseButton, TShiftState, LONG, LONG) {}
// A plain control clicks on a left release inside its bounds. An override that does not call this
// one has to call Click itself, as the speed button does.
void TControl::MouseUp(TMouseButton button, TShiftState, LONG x, LONG y) {
  if (button == mbLeft && x >= 0 && y >= 0 && x < Width() && y < Height()) Click();
}
void TControl::MouseMove(TShiftState, LONG, LONG) {}
void TControl::MouseDblClick(TMouseButton, TShiftState, LONG, LONG) {}

Fl_Widget* TControl::CreateWidget() { return new detail::ControlWidget(this); }

// Returns the existing widget or makes it on first use. If CreateWidget returns null, null is
// returned and the next call tries again.
Fl_Widget* TControl::EnsureWidget() {
  TUiLock l;
  if (st_->widget) return st_->widget;
  Fl_Group* saved = Fl_Group::current();
  // With a current group set, FLTK would add the new widget to it by itself; ChildAdded is to
  // choose the group.
  Fl_Group::current(nullptr);
  Fl_Widget* w = CreateWidget();
  Fl_Group::current(saved);
  // Stored before SyncWidget, which reads it from the state and does nothing while it is null.
  st_->widget = w;
  if (w) {
    if (!w->user_data()) w->user_data(this);
    SyncWidget();
  }
  return w;
}

// Carries the whole state over on every call, not just what changed, so setters need not say what
// they touched and a new widget starts out complete.
void TControl::SyncWidget() {
  Fl_Widget* w = st_->widget;
  if (!w) return;
  TFont f = detail::EffectiveFont(this);
  w->labelfont(detail::ToFlFont(f));
  w->labelsize(detail::ToFlSize(f));
  w->labelcolor(detail::ToFlColor(st_->pen, FL_FOREGROUND_COLOR));
  if (st_->color >= 0) w->color(detail::ToFlColor(st_->color, FL_BACKGROUND_COLOR));
  // FLTK takes its own copy of the hint, because the stored string can change while the tooltip is
  // in use.
  if (st_->showHint && !st_->hint.empty()) w->copy_tooltip(st_->hint.c_str());
  else w->tooltip(nullptr);
  if (st_->enabled) w->activate();
  else w->deactivate();
  if (!st_->tabStop) w->clear_visible_focus();
  // Compared first, so that show and hide events go out just on a real change.
  if (st_->visible) { if (!w->visible()) w->show(); }
  else if (w->visible()) w->hide();
  w->redraw();
  // The plain widget has no box of its own, so the parent has to paint what lies behind it.
  if (w->parent()) w->parent()->redraw();
}

void TControl::SyncBounds() {
  Fl_Widget* w = st_->widget;
  if (!w) return;
  int x, y, ww, hh;
  detail::WindowRectOf(this, x, y, ww, hh);
  if (w->x() != x || w->y() != y || w->w() != ww || w->h() != hh) {
    // The parent repaints the place the widget is leaving.
    if (w->parent()) w->parent()->redraw();
    w->resize(x, y, ww, hh);
    w->redraw();
  }
  // FLTK positions count from the window, not from the parent, so moving a control means placing
  // its whole subtree again, even where the children's own numbers stay the same.
  for (TControl* ch : st_->children) ch->SyncBounds();
}

void TControl::Realize() {}

void TControl::FireUserEvent(const std::function<void()>& fn) { detail::RunUserHandler(fn); }

// Names are compared exactly, including case, and each value goes through its public setter, so it
// takes effect at once. Names not found here go on to TComponent, whose result is returned.
bool TControl::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "Left") SetLeft(v.AsInt());
  else if (name == "Bottom") SetBottom(v.AsInt());
  else if (name == "Top") SetTop(v.AsInt());
  else if (name == "Width" || name == "ClientWidth") SetWidth(v.AsInt());
  else if (name == "Height" || name == "ClientHeight") SetHeight(v.AsInt());
  else if (name == "Color") SetColor(v.AsColor());
  else if (name == "PenColor" || name == "FontColor") SetPenColor(v.AsColor());
  else if (name == "Font") SetFont(v.AsFont());
  else if (name == "Caption") SetCaption(v.AsText());
  else if (name == "Visible") SetVisible(v.AsBool());
  else if (name == "Enabled") SetEnabled(v.AsBool());
  else if (name == "Hint") SetHint(v.AsText());
  else if (name == "ShowHint") SetShowHint(v.AsBool());
  else if (name == "TabOrder") SetTabOrder(v.AsInt());
  else if (name == "TabStop") SetTabStop(v.AsBool());
  else if (name == "Cursor") {
    SetCursor(detail::ValueByName<TCursor>(
        v.AsText(),
        {{"crDefault", crDefault}, {"crArrow", crArrow}, {"crUpArrow", crUpArrow},
         {"crHandPoint", crHandPoint}, {"crIBeam", crIBeam}, {"crHourGlass", crHourGlass},
         {"crCross", crCross}, {"crSizeNS", crSizeNS}, {"crSizeWE", crSizeWE}, {"crSize", crSize}},
        "a mouse pointer"));
  } else if (name == "Anchors" || name == "Align") {
    if (name == "Align") return true;  // alignment to the parent's edges is not used
    // Starts from nothing, so the list replaces the earlier anchors, and an empty list leaves the
    // control with none.
    TAnchors a = 0;
    for (const std::string& s : v.AsList())
      a |= detail::ValueByName<TAnchorBits>(
          s, {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}, "an anchor");
    SetAnchors(a);
  } else if (name == "ParentColor" || name == "ParentFont" || name == "ParentPenColor" ||
             name == "ParentShowHint" || name == "ZOrder" || name == "DragMode" || name == "DragCursor") {
    // Inheriting from the parent is what a control without a value does anyway.
  } else {
    return TComponent::ReadProperty(name, v);
  }
  return true;
}

bool TControl::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnClick") {
    detail::BindNotify(h, "OnClick", OnClick);
    return true;
  }
  return TComponent::BindEvent(event, h);
}

// Returns true for "rnFont" even without data, so an empty entry counts as read and changes
// nothing.
bool TControl::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnFont") {
    if (data && length > 0) {
      // The length limits the text, as the data need not end in a zero. Zeros and line breaks at
      // the end are cut off, or they would become part of the last word.
      std::string t(static_cast<const char*>(data), length);
      while (!t.empty() && (t.back() == '\0' || t.back() == '\n' || t.back() == '\r')) t.pop_back();
      SetFont(TFont::FromText(t));
    }
    return true;
  }
  return TComponent::ReadFormResource(name, data, length);
}

bool TControl::WriteFormResource(TResourceStream& stream) {
  if (!TComponent::WriteFormResource(stream)) return false;
  TUiLock l;
  // Writes just a font set on this control. An inherited one is left out, so that the control
  // still follows its parent after being read back.
  if (st_->fontSet) {
    std::string t = st_->font.ToText();
    stream.WriteResource("rnFont", t.data(), t.size());
  }
  return true;
}
