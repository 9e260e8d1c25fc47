// The popup menu component and its local message loop.
#include "bars/popups/barpopupmenu.h"

#include "platform/rtl/typinfo.h"

#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barsubmenu.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resstrings.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Builds a menu component over a set of item links and shows it at a screen point. Popup creates
// the menu window from the links, copies the placing values into it, ties DoPopup and DoCloseUp to
// it and then pumps messages until FShown turns false. The menu's font follows a copy of the
// manager's until it is changed directly, which FontChanged notices. PopupEx only sets values for
// one Popup call. The manager is held by a plain pointer, kept valid through free notifications.
RESOURCESTRING(dxSBAR_NOBARMANAGERS, "There are no TdxBarManagers available")

IMPLEMENT_PUBLISHED_CLASS(TdxBarPopupMenu) {
  using P = TdxBarPopupMenu;
  p.Property("BackgroundBitmap", &P::BackgroundBitmap, &P::SetBackgroundBitmap)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<P*>(o)->BackgroundBitmap()->Empty(); }));
  p.Property("BarManager", &P::BarManager, &P::SetBarManager);
  p.Property("BarSize", &P::BarSize, &P::SetBarSize).Default(0);
  // Written out only when the menu has its own font; otherwise the constructor's copy of the
  // manager's font serves.
  p.Property("Font", &P::Font, &P::SetFont)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return static_cast<P*>(o)->UseOwnFont(); }));
  p.Property("ItemLinks", &P::ItemLinks, &P::SetItemLinks);
  p.Property("UseOwnFont", &P::UseOwnFont, &P::SetUseOwnFont).Default(false);
  p.Property("UseRecentItems", &P::UseRecentItems, &P::SetUseRecentItems).Default(false);
  p.Event("OnCloseUp", &P::OnCloseUp);
  p.Event("OnPaintBar", &P::OnPaintBar);
  p.Event("OnPopup", &P::OnPopup);
}

TdxBarPopupMenu::TdxBarPopupMenu(TComponent* owner)
    : TComponent(owner), FFont(std::make_unique<TFont>()), FBackgroundBitmap(std::make_unique<TBitmap>()) {
  if (TdxBarManager::ManagerCount() == 0) throw Exception(cxGetResourceString(dxSBAR_NOBARMANAGERS));
  TdxBarManager* manager = nullptr;
  if (auto* form = dynamic_cast<TCustomForm*>(owner)) manager = TdxBarManager::ManagerOfForm(form);
  if (!manager) manager = TdxBarManager::Managers(0);
  // The links must exist before SetBarManager runs, since it passes the manager on to them.
  FItemLinks = std::make_unique<TdxBarItemLinks>(this, manager);
  // A popup menu's links keep no recent-use order unless the menu asks.
  FItemLinks->SetOwnUseRecentItems(FUseRecentItems);
  SetBarManager(manager);
  FResettingFont = true;
  FFont->Assign(manager->Font());
  FResettingFont = false;
  // Connected only after the manager's font is copied, so that this first copy does not count as a
  // font of the menu's own.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TdxBarPopupMenu::~TdxBarPopupMenu() {
  SetComponentStateFlag(csDestroying, true);
  // Done here rather than left to member destruction, so that the font, the bitmap and the event
  // handlers still exist while the links go.
  FItemLinks.reset();  // an open menu closes with its links
}

void TdxBarPopupMenu::SetBarManager(TdxBarManager* value) {
  // A null manager is ignored without an error unless the menu is being destroyed.
  if (FBarManager == value || (!value && !ComponentState().Contains(csDestroying))) return;
  if (FBarManager) FBarManager->RemoveFreeNotification(this);
  FBarManager = value;
  FItemLinks->SetBarManager(value);
  if (value) value->FreeNotification(this);
}

void TdxBarPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FBarManager) {
    // The manager goes: the menu's window and links go with its items.
    if (FItemLinks->SubMenuControl()) FItemLinks->SubMenuControl()->Close();
    // Cleared directly: SetBarManager would refuse null here, as the menu itself may live on
    // without a manager. Popup then does nothing.
    FBarManager = nullptr;
    FItemLinks->SetBarManager(nullptr);
  }
}

void TdxBarPopupMenu::SetFont(TFont* value) { FFont->Assign(value); }

void TdxBarPopupMenu::SetUseRecentItems(bool value) {
  FUseRecentItems = value;
  FItemLinks->SetOwnUseRecentItems(value);
}

void TdxBarPopupMenu::FontChanged() {
  // A change made while FResettingFont is set is a copy of the manager's font; any other one turns
  // UseOwnFont on.
  if (!FResettingFont) FUseOwnFont = true;
  // An open menu measures its rows with the new font.
  if (TdxBarSubMenuControl* menu = FItemLinks ? GetSubMenuControl() : nullptr) menu->Perform(CM_FONTCHANGED);
}

void TdxBarPopupMenu::SetUseOwnFont(bool value) {
  if (FUseOwnFont == value) return;
  FUseOwnFont = value;
  // Turning the flag on keeps the present font. Turning it off copies the manager's font again,
  // and without the guard that copy would reach FontChanged and set the flag straight back to
  // true.
  if (!value && FBarManager) {
    FResettingFont = true;
    FFont->Assign(FBarManager->Font());
    FResettingFont = false;
  }
}

void TdxBarPopupMenu::SetItemLinks(TdxBarItemLinks* value) { FItemLinks->Assign(value); }
void TdxBarPopupMenu::SetBackgroundBitmap(TBitmap* value) { FBackgroundBitmap->Assign(value); }

void TdxBarPopupMenu::Loaded() {
  TComponent::Loaded();
  // The links' recently-used order read with the form takes effect now.
  FItemLinks->RestoreAfterLoad();
}

TdxBarSubMenuControl* TdxBarPopupMenu::GetSubMenuControl() const { return FItemLinks->SubMenuControl(); }

bool TdxBarPopupMenu::IsShortCut(uint16_t shortCut) const { return FItemLinks->ShortCutHandler(shortCut); }

void TdxBarPopupMenu::DoPaintBar(TCanvas* canvas, const TRect& r) {
  if (OnPaintBar) OnPaintBar(this, canvas, r);
}

void TdxBarPopupMenu::DoPopup() {
  // Set before the event, so a handler already sees Shown() as true. Popup's loop runs only while
  // this is set, so an override that skips this base method makes Popup return without waiting.
  FShown = true;
  if (OnPopup) OnPopup(this);
}

void TdxBarPopupMenu::DoCloseUp() {
  // This is what ends the loop in Popup; it comes before the event, so a handler sees the menu as
  // no longer shown.
  FShown = false;
  if (OnCloseUp) OnCloseUp(this);
}

void TdxBarPopupMenu::Popup(int x, int y) {
  if (FItemLinks->SubMenuControl() || !FBarManager) return;
  TCustomForm* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) form = FBarManager->OwnerForm();
  // The form ends whatever mode it is in (a drag, a pressed button), and
  // whatever holds the mouse lets go: the menu takes it from here.
  if (form && form->HandleAllocated()) SendMessageW(form->Handle(), WM_CANCELMODE, 0, 0);
  if (HWND capture = GetCapture()) {
    SendMessageW(capture, CM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  TdxBarSubMenuControl* menu = FItemLinks->CreateBarControl();
  menu->SavedLeft = x;
  menu->SavedTop = y;
  menu->OwnerWidth = FOwnerWidth;
  menu->OwnerHeight = FOwnerHeight;
  if (FHasAvoid) menu->OwnerRect = FAvoid;
  auto* ownerControl = dynamic_cast<TWinControl*>(Owner());
  // The opener's window comes first, then the owner control's, then the form's; one without a
  // handle is passed over rather than having its handle created.
  if (FDropsFrom) menu->OwnerWindow = FDropsFrom;
  else if (ownerControl && ownerControl->HandleAllocated()) menu->OwnerWindow = ownerControl->Handle();
  else if (form && form->HandleAllocated()) menu->OwnerWindow = form->Handle();
  // A button's drop-down joins the chain of the bar window it drops from.
  if (FDropsFrom)
    if (auto* from = dynamic_cast<TCustomdxBarControl*>(FindControl(FDropsFrom))) menu->SetParentBar(from);
  menu->AnimateOnShow = FByMouse;
  menu->PopupHandler = [this](TdxBarSubMenuControl*) { DoPopup(); };
  menu->CloseUpHandler = [this](TdxBarSubMenuControl*) { DoCloseUp(); };
  // The menu has its copies now, so the one-call values return to their defaults before Show can
  // run any handler.
  FOwnerWidth = FOwnerHeight = 0;
  FByMouse = true;
  FHasAvoid = false;
  menu->Show();
  if (FNonModalDropDown) return;
  // The menu's own loop: it ends when the menu closes. A quit message
  // closes the menu and goes back to the queue for the outer loop.
  MSG msg;
  while (FShown) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT, whose exit code is posted on unchanged; a negative result is a failed
    // call. Both close the menu and leave the loop.
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      if (TdxBarSubMenuControl* open = FItemLinks->SubMenuControl()) open->Close();
      break;
    }
    // GetMessageW also delivers sent messages while it waits, and one of those may have closed the
    // menu. The message just fetched is then no longer the menu's to handle, so it goes back to
    // its window, or to the thread if it has none.
    if (!FShown) {
      if (msg.hwnd) PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      else PostThreadMessageW(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TdxBarPopupMenu::PopupEx(int x, int y, int ownerWidth, int ownerHeight, bool byMouse, const TRect* avoid) {
  FOwnerWidth = ownerWidth;
  FOwnerHeight = ownerHeight;
  FByMouse = byMouse;
  FHasAvoid = avoid != nullptr;
  if (avoid) FAvoid = *avoid;
  try {
    Popup(x, y);
  } catch (...) {
    FOwnerWidth = FOwnerHeight = 0;
    FByMouse = true;
    FHasAvoid = false;
    throw;
  }
  // Popup returns early when the menu is open or has no manager, without using up the values. An
  // owner width of 80 passed then would otherwise still apply to the next plain Popup.
  FOwnerWidth = FOwnerHeight = 0;
  FByMouse = true;
  FHasAvoid = false;
}

}  // namespace tarnel::bars
