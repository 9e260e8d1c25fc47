// What a check box looks like in one state: where the check and the caption
// go, the check's look under the mouse and keys, and the view data that
// computes it.
#pragma once

#include <cstdint>
#include <string>

#include "editors/checkbox/checkbox.h"
#include "editors/textedit/texteditview.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// The check button states of a check box.
enum : int { cxCheckNormal = 0, cxCheckHot = 1, cxCheckPressed = 2, cxCheckDisabled = 3 };

// The caption is the text view info's text, drawn in its text rectangle
// with the canvas text flags of the caption in TextFlags.
class TcxCustomCheckBoxViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxCustomCheckBoxViewInfo();
  ~TcxCustomCheckBoxViewInfo() override;
  // Also the check button state and the native check state.
  void Assign(TcxContainerViewInfo* source) override;
  void Offset(int dx, int dy) override;
  // Adds the check rectangle when the check looks otherwise than in `old`.
  TcxRegion* CreateRegion(TcxContainerViewInfo* old);
  bool Repaint(TWinControl* control, TcxCustomEditViewInfo* old, const TRect& innerEditRect) override;
  void Paint(TcxCanvas* canvas) override;
  // The caption never asks for a hint.
  bool GetHintInfo(TcxCanvas* canvas, const TPoint& p, std::string& text, bool& isMultiLine, TRect& textRect) override;
  bool LooksLike(const TcxCustomCheckBoxViewInfo& other) const;

  TAlignment Alignment = taLeftJustify;
  TcxContainerBorderStyle CheckBorderStyle = cbsNone;
  TRect CheckBoxRect;
  TRect FocusRect;
  TBitmap* Glyph = nullptr;  // the properties', not owned
  int GlyphCount = 0;
  int CheckBoxButtonState = cxCheckNormal;
  bool FullFocusRect = false;
  TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
  TcxCheckBoxState State = cbsUnchecked;
  int NativeCheckState = 0;  // 0 without visual styles
  bool DrawParentBackground = false;
};

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;

  // The check box draws no frame of its own around the editor: the
  // style's border goes to the check.
  TcxContainerBorderStyle GetContainerBorderStyle(int hotState) const override;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;
  // The caption's canvas text flags.
  virtual TcxTextFlags GetDrawTextFlags() const;

  TcxCustomCheckBoxProperties* CheckBoxProperties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(Properties);
  }
  // Whether the check is painted with the visual styles' button.
  bool IsNativeCheck() const;
  TAlignment CheckAlignment() const { return IsInplace ? taCenter : HorzAlignment; }

private:
  void CalculateCheckBoxButtonState(TcxCustomCheckBoxViewInfo* viewInfo, TShiftState shift, int button,
                                    const TPoint& p, int before);
  void PlaceCheck(TcxCustomCheckBoxViewInfo* viewInfo, const TSize& check);
};

}  // namespace tarnel::editors
