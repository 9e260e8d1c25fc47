// List boxes: items and objects kept without a window and across new
// windows, sorting, owner-drawn items of variable height, the virtual
// style, clicks, and index errors.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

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
  TObject one, two, three;
  Box->Items()->AddObject("вишня", &one);
  Box->Items()->AddObject("apple", &two);
  Box->Items()->AddObject("Banana", &three);
  Box->SetItemIndex(1);
  Form->Show();
  PumpMessages();
  EXPECT_EQ(Items(), (std::vector<std::string>{"вишня", "apple", "Banana"}));
  EXPECT_EQ(SendMessageW(Box->Handle(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Box->ItemIndex(), 1);
  Box->SetSorted(true);  // a new window, sorted
  EXPECT_EQ(Items(), (std::vector<std::string>{"apple", "Banana", "вишня"}));
  EXPECT_EQ(Box->Items()->Objects(0), &two);
  EXPECT_EQ(Box->Items()->Objects(2), &one);
  Box->Items()->Add("cherry");
  EXPECT_EQ(Box->Items()->IndexOf("cherry"), 2);
  Box->Items()->SetStrings(0, "zebra");  // stays where it was put
  EXPECT_EQ(Box->Items()->Objects(0), &two);
  EXPECT_THROW(Box->SetItemIndex(9), EListError);
  EXPECT_THROW(Box->Items()->Strings(-1), EStringListError);
  EXPECT_THROW(Box->SetItemHeight(0), EInvalidOperation);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredAndDrawnOneByOne) {
  Box->SetStyle(lbOwnerDrawVariable);
  const TColor colours[] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) Box->Items()->Add("item " + std::to_string(i));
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
  drawn.clear();
  auto picture = RenderControl(Box);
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
  TRect r = Box->ItemRect(2);
  MouseClick(Box, {r.Left + 5, r.Top + 2});
  EXPECT_EQ(Box->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Box->ItemAtPos({r.Left + 5, r.Top + 2}, true), 2);
  EXPECT_EQ(Box->ItemAtPos({5, 230}, true), -1);
  EXPECT_EQ(Box->ItemAtPos({5, 230}, false), 4);
}
