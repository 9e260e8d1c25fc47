// Cell view infos: every visible element of a view (a tab, a record, a
// data cell, a header...) knows its bounds, borders, text, colours and
// mouse state, calculates itself on demand and paints itself through a
// short-lived cell painter made from the class the cell names.
#pragma once

#include <cstddef>
#include <new>
#include <string>

#include "grid/framework/gridcommon.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/control/mousetracking.h"
#include "lookandfeel/styles/styles.h"
#include "platform/classes/alignment.h"
#include "grid/namespace.h"

class TBitmap;
class TFont;

namespace tarnel::lookandfeel {
class TcxControl;
}

namespace tarnel::grid {

class TcxCustomGridCellPainter;
class TcxCustomGridController;
class TcxCustomGridHitTest;
class TcxCustomGridView;
class TcxCustomGridViewInfo;

// Painters take two arguments to be made, so their classes carry a factory.
class TcxCustomGridCellPainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual TcxCustomGridCellPainter* CreatePainter(TcxCanvas* canvas, class TcxCustomGridCellViewInfo* viewInfo) const;
  // Makes the painter in `place` (`size` bytes aligned for any object) for
  // one paint; nullptr when it does not fit or the factory cannot: then
  // CreatePainter makes it.
  virtual TcxCustomGridCellPainter* CreatePainterIn(void* place, size_t size, TcxCanvas* canvas,
                                                    TcxCustomGridCellViewInfo* viewInfo) const {
    return nullptr;
  }
};
using TcxCustomGridCellPainterClass = const TcxCustomGridCellPainterMeta*;

// The metaclass of a painter class T: its factory makes a T.
template <class T> class TcxGridCellPainterMetaOf : public TcxCustomGridCellPainterMeta {
public:
  using TcxCustomGridCellPainterMeta::TcxCustomGridCellPainterMeta;
  TcxCustomGridCellPainter* CreatePainter(TcxCanvas* canvas, TcxCustomGridCellViewInfo* viewInfo) const override {
    return new T(canvas, viewInfo);
  }
  TcxCustomGridCellPainter* CreatePainterIn(void* place, size_t size, TcxCanvas* canvas,
                                            TcxCustomGridCellViewInfo* viewInfo) const override {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return sizeof(T) <= size ? new (place) T(canvas, viewInfo) : nullptr;
  }
};

class TcxCustomGridCellViewInfo : public TObject, public IcxMouseTrackingCaller, public IcxMouseCaptureOwner {
  DECLARE_CLASS(TcxCustomGridCellViewInfo, TObject)
public:
  TcxCustomGridCellViewInfo();
  ~TcxCustomGridCellViewInfo() override;

  bool Calculated = false;
  TAlignment AlignmentHorz = taLeftJustify;
  TcxAlignmentVert AlignmentVert = vaTop;
  TcxBorders Borders;
  TcxGridCellState State() const { return FState; }
  std::string Text;
  bool Visible = true;
  TRect Bounds;
  bool MultiLine = false;
  bool MultiLinePainting = false;
  TcxStyleDrawParams Params;
  bool Destroying() const { return FDestroying; }
  bool ParamsCalculated() const { return FParamsCalculated; }

  // IcxMouseCaptureOwner / IcxMouseTrackingCaller.
  void MouseCaptureLost() override { CaptureLost(); }
  void MouseLeave() override;

  virtual void CaptureLost() { SetState(gcsNormal); }
  virtual void AfterCalculateBounds(TRect& bounds) {}
  virtual void AfterCustomDraw(TcxCanvas* canvas);
  virtual void BeforeCustomDraw(TcxCanvas* canvas);
  virtual void BeforeStateChange() {}
  virtual void CalculateContentBounds(TRect& r);
  virtual int CalculateHeight() = 0;
  virtual int CalculateWidth() = 0;
  virtual void Click() {}
  virtual bool DoCustomDraw(TcxCanvas* canvas) { return false; }
  virtual bool DoCustomDrawBackground(TcxCanvas* canvas) { return false; }
  virtual void CalculateParams();
  virtual bool CustomDraw(TcxCanvas* canvas);
  virtual bool CustomDrawBackground(TcxCanvas* canvas);
  virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
  virtual TcxAlignmentVert GetAlignmentVert() { return vaTop; }
  virtual TBitmap* GetBackgroundBitmap() { return nullptr; }
  virtual void GetBorderBounds(TcxBorder side, TRect& r);
  virtual TColor GetBorderColor(TcxBorder side) = 0;
  virtual TcxBorders GetBorders() { return {}; }
  virtual int GetBorderWidth(TcxBorder side) = 0;
  virtual TcxCanvas* GetCanvas() = 0;
  virtual int GetCellHeight(int textHeight, int fontHeight) { return textHeight + 4; }
  virtual int GetContentHeight();
  virtual int GetContentWidth();
  virtual TcxControl* GetControl() { return nullptr; }
  virtual int GetHeight() { return Bounds.Height(); }
  virtual TClass GetHitTestClass() = 0;
  virtual bool HasMouseStates() { return false; }
  // A check-like cell toggles its pressed state on each press and never
  // clicks on release.
  virtual bool IsCheck() { return false; }
  virtual bool HasMouseCapture();
  virtual bool GetMultiLine() { return false; }
  virtual bool GetMultiLinePainting() { return MultiLine; }
  virtual TcxCustomGridCellPainterClass GetPainterClass();
  virtual bool GetShowEndEllipsis() { return false; }
  virtual void GetText(std::string& text) { text.clear(); }
  virtual void GetTextAreaBounds(TRect& r);
  virtual int CalculateCellHeight(TcxCustomGridViewInfo* viewInfo, int fontHeight);
  virtual bool HasBackgroundBitmap() { return GetBackgroundBitmap() != nullptr; }
  virtual void GetViewParams(TcxStyleDrawParams& params) {}
  virtual bool GetVisible() { return Visible; }
  virtual int GetWidth() { return Bounds.Width(); }
  virtual bool HasCustomDraw() { return false; }
  virtual bool HasCustomDrawBackground() { return false; }
  virtual bool IsOwnHitTest(TcxCustomGridHitTest* hitTest);
  virtual void InitHitTest(TcxCustomGridHitTest* hitTest);
  virtual bool InvalidateOnStateChange() { return true; }
  virtual void Offset(int dx, int dy);
  virtual void RestoreParams(const TcxStyleDrawParams& params) { Params = params; }
  virtual void SaveParams(TcxStyleDrawParams& params) { params = Params; }
  virtual void SetMouseCapture(bool value);
  virtual void SetWidth(int value) { Bounds.Right = Bounds.Left + value; }
  virtual void StateChanged();
  virtual void AfterRecalculation() {}
  virtual void BeforeRecalculation() { FParamsCalculated = false; }
  virtual void Calculate(int leftBound, int topBound, int width = -1, int height = -1);
  void Calculate(const TRect& bounds) { Calculate(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()); }
  // nullptr outside the bounds or without a hit-test class.
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);
  virtual void Invalidate();
  virtual bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift);
  virtual bool MouseMove(TcxCustomGridHitTest* hitTest, TShiftState shift);
  virtual bool MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift);
  virtual void Paint(TcxCanvas* canvas = nullptr);

  void GetContentBounds(TRect& r);
  TRect ContentBounds() {
    TRect r;
    GetContentBounds(r);
    return r;
  }
  int GetBorderWidthIfBordered(TcxBorder side);
  int MeasureTextHeight();
  int MeasureTextWidth();
  int CalculateTextHeight();
  int CalculateTextWidth();
  void SetState(TcxGridCellState value);
  void CalculateParamsOnce();
  TcxTextFlags GetTextAttributes(bool forPainting);
  void Recalculate();
  void DoOffset(int dx, int dy);
  // Makes a cell kept for another record look as if it were made anew:
  // no mouse state, capture or tracking, nothing calculated. Whoever may
  // still hold it sees it as gone (a watched cell is no longer alive).
  virtual void PrepareForReuse();

protected:
  void MarkDestroying() { FDestroying = true; }
  // Places a cell whose parameters still hold (a kept cell moved to another
  // record that draws the same) without calculating them again.
  void PlaceWithKeptParams(const TRect& bounds) {
    Bounds = bounds;
    FContentBoundsCache = TRect{};
    FParamsCalculated = true;
    Calculated = true;
  }

private:
  bool FCalculatingParams = false;
  bool FParamsCalculated = false;
  TRect FContentBoundsCache;
  bool FDestroying = false;
  TcxGridCellState FState = gcsNormal;
};

// A cell of a view: it draws on the view's site and repaints through the
// view's change requests.
class TcxCustomGridViewCellViewInfo : public TcxCustomGridCellViewInfo {
  DECLARE_CLASS(TcxCustomGridViewCellViewInfo, TcxCustomGridCellViewInfo)
public:
  explicit TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* gridViewInfo);
  ~TcxCustomGridViewCellViewInfo() override;
  TcxCustomGridViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridView* GetGridView() const;
  TcxCustomGridController* GetController() const;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() const;

  void AfterCalculateBounds(TRect& bounds) override;
  TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  bool IsOwnHitTest(TcxCustomGridHitTest* hitTest) override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  void Invalidate() override;
  bool MouseMove(TcxCustomGridHitTest* hitTest, TShiftState shift) override;
  void PrepareForReuse() override;

  virtual bool GetHotTrack() { return false; }
  virtual bool GetShowHint() { return false; }
  virtual void GetHintArea(TRect& r) { GetContentBounds(r); }
  virtual bool NeedShowHint(const TPoint& p, std::string& text, TRect& textBounds, bool& isMultiLine) {
    return false;
  }
  void CheckHint(TcxCustomGridHitTest* hitTest);

private:
  TcxCustomGridViewInfo* FGridViewInfo;
};

// Paints one cell; made for one paint and freed after it.
class TcxCustomGridCellPainter : public TObject {
  DECLARE_CLASS_META(TcxCustomGridCellPainter, TObject, TcxGridCellPainterMetaOf<TcxCustomGridCellPainter>)
public:
  TcxCustomGridCellPainter(TcxCanvas* canvas, TcxCustomGridCellViewInfo* viewInfo)
      : FCanvas(canvas), FViewInfo(viewInfo) {}
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }

  virtual void AfterPaint() {}
  virtual void BeforePaint() {}
  virtual void DrawBackground();
  virtual bool DrawBackgroundBitmap(TcxCanvas* canvas, const TRect& r);
  virtual void DrawBorder(TcxBorder side);
  virtual void DrawBorders();
  virtual void DrawContent();
  virtual void DrawText();
  virtual bool ExcludeFromClipRect() { return false; }
  virtual bool CanPaint();
  virtual void DoPaint();
  virtual void MainPaint();
  bool IsMainCanvasInUse() { return FCanvas == FViewInfo->GetCanvas(); }

private:
  TcxCanvas* FCanvas;
  TcxCustomGridCellViewInfo* FViewInfo;
};

}  // namespace tarnel::grid
