// The family's own-drawn scroll bar: arrow buttons, thumb and tracks laid
// out by the bar itself and painted by its look-and-feel painter, arrow and
// page clicks repeated by a timer, and thumb dragging with snap-back.
#pragma once

#include <memory>

#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/painters.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/wincontrol.h"

class TBitmap;
class TTimer;

namespace tarnel::lookandfeel {

class TcxCanvas;
class TdxThemeChangedNotificator;

// The system's vertical scroll-bar width (cx) and horizontal scroll-bar
// height (cy).
TSize cxGetScrollBarSize();

class TcxScrollBar : public TCustomControl {
  DECLARE_CLASS(TcxScrollBar, TCustomControl)
public:
  explicit TcxScrollBar(TComponent* owner);
  ~TcxScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  // Width and height are kept; the layout follows.
  void SetKind(TScrollBarKind value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* value);
  int Max() const { return FMax; }
  void SetMax(int value) { SetScrollParams(FMin, value, FPosition, FPageSize, true); }
  int Min() const { return FMin; }
  void SetMin(int value) { SetScrollParams(value, FMax, FPosition, FPageSize, true); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value) { SetScrollParams(FMin, FMax, FPosition, value, true); }
  int Position() const { return FPosition; }
  void SetPosition(int value) { SetScrollParams(FMin, FMax, value, FPageSize, true); }
  bool UnlimitedTracking() const { return FUnlimitedTracking; }
  void SetUnlimitedTracking(bool value) { FUnlimitedTracking = value; }

  // Raises EInvalidOperation "Scrollbar property out of range" (the text
  // alone) for max < min or max < pageSize, changing nothing; a position
  // outside the range is clamped.
  void SetScrollParams(int min, int max, int position, int pageSize, bool redraw = true);
  // One scroll by a code, reported through Scroll first.
  void ScrollBy(TScrollCode code);

  void SetBounds(int left, int top, int width, int height) override;

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // The layout, for tests and for controls that place things beside it.
  TRect PartRect(TcxScrollBarPart part) const;
  TcxScrollBarPart PressedPart() const { return FPressedPart; }
  TcxScrollBarPart HotPart() const { return FHotPart; }
  int MinThumbSize() const { return FMinThumbSize; }
  uint32_t RepeatInterval() const;
  bool RepeatTimerEnabled() const;

protected:
  virtual void Change();
  virtual void Scroll(TScrollCode scrollCode, int& scrollPos);
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Recomputes layout and minimum thumb size and repaints.
  void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed);
  TcxCustomLookAndFeelPainterClass Painter() const { return FLookAndFeel->GetPainter(); }

private:
  friend struct TcxScrollBarAccess;
  void CalcMinThumbSize();
  void CalcLayout();
  void CalcThumb();
  int TrackStart() const;
  int TrackLength() const;
  int Along(const TRect& r, bool start) const;
  TcxScrollBarPart PartAt(int x, int y) const;
  TScrollCode RepeatCode(TcxScrollBarPart part) const;
  TcxButtonState PartState(TcxScrollBarPart part) const;
  int PositionFromThumb() const;
  void EndScroll(bool fromRelease);
  void TimerTick(TObject* sender);
  void InvalidateBar();
  // What the kept image shows (no painter: nothing kept). The bar is drawn
  // again only when this changes or a repaint was asked for; an uncovered or
  // copied bar (and a scroll that leaves the thumb where it was) takes the
  // kept image.
  struct TDrawnState {
    TcxCustomLookAndFeelPainterClass Painter = nullptr;
    TScrollBarKind Kind = sbHorizontal;
    int Width = 0;
    int Height = 0;
    TRect Parts[6];
    TcxButtonState States[6] = {};
    bool operator==(const TDrawnState&) const = default;
  };
  TDrawnState DrawnState() const;
  // Whether the kept image was drawn for a bar laid out as `state` is, so
  // that only the parts that moved or changed state need drawing.
  bool KeepsPartsOf(const TDrawnState& state) const;
  void WMEraseBkgnd(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMVisibleChanged(TMessage& m);
  void CMSysColorChange(TMessage& m);
  void WMCancelMode(TMessage& m);
  void CNScroll(TMessage& m);

  TScrollBarKind FKind = sbHorizontal;
  int FLargeChange = 1;
  int FSmallChange = 1;
  int FMax = 100;
  int FMin = 0;
  int FPageSize = 0;
  int FPosition = 0;
  bool FUnlimitedTracking = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FBitmapCanvas;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  std::unique_ptr<TTimer> FTimer;
  TRect FParts[6];
  TDrawnState FDrawn;
  TcxScrollBarPart FPressedPart = sbpNone;
  TcxScrollBarPart FHotPart = sbpNone;
  int FMinThumbSize = 8;
  TPoint FDownPoint;
  int FSavedPosition = 0;
  TPoint FSavedThumbCorner;
};

}  // namespace tarnel::lookandfeel
