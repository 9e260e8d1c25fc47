// The change requests a table view raises for one record's data and for
// the focused record (the data change itself is one of the framework's).
#pragma once

#include "grid/framework/gridchanges.h"
#include "grid/records/gridrecord.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;

// Recalculates and repaints one record shown on screen, for one item or
// the whole record (Item nullptr). The record is kept by its place: while
// the change waits, scrolling may release its object, and the record found
// there then has no layout to recalculate.
class TcxGridRecordChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)
public:
  TcxGridRecordChange(TcxCustomGridView* gridView, TcxCustomGridTableItem* item, int recordIndex,
                      TcxCustomGridRecord* record)
      : TcxCustomGridViewChange(gridView), Record(TcxGridRecordRef::Of(record)), RecordIndex(recordIndex),
        Item(item) {}
  TcxGridRecordRef Record;
  int RecordIndex;
  TcxCustomGridTableItem* Item;
  void Execute() override;
  // A later layout, size or data change of this very view recalculates
  // the record anyway (one for the whole grid does not make it superfluous).
  bool IsCompatibleWith(TcxCustomGridChange* change) override;
  bool IsEqual(TcxCustomGridChange* change) override;
};

class TcxGridFocusedRecordChange : public TcxCustomGridViewChange {
  DECLARE_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)
public:
  TcxGridFocusedRecordChange(TcxCustomGridView* gridView, bool newItemRecordFocusingChanged, int focusedRecordIndex,
                             int prevFocusedRecordIndex)
      : TcxCustomGridViewChange(gridView), PrevFocusedRecordIndex(prevFocusedRecordIndex),
        FocusedRecordIndex(focusedRecordIndex), NewItemRecordFocusingChanged(newItemRecordFocusingChanged) {}
  int PrevFocusedRecordIndex;
  int FocusedRecordIndex;
  bool NewItemRecordFocusingChanged;
  // The view info's count of repainted layouts when the change was asked
  // for (-1: unknown); a layout made since has painted the focus anew.
  int RepaintedLayoutsAsked = -1;
  void Execute() override;
};

}  // namespace tarnel::grid
