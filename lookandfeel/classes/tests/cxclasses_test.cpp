// Class registries, owning lists, width distribution and resource strings.
#include "lookandfeel/classes/cxclasses.h"

#include <gtest/gtest.h>

#include "lookandfeel/classes/autowidth.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::lookandfeel;

namespace {
// Checks the class registries, the owning list, the width distribution and the resource string
// lookup. The empty classes form a chain, TItemC from TItemB from TItemA, with TOther and TTracked
// outside it, so that ancestor searches have both related and unrelated classes to meet. Short
// functions return their class references, and the registries use these both as items and as
// associated classes. The resource string test changes a global list and has to put it back.
class TItemA : public TObject {
  DECLARE_CLASS(TItemA, TObject)
};
class TItemB : public TItemA {
  DECLARE_CLASS(TItemB, TItemA)
};
class TItemC : public TItemB {
  DECLARE_CLASS(TItemC, TItemB)
};
class TOther : public TObject {
  DECLARE_CLASS(TOther, TObject)
};
// Writes its id to a log on destruction, which makes the order of deletion visible. The log is
// held by reference and must outlive the object.
class TTracked : public TObject {
  DECLARE_CLASS(TTracked, TObject)
public:
  TTracked(std::vector<int>& log, int id) : FLog(log), FId(id) {}
  ~TTracked() override { FLog.push_back(FId); }

private:
  std::vector<int>& FLog;
  int FId;
};
IMPLEMENT_CLASS(TItemA)
IMPLEMENT_CLASS(TItemB)
IMPLEMENT_CLASS(TItemC)
IMPLEMENT_CLASS(TOther)
IMPLEMENT_CLASS(TTracked)

TClass A() { return &TItemA::StaticClass(); }
TClass B() { return &TItemB::StaticClass(); }
TClass C() { return &TItemC::StaticClass(); }
TClass X() { return &TOther::StaticClass(); }
TClass Y() { return &TTracked::StaticClass(); }

RESOURCESTRING(sTestCaption, "Caption")
RESOURCESTRING(sTestOther, "Other")
} // namespace

TEST(RegisteredClassListTest, ResolvesTheMostSpecificRegisteredAncestor) {
  TcxRegisteredClassList list;
  list.Register(A(), Y());
  list.Register(B(), X());
  EXPECT_EQ(list.GetItem(1).ItemClass, B());
  // TItemC itself is not registered; its parent TItemB is closer than TItemA and wins.
  EXPECT_EQ(list.FindClass(C()), X());
  EXPECT_EQ(list.FindClass(A()), Y());
  EXPECT_EQ(list.FindClass(X()), nullptr);
  list.Unregister(B(), X());
  // With the closer entry gone, the search falls back to TItemA.
  EXPECT_EQ(list.FindClass(C()), Y());
  list.Unregister(C(), X());  // not registered: nothing
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_THROW(list.GetItem(5), EListError);
}

TEST(RegisteredClassListTest, AnAncestorRegisteredLaterGoesBeforeItsDescendants) {
  TcxRegisteredClassList list;
  list.Register(X(), X());
  list.Register(C(), X());
  // TItemC stands at position 1 behind the unrelated TOther. Its ancestor TItemA is inserted at
  // that position and moves it to 2.
  list.Register(A(), Y());
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(1).ItemClass, A());
  EXPECT_EQ(list.GetItem(2).ItemClass, C());
  // Searching TItemB passes its descendant TItemC first and must still settle on its ancestor
  // TItemA.
  EXPECT_EQ(list.FindClass(B()), Y());
  EXPECT_EQ(list.FindClass(C()), X());
  list.Register(A(), Y());  // the same pair again adds a second entry
  EXPECT_EQ(list.GetCount(), 4);
  // One call removes both entries of the pair, leaving TOther and TItemC.
  list.Unregister(A(), Y());
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(RegisteredClassesTest, KeepsTheFirstDescriptionAndFindsByExactName) {
  TcxRegisteredClasses classes;
  classes.Register(B(), "B|first");
  classes.Register(B(), "B|second");
  classes.Register(A(), "A");
  EXPECT_EQ(classes.GetCount(), 2);
  EXPECT_EQ(classes.GetDescription(0), "B|first");
  EXPECT_EQ(classes.FindByClassName("TItemA"), A());
  EXPECT_EQ(classes.FindByClassName("titema"), nullptr);
  EXPECT_EQ(classes.GetIndexByClass(C()), -1);
  classes.Unregister(B());
  // Removing the first entry moves TItemA down to index 0, so index 1 is now out of range.
  EXPECT_EQ(classes.GetClass(0), A());
  EXPECT_THROW(classes.GetClass(1), EListError);
}

TEST(RegisteredClassesTest, CanRegisterForStreaming) {
  TcxRegisteredClasses classes(true);
  classes.Register(C(), "C");
  EXPECT_EQ(GetClass("TItemC"), C());
  // The streaming registration is global and would outlast this test, so it is undone by hand.
  UnRegisterClass(C());
}

TEST(ObjectListTest, OwnsAndFreesInIndexOrder) {
  std::vector<int> freed;
  {
    // The inner block destroys the list before the log is checked.
    TcxObjectList list;
    EXPECT_EQ(list.Add(new TTracked(freed, 1)), 0);
    EXPECT_EQ(list.Add(new TTracked(freed, 2)), 1);
    EXPECT_THROW(list.GetItem(2), EListError);
  }
  EXPECT_EQ(freed, (std::vector<int>{1, 2}));
}

TEST(AutoWidthTest, DistributesWithCumulativeRounding) {
  struct Item {
    int natural, minimum;
    bool fixed;
  };
  struct Case {
    const char* name;
    int space;
    std::vector<Item> items;
    std::vector<int> expected;
  } cases[] = {
      {"three equal items", 200, {{100, 0, false}, {100, 0, false}, {100, 0, false}}, {67, 66, 67}},
      {"a fixed item keeps its width", 300, {{100, 0, true}, {100, 0, false}, {300, 0, false}}, {100, 50, 150}},
      {"a minimum at least the share pins the item", 100,
       {{10, 40, false}, {100, 0, false}, {100, 0, false}}, {40, 30, 30}},
      {"every item fixed", 10, {{30, 0, true}, {40, 0, true}}, {30, 40}},
      {"no natural width pins every item at its minimum", 100, {{0, 0, false}, {0, 5, false}}, {0, 5}},
      {"natural widths summing past 32 bits", 300,
       {{2000000000, 0, false}, {2000000000, 0, false}, {2000000000, 0, false}}, {100, 100, 100}},
      {"a fixed item beside wide shared ones", 1100,
       {{100, 0, true}, {2000000000, 0, false}, {2000000000, 0, false}}, {100, 500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxAutoWidthObject widths(static_cast<int>(c.items.size()));
    for (const Item& i : c.items) {
      TcxAutoWidthItem* item = widths.AddItem();
      // A new item is undecided until Calculate runs.
      EXPECT_EQ(item->ResultWidth, -1);
      item->NaturalWidth = i.natural;
      item->MinimumWidth = i.minimum;
      item->IsFixed = i.fixed;
    }
    widths.AvailableSpace = c.space;
    // The sum needs 64 bits: three widths of 2000000000 make 6000000000, more than an int holds.
    int64_t natural = 0;
    for (const Item& i : c.items) natural += i.natural;
    EXPECT_EQ(widths.GetWidth(), natural);
    // With space 300 and a fixed item of 100, the naturals 100 and 300 share the remaining 200 as
    // 50 and 150. When every item is fixed, no width is left to share and the space of 10 has no
    // effect. With natural widths of 0 the shares are 0, so the items end at their minimums 0 and
    // 5.
    widths.Calculate();
    std::vector<int> result;
    for (int k = 0; k < widths.GetCount(); ++k) result.push_back(widths.GetItem(k)->ResultWidth);
    EXPECT_EQ(result, c.expected);
  }
}

TEST(ResourceStringsTest, AReplacementListWinsOverTheStringTable) {
  EXPECT_EQ(cxGetResourceString(sTestCaption), "Caption");
  // The global variable takes over the list; cxFinalizeResourceStrings frees it below.
  cxLocalizerStrings = new TStringList;
  cxLocalizerStrings->AddObject("Заголовок", cxResourceStringKey(sTestCaption));
  EXPECT_EQ(cxGetResourceString(sTestCaption), "Заголовок");
  // A string without an entry in the list keeps its own text.
  EXPECT_EQ(cxGetResourceString(sTestOther), "Other");
  // Besides being tested, this call keeps the replacement from reaching later tests.
  cxFinalizeResourceStrings();
  EXPECT_EQ(cxLocalizerStrings, nullptr);
  EXPECT_EQ(cxGetResourceString(sTestCaption), "Caption");
}
