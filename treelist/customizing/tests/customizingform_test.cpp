// The customizing form: what it lists and how it follows the layout, the
// page a drag shows, dragging an entry back into the headers, and a form
// closed by the user or freed with its tree list.
#include "treelist/customizing/customizingform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/stringlist.h"
#include "platform/controls/listbox.h"
#include "platform/controls/notebook.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/columntreelist.h"

using namespace tarnel::treelist;

namespace {

std::vector<std::string> Entries(TListBox* list) {
  std::vector<std::string> result;
  for (int i = 0; i < list->Items()->Count(); ++i) result.push_back(list->Items()->Strings(i));
  return result;
}

// Two bands: C0 and C1 in B0, C2 in B1.
struct TCustomizingFixture : TColumnTreeListFixture {
  TCustomizingFixture() : TColumnTreeListFixture(2, {{0, 0}, {0, 0}, {1, 0}}) {
    Tree->SetDefaultLayout(false);
    Tree->Bands()->Items(0)->SetWidth(200);
    Tree->Bands()->Items(1)->SetWidth(100);
    AddNode({"a", "b", "c"});
    Tree->LayoutChanged();
  }
  TdxTreeListCustomizingForm* Form() { return Tree->CustomizingForm(); }
};

TEST(TreeListCustomizing, TheFormListsWhatIsHiddenOnItsTwoPages) {
  TCustomizingFixture f;
  EXPECT_FALSE(f.Tree->HasCustomizingForm());
  f.Column(1)->SetVisible(false);
  f.Tree->Bands()->Items(1)->SetVisible(false);
  f.Tree->ShowCustomizingForm();
  ASSERT_TRUE(f.Tree->HasCustomizingForm());
  TdxTreeListCustomizingForm* form = f.Form();
  EXPECT_EQ(form->Caption(), "Настроить");
  TNotebook* pages = form->PageControl();
  EXPECT_EQ(pages->Name(), "PageControl");
  ASSERT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Pages()->Strings(0), "  Секции  ");
  EXPECT_EQ(pages->Pages()->Strings(1), "  Заголовки  ");
  EXPECT_EQ(Entries(form->BandList()), std::vector<std::string>{"B1"});
  EXPECT_EQ(Entries(form->HeaderList()), std::vector<std::string>{"C1"})
      << "a visible column of a hidden band is not listed by default";

  f.Tree->SetCustomizingHiddenBandColumns(true);
  EXPECT_EQ(Entries(form->HeaderList()), (std::vector<std::string>{"C1", "C2"}));
  // The lists follow the layout.
  f.Column(1)->SetVisible(true);
  f.Tree->Bands()->Items(1)->SetVisible(true);
  EXPECT_TRUE(Entries(form->BandList()).empty());
  EXPECT_TRUE(Entries(form->HeaderList()).empty());
  // The lists are flat unless the look is standard.
  f.Tree->SetLookAndFeel(TdxTreeListLook::Standard);
  EXPECT_TRUE(form->HeaderList()->Ctl3D());
  f.Tree->SetLookAndFeel(TdxTreeListLook::Flat);
  EXPECT_FALSE(form->HeaderList()->Ctl3D());
}

TEST(TreeListCustomizing, AnEntryDraggedIntoTheHeadersShowsAgain) {
  TCustomizingFixture f;
  TdxTreeListColumn* c0Column = f.Column(0);
  TdxTreeListColumn* c1 = f.Column(1);
  c1->SetVisible(false);
  f.Tree->ShowCustomizingForm();
  PumpMessages();
  TdxTreeListCustomizingForm* form = f.Form();
  form->ShowPage(0);
  form->StartDrag(false, 0);
  EXPECT_EQ(f.Tree->State(), tsColumnDragging);
  EXPECT_EQ(form->ActivePageIndex(), 1) << "a header drag shows the headers page";
  // Dropped over the form it stays hidden.
  const TRect client = form->ClientRect();
  const TPoint overForm = form->ClientToScreen(Point(client.Width() / 2, client.Height() / 2));
  EXPECT_TRUE(f.Tree->IsOverCustomizingForm(overForm));
  SetCursorPos(overForm.X, overForm.Y);
  f.Tree->EndHeaderDrag(true);
  EXPECT_FALSE(c1->Visible());

  // Dropped on the left half of C0 it goes first.
  form->StartDrag(false, 0);
  std::unique_ptr<TdxTreeListDrawInfo> info = f.Tree->CalcDrawInfo();
  const TdxTreeListHeaderInfo* c0 = info->FindHeader(0);
  ASSERT_NE(c0, nullptr);
  const TPoint target = f.Tree->ClientToScreen(Point(c0->Rect.Left + 5, (c0->Rect.Top + c0->Rect.Bottom) / 2));
  ASSERT_FALSE(f.Tree->IsOverCustomizingForm(target)) << "the form must not cover the headers";
  SetCursorPos(target.X, target.Y);
  f.Tree->EndHeaderDrag(true);
  EXPECT_TRUE(c1->Visible());
  EXPECT_TRUE(Entries(form->HeaderList()).empty());
  info = f.Tree->CalcDrawInfo();
  ASSERT_TRUE(info->FindHeader(c0Column->Index()) && info->FindHeader(c1->Index()));
  EXPECT_LT(info->FindHeader(c1->Index())->Rect.Left, info->FindHeader(c0Column->Index())->Rect.Left)
      << "C1 comes first";

  // A band drag shows the bands page.
  f.Tree->StartBandDrag(0);
  EXPECT_EQ(form->ActivePageIndex(), 0);
  f.Tree->EndBandDrag(false);
}

TEST(TreeListCustomizing, AFormClosedByTheUserIsForgotten) {
  TCustomizingFixture f;
  f.Tree->ShowCustomizingForm();
  f.Form()->Close();
  PumpMessages();
  EXPECT_FALSE(f.Tree->HasCustomizingForm());
  EXPECT_FALSE(f.Tree->IsOverCustomizingForm(Point(0, 0)));
  f.Tree->ShowCustomizingForm();
  EXPECT_TRUE(f.Tree->HasCustomizingForm()) << "and made again on request";
  f.Tree->CloseCustomizingForm();
  EXPECT_FALSE(f.Tree->HasCustomizingForm());
  f.Tree->ShowCustomizingForm();
  // The tree list frees a form still open with itself (the heap checker
  // sees any leak or double free).
}

} // namespace
