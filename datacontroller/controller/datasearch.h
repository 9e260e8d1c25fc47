// Finding records: the incremental search over one item's display texts,
// and locate objects that find a record by the values of a key record.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Declares an incremental text search and a small family of locate objects, all working on a
// controller they point to but do not own. The search keeps only its lock here and reads its other
// state from the controller. A locate object is filled through ReadData and asked through
// FindRecordIndex; the derived classes differ in which fields they compare.
class TcxCustomDataController;
class TcxCustomDataField;
class TcxValueDefReader;

class TcxDataControllerSearch : public TObject {
  DECLARE_CLASS(TcxDataControllerSearch, TObject)
public:
  explicit TcxDataControllerSearch(TcxCustomDataController* dataController) : FDataController(dataController) {}

  bool Locate(int itemIndex, const std::string& text);
  bool LocateNext(bool forward);
  void Cancel();
  int GetItemIndex() const;
  bool GetSearching() const;
  std::string GetSearchText() const;
  void SetItemIndex(int itemIndex);
  // True while the search itself is moving the focus.
  bool Locked() const { return FLocked; }

private:
  // Both ends are positions in the record list and are included; returns the first matching
  // position or -1.
  int DoSearch(int from, int to, bool forward, const std::string& text);
  void FocusRow(int recordListIndex);
  TcxCustomDataController* FDataController;
  bool FLocked = false;
};

// Holds the wanted values in an internal storage record of the controller.
class TcxDataControllerLocateObject : public TObject {
  DECLARE_CLASS(TcxDataControllerLocateObject, TObject)
public:
  explicit TcxDataControllerLocateObject(TcxCustomDataController* dataController) : FDataController(dataController) {}
  ~TcxDataControllerLocateObject() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  int InternalRecordIndex() const { return FInternalRecordIndex; }
  // Can be called repeatedly; a later ReadData appends a new record.
  virtual void ReleaseRecord();
  virtual int FindRecordIndex() = 0;
  void ReadData(TcxValueDefReader* reader);

private:
  TcxCustomDataController* FDataController;
  // 0 means that no record is held.
  int FInternalRecordIndex = 0;
};

class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
  DECLARE_CLASS(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
public:
  using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
  // Filled by the caller; FindRecordIndex passes it on as it stands.
  std::vector<TcxCustomDataField*> Fields;
  int FindRecordIndex() override;
};

class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
  DECLARE_CLASS(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)
public:
  explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* dataController);
  int Level() const { return FLevel; }
  // Levels count from 0, and level n compares the first n + 1 grouping fields.
  void SetLevel(int value);
  const std::vector<TcxCustomDataField*>& Fields() const { return FFields; }
  bool FindGroupRecordEnabled() const { return FFindGroupRecordEnabled; }
  int FindRecordIndex() override;

private:
  // The grouping fields in order, copied at construction; a later regrouping is not followed.
  std::vector<TcxCustomDataField*> FFields;
  // The leading part of FFields for the current level, rebuilt by SetLevel.
  std::vector<TcxCustomDataField*> FFindFields;
  int FLevel = -1;
  bool FFindGroupRecordEnabled = true;
};

}  // namespace tarnel::datacontroller
