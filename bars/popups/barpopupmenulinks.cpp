// Popup-menu links: binding controls to popup menus, and what the hooks
// call for right clicks, the context-menu key and shortcuts.
#include "bars/popups/barpopupmenulinks.h"

#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "platform/controls/control.h"
#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Ties controls to popup menus and answers right clicks, the context-menu key and shortcuts for
// them. The three free functions at the end find the control of a window and the link collection
// of its form's manager; the collection offers the request to the links of that control in order
// until one takes it. A link first lets its OnAction handler decide, then asks its menu for the
// shortcut or opens it with PopupEx. Links own neither control nor menu: the manager is registered
// for notice of their removal, and ControlRemoved clears the pointers.
IMPLEMENT_PUBLISHED_CLASS(TdxBarPopupMenuLink) {
  using L = TdxBarPopupMenuLink;
  p.Property("Control", &L::Control, &L::SetControl);
  p.Property("PopupMenu", &L::PopupMenu, &L::SetPopupMenu);
  p.Event("OnAction", &L::OnAction);
}

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* collection) : TCollectionItem(collection) {}

TdxBarManager* TdxBarPopupMenuLink::Manager() const {
  auto* links = dynamic_cast<TdxBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TdxBarPopupMenuLink::SetControl(TControl* value) {
  if (FControl == value) return;
  TdxBarManager* manager = Manager();
  // Only controls of the manager's own form (checked once the form is read).
  if (value && manager && !manager->IsLoading() && GetParentForm(value) != manager->OwnerForm()) value = nullptr;
  FControl = value;
  if (value && manager) value->FreeNotification(manager);
}

void TdxBarPopupMenuLink::SetPopupMenu(TdxBarPopupMenu* value) {
  if (FPopupMenu == value) return;
  FPopupMenu = value;
  if (value && Manager()) value->FreeNotification(Manager());
}

void TdxBarPopupMenuLink::Assign(TPersistent* source) {
  // Copies the control and the menu through their setters, so the form check applies again;
  // OnAction is not copied.
  if (auto* link = dynamic_cast<TdxBarPopupMenuLink*>(source)) {
    SetControl(link->Control());
    SetPopupMenu(link->PopupMenu());
    return;
  }
  TCollectionItem::Assign(source);
}

void TdxBarPopupMenuLink::ControlRemoved(TComponent* component) {
  // Only pointers are compared, so nothing is called on the component that is going.
  if (component == FControl) FControl = nullptr;
  if (component == FPopupMenu) FPopupMenu = nullptr;
}

bool TdxBarPopupMenuLink::HandleShortCut(uint16_t shortCut) {
  // Without a menu the answer starts as false, so a handler that assigns a menu on the spot must
  // also set allow. The menu is read again after the handler for that reason.
  bool allow = FPopupMenu != nullptr;
  if (OnAction) {
    // A shortcut has no position: the handler gets -1, -1 and false for the mouse.
    int x = -1, y = -1;
    OnAction(this, x, y, false, allow);
  }
  return allow && FPopupMenu && FPopupMenu->IsShortCut(shortCut);
}

bool TdxBarPopupMenuLink::HandleContextMenu(HWND window, TPoint screen, bool fromHook) {
  // The system's own context-menu message for the window goes unanswered.
  MSG pending;
  PeekMessageW(&pending, window, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE);
  // An X of -1 marks a request from the keyboard, as dxBarPopupMenuLinksContextKey passes it.
  bool byMouse = screen.X != -1;
  POINT p{0, 0};
  if (byMouse) {
    p = POINT{screen.X, screen.Y};
    ScreenToClient(window, &p);
  } else {
    // From the keyboard: the caret of the window, else its client origin.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && info.hwndCaret == window)
      p = POINT{info.rcCaret.left, info.rcCaret.top};
  }
  // The control's own point: from the window's client area to the control's.
  POINT onScreen = p;
  ClientToScreen(window, &onScreen);
  TPoint local = FControl->ScreenToClient({onScreen.x, onScreen.y});
  // The control's own handler goes first; once it reports the request as handled, neither OnAction
  // nor the menu is used.
  if (FControl->OnContextPopup) {
    bool handled = false;
    FControl->OnContextPopup(FControl, local, handled);
    if (handled) return true;
  }
  bool allow = FPopupMenu != nullptr;
  if (OnAction) OnAction(this, local.X, local.Y, byMouse, allow);
  // Allowed but without a menu still returns true, which ends the search; a refusal returns false
  // and lets the next link of the same control try.
  if (!allow || !FPopupMenu) return allow;
  auto* control = dynamic_cast<TWinControl*>(FControl);
  // The control takes the focus before the menu opens, but only if its window exists and is
  // enabled.
  if (control && control->HandleAllocated() && IsWindowEnabled(control->Handle())) SetFocus(control->Handle());
  TPoint at = FControl->ClientToScreen(local);
  // Kept in a local so that the restore below acts on the same menu even if the link is given
  // another one meanwhile.
  TdxBarPopupMenu* menu = FPopupMenu;
  bool nonModal = menu->NonModalDropDown();
  // Called from a hook, PopupEx must return as soon as the menu shows instead of holding the hook
  // inside the menu's message loop. The scope exit puts the earlier mode back even when PopupEx
  // throws.
  if (fromHook) menu->SetNonModalDropDown(true);
  TScopeExit restore([&] {
    if (fromHook) menu->SetNonModalDropDown(nonModal);
  });
  menu->PopupEx(at.X, at.Y, 0, 0, byMouse, nullptr);
  return true;
}

IMPLEMENT_CLASS(TdxBarPopupMenuLinks)

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* manager)
    : TOwnedCollection(manager, &TdxBarPopupMenuLink::StaticClass()), FBarManager(manager) {}

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Items(int index) const {
  // The cast holds because the constructor gives the collection TdxBarPopupMenuLink as its item
  // class.
  return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(index));
}

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }

bool TdxBarPopupMenuLinks::HandleShortCut(TControl* control, uint16_t shortCut) {
  if (!control) return false;
  // Several links may name the same control; one that declines does not stop the search.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == control && Items(i)->HandleShortCut(shortCut)) return true;
  return false;
}

bool TdxBarPopupMenuLinks::HandleContextMenu(TControl* control, HWND window, TPoint screen, bool fromHook) {
  // At design time no link answers.
  if (!control || (FBarManager && FBarManager->ComponentState().Contains(csDesigning))) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == control && Items(i)->HandleContextMenu(window, screen, fromHook)) return true;
  return false;
}

namespace {
// The control of a window and the links of its form's manager.
TdxBarPopupMenuLinks* LinksOf(HWND window, TControl*& control) {
  // The control is handed back even when the result is null, so callers test the links before
  // using it.
  control = FindControl(window);
  if (!control) return nullptr;
  TCustomForm* form = GetParentForm(control);
  TdxBarManager* manager = form ? TdxBarManager::ManagerOfForm(form) : nullptr;
  // An empty collection counts as none, which spares the callers a search.
  return manager && manager->PopupMenuLinks()->Count() > 0 ? manager->PopupMenuLinks() : nullptr;
}
} // namespace

bool dxBarPopupMenuLinksContextMenu(HWND window, TPoint screen) {
  TControl* control = nullptr;
  TdxBarPopupMenuLinks* links = LinksOf(window, control);
  return links && links->HandleContextMenu(control, window, screen, true);
}

bool dxBarPopupMenuLinksContextKey() {
  // A key press has no window of its own to go by, so the focused one decides; with no focus in
  // this thread the key is left unhandled.
  HWND focus = GetFocus();
  TControl* control = nullptr;
  TdxBarPopupMenuLinks* links = focus ? LinksOf(focus, control) : nullptr;
  return links && links->HandleContextMenu(control, focus, TPoint{-1, -1}, true);
}

bool dxBarPopupMenuLinksShortCut(uint16_t shortCut) {
  HWND focus = GetFocus();
  TControl* control = nullptr;
  TdxBarPopupMenuLinks* links = focus ? LinksOf(focus, control) : nullptr;
  return links && links->HandleShortCut(control, shortCut);
}

}  // namespace tarnel::bars
