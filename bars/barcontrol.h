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

  // The selection moves onto (Activate) or off (Inactivate, `closing` when
  // it must close at once) the control; a control that opens a menu does
  // it here.
  virtual void ControlActivate(bool byMouse) {}
  virtual void ControlInactivate(bool closing) {}
  // What a click does before the item's click: nothing for plain buttons.
  virtual void ControlClick(bool byMouse) {}
  // A click by mouse (press and release on it) or by keyboard (Enter, an
  // accelerator): ControlClick, then, when the control closes menus on
  // click, the window's menu chain closes, then the item's DirectClick.
  void Click(bool byMouse);
  // Whether a click closes the menu chain first (false for sub-items,
  // which open instead).
  virtual bool CloseMenusOnClick() const { return true; }
  // Whether the control opens a menu when pressed on a tool bar.
  virtual bool CanDropDown() const { return false; }
  // A key the control handles itself while selected in a menu; whether it did.
  virtual bool KeyDown(uint16_t key) { return false; }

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

class TdxBarItemLinks;

class TdxBarControl : public TCustomControl {
  DECLARE_CLASS(TdxBarControl, TCustomControl)
public:
  explicit TdxBarControl(TdxBar* bar);
  ~TdxBarControl() override;
  // nullptr for a menu window.
  TdxBar* Bar() const { return FBar; }
  TdxBarManager* BarManager() const;
  TdxBarItemControlPainterClass Painter() const;
  // The links the window shows: its bar's, or a menu's.
  TdxBarItemLinks* Links() const { return FLinks; }
  virtual bool IsMenu() const { return false; }

  // The menu chain: the menu this window opened and the window that opened
  // this one (nullptr at either end).
  TdxBarControl* ChildBar() const { return FChildBar; }
  void SetChildBar(TdxBarControl* value) { FChildBar = value; }
  TdxBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TdxBarControl* value) { FParentBar = value; }
  // Closes the menus this window opened; a menu window closes itself and
  // the menus above it too.
  virtual void CloseAll();
  // The control the keyboard and mouse select (the hot one).
  TdxBarItemControl* SelectedControl() const { return FHot; }
  virtual void SetSelectedControl(TdxBarItemControl* control) { SetHot(control); }

  // Rebuilds the item controls from the bar's visible links and lays them out.
  virtual void RebuildItemControls();
  int ItemControlCount() const { return static_cast<int>(FItemControls.size()); }
  TdxBarItemControl* ItemControls(int index) const { return FItemControls[index].get(); }
  TdxBarItemControl* ItemAtPos(TPoint p) const;
  // Docked in a left or right site: items run downwards.
  bool IsVertical() const;
  // The size the bar wants in its site.
  TSize CalcSize();
  // Places the item controls in the window's width: controls that do not
  // fit are hidden and the bar counts as truncated.
  virtual void LayoutItems();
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
  // A menu window of `manager` showing `links`.
  TdxBarControl(TdxBarManager* manager, TdxBarItemLinks* links);
  void SetHot(TdxBarItemControl* control);
  void SetPressedControl(TdxBarItemControl* control) { FPressed = control; }
  std::vector<std::unique_ptr<TdxBarItemControl>>& ItemControlList() { return FItemControls; }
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
  TdxBar* FBar;
  TdxBarManager* FManager = nullptr;
  TdxBarItemLinks* FLinks = nullptr;
  TdxBarControl* FChildBar = nullptr;
  TdxBarControl* FParentBar = nullptr;
  std::vector<std::unique_ptr<TdxBarItemControl>> FItemControls;
  std::vector<int> FSeparators;  // x positions of group separators
  bool FTruncated = false;
  TdxBarItemControl* FHot = nullptr;
  TdxBarItemControl* FPressed = nullptr;
};
