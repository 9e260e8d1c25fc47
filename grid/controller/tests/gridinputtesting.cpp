// The laid-out table view for the input tests.
#include "grid/controller/tests/gridinputtesting.h"

#include <algorithm>
#include <cstdio>

#include "editors/textedit/texteditproperties.h"
#include "grid/editing/editingcontroller.h"
#include "grid/hittest/gridhittest.h"
#include "grid/site/gridsite.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/activationtesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;
using namespace tarnel::grid;

// Lays a table view out as a grid of fixed-size cells and drives it with real input. CellPoint
// uses the same row height, item width and top record that CalculateContent places the cells with,
// so a click worked out from a row and an item lands in the cell that GetHitTest finds. SetUp has
// to finish before an input helper runs: the helpers take the activation back for its form, the
// mouse ones also move the cursor, and then they call the global function of the same name. For
// dataset-bound views TInputTestDataSet supplies the records instead of FillRecords.
IMPLEMENT_CLASS(TLaidOutViewInfo)
IMPLEMENT_CLASS(TLaidOutController)
IMPLEMENT_CLASS(TLaidOutTableView)
IMPLEMENT_CLASS(TLaidOutDBDataController)
IMPLEMENT_CLASS(TLaidOutDBTableView)

TLaidOutViewInfo::~TLaidOutViewInfo() { BeforeDestruction(); }

void TLaidOutViewInfo::CalculateContent() {
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  TcxGridEditingController* editing = view->Controller()->EditingController();
  // The editing controller brackets the rebuild: it is told before the old cells are destroyed,
  // and places its edit only once the new ones exist. Pointers to earlier cells dangle after the
  // clear.
  editing->BeforeViewInfoCalculation();
  Cells.clear();
  int top = view->Controller()->TopRecordIndex();
  int rows = view->DataController()->GetRowCount();
  // A row cut off by the bottom edge still gets cells: a client height of 205 lays out an eleventh
  // row at 200, though GetFixedVisibleRecordCount gives 10.
  for (int row = top; row < rows && (row - top) * RowHeight < GetClientHeight(); ++row) {
    TcxCustomGridRecord* record = view->GetRecordByIndex(row);
    if (!record) continue;
    for (int i = 0; i < view->VisibleItemCount(); ++i) {
      auto cell = std::make_unique<TcxGridTableDataCellViewInfo>(this, record, view->VisibleItems(i));
      cell->Calculate(i * ItemWidth, (row - top) * RowHeight, ItemWidth, RowHeight);
      Cells.push_back(std::move(cell));
    }
  }
  editing->UpdateEditPlacement();
  editing->AfterViewInfoCalculation();
}

void TLaidOutViewInfo::AfterCalculating() {
  TcxCustomGridViewInfo::AfterCalculating();
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  // An internal-use view info leaves the controller's scroll position and edit alone.
  if (!IsInternalUse()) {
    view->Controller()->RecheckTopRecordIndex();
    view->Controller()->ScheduleCheckEdit();
  }
}

TcxCustomGridHitTest* TLaidOutViewInfo::GetHitTest(const TPoint& p) {
  // The cells do not overlap, so the first hit is the only one. A point beside or below them falls
  // through to the base view info.
  for (const auto& cell : Cells)
    if (TcxCustomGridHitTest* hitTest = cell->GetHitTest(p)) return hitTest;
  return TcxCustomGridViewInfo::GetHitTest(p);
}

void TLaidOutController::Scroll(TScrollBarKind kind, TScrollCode code, int& position) {
  // Other scroll codes and the horizontal bar do nothing, and position is left unchanged.
  if (kind == sbVertical && (code == scLineUp || code == scLineDown)) ScrollRecords(code == scLineDown, 1);
}

bool TLaidOutTableView::IsDetailVisible(TcxCustomGridView* detail) {
  // The cast gives null for a row that is not a master row, which then counts as not showing the
  // detail.
  auto* row = dynamic_cast<TcxGridMasterDataRow*>(GetRecordByIndex(detail->GetMasterGridRecordIndex()));
  return row && row->Expanded() && row->ActiveDetailGridView() == detail;
}

void GridInputTest::SetUp() {
  Form = MakeForm<TForm>();
  Form->SetBounds(40, 40, 400, 300);
  Grid = new TRecordingGridControl(Form.get());
  Grid->SetParent(Form.get());
  // 10 rows of 20 pixels fit the site's client area.
  Grid->SetBounds(10, 10, 300, 204);
  // Virtual, so a derived fixture can supply another view. The items must exist before
  // FillRecords, which stores values by their indexes.
  View = MakeView();
  View->SetName("V");
  NameItem = AddItem("VName");
  CodeItem = AddItem("VCode");
  FillRecords();
  TcxCustomDataController* data = View->DataController();
  auto* level = new TcxGridLevel(Form.get());
  Grid->RootLevel()->AddItem(level);
  level->SetGridView(View);
  // The form is shown and its messages handled before HoldFocus below, since a hidden window
  // cannot take the keyboard focus.
  Form->Show();
  PumpMessages();
  data->ChangeFocusedRowIndex(0);
  Controller()->SetFocusedItem(NameItem);
  // The site drops a press it cannot take the focus with, and the
  // activation is the whole desktop's: a window another program shows or
  // closes meanwhile can take it from the form.
  ASSERT_TRUE(HoldFocus(Site())) << "the view's site did not get the keyboard focus";
}

namespace {
void TakeBack(TCustomForm* form) {
  // A failed expectation marks the test as failed but does not stop it, so the input is still
  // sent.
  EXPECT_TRUE(TakeBackActivation(form)) << "the test's form did not get the activation back";
}

// After it scrolls the grid reads the real cursor (it posts a mouse move
// there), so the cursor stands where the test's mouse input does, as a
// user's would; else it lies wherever the desktop's last program left it.
void PlaceCursor(TControl* control, TPoint p) {
  TPoint screen = control->ClientToScreen(p);
  SetCursorPos(screen.X, screen.Y);
}
}  // namespace

void GridInputTest::MouseMove(TControl* control, TPoint p, TShiftState shift) {
  TakeBack(Form.get());
  PlaceCursor(control, p);
  ::MouseMove(control, p, shift);
}

void GridInputTest::MouseDown(TControl* control, TMouseButton button, TPoint p, TShiftState shift) {
  TakeBack(Form.get());
  PlaceCursor(control, p);
  ::MouseDown(control, button, p, shift);
}

void GridInputTest::MouseUp(TControl* control, TMouseButton button, TPoint p, TShiftState shift) {
  TakeBack(Form.get());
  PlaceCursor(control, p);
  ::MouseUp(control, button, p, shift);
}

void GridInputTest::MousePressRelease(TControl* control, TPoint from, TPoint to) {
  TakeBack(Form.get());
  // The cursor is put at the start point only; it is not moved to the end point here.
  PlaceCursor(control, from);
  ::MousePressRelease(control, from, to);
}

void GridInputTest::PressKey(uint16_t key, TShiftState shift) {
  TakeBack(Form.get());
  ::PressKey(key, shift);
}

void GridInputTest::TypeText(const std::string& text) {
  TakeBack(Form.get());
  ::TypeText(text);
}

TLaidOutTableView* GridInputTest::MakeView() { return new TLaidOutTableView(static_cast<TcxControl*>(Grid)); }

std::string GridInputTest::RecordText(char prefix, int r) {
  char text[8];
  // Two digits are a minimum: 7 with 'R' gives "R07", 100 would give "R100". The buffer holds
  // seven characters and the terminator.
  std::snprintf(text, sizeof text, "%c%02d", prefix, r);
  return text;
}

void GridInputTest::FillRecords() {
  TcxCustomDataController* data = View->DataController();
  data->SetRecordCount(RecordCount);
  for (int r = 0; r < RecordCount; ++r) {
    data->SetValue(r, NameItem->Index(), Variant(RecordText('R', r)));
    data->SetValue(r, CodeItem->Index(), Variant(RecordText('C', r)));
  }
}

void GridInputTest::TearDown() {
  Form.reset();
  PumpMessages();
}

TTestTableItem* GridInputTest::AddItem(const std::string& name) {
  auto* item = static_cast<TTestTableItem*>(View->CreateItem());
  item->SetName(name);
  // Values are held as strings, matching the texts FillRecords stores.
  item->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
  item->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
  return item;
}

TPoint GridInputTest::CellPoint(int row, TcxCustomGridTableItem* item) {
  int top = Controller()->TopRecordIndex();
  // With top record 5, row 7 of the item at visible index 1 gives x = 60 + 30 = 90 and y = 40 + 10
  // = 50. A row above the top record gives a negative y, as nothing is scrolled into view.
  return TPoint{item->VisibleIndex() * TLaidOutViewInfo::ItemWidth + TLaidOutViewInfo::ItemWidth / 2,
                (row - top) * TLaidOutViewInfo::RowHeight + TLaidOutViewInfo::RowHeight / 2};
}

void GridInputTest::Click(int row, TcxCustomGridTableItem* item, TShiftState shift) {
  // Computed once, so the release comes at the point of the press even if the press scrolls the
  // view.
  TPoint p = CellPoint(row, item);
  MouseDown(Site(), mbLeft, p, shift);
  MouseUp(Site(), mbLeft, p, shift);
}

std::string GridInputTest::Value(int row, TcxCustomGridTableItem* item) {
  // Goes from row to record first, because sorting or filtering can make the two indexes differ.
  return VarToStr(Data()->GetValue(Data()->GetRowInfo(row).RecordIndex, item->Index()));
}

std::vector<int> GridInputTest::SelectedRows() {
  std::vector<int> rows;
  for (int i = 0; i < Data()->GetSelectedCount(); ++i) rows.push_back(Data()->GetSelectedRowIndex(i));
  // The result is in ascending row order, so tests can compare it whatever order the rows were
  // selected in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TLaidOutDBDataController::GetDefaultGridModeBufferCount() {
  TcxCustomGridView* view = GetGridView();
  TcxCustomGridViewInfo* viewInfo = view ? view->ViewInfo() : nullptr;
  int rows = viewInfo ? viewInfo->GetClientHeight() / TLaidOutViewInfo::RowHeight : 0;
  // A client height of 200 gives 10 + 2 = 12 records. Without a view info, or with less than one
  // full row of height, the inherited count applies.
  return rows > 0 ? rows + 2 : TTestGridDBDataController::GetDefaultGridModeBufferCount();
}

void TInputTestDataSet::Bind(TLaidOutDBTableView* view, TcxCustomGridTableItem* name, TcxCustomGridTableItem* code,
                             int count, const std::function<void()>& beforeOpen) {
  DataSet = std::make_unique<TTestDataSet>(nullptr);
  DataSet->AddDef("NAME", ftString, 10);
  DataSet->AddDef("CODE", ftString, 10);
  for (int r = 0; r < count; ++r)
    DataSet->AddRow({Variant(GridInputTest::RecordText('R', r)), Variant(GridInputTest::RecordText('C', r))});
  Source = std::make_unique<TDataSource>(nullptr);
  Source->SetDataSet(DataSet.get());
  view->DB()->ChangeFieldName(name->Index(), "NAME");
  view->DB()->ChangeFieldName(code->Index(), "CODE");
  view->DB()->SetDataSource(Source.get());
  // The view is bound but the dataset still closed here, so settings made in the callback are in
  // place when the records arrive.
  if (beforeOpen) beforeOpen();
  DataSet->Open();
}

void TInputTestDataSet::Free() {
  // The source goes first because it refers to the dataset.
  Source.reset();
  DataSet.reset();
}
