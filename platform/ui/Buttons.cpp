/*
 * Implements a push button that shows a picture beside its text. The control keeps its settings in
 * Impl, and the FLTK widget holds a pointer to that same Impl, from which it builds and caches the
 * image it draws. Setters change Impl under TUiLock and call SyncWidget, which brings the widget
 * into line when there is one. Since the widget refers to an image owned by Impl, it has to be
 * detached before that image is freed.
 */
#include "platform/ui/Buttons.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_RGB_Image.H>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiPrivate.h"

using detail::RunUserHandler;

struct TBitBtn::Impl {
  std::unique_ptr<TBitmap> glyph;
  TButtonLayout layout = blGlyphLeft;
  LONG margin = -1;
  LONG spacing = 4;
  // The window system's image of the glyph, made again when the glyph changes.
  std::vector<unsigned char> rgba;
  // Refers to the bytes in rgba without copying them, so rgba has to stay unchanged while the
  // image is in use. Declared after rgba, it is destroyed first.
  std::unique_ptr<Fl_RGB_Image> image;
  std::uint64_t imageGeneration = ~std::uint64_t(0);
  // The bitmap the image was made from, kept for comparison and not owned. Null makes UpdateImage
  // build the image again.
  const TBitmap* imageOf = nullptr;
};

namespace {
class BitBtnWidget : public Fl_Button {
 public:
  BitBtnWidget(TBitBtn* c, TBitBtn::Impl* impl) : Fl_Button(0, 0, 10, 10), impl_(impl) {
    // FLTK then draws an ampersand in the label as it stands instead of taking it as a shortcut
    // mark.
    clear_flag(SHORTCUT_LABEL);
    callback(Clicked, c);
  }
  static void Clicked(Fl_Widget*, void* p) {
    auto* c = static_cast<TControl*>(p);
    RunUserHandler([c] { c->Click(); });
  }
  void UpdateImage() {
    TBitmap* g = impl_->glyph.get();
    if (!g || g->Empty()) {
      if (impl_->image) {
        // The widget must drop its pointer before the image is deleted.
        image(nullptr);
        impl_->image.reset();
      }
      impl_->imageOf = nullptr;
      return;
    }
    // The image is reused only for the same bitmap object at the same generation; either test
    // alone would miss a replaced or an edited glyph.
    if (impl_->image && impl_->imageOf == g && impl_->imageGeneration == g->Generation()) return;
    // The colour of the top-left pel is the glyph's background: the face shows there.
    impl_->rgba = g->ToRGBA(nullptr, g->Pixel(0, 0));
    image(nullptr);
    impl_->image = std::make_unique<Fl_RGB_Image>(impl_->rgba.data(), g->Width(), g->Height(), 4);
    impl_->imageOf = g;
    impl_->imageGeneration = g->Generation();
    image(impl_->image.get());
  }
  void draw() override {
    // Code holding the pointer from Glyph() can change the bitmap without calling SyncWidget, so
    // the cache is checked again at each drawing.
    UpdateImage();
    Fl_Button::draw();
  }
  int handle(int e) override {
    return detail::HandleWithCursor<Fl_Button>(this, e);
  }

 private:
  TBitBtn::Impl* impl_;
};

Fl_Align ImageAlign(TButtonLayout l) {
  switch (l) {
    case blGlyphRight: return FL_ALIGN_IMAGE_NEXT_TO_TEXT | FL_ALIGN_RIGHT;  // the text stands left of the image
    case blGlyphTop: return FL_ALIGN_IMAGE_OVER_TEXT;
    case blGlyphBottom: return FL_ALIGN_TEXT_OVER_IMAGE;
    // Also serves blGlyphLeft, which has no case of its own.
    default: return FL_ALIGN_IMAGE_NEXT_TO_TEXT;
  }
}
}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), impl_(std::make_unique<Impl>()) { SetClassName("TBitBtn"); }
TBitBtn::~TBitBtn() {
  // Impl and its image go once this destructor ends, so a widget still present must let go of the
  // image first.
  TUiLock l;
  if (st_->widget) static_cast<Fl_Button*>(st_->widget)->image(nullptr);
}

// Creates an empty bitmap on first use, so the result is not null. The button keeps ownership, and
// SetGlyph makes an earlier pointer invalid.
TBitmap* TBitBtn::Glyph() {
  TUiLock l;
  if (!impl_->glyph) {
    impl_->glyph = std::make_unique<TBitmap>();
    impl_->glyph->IncludeState(csDetail);
  }
  return impl_->glyph.get();
}

// Stores a copy, and null removes the glyph. The copy is made before the old glyph is released, so
// passing the button's own Glyph() works.
void TBitBtn::SetGlyph(const TBitmap* picture) {
  TUiLock l;
  std::unique_ptr<TBitmap> copy;
  if (picture) {
    copy.reset(picture->CreateCopy());
    copy->IncludeState(csDetail);
  }
  if (st_->widget) static_cast<Fl_Button*>(st_->widget)->image(nullptr);
  impl_->image.reset();
  impl_->glyph = std::move(copy);
  impl_->imageOf = nullptr;
  SyncWidget();
}

TButtonLayout TBitBtn::Layout() const { TUiLock l; return impl_->layout; }
void TBitBtn::SetLayout(TButtonLayout v) { TUiLock l; impl_->layout = v; SyncWidget(); }
LONG TBitBtn::Margin() const { TUiLock l; return impl_->margin; }
void TBitBtn::SetMargin(LONG m) { TUiLock l; impl_->margin = m; SyncWidget(); }
LONG TBitBtn::Spacing() const { TUiLock l; return impl_->spacing; }
void TBitBtn::SetSpacing(LONG s) { TUiLock l; impl_->spacing = s; SyncWidget(); }

bool TBitBtn::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "Layout") {
    SetLayout(detail::ValueByName<TButtonLayout>(v.AsText(),
                                                 {{"blGlyphLeft", blGlyphLeft},
                                                  {"blGlyphRight", blGlyphRight},
                                                  {"blGlyphTop", blGlyphTop},
                                                  {"blGlyphBottom", blGlyphBottom}},
                                                 "a button layout"));
    return true;
  }
  if (name == "Margin") { SetMargin(v.AsInt()); return true; }
  if (name == "Spacing") { SetSpacing(v.AsInt()); return true; }
  // Accepted without effect: returning true here keeps these names from going on to TButton.
  if (name == "Kind" || name == "NumGlyphs" || name == "Style") return true;
  return TButton::ReadProperty(name, v);
}

bool TBitBtn::ReadFormResource(const std::string& name, const void* data, std::size_t length) {
  if (name == "rnGlyph") {
    // An empty resource counts as handled and leaves the current glyph alone.
    if (length == 0 || data == nullptr) return true;
    TBitmap* g = Glyph();
    {
      TUiLock l;
      g->ReadFormResource("rnBitmap", data, length);
      // Forces a new image in SyncWidget whatever generation the bitmap reports after loading.
      impl_->imageOf = nullptr;
    }
    SyncWidget();
    return true;
  }
  return TButton::ReadFormResource(name, data, length);
}

bool TBitBtn::WriteFormResource(TResourceStream& stream) {
  if (!TButton::WriteFormResource(stream)) return false;
  TUiLock l;
  if (!impl_->glyph) return true;
  // The name must match the one ReadFormResource looks for. A button without a glyph object writes
  // no such resource.
  return impl_->glyph->WriteFormResourceAs(stream, "rnGlyph");
}

Fl_Widget* TBitBtn::CreateWidget() { return new BitBtnWidget(this, impl_.get()); }

void TBitBtn::SyncWidget() {
  TButton::SyncWidget();
  auto* w = static_cast<BitBtnWidget*>(st_->widget);
  // Before the widget exists the settings just wait in Impl; a later call applies them. The cast
  // above relies on CreateWidget making a BitBtnWidget.
  if (!w) return;
  w->UpdateImage();
  w->align(ImageAlign(impl_->layout) | FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
  w->redraw();
}
