// The dataset adapter registries and the default adapters.
#include "datacontroller/db/dbadapters.h"

#include <memory>

#include "dataaccess/store/memdataset.h"
#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/storage/variants.h"
#include "platform/db/dataset.h"
#include "platform/db/dbtypes.h"
#include "platform/db/params.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Chooses behaviour by the class of a dataset. Two lists, made on first use, map dataset classes
// to adapter objects; one kind of adapter rewrites filter operators and filter conditions, the
// other restricts a detail dataset to its master record by query parameters or by locating.
// Registration keeps ancestors before descendants, and the lookup depends on that order. A caller
// finds an index by the dataset's class and then takes the adapter at it, which stays owned by the
// list.
IMPLEMENT_CLASS(TcxDBAdapterItem)
IMPLEMENT_CLASS(TcxDBAdapterList)
IMPLEMENT_CLASS(TcxDBFilterOperatorAdapter)
IMPLEMENT_CLASS(TcxMemDataSetFilterOperatorAdapter)
IMPLEMENT_CLASS(TcxDBProviderDetailFilterAdapter)
IMPLEMENT_CLASS(TcxFilterSQLNullOperator)
IMPLEMENT_CLASS(TcxFilterSQLNotNullOperator)

bool TcxDBAdapterList::Find(TClass dataSetClass, int& index) const {
  // Descendants stand after their ancestors, so the first hit from the end is the nearest
  // registered class. With TDataSet and TMemDataSet registered, a class derived from TMemDataSet
  // stops at TMemDataSet and does not reach TDataSet.
  for (int i = Count() - 1; i >= 0; --i) {
    TClass cls = FItems[static_cast<size_t>(i)]->DataSetClass();
    if (dataSetClass->InheritsFrom(cls)) {
      index = i;
      return true;
    }
    // Lower entries overwrite the index, so after a miss it names the first descendant, the place
    // before which RegisterAdapter must insert.
    if (cls->InheritsFrom(dataSetClass)) index = i;
  }
  return false;
}

void TcxDBAdapterList::RegisterAdapter(TClass dataSetClass, TClass adapterClass) {
  std::unique_ptr<TObject> made(adapterClass->NewInstance());
  auto* item = dynamic_cast<TcxDBAdapterItem*>(made.get());
  if (!item) throw EInvalidOperation(std::string(adapterClass->ClassName()) + " is not a dataset adapter class");
  // Ownership passes on only after the class check; an object of a wrong class is still freed by
  // the unique_ptr when the exception leaves.
  made.release();
  item->FDataSetClass = dataSetClass;
  int index = -1;
  if (Find(dataSetClass, index)) {
    // Placed after the entry found, a second adapter for the same class is met first by Find and
    // so replaces the earlier one until it is unregistered.
    FItems.insert(FItems.begin() + index + 1, item);
  } else if (index == -1) {
    FItems.push_back(item);
  } else {
    FItems.insert(FItems.begin() + index, item);
  }
}

void TcxDBAdapterList::UnregisterAdapter(TClass dataSetClass, TClass adapterClass) {
  for (int i = Count() - 1; i >= 0; --i) {
    TcxDBAdapterItem* item = FItems[static_cast<size_t>(i)];
    // Both classes must match exactly, so adapters registered for ancestors or descendants stay.
    // Going backwards keeps the remaining indexes valid after an erase.
    if (item->DataSetClass() == dataSetClass && item->ClassType() == adapterClass) {
      FItems.erase(FItems.begin() + i);
      delete item;
    }
  }
}

void TcxDBAdapterList::Clear() {
  // The list is emptied before the entries are deleted, so it holds no pointer to a freed adapter
  // meanwhile.
  std::vector<TcxDBAdapterItem*> items;
  items.swap(FItems);
  for (TcxDBAdapterItem* item : items) delete item;
}

void TcxDBFilterOperatorAdapter::PrepareOperatorClass(TcxFilterCriteriaItem*, TDataSet* dataSet,
                                                      TClass& operatorClass) {
  if (!dataSet || !operatorClass) return;
  if (!operatorClass->InheritsFrom(&TcxFilterNullOperator::StaticClass())) return;
  // The dataset is recognised by its class name: one containing "Query" in any letter case gets
  // the SQL forms, any other keeps the operator it came with.
  if (AnsiUpperCase(dataSet->ClassName()).find(AnsiUpperCase("Query")) == std::string::npos) return;
  operatorClass = operatorClass->InheritsFrom(&TcxFilterNotNullOperator::StaticClass())
                      ? &TcxFilterSQLNotNullOperator::StaticClass()
                      : &TcxFilterSQLNullOperator::StaticClass();
}

bool TcxDBFilterOperatorAdapter::GetDataSetItemExpression(TcxFilterCriteriaItem*, TDataSet*, std::string&) {
  return false;
}

bool TcxMemDataSetFilterOperatorAdapter::GetDataSetItemExpression(TcxFilterCriteriaItem* item, TDataSet*,
                                                                  std::string& text) {
  TcxFilterOperator* op = item->Operator();
  TcxFilterCriteria* criteria = item->GetCriteria();
  const Variant& value = item->Value();
  // Null tests, ranges, lists and the relative dates read alike in both
  // grammars; the store compares those values whole.
  if (!op || !criteria || VarIsNull(value) || op->InheritsFrom(&TcxFilterNullOperator::StaticClass())) return false;
  std::string sign, operand;
  if (op->InheritsFrom(&TcxFilterLikeOperator::StaticClass())) {
    // Wildcards are ASCII characters; a byte of a longer UTF-8 character
    // is never one.
    std::string pattern = VarToStr(value);
    // With "%" as the criteria's wildcard, "Jo%" becomes "Jo*". The bytes are changed in place,
    // one for one.
    for (char& c : pattern) {
      if (static_cast<unsigned char>(c) >= 0x80) continue;
      if (c == criteria->PercentWildcard()) c = '*';
      else if (c == criteria->UnderscoreWildcard()) c = '_';
    }
    sign = op->InheritsFrom(&TcxFilterNotLikeOperator::StaticClass()) ? "NOT LIKE" : "LIKE";
    operand = QuotedStr(pattern);
  } else if (op->InheritsFrom(&TcxFilterEqualOperator::StaticClass()) && VarIsStr(value)) {
    sign = op->InheritsFrom(&TcxFilterNotEqualOperator::StaticClass()) ? "NOT IN" : "IN";
    // QuotedStr doubles inner quotes: the value O'Neil gives IN ('O''Neil').
    operand = "(" + QuotedStr(VarToStr(value)) + ")";
  } else {
    return false;
  }
  std::string field;
  criteria->GetItemFieldText(item, false, field);
  text = field + " " + sign + " " + operand;
  return true;
}

namespace {

TParams* ParamsOf(TDataSet* dataSet) {
  if (!IsPublishedProp(dataSet, "Params")) return nullptr;
  return dynamic_cast<TParams*>(GetObjectProp(dataSet, "Params"));
}

std::vector<std::string> Names(const std::string& names) {
  std::vector<std::string> result;
  for (size_t pos = 0; pos < names.size();) result.push_back(ExtractFieldName(names, pos));
  return result;
}

Variant ValueAt(const Variant& values, size_t index, size_t count) {
  // A lone name may come with a plain value. Otherwise the element is counted from the array's own
  // low bound, and a plain value given for several names reads as Null.
  if (count == 1 && !VarIsArray(values)) return values;
  return VarIsArray(values) ? VarArrayGet(values, {VarArrayLowBound(values, 1) + static_cast<int>(index)}) : Null();
}

} // namespace

// Compares the values the parameters hold now with the wanted ones. A dataset without a published
// Params property is not current, and the first difference decides.
bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* dataSet, const std::string& paramNames,
                                                      const Variant& values) {
  TParams* params = ParamsOf(dataSet);
  if (!params) return false;
  std::vector<std::string> names = Names(paramNames);
  for (size_t i = 0; i < names.size(); ++i)
    if (!cxVarCompareEquals(params->ParamByName(names[i])->Value(), ValueAt(values, i, names.size()))) return false;
  return true;
}

void TcxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* dataSet, const std::string& paramNames, bool& reOpened,
                                                 const Variant& values) {
  TParams* params = ParamsOf(dataSet);
  if (!params) return;
  // With the parameters already right the open result is reused: the cursor goes to its first
  // record and reOpened stays as the caller set it.
  if (IsCurrentQuery(dataSet, paramNames, values)) {
    dataSet->First();
    return;
  }
  std::vector<std::string> names = Names(paramNames);
  dataSet->DisableControls();
  try {
    // The parameters are set between Close and Open so that the new result is fetched with them. A
    // failure enables the controls again and leaves reOpened untouched.
    dataSet->Close();
    for (size_t i = 0; i < names.size(); ++i) params->ParamByName(names[i])->SetValue(ValueAt(values, i, names.size()));
    dataSet->Open();
  } catch (...) {
    dataSet->EnableControls();
    throw;
  }
  dataSet->EnableControls();
  reOpened = true;
}

void TcxDBProviderDetailFilterAdapter::DetailFirst(TDataSet* dataSet, const std::string& paramNames, bool& reOpened,
                                                   bool sqlMode, const Variant& values) {
  if (sqlMode) {
    ReopenSQL(dataSet, paramNames, reOpened, values);
  } else {
    dataSet->Locate(paramNames, values, {});
  }
}

TcxDBAdapterList& cxGetFilterOperatorAdapters() {
  static TcxDBAdapterList list;
  // The second static runs its registrations once, after the list exists; later calls return the
  // filled list.
  static const bool registered =
      (list.RegisterAdapter(&TDataSet::StaticClass(), &TcxDBFilterOperatorAdapter::StaticClass()),
       list.RegisterAdapter(&TMemDataSet::StaticClass(), &TcxMemDataSetFilterOperatorAdapter::StaticClass()), true);
  (void)registered;
  return list;
}

TcxDBAdapterList& cxGetDetailFilterAdapters() {
  static TcxDBAdapterList list;
  static const bool registered =
      (list.RegisterAdapter(&TDataSet::StaticClass(), &TcxDBProviderDetailFilterAdapter::StaticClass()), true);
  (void)registered;
  return list;
}

TcxDBFilterOperatorAdapter* cxGetDBFilterOperatorAdapter(TDataSet* dataSet) {
  if (!dataSet) return nullptr;
  TcxDBAdapterList& list = cxGetFilterOperatorAdapters();
  int index = -1;
  if (!list.Find(dataSet->ClassType(), index)) return nullptr;
  return dynamic_cast<TcxDBFilterOperatorAdapter*>(list.Items(index));
}

}  // namespace tarnel::datacontroller
