// Master-detail: the relations of a master controller, and the detail
// object each master record keeps with its link objects per relation.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/object.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

class TcxCustomDataController;
class TcxCustomDataField;
class TcxCustomDataRelationList;

// One master record's state for one relation. Owns its link object.
class TcxDetailInfoObject : public TObject {
  DECLARE_CLASS(TcxDetailInfoObject, TObject)
public:
  ~TcxDetailInfoObject() override { delete LinkObject; }
  TObject* LinkObject = nullptr;
  bool HasChildren = false;
  bool HasChildrenAssigned = false;
};

// The details of one master record: which relation is shown, whether they
// are expanded, and an info object per relation (entries may be empty).
class TcxDetailObject : public TObject {
  DECLARE_CLASS(TcxDetailObject, TObject)
public:
  ~TcxDetailObject() override { Clear(); }
  int ActiveRelationIndex = -1;
  bool Expanded = false;

  void Clear();
  bool ClearHasChildren();
  void FreeInfo(int index);
  void SetInfoCount(int count);
  TcxDetailInfoObject* GetInfo(int index) const;
  int GetInfoCount() const { return static_cast<int>(FInfoObjects.size()); }
  bool IsEmpty() const;
  TObject* GetLinkObject(int index) const;
  void SetInfo(int index, TcxDetailInfoObject* info);
  void SetLinkObject(int index, TObject* linkObject);

private:
  std::vector<TcxDetailInfoObject*> FInfoObjects; // owned
};

// A relation of a master: the control item under which the detail is shown
// and the pattern detail controller the application configures.
class TcxCustomDataRelation : public TObject {
  DECLARE_CLASS(TcxCustomDataRelation, TObject)
public:
  using CreateArgType = TcxCustomDataRelationList;
  explicit TcxCustomDataRelation(TcxCustomDataRelationList* relationList);
  ~TcxCustomDataRelation() override;

  TcxCustomDataController* DetailDataController() const { return FDetailDataController; }
  TObject* Item() const { return FItem; }
  TcxCustomDataRelationList* RelationList() const { return FRelationList; }

  virtual void RemoveDataField(TcxCustomDataField* field) {}
  virtual void Assign(TcxCustomDataRelation* source) {}
  void Changed();
  TcxCustomDataController* GetDataController() const;
  int GetIndex() const;

private:
  friend class TcxCustomDataRelationList;
  friend class TcxCustomDataController;
  TcxCustomDataController* FDetailDataController = nullptr;
  TObject* FItem = nullptr;
  TcxCustomDataRelationList* FRelationList;
};

class TcxCustomDataRelationList : public TObject {
  DECLARE_CLASS(TcxCustomDataRelationList, TObject)
public:
  explicit TcxCustomDataRelationList(TcxCustomDataController* dataController) : FDataController(dataController) {}
  ~TcxCustomDataRelationList() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxCustomDataField* DataField() const { return FDataField; }

  TcxCustomDataRelation* Add(TObject* item);
  void Assign(TcxCustomDataRelationList* source);
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void Clear();
  TcxCustomDataRelation* FindByItem(TObject* item) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TcxCustomDataRelation* GetItem(int index) const { return FItems.at(static_cast<size_t>(index)); }
  TcxDetailObject* GetDetailObject(int recordIndex);
  bool ClearDetailObject(int recordIndex, int relationIndex);
  bool IsDetailCreated(int recordIndex, int relationIndex);
  bool HasNoDetailControllers() const;
  void RemoveDataField(TcxCustomDataField* field);
  void Changed(TcxCustomDataRelation* relation);
  // The detail object stored for a record, without creating or checking.
  TcxDetailObject* ReadDetailObject(int recordIndex);

private:
  friend class TcxCustomDataRelation;
  void WriteDetailObject(int recordIndex, TcxDetailObject* object);
  TcxCustomDataController* FDataController;
  TcxCustomDataField* FDataField = nullptr;
  std::vector<TcxCustomDataRelation*> FItems; // owned
  int FLockCount = 0;
  bool FDestroying = false;
};

}  // namespace tarnel::datacontroller
