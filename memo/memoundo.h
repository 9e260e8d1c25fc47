// Undo and redo: each edit primitive records one entry that knows the
// caret before and after and the text involved, and takes the edit back
// (or does it again) through the same primitives. The list is bounded and
// newest first; consecutive typing and consecutive deleting merge.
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

  // Takes a newer entry into this one; false when it cannot.
  virtual bool Append(TUndo* newer) { return false; }
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

class TInsertCharUndo : public TUndo {
  DECLARE_CLASS(TInsertCharUndo, TUndo)
public:
  // What a line break took from the part it split off, which undo puts
  // back: the leading blanks auto-indent removed and the trailing blanks
  // (and control characters) every break drops.
  struct TSplit {
    int Leading = 0;
    std::string Trailing;
  };
  // One per line break of Text, in order.
  std::vector<TSplit> Splits;
  // Typed in overwrite mode: redo types again in that mode.
  bool Overwrite = false;
  // The characters overwritten, one for each of the first characters of
  // Text (characters typed past the line's end replaced nothing).
  std::string Overwritten;
  bool Append(TUndo* newer) override;
  void Undo() override;
  void Redo() override;
};

class TDeleteCharUndo : public TUndo {
  DECLARE_CLASS(TDeleteCharUndo, TUndo)
public:
  bool Backspace = false;
  bool Append(TUndo* newer) override;
  void Undo() override;
  void Redo() override;
};

class TDeleteLineUndo : public TUndo {
  DECLARE_CLASS(TDeleteLineUndo, TUndo)
public:
  // Where the line was: the last line goes back after the line above it,
  // and an only line (which was emptied, not removed) back into itself.
  enum TPlace : uint8_t { plMiddle, plLast, plOnly };
  TPlace Place = plMiddle;
  void Undo() override;
  void Redo() override;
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
public:
  void Undo() override;
  void Redo() override;
};

class TPasteUndo : public TUndo {
  DECLARE_CLASS(TPasteUndo, TUndo)
public:
  void Undo() override;
  void Redo() override;
};

// The history: entry 0 is the newest; Pos() newest entries are undone
// (available for redo). Owns its entries.
class TAdvUndoList {
public:
  explicit TAdvUndoList(TAdvCustomMemo* memo = nullptr) : FMemo(memo) {}
  // 0 when stored; -1 when dropped (while undoing) or merged.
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
