// A small criteria over a table of records: each column is an item link with
// an ID, a name and a caption; records are rows of variants.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/filters/filtercriteria.h"

using namespace tarnel::datacontroller;

class TTestColumn : public TObject {
public:
  TTestColumn(int id, std::string name, std::string caption)
      : ID(id), Name(std::move(name)), Caption(std::move(caption)) {}
  int ID;
  std::string Name, Caption;
};

class TTestCriteria;

class TTestCriteriaItem : public TcxFilterCriteriaItem {
  DECLARE_CLASS(TTestCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  void GetDataValue(int recordIndex, Variant& value) override;
  void GetFieldCaption(std::string& text) override;
  void GetFieldName(std::string& text) override;
};

class TTestCriteria : public TcxFilterCriteria {
  DECLARE_CLASS(TTestCriteria, TcxFilterCriteria)
public:
  TTestCriteria();
  int GetIDByItemLink(TObject* itemLink) override;
  TObject* GetItemLinkByID(int id) override;
  TClass GetItemClass() override { return &TTestCriteriaItem::StaticClass(); }

  TTestColumn* Column(int index) { return Columns[static_cast<size_t>(index)].get(); }
  // The records that fit, by index.
  std::vector<int> Fitting();

  std::vector<std::unique_ptr<TTestColumn>> Columns;
  std::vector<std::vector<Variant>> Records;
  int ChangeCount = 0;
};
