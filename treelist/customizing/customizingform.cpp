// The customizing form: two lists on the pages of a notebook named
// "PageControl", switched by two grouped buttons above it, refilled from
// the tree list's answers whenever its layout changes.
#include "treelist/customizing/customizingform.h"

#include <cstdlib>

#include "platform/classes/stringlist.h"
#include "platform/controls/listbox.h"
#include "platform/controls/notebook.h"
#include "platform/controls/panel.h"
#include "platform/controls/speedbutton.h"
#include "platform/rtl/resstrings.h"
#include "treelist/core/customtreelist.h"
#include "treelist/treeliststrings.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// How far the mouse moves from a pressed entry before a drag starts.
constexpr int kDragThreshold = 4;
} // namespace

// The pages must exist before the loop runs: pass `i` takes its button caption from page `i` and
// puts its list on that page. Index 0 stands for bands and 1 for headers in the pages, in FTabs
// and in ShowPage alike, so the three have to change together.
TdxTreeListCustomizingForm::TdxTreeListCustomizingForm(TCustomdxTreeList* treeList)
    : TForm(treeList, TCreateNew{}), FTreeList(treeList) {
  SetCaption(LoadStr(sdxCustomizeCaption));
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetBounds(100, 100, 200, 260);
  auto* tabBar = new TPanel(this);
  tabBar->SetParent(this);
  tabBar->SetAlign(alTop);
  tabBar->SetHeight(24);
  tabBar->SetBevelOuter(bvNone);
  FPageControl = new TNotebook(this);
  FPageControl->SetName("PageControl");
  FPageControl->SetParent(this);
  FPageControl->SetAlign(alClient);
  FPageControl->Pages()->Clear();
  FPageControl->Pages()->Add(LoadStr(sdxBandsPageCaption));
  FPageControl->Pages()->Add(LoadStr(sdxHeadersPageCaption));
  for (int i = 0; i < 2; ++i) {
    const bool bands = i == 0;
    auto* tab = new TSpeedButton(this);
    tab->SetParent(tabBar);
    // Button 0 covers x 2 to 96 and button 1 covers 98 to 192, which leaves a gap of two pixels.
    tab->SetBounds(2 + i * 96, 2, 94, 20);
    tab->SetCaption(FPageControl->Pages()->Strings(i));
    tab->SetGroupIndex(1);
    tab->OnClick = [this, i](TObject*) { ShowPage(i); };
    FTabs[i] = tab;
    auto* list = new TListBox(this);
    list->SetParent(FPageControl->Page(i));
    list->SetAlign(alClient);
    list->OnMouseDown = [this, bands](TObject*, TMouseButton button, TShiftState, int x, int y) {
      if (button == mbLeft) ListMouseDown(bands, x, y);
    };
    list->OnMouseMove = [this, bands](TObject*, TShiftState shift, int x, int y) {
      // Nothing clears the press when the button is released, so this check keeps later plain
      // moves from starting a drag with it.
      if (shift.Contains(ssLeft)) ListMouseMove(bands, x, y);
    };
    (bands ? FBandList : FHeaderList) = list;
  }
  // Needs both buttons in FTabs, hence after the loop.
  ShowPage(0);
  // Closed by the user, the form goes; its tree list hears of it.
  OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
}

TdxTreeListCustomizingForm::~TdxTreeListCustomizingForm() = default;

// Each list entry and its index are added in the same pass, so entry `i` of a list belongs to
// element `i` of its vector. If only bands 0 and 2 are accepted, FBands is {0, 2} and dragging
// entry 1 drags band 2.
void TdxTreeListCustomizingForm::RefreshLists() {
  FBands.clear();
  FColumns.clear();
  std::string text;
  FBandList->Items()->Clear();
  for (int band = 0; band < FTreeList->GetBandCount(); ++band) {
    if (!FTreeList->IsBandInCustomizingForm(band)) continue;
    FTreeList->GetBandDragCaption(band, text);
    FBandList->Items()->Add(text);
    FBands.push_back(band);
  }
  FHeaderList->Items()->Clear();
  for (int column = 0; column < FTreeList->GetColumnCount(); ++column) {
    if (!FTreeList->IsColumnInCustomizingForm(column)) continue;
    FTreeList->GetColumnCaption(column, text);
    FHeaderList->Items()->Add(text);
    FColumns.push_back(column);
  }
}

void TdxTreeListCustomizingForm::SetFlat(bool flat) {
  for (TListBox* list : {FBandList, FHeaderList})
    if (list->Ctl3D() == flat) list->SetCtl3D(!flat);
}

void TdxTreeListCustomizingForm::ShowPage(int index) {
  // Any index but 0 means the last page: with two pages, 5 and -1 both become 1, which keeps the
  // access to FTabs in range.
  index = index == 0 ? 0 : FPageControl->PageCount() - 1;
  FPageControl->SetPageIndex(index);
  // Keeps the button in step when the page is changed by code, as a starting drag does, and not by
  // a click.
  FTabs[index]->SetDown(true);
}

int TdxTreeListCustomizingForm::ActivePageIndex() const { return FPageControl->PageIndex(); }

void TdxTreeListCustomizingForm::StartDrag(bool bands, int index) {
  const std::vector<int>& items = bands ? FBands : FColumns;
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  // Cleared before the drag begins, so further moves with the button held do not start a second
  // one.
  FPressedIndex = -1;
  if (bands)
    FTreeList->StartBandDrag(items[static_cast<size_t>(index)]);
  else
    FTreeList->StartHeaderDrag(items[static_cast<size_t>(index)]);
  // The moves and the release belong to the tree list now.
  if (FTreeList->HandleAllocated()) SetCapture(FTreeList->Handle());
}

void TdxTreeListCustomizingForm::ListMouseDown(bool bands, int x, int y) {
  // A press below the last entry gives -1, which ListMouseMove ignores.
  FPressedIndex = (bands ? FBandList : FHeaderList)->ItemAtPos(Point(x, y), true);
  FPressedBands = bands;
  FPressPoint = Point(x, y);
}

void TdxTreeListCustomizingForm::ListMouseMove(bool bands, int x, int y) {
  if (FPressedIndex < 0 || bands != FPressedBands) return;
  // Each axis counts alone: from (10, 10) a move to (14, 14) is still a click, while (15, 10)
  // starts the drag.
  if (std::abs(x - FPressPoint.X) <= kDragThreshold && std::abs(y - FPressPoint.Y) <= kDragThreshold) return;
  StartDrag(bands, FPressedIndex);
}

}  // namespace tarnel::treelist
