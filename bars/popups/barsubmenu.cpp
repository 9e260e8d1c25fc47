// The drop-down menu window: rows, placement, the active chain, keyboard
// and mouse, container expansion and closing.
#include "bars/popups/barsubmenu.h"
#include "bars/popups/barsubmenu_internal.h"

#include "platform/rtl/typinfo.h"

#include "platform/win32.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include "bars/toolbars/bar.h"
#include "bars/itemcontrols/barhint.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/painters/barbackgrounds.h"
#include "bars/manager/barhooks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barmenuanimation.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/windows/barshadow.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/painters/bardrawing.h"
#include "bars/windows/barwindows.h"
#include "bars/itemlinks/baritemlinks.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

using namespace dxbar_submenu;

namespace {
// The process-wide full-menus flag of personalized menus.
bool GFullMenus = false;
// A menu is being torn off into its floating bar.
bool GDetaching = false;
// Every menu in existence, shown or not: the ones a container item or
// link going away must reach.
std::vector<TdxBarSubMenuControl*>& Menus() {
  static std::vector<TdxBarSubMenuControl*> menus;
  return menus;
}
bool MenuExists(TdxBarSubMenuControl* menu) {
  return std::find(Menus().begin(), Menus().end(), menu) != Menus().end();
}
} // namespace

RESOURCESTRING(dxSBAR_EXPAND, "Expand (Ctrl-Down)")
RESOURCESTRING(dxSBAR_DRAGTOMAKEMENUFLOAT, "Drag to make this menu float")

TCustomdxBarControl* dxBarActiveBarControl() { return TCustomdxBarControl::ActiveBarControl(); }

bool dxBarIsInActiveChain(HWND window) {
  if (!window) return false;
  HWND parent = GetParent(window);
  for (TCustomdxBarControl* c = dxBarActiveBarControl(); c; c = c->ParentBar())
    if (c->HandleAllocated() && (c->Handle() == window || c->Handle() == parent)) return true;
  return false;
}

TdxBarControl* dxBarMenuModeBar() {
  TCustomdxBarControl* c = dxBarActiveBarControl();
  if (!c) return nullptr;
  TCustomdxBarControl* top = c->TopBar();
  auto* bar = dynamic_cast<TdxBarControl*>(top);
  return bar && bar->Active() ? bar : nullptr;
}

void dxBarEnterMenuMode(TdxBarControl* bar, TdxBarItemControl* select) {
  // Another chain closes first.
  TCustomdxBarControl* active = dxBarActiveBarControl();
  if (active && active->TopBar() != bar) {
    if (dxBarMenuModeBar()) dxBarExitMenuMode();
    else active->CloseAll();
  }
  if (!bar->Active()) bar->SetActive(true);
  bar->SelectControl(select);
}

void dxBarExitMenuMode() {
  TdxBarControl* bar = dxBarMenuModeBar();
  if (!bar) return;
  bar->CloseAll();  // its open menu first
}

namespace {
// The placed controls of a bar window in order.
std::vector<TdxBarItemControl*> PlacedControls(TCustomdxBarControl* bar) {
  std::vector<TdxBarItemControl*> list;
  for (int i = 0; i < bar->ItemControlCount(); ++i)
    if (Placed(bar->ItemControls(i))) list.push_back(bar->ItemControls(i));
  return list;
}
} // namespace

bool dxBarToolBarKeyDown(TdxBarControl* bar, uint16_t key) {
  std::vector<TdxBarItemControl*> controls = PlacedControls(bar);
  TdxBarItemControl* selected = bar->SelectedControl();
  auto index = std::find(controls.begin(), controls.end(), selected) - controls.begin();
  auto open = [&](TdxBarItemControl* control) {
    if (control->CloseMenusOnClick()) {
      // A plain button: the menu mode ends before the item runs.
      dxBarExitMenuMode();
      control->Click(false);
    } else {
      control->Click(false);
    }
  };
  // Moves the selection to `next`: only the dropped menu closes (the bar
  // stays in menu mode), and in drop-down mode the next sub-item drops its
  // own.
  auto moveTo = [&](TdxBarItemControl* next) {
    bool dropping = bar->DropDownMode() || bar->ChildBar() != nullptr;
    if (auto* child = dynamic_cast<TdxBarSubMenuControl*>(bar->ChildBar())) child->Close();
    if (!TCustomdxBarControl::IsAlive(bar) || !bar->HasControl(next)) return;
    bar->SelectControl(next);
    if (!TCustomdxBarControl::IsAlive(bar) || bar->SelectedControl() != next) return;
    bar->SetDropDownMode(dropping);
    if (dropping && !next->CloseMenusOnClick() && !next->IsWindowItem() && !bar->ChildBar()) next->Click(false);
  };
  switch (key) {
  case VK_ESCAPE:
    dxBarExitMenuMode();
    return true;
  case VK_F10:
    if (!bar->BarManager() || !bar->BarManager()->UseF10ForMenu()) return true;
    [[fallthrough]];
  case VK_MENU:
    // The menu keys end the menu mode they could have started.
    dxBarExitMenuMode();
    return true;
  case VK_HOME:
  case VK_END:
    if (!controls.empty()) moveTo(key == VK_HOME ? controls.front() : controls.back());
    return true;
  case VK_LEFT:
  case VK_RIGHT: {
    if (controls.empty()) return true;
    int n = static_cast<int>(controls.size());
    int next = selected && index < n ? static_cast<int>(index) + (key == VK_RIGHT ? 1 : -1) : (key == VK_RIGHT ? 0 : n - 1);
    next = (next % n + n) % n;
    moveTo(controls[static_cast<size_t>(next)]);
    return true;
  }
  case VK_TAB:
    // The next item, the previous one with Shift; with Ctrl the next (or
    // previous) tool bar. A menu the bar dropped closes first.
    if (auto* child = dynamic_cast<TdxBarSubMenuControl*>(bar->ChildBar())) child->Close();
    return bar->NavigationKey(key, KeyboardStateToShiftState());
  case VK_DOWN:
  case VK_UP:
  case VK_RETURN:
    if (!selected) {
      if (!controls.empty()) bar->SelectControl(controls.front());
      return true;
    }
    if (key == VK_RETURN || !selected->CloseMenusOnClick()) open(selected);
    return true;
  default:
    break;
  }
  if (dxBarIsCharacterKey(key)) {
    bool unique = false;
    TdxBarItemLink* from = selected ? selected->ItemLink() : nullptr;
    TdxBarItemLink* link = bar->ItemLinks()->FindAccelTarget(key, KeyboardStateToShiftState(), from, unique);
    if (TdxBarItemControl* found = link ? link->Control() : nullptr) {
      bar->SelectControl(found);
      if (unique) open(found);
    }
    return true;
  }
  return false;
}

void dxBarContainerItemGone(TCustomdxBarContainerItem* item) {
  // A menu may close others (its children) as it refills: each is asked
  // only while it still exists.
  for (TdxBarSubMenuControl* menu : std::vector<TdxBarSubMenuControl*>(Menus()))
    if (MenuExists(menu)) menu->ContainerItemGone(item);
}

void dxBarContainerLinkGone(TdxBarItemLink* link) {
  for (TdxBarSubMenuControl* menu : std::vector<TdxBarSubMenuControl*>(Menus()))
    if (MenuExists(menu)) menu->ContainerLinkGone(link);
}

void dxBarContainerLinksChanged(TCustomdxBarContainerItem* item) {
  for (TdxBarSubMenuControl* menu : std::vector<TdxBarSubMenuControl*>(Menus()))
    if (MenuExists(menu)) menu->ContainerLinksChanged(item);
}

TdxBarSubMenuControl* dxBarCreateSubMenu(TdxBarItemLinks* links) { return new TdxBarSubMenuControl(links); }
void dxBarDestroySubMenu(TdxBarSubMenuControl* menu) { menu->Close(); }
void dxBarRebuildSubMenu(TdxBarSubMenuControl* menu) { menu->RebuildLayout(); }

// --- TdxBarSubMenuControl ------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarSubMenuControl) {
  p.Message<&TdxBarSubMenuControl::CMMouseLeave>(CM_MOUSELEAVE);
}

TdxBarSubMenuControl::TdxBarSubMenuControl(TdxBarItemLinks* links) : TCustomdxBarControl(links->BarManager()) {
  SetVisible(false);
  SetBounds(0, 0, 0, 0);
  SetItemLinks(links);
  Menus().push_back(this);
}

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
  if (!FClosing) {
    // Freed without Close (its links or its form went): the same steps,
    // without the handlers of a user's close.
    FClosing = true;
    CloseUpHandler = nullptr;
    FinishClose();
  }
  dxBarWaitForAnimation(this);
  FShadow.reset();
  std::erase(Menus(), this);
}

int TdxBarSubMenuControl::BarSize() const {
  if (TdxBarPopupMenu* popup = PopupMenuOf(ItemLinks())) return popup->BarSize();
  if (TCustomdxBarSubItem* sub = SubItemOf(ItemLinks())) return sub->BarSize();
  return 0;
}

bool TdxBarSubMenuControl::RightButtonActsAsLeft() const {
  if (OwnerWidth == 0 && OwnerHeight == 0) return true;
  auto* parent = dynamic_cast<const TdxBarSubMenuControl*>(ParentBar());
  return parent && parent->RightButtonActsAsLeft();
}

bool TdxBarSubMenuControl::IsCustomizing() const {
  for (const TCustomdxBarControl* bar = this; bar; bar = bar->ParentBar()) {
    auto* menu = dynamic_cast<const TdxBarSubMenuControl*>(bar);
    if (!menu) break;
    if (TdxBarPopupMenu* popup = PopupMenuOf(menu->ItemLinks()); popup && popup->WorksWhileCustomizing()) return false;
  }
  return TCustomdxBarControl::IsCustomizing();
}

void TdxBarSubMenuControl::CreateParams(TCreateParams& params) {
  TCustomdxBarControl::CreateParams(params);
  params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_TOPMOST;
  params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
  params.WndParent = ParentWindow();
}

void TdxBarSubMenuControl::CreateWnd() {
  CreateRarelyUsedPalette();
  TCustomdxBarControl::CreateWnd();
}

void TdxBarSubMenuControl::DestroyWindowHandle() {
  TdxBarManager* manager = BarManager();
  TdxBarItemLink* dragged = dxBarDraggingItemLink();
  if (!manager || !manager->Dragging() || !manager->IsCustomizing() || !dragged ||
      dragged->Collection() != ItemLinks()) {
    TCustomdxBarControl::DestroyWindowHandle();
    return;
  }
  // What this object does when its window goes runs now: the window will
  // not tell it later.
  Perform(WM_DESTROY);
  manager->ParkMenuWindow(DetachHandle());
}

// --- Rows ----------------------------------------------------------------------------------

void TdxBarSubMenuControl::RebuildItemControls() {
  if (FExpandingContainers || FClosing) return;
  DestroyControls();
  CollapseContainers();
  ExpandContainers();
  // A personalized menu shows its recent links until it is expanded.
  TdxBarItemLinks* links = ItemLinks();
  links->SetRecentItemCount(!PersonalizedMenus() || FullMenus() ? -1 : links->GetRecentItemCount());
  CreateControls();
}

namespace {
// The index of `link` in `links`, -1 when it is not there; `link` may be a
// link that went, so it is compared, never followed.
int IndexOfLink(TdxBarItemLinks* links, const TdxBarItemLink* link) {
  if (!link) return -1;
  for (int i = 0; i < links->Count(); ++i)
    if (links->Items(i) == link) return i;
  return -1;
}

bool ExpandsInMenu(TdxBarItemLink* link) {
  auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
  // Entries are not expanded again; a container item being freed shows no
  // entries any more.
  return container && link->Visible() && container->Visible() == ivAlways && !link->ContainerLink() &&
         !container->ComponentState().Contains(csDestroying);
}
} // namespace

void dxBarDeleteContainerEntries(TdxBarItemLinks* links, const TdxBarItemLink* containerLink) {
  links->BeginUpdate();
  for (int i = links->Count() - 1; i >= 0; --i) {
    if (i >= links->Count()) continue;  // freeing one took others along
    const TdxBarItemLink* of = links->Items(i)->ContainerLink();
    if (of && (!containerLink || of == containerLink)) delete links->Items(i);
  }
  links->EndUpdate();
}

void TdxBarSubMenuControl::ExpandContainers() {
  TdxBarManager* manager = BarManager();
  if (!manager || manager->IsCustomizing()) return;
  TdxBarItemLinks* links = ItemLinks();
  std::vector<TdxBarItemLink*> candidates;
  for (int i = 0; i < links->Count(); ++i)
    if (ExpandsInMenu(links->Items(i))) candidates.push_back(links->Items(i));
  {
    FExpandingContainers = true;
    TScopeExit expanding([this] { FExpandingContainers = false; });
    std::vector<TCustomdxBarContainerItem*> met;
    for (TdxBarItemLink* link : candidates) {
      // OnGetData of an earlier container may have freed it or its item.
      int i = IndexOfLink(links, link);
      if (i < 0 || !ExpandsInMenu(link)) continue;
      auto* container = static_cast<TCustomdxBarContainerItem*>(link->Item());
      bool first = std::find(met.begin(), met.end(), container) == met.end();
      met.push_back(container);
      bool replaced = container->ReplacesOwnLink();
      // The link's place among the recently used comes back with it.
      if (replaced) link->SaveRecentIndex();
      // Recorded first: OnGetData may free the item or the link, and the
      // menu hears of it through this entry.
      FContainerLinks.push_back({link, container, i, replaced});
      size_t entry = FContainerLinks.size() - 1;
      container->AddListedItemLinks(links, i + 1, link, first);
      TContainerEntry& e = FContainerLinks[entry];
      if (e.ItemGone || e.Gone) continue;
      if (replaced) {
        link->MoveToRecentBottom();
        i = link->Index();
        int next = i + 1;
        while (next < links->Count() && links->Items(next)->ContainerLink() == link) ++next;
        e.Prev = i > 0 ? links->Items(i - 1) : nullptr;
        e.Next = next < links->Count() ? links->Items(next) : nullptr;
        link->SetCollection(nullptr);
      }
    }
  }
  // What went mid-fill may have left entries behind (the copies of a
  // container item freed by a later one's OnGetData): they go now.
  if (FRefillPending) {
    FRefillPending = false;
    CollapseContainers();
    ExpandContainers();
  }
}

void TdxBarSubMenuControl::CollapseContainers() {
  if (FContainerLinks.empty()) return;
  FExpandingContainers = true;
  TScopeExit expanding([this] { FExpandingContainers = false; });
  TdxBarItemLinks* links = ItemLinks();
  // From the last: a replaced link finds the links beside it as they were
  // when it was taken out.
  for (auto it = FContainerLinks.rbegin(); it != FContainerLinks.rend(); ++it) {
    int at = -1;
    for (int i = 0; i < links->Count() && at < 0; ++i)
      if (links->Items(i)->ContainerLink() == it->Link) at = i;
    dxBarDeleteContainerEntries(links, it->Link);
    // A replaced link that went meanwhile stays out (ContainerLinkGone).
    if (!it->Replaced || it->Gone) continue;
    if (at < 0) {
      if (int next = IndexOfLink(links, it->Next); next >= 0) at = next;
      else if (int prev = IndexOfLink(links, it->Prev); prev >= 0) at = prev + 1;
      else at = std::min(it->Index, links->Count());
    }
    it->Link->SetCollection(links);
    it->Link->SetIndex(at);
    it->Link->RestoreRecentIndex();
  }
  for (const TContainerEntry& e : FContainerLinks)
    if (!e.ItemGone) e.Item->SetNeedsClearing();
  FContainerLinks.clear();
}

void TdxBarSubMenuControl::ContainerItemGone(TCustomdxBarContainerItem* item) {
  bool found = false;
  for (TContainerEntry& e : FContainerLinks)
    if (e.Item == item) found = true;
  if (!found) return;
  if (FExpandingContainers) {
    // Freed from an OnGetData while this menu fills: its links go with it,
    // and the fill must not touch it any more.
    for (TContainerEntry& e : FContainerLinks)
      if (e.Item == item) e.ItemGone = e.Gone = true;
    FRefillPending = true;
    return;
  }
  RefillWithoutGoneContainers(item);
}

void TdxBarSubMenuControl::ContainerLinkGone(TdxBarItemLink* link) {
  bool found = false;
  // A link still in the links leaves like any other link (its entries go
  // as the menu rebuilds), unless it goes in the middle of its own fill.
  for (TContainerEntry& e : FContainerLinks)
    if (e.Link == link && (e.Replaced || FExpandingContainers)) {
      e.Gone = true;
      found = true;
    }
  if (!found) return;
  if (FExpandingContainers) FRefillPending = true;
  else RefillWithoutGoneContainers(nullptr);
}

void TdxBarSubMenuControl::ContainerLinksChanged(TCustomdxBarContainerItem* item) {
  // Its own fill (OnGetData filling the item's links) is no change to follow.
  if (FExpandingContainers || FClosing) return;
  for (const TContainerEntry& e : FContainerLinks)
    if (e.Item == item && !e.ItemGone) {
      RebuildLayout();
      return;
    }
}

void TdxBarSubMenuControl::RefillWithoutGoneContainers(TCustomdxBarContainerItem* item) {
  dxBarWaitForAnimation(this);
  TdxBarItemLink* selected = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  // The entries go while the item (or link) is whole.
  DestroyControls();
  CollapseContainers();
  if (item) {
    // The item's own links would leave later, with the item, each making
    // the menu rebuild: they leave now.
    FExpandingContainers = true;
    TScopeExit expanding([this] { FExpandingContainers = false; });
    TdxBarItemLinks* links = ItemLinks();
    for (int i = links->Count() - 1; i >= 0; --i)
      if (i < links->Count() && links->Items(i)->Item() == item) delete links->Items(i);
  }
  if (!HandleAllocated() || FClosing) return;
  // The expansion skips the item (being destroyed) and a link that went
  // (out of the links).
  RebuildLayout();
  for (int i = 0; i < ItemControlCount(); ++i)
    if (ItemControls(i)->ItemLink() == selected) SetSelectedControl(ItemControls(i));
}

TFont* TdxBarSubMenuControl::BarFont() const {
  // A menu opened from a menu takes its parent's font.
  if (auto* parent = dynamic_cast<const TdxBarSubMenuControl*>(ParentBar())) return parent->BarFont();
  TdxBarPopupMenu* popup = PopupMenuOf(ItemLinks());
  return popup && popup->UseOwnFont() ? popup->Font() : TCustomdxBarControl::BarFont();
}

void TdxBarSubMenuControl::CalcTextMetrics() {
  TCustomdxBarControl::CalcTextMetrics();
  TdxBarMenuMetrics metrics;
  metrics.TextSize = TextSize();
  // The window's text size is the height of "0" and 6.
  Painter()->CalcMenuMetrics(TextSize() - 6, metrics);
  SetTextSize(metrics.TextSize);
  FArrowWidth = metrics.ArrowWidth;
  FMarkButtonHeight = metrics.ExpandButtonHeight;
  FNominalGlyphSize = metrics.NominalGlyphSize;
}

void TdxBarSubMenuControl::CalcItemRects() {
  TCanvas* canvas = Canvas();
  TdxBarItemControlPainterClass painter = Painter();
  CalcTextMetrics();
  canvas->Font()->Assign(BarFont());
  FRowHeight = painter->AdjustMenuGlyphColumn(TextSize());
  FDragStripHeight = painter->GetMenuDragStripHeight(canvas->TextHeight("Qq"));
  TdxBarItemLinks* links = ItemLinks();
  FHasMarkButton = PersonalizedMenus() && links->GetShownCount() < links->GetVisibleCount();
  // An expanded personalized menu marks the links beyond the recent ones;
  // a row whose mark differs from the row above starts a run.
  bool rarelyShown = PersonalizedMenus() && FullMenus();
  int recent = rarelyShown ? links->GetRecentItemCount() : -1;
  if (recent < 0) recent = links->GetVisibleCount();
  bool previous = false;
  int width = 0;
  FRowHeights.assign(static_cast<size_t>(ItemControlCount()), 0);
  for (int i = 0; i < ItemControlCount(); ++i) {
    TdxBarItemControl* control = ItemControls(i);
    control->RarelyUsed = rarelyShown && control->ItemLink()->GetRecentIndex() >= recent;
    control->RarelyUsedRunStart =
        rarelyShown && (i == 0 ? IsDetachable() && control->RarelyUsed : control->RarelyUsed != previous);
    previous = control->RarelyUsed;
    // Each row is as high as its control wants; all share the widest width.
    TSize size = control->CalcSize(canvas);
    FRowHeights[static_cast<size_t>(i)] = size.cy;
    width = std::max(width, size.cx);
  }
  int placed = 0;
  bool empty = ItemControlCount() == 0;
  int bottom = empty ? 0 : PlaceRows(0, -1, false, placed);
  // The painter's size is the window's less its one-pixel frame.
  TSize size = painter->CalcMenuSize(BaseInfo(), width, bottom, empty);
  FMenuSize = TSize{size.cx + 2, size.cy + 2};
}

void TdxBarSubMenuControl::FrameChanged() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int TdxBarSubMenuControl::NonClientTop() const { return 1 + (IsDetachable() ? FDragStripHeight : 0); }

TSize TdxBarSubMenuControl::MenuClientSize() const {
  return TSize{std::max(std::max(Width(), FMenuSize.cx) - 2, 0), std::max(Height() - 1 - NonClientTop(), 0)};
}

TdxBarMenuInfo TdxBarSubMenuControl::BaseInfo() const {
  TdxBarMenuInfo info;
  info.Client = MenuClientSize();
  info.BarSize = BarSize();
  info.TextSize = TextSize();
  info.Detachable = IsDetachable();
  info.CaptionHeight = FDragStripHeight;
  info.CaptionHot = FDragStripHot;
  info.HasExpandButton = FHasMarkButton;
  info.ExpandButtonHeight = FMarkButtonHeight;
  info.MarkState = MarkState();
  info.HasBackground = BackgroundBitmap() != nullptr;
  return info;
}

TdxBarMenuInfo TdxBarSubMenuControl::MenuInfo() const {
  TdxBarMenuInfo info = BaseInfo();
  info.UpButton = UpArrowRect();
  info.DownButton = DownArrowRect();
  if (TdxBarItemControl* under = RowUnderDownArrow()) {
    info.DownRowRunStart = under->RarelyUsedRunStart;
    info.DownRowRarelyUsed = under->RarelyUsed;
  }
  // The free space starts below the last row drawn (or the scroll buttons).
  TRect area = ItemArea();
  int last = CanScrollUp() ? info.UpButton.Bottom : area.Top;
  for (int i = 0; i < ItemControlCount(); ++i)
    if (Placed(ItemControls(i))) last = std::max(last, ItemControls(i)->Bounds().Bottom);
  if (CanScrollDown()) last = std::max(last, info.DownButton.Bottom);
  info.LastBottom = last;
  return info;
}

TRect TdxBarSubMenuControl::ItemArea() const { return Painter()->GetMenuItemArea(BaseInfo(), false); }

TRect TdxBarSubMenuControl::GetItemRect(const TdxBarItemControl* control, bool withSeparator) const {
  TRect r = GetItemRect(control);
  if (!control || !Placed(control)) return r;
  TdxBarItemControlPainterClass painter = Painter();
  if (control->RarelyUsedRunStart && painter->SpacesRarelyUsedRuns()) r.Top -= 1;
  if (!withSeparator) return r;
  // The same rule as the layout: no separator above the first row shown,
  // nor above the row under a scroll-up button.
  int i = 0;
  while (i < ItemControlCount() && ItemControls(i) != control) ++i;
  bool separator = i < ItemControlCount() && i > FTopIndex && !(FTopIndex > 0 && i == FTopIndex + 1) &&
                   control->ItemLink()->GetBeginGroup();
  if (separator) r.Top -= painter->GetMenuSeparatorHeight();
  return r;
}

int TdxBarSubMenuControl::PlaceRows(int first, int limit, bool place, int& placed) {
  TdxBarItemControlPainterClass painter = Painter();
  TRect area = painter->GetMenuItemArea(BaseInfo(), !place);
  int left = area.Left, right = area.Right;
  int y = area.Top;
  placed = 0;
  for (int i = first; i < ItemControlCount(); ++i) {
    TdxBarItemControl* control = ItemControls(i);
    // A run of rarely used rows (or of ordinary ones after them) starts one
    // pixel lower in the looks that space them; a group below its separator.
    int spacing = control->RarelyUsedRunStart && painter->SpacesRarelyUsedRuns() ? 1 : 0;
    // Not above the first row, nor above the row under a scroll-up button
    // (which covers the first one).
    bool separator = i > first && !(first > 0 && i == first + 1) && control->ItemLink()->GetBeginGroup();
    int gap = spacing + (separator ? painter->GetMenuSeparatorHeight() : 0);
    int height = FRowHeights[static_cast<size_t>(i)];
    if (limit >= 0 && y + gap + height > limit) break;
    if (place) {
      // The band above a run's first row keeps the menu's colour.
      if (separator) FSeparators.push_back({y + spacing, control->RarelyUsed && !control->RarelyUsedRunStart, i});
      control->SetBounds(TRect{left, y + gap, right, y + gap + height});
    }
    y += gap + height;
    ++placed;
  }
  return y;
}

void TdxBarSubMenuControl::LayoutRows() {
  FTopIndex = std::clamp(FTopIndex, 0, std::max(ItemControlCount() - 1, 0));
  if (FRowHeights.size() != static_cast<size_t>(ItemControlCount())) CalcItemRects();
  FSeparators.clear();
  for (int i = 0; i < ItemControlCount(); ++i) ItemControls(i)->SetBounds(TRect{});
  int placed = 0;
  TRect area = ItemArea();
  PlaceRows(FTopIndex, area.Bottom, true, placed);
  FCanScrollDown = placed < ItemControlCount() - FTopIndex;
  // The scroll buttons cover rows: the up button the row at TopIndex, the
  // down button the last row that fits, down to the bottom of the free
  // space. Covered rows are not placed.
  FUpZone = FDownZone = TRect{};
  if (CanScrollUp() && placed > 0) {
    TdxBarItemControl* covered = ItemControls(FTopIndex);
    FUpZone = covered->Bounds();
    covered->SetBounds(TRect{});
  }
  if (FCanScrollDown && placed > (CanScrollUp() ? 1 : 0)) {
    int last = FTopIndex + placed - 1;
    TdxBarItemControl* covered = ItemControls(last);
    int bottom = MenuClientSize().cy - 2 - (FHasMarkButton ? TextSize() : 0);
    FDownZone = TRect{area.Left, covered->Bounds().Top, area.Right, std::max(bottom, covered->Bounds().Bottom)};
    covered->SetBounds(TRect{});
    std::erase_if(FSeparators, [last](const TSeparatorBand& band) { return band.Index == last; });
  }
}

void TdxBarSubMenuControl::SetTopIndex(int value) {
  value = std::clamp(value, 0, std::max(ItemControlCount() - 1, 0));
  if (value == FTopIndex) return;
  FTopIndex = value;
  LayoutRows();
  Invalidate();
}

TRect TdxBarSubMenuControl::UpArrowRect() const { return CanScrollUp() ? FUpZone : TRect{}; }

TRect TdxBarSubMenuControl::DownArrowRect() const { return CanScrollDown() ? FDownZone : TRect{}; }

TdxBarItemControl* TdxBarSubMenuControl::RowUnderDownArrow() const {
  if (!CanScrollDown()) return nullptr;
  for (int i = FTopIndex + (CanScrollUp() ? 1 : 0); i < ItemControlCount(); ++i)
    if (!Placed(ItemControls(i))) return ItemControls(i);
  return nullptr;
}

void TdxBarSubMenuControl::ScrollIntoView(TdxBarItemControl* control) {
  int index = -1;
  for (int i = 0; i < ItemControlCount(); ++i)
    if (ItemControls(i) == control) index = i;
  if (index < 0) return;
  // Above the rows shown (or under the up button): the row above it goes
  // under the button.
  if (index < FTopIndex || (index == FTopIndex && CanScrollUp())) {
    SetTopIndex(std::max(index - 1, 0));
    return;
  }
  while (!Placed(control) && FTopIndex < index) SetTopIndex(FTopIndex + 1);
}

void TdxBarSubMenuControl::ScrollTimer() {
  POINT cursor;
  GetCursorPos(&cursor);
  TPoint p = ScreenToClient({cursor.x, cursor.y});
  TRect zone = FScrollDirection < 0 ? UpArrowRect() : DownArrowRect();
  bool over = p.X >= zone.Left && p.X < zone.Right && p.Y >= zone.Top && p.Y < zone.Bottom;
  bool possible = FScrollDirection < 0 ? CanScrollUp() : CanScrollDown();
  if (!over || !possible || FScrollDirection == 0) {
    KillTimer(Handle(), 1);
    FScrollDirection = 0;
    FLastMouse = {-1, -1};
    // A drag in customizing follows the mouse through its own loop: it
    // hears of the row now under the cursor.
    TdxBarManager* manager = BarManager();
    if (manager && manager->Dragging() && manager->OwnerForm() && manager->OwnerForm()->HandleAllocated()) {
      HWND form = manager->OwnerForm()->Handle();
      POINT at = cursor;
      ::ScreenToClient(form, &at);
      PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    }
    return;
  }
  SetTopIndex(FTopIndex + FScrollDirection);
}

void TdxBarSubMenuControl::RebuildLayout() {
  if (FClosing || FExpandingContainers || !HandleAllocated()) return;
  dxBarWaitForAnimation(this);
  TdxBarItemLink* selected = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  RebuildItemControls();
  CalcItemRects();
  TRect r = CalcPosition(SavedLeft, SavedTop, FMenuSize.cx, FMenuSize.cy, FFlippedX, FFlippedY);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FrameChanged();
  LayoutRows();
  // Scrolled up with room left below the last row: the rows above come
  // back until the menu is full again.
  if (CanScrollUp() && !CanScrollDown()) {
    while (FTopIndex > 0 && !CanScrollDown()) {
      --FTopIndex;
      LayoutRows();
    }
    if (CanScrollDown()) {
      ++FTopIndex;
      LayoutRows();
    }
  }
  for (int i = 0; i < ItemControlCount(); ++i)
    if (ItemControls(i)->ItemLink() == selected) SetSelectedControl(ItemControls(i));
  UpdateShadow();
  Invalidate();
}

void TdxBarSubMenuControl::Resize() {
  TCustomControl::Resize();
  Invalidate();
}

TRect TdxBarSubMenuControl::CalcPosition(int left, int top, int width, int height, bool& flippedX,
                                         bool& flippedY) const {
  flippedX = flippedY = false;
  TRect work = dxBarGetWorkArea({left, top});
  // Beside the opener: room on either side of it.
  int ownerLeft = left - OwnerWidth;
  if (left + width > work.Right) {
    if (OwnerWidth == 0) {
      left = work.Right - width;
    } else if (ownerLeft - work.Left > work.Right - left) {
      left = ownerLeft - width;
      flippedX = true;
    }
  }
  if (left < work.Left) {
    if (OwnerWidth == 0) {
      left = work.Left;
    } else if (!PrefersRight && work.Right - left > ownerLeft - work.Left) {
      left = left + OwnerWidth + width;
      flippedX = true;
    }
  }
  if (left + width > work.Right) left = work.Right - width;
  if (left < work.Left) left = work.Left;
  int ownerTop = top - OwnerHeight;
  if (top + height > work.Bottom) {
    if (OwnerHeight != 0) {
      if (ownerTop - work.Top > work.Bottom - top) {
        top = ownerTop - height;
        flippedY = true;
      } else {
        height = work.Bottom - top;
      }
    } else if (OwnerWidth != 0 || top - work.Top < height) {
      top = work.Bottom - height;
    } else {
      top -= height;
      flippedY = true;
    }
  }
  if (top < work.Top) {
    if (PrefersDown) {
      int overlap = work.Top - top;
      top = work.Top;
      height = flippedY && OwnerHeight != 0 ? height - overlap : std::min(height, work.Height());
    }
  }
  return TRect{left, top, left + width, top + std::max(height, 0)};
}

// --- Showing -------------------------------------------------------------------------------

void TdxBarSubMenuControl::Show() {
  if (FClosing) return;
  if (PopupHandler) PopupHandler(this);
  if (FClosing) return;  // the handler closed it
  TdxBarManager* manager = BarManager();
  // The animation of the manager of the tool bar at the top of the chain.
  TCustomdxBarControl* top = TopBar();
  TdxBarManager* animationManager = top->BarManager() ? top->BarManager() : manager;
  FAnimationKind = dxBarChooseAnimation(animationManager->MenuAnimations());
  bool animate = AnimateOnShow && FAnimationKind != maNone && ItemLinks()->Count() > 0 && !manager->IsCustomizing() &&
                 !manager->ComponentState().Contains(csDesigning);
  bool fade = animate && FAnimationKind == maFade;
  AnimateOnShow = animate && !fade;
  if (!ParentWindow()) {
    HWND owner = OwnerWindow;
    if (!owner && manager->OwnerForm()) owner = manager->OwnerForm()->Handle();
    SetParentWindow(owner);
  }
  // A new chain shows personalized menus unexpanded again (customizing
  // shows every link).
  if (!dxBarActiveBarControl()) SetFullMenus(manager->IsCustomizing());
  RebuildItemControls();
  CalcItemRects();
  TRect r = CalcPosition(SavedLeft, SavedTop, FMenuSize.cx, FMenuSize.cy, FFlippedX, FFlippedY);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FrameChanged();
  FTopIndex = 0;
  LayoutRows();
  SetActive(true);
  // Measuring the rows made the window already: the animation starts once
  // it is placed.
  HandleNeeded();
  if (AnimateOnShow) dxBarStartMenuAnimation(this);
  if (fade && dxBarAnimateWindowAvailable()) {
    dxBarAnimateWindow(Handle(), 150, AW_BLEND);
  } else if (!AnimateOnShow) {
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The menu (and what waited to be painted before it) is drawn before
    // the opener goes on, which may keep the queue busy for a while. Not
    // while the animation runs: each of its steps asks for a paint, so the
    // queue would hold the opener until the last one.
    dxBarPumpPaintMessages();
    // A paint handler (a side strip's OnPaintBar) may have closed it.
    if (!IsAlive(this) || FClosing) return;
  }
  UpdateShadow();
  dxBarQuickCustomizingMenuShown(this);
  dxBarPlaySound(TdxBarSound::MenuPopup);
}

void TdxBarSubMenuControl::UpdateShadow() {
  if (FClosing || !HandleAllocated()) return;
  bool want = Painter()->HasShadow(true) && !AnimateOnShow && IsWindowVisible(Handle());
  if (!want) {
    if (FShadow) FShadow->SetVisible(false);
    return;
  }
  if (!FShadow) FShadow = std::make_unique<TdxBarShadow>(this);
  RECT w;
  GetWindowRect(Handle(), &w);
  TRect window{w.left, w.top, w.right, w.bottom};
  // The opener's rectangle counts only where it touches the menu.
  FShadow->SetRects(dxBarAdjacentOwnerRect(OwnerRect, window), window);
  FShadow->SetVisible(true);
}

void TdxBarSubMenuControl::CloseAll() {
  TCustomdxBarControl* parent = ParentBar();
  if (parent && parent->IsMenuWindow()) {
    parent->CloseAll();
    return;
  }
  Close();
  // The whole chain closes: a tool bar in menu mode leaves it, and the
  // quick-customization window goes with its list.
  if (parent && TCustomdxBarControl::IsAlive(parent) && (parent->Active() || parent->IsQuickCustomizeMenu()))
    parent->CloseAll();
  // What the menus covered repaints before a command's click runs (it may
  // keep the thread busy for long).
  dxBarPumpPaintMessages();
}

void TdxBarSubMenuControl::Close() {
  if (FClosing) return;
  FClosing = true;
  FinishClose();
  if (FMessageDepth > 0) FFreePending = true;
  else delete this;
}

void TdxBarSubMenuControl::FinishClose() {
  dxBarWaitForAnimation(this);
  if (auto* child = dynamic_cast<TdxBarSubMenuControl*>(ChildBar())) child->Close();
  TCustomdxBarControl* parent = ParentBar();
  // The chain's head goes back to the window that opened this one.
  SetActive(false);
  if (ItemLinks()->BarControl() == this) ItemLinks()->SetBarControl(nullptr);
  if (FShadow) FShadow->SetVisible(false);
  if (FDragStripHot) dxBarRequestHint(BarManager(), false);
  if (HandleAllocated()) {
    KillTimer(Handle(), 1);
    StopExpandTimer();
    KillTimer(Handle(), AnimationCheckTimer);
    ShowWindow(Handle(), SW_HIDE);
    DestroyHandle();
  }
  FreeRarelyUsedPalette();
  DestroyControls();
  CollapseContainers();
  if (parent && parent->ChildBar() == this) parent->SetChildBar(nullptr);
  SetParentBar(nullptr);
  TdxBarSubItemControl* opener = OpenerSubItem;
  OpenerSubItem = nullptr;
  if (opener) opener->SubMenuClosed(this);
  if (TdxBarButtonControl* button = std::exchange(OpenerButton, nullptr)) OpenerButtonClosed(button);
  if (CloseUpHandler) {
    auto handler = std::move(CloseUpHandler);
    CloseUpHandler = nullptr;
    handler(this);
  }
}

void TdxBarSubMenuControl::OpenerButtonClosed(TdxBarButtonControl* button) {
  TCustomdxBarControl* owner = button->Parent();
  // Read before the button lets go of its drop-down state.
  bool pressed = owner->HandleAllocated() && button->IsMouseDown();
  bool onArrow = pressed && button->IsArrowPressed();
  button->DropDownClosed(this);
  if (!owner->HandleAllocated() || !IsAlive(owner)) return;
  if (pressed) {
    // Closed by a press on its own button: a press on the arrow must not
    // open it again when it is released, so the window lets that click go.
    owner->SetSwallowClick(onArrow);
    if (!owner->IsMenuWindow()) owner->CloseAll();
    return;
  }
  // A key that steps back or across the menus keeps the window that
  // opened this one; any other end closes its chain too.
  auto held = [](int key) { return GetKeyState(key) < 0; };
  if (!held(VK_ESCAPE) && !held(VK_LEFT) && !held(VK_RIGHT)) owner->CloseAll();
}

// --- Personalized menus ----------------------------------------------------------------------

bool TdxBarSubMenuControl::PersonalizedMenus() const {
  TdxBarManager* manager = BarManager();
  return manager && manager->GetEffectiveStyle() != bmsStandard && manager->MenusShowRecentItemsFirst();
}

bool TdxBarSubMenuControl::FullMenus() { return GFullMenus; }
void TdxBarSubMenuControl::SetFullMenus(bool value) { GFullMenus = value; }

TRect TdxBarSubMenuControl::MarkButtonRect() const {
  if (!FHasMarkButton) return TRect{};
  TRect area = ItemArea();
  int bottom = MenuClientSize().cy - Painter()->GetMenuBottomMargin();
  return TRect{area.Left, bottom - FMarkButtonHeight, area.Right, bottom};
}

void TdxBarSubMenuControl::StopExpandTimer() {
  if (!HandleAllocated()) return;
  KillTimer(Handle(), MarkHotTimer);
  KillTimer(Handle(), ExpandTimer);
}

void TdxBarSubMenuControl::StartExpandTimer(unsigned id, unsigned ms) {
  StopExpandTimer();
  if (HandleAllocated()) SetTimer(Handle(), id, ms, nullptr);
}

void TdxBarSubMenuControl::SetActive(bool value) {
  bool was = Active();
  TCustomdxBarControl::SetActive(value);
  // Unexpanded, the menu expands by itself when nothing is chosen for a while.
  if (value && !was && PersonalizedMenus() && !FullMenus() && BarManager()->ShowFullMenusAfterDelay())
    StartExpandTimer(ExpandTimer, 4000);
}

void TdxBarSubMenuControl::SetMarkState(int value) {
  if (!PersonalizedMenus() || IsCustomizing() || FClosing) return;
  // A menu showing all its links has nothing to expand.
  if (value == 2 && !FHasMarkButton) value = 0;
  // Not hot while an edit row is open for typing.
  if (auto* edit = dynamic_cast<TdxBarEditControl*>(SelectedControl()); value == 1 && edit && edit->Focused())
    value = 0;
  if (value != MarkState()) {
    TCustomdxBarControl::SetMarkState(value);
    if (value == 2) {
      Expand();
      return;
    }
    if (HandleAllocated()) {
      TRect r = MarkButtonRect();
      RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      InvalidateRect(Handle(), &rc, FALSE);
    }
  }
  if (BarManager()->ShowFullMenusAfterDelay()) {
    StopExpandTimer();
    if (value == 1 && FMouseOverMark) StartExpandTimer(ExpandTimer, 1000);
  } else if (value == 1) {
    std::string text = cxGetResourceString(dxSBAR_EXPAND);
    dxBarRequestHint(BarManager(), true, &text);
  } else {
    dxBarRequestHint(BarManager(), false);
  }
}

bool TdxBarSubMenuControl::Expanding() const { return FExpanding || (FExpandShown && dxBarIsAnimating(this)); }

void TdxBarSubMenuControl::Expand() {
  if (!FHasMarkButton || FClosing) return;
  dxBarWaitForAnimation(this);
  TdxBarItemLink* selected = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  if (auto* child = dynamic_cast<TdxBarSubMenuControl*>(ChildBar())) {
    if (child->OpenerSubItem) child->OpenerSubItem->ControlInactivate(true);
    else child->Close();
  }
  if (FClosing) return;
  SetFullMenus(true);
  StopExpandTimer();
  if (HandleAllocated()) KillTimer(Handle(), 1);
  FScrollDirection = 0;
  FMouseOverMark = false;
  TCustomdxBarControl::SetMarkState(0);
  if (!BarManager()->ShowFullMenusAfterDelay()) dxBarRequestHint(BarManager(), false);
  // Opened again from where it was asked to open, with every link.
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  if (FShadow) FShadow->SetVisible(false);
  AnimateOnShow = true;
  FExpanding = FExpandShown = true;
  {
    TScopeExit expanded([this] { FExpanding = false; });
    Show();
  }
  if (FClosing || !selected) return;
  for (int i = 0; i < ItemControlCount(); ++i)
    if (ItemControls(i)->ItemLink() == selected) SetSelectedControl(ItemControls(i));
}

// --- Drag strip ------------------------------------------------------------------------------

bool TdxBarSubMenuControl::IsDetachable() const {
  TCustomdxBarSubItem* sub = SubItemOf(ItemLinks());
  return sub && sub->Detachable() && OpenerSubItem;
}

bool TdxBarSubMenuControl::CanTearOff() const {
  if (!IsDetachable()) return false;
  TCustomdxBarSubItem* sub = SubItemOf(ItemLinks());
  int index = sub->DetachingBar();
  if (index < 0) return false;
  TdxBar* bar = BarManager()->Bars()->Items(index);
  // Not into the tool bar the chain opened from.
  TCustomdxBarControl* top = const_cast<TdxBarSubMenuControl*>(this)->TopBar();
  return bar && (!bar->Control() || bar->Control() != top);
}

TRect TdxBarSubMenuControl::DragStripRect() const {
  if (!IsDetachable()) return TRect{};
  return TRect{0, -FDragStripHeight, MenuClientSize().cx, 0};
}

bool TdxBarSubMenuControl::Detaching() { return GDetaching; }

void TdxBarSubMenuControl::SetDragStripHot(bool value) {
  if (FDragStripHot == value) return;
  FDragStripHot = value;
  if (HandleAllocated() && IsWindowVisible(Handle()) && !dxBarIsAnimating(this)) {
    // The strip alone, on the window's frame.
    HDC dc = GetWindowDC(Handle());
    int saved = SaveDC(dc);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font()->Assign(BarFont());
    Painter()->DrawMenuCaption(&canvas,
                               TdxBarItemControlPainterMeta::GetMenuDragStripRect(TRect{0, 0, Width(), Height()},
                                                                                  FDragStripHeight),
                               value);
    canvas.SetHandle(nullptr);
    RestoreDC(dc, saved);
    ReleaseDC(Handle(), dc);
  }
  if (value) {
    std::string text = cxGetResourceString(dxSBAR_DRAGTOMAKEMENUFLOAT);
    dxBarRequestHint(BarManager(), true, &text);
  } else if (!SelectedControl()) {
    dxBarRequestHint(BarManager(), false);
  }
}

void TdxBarSubMenuControl::TrackMarkAndStrip(TPoint p) {
  if (IsDetachable()) SetDragStripHot(PtInRect(DragStripRect(), p));
  if (!FHasMarkButton) return;
  if (PtInRect(MarkButtonRect(), p)) {
    FMouseOverMark = true;
    SetMarkState(1);
  } else if (FMouseOverMark) {
    FMouseOverMark = false;
    SetMarkState(0);
  }
}

namespace {
// The tear-off's own loop. The menu closes as soon as the mouse leaves the
// strip's home zone, so everything it needs is handed over first.
struct TTearOff {
  TdxBarSubItemControl* Opener;
  TCustomdxBarControl* OpenerWindow;
  TdxBarManager* Manager;
  TdxBar* Bar;
  TRect Home;
  bool Outside = false;

  TdxBarSubMenuControl* Menu() const {
    if (!TCustomdxBarControl::IsAlive(OpenerWindow) || !OpenerWindow->HasControl(Opener)) return nullptr;
    return Opener->GetSubMenuControl();
  }
  void ReopenMenu() {
    Bar->SetVisible(false);
    if (TCustomdxBarControl::IsAlive(OpenerWindow) && OpenerWindow->HasControl(Opener)) Opener->ControlActivate(true);
    Outside = false;
  }
  void FollowCursor(TPoint p) {
    TdxBarControl* window = Bar->Control();
    if (!window || !window->HandleAllocated()) return;
    int caption = Manager->GetPainterClass()->GetCaptionHeight();
    SetWindowPos(window->Handle(), nullptr, p.X - window->Width() / 2, p.Y - caption / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Leave(TPoint p) {
    Outside = true;
    if (Menu()) Opener->ControlInactivate(true);
    if (Bar->DockingStyle() != dsNone) {
      Bar->SetVisible(false);
      Bar->SetDockingStyle(dsNone);
    }
    if (!Bar->Visible()) {
      int caption = Manager->GetPainterClass()->GetCaptionHeight();
      Bar->SetFloatLeft(p.X - 100);
      Bar->SetFloatTop(p.Y - caption / 2);
      Bar->SetVisible(true);
    }
  }
};
} // namespace

void TdxBarSubMenuControl::TearOff() {
  TCustomdxBarSubItem* sub = SubItemOf(ItemLinks());
  TdxBarSubItemControl* opener = OpenerSubItem;
  TCustomdxBarControl* openerWindow = ParentBar();
  if (!sub || !opener || !openerWindow) return;
  sub->DoDetaching();
  if (!TCustomdxBarControl::IsAlive(openerWindow) || opener->GetSubMenuControl() != this || FClosing) return;
  if (!CanTearOff()) return;
  TRect strip = DragStripRect();
  TPoint topLeft = ClientToScreen({strip.Left, strip.Top});
  TTearOff drag{opener, openerWindow, BarManager(), BarManager()->Bars()->Items(sub->DetachingBar()),
                TRect{topLeft.X - 15, topLeft.Y - 15, topLeft.X + strip.Width() + 15, topLeft.Y + strip.Height() + 15}};
  HWND capture = openerWindow->Handle();
  SetCapture(capture);
  GDetaching = true;
  bool dropped = false;
  MSG msg;
  try {
    for (bool done = false; !done;) {
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got <= 0) {
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      switch (msg.message) {
      case WM_MOUSEMOVE: {
        // Where the message says the mouse is (on the screen).
        POINT cursor{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        ::ClientToScreen(msg.hwnd, &cursor);
        TPoint p{cursor.x, cursor.y};
        bool home = PtInRect(drag.Home, p);
        if (!home && !drag.Outside) drag.Leave(p);
        else if (home && drag.Outside) drag.ReopenMenu();
        if (drag.Outside) drag.FollowCursor(p);
        break;
      }
      case WM_LBUTTONUP:
        dropped = drag.Outside;
        done = true;
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          if (drag.Outside) drag.ReopenMenu();
          done = true;
        }
        break;
      case WM_CANCELMODE:
        done = true;
        break;
      default:
        // Other input waits; painting and timers go on.
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST))
          break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        break;
      }
      if (!done && GetCapture() != capture) done = true;
    }
  } catch (...) {
    GDetaching = false;
    if (GetCapture() == capture) ReleaseCapture();
    throw;
  }
  GDetaching = false;
  if (GetCapture() == capture) ReleaseCapture();
  if (dropped) {
    // The bar floats where it was let go; the menus are done.
    if (TCustomdxBarControl* active = dxBarActiveBarControl()) active->CloseAll();
    else if (TCustomdxBarControl::IsAlive(drag.OpenerWindow) && drag.OpenerWindow->Active()) drag.OpenerWindow->CloseAll();
  } else if (drag.Outside) {
    // Ended outside without a release (the capture went, or a quit): the
    // bar goes again.
    drag.Bar->SetVisible(false);
  }
}

// --- Selection and input ---------------------------------------------------------------------

void TdxBarSubMenuControl::SetSelectedControl(TdxBarItemControl* control) {
  if (SelectedControl() == control) return;
  // A personalized menu turns its mark hot 4 seconds after the last move.
  if (MarkState() == 0 && !FClosing) {
    StopExpandTimer();
    if (Active() && PersonalizedMenus() && !FullMenus() && BarManager()->ShowFullMenusAfterDelay())
      StartExpandTimer(MarkHotTimer, 4000);
  }
  if (control && !Placed(control) && HandleAllocated()) ScrollIntoView(control);
  TCustomdxBarControl::SetSelectedControl(control);
}

TdxBarItemControl* TdxBarSubMenuControl::FirstSelectable() const {
  return ItemControlCount() > 0 ? ItemControls(0) : nullptr;
}

void TdxBarSubMenuControl::SelectNext(bool forward) {
  int n = ItemControlCount();
  if (n == 0) return;
  int current = -1;
  for (int i = 0; i < n; ++i)
    if (ItemControls(i) == SelectedControl()) current = i;
  int i = current < 0 ? (forward ? 0 : n - 1) : ((current + (forward ? 1 : -1)) % n + n) % n;
  SetSelectedControl(ItemControls(i));
}

TdxBarItemControl* TdxBarSubMenuControl::ControlOfAccel(uint16_t key, TShiftState shift, bool& unique) {
  // After the selected row; from the top when none is selected.
  TdxBarItemLinks* links = ItemLinks();
  TdxBarItemControl* selected = SelectedControl();
  TdxBarItemLink* start = selected ? selected->ItemLink() : nullptr;
  if (!start && links->GetVisibleCount() > 0) start = links->GetVisibleItem(links->GetVisibleCount() - 1);
  TdxBarItemLink* link = links->FindAccelTarget(key, shift, start, unique);
  if (!link) return nullptr;
  // A row the personalized menu hides answers its letter too: the menu
  // shows all its rows first.
  if (!link->Control()) Expand();
  return link->Control();
}

bool TdxBarSubMenuControl::MenuKeyDown(uint16_t key) {
  TdxBarItemControl* selected = SelectedControl();
  if (FHasMarkButton && !IsCustomizing()) {
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
    if (key == VK_DOWN && ctrl) {
      Expand();
      return true;
    }
    // Down or Tab on the last row expands the menu and moves on into it.
    if ((key == VK_DOWN || key == VK_TAB) && !ctrl && !shift && !alt && selected &&
        selected == ItemControls(ItemControlCount() - 1)) {
      Expand();
      if (!FClosing && HandleAllocated()) SendMessageW(Handle(), WM_KEYDOWN, key, 1);
      return true;
    }
  }
  if (selected && selected->GetEnabled() && selected->WantsKey(key)) {
    selected->KeyDown(key);
    return true;
  }
  auto* parentMenu = dynamic_cast<TdxBarSubMenuControl*>(ParentBar());
  switch (key) {
  case VK_DOWN:
    SelectNext(true);
    return true;
  case VK_TAB:
    // Ctrl+Tab moves the menu mode of the tool bar the chain started from
    // on to the next (previous) tool bar, as it does on the bar itself.
    if (GetKeyState(VK_CONTROL) < 0) {
      if (TdxBarControl* modeBar = dxBarMenuModeBar(); modeBar && !modeBar->IsQuickCustomizeMenu())
        modeBar->FocusNextBar(GetKeyState(VK_SHIFT) >= 0);
      return true;
    }
    SelectNext(GetKeyState(VK_SHIFT) >= 0);
    ActivateWindowItem();
    return true;
  case VK_UP:
    SelectNext(false);
    return true;
  case VK_HOME:
    SetSelectedControl(nullptr);
    SelectNext(true);
    return true;
  case VK_END:
    SetSelectedControl(nullptr);
    SelectNext(false);
    return true;
  case VK_RETURN:
    if (selected) selected->Click(false);
    return true;
  case VK_F10:
    if (!BarManager() || !BarManager()->UseF10ForMenu()) return true;
    [[fallthrough]];
  case VK_MENU:
    // The menu keys close the whole chain, the menu mode of its tool bar
    // with it.
    if (dxBarMenuModeBar()) dxBarExitMenuMode();
    else CloseAll();
    return true;
  case VK_ESCAPE:
    // Back on a tool bar the selection moves on without dropping menus.
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(ParentBar())) toolbar->SetDropDownMode(false);
    if (OpenerSubItem && ParentBar()) OpenerSubItem->ControlInactivate(true);
    else Close();
    return true;
  case VK_LEFT:
  case VK_RIGHT: {
    TdxBarControl* modeBar = dxBarMenuModeBar();
    if (key == VK_LEFT && parentMenu) {
      if (OpenerSubItem) OpenerSubItem->ControlInactivate(true);
    } else if (key == VK_LEFT && ParentBar() && ParentBar() == modeBar &&
               (modeBar->IsVertical() || modeBar->IsQuickCustomizeMenu())) {
      // Across a vertical tool bar Left has no next menu, nor beside the
      // mark's window (its items lie one under another): it closes this one.
      return MenuKeyDown(VK_ESCAPE);
    } else if (modeBar && modeBar->IsQuickCustomizeMenu()) {
      // Right has no next menu beside the mark's window either.
    } else if (modeBar && (ParentBar() == modeBar || key == VK_RIGHT)) {
      // The neighbouring menu of the tool bar at the top of the chain (Right
      // from any depth of it).
      dxBarToolBarKeyDown(modeBar, key);
    } else if (key == VK_RIGHT) {
      return false;
    }
    return true;
  }
  default:
    break;
  }
  if (dxBarIsCharacterKey(key)) {
    bool unique = false;
    if (TdxBarItemControl* c = ControlOfAccel(key, KeyboardStateToShiftState(), unique)) {
      SetSelectedControl(c);
      if (unique) c->Click(false);
    }
    return true;
  }
  return false;
}

void TdxBarSubMenuControl::WndProc(TMessage& message) {
  ++FMessageDepth;
  try {
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      dxBarWaitForAnimation(this);
      if (!FClosing) MenuKeyDown(static_cast<uint16_t>(message.WParam));
      message.Result = 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      message.Result = 0;
      break;
    case WM_TIMER:
      if (message.WParam == 1) ScrollTimer();
      if (message.WParam == AnimationCheckTimer && !dxBarIsAnimating(this) &&
          (!dxBarAnimationPending(this) || dxBarAnimationFinished(this))) {
        KillTimer(Handle(), AnimationCheckTimer);
        Invalidate();
      }
      if (message.WParam == MarkHotTimer) {
        StopExpandTimer();
        if (!ChildBar()) SetMarkState(1);
      } else if (message.WParam == ExpandTimer) {
        StopExpandTimer();
        SetMarkState(2);
      }
      break;
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      break;
    case WM_PRINT:
      WMPrint(message);
      message.Result = 0;
      break;
    case WM_PRINTCLIENT:
      if (auto dc = reinterpret_cast<HDC>(message.WParam)) {
        int saved = SaveDC(dc);
        TCanvas canvas;
        canvas.SetHandle(dc);
        PaintMenu(&canvas);
        canvas.SetHandle(nullptr);
        RestoreDC(dc, saved);
      }
      message.Result = 0;
      break;
    case WM_NCCALCSIZE: {
      // A one-pixel frame; a detachable menu's drag strip above the rows.
      auto* rect = reinterpret_cast<RECT*>(message.LParam);
      rect->left += 1;
      rect->top += NonClientTop();
      rect->right = std::max(rect->right - 1, rect->left);
      rect->bottom = std::max(rect->bottom - 1, rect->top);
      message.Result = 0;
      break;
    }
    case WM_NCPAINT:
      if (!dxBarIsAnimating(this)) {
        HDC dc = GetWindowDC(Handle());
        PaintFrameTo(dc);
        ReleaseDC(Handle(), dc);
      }
      message.Result = 0;
      break;
    case WM_NCHITTEST: {
      TCustomdxBarControl::WndProc(message);
      // The drag strip answers as client area: it tracks and presses.
      TPoint p = ScreenToClient(
          TPoint{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))});
      if (IsDetachable() && PtInRect(DragStripRect(), p)) message.Result = HTCLIENT;
      break;
    }
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
      break;
    case CM_FONTCHANGED:
      TCustomdxBarControl::WndProc(message);
      // The rows are measured with the menu's font: take it and its metrics.
      Canvas()->Font()->Assign(BarFont());
      if (HandleAllocated()) CalcTextMetrics();
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (RightButtonActsAsLeft()) {
        TMessage left{message.Msg == WM_RBUTTONDOWN ? static_cast<uint32_t>(WM_LBUTTONDOWN)
                                                    : static_cast<uint32_t>(WM_LBUTTONUP),
                      message.WParam, message.LParam, 0};
        TCustomdxBarControl::WndProc(left);
      }
      break;
    default:
      TCustomdxBarControl::WndProc(message);
    }
  } catch (...) {
    if (--FMessageDepth == 0 && FFreePending) delete this;
    throw;
  }
  if (--FMessageDepth == 0 && FFreePending) delete this;
}

void TdxBarSubMenuControl::MouseMove(TShiftState shift, int x, int y) {
  TPoint p{x, y};
  if (p.X == FLastMouse.X && p.Y == FLastMouse.Y) return;
  FLastMouse = p;
  dxBarWaitForAnimation(this);
  if (FClosing) return;
  // Over this menu, its opener stays selected in the parent menu.
  if (auto* parent = dynamic_cast<TdxBarSubMenuControl*>(ParentBar()); parent && OpenerSubItem) {
    parent->SetSelectedControl(OpenerSubItem);
    // Its delayed closing is off.
    if (TdxBarSubItemControl::PendingControl() == OpenerSubItem) OpenerSubItem->ControlActivate(false);
  }
  TrackMarkAndStrip(p);
  if (FClosing) return;
  for (int direction : {-1, 1}) {
    TRect zone = direction < 0 ? UpArrowRect() : DownArrowRect();
    if (p.X >= zone.Left && p.X < zone.Right && p.Y >= zone.Top && p.Y < zone.Bottom) {
      // Over a scroll arrow: no selection, a row every 80 ms.
      if (FScrollDirection == 0) {
        SetSelectedControl(nullptr);
        FScrollDirection = direction;
        SetTimer(Handle(), 1, 80, nullptr);
      }
      return;
    }
  }
  TdxBarItemControl* control = ItemAtPos(p);
  TdxBarItemControl* old = SelectedControl();
  if (control == old || !control) return;
  SetSelectedControl(control);
  if (old) old->ControlInactivate(false);
  if (control && TCustomdxBarControl::IsAlive(this)) control->ControlActivate(false);
}

void TdxBarSubMenuControl::CMMouseLeave(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  FLastMouse = {-1, -1};
  SetDragStripHot(false);
  if (FMouseOverMark) {
    FMouseOverMark = false;
    SetMarkState(0);
  }
  // A row whose menu is open (or about to open) keeps the selection.
  auto* sub = dynamic_cast<TdxBarSubItemControl*>(SelectedControl());
  if (sub && (sub->Active() || TdxBarSubItemControl::PendingControl() == sub)) return;
  SetSelectedControl(nullptr);
}

void TdxBarSubMenuControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Presses wait while the menu scrolls under the mouse.
  if (button != mbLeft || FScrollDirection != 0) return;
  dxBarWaitForAnimation(this);
  if (FClosing || SwallowClick()) return;
  if (IsCustomizing()) {
    // While customizing a press picks the row's link up to drag it.
    TCustomdxBarControl::MouseDown(button, shift, x, y);
    return;
  }
  TPoint p{x, y};
  if (FHasMarkButton && PtInRect(MarkButtonRect(), p)) {
    // A press on the mark expands the menu once the mark is hot.
    if (MarkState() != 0) {
      SetMarkState(2);
    } else {
      SetSelectedControl(nullptr);
      FMouseOverMark = true;
      SetMarkState(1);
    }
    return;
  }
  if (IsDetachable() && PtInRect(DragStripRect(), p)) {
    SetDragStripHot(true);
    TearOff();
    return;
  }
  TdxBarItemControl* control = ItemAtPos(p);
  if (!control) return;
  SetSelectedControl(control);
  // A press on a drop-down row's arrow part opens its menu on release, or
  // closes it at once when it is open.
  if (auto* button = dynamic_cast<TdxBarButtonControl*>(control)) {
    button->SetArrowPressed(button->IsDropDown() && PtInRect(button->ArrowRect(), p));
    if (button->CloseDropDownByArrowPress()) return;
  }
  if (auto* sub = dynamic_cast<TdxBarSubItemControl*>(control)) {
    sub->OpenedByMouse = true;
    sub->Click(true);
  }
}

void TdxBarSubMenuControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) return;
  // The release of a press that closed a drop-down of this menu.
  if (SwallowClick()) {
    SetSwallowClick(false);
    return;
  }
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (!control || dynamic_cast<TdxBarSubItemControl*>(control)) return;
  if (!control->Item() || !control->Item()->Enabled()) return;
  control->Click(true);
}

}  // namespace tarnel::bars
