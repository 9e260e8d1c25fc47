// TDataSet: states, the record-buffer window, navigation, editing,
// bookmarks, fields and data events.
#include "platform/db/dataset.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>

#include "platform/classes/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/binaryfields.h"
#include "platform/db/blobfields.h"
#include "platform/db/booleanfield.h"
#include "platform/db/datalink.h"
#include "platform/db/datetimefields.h"
#include "platform/db/dbconsts.h"
#include "platform/db/dberrors.h"
#include "platform/db/fielddefs.h"
#include "platform/db/numericfields.h"
#include "platform/db/objectfields.h"
#include "platform/db/stringfields.h"
#include "platform/db/variantfield.h"
#include "platform/db/virtualfunctions.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/textlength.h"

namespace {
// SetBufferCount clamps the window to this many records, however many rows a link asks for. The
// buffer list itself may hold one more, for the spare buffer.
constexpr int MaxBufferCount = 1024;

// Types whose accessors use another form than the record's (see DataConvert).
bool NeedsConversion(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftBCD || type == ftWideString;
}

// Scratch space for one native value, aligned for any scalar, zeroed. The
// values converted here (dates, BCD, short wide strings) fit on the stack;
// only longer ones take the heap, so reading a date allocates nothing.
class TNativeBuffer {
public:
  explicit TNativeBuffer(int size) {
    // Rounds the size up to whole 8-byte words and adds one, so at least one zeroed word follows
    // the value. Size 8 takes 2 words and size 120 takes 16, which still fits FSmall; size 121
    // takes 17 and goes to the heap. A negative size counts as 0.
    const size_t words = static_cast<size_t>(std::max(size, 0) + 7) / 8 + 1;
    if (words > std::size(FSmall))
      FLarge.assign(words, 0);
    else
      std::fill_n(FSmall, words, 0);  // only the words in use
  }
  // An empty FLarge is the mark that FSmall is in use. The pointer leads into this object or its
  // vector, so it must not outlive the buffer.
  void* data() { return FLarge.empty() ? static_cast<void*>(FSmall) : FLarge.data(); }

private:
  uint64_t FSmall[16];
  std::vector<uint64_t> FLarge;
};
} // namespace

// Active is published ahead of the filter properties. While csReading is set, SetActive stores the
// value and does nothing else; Loaded opens the dataset later, so the open does not depend on the
// order in which properties arrive.
IMPLEMENT_PUBLISHED_CLASS(TDataSet) {
  p.Property("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  p.Property("AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
  p.Property("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  p.Property("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
  p.Property("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions).Default(TFilterOptions{});
  p.Property("ObjectView", &TDataSet::ObjectView, &TDataSet::SetObjectView).Default(false);
  p.Property("SparseArrays", &TDataSet::SparseArrays, &TDataSet::SetSparseArrays).Default(false);
  p.Event("BeforeOpen", &TDataSet::BeforeOpen);
  p.Event("AfterOpen", &TDataSet::AfterOpen);
  p.Event("BeforeClose", &TDataSet::BeforeClose);
  p.Event("AfterClose", &TDataSet::AfterClose);
  p.Event("BeforeInsert", &TDataSet::BeforeInsert);
  p.Event("AfterInsert", &TDataSet::AfterInsert);
  p.Event("BeforeEdit", &TDataSet::BeforeEdit);
  p.Event("AfterEdit", &TDataSet::AfterEdit);
  p.Event("BeforePost", &TDataSet::BeforePost);
  p.Event("AfterPost", &TDataSet::AfterPost);
  p.Event("BeforeCancel", &TDataSet::BeforeCancel);
  p.Event("AfterCancel", &TDataSet::AfterCancel);
  p.Event("BeforeDelete", &TDataSet::BeforeDelete);
  p.Event("AfterDelete", &TDataSet::AfterDelete);
  p.Event("BeforeScroll", &TDataSet::BeforeScroll);
  p.Event("AfterScroll", &TDataSet::AfterScroll);
  p.Event("BeforeRefresh", &TDataSet::BeforeRefresh);
  p.Event("AfterRefresh", &TDataSet::AfterRefresh);
  p.Event("OnCalcFields", &TDataSet::OnCalcFields);
  p.Event("OnDeleteError", &TDataSet::OnDeleteError);
  p.Event("OnEditError", &TDataSet::OnEditError);
  p.Event("OnFilterRecord", &TDataSet::OnFilterRecord, &TDataSet::SetOnFilterRecord);
  p.Event("OnNewRecord", &TDataSet::OnNewRecord);
  p.Event("OnPostError", &TDataSet::OnPostError);
}

// Collects the implementations that this object has for the five virtual functions whose work Next
// leaves out on its short path. The constructor keeps the base class's set, and LearnMoveParts
// compares the finished object's set with it. A single override makes the two differ. If Next's
// short path comes to skip another virtual function, that function belongs in this list too.
std::array<const void*, 5> TDataSet::MoveParts(TDataSet* ds) {
  return VirtualFunctionsOf(ds, &TDataSet::CheckBrowseMode, &TDataSet::DataEvent, &TDataSet::DoBeforeScroll,
                            &TDataSet::DoAfterScroll, &TDataSet::GetCalcFields);
}

// While the constructor runs the object is a TDataSet, whatever it will be:
// what it reaches now are this class's own parts of a move.
TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner),
      FFields(std::make_unique<TFields>(this)),
      FAggFields(std::make_unique<TFields>(this)),
      FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FOwnMoveParts(MoveParts(this)) {}

// A descendant's destructor must Close() first: the record buffers and the
// cursor belong to the descendant, which is gone by the time this runs.
TDataSet::~TDataSet() {
  // Comes first because NotifyNested and FieldDefsChanged test csDestroying and then send no
  // events from a half-destroyed object. The loop below ends only because detaching a source takes
  // it out of FDataSources.
  Destroying();
  if (FDataSetField) {
    FDataSetField->AssignNestedDataSet(nullptr);
    FDataSetField = nullptr;
  }
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  FFields.reset();
  FAggFields.reset();
  // The flat list was built on FFieldDefs (see FieldDefList), so it is released before the
  // definitions it refers to.
  FFieldDefList.reset();
  FFieldDefs.reset();
}

// --- Opening and closing ------------------------------------------------------------------

void TDataSet::SetActive(bool value) {
  // While the component is being streamed in, its fields and links may not be there yet, so the
  // wish to open is kept for Loaded.
  if (ComponentState().Contains(csReading)) {
    FStreamedActive = value;
    return;
  }
  if (Active() == value) return;
  if (value) {
    DoBeforeOpen();
    try {
      OpenCursor(false);
      // A descendant's OpenCursor may leave the state at dsOpening. SetActive then returns with
      // the dataset not yet usable, and a later call of OpenCursorComplete finishes the open.
      if (FState != dsOpening) OpenCursorComplete();
    } catch (...) {
      // A cursor that failed half-way is closed again: an open dataset
      // always has its fields bound and its buffers filled.
      if (FState != dsOpening) {
        try {
          SetState(dsInactive);
          CloseCursor();
        } catch (...) {
          // The open's failure is the one to report; closing what it left
          // is only tidying up.
        }
      }
      throw;
    }
  } else {
    // During destruction the dataset still closes, but without BeforeClose and AfterClose, whose
    // handlers could reach objects that are going away.
    bool destroying = ComponentState().Contains(csDestroying);
    if (!destroying) DoBeforeClose();
    // The state changes first, so links hear of the closing while the record buffers still exist;
    // CloseCursor then frees them.
    SetState(dsInactive);
    CloseCursor();
    if (!destroying) DoAfterClose();
  }
}

// With infoQuery set, this fills in the field definitions alone: no buffers are allocated and no
// record is read. InitFieldDefs uses it that way.
void TDataSet::OpenCursor(bool infoQuery) {
  if (infoQuery)
    InternalInitFieldDefs();
  else if (FState != dsOpening)
    DoInternalOpen();
}

// The order matters. FDefaultFields must be taken before InternalOpen, which may create fields.
// FInternalOpenComplete must be set before UpdateBufferCount, which otherwise returns at once;
// that call allocates the buffers and reads the first records.
void TDataSet::DoInternalOpen() {
  FDefaultFields = FFields->Count() == 0;
  InternalOpen();
  FInternalOpenComplete = true;
  ClearBuffers();
  UpdateBufferCount();
  // Reading the first record cleared FBOF in ActivateBuffers, yet the dataset stands at its start,
  // so the flag is set again.
  FBOF = true;
}

// Second half of an open, reached in two ways. After a direct open DoInternalOpen has already run;
// after a deferred one the state is still dsOpening and it runs here. If the cursor was not opened
// completely, the dataset goes back to inactive. AfterScroll follows AfterOpen only when there is
// a record to stand on.
void TDataSet::OpenCursorComplete() {
  if (FState == dsOpening) DoInternalOpen();
  if (FInternalOpenComplete) {
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    SetState(dsInactive);
    CloseCursor();
  }
}

// Record buffers go back through FreeRecordBuffer before InternalClose, while the descendant still
// has what belongs to its open cursor.
void TDataSet::CloseCursor() {
  FBlockReadSize = 0;
  FInternalOpenComplete = false;
  FreeFieldBuffers();
  ClearBuffers();
  SetBufListSize(0);
  InternalClose();
  // Zero makes the next open's SetBufferCount see a change even when one buffer is wanted. With
  // the old count left in place it would return early and neither allocate buffers nor read
  // records.
  FBufferCount = 0;
  FDefaultFields = false;
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    // Cleared before the open, so an open that fails does not leave the request pending.
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The field that holds this nested dataset is going away: SetDataSetField closes the dataset and
  // drops both directions of the link.
  if (operation == opRemove && component == FDataSetField) SetDataSetField(nullptr);
}

void TDataSet::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // Passes on only the fields owned by root; fields with another owner are left out. Ordinary
  // fields come before aggregate fields.
  for (TField* f : FFields->List())
    if (f->Owner() == root) proc(f);
  for (TField* f : FAggFields->List())
    if (f->Owner() == root) proc(f);
}

void TDataSet::SetChildOrder(TComponent* child, int order) {
  // Aggregate fields are not in FFields, so a request to order one of them is ignored.
  if (auto* field = dynamic_cast<TField*>(child); field && FFields->IndexOf(field) >= 0)
    field->SetIndex(order);
}

void TDataSet::SetState(TDataSetState value) {
  if (FState == value) return;
  FState = value;
  // Each real change of state starts unmodified, so a fresh dsEdit counts as untouched until a
  // field changes. Setting the same state again returns above and keeps the flag.
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// Switches the state silently: FState is written directly, so no deUpdateState is sent and
// FModified is kept. The raised FDisableCount also stops HandleDataEvent from passing events to
// the data sources. Each call needs a RestoreState with the returned value, also when an exception
// passes, or the controls stay disabled.
TDataSetState TDataSet::SetTempState(TDataSetState value) {
  TDataSetState old = FState;
  FState = value;
  ++FDisableCount;
  return old;
}

void TDataSet::RestoreState(TDataSetState value) {
  FState = value;
  if (FDisableCount > 0) --FDisableCount;
}

void TDataSet::CheckActive() {
  // dsOpening counts as closed here, while CheckInactive refuses it as well. During a deferred
  // open both checks therefore fail.
  if (FState == dsInactive || FState == dsOpening) DatabaseError(dbmsg::SDataSetClosed, this);
}

void TDataSet::CheckInactive() {
  if (FState != dsInactive) DatabaseError(dbmsg::SDataSetOpen, this);
}

void TDataSet::CheckCanModify() {
  if (!CanModify()) DatabaseError(dbmsg::SDataSetReadOnly, this);
}

void TDataSet::CheckBiDirectional() {
  if (FIsUniDirectional) DatabaseError(dbmsg::SDataSetUnidirectional, this);
}

// Changing a nested dataset also changes the record of the dataset that holds it, so that one must
// be in edit state. Its Edit calls CheckParentState in turn, which carries the edit up through all
// levels of nesting.
void TDataSet::CheckParentState() {
  if (FDataSetField && FDataSetField->DataSet()) FDataSetField->DataSet()->Edit();
}

void TDataSet::OpenParentDataSet(TDataSet* parentDataSet) {
  if (parentDataSet && !parentDataSet->Active()) parentDataSet->Open();
}

void TDataSet::SetObjectView(bool value) {
  if (value == FObjectView) return;
  // CreateFields builds a different set of fields depending on this flag, so it may change only
  // while the dataset is closed.
  CheckInactive();
  FObjectView = value;
}

void TDataSet::SetSparseArrays(bool value) {
  if (value == FSparseArrays) return;
  CheckInactive();
  FSparseArrays = value;
}

bool TDataSet::IsSequenced() { return true; }

void TDataSet::SetRecNo(int) {}

// --- The buffer window --------------------------------------------------------------------

void TDataSet::SetBufListSize(int value) {
  while (static_cast<int>(FBuffers.size()) < value) FBuffers.push_back(AllocRecordBuffer());
  // New buffers are added at the end and surplus ones leave from the end. Callers that shrink the
  // list must first rotate the records worth keeping to the front, as SetBufferCount does.
  while (static_cast<int>(FBuffers.size()) > value) {
    TRecordBuffer buffer = FBuffers.back();
    FBuffers.pop_back();
    FreeRecordBuffer(buffer);
  }
}

void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  // -1 means that the descendant's cursor is not known to stand on any buffered record, so the
  // next SetCurrentRecord repositions it. The buffers stay allocated; only the bookkeeping is
  // reset, with both end flags set as for an empty dataset.
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
}

// Makes the record in buffer 0 the whole window. Callers must have that record in place first:
// with no records the spare buffer is buffer 0 itself, and Resync moves its record there before
// the call.
void TDataSet::ActivateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

// Moves one buffer to another position and shifts those between by one; only pointers move, no
// record data. With A B C D, moving 0 to 3 gives B C D A and moving 3 to 0 gives D A B C.
void TDataSet::MoveBuffer(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  auto first = FBuffers.begin();
  // Neighbours (a scan with one buffer moves these on every record).
  if (curIndex - newIndex == 1 || newIndex - curIndex == 1) {
    std::swap(first[curIndex], first[newIndex]);
    return;
  }
  if (curIndex < newIndex)
    std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
  else
    std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
}

// Puts the descendant's cursor on the record held in the given buffer, and does nothing when it is
// there already. New records have no position of their own: one flagged bfBOF or bfEOF sends the
// cursor to that end. A unidirectional dataset cannot reposition, so only the index is noted.
void TDataSet::SetCurrentRecord(int index) {
  if (FCurrentRecord == index) return;
  if (!FIsUniDirectional) {
    TRecordBuffer buffer = FBuffers[static_cast<size_t>(index)];
    switch (GetBookmarkFlag(buffer)) {
      case bfCurrent:
      case bfInserted: InternalSetToRecord(buffer); break;
      case bfBOF: InternalFirst(); break;
      case bfEOF: InternalLast(); break;
    }
  }
  FCurrentRecord = index;
}

// Call this before an operation that works on the cursor's record, such as a delete or a refresh.
// Filling the buffers may have left the cursor on another row than the active one.
void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

// Reads the record after the last buffered one into the spare buffer at index FRecordCount, having
// first put the cursor on that last record. As the read goes to the spare, a failed read leaves
// the visible records as they were.
bool TDataSet::GetNextRecord() {
  if (FRecordCount > 0 && FCurrentRecord != FRecordCount - 1) SetCurrentRecord(FRecordCount - 1);
  TGetMode mode = gmNext;
  // When the cursor's row is a new record flagged bfCurrent, the cursor stands on the record whose
  // bookmark it carries. That record still has to be read, and gmNext would step past it.
  if (FState == dsInsert && FCurrentRecord == FActiveRecord && GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
    mode = gmCurrent;
  bool ok = GetRecord(FBuffers[static_cast<size_t>(FRecordCount)], mode, true) == grOK;
  if (ok) {
    // A window with room grows by one. A full one drops its first record, whose buffer becomes the
    // spare: A B C plus a spare holding D turns into B C D with A as the spare. FActiveRecord
    // stays the same number and so now means the following record; callers rely on that.
    if (FRecordCount == 0)
      ActivateBuffers();
    else if (FRecordCount < FBufferCount)
      ++FRecordCount;
    else if (FRecordCount == 1)
      std::swap(FBuffers[0], FBuffers[1]);  // one buffer and the spare: a scan without data links
    else
      MoveBuffer(0, FRecordCount);
    FCurrentRecord = FRecordCount - 1;
  } else {
    CursorPosChanged();
  }
  return ok;
}

bool TDataSet::GetPriorRecord() {
  CheckBiDirectional();
  if (FRecordCount > 0) SetCurrentRecord(0);
  bool ok = GetRecord(FBuffers[static_cast<size_t>(FRecordCount)], gmPrior, true) == grOK;
  if (ok) {
    if (FRecordCount == 0) {
      ActivateBuffers();
    } else {
      // The record read into the spare goes to the front. With room left, the count and
      // FActiveRecord both grow, so the same record stays active. In a full window the last record
      // falls out into the spare position, and index 0 now means the new record.
      MoveBuffer(FRecordCount, 0);
      if (FRecordCount < FBufferCount) {
        ++FRecordCount;
        ++FActiveRecord;
      }
    }
    FCurrentRecord = 0;
  } else {
    CursorPosChanged();
  }
  return ok;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  // Returns quietly, since GetPriorRecord would raise an error for a unidirectional dataset. The
  // result is the number of records put in front, by which SetBufferCount shifts the links'
  // windows.
  if (FIsUniDirectional) return 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++count;
  return count;
}

std::vector<TDataLink*> TDataSet::ActiveLinks() const {
  std::vector<TDataLink*> links;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks)
      if (link->FActive) links.push_back(link);
  return links;
}

// Keeps each active link on the same records after the records have moved by delta positions
// within the buffers. A window that would start before the first buffer starts at 0.
void TDataSet::AdjustLinksFirstRecord(int delta) {
  if (delta == 0) return;
  for (TDataLink* link : ActiveLinks()) link->FFirstRecord = std::max(0, link->FFirstRecord + delta);
}

// Sizes the window for the most demanding link, active or not: links wanting 5 and 12 rows give 12
// buffers. Before the cursor is open there is nothing to size, and the open calls this itself.
void TDataSet::UpdateBufferCount() {
  if (!FInternalOpenComplete) return;
  if (FIsUniDirectional) {
    SetBufferCount(1);
    return;
  }
  int count = 1;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks) count = std::max(count, link->FBufferCount);
  SetBufferCount(count);
}

// Shrinking first drops records at the front, then cuts off the rest at the end; growing reads
// more records in. Either way the active record stays active, though its index may change.
void TDataSet::SetBufferCount(int value) {
  value = std::clamp(value, 1, MaxBufferCount);
  if (value == FBufferCount) return;
  if (value < FBufferCount && FRecordCount > 0) {
    // Keep the active record and as much of the links' windows as fits.
    int delta = FActiveRecord;
    for (TDataLink* link : ActiveLinks()) delta = std::min(delta, link->FFirstRecord);
    // The active record must fit the smaller window. Say it is at 7, a link starts at 5 and 4
    // buffers remain: delta is 5, the active record moves to 2 and old rows 5 to 8 stay. If a link
    // started at 0, the links would ask for delta 0, but 7 - 4 + 1 = 4 wins and the active record
    // becomes the last row, 3.
    delta = std::max(delta, FActiveRecord - value + 1);
    if (delta > 0) {
      std::rotate(FBuffers.begin(), FBuffers.begin() + delta, FBuffers.end());
      FActiveRecord -= delta;
      // The cursor's row is kept only if it is still inside the window; otherwise -1 forces a
      // reposition before the next read.
      FCurrentRecord = FCurrentRecord >= delta && FCurrentRecord - delta < value ? FCurrentRecord - delta : -1;
      FRecordCount -= delta;
      AdjustLinksFirstRecord(-delta);
    }
    if (FRecordCount > value) {
      if (FCurrentRecord >= value) FCurrentRecord = -1;
      FRecordCount = value;
    }
  }
  // One buffer beyond the window is the spare into which GetNextRecord, GetPriorRecord and Resync
  // read. FRecordCount is at most FBufferCount, so the spare at index FRecordCount exists.
  SetBufListSize(value + 1);
  FBufferCount = value;
  // The records that follow come first; what is still free is then filled from before the window.
  // Those push the buffered records down, so the links' windows move by the same number.
  GetNextRecords();
  AdjustLinksFirstRecord(GetPriorRecords());
  // Every window must lie within the new buffers again.
  for (TDataLink* link : ActiveLinks()) link->Reposition(link->FFirstRecord);
}

// --- Navigation ---------------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  bool reopened = false;
  // Such a dataset gets back to its start by closing and opening again, which also raises the open
  // and close events. If it has not moved yet, nothing is read. In both cases the reads below are
  // skipped.
  if (FIsUniDirectional) {
    if (!FBOF) {
      SetActive(false);
      SetActive(true);
    }
    reopened = true;
  } else {
    ClearBuffers();
  }
  try {
    if (!reopened) {
      InternalFirst();
      GetNextRecord();
      GetNextRecords();
    }
  } catch (...) {
    // The old window is already gone, so the links must hear of the change even when reading
    // fails; otherwise they would go on showing records that are no longer buffered.
    FBOF = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  // Reading the first record cleared the flag (see ActivateBuffers). FEOF stays set only if no
  // record was found.
  FBOF = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Mirror image of First. The last record is read backwards from the end, and each one read after
// it goes in front and raises FActiveRecord, so the last record stays active.
void TDataSet::Last() {
  CheckBiDirectional();
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    FEOF = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  FEOF = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Next() {
  if (FBlockReadSize > 0) {
    BlockReadNext();
    return;
  }
  if (!ScrollUnheard()) {
    MoveBy(1);
    return;
  }
  // What MoveBy(1) comes to when nothing is being edited and nobody hears
  // the scroll round: no scroll events, no data source, no nested dataset,
  // and this class's own checks and notifications.
  if (FEOF) return;
  FBOF = false;
  if (FActiveRecord < FRecordCount - 1) {
    ++FActiveRecord;
  } else if (FBufferCount == 1 && FRecordCount == 1 && FCurrentRecord == 0) {
    // A scan without data links, the cursor on the one record shown:
    // GetNextRecord's work comes to reading the next record into the
    // spare buffer and swapping the two.
    if (GetRecord(FBuffers[1], gmNext, true) == grOK) {
      // FActiveRecord stays 0 and FCurrentRecord stays 0; after the swap both mean the record just
      // read, and the old one's buffer is the spare for the next call.
      std::swap(FBuffers[0], FBuffers[1]);
    } else {
      CursorPosChanged();
      FEOF = true;
    }
  } else if (GetNextRecord()) {
    // A window that still had room grew at the end, so the active row must step onto the new
    // record. In a full window the records moved instead, and the last row already holds it.
    if (FActiveRecord < FRecordCount - 1) ++FActiveRecord;
  } else {
    FEOF = true;
  }
}

bool TDataSet::LearnMoveParts() {
  // A null first entry means that the implementations could not be told apart, and then the answer
  // is no. Next then goes through MoveBy, which is right for any descendant.
  FMovePartsOwn = FOwnMoveParts[0] && MoveParts(this) == FOwnMoveParts;
  return FMovePartsOwn;
}

void TDataSet::Prior() {
  CheckBiDirectional();
  MoveBy(-1);
}

// Moves up to distance records and returns how far it got, negative towards the start. With 5 full
// buffers, the last row active and two records left, MoveBy(3) reads twice, returns 2, sets FEOF
// and sends a shift of -2. BeforeScroll is raised even when the dataset already stands at that
// end; AfterScroll is not.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance < 0) CheckBiDirectional();
  int result = 0;
  DoBeforeScroll();
  if ((distance > 0 && !FEOF) || (distance < 0 && !FBOF)) {
    FBOF = false;
    FEOF = false;
    // How far the records moved within the buffers, for the data links.
    int shift = 0;
    try {
      while (distance > 0) {
        if (FActiveRecord < FRecordCount - 1) {
          ++FActiveRecord;
        } else {
          // Must be worked out before the read, which may change FRecordCount. Only a full window
          // shifts its records, by one row towards the start; otherwise the new record is just
          // added at the end.
          int moved = FRecordCount < FBufferCount ? 0 : -1;
          if (!GetNextRecord()) {
            FEOF = true;
            break;
          }
          shift += moved;
          if (FActiveRecord < FRecordCount - 1) ++FActiveRecord;
        }
        --distance;
        ++result;
      }
      while (distance < 0) {
        if (FActiveRecord > 0) {
          --FActiveRecord;
        } else {
          // A record put in front pushes all the others down one row, whether the window was full
          // or not. Only an empty window has nothing to push.
          int moved = FRecordCount > 0 ? 1 : 0;
          if (!GetPriorRecord()) {
            FBOF = true;
            break;
          }
          shift += moved;
          // When the window grew, GetPriorRecord raised FActiveRecord to hold on to the old
          // record, so this steps back onto the new one at index 0. When it was full, the index is
          // 0 already.
          if (FActiveRecord > 0) --FActiveRecord;
        }
        ++distance;
        --result;
      }
    } catch (...) {
      // The steps made before the failure stand, so the links still get the shift that belongs to
      // them.
      DataEvent(deDataSetScroll, shift);
      throw;
    }
    DataEvent(deDataSetScroll, shift);
    DoAfterScroll();
  }
  return result;
}

// A step without CheckBrowseMode or scroll events. Within the buffers it sends nothing at all.
// After a read it sends deDataSetScroll, which in dsBlockRead is kept from the data sources, while
// active nested datasets still hear that their parent has moved.
void TDataSet::BlockReadNext() {
  if (FEOF) return;
  FBOF = false;
  if (FActiveRecord < FRecordCount - 1) {
    ++FActiveRecord;
    return;
  }
  int moved = FRecordCount < FBufferCount ? 0 : -1;
  if (GetNextRecord()) {
    FActiveRecord = FRecordCount - 1;
    DataEvent(deDataSetScroll, moved);
  } else {
    FEOF = true;
  }
}

void TDataSet::SetBlockReadSize(int value) {
  if (value == FBlockReadSize) return;
  // 0 and -1 end block reading; any other value starts it or changes its size. Pending edits are
  // settled and the cursor is put on the active record only when entering the state, not when the
  // size changes during it.
  if (value > 0 || value < -1) {
    CheckActive();
    if (FState != dsBlockRead) {
      CheckBrowseMode();
      UpdateCursorPos();
    }
    FBlockReadSize = value;
    SetState(dsBlockRead);
  } else {
    FBlockReadSize = value;
    if (FState == dsBlockRead) {
      SetState(dsBrowse);
      // Links heard no scrolls during block reading, so the window is rebuilt and announced as a
      // whole.
      Resync({});
    }
  }
}

// Rebuilds the window round the cursor's record. With rmExact that record must still exist, or an
// error is raised. Otherwise the next one and then the prior one will do, which is how the dataset
// finds its place after a delete. If none can be read, the dataset is shown as empty.
void TDataSet::Resync(TResyncMode mode) {
  CheckActive();
  TRecordBuffer spare = FBuffers[static_cast<size_t>(FRecordCount)];
  if (mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(spare, gmCurrent, true) != grOK) DatabaseError(dbmsg::SRecordNotFound, this);
  } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
             (FIsUniDirectional || GetRecord(spare, gmPrior, false) != grOK)) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // The number of records wanted before the active one: half of the others with rmCenter (4 of 10
  // buffers), else as many as now, so that the record keeps its row. It must be taken before
  // ActivateBuffers resets FActiveRecord.
  int count = mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
  MoveBuffer(FRecordCount, 0);
  ActivateBuffers();
  try {
    if (!FIsUniDirectional)
      while (count > 0 && GetPriorRecord()) --count;
    // Rows left free because too few records follow are filled from before. With 5 buffers, row 3
    // active and the record being the last one, three records go before it, none after, then one
    // more before, and it ends up in row 4.
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(deDataSetChange, 0);
    throw;
  }
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Refresh() {
  DoBeforeRefresh();
  CheckBrowseMode();
  // Resync looks for the record at the cursor, so the cursor must be on the active one for the
  // user's place to be kept.
  UpdateCursorPos();
  try {
    InternalRefresh();
  } catch (...) {
    try {
      Resync({});
    } catch (...) {
      // The refresh's failure is the one to report.
    }
    throw;
  }
  Resync({});
  DoAfterRefresh();
}

// This class has no way to search: FindRecord and Locate report that nothing was found, and Lookup
// returns Null.
bool TDataSet::FindRecord(bool, bool) { return false; }

bool TDataSet::Locate(const std::string&, const Variant&, TLocateOptions) { return false; }

Variant TDataSet::Lookup(const std::string&, const Variant&, const std::string&) { return Null(); }

bool TDataSet::GetCurrentRecord(TRecordBuffer) { return false; }

// --- Bookmarks ----------------------------------------------------------------------------

bool TDataSet::BookmarkAvailable() {
  // A new record not yet posted carries another flag than bfCurrent, so it has no bookmark.
  // GetBookmarkStr then returns an empty string, which GotoBookmark ignores.
  return (FState == dsBrowse || FState == dsEdit || FState == dsInsert) && !IsEmpty() &&
         GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
}

TBookmarkStr TDataSet::GetBookmarkStr() {
  if (!BookmarkAvailable()) return {};
  TBookmarkStr result(static_cast<size_t>(FBookmarkSize), '\0');
  GetBookmarkData(ActiveBuffer(), result.data());
  return result;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  // InternalGotoBookmark gets a bare pointer without a length, so a bookmark of the wrong size
  // must be refused here.
  if (static_cast<int>(bookmark.size()) != FBookmarkSize)
    DatabaseErrorFmt(dbmsg::SInvalidBookmark, {static_cast<int>(bookmark.size()), FBookmarkSize}, this);
  DoBeforeScroll();
  InternalGotoBookmark(bookmark.data());
  // The record must be the very one asked for: if it is gone, Resync raises an error instead of
  // settling for a neighbour.
  Resync({rmExact, rmCenter});
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) { return 0; }

// --- Editing ------------------------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (FState) {
    case dsEdit:
    case dsInsert:
      // Comes before the test of FModified, because controls write their pending values now and
      // may set that flag.
      UpdateRecord();
      if (FModified)
        Post();
      else
        Cancel();
      break;
    case dsSetKey: Post(); break;
    default: break;
  }
}

void TDataSet::UpdateRecord() {
  if (!dsEditModes.Contains(FState)) DatabaseError(dbmsg::SNotEditing, this);
  DataEvent(deUpdateRecord, 0);
}

// Runs the operation until it succeeds or the error handler gives up. Without a handler, or with
// the preset daFail, the original error goes on to the caller. daAbort ends silently through
// Abort, and any other answer tries again. Exceptions other than EDatabaseError bypass the
// handler.
void TDataSet::CheckOperation(void (TDataSet::*operation)(), TDataSetErrorEvent& errorEvent) {
  for (;;) {
    try {
      (this->*operation)();
      return;
    } catch (EDatabaseError& e) {
      if (!errorEvent) throw;
      TDataAction action = daFail;
      errorEvent(this, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  // There is no record to edit, so editing an empty dataset begins a new one.
  if (FRecordCount == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  CheckParentState();
  // If the operation fails for good, the exception leaves from here with the state still dsBrowse,
  // so nothing has to be undone.
  CheckOperation(&TDataSet::InternalEdit, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  CheckParentState();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  // Precedes DoOnNewRecord, because default values and the handler assign to fields, which needs
  // an edit state.
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // Undo the insert completely: the descendant forgets it, the buffers
    // show the records as before.
    try {
      InternalCancel();
    } catch (...) {
      // The new-record handler's failure is the one to report; the undo
      // goes on with the buffers.
    }
    try {
      UpdateCursorPos();
      FreeFieldBuffers();
      SetState(dsBrowse);
      Resync({});
    } catch (...) {
      // The new-record handler's failure is the one to report.
    }
    throw;
  }
  // Values set by defaults or by the OnNewRecord handler do not count as changes. CheckBrowseMode
  // therefore cancels a new record that the user has not touched.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // Taken now, while the active buffer still holds the old record and the state is still dsBrowse.
  TBookmarkStr oldCurrent = GetBookmarkStr();
  // The spare buffer becomes the active row and the records from there on move down. With A B C, a
  // spare and row 1 active, the result is A, the new record, B, C. In a full window C then lies in
  // the spare position and is no longer shown.
  MoveBuffer(FRecordCount, FActiveRecord);
  // Rows from the active one on have shifted, so an index noted for another row may no longer name
  // the record under the cursor.
  if (FCurrentRecord != FActiveRecord) CursorPosChanged();
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  // The new record goes before the record that was current; in an empty
  // dataset it goes at the start.
  if (FRecordCount == 0)
    SetBookmarkFlag(buffer, bfBOF);
  else if (!oldCurrent.empty() && static_cast<int>(oldCurrent.size()) == FBookmarkSize)
    SetBookmarkData(buffer, oldCurrent.data());
  if (FRecordCount < FBufferCount) ++FRecordCount;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer buffer = FBuffers[0];
  InitRecord(buffer);
  // Replaces the bfInserted set by InitRecord. GetPriorRecords positions on this buffer first, and
  // with bfEOF that sends the cursor to the end, so the last records are read in before the new
  // one. FEOF is still set from ClearBuffers.
  SetBookmarkFlag(buffer, bfEOF);
  FRecordCount = 1;
  FBOF = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Post() {
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  // Lets active nested datasets post or cancel their own edits first, so that their changes are in
  // this record before it is written.
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  // When posting fails for good, the exception leaves the state and the field buffers as they are,
  // so the user can correct the record and post again.
  CheckOperation(&TDataSet::InternalPost, OnPostError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  // Must be read before the state changes. Giving up an insert moves to another record, so it
  // counts as a scroll; giving up an edit does not.
  bool scrollEvents = FState == dsInsert;
  if (scrollEvents) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  DoAfterCancel();
  if (scrollEvents) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not stored yet, so deleting it means cancelling the insert, with
  // the events of a cancel and none of a delete.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  if (FRecordCount == 0) DatabaseError(dbmsg::SDataSetEmpty, this);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  UpdateCursorPos();
  CheckOperation(&TDataSet::InternalDelete, OnDeleteError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  // The cursor's record is gone, so Resync takes the one after it, else the one before, and shows
  // an empty dataset if neither exists.
  Resync({});
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::ClearFields() {
  if (!dsEditModes.Contains(FState)) DatabaseError(dbmsg::SNotEditing, this);
  DataEvent(deCheckBrowseMode, 0);
  FreeFieldBuffers();
  InternalInitRecord(ActiveBuffer());
  if (FState != dsSetKey) GetCalcFields(ActiveBuffer());
  DataEvent(deRecordChange, 0);
}

void TDataSet::InternalPost() {
  for (TField* field : FieldList()) {
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
      // The control is focused before the error is raised, so the user lands on the field that has
      // to be filled in. Read-only fields are passed over, since the user could not fill them.
      field->FocusControl();
      DatabaseErrorFmt(dbmsg::SFieldRequired, {field->DisplayName()}, this);
    }
  }
}

void TDataSet::FreeFieldBuffers() {
  for (TField* field : FFields->List()) field->FreeBuffers();
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, bfInserted);
}

// --- Calculated fields --------------------------------------------------------------------

void TDataSet::ClearCalcFields(TRecordBuffer) {}

void TDataSet::CalculateFields(TRecordBuffer buffer) {
  FCalcBuffer = buffer;
  // Lookup values are worked out before OnCalcFields, so the handler can use them. In
  // dsInternalCalc the calculated part is not cleared and lookups are left alone.
  if (FState != dsInternalCalc) {
    ClearCalcFields(buffer);
    for (TField* field : FieldList())
      if (field->FieldKind() == fkLookup) field->CalcLookupValue();
  }
  DoOnCalcFields();
}

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  if (FCalcFieldsSize == 0 && !FInternalCalcFields) return;
  TDataSetState saved = FState;
  // Written directly instead of through SetState, which would clear FModified and notify the links
  // for every record read. The old state is put back on failure too.
  FState = dsCalcFields;
  try {
    CalculateFields(buffer);
  } catch (...) {
    FState = saved;
    throw;
  }
  FState = saved;
}

// --- Fields -------------------------------------------------------------------------------

int TDataSet::FieldCount() const { return FFields->Count(); }

TFieldDefList* TDataSet::FieldDefList() const {
  // Built on first use and dropped by FieldDefsChanged, so a pointer obtained earlier must not be
  // kept across a change of the definitions.
  if (!FFieldDefList) FFieldDefList = std::make_unique<TFieldDefList>(FFieldDefs.get());
  return FFieldDefList.get();
}

void TDataSet::InvalidateFieldList() { FFieldListValid = false; }

void TDataSet::FieldDefsChanged() {
  FFieldDefList.reset();
  if (!ComponentState().Contains(csDestroying)) DataEvent(deFieldListChange, 0);
}

// Flattens the field tree, each object field directly before its children, and keeps the result
// until InvalidateFieldList. The result is a reference to that cache, so callers that run event
// handlers while looping take a copy.
const std::vector<TField*>& TDataSet::FieldList() {
  if (!FFieldListValid) {
    FFieldList.clear();
    std::function<void(TFields*)> add = [&](TFields* list) {
      for (TField* f : list->List()) {
        FFieldList.push_back(f);
        if (auto* object = dynamic_cast<TObjectField*>(f)) add(object->Fields());
      }
    };
    add(FFields.get());
    FFieldListValid = true;
  }
  return FFieldList;
}

// Direct fields win, then in object view nested fields by their full name, then aggregate fields.
// The result is nullptr if none matches, where FieldByName raises an error.
TField* TDataSet::FindField(std::string_view fieldName) {
  if (TField* f = FFields->FindField(fieldName)) return f;
  if (FObjectView)
    for (TField* f : FieldList())
      if (AnsiSameText(f->FullName(), fieldName)) return f;
  return FAggFields->FindField(fieldName);
}

TField* TDataSet::FieldByName(std::string_view fieldName) {
  TField* f = FindField(fieldName);
  if (!f) DatabaseErrorFmt(dbmsg::SFieldNotFound, {std::string(fieldName)}, this);
  return f;
}

TField* TDataSet::FieldByNumber(int fieldNo) const { return FFields->FieldByNumber(fieldNo); }

std::vector<std::string> TDataSet::GetFieldNames() const { return FFields->GetFieldNames(); }

std::vector<TField*> TDataSet::GetFieldList(std::string_view fieldNames) {
  std::vector<TField*> list;
  size_t pos = 0;
  while (pos < fieldNames.size()) list.push_back(FieldByName(ExtractFieldName(fieldNames, pos)));
  return list;
}

void TDataSet::CheckFieldNames(std::string_view fieldNames) { GetFieldList(fieldNames); }

// The shape of the result follows the number of names: Null for none, the plain value for one, and
// an array in the order of the names for several.
Variant TDataSet::FieldValues(std::string_view fieldNames) {
  std::vector<TField*> fields = GetFieldList(fieldNames);
  if (fields.empty()) return Null();
  if (fields.size() == 1) return fields[0]->Value();
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->Value());
  return VarArrayOf(values);
}

void TDataSet::SetFieldValues(std::string_view fieldNames, const Variant& value) {
  std::vector<TField*> fields = GetFieldList(fieldNames);
  // A single field takes the value as it is, even an array; with several fields each gets one
  // element.
  if (fields.size() == 1) {
    fields[0]->SetAsVariant(value);
    return;
  }
  if (!VarIsArray(value) || VarArrayDimCount(value) != 1 ||
      VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1 != static_cast<int>(fields.size()))
    throw EConvertError(Format("%d values needed for the fields %s", {static_cast<int>(fields.size()),
                                                                       std::string(fieldNames)}));
  // The array need not start at 0. With bounds 1 to 3 and three fields, the first field gets
  // element 1 and the last gets element 3.
  int low = VarArrayLowBound(value, 1);
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(VarArrayGet(value, {low + static_cast<int>(i)}));
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  // The cursor is opened for its definitions alone and closed again. The dataset's state does not
  // change, so no open or close events occur.
  try {
    OpenCursor(true);
  } catch (...) {
    try {
      CloseCursor();
    } catch (...) {
      // The open's failure is the one to report.
    }
    throw;
  }
  CloseCursor();
}

void TDataSet::InitFieldDefsFromFields() {
  if (FFieldDefs->Count() != 0) return;
  std::function<void(TFields*, TFieldDefs*)> add = [&](TFields* fields, TFieldDefs* defs) {
    for (TField* f : fields->List()) {
      // Calculated and lookup fields have no column in the data and so get no definition.
      // Definitions that exist already are left as they are by the test at the top.
      if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc) continue;
      TFieldDef* def = defs->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
      if (f->FieldKind() == fkInternalCalc) def->SetInternalCalcField(true);
      if (auto* object = dynamic_cast<TObjectField*>(f)) add(object->Fields(), def->ChildDefs());
    }
  };
  FFieldDefs->BeginUpdate();
  try {
    add(FFields.get(), FFieldDefs.get());
  } catch (...) {
    FFieldDefs->EndUpdate();
    throw;
  }
  FFieldDefs->EndUpdate();
}

TClass TDataSet::GetFieldClass(TFieldType fieldType) {
  switch (fieldType) {
    case ftString:
    case ftFixedChar: return &TStringField::StaticClass();
    case ftSmallint: return &TSmallintField::StaticClass();
    case ftInteger: return &TIntegerField::StaticClass();
    case ftWord: return &TWordField::StaticClass();
    case ftBoolean: return &TBooleanField::StaticClass();
    case ftFloat: return &TFloatField::StaticClass();
    case ftCurrency: return &TCurrencyField::StaticClass();
    case ftBCD: return &TBCDField::StaticClass();
    case ftDate: return &TDateField::StaticClass();
    case ftTime: return &TTimeField::StaticClass();
    case ftDateTime: return &TDateTimeField::StaticClass();
    case ftBytes: return &TBytesField::StaticClass();
    case ftVarBytes: return &TVarBytesField::StaticClass();
    case ftAutoInc: return &TAutoIncField::StaticClass();
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return &TBlobField::StaticClass();
    case ftMemo:
    case ftOraClob: return &TMemoField::StaticClass();
    case ftGraphic: return &TGraphicField::StaticClass();
    case ftWideString: return &TWideStringField::StaticClass();
    case ftLargeint: return &TLargeintField::StaticClass();
    case ftADT: return &TADTField::StaticClass();
    case ftArray: return &TArrayField::StaticClass();
    case ftReference: return &TReferenceField::StaticClass();
    case ftDataSet: return &TDataSetField::StaticClass();
    case ftVariant: return &TVariantField::StaticClass();
    case ftGuid: return &TGuidField::StaticClass();
    case ftTimeStamp: return &TSQLTimeStampField::StaticClass();
    case ftFMTBcd: return &TFMTBCDField::StaticClass();
    default: return nullptr;
  }
}

void TDataSet::CreateFields() {
  TFieldDefs* defs = FFieldDefs.get();
  auto hidden = [defs](TFieldDef* def) {
    return def->Attributes().Contains(faHiddenCol) && !defs->HiddenFields();
  };
  if (FObjectView) {
    for (int i = 0; i < defs->Count(); ++i) {
      // In object view only the top-level definitions are walked here. Otherwise the flat list is
      // used: object types themselves are skipped, and their children get fields of their own
      // under the names of that list.
      TFieldDef* def = defs->Items(i);
      if (def->DataType() != ftUnknown && !hidden(def)) def->CreateField(this);
    }
  } else {
    // A copy: creating fields may rebuild the list.
    std::vector<std::pair<std::string, TFieldDef*>> list;
    for (int i = 0; i < FieldDefList()->Count(); ++i)
      list.emplace_back(FieldDefList()->Names(i), FieldDefList()->FieldDefs(i));
    for (const auto& [name, def] : list)
      if (def->DataType() != ftUnknown && !IsObjectFieldType(def->DataType()) && !hidden(def))
        def->CreateField(this, nullptr, name);
  }
}

void TDataSet::DestroyFields() { FFields->Clear(); }

void TDataSet::CheckFieldCompatibility(TField* field, TFieldDef* def) {
  TFieldType ft = field->DataType(), dt = def->DataType();
  // True for the two types in either order, so a string field fits a fixed-char column and the
  // reverse.
  auto pair = [ft, dt](TFieldType a, TFieldType b) { return (ft == a && dt == b) || (ft == b && dt == a); };
  bool compatible = ft == dt || IsExtensionFieldType(dt) || pair(ftString, ftFixedChar) ||
                    pair(ftInteger, ftAutoInc) || (field->IsBlob() && IsBlobFieldType(dt));
  if (!compatible)
    DatabaseErrorFmt(dbmsg::SFieldTypeMismatch, {field->DisplayName(), FieldTypeName(ft), FieldTypeName(dt)}, this);
  // Only these types are checked for size, since theirs decides how many bytes are copied to and
  // from the record.
  switch (dt) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftBytes:
    case ftVarBytes:
    case ftGuid:
      if (field->Size() != def->Size())
        DatabaseErrorFmt(dbmsg::SFieldSizeMismatch, {field->DisplayName(), field->Size(), def->Size()}, this);
      break;
    default: break;
  }
}

void TDataSet::SetPlainField(TField* field, const TPlainField& value) { field->FPlain = value; }

// Ties the fields to the columns of the open cursor, or unties them when binding is false. The
// counters start from zero each time, as offsets are handed out in the order of the walk. An error
// stops halfway, with the earlier fields already bound.
void TDataSet::BindFields(bool binding) {
  FCalcFieldsSize = 0;
  FBlobFieldCount = 0;
  FInternalCalcFields = false;
  StopPlainReads();
  std::function<void(TFields*)> bind = [&](TFields* list) {
    for (TField* f : list->List()) {
      f->FPlain = {};
      if (!binding) {
        f->FFieldNo = 0;
      } else if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup) {
        f->FFieldNo = -1;
        // Each calculated or lookup field takes its data size plus one byte. Fields of 4 and 8
        // bytes get offsets 0 and 5, and FCalcFieldsSize ends at 14.
        f->FOffset = FCalcFieldsSize;
        FCalcFieldsSize += f->DataSize() + 1;
        if (f->FieldKind() == fkLookup) {
          TDataSet* lookup = f->LookupDataSet();
          if (!lookup || f->KeyFields().empty() || f->LookupKeyFields().empty() ||
              f->LookupResultField().empty())
            DatabaseErrorFmt(dbmsg::SLookupInfoError, {f->DisplayName()}, this);
          CheckFieldNames(f->KeyFields());
          // A dataset that looks up in itself is being opened right now and must not be opened
          // again from here.
          if (lookup != this) {
            lookup->Open();
            lookup->CheckFieldNames(f->LookupKeyFields());
            lookup->FieldByName(f->LookupResultField());
          }
        }
      } else {
        TFieldDef* def = FieldDefList()->Find(f->FullName());
        if (!def) DatabaseErrorFmt(dbmsg::SFieldNotFound, {f->DisplayName()}, this);
        f->FFieldNo = def->FieldNo();
        CheckFieldCompatibility(f, def);
        if (f->FieldKind() == fkInternalCalc || def->InternalCalcField()) FInternalCalcFields = true;
        // For a blob the offset is its running number among the blobs, 0 for the first, and not a
        // byte position.
        if (f->IsBlob()) f->FOffset = FBlobFieldCount++;
      }
      if (auto* object = dynamic_cast<TObjectField*>(f)) bind(object->Fields());
    }
  };
  bind(FFields.get());
}

// --- Field data ---------------------------------------------------------------------------

bool TDataSet::GetFieldData(TField*, void*) { return false; }

bool TDataSet::GetFieldData(int, void*) { return false; }

bool TDataSet::GetFieldData(TField* field, void* buffer, bool nativeFormat) {
  if (nativeFormat || !buffer || !NeedsConversion(field->DataType())) return GetFieldData(field, buffer);
  TNativeBuffer native(field->DataSize());
  // For a null value the caller's buffer stays untouched; only the result tells.
  if (!GetFieldData(field, native.data())) return false;
  DataConvert(field, native.data(), buffer, false);
  return true;
}

void TDataSet::SetFieldData(TField* field, const void* buffer, bool nativeFormat) {
  if (nativeFormat || !buffer || !NeedsConversion(field->DataType())) {
    SetFieldData(field, buffer);
    return;
  }
  TNativeBuffer native(field->DataSize());
  DataConvert(field, buffer, native.data(), true);
  SetFieldData(field, native.data());
}

// Translates between the record's form and the form the field classes use. In the record a date is
// a 32-bit day number, a time is 32-bit milliseconds since midnight, and a date with time is a
// double in milliseconds; outside, all three are a TDateTime. memcpy is used because the buffers
// are untyped memory.
void TDataSet::DataConvert(TField* field, const void* source, void* dest, bool toNative) {
  switch (field->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
      if (toNative) {
        TDateTime value;
        std::memcpy(&value, source, sizeof value);
        TTimeStamp stamp = DateTimeToTimeStamp(value);
        if (field->DataType() == ftDate) {
          int32_t v = stamp.Date;
          std::memcpy(dest, &v, 4);
        } else if (field->DataType() == ftTime) {
          int32_t v = stamp.Time;
          std::memcpy(dest, &v, 4);
        } else {
          double v = static_cast<double>(TimeStampToMSecs(stamp));
          std::memcpy(dest, &v, 8);
        }
      } else {
        TTimeStamp stamp;
        if (field->DataType() == ftDate) {
          int32_t v;
          std::memcpy(&v, source, 4);
          // Day DateDelta + 1 becomes 1.0 by plain subtraction. Zero and negative day numbers take
          // the general route through TTimeStamp below.
          if (v > 0) {
            // A day number is a whole day: no millisecond arithmetic.
            const double day = static_cast<double>(v - DateDelta);
            std::memcpy(dest, &day, sizeof day);
            break;
          }
          stamp.Date = v;
          stamp.Time = 0;
        } else if (field->DataType() == ftTime) {
          int32_t v;
          std::memcpy(&v, source, 4);
          // With DateDelta as its day the result has day part 0 and is a pure time: 43,200,000 ms
          // gives 0.5, noon.
          stamp.Date = DateDelta;
          stamp.Time = v;
        } else {
          double v;
          std::memcpy(&v, source, 8);
          stamp = MSecsToTimeStamp(std::llround(v));
        }
        TDateTime value = TimeStampToDateTime(stamp);
        std::memcpy(dest, &value, sizeof value);
      }
      break;
    case ftBCD: {
      auto* bcdField = dynamic_cast<TBCDField*>(field);
      if (toNative) {
        Currency value;
        std::memcpy(&value, source, sizeof value);
        TBcd bcd;
        // A field without a precision of its own gets 32 digits. A value that does not fit the
        // precision and scale raises a range error instead of being cut.
        int precision = bcdField && bcdField->Precision() > 0 ? bcdField->Precision() : 32;
        if (!CurrToBCD(value, bcd, precision, field->Size()))
          DatabaseErrorFmt(dbmsg::SFieldRangeError, {CurrToStr(value), field->DisplayName(), "", ""}, this);
        std::memcpy(dest, &bcd, sizeof bcd);
      } else {
        TBcd bcd;
        std::memcpy(&bcd, source, sizeof bcd);
        Currency value;
        if (!BCDToCurr(bcd, value))
          throw EConvertError("Value " + BcdToStr(bcd) + " of field '" + field->DisplayName() +
                              "' does not fit Currency");
        std::memcpy(dest, &value, sizeof value);
      }
      break;
    }
    case ftWideString: {
      // Size counts characters, of up to two UTF-16 units each.
      const size_t capacity = static_cast<size_t>(field->DataSize()) / sizeof(wchar_t) - 1;
      // The capacity leaves out the terminator: where wchar_t has 2 bytes, a data size of 42 holds
      // 20 units. Longer text is cut to that, and the zero fill supplies the terminator. Outside
      // the record the value is a std::wstring object, not a character pointer.
      if (toNative) {
        const auto& text = *static_cast<const std::wstring*>(source);
        size_t n = std::min(text.size(), capacity);
        std::memset(dest, 0, (capacity + 1) * sizeof(wchar_t));
        std::memcpy(dest, text.data(), n * sizeof(wchar_t));
      } else {
        const auto* text = static_cast<const wchar_t*>(source);
        size_t n = 0;
        while (n < capacity && text[n] != 0) ++n;
        static_cast<std::wstring*>(dest)->assign(text, n);
      }
      break;
    }
    default: field->CopyNative(source, dest); break;
  }
}

Variant TDataSet::GetStateFieldValue(TDataSetState state, TField* field) {
  if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) return Null();
  TDataSetState saved = FState;
  // The field is read as if the dataset were in the given state. Reading sends no events, so the
  // plain assignment is enough here, without SetTempState.
  FState = state;
  try {
    Variant value = field->Value();
    FState = saved;
    return value;
  } catch (...) {
    FState = saved;
    throw;
  }
}

void TDataSet::SetStateFieldValue(TDataSetState state, TField* field, const Variant& value) {
  // In the current state this is an ordinary assignment, and the links hear of it. In any other
  // state SetTempState keeps the change from them.
  if (FState == state) {
    field->SetAsVariant(value);
    return;
  }
  TDataSetState saved = SetTempState(state);
  try {
    field->SetAsVariant(value);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
}

// The base class translates nothing. It copies the text with its terminator, by memmove as the two
// buffers may overlap, and returns the length without the terminator.
int TDataSet::Translate(const char* source, char* dest, bool) {
  size_t n = TextLength(source);
  if (source != dest) std::memmove(dest, source, n + 1);
  return static_cast<int>(n);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField*, TBlobStreamMode) {
  DatabaseError(dbmsg::SBlobNotSupported, this);
}

void TDataSet::CloseBlob(TField*) {}

TTextInPlace TDataSet::GetFieldTextInPlace(TField*, std::string_view&) { return TTextInPlace::None; }

// --- Filters ------------------------------------------------------------------------------

void TDataSet::SetFilterText(const std::string& value) { FFilterText = value; }
// Here the filter settings are only stored; applying them to the records is up to the descendant.
void TDataSet::SetFiltered(bool value) { FFiltered = value; }
void TDataSet::SetFilterOptions(TFilterOptions value) { FFilterOptions = value; }
void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) { FOnFilterRecord = value; }

// --- Nested datasets ----------------------------------------------------------------------

void TDataSet::SetDataSetField(TDataSetField* value) {
  if (value == FDataSetField) return;
  if (value && value->DataSet() == this) DatabaseError(dbmsg::SCircularDataLink, this);
  // Closes while the old field is still attached, since the records shown come from it.
  if (Active()) Close();
  if (FDataSetField) {
    FDataSetField->RemoveFreeNotification(this);
    FDataSetField->AssignNestedDataSet(nullptr);
  }
  FDataSetField = value;
  FParentDataSet = nullptr;
  if (value) {
    value->AssignNestedDataSet(this);
    value->FreeNotification(this);
    FParentDataSet = value->DataSet();
    // Set directly, without CheckInactive, because the dataset has just been closed.
    FObjectView = true;
  }
}

void TDataSet::SetNestedDataSetClass(TDataSetClass value) {
  if (value && !value->InheritsFrom(&TDataSet::StaticClass()))
    DatabaseErrorFmt(dbmsg::SNestedDataSetClass, {"TDataSet"}, this);
  FNestedDataSetClass = value;
}

void TDataSet::NotifyNested(TDataEvent event) {
  // Every scroll comes here: no copy of an empty list.
  if (FNestedDataSets.empty() || ComponentState().Contains(csDestroying)) return;
  // A copy, since a nested dataset's handlers may attach or detach datasets during the loop.
  std::vector<TDataSet*> nested = FNestedDataSets;
  for (TDataSet* ds : nested)
    if (ds->Active()) ds->DataEvent(event, 0);
}

// --- Data sources and events --------------------------------------------------------------

bool TDataSet::IsLinkedTo(TDataSource* dataSource) {
  std::set<TDataSet*> seen;
  while (dataSource) {
    TDataSet* ds = dataSource->DataSet();
    if (!ds) break;
    if (ds == this) return true;
    if (ds->DataSetField() && ds->DataSetField()->DataSet() == this) return true;
    if (!seen.insert(ds).second) break;
    dataSource = ds->DataSource();
  }
  return false;
}

void TDataSet::AddDataSource(TDataSource* dataSource) {
  FDataSources.push_back(dataSource);
  // The new source's links may want more rows than are buffered now.
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* dataSource) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), dataSource), FDataSources.end());
  UpdateBufferCount();
}

// Calls nest, and each needs its EnableControls. The outermost one notes the state, so that the
// change can be reported at the end, and starts with deDataSetChange as the closing event; a
// layout change in between replaces it by deLayoutChange.
void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount != 0) return;
  // Links missed all events in between, so they get one summary: the state if it differs, then the
  // noted event. If the dataset was closed at the beginning or is closed now, the state event
  // alone says enough.
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

bool TDataSet::UpdateCalcFields(TField*) {
  if (!FAutoCalcFields || (FState != dsEdit && FState != dsInsert)) return false;
  if (FCalcFieldsSize == 0 && !FInternalCalcFields) return false;
  GetCalcFields(ActiveBuffer());
  return true;
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  // A scan sends two of these a record; with no data source and no nested
  // dataset to hear them, they end here, before the handling below sets up
  // its frame.
  if ((event == deCheckBrowseMode || event == deDataSetScroll) && FDataSources.empty() && FNestedDataSets.empty())
    return;
  HandleDataEvent(event, info);
}

// Does the dataset's own part first, then passes the event to the data sources. The own part runs
// even with controls disabled or in block reading, so FModified, calculated fields and nested
// datasets stay right while the controls hear nothing.
void TDataSet::HandleDataEvent(TDataEvent event, intptr_t info) {
  bool notify = !(ControlsDisabled() || FState == dsBlockRead);
  bool recalculated = false;
  switch (event) {
    case deFieldChange: {
      auto* field = reinterpret_cast<TField*>(info);
      bool dataField = field && (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc);
      if (dataField) {
        // Precedes the field's own Change, as does the recalculation, so the field's handler sees
        // a modified record with up-to-date calculated values.
        SetModified(true);
        recalculated = UpdateCalcFields(field);
      }
      if (field) field->Change();
      break;
    }
    case deFieldListChange: InvalidateFieldList(); break;
    case dePropertyChange: FFieldDefs->SetUpdated(false); break;
    case deCheckBrowseMode: {
      if (FNestedDataSets.empty()) break;
      std::vector<TDataSet*> nested = FNestedDataSets;
      // Nested datasets settle their edits before this dataset's links hear the event, and so
      // before the record that holds them is posted.
      for (TDataSet* ds : nested)
        if (ds->Active()) ds->CheckBrowseMode();
      break;
    }
    case deDataSetChange:
    case deDataSetScroll: NotifyNested(deParentScroll); break;
    case deLayoutChange:
      InvalidateFieldList();
      if (ControlsDisabled()) FEnableEvent = deLayoutChange;
      break;
    default: break;
  }
  if (notify && !FDataSources.empty()) {
    // A copy: a handler may detach a source while the event goes round.
    std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources) source->DataEvent(event, info);
  }
  if (recalculated) {
    // Controls of calculated and lookup fields see their new values.
    std::vector<TField*> fields = FieldList();
    // These nested events go no deeper: a calculated or lookup field is not a data field, so it
    // neither marks the record modified nor starts another recalculation.
    for (TField* f : fields)
      if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(f));
  }
}

// --- Event points -------------------------------------------------------------------------

void TDataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
void TDataSet::DoAfterOpen() { if (AfterOpen) AfterOpen(this); }
void TDataSet::DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
void TDataSet::DoAfterClose() { if (AfterClose) AfterClose(this); }
void TDataSet::DoBeforeInsert() { if (BeforeInsert) BeforeInsert(this); }
void TDataSet::DoAfterInsert() { if (AfterInsert) AfterInsert(this); }
void TDataSet::DoBeforeEdit() { if (BeforeEdit) BeforeEdit(this); }
void TDataSet::DoAfterEdit() { if (AfterEdit) AfterEdit(this); }
void TDataSet::DoBeforePost() { if (BeforePost) BeforePost(this); }
void TDataSet::DoAfterPost() { if (AfterPost) AfterPost(this); }
void TDataSet::DoBeforeCancel() { if (BeforeCancel) BeforeCancel(this); }
void TDataSet::DoAfterCancel() { if (AfterCancel) AfterCancel(this); }
void TDataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
void TDataSet::DoAfterDelete() { if (AfterDelete) AfterDelete(this); }
void TDataSet::DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
void TDataSet::DoAfterScroll() { if (AfterScroll) AfterScroll(this); }
void TDataSet::DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(this); }
void TDataSet::DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
void TDataSet::DoOnCalcFields() { if (OnCalcFields) OnCalcFields(this); }
void TDataSet::DoOnNewRecord() {
  // A copy, because assigning a default runs field events that may rebuild the cached list.
  // Defaults are set before OnNewRecord, so the handler can see and replace them.
  std::vector<TField*> fields = FieldList();
  for (TField* field : fields)
    if (field->FieldKind() == fkData && !field->DefaultExpression().empty())
      field->SetAsString(field->DefaultExpression());
  if (OnNewRecord) OnNewRecord(this);
}

// --- Provider support ---------------------------------------------------------------------

int TDataSet::PSExecuteStatement(const std::string&, TParams*) {
  DatabaseError("Dataset does not support SQL statements", this);
}
void TDataSet::PSExecute() { DatabaseError("Dataset does not support executing", this); }
TParams* TDataSet::PSGetParams() { return nullptr; }
void TDataSet::PSSetParams(TParams*) {}
// An empty text is accepted, so a caller may clear the command on any dataset; only a real command
// raises the error.
void TDataSet::PSSetCommandText(const std::string& commandText) {
  if (!commandText.empty()) DatabaseError("Dataset does not support command texts", this);
}
std::string TDataSet::PSGetQuoteChar() { return "\""; }
std::string TDataSet::PSGetTableName() { return {}; }
std::string TDataSet::PSGetKeyFields() { return {}; }
// The base class presents itself as a source without SQL or transactions. Starting and ending one
// do nothing, and PSUpdateRecord returns false to say that it did not handle the update.
bool TDataSet::PSIsSQLBased() { return false; }
bool TDataSet::PSIsSQLSupported() { return false; }
bool TDataSet::PSInTransaction() { return false; }
void TDataSet::PSStartTransaction() {}
void TDataSet::PSEndTransaction(bool) {}
void TDataSet::PSReset() {}
bool TDataSet::PSUpdateRecord(TUpdateKind, TDataSet*) { return false; }
