// A table view on a form with three columns over five records (one with a
// blank name), laid out with its header, for the filter bar and popup tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/filters/datafilter.h"
#include "grid/control/gridlevel.h"
#include "grid/filterbar/filterbar.h"
#include "grid/filterbar/filterpopup.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/tableview/filterdialogs.h"
#include "grid/tableview/tests/tableviewtesting.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

// Builds a live grid for each test and hands out the pieces the tests press and measure. SetUp
// creates the form, grid, view, columns, records and level, shows the form, and then fixes the
// client area at 400 by 200, the size the layout helpers rely on. FilterButton lays out one header
// and keeps it, while LayOutFilterBar makes a new bar on each call. OpenPopupFor ties the two
// sides together by opening the view's popup from a header button. The filter dialog hooks are
// shared by the whole program, so SetUp saves them and TearDown puts them back.
inline TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class FilterViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 520, 320);
    Grid = new TRecordingGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 480, 260);
    View = new TcxGridTableView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    const char* captions[] = {"Name", "Age", "City"};
    for (const char* caption : captions) {
      TcxGridColumn* column = View->CreateColumn();
      column->SetName(std::string("V") + caption);
      column->SetCaption(caption);
      column->SetPropertiesClass(&TGridTestProperties::StaticClass());
      column->SetWidth(120);
    }
    Name = View->Columns(0);
    Age = View->Columns(1);
    City = View->Columns(2);
    Name->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    Age->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    City->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(5);
    // The null becomes Null() in record 2, which gives the column its blank entries. "Ann" stands
    // twice, so a list of distinct values must show it once. Ages run from 20 to 24.
    const char* names[] = {"Cid", "Ann", nullptr, "Bob", "Ann"};
    const char* cities[] = {"Kyiv", "Lviv", "Kyiv", "Odesa", "Lviv"};
    for (int r = 0; r < 5; ++r) {
      data->SetValue(r, 0, names[r] ? Variant(std::string(names[r])) : Null());
      data->SetValue(r, 1, Variant(20 + r));
      data->SetValue(r, 2, Variant(std::string(cities[r])));
    }
    Level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(Level);
    Level->SetGridView(View);
    Form->Show();
    PumpMessages();
    // Set after showing the form and pumping its messages, so that layout work done then does not
    // come later than these bounds. LayOutFilterBar repeats the 400 and 200 as literals, so change
    // them together.
    ViewInfo()->SetClientBounds(Rect(0, 0, 400, 200));
    SavedDialogs = cxGridFilterDialogs();
  }
  // Can run twice in a row, since resetting an empty pointer does nothing. A test that calls SetUp
  // and TearDown itself depends on this.
  void TearDown() override {
    cxGridFilterDialogs() = SavedDialogs;
    Header.reset();
    BarViewInfo.reset();
  }

  TcxCustomGridViewInfo* ViewInfo() { return View->ViewInfo(); }
  TcxDataFilterCriteria& Filter() { return View->DataController()->Filter(); }
  void AddCondition(TcxGridColumn* column, TcxFilterOperatorKind kind, const Variant& value,
                    const std::string& text) {
    column->DataBinding()->AddToFilter(nullptr, kind, value, text, true);
  }

  // The header strip, laid out at the top of the client area.
  TcxGridColumnHeaderFilterButtonViewInfo* FilterButton(int column) {
    // Kept between calls so that a button already handed out stays alive. Once a test resets
    // Header, the next call lays out a new one.
    if (!Header) {
      Header = std::make_unique<TcxGridHeaderViewInfo>(ViewInfo());
      Header->CalculatePart();
    }
    return static_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(
        Header->Items(column)->FindArea(&TcxGridColumnHeaderFilterButtonViewInfo::StaticClass()));
  }
  // The filter bar laid out at the bottom of the client area; nullptr when
  // it is hidden.
  TcxGridFilterViewInfo* LayOutFilterBar() {
    // Replaces the bar of an earlier call, so pointers to that one are no longer valid.
    BarViewInfo = std::make_unique<TcxGridFilterViewInfo>(ViewInfo());
    if (!BarViewInfo->GetVisible()) return nullptr;
    BarViewInfo->CalculateParamsOnce();
    int height = BarViewInfo->CalculateHeight();
    // The bar's bottom edge sits at 200: a height of 20 gives a top of 180.
    BarViewInfo->Calculate(0, 200 - height, 400, height);
    return BarViewInfo.get();
  }
  // The view's popup, which opens without a message loop of its own so
  // that the test drives it.
  TcxGridFilterPopup* Popup() {
    TcxGridFilterPopup* popup = cxGridFilterPopup(View);
    popup->SetModalLoop(false);
    return popup;
  }
  TcxGridFilterPopup* OpenPopupFor(int column) {
    TcxGridFilterPopup* popup = Popup();
    popup->PopupForButton(FilterButton(column));
    return popup;
  }

  TcxGridFilterDialogs SavedDialogs;
  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* Age = nullptr;
  TcxGridColumn* City = nullptr;
  // Declared after Form, so both view infos are destroyed before the form and its grid.
  std::unique_ptr<TcxGridHeaderViewInfo> Header;
  std::unique_ptr<TcxGridFilterViewInfo> BarViewInfo;
};
