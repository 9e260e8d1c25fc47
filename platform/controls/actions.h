// Actions: commands with a caption, hint, enabled and checked state, an
// image and a shortcut, kept in action lists and linked to the controls and
// menu items that trigger them. A linked client takes over the action's
// properties whenever they change; when the application idles, every
// visible linked client asks its action to update itself (OnUpdate).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/basicaction.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/classes/shortcuts.h"

class TBasicAction;
class TCustomActionList;
class TCustomImageList;
class TChangeLink;
class TControl;

using TImageIndex = int32_t;

// An action that belongs to an action list and is streamed as its child.
class TContainedAction : public TBasicAction {
  DECLARE_CLASS(TContainedAction, TBasicAction)
public:
  explicit TContainedAction(TComponent* owner);
  ~TContainedAction() override;

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& value) { FCategory = value; }
  int Index() const;
  void SetIndex(int value);

  // Asks, in turn, the list's OnExecute, the application's OnActionExecute,
  // the action's OnExecute, and the active form's controls (CM_ACTIONEXECUTE).
  bool Execute() override;
  // The same chain for updates.
  bool Update() override;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  std::string FCategory;
};

class TCustomAction : public TContainedAction {
  DECLARE_CLASS(TCustomAction, TContainedAction)
public:
  explicit TCustomAction(TComponent* owner);
  ~TCustomAction() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value);
  TImageIndex ImageIndex() const { return FImageIndex; }
  void SetImageIndex(TImageIndex value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool value) { FAutoCheck = value; }
  // An action nobody handles (no OnExecute, no update handler) is disabled
  // by its update.
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool value) { FDisableIfNoHandler = value; }
  // The list's image list (nullptr without a list).
  TCustomImageList* Images() const;

  // Nothing for a disabled action (after updating it); a checked-toggling
  // action flips Checked first.
  bool Execute() override;
  bool Update() override;
  // OnHint may change the hint text or keep it from being shown.
  virtual bool DoHint(std::string& hintStr);

  THintEvent OnHint;

  void Assign(TPersistent* source) override;

private:
  std::string FCaption;
  std::string FHint;
  TImageIndex FImageIndex = -1;
  TShortCut FShortCut = 0;
  int32_t FHelpContext = 0;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FAutoCheck = false;
  bool FDisableIfNoHandler = true;
};

class TAction : public TCustomAction {
  DECLARE_CLASS(TAction, TCustomAction)
public:
  explicit TAction(TComponent* owner);
};

// The action the application runs whenever its hint text changes, so that
// a status bar (or whoever handles it) can show the long hint.
class THintAction : public TCustomAction {
  DECLARE_CLASS(THintAction, TCustomAction)
public:
  explicit THintAction(TComponent* owner);
};

class TCustomActionList : public TComponent {
  DECLARE_CLASS(TCustomActionList, TComponent)
public:
  explicit TCustomActionList(TComponent* owner);
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction* Actions(int index) const { return FActions[static_cast<size_t>(index)]; }
  void AddAction(TContainedAction* action);
  void RemoveAction(TContainedAction* action);
  int IndexOfAction(const TContainedAction* action) const;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);

  // OnExecute and OnUpdate of the list see every action first.
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  // Runs the action whose shortcut is the key of a key message; false
  // (the key goes on to the control) when there is none or it did not run.
  bool IsShortCut(TMessage& keyMessage);

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void Notification(TComponent* component, TOperation operation) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

protected:
  virtual void Change();

private:
  friend class TContainedAction;
  void ImageListChange(TObject* sender);
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
};

class TActionList : public TCustomActionList {
  DECLARE_CLASS(TActionList, TCustomActionList)
public:
  explicit TActionList(TComponent* owner);
};

// A link that copies an action's properties to its client through the
// Set* operations, for those properties that IsXxxLinked says follow it.
class TActionLink : public TBasicActionLink {
  DECLARE_CLASS(TActionLink, TBasicActionLink)
public:
  using TBasicActionLink::TBasicActionLink;
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  virtual bool IsEnabledLinked();
  virtual bool IsHelpContextLinked();
  virtual bool IsHintLinked();
  virtual bool IsImageIndexLinked();
  virtual bool IsShortCutLinked();
  virtual bool IsVisibleLinked();
  virtual void SetCaption(const std::string& value) {}
  virtual void SetChecked(bool value) {}
  virtual void SetEnabled(bool value) {}
  virtual void SetHelpContext(int32_t value) {}
  virtual void SetHint(const std::string& value) {}
  virtual void SetImageIndex(TImageIndex value) {}
  virtual void SetShortCut(TShortCut value) {}
  virtual void SetVisible(bool value) {}

protected:
  TCustomAction* CustomAction() const;
};

// The link of a control: caption, enabled state, hint, help context and
// visibility follow the action.
class TControlActionLink : public TActionLink {
  DECLARE_CLASS(TControlActionLink, TActionLink)
public:
  explicit TControlActionLink(TControl* client);
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsVisibleLinked() override;
  void SetCaption(const std::string& value) override;
  void SetEnabled(bool value) override;
  void SetHelpContext(int32_t value) override;
  void SetHint(const std::string& value) override;
  void SetVisible(bool value) override;

protected:
  TControl* Control() const { return FControl; }

private:
  TControl* FControl;
};
