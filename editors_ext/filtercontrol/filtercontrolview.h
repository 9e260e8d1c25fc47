// The filter control's layout (rows, their clickable texts and values, the
// add-condition caption, the focus rectangle, hit tests) and its painter,
// which draws everything into an off-screen bitmap first.
#pragma once

#include <memory>
#include <string>

#include "editors_ext/filtercontrol/filtercontrol.h"
#include "lookandfeel/painters/painters.h"
#include "editors_ext/namespace.h"

class TBitmap;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors_ext {

class TcxCustomFilterControl;
class TcxFilterControlPainter;

class TcxFilterControlViewInfo : public TObject {
  DECLARE_CLASS(TcxFilterControlViewInfo, TObject)
public:
  explicit TcxFilterControlViewInfo(TcxCustomFilterControl* control);
  ~TcxFilterControlViewInfo() override;
  TcxFilterControlViewInfo(const TcxFilterControlViewInfo&) = delete;
  TcxFilterControlViewInfo& operator=(const TcxFilterControlViewInfo&) = delete;

  TcxCustomFilterControl* Control() const { return FControl; }
  // Lays out every row, the add-condition caption and the focus.
  void Calculate();
  virtual void CalculateFocusRect();
  // The add-condition caption's state from the focus and the hot part.
  void CalculateAddConditionState();
  virtual void HitTest(TShiftState shift, const TPoint& p, TcxFilterControlHitInfo& hit);
  // One row in `rowBounds`: its button, texts and values.
  void CalculateBounds(TcxCustomRowViewInfo* row, const TRect& rowBounds);
  // Lays out one row again where it stands.
  void RecalculateRow(TcxCustomRowViewInfo* row) { CalculateBounds(row, row->RowRect); }
  int MeasureWidth(TcxCustomRowViewInfo* row);
  // Which part of the row lies under the point (the row contains it).
  void FindHit(TcxCustomRowViewInfo* row, const TPoint& p, TcxFilterControlHitInfo& hit);
  // Whether the value is drawn highlighted (hot, or focused in a focused
  // control).
  bool IsValueHighlighted(TcxConditionViewInfo* condition, int index);
  // The focused element's rectangle; empty for none.
  TRect FocusedElementRect();

  TcxFilterControlPainter* Painter() const { return FPainter.get(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TRect AddConditionRect{};
  std::string AddConditionCaption;
  TcxButtonState AddConditionButtonState = cxbsNormal;
  TRect FocusRect{};
  int MaxRowWidth = 0;
  int RowHeight = 0;
  int MinValueWidth = 0;
  bool Enabled = false;

private:
  void CalculateGroup(TcxGroupViewInfo* group);
  void CalculateCondition(TcxConditionViewInfo* condition);
  void CalculateValues(TcxConditionViewInfo* condition, int x);
  // A text's rectangle at x, its size + 2, centred in the row.
  TRect TextRect(const TRect& rowBounds, int x, const std::string& text, TFont* font);
  int TextWidth(TFont* font, const std::string& text);

  TcxCustomFilterControl* FControl;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxFilterControlPainter> FPainter;
};

class TcxFilterControlPainter : public TObject {
  DECLARE_CLASS(TcxFilterControlPainter, TObject)
public:
  explicit TcxFilterControlPainter(TcxCustomFilterControl* control) : FControl(control) {}
  // Everything onto the bitmap, then the bitmap onto `target`.
  void Paint(TcxCanvas* target);
  virtual void DrawRow(TcxCustomRowViewInfo* row);

private:
  TcxCanvas* Canvas();
  TcxCustomLookAndFeelPainterClass LFPainter();
  void DrawText(const std::string& text, const TRect& r, TFont* font, int dx);
  void DrawTextAt(int x, int y, const std::string& text, TFont* font);
  void DrawLevelLines(TcxCustomRowViewInfo* row);
  void FillPattern(const TRect& r);

  TcxCustomFilterControl* FControl;
};

}  // namespace tarnel::editors_ext
