// Master-detail relations, the detail objects of master records, and the
// master and detail operations of the data controller.
#include "datacontroller/controller/datarelations.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "platform/rtl/exceptions.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// Gives each master record its detail data. A relation list keeps one internal field in the
// master's storage, whose value points to a detail object with one slot per relation. A slot holds
// the link object, from which the clone controller is reached, and a cached answer on whether
// children exist. Objects and links are made on demand, by GetDetailObject and
// GetDetailLinkObject, while ReadDetailObject only looks. Relations and detail controllers point
// at each other, so both ends are cleared whenever one goes. A change to the relations empties the
// details, and FMasterRecordIndex in the clones must follow inserts and deletes of master records.
IMPLEMENT_CLASS(TcxDetailInfoObject)
IMPLEMENT_CLASS(TcxDetailObject)
IMPLEMENT_CLASS(TcxCustomDataRelation)
IMPLEMENT_CLASS(TcxCustomDataRelationList)

// --- Detail objects -------------------------------------------------------

void TcxDetailObject::Clear() {
  // The list is emptied by the swap before anything is deleted, so code that runs during the
  // deletes finds no slots instead of pointers to freed infos.
  std::vector<TcxDetailInfoObject*> items;
  items.swap(FInfoObjects);
  for (TcxDetailInfoObject* info : items) delete info;
}

// Drops only the cached flag and leaves links alone, so HasDetailChildren asks the provider again
// next time. The result tells the caller whether anything was cached at all.
bool TcxDetailObject::ClearHasChildren() {
  bool any = false;
  for (TcxDetailInfoObject* info : FInfoObjects)
    if (info && info->HasChildrenAssigned) {
      info->HasChildrenAssigned = false;
      any = true;
    }
  return any;
}

// The slot is set to null before the delete and stays in the list, because slots are addressed by
// relation index and removing one would shift those after it. An index out of range is ignored.
void TcxDetailObject::FreeInfo(int index) {
  if (index < 0 || index >= GetInfoCount()) return;
  TcxDetailInfoObject* info = FInfoObjects[static_cast<size_t>(index)];
  FInfoObjects[static_cast<size_t>(index)] = nullptr;
  delete info;
}

// Only grows: an object with 1 slot asked for 3 gets two null slots, and asked for 2 afterwards it
// keeps 3. The active relation is -1 without slots, and a negative one becomes 0 as soon as there
// is a slot.
void TcxDetailObject::SetInfoCount(int count) {
  if (GetInfoCount() < count) FInfoObjects.resize(static_cast<size_t>(count), nullptr);
  if (FInfoObjects.empty()) {
    ActiveRelationIndex = -1;
  } else if (ActiveRelationIndex < 0) {
    ActiveRelationIndex = 0;
  }
}

// Null means either an index out of range or a slot not filled yet; callers treat the two alike.
TcxDetailInfoObject* TcxDetailObject::GetInfo(int index) const {
  return index >= 0 && index < GetInfoCount() ? FInfoObjects[static_cast<size_t>(index)] : nullptr;
}

// An info that only caches the answer about children has no link object, so it still counts as
// empty.
bool TcxDetailObject::IsEmpty() const {
  return std::none_of(FInfoObjects.begin(), FInfoObjects.end(), [](auto* i) { return i && i->LinkObject; });
}

TObject* TcxDetailObject::GetLinkObject(int index) const {
  TcxDetailInfoObject* info = GetInfo(index);
  return info ? info->LinkObject : nullptr;
}

// Takes ownership of info and deletes what the slot held, unless it is the same pointer. The list
// grows as needed: index 2 on an empty list gives three slots, the first two null.
void TcxDetailObject::SetInfo(int index, TcxDetailInfoObject* info) {
  if (index < 0) return;
  if (GetInfoCount() <= index) FInfoObjects.resize(static_cast<size_t>(index) + 1, nullptr);
  if (FInfoObjects[static_cast<size_t>(index)] != info) delete FInfoObjects[static_cast<size_t>(index)];
  FInfoObjects[static_cast<size_t>(index)] = info;
}

// Makes the info on demand, so a link can be stored before anyone asked about children. The
// previous link object is deleted, but setting the same one again must not free it, hence the
// comparison.
void TcxDetailObject::SetLinkObject(int index, TObject* linkObject) {
  if (index < 0) return;
  if (!GetInfo(index)) SetInfo(index, new TcxDetailInfoObject);
  TcxDetailInfoObject* info = GetInfo(index);
  if (info->LinkObject != linkObject) delete info->LinkObject;
  info->LinkObject = linkObject;
}

// --- Relations ------------------------------------------------------------

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* relationList) : FRelationList(relationList) {}

// Detaches in a fixed order: first the relation's own detail controller, then the clones, then the
// entry in the list. The clones are found by this relation's index, so that step has to run while
// the relation is still listed.
TcxCustomDataRelation::~TcxCustomDataRelation() {
  if (FDetailDataController) {
    TcxCustomDataController* detail = FDetailDataController;
    // Cleared before the call, so the detail no longer finds itself in this relation and
    // InternalSetMasterRelation takes the branch that drops its record source. The pattern flag is
    // passed back unchanged.
    FDetailDataController = nullptr;
    detail->SetMasterRelation(nullptr, detail->IsPattern());
  }
  TcxCustomDataRelationList* list = FRelationList;
  if (!list) return;
  // Clones of this relation must not keep pointing at it.
  TcxCustomDataController* master = list->DataController();
  // Must be read before the erase below, after which it would be -1 and match no slot.
  int index = GetIndex();
  if (list->DataField() && !master->IsDestroying()) {
    for (int r = 0; r < master->GetRecordCount(); ++r) {
      TcxDetailObject* object = list->ReadDetailObject(r);
      if (!object) continue;
      if (TcxCustomDataController* clone = master->GetDetailDataControllerByLinkObject(object->GetLinkObject(index)))
        if (clone->FMasterRelation == this) clone->FMasterRelation = nullptr;
    }
  }
  auto it = std::find(list->FItems.begin(), list->FItems.end(), this);
  if (it != list->FItems.end()) list->FItems.erase(it);
  // Runs after the erase, so Changed sees the remaining relations: with none left it deletes the
  // data field, otherwise it clears the details, whose slots were numbered by the old positions.
  if (!list->FDestroying) list->Changed(nullptr);
}

void TcxCustomDataRelation::Changed() {
  if (FRelationList) FRelationList->Changed(this);
}

TcxCustomDataController* TcxCustomDataRelation::GetDataController() const { return FRelationList->DataController(); }

// The position in the list is also the slot number in every detail object. A relation that is not
// listed gives -1.
int TcxCustomDataRelation::GetIndex() const {
  auto& items = FRelationList->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  // Set first, so that Changed does nothing while the relations go. Each relation's destructor
  // removes it from FItems, which is what ends the loop.
  FDestroying = true;
  while (!FItems.empty()) delete FItems.back();
}

TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* item) {
  auto* relation = static_cast<TcxCustomDataRelation*>(FDataController->GetRelationClass()->NewInstanceWith(this));
  relation->FItem = item;
  // Listed before Changed is called, because Changed creates the data field only when it finds a
  // relation in the list.
  FItems.push_back(relation);
  Changed(relation);
  return relation;
}

// Clearing and adding share one lock, so the controller hears of a single change at the end
// instead of one per relation. The lock is also released when a copy throws.
void TcxCustomDataRelationList::Assign(TcxCustomDataRelationList* source) {
  BeginUpdate();
  try {
    Clear();
    for (TcxCustomDataRelation* r : source->FItems) Add(r->Item())->Assign(r);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Changed returns at once while a lock remains, so only the outermost call reports. In Assign the
// inner Clear brings the count from 2 to 1 and stays quiet, and the final call brings it to 0 and
// reports, even if nothing differs.
void TcxCustomDataRelationList::EndUpdate() {
  --FLockCount;
  Changed(nullptr);
}

void TcxCustomDataRelationList::Clear() {
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* item) const {
  for (TcxCustomDataRelation* r : FItems)
    if (r->Item() == item) return r;
  return nullptr;
}

// Also true for a list without relations.
bool TcxCustomDataRelationList::HasNoDetailControllers() const {
  return std::none_of(FItems.begin(), FItems.end(), [](auto* r) { return r->DetailDataController() != nullptr; });
}

// Looks without creating: the result is null for an index out of range, a missing field, or a
// record whose value is not a pointer. The cast goes through TObject because WriteDetailObject
// stored the pointer as one.
TcxDetailObject* TcxCustomDataRelationList::ReadDetailObject(int recordIndex) {
  if (!FDataField || !FDataField->ValueDef() || recordIndex < 0 || recordIndex >= FDataController->GetRecordCount())
    return nullptr;
  Variant v = FDataController->Storage().GetValue(recordIndex, FDataField->ValueDef());
  return VarIsByRef(v) ? static_cast<TcxDetailObject*>(static_cast<TObject*>(v.RefPointer())) : nullptr;
}

void TcxCustomDataRelationList::WriteDetailObject(int recordIndex, TcxDetailObject* object) {
  FDataController->Storage().SetValue(recordIndex, FDataField->ValueDef(),
                                      object ? Variant::FromPointer(static_cast<TObject*>(object)) : Null());
}

// Creates, resizes or removes the record's detail object to suit the present relations. Whether
// details are possible is judged by the pattern's relations when it has any, since a clone follows
// its pattern.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(int recordIndex) {
  FDataController->CheckRecordIndex(recordIndex);
  if (!FDataField || recordIndex < 0) return nullptr;
  TcxDetailObject* object = ReadDetailObject(recordIndex);
  TcxCustomDataController* pattern = FDataController->GetPatternDataController();
  TcxCustomDataRelationList* patternList = pattern && pattern->HasRelations() ? &pattern->GetRelations() : this;
  if (!patternList->HasNoDetailControllers()) {
    if (!object) {
      object = new TcxDetailObject;
      object->ActiveRelationIndex = FDataController->GetDefaultActiveRelationIndex();
      WriteDetailObject(recordIndex, object);
    }
    // Repeated on each call, so an object made when there were 2 relations gets its third slot
    // once a third is added.
    object->SetInfoCount(patternList->GetCount());
    return object;
  }
  if (object) {
    // No relation has a detail controller any more. The clones let go of their relation before the
    // write below frees the detail object they were reached through.
    for (int i = 0; i < object->GetInfoCount(); ++i)
      if (TcxCustomDataController* clone = FDataController->GetDetailDataControllerByLinkObject(object->GetLinkObject(i)))
        clone->FMasterRelation = nullptr;
    WriteDetailObject(recordIndex, nullptr); // the storage frees it
  }
  return nullptr;
}

// A relationIndex of -1 frees every slot. The detail object itself stays, with its Expanded and
// ActiveRelationIndex, and the result says whether anything was freed, so that ClearDetails
// announces only real changes.
bool TcxCustomDataRelationList::ClearDetailObject(int recordIndex, int relationIndex) {
  TcxDetailObject* object = ReadDetailObject(recordIndex);
  if (!object) return false;
  if (relationIndex == -1) {
    bool any = false;
    for (int i = 0; i < object->GetInfoCount(); ++i)
      if (object->GetInfo(i)) {
        object->FreeInfo(i);
        any = true;
      }
    return any;
  }
  if (!object->GetInfo(relationIndex)) return false;
  object->FreeInfo(relationIndex);
  return true;
}

bool TcxCustomDataRelationList::IsDetailCreated(int recordIndex, int relationIndex) {
  TcxDetailObject* object = ReadDetailObject(recordIndex);
  return object && object->GetLinkObject(relationIndex) != nullptr;
}

// Forgets a field that is going away and lets each relation drop its own references to it.
void TcxCustomDataRelationList::RemoveDataField(TcxCustomDataField* field) {
  if (field == FDataField) FDataField = nullptr;
  for (TcxCustomDataRelation* r : FItems) r->RemoveDataField(field);
}

// Brings the data field in line with the list: the first relation creates it, later changes empty
// the details, and the last removal deletes it. Nothing happens under a lock or during
// destruction.
void TcxCustomDataRelationList::Changed(TcxCustomDataRelation* relation) {
  if (FLockCount > 0 || FDestroying) return;
  TcxCustomDataController* dc = FDataController;
  dc->BeginUpdate();
  try {
    if (FItems.empty()) {
      TcxCustomDataField* field = FDataField;
      // Forgotten before the delete, so that ReadDetailObject returns null for anything that asks
      // while the field is being destroyed.
      FDataField = nullptr;
      delete field;
    } else if (FDataField) {
      dc->ClearAllDetails();
    } else {
      // An internal field is placed after those of the items, so adding it does not shift their
      // indexes.
      FDataField = dc->AddInternalField();
      FDataField->SetValueTypeClass(TcxObjectValueType::Instance());
    }
  } catch (...) {
    dc->EndUpdate();
    throw;
  }
  dc->EndUpdate();
  dc->RelationsChanged(relation);
}

// --- Controller: master side ----------------------------------------------

TcxCustomDataRelationList& TcxCustomDataController::GetRelations() {
  // Built on first use. Code that only wants to look, such as IsDetailCreated, tests FRelations
  // first so as not to create an empty list.
  if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return *FRelations;
}

// Returns the link object of one detail and creates it when missing. The stored link comes first,
// then one creation attempt, then one retry from the start; null means that neither gave a link.
TObject* TcxCustomDataController::GetDetailLinkObject(int recordIndex, int relationIndex) {
  TcxDetailObject* object = GetRelations().GetDetailObject(recordIndex);
  if (!object) return nullptr;
  TObject* link = object->GetLinkObject(relationIndex);
  if (link) return link;
  TcxCustomDataController* pattern = GetPatternDataController();
  TcxCustomDataRelationList& relations = pattern && pattern->HasRelations() ? pattern->GetRelations() : GetRelations();
  // Creating a link can lead back here, and the flag keeps such a nested call from creating a
  // second one.
  if (!FCreatingLinkObject && relationIndex >= 0 && relationIndex < relations.GetCount()) {
    FCreatingLinkObject = true;
    // The pattern is guarded too, unless it is this controller or an outer call already set its
    // flag. Only the call that set the flag clears it, so an inner call cannot lift an outer
    // guard.
    bool patternGuard = pattern && pattern != this && !pattern->FCreatingLinkObject;
    if (patternGuard) pattern->FCreatingLinkObject = true;
    try {
      // The detail object may be freed during this call, so the test that follows only compares
      // its address with what the record holds now. A link that no longer has a place is deleted
      // instead of stored.
      link = CreateDetailLinkObject(relations.GetItem(relationIndex), recordIndex);
      // The application may have changed the records meanwhile.
      if (link && (recordIndex >= GetRecordCount() || GetRelations().ReadDetailObject(recordIndex) != object)) {
        delete link;
        link = nullptr;
      }
      if (link) object->SetLinkObject(relationIndex, link);
    } catch (...) {
      FCreatingLinkObject = false;
      if (patternGuard) pattern->FCreatingLinkObject = false;
      throw;
    }
    FCreatingLinkObject = false;
    if (patternGuard) pattern->FCreatingLinkObject = false;
  }
  if (!link && !FLinkRetried) {
    // Limits the retry to one: the inner call sees the flag and returns null if it fails as well.
    // The retry fetches the detail object anew, so it works with the records as they are by then.
    FLinkRetried = true;
    try {
      link = GetDetailLinkObject(recordIndex, relationIndex);
    } catch (...) {
      FLinkRetried = false;
      throw;
    }
    FLinkRetried = false;
  }
  return link;
}

// Creates the detail when it is missing. Loops that want existing clones only must test
// IsDetailCreated first.
TcxCustomDataController* TcxCustomDataController::GetDetailDataController(int recordIndex, int relationIndex) {
  return GetDetailDataControllerByLinkObject(GetDetailLinkObject(recordIndex, relationIndex));
}

bool TcxCustomDataController::IsDetailCreated(int recordIndex, int relationIndex) {
  return FRelations && FRelations->IsDetailCreated(recordIndex, relationIndex);
}

// A created detail answers from its own record count. Otherwise the provider is asked once and the
// answer is kept in the slot until ClearDetailHasChildren resets it or the slot is freed.
bool TcxCustomDataController::HasDetailChildren(int recordIndex, int relationIndex) {
  if (IsDetailCreated(recordIndex, relationIndex)) {
    TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(
        GetRelations().ReadDetailObject(recordIndex)->GetLinkObject(relationIndex));
    return clone && clone->GetRecordCount() > 0;
  }
  if (!IsProviderMode() && !Provider().IsDataSetOpen()) return false;
  TcxDetailObject* object = GetRelations().GetDetailObject(recordIndex);
  if (!object) return true;
  TcxDetailInfoObject* info = object->GetInfo(relationIndex);
  if (!info) {
    object->SetInfo(relationIndex, new TcxDetailInfoObject);
    info = object->GetInfo(relationIndex);
  }
  if (!info->HasChildrenAssigned) {
    info->HasChildren = Provider().SourceHasDetailChildren(recordIndex, relationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

// Gives -1 when no relation has a detail controller, as GetDetailObject then returns null.
int TcxCustomDataController::GetDetailActiveRelationIndex(int recordIndex) {
  TcxDetailObject* object = GetRelations().GetDetailObject(recordIndex);
  return object ? object->ActiveRelationIndex : -1;
}

void TcxCustomDataController::ChangeDetailActiveRelationIndex(int recordIndex, int relationIndex) {
  TcxDetailObject* object = GetRelations().GetDetailObject(recordIndex);
  if (!object || object->ActiveRelationIndex == relationIndex) return;
  CheckBrowseMode();
  object->ActiveRelationIndex = relationIndex;
  Change(cxDataChange::Detail);
}

bool TcxCustomDataController::GetDetailExpanding(int recordIndex) {
  TcxDetailObject* object = GetRelations().GetDetailObject(recordIndex);
  return object && object->Expanded;
}

// Returns true only when the state was really switched. The index and the object are looked up
// again after each step that may end an edit or call other code, since the records can differ
// afterwards.
bool TcxCustomDataController::ChangeDetailExpanding(int recordIndex, bool expanded) {
  if (recordIndex < 0 || recordIndex >= GetRecordCount()) return false;
  if (GetDetailExpanding(recordIndex) == expanded) return false;
  CheckBrowseMode();
  if (recordIndex >= GetRecordCount()) return false;
  if (!GetRelations().GetDetailObject(recordIndex) || !CanChangeDetailExpanding(recordIndex, expanded)) return false;
  // Asking may post an edit in the detail, which can reload this
  // controller's records and their detail objects.
  if (recordIndex >= GetRecordCount()) return false;
  TcxDetailObject* object = GetRelations().GetDetailObject(recordIndex);
  if (!object || object->Expanded == expanded) return false;
  object->Expanded = expanded;
  Change(cxDataChange::Detail);
  return true;
}

void TcxCustomDataController::ClearDetails(int recordIndex, int relationIndex) {
  if (GetRelations().ClearDetailObject(recordIndex, relationIndex)) Change(cxDataChange::Detail);
}

// The count is read anew on each pass, and the single update groups the change notices of all
// records.
void TcxCustomDataController::ClearAllDetails() {
  BeginUpdate();
  try {
    for (int r = 0; r < GetRecordCount(); ++r) ClearDetails(r, -1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::CollapseDetails() {
  CheckBrowseMode();
  BeginUpdate();
  try {
    for (int r = 0; r < GetRecordCount(); ++r) {
      ClearDetails(r, -1);
      // Freeing the slots leaves Expanded as it was, so it is reset separately. ReadDetailObject
      // is used because collapsing should not create objects for records that never had one.
      if (TcxDetailObject* object = GetRelations().ReadDetailObject(r); object && object->Expanded) {
        object->Expanded = false;
        Change(cxDataChange::Detail);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::ClearDetailHasChildren() {
  if (!FRelations) return;
  bool any = false;
  // ClearHasChildren stands before "|| any" on purpose: the other way round, the first hit would
  // short-circuit the call for all later records and leave their cached answers in place.
  for (int r = 0; r < GetRecordCount(); ++r)
    if (TcxDetailObject* object = FRelations->ReadDetailObject(r)) any = object->ClearHasChildren() || any;
  if (any) Change(cxDataChange::Layout);
}

// Calls proc for each created clone of a relation, however deep it is nested. It climbs from the
// relation to the root to collect the indexes on the way, then walks down through the records of
// every level.
void TcxCustomDataController::ForEachDetail(TcxCustomDataRelation* relation,
                                            const std::function<void(TcxCustomDataController*)>& proc) {
  std::vector<int> indexes;
  TcxCustomDataController* root = this;
  for (TcxCustomDataRelation* r = relation; r; r = r->GetDataController()->GetMasterRelation()) {
    // Inserted at the front, so the outermost level comes first. For relation 2 inside the detail
    // of root relation 0 the list becomes 0, 2: level 0 visits the root's details 0, and level 1
    // passes their details 2 to proc.
    indexes.insert(indexes.begin(), r->GetIndex());
    root = r->GetDataController();
  }
  if (indexes.empty()) return;
  std::function<void(TcxCustomDataController*, size_t)> visit = [&](TcxCustomDataController* dc, size_t level) {
    for (int rec = 0; rec < dc->GetRecordCount(); ++rec) {
      // Tested first because GetDetailDataController would create the missing detail.
      if (!dc->IsDetailCreated(rec, indexes[level])) continue;
      TcxCustomDataController* clone = dc->GetDetailDataController(rec, indexes[level]);
      if (!clone) continue;
      if (level + 1 == indexes.size()) {
        proc(clone);
      } else {
        visit(clone, level + 1);
      }
    }
  };
  visit(root, 0);
}

namespace {
// Every created clone of the records from `first` on, with its relation index.
void ForEachCreatedClone(TcxCustomDataController* dc, int first,
                         const std::function<void(TcxCustomDataController*)>& proc) {
  // Without a data field no record can hold a detail object, so there is nothing to walk.
  if (!dc->HasRelations() || !dc->GetRelations().DataField()) return;
  for (int r = std::max(first, 0); r < dc->GetRecordCount(); ++r)
    for (int i = 0; i < dc->GetRelations().GetCount(); ++i)
      if (dc->IsDetailCreated(r, i))
        if (TcxCustomDataController* clone = dc->GetDetailDataController(r, i)) proc(clone);
}
} // namespace

// Expects the record to be in place already, so the moved ones start one further on. After an
// insert at 2 the old record 2 sits at 3, and its clone, still saying 2, is raised to 3.
void TcxCustomDataController::AdjustDetailsAfterInsert(int recordIndex) {
  ForEachCreatedClone(this, recordIndex + 1, [](TcxCustomDataController* clone) { ++clone->FMasterRecordIndex; });
}

// Runs while the record still exists, so the clones can be found at their old positions. When
// record 2 is to go, the clone of record 3 is set to 2 in advance.
void TcxCustomDataController::AdjustDetailsBeforeDelete(int recordIndex) {
  if (recordIndex < 0) return;
  ResetEditingRecord(recordIndex);
  ForEachCreatedClone(this, recordIndex, [](TcxCustomDataController* clone) { --clone->FMasterRecordIndex; });
}

// Goes down to the level whose relations include the item and clears all details there. The search
// is by item because a clone has a relation list of its own. Branches below a match need no visit,
// as their clones are freed.
void TcxCustomDataController::ClearDetailsOfItem(TObject* item) {
  if (FRelations && FRelations->FindByItem(item)) {
    ClearAllDetails();
    return;
  }
  ForEachCreatedClone(this, 0, [item](TcxCustomDataController* clone) { clone->ClearDetailsOfItem(item); });
}

void TcxCustomDataController::RelationsChanged(TcxCustomDataRelation*) {
  if (IsDestroying()) return;
  // A pattern's relations shape the details made from it, so the existing ones are cleared from
  // the root down, to be created anew on demand. Any other controller just announces a data
  // change.
  if (GetDetailMode() == 1 && FMasterRelation) {
    GetRootDataController()->ClearDetailsOfItem(FMasterRelation->Item());
  } else {
    Change(cxDataChange::Data);
  }
}

// --- Controller: detail side ----------------------------------------------

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? FMasterRelation->GetDataController() : nullptr;
}

// A master relation with record index -1 marks the relation's own detail controller, mode 1; with
// a real index, say 4, this is the clone for master record 4, mode 2. Without a relation only a
// flagged pattern that is no clone gives 1, and the rest give 0.
int TcxCustomDataController::GetDetailMode() const {
  if (FMasterRelation) return FMasterRecordIndex == -1 ? 1 : 2;
  return FPatternFlag && !DetailClone ? 1 : 0;
}

TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* dc = this;
  while (TcxCustomDataController* master = dc->GetMasterDataController()) dc = master;
  return dc;
}

// Finds the controller this one was modelled on: a depth-first search from the root for the
// relation with the same item. Without a master relation, or when the search yields no detail
// controller, the controller counts as its own pattern.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  if (!FMasterRelation) return this;
  TObject* item = FMasterRelation->Item();
  std::function<TcxCustomDataController*(TcxCustomDataController*)> find = [&](TcxCustomDataController* dc) {
    if (!dc->HasRelations()) return static_cast<TcxCustomDataController*>(nullptr);
    TcxCustomDataRelationList& list = dc->GetRelations();
    for (int i = 0; i < list.GetCount(); ++i) {
      TcxCustomDataRelation* r = list.GetItem(i);
      if (r->Item() == item) return r->DetailDataController();
      if (r->DetailDataController() && r->DetailDataController() != dc)
        if (TcxCustomDataController* found = find(r->DetailDataController())) return found;
    }
    return static_cast<TcxCustomDataController*>(nullptr);
  };
  TcxCustomDataController* found = find(GetRootDataController());
  return found ? found : this;
}

// Attaches with record index -1, that is as the relation's own detail controller and not as the
// clone of a record. Both settings are made within one update.
void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* relation, bool isPattern) {
  BeginUpdate();
  try {
    InternalSetMasterRelation(relation, -1);
    SetIsPattern(isPattern);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Undoes the old link and makes the new one. A masterRecordIndex of -1 registers this controller
// in the relation, any other makes it the clone for that master record.
void TcxCustomDataController::InternalSetMasterRelation(TcxCustomDataRelation* relation, int masterRecordIndex) {
  if (!relation && !FMasterRelation && masterRecordIndex == -1 && FMasterRecordIndex == -1) return;
  BeginUpdate();
  try {
    if (TcxCustomDataRelation* old = FMasterRelation) {
      // The relation's own controller only takes itself out of the relation. In the other case the
      // record source is dropped, since a clone gets its source from the pattern.
      if (old->FDetailDataController == this && masterRecordIndex == -1) {
        old->FDetailDataController = nullptr;
      } else {
        SetRecordSource(nullptr);
      }
      if (FRelations) FRelations->Changed(nullptr);
    }
    // Must be set before the pattern is looked up below, because GetPatternDataController returns
    // this controller as long as it has no relation.
    FMasterRelation = relation;
    if (relation && masterRecordIndex == -1) {
      relation->FDetailDataController = this;
      relation->Changed();
    } else if (relation) {
      // The clone reads from the same record source as its pattern. The lookup falls back to this
      // controller when it finds none, and then the source is left alone.
      TcxCustomDataController* pattern = GetPatternDataController();
      if (pattern && pattern != this) SetRecordSource(pattern->Provider().RecordSource());
    }
    FMasterRecordIndex = masterRecordIndex;
    LayoutChanged();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::SetIsPattern(bool value) {
  // Refused before anything is changed: a clone that belongs to a master relation cannot become a
  // pattern.
  if (value && FMasterRelation && DetailClone) throw Exception("!");
  // Compares what IsPattern reports before and after, not the flag itself, so the structure is
  // rebuilt only when the outcome differs.
  bool was = IsPattern();
  FPatternFlag = value;
  if (IsPattern() != was && !IsDestroying()) UpdateStructure();
}

}  // namespace tarnel::datacontroller
