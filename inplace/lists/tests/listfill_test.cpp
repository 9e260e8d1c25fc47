// Item stamps and the hand-over by stamp: a host's items handed over again
// with their stamp are kept without a comparison until they or the
// editor's own items change; positions looked up by stamp follow the items.
#include "inplace/lists/listfill.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "inplace/lists/imageedit.h"
#include "inplace/lists/pickedit.h"
#include "listfixture.h"

using namespace tarnel::inplace;

namespace {

TEST(ItemsStamp, EveryStampAndEveryRenewalIsNewAndNeverZero) {
  TdxItemsStamp a, b;
  std::set<uint64_t> seen{a.Value(), b.Value()};
  for (int i = 0; i < 3; ++i) {
    a.Renew();
    seen.insert(a.Value());
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.count(0), 0u);
}

// Counts how often a list of an editor takes items: each take fills its
// drop-down list again.
struct TTakes {
  explicit TTakes(TStrings* items) : List(static_cast<TStringList*>(items)), Own(List->OnChange) {
    List->OnChange = [this](TObject* sender) {
      ++Count;
      if (Own) Own(sender);
    };
  }
  ~TTakes() { List->OnChange = Own; }
  TStringList* List;
  TNotifyEvent Own;
  int Count = 0;
};

class StampedPickEdit : public TStandaloneEditorTest<TdxInplacePickEdit> {};

// The held items are taken again whenever the stamp no longer names them:
// the host's items changed (a new stamp), the editor changed its own, or
// other items were handed over without a stamp in between.
TEST_F(StampedPickEdit, ItemsWithTheirStampAreKeptUntilTheStampNoLongerNamesThem) {
  struct Case {
    const char* name;
    std::function<void(TdxInplacePickEdit*, TStringList&, TdxItemsStamp&)> between;
    bool taken;
  };
  const Case cases[] = {
      {"nothing between", [](TdxInplacePickEdit*, TStringList&, TdxItemsStamp&) {}, false},
      {"the host's items changed",
       [](TdxInplacePickEdit*, TStringList& host, TdxItemsStamp& stamp) {
         host.Add("Damson");
         stamp.Renew();
       },
       true},
      {"the editor's own items changed",
       [](TdxInplacePickEdit* e, TStringList&, TdxItemsStamp&) { e->Items()->Add("Elder"); }, true},
      {"other items handed over without a stamp",
       [](TdxInplacePickEdit* e, TStringList&, TdxItemsStamp&) {
         auto other = MakeList({"Fig"});
         e->SetItems(other.get());
       },
       true},
      {"the same items handed over without a stamp",
       [](TdxInplacePickEdit* e, TStringList& host, TdxItemsStamp&) { e->SetItems(&host); }, false},
      {"sorted, then unsorted",
       [](TdxInplacePickEdit* e, TStringList&, TdxItemsStamp&) {
         e->SetItemsSorted(true);
         e->SetItemsSorted(false);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = MakeList({"Cherry", "Apple", "Banana"});
    TdxItemsStamp stamp;
    Edit->SetItems(host.get(), stamp.Value());
    ASSERT_EQ(ListText(Edit->Items()), ListText(host.get()));
    c.between(Edit, *host, stamp);
    TTakes takes(Edit->Items());
    Edit->SetItems(host.get(), stamp.Value());
    EXPECT_EQ(takes.Count > 0, c.taken);
    EXPECT_EQ(ListText(Edit->Items()), ListText(host.get()));
    Edit->DropDown();
    ASSERT_TRUE(Edit->ListVisible());
    EXPECT_EQ(ListText(Edit->PickList()->Items()), ListText(host.get()));
    Edit->CloseUp(false);
  }
}

class StampedImageEdit : public TStandaloneEditorTest<TdxInplaceImageEdit> {};

// Each of the three lists keeps its own stamp.
TEST_F(StampedImageEdit, EachListIsKeptByItsOwnStamp) {
  using TSetter = void (TdxInplaceImageEdit::*)(TStrings*, uint64_t);
  using TGetter = TStrings* (TdxInplaceImageEdit::*)() const;
  struct Case {
    const char* name;
    TSetter set;
    TGetter get;
  };
  const Case cases[] = {
      {"values", &TdxInplaceImageEdit::SetValues, &TdxInplaceImageEdit::Values},
      {"descriptions", &TdxInplaceImageEdit::SetDescriptions, &TdxInplaceImageEdit::Descriptions},
      {"image indexes", &TdxInplaceImageEdit::SetImageIndexes, &TdxInplaceImageEdit::ImageIndexes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = MakeList({"1", "2", "3"});
    TdxItemsStamp stamp;
    (Edit->*c.set)(host.get(), stamp.Value());
    TTakes takes((Edit->*c.get)());
    (Edit->*c.set)(host.get(), stamp.Value());
    EXPECT_EQ(takes.Count, 0) << "handed over again";
    host->Add("4");
    stamp.Renew();
    (Edit->*c.set)(host.get(), stamp.Value());
    EXPECT_EQ(takes.Count, 1) << "the host's items changed";
    (Edit->*c.get)()->Delete(0);
    (Edit->*c.set)(host.get(), stamp.Value());
    EXPECT_EQ(ListText((Edit->*c.get)()), "1,2,3,4") << "the editor's own list changed";
  }
}

// Positions asked for by stamp are those IndexOf finds, and follow the
// items: a new stamp, another list, a change of case sensitivity.
TEST(ItemsLookup, PositionsFollowTheItemsTheirStampAndTheirCaseSensitivity) {
  TdxItemsLookup lookup;
  auto values = MakeList({"a", "B", "c"});
  TdxItemsStamp stamp;
  EXPECT_EQ(lookup.IndexOf(values.get(), stamp.Value(), "b"), 1);
  EXPECT_EQ(lookup.IndexOf(values.get(), stamp.Value(), "x"), -1);

  values->Insert(0, "x");
  stamp.Renew();
  EXPECT_EQ(lookup.IndexOf(values.get(), stamp.Value(), "b"), 2) << "a new stamp";
  EXPECT_EQ(lookup.IndexOf(values.get(), stamp.Value(), "x"), 0) << "a new stamp";

  values->SetCaseSensitive(true);
  EXPECT_EQ(lookup.IndexOf(values.get(), stamp.Value(), "b"), -1) << "case told apart";
  values->SetCaseSensitive(false);

  auto other = MakeList({"b"});
  EXPECT_EQ(lookup.IndexOf(other.get(), stamp.Value(), "b"), 0) << "another list";
  EXPECT_EQ(lookup.IndexOf(values.get(), 0, "c"), 3) << "no stamp";
  EXPECT_EQ(lookup.IndexOf(nullptr, stamp.Value(), "c"), -1) << "no list";
}

} // namespace
