// TImage: a picture, drawn with one colour transparent. OnClick runs on a
// click on it.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Classes.h"

class TBitmap;

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner = nullptr);
  ~TImage() override;

  // The picture (owned by the image; created empty on first read).
  TBitmap* Picture();
  // Stores a copy of the picture (nullptr: none).
  void SetPicture(const TBitmap* picture);
  // Pels of this colour are not drawn when Transparent is set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor c);
  bool Transparent() const;
  void SetTransparent(bool t);
  bool Stretch() const;
  void SetStretch(bool s);
  bool Center() const;
  void SetCenter(bool c);

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  // "rnPicture" (also "rnBitmap", "rnGlyph"): a bitmap file.
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  bool WriteFormResource(TResourceStream& stream) override;

  struct Impl;

 protected:
  void Paint(const TRect& rc) override;
  void MouseUp(TMouseButton button, TShiftState shift, LONG x, LONG y) override;

 private:
  std::unique_ptr<Impl> impl_;
};
