// The filter control on a form: its layout read back through hit tests and
// painted colours, focus walking by keys, adding and removing rows, the
// lists, value editors with typed values and wildcards, ".flt" files good
// and hostile, applying the filter to the linked component, and a link
// destroyed under the control.
#include "editors_ext/filtercontrol/filtercontrol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/filters/datafilter.h"
#include "datacontroller/storage/variants.h"
#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/core/customedit.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/filtercontrol/filtercontrolview.h"
#include "editors_ext/filtercontrol/tests/filterlinktesting.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Shows a form holding a filter control and a link component, drives the control by keys, mouse,
// menu and direct calls, and compares what it then shows. Many tests begin with LinkSample, which
// gives five rows: 0 the root, 1 Name, 2 the nested group, 3 Age and 4 City, and their row numbers
// follow that order. Outline makes one text of each row, so a whole filter is compared at once,
// while Focus and Focused set and read the focus. Saved and Load pass filters through memory
// streams instead of files.
std::vector<std::string> Outline(TcxCustomFilterControl* control) {
  std::vector<std::string> lines;
  for (int i = 0; i < control->RowCount(); ++i) lines.push_back(FilterRowText(control->Rows(i)));
  return lines;
}

// The focused row's index, the focused part and its value (-1 for parts
// without one).
struct TFocus {
  int Row;
  TcxFilterControlHitTest Kind;
  int Value;
};

TPoint Centre(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

class FilterControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 560, 320);
    // The form owns the link and the control, so the fixture keeps plain pointers and does not
    // delete them itself.
    Link = new TFilterLink(Form.get());
    Control = new TcxFilterControl(Form.get());
    Control->SetParent(Form.get());
    Control->SetBounds(8, 8, 520, 260);
    Form->Show();
    // The key presses of the tests are meant for the focused control, so it takes the focus once
    // the form is shown.
    Control->SetFocus();
    PumpMessages();
  }
  // Destroys the control and the link along with the form. A test that deletes the link earlier
  // must also clear the pointer.
  void TearDown() override { Form.reset(); }

  TObject* Item(int index) { return Link->Controller.Items.at(static_cast<size_t>(index)).get(); }
  TcxDataFilterCriteria& LinkFilter() { return Link->Controller.Filter(); }

  // Name like "Sm%" AND (Age between 20 and 30 OR City in (Kyiv, Lviv)).
  void LinkSample() {
    TcxDataFilterCriteria& f = LinkFilter();
    // The filter is built as one update and linked only when complete, so the control reads all of
    // it at once. A null list in AddItem means the root.
    f.BeginUpdate();
    f.AddItem(nullptr, Item(0), fokLike, Variant("Sm%"), "Sm%");
    TcxFilterCriteriaItemList* list = f.Root()->AddItemList(fbkOr);
    Variant range;
    cxVarBetweenArrayCreate(range, Variant(20), Variant(30));
    f.AddItem(list, Item(1), fokBetween, range, "20;30");
    Variant cities;
    cxVarListArrayCreate(cities, Variant("Kyiv"));
    cxVarListArrayAddValue(cities, Variant("Lviv"));
    f.AddItem(list, Item(2), fokInList, cities, "Kyiv;Lviv");
    f.EndUpdate();
    Control->SetLinkComponent(Link);
    PumpMessages();
  }
  // Null when the row is a group. Group below likewise gives null for a condition, so a wrong row
  // number cannot pass as the other kind.
  TcxConditionViewInfo* Condition(int row) { return dynamic_cast<TcxConditionViewInfo*>(Control->Rows(row)); }
  TcxGroupViewInfo* Group(int row) { return dynamic_cast<TcxGroupViewInfo*>(Control->Rows(row)); }
  // The kind is set last, when the row and the value index it refers to are already in place.
  void Focus(int row, TcxFilterControlHitTest kind, int valueIndex = 0) {
    Control->FocusRow(Control->Rows(row));
    Control->SetFocusedValueIndex(valueIndex);
    Control->SetFocusedKind(kind);
  }
  TFocus Focused() {
    const TcxFilterControlHitInfo& f = Control->FocusedInfo();
    // The value index is reported only for values and the add-value button. Other parts give -1,
    // so an index left from an earlier focus does not disturb a comparison.
    return {Control->RowSet()->IndexOf(f.Row), f.HitTest, f.HitTest == fhtValue || f.HitTest == fhtAddValue ? f.ValueIndex : -1};
  }
  std::string Saved() {
    TMemoryStream stream;
    Control->SaveToStream(stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  void Load(const std::string& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, where a load would find nothing to read.
    stream.SetPosition(0);
    Control->LoadFromStream(stream);
  }

  TFormPtr<TForm> Form;
  TFilterLink* Link = nullptr;
  TcxFilterControl* Control = nullptr;
};

// EXPECT_EQ finds this operator and the one below through the type's namespace. The second one
// prints both focuses when they differ.
bool operator==(const TFocus& a, const TFocus& b) {
  return a.Row == b.Row && a.Kind == b.Kind && a.Value == b.Value;
}
std::ostream& operator<<(std::ostream& os, const TFocus& f) {
  return os << "{row " << f.Row << ", kind " << int(f.Kind) << ", value " << f.Value << "}";
}

TEST_F(FilterControlTest, TheLinkedFilterShowsAsAnOutline) {
  LinkSample();
  // Each level adds two spaces and each value has its own brackets, so the City row at level 2
  // starts with four spaces and ends with two bracketed values.
  EXPECT_EQ(Outline(Control), (std::vector<std::string>{"AND", "  Name like [Sm%]", "  OR",
                                                       "    Age between [20] [30]", "    City in [Kyiv] [Lviv]"}));
  // At the start the root's bool operator is focused.
  EXPECT_EQ(Focused(), (TFocus{0, fhtBoolOperator, -1}));
}

TEST_F(FilterControlTest, EveryPartLiesWhereItsHitTestFindsIt) {
  LinkSample();
  TcxFilterControlViewInfo* vi = Control->ViewInfo();
  TRect client = Control->GetClientBounds();
  ASSERT_GT(vi->RowHeight, 0);
  // Rows stand one row height apart, indented by their level.
  for (int i = 0; i < Control->RowCount(); ++i) {
    SCOPED_TRACE(i);
    TcxCustomRowViewInfo* row = Control->Rows(i);
    // Holds because nothing is scrolled: with rows 30 high, row 3 starts 90 below the client's
    // top.
    EXPECT_EQ(row->RowRect.Top, client.Top + i * vi->RowHeight);
    EXPECT_EQ(row->ButtonRect.Left, row->RowRect.Left + row->Level() * vi->RowHeight + 4);
    EXPECT_EQ(row->ButtonRect.Height(), vi->RowHeight - 4);
  }
  TcxConditionViewInfo* name = Condition(1);
  TcxConditionViewInfo* age = Condition(3);
  TcxConditionViewInfo* city = Condition(4);
  // Refers to the live rectangles instead of copying them, so the layout must not change while the
  // table is in use.
  struct Gap {
    const char* name;
    const TRect& left;
    const TRect& right;
    int gap;
  };
  const Gap gaps[] = {
      {"root bool operator after its button", Control->Root()->ButtonRect, Control->Root()->BoolOperatorRect, 8},
      {"root caption after its bool operator", Control->Root()->BoolOperatorRect, Control->Root()->CaptionRect, 8},
      {"item after the button", name->ButtonRect, name->ItemRect, 8},
      {"operator after the item", name->ItemRect, name->OperatorRect, 8},
      {"a value after the operator", name->OperatorRect, name->Values()->Values(0)->ValueRect, 8},
      {"the first bound after between", age->OperatorRect, age->Values()->Values(0)->ValueRect, 8},
  };
  for (const Gap& g : gaps) {
    SCOPED_TRACE(g.name);
    // Measured from the left part's right edge to the right part's left edge, the distance the
    // layout adds between neighbouring parts.
    EXPECT_EQ(g.right.Left - g.left.Right, g.gap);
  }
  // The second bound stands past the "and" between them.
  EXPECT_GT(age->Values()->Values(1)->ValueRect.Left - age->Values()->Values(0)->ValueRect.Right, 8);
  EXPECT_GT(city->Values()->AddButtonRect.Left, city->Values()->Values(1)->ValueRect.Right);
  // The caption stands at the last row's indent. City is at level 2, which makes two row heights
  // plus the inset of 4.
  EXPECT_EQ(vi->AddConditionRect.Left, Control->Rows(4)->RowRect.Left + 2 * vi->RowHeight + 4);
  EXPECT_GE(vi->AddConditionRect.Top, Control->Rows(4)->RowRect.Bottom);

  struct Hit {
    const char* name;
    TRect rect;
    int row;
    TcxFilterControlHitTest kind;
    int value;
  };
  // The root caption expects the root's row but no part, since only the bool operator beside it
  // can be clicked. The index is -1 except on values, where it tells the two bounds or the two
  // cities apart.
  const Hit hits[] = {
      {"root button", Control->Root()->ButtonRect, 0, fhtButton, -1},
      {"root bool operator", Control->Root()->BoolOperatorRect, 0, fhtBoolOperator, -1},
      {"root caption", Control->Root()->CaptionRect, 0, fhtNone, -1},
      {"name item", name->ItemRect, 1, fhtItem, -1},
      {"name operator", name->OperatorRect, 1, fhtOperator, -1},
      {"name value", name->Values()->Values(0)->ValueRect, 1, fhtValue, 0},
      {"group bool operator", Group(2)->BoolOperatorRect, 2, fhtBoolOperator, -1},
      {"age upper bound", age->Values()->Values(1)->ValueRect, 3, fhtValue, 1},
      {"city second value", city->Values()->Values(1)->ValueRect, 4, fhtValue, 1},
      {"city add button", city->Values()->AddButtonRect, 4, fhtAddValue, -1},
      {"add condition", vi->AddConditionRect, 0, fhtAddCondition, -1},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.name);
    TcxFilterControlHitInfo hit;
    Control->HitTest({}, Centre(h.rect), hit);
    EXPECT_EQ(hit.HitTest, h.kind);
    // The caption lies outside the rows, so its hit reports the focused row as a fallback, and the
    // row is not compared.
    if (h.kind != fhtAddCondition) { EXPECT_EQ(hit.Row, Control->Rows(h.row)); }
    EXPECT_EQ(hit.ValueIndex, h.value);
  }
  // The widest row covers the city row's add-value button.
  EXPECT_GE(vi->MaxRowWidth, city->Values()->AddButtonRect.Right - city->RowRect.Left);
}

TEST_F(FilterControlTest, TextsArePaintedInTheirFontsColours) {
  LinkSample();
  std::unique_ptr<TBitmap> picture = RenderControl(Control);
  TcxConditionViewInfo* name = Condition(1);
  struct Paint {
    const char* name;
    TRect rect;
    TColor color;
  };
  // The test sets no fonts, so these are the colours the control starts with. They differ from
  // each other, which shows that each part is painted in its own font.
  const Paint paints[] = {
      {"bool operator", Control->Root()->BoolOperatorRect, clRed},
      {"item", name->ItemRect, clGreen},
      {"operator", name->OperatorRect, clMaroon},
      {"value", name->Values()->Values(0)->ValueRect, clBlue},
  };
  for (const Paint& p : paints) {
    SCOPED_TRACE(p.name);
    // One pixel of the colour is enough, so the check does not depend on the shapes of the
    // letters.
    EXPECT_GT(CountColor(*picture, ClientOnPicture(Control, p.rect), p.color), 0);
  }
  // Without a link everything is shown disabled: no coloured text.
  TFilterLink empty(nullptr);
  // A link that offers no items leaves the control disabled, just as having no link does.
  empty.Count = 0;
  Control->SetLinkComponent(&empty);
  picture = RenderControl(Control);
  TRect all = ClientOnPicture(Control, Control->GetClientBounds());
  // Disabled text is painted in the highlight and shadow colours instead of the font's own, so no
  // red is left anywhere in the client area.
  EXPECT_EQ(CountColor(*picture, all, clRed), 0);
  EXPECT_EQ(Control->ViewInfo()->AddConditionButtonState, cxbsDisabled);
  // The link is a local object, so the control lets go of it while it still exists.
  Control->SetLinkComponent(nullptr);
}

TEST_F(FilterControlTest, WithoutItemsOnlyFocusMoves) {
  // No link is set in this test, so the focus rectangle is the client area less 2 pixels on each
  // side.
  TRect expected = Control->GetClientBounds();
  InflateRect(expected, -2, -2);
  EXPECT_EQ(Control->ViewInfo()->FocusRect, expected);
  EXPECT_RAISES(EcxFilterControlError, Load(""), "Can't build filter from source");
  // With items these keys would act on the focused part or add a row. Here the root stays the only
  // row and no list or editor opens.
  for (uint16_t key : {uint16_t(VK_RETURN), uint16_t(VK_SPACE), uint16_t(VK_INSERT)}) {
    SCOPED_TRACE(key);
    PressKey(key);
    EXPECT_EQ(Control->RowCount(), 1);
    EXPECT_EQ(Control->State(), fcsNormal);
  }
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  EXPECT_EQ(Control->RowCount(), 1);
  // The focus starts on the root's bool operator, and the only part to its left is the button.
  PressKey(VK_LEFT);
  EXPECT_EQ(Focused(), (TFocus{0, fhtButton, -1}));
  PressKey(VK_DOWN);
  EXPECT_EQ(Focused().Kind, fhtAddCondition);
  // Up from the caption lands on the root's bool operator, not on the button that Down started
  // from.
  PressKey(VK_UP);
  EXPECT_EQ(Focused(), (TFocus{0, fhtBoolOperator, -1}));
  // The caption is disabled, so a click on it adds no row.
  MouseClick(Control, Centre(Control->ViewInfo()->AddConditionRect));
  EXPECT_EQ(Control->RowCount(), 1);
}

TEST_F(FilterControlTest, KeysWalkTheFocusOverTheRows) {
  LinkSample();
  struct Step {
    const char* name;
    TFocus from;
    uint16_t key;
    TShiftState shift;
    TFocus to;
  };
  // Each step sets its own starting focus, so the steps do not depend on each other. Arrows stop
  // at the end of a row while Tab goes on: from Age's second bound Right stays there and Tab moves
  // to City's button. The focused row stays 4 while the caption has the focus, which is how Up
  // finds its way back.
  const Step steps[] = {
      {"right from the item", {1, fhtItem, -1}, VK_RIGHT, {}, {1, fhtOperator, -1}},
      {"right from the operator to its value", {1, fhtOperator, -1}, VK_RIGHT, {}, {1, fhtValue, 0}},
      {"left on the first value", {1, fhtValue, 0}, VK_LEFT, {}, {1, fhtOperator, -1}},
      {"right on the last bound of between", {3, fhtValue, 1}, VK_RIGHT, {}, {3, fhtValue, 1}},
      {"tab on the last bound of between", {3, fhtValue, 1}, VK_TAB, {}, {4, fhtButton, -1}},
      {"right on the last value of in", {4, fhtValue, 1}, VK_RIGHT, {}, {4, fhtAddValue, 1}},
      {"tab on the last row's add button", {4, fhtAddValue, 1}, VK_TAB, {}, {4, fhtAddCondition, -1}},
      {"shift+tab on a button after in", {4, fhtButton, -1}, VK_TAB, {ssShift}, {3, fhtValue, 1}},
      {"shift+tab on a button after a group", {3, fhtButton, -1}, VK_TAB, {ssShift}, {2, fhtBoolOperator, -1}},
      {"down on the last row", {4, fhtItem, -1}, VK_DOWN, {}, {4, fhtAddCondition, -1}},
      {"up from the add-condition caption", {4, fhtAddCondition, -1}, VK_UP, {}, {4, fhtItem, -1}},
      {"up to a group", {3, fhtValue, 0}, VK_UP, {}, {2, fhtBoolOperator, -1}},
      {"up on the root", {0, fhtBoolOperator, -1}, VK_UP, {}, {0, fhtBoolOperator, -1}},
  };
  // Lets the control receive Tab itself. Otherwise the form would use the key to move the focus to
  // another control.
  Control->SetWantTabs(true);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The table marks parts without a value by -1, and the focus is then set with index 0.
    Focus(s.from.Row, s.from.Kind, std::max(s.from.Value, 0));
    PressKey(s.key, s.shift);
    EXPECT_EQ(Focused(), s.to);
  }
}

TEST_F(FilterControlTest, EnterOnTheAddConditionCaptionAppendsToTheLastRowsGroup) {
  LinkSample();
  PressKey(VK_DOWN);
  Focus(4, fhtAddCondition);
  PressKey(VK_RETURN);
  ASSERT_EQ(Control->RowCount(), 6);
  // The last row was City, so the new condition joins its group, row 2, and not the root.
  EXPECT_EQ(Control->Rows(5)->Parent(), Group(2));
  EXPECT_EQ(Focused(), (TFocus{5, fhtItem, -1}));
  // A new string item takes like and one empty value.
  EXPECT_EQ(Outline(Control)[5], "    Name like []");
}

TEST_F(FilterControlTest, RemovingRowsAndValues) {
  LinkSample();
  // Ctrl+Delete on one value of an in list with three removes that value.
  Focus(4, fhtValue, 1);
  // City now has three values, Kyiv, Lviv and an added one at index 2, which the key then removes
  // again.
  Control->AddValue();
  ASSERT_EQ(Condition(4)->Values()->Count(), 3);
  Focus(4, fhtValue, 2);
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  EXPECT_EQ(Condition(4)->Values()->Count(), 2);
  // The last value is gone, so the focus moves to the one before it.
  EXPECT_EQ(Focused(), (TFocus{4, fhtValue, 1}));
  // On a condition's only value it removes the row.
  Focus(1, fhtValue, 0);
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  EXPECT_EQ(Outline(Control), (std::vector<std::string>{"AND", "  OR", "    Age between [20] [30]",
                                                       "    City in [Kyiv] [Lviv]"}));
  // Row 1 was removed, so the focus goes up to the root.
  EXPECT_EQ(Focused(), (TFocus{0, fhtBoolOperator, -1}));
  // A nested group's only condition takes the group along.
  Focus(3, fhtItem);
  Control->RemoveRow();
  // The rows are now the root, the group at 1 and Age at 2. Age is the group's last condition, so
  // removing it leaves only the root.
  Focus(2, fhtItem);
  Control->RemoveRow();
  EXPECT_EQ(Outline(Control), (std::vector<std::string>{"AND"}));
  EXPECT_EQ(Focused(), (TFocus{0, fhtBoolOperator, -1}));
}

TEST_F(FilterControlTest, TheRowMenuActsOnTheFocusedRow) {
  LinkSample();
  TMenuItem* items = Control->RowMenu()->Items();
  ASSERT_EQ(items->Count(), 4);
  // Menu items act on the focused row, so the focus is set before each group of clicks. Item 1
  // adds a group and item 3 removes.
  Focus(2, fhtButton);
  Control->MenuClick(items->Items(1));
  // The new group is appended inside the focused one as row 5 at level 2. It brings a first
  // condition, row 6 at level 3, which takes the focus.
  EXPECT_EQ(Outline(Control)[5], "    AND");
  EXPECT_EQ(Control->Rows(6)->Level(), 3);
  EXPECT_EQ(Focused(), (TFocus{6, fhtItem, -1}));
  Control->MenuClick(items->Items(3));
  // Of seven rows two go: the focused condition was the only one in the new group, so the group is
  // removed with it.
  EXPECT_EQ(Control->RowCount(), 5);
  // On the root the last item clears everything.
  Focus(0, fhtButton);
  Control->MenuClick(items->Items(3));
  EXPECT_EQ(Outline(Control), (std::vector<std::string>{"AND"}));
  EXPECT_EQ(Focused(), (TFocus{0, fhtBoolOperator, -1}));
  EXPECT_TRUE(Control->Criteria()->IsEmpty());
}

TEST_F(FilterControlTest, ListsOfferTheItemsOperatorsAndBoolOperators) {
  LinkSample();
  // Reads the list anew at each call, because the control has one drop-down list and fills it for
  // whichever part is being selected.
  auto entries = [&] {
    std::vector<std::string> names;
    TStrings* items = Control->DropDownList()->Properties()->Items();
    for (int i = 0; i < items->Count(); ++i) names.push_back(items->Strings(i));
    return names;
  };
  // Stands in for the user's choice: it picks the entry and then reports the list as closed, which
  // is when the control takes the choice over.
  auto choose = [&](const std::string& text) {
    TStrings* items = Control->DropDownList()->Properties()->Items();
    Control->DropDownList()->SetItemIndex(items->IndexOf(text));
    Control->DropDownListCloseUp(Control->DropDownList());
  };
  Focus(3, fhtOperator);
  Control->SelectOperator();
  EXPECT_EQ(Control->State(), fcsSelectingOperator);
  // An integer item offers no like.
  std::vector<std::string> ops = entries();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "like"), 0);
  EXPECT_EQ(ops.front(), "equals");
  choose("equals");
  EXPECT_EQ(Control->State(), fcsNormal);
  // Equals takes one value, so of the two bounds 20 and 30 the first is kept and the second
  // dropped.
  EXPECT_EQ(Outline(Control)[3], "    Age equals [20]");
  EXPECT_EQ(Focused(), (TFocus{3, fhtValue, 0}));

  Focus(2, fhtBoolOperator);
  Control->SelectBoolOperator();
  EXPECT_EQ(entries(), (std::vector<std::string>{"AND", "OR", "NOT AND", "NOT OR"}));
  choose("NOT OR");
  // The choice goes to the focused group, row 2. The root keeps its own operator.
  EXPECT_EQ(Group(2)->BoolOperator(), fbkNotOr);

  // The same string item chosen again turns the operator into like and
  // keeps the values.
  Focus(4, fhtItem);
  Control->SelectItem();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Name", "Age", "City"}));
  choose("City");
  EXPECT_EQ(Outline(Control)[4], "    City like [Kyiv] [Lviv]");
  EXPECT_EQ(Focused(), (TFocus{4, fhtOperator, -1}));

  // A list closed with nothing chosen changes nothing.
  Focus(1, fhtItem);
  Control->SelectItem();
  // An index of -1 means that no entry is selected when the list closes.
  Control->DropDownList()->SetItemIndex(-1);
  Control->DropDownListCloseUp(Control->DropDownList());
  EXPECT_EQ(Outline(Control)[1], "  Name like [Sm%]");
  EXPECT_EQ(Control->State(), fcsNormal);
}

TEST_F(FilterControlTest, TypedValuesAreStoredOnEnterAndDroppedOnEsc) {
  Control->SetLinkComponent(Link);
  Control->AddCondition(nullptr);
  TcxConditionViewInfo* condition = Condition(1);
  // Item 1 is Age, which takes integers. That is why the letters typed further down are refused.
  condition->SetItemIndex(1);
  condition->SetOperator(fcoEqual);
  Focus(1, fhtValue, 0);
  // Typing on a focused value opens its editor, and the typed character becomes the first of the
  // text: 4 opens it, 2 follows, and Enter stores 42.
  TypeText("4");
  ASSERT_EQ(Control->State(), fcsEditingValue);
  ASSERT_NE(Control->ValueEditor(), nullptr);
  TypeText("2");
  PressKey(VK_RETURN);
  EXPECT_EQ(Control->State(), fcsNormal);
  EXPECT_EQ(Control->ValueEditor(), nullptr);
  EXPECT_EQ(condition->Values()->Values(0)->ValueText, "42");
  // The editor had the focus while it was open, and closing it gives the focus back to the
  // control, so the next key reaches it.
  EXPECT_TRUE(Control->Focused());

  TypeText("7");
  ASSERT_EQ(Control->State(), fcsEditingValue);
  // Esc closes the editor without storing, so the 7 is lost and 42 stays.
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Control->State(), fcsNormal);
  EXPECT_EQ(condition->Values()->Values(0)->ValueText, "42");

  // Letters do not make an age: the editor stays open, the value as it was.
  TypeText("x");
  ASSERT_EQ(Control->State(), fcsEditingValue);
  EXPECT_RAISES(Exception, Control->EndValueEditing(true), "Invalid value");
  EXPECT_EQ(Control->State(), fcsEditingValue);
  EXPECT_NE(Control->ValueEditor(), nullptr);
  EXPECT_EQ(condition->Values()->Values(0)->ValueText, "42");
  // Ends the editing without storing, so the refused text does not come up again when the form is
  // destroyed.
  Control->EndValueEditing(false);
}

TEST_F(FilterControlTest, WildcardsAreTypedOnlyForLike) {
  Control->SetLinkComponent(Link);
  struct Case {
    const char* name;
    TcxFilterControlOperator code;
    const char* typed;
    const char* stored;
  };
  // The same keys are typed in both cases. For equals the two wildcards are left out as they are
  // typed and the letters go through, so S%m_ becomes Sm.
  const Case cases[] = {
      {"like keeps them", fcoLike, "S%m_", "S%m_"},
      {"equals refuses them", fcoEqual, "S%m_", "Sm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from the root alone, so that the new condition is row 1 again. A new
    // condition is on Name, a text item.
    Control->Clear();
    Control->AddCondition(nullptr);
    Condition(1)->SetOperator(c.code);
    Focus(1, fhtValue, 0);
    TypeText(c.typed);
    PressKey(VK_RETURN);
    EXPECT_EQ(Condition(1)->Values()->Values(0)->ValueText, c.stored);
  }
}

TEST_F(FilterControlTest, AppliedFilterIsTheLinksFilter) {
  LinkSample();
  int applied = 0;
  Control->OnApplyFilter = [&](TObject*) { ++applied; };
  Focus(2, fhtBoolOperator);
  // Differs from the OR that the link gave, so the filter text below shows that the rows were
  // written back and not merely left as they were.
  Group(2)->SetBoolOperator(fbkAnd);
  Control->ApplyFilter();
  EXPECT_EQ(applied, 1);
  // The filter must be active before the visible names can be narrowed by it.
  LinkFilter().SetActive(true);
  EXPECT_EQ(LinkFilter().FilterText(), "(Name LIKE 'Sm%') AND ((Age BETWEEN 20 AND 30) AND (City IN ('Kyiv', 'Lviv')))");
  EXPECT_EQ(Link->Controller.VisibleNames(), (std::vector<std::string>{"Smith", "Smart"}));
  EXPECT_EQ(Control->FilterCaption(), LinkFilter().FilterCaption());

  // A failing apply shows what the link kept and passes the failure on.
  Control->OnApplyFilter = [&](TObject*) { throw Exception("apply failed"); };
  Control->Clear();
  EXPECT_RAISES(Exception, Control->ApplyFilter(), "apply failed");
  // The rows were cleared, and the link had already taken the empty filter when the handler threw.
  // What the link kept is therefore nothing, and the control shows just the root.
  EXPECT_TRUE(LinkFilter().IsEmpty());
  EXPECT_EQ(Control->RowCount(), 1);

  // A value the open editor refuses stops the apply before the link sees
  // anything: the rows not yet applied stay, the editor with them.
  Control->OnApplyFilter = nullptr;
  Control->AddCondition(nullptr);
  Condition(1)->SetOperator(fcoEqual);
  Focus(1, fhtValue, 0);
  TypeText("Smith");
  PressKey(VK_RETURN);
  // Leaves one finished condition, Name equals Smith, ahead of the one whose value will be
  // refused. Had the apply started, the link would hold it.
  Control->AddCondition(nullptr);
  Condition(2)->SetItemIndex(1);
  Condition(2)->SetOperator(fcoEqual);
  Focus(2, fhtValue, 0);
  TypeText("3x");
  ASSERT_EQ(Control->State(), fcsEditingValue);
  EXPECT_RAISES(Exception, Control->ApplyFilter(), "Invalid value");
  // Smith stays although it was never applied, and Age still shows an empty value, because 3x was
  // not stored.
  EXPECT_EQ(Outline(Control), (std::vector<std::string>{"AND", "  Name equals [Smith]", "  Age equals []"}));
  EXPECT_EQ(Control->State(), fcsEditingValue);
  EXPECT_TRUE(LinkFilter().IsEmpty());
  Control->EndValueEditing(false);
}

TEST_F(FilterControlTest, FilterFilesRoundTrip) {
  LinkSample();
  TTempFolder folder;
  std::string file = folder / "people.flt";
  std::vector<std::string> before = Outline(Control);
  Control->SaveToFile(file);
  // Emptied first, so the outline that is compared next can only have come from the file.
  Control->Clear();
  Control->LoadFromFile(file);
  EXPECT_EQ(Outline(Control), before);
  // The missing file raises an error before any row is changed, as the unchanged outline shows.
  EXPECT_THROW(Control->LoadFromFile(folder / "missing.flt"), EFOpenError);
  EXPECT_EQ(Outline(Control), before);

  // A save the open value editor refuses leaves the old file whole.
  std::string bytes = Saved();
  Focus(3, fhtValue, 0);
  TypeText("x");
  ASSERT_EQ(Control->State(), fcsEditingValue);
  EXPECT_RAISES(Exception, Control->SaveToFile(file), "Invalid value");
  EXPECT_EQ(Control->State(), fcsEditingValue);
  TMemoryStream kept;
  kept.LoadFromFile(file);
  // The file is compared byte for byte, which shows that the refused save neither emptied nor
  // shortened it.
  EXPECT_EQ(std::string(static_cast<const char*>(kept.Memory()), static_cast<size_t>(kept.Size())), bytes);
  Control->EndValueEditing(false);
}

TEST_F(FilterControlTest, ValueTextsHoldingTheSeparatorStayWholeThroughAFile) {
  Control->SetLinkComponent(Link);
  struct Case {
    const char* name;
    TcxFilterControlOperator code;
    std::vector<std::string> values;
    const char* shown;
  };
  // The separator is the semicolon. Joined plainly, a;b and c would read back as three values, so
  // the first case has to return with exactly two.
  const Case cases[] = {
      {"in with a separator in the first value", fcoInList, {"a;b", "c"}, "  Name in [a;b] [c]"},
      {"not in with one value", fcoNotInList, {";"}, "  Name not in [;]"},
      {"between with both bounds", fcoBetween, {"a;b", "c;d"}, "  Name between [a;b] [c;d]"},
      {"in without a separator", fcoInList, {"x", "y", "z"}, "  Name in [x] [y] [z]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control->Clear();
    Control->AddCondition(nullptr);
    TcxConditionViewInfo* condition = Condition(1);
    condition->SetOperator(c.code);
    // A new condition may already have an empty value, so the values are cleared before the case's
    // own are added.
    condition->Values()->Clear();
    for (const std::string& text : c.values) {
      TcxValueInfo* value = condition->Values()->AddValue();
      value->Value = Variant(text);
      value->ValueText = text;
    }
    std::string bytes = Saved();
    Control->Clear();
    Load(bytes);
    // Uses at, which fails with an exception when the load brought no condition, where plain
    // indexing would read past the end.
    EXPECT_EQ(Outline(Control).at(1), c.shown);
    EXPECT_EQ(Saved(), bytes) << "a loaded filter saves to the same bytes";
  }
}

TEST_F(FilterControlTest, HostileFilesAreRefusedAndChangeNothing) {
  LinkSample();
  std::string good = Saved();
  std::vector<std::string> before = Outline(Control);
  std::string text = Control->FilterText();
  // Compares both the rows and the filter text, so neither a changed row nor a changed criterion
  // behind it goes unnoticed.
  auto unchanged = [&] {
    EXPECT_EQ(Outline(Control), before);
    EXPECT_EQ(Control->FilterText(), text);
  };

  // Truncated at every length.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(Load(good.substr(0, n)), Exception);
    unchanged();
  }
  // A leaf naming an item the link does not offer.
  {
    TcxFilterControlCriteria other(Control);
    // The first leaf is valid and the second names item 99, so the refusal comes when part of the
    // file was already good. None of it may stay.
    other.AddItem(nullptr, cxFilterControlItemLink(0), fokEqual, Variant("x"), "x");
    other.AddItem(nullptr, cxFilterControlItemLink(99), fokEqual, Variant("y"), "y");
    TMemoryStream stream;
    other.WriteData(stream);
    std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    EXPECT_RAISES(EcxFilterControlError, Load(bytes), "Can't build filter from source");
    unchanged();
  }
  // A list where one value belongs, and a list inside a list of values:
  // no row can show them. The control has its window, so the rows are laid
  // out as they are built.
  {
    ASSERT_TRUE(Control->HandleAllocated());
    // The pair holds a and b, and the nested list holds c and that pair. Equal and like take one
    // value and get the pair, while in takes a list but not a list as one of its values.
    Variant pair;
    cxVarListArrayCreate(pair, Variant("a"));
    cxVarListArrayAddValue(pair, Variant("b"));
    Variant nested;
    cxVarListArrayCreate(nested, Variant("c"));
    cxVarListArrayAddValue(nested, pair);
    const struct {
      const char* name;
      TcxFilterOperatorKind kind;
      Variant value;
    } shapes[] = {{"equal to a list", fokEqual, pair}, {"like a list", fokLike, pair},
                  {"in a list holding a list", fokInList, nested}};
    for (const auto& shape : shapes) {
      SCOPED_TRACE(shape.name);
      TcxFilterControlCriteria other(Control);
      other.AddItem(nullptr, cxFilterControlItemLink(0), shape.kind, shape.value, "a;b");
      TMemoryStream stream;
      other.WriteData(stream);
      std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
      EXPECT_RAISES(EcxFilterControlError, Load(bytes),
                    "Can't build filter from source: a value of 'Name' is a list where one value belongs");
      unchanged();
    }
  }
  // Lists nested deeper than any filter needs.
  {
    TcxFilterControlCriteria deep(Control);
    TcxFilterCriteriaItemList* list = deep.Root();
    // Five levels more than MaxNesting, each list being the only entry of the one around it until
    // the condition at the bottom.
    for (int i = 0; i < TcxFilterCriteria::MaxNesting + 5; ++i) list = list->AddItemList(fbkAnd);
    deep.AddItem(list, cxFilterControlItemLink(0), fokEqual, Variant("x"), "x");
    TMemoryStream stream;
    deep.WriteData(stream);
    std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    EXPECT_THROW(Load(bytes), Exception);
    unchanged();
  }
  // Every byte turned to 0xFF: loaded whole or refused whole.
  for (size_t i = 0; i < good.size(); ++i) {
    SCOPED_TRACE(i);
    std::string bad = good;
    bad[i] = static_cast<char>(0xFF);
    try {
      Load(bad);
      // A changed byte can still give a valid file, for instance inside a text. The good filter is
      // then loaded again, so that each round starts from the same rows and the check after a
      // refusal stays valid.
      Load(good);
    } catch (const Exception&) {
      unchanged();
    }
  }
}

TEST_F(FilterControlTest, ALinkDestroyedUnderTheControlIsDropped) {
  LinkSample();
  TComponent plain(nullptr);
  // A component without filterable items is not taken.
  Control->SetLinkComponent(&plain);
  EXPECT_EQ(Control->LinkComponent(), Link);
  // The form owned the link, and a destroyed component leaves its owner, so TearDown does not
  // delete it a second time.
  delete Link;
  Link = nullptr;
  EXPECT_EQ(Control->LinkComponent(), nullptr);
  EXPECT_EQ(Control->RowCount(), 1);
  // Without a link there are no items to build a condition from, so Insert adds no row and the
  // root stays alone.
  PressKey(VK_INSERT);
  EXPECT_EQ(Control->RowCount(), 1);
  // Nothing is compared here: painting only has to get through without reaching for the destroyed
  // link.
  RenderControl(Control);
}

TEST_F(FilterControlTest, RemovingBottomRowsScrollsBackDown) {
  Control->SetLinkComponent(Link);
  // Only 120 high, so the root and the 12 added conditions do not fit and the control has to
  // scroll.
  Control->SetBounds(8, 8, 520, 120);
  PumpMessages();
  for (int i = 0; i < 12; ++i) Control->AddCondition(nullptr);
  int rowHeight = Control->ViewInfo()->RowHeight;
  TRect client = Control->GetClientBounds();
  int top = Control->TopRow();
  // More than three rows must be scrolled out, so that rows are still hidden above after three
  // have been removed.
  ASSERT_GT(top, 3);
  // The caption below the new last row was scrolled into view.
  EXPECT_LE(Control->ViewInfo()->AddConditionRect.Bottom, client.Bottom);
  for (int i = 0; i < 3; ++i) {
    Focus(Control->RowCount() - 1, fhtItem);
    Control->RemoveRow();
  }
  EXPECT_LT(Control->TopRow(), top);
  EXPECT_GT(Control->TopRow(), 0);
  // The space under the caption stays below one row, so no room is wasted. The 2 is there because
  // the caption is 4 pixels lower than its row and centred, which leaves 2 under it.
  EXPECT_LT(client.Bottom - Control->ViewInfo()->AddConditionRect.Bottom, rowHeight + 2);
}

TEST_F(FilterControlTest, AClickActsOnThePartUnderTheMouse) {
  LinkSample();
  TcxConditionViewInfo* name = Condition(1);
  // The control's mouse tracking checks where the cursor really is: it
  // stands where the mouse moves, or a tracking tick drops the hot part.
  const TPoint value = Centre(name->Values()->Values(0)->ValueRect);
  Mouse->SetCursorPos(Control->ClientToScreen(value));
  MouseMove(Control, value);
  EXPECT_EQ(Control->HotInfo().HitTest, fhtValue);
  // The value is not focused, so its highlight comes from the mouse alone, which counts only while
  // no list or editor is open.
  EXPECT_TRUE(Control->ViewInfo()->IsValueHighlighted(name, 0));
  // The item stands to the left of the highlighted value, so the value growing wider does not move
  // it.
  MouseClick(Control, Centre(name->ItemRect));
  EXPECT_EQ(Focused(), (TFocus{1, fhtItem, -1}));
  EXPECT_EQ(Control->State(), fcsSelectingItem);
  // Leaving the list without a choice ends the selecting, and the row stays as it was.
  Control->DropDownListExit(Control->DropDownList());
  EXPECT_EQ(Control->State(), fcsNormal);
  EXPECT_EQ(Outline(Control)[1], "  Name like [Sm%]");
}

} // namespace
