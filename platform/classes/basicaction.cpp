// Basic actions and their links.
#include "platform/classes/basicaction.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"

// --- TBasicActionLink --------------------------------------------------------

IMPLEMENT_CLASS(TBasicActionLink)

TBasicActionLink::TBasicActionLink(TObject* client) : FClient(client) {}

// Leaves the action's list so that the action does not call a freed link. FAction is already null
// if the action died first.
TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

// Moves the registration along with the pointer, so a link is listed only with the action it
// points to. Null detaches it.
void TBasicActionLink::SetAction(TBasicAction* value) {
  if (FAction == value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = value;
  if (value) value->RegisterChanges(this);
}

// Lends the action a target for one run and then puts the previous one back, so a nested run does
// not leave its own target behind.
bool TBasicActionLink::Execute(TComponent* target) {
  if (!FAction) return false;
  // Kept in a local because the handler may free this link, after which FAction can no longer be
  // read.
  TBasicAction* action = FAction;
  TLifeWatch actionLife = action->FLife.Watch();
  TComponent* previous = action->ActionComponent();
  action->SetActionComponent(target);
  // The handler may free this link, the action or both (a command that
  // closes its own form): only what is left is touched afterwards.
  auto restore = [&] {
    if (actionLife.Alive()) action->SetActionComponent(previous);
  };
  bool result = false;
  try {
    result = action->Execute();
  } catch (...) {
    // A throwing handler must not leave its target set either.
    restore();
    throw;
  }
  restore();
  return result;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// --- TBasicAction ---------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TBasicAction) {
  p.Event("OnExecute", &TBasicAction::OnExecute);
  p.Event("OnUpdate", &TBasicAction::OnUpdate);
}

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() {
  Destroying();
  // Links outlive their action: they forget it, and their clients hear of
  // it through the component notification.
  while (!FClients.empty()) {
    TBasicActionLink* link = FClients.back();
    FClients.pop_back();
    // Cleared directly, since the link's destructor would otherwise call UnRegisterChanges on a
    // freed action.
    link->FAction = nullptr;
  }
}

// True means that a handler was called, not that it succeeded.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// Asks the new component for a free notification and cancels the old request, so that Notification
// can drop the pointer when the component goes away.
void TBasicAction::SetActionComponent(TComponent* value) {
  if (FActionComponent == value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = value;
  if (value) value->FreeNotification(this);
}

void TBasicAction::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FActionComponent) FActionComponent = nullptr;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  // Listed once however often it registers, so one change reaches it once.
  if (std::find(FClients.begin(), FClients.end(), link) == FClients.end()) FClients.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), link), FClients.end());
}

void TBasicAction::Change() {
  // Loops over a copy, because an OnChange handler that calls SetAction alters FClients and would
  // invalidate the iteration.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) link->Change();
}
