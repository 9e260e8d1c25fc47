// A table view laid out as a plain table on a form, for the tests that
// drive the table controller and the editing controller with posted input:
// rows of 20 pixels from the top record on, items of 60 pixels, a data
// cell for every shown record and item.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/records/gridrecord.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "grid/viewinfo/datacellviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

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

class TLaidOutTableView : public TcxCustomGridTableView {
  DECLARE_CLASS(TLaidOutTableView, TcxCustomGridTableView)
public:
  using TcxCustomGridTableView::TcxCustomGridTableView;
  TClass GetItemClass() override { return &TTestTableItem::StaticClass(); }
  TClass GetPainterClass() override { return &TcxCustomGridPainter::StaticClass(); }
  TClass GetViewDataClass() override { return &TcxGridViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return &TLaidOutViewInfo::StaticClass(); }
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
