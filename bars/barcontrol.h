// The tool bar window of a docked bar and its item controls: one control
// per visible link, laid out in a row after the grip, drawn through the
// manager's painter, hot-tracked and pressed by the mouse.
#pragma once

#include <memory>
#include <vector>

#include "bars/itemcontrolpainter.h"
#include "platform/controls/wincontrol.h"

class TdxBar;
class TdxBarControl;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarManager;

// The drawn part of one link on a bar window. Not a window.
class TdxBarItemControl : public TObject {
  DECLARE_CLASS(TdxBarItemControl, TObject)
public:
  TdxBarItemControl(TdxBarControl* parent, TdxBarItemLink* link);
  ~TdxBarItemControl() override;
  TdxBarControl* Parent() const { return FParent; }
  TdxBarItemLink* ItemLink() const { return FItemLink; }
  TdxBarItem* Item() const;
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& r) { FBounds = r; }
  TdxBarItemState State() const;
  // The size the control wants on a horizontal bar.
  virtual TSize CalcSize(TCanvas* canvas) const;
  virtual void Paint(TCanvas* canvas) const;
  // Asks the window to repaint the control.
  void Repaint();

private:
  TdxBarControl* FParent;
  TdxBarItemLink* FItemLink;
  TRect FBounds;
};

class TdxBarButtonControl : public TdxBarItemControl {
  DECLARE_CLASS(TdxBarButtonControl, TdxBarItemControl)
public:
  using TdxBarItemControl::TdxBarItemControl;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
};

class TdxBarControl : public TCustomControl {
  DECLARE_CLASS(TdxBarControl, TCustomControl)
public:
  explicit TdxBarControl(TdxBar* bar);
  ~TdxBarControl() override;
  TdxBar* Bar() const { return FBar; }
  TdxBarManager* BarManager() const;
  TdxBarItemControlPainterClass Painter() const;

  // Rebuilds the item controls from the bar's visible links and lays them out.
  void RebuildItemControls();
  int ItemControlCount() const { return static_cast<int>(FItemControls.size()); }
  TdxBarItemControl* ItemControls(int index) const { return FItemControls[index].get(); }
  TdxBarItemControl* ItemAtPos(TPoint p) const;
  // Docked in a left or right site: items run downwards.
  bool IsVertical() const;
  // The size the bar wants in its site.
  TSize CalcSize();
  // Places the item controls in the window's width: controls that do not
  // fit are hidden and the bar counts as truncated.
  void LayoutItems();
  bool Truncated() const { return FTruncated; }
  // The quick-customization mark at the bar's end: when the bar shows it
  // and the painter offers it, or always when items did not fit.
  bool HasMarkButton() const;
  TRect MarkRect();
  // Whether a control is placed (not hidden for want of room).
  static bool IsPlaced(const TdxBarItemControl* control);
  TdxBarItemControl* HotControl() const { return FHot; }
  TdxBarItemControl* PressedControl() const { return FPressed; }

  // Whether a bar window is still alive: a click handler may free the form.
  static bool IsAlive(const TdxBarControl* control);

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  friend class TPublisher<TdxBarControl>;
  void CMMouseLeave(TMessage& m);
  void WMMouseActivate(TMessage& m);

private:
  void SetHot(TdxBarItemControl* control);
  TdxBar* FBar;
  std::vector<std::unique_ptr<TdxBarItemControl>> FItemControls;
  std::vector<int> FSeparators;  // x positions of group separators
  bool FTruncated = false;
  TdxBarItemControl* FHot = nullptr;
  TdxBarItemControl* FPressed = nullptr;
};
