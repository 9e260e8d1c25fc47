// TCollection and its items: IDs, order, notifications and updates,
// assignment, name paths, and freeing from either side.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/classes/collection.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

// Items whose own constructor has finished and whose own destructor has
// not started, so that notifications can tell whether they see an item whole.
std::set<const void*> gWholeItems;

class TCollectionTestItem : public TCollectionItem {
  DECLARE_CLASS(TCollectionTestItem, TCollectionItem)
public:
  // The address is entered only after the TCollectionItem constructor has returned. A notification
  // sent from inside that base constructor therefore does not find the item in gWholeItems.
  explicit TCollectionTestItem(TCollection* collection) : TCollectionItem(collection) { gWholeItems.insert(this); }
  ~TCollectionTestItem() override {
    // Erased before the base destructors run, so the removal they trigger is logged with a "!", as
    // the "free an item" case expects.
    gWholeItems.erase(this);
    // The hook runs while the item's own fields and its base are still intact, so it may use
    // Caption and Collection().
    if (OnFree) OnFree(this);
  }
  // Only items of this class or a descendant have a Caption to copy. Null and other classes go to
  // the base Assign.
  void Assign(TPersistent* source) override {
    if (source && source->InheritsFrom(&TCollectionTestItem::StaticClass())) {
      Caption = static_cast<TCollectionTestItem*>(source)->Caption;
      return;
    }
    TCollectionItem::Assign(source);
  }
  std::string GetDisplayName() const override {
    return Caption.empty() ? TCollectionItem::GetDisplayName() : Caption;
  }
  std::string Caption;
  // One hook is shared by all items. A test that sets it to a lambda over its locals must set it
  // back to null before those locals end.
  static inline std::function<void(TCollectionTestItem*)> OnFree;
};

// An item whose constructor fails after the collection took it in.
class TFailingItem : public TCollectionTestItem {
  DECLARE_CLASS(TFailingItem, TCollectionTestItem)
public:
  explicit TFailingItem(TCollection* collection) : TCollectionTestItem(collection) {
    // The bases are complete at this point, so the language runs their destructors while the
    // exception leaves. That is how the half-made item gets out of the collection again.
    throw EConvertError("no item today");
  }
};

// Logs Notify and Update calls: "added:<ID>", "extracting:<ID>",
// "deleting:<ID>", "update:<ID>" or "update:all". A "!" marks an item that
// was not whole when notified.
class TLogCollection : public TOwnedCollection {
  DECLARE_CLASS(TLogCollection, TOwnedCollection)
public:
  explicit TLogCollection(TPersistent* owner = nullptr, TClass itemClass = &TCollectionTestItem::StaticClass())
      : TOwnedCollection(owner, itemClass) {}
  // Clearing here lets the last notifications still reach the Notify and Update below with Log
  // alive. During the base destructor, virtual calls no longer reach this class.
  ~TLogCollection() override { Clear(); }
  std::string Log;
  // The cast is unchecked, so it holds only for collections whose item class is
  // TCollectionTestItem or a descendant.
  TCollectionTestItem* Item(int index) const { return static_cast<TCollectionTestItem*>(Items(index)); }
  std::string Ids() const {
    std::string s;
    for (int i = 0; i < Count(); ++i) s += (i ? " " : "") + std::to_string(Items(i)->ID());
    return s;
  }

protected:
  void Note(const std::string& what) {
    if (!Log.empty()) Log += ' ';
    Log += what;
  }
  // The action indexes the names array directly, so the array must keep the order of the
  // TCollectionNotification values.
  void Notify(TCollectionItem* item, TCollectionNotification action) override {
    static const char* const names[] = {"added", "extracting", "deleting"};
    bool whole = gWholeItems.count(item) != 0;
    Note(std::string(names[action]) + ":" + std::to_string(item->ID()) + (whole ? "" : "!"));
  }
  // A null item means that the whole collection changed, not one item.
  void Update(TCollectionItem* item) override {
    Note("update:" + (item ? std::to_string(item->ID()) : std::string("all")));
  }
};

class TOwnerComponent : public TComponent {
  DECLARE_CLASS(TOwnerComponent, TComponent)
public:
  explicit TOwnerComponent(TComponent* owner) : TComponent(owner), FItems(this) {}
  TLogCollection* Items() { return &FItems; }
  // Assign copies the items, so the caller keeps its own collection and FItems stays the same
  // object.
  void SetItems(TLogCollection* value) { FItems.Assign(value); }

private:
  TLogCollection FItems;
};

} // namespace

IMPLEMENT_CLASS(TCollectionTestItem)
IMPLEMENT_CLASS(TFailingItem)
IMPLEMENT_CLASS(TLogCollection)
IMPLEMENT_PUBLISHED_CLASS(TOwnerComponent) { p.Property("Items", &TOwnerComponent::Items, &TOwnerComponent::SetItems); }

// Three adds take IDs 0, 1 and 2. Deleting index 1 drops ID 1, and the next add takes 3 instead of
// filling the gap, so an ID and an index differ from then on.
TEST(CollectionTest, IdsAreUniqueAndNeverReused) {
  TLogCollection items;
  for (int i = 0; i < 3; ++i) items.Add();
  items.Delete(1);
  TCollectionItem* added = items.Add();
  EXPECT_EQ(items.Ids(), "0 2 3");
  EXPECT_EQ(added->ID(), 3);
  EXPECT_EQ(added->Index(), 2);
  EXPECT_EQ(items.FindItemID(2), items.Items(1));
  EXPECT_EQ(items.FindItemID(1), nullptr);
  EXPECT_EQ(items.NextID(), 4);
}

// The target is the index the item has afterwards: moving index 0 to 2 turns 0 1 2 into 1 2 0. A
// move to the same place logs nothing, and a refused index leaves order and log untouched.
TEST(CollectionTest, SetIndexMovesTheItem) {
  struct Case {
    const char* name;
    int from;
    int to;
    const char* ids;
    const char* log;
    const char* error;
  } cases[] = {
      {"first to last", 0, 2, "1 2 0", "update:all", nullptr},
      {"last to first", 2, 0, "2 0 1", "update:all", nullptr},
      {"to its own place", 1, 1, "0 1 2", "", nullptr},
      {"past the end", 0, 3, "0 1 2", "", "List index out of bounds (3)"},
      {"below zero", 1, -1, "0 1 2", "", "List index out of bounds (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLogCollection items;
    for (int i = 0; i < 3; ++i) items.Add();
    // The three adds above have already logged, so the log is emptied to hold the effect of
    // SetIndex alone.
    items.Log.clear();
    if (c.error) {
      EXPECT_RAISES(EListError, items.Items(c.from)->SetIndex(c.to), c.error);
    } else {
      items.Items(c.from)->SetIndex(c.to);
    }
    EXPECT_EQ(items.Ids(), c.ids);
    EXPECT_EQ(items.Log, c.log);
  }
}

// Each case starts with items 0 and 1. Insert logs two updates, one for the add at the end and one
// for the move. Clear extracts from the last item down. BeginUpdate holds back updates but not
// notifications, and EndUpdate then sends a single update:all, even where just one item changed.
TEST(CollectionTest, NotifyAndUpdateFollowEveryChange) {
  struct Case {
    const char* name;
    std::function<void(TLogCollection&, TLogCollection& other)> action;
    const char* log;
    const char* ids;
  } cases[] = {
      {"add", [](TLogCollection& c, TLogCollection&) { c.Add(); }, "added:2 update:all", "0 1 2"},
      {"construct directly", [](TLogCollection& c, TLogCollection&) { new TCollectionTestItem(&c); },
       "added:2! update:all", "0 1 2"},
      {"insert", [](TLogCollection& c, TLogCollection&) { c.Insert(0); },
       "added:2 update:all update:all", "2 0 1"},
      {"insert at a bad index", [](TLogCollection& c, TLogCollection&) { EXPECT_THROW(c.Insert(3), EListError); },
       "", "0 1"},
      {"delete", [](TLogCollection& c, TLogCollection&) { c.Delete(0); },
       "deleting:0 extracting:0 update:all", "1"},
      {"free an item", [](TLogCollection& c, TLogCollection&) { delete c.Items(1); },
       "extracting:1! update:all", "0"},
      {"clear", [](TLogCollection& c, TLogCollection&) { c.Clear(); },
       "extracting:1 extracting:0 update:all", ""},
      {"update bracket", [](TLogCollection& c, TLogCollection&) { c.BeginUpdate(); c.Add(); c.Delete(0); c.EndUpdate(); },
       "added:2 deleting:0 extracting:0 update:all", "1 2"},
      {"item changed", [](TLogCollection& c, TLogCollection&) { c.Items(1)->Changed(false); }, "update:1", "0 1"},
      {"all items changed", [](TLogCollection& c, TLogCollection&) { c.Items(1)->Changed(true); }, "update:all", "0 1"},
      {"item changed in an update",
       [](TLogCollection& c, TLogCollection&) { c.BeginUpdate(); c.Items(0)->Changed(false); c.EndUpdate(); },
       "update:all", "0 1"},
      {"display name", [](TLogCollection& c, TLogCollection&) { c.Items(0)->SetDisplayName("x"); }, "update:0", "0 1"},
      {"move to another collection",
       [](TLogCollection& c, TLogCollection& o) {
         // The other collection gives the item an ID from its own counter. It is empty, so the
         // item arrives as 0, which happens to equal its former ID.
         c.Items(0)->SetCollection(&o);
         EXPECT_EQ(o.Log, "added:0 update:all");
         EXPECT_EQ(o.Ids(), "0");
       },
       "extracting:0 update:all", "1"},
      {"assign",
       [](TLogCollection& c, TLogCollection& o) {
         // The source item has ID 0 in its own collection, yet its copy becomes 2 in the target,
         // because IDs 0 and 1 were used there and are not given out again.
         o.Add();
         c.Assign(&o);
       },
       "extracting:1 extracting:0 added:2 update:all", "2"},
      {"failing constructor",
       [](TLogCollection& c, TLogCollection&) {
         // Add reports an item only once its constructor has finished, so a failing one leaves no
         // "added" and no "extracting" in the log. Its ID is spent all the same: NextID is 1 with
         // no items.
         TLogCollection failing(nullptr, &TFailingItem::StaticClass());
         EXPECT_THROW(failing.Add(), EConvertError);
         EXPECT_EQ(failing.Log, "");
         EXPECT_EQ(failing.Count(), 0);
         EXPECT_EQ(failing.NextID(), 1);
         c.Log = failing.Log;
       },
       "", "0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLogCollection items, other;
    items.Add();
    items.Add();
    items.Log.clear();
    c.action(items, other);
    EXPECT_EQ(items.Log, c.log);
    EXPECT_EQ(items.Ids(), c.ids);
    // Each BeginUpdate must have met its EndUpdate, including those made inside the collection's
    // own methods when they raise. A count left above zero would silence later updates.
    EXPECT_EQ(items.UpdateCount(), 0);
  }
}

TEST(CollectionTest, AssignCopiesItemsThroughTheirAssign) {
  TLogCollection source, target;
  static_cast<TCollectionTestItem*>(source.Add())->Caption = "one";
  static_cast<TCollectionTestItem*>(source.Add())->Caption = "two";
  static_cast<TCollectionTestItem*>(target.Add())->Caption = "old";
  target.Assign(&source);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Item(0)->Caption, "one");
  EXPECT_EQ(target.Item(1)->DisplayName(), "two");
  EXPECT_EQ(target.Item(1)->ClassType(), &TCollectionTestItem::StaticClass());

  // Assigning a collection to itself must not clear it first, or there would be nothing left to
  // copy.
  target.Assign(&target);
  EXPECT_EQ(target.Count(), 2);

  TStringList strings;
  EXPECT_RAISES(EConvertError, target.Assign(&strings), "Cannot assign a TStringList to a TLogCollection");
  // The class of the source has to be refused before the target's items are removed, so both are
  // still there after the error.
  EXPECT_EQ(target.Count(), 2);
}

TEST(CollectionTest, NamePathsNameTheOwnersProperty) {
  TOwnerComponent form(nullptr);
  form.SetName("Form1");
  form.Items()->Add();
  TCollectionItem* second = form.Items()->Add();
  EXPECT_EQ(form.Items()->GetNamePath(), "Form1.Items");
  EXPECT_EQ(second->GetNamePath(), "Form1.Items[1]");
  EXPECT_EQ(second->DisplayName(), "TCollectionTestItem");

  // Without an owner there is no property to name, so the path falls back to the class name, and
  // items add their index to that.
  TLogCollection loose;
  EXPECT_EQ(loose.GetNamePath(), "TLogCollection");
  EXPECT_EQ(loose.Add()->GetNamePath(), "TLogCollection[0]");
  EXPECT_EQ(loose.Owner(), nullptr);
  EXPECT_EQ(form.Items()->Owner(), &form);
}

TEST(CollectionTest, FreeingTheCollectionFreesItemsWhileTheySeeIt) {
  TOwnerComponent form(nullptr);
  int freed = 0;
  {
    // A plain TOwnedCollection is used since TLogCollection clears itself in its own destructor.
    // Here the freeing has to come from the base class destructor, with Collection() and Owner()
    // still valid in the items.
    TOwnedCollection items(&form, &TCollectionTestItem::StaticClass());
    for (int i = 0; i < 3; ++i) items.Add();
    TCollectionTestItem::OnFree = [&](TCollectionTestItem* item) {
      ++freed;
      EXPECT_EQ(item->Collection(), &items);
      EXPECT_EQ(item->Collection()->Owner(), &form);
    };
  }
  // The hook refers to freed, items and form by reference, so it must not outlast this test.
  TCollectionTestItem::OnFree = nullptr;
  EXPECT_EQ(freed, 3);
}

TEST(CollectionTest, ItemsOutOfRangeAndBadItemClassesRaise) {
  TLogCollection items;
  items.Add();
  EXPECT_RAISES(EListError, items.Items(1), "List index out of bounds (1)");
  EXPECT_THROW(items.Delete(-1), EListError);
  EXPECT_EQ(items.Count(), 1);
  // The item class is checked when the collection is made, not at the first Add: a class that is
  // no TCollectionItem and a null class are both refused.
  EXPECT_THROW(TCollection(&TStringList::StaticClass()), EInvalidCast);
  EXPECT_THROW(TCollection(nullptr), EInvalidCast);
}
