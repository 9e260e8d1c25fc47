// The docked tool bar window: item-control layout (one row, or rows for a
// multi-line bar), painting through the manager's painter, the mark and
// menu mode.
#include "bars/toolbars/barcontrol.h"

#include "bars/itemcontrols/bareditcontrol.h"

#include "bars/toolbars/bardrag.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/painters/bardrawing.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/popups/barsubmenu.h"
#include "bars/manager/barmanager.h"
#include "bars/windows/barshadow.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/windows/barwindows.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

RESOURCESTRING(dxSBAR_MOREBUTTONS, "More Buttons")

namespace {

TdxBarControl::TMarkShower& MarkShower() {
  static TdxBarControl::TMarkShower shower;
  return shower;
}
} // namespace

IMPLEMENT_CLASS(TdxBarControl)

TdxBarControl::TdxBarControl(TdxBar* bar) : TCustomdxBarControl(bar->BarManager()), FBar(bar) {
  SetItemLinks(bar->ItemLinks());
}

TdxBarControl::~TdxBarControl() {
  dxBarQuickControlToolbarDestroying(this);
  dxBarFreeWindowShadow(this);
  if (Active()) CloseAll();
  DestroyControls();
  FBar->ControlDestroyed(this);
}

void TdxBarControl::SetMarkShower(TMarkShower shower) { MarkShower() = std::move(shower); }

TFont* TdxBarControl::BarFont() const { return FBar->UseOwnFont() ? FBar->Font() : BarManager()->Font(); }

TBitmap* TdxBarControl::ManagersPicture() const {
  auto* dock = dynamic_cast<const TdxDockControl*>(Parent());
  if (dock && !dock->BackgroundBitmap()->Empty()) return nullptr;
  TBitmap* picture = BarManager()->Backgrounds()->Bar();
  return picture->Empty() ? nullptr : picture;
}

bool TdxBarControl::HasBackgroundBitmap() const {
  if (!FBar->BackgroundBitmap()->Empty() || !BarManager()->Backgrounds()->Bar()->Empty()) return true;
  // A docked bar shows its dock's own picture.
  auto* dock = dynamic_cast<const TdxDockControl*>(Parent());
  return dock && !dock->BackgroundBitmap()->Empty();
}

void TdxBarControl::RebuildItemControls() {
  // A new look (the manager's style) brings its own edit height and combo
  // button width.
  CalcTextMetrics();
  CreateControls();
  RefreshFrame();
  LayoutItems();
  Invalidate();
}

namespace {
// Whether the item controls still stand for the bar's visible links (the
// recent-items rule only keeps some of them out of the layout).
bool ControlsFollowVisibleLinks(const TdxBarControl* bar) {
  TdxBarItemLinks* links = bar->ItemLinks();
  if (!links) return true;
  int c = 0;
  for (TdxBarItemLink* link : links->VisibleLinks()) {
    if (!link->Item() || !dxBarGetItemControlClass(link->Item()->ClassType())) continue;
    if (c >= bar->ItemControlCount() || bar->ItemControls(c)->ItemLink() != link) return false;
    ++c;
  }
  return c == bar->ItemControlCount();
}
} // namespace

void TdxBarControl::RebuildLayout() {
  if (!ControlsFollowVisibleLinks(this)) CreateControls();
  if (IsFloating()) {
    UpdateFloatingBounds();
    Invalidate();
    return;
  }
  if (auto* dock = dynamic_cast<TdxDockControl*>(Parent())) dock->UpdateDock();
  else LayoutItems();
  Invalidate();
}

bool TdxBarControl::IsVertical() const {
  auto* dock = dynamic_cast<const TdxDockControl*>(Parent());
  return dock && dock->Vertical();
}

int TdxBarControl::DrawMode() const {
  if (FMeasureDrawMode >= 0) return FMeasureDrawMode;
  return dxBarIsRotatedToolbar(this) ? 2 : 0;
}

bool TdxBarControl::IsPlaced(const TdxBarItemControl* control) {
  const TRect& r = control->Bounds();
  return r.Right > r.Left && r.Bottom > r.Top;
}

bool TdxBarControl::HasMarkButton() const {
  // A floating bar shows its mark in the caption the painter draws.
  if (IsFloating() && (Painter()->UsesSystemFrame() || !HasCaption() || FloatingMarkRect().Width() <= 0)) return false;
  return FBar->ShowMark() && (FTruncated || (FBar->AllowQuickCustomizing() && Painter()->SupportsQuickCustomizing()));
}

TRect TdxBarControl::FloatingMarkRect() const {
  // The close button takes the square at the caption's end.
  TRect caption = GetCaptionRect();
  return Painter()->GetCaptionMarkRect(caption, CanClose() ? caption.Height() : 0);
}

TRect TdxBarControl::OpenMarkMenuRect(TPoint clientOrigin) {
  TCustomdxBarControl* menu = MarkState() == 2 ? dxBarQuickCustomizingMenu(this) : nullptr;
  if (!menu || !HandleAllocated()) return TRect{};
  RECT w{};
  GetWindowRect(menu->Handle(), &w);
  TPoint origin = ClientToScreen(TPoint{0, 0});
  int dx = clientOrigin.X - origin.X, dy = clientOrigin.Y - origin.Y;
  return TRect{w.left + dx, w.top + dy, w.right + dx, w.bottom + dy};
}

TRect TdxBarControl::MarkRect() {
  if (IsFloating()) {
    TRect margins = NonClientMargins();
    TRect r = FloatingMarkRect();
    return TRect{r.Left - margins.Left, r.Top - margins.Top, r.Right - margins.Left, r.Bottom - margins.Top};
  }
  return Painter()->GetMarkRect(ClientRect(), IsVertical());
}

void TdxBarControl::SetMarkState(int value) {
  // Customizing never opens the quick-customization window (but an open
  // one may still go).
  if (MarkState() == value || (value == 2 && IsCustomizing())) return;
  if (FMarkTimer) FMarkTimer->SetEnabled(false);
  TCustomdxBarControl::SetMarkState(value);
  if (value == 2) {
    TRect r = MarkRect();
    if (HandleAllocated()) {
      TPoint origin = ClientToScreen(TPoint{0, 0});
      r = TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
    }
    try {
      if (MarkShower()) MarkShower()(this, r);
    } catch (...) {
      // Nothing opened: the mark does not stay open over nothing.
      if (IsAlive(this)) {
        TCustomdxBarControl::SetMarkState(0);
        RedrawMark();
      }
      throw;
    }
    if (!IsAlive(this)) return;
  } else if (TdxBarQuickControl* quick = TdxBarQuickControl::Current(); quick && quick->Toolbar() == this) {
    TdxBarQuickControl::Free();
  }
  if (value == 1) {
    if (IsFloating()) StartMarkTimer();
    std::string text = cxGetResourceString(dxSBAR_MOREBUTTONS);
    BarManager()->RequestHint(true, &text);
  } else if (value == 0 && !SelectedControl()) {
    BarManager()->RequestHint(false);
  }
  RedrawMark();
}

void TdxBarControl::RedrawMark() {
  if (!IsFloating()) {
    // Invalidated only: the paint finds the open menu itself.
    Painter()->InvalidateMark(this);
    return;
  }
  // A floating bar's caption mark is drawn on the spot, on the window's
  // device context: the open menu it joins is told in that DC's terms.
  TRect margins = NonClientMargins();
  TdxBarMarkMenuScope joined(OpenMarkMenuRect(TPoint{margins.Left, margins.Top}));
  Painter()->InvalidateMark(this);
}

void TdxBarControl::MarkMenuShown() {
  if (MarkState() == 2) RedrawMark();
}

void TdxBarControl::StartMarkTimer() {
  if (!FMarkTimer) {
    FMarkTimer = std::make_unique<TTimer>(nullptr);
    FMarkTimer->SetEnabled(false);
    FMarkTimer->SetInterval(50);
    FMarkTimer->SetOnTimer([this](TObject*) { MarkTimerTick(); });
  }
  FMarkTimer->SetEnabled(false);
  FMarkTimer->SetEnabled(true);
}

void TdxBarControl::StopMarkTimer() {
  if (FMarkTimer) FMarkTimer->SetEnabled(false);
  if (MarkState() == 1) SetMarkState(0);
}

// Brings a floating bar's hot mark back when the cursor left it through
// the frame, where the client area sees no mouse leave.
void TdxBarControl::MarkTimerTick() {
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    POINT cursor{};
    GetCursorPos(&cursor);
    TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
    if (PtInRect(MarkRect(), p)) return;
  }
  StopMarkTimer();
}

void TdxBarControl::Resize() {
  TCustomControl::Resize();
  LayoutItems();
  Invalidate();
}

TdxBarItemControl* TdxBarControl::ItemAtPos(TPoint p) const {
  for (const auto& control : FItemControls)
    if (IsPlaced(control.get()) && PtInRect(control->Bounds(), p)) return control.get();
  return nullptr;
}

namespace {
// What the painter needs of a docked bar to blend its edges into the dock;
// the dock's rectangle for a canvas whose origin lies at `origin` of the
// bar's window (its frame's corner, or its client area's).
TdxBarDockedInfo DockedInfoOf(TdxBarControl* control, TPoint origin) {
  TdxBarDockedInfo info;
  TdxBar* bar = control->Bar();
  info.Vertical = control->IsVertical();
  info.MainMenu = bar->IsMainMenu();
  info.Outlined = bar->BorderStyle() == bbsSingle && !info.MainMenu;
  info.Backdrop = control->HasBackgroundBitmap();
  info.HasMark = control->HasMarkButton();
  info.MarkState = control->MarkState();
  if (auto* dock = dynamic_cast<TdxDockControl*>(control->Parent())) {
    TRect client = dock->ClientRect();
    int dx = -control->Left() - origin.X, dy = -control->Top() - origin.Y;
    info.Dock = TRect{client.Left + dx, client.Top + dy, client.Right + dx, client.Bottom + dy};
    TdxBarDockingStyle side = dock->DockingStyle();
    if (auto* placed = dynamic_cast<TdxBarDockControl*>(dock))
      side = placed->Align() == dalLeft ? dsLeft : placed->Align() == dalRight ? dsRight : dsTop;
    info.DockSide = side == dsLeft ? 1 : side == dsRight ? 2 : 0;
    // The dock paints in its own coordinates: the canvas's origin moves to
    // the dock's corner for the call.
    TPoint corner{info.Dock.Left - client.Left, info.Dock.Top - client.Top};
    info.FillDock = [dock, corner](TCanvas* canvas, const TRect& r, TColor color) {
      HDC dc = canvas->Handle();
      POINT old{};
      OffsetViewportOrgEx(dc, corner.X, corner.Y, &old);
      TRect inDock{r.Left - corner.X, r.Top - corner.Y, r.Right - corner.X, r.Bottom - corner.Y};
      dock->FillBackground(canvas, inDock, color, inDock);
      SetViewportOrgEx(dc, old.x, old.y, nullptr);
    };
  } else {
    info.Dock = TRect{-origin.X, -origin.Y, control->Width() - origin.X, control->Height() - origin.Y};
  }
  return info;
}
} // namespace

void TdxBarControl::Paint() {
  if (FControlsBusy) return;
  // The form may have moved its corner since the frame was measured.
  if (ActsAsStatusBar() && HasSizeGrip() != FSizeGripShown) {
    RefreshFrame();
    Invalidate();
    return;
  }
  TdxBarItemControlPainterClass painter = Painter();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(BarFont());
  TRect client = ClientRect();
  // The client area's canvas: the window starts at minus the frame's margins.
  TRect margins = NonClientMargins();
  TdxBarDockedInfo docked = DockedInfoOf(this, TPoint{margins.Left, margins.Top});
  TRect window{-margins.Left, -margins.Top, Width() - margins.Left, Height() - margins.Top};
  // The bar's own background bitmap, else the manager's, tiled, replaces
  // the bar colour; a dock's own picture is painted by the dock.
  TBitmap* background = FBar->BackgroundBitmap()->Empty() ? ManagersPicture() : FBar->BackgroundBitmap();
  if (background && !background->Empty()) {
    // Tiled from the window's corner, so the picture runs on from the
    // border into the client area.
    dxBarTileBitmap(canvas->Handle(), client,
                    TRect{margins.Left, margins.Top, margins.Left + client.Width(), margins.Top + client.Height()},
                    background);
  } else if (ActsAsStatusBar()) {
    painter->DrawToolbarBackground(canvas, client, BackgroundCache());
  } else if (IsQuickCustomizeMenu()) {
    painter->DrawQuickControlBackground(canvas, client);
  } else if (IsFloating()) {
    painter->DrawBarBackground(canvas, client);
  } else {
    painter->DrawDockedBarBackground(canvas, client, window, docked);
  }
  // The painters tell a separator's direction from the shape of the area:
  // wider than high is across a vertical bar.
  for (const TRect& r : FSeparatorRects) painter->DrawSeparator(canvas, r);
  for (const auto& control : FItemControls)
    if (IsPlaced(control.get())) control->Paint(canvas);
  NotifyHiddenLinks();
  if (!IsAlive(this)) return;
  std::vector<TdxBarMDIButton> buttons = CaptionButtons();
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    bool current = i == FCaptionButtonIndex;
    painter->DrawMDIButton(canvas, GetCaptionButtonRect(i), buttons[i], true, current && FCaptionButtonState >= 1,
                           current && FCaptionButtonState == 2);
  }
  if (HasMarkButton() && !IsFloating()) {
    TRect mark = MarkRect();
    TdxBarMarkMenuScope joined(OpenMarkMenuRect(TPoint{0, 0}));
    if (FTruncated || painter->SupportsQuickCustomizing()) painter->DrawDockedMark(canvas, mark, FTruncated, docked);
  }
}

// --- Mouse and the mark --------------------------------------------------------------------

// --- Status-bar use and the close button ------------------------------------------------------

bool TdxBarControl::ActsAsStatusBar() const {
  return !IsFloating() && FBar->BorderStyle() == bbsNone && FBar->DockingStyle() == dsBottom && FBar->WholeRow();
}

int TdxBarControl::EndReserve(bool multiLine) const { return multiLine ? 0 : CaptionButtonsSize().cx; }

bool TdxBarControl::SizeGripAt(const TRect& r) {
  if (!ActsAsStatusBar() || !FBar->SizeGrip() || !Parent() || !Parent()->HandleAllocated()) return false;
  TCustomForm* form = BarManager()->OwnerForm();
  if (!form || !form->HandleAllocated() || form->WindowState() == wsMaximized) return false;
  // At the form's bottom-right corner the grip sizes the form.
  POINT corner{r.Right, r.Bottom};
  MapWindowPoints(Parent()->Handle(), form->Handle(), &corner, 1);
  return corner.x == form->ClientWidth() && corner.y == form->ClientHeight();
}

bool TdxBarControl::HasSizeGrip() {
  if (!HandleAllocated() || !Parent()) return false;
  return SizeGripAt(TRect{Left(), Top(), Left() + Width(), Top() + Height()});
}

TRect TdxBarControl::GetSizeGripRect() {
  // Right of the client area, at its bottom.
  TSize grip = Painter()->GetSizeGripSize();
  TRect client = ClientRect();
  return TRect{client.Right, client.Bottom - grip.cy, client.Right + grip.cx, client.Bottom};
}

namespace {
bool ShowsMaximisedMDIChild(const TdxBar* bar) {
  HWND child = bar->BarManager()->MergedMDIChild();
  return bar->IsMainMenu() && child && IsWindow(child) && IsZoomed(child);
}
} // namespace

bool TdxBarControl::HasCloseButton() const {
  return !IsFloating() && FBar->IsMainMenu() && (BarManager()->ShowCloseButton() || ShowsMaximisedMDIChild(FBar));
}

std::vector<TdxBarMDIButton> TdxBarControl::CaptionButtons() const {
  if (!HasCloseButton()) return {};
  if (ShowsMaximisedMDIChild(FBar)) return {TdxBarMDIButton::Minimize, TdxBarMDIButton::Restore, TdxBarMDIButton::Close};
  return {TdxBarMDIButton::Close};
}

TRect TdxBarControl::GetCaptionButtonRect() { return GetCaptionButtonRect(static_cast<int>(CaptionButtons().size()) - 1); }

TRect TdxBarControl::GetCaptionButtonRect(int index) {
  int count = static_cast<int>(CaptionButtons().size());
  if (index < 0 || index >= count) return {};
  int w = GetSystemMetrics(SM_CXMENUSIZE) - 2, h = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  TRect client = ClientRect();
  int end = (IsVertical() ? client.Height() : client.Width()) - (HasMarkButton() ? TdxBarItemControlPainterMeta::MarkSize : 0);
  // Buttons run towards the end, the last one (Close) at it.
  int behind = count - 1 - index;
  if (IsVertical()) {
    int left = (client.Width() - w) / 2;
    return TRect{left, end - h * (behind + 1), left + w, end - h * behind};
  }
  int top = (client.Height() - h) / 2;
  // A multi-line bar keeps them in its last line, or in a line of their
  // own at the bottom.
  if (IsMultiLine() && ItemControlCount() > 0)
    top = FCaptionButtonsOwnLine ? client.Height() - h : FLastLineOffset + (FLastLineThickness - h) / 2;
  return TRect{end - w * (behind + 1), top, end - w * behind, top + h};
}

int TdxBarControl::CaptionButtonAt(TPoint p) {
  for (int i = 0, n = static_cast<int>(CaptionButtons().size()); i < n; ++i)
    if (PtInRect(GetCaptionButtonRect(i), p)) return i;
  return -1;
}

void TdxBarControl::CaptionButtonClick(int index) {
  std::vector<TdxBarMDIButton> buttons = CaptionButtons();
  if (index < 0 || index >= static_cast<int>(buttons.size())) return;
  TdxBarManager* manager = BarManager();
  if (buttons.size() == 1) {
    manager->DoCloseButtonClick();
    return;
  }
  static const WPARAM commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  SendMessageW(manager->MergedMDIChild(), WM_SYSCOMMAND, commands[static_cast<int>(buttons[index])], 0);
  // The frame's menu follows the child's new state at once.
  manager->UpdateMDIChildMenu();
}

void TdxBarControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (int hit = button == mbLeft ? CaptionButtonAt(TPoint{x, y}) : -1; hit >= 0) {
    if (Active()) CloseAll();
    FCaptionButtonIndex = hit;
    FCaptionButtonState = 2;
    Invalidate();
    return;
  }
  if (button == mbLeft && !SwallowClick() && HasMarkButton() && PtInRect(MarkHotRect(), TPoint{x, y})) {
    // A press (or double click) toggles the mark between open and hot.
    bool open = MarkState() != 2;
    if (open && Active()) CloseAll();
    if (!IsAlive(this)) return;
    if (open) SetHotControl(nullptr);
    if (IsAlive(this)) SetMarkState(open ? 2 : 1);
    return;
  }
  // The grip and the empty places drag the bar; a double click there
  // toggles docked and floating.
  bool drag = button == mbLeft && !SwallowClick() && HitCodeAt(TPoint{x, y}) == HTCAPTION;
  TCustomdxBarControl::MouseDown(button, shift, x, y);
  if (!drag || !IsAlive(this)) return;
  if (shift.Contains(ssDouble)) dxBarBeginToggleDocking(this);
  else dxBarBeginDrag(this, ClientToScreen(TPoint{x, y}));
}

int TdxBarControl::HitCodeAt(TPoint p) {
  if (HasSizeGrip() && PtInRect(GetSizeGripRect(), p)) return HTBOTTOMRIGHT;
  bool inClient = PtInRect(ClientRect(), p);
  if (inClient && (ItemAtPos(p) || CaptionButtonAt(p) >= 0)) return HTCLIENT;
  if (HasMarkButton() && PtInRect(MarkHotRect(), p)) return HTCLIENT;
  // A docked bar is moved by its grip and empty places; a floating one by
  // those and its caption, while its frame sizes it.
  // The quick-customization window stays where its mark put it.
  if (inClient || !IsFloating()) return IsQuickCustomizeMenu() ? HTCLIENT : HTCAPTION;
  return HTNOWHERE;
}

TRect TdxBarControl::MarkHotRect() {
  if (IsFloating()) return MarkRect();
  TRect margins = NonClientMargins();
  return Painter()->GetMarkHotRect(ClientRect(), DockedInfoOf(this, TPoint{margins.Left, margins.Top}));
}

TRect TdxBarControl::GetGripRect() const {
  if (IsFloating() || FBar->BorderStyle() != bbsSingle) return {};
  // All of the area before the client area, whatever the painter's sizes.
  if (IsVertical()) return TRect{-100, -100, 100, 0};
  return TRect{-100, -100, 0, 100};
}

void TdxBarControl::MouseMove(TShiftState shift, int x, int y) {
  if (HasCloseButton() && FCaptionButtonState != 2) {
    int hit = CaptionButtonAt(TPoint{x, y});
    int state = hit >= 0 ? 1 : 0;
    if (state != FCaptionButtonState || (hit >= 0 && hit != FCaptionButtonIndex)) {
      FCaptionButtonState = state;
      if (hit >= 0) FCaptionButtonIndex = hit;
      Invalidate();
    }
  }
  // The mark lights up only in the looks that offer quick customizing.
  if (HasMarkButton() && MarkState() != 2 && !Active() && !IsCustomizing() && Painter()->SupportsQuickCustomizing())
    SetMarkState(PtInRect(MarkHotRect(), TPoint{x, y}) ? 1 : 0);
  TCustomdxBarControl::MouseMove(shift, x, y);
}

void TdxBarControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && FCaptionButtonState == 2) {
    FCaptionButtonState = 0;
    Invalidate();
    // Released over the pressed button: it runs.
    if (CaptionButtonAt(TPoint{x, y}) == FCaptionButtonIndex) CaptionButtonClick(FCaptionButtonIndex);
    return;
  }
  TCustomdxBarControl::MouseUp(button, shift, x, y);
}

void TdxBarControl::MouseLeft() {
  if (FCaptionButtonState == 1) {
    FCaptionButtonState = 0;
    Invalidate();
  }
  if (MarkState() == 1) SetMarkState(0);
  TCustomdxBarControl::MouseLeft();
}

void TdxBarControl::SelectedChanged(TdxBarItemControl* old) {
  TCustomdxBarControl::SelectedChanged(old);
  if (IsAlive(this)) dxBarFollowDropDownMode(this);
}

void TdxBarControl::PressedOutside() {
  if (Active()) CloseAll();
}

// --- Menu mode -----------------------------------------------------------------------------

void TdxBarControl::SetActive(bool value) {
  // Each menu mode starts without drop-down mode.
  if (value != Active()) FDropDownMode = false;
  TCustomdxBarControl::SetActive(value);
}

void TdxBarControl::EnterMenuMode() {
  SetActive(true);
  SelectControl(FirstSelectable());
}

bool TdxBarControl::FocusNextBar(bool forward) {
  TdxBars* bars = BarManager()->Bars();
  int n = bars->Count(), start = FBar->Index();
  for (int step = 1; step < n; ++step) {
    TdxBar* bar = bars->Items(((start + (forward ? step : -step)) % n + n) % n);
    TdxBarControl* control = bar->Control();
    if (!control || !control->FirstSelectable()) continue;
    CloseAll();
    control->EnterMenuMode();
    return true;
  }
  return false;
}

bool TdxBarControl::NavigationKey(uint16_t key, TShiftState shift) {
  if (key == VK_TAB && shift.Contains(ssCtrl)) {
    FocusNextBar(!shift.Contains(ssShift));
    return true;
  }
  return TCustomdxBarControl::NavigationKey(key, shift);
}

// --- Floating ------------------------------------------------------------------------------

namespace {
// The close button's own hit code (the painter draws the button itself).
constexpr int HitCloseButton = 20;
} // namespace

void TdxBarControl::CreateParams(TCreateParams& params) {
  TCustomdxBarControl::CreateParams(params);
  if (!IsFloating()) return;
  // A popup owned by the manager's form; the painter's frame unless it
  // leaves the frame to the system.
  params.Style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_THICKFRAME;
  if (Painter()->UsesSystemFrame()) params.Style |= WS_CAPTION | WS_SYSMENU;
  params.ExStyle = WS_EX_TOOLWINDOW;
  params.Caption = FBar->Caption();
  // Owned by the manager's form: above it, and going with it.
  if (TCustomForm* form = BarManager()->OwnerForm()) params.WndParent = form->Handle();
}

void TdxBarControl::CreateWnd() {
  TCustomdxBarControl::CreateWnd();
  // The frame sizes are asked for again now that our window procedure
  // answers them.
  if (IsFloating())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyAlphaBlend();
}

void TdxBarControl::ApplyAlphaBlend() {
  if (IsFloating() && HandleAllocated()) dxBarSetWindowAlpha(Handle(), FBar->AlphaBlendValue());
}

TRect TdxBarControl::FloatingMargins() const {
  if (!IsFloating()) return {};
  if (HasCaption()) return FloatingMarginsFor(Painter());
  // Without a caption only the painter's frame lies around the items.
  int fx = Painter()->GetFloatingFrameWidth(), fy = Painter()->GetFloatingFrameHeight();
  return TRect{fx, fy, fx, fy};
}

TRect TdxBarControl::FloatingMarginsFor(TdxBarItemControlPainterClass painter) {
  if (painter->UsesSystemFrame()) {
    // The system's tool-window frame and small caption.
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    return TRect{fx, fy + GetSystemMetrics(SM_CYSMCAPTION), fx, fy};
  }
  int fx = painter->GetFloatingFrameWidth(), fy = painter->GetFloatingFrameHeight();
  int side = painter->GetFloatingBorderSize();
  return TRect{fx + side, fy + painter->GetCaptionHeight() + painter->GetCaptionTopBorder(), fx + side,
               fy + painter->GetCaptionBottomBorder()};
}

TRect TdxBarControl::GetCaptionRect() const {
  TdxBarItemControlPainterClass painter = Painter();
  int fx = painter->GetFloatingFrameWidth(), fy = painter->GetFloatingFrameHeight();
  return TRect{fx, fy, Width() - fx, fy + painter->GetSmallCaptionHeight()};
}

bool TdxBarControl::CanClose() const { return FBar->AllowClose() && !FBar->IsMainMenu() && HasCaption(); }

TRect TdxBarControl::GetCloseButtonRect() const {
  if (!CanClose()) return {};
  TRect caption = GetCaptionRect();
  int side = caption.Height();
  TRect square{caption.Right - side, caption.Top, caption.Right, caption.Bottom};
  TSize size = Painter()->GetCloseButtonSize();
  int w = std::min<int>(size.cx, side), h = std::min<int>(size.cy, side);
  int left = square.Left + (side - w) / 2, top = square.Top + (side - h) / 2;
  return TRect{left, top, left + w, top + h};
}

void TdxBarControl::PaintFrame(TCanvas* canvas) {
  if (!IsFloating()) {
    PaintDockedFrame(canvas);
    return;
  }
  TdxBarItemControlPainterClass painter = Painter();
  TRect window{0, 0, Width(), Height()};
  TRect margins = FloatingMargins();
  TRect client{margins.Left, margins.Top, Width() - margins.Right, Height() - margins.Bottom};
  // The ring between the frame and the client area takes the bar colour.
  bool quick = IsQuickCustomizeMenu();
  canvas->Brush()->SetColor(quick ? painter->GetQuickCustomizingColor() : painter->GetToolbarColor(FBar->IsMainMenu()));
  canvas->FillRect(TRect{0, 0, Width(), client.Top});
  canvas->FillRect(TRect{0, client.Bottom, Width(), Height()});
  canvas->FillRect(TRect{0, client.Top, client.Left, client.Bottom});
  canvas->FillRect(TRect{client.Right, client.Top, Width(), client.Bottom});
  painter->DrawFloatingFrame(canvas, window);
  if (!HasCaption()) {
    if (quick) painter->DrawQuickControlFrame(canvas, window, client);
    return;
  }
  // The caption; the close button takes the square at its right end.
  TRect whole = GetCaptionRect();
  int closeSide = CanClose() ? whole.Height() : 0;
  TRect caption{whole.Left, whole.Top, whole.Right - closeSide, whole.Bottom};
  TColor strip = painter->GetToolbarColor(FBar->IsMainMenu());
  // The text leaves the mark its place: after a mark at the caption's
  // start, before one at its end.
  bool mark = HasMarkButton();
  TRect markRect = mark ? FloatingMarkRect() : TRect{};
  TRect text = caption;
  if (mark && markRect.Left <= caption.Left + 1) text.Left = markRect.Right + 1;
  else if (mark) text.Right = std::min(text.Right, markRect.Left);
  canvas->Font()->Assign(BarFont());
  if (mark) {
    // The band first, then the text beside the mark, then the mark.
    painter->DrawFloatingCaption(canvas, whole, std::string(), true, strip, closeSide);
    painter->DrawFloatingCaption(canvas, text, FBar->Caption(), true, strip);
    TRect margins = NonClientMargins();
    TdxBarMarkMenuScope joined(OpenMarkMenuRect(TPoint{margins.Left, margins.Top}));
    painter->DrawCaptionMark(canvas, markRect, MarkState(), CanClose());
  } else {
    painter->DrawFloatingCaption(canvas, whole, FBar->Caption(), true, strip, closeSide);
  }
  if (CanClose()) {
    TRect close = GetCloseButtonRect();
    painter->DrawCloseButton(canvas, close, FCloseButtonState >= 1, FCloseButtonState == 2);
  }
}

void TdxBarControl::PaintDockedFrame(TCanvas* canvas) {
  TdxBarItemControlPainterClass painter = Painter();
  TRect window{0, 0, Width(), Height()};
  TRect m = NonClientMargins();
  TRect client{m.Left, m.Top, Width() - m.Right, Height() - m.Bottom};
  if (m.Left == 0 && m.Top == 0 && m.Right == 0 && m.Bottom == 0) return;
  HDC dc = canvas->Handle();
  int saved = SaveDC(dc);
  // The ring around the client area takes the bar's background, as the
  // client area does, so a tiled picture runs on under the border.
  ExcludeClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
  TBitmap* background = ManagersPicture();
  if (FBar->BorderStyle() == bbsSingle) {
    TdxBarDockedInfo docked = DockedInfoOf(this, TPoint{0, 0});
    // The painter's outer border is its own; inside it, up to the client
    // area, the bar's background shows (a picture runs on under all of it).
    if (!background) {
      TRect d = painter->GetDockedBorderRect(docked.MainMenu, docked.Vertical);
      int inner = SaveDC(dc);
      IntersectClipRect(dc, d.Left, d.Top, Width() - d.Right, Height() - d.Bottom);
      painter->DrawDockedBarBackground(canvas, window, window, docked);
      RestoreDC(dc, inner);
    } else {
      dxBarTileBitmap(dc, window, window, background);
    }
    painter->DrawBarBorder(canvas, window, docked);
  } else if (ActsAsStatusBar()) {
    // The strip above the items, and the size grip right of them.
    painter->DrawStatusTopBorder(canvas, TRect{0, 0, Width(), m.Top});
    if (m.Right > 0) {
      TSize grip = painter->GetSizeGripSize();
      TRect column{client.Right, m.Top, Width(), Height()};
      TRect square{column.Left, std::max(column.Top, Height() - static_cast<int>(grip.cy)), Width(), Height()};
      if (!background) painter->DrawToolbarBackground(canvas, column);
      else dxBarTileBitmap(dc, column, column, background);
      painter->DrawStatusSizeGrip(canvas, square);
    }
  }
  RestoreDC(dc, saved);
}

void TdxBarControl::PaintNonClientTo(HDC dc) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  PaintFrame(&canvas);
  canvas.SetHandle(nullptr);
}

TRect TdxBarControl::NonClientMargins() const {
  if (IsFloating()) return FloatingMargins();
  TdxBarItemControlPainterClass painter = Painter();
  if (FBar->BorderStyle() == bbsSingle) {
    // The look's border on each side (a main menu may keep it only across
    // the bar), and the grip before the first item: left of a horizontal
    // bar, above a vertical one.
    TRect b = painter->GetBarBorderWidths(FBar->IsMainMenu(), IsVertical());
    int grip = BarManager()->GripAreaSize();
    return IsVertical() ? TRect{b.Left, b.Top + grip, b.Right, b.Bottom} : TRect{b.Left + grip, b.Top, b.Right, b.Bottom};
  }
  if (ActsAsStatusBar())
    return TRect{0, painter->GetStatusTopBorder(), FSizeGripShown ? static_cast<int>(painter->GetSizeGripSize().cx) : 0, 0};
  return {};
}

TRect TdxBarControl::GetClientRect() {
  if (HandleAllocated()) return TCustomdxBarControl::GetClientRect();
  TRect m = NonClientMargins();
  return TRect{0, 0, std::max(Width() - m.Left - m.Right, 0), std::max(Height() - m.Top - m.Bottom, 0)};
}

void TdxBarControl::StyleChanged() {
  CalcTextMetrics();
  if (!IsFloating()) {
    RefreshFrame();
    return;
  }
  TdxBar* bar = FBar;
  if (!bar->Visible() || BarManager()->IsDestroying()) return;
  // The window goes with the hiding: nothing of it is touched after.
  bar->SetVisible(false);
  bar->SetVisible(true);
}

void TdxBarControl::RefreshFrame() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxBarControl::SetCloseButtonState(int value) {
  if (FCloseButtonState == value) return;
  FCloseButtonState = value;
  if (!HandleAllocated() || !IsFloating() || Painter()->UsesSystemFrame()) return;
  HDC dc = GetWindowDC(Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  TRect close = GetCloseButtonRect();
  Painter()->DrawCloseButton(&canvas, close, value >= 1, value == 2);
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

int TdxBarControl::FloatingHitTest(TPoint p) const {
  if (!IsFloating()) return HTCLIENT;
  TRect margins = FloatingMargins();
  TRect client{margins.Left, margins.Top, Width() - margins.Right, Height() - margins.Bottom};
  if (PtInRect(client, p)) return HTCLIENT;
  if (CanClose() && PtInRect(GetCloseButtonRect(), p)) return HTCLOSE;
  // The caption's mark is worked by the client area's mouse handling.
  if (HasMarkButton() && !IsCustomizing() && PtInRect(FloatingMarkRect(), p)) return HTCLIENT;
  int fx = Painter()->GetFloatingFrameWidth(), fy = Painter()->GetFloatingFrameHeight();
  // Sized by its edges only: the corners count as the nearer edge.
  if (p.Y < fy) return HTTOP;
  if (p.Y >= Height() - fy) return HTBOTTOM;
  if (p.X < fx) return HTLEFT;
  if (p.X >= Width() - fx) return HTRIGHT;
  return HTCAPTION;
}

void TdxBarControl::CloseBar() {
  TdxBar* bar = FBar;
  TdxBarManager* manager = BarManager();
  CloseAll();
  if (!IsAlive(this)) return;
  // The window goes with the bar's visibility.
  bar->SetVisible(false);
  manager->DoBarClose(bar);
}

int TdxBarControl::EmptyCaptionWidth() {
  TdxBarItemControlPainterClass painter = Painter();
  Canvas()->Font()->Assign(BarFont());
  int button = painter->GetSmallCaptionHeight();
  int buttons = (CanClose() ? button : 0) + (FBar->AllowQuickCustomizing() ? button : 0);
  // The text's indent and a few pixels before the buttons, and the frame.
  return Canvas()->TextWidth(FBar->Caption()) + 8 + buttons + 2 * painter->GetFloatingFrameWidth();
}

void TdxBarControl::UpdateFloatingBounds() {
  if (!IsFloating()) return;
  TRect margins = FloatingMargins();
  // Its items break into lines at the stored client width.
  int widthLimit = FBar->FloatClientWidth() > 0 ? FBar->FloatClientWidth() + margins.Left + margins.Right : 0;
  TSize size = CalcSize(widthLimit);
  size.cx -= margins.Left + margins.Right;
  size.cy -= margins.Top + margins.Bottom;
  int width = std::max(FBar->FloatClientWidth(), size.cx), height = std::max(FBar->FloatClientHeight(), size.cy);
  // Without links nothing else widens the window: its caption still shows
  // whole, with the close button and the mark beside it.
  if (HasCaption() && FBar->ItemLinks()->GetVisibleCount() == 0)
    width = std::max(width, EmptyCaptionWidth() - margins.Left - margins.Right);
  FKnownClientSize = TSize{width, height};
  SetBounds(FBar->FloatLeft(), FBar->FloatTop(), width + margins.Left + margins.Right,
            height + margins.Top + margins.Bottom);
  FPlaced = true;
  LayoutItems();
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TdxBarControl::WndProc(TMessage& m) {
  // The quick-customization menu open from the mark follows it.
  TScopeExit followMark([this, msg = m.Msg] {
    if (msg == WM_WINDOWPOSCHANGED) dxBarQuickCustomizingBarChanged(this);
    // A floating bar's shadow follows its moves, sizes, showing and hiding.
    if (msg == WM_WINDOWPOSCHANGED)
      dxBarUpdateWindowShadow(this, IsFloating() && !IsQuickCustomizeMenu() && Painter()->HasFloatingBarShadow() &&
                                        IsWindowVisible(Handle()));
  });
  if (m.Msg == WM_DESTROY) dxBarFreeWindowShadow(this);
  if (m.Msg == WM_GETDLGCODE) {
    // Tab, the arrows, Enter and Escape typed into an open edit item are
    // the edit's own keys, never the form's dialog keys.
    auto* edit = dynamic_cast<TdxBarEditControl*>(SelectedControl());
    if (edit && edit->Focused()) {
      m.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
      return;
    }
  }
  if (!IsFloating()) {
    switch (m.Msg) {
      case WM_NCCALCSIZE: {
        // The border and grip (or the status strip and size grip) lie
        // around the client area.
        auto* rect = reinterpret_cast<RECT*>(m.LParam);
        FSizeGripShown = SizeGripAt(TRect{rect->left, rect->top, rect->right, rect->bottom});
        TRect margins = NonClientMargins();
        rect->left += margins.Left;
        rect->top += margins.Top;
        rect->right = std::max(rect->right - margins.Right, rect->left);
        rect->bottom = std::max(rect->bottom - margins.Bottom, rect->top);
        m.Result = 0;
        return;
      }
      case WM_NCPAINT: {
        HDC dc = GetWindowDC(Handle());
        PaintNonClientTo(dc);
        ReleaseDC(Handle(), dc);
        m.Result = 0;
        return;
      }
      case WM_NCHITTEST: {
        TCustomdxBarControl::WndProc(m);
        if (m.Result != HTNOWHERE && m.Result != HTCLIENT) {
          FHitTest = static_cast<int>(m.Result);
          return;
        }
        // The grip and empty places drag the bar: the bar keeps HTCAPTION
        // for itself and the press arrives as a client press.
        TPoint p = ScreenToClient(TPoint{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))});
        FHitTest = HitCodeAt(p);
        m.Result = FHitTest == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT;
        return;
      }
      case WM_NCLBUTTONDOWN:
        if (m.WParam == HTBOTTOMRIGHT && HasSizeGrip()) {
          // The status bar's grip sizes the form, not this child window:
          // the press starts the form's own sizing from its corner.
          if (TCustomForm* form = GetParentForm(this); form && form->HandleAllocated()) {
            SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, m.LParam);
            m.Result = 0;
            return;
          }
        }
        break;
      case WM_SETCURSOR:
        if (LOWORD(m.LParam) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == Handle()) {
          POINT cursor{};
          GetCursorPos(&cursor);
          if (PtInRect(GetGripRect(), ScreenToClient(TPoint{cursor.x, cursor.y}))) {
            ::SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            m.Result = 1;
            return;
          }
        }
        break;
    }
  }
  if (m.Msg == WM_WINDOWPOSCHANGING && IsFloating() && HandleAllocated())
    dxBarKeepFloatingReachable(Handle(), *reinterpret_cast<WINDOWPOS*>(m.LParam));
  if (m.Msg == WM_NCHITTEST && IsFloating() && Painter()->UsesSystemFrame()) {
    TCustomdxBarControl::WndProc(m);
    // Sized by its edges only, as with the painter's own frame: a corner
    // counts as the edge above or below it.
    if (m.Result == HTTOPLEFT || m.Result == HTTOPRIGHT) m.Result = HTTOP;
    if (m.Result == HTBOTTOMLEFT || m.Result == HTBOTTOMRIGHT) m.Result = HTBOTTOM;
    return;
  }
  if (m.Msg == WM_GETMINMAXINFO && IsFloating()) {
    // The system would keep a sized frame at least a caption's width wide;
    // the bar's own lines decide its size (WM_SIZING).
    TCustomdxBarControl::WndProc(m);
    TRect margins = FloatingMargins();
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    info->ptMinTrackSize = POINT{margins.Left + margins.Right, margins.Top + margins.Bottom};
    m.Result = 0;
    return;
  }
  if (m.Msg == WM_SIZING && IsFloating()) {
    TCustomdxBarControl::WndProc(m);
    SizeFloating(static_cast<int>(m.WParam), *reinterpret_cast<RECT*>(m.LParam));
    m.Result = 1;
    return;
  }
  if (m.Msg == WM_WINDOWPOSCHANGED && IsFloating()) {
    TCustomdxBarControl::WndProc(m);
    StoreFloatingPosition();
    return;
  }
  if (!IsFloating() || Painter()->UsesSystemFrame()) {
    TCustomdxBarControl::WndProc(m);
    return;
  }
  switch (m.Msg) {
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(m.LParam);
      TRect margins = FloatingMargins();
      rect->left += margins.Left;
      rect->top += margins.Top;
      rect->right -= margins.Right;
      rect->bottom -= margins.Bottom;
      m.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Handle());
      PaintNonClientTo(dc);
      ReleaseDC(Handle(), dc);
      m.Result = 0;
      return;
    }
    case WM_NCACTIVATE:
      // Always drawn as active; the frame is ours.
      m.Result = 1;
      return;
    case WM_NCHITTEST: {
      RECT r{};
      GetWindowRect(Handle(), &r);
      TPoint p{static_cast<int16_t>(LOWORD(m.LParam)) - r.left, static_cast<int16_t>(HIWORD(m.LParam)) - r.top};
      int hit = FloatingHitTest(p);
      // The close button is ours: the system must not draw its own.
      m.Result = hit == HTCLOSE ? HitCloseButton : hit;
      FHitTest = static_cast<int>(m.Result);
      return;
    }
    case WM_NCMOUSEMOVE:
      if (Painter()->TracksCaptionButtons() && FCloseButtonState != 2) {
        bool over = m.WParam == static_cast<uintptr_t>(HitCloseButton);
        if (over && FCloseButtonState == 0) {
          // The frame reports the mouse leaving it only when asked to.
          TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_NONCLIENT, Handle(), 0};
          TrackMouseEvent(&track);
        }
        SetCloseButtonState(over ? 1 : 0);
      }
      break;
    case WM_NCMOUSELEAVE:
      if (FCloseButtonState == 1) SetCloseButtonState(0);
      break;
    case WM_NCLBUTTONDBLCLK:
      if (m.WParam == HTCAPTION) {
        dxBarBeginToggleDocking(this);
        m.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (m.WParam == HTCAPTION) {
        // Our drag, not the system's move: the bar may dock on the way.
        dxBarBeginDrag(this, TPoint{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))});
        m.Result = 0;
        return;
      }
      if (m.WParam == static_cast<uintptr_t>(HitCloseButton)) {
        SetCloseButtonState(2);
        m.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONUP:
      if (FCloseButtonState == 2) {
        SetCloseButtonState(0);
        if (m.WParam == static_cast<uintptr_t>(HitCloseButton)) CloseBar();
        m.Result = 0;
        return;
      }
      break;
  }
  TCustomdxBarControl::WndProc(m);
}

}  // namespace tarnel::bars
