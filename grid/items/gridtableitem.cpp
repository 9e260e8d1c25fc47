// Table items, their options and styles.
#include "grid/items/gridtableitem.h"

#include <algorithm>

#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "editors/properties/registeredproperties.h"
#include "editors/styles/editstyle.h"
#include "editors/viewinfo/editviewinfo.h"
#include "grid/control/gridcontrol.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/graphics/font.h"
#include "grid/data/griddatacontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/records/gridrecord.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "editors/core/customedit.h"
#include "editors/core/editdatabinding.h"
#include "grid/tableview/customtableview.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Implements the items of a table view, with their options, styles, sizes, sorting, grouping and
// editing support. A typical setter returns early when nothing changes, stores the value and calls
// Changed, which asks the view for a layout or size pass and does nothing while the item has no
// view. Sort order, grouping and edit values live in the view's data controller and are reached
// through FIndex. The properties in force are a single pointer, chosen anew by
// RecomputeEffectiveProperties when one of their sources changes. Edit view data is built from
// those properties and holds a counted use of one edit style per item.
IMPLEMENT_CLASS(TcxCustomGridTableItemCustomOptions)
IMPLEMENT_CLASS(TcxCustomGridTableItemOptions)
IMPLEMENT_CLASS(TcxCustomGridTableItemStyles)
IMPLEMENT_CLASS(TcxCustomGridTableItem)

namespace {
// Sorting and grouping run inside the hourglass bracket, which the
// bracket ends also after an error.
template <class F> void WithHourglass(F&& f) {
  cxShowHourglass();
  auto done = TScopeExit([] { cxHideHourglass(); });
  f();
}

// The rows moved by sorting or grouping reach the view when the view's
// update bracket closes: the view hears of them and of the focused record
// together, with the grid locked, and lays out once for both.
template <class F> void InViewUpdate(TcxCustomGridTableView* view, F&& f) {
  // The editing controller gets its say first, while the rows are still in their old places and
  // the view is not yet locked.
  view->Controller()->EditingController()->AcceptBeforeLayoutChange();
  view->BeginUpdate();
  try {
    f();
  } catch (...) {
    // The bracket must be closed on failure too, or the view would stay in its update state.
    view->EndUpdate();
    throw;
  }
  // This call stands outside the try block, so an error thrown by it cannot lead to a second
  // EndUpdate for one BeginUpdate.
  view->EndUpdate();
}
} // namespace

// --- Options ----------------------------------------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTableItemCustomOptions::GridView() const { return FItem->GridView(); }

TPersistent* TcxCustomGridTableItemCustomOptions::GetOwner() { return FItem; }

void TcxCustomGridTableItemCustomOptions::Assign(TPersistent* source) {
  // A source of exactly this class has been copied by the derived Assign before it got here. Any
  // other source goes on to TPersistent.
  if (source && source->ClassType() == ClassType()) return;
  TPersistent::Assign(source);
}

void TcxCustomGridTableItemCustomOptions::Changed() { FItem->Changed(TcxCustomGridTableItem::TChange::Layout); }

// Copies only from options of exactly the same class; a derived class passes the cast but not the
// ClassType test. Grouping, moving and sorting are written straight to their fields, as CanGroup,
// CanMove and CanSort read them when asked. The others go through their setters, which may have to
// end an edit, move the focus, cancel a search or renew the layout.
void TcxCustomGridTableItemOptions::Assign(TPersistent* source) {
  if (auto* options = dynamic_cast<TcxCustomGridTableItemOptions*>(source);
      options && source->ClassType() == ClassType()) {
    SetEditing(options->Editing());
    SetFiltering(options->Filtering());
    SetFocusing(options->Focusing());
    FGrouping = options->Grouping();
    SetIncSearch(options->IncSearch());
    FMoving = options->Moving();
    SetShowEditButtons(options->ShowEditButtons());
    FSorting = options->Sorting();
  }
  TcxCustomGridTableItemCustomOptions::Assign(source);
}

// Switching the option off also closes an edit running in this item. Switching it on only permits
// editing and opens nothing.
void TcxCustomGridTableItemOptions::SetEditing(bool value) {
  if (FEditing == value) return;
  FEditing = value;
  if (!value) Item()->SetEditing(false);
}

void TcxCustomGridTableItemOptions::SetFiltering(bool value) {
  if (FFiltering == value) return;
  FFiltering = value;
  // CanFilter reads this option, so the new value is stored before the view renews its list.
  if (TcxCustomGridTableView* view = GridView()) view->RefreshFilterableItemsList();
  Changed();
}

void TcxCustomGridTableItemOptions::SetFocusing(bool value) {
  if (FFocusing == value) return;
  FFocusing = value;
  // The option is already off here, so CanFocus answers false for this item while the controller
  // looks for another one to focus.
  if (!value) Item()->MoveFocusAway();
}

void TcxCustomGridTableItemOptions::SetIncSearch(bool value) {
  if (FIncSearch == value) return;
  // A running search is cancelled while the option still allows it. IncSearching is true only for
  // an item with a view, so GridView can be followed here.
  if (!value && Item()->IncSearching()) GridView()->Controller()->CancelIncSearching();
  FIncSearch = value;
}

void TcxCustomGridTableItemOptions::SetShowEditButtons(TcxGridItemShowEditButtons value) {
  if (FShowEditButtons == value) return;
  FShowEditButtons = value;
  Changed();
}

// --- Styles -----------------------------------------------------------------------------------------------

TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles(TcxCustomGridTableItem* item)
    : TcxCustomGridStyles(item), FItem(item) {}

TcxCustomGridView* TcxCustomGridTableItemStyles::GetGridView() { return FItem->GridView(); }

// For the content style, data is the cell position that GetContentParams passes as &pos, and the
// view's styles give the answer. A missing position counts as no record. Other indexes, and items
// without a view, use the inherited defaults.
void TcxCustomGridTableItemStyles::GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) {
  TcxCustomGridTableView* view = FItem->GridView();
  if (index == isContent && view) {
    auto* pos = ClassCast<TcxGridDataCellPos>(data);
    view->Styles()->GetContentParams(pos ? pos->Record : nullptr, FItem, params);
    return;
  }
  TcxCustomGridStyles::GetDefaultStyleParams(index, data, params);
}

// Accepts styles of derived classes too, but takes over only the content style and its event.
void TcxCustomGridTableItemStyles::Assign(TPersistent* source) {
  if (auto* styles = dynamic_cast<TcxCustomGridTableItemStyles*>(source)) {
    SetContent(styles->Content());
    OnGetContentStyle = styles->OnGetContentStyle;
    return;
  }
  TcxCustomGridStyles::Assign(source);
}

// Answers for one cell, or for the item in general when record is null. A style handler, a missing
// grid or a record that the view does not count as shared means working the params out each time.
// Otherwise one of three kept slots is used: 0 for no record, 1 for even and 2 for odd record
// indexes. Record 7 gives 1 + (7 & 1) = 2, record 4 gives 1.
void TcxCustomGridTableItemStyles::GetContentParams(TcxCustomGridRecord* record, TcxStyleDrawParams& params) {
  TcxCustomGridTableView* view = FItem->GridView();
  TcxGridControl* grid = view ? view->GridControl() : nullptr;
  TcxGridDataCellPos pos(record, FItem);
  // Without a grid control the default font is the painter canvas's, which
  // may change from paint to paint: nothing is kept then.
  if ((record && OnGetContentStyle) || !grid || !view->Styles()->ContentParamsShared(record, FItem)) {
    TcxStyle* style = nullptr;
    if (record && OnGetContentStyle) OnGetContentStyle(view, record, FItem, style);
    GetStyleParams(isContent, &pos, style, params);
    return;
  }
  // Asked for every painted cell, with the same answer for all the ordinary
  // records of one index parity (the view's even and odd content styles).
  TKeptContentParams& kept = FKeptContentParams[record ? 1 + (record->Index() & 1) : 0];
  // A kept answer holds only while the change stamp, view, grid and painter are all those it was
  // worked out with; a difference in one of them renews the slot.
  const unsigned long long stamp = ChangeStamp();
  TcxCustomLookAndFeelPainterClass painter = grid->LookAndFeel()->GetPainter();
  if (!kept.Valid || kept.Stamp != stamp || kept.View != view || kept.Grid != grid || kept.Painter != painter) {
    // Marked invalid first: if GetStyleParams throws halfway, the next ask works the slot out
    // again instead of using half-written params.
    kept.Valid = false;
    GetStyleParams(isContent, &pos, nullptr, kept.Params);
    kept.Stamp = stamp;
    kept.View = view;
    kept.Grid = grid;
    kept.Painter = painter;
    kept.Valid = true;
  }
  params = kept.Params;
}

// --- TcxCustomGridTableItem: life -------------------------------------------------------------------------

TcxCustomGridTableItem::TcxCustomGridTableItem(TComponent* owner) : TComponent(owner) {}

// Options and styles are made together at the first ask for either, not in the constructor. A call
// after DestroySubClasses would therefore make both anew.
TcxCustomGridTableItemOptions* TcxCustomGridTableItem::Options() {
  if (!FOptions) CreateSubClasses();
  return FOptions;
}

TcxCustomGridTableItemStyles* TcxCustomGridTableItem::Styles() {
  if (!FStyles) CreateSubClasses();
  return FStyles;
}

// The order matters. FItemDestroying goes first, so that PropertiesChanged returns at once and no
// default repository item is taken up again. The cached editor is removed while FProperties and
// FGridView both still exist, since RemoveCachedEdit needs the two. The item then leaves the view,
// its cells and the repository item it listens to before its own objects are freed.
TcxCustomGridTableItem::~TcxCustomGridTableItem() {
  FItemDestroying = true;
  SetRepositoryItem(nullptr);
  RemoveCachedEdit(FProperties.get());
  if (FGridView) FGridView->RemoveItem(this);
  // Cells outlive no item: they forget it.
  for (TcxGridTableDataCellViewInfo* cell : FCells) cell->ItemRemoved();
  FCells.clear();
  delete FEditData;
  FEditData = nullptr;
  ForgetDefaultRepositoryItem();
  // Freeing the view data gives back its use of the edit style and may delete the style with it.
  // The delete below then meets a null pointer and only matters while other uses are still
  // counted.
  FreeDefaultEditViewData();
  delete FEditStyle;
  FEditStyle = nullptr;
  DestroySubClasses();
}

void TcxCustomGridTableItem::CreateSubClasses() {
  if (FOptions) return;
  // The class comes from GetOptionsClass, so a derived item can have options of its own type. The
  // raw pointer is owned by this item until DestroySubClasses frees it.
  FOptions = cxNewInstance<TcxCustomGridTableItemOptions>(GetOptionsClass(), ClassName(), this).release();
  FStyles = cxNewInstance<TcxCustomGridTableItemStyles>(GetStylesClass(), ClassName(), this).release();
}

void TcxCustomGridTableItem::DestroySubClasses() {
  // This pointer may refer to FProperties, so it is cleared before they are freed.
  FEffectiveProperties = nullptr;
  FProperties.reset();
  FreeAndNil(FStyles);
  FreeAndNil(FOptions);
}

// The view decides the class of the binding, so this may run only once FGridView is set;
// SetGridView keeps to that.
void TcxCustomGridTableItem::CreateDataBinding() {
  TClass cls = FGridView->GetItemDataBindingClass();
  FDataBinding = cxNewInstance<TcxGridItemDataBinding>(cls, ClassName(), this).release();
}

void TcxCustomGridTableItem::DestroyDataBinding() { FreeAndNil(FDataBinding); }

TClass TcxCustomGridTableItem::GetOptionsClass() { return &TcxCustomGridTableItemOptions::StaticClass(); }

TClass TcxCustomGridTableItem::GetStylesClass() { return &TcxCustomGridTableItemStyles::StaticClass(); }

// Copies another item; a source of another kind goes to TComponent. The binding comes first
// because default captions, widths and properties are drawn from it. Grouping and sorting are
// taken over only when both items are in a view, as without one there is no data controller to
// read or change them.
void TcxCustomGridTableItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(source);
  if (!item) {
    TComponent::Assign(source);
    return;
  }
  if (FDataBinding && item->FDataBinding) FDataBinding->Assign(item->FDataBinding);
  FIsCaptionAssigned = item->FIsCaptionAssigned;
  FCaption = item->Caption();
  if (FGridView && item->FGridView) SetGroupIndex(item->GroupIndex());
  // The flag is copied before the setter runs. For a source that never had an alignment assigned,
  // both sides then read taLeftJustify, the setter returns early and the flag stays false.
  FIsHeaderAlignmentHorzAssigned = item->FIsHeaderAlignmentHorzAssigned;
  SetHeaderAlignmentHorz(item->HeaderAlignmentHorz());
  FIsHeaderAlignmentVertAssigned = item->FIsHeaderAlignmentVertAssigned;
  SetHeaderAlignmentVert(item->HeaderAlignmentVert());
  SetMinWidth(item->FMinWidth);
  Options()->Assign(item->Options());
  // The class must come before the contents, because SetProperties copies only into properties
  // that already exist.
  SetPropertiesClass(item->FPropertiesClass);
  SetProperties(item->FProperties.get());
  SetRepositoryItem(item->FRepositoryItem);
  if (FGridView && item->FGridView) SetSortOrder(item->SortOrder());
  Styles()->Assign(item->Styles());
  SetVisible(item->FVisible);
  FIsWidthAssigned = item->FIsWidthAssigned;
  // SetWidth marks the width as assigned, so it is called only for a source whose width was. The
  // minimum width was set above and already bounds this value.
  if (FIsWidthAssigned) SetWidth(item->Width());
  OnCustomDrawCell = item->OnCustomDrawCell;
  OnGetDisplayText = item->OnGetDisplayText;
  OnGetFilterDisplayText = item->OnGetFilterDisplayText;
  OnGetFilterValues = item->OnGetFilterValues;
  SetOnGetProperties(item->FOnGetProperties, true);
}

// True while either the item or its view is being loaded. SetWidth and SetMinWidth ask this to
// take loaded values as they come.
bool TcxCustomGridTableItem::IsLoadingState() {
  return ComponentState().Contains(csLoading) ||
         (FGridView && FGridView->ComponentState().Contains(csLoading));
}

// --- Place in the view ------------------------------------------------------------------------------------

TComponent* TcxCustomGridTableItem::GetParentComponent() const { return FGridView; }

void TcxCustomGridTableItem::SetParentComponent(TComponent* value) {
  // A parent that is not a table view is ignored, and the item stays where it was.
  if (auto* view = dynamic_cast<TcxCustomGridTableView*>(value)) view->AddItem(this);
}

void TcxCustomGridTableItem::SetIndex(int value) {
  if (FGridView) FGridView->ChangeItemIndex(this, value);
}

// A binding belongs to one view, so the old one goes before the pointer changes and a new one is
// made after it. The properties in force are chosen last, as their default comes from the new
// binding; without a view there are none.
void TcxCustomGridTableItem::SetGridView(TcxCustomGridTableView* value) {
  if (FGridView == value) return;
  if (FGridView) DestroyDataBinding();
  FGridView = value;
  if (FGridView) CreateDataBinding();
  RecomputeEffectiveProperties();
}

void TcxCustomGridTableItem::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  if (FGridView) FGridView->ItemVisibilityChanged(this, value);
}

// Does nothing unless this item has the focus. When the controller finds no other item to take it,
// the focus is cleared rather than left here.
void TcxCustomGridTableItem::MoveFocusAway() {
  if (!FGridView || !Focused()) return;
  TcxCustomGridTableController* controller = FGridView->Controller();
  if (!controller->FocusNextItem(FVisibleIndex, true, false, true)) controller->SetFocusedItem(nullptr);
}

// --- Caption, widths, alignment ---------------------------------------------------------------------------

void TcxCustomGridTableItem::GetDefaultCaption(std::string& text) {
  text.clear();
  if (FDataBinding) FDataBinding->GetDefaultCaption(text);
}

int TcxCustomGridTableItem::GetDefaultWidth() { return FDataBinding ? FDataBinding->GetDefaultWidth() : 64; }

// A caption that was not assigned is asked of the binding each time, so it follows the binding's
// default without being kept.
std::string TcxCustomGridTableItem::Caption() {
  if (FIsCaptionAssigned) return FCaption;
  std::string text;
  GetDefaultCaption(text);
  return text;
}

void TcxCustomGridTableItem::SetCaption(const std::string& value) {
  // Compared with the caption in effect, not with FCaption: giving an item the very text it shows
  // by default does not mark it as assigned.
  if (value == Caption()) return;
  FCaption = value;
  FIsCaptionAssigned = true;
  CaptionChanged();
}

// An assigned caption need not be stored if it equals the default, which can happen when the
// default changes after the assignment.
bool TcxCustomGridTableItem::IsCaptionStored() {
  std::string def;
  GetDefaultCaption(def);
  return FIsCaptionAssigned && FCaption != def;
}

void TcxCustomGridTableItem::CaptionChanged() {
  // The caption of a hidden item matters only while the item is grouped, so otherwise no layout is
  // asked for.
  if (GetActuallyVisible() || GroupIndex() >= 0) Changed(TChange::Layout);
}

int TcxCustomGridTableItem::Width() { return FIsWidthAssigned ? FWidth : GetDefaultWidth(); }

// Keeps the width between the minimum and cxGridItemMaxWidth. With a minimum of 20 a value of 5
// becomes 20, but an item that cannot be sized has a lower bound of 0 and keeps 5.
void TcxCustomGridTableItem::SetWidth(int value) {
  int minimum = CanHorzSize() ? FMinWidth : 0;
  value = std::clamp(value, minimum, cxGridItemMaxWidth);
  // During loading an equal width is still taken, so that a loaded width counts as assigned even
  // when it matches the default.
  if (!IsLoadingState() && value == Width()) return;
  FWidth = value;
  FIsWidthAssigned = true;
  Changed(TChange::Size);
}

// An item that cannot be sized reports its full width as the minimum, so it offers no room to
// shrink.
int TcxCustomGridTableItem::MinWidth() { return CanHorzSize() ? FMinWidth : Width(); }

// The clamp also keeps FMinWidth from passing the upper bound of SetWidth, whose std::clamp needs
// its bounds in order. Raising the minimum to 30 on an item 20 wide widens it to 30, except during
// loading, when the width is left alone.
void TcxCustomGridTableItem::SetMinWidth(int value) {
  value = std::clamp(value, 0, cxGridItemMaxWidth);
  if (FMinWidth == value) return;
  FMinWidth = value;
  if (!IsLoadingState() && Width() < value) SetWidth(value);
}

// While the width is set, the controller names this item in ForcingWidthItem, and IsForcingWidth
// answers true for it. The former value is put back even after an error, so calls may be nested.
void TcxCustomGridTableItem::ForceWidth(int value) {
  TcxCustomGridTableController* controller = FGridView ? FGridView->Controller() : nullptr;
  if (!controller) {
    SetWidth(value);
    return;
  }
  TcxCustomGridTableItem* saved = controller->ForcingWidthItem;
  controller->ForcingWidthItem = this;
  auto restore = TScopeExit([&] { controller->ForcingWidthItem = saved; });
  SetWidth(value);
}

// Measures the widest content among the chosen records, then adds the part of the cell that does
// not depend on content. Gives 0 when the item has no view or no properties.
int TcxCustomGridTableItem::CalculateBestFitWidth() {
  TcxCustomEditProperties* properties = FEffectiveProperties;
  if (!FGridView || !properties) return 0;
  TcxCanvas* canvas = FGridView->Painter()->GetCanvas();
  // Editors that work on values are measured by the raw value, the others by the display text.
  bool asValues = properties->GetDataValueSource(false) == evsValue;
  TcxCustomEditViewData* viewData = CreateEditViewData(properties);
  auto release = TScopeExit([&] { FreeEditViewData(viewData); });
  TcxCustomGridTableViewData* records = FGridView->ViewData();
  int first = 0, last = records->RecordCount() - 1;
  if (int maxCount = FGridView->OptionsBehavior()->BestFitMaxRecordCount(); maxCount > 0) {
    // With a limit of 50, top record 100 and 120 records, last becomes min(119, 149) = 119, and
    // records 100 to 119 are measured. A negative top index counts as 0. Without a limit all
    // records are measured.
    first = std::max(0, FGridView->Controller()->TopRecordIndex());
    last = std::min(last, first + maxCount - 1);
  }
  TcxEditSizeProperties sizeProperties;
  TcxStyleDrawParams params;
  int widest = 0;
  for (int i = first; i <= last; ++i) {
    TcxCustomGridRecord* record = records->Records(i);
    if (!record->HasCells()) continue;
    Styles()->GetContentParams(record, params);
    // Styles may differ from record to record, and the font affects the size. Passing true for the
    // focused record makes room for buttons that appear only there.
    InitStyle(viewData->Style, params, true);
    Variant value;
    if (asValues) {
      value = record->GetValue(FIndex);
    } else {
      std::string text;
      record->GetDisplayText(FIndex, text);
      value = Variant(text);
    }
    widest = std::max(widest, viewData->GetContentSize(canvas, value, sizeProperties).cx);
  }
  // The constant part is measured once, with the style that applies to no particular record.
  Styles()->GetContentParams(nullptr, params);
  InitStyle(viewData->Style, params, true);
  TSize constantPart{}, minContent{};
  viewData->GetConstantPartSize(canvas, sizeProperties, minContent, nullptr, constantPart);
  // Content 80 wide, a minimum content of 30 and a constant part of 22 give 80 + 22 = 102, and 104
  // is returned. A sum of 0 stays 0 instead of becoming 2.
  int width = std::max(widest, static_cast<int>(minContent.cx)) + constantPart.cx;
  return width ? width + 2 : 0;
}

void TcxCustomGridTableItem::ApplyBestFit() {
  if (!FGridView || FGridView->DataController()->IsLoading()) return;
  WithHourglass([&] {
    ForceWidth(CalculateBestFitWidth());
    // SetWidth returns without a word when the width stays the same, so the size pass is asked for
    // here in either case.
    Changed(TChange::Size);
  });
}

bool TcxCustomGridTableItem::IsForcingWidth() {
  return FGridView && FGridView->Controller()->ForcingWidthItem == this;
}

TAlignment TcxCustomGridTableItem::HeaderAlignmentHorz() const {
  return FIsHeaderAlignmentHorzAssigned ? FHeaderAlignmentHorz : taLeftJustify;
}

void TcxCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment value) {
  // Assigning the default to an item without an alignment of its own changes nothing and leaves it
  // unassigned.
  if (value == HeaderAlignmentHorz()) return;
  FHeaderAlignmentHorz = value;
  FIsHeaderAlignmentHorzAssigned = true;
  Changed(TChange::Layout);
}

TcxAlignmentVert TcxCustomGridTableItem::HeaderAlignmentVert() const {
  return FIsHeaderAlignmentVertAssigned ? FHeaderAlignmentVert : vaTop;
}

void TcxCustomGridTableItem::SetHeaderAlignmentVert(TcxAlignmentVert value) {
  if (value == HeaderAlignmentVert()) return;
  FHeaderAlignmentVert = value;
  FIsHeaderAlignmentVertAssigned = true;
  Changed(TChange::Layout);
}

// Only the flags are cleared. The old caption and width stay in their fields but are no longer
// read, and the binding's defaults show again.
void TcxCustomGridTableItem::RestoreDefaults() {
  FIsCaptionAssigned = false;
  FIsWidthAssigned = false;
  Changed(TChange::Size);
}

void TcxCustomGridTableItem::Changed(TChange change) {
  if (!FGridView) return;
  if (change == TChange::Layout) FGridView->LayoutChanged(true);
  else FGridView->SizeChanged(false, false);
}

// --- Sorting and grouping ---------------------------------------------------------------------------------

int TcxCustomGridTableItem::GroupIndex() {
  return FGridView ? FGridView->DataController()->Groups().GetItemGroupIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetGroupIndex(int value) {
  if (!FGridView || value == GroupIndex()) return;
  WithHourglass([&] {
    // Remembered only on the way from ungrouped to grouped, and before the grouping changes. A
    // move from group level 0 to 1 keeps the earlier note, since visibility may have changed in
    // between.
    if (GroupIndex() == -1) FWasVisibleBeforeGrouping = FVisible;
    InViewUpdate(FGridView, [&] { FGridView->DataController()->Groups().ChangeGrouping(FIndex, value); });
  });
}

TcxDataSortOrder TcxCustomGridTableItem::SortOrder() {
  return FGridView ? FGridView->DataController()->GetItemSortOrder(FIndex) : soNone;
}

void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder value) {
  if (!FGridView || value == SortOrder()) return;
  WithHourglass([&] { InViewUpdate(FGridView, [&] { FGridView->DataController()->ChangeSorting(FIndex, value); }); });
}

int TcxCustomGridTableItem::SortIndex() {
  return FGridView ? FGridView->DataController()->GetItemSortIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetSortIndex(int value) {
  if (!FGridView || value == SortIndex()) return;
  WithHourglass([&] { InViewUpdate(FGridView, [&] { FGridView->DataController()->ChangeSortIndex(FIndex, value); }); });
}

// --- Edit properties --------------------------------------------------------------------------------------

void TcxCustomGridTableItem::ForgetDefaultRepositoryItem() {
  if (!FLastDefaultRepositoryItem) return;
  FLastDefaultRepositoryItem->RemoveListener(this);
  FLastDefaultRepositoryItem = nullptr;
}

// Chooses the properties in force: the repository item's first, then the item's own, then those of
// the binding's default repository item. Only the default item is listened to from here, and
// FLastDefaultRepositoryItem remembers it so that the next call can stop listening; for
// FRepositoryItem, SetRepositoryItem does both.
void TcxCustomGridTableItem::RecomputeEffectiveProperties() {
  // The default view data was made for the properties being replaced.
  FreeDefaultEditViewData();
  ForgetDefaultRepositoryItem();
  FEffectiveProperties = nullptr;
  if (!FGridView) return;
  if (FRepositoryItem) {
    FEffectiveProperties = FRepositoryItem->Properties();
  } else if (FProperties) {
    FEffectiveProperties = FProperties.get();
  } else if (!FItemDestroying && FDataBinding) {
    if (TcxEditRepositoryItem* item = FDataBinding->GetDefaultRepositoryItem()) {
      item->AddListener(this);
      FLastDefaultRepositoryItem = item;
      FEffectiveProperties = item->Properties();
    }
  }
}

void TcxCustomGridTableItem::PropertiesChangedHandler() { PropertiesChanged(); }

// The stored edit data was made for the former properties and is cleared. The filterable list is
// renewed because CanFilter depends on what the editor can do.
void TcxCustomGridTableItem::PropertiesChanged() {
  if (FItemDestroying) return;
  if (FEditData) FEditData->Clear();
  if (FGridView) FGridView->RefreshFilterableItemsList();
  Changed(TChange::Size);
}

void TcxCustomGridTableItem::ValueTypeClassChanged() {
  // The binding's default properties may differ for the new value type, so the choice is made
  // again before the item's own properties announce a change.
  RecomputeEffectiveProperties();
  if (FProperties) FProperties->Changed();
}

// Editors can be kept only where an editing controller has been made, so none is made just to be
// asked. Call this while properties still exist and the item is still in its view.
void TcxCustomGridTableItem::RemoveCachedEdit(TcxCustomEditProperties* properties) {
  // The editor list knows properties by address: a later object at the
  // same address must not find the old one's editor.
  if (properties && FGridView && FGridView->Controller()->EditingControllerMade())
    FGridView->Controller()->EditingController()->RemoveEdit(properties);
}

// Replaces the item's own properties with a new object of the given class, or with none for null.
// Everything that refers to the old object, the cached editor, the default view data and the
// pointer in force, is let go before the reset frees it.
void TcxCustomGridTableItem::SetPropertiesClass(TClass value) {
  if (FPropertiesClass == value) return;
  RemoveCachedEdit(FProperties.get());
  FPropertiesClass = value;
  FreeDefaultEditViewData();
  FEffectiveProperties = nullptr;
  FProperties.reset();
  if (value) {
    FProperties = cxNewInstance<TcxCustomEditProperties>(value, ClassName(), this);
    // The handler holds this item's address; the item owns the properties, which are freed no
    // later than the item.
    FProperties->SetOnPropertiesChanged([this](TObject*) { PropertiesChangedHandler(); });
  }
  RecomputeEffectiveProperties();
  PropertiesChanged();
}

std::string TcxCustomGridTableItem::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : std::string();
}

void TcxCustomGridTableItem::SetPropertiesClassName(const std::string& value) {
  SetPropertiesClass(value.empty() ? nullptr : cxGetRegisteredEditProperties()->FindByClassName(value));
}

// Copies the contents into the item's own properties and never keeps the given object. Without a
// properties class set beforehand there is nothing to copy into.
void TcxCustomGridTableItem::SetProperties(TcxCustomEditProperties* value) {
  if (FProperties && value) FProperties->Assign(value);
}

// Exchanges the shared repository item. The cached editor of the old one is removed while its
// properties can still be asked for, and the listener moves from the old item to the new. With
// null, the item's own properties or the binding's default take over.
void TcxCustomGridTableItem::SetRepositoryItem(TcxEditRepositoryItem* value) {
  if (FRepositoryItem == value) return;
  if (FRepositoryItem) {
    RemoveCachedEdit(FRepositoryItem->Properties());
    FRepositoryItem->RemoveListener(this);
  }
  FRepositoryItem = value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  RecomputeEffectiveProperties();
  PropertiesChanged();
}

void TcxCustomGridTableItem::ItemRemoved(TcxEditRepositoryItem* sender) {
  if (sender == FLastDefaultRepositoryItem) {
    // The item goes: it must not hear the listener's removal again.
    FLastDefaultRepositoryItem = nullptr;
    FEffectiveProperties = nullptr;
    RecomputeEffectiveProperties();
  } else if (sender == FRepositoryItem) {
    // Cleared directly instead of through SetRepositoryItem, which would call back into the item
    // that is going away.
    FRepositoryItem = nullptr;
    RecomputeEffectiveProperties();
    PropertiesChanged();
  }
}

// The handler starts from the properties in force and may put others in their place for this
// record. Without a view the result can be null.
TcxCustomEditProperties* TcxCustomGridTableItem::DoGetProperties(TcxCustomGridRecord* record) {
  TcxCustomEditProperties* result = FEffectiveProperties;
  if (FOnGetProperties) FOnGetProperties(this, record, result);
  return result;
}

void TcxCustomGridTableItem::InitProperties(TcxCustomEditProperties* properties) {
  if (!properties || !FDataBinding) return;
  // Asked for every cell: properties that already answer through this
  // item's binding need nothing.
  IcxEditDefaultValuesProvider* provider = FDataBinding->GetDefaultValuesProvider();
  if (properties->DefaultValuesProvider() == provider) return;
  // Setting the provider is part of preparing a cell, not a change made to the properties, so
  // change notices are held back meanwhile. The guard lifts the lock after an error as well.
  properties->LockChanged(true);
  auto unlock = TScopeExit([&] { properties->LockChanged(false); });
  properties->SetDefaultValuesProvider(provider);
}

// The provider is checked on each ask, because a handler may return properties that last answered
// for another item.
TcxCustomEditProperties* TcxCustomGridTableItem::GetPropertiesForRecord(TcxCustomGridRecord* record) {
  TcxCustomEditProperties* result = DoGetProperties(record);
  InitProperties(result);
  return result;
}

// While this item is being edited, the open editor knows the properties in use. Otherwise they are
// those for the focused record, and with no focused row (a negative index) the handler is asked
// with a null record.
TcxCustomEditProperties* TcxCustomGridTableItem::GetPropertiesForEdit() {
  if (FGridView && Editing())
    if (TcxCustomEdit* edit = FGridView->Controller()->EditingController()->Edit()) return edit->ActiveProperties();
  TcxCustomGridRecord* focused = nullptr;
  if (FGridView) {
    int row = FGridView->DataController()->GetFocusedRowIndex();
    if (row >= 0) focused = FGridView->GetRecordByIndex(row);
  }
  return GetPropertiesForRecord(focused);
}

void TcxCustomGridTableItem::SetOnGetProperties(TcxGridGetPropertiesEvent value, bool differs) {
  FOnGetProperties = std::move(value);
  // The handlers themselves are not compared; the caller says through differs whether the cells
  // must be laid out again.
  if (differs) Changed(TChange::Layout);
}

// --- State and capabilities -------------------------------------------------------------------------------

namespace {
// Each value is one bit of GetEditCapabilities. An editor answering 70 (64 + 4 + 2) can sort,
// filter and size its height but not search incrementally, as 70 & 32 is 0.
constexpr TcxEditCapabilities capAutoHeight = 2, capFiltering = 4, capIncSearch = 32, capSorting = 64;
}

bool TcxCustomGridTableItem::Focused() { return FGridView && FGridView->Controller()->FocusedItem() == this; }

void TcxCustomGridTableItem::SetFocused(bool value) {
  if (!FGridView || value == Focused()) return;
  if (value) FGridView->Controller()->SetFocusedItem(this);
  else FGridView->Controller()->SetFocusedItem(nullptr);
}

bool TcxCustomGridTableItem::Editing() { return FGridView && FGridView->Controller()->EditingItem() == this; }

void TcxCustomGridTableItem::SetEditing(bool value) {
  if (!FGridView) return;
  TcxGridEditingController* editing = FGridView->Controller()->EditingController();
  if (value) editing->SetEditingItem(this);
  else if (Editing()) editing->SetEditingItem(nullptr);
}

// The cells are noted, not owned: each must be taken out with RemoveCell before it goes, as the
// destructor calls those still listed.
void TcxCustomGridTableItem::AddCell(TcxGridTableDataCellViewInfo* cell) { FCells.push_back(cell); }

void TcxCustomGridTableItem::RemoveCell(TcxGridTableDataCellViewInfo* cell) {
  FCells.erase(std::remove(FCells.begin(), FCells.end(), cell), FCells.end());
}

// Searches the cells now registered for this item. The result is null when no record is focused,
// when the record has no cells, or when its cell is not among them.
TcxGridTableDataCellViewInfo* TcxCustomGridTableItem::GetFocusedCellViewInfo() {
  if (!FGridView) return nullptr;
  TcxCustomGridRecord* focused = FGridView->Controller()->FocusedRecord();
  if (!focused || !focused->HasCells()) return nullptr;
  for (TcxGridTableDataCellViewInfo* cell : FCells)
    if (cell->GridRecord() == focused) return cell;
  return nullptr;
}

bool TcxCustomGridTableItem::IsFocusedCellPartlyHidden() {
  TcxGridTableDataCellViewInfo* cell = GetFocusedCellViewInfo();
  if (!CanScroll() || !cell) return false;
  TRect client = FGridView->ViewInfo()->GetClientBounds();
  const TRect& r = cell->Bounds;
  // One edge outside is enough: with a client area ending at 300, a cell from 250 to 320 counts as
  // partly hidden.
  return r.Left < client.Left || r.Top < client.Top || r.Right > client.Right || r.Bottom > client.Bottom;
}

bool TcxCustomGridTableItem::IncSearching() {
  return FGridView && FGridView->Controller()->IncSearchingItem() == this;
}

bool TcxCustomGridTableItem::CanAutoHeight() {
  return FEffectiveProperties && (FEffectiveProperties->GetEditCapabilities() & capAutoHeight) != 0;
}

bool TcxCustomGridTableItem::CanFilter(bool) {
  return FEffectiveProperties && (FEffectiveProperties->GetEditCapabilities() & capFiltering) != 0 &&
         Options()->Filtering();
}

bool TcxCustomGridTableItem::CanFocus() {
  return FGridView && GetActuallyVisible() && FGridView->OptionsSelection()->CellSelect() && Options()->Focusing();
}

bool TcxCustomGridTableItem::CanGroup() {
  return FGridView && FEffectiveProperties && (FEffectiveProperties->GetEditCapabilities() & capSorting) != 0 &&
         FGridView->OptionsCustomize()->ItemGrouping && Options()->Grouping();
}

bool TcxCustomGridTableItem::CanHide() {
  // The last visible item may not be hidden, or the view would show none. Otherwise hiding is
  // allowed wherever moving is.
  if (FGridView && FVisibleIndex == 0 && FGridView->VisibleItemCount() == 1) return false;
  return CanMove();
}

bool TcxCustomGridTableItem::CanIncSearch() {
  return FGridView && FEffectiveProperties && (FEffectiveProperties->GetEditCapabilities() & capIncSearch) != 0 &&
         FGridView->OptionsBehavior()->IncSearch() && Options()->IncSearch();
}

bool TcxCustomGridTableItem::CanInitEditing() {
  return FGridView && FGridView->DataController()->EditItem(FIndex);
}

bool TcxCustomGridTableItem::CanMove() {
  return FGridView && FGridView->OptionsCustomize()->ItemMoving && Options()->Moving();
}

bool TcxCustomGridTableItem::CanSort() {
  return FGridView && FEffectiveProperties && (FEffectiveProperties->GetEditCapabilities() & capSorting) != 0 &&
         FGridView->OptionsCustomize()->ItemSorting && Options()->Sorting();
}

// CanFocus comes first because it checks FGridView, which the terms after it follow without
// asking. An item that cannot take the focus can therefore not be edited.
bool TcxCustomGridTableItem::CanEdit() {
  constexpr int providerAllowsChanges = 16;
  // A focused cell of this item exists only once a view lays records
  // out; until then nothing can be edited in place.
  return CanFocus() && FGridView->OptionsData()->Editing() && Options()->Editing() &&
         FGridView->GetRecordByIndex(FGridView->DataController()->GetFocusedRowIndex()) != nullptr &&
         (FGridView->DataController()->GetEditOperations() & providerAllowsChanges) != 0;
}

// The item's own setting decides when it is always or never. Otherwise the view's setting counts,
// and only gsebForFocusedRecord looks at isFocusedRecord.
bool TcxCustomGridTableItem::ShowButtons(bool isFocusedRecord) {
  switch (Options()->ShowEditButtons()) {
  case isebAlways: return true;
  case isebNever: return false;
  default: break;
  }
  if (!FGridView) return false;
  switch (FGridView->OptionsView()->ShowEditButtons()) {
  case gsebAlways: return true;
  case gsebForFocusedRecord: return isFocusedRecord;
  default: return false;
  }
}

void TcxCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->DataChanged();
}

void TcxCustomGridTableItem::GetEditValue(Variant& value) {
  // Cleared first, so that a caller gets an empty value when there is no view or no focused row.
  value = Variant();
  if (!FGridView || FGridView->DataController()->GetFocusedRowIndex() < 0) return;
  FGridView->DataController()->GetEditValue(FIndex, EditValueKind(), value);
}

// The properties used for editing decide the kind of value; without them the data controller's own
// kind counts. That second way needs a view, which GetEditValue and SetEditValue check before they
// call this.
int TcxCustomGridTableItem::EditValueKind() {
  TcxCustomEditProperties* properties = GetPropertiesForEdit();
  return properties ? static_cast<int>(properties->GetDataValueSource(true))
                    : FGridView->DataController()->GetItemValueKind(FIndex);
}

void TcxCustomGridTableItem::SetEditValue(const Variant& value) {
  if (!FGridView) return;
  FGridView->DataController()->SetEditValue(FIndex, value, EditValueKind());
}

bool TcxCustomGridTableItem::Filtered() { return FDataBinding && FDataBinding->GetFiltered(); }

void TcxCustomGridTableItem::SetFiltered(bool value) {
  if (FDataBinding) FDataBinding->SetFiltered(value);
}

// --- Events -----------------------------------------------------------------------------------------------

void TcxCustomGridTableItem::DoCustomDrawCell(TcxCanvas* canvas, TcxGridTableDataCellViewInfo* viewInfo,
                                              bool& done) {
  if (OnCustomDrawCell) OnCustomDrawCell(FGridView, canvas, viewInfo, done);
}

void TcxCustomGridTableItem::DoGetDisplayText(TcxCustomGridRecord* record, std::string& text) {
  if (OnGetDisplayText) OnGetDisplayText(this, record, text);
}

void TcxCustomGridTableItem::DoGetFilterDisplayText(const Variant& value, std::string& text) {
  if (OnGetFilterDisplayText) OnGetFilterDisplayText(this, value, text);
}

void TcxCustomGridTableItem::DoGetFilterValues(TcxDataFilterValueList* valueList) {
  if (OnGetFilterValues) OnGetFilterValues(this, valueList);
}

// --- Edit style and view data ------------------------------------------------------------------------------

TcxCustomEditStyle* TcxCustomGridTableItem::CreateEditStyle() {
  // The style class must suit the properties in force; a plain TcxEditStyle serves when there are
  // none. Through its master the look follows that of the grid.
  TClass cls = FEffectiveProperties ? FEffectiveProperties->GetStyleClass() : &TcxEditStyle::StaticClass();
  auto style = cxNewInstance<TcxCustomEditStyle>(cls, ClassName(), this);
  if (TcxGridControl* grid = FGridView ? FGridView->GridControl() : nullptr)
    style->LookAndFeel()->SetMasterLookAndFeel(grid->LookAndFeel());
  return style.release();
}

// Hands out the item's one edit style and counts the use, making it at the first ask. Each call
// needs one ReleaseEditStyle; the last release deletes the style, and a later ask makes one to
// suit the properties then in force.
TcxCustomEditStyle* TcxCustomGridTableItem::GetEditStyle() {
  if (!FEditStyle) FEditStyle = CreateEditStyle();
  ++FEditStyleUseCount;
  return FEditStyle;
}

void TcxCustomGridTableItem::ReleaseEditStyle() {
  // With no use counted there is nothing to release, and the count must not fall below zero.
  if (FEditStyleUseCount == 0) return;
  if (--FEditStyleUseCount == 0) {
    delete FEditStyle;
    FEditStyle = nullptr;
  }
}

TcxCustomEditViewData* TcxCustomGridTableItem::CreateEditViewData(TcxCustomEditProperties* properties) {
  // Without properties no style use is taken, which matches FreeEditViewData releasing none for a
  // null pointer.
  if (!properties) return nullptr;
  return properties->CreateViewData(GetEditStyle(), true);
}

void TcxCustomGridTableItem::FreeEditViewData(TcxCustomEditViewData*& viewData) {
  if (!viewData) return;
  // The view data was built on the style, so it goes before its use of the style is given back.
  // The caller's pointer is cleared, which makes a second call harmless.
  delete viewData;
  viewData = nullptr;
  ReleaseEditStyle();
}

void TcxCustomGridTableItem::InitDefaultEditViewData() {
  FreeDefaultEditViewData();
  // The view data keeps what the properties give now (the alignment among
  // them); properties shared by several items must answer for this one.
  InitProperties(FEffectiveProperties);
  FDefaultEditViewData = CreateEditViewData(FEffectiveProperties);
}

void TcxCustomGridTableItem::FreeDefaultEditViewData() { FreeEditViewData(FDefaultEditViewData); }

// Gives the shared default view data where it fits, and properties is then not looked at. A
// properties handler may answer differently for each record, so its presence always means separate
// view data, as does a missing default. The caller must pass the isOwn it got back to
// ReleaseEditViewData.
TcxCustomEditViewData* TcxCustomGridTableItem::GetEditViewData(TcxCustomEditProperties* properties, bool& isOwn) {
  isOwn = static_cast<bool>(FOnGetProperties) || !FDefaultEditViewData;
  return isOwn ? CreateEditViewData(properties) : FDefaultEditViewData;
}

void TcxCustomGridTableItem::ReleaseEditViewData(TcxCustomEditViewData*& viewData, bool isOwn) {
  if (isOwn) FreeEditViewData(viewData);
  else viewData = nullptr;
}

namespace {

// Whether assigning `font` would leave the style's font as it is, its
// colour aside (set next anyway). The style is set for every cell laid out,
// and each font assignment reads the font handle back from GDI.
bool StyleFontHolds(TcxCustomEditStyle* style, const TFont* font) {
  const TFont* own = style->Font();
  // Equal looks are not enough: the font must be among the style's own assigned values, or it is
  // assigned anyway.
  return own && !style->IsDirect() && style->AssignedValues().Contains(csvFont) &&
         own->PixelsPerInch() == font->PixelsPerInch() && own->Height() == font->Height() &&
         own->Style() == font->Style() && own->Charset() == font->Charset() && own->Pitch() == font->Pitch() &&
         own->Name() == font->Name();
}

}  // namespace

void TcxCustomGridTableItem::InitStyle(TcxCustomEditStyle* style, const TcxStyleDrawParams& params,
                                       bool isFocusedRecord) {
  style->SetColor(params.Color);
  if (params.Font && !StyleFontHolds(style, params.Font)) style->SetFont(params.Font);
  // Comes after the font, since assigning a font may bring another colour with it.
  style->Font()->SetColor(params.TextColor);
  style->SetButtonTransparency(ShowButtons(isFocusedRecord) ? ebtNone : ebtHideInactive);
  style->SetHotTrack(true);
}

// Gives the height an editor needs in the given font, plus 2: 18 becomes 20, while 0 stays 0 and
// means no height is known. If nobody else uses the edit style, it is made for this call and
// deleted at its end.
int TcxCustomGridTableItem::CalculateDefaultCellHeight(TcxCanvas* canvas, TFont* font) {
  if (!FEffectiveProperties) return 0;
  TcxCustomEditStyle* style = GetEditStyle();
  auto release = TScopeExit([this] { ReleaseEditStyle(); });
  style->SetFont(font);
  TcxEditSizeProperties sizeProperties;
  int height = FEffectiveProperties->GetEditSize(canvas, style, true, Null(), sizeProperties).cy;
  return height == 0 ? 0 : height + 2;
}

}  // namespace tarnel::grid
