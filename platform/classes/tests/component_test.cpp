// Ownership, names and notifications of components.
#include <gtest/gtest.h>

#include "platform/classes/component.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

std::vector<std::string>* destroyLog = nullptr;

// Records what it hears and keeps a reference it must drop on removal.
class TWatcher : public TComponent {
  DECLARE_CLASS(TWatcher, TComponent)
public:
  using TComponent::TComponent;
  ~TWatcher() override {
    if (destroyLog) destroyLog->push_back(Name());
  }
  TComponent* Watched = nullptr;
  std::vector<std::string> Heard;
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    Heard.push_back((operation == opInsert ? "+" : "-") + component->Name());
    if (operation == opRemove && component == Watched) Watched = nullptr;
  }
};

} // namespace

IMPLEMENT_CLASS(TWatcher)

TEST(Component, OwnerFreesOwnedComponentsLastCreatedFirst) {
  std::vector<std::string> log;
  destroyLog = &log;
  {
    TWatcher owner(nullptr);
    owner.SetName("Owner");
    for (const char* name : {"A", "B", "C"}) (new TWatcher(&owner))->SetName(name);
    EXPECT_EQ(owner.ComponentCount(), 3);
    EXPECT_EQ(owner.FindComponent("b")->Name(), "B");
    EXPECT_EQ(owner.Components(2)->ComponentIndex(), 2);
    EXPECT_THROW(owner.Components(3), EListError);
  }
  destroyLog = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"Owner", "C", "B", "A"}));
}

TEST(Component, NamesAreValidatedAndUniqueWithinTheOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Edit1");
  auto* b = new TComponent(&owner);
  struct Case {
    const char* name;
    const char* newName;
    const char* message;
  } cases[] = {
      {"duplicate", "EDIT1", "A component named EDIT1 already exists"},
      {"leading digit", "1Edit", "'1Edit' is not a valid component name"},
      {"space", "Edit 2", "'Edit 2' is not a valid component name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_RAISES(EComponentError, b->SetName(c.newName), c.message);
    EXPECT_EQ(b->Name(), "");
  }
  a->SetName("edit1");  // renaming itself in another case is fine
  EXPECT_EQ(a->Name(), "edit1");
}

TEST(Component, FreeNotificationClearsReferencesAcrossOwners) {
  TWatcher formA(nullptr), formB(nullptr);
  auto* watcher = new TWatcher(&formA);
  auto* list = new TComponent(&formB);
  list->SetName("ImageList");
  watcher->Watched = list;
  list->FreeNotification(watcher);
  delete list;
  EXPECT_EQ(watcher->Watched, nullptr);

  // Freeing the watcher first must not leave a dangling entry behind.
  auto* list2 = new TComponent(&formB);
  auto* watcher2 = new TWatcher(&formA);
  list2->FreeNotification(watcher2);
  delete watcher2;
  delete list2;  // would touch freed memory if the entry stayed
}

TEST(Component, SiblingsHearOfRemovalThroughTheOwner) {
  TWatcher owner(nullptr);
  auto* watcher = new TWatcher(&owner);
  auto* other = new TComponent(&owner);
  other->SetName("Other");
  watcher->Watched = other;
  delete other;
  EXPECT_EQ(watcher->Watched, nullptr);
  EXPECT_EQ(owner.Heard.back(), "-Other");
}

TEST(Component, BuildingAnOwnerNotifiesLinearly) {
  // Every component hears of removals; only the owner hears of insertions,
  // so n components cost n notifications to build, not n*n.
  TWatcher owner(nullptr);
  std::vector<TWatcher*> made;
  for (int i = 0; i < 2000; ++i) made.push_back(new TWatcher(&owner));
  size_t heard = owner.Heard.size();
  for (TWatcher* w : made) heard += w->Heard.size();
  EXPECT_EQ(heard, 2000u);
  EXPECT_EQ(owner.Heard.front(), "+");

  made[0]->SetName("First");
  delete made[0];
  EXPECT_EQ(owner.Heard.back(), "-First");
  EXPECT_EQ(made[1999]->Heard.back(), "-First");
}

TEST(Component, VirtualConstructionThroughTheClassReference) {
  TComponent owner(nullptr);
  TComponent* made = CreateComponent(&TWatcher::StaticClass(), &owner);
  EXPECT_EQ(made->ClassName(), "TWatcher");
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_THROW(CreateComponent(&TPersistent::StaticClass(), &owner), EInvalidCast);
}

TEST(Persistent, AssignWithoutSupportNamesBothClasses) {
  TPersistent a, b;
  EXPECT_RAISES(EConvertError, a.Assign(&b), "Cannot assign a TPersistent to a TPersistent");
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

TEST(Component, ManyOwnedComponentsAreFoundByNameThroughRenamesAndRemovals) {
  TComponent owner(nullptr);
  std::vector<TComponent*> made;
  for (int i = 0; i < 100; ++i) {
    made.push_back(new TComponent(&owner));
    made.back()->SetName("Item" + std::to_string(i));
  }
  EXPECT_EQ(owner.FindComponent("ITEM57"), made[57]);
  made[57]->SetName("Renamed");
  EXPECT_EQ(owner.FindComponent("Item57"), nullptr);
  EXPECT_EQ(owner.FindComponent("renamed"), made[57]);
  EXPECT_THROW(made[3]->SetName("RENAMED"), EComponentError);
  delete made[10];
  EXPECT_EQ(owner.FindComponent("Item10"), nullptr);
  auto* again = new TComponent(&owner);
  again->SetName("Item10");  // the freed name is free again
  EXPECT_EQ(owner.FindComponent("item10"), again);
  owner.RemoveComponent(made[20]);
  EXPECT_EQ(owner.FindComponent("Item20"), nullptr);
  delete made[20];
}
