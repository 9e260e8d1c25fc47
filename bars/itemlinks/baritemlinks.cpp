// Item links and a bar's link collection.
#include "bars/itemlinks/baritemlinks.h"
#include "bars/itemlinks/baritemlinks_internal.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/items/bareditems.h"
#include "bars/manager/barmdi.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/inputservice.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

RESOURCESTRING(dxSBAR_RECURSIVESUBITEMS, "You cannot create recursive subitems")

IMPLEMENT_ENUM_INFO(TdxBarUserDefine, "udCaption", "udGlyph", "udPaintStyle", "udWidth")

IMPLEMENT_PUBLISHED_CLASS(TdxBarItemLink) {
  using L = TdxBarItemLink;
  p.Property("BeginGroup", &L::BeginGroup, &L::SetBeginGroup).Default(false);
  p.Property("Item", &L::Item, &L::SetItem);
  p.Property("MostRecentlyUsed", &L::MostRecentlyUsed, &L::SetMostRecentlyUsed).Default(true);
  p.Property("UserCaption", &L::UserCaption, &L::SetUserCaption);
  p.Property("UserDefine", &L::UserDefine, &L::SetUserDefine).Default(TdxBarUserDefines{});
  // An empty glyph is not written to the form's stream.
  p.Property("UserGlyph", &L::UserGlyph, &L::SetUserGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<L*>(o)->UserGlyph()->Empty(); }));
  p.Property("UserPaintStyle", &L::UserPaintStyle, &L::SetUserPaintStyle).Default(psStandard);
  p.Property("UserWidth", &L::UserWidth, &L::SetUserWidth).Default(0);
  p.Property("Visible", &L::Visible, &L::SetVisible);
}

// A new link joins the end of the recent order. The handler is called from the constructor, so it
// sees a link that has no item yet: Add sets the item only after this returns.
TdxBarItemLink::TdxBarItemLink(TCollection* collection)
    : TCollectionItem(collection), FUserGlyph(std::make_unique<TBitmap>()) {
  if (TdxBarItemLinks* links = ItemLinks()) links->FRecentList.push_back(this);
  if (TdxBarManager* m = BarManager(); m && !m->IsLoading() && m->OnItemLinkAdd) m->OnItemLinkAdd(m, this);
}

TdxBarManager* TdxBarItemLink::BarManager() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? links->BarManager() : nullptr;
}

TdxBarItemLinks* TdxBarItemLink::ItemLinks() const { return dynamic_cast<TdxBarItemLinks*>(Collection()); }

TCustomdxBarControl* TdxBarItemLink::BarControl() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? links->BarControl() : nullptr;
}

// A user caption that is named in UserDefine wins even when it is empty. A link without an item
// has only its own caption.
std::string TdxBarItemLink::GetCaption() const {
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->Caption();
}

bool TdxBarItemLink::CanVisible() const {
  return FItem && FVisible && FItem->IsVisible();
}

// Gives the separator as it is shown, not the stored flag. With A shown, B hidden but starting a
// group, and C shown, C answers true although its own flag is false. The first shown link answers
// false whatever its flag says. A link that is not shown itself returns the plain flag.
bool TdxBarItemLink::GetBeginGroup() const {
  TdxBarItemLinks* links = ItemLinks();
  if (!links || !CanVisible()) return FBeginGroup;
  // Walk back to the previous shown link; a hidden link's separator counts.
  bool group = FBeginGroup;
  for (int i = Index() - 1; i >= 0; --i) {
    TdxBarItemLink* before = links->Items(i);
    if (before->CanVisible()) return group;
    if (before->FItem && before->FBeginGroup) group = true;
  }
  return false;
}

// "&File" gives F, "Save && E&xit" gives x, and a caption without a mark gives 0. Of several marks
// the last one counts.
wchar_t dxBarAccelChar(const std::string& caption) {
  // The character after the last single "&"; "&&" is an ampersand.
  std::u16string text = Utf8ToUtf16(caption);
  wchar_t accel = 0;
  // Stops one short of the end, so a trailing "&" has no following character to read and is
  // ignored.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    accel = static_cast<wchar_t>(text[i + 1]);
  }
  return accel;
}

// Tells whether a key press types the accelerator. Zero stands for a caption without one and
// matches nothing.
bool dxBarIsAccelKey(wchar_t accel, uint16_t key, TShiftState shift) {
  if (!accel) return false;
  // Alt may be held or not, as accelerators are used both with Alt on a bar and without it in an
  // open menu.
  shift.Exclude(ssAlt);
  // The key codes of the digit row equal the characters '0' to '9', so no layout lookup is needed.
  // Shift or Ctrl spoils the match.
  if (accel >= L'0' && accel <= L'9') return key == static_cast<uint16_t>(accel) && shift.Empty();
  // An upper-case letter (of any script) answers with or without Shift; the
  // key is the one that types its lower case on the keyboard's layout.
  wchar_t lower = accel;
  if (IsCharUpperW(accel)) {
    shift.Exclude(ssShift);
    CharLowerBuffW(&lower, 1);
  }
  // The low byte is the key and the high byte the modifiers it needs, bit 1 for Shift and bit 2
  // for Ctrl; -1 means the layout cannot type the character. For 'F' the lookup is made with 'f',
  // which needs no Shift, and Shift was taken out of the pressed state above, so both ways of
  // typing match.
  int16_t scan = Service<TInputService>().KeyOfCharacter(lower);
  if (scan == -1 || LOBYTE(scan) != key) return false;
  bool wantShift = (HIBYTE(scan) & 1) != 0, wantCtrl = (HIBYTE(scan) & 2) != 0;
  return wantShift == shift.Contains(ssShift) && wantCtrl == shift.Contains(ssCtrl);
}

// Digits and letters are answered without asking the layout. For the rest, a key that maps to
// nothing gives 0 and the space bar gives ' ', and neither is above ' '.
bool dxBarIsCharacterKey(uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return true;
  // The high bit marks a dead key; control characters are not typed.
  return (MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu) > L' ';
}

// Goes by the link's own caption, so a user caption with another "&" changes the key for this link
// alone.
bool TdxBarItemLink::IsAccel(uint16_t key, TShiftState shift) const {
  return dxBarIsAccelKey(dxBarAccelChar(GetCaption()), key, shift);
}

// Removing a name drops its value, but adding one sets none: naming udWidth alone makes GetWidth
// return the stored 0 until a width is set.
void TdxBarItemLink::SetUserDefine(TdxBarUserDefines value) {
  if (FUserDefine == value) return;
  FUserDefine = value;
  // What is no longer named goes back to nothing.
  if (!value.Contains(udCaption)) FUserCaption.clear();
  if (!value.Contains(udGlyph)) FUserGlyph->Assign(nullptr);
  if (!value.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (!value.Contains(udWidth)) FUserWidth = 0;
  Changed(false);
}

// Setting a user value names it in UserDefine.
void TdxBarItemLink::SetUserCaption(const std::string& value) {
  // The same text is still a change when it is not named yet. This lets an empty caption be set on
  // a fresh link to hide the item's own.
  if (FUserCaption == value && FUserDefine.Contains(udCaption)) return;
  FUserCaption = value;
  FUserDefine.Include(udCaption);
  Changed(false);
}

// The bitmap's content is copied into the link's own one. Assigning null empties it but still
// names it, so GetGlyph then returns the empty bitmap and not the item's.
void TdxBarItemLink::SetUserGlyph(TBitmap* value) {
  FUserGlyph->Assign(value);
  FUserDefine.Include(udGlyph);
  Changed(false);
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle value) {
  // Compared with the style in effect: choosing the one the item already gives names nothing, and
  // the link goes on following its item.
  if (value == GetPaintStyle()) return;
  FUserPaintStyle = value;
  FUserDefine.Include(udPaintStyle);
  Changed(false);
}

void TdxBarItemLink::SetUserWidth(int value) {
  // Raised to the minimum before the comparison, so a too small value on a link already at the
  // minimum is no change.
  value = std::max(value, MinUserWidth);
  if (value == GetWidth()) return;
  FUserWidth = value;
  FUserDefine.Include(udWidth);
  Changed(false);
}

TBitmap* TdxBarItemLink::GetGlyph() const {
  return FUserDefine.Contains(udGlyph) || !FItem ? FUserGlyph.get() : FItem->Glyph();
}

TdxBarPaintStyle TdxBarItemLink::GetPaintStyle() const {
  if (FUserDefine.Contains(udPaintStyle) || !FItem) return FUserPaintStyle;
  auto* button = dynamic_cast<const TdxBarButton*>(FItem);
  return button ? button->PaintStyle() : psStandard;
}

// A link without an item, or with one that is not an edit, has width 0 unless a user width is
// named.
int TdxBarItemLink::GetWidth() const {
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  auto* edit = dynamic_cast<const TdxBarEdit*>(FItem);
  return edit ? edit->Width() : 0;
}

// The positions walk the links once: a bar may hold thousands of them.
int TdxBarItemLink::GetAvailableIndex() const {
  TdxBarItemLinks* links = ItemLinks();
  if (!links || !FItem || FItem->Visible() != ivAlways) return -1;
  int index = 0;
  for (int i = 0; i < links->Count(); ++i) {
    TdxBarItemLink* link = links->Items(i);
    if (link == this) return index;
    if (link->Item() && link->Item()->Visible() == ivAlways) ++index;
  }
  return -1;
}

int TdxBarItemLink::GetVisibleIndex() const {
  TdxBarItemLinks* links = ItemLinks();
  if (!links || !CanVisible()) return -1;
  int index = 0;
  for (int i = 0; i < links->Count(); ++i) {
    TdxBarItemLink* link = links->Items(i);
    if (link == this) return index;
    if (link->CanVisible()) ++index;
  }
  return -1;
}

int TdxBarItemLink::GetShownIndex() const {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return -1;
  // A negative count means that no recent order limits what is shown, so the plain visible
  // position serves and the list of shown links need not be built.
  if (links->RecentItemCount() < 0) return GetVisibleIndex();
  std::vector<TdxBarItemLink*> shown = links->ShownLinks();
  auto at = std::find(shown.begin(), shown.end(), this);
  return at == shown.end() ? -1 : static_cast<int>(at - shown.begin());
}

// True for the link's own item and for anything inside it when it is a sub-item, at any depth,
// since the collection's HasItem calls back here for each of its links.
bool TdxBarItemLink::HasItem(const TdxBarItem* item) const {
  if (!FItem) return false;
  if (FItem == item) return true;
  auto* sub = dynamic_cast<const TCustomdxBarSubItem*>(FItem);
  return sub && sub->ItemLinks()->HasItem(item);
}

namespace {
// The one link being dragged in the whole program. It is not owned; the link's destructor clears
// it, so it does not outlive its link.
TdxBarItemLink* DraggingItemLink = nullptr;
} // namespace

TdxBarItemLink* dxBarDraggingItemLink() { return DraggingItemLink; }
void dxBarSetDraggingItemLink(TdxBarItemLink* link) { DraggingItemLink = link; }

TdxBarItemLink::~TdxBarItemLink() {
  // A container's link whose entries stand in its place in an open menu:
  // the menu forgets it before it goes.
  if (dynamic_cast<TCustomdxBarContainerItem*>(FItem)) dxBarContainerLinkGone(this);
  // Called while the link still has its item, its control and its place in the collection, so the
  // handler can read them.
  if (TdxBarManager* m = BarManager(); m && !m->IsDestroying() && m->OnItemLinkDelete) m->OnItemLinkDelete(m, this);
  if (DraggingItemLink == this) {
    DraggingItemLink = nullptr;
    // Must run before the item is let go: the link's visible position is needed to find its
    // follower, and without an item it has none.
    HandOnSeparator();
  }
  // The window that holds the control frees it, so the window can drop its own references to it as
  // well.
  if (FControl) FControl->Parent()->FreeItemControl(FControl);
  ForgetMasters();
  if (FItem) {
    std::erase(FItem->FLinks, this);
    if (FItem->FClickedLink == this) FItem->FClickedLink = nullptr;
  }
  FItem = nullptr;
  // The collection is still reachable here because the base class destructor, which takes the link
  // out of it, has not run yet.
  if (TdxBarItemLinks* links = ItemLinks()) std::erase(links->FRecentList, this);
}

// Keeps groups apart when a dragged link goes. With A, then a separator, B and C, removing B gives
// C the separator. Removing A when B starts a group clears B's, as B becomes first. A hidden link
// or the last shown one has nothing to hand on.
void TdxBarItemLink::HandOnSeparator() {
  TdxBarItemLinks* links = ItemLinks();
  if (!links || !FItem) return;
  int index = GetVisibleIndex();
  if (index < 0 || index + 1 >= links->GetVisibleCount()) return;
  TdxBarItemLink* next = links->GetVisibleItem(index + 1);
  // The first link's follower becomes first and needs no separator; a
  // separator before this link stays before its follower.
  bool nextGroup = next->GetBeginGroup();
  // The flag is written straight to the field, so no change is announced from within the
  // destructor.
  if ((index == 0 && nextGroup) || (GetBeginGroup() && !nextGroup)) next->FBeginGroup = !next->FBeginGroup;
}

TdxBar* TdxBarItemLink::Bar() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? links->Bar() : nullptr;
}

// A link to a transient item is left out of the stream; one without an item is kept.
bool TdxBarItemLink::IsStored() const { return !FItem || !FItem->ComponentStyle().Contains(csTransient); }

std::string TdxBarItemLink::GetDisplayName() const {
  return FItem ? FItem->Name() : TCollectionItem::GetDisplayName();
}

namespace {
// Whether `item` placed in a sub-item's links would hold that sub-item
// again: itself, a sub-item holding it at any depth, or a button whose
// drop-down menu holds it.
bool WouldHold(const TdxBarItem* item, const TCustomdxBarSubItem* sub) {
  if (item == sub) return true;
  // Covers the indirect case: with B already inside A, placing A into B is found because A's links
  // hold B.
  if (auto* other = dynamic_cast<const TCustomdxBarSubItem*>(item)) return other->ItemLinks()->HasItem(sub);
  if (auto* button = dynamic_cast<const TdxBarButton*>(item); button && button->DropDownMenu())
    return button->DropDownMenu()->ItemLinks()->HasItem(sub);
  return false;
}
} // namespace

// Keeps both ends in step: a link is in its master's FGeneratedLinks exactly while FMasterLink
// points there. It leaves the old list before joining the new one, and a link named as its own
// master gets none.
void TdxBarItemLink::SetMasterLink(TdxBarItemLink* value) {
  if (value == this) value = nullptr;
  if (FMasterLink == value) return;
  if (FMasterLink) std::erase(FMasterLink->FGeneratedLinks, this);
  FMasterLink = value;
  if (FMasterLink) FMasterLink->FGeneratedLinks.push_back(this);
}

void TdxBarItemLink::ForgetMasters() {
  SetMasterLink(nullptr);
  // The field is cleared directly because SetMasterLink would erase from the very list this loop
  // walks.
  for (TdxBarItemLink* link : FGeneratedLinks) link->FMasterLink = nullptr;
  FGeneratedLinks.clear();
}

void TdxBarItemLink::SetItem(TdxBarItem* value) {
  // Null on a link that has no item counts as no change, so the link is not deleted and
  // Add(nullptr) returns an empty link.
  if (FItem == value) return;
  // The ties to master and generated links belong to the old item, so they go before it is
  // replaced.
  ForgetMasters();
  if (FItem) std::erase(FItem->FLinks, this);
  FItem = value;
  TdxBarItemLinks* links = ItemLinks();
  if (!FItem) {
    // A link without an item goes (a stream may still fix it up).
    if (links && OwnerLoading(links)) Changed(false);
    else delete this;
    // The link may have deleted itself just above, so nothing here may touch it again; nor may a
    // caller that set null.
    return;
  }
  // Only links owned by a sub-item are checked. The item has not been told of this link yet, so a
  // refusal leaves nothing behind in the item's list.
  if (auto* sub = links ? dynamic_cast<const TCustomdxBarSubItem*>(links->OwnerComponent()) : nullptr;
      sub && WouldHold(value, sub)) {
    // The link ends up empty, and the former item is not restored. The change is announced before
    // the exception, so that what is on screen follows.
    FItem = nullptr;
    Changed(false);
    throw Exception(cxGetResourceString(dxSBAR_RECURSIVESUBITEMS));
  }
  FItem->FLinks.push_back(this);
  // While the owner loads, the recent order comes from the stream and must not be set up anew.
  if (links && !OwnerLoading(links)) InitRecentState();
  Changed(false);
}

void TdxBarItemLink::Assign(TPersistent* source) {
  auto* link = dynamic_cast<TdxBarItemLink*>(source);
  if (!link) {
    TCollectionItem::Assign(source);
    return;
  }
  // The raw values are copied first. SetUserDefine further down then names the ones in use and
  // clears those that are not named.
  FUserCaption = link->FUserCaption;
  FUserGlyph->Assign(link->FUserGlyph.get());
  FUserPaintStyle = link->FUserPaintStyle;
  FUserWidth = link->FUserWidth;
  // A link copied from another manager's bar (a reset from the form's own
  // resource) shows this manager's item of the same name.
  TdxBarItem* item = link->Item();
  TdxBarManager* manager = BarManager();
  // When this manager has no item of that name the result is null and the link keeps the item it
  // has.
  if (item && manager && item->BarManager() != manager) item = manager->FindItemByName(item->Name());
  if (item) SetItem(item);
  SetUserDefine(link->UserDefine());
  // The group start as the source shows it: a separator it took over
  // from a hidden link comes along; none on a first link.
  SetBeginGroup(link->GetBeginGroup());
  SetVisible(link->Visible());
}

void TdxBarItemLink::SetBeginGroup(bool value) {
  if (FBeginGroup == value) return;
  FBeginGroup = value;
  Changed(false);
}

void TdxBarItemLink::SetVisible(bool value) {
  // While the collection takes another's links the value waits (the
  // recent order is not whole yet).
  if (TdxBarItemLinks* links = ItemLinks(); links && links->FAssigning) {
    FAssignedVisible = value;
    return;
  }
  if (FVisible == value) return;
  // Set before the recent order is touched, so the moves below see the new state. A link made
  // visible counts as recently used, a hidden one goes to the bottom.
  FVisible = value;
  if (TdxBarItemLinks* links = ItemLinks(); links && !OwnerLoading(links)) {
    if (value) MakeRecent(false);
    else MoveToRecentBottom();
  }
  Changed(false);
}

IMPLEMENT_CLASS(TdxBarItemLinks)

TdxBarItemLinks::TdxBarItemLinks(TdxBar* bar) : TOwnedCollection(bar, &TdxBarItemLink::StaticClass()), FBar(bar) {}

// For links that belong to no bar. FBar stays unset, and the manager given here is used only when
// the owner is not itself an item.
TdxBarItemLinks::TdxBarItemLinks(TComponent* owner, TdxBarManager* manager)
    : TOwnedCollection(owner, &TdxBarItemLink::StaticClass()), FOwnerComponent(owner), FBarManager(manager) {}


void TdxBarItemLinks::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdxBarItemLinks*>(source);
  if (!other || other == this) {
    TOwnedCollection::Assign(source);
    return;
  }
  // An MDI child's system menu entry stays first whatever the links become.
  TdxBarItem* systemItem = Count() > 0 ? dynamic_cast<TSystemMenuSubItem*>(Items(0)->Item()) : nullptr;
  // When the source brings the entry along, adding it again would show it twice.
  if (systemItem && other->HasItem(systemItem)) systemItem = nullptr;
  {
    FAssigning = true;
    // Lowered on an exception too; otherwise later SetVisible calls would only be remembered and
    // never take effect.
    TScopeExit lower([this] { FAssigning = false; });
    TOwnedCollection::Assign(source);
  }
  // Now that all links are there, the values put aside by SetVisible are applied one by one, each
  // finding its place in the recent order.
  for (int i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->FAssignedVisible);
  if (systemItem) Add(systemItem)->SetIndex(0);
}

// Lets the actions refresh their items' state; ShortCutHandler calls this first because it goes by
// Enabled.
void TdxBarItemLinks::UpdateActions() const {
  for (int i = 0; i < Count(); ++i)
    if (TdxBarItem* item = Items(i)->Item(); item && item->Action()) item->Action()->Update();
}

bool TdxBarItemLinks::ShortCutHandler(TShortCut shortCut) const {
  // Zero means no shortcut. Without this test it would match the first item that has none and
  // click it.
  if (shortCut == 0) return false;
  UpdateActions();
  // In link order; a sub-item's menu and a drop-down button's menu hold
  // shortcuts too, at any depth.
  for (int i = 0; i < Count(); ++i) {
    TdxBarItem* item = Items(i)->Item();
    // A hidden or disabled item is passed over with everything inside it, so the shortcuts in a
    // disabled sub-item's menu do not work either.
    if (!item || item->Visible() != ivAlways || !item->Enabled()) continue;
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item)) {
      // A sub-item only passes the shortcut on to its own links and is not clicked itself. The
      // first match ends the search, so one key press clicks one item.
      if (sub->IsShortCut(shortCut)) return true;
      continue;
    }
    if (!item->CanClick()) continue;
    if (item->ShortCut() == shortCut) {
      item->Click();
      return true;
    }
    if (auto* button = dynamic_cast<TdxBarButton*>(item);
        button && button->ButtonStyle() == bsDropDown && button->DropDownMenu() &&
        button->DropDownMenu()->IsShortCut(shortCut))
      return true;
  }
  return false;
}

bool TdxBarItemLinks::HasItem(const TdxBarItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->HasItem(item)) return true;
  return false;
}

// Clearing must happen in this body: the links find their collection by a dynamic cast, which
// would no longer give this type once the base destructor runs, and they erase themselves from
// FRecentList, a member that is gone by then.
TdxBarItemLinks::~TdxBarItemLinks() {
  // An open menu of these links goes first: its rows point at them.
  if (TdxBarSubMenuControl* menu = SubMenuControl()) dxBarDestroySubMenu(menu);
  // The links leave their items while the collection is whole.
  Clear();
}

// A bar's links ask the bar. For a sub-item the manager is looked up each time, so moving the item
// to another manager needs no update here.
TdxBarManager* TdxBarItemLinks::BarManager() const {
  if (FBar) return FBar->BarManager();
  // A sub-item's links follow the item's manager.
  if (auto* item = dynamic_cast<TdxBarItem*>(FOwnerComponent)) return item->BarManager();
  return FBarManager;
}

// Null when there is no window, and also when the window is a tool bar and not a menu.
TdxBarSubMenuControl* TdxBarItemLinks::SubMenuControl() const { return dynamic_cast<TdxBarSubMenuControl*>(FBarControl); }

// A collection has at most one menu window, so an open one is destroyed before the next is made.
TdxBarSubMenuControl* TdxBarItemLinks::CreateBarControl() {
  if (TdxBarSubMenuControl* menu = SubMenuControl()) dxBarDestroySubMenu(menu);
  return dxBarCreateSubMenu(this);
}

TdxBarItemLink* TdxBarItemLinks::Items(int index) const {
  return static_cast<TdxBarItemLink*>(TCollection::Items(index));
}

TdxBarItemLink* TdxBarItemLinks::Add(TdxBarItem* item) {
  // Holds back the notification from the new link until its item is set, so that the bar is not
  // rebuilt for an empty link.
  BeginUpdate();
  auto* link = static_cast<TdxBarItemLink*>(TCollection::Add());
  try {
    link->SetItem(item);
  } catch (...) {
    EndUpdate();  // a refused item leaves the collection usable
    throw;
  }
  EndUpdate();
  return link;
}

// Reached when a link or the whole collection changes. `item` is null for the latter, and then
// OnItemLinkChange is not raised. During loading nothing is done, as the links are still
// incomplete.
void TdxBarItemLinks::Update(TCollectionItem* item) {
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLoading()) return;
  if (auto* link = dynamic_cast<TdxBarItemLink*>(item); link && manager && manager->OnItemLinkChange)
    manager->OnItemLinkChange(manager, link);
  if (FBar) FBar->RebuildControl();
  if (OnChange) OnChange(this);
  if (TdxBarSubMenuControl* menu = SubMenuControl()) dxBarRebuildSubMenu(menu);
  // Menus showing copies of a container item's links show them again.
  if (auto* container = dynamic_cast<TCustomdxBarContainerItem*>(FOwnerComponent)) dxBarContainerLinksChanged(container);
}

// Finds the next link after `start` that answers the key, going round. In a visible bar window
// only links that fit and can be selected by keyboard are tried; a menu, or links without a
// visible window, tries all visible ones.
TdxBarItemLink* TdxBarItemLinks::FindAccelLink(uint16_t key, TShiftState shift, TdxBarItemLink* start) const {
  TCustomdxBarControl* window = FBarControl;
  if (window && !window->IsMenuWindow() && window->HandleAllocated() && IsWindowVisible(window->Handle())) {
    std::vector<TdxBarItemLink*> links, shown = ShownLinks();
    for (int i = 0, fit = FitCountOf(shown); i < fit; ++i)
      if (TdxBarItemLink* link = shown[i]; link->Control() && link->Control()->CanSelectByKeyboard())
        links.push_back(link);
    if (links.empty()) return nullptr;
    auto at = std::find(links.begin(), links.end(), start);
    // An unknown or null start counts as the last link, so that the first step wraps to index 0.
    size_t from = at == links.end() ? links.size() - 1 : static_cast<size_t>(at - links.begin());
    // The start itself is tried last. With three links and the start at 1, the order is 2, 0, 1.
    for (size_t step = 1; step <= links.size(); ++step) {
      TdxBarItemLink* link = links[(from + step) % links.size()];
      if (link->Item() && link->Item()->CanSelectByAccel(link) && link->IsAccel(key, shift)) return link;
    }
    return nullptr;
  }
  std::vector<TdxBarItemLink*> visible = VisibleLinks();
  int n = static_cast<int>(visible.size());
  if (n == 0) return nullptr;
  auto at = std::find(visible.begin(), visible.end(), start);
  int from = at == visible.end() ? 0 : static_cast<int>(at - visible.begin());
  // Runs to n inclusive, so the start is tried again at the end; FindAccelTarget relies on getting
  // the same link back when no other answers.
  for (int step = 1; step <= n; ++step)
    if (TdxBarItemLink* link = visible[(from + step) % n]; link->IsAccel(key, shift)) return link;
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::FindAccelTarget(uint16_t key, TShiftState shift, TdxBarItemLink* start,
                                                  bool& unique) const {
  unique = false;
  TdxBarItemLink* link = FindAccelLink(key, shift, start);
  if (!link || !link->Item() || !link->Item()->GetEnabled()) return nullptr;
  // The second search begins after the link found and comes back to it only when no other link has
  // the key. With two captions marked F it stops at the other one, and unique stays false, so the
  // caller knows not to act at once.
  unique = FindAccelLink(key, shift, link) == link;
  return link;
}

int TdxBarItemLinks::GetFitCount() const { return FitCountOf(ShownLinks()); }

// Counts the leading links that lie wholly inside the bar's client area. Without a bar or a window
// nothing is cut off and all count.
int TdxBarItemLinks::FitCountOf(const std::vector<TdxBarItemLink*>& shown) const {
  int count = static_cast<int>(shown.size());
  if (!FBar || !FBarControl) return count;
  TRect client = FBarControl->ClientRect();
  int fit = 0;
  for (; fit < count; ++fit) {
    TdxBarItemControl* control = shown[fit]->Control();
    // A link without a control gets an empty rectangle and so ends the count, as does the first
    // one that sticks out; links after it are not looked at.
    TRect r = control ? FBarControl->GetItemRect(control) : TRect{};
    if (r.Width() <= 0 || r.Height() <= 0 || r.Left < client.Left || r.Top < client.Top || r.Right > client.Right ||
        r.Bottom > client.Bottom)
      break;
  }
  return fit;
}

// Shared by the four methods below. Returns null when no link can be selected, and the start
// itself when it is the only one that can.
TdxBarItemLink* TdxBarItemLinks::StepSelectable(TdxBarItemLink* link, bool forward) const {
  std::vector<TdxBarItemLink*> shown = ShownLinks();
  int n = FitCountOf(shown);
  if (n == 0) return nullptr;
  int start = -1;
  // Start stays -1 for a null link and for one beyond the fitting part; the walk then begins at
  // the end that suits its direction.
  for (int i = 0; i < n && link; ++i)
    if (shown[i] == link) start = i;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder is needed because % keeps the sign: from 0 backwards
    // among 4, -1 % 4 is -1, plus 4 is 3, the last link. Without a start, forward gives 0, 1, 2, 3
    // and backward 3, 2, 1, 0.
    int i = start < 0 ? (forward ? step - 1 : n - step) : ((start + (forward ? step : -step)) % n + n) % n;
    TdxBarItemLink* candidate = shown[i];
    if (candidate->Control() && candidate->Control()->CanSelectByKeyboard()) return candidate;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::FirstSelectableLink() const { return StepSelectable(nullptr, true); }
TdxBarItemLink* TdxBarItemLinks::LastSelectableLink() const { return StepSelectable(nullptr, false); }
// Goes round at the end, so from the last selectable link this returns the first.
TdxBarItemLink* TdxBarItemLinks::NextSelectableLink(TdxBarItemLink* link) const { return StepSelectable(link, true); }
TdxBarItemLink* TdxBarItemLinks::PrevSelectableLink(TdxBarItemLink* link) const { return StepSelectable(link, false); }

}  // namespace tarnel::bars
