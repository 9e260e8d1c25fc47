// List views: sub-items in the report columns, custom and alphabetical
// sorting in the objects and the window alike, scrolling an item into
// view, custom drawing, columns streamed as a collection, and items that
// outlive a new window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/listview.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <commctrl.h>

namespace {

// Gives each test a report-style list with three columns, already shown, so changes act on a
// living window. The items exist twice, as objects and as rows of the window: Captions reads the
// objects, while Cell and WindowCaptions ask the window by message. Comparing the two shows
// whether they agree.
class ListViewTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 420, 320);
    List = new TListView(Form.get());
    List->SetName("List");
    List->SetBounds(4, 4, 380, 260);
    List->SetViewStyle(vsReport);
    List->SetParent(Form.get());
    for (const char* caption : {"Назва", "Тип", "Рядки"}) {
      TListColumn* column = List->Columns()->Add();
      column->SetCaption(caption);
      column->SetWidth(100);
    }
    Form->Show();
    PumpMessages();
  }
  // The item joins the list empty and gets its texts afterwards, so each text reaches the window
  // as a change to an existing item.
  TListItem* Add(const std::string& caption, std::vector<std::string> subItems) {
    TListItem* item = List->Items()->Add();
    item->SetCaption(caption);
    for (const auto& s : subItems) item->SubItems()->Add(s);
    return item;
  }
  // What the window shows in a cell.
  std::string Cell(int item, int subItem) {
    wchar_t buffer[256];
    LVITEMW lv{};
    lv.iSubItem = subItem;
    lv.pszText = buffer;
    lv.cchTextMax = 256;
    // The message returns the number of characters copied, which gives the length of the view; an
    // empty cell returns 0 and yields an empty string. The buffer holds 255 characters and the
    // closing null.
    auto n = SendMessageW(List->Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return WideToUtf8(std::wstring_view(buffer, static_cast<size_t>(n)));
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> result;
    for (int i = 0; i < List->Items()->Count(); ++i) result.push_back(List->Items()->Item(i)->Caption());
    return result;
  }
  std::vector<std::string> WindowCaptions() {
    std::vector<std::string> result;
    int count = static_cast<int>(SendMessageW(List->Handle(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) result.push_back(Cell(i, 0));
    return result;
  }
  TFormPtr<TForm> Form;
  TListView* List = nullptr;
};

} // namespace

TEST_F(ListViewTest, SubItemsShowInTheirColumnsAndFollowChanges) {
  TListItem* first = Add("PROC_ЗВІТ", {"PROCEDURE", "120"});
  Add("F_SUM", {"FUNCTION"});
  EXPECT_EQ(Cell(0, 0), "PROC_ЗВІТ");
  EXPECT_EQ(Cell(0, 1), "PROCEDURE");
  EXPECT_EQ(Cell(0, 2), "120");
  EXPECT_EQ(Cell(1, 2), "");  // fewer sub-items than columns
  // Sub-items count from the second column, since the first shows the caption: sub-item 1 is cell
  // 2 of the row.
  first->SubItems()->SetStrings(1, "121");
  first->SetCaption("PROC_ПІДСУМОК");
  EXPECT_EQ(Cell(0, 2), "121");
  EXPECT_EQ(Cell(0, 0), "PROC_ПІДСУМОК");
  // Deletes the item's object too, so `first` must not be used after this. The second row moves up
  // to index 0, and with one item left both 1 and 5 are out of range.
  first->Delete();
  EXPECT_EQ(WindowCaptions(), std::vector<std::string>{"F_SUM"});
  EXPECT_THROW(List->Items()->Item(1), EListError);
  EXPECT_THROW(List->Items()->Insert(5), EListError);
}

TEST_F(ListViewTest, SortingOrdersTheItemsAndTheWindowAlike) {
  struct TRow {
    const char* Caption;
    const char* Kind;
  };
  const TRow rows[] = {{"b", "2"}, {"a", "3"}, {"c", "1"}, {"d", "3"}};
  for (const auto& r : rows) Add(r.Caption, {r.Kind});
  struct TCase {
    const char* name;
    std::function<void(TListView*)> Sort;
    std::vector<std::string> Expected;
  };
  // The cases run on the same list, each starting from the order the one before it left, and each
  // expects a different order, so a sort that did nothing would fail.
  const TCase cases[] = {
      {"custom: sub-item descending, equal keys keep their order",
       [](TListView* l) {
         // Comparing b with a turns the order round: kind "3" comes first and "1" last. "a" and
         // "d" both have "3" and stay in the order they were added.
         l->CustomSort([](TListItem* a, TListItem* b) {
           return b->SubItems()->Strings(0).compare(a->SubItems()->Strings(0));
         });
       },
       {"a", "d", "b", "c"}},
      {"alphabetical by caption", [](TListView* l) { l->AlphaSort(); }, {"a", "b", "c", "d"}},
      {"alphabetical through OnCompare",
       [](TListView* l) {
         l->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& result) {
           result = b->Caption().compare(a->Caption());
         };
         l->AlphaSort();
         // Takes the reversed comparison away, so the sort by text further down compares captions
         // in the ordinary way.
         l->OnCompare = nullptr;
       },
       {"d", "c", "b", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.Sort(List);
    EXPECT_EQ(Captions(), c.Expected);
    EXPECT_EQ(WindowCaptions(), c.Expected);
    // Each item must also know its new position, not just be found there.
    for (int i = 0; i < List->Items()->Count(); ++i) EXPECT_EQ(List->Items()->Item(i)->Index(), i);
  }
  // Sorted by text, new captions take their place.
  List->SetSortType(stText);
  // Add sets the caption after the item is in the list, so it is the caption change that moves
  // "bb" between "b" and "c".
  Add("bb", {"0"});
  EXPECT_EQ(WindowCaptions(), (std::vector<std::string>{"a", "b", "bb", "c", "d"}));
}

TEST_F(ListViewTest, MakeVisibleScrollsTheItemIntoView) {
  // Groups the 200 additions into one update of the list.
  List->Items()->BeginUpdate();
  for (int i = 0; i < 200; ++i) Add("рядок " + std::to_string(i), {std::to_string(i)});
  List->Items()->EndUpdate();
  TListItem* last = List->Items()->Item(199);
  EXPECT_EQ(List->TopItem(), List->Items()->Item(0));
  last->MakeVisible(false);
  PumpMessages();
  TRect client = List->ClientRect();
  TRect bounds = last->DisplayRect(drBounds);
  EXPECT_GE(bounds.Top, client.Top);
  EXPECT_LE(bounds.Bottom, client.Bottom);
  // With item 199 in view, a top row beyond 150 shows that the list really scrolled, since fewer
  // than 50 rows fit in its height.
  EXPECT_GT(List->TopItem()->Index(), 150);
  // Selection and focus are separate states of an item, so each is set and checked by itself.
  last->SetSelected(true);
  last->SetFocused(true);
  EXPECT_EQ(List->Selected(), last);
  EXPECT_EQ(List->ItemFocused(), last);
}

TEST_F(ListViewTest, CustomDrawColoursItemsOrLeavesThemUndrawn) {
  Add("перший", {"1"});
  Add("другий", {"2"});
  Add("третій", {"3"});
  // Colours set on the sender's canvas are used by the default drawing of that item. With
  // defaultDraw false the handler is left to draw the item, and here it draws nothing.
  List->OnCustomDrawItem = [](TCustomListView* sender, TListItem* item, TCustomDrawState, bool& defaultDraw) {
    if (item->Index() == 1) {
      sender->Canvas()->Font()->SetColor(clRed);
      sender->Canvas()->Brush()->SetColor(clYellow);
    }
    if (item->Index() == 2) defaultDraw = false;
  };
  // The rows were shown before the handler was set, so they have to be painted again.
  List->Invalidate();
  auto picture = RenderControl(List);
  // The report rows: the second on yellow with red text, the third blank.
  auto row = [&](int index) {
    TRect r = List->Items()->Item(index)->DisplayRect(drLabel);
    return Rect(r.Left, r.Top, r.Right, r.Bottom);
  };
  EXPECT_GT(CountColor(*picture, row(1), clRed), 0);
  EXPECT_GT(CountColor(*picture, row(1), clYellow), 0);
  // The first row shows that colours set for one item do not spread to another.
  EXPECT_EQ(CountColor(*picture, row(0), clRed), 0);
  EXPECT_EQ(CountColor(*picture, row(0), clYellow), 0);
  TRect third = row(2);
  EXPECT_EQ(CountColor(*picture, third, clWindowText), 0);
}

TEST_F(ListViewTest, ColumnsStreamAsACollectionOfTheView) {
  List->Column(1)->SetAlignment(taRightJustify);
  // A width the user dragged is the one written.
  SendMessageW(List->Handle(), LVM_SETCOLUMNWIDTH, 2, 77);
  std::string text = WriteComponentText(Form.get());
  EXPECT_NE(text.find("Columns = <"), std::string::npos);
  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* list = dynamic_cast<TListView*>(copy->FindComponent("List"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Columns()->Count(), 3);
  EXPECT_EQ(list->Column(0)->Caption(), "Назва");
  EXPECT_EQ(list->Column(1)->Alignment(), taRightJustify);
  EXPECT_EQ(list->Column(2)->Width(), 77);
  EXPECT_EQ(list->ViewStyle(), vsReport);
  copy->Show();
  EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETCOLUMNWIDTH, 2, 0), 77);
  // Deleting a column keeps the widths with the columns that stay.
  list->Columns()->Delete(0);
  EXPECT_EQ(list->Column(1)->Width(), 77);
  EXPECT_EQ(list->Column(1)->Caption(), "Рядки");
  EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETCOLUMNWIDTH, 1, 0), 77);
}

TEST_F(ListViewTest, ItemsChecksAndSelectionOutliveANewWindow) {
  List->SetCheckboxes(true);
  TListItem* a = Add("a", {"1"});
  TListItem* b = Add("b", {"2"});
  b->SetChecked(true);
  a->SetSelected(true);
  int changing = 0;
  List->OnChanging = [&](TObject*, TListItem*, TItemChange change, bool& allow) {
    ++changing;
    // Refuses changes of state, such as selection, and lets other changes through.
    allow = change != ctState;
  };
  b->SetSelected(true);  // vetoed
  EXPECT_FALSE(b->Selected());
  EXPECT_GT(changing, 0);
  // The veto has to go before the new window is made, because the selection of "a" is expected to
  // be there again afterwards.
  List->OnChanging = nullptr;
  List->SetMultiSelect(true);  // a new window
  EXPECT_EQ(WindowCaptions(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Cell(1, 1), "2");
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(a->Selected());
  // A list view keeps the state image index in four bits, so 15 is the largest that fits.
  EXPECT_THROW(a->SetStateIndex(16), EInvalidOperation);
}
