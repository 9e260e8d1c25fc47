// A grid control that records its changes, with a table view "V" of two
// items, "VName" and "VAge", over five unbound records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/tableview/tests/tableviewtesting.h"

using namespace tarnel::grid;

class TableViewTest : public ::testing::Test {
public:
  void SetUp() override {
    Dialogs = cxGridFilterDialogs();
    Root = std::make_unique<TComponent>(nullptr);
    Grid = new TRecordingGridControl(Root.get());
    View = new TTestTableView(static_cast<TcxControl*>(Grid));
    View->SetName("V");
    NameItem = AddItem("VName");
    AgeItem = AddItem("VAge");
    NameItem->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    AgeItem->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    TcxCustomDataController* data = View->DataController();
    data->SetRecordCount(5);
    const char* names[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};
    for (int r = 0; r < 5; ++r) {
      data->SetValue(r, 0, Variant(std::string(names[r])));
      data->SetValue(r, 1, Variant(20 + r));
    }
    Grid->Log.clear();
    View->Log.clear();
  }
  // Tests replace the filter dialogs; the ones start-up installed come back.
  void TearDown() override { cxGridFilterDialogs() = Dialogs; }
  TcxGridFilterDialogs Dialogs;

  // Public: the tables of cases reach them through the fixture.
  TTestTableItem* AddItem(const std::string& name) {
    auto* item = static_cast<TTestTableItem*>(View->CreateItem());
    item->SetName(name);
    return item;
  }

  std::unique_ptr<TComponent> Root;
  TRecordingGridControl* Grid = nullptr;
  TTestTableView* View = nullptr;
  TTestTableItem* NameItem = nullptr;
  TTestTableItem* AgeItem = nullptr;
};
