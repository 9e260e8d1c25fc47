// The drop-down menu window: the window of a sub-item's or a popup menu's
// links, a vertical list of rows with group separators and a side strip,
// placed inside the monitor's work area beside the item that opened it,
// nested into chains of menus that the keyboard and the mouse walk, with
// its shadow and its opening animation.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/namespace.h"

class TBitmap;

namespace tarnel::bars {

class TdxBarControl;

class TdxBarItemLinks;
class TdxBarItemLink;
class TdxBarShadow;
class TdxBarSubItemControl;
class TdxBarButtonControl;
class TCustomdxBarContainerItem;
enum TdxBarMenuAnimations : uint8_t;

class TdxBarSubMenuControl : public TCustomdxBarControl {
  DECLARE_CLASS(TdxBarSubMenuControl, TCustomdxBarControl)
public:
  // Hidden and without a size until Show; the links know it as their window.
  explicit TdxBarSubMenuControl(TdxBarItemLinks* links);
  ~TdxBarSubMenuControl() override;
  // Rows of a menu: the controls draw and size themselves as menu rows.
  int DrawMode() const override { return 1; }

  // --- Opening values ---------------------------------------------------------------------
  // Where the menu wants to open (screen coordinates).
  int SavedLeft = 0, SavedTop = 0;
  // The width (height) of the item that opened the menu beside (below) it;
  // 0 otherwise. They decide where the menu may flip to.
  int OwnerWidth = 0, OwnerHeight = 0;
  // The item the menu opened from, in screen coordinates (empty when none):
  // its shadow joins the menu's.
  TRect OwnerRect;
  // The owner window of the popup; nullptr = the manager's form.
  HWND OwnerWindow = nullptr;
  bool PrefersRight = true, PrefersDown = true;
  // The next showing animates (set by openers acting on a mouse click).
  bool AnimateOnShow = false;
  TdxBarSubItemControl* OpenerSubItem = nullptr;
  // The drop-down button whose DropDownMenu this window shows.
  TdxBarButtonControl* OpenerButton = nullptr;
  // Called with the window when it is shown and when it closes.
  std::function<void(TdxBarSubMenuControl*)> PopupHandler;
  std::function<void(TdxBarSubMenuControl*)> CloseUpHandler;
  // Width of the side strip (the owner's BarSize) and its painter.
  int BarSize() const;
  // Right clicks act as left ones in context menus and their sub-menus,
  // not in menus dropped from a tool bar.
  virtual bool RightButtonActsAsLeft() const;
  // The customizing tools' own menus (and the menus they open) work as
  // menus while the manager customizes.
  bool IsCustomizing() const override;

  // --- Showing and closing ------------------------------------------------------------------
  // Fires the popup handler, picks the animation, lays the rows out,
  // places the window in the work area and shows it without activation.
  void Show();
  // Once only: closes the menus it opened, tells its opener, hides and
  // destroys the window, fires the close-up handler and frees the object
  // (after the message being handled, when called from inside one).
  void Close();
  bool Closing() const { return FClosing; }
  // With a parent menu, the whole chain of menus; at the top, this one.
  void CloseAll() override;
  void CloseWindow() override { Close(); }

  // --- Layout -------------------------------------------------------------------------------
  // Rows of the visible links from the top, the menu's client size from them.
  void CalcItemRects();
  // Lays the rows out from TopIndex in the window's height: rows that do
  // not fit, and the rows the scroll buttons cover (the one at TopIndex,
  // the last that fits), are not placed.
  void LayoutRows();

  // --- Scrolling (a menu taller than the work area) ------------------------------------------
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int value);
  bool CanScrollUp() const { return FTopIndex > 0; }
  bool CanScrollDown() const { return FCanScrollDown; }
  // The arrow zones at the top and bottom (empty when no arrow).
  TRect UpArrowRect() const;
  TRect DownArrowRect() const;
  // The row the down arrow covers (nullptr without the arrow).
  TdxBarItemControl* RowUnderDownArrow() const;
  // Scrolls the control into the shown rows.
  void ScrollIntoView(TdxBarItemControl* control);
  // The window's size from its rows (frame and drag strip included).
  TSize MenuSize() const { return FMenuSize; }
  // The client area: the window less its one-pixel frame and, for a
  // detachable menu, the drag strip above it.
  TSize MenuClientSize() const;
  // What the painters are told about the menu (client coordinates).
  TdxBarMenuInfo MenuInfo() const;
  // Where the rows go (GetMenuItemArea), Bottom the lowest a row may reach.
  TRect ItemArea() const;
  // Set by the painter with the font: the width of the rows' arrows and the
  // glyph size menu glyphs are scaled from.
  int MenuArrowWidth() const { return FArrowWidth; }
  int NominalGlyphSize() const { return FNominalGlyphSize; }
  // Height of a row and width of the glyph column.
  int RowHeight() const { return FRowHeight; }
  int GlyphColumn() const { return FRowHeight; }
  // Places a W x H menu at (left, top) inside the work area: flips beside
  // or above the opener when there is more room there, else shifts and
  // shrinks. Tells whether it flipped.
  TRect CalcPosition(int left, int top, int width, int height, bool& flippedX, bool& flippedY) const;
  bool FlippedX() const { return FFlippedX; }
  bool FlippedY() const { return FFlippedY; }
  TdxBarMenuAnimations AnimationKind() const { return FAnimationKind; }
  TdxBarShadow* Shadow() const { return FShadow.get(); }

  // --- Selection --------------------------------------------------------------------------------
  void SetSelectedControl(TdxBarItemControl* control) override;
  // Moves the selection to the next (previous) placed control, round.
  void SelectNext(bool forward);
  // The first placed control; nullptr in an empty menu.
  TdxBarItemControl* FirstSelectable() const;
  // The controls again, with container items expanded into rows.
  void RebuildItemControls();
  // The links changed while the menu is open: rows again, the size and the
  // place again from where it was asked to open.
  void RebuildLayout() override;
  // A container item whose entries the menu may show is being freed (still
  // whole): the menu takes its entries out and fills itself again without
  // them, so that it keeps no pointer to the item.
  virtual void ContainerItemGone(TCustomdxBarContainerItem* item);
  // The same for a container item's link taken out while its entries show
  // in its place: the entries go and the link is not put back.
  void ContainerLinkGone(TdxBarItemLink* link);
  // A container item's own links changed: a menu showing copies of them
  // fills itself again.
  void ContainerLinksChanged(TCustomdxBarContainerItem* item);

  // --- Personalized menus ----------------------------------------------------------------------
  // In effect when the manager's style is not the standard one and it shows
  // recent items first: a menu shows its recently used links until it is
  // expanded through the expand button (the mark) at its bottom.
  bool PersonalizedMenus() const;
  // Set by Expand for every menu of the chain; reset when a new chain opens
  // (set then only in customizing mode).
  static bool FullMenus();
  static void SetFullMenus(bool value);
  // Fewer links are shown than are visible.
  bool HasMarkButton() const override { return FHasMarkButton; }
  // 0 normal, 1 hot, 2 expands the menu.
  void SetMarkState(int value) override;
  TRect MarkButtonRect() const;
  int MarkButtonHeight() const { return FMarkButtonHeight; }
  // Shows the menu again with all its links, the rarely used ones in their
  // own colour, animated; nothing without the expand button.
  void Expand();
  // Expanding: shown again with all its links (while that showing animates).
  bool Expanding() const;
  // The personalized-menu timers: 4000 ms after a selection change the
  // mark turns hot; 4000 ms after opening (1000 ms resting on the mark)
  // the menu expands.
  static constexpr unsigned MarkHotTimer = 2, ExpandTimer = 3;

  // --- Drag strip and tearing off ------------------------------------------------------------
  // A sub-item's menu that is Detachable shows a drag strip at its top;
  // dragging it off shows the sub-item's detaching bar floating.
  bool IsDetachable() const;
  bool CanTearOff() const;
  // The strip in client coordinates (above the client area: negative rows).
  TRect DragStripRect() const;
  bool DragStripHot() const { return FDragStripHot; }
  // Set while the user tears a menu off: keys go to the drag's own loop.
  static bool Detaching();

  // --- Background ----------------------------------------------------------------------------
  // The popup menu's own BackgroundBitmap, else the manager's SubMenu
  // background; nullptr when both are empty.
  TBitmap* BackgroundBitmap() const;
  // The menu shows such a picture under its rows.
  bool HasComplexBackground() const { return BackgroundBitmap() != nullptr; }
  // A one-entry palette holding the rarely used rows' colour, selected
  // while those rows are drawn: made for personalized menus on screens of
  // 8 bits per pixel or less (dxBarScreenBitsPerPixel); nullptr otherwise.
  HPALETTE RarelyUsedPalette() const { return FRarelyUsedPalette; }

  // Where a control lies, with the line above a run of rarely used rows
  // (looks that space such runs) and, `withSeparator`, the group separator
  // above it (not above the first row shown).
  using TCustomdxBarControl::GetItemRect;
  TRect GetItemRect(const TdxBarItemControl* control, bool withSeparator) const;

  void SetActive(bool value) override;
  // Paints the client area onto `canvas` at client coordinates.
  void PaintMenu(TCanvas* canvas);
  // The whole window at window coordinates: the frame and drag strip, then
  // the client area inside them (the animation's picture).
  void PaintWindowPicture(TCanvas* canvas);
  // A popup menu with its own font uses it.
  TFont* BarFont() const override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  // While the manager drags a link of this menu in customizing mode, the
  // window is handed to the manager instead (see ParkMenuWindow): hidden,
  // without its controls and deaf to this object, destroyed by the drag.
  void DestroyWindowHandle() override;
  // The base metrics, then the painter's menu metrics.
  void CalcTextMetrics() override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Whether the menu handled the key.
  bool MenuKeyDown(uint16_t key);

private:
  friend class TPublisher<TdxBarSubMenuControl>;
  friend class TdxBarMenuAnimation;
  void CMMouseLeave(TMessage& m);
  void ScrollTimer();
  void StopExpandTimer();
  void StartExpandTimer(unsigned id, unsigned ms);
  void TrackMarkAndStrip(TPoint p);
  void SetDragStripHot(bool value);
  void TearOff();
  // The frame and the drag strip: the window's non-client part.
  void PaintFrame(TCanvas* canvas);
  void PaintFrameTo(HDC dc);
  // The side strip (BarSize wide): the owner's OnPaintBar, a black to blue
  // gradient at design time.
  void PaintSideStrip(TCanvas* canvas, const TRect& side);
  void WMPrint(TMessage& message);
  int NonClientTop() const;
  // The frame measured again (the drag strip may have come or gone).
  void FrameChanged();
  // The menu's values without its scroll buttons and last row.
  TdxBarMenuInfo BaseInfo() const;
  // Lays the rows out from `first` down to `limit` (no limit when
  // measuring); the bottom of the last placed row.
  int PlaceRows(int first, int limit, bool place, int& placed);
  void CreateRarelyUsedPalette();
  void FreeRarelyUsedPalette();
  void ExpandContainers();
  void CollapseContainers();
  // Rows again without the entries of a container item that goes (and
  // without its links), or of container links that go.
  void RefillWithoutGoneContainers(TCustomdxBarContainerItem* item);
  void UpdateShadow();
  void FinishClose();
  // The drop-down button that opened the menu hears of its closing; the
  // window holding it learns how the menu ended (a press on the button,
  // a key, anything else).
  void OpenerButtonClosed(TdxBarButtonControl* button);
  // The row a key selects by its accelerator after the selected one (a
  // hidden row shows the whole menu first); `unique` when no other matches.
  TdxBarItemControl* ControlOfAccel(uint16_t key, TShiftState shift, bool& unique);

  bool FClosing = false;
  bool FFreePending = false;
  int FMessageDepth = 0;
  bool FExpandingContainers = false;
  bool FExpanding = false, FExpandShown = false;
  bool FFlippedX = false, FFlippedY = false;
  int FTopIndex = 0;
  bool FCanScrollDown = false;
  int FScrollDirection = 0;  // -1 up, 1 down while the scroll timer runs
  bool FPainting = false;  // painting the animation's picture
  int FRowHeight = 20;
  std::vector<int> FRowHeights;  // each control's own height
  bool FHasMarkButton = false;
  bool FMouseOverMark = false;
  int FMarkButtonHeight = 0;
  int FArrowWidth = 0;
  int FNominalGlyphSize = 19;
  int FDragStripHeight = 0;
  bool FDragStripHot = false;
  TSize FMenuSize{0, 0};
  // Separator bands: top, whether the row below is rarely used, its index.
  struct TSeparatorBand {
    int Top;
    bool Rarely;
    int Index;
  };
  std::vector<TSeparatorBand> FSeparators;
  // The scroll buttons over the rows they cover.
  TRect FUpZone, FDownZone;
  TPoint FLastMouse{-1, -1};
  TdxBarMenuAnimations FAnimationKind{};
  std::unique_ptr<TdxBarShadow> FShadow;
  HPALETTE FRarelyUsedPalette = nullptr;
  // Container links whose generated links show. The entries are found by
  // their ContainerLink, a replaced link goes back where its first entry
  // stands (else beside the links that stood beside it): the links may
  // change in any way while the menu is open.
  struct TContainerEntry {
    TdxBarItemLink* Link;
    TCustomdxBarContainerItem* Item;
    int Index;
    bool Replaced;
    // The replaced link is being freed: it is not put back.
    bool Gone = false;
    // The item was freed while the menu expanded it (from its OnGetData).
    bool ItemGone = false;
    // The links beside a replaced link as it was taken out; only compared.
    const TdxBarItemLink* Prev = nullptr;
    const TdxBarItemLink* Next = nullptr;
  };
  std::vector<TContainerEntry> FContainerLinks;
  // A container item or link went while the menu expanded its containers:
  // the menu fills itself again once that expansion is done.
  bool FRefillPending = false;
};

// The window of the chain that takes the keyboard: the last menu opened
// (nullptr while no menu is open).
TCustomdxBarControl* dxBarActiveBarControl();
// Menu mode of a tool bar (the main menu after Alt or F10): the keyboard
// walks its controls and opens their menus; it ends on Escape, on a click
// of an item or outside, or when the chain closes.
void dxBarEnterMenuMode(TdxBarControl* bar, TdxBarItemControl* select);
void dxBarExitMenuMode();
TdxBarControl* dxBarMenuModeBar();
// A key for the tool bar in menu mode; whether it took it.
bool dxBarToolBarKeyDown(TdxBarControl* bar, uint16_t key);
// Whether `window` (or its parent window) is a window of the active chain:
// the active window and the windows that opened it.
bool dxBarIsInActiveChain(HWND window);
// Called by a container item as its destruction starts, and by a link of
// one as it goes: every menu in existence forgets them.
void dxBarContainerItemGone(TCustomdxBarContainerItem* item);
void dxBarContainerLinkGone(TdxBarItemLink* link);
void dxBarContainerLinksChanged(TCustomdxBarContainerItem* item);
// Frees the links of `links` generated for `containerLink` (for any
// container link when nullptr).
void dxBarDeleteContainerEntries(TdxBarItemLinks* links, const TdxBarItemLink* containerLink);
// What the item links call.
TdxBarSubMenuControl* dxBarCreateSubMenu(TdxBarItemLinks* links);
void dxBarDestroySubMenu(TdxBarSubMenuControl* menu);
void dxBarRebuildSubMenu(TdxBarSubMenuControl* menu);
// The screen's colour depth (bits per pixel); tests replace it.
std::function<int()>& dxBarScreenBitsPerPixel();

}  // namespace tarnel::bars
