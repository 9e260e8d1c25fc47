// The eight edit primitives: every change of a memo's text goes through
// one of them, and each records exactly one undo entry.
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

template <class T> T* NewUndo(int originColumn, int originLine, int endColumn, int endLine, std::string text) {
  T* entry = new T();
  entry->OriginColumn = originColumn;
  entry->OriginLine = originLine;
  entry->EndColumn = endColumn;
  entry->EndLine = endLine;
  entry->Text = std::move(text);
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
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0) lines->Add("");
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::string line = lines->Strings(FCaretLine);
  int length = memocolumns::Count(line);
  std::string inserted;
  std::string replaced;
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
    if (replace) {
      size_t bytes = memocolumns::CharBytes(line, at);
      replaced = line.substr(at, bytes);
      line.replace(at, bytes, inserted);
    } else
      line.insert(at, inserted);
    lines->SetStrings(FCaretLine, line);
    FCaretColumn += memocolumns::Count(inserted);
    CollapseSelection();
  }
  auto* entry = NewUndo<TInsertCharUndo>(originColumn, originLine, FCaretColumn, FCaretLine, inserted);
  entry->Overwrite = FOverwrite;
  entry->Overwritten = std::move(replaced);
  RecordUndo(entry);
  MakeCaretVisible();
  TextChanged(this);
  ShowCaret(FCaretShown);
  Invalidate();
}

void TAdvCustomMemo::InsertText(const std::string& text) {
  TAdvMemoStrings* lines = ActiveLines();
  DeleteSelection(false);
  if (lines->Count() == 0) lines->Add("");
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::string line = lines->Strings(FCaretLine);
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
  RecordUndo(NewUndo<TPasteUndo>(originColumn, originLine, FCaretColumn, FCaretLine, text));
  MakeCaretVisible();
  TextChanged(this);
  Invalidate();
}

void TAdvCustomMemo::DeleteChar(int originColumn, int originLine) {
  if (!CanEdit()) return;
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0 || FCaretLine >= lines->Count()) return;
  bool backspace = !(originColumn == -1 && originLine == -1);
  if (!backspace) {
    originColumn = FCaretColumn;
    originLine = FCaretLine;
  }
  std::string removed;
  {
    TQuiet quiet(this);
    CollapseSelection();
    std::string line = lines->Strings(FCaretLine);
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
    auto* entry = NewUndo<TDeleteCharUndo>(originColumn, originLine, FCaretColumn, FCaretLine, removed);
    entry->Backspace = backspace;
    RecordUndo(entry);
  }
  TextChanged(this);
  Invalidate();
}

void TAdvCustomMemo::BackspaceChar() {
  int column = FCaretColumn, line = FCaretLine;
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
  TAdvMemoStrings* lines = ActiveLines();
  TMemoPos s, e;
  NormalizedSelection(s, e);
  if (s.Line < 0 || s.Line >= lines->Count() || e.Line >= lines->Count()) {
    FSelStart = FSelEnd = TMemoPos{0, 0};
    return;
  }
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::string removed = SelectedText();
  {
    TQuiet quiet(this);
    std::string first = lines->Strings(s.Line);
    memocolumns::PadTo(first, s.Col);
    std::string last = lines->Strings(e.Line);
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
  auto* entry = NewUndo<TDeleteBufUndo>(originColumn, originLine, FCaretColumn, FCaretLine, removed);
  entry->SelStartColumn = s.Col;
  entry->SelStartLine = s.Line;
  entry->SelEndColumn = e.Col;
  entry->SelEndLine = e.Line;
  RecordUndo(entry);
}

void TAdvCustomMemo::DeleteCaretLine() {
  if (!CanEdit()) return;
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0) return;
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  FCaretColumn = 0;
  std::string removed = lines->Strings(FCaretLine);
  TDeleteLineUndo::TPlace place = TDeleteLineUndo::plMiddle;
  {
    TQuiet quiet(this);
    if (lines->Count() == 1) {
      lines->SetStrings(0, "");
      place = TDeleteLineUndo::plOnly;
    } else if (FCaretLine == lines->Count() - 1) {
      --FCaretLine;
      lines->DeleteRaw(FCaretLine + 1);
      place = TDeleteLineUndo::plLast;
    } else {
      lines->DeleteRaw(FCaretLine);
    }
  }
  CollapseSelection();
  TextChanged(this);
  Invalidate();
  auto* entry = NewUndo<TDeleteLineUndo>(originColumn, originLine, FCaretColumn, FCaretLine, removed);
  entry->Place = place;
  RecordUndo(entry);
}

void TAdvCustomMemo::NewLine() {
  if (!CanEdit()) return;
  TAdvMemoStrings* lines = ActiveLines();
  if (lines->Count() == 0) lines->Add("");
  FCaretLine = std::clamp(FCaretLine, 0, lines->Count() - 1);
  int originColumn = FCaretColumn, originLine = FCaretLine;
  std::string indent;
  TInsertCharUndo::TSplit split;
  {
    TQuiet quiet(this);
    std::string line = lines->Strings(FCaretLine);
    if (FAutoIndent) {
      int spaces = 0;
      while (spaces < static_cast<int>(line.size()) && line[static_cast<size_t>(spaces)] == ' ') ++spaces;
      indent.assign(static_cast<size_t>(std::min(spaces, FCaretColumn)), ' ');
    }
    std::string before(memocolumns::Before(line, FCaretColumn));
    std::string_view tail = memocolumns::From(line, FCaretColumn);
    std::string rest(memocolumns::TrimRight(tail));
    split.Trailing = std::string(tail.substr(rest.size()));
    if (FAutoIndent) {
      size_t blanks = std::min(rest.find_first_not_of(' '), rest.size());
      rest.erase(0, blanks);
      split.Leading = static_cast<int>(blanks);
    }
    lines->SetStrings(FCaretLine, before);
    lines->InsertExpanded(FCaretLine + 1, indent + rest);
    FCaretColumn = 0;
    FLeftColumn = 0;
    ++FCaretLine;
    FCaretColumn = static_cast<int>(indent.size());
    CollapseSelection();
  }
  auto* entry = NewUndo<TInsertCharUndo>(originColumn, originLine, FCaretColumn, FCaretLine, "\r" + indent);
  entry->Splits.push_back(std::move(split));
  RecordUndo(entry);
  MakeCaretVisible();
  TextChanged(this);
  Invalidate();
}

}  // namespace tarnel::memo
