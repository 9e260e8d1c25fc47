// A table view "V" in a grid on a shown form: three text columns
// ("Name" 80, "City" 60, "Note" 100 pixels wide) over unbound records,
// no scroll bars, fixed row heights, and shortcuts to its layout.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/storage/valuetypes.h"
#include "editors/textedit/texteditproperties.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/records/gridrecord.h"
#include "grid/rows/gridrows.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors;
using namespace tarnel::grid;

class TableLayoutTest : public ::testing::Test {
public:
  static constexpr int kRowHeight = 20, kGroupRowHeight = 24;

  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 600, 420);
    Grid = new TcxGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 500, 300);
    View = CreateView();
    View->SetName("V");
    const char* names[] = {"Name", "City", "Note"};
    const int widths[] = {80, 60, 100};
    for (int i = 0; i < 3; ++i) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("V") + names[i]);
      column->SetCaption(names[i]);
      column->SetPropertiesClass(&TcxTextEditProperties::StaticClass());
      column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
      column->SetWidth(widths[i]);
    }
    View->OptionsView()->SetScrollBars(ssNone);
    View->OptionsView()->SetDataRowHeight(kRowHeight);
    View->OptionsView()->SetGroupRowHeight(kGroupRowHeight);
    Level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(Level);
    Level->SetGridView(View);
    Fill(8);
    Form->Show();
    PumpMessages();
    Relayout();
  }

  // The view under test; a fixture may show a descendant.
  virtual TcxGridTableView* CreateView() { return new TcxGridTableView(static_cast<TcxControl*>(Grid)); }

  // Records "Name i", "City i % 3", "Note i".
  void Fill(int count) {
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(count);
    for (int r = 0; r < count; ++r) {
      data->SetValue(r, 0, Variant("Name " + std::to_string(r)));
      data->SetValue(r, 1, Variant("City " + std::to_string(r % 3)));
      data->SetValue(r, 2, Variant("Note " + std::to_string(r)));
    }
  }
  // Lays the view out in a site of that height (the grid's width).
  void LayOut(int height) {
    Grid->SetHeight(height);
    PumpMessages();
    Relayout();
  }
  void Relayout() {
    PumpMessages();
    Info()->Recalculate();
  }

  // The visible columns' captions in order, then "|" and the grouped ones.
  std::string ColumnLayout() {
    std::string s;
    for (int i = 0; i < View->VisibleColumnCount(); ++i) s += View->VisibleColumns(i)->Caption() + " ";
    s += "|";
    for (int i = 0; i < View->GroupedItemCount(); ++i) s += " " + View->GroupedItems(i)->Caption();
    return s;
  }

  TcxGridTableViewInfo* Info() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridRowsViewInfo* Rows() { return Info()->RowsViewInfo(); }
  TcxCustomGridRowViewInfo* Row(int index) { return Rows()->Rows(index); }
  TRect Client() { return Info()->GetClientBounds(); }

  // What the view's hit test finds at each point.
  struct THitCase {
    const char* name;
    TPoint p;
    int code;
  };
  void ExpectHitTestCodes(const std::vector<THitCase>& cases) {
    for (const THitCase& c : cases) {
      SCOPED_TRACE(c.name);
      TcxCustomGridHitTest* hitTest = Info()->GetHitTest(c.p);
      ASSERT_NE(hitTest, nullptr);
      EXPECT_EQ(hitTest->HitTestCode(), c.code);
    }
  }

  TFormPtr<TForm> Form;
  TcxGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;
};
