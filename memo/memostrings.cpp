// TAdvMemoStrings, TLineProp and TIntList.
#include "memo/memostrings.h"

#include <algorithm>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memoundo.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// --- TIntList ------------------------------------------------------------------------------

int TIntList::Get(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

void TIntList::Put(int index, int value) {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  FItems[static_cast<size_t>(index)] = value;
}

IMPLEMENT_CLASS(TLineProp)

// --- TAdvMemoStrings -----------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAdvMemoStrings) {
  p.Event("OnChange", &TAdvMemoStrings::OnChange);
  p.Event("OnChanging", &TAdvMemoStrings::OnChanging);
}

TAdvMemoStrings::~TAdvMemoStrings() {
  OnChange = nullptr;
  FMemo = nullptr;
}

std::string TAdvMemoStrings::Expanded(const std::string& s) const {
  return FMemo ? memocolumns::ExpandTabs(s, FMemo->TabSize()) : s;
}

int TAdvMemoStrings::LineLength(int index) const {
  if (index < 0 || index >= static_cast<int>(FLineLengths.size())) return 0;
  return FLineLengths[static_cast<size_t>(index)];
}

void TAdvMemoStrings::LengthAdded(int length) {
  if (FMaxValid) FMaxLength = std::max(FMaxLength, length);
}

void TAdvMemoStrings::LengthRemoved(int length) {
  if (length >= FMaxLength) FMaxValid = false;
}

int TAdvMemoStrings::MaxLineLength() const {
  if (!FMaxValid) {
    FMaxLength = FLineLengths.empty() ? 0 : *std::max_element(FLineLengths.begin(), FLineLengths.end());
    FMaxValid = true;
  }
  return FMaxLength;
}

void TAdvMemoStrings::RebuildLineLengths() {
  FMaxValid = false;
  FLineLengths.clear();
  FLineLengths.reserve(static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) FLineLengths.push_back(memocolumns::Count(Get(i)));
}

// A cached start state holds for the text above its line only: an edit at
// `index` makes the states of every later line stale, and the memo's top
// state too when the edit lies above the top line.
void TAdvMemoStrings::DropTopStateAbove(int index) {
  if (FMemo && index < FMemo->TopLine()) FMemo->DropTopState();
  if (FLineProps.empty() || FLastCachedState < index) return;
  // One further: an insert has just moved the last cached line down by one.
  int last = std::min(Count() - 1, FLastCachedState + 1);
  for (int i = std::max(index, 0); i <= last; ++i)
    if (TLineProp* prop = LinePropOf(i)) prop->StartStateValid = false;
  FLastCachedState = index - 1;
}

void TAdvMemoStrings::InsertItem(int index, const std::string& s, TObject* object) {
  // The length goes in first: the list's change event, fired inside the
  // insert, already finds one length per line.
  int length = memocolumns::Count(s);
  auto at = FLineLengths.begin() + std::clamp<ptrdiff_t>(index, 0, FLineLengths.size());
  at = FLineLengths.insert(at, length);
  LengthAdded(length);
  try {
    TStringList::InsertItem(index, s, object);
  } catch (...) {
    FLineLengths.erase(at);
    FMaxValid = false;
    throw;
  }
  DropTopStateAbove(index);
}

void TAdvMemoStrings::Assign(TPersistent* source) {
  auto* strings = dynamic_cast<TStrings*>(source);
  if (strings && FMemo) {
    FMemo->DropTopState();
    FMemo->SetLines(strings);
    return;
  }
  TStringList::Assign(source);
}

TObject* TAdvMemoStrings::GetObject(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  TObject* object = TStringList::GetObject(index);
  if (auto* prop = dynamic_cast<TLineProp*>(object)) return prop->UserObject;
  return object;
}

void TAdvMemoStrings::Put(int index, const std::string& s) {
  if (!FMemo) {
    if (index < 0 || index >= Count()) TStringList::Put(index, s);  // raises the index error
    LengthRemoved(FLineLengths[static_cast<size_t>(index)]);
    FLineLengths[static_cast<size_t>(index)] = memocolumns::Count(s);
    LengthAdded(FLineLengths[static_cast<size_t>(index)]);
    TStringList::Put(index, s);
    DropTopStateAbove(index);
    return;
  }
  std::string line = Expanded(s);
  int length = memocolumns::Count(line);
  if (index < 0 || index >= Count()) TStringList::Put(index, line);  // raises the index error
  LengthRemoved(FLineLengths[static_cast<size_t>(index)]);
  FLineLengths[static_cast<size_t>(index)] = length;
  LengthAdded(length);
  TStringList::Put(index, line);
  // The line itself changed, so states below it are stale; the top state
  // only when the line lies above the top line.
  DropTopStateAbove(index + 1);
  if (index < FMemo->TopLine()) FMemo->DropTopState();
}

void TAdvMemoStrings::PutObject(int index, TObject* object) {
  if (index < 0 || index >= Count()) return;
  if (TLineProp* prop = LinePropOf(index)) {
    prop->UserObject = object;
    return;
  }
  TStringList::PutObject(index, object);
}

void TAdvMemoStrings::SetUpdateState(bool updating) {
  // Begin and end of an update fire no change events: a caller that
  // batches changes repaints the memo itself.
  if (updating)
    ++FUpdateLock;
  else if (FUpdateLock > 0)
    --FUpdateLock;
}

int TAdvMemoStrings::Add(const std::string& s) {
  // A line without tabs goes in as it is, without a copy on the way.
  int index = FMemo && s.find('\t') != std::string::npos ? TStringList::Add(Expanded(s)) : TStringList::Add(s);
  // Outside an update the list's change event has told the memo already.
  if (FMemo && (UpdateCount() > 0 || !OnChange)) FMemo->TextChanged(this);
  return index;
}

void TAdvMemoStrings::Clear() {
  ClearLineProps();
  FLineLengths.clear();
  FMaxLength = 0;
  FMaxValid = true;
  if (FMemo) FMemo->DropTopState();
  TStringList::Clear();
}

void TAdvMemoStrings::DeleteRaw(int index) {
  if (index < 0 || index >= Count()) TStringList::Delete(index);  // raises the index error
  LengthRemoved(FLineLengths[static_cast<size_t>(index)]);
  FLineLengths.erase(FLineLengths.begin() + index);
  TStringList::Delete(index);
  DropTopStateAbove(index);
}

void TAdvMemoStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  if (!FMemo || FDeleting) {
    DeleteRaw(index);
    return;
  }
  if (index < FMemo->TopLine()) FMemo->DropTopState();
  FDeleting = true;
  int savedColumn = FMemo->CaretColumn();
  int savedLine = FMemo->CaretLine();
  bool single = Count() == 1;
  try {
    FMemo->SetCaretLine(index);
    FMemo->DeleteCaretLine();
  } catch (...) {
    FDeleting = false;
    throw;
  }
  FMemo->SetCaretColumn(single ? 0 : savedColumn);
  FMemo->SetCaretLine(index < savedLine ? savedLine - 1 : savedLine);
  FDeleting = false;
}

void TAdvMemoStrings::Insert(int index, const std::string& s) {
  if (!FMemo) {
    InsertExpanded(index, s);
    return;
  }
  FMemo->CollapseSelection();
  InsertExpanded(index, s);
  FMemo->SetCaretLine(FMemo->CaretLine());
  FMemo->Invalidate();
}

void TAdvMemoStrings::InsertExpanded(int index, const std::string& s) {
  if (FMemo && index < FMemo->TopLine()) FMemo->DropTopState();
  TStringList::Insert(index, Expanded(s));
}

void TAdvMemoStrings::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= Count() || index2 < 0 || index2 >= Count()) TStringList::Exchange(index1, index2);
  std::swap(FLineLengths[static_cast<size_t>(index1)], FLineLengths[static_cast<size_t>(index2)]);
  TStringList::Exchange(index1, index2);
  NoteCachedState(std::max(index1, index2));  // a cached line may have moved there
  DropTopStateAbove(std::min(index1, index2));
}

void TAdvMemoStrings::CustomSort(const TStringListSortCompare& compare) {
  TStringList::CustomSort(compare);
  RebuildLineLengths();
  FLastCachedState = Count() - 1;  // cached lines may have gone anywhere
  DropTopStateAbove(0);
}

void TAdvMemoStrings::LoadFromFile(const std::string& fileName) {
  if (!FMemo) {
    TStringList::LoadFromFile(fileName);
    return;
  }
  TAdvCustomMemo* memo = FMemo;
  memo->CollapseSelection();
  memo->ClearUndo();
  memo->SetCaretColumn(0);
  memo->SetCaretLine(0);
  memo->SetNotifyChanges(false);
  TNotifyEvent saved = OnChange;
  OnChange = nullptr;
  try {
    TStringList::LoadFromFile(fileName);
  } catch (...) {
    OnChange = saved;
    memo->SetNotifyChanges(true);
    throw;
  }
  memo->DropTopState();
  memo->SetCaretColumn(0);
  memo->SetCaretLine(0);
  // Add expanded each line's tabs and noted its length as it came in.
  memo->SetLongestLine(MaxLineLength());
  OnChange = [memo](TObject* sender) { memo->TextChanged(sender); };
  memo->SetNotifyChanges(true);
  memo->TextChanged(this);
  memo->Refresh();
}

TLineProp* TAdvMemoStrings::LinePropOf(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return dynamic_cast<TLineProp*>(TStringList::GetObject(index));
}

TLineProp* TAdvMemoStrings::AttachLineProp(int index) {
  auto prop = std::make_unique<TLineProp>();
  prop->UserObject = TStringList::GetObject(index);
  TLineProp* raw = prop.get();
  TStringList::PutObject(index, raw);
  FLineProps.push_back(std::move(prop));
  return raw;
}

void TAdvMemoStrings::StoreLineProp(int index, TLineProp* prop) {
  if (index >= 0 && index < Count()) TStringList::PutObject(index, prop);
}

void TAdvMemoStrings::ClearLineProps() {
  FLastCachedState = -1;
  // The records go, so the lines must not keep pointing at them.
  for (int i = 0; i < Count(); ++i)
    if (TLineProp* prop = LinePropOf(i)) TStringList::PutObject(i, prop->UserObject);
  FLineProps.clear();
}

}  // namespace tarnel::memo
