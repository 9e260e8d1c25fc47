// The lookup grid over a dataset.
#include "editors_ext/dblookup/lookupdbgrid.h"

#include <algorithm>

#include "datacontroller/db/dbfieldaccess.h"
#include "editors_ext/dbrepository/dbregisteredrepositoryitems.h"
#include "editors_ext/lookupgrid/lookupgridview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/painters/painters.h"
#include "platform/db/datalink.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// --- TcxLookupGridDBDataController -------------------------------------------------------------

IMPLEMENT_CLASS(TcxLookupGridDBDataController)

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TComponent* owner) : TcxDBDataController(owner) {
  DataModeController().SetSyncMode(false);
  DataModeController().SyncInsert = false;
}

// The owner is cast again on each call, so the result is null whenever the controller is owned by
// something other than a lookup DB grid; callers here test for that.
TcxCustomLookupDBGrid* TcxLookupGridDBDataController::Grid() const {
  return dynamic_cast<TcxCustomLookupDBGrid*>(Owner());
}

TObject* TcxLookupGridDBDataController::GetItem(int index) {
  TcxCustomLookupDBGrid* grid = Grid();
  // An index outside the columns, or a controller without a grid, falls back to the base lookup
  // instead of reaching into the collection.
  if (!grid || index < 0 || index >= grid->Columns()->Count()) return TcxDBDataController::GetItem(index);
  return grid->Columns()->Items(index);
}

void TcxLookupGridDBDataController::DoGridModeScrolled() {
  // When ScrollsByRecNo holds, the thumb position comes from the dataset's record number, so the
  // bars must be refreshed after the dataset scrolls.
  if (TcxCustomLookupDBGrid* grid = Grid()) grid->UpdateScrollBars();
}

// --- TcxLookupDBGridDefaultValuesProvider -------------------------------------------------------

IMPLEMENT_CLASS(TcxLookupDBGridDefaultValuesProvider)

bool TcxLookupDBGridDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  auto* column = dynamic_cast<TcxLookupDBGridColumn*>(GetOwner());
  TcxCustomLookupGrid* grid = column ? column->Grid() : nullptr;
  // The answer is false when the provider's owner is no lookup column or the column has no grid,
  // since there is then no controller to ask.
  return grid && grid->DataController()->GetItemTextStored(column->Index());
}

// --- TcxLookupDBGridColumn ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookupDBGridColumn) {
  using C = TcxLookupDBGridColumn;
  p.Property("FieldName", &C::FieldName, &C::SetFieldName);
}

TcxLookupDBGridColumn::TcxLookupDBGridColumn(TCollection* collection) : TcxLookupGridColumn(collection) {
  // Done in this constructor because a virtual call made while the base constructor runs would not
  // reach this class's GetDefaultValuesProviderClass.
  RecreateDefaultValuesProvider();
}

TcxCustomLookupDBGrid* TcxLookupDBGridColumn::DBGrid() const { return dynamic_cast<TcxCustomLookupDBGrid*>(Grid()); }

void TcxLookupDBGridColumn::Assign(TPersistent* source) {
  // A source of another type has no field name to give, but it still goes on to the base Assign.
  if (auto* other = dynamic_cast<TcxLookupDBGridColumn*>(source)) SetFieldName(other->FieldName());
  TcxLookupGridColumn::Assign(source);
}

std::string TcxLookupDBGridColumn::FieldName() const {
  TcxCustomLookupDBGrid* grid = DBGrid();
  // The name is kept by the data controller under the column's index, not in the column. A column
  // outside a DB grid therefore reads as empty, and SetFieldName on it does nothing.
  return grid ? grid->DataController()->GetItemFieldName(Index()) : std::string();
}

void TcxLookupDBGridColumn::SetFieldName(const std::string& value) {
  if (TcxCustomLookupDBGrid* grid = DBGrid()) grid->DataController()->ChangeFieldName(Index(), value);
}

TField* TcxLookupDBGridColumn::GetField() const {
  TcxCustomLookupDBGrid* grid = DBGrid();
  return grid ? grid->DataController()->GetItemField(Index()) : nullptr;
}

void TcxLookupDBGridColumn::InitDefaultValuesProvider() {
  // The provider is handed a field pointer, which may be null, so this has to run again whenever
  // the column's field object may have changed; the grid's DataChanged does that for its columns.
  if (auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider()))
    provider->SetField(GetField());
}

std::string TcxLookupDBGridColumn::GetDefaultCaption() const {
  TField* field = GetField();
  // With no field to ask, the stored field name itself serves as the caption.
  return field ? field->DisplayName() : FieldName();
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::GetDefaultRepositoryItem() const {
  return GetDefaultEditDBRepositoryItems()->GetItemByField(GetField());
}

int TcxLookupDBGridColumn::GetDefaultWidth() const {
  TField* field = GetField();
  TcxCustomLookupGrid* grid = Grid();
  // This width stands when the column has no field or no grid to measure with.
  int width = 64;
  if (field && grid) {
    TcxCanvas* canvas = grid->Painter()->Canvas();
    // The font has to be selected first, because TextWidth measures with the canvas's current
    // font.
    if (TFont* font = GetContentFont()) canvas->SetFont(font);
    // If "0" is 7 pixels wide and the field shows 10 characters, this gives 7 * 10 + 4 = 74; a
    // visible header that needs 90 then raises the result to 90.
    width = canvas->TextWidth("0") * field->DisplayWidth() + 4;
    if (grid->Options()->ShowHeader()) {
      TcxCustomLookAndFeelPainterClass painter = grid->Painter()->LFPainter();
      width = std::max(width, painter->CalcHeaderWidth(canvas, cxBordersAll, grid->ViewInfo()->GetHeaderFont(),
                                                       Caption()));
    }
  }
  const_cast<TcxLookupDBGridColumn*>(this)->CheckWidthValue(width);
  return width;
}

TClass TcxLookupDBGridColumn::GetDefaultValuesProviderClass() const {
  return &TcxLookupDBGridDefaultValuesProvider::StaticClass();
}

// --- TcxLookupDBGridColumns --------------------------------------------------------------------

IMPLEMENT_CLASS(TcxLookupDBGridColumns)

TcxLookupDBGridColumn* TcxLookupDBGridColumns::ColumnByFieldName(const std::string& fieldName) const {
  // An empty fieldName matches the first column that has no field name.
  for (int i = 0; i < Count(); ++i)
    if (AnsiCompareText(Items(i)->FieldName(), fieldName) == 0) return Items(i);
  return nullptr;
}

// --- TcxCustomLookupDBGrid ---------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomLookupDBGrid) {}

namespace {
// Gives the base grid a collection of the DB type, which the static_cast in
// TcxCustomLookupDBGrid::Columns relies on.
std::unique_ptr<TcxLookupGridColumns> NewLookupDBGridColumns(TcxCustomLookupGrid* grid, TClass columnClass) {
  return std::make_unique<TcxLookupDBGridColumns>(grid, columnClass);
}
} // namespace

// The classes are passed as arguments because the overrides GetColumnClass and
// GetDataControllerClass cannot be reached while the base constructor runs.
TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* owner)
    : TcxCustomLookupGrid(owner, TGridClasses{&NewLookupDBGridColumns, &TcxLookupDBGridColumn::StaticClass(),
                                              &TcxLookupGridDBDataController::StaticClass()}) {}

void TcxCustomLookupDBGrid::CreateColumns(const std::vector<std::string>& fieldNames) {
  BeginUpdate();
  try {
    for (const std::string& name : fieldNames) Columns()->Add()->SetFieldName(name);
  } catch (...) {
    // The update must be closed on failure too, or the grid would stay locked; columns added
    // before the exception remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomLookupDBGrid::SetColumnsByFieldNames(const std::string& fieldNames) {
  // Existing columns go with all their settings, even those whose field name appears again in the
  // new list.
  Columns()->Clear();
  std::vector<std::string> names;
  cxGetFieldNames(fieldNames, names);
  CreateColumns(names);
}

void TcxCustomLookupDBGrid::DataChanged() {
  // Providers are rebound before the base reacts, so that its handling already sees defaults taken
  // from the current fields.
  for (int i = 0; i < Columns()->Count(); ++i) Columns()->Items(i)->InitDefaultValuesProvider();
  TcxCustomLookupGrid::DataChanged();
}

bool TcxCustomLookupDBGrid::ScrollsByRecNo() {
  // A record number can serve as a scroll position only if the dataset is sequenced; otherwise the
  // base grid's scrolling applies.
  return DataController()->IsGridMode() && DataController()->IsDataSetSequenced();
}

void TcxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!ScrollsByRecNo()) {
    TcxCustomLookupGrid::InitScrollBarsParameters();
    return;
  }
  int page = ViewInfo()->WholeRowCount;
  // Positions are zero-based record numbers, and a scroll bar's thumb stops at maximum - page + 1.
  // With 50 records and a page of 10 the maximum is 58, so the thumb stops at 49, which is record
  // 50.
  SetScrollBarInfo(sbVertical, 0, DataController()->GetDataSetRecordCount() + page - 2, 1, page,
                   DataController()->GetRecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  if (!ScrollsByRecNo()) {
    TcxCustomLookupGrid::Scroll(kind, code, position);
    return;
  }
  if (kind == sbVertical) {
    switch (code) {
    case scLineUp: FocusNextRow(false); break;
    case scLineDown: FocusNextRow(true); break;
    case scPageUp: FocusPrevPage(); break;
    case scPageDown: FocusNextPage(); break;
    // Turns the zero-based bar position back into a record number, the reverse of
    // InitScrollBarsParameters: position 41 goes to record 42.
    case scPosition: DataController()->SetRecNo(position + 1); break;
    // Other codes leave the current record where it is.
    default: break;
    }
  } else {
    TcxCustomLookupGrid::Scroll(kind, code, position);
  }
  position = DataController()->GetRecNo() - 1;
}

// --- TcxLookupDBGrid ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookupDBGrid) {
  using C = TcxLookupDBGrid;
  // The setters for Columns and Options copy the given object's contents with Assign, so the grid
  // keeps its own instances; DataSource and KeyFieldNames are passed straight to the data
  // controller.
  p.Property("Columns", &C::Columns, &C::SetColumns);
  p.Property("DataSource", &C::DataSource, &C::SetDataSource);
  p.Property("KeyFieldNames", &C::KeyFieldNames, &C::SetKeyFieldNames);
  p.Property("Options", &C::Options, &C::SetOptions);
  p.Property("LookAndFeel", &C::LookAndFeel, &C::SetLookAndFeel);
}

}  // namespace tarnel::editors_ext
