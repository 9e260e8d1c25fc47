// Columns of the table view, their options and styles.
#include "grid/table/gridcolumn.h"

#include <algorithm>
#include <memory>

#include "editors/properties/editproperties.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "grid/tableparts/columnheaders.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Adds to the general table item what a grid column needs: header glyph, footer alignment, hiding,
// sizing, header and footer styles and two more stored properties. Most setters return early on an
// equal value and otherwise store it and report the change, which reaches the view as a layout or
// customization update. Style requests go through the column's event first and fall back on the
// view's styles. Sizing works on a header strip calculated for the purpose, whose widths are
// written back to the columns. A column may be without a view, so the methods check for one and
// then use the column's own settings.
IMPLEMENT_CLASS(TcxGridColumnOptions)
IMPLEMENT_CLASS(TcxGridColumnStyles)
IMPLEMENT_CLASS(TcxGridColumn)

// --- Options -----------------------------------------------------------------------------------------

void TcxGridColumnOptions::Assign(TPersistent* source) {
  // The inherited Assign runs outside this condition, so a source that is only a general item
  // options object still hands over the options both have.
  if (auto* other = dynamic_cast<TcxGridColumnOptions*>(source)) SetHorzSizing(other->HorzSizing());
  TcxCustomGridTableItemOptions::Assign(source);
}

void TcxGridColumnOptions::SetHorzSizing(bool value) {
  if (FHorzSizing == value) return;
  FHorzSizing = value;
  Changed();
}

// --- Styles ------------------------------------------------------------------------------------------

TcxGridColumn* TcxGridColumnStyles::Column() const { return static_cast<TcxGridColumn*>(Item()); }

// The event handlers are copied along with the styles, so the copy calls the same handlers as the
// source.
void TcxGridColumnStyles::Assign(TPersistent* source) {
  TcxCustomGridTableItemStyles::Assign(source);
  if (auto* other = dynamic_cast<TcxGridColumnStyles*>(source)) {
    SetFooter(other->Footer());
    SetHeader(other->Header());
    OnGetFooterStyle = other->OnGetFooterStyle;
    OnGetHeaderStyle = other->OnGetHeaderStyle;
  }
}

// Last step of a style lookup for the footer and the header. Other indexes, and a column without a
// view, are left to the inherited method.
void TcxGridColumnStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  TcxGridTableView* view = Column()->TableView();
  if (!view || (index != csFooter && index != csHeader)) {
    TcxCustomGridTableItemStyles::GetDefaultStyleParams(index, data, params);
    return;
  }
  if (index == csFooter) {
    // The data is the cell position that GetFooterParams passes along. Without one, the view is
    // asked for footer parameters with no record.
    auto* pos = ClassCast<TcxGridDataCellPos>(data);
    view->Styles()->GetFooterParams(pos ? pos->Record : nullptr, Column(), params);
  } else {
    view->Styles()->GetHeaderParams(Column(), params);
  }
}

void TcxGridColumnStyles::GetFooterParams(TcxCustomGridRecord* record, TcxStyleDrawParams& params) {
  TcxStyle* style = nullptr;
  if (OnGetFooterStyle) OnGetFooterStyle(Column()->GridView(), record, Column(), style);
  // The position carries the record through GetStyleParams to GetDefaultStyleParams. It lives on
  // the stack, so it must not be kept beyond this call.
  TcxGridDataCellPos pos(record, Column());
  GetStyleParams(csFooter, &pos, style, params);
}

void TcxGridColumnStyles::GetHeaderParams(TcxStyleDrawParams& params) {
  TcxStyle* style = nullptr;
  if (OnGetHeaderStyle) OnGetHeaderStyle(Column()->TableView(), Column(), style);
  // A header belongs to no record, so only the column is filled in.
  TcxGridDataCellPos pos(nullptr, Column());
  GetStyleParams(csHeader, &pos, style, params);
}

// --- TcxGridColumn -----------------------------------------------------------------------------------

TcxGridColumn::TcxGridColumn(TComponent* owner) : TcxCustomGridTableItem(owner) {}

// The view lets go of the column (and the preview of its column) while it
// still is one: later only the item part would be left.
TcxGridColumn::~TcxGridColumn() {
  if (TcxCustomGridTableView* view = GridView()) view->RemoveItem(this);
}

void TcxGridColumn::CreateSubClasses() {
  TcxCustomGridTableItem::CreateSubClasses();
  // HeaderGlyph calls this method on each access. Without this check every call would replace the
  // bitmap and lose its picture.
  if (FHeaderGlyph) return;
  FHeaderGlyph = std::make_unique<TBitmap>();
  FHeaderGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
}

// Releases in the reverse order of creation. The glyph is not gone for good: the next call of
// HeaderGlyph makes a new, empty one.
void TcxGridColumn::DestroySubClasses() {
  FHeaderGlyph.reset();
  TcxCustomGridTableItem::DestroySubClasses();
}

// Connected to the bitmap's OnChange, so drawing into or assigning to the glyph updates the layout
// without the setter having to report it.
void TcxGridColumn::GlyphChanged(TObject*) { Changed(TChange::Layout); }

void TcxGridColumn::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxGridColumn*>(source)) {
    // Flag and value are copied directly. SetFooterAlignmentHorz would mark the alignment as
    // assigned even when the source merely follows its editor.
    FIsFooterAlignmentHorzAssigned = other->FIsFooterAlignmentHorzAssigned;
    FFooterAlignmentHorz = other->FFooterAlignmentHorz;
    SetHeaderGlyph(other->HeaderGlyph());
    SetHeaderGlyphAlignmentHorz(other->HeaderGlyphAlignmentHorz());
    SetHeaderGlyphAlignmentVert(other->HeaderGlyphAlignmentVert());
    // Takes the source's own flag and not Hidden(), which is also true for a preview column and
    // would make the copy hidden for a role it does not have.
    SetHidden(other->FHidden);
    OnCustomDrawFooterCell = other->OnCustomDrawFooterCell;
    OnCustomDrawHeader = other->OnCustomDrawHeader;
    OnHeaderClick = other->OnHeaderClick;
    OnUserFiltering = other->OnUserFiltering;
  }
  TcxCustomGridTableItem::Assign(source);
}

// Asked for each painted cell's styles: the class chain, not a dynamic_cast.
TcxGridTableView* TcxGridColumn::TableView() const { return ClassCast<TcxGridTableView>(GridView()); }

TAlignment TcxGridColumn::FooterAlignmentHorz() {
  if (FIsFooterAlignmentHorzAssigned) return FFooterAlignmentHorz;
  TcxCustomEditProperties* properties = GetProperties();
  return properties ? properties->Alignment()->Horz() : taLeftJustify;
}

void TcxGridColumn::SetFooterAlignmentHorz(TAlignment value) {
  bool loading = ComponentState().Contains(csLoading);
  // Setting the value already in effect does not pin it, so the footer keeps following the editor.
  // During loading an equal value is pinned as well, so it still holds if the editor's alignment
  // turns out different later.
  if (value == FooterAlignmentHorz() && !loading) return;
  FFooterAlignmentHorz = value;
  FIsFooterAlignmentHorzAssigned = true;
  Changed(TChange::Layout);
}

bool TcxGridColumn::IsFooterAlignmentHorzStored() {
  if (!FIsFooterAlignmentHorzAssigned) return false;
  TcxCustomEditProperties* properties = GetProperties();
  // An assigned alignment equal to the editor's is not stored: right over a right-aligned editor
  // is left out, right over a left-aligned one is written. Without editor properties there is
  // nothing to compare with, and it is stored.
  return !properties || FFooterAlignmentHorz != properties->Alignment()->Horz();
}

// Creates the glyph on demand, so the result is not null, even after DestroySubClasses.
TBitmap* TcxGridColumn::HeaderGlyph() {
  CreateSubClasses();
  return FHeaderGlyph.get();
}

void TcxGridColumn::SetHeaderGlyph(TBitmap* value) {
  TBitmap* glyph = HeaderGlyph();
  if (value == glyph) return;
  // Null empties the bitmap instead of deleting it, so pointers obtained from HeaderGlyph stay
  // valid.
  if (value)
    glyph->Assign(value);
  else
    glyph->SetSize(0, 0);
}

void TcxGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment value) {
  if (FHeaderGlyphAlignmentHorz == value) return;
  FHeaderGlyphAlignmentHorz = value;
  Changed(TChange::Layout);
}

void TcxGridColumn::SetHeaderGlyphAlignmentVert(TcxAlignmentVert value) {
  if (FHeaderGlyphAlignmentVert == value) return;
  FHeaderGlyphAlignmentVert = value;
  Changed(TChange::Layout);
}

bool TcxGridColumn::IsPreview() {
  TcxGridTableView* view = TableView();
  return view && view->Preview()->Column() == this;
}

bool TcxGridColumn::Hidden() { return FHidden || IsPreview(); }

void TcxGridColumn::SetHidden(bool value) {
  // Compares with the effective state, so hiding the preview column, which counts as hidden
  // already, leaves FHidden as it is.
  if (Hidden() == value) return;
  FHidden = value;
  HiddenChanged();
}

// The preview column is hidden through its role, which is not a setting of its own to be written.
bool TcxGridColumn::IsHiddenStored() { return FHidden && !IsPreview(); }

bool TcxGridColumn::IsRight() {
  TcxCustomGridTableView* view = GridView();
  // The check for a negative index matters when no item is visible: the count minus one is then
  // -1, the same as the index of an invisible column.
  return view && VisibleIndex() >= 0 && VisibleIndex() == view->VisibleItemCount() - 1;
}

void TcxGridColumn::HiddenChanged() {
  if (TcxGridTableView* view = TableView()) {
    // IsFilterable depends on Hidden, so the list of filterable items is out of date once the flag
    // changes.
    view->RefreshFilterableItemsList();
    view->CancelClickSelection();
    view->RefreshCustomizationForm();
  }
}

void TcxGridColumn::CaptionChanged() {
  TcxCustomGridTableItem::CaptionChanged();
  if (TcxGridTableView* view = TableView()) {
    view->CancelClickSelection();
    view->RefreshCustomizationForm();
  }
}

bool TcxGridColumn::HideOnGrouping() {
  TcxGridTableView* view = TableView();
  return view && view->OptionsCustomize()->ColumnHidingOnGrouping;
}

void TcxGridColumn::DoCustomDrawFooterCell(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo, bool& done) {
  // Without a handler "done" keeps the value the caller gave it.
  if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(TableView(), canvas, viewInfo, done);
}

void TcxGridColumn::DoCustomDrawHeader(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo, bool& done) {
  if (OnCustomDrawHeader) OnCustomDrawHeader(TableView(), canvas, viewInfo, done);
}

void TcxGridColumn::DoHeaderClick() {
  if (OnHeaderClick) OnHeaderClick(this);
  // The column's own event comes first, and the view is looked up only afterwards, so a handler
  // that takes the column out of its view is taken into account.
  if (TcxGridTableView* view = TableView()) view->DoColumnHeaderClick(this);
}

void TcxGridColumn::DoUserFiltering(const Variant& value, const std::string& displayText) {
  if (OnUserFiltering) OnUserFiltering(this, value, displayText);
}

// The names added here must match those compared in GetStoredPropertyValue and
// SetStoredPropertyValue; a new property has to go into all three methods.
bool TcxGridColumn::GetStoredProperties(std::vector<std::string>& names) {
  TcxCustomGridTableItem::GetStoredProperties(names);
  names.emplace_back("GroupIndex");
  names.emplace_back("Width");
  return true;
}

Variant TcxGridColumn::GetStoredPropertyValue(const std::string& name) {
  if (name == "GroupIndex") return Variant(GroupIndex());
  if (name == "Width") return Variant(Width());
  return TcxCustomGridTableItem::GetStoredPropertyValue(name);
}

void TcxGridColumn::SetStoredPropertyValue(const std::string& name, const Variant& value) {
  if (name == "GroupIndex") {
    int index = cxStoredValueToInt(value, name, Name());
    // -1 means not grouped and is valid, while -2 and below raise before anything is changed.
    if (index < -1)
      throw EPropertyConvertError(Format("GroupIndex of %s: %d is no grouping level", {Name(), index}));
    // Grouping by a field that is not there would put every row in one group.
    if (!DataBinding() || !DataBinding()->IsFieldMissing()) SetGroupIndex(index);
  } else if (name == "Width") {
    // Widths this program stores lie in the range; one outside it comes
    // from a damaged layout and would overflow the layout's sums.
    int width = cxStoredValueToInt(value, name, Name());
    // Both ends are allowed. The check comes before SetWidth, so a rejected value leaves the
    // current width alone.
    if (width < 0 || width > cxGridItemMaxWidth)
      throw EPropertyConvertError(
          Format("Width of %s: %d is no column width (0 to %d)", {Name(), width, cxGridItemMaxWidth}));
    SetWidth(width);
  } else {
    TcxCustomGridTableItem::SetStoredPropertyValue(name, value);
  }
}

bool TcxGridColumn::CanFilter(bool visibleForCustomization) {
  bool result = TcxCustomGridTableItem::CanFilter(visibleForCustomization);
  // The view's ColumnFiltering option limits only what the customizing user is offered; for other
  // callers the inherited answer stands.
  if (!visibleForCustomization) return result;
  TcxGridTableView* view = TableView();
  return result && (!view || view->OptionsCustomize()->ColumnFiltering());
}

bool TcxGridColumn::CanHorzSize() {
  TcxGridTableView* view = TableView();
  return Options()->HorzSizing() && (!view || view->OptionsCustomize()->ColumnHorzSizing());
}

bool TcxGridColumn::IsFilterable() { return TcxCustomGridTableItem::IsFilterable() && !Hidden(); }

// While one column is being sized, it and (unless it is the last visible
// one) every column left of it keep their widths when auto width shares
// out the rest.
bool TcxGridColumn::IsForcingWidth() {
  // A column that may not be sized keeps its width at all times, not just while another one is
  // being dragged.
  if (TcxCustomGridTableItem::IsForcingWidth() || !Options()->HorzSizing()) return true;
  TcxGridTableView* view = TableView();
  auto* controller = view ? dynamic_cast<TcxGridTableController*>(view->Controller()) : nullptr;
  return controller && controller->IsColumnFixedDuringHorzSizing(this);
}

namespace {

// The header strip calculated for the view's current client width: its
// column headers have the widths the user sees.
std::unique_ptr<TcxGridHeaderViewInfo> CalculatedHeader(TcxGridTableView* view) {
  // Built anew on each call and owned by the caller, so it reflects the widths the columns have at
  // that moment.
  auto header = std::make_unique<TcxGridHeaderViewInfo>(view->ViewInfo());
  header->CalculatePart();
  return header;
}

// One grid line for each vertical border the layout gives this column's
// data cells.
int VerticalGridLineCount(TcxGridTableView* view, bool isRightmost) {
  auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  if (!viewInfo) return 0;
  TcxBorders borders = viewInfo->GetCellBorders(isRightmost);
  // Each border present counts as 1, so a cell with both borders and lines of width 1 adds 2, and
  // one with only a right border adds 1.
  return (borders.Contains(bLeft) + borders.Contains(bRight)) * viewInfo->GetGridLineWidth();
}

} // namespace

void TcxGridColumn::ApplyAutoWidths() {
  TcxGridTableView* view = TableView();
  if (!view || !view->OptionsView()->ColumnAutoWidth()) return;
  CalculatedHeader(view)->AssignColumnWidths();
}

// The first ApplyAutoWidths makes the stored widths equal to the visible ones. If a column of
// width 100 is stretched to 150 on screen, sizing starts from 150. The second one shares out the
// remaining space around the new width.
void TcxGridColumn::ForceWidth(int value) {
  TcxGridTableView* view = TableView();
  if (!view) return SetWidth(value);
  ApplyAutoWidths();
  TcxCustomGridTableController* controller = view->Controller();
  TcxCustomGridTableItem* saved = controller->ForcingWidthItem;
  controller->ForcingWidthItem = this;
  // Runs on leaving the method, after the second ApplyAutoWidths and also when an exception is
  // thrown. The previous item is put back instead of null, so nested calls work.
  auto restore = TScopeExit([&] { controller->ForcingWidthItem = saved; });
  SetWidth(value);
  ApplyAutoWidths();
}

int TcxGridColumn::CalculateBestFitWidth() {
  int width = TcxCustomGridTableItem::CalculateBestFitWidth();
  TcxGridTableView* view = TableView();
  if (!view) return width;
  width += VerticalGridLineCount(view, IsMostRight());
  // An invisible column has no header in the strip, and its negative index must not reach Items
  // below.
  if (VisibleIndex() < 0) return width;
  // The header sets a minimum and adds nothing: cells of 80 with 2 for grid lines under a header
  // of 95 give 95, under a header of 60 they give 82.
  if (view->OptionsView()->Header())
    width = std::max(width, CalculatedHeader(view)->Items(VisibleIndex())->GetNaturalWidth());
  return width;
}

// The preview column is not shown among the columns, even if its Visible property is on.
bool TcxGridColumn::GetActuallyVisible() { return TcxCustomGridTableItem::GetActuallyVisible() && !IsPreview(); }

bool TcxGridColumn::IsVisibleStored() { return !IsPreview() && TcxCustomGridTableItem::IsVisibleStored(); }

// Options() and Styles() cast without checking, so a descendant overriding these two methods must
// return classes derived from the ones named here.
TClass TcxGridColumn::GetOptionsClass() { return &TcxGridColumnOptions::StaticClass(); }
TClass TcxGridColumn::GetStylesClass() { return &TcxGridColumnStyles::StaticClass(); }

}  // namespace tarnel::grid
