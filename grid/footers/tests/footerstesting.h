// A table view whose view info lays out only the strips a test asks for
// (group-by box, header, footer) and paints them, and a fixture with
// three columns "Name", "Age" and "Score" over five records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/control/gridlevel.h"
#include "grid/footers/footers.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/table/gridtableview.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::grid;

class TFootersViewInfo : public TcxCustomGridViewInfo, public IcxGridFootersSite {
  DECLARE_CLASS(TFootersViewInfo, TcxCustomGridViewInfo)
public:
  using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  std::unique_ptr<TcxGridGroupByBoxViewInfo> GroupByBox;
  std::unique_ptr<TcxGridHeaderViewInfo> Header;
  std::unique_ptr<TcxGridFooterViewInfo> Footer;
  int LevelIndent = 18;
  TcxGridHeaderViewInfo* FootersHeaderViewInfo() override { return Header.get(); }
  int FootersLevelIndent() override { return LevelIndent; }
  int FootersDataWidth() override { return Header->CalculateWidth(); }
};

// Paints the strips the view info holds, in their top-to-bottom order.
class TFootersPainter : public TcxCustomGridPainter {
  DECLARE_CLASS(TFootersPainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  void PaintContent() override;
};

class TFootersView : public TcxGridTableView {
  DECLARE_CLASS(TFootersView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoClass() override { return &TFootersViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return &TFootersPainter::StaticClass(); }
  TFootersViewInfo* Info() { return static_cast<TFootersViewInfo*>(ViewInfo()); }
};

// Public: the tables of cases reach the columns through the fixture.
class FootersTest : public ::testing::Test {
public:
  void SetUp() override;
  TcxGridColumn* AddColumn(const std::string& name, TcxValueTypeClass valueType, int width);
  TcxGridTableSummaryItem* AddFooterSummary(TcxGridColumn* column, TcxSummaryKind kind,
                                            const std::string& format = {});
  // A default group summary item shown in the group footers.
  TcxDataSummaryItem* AddGroupFooterSummary(TcxGridColumn* column, TcxSummaryKind kind);
  TcxGridHeaderViewInfo* MakeHeader();
  // The header first: the footer follows its columns.
  TcxGridFooterViewInfo* MakeFooter();
  TcxGridGroupByBoxViewInfo* MakeGroupByBox();
  TcxCustomLookAndFeelPainterClass Painter() { return View->GetLookAndFeelPainter(); }
  int FontHeight(TFont* font) { return View->ViewInfo()->GetFontHeight(font); }

  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TFootersView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* Age = nullptr;
  TcxGridColumn* Score = nullptr;
};
