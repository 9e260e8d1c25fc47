// The quick-customization window: built on a hidden bar of copies of the
// links that did not fit, placed at the mark, closed by its mark, by the
// mouse elsewhere or by its close timer.
#include "bars/customizing/barquickcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <cstdint>

#include "bars/toolbars/bar.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/manager/barmdi.h"
#include "bars/windows/barshadow.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/windows/barwindows.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/controls/application.h"
#include "platform/controls/timer.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
constexpr unsigned CloseDelay = 200;

TdxBarQuickControl* GCurrent = nullptr;
// Where the mouse was last seen moving while the window is open: the
// system repeats a move at the same place when windows change under a
// resting cursor, and that is no move of the user's.
TPoint GLastMove{INT32_MIN, INT32_MIN};

std::unique_ptr<TTimer>& CloseTimerHolder() {
  static std::unique_ptr<TTimer> timer;
  return timer;
}

TRect MarkOnScreen(TdxBarControl* bar) {
  TRect r = bar->MarkRect();
  if (!bar->HandleAllocated()) return r;
  TPoint origin = bar->ClientToScreen(TPoint{0, 0});
  return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

// Where the mouse counts as over a tool bar's mark, on the screen.
TRect MarkHotOnScreen(TdxBarControl* bar) {
  TRect r = bar->MarkHotRect();
  if (!bar->HandleAllocated()) return TRect{};
  TPoint origin = bar->ClientToScreen(TPoint{0, 0});
  return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

// The window goes through its tool bar's mark where it can, so the mark
// never stays open over nothing.
void CloseThroughMark(TdxBarQuickControl* quick) {
  TdxBarControl* toolbar = quick->Toolbar();
  if (TCustomdxBarControl::IsAlive(toolbar) && toolbar->MarkState() == 2) toolbar->SetMarkState(0);
  if (TdxBarQuickControl::Current() == quick) TdxBarQuickControl::Free();
}

// Whether a window is the quick window or a menu opened from it.
bool InQuickChain(TdxBarQuickControl* quick, HWND window) {
  auto* bar = dynamic_cast<TCustomdxBarControl*>(dxBarFindControl(window));
  return bar && (bar == quick || bar->TopBar() == quick);
}
} // namespace

IMPLEMENT_CLASS(TdxBarQuickControl)

TdxBarQuickControl::TdxBarQuickControl(TdxBar* internalBar, TdxBarControl* toolbar)
    : TdxBarControl(internalBar), FToolbar(toolbar), FInternalBar(internalBar) {}

TdxBarQuickControl::~TdxBarQuickControl() {
  if (GCurrent == this) GCurrent = nullptr;
  if (TTimer* timer = CloseTimerHolder().get()) timer->SetEnabled(false);
  FFreePending = true;
  FShadow.reset();
}

TdxBarQuickControl* TdxBarQuickControl::Current() { return GCurrent; }
TTimer* TdxBarQuickControl::CloseTimer() { return CloseTimerHolder().get(); }

TdxBarQuickControl* TdxBarQuickControl::Create(TdxBarManager* manager, TdxBarControl* toolbar) {
  dxBarFreeTemporaryItems();
  TdxBar* source = toolbar->Bar();
  // A hidden bar of the manager holds the window's links: it is listed
  // nowhere and offers no quick customizing of its own.
  TdxBar* bar = manager->Bars()->Add();
  TdxBarQuickControl* quick = nullptr;
  try {
    bar->SetInternal(true);
    bar->SetAllowQuickCustomizing(false);
    bar->SetHidden(true);
    bar->Font()->Assign(source->Font());
    bar->SetUseOwnFont(source->UseOwnFont());
    quick = new TdxBarQuickControl(bar, toolbar);
    TdxBarItemLinks* links = bar->ItemLinks();
    // The links the bar had no room for, each counting its uses for the
    // bar's link.
    TdxBarItemLinks* sourceLinks = source->ItemLinks();
    for (TdxBarItemLink* link : sourceLinks->VisibleLinks()) {
      if (link->Control() && TdxBarControl::IsPlaced(link->Control())) continue;
      TdxBarItemLink* copy = links->Add(link->Item());
      dxBarCopyLink(link, copy);
      copy->SetBeginGroup(false);
      copy->SetMasterLink(link);
    }
    auto* sub = new TdxBarQuickSubItem(nullptr);
    dxBarAddTemporaryItem(sub);
    sub->SetBarManager(manager);
    sub->SetCaption("&Add or Remove Buttons");
    sub->Toolbar = source;
    sub->SetEnabled(source->AllowQuickCustomizing());
    if (source->AllowQuickCustomizing())
      sub->OnPopup = [sub, source](TObject*) { dxBarBuildQuickCustMenu(source, sub->ItemLinks()); };
    links->Add(sub)->SetBeginGroup(links->Count() > 0);
    quick->FSubItem = sub;
  } catch (...) {
    delete quick;
    delete bar;
    throw;
  }
  GCurrent = quick;
  return quick;
}

void TdxBarQuickControl::Free() {
  TdxBarQuickControl* quick = GCurrent;
  if (!quick) return;
  GCurrent = nullptr;
  if (TTimer* timer = CloseTimerHolder().get()) timer->SetEnabled(false);
  if (quick->FMessageDepth > 0) {
    // Inside its own message: gone from sight now, freed once it returns.
    quick->FFreePending = true;
    if (quick->FShadow) quick->FShadow->SetVisible(false);
    if (quick->HandleAllocated())
      SetWindowPos(quick->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  TdxBar* bar = quick->FInternalBar;
  delete quick;
  delete bar;
}

// --- Placing -------------------------------------------------------------------------------

void TdxBarQuickControl::CreateParams(TCreateParams& params) {
  TdxBarControl::CreateParams(params);
  // A popup without caption or sizing frame: the frame is the painter's.
  params.Style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  params.ExStyle = WS_EX_TOOLWINDOW;
  params.Caption.clear();
}

void TdxBarQuickControl::ShowAt(const TRect& mark) {
  FMarkRect = mark;
  SetOwner(mark, FToolbar);
  RebuildItemControls();
  Place();
}

void TdxBarQuickControl::Place() {
  const TRect& mark = FMarkRect;
  // Its lines are as long as the copied links in one line (the sub-item
  // takes a line of its own when it does not fit after them), no longer
  // than the work area is wide.
  Canvas()->Font()->Assign(BarFont());
  if (TextSize() == 0) CalcTextMetrics();
  int gap = Painter()->GetSeparatorSize(), line = 0, widest = 0;
  for (int i = 0; i < ItemControlCount(); ++i) {
    TdxBarItemControl* control = ItemControls(i);
    TSize size = control->CalcSize(Canvas());
    widest = std::max<int>(widest, size.cx);
    if (control->Item() == FSubItem) continue;
    line += (line > 0 && control->ItemLink()->GetBeginGroup() ? gap : 0) + size.cx;
  }
  TRect margins = NonClientMargins();
  TRect work = dxBarGetWorkArea(TPoint{mark.Left, mark.Bottom});
  int length = std::min(std::max(line, widest), std::max(work.Width() - margins.Left - margins.Right, widest));
  TSize size = CalcSize(length + margins.Left + margins.Right);
  int width = size.cx, height = size.cy;
  // Below the mark and ending with it; beside it on a vertical bar; below
  // a floating bar's mark from its left edge where the look puts it so.
  bool vertical = FToolbar->IsVertical();
  int x = mark.Right - width, y = mark.Bottom;
  if (vertical) {
    x = mark.Right;
    y = mark.Top;
  } else if (FToolbar->IsFloating() && Painter()->AlignsQuickPopupLeft()) {
    x = mark.Left;
  }
  work = dxBarGetWorkArea(TPoint{x, y});
  if (vertical) {
    if (x + width > work.Right) x = mark.Left - width;
    if (y < work.Top) y = work.Top;
    if (y + height > work.Bottom) y = work.Bottom - height;
  } else {
    if (x < work.Left) x = work.Left;
    if (x + width > work.Right) x = work.Right - width;
    if (y + height > work.Bottom) y = mark.Top - height;
  }
  POINT cursor{};
  if (GetCursorPos(&cursor)) GLastMove = TPoint{cursor.x, cursor.y};
  bool shown = HandleAllocated() && IsWindowVisible(Handle());
  SetBounds(x, y, width, height);
  HandleNeeded();
  LayoutItems();
  // Placed again while shown, it keeps its place in the z-order, below the
  // list open from it.
  SetWindowPos(Handle(), HWND_TOP, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW | (shown ? SWP_NOZORDER : 0));
  UpdateShadow();
}

void TdxBarQuickControl::Paint() {
  if (FShadowStale) UpdateShadow();
  TdxBarQuickColorScope colour(Painter()->GetQuickCustomizingColor());
  TdxBarControl::Paint();
}

void TdxBarQuickControl::MarkMoved(const TRect& mark) {
  FMarkRect = mark;
  SetOwner(mark, FToolbar);
  if (!HandleAllocated() || FFreePending) return;
  UpdateShadow();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TdxBarQuickControl::UpdateShadow() {
  if (FFreePending || !HandleAllocated()) return;
  // Parts made while the list is open would come over it (they are the
  // window's own too), and the old ones may lie where the mark was: the
  // shadow goes until the list closes and the window repaints.
  if (TCustomdxBarControl* list = ChildBar(); list && IsAlive(list)) {
    if (FShadow) FShadow->SetVisible(false);
    FShadowStale = true;
    return;
  }
  FShadowStale = false;
  // Drawn like a menu's: joined to the mark it hangs from.
  if (!Painter()->HasShadow(true) || !IsWindowVisible(Handle())) {
    if (FShadow) FShadow->SetVisible(false);
    return;
  }
  if (!FShadow) FShadow = std::make_unique<TdxBarShadow>(this);
  RECT w{};
  GetWindowRect(Handle(), &w);
  TRect window{w.left, w.top, w.right, w.bottom};
  FShadow->SetRects(dxBarAdjacentOwnerRect(FMarkRect, window), window);
  FShadow->SetVisible(true);
}

void TdxBarQuickControl::RebuildLayout() {
  if (FFreePending) return;
  // Its links changed: the controls are made again only when they no
  // longer stand for the links (an open sub-menu keeps its opener).
  TdxBarItemLinks* links = ItemLinks();
  std::vector<TdxBarItemLink*> visible = links ? links->VisibleLinks() : std::vector<TdxBarItemLink*>{};
  bool same = links && static_cast<int>(visible.size()) == ItemControlCount();
  for (int i = 0; same && i < ItemControlCount(); ++i) same = ItemControls(i)->ItemLink() == visible[i];
  if (!same) CreateControls();
  if (HandleAllocated() && IsWindowVisible(Handle())) Place();
  else LayoutItems();
  Invalidate();
}

// --- Closing -------------------------------------------------------------------------------

void TdxBarQuickControl::CloseAll() {
  TdxBarControl* toolbar = FToolbar;
  TdxBarControl::CloseAll();
  if (!IsAlive(this) || GCurrent != this) return;
  if (IsAlive(toolbar) && toolbar->HandleAllocated()) {
    // A press on the mark closed it: the same press must not open it again.
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    POINT cursor{};
    if ((GetAsyncKeyState(button) & 0x8000) && GetCursorPos(&cursor) &&
        PtInRect(MarkHotOnScreen(toolbar), TPoint{cursor.x, cursor.y}))
      toolbar->SetSwallowClick(true);
  }
  CloseThroughMark(this);
}

void TdxBarQuickControl::StartCloseTimer() {
  std::unique_ptr<TTimer>& timer = CloseTimerHolder();
  if (!timer) {
    timer = std::make_unique<TTimer>(nullptr);
    timer->SetEnabled(false);
    timer->SetInterval(CloseDelay);
    timer->SetOnTimer([](TObject*) { CloseTimerTick(); });
  }
  if (!timer->Enabled()) timer->SetEnabled(true);
}

void TdxBarQuickControl::CloseTimerTick() {
  if (TTimer* timer = CloseTimerHolder().get()) timer->SetEnabled(false);
  TdxBarQuickControl* quick = GCurrent;
  if (!quick) return;
  // A timer procedure lets nothing out.
  try {
    TdxBarItemControl* selected = quick->BarManager()->SelectedItemControl();
    if (!selected || !IsAlive(selected->Parent())) return;
    // A control in a menu counts for the window its chain started from.
    if (selected->Parent()->TopBar() != quick) CloseThroughMark(quick);
  } catch (...) {
  }
}

bool TdxBarQuickControl::NavigationKey(uint16_t key, TShiftState shift) {
  if (KeyDownInControl(key)) return true;
  TdxBarItemControl* selected = SelectedControl();
  switch (key) {
    case VK_DOWN:
    case VK_UP:
      SelectControl(NextSelectable(selected, key == VK_DOWN));
      return true;
    case VK_RIGHT:
      // The sub-item opens its list with the first entry selected.
      if (selected && selected->GetEnabled() && !selected->CloseMenusOnClick()) {
        selected->Click(false);
        return true;
      }
      SelectControl(NextSelectable(selected, true));
      return true;
    case VK_LEFT:
      SelectControl(NextSelectable(selected, false));
      return true;
    case VK_RETURN:
      if (selected && selected->GetEnabled()) selected->Click(false);
      return true;
    case VK_ESCAPE:
      CloseAll();
      return true;
    default:
      return TdxBarControl::NavigationKey(key, shift);
  }
}

TCustomdxBarControl* dxBarQuickControlTakeKeys() {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!quick || !quick->HandleAllocated() || !IsWindowVisible(quick->Handle())) return nullptr;
  quick->SetActive(true);
  return quick;
}

void dxBarQuickControlSelecting(TCustomdxBarControl* window, TdxBarItemControl* control) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!quick || !control || window == quick || quick->Active()) return;
  quick->StartCloseTimer();
}

void dxBarQuickControlMouseMessage(unsigned message, HWND window, TPoint screen) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!quick || quick->Active()) return;
  bool client = message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
  bool nonClient = message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK;
  if (!client && !nonClient) return;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) {
    if (screen == GLastMove) return;
    GLastMove = screen;
  }
  if (InQuickChain(quick, window)) return;
  // Over bar windows the selection decides (the close timer): the way from
  // the mark into the window may cross its own bar.
  bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
  if (move && dynamic_cast<TCustomdxBarControl*>(dxBarFindControl(window))) return;
  TdxBarControl* toolbar = quick->Toolbar();
  bool rightPress = message == WM_RBUTTONDOWN || message == WM_NCRBUTTONDOWN;
  // The mark itself toggles the window with its own press.
  if (!rightPress && TCustomdxBarControl::IsAlive(toolbar) && PtInRect(MarkHotOnScreen(toolbar), screen)) return;
  CloseThroughMark(quick);
}

void dxBarQuickControlToolbarDestroying(TdxBarControl* toolbar) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (quick && quick != toolbar && quick->Toolbar() == toolbar) TdxBarQuickControl::Free();
}

void dxBarQuickControlBarDestroying(TdxBar* bar) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!quick || !bar) return;
  if (bar == quick->InternalBar()) {
    // The bar is on its way out already: only the window goes here.
    quick->FInternalBar = nullptr;
    TdxBarQuickControl::Free();
  } else if (TCustomdxBarControl::IsAlive(quick->Toolbar()) && quick->Toolbar()->Bar() == bar) {
    CloseThroughMark(quick);
  }
}

// --- Window messages -------------------------------------------------------------------------

void TdxBarQuickControl::WndProc(TMessage& m) {
  ++FMessageDepth;
  auto done = [this] {
    if (--FMessageDepth != 0 || !FFreePending || GCurrent == this) return;
    TdxBar* bar = FInternalBar;
    delete this;
    delete bar;
  };
  try {
    switch (m.Msg) {
      case WM_NCCALCSIZE: {
        auto* rect = reinterpret_cast<RECT*>(m.LParam);
        TRect margins = NonClientMargins();
        rect->left += margins.Left;
        rect->top += margins.Top;
        rect->right = std::max<LONG>(rect->right - margins.Right, rect->left);
        rect->bottom = std::max<LONG>(rect->bottom - margins.Bottom, rect->top);
        m.Result = 0;
        break;
      }
      case WM_NCPAINT: {
        HDC dc = GetWindowDC(Handle());
        PaintNonClientTo(dc);
        ReleaseDC(Handle(), dc);
        m.Result = 0;
        break;
      }
      case WM_NCACTIVATE:
        // Never drawn by the system: the frame is the painter's.
        m.Result = 1;
        break;
      case WM_NCHITTEST: {
        // Neither moved nor sized: all of the frame is border.
        RECT w{};
        GetWindowRect(Handle(), &w);
        TRect margins = NonClientMargins();
        TRect client{w.left + margins.Left, w.top + margins.Top, w.right - margins.Right, w.bottom - margins.Bottom};
        TPoint p{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
        FQuickHitTest = PtInRect(client, p) ? HTCLIENT : HTBORDER;
        m.Result = FQuickHitTest;
        break;
      }
      case WM_RBUTTONDOWN:
        // No customizing popup and no tool bar list here.
        m.Result = DefWindowProcW(Handle(), m.Msg, m.WParam, m.LParam);
        break;
      case WM_SHOWWINDOW:
        TdxBarControl::WndProc(m);
        // Hidden from outside (its owner form minimised): the mark goes back.
        if (!m.WParam && !FFreePending && GCurrent == this && !ComponentState().Contains(csDestroying))
          CloseThroughMark(this);
        break;
      case WM_WINDOWPOSCHANGED:
        TdxBarControl::WndProc(m);
        if (!FFreePending) {
          auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
          if ((pos->flags & SWP_HIDEWINDOW) && GCurrent == this && !ComponentState().Contains(csDestroying))
            CloseThroughMark(this);
          else UpdateShadow();
        }
        break;
      default:
        TdxBarControl::WndProc(m);
    }
  } catch (...) {
    done();
    throw;
  }
  done();
}

// --- Lookups the tool bars and painters use ----------------------------------------------------

void dxBarShowQuickCustomizing(TdxBarControl* control, TRect mark) {
  TdxBarManager* manager = control->BarManager();
  if (!control->Bar() || !manager || manager->IsCustomizing()) return;
  // Another bar's window goes first.
  if (TdxBarQuickControl* open = TdxBarQuickControl::Current()) CloseThroughMark(open);
  TdxBarQuickControl* quick = TdxBarQuickControl::Create(manager, control);
  quick->ShowAt(mark);
  dxBarQuickCustomizingMenuShown(quick);
  dxBarPlaySound(TdxBarSound::MenuPopup);
}

void dxBarQuickCustomizingBarChanged(TdxBarControl* bar) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!bar || !quick || quick->Toolbar() != bar || !TCustomdxBarControl::IsAlive(bar) || !bar->HandleAllocated()) return;
  quick->MarkMoved(MarkOnScreen(bar));
}

bool dxBarIsQuickCustomizingWindow(const TCustomdxBarControl* window) {
  return window && dynamic_cast<const TdxBarQuickControl*>(window) != nullptr;
}

void dxBarQuickCustomizingMenuShown(const TCustomdxBarControl* window) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!quick || window != quick) return;
  TdxBarControl* bar = quick->Toolbar();
  if (TCustomdxBarControl::IsAlive(bar) && bar->HandleAllocated()) bar->MarkMenuShown();
}

TdxBarQuickControl* dxBarQuickCustomizingMenu(const TdxBarControl* bar) {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  if (!bar || !quick || quick->Toolbar() != bar || !quick->HandleAllocated()) return nullptr;
  return quick;
}

}  // namespace tarnel::bars
