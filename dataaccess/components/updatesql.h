// TCustomDAUpdateSQL: the statements a dataset writes its changes with.
#pragma once

#include <memory>

#include "platform/classes/component.h"
#include "platform/db/dbtypes.h"

class TStrings;
class TStringList;

namespace tarnel::dataaccess {

class TCustomDADataSet;

// Modify, insert, delete and refresh statements for the dataset whose
// UpdateObject this is. Their parameters follow the dataset's update
// rules: a parameter named like a field takes its new value, "OLD_" and
// the name its old value.
class TCustomDAUpdateSQL : public TComponent {
  DECLARE_CLASS(TCustomDAUpdateSQL, TComponent)
public:
  explicit TCustomDAUpdateSQL(TComponent* owner);
  ~TCustomDAUpdateSQL() override;

  virtual TStrings* GetSQL(TUpdateKind kind) const;
  void SetSQL(TUpdateKind kind, TStrings* value);
  TStrings* ModifySQL() const { return GetSQL(ukModify); }
  TStrings* InsertSQL() const { return GetSQL(ukInsert); }
  TStrings* DeleteSQL() const { return GetSQL(ukDelete); }
  void SetModifySQL(TStrings* value) { SetSQL(ukModify, value); }
  void SetInsertSQL(TStrings* value) { SetSQL(ukInsert, value); }
  void SetDeleteSQL(TStrings* value) { SetSQL(ukDelete, value); }
  TStrings* RefreshSQL() const;
  void SetRefreshSQL(TStrings* value);

  virtual TCustomDADataSet* GetDataSet() const { return FDataSet; }
  virtual void SetDataSet(TCustomDADataSet* value) { FDataSet = value; }
  // Runs the statement of `kind` for the dataset's current record; raises
  // "<name>: Update object has no dataset" without one.
  virtual void Apply(TUpdateKind kind) { ExecSQL(kind); }
  void ExecSQL(TUpdateKind kind);

private:
  std::unique_ptr<TStringList> FRefreshSQL;
  TCustomDADataSet* FDataSet = nullptr;
  std::unique_ptr<TStringList> FSQLText[3];
};

}  // namespace tarnel::dataaccess
