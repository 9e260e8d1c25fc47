// An unbound controller with typed items and a recorder of its notices.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"

using namespace tarnel::datacontroller;

struct TTestController {
  explicit TTestController(std::initializer_list<TcxValueTypeClass> types);

  // Appends records, one row of values each (fewer values leave nulls).
  void Fill(std::initializer_list<std::vector<Variant>> rows);
  // The display texts of an item in row order (data rows only).
  std::vector<std::string> Column(int itemIndex);
  // The record indexes of the rows, group rows as -1.
  std::vector<int> RowRecords();
  void Clear();
  std::vector<int> DataKinds() const;
  std::vector<int> DataItems() const;

  // The control item of an index (each field serves one).
  TObject* Item(int index) { return Items.at(static_cast<size_t>(index)).get(); }

  std::vector<std::unique_ptr<TObject>> Items;
  TcxDataController dc{nullptr};
  int DataChangedCount = 0;
  int LayoutCount = 0;
  int FocusedRowNotices = 0;
  int FocusedRecordNotices = 0;
  int SelectionNotices = 0;
  int SearchNotices = 0;
  int BookmarkNotices = 0;
  std::vector<TcxDataChangedInfo> DataNotices;
};
