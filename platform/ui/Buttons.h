// TBitBtn: a push button with a picture (glyph) and a caption.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/StdCtrls.h"

class TBitmap;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner = nullptr);
  ~TBitBtn() override;

  // The glyph (owned by the button; created empty on first read).
  TBitmap* Glyph();
  // Stores a copy of the picture (nullptr: none).
  void SetGlyph(const TBitmap* picture);
  TButtonLayout Layout() const;
  void SetLayout(TButtonLayout l);
  LONG Margin() const;   // -1: glyph and caption centred together
  void SetMargin(LONG m);
  LONG Spacing() const;  // between glyph and caption
  void SetSpacing(LONG s);

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  // "rnGlyph": a bitmap file for the glyph; other names go to the base.
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  bool WriteFormResource(TResourceStream& stream) override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  std::unique_ptr<Impl> impl_;
};
