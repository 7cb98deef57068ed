#include "platform/ui/ExtCtrls.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiPrivate.h"

struct TImage::Impl {
  std::unique_ptr<TBitmap> picture;
  TColor transparentColor = clDefault;
  bool transparent = true;
  bool stretch = false;
  bool center = false;
};

TImage::TImage(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>()) { SetClassName("TImage"); }
TImage::~TImage() = default;

TBitmap* TImage::Picture() {
  TUiLock l;
  if (!impl_->picture) {
    impl_->picture = std::make_unique<TBitmap>();
    impl_->picture->IncludeState(csDetail);
  }
  return impl_->picture.get();
}

void TImage::SetPicture(const TBitmap* picture) {
  TUiLock l;
  std::unique_ptr<TBitmap> copy;
  if (picture) {
    copy.reset(picture->CreateCopy());
    copy->IncludeState(csDetail);
  }
  impl_->picture = std::move(copy);
  Invalidate();
}

TColor TImage::TransparentColor() const { TUiLock l; return impl_->transparentColor; }
void TImage::SetTransparentColor(TColor c) {
  TUiLock l;
  impl_->transparentColor = c;
  if (c != clDefault) impl_->transparent = true;
  Invalidate();
}
bool TImage::Transparent() const { TUiLock l; return impl_->transparent; }
void TImage::SetTransparent(bool t) { TUiLock l; impl_->transparent = t; Invalidate(); }
bool TImage::Stretch() const { TUiLock l; return impl_->stretch; }
void TImage::SetStretch(bool s) { TUiLock l; impl_->stretch = s; Invalidate(); }
bool TImage::Center() const { TUiLock l; return impl_->center; }
void TImage::SetCenter(bool c) { TUiLock l; impl_->center = c; Invalidate(); }

bool TImage::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "TransparentColor") { SetTransparentColor(v.AsColor()); return true; }
  if (name == "Transparent") { SetTransparent(v.AsBool()); return true; }
  if (name == "Stretch") { SetStretch(v.AsBool()); return true; }
  if (name == "Center") { SetCenter(v.AsBool()); return true; }
  if (name == "AutoSize" || name == "Proportional" || name == "BorderStyle") return true;
  return TControl::ReadProperty(name, v);
}

bool TImage::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnPicture" || name == "rnBitmap" || name == "rnGlyph") {
    if (data == nullptr || length == 0) return true;
    TBitmap* p = Picture();
    {
      TUiLock l;
      p->ReadFormResource("rnBitmap", data, length);
    }
    Invalidate();
    return true;
  }
  return TControl::ReadFormResource(name, data, length);
}

bool TImage::WriteFormResource(TResourceStream& stream) {
  if (!TControl::WriteFormResource(stream)) return false;
  TUiLock l;
  if (!impl_->picture) return true;
  return impl_->picture->WriteFormResourceAs(stream, "rnPicture");
}

void TImage::Paint(const TRect& rc) {
  TCanvas canvas(*this);
  if (st_->color >= 0) canvas.FillRect(rc, st_->color);
  TBitmap* p = impl_->picture.get();
  if (!p || p->Empty()) return;
  TColor key = impl_->transparent ? impl_->transparentColor : clDefault;
  LONG w = st_->width, h = st_->height;
  if (impl_->stretch) {
    canvas.StretchDraw(TRect{0, 0, w, h}, *p, key);
    return;
  }
  LONG x = 0, y = h - p->Height();  // the picture's top-left at the control's
  if (impl_->center) {
    x = (w - p->Width()) / 2;
    y = (h - p->Height()) / 2;
  }
  canvas.Draw(x, y, *p, key);
}

void TImage::MouseUp(TMouseButton button, TShiftState shift, LONG x, LONG y) {
  TControl::MouseUp(button, shift, x, y);
}
