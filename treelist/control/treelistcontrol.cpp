// The column tree list: construction, the column list, node values, header
// row normalisation, band caches, sorting support, best fit, and its
// answers to the base's model queries and customizing commands.
#include "treelist/control/treelistcontrol.h"

#include <algorithm>
#include <set>

#include "inplace/core/inplaceedit.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/format.h"
#include "platform/rtl/typinfo.h"
#include "treelist/control/cellpainting.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

// Keeps cell text in the nodes, one string per column index, and arranges columns on header rows
// inside bands. A column names its band by absolute index, while many queries use a position among
// the visible bands, so GetBandIndex, GetVisibleBandIndex and VisibleBand translate between the
// two. A column change closes empty header rows, drops the band grid and asks for a new layout;
// the grid is rebuilt when a header query next needs it. Sort keys are an ordered list beside the
// columns, and a multiple selection is a list and a set that must change together. While the
// control loads, this work waits for Loaded, which also reads a saved layout; the destructor
// writes it back.
IMPLEMENT_CLASS(TdxTreeListTextNode)

IMPLEMENT_PUBLISHED_CLASS(TCustomdxTreeListControl) {
  using T = TCustomdxTreeListControl;
  // The setter copies into the control's own collection through Assign, so the passed collection
  // is not adopted.
  p.Property("Bands", &T::Bands, &T::SetBands);
  // Registered ahead of BandRowCount, whose setter clamps to this maximum: a count of 8 applied
  // while the maximum is still 5 would be cut to 5.
  p.Property("BandMaxRowCount", &T::BandMaxRowCount, &T::SetBandMaxRowCount).Default(5);
  p.Property("BandRowCount", &T::BandRowCount, &T::SetBandRowCount).Default(1);
  p.Property("DefaultLayout", &T::DefaultLayout, &T::SetDefaultLayout).NoDefault();
  p.Property("HeaderMinRowCount", &T::HeaderMinRowCount, &T::SetHeaderMinRowCount).Default(1);
  // As with the bands, the maximum precedes the count that is clamped to it.
  p.Property("HeaderPanelMaxRowCount", &T::HeaderPanelMaxRowCount, &T::SetHeaderPanelMaxRowCount).Default(5);
  p.Property("HeaderPanelRowCount", &T::HeaderPanelRowCount, &T::SetHeaderPanelRowCount)
      .Default(1)
      .Stored(&T::IsHeaderPanelRowCountStored);
  p.Property("LayoutIniFile", &T::LayoutIniFile, &T::SetLayoutIniFile);
  p.Property("LayoutIniSection", &T::LayoutIniSection, &T::SetLayoutIniSection);
  p.Property("LayoutRegistryKey", &T::LayoutRegistryKey, &T::SetLayoutRegistryKey);
}

namespace {
// The cast is unchecked, so each node passed in must really be a TdxTreeListTextNode.
TdxTreeListTextNode* TextNode(TdxTreeListNode* node) { return static_cast<TdxTreeListTextNode*>(node); }

// a * b / c with a zero divisor leaving `a` as it is.
int ScaleWidth(int a, int b, int c) {
  // Besides avoiding a division by zero, this leaves a width alone when there is no old total to
  // scale from.
  if (c == 0) return a;
  // The product is formed in 64 bits because two large widths, such as 60000 * 60000, overflow an
  // int. The division drops the fraction: 101 * 1 / 2 gives 50.
  return static_cast<int>(static_cast<int64_t>(a) * b / c);
}
} // namespace

// A new control starts with one band at index 0, so columns placed in band 0 have a band to belong
// to.
TCustomdxTreeListControl::TCustomdxTreeListControl(TComponent* owner)
    : TCustomdxTreeList(owner), FBands(std::make_unique<TdxTreeListBands>(nullptr)) {
  // The first band joins before the collection knows its control, so that
  // no layout change runs half-constructed.
  FBands->Add();
  FBands->FOwnerControl = this;
}

// The layout is saved while columns and bands still exist, and only then are the parts torn down.
TCustomdxTreeListControl::~TCustomdxTreeListControl() {
  if (!FLayoutSaved) {
    // Set before saving, so a save that fails is not tried again.
    FLayoutSaved = true;
    const bool designing = ComponentState().Contains(csDesigning);
    try {
      // Both saves share one try block: if the registry save throws, the ini file save is skipped
      // too.
      if (Options().Contains(tloStoreInRegistry) && !designing && !FLayoutRegistryKey.empty())
        SaveToRegistry(FLayoutRegistryKey);
      if (Options().Contains(tloStoreInIniFile) && !designing && !FLayoutIniFile.empty())
        SaveToIniFile(FLayoutIniFile);
    } catch (...) {
      // A destructor cannot raise: the application shows the failure.
      ApplicationHandleException(this);
    }
  }
  // Marks the component as going away before its parts do. RemoveColumn, ColumnChanged and
  // BandDeleted test IsControlDestroying so that they do no layout work during teardown.
  Destroying();
  ClearNodes();
  DiscardLayoutCaches();
  // Columns go before the bands, since column code such as IsColumnShown reads FBands.
  DestroyColumns();
  FSortedColumns.clear();
  FBands.reset();
}

// --- Published settings ----------------------------------------------------------------------

void TCustomdxTreeListControl::SetBands(TdxTreeListBands* value) { FBands->Assign(value); }

void TCustomdxTreeListControl::SetBandMaxRowCount(int value) {
  // At least 1, which also keeps the range given to std::clamp in SetBandRowCount valid.
  FBandMaxRowCount = std::max(1, value);
  // Passing the current count back through its setter applies the new limit: with 4 rows and a
  // maximum lowered to 2, the count becomes 2.
  SetBandRowCount(FBandRowCount);
}

void TCustomdxTreeListControl::SetBandRowCount(int value) {
  value = std::clamp(value, 1, FBandMaxRowCount);
  if (FBandRowCount == value) return;
  FBandRowCount = value;
  BandLayoutChanged();
}

void TCustomdxTreeListControl::SetHeaderMinRowCount(int value) {
  value = std::max(1, value);
  if (FHeaderMinRowCount == value) return;
  FHeaderMinRowCount = value;
  LayoutChanged();
}

void TCustomdxTreeListControl::SetHeaderPanelMaxRowCount(int value) {
  // The lower bound of 1 keeps the clamp in SetHeaderPanelRowCount valid; the current count is
  // then sent through that setter to be cut if it is now too high.
  FHeaderPanelMaxRowCount = std::max(1, value);
  SetHeaderPanelRowCount(FHeaderPanelRowCount);
}

void TCustomdxTreeListControl::SetHeaderPanelRowCount(int value) {
  value = std::clamp(value, 1, FHeaderPanelMaxRowCount);
  if (FHeaderPanelRowCount == value) return;
  // A count set from outside turns automatic counting off. Otherwise NormalizeRows below would
  // call ApplyAutoHeaderRows and replace the value just set. FAdjustingRowCount marks the calls
  // that come from ApplyAutoHeaderRows itself, which must leave the option on.
  if (!FAdjustingRowCount) ResetAutoHeaderRows();
  FHeaderPanelRowCount = value;
  // More than one header row is no longer the default layout.
  if (value > 1) FDefaultLayout = false;
  NormalizeRows();
  LayoutChanged();
}

void TCustomdxTreeListControl::ResetAutoHeaderRows() {
  TdxTreeListOptionsEx options = OptionsEx();
  // Leaves early when the option is already off, so SetOptionsEx runs only for a real change.
  if (!options.Contains(tlxAutoHeaderPanelRowCount)) return;
  options.Exclude(tlxAutoHeaderPanelRowCount);
  SetOptionsEx(options);
}

// Switching off only clears the flag and leaves the bands and rows as they stand. Switching on
// forces one visible band, one header row and every column in band 0, and deletes the other bands.
void TCustomdxTreeListControl::SetDefaultLayout(bool value) {
  if (!value) {
    FDefaultLayout = false;
    return;
  }
  // Grouped as one update because the steps in between leave columns pointing at bands that have
  // been deleted.
  WithUpdate([&] {
    SetShowBands(false);
    SetHeaderPanelRowCount(1);
    while (FBands->Count() > 1) delete FBands->Items(FBands->Count() - 1);
    if (FBands->Count() == 0) FBands->Add();
    FBands->Items(0)->SetVisible(true);
    // Every column is reassigned, since its old band may be one of those just deleted.
    for (TdxTreeListColumn* column : FColumns) column->SetBandIndex(0);
    // Set last, so that no setter called above can leave the flag false.
    FDefaultLayout = true;
  });
}

// --- Columns ---------------------------------------------------------------------------------

TdxTreeListColumn* TCustomdxTreeListControl::Columns(int index) const {
  // An index out of range gives nullptr instead of an error.
  if (index < 0 || index >= ColumnCount()) return nullptr;
  return FColumns[index];
}

// Gives -1 for a column that is not in the list, including null.
int TCustomdxTreeListControl::IndexOfColumn(const TdxTreeListColumn* column) const {
  auto it = std::find(FColumns.begin(), FColumns.end(), column);
  return it == FColumns.end() ? -1 : static_cast<int>(it - FColumns.begin());
}

// The comparison ignores case, and the first match in list order wins.
TdxTreeListColumn* TCustomdxTreeListControl::ColumnByName(const std::string& name) const {
  for (TdxTreeListColumn* column : FColumns)
    if (SameText(column->Name(), name)) return column;
  return nullptr;
}

// The column must be in the list and know its control before ColumnChanged runs, because row
// normalisation walks FColumns. The list holds plain pointers; DestroyColumns deletes whatever is
// still in it.
void TCustomdxTreeListControl::AddColumn(TdxTreeListColumn* column) {
  FColumns.push_back(column);
  column->FOwnerControl = this;
  ColumnChanged(column);
}

void TCustomdxTreeListControl::RemoveColumn(TdxTreeListColumn* column) {
  // Called while the column is still listed; after the erase below IndexOfColumn would return -1.
  if (!IsControlDestroying()) ColumnLeaving(IndexOfColumn(column));
  column->FOwnerControl = nullptr;
  std::erase(FColumns, column);
  // The sort keys hold the same pointer, so it has to leave both lists or a later sort would use a
  // column that is gone. The column itself is not deleted here.
  std::erase(FSortedColumns, column);
  // Null because the column has left; the rows it emptied are closed up among those that remain.
  if (!IsControlDestroying()) ColumnChanged(nullptr);
}

// Creates, names and joins a column of the given class. The class must be TdxTreeListColumn or
// derive from it; null or any other class raises an exception before anything is created.
TdxTreeListColumn* TCustomdxTreeListControl::CreateColumn(TClass columnClass, TComponent* owner) {
  if (!columnClass || !columnClass->InheritsFrom(&TdxTreeListColumn::StaticClass()))
    throw EInvaliddxTreeListOperation(Format("CreateColumn of '%s': %s is not a tree list column class",
                                             {Name(), std::string(columnClass ? columnClass->ClassName() : "nil")}));
  // Held by a unique_ptr until it has joined, so an exception while naming or joining destroys the
  // column.
  std::unique_ptr<TdxTreeListColumn> column(static_cast<TdxTreeListColumn*>(CreateComponent(columnClass, owner)));
  // A name taken in the owner is skipped; any other refusal is an error.
  for (int n = ColumnCount() + 1;; ++n) {
    // Numbering starts one past the current count: a control named Tree with two columns tries
    // TreeColumn3, then TreeColumn4 if that is taken.
    const std::string name = Name() + "Column" + std::to_string(n);
    try {
      column->SetName(name);
      break;
    } catch (const EComponentError&) {
      // Only a name that the owner already has is worth another number. For any other refusal the
      // next number would be refused as well, and the loop would never end.
      if (!owner || !owner->FindComponent(name)) throw;
    }
  }
  column->JoinControl(this);
  return column.release();
}

// Replaces all columns with copies of the source's columns; a null source just removes them.
void TCustomdxTreeListControl::AssignColumns(TCustomdxTreeListControl* source) {
  WithUpdate([&] {
    // Read before DestroyColumns, which deletes the column that knows the owner. With no columns
    // yet, the control itself becomes the owner.
    TComponent* owner = FColumns.empty() ? static_cast<TComponent*>(this) : FColumns.front()->Owner();
    DestroyColumns();
    if (source)
      for (TdxTreeListColumn* from : std::vector<TdxTreeListColumn*>(source->FColumns)) {
        // Created from the source column's own class, so derived column types survive the copy.
        TdxTreeListColumn* column = CreateColumn(from->ClassType(), owner);
        column->Assign(from);
        column->SetName(from->Name());
      }
  });
}

// The loop ends only because a deleted column takes itself out of FColumns, as RemoveColumn does.
// A column that stayed listed would be deleted twice.
void TCustomdxTreeListControl::DestroyColumns() {
  while (!FColumns.empty()) delete FColumns.back();
}

// Moves the cell texts so that they still match the column indexes after a column has moved. With
// texts a, b, c, a move from 0 to 2 takes out a, leaves b, c and inserts at 2, giving b, c, a.
void TCustomdxTreeListControl::ColumnsMoved(int oldIndex, int newIndex) {
  if (oldIndex < 0 || newIndex < 0 || oldIndex == newIndex) return;
  const size_t needed = static_cast<size_t>(std::max(oldIndex, newIndex)) + 1;
  for (TdxTreeListNode* node = Items(0); node; node = node->GetNext()) {
    std::vector<std::string>& texts = TextNode(node)->CellStrings;
    // A node may hold fewer strings than there are columns. Padding with empty strings makes both
    // positions valid for the erase and the insert.
    if (texts.size() < needed) texts.resize(needed);
    std::string moving = std::move(texts[oldIndex]);
    texts.erase(texts.begin() + oldIndex);
    texts.insert(texts.begin() + newIndex, std::move(moving));
  }
}

// A column is shown only if it is visible itself and its band index names an existing, visible
// band. Null is accepted and counts as not shown, so callers can pass the result of ColumnAt
// directly.
bool TCustomdxTreeListControl::IsColumnShown(const TdxTreeListColumn* column) const {
  if (!column || !column->Visible() || column->BandIndex() < 0 || column->BandIndex() >= FBands->Count())
    return false;
  return FBands->Items(column->BandIndex())->Visible();
}

// Reports only the columns owned by the given root, so columns with another owner are not streamed
// with it.
void TCustomdxTreeListControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TdxTreeListColumn* column : FColumns)
    if (column->Owner() == root) proc(column);
}

void TCustomdxTreeListControl::SetChildOrder(TComponent* child, int order) {
  if (auto* column = dynamic_cast<TdxTreeListColumn*>(child); column && column->FOwnerControl == this)
    column->SetIndex(order);
}

// --- Layout changes ----------------------------------------------------------------------------

void TCustomdxTreeListControl::ColumnChanged(TdxTreeListColumn* column) {
  // While loading, columns and bands may be only partly read; Loaded normalises the rows once at
  // the end.
  if (IsLoading() || IsControlDestroying()) return;
  // While a layout is being restored, rows keep the numbers they were given, since closing gaps
  // between two columns would shift rows still to be filled. Only the caches are dropped.
  if (FLayoutLoadingLock == 0) NormalizeRows();
  else DiscardLayoutCaches();
  LayoutChanged();
}

void TCustomdxTreeListControl::HeaderRowsChanged() { LayoutChanged(); }

void TCustomdxTreeListControl::BandLayoutChanged() {
  // With a fixed row count a new layout is enough. With the automatic option the header rows are
  // counted again first, because showing or hiding a band changes which columns count.
  if (!OptionsEx().Contains(tlxAutoHeaderPanelRowCount)) {
    LayoutChanged();
    return;
  }
  WithUpdate([&] {
    ApplyAutoHeaderRows();
  });
}

void TCustomdxTreeListControl::ApplyAutoHeaderRows() {
  // Looks at the stored row of the shown columns, starting from -1 for none. A highest row of 2
  // asks for 3 header rows, which the setter still clamps to the maximum.
  int highest = -1;
  for (TdxTreeListColumn* column : FColumns)
    if (IsColumnShown(column)) highest = std::max(highest, column->StoredRowIndex());
  // With no shown column the row count stays as it is.
  if (highest < 0) return;
  // Tells SetHeaderPanelRowCount not to switch the automatic option off, and NormalizeRows not to
  // call back into this method.
  FAdjustingRowCount = true;
  try {
    SetHeaderPanelRowCount(highest + 1);
  } catch (...) {
    // The flag must not stay set after a failure, or later row counts set from outside would leave
    // the automatic option on.
    FAdjustingRowCount = false;
    throw;
  }
  FAdjustingRowCount = false;
}

void TCustomdxTreeListControl::NormalizeRows() {
  // Row numbers are about to change, so the grid built from the old ones has to go first.
  DiscardLayoutCaches();
  // Empty rows inside a band close up, from the highest down.
  for (int b = 0; b < FBands->Count(); ++b) {
    if (!FBands->Items(b)->Visible()) continue;
    // One more than the highest row in use, or 0 for a band without visible columns, which skips
    // the loop below.
    int used = 0;
    for (TdxTreeListColumn* c : FColumns)
      if (c->Visible() && c->BandIndex() == b) used = std::max(used, c->RowIndex() + 1);
    // Each empty row pulls the rows above it down by one. Columns on rows 0, 2 and 3 end on 0, 1
    // and 2. Going down matters for wider gaps: with rows 0 and 3, going up would close only one
    // of the two empty rows.
    for (int r = used - 1; r >= 0; --r) {
      bool occupied = false;
      for (TdxTreeListColumn* c : FColumns)
        if (c->Visible() && c->BandIndex() == b && c->RowIndex() == r) occupied = true;
      if (occupied) continue;
      for (TdxTreeListColumn* c : FColumns)
        if (c->Visible() && c->BandIndex() == b && c->RowIndex() > r) c->FStoredRowIndex = c->RowIndex() - 1;
    }
  }
  // No column stays past the rows its band uses.
  for (int b = 0; b < FBands->Count(); ++b) {
    std::set<int> rows;
    for (TdxTreeListColumn* c : FColumns)
      if (c->Visible() && c->BandIndex() == b) rows.insert(c->RowIndex());
    // The number of distinct rows that visible columns use. Hidden columns do not count but are
    // moved too: if the visible ones fill rows 0 and 1, a hidden column on row 4 goes to row 1.
    // With no visible column, everything goes to row 0.
    const int count = static_cast<int>(rows.size());
    for (TdxTreeListColumn* c : FColumns)
      if (c->BandIndex() == b && c->RowIndex() >= count) c->FStoredRowIndex = std::max(0, count - 1);
  }
  // Skipped while ApplyAutoHeaderRows is itself setting the count, which would otherwise recurse.
  if (OptionsEx().Contains(tlxAutoHeaderPanelRowCount) && !FAdjustingRowCount) ApplyAutoHeaderRows();
}

// Nothing is rebuilt here; the next header query outside an update does that.
void TCustomdxTreeListControl::DiscardLayoutCaches() {
  FCachesValid = false;
  FBandGrid.clear();
}

// Builds FBandGrid as visible band, then header row, then the column indexes in list order. A
// column's position in a row is its place in the innermost list.
void TCustomdxTreeListControl::RebuildCaches() {
  // Header queries made while the grid is being filled must not start a second rebuild;
  // GetHeaderColumn and GetHeaderRowColumnCount check this flag.
  FBuildingCaches = true;
  FBandGrid.assign(static_cast<size_t>(FBands->VisibleCount()), {});
  for (int i = 0; i < ColumnCount(); ++i) {
    TdxTreeListColumn* c = FColumns[i];
    if (!IsColumnShown(c)) continue;
    // The grid is indexed by visible position, not absolute index: with band 0 hidden, the columns
    // of band 1 go into slot 0.
    const int v = FBands->GetVisibleIndex(c->BandIndex());
    if (v < 0) continue;
    auto& rows = FBandGrid[v];
    const int row = c->RowIndex();
    // Rows are added only as far as needed, so a skipped row exists as an empty list and rows
    // above the last used one do not exist at all.
    if (static_cast<int>(rows.size()) <= row) rows.resize(row + 1);
    rows[row].push_back(i);
  }
  FBuildingCaches = false;
  // Set only once the grid is complete.
  FCachesValid = true;
}

// --- Bands and the collection --------------------------------------------------------------------

void TCustomdxTreeListControl::BandDeleted(int index) {
  // During an update, a load or teardown the band indexes are left alone, so code that deletes
  // bands inside an update must reassign the columns itself, as SetDefaultLayout does.
  if (IsControlDestroying() || IsUpdating() || IsLoading()) return;
  for (TdxTreeListColumn* c : FColumns) {
    // Columns of the deleted band get -1, which no band has, and so are no longer shown. Those of
    // later bands move down one: after band 1 goes, band 2 becomes 1.
    if (c->FBandIndex == index) c->FBandIndex = -1;
    else if (c->FBandIndex > index) --c->FBandIndex;
  }
}

// Renumbers the columns' band indexes for a band move. From 0 to 2, bands 1 and 2 become 0 and 1
// and the moved band becomes 2.
void TCustomdxTreeListControl::BandMoving(int oldIndex, int newIndex) {
  // Parks the moving band's columns on a number that no band uses and that also differs from the
  // -1 for no band, so they cannot mix with the shifted ones.
  constexpr int kMoving = -2;
  for (TdxTreeListColumn* c : FColumns)
    if (c->FBandIndex == oldIndex) c->FBandIndex = kMoving;
  const int step = newIndex > oldIndex ? -1 : 1;
  // Starts next to the vacated index and works towards the new one, so each band shifts into a
  // number that has just become free. The other direction would merge two bands' columns.
  for (int b = oldIndex - step; b != newIndex - step; b -= step)
    for (TdxTreeListColumn* c : FColumns)
      if (c->FBandIndex == b) c->FBandIndex = b + step;
  for (TdxTreeListColumn* c : FColumns)
    if (c->FBandIndex == kMoving) c->FBandIndex = newIndex;
}

// --- Sorting ---------------------------------------------------------------------------------------

void TCustomdxTreeListControl::AddSortedColumn(TdxTreeListColumn* column) {
  // A column enters the keys at most once, and only while it is sorted; the order of entry is the
  // order of the keys.
  if (column->Sorted() != csNone && std::find(FSortedColumns.begin(), FSortedColumns.end(), column) == FSortedColumns.end())
    FSortedColumns.push_back(column);
}

void TCustomdxTreeListControl::SortedColumnAdded(TdxTreeListColumn* column) {
  if (column->Sorted() != csNone) AddSortedColumn(column);
}

void TCustomdxTreeListControl::RemoveSortedColumn(TdxTreeListColumn* column) { std::erase(FSortedColumns, column); }

bool TCustomdxTreeListControl::CanSortColumn(TdxTreeListColumn* column) {
  bool allow = true;
  // Sorting is allowed unless the handler says otherwise.
  if (OnCanSortColumn) OnCanSortColumn(this, column, allow);
  return allow;
}

// Ctrl clears the sort. Otherwise an ascending column turns descending, and an unsorted or
// descending one turns ascending.
void TCustomdxTreeListControl::ToggleColumnSort(TdxTreeListColumn* column, bool ctrl) {
  if (!column || !CanSortColumn(column)) return;
  if (ctrl) column->SetSorted(csNone);
  else column->SetSorted(column->Sorted() == csUp ? csDown : csUp);
}

void TCustomdxTreeListControl::RebuildSortedColumns() {
  FSortedColumns.clear();
  for (TdxTreeListColumn* column : FColumns) AddSortedColumn(column);
  // A stable sort, so columns with equal loaded orders keep the order they have in the column
  // list.
  std::stable_sort(FSortedColumns.begin(), FSortedColumns.end(),
                   [](const TdxTreeListColumn* a, const TdxTreeListColumn* b) {
                     return a->LoadedSortOrder() < b->LoadedSortOrder();
                   });
}

// Must be paired with EndLayoutChange. With multiple sorting on, it also holds back sorting until
// the last lock is released.
void TCustomdxTreeListControl::BeginLayoutChange() {
  BeginUpdate();
  if (OptionsEx().Contains(tlxMultiSort)) ++FSortingLock;
}

void TCustomdxTreeListControl::EndLayoutChange() {
  // Sorting is released before the update ends, so the sort runs inside the update. The count is
  // checked as well, in case the option was switched on after BeginLayoutChange and no lock was
  // taken.
  if (OptionsEx().Contains(tlxMultiSort) && FSortingLock > 0) EndSortingLock();
  EndUpdate();
}

void TCustomdxTreeListControl::EndSortingLock() {
  // Locks nest, and only the release that brings the count to 0 sorts.
  if (FSortingLock > 0 && --FSortingLock == 0) SortUnlocked();
}

// The key is a place in the sort order, not a column index; one out of range counts as ascending.
bool TCustomdxTreeListControl::IsSortKeyDescending(int key) const {
  return key >= 0 && key < GetSortKeyCount() && FSortedColumns[key]->Sorted() == csDown;
}

int TCustomdxTreeListControl::GetSortKeyColumn(int key) const {
  return key >= 0 && key < GetSortKeyCount() ? FSortedColumns[key]->Index() : -1;
}

// --- Best fit ---------------------------------------------------------------------------------------

void TCustomdxTreeListControl::ApplyBestFit(TdxTreeListColumn* column) {
  // Null means every column. A copy of the list is walked, so changes to FColumns while fitting do
  // not disturb the loop.
  if (!column) {
    WithUpdate([&] {
      for (TdxTreeListColumn* c : std::vector<TdxTreeListColumn*>(FColumns)) ApplyBestFit(c);
    });
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  // Measured in the control's own font before the column font is selected. It is added twice at
  // the end: a 7 pixel wide zero gives 7 / 2 + 1 = 4, so 8 extra pixels.
  const int pad = canvas->TextWidth("0") / 2 + 1;
  // The column at the first position of the first visible band also holds indents and images, so
  // its cells need more room than their text.
  const bool treeColumn = IsColumnShown(column) && FBands->GetVisibleIndex(column->BandIndex()) == 0 &&
                          column->ColIndex() == 0;
  canvas->SetFont(ColumnHasFont(column->Index()) ? column->Font() : Font());
  int best = 0;
  for (TdxTreeListNode* node = Items(0); node; node = node->GetNext()) {
    // A row drawn as a single cell is not bound to this column's width.
    if (IsOneCellRow(node)) continue;
    int w = column->GetBestFitWidth(canvas, node);
    if (treeColumn) {
      // One indent per level, plus one when the root has a button column: level 2 with an indent
      // of 19 gives 3 * 19 = 57 pixels.
      w += (node->Level() + (RootHasButtonColumn() ? 1 : 0)) * LevelIndent();
      if (GetNodeStateIndex(node) >= 0) w += StateImageWidth();
      // Room is kept if either image index is set, so selecting the node does not make the text
      // run short.
      if (GetNodeImageIndex(node) >= 0 || GetNodeSelectedIndex(node) >= 0) w += ImageWidth();
    }
    best = std::max(best, w);
  }
  canvas->SetFont(HeaderFont());
  int header = canvas->TextWidth(column->Caption());
  if (!column->DisableHeaderDropDown()) header += 15;
  best = std::max(best, header);
  // The width is the widest cell or the header, plus padding. A column that may not be sized keeps
  // its width.
  if (column->Sizing()) column->SetWidth(best + 2 * pad);
}

// --- Node values ------------------------------------------------------------------------------------

int TCustomdxTreeListControl::GetNodeImageIndex(TdxTreeListNode* node) {
  // The stored index is only the starting value; a handler may replace it for this call without
  // changing the node. The selected and state indexes work the same way.
  int index = TextNode(node)->ImageIndex;
  if (OnGetNodeImage) OnGetNodeImage(this, node, index);
  return index;
}

int TCustomdxTreeListControl::GetNodeSelectedIndex(TdxTreeListNode* node) {
  int index = TextNode(node)->SelectedIndex;
  if (OnGetNodeSelectedImage) OnGetNodeSelectedImage(this, node, index);
  return index;
}

int TCustomdxTreeListControl::GetNodeStateIndex(TdxTreeListNode* node) {
  int index = TextNode(node)->StateIndex;
  if (OnGetNodeStateImage) OnGetNodeStateImage(this, node, index);
  return index;
}

void TCustomdxTreeListControl::SetNodeImageIndex(TdxTreeListNode* node, int value) {
  if (GetNodeImageIndex(node) == value) return;
  TextNode(node)->ImageIndex = value;
  InvalidateNode(node, false);
}

void TCustomdxTreeListControl::SetNodeSelectedIndex(TdxTreeListNode* node, int value) {
  if (GetNodeSelectedIndex(node) == value) return;
  TextNode(node)->SelectedIndex = value;
  InvalidateNode(node, false);
}

void TCustomdxTreeListControl::SetNodeStateIndex(TdxTreeListNode* node, int value) {
  if (GetNodeStateIndex(node) == value) return;
  TextNode(node)->StateIndex = value;
  InvalidateNode(node, false);
}

void TCustomdxTreeListControl::GetNodeString(TdxTreeListNode* node, int column, std::string& text) {
  const std::vector<std::string>& texts = TextNode(node)->CellStrings;
  // A node stores strings only as far as they were written, so a missing column reads as empty
  // text.
  if (column >= 0 && column < static_cast<int>(texts.size())) text = texts[column];
  else text.clear();
}

void TCustomdxTreeListControl::GetNodeValue(TdxTreeListNode* node, int column, Variant& value) {
  std::string text;
  GetNodeString(node, column, text);
  value = Variant(text);
}

// Stores the text without repainting; SetNodeValue adds that. A negative column raises an
// exception.
void TCustomdxTreeListControl::SetNodeText(TdxTreeListNode* node, int column, const std::string& text) {
  if (column < 0)
    throw EInvaliddxTreeListOperation(Format("SetNodeText of '%s': no column %d", {Name(), column}));
  std::vector<std::string>& texts = TextNode(node)->CellStrings;
  // Grows the list up to the column written: setting column 3 on a node with one string leaves
  // columns 1 and 2 empty.
  if (static_cast<int>(texts.size()) <= column) texts.resize(column + 1);
  texts[column] = text;
}

void TCustomdxTreeListControl::SetNodeValue(TdxTreeListNode* node, int column, const Variant& value) {
  SetNodeText(node, column, VarToStr(value));
  // Inside an update the single repaint is left out.
  if (!IsUpdating()) InvalidateNode(node, false);
}

// Removes the string and moves later ones down by one, keeping them in step when a column leaves.
void TCustomdxTreeListControl::DeleteNodeValue(TdxTreeListNode* node, int index) {
  std::vector<std::string>& texts = TextNode(node)->CellStrings;
  if (index >= 0 && index < static_cast<int>(texts.size())) texts.erase(texts.begin() + index);
}

// --- Band answers ---------------------------------------------------------------------------------------

TAlignment TCustomdxTreeListControl::GetBandDragAlignment(int band) {
  // The argument here is an absolute index into FBands, hidden bands included, whereas
  // GetBandAlignment takes a position among the visible bands.
  TdxTreeListBand* b = band >= 0 && band < FBands->Count() ? FBands->Items(band) : nullptr;
  return b ? b->Alignment() : taCenter;
}

void TCustomdxTreeListControl::GetBandDragCaption(int band, std::string& text) {
  text = band >= 0 && band < FBands->Count() ? FBands->Items(band)->Caption() : std::string();
}

int TCustomdxTreeListControl::GetHiddenBandWidth(int band) {
  return band >= 0 && band < FBands->Count() ? FBands->Items(band)->Width() : 0;
}

// Turns a position among the visible bands into an absolute index; GetVisibleBandIndex goes the
// other way.
int TCustomdxTreeListControl::GetBandIndex(int position) { return FBands->GetAbsoluteIndex(position); }
int TCustomdxTreeListControl::GetVisibleBandIndex(int band) { return FBands->GetVisibleIndex(band); }
int TCustomdxTreeListControl::GetVisibleBandCount() { return FBands->VisibleCount(); }

TAlignment TCustomdxTreeListControl::GetBandAlignment(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  return b ? b->Alignment() : taCenter;
}

int TCustomdxTreeListControl::GetBandMinWidth(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  return b ? b->MinWidth() : 0;
}

int TCustomdxTreeListControl::GetBandWidth(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  return b ? b->Width() : 0;
}

void TCustomdxTreeListControl::GetBandCaption(int band, std::string& text) {
  TdxTreeListBand* b = VisibleBand(band);
  text = b ? b->Caption() : std::string();
}

// Only the first visible band can count as fixed on the left, so the answer is 0 or -1.
int TCustomdxTreeListControl::GetLeftFixedBand() {
  TdxTreeListBand* b = VisibleBand(0);
  return b && b->Fixed() == bfLeft ? 0 : -1;
}

int TCustomdxTreeListControl::GetRightFixedBand() {
  // With no visible band this is -1, which is also the answer for no fixed band.
  const int last = FBands->VisibleCount() - 1;
  TdxTreeListBand* b = VisibleBand(last);
  return b && b->Fixed() == bfRight ? last : -1;
}

bool TCustomdxTreeListControl::GetBandOnlyOwnColumns(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  return b && b->OnlyOwnColumns;
}

bool TCustomdxTreeListControl::IsBandSizable(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  return TCustomdxTreeList::IsBandSizable(band) && b && b->Sizing();
}

bool TCustomdxTreeListControl::CanMoveBand(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  // The handler is asked only after these checks pass, so it can refuse a drag but not permit one
  // for a fixed band.
  if (!b || !TCustomdxTreeList::CanMoveBand(band) || b->Fixed() != bfNone || b->DisableDragging) return false;
  bool allow = true;
  if (OnCanDragBand) OnCanDragBand(this, b, allow);
  return allow;
}

bool TCustomdxTreeListControl::KeepBand(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  return b && b->DisableCustomizing();
}

bool TCustomdxTreeListControl::IsBandInCustomizingForm(int band) {
  // Takes an absolute index, since the bands asked about are hidden and have no visible position.
  if (band < 0 || band >= FBands->Count()) return false;
  TdxTreeListBand* b = FBands->Items(band);
  return !b->Visible() && !b->DisableCustomizing();
}

// --- Column answers --------------------------------------------------------------------------------------

int TCustomdxTreeListControl::GetHeaderColumn(int band, int row, int position) {
  if (band < 0 || row < 0 || position < 0) return -1;
  // The grid is built on first use, but not during an update, when columns may still be changing.
  if (!FCachesValid && !FBuildingCaches && !IsUpdating()) RebuildCaches();
  if (LayoutCachesValid()) {
    if (band >= static_cast<int>(FBandGrid.size()) || row >= static_cast<int>(FBandGrid[band].size())) return -1;
    const std::vector<int>& columns = FBandGrid[band][row];
    return position < static_cast<int>(columns.size()) ? columns[position] : -1;
  }
  // Without a valid grid the answer comes straight from the columns, which is slower but works in
  // the middle of an update.
  const int index = GetBandIndex(band);
  for (int i = 0; i < ColumnCount(); ++i) {
    TdxTreeListColumn* c = FColumns[i];
    if (IsColumnShown(c) && c->BandIndex() == index && c->RowIndex() == row && c->ColIndex() == position) return i;
  }
  return -1;
}

int TCustomdxTreeListControl::GetHeaderRowColumnCount(int band, int row) {
  if (band < 0 || row < 0) return 0;
  // The same lazy rebuild as in GetHeaderColumn, so a row's count and its columns come from the
  // same source.
  if (!FCachesValid && !FBuildingCaches && !IsUpdating()) RebuildCaches();
  if (LayoutCachesValid()) {
    if (band >= static_cast<int>(FBandGrid.size()) || row >= static_cast<int>(FBandGrid[band].size())) return 0;
    return static_cast<int>(FBandGrid[band][row].size());
  }
  const int index = GetBandIndex(band);
  int count = 0;
  for (TdxTreeListColumn* c : FColumns)
    if (IsColumnShown(c) && c->BandIndex() == index && c->RowIndex() == row) ++count;
  return count;
}

int TCustomdxTreeListControl::GetBandHeaderRowCount(int band) {
  const int index = GetBandIndex(band);
  if (index < 0) return 0;
  // A set, because several columns can share a row: columns on rows 0, 0 and 1 make 2 rows.
  std::set<int> rows;
  for (TdxTreeListColumn* c : FColumns)
    if (c->Visible() && c->BandIndex() == index && c->RowIndex() <= FHeaderPanelRowCount) rows.insert(c->RowIndex());
  return static_cast<int>(rows.size());
}

int TCustomdxTreeListControl::GetColumnBand(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  // An absolute band index, or -1 for an unknown column.
  return c ? c->BandIndex() : -1;
}

int TCustomdxTreeListControl::GetColumnRow(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->RowIndex() : 0;
}

int TCustomdxTreeListControl::GetColumnPosition(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->ColIndex() : -1;
}

TAlignment TCustomdxTreeListControl::GetColumnHeaderAlignment(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->HeaderAlignment() : taLeftJustify;
}

TBitmap* TCustomdxTreeListControl::GetColumnGlyph(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->HasHeaderGlyph() ? c->HeaderGlyph() : nullptr;
}

int TCustomdxTreeListControl::GetColumnRowSpan(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->HeaderMaxLineCount() : 1;
}

bool TCustomdxTreeListControl::ColumnHasGlyph(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->HasHeaderGlyph();
}

bool TCustomdxTreeListControl::ColumnHasFont(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  // True only for a font set on the column itself, which ApplyBestFit uses to choose between it
  // and the control's font.
  return c && (c->AssignedValues() & TdxTreeListColumn::kFontBit) != 0;
}

void TCustomdxTreeListControl::GetColumnCaption(int column, std::string& text) {
  TdxTreeListColumn* c = ColumnAt(column);
  // A disabled caption comes back empty here, while GetColumnHeaderText still returns it.
  text = c && !c->DisableCaption() ? c->Caption() : std::string();
}

void TCustomdxTreeListControl::GetColumnHeaderText(int column, std::string& text) {
  TdxTreeListColumn* c = ColumnAt(column);
  text = c ? c->Caption() : std::string();
}

int TCustomdxTreeListControl::GetColumnWidth(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->Width() : 0;
}

int TCustomdxTreeListControl::GetColumnMinWidth(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c) return 0;
  // A column that may not be sized reports its full width as its minimum, so width calculations
  // cannot shrink it.
  return c->Sizing() ? c->MinWidth() : c->Width();
}

TColor TCustomdxTreeListControl::GetColumnColor(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->Color() : Color();
}

TFont* TCustomdxTreeListControl::GetColumnFont(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->Font() : Font();
}

TAlignment TCustomdxTreeListControl::GetCellAlignment(TdxTreeListNode* node, int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? c->Alignment() : taLeftJustify;
}

bool TCustomdxTreeListControl::GetColumnTabStop(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->TabStop;
}

TdxTreeListColumnSort TCustomdxTreeListControl::GetColumnSort(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c) return csNone;
  TdxTreeListColumnSort sorted = c->Sorted();
  // The handler changes only the reported state; the column and the sort keys stay as they are.
  if (OnGetColumnSorted) OnGetColumnSorted(this, c, sorted);
  return sorted;
}

bool TCustomdxTreeListControl::IsColumnSizingOn(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return TCustomdxTreeList::IsColumnSizingOn(column) && c && c->Sizing();
}

bool TCustomdxTreeListControl::CanMoveColumn(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c || !TCustomdxTreeList::CanMoveColumn(column) || c->DisableDragging) return false;
  bool allow = true;
  if (OnCanDragColumn) OnCanDragColumn(this, c, allow);
  return allow;
}

bool TCustomdxTreeListControl::KeepColumn(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->DisableCustomizing();
}

bool TCustomdxTreeListControl::IsColumnVisible(int column) { return IsColumnShown(ColumnAt(column)); }

bool TCustomdxTreeListControl::IsColumnInCustomizingForm(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c || c->DisableCustomizing()) return false;
  // A hidden column or one without a band is always offered. One that is visible but sits in a
  // hidden band is offered only if CustomizingHiddenBandColumns allows it.
  if (!(c->Visible() && c->BandIndex() >= 0)) return true;
  return CustomizingHiddenBandColumns() && !IsColumnShown(c);
}

int TCustomdxTreeListControl::GetHeaderDropDownState(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (c && c->DisableHeaderDropDown()) return 0;
  return TCustomdxTreeList::GetHeaderDropDownState(column);
}

int TCustomdxTreeListControl::GetColumnTextHeight(TCanvas* canvas, int column) {
  const int base = TCustomdxTreeList::GetColumnTextHeight(canvas, column);
  TdxTreeListColumn* c = ColumnAt(column);
  return c ? std::max(base, c->GetMinCellHeight(canvas)) : base;
}

bool TCustomdxTreeListControl::IsColumnMultiLine(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->IsMultiLine();
}

int TCustomdxTreeListControl::GetColumnDisplayWidth(int column) {
  return IsColumnShown(ColumnAt(column)) ? TCustomdxTreeList::GetColumnDisplayWidth(column) : 0;
}

bool TCustomdxTreeListControl::ColumnHasFooter(int column) {
  bool hasFooter = false;
  if (OnColumnHasFooter) OnColumnHasFooter(this, column, hasFooter);
  return hasFooter;
}

// Works out how many lines a wrapped cell needs and its height. A handler may settle both by
// setting done; otherwise only multi-line columns are measured. False means that no height was
// settled here.
bool TCustomdxTreeListControl::CalcCellTextHeight(TdxTreeListNode* node, int column, const std::string& text,
                                                  int width, int textHeight, int lineLimit, bool grid, bool frame,
                                                  int& height, int& lines) {
  TdxTreeListColumn* c = ColumnAt(column);
  bool done = false;
  if (OnGetCellHeight)
    OnGetCellHeight(this, node, c, text, width, textHeight, lineLimit, frame, grid, lines, height, done);
  if (done) return true;
  if (!c || !c->IsMultiLine() || textHeight <= 0) return false;
  // The text sits inside the cell less 2 pixels on each side.
  TCanvas* canvas = Canvas();
  canvas->SetFont(c->Font());
  // Measuring selects the font into the handle before DrawText uses it.
  const int lineHeight = std::max(1, canvas->TextHeight("Wg"));
  // The width is kept at 1 or more, so a very narrow cell still gives DrawText a usable rectangle.
  TRect r(0, 0, std::max(1, width - 4), textHeight);
  std::wstring wide = Utf8ToWide(text);
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // DT_CALCRECT only measures, drawing nothing and extending the rectangle's bottom to fit the
  // wrapped text. DT_NOPREFIX keeps an ampersand as an ordinary character.
  DrawTextW(canvas->Handle(), wide.c_str(), static_cast<int>(wide.size()), &rc,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  // Rounds up to whole lines: a measured height of 40 with 13 pixel lines gives (40 + 12) / 13 =
  // 4. Empty text still takes one line.
  lines = std::max(1, static_cast<int>((rc.bottom - rc.top + lineHeight - 1) / lineHeight));
  // A limit of 0 or less means no limit.
  if (lineLimit > 0) lines = std::min(lines, lineLimit);
  // Uses the caller's text height per line: 3 lines of 13 pixels give 42.
  height = textHeight * lines + 3;
  return true;
}

bool TCustomdxTreeListControl::BandsFollowColumns() {
  return FDefaultLayout || TCustomdxTreeList::BandsFollowColumns();
}

int TCustomdxTreeListControl::GetHeaderLineCount() {
  return std::max(FHeaderMinRowCount, TCustomdxTreeList::GetHeaderLineCount());
}

bool TCustomdxTreeListControl::CanEditModify() {
  TdxTreeListColumn* c = ColumnAt(GetColumnAtVisibleIndex(FocusedColumn()));
  return c && !c->ReadOnly();
}

void TCustomdxTreeListControl::DoEditing(TdxTreeListNode* node, bool& allow) {
  TCustomdxTreeList::DoEditing(node, allow);
  // Combined with the base's answer, so the column can forbid editing but not permit what the base
  // refused.
  if (TdxTreeListColumn* c = ColumnAt(GetColumnAtVisibleIndex(FocusedColumn()))) allow = allow && c->CanEditCell();
}

bool TCustomdxTreeListControl::ImmediateEditor(int x, int y, bool sameNode, int column) {
  if (!TCustomdxTreeList::ImmediateEditor(x, y, sameNode, column)) return false;
  TdxTreeListColumn* c = ColumnAt(column);
  // Without a column the base's consent is enough.
  return !c || c->ImmediateEditor(x, y, sameNode) != 0;
}

bool TCustomdxTreeListControl::CanHotTrackCell(int column, int row, TdxTreeListHitTest kind, TdxTreeListNode* node,
                                               TRect& r) {
  // Either side can say yes here, unlike ImmediateEditor, where both must agree.
  if (TCustomdxTreeList::CanHotTrackCell(column, row, kind, node, r)) return true;
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->IsHotTrackCell();
}

bool TCustomdxTreeListControl::HeaderDropDownHit(int x, int y, int column, int& kind) {
  if (!TCustomdxTreeList::HeaderDropDownHit(x, y, column, kind)) return false;
  TdxTreeListColumn* c = ColumnAt(column);
  return c && c->HasHeaderDropDown();
}

void TCustomdxTreeListControl::GetDragText(TdxTreeListNode* node, int column, std::string& text) {
  GetCellText(node, column, text);
  if (OnGetDragText) OnGetDragText(this, node, ColumnAt(column), text);
}

// --- Commands ---------------------------------------------------------------------------------------------

void TCustomdxTreeListControl::SetBandWidth(int band, int width) {
  if (TdxTreeListBand* b = VisibleBand(band)) b->SetWidth(width);
}

void TCustomdxTreeListControl::SetColumnWidth(int column, int width) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c || !c->Sizing()) return;
  // Never below the column's minimum: asking for 10 with a minimum of 20 gives 20. The bit set
  // next marks the width as the column's own.
  c->FWidth = std::max(width, c->MinWidth());
  c->SetAssigned(TdxTreeListColumn::kWidthBit);
}

void TCustomdxTreeListControl::BandWidthsScaled(int numerator, int denominator) {
  WithUpdate([&] {
    for (int i = 0; i < FBands->Count(); ++i) {
      TdxTreeListBand* b = FBands->Items(i);
      // Only hidden sizable bands are scaled, so that they keep their proportion for when they are
      // shown again. At 3 / 2, a width of 100 becomes 150.
      if (!b->Visible() && b->Sizing()) b->SetWidth(ScaleWidth(b->Width(), numerator, denominator));
    }
  });
}

void TCustomdxTreeListControl::ColumnWidthsScaled(int band, int numerator, int denominator) {
  // The band arrives as a visible position but columns store the absolute index. As with bands,
  // only the hidden sizable columns are scaled.
  const int index = GetBandIndex(band);
  WithUpdate([&] {
    for (TdxTreeListColumn* c : FColumns)
      if (c->BandIndex() == index && !c->Visible() && c->Sizing())
        c->SetWidth(ScaleWidth(c->Width(), numerator, denominator));
  });
}

void TCustomdxTreeListControl::MoveBand(int from, int to) {
  if (from == to) return;
  TdxTreeListBand* a = VisibleBand(from);
  TdxTreeListBand* b = VisibleBand(to);
  // Positions are turned into collection indexes: with band 1 of three hidden, moving position 0
  // to position 1 gives the first band index 2.
  if (a && b) a->SetIndex(b->Index());
}

void TCustomdxTreeListControl::HideBand(int band) {
  TdxTreeListBand* b = VisibleBand(band);
  if (!b) return;
  b->SetVisible(false);
  if (OnHideBand) OnHideBand(this, b);
}

// The position counts visible bands, while the band is an absolute index, as a hidden band has no
// position yet.
void TCustomdxTreeListControl::ShowBand(int position, int band) {
  if (band < 0 || band >= FBands->Count()) return;
  TdxTreeListBand* b = FBands->Items(band);
  WithUpdate([&] {
    b->SetVisible(true);
    if (FBands->VisibleCount() > 1) {
      TdxTreeListBand* at = VisibleBand(position);
      // The band is already visible here and counts in the lookup. A position past the last
      // visible band sends it to the end of the collection.
      b->SetIndex(at ? at->Index() : FBands->Count() - 1);
    }
  });
  if (OnShowBand) OnShowBand(this, b, position);
}

void TCustomdxTreeListControl::MoveColumn(int column, int band, int row, int position) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c) return;
  WithUpdate([&] {
    // The band comes first, then the row, then the position, because a row belongs to a band and a
    // position to a row.
    c->SetBandIndex(GetBandIndex(band));
    c->SetRowIndex(row);
    c->SetColIndex(position);
  });
  if (OnColumnMoved) OnColumnMoved(this, c);
}

void TCustomdxTreeListControl::ShowColumn(int band, int row, int position, int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c) return;
  WithUpdate([&] {
    c->SetBandIndex(GetBandIndex(band));
    // Made visible before row and position are set, since NormalizeRows ignores hidden columns
    // when it looks for occupied rows.
    c->SetVisible(true);
    c->SetRowIndex(row);
    c->SetColIndex(position);
  });
  if (OnShowColumn) OnShowColumn(this, c, band, row, position);
}

void TCustomdxTreeListControl::HideColumn(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  if (!c) return;
  c->SetVisible(false);
  if (OnHideColumn) OnHideColumn(this, c);
}

void TCustomdxTreeListControl::BandClick(int band) {
  if (OnBandClick) OnBandClick(this, VisibleBand(band));
}

void TCustomdxTreeListControl::HeaderClick(int column) {
  TdxTreeListColumn* c = ColumnAt(column);
  // The click event fires before any sorting, even when the index names no column or sorting on
  // click is off.
  if (OnColumnClick) OnColumnClick(this, c);
  if (!c || !Options().Contains(tloSortOnHeaderClick)) return;
  // A plain click sorts by this column alone; Shift (multi-sorting) adds it
  // to the sort keys and Ctrl takes it out.
  if (!SortAdding() && !SortCtrl() && CanSortColumn(c)) {
    WithUpdate([&] {
      // A copy, because clearing a column's sort can change FSortedColumns during the loop. The
      // clicked column is left out, so it keeps its direction and a second click reverses it.
      const std::vector<TdxTreeListColumn*> others = FSortedColumns;
      for (TdxTreeListColumn* other : others)
        if (other != c) other->SetSorted(csNone);
      ToggleColumnSort(c, false);
    });
    return;
  }
  // ToggleColumnSort asks CanSortColumn again, so a handler may be called twice for one click.
  ToggleColumnSort(c, SortCtrl());
}

void TCustomdxTreeListControl::BandCornerClick() {
  if (OnBandCornerClick) OnBandCornerClick(this);
}

void TCustomdxTreeListControl::HeaderCornerClick() {
  if (OnHeaderCornerClick) OnHeaderCornerClick(this);
}

void TCustomdxTreeListControl::Sized() {
  if (OnWidthsChanged) OnWidthsChanged(this);
}

void TCustomdxTreeListControl::BandEdgeDblClick(int band) {
  WithUpdate([&] {
    const int rows = GetBandHeaderRowCount(band);
    for (int r = 0; r < rows; ++r) {
      // The columns of a row are gathered before the first is fitted, so layout changes made by
      // the fitting cannot shift the positions being read.
      std::vector<TdxTreeListColumn*> columns;
      for (int p = 0, count = GetHeaderRowColumnCount(band, r); p < count; ++p)
        if (TdxTreeListColumn* c = ColumnAt(GetHeaderColumn(band, r, p))) columns.push_back(c);
      for (TdxTreeListColumn* c : columns) ApplyBestFit(c);
    }
  });
  Sized();
}

void TCustomdxTreeListControl::ColumnEdgeDblClick(int column) {
  if (TdxTreeListColumn* c = ColumnAt(column)) ApplyBestFit(c);
  Sized();
}

// Counts the rows again whether or not the automatic option is on.
void TCustomdxTreeListControl::RefreshColumns() { ApplyAutoHeaderRows(); }

// --- Loading and parenting -----------------------------------------------------------------------------------

void TCustomdxTreeListControl::Loaded() {
  TCustomdxTreeList::Loaded();
  // Makes up for the ColumnChanged calls skipped while loading. The sort keys are then rebuilt in
  // their loaded order, since columns may have arrived in another.
  NormalizeRows();
  RebuildSortedColumns();
  if (FLayoutLoaded) return;
  // Set before reading, so a saved layout is read at most once, even if reading fails. The
  // designer never gets this far, and keeps the layout of the form.
  FLayoutLoaded = true;
  if (ComponentState().Contains(csDesigning)) return;
  if (Options().Contains(tloStoreInRegistry) && !FLayoutRegistryKey.empty()) LoadFromRegistry(FLayoutRegistryKey);
  // Read after the registry, so with both options on the ini file has the last word.
  if (Options().Contains(tloStoreInIniFile) && !FLayoutIniFile.empty()) LoadFromIniFile(FLayoutIniFile);
}

void TCustomdxTreeListControl::SetParent(TWinControl* parent) {
  TCustomdxTreeList::SetParent(parent);
  // The name is remembered because the form may be out of reach later; without a parent form the
  // earlier name stays.
  if (TCustomForm* form = GetParentForm(this)) FParentFormName = form->Name();
}

// --- Editing through the columns ----------------------------------------------------------

TClass TCustomdxTreeListControl::GetColumnEditorClass(int column) {
  if (TdxTreeListColumn* c = ColumnAt(column)) return c->GetEditorClass();
  return TCustomdxTreeList::GetColumnEditorClass(column);
}

void TCustomdxTreeListControl::InitEditorLook(TdxInplaceEdit* editor) {
  TCustomdxTreeList::InitEditorLook(editor);
  // The base sets the general look first, and the focused column then adjusts it.
  if (TdxTreeListColumn* c = ColumnAt(GetColumnAtVisibleIndex(FocusedColumn()))) c->InitEditor(editor);
}

void TCustomdxTreeListControl::LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
  // The column replaces the base's handling entirely; the base acts only when no column is
  // focused.
  if (TdxTreeListColumn* c = ColumnAt(GetColumnAtVisibleIndex(FocusedColumn()))) c->LoadEditorValue(node, editor, value);
  else TCustomdxTreeList::LoadEditorValue(node, editor, value);
}

void TCustomdxTreeListControl::SaveEditorValue(TdxTreeListNode* node, int column, TdxInplaceEdit* editor,
                                               Variant& value) {
  if (TdxTreeListColumn* c = ColumnAt(column)) c->StoreEditorValue(node, editor, value);
  else TCustomdxTreeList::SaveEditorValue(node, column, editor, value);
}

// --- Selection ------------------------------------------------------------------------------

bool TCustomdxTreeListControl::IsNodeSelected(TdxTreeListNode* node) {
  if (!node) return false;
  // Without multiple selection the focused node is the selection and the stored set is not
  // consulted.
  if (!Options().Contains(tloMultiSelect)) return node == FocusedNode();
  return FSelectionSet.count(node) != 0;
}

void TCustomdxTreeListControl::SetNodeSelected(TdxTreeListNode* node, bool value) {
  if (!node || !Options().Contains(tloMultiSelect)) return;
  // Returning when nothing changes also ensures that the node is in the list when it is erased
  // below; erasing the end iterator would be undefined.
  if (value == (FSelectionSet.count(node) != 0)) return;
  if (value) {
    if (!CanSelectNode(node)) return;
    // The list keeps the order of selection for GetSelectedNode, and the set makes the lookup
    // quick. Both must hold the same nodes.
    FSelection.push_back(node);
    FSelectionSet.insert(node);
  } else {
    FSelection.erase(std::find(FSelection.begin(), FSelection.end(), node));
    FSelectionSet.erase(node);
  }
  InvalidateNode(node, false);
  TCustomdxTreeList::SetNodeSelected(node, value);
}

int TCustomdxTreeListControl::GetSelectedCount() {
  if (!Options().Contains(tloMultiSelect)) return FocusedNode() ? 1 : 0;
  return static_cast<int>(FSelection.size());
}

TdxTreeListNode* TCustomdxTreeListControl::GetSelectedNode(int index) {
  if (!Options().Contains(tloMultiSelect)) return index == 0 ? FocusedNode() : nullptr;
  return index >= 0 && index < static_cast<int>(FSelection.size()) ? FSelection[index] : nullptr;
}

void TCustomdxTreeListControl::ClearSelection() {
  std::vector<TdxTreeListNode*> old;
  // The selection is emptied before any node is invalidated, so a node repainted at once already
  // shows as unselected.
  old.swap(FSelection);
  FSelectionSet.clear();
  for (TdxTreeListNode* node : old) InvalidateNode(node, false);
  TCustomdxTreeList::ClearSelection();
}

// Drops the node from both selection containers before the base handles the deletion, so no
// pointer to a deleted node stays behind.
void TCustomdxTreeListControl::NodeDeleted(TdxTreeListNode* node, TdxTreeListNode* previous, TdxTreeListNode* next,
                                           bool last, bool visible) {
  // Whatever the options are now, the node may have been selected before.
  if (FSelectionSet.erase(node) != 0) FSelection.erase(std::find(FSelection.begin(), FSelection.end(), node));
  TCustomdxTreeList::NodeDeleted(node, previous, next, last, visible);
}

// --- Header and band drags ------------------------------------------------------------------

void TCustomdxTreeListControl::StartBandDrag(int band) {
  TCustomdxTreeList::StartBandDrag(band);
  // The band is an absolute index and must be valid, as it goes to Items directly.
  if (OnStartDragBand) OnStartDragBand(this, FBands->Items(band));
}

void TCustomdxTreeListControl::StartHeaderDrag(int column) {
  TCustomdxTreeList::StartHeaderDrag(column);
  if (OnStartDragColumn) OnStartDragColumn(this, ColumnAt(column));
}

void TCustomdxTreeListControl::DragOverBand(const TPoint& p, int band, bool& accept) {
  TCustomdxTreeList::DragOverBand(p, band, accept);
  if (OnDragOverBand) OnDragOverBand(this, FBands->Items(band), p, accept);
}

void TCustomdxTreeListControl::EndDragBand(const TPoint& p, int band, int oldPosition, int& newPosition,
                                           bool& accept) {
  TCustomdxTreeList::EndDragBand(p, band, oldPosition, newPosition, accept);
  // The handler runs after the base and receives newPosition and accept by reference, so it has
  // the final say on both.
  if (OnEndDragBand) OnEndDragBand(this, FBands->Items(band), p, band, oldPosition, newPosition, accept);
}

void TCustomdxTreeListControl::DragOverHeader(const TPoint& p, int column, bool& accept) {
  TCustomdxTreeList::DragOverHeader(p, column, accept);
  if (OnDragOverColumn) OnDragOverColumn(this, ColumnAt(column), p, accept);
}

void TCustomdxTreeListControl::EndDragHeader(const TPoint& p, int column, TdxHeaderDropTarget& target,
                                             bool& accept) {
  TCustomdxTreeList::EndDragHeader(p, column, target, accept);
  TdxTreeListColumn* c = ColumnAt(column);
  if (OnEndDragColumn) OnEndDragColumn(this, c, p, target, accept);
  // The two drop events give a position without a band, which is clear only when a single band is
  // visible.
  if (GetVisibleBandCount() != 1 || !c) return;
  if (OnColumnDropped) OnColumnDropped(this, GetColumnPosition(column), target.Position);
  if (OnColumnDroppedAt) OnColumnDroppedAt(this, p.X, p.Y, c, target.Position);
}

}  // namespace tarnel::treelist
