// Used only while the glyph-button unit is not part of the build: a plain
// toggle button under the same class name, so that the main window's layout
// still loads and its start/stop switch still toggles.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/Buttons.h"

class TGlyphButton : public TBitBtn {
 public:
  explicit TGlyphButton(TComponent* owner = nullptr) : TBitBtn(owner) {}

  bool Down() const { return down_; }
  void SetDown(bool d) {
    down_ = d;
    SetCaption(d ? captionOn_ : captionOff_);
  }
  std::string CaptionOff() const { return captionOff_; }
  std::string CaptionOn() const { return captionOn_; }

  void Click() override {
    SetDown(!down_);
    TBitBtn::Click();
  }

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override {
    if (name == "CaptionOff") { captionOff_ = value.AsText(); SetDown(down_); return true; }
    if (name == "CaptionOn") { captionOn_ = value.AsText(); SetDown(down_); return true; }
    if (name == "Down") { SetDown(value.AsBool()); return true; }
    return TBitBtn::ReadProperty(name, value);
  }
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override {
    if (name == "rnGlyphOn") return true;
    return TBitBtn::ReadFormResource(name, data, length);
  }

 private:
  bool down_ = false;
  std::string captionOff_, captionOn_;
};
