// Item groups: components of the manager's form that switch the enabled
// state and visibility of many items (and of other groups) at once.
#pragma once

#include <string>
#include <vector>

#include "bars/items/baritem.h"
#include "platform/classes/component.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarManager;

class TdxBarGroup : public TComponent {
  DECLARE_CLASS(TdxBarGroup, TComponent)
public:
  explicit TdxBarGroup(TComponent* owner);
  ~TdxBarGroup() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* value);
  bool Enabled() const { return FEnabled; }
  // Every member item and group takes the value (under the manager's paint
  // lock); while the group loads only the value is kept.
  void SetEnabled(bool value);
  TdxBarItemVisible Visible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible value);

  // Members: items and groups. Adding nil, a member again or another kind
  // of component does nothing; a group that would contain itself raises
  // "You cannot create recursive groups".
  void Add(TComponent* component);
  void Remove(TComponent* component);
  int IndexOf(TComponent* component) const;
  void Move(int curIndex, int newIndex);
  int Count() const { return static_cast<int>(FMembers.size()); }
  TComponent* Items(int index) const { return FMembers.at(index); }
  // Whether the group holds `component` at any depth.
  bool Contains(const TComponent* component) const;
  // The position in the manager's group list.
  int GetIndex() const;
  void SetIndex(int value);

  // Streamed inside the manager, like the items.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The open customizing form follows a renamed group.
  void SetName(const std::string& newName) override;

private:
  TdxBarManager* FBarManager = nullptr;
  bool FEnabled = true;
  TdxBarItemVisible FVisible = ivAlways;
  std::vector<TComponent*> FMembers;
  // Member names read from a form, resolved in Loaded.
  std::vector<std::string> FLoadedNames;
};

// A new group owned by the manager's form and added to the manager.
TdxBarGroup* dxBarCreateGroup(TdxBarManager* manager);

}  // namespace tarnel::bars
