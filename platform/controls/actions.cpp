// Actions, action lists and action links.
#include "platform/controls/actions.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// --- TContainedAction ---------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TContainedAction) {
  p.Property("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
}

TContainedAction::TContainedAction(TComponent* owner) : TBasicAction(owner) {}

TContainedAction::~TContainedAction() {
  // Leaves the list first, so the list keeps no pointer to a dead action.
  if (FActionList) FActionList->RemoveAction(this);
}

// Membership is recorded on both sides, in FActionList here and in the list's FActions.
// RemoveAction and AddAction change the two together, so this method leaves the field to them.
// Null only detaches.
void TContainedAction::SetActionList(TCustomActionList* value) {
  if (FActionList == value) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (value) value->AddAction(this);
}

int TContainedAction::Index() const { return FActionList ? FActionList->IndexOfAction(this) : -1; }

void TContainedAction::SetIndex(int value) {
  if (!FActionList) return;
  auto& list = FActionList->FActions;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The position counts after the removal, and out-of-range values are clamped. With A, B, C,
  // moving A to 2 leaves B, C and inserts at the end, giving B, C, A; a value of 99 is clamped to
  // 2 and gives the same.
  list.insert(list.begin() + std::clamp(value, 0, static_cast<int>(list.size())), this);
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* value) {
  if (!value) {
    SetActionList(nullptr);
    return;
  }
  auto* list = dynamic_cast<TCustomActionList*>(value);
  // Only an action list can be the parent; the error names both components, and the action stays
  // in its present list.
  if (!list)
    throw EInvalidOperation("Action '" + Name() + "' cannot belong to '" + value->Name() + "': " +
                            value->ClassName() + " is not an action list");
  SetActionList(list);
}

// Offers the action to four stages in turn: the list's OnExecute, the application, the base class,
// and last a CM_ACTIONEXECUTE dispatch. The first that returns true ends the search, so a list
// handler can take an action away from its own handler. Without a list or an application those
// stages are passed over.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (Application && Application->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  return Application && Application->DispatchAction(CM_ACTIONEXECUTE, this);
}

// Uses the same order of stages as Execute, so whoever has first say on running an action also has
// it on its state.
bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (Application && Application->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  return Application && Application->DispatchAction(CM_ACTIONUPDATE, this);
}

// --- TCustomAction ----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomAction) {
  p.Property("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
  p.Property("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
  p.Property("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
  p.Property("DisableIfNoHandler", &TCustomAction::DisableIfNoHandler, &TCustomAction::SetDisableIfNoHandler)
      .Default(true);
  p.Property("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
  p.Property("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext).Default(0);
  p.Property("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
  p.Property("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
  p.Property("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(0);
  p.Property("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
  p.Event("OnHint", &TCustomAction::OnHint);
}

TCustomAction::TCustomAction(TComponent* owner) : TContainedAction(owner) {}

TCustomAction::~TCustomAction() = default;

// The images belong to the list, so an action outside a list has none and its ImageIndex refers to
// nothing.
TCustomImageList* TCustomAction::Images() const { return ActionList() ? ActionList()->Images() : nullptr; }

namespace {
// Tells every link that follows the property.
template <class F>
void ForLinks(const std::vector<TBasicActionLink*>& clients, F&& f) {
  // Walks a copy, since f may cause links to be added or removed. Links that are not TActionLink
  // are passed over.
  for (TBasicActionLink* c : std::vector<TBasicActionLink*>(clients))
    if (auto* link = dynamic_cast<TActionLink*>(c)) f(link);
}
} // namespace

// The links are told before the field changes, and the other setters keep this order too. A
// control link counts as linked while its control still shows the action's old value. With the
// action and one button at "Open" and a second button at "Open file", setting "Load" changes the
// first button and leaves the second. Assigning FCaption first would make the first button look
// customised as well, and it would miss the change.
void TCustomAction::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsCaptionLinked()) l->SetCaption(value); });
  FCaption = value;
  Change();
}

void TCustomAction::SetChecked(bool value) {
  if (FChecked == value) return;
  // TControlActionLink does not override this test, so without a further override each link to a
  // custom action is told.
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsCheckedLinked()) l->SetChecked(value); });
  FChecked = value;
  Change();
}

void TCustomAction::SetEnabled(bool value) {
  // An unchanged value ends here, so neither links nor Change run; Update can therefore call this
  // repeatedly at no cost to the clients.
  if (FEnabled == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsEnabledLinked()) l->SetEnabled(value); });
  FEnabled = value;
  Change();
}

void TCustomAction::SetVisible(bool value) {
  if (FVisible == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsVisibleLinked()) l->SetVisible(value); });
  FVisible = value;
  Change();
}

void TCustomAction::SetHint(const std::string& value) {
  if (FHint == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsHintLinked()) l->SetHint(value); });
  FHint = value;
  Change();
}

void TCustomAction::SetImageIndex(TImageIndex value) {
  if (FImageIndex == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsImageIndexLinked()) l->SetImageIndex(value); });
  FImageIndex = value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
  if (FShortCut == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsShortCutLinked()) l->SetShortCut(value); });
  FShortCut = value;
  Change();
}

void TCustomAction::SetHelpContext(int32_t value) {
  if (FHelpContext == value) return;
  ForLinks(FClients, [&](TActionLink* l) { if (l->IsHelpContextLinked()) l->SetHelpContext(value); });
  FHelpContext = value;
  Change();
}

bool TCustomAction::Execute() {
  // Updating first lets the handlers settle Enabled for the present state, so the test below does
  // not use a stale value.
  Update();
  if (!FEnabled) return false;
  // Toggled before the handlers run, so they see the new Checked value.
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

bool TCustomAction::Update() {
  // True when some update stage took the action. If none did, DisableIfNoHandler is set and
  // OnExecute is empty, the action is disabled, and Execute, which calls this first, then returns
  // false. An action served only by its list's OnExecute therefore needs an update handler that
  // reports it handled, or DisableIfNoHandler off.
  bool handled = TContainedAction::Update();
  // An action nobody can run is shown disabled; a handler that appears
  // later (or an update handler) enables it again.
  if (!handled && FDisableIfNoHandler && !OnExecute) SetEnabled(false);
  return handled;
}

// The handler may rewrite the text in place and may clear canShow to suppress the hint; without a
// handler the hint is shown unchanged.
bool TCustomAction::DoHint(std::string& hintStr) {
  bool canShow = true;
  if (OnHint) OnHint(hintStr, canShow);
  return canShow;
}

// The setters are used so that this action's own links follow the copied values; the events are
// copied directly. Category and list membership stay as they are. A source of another class goes
// to the base class.
void TCustomAction::Assign(TPersistent* source) {
  if (auto* a = dynamic_cast<TCustomAction*>(source)) {
    SetAutoCheck(a->FAutoCheck);
    SetCaption(a->FCaption);
    SetChecked(a->FChecked);
    SetEnabled(a->FEnabled);
    SetHelpContext(a->FHelpContext);
    SetHint(a->FHint);
    SetImageIndex(a->FImageIndex);
    SetShortCut(a->FShortCut);
    SetVisible(a->FVisible);
    SetDisableIfNoHandler(a->FDisableIfNoHandler);
    OnExecute = a->OnExecute;
    OnUpdate = a->OnUpdate;
    OnHint = a->OnHint;
    return;
  }
  TContainedAction::Assign(source);
}

IMPLEMENT_CLASS(TAction)

TAction::TAction(TComponent* owner) : TCustomAction(owner) {}

// The constructor turns DisableIfNoHandler off, so Update does not disable the action for having
// no OnExecute.
IMPLEMENT_CLASS(THintAction)

THintAction::THintAction(TComponent* owner) : TCustomAction(owner) { SetDisableIfNoHandler(false); }

// --- TCustomActionList ----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomActionList) {
  p.Property("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
  p.Event("OnChange", &TCustomActionList::OnChange);
  p.Event("OnExecute", &TCustomActionList::OnExecute);
  p.Event("OnUpdate", &TCustomActionList::OnUpdate);
}

TCustomActionList::TCustomActionList(TComponent* owner)
    : TComponent(owner), FImageChangeLink(std::make_unique<TChangeLink>()) {
  // Capturing this works because the list owns the link and unregisters it before the link is
  // freed.
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
}

TCustomActionList::~TCustomActionList() {
  Destroying();
  // The image list holds a raw pointer to the link, so it must let go before the unique_ptr member
  // destroys it.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  // The actions are detached, not deleted. With the pointer cleared, an action destroyed later
  // does not call RemoveAction on a list that is gone.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->FActionList = nullptr;
  FActions.clear();
}

void TCustomActionList::AddAction(TContainedAction* action) {
  if (action->FActionList == this) return;
  // An action belongs to one list at a time. The old list drops it, and reports its own change,
  // before this one takes it.
  if (action->FActionList) action->FActionList->RemoveAction(action);
  FActions.push_back(action);
  action->FActionList = this;
  action->FreeNotification(this);
  // Comes last, so that handlers find the action already in the list and pointing back to it.
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
  auto it = std::find(FActions.begin(), FActions.end(), action);
  // A second removal does nothing, which lets the action's destructor, SetActionList and
  // Notification all call this freely.
  if (it == FActions.end()) return;
  FActions.erase(it);
  action->FActionList = nullptr;
  // No change is reported while the list is being destroyed, since handlers would meet a
  // half-dismantled object.
  if (!ComponentState().Contains(csDestroying)) Change();
}

int TCustomActionList::IndexOfAction(const TContainedAction* action) const {
  auto it = std::find(FActions.begin(), FActions.end(), action);
  return it == FActions.end() ? -1 : static_cast<int>(it - FActions.begin());
}

void TCustomActionList::SetImages(TCustomImageList* value) {
  // When LinkImageList returns false, no change is reported.
  if (!LinkImageList(FImages, value, FImageChangeLink.get(), this)) return;
  Change();
}

void TCustomActionList::ImageListChange(TObject*) { Change(); }

// OnChange runs before the copy is taken, so actions it adds or removes are already accounted for
// in the loop. The copy then allows the list to change while the actions notify their clients.
void TCustomActionList::Change() {
  if (OnChange) OnChange(this);
  // Clients re-read the actions (their images) when the list changes.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->Change();
}

// The handler sets handled to true to stop TContainedAction::Execute from trying its later stages.
// Without a handler the answer is false and the search goes on.
bool TCustomActionList::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  if (OnExecute) OnExecute(action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TMessage& keyMessage) {
  TShortCut shortCut = ::ShortCut(static_cast<uint16_t>(keyMessage.WParam), KeyDataToShiftState(keyMessage.LParam));
  // Zero is the value of an action without a shortcut, so without this test a key that maps to 0
  // would run the first such action.
  if (shortCut == 0) return false;
  // A copy again, because Execute runs handlers that may change the list. The first action with
  // the shortcut decides the result, even when it returns false; later ones with the same shortcut
  // are not tried.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* action = dynamic_cast<TCustomAction*>(a);
    if (!action || action->ShortCut() != shortCut) continue;
    // A disabled action (after its update) leaves the key to the control.
    return action->Execute();
  }
  return false;
}

void TCustomActionList::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // Passes on only the actions that root owns, in list order. The loop walks FActions itself, so
  // proc must not add or remove actions.
  for (TContainedAction* a : FActions)
    if (a->Owner() == root) proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* child, int order) {
  // Children that are not actions of this list are ignored; SetIndex clamps the order.
  if (auto* a = dynamic_cast<TContainedAction*>(child); a && a->FActionList == this) a->SetIndex(order);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FImages) {
    // Cleared before Change, so clients that read the images again get null and not the image list
    // being removed.
    FImages = nullptr;
    Change();
  }
  // Covers any action, since RemoveAction ignores those that are not in this list.
  if (auto* a = dynamic_cast<TContainedAction*>(component)) RemoveAction(a);
}

IMPLEMENT_CLASS(TActionList)

TActionList::TActionList(TComponent* owner) : TCustomActionList(owner) {}

// --- Links ----------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TActionLink)

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// The base tests ask only whether the action is a TCustomAction; a null or other action counts as
// not linked. Derived links narrow them by comparing values.
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }

IMPLEMENT_CLASS(TControlActionLink)

TControlActionLink::TControlActionLink(TControl* client) : TActionLink(client), FControl(client) {}

// Linked means that control and action agree at this moment; no flag is stored. Giving the control
// a text of its own therefore unlinks it, and setting it back to the action's caption links it
// again.
bool TControlActionLink::IsCaptionLinked() {
  TCustomAction* a = CustomAction();
  return a && FControl->GetText() == a->Caption();
}

// Traced with the action enabled and the control disabled by hand: disabling the action finds
// false against true and leaves the control alone. Both are now false, so enabling the action next
// finds them equal and enables the control too.
bool TControlActionLink::IsEnabledLinked() {
  TCustomAction* a = CustomAction();
  return a && FControl->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHelpContextLinked() {
  TCustomAction* a = CustomAction();
  return a && FControl->HelpContext() == a->HelpContext();
}

bool TControlActionLink::IsHintLinked() {
  TCustomAction* a = CustomAction();
  return a && FControl->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() {
  TCustomAction* a = CustomAction();
  return a && FControl->Visible() == a->Visible();
}

// These setters write to the control without testing the link; the action's setters ask the
// matching test first. At that moment the action still holds its old value, so code reacting to
// the control's change must not expect the new one there.
void TControlActionLink::SetCaption(const std::string& value) { FControl->SetText(value); }
void TControlActionLink::SetEnabled(bool value) { FControl->SetEnabled(value); }
void TControlActionLink::SetHelpContext(int32_t value) { FControl->SetHelpContext(value); }
void TControlActionLink::SetHint(const std::string& value) { FControl->SetHint(value); }
void TControlActionLink::SetVisible(bool value) { FControl->SetVisible(value); }
