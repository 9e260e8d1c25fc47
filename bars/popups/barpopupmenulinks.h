// Popup-menu links: the controls of a form that a bar manager binds to its
// popup menus, as a collection the manager streams. A right click on such a
// control, the context-menu key (Apps, Shift+F10) while it has the focus,
// and the shortcuts of its menu's items reach the menu through them.
#pragma once

#include "platform/classes/collection.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/event.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TControl;
class TWinControl;

namespace tarnel::bars {

class TdxBarManager;
class TdxBarPopupMenu;
class TdxBarPopupMenuLink;

// Before the menu opens: X and Y in the control's client coordinates
// (-1, -1 for a shortcut), whether the mouse asked; clearing AllowPopup
// keeps the menu shut.
using TdxBarPopupMenuLinkActionEvent =
    TEventHandler<void(TdxBarPopupMenuLink* Sender, int& X, int& Y, bool ClickedByMouse, bool& AllowPopup)>;

class TdxBarPopupMenuLink : public TCollectionItem {
  DECLARE_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
  explicit TdxBarPopupMenuLink(TCollection* collection);
  // A control of another form than the manager's is taken as nil.
  TControl* Control() const { return FControl; }
  void SetControl(TControl* value);
  TdxBarPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarPopupMenu* value);
  TdxBarPopupMenuLinkActionEvent OnAction;
  // Copies Control and PopupMenu (not OnAction).
  void Assign(TPersistent* source) override;
  // The manager forgets a control or menu that is freed.
  void ControlRemoved(TComponent* component);
  // The link's part of the collection's handling: whether its menu took
  // the shortcut; whether it opened (or the control's own context popup
  // handled the request) for a window of the control at a screen point,
  // (-1, -1) from the keyboard. Asked from a hook, the menu opens without
  // a loop of its own: it lives on in the program's loop, where the hooks
  // close it again.
  bool HandleShortCut(uint16_t shortCut);
  bool HandleContextMenu(HWND window, TPoint screen, bool fromHook = false);

private:
  TdxBarManager* Manager() const;
  TControl* FControl = nullptr;
  TdxBarPopupMenu* FPopupMenu = nullptr;
};

class TdxBarPopupMenuLinks : public TOwnedCollection {
  DECLARE_CLASS(TdxBarPopupMenuLinks, TOwnedCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* manager);
  TdxBarPopupMenuLink* Items(int index) const;
  TdxBarPopupMenuLink* Add();
  TdxBarManager* BarManager() const { return FBarManager; }
  // The links of `control`, in order, until one takes the shortcut.
  bool HandleShortCut(TControl* control, uint16_t shortCut);
  // The links of `control`, in order, until one opens its menu; nothing at
  // design time. X = -1 in the point: the request came from the keyboard.
  bool HandleContextMenu(TControl* control, HWND window, TPoint screen, bool fromHook = false);

private:
  TdxBarManager* FBarManager;
};

// What the hooks call. A right-button release on `window` at the screen
// point: the links of the window's control in its form's manager; true
// when a menu opened. The context-menu key with the focus in a control:
// the same at (-1, -1). The focused control's links asked for a shortcut.
bool dxBarPopupMenuLinksContextMenu(HWND window, TPoint screen);
bool dxBarPopupMenuLinksContextKey();
bool dxBarPopupMenuLinksShortCut(uint16_t shortCut);

}  // namespace tarnel::bars
