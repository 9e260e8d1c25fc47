// Menu items, menus, popup menus and the popup list window.
#include "platform/controls/menus.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/windowproc.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Builds system menus from trees of item objects and leads the system's menu messages back to
// those objects. Each menu owns a hidden root item whose children are its top entries; changing an
// item marks it and its ancestors stale, and a native handle is created or refilled when it is
// next asked for. Commands are matched by a process-wide 16-bit number, opened sub-menus by their
// handle, and both end in the item's Click. Main menus can show another menu's top items in their
// bar, and popup menus share one hidden window that receives their messages.
IMPLEMENT_ENUM_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter")

namespace {

// Command numbers of all items; 0 is never used.
std::vector<bool>& UsedCommands() {
  // A local static exists from its first use, so items built during static initialization find it
  // ready. It has one entry for each value a uint16_t can take.
  static std::vector<bool> used(0x10000, false);
  return used;
}
uint16_t nextCommand = 1;

// The search goes on from the last number handed out instead of from 1, so a number just released
// is not reused until the counter comes round again. The step after 0xFFFF is 1, which leaves out
// 0.
uint16_t AllocateCommand() {
  auto& used = UsedCommands();
  // 0xFFFF tries visit each number from 1 to 0xFFFF once; after that all of them are in use.
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    uint16_t c = nextCommand;
    nextCommand = static_cast<uint16_t>(nextCommand == 0xFFFF ? 1 : nextCommand + 1);
    if (!used[c]) {
      used[c] = true;
      return c;
    }
  }
  throw EMenuError("No free menu command numbers left");
}

void ReleaseCommand(uint16_t command) {
  if (command) UsedCommands()[command] = false;
}

// Menus enter the list in their constructor and leave it in their destructor. PopupListProc has
// only the shared window to go by, so it asks them in turn.
std::vector<TMenu*>& AllMenus() {
  static std::vector<TMenu*> menus;
  return menus;
}

HWND popupList = nullptr;

void PopupListProc(TMessage& m) {
  // A copy, because a handler called below may create or free menus and so change the shared list
  // during the loop.
  auto menus = AllMenus();
  switch (m.Msg) {
  case WM_COMMAND:
    // A zero high word and a zero LParam mark a command chosen in a menu, as opposed to an
    // accelerator or a control's notification.
    if (HIWORD(m.WParam) == 0 && m.LParam == 0)
      for (TMenu* menu : menus)
        if (menu->DispatchCommand(LOWORD(m.WParam))) return;
    break;
  case WM_INITMENUPOPUP:
    for (TMenu* menu : menus)
      if (menu->DispatchPopup(reinterpret_cast<HMENU>(m.WParam))) return;
    break;
  case WM_MENUSELECT: {
    UINT flags = HIWORD(m.WParam);
    TMenuItem* item = nullptr;
    // Flags of 0xFFFF with no menu handle mean that the menu was closed; the item stays null and
    // the hint is cleared.
    if (!(flags == 0xFFFF && m.LParam == 0)) {
      for (TMenu* menu : menus) {
        // For an entry that opens a sub-menu the low word is its position, not its command number,
        // so the item is found through the sub-menu's handle.
        if (flags & MF_POPUP) {
          HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(m.LParam), LOWORD(m.WParam));
          item = sub ? menu->Items()->FindHandle(sub) : nullptr;
        } else {
          item = menu->FindItem(LOWORD(m.WParam));
        }
        if (item) break;
      }
    }
    if (Application) Application->SetHint(item ? GetLongHint(item->Hint()) : std::string());
    break;
  }
  case WM_MEASUREITEM:
    for (TMenu* menu : menus)
      if (menu->MeasureItem(m)) return;
    break;
  case WM_DRAWITEM:
    for (TMenu* menu : menus)
      if (menu->DrawItem(m)) return;
    break;
  default: break;
  }
  CallDefaultWindowProc(popupList, m);
}

// "&Save && Exit" becomes "Save & Exit": an ampersand is dropped and the character after it kept,
// even when that is an ampersand too. One at the very end stays.
std::string StripAmpersands(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

} // namespace

// The window is made on first use. FinalizeMenus clears the pointer, so a later call would make a
// new one.
HWND PopupListWindow() {
  if (!popupList) popupList = AllocateHWnd(PopupListProc);
  return popupList;
}

namespace controls_internal {
void FinalizeMenus() {
  if (popupList) DeallocateHWnd(popupList);
  popupList = nullptr;
}
} // namespace controls_internal

// --- TMenuItem -------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TMenuItem) {
  p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  p.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  p.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  p.Property("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext).Default(0);
  p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  p.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  p.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
  p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  p.Event("OnClick", &TMenuItem::OnClick);
}

// The item holds its command number for its whole life; construction throws EMenuError when none
// is left.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FCommand(AllocateCommand()) {}

TMenuItem::~TMenuItem() {
  Destroying();
  // Leaving the parent marks it stale, so its native menu is refilled without this item.
  if (FParent) FParent->Remove(this);
  // Each child is taken out and its parent pointer cleared before it is deleted; otherwise its
  // destructor would call Remove on the list being emptied here.
  while (!FItems.empty()) {
    TMenuItem* item = FItems.back();
    FItems.pop_back();
    item->FParent = nullptr;
    delete item;
  }
  DestroyHandle();
  FActionLink.reset();
  ReleaseCommand(FCommand);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EMenuError("Menu index out of range: " + std::to_string(index));
  return FItems[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// An index equal to Count() appends. An item can have only one parent, since that parent deletes
// it; to move an item, remove it from its old parent first.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) throw EMenuError("Cannot insert a nil menu item into '" + Name() + "'");
  if (item->FParent) throw EMenuError("Menu item '" + item->Name() + "' is already inserted in a menu");
  if (index < 0 || index > Count()) throw EMenuError("Menu index out of range: " + std::to_string(index));
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  MenuChanged();
}

// Only takes the item out, as Remove does; the item is not freed and is the caller's again.
void TMenuItem::Delete(int index) { Remove(Items(index)); }

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
  MenuChanged();
}

// Here the items are freed. Each destructor calls Remove on this item, which shortens FItems and
// lets the loop end.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Only a root item has FMenu set, so an item in a tree that belongs to no menu gets null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

// Looks at the direct children only, ignoring case and ampersands: "open" finds "&Open".
TMenuItem* TMenuItem::Find(std::string_view caption) const {
  std::string wanted = StripAmpersands(caption);
  for (TMenuItem* item : FItems)
    if (AnsiSameText(StripAmpersands(item->FCaption), wanted)) return item;
  return nullptr;
}

// The ancestors are marked too because a caption or state is stored in the parent's native menu,
// and rebuilding starts from the top. The menu itself is told once, at the root.
void TMenuItem::MenuChanged() {
  TMenuItem* root = this;
  for (TMenuItem* item = this; item; item = item->FParent) {
    item->FHandleStale = true;
    root = item;
  }
  if (root->FMenu) root->FMenu->MenuChanged();
}

void TMenuItem::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  FCaption = value;
  MenuChanged();
}

void TMenuItem::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  // FChecked is already set here, and the siblings are set to false, which does not come back to
  // this branch.
  if (value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

// Radio items form a group when they share both the parent and the GroupIndex; other check marks
// are left alone.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* sibling : FParent->FItems)
    if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex) sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  MenuChanged();
}

void TMenuItem::SetDefault(bool value) {
  if (FDefault == value) return;
  // The siblings' fields are cleared directly, without a MenuChanged for each: the single call
  // below marks the parent, whose rebuild writes all its entries again.
  if (value && FParent)
    for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
  FDefault = value;
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool value) {
  if (FRadioItem == value) return;
  FRadioItem = value;
  // An item that becomes a radio item while checked must clear its group now, since SetChecked did
  // not do so when the mark was set.
  if (value && FChecked) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut value) {
  if (FShortCut == value) return;
  FShortCut = value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(TImageIndex value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  MenuChanged();
}

// Asking for the handle is what brings the native menu up to date, so callers should ask again
// after a change instead of keeping an old result.
HMENU TMenuItem::Handle() {
  if (!FHandle) {
    FHandle = CreatePopupMenu();
    if (!FHandle) RaiseLastOSError("CreatePopupMenu for " + Name());
    FHandleStale = true;
  }
  if (FHandleStale) RebuildHandle();
  return FHandle;
}

void TMenuItem::RebuildHandle() {
  // The menu is emptied and refilled but not recreated, so a parent menu that already holds this
  // handle stays valid.
  FHandleStale = false;
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  TMenu* menu = GetParentMenu();
  TCustomImageList* images = menu ? menu->Images() : nullptr;
  UINT position = 0;
  for (TMenuItem* item : FItems) {
    // Hidden items get no native entry. `position` advances only for inserted ones, so an item's
    // native position can differ from its index.
    if (!item->FVisible) continue;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
    // Declared outside the branch because info.dwTypeData points into it until InsertMenuItemW has
    // run.
    std::wstring text;
    if (item->IsSeparator()) {
      info.fType = MFT_SEPARATOR;
    } else {
      text = Utf8ToWide(item->FCaption);
      // The system shows the text after a tab in a column of its own, where shortcuts are
      // expected.
      if (item->FShortCut) text += L"\t" + Utf8ToWide(ShortCutToText(item->FShortCut));
      info.fMask |= MIIM_STRING;
      info.fType = MFT_STRING | (item->FRadioItem ? MFT_RADIOCHECK : 0);
      info.dwTypeData = text.data();
      info.fState = (item->FEnabled ? 0u : MFS_GRAYED) | (item->FChecked ? MFS_CHECKED : 0u) |
                    (item->FDefault ? MFS_DEFAULT : 0u);
      // HBMMENU_CALLBACK makes the system ask for the image's size and drawing by WM_MEASUREITEM
      // and WM_DRAWITEM, which MeasureItem and DrawItem answer.
      if (images && item->FImageIndex >= 0) {
        info.fMask |= MIIM_BITMAP;
        info.hbmpItem = HBMMENU_CALLBACK;
      }
    }
    info.wID = item->FCommand;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    // Handle() refreshes a stale sub-menu first, so one call at the top rebuilds the whole visible
    // tree where needed.
    info.hSubMenu = item->Count() > 0 ? item->Handle() : nullptr;
    if (!InsertMenuItemW(FHandle, position++, TRUE, &info)) RaiseLastOSError("InsertMenuItemW " + item->Name());
  }
}

void TMenuItem::DestroyHandle() {
  if (!FHandle) return;
  // Sub-menus belong to their items, which destroy them themselves.
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  DestroyMenu(FHandle);
  FHandle = nullptr;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // The mark changes before OnClick runs, so the handler sees the new state. A radio item already
  // checked stays checked when clicked again.
  if (FAutoCheck && !(FRadioItem && FChecked)) SetChecked(!FChecked);
  // An OnClick handler takes precedence: the linked action is executed only when there is none,
  // and not at design time.
  if (OnClick)
    OnClick(this);
  else if (FActionLink && !ComponentState().Contains(csDesigning))
    FActionLink->Execute(this);
}

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Setting null drops the link but leaves the values copied from the action in the item.
void TMenuItem::SetAction(TBasicAction* value) {
  if (!value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(value);
  FActionLink->OnChange = [this](TObject* sender) { ActionChange(sender, false); };
  // The first copy is made here. If the action is still loading, only properties the item has at
  // their defaults are filled in.
  ActionChange(value, value->ComponentState().Contains(csLoading));
  // Notification then hears when the action is freed and drops the link to it.
  value->FreeNotification(this);
}

// With checkDefaults, a value the item already has wins: a caption "Open" stays, an empty one is
// taken from the action. Without it, everything is overwritten. Actions that are not TCustomAction
// have nothing to copy.
void TMenuItem::ActionChange(TObject* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (!checkDefaults || FCaption.empty()) SetCaption(action->Caption());
  if (!checkDefaults || !FChecked) SetChecked(action->Checked());
  if (!checkDefaults || FEnabled) SetEnabled(action->Enabled());
  if (!checkDefaults || FHelpContext == 0) SetHelpContext(action->HelpContext());
  if (!checkDefaults || FHint.empty()) SetHint(action->Hint());
  if (!checkDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
  if (!checkDefaults || FShortCut == 0) SetShortCut(action->ShortCut());
  if (!checkDefaults || FVisible) SetVisible(action->Visible());
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // By now the item's own streamed values are in place, and they take precedence over the
  // action's.
  if (TBasicAction* action = Action()) ActionChange(action, true);
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && FActionLink && component == FActionLink->Action()) SetAction(nullptr);
}

TMenuItem* TMenuItem::FindCommand(uint16_t command) {
  // The root also holds a command number, but it is no visible entry, so it never matches.
  if (FCommand == command && !FMenu) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->FindCommand(command)) return found;
  return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
  for (TMenuItem* item : FItems) {
    // A hidden item does not match, yet its sub-menu is still searched. Disabled items are
    // returned; TMenu::IsShortCut decides about them.
    if (item->FShortCut == shortCut && item->FVisible) return item;
    if (TMenuItem* found = item->FindShortCut(shortCut)) return found;
  }
  return nullptr;
}

TMenuItem* TMenuItem::FindHandle(HMENU handle) {
  // Compares existing handles only; it calls no Handle() and so creates nothing while searching.
  if (FHandle && FHandle == handle) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->FindHandle(handle)) return found;
  return nullptr;
}

TComponent* TMenuItem::GetParentComponent() const {
  if (!FParent) return nullptr;
  // The hidden root is not given out as a parent: top-level items name the menu itself, which
  // SetParentComponent takes back.
  if (FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* value) {
  if (FParent) FParent->Remove(this);
  if (!value) return;
  if (auto* menu = dynamic_cast<TMenu*>(value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(value))
    item->Add(this);
  else
    throw EMenuError("Menu item '" + Name() + "' cannot belong to '" + value->Name() + "': " + value->ClassName() +
                     " is neither a menu nor a menu item");
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TMenuItem* item : FItems)
    if (item->Owner() == root) proc(item);
}

void TMenuItem::SetChildOrder(TComponent* child, int order) {
  auto* item = dynamic_cast<TMenuItem*>(child);
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  // The limit is the size after the erase: with four items and an order of 9, the child goes to
  // index 3, the end.
  FItems.insert(FItems.begin() + std::clamp(order, 0, static_cast<int>(FItems.size())), item);
  MenuChanged();
}

// --- TMenu --------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TMenu) { p.Property("Images", &TMenu::Images, &TMenu::SetImages); }

TMenu::TMenu(TComponent* owner)
    : TComponent(owner),
      FItems(std::make_unique<TMenuItem>(nullptr)),
      FImageChangeLink(std::make_unique<TChangeLink>()) {
  // This makes the item the root: GetParentMenu and MenuChanged find the menu through it.
  FItems->FMenu = this;
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  AllMenus().push_back(this);
}

TMenu::~TMenu() {
  Destroying();
  auto& menus = AllMenus();
  menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FItems.reset();
}

void TMenu::SetImages(TCustomImageList* value) {
  if (!LinkImageList(FImages, value, FImageChangeLink.get(), this)) return;
  ImageListChange(value);
}

// MenuChanged marks only upwards, but images affect entries at all depths, so the whole tree is
// marked here. The native menus are refilled when their handles are next asked for.
void TMenu::ImageListChange(TObject*) {
  std::function<void(TMenuItem*)> mark = [&](TMenuItem* item) {
    item->FHandleStale = true;
    for (TMenuItem* child : item->FItems) mark(child);
  };
  mark(FItems.get());
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    // The list is going away itself, so the pointer is just cleared, without unregistering the
    // change link.
    FImages = nullptr;
    ImageListChange(nullptr);
  }
}

// The result tells whether the command belongs to this menu, not whether something ran: Click
// ignores a disabled item, but the search still ends here.
bool TMenu::DispatchCommand(uint16_t command) {
  TMenuItem* item = FItems->FindCommand(command);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU submenu) {
  TMenuItem* item = FItems->FindHandle(submenu);
  if (!item) return false;
  // Opening a sub-menu counts as a click on its item, which lets OnClick fill or change the
  // children before they show. The root has no entry to click.
  if (item != FItems.get()) item->Click();
  for (TMenuItem* child : item->FItems) child->InitiateAction();
  // Actions may have changed captions or states: show them.
  if (item->FHandleStale) item->RebuildHandle();
  return true;
}

bool TMenu::IsShortCut(TMessage& keyMessage) {
  TShortCut shortCut = ::ShortCut(static_cast<uint16_t>(keyMessage.WParam), KeyDataToShiftState(keyMessage.LParam));
  if (shortCut == 0) return false;
  TMenuItem* item = FItems->FindShortCut(shortCut);
  if (!item) return false;
  // The action is updated before Enabled is tested, because no menu was opened that would have
  // refreshed it.
  item->InitiateAction();
  // A disabled item leaves the key to the control.
  if (!item->Enabled()) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) { FItems->GetChildren(proc, root); }

void TMenu::SetChildOrder(TComponent* child, int order) { FItems->SetChildOrder(child, order); }

bool TMenu::MeasureItem(TMessage& message) {
  auto* info = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
  // Without an image list the menu declines, and PopupListProc goes on to the next one.
  if (!info || info->CtlType != ODT_MENU || !FImages) return false;
  TMenuItem* item = FItems->FindCommand(static_cast<uint16_t>(info->itemID));
  if (!item) return false;
  info->itemWidth = static_cast<UINT>(FImages->Width());
  info->itemHeight = static_cast<UINT>(FImages->Height());
  message.Result = 1;
  return true;
}

bool TMenu::DrawItem(TMessage& message) {
  auto* info = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
  if (!info || info->CtlType != ODT_MENU || !FImages) return false;
  TMenuItem* item = FItems->FindCommand(static_cast<uint16_t>(info->itemID));
  if (!item) return false;
  TCanvas canvas;
  canvas.SetHandle(info->hDC);
  // Centres the image vertically: for an entry from 10 to 34 and an image 16 high, y is 10 + (24 -
  // 16) / 2 = 14.
  int y = info->rcItem.top + (info->rcItem.bottom - info->rcItem.top - FImages->Height()) / 2;
  FImages->Draw(&canvas, info->rcItem.left, y, item->ImageIndex(), item->Enabled());
  // The device context belongs to the system, so the canvas lets go of it before it is destroyed.
  canvas.SetHandle(nullptr);
  message.Result = 1;
  return true;
}

// --- TMainMenu ----------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TMainMenu) {
  p.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
  p.Event("OnChange", &TMainMenu::OnChange);
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
  Destroying();
  // The host menu rebuilds its bar without these items while they still exist.
  if (FMergedInto) FMergedInto->Unmerge(this);
  if (FMerged) {
    FMerged->FMergedInto = nullptr;
    FMerged = nullptr;
  }
  // The bar is taken off the window before it is destroyed, but only if the window still exists
  // and has not been given another menu.
  if (FWindow && IsWindow(FWindow) && GetMenu(FWindow) == FBar) SetMenu(FWindow, nullptr);
  DestroyBar();
}

void TMainMenu::SetAutoMerge(bool value) { FAutoMerge = value; }

// Null ends the current merge. A menu that has another merged into it is refused as an argument.
// The old partner is released completely before the new one is linked.
void TMainMenu::Merge(TMainMenu* menu) {
  if (menu == FMerged) return;
  if (menu == this) throw EMenuError("Menu '" + Name() + "' cannot be merged into itself");
  if (menu && menu->FMerged)
    throw EMenuError("Menu '" + menu->Name() + "' cannot be merged into '" + Name() + "': it has '" +
                     menu->FMerged->Name() + "' merged into it");
  if (FMerged) {
    FMerged->FMergedInto = nullptr;
    FMerged->RemoveFreeNotification(this);
  }
  if (menu) {
    // A menu shows in one bar at a time.
    if (menu->FMergedInto) menu->FMergedInto->Unmerge(menu);
    menu->FMergedInto = this;
    // If the merged menu is freed first, Notification clears FMerged and rebuilds the bar.
    menu->FreeNotification(this);
  }
  FMerged = menu;
  MenuChanged();
}

void TMainMenu::Unmerge(TMainMenu* menu) {
  if (menu && menu == FMerged) Merge(nullptr);
}

void TMainMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == FMerged) {
    FMerged = nullptr;
    MenuChanged();
  }
}

// Merged items replace all own items with the same GroupIndex, and each goes before the first item
// with a larger one. Own groups 0, 1, 9 with merged groups 1, 5 give 0, 1, 5, 9, where 1 and 5
// come from the merged menu. Items of equal index keep their order. The places come out right when
// the own items are in ascending GroupIndex order.
std::vector<TMenuItem*> TMainMenu::MergedItems() const {
  auto topItems = [](const TMenu* menu) {
    std::vector<TMenuItem*> items;
    for (int i = 0; i < menu->Items()->Count(); ++i) items.push_back(menu->Items()->Items(i));
    return items;
  };
  std::vector<TMenuItem*> list = topItems(this);
  if (!FMerged) return list;
  const std::vector<TMenuItem*> merged = topItems(FMerged);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](TMenuItem* own) {
                              return std::any_of(merged.begin(), merged.end(), [own](TMenuItem* m) {
                                return m->GroupIndex() == own->GroupIndex();
                              });
                            }),
             list.end());
  for (TMenuItem* m : merged) {
    auto at = std::find_if(list.begin(), list.end(), [m](TMenuItem* i) { return i->GroupIndex() > m->GroupIndex(); });
    list.insert(at, m);
  }
  return list;
}

HMENU TMainMenu::Handle() {
  if (!FBar) {
    FBar = CreateMenu();
    if (!FBar) RaiseLastOSError("CreateMenu for " + Name());
    FBarStale = true;
  }
  if (FBarStale) RebuildBar();
  return FBar;
}

// Bar entries show no shortcuts, check marks or images, unlike those of RebuildHandle. Entries of
// a merged menu carry their own command numbers and sub-menu handles, so they are dispatched
// through that menu.
void TMainMenu::RebuildBar() {
  FBarStale = false;
  // Sub-menus belong to their items: take them out, never destroy them.
  while (GetMenuItemCount(FBar) > 0) RemoveMenu(FBar, 0, MF_BYPOSITION);
  UINT position = 0;
  for (TMenuItem* item : MergedItems()) {
    if (!item->Visible()) continue;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STRING;
    std::wstring text = Utf8ToWide(item->Caption());
    info.fType = item->IsSeparator() ? MFT_SEPARATOR : MFT_STRING;
    info.dwTypeData = text.data();
    info.fState = item->Enabled() ? 0u : MFS_GRAYED;
    info.wID = item->Command();
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    info.hSubMenu = item->Count() > 0 ? item->Handle() : nullptr;
    if (!InsertMenuItemW(FBar, position++, TRUE, &info)) RaiseLastOSError("InsertMenuItemW " + item->Name());
  }
}

void TMainMenu::DestroyBar() {
  if (!FBar) return;
  while (GetMenuItemCount(FBar) > 0) RemoveMenu(FBar, 0, MF_BYPOSITION);
  DestroyMenu(FBar);
  FBar = nullptr;
}

// Only remembers the window for later refreshes; it does not put the bar on it.
void TMainMenu::SetWindow(HWND value) { FWindow = value; }

void TMainMenu::MenuChanged() {
  FBarStale = true;
  // The host's bar shows this menu's items, so it has to be rebuilt as well.
  if (FMergedInto) FMergedInto->MenuChanged();
  // The stale mark is already set, so changes made while loading are picked up by the next
  // Handle().
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (FWindow && IsWindow(FWindow) && FBar) {
    // Handle() refills the same bar the window already has, so no SetMenu is needed, but the
    // system does not repaint a changed bar until DrawMenuBar is called.
    Handle();
    DrawMenuBar(FWindow);
    if (OnChange) OnChange(this);
  }
}

bool TMainMenu::DispatchCommand(uint16_t command) {
  return TMenu::DispatchCommand(command) || (FMerged && FMerged->DispatchCommand(command));
}

bool TMainMenu::DispatchPopup(HMENU submenu) {
  return TMenu::DispatchPopup(submenu) || (FMerged && FMerged->DispatchPopup(submenu));
}

bool TMainMenu::IsShortCut(TMessage& keyMessage) {
  // For shortcuts the merged menu is asked first, the reverse of commands and popups: the same key
  // may be used in both menus, while command numbers and handles are unique.
  return (FMerged && FMerged->IsShortCut(keyMessage)) || TMenu::IsShortCut(keyMessage);
}

TMenuItem* TMainMenu::FindItem(uint16_t command) {
  if (TMenuItem* item = TMenu::FindItem(command)) return item;
  return FMerged ? FMerged->FindItem(command) : nullptr;
}

// --- TPopupMenu ------------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TPopupMenu) {
  p.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  p.Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  // The handler runs before the handle is asked for, so items it adds or changes are in the menu
  // that opens.
  if (OnPopup) OnPopup(this);
  for (int i = 0; i < Items()->Count(); ++i) Items()->Items(i)->InitiateAction();
  // Indexed by TPopupAlignment, so the entries must follow its order: left, right, centre.
  static const UINT alignments[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  // The call returns after the menu has closed. Its messages go to the shared window, where
  // PopupListProc finds the item.
  TrackPopupMenu(Handle(), alignments[FAlignment] | TPM_RIGHTBUTTON, x, y, 0, PopupListWindow(), nullptr);
}

// --- TMenuActionLink -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TMenuActionLink)

TMenuActionLink::TMenuActionLink(TMenuItem* client) : TActionLink(client), FItem(client) {}

// A property counts as linked only while item and action hold the same value; giving the item a
// different one ends that link for this property alone.
bool TMenuActionLink::IsCaptionLinked() { return CustomAction() && FItem->Caption() == CustomAction()->Caption(); }
bool TMenuActionLink::IsCheckedLinked() { return CustomAction() && FItem->Checked() == CustomAction()->Checked(); }
bool TMenuActionLink::IsEnabledLinked() { return CustomAction() && FItem->Enabled() == CustomAction()->Enabled(); }
bool TMenuActionLink::IsHelpContextLinked() {
  return CustomAction() && FItem->HelpContext() == CustomAction()->HelpContext();
}
bool TMenuActionLink::IsHintLinked() { return CustomAction() && FItem->Hint() == CustomAction()->Hint(); }
bool TMenuActionLink::IsImageIndexLinked() {
  return CustomAction() && FItem->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() { return CustomAction() && FItem->ShortCut() == CustomAction()->ShortCut(); }
bool TMenuActionLink::IsVisibleLinked() { return CustomAction() && FItem->Visible() == CustomAction()->Visible(); }

// These go through the item's own setters, so a change arriving from the action marks the menus
// stale like any other.
void TMenuActionLink::SetCaption(const std::string& value) { FItem->SetCaption(value); }
void TMenuActionLink::SetChecked(bool value) { FItem->SetChecked(value); }
void TMenuActionLink::SetEnabled(bool value) { FItem->SetEnabled(value); }
void TMenuActionLink::SetHelpContext(int32_t value) { FItem->SetHelpContext(value); }
void TMenuActionLink::SetHint(const std::string& value) { FItem->SetHint(value); }
void TMenuActionLink::SetImageIndex(TImageIndex value) { FItem->SetImageIndex(value); }
void TMenuActionLink::SetShortCut(TShortCut value) { FItem->SetShortCut(value); }
void TMenuActionLink::SetVisible(bool value) { FItem->SetVisible(value); }
