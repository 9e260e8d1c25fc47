// The lookup DB grid: the lookup grid over a dataset. Its data controller
// is a dataset data controller, each column is bound to a field by name,
// and each column's defaults and default editor follow its field.
#pragma once

#include <string>
#include <vector>

#include "datacontroller/db/dbdatacontroller.h"
#include "editors_ext/dbrepository/dbeditdefaultvaluesprovider.h"
#include "editors_ext/lookupgrid/lookupgrid.h"
#include "editors_ext/namespace.h"

class TDataSource;

namespace tarnel::editors_ext {

class TcxCustomLookupDBGrid;

// The list neither follows nor inserts into the dataset's current record.
class TcxLookupGridDBDataController : public TcxDBDataController {
  DECLARE_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
public:
  using CreateArgType = TComponent;
  explicit TcxLookupGridDBDataController(TComponent* owner);
  TcxCustomLookupDBGrid* Grid() const;
  // The grid's columns are the items.
  TObject* GetItem(int index) override;
  void DoGridModeScrolled() override;
};

// A column's provider: the display format counts as defined when the data
// controller keeps the column's texts, whatever the field says.
class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  DECLARE_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  explicit TcxLookupDBGridDefaultValuesProvider(TPersistent* owner) : TcxCustomDBEditDefaultValuesProvider(owner) {}
  bool IsDisplayFormatDefined(bool) override;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  DECLARE_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
public:
  explicit TcxLookupDBGridColumn(TCollection* collection);
  void Assign(TPersistent* source) override;

  std::string FieldName() const;
  void SetFieldName(const std::string& value);
  TcxCustomLookupDBGrid* DBGrid() const;
  // The dataset field of the column; nullptr when its name names none.
  TField* GetField() const;
  // Binds the column's provider to its current field object.
  void InitDefaultValuesProvider();

  std::string GetDefaultCaption() const override;
  TcxEditRepositoryItem* GetDefaultRepositoryItem() const override;
  int GetDefaultWidth() const override;
  TClass GetDefaultValuesProviderClass() const override;
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  DECLARE_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
public:
  using TcxLookupGridColumns::TcxLookupGridColumns;
  TcxLookupDBGridColumn* Add() { return static_cast<TcxLookupDBGridColumn*>(TcxLookupGridColumns::Add()); }
  TcxLookupDBGridColumn* Items(int index) const {
    return static_cast<TcxLookupDBGridColumn*>(TcxLookupGridColumns::Items(index));
  }
  // The first column of that field name, ignoring case; nullptr when none.
  TcxLookupDBGridColumn* ColumnByFieldName(const std::string& fieldName) const;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  DECLARE_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
public:
  explicit TcxCustomLookupDBGrid(TComponent* owner);

  TcxLookupGridDBDataController* DataController() const {
    return static_cast<TcxLookupGridDBDataController*>(TcxCustomLookupGrid::DataController());
  }
  TcxLookupDBGridColumns* Columns() const {
    return static_cast<TcxLookupDBGridColumns*>(TcxCustomLookupGrid::Columns());
  }
  void SetColumns(TcxLookupDBGridColumns* value) { Columns()->Assign(value); }
  void SetOptions(TcxLookupGridOptions* value) { Options()->Assign(value); }
  TDataSource* DataSource() const { return DataController()->GetDataSource(); }
  void SetDataSource(TDataSource* value) { DataController()->SetDataSource(value); }
  std::string KeyFieldNames() const { return DataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const std::string& value) { DataController()->SetKeyFieldNames(value); }

  // One column per name, inside one update.
  virtual void CreateColumns(const std::vector<std::string>& fieldNames);
  // Replaces the columns with one per name of a ";"-separated list; the
  // names are trimmed.
  void SetColumnsByFieldNames(const std::string& fieldNames);

  TClass GetColumnClass() const override { return &TcxLookupDBGridColumn::StaticClass(); }
  TClass GetDataControllerClass() const override { return &TcxLookupGridDBDataController::StaticClass(); }
  void DataChanged() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;

private:
  // In grid mode over a sequenced dataset the vertical bar shows the
  // dataset position instead of rows.
  bool ScrollsByRecNo();
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
  DECLARE_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)
public:
  using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};

}  // namespace tarnel::editors_ext
