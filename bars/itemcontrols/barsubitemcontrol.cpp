// Sub-item and container item controls: opening and closing their menus,
// at once or after the 400 ms delay, and placing them beside their row.
#include "bars/itemcontrols/barsubitemcontrol.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/typinfo.h"

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/painters/bardrawing.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/items/barsubitem.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/controls/application.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
constexpr UINT SubMenuDelay = 400;
// The one control waiting for its delayed opening or closing, its timer and
// what the timer will do.
TdxBarSubItemControl* GPending = nullptr;
UINT_PTR GTimer = 0;
bool GOpening = false;

void StopPendingTimer() {
  if (GTimer) KillTimer(nullptr, GTimer);
  GTimer = 0;
  GPending = nullptr;
}
} // namespace

IMPLEMENT_CLASS(TdxBarSubItemControl)
IMPLEMENT_CLASS(TdxBarContainerItemControl)
IMPLEMENT_CLASS(TContainerItemSubMenuControl)

TdxBarSubItemControl::TdxBarSubItemControl(TCustomdxBarControl* parent, TdxBarItemLink* link)
    : TdxBarItemControl(parent, link) {}

TdxBarSubItemControl::~TdxBarSubItemControl() {
  CancelTimer();
  // The menu goes with its row (not when the sub-item itself goes: its
  // links close it then).
  if (TdxBarSubMenuControl* menu = GetSubMenuControl(); menu && menu->OpenerSubItem == this) {
    menu->OpenerSubItem = nullptr;
    menu->Close();
  }
}

TdxBarSubItemControl* TdxBarSubItemControl::PendingControl() { return GPending; }

TCustomdxBarSubItem* TdxBarSubItemControl::SubItem() const { return dynamic_cast<TCustomdxBarSubItem*>(Item()); }

TdxBarSubMenuControl* TdxBarSubItemControl::GetSubMenuControl() const {
  TCustomdxBarSubItem* sub = SubItem();
  return sub ? sub->ItemLinks()->SubMenuControl() : nullptr;
}

TdxBarSubMenuControl* TdxBarSubItemControl::CreateSubMenu() {
  TCustomdxBarSubItem* sub = SubItem();
  return sub ? sub->ItemLinks()->CreateBarControl() : nullptr;
}

void TdxBarSubItemControl::CancelTimer() {
  if (GPending == this) StopPendingTimer();
}

void TdxBarSubItemControl::StartTimer(bool opening) {
  StopPendingTimer();
  GPending = this;
  GOpening = opening;
  GTimer = SetTimer(nullptr, 0, SubMenuDelay, &TdxBarSubItemControl::TimerProc);
}

void __stdcall TdxBarSubItemControl::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  if (id != GTimer) {
    KillTimer(nullptr, id);
    return;
  }
  TdxBarSubItemControl* control = GPending;
  bool opening = GOpening;
  StopPendingTimer();
  if (!control) return;
  // Nothing may leave a timer procedure.
  try {
    if (opening) control->ControlActivate(true);
    else control->ControlInactivate(true);
  } catch (...) {
  }
}

void TdxBarSubItemControl::ControlActivate(bool byMouse) {
  TCustomdxBarControl* parent = Parent();
  TCustomdxBarSubItem* sub = SubItem();
  if (!sub) return;
  if (TdxBarSubMenuControl* open = GetSubMenuControl()) {
    if (open->OpenerSubItem && open->OpenerSubItem != this) {
      open->OpenerSubItem->ControlInactivate(true);
    } else {
      CancelTimer();
      return;
    }
  }
  TdxBarItemControl::ControlActivate(byMouse);
  TdxBarManager* manager = parent->BarManager();
  if (!sub->Enabled() && !(manager && manager->ComponentState().Contains(csDesigning))) return;
  if (!parent->IsMenuWindow() && !byMouse) return;  // a tool bar opens on a click only
  if (parent->IsMenuWindow() && !byMouse && !(manager && manager->IsCustomizing())) {
    // The delayed opening; a pending control elsewhere closes now, unless
    // it is the opener of this control's menu.
    TdxBarSubItemControl* pending = GPending;
    StopPendingTimer();
    if (pending && pending != this) {
      auto* menu = dynamic_cast<TdxBarSubMenuControl*>(parent);
      if (!menu || menu->OpenerSubItem != pending) {
        try {
          pending->ControlInactivate(true);
        } catch (...) {
        }
      }
    }
    StartTimer(true);
    return;
  }
  // Open now: OnPopup, then the click (OnClickItem, OnClick) on every opening.
  sub->DoPopup();
  sub->DirectClick();
  if (!TCustomdxBarControl::IsAlive(parent) || !parent->HasControl(this) || !Active()) return;
  // Another row of this window may still show its menu.
  if (auto* other = parent->ChildBar(); other && other != GetSubMenuControl()) other->CloseAll();
  TdxBarSubMenuControl* menu = CreateSubMenu();
  if (!menu) return;
  TRect r = Bounds();
  TPoint topLeft = parent->ClientToScreen({r.Left, r.Top});
  TRect screen{topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height()};
  menu->OwnerRect = screen;
  menu->OwnerWindow = parent->Handle();
  TPoint at;
  auto* dock = dynamic_cast<TdxDockControl*>(parent->Parent());
  if (parent->IsMenuWindow()) {
    at = {screen.Right, screen.Top - parent->Painter()->GetMenuOpenOffset()};
    menu->OwnerWidth = r.Width();
  } else if (dock && dock->Vertical()) {
    at = {screen.Right, screen.Top};
    menu->OwnerWidth = r.Width();
  } else {
    at = {screen.Left, screen.Bottom};
    menu->OwnerHeight = r.Height();
  }
  menu->OpenerSubItem = this;
  menu->SavedLeft = at.X;
  menu->SavedTop = at.Y;
  parent->SetChildBar(menu);
  menu->SetParentBar(parent);
  // A tool bar that dropped a menu in menu mode goes on dropping them as
  // its selection moves.
  if (auto* toolbar = dynamic_cast<TdxBarControl*>(parent); toolbar && toolbar->Active()) toolbar->SetDropDownMode(true);
  if (!parent->IsMenuWindow()) parent->Invalidate();
  menu->AnimateOnShow = OpenedByMouse;
  OpenedByMouse = false;
  menu->Show();
  if (TCustomdxBarControl::IsAlive(parent) && parent->Painter()->RedrawsAfterDropDown()) parent->Invalidate();
}

void TdxBarSubItemControl::ControlInactivate(bool closing) {
  TCustomdxBarControl* parent = Parent();
  TdxBarManager* manager = parent->BarManager();
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(parent);
  if (menu && !closing && !GPending && !menu->Closing() && !(manager && manager->IsCustomizing())) {
    // The delayed closing: the mouse may be on its way into the open menu.
    if (GetSubMenuControl() && GetSubMenuControl()->OpenerSubItem == this) StartTimer(false);
    else TdxBarItemControl::ControlInactivate(closing);
    return;
  }
  CancelTimer();
  TdxBarSubMenuControl* open = GetSubMenuControl();
  if (open && open->OpenerSubItem == this) {
    open->Close();  // tells this control through SubMenuClosed
    return;
  }
  TdxBarItemControl::ControlInactivate(closing);
  if (!parent->IsMenuWindow()) parent->Invalidate();
}

void TdxBarSubItemControl::SubMenuClosed(TdxBarSubMenuControl* menu) {
  TdxBarItemControl::ControlInactivate(true);
  CancelTimer();
  TCustomdxBarControl* parent = Parent();
  if (parent->ChildBar() == menu) parent->SetChildBar(nullptr);
  if (!parent->IsMenuWindow()) parent->Invalidate();
  if (TCustomdxBarSubItem* sub = SubItem()) sub->DoCloseUp();
}

void TdxBarSubItemControl::ControlClick(bool byMouse) {
  TdxBarManager* manager = Parent()->BarManager();
  TdxBarSubMenuControl* open = GetSubMenuControl();
  if (open && open->OpenerSubItem == this) {
    if ((manager && manager->IsCustomizing()) || (manager && manager->GetEffectiveStyle() == bmsStandard))
      ControlInactivate(true);
    return;
  }
  CancelTimer();
  ControlActivate(true);
  if (!byMouse)
    if (TdxBarSubMenuControl* menu = GetSubMenuControl(); menu && menu->OpenerSubItem == this)
      menu->SetSelectedControl(menu->FirstSelectable());
}

bool TdxBarSubItemControl::WantsDoubleClick() const {
  TCustomdxBarControl* parent = Parent();
  TdxBarManager* manager = parent->BarManager();
  if (!manager || manager->ComponentState().Contains(csDesigning)) return false;
  return manager->GetEffectiveStyle() != bmsStandard || parent->IsCustomizing();
}

void TdxBarSubItemControl::DblClick() {
  TdxBarSubMenuControl* menu = GetSubMenuControl();
  if (menu && menu->OpenerSubItem == this && menu->HasMarkButton()) menu->SetMarkState(2);
}

bool TdxBarSubItemControl::WantsKey(uint16_t key) const { return key == VK_RIGHT && Parent()->IsMenuWindow(); }

void TdxBarSubItemControl::KeyDown(uint16_t) { Click(false); }

TdxBarItemControlPainterMeta::TSubItemMetrics TdxBarSubItemControl::Metrics(TCanvas* canvas) const {
  TdxBarItemControlPainterMeta::TSubItemMetrics m;
  TCustomdxBarControl* parent = Parent();
  TdxBarManager* manager = parent->BarManager();
  m.TextSize = parent->TextSize();
  m.ButtonWidth = manager->ButtonWidth();
  m.ButtonHeight = manager->ButtonHeight();
  m.FontHeight = parent->BarFont()->Height();
  m.CaptionWidth = canvas->TextWidth(dxBarStripAccelChars(GetCaption()));
  m.HasGlyph = HasGlyph();
  auto* bar = dynamic_cast<TdxBarControl*>(parent);
  m.MainMenu = bar && bar->Bar() && bar->Bar()->IsMainMenu();
  m.Rotated = parent->DrawMode() == 2;
  return m;
}

TSize TdxBarSubItemControl::CalcSize(TCanvas* canvas) const {
  TdxBarItemControlPainterClass painter = Painter();
  bool inMenu = Parent()->IsMenuWindow();
  TdxBarItemControlPainterMeta::TSubItemMetrics m = Metrics(canvas);
  TSize size{painter->GetSubItemWidth(m, inMenu), painter->GetSubItemHeight(m, inMenu)};
  // On a vertical bar with turned captions the item lies along the bar.
  if (!inMenu && m.Rotated) std::swap(size.cx, size.cy);
  return size;
}

void TdxBarSubItemControl::Paint(TCanvas* canvas) const {
  const TRect& r = Bounds();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TdxBarItemDrawInfo info = DrawInfo();
  // The row or button stays down while its menu is open.
  if (Active() && GetSubMenuControl()) {
    info.Down = !Parent()->IsMenuWindow();
    info.OpensMenu = true;
  }
  Painter()->DrawSubItem(canvas, r, info, Metrics(canvas), GetCaption(), GetImages(), GetImageIndex());
}

void dxBarFollowDropDownMode(TdxBarControl* bar) {
  auto* open = dynamic_cast<TdxBarSubMenuControl*>(bar->ChildBar());
  auto* next = dynamic_cast<TdxBarSubItemControl*>(bar->SelectedControl());
  if (!open || !next || open->OpenerSubItem == next || bar->IsCustomizing() || !next->GetEnabled()) return;
  // Only a menu dropped from a sub-item of this bar hands over.
  TdxBarSubItemControl* opener = open->OpenerSubItem;
  if (!opener || opener->Parent() != bar) return;
  opener->ControlInactivate(true);
  if (!TCustomdxBarControl::IsAlive(bar) || !bar->HasControl(next) || bar->SelectedControl() != next) return;
  next->ControlActivate(true);
}

// --- Container items on tool bars ------------------------------------------------------------

TdxBarSubMenuControl* TdxBarContainerItemControl::CreateSubMenu() {
  auto* item = dynamic_cast<TCustomdxBarContainerItem*>(Item());
  TdxBarManager* manager = Parent()->BarManager();
  if (!item || (manager && manager->IsCustomizing())) return nullptr;
  if (auto* old = item->ItemLinks()->SubMenuControl()) old->Close();
  auto* menu = new TContainerItemSubMenuControl(item->ItemLinks(), item);
  TLifeWatch alive = item->AliveFlag();
  TdxBarItemLink* link = ItemLink();
  item->AddListedItemLinks(item->ItemLinks(), 0, link, true);
  // OnGetData freed the item (the menu closed with it) or this control's
  // link (this control went with it): nothing of either is touched again.
  if (!alive.Alive()) return nullptr;
  if (std::find(item->Links().begin(), item->Links().end(), link) == item->Links().end()) {
    menu->Close();
    return nullptr;
  }
  return menu;
}

bool TdxBarContainerItemControl::ShowsContent() const {
  auto* item = dynamic_cast<TCustomdxBarContainerItem*>(Item());
  return !(Parent()->IsMenuWindow() && item && item->ReplacesOwnLink());
}

bool TdxBarContainerItemControl::WantsDoubleClick() const {
  return TdxBarSubItemControl::WantsDoubleClick() && !Parent()->IsCustomizing();
}

std::string TdxBarContainerItemControl::GetCaption() const {
  std::string caption = TdxBarSubItemControl::GetCaption();
  return ShowsContent() ? caption : "(" + caption + ")";
}

void TdxBarContainerItemControl::Paint(TCanvas* canvas) const {
  if (!Parent()->IsMenuWindow()) {
    TdxBarSubItemControl::Paint(canvas);
    return;
  }
  const TRect& r = Bounds();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TdxBarItemDrawInfo info = DrawInfo();
  info.Down = info.Selected = info.Pressed = false;
  Painter()->DrawMenuButton(canvas, r, info, true, GetImages(), GetImageIndex(), GetGlyph(), GetCaption());
}

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TdxBarItemLinks* links, TCustomdxBarContainerItem* item)
    : TdxBarSubMenuControl(links), FItem(item) {
  // Closing takes the generated links out again, before the close-up.
  auto* self = this;
  CloseUpHandler = [self](TdxBarSubMenuControl*) {
    // Found by what they are, not counted: the lines may have changed
    // while the menu was open.
    if (self->FItem) dxBarDeleteContainerEntries(self->FItem->ItemLinks(), nullptr);
  };
}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  if (FItem) FItem->SetNeedsClearing();
}

void TContainerItemSubMenuControl::ContainerItemGone(TCustomdxBarContainerItem* item) {
  if (item != FItem) {
    TdxBarSubMenuControl::ContainerItemGone(item);
    return;
  }
  // Forgotten first: Close may free this at once, or later (inside one of
  // its messages) when the item is gone. The entries go here instead of in
  // the close-up handler.
  FItem = nullptr;
  Close();
  dxBarDeleteContainerEntries(item->ItemLinks(), nullptr);
}

}  // namespace tarnel::bars
