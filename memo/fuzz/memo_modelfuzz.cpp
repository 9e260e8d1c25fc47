// Model fuzz program of the memo's editing: random typing (Cyrillic,
// combining marks, characters outside the basic plane), pastes with mixed
// line breaks and tabs, caret keys with and without Shift, clicks and drags,
// overwrite mode, undo and redo (also of a paste over a selection across
// lines) on a real memo window, each step checked against a plain model of
// the text, the caret and the selection.
//
// The model keeps the text as the user typed it; the memo may pad the caret
// line with blanks past its end (no text), so that line is compared up to
// trailing blanks beyond the model's, every other line exactly. Leaving a
// line drops its trailing blanks; that drop goes into the undo entry of the
// edit it followed (it stands alone only when no edit is left to undo), so
// a step that only moves the caret stores no undo step of its own. Undo and
// redo are checked against the states the model went through: undoing an
// entry gives back exactly the text before it.
//
// Actions and the step that drives each:
//   typing (Latin, Cyrillic, combining marks, characters outside the basic
//     plane, blanks)                             "type '...'" (WM_CHAR)
//   paste with CR LF, LF, CR and tabs            "paste '...'" (Ctrl+V)
//   Left, Right (past the end), Up, Down, Home, End, each with and without
//     Shift                                      the key's name
//   Backspace, Delete, Enter                     "backspace", "delete", "enter"
//   overwrite mode                               "insert (overwrite ...)"
//   click, Shift+click; drag                     "click at", "drag from"
//   undo, redo, one entry or all                 "undo", "redo" (Alt+Backspace,
//                                                Alt+Shift+Backspace)
//   a selection across lines pasted over, undone "click at ..., Shift+click ..."
//   caret moves that trim a line between edits, then undo: any move off a
//     line with trailing blanks (Up, Down, Left at the line's start, a click,
//     a drag) followed by "undo"; checked as the move is recorded
// Not driven yet: word moves, Ctrl+Home/End, cut and copy, auto-completion,
// and the program's own changes of the lines under the caret.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "memo/memo.h"
#include "memo/memoundo.h"
#include "memo/tests/memotesting.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/modelfuzzing.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::memo;

namespace {

using TText = std::u32string;

std::string Utf8(const TText& s) {
  std::string out;
  for (char32_t c : s) out += CodePointToUtf8(c);
  return out;
}

TText Chars(std::string_view s) {
  TText out;
  size_t i = 0;
  while (i < s.size()) out.push_back(Utf8Next(s, i));
  return out;
}

// What the user meant: the lines, the caret, the selection's two ends.
struct TModel {
  std::vector<TText> Lines{TText()};
  TMemoPos Caret{0, 0};
  TMemoPos SelStart{0, 0};
  bool Overwrite = false;
  static constexpr int TabSize = 4;

  int Count() const { return static_cast<int>(Lines.size()); }
  TText& Line() { return Lines[static_cast<size_t>(Caret.Line)]; }
  int Length(int line) const { return static_cast<int>(Lines[static_cast<size_t>(line)].size()); }
  bool HasSelection() const { return !(SelStart == Caret); }
  void Collapse() { SelStart = Caret; }

  // The lines after the last trim of the step that changed them, if any.
  std::optional<std::vector<TText>> AfterTrim;

  // Trailing blanks and control characters go when the caret leaves a line.
  void Trim(int line) {
    TText& t = Lines[static_cast<size_t>(line)];
    if (t.empty() || t.back() > U' ') return;
    while (!t.empty() && t.back() <= U' ') t.pop_back();
    AfterTrim = Lines;
  }
  void GoToLine(int line) {
    line = std::clamp(line, 0, Count() - 1);
    if (line != Caret.Line) Trim(Caret.Line);
    Caret.Line = line;
  }
  static void PadTo(TText& t, int column) {
    if (static_cast<int>(t.size()) < column) t.append(static_cast<size_t>(column) - t.size(), U' ');
  }

  // --- Moves; `extend` keeps the selection's start.
  void Finish(bool extend) {
    if (!extend) Collapse();
  }
  void Left(bool extend) {
    if (Caret.Col > 0) {
      --Caret.Col;
    } else if (Caret.Line > 0) {
      GoToLine(Caret.Line - 1);
      Caret.Col = Length(Caret.Line);
    }
    Finish(extend);
  }
  void Right(bool extend) {
    ++Caret.Col;
    Finish(extend);
  }
  void Vertical(int dy, bool extend) {
    GoToLine(Caret.Line + dy);
    Finish(extend);
  }
  void Home(bool extend) {
    Caret.Col = 0;
    Finish(extend);
  }
  void End(bool extend) {
    TText t = Line();
    while (!t.empty() && t.back() <= U' ') t.pop_back();
    Caret.Col = static_cast<int>(t.size());
    Finish(extend);
  }
  void Click(TMemoPos at, bool extend) {
    GoToLine(at.Line);
    Caret.Col = at.Col;
    Finish(extend);
  }

  // --- Edits.
  void DeleteSelection() {
    TMemoPos s = SelStart, e = Caret;
    if (e.Line < s.Line || (e.Line == s.Line && e.Col < s.Col)) std::swap(s, e);
    TText first = Lines[static_cast<size_t>(s.Line)];
    PadTo(first, s.Col);
    const TText& last = Lines[static_cast<size_t>(e.Line)];
    TText joined = first.substr(0, static_cast<size_t>(s.Col)) +
                   (e.Col < static_cast<int>(last.size()) ? last.substr(static_cast<size_t>(e.Col)) : TText());
    Lines.erase(Lines.begin() + s.Line + 1, Lines.begin() + e.Line + 1);
    Lines[static_cast<size_t>(s.Line)] = joined;
    Caret = s;
    Collapse();
  }
  void Type(char32_t c) {
    bool replaced = HasSelection();
    if (replaced) DeleteSelection();
    TText& t = Line();
    bool over = Overwrite && !replaced && Caret.Col < static_cast<int>(t.size());
    PadTo(t, Caret.Col);
    if (over)
      t[static_cast<size_t>(Caret.Col)] = c;
    else
      t.insert(t.begin() + Caret.Col, c);
    ++Caret.Col;
    Collapse();
  }
  void Backspace() {
    if (HasSelection()) return DeleteSelection();
    // Past the line's text there is nothing to delete: the caret moves.
    if (Caret.Col > Length(Caret.Line)) return Left(false);
    if (Caret.Col == 0 && Caret.Line == 0) return Collapse();
    Left(false);
    DeleteAtCaret();
  }
  void Delete() {
    if (HasSelection()) return DeleteSelection();
    DeleteAtCaret();
  }
  void DeleteAtCaret() {
    TText& t = Line();
    if (Caret.Col < static_cast<int>(t.size())) {
      t.erase(t.begin() + Caret.Col);
    } else if (Caret.Line + 1 < Count()) {
      PadTo(t, Caret.Col);
      t += Lines[static_cast<size_t>(Caret.Line) + 1];
      Lines.erase(Lines.begin() + Caret.Line + 1);
    }
    Collapse();
  }
  void Enter() {
    TText t = Line();
    int spaces = 0;
    while (spaces < static_cast<int>(t.size()) && t[static_cast<size_t>(spaces)] == U' ') ++spaces;
    TText indent(static_cast<size_t>(std::min(spaces, Caret.Col)), U' ');
    int at = std::min(Caret.Col, static_cast<int>(t.size()));
    TText rest = t.substr(static_cast<size_t>(at));
    while (!rest.empty() && rest.back() <= U' ') rest.pop_back();
    rest.erase(0, std::min(rest.find_first_not_of(U' '), rest.size()));
    Line() = t.substr(0, static_cast<size_t>(at));
    Lines.insert(Lines.begin() + Caret.Line + 1, indent + rest);
    Caret = {static_cast<int>(indent.size()), Caret.Line + 1};
    Collapse();
  }
  // Any line break (CR LF, LF, CR) is one; tabs are expanded.
  void Paste(const TText& text) {
    if (HasSelection()) DeleteSelection();
    std::vector<TText> parts{TText()};
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c == U'\r' || c == U'\n') {
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        parts.emplace_back();
      } else if (c == U'\t') {
        parts.back().append(TabSize, U' ');
      } else {
        parts.back().push_back(c);
      }
    }
    TText& t = Line();
    PadTo(t, Caret.Col);
    TText after = t.substr(static_cast<size_t>(Caret.Col));
    t.erase(static_cast<size_t>(Caret.Col));
    t += parts.front();
    for (size_t i = 1; i < parts.size(); ++i) Lines.insert(Lines.begin() + Caret.Line + static_cast<int>(i), parts[i]);
    Caret.Line += static_cast<int>(parts.size()) - 1;
    Caret.Col = static_cast<int>(parts.size() == 1 ? t.size() : parts.back().size());
    Line() += after;
    Collapse();
  }
};

std::string Show(const std::vector<TText>& lines) {
  std::string out;
  for (const TText& l : lines) out += "[" + Utf8(l) + "]";
  return out;
}

std::string Pos(TMemoPos p) { return "(" + std::to_string(p.Col) + "," + std::to_string(p.Line) + ")"; }

// The memo's lines against the model's: the caret line may carry padding.
void CheckText(TModelRun& run, TAdvMemo* memo, const std::vector<TText>& lines, int caretLine,
               const std::string& when) {
  std::vector<TText> actual;
  for (int i = 0; i < memo->Lines()->Count(); ++i) actual.push_back(Chars(memo->Lines()->Strings(i)));
  if (actual.empty()) actual.emplace_back();
  bool same = actual.size() == lines.size();
  for (size_t i = 0; same && i < lines.size(); ++i) {
    const TText& a = actual[i];
    const TText& m = lines[i];
    if (static_cast<int>(i) == caretLine && a.size() >= m.size())
      same = a.compare(0, m.size(), m) == 0 && a.find_first_not_of(U' ', m.size()) == TText::npos;
    else
      same = a == m;
  }
  if (!same) run.CheckEqual("the text " + when, Show(lines), Show(actual));
}

// Undo checkpoints: the model's lines with `i` entries done; an entry
// recorded between two checks of one step (a trim before an edit, the
// selection deleted before a paste) has no state of its own to check.
struct THistory {
  std::vector<std::optional<std::vector<TText>>> States;
};

// What identifies the newest entry's content, to see typing merge into it.
struct TNewest {
  const TUndo* Entry = nullptr;
  std::string Text;
  int EndColumn = 0, EndLine = 0;
  std::vector<std::string> After;
  bool operator==(const TNewest&) const = default;
};

TNewest NewestOf(TAdvUndoList* list) {
  if (list->Count() == 0) return {};
  const TUndo* u = list->Items(0);
  return {u, u->Text, u->EndColumn, u->EndLine, u->LinesAfter};
}

const char32_t kTyped[] = {U'a', U'b', U'z', U'Q', U'1', U' ', U' ', U';', U'ж', U'Ї', U'я', U'\u0301',
                           U'\U0001F600', U'\U0001D11E', U'-', U'\''};
const char* const kPastes[] = {"x\r\ny", "p\nq\rr", "\r\n", "\n\n", "  lead\r\n\r\ntrail  ", "tab\there",
                               "ліва\rправа 😀", "one two", "a\r\n", "\r", "e\u0301\U0001D11E", "  "};
const std::vector<std::vector<const char*>> kStarts = {
    {"SELECT a  ", "FROM b", "", "    WHERE x = 1  ", "ORDER BY 2"},
    {"a", "abcdef", "zz"},
    {"Привіт  ", "  😀 x", "   "},
    {""}};

class TMemoFuzz {
public:
  explicit TMemoFuzz(TModelRun& run) : R(run) {
    M = F.Memo;
    M->Lines()->Clear();
    const auto& start = kStarts[R.Below(kStarts.size())];
    Model.Lines.clear();
    for (const char* line : start) {
      M->Lines()->Add(line);
      Model.Lines.push_back(Chars(line));
    }
    M->SetFocus();
    PumpMessages();
    M->SetCaretLine(0);
    M->SetCaretColumn(0);
    M->CollapseSelection();
    M->ClearUndo();
    List = M->ActiveUndoList();
    History.States = {Model.Lines};
    R.Note("start " + Show(Model.Lines));
  }

  void Step() {
    // Well inside the list's limit, every entry has its state on record.
    if (List->Count() >= List->Limit() - 8) {
      M->ClearUndo();
      History.States = {Model.Lines};
    }
    const size_t before = List->Count() - List->Pos();
    const int countBefore = List->Count(), posBefore = List->Pos();
    const TNewest newest = NewestOf(List);
    Model.AfterTrim.reset();
    bool undoing = false;
    bool edits = true;  // false for steps that only move the caret
    bool shift = R.Chance(30);
    TShiftState keys = shift ? TShiftState{ssShift} : TShiftState{};
    switch (R.Below(21)) {
    case 0:
    case 1:
    case 2: {
      std::string text;
      size_t n = 1 + R.Below(4);
      for (size_t i = 0; i < n; ++i) text += CodePointToUtf8(kTyped[R.Below(std::size(kTyped))]);
      R.Step("type '" + text + "'");
      TypeText(text);
      for (char32_t c : Chars(text)) Model.Type(c);
      break;
    }
    case 3: {
      std::string text = kPastes[R.Below(std::size(kPastes))];
      R.Step("paste '" + text + "'");
      Clipboard()->SetAsText(text);
      PressKey('V', {ssCtrl});
      Model.Paste(Chars(text));
      break;
    }
    case 4:
      R.Step(std::string("left") + (shift ? " with shift" : ""));
      PressKey(VK_LEFT, keys);
      Model.Left(shift);
      edits = false;
      break;
    case 5:
      // Right goes on past the line's end; not too far, the view would scroll.
      if (Model.Caret.Col > Model.Length(Model.Caret.Line) + 6) return Step();
      R.Step(std::string("right") + (shift ? " with shift" : ""));
      PressKey(VK_RIGHT, keys);
      Model.Right(shift);
      edits = false;
      break;
    case 6:
    case 7: {
      bool up = R.Chance(50);
      R.Step(std::string(up ? "up" : "down") + (shift ? " with shift" : ""));
      PressKey(up ? VK_UP : VK_DOWN, keys);
      Model.Vertical(up ? -1 : 1, shift);
      edits = false;
      break;
    }
    case 8: {
      bool home = R.Chance(40);
      R.Step(std::string(home ? "home" : "end") + (shift ? " with shift" : ""));
      PressKey(home ? VK_HOME : VK_END, keys);
      if (home)
        Model.Home(shift);
      else
        Model.End(shift);
      edits = false;
      break;
    }
    case 9:
    case 10:
      R.Step("backspace");
      PressKey(VK_BACK);
      Model.Backspace();
      break;
    case 11:
      R.Step("delete");
      PressKey(VK_DELETE);
      Model.Delete();
      break;
    case 12:
      R.Step("enter");
      TypeText("\r");
      Model.Enter();
      break;
    case 13:
      R.Step("insert (overwrite " + std::string(Model.Overwrite ? "off" : "on") + ")");
      PressKey(VK_INSERT);
      Model.Overwrite = !Model.Overwrite;
      edits = false;
      break;
    case 14: {
      TMemoPos at = RandomCell();
      R.Step("click at " + Pos(at) + (shift ? " with shift" : ""));
      TPoint p = PointOf(at);
      MouseDown(M, mbLeft, p, keys);
      MouseUp(M, mbLeft, p, keys);
      Model.Click(at, shift);
      edits = false;
      break;
    }
    case 15: {
      TMemoPos from = RandomCell();
      R.Step("drag from " + Pos(from));
      TPoint p = PointOf(from);
      MouseDown(M, mbLeft, p);
      Model.Click(from, false);
      TMemoPos to = RandomCell();  // in the view as the press left it
      R.Note("to " + Pos(to));
      TPoint q = PointOf(to);
      MouseMove(M, q, {ssLeft});
      MouseUp(M, mbLeft, q);
      // The drag sets the column on the line it is on, then goes to the line.
      Model.Caret.Col = to.Col;
      Model.GoToLine(to.Line);
      edits = false;
      break;
    }
    case 16:
    case 17:
      undoing = true;
      Undo(R.Chance(15));
      break;
    case 20: {
      // A selection across lines replaced by a paste, then undone: the
      // text comes back as it was before the clicks.
      const TMemoPos from = RandomCell(), to = RandomCell();
      if (from.Line == to.Line) return Step();
      const std::string text = kPastes[R.Below(std::size(kPastes))];
      R.Step("click at " + Pos(from) + ", Shift+click at " + Pos(to) + ", paste '" + text + "', undo");
      const TPoint p = PointOf(from);
      MouseDown(M, mbLeft, p);
      MouseUp(M, mbLeft, p);
      Model.Click(from, false);
      const TPoint q = PointOf(to);
      MouseDown(M, mbLeft, q, {ssShift});
      MouseUp(M, mbLeft, q, {ssShift});
      Model.Click(to, true);
      Clipboard()->SetAsText(text);
      PressKey('V', {ssCtrl});
      Model.Paste(Chars(text));
      Record(before, countBefore, posBefore, newest, true);
      CheckAll("after the paste");
      undoing = true;
      Undo(false);
      break;
    }
    default:
      undoing = true;
      Redo(R.Chance(15));
      break;
    }
    if (!undoing) Record(before, countBefore, posBefore, newest, edits);
    CheckAll("after the step");
  }

private:
  TMemoPos RandomCell() {
    int rows = std::max(M->VisibleRows() - 1, 1);
    int line = M->TopLine() + static_cast<int>(R.Below(static_cast<size_t>(rows)));
    int last = std::min(line, Model.Count() - 1);
    int col = M->LeftColumn() + static_cast<int>(R.Below(static_cast<size_t>(Model.Length(last) + 5)));
    col = std::min(col, M->LeftColumn() + std::max(M->VisibleColumns() - 2, 0));
    return {col, line};
  }
  TPoint PointOf(TMemoPos at) {
    TRect r = M->TextRect();
    return {r.Left + (at.Col - M->LeftColumn()) * M->CharWidth() + M->CharWidth() / 2,
            r.Top + (at.Line - M->TopLine()) * M->CharHeight() + M->CharHeight() / 2};
  }

  // Books the entries the step recorded against the model's states. A trim
  // goes into the newest entry done (when there is one), which then ends
  // in the trimmed lines; `edits` is false for a step that only moves the
  // caret.
  void Record(size_t doneBefore, int countBefore, int posBefore, const TNewest& newest, bool edits) {
    const int count = List->Count(), pos = List->Pos();
    if (count == countBefore && pos == posBefore) {
      if (pos == 0 && !(NewestOf(List) == newest) && !History.States.empty())
        History.States.back() = Model.Lines;  // typing or a trim merged into the newest entry
      return;
    }
    R.Check(pos == 0, "a new entry leaves nothing to redo (" + std::to_string(pos) + " left)");
    const bool joined = Model.AfterTrim && doneBefore > 0;
    if (!edits && doneBefore > 0)
      R.Check(count == static_cast<int>(doneBefore),
              "a caret move stores no undo step of its own: its trim goes with the edit before it (" +
                  std::to_string(count - static_cast<int>(doneBefore)) + " stored)");
    History.States.resize(doneBefore + 1);
    if (joined) History.States.back() = *Model.AfterTrim;
    int added = count - static_cast<int>(doneBefore);
    R.Check(added >= (joined || !edits ? 0 : 1), "the step stored " + std::to_string(added) + " undo entries");
    // Entries stored between two checks (a trim before an edit with nothing
    // done, the selection deleted before a paste) have no state of their own.
    for (int i = 1; i < added; ++i) History.States.emplace_back(std::nullopt);
    if (added >= 1)
      History.States.emplace_back(Model.Lines);
    else
      History.States.back() = Model.Lines;
  }

  size_t Done() const { return static_cast<size_t>(List->Count() - List->Pos()); }

  void Undo(bool all) {
    R.Step(all ? "undo everything" : "undo");
    do {
      if (Done() == 0) {
        PressKey(VK_BACK, {ssAlt});
        R.Check(Done() == 0, "undo with nothing to undo");
        break;
      }
      size_t target = Done() - 1;
      while (target > 0 && !History.States[target]) --target;
      while (Done() > target) {
        size_t was = Done();
        PressKey(VK_BACK, {ssAlt});
        R.Check(Done() == was - 1, "an undo took back one entry");
      }
      if (!History.States[target]) break;  // the state before the oldest is gone
      Model.Lines = *History.States[target];
      Adopt();
      CheckText(R, M, Model.Lines, M->CaretLine(), "after undoing to entry " + std::to_string(target));
    } while (all && Done() > 0);
    if (all) R.Note("everything undone: " + Show(Model.Lines));
  }

  void Redo(bool all) {
    R.Step(all ? "redo everything" : "redo");
    do {
      if (Done() + 1 >= History.States.size()) {
        size_t was = Done();
        PressKey(VK_BACK, {ssAlt, ssShift});
        R.Check(Done() == was, "redo with nothing to redo");
        break;
      }
      size_t target = Done() + 1;
      while (target + 1 < History.States.size() && !History.States[target]) ++target;
      while (Done() < target) {
        size_t was = Done();
        PressKey(VK_BACK, {ssAlt, ssShift});
        R.Check(Done() == was + 1, "a redo brought back one entry");
      }
      Model.Lines = *History.States[target];
      Adopt();
      CheckText(R, M, Model.Lines, M->CaretLine(), "after redoing to entry " + std::to_string(target));
    } while (all && Done() + 1 < History.States.size());
  }

  // Undo and redo put the caret where the edit had it; the model follows.
  void Adopt() {
    Model.Caret = {M->CaretColumn(), M->CaretLine()};
    Model.Collapse();
  }

  void CheckAll(const std::string& when) {
    CheckText(R, M, Model.Lines, Model.Caret.Line, when);
    R.CheckEqual("the caret " + when, Pos(Model.Caret), Pos({M->CaretColumn(), M->CaretLine()}));
    TMemoPos s = M->SelStart(), e = M->SelEnd();
    bool empty = s == e;
    R.Check(empty == !Model.HasSelection(), "a selection " + when + " (memo " + Pos(s) + "-" + Pos(e) +
                                                ", model " + Pos(Model.SelStart) + "-" + Pos(Model.Caret) + ")");
    if (!empty) R.CheckEqual("the selection " + when, Pos(Model.SelStart) + "-" + Pos(Model.Caret), Pos(s) + "-" + Pos(e));
    R.Check(M->Overwrite() == Model.Overwrite, "the overwrite mode " + when);
  }

  TModelRun& R;
  TMemoForm F;
  TMemoryClipboard ClipboardService;
  TServiceOverride<TClipboardService> UseClipboard{ClipboardService};
  TAdvMemo* M = nullptr;
  TAdvUndoList* List = nullptr;
  TModel Model;
  THistory History;
};

void RandomRun(TModelRun& run) {
  TMemoFuzz fuzz(run);
  for (size_t i = 0; i < run.Steps(); ++i) fuzz.Step();
}

// Text typed over a selection in overwrite mode, Backspace past a line's
// end, blanks trimmed by leaving a line, and undo after an earlier run of
// edits: each once as found from outside.
void OverwriteOverASelection(TModelRun& run) {
  TMemoForm f;
  f.Memo->Lines()->Clear();
  f.Memo->Lines()->Add("abcdef");
  f.Memo->SetFocus();
  PumpMessages();
  f.Memo->SetCaretLine(0);
  f.Memo->SetCaretColumn(0);
  run.Step("Insert, Shift+Right twice, type X");
  PressKey(VK_INSERT);
  PressKey(VK_RIGHT, {ssShift});
  PressKey(VK_RIGHT, {ssShift});
  TypeText("X");
  run.CheckEqual("the line", "Xcdef", f.Memo->Lines()->Strings(0));
}

void BackspacePastTheEnd(TModelRun& run) {
  TMemoForm f;
  f.Memo->Lines()->Clear();
  for (const char* s : {"a", "abcdef", "zz"}) f.Memo->Lines()->Add(s);
  f.Memo->SetFocus();
  PumpMessages();
  f.Memo->SetCaretLine(0);
  f.Memo->SetCaretColumn(0);
  run.Step("Down, End, Up, Backspace");
  PressKey(VK_DOWN);
  PressKey(VK_END);
  PressKey(VK_UP);
  PressKey(VK_BACK);
  run.CheckEqual("the lines", 3, f.Memo->Lines()->Count());
  run.CheckEqual("the second line", "abcdef", f.Memo->Lines()->Strings(1));
}

void UndoAfterAnEarlierRun(TModelRun& run) {
  TMemoForm f;
  TAdvMemo* m = f.Memo;
  m->Lines()->Clear();
  for (const char* s : {"BEGIN", "  x := 1;", "END;  "}) m->Lines()->Add(s);
  m->SetFocus();
  PumpMessages();
  m->SetCaretLine(0);
  m->SetCaretColumn(0);
  m->ClearUndo();
  const std::string start = m->Lines()->Text();
  run.Step("a first run: typing on the first two lines");
  m->SetCaretColumn(5);
  TypeText(" X");
  PressKey(VK_DOWN);
  TypeText("y");
  run.Step("a second run: a\\tb\\0c on the last line at column 34, a break and Backspace");
  m->SetCaretLine(2);
  m->SetCaretColumn(34);
  m->InsertText(std::string("a\tb\0c", 5));
  m->NewLine();
  PressKey(VK_BACK);
  run.Step("undo everything");
  TAdvUndoList* list = m->ActiveUndoList();
  for (int i = 0; i < 100 && list->Pos() < list->Count(); ++i) m->Undo();
  run.CheckEqual("entries left to undo", 0, list->Count() - list->Pos());
  run.CheckEqual("the text", start, m->Lines()->Text());
}

void TrimIsUndone(TModelRun& run) {
  TMemoForm f;
  TAdvMemo* m = f.Memo;
  m->Lines()->Clear();
  for (const char* s : {"ab  ", "next"}) m->Lines()->Add(s);
  m->SetFocus();
  PumpMessages();
  m->SetCaretLine(0);
  m->SetCaretColumn(0);
  m->ClearUndo();
  run.Step("Down from a line with trailing blanks, then undo");
  PressKey(VK_DOWN);
  m->Undo();
  run.CheckEqual("the text", "ab  \r\nnext\r\n", m->Lines()->Text());
}

// Enter after a blank, Up, Down, undo: the Down trims the blank Enter left
// at the first line's end, and the undo takes back the Enter with it.
void TrimGoesWithTheEdit(TModelRun& run) {
  TMemoForm f;
  TAdvMemo* m = f.Memo;
  m->Lines()->Clear();
  m->Lines()->Add("SELECT a FROM b");
  m->SetFocus();
  PumpMessages();
  m->SetCaretLine(0);
  m->SetCaretColumn(7);
  m->ClearUndo();
  run.Step("Enter at column 7, Up, Down, undo");
  TypeText("\r");
  PressKey(VK_UP);
  PressKey(VK_DOWN);
  PressKey(VK_BACK, {ssAlt});
  run.CheckEqual("the text", "SELECT a FROM b\r\n", m->Lines()->Text());
}

} // namespace

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "memo_editing";
  target.Modules = {MemoModule()};
  target.Steps = 120;
  target.Run = RandomRun;
  target.Scenarios = {{"typing over a selection in overwrite mode", OverwriteOverASelection},
                      {"Backspace past a line's end", BackspacePastTheEnd},
                      {"undo after an earlier run of edits", UndoAfterAnEarlierRun},
                      {"the trim of a line left is undone", TrimIsUndone},
                      {"a trim goes with the edit it followed", TrimGoesWithTheEdit}};
  return ModelFuzzMain(argc, argv, target);
}
