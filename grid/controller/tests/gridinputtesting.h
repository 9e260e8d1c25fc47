// A table view laid out as a plain table on a form, for the tests that
// drive the table controller and the editing controller with posted input:
// rows of 20 pixels from the top record on, items of 60 pixels, a data
// cell for every shown record and item.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/controller/tablecontroller.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/records/gridrecord.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "platform/db/datalink.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::grid;

class TLaidOutViewInfo : public TcxCustomGridViewInfo {
  DECLARE_CLASS(TLaidOutViewInfo, TcxCustomGridViewInfo)
public:
  static constexpr int RowHeight = 20;
  static constexpr int ItemWidth = 60;
  using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  ~TLaidOutViewInfo() override;
  std::vector<std::unique_ptr<TcxGridTableDataCellViewInfo>> Cells;
  void CalculateContent() override;
  void AfterCalculating() override;
  int GetFixedVisibleRecordCount() override { return GetClientHeight() / RowHeight; }
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  void DestroyViewInfos(bool) override { Cells.clear(); }
};

// Scrolls the records a line for each line step of the vertical scroll bar.
class TLaidOutController : public TcxCustomGridTableController {
  DECLARE_CLASS(TLaidOutController, TcxCustomGridTableController)
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;
};

class TLaidOutTableView : public TcxCustomGridTableView {
  DECLARE_CLASS(TLaidOutTableView, TcxCustomGridTableView)
public:
  using TcxCustomGridTableView::TcxCustomGridTableView;
  TClass GetControllerClass() override { return &TLaidOutController::StaticClass(); }
  // A detail shows while its master row is expanded with it as the active
  // detail (the rows are not laid out with their details here).
  bool IsDetailVisible(TcxCustomGridView* detail) override;
  TClass GetItemClass() override { return &TTestTableItem::StaticClass(); }
  TClass GetPainterClass() override { return &TcxCustomGridPainter::StaticClass(); }
  TClass GetViewDataClass() override { return &TcxGridViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return &TLaidOutViewInfo::StaticClass(); }
};

// The dataset-bound data controller of the laid-out view. In grid mode it
// takes the rows that fit the site, plus two, as its default window, and
// re-checks the window's size when the view asks.
class TLaidOutDBDataController : public TTestGridDBDataController {
  DECLARE_CLASS(TLaidOutDBDataController, TTestGridDBDataController)
public:
  using TTestGridDBDataController::TTestGridDBDataController;
  void CheckGridModeBufferCount() override { UpdateGridModeBufferCount(); }
  int GetDefaultGridModeBufferCount() override;
};

class TLaidOutDBTableView : public TLaidOutTableView {
  DECLARE_CLASS(TLaidOutDBTableView, TLaidOutTableView)
public:
  using TLaidOutTableView::TLaidOutTableView;
  TClass GetDataControllerClass() override { return &TLaidOutDBDataController::StaticClass(); }
  TcxDBDataController* DB() { return static_cast<TcxDBDataController*>(DataController()); }
};

// The records of the input tests in a dataset kept in memory, fields
// "NAME" and "CODE", shown by a dataset-bound view.
struct TInputTestDataSet {
  // `beforeOpen` runs once the view is bound, before the dataset opens.
  void Bind(TLaidOutDBTableView* view, TcxCustomGridTableItem* name, TcxCustomGridTableItem* code, int count,
            const std::function<void()>& beforeOpen = nullptr);
  void Free();
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
};

// A grid on a shown form with view "V" of text items "VName" and "VCode"
// over 30 unbound records "R00".."R29" / "C00".."C29"; the first record and
// item are focused and the view's site has the keyboard focus.
class GridInputTest : public ::testing::Test {
public:
  void SetUp() override;
  void TearDown() override;
  // The view and its 30 records; the dataset-bound fixture makes its own.
  virtual TLaidOutTableView* MakeView();
  virtual void FillRecords();

  TTestTableItem* AddItem(const std::string& name);
  // The input of uitesting.h, each after taking back the activation that a
  // window of another program may have taken since the last one: a press
  // the site cannot take the focus with is dropped, a key has nowhere to go.
  void MouseMove(TControl* control, TPoint p, TShiftState shift = {});
  void MouseDown(TControl* control, TMouseButton button, TPoint p, TShiftState shift = {});
  void MouseUp(TControl* control, TMouseButton button, TPoint p, TShiftState shift = {});
  void MousePressRelease(TControl* control, TPoint from, TPoint to);
  void PressKey(uint16_t key, TShiftState shift = {});
  void TypeText(const std::string& text);
  // The centre of a record's cell of an item, in the site's client area.
  TPoint CellPoint(int row, TcxCustomGridTableItem* item);
  void Click(int row, TcxCustomGridTableItem* item, TShiftState shift = {});
  std::string Value(int row, TcxCustomGridTableItem* item);
  // "R07", "C12": the texts the records start with.
  static std::string RecordText(char prefix, int r);
  TcxCustomGridTableController* Controller() { return View->Controller(); }
  TcxCustomDataController* Data() { return View->DataController(); }
  TcxGridSite* Site() { return View->GetSite(); }
  // Rows in the order the data controller selected them.
  std::vector<int> SelectedRows();

  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TLaidOutTableView* View = nullptr;
  TTestTableItem* NameItem = nullptr;
  TTestTableItem* CodeItem = nullptr;
  static constexpr int RecordCount = 30;
};
