// The track bar editor: an integer between Min and Max picked by dragging
// a thumb, clicking beside it or with the keys, with an optional selection
// range, tick marks or numbers on either side, and a rectangular, arrow or
// own-drawn thumb; its properties and its style.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/event.h"

#include "editors/core/customedit.h"
#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors_ext {

enum TcxTrackBarTextOrientation : uint8_t { tbtoHorizontal, tbtoVertical };
DECLARE_ENUM_INFO(TcxTrackBarTextOrientation)
enum TcxTrackBarThumbType : uint8_t { cxttNone, cxttRegular, cxttCustom };
DECLARE_ENUM_INFO(TcxTrackBarThumbType)
enum TcxTrackBarTickType : uint8_t { tbttTicks, tbttNumbers, tbttValueNumber };
DECLARE_ENUM_INFO(TcxTrackBarTickType)
enum TcxTrackBarTickMarks : uint8_t { cxtmBoth, cxtmTopLeft, cxtmBottomRight };
DECLARE_ENUM_INFO(TcxTrackBarTickMarks)
enum TcxTrackBarThumbStep : uint8_t { cxtsNormal, cxtsJump };
DECLARE_ENUM_INFO(TcxTrackBarThumbStep)

using TcxGetThumbRectEvent = TEventHandler<void(TObject* Sender, TRect& ARect)>;
using TcxDrawThumbEvent = TEventHandler<void(TObject* Sender, TcxCanvas* ACanvas, const TRect& ARect)>;

// What the mouse does to the track bar, as bits of the interaction state.
enum : uint8_t { cxtbMouseInside = 1, cxtbMouseOverThumb = 2, cxtbMousePressed = 4 };

// The track bar's settings, and the state the control and its view share:
// the mouse bits and the last computed track, thumb and scale.
class TcxCustomTrackBarProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomTrackBarProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomTrackBarProperties(TPersistent* owner);
  ~TcxCustomTrackBarProperties() override;
  // The base settings, every track bar setting and the three events.
  void Assign(TPersistent* source) override;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  int32_t BorderWidth() const { return FBorderWidth; }
  // Negative values become 0.
  void SetBorderWidth(int32_t value);
  int32_t Frequency() const { return FFrequency; }
  // Negative values become 0.
  void SetFrequency(int32_t value);
  int32_t Min() const { return FMin; }
  // Raises Max to it when below.
  void SetMin(int32_t value);
  int32_t Max() const { return FMax; }
  // Ignored unless above Min.
  void SetMax(int32_t value);
  TcxTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxTrackBarOrientation value);
  TcxTrackBarTextOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxTrackBarTextOrientation value);
  int32_t PageSize() const { return FPageSize; }
  // At least 1 (EPropertyError otherwise).
  void SetPageSize(int32_t value);
  int32_t SelectionStart() const { return FSelectionStart; }
  void SetSelectionStart(int32_t value);
  int32_t SelectionEnd() const { return FSelectionEnd; }
  void SetSelectionEnd(int32_t value);
  // Both ends at once without a change notice (the selection that follows
  // the keys and the mouse; the position change repaints).
  void StoreSelection(int32_t start, int32_t end);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor value);
  bool ShowTicks() const { return FShowTicks; }
  void SetShowTicks(bool value);
  TcxTrackBarThumbType ThumbType() const { return FThumbType; }
  void SetThumbType(TcxTrackBarThumbType value);
  bool ShowTrack() const { return FShowTrack; }
  void SetShowTrack(bool value);
  TColor TickColor() const { return FTickColor; }
  void SetTickColor(TColor value);
  TcxTrackBarTickType TickType() const { return FTickType; }
  void SetTickType(TcxTrackBarTickType value);
  TcxTrackBarTickMarks TickMarks() const { return FTickMarks; }
  void SetTickMarks(TcxTrackBarTickMarks value);
  int32_t TickSize() const { return FTickSize; }
  // At least 1 (EPropertyError otherwise).
  void SetTickSize(int32_t value);
  TColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TColor value);
  int32_t TrackSize() const { return FTrackSize; }
  void SetTrackSize(int32_t value);
  int32_t ThumbHeight() const { return FThumbHeight; }
  void SetThumbHeight(int32_t value);
  int32_t ThumbWidth() const { return FThumbWidth; }
  void SetThumbWidth(int32_t value);
  TColor ThumbColor() const { return FThumbColor; }
  void SetThumbColor(TColor value);
  TColor ThumbHighlightColor() const { return FThumbHighlightColor; }
  void SetThumbHighlightColor(TColor value);
  TcxTrackBarThumbStep ThumbStep() const { return FThumbStep; }
  void SetThumbStep(TcxTrackBarThumbStep value) { FThumbStep = value; }

  TcxGetThumbRectEvent OnGetThumbRect;
  TcxDrawThumbEvent OnDrawThumb;

  // A value clamped to Min..Max.
  virtual int32_t CorrectPosition(int32_t value) const;
  // Changed, marked as a change of the position or the thumb only.
  virtual void PositionChanged();
  bool IsPositionOnlyChange() const { return FPositionOnlyChange; }
  // The position a value gives: integers as they are, integer texts read,
  // anything else Min (not clamped).
  int32_t GetPositionFromValue(const Variant& value) const;

  bool CanCompareEditValues() const override { return true; }
  TClass GetEditClass() const override;
  TClass GetStyleClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override { return 69; }
  // The clamped position as an integer.
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;

  // The state shared with the control and the view.
  uint8_t MouseState = 0;
  TRect TrackRect;
  TRect ThumbRect;
  int ThumbLength = 0;
  double PixelsPerValue = 0;

private:
  bool FAutoSize = true;
  int32_t FBorderWidth = 0;
  int32_t FFrequency = 1;
  int32_t FMin = 0;
  int32_t FMax = 10;
  TcxTrackBarOrientation FOrientation = tboHorizontal;
  TcxTrackBarTextOrientation FTextOrientation = tbtoHorizontal;
  int32_t FPageSize = 1;
  int32_t FSelectionStart = 0;
  int32_t FSelectionEnd = 0;
  TColor FSelectionColor = clHighlight;
  bool FShowTicks = true;
  TcxTrackBarThumbType FThumbType = cxttRegular;
  bool FShowTrack = true;
  TColor FTickColor = clWindowText;
  TcxTrackBarTickType FTickType = tbttTicks;
  TcxTrackBarTickMarks FTickMarks = cxtmBottomRight;
  int32_t FTickSize = 3;
  TColor FTrackColor = clWindow;
  int32_t FTrackSize = 5;
  int32_t FThumbHeight = 12;
  int32_t FThumbWidth = 7;
  TColor FThumbColor = clBtnFace;
  TColor FThumbHighlightColor = clSilver;
  TcxTrackBarThumbStep FThumbStep = cxtsNormal;
  bool FPositionOnlyChange = false;
};

class TcxTrackBarProperties : public TcxCustomTrackBarProperties {
  DECLARE_CLASS(TcxTrackBarProperties, TcxCustomTrackBarProperties)
public:
  using TcxCustomTrackBarProperties::TcxCustomTrackBarProperties;
};

class TcxTrackBarStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxTrackBarStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxCustomTrackBar : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomTrackBar, TcxCustomEdit)
public:
  explicit TcxCustomTrackBar(TComponent* owner);
  ~TcxCustomTrackBar() override;

  TcxTrackBarProperties* Properties() { return static_cast<TcxTrackBarProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxTrackBarProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TcxCustomTrackBarProperties* ActiveTrackBarProperties() {
    return static_cast<TcxCustomTrackBarProperties*>(ActiveProperties());
  }
  TClass GetPropertiesClass() const override;

  int32_t Position();
  // A user's change: asks DoEditing, fires OnChange and posts the value.
  // Not clamped.
  void SetPosition(int32_t value);
  bool IsSelecting() const { return FSelecting; }

  bool CanFocus() override { return TcxCustomEdit::CanFocus(); }
  bool CanFocusOnMouseDown() override { return true; }
  void GetSizeProperties(TcxEditSizeProperties& properties) override;
  void WndProc(TMessage& message) override;

protected:
  bool CanResize(int& newWidth, int& newHeight) override;
  void UpdateDisplayValue() override;
  void PropertiesChanged(TObject* sender) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseEnter(TControl* control) override;
  void DoMouseLeave(TControl* control) override;

private:
  // Sets the mouse bits and repaints the thumb when they changed.
  void SetMouseState(uint8_t state);
  void FollowWithSelection(int32_t value);
  int32_t FSelectionAnchor = 0;
  bool FSelecting = false;
};

class TcxTrackBar : public TcxCustomTrackBar {
  DECLARE_CLASS(TcxTrackBar, TcxCustomTrackBar)
public:
  using TcxCustomTrackBar::TcxCustomTrackBar;
};

}  // namespace tarnel::editors_ext
