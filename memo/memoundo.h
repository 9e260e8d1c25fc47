// Undo and redo: each edit primitive records one entry that knows the
// caret before and after, the text involved, and the lines the edit
// replaced as they were and as it left them. Undo puts the old lines back
// and redo the new ones, so both restore the text exactly, blanks at line
// ends included, whatever the caret did to blanks in between. The list is
// bounded and newest first; consecutive typing and consecutive deleting
// merge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "memo/namespace.h"

namespace tarnel::memo {

class TAdvCustomMemo;

class TUndo : public TObject {
  DECLARE_CLASS(TUndo, TObject)
public:
  TAdvCustomMemo* Memo = nullptr;
  int OriginColumn = 0;
  int OriginLine = 0;
  int EndColumn = 0;
  int EndLine = 0;
  std::string Text;
  // From FirstLine on, the lines the edit replaced and the lines it put
  // in their place.
  int FirstLine = 0;
  std::vector<std::string> LinesBefore;
  std::vector<std::string> LinesAfter;

  // Takes a newer entry into this one; false when it cannot.
  virtual bool Append(TUndo* newer) { return false; }
  virtual void Undo();
  virtual void Redo();

protected:
  friend class TTrimUndo;
  // Makes this entry's lines span the newer entry's edit as well; false
  // (nothing changed) when a line lies between the two.
  bool AppendLines(const TUndo& newer);
};

class TInsertCharUndo : public TUndo {
  DECLARE_CLASS(TInsertCharUndo, TUndo)
public:
  // Typed in overwrite mode: only typing in the same mode merges.
  bool Overwrite = false;
  bool Append(TUndo* newer) override;
};

class TDeleteCharUndo : public TUndo {
  DECLARE_CLASS(TDeleteCharUndo, TUndo)
public:
  bool Backspace = false;
  bool Append(TUndo* newer) override;
};

class TDeleteLineUndo : public TUndo {
  DECLARE_CLASS(TDeleteLineUndo, TUndo)
};

class TSelUndo : public TUndo {
  DECLARE_CLASS(TSelUndo, TUndo)
public:
  int SelStartColumn = 0;
  int SelStartLine = 0;
  int SelEndColumn = 0;
  int SelEndLine = 0;
};

class TDeleteBufUndo : public TSelUndo {
  DECLARE_CLASS(TDeleteBufUndo, TSelUndo)
};

class TPasteUndo : public TUndo {
  DECLARE_CLASS(TPasteUndo, TUndo)
};

// Blanks the user typed at a line's end, trimmed when the caret left the
// line. The list takes it into the newest entry done, the edit it followed,
// so undoing that edit gives the blanks back with it; it stands alone only
// when no edit is left to undo (blanks of the text as loaded).
class TTrimUndo : public TUndo {
  DECLARE_CLASS(TTrimUndo, TUndo)
public:
  // Takes this trim into `done`; false when their lines do not meet.
  bool JoinInto(TUndo& done) const;
};

// The history: entry 0 is the newest; Pos() newest entries are undone
// (available for redo). Owns its entries.
class TAdvUndoList {
public:
  explicit TAdvUndoList(TAdvCustomMemo* memo = nullptr) : FMemo(memo) {}
  // 0 when stored; -1 when dropped (while undoing) or merged. Only an
  // entry that is done takes a newer one in: merged into an undone entry,
  // the new edit could be neither undone nor redone. A trim goes into the
  // newest entry done; like any change of the text, it ends what was left
  // to redo.
  int Add(TUndo* entry);
  void Undo();
  void Redo();
  void Clear();
  // n <= 0 becomes 10 and n > 100 becomes 100; a change clears the list.
  void SetLimit(int n);
  int Limit() const { return FLimit; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TUndo* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  int Pos() const { return FPos; }
  bool Performing() const { return FPerforming; }
  TAdvCustomMemo* Memo() const { return FMemo; }
  void SetMemo(TAdvCustomMemo* memo) { FMemo = memo; }

private:
  void Changed();
  void Perform(bool redo);

  std::vector<std::unique_ptr<TUndo>> FItems;
  int FPos = 0;
  TAdvCustomMemo* FMemo;
  bool FPerforming = false;
  int FLimit = 100;
};

}  // namespace tarnel::memo
