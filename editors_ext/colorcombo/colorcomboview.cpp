// The colour combo's editor layout and painting.
#include "editors_ext/colorcombo/colorcomboview.h"

#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/extbase/extvalues.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Turns an edit value into a colour box with text and paints it. The view data first matches the
// value against the list, which sets the found flag, the box colour and the text; Calculate then
// copies the display settings into the view info and splits the client area between box and text.
// Paint works from those stored results alone. Calculate and Paint both read the found flag, so
// EditValueToDrawValue has to run before them.
IMPLEMENT_CLASS(TcxCustomColorComboBoxViewInfo)

void TcxCustomColorComboBoxViewInfo::Offset(int dx, int dy) {
  TcxCustomTextEditViewInfo::Offset(dx, dy);
  ColorBoxRect.Left += dx;
  ColorBoxRect.Right += dx;
  ColorBoxRect.Top += dy;
  ColorBoxRect.Bottom += dy;
}

void TcxCustomColorComboBoxViewInfo::Paint(TcxCanvas* canvas) {
  TcxCustomTextEditViewInfo::Paint(canvas);
  if (DefaultColorStyle == cxdcText && !FoundItem) return;
  // A listed colour is drawn as a plain colour even when the clear or custom style is set, as
  // those styles are meant for values outside the list.
  TcxDefaultColorStyle style = FoundItem ? (DefaultColorStyle == cxdcText ? cxdcText : cxdcColor) : DefaultColorStyle;
  cxDrawColorBox(canvas, ColorBoxRect, ColorBoxFrameColor, ColorBoxColor, BackgroundColor, style);
}

IMPLEMENT_CLASS(TcxCustomColorComboBoxViewData)

void TcxCustomColorComboBoxViewData::CalculateViewInfoProperties(TcxCustomEditViewInfo* viewInfo) {
  auto* vi = static_cast<TcxCustomColorComboBoxViewInfo*>(viewInfo);
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  vi->ColorBoxAlign = properties->ColorBoxAlign();
  vi->ColorBoxWidth = properties->ColorBoxWidth();
  vi->ColorBoxFrameColor = properties->ColorBoxFrameColor();
  vi->ShowDescriptions = properties->ShowDescriptions();
  vi->DefaultColorStyle = properties->DefaultColorStyle();
  // The handler may replace the colour chosen by EditValueToDrawValue, but a listed value keeps
  // its own.
  if (vi->DefaultColorStyle == cxdcCustom && !vi->FoundItem) properties->DoGetDefaultColor(vi->ColorBoxColor);
}

void TcxCustomColorComboBoxViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                               TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                               const TPoint& p) {
  TcxCustomComboBoxViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
  // Empty bounds leave the settings and the box of the previous calculation untouched.
  if (bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top) return;
  auto* vi = static_cast<TcxCustomColorComboBoxViewInfo*>(viewInfo);
  CalculateViewInfoProperties(vi);
  // A reference, so the cuts below narrow ClientRect itself and TextRect follows: with a box 30
  // wide on the left of a client starting at 0, the text starts at 32.
  TRect& client = vi->ClientRect;
  vi->ColorBoxRect = client;
  if (vi->DefaultColorStyle == cxdcText && !vi->FoundItem) {
    // Zero width gives the text the whole client area.
    vi->ColorBoxRect.Right = vi->ColorBoxRect.Left;
  } else if (vi->ShowDescriptions) {
    if (vi->ColorBoxAlign == cbaLeft) {
      vi->ColorBoxRect.Right = vi->ColorBoxRect.Left + vi->ColorBoxWidth;
      client.Left = vi->ColorBoxRect.Right;
    } else {
      vi->ColorBoxRect.Left = vi->ColorBoxRect.Right - vi->ColorBoxWidth;
      client.Right = vi->ColorBoxRect.Left;
    }
  }
  int vertical = IsInplace ? 1 : 2;
  vi->TextRect = TRect{client.Left + 2, client.Top + vertical, client.Right - 2, client.Bottom - vertical};
  if (!vi->ShowDescriptions) vi->Text.clear();
}

void TcxCustomColorComboBoxViewData::EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue,
                                                          TcxCustomEditViewInfo* viewInfo) {
  TcxCustomComboBoxViewData::EditValueToDrawValue(canvas, editValue, viewInfo);
  auto* vi = static_cast<TcxCustomColorComboBoxViewInfo*>(viewInfo);
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  int index = properties->IndexOfValue(editValue);
  vi->FoundItem = index != -1;
  if (index != -1) {
    vi->ColorBoxColor = properties->GetColorByIndex(index);
    vi->Text = properties->GetDescriptionByIndex(index);
  } else if (properties->ColorComboStyle() == cxccsComboList && !cxIsVarNullOrEmpty(editValue)) {
    vi->ColorBoxColor = properties->DefaultColor();
    vi->Text = properties->GetDescriptionByIndex(-1);
  } else {
    properties->TranslateValue(editValue, vi->ColorBoxColor, vi->Text);
  }
}

}  // namespace tarnel::editors_ext
