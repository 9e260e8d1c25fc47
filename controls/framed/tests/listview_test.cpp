// The framed list view: the last column filling the width, sorting by
// header clicks with the arrow column, the version gate of the header
// modes, vetoed check boxes and the disabled colour.
#include "controls/framed/framedlistview.h"

#include <gtest/gtest.h>

#include "controls/tests/fakethemes.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/menus.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <commctrl.h>

using namespace tarnel::controls;

namespace {
// Drives a two-column report list by window messages, direct calls and drawing into bitmaps, then
// compares widths, captions, pixels and event counts. The derived list makes ColClick callable, so
// a test can raise a header click without a mouse. The version fake stands in for the version
// service while it is in scope. The fixture adds columns but no rows, because the presence of
// items changes some results; tests add the rows they need.
class TTestListView : public TRzListView {
public:
  using TRzListView::TRzListView;
  using TRzListView::ColClick;
};

class TVersionFake : public TVersionService {
public:
  explicit TVersionFake(unsigned comctl) : FGuard(*this) { Facts_.ComCtlVersion = comctl; }
  TVersionFacts Facts() override { return Facts_; }
  TVersionFacts Facts_;

private:
  // Declared after Facts_, so the facts are built before the override and destroyed after it.
  TServiceOverride<TVersionService> FGuard;
};

class ListViewTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(10, 10, 400, 300);
    List = new TTestListView(Form.get());
    List->SetParent(Form.get());
    List->SetBounds(0, 0, 300, 200);
    List->SetViewStyle(vsReport);
    // The second column is the last one, whose width AdjustLastColumn changes; the 60 of the first
    // returns in the expected widths.
    for (int width : {60, 80}) List->Columns()->Add()->SetWidth(width);
  }
  // An empty list gives an item with no sub-items at all, which the sorting test uses for its
  // missing value.
  void AddRow(const std::string& caption, std::vector<std::string> subItems) {
    TListItem* item = List->Items()->Add();
    item->SetCaption(caption);
    for (auto& s : subItems) item->SubItems()->Add(s);
  }
  // Reads the captions in the items' current order, which is how the tests see the result of a
  // sort.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (int i = 0; i < List->Items()->Count(); ++i) out.push_back(List->Items()->Item(i)->Caption());
    return out;
  }
  TFormPtr<TForm> Form;
  TTestListView* List = nullptr;
};
} // namespace

TEST_F(ListViewTest, LastColumnFillsTheClientWidth) {
  // The window must exist first, since the expected widths are worked out from its real client
  // width.
  List->HandleNeeded();
  int client = List->ClientWidth();
  // Without items the scroll bar's width stays free.
  List->AdjustLastColumn();
  // With a client width of 296 and a scroll bar of 17, the empty list gives 296 - 60 - 17 = 219.
  // One row raises that to 236.
  EXPECT_EQ(List->Column(1)->Width(), client - 60 - GetSystemMetrics(SM_CXVSCROLL));
  AddRow("a", {"x"});
  List->AdjustLastColumn();
  EXPECT_EQ(List->Column(1)->Width(), client - 60);
  // A last column that would get 4 pixels or less gets 5.
  List->Column(0)->SetWidth(client - 3);
  List->AdjustLastColumn();
  EXPECT_EQ(List->Column(1)->Width(), 5);
  // A resize fits it again.
  List->Column(0)->SetWidth(60);
  List->SetWidth(260);
  EXPECT_EQ(List->Column(1)->Width(), List->ClientWidth() - 60);
}

TEST_F(ListViewTest, HeaderClicksSortAscendingThenDescending) {
  List->SetAlphaSortAll(true);
  AddRow("b", {"2"});
  AddRow("a", {});
  AddRow("C", {"1"});
  // Case is ignored: by character code "C" would come before "a" and "b".
  List->ColClick(List->Column(0));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(List->SortColumn(), 0);
  EXPECT_FALSE(List->SortDescending());
  // A second click on the same column reverses the direction, while a click on another column
  // starts ascending again.
  List->ColClick(List->Column(0));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "b", "a"}));
  EXPECT_TRUE(List->SortDescending());
  // A column beyond an item's sub-items counts as empty: last ascending.
  List->ColClick(List->Column(1));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "b", "a"}));
  EXPECT_EQ(List->SortColumn(), 1);
  EXPECT_FALSE(List->SortDescending());
}

TEST_F(ListViewTest, HeaderDrawsTheSortArrow) {
  TNoThemes classic;
  AddRow("a", {});
  List->SetSortColumn(0);
  TBitmap header;
  header.SetSize(100, 20);
  // Drawing the header item straight into a bitmap needs no shown window, and leaves only this
  // item's pixels to count.
  List->DrawHeaderItem(header.Canvas()->Handle(), 0, TRect{0, 0, 100, 20});
  // Pixels gives real colour values while clBtnShadow names a system colour, so ColorToRGB has to
  // convert it before they can be compared.
  int shadow = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) shadow += header.Canvas()->Pixels(x, y) == ColorToRGB(clBtnShadow);
  EXPECT_GT(shadow, 5) << "the ascending arrow";
  // The same header item is drawn again with the sort on the other column. Finding no shadow pixel
  // now shows that those counted before belonged to the arrow.
  List->SetSortColumn(1);
  TBitmap other;
  other.SetSize(100, 20);
  List->DrawHeaderItem(other.Canvas()->Handle(), 0, TRect{0, 0, 100, 20});
  shadow = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) shadow += other.Canvas()->Pixels(x, y) == ColorToRGB(clBtnShadow);
  EXPECT_EQ(shadow, 0) << "no arrow off the sort column";
}

TEST_F(ListViewTest, HeaderModesNeedANewEnoughLibrary) {
  {
    // The block ends this fake before the next is made. Under the lower version the request is
    // dropped without an error and the mode stays hsdmNone.
    TVersionFake old(0x00040045);
    List->SetHeaderSortDisplayMode(hsdmRightAlign);
    EXPECT_EQ(List->HeaderSortDisplayMode(), hsdmNone);
  }
  TVersionFake current(0x00060000);
  List->SetHeaderSortDisplayMode(hsdmRightAlign);
  EXPECT_EQ(List->HeaderSortDisplayMode(), hsdmRightAlign);
}

TEST_F(ListViewTest, CheckBoxChangesCanBeVetoed) {
  List->SetCheckboxes(true);
  AddRow("a", {});
  List->HandleNeeded();
  // The handler captures this by reference, so changing it later turns the same handler from
  // refusing to allowing.
  bool allow = false;
  int changes = 0;
  List->OnCheckStateChanging = [&](TObject*, TListItem*, bool toBeChecked, bool& allowChange) {
    EXPECT_TRUE(toBeChecked);
    allowChange = allow;
  };
  List->OnCheckStateChange = [&](TObject*, TListItem*) { ++changes; };
  // Asks the window itself to check item 0: state image 2 is the checked box. The state is then
  // read back, so the result tells whether the change really took place.
  auto setChecked = [&] {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(List->Handle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    return (SendMessageW(List->Handle(), LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
           INDEXTOSTATEIMAGEMASK(2);
  };
  EXPECT_FALSE(setChecked());
  // A refused change must not raise the event that reports a change.
  EXPECT_EQ(changes, 0);
  allow = true;
  EXPECT_TRUE(setChecked());
  EXPECT_EQ(changes, 1);
}

TEST_F(ListViewTest, DisabledListPaintsItsDisabledColour) {
  TNoThemes classic;
  AddRow("row", {"text"});
  List->SetDisabledColor(clYellow);
  Form->Show();
  List->SetEnabled(false);
  EXPECT_EQ(List->GetColor(), clYellow);
  auto picture = RenderControl(List);
  // The point lies 10 pixels in from the bottom right corner, well below the single row, so it
  // shows the background and not an item.
  EXPECT_EQ(picture->Canvas()->Pixels(List->ClientWidth() - 10, List->ClientHeight() - 10), clYellow);
}

TEST_F(ListViewTest, KeyboardContextMenuAsksAboutTheFocusedItem) {
  AddRow("a", {});
  AddRow("b", {});
  Form->Show();
  List->SetSelected(List->Items()->Item(1));
  // Selection and focus are separate states in a list view, so both are set on the second row.
  List->SetItemFocused(List->Items()->Item(1));
  std::vector<std::string> asked;
  List->OnItemContextMenu = [&](TObject*, TListItem* item, TPoint&, TPopupMenu*& menu) {
    asked.push_back(item ? item->Caption() : "-");
    // Clearing the menu keeps a popup from opening and waiting for input during the test.
    menu = nullptr;
  };
  PostMessageW(List->Handle(), WM_KEYDOWN, VK_APPS, 1);
  PumpMessages();
  EXPECT_EQ(asked, std::vector<std::string>{"b"});
}

TEST_F(ListViewTest, HeaderFollowsTheHotItemUnderStyles) {
  TRecordingThemes themes;
  Form->Show();
  HWND header = List->HeaderHandle();
  ASSERT_NE(header, nullptr);
  RECT second;
  ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  // The messages go straight to the header window, so the real mouse position does not matter.
  // Twenty pixels past the second item's left edge is well inside it.
  SendMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(second.left + 20, 5));
  EXPECT_EQ(List->HotHeaderItem(), 1);
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 20, 5));
  EXPECT_TRUE(List->HeaderPressed());
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(second.left + 20, 5));
  EXPECT_FALSE(List->HeaderPressed());
  // The leave message goes to the list, not to the header, and still clears the hot item to -1.
  List->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(List->HotHeaderItem(), -1);
  // Recreating the window hooks the new header.
  List->SetShowColumnHeaders(false);
  List->SetShowColumnHeaders(true);
  List->HandleNeeded();
  // The handle is fetched again because the earlier one belongs to the header from before the
  // change. At 20 the pointer is over the first column, which is 60 wide.
  SendMessageW(List->HeaderHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
  EXPECT_EQ(List->HotHeaderItem(), 0);
}
