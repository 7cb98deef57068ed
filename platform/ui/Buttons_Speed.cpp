/*
 * Runs and paints a button that can latch down within a group of its siblings. Its state sits in
 * Impl; the setters change it under the UI lock, and those that move picture or caption call
 * CalcLayout and then ask for a repaint. Paint measures again on its own canvas, and the frame,
 * caption and picture steps read the stored result. The mouse handlers keep a press in two flags,
 * and a release inside turns it into a toggle and then a click. Form data passes through the same
 * setters, so loading a form keeps the same rules as code does.
 */
#include "platform/ui/Buttons_Speed.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiLock.h"
#include "platform/ui/UiPrivate.h"

namespace {

// Picture and caption are placed inside a border of one pel; the frame's
// inner ring lies on the face and is drawn over by a picture that fills it
// (a 28 x 40 picture exactly fills a 30 x 42 button).
constexpr LONG kFrame = 1;
constexpr TColor kShadow = 0x808080, kDarkShadow = 0x404040, kHighlight = 0xFFFFFF;

using detail::SameText;

// Names are tried first, without regard to case, and other text goes through AsInt. So
// "blglyphtop", "2" and the number 2 all give blGlyphTop, while 4 fails the range check and
// "middle" already fails in AsInt, both with EConvertError.
TButtonLayout LayoutFromValue(const TLayoutValue& v) {
  // A name ("blGlyphTop") or its number.
  const std::string t = v.AsText();
  // The order must match TButtonLayout, because the index found is cast straight to the enum.
  static const char* names[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
  for (int i = 0; i < 4; ++i)
    if (SameText(t, names[i])) return static_cast<TButtonLayout>(i);
  LONG n = v.AsInt();
  if (n < 0 || n > 3) throw EConvertError("Invalid button layout " + std::to_string(n));
  return static_cast<TButtonLayout>(n);
}

// A disabled button's picture: its colours washed out to greys, its
// background (the face colour) kept.
void GreyInto(const TBitmap& from, TBitmap& to, TColor face) {
  // Works on a copy, so the coloured picture is still there when the button is enabled again.
  to.Assign(&from);
  const std::uint32_t f = static_cast<std::uint32_t>(face) & 0xFFFFFF;
  std::uint32_t* p = to.PelData();
  for (std::size_t i = 0, n = static_cast<std::size_t>(to.Width()) * to.Height(); i < n; ++i) {
    // Background pels are recognised by the face colour alone, so PaintGlyph must have turned the
    // background into that colour before calling this.
    if ((p[i] & 0xFFFFFF) == f) continue;
    unsigned r = (p[i] >> 16) & 0xFF, g = (p[i] >> 8) & 0xFF, b = p[i] & 0xFF;
    unsigned lum = (r * 30 + g * 59 + b * 11) / 100;
    // Squeezes the brightness 0..255 into the light greys 128..213. Pure red, for example, has
    // brightness 7650 / 100 = 76 and becomes 128 + 25 = 153.
    unsigned v = 0x80 + lum / 3;
    p[i] = (v << 16) | (v << 8) | v;
  }
  to.Changed();
}

}  // namespace

struct TSpeedButton::Impl {
  std::unique_ptr<TBitmap> glyph;
  // The latched state, kept apart from what is shown: ShownPressed combines it with a press under
  // way.
  bool down = false;
  LONG groupIndex = 0;
  bool allowAllUp = false;
  LONG kind = 0;
  TButtonLayout layout = blGlyphLeft;
  LONG margin = -1;
  LONG spacing = 4;
  // The setter keeps this in 1..4, so it can be used as a divisor for the width of one image.
  LONG numGlyphs = 1;

  // A press of the left mouse button under way, and whether the pointer is
  // inside the button now.
  bool pressing = false;
  // Has a meaning only while pressing is set; MouseUp clears it again.
  bool inside = false;

  // Written by CalcLayout and read by the paint steps, which do no placing of their own.
  TLayoutResult result;
  // Points at a local canvas of Paint and is null outside it. CalcLayout measures on it when it is
  // set, and Canvas() throws when it is not.
  TCanvas* canvas = nullptr;
  TBitmap greyed;  // the disabled look of the picture, made while painting
};

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>()) {
  SetClassName("TSpeedButton");
}

// Defined here, where Impl is a complete type, as the unique_ptr needs for deleting it.
TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetupDefaults() {
  TControl::SetupDefaults();
  // The setters below take the lock again, so this code depends on TUiLock letting the same thread
  // in more than once.
  TUiLock lock;
  SetWidth(30);
  SetHeight(30);
  // The base's writer is called directly to skip the layout and repaint of our own SetCaption; the
  // CalcLayout at the end covers the caption and the fields set after it.
  TControl::SetCaption("");
  impl_->groupIndex = 0;
  impl_->allowAllUp = false;
  impl_->kind = 0;
  impl_->layout = blGlyphLeft;
  impl_->margin = -1;
  impl_->spacing = 4;
  impl_->numGlyphs = 1;
  CalcLayout();
}

// The pointer stays good until SetGlyph replaces or drops the picture. A caller that just wants to
// know whether there is one should ask HasGlyph, since this call creates it.
TBitmap* TSpeedButton::Glyph() {
  TUiLock lock;
  if (!impl_->glyph) {
    impl_->glyph = std::make_unique<TBitmap>();
    impl_->glyph->IncludeState(csDetail);
  }
  return impl_->glyph.get();
}

// Handing in the button's own picture keeps the object and makes no copy, but still runs the steps
// below, so a picture edited in place can be passed back to refresh layout and display.
void TSpeedButton::SetGlyph(const TBitmap* picture) {
  TUiLock lock;
  if (!picture) {
    impl_->glyph.reset();
  } else if (picture != impl_->glyph.get()) {
    std::unique_ptr<TBitmap> copy(picture->CreateCopy());
    copy->IncludeState(csDetail);
    impl_->glyph = std::move(copy);
  }
  impl_->kind = 0;
  CalcLayout();
  Invalidate();
}

bool TSpeedButton::HasGlyph() const {
  TUiLock lock;
  return impl_->glyph != nullptr;
}

void TSpeedButton::SetCaption(std::string_view text) {
  TUiLock lock;
  TControl::SetCaption(text);
  CalcLayout();
  Invalidate();
}

bool TSpeedButton::ShownPressed() const {
  TUiLock lock;
  if (impl_->pressing) return impl_->down || impl_->inside;
  return impl_->down;
}

bool TSpeedButton::Down() const { return ShownPressed(); }

// The caller holds the UI lock and repaints this button; just the siblings that go up are
// repainted here. The tests run in this order: no group forces up, no change ends it, and a
// latched button without AllowAllUp refuses to go up.
void TSpeedButton::SetDownLocked(bool down) {
  if (impl_->groupIndex == 0) down = false;
  if (down == impl_->down) return;
  if (impl_->down && !impl_->allowAllUp) return;  // the group keeps one button down
  impl_->down = down;
  if (down) {
    if (TControl* parent = Parent()) {
      for (int i = 0, n = parent->ControlCount(); i < n; ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
        if (!other || other == this || other->impl_->groupIndex != impl_->groupIndex) continue;
        if (other->impl_->down) {
          // Written directly: going through SetDownLocked(false) would be refused for a sibling
          // without AllowAllUp, and two buttons of the group would be down.
          other->impl_->down = false;
          other->Refresh();
        }
      }
    }
  }
}

void TSpeedButton::SetDown(bool down) {
  TUiLock lock;
  SetDownLocked(down);
  Refresh();
}

LONG TSpeedButton::GroupIndex() const {
  TUiLock lock;
  return impl_->groupIndex;
}
void TSpeedButton::SetGroupIndex(LONG index) {
  TUiLock lock;
  impl_->groupIndex = index;
  // The latch is cleared directly, since SetDownLocked would keep a down button down when
  // AllowAllUp is off.
  if (index == 0 && impl_->down) {
    impl_->down = false;
    Invalidate();
  }
}
bool TSpeedButton::AllowAllUp() const {
  TUiLock lock;
  return impl_->allowAllUp;
}
void TSpeedButton::SetAllowAllUp(bool allow) {
  TUiLock lock;
  impl_->allowAllUp = allow;
}
LONG TSpeedButton::Kind() const {
  TUiLock lock;
  return impl_->kind;
}
void TSpeedButton::SetKind(LONG kind) {
  TUiLock lock;
  impl_->kind = kind;
  Invalidate();
}
TButtonLayout TSpeedButton::Layout() const {
  TUiLock lock;
  return impl_->layout;
}
void TSpeedButton::SetLayout(TButtonLayout layout) {
  TUiLock lock;
  impl_->layout = layout;
  CalcLayout();
  Invalidate();
}
LONG TSpeedButton::Margin() const {
  TUiLock lock;
  return impl_->margin;
}
void TSpeedButton::SetMargin(LONG margin) {
  TUiLock lock;
  // Anything below -1 counts as -1, so -7 also means centred.
  impl_->margin = std::max<LONG>(margin, -1);
  CalcLayout();
  Invalidate();
}
LONG TSpeedButton::Spacing() const {
  TUiLock lock;
  return impl_->spacing;
}
void TSpeedButton::SetSpacing(LONG spacing) {
  TUiLock lock;
  impl_->spacing = std::max<LONG>(spacing, -1);
  CalcLayout();
  Invalidate();
}
LONG TSpeedButton::NumGlyphs() const {
  TUiLock lock;
  return impl_->numGlyphs;
}
void TSpeedButton::SetNumGlyphs(LONG n) {
  TUiLock lock;
  impl_->numGlyphs = std::clamp<LONG>(n, 1, 4);
  CalcLayout();
  Invalidate();
}

TSpeedButton::TLayoutResult TSpeedButton::LayoutResult() const {
  TUiLock lock;
  return impl_->result;
}

// Works along one main axis (x for left and right layouts, y for top and bottom) and centres
// across the other. In a 100 pel wide button the inside is 98; with a 16 pel picture on the left,
// a 40 pel caption, Spacing 4 and Margin -1, the margin is (98 - 16 - 4 - 40 + 1) / 2 = 19. The
// picture then starts at 19 and the caption at 39, both counted from inside the frame.
void TSpeedButton::CalcLayout() {
  TUiLock lock;
  TLayoutResult r;
  const LONG w = Width(), h = Height();
  const LONG cw = std::max<LONG>(w - 2 * kFrame, 0), ch = std::max<LONG>(h - 2 * kFrame, 0);

  LONG gw = 0, gh = 0;
  if (impl_->glyph && !impl_->glyph->Empty()) {
    // The width of a single image: a 64 pel wide picture with NumGlyphs 4 counts as 16.
    gw = impl_->glyph->Width() / impl_->numGlyphs;
    gh = impl_->glyph->Height();
  }
  const std::string caption = Caption();
  LONG tw = 0, th = 0;
  if (!caption.empty()) {
    const TFont font = detail::EffectiveFont(this);
    // The repaint's own canvas comes first, then FLTK's measuring when a display is open, then a
    // guess. Paint sets the canvas before it calls here, so an earlier guess is replaced before
    // anything is drawn.
    if (impl_->canvas) {
      impl_->canvas->Font = font;
      tw = impl_->canvas->TextWidth(caption);
      th = impl_->canvas->TextHeight(caption);
    } else if (detail::DisplayOpen()) {
      fl_font(detail::ToFlFont(font), detail::ToFlSize(font));
      tw = static_cast<LONG>(fl_width(caption.c_str()) + 0.5);
      th = fl_height();
    } else {
      // Without a display to measure on: a close guess, measured again when painted.
      const LONG px = font.PixelSize();
      // Takes a character as 11/20 of the font's pixel size: five characters at 16 pels give 44,
      // and the line height becomes 16 + 4 + 1 = 21.
      tw = static_cast<LONG>(caption.size()) * px * 11 / 20;
      th = px + px / 4 + 1;
    }
  }
  r.hasGlyph = gw > 0 && gh > 0;
  r.hasCaption = tw > 0;
  r.textWidth = tw;
  r.textHeight = th;

  // Positions measured from the inside's top-left corner, x right, y down.
  const bool across = impl_->layout == blGlyphLeft || impl_->layout == blGlyphRight;
  LONG gx = 0, gy = 0, tx = 0, ty = 0;
  if (across) {
    gy = (ch - gh + 1) / 2;
    ty = (ch - th + 1) / 2;
  } else {
    gx = (cw - gw + 1) / 2;
    tx = (cw - tw + 1) / 2;
  }
  const LONG room = across ? cw : ch;
  const LONG gs = across ? gw : gh, ts = across ? tw : th;
  LONG margin = impl_->margin, spacing = impl_->spacing;
  // With just one of the two present there is no gap, or a lone picture would sit off centre by
  // half the spacing.
  if (gs == 0 || ts == 0) spacing = 0;
  if (margin < 0) {
    if (spacing < 0) {
      // The free room is shared in three: before, between and after. With 98 pels of room, a 16
      // pel picture and a 40 pel caption, each part is 14.
      margin = (room - gs - ts) / 3;
      spacing = margin;
    } else {
      margin = (room - gs - spacing - ts + 1) / 2;
    }
  } else if (spacing < 0) {
    // Fixed margin, free spacing: the second item is centred in the room left after the first.
    spacing = (room - margin - gs - ts) / 2;
  }
  // Fills in the main axis; the other axis was centred above. The right and bottom layouts count
  // back from the far edge.
  switch (impl_->layout) {
    case blGlyphLeft: gx = margin; tx = gx + gw + spacing; break;
    case blGlyphRight: gx = cw - margin - gw; tx = gx - spacing - tw; break;
    case blGlyphTop: gy = margin; ty = gy + gh + spacing; break;
    case blGlyphBottom: gy = ch - margin - gh; ty = gy - spacing - th; break;
  }
  // Into the button's own coordinates (lower-left origin, y up).
  const LONG innerTop = h - kFrame;
  // The y axis turns over here. In a 30 x 30 button a lone 16 x 16 picture has gx = gy = 6 and
  // innerTop = 29, which gives left 7, bottom 7, right 23, top 23.
  r.glyph = TRect{kFrame + gx, innerTop - gy - gh, kFrame + gx + gw, innerTop - gy};
  r.textX = kFrame + tx;
  r.textY = innerTop - ty - th;
  impl_->result = r;
}

void TSpeedButton::SyncBounds() {
  TControl::SyncBounds();
  if (impl_) CalcLayout();
}

TCanvas& TSpeedButton::Canvas() {
  if (!impl_->canvas) throw Exception("The speed button's canvas is used outside its repaint");
  return *impl_->canvas;
}

void TSpeedButton::Paint(const TRect&) {
  TUiLock lock;
  TCanvas canvas(*this);
  // Clears the canvas pointer even when a paint step throws; it would otherwise point at a canvas
  // that no longer exists.
  struct Reset {
    TCanvas*& c;
    ~Reset() { c = nullptr; }
  } reset{impl_->canvas};
  impl_->canvas = &canvas;
  CalcLayout();
  const bool pressed = ShownPressed();
  canvas.FillRect(canvas.ClientRect(), ResolveColor(Color(), clBtnFace));
  // The frame step must come first, because it sets the clip that holds caption and picture inside
  // the frame.
  PaintFrame(pressed);
  const TLayoutResult& r = impl_->result;
  if (r.hasCaption) PaintCaption(Caption(), pressed);
  if (r.hasGlyph) PaintGlyph(Glyph(), pressed);
}

void TSpeedButton::PaintFrame(bool pressed) {
  TCanvas& c = Canvas();
  const LONG w = c.Width(), h = c.Height();
  // Two rings need at least 4 pels each way. A smaller button gets neither frame nor clip.
  if (w < 4 || h < 4) return;
  const TColor face = ResolveColor(Color(), clBtnFace);
  // Outer ring, then inner ring: light from the top left, shadow at the
  // bottom right; the other way round when pressed.
  const TColor outerLight = pressed ? kShadow : kHighlight, outerDark = pressed ? kHighlight : kDarkShadow;
  const TColor innerLight = pressed ? kDarkShadow : face, innerDark = pressed ? face : kShadow;
  c.Line(0, h - 1, w - 1, h - 1, outerLight);  // top
  c.Line(0, 0, 0, h - 1, outerLight);          // left
  c.Line(0, 0, w - 1, 0, outerDark);           // bottom
  c.Line(w - 1, 0, w - 1, h - 1, outerDark);   // right
  c.Line(1, h - 2, w - 2, h - 2, innerLight);
  c.Line(1, 1, 1, h - 2, innerLight);
  c.Line(1, 1, w - 2, 1, innerDark);
  c.Line(w - 2, 1, w - 2, h - 2, innerDark);
  // The clip is left in force on return, for the caption and picture steps. An override of this
  // step that does not call it has to set its own.
  c.PushClip(TRect{kFrame, kFrame, w - kFrame, h - kFrame});
}

void TSpeedButton::PaintCaption(const std::string& text, bool pressed) {
  TCanvas& c = Canvas();
  const TLayoutResult& r = impl_->result;
  LONG x = r.textX, y = r.textY;
  if (pressed) {
    ++x;
    // y grows upwards, so one pel down is a decrement.
    --y;
  }
  c.Font = detail::EffectiveFont(this);
  if (!Enabled()) {
    // The light copy goes first, one pel right and down, so that the grey text drawn next lies on
    // top of it.
    c.PenColor = kHighlight;
    c.TextOut(x + 1, y - 1, text);
    c.PenColor = kShadow;
    c.TextOut(x, y, text);
  } else {
    c.PenColor = ResolveColor(PenColor(), clBlack);
    c.TextOut(x, y, text);
  }
}

void TSpeedButton::PaintGlyph(TBitmap* picture, bool pressed) {
  if (!picture || picture->Empty()) return;
  TCanvas& c = Canvas();
  const TColor face = ResolveColor(Color(), clBtnFace);
  // The picture's background (the colour of its top-left pel) becomes the
  // face colour, in the picture itself. Done before drawing, so that the
  // first repaint already shows it.
  picture->ReplaceColor(picture->Pixel(0, 0), face);

  // After a repaint the top-left pel holds the face colour, so when Color changes, the next
  // repaint finds the old face there and exchanges it for the new one.
  const TLayoutResult& r = impl_->result;
  LONG x = r.glyph.Left, y = r.glyph.Bottom;
  if (pressed) {
    ++x;
    --y;
  }
  const LONG n = impl_->numGlyphs;
  const LONG w = picture->Width() / n, h = picture->Height();
  if (w <= 0) return;
  // Images lie in the order up, disabled, pressed, down. With 4 images a latched button shows
  // image 3 and one just held by the mouse image 2; with 3 both show image 2, and with fewer a
  // press shows image 0.
  LONG index = 0;
  if (!Enabled() && n >= 2) index = 1;
  else if (pressed && impl_->down && n >= 4) index = 3;
  else if (pressed && n >= 3) index = 2;
  const TBitmap* source = picture;
  // Greying is the substitute when the picture brings no disabled image of its own.
  if (!Enabled() && n < 2) {
    GreyInto(*picture, impl_->greyed, face);
    source = &impl_->greyed;
  }
  c.DrawPart(x, y, *source, TRect{index * w, 0, (index + 1) * w, h});
}

// The far edges are outside: in a button 30 wide, x = 29 is in and x = 30 is out. The point (-1,
// -1), which the widget sends when a press is broken off, is outside at any size.
bool TSpeedButton::Inside(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

// The caller holds the UI lock. Refresh rather than Invalidate, so that the pressed look can
// appear at once on the main thread.
void TSpeedButton::PressAt(LONG x, LONG y) {
  if (!Enabled()) return;
  impl_->pressing = true;
  impl_->inside = Inside(x, y);
  Refresh();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, LONG x, LONG y) {
  TUiLock lock;
  if (button == mbLeft) PressAt(x, y);
}

void TSpeedButton::MouseDblClick(TMouseButton button, TShiftState shift, LONG x, LONG y) {
  // The second press of a quick double click is a press like any other, so
  // that two quick clicks toggle twice.
  TUiLock lock;
  if (button == mbLeft && !impl_->pressing) PressAt(x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, LONG x, LONG y) {
  TUiLock lock;
  if (!impl_->pressing) return;
  const bool inside = Inside(x, y);
  // Repaints just when the pointer crosses the button's edge, not on each move.
  if (inside != impl_->inside) {
    impl_->inside = inside;
    Refresh();
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, LONG x, LONG y) {
  TUiLock lock;
  if (button != mbLeft || !impl_->pressing) return;
  // Ended before the toggle and the click, so that Down read in OnClick gives the latched state
  // and not the held one.
  impl_->pressing = false;
  const bool clicked = Inside(x, y) && Enabled();
  impl_->inside = false;
  // In a group without AllowAllUp a click on the down button is refused here, but its OnClick
  // still runs below.
  if (clicked && impl_->groupIndex != 0) SetDownLocked(!impl_->down);
  Refresh();
  // Comes last: the new look is already requested, and an exception from the handler is caught and
  // reported instead of reaching the event loop.
  if (clicked) FireUserEvent([this] { Click(); });
}

bool TSpeedButton::ReadProperty(std::string_view name, const TLayoutValue& value) {
  // Handled here because the base would call its own SetCaption, which does not recompute the
  // layout.
  if (SameText(name, "Caption")) {
    SetCaption(value.AsText());
    return true;
  }
  if (SameText(name, "Down")) {
    // SetDown(true) has no effect while GroupIndex is 0, so a stored Down must be read after a
    // stored GroupIndex.
    SetDown(value.AsBool());
    return true;
  }
  if (SameText(name, "GroupIndex")) {
    SetGroupIndex(value.AsInt());
    return true;
  }
  if (SameText(name, "AllowAllUp")) {
    SetAllowAllUp(value.AsBool());
    return true;
  }
  if (SameText(name, "Kind")) {
    SetKind(value.AsInt());
    return true;
  }
  if (SameText(name, "Layout")) {
    SetLayout(LayoutFromValue(value));
    return true;
  }
  if (SameText(name, "Margin")) {
    SetMargin(value.AsInt());
    return true;
  }
  if (SameText(name, "Spacing")) {
    SetSpacing(value.AsInt());
    return true;
  }
  if (SameText(name, "NumGlyphs")) {
    SetNumGlyphs(value.AsInt());
    return true;
  }
  const bool known = TControl::ReadProperty(name, value);
  // A new font changes the caption's size, and the base knows nothing of this layout.
  if (known && SameText(name, "Font")) CalcLayout();
  return known;
}

bool TSpeedButton::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnGlyph") {
    // An entry without data counts as read but creates no picture, so HasGlyph stays as it was.
    if (length != 0) {
      TUiLock lock;
      Glyph()->ReadFormResource("rnBitmap", data, length);
      CalcLayout();
      Invalidate();
    }
    return true;
  }
  return TControl::ReadFormResource(name, data, length);
}

bool TSpeedButton::WriteFormResource(TResourceStream& stream) {
  if (!TControl::WriteFormResource(stream)) return false;
  TUiLock lock;
  // No picture means nothing to write, which is a success.
  if (!impl_->glyph) return true;
  return impl_->glyph->WriteFormResourceAs(stream, "rnGlyph");
}
