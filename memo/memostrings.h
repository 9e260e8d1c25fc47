// The text of a source memo: TAdvMemoStrings, a string list with a line
// length per line, tabs expanded as lines arrive, hidden per-line records
// (TLineProp) and deletions routed through the memo so they can be undone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memo/memocolouring.h"
#include "platform/classes/stringlist.h"
#include "memo/namespace.h"

namespace tarnel::memo {

class TAdvCustomMemo;

// A list of 32-bit integers.
class TIntList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index outside 0..Count-1.
  int Get(int index) const;
  void Put(int index, int value);
  void Add(int value) { FItems.push_back(value); }
  void Clear() { FItems.clear(); }

private:
  std::vector<int32_t> FItems;
};

// The hidden record of one line: the caller's own object for the line,
// marks, underlines and the cached colouring state at the line's start.
class TLineProp : public TObject {
  DECLARE_CLASS(TLineProp, TObject)
public:
  TObject* UserObject = nullptr;
  TIntList UnderlineStarts;
  TIntList UnderlineLengths;
  bool Marked = false;
  bool Flagged = false;
  bool Bookmarked = false;
  TLineColorState StartState;
  bool StartStateValid = false;
};

// Invariant: LineLengths() holds one entry per line, the line's length in
// characters, whichever operation brought the line in. Lines that enter
// through Add, Insert, Put or LoadFromFile while a memo is attached have
// their tabs expanded to the memo's TabSize spaces; Assign and AddStrings
// store text unchanged.
class TAdvMemoStrings : public TStringList {
  DECLARE_CLASS(TAdvMemoStrings, TStringList)
public:
  TAdvMemoStrings() = default;
  ~TAdvMemoStrings() override;

  void Assign(TPersistent* source) override;
  int Add(const std::string& s) override;
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const std::string& s) override;
  void Exchange(int index1, int index2) override;
  void CustomSort(const TStringListSortCompare& compare) override;
  void LoadFromFile(const std::string& fileName) override;

  // Inserts a line with its tabs expanded (with a memo), keeping the
  // lengths; no caret or selection change.
  void InsertExpanded(int index, const std::string& s);
  // The line's record, or nullptr (index out of range, no record).
  TLineProp* LinePropOf(int index) const;
  // Gives a line a record that keeps its current object as UserObject.
  TLineProp* AttachLineProp(int index);
  void StoreLineProp(int index, TLineProp* prop);
  void ClearLineProps();
  // Tells the list that line `index` holds a valid cached start state, so
  // that an edit above it knows how far down states must be dropped.
  void NoteCachedState(int index) { FLastCachedState = std::max(FLastCachedState, index); }
  // The line removed as it stands, with its length entry and no undo.
  void DeleteRaw(int index);

  TAdvCustomMemo* Memo() const { return FMemo; }
  void SetMemo(TAdvCustomMemo* memo) { FMemo = memo; }
  int UpdateLock() const { return FUpdateLock; }
  bool Deleting() const { return FDeleting; }
  const std::vector<int32_t>& LineLengths() const { return FLineLengths; }
  // Characters of line `index` (0 for an index out of range).
  int LineLength(int index) const;
  // Records every line's length again (after text came in unchanged).
  void RebuildLineLengths();
  // The largest entry of LineLengths (0 for none); kept as lines arrive,
  // so asking after every edit costs nothing.
  int MaxLineLength() const;

protected:
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& s) override;
  void PutObject(int index, TObject* object) override;
  void SetUpdateState(bool updating) override;
  void InsertItem(int index, const std::string& s, TObject* object) override;

private:
  std::string Expanded(const std::string& s) const;
  void DropTopStateAbove(int index);
  void LengthAdded(int length);
  void LengthRemoved(int length);

  TAdvCustomMemo* FMemo = nullptr;
  int FUpdateLock = 0;
  bool FDeleting = false;
  std::vector<std::unique_ptr<TLineProp>> FLineProps;
  std::vector<int32_t> FLineLengths;
  int FLastCachedState = -1;
  mutable int FMaxLength = 0;
  mutable bool FMaxValid = true;
};

}  // namespace tarnel::memo
