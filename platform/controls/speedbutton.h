// Speed buttons: windowless buttons with a glyph and a caption, flat ones
// that show their frame only under the mouse, and groups of buttons that
// stay down one at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls/control.h"

class TBitmap;

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
DECLARE_ENUM_INFO(TButtonLayout)

// A button without a window of its own. A click (press and release over
// the button) fires OnClick. Buttons of one parent with the same non-zero
// GroupIndex form a group: clicking one puts it down and the one that was
// down up; with AllowAllUp a click on the down button puts it up as well.
// A button outside a group (GroupIndex 0) never stays down.
//
// The glyph holds NumGlyphs images side by side: up, disabled, pressed and
// down; a missing disabled image is drawn embossed from the up one. The
// colour of a glyph's bottom-left pixel is transparent. Margin is the space
// between the edge and the glyph (-1: glyph and caption centred), Spacing
// the space between glyph and caption (-1: the free space shared out).
class TSpeedButton : public TGraphicControl {
  DECLARE_CLASS(TSpeedButton, TGraphicControl)
public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  // Given to the whole group.
  void SetAllowAllUp(bool value);
  bool Down() const { return FDown; }
  // Putting one button of a group down puts the others up; putting the down
  // button up needs AllowAllUp. Outside a group the button stays up.
  void SetDown(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* value);
  int GroupIndex() const { return FGroupIndex; }
  // Negative values raise EInvalidOperation naming the button.
  void SetGroupIndex(int value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return FMargin; }
  // -1 or more (EInvalidOperation otherwise).
  void SetMargin(int value);
  int NumGlyphs() const { return FNumGlyphs; }
  // 1 to 4 (EInvalidOperation otherwise).
  void SetNumGlyphs(int value);
  int Spacing() const { return FSpacing; }
  // -1 or more (EInvalidOperation otherwise).
  void SetSpacing(int value);
  // Whether the button is drawn pressed now: down, or held by the mouse.
  bool Pressed() const { return FDown || FHeld; }
  // Whether the mouse is over the button (what a flat button shows).
  bool MouseInControl() const { return FMouseInControl; }

  // The places of glyph and caption inside `client`, as Paint draws them
  // (before the one-pixel shift of a pressed button).
  void CalcLayout(const TRect& client, TRect& glyphRect, TRect& textRect);

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMTextChanged(TMessage& m);
  void GlyphChanged(TObject* sender);
  // The other buttons of this button's group on the same parent.
  template <class F> void ForGroup(F each);
  void CheckRange(int value, int low, int high, const char* property) const;
  void DrawGlyph(TCanvas& canvas, const TRect& place);

  std::unique_ptr<TBitmap> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  int FGroupIndex = 0;
  int FMargin = -1;
  int FSpacing = 4;
  int FNumGlyphs = 1;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FFlat = false;
  bool FHeld = false;  // pressed with the mouse, over the button
  bool FTracking = false;  // the mouse went down on the button
  bool FMouseInControl = false;
};
