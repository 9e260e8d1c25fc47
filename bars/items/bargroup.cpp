// Item groups and their streaming (member names resolved at Loaded).
#include "bars/items/bargroup.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/customizing/barcustomizing.h"
#include "bars/manager/barmanager.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Keeps a list of plain pointers to bar items and other groups, and pushes an enabled state or
// visibility down to them, nested groups included. The members are not owned: Add asks each one
// for a free notification, and Notification takes a dying one out of the list. On streaming the
// members travel as names, which wait in FLoadedNames until Loaded turns them into pointers
// through Add. SetBarManager keeps the group and its manager in step, and the customizing form is
// told when the membership or a name changes.
IMPLEMENT_PUBLISHED_CLASS(TdxBarGroup) {
  using G = TdxBarGroup;
  p.Property("Enabled", &G::Enabled, &G::SetEnabled).Default(true);
  p.Property("Visible", &G::Visible, &G::SetVisible).Default(ivAlways);
}

TdxBarGroup::TdxBarGroup(TComponent* owner) : TComponent(owner) {}

TdxBarGroup::~TdxBarGroup() {
  // With the flag set, Remove no longer refreshes the customizing form and the setters stop at
  // their own field.
  SetComponentStateFlag(csDestroying, true);
  if (FBarManager) FBarManager->RemoveGroup(this);
}

void TdxBarGroup::SetBarManager(TdxBarManager* value) {
  if (FBarManager == value) return;
  if (FBarManager) FBarManager->RemoveGroup(this);
  FBarManager = value;
  if (FBarManager) {
    FBarManager->AddGroup(this);
    // When the manager dies first, Notification clears FBarManager, so the destructor does not
    // call into a freed manager.
    FBarManager->FreeNotification(this);
  }
}

TComponent* TdxBarGroup::GetParentComponent() const { return FBarManager; }

void TdxBarGroup::SetParentComponent(TComponent* value) {
  auto* manager = dynamic_cast<TdxBarManager*>(value);
  // Null passes this test and just detaches the group. The check comes before any change, so a
  // refused parent leaves the group where it was.
  if (value && !manager)
    throw EComponentError(Format("%s: a bar group's parent must be a TdxBarManager, not %s",
                                 {Name(), value->ClassName()}));
  SetBarManager(manager);
}

namespace {
// Switches every member under the manager's paint lock.
template <typename Apply>
void ForMembers(TdxBarManager* manager, const std::vector<TComponent*>& members, Apply apply) {
  // The old lock state is kept because groups nest: if A holds B, B finds the lock already on and
  // puts it back on, and only A's call releases it.
  bool locked = manager && manager->LockUpdate();
  if (manager) manager->SetLockUpdate(true);
  // The saved lock comes back also when a member raises.
  TScopeExit restore([&] {
    if (manager) manager->SetLockUpdate(locked);
  });
  // A copy is walked, so a setter that changes the membership cannot invalidate the loop.
  for (TComponent* c : std::vector<TComponent*>(members)) apply(c);
}
} // namespace

void TdxBarGroup::SetEnabled(bool value) {
  // There is no test for an unchanged value: setting the same one again brings members that were
  // switched on their own back into line.
  FEnabled = value;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  ForMembers(FBarManager, FMembers, [value](TComponent* c) {
    if (auto* item = dynamic_cast<TdxBarItem*>(c)) item->SetEnabled(value);
    else if (auto* group = dynamic_cast<TdxBarGroup*>(c)) group->SetEnabled(value);
  });
}

void TdxBarGroup::SetVisible(TdxBarItemVisible value) {
  FVisible = value;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  ForMembers(FBarManager, FMembers, [value](TComponent* c) {
    if (auto* item = dynamic_cast<TdxBarItem*>(c)) item->SetVisible(value);
    else if (auto* group = dynamic_cast<TdxBarGroup*>(c)) group->SetVisible(value);
  });
}

// Searches depth first and ends because Add refuses cycles. A group does not contain itself, which
// is why Add tests for that separately.
bool TdxBarGroup::Contains(const TComponent* component) const {
  for (TComponent* c : FMembers) {
    if (c == component) return true;
    if (auto* group = dynamic_cast<const TdxBarGroup*>(c); group && group->Contains(component)) return true;
  }
  return false;
}

void TdxBarGroup::Add(TComponent* component) {
  if (!component || IndexOf(component) >= 0) return;
  auto* group = dynamic_cast<TdxBarGroup*>(component);
  if (!group && !dynamic_cast<TdxBarItem*>(component)) return;
  // With B already in A, B.Add(A) raises because A contains B. Without this, Contains and the
  // setters would recurse for ever.
  if (group && (group == this || group->Contains(this))) throw Exception("You cannot create recursive groups");
  FMembers.push_back(component);
  component->FreeNotification(this);
  if (FBarManager) dxBarCustomizingFormGroupItemsChanged(FBarManager);
}

void TdxBarGroup::Remove(TComponent* component) {
  // The erase count tells whether anything was removed, so a component that was no member causes
  // no refresh.
  if (std::erase(FMembers, component) && FBarManager && !ComponentState().Contains(csDestroying))
    dxBarCustomizingFormGroupItemsChanged(FBarManager);
}

int TdxBarGroup::IndexOf(TComponent* component) const {
  auto it = std::find(FMembers.begin(), FMembers.end(), component);
  return it == FMembers.end() ? -1 : static_cast<int>(it - FMembers.begin());
}

// newIndex is the position after the move: in a, b, c, d, Move(0, 2) gives b, c, a, d. A bad index
// changes nothing.
void TdxBarGroup::Move(int curIndex, int newIndex) {
  if (curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count() || curIndex == newIndex) return;
  TComponent* c = FMembers[curIndex];
  FMembers.erase(FMembers.begin() + curIndex);
  FMembers.insert(FMembers.begin() + newIndex, c);
}

int TdxBarGroup::GetIndex() const { return FBarManager ? FBarManager->IndexOfGroup(this) : -1; }

void TdxBarGroup::SetIndex(int value) {
  if (FBarManager) FBarManager->MoveGroup(this, value);
}

void TdxBarGroup::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  filer.DefineProperty(
      "Items",
      [this](TReader& reader) {
        // Names are only collected here, as the components they stand for may come later in the
        // stream.
        reader.ReadListBegin();
        while (!reader.EndOfList()) FLoadedNames.push_back(reader.ReadString());
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (TComponent* c : FMembers) writer.WriteString(c->Name());
        writer.WriteListEnd();
      },
      !FMembers.empty());
}

void TdxBarGroup::Loaded() {
  TComponent::Loaded();
  // Members are found among the components of the manager's form; names
  // that are not there are dropped.
  TComponent* root = FBarManager && FBarManager->OwnerForm() ? static_cast<TComponent*>(FBarManager->OwnerForm()) : Owner();
  // The names are moved out first, so a second Loaded adds nothing.
  std::vector<std::string> names = std::move(FLoadedNames);
  FLoadedNames.clear();
  if (!root) return;
  for (const std::string& name : names)
    if (TComponent* c = root->FindComponent(name)) Add(c);
}

void TdxBarGroup::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Cleared before Remove runs, so no customizing form is refreshed for a manager that is going
  // away.
  if (component == FBarManager) FBarManager = nullptr;
  if (component != this) Remove(component);
}

void TdxBarGroup::SetName(const std::string& newName) {
  TComponent::SetName(newName);
  if (!FBarManager) return;
  // Both lists are refreshed because a group can also be shown as a member of another group.
  dxBarCustomizingFormGroupsChanged(FBarManager);
  dxBarCustomizingFormGroupItemsChanged(FBarManager);
}

TdxBarGroup* dxBarCreateGroup(TdxBarManager* manager) {
  // Without a form the manager's own owner takes the group. That owner frees it, not the caller.
  TComponent* owner = manager->OwnerForm() ? static_cast<TComponent*>(manager->OwnerForm()) : manager->Owner();
  auto* group = new TdxBarGroup(owner);
  group->SetBarManager(manager);
  return group;
}

}  // namespace tarnel::bars
