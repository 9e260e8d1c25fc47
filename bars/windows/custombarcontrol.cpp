// The bar window base: live-window registry, item controls, selection,
// menu-mode chain, keyboard navigation and the mouse protocol.
#include "bars/windows/custombarcontrol.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <set>

#include "bars/customizing/barcustomizingpopups.h"
#include "bars/customizing/barquickcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/painters/bardrawing.h"
#include "bars/manager/barmanager.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Bar windows alive now: after user code runs, a window checks it is still
// here before it touches itself again.
std::set<const TCustomdxBarControl*>& LiveBarControls() {
  static std::set<const TCustomdxBarControl*> live;
  return live;
}
// The head of the chain of windows in menu mode.
TCustomdxBarControl* ActiveHead = nullptr;

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TCustomdxBarControl) {
  p.Message<&TCustomdxBarControl::CMMouseLeave>(CM_MOUSELEAVE);
  p.Message<&TCustomdxBarControl::WMMouseActivate>(WM_MOUSEACTIVATE);
  p.Message<&TCustomdxBarControl::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TCustomdxBarControl::WMRebuildLayout>(WM_DXBAR_REBUILDLAYOUT);
  p.Message<&TCustomdxBarControl::WMKillFocus>(WM_KILLFOCUS);
  p.Message<&TCustomdxBarControl::WMWindowPosChanged>(WM_WINDOWPOSCHANGED);
}

TCustomdxBarControl::TCustomdxBarControl(TdxBarManager* manager)
    : TCustomControl(nullptr), FBarManager(manager), FBackgroundCache(std::make_unique<TBitmap>()) {
  LiveBarControls().insert(this);
  SetColor(clBtnFace);
}

TCustomdxBarControl::~TCustomdxBarControl() {
  // Leave the chain first: its walk may reach this window.
  if (FActive) SetActive(false);
  if (ActiveHead == this) ActiveHead = nullptr;
  LiveBarControls().erase(this);
  // The neighbours in the chain forget this window.
  if (FChildBar && IsAlive(FChildBar) && FChildBar->FParentBar == this) FChildBar->FParentBar = nullptr;
  if (FParentBar && IsAlive(FParentBar) && FParentBar->FChildBar == this) FParentBar->FChildBar = nullptr;
  FSelectedControl = FPressedControl = nullptr;
  FControlsBusy = true;
  FItemControls.clear();
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
}

bool TCustomdxBarControl::IsAlive(const TCustomdxBarControl* control) { return LiveBarControls().count(control) != 0; }
int TCustomdxBarControl::AliveCount() { return static_cast<int>(LiveBarControls().size()); }

TdxBarItemControlPainterClass TCustomdxBarControl::Painter() const { return FBarManager->GetPainterClass(); }
bool TCustomdxBarControl::IsFlatStyle() const { return FBarManager->Style() == bmsFlat; }
bool TCustomdxBarControl::IsCustomizing() const { return FBarManager->IsCustomizing(); }
bool TCustomdxBarControl::IsQuickCustomizeMenu() const {
  return FItemLinks && dynamic_cast<const TdxBarQuickSubItem*>(FItemLinks->OwnerComponent()) != nullptr;
}
TFont* TCustomdxBarControl::BarFont() const { return FBarManager->Font(); }

void TCustomdxBarControl::SetItemLinks(TdxBarItemLinks* value) {
  if (FItemLinks == value) return;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = value;
  if (FItemLinks) FItemLinks->SetBarControl(this);
}

void TCustomdxBarControl::CreateControls() {
  DestroyControls();
  if (!FItemLinks) return;
  // A personalized window shows only its recent links.
  for (TdxBarItemLink* link : FItemLinks->ShownLinks()) {
    // An item kind without a registered control has no place on a bar.
    if (TdxBarItemControl* control = dxBarCreateItemControl(this, link)) FItemControls.emplace_back(control);
  }
}

void TCustomdxBarControl::DestroyControls() {
  FControlsBusy = true;
  FSelectedControl = FPressedControl = nullptr;
  FItemControls.clear();
  FControlsBusy = false;
}

void TCustomdxBarControl::FreeItemControl(TdxBarItemControl* control) {
  if (FControlsBusy) return;
  auto it = std::find_if(FItemControls.begin(), FItemControls.end(),
                         [control](const auto& c) { return c.get() == control; });
  if (it == FItemControls.end()) return;
  if (FSelectedControl == control) FSelectedControl = nullptr;
  if (FPressedControl == control) FPressedControl = nullptr;
  std::unique_ptr<TdxBarItemControl> owned = std::move(*it);
  FItemControls.erase(it);
  FControlsBusy = true;
  owned.reset();
  FControlsBusy = false;
}

bool TCustomdxBarControl::HasControl(const TdxBarItemControl* control) const {
  return control && std::any_of(FItemControls.begin(), FItemControls.end(),
                                [control](const auto& c) { return c.get() == control; });
}

TdxBarItemControl* TCustomdxBarControl::ItemAtPos(TPoint p) const {
  for (const auto& control : FItemControls)
    if (PtInRect(GetItemRect(control.get()), p)) return control.get();
  return nullptr;
}

TRect TCustomdxBarControl::GetItemRect(const TdxBarItemControl* control) const {
  return control ? control->Bounds() : TRect{};
}

TRect TCustomdxBarControl::GetItemScreenRect(const TdxBarItemControl* control) const {
  TRect r = GetItemRect(control);
  if (!control || !HandleAllocated()) return r;
  TPoint origin = const_cast<TCustomdxBarControl*>(this)->ClientToScreen(TPoint{0, 0});
  return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

void TCustomdxBarControl::DrawItem(TdxBarItemControl* control) {
  if (FControlsBusy || !control || !HandleAllocated()) return;
  TRect r = GetItemRect(control);
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rc, FALSE);
}

void TCustomdxBarControl::CreateWnd() {
  TCustomControl::CreateWnd();
  CalcTextMetrics();
}

void TCustomdxBarControl::CalcTextMetrics() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, BarFont()->Handle());
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  FTextSize = zero.cy + 6;
  FSpacing = std::max(FTextSize / 5, 4);
  FEditHeight = Painter()->GetEditHeight(zero.cy);
  FComboButtonWidth = Painter()->GetComboButtonWidth(zero.cx);
}

// --- Selection ----------------------------------------------------------------------------

void TCustomdxBarControl::SetSelectedControl(TdxBarItemControl* control) {
  if (FSelectedControl == control) return;
  // Leaving the quick-customization window for another bar closes it a
  // little later.
  if (control) dxBarQuickControlSelecting(this, control);
  TdxBarItemControl* old = FSelectedControl;
  FSelectedControl = control;
  if (control || FBarManager->SelectedItemControl() == old) FBarManager->SetSelectedItemControl(control);
  SelectedChanged(old);
  if (!IsAlive(this)) return;
  if (!control) SetCursor(crDefault);
  // The hint follows the hot item (not inside menus in keyboard mode).
  if (control || IsMenuWindow() || MarkState() == 0) FBarManager->RequestHint(control != nullptr);
  // The window's hint is the selected item's long hint.
  bool hinted = control && (control->GetEnabled() || FBarManager->ShowHintForDisabledItems());
  SetHint(hinted ? GetLongHint(control->GetHint()) : std::string());
}

void TCustomdxBarControl::SelectControl(TdxBarItemControl* control) {
  if (FSelectedControl == control) return;
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(FSelectedControl); button && button->DroppedDown()) {
    button->CloseUp();
    if (!IsAlive(this)) return;
  }
  // An edit open for typing closes when the keys take the selection
  // elsewhere (an accelerator, the menu mode ending): its window would
  // keep the focus and the typed keys otherwise.
  if (auto* edit = dynamic_cast<TdxBarEditControl*>(FSelectedControl); edit && edit->Focused()) {
    edit->LeaveSelection();
    if (!IsAlive(this) || FSelectedControl == control) return;
  }
  if (control) control->SetMouseSelected(false);
  SetSelectedControl(control);
}

void TCustomdxBarControl::SetHotControl(TdxBarItemControl* control) {
  if (!HandleAllocated() || FSelectedControl == control) return;
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(FSelectedControl); button && button->DroppedDown()) {
    button->CloseUp();
    if (!IsAlive(this)) return;
  }
  if (control) control->SetMouseSelected(true);
  SetSelectedControl(control);
}

void TCustomdxBarControl::SelectedChanged(TdxBarItemControl* old) {
  if (FControlsBusy) return;
  if (old && HasControl(old)) DrawItem(old);
  if (FSelectedControl) DrawItem(FSelectedControl);
}

TdxBarItemControl* TCustomdxBarControl::NextSelectable(TdxBarItemControl* from, bool forward) const {
  int n = ItemControlCount();
  if (n == 0) return nullptr;
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (FItemControls[i].get() == from) start = i;
  for (int step = 1; step <= n; ++step) {
    int i = start < 0 ? (forward ? step - 1 : n - step) : ((start + (forward ? step : -step)) % n + n) % n;
    TdxBarItemControl* c = FItemControls[i].get();
    TRect r = GetItemRect(c);
    if (r.Width() > 0 && r.Height() > 0 && c->CanSelectByKeyboard()) return c;
  }
  return nullptr;
}

TdxBarItemControl* TCustomdxBarControl::FirstSelectable() const { return NextSelectable(nullptr, true); }
TdxBarItemControl* TCustomdxBarControl::LastSelectable() const { return NextSelectable(nullptr, false); }

TdxBarItemControl* TCustomdxBarControl::FindAccel(uint16_t key, TShiftState shift, TdxBarItemControl* from,
                                                   bool& unique) const {
  unique = false;
  if (!FItemLinks) return nullptr;
  TdxBarItemLink* link = FItemLinks->FindAccelTarget(key, shift, from ? from->ItemLink() : nullptr, unique);
  return link ? link->Control() : nullptr;
}

// --- Menu-mode chain ----------------------------------------------------------------------

TCustomdxBarControl* TCustomdxBarControl::ActiveBarControl() { return ActiveHead; }

TCustomdxBarControl* TCustomdxBarControl::TopBar() {
  TCustomdxBarControl* top = this;
  while (top->FParentBar) top = top->FParentBar;
  return top;
}

void TCustomdxBarControl::SetActive(bool value) {
  if (FActive == value) return;
  if (value) {
    FPrevActive = ActiveHead;
    ActiveHead = this;
    FActive = true;
    if (FItemLinks) FItemLinks->UpdateActions();
    return;
  }
  FActive = false;
  if (IsCustomizing()) SetSelectedControl(nullptr);
  else SelectControl(nullptr);
  if (!IsAlive(this)) return;
  if (ActiveHead == this) {
    ActiveHead = FPrevActive;
    // A head that died or left menu mode empties the chain.
    if (ActiveHead && (!IsAlive(ActiveHead) || !ActiveHead->FActive)) ActiveHead = nullptr;
  }
  FPrevActive = nullptr;
}

void TCustomdxBarControl::CloseAll() {
  // A menu this window opened closes first.
  if (FChildBar && IsAlive(FChildBar) && FChildBar->FParentBar == this) FChildBar->CloseWindow();
  if (!IsAlive(this)) return;
  SetActive(false);
  if (!IsAlive(this)) return;
  if (FParentBar && IsAlive(FParentBar)) FParentBar->CloseAll();
}

// --- Keyboard -----------------------------------------------------------------------------

bool TCustomdxBarControl::KeyDownInControl(uint16_t key) {
  TdxBarItemControl* c = FSelectedControl;
  if (!c || !c->GetEnabled() || !c->WantsKey(key)) return false;
  c->KeyDown(key);
  return true;
}

bool TCustomdxBarControl::NavigationKey(uint16_t key, TShiftState shift) {
  if (KeyDownInControl(key)) return true;
  // A vertical tool bar turns the arrows.
  if (IsVertical() && !IsMenuWindow()) {
    switch (key) {
      case VK_LEFT: key = VK_UP; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_RIGHT: key = VK_DOWN; break;
      case VK_DOWN: key = VK_RIGHT; break;
    }
  }
  bool menu = IsMenuWindow();
  switch (key) {
    case VK_TAB:
      SelectControl(NextSelectable(FSelectedControl, !shift.Contains(ssShift)));
      ActivateWindowItem();
      return true;
    case VK_HOME: SelectControl(FirstSelectable()); return true;
    case VK_END: SelectControl(LastSelectable()); return true;
    case VK_LEFT:
      if (menu) return false;
      SelectControl(NextSelectable(FSelectedControl, false));
      return true;
    case VK_RIGHT:
      if (menu) return false;
      SelectControl(NextSelectable(FSelectedControl, true));
      return true;
    case VK_UP:
      if (!menu) return false;
      SelectControl(NextSelectable(FSelectedControl, false));
      return true;
    case VK_DOWN:
      if (!menu) return false;
      SelectControl(NextSelectable(FSelectedControl, true));
      return true;
    case VK_RETURN:
      if (TdxBarItemControl* c = FSelectedControl; c && c->GetEnabled()) c->Click(false);
      return true;
    case VK_ESCAPE:
      SetActive(false);
      return true;
    case VK_F10:
      if (!FBarManager->UseF10ForMenu()) return false;
      CloseAll();
      return true;
    case VK_MENU: CloseAll(); return true;
  }
  // Letters and digits select (and, when alone, run) the item they mark.
  if (!dxBarIsCharacterKey(key)) return false;
  bool unique = false;
  TdxBarItemControl* first = FindAccel(key, shift, FSelectedControl, unique);
  if (!first) return true;
  SelectControl(first);
  if (!IsAlive(this)) return true;
  if (unique) first->Click(false);
  return true;
}

void TCustomdxBarControl::ActivateWindowItem() {
  // Tab onto an edit or a combo opens it for typing: the letters that
  // follow are the user's text, not accelerators.
  TdxBarItemControl* c = IsAlive(this) ? FSelectedControl : nullptr;
  if (c && c->IsWindowItem() && c->GetEnabled() && !IsCustomizing()) c->Click(false);
}

void TCustomdxBarControl::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (!ActiveHead || !FActive) return;
  if (NavigationKey(key, shift)) key = 0;
}

// --- Mouse --------------------------------------------------------------------------------

void TCustomdxBarControl::ControlPressed(TdxBarItemControl* control) {
  // A press on the arrow part of a drop-down button opens its menu (on a
  // bar and in a menu alike).
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(control)) {
    button->SetArrowPressed(button->IsDropDown() && PtInRect(button->ArrowRect(), FPressPoint));
    // The arrow of its open menu: the press closes the menu and ends.
    if (button->CloseDropDownByArrowPress()) return;
  }
  SelectControl(control);
  if (!IsAlive(this) || !HasControl(control)) return;
  control->SetMouseSelected(true);
  DrawItem(control);
  if (control->OpensOnPress()) {
    control->Click(true);
    return;
  }
  FPressedControl = control;
}

void TCustomdxBarControl::ControlReleased(TdxBarItemControl* control, bool over) {
  DrawItem(control);
  if (over && control->GetEnabled()) control->Click(true);
}

void TCustomdxBarControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbRight) {
    // The customizing popup of a link, or the tool bar list.
    dxBarWindowRightPress(this, TPoint{x, y});
    return;
  }
  if (button != mbLeft || FSwallowClick || FItemControls.empty()) return;
  FPressPoint = TPoint{x, y};
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (IsCustomizing()) {
    // While customizing, a press picks the link up: it is dragged, not run.
    if (control && control->Item() && control->IsHitTestable())
      BarManager()->DragItem(control->Item(), control->ItemLink());
    return;
  }
  if (control && (!control->GetEnabled() || !control->IsClickable())) control = nullptr;
  // The press of a double click belongs to a control that takes double
  // clicks (DblClick handled it).
  if (control && shift.Contains(ssDouble) && control->WantsDoubleClick()) return;
  if (!control) {
    PressedOutside();
    return;
  }
  ControlPressed(control);
}

void TCustomdxBarControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && FSwallowClick) {
    FSwallowClick = false;
    return;
  }
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !FPressedControl) return;
  TdxBarItemControl* pressed = FPressedControl;
  FPressedControl = nullptr;
  ControlReleased(pressed, ItemAtPos({x, y}) == pressed);
}

void TCustomdxBarControl::DblClick() {
  TCustomControl::DblClick();
  POINT cursor{};
  GetCursorPos(&cursor);
  TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
  TdxBarItemControl* c = ItemAtPos(p);
  if (!c || c != FSelectedControl) return;
  // A control that does not want it gets the press the platform sends next
  // (MouseDown with ssDouble), once.
  if (c->WantsDoubleClick()) c->DblClick();
}

void TCustomdxBarControl::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (FControlsBusy) return;
  TPoint screen = HandleAllocated() ? ClientToScreen(TPoint{x, y}) : TPoint{x, y};
  if (IsCustomizing() || (screen.X == FLastMousePoint.X && screen.Y == FLastMousePoint.Y)) return;
  FLastMousePoint = screen;
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (control && (!control->CanSelectByMouse() || (!control->GetEnabled() && !FPressedControl))) control = nullptr;
  // In menu mode a tool bar keeps its selection over empty room.
  if (!control && FActive && !IsMenuWindow()) return;
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(FSelectedControl); !control && button && button->DroppedDown())
    return;
  SetHotControl(control);
}

void TCustomdxBarControl::MouseLeft() {
  if (FMarkState == 1) SetMarkState(0);
  if (FChildBar || IsCustomizing() || FActive) return;
  FLastMousePoint = TPoint{-1, -1};
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(FSelectedControl); button && button->DroppedDown()) return;
  if (!FPressedControl) SetHotControl(nullptr);
}

void TCustomdxBarControl::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  MouseLeft();
}

// A click on a bar leaves the active window active.
void TCustomdxBarControl::WMMouseActivate(TMessage& m) { m.Result = MA_NOACTIVATE; }

// Painting covers the whole window: no erase, no flicker.
void TCustomdxBarControl::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

void TCustomdxBarControl::WMRebuildLayout(TMessage&) { RebuildLayout(); }

void TCustomdxBarControl::ResetBackgroundCache() { FBackgroundCache->Assign(nullptr); }

void TCustomdxBarControl::WMWindowPosChanged(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // The kept background was drawn for the old place and size.
  auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
  if (pos && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ResetBackgroundCache();
}

void TCustomdxBarControl::WMKillFocus(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  if (m.WParam == 0 && FActive) CloseAll();
}

}  // namespace tarnel::bars
