// Labels with 3-D text styles, rotated or arc text, panel-style borders,
// shortened captions, a fly-by colour, and blinking on a timer shared by
// every label of the program.
#pragma once

#include <utility>
#include <vector>

#include "controls/framed/framecontroller.h"
#include "controls/drawing/framedrawing.h"
#include "platform/controls/label.h"

namespace tarnel::controls {

// Gives a plain label text styles, rotation, borders and blinking, and holds the state behind
// them. Simple setters go through one of two templates: SetAndInvalidate for what changes the
// painting alone, SetAndResize for what the auto size also depends on. Setters that touch further
// state, such as SetAngle and SetRotation, are written out separately. ShrinkByBorders and
// GrowByBorders carry the borders into the layout in opposite directions, one finding the room for
// the text and the other the box around it, so a change to one usually concerns the other.
enum TRotation : uint8_t { roNone, roFlat, roCurve };
// Where the centre of the arc lies in the label; painting reads it for roCurve only.
enum TCenterPoint : uint8_t {
  cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter, cpLowerLeft, cpLowerCenter,
  cpLowerRight
};
// DrawFlags turns ccAtEnd into DT_END_ELLIPSIS and ccWithinPath into DT_PATH_ELLIPSIS.
enum TRzCondenseCaption : uint8_t { ccNone, ccAtEnd, ccWithinPath };
DECLARE_ENUM_INFO(TRotation)
DECLARE_ENUM_INFO(TCenterPoint)
DECLARE_ENUM_INFO(TRzCondenseCaption)

// Messages between the blink list and the labels.
constexpr uint32_t RZ_ISBLINKING = 0xB3E8;
// A nonzero low byte in WParam means the on phase. A label that is not blinking ignores the
// message.
constexpr uint32_t RZ_BLINK = 0xB3E9;

// The frame controller is linked through IFramingNotify, whose FramingChanged copies the
// controller's frame into the fields below.
class TRzLabel : public TLabel, public IFramingNotify {
  DECLARE_CLASS(TRzLabel, TLabel)
public:
  explicit TRzLabel(TComponent* owner);
  ~TRzLabel() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefineProperties(TFiler& filer) override;

  // Degrees from 0 to 359, counter-clockwise. With roCurve it is the place of the first letter.
  int Angle() const { return FAngle; }
  virtual void SetAngle(int value);
  TRotation Rotation() const { return FRotation; }
  virtual void SetRotation(TRotation value);
  TCenterPoint CenterPoint() const { return FCenterPoint; }
  virtual void SetCenterPoint(TCenterPoint v) { SetAndInvalidate(FCenterPoint, v); }
  TColor BlinkColor() const { return FBlinkColor; }
  virtual void SetBlinkColor(TColor v) { SetAndInvalidate(FBlinkColor, v); }
  bool Blinking() const { return FBlinking; }
  virtual void SetBlinking(bool value);
  // Not a field of the label: the value lies in the shared blink list and holds for all labels,
  // and is 500 without a list.
  uint16_t BlinkIntervalOff() const;
  void SetBlinkIntervalOff(uint16_t value);
  uint16_t BlinkIntervalOn() const;
  void SetBlinkIntervalOn(uint16_t value);
  int BevelWidth() const { return FBevelWidth; }
  virtual void SetBevelWidth(int v) { SetAndResize(FBevelWidth, v); }
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx v) { SetAndResize(FBorderInner, v); }
  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx v) { SetAndResize(FBorderOuter, v); }
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides v) { SetAndResize(FBorderSides, v); }
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor v) { SetAndInvalidate(FBorderColor, v); }
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor v) { SetAndInvalidate(FBorderHighlight, v); }
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor v) { SetAndInvalidate(FBorderShadow, v); }
  int BorderWidth() const { return FBorderWidth; }
  virtual void SetBorderWidth(int v) { SetAndResize(FBorderWidth, v); }
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor v) { SetAndInvalidate(FFlatColor, v); }
  int FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(int v) { SetAndInvalidate(FFlatColorAdjustment, v); }
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* value);
  bool FlyByEnabled() const { return FFlyByEnabled; }
  virtual void SetFlyByEnabled(bool value);
  TColor FlyByColor() const { return FFlyByColor; }
  virtual void SetFlyByColor(TColor v) { SetAndInvalidate(FFlyByColor, v); }
  bool LightTextStyle() const { return FLightTextStyle; }
  // Drops one copy of raised or recessed text and so changes how far the copies reach, hence the
  // resize.
  virtual void SetLightTextStyle(bool v) { SetAndResize(FLightTextStyle, v); }
  TTextStyle TextStyle() const { return FTextStyle; }
  virtual void SetTextStyle(TTextStyle v) { SetAndResize(FTextStyle, v); }
  TColor HighlightColor() const { return FHighlightColor; }
  virtual void SetHighlightColor(TColor v) { SetAndInvalidate(FHighlightColor, v); }
  TColor ShadowColor() const { return FShadowColor; }
  virtual void SetShadowColor(TColor v) { SetAndInvalidate(FShadowColor, v); }
  int ShadowDepth() const { return FShadowDepth; }
  virtual void SetShadowDepth(int v) { SetAndResize(FShadowDepth, v); }
  TRzCondenseCaption CondenseCaption() const { return FCondenseCaption; }
  virtual void SetCondenseCaption(TRzCondenseCaption value);
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  // Does nothing; it gives the published About property a setter.
  void SetAbout(TRzAboutInfo) {}
  // The colour the text is drawn in now (font or blink colour).
  TColor CurrentColor() const { return FCurrentColor; }

  void FramingChanged() override;
  // Does not ask whether blinking is on; WndProc makes that test before calling it.
  virtual void SetBlinkState(bool on);
  virtual void ShrinkByBorders(TRect& rect, bool includeBorderWidth);
  virtual void GrowByBorders(TRect& rect);
  void WndProc(TMessage& m) override;

protected:
  void Paint() override;
  void AdjustBounds() override;
  // Setting the same value again does nothing, not even a repaint. V is deduced from both
  // arguments, so field and value must have the same type.
  template <class V>
  void SetAndInvalidate(V& field, V value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  // For the settings the auto size depends on.
  template <class V>
  void SetAndResize(V& field, V value) {
    if (field == value) return;
    field = value;
    // Returns early while loading or without auto size, so the repaint is asked for separately.
    AdjustBounds();
    Invalidate();
  }

private:
  int Inset(TFrameStyleEx style) const;
  unsigned DrawFlags();
  // The copies of the text the painting draws, each in its colour at its
  // offset: the auto size makes room for them all.
  std::vector<std::pair<TColor, TPoint>> TextPasses() const;
  // How far those copies reach past the text on each side (all >= 0).
  TRect TextPassesReach() const;
  void DrawLabelText(TCanvas* c, TRect t);
  void DrawArcText(TCanvas* c);
  void FixFontForRotation();

  int FAngle = 0;
  TColor FBlinkColor = clHighlight;
  bool FBlinking = false;
  int FBevelWidth = 1;
  TFrameStyleEx FBorderInner = fsxNone;
  TFrameStyleEx FBorderOuter = fsxNone;
  TSides FBorderSides = sdAllSides;
  TColor FBorderColor = clBtnFace;
  TColor FBorderHighlight = clBtnHighlight;
  TColor FBorderShadow = clBtnShadow;
  int FBorderWidth = 0;
  TColor FFlatColor = clBtnShadow;
  int FFlatColorAdjustment = 30;
  // Not owned; Notification clears it when the controller goes.
  TRzFrameController* FFrameController = nullptr;
  TCenterPoint FCenterPoint = cpCenter;
  // The font colour from before the mouse came in.
  TColor FSavedFontColor = clWindowText;
  bool FFlyByEnabled = false;
  TColor FFlyByColor = clHighlight;
  bool FLightTextStyle = false;
  TTextStyle FTextStyle = tsNormal;
  TRotation FRotation = roNone;
  TColor FHighlightColor = clBtnHighlight;
  TColor FShadowColor = clBtnShadow;
  int FShadowDepth = 2;
  TRzCondenseCaption FCondenseCaption = ccNone;
  // The colour to go back to in the off phase and when blinking ends.
  TColor FFontColor = clWindowText;
  TColor FCurrentColor = clWindowText;
  // True only while the constructor switches ParentColor on.
  bool FInitialisingColor = false;
};

// The shared blink timer's state, for tests: the number of labels
// registered and a tick run by hand.
int BlinkingControlsCount();
void BlinkTick();

}  // namespace tarnel::controls
