// The class library's base classes: TObject, TComponent (name, owner, owned
// components, stored-layout hooks) and TControl (position, colours, font,
// visibility, parent and children, painting and mouse hooks).
//
// Every property read and write of a control is safe from any thread: it takes
// the one UI lock (UiLock.h), keeps the value in the control object itself and
// mirrors it into the window system's widget, waking the main loop so that the
// change shows at once. Writing Visible or Enabled from code runs no handler.
//
// Positions follow the stored layouts: Left and Bottom are measured from the
// lower-left corner of the parent's client area (for a form: of the screen);
// Top is the distance from the parent's top edge down to the control's top.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Os2Types.h"

class TObject;
class TComponent;
class TControl;
class TForm;

class Fl_Widget;  // the window system's widget behind a control (class library only)

// ---------------------------------------------------------------------------
// Colours: 0xRRGGBB. clDefault lets the class library pick the usual colour.
using TColor = LONG;
constexpr TColor clDefault = -1;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x800000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x808000;
constexpr TColor clNavy = 0x000080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0xFFFF00;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clBtnFace = 0xCCCCCC;
constexpr TColor clWindow = 0xFFFFFF;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clDlgWindow = 0xCCCCCC;

// Parses "0x00C6D2D2", "#C6D2D2", a decimal number or a name such as
// "clBtnFace" (ignoring case). Raises EConvertError for anything else.
TColor ColorFromText(std::string_view text);

// ---------------------------------------------------------------------------
// Fonts, as OS/2 names them: "9.WarpSans", "9.WarpSans Bold",
// "26.Tms Rmn Bold Italic", "9.WarpSans.Underscore" (size in points, then the
// face, then optional attributes). The class library shows them at 96 dpi with
// a host face of similar looks (WarpSans: a sans face; Tms Rmn: a serif face).
enum TFontStyleBits : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
 public:
  TFont() = default;
  TFont(std::string face, int pointSize, unsigned style = 0)
      : Name(std::move(face)), Size(pointSize), Style(style) {}
  // Parses the OS/2 form above; raises EConvertError when no size leads it.
  static TFont FromText(std::string_view text);
  // "9.WarpSans Bold" style text.
  std::string ToText() const;
  // Size in pixels at 96 dpi (9 pt -> 12 px).
  int PixelSize() const;

  std::string Name = "WarpSans";  // face without the style words
  int Size = 9;                   // points
  unsigned Style = 0;             // TFontStyleBits

  friend bool operator==(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Size == b.Size && a.Style == b.Style;
  }
};

// ---------------------------------------------------------------------------
// Mouse pointers.
enum TCursor : int {
  crDefault = 0, crArrow, crUpArrow, crHandPoint, crIBeam, crHourGlass, crCross,
  crSizeNS, crSizeWE, crSize
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Keys and buttons held during a mouse event.
enum TShiftBits : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;

// Which edges of its parent a control keeps its distance to when the parent
// changes its size. The default is left and bottom, as OS/2 windows keep it.
enum TAnchorBits : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A rectangle in a control's own coordinates: origin in its lower-left corner,
// y upwards; Right and Top are exclusive.
struct TRect {
  LONG Left = 0, Bottom = 0, Right = 0, Top = 0;
};

// ---------------------------------------------------------------------------
// Events. The sender is the control whose event fired (nullptr when code calls
// the handler directly).
using TNotifyEvent = std::function<void(TObject* sender)>;
using TItemSelectEvent = std::function<void(TObject* sender, LONG index)>;

// ---------------------------------------------------------------------------
// A property value from a stored layout (LAYOUT.md).
class TLayoutValue {
 public:
  // (Boolean, not Bool: the X11 headers define Bool as a macro.)
  enum class Kind { Null, Boolean, Int, Text, List };
  TLayoutValue() = default;
  static TLayoutValue FromBool(bool b);
  static TLayoutValue FromInt(long long i);
  static TLayoutValue FromText(std::string s);
  static TLayoutValue FromList(std::vector<std::string> l);

  Kind kind() const { return kind_; }
  // Conversions raise EConvertError when the value cannot be read as asked.
  bool AsBool() const;             // true/false, 1/0, "true"/"false"
  LONG AsInt() const;              // number, or a text holding one ("0x1F" too)
  std::string AsText() const;      // text, or a number as decimal text
  std::vector<std::string> AsList() const;  // list, or one text split at CR LF / LF
  TColor AsColor() const;          // number, or text as ColorFromText reads it
  TFont AsFont() const;            // text as TFont::FromText reads it

 private:
  Kind kind_ = Kind::Null;
  bool b_ = false;
  long long i_ = 0;
  std::string s_;
  std::vector<std::string> l_;
};

// A handler published by a form, found by the name an event gives in a stored
// layout. The reader fills the kind(s) the form published under that name.
struct TEventBinding {
  std::string handlerName;
  TNotifyEvent notify;         // handler(sender)
  TItemSelectEvent item;       // handler(sender, index)
};

// Named resources written by WriteFormResource, in order.
struct TFormResource {
  std::string name;
  std::vector<unsigned char> data;
};
class TResourceStream {
 public:
  void WriteResource(std::string_view name, const void* data, std::size_t length);
  const std::vector<TFormResource>& Resources() const { return resources_; }

 private:
  std::vector<TFormResource> resources_;
};

// ---------------------------------------------------------------------------
class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // The class's registered name ("TLabel", "TForm1", ...).
  const std::string& ClassName() const { return class_name_; }
  // Set by the constructors of the class library and by the class registry.
  void SetClassName(std::string_view name) { class_name_ = name; }

 private:
  std::string class_name_ = "TObject";
};

// Component states.
enum TComponentStateBits : unsigned {
  csLoading = 1,     // being built from a stored layout
  csDestroying = 2,  // in its destructor
  csDetail = 4       // an inner part of another component, never stored on its own
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  // Frees every owned component (last first), then leaves the owner.
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  std::string Name() const;
  void SetName(std::string_view name);

  int ComponentCount() const;
  TComponent* Components(int index) const;
  // Owned component of that name, ignoring letter case, searched in this
  // component's own list only; nullptr when absent.
  TComponent* FindComponent(std::string_view name) const;

  unsigned ComponentState() const { return state_; }
  void IncludeState(unsigned bits) { state_ |= bits; }
  void ExcludeState(unsigned bits) { state_ &= ~bits; }

  // --- stored-layout hooks (LAYOUT.md) ---------------------------------
  // Called once on a new component created by the class registry (or by
  // NewComponent), after construction and before any stored value is applied.
  // An override calls its base's SetupDefaults first.
  virtual void SetupDefaults() {}
  // Applies one stored property; false when the class does not know it.
  // An override handles its own names and passes the others to its base.
  virtual bool ReadProperty(std::string_view name, const TLayoutValue& value);
  // Binds one stored event ("OnClick", ...) to a handler; false when the class
  // has no such event. Raises Exception when the handler is of the wrong kind.
  virtual bool BindEvent(std::string_view event, const TEventBinding& handler);
  // One named resource of the stored layout, handed over in stored order. A
  // component reads the names it knows and passes the others to its base.
  // The result is not used by the reader.
  virtual bool ReadFormResource(const std::string& name, const void* data, std::size_t length);
  // Writes the component's resources; the base's first. False on failure.
  virtual bool WriteFormResource(TResourceStream& stream);
  // After the component's stored properties, resources and children are in.
  virtual void Loaded() {}

 private:
  friend class TControl;
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  unsigned state_ = 0;
};

// Creates a component as the stored-layout reader does: construction, then
// SetupDefaults.
template <class T>
T* NewComponent(TComponent* owner) {
  T* c = new T(owner);
  c->SetupDefaults();
  return c;
}

namespace detail {
class ControlWidget;
struct ControlAccess;
}  // namespace detail

// ---------------------------------------------------------------------------
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;

  // Parent and children. Setting the parent places the control inside it.
  TControl* Parent() const;
  void SetParent(TControl* parent);
  int ControlCount() const;
  TControl* Controls(int index) const;
  // The form that holds this control (itself for a form); nullptr when none.
  TForm* ParentForm() const;

  // Position and size in pixels (see the top of this file).
  LONG Left() const;
  void SetLeft(LONG v);
  LONG Bottom() const;
  void SetBottom(LONG v);
  LONG Width() const;
  void SetWidth(LONG v);
  LONG Height() const;
  void SetHeight(LONG v);
  LONG Top() const;
  void SetTop(LONG v);
  void SetBounds(LONG left, LONG bottom, LONG width, LONG height);
  // The area inside the control where its children sit.
  virtual LONG ClientWidth() const;
  virtual LONG ClientHeight() const;
  TAnchors Anchors() const;
  void SetAnchors(TAnchors a);

  // Looks.
  TColor Color() const;          // background; clDefault = the usual one
  void SetColor(TColor c);
  TColor PenColor() const;       // text and foreground
  void SetPenColor(TColor c);
  TFont Font() const;
  void SetFont(const TFont& f);
  TCursor Cursor() const;
  void SetCursor(TCursor c);
  std::string Caption() const;
  void SetCaption(std::string_view text);

  // State. Writing these from code runs no handler.
  bool Visible() const;
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const;
  void SetEnabled(bool e);

  // Hints show only on controls that set ShowHint themselves.
  std::string Hint() const;
  void SetHint(std::string_view text);
  bool ShowHint() const;
  void SetShowHint(bool s);

  LONG TabOrder() const;
  void SetTabOrder(LONG order);
  bool TabStop() const;
  void SetTabStop(bool t);

  // Repaints the control now (main thread) or as soon as the loop runs.
  virtual void Refresh();
  // Asks for a repaint.
  void Invalidate();
  // Raises the control (a form: its window) above its siblings.
  virtual void BringToFront();

  TNotifyEvent OnClick;

  // Runs OnClick as a user's click does.
  virtual void Click();

  // --- for the class library's drawing code ----------------------------
  // The control's widget, created on first use (nullptr while none is needed).
  Fl_Widget* Widget() const;
  // The control's top-left corner in the coordinates of its window's widget
  // area (the space the drawing calls use) and its size.
  void GetWindowRect(int& x, int& y, int& w, int& h) const;
  // Mouse position in the control's own coordinates (lower-left origin).
  // True while the left button is held on this control.
  bool MouseCaptured() const;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  bool WriteFormResource(TResourceStream& stream) override;

 protected:
  // --- painting and mouse hooks for controls that draw themselves ------
  // A control that draws itself (the speed button, pictures) leaves
  // CreateWidget alone: the default widget calls Paint and the mouse hooks.
  // Paint runs on the main thread with the UI lock held; rc is the whole
  // control in its own coordinates.
  virtual void Paint(const TRect& rc);
  // x, y in the control's own coordinates (lower-left origin, y upwards).
  virtual void MouseDown(TMouseButton button, TShiftState shift, LONG x, LONG y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, LONG x, LONG y);
  virtual void MouseMove(TShiftState shift, LONG x, LONG y);
  virtual void MouseDblClick(TMouseButton button, TShiftState shift, LONG x, LONG y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

  // Builds the control's widget (main thread or under the UI lock). The
  // default is a self-drawn area that calls the hooks above.
  virtual Fl_Widget* CreateWidget();
  // Copies every stored value into the widget; an override calls its base.
  virtual void SyncWidget();
  // Recomputes the widget's place from the stored position (and children's).
  virtual void SyncBounds();
  // Called once the display is known to be open, before the control's window
  // is first shown (for widgets that need the display).
  virtual void Realize();
  // The parent's client area changed from (oldW, oldH): apply the anchors.
  virtual void ParentResized(LONG oldW, LONG oldH, LONG newW, LONG newH);
  // The client area's top-left corner within the window, for the children.
  virtual void GetClientOrigin(int& x, int& y) const;
  // The widget children are put into (a group); nullptr: the control's parent's.
  virtual Fl_Widget* ClientGroup() const;
  // Called when a child joins or leaves.
  virtual void ChildAdded(TControl* child);
  virtual void ChildRemoved(TControl* child);

  // Creates the widget when there is none yet and returns it.
  Fl_Widget* EnsureWidget();
  // Fires an event safely from a user action: exceptions are reported by the
  // application object and go no further.
  static void FireUserEvent(const std::function<void()>& fn);

 public:
  struct State;  // the class library's own record of the control's values

 protected:
  std::unique_ptr<State> st_;

 private:
  friend class detail::ControlWidget;
  friend struct detail::ControlAccess;
  friend class TForm;
};
