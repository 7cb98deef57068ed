// Unit GlyphBtn: TGlyphButton, a speed button set up as a toggle that shows one
// picture and caption while up and another pair while down, and TOnOffSwitch,
// a ready-made rocker switch with two pictures of its own.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Buttons_Speed.h"
#include "platform/ui/Graphics.h"

class TGlyphButton : public TSpeedButton {
 public:
  explicit TGlyphButton(TComponent* owner = nullptr);
  // Releases GlyphOn and the CaptionOn block; the base then releases Glyph.
  ~TGlyphButton() override;

  // The speed button's defaults, then Kind 0, GroupIndex 1, AllowAllUp true,
  // AllowDrawDown true, AllowDrawFrame true.
  void SetupDefaults() override;

  // The up picture and caption: the inherited Glyph and Caption.
  TBitmap* GlyphOff() { return Glyph(); }
  void SetGlyphOff(const TBitmap* picture) { SetGlyph(picture); }
  std::string CaptionOff() const { return Caption(); }
  void SetCaptionOff(std::string_view text) { SetCaption(text); }

  // The down picture: created empty (without owner) on first read, so a read
  // never gives none. The write stores a copy (nullptr: none), recomputes the
  // layout and repaints at once.
  TBitmap* GlyphOn();
  void SetGlyphOn(const TBitmap* picture);
  bool HasGlyphOn() const;
  // The down caption, at most 255 characters (a longer text is cut). Writing
  // it repaints at once; the caption is drawn where the layout placed
  // CaptionOff.
  std::string CaptionOn() const;
  void SetCaptionOn(std::string_view text);
  // Bytes the CaptionOn block takes (its length + 1; 0 while there is none).
  std::size_t CaptionOnBlockSize() const;

  // Draw the pressed look (sunken frame, one-pel shift) in the down state.
  bool AllowDrawDown() const;
  void SetAllowDrawDown(bool allow);
  // Draw a frame at all.
  bool AllowDrawFrame() const;
  void SetAllowDrawFrame(bool allow);

  // Stored properties: CaptionOff, CaptionOn, AllowDrawDown, AllowDrawFrame
  // besides the inherited ones; Caption and Kind are not stored for this class.
  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  // "rnGlyphOn" (exact name): into GlyphOn, created empty first when there is
  // none; the picture takes the data only while it is empty. Other names go to
  // the base ("rnGlyph", "rnFont", ...).
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  // The base's resources, then GlyphOn as "rnGlyphOn" when there is one and
  // the button is not an inner part of another component.
  bool WriteFormResource(TResourceStream& stream) override;

 protected:
  void PaintFrame(bool pressed) override;
  void PaintCaption(const std::string& text, bool pressed) override;
  void PaintGlyph(TBitmap* picture, bool pressed) override;

 private:
  TBitmap* glyphOn_ = nullptr;                  // owned
  std::unique_ptr<unsigned char[]> captionOn_;  // length byte, then the characters
  bool allowDrawDown_ = false;
  bool allowDrawFrame_ = false;
  // Down pictures replaced while a caller still held them (a write with the
  // button's own GlyphOn): kept until the button goes.
  std::vector<std::unique_ptr<TBitmap>> retired_;
};

// A glyph button that looks like a rocker switch with a lamp: 30 x 42 pels,
// the pictures "TOnOffSwitch_Off" and "TOnOffSwitch_On" (28 x 40) of the
// unit's linked table, never drawn pressed. Its pictures are fixed: stored
// pictures are ignored and none are written.
class TOnOffSwitch : public TGlyphButton {
 public:
  explicit TOnOffSwitch(TComponent* owner = nullptr);
  // Raises EInvalidBitmap when the unit's pictures are not registered
  // (InitGlyphBtnUnit has not run).
  void SetupDefaults() override;
  // AllowDrawDown is not stored for this class.
  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  // Skips "rnBitmap"; every other name goes to the glyph button's reader.
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  // Only the plain control's resources.
  bool WriteFormResource(TResourceStream& stream) override;
};

// The unit's initialisation: registers its linked picture table, then the
// classes TGlyphButton and TOnOffSwitch, in that order. Main thread, before
// any window exists.
void InitGlyphBtnUnit();

// The unit's linked picture table (entries "TONOFFSWITCH_OFF" and
// "TONOFFSWITCH_ON", 714 bytes each, then the end mark).
const std::vector<unsigned char>& GlyphBtnResourceTable();
