// The record objects in front of a view's data-controller rows and the
// view data that holds them; a record is short-lived: every change of the
// row set rebuilds them, so nothing keeps one across data changes.
#pragma once

#include "grid/viewinfo/gridviewinfo.h"

class TcxCustomGridTableViewData;

class TcxCustomGridRecord : public TObject {
  DECLARE_CLASS(TcxCustomGridRecord, TObject)
public:
  // Index -1 is the new-item record.
  TcxCustomGridRecord(TcxCustomGridTableViewData* viewData, int index) : FViewData(viewData), FIndex(index) {}
  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  int Index() const { return FIndex; }
  bool IsNewItemRecord() const;

private:
  TcxCustomGridTableViewData* FViewData;
  int FIndex;
};

class TcxCustomGridTableViewData : public TcxCustomGridViewData {
  DECLARE_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
public:
  using TcxCustomGridViewData::TcxCustomGridViewData;
  virtual int GetRecordCount() { return 0; }
  // nullptr for an index outside the records.
  virtual TcxCustomGridRecord* GetRecord(int index) { return nullptr; }
  // The new-item row's record, present only while the view has that row.
  virtual TcxCustomGridRecord* NewItemRecord() { return nullptr; }
};
