/*
 * Runs the drop-down list that filters by one column. Opening it for a header button fills FTexts
 * and FValueList from the column, sizes the list box and selects the entry that matches the
 * column's present condition. Return or a mouse release closes the popup and then applies the
 * entry between BeginUpdate and EndUpdate. The two lists are matched by index and must be refilled
 * together. The link to the button can become null at any time, so methods go through Column() or
 * test the link first.
 */
#include "grid/filterbar/filterpopup.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/datafilter.h"
#include "datacontroller/filters/filteroperators.h"
#include "editors/listbox/listbox.h"
#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnheaders.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/painters.h"
#include "platform/win32.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/scopeexit.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridFilterPopup)

namespace {

// The entry text starts this far in from the item's left edge.
constexpr int cEntryTextIndent = 2;

}  // namespace

TcxGridFilterPopup::TcxGridFilterPopup(TcxGridTableView* gridView)
    : TcxCustomPopupWindow(gridView->GetSite()), FGridView(gridView) {
  SetHorzPlacement(phpRight);
  SetCaptureFocus(true);
  SetModalMode(true);
  // A virtual call made in a constructor runs this class's version, even when a descendant
  // overrides CreateListBox.
  CreateListBox();
}

// Defined here because the header only forward-declares the value list, and unique_ptr needs the
// complete type to delete it.
TcxGridFilterPopup::~TcxGridFilterPopup() = default;

void TcxGridFilterPopup::CreateListBox() {
  FListBox = new TcxListBox(this);
  FListBox->SetParent(this);
  if (TcxGridControl* grid = FGridView->GridControl())
    FListBox->Style()->LookAndFeel()->SetMasterLookAndFeel(grid->LookAndFeel());
  FListBox->SetListStyle(lbOwnerDrawFixed);
  FListBox->Style()->SetBorderStyle(cbsNone);
  FListBox->Style()->SetHotTrack(false);
  FListBox->Style()->SetTransparentBorder(false);
  // With the owner-drawn style the list box asks for each row to be painted, and the text then
  // comes from FTexts, not from the list box's own strings.
  FListBox->OnDrawItem = [this](TcxListBox*, TcxCanvas* canvas, int index, const TRect& rect, TOwnerDrawState) {
    DrawListItem(canvas, index, rect);
  };
  FListBox->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) { ListKeyDown(sender, key, shift); };
  FListBox->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
    ListMouseMove(sender, shift, x, y);
  };
  FListBox->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    ListMouseUp(sender, button, shift, x, y);
  };
}

void TcxGridFilterPopup::FilterButtonDestroyed(TcxGridColumnHeaderFilterButtonViewInfo* button) {
  if (FFilterButtonViewInfo == button) FFilterButtonViewInfo = nullptr;
}

void TcxGridFilterPopup::ColumnRemoved(TcxGridColumn* column) {
  // Column() gives null for a column already out of the view's item list, so this has to be called
  // while the column is still in it.
  if (!column || Column() != column) return;
  // Closing comes before the link is dropped, because VisibleChanged uses the link to tell the
  // button that the popup closed.
  CloseUp();
  FFilterButtonViewInfo = nullptr;
}

TcxGridColumn* TcxGridFilterPopup::Column() const {
  if (!FFilterButtonViewInfo) return nullptr;
  // The button's column may have left the view while the popup was open
  // (before the header was rebuilt): it is only compared, never used.
  TcxGridColumn* column = FFilterButtonViewInfo->Column();
  return FGridView->IndexOfItem(column) >= 0 ? column : nullptr;
}

void TcxGridFilterPopup::PopupForButton(TcxGridColumnHeaderFilterButtonViewInfo* button) {
  // Set before opening, since the bounds, the entries and the width are all worked out from this
  // button.
  FFilterButtonViewInfo = button;
  OpenPopup(FListBox);
}

TRect TcxGridFilterPopup::GetOwnerBounds() {
  if (!FFilterButtonViewInfo) return TRect{};
  // Top and bottom stay the button's, left and right become the header's: a button at 80 to 96 in
  // a header at 0 to 100 gives 0 to 100.
  TRect result = FFilterButtonViewInfo->Bounds;
  TRect header = FFilterButtonViewInfo->ColumnHeaderViewInfo()->Bounds;
  result.Left = header.Left;
  result.Right = header.Right;
  return result;
}

void TcxGridFilterPopup::InitPopup() {
  cxShowHourglass();
  auto hideHourglass = TScopeExit([] { cxHideHourglass(); });
  TcxCustomPopupWindow::InitPopup();
  SetPopupBorderStyle(static_cast<TcxPopupFrameStyle>(FGridView->GetLookAndFeelPainter()->PopupBorderStyle()));
  if (TcxGridControl* grid = FGridView->GridControl()) Font()->Assign(grid->Font());
  SetOwnerRect(GetOwnerBounds());
  // The font must be set before the sizes are measured, and the entries filled before they are
  // counted. The selection comes last because it needs the items in place.
  FListBox->SetFont(Font());
  FillValues();
  AdjustListBoxSize();
  FListBox->Items()->Clear();
  for (const std::string& text : FTexts) FListBox->Items()->Add(text);
  TcxGridColumn* column = Column();
  SelectEntry(column && FValueList ? FValueList->GetIndexByCriteriaItem(column->DataBinding()->GetFilterCriteriaItem())
                                   : -1);
}

void TcxGridFilterPopup::SelectEntry(int index) {
  FListBox->SetItemIndex(index);
  // The list box re-selects its bound text whenever its data is refreshed
  // (taking the focus does that): bind the selected entry's text.
  FListBox->UpdateData();
}

void TcxGridFilterPopup::FillValues() {
  FTexts.clear();
  FValueList.reset();
  TcxGridColumn* column = Column();
  if (!column) return;
  // Both lists were emptied above, so without a column they stay empty and picking an entry
  // changes nothing.
  FValueList = FGridView->DataController()->Filter().CreateValueList();
  column->DataBinding()->GetFilterStrings(FTexts, FValueList.get());
}

void TcxGridFilterPopup::AdjustListBoxSize() {
  TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  int itemHeight = canvas.TextHeight("Qq");
  int count = static_cast<int>(FTexts.size());
  int rows = FGridView->Filtering()->GetDropDownCount(count);
  int height = rows * itemHeight;
  int width = FGridView->Filtering()->DropDownWidth();
  // A set width of 0 means fit to the texts: the widest one plus 4, which leaves 2 pixels on the
  // right after the indent of 2. A widest text of 96 gives 100.
  if (width == 0) {
    for (const std::string& text : FTexts) width = std::max(width, canvas.TextWidth(text));
    width += 4;
  }
  // Fewer rows than entries means the list scrolls, so the bar's width is added, to a fixed width
  // as well.
  if (rows < count) width += cxGetScrollBarSize().cx;
  if (FFilterButtonViewInfo) {
    int headerWidth = FFilterButtonViewInfo->ColumnHeaderViewInfo()->Bounds.Width();
    // Keeps the popup at least as wide as the header: with borders of 2 and a list of 100 under a
    // header of 150, the list becomes 148.
    if (GetHorzBorderWidth() + width < headerWidth) width = headerWidth - GetHorzBorderWidth();
  }
  FListBox->SetItemHeight(itemHeight);
  FListBox->SetBounds(0, 0, width, height);
}

void TcxGridFilterPopup::ApplyEntry(int index) {
  // Closing first means no popup is up when a dialog or event runs. It empties the list box but
  // not FValueList, so the index still finds its entry.
  CloseUp();
  TcxGridColumn* column = Column();
  if (index < 0 || !column || !FValueList || index >= FValueList->Count()) return;
  // The entry is copied: the dialogs and events below may refill the list.
  const TcxFilterValueItem entry = FValueList->Items(index);
  TcxDataFilterCriteria& filter = FGridView->DataController()->Filter();
  filter.BeginUpdate();
  auto endUpdate = TScopeExit([&filter] { filter.EndUpdate(); });
  // This depends on the order of the enumerators: renumbering them changes which entries turn the
  // filter on.
  if (entry.Kind > fvkCustom) filter.SetActive(true);
  // The user-defined kind has no enumerator of its own: switch on the code.
  switch (static_cast<int>(entry.Kind)) {
  case fvkAll: column->SetFiltered(false); break;
  case fvkCustom: FGridView->Filtering()->RunCustomizeDialog(column); break;
  case fvkBlanks:
    column->DataBinding()->AddToFilter(nullptr, fokEqual, entry.Value, LoadResString(cxSFilterBlankCaption), true);
    break;
  // Same value and caption as for blanks; only the operator differs.
  case fvkNonBlanks:
    column->DataBinding()->AddToFilter(nullptr, fokNotEqual, entry.Value, LoadResString(cxSFilterBlankCaption),
                                       true);
    break;
  case fvkUserDefined: column->DoUserFiltering(entry.Value, entry.DisplayText); break;
  case fvkValue: column->DataBinding()->AddToFilter(nullptr, fokEqual, entry.Value, entry.DisplayText, true); break;
  }
}

void TcxGridFilterPopup::CloseUp(bool ask) {
  bool wasOpen = IsVisiblePopup();
  TcxCustomPopupWindow::CloseUp(ask);
  // Stops if the popup was not open or the inherited call left it open, so the clearing and the
  // focus notice happen once per real close.
  if (!wasOpen || IsVisiblePopup()) return;
  FListBox->Clear();
  // The popup no longer counts as the view's focus.
  if (TcxGridSite* site = FGridView->GetSite(); site && !site->ComponentState().Contains(csDestroying))
    site->FocusChanged();
}

void TcxGridFilterPopup::VisibleChanged() {
  TcxCustomPopupWindow::VisibleChanged();
  if (!Visible() && FFilterButtonViewInfo) FFilterButtonViewInfo->CloseUp();
}

void TcxGridFilterPopup::DrawListItem(TcxCanvas* canvas, int index, const TRect& rect) {
  // The list box draws the focus rectangle of a focused item itself after
  // this: drawing one here too would invert it away.
  canvas->FillRect(rect);
  if (index < 0 || index >= static_cast<int>(FTexts.size())) return;
  TRect textRect = rect;
  textRect.Left += cEntryTextIndent;
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->DrawText(FTexts[static_cast<size_t>(index)], textRect, cxtfAlignLeft | cxtfAlignTop | cxtfSingleLine,
                   true);
  // The clear brush kept the text from painting over the row's background; the solid style is put
  // back because the canvas is not this method's own.
  canvas->GetBrush()->SetStyle(bsSolid);
}

int TcxGridFilterPopup::EntryAt(int x, int y) {
  TcxInnerListBox* inner = FListBox->InnerListBox();
  // The point is relative to the outer list box and is moved into the inner one: with the inner at
  // (1, 1), (10, 20) becomes (9, 19). Passing true makes a point below the last item give -1.
  return FListBox->ItemAtPos(TPoint{x - inner->Left(), y - inner->Top()}, true);
}

void TcxGridFilterPopup::ListKeyDown(TObject*, uint16_t& key, TShiftState) {
  switch (key) {
  case VK_RETURN:
    // A zeroed key counts as handled and gets no further processing.
    key = 0;
    ApplyEntry(FListBox->ItemIndex());
    break;
  case VK_ESCAPE:
    key = 0;
    CloseUp();
    break;
  default: break;
  }
}

void TcxGridFilterPopup::ListMouseMove(TObject*, TShiftState, int x, int y) {
  int index = EntryAt(x, y);
  // Off the entries the last selection stays, and an unchanged index is skipped to avoid selecting
  // again on every mouse move.
  if (index != -1 && index != FListBox->ItemIndex()) SelectEntry(index);
}

// A release off the entries passes -1, which just closes the popup.
void TcxGridFilterPopup::ListMouseUp(TObject*, TMouseButton, TShiftState, int x, int y) { ApplyEntry(EntryAt(x, y)); }

// --- The view's popup ---------------------------------------------------------------------------

TcxGridFilterPopup* cxGridFilterPopup(TcxGridTableView* view, bool create) {
  TcxGridSite* site = view ? view->GetSite() : nullptr;
  if (!site) return nullptr;
  // Matching on the view as well as the class keeps a popup made for another view on the same site
  // from being returned.
  for (int i = 0; i < site->ComponentCount(); ++i)
    if (auto* popup = dynamic_cast<TcxGridFilterPopup*>(site->Components(i)); popup && popup->GridView() == view)
      return popup;
  if (!create) return nullptr;
  // The table controller makes it of the class it names.
  if (auto* controller = dynamic_cast<TcxGridTableController*>(view->Controller())) return controller->FilterPopup();
  auto* popup = new TcxGridFilterPopup(view);
  popup->SetTransient(true);
  site->InsertComponent(popup);
  return popup;
}

bool cxGridFilterPopupVisible(TcxGridTableView* view) {
  // Passing false keeps a mere question from creating the popup.
  TcxGridFilterPopup* popup = cxGridFilterPopup(view, false);
  return popup && popup->IsVisiblePopup();
}

}  // namespace tarnel::grid
