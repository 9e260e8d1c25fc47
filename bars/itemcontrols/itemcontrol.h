// Item controls: the view of one item link while a bar window (a tool bar
// or a menu) shows it. The control decides which state to draw, the
// manager's painter how; the button control shows button items.
#pragma once

#include <string>

#include "bars/painters/itemcontrolpainter.h"
#include "platform/classes/shortcuts.h"
#include "platform/rtl/object.h"
#include "bars/namespace.h"

class TBitmap;
class TCanvas;
class TCustomImageList;

namespace tarnel::bars {

class TCustomdxBarControl;
class TdxBarControl;
class TdxBarSubMenuControl;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarManager;

// The drawn part of one link on a bar window. Not a window. The window
// owns it; the link points at it while it lives.
class TdxBarItemControl : public TObject {
  DECLARE_CLASS(TdxBarItemControl, TObject)
public:
  TdxBarItemControl(TCustomdxBarControl* parent, TdxBarItemLink* link);
  ~TdxBarItemControl() override;
  TCustomdxBarControl* Parent() const { return FParent; }
  TdxBarItemLink* ItemLink() const { return FItemLink; }
  TdxBarItem* Item() const;
  TdxBarManager* BarManager() const;
  TdxBarItemControlPainterClass Painter() const;
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& r) { FBounds = r; }
  // Set by a menu's layout: the link shows only while its menu is expanded
  // (not among the recently used), and the row starts a run of such rows
  // or of ordinary ones.
  bool RarelyUsed = false;
  bool RarelyUsedRunStart = false;
  // Set by the window's paint on the last control it drew (in a menu the
  // control of the last shown link when no row fitted), cleared on the
  // others.
  bool IsLast = false;
  // The state the control is drawn in now.
  TdxBarItemState State() const;
  // The same state as the painters' item flags.
  TdxBarItemDrawInfo DrawInfo() const;
  // The size the control wants: along a horizontal bar (cx) and across it
  // (cy); in a menu its row.
  virtual TSize CalcSize(TCanvas* canvas) const;
  virtual void Paint(TCanvas* canvas) const;
  // Asks the window to repaint the control.
  void Repaint();

  // --- What the control shows -------------------------------------------------------
  virtual std::string GetCaption() const;
  virtual bool GetEnabled() const;
  virtual TBitmap* GetGlyph() const;
  virtual int GetImageIndex() const;
  // The disabled list for a disabled control when there is one.
  virtual TCustomImageList* GetImages() const;
  virtual std::string GetHint() const;
  virtual TShortCut GetShortCut() const;
  // An image of the list GetImages gives (the disabled list for a
  // disabled control when there is one) is at the image index.
  bool HasImage() const;
  bool HasGlyph() const;
  // The window's selected control, drawn selected when enabled or chosen
  // by keyboard.
  bool IsSelected() const;
  // Enabled, the cursor on the control's rectangle and the primary button
  // down: while the mouse hook works on a message the button's physical
  // state (the swapped one when the buttons are swapped), else the
  // thread's left button state.
  bool IsMouseDown() const;
  // Whether the control shows a hint: it has a hint text and sits on a
  // tool bar (menus show none).
  virtual bool ShowsHint() const;
  // Where the caption starts in a menu row (the painter's indent; 0 on a
  // tool bar).
  virtual int GetCaptionIndent() const;
  virtual bool IsDrawnSelected() const { return IsSelected(); }
  // The text colour and the fill the painter gives the control in the
  // state told (pressed: its menu or list is open or the mouse holds it).
  virtual void GetColorAndBrush(bool pressed, bool selected, TColor& text, TColor& brush) const;

  // --- Behaviour ----------------------------------------------------------------------
  virtual bool CanClick() const { return true; }
  // Whether customizing may pick the control (to drag it or open its
  // customizing popup): only items of the link's own manager (or of the
  // manager it inherits from) are hit or chosen.
  virtual bool IsHitTestable() const;
  virtual bool CanSelectByKeyboard() const;
  virtual bool CanSelectByMouse() const { return CanSelectByKeyboard(); }
  bool IsClickable() const { return CanSelectByKeyboard() || CanClick(); }
  // Whether a press should keep the mouse captured on this control.
  virtual bool CanBePressed() const { return false; }
  virtual bool CloseMenusOnClick() const { return true; }
  // A window item (an edit or a combo): clicking it opens a window of its
  // own over the box for typing.
  virtual bool IsWindowItem() const { return false; }
  // Whether the control is clicked on the press (sub-items open their
  // menus then), not on the release.
  virtual bool OpensOnPress() const { return false; }
  virtual bool WantsDoubleClick() const { return false; }
  // A double click on a control that wants them (else it counts as a press).
  virtual void DblClick() {}
  virtual bool WantsKey(uint16_t /*key*/) const { return false; }
  virtual void KeyDown(uint16_t /*key*/) {}
  // The click of a mouse release or of Enter: ControlClick, then, while the
  // window still shows the control, DoClick.
  virtual void Click(bool byMouse);
  virtual void ControlClick(bool /*byMouse*/) {}
  // Runs the item: closes the menu chain, locks the pressed look while the
  // handler runs, and re-checks the window afterwards.
  virtual void DoClick();
  virtual void ControlActivate(bool /*byMouse*/) { FActive = true; }
  virtual void ControlInactivate(bool /*closing*/) { FActive = false; }
  // The menu window this control has open, if any.
  virtual TCustomdxBarControl* GetChildMenuControl() const { return nullptr; }
  // Whether the menus this control opens are drawn joined to it: on a tool
  // bar in the looks that join them, never in a menu.
  bool IsSubMenuAttached() const;
  bool Active() const { return FActive; }
  bool ClickLocked() const { return FClickLocked; }
  void SetClickLocked(bool value);
  bool MouseSelected() const { return FMouseSelected; }
  void SetMouseSelected(bool value) { FMouseSelected = value; }
  // Whether the window redraws only the rectangle on selection changes.
  bool UnclickAfterDoing() const;

  // Items and links report their changes: a change of size or place lays
  // the window out again, one of looks repaints the control.
  virtual void BeginGroupChanged();
  // A client-aligned control keeps its size: it only repaints.
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged() { Repaint(); }
  virtual void Changed();
  // Menus show shortcut texts: a menu window lays its rows out again.
  virtual void ShortCutChanged();
  virtual void VisibleChanged();
  virtual void AlignChanged();

private:
  TCustomdxBarControl* FParent;
  TdxBarItemLink* FItemLink;
  TRect FBounds;
  bool FActive = false;
  bool FClickLocked = false;
  bool FMouseSelected = false;
};

class TdxBarButtonControl : public TdxBarItemControl {
  DECLARE_CLASS(TdxBarButtonControl, TdxBarItemControl)
public:
  using TdxBarItemControl::TdxBarItemControl;
  // An open drop-down menu goes with its button.
  ~TdxBarButtonControl() override;
  TSize CalcSize(TCanvas* canvas) const override;
  void Paint(TCanvas* canvas) const override;
  bool IsDrawnSelected() const override;
  // On a toolbar: the caption is drawn (its paint style names it, or there
  // is no glyph to show instead).
  bool ShowsCaption() const;
  bool WantsKey(uint16_t key) const override;
  void KeyDown(uint16_t key) override;
  bool CloseMenusOnClick() const override;
  bool CanBePressed() const override { return !FDroppedDown; }
  void ControlClick(bool byMouse) override;
  void DoClick() override;
  void ControlInactivate(bool closing) override;
  // The glyph decides between glyph and caption in the standard paint
  // style: the window lays out again; other styles only repaint.
  void GlyphChanged() override;
  // The button item reports its changes.
  virtual void ButtonStyleChanged();
  virtual void DownChanged() { Repaint(); }
  virtual void DropDownEnabledChanged() { Repaint(); }
  virtual void PaintStyleChanged();

  // The drop-down part of a bsDropDown button: the rightmost arrow width.
  int GetArrowWidth() const;
  TRect ArrowRect() const;
  bool IsDropDown() const;
  bool DroppedDown() const { return FDroppedDown; }
  // The open drop-down was opened by the mouse (its menu then animates).
  bool DroppedDownByMouse() const { return FDroppedDownByMouse; }
  // Opens the button's drop-down (its handler shows whatever menu it has);
  // nothing when disabled, when the drop-down is off or already open.
  void DropDown(bool byMouse);
  void CloseUp();
  // A press that went down on the arrow part while the drop-down is open
  // closes it at once (ArrowPressed is the press's); true when it did.
  bool CloseDropDownByArrowPress();
  // The menu window the button dropped down (nullptr when none is open).
  TdxBarSubMenuControl* DropDownWindow() const { return FDropDownWindow; }
  // Its menu window tells the button it has closed.
  void DropDownClosed(TdxBarSubMenuControl* window);
  // The menu window the button's drop-down menu shows now, or nullptr.
  TCustomdxBarControl* DropDownMenuControl() const;
  // The open drop-down menu is drawn joined to the button (the looks that
  // show a down button as selected).
  bool IsJoinedToMenu() const;
  TCustomdxBarControl* GetChildMenuControl() const override { return DropDownMenuControl(); }
  // The press went down on the arrow part.
  bool ArrowPressed() const { return FArrowPressed; }
  void SetArrowPressed(bool value) { FArrowPressed = value; }
  // Read now from the cursor and the button state, not from the last
  // press: the cursor lies on the arrow part (a drop-down button only),
  // and that with the mouse down on the control (IsMouseDown).
  bool IsMouseOverArrow() const;
  bool IsArrowPressed() const { return IsMouseDown() && IsMouseOverArrow(); }

private:
  bool FDroppedDown = false;
  bool FDroppedDownByMouse = false;
  bool FArrowPressed = false;
  // The click opened the drop-down: the item itself does not run.
  bool FArrowClicked = false;
  TdxBarSubMenuControl* FDropDownWindow = nullptr;
};

}  // namespace tarnel::bars
