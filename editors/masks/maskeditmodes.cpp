// The mask edit modes.
#include "editors/masks/maskeditmodes.h"

#include <algorithm>

#include "editors/masks/maskcharacters.h"
#include "editors/masks/maskedit.h"
#include "editors/masks/maskeditproperties.h"
#include "editors/masks/maskstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/streams.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Decides what a key, caret move, paste or new value does to the text of a masked editor. One
// strategy overwrites characters in a fixed row of slots and literals; the other two drive a
// regular-expression automaton, the second of them also inserting literals the mask forces. The
// automaton modes split the text at the caret into Head and Tail and keep the engine standing at
// the end of Head, which Resynchronize restores before a key is handled. Key handlers return true
// to let the inner control carry out the key itself, and false when the mode has done the edit or
// refused it.
IMPLEMENT_ENUM_INFO(TcxEditMaskKind, "emkStandard", "emkRegExpr", "emkRegExprEx")
IMPLEMENT_CLASS(EcxMaskEditError)

namespace {

// Positions and lengths below count these elements, not the bytes of the std::string, so text has
// to pass through here before it is indexed or cut.
std::u32string Chars(const std::string& text) {
  std::vector<char32_t> chars = cxMaskChars(text);
  return std::u32string(chars.begin(), chars.end());
}

std::string Text(const std::u32string& chars) { return cxMaskText(std::vector<char32_t>(chars.begin(), chars.end())); }

int Length(const std::u32string& chars) { return static_cast<int>(chars.size()); }

// Switches the engine's completion for a scope, without completing.
class TUpdateSwitch {
public:
  // The engine's earlier state is kept and put back at the end of the scope, so scopes can be
  // nested and an early return or exception cannot leave completion switched.
  TUpdateSwitch(TcxRegExpr& engine, bool on) : FEngine(engine), FSaved(engine.UpdateOn()) { engine.SwitchUpdate(on); }
  ~TUpdateSwitch() { FEngine.SwitchUpdate(FSaved); }

private:
  TcxRegExpr& FEngine;
  bool FSaved;
};

} // namespace

std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxEditMaskKind kind, TcxCustomMaskEdit* edit,
                                                            TcxCustomMaskEditProperties* properties) {
  switch (kind) {
  case emkRegExpr: return std::make_unique<TcxMaskEditRegExprMode>(edit, properties);
  case emkRegExprEx: return std::make_unique<TcxMaskEditRegExprExMode>(edit, properties);
  // The standard mode also serves any kind without a case of its own.
  default: return std::make_unique<TcxMaskEditStandardMode>(edit, properties);
  }
}

// --- Base ---------------------------------------------------------------------------------

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* edit, TcxCustomMaskEditProperties* properties)
    : FEdit(edit), FProperties(properties) {}

TcxMaskEditCustomMode::~TcxMaskEditCustomMode() = default;

void TcxMaskEditCustomMode::Beep() {
  if (FProperties && FProperties->BeepOnError()) SystemBeep();
}

// The inner control may not exist yet while a mask is compiled. Getters built on this then report
// 0 or empty text, and setters do nothing.
bool TcxMaskEditCustomMode::EditAvailable() const { return FEdit && FEdit->InnerTextEdit(); }

void TcxMaskEditCustomMode::SetInnerSelLength(int value) {
  if (EditAvailable()) FEdit->InnerTextEdit()->SetSelLength(value);
}

void TcxMaskEditCustomMode::SetInnerSelStart(int value) {
  if (EditAvailable()) FEdit->InnerTextEdit()->SetSelStart(value);
}

int TcxMaskEditCustomMode::SelStart() const { return EditAvailable() ? FEdit->InnerTextEdit()->GetSelStart() : 0; }

int TcxMaskEditCustomMode::SelLength() const { return EditAvailable() ? FEdit->InnerTextEdit()->GetSelLength() : 0; }

std::u32string TcxMaskEditCustomMode::EditText() const { return EditAvailable() ? Chars(FEdit->InnerText()) : U""; }

// The text is written only when it differs, but the caret is placed and the selection dropped
// either way. The caret comes last because it is a position in the new text.
void TcxMaskEditCustomMode::SetEditText(const std::u32string& text, int caret) {
  if (!EditAvailable()) return;
  if (EditText() != text) FEdit->SetInnerText(Text(text));
  SetInnerSelStart(caret);
  SetInnerSelLength(0);
}

bool TcxMaskEditCustomMode::ShiftDown() const { return FEdit && FEdit->ShiftDown(); }

void TcxMaskEditCustomMode::SynchronizeEditValue() {
  if (!EditAvailable() || !FProperties) return;
  Variant display;
  // Text the user has changed since entering is formatted from the control itself. Taking the
  // stored edit value here would throw that typing away.
  if (FEdit->ModifiedAfterEnter())
    display = Variant(GetFormattedText(FEdit->InnerText()));
  else
    FProperties->PrepareDisplayValue(FEdit->EditValue(), display, FEdit->IsEditFocused());
  FEdit->SetInnerEditDisplayValue(display);
}

// --- Standard mode ------------------------------------------------------------------------

bool TcxMaskEditStandardMode::IsLiteral(int position) { return position < FMask.Count() && !FMask.IsSlot(position); }

void TcxMaskEditStandardMode::Compile(const std::string& mask) {
  FEditMask = mask;
  if (cxIsMaskTextBlank(mask))
    FMask.Clear();
  else
    FMask.Compile(mask);
  // With no inner control the empty value cannot be shown yet, so UpdateEditValue is left to store
  // it later.
  NeedUpdate = !EditAvailable();
}

std::string TcxMaskEditStandardMode::GetEmptyString() {
  std::string text;
  FMask.GetEmptyEditValue(text);
  return text;
}

std::string TcxMaskEditStandardMode::GetFormattedText(const std::string& text) {
  std::string result = text;
  FMask.Format(result, true);
  return result;
}

// Works in place on a copy, first formatting it and then reducing it to edit-value form. An empty
// mask skips both steps and returns the text unchanged.
std::string TcxMaskEditStandardMode::GetDisplayText(const std::string& text) {
  if (FMask.Count() == 0) return text;
  std::string result = text;
  FMask.Format(result, !Properties() || Properties()->CharCase() == ecNormal);
  FMask.GetEditValue(result);
  return result;
}

bool TcxMaskEditStandardMode::IsFullValid(const std::string& text) {
  std::string copy = text;
  if (FMask.IsFullValid(copy)) return true;
  // With IgnoreMaskBlank on, a text that is not complete passes only if it equals the mask's empty
  // text exactly; a half-filled one still fails.
  if (!Properties() || !Properties()->IgnoreMaskBlank()) return false;
  std::string empty;
  FMask.GetEmptyText(empty);
  return text == empty;
}

// The caret covers the character that the next key overwrites, as a selection of length 1. At the
// end of the text there is nothing to cover and it stays a plain caret.
void TcxMaskEditStandardMode::UpdateCursor() {
  if (!EditAvailable() || !Edit()->HandleAllocated()) return;
  if (SelLength() == 0 && SelStart() < Length(EditText())) SetInnerSelLength(1);
}

void TcxMaskEditStandardMode::PutCaret(int position) {
  SetInnerSelStart(position);
  SetInnerSelLength(0);
  UpdateCursor();
}

// Returns the position itself when it is not a literal, and the text length when only literals
// follow.
int TcxMaskEditStandardMode::NextSlot(int position) {
  int length = Length(EditText());
  while (position < length && IsLiteral(position)) ++position;
  return std::min(position, length);
}

// Leading literals belong to the beginning: if the first slot is at 1, both 0 and 1 count.
bool TcxMaskEditStandardMode::IsCursorBegin() {
  int firstSlot = 0;
  while (firstSlot < FMask.Count() && !FMask.IsSlot(firstSlot)) ++firstSlot;
  if (SelStart() > firstSlot) return false;
  // A selection of two or more characters has its moving end on either side, so it is at the
  // beginning only when that end is the left one.
  return SelLength() < 2 || Edit()->GetCaretCharIndex() == SelStart();
}

bool TcxMaskEditStandardMode::IsCursorEnd() { return SelStart() == Length(EditText()); }

// Returns false on each path, because the character is written here and the inner control must not
// insert it as well.
bool TcxMaskEditStandardMode::PressSymbol(char32_t& c) {
  if (!EditAvailable()) return false;
  std::u32string text = EditText();
  int position = SelStart();
  if (position >= Length(text) || position >= FMask.Count()) return false;
  if (IsLiteral(position)) {
    int next = NextSlot(position);
    if (next == position || next >= Length(text)) return false;
    PutCaret(next);
    // The retry starts on a slot or past the mask, so it does not recurse a second time.
    return PressSymbol(c);
  }
  // Check may change the character it is given, so it works on a copy and the changed one goes
  // into the text.
  char32_t converted = c;
  if (!FMask.Items(position)->Check(converted)) {
    Beep();
    return false;
  }
  text[static_cast<size_t>(position)] = converted;
  SetEditText(text, position + 1);
  // The caret skips literals after the typed slot. With slots at 0, 1 and 3 and a literal at 2,
  // typing at 1 gives position 2, and NextSlot moves on to 3.
  PutCaret(NextSlot(position + 1));
  return false;
}

// Steps back over literals to the nearest slot and lets PressDelete blank it. PutCaret must come
// first, as it selects that one character and PressDelete works only on the selection. With a
// literal at 2 and the caret at 3, the slot at 1 is blanked.
bool TcxMaskEditStandardMode::PressBackspace() {
  if (SelLength() <= 1) {
    int position = SelStart() - 1;
    while (position >= 0 && IsLiteral(position)) --position;
    if (position >= 0) PutCaret(position);
  }
  return PressDelete();
}

// Selected slots are set to the blank character and literals stay, so the text keeps its length
// and each position keeps matching its mask item.
bool TcxMaskEditStandardMode::PressDelete() {
  std::u32string text = EditText();
  int start = SelStart(), length = SelLength();
  // The end is held within both the text and the mask, since a position must exist in both to be
  // blanked.
  int end = std::min({start + length, Length(text), FMask.Count()});
  for (int i = start; i < end; ++i)
    if (!IsLiteral(i)) text[static_cast<size_t>(i)] = FMask.Blank();
  SetEditText(text, start);
  if (length > 1) PutCaret(start);
  UpdateCursor();
  return false;
}

bool TcxMaskEditStandardMode::CursorLeft() {
  int start = SelStart(), length = SelLength(), textLength = Length(EditText());
  if (ShiftDown()) {
    // A real selection, or none, is extended by the inner control alone. Only the one-character
    // cover needs the conversion below.
    if (length != 1) return true;
    // From a caret that covers one character to a real selection growing
    // to the left.
    SetInnerSelStart(start + 1);
    // With the cover on character 4 the caret goes to 5, and two Left keys with Shift held select
    // 3 and 4, anchored at 5. A single key would only select character 4 again.
    SetInnerSelLength(0);
    Edit()->SendKey(VK_LEFT);
    Edit()->SendKey(VK_LEFT);
    return false;
  }
  if (length >= 2) {
    int position = start;
    while (position < start + length && IsLiteral(position)) ++position;
    // A selection of nothing but literals collapses to the end of the text if it reaches that far,
    // otherwise to its start.
    if (position == start + length) position = start + length >= textLength ? textLength : start;
    PutCaret(position);
    return false;
  }
  int position = start - 1;
  while (position >= 0 && IsLiteral(position)) --position;
  // With no slot to the left the caret stays where it is.
  PutCaret(position >= 0 ? position : start);
  return false;
}

bool TcxMaskEditStandardMode::CursorRight() {
  int start = SelStart(), length = SelLength(), textLength = Length(EditText());
  if (ShiftDown()) {
    // A cover whose moving end is not on its right side is dropped first, so that the control
    // extends to the right from the start of the character.
    if (length == 1 && Edit()->GetCaretCharIndex() != start + 1) SetInnerSelLength(0);
    return true;
  }
  int position;
  if (length >= 2) {
    if (start + length >= textLength) {
      position = textLength;
    } else {
      // A selection collapses to its last slot, or to its last character if it holds only
      // literals.
      position = start + length - 1;
      while (position >= start && IsLiteral(position)) --position;
      if (position < start) position = start + length - 1;
    }
  } else {
    position = start + 1;
    while (position < textLength && IsLiteral(position)) ++position;
    // The caret may go behind the last character only when the text fills the whole mask. With
    // five characters and five mask items, moving right from 4 reaches 5; with six items it stays
    // at 4.
    if (position > textLength || (position == textLength && textLength < FMask.Count())) position = start;
  }
  PutCaret(position);
  return false;
}

bool TcxMaskEditStandardMode::PressHome() {
  if (ShiftDown()) return true;
  // Home goes to the first slot, not to position 0, so typing can begin at once.
  PutCaret(NextSlot(0));
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (ShiftDown()) return true;
  PutCaret(Length(EditText()));
  return false;
}

// Selects as many characters as will be pasted, so that the paste replaces them and does not push
// the rest out of its slots. PasteLength has to be set before this call.
void TcxMaskEditStandardMode::BeforePaste() {
  SavedSelStart = SelStart();
  SetInnerSelStart(SavedSelStart);
  SetInnerSelLength(PasteLength);
}

void TcxMaskEditStandardMode::AfterPaste() {
  int length = Length(EditText());
  // Starting at 2 with 3 pasted characters, the caret lands on 5, or on the next slot if 5 is a
  // literal. The outer max keeps the position at 0 for an empty text.
  int position = std::max(0, std::min(SavedSelStart + PasteLength, length - 1));
  if (IsLiteral(position)) position = NextSlot(position);
  PutCaret(position);
}

// Builds the whole text as it would be with the selection replaced, and accepts the paste only if
// Format reports 0 for it.
bool TcxMaskEditStandardMode::PasteFits(const std::string& text) {
  std::u32string current = EditText();
  int start = std::min(SelStart(), Length(current));
  int end = std::min(start + SelLength(), Length(current));
  std::string result = Text(current.substr(0, static_cast<size_t>(start))) + text +
                       Text(current.substr(static_cast<size_t>(end)));
  return FMask.Format(result, true) == 0;
}

// Keeps no copy of the text, as the key handlers read it from the control each time; only the
// caret's cover has to be renewed.
void TcxMaskEditStandardMode::SetText(const std::string&) { UpdateCursor(); }

void TcxMaskEditStandardMode::SynchronizeEditValue() {
  TcxMaskEditCustomMode::SynchronizeEditValue();
  UpdateCursor();
}

// Runs once after a Compile that had no inner control; the flag keeps later calls from overwriting
// a value.
void TcxMaskEditStandardMode::UpdateEditValue() {
  if (!NeedUpdate) return;
  if (Edit()) Edit()->SetEditValue(Variant(GetEmptyString()));
  NeedUpdate = false;
}

// --- Regular-expression mode ----------------------------------------------------------------

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEdit* edit, TcxCustomMaskEditProperties* properties)
    : TcxMaskEditCustomMode(edit, properties), RegExpr(std::make_unique<TcxRegExpr>()) {
  RegExpr->CaseInsensitive = !properties || properties->CaseInsensitive();
}

TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

void TcxMaskEditRegExprMode::Compile(const std::string& mask) {
  FEditMask = mask;
  Head.clear();
  Tail.clear();
  Select.clear();
  bool caseInsensitive = RegExpr->CaseInsensitive;
  auto engine = std::make_unique<TcxRegExpr>();
  engine->CaseInsensitive = caseInsensitive;
  // The callbacks are moved to the new engine because the completing mode installs them only once,
  // in its constructor.
  engine->OnSymbolUpdate = std::move(RegExpr->OnSymbolUpdate);
  engine->OnSymbolDelete = std::move(RegExpr->OnSymbolDelete);
  RegExpr = std::move(engine);
  NeedUpdate = !EditAvailable();
  // A blank mask leaves the engine uncompiled, and the key handlers then pass keys straight to the
  // inner control.
  if (cxIsMaskTextBlank(mask)) return;
  try {
    RegExpr->Compile(mask);
  } catch (const EcxRegExprError& e) {
    std::string message = cxGetResourceString(scxMaskEditRegExprError);
    // Each engine error goes on a line of its own below the resource text, and the caller sees a
    // single EcxMaskEditError.
    for (int i = 0; i < e.Errors().Count(); ++i) message += "\r\n" + e.Errors().Items(i).Text();
    throw EcxMaskEditError(message);
  }
}

// Goes on after a refused character, so the engine may end up with fewer symbols than the text
// has. False tells the caller that the two do not match.
bool TcxMaskEditRegExprMode::Feed(const std::u32string& text) {
  bool all = true;
  for (char32_t c : text)
    if (!RegExpr->Next(c)) all = false;
  return all;
}

// A second engine over the same compiled stream lets text be tested without moving the live one
// from the end of Head. The callbacks are not copied, so a test adds nothing to the mode's
// records. Null means no mask is compiled.
std::unique_ptr<TcxRegExpr> TcxMaskEditRegExprMode::CompileCopy() {
  if (!RegExpr->Compiled() || !RegExpr->Stream()) return nullptr;
  auto engine = std::make_unique<TcxRegExpr>();
  engine->CaseInsensitive = RegExpr->CaseInsensitive;
  engine->Compile(RegExpr->Stream());
  return engine;
}

// Stops at the first refused character and leaves the engine there, so it suits throwaway copies.
bool TcxMaskEditRegExprMode::Accepts(TcxRegExpr& engine, const std::u32string& text) {
  for (char32_t c : text)
    if (!engine.Next(c)) return false;
  return true;
}

void TcxMaskEditRegExprMode::Resynchronize() {
  if (!EditAvailable() || !RegExpr->Compiled()) return;
  std::u32string text = EditText();
  int caret = std::min(SelStart(), Length(text));
  int head = Length(Head);
  // Text or caret changed behind the mode's back (a click, a value set
  // from outside): start again from the caret.
  bool outOfStep = Head + Tail != text || (head != caret && head != caret + SelLength());
  if (!MouseAction && !Unfit && !outOfStep) return;
  MouseAction = false;
  // Completion is off while text already in the control is replayed; otherwise its literals would
  // be reported as new ones.
  TUpdateSwitch off(*RegExpr, false);
  RegExpr->Reset();
  // With the text "12:30" and the caret at 2, Head becomes "12" and Tail ":30".
  Head = text.substr(0, static_cast<size_t>(caret));
  Tail = text.substr(static_cast<size_t>(caret));
  HeadFits = Feed(Head);
  Unfit = !HeadFits || !CanAppendTail();
}

// A trial run: Tail is fed and the accepted symbols are stepped back, so the engine ends where it
// began. If the third of four characters is refused, exactly two steps are undone.
bool TcxMaskEditRegExprMode::CanAppendTail() {
  TUpdateSwitch off(*RegExpr, false);
  int accepted = 0;
  bool fits = true;
  for (char32_t c : Tail) {
    if (!RegExpr->Next(c)) {
      fits = false;
      break;
    }
    ++accepted;
  }
  for (int i = 0; i < accepted; ++i) RegExpr->Prev();
  return fits;
}

void TcxMaskEditRegExprMode::Truncate() {
  Tail.clear();
  SetEditText(Head, Length(Head));
}

// Changes only Head, Tail and the engine, not the control's text. The removed part is kept in
// Select so that a refused key can bring it back.
void TcxMaskEditRegExprMode::DeleteSelection() {
  Select.clear();
  int start = SelStart(), length = SelLength();
  if (length <= 0) return;
  TUpdateSwitch off(*RegExpr, false);
  // Head ends at one edge of the selection. If that is the left edge the selection lies in Tail
  // and the engine need not move; if the right, it lies in Head and the engine steps back once per
  // character. BeginCursor records which case it was.
  if (start == Length(Head)) {
    Select = Tail.substr(0, static_cast<size_t>(length));
    Tail.erase(0, Select.size());
    BeginCursor = true;
  } else if (start + length == Length(Head)) {
    Select = Head.substr(static_cast<size_t>(start));
    Head.resize(static_cast<size_t>(start));
    for (size_t i = 0; i < Select.size(); ++i) RegExpr->Prev();
    BeginCursor = false;
  }
}

void TcxMaskEditRegExprMode::RestoreSelection() {
  if (Select.empty()) return;
  TUpdateSwitch off(*RegExpr, false);
  if (BeginCursor) {
    Tail = Select + Tail;
  } else {
    Feed(Select);
    Head += Select;
  }
  Select.clear();
}

bool TcxMaskEditRegExprMode::PressSymbol(char32_t& c) {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  if (CannotFollow()) return true;
  // Taken before the edit, to tell a rest that already did not fit from one that this key made
  // unfit.
  const bool unfit = Unfit;
  DeleteSelection();
  char32_t fed = c;
  if (!RegExpr->Next(fed)) {
    RestoreSelection();
    Beep();
    return false;
  }
  // Next may change the character, and handing it back through the reference makes the control
  // insert the changed one.
  c = fed;
  Head += fed;
  Select.clear();
  Unfit = !CanAppendTail();
  // A rest that already did not fit is the user's to mend; one the key
  // itself no longer lets fit goes.
  if (Unfit && !unfit) {
    Unfit = false;
    Truncate();
    // Truncate has already written Head with the new key in it, so the control must not insert it
    // again.
    return false;
  }
  return true;
}

// Only the mode's own record is brought up to date; the true result has the inner control delete
// the same characters.
bool TcxMaskEditRegExprMode::DeleteSelectionByKey() {
  DeleteSelection();
  Select.clear();
  Unfit = !CanAppendTail();
  return true;
}

bool TcxMaskEditRegExprMode::PressBackspace() {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  if (CannotFollow()) return true;
  if (SelLength() > 0) return DeleteSelectionByKey();
  if (Head.empty()) {
    Beep();
    return false;
  }
  {
    TUpdateSwitch off(*RegExpr, false);
    // The engine steps back together with Head, so that it still stands at Head's end.
    RegExpr->Prev();
  }
  Head.pop_back();
  // The inner control removes the character before the caret and keeps the
  // rest, though it may no longer fit.
  Unfit = !CanAppendTail();
  return true;
}

bool TcxMaskEditRegExprMode::PressDelete() {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  if (CannotFollow()) return true;
  if (SelLength() > 0) return DeleteSelectionByKey();
  if (Tail.empty()) {
    Beep();
    return false;
  }
  // The engine stays put, since deleting forward changes only Tail.
  Tail.erase(0, 1);
  Unfit = !CanAppendTail();
  return true;
}

bool TcxMaskEditRegExprMode::PressHome() {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  Tail = Head + Tail;
  Head.clear();
  RegExpr->Reset();
  return true;
}

bool TcxMaskEditRegExprMode::PressEnd() {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  TUpdateSwitch off(*RegExpr, false);
  Feed(Tail);
  Head += Tail;
  Tail.clear();
  return true;
}

bool TcxMaskEditRegExprMode::CursorLeft() {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  TUpdateSwitch off(*RegExpr, false);
  int start = SelStart(), length = SelLength();
  int steps = 1;
  // Without Shift the control collapses a selection to its left edge. If Head ends at the right
  // edge it gives back the whole length: for a selection from 3 to 7, four steps take Head from 7
  // characters to 3. If it ends at the left edge, nothing moves.
  if (length > 0 && !ShiftDown()) steps = Length(Head) == start + length ? length : 0;
  for (int i = 0; i < steps && !Head.empty(); ++i) {
    RegExpr->Prev();
    Tail.insert(Tail.begin(), Head.back());
    Head.pop_back();
  }
  return true;
}

bool TcxMaskEditRegExprMode::CursorRight() {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  TUpdateSwitch off(*RegExpr, false);
  int start = SelStart(), length = SelLength();
  int steps = 1;
  // The mirror of CursorLeft: only a Head that ends at the left edge has to take in the selected
  // characters.
  if (length > 0 && !ShiftDown()) steps = Length(Head) == start ? length : 0;
  for (int i = 0; i < steps && !Tail.empty(); ++i) {
    // Next gets a copy because it may change its argument, while Head must keep the character as
    // the text shows it.
    char32_t c = Tail.front();
    RegExpr->Next(c);
    Head += Tail.front();
    Tail.erase(0, 1);
  }
  return true;
}

bool TcxMaskEditRegExprMode::IsCursorBegin() { return SelStart() == 0; }

bool TcxMaskEditRegExprMode::IsCursorEnd() { return Length(EditText()) == SelStart(); }

bool TcxMaskEditRegExprMode::IsFullValid(const std::string& text) {
  if (text.empty()) return true;
  std::unique_ptr<TcxRegExpr> engine = CompileCopy();
  if (!engine || !Accepts(*engine, Chars(text))) return false;
  // Text the mask accepts so far but does not complete passes only with IgnoreMaskBlank. For a
  // mask of four digits, "12" is such a text. An empty text passed above in any case.
  return (Properties() && Properties()->IgnoreMaskBlank()) || engine->IsFinal();
}

// Filters the text through the live engine, dropping refused characters and keeping the form Next
// gives the others. The engine is left after the last accepted one, which the completing mode
// builds on. Without a compiled mask the result is empty.
std::string TcxMaskEditRegExprMode::GetFormattedText(const std::string& text) {
  if (!RegExpr->Compiled()) return {};
  TUpdateSwitch off(*RegExpr, false);
  RegExpr->Reset();
  std::u32string result;
  for (char32_t c : Chars(text))
    if (RegExpr->Next(c)) result += c;
  // The engine no longer stands where Head says: the next key starts again
  // from the caret.
  Head.clear();
  Tail.clear();
  MouseAction = true;
  return Text(result);
}

void TcxMaskEditRegExprMode::SetText(const std::string& text) {
  std::u32string chars = Chars(text);
  if (!RegExpr->Compiled()) {
    Head.clear();
    Tail = chars;
    return;
  }
  TUpdateSwitch off(*RegExpr, false);
  RegExpr->Reset();
  MouseAction = false;
  // Whether the new text fits is seen from the caret at the next key.
  Unfit = true;
  if (PasteLength == 0) {
    Head.clear();
    Tail = chars;
    return;
  }
  // After a paste, Head ends where the pasted text does. A paste of 3 characters at 2 into a text
  // that is then 9 long gives a Head of 5 and a Tail of 4.
  size_t split = std::min(chars.size(), static_cast<size_t>(std::max(0, FPasteStart + PasteLength)));
  Head = chars.substr(0, split);
  Tail = chars.substr(split);
  Feed(Head);
  // Cleared so that the next value is not split as if it were pasted too.
  PasteLength = 0;
}

void TcxMaskEditRegExprMode::SynchronizeEditValue() {
  TcxMaskEditCustomMode::SynchronizeEditValue();
  if (!RegExpr->Compiled() || !EditAvailable()) return;
  // Read back only after the base call, which writes the control's text and may have emptied Head
  // and Tail through GetFormattedText.
  Head = EditText();
  Tail.clear();
  SetInnerSelStart(Length(Head));
  TUpdateSwitch off(*RegExpr, false);
  RegExpr->Reset();
  HeadFits = Feed(Head);
  Unfit = !HeadFits;
  MouseAction = false;
}

void TcxMaskEditRegExprMode::BeforePaste() {
  Resynchronize();
  // SetText adds PasteLength to this to find the end of the pasted text, and AfterPaste then puts
  // the caret there.
  FPasteStart = SelStart();
}

void TcxMaskEditRegExprMode::AfterPaste() {
  if (EditAvailable()) SetInnerSelStart(Length(Head));
}

// Tries only the text before the caret followed by the pasted text. Whether the rest still fits is
// judged at the next key, since SetText sets Unfit.
bool TcxMaskEditRegExprMode::PasteFits(const std::string& text) {
  std::unique_ptr<TcxRegExpr> engine = CompileCopy();
  if (!engine) return true;
  std::u32string current = EditText();
  for (char32_t c : current.substr(0, static_cast<size_t>(std::min(SelStart(), Length(current))))) engine->Next(c);
  return Accepts(*engine, Chars(text));
}

// With everything selected the selection ends at the text's end, so Head takes the whole text to
// match that edge and the next key finds the mode in step.
void TcxMaskEditRegExprMode::PrepareForSelectAll() {
  if (!RegExpr->Compiled()) return;
  Resynchronize();
  TUpdateSwitch off(*RegExpr, false);
  Feed(Tail);
  Head += Tail;
  Tail.clear();
}

// --- Completing regular-expression mode -------------------------------------------------------

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(TcxCustomMaskEdit* edit, TcxCustomMaskEditProperties* properties)
    : TcxMaskEditRegExprMode(edit, properties) {
  // Update gathers the literals the engine adds by itself, and DeleteNumber counts the further
  // symbols one step back takes away. Both must be cleared before each measurement.
  RegExpr->OnSymbolUpdate = [this](char32_t c) { Update += c; };
  RegExpr->OnSymbolDelete = [this] { ++DeleteNumber; };
}

void TcxMaskEditRegExprExMode::ClearUpdate() {
  Update.clear();
  DeleteNumber = 0;
}

void TcxMaskEditRegExprExMode::Compile(const std::string& mask) {
  TcxMaskEditRegExprMode::Compile(mask);
  ClearUpdate();
  InternalUpdate = StartLiterals();
  // Update is left filled on purpose: UpdateEditValue stores it as the first value.
  Update = InternalUpdate;
}

std::u32string TcxMaskEditRegExprExMode::StartLiterals() {
  std::unique_ptr<TcxRegExpr> engine = CompileCopy();
  if (!engine) return {};
  std::u32string literals;
  // The callback has to be in place before completion is switched on, because SetUpdateOn reports
  // the forced literals during the call.
  engine->OnSymbolUpdate = [&literals](char32_t c) { literals += c; };
  engine->SetUpdateOn(true);
  return literals;
}

std::string TcxMaskEditRegExprExMode::GetEmptyString() { return Text(StartLiterals()); }

std::string TcxMaskEditRegExprExMode::GetFormattedText(const std::string& text) {
  std::string plain = TcxMaskEditRegExprMode::GetFormattedText(text);
  if (!RegExpr->Compiled()) return plain;
  ClearUpdate();
  // The engine still stands after the text the base method accepted, so completing from here
  // yields the literals that follow it. With two digits and a forced colon, "12" becomes "12:".
  RegExpr->SetUpdateOn(true);
  RegExpr->SwitchUpdate(false);
  std::string result = plain + Text(Update);
  ClearUpdate();
  return result;
}

bool TcxMaskEditRegExprExMode::IsFullValid(const std::string& text) {
  // The opening literals alone count as an untouched editor and are valid, even though the mask is
  // not complete.
  if (!InternalUpdate.empty() && Chars(text) == InternalUpdate) return true;
  return TcxMaskEditRegExprMode::IsFullValid(text);
}

// Finds the literals forced after the rest of the text and then returns the engine to Head's end.
// Tail must fit as a whole, because one step back is taken for each of its characters.
std::u32string TcxMaskEditRegExprExMode::CompletionAfterTail() {
  Feed(Tail);
  ClearUpdate();
  RegExpr->SetUpdateOn(true);
  RegExpr->SwitchUpdate(false);
  std::u32string completed = Update;
  ClearUpdate();
  for (size_t i = 0; i < Tail.size() + completed.size(); ++i) RegExpr->Prev();
  return completed;
}

// True when the symbols on both sides of the caret are forced and the next one is really what the
// text shows.
bool TcxMaskEditRegExprExMode::InsideCompletedRun() {
  if (Head.empty() || Tail.empty() || !RegExpr->IsLastForced()) return false;
  char32_t next = 0;
  return RegExpr->IsNextForced(next) && next == Tail.front();
}

void TcxMaskEditRegExprExMode::Resynchronize() {
  // Saved first, because the base method clears MouseAction.
  bool wasMouse = MouseAction;
  TcxMaskEditRegExprMode::Resynchronize();
  if (!wasMouse || !EditAvailable() || !RegExpr->Compiled()) return;
  // A click never leaves the caret inside a run of completed literals.
  TUpdateSwitch off(*RegExpr, false);
  bool moved = false;
  // In "1--2" with both dashes forced, a click between them moves the caret back in front of the
  // first.
  while (InsideCompletedRun()) {
    RegExpr->Prev();
    Tail.insert(Tail.begin(), Head.back());
    Head.pop_back();
    moved = true;
  }
  if (moved) {
    SetInnerSelStart(Length(Head));
    SetInnerSelLength(0);
  }
}

bool TcxMaskEditRegExprExMode::PressSymbol(char32_t& c) {
  if (!RegExpr->Compiled()) return true;
  Resynchronize();
  // Users type the literals the text shows, those the mode completed too:
  // typed right after it completed them they are stepped over, as the
  // automaton could take them anew (a Japanese month's name ends in the
  // literal after the month: "12" shows "12月", and "月" typed would make
  // "12月月").
  std::u32string completedBefore;
  // The swap empties Completed, so literals can be stepped over only by the very next key, unless
  // that key renews them.
  completedBefore.swap(Completed);
  if (!completedBefore.empty() && c == completedBefore.front() && SelLength() == 0 && CompletedEnd == Head.size() &&
      SelStart() == Length(Head)) {
    // What remains can be stepped over by further keys: after a completed "--", the first dash
    // typed leaves "-" and the second leaves nothing.
    Completed = completedBefore.substr(1);
    return false;
  }
  if (CannotFollow()) return true;
  const bool unfit = Unfit;
  // A refused key restores both parts from these copies, selection included, which is why Select
  // is not needed here.
  std::u32string savedHead = Head, savedTail = Tail;
  DeleteSelection();
  Select.clear();
  TUpdateSwitch off(*RegExpr, false);
  if (Head.empty()) {
    // Typing at the very start keeps the literals completed there.
    RegExpr->Reset();
    ClearUpdate();
    RegExpr->SetUpdateOn(true);
    RegExpr->SwitchUpdate(false);
    Head = Update;
    // The opening literals now stand in Head and must not appear twice. With the text "(12" and
    // the caret at 0, Head becomes "(" and Tail "12", so the key lands after the bracket.
    if (Tail.compare(0, Update.size(), Update) == 0) Tail.erase(0, Update.size());
  }
  ClearUpdate();
  char32_t fed = c;
  // Completion is on for this one step only, so Update receives just the literals this key brings.
  RegExpr->SwitchUpdate(true);
  bool accepted = RegExpr->Next(fed);
  RegExpr->SwitchUpdate(false);
  if (!accepted) {
    Head = savedHead;
    Tail = savedTail;
    // The engine has lost its place through the removed selection, so the old Head is replayed
    // from the start.
    RegExpr->Reset();
    Feed(Head);
    ClearUpdate();
    Beep();
    return false;
  }
  c = fed;
  std::u32string completed = Update;
  ClearUpdate();
  Head += fed;
  Head += completed;
  Completed = completed;
  CompletedEnd = Head.size();
  // Literals already standing ahead are not doubled: with ":" completed, a Tail of ":5" becomes
  // "5".
  if (Tail.compare(0, completed.size(), completed) == 0) Tail.erase(0, completed.size());
  Unfit = !CanAppendTail();
  if (!Unfit) {
    Tail += CompletionAfterTail();
  } else if (!unfit) {
    // A rest the key itself no longer lets fit goes; one that already did
    // not fit is the user's to mend.
    Unfit = false;
    Tail.clear();
  }
  // Key, literals and rest are written in one go, hence the false result that follows.
  SetEditText(Head + Tail, Length(Head));
  return false;
}

bool TcxMaskEditRegExprExMode::PressBackspace() {
  if (!RegExpr->Compiled()) return true;
  Completed.clear();
  Resynchronize();
  if (CannotFollow()) return true;
  if (SelLength() > 0) return TcxMaskEditRegExprMode::PressBackspace();
  // The opening literals cannot be deleted, so the caret stops behind them.
  if (Head.empty() || Head == InternalUpdate) {
    Beep();
    return false;
  }
  TUpdateSwitch off(*RegExpr, false);
  ClearUpdate();
  // With completion on, one step back also takes away the literals that came with the symbol, and
  // the callback counts them.
  RegExpr->SwitchUpdate(true);
  bool stepped = RegExpr->Prev();
  RegExpr->SwitchUpdate(false);
  if (!stepped) {
    RegExpr->Reset();
    Feed(Head);
    ClearUpdate();
    Beep();
    return false;
  }
  // One for the symbol itself plus the counted ones: if one literal is reported for "12:", two
  // characters go and "1" is left.
  size_t count = std::min(Head.size(), static_cast<size_t>(DeleteNumber) + 1);
  ClearUpdate();
  Head.resize(Head.size() - count);
  // The rest stays, though it may no longer fit.
  Unfit = !CanAppendTail();
  SetEditText(Head + Tail, Length(Head));
  return false;
}

bool TcxMaskEditRegExprExMode::PressDelete() {
  if (!RegExpr->Compiled()) return true;
  Completed.clear();
  Resynchronize();
  if (CannotFollow()) return true;
  if (SelLength() > 0) return TcxMaskEditRegExprMode::PressDelete();
  // Deleting in front of the opening literals is refused, since they have to stay.
  if (Tail.empty() || (Head.empty() && !InternalUpdate.empty())) {
    Beep();
    return false;
  }
  TUpdateSwitch off(*RegExpr, false);
  ClearUpdate();
  char32_t c = Tail.front();
  // The first character of Tail is fed only to learn which literals it brings, and the steps below
  // undo that.
  RegExpr->SwitchUpdate(true);
  bool accepted = RegExpr->Next(c);
  RegExpr->SwitchUpdate(false);
  std::u32string completed = accepted ? Update : std::u32string();
  ClearUpdate();
  if (accepted)
    for (size_t i = 0; i < completed.size() + 1; ++i) RegExpr->Prev();
  size_t count = 1;
  // The literals go with their character only if the text shows them right behind it. A Tail of
  // "2:30" with ":" reported loses two characters and becomes "30".
  if (Tail.compare(1, completed.size(), completed) == 0) count += completed.size();
  Tail.erase(0, count);
  Unfit = !CanAppendTail();
  SetEditText(Head + Tail, Length(Head));
  return false;
}

bool TcxMaskEditRegExprExMode::CursorLeft() {
  if (!RegExpr->Compiled()) return true;
  Completed.clear();
  Resynchronize();
  if (SelLength() > 0 || ShiftDown() || Head.empty()) return TcxMaskEditRegExprMode::CursorLeft();
  TUpdateSwitch off(*RegExpr, false);
  int moved = 0;
  do {
    RegExpr->Prev();
    Tail.insert(Tail.begin(), Head.back());
    Head.pop_back();
    ++moved;
  } while (InsideCompletedRun());
  // A single step is the control's own move, so the key passes on. A longer one, over a run of
  // literals, is set here and the key is held back.
  if (moved == 1) return true;
  SetInnerSelStart(Length(Head));
  SetInnerSelLength(0);
  return false;
}

bool TcxMaskEditRegExprExMode::CursorRight() {
  if (!RegExpr->Compiled()) return true;
  Completed.clear();
  Resynchronize();
  if (SelLength() > 0 || ShiftDown() || Tail.empty()) return TcxMaskEditRegExprMode::CursorRight();
  TUpdateSwitch off(*RegExpr, false);
  int moved = 0;
  // Passes a completed run in one move: from "1" in "1--2" the caret goes behind both dashes, two
  // steps for one key.
  do {
    char32_t c = Tail.front();
    RegExpr->Next(c);
    Head += Tail.front();
    Tail.erase(0, 1);
    ++moved;
  } while (InsideCompletedRun());
  if (moved == 1) return true;
  SetInnerSelStart(Length(Head));
  SetInnerSelLength(0);
  return false;
}

void TcxMaskEditRegExprExMode::SetText(const std::string& text) {
  Completed.clear();
  if (!RegExpr->Compiled()) {
    TcxMaskEditRegExprMode::SetText(text);
    return;
  }
  TUpdateSwitch off(*RegExpr, false);
  RegExpr->Reset();
  Head = Chars(text);
  // The whole text is replayed up to its end, so the completion that follows adds the literals
  // forced after it.
  Feed(Head);
  ClearUpdate();
  RegExpr->SetUpdateOn(true);
  RegExpr->SwitchUpdate(false);
  std::u32string completed = Update;
  ClearUpdate();
  Head += completed;
  Tail.clear();
  PasteLength = 0;
  if (!EditAvailable()) return;
  if (!completed.empty()) SetEditText(Head, Length(Head));
  // The caret is wherever the editor left it: take it from there next.
  MouseAction = true;
}

void TcxMaskEditRegExprExMode::UpdateEditValue() {
  if (!NeedUpdate) return;
  // Uses the opening literals that Compile left in Update, so the editor starts out showing them.
  if (Edit()) Edit()->SetEditValue(Variant(Text(Update)));
  NeedUpdate = false;
}

}  // namespace tarnel::editors
