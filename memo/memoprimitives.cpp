// The edit primitives: every change of a memo's text goes through one of
// them (the trim of a line the caret leaves included), and each records
// exactly one undo entry with the lines it replaced; undo and redo put
// recorded lines back through ReplaceLines.
#include <algorithm>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memoundo.h"
#include "platform/rtl/strings.h"
#include "memo/namespace.h"

namespace tarnel::memo {

namespace {

// Keeps a memo's change notifications off for a scope and turns them back
// on however the scope ends.
class TQuiet {
public:
  explicit TQuiet(TAdvCustomMemo* memo) : FMemo(memo), FSaved(memo->NotifyChanges()) {
    memo->SetNotifyChanges(false);
  }
  ~TQuiet() { FMemo->SetNotifyChanges(FSaved); }
  TQuiet(const TQuiet&) = delete;
  TQuiet& operator=(const TQuiet&) = delete;

private:
  TAdvCustomMemo* FMemo;
  bool FSaved;
};

// Lines first .. first + count - 1 as they stand.
std::vector<std::string> LinesOf(TAdvMemoStrings* lines, int first, int count) {
  std::vector<std::string> out;
  for (int i = first; i < first + count; ++i) out.push_back(lines->Strings(i));
  return out;
}

// An entry whose edit replaced `before` (the lines from `first` on as
// they were) with `count` lines that now stand from `first` on.
template <class T>
T* NewUndo(int originColumn, int originLine, int endColumn, int endLine, std::string text, int first,
           std::vector<std::string> before, TAdvMemoStrings* lines, int count) {
  T* entry = new T();
  entry->OriginColumn = originColumn;
  entry->OriginLine = originLine;
  entry->EndColumn = endColumn;
  entry->EndLine = endLine;
  entry->Text = std::move(text);
  entry->FirstLine = first;
  entry->LinesBefore = std::move(before);
  entry->LinesAfter = LinesOf(lines, first, count);
  return entry;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p <= text.size()) {
    size_t q = p;
    while (q < text.size() && text[q] != '\r' && text[q] != '\n') ++q;
    out.push_back(text.substr(p, q - p));
    if (q >= text.size()) break;
    if (text[q] == '\r' && q + 1 < text.size() && text[q + 1] == '\n') ++q;
    p = q + 1;
    if (p == text.size()) break;  // a final line break adds no empty line
  }
  return out;
}

} // namespace

void TAdvCustomMemo::InsertChar(char32_t ch) {
  // Every edit starts without the caret's padding: once the text changes
  // the padding would be taken for blanks the user typed.
  DropPadding();
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0) lines->Add("");
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  // Edits work on the line's text: padding past the caret is no text and
  // must not become trailing blanks.
  std::vector<std::string> before = UnpaddedLines(FCaretLine, 1);
  std::string line = before.front();
  int length = memocolumns::Count(line);
  std::string inserted;
  bool replace = false;
  if (ch != '\t') {
    memocolumns::PadTo(line, FCaretColumn);
    inserted = CodePointToUtf8(ch);
    replace = FOverwrite && FCaretColumn < length;
  } else if (FOverwrite) {
    if (FCaretColumn + FTabSize < length) {
      SetCaretColumn(FCaretColumn + FTabSize);
      return;
    }
    int target = FCaretColumn + FTabSize;
    FCaretColumn = std::max(FCaretColumn, length);
    memocolumns::PadTo(line, FCaretColumn);
    inserted.assign(static_cast<size_t>(std::max(target - FCaretColumn, 0)), ' ');
    originColumn = FCaretColumn;
  } else {
    memocolumns::PadTo(line, FCaretColumn);
    inserted.assign(static_cast<size_t>(std::max(FTabSize, 0)), ' ');
  }
  {
    TQuiet quiet(this);
    size_t at = memocolumns::ByteOf(line, FCaretColumn);
    if (replace)
      line.replace(at, memocolumns::CharBytes(line, at), inserted);
    else
      line.insert(at, inserted);
    lines->SetStrings(FCaretLine, line);
    FCaretColumn += memocolumns::Count(inserted);
    CollapseSelection();
  }
  auto* entry = NewUndo<TInsertCharUndo>(originColumn, originLine, FCaretColumn, FCaretLine, inserted, FCaretLine,
                                         std::move(before), lines, 1);
  entry->Overwrite = FOverwrite;
  RecordUndo(entry);
  MakeCaretVisible();
  TextChanged(this);
  ShowCaret(FCaretShown);
  Invalidate();
}

void TAdvCustomMemo::InsertText(const std::string& given) {
  DropPadding();
  // The lines store tabs expanded; expanded first, the text puts the caret
  // after what it inserted.
  const std::string text = memocolumns::ExpandTabs(given, FTabSize);
  TAdvMemoStrings* lines = ActiveLines();
  DeleteSelection(false);
  if (lines->Count() == 0) lines->Add("");
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::vector<std::string> replaced = UnpaddedLines(FCaretLine, 1);
  std::string line = replaced.front();
  memocolumns::PadTo(line, FCaretColumn);
  std::string before(memocolumns::Before(line, FCaretColumn));
  std::string after(memocolumns::From(line, FCaretColumn));
  std::vector<std::string> parts = SplitLines(text);
  bool hasBreak = text.find_first_of("\r\n") != std::string::npos;
  {
    TQuiet quiet(this);
    if (!hasBreak) {
      lines->SetStrings(FCaretLine, before + text + after);
      FCaretColumn += memocolumns::Count(text);
    } else {
      // The remainder of the line follows the last inserted line; a text
      // ending in a line break leaves the remainder on a line of its own.
      bool endsWithBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
      lines->SetStrings(FCaretLine, before + parts.front());
      int at = FCaretLine + 1;
      size_t middleEnd = endsWithBreak ? parts.size() : parts.size() - 1;
      for (size_t i = 1; i < middleEnd; ++i) lines->InsertExpanded(at++, parts[i]);
      if (endsWithBreak) {
        lines->InsertExpanded(at, after);
        FCaretLine = at;
        FCaretColumn = 0;
      } else {
        lines->InsertExpanded(at, parts.back() + after);
        FCaretLine = at;
        FCaretColumn = memocolumns::Count(parts.back());
      }
    }
    CollapseSelection();
  }
  RecordUndo(NewUndo<TPasteUndo>(originColumn, originLine, FCaretColumn, FCaretLine, text, originLine,
                                 std::move(replaced), lines, FCaretLine - originLine + 1));
  MakeCaretVisible();
  TextChanged(this);
  Invalidate();
}

void TAdvCustomMemo::DeleteChar(int originColumn, int originLine) {
  if (!CanEdit()) return;
  DropPadding();
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0 || FCaretLine >= lines->Count()) return;
  bool backspace = !(originColumn == -1 && originLine == -1);
  if (!backspace) {
    originColumn = FCaretColumn;
    originLine = FCaretLine;
  }
  std::string removed;
  std::vector<std::string> before;
  {
    TQuiet quiet(this);
    CollapseSelection();
    before = UnpaddedLines(FCaretLine, std::min(2, lines->Count() - FCaretLine));
    // Past the line's text (padding is none) Delete joins the next line at
    // the caret, however the caret got there.
    std::string line = before.front();
    int length = memocolumns::Count(line);
    if (FCaretColumn < length) {
      size_t at = memocolumns::ByteOf(line, FCaretColumn);
      size_t bytes = memocolumns::CharBytes(line, at);
      removed = line.substr(at, bytes);
      line.erase(at, bytes);
      lines->SetStrings(FCaretLine, line);
    } else if (FCaretLine + 1 < lines->Count()) {
      memocolumns::PadTo(line, FCaretColumn);
      lines->SetStrings(FCaretLine, line + lines->Strings(FCaretLine + 1));
      lines->DeleteRaw(FCaretLine + 1);
      removed = "\r";
    }
  }
  if (!removed.empty()) {
    if (removed != "\r") before.resize(1);
    auto* entry = NewUndo<TDeleteCharUndo>(originColumn, originLine, FCaretColumn, FCaretLine, removed, FCaretLine,
                                           std::move(before), lines, 1);
    entry->Backspace = backspace;
    RecordUndo(entry);
  }
  TextChanged(this);
  Invalidate();
}

void TAdvCustomMemo::BackspaceChar() {
  int column = FCaretColumn, line = FCaretLine;
  TAdvMemoStrings* lines = ActiveLines();
  // In the blank space past a line's text there is nothing to the left to
  // delete: moving left first would reach the line's end and join the next
  // line, a line break the user never pointed at.
  if (line >= 0 && line < lines->Count() && column > memocolumns::Count(UnpaddedLines(line, 1).front())) {
    MoveCaret(-1, 0, {});
    return;
  }
  MoveCaret(-1, 0, {});
  if (FCaretColumn != column || FCaretLine != line) DeleteChar(column, line);
}

void TAdvCustomMemo::DeleteWordLeft() {
  for (;;) {
    int column = FCaretColumn, line = FCaretLine;
    BackspaceChar();
    if (FCaretColumn == column && FCaretLine == line) break;  // did not move
    if (FCaretLine != line) break;                             // joined two lines
    if (FCaretColumn == 0) break;
    TAdvMemoStrings* lines = ActiveLines();
    std::string text = lines->Strings(FCaretLine);
    if (memocolumns::At(text, FCaretColumn - 1) == ' ') break;
  }
}

void TAdvCustomMemo::DeleteSelection(bool repaint) {
  if (!CanEdit() || SelectionEmpty()) return;
  DropPadding();
  TAdvMemoStrings* lines = ActiveLines();
  TMemoPos s, e;
  NormalizedSelection(s, e);
  if (s.Line < 0 || s.Line >= lines->Count() || e.Line >= lines->Count()) {
    FSelStart = FSelEnd = TMemoPos{0, 0};
    return;
  }
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::string removed = SelectedText();
  std::vector<std::string> before = UnpaddedLines(s.Line, e.Line - s.Line + 1);
  {
    TQuiet quiet(this);
    std::string first = before.front();
    memocolumns::PadTo(first, s.Col);
    const std::string& last = before.back();
    lines->SetStrings(s.Line, std::string(memocolumns::Before(first, s.Col)) + std::string(memocolumns::From(last, e.Col)));
    for (int l = e.Line; l > s.Line; --l) lines->DeleteRaw(l);
    FCaretLine = s.Line;
    FCaretColumn = s.Col;
    CollapseSelection();
    FSelStart = FSelEnd = FSelectionTail = s;
    SelectionChanged();
    if (repaint) Invalidate();
  }
  TextChanged(this);
  auto* entry = NewUndo<TDeleteBufUndo>(originColumn, originLine, FCaretColumn, FCaretLine, removed, s.Line,
                                        std::move(before), lines, 1);
  entry->SelStartColumn = s.Col;
  entry->SelStartLine = s.Line;
  entry->SelEndColumn = e.Col;
  entry->SelEndLine = e.Line;
  RecordUndo(entry);
}

void TAdvCustomMemo::DeleteCaretLine() {
  if (!CanEdit()) return;
  DropPadding();
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0) return;
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  FCaretColumn = 0;
  std::string removed = lines->Strings(FCaretLine);
  std::vector<std::string> before = UnpaddedLines(FCaretLine, 1);
  // An only line is emptied, not removed.
  int left = lines->Count() == 1 ? 1 : 0;
  {
    TQuiet quiet(this);
    if (lines->Count() == 1) {
      lines->SetStrings(0, "");
    } else if (FCaretLine == lines->Count() - 1) {
      --FCaretLine;
      lines->DeleteRaw(FCaretLine + 1);
    } else {
      lines->DeleteRaw(FCaretLine);
    }
  }
  CollapseSelection();
  TextChanged(this);
  Invalidate();
  RecordUndo(NewUndo<TDeleteLineUndo>(originColumn, originLine, FCaretColumn, FCaretLine, removed, originLine,
                                      std::move(before), lines, left));
}

void TAdvCustomMemo::NewLine() {
  if (!CanEdit()) return;
  DropPadding();
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0) lines->Add("");
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::string indent;
  std::vector<std::string> before = UnpaddedLines(FCaretLine, 1);
  {
    TQuiet quiet(this);
    // The caret's padding stays no text: the line keeps what was typed.
    std::string line = before.front();
    if (FAutoIndent) {
      int spaces = 0;
      while (spaces < static_cast<int>(line.size()) && line[static_cast<size_t>(spaces)] == ' ') ++spaces;
      indent.assign(static_cast<size_t>(std::min(spaces, FCaretColumn)), ' ');
    }
    std::string before(memocolumns::Before(line, FCaretColumn));
    std::string_view tail = memocolumns::From(line, FCaretColumn);
    std::string rest(memocolumns::TrimRight(tail));
    if (FAutoIndent) rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
    lines->SetStrings(FCaretLine, before);
    lines->InsertExpanded(FCaretLine + 1, indent + rest);
    FCaretColumn = 0;
    FLeftColumn = 0;
    ++FCaretLine;
    FCaretColumn = static_cast<int>(indent.size());
    CollapseSelection();
  }
  RecordUndo(NewUndo<TInsertCharUndo>(originColumn, originLine, FCaretColumn, FCaretLine, "\r" + indent, originLine,
                                      std::move(before), lines, 2));
  MakeCaretVisible();
  TextChanged(this);
  Invalidate();
}

void TAdvCustomMemo::TrimLine(int line) {
  // A read-only memo shows its text as it is: caret moves never change it.
  TAdvMemoStrings* lines = ActiveLines();
  if (FReadOnly || line < 0 || line >= lines->Count()) return;
  std::string text = lines->Strings(line);
  std::string_view trimmed = memocolumns::TrimRight(text);
  if (trimmed.size() == text.size()) return;
  // The trim goes into the entry of the edit it followed (the newest one
  // done), so that each undo takes back something the user did: its
  // entry spans that edit's lines as well, as they stand.
  TAdvUndoList* undo = ActiveUndoList();
  int first = line, last = line + 1;
  if (!undo->Performing() && undo->Pos() < undo->Count()) {
    const TUndo* done = undo->Items(undo->Pos());
    first = std::clamp(done->FirstLine, 0, first);
    last = std::clamp(done->FirstLine + static_cast<int>(done->LinesAfter.size()), last, lines->Count());
  }
  std::vector<std::string> before = UnpaddedLines(first, last - first);
  {
    TQuiet quiet(this);
    int padLine = FPadLine;
    lines->SetStrings(line, std::string(trimmed));
    FPadLine = line == padLine ? -1 : padLine;  // padding elsewhere stays known
  }
  // Only padding went: nothing the user typed changed. Blanks the user
  // typed are text, so their trim is undone and redone as any edit is.
  if (before[static_cast<size_t>(line - first)] == trimmed || undo->Performing()) return;
  RecordUndo(NewUndo<TTrimUndo>(FCaretColumn, line, FCaretColumn, line, std::string(), first, std::move(before), lines,
                                last - first));
}

void TAdvCustomMemo::DropPadding() {
  TAdvMemoStrings* lines = ActiveLines();
  if (FPadLine < 0 || FPadLine >= lines->Count()) {
    FPadLine = -1;
    return;
  }
  std::string unpadded = UnpaddedLines(FPadLine, 1).front();
  if (unpadded != lines->Strings(FPadLine)) {
    TQuiet quiet(this);
    lines->SetStrings(FPadLine, unpadded);
  }
  FPadLine = -1;
}

std::vector<std::string> TAdvCustomMemo::UnpaddedLines(int first, int count) const {
  std::vector<std::string> out = LinesOf(ActiveLines(), first, count);
  size_t padded = static_cast<size_t>(FPadLine - first);
  if (FPadLine >= first && padded < out.size()) {
    std::string& line = out[padded];
    size_t at = memocolumns::ByteOf(line, FPadFrom);
    if (line.find_first_not_of(' ', at) == std::string::npos) line.erase(at);
  }
  return out;
}

void TAdvCustomMemo::ReplaceLines(int first, int count, const std::vector<std::string>& with) {
  TAdvMemoStrings* lines = ActiveLines();
  {
    TQuiet quiet(this);
    first = std::clamp(first, 0, lines->Count());
    count = std::clamp(count, 0, lines->Count() - first);
    const int given = static_cast<int>(with.size());
    const int common = std::min(count, given);
    // Lines that stay keep their records (bookmarks, objects); the rest
    // are removed or inserted behind them.
    for (int i = 0; i < common; ++i) {
      const std::string& text = with[static_cast<size_t>(i)];
      if (lines->Strings(first + i) != text) lines->SetStrings(first + i, text);
    }
    for (int i = count; i-- > common;) lines->DeleteRaw(first + i);
    for (int i = common; i < given; ++i) lines->InsertExpanded(first + i, with[static_cast<size_t>(i)]);
    CollapseSelection();
  }
  TextChanged(this);
  Invalidate();
}

}  // namespace tarnel::memo
