// Bar items, their action link and the button item.
#include "bars/items/baritem.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/popups/barsubmenu.h"
#include "platform/classes/filer.h"
#include "platform/controls/actions.h"
#include "platform/controls/control.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Holds what a command is (caption, hint, image, state, action) once, while any number of links
// show it on bars and in menus. Setters reach those places through FLinks: Update repaints the
// controls, UpdateBars rebuilds the bars, and ItemChanged refreshes the customizing form. An
// action feeds its values in through ActionChange, which decides property by property whether the
// item still follows it. A click runs from DirectClick through DoDirectClick and Click to the
// manager and then to OnClick or the action. While the manager loads, much of this is held back.
// The button adds a check state, button groups and a drop-down menu.
IMPLEMENT_ENUM_INFO(TdxBarItemVisible, "ivNever", "ivInCustomizing", "ivAlways")
IMPLEMENT_ENUM_INFO(TdxBarItemAlign, "iaLeft", "iaCenter", "iaRight", "iaClient")
IMPLEMENT_ENUM_INFO(TdxBarPaintStyle, "psStandard", "psCaption", "psCaptionInMenu", "psCaptionGlyph")
IMPLEMENT_ENUM_INFO(TdxBarButtonStyle, "bsDefault", "bsChecked", "bsDropDown")

// --- TdxBarItemActionLink ------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBarItemActionLink)

TdxBarItemActionLink::TdxBarItemActionLink(TdxBarItem* item) : TBasicActionLink(item), FItem(item) {}

// During streaming only properties still at their defaults take the action's values, so those
// already read from the form stand. Set at run time, the action overrides them all.
void TdxBarItemActionLink::SetAction(TBasicAction* value) {
  TBasicActionLink::SetAction(value);
  if (value)
    FItem->ActionChange(value, FItem->ComponentState().Contains(csLoading) ? TdxBarItem::TActionTake::Defaults
                                                                           : TdxBarItem::TActionTake::All);
}

void TdxBarItemActionLink::Change() {
  TBasicActionLink::Change();
  // Linked lets a property follow the action only while it still equals the action's previous
  // value.
  if (FAction) FItem->ActionChange(FAction, TdxBarItem::TActionTake::Linked);
}

// --- TdxBarItem ----------------------------------------------------------------------------

namespace {
// Properties an action supplies are not written while the action is set.
template <class T>
bool NotFromAction(TObject* o) {
  return static_cast<T*>(o)->Action() == nullptr;
}
// An image index apart from the action's is written.
bool ImageIndexStored(TObject* o) {
  // With no action, or one that is not a TCustomAction, the cast gives null and the index counts
  // as the item's own.
  auto* item = static_cast<TdxBarItem*>(o);
  auto* action = dynamic_cast<TCustomAction*>(item->Action());
  return !action || item->ImageIndex() != action->ImageIndex();
}
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TdxBarItem) {
  using I = TdxBarItem;
  p.Property("Action", &I::Action, &I::SetAction);
  p.Property("Align", &I::Align, &I::SetAlign).Default(iaLeft);
  p.Property("Caption", &I::Caption, &I::SetCaption).Stored(std::function<bool(TObject*)>(NotFromAction<I>));
  p.Property("Category", &I::Category, &I::SetCategory);
  p.Property("Description", &I::Description, &I::SetDescription);
  p.Property("Enabled", &I::Enabled, &I::SetEnabled).Default(true).Stored(std::function<bool(TObject*)>(NotFromAction<I>));
  p.Property("HelpContext", &I::HelpContext, &I::SetHelpContext).Default(0).Stored(std::function<bool(TObject*)>(NotFromAction<I>));
  p.Property("Hint", &I::Hint, &I::SetHint).Stored(std::function<bool(TObject*)>(NotFromAction<I>));
  p.Property("Visible", &I::Visible, &I::SetVisible).Stored(std::function<bool(TObject*)>(NotFromAction<I>));
  p.Event("OnClick", &I::OnClick);
  p.Event("OnDestroy", &I::OnDestroy);
}

TdxBarItem::TdxBarItem(TComponent* owner) : TComponent(owner), FGlyph(std::make_unique<TBitmap>()) {
  // Only a form as owner attaches the item here. With another owner it has no manager until
  // SetBarManager is called or it is streamed in.
  if (auto* form = dynamic_cast<TCustomForm*>(owner)) SetBarManager(TdxBarManager::ManagerOfForm(form));
}

// The order matters: a click still on the stack learns first that the item is gone, and OnDestroy
// runs while links, action and manager are still in place. The loop over FLinks relies on each
// link taking itself out of the list as it is deleted.
TdxBarItem::~TdxBarItem() {
  if (FDestroyedFlag) *FDestroyedFlag = true;
  dxBarForgetTemporaryItem(this);
  if (OnDestroy) OnDestroy(this);
  FActionLink.reset();
  // Links showing the item go with it.
  while (!FLinks.empty()) delete FLinks.back();
  SetBarManager(nullptr);
}

void TdxBarItem::SetBarManager(TdxBarManager* value) {
  if (FBarManager == value) return;
  if (FBarManager) FBarManager->RemoveItem(this);
  FBarManager = value;
  if (FBarManager) {
    FBarManager->AddItem(this);
    FBarManager->FreeNotification(this);
  }
}

TComponent* TdxBarItem::GetParentComponent() const { return FBarManager; }

void TdxBarItem::ReadState(TReader& reader) {
  // The category is not read yet when the reader asks HasParent.
  if (auto* manager = dynamic_cast<TdxBarManager*>(reader.Parent())) SetBarManager(manager);
  // The properties are read after the manager is known, because SetVisible and SetCategory behave
  // differently while that manager loads.
  TComponent::ReadState(reader);
}

void TdxBarItem::SetParentComponent(TComponent* value) {
  auto* manager = dynamic_cast<TdxBarManager*>(value);
  if (value && !manager)
    throw EComponentError(Format("%s: a bar item's parent must be a TdxBarManager, not %s",
                                 {Name(), value->ClassName()}));
  SetBarManager(manager);
}

void TdxBarItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // The manager is going away, so the pointer is just cleared and RemoveItem is not called.
  if (component == FBarManager) FBarManager = nullptr;
  // Dropping the link leaves the values taken from the action on the item.
  if (FActionLink && component == FActionLink->Action()) SetAction(nullptr);
}

TBasicAction* TdxBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TdxBarItem::SetAction(TBasicAction* value) {
  if (Action() == value) return;
  if (!value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TdxBarItemActionLink>(this);
  FActionLink->SetAction(value);
  value->FreeNotification(this);
}

// Copies the action's values into the item, each one only if the item still holds the value it is
// compared with. Say the action's caption was "Save" and the item's was changed to "Store": when
// the action becomes "Save all", "Store" differs from the recorded "Save" and stays. An action
// that is not a TCustomAction has nothing to give.
void TdxBarItem::ActionChange(TBasicAction* action, TActionTake take) {
  auto* a = dynamic_cast<TCustomAction*>(action);
  if (!a) return;
  TActionValues now{a->Caption(), a->Hint(), a->Enabled(), static_cast<int>(a->ImageIndex()),
                    a->HelpContext(), a->ShortCut(), a->Visible() ? ivAlways : ivNever};
  // The values a property is taken over from: all, the defaults, or the
  // action's previous ones.
  const TActionValues defaults;
  const TActionValues& from = take == TActionTake::Linked ? FFromAction : defaults;
  bool all = take == TActionTake::All;
  if (all || FCaption == from.Caption) SetCaption(now.Caption);
  // Set after the caption, so under All the action's hint replaces one that SetCaption derived.
  if (all || FHint == from.Hint) SetHint(now.Hint);
  if (all || FEnabled == from.Enabled) SetEnabled(now.Enabled);
  if (all || FImageIndex == from.ImageIndex) SetImageIndex(now.ImageIndex);
  if (all || FHelpContext == from.HelpContext) SetHelpContext(now.HelpContext);
  if (all || FShortCut == from.ShortCut) SetShortCut(now.ShortCut);
  // While the manager loads, SetVisible writes FLoadedVisible, so the comparison has to read that
  // field too.
  TdxBarItemVisible visible = FBarManager && FBarManager->IsLoading() ? FLoadedVisible : FVisible;
  if (all || visible == from.Visible) SetVisible(now.Visible);
  // Recorded for kept properties as well: the next change is compared with the action's latest
  // values, not with the last ones taken over.
  FFromAction = now;
}

void TdxBarItem::AssignTo(TPersistent* dest) {
  auto* action = dynamic_cast<TCustomAction*>(dest);
  if (!action) {
    TComponent::AssignTo(dest);
    return;
  }
  action->SetCaption(FCaption);
  if (auto* button = dynamic_cast<const TdxBarButton*>(this)) action->SetChecked(button->Down());
  // GetEnabled, not FEnabled, so an item that looks usable during customizing hands over true.
  action->SetEnabled(GetEnabled());
  action->SetHelpContext(FHelpContext);
  action->SetHint(FHint);
  action->SetImageIndex(FImageIndex);
  action->SetShortCut(FShortCut);
  // An action knows only visible or not. ivInCustomizing fits neither, so the action keeps what it
  // has.
  if (FVisible != ivInCustomizing) action->SetVisible(FVisible == ivAlways);
  action->OnExecute = OnClick;
}

namespace {
// The open customizing form shows what items look like (at design time).
void ItemChanged(TdxBarItem* item) {
  // A category below 0 means the item is in none, so there is nothing to refresh.
  if (item->BarManager() && item->Category() >= 0) dxBarCustomizingFormRefreshCommands(item->BarManager());
}
} // namespace

namespace {
// While a form streams its items in, setters store without their rules.
bool ItemLoading(const TdxBarItem* item) {
  return item->ComponentState().Contains(csLoading) || (item->BarManager() && item->BarManager()->IsLoading());
}
} // namespace

// "&Save As..." gives "Save As". Only the first ampersand and the first three dots go, so "Save &&
// Exit" becomes "Save & Exit".
std::string TdxBarItem::GetHintFromCaption(const std::string& caption) {
  std::string hint = caption;
  if (size_t amp = hint.find('&'); amp != std::string::npos) hint.erase(amp, 1);
  if (size_t dots = hint.find("..."); dots != std::string::npos) hint.erase(dots, 3);
  return hint;
}

void TdxBarItem::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  // The hint follows the caption while it is empty or still the caption's.
  bool follows = HintFollowsCaption() && (FHint.empty() || GetShortHint(FHint) == GetHintFromCaption(FCaption));
  FCaption = value;
  // No hint is derived while loading, so the hint in the form stays as it was stored, even an
  // empty one.
  if (ComponentState().Contains(csLoading)) return;
  if (follows) {
    // Only the part before the bar is replaced: with the hint "Open|Opens a file", changing the
    // caption from "&Open..." to "&Load..." gives "Load|Opens a file".
    size_t bar = FHint.find('|');
    FHint = bar == std::string::npos ? GetHintFromCaption(value)
                                     : GetHintFromCaption(value) + "|" + GetLongHint(FHint);
  }
  UpdateBars();
  ItemChanged(this);
}

void TdxBarItem::SetCategory(int value) {
  int old = FCategory;
  if (ItemLoading(this)) {
    FCategory = value;  // the categories may not be read yet
    return;
  }
  // No such category: nothing changes. -1 takes the item out of the
  // categories (the value it starts with).
  if (!FBarManager || value < -1 || value >= FBarManager->Categories()->Count()) return;
  FCategory = value;
  if (!FBarManager->IsCustomizing()) return;
  // A designer's customizing form shows the item where it went; at run
  // time the list of the category shown follows.
  if (old != value) dxBarCustomizingFormItemAdded(this);
  // Runs also when the category stays the same, so setting it again still selects the item in the
  // form.
  dxBarCustomizingFormSelectItem(this, false);
}

void TdxBarItem::SetDescription(const std::string& value) {
  FDescription = value;
  ItemChanged(this);
}

void TdxBarItem::SetName(const std::string& newName) {
  TComponent::SetName(newName);
  dxBarCustomizingFormItemRenamed(this);
}

void TdxBarItem::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  // A repaint is enough here; the bars are not laid out again.
  Update();
}

void TdxBarItem::SetAlign(TdxBarItemAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  UpdateBars();
}

void TdxBarItem::SetVisible(TdxBarItemVisible value) {
  // The value waits in FLoadedVisible until RestoreAfterLoad. FVisible and the links stay
  // untouched until then.
  if (FBarManager && FBarManager->IsLoading()) {
    FLoadedVisible = value;
    return;
  }
  if (FVisible == value) return;
  FVisible = value;
  // A link that shows again comes up in its recent order (no use counted);
  // one that goes moves to the end.
  if (!ComponentState().Contains(csDesigning))
    for (TdxBarItemLink* link : std::vector<TdxBarItemLink*>(FLinks)) {
      // IsVisible decides, not the new value: ivInCustomizing counts as shown while the user
      // customizes, and ivAlways counts as gone for an item without content outside customizing.
      if (IsVisible()) link->MakeRecent(false);
      else link->MoveToRecentBottom();
    }
  UpdateBars();
  // An open menu showing the item lays its rows out again.
  std::vector<TdxBarSubMenuControl*> menus;
  // Menus are collected first, each once, however many links to the item they hold. The rebuilds
  // then run outside the walk over FLinks.
  for (TdxBarItemLink* link : FLinks)
    if (TdxBarSubMenuControl* menu = link->ItemLinks() ? link->ItemLinks()->SubMenuControl() : nullptr;
        menu && std::find(menus.begin(), menus.end(), menu) == menus.end())
      menus.push_back(menu);
  // Rebuilding one menu may close another, so each is checked for being alive just before its
  // turn.
  for (TdxBarSubMenuControl* menu : menus)
    if (TCustomdxBarControl::IsAlive(menu)) dxBarRebuildSubMenu(menu);
  ItemChanged(this);
}

bool TdxBarItem::IsVisible() const {
  bool customizing = FBarManager && FBarManager->IsCustomizing();
  switch (FVisible) {
  // An item without content shows only during customizing.
  case ivAlways: return HasContent() || customizing;
  case ivInCustomizing: return customizing;
  default: return false;
  }
}

bool TdxBarItem::GetEnabled() const {
  // While the user customizes, every command of a category looks usable.
  if (FBarManager && FBarManager->IsCustomizing() && !FBarManager->ComponentState().Contains(csDesigning) &&
      FCategory >= 0)
    return true;
  // The customizing case leaves FEnabled alone, so the real state is back as soon as customizing
  // ends.
  return FEnabled;
}

TdxBarItemLink* TdxBarItem::GetLink(int index) const {
  return index >= 0 && index < GetLinkCount() ? FLinks[static_cast<size_t>(index)] : nullptr;
}

bool TdxBarItem::HasControls() const {
  return std::any_of(FLinks.begin(), FLinks.end(), [](const TdxBarItemLink* link) { return link->Control(); });
}

// True only for an index inside the list, so a caller may use FImageIndex on GetImages() without
// checking it again.
bool TdxBarItem::HasImage() const {
  TCustomImageList* images = GetImages();
  return images && FImageIndex >= 0 && FImageIndex < images->Count();
}

int TdxBarItem::GetIndex() const {
  if (!FBarManager) return -1;
  for (int i = 0; i < FBarManager->GetItemCount(); ++i)
    if (FBarManager->GetItem(i) == this) return i;
  return -1;
}

// Writes the field directly and not through SetVisible, so no link is reordered and no bar is
// rebuilt.
void TdxBarItem::RestoreAfterLoad() {
  FVisible = FLoadedVisible;
}

void TdxBarItem::SetGlyph(TBitmap* value) {
  FGlyph->Assign(value);
  // Transparent where the bottom-left pixel's colour is.
  FGlyph->SetTransparent(!FGlyph->Empty());
  UpdateBars();
  ItemChanged(this);
}

void TdxBarItem::SetShortCut(TShortCut value) {
  if (FShortCut == value) return;
  FShortCut = value;
  Update();
  ItemChanged(this);
}

void TdxBarItem::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  UpdateBars();
}

TCustomImageList* TdxBarItem::GetImages() const { return FBarManager ? FBarManager->Images() : nullptr; }

void TdxBarItem::Update() {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control()) link->Control()->Repaint();
}

void TdxBarItem::UpdateBars() {
  if (FBarManager && FBarManager->IsLoading()) return;
  // Each bar is listed once, so one holding two links to the item is rebuilt a single time, and
  // only after the walk over FLinks has ended.
  std::vector<TdxBar*> bars;
  for (TdxBarItemLink* link : FLinks)
    if (TdxBar* bar = link->Bar(); bar && std::find(bars.begin(), bars.end(), bar) == bars.end()) bars.push_back(bar);
  for (TdxBar* bar : bars) bar->RebuildControl();
}

void TdxBarItem::Click() {
  if (!CanClick() || !GetEnabled()) return;
  if (FBarManager) FBarManager->DoClickItem(this);
  // A handler takes the place of the action, which runs only when OnClick is empty. Nothing after
  // the call touches the item, since the handler may have freed it.
  if (OnClick) OnClick(this);
  else if (FActionLink && FActionLink->Action()) FActionLink->Execute(this);
}

// An exception from a click handler ends here at the application's handler. The overload with a
// link counts on this: it restores its saved state after a plain return.
void TdxBarItem::DirectClick() {
  try {
    DoDirectClick();
  } catch (...) {
    ApplicationHandleException(this);
  }
}

// FDestroyedFlag points to a local variable that the destructor sets, so the item's end can be
// seen without touching the item. Clicks may nest, hence the saved outer flag and link.
void TdxBarItem::DirectClick(TdxBarItemLink* link) {
  bool destroyed = false;
  bool* outerFlag = FDestroyedFlag;
  TdxBarItemLink* outerLink = FClickedLink;
  FDestroyedFlag = &destroyed;
  FClickedLink = link;
  DirectClick();
  // The handler may have freed the item (closing its form).
  if (destroyed) {
    // The destructor knows only the innermost flag, so the news is passed on to the outer click,
    // which must not touch the item either.
    if (outerFlag) *outerFlag = true;
    return;
  }
  // FClickedLink names a link only while its click runs.
  FDestroyedFlag = outerFlag;
  FClickedLink = outerLink;
}

TdxBarItemLink* TdxBarItem::GetActiveLink() const {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control() && link->Control()->Active()) return link;
  return nullptr;
}

bool TdxBarItem::CanSelectByAccel(const TdxBarItemLink* /*link*/) const { return GetEnabled(); }

void TdxBarItem::DoDirectClick() {
  if (CanClick()) {
    Click();
  } else if (GetEnabled()) {
    // Items that refuse CanClick, such as the edit items, still reach the manager and OnClick
    // here, but an action is not executed for them.
    if (FBarManager) FBarManager->DoClickItem(this);
    if (OnClick) OnClick(this);
  }
}

// --- TdxBarButton --------------------------------------------------------------------------

bool TdxBarButton::CanSelectByAccel(const TdxBarItemLink* link) const {
  if (!TdxBarItem::CanSelectByAccel(link)) return false;
  // In a menu every caption shows.
  if (!link || !link->Bar()) return true;
  // A paint style the user gave this link wins over the item's own.
  TdxBarPaintStyle style = link->UserDefine().Contains(udPaintStyle) ? link->UserPaintStyle() : PaintStyle();
  if (style == psCaption || style == psCaptionGlyph) return true;
  // The other styles depend on how the button is actually drawn, so its control is asked. Without
  // a control no caption shows and the accelerator does not select it.
  auto* control = dynamic_cast<const TdxBarButtonControl*>(link->Control());
  return control && control->ShowsCaption();
}

IMPLEMENT_PUBLISHED_CLASS(TdxBarButton) {
  using B = TdxBarButton;
  p.Property("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(false);
  p.Property("ButtonStyle", &B::ButtonStyle, &B::SetButtonStyle).Default(bsDefault);
  p.Property("CloseSubMenuOnClick", &B::CloseSubMenuOnClick, &B::SetCloseSubMenuOnClick).Default(true);
  p.Property("Down", &B::Down, &B::SetDown).Default(false).Stored(std::function<bool(TObject*)>(NotFromAction<B>));
  p.Property("DropDownEnabled", &B::DropDownEnabled, &B::SetDropDownEnabled).Default(true);
  p.Property("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
  p.Property("Glyph", &B::Glyph, &B::SetGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<B*>(o)->Glyph()->Empty(); }));
  p.Property("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  p.Property("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1).Stored(std::function<bool(TObject*)>(ImageIndexStored));
  p.Property("Lowered", &B::Lowered, &B::SetLowered).Default(false);
  p.Property("PaintStyle", &B::PaintStyle, &B::SetPaintStyle).Default(psStandard);
  p.Property("ShortCut", &B::ShortCut, &B::SetShortCut).Default(0).Stored(std::function<bool(TObject*)>(NotFromAction<B>));
  p.Property("UnclickAfterDoing", &B::UnclickAfterDoing, &B::SetUnclickAfterDoing).Default(true);
}

TdxBarButton::TdxBarButton(TComponent* owner) : TdxBarItem(owner) {}

void TdxBarButton::SetPaintStyle(TdxBarPaintStyle value) {
  if (FPaintStyle == value) return;
  FPaintStyle = value;
  if (!ItemLoading(this)) UpdateBars();
}

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle value) {
  if (FButtonStyle == value) return;
  // Stored before SetDown: once the style is no longer bsChecked, the rule that keeps the last
  // button of a group down does not apply, and the button can go up.
  FButtonStyle = value;
  // Whatever the new style, the button is up afterwards.
  SetDown(false);
  if (!ItemLoading(this)) UpdateBars();
  ItemChanged(this);
}

// Group 0 means no group. The style is tested as well because a button keeps its group index when
// its style changes.
std::vector<TdxBarButton*> TdxBarButton::GroupMembers() const {
  std::vector<TdxBarButton*> members;
  if (FGroupIndex == 0 || !BarManager()) return members;
  for (int i = 0; i < BarManager()->GetItemCount(); ++i) {
    auto* other = dynamic_cast<TdxBarButton*>(BarManager()->GetItem(i));
    if (other && other != this && other->FButtonStyle == bsChecked && other->FGroupIndex == FGroupIndex)
      members.push_back(other);
  }
  return members;
}

void TdxBarButton::SetDown(bool value) {
  if (FDown == value) return;
  if (value && FButtonStyle != bsChecked) return;  // only a check button goes down
  // While loading, the value is stored without the group rules, as the other members may not have
  // been read yet.
  bool loading = ItemLoading(this);
  TdxBarButton* release = nullptr;
  if (!loading && FButtonStyle == bsChecked && FGroupIndex != 0) {
    std::vector<TdxBarButton*> group = GroupMembers();
    auto down = std::find_if(group.begin(), group.end(), [](const TdxBarButton* b) { return b->FDown; });
    if (value) {
      if (down != group.end()) release = *down;
    } else if (!FAllowAllUp && down == group.end()) {
      return;  // the last button down of its group stays down
    }
  }
  FDown = value;
  if (loading) return;
  Update();
  // The other button goes up only after this one is down. With A down and B pressed, A's own
  // SetDown(false) finds B down and lets go; in the reverse order A would be the last one down and
  // stay so.
  if (release) release->SetDown(false);
}

void TdxBarButton::SetGroupIndex(int value) {
  if (FGroupIndex == value) return;
  // Only a check button can join a group; for other styles the index becomes 0.
  FGroupIndex = FButtonStyle == bsChecked ? value : 0;
  // The new index is already in place, so outside loading the new group's rule decides: the button
  // stays down if AllowAllUp is off and no other member is down.
  SetDown(false);
}

void TdxBarButton::SetAllowAllUp(bool value) {
  FAllowAllUp = value;
  // Without a group the value stays with this button.
  if (FGroupIndex == 0 || !BarManager()) return;
  // The whole group shares it, whatever each member's style.
  for (int i = 0; i < BarManager()->GetItemCount(); ++i)
    if (auto* other = dynamic_cast<TdxBarButton*>(BarManager()->GetItem(i)); other && other->FGroupIndex == FGroupIndex)
      other->FAllowAllUp = value;
}

void TdxBarButton::SetDropDownEnabled(bool value) {
  if (FDropDownEnabled == value) return;
  FDropDownEnabled = value;
  // The control is only repainted; the bar is not rebuilt.
  if (!ItemLoading(this)) Update();
}

void TdxBarButton::SetLowered(bool value) {
  if (FLowered == value) return;
  FLowered = value;
  if (!ItemLoading(this)) UpdateBars();
}

// Down changes before the base class fires OnClick, so a handler reads the new state. The click is
// reported even when the group keeps the button down.
void TdxBarButton::Click() {
  // The group rules decide whether the button may go up.
  if (FButtonStyle == bsChecked && GetEnabled()) SetDown(!FDown);
  TdxBarItem::Click();
}

void TdxBarButton::ActionChange(TBasicAction* action, TActionTake take) {
  // The action's Checked is the button's Down, taken like the other values.
  auto* a = dynamic_cast<TCustomAction*>(action);
  // Read before the base call, which overwrites FFromAction with values that do not include
  // Checked. It is recorded again at the end.
  bool from = take == TActionTake::Linked ? FFromAction.Checked : false;
  bool takeDown = a && (take == TActionTake::All || FDown == from);
  TdxBarItem::ActionChange(action, take);
  if (!a) return;
  if (takeDown) SetDown(a->Checked());
  FFromAction.Checked = a->Checked();
}

void TdxBarButton::SetDropDownMenu(TdxBarPopupMenu* value) {
  if (FDropDownMenu == value) return;
  // The old menu's notification is withdrawn, so its later end no longer concerns this button.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = value;
  if (value) value->FreeNotification(this);
}

// Opens the menu at a screen point and returns true only if its window is still open afterwards.
// The window is then tied to the button and to the bar or menu the button lies in.
bool TdxBarButton::DropDown(TdxBarItemControl* control, TPoint at, bool byMouse) {
  TdxBarPopupMenu* menu = FDropDownMenu;
  if (!menu) return false;
  TCustomdxBarControl* parent = control ? control->Parent() : nullptr;
  bool placed = parent && parent->HandleAllocated();
  // The menu keeps clear of the button, opening beside it in a menu or down
  // a vertical bar and below it elsewhere.
  TRect avoid = placed ? parent->GetItemScreenRect(control) : TRect{};
  bool side = parent && (parent->IsMenuWindow() || parent->IsVertical());
  TRect bounds = control ? control->Bounds() : TRect{};
  // The mode is on only around PopupEx and is switched off on the error path too, so later popups
  // of the same menu are not affected.
  menu->SetNonModalDropDown(true, placed ? parent->Handle() : nullptr);
  try {
    // One of the two sizes is always 0: a button 60 wide and 22 high passes 60 and 0 in a menu or
    // on a vertical bar, and 0 and 22 on a horizontal one.
    menu->PopupEx(at.X, at.Y, side ? bounds.Width() : 0, side ? 0 : bounds.Height(), byMouse, &avoid);
  } catch (...) {
    menu->SetNonModalDropDown(false);
    throw;
  }
  menu->SetNonModalDropDown(false);
  TdxBarSubMenuControl* window = menu->GetSubMenuControl();
  // The popup may have shown nothing or be closing already; then there is no window to tie to the
  // button.
  if (!window || window->Closing()) return false;
  window->OpenerButton = dynamic_cast<TdxBarButtonControl*>(control);
  // The parent is checked again because it may have gone while the menu was opening.
  if (parent && TCustomdxBarControl::IsAlive(parent)) {
    // The window the button lies in knows the menu as the one it opened.
    if (auto* other = parent->ChildBar(); other && other != window && TCustomdxBarControl::IsAlive(other))
      other->CloseWindow();
    // Both directions are set, after another open child window has been closed, so the parent has
    // one child at a time.
    parent->SetChildBar(window);
    window->SetParentBar(parent);
  }
  // Opened from the keyboard, the menu starts on its first selectable row; with the mouse nothing
  // is selected yet.
  if (!byMouse) window->SetSelectedControl(window->FirstSelectable());
  return true;
}

void TdxBarButton::Notification(TComponent* component, TOperation operation) {
  TdxBarItem::Notification(component, operation);
  // Reached through the free notification asked for in SetDropDownMenu, so a freed menu leaves no
  // dangling pointer.
  if (operation == opRemove && component == FDropDownMenu) FDropDownMenu = nullptr;
}

}  // namespace tarnel::bars
