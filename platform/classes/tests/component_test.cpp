// Ownership, names and notifications of components.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/component.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"

namespace {

// Logging is on only while this points at a test's local vector. The test sets it back to null
// before the vector ends, because other tests destroy watchers too.
std::vector<std::string>* destroyLog = nullptr;

// Records what it hears and keeps a reference it must drop on removal.
class TWatcher : public TComponent {
  DECLARE_CLASS(TWatcher, TComponent)
public:
  using TComponent::TComponent;
  // The name is logged before the base destructor frees the owned components. An owner therefore
  // appears ahead of its children: Owner, C, B, A.
  ~TWatcher() override {
    if (destroyLog) destroyLog->push_back(Name());
  }
  TComponent* Watched = nullptr;
  std::vector<std::string> Heard;
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // The name is read at the moment of the call, so a component heard before it was named is
    // logged as a bare "+".
    Heard.push_back((operation == opInsert ? "+" : "-") + component->Name());
    // The watched pointer is dropped during the removal notice, while the component is still being
    // destroyed. Keeping it longer would leave it dangling.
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
    // The owner holds these from construction on, so the test keeps no pointer and frees none of
    // them. Naming happens afterwards through SetName.
    for (const char* name : {"A", "B", "C"}) (new TWatcher(&owner))->SetName(name);
    EXPECT_EQ(owner.ComponentCount(), 3);
    // The lookup ignores letter case but returns the component with its name as it was set.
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
    // A refused name must not be stored even for a moment: b had no name before and has none after
    // each case.
    EXPECT_EQ(b->Name(), "");
  }
  a->SetName("edit1");  // renaming itself in another case is fine
  EXPECT_EQ(a->Name(), "edit1");
}

// Watcher and list belong to different forms, so no common owner passes the removal on. The only
// link between them is the one FreeNotification makes.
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

// No FreeNotification is asked for here. The two share an owner, and the owner passes the removal
// to its other components.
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
  // 2000 insertions are heard once each by the owner and by no sibling. If siblings heard them as
  // well, the sum would be near two million.
  EXPECT_EQ(heard, 2000u);
  // The insertion is notified from the constructor, when no name has been set yet, so nothing
  // follows the plus sign.
  EXPECT_EQ(owner.Heard.front(), "+");

  made[0]->SetName("First");
  delete made[0];
  EXPECT_EQ(owner.Heard.back(), "-First");
  // The last one made stands for the siblings: a removal does reach them, unlike an insertion, and
  // the name is still readable at that time.
  EXPECT_EQ(made[1999]->Heard.back(), "-First");
}

TEST(Component, VirtualConstructionThroughTheClassReference) {
  TComponent owner(nullptr);
  TComponent* made = CreateComponent(&TWatcher::StaticClass(), &owner);
  EXPECT_EQ(made->ClassName(), "TWatcher");
  EXPECT_EQ(made->Owner(), &owner);
  // TPersistent is a valid class reference but not a component class, so it is refused before
  // anything is constructed.
  EXPECT_THROW(CreateComponent(&TPersistent::StaticClass(), &owner), EInvalidCast);
}

TEST(Persistent, AssignWithoutSupportNamesBothClasses) {
  TPersistent a, b;
  EXPECT_RAISES(EConvertError, a.Assign(&b), "Cannot assign a TPersistent to a TPersistent");
  // A null source is reported as a conversion error like an unsupported class, not ignored.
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
  // Renaming has to drop the old name from the lookup as well as add the new one, or both would
  // find the component.
  EXPECT_EQ(owner.FindComponent("Item57"), nullptr);
  EXPECT_EQ(owner.FindComponent("renamed"), made[57]);
  EXPECT_THROW(made[3]->SetName("RENAMED"), EComponentError);
  delete made[10];
  EXPECT_EQ(owner.FindComponent("Item10"), nullptr);
  auto* again = new TComponent(&owner);
  again->SetName("Item10");  // the freed name is free again
  EXPECT_EQ(owner.FindComponent("item10"), again);
  // RemoveComponent takes the component out of the owner without freeing it. From here the test
  // owns made[20] and must delete it itself.
  owner.RemoveComponent(made[20]);
  EXPECT_EQ(owner.FindComponent("Item20"), nullptr);
  delete made[20];
}

// Every name a large owner ever had is looked up, in another case as well,
// and must give what a search of its component list gives: a lookup that
// stops short or finds a removed component shows up here.
TEST(Component, LargeOwnerFindsNamesAsItsListDoesThroughRemovalsInAnyOrder) {
  struct TRemovalCase {
    const char* name;
    // Given the count, the function returns the indices to delete in order. An index must not
    // occur twice, since each one is passed to delete.
    std::function<std::vector<int>(int count)> order;  // indices removed, in turn
    bool renameFirst;
  };
  // The end is left out in both directions, and the sign of step picks the comparison: range(n -
  // 1, -1, -1) runs from n - 1 down to 0.
  auto range = [](int from, int to, int step) {
    std::vector<int> v;
    for (int i = from; step > 0 ? i < to : i > to; i += step) v.push_back(i);
    return v;
  };
  const TRemovalCase cases[] = {
      {"first made first", [&](int n) { return range(0, n, 1); }, false},
      {"last made first", [&](int n) { return range(n - 1, -1, -1); }, false},
      {"every third, then the rest last first",
       [&](int n) {
         // The multiples of 3 go first, upwards, and the loop then adds the others downwards.
         // Together they hold each index once, so all components are removed.
         std::vector<int> v = range(0, n, 3);
         for (int i = n - 1; i >= 0; --i)
           if (i % 3 != 0) v.push_back(i);
         return v;
       },
       false},
      {"renamed, then every other", [&](int n) { return range(0, n, 2); }, true},
  };
  constexpr int kCount = 2000;
  for (const TRemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TComponent owner(nullptr);
    std::vector<TComponent*> made;
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i) {
      made.push_back(new TComponent(&owner));
      made.back()->SetName("Item" + std::to_string(i));
      names.push_back(made.back()->Name());
    }
    if (c.renameFirst)
      for (int i = 0; i < kCount; i += 5) {
        made[i]->SetName("Moved" + std::to_string(i));
        // The old name stays in the list beside the new one, so checkAll also asks for 400 names
        // that must now give null.
        names.push_back(made[i]->Name());
      }
    // A plain walk over the component list serves as the reference answer, independent of whatever
    // FindComponent uses to be fast.
    auto listed = [&owner](const std::string& name) -> TComponent* {
      for (int i = 0; i < owner.ComponentCount(); ++i)
        if (SameText(owner.Components(i)->Name(), name)) return owner.Components(i);
      return nullptr;
    };
    auto checkAll = [&](const char* when) {
      SCOPED_TRACE(when);
      // Mismatches are counted and reported once, because a broken lookup would otherwise print
      // thousands of failures.
      int wrong = 0;
      for (const std::string& name : names) {
        if (owner.FindComponent(name) != listed(name)) ++wrong;
        if (owner.FindComponent(LowerCase(name)) != listed(name)) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    };
    checkAll("all made");
    const std::vector<int> order = c.order(kCount);
    ASSERT_EQ(order.size(), size_t(c.renameFirst ? kCount / 2 : kCount));
    for (size_t k = 0; k < order.size(); ++k) {
      delete made[static_cast<size_t>(order[k])];
      // With 2000 removals this fires after deleting number 667 (k is 666). checkAll walks the
      // list for each name, so it runs at three points instead of after each removal.
      if (k == order.size() / 3) checkAll("a third removed");
    }
    checkAll("removed");
    EXPECT_EQ(owner.ComponentCount(), kCount - static_cast<int>(order.size()));
    // A removed name is free again; a name still held is refused.
    auto* again = new TComponent(&owner);
    // The first kCount entries of names are the original names by index. The last index removed is
    // 1998 in the renaming case, which is no multiple of 5, so that name was still in use until
    // the removal.
    again->SetName(names[static_cast<size_t>(order.back())]);
    EXPECT_EQ(owner.FindComponent(names[static_cast<size_t>(order.back())]), again);
    // Where all were removed, the new component is the only one left, and there is no other name
    // to collide with.
    if (owner.ComponentCount() > 1) {
      EXPECT_THROW(again->SetName(UpperCase(owner.Components(0)->Name())), EComponentError);
    }
  }
}
