// The undo entries and the undo list.
#include "memo/memoundo.h"

#include <algorithm>

#include "memo/memo.h"
#include "platform/rtl/typinfo.h"
#include "memo/namespace.h"

namespace tarnel::memo {

IMPLEMENT_CLASS(TUndo)
IMPLEMENT_CLASS(TInsertCharUndo)
IMPLEMENT_CLASS(TDeleteCharUndo)
IMPLEMENT_CLASS(TDeleteLineUndo)
IMPLEMENT_CLASS(TSelUndo)
IMPLEMENT_CLASS(TDeleteBufUndo)
IMPLEMENT_CLASS(TPasteUndo)
IMPLEMENT_CLASS(TTrimUndo)

// --- Entries -------------------------------------------------------------------------------

void TUndo::Undo() { Memo->ReplaceLines(FirstLine, static_cast<int>(LinesAfter.size()), LinesBefore); }

void TUndo::Redo() { Memo->ReplaceLines(FirstLine, static_cast<int>(LinesBefore.size()), LinesAfter); }

bool TUndo::AppendLines(const TUndo& newer) {
  const int a = FirstLine, aEnd = a + static_cast<int>(LinesAfter.size());
  const int b = newer.FirstLine, bEnd = b + static_cast<int>(newer.LinesBefore.size());
  if (b > aEnd || bEnd < a) return false;
  // The lines from lo to hi as the newer edit found them: its own where it
  // recorded them, this entry's result elsewhere (lines outside both
  // spans are unchanged by either edit).
  const int lo = std::min(a, b), hi = std::max(aEnd, bEnd);
  std::vector<std::string> found;
  found.reserve(static_cast<size_t>(hi - lo));
  for (int i = lo; i < hi; ++i)
    found.push_back(i >= b && i < bEnd ? newer.LinesBefore[static_cast<size_t>(i - b)]
                                       : LinesAfter[static_cast<size_t>(i - a)]);
  auto replaced = [&](int from, int to, const std::vector<std::string>& with) {
    std::vector<std::string> out(found.begin(), found.begin() + (from - lo));
    out.insert(out.end(), with.begin(), with.end());
    out.insert(out.end(), found.begin() + (to - lo), found.end());
    return out;
  };
  std::vector<std::string> before = replaced(a, aEnd, LinesBefore);
  LinesAfter = replaced(b, bEnd, newer.LinesAfter);
  LinesBefore = std::move(before);
  FirstLine = lo;
  return true;
}

bool TInsertCharUndo::Append(TUndo* newer) {
  auto* n = dynamic_cast<TInsertCharUndo*>(newer);
  if (!n || n->Overwrite != Overwrite || n->OriginColumn != EndColumn || n->OriginLine != EndLine) return false;
  if (!AppendLines(*n)) return false;
  Text += n->Text;
  EndColumn = n->EndColumn;
  EndLine = n->EndLine;
  return true;
}

bool TDeleteCharUndo::Append(TUndo* newer) {
  auto* n = dynamic_cast<TDeleteCharUndo*>(newer);
  if (!n || n->Backspace != Backspace || n->OriginColumn != EndColumn || n->OriginLine != EndLine) return false;
  if (!AppendLines(*n)) return false;
  // Prepending keeps a run of Backspaces in text order.
  Text = n->Text + Text;
  EndColumn = n->EndColumn;
  EndLine = n->EndLine;
  return true;
}

bool TTrimUndo::JoinInto(TUndo& done) const { return done.AppendLines(*this); }

// --- TAdvUndoList --------------------------------------------------------------------------

int TAdvUndoList::Add(TUndo* entry) {
  std::unique_ptr<TUndo> owned(entry);
  if (FPerforming) return -1;
  auto* trim = dynamic_cast<TTrimUndo*>(entry);
  if (trim && FPos < Count() && trim->JoinInto(*FItems[static_cast<size_t>(FPos)])) {
    FItems.erase(FItems.begin(), FItems.begin() + FPos);
    FPos = 0;
    Changed();
    return -1;
  }
  if (FPos == 0 && !FItems.empty() && FItems.front()->Append(entry)) return -1;
  entry->Memo = FMemo;
  FItems.erase(FItems.begin(), FItems.begin() + FPos);
  FPos = 0;
  FItems.insert(FItems.begin(), std::move(owned));
  if (Count() > FLimit) FItems.pop_back();
  Changed();
  return 0;
}

void TAdvUndoList::Perform(bool redo) {
  TAdvCustomMemo* memo = FMemo;
  if (!memo) return;
  bool autoIndent = memo->AutoIndent();
  memo->SetAutoIndent(false);
  FPerforming = true;
  try {
    TUndo* entry = FItems[static_cast<size_t>(redo ? FPos - 1 : FPos)].get();
    entry->Memo = memo;
    // The blanks the caret padded its line with go (they are no text, and
    // a trim here would change text no entry recorded); the lines then come
    // back as recorded, and the caret is put where the edit had it without
    // padding anything.
    TMemoPos to = redo ? TMemoPos{entry->EndColumn, entry->EndLine}
                       : TMemoPos{entry->OriginColumn, entry->OriginLine};
    memo->DropPadding();
    if (redo)
      entry->Redo();
    else
      entry->Undo();
    memo->PlaceCaret(to);
    FPos += redo ? -1 : 1;
  } catch (...) {
    FPerforming = false;
    memo->SetAutoIndent(autoIndent);
    throw;
  }
  FPerforming = false;
  memo->SetAutoIndent(autoIndent);
  Changed();
}

void TAdvUndoList::Undo() {
  if (FPos < Count()) Perform(false);
}

void TAdvUndoList::Redo() {
  if (FPos > 0) Perform(true);
}

void TAdvUndoList::Clear() {
  FItems.clear();
  FPos = 0;
  if (FMemo && !FMemo->ComponentState().Contains(csDestroying)) Changed();
}

void TAdvUndoList::SetLimit(int n) {
  if (n == FLimit) return;
  if (n <= 0) n = 10;
  if (n > 100) n = 100;
  FLimit = n;
  Clear();
}

void TAdvUndoList::Changed() {
  if (FMemo) FMemo->UndoChanged();
}

}  // namespace tarnel::memo
