// The tool bar window of a bar: one item control per shown link, laid out
// in a row (or in rows, for a multi-line bar) in the client area, drawn
// through the manager's painter, with the mark at its end. The border and
// grip of a docked bar, the strip and size grip of a bar used as a status
// bar and the frame and caption of a floating bar are its non-client area.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bars/toolbars/barlinelayout.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/namespace.h"

class TTimer;

namespace tarnel::bars {

class TdxBar;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarManager;
class TdxDockControl;
enum TdxBarDockingStyle : uint8_t;

class TdxBarControl : public TCustomdxBarControl {
  DECLARE_CLASS(TdxBarControl, TCustomdxBarControl)
public:
  explicit TdxBarControl(TdxBar* bar);
  ~TdxBarControl() override;
  TdxBar* Bar() const { return FBar; }

  // Rebuilds the item controls from the bar's visible links and lays them out.
  void RebuildItemControls();
  // One control for every visible link: the recent-items rule only keeps
  // the least recently used ones out of the layout, so a changed fit
  // never replaces the controls.
  void CreateControls() override;
  void RebuildLayout() override;
  TdxBarItemControl* ItemAtPos(TPoint p) const override;
  // Docked in a left or right site: items run downwards.
  bool IsVertical() const override;
  // 2 when the bar is vertical and turns its captions (RotateWhenVertical);
  // item controls then swap the width and height of captioned items.
  int DrawMode() const override;
  TFont* BarFont() const override;
  bool HasBackgroundBitmap() const override;
  // The size the bar wants in its site (window size, non-client area
  // included); a multi-line bar breaks its items into lines no longer than
  // `maxLength` along the bar (0: one line). A vertical multi-line bar
  // breaks into columns by its height.
  TSize CalcSize();
  TSize CalcSize(int maxLength);
  // Places the item controls in the client area: a multi-line bar wraps
  // them into lines (columns, right to left, on a vertical bar); otherwise
  // controls that do not fit are hidden and the bar counts as truncated.
  void LayoutItems();
  bool Truncated() const { return FTruncated; }
  // The number of item lines (more than one only for multi-line bars).
  int RowCount() const { return FRowCount; }
  // Floating bars and bars with MultiLine break their items into lines.
  bool IsMultiLine() const;
  // Window lengths along the dock (non-client area and the mark the style
  // shows included): the least a docked bar takes (its first item, or its
  // widest on a multi-line bar) and all its items in one line.
  int GetMinLength();
  int GetMaxLength();
  // The style shows the quick-customization mark on this docked bar.
  bool HasMarkByStyle() const;
  // The group separators drawn between items and lines (client
  // coordinates), as the last layout placed them.
  const std::vector<TRect>& SeparatorRects() const { return FSeparatorRects; }
  // The quick-customization mark at the bar's end: when the bar shows it
  // and the painter offers it, or always when items did not fit.
  bool HasMarkButton() const override;
  // Where the mark lies, in client coordinates: at the end of a docked
  // bar's line, in the caption of a floating one (above the client area).
  TRect MarkRect();
  // Where the mouse counts as over the mark (client coordinates): the
  // painter's hot area, which may reach into a docked bar's frame.
  TRect MarkHotRect();
  // The mark in a floating bar's caption, in window coordinates.
  TRect FloatingMarkRect() const;
  // State 1 (hot) on a floating bar starts the mark timer; any change
  // stops it. State 2 (open) opens the quick-customization window (the
  // mark shower); leaving it closes the window. Customizing opens nothing.
  void SetMarkState(int value) override;
  // Every 50 ms while running: a hot mark the cursor has left (or whose
  // window is hidden) returns to normal and the timer stops.
  void StartMarkTimer();
  // Stops the timer; a hot mark returns to normal.
  void StopMarkTimer();
  // The mark's timer (null before its first start), for tests that fire it.
  TTimer* MarkTimer() const { return FMarkTimer.get(); }
  // Whether a control is placed (not hidden for want of room).
  static bool IsPlaced(const TdxBarItemControl* control);
  TdxBarItemControl* HotControl() const { return SelectedControl(); }
  // What a press on the mark opens (the quick-customizing popup lives with
  // the menus); without one the mark only shows its state.
  using TMarkShower = std::function<void(TdxBarControl* control, TRect markScreenRect)>;
  static void SetMarkShower(TMarkShower shower);
  // The menu of the open mark has just been shown: the mark is drawn again
  // so that it joins the menu at once.
  void MarkMenuShown();
  // Menu mode: the bar takes the keyboard with its first item selected.
  void EnterMenuMode();
  void SetActive(bool value) override;
  // Ctrl+Tab: menu mode moves to the next (previous) bar with a window and
  // a selectable item; false when there is none.
  bool FocusNextBar(bool forward);
  bool NavigationKey(uint16_t key, TShiftState shift) override;
  // Drop-down mode: in menu mode the sub-items' menus open as the
  // selection moves along the bar. A sub-item opening its menu from the bar
  // turns it on; Escape closing that menu and a new menu mode turn it off.
  bool DropDownMode() const { return FDropDownMode && Active(); }
  void SetDropDownMode(bool value) { FDropDownMode = value; }

  // --- Status-bar use and the main menu's close button ------------------------------------
  // A bar without border, docked at the bottom and taking its whole row
  // acts as a status bar: a top strip, and a size grip at the form's
  // bottom-right corner.
  bool ActsAsStatusBar() const;
  bool HasSizeGrip();
  TRect GetSizeGripRect();
  // The main-menu bar shows a close button at its end when the manager's
  // ShowCloseButton is set; a click fires the manager's OnCloseButtonClick.
  bool HasCloseButton() const;
  TRect GetCaptionButtonRect();
  // While the frame shows a maximised MDI child's menu, the main-menu bar
  // ends with that child's minimise, restore and close buttons instead;
  // each sends its system command to the child.
  std::vector<TdxBarMDIButton> CaptionButtons() const;
  TRect GetCaptionButtonRect(int index);
  // The caption button the state applies to (the last one is Close).
  int CaptionButtonIndex() const { return FCaptionButtonIndex; }
  // 0 normal, 1 hot, 2 pressed.
  int CaptionButtonState() const { return FCaptionButtonState; }

  // --- Non-client area -------------------------------------------------------------------
  // The widths of the non-client area on each side (left, top, right,
  // bottom): a docked bar with a border has the painter's border on every
  // side and the grip before its first item; a bar used as a status bar
  // its strip on top and its size grip at the right; a floating bar its
  // frame and caption.
  TRect NonClientMargins() const;
  // The grip of a docked bar with a border in client coordinates (left of
  // the client area, or above it on a vertical bar); empty otherwise.
  TRect GetGripRect() const;
  // The bar's own answer to the last WM_NCHITTEST: HTCAPTION where a press
  // starts a drag (the grip and empty places), which the system is told is
  // client area.
  int LastHitTest() const { return FHitTest; }
  // Asks the system for the frame sizes again (style, painter or border
  // changes).
  void RefreshFrame();
  // The manager's look changed: text metrics again; a docked window
  // measures its frame again, a floating one is made again (its frame may
  // now be the system's or the painter's) by hiding and showing its bar.
  void StyleChanged();
  TRect GetClientRect() override;

  // --- Floating -------------------------------------------------------------------------
  // A bar without a dock site floats in a window of its own: a frame, a
  // caption with the bar's caption and a close button (when the bar may be
  // closed), drawn by the painter unless it uses the system's frame.
  bool IsFloating() const { return Parent() == nullptr; }
  // The quick-customization window floats without a caption.
  bool HasCaption() const { return IsFloating() && !IsQuickCustomizeMenu(); }
  // The window width at which a floating bar's caption shows whole.
  int EmptyCaptionWidth();
  // The frame's widths around the client area: left, top, right, bottom.
  TRect FloatingMargins() const;
  // The same for a floating window drawn by `painter` (a bar without a
  // window yet).
  static TRect FloatingMarginsFor(TdxBarItemControlPainterClass painter);
  // The caption band and the close button, in window coordinates.
  TRect GetCaptionRect() const;
  TRect GetCloseButtonRect() const;
  bool CanClose() const;
  // 0 normal, 1 hot, 2 pressed.
  int CloseButtonState() const { return FCloseButtonState; }
  void SetCloseButtonState(int value);
  // Paints the non-client area on a canvas whose origin is the window's
  // top-left corner: a docked bar's border and grip (or its status strip
  // and size grip); a floating bar's frame, caption, mark and close button.
  void PaintFrame(TCanvas* canvas);
  // The window's own hit-test answer for a point in window coordinates:
  // HTCLOSE, HTCAPTION, an edge or HTCLIENT.
  int FloatingHitTest(TPoint windowPoint) const;
  // Closes the bar as its close button does: hidden, OnBarClose fired.
  void CloseBar();
  // Places the floating window at the bar's float position and size.
  void UpdateFloatingBounds();
  // The window size the bar takes (as CalcSize measures it, its frame
  // included) when its lines may be `width` long, or, for a height, the
  // widest layout that reaches at least that height (the lines of a bar
  // docked left or right run down, so there the two swap). A docked bar in
  // one line asked for its length fits its items to it: under the
  // recent-items rule the links' shown count becomes the most recently
  // used items that fit (the others hide first), else the leading items
  // fit; across it answers its one size.
  TSize GetSizeForWidth(int width);
  TSize GetSizeForHeight(int height);
  // The window size (frame included) the bar takes in docking style
  // `style` (dsNone: floating), whatever its window shows now: floating,
  // its lines broken at the bar's FloatClientWidth and the size at least
  // the bar's float client size; docked, its whole length (a WholeRow bar
  // the length of `dock`, by default the bar's site for that style), fitted
  // as GetSizeForWidth fits it. The links' shown count stays as it was.
  TSize GetSizeForDockingStyle(TdxBarDockingStyle style, TdxDockControl* dock = nullptr);
  // WM_SIZING of a floating window by the edge `edge` (WMSZ_*): the lines
  // break anew for the width (or height) the edge asks for and the moving
  // edge, and the one across it, snap to the size that results; a corner
  // keeps the window as it is. The top never goes above -15.
  void SizeFloating(int edge, RECT& rect);
  // The floating window's place goes to the bar's FloatLeft and FloatTop,
  // and a client size the bar did not choose itself (the user's) to
  // FloatClientWidth and FloatClientHeight (not for
  // a hidden bar or window, a minimised window, during a drag, or before
  // the bar first placed the window).
  void StoreFloatingPosition();
  // A floating window takes the bar's AlphaBlendValue; a docked child
  // window cannot be layered and stays opaque.
  void ApplyAlphaBlend() override;
  // With a menu dropped from the bar, the selection moving onto another
  // sub-item drops that one's menu instead.
  void SelectedChanged(TdxBarItemControl* old) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeft() override;
  void PressedOutside() override;
  void PaintNonClientTo(HDC dc) override;

private:
  TdxBar* FBar;
  std::vector<TRect> FSeparatorRects;
  int FRowCount = 1;
  // The last item line of a multi-line bar (offset and thickness across
  // the client area), and whether the caption buttons took a line of their
  // own below it.
  int FLastLineOffset = 0, FLastLineThickness = 0;
  bool FCaptionButtonsOwnLine = false;
  // While the bar measures its items for another docking style: the draw
  // mode they are measured in (-1: the window's own).
  int FMeasureDrawMode = -1;
  bool FTruncated = false;
  bool FDropDownMode = false;
  // Set once the bar has placed its floating window: until then the
  // window's place (while it is being made) is not the bar's.
  bool FPlaced = false;
  // The client size the bar's float values already stand for (the size it
  // placed the window with, or the size last stored): only another size,
  // the user's, is written back, so that a bar never sized by hand keeps
  // growing along one line as items come.
  TSize FKnownClientSize{-1, -1};
  int FCloseButtonState = 0;
  int FCaptionButtonState = 0;
  int FCaptionButtonIndex = 0;
  int FHitTest = HTNOWHERE;
  // Whether the last frame-size pass gave the bar its size grip.
  bool FSizeGripShown = false;
  std::unique_ptr<TTimer> FMarkTimer;
  void MarkTimerTick();
  int CaptionButtonAt(TPoint p);
  void CaptionButtonClick(int index);
  // Room the main menu's caption buttons take at the bar's end (a
  // multi-line bar puts them at the end of its last line instead).
  int EndReserve(bool multiLine = false) const;
  TSize CaptionButtonsSize() const;
  // The items of the controls measured along and across the bar.
  std::vector<TdxBarLineItem> MeasureItems();
  // Whether each visible link starts a group as drawn, found in one walk.
  std::unordered_map<const TdxBarItemLink*, bool> BeginGroups() const;
  // Whether the items of this docked one-line bar follow the recent-items
  // rule when they do not all fit (not at design time).
  bool FitsRecentItems() const;
  // Under the recent-items rule: the links' shown count for `room` along
  // the line (-1 when every item fits) and the length the shown items
  // take. `items` are the controls' measures.
  int RecentFitCount(const std::vector<TdxBarLineItem>& items, int room, int& used) const;
  // Sets the links' shown count (nothing when it stands already).
  void SetShownCount(int count);
  // The quick-customization menu open from the mark, in the coordinates of
  // a canvas whose origin is `clientOrigin` from the client area's
  // (empty while it is not open).
  TRect OpenMarkMenuRect(TPoint clientOrigin);
  // Which controls the links' shown count lets into the layout.
  std::vector<bool> ShownControls() const;
  // A docked one-line bar fitted to `length` along it.
  TSize FitOneLine(int length);
  // Tells the items whose links the recent-items rule hides that they
  // are not shown (those that ask for it).
  void NotifyHiddenLinks();
  // What a client point is for: HTCLIENT over an item control, a caption
  // button or the mark; HTCAPTION where a press drags the bar (the grip
  // and empty places); HTBOTTOMRIGHT on the size grip; HTNOWHERE beyond.
  int HitCodeAt(TPoint p);
  // The painter repaints the mark for its state.
  void RedrawMark();
  // The manager's bar picture this bar tiles itself, or null: none, or the
  // bar's dock has a picture of its own and paints it under the bar.
  TBitmap* ManagersPicture() const;
  void PaintDockedFrame(TCanvas* canvas);
  // Whether the size grip shows for the window rectangle `r` (in the
  // coordinates of the parent).
  bool SizeGripAt(const TRect& r);
};

}  // namespace tarnel::bars
