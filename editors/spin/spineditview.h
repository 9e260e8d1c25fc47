// What a spin editor looks like in one state: its text as a text editor's,
// and its spin buttons placed together, with the size of their arrows and
// the line that separates themed buttons; and the view data that places
// them.
#pragma once

#include "editors/spin/spineditproperties.h"
#include "editors/textedit/texteditview.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
public:
  void Paint(TcxCanvas* canvas) override;
  void DrawButtonBorder(TcxCanvas* canvas, int buttonVisibleIndex, const TRect& r,
                        TcxEditButtonStyle buttonStyle) override;
  void DrawButtonContent(TcxCanvas* canvas, int buttonVisibleIndex, TColor brushColor, TColor penColor,
                         const TRect& r) override;
  void Offset(int dx, int dy) override;

  TcxSpinEditButtonsPosition ButtonsPosition = sbpVert;
  // Width and height of an up arrow; the lines of every spin arrow.
  TSize ArrowSize;
  // Themed buttons: the line between the two main buttons, from one end
  // point to the other (both drawn); none when the points are equal and
  // HasSeparator is false.
  bool HasSeparator = false;
  TPoint SeparatorFrom, SeparatorTo;
};

class TcxSpinEditViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  TcxCustomSpinEditProperties* SpinProperties() const {
    return static_cast<TcxCustomSpinEditProperties*>(Properties);
  }
  // A key holds a button: the mouse presses none meanwhile.
  bool CanPressButton(TcxCustomEditViewInfo*, int) override { return PressedByKey == 0; }
  bool IsButtonPressed(TcxCustomEditViewInfo* viewInfo, int buttonVisibleIndex) override;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  // Places every spin button at once, on the first (outermost) call.
  void CalculateButtonBounds(TcxCanvas* canvas, TcxCustomEditViewInfo* viewInfo, TRect& room,
                             int visibleIndex) override;
  // Puts the spin buttons back where they were placed after the base has
  // laid out its frames; then their native states.
  void CalculateButtonsViewInfo(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                const TPoint& p) override;
  void CalculateButtonNativeInfo(TcxEditButtonViewInfo*) override {}

  // The button a held key presses: 0 none, else its step + 1.
  int PressedByKey = 0;

private:
  void PlaceSpinButtons(TcxCanvas* canvas, TcxSpinEditViewInfo* viewInfo, const TRect& room);
  // What the placement gave each visible button.
  struct TPlaced {
    TRect Bounds, VisibleBounds;
    bool Left = false;
  };
  std::vector<TPlaced> FPlaced;
};

}  // namespace tarnel::editors
