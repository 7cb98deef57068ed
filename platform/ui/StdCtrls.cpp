/*
 * Implements the label, button, check box, combo box, edit, memo and list box on top of FLTK
 * widgets. Each control keeps its own state, so it can be set up before a widget exists;
 * CreateWidget makes the widget and SyncWidget copies the state into it. In the other direction a
 * widget callback first stores what the user changed and then runs the handler through
 * RunUserHandler, so the handler reads the new state. ReadProperty and BindEvent take values and
 * handlers by name and pass names they do not know to TControl.
 */
#include "platform/ui/StdCtrls.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiPrivate.h"

using detail::ControlAccess;
using detail::ControlOf;
using detail::RunUserHandler;

namespace {
// Splits a text at line ends.
std::vector<std::string> SplitLines(std::string_view text) {
  // The result has at least one line: an empty text gives one empty line, and a final line end
  // gives an empty last line, so "a\n" becomes "a" and "".
  std::string t = detail::ToNewlines(text);
  std::vector<std::string> r;
  std::size_t p = 0;
  for (;;) {
    std::size_t q = t.find('\n', p);
    if (q == std::string::npos) {
      r.push_back(t.substr(p));
      break;
    }
    r.push_back(t.substr(p, q - p));
    p = q + 1;
  }
  return r;
}

// The separator goes between lines only, so no lines and one empty line both give an empty text.
std::string Join(const std::vector<std::string>& lines, std::string_view sep) {
  std::string r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) r += sep;
    r += lines[i];
  }
  return r;
}

// Greedy word wrap at the current font (drawing time only).
std::vector<std::string> WrapLines(const std::string& text, int width) {
  // Measures with fl_width, so the caller must have chosen the font with fl_font before.
  std::vector<std::string> out;
  for (const std::string& para : SplitLines(text)) {
    std::string line;
    std::size_t i = 0;
    if (para.empty()) { out.push_back(std::string()); continue; }
    while (i < para.size()) {
      std::size_t j = para.find(' ', i);
      std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i);
      std::string cand = line.empty() ? word : line + " " + word;
      // With a width of 50 and words 30 wide, the second word no longer fits and starts a new
      // line. The test for an empty line lets a single word wider than the label stand alone
      // instead of pushing a blank line first.
      if (!line.empty() && fl_width(cand.c_str()) > width) {
        out.push_back(line);
        line = word;
      } else {
        line = cand;
      }
      if (j == std::string::npos) break;
      i = j + 1;
    }
    out.push_back(line);
  }
  return out;
}

// A text widget's text in its control's font and pen colour.
template <class W>
void ApplyTextFont(W* w, const TFont& f, TColor pen) {
  w->textfont(detail::ToFlFont(f));
  w->textsize(detail::ToFlSize(f));
  w->textcolor(detail::ToFlColor(pen, FL_FOREGROUND_COLOR));
}

// Items / Lines written from another list (a write of the list itself keeps it).
void CopyStrings(detail::ControlStrings& to, const TStrings& from) {
  if (&from == &to) return;
  to.AssignVector(from.ToVector());
}

// A false result means that the name did not match, not that the value is false; out is then left
// unset.
bool ParseBoolProp(std::string_view name, std::string_view want, const TLayoutValue& v, bool& out) {
  if (name != want) return false;
  out = v.AsBool();
  return true;
}

// ----- TLabel's widget: draws its own text (verbatim, optionally wrapped
// and underlined) and takes clicks.
class LabelWidget : public Fl_Box {
 public:
  explicit LabelWidget(TControl* c) : Fl_Box(0, 0, 10, 10) {
    user_data(c);
    box(FL_NO_BOX);
  }
  // Kept apart from the widget's FLTK label, so that characters FLTK treats specially in labels,
  // such as & and @, are drawn as they are.
  std::string text;
  bool wrap = false;
  bool underline = false;
  TAlignment alignment = taLeftJustify;

  void draw() override {
    draw_box();
    if (text.empty()) return;
    fl_push_clip(x(), y(), w(), h());
    // Must come before the text is split and measured: WrapLines, fl_height and fl_width all work
    // in the current font.
    fl_font(labelfont(), labelsize());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    std::vector<std::string> lines = wrap ? WrapLines(text, w()) : SplitLines(text);
    int lh = fl_height();
    int total = lh * static_cast<int>(lines.size());
    // A single unwrapped line is centred vertically, anything else starts at the top. In a label
    // 20 high with lines of 14, the one line starts (20 - 14) / 2 = 3 below the top edge.
    int yy = (lines.size() == 1 && !wrap) ? y() + (h() - total) / 2 : y();
    for (const std::string& line : lines) {
      int tw = static_cast<int>(fl_width(line.c_str()));
      int xx = x();
      if (alignment == taCenter) xx = x() + (w() - tw) / 2;
      else if (alignment == taRightJustify) xx = x() + w() - tw;
      // fl_draw places text by its baseline, which lies the font's descent above the bottom of the
      // line.
      int base = yy + lh - fl_descent();
      fl_draw(line.c_str(), xx, base);
      if (underline && tw > 0) fl_line(xx, base + 1, xx + tw, base + 1);
      yy += lh;
    }
    fl_pop_clip();
  }

  int handle(int e) override {
    TControl* c = ControlOf(this);
    int r = detail::HandleCursor(c, this, e);
    // A result of zero or more is a final answer to the event; a negative one leaves the event to
    // the code below.
    if (r >= 0) return r;
    if (!c) return Fl_Box::handle(e);
    // Claiming the press makes FLTK send the matching release here too. The click is decided on
    // release, so a user can still cancel it by moving off the label.
    if (e == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE) return 1;
    if (e == FL_RELEASE && Fl::event_button() == FL_LEFT_MOUSE) {
      if (Fl::event_inside(this)) RunUserHandler([c] { c->Click(); });
      return 1;
    }
    return Fl_Box::handle(e);
  }
};

// ----- TButton's widget.
class ButtonWidget : public Fl_Button {
 public:
  explicit ButtonWidget(TControl* c) : Fl_Button(0, 0, 10, 10) {
    // With this flag off, FLTK does not treat an ampersand in the caption as the mark of a
    // shortcut letter.
    clear_flag(SHORTCUT_LABEL);
    callback(Clicked, c);
  }
  static void Clicked(Fl_Widget*, void* p) {
    auto* c = static_cast<TControl*>(p);
    RunUserHandler([c] { c->Click(); });
  }
  int handle(int e) override {
    return detail::HandleWithCursor<Fl_Button>(this, e);
  }
};

}  // namespace

// ===========================================================================
// TLabel
TLabel::TLabel(TComponent* owner) : TControl(owner) { SetClassName("TLabel"); }
TLabel::~TLabel() = default;

bool TLabel::WordWrap() const { TUiLock l; return word_wrap_; }
// The value is stored even when there is no widget yet; SyncWidget then returns early and the
// widget picks the value up at a later sync.
void TLabel::SetWordWrap(bool w) { TUiLock l; word_wrap_ = w; SyncWidget(); }
TAlignment TLabel::Alignment() const { TUiLock l; return alignment_; }
void TLabel::SetAlignment(TAlignment a) { TUiLock l; alignment_ = a; SyncWidget(); }

bool TLabel::ReadProperty(std::string_view name, const TLayoutValue& v) {
  bool b;
  if (ParseBoolProp(name, "WordWrap", v, b)) { SetWordWrap(b); return true; }
  if (name == "Alignment") {
    SetAlignment(detail::ValueByName<TAlignment>(
        v.AsText(), {{"taLeftJustify", taLeftJustify}, {"taCenter", taCenter}, {"taRightJustify", taRightJustify}},
        "an alignment"));
    return true;
  }
  // Accepted without effect, so that the layout reader does not list these as unknown properties.
  // The other controls do the same with their own names.
  if (name == "AutoSize" || name == "Transparent" || name == "Layout") return true;
  return TControl::ReadProperty(name, v);
}

Fl_Widget* TLabel::CreateWidget() { return new LabelWidget(this); }

// The base class goes first because the lines below set the box again: a control with a colour
// (zero or more) gets a filled background, one without stays see-through.
void TLabel::SyncWidget() {
  TControl::SyncWidget();
  auto* w = static_cast<LabelWidget*>(st_->widget);
  if (!w) return;
  w->text = st_->caption;
  w->wrap = word_wrap_;
  w->alignment = alignment_;
  w->underline = (detail::EffectiveFont(this).Style & fsUnderline) != 0;
  w->box(st_->color >= 0 ? FL_FLAT_BOX : FL_NO_BOX);
  w->redraw();
}

// ===========================================================================
// TButton
TButton::TButton(TComponent* owner) : TControl(owner) { SetClassName("TButton"); }
TButton::~TButton() = default;
bool TButton::Default() const { TUiLock l; return default_; }
void TButton::SetDefault(bool d) { TUiLock l; default_ = d; }

bool TButton::ReadProperty(std::string_view name, const TLayoutValue& v) {
  bool b;
  if (ParseBoolProp(name, "Default", v, b)) { SetDefault(b); return true; }
  if (name == "Cancel" || name == "ModalResult") return true;
  return TControl::ReadProperty(name, v);
}

Fl_Widget* TButton::CreateWidget() { return new ButtonWidget(this); }

void TButton::SyncWidget() {
  TControl::SyncWidget();
  Fl_Widget* w = st_->widget;
  if (!w) return;
  // copy_label makes its own copy, which is needed because the escaped text is a temporary.
  w->copy_label(detail::EscapeLabel(st_->caption).c_str());
}

// ===========================================================================
// TCheckBox
struct CheckBoxAccess {
  // FLTK has already flipped the box when this runs. The new value is stored in checked_ before
  // Click, so a handler that asks Checked() gets the new state, and the lock's scope ends before
  // the handler starts.
  static void Toggled(Fl_Widget* w, void* p) {
    auto* c = static_cast<TCheckBox*>(p);
    {
      TUiLock l;
      c->checked_ = static_cast<Fl_Check_Button*>(w)->value() != 0;
    }
    RunUserHandler([c] { c->Click(); });
  }
};

namespace {
class CheckWidget : public Fl_Check_Button {
 public:
  explicit CheckWidget(TCheckBox* c) : Fl_Check_Button(0, 0, 10, 10) {
    clear_flag(SHORTCUT_LABEL);
    callback(CheckBoxAccess::Toggled, c);
  }
  int handle(int e) override {
    return detail::HandleWithCursor<Fl_Check_Button>(this, e);
  }
};
}  // namespace

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner) { SetClassName("TCheckBox"); }
TCheckBox::~TCheckBox() = default;
bool TCheckBox::Checked() const { TUiLock l; return checked_; }
// Setting the value from code does not fire the FLTK callback, so unlike a user's click this runs
// no Click.
void TCheckBox::SetChecked(bool c) {
  TUiLock l;
  checked_ = c;
  if (st_->widget) {
    static_cast<Fl_Check_Button*>(st_->widget)->value(c ? 1 : 0);
    st_->widget->redraw();
  }
}

bool TCheckBox::ReadProperty(std::string_view name, const TLayoutValue& v) {
  bool b;
  if (ParseBoolProp(name, "Checked", v, b)) { SetChecked(b); return true; }
  // Only cbChecked sets the mark; any other text clears it.
  if (name == "State") { SetChecked(detail::SameText(v.AsText(), "cbChecked")); return true; }
  return TControl::ReadProperty(name, v);
}

Fl_Widget* TCheckBox::CreateWidget() { return new CheckWidget(this); }

void TCheckBox::SyncWidget() {
  TControl::SyncWidget();
  auto* w = static_cast<Fl_Check_Button*>(st_->widget);
  if (!w) return;
  w->copy_label(detail::EscapeLabel(st_->caption).c_str());
  w->value(checked_ ? 1 : 0);
  w->box(st_->color >= 0 ? FL_FLAT_BOX : FL_NO_BOX);
  w->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
}

// ===========================================================================
// TComboBox
namespace {
// Declared early because Impl points to the widget while the widget's parts need the full Impl.
class ComboWidget;
}

// Holds the state that must exist with or without a widget. A change of items calls RebuildMenu,
// which keeps labels and menu in step with the list.
struct TComboBox::Impl {
  explicit Impl(TComboBox* o) : owner(o), items([this] { RebuildMenu(); }) {}
  TComboBox* owner;
  detail::ControlStrings items;
  std::string text;
  // -1 when no entry is chosen, which includes any text that was typed or set directly, even if it
  // equals an entry.
  LONG itemIndex = -1;
  TComboBoxStyle style = csDropDown;
  // Owns the characters that the menu items point to, so it must not change without menu being
  // rebuilt.
  std::vector<std::string> labels;
  // One item longer than labels: the zeroed last item marks the end of the menu for FLTK.
  std::vector<Fl_Menu_Item> menu;
  ComboWidget* widget = nullptr;

  void RebuildMenu();
  // Entry index (a valid one) into the entry field; runs no handler.
  void Pick(LONG index);
  // The text into the entry field.
  void ShowText();
  // A pick by the user: the entry's text into the field, then the events.
  void UserSelect(LONG index);
  void Popup();
};

namespace {
class ComboInput : public Fl_Input {
 public:
  ComboInput(TComboBox::Impl* impl) : Fl_Input(0, 0, 10, 10), impl_(impl) {
    // Reports each edit as it happens rather than waiting for Enter or loss of focus.
    when(FL_WHEN_CHANGED);
    callback(Changed, impl);
  }
  static void Changed(Fl_Widget* w, void* p) {
    auto* impl = static_cast<TComboBox::Impl*>(p);
    {
      TUiLock l;
      impl->text = static_cast<Fl_Input*>(w)->value();
      // Typed text is no longer a pick from the list, so the index is dropped before OnChange
      // runs.
      impl->itemIndex = -1;
    }
    TComboBox* c = impl->owner;
    RunUserHandler([c] { if (c->OnChange) c->OnChange(c); });
  }
  int handle(int e) override {
    if (e == FL_KEYBOARD) {
      int k = Fl::event_key();
      // Alt+Down and F4 open the list. This must be tested before the plain arrow keys, or
      // Alt+Down would only move to the next entry.
      if ((k == FL_Down && (Fl::event_state() & FL_ALT)) || k == FL_F + 4) {
        impl_->Popup();
        return 1;
      }
      if (k == FL_Up || k == FL_Down) {
        LONG n = static_cast<LONG>(impl_->items.Raw().size());
        if (n == 0) return 1;
        LONG i = impl_->itemIndex;
        // After typing there is no index, so the search starts from an entry that equals the text,
        // if there is one.
        if (i < 0) i = impl_->items.IndexOf(impl_->text);
        // Stops at both ends instead of wrapping. With 3 entries, Down on index 2 gives min(2, 3)
        // = 2, and Up on index 0 gives max(0, -1) = 0. With no matching entry either key goes to
        // the first.
        LONG next = k == FL_Down ? (i < 0 ? 0 : std::min(n - 1, i + 1)) : (i < 0 ? 0 : std::max<LONG>(0, i - 1));
        // The second test covers typed text that equals an end entry: if it equals the first one,
        // Up gives next = i = 0, yet the index is still -1, so the entry must be picked.
        if (next != i || impl_->itemIndex < 0) impl_->UserSelect(next);
        return 1;
      }
    }
    return Fl_Input::handle(e);
  }

 private:
  TComboBox::Impl* impl_;
};

class ComboButton : public Fl_Widget {
 public:
  ComboButton(TComboBox::Impl* impl) : Fl_Widget(0, 0, 10, 10), impl_(impl) { box(FL_UP_BOX); }
  void draw() override {
    // Looks pressed only while it is the widget that holds the mouse press.
    draw_box(Fl::pushed() == this ? FL_DOWN_BOX : box(), color());
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    int cx = x() + w() / 2, cy = y() + h() / 2;
    fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 3);
  }
  int handle(int e) override {
    if (e == FL_PUSH) {
      impl_->Popup();
      return 1;
    }
    return Fl_Widget::handle(e);
  }

 private:
  TComboBox::Impl* impl_;
};

class ComboWidget : public Fl_Group {
 public:
  ComboWidget(TComboBox* c, TComboBox::Impl* impl) : Fl_Group(0, 0, 30, 20) {
    user_data(c);
    box(FL_NO_BOX);
    // Widgets created between begin and end become children of this group, which also deletes
    // them.
    begin();
    input = new ComboInput(impl);
    button = new ComboButton(impl);
    end();
    resizable(nullptr);
    Place();
  }
  void resize(int X, int Y, int W, int H) override {
    // Skips Fl_Group::resize on purpose of layout: that one would move and scale the children
    // itself, while here Place sets both from the new size.
    Fl_Widget::resize(X, Y, W, H);
    Place();
  }
  void Place() {
    // The button takes 20 pixels, but at most half the width: a width of 100 gives 80 for the text
    // and 20 for the button, a width of 30 gives 15 each. Children use window coordinates, hence
    // the added x() and y().
    int bw = std::min(20, w() / 2);
    input->resize(x(), y(), w() - bw, h());
    button->resize(x() + w() - bw, y(), bw, h());
  }
  int handle(int e) override {
    return detail::HandleWithCursor<Fl_Group>(this, e);
  }
  ComboInput* input;
  ComboButton* button;
};
}  // namespace

void TComboBox::Impl::RebuildMenu() {
  labels.clear();
  // All labels are stored before any address is taken below, because a growing vector moves its
  // strings and would leave the menu pointing at old memory.
  for (const std::string& s : items.Raw()) labels.push_back(detail::EscapeMenuLabel(s));
  menu.assign(labels.size() + 1, Fl_Menu_Item{});
  for (std::size_t i = 0; i < labels.size(); ++i) std::memset(&menu[i], 0, sizeof(Fl_Menu_Item));
  std::memset(&menu.back(), 0, sizeof(Fl_Menu_Item));
  TFont f = detail::EffectiveFont(owner);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    menu[i].text = labels[i].c_str();
    menu[i].labeltype_ = FL_NORMAL_LABEL;
    menu[i].labelfont_ = detail::ToFlFont(f);
    menu[i].labelsize_ = detail::ToFlSize(f);
    menu[i].labelcolor_ = FL_FOREGROUND_COLOR;
  }
  // If the list shrinks from 5 to 3 entries while index 4 is chosen, the index becomes -1; the
  // text in the field stays.
  if (itemIndex >= static_cast<LONG>(labels.size())) itemIndex = -1;
}

// The index must already be checked and the lock held, as UserSelect and SetItemIndex both do.
void TComboBox::Impl::Pick(LONG index) {
  itemIndex = index;
  text = items.Raw()[static_cast<std::size_t>(index)];
  ShowText();
}

void TComboBox::Impl::ShowText() {
  if (!widget) return;
  // Setting the value from code does not call ComboInput::Changed, so the index just stored is
  // kept and OnChange does not run.
  widget->input->value(text.c_str());
  widget->redraw();
}

// Ignores an index outside the list. The events run after the lock's scope, OnChange first;
// OnItemSelect gets the index that was picked, even if the OnChange handler has since chosen
// another entry.
void TComboBox::Impl::UserSelect(LONG index) {
  {
    TUiLock l;
    if (index < 0 || index >= static_cast<LONG>(items.Raw().size())) return;
    Pick(index);
    // The cursor goes to the end and the mark to 0, so the whole text is selected and typing
    // replaces it.
    if (widget) widget->input->position(static_cast<int>(text.size()), 0);
  }
  TComboBox* c = owner;
  RunUserHandler([c] { if (c->OnChange) c->OnChange(c); });
  RunUserHandler([c, index] { if (c->OnItemSelect) c->OnItemSelect(c, index); });
}

void TComboBox::Impl::Popup() {
  if (!widget || labels.empty()) return;
  const Fl_Menu_Item* initial = (itemIndex >= 0 && itemIndex < static_cast<LONG>(labels.size())) ? &menu[static_cast<std::size_t>(itemIndex)] : nullptr;
  // Waits until the user picks or dismisses the menu; a dismissed menu gives null. The items form
  // one array, so the distance from its start is the entry index.
  const Fl_Menu_Item* picked = menu.data()->pulldown(widget->x(), widget->y(), widget->w(), widget->h(), initial, nullptr);
  if (picked) UserSelect(static_cast<LONG>(picked - menu.data()));
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>(this)) {
  SetClassName("TComboBox");
  // Gives the menu its end item even while the list is empty.
  impl_->RebuildMenu();
}
TComboBox::~TComboBox() = default;

std::string TComboBox::Text() const { TUiLock l; return impl_->text; }
// Drops the index even when the text equals an entry, and runs no OnChange, unlike TEdit::SetText.
void TComboBox::SetText(std::string_view text) {
  TUiLock l;
  impl_->text = std::string(text);
  impl_->itemIndex = -1;
  impl_->ShowText();
}
// The list belongs to the control and lives as long as it does; callers must not delete it.
TStrings* TComboBox::Items() const { return &impl_->items; }
void TComboBox::SetItems(const TStrings& items) { CopyStrings(impl_->items, items); }
LONG TComboBox::ItemIndex() const { TUiLock l; return impl_->itemIndex; }
// An index outside the list only clears the choice and leaves the text in the field as it was.
void TComboBox::SetItemIndex(LONG i) {
  TUiLock l;
  if (i < 0 || i >= static_cast<LONG>(impl_->items.Raw().size())) {
    impl_->itemIndex = -1;
    return;
  }
  impl_->Pick(i);
}
TComboBoxStyle TComboBox::Style() const { TUiLock l; return impl_->style; }
void TComboBox::SetStyle(TComboBoxStyle s) { TUiLock l; impl_->style = s; SyncWidget(); }

// The order of calls matters: ItemIndex before Items meets an empty list and ends as -1, and Text
// after ItemIndex sets the index back to -1.
bool TComboBox::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "Items") { impl_->items.AssignVector(v.AsList()); return true; }
  if (name == "Text") { SetText(v.AsText()); return true; }
  if (name == "ItemIndex") { SetItemIndex(v.AsInt()); return true; }
  if (name == "Style") {
    SetStyle(detail::ValueByName<TComboBoxStyle>(
        v.AsText(), {{"csDropDown", csDropDown}, {"csDropDownList", csDropDownList}, {"csSimple", csSimple}},
        "a combo box style"));
    return true;
  }
  if (name == "DropDownCount" || name == "MaxLength" || name == "Sorted") return true;
  return TControl::ReadProperty(name, v);
}

bool TComboBox::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnItemSelect") {
    detail::BindItemSelect(h, OnItemSelect);
    return true;
  }
  if (event == "OnChange") {
    detail::BindNotify(h, "OnChange", OnChange);
    return true;
  }
  return TControl::BindEvent(event, h);
}

Fl_Widget* TComboBox::CreateWidget() {
  auto* w = new ComboWidget(this, impl_.get());
  // Kept with its own type as well, since SyncWidget and Impl need the inner input and button.
  impl_->widget = w;
  return w;
}

void TComboBox::SyncWidget() {
  TControl::SyncWidget();
  ComboWidget* w = impl_->widget;
  if (!w) return;
  ApplyTextFont(w->input, detail::EffectiveFont(this), st_->pen);
  if (st_->color >= 0) {
    w->input->color(detail::ToFlColor(st_->color, FL_BACKGROUND2_COLOR));
    w->button->color(detail::ToFlColor(st_->color, FL_BACKGROUND_COLOR));
  }
  // A csDropDownList field refuses typing, but the arrow keys and the list still work because
  // ComboInput::handle sees those keys first.
  w->input->readonly(impl_->style == csDropDownList ? 1 : 0);
  // Written only when different, since setting the value moves the cursor, and a sync must not
  // disturb someone who is typing.
  if (impl_->text != w->input->value()) w->input->value(impl_->text.c_str());
  if (st_->showHint && !st_->hint.empty()) {
    // The two children cover the group, so the hint has to be set on them.
    w->input->copy_tooltip(st_->hint.c_str());
    w->button->copy_tooltip(st_->hint.c_str());
  } else {
    w->input->tooltip(nullptr);
    w->button->tooltip(nullptr);
  }
  // The menu items carry the font, so a font change needs a new menu.
  impl_->RebuildMenu();
}

// ===========================================================================
// TEdit
struct TEdit::Impl {
  std::string text;
  bool readOnly = false;
  LONG maxLength = 0;
  // The selection while there is no widget; once the widget exists, SelText asks the widget
  // instead.
  int selStart = 0, selEnd = 0;
  Fl_Input* input = nullptr;
};

namespace {
class EditWidget : public Fl_Input {
 public:
  EditWidget(TEdit* c, TEdit::Impl* impl) : Fl_Input(0, 0, 10, 10), impl_(impl) {
    when(FL_WHEN_CHANGED);
    callback(Changed, c);
  }
  static void Changed(Fl_Widget* w, void* p) {
    auto* c = static_cast<TEdit*>(p);
    auto* self = static_cast<EditWidget*>(w);
    {
      TUiLock l;
      self->impl_->text = self->value();
    }
    RunUserHandler([c] { if (c->OnChange) c->OnChange(c); });
  }
  int handle(int e) override {
    // FLTK handles the press first, so a click handler finds the cursor already moved.
    int r = Fl_Input::handle(e);
    if (e == FL_PUSH) {
      TControl* c = ControlOf(this);
      if (c) RunUserHandler([c] { c->Click(); });
    }
    return r;
  }

  TEdit::Impl* impl_;
};
}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>()) { SetClassName("TEdit"); }
TEdit::~TEdit() = default;

std::string TEdit::Text() const { TUiLock l; return impl_->text; }
// Runs OnChange only if the text really differs, so a handler that sets the same text again does
// not loop. It is called directly, after the lock's scope, so an exception from it reaches the
// caller.
void TEdit::SetText(std::string_view text) {
  bool changed;
  {
    TUiLock l;
    changed = impl_->text != text;
    impl_->text = std::string(text);
    impl_->selStart = impl_->selEnd = 0;
    // Does not fire EditWidget::Changed, so OnChange runs just once, from the call below.
    if (impl_->input && impl_->text != impl_->input->value()) impl_->input->value(impl_->text.c_str());
  }
  // The entry field reports every change of its text.
  if (changed && OnChange) OnChange(this);
}
bool TEdit::ReadOnly() const { TUiLock l; return impl_->readOnly; }
void TEdit::SetReadOnly(bool r) { TUiLock l; impl_->readOnly = r; SyncWidget(); }
LONG TEdit::MaxLength() const { TUiLock l; return impl_->maxLength; }
void TEdit::SetMaxLength(LONG n) { TUiLock l; impl_->maxLength = n; SyncWidget(); }

void TEdit::SelectAllText() {
  TUiLock l;
  impl_->selStart = 0;
  impl_->selEnd = static_cast<int>(impl_->text.size());
  if (impl_->input) impl_->input->position(0, impl_->input->size());
}

// The cursor may stand before or after the mark, so the ends are put in order. With "abcdef",
// cursor 5 and mark 2 become 2 and 5, which gives "cde". Clamping keeps substr within the stored
// text.
std::string TEdit::SelText() const {
  TUiLock l;
  int a = impl_->selStart, b = impl_->selEnd;
  if (impl_->input) {
    a = impl_->input->position();
    b = impl_->input->mark();
  }
  if (a > b) std::swap(a, b);
  a = std::clamp(a, 0, static_cast<int>(impl_->text.size()));
  b = std::clamp(b, 0, static_cast<int>(impl_->text.size()));
  return impl_->text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

void TEdit::CopySelectionToClipboard() {
  std::string sel = SelText();
  TUiLock l;
  // The clipboard is served by this program's connection to the display.
  if (!detail::EnsureDisplay()) return;
  // The last argument chooses the clipboard; 0 would mean the mouse selection.
  Fl::copy(sel.c_str(), static_cast<int>(sel.size()), 1);
}

bool TEdit::ReadProperty(std::string_view name, const TLayoutValue& v) {
  bool b;
  if (name == "Text") { SetText(v.AsText()); return true; }
  if (ParseBoolProp(name, "ReadOnly", v, b)) { SetReadOnly(b); return true; }
  if (name == "MaxLength") { SetMaxLength(v.AsInt()); return true; }
  if (name == "AutoSelect" || name == "AutoSize" || name == "PasswordChar" || name == "BorderStyle") return true;
  return TControl::ReadProperty(name, v);
}

bool TEdit::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnChange") {
    detail::BindNotify(h, "OnChange", OnChange);
    return true;
  }
  return TControl::BindEvent(event, h);
}

Fl_Widget* TEdit::CreateWidget() {
  auto* w = new EditWidget(this, impl_.get());
  impl_->input = w;
  return w;
}

void TEdit::SyncWidget() {
  TControl::SyncWidget();
  Fl_Input* w = impl_->input;
  if (!w) return;
  ApplyTextFont(w, detail::EffectiveFont(this), st_->pen);
  w->color(detail::ToFlColor(st_->color, FL_BACKGROUND2_COLOR));
  w->readonly(impl_->readOnly ? 1 : 0);
  // Zero or less means that the control sets no limit of its own.
  w->maximum_size(impl_->maxLength > 0 ? impl_->maxLength : 32767);
  if (impl_->text != w->value()) w->value(impl_->text.c_str());
}

// ===========================================================================
// TMemo
struct TMemo::Impl {
  explicit Impl(TMemo* o) : owner(o), lines([this] { LinesChanged(); }) {}
  // Runs before TControl's destructor removes the widget, so the editor must let go of the buffer
  // before the buffer is deleted.
  ~Impl() {
    if (editor && buffer) editor->buffer(nullptr);
    delete buffer;
  }
  TMemo* owner;
  detail::ControlStrings lines;
  bool readOnly = false;
  bool wordWrap = false;
  TScrollStyle scrollBars = ssNone;
  Fl_Text_Buffer* buffer = nullptr;
  Fl_Text_Editor* editor = nullptr;
  bool attached = false;
  bool updating = false;

  void LinesChanged() {
    if (!buffer) return;
    // Replacing the text fires Modified at once. Without the flag, a change made by the program
    // would be read back as a user's edit and run OnChange.
    updating = true;
    buffer->text(Join(lines.Raw(), "\n").c_str());
    updating = false;
    if (editor) editor->redraw();
  }
  static void Modified(int, int nInserted, int nDeleted, int, const char*, void* p) {
    auto* impl = static_cast<Impl*>(p);
    // The buffer also reports changes that touch no characters; those are ignored.
    if (impl->updating || (nInserted == 0 && nDeleted == 0)) return;
    // FLTK returns a copy allocated with malloc, so it is released with free once the lines are
    // taken from it.
    char* t = impl->buffer->text();
    impl->lines.SetQuiet(SplitLines(t ? t : ""));
    free(t);
    TMemo* m = impl->owner;
    RunUserHandler([m] { if (m->OnChange) m->OnChange(m); });
  }
};

namespace {
class MemoWidget : public Fl_Text_Editor {
 public:
  MemoWidget(TMemo* c, TMemo::Impl* impl) : Fl_Text_Editor(0, 0, 20, 20), impl_(impl) { user_data(c); }
  int handle(int e) override {
    // A read-only memo claims pastes, drops and editing keys without acting on them, but still
    // lets the user move, select all and copy.
    if (impl_->readOnly) {
      if (e == FL_PASTE || e == FL_DND_ENTER || e == FL_DND_DRAG || e == FL_DND_RELEASE) return 1;
      if (e == FL_KEYBOARD) {
        int k = Fl::event_key();
        bool nav = k == FL_Left || k == FL_Right || k == FL_Up || k == FL_Down || k == FL_Home || k == FL_End ||
                   k == FL_Page_Up || k == FL_Page_Down;
        bool ctrl = (Fl::event_state() & FL_CTRL) != 0;
        // Left unhandled so that FLTK can move the focus; it must come before the next test, which
        // would swallow the key.
        if (k == FL_Tab) return 0;
        if (!nav && !(ctrl && (k == 'c' || k == 'a'))) return 1;
      }
    }
    return Fl_Text_Editor::handle(e);
  }

 private:
  TMemo::Impl* impl_;
};
}  // namespace

TMemo::TMemo(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>(this)) { SetClassName("TMemo"); }
TMemo::~TMemo() {
  TUiLock l;
  // The widget goes in TControl's destructor; detach the buffer first.
  if (impl_->editor) {
    impl_->editor->buffer(nullptr);
  }
  // The buffer holds a raw pointer to Impl, so the callback has to go while Impl is alive.
  // Function and argument must be the same pair that CreateWidget added.
  if (impl_->buffer) impl_->buffer->remove_modify_callback(Impl::Modified, impl_.get());
}

TStrings* TMemo::Lines() const { return &impl_->lines; }
void TMemo::SetLines(const TStrings& lines) { CopyStrings(impl_->lines, lines); }
// The program gets lines joined by CR LF, while the buffer holds them with a plain newline.
std::string TMemo::Text() const { return Join(impl_->lines.ToVector(), "\r\n"); }
// Goes through the line list, whose change reaches the buffer by LinesChanged, so no OnChange
// runs.
void TMemo::SetText(std::string_view text) { impl_->lines.AssignVector(SplitLines(text)); }
bool TMemo::ReadOnly() const { TUiLock l; return impl_->readOnly; }
void TMemo::SetReadOnly(bool r) { TUiLock l; impl_->readOnly = r; SyncWidget(); }
bool TMemo::WordWrap() const { TUiLock l; return impl_->wordWrap; }
void TMemo::SetWordWrap(bool w) { TUiLock l; impl_->wordWrap = w; SyncWidget(); }
TScrollStyle TMemo::ScrollBars() const { TUiLock l; return impl_->scrollBars; }
void TMemo::SetScrollBars(TScrollStyle s) { TUiLock l; impl_->scrollBars = s; SyncWidget(); }

bool TMemo::ReadProperty(std::string_view name, const TLayoutValue& v) {
  bool b;
  // Accepts either a list with one element per line or a single text that is split here.
  if (name == "Lines") { impl_->lines.AssignVector(v.kind() == TLayoutValue::Kind::List ? v.AsList() : SplitLines(v.AsText())); return true; }
  if (name == "Text") { SetText(v.AsText()); return true; }
  if (ParseBoolProp(name, "ReadOnly", v, b)) { SetReadOnly(b); return true; }
  if (ParseBoolProp(name, "WordWrap", v, b)) { SetWordWrap(b); return true; }
  if (name == "ScrollBars") {
    SetScrollBars(detail::ValueByName<TScrollStyle>(
        v.AsText(),
        {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}},
        "a scroll bar style"));
    return true;
  }
  if (name == "BorderStyle" || name == "WantTabs" || name == "WantReturns" || name == "MaxLength") return true;
  return TControl::ReadProperty(name, v);
}

bool TMemo::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnChange") {
    detail::BindNotify(h, "OnChange", OnChange);
    return true;
  }
  return TControl::BindEvent(event, h);
}

Fl_Widget* TMemo::CreateWidget() {
  auto* w = new MemoWidget(this, impl_.get());
  impl_->editor = w;
  // The buffer is filled with the lines set so far but not yet given to the editor; Realize does
  // that when a display is there.
  if (!impl_->buffer) {
    impl_->buffer = new Fl_Text_Buffer();
    impl_->buffer->add_modify_callback(Impl::Modified, impl_.get());
    impl_->LinesChanged();
  }
  return w;
}

// Attaches the buffer once. If there is no display yet, attached stays false and a later call
// tries again.
void TMemo::Realize() {
  // Attaching the buffer measures text, which needs the display.
  if (!impl_->editor || impl_->attached || !detail::EnsureDisplay()) return;
  impl_->editor->buffer(impl_->buffer);
  impl_->attached = true;
  // Wrapping and scroll bars are skipped by SyncWidget until the buffer is attached, so they are
  // applied now.
  SyncWidget();
}

void TMemo::SyncWidget() {
  TControl::SyncWidget();
  Fl_Text_Editor* w = impl_->editor;
  if (!w) return;
  ApplyTextFont(w, detail::EffectiveFont(this), st_->pen);
  w->color(detail::ToFlColor(st_->color, FL_BACKGROUND2_COLOR));
  if (impl_->attached) {
    w->wrap_mode(impl_->wordWrap ? Fl_Text_Display::WRAP_AT_BOUNDS : Fl_Text_Display::WRAP_NONE, 0);
    w->scrollbar_width(impl_->scrollBars == ssNone ? 0 : Fl::scrollbar_size());
  }
}

// ===========================================================================
// TListBox
struct TListBox::Impl {
  explicit Impl(TListBox* o) : owner(o), items([this] { Rebuild(); }) {}
  TListBox* owner;
  detail::ControlStrings items;
  LONG itemIndex = -1;
  Fl_Hold_Browser* browser = nullptr;
  void Rebuild() {
    if (itemIndex >= static_cast<LONG>(items.Raw().size())) itemIndex = -1;
    if (!browser) return;
    browser->clear();
    for (const std::string& s : items.Raw()) browser->add(s.c_str());
    browser->value(itemIndex + 1);
  }
  static void Picked(Fl_Widget* w, void* p);
};

namespace {
class ListWidget : public Fl_Hold_Browser {
 public:
  ListWidget(TListBox* c, TListBox::Impl* impl) : Fl_Hold_Browser(0, 0, 20, 20), impl_(impl) {
    // Turns off FLTK's format codes, so an entry that begins with @ is shown as written.
    format_char(0);
    callback(TListBox::Impl::Picked, c);
  }
  TListBox::Impl* impl_;
};
}  // namespace

void TListBox::Impl::Picked(Fl_Widget* w, void*) {
    auto* impl = static_cast<ListWidget*>(w)->impl_;
    LONG i;
    {
      TUiLock l;
      i = static_cast<Fl_Hold_Browser*>(w)->value() - 1;
      // A click below the last entry gives -1 and keeps the old index; a click on the chosen entry
      // runs no second OnItemSelect.
      if (i < 0 || i == impl->itemIndex) return;
      impl->itemIndex = i;
    }
    TListBox* o = impl->owner;
    RunUserHandler([o, i] { if (o->OnItemSelect) o->OnItemSelect(o, i); });
}

TListBox::TListBox(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>(this)) { SetClassName("TListBox"); }
TListBox::~TListBox() = default;
TStrings* TListBox::Items() const { return &impl_->items; }
void TListBox::SetItems(const TStrings& items) { CopyStrings(impl_->items, items); }
LONG TListBox::ItemIndex() const { TUiLock l; return impl_->itemIndex; }
// Any index outside the list becomes -1 and clears the selection. Selecting from code does not
// call Picked, so OnItemSelect does not run.
void TListBox::SetItemIndex(LONG i) {
  TUiLock l;
  impl_->itemIndex = (i >= 0 && i < static_cast<LONG>(impl_->items.Raw().size())) ? i : -1;
  if (impl_->browser) impl_->browser->value(impl_->itemIndex + 1);
}

bool TListBox::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "Items") { impl_->items.AssignVector(v.AsList()); return true; }
  // Takes effect only if Items was set before; with an empty list the index ends as -1.
  if (name == "ItemIndex") { SetItemIndex(v.AsInt()); return true; }
  if (name == "Sorted" || name == "MultiSelect" || name == "BorderStyle") return true;
  return TControl::ReadProperty(name, v);
}

bool TListBox::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnItemSelect") {
    detail::BindItemSelect(h, OnItemSelect);
    return true;
  }
  return TControl::BindEvent(event, h);
}

Fl_Widget* TListBox::CreateWidget() {
  auto* b = new ListWidget(this, impl_.get());
  impl_->browser = b;
  // Entries and index set before the widget existed are stored in Impl only, so the new browser is
  // filled here.
  impl_->Rebuild();
  return b;
}

void TListBox::SyncWidget() {
  TControl::SyncWidget();
  Fl_Hold_Browser* b = impl_->browser;
  if (!b) return;
  ApplyTextFont(b, detail::EffectiveFont(this), st_->pen);
  b->color(detail::ToFlColor(st_->color, FL_BACKGROUND2_COLOR));
}
