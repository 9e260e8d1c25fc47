// The radio group: which item a value selects and which value an item
// gives, the item index within its bounds, choosing by mouse and moving by
// arrow keys over the columns, and the radio button's drawing states.
#include "editors_ext/radiogroup/radiogroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/properties/registeredproperties.h"
#include "editors_ext/radiogroup/radiogroupview.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// An item given Null() has no value of its own and is known by its caption instead; several tests
// below depend on that.
void AddItems(TcxCustomRadioGroupProperties* properties, const std::vector<std::pair<std::string, Variant>>& items) {
  for (const auto& [caption, value] : items) {
    TcxRadioGroupItem* item = properties->Items()->Add();
    item->SetCaption(caption);
    item->SetValue(value);
  }
}

// Builds a fresh form and group for each test. The form is both owner and parent of the group, so
// the TFormPtr alone decides their lifetime and Group is a plain pointer that must not be deleted.
// The form stays hidden until a test calls Show, which the mouse and focus tests do after adding
// their items.
class RadioGroupTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 400, 300);
    Group = new TcxRadioGroup(Form.get());
    Group->SetName("Group");
    Group->SetParent(Form.get());
    Group->SetBounds(10, 10, 300, 200);
    // The two events are counted apart because they do not always come together: a value that
    // matches no item is a change but not a click.
    Group->OnClick = [this](TObject*) { ++Clicks; };
    Group->Properties()->OnChange = [this](TObject*) { ++Changes; };
  }
  // Windows can take focus and mouse input only once they are shown; the messages that showing
  // posts are handled here, before the test goes on.
  void Show() {
    Form->Show();
    PumpMessages();
  }
  // Compares the window that has the focus with each button's window. A button without a window is
  // passed over before its Handle is asked for. Gives -1 when the focus is outside the buttons.
  int FocusedItem() {
    for (int i = 0; i < Group->ButtonCount(); ++i)
      if (Group->Buttons(i)->HandleAllocated() && GetFocus() == Group->Buttons(i)->Handle()) return i;
    return -1;
  }
  TFormPtr<TForm> Form;
  TcxRadioGroup* Group = nullptr;
  int Clicks = 0;
  int Changes = 0;
};

// PrepareDisplayValue turns a value into an item index, GetDisplayText into that item's caption
// or, when no item matches, the default caption. One and Uno share the value 1, so the result also
// shows that the first match wins.
TEST(RadioGroupProperties, ValuesSelectItems) {
  TcxRadioGroupProperties properties(nullptr);
  properties.SetDefaultCaption("(none)");
  AddItems(&properties, {{"One", Variant(1)}, {"Uno", Variant(1)}, {"Two", Null()}, {"Three", Variant("3")}});
  struct Case {
    const char* name;
    Variant value;
    int index;
    const char* text;
  };
  // Item 2 holds Null, yet the value Null gives -1 and not 2: an item without a value answers to
  // its caption alone, so "Two" finds it and "two" does not.
  const Case cases[] = {
      {"a shared value selects the first item", Variant(1), 0, "One"},
      {"an item without a value by its caption", Variant("Two"), 2, "Two"},
      {"the caption is case-sensitive", Variant("two"), -1, "(none)"},
      {"a string value", Variant("3"), 3, "Three"},
      {"a value no item holds", Variant(7), -1, "(none)"},
      {"Null", Null(), -1, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant display;
    properties.PrepareDisplayValue(c.value, display, false);
    EXPECT_EQ(display.AsInteger(), c.index);
    EXPECT_EQ(properties.GetDisplayText(c.value), c.text);
  }
  // The way back from index to value: item 2 has no value, so its caption is given. Index -1 gives
  // Null here because no default value was set.
  EXPECT_EQ(VarToStr(properties.ValueOfIndex(2)), "Two");
  EXPECT_TRUE(VarIsNull(properties.ValueOfIndex(-1)));
  // The two results differ by 16 alone (223 = 207 + 16): that bit is there when the properties
  // hold items and gone when they hold none.
  EXPECT_EQ(properties.GetEditCapabilities(), 223u);
  TcxRadioGroupProperties empty(nullptr);
  EXPECT_EQ(empty.GetEditCapabilities(), 207u);
}

TEST(RadioGroupProperties, ColumnsAndRows) {
  struct Case {
    const char* name;
    int items;
    int columns;
    int effectiveColumns;
    int rows;
  };
  // Rows are the items divided by the effective columns, rounded up: 5 items in 2 columns need 3
  // rows. Five columns for 3 items shrink to 3, which leaves 1 row; 0 and -3 are raised to 1.
  const Case cases[] = {
      {"five in two columns", 5, 2, 2, 3},
      {"more columns than items", 3, 5, 3, 1},
      {"zero columns become one", 4, 0, 1, 4},
      {"negative columns become one", 2, -3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxRadioGroupProperties properties(nullptr);
    for (int i = 0; i < c.items; ++i) properties.Items()->Add()->SetCaption("Item" + std::to_string(i));
    properties.SetColumns(c.columns);
    EXPECT_GE(properties.Columns(), 1);
    EXPECT_EQ(properties.GetColumnCount(), c.effectiveColumns);
    EXPECT_EQ(properties.GetRowCount(), c.rows);
  }
}

TEST(RadioGroupProperties, RegisteredWithItsText) {
  // The test registers nothing itself, so the class must already be in the list when it runs.
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxRadioGroupProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "RadioGroup|Represents a group of radio buttons");
}

TEST_F(RadioGroupTest, ItemIndexAndValueFollowEachOther) {
  AddItems(Group->Properties(), {{"Red", Variant("R")}, {"Green", Null()}, {"Blue", Variant("B")}});
  // The group's value when no item is chosen; the case that sets -5 expects it.
  Group->Properties()->SetDefaultValue(Variant("none"));
  ASSERT_EQ(Group->ButtonCount(), 3);
  struct Case {
    const char* name;
    int set;
    int index;
    const char* value;
  };
  // An index out of range is brought into -1 to count - 1, not refused: with three items 9 becomes
  // 2 and -5 becomes -1. The cases share one group, each starting from the index the one before it
  // left.
  const Case cases[] = {
      {"an item", 0, 0, "R"},
      {"an item without a value gives its caption", 1, 1, "Green"},
      {"beyond the last selects the last", 9, 2, "B"},
      {"below -1 becomes -1", -5, -1, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group->SetItemIndex(c.set);
    EXPECT_EQ(Group->ItemIndex(), c.index);
    EXPECT_EQ(VarToStr(Group->EditValue()), c.value);
    // One button is checked, the chosen item's; at index -1 none is.
    for (int i = 0; i < Group->ButtonCount(); ++i) EXPECT_EQ(Group->Buttons(i)->Checked(), i == c.index);
  }
  // The value chooses the item and checks its button.
  Clicks = Changes = 0;
  // The cases above end at index -1, so this moves from no item to item 2 and raises each event
  // once.
  Group->SetEditValue(Variant("B"));
  EXPECT_EQ(Group->ItemIndex(), 2);
  EXPECT_TRUE(Group->Buttons(2)->Checked());
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Changes, 1);
  // No item holds this value, so the choice is dropped: Changes goes on to 2 while Clicks stays at
  // 1.
  Group->SetEditValue(Variant("nothing"));
  EXPECT_EQ(Group->ItemIndex(), -1);
  EXPECT_FALSE(Group->Buttons(2)->Checked());
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Changes, 2);
  Group->Clear();
  EXPECT_EQ(Group->ItemIndex(), -1);
}

TEST_F(RadioGroupTest, ClickingAButtonChoosesItsItem) {
  AddItems(Group->Properties(), {{"A", Variant(10)}, {"B", Variant(20)}});
  Show();
  MouseClick(Group->Buttons(1), {5, Group->Buttons(1)->Height() / 2});
  PumpMessages();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_EQ(Group->EditValue().AsInteger(), 20);
  EXPECT_TRUE(Group->Buttons(1)->Checked());
  EXPECT_FALSE(Group->Buttons(0)->Checked());
  // A choice made by the mouse counts as the user's edit, and both presses of the click together
  // give one change.
  EXPECT_TRUE(Group->ModifiedAfterEnter());
  EXPECT_EQ(Changes, 1);
  // A read-only group keeps its value.
  Group->Properties()->SetReadOnly(true);
  MouseClick(Group->Buttons(0), {5, Group->Buttons(0)->Height() / 2});
  PumpMessages();
  EXPECT_EQ(Group->ItemIndex(), 1);
  EXPECT_EQ(Group->EditValue().AsInteger(), 20);
}

// Five items in two columns make three rows: items 0 to 2 stand in the first column, 3 and 4 in
// the second. Up and down wrap within a column; left and right move by 3 and stay put where that
// leaves the items, as 2 + 3 = 5 does.
TEST_F(RadioGroupTest, ArrowKeysWalkTheColumns) {
  for (int i = 0; i < 5; ++i) Group->Properties()->Items()->Add()->SetCaption("Item" + std::to_string(i + 1));
  Group->Properties()->SetColumns(2);
  Show();
  struct Case {
    const char* name;
    int from;
    uint16_t key;
    int to;
  };
  const Case cases[] = {
      {"down within a column", 0, VK_DOWN, 1},
      {"down at the bottom goes to the column's top", 2, VK_DOWN, 0},
      {"up at the top goes to the column's bottom", 3, VK_UP, 4},
      {"up within a column", 4, VK_UP, 3},
      {"right to the next column", 1, VK_RIGHT, 4},
      {"right with no item there", 2, VK_RIGHT, 2},
      {"left to the previous column", 3, VK_LEFT, 0},
      {"left in the first column", 1, VK_LEFT, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Focus alone already chooses the item: the case before "right with no item there" ends on
    // item 4, and there the key moves nothing, yet item 2 must be the chosen one.
    Group->Buttons(c.from)->SetFocus();
    PumpMessages();
    ASSERT_EQ(FocusedItem(), c.from);
    // The key as it reaches the focused button.
    SendMessageW(Group->Buttons(c.from)->Handle(), WM_KEYDOWN, c.key, 0);
    PumpMessages();
    EXPECT_EQ(FocusedItem(), c.to);
    // The focused button's item is the chosen one.
    EXPECT_EQ(Group->ItemIndex(), c.to);
  }
}

// The buttons stand where a view laid out afresh puts the items, through
// every change of the group's size, columns and items.
TEST_F(RadioGroupTest, ButtonsFollowTheViewsItemLayout) {
  for (const char* caption : {"One", "Two", "Three"}) Group->Properties()->Items()->Add()->SetCaption(caption);
  Show();
  struct Step {
    const char* name;
    std::function<void()> change;
    int columns;
  };
  // The steps build on one another: the group has 3 items until one is added, 4 then, and 3 again
  // after the first is deleted.
  const Step steps[] = {
      {"as shown", [] {}, 1},
      {"resized", [this] { Group->SetBounds(10, 10, 360, 150); }, 1},
      {"two columns", [this] { Group->Properties()->SetColumns(2); }, 2},
      {"an item added", [this] { Group->Properties()->Items()->Add()->SetCaption("Four"); }, 2},
      {"an item removed", [this] { Group->Properties()->Items()->Delete(0); }, 2},
      {"smaller again", [this] { Group->SetBounds(10, 10, 200, 90); }, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    PumpMessages();
    // A new view calculated over the group's whole area gives the expected places, so the test
    // holds no coordinates of its own and works with any font.
    std::unique_ptr<TcxCustomEditViewData> data(Group->CreateViewData());
    TcxCustomRadioGroupViewInfo view;
    data->Calculate(Group->Canvas(), {0, 0, Group->Width(), Group->Height()}, false, &view, {}, 0, {-1, -1});
    // Both counts must agree before the loop uses one index for the buttons and for the view.
    ASSERT_EQ(Group->ButtonCount(), Group->Properties()->Items()->Count());
    ASSERT_EQ(view.ButtonCount(), Group->ButtonCount());
    int lastLeft = -1;
    for (int i = 0; i < Group->ButtonCount(); ++i) {
      SCOPED_TRACE(i);
      TcxCustomRadioGroupButton* button = Group->Buttons(i);
      EXPECT_EQ(button->BoundsRect(), view.Button(i)->Bounds);
      EXPECT_TRUE(button->Visible());
      EXPECT_EQ(button->Color(), view.BackgroundColor);
      // Items fill a column before the next begins, so the row count is the divisor: 4 items in 2
      // columns give 2 rows, and item 3 stands at column 3 / 2 = 1, row 3 % 2 = 1.
      const int rows = Group->Properties()->GetRowCount();
      EXPECT_EQ(button->Column, i / rows);
      EXPECT_EQ(button->Row, i % rows);
      lastLeft = std::max(lastLeft, button->Left());
    }
    // With two columns the last item stands right of the first.
    if (step.columns == 2) { EXPECT_GT(lastLeft, Group->Buttons(0)->Left()); }
  }
}

// A stand-alone group's border style gives its items' look, and the
// buttons take it.
TEST_F(RadioGroupTest, ButtonsLookAsTheBorderStyleDraws) {
  AddItems(Group->Properties(), {{"A", Variant(1)}, {"B", Variant(2)}});
  Show();
  struct Case {
    const char* name;
    TcxEditBorderStyle border;
    TcxLookAndFeelKind kind;
  };
  // Single and flat both give the flat look. Ultra-flat stands between them, so each case expects
  // another look than the one before and cannot pass on a look left over.
  const Case cases[] = {
      {"single", ebsSingle, lfFlat},
      {"ultra-flat", ebsUltraFlat, lfUltraFlat},
      {"flat", ebsFlat, lfFlat},
      {"3-D", ebs3D, lfStandard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group->Style()->SetEditBorderStyle(c.border);
    PumpMessages();
    for (int i = 0; i < Group->ButtonCount(); ++i) EXPECT_EQ(Group->Buttons(i)->LookAndFeel()->Kind(), c.kind);
  }
}

TEST_F(RadioGroupTest, RadioButtonDrawingStates) {
  AddItems(Group->Properties(), {{"A", Variant(1)}});
  Show();
  TcxRadioButton* button = Group->Buttons(0);
  struct Case {
    const char* name;
    bool enabled;
    int mouseButton;
    TShiftState shift;
    TPoint point;
    TcxRadioButtonDrawState state;
  };
  // Hot needs all of it at once: an enabled button, the point inside, no mouse button and no
  // Shift. The other cases each break one of these; disabled has a state of its own, the rest fall
  // back to normal.
  const Case cases[] = {
      {"over it, no button", true, 0, {}, {5, 5}, rbdsHot},
      {"outside", true, 0, {}, {-1, -1}, rbdsNormal},
      {"over it with a button held", true, 1, {}, {5, 5}, rbdsNormal},
      {"over it with Shift", true, 0, TShiftState{ssShift}, {5, 5}, rbdsNormal},
      {"disabled", false, 0, {}, {5, 5}, rbdsDisabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button->SetEnabled(c.enabled);
    // The state is worked out from these arguments, so the real mouse position plays no part.
    // Enabled is set first because the state depends on it.
    button->UpdateState(c.mouseButton, c.shift, c.point);
    EXPECT_EQ(button->DrawingState(), c.state);
  }
}

} // namespace
