// What a text editor draws while its inner edit is hidden: the text, its
// rectangle and flags, the selection, and a cache of the broken rows that
// repaints reuse; and the view data that computes them.
#pragma once

#include <cstdint>
#include <string>

#include "editors/painting/textoutput.h"
#include "editors/textedit/texteditproperties.h"
#include "editors/viewinfo/editviewinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
public:
  TcxCustomTextEditViewInfo();
  ~TcxCustomTextEditViewInfo() override;
  void Offset(int dx, int dy) override;
  void Paint(TcxCanvas* canvas) override;
  virtual void DrawText(TcxCanvas* canvas);
  // A hook that may change the font before the text is drawn.
  virtual void PrepareCanvasFont(TcxCanvas*) {}
  bool GetHintInfo(TcxCanvas* canvas, const TPoint& p, std::string& text, bool& isMultiLine, TRect& textRect) override;
  // Forgets the cached rows (every calculation does).
  void InvalidateRows() { RowsValid = false; }

  bool ComboBoxStyle = false;
  bool DrawSelected = false;  // drawn as a selected grid row
  uint32_t TextFlags = 0;
  TcxEditEditingStyle EditingStyle = esEdit;
  bool IsEditPopupOpen = false;
  int SelStart = 0;
  int SelLength = 0;
  TColor SelTextColor = clHighlightText;
  TColor SelBackgroundColor = clHighlight;
  std::string Text;
  // The row cache the text painting fills once and redraws from.
  bool EndEllipsisForLastRow = false;
  bool RowsValid = false;
  int RowCount = 0;
  int CachedSelStart = 0;
  int CachedSelLength = 0;
  TColor CachedSelBackgroundColor = clNone;
  TColor CachedSelTextColor = clNone;
  // The font the rows were measured with (see FontHandleGeneration).
  HFONT CachedFont = nullptr;
  unsigned CachedFontGeneration = 0;
  TcxTextParams TextParams;
  TRect RowsRect;
  TcxTextRows TextRows;
  std::wstring RowsText;  // what TextRows point into
  TRect TextRect;
};

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxCustomTextEditProperties* TextProperties() const {
    return static_cast<TcxCustomTextEditProperties*>(Properties);
  }
  void CacheStyleAndProperties() override;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
  void EditValueToDrawValue(TcxCanvas* canvas, const Variant& editValue, TcxCustomEditViewInfo* viewInfo) override;
  TRect GetButtonsAndClientExtent(TcxCustomEditViewInfo* viewInfo) const override;
  TSize GetContentSize(TcxCanvas* canvas, const Variant& editValue,
                       const TcxEditSizeProperties& sizeProperties) override;

  virtual bool IsInnerEditShown() const;
  virtual bool UsesComboBoxLook() const { return false; }
  virtual void PrepareTextFlags(TcxCanvas* canvas, TcxCustomTextEditViewInfo* viewInfo);
  virtual void DisplayValueToDrawText(const Variant& displayValue, TcxCustomTextEditViewInfo* viewInfo);
  virtual uint32_t GetDrawTextFlags() const;
  virtual TRect GetTextMargins() const;

  // The drawn text is the bound data's own display text.
  bool DrawsDataDisplayText = false;
};

}  // namespace tarnel::editors
