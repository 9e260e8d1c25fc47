// Actions at their most basic: a command with OnExecute and OnUpdate that
// links (controls, menu items, ...) follow, and that can act on a target
// component (standard actions that work on the focused edit, a dataset).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/lifetoken.h"

class TBasicAction;
class TCustomActionList;

// The client side of a link to an action; the action tells its links of
// every change through Change (OnChange).
class TBasicActionLink : public TObject {
  DECLARE_CLASS(TBasicActionLink, TObject)
public:
  explicit TBasicActionLink(TObject* client);
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* value);
  // Runs the action with `target` as its action component.
  virtual bool Execute(TComponent* target = nullptr);
  virtual bool Update();
  TNotifyEvent OnChange;

protected:
  friend class TBasicAction;
  virtual void Change();
  TObject* FClient;
  TBasicAction* FAction = nullptr;

};

using TActionEvent = TEventHandler<void(TBasicAction* Action, bool& Handled)>;
using THintEvent = TEventHandler<void(std::string& HintStr, bool& CanShow)>;

class TBasicAction : public TComponent {
  DECLARE_CLASS(TBasicAction, TComponent)
public:
  explicit TBasicAction(TComponent* owner);
  ~TBasicAction() override;

  // Standard actions work on a target (the focused edit, ...).
  virtual bool HandlesTarget(TObject* target) { return false; }
  virtual void UpdateTarget(TObject* target) {}
  virtual void ExecuteTarget(TObject* target) {}
  // OnExecute; false when nothing handled the action.
  virtual bool Execute();
  // OnUpdate; false when nothing handled the update.
  virtual bool Update();
  // The component that triggered the running execution.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* value);

  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);
  void Notification(TComponent* component, TOperation operation) override;

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

protected:
  friend class TCustomActionList;
  // Tells every link (OnChange of each).
  virtual void Change();
  std::vector<TBasicActionLink*> FClients;

private:
  friend class TBasicActionLink;
  TComponent* FActionComponent = nullptr;
  // Expires with the action: a handler may free the action it runs.
  TLifeToken FLife;
};
