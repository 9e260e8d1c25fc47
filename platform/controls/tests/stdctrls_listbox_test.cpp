// List boxes: items and objects kept without a window and across new
// windows, sorting, owner-drawn items of variable height, the virtual
// style, clicks, index errors, typing to find an item, the horizontal
// scroll width and tab stops.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Gives each test a form with one list box, not yet shown, so items and settings can be given
// before Form->Show. Items() reads the strings through the control; tests that care what the
// window itself holds send it LB_ messages.
class ListBoxTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 300, 300);
    Box = new TListBox(Form.get());
    Box->SetBounds(8, 8, 200, 240);
    Box->SetParent(Form.get());
  }
  std::vector<std::string> Items() {
    std::vector<std::string> result;
    for (int i = 0; i < Box->Items()->Count(); ++i) result.push_back(Box->Items()->Strings(i));
    return result;
  }
  TFormPtr<TForm> Form;
  TListBox* Box = nullptr;
};

} // namespace

TEST_F(ListBoxTest, ItemsAndObjectsOutliveWindowsAndFollowSorting) {
  // The list is given the addresses of these objects, which later tell which object went along
  // with which string.
  TObject one, two, three;
  Box->Items()->AddObject("вишня", &one);
  Box->Items()->AddObject("apple", &two);
  Box->Items()->AddObject("Banana", &three);
  // Chosen before the form is shown; the check after Form->Show proves the selection reaches the
  // window.
  Box->SetItemIndex(1);
  Form->Show();
  PumpMessages();
  EXPECT_EQ(Items(), (std::vector<std::string>{"вишня", "apple", "Banana"}));
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Box->ItemIndex(), 1);
  Box->SetSorted(true);  // a new window, sorted
  // The order ignores case, or "Banana" would come before "apple"; the Cyrillic word comes after
  // the Latin ones.
  EXPECT_EQ(Items(), (std::vector<std::string>{"apple", "Banana", "вишня"}));
  EXPECT_EQ(Box->Items()->Objects(0), &two);
  EXPECT_EQ(Box->Items()->Objects(2), &one);
  Box->Items()->Add("cherry");
  // A sorted list places a new string itself: "cherry" goes after "Banana" and before the Cyrillic
  // word, at index 2.
  EXPECT_EQ(Box->Items()->IndexOf("cherry"), 2);
  Box->Items()->SetStrings(0, "zebra");  // stays where it was put
  // Replacing the text leaves the object of that item in place.
  EXPECT_EQ(Box->Items()->Objects(0), &two);
  EXPECT_THROW(Box->SetItemIndex(9), EListError);
  EXPECT_THROW(Box->Items()->Strings(-1), EStringListError);
  EXPECT_THROW(Box->SetItemHeight(0), EInvalidOperation);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredAndDrawnOneByOne) {
  Box->SetStyle(lbOwnerDrawVariable);
  const TColor colours[] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) Box->Items()->Add("item " + std::to_string(i));
  // Gives heights of 10, 15 and 20. The handler is set before the form is shown because Windows
  // asks for the height of a variable-height item when the item is inserted.
  Box->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 5 * index; };
  std::map<int, bool> drawn;  // index: selected when last drawn
  Box->OnDrawItem = [&](TWinControl*, int index, const TRect& rect, TOwnerDrawState state) {
    drawn[index] = state.Contains(odSelected);
    Box->Canvas()->Brush()->SetColor(colours[index]);
    Box->Canvas()->FillRect(rect);
  };
  Form->Show();
  Box->SetItemIndex(2);
  PumpMessages();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Box->ItemRect(i).Height(), 10 + 5 * i) << i;
  // Forgets the drawing done while the form was shown, so the map holds only what RenderControl
  // causes.
  drawn.clear();
  auto picture = RenderControl(Box);
  // Stops here unless each item was drawn: the lookups with [] below would quietly add a missing
  // index as not selected.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_TRUE(drawn[2]);
  EXPECT_FALSE(drawn[0]);
  for (int i = 0; i < 3; ++i) {
    TRect inside = Box->ItemRect(i);
    InflateRect(inside, -2, -2);
    // The focused item carries the focus frame over its colour.
    int expected = inside.Width() * inside.Height();
    if (i == 2)
      EXPECT_GT(CountColor(*picture, inside, colours[i]), expected * 9 / 10);
    else
      EXPECT_TRUE(AreaHasColor(*picture, inside, colours[i])) << i;
  }
}

TEST_F(ListBoxTest, VirtualStyleAsksForItemsAndRefusesChanges) {
  // In this style the window keeps only a count, and the texts come from OnData whenever they are
  // needed.
  Box->SetStyle(lbVirtual);
  int asked = 0;
  Box->OnData = [&](TWinControl*, int index, std::string& data) {
    ++asked;
    data = "рядок " + std::to_string(index);
  };
  Box->SetCount(1000);
  Form->Show();
  PumpMessages();
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETCOUNT, 0, 0), 1000);
  EXPECT_EQ(Box->Items()->Strings(500), "рядок 500");
  EXPECT_GT(asked, 0);
  auto picture = RenderControl(Box);
  EXPECT_GT(CountColor(*picture, Box->ItemRect(0), clWindowText), 0);
  // There is no stored list to add to, so Add is refused. SetCount in turn works in the virtual
  // style alone and refuses a negative count.
  EXPECT_THROW(Box->Items()->Add("x"), EInvalidOperation);
  EXPECT_THROW(Box->SetCount(-1), EInvalidOperation);
  Box->SetStyle(lbStandard);
  EXPECT_THROW(Box->SetCount(3), EInvalidOperation);
}

TEST_F(ListBoxTest, AClickSelectsTheItemUnderTheMouse) {
  for (const char* s : {"a", "b", "c", "d"}) Box->Items()->Add(s);
  int clicks = 0;
  Box->OnClick = [&](TObject*) { ++clicks; };
  Form->Show();
  PumpMessages();
  // The item's place is asked from the list, so the click does not depend on the height of the
  // font.
  TRect r = Box->ItemRect(2);
  MouseClick(Box, {r.Left + 5, r.Top + 2});
  EXPECT_EQ(Box->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Box->ItemAtPos({r.Left + 5, r.Top + 2}, true), 2);
  // This point is below the four short items but inside the box. With true the answer is -1, no
  // item; with false it is 4, the position after the last item.
  EXPECT_EQ(Box->ItemAtPos({5, 230}, true), -1);
  EXPECT_EQ(Box->ItemAtPos({5, 230}, false), 4);
}

namespace {

// Keys typed into the list: characters, or Backspace and Enter by name;
// `pause` milliseconds pass on the clock before the key.
struct TTypedKey {
  std::string Text;
  uint32_t Pause = 0;
};

// The clock moves before the key is sent, so a pause is the time since the key before it. A pause
// of zero leaves the clock still, however slowly the test runs.
void TypeKeys(TFakeClock& clock, const std::vector<TTypedKey>& keys) {
  for (const TTypedKey& k : keys) {
    clock.Advance(k.Pause);
    if (k.Text == "<back>")
      PressKey(VK_BACK);
    else if (k.Text == "<enter>")
      PressKey(VK_RETURN);
    else
      TypeText(k.Text);
  }
}

} // namespace

TEST_F(ListBoxTest, TypingSelectsTheFirstItemStartingWithTheTypedText) {
  struct TCase {
    const char* name;
    std::vector<TTypedKey> Keys;
    int Expected;
    bool AutoComplete = true;
  };
  // The expected numbers index the six strings added below. "a", "P", "r" make "apr" in any case
  // and find Apricot at 1. After 499 ms "l" continues "b" to "bl", Blueberry at 3; after 600 ms
  // "c" starts afresh and finds Cherry at 4. The limit therefore lies between these two pauses. In
  // the last case no item starts with "l" alone, so Banana at 2 stays selected.
  const TCase cases[] = {
      {"each key narrows the search", {{"a"}, {"P"}, {"r"}}, 1},
      {"a pause starts a new search", {{"b"}, {"c", 600}}, 4},
      {"quick keys go on with the search", {{"b"}, {"l", 499}}, 3},
      {"backspace takes the last key back", {{"b"}, {"l"}, {"<back>"}}, 2},
      {"backspace on nothing keeps the selection", {{"c"}, {"<back>", 600}}, 4},
      {"enter is no part of the search", {{"b"}, {"<enter>"}, {"l"}}, 3},
      {"no match keeps the selection", {{"b"}, {"x"}}, 2},
      {"Cyrillic text", {{"ч"}, {"Е"}}, 5},
      {"without it the list's own one-letter search", {{"b"}, {"l"}}, 2, false},
  };
  for (const char* s : {"Apple", "Apricot", "Banana", "Blueberry", "Cherry", "черешня"}) Box->Items()->Add(s);
  Form->Show();
  Box->SetFocus();
  PumpMessages();
  TFakeClock clock(0, 10000);
  // While this object lives, the clock service is the fake one, so only Advance makes time pass
  // for the search.
  TServiceOverride<TClockService> useClock(clock);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Box->SetAutoComplete(c.AutoComplete);
    // Clears the selection left by the case before, so the result comes from this case's keys.
    Box->SetItemIndex(-1);
    int clicks = 0;
    std::string pressed;
    Box->OnClick = [&](TObject*) { ++clicks; };
    // Only the number of keys matters later, so characters are cut to seven bits and control keys
    // such as Backspace become a dot.
    Box->OnKeyPress = [&](TObject*, wchar_t& key) { pressed += key >= L' ' ? static_cast<char>(key & 0x7F) : '.'; };
    clock.Advance(1000);  // whatever was typed before is forgotten
    TypeKeys(clock, c.Keys);
    EXPECT_EQ(Box->ItemIndex(), c.Expected);
    if (c.AutoComplete) { EXPECT_GE(clicks, 1); }
    EXPECT_EQ(pressed.size(), c.Keys.size());  // OnKeyPress hears every key first
  }
}

TEST_F(ListBoxTest, AVirtualListIsSearchedThroughOnDataFind) {
  Box->SetStyle(lbVirtual);
  Box->SetMultiSelect(true);
  Box->OnData = [](TWinControl*, int index, std::string& data) { data = "item " + std::to_string(index); };
  std::vector<std::string> asked;
  int answer = 0;
  // The handler gets the whole text typed so far, not the last key, and answers with an item
  // index.
  Box->OnDataFind = [&](TWinControl* control, const std::string& text) {
    EXPECT_EQ(control, Box);
    asked.push_back(text);
    return answer;
  };
  Box->SetCount(50);
  Form->Show();
  Box->SetFocus();
  PumpMessages();
  TFakeClock clock(0, 10000);
  TServiceOverride<TClockService> useClock(clock);
  answer = 7;
  // Another item is selected first, so a count of 1 after the search shows that it was deselected.
  Box->SetSelected(3, true);
  TypeText("i7");
  EXPECT_EQ(asked, (std::vector<std::string>{"i", "i7"}));
  EXPECT_EQ(Box->ItemIndex(), 7);
  EXPECT_EQ(Box->SelCount(), 1);  // the found item alone is selected
  EXPECT_TRUE(Box->Selected(7));
  // An answer outside the list finds nothing.
  answer = 50;
  // The pause ends the search for "i7", so "x" is a new one. With 50 items the last index is 49,
  // so the answer 50 is refused and item 7 stays.
  clock.Advance(600);
  TypeText("x");
  EXPECT_EQ(Box->ItemIndex(), 7);
}

TEST_F(ListBoxTest, ScrollWidthAndTabWidthSurviveNewWindows) {
  Box->Items()->Add("name\tvalue");
  // Both widths are set before the form is shown and must be handed to the window when it is
  // created.
  Box->SetScrollWidth(640);
  Box->SetTabWidth(40);
  Form->Show();
  PumpMessages();
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 640);
  EXPECT_TRUE(GetWindowLongW(Box->Handle(), GWL_STYLE) & LBS_USETABSTOPS);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE};
  ASSERT_TRUE(GetScrollInfo(Box->Handle(), SB_HORZ, &info));
  // The end of a scroll range is inclusive: 0 to 639 makes a width of 640.
  EXPECT_EQ(info.nMax + 1, 640);

  Box->RecreateWnd();
  // Makes sure a window exists again before its extent and style are read.
  Box->HandleNeeded();
  EXPECT_EQ(Box->ScrollWidth(), 640);
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 640);
  EXPECT_TRUE(GetWindowLongW(Box->Handle(), GWL_STYLE) & LBS_USETABSTOPS);
  // A tab width of zero turns tab stops off, which takes the style bit away from the window.
  Box->SetTabWidth(0);
  EXPECT_FALSE(GetWindowLongW(Box->Handle(), GWL_STYLE) & LBS_USETABSTOPS);
  EXPECT_EQ(Box->Items()->Strings(0), "name\tvalue");

  // The error messages name the list box, so it needs a known name.
  Box->SetName("Fruit");
  EXPECT_RAISES(EInvalidOperation, Box->SetScrollWidth(-1), "ScrollWidth of list box 'Fruit' cannot be negative: -1");
  EXPECT_RAISES(EInvalidOperation, Box->SetTabWidth(-8), "TabWidth of list box 'Fruit' cannot be negative: -8");
  // A refused value leaves the earlier width as it was.
  EXPECT_EQ(Box->ScrollWidth(), 640);
}
