// What a dataset-bound controller keeps over a reload of all its records:
// record indexes do not survive one, so expanded details (with the state
// inside them) and selected records are remembered by their key values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxDBDataController;
class TcxDBDataField;
class TcxSaveObject;

class TcxKeys : public TObject {
  DECLARE_CLASS(TcxKeys, TObject)
public:
  struct TKeyInfo {
    Variant Key;
    int Index = 0; // active relation index, or position in the selection
    std::unique_ptr<TcxSaveObject> SaveObject;
  };

  TcxDBDataController* DataController() const { return FDataController; }
  int Count() const { return static_cast<int>(FKeys.size()); }
  TKeyInfo& Items(int index) { return *FKeys.at(static_cast<size_t>(index)); }

  // Clears, then remembers the controller's state sorted by key.
  void Save(TcxDBDataController* dataController);
  // Applies what was remembered, then forgets it.
  void Restore(TcxDBDataController* dataController);
  // The first remembered key equal to the record's key value.
  bool FindRecordKey(int recordIndex, int& keyIndex);
  void Delete(int index);
  virtual void Clear();

protected:
  virtual void DoSave() = 0;
  virtual void DoRestore() = 0;
  void Add(const Variant& key, int index, std::unique_ptr<TcxSaveObject> saveObject = nullptr);

private:
  TcxDBDataController* FDataController = nullptr;
  std::vector<std::unique_ptr<TKeyInfo>> FKeys;
};

// Records with expanded details, their active relation and their detail's state.
class TcxDetailKeys : public TcxKeys {
  DECLARE_CLASS(TcxDetailKeys, TcxKeys)
protected:
  void DoSave() override;
  void DoRestore() override;
};

// Selected records and their positions in the selection.
class TcxSelectedKeys : public TcxKeys {
  DECLARE_CLASS(TcxSelectedKeys, TcxKeys)
protected:
  void DoSave() override;
  void DoRestore() override;
};

// What a reload keeps of the records the selection, the Shift anchor and
// the bookmark stand on (the selection only when no key tells the records
// apart): the values of each such record. After the reload each entry goes to the one record holding its
// values; an entry whose values are gone (its record was deleted) leaves
// the selection (the anchor and the bookmark go). When two records hold
// the values an entry had, nothing tells which one the user picked, and
// the whole selection, the anchor and the bookmark are given up rather
// than kept on a record the user never chose. An entry whose record still
// stands where it stood with its values is taken to be that record: the
// reload after an edit is posted moves nothing, and costs no search.
class TcxSelectedValues {
public:
  // `selection`: the selection's entries as well as the anchor.
  void Save(TcxDBDataController* dataController, bool selection);
  void Restore(TcxDBDataController* dataController);

private:
  static constexpr int kAnchor = -1, kBookmark = -2;
  struct TEntry {
    int Position;  // in the selection, or kAnchor or kBookmark
    int Record;    // where it stood before the reload
    std::string Values;
  };
  std::vector<TEntry> FEntries;
  bool FSaved = false;
  bool FSelection = false;
};

class TcxSaveObject : public TObject {
  DECLARE_CLASS(TcxSaveObject, TObject)
public:
  TcxDetailKeys DetailKeys;
  TcxSelectedKeys SelectedKeys;
  TcxSelectedValues SelectedValues;
  void Save(TcxDBDataController* dataController);
  void Restore(TcxDBDataController* dataController);
};

}  // namespace tarnel::datacontroller
