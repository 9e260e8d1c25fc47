// The undo entries and the undo list.
#include "memo/memoundo.h"

#include <algorithm>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/strings.h"
#include "memo/namespace.h"

namespace tarnel::memo {

IMPLEMENT_CLASS(TUndo)
IMPLEMENT_CLASS(TInsertCharUndo)
IMPLEMENT_CLASS(TDeleteCharUndo)
IMPLEMENT_CLASS(TDeleteLineUndo)
IMPLEMENT_CLASS(TSelUndo)
IMPLEMENT_CLASS(TDeleteBufUndo)
IMPLEMENT_CLASS(TPasteUndo)

namespace {

std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) out.push_back(Utf8Next(s, i));
  return out;
}

void CaretTo(TAdvCustomMemo* memo, int column, int line) {
  memo->SetCaretLine(line);
  memo->SetCaretColumn(column);
}

} // namespace

// --- Entries -------------------------------------------------------------------------------

bool TInsertCharUndo::Append(TUndo* newer) {
  auto* n = dynamic_cast<TInsertCharUndo*>(newer);
  if (!n || n->Overwrite != Overwrite || n->OriginColumn != EndColumn || n->OriginLine != EndLine) return false;
  Text += n->Text;
  Splits.insert(Splits.end(), n->Splits.begin(), n->Splits.end());
  Overwritten += n->Overwritten;
  EndColumn = n->EndColumn;
  EndLine = n->EndLine;
  return true;
}

// The inserted text is the span from the origin to the end: whatever caret
// moves did to trailing blanks since, removing that span (the first line
// padded to the origin) gives back the text before, and what the edit
// replaced or took away goes back in.
void TInsertCharUndo::Undo() {
  Memo->SetSelection({OriginColumn, OriginLine}, {EndColumn, EndLine});
  Memo->DeleteSelection(true);
  Memo->CollapseSelection();
  if (!Overwritten.empty()) Memo->InsertText(Overwritten);
  if (Splits.empty()) return;
  // Each break took its blanks from the remainder of the line, which now
  // follows the origin again: leading blanks go before it, and the
  // trailing ones after it, the last break's first.
  int leading = 0;
  std::string trailing;
  for (auto it = Splits.rbegin(); it != Splits.rend(); ++it) {
    leading += it->Leading;
    trailing += it->Trailing;
  }
  TAdvMemoStrings* lines = Memo->ActiveLines();
  std::string line = lines->Strings(OriginLine);
  memocolumns::PadTo(line, OriginColumn);
  line.insert(memocolumns::ByteOf(line, OriginColumn), static_cast<size_t>(leading), ' ');
  line += trailing;
  lines->SetStrings(OriginLine, line);
}

void TInsertCharUndo::Redo() {
  // Typed again in the mode of the edit; the memo's own mode comes back.
  bool overwrite = Memo->Overwrite();
  Memo->SetOverwrite(Overwrite);
  TScopeExit restore([&] { Memo->SetOverwrite(overwrite); });
  size_t breaks = 0;
  for (char32_t c : CodePoints(Text)) {
    if (c != '\r') {
      Memo->InsertChar(c);
      continue;
    }
    // Redo runs without auto-indent: the blanks it took from the split part
    // are taken again here, and the indent follows as typed characters.
    Memo->NewLine();
    int blanks = breaks < Splits.size() ? Splits[breaks].Leading : 0;
    ++breaks;
    if (blanks <= 0) continue;
    TAdvMemoStrings* lines = Memo->ActiveLines();
    std::string line = lines->Strings(Memo->CaretLine());
    size_t at = memocolumns::ByteOf(line, Memo->CaretColumn());
    size_t n = 0;
    while (n < static_cast<size_t>(blanks) && at + n < line.size() && line[at + n] == ' ') ++n;
    line.erase(at, n);
    lines->SetStrings(Memo->CaretLine(), line);
  }
}

bool TDeleteCharUndo::Append(TUndo* newer) {
  auto* n = dynamic_cast<TDeleteCharUndo*>(newer);
  if (!n || n->Backspace != Backspace || n->OriginColumn != EndColumn || n->OriginLine != EndLine) return false;
  // Prepending keeps a run of Backspaces in text order.
  Text = n->Text + Text;
  EndColumn = n->EndColumn;
  EndLine = n->EndLine;
  return true;
}

void TDeleteCharUndo::Undo() {
  // The characters go back in insert mode, whatever the memo's mode.
  bool overwrite = Memo->Overwrite();
  Memo->SetOverwrite(false);
  TScopeExit restore([&] { Memo->SetOverwrite(overwrite); });
  for (char32_t c : CodePoints(Text)) {
    if (!Backspace) CaretTo(Memo, OriginColumn, OriginLine);
    if (c == '\r')
      Memo->NewLine();
    else
      Memo->InsertChar(c);
  }
}

void TDeleteCharUndo::Redo() {
  size_t n = CodePoints(Text).size();
  for (size_t i = 0; i < n; ++i) {
    if (Backspace)
      Memo->BackspaceChar();
    else
      Memo->DeleteChar(-1, -1);
  }
}

void TDeleteLineUndo::Undo() {
  Memo->CollapseSelection();
  switch (Place) {
  case plOnly:
    Memo->SetCaretColumn(0);
    Memo->InsertText(Text);
    break;
  case plLast:
    // The caret stands on the line above; the line goes back after it.
    Memo->SetCaretColumn(Memo->ActiveLines()->LineLength(Memo->CaretLine()));
    Memo->InsertText("\r\n" + Text);
    break;
  default:
    Memo->InsertText(Text + "\r\n");
    break;
  }
}

void TDeleteLineUndo::Redo() { Memo->DeleteCaretLine(); }

void TDeleteBufUndo::Undo() {
  Memo->CollapseSelection();
  Memo->InsertText(Text);
}

void TDeleteBufUndo::Redo() {
  Memo->SetSelection({SelStartColumn, SelStartLine}, {SelEndColumn, SelEndLine});
  Memo->DeleteSelection(true);
}

void TPasteUndo::Undo() {
  Memo->SetSelection({OriginColumn, OriginLine}, {EndColumn, EndLine});
  Memo->DeleteSelection(true);
}

void TPasteUndo::Redo() {
  Memo->CollapseSelection();
  Memo->InsertText(Text);
}

// --- TAdvUndoList --------------------------------------------------------------------------

int TAdvUndoList::Add(TUndo* entry) {
  std::unique_ptr<TUndo> owned(entry);
  if (FPerforming) return -1;
  // Merging is tried against the newest entry before undone entries go.
  if (!FItems.empty() && FItems.front()->Append(entry)) return -1;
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
    if (!redo) {
      TUndo* entry = FItems[static_cast<size_t>(FPos)].get();
      entry->Memo = memo;
      CaretTo(memo, entry->EndColumn, entry->EndLine);
      entry->Undo();
      CaretTo(memo, entry->OriginColumn, entry->OriginLine);
      ++FPos;
    } else {
      --FPos;
      TUndo* entry = FItems[static_cast<size_t>(FPos)].get();
      entry->Memo = memo;
      CaretTo(memo, entry->OriginColumn, entry->OriginLine);
      entry->Redo();
      CaretTo(memo, entry->EndColumn, entry->EndLine);
    }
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
