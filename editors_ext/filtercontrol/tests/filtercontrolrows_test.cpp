// The filter control's rows: the operator mapping, rows built from
// criteria (groups, conditions, and/or/not, ranges and lists), criteria
// written from rows, the item and operator rules of a condition, value
// resets and the errors of criteria naming items the link does not offer.
#include "editors_ext/filtercontrol/filtercontrolrows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/storage/variants.h"
#include "editors/memo/memoproperties.h"
#include "editors/spin/spineditproperties.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/filtercontrol/tests/filterlinktesting.h"
#include "platform/testing/raises.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// A component with four items: a text, a number, a date and a memo.
class TTestLink : public IcxFilterControl {
public:
  TTestLink()
      : Text(std::make_unique<TcxTextEditProperties>(nullptr)),
        Number(std::make_unique<TcxSpinEditProperties>(nullptr)),
        Date(std::make_unique<TcxDateEditProperties>(nullptr)),
        Memo(std::make_unique<TcxMemoProperties>(nullptr)) {}

  struct Item {
    const char* caption;
    const char* field;
    TcxCustomEditProperties* properties;
    TcxValueTypeClass type;
  };
  // The table is rebuilt on each call, and the position in it is the item number used throughout
  // the tests. The property pointers are borrowed from the members below. A lookup outside 0 to 3,
  // including a negative index cast to size_t, throws from at().
  std::vector<Item> Items() const {
    return {{"Name", "NAME", Text.get(), TcxStringValueType::Instance()},
            {"Age", "AGE", Number.get(), TcxIntegerValueType::Instance()},
            {"Born", "BORN", Date.get(), TcxDateTimeValueType::Instance()},
            {"Notes", "NOTES", Memo.get(), nullptr}};
  }
  void GetCaption(int index, std::string& text) override { text = Items().at(static_cast<size_t>(index)).caption; }
  int GetCount() override { return Count; }
  TcxFilterCriteria* GetCriteria() override { return nullptr; }
  // An item link is the item number in pointer form, so L(2) in a criteria leaf and GetItemLink(2)
  // name the same item.
  TObject* GetItemLink(int index) override { return cxFilterControlItemLink(index); }
  void GetFieldName(int index, std::string& name) override { name = Items().at(static_cast<size_t>(index)).field; }
  TcxCustomEditProperties* GetProperties(int index) override {
    return Items().at(static_cast<size_t>(index)).properties;
  }
  TcxValueTypeClass GetValueType(int index) override { return Items().at(static_cast<size_t>(index)).type; }

  // Held apart from the table so that a test can make the link offer fewer items than it
  // describes. It must not go above four, since the getters index the table directly.
  int Count = 4;
  std::unique_ptr<TcxTextEditProperties> Text;
  std::unique_ptr<TcxSpinEditProperties> Number;
  std::unique_ptr<TcxDateEditProperties> Date;
  std::unique_ptr<TcxMemoProperties> Memo;
};

// Records what the rows ask of their host. Locks is a net count, so zero after a call means that
// each BeginUpdate was matched by an EndUpdate, also when the call raised.
class TTestHost : public IcxFilterControlHost {
public:
  IcxFilterControl* GetFilterLink() override { return Link; }
  TcxCustomEditProperties* GetDefaultProperties() override { return &DefaultProperties; }
  void DropValueEditor(TcxCustomEditProperties* properties) override { Dropped.push_back(properties); }
  void BeginUpdate() override { ++Locks; }
  void EndUpdate() override { --Locks; }
  void RowsReset() override { ++Resets; }

  IcxFilterControl* Link = nullptr;
  TcxTextEditProperties DefaultProperties{nullptr};
  // The tests compare these addresses but never read through them, as the settings may be gone by
  // then.
  std::vector<TcxCustomEditProperties*> Dropped;
  int Locks = 0;
  int Resets = 0;
};

TObject* L(int index) { return cxFilterControlItemLink(index); }

// Gives one line for each row of the flat list, with the root group first. FilterRowText indents
// by two spaces for each level, so the outline shows the nesting as well as the order.
std::vector<std::string> RowsOutline(TcxFilterControlRows& rows) {
  std::vector<std::string> lines;
  for (int i = 0; i < rows.RowCount(); ++i) lines.push_back(FilterRowText(rows.Rows(i)));
  return lines;
}

class FilterControlRowsTest : public ::testing::Test {
protected:
  // Host.Link is set in the body, so the constructors of Criteria and Rows run while the host
  // still answers null for its link. Members are destroyed in reverse order, which lets Rows and
  // Criteria go before the host and the link they refer to.
  FilterControlRowsTest() : Criteria(&Host), Rows(&Host, &Criteria) { Host.Link = &Link; }

  TTestLink Link;
  TTestHost Host;
  TcxFilterControlCriteria Criteria;
  TcxFilterControlRows Rows;
};

TEST(FilterControlOperators, CodesAndCriteriaKindsMapBothWays) {
  // The codes are plain numbers, so renumbering the operator enum fails here. The Null flag tells
  // apart the codes that share a kind: fokEqual gives 1 without it and 9 with it, fokNotEqual
  // gives 2 and 10.
  struct Case {
    int code;
    TcxFilterOperatorKind kind;
    bool nullValue;
    bool hasValues;
  };
  const Case cases[] = {
      {1, fokEqual, false, true},         {2, fokNotEqual, false, true},    {3, fokLess, false, true},
      {6, fokGreaterEqual, false, true},  {7, fokLike, false, true},        {8, fokNotLike, false, true},
      {9, fokEqual, true, false},         {10, fokNotEqual, true, false},   {11, fokBetween, false, true},
      {12, fokNotBetween, false, true},   {13, fokInList, false, true},     {14, fokNotInList, false, true},
      {15, fokYesterday, false, false},   {16, fokToday, false, false},     {26, fokNextYear, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto code = static_cast<TcxFilterControlOperator>(c.code);
    EXPECT_EQ(GetFilterOperatorKind(code), c.kind);
    EXPECT_EQ(GetFilterControlOperator(c.kind, c.nullValue), code);
    EXPECT_EQ(cxFilterControlOperatorHasValues(code), c.hasValues);
  }
  // "none" counts as equals with a value.
  EXPECT_EQ(GetFilterOperatorKind(fcoNone), fokEqual);
  EXPECT_TRUE(cxFilterControlOperatorHasValues(fcoNone));
  // Only equals and does-not-equal read a Null value as a blank test.
  EXPECT_EQ(GetFilterControlOperator(fokLess, true), fcoLess);
  EXPECT_EQ(cxFilterControlBoolOperatorText(fbkNotOr), "NOT OR");
}

TEST_F(FilterControlRowsTest, RowsMirrorTheCriteriaTree) {
  TcxFilterCriteriaItemList* root = Criteria.Root();
  root->SetBoolOperatorKind(fbkOr);
  // A null parent puts the leaf straight under the root, which is why this condition and the Notes
  // one appear at the first level of the outline.
  Criteria.AddItem(nullptr, L(0), fokLike, Variant("Sm%"), "Sm%");
  TcxFilterCriteriaItemList* ages = root->AddItemList(fbkNotAnd);
  Variant range;
  cxVarBetweenArrayCreate(range, Variant(20), Variant(30));
  Criteria.AddItem(ages, L(1), fokBetween, range, "20;30");
  // A Null value turns does-not-equal into the "is not blank" operator.
  Criteria.AddItem(ages, L(1), fokNotEqual, Null(), "blank");
  TcxFilterCriteriaItemList* nested = ages->AddItemList(fbkNotOr);
  Criteria.AddItem(nested, L(2), fokThisMonth, Null(), "");
  // A group without conditions has to survive both directions: it shows as a lone "AND" row and
  // comes back as "()" in the caption.
  root->AddItemList(fbkAnd);
  Variant list;
  cxVarListArrayCreate(list, Variant("a"));
  cxVarListArrayAddValue(list, Variant("b"));
  Criteria.AddItem(nullptr, L(3), fokInList, list, "a;b");

  Rows.BuildFromCriteria();
  const std::vector<std::string> expected = {
      "OR",
      "  Name like [Sm%]",
      "  NOT AND",
      "    Age between [20] [30]",
      "    Age is not blank [blank]",
      "    NOT OR",
      "      Born is this month []",
      "  AND",
      "  Notes in [a] [b]",
  };
  EXPECT_EQ(RowsOutline(Rows), expected);
  EXPECT_EQ(Host.Locks, 0);
  // The whole build reports a single reset, however many rows it makes.
  EXPECT_EQ(Host.Resets, 1);
  EXPECT_TRUE(Rows.AllRowsComplete());

  // Written back, the tree says the same.
  std::string before = Criteria.FilterText();
  Rows.UpdateCriteria();
  EXPECT_EQ(Criteria.FilterText(), before);
  EXPECT_EQ(Criteria.FilterCaption(),
            "(Name LIKE Sm%) or (not ((Age between 20 and 30) and (Age <> blank) and (not ((Born is this "
            "month))))) or () or (Notes in (a, b))");
}

TEST_F(FilterControlRowsTest, ABetweenConditionIsStoredInAscendingOrder) {
  auto* condition = new TcxConditionViewInfo(&Rows, Rows.Root(), nullptr);
  // The order matters. Choosing an item also picks that item's first operator, so the operator is
  // set afterwards, and ResetValues sizes the list by the operator: equals leaves one value,
  // between tops it up to two.
  condition->SetItemIndex(1);
  condition->SetOperator(fcoBetween);
  condition->ResetValues(true);
  ASSERT_EQ(condition->Values()->Count(), 2);
  // The bounds are entered the wrong way round. As texts "50" sorts before "7", so the expected
  // 7;50 also shows that the values are compared as numbers.
  condition->Values()->Values(0)->Value = Variant(50);
  condition->Values()->Values(0)->ValueText = "50";
  condition->Values()->Values(1)->Value = Variant(7);
  condition->Values()->Values(1)->ValueText = "7";
  // These rows were added by hand and not by BuildFromCriteria, so the flat list is rebuilt before
  // the rows are written back.
  Rows.RebuildList();
  Rows.UpdateCriteria();

  // The cast is unchecked and holds only because the root's first entry is a condition. A group
  // there would need the dynamic_cast used for lists further down.
  auto* leaf = static_cast<TcxFilterCriteriaItem*>(Criteria.Root()->Items(0));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->OperatorKind(), fokBetween);
  EXPECT_EQ(VarToStr(VarArrayGet(leaf->Value(), {0})), "7");
  EXPECT_EQ(VarToStr(VarArrayGet(leaf->Value(), {1})), "50");
  // The texts have to change places together with the values, or the display would contradict the
  // stored bounds.
  EXPECT_EQ(leaf->DisplayValue(), "7;50");
}

// Stored ranges and lists of odd shapes (from an old or damaged file) load
// as they will be saved, so that saving and loading again changes nothing.
TEST_F(FilterControlRowsTest, OddRangesAndListsLoadAsTheyWillSave) {
  Variant empty = VarArrayOf({});
  Variant twins;
  cxVarBetweenArrayCreate(twins, Variant(5), Variant(5));
  // The display is the stored text, with semicolons between the values. The shown text is the
  // expected row without its two spaces of indent.
  struct Case {
    const char* name;
    TcxFilterOperatorKind kind;
    Variant value;
    const char* display;
    const char* shown;
  };
  // A value that is not an array ignores the split display: "a" stored with "a;b" shows [a], not
  // [a] [b]. Equal bounds are not swapped, so "five;5" stays in that order. The last value is
  // built with an explicit length because a plain literal would end at its first zero character.
  const Case cases[] = {
      {"a list with one plain value keeps that value's text", fokInList, Variant("a"), "a;b", "Name in [a]"},
      {"an empty list gets a value to edit", fokInList, empty, "", "Name in []"},
      {"a range with one plain value has it as both bounds", fokBetween, Variant("a"), "a;b", "Name between [a] [a]"},
      {"equal bounds keep their texts in order", fokBetween, twins, "five;5", "Name between [five] [5]"},
      {"a value's own text is trimmed as a split text is", fokInList, Variant(" a\x01"), "x;y", "Name in [a]"},
      {"a value's text of control characters only", fokInList, Variant(std::string("\0\0", 2)), "x;y", "Name in []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Criteria.Clear();
    Criteria.AddItem(nullptr, L(0), c.kind, c.value, c.display);
    Rows.BuildFromCriteria();
    // The two rows are the root and the one condition.
    ASSERT_EQ(RowsOutline(Rows).size(), 2u);
    EXPECT_EQ(RowsOutline(Rows)[1], std::string("  ") + c.shown);
    // Saved and read again, the condition stays as it was shown.
    Rows.UpdateCriteria();
    // The comparison is with the first saved text and not with c.display, since the first save may
    // tidy an odd text. What must hold is that a second load and save changes nothing more.
    std::string written = static_cast<TcxFilterCriteriaItem*>(Criteria.Root()->Items(0))->DisplayValue();
    Rows.BuildFromCriteria();
    Rows.UpdateCriteria();
    EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(Criteria.Root()->Items(0))->DisplayValue(), written);
  }
}

TEST_F(FilterControlRowsTest, ANotBlankLeafRoundTrips) {
  Criteria.AddItem(nullptr, L(0), fokNotEqual, Null(), "");
  Rows.BuildFromCriteria();
  // Row 0 is the root group, so the condition is row 1. The dynamic_cast gives null if the row is
  // of another type.
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(Rows.Rows(1));
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->Operator(), fcoNonBlanks);
  EXPECT_EQ(condition->OperatorText(), "is not blank");
  Rows.UpdateCriteria();
  auto* leaf = static_cast<TcxFilterCriteriaItem*>(Criteria.Root()->Items(0));
  EXPECT_EQ(leaf->OperatorKind(), fokNotEqual);
  EXPECT_TRUE(VarIsNull(leaf->Value()));
  // The leaf was added with an empty display text. Saving writes the operator's own word instead
  // of carrying the empty text over.
  EXPECT_EQ(leaf->DisplayValue(), "blank");
}

TEST_F(FilterControlRowsTest, ValueTextsFollowTheOperator) {
  struct Case {
    const char* name;
    TcxFilterControlOperator code;
    Variant value;
    const char* valueText;
    const char* stored;
  };
  // An empty string and Null part ways only under equals: the string is a value to look for and
  // stays "", while Null is stored as "blank". Under greater, even the empty string is stored as
  // "blank".
  const Case cases[] = {
      {"equals keeps an empty text", fcoEqual, Variant(""), "", ""},
      {"equals shows Null as blank", fcoEqual, Null(), "", "blank"},
      {"greater shows an empty text as blank", fcoGreater, Variant(""), "", "blank"},
      {"like keeps its text", fcoLike, Variant("J%"), "J%", "J%"},
      {"is blank always says blank", fcoBlanks, Null(), "", "blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's row, so that Items(0) below belongs to the current case.
    Rows.Reset();
    auto* condition = new TcxConditionViewInfo(&Rows, Rows.Root(), nullptr);
    condition->SetOperator(c.code);
    // Leaves one fresh value even for is-blank, which takes none, so Values(0) can be filled in
    // for each case.
    condition->ResetValues(false);
    condition->Values()->Values(0)->Value = c.value;
    condition->Values()->Values(0)->ValueText = c.valueText;
    Rows.RebuildList();
    Rows.UpdateCriteria();
    auto* leaf = static_cast<TcxFilterCriteriaItem*>(Criteria.Root()->Items(0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->DisplayValue(), c.stored);
  }
}

TEST_F(FilterControlRowsTest, AnItemChoosesItsOperatorsAndFirstOperator) {
  struct Case {
    int item;
    const char* firstOperator;
    bool offersLike;
    TClass editorProperties;
  };
  const Case cases[] = {
      {0, "like", true, &TcxTextEditProperties::StaticClass()},
      {1, "equals", false, &TcxSpinEditProperties::StaticClass()},
      {2, "equals", false, &TcxDateEditProperties::StaticClass()},
      // No value type: like stays offered, but only a string item starts
      // with it.
      {3, "like", true, &TcxTextEditProperties::StaticClass()},
  };
  // One condition is moved from item to item, so the operator, the offered operators and the
  // editor settings must all be replaced on each change, with nothing left from the item before.
  auto* condition = new TcxConditionViewInfo(&Rows, Rows.Root(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    condition->SetItemIndex(c.item);
    EXPECT_EQ(condition->OperatorText(), c.firstOperator);
    EXPECT_EQ(condition->SupportedOperators().Contains(fcoLike), c.offersLike);
    // Compares exact classes. For item 3 the link supplies TcxMemoProperties, yet the condition
    // edits its value with TcxTextEditProperties.
    EXPECT_EQ(condition->EditorProperties()->ClassType(), c.editorProperties);
    EXPECT_EQ(condition->Values()->Count(), 1);
  }
  // The date item offers the relative dates, the memo only patterns and
  // blanks.
  condition->SetItemIndex(2);
  EXPECT_TRUE(condition->SupportedOperators().Contains(fcoNextYear));
  condition->SetItemIndex(3);
  // The range covers the consecutive codes 7 to 10: like, not like, is blank and is not blank.
  // Equals and the comparisons, codes 1 to 6, are left out.
  EXPECT_EQ(condition->SupportedOperators(), TcxFilterControlOperators::Range(fcoLike, fcoNonBlanks));
}

TEST_F(FilterControlRowsTest, ANewItemDropsTheEditorOfTheOldSettings) {
  auto* condition = new TcxConditionViewInfo(&Rows, Rows.Root(), nullptr);
  // Taken before the change, because afterwards EditorProperties returns the new settings and the
  // old address could not be checked.
  TcxCustomEditProperties* old = condition->EditorProperties();
  condition->SetItemIndex(1);
  ASSERT_EQ(Host.Dropped.size(), 1u);
  EXPECT_EQ(Host.Dropped[0], old);
  condition->SetItemIndex(1);
  EXPECT_EQ(Host.Dropped.size(), 1u) << "an unchanged item does nothing";
  TcxCustomEditProperties* current = condition->EditorProperties();
  // Deleting a condition drops the editor of its current settings and takes the row out of its
  // parent, so the root is left without a dangling entry.
  delete condition;
  ASSERT_EQ(Host.Dropped.size(), 2u);
  EXPECT_EQ(Host.Dropped[1], current);
  EXPECT_EQ(Rows.Root()->RowCount(), 0);
}

TEST_F(FilterControlRowsTest, ResettingValuesKeepsWhatTheOperatorTakes) {
  struct Case {
    const char* name;
    TcxFilterControlOperator code;
    int before;
    bool keep;
    int after;
  };
  // Keeping trims or fills to what the operator takes: between turns three values into two and one
  // into two, while a list keeps all four. Is-blank takes no value, so it starts again with a
  // single one even when told to keep.
  const Case cases[] = {
      {"equals keeps one", fcoEqual, 3, true, 1},
      {"between keeps two", fcoBetween, 3, true, 2},
      {"between tops up to two", fcoBetween, 1, true, 2},
      {"in keeps all", fcoInList, 4, true, 4},
      {"blank starts again", fcoBlanks, 3, true, 1},
      {"not keeping starts again", fcoInList, 4, false, 1},
      {"not keeping between gives two", fcoNotBetween, 1, false, 2},
  };
  auto* condition = new TcxConditionViewInfo(&Rows, Rows.Root(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    condition->Values()->Clear();
    // The values are numbered from 1, so finding 1 in first place afterwards shows that trimming
    // removed values from the end and not from the front.
    for (int i = 0; i < c.before; ++i) condition->Values()->AddValue()->Value = Variant(i + 1);
    condition->SetOperator(c.code);
    condition->ResetValues(c.keep);
    ASSERT_EQ(condition->Values()->Count(), c.after);
    if (c.keep && condition->HasValues()) { EXPECT_TRUE(VarSameValue(condition->Values()->Values(0)->Value, Variant(1))); }
  }
}

TEST_F(FilterControlRowsTest, AnEmptyGroupWritesAnEmptyList) {
  // Differs from the new group's default AND, so the checks can tell whether the root's operator
  // and the group's are kept apart.
  Rows.Root()->SetBoolOperator(fbkNotOr);
  auto* group = new TcxGroupViewInfo(&Rows, Rows.Root(), nullptr);
  EXPECT_EQ(group->BoolOperatorText(), "AND");
  EXPECT_EQ(group->Caption, "applies to the following conditions");
  EXPECT_EQ(Rows.Root()->Caption, "<root>");
  Rows.RebuildList();
  Rows.UpdateCriteria();
  EXPECT_EQ(Criteria.Root()->BoolOperatorKind(), fbkNotOr);
  ASSERT_EQ(Criteria.Root()->Count(), 1);
  auto* list = dynamic_cast<TcxFilterCriteriaItemList*>(Criteria.Root()->Items(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(FilterControlRowsTest, IncompleteRowsLeaveTheCriteriaAsTheyWere) {
  Criteria.AddItem(nullptr, L(0), fokEqual, Variant("x"), "x");
  std::string before = Criteria.FilterText();
  auto* condition = new TcxConditionViewInfo(&Rows, Rows.Root(), nullptr);
  // An operator of none makes the row incomplete, although the operator mapping reads it as
  // equals.
  condition->SetOperator(fcoNone);
  Rows.RebuildList();
  EXPECT_FALSE(Rows.AllRowsComplete());
  // The rows were never built from the criteria, so a write here would replace the stored x leaf
  // with the unfinished condition. One incomplete row stops the whole update.
  Rows.UpdateCriteria();
  EXPECT_EQ(Criteria.FilterText(), before);
}

TEST_F(FilterControlRowsTest, CriteriaNamingItemsTheLinkLacksAreRefused) {
  struct Case {
    const char* name;
    int linkCount;
    int itemLink;
  };
  // With four items the valid numbers are 0 to 3, so 99 and -1 fall outside on either side. With
  // no items even 0 is refused.
  const Case cases[] = {
      {"an unknown item", 4, 99},
      {"a negative link", 4, -1},
      {"no items at all", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link.Count = c.linkCount;
    Criteria.Clear();
    Criteria.AddItem(nullptr, L(0), fokEqual, Variant("ok"), "ok");
    // When the link has items, the bad leaf sits in a group after a good one, so the build fails
    // with rows already made. The checks below then show that these are discarded, not left half
    // built.
    TcxFilterCriteriaItemList* group = Criteria.Root()->AddItemList(fbkOr);
    Criteria.AddItem(group, L(c.itemLink), fokEqual, Variant(1), "1");
    EXPECT_RAISES(EcxFilterControlError, Rows.BuildFromCriteria(), "Can't build filter from source");
    // Only the root row remains after the error, and the update lock has been released.
    EXPECT_EQ(Rows.RowCount(), 1);
    EXPECT_EQ(Rows.Root()->RowCount(), 0);
    EXPECT_EQ(Host.Locks, 0);
  }
}

TEST_F(FilterControlRowsTest, TheControlCriteriaNameItemsByNumber) {
  Criteria.AddItem(nullptr, L(1), fokGreater, Variant(18), "18");
  auto* leaf = static_cast<TcxFilterControlCriteriaItem*>(Criteria.Root()->Items(0));
  EXPECT_TRUE(leaf->IsValid());
  EXPECT_EQ(Criteria.GetIDByItemLink(leaf->ItemLink()), 1);
  // The filter text names the item by its field, the caption by its display name.
  EXPECT_EQ(Criteria.FilterText(), "(AGE > 18)");
  EXPECT_EQ(Criteria.FilterCaption(), "(Age > 18)");
  Variant value;
  // The control's criteria have no records behind them, so asking a leaf for data gives Null.
  leaf->GetDataValue(0, value);
  EXPECT_TRUE(VarIsNull(value));
  // Item 1 is valid only while the count is above 1. The link's table still holds "Age" for it, so
  // the empty caption below comes from the check against the count and not from a failed lookup.
  Link.Count = 1;
  EXPECT_FALSE(leaf->IsValid());
  std::string caption;
  leaf->GetFieldCaption(caption);
  EXPECT_EQ(caption, "");
}

} // namespace
