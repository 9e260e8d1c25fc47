// The memo's editing model: caret moves (also beyond the end of a line),
// the selection, keys, mouse, clipboard, the context menu, URL clicks and
// word hints. Every text change goes through the edit primitives.
#include <algorithm>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memocompletion.h"
#include "memo/memosource.h"
#include "memo/memostyler.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/timer.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "memo/namespace.h"

namespace tarnel::memo {

namespace {

// Kept by the line store for every line: no pass over the line.
int LineLengthOf(TAdvMemoStrings* lines, int line) { return lines->LineLength(line); }

// Gives one element per code point, so an index into the result is a caret column. Indexing the
// UTF-8 string itself would go wrong after the first character longer than one byte.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) out.push_back(Utf8Next(s, i));
  return out;
}

// Line breaks of any kind made CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  // The extra 16 bytes cover a few lone breaks that grow to two characters; with more of them the
  // string simply reallocates.
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is skipped, or the pair would become two breaks: "a\r\nb\rc" gives
      // "a\r\nb\r\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

} // namespace

// --- Selection -----------------------------------------------------------------------------

void TAdvCustomMemo::NormalizedSelection(TMemoPos& start, TMemoPos& end) const {
  // FSelStart is the anchor and FSelEnd the end that moves, so a selection made backwards has its
  // end first. From column 5 back to column 2 of one line, the caller gets start 2 and end 5,
  // while the fields keep their direction.
  start = FSelStart;
  end = FSelEnd;
  if (end.Line < start.Line || (end.Line == start.Line && end.Col < start.Col)) std::swap(start, end);
}

// The caret is left where it is. As the move methods compare it with FSelectionTail, a later
// Shift+arrow extends this selection only if the caret stands at its end.
void TAdvCustomMemo::SetSelection(TMemoPos start, TMemoPos end) {
  FSelStart = start;
  FSelEnd = end;
  FSelectionTail = end;
  Invalidate();
}

// Start, end and tail all move to the caret, which makes it the anchor for the next Shift move.
// Notification and repaint are saved for the case that a selection really disappeared, as this
// runs after every plain caret move.
void TAdvCustomMemo::CollapseSelection() {
  bool hadSelection = !SelectionEmpty();
  FSelStart = FSelEnd = FSelectionTail = TMemoPos{FCaretColumn, FCaretLine};
  if (hadSelection) {
    SelectionChanged();
    Invalidate();
  }
}

// Call this after the caret has moved: FSelStart stays as the anchor and the other end is taken
// from the caret.
void TAdvCustomMemo::ExtendSelection() {
  FSelEnd = FSelectionTail = TMemoPos{FCaretColumn, FCaretLine};
  SelectionChanged();
  Invalidate();
}

// Caret and FSelectionTail are not touched, so selecting everything does not move the view to the
// end of the text.
void TAdvCustomMemo::SelectAll() {
  TAdvMemoStrings* lines = ActiveLines();
  int last = std::max(lines->Count() - 1, 0);
  FSelStart = TMemoPos{0, 0};
  FSelEnd = TMemoPos{LineLengthOf(lines, last), last};
  Invalidate();
  if (OnSelectionChange) OnSelectionChange(this);
}

std::string TAdvCustomMemo::SelectedText() const {
  TAdvMemoStrings* lines = ActiveLines();
  if (SelectionEmpty() || lines->Count() == 0) return std::string();
  TMemoPos s, e;
  NormalizedSelection(s, e);
  // The selection may name lines that no longer exist: a start behind the last line gives an empty
  // string, and an end behind it is pulled back to the last line.
  if (s.Line >= lines->Count()) return std::string();
  e.Line = std::min(e.Line, lines->Count() - 1);
  if (s.Line == e.Line) {
    std::string line = lines->Strings(s.Line);
    return std::string(memocolumns::Slice(line, s.Col, e.Col - s.Col));
  }
  // Several lines are joined as the rest of the first, the whole lines between and the beginning
  // of the last, with CR LF at each join whatever breaks the text came with.
  std::string out(memocolumns::From(lines->Strings(s.Line), s.Col));
  for (int l = s.Line + 1; l < e.Line; ++l) out += "\r\n" + lines->Strings(l);
  out += "\r\n";
  out += memocolumns::Before(lines->Strings(e.Line), e.Col);
  return out;
}

// Builds the full selected text just to count it, so the cost grows with the selection, and the CR
// LF between lines is part of what is counted.
int TAdvCustomMemo::SelLength() const { return memocolumns::Count(SelectedText()); }

// --- Caret ---------------------------------------------------------------------------------

void TAdvCustomMemo::SetCaretColumn(int c) {
  // An unchanged column ends here, before any padding, scrolling or notification.
  if (c == FCaretColumn) return;
  TAdvMemoStrings* lines = ActiveLines();
  if (c < 0) {
    if (FCaretLine > 0) {
      SetCaretLine(FCaretLine - 1);
      c = LineLengthOf(lines, FCaretLine);
    } else {
      c = 0;
    }
  }
  bool wasShown = FCaretShown;
  FCaretColumn = c;
  if (FCaretLine >= 0 && (FCaretLine < lines->Count() || lines->Count() == 0)) {
    // Padding is not an edit, so change notification is off while it is written. The old value is
    // put back rather than true, since a caller may have switched it off already.
    bool notify = FNotifyChanges;
    FNotifyChanges = false;
    if (c > FLongestLine) {
      // A column beyond the longest line scrolls the view at once: with 80 visible columns and c =
      // 100, the left column becomes 20.
      FLeftColumn = std::max(c - VisibleColumns(), 0);
      FLongestLine = c;
    } else {
      RecomputeLongestLine();
    }
    // Typing beyond the end of a line needs the line padded; a read-only
    // memo keeps its text and lets the caret stand in the empty space.
    if (!FReadOnly) {
      // An empty memo has no line to pad, so one is made of blanks alone; its padding therefore
      // starts at column 0.
      if (lines->Count() == 0) {
        lines->Add(std::string(static_cast<size_t>(c), ' '));
        FPadLine = 0;
        FPadFrom = 0;
        Invalidate();
      } else if (LineLengthOf(lines, FCaretLine) < c) {
        // A line padded before keeps its first padding column. With "abc", moving to column 6
        // records 3; moving on to 8 finds a length of 6 but must still record 3, or the first
        // three blanks would pass for typed text.
        int from = FPadLine == FCaretLine ? FPadFrom : LineLengthOf(lines, FCaretLine);
        std::string text = lines->Strings(FCaretLine);
        memocolumns::PadTo(text, c);
        lines->SetStrings(FCaretLine, text);
        FPadLine = FCaretLine;
        FPadFrom = from;
        Invalidate();
      }
    }
    FNotifyChanges = notify;
  }
  MakeCaretVisible();
  UpdateScrollBars();
  StatusChanged();
  if (wasShown) ShowCaret(true);
  if (FAutoHintParameters == hpAuto && FAutoHintOnMove) ShowParameterHint();
  CursorChanged();
}

// Sets line and column in one step without the trimming and padding of SetCaretLine and
// SetCaretColumn, so the text stays as it is and the caret may stand beyond the end of its line.
// The line is clamped to the existing ones, the column only to 0, and the selection collapses.
void TAdvCustomMemo::PlaceCaret(TMemoPos pos) {
  TAdvMemoStrings* lines = ActiveLines();
  bool wasShown = FCaretShown;
  bool changed = pos.Line != FCaretLine;
  FCaretLine = std::clamp(pos.Line, 0, std::max(lines->Count() - 1, 0));
  FCaretColumn = std::max(pos.Col, 0);
  if (FCaretColumn > FLongestLine) {
    FLeftColumn = std::max(FCaretColumn - VisibleColumns(), 0);
    FLongestLine = FCaretColumn;
  } else {
    RecomputeLongestLine();
  }
  if (changed && FHintForm && FHintForm->Visible()) FHintForm->Hide();
  CollapseSelection();
  MakeCaretVisible();
  UpdateScrollBars();
  StatusChanged();
  if (wasShown) ShowCaret(true);
  if (changed) CursorChanged();
}

void TAdvCustomMemo::SetCaretLine(int l) {
  TAdvMemoStrings* lines = ActiveLines();
  // An editable memo gets its first line here, so that the caret has a real line to stand on.
  if (lines->Count() == 0 && !FReadOnly) lines->Add("");
  int old = FCaretLine;
  l = std::clamp(l, 0, std::max(lines->Count() - 1, 0));
  bool wasShown = FCaretShown;
  FCaretLine = l;
  bool changed = l != old;
  // The line left is trimmed while its padding is still known: dropping
  // padding is no edit, dropping blanks the user typed is one.
  if (changed && old >= 0 && old < lines->Count()) {
    TrimLine(old);
    if (FHintForm && FHintForm->Visible()) FHintForm->Hide();
  }
  // This has to follow TrimLine, which needs the record to tell padding from typed blanks. Left in
  // place, it would describe a line the caret is no longer on.
  if (changed) FPadLine = -1;
  SetCaretColumn(FCaretColumn);
  MakeCaretVisible();
  UpdateScrollBars();
  StatusChanged();
  if (wasShown) ShowCaret(true);
  if (FAutoHintParameters == hpAuto && FAutoHintOnMove) ShowParameterHint();
  if (changed) CursorChanged();
}

// The line goes first because SetCaretColumn pads the line the caret is on; the other way round,
// the line being left would be padded to the new column.
void TAdvCustomMemo::MoveTo(TMemoPos pos) {
  SetCaretLine(pos.Line);
  SetCaretColumn(pos.Col);
}

bool TAdvCustomMemo::IsWordSeparator(char32_t c) {
  TAdvCustomMemoStyler* styler = ActiveStyler();
  // The separators come from the first symbol style of the styler and are kept while the cache is
  // not empty, so the symbols of another styler count only after the cache has been emptied. If no
  // style is of that kind, no character separates, not even a blank.
  if (FSeparatorCache.empty() && styler) {
    for (int i = 0; i < styler->AllStyles()->Count(); ++i) {
      TElementStyle* style = styler->AllStyles()->Items(i);
      if (style->StyleType() == stSymbol) {
        FSeparatorCache = style->Symbols();
        break;
      }
    }
  }
  // Without a styler only the blank separates words, whatever the cache still holds.
  if (!styler) return c == ' ';
  size_t i = 0;
  while (i < FSeparatorCache.size())
    if (Utf8Next(FSeparatorCache, i) == c) return true;
  return false;
}

void TAdvCustomMemo::WordMoveLeft() {
  // The first step may wrap to the end of the previous line, so the text is read after it. The
  // loop then stops where a separator stands to the left and a non-blank at the caret: with the
  // blank as separator, from the end of "foo bar" it goes 6, 5, 4 and stops before "bar".
  SetCaretColumn(FCaretColumn - 1);
  std::vector<char32_t> line = CodePoints(
      memocolumns::TrimRight(FCaretLine < ActiveLines()->Count() ? ActiveLines()->Strings(FCaretLine) : ""));
  auto at = [&](int i) -> char32_t { return i >= 0 && i < static_cast<int>(line.size()) ? line[i] : ' '; };
  int trimmed = static_cast<int>(line.size());
  while (FCaretColumn > 0 && FCaretColumn <= trimmed &&
         !(IsWordSeparator(at(FCaretColumn - 1)) && at(FCaretColumn) != ' '))
    SetCaretColumn(FCaretColumn - 1);
}

// Takes one step, then goes on until a separator is behind the caret and a non-blank at it, which
// is the start of the next word. With the blank as separator, column 0 of "foo bar" leads to 4.
// Trailing blanks do not count as part of the line.
void TAdvCustomMemo::WordMoveRight() {
  SetCaretColumn(FCaretColumn + 1);
  std::vector<char32_t> line = CodePoints(
      memocolumns::TrimRight(FCaretLine < ActiveLines()->Count() ? ActiveLines()->Strings(FCaretLine) : ""));
  auto at = [&](int i) -> char32_t { return i >= 0 && i < static_cast<int>(line.size()) ? line[i] : ' '; };
  int trimmed = static_cast<int>(line.size());
  while (FCaretColumn < trimmed && (!IsWordSeparator(at(FCaretColumn - 1)) || at(FCaretColumn) == ' '))
    SetCaretColumn(FCaretColumn + 1);
  // The first step from the end of the text lands one column beyond it, which means going to the
  // start of the next line. On the last line the caret stays there.
  if (FCaretColumn > trimmed && FCaretLine + 1 < ActiveLines()->Count()) {
    SetCaretLine(FCaretLine + 1);
    SetCaretColumn(0);
  }
}

void TAdvCustomMemo::MoveCaret(int dx, int dy, TShiftState shift) {
  // This must be read before the caret moves. Shift extends the selection only if the caret still
  // stands at the selection's tail; if something else moved it since, the move collapses the
  // selection instead.
  bool extend = shift.Contains(ssShift) && FSelectionTail == TMemoPos{FCaretColumn, FCaretLine};
  // With Ctrl only the horizontal direction counts: Ctrl+Up and Ctrl+Down leave the caret where it
  // is and only update the selection.
  if (shift.Contains(ssCtrl)) {
    if (dx > 0) WordMoveRight();
    if (dx < 0) WordMoveLeft();
  } else {
    SetCaretLine(FCaretLine + dy);
    SetCaretColumn(FCaretColumn + dx);
  }
  if (extend)
    ExtendSelection();
  else
    CollapseSelection();
}

void TAdvCustomMemo::PageMove(int direction, TShiftState shift) {
  // Without a measured character height the division below would be by zero.
  if (FCharHeight == 0) return;
  bool extend = shift.Contains(ssShift) && FSelectionTail == TMemoPos{FCaretColumn, FCaretLine};
  // One row less than fits, so that a line of the old page stays in sight: a height of 400 with
  // rows of 16 moves 24 lines. SetCaretLine clamps the result to the text.
  SetCaretLine(FCaretLine + direction * (TextRect().Height() / FCharHeight - 1));
  // Ctrl turns the page move into a jump to the very start or end of the text.
  if (shift.Contains(ssCtrl)) {
    if (direction <= 0) {
      MoveTo({0, 0});
    } else {
      int last = std::max(ActiveLines()->Count() - 1, 0);
      MoveTo({LineLengthOf(ActiveLines(), last), last});
    }
  }
  if (extend)
    ExtendSelection();
  else
    CollapseSelection();
}

void TAdvCustomMemo::LineHome(TShiftState shift) {
  bool extend = shift.Contains(ssShift) && FSelectionTail == TMemoPos{FCaretColumn, FCaretLine};
  if (shift.Contains(ssCtrl)) MoveTo({0, 0});
  SetCaretColumn(0);
  // The view goes back to the left edge even when the caret was at column 0 already and
  // SetCaretColumn did nothing.
  FLeftColumn = 0;
  Invalidate();
  if (extend)
    ExtendSelection();
  else
    CollapseSelection();
}

void TAdvCustomMemo::LineEnd(TShiftState shift) {
  bool extend = shift.Contains(ssShift) && FSelectionTail == TMemoPos{FCaretColumn, FCaretLine};
  TAdvMemoStrings* lines = ActiveLines();
  if (shift.Contains(ssCtrl)) {
    int last = std::max(lines->Count() - 1, 0);
    MoveTo({FCaretColumn, last});
  }
  std::string text = FCaretLine < lines->Count() ? lines->Strings(FCaretLine) : std::string();
  // Trailing blanks, padding among them, are not counted: in "ab   " the caret goes to column 2.
  SetCaretColumn(memocolumns::Count(memocolumns::TrimRight(text)));
  if (extend)
    ExtendSelection();
  else
    CollapseSelection();
}

// --- Words ---------------------------------------------------------------------------------

std::string TAdvCustomMemo::WordAt(int column, int line, TCharTest test) const {
  TAdvMemoStrings* lines = ActiveLines();
  if (line < 0 || line >= lines->Count()) return std::string();
  std::string text = lines->Strings(line);
  std::vector<char32_t> chars = CodePoints(text);
  int n = static_cast<int>(chars.size());
  // The caret may stand beyond the end of the line, for instance in a read-only memo.
  column = std::clamp(column, 0, n);
  int start = column;
  while (start > 0 && !(this->*test)(chars[static_cast<size_t>(start - 1)])) --start;
  int end = column;
  while (end < n && !(this->*test)(chars[static_cast<size_t>(end)])) ++end;
  return std::string(memocolumns::Slice(text, start, end - start));
}

// Like WordAt, but only a blank ends the word, so "list.Count" comes back whole. KeyDown relies on
// this to see the "." and choose member completion.
std::string TAdvCustomMemo::CaretWord() const {
  TAdvMemoStrings* lines = ActiveLines();
  if (FCaretLine < 0 || FCaretLine >= lines->Count()) return std::string();
  std::string text = lines->Strings(FCaretLine);
  std::vector<char32_t> chars = CodePoints(text);
  int n = static_cast<int>(chars.size());
  int column = std::clamp(FCaretColumn, 0, n);
  int start = column;
  while (start > 0 && chars[static_cast<size_t>(start - 1)] != ' ') --start;
  int end = column;
  while (end < n && chars[static_cast<size_t>(end)] != ' ') ++end;
  return std::string(memocolumns::Slice(text, start, end - start));
}

// Cuts the line into tokens as the colorizer does and adds up their lengths until one covers the
// column. This needs tokens that cover the line without gaps, or the columns would drift. The url
// argument is written only on success.
bool TAdvCustomMemo::UrlTokenAt(int column, int line, std::string& url) const {
  TAdvMemoStrings* lines = ActiveLines();
  if (!FUrlAware || line < 0 || line >= lines->Count()) return false;
  std::string text = lines->Strings(line);
  int start = 0;
  for (std::string_view token : TLineColorizer::Tokenize(text, true)) {
    int length = memocolumns::Count(token);
    if (start <= column && column < start + length) {
      if (!TLineColorizer::IsUrlToken(token)) return false;
      url = std::string(token);
      return true;
    }
    start += length;
  }
  return false;
}

// --- Clipboard -----------------------------------------------------------------------------

void TAdvCustomMemo::CopyToClipboard() { Clipboard()->SetAsText(SelectedText()); }

void TAdvCustomMemo::CutToClipboard() {
  if (FReadOnly || !CanEdit()) return;
  // Copying comes first, since the deletion takes the selected text away.
  CopyToClipboard();
  DeleteSelection(true);
}

void TAdvCustomMemo::PasteFromClipboard() {
  if (FReadOnly || !CanEdit()) return;
  std::string text = Clipboard()->AsText();
  if (text.empty()) return;
  InsertText(WithCrLf(text));
  Invalidate();
}

// --- Keys ----------------------------------------------------------------------------------

void TAdvCustomMemo::EditCommand(uint16_t key, TShiftState shift) {
  if (FReadOnly) return;
  bool ctrl = shift.Contains(ssCtrl);
  bool shiftKey = shift.Contains(ssShift);
  switch (key) {
  case 1: SelectAll(); break;
  case 3: CopyToClipboard(); break;
  case 8:
    if (!CanEdit()) break;
    if (ctrl)
      DeleteWordLeft();
    else if (FDelErase && !SelectionEmpty())
      DeleteSelection(true);
    else
      BackspaceChar();
    break;
  case 13: NewLine(); break;
  case 22: PasteFromClipboard(); break;
  case 24: CutToClipboard(); break;
  case 25: DeleteCaretLine(); break;
  case VK_PRIOR: PageMove(-1, shift); break;
  case VK_NEXT: PageMove(1, shift); break;
  case VK_END:
  case VK_HOME:
    if (key == VK_END)
      LineEnd(shift);
    else
      LineHome(shift);
    if (ctrl && shiftKey) SelectAll();
    break;
  case VK_INSERT:
    if (shiftKey) {
      PasteFromClipboard();
    } else if (ctrl) {
      CopyToClipboard();
    } else {
      // The handler can refuse the change of mode by clearing allow; without a handler the key
      // simply toggles it.
      bool allow = true;
      if (OnOverwriteToggle) OnOverwriteToggle(this, allow);
      if (allow) FOverwrite = !FOverwrite;
    }
    break;
  case VK_DELETE:
    if (shiftKey)
      CutToClipboard();
    else if (FDelErase && !SelectionEmpty())
      DeleteSelection(true);
    else
      DeleteChar(-1, -1);
    break;
  default: break;
  }
}

void TAdvCustomMemo::KeyDown(uint16_t& key, TShiftState shift) {
  // Any further key cancels a completion list still waiting for its delay.
  FCompletionTimer->SetEnabled(false);
  // The flag is true while the blink time still has to be read. Clearing it keeps a repeating key
  // from storing the no-blink value below over the real one.
  if (FBlinkSaved) {
    FSavedBlinkTime = Service<TCaretService>().GetBlinkTime();
    FBlinkSaved = false;
  }
  // While a key is held the caret does not blink.
  Service<TCaretService>().SetBlinkTime(static_cast<uint32_t>(-1));
  FAcceptKeyPress = true;
  FAutoHintOnMove = !shift.Contains(ssCtrl);
  TCustomControl::KeyDown(key, shift);
  // The inherited handler can consume the key by setting it to 0; nothing of the memo's own
  // handling then runs.
  if (key == 0) return;
  bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (!arrow) {
    SetCaretColumn(FCaretColumn);
    // Brings the caret back onto an existing line, and gives an empty editable memo its first
    // line, before the key acts.
    SetCaretLine(FCaretLine);
  }
  bool ctrl = shift.Contains(ssCtrl);
  bool alt = shift.Contains(ssAlt);
  switch (key) {
  case VK_BACK:
    if (!alt)
      EditCommand(8, shift);
    else if (shift.Contains(ssShift))
      Redo();
    else
      Undo();
    break;
  case VK_TAB:
    if (ctrl) break;
    // Shift+Tab only steps the caret back by the tab size; it removes no text.
    if (shift.Contains(ssShift))
      SetCaretColumn(std::max(FCaretColumn - FTabSize, 0));
    else if (!FReadOnly)
      InsertChar('\t');
    break;
  case VK_SPACE:
    if (ctrl && !shift.Contains(ssShift)) {
      if (FAutoCompletion->Active()) {
        // The blank that follows as a character message belongs to the shortcut; KeyPress drops it
        // because of this flag, which the next KeyDown sets again.
        FAcceptKeyPress = false;
        if (CaretWord().find('.') != std::string::npos) {
          FMemberMode = true;
          // Where the member name begun behind the "." starts: with the caret at column 6 behind
          // "obj.Na", the word is "Na", so the start is column 4.
          FMemberStart = TMemoPos{
              FCaretColumn - memocolumns::Count(WordAt(FCaretColumn, FCaretLine, &TAdvCustomMemo::IsDelimiter)),
              FCaretLine};
        } else {
          FMemberMode = false;
        }
        ShowCompletion();
      }
    } else if (ctrl && shift.Contains(ssShift) && FAutoHintParameters != hpNone) {
      ShowParameterHint();
    }
    break;
  case VK_PRIOR:
  case VK_NEXT:
  case VK_END:
  case VK_HOME:
  case VK_INSERT:
  case VK_DELETE: EditCommand(key, shift); break;
  case VK_LEFT: MoveCaret(-1, 0, shift); break;
  case VK_UP: MoveCaret(0, -1, shift); break;
  case VK_RIGHT: MoveCaret(1, 0, shift); break;
  case VK_DOWN: MoveCaret(0, 1, shift); break;
  case 'F':
    if (ctrl && OnFind) OnFind(this);
    break;
  case 'H':
    if (ctrl && OnReplace) OnReplace(this);
    break;
  default: break;
  }
}

void TAdvCustomMemo::KeyPress(wchar_t& key) {
  if (FReadOnly || !CanEdit() || (FAutoCompletion->Active() && !FAcceptKeyPress)) return;
  TCustomControl::KeyPress(key);
  if (key == 0) return;
  char32_t ch = key;
  // A character outside the basic plane arrives as two UTF-16 units.
  if (ch >= 0xD800 && ch <= 0xDBFF) {
    // The first unit is no character yet, so it is kept until the second one arrives.
    FHighSurrogate = key;
    return;
  }
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    // A second unit without a first has nothing to combine with and is dropped.
    if (!FHighSurrogate) return;
    // Each unit carries ten bits: D83D and DE00 give 3D shifted to F400, plus 200, plus 10000,
    // which is the code point 1F600.
    ch = 0x10000 + ((static_cast<char32_t>(FHighSurrogate) - 0xD800) << 10) + (ch - 0xDC00);
    FHighSurrogate = 0;
  }
  TypeCharacter(ch);
}

void TAdvCustomMemo::TypeCharacter(char32_t ch) {
  // Word correction runs before the separator is inserted, while the caret still stands directly
  // behind the finished word.
  if (ch == '\t' || ch == '\r' || ch == ' ') {
    TStringList* oldValues = FAutoCorrect->OldValue();
    if (OnWordComplete || oldValues->Count() > 0) {
      std::string word = WordAt(FCaretColumn, FCaretLine, &TAdvCustomMemo::IsWhiteSpace);
      if (!word.empty()) {
        std::string replacement = word;
        // The first equal entry wins, and the comparison is exact, case included.
        for (int i = 0; i < oldValues->Count(); ++i) {
          if (oldValues->Strings(i) != word) continue;
          // An entry without a replacement is skipped: the word stays.
          if (i < FAutoCorrect->NewValue()->Count()) replacement = FAutoCorrect->NewValue()->Strings(i);
          break;
        }
        // The event comes after the list and runs even if no entry matched, so the program can
        // change the result or supply its own.
        if (OnWordComplete) OnWordComplete(this, word, replacement);
        if (replacement != word) {
          TAdvMemoStrings* lines = ActiveLines();
          std::string text = lines->Strings(FCaretLine);
          int wordLength = memocolumns::Count(word);
          int start = std::max(FCaretColumn - wordLength, 0);
          std::string updated = std::string(memocolumns::Before(text, start)) + replacement +
                                std::string(memocolumns::From(text, start + wordLength));
          // The line is replaced silently and the caret adjusted before TextChanged reports it, so
          // that listeners find text and caret in step. With "btw" replaced by "by the way", a
          // caret at 3 moves by 10 - 3 to column 10.
          bool notify = FNotifyChanges;
          FNotifyChanges = false;
          lines->SetStrings(FCaretLine, updated);
          FNotifyChanges = notify;
          FCaretColumn += memocolumns::Count(replacement) - wordLength;
          TextChanged(this);
        }
      }
    }
  }
  // Printable ASCII and everything from 128 on is inserted; control characters and 127 go to
  // EditCommand instead.
  if ((ch >= ' ' && ch <= '~') || ch >= 128) {
    if (FDelErase && !SelectionEmpty()) {
      DeleteSelection(true);
      // The typed character takes the selection's place; in overwrite mode
      // it must not also take the character after the selection.
      bool overwrite = FOverwrite;
      FOverwrite = false;
      // The overwrite flag is put back on both ways out, or a failed insertion would silently
      // change the typing mode.
      try {
        InsertChar(ch);
      } catch (...) {
        FOverwrite = overwrite;
        throw;
      }
      FOverwrite = overwrite;
    } else {
      InsertChar(ch);
    }
  } else if (ch != 8) {
    // Backspace is left out because KeyDown has already carried it out. Tab does get here, but
    // EditCommand has no case for it, so the one KeyDown inserted is not doubled.
    EditCommand(static_cast<uint16_t>(ch), {});
  }
  if (ch == '.' && FAutoCompletion->Active()) {
    // Typing on before the delay has passed stops the timer again in KeyDown, so the list comes up
    // only after a pause.
    FCompletionTimer->SetInterval(static_cast<uint32_t>(std::max(FAutoCompletion->Delay(), 1)));
    FCompletionTimer->SetEnabled(true);
  }
}

// --- Mouse ---------------------------------------------------------------------------------

void TAdvCustomMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (CanFocus() && HandleAllocated() && GetFocus() != Handle()) SetFocus();
  // The second press of a double click arrives after DblClick selected the
  // word; placing the caret again would drop that selection.
  if (shift.Contains(ssDouble)) return;
  // DblClick gets no coordinates and reads them from here.
  FLastDown = TPoint{x, y};
  TRect text = TextRect();
  TRect gutter = FGutter->GutterRect();
  bool inGutter = x >= gutter.Left && x < gutter.Right && y >= gutter.Top && y < gutter.Bottom;
  bool inText = x >= text.Left && x < text.Right && y >= text.Top && y < text.Bottom;
  TAdvMemoStrings* lines = ActiveLines();
  if (button == mbRight && OnGutterRightClick && inGutter) {
    int line = PositionAt(x, y).Y;
    if (line >= 0 && line < lines->Count()) OnGutterRightClick(this, line);
    return;
  }
  if (button != mbLeft) return;
  if (inText) {
    // The caret stays hidden until MouseUp. The setters below bring it back only if it was shown
    // when they began, so they do not undo this.
    ShowCaret(false);
    TPoint pos = PositionAt(x, y);
    int old = FCaretLine;
    int line = std::clamp(pos.Y, 0, std::max(lines->Count() - 1, 0));
    // The line left is trimmed before the new one is padded, while the
    // padding of the old one is still known.
    if (old != line) {
      TrimLine(old);
      FPadLine = -1;
    }
    // The line is set directly so that SetCaretColumn pads the clicked line and not the one just
    // left.
    FCaretLine = line;
    SetCaretColumn(std::max(pos.X, 0));
    SetCaretLine(FCaretLine);
    if (shift.Contains(ssShift))
      ExtendSelection();
    else
      CollapseSelection();
    // MouseMove selects only after this, so a drag that began in the gutter does not change the
    // selection.
    FMouseSelecting = true;
    std::string url;
    if (OnURLClick && UrlTokenAt(FCaretColumn, FCaretLine, url)) OnURLClick(this, url);
  } else if (inGutter && OnGutterClick) {
    int line = PositionAt(x, y).Y;
    if (line >= 0 && line < lines->Count()) OnGutterClick(this, line);
  }
}

void TAdvCustomMemo::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TPoint pos = PositionAt(std::max(x, 0), std::max(y, 0));
  // CMHintShow stored the cell its hint was made for; once the mouse is over another cell that
  // hint is out of date. Line -1 means that no hint is pending.
  if (ShowHint() && FHintPoint.Line >= 0 && (FHintPoint.Col != pos.X || FHintPoint.Line != pos.Y)) {
    if (Application) Application->CancelHint();
    FHintPoint = TMemoPos{-1, -1};
  }
  std::string url;
  // True just while the cursor is set here, which marks the change as the memo's own; FSavedCursor
  // is what it returns to away from a URL.
  FShowingHand = true;
  if (UrlTokenAt(pos.X, pos.Y, url))
    SetCursor(crHandPoint);
  else
    SetCursor(FSavedCursor);
  FShowingHand = false;
  if (shift.Contains(ssLeft) && FMouseSelecting) {
    TMemoPos before = FSelEnd;
    TRect text = TextRect();
    TPoint cell = ColumnRowAt(x, y);
    if (x < text.Left) {
      SetCaretColumn(0);
      FLeftColumn = 0;
    } else {
      // The cell counts from the visible corner, so the scroll offset is added: cell 5 with a left
      // column of 20 is column 25.
      SetCaretColumn(std::max(cell.X + FLeftColumn, 0));
    }
    // Rows above or below the text give lines outside it, which SetCaretLine clamps.
    SetCaretLine(cell.Y + FTopLine);
    ExtendSelection();
    if (!(before == FSelEnd)) Invalidate();
  }
}

void TAdvCustomMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) ShowCaret(true);
  FMouseSelecting = false;
}

// Relies on the first press of the double click, which has placed the caret and stored FLastDown.
// It selects the run of non-white characters around the caret: column 5 of "foo bar" selects 4 to
// 7. The caret itself does not move.
void TAdvCustomMemo::DblClick() {
  TCustomControl::DblClick();
  TRect text = TextRect();
  if (FLastDown.X < FGutterWidth || FLastDown.X >= text.Right || FLastDown.Y < text.Top ||
      FLastDown.Y >= text.Bottom)
    return;
  TAdvMemoStrings* lines = ActiveLines();
  if (FCaretLine >= lines->Count()) return;
  std::string line = lines->Strings(FCaretLine);
  std::vector<char32_t> chars = CodePoints(line);
  int n = static_cast<int>(chars.size());
  // On white space or behind the end of the line there is no word, and the selection stays as it
  // was.
  if (FCaretColumn >= n || IsWhiteSpace(chars[static_cast<size_t>(FCaretColumn)])) return;
  int start = FCaretColumn, end = FCaretColumn;
  while (start > 0 && !IsWhiteSpace(chars[static_cast<size_t>(start - 1)])) --start;
  while (end < n && !IsWhiteSpace(chars[static_cast<size_t>(end)])) ++end;
  FSelStart = TMemoPos{start, FCaretLine};
  FSelEnd = TMemoPos{end, FCaretLine};
  SelectionChanged();
  Invalidate();
}

// --- Context menu and hints ----------------------------------------------------------------

void TAdvCustomMemo::WMContextMenu(TMessage& m) {
  if (CanFocus() && HandleAllocated() && GetFocus() != Handle()) SetFocus();
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // A menu assigned to the control takes precedence and is left to the inherited handler; the
  // built-in one appears only without it.
  if (PopupMenu()) return;
  // Screen coordinates are signed: a monitor left of the primary one gives negative values, and
  // without the casts FFF6 would be read as 65526 instead of -10.
  TPoint screen{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))};
  TPoint client = ScreenToClient(screen);
  if (client.X <= FGutterWidth) return;
  BuildContextMenu(screen);
}

TMemoContextMenuState TAdvCustomMemo::ContextMenuState() {
  TMemoContextMenuState state;
  // Only the selection decides here. CutToClipboard and PasteFromClipboard test for a read-only
  // memo themselves when chosen.
  state.CopyEnabled = state.CutEnabled = SelLength() >= 1;
  state.PasteEnabled = Clipboard()->HasFormat(CF_UNICODETEXT) || Clipboard()->HasFormat(CF_TEXT);
  return state;
}

void TAdvCustomMemo::BuildContextMenu(TPoint screen) {
  TMemoContextMenuState state = ContextMenuState();
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  auto grey = [](bool enabled) { return enabled ? MF_STRING : MF_STRING | MF_GRAYED; };
  AppendMenuW(menu, grey(state.CopyEnabled), 1, L"Copy\tCtrl-C");
  AppendMenuW(menu, grey(state.CutEnabled), 2, L"Cut\tCtrl-X");
  AppendMenuW(menu, grey(state.PasteEnabled), 3, L"Paste\tCtrl-V");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 4, L"Select All\tCtrl-A");
  ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // The choice is not returned here but comes back to this window as WM_COMMAND, so the item
  // numbers above must match the cases in WMCommand. The call returns once the menu has closed,
  // after which it can be destroyed.
  TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.X, screen.Y, 0, Handle(), nullptr);
  DestroyMenu(menu);
}

void TAdvCustomMemo::WMCommand(TMessage& m) {
  // Both parts are zero for a menu choice. Messages from child controls carry a window handle in
  // LParam and accelerators a 1 in the high word; those go on to the inherited handler.
  if (m.LParam == 0 && HIWORD(m.WParam) == 0) {
    switch (LOWORD(m.WParam)) {
    case 1: CopyToClipboard(); return;
    case 2: CutToClipboard(); return;
    case 3: PasteFromClipboard(); return;
    case 4: SelectAll(); return;
    default: break;
    }
  }
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

void TAdvCustomMemo::CMHintShow(TMessage& m) {
  auto* info = MessageObject<THintInfo>(m);
  if (!info) return;
  TPoint pos = PositionAt(info->CursorPos.X, info->CursorPos.Y);
  // Remembered so that MouseMove can cancel the hint when the mouse leaves this cell.
  FHintPoint = TMemoPos{pos.X, pos.Y};
  bool show = true;
  // The word event answers when it is assigned and there is a word; only
  // otherwise the token event is asked.
  auto ask = [&](const TMemoHintEvent& event, TCharTest test) {
    if (!event) return false;
    std::string word = WordAt(pos.X, pos.Y, test);
    if (word.empty()) return false;
    // The hint starts out as the word itself, so a handler that leaves it alone shows the word.
    std::string hint = word;
    event(this, pos.X, pos.Y, word, hint, show);
    if (show) info->HintStr = hint;
    // Reports that the event was asked, even when it refused the hint; a refusal therefore does
    // not pass the question on to the token event.
    return true;
  };
  if (ask(OnHintForWord, &TAdvCustomMemo::IsWhiteSpace) || ask(OnHintForToken, &TAdvCustomMemo::IsDelimiter)) {
    // Here 0 lets the hint appear and 1 suppresses it.
    m.Result = show ? 0 : 1;
    return;
  }
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

}  // namespace tarnel::memo
