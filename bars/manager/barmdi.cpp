// The frame's main menu following the active MDI child and the system
// menu entry.
#include "bars/manager/barmdi.h"

#include <algorithm>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barlibrary.h"
#include "bars/manager/barmanager.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/painters/itemcontrolpainter.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// --- The system menu entry ---------------------------------------------------------------

IMPLEMENT_CLASS(TSystemMenuSubItem)
IMPLEMENT_CLASS(TSystemMenuSubItemControl)

void TSystemMenuSubItem::Rebuild() {
  ItemLinks()->SetBarManager(BarManager());
  // The old entries must lose their links before the sweep that follows, because it spares
  // temporary items a shown link still uses. Swept first, the commands of the previous opening
  // could linger.
  ItemLinks()->Clear();
  dxBarFreeTemporaryItems();
  // The child can be destroyed while its entry is still in the menu; the list then stays empty.
  // With FALSE, GetSystemMenu hands out the window's own menu, so nothing here may destroy it.
  if (FMDIChild && IsWindow(FMDIChild)) dxBarFillFromMenu(this, GetSystemMenu(FMDIChild, FALSE));
}

void TSystemMenuSubItem::CommandClick(TObject* sender) {
  auto* item = dynamic_cast<TComponent*>(sender);
  // Posted: the child's new state rebuilds the frame's menu, which frees this
  // entry and its command items, so it must not happen inside their click.
  if (item && FMDIChild) PostMessageW(FMDIChild, WM_SYSCOMMAND, static_cast<WPARAM>(item->Tag()), 0);
}

void TSystemMenuSubItem::DblClick() {
  if (!FMDIChild || !IsWindow(FMDIChild)) return;
  HMENU menu = GetSystemMenu(FMDIChild, FALSE);
  // With FALSE as its second argument GetMenuDefaultItem returns a command id, not a position, and
  // -1 when it finds no default. A missing menu is given the same -1, so both cases end in
  // SC_CLOSE.
  UINT command = menu ? GetMenuDefaultItem(menu, FALSE, 0) : static_cast<UINT>(-1);
  if (command == static_cast<UINT>(-1)) command = SC_CLOSE;
  PostMessageW(FMDIChild, WM_SYSCOMMAND, command, 0);
}

TSize TSystemMenuSubItemControl::CalcSize(TCanvas*) const {
  return {GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
}

void TSystemMenuSubItemControl::Paint(TCanvas* canvas) const {
  const TRect& r = Bounds();
  // The bar's own background in its look, then the icon over it.
  Painter()->DrawButtonBackground(canvas, r, TdxBarItemState::Normal);
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  if (!item) return;
  // Each paint gets a fresh copy of the icon and must destroy it after drawing, or every repaint
  // would leak a handle. DrawIconEx stretches the 16 x 16 copy to the bounds, for example to 20 x
  // 20.
  if (HICON icon = dxBarGetWindowSmallIcon(item->MDIChild())) {
    DrawIconEx(canvas->Handle(), r.Left, r.Top, icon, r.Width(), r.Height(), 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
}

bool TSystemMenuSubItemControl::CanSelectByKeyboard() const { return !BarManager()->IsCustomizing(); }

void TSystemMenuSubItemControl::ControlActivate(bool byMouse) {
  // The child's system menu changes with its state: it is read again each
  // time the entry opens (a tool bar opens on a click only).
  TdxBarSubMenuControl* open = GetSubMenuControl();
  // While the open sub-menu already belongs to this item, a rebuild would clear the very links it
  // is showing, so only a fresh opening refills them.
  bool opening = !(open && open->OpenerSubItem == this) && (byMouse || Parent()->IsMenuWindow());
  if (opening)
    if (auto* item = dynamic_cast<TSystemMenuSubItem*>(Item())) item->Rebuild();
  // The inherited call does the opening, so the links have to be filled before it.
  TdxBarSubItemControl::ControlActivate(byMouse);
}

void TSystemMenuSubItemControl::DblClick() {
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  if (!item) return;
  // The first press of the double click may have opened the entry's menu, so the whole chain is
  // closed before the command is posted.
  if (TCustomdxBarControl* parent = Parent()) parent->CloseAll();
  item->DblClick();
}

namespace {
// The glyphs of the caption commands, drawn the way the system draws its
// own in menus.
TBitmap* NewCommandGlyph(UINT bitmapKind) {
  auto* glyph = new TBitmap();
  glyph->SetWidth(12);
  glyph->SetHeight(12);
  TCanvas* c = glyph->Canvas();
  // Fuchsia fills whatever the strokes leave untouched and is meant to vanish once the glyph is
  // transparent, so no stroke may use that colour.
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 12, 12});
  c->Pen()->SetColor(clBlack);
  auto line = [c](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  switch (bitmapKind) {
  case 8:  // close
    // Each diagonal is drawn twice, one pixel apart, to make the cross thicker.
    line(2, 2, 10, 10);
    line(3, 2, 10, 9);
    line(9, 2, 1, 10);
    line(10, 2, 2, 10);
    break;
  case 9:  // restore
    // With a clear brush only the outlines are drawn. A filled second rectangle would wipe out the
    // part of the first one that it overlaps.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(TRect{4, 1, 11, 7});
    c->Rectangle(TRect{1, 4, 8, 10});
    break;
  case 10:  // maximise
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(TRect{1, 1, 11, 10});
    // A second line just under the top edge thickens it into a title bar.
    line(1, 2, 11, 2);
    break;
  default:  // minimise
    line(2, 9, 9, 9);
    line(2, 10, 9, 10);
    break;
  }
  glyph->SetTransparent(true);
  return glyph;
}

TBitmap* CopyOfMenuBitmap(HBITMAP bitmap) {
  BITMAP info{};
  // A null handle, or a value GetObjectW does not know as a bitmap, yields nullptr. Otherwise the
  // pixels are copied: the menu keeps its bitmap and the caller owns the new one.
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return nullptr;
  auto* glyph = new TBitmap();
  glyph->SetWidth(info.bmWidth);
  glyph->SetHeight(info.bmHeight);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(glyph->Canvas()->Handle(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // The menu's bitmap has to leave the DC before the DC is deleted, since the menu goes on using
  // it.
  SelectObject(source, old);
  DeleteDC(source);
  return glyph;
}

void FillFromMenu(TSystemMenuSubItem* root, TdxBarItemLinks* links, HMENU menu, int depth) {
  // A menu that holds itself (or is absurdly deep) stops here.
  if (!menu || depth > 16) return;
  // Remembers a separator until the next entry that is really added. Two separators in a row
  // therefore start one group, a trailing one has no effect, and an entry that cannot be read
  // leaves the mark pending.
  bool beginGroup = false;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[1025] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP;
    info.dwTypeData = text;
    // The call replaces this capacity with the length of the text, which is why the structure is
    // set up anew for each entry. The buffer holds one character more than is offered.
    info.cch = 1024;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) {
      beginGroup = true;
      continue;
    }
    std::wstring wide;
    // A bitmap entry has its text fetched separately, and an owner-drawn one keeps an empty
    // caption because its data need not be text.
    if (info.fType & MFT_BITMAP) {
      GetMenuStringW(menu, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
      wide = text;
    } else if (!(info.fType & MFT_OWNERDRAW)) {
      wide = text;
    }
    std::string caption = WideToUtf8(wide), shortCut;
    // "Close\tAlt+F4" splits into the caption "Close" and the shortcut text "Alt+F4"; without a
    // tab the shortcut stays empty.
    if (size_t tab = caption.find('\t'); tab != std::string::npos) {
      shortCut = caption.substr(tab + 1);
      caption.erase(tab);
    }
    bool checked = (info.fState & MFS_CHECKED) != 0;
    TdxBarItem* item;
    if (info.hSubMenu) {
      auto* sub = new TdxBarSubItem(root->Owner());
      sub->SetInternal(true);
      sub->SetBarManager(root->BarManager());
      sub->ItemLinks()->SetBarManager(root->BarManager());
      // The same root is passed down, so commands in nested menus also go through its CommandClick
      // to the same child.
      FillFromMenu(root, sub->ItemLinks(), info.hSubMenu, depth + 1);
      item = sub;
    } else {
      auto* button = new TdxBarButton(root->Owner());
      button->SetBarManager(root->BarManager());
      button->SetTag(static_cast<int64_t>(info.wID));
      // The handler holds a bare pointer to the root entry, so the root must still exist whenever
      // one of these buttons is clicked.
      button->OnClick = [root](TObject* sender) { root->CommandClick(sender); };
      if (checked) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      item = button;
    }
    dxBarAddTemporaryItem(item);
    item->SetCaption(caption);
    item->SetEnabled((info.fState & (MFS_DISABLED | MFS_GRAYED)) == 0);
    UINT_PTR kind = reinterpret_cast<UINT_PTR>(info.hbmpItem);
    std::unique_ptr<TBitmap> glyph;
    // Values 8 to 11 are the system's predefined images for close, restore, maximise and minimise,
    // not real bitmap handles, so they are drawn here. Other entries try the bitmap for their
    // check state first and the item bitmap second; the test against 11 keeps null and the lower
    // predefined values out.
    if (kind >= 8 && kind <= 11) {
      glyph.reset(NewCommandGlyph(static_cast<UINT>(kind)));
    } else {
      glyph.reset(CopyOfMenuBitmap(checked ? info.hbmpChecked : info.hbmpUnchecked));
      if ((!glyph || glyph->Empty()) && kind > 11) glyph.reset(CopyOfMenuBitmap(info.hbmpItem));
    }
    if (glyph && !glyph->Empty()) item->SetGlyph(glyph.get());
    if (!shortCut.empty()) item->SetShortCut(TextToShortCut(shortCut));
    TdxBarItemLink* link = links->Add(item);
    link->SetBeginGroup(beginGroup);
    beginGroup = false;
  }
}
} // namespace

void dxBarFillFromMenu(TSystemMenuSubItem* item, HMENU menu) { FillFromMenu(item, item->ItemLinks(), menu, 0); }

HICON dxBarGetWindowSmallIcon(HWND window) {
  if (!window) return nullptr;
  // The window is asked before its class, and the small icon before the big one. Whatever is found
  // still belongs to the window or its class, hence the copy at the end.
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  if (!icon) return nullptr;
  return static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, 0));
}

// --- Merging -----------------------------------------------------------------------------

namespace {
// Opens the platform's protected bound setter to the freezing below.
struct TBoundsAccess : TControl {
  // Naming the method through the derived type satisfies the protected access rule, while the
  // member pointer still has the base type and so applies to any TControl.
  static void Set(TControl* control, const TRect& r) { (control->*(&TBoundsAccess::UpdateBoundsRect))(r); }
};

TdxBarManager* ChildManager(HWND child) {
  auto* form = dynamic_cast<TCustomForm*>(FindControl(child));
  return form ? TdxBarManager::ManagerOfForm(form) : nullptr;
}

void AddSystemMenuItem(TdxBarManager* frame, TdxBar* mainMenu, HWND child) {
  if (!GetSystemMenu(child, FALSE)) return;
  // The previous lock state is put back at the end instead of simply unlocking, so a caller that
  // already holds the lock keeps it.
  bool locked = frame->LockUpdate();
  frame->SetLockUpdate(true);
  dxBarFreeTemporaryItems();
  auto* item = new TSystemMenuSubItem(frame->OwnerForm());
  dxBarAddTemporaryItem(item);
  item->SetBarManager(frame);
  item->SetMDIChild(child);
  TdxBarItemLinks* links = mainMenu->ItemLinks();
  TdxBarItemLink* link = links->Add(item);
  // RemoveSystemMenuItem looks only at the first link, so the entry has to stand at index 0.
  link->SetIndex(0);
  frame->SetLockUpdate(locked);
}

void RemoveSystemMenuItem(TdxBarManager* frame, TdxBar* mainMenu) {
  TdxBarItemLinks* links = mainMenu->ItemLinks();
  if (links->Count() == 0) return;
  auto* item = dynamic_cast<TSystemMenuSubItem*>(links->Items(0)->Item());
  // A child that was never maximised has no entry; the first link is then an ordinary item and
  // must stay.
  if (!item) return;
  bool locked = frame->LockUpdate();
  frame->SetLockUpdate(true);
  delete item;
  dxBarFreeTemporaryItems();
  frame->SetLockUpdate(locked);
}
} // namespace

void dxBarFreezeOwnerBounds(TdxBarManager* manager, TRect& saved) {
  TCustomForm* form = manager->OwnerForm();
  saved = form ? form->BoundsRect() : TRect{};
  if (!form || !form->HandleAllocated()) return;
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  // For a top-level window GetParent can return the owner, so the WS_CHILD test decides. Only a
  // real child needs its screen rectangle converted to the parent's client coordinates, in which
  // its bounds are kept.
  if (HWND parent = GetParent(form->Handle()); parent && (GetWindowLongW(form->Handle(), GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  TBoundsAccess::Set(form, TRect{r.left, r.top, r.right, r.bottom});
}

void dxBarThawOwnerBounds(TdxBarManager* manager, const TRect& saved) {
  TCustomForm* form = manager->OwnerForm();
  if (form && form->HandleAllocated()) TBoundsAccess::Set(form, saved);
}

// The item itself is not set here: `dest` must already have been added for it, as the merge does.
// A source without a user glyph leaves the glyph of `dest` as it is.
void dxBarCopyLink(const TdxBarItemLink* source, TdxBarItemLink* dest) {
  dest->SetBeginGroup(source->BeginGroup());
  dest->SetVisible(source->Visible());
  dest->SetMostRecentlyUsed(source->MostRecentlyUsed());
  dest->SetUseCount(source->UseCount());
  dest->SetUserCaption(source->UserCaption());
  if (source->UserGlyph()) dest->SetUserGlyph(source->UserGlyph());
  dest->SetUserPaintStyle(source->UserPaintStyle());
  dest->SetUserWidth(source->UserWidth());
  dest->SetUserDefine(source->UserDefine());
}

void dxBarMergeChildMenu(TdxBarManager* frame, HWND child, bool merge, bool systemMenuOnly, bool keepLocked) {
  TdxBar* mainMenu = frame->MainMenuBar();
  if (!mainMenu) return;
  // The system menu entry follows maximisation whatever else the child
  // has; a child already being destroyed still loses its entry.
  if (merge && IsWindow(child) && IsZoomed(child)) AddSystemMenuItem(frame, mainMenu, child);
  else if (!merge) RemoveSystemMenuItem(frame, mainMenu);
  if (systemMenuOnly) return;
  TdxBarManager* childManager = ChildManager(child);
  TdxBar* childMenu = childManager ? childManager->MainMenuBar() : nullptr;
  if (!childMenu || childManager == frame) return;
  TRect bounds;
  if (merge) {
    if (!frame->AlwaysMerge() && !IsZoomed(child)) return;
    // Has to be read before the child's menu is hidden below. Unmerging uses it when AlwaysMerge
    // is off and that menu is still hidden.
    frame->SetSavedChildMainMenuVisible(childMenu->Visible());
    // A handler replaces the default copying altogether. On unmerging it is called as well, but
    // only after the child's links have been removed.
    if (frame->OnMenuMerge) {
      frame->OnMenuMerge(frame, childManager, true);
    } else {
      bool locked = frame->LockUpdate();
      frame->SetLockUpdate(true);
      TdxBarItemLinks* source = childMenu->ItemLinks();
      for (int i = 0; i < source->Count(); ++i) {
        TdxBarItemLink* link = source->Items(i);
        if (!link->Visible() || !link->Item()) continue;
        // The frame gets links of its own to the child's items. The items still belong to the
        // child's manager, and that is how unmerging recognises them.
        dxBarCopyLink(link, mainMenu->ItemLinks()->Add(link->Item()));
      }
      frame->SetLockUpdate(locked);
    }
    dxBarFreezeOwnerBounds(frame, bounds);
    childMenu->SetVisible(false);
    dxBarThawOwnerBounds(frame, bounds);
    return;
  }
  bool locked = frame->LockUpdate();
  frame->SetLockUpdate(true);
  TdxBarItemLinks* links = mainMenu->ItemLinks();
  // Runs from the end because deleting a link shifts those after it; counting upwards would skip
  // entries.
  for (int i = links->Count() - 1; i >= 0; --i) {
    TdxBarItemLink* link = links->Items(i);
    if (link->Item() && link->Item()->BarManager() == childManager) delete link;
  }
  if (!keepLocked) frame->SetLockUpdate(locked);
  if (frame->OnMenuMerge) frame->OnMenuMerge(frame, childManager, false);
  dxBarFreezeOwnerBounds(frame, bounds);
  if (!frame->AlwaysMerge() && !childMenu->Visible()) childMenu->SetVisible(frame->SavedChildMainMenuVisible());
  dxBarThawOwnerBounds(frame, bounds);
}

bool dxBarIsMDIChildMenuMessage(UINT msg) {
  // WM_CHILDACTIVATE also arrives when a child is moved or sized, so maximising and restoring are
  // noticed through it.
  return msg == WM_CHILDACTIVATE || msg == WM_MDIACTIVATE || msg == WM_DESTROY;
}

void dxBarMDIChildMessage(HWND child, UINT msg) {
  if (!dxBarIsMDIChildMenuMessage(msg) || !child) return;
  // A child of an MDI client window; the client's parent is the frame.
  HWND client = GetParent(child);
  wchar_t className[256] = {};
  if (!client || !GetClassNameW(client, className, 256) || lstrcmpiW(className, L"MDICLIENT") != 0) return;
  auto* frame = dynamic_cast<TCustomForm*>(FindControl(GetParent(client)));
  TdxBarManager* manager = frame ? TdxBarManager::ManagerOfForm(frame) : nullptr;
  // A frame that is going takes its children with it: nothing to follow.
  if (!manager || manager->IsDestroying() || frame->ComponentState().Contains(csDestroying)) return;
  manager->UpdateMDIChildMenu();
}

// --- The manager's side ------------------------------------------------------------------

TdxBar* TdxBarManager::MainMenuBar() const {
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->IsMainMenu()) return FBars->Items(i);
  return nullptr;
}

HWND TdxBarManager::GetActiveMDIChild() const {
  // A form without an MDI client window has no active child, so its menu is left alone.
  if (!FOwnerForm || !FOwnerForm->ClientHandle()) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(FOwnerForm->ClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

// Compares the active child and its maximised state with those of the last call and merges only
// the difference, so repeated messages without a change cost little.
void TdxBarManager::UpdateMDIChildMenu() {
  HWND active = GetActiveMDIChild();
  if (active && !IsWindow(active)) active = nullptr;
  bool wasMaximized = FMDIChildMaximized;
  bool maximized = active && IsZoomed(active);
  FMDIChildMaximized = maximized;
  bool locked = LockUpdate();
  if (active == FMergedMDIChild) {
    // For the same child only the maximised state can matter. With AlwaysMerge its menu is merged
    // already, so just the system menu entry comes or goes; otherwise the whole menu does.
    if (active && wasMaximized != maximized) dxBarMergeChildMenu(this, active, maximized, AlwaysMerge(), false);
  } else {
    // The old child goes first, and the lock stays on so that the menu is not painted between the
    // two merges.
    if (FMergedMDIChild) dxBarMergeChildMenu(this, FMergedMDIChild, false, false, true);
    if (active) dxBarMergeChildMenu(this, active, true, false, false);
  }
  // Ends the lock the unmerging may have left on, also when no new child follows.
  SetLockUpdate(locked);
  TdxBar* mainMenu = MainMenuBar();
  if (wasMaximized != maximized && mainMenu && mainMenu->Control()) mainMenu->Control()->RebuildLayout();
  // Records the last active child even if nothing of it was merged, for example one that is not
  // maximised while AlwaysMerge is off. Maximising it later then takes the same-child branch.
  FMergedMDIChild = active;
}

}  // namespace tarnel::bars
