/*
 * Runs a toggle button with separate pictures and captions for up and down, and a rocker switch
 * built on it. The up pair lives in the base button and the down pair here; the paint overrides
 * pick one by the pressed state and leave the drawing to the base. Setters change the fields under
 * the UI lock and then ask for a repaint. Layout loading comes in through ReadProperty and
 * ReadFormResource, which take their own names and pass the rest down. InitGlyphBtnUnit has to run
 * before a switch sets up its defaults, because these load pictures by name.
 */
#include "controls/GlyphBtn.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Embedded.h"
#include "platform/rtl/ShortString.h"
#include "platform/ui/LayoutReader.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLock.h"

// The unit's pictures, compiled in from controls/pictures.
const std::vector<EmbeddedFile>& GlyphBtnPictureOff();
const std::vector<EmbeddedFile>& GlyphBtnPictureOn();

namespace {

// Folds only A to Z, independent of the locale; other bytes must match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The view points straight at the compiled-in bytes without copying. A file that is not found
// gives an empty view.
std::string_view PictureData(const std::vector<EmbeddedFile>& files, const char* file) {
  const EmbeddedFile* f = FindEmbedded(files, file);
  return f ? std::string_view(reinterpret_cast<const char*>(f->data), f->size) : std::string_view();
}

}  // namespace

// ---------------------------------------------------------------------------
TGlyphButton::TGlyphButton(TComponent* owner) : TSpeedButton(owner) { SetClassName("TGlyphButton"); }

TGlyphButton::~TGlyphButton() {
  delete glyphOn_;
  glyphOn_ = nullptr;
  captionOn_.reset();
}

void TGlyphButton::SetupDefaults() {
  TSpeedButton::SetupDefaults();
  SetKind(0);
  SetGroupIndex(1);
  SetAllowAllUp(true);
  SetAllowDrawDown(true);
  TUiLock lock;
  allowDrawFrame_ = true;
}

// Reading has a lasting effect: once this has run, HasGlyphOn gives true even though the picture
// is empty. Painting the down state comes through here too. The button keeps ownership of what is
// returned.
TBitmap* TGlyphButton::GlyphOn() {
  TUiLock lock;
  if (!glyphOn_) glyphOn_ = new TBitmap(nullptr);
  return glyphOn_;
}

bool TGlyphButton::HasGlyphOn() const {
  TUiLock lock;
  return glyphOn_ != nullptr;
}

void TGlyphButton::SetGlyphOn(const TBitmap* picture) {
  TUiLock lock;
  TBitmap* old = glyphOn_;
  if (!picture) {
    glyphOn_ = nullptr;
  } else {
    // The copy is made before the old picture is dealt with, so passing the button's own GlyphOn
    // works: the old object is still whole while it is copied and then moves to retired_.
    glyphOn_ = picture->CreateCopy();
    glyphOn_->IncludeState(csDetail);
  }
  if (old) {
    if (old != picture)
      delete old;
    else
      retired_.emplace_back(old);  // the caller still holds it
  }
  CalcLayout();
  Refresh();
}

std::string TGlyphButton::CaptionOn() const {
  TUiLock lock;
  if (!captionOn_) return std::string();
  return std::string(reinterpret_cast<const char*>(captionOn_.get() + 1), captionOn_[0]);
}

// An empty text still gets a block of one byte holding length 0, so CaptionOnBlockSize then gives
// 1 rather than 0. "On" is stored as 2, 'O', 'n' and takes 3 bytes. The cut at kMax keeps the
// length within its single byte.
void TGlyphButton::SetCaptionOn(std::string_view text) {
  TUiLock lock;
  captionOn_.reset();
  const std::size_t n = std::min(text.size(), ShortString::kMax);
  captionOn_ = std::make_unique<unsigned char[]>(n + 1);
  captionOn_[0] = static_cast<unsigned char>(n);
  std::memcpy(captionOn_.get() + 1, text.data(), n);
  Refresh();
}

std::size_t TGlyphButton::CaptionOnBlockSize() const {
  TUiLock lock;
  return captionOn_ ? std::size_t(captionOn_[0]) + 1 : 0;
}

bool TGlyphButton::AllowDrawDown() const {
  TUiLock lock;
  return allowDrawDown_;
}

void TGlyphButton::SetAllowDrawDown(bool allow) {
  TUiLock lock;
  allowDrawDown_ = allow;
  Refresh();
}

bool TGlyphButton::AllowDrawFrame() const {
  TUiLock lock;
  return allowDrawFrame_;
}

void TGlyphButton::SetAllowDrawFrame(bool allow) {
  TUiLock lock;
  allowDrawFrame_ = allow;
  Refresh();
}

void TGlyphButton::PaintFrame(bool pressed) {
  if (!allowDrawFrame_) return;
  TSpeedButton::PaintFrame(pressed && allowDrawDown_);
}

// The text handed in is ignored. Which caption is shown depends on pressed alone, while the
// shifted look also needs allowDrawDown_, so a button with AllowDrawDown off still changes its
// caption. PaintGlyph follows the same rule.
void TGlyphButton::PaintCaption(const std::string&, bool pressed) {
  TSpeedButton::PaintCaption(pressed ? CaptionOn() : CaptionOff(), pressed && allowDrawDown_);
}

void TGlyphButton::PaintGlyph(TBitmap*, bool pressed) {
  TSpeedButton::PaintGlyph(pressed ? GlyphOn() : GlyphOff(), pressed && allowDrawDown_);
}

bool TGlyphButton::ReadProperty(std::string_view name, const TLayoutValue& value) {
  if (SameText(name, "CaptionOff")) {
    SetCaptionOff(value.AsText());
    return true;
  }
  if (SameText(name, "CaptionOn")) {
    SetCaptionOn(value.AsText());
    return true;
  }
  if (SameText(name, "AllowDrawDown")) {
    SetAllowDrawDown(value.AsBool());
    return true;
  }
  if (SameText(name, "AllowDrawFrame")) {
    SetAllowDrawFrame(value.AsBool());
    return true;
  }
  // Withdrawn here: CaptionOff and GlyphOff take the places of Caption and Glyph.
  if (SameText(name, "Caption") || SameText(name, "Kind")) return false;
  return TSpeedButton::ReadProperty(name, value);
}

bool TGlyphButton::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnGlyphOn") {
    TUiLock lock;
    if (!glyphOn_) glyphOn_ = new TBitmap(nullptr);
    // The stored name is changed to the one the bitmap's own reader goes by.
    glyphOn_->ReadFormResource("rnBitmap", data, length);
    Invalidate();
    return true;
  }
  return TSpeedButton::ReadFormResource(name, data, length);
}

// The base writes first, and its failure ends the writing. Having no down picture to store counts
// as success.
bool TGlyphButton::WriteFormResource(TResourceStream& stream) {
  if (!TSpeedButton::WriteFormResource(stream)) return false;
  TUiLock lock;
  if (!glyphOn_ || (ComponentState() & csDetail)) return true;
  return glyphOn_->WriteFormResourceAs(stream, "rnGlyphOn");
}

// ---------------------------------------------------------------------------
TOnOffSwitch::TOnOffSwitch(TComponent* owner) : TGlyphButton(owner) { SetClassName("TOnOffSwitch"); }

void TOnOffSwitch::SetupDefaults() {
  TGlyphButton::SetupDefaults();
  // Must follow the inherited defaults, which have just turned this on.
  SetAllowDrawDown(false);
  TBitmap picture;
  // The table spells its names in capitals, so finding this one relies on a lookup that ignores
  // case. SetGlyphOn stores a copy, which leaves picture free to be loaded again for the up state.
  picture.LoadFromResourceName("TOnOffSwitch_On");
  SetGlyphOn(&picture);
  picture.LoadFromResourceName("TOnOffSwitch_Off");
  SetGlyphOff(&picture);
  SetWidth(30);
  SetHeight(42);
}

bool TOnOffSwitch::ReadProperty(std::string_view name, const TLayoutValue& value) {
  if (SameText(name, "AllowDrawDown")) return false;
  return TGlyphButton::ReadProperty(name, value);
}

// Returning true reports the data as handled, although it is dropped.
bool TOnOffSwitch::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnBitmap") return true;
  return TGlyphButton::ReadFormResource(name, data, length);
}

// Calls TControl directly, passing over the writers of both button classes so that no picture is
// stored.
bool TOnOffSwitch::WriteFormResource(TResourceStream& stream) { return TControl::WriteFormResource(stream); }

// ---------------------------------------------------------------------------
const std::vector<unsigned char>& GlyphBtnResourceTable() {
  // Built on the first call and kept until the program ends. InitGlyphBtnUnit registers a bare
  // pointer to its bytes, so the vector must neither change nor go away.
  static const std::vector<unsigned char> table = BuildLinkedResourceTable({
      {"TONOFFSWITCH_OFF", PictureData(GlyphBtnPictureOff(), "onoff_off.bmp")},
      {"TONOFFSWITCH_ON", PictureData(GlyphBtnPictureOn(), "onoff_on.bmp")},
  });
  return table;
}

void InitGlyphBtnUnit() {
  RegisterLinkedResources(GlyphBtnResourceTable().data());
  RegisterClasses({RegisterClass<TGlyphButton>("TGlyphButton"), RegisterClass<TOnOffSwitch>("TOnOffSwitch")});
}
