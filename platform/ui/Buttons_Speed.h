// TSpeedButton: a self-drawn button with a picture and a caption that can
// stay down, alone or as one of a group.
//
// Repaint: the face is filled with Color, then PaintFrame (Pressed);
// PaintCaption (Caption, Pressed) when the layout found a caption; PaintGlyph
// (Glyph, Pressed) when it found a picture. Pressed is the state shown: while
// the left mouse button is held on the button, an up button shows pressed as
// long as the pointer is inside it and a down button shows pressed all the
// time; otherwise it is Down. Reading Down gives this shown state as well.
//
// Clicks (left button pressed and released inside an enabled button):
//   GroupIndex 0: the button springs back up; OnClick runs.
//   GroupIndex not 0: an up button goes down (the others of its group, the
//   speed buttons of the same parent with the same GroupIndex, go up); a down
//   button goes up when AllowAllUp is set and stays down otherwise. Then
//   OnClick runs once and sees the new Down.
//   A release outside the button changes nothing and runs no OnClick.
// Writing Down from code repaints the button and runs no OnClick; writing it
// true sets the others of the group up. A button with GroupIndex 0 never stays
// down, and a down button of a group without AllowAllUp cannot be set up.
//
// Every property read and write takes the UI lock, so worker threads may write
// Down and Enabled and read Down.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Buttons.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner = nullptr);
  ~TSpeedButton() override;

  // Width 30, Height 30, empty Caption, GroupIndex 0, AllowAllUp false,
  // Kind 0, Layout blGlyphLeft, Margin -1, Spacing 4, NumGlyphs 1.
  void SetupDefaults() override;

  // The picture (owned by the button). Reading it when there is none creates
  // an empty picture, marked as an inner part (csDetail).
  TBitmap* Glyph();
  // Stores a copy of the picture (nullptr: none), sets Kind to 0, recomputes
  // the layout and asks for a repaint.
  void SetGlyph(const TBitmap* picture);
  // True when the button holds a picture object (empty or not).
  bool HasGlyph() const;

  // Hides the plain control's writer: the layout follows the caption.
  void SetCaption(std::string_view text);

  bool Down() const;
  void SetDown(bool down);
  LONG GroupIndex() const;
  void SetGroupIndex(LONG index);
  bool AllowAllUp() const;
  void SetAllowAllUp(bool allow);
  // The choice of a standard picture; 0 is the button's own picture.
  LONG Kind() const;
  void SetKind(LONG kind);
  TButtonLayout Layout() const;
  void SetLayout(TButtonLayout layout);
  // Distance of picture and caption from the edge; -1 centres them together.
  LONG Margin() const;
  void SetMargin(LONG margin);
  // Between picture and caption; -1 spreads the free room evenly.
  LONG Spacing() const;
  void SetSpacing(LONG spacing);
  // The picture holds this many images side by side: up, disabled, pressed
  // and down, as far as present.
  LONG NumGlyphs() const;
  void SetNumGlyphs(LONG n);

  // Places picture and caption (inside the frame) by Layout, Margin and
  // Spacing, from the size of Glyph and of Caption.
  void CalcLayout();
  struct TLayoutResult {
    bool hasGlyph = false;    // the picture step runs
    bool hasCaption = false;  // the caption step runs
    TRect glyph;              // where the (first image of the) picture goes
    LONG textX = 0, textY = 0;  // lower-left corner of the caption's box
    LONG textWidth = 0, textHeight = 0;
  };
  // The result of the last CalcLayout, in the button's own coordinates.
  TLayoutResult LayoutResult() const;
  // The state shown now (see the top of this file); the same as Down().
  bool ShownPressed() const;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  // "rnGlyph" with data: into Glyph (a picture takes data only while empty).
  // Other names go to the base.
  bool ReadFormResource(const std::string& name, const void* data, std::size_t length) override;
  // The base's resources, then Glyph as "rnGlyph".
  bool WriteFormResource(TResourceStream& stream) override;

 protected:
  void Paint(const TRect& rc) override;
  void MouseDown(TMouseButton button, TShiftState shift, LONG x, LONG y) override;
  void MouseUp(TMouseButton button, TShiftState shift, LONG x, LONG y) override;
  void MouseMove(TShiftState shift, LONG x, LONG y) override;
  void MouseDblClick(TMouseButton button, TShiftState shift, LONG x, LONG y) override;
  // A new size moves picture and caption.
  void SyncBounds() override;

  // The three steps of a repaint. The base's steps:
  // - frame: the raised frame, or the sunken one when pressed; then limits
  //   the later drawing to the area inside the frame;
  // - caption: the text at the caption's place in PenColor, one pel right and
  //   one pel down when pressed, embossed on a disabled button;
  // - picture: the picture at its place, one pel right and down when pressed
  //   (an empty picture draws nothing), greyed on a disabled button. Every
  //   pel of the colour of the picture's top-left pel takes the button's
  //   Color in the picture itself, so its background is the button's face.
  virtual void PaintFrame(bool pressed);
  virtual void PaintCaption(const std::string& text, bool pressed);
  virtual void PaintGlyph(TBitmap* picture, bool pressed);

  // The canvas of the repaint under way (only inside the paint steps).
  TCanvas& Canvas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  void SetDownLocked(bool down);
  void PressAt(LONG x, LONG y);
  bool Inside(LONG x, LONG y) const;
};
