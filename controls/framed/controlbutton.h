// A small windowless button other controls place inside themselves: a
// glyph, an arrow or a drop-down arrow, flat or not, following visual
// styles, and repeating its click while held.
#pragma once

#include <memory>

#include "controls/drawing/colorshading.h"
#include "platform/controls/control.h"

class TBitmap;
class TTimer;

namespace tarnel::controls {

enum TRzControlButtonStyle : uint8_t { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
DECLARE_ENUM_INFO(TRzControlButtonStyle)

class TRzControlButton : public TGraphicControl {
  DECLARE_CLASS(TRzControlButton, TGraphicControl)
public:
  explicit TRzControlButton(TComponent* owner);
  ~TRzControlButton() override;

  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  virtual void SetGlyph(TBitmap* value);
  int NumGlyphs() const { return FNumGlyphs; }
  virtual void SetNumGlyphs(int value);
  bool RepeatClicks() const { return FRepeatClicks; }
  void SetRepeatClicks(bool value) { FRepeatClicks = value; }
  uint16_t InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(uint16_t value) { FInitialDelay = value; }
  uint16_t Delay() const { return FDelay; }
  void SetDelay(uint16_t value) { FDelay = value; }
  TRzControlButtonStyle Style() const { return FStyle; }
  virtual void SetStyle(TRzControlButtonStyle value);
  bool ButtonDown() const { return FButtonDown; }
  bool Hovered() const { return FHovered; }
  TTimer* RepeatClickTimer() const { return FRepeatClickTimer; }
  virtual TPoint GlyphExtent();
  // A tick of the repeat timer (tests call it by hand).
  void RepeatTick();

  void WndProc(TMessage& m) override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  virtual void DrawFace(TRect& rect);
  virtual void DrawArrowFace(TRect& rect);
  virtual void DrawDropDownFace(TRect& rect);
  virtual void PaintBitmapGlyph(TRect rect);
  virtual void MouseEntered();
  virtual void MouseLeft();

private:
  bool ActiveFace() const;
  void ClassicFrame(TRect& rect);
  void GlyphChanged();

  bool FButtonDown = false;
  bool FTracking = false;
  bool FFlat = false;
  bool FHovered = false;
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  bool FRepeatClicks = false;
  TTimer* FRepeatClickTimer = nullptr;  // owned as a component
  uint16_t FInitialDelay = 400;
  uint16_t FDelay = 100;
  TRzControlButtonStyle FStyle = cbsNone;
};

}  // namespace tarnel::controls
