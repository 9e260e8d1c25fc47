// Page controls: one sheet shown at a time under a strip of tabs, sheets
// whose tab is hidden, tab clicks through the system control, and sheets
// that fill the area under the tabs as the control is sized.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/classes/filer.h"
#include "platform/controls/edit.h"
#include "platform/controls/pagecontrol.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <commctrl.h>

namespace {

// Gives each test a page control with three sheets on a form not yet shown. A sheet index and a
// tab index are different numbers as soon as a tab is hidden: Sheet takes the first, TabRect and
// WindowSelection use the second. The window helpers ask the system control directly, so the tests
// can compare what it shows with what the objects say.
class PageControlTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetName("Form");
    Form->SetBounds(20, 20, 320, 240);
    Pages = new TPageControl(Form.get());
    Pages->SetName("Pages");
    Pages->SetBounds(8, 8, 280, 180);
    Pages->SetParent(Form.get());
    Pages->OnChange = [this](TObject*) { ++Changes; };
    for (const char* caption : {"Стовпці", "Смуги", "Рядки"}) {
      auto* sheet = new TTabSheet(Form.get());
      sheet->SetCaption(caption);
      // A sheet becomes a page by being given its control, and the pages stand in the order they
      // joined.
      sheet->SetPageControl(Pages);
    }
    // Forgets any change reported while the sheets were added, so a test counts only its own.
    Changes = 0;
  }
  TTabSheet* Sheet(int index) { return Pages->Pages(index); }
  // The tab texts the window shows, separated by commas.
  std::string WindowTabs() {
    std::string s;
    int count = static_cast<int>(SendMessageW(Pages->Handle(), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(Pages->Handle(), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      // Puts a comma before each tab but the first, so no tabs at all give an empty string.
      s += (i ? "," : "") + WideToUtf8(std::wstring(text));
    }
    return s;
  }
  int WindowSelection() { return static_cast<int>(SendMessageW(Pages->Handle(), TCM_GETCURSEL, 0, 0)); }
  TRect TabRect(int tab) {
    RECT r{};
    SendMessageW(Pages->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TFormPtr<TForm> Form;
  TPageControl* Pages = nullptr;
  int Changes = 0;
};

} // namespace

TEST_F(PageControlTest, ShowsTheActiveSheetOnly) {
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Sheet(0));
  Form->Show();
  edit->SetFocus();
  PumpMessages();
  ASSERT_EQ(Pages->ActivePage(), Sheet(0)) << "the first sheet with a tab becomes active";
  Pages->SetActivePage(Sheet(2));
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
  // The event also fires when the page is changed from code, not just by a click.
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Sheet(2)->Visible());
  EXPECT_FALSE(Sheet(0)->Visible());
  EXPECT_FALSE(IsWindowVisible(edit->Handle()));
  EXPECT_NE(FindControl(GetFocus()), edit) << "the focus leaves the hidden sheet";
  EXPECT_EQ(WindowSelection(), 2);
  Pages->SetActivePage(Sheet(2));
  EXPECT_EQ(Changes, 1) << "no change, no event";
  Pages->SetActivePageIndex(-1);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  EXPECT_FALSE(Sheet(2)->Visible());
  // The system control answers -1 when no tab is selected, the same number that stands for no
  // active page.
  EXPECT_EQ(WindowSelection(), -1);

  // This sheet has the same owner but was never given the page control, so it cannot become its
  // active page.
  auto* stranger = new TTabSheet(Form.get());
  stranger->SetName("Stranger");
  EXPECT_THROW(Pages->SetActivePage(stranger), EInvalidOperation);
  EXPECT_THROW(Pages->SetActivePageIndex(3), EListError);
  EXPECT_THROW(Pages->Pages(-1), EListError);
}

TEST_F(PageControlTest, HiddenTabsLeaveTheStrip) {
  Form->Show();
  PumpMessages();
  struct Step {
    const char* name;
    int sheet;
    bool tabVisible;
    const char* tabs;
    int active;  // -1: none
    int tabIndexOfLast;
  };
  // Each step starts from the state the one before left, so their order matters. Hiding sheet 0
  // after sheet 1 leaves only sheet 2 to take over, now at tab 0. Once that is hidden nothing is
  // active, and the first tab shown again takes over. Showing sheet 0 then leaves sheet 1 active.
  const Step steps[] = {
      {"a middle tab hidden", 1, false, "Стовпці,Рядки", 0, 1},
      {"the active tab hidden: the next with a tab takes over", 0, false, "Рядки", 2, 0},
      {"the last tab hidden: none is active", 2, false, "", -1, -1},
      {"a tab shown again: it becomes active", 1, true, "Смуги", 1, -1},
      {"a tab shown beside the active one", 0, true, "Стовпці,Смуги", 1, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Sheet(s.sheet)->SetTabVisible(s.tabVisible);
    EXPECT_EQ(WindowTabs(), s.tabs);
    // The expected count is the number of commas plus one, so "Стовпці,Рядки" gives 2, or 0 for an
    // empty string.
    EXPECT_EQ(Pages->TabCount(), static_cast<int>(std::count(s.tabs, s.tabs + strlen(s.tabs), ',')) + (*s.tabs ? 1 : 0));
    EXPECT_EQ(Pages->ActivePageIndex(), s.active);
    EXPECT_EQ(Sheet(2)->TabIndex(), s.tabIndexOfLast);
    // The window's selection is a tab index: in the second step sheet 2 is active, yet tab 0 is
    // selected.
    EXPECT_EQ(WindowSelection(), s.active == -1 ? -1 : Sheet(s.active)->TabIndex());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Sheet(i)->Visible(), i == s.active) << "sheet " << i;
  }
}

TEST_F(PageControlTest, ClickingATabActivatesItsSheet) {
  Form->Show();
  PumpMessages();
  // With the middle tab gone, tab 1 belongs to sheet 2, so a mix-up of the two indexes would
  // activate the wrong sheet.
  Sheet(1)->SetTabVisible(false);
  TRect tab = TabRect(1);  // the tab of the third sheet
  MouseClick(Pages, TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
  EXPECT_EQ(Pages->ActivePage(), Sheet(2));
  // Hiding a tab that was not active changed no page, so the click alone accounts for this event.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Pages->IndexOfTabAt((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2), 1);
  EXPECT_EQ(Pages->TabSheet(1), Sheet(2));
  // Two tabs are left, so index 2 names none and gives null instead of throwing.
  EXPECT_EQ(Pages->TabSheet(2), nullptr);
  // Renaming a sheet renames its tab.
  Sheet(2)->SetCaption("Підсумки");
  EXPECT_EQ(WindowTabs(), "Стовпці,Підсумки");
}

TEST_F(PageControlTest, SheetsFillTheAreaUnderTheTabs) {
  // Anchored to all four sides, the control grows by as much as the form does: 100 wider makes 280
  // into 380.
  Pages->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  Form->Show();
  PumpMessages();
  TRect sheet = Sheet(0)->BoundsRect();
  TRect tab = TabRect(0);
  EXPECT_GE(sheet.Top, tab.Bottom) << "below the strip";
  EXPECT_GT(sheet.Left, 0);
  EXPECT_LT(sheet.Right, Pages->Width());
  EXPECT_LT(sheet.Bottom, Pages->Height());
  // The space right of and below the sheet, which must be the same after the control has grown.
  int marginRight = Pages->Width() - sheet.Right, marginBottom = Pages->Height() - sheet.Bottom;
  // The control follows the form's size and the sheets follow the control.
  Form->SetBounds(20, 20, 420, 300);
  PumpMessages();
  EXPECT_EQ(Pages->Width(), 380);
  TRect grown = Sheet(0)->BoundsRect();
  EXPECT_EQ(grown.Top, sheet.Top);
  EXPECT_EQ(Pages->Width() - grown.Right, marginRight);
  EXPECT_EQ(Pages->Height() - grown.Bottom, marginBottom);
  // A sheet leaving the control is no page of it any more.
  TTabSheet* first = Sheet(0);
  // The sheet still exists, but the others move down, so Sheet(0) below means the former second
  // sheet.
  first->SetPageControl(nullptr);
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(first->PageIndex(), -1);
  EXPECT_EQ(Pages->ActivePage(), Sheet(0)) << "the next sheet took over";
  EXPECT_EQ(WindowTabs(), "Смуги,Рядки");
  // Destroying a sheet takes it out of the control and its tab out of the window, with no call to
  // SetPageControl.
  delete Sheet(1);
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(WindowTabs(), "Смуги");
}

TEST_F(PageControlTest, SheetsStreamAsTheControlsChildren) {
  // The names let the test check which sheet ended up where in the copy.
  Pages->Pages(0)->SetName("Columns");
  Pages->Pages(1)->SetName("Bands");
  Pages->Pages(2)->SetName("Rows");
  Sheet(1)->SetTabVisible(false);
  auto* edit = new TEdit(Form.get());
  edit->SetName("OnRows");
  edit->SetParent(Sheet(2));
  std::string text = WriteComponentText(Form.get());
  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* pages = dynamic_cast<TPageControl*>(copy->FindComponent("Pages"));
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->Pages(2)->Name(), "Rows");
  // A hidden tab is streamed as hidden: the copy has three pages but only two tabs.
  EXPECT_FALSE(pages->Pages(1)->TabVisible());
  EXPECT_EQ(pages->TabCount(), 2);
  EXPECT_EQ(pages->ActivePage(), pages->Pages(0));
  // The edit must come back as a child of its own sheet, not of the page control or the form.
  EXPECT_EQ(copy->FindComponent("OnRows")->GetParentComponent(), pages->Pages(2));
}
