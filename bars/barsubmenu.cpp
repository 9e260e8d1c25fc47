// The drop-down menu window: rows, placement, the active chain, keyboard
// and mouse, container expansion and closing.
#include "bars/barsubmenu.h"

#include "platform/rtl/typinfo.h"

#include "platform/win32.h"

#include <algorithm>
#include <cwctype>

#include "bars/barhooks.h"
#include "bars/barmanager.h"
#include "bars/barmenuanimation.h"
#include "bars/barpopupmenu.h"
#include "bars/barshadow.h"
#include "bars/barsubitem.h"
#include "bars/barsubitemcontrol.h"
#include "bars/barcontrol.h"
#include "bars/bardrawing.h"
#include "bars/barwindows.h"
#include "bars/baritemlinks.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {
bool Placed(const TdxBarItemControl* c) { return c->Bounds().Right > c->Bounds().Left && c->Bounds().Bottom > c->Bounds().Top; }

TdxBarPopupMenu* PopupMenuOf(const TdxBarItemLinks* links) { return dynamic_cast<TdxBarPopupMenu*>(links->OwnerComponent()); }
TCustomdxBarSubItem* SubItemOf(const TdxBarItemLinks* links) { return dynamic_cast<TCustomdxBarSubItem*>(links->OwnerComponent()); }

// The frame around a menu's rows (both looks draw two pixels).
constexpr int MenuBorder = 2;
} // namespace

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
  bool dropped = bar->ChildBar() != nullptr;
  auto open = [&](TdxBarItemControl* control) {
    if (control->CloseMenusOnClick()) {
      // A plain button: the menu mode ends before the item runs.
      dxBarExitMenuMode();
      control->Click(false);
    } else {
      control->Click(false);
    }
  };
  switch (key) {
  case VK_ESCAPE:
    dxBarExitMenuMode();
    return true;
  case VK_LEFT:
  case VK_RIGHT: {
    if (controls.empty()) return true;
    int n = static_cast<int>(controls.size());
    int next = selected && index < n ? static_cast<int>(index) + (key == VK_RIGHT ? 1 : -1) : (key == VK_RIGHT ? 0 : n - 1);
    next = (next % n + n) % n;
    // Only the dropped menu closes: the bar stays in menu mode.
    if (auto* child = dynamic_cast<TdxBarSubMenuControl*>(bar->ChildBar())) child->Close();
    bar->SelectControl(controls[static_cast<size_t>(next)]);
    // With a menu dropped, the next control drops its own.
    if (dropped && !controls[static_cast<size_t>(next)]->CloseMenusOnClick()) controls[static_cast<size_t>(next)]->Click(false);
    return true;
  }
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
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    TdxBarItemControl* found = nullptr;
    int count = 0;
    for (TdxBarItemControl* c : controls)
      if (dxBarAccelCharOf(c->GetCaption()) == static_cast<wchar_t>(key)) {
        if (!found) found = c;
        ++count;
      }
    if (found) {
      bar->SelectControl(found);
      if (count == 1) open(found);
    }
    return true;
  }
  return false;
}

TdxBarSubMenuControl* dxBarCreateSubMenu(TdxBarItemLinks* links) { return new TdxBarSubMenuControl(links); }
void dxBarDestroySubMenu(TdxBarSubMenuControl* menu) { menu->Close(); }
void dxBarRebuildSubMenu(TdxBarSubMenuControl* menu) { menu->RebuildLayout(); }

wchar_t dxBarAccelCharOf(const std::string& caption) {
  std::u16string text = Utf8ToUtf16(caption);
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i + 1])));
  }
  return 0;
}

// --- TdxBarSubMenuControl ------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarSubMenuControl) {
  p.Message<&TdxBarSubMenuControl::CMMouseLeave>(CM_MOUSELEAVE);
}

TdxBarSubMenuControl::TdxBarSubMenuControl(TdxBarItemLinks* links) : TCustomdxBarControl(links->BarManager()) {
  SetVisible(false);
  SetBounds(0, 0, 0, 0);
  SetItemLinks(links);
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
  params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  params.WndParent = ParentWindow();
}

void TdxBarSubMenuControl::CreateWnd() { TCustomdxBarControl::CreateWnd(); }

// --- Rows ----------------------------------------------------------------------------------

void TdxBarSubMenuControl::RebuildItemControls() {
  if (FExpandingContainers || FClosing) return;
  DestroyControls();
  CollapseContainers();
  ExpandContainers();
  CreateControls();
}

void TdxBarSubMenuControl::ExpandContainers() {
  TdxBarManager* manager = BarManager();
  if (!manager || manager->IsCustomizing()) return;
  FExpandingContainers = true;
  TdxBarItemLinks* links = ItemLinks();
  std::vector<TCustomdxBarContainerItem*> met;
  try {
    for (int i = 0; i < links->Count(); ++i) {
      TdxBarItemLink* link = links->Items(i);
      auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
      if (!container || !link->Visible() || container->Visible() != ivAlways) continue;
      bool first = std::find(met.begin(), met.end(), container) == met.end();
      met.push_back(container);
      bool replaced = container->ReplacesOwnLink();
      int before = links->Count();
      container->AddListedItemLinks(links, i + 1, link, first);
      int added = links->Count() - before;
      FContainerLinks.push_back({link, container, i, replaced});
      if (replaced) {
        link->SetCollection(nullptr);
        i += added - 1;
      } else {
        i += added;
      }
    }
  } catch (...) {
    FExpandingContainers = false;
    throw;
  }
  FExpandingContainers = false;
}

void TdxBarSubMenuControl::CollapseContainers() {
  if (FContainerLinks.empty()) return;
  FExpandingContainers = true;
  TdxBarItemLinks* links = ItemLinks();
  for (auto it = FContainerLinks.rbegin(); it != FContainerLinks.rend(); ++it) {
    it->Item->DeleteListedItemLinks(links, it->Replaced ? it->Index : it->Index + 1);
    if (it->Replaced) {
      it->Link->SetCollection(links);
      it->Link->SetIndex(it->Index);
    }
  }
  for (const TContainerEntry& e : FContainerLinks) e.Item->SetNeedsClearing();
  FContainerLinks.clear();
  FExpandingContainers = false;
}

TFont* TdxBarSubMenuControl::BarFont() const {
  TdxBarPopupMenu* popup = PopupMenuOf(ItemLinks());
  return popup && popup->UseOwnFont() ? popup->Font() : TCustomdxBarControl::BarFont();
}

void TdxBarSubMenuControl::CalcItemRects() {
  TCanvas* canvas = Canvas();
  TdxBarItemControlPainterClass painter = Painter();
  CalcTextMetrics();
  canvas->Font()->Assign(BarFont());
  // Rows of one height: the tallest control's.
  FRowHeight = painter->AdjustMenuGlyphColumn(TextSize());
  int width = 0;
  for (int i = 0; i < ItemControlCount(); ++i) {
    TSize size = ItemControls(i)->CalcSize(canvas);
    FRowHeight = std::max(FRowHeight, size.cy);
    width = std::max(width, size.cx);
  }
  int left = MenuBorder + BarSize();
  int y = MenuBorder;
  for (int i = 0; i < ItemControlCount(); ++i) {
    TdxBarItemControl* control = ItemControls(i);
    if (i > 0 && control->ItemLink()->GetBeginGroup()) y += painter->GetMenuSeparatorHeight();
    control->SetBounds(TRect{left, y, left + width, y + FRowHeight});
    y += FRowHeight;
  }
  if (ItemControlCount() == 0) width = 100;
  FMenuSize = TSize{left + width + MenuBorder, y + painter->GetMenuBottomMargin() + MenuBorder};
}

void TdxBarSubMenuControl::LayoutRows() {
  TdxBarItemControlPainterClass painter = Painter();
  int left = MenuBorder + BarSize(), right = std::max(Width(), FMenuSize.cx) - MenuBorder;
  int limit = Height() - MenuBorder - painter->GetMenuBottomMargin();
  FTopIndex = std::clamp(FTopIndex, 0, std::max(ItemControlCount() - 1, 0));
  auto layout = [&](int reserveBottom) {
    FSeparators.clear();
    int y = MenuBorder + (FTopIndex > 0 ? FRowHeight : 0);
    int fitted = 0;
    for (int i = 0; i < ItemControlCount(); ++i) ItemControls(i)->SetBounds(TRect{});
    for (int i = FTopIndex; i < ItemControlCount(); ++i) {
      TdxBarItemControl* control = ItemControls(i);
      int gap = i > FTopIndex && control->ItemLink()->GetBeginGroup() ? painter->GetMenuSeparatorHeight() : 0;
      if (y + gap + FRowHeight > limit - reserveBottom) break;
      if (gap) FSeparators.push_back(y);
      y += gap;
      control->SetBounds(TRect{left, y, right, y + FRowHeight});
      y += FRowHeight;
      ++fitted;
    }
    return fitted;
  };
  int fitted = layout(0);
  FCanScrollDown = fitted < ItemControlCount() - FTopIndex;
  if (FCanScrollDown) layout(FRowHeight);
}

void TdxBarSubMenuControl::SetTopIndex(int value) {
  value = std::clamp(value, 0, std::max(ItemControlCount() - 1, 0));
  if (value == FTopIndex) return;
  FTopIndex = value;
  LayoutRows();
  Invalidate();
}

TRect TdxBarSubMenuControl::UpArrowRect() const {
  if (!CanScrollUp()) return TRect{};
  return TRect{MenuBorder + BarSize(), MenuBorder, Width() - MenuBorder, MenuBorder + FRowHeight};
}

TRect TdxBarSubMenuControl::DownArrowRect() const {
  if (!CanScrollDown()) return TRect{};
  int bottom = Height() - MenuBorder - Painter()->GetMenuBottomMargin();
  return TRect{MenuBorder + BarSize(), bottom - FRowHeight, Width() - MenuBorder, bottom};
}

void TdxBarSubMenuControl::ScrollIntoView(TdxBarItemControl* control) {
  int index = -1;
  for (int i = 0; i < ItemControlCount(); ++i)
    if (ItemControls(i) == control) index = i;
  if (index < 0) return;
  if (index < FTopIndex) {
    SetTopIndex(index);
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
  LayoutRows();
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
  RebuildItemControls();
  CalcItemRects();
  TRect r = CalcPosition(SavedLeft, SavedTop, FMenuSize.cx, FMenuSize.cy, FFlippedX, FFlippedY);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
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
  }
  UpdateShadow();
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
  TRect owner = OwnerRect;
  bool touches = !(owner.Right <= owner.Left || owner.Bottom <= owner.Top) && (owner.Bottom == window.Top || owner.Top == window.Bottom ||
                                      owner.Right == window.Left || owner.Left == window.Right);
  FShadow->SetRects(touches ? owner : TRect{}, window);
  FShadow->SetVisible(true);
}

void TdxBarSubMenuControl::CloseAll() {
  TCustomdxBarControl* parent = ParentBar();
  if (parent && parent->IsMenuWindow()) {
    parent->CloseAll();
    return;
  }
  Close();
  // The whole chain closes: a tool bar in menu mode leaves it.
  if (parent && TCustomdxBarControl::IsAlive(parent) && parent->Active()) parent->CloseAll();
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
  if (HandleAllocated()) {
    KillTimer(Handle(), 1);
    KillTimer(Handle(), 2);
    ShowWindow(Handle(), SW_HIDE);
    DestroyHandle();
  }
  DestroyControls();
  CollapseContainers();
  if (parent && parent->ChildBar() == this) parent->SetChildBar(nullptr);
  SetParentBar(nullptr);
  TdxBarSubItemControl* opener = OpenerSubItem;
  OpenerSubItem = nullptr;
  if (opener) opener->SubMenuClosed(this);
  if (CloseUpHandler) {
    auto handler = std::move(CloseUpHandler);
    CloseUpHandler = nullptr;
    handler(this);
  }
}

// --- Painting ------------------------------------------------------------------------------

void TdxBarSubMenuControl::Paint() {
  if (FClosing || dxBarIsAnimating(this)) return;
  if (dxBarAnimationPending(this)) {
    if (!dxBarAnimationFinished(this)) {
      // The worker is making its last move: look again shortly.
      SetTimer(Handle(), 2, 10, nullptr);
      return;
    }
    // The worker has shown the whole menu and ended: join it.
    dxBarWaitForAnimation(this);
    UpdateShadow();
  }
  PaintMenu(Canvas());
}

void TdxBarSubMenuControl::PaintMenu(TCanvas* canvas) {
  TdxBarItemControlPainterClass painter = Painter();
  canvas->Font()->Assign(BarFont());
  TRect client{0, 0, Width(), Height()};
  TRect inner{MenuBorder, MenuBorder, client.Right - MenuBorder, client.Bottom - MenuBorder};
  int strip = BarSize();
  canvas->Brush()->SetColor(painter->GetMenuColor());
  canvas->FillRect(TRect{inner.Left + strip, inner.Top, inner.Right, inner.Bottom});
  for (int y : FSeparators)
    painter->DrawMenuSeparator(canvas, TRect{inner.Left + strip, y, inner.Right, y + painter->GetMenuSeparatorHeight()},
                               GlyphColumn());
  for (int i = 0; i < ItemControlCount(); ++i)
    if (Placed(ItemControls(i))) ItemControls(i)->Paint(canvas);
  // The scroll arrows: a triangle centred in each zone.
  for (int direction : {-1, 1}) {
    TRect zone = direction < 0 ? UpArrowRect() : DownArrowRect();
    if (zone.Right <= zone.Left) continue;
    canvas->Brush()->SetColor(painter->GetMenuColor());
    canvas->FillRect(zone);
    canvas->Brush()->SetColor(clMenuText);
    int cx = (zone.Left + zone.Right) / 2, cy = (zone.Top + zone.Bottom) / 2;
    for (int i = 0; i < 4; ++i) {
      int y = direction < 0 ? cy - 2 + i : cy + 1 - i;
      canvas->FillRect(TRect{cx - i, y, cx + i + 1, y + 1});
    }
  }
  painter->DrawMenuFrame(canvas, client);
  if (strip > 0) {
    TRect side{inner.Left, inner.Top, inner.Left + strip, inner.Bottom};
    if (TdxBarPopupMenu* owner = PopupMenuOf(ItemLinks())) owner->DoPaintBar(canvas, side);
    else if (TCustomdxBarSubItem* sub = SubItemOf(ItemLinks())) sub->DoPaintBar(canvas, side);
  }
}

// --- Selection and input ---------------------------------------------------------------------

void TdxBarSubMenuControl::SetSelectedControl(TdxBarItemControl* control) {
  if (SelectedControl() == control) return;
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

TdxBarItemControl* TdxBarSubMenuControl::ControlOfAccel(uint16_t key, bool& unique) const {
  TdxBarItemControl* found = nullptr;
  int count = 0;
  int start = 0;
  for (int i = 0; i < ItemControlCount(); ++i)
    if (ItemControls(i) == SelectedControl()) start = i + 1;
  // The first match after the selection, round; count them all.
  for (int k = 0; k < ItemControlCount(); ++k) {
    TdxBarItemControl* c = ItemControls((start + k) % ItemControlCount());
    if (!c->Item()) continue;
    if (dxBarAccelCharOf(c->GetCaption()) != static_cast<wchar_t>(key)) continue;
    if (!found) found = c;
    ++count;
  }
  unique = count == 1;
  return found;
}

bool TdxBarSubMenuControl::MenuKeyDown(uint16_t key) {
  TdxBarItemControl* selected = SelectedControl();
  if (selected && selected->GetEnabled() && selected->WantsKey(key)) {
    selected->KeyDown(key);
    return true;
  }
  auto* parentMenu = dynamic_cast<TdxBarSubMenuControl*>(ParentBar());
  switch (key) {
  case VK_DOWN:
  case VK_TAB:
    SelectNext(true);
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
  case VK_ESCAPE:
    if (OpenerSubItem && ParentBar()) OpenerSubItem->ControlInactivate(true);
    else Close();
    return true;
  case VK_LEFT:
  case VK_RIGHT:
    if (parentMenu) {
      if (key == VK_LEFT && OpenerSubItem) OpenerSubItem->ControlInactivate(true);
    } else if (ParentBar() && ParentBar() == dxBarMenuModeBar()) {
      // The next menu of the tool bar in menu mode.
      dxBarToolBarKeyDown(static_cast<TdxBarControl*>(ParentBar()), key);
    } else if (key == VK_RIGHT) {
      return false;
    }
    return true;
  default:
    break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    bool unique = false;
    if (TdxBarItemControl* c = ControlOfAccel(key, unique)) {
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
      if (message.WParam == 2 && !dxBarIsAnimating(this) && (!dxBarAnimationPending(this) || dxBarAnimationFinished(this))) {
        KillTimer(Handle(), 2);
        Invalidate();
      }
      break;
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      break;
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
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
  // A row whose menu is open (or about to open) keeps the selection.
  auto* sub = dynamic_cast<TdxBarSubItemControl*>(SelectedControl());
  if (sub && (sub->Active() || TdxBarSubItemControl::PendingControl() == sub)) return;
  SetSelectedControl(nullptr);
}

void TdxBarSubMenuControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) return;
  dxBarWaitForAnimation(this);
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (!control) return;
  SetSelectedControl(control);
  if (auto* sub = dynamic_cast<TdxBarSubItemControl*>(control)) {
    sub->OpenedByMouse = true;
    sub->Click(true);
  }
}

void TdxBarSubMenuControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) return;
  TdxBarItemControl* control = ItemAtPos({x, y});
  if (!control || dynamic_cast<TdxBarSubItemControl*>(control)) return;
  if (!control->Item() || !control->Item()->Enabled()) return;
  control->Click(true);
}
