// Behaviour that depends on the kind of dataset, kept in adapter objects
// registered per dataset class (the most specific registered ancestor
// decides), and the null operators of dataset filter texts.
#pragma once

#include <string>
#include <vector>

#include "datacontroller/filters/filteroperators.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

class TDataSet;

namespace tarnel::datacontroller {

class TcxFilterCriteriaItem;

class TcxDBAdapterItem : public TObject {
  DECLARE_CLASS(TcxDBAdapterItem, TObject)
public:
  TClass DataSetClass() const { return FDataSetClass; }

private:
  friend class TcxDBAdapterList;
  TClass FDataSetClass = nullptr;
};

// Entries of ancestor classes always come before those of their descendants.
class TcxDBAdapterList : public TObject {
  DECLARE_CLASS(TcxDBAdapterList, TObject)
public:
  ~TcxDBAdapterList() override { Clear(); }

  // Scans from the last entry: true with the entry of `dataSetClass` or its
  // nearest registered ancestor. On a miss `index` is the first entry of a
  // descendant of `dataSetClass`, or stays as the caller set it.
  virtual bool Find(TClass dataSetClass, int& index) const;
  virtual void RegisterAdapter(TClass dataSetClass, TClass adapterClass);
  virtual void UnregisterAdapter(TClass dataSetClass, TClass adapterClass);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxDBAdapterItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }

private:
  std::vector<TcxDBAdapterItem*> FItems; // owned
};

class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  DECLARE_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
public:
  // Null tests of query datasets are written "IS NULL" / "IS NOT NULL".
  virtual void PrepareOperatorClass(TcxFilterCriteriaItem* item, TDataSet* dataSet, TClass& operatorClass);
  // The condition of one leaf as the dataset's own Filter must read it;
  // false leaves the criteria's text (the SQL-like one), which is what
  // this adapter does.
  virtual bool GetDataSetItemExpression(TcxFilterCriteriaItem* item, TDataSet* dataSet, std::string& text);
};

// The record store's memory dataset (every query of the data-access layer
// is one): its filter matches texts with "*" and "_" in both "=" and LIKE
// and knows no escape. Equality of texts is written as a one-element IN
// list, which compares whole values, and LIKE patterns get the store's
// wildcards in place of the criteria's.
class TcxMemDataSetFilterOperatorAdapter : public TcxDBFilterOperatorAdapter {
  DECLARE_CLASS(TcxMemDataSetFilterOperatorAdapter, TcxDBFilterOperatorAdapter)
public:
  bool GetDataSetItemExpression(TcxFilterCriteriaItem* item, TDataSet* dataSet, std::string& text) override;
};

// How a detail dataset is restricted to the current master record.
// `values` is one value, or an array with one element per name.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  DECLARE_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
public:
  virtual bool IsCurrentQuery(TDataSet* dataSet, const std::string& paramNames, const Variant& values);
  virtual void ReopenSQL(TDataSet* dataSet, const std::string& paramNames, bool& reOpened, const Variant& values);
  virtual void DetailFirst(TDataSet* dataSet, const std::string& paramNames, bool& reOpened, bool sqlMode,
                           const Variant& values);
};

CX_FILTER_OPERATOR(TcxFilterSQLNullOperator, TcxFilterNullOperator)
  void GetExpressionSign(std::string& text) override { text = "IS"; }
};
CX_FILTER_OPERATOR(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
  void GetExpressionSign(std::string& text) override { text = "IS NOT"; }
};

// The two registries, made on first use with their default entries: TDataSet
// in both, and the memory dataset among the filter operator adapters.
TcxDBAdapterList& cxGetFilterOperatorAdapters();
TcxDBAdapterList& cxGetDetailFilterAdapters();
// The filter operator adapter of the dataset's class; nullptr for no dataset
// or no entry.
TcxDBFilterOperatorAdapter* cxGetDBFilterOperatorAdapter(TDataSet* dataSet);

}  // namespace tarnel::datacontroller
