// Model fuzzing of the values users put into editors, standalone and
// in-place, checked against a plain model of what they meant: the text the
// keys leave (as any edit box shows keys), the value that text says as the
// editor's type reads it, or a refusal with a message. A crash, a stored
// value other than the typed one without a refusal, a split character, or
// a text the keys did not make is a fault; each check's message names the
// fault it finds ("[date-keys] ...", see modelfuzzing.h for --known-open).
//
// Actions, the editors they reach and the step that drives each:
//
// | action                                   | editors                                  | step / why left out      |
// |------------------------------------------|------------------------------------------|--------------------------|
// | typing over the whole text               | text edit (both), date editors (both),   | TextEditStep, *DateStep, |
// |                                          | float spin (both), currency (both), calc | *SpinStep, *CurrencyStep,|
// |                                          | (both), mask editors (both)              | InplaceNumberStep,       |
// |                                          |                                          | *CalcStep, *MaskStep     |
// | caret and editing keys between keys:     | text edit (both; checked after every key,| TextEditStep (RandomKeys)|
// | Home, End, arrows, Backspace, Delete,    | with its selection), date editors (both),| DateKeys, NumberKeys     |
// | Shift+arrows, Shift+Home                 | float spin, currency (both); the         | (KeysFor); the mask's    |
// |                                          | standalone date editor's mask refuses    | refusals and completed   |
// |                                          | digits and completes separators          | separators: TDateMaskText|
// | the same in the mask editors: typing,    | standalone mask editor, positional masks:| StandaloneMaskKeysStep   |
// | Home, End, Left, Right, Backspace, Delete| text and caret after every key by the    | (TMaskCaret)             |
// | in any order                             | picture's caret rules                    |                          |
// |                                          | in-place mask editor, positional masks:  | InplaceMaskKeysStep      |
// |                                          | text and selection after every key,      | (TInplaceMaskModel)      |
// |                                          | Shift+arrows, Shift+Home, Shift+End and  |                          |
// |                                          | paste (with its validation) among the    |                          |
// |                                          | keys                                     |                          |
// | pasting text                             | text edit (both; what fits MaxLength:    | TextEditStep, MemoStep,  |
// |                                          | past it the cut is the editor's), memo,  | AmountStep, *CalcStep    |
// |                                          | currency (both), calc edit and keypads   |                          |
// | dropping text                            | all                                      | left out: none takes a   |
// |                                          |                                          | drop of text. Their boxes|
// |                                          |                                          | are the system's edit    |
// |                                          |                                          | control, which registers |
// |                                          |                                          | no OLE drop target, and  |
// |                                          |                                          | the controls' own drag   |
// |                                          |                                          | (DragMode, OnDragOver,   |
// |                                          |                                          | OnDragDrop) hands what is|
// |                                          |                                          | dropped to the program's |
// |                                          |                                          | handler, whose change is |
// |                                          |                                          | a program's call (driven |
// |                                          |                                          | as SetEditValue, SetText)|
// | Ctrl+Z                                   | text edit (both): the text is one the    | TextEditStep             |
// |                                          | keys made (after any character typed)    |                          |
// | spin keys (Up, Down, PgUp, PgDn) and the | integer spin with bounds, from values at | SpinKeysStep             |
// | wheel at the ends of the range           | either end: monotone, exact, never out   |                          |
// | exponents                                | calc edits typed ("E", "e", signs, their | *CalcStep (CalcTyping,   |
// |                                          | digits in and past a double's range, or  | ExponentTyping,          |
// |                                          | none yet): each key taken or refused as  | CalcTakes, CalcClip)     |
// |                                          | the typing rule says; a text past the    |                          |
// |                                          | range or no number refused on leaving,   |                          |
// |                                          | the text kept; pasted ("1E400", "1E-400",|                          |
// |                                          | "4.9E-324")                              |                          |
// |                                          | float spin                               | left out: its keys take  |
// |                                          |                                          | no "E"                   |
// |                                          | currency editors (both), typed key by key| CurrencyExponentStep     |
// |                                          | ("1.5E-3", "2e+308", "7E"), pasted past  | (AmountExponentTyping,   |
// |                                          | the double's and the reading's range     | ExponentClip)            |
// |                                          | ("1E400", "1E-6000")                     |                          |
// | floats the program sets (every finite    | float spin (both), focused, touched      | FloatValueStep           |
// | double, subnormals), focused and left    | (End, 1, Backspace) and left             |                          |
// | dates in two short forms (m/d/yyyy,      | date editors (both)                      | Step (UseLocale)         |
// | dd.mm.yyyy), other orders, short years   |                                          |                          |
// | dates of th-TH, de-DE, ja-JP and en-US in| date editors (both): what they write for | LongDateStep             |
// | their short and long forms (weekday and  | a date (unfocused, focused, left, the    | (NamedLocales), the fake |
// | month names, words glued to them, marks  | editing and the system's text) reads back| locale writing the       |
// | between the numbers), typed or pasted    | as it; typed or pasted, it gives it      | locale's names; its years|
// |                                          |                                          | are Gregorian, as the    |
// |                                          |                                          | system writes Thai dates |
// | lists changed, emptied, refilled by the  | in-place pick editor and standalone      | PickStep (PickEditor,    |
// | program, open and closed; F4, Alt+Down,  | combo box, both list styles: the text is | ComboEditor)             |
// | Up, Down, Enter, Esc                     | the one before or an item of the list    |                          |
// | MaxLength with characters outside the    | text edit (both), memo (line breaks count| TextEditStep, MemoStep   |
// | BMP and line breaks                      | two characters, never halved)            |                          |
// | values the program sets in a mask        | in-place mask editor, fixed and random   | InplaceMaskStep          |
// |                                          | masks: text to value to text unchanged   | (RandomMask)             |
// | keypad keys, paste on the keypad         | calc edits: the display exactly as the   | *CalcStep (TKeypadModel) |
// |                                          | keypad model computes it; a refused key  |                          |
// |                                          | leaves the shown text unchanged          |                          |
// | an in-place number closed by its host    | in-place currency, float spin, date, calc| LeaveInplace (closing)   |
// | leaving: Enter (then a click), Tab, a    | standalone editors                       | LeaveStandalone          |
// | click elsewhere, focus moved in code,    |                                          |                          |
// | Esc (the value it had comes back), the   |                                          |                          |
// | form closing, the program's validation   |                                          |                          |
// | leaving an in-place editor: the host's   | in-place editors                         | LeaveInplace; Enter, Tab |
// | validation or its close                  |                                          | and Esc reach the host,  |
// |                                          |                                          | whose own model programs |
// |                                          |                                          | drive them               |
//
// Where the model cannot say (the cut of a paste past MaxLength, how many
// keys one Ctrl+Z takes back, what a host's close keeps of a text that is
// no date), only what is sure is compared, as the steps say.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "editors/combobox/combobox.h"
#include "editors/core/editorsmodule.h"
#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors/masks/maskedit.h"
#include "editors/memo/memo.h"
#include "editors/spin/spinedit.h"
#include "editors/textedit/textedit.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/module/editorsextmodule.h"
#include "inplace/container/container.h"
#include "inplace/calculator/calcedit.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/editors/dateedit.h"
#include "inplace/editors/maskedit.h"
#include "inplace/editors/textedit.h"
#include "inplace/formats/datetext.h"
#include "inplace/formats/numberformat.h"
#include "inplace/inplacemodule.h"
#include "inplace/lists/pickedit.h"
#include "inplace/masks/editmasklanguage.h"
#include "inplace/numeric/currencyedit.h"
#include "inplace/numeric/spinedit.h"
#include "lookandfeel/lookandfeelmodule.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/testing/modelfuzzing.h"
#include "platform/testing/uitesting.h"
#include "platform/classes/stringlist.h"
#include "platform/win32.h"

using namespace tarnel::inplace;
namespace ed = tarnel::editors;
namespace ext = tarnel::editors_ext;

namespace {

// --- Texts ------------------------------------------------------------------------------------

// The text a scenario types instead of a random one.
const std::string* gForced = nullptr;
// The mask and the value a scenario sets.
const std::string* gForcedMask = nullptr;
const std::string* gForcedValue = nullptr;

std::string Printed(const char* format, int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::u32string Chars(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out.push_back(Utf8Next(s, i));
  return out;
}

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += CodePointToUtf8(c);
  return out;
}

// No replacement character and no lone surrogate: nothing was split.
bool Whole(const std::string& text) {
  if (!IsValidUtf8(text)) return false;
  for (char32_t c : Chars(text))
    if (c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return true;
}

// Characters users type: plain letters and digits, Cyrillic, combining
// marks and characters outside the BMP.
std::string RandomText(TModelRun& run, size_t maxChars) {
  if (gForced) return *gForced;
  static const std::vector<std::string> pieces = {"a", "b", "Z", "1", "7", " ", "ж", "Ї", "\xCC\x81" /* U+0301 */,
                                                  "\xF0\x9F\x98\x80" /* U+1F600 */, "\xF0\x90\x8D\x88" /* U+10348 */,
                                                  "x", "-", "."};
  std::string text;
  const size_t n = run.Below(maxChars + 1);
  for (size_t i = 0; i < n; ++i) text += run.Pick(pieces);
  return text;
}

// --- The harness ------------------------------------------------------------------------------

// A container that lets its editor change anything.
class TOpenContainer : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return true; }
  bool CanEditAcceptChar(wchar_t) override { return true; }
};

// The system's date texts follow the regional settings of the step.
TFakeLocale* gSystem = nullptr;

struct TFixture {
  TFixture() {
    gSystem = &System;
    System.TimeFormat = "hh:nn:ss";
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 420, 260);
    Other = new ext::TcxButton(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(300, 10, 80, 25);
    // A plain edit box takes the focus when clicked, as users leave an
    // editor by a click.
    Field = new TEdit(Form.get());
    Field->SetParent(Form.get());
    Field->SetBounds(300, 60, 80, 21);
    Container = new TOpenContainer(Form.get());
    Container->SetParent(Form.get());
    Container->SetBounds(0, 120, 280, 120);
    Form->Show();
    PumpMessages();
  }
  ~TFixture() {
    Form.reset();
    gSystem = nullptr;
  }
  TFakeLocale System;
  TFormPtr<TForm> Form;
  ext::TcxButton* Other = nullptr;
  TEdit* Field = nullptr;
  TOpenContainer* Container = nullptr;
  TMessageBoxRecorder Boxes;
};

// Runs an action that may be refused; the message it gave, if any (an
// exception, a message box, or the application's handler).
std::string Refusal(TFixture& f, const std::function<void()>& action) {
  std::string error;
  const size_t boxes = f.Boxes.Boxes.size();
  Application->OnException = [&](TObject*, const Exception& e) { error = e.Message(); };
  try {
    action();
    PumpMessages();
  } catch (const Exception& e) {
    error = e.Message();
  }
  Application->OnException = nullptr;
  if (error.empty() && f.Boxes.Boxes.size() > boxes) error = f.Boxes.Boxes.back().Text;
  return error;
}

// Leaves a standalone editor by one of the ways users close an edit; the
// refusal's message, if any. Closing the form leaves the editor as a click
// elsewhere does: a refused value keeps the form open with the message.
// With `escaped` given, Esc is one of the ways too (it takes back the edit:
// the caller expects the value the editor had); a click on another control
// stands beside the focus moved in code.
std::string LeaveStandalone(TModelRun& run, TFixture& f, ed::TcxCustomEdit* edit, bool* escaped = nullptr) {
  switch (run.Below(escaped ? 7 : 6)) {
  case 6:
    run.Note("Esc, then the focus moves");
    *escaped = true;
    return Refusal(f, [&] {
      PressKey(VK_ESCAPE);
      f.Other->SetFocus();
    });
  case 5: {
    run.Note("a click on another control");
    const std::string error = Refusal(f, [&] { MouseClick(f.Field, TPoint{10, 10}); });
    run.Check(!error.empty() || GetFocus() == f.Field->Handle(), "a click elsewhere left the focus in the editor");
    return error;
  }
  case 0: {
    run.Note("Enter, then a click elsewhere");
    // Enter leaves only an editor that validates on it: the user then
    // clicks elsewhere.
    std::string error = Refusal(f, [] { PressKey(VK_RETURN); });
    if (error.empty()) error = Refusal(f, [&] { f.Other->SetFocus(); });
    return error;
  }
  case 1:
    run.Note("Tab");
    return Refusal(f, [] { PressKey(VK_TAB); });
  case 2:
    run.Note("focus to another control");
    return Refusal(f, [&] { f.Other->SetFocus(); });
  case 3: {
    run.Note("the form closes");
    std::string error = Refusal(f, [&] { f.Form->Close(); });
    run.Check(!error.empty() || !f.Form->Visible(), "the form stayed open without a word");
    // The next step finds the form open again.
    if (!f.Form->Visible()) {
      f.Form->Show();
      PumpMessages();
    }
    return error;
  }
  default:
    run.Note("validated by the program");
    return Refusal(f, [&] { edit->ValidateEdit(true); });
  }
}

// Types a text over the whole content of the focused editor, or pastes it.
void TypeOrPaste(TModelRun& run, const std::string& text, bool pasteAllowed) {
  if (pasteAllowed && run.Chance(25)) {
    run.Note("pasted");
    Clipboard()->SetAsText(text);
    PressKey('V', {ssCtrl});
  } else {
    TypeText(text);
  }
  PumpMessages();
}

// --- Keys between keys -------------------------------------------------------------------------

// A key users press while typing: characters, the caret keys with and
// without Shift, Backspace and Delete, or a paste.
enum class TEditKey {
  Type, Paste, Home, End, Left, Right, ShiftLeft, ShiftRight, ShiftHome, Backspace, Delete, Enter, ShiftEnd
};

struct TKeyAction {
  TEditKey Key = TEditKey::Type;
  std::string Text; // typed or pasted
};

std::string KeyName(const TKeyAction& a) {
  switch (a.Key) {
  case TEditKey::Type: return a.Text;
  case TEditKey::Paste: return "{paste " + a.Text + "}";
  case TEditKey::Home: return "{Home}";
  case TEditKey::End: return "{End}";
  case TEditKey::Left: return "{Left}";
  case TEditKey::Right: return "{Right}";
  case TEditKey::ShiftLeft: return "{Shift+Left}";
  case TEditKey::ShiftRight: return "{Shift+Right}";
  case TEditKey::ShiftHome: return "{Shift+Home}";
  case TEditKey::ShiftEnd: return "{Shift+End}";
  case TEditKey::Backspace: return "{Backspace}";
  case TEditKey::Enter: return "{Enter}";
  default: return "{Delete}";
  }
}

std::string KeysName(const std::vector<TKeyAction>& keys) {
  std::string out;
  for (const TKeyAction& a : keys) out += KeyName(a);
  return out;
}

// The text that stands after keys in a plain edit box, by the rules every
// edit box shows: a character replaces the selection and the caret stands
// after it; Home, End and the arrows move the caret (with Shift they move
// its end of the selection); Backspace and Delete take the selection or
// the character before or after the caret; a paste of a text replaces the
// selection.
// A MaxLength drops characters past it (a paste keeps its first ones).
// Positions count characters.
struct TPlainEdit {
  std::u32string Text;
  size_t Caret = 0, Anchor = 0, MaxLength = 0;
  // A memo's line break: two characters (CR, LF) for MaxLength, one step
  // for the arrows, Backspace and Delete; Enter makes one or nothing.
  bool BreakBefore(size_t at) const { return at >= 2 && Text[at - 2] == '\r' && Text[at - 1] == '\n'; }
  size_t StepLeft(size_t at) const { return BreakBefore(at) ? at - 2 : at > 0 ? at - 1 : 0; }
  size_t StepRight(size_t at) const {
    return at + 1 < Text.size() && Text[at] == '\r' && Text[at + 1] == '\n' ? at + 2 : std::min(at + 1, Text.size());
  }

  bool HasSelection() const { return Caret != Anchor; }
  size_t SelStart() const { return std::min(Caret, Anchor); }
  void SelectAll() {
    Anchor = 0;
    Caret = Text.size();
  }
  void Replace(std::u32string put) {
    const size_t a = SelStart(), b = std::max(Caret, Anchor);
    if (MaxLength) {
      const size_t room = MaxLength > Text.size() - (b - a) ? MaxLength - (Text.size() - (b - a)) : 0;
      if (put.size() > room) put.resize(room);
    }
    Text.replace(a, b - a, put);
    Caret = Anchor = a + put.size();
  }
  void Apply(const TKeyAction& a) {
    switch (a.Key) {
    case TEditKey::Type:
      for (char32_t c : Chars(a.Text)) {
        if (MaxLength && !HasSelection() && Text.size() >= MaxLength) continue;
        Replace(std::u32string(1, c));
      }
      break;
    case TEditKey::Paste:
      // An empty clipboard holds no text: Ctrl+V does nothing.
      if (!a.Text.empty()) Replace(Chars(a.Text));
      break;
    case TEditKey::Home: Caret = Anchor = 0; break;
    case TEditKey::End: Caret = Anchor = Text.size(); break;
    case TEditKey::Left: Caret = Anchor = StepLeft(Caret); break;
    case TEditKey::Right: Caret = Anchor = StepRight(Caret); break;
    case TEditKey::ShiftLeft: Caret = StepLeft(Caret); break;
    case TEditKey::ShiftRight: Caret = StepRight(Caret); break;
    case TEditKey::ShiftHome: Caret = 0; break;
    case TEditKey::ShiftEnd: Caret = Text.size(); break;
    case TEditKey::Backspace:
      if (!HasSelection()) Anchor = StepLeft(Caret);
      Replace({});
      break;
    case TEditKey::Delete:
      if (!HasSelection()) Anchor = StepRight(Caret);
      Replace({});
      break;
    case TEditKey::Enter:
      if (!MaxLength || Text.size() - (std::max(Caret, Anchor) - SelStart()) + 2 <= MaxLength) Replace(U"\r\n");
      break;
    }
  }
};

// Whether an end of the focused edit box's selection stands between the
// halves of a character outside the BMP (the box counts UTF-16 units).
bool SelectionSplits() {
  HWND box = GetFocus();
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  auto inside = [&](DWORD at) {
    return at > 0 && at < text.size() && IS_HIGH_SURROGATE(text[at - 1]) && IS_LOW_SURROGATE(text[at]);
  };
  return inside(start) || inside(end);
}

// The keys a scenario presses instead of random ones.
const std::vector<TKeyAction>* gForcedKeyActions = nullptr;
// Whether a scenario's text edit is the in-place one.
const bool* gForcedInplace = nullptr;

// Presses the keys in the focused editor.
void PressKeys(const std::vector<TKeyAction>& keys) {
  for (const TKeyAction& a : keys) {
    switch (a.Key) {
    case TEditKey::Type: TypeText(a.Text); break;
    case TEditKey::Paste:
      Clipboard()->SetAsText(a.Text);
      PressKey('V', {ssCtrl});
      break;
    case TEditKey::Home: PressKey(VK_HOME); break;
    case TEditKey::End: PressKey(VK_END); break;
    case TEditKey::Left: PressKey(VK_LEFT); break;
    case TEditKey::Right: PressKey(VK_RIGHT); break;
    case TEditKey::ShiftLeft: PressKey(VK_LEFT, {ssShift}); break;
    case TEditKey::ShiftRight: PressKey(VK_RIGHT, {ssShift}); break;
    case TEditKey::ShiftHome: PressKey(VK_HOME, {ssShift}); break;
    case TEditKey::ShiftEnd: PressKey(VK_END, {ssShift}); break;
    case TEditKey::Backspace: PressKey(VK_BACK); break;
    case TEditKey::Delete: PressKey(VK_DELETE); break;
    case TEditKey::Enter: PressKey(VK_RETURN); break;
    }
    PumpMessages();
  }
}

// Keys that type `target` over a selected text the way users do, with
// detours between them: in pieces with End between, a wrong character
// taken back by Backspace, characters selected by Shift+Left and typed
// again, the end typed first and the start after Home, a wrong character
// found again with Left and replaced. `wrong` holds characters users
// mistype. The keys decide: the model reads the text from them, whatever
// the target was. An arrow never meets a selection, whose collapse edit
// boxes do not agree on.
std::vector<TKeyAction> KeysFor(TModelRun& run, const std::string& target, const std::vector<std::string>& wrong) {
  const std::u32string t = Chars(target);
  std::vector<TKeyAction> keys;
  auto type = [&](size_t from, size_t to) {
    if (to > from) keys.push_back({TEditKey::Type, Utf8(t.substr(from, to - from))});
  };
  switch (t.empty() ? 0 : run.Below(4)) {
  case 1: {
    // The end first: it replaces the selection, as every way here begins.
    if (t.size() < 2) {
      type(0, t.size());
      break;
    }
    const size_t k = 1 + run.Below(t.size() - 1);
    type(k, t.size());
    keys.push_back({TEditKey::Home, {}});
    type(0, k);
    break;
  }
  case 2: {
    // A wrong character at j, seen later: the last one half of the time.
    const size_t j = run.Chance(50) ? t.size() - 1 : run.Below(t.size());
    type(0, j);
    keys.push_back({TEditKey::Type, run.Pick(wrong)});
    type(j + 1, t.size());
    for (size_t i = j + 1; i < t.size(); ++i) keys.push_back({TEditKey::Left, {}});
    keys.push_back({TEditKey::Backspace, {}});
    type(j, j + 1);
    if (run.Chance(50)) keys.push_back({TEditKey::End, {}});
    break;
  }
  case 3: {
    // The start typed, End, the rest: a first digit of one character
    // before it.
    const size_t k = run.Chance(50) ? 1 : 1 + run.Below(t.size());
    type(0, k);
    keys.push_back({TEditKey::End, {}});
    type(k, t.size());
    break;
  }
  default: {
    size_t at = 0;
    while (at < t.size()) {
      const size_t n = std::min<size_t>(1 + run.Below(4), t.size() - at);
      type(at, at + n);
      at += n;
      switch (run.Below(6)) {
      case 0: keys.push_back({TEditKey::End, {}}); break;
      case 1:
        keys.push_back({TEditKey::Type, run.Pick(wrong)});
        keys.push_back({TEditKey::Backspace, {}});
        break;
      case 2: {
        const size_t back = 1 + run.Below(std::min<size_t>(at, 3));
        for (size_t i = 0; i < back; ++i) keys.push_back({TEditKey::ShiftLeft, {}});
        type(at - back, at);
        break;
      }
      case 3:
        keys.push_back({TEditKey::Left, {}});
        keys.push_back({TEditKey::Right, {}});
        break;
      default: break;
      }
    }
    break;
  }
  }
  return keys;
}

// --- Standalone editors -----------------------------------------------------------------------

// Keys of every kind in a random order over `plain` (which they change):
// pieces of text typed or pasted, caret keys, Backspace and Delete. An
// arrow that would meet a selection is pressed as End instead.
std::vector<TKeyAction> RandomKeys(TModelRun& run, TPlainEdit& plain, size_t n, bool paste) {
  std::vector<TKeyAction> keys;
  for (size_t i = 0; i < n; ++i) {
    TKeyAction a;
    const size_t kind = run.Below(paste ? 13 : 12);
    if (kind < 3) a = {TEditKey::Type, RandomText(run, 3)};
    else if (kind == 12) a = {TEditKey::Paste, RandomText(run, 4)};
    else a.Key = static_cast<TEditKey>(kind - 1);
    if ((a.Key == TEditKey::Left || a.Key == TEditKey::Right) && plain.HasSelection()) a.Key = TEditKey::End;
    if (a.Key == TEditKey::Paste && plain.MaxLength) {
      // A paste past MaxLength is cut where the editor's rule says (the
      // pasted end, or the text after it): only a paste that fits is sure.
      const size_t kept = plain.Text.size() - (std::max(plain.Caret, plain.Anchor) - plain.SelStart());
      std::u32string put = Chars(a.Text);
      put.resize(std::min(put.size(), plain.MaxLength > kept ? plain.MaxLength - kept : 0));
      a.Text = Utf8(put);
    }
    plain.Apply(a);
    keys.push_back(a);
  }
  return keys;
}

// The host's side of an in-place edit (below, with the in-place editors).
std::string LeaveInplace(TModelRun& run, TFixture& f, TdxInplaceEdit* edit, bool& closing);
void EndInplace(TdxInplaceEdit* edit);
template <class E> E* ShowInplace(TFixture& f);

// The text edit of either library, as TextEditStep drives it: the
// standalone one (an edit box) or its in-place twin (a rich edit).
struct TTextEditUnderTest {
  ed::TcxTextEdit* Standalone = nullptr;
  TdxInplaceTextEdit* Inplace = nullptr;

  std::string Text() const { return Standalone ? Standalone->Text() : Inplace->GetText(); }
  std::string Value() const { return Standalone ? VarToStr(Standalone->EditValue()) : Inplace->GetText(); }
  void SetValue(const std::string& text) {
    if (Standalone) Standalone->SetEditValue(Variant(text));
    else Inplace->SetEditValue(Variant(text));
  }
  void SelectAll() {
    if (Standalone) Standalone->SelectAll();
    else Inplace->SelectAll();
  }
  std::string Selection() const {
    const int start = Standalone ? Standalone->SelStart() : Inplace->GetSelStart();
    const int length = Standalone ? Standalone->SelLength() : Inplace->GetSelLength();
    return std::to_string(start) + "+" + std::to_string(length);
  }
};

// A text edit with MaxLength, standalone or in place: the text the keys
// leave, cut at MaxLength characters, never half of one.
void TextEditStep(TModelRun& run, TFixture& f) {
  const int maxLength = gForcedKeyActions ? 6 : gForced ? 3 : static_cast<int>(run.Between(1, 6));
  TTextEditUnderTest edit;
  if (gForcedInplace ? *gForcedInplace : !gForcedKeyActions && !gForced && run.Chance(30)) {
    edit.Inplace = ShowInplace<TdxInplaceTextEdit>(f);
    edit.Inplace->SetMaxLength(maxLength);
  } else {
    edit.Standalone = new ed::TcxTextEdit(f.Form.get());
    edit.Standalone->SetParent(f.Form.get());
    edit.Standalone->SetBounds(10, 10, 200, 21);
    edit.Standalone->Properties()->SetMaxLength(maxLength);
  }
  TPlainEdit plain;
  plain.MaxLength = static_cast<size_t>(maxLength);
  std::vector<TKeyAction> keys;
  if (gForcedKeyActions) {
    plain.Text = Chars(*gForcedValue);
    edit.SetValue(*gForcedValue);
    keys = *gForcedKeyActions;
  } else if (gForced || run.Chance(40)) {
    keys.push_back({TEditKey::Type, RandomText(run, 8)});
    plain.Apply(keys.back());
  } else {
    // A text the program gave, then keys of every kind.
    TKeyAction start{TEditKey::Type, RandomText(run, 5)};
    plain.Apply(start);
    edit.SetValue(Utf8(plain.Text));
    plain.SelectAll();
    keys = RandomKeys(run, plain, static_cast<size_t>(run.Between(1, 10)), true);
  }
  if (edit.Standalone) edit.Standalone->SetFocus();
  else edit.Inplace->SetFocus();
  PumpMessages();
  run.Note(std::string(edit.Standalone ? "text edit" : "in-place text edit") + ", MaxLength " +
           std::to_string(maxLength) + ", '" + edit.Text() + "', keys '" + KeysName(keys) + "'");
  const std::string before = edit.Value();
  edit.SelectAll();
  // Checked after every key: the first key that goes wrong is named.
  TPlainEdit replay;
  replay.MaxLength = plain.MaxLength;
  replay.Text = Chars(before);
  replay.SelectAll();
  std::vector<std::string> passed{before};
  std::string shown = edit.Text();
  for (const TKeyAction& a : keys) {
    PressKeys({a});
    // A piece typed is a key a character, and an edit box's undo may stop
    // between them (one joins a character typed where its last run of
    // typing began to that run, and the next character starts a run of
    // its own): each text on the way is one the keys made.
    if (a.Key == TEditKey::Type) {
      for (char32_t c : Chars(a.Text)) {
        replay.Apply({TEditKey::Type, CodePointToUtf8(c)});
        passed.push_back(Utf8(replay.Text));
      }
    } else {
      replay.Apply(a);
      passed.push_back(Utf8(replay.Text));
    }
    shown = edit.Text();
    run.Check(Whole(shown), TModelRun::Fault("text-split", "'" + KeyName(a) + "' split a character: '" + shown + "'"));
    run.Check(!SelectionSplits(), TModelRun::Fault("text-split", "'" + KeyName(a) + "' put an end of the selection "
                                                                 "inside a character of '" + shown + "'"));
    run.CheckEqual(TModelRun::Fault("text-keys", "the text after '" + KeyName(a) + "'"), passed.back(), shown);
    run.CheckEqual(TModelRun::Fault("text-keys", "the selection after '" + KeyName(a) + "'"),
                   std::to_string(replay.SelStart()) + "+" +
                       std::to_string(std::max(replay.Caret, replay.Anchor) - replay.SelStart()),
                   edit.Selection());
  }
  if (!keys.empty() && run.Chance(20)) {
    // Ctrl+Z takes back the last change: the text is one the keys passed
    // through (the edit box and the rich edit differ in how many keys one
    // change holds, and the rich edit keeps more than one).
    PressKey('Z', {ssCtrl});
    PumpMessages();
    shown = edit.Text();
    run.Note("Ctrl+Z: '" + shown + "'");
    run.Check(Whole(shown), TModelRun::Fault("text-split", "Ctrl+Z split a character: '" + shown + "'"));
    run.Check(std::find(passed.begin(), passed.end(), shown) != passed.end(),
              TModelRun::Fault("text-undo", "Ctrl+Z left '" + shown + "', a text the keys never made"));
  }
  if (edit.Inplace) {
    // The host takes the text as it stands; Esc is the host's key.
    bool closing = false;
    const std::string error = LeaveInplace(run, f, edit.Inplace, closing);
    run.Note("stores '" + edit.Inplace->GetText() + "'" + (error.empty() ? "" : ", refused: " + error));
    run.Check(error.empty(), "a text edit refused '" + shown + "': " + error);
    run.CheckEqual("the stored text", shown, edit.Inplace->GetText());
    EndInplace(edit.Inplace);
    return;
  }
  bool escaped = false;
  const std::string error = LeaveStandalone(run, f, edit.Standalone, &escaped);
  const std::string stored = edit.Value();
  run.Note("shows '" + shown + "', stores '" + stored + "'" + (error.empty() ? "" : ", refused: " + error));
  run.Check(Whole(stored), "a character was split: '" + stored + "'");
  if (escaped) run.CheckEqual("the text Esc took back to", before, stored);
  else if (error.empty()) run.CheckEqual("the stored text", shown, stored);
  edit.Standalone->SetVisible(false);
  PumpMessages();
}

// A date text users type, with what it means read strictly in the
// locale's order (day and month of one or two digits, a year of four, or
// of one or two naming the year with those last digits in the century
// window that starts TwoDigitYearCenturyWindow years back): the locale's
// own dates, dates in the other order, short years, a year a digit too
// long, another separator, words, a lone number.
struct TDateTyping {
  std::string Text;
  bool IsDate = false;
  TDateTime Date = 0;
};

TDateTyping ReadDateTyping(const std::string& text, bool dayFirst, char separator) {
  TDateTyping t{text};
  if (text == "today") return {text, true, ::Date()};
  if (text.rfind("tomorrow+", 0) == 0) return {text, true, ::Date() + 1 + std::atoi(text.c_str() + 9)};
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) parts.emplace_back();
    else if (c >= '0' && c <= '9') parts.back() += c;
    else return t;
  }
  if (parts.size() != 3 || parts[0].empty() || parts[0].size() > 2 || parts[1].empty() || parts[1].size() > 2 ||
      parts[2].empty() || parts[2].size() == 3 || parts[2].size() > 4)
    return t;
  const int a = std::atoi(parts[0].c_str()), b = std::atoi(parts[1].c_str());
  int y = std::atoi(parts[2].c_str());
  if (parts[2].size() <= 2) {
    Word now, month, day;
    DecodeDate(::Date(), now, month, day);
    const int window = FormatSettings().TwoDigitYearCenturyWindow;
    const int first = window > 0 ? now - window : now / 100 * 100;
    y = first + ((y - first % 100) % 100 + 100) % 100;
  }
  const int d = dayFirst ? a : b, m = dayFirst ? b : a;
  if (y < 1 || m < 1 || m > 12) return t;
  t.IsDate = TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), t.Date);
  return t;
}

TDateTyping DateTyping(TModelRun& run, bool dayFirst, char separator) {
  if (gForced) return ReadDateTyping(*gForced, dayFirst, separator);
  const int y = static_cast<int>(run.Between(1, 9999)), m = static_cast<int>(run.Between(1, 12)),
            d = static_cast<int>(run.Between(1, 31));
  const std::string sep(1, separator);
  const std::string ys = Printed("%04d", y);
  const bool pad = run.Chance(50);
  const std::string ds = Printed(pad ? "%02d" : "%d", d), ms = Printed(pad ? "%02d" : "%d", m);
  const std::string own = dayFirst ? ds + sep + ms : ms + sep + ds;
  const std::string other = dayFirst ? ms + sep + ds : ds + sep + ms;
  std::string text;
  const std::string shortYear = Printed(run.Chance(70) ? "%02d" : "%d", y % 100);
  switch (run.Below(10)) {
  case 8: text = own + sep + shortYear; break;
  case 9: text = other + sep + shortYear; break;
  case 0: text = other + sep + ys; break;
  case 1: text = ys + "-" + Printed("%02d", m) + "-" + Printed("%02d", d); break;
  case 2: text = "99" + sep + "99" + sep + "9999"; break;
  case 3: text = own + sep + ys + Printed("%d", static_cast<int>(run.Between(0, 99))); break;
  case 4: text = run.Chance(50) ? "today" : "tomorrow+" + Printed("%d", static_cast<int>(run.Between(0, 999))); break;
  case 5: text = Printed("%d", static_cast<int>(run.Between(0, 99))); break;
  default: text = own + sep + ys; break;
  }
  return ReadDateTyping(text, dayFirst, separator);
}

// Keys that type a date text: digits mistyped on the way. A text with
// letters (the editor's date words) is typed as it stands.
std::vector<TKeyAction> DateKeys(TModelRun& run, const std::string& text) {
  if (gForcedKeyActions) return *gForcedKeyActions;
  static const std::vector<std::string> digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (char c : text)
    if (c >= 'a' && c <= 'z') return {{TEditKey::Type, text}};
  if (gForced || run.Chance(40)) return {{TEditKey::Type, text}};
  return KeysFor(run, text, digits);
}

// The standalone date editor's completing mask over the locale's short
// date (day and month of one or two digits, each with its own bounds, the
// separator, a year of four digits), followed the way it shows keys while
// the caret stays at the end of the text: a key the mask refuses leaves
// the text as it was (so a Backspace after it takes the character before);
// a separator that alone may follow is put in at once, typed again right
// after it is stepped over, and Backspace takes it back together with the
// digit before it. Caret keys that leave the end (Home, a Left without its
// Right, Delete, a paste) leave the mask's text to the editor: Sure drops
// and the plain box's text stands.
struct TDateMaskText {
  bool DayFirst = true;
  char32_t Separator = '.';
  std::u32string Text;
  size_t Selected = 0;       // characters selected back from the end
  std::u32string Completed;  // separators the last key put in
  bool Sure = true;
  bool LeftPending = false;

  // Whether `s` begins (`whole` false) or is (`whole` true) a day or month.
  static bool FieldText(const std::u32string& s, bool day, bool whole) {
    auto digit = [](char32_t c) { return c >= '0' && c <= '9'; };
    if (s.empty()) return !whole;
    if (s.size() > 2 || !digit(s[0]) || (s.size() == 2 && !digit(s[1]))) return false;
    // Any digit begins both; a zero alone is neither.
    if (s.size() == 1) return !whole || s[0] != '0';
    if (s[0] == '0') return s[1] != '0';
    if (day) return s[0] <= '2' || (s[0] == '3' && s[1] <= '1');
    return s[0] == '1' && s[1] <= '2';
  }
  // Whether the text can begin a date of the mask, and whether it is one.
  bool Fits(const std::u32string& s, bool* whole = nullptr) const {
    const size_t first = s.find(Separator);
    const size_t second = first == std::u32string::npos ? first : s.find(Separator, first + 1);
    const std::u32string a = s.substr(0, first);
    const std::u32string b = first == std::u32string::npos ? U"" : s.substr(first + 1, second - first - 1);
    const std::u32string y = second == std::u32string::npos ? U"" : s.substr(second + 1);
    if (whole) *whole = false;
    if (first == std::u32string::npos) return FieldText(a, DayFirst, false);
    if (!FieldText(a, DayFirst, true)) return false;
    if (second == std::u32string::npos) return FieldText(b, !DayFirst, false);
    if (!FieldText(b, !DayFirst, true) || y.size() > 4) return false;
    for (char32_t c : y)
      if (c < '0' || c > '9') return false;
    if (whole) *whole = y.size() == 4;
    return true;
  }
  // The separator is the one character that can follow `s`, and `s` is
  // no whole date: the mask completes it.
  bool SeparatorForced(const std::u32string& s) const {
    bool whole = false;
    if (!Fits(s, &whole) || whole || !Fits(s + Separator)) return false;
    for (char32_t c = '0'; c <= '9'; ++c)
      if (Fits(s + c)) return false;
    return true;
  }

  void Type(char32_t c) {
    const std::u32string completed = std::move(Completed);
    Completed.clear();
    if (!completed.empty() && c == completed[0] && !Selected) {
      Completed = completed.substr(1);
      return;
    }
    const std::u32string head = Text.substr(0, Text.size() - Selected);
    if (!Fits(head + c)) return;
    Text = head + c;
    Selected = 0;
    while (SeparatorForced(Text)) {
      Text += Separator;
      Completed += Separator;
    }
  }
  void Backspace() {
    Completed.clear();
    if (Selected) {
      Text.resize(Text.size() - Selected);
      Selected = 0;
      return;
    }
    while (!Text.empty() && Text.back() == Separator && SeparatorForced(Text.substr(0, Text.size() - 1)))
      Text.pop_back();
    if (!Text.empty()) Text.pop_back();
  }
  void Apply(const TKeyAction& a) {
    if (!Sure) return;
    if (LeftPending != (a.Key == TEditKey::Right)) {
      Sure = false;
      return;
    }
    switch (a.Key) {
    case TEditKey::Type:
      for (char32_t c : Chars(a.Text)) {
        if ((c < '0' || c > '9') && c != '.' && c != '/' && c != '-') Sure = false;
        Type(c);
      }
      break;
    case TEditKey::Backspace: Backspace(); break;
    case TEditKey::End: Selected = 0; break;
    case TEditKey::ShiftLeft:
      Completed.clear();
      Selected = std::min(Selected + 1, Text.size());
      break;
    // Left then Right: the caret comes back to the end over any completed
    // run it jumped.
    case TEditKey::Left:
      Completed.clear();
      LeftPending = !Selected;
      Sure = LeftPending;
      break;
    case TEditKey::Right: LeftPending = false; break;
    default: Sure = false; break;
    }
  }
};

// The date typed by `keys` over the editor's selected text `start`: in a
// plain box, or (`masked`) through the standalone editor's date mask.
TDateTyping DateAfterKeys(const std::string& start, const std::vector<TKeyAction>& keys, bool ukrainian,
                          bool masked) {
  TPlainEdit plain;
  plain.Text = Chars(start);
  plain.SelectAll();
  TDateMaskText mask;
  mask.DayFirst = ukrainian;
  mask.Separator = ukrainian ? '.' : '/';
  mask.Text = plain.Text;
  mask.Selected = mask.Text.size();
  for (const TKeyAction& a : keys) {
    plain.Apply(a);
    mask.Apply(a);
  }
  const std::u32string& text = masked && mask.Sure && !mask.LeftPending ? mask.Text : plain.Text;
  return ReadDateTyping(Utf8(text), ukrainian, ukrainian ? '.' : '/');
}

// Keys that type a number: digits mistyped on the way, or the text at once.
std::vector<TKeyAction> NumberKeys(TModelRun& run, const std::string& text, size_t maxDecimals = 0) {
  static const std::vector<std::string> digits = {"0", "1", "5", "9"};
  if (gForcedKeyActions) return *gForcedKeyActions;
  if (gForced || run.Chance(50)) return {{TEditKey::Type, text}};
  std::vector<TKeyAction> keys = KeysFor(run, text, digits);
  if (!maxDecimals) return keys;
  // An editor that keeps DecimalPlaces refuses a digit past them (with a
  // beep): a wrong digit taken back at once is left out where it would be
  // one, or the Backspace after it would take a right one.
  std::vector<TKeyAction> kept;
  TPlainEdit plain;
  for (size_t i = 0; i < keys.size(); ++i) {
    TPlainEdit next = plain;
    next.Apply(keys[i]);
    const std::string now = Utf8(next.Text);
    const size_t point = now.find('.');
    const bool over = point != std::string::npos && now.size() - point - 1 > maxDecimals;
    if (over && keys[i].Key == TEditKey::Type && i + 1 < keys.size() && keys[i + 1].Key == TEditKey::Backspace) {
      ++i;
      continue;
    }
    plain = next;
    kept.push_back(keys[i]);
  }
  return kept;
}

// The text keys that begin by typing leave over a selected text.
std::string TextOfKeys(const std::vector<TKeyAction>& keys) {
  TPlainEdit plain;
  for (const TKeyAction& a : keys) plain.Apply(a);
  return Utf8(plain.Text);
}

// The standalone date editor: the date the text typed by the keys names,
// or "Invalid Date".
void StandaloneDateStep(TModelRun& run, TFixture& f, bool ukrainian) {
  auto* edit = new ext::TcxDateEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->PopupWindow()->SetModalLoop(false);
  PumpMessages();
  const TDateTime before = EncodeDate(2001, 2, 3);
  edit->SetDate(before);
  const std::vector<TKeyAction> keys = DateKeys(run, DateTyping(run, ukrainian, ukrainian ? '.' : '/').Text);
  edit->SetFocus();
  PumpMessages();
  edit->SelectAll();
  const TDateTyping typing = DateAfterKeys(edit->Text(), keys, ukrainian, true);
  const std::string& typed = typing.Text;
  run.Note(std::string("standalone date edit (") + (ukrainian ? "dd.mm.yyyy" : "m/d/yyyy") + "), keys '" +
           KeysName(keys) + "' type '" + typed + "'");
  PressKeys(keys);
  const std::string shown = edit->Text();
  bool escaped = false;
  const std::string error = LeaveStandalone(run, f, edit, &escaped);
  run.Note("shows '" + shown + "'" + (error.empty() ? "" : ", refused: " + error));
  if (escaped) {
    run.CheckEqual("the date Esc took back to", std::to_string(before), std::to_string(edit->Date()));
  } else if (!error.empty()) {
    run.CheckEqual("a refused date keeps the value", std::to_string(before), std::to_string(edit->Date()));
  } else if (typed.empty()) {
    // Keys that leave nothing clear the date.
    run.Check(VarIsNull(edit->EditValue()),
              TModelRun::Fault("date-keys", "an emptied text stored " + VarToStr(edit->EditValue())));
  } else {
    run.Check(typing.IsDate, TModelRun::Fault("date-keys", "'" + typed + "' is no date but the editor took it as '" +
                                                                shown + "'"));
    run.Check(std::trunc(edit->Date()) == typing.Date,
              TModelRun::Fault("date-keys", "'" + typed + "' shown as '" + shown + "' stored as " +
                                                std::to_string(edit->Date()) + ", not " +
                                                std::to_string(typing.Date)));
  }
  edit->ValidateEdit(false);
  edit->SetVisible(false);
  PumpMessages();
}

// Numbers of up to 20 digits and at the ends of a double.
std::string NumberTyping(TModelRun& run, int maxDecimals) {
  if (gForced) return *gForced;
  std::string digits;
  const size_t n = static_cast<size_t>(run.Between(1, 20));
  for (size_t i = 0; i < n; ++i) digits += static_cast<char>('0' + (i == 0 ? run.Between(1, 9) : run.Between(0, 9)));
  const size_t decimals = std::min<size_t>(static_cast<size_t>(run.Below(static_cast<size_t>(maxDecimals) + 1)), n - 1);
  std::string text = digits;
  if (decimals > 0) text.insert(text.size() - decimals, ".");
  return (run.Chance(20) ? "-" : "") + text;
}

// The standalone float spin editor: the number typed, every digit of it,
// or a refusal.
void StandaloneSpinStep(TModelRun& run, TFixture& f) {
  auto* edit = new ed::TcxSpinEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->Properties()->SetValueType(ed::vtFloat);
  edit->SetEditValue(Variant(1.5));
  const std::vector<TKeyAction> keys = NumberKeys(run, NumberTyping(run, 6));
  const std::string typed = TextOfKeys(keys);
  run.Note("standalone float spin, keys '" + KeysName(keys) + "' type '" + typed + "'");
  edit->SetFocus();
  PumpMessages();
  edit->SelectAll();
  PressKeys(keys);
  PumpMessages();
  const std::string error = LeaveStandalone(run, f, edit);
  const Variant stored = edit->EditValue();
  const double value = VarIsNull(stored) ? 0 : stored.AsDouble();
  run.Note("shows '" + edit->Text() + "', stores " + VarToStr(edit->EditValue()) +
           (error.empty() ? "" : ", refused: " + error));
  if (!error.empty()) {
    run.Check(value == 1.5, "a refused number changed the value");
  } else {
    const double meant = std::strtod(typed.c_str(), nullptr);
    run.Check(dxFloatHoldsText(typed, meant), "'" + typed + "' has digits a double loses, yet it was taken");
    run.Check(value == meant, TModelRun::Fault("number-keys", "'" + typed + "' stored as " + dxFloatToEditText(value)));
  }
  edit->ValidateEdit(false);
  edit->SetVisible(false);
  PumpMessages();
}

// The standalone currency editor: every digit of the amount typed, or a
// refusal.
void StandaloneCurrencyStep(TModelRun& run, TFixture& f) {
  auto* edit = new ext::TcxCurrencyEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->Properties()->SetDecimalPlaces(4);
  edit->SetEditValue(Variant(1.5));
  const std::vector<TKeyAction> keys = NumberKeys(run, NumberTyping(run, 4), 4);
  const std::string typed = TextOfKeys(keys);
  run.Note("standalone currency, keys '" + KeysName(keys) + "' type '" + typed + "'");
  edit->SetFocus();
  PumpMessages();
  edit->SelectAll();
  PressKeys(keys);
  PumpMessages();
  const std::string shown = edit->Text();
  const std::string error = LeaveStandalone(run, f, edit);
  const Variant stored = edit->EditValue();
  const double value = VarIsNull(stored) ? 0 : stored.AsDouble();
  run.Note("shows '" + shown + "', stores " + VarToStr(stored) + (error.empty() ? "" : ", refused: " + error));
  if (!error.empty()) {
    run.Check(value == 1.5, "a refused amount changed the value");
  } else {
    const double meant = std::strtod(typed.c_str(), nullptr);
    run.CheckEqual(TModelRun::Fault("number-keys", "the typed text"), typed, shown);
    run.Check(dxFloatHoldsText(typed, meant), "'" + typed + "' has digits a double loses, yet it was taken");
    run.Check(value == meant, TModelRun::Fault("number-keys", "'" + typed + "' stored as " + dxFloatToEditText(value)));
  }
  edit->ValidateEdit(false);
  edit->SetVisible(false);
  PumpMessages();
}

// --- The calculators --------------------------------------------------------------------------

// The keys a scenario presses on a keypad, and the text it starts from.
const std::string* gForcedKeys = nullptr;
const std::string* gForcedStart = nullptr;
// The text a scenario pastes into the standalone calc edit.
const std::string* gForcedClip = nullptr;
// A scenario closes the form over the standalone calc edit's open keypad.
bool gForcedFormClose = false;

// A number a calc editor's value holds: 0, or a magnitude the double keeps
// (not 0, not infinite) up to 1.7E308, the editors' bound.
bool CalcHolds(long double x) {
  if (!std::isfinite(x) || std::fabs(x) > 1.7E308L) return false;
  return x == 0 || static_cast<double>(x) != 0;
}

// A text read by the locale's rules, as both calculators read their
// display; false for a text that is no finite number.
bool ReadNumber(const std::string& text, long double& value) {
  std::string s = Trim(text);
  if (s.empty()) s = "0";
  return TryStrToFloat(s, value, FormatSettings()) && std::isfinite(value);
}

// The keypad as users read it off the display: operators act at once, left
// to right; a result the value cannot hold, a division by 0, the square
// root of a negative number are "Error", after which only a close helps.
struct TKeypadModel {
  enum class TStatus { First, Valid, Error };
  std::string Display;
  TStatus Status = TStatus::First;
  char Operator = '=';
  long double Operand = 0;
  // The standalone keypad: no "-0", and an operator that finds no
  // arithmetic one pending leaves the display as typed.
  bool Standalone = false;

  std::string Format(long double x) const {
    if (Standalone && x == 0) x = 0;
    return FloatToStrF(x, ffGeneral, 13, 0, FormatSettings());
  }
  void Error() {
    Status = TStatus::Error;
    Display = dxCalcErrorText();
  }
  void Result(long double x) {
    if (CalcHolds(x)) Display = Format(x);
    else Error();
  }
  void StartEntry() {
    if (Status != TStatus::First) return;
    Status = TStatus::Valid;
    Display = "0";
  }
  static bool Arithmetic(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

  void Press(char key) {
    if (Status == TStatus::Error) return;
    long double v = 0;
    const bool reads = key == '@' || key == '%' || key == '=' || Arithmetic(key);
    if (reads && !ReadNumber(Display, v)) {
      Error();
      return;
    }
    if (key == '.') {
      StartEntry();
      if (Display.find('.') == std::string::npos) Display += '.';
    } else if (key >= '0' && key <= '9') {
      StartEntry();
      std::string shown = Display == "0" ? std::string() : Display;
      const size_t limit = 13 + (!shown.empty() && shown[0] == '-' ? 1 : 0);
      if (shown.size() < limit) Display = shown + key;
    } else if (key == '@') {
      Status = Arithmetic(Operator) ? TStatus::Valid : TStatus::First;
      if (v < 0) Error();
      else Result(std::sqrt(v));
    } else {
      if (Status == TStatus::Valid) {
        Status = TStatus::First;
        if (key == '%') {
          if (Operator == '/' || Operator == '*') v = v / 100;
          else if (Operator == '-' || Operator == '+') v = Operand * v / 100;
        }
        long double result = v;
        switch (Operator) {
        case '/':
          if (v == 0) {
            Error();
            return;
          }
          result = Operand / v;
          break;
        case '*': result = Operand * v; break;
        case '-': result = Operand - v; break;
        case '+': result = Operand + v; break;
        default: break;
        }
        if (!Standalone || Arithmetic(Operator)) Result(result);
        if (Status == TStatus::Error) return;
      }
      Operator = key;
      if (!ReadNumber(Display, Operand)) Operand = 0;
    }
  }
};

// What a paste through the keypad shows: the clipboard's number without
// the currency sign, or 0 for a text that is none the value could hold.
std::string PastedOnKeypad(const TKeypadModel& model, const std::string& clip) {
  std::string s = clip;
  const std::string& currency = FormatSettings().CurrencyString;
  if (!currency.empty()) s = StringReplace(s, currency, "", rfReplaceAll);
  long double value = 0;
  if (!TryStrToFloat(Trim(s), value, FormatSettings()) || !CalcHolds(value)) value = 0;
  return model.Format(value);
}

// Keys pressed on a keypad: numbers (some longer than its 13 digits),
// operators, "=", the square root and the percent key, to results past
// both ends of a double.
std::string KeypadKeys(TModelRun& run) {
  if (gForcedKeys) return *gForcedKeys;
  static const std::vector<std::string> numbers = {"0", "7", "12", "2.5", "0.001", "1000000000000", "9999999999999",
                                                   "12345678901234", "3", "100", "."};
  static const std::vector<std::string> keys = {"+", "-", "*", "/", "=", "@", "%"};
  std::string typed;
  const size_t n = run.Below(8);
  for (size_t i = 0; i < n; ++i) typed += run.Chance(50) ? run.Pick(numbers) : run.Pick(keys);
  if (run.Chance(50)) typed += "=";
  return typed;
}

// With quick close the first "=" closes the keypad: keys after it would go
// to the edit. True when the keys end by closing it so.
bool ClosesByQuickClose(bool quickClose, std::string& keys) {
  const size_t equal = keys.find('=');
  if (!quickClose || equal == std::string::npos) return false;
  keys.resize(equal + 1);
  return true;
}

// A number with an exponent as users type one: a mantissa, "E" or "e", a
// sign or none, and the exponent's digits: in the double's range, past it
// at either end (E309, E-324, E400, E709), past any float (E5000), or
// none yet.
std::string ExponentTyping(TModelRun& run) {
  static const std::vector<std::string> mantissas = {"1", "9.99", "-1.71", "0,5", "123", "4.9", "0", "-0.001", "17"};
  static const std::vector<std::string> exponents = {"", "0", "7", "15", "300", "308", "309",
                                                     "320", "324", "400", "709", "4932", "5000"};
  std::string typed = run.Pick(mantissas) + (run.Chance(50) ? "E" : "e");
  if (run.Chance(50)) typed += run.Chance(70) ? "-" : "+";
  return typed + run.Pick(exponents);
}

// Texts users type into a calc edit: numbers, numbers with exponents, and
// pieces of both with signs and characters it has no place for.
std::string CalcTyping(TModelRun& run) {
  if (gForced) return *gForced;
  static const std::vector<std::string> pieces = {"1", "7", "0", "9", ".", ",", "-", "+", "E", "e", "a", " ", "\xF0\x9F\x98\x80"};
  switch (run.Below(3)) {
  case 0: return NumberTyping(run, 6);
  case 1: return ExponentTyping(run);
  default: break;
  }
  std::string typed;
  const size_t n = run.Below(12);
  for (size_t i = 0; i < n; ++i) typed += run.Pick(pieces);
  return typed;
}

// The calc edit's typing rule, with the locale's decimal point: whether it
// takes `key` typed after `kept` (the text outside the selection, the
// caret at its end), "," and "." being the point. It takes "+", "-",
// digits, "E", "e" and the point when the text they make holds at most
// `precision` digits in all and after the point, and is a number of any
// size or one waiting for its exponent's digits ("1E", "1E-"); a "-"
// alone starts a number.
bool CalcTakes(const std::string& kept, char32_t key, size_t precision) {
  const char point = FormatSettings().DecimalSeparator;
  if (key == ',' || key == '.') key = static_cast<unsigned char>(point);
  const bool allowed = key == '+' || key == '-' || (key >= '0' && key <= '9') || key == 'E' || key == 'e' ||
                       key == static_cast<unsigned char>(point);
  if (!allowed) return false;
  if (key == '-' && kept.empty()) return true;
  const std::string text = kept + static_cast<char>(key);
  auto digits = [&](size_t from, size_t to) {
    return static_cast<size_t>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(from),
                                             text.begin() + static_cast<std::ptrdiff_t>(to),
                                             [](char c) { return c >= '0' && c <= '9'; }));
  };
  const size_t exponent = text.find_first_of("Ee");
  const size_t at = text.find(point);
  if (at != std::string::npos && digits(at + 1, std::max(at + 1, std::min(exponent, text.size()))) > precision)
    return false;
  if (digits(0, text.size()) > precision) return false;
  long double number = 0;
  if (TryStrToFloat(text, number, FormatSettings())) return true;
  if (exponent == std::string::npos || exponent == 0) return false;
  const std::string sign = text.substr(exponent + 1);
  return (sign.empty() || sign == "+" || sign == "-") &&
         TryStrToFloat(text.substr(0, exponent), number, FormatSettings());
}

// Clipboard texts pasted into a calc edit.
std::string CalcClip(TModelRun& run) {
  static const std::vector<std::string> clips = {"2.5", "1E400", "1E-400", "-1E300", "$12", "two", "", "  42 ",
                                                 "12345678901234.56", "1.7E308", "4.9E-324"};
  return run.Pick(clips);
}

// The standalone calc edit: typed, pasted or computed on its keypad, the
// keypad left by each of its keys, the edit by each way. The value stored
// is the number of the text shown (Null for an empty one); a text past
// the range or no number is refused with a message, the value and the
// text staying as they were; "Error" left on the keypad is 0.
void StandaloneCalcStep(TModelRun& run, TFixture& f) {
  auto* edit = new ext::TcxCalcEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->PopupWindow()->SetModalLoop(false);
  const bool quickClose = run.Chance(30);
  edit->Properties()->SetQuickClose(quickClose);
  static const std::vector<double> starts = {1.5, 12, 0, 1E300, -1E300, 1E-300, 1.7E308};
  const double before = gForcedStart ? std::strtod(gForcedStart->c_str(), nullptr) : run.Pick(starts);
  edit->SetValue(before);
  run.Note("standalone calc edit at " + FloatToStr(before) + (quickClose ? ", quick close" : ""));
  edit->SetFocus();
  PumpMessages();
  edit->SelectAll();
  const bool forced = gForced || gForcedKeys || gForcedClip;
  if (gForced || (!forced && run.Chance(50))) {
    const std::string typed = CalcTyping(run);
    run.Note("typed '" + typed + "'");
    // Key by key: a key the typing rule takes stands at the end of the
    // text ("," as the point), the first one taken in place of the
    // selected text; a key refused leaves the text as it was.
    bool selected = true;
    for (char32_t c : Chars(typed)) {
      const std::string before = edit->Text(), key = CodePointToUtf8(c);
      const std::string kept = selected ? std::string() : before;
      const bool taken = CalcTakes(kept, c, edit->Properties()->Precision());
      TypeText(key);
      PumpMessages();
      const std::string point(1, FormatSettings().DecimalSeparator);
      run.CheckEqual(TModelRun::Fault("calc-keys", "'" + key + "' typed on '" + before + "'" +
                                                       (taken ? ", which the typing rule takes" : "")),
                     taken ? kept + (c == ',' || c == '.' ? point : key) : before, edit->Text());
      selected = selected && !taken;
    }
    run.Note("shows '" + edit->Text() + "'");
  } else if (gForcedClip || (!forced && run.Chance(30))) {
    const std::string clip = gForcedClip ? *gForcedClip : CalcClip(run);
    Clipboard()->SetAsText(clip);
    TKeypadModel model;
    model.Standalone = true;
    PressKey('V', {ssCtrl});
    PumpMessages();
    run.Note("pasted '" + clip + "', shows '" + edit->Text() + "'");
    run.CheckEqual("the pasted number", PastedOnKeypad(model, clip), edit->Text());
  }
  if (gForcedKeys || run.Chance(60)) {
    const std::string start = edit->Text();
    Refusal(f, [] { PressKey(VK_F4); });
    run.Check(edit->HasPopupWindow(), "F4 opened no keypad");
    TKeypadModel model;
    model.Standalone = true;
    model.Display = start;
    std::string keys = KeypadKeys(run);
    const bool closedByEqual = ClosesByQuickClose(quickClose, keys);
    for (char key : keys) model.Press(key);
    TypeText(keys);
    PumpMessages();
    run.Note("keypad '" + keys + "' shows '" + edit->Text() + "'");
    std::string expected = model.Display;
    if (!closedByEqual) run.CheckEqual("the keypad's display", model.Display, edit->Text());
    // The form closed with the keypad open ends the keypad as a click
    // elsewhere would: keeping its result or dropping it, never another.
    bool formClosed = false;
    switch (closedByEqual ? 6 : gForcedFormClose ? 4 : run.Below(quickClose ? 6 : 5)) {
    case 6: run.Note("closed by = with quick close"); break;
    case 4: {
      run.Note("the form closes");
      formClosed = true;
      const std::string error = Refusal(f, [&] { f.Form->Close(); });
      if (!error.empty()) run.Note("refused: " + error);
      if (!f.Form->Visible()) {
        f.Form->Show();
        PumpMessages();
      }
      break;
    }
    case 0:
      run.Note("Enter");
      model.Press('=');
      expected = model.Display;
      PressKey(VK_RETURN);
      break;
    case 1: run.Note("F4"); PressKey(VK_F4); break;
    case 2: run.Note("Alt+Down"); PressKey(VK_DOWN, {ssAlt}); break;
    case 3:
      run.Note("Esc");
      expected = start;
      PressKey(VK_ESCAPE);
      break;
    default:
      run.Note("= with quick close");
      model.Press('=');
      expected = model.Display;
      TypeText("=");
      break;
    }
    PumpMessages();
    if (expected == dxCalcErrorText()) expected = "0";
    run.Check(!edit->HasPopupWindow(), "the keypad stayed open");
    if (!formClosed) {
      run.CheckEqual("the text the keypad left", expected, edit->Text());
    } else {
      // The edit was left too, keeping the keypad's result: it shows the
      // number it took in its own way, or the text it refused as it was.
      // The value is a double, so two texts show one number when they read
      // as one double: "4.9E-324" comes back as "4.94065645841247E-324".
      auto shows = [&](const std::string& text) {
        long double a = 0, b = 0;
        if (edit->Text() == text) return true;
        if (Trim(text).empty() || !ReadNumber(text, b)) return edit->Text().empty();
        return ReadNumber(edit->Text(), a) && static_cast<double>(a) == static_cast<double>(b);
      };
      run.Check(shows(expected), TModelRun::Fault("calc-refused", "the form closed over the keypad left '" +
                                                                      edit->Text() + "', not '" + expected + "'"));
    }
  }
  const std::string shown = edit->Text();
  const std::string error = LeaveStandalone(run, f, edit);
  const Variant stored = edit->EditValue();
  run.Note("shows '" + shown + "', stores " + (VarIsNull(stored) ? std::string("Null") : VarToStr(stored)) +
           (error.empty() ? "" : ", refused: " + error));
  long double number = 0;
  const bool isNumber = !Trim(shown).empty() && ReadNumber(shown, number);
  // A text that is no number (an exponent left open, a "-" alone) is
  // refused too: it would be stored as no value.
  const bool refused = !Trim(shown).empty() && (!isNumber || !CalcHolds(number));
  if (!error.empty() || refused) {
    run.Check(refused, "'" + shown + "' is a number the value holds, yet it was refused: " + error);
    run.Check(!error.empty(), "'" + shown + "' is beyond the value's range or no number, yet it was taken");
    run.Check(!VarIsNull(stored) && stored.AsDouble() == before, "a refused number changed the value");
    // The user mends what was refused: the text stays as it was.
    run.CheckEqual(TModelRun::Fault("calc-refused", "the text a refusal left"), shown, edit->Text());
  } else if (!isNumber) {
    run.Check(VarIsNull(stored), "an empty text, yet " + VarToStr(stored) + " was stored");
  } else {
    run.Check(!VarIsNull(stored) && stored.AsDouble() == static_cast<double>(number),
              "'" + shown + "' stored as " + (VarIsNull(stored) ? std::string("Null") : VarToStr(stored)));
  }
  edit->ValidateEdit(false);
  edit->SetVisible(false);
  PumpMessages();
}

// --- In-place editors -------------------------------------------------------------------------

// A host ends an in-place edit: its validation, or its close that abandons
// what cannot be taken. The refusal's message, if any.
std::string LeaveInplace(TModelRun& run, TFixture& f, TdxInplaceEdit* edit, bool& closing) {
  closing = run.Chance(20);
  run.Note(closing ? "the host closes" : "the host validates");
  if (closing) edit->SetCloseFlag(true);
  std::string error = Refusal(f, [&] { edit->ValidateEdit(); });
  if (closing) edit->SetCloseFlag(false);
  return error;
}

// The host takes the editor away once the step is checked.
void EndInplace(TdxInplaceEdit* edit) {
  edit->SetModified(false);
  edit->HideEdit();
  PumpMessages();
}

template <class E> E* ShowInplace(TFixture& f) {
  auto* edit = new E(f.Container);
  edit->SetParent(f.Container);
  edit->ShowEdit(Rect(10, 10, 240, 32));
  PumpMessages();
  return edit;
}

// The in-place date editor with DateValidation: the date the text typed
// by the keys names, or "Invalid Date"; a host's close abandons what is no
// date.
void InplaceDateStep(TModelRun& run, TFixture& f, bool ukrainian) {
  auto* edit = ShowInplace<TdxInplaceDateEdit>(f);
  edit->SetDateValidation(true);
  const TDateTime before = EncodeDate(2001, 2, 3);
  edit->SetEditValue(VarFromDateTime(before));
  const std::vector<TKeyAction> keys = DateKeys(run, DateTyping(run, ukrainian, ukrainian ? '.' : '/').Text);
  edit->SelectAll();
  const TDateTyping typing = DateAfterKeys(edit->GetText(), keys, ukrainian, false);
  const std::string& typed = typing.Text;
  run.Note("in-place date edit, keys '" + KeysName(keys) + "' type '" + typed + "'");
  PressKeys(keys);
  bool closing = false;
  const std::string error = LeaveInplace(run, f, edit, closing);
  if (!error.empty()) {
    run.Check(edit->GetDate() == before, "a refused date changed the value");
  } else if (!closing || typing.IsDate) {
    run.Check(typing.IsDate, TModelRun::Fault("inplace-date-keys", "'" + typed + "' is no date but the editor took " +
                                                                       std::to_string(edit->GetDate())));
    run.Check(edit->GetDate() == typing.Date,
              TModelRun::Fault("inplace-date-keys",
                               "'" + typed + "' stored as another date: " + std::to_string(edit->GetDate())));
  } else {
    run.Check(edit->GetDate() == before || edit->GetDate() == dxNullDate,
              "a host's close stored another date for '" + typed + "'");
  }
  EndInplace(edit);
}

// The in-place currency and float spin editors: every digit of the number
// typed, or a refusal.
template <class E> void InplaceNumberStep(TModelRun& run, TFixture& f, const char* kind) {
  auto* edit = ShowInplace<E>(f);
  if constexpr (std::is_same_v<E, TdxInplaceCurrencyEdit>) edit->SetDecimalPlaces(4);
  else edit->SetValueType(vtFloat);
  edit->SetText("2");
  edit->SetModified(false);
  const std::vector<TKeyAction> keys =
      NumberKeys(run, NumberTyping(run, 4), std::is_same_v<E, TdxInplaceCurrencyEdit> ? 4 : 0);
  const std::string typed = TextOfKeys(keys);
  run.Note(std::string(kind) + ", keys '" + KeysName(keys) + "' type '" + typed + "'");
  edit->SelectAll();
  PressKeys(keys);
  PumpMessages();
  const std::string text = edit->GetText();
  run.Note("shows '" + text + "'");
  bool closing = false;
  const std::string error = LeaveInplace(run, f, edit, closing);
  run.Note(error.empty() ? std::string("taken") : "refused: " + error);
  if (error.empty() && !closing) {
    const double meant = std::strtod(typed.c_str(), nullptr);
    run.CheckEqual(TModelRun::Fault("number-keys", "the typed text"), typed, text);
    run.Check(dxFloatHoldsText(typed, meant), "'" + typed + "' has digits a double loses, yet it was taken");
    run.Check(edit->GetValue() == meant,
              TModelRun::Fault("number-keys", "'" + typed + "' stored as '" + edit->GetText() + "'"));
  }
  EndInplace(edit);
}

// The in-place calc edit: its text is its value, typed as it stands or
// written by the keypad, whose results are only numbers the host's value
// holds; "Error" left on the keypad is "0".
void InplaceCalcStep(TModelRun& run, TFixture& f) {
  auto* edit = ShowInplace<TdxInplaceCalcEdit>(f);
  const bool quickClose = run.Chance(30);
  edit->SetQuickClose(quickClose);
  static const std::vector<std::string> starts = {"1.5", "12", "", "1E300", "-1E300", "1E-300", "abc"};
  const std::string before = gForcedStart ? *gForcedStart : run.Pick(starts);
  edit->SetText(before);
  edit->SetModified(false);
  run.Note("in-place calc edit at '" + before + "'" + (quickClose ? ", quick close" : ""));
  edit->SetFocus();
  PumpMessages();
  if (gForced || (!gForcedKeys && run.Chance(40))) {
    const std::string typed = CalcTyping(run);
    edit->SelectAll();
    TypeText(typed);
    PumpMessages();
    run.Note("typed '" + typed + "'");
    run.CheckEqual("the typed text", typed.empty() ? before : typed, edit->GetText());
  }
  if (gForcedKeys || run.Chance(70)) {
    const std::string start = edit->GetText();
    PressKey(VK_F4);
    PumpMessages();
    TdxPopupCalculator* calc = edit->Calculator();
    run.Check(calc && calc->HandleAllocated() && IsWindowVisible(calc->Handle()), "F4 opened no keypad");
    TKeypadModel model;
    model.Display = start;
    std::string keys = KeypadKeys(run);
    std::string clip;
    if (!gForcedKeys && run.Chance(20)) {
      // A paste starts an entry of its own.
      clip = CalcClip(run);
      Clipboard()->SetAsText(clip);
      PressKey(VK_INSERT, {ssShift});
      model.Display = PastedOnKeypad(model, clip);
      model.Status = TKeypadModel::TStatus::Valid;
      run.Note("pasted '" + clip + "'");
    }
    const bool closedByEqual = ClosesByQuickClose(quickClose, keys);
    for (char key : keys) model.Press(key);
    TypeText(keys);
    PumpMessages();
    run.Note("keypad '" + keys + "' shows '" + edit->GetText() + "'");
    if (!closedByEqual) run.CheckEqual("the keypad's display", model.Display, edit->GetText());
    switch (closedByEqual ? 5 : run.Below(quickClose ? 5 : 4)) {
    case 5: run.Note("closed by = with quick close"); break;
    case 0: run.Note("Enter"); model.Press('='); PressKey(VK_RETURN); break;
    case 1: run.Note("F4"); PressKey(VK_F4); break;
    case 2: run.Note("Alt+Up"); PressKey(VK_UP, {ssAlt}); break;
    case 3: run.Note("Esc"); PressKey(VK_ESCAPE); break;
    default: run.Note("= with quick close"); model.Press('='); TypeText("="); break;
    }
    PumpMessages();
    const std::string expected = model.Display == dxCalcErrorText() ? "0" : model.Display;
    run.Check(!(calc->HandleAllocated() && IsWindowVisible(calc->Handle())), "the keypad stayed open");
    run.CheckEqual("the text the keypad left", expected, edit->GetText());
  }
  const std::string shown = edit->GetText();
  bool closing = false;
  const std::string error = LeaveInplace(run, f, edit, closing);
  run.Note("stores '" + edit->GetText() + "'" + (error.empty() ? "" : ", refused: " + error));
  run.Check(error.empty(), "a text edit refused '" + shown + "': " + error);
  run.Check(Whole(edit->GetText()), "a character was split: '" + edit->GetText() + "'");
  run.CheckEqual("the stored text", shown, edit->GetText());
  EndInplace(edit);
}

// The picture's text after typed characters, by the typing rules users
// see: a key puts its character at the caret's input position and the
// caret jumps the literals after it; a key that is the literal at the
// caret, or the first literal of the run the caret just jumped (after a
// filled position), steps through that literal; a key the position
// refuses is dropped and leaves the caret where it was, unless it is the
// next literal, which is jumped to. Literal digits are thus typed through,
// never typed into.
// One key of them typed at `caret` into `text`: the caret after it, or -1
// when the key is refused.
int MaskTypeAt(const std::string& mask, std::u32string& text, int caret, char32_t c) {
  const int count = dxMaskCharCount(mask);
  const char32_t blank = dxMaskBlank(mask);
  auto literal = [&](int o) { return o >= 0 && o < count && dxIsMaskLiteral(mask, o); };
  if (caret >= count) return -1;
  // Where the key is tried: a caret on a literal tries the next input
  // position, and moves there only when the key is taken.
  int at = caret;
  if (literal(caret)) {
    if (text[static_cast<size_t>(caret)] == c) return literal(caret + 1) ? caret + 1 : dxMaskNextInput(mask, caret + 1);
    at = dxMaskNextInput(mask, caret);
    if (at >= count) return -1;
  } else if (literal(caret - 1)) {
    int run = caret - 1;
    while (literal(run - 1)) --run;
    if (text[static_cast<size_t>(run)] == c && (run == 0 || text[static_cast<size_t>(run - 1)] != blank))
      return run + 1 < caret ? run + 1 : caret;
  }
  char32_t accepted = c;
  if (dxMaskAcceptChar(mask, at, accepted)) {
    text[static_cast<size_t>(at)] = accepted;
    return dxMaskNextInput(mask, at + 1);
  }
  int next = at;
  while (next < count && !literal(next)) ++next;
  if (next < count && text[static_cast<size_t>(next)] == c) return dxMaskNextInput(mask, next + 1);
  return -1;
}

std::u32string MaskTypedText(const std::string& mask, const std::u32string& typed) {
  std::u32string text = Chars(dxMaskEditText(mask, ""));
  int caret = 0;
  for (char32_t c : typed) {
    const int next = MaskTypeAt(mask, text, caret, c);
    if (next >= 0) caret = next;
  }
  return text;
}

// A masked text with its blanks shown as spaces: a value keeps an empty
// position and a typed space alike, so the text it gives back may show
// either.
std::string BlanksAsSpaces(const std::string& text, const std::string& mask) {
  const char blank = mask.size() > 2 && mask[mask.size() - 2] == ';' ? mask.back() : '_';
  std::string out = text;
  for (char& c : out)
    if (c == blank) c = ' ';
  return out;
}

// A positional mask of random parts: positions of every kind, literals
// (escaped mask characters among them), case changes, literals saved in
// the value or not, a blank of its own.
std::string RandomMask(TModelRun& run) {
  static const std::vector<std::string> parts = {"0", "9", "#", "L", "l", "A", "a", "C", "c", "-", "/", " ",
                                                 "\\A", "\\0", "\\L", ">", "<", "(", ")", "x"};
  std::string mask;
  const size_t n = static_cast<size_t>(run.Between(1, 8));
  for (size_t i = 0; i < n; ++i) mask += run.Pick(parts);
  return mask + (run.Chance(50) ? ";1;" : ";0;") + (run.Chance(80) ? "_" : "*");
}

// The in-place mask editor: a value goes through the text and back
// unchanged; typed characters land where the picture reads them, whole.
void InplaceMaskStep(TModelRun& run, TFixture& f) {
  static const std::vector<std::string> masks = {"CCCC;1;_",        "00\\00;0;_",  "000.100.000.000;0;_",
                                                 "!99;0;_",         "99;0;_",      ">LL;0;_",
                                                 "(000) 000-0000;1;_", "cccccc;0;_", ">LL\\A;1;_",
                                                 "LL\\A;1;_",       "CCC-CCC;1;_"};
  const std::string mask = gForcedMask ? *gForcedMask : run.Chance(30) ? RandomMask(run) : run.Pick(masks);
  auto* edit = ShowInplace<TdxInplaceMaskEdit>(f);
  edit->SetEditMask(mask);
  if (gForcedValue || (!gForced && run.Chance(40))) {
    // A value set by the host reads back as the text it made.
    static const std::vector<std::string> values = {"a_", "_1", " 1", "1921000", "100", "ab", "12", "5551234567",
                                                    "1x3", "", "AB", "A-1-B2C", "abA", "a-b"};
    std::string value = gForcedValue ? *gForcedValue : run.Chance(50) ? run.Pick(values) : RandomText(run, 6);
    // Wine's edit control faults on a text that begins with a combining
    // mark; the mask's own handling of such a value is checked by the mask
    // language's tests.
    if (!gForcedValue && value.rfind("\xCC\x81", 0) == 0) value.insert(0, "a");
    run.Note("mask '" + mask + "', value '" + value + "' set");
    edit->SetEditValue(Null());
    edit->SetSelection(0, 1);
    PumpMessages();
    edit->SetEditValue(Variant(value));
    PumpMessages();
    const std::string text = edit->GetEditText();
    Variant back;
    edit->GetEditValue(back);
    edit->SetEditValue(back);
    const std::string again = edit->GetEditText();
    EndInplace(edit);
    run.Note("text '" + text + "', again '" + again + "'");
    run.CheckEqual(TModelRun::Fault("mask-saved-literals", "the text after a value round trip"),
                   BlanksAsSpaces(text, mask), BlanksAsSpaces(again, mask));
    return;
  }
  std::string typed = gForced ? *gForced : std::string();
  static const std::vector<std::string> pieces = {"1", "0", "9", ".", "a", "Q", "\xF0\x9F\x98\x80", "x", "-", "(",
                                                  ")", " ", "ж"};
  const size_t n = gForced ? 0 : run.Below(12);
  for (size_t i = 0; i < n; ++i) typed += run.Pick(pieces);
  run.Note("mask '" + mask + "', typed '" + typed + "'");
  edit->SetEditValue(Null());
  edit->SetModified(false);
  edit->SetSelection(0, 1);
  PumpMessages();
  TypeText(typed);
  PumpMessages();
  const std::string text = edit->GetEditText();
  run.Check(Whole(text), "a character was split: '" + text + "'");
  run.CheckEqual("the text typed into the picture", Utf8(MaskTypedText(mask, Chars(typed))), text);
  // The value of the typed text shows it again.
  Variant back;
  edit->GetEditValue(back);
  edit->SetEditValue(back);
  run.Note("value '" + VarToStr(back) + "'");
  run.CheckEqual(TModelRun::Fault("mask-saved-literals", "the typed text after a value round trip"),
                 BlanksAsSpaces(text, mask), BlanksAsSpaces(edit->GetEditText(), mask));
  EndInplace(edit);
}

// The in-place mask editor's text, selection and remembered caret after
// keys, by the mask's editing rules: the caret is a one-character
// selection on the position it stands at (an empty one at the end); Left
// and Right go to the previous and next input position, Home and End to 0
// and the character count; Shift+Left and Shift+Right move the remembered
// caret by one, a selection wider than one character keeping its other
// end (so it grows or shrinks), the caret's own character staying selected
// as it starts; Shift+Home and Shift+End select on to 0 or the character
// count; Backspace blanks the previous input position, Delete the selected
// positions; a typed key goes where MaskTypeAt says, a wide selection
// blanked first; a paste blanks the selection and types its text in
// position by position, and the editor then validates the value.
struct TInplaceMaskModel {
  std::string Mask;
  std::u32string Empty, Text;
  int Count = 0;
  char32_t Blank = '_';
  int SelStart = 0, SelStop = 0, Pos = 0;
  bool Modified = false;

  explicit TInplaceMaskModel(const std::string& mask)
      : Mask(mask), Empty(Chars(dxMaskEditText(mask, ""))), Text(Empty), Count(dxMaskCharCount(mask)),
        Blank(dxMaskBlank(mask)) {}
  bool Literal(int o) const { return o >= 0 && o < Count && dxIsMaskLiteral(Mask, o); }
  int NextInput(int o) const { return dxMaskNextInput(Mask, o); }
  int PrevInput(int o) const {
    o = std::min(o, Count - 1);
    while (o >= 0 && Literal(o)) --o;
    return o >= 0 ? o : NextInput(0);
  }
  void SetCursor(int o) {
    Pos = o = std::max(o, 0);
    SelStart = std::min(o, Count);
    SelStop = o < Count ? o + 1 : Count;
  }
  void BlankRange(int from, int to) {
    for (int o = std::max(from, 0); o < to && o < Count; ++o)
      Text[static_cast<size_t>(o)] = Literal(o) ? Empty[static_cast<size_t>(o)] : Blank;
  }
  void Delete() {
    const int length = std::max(SelStop - SelStart, 1);
    BlankRange(SelStart, SelStart + length);
    SetCursor(length > 1 ? NextInput(SelStart) : SelStart);
  }
  void Backspace() {
    if (SelStop - SelStart > 1) return Delete();
    int o = SelStart - 1;
    while (o >= 0 && Literal(o)) --o;
    if (o < 0) {
      if (SelStop == SelStart) SetCursor(SelStart);
      return;
    }
    BlankRange(o, o + 1);
    SetCursor(o);
  }
  void Type(char32_t c) {
    const bool wide = SelStop - SelStart > 1;
    if (wide) {
      BlankRange(SelStart, SelStop);
      SetCursor(NextInput(SelStart));
    }
    const int caret = MaskTypeAt(Mask, Text, SelStart, c);
    if (caret >= 0) SetCursor(caret);
    else if (SelStop == SelStart) SetCursor(SelStart);
  }
  void Extend(int step) {
    const int to = std::clamp(Pos + step, 0, Count);
    if (SelStop - SelStart > 1 && (Pos == SelStart || Pos == SelStop)) {
      const int anchor = Pos == SelStart ? SelStop : SelStart;
      SelStart = std::min(anchor, to);
      SelStop = std::max(anchor, to);
    } else {
      SelStart = std::min(SelStart, to);
      SelStop = std::max(SelStop, to);
    }
    Pos = to;
  }
  // A paste: whether the value it leaves is refused as incomplete.
  bool Paste(const std::string& clip) {
    BlankRange(SelStart, SelStop);
    int pos = std::max(SelStart, 0);
    for (char32_t c : Chars(clip)) {
      if (pos < Count && Literal(pos) && Empty[static_cast<size_t>(pos)] == c) {
        ++pos;
        continue;
      }
      pos = NextInput(pos);
      if (pos >= Count) break;
      char32_t typed = c;
      Text[static_cast<size_t>(pos)] = dxMaskAcceptChar(Mask, pos, typed) ? typed : Blank;
      ++pos;
    }
    SetCursor(pos);
    const int missing = dxMaskFirstMissing(Mask, Utf8(Text));
    if (missing >= 0) SetCursor(missing);
    return missing >= 0;
  }
  // Whether the key is refused with a message.
  bool Apply(const TKeyAction& a) {
    const std::u32string before = Text;
    const bool refused = Press(a);
    Modified = Modified || Text != before || (a.Key == TEditKey::Paste && !a.Text.empty());
    return refused;
  }
  bool Press(const TKeyAction& a) {
    const bool wide = SelStop - SelStart > 1;
    switch (a.Key) {
    case TEditKey::Type:
      for (char32_t c : Chars(a.Text)) Type(c);
      break;
    case TEditKey::Paste:
      if (!a.Text.empty()) return Paste(a.Text);
      break;
    case TEditKey::Home: SetCursor(0); break;
    case TEditKey::End: SetCursor(Count); break;
    case TEditKey::Left: SetCursor(wide ? (SelStop == Pos ? SelStop - 1 : SelStop) : PrevInput(SelStart - 1)); break;
    case TEditKey::Right: SetCursor(wide ? (SelStop == Pos ? SelStop - 1 : SelStop) : NextInput(SelStart + 1)); break;
    case TEditKey::ShiftLeft: Extend(-1); break;
    case TEditKey::ShiftRight: Extend(1); break;
    case TEditKey::ShiftHome: SelStart = 0; break;
    case TEditKey::ShiftEnd: SelStop = Count; break;
    case TEditKey::Backspace: Backspace(); break;
    case TEditKey::Delete: Delete(); break;
    case TEditKey::Enter: break;
    }
    return false;
  }
};

// The in-place mask editor under keys of every kind in a random order:
// typing, Home, End, the arrows, Shift with them, Backspace, Delete and
// paste; the text, the selection and a paste's refusal checked after every
// key against the mask's editing rules; a complete text leaves through the
// host's validation as its value, which shows the same text again.
void InplaceMaskKeysStep(TModelRun& run, TFixture& f) {
  static const std::vector<std::string> masks = {"CCCC;1;_",  "00\\00;0;_", "000.100.000.000;0;_", "!99;0;_",
                                                 ">LL;0;_",   "(000) 000-0000;1;_", "cccccc;0;_", "LL\\A;1;_",
                                                 "CCC-CCC;1;_", "00/00/0000;1;_"};
  const std::string mask = gForcedMask ? *gForcedMask : run.Chance(30) ? RandomMask(run) : run.Pick(masks);
  TInplaceMaskModel model(mask);
  std::vector<TKeyAction> keys;
  if (gForcedKeyActions) {
    keys = *gForcedKeyActions;
  } else {
    static const std::vector<std::string> pieces = {"1", "0", "9", ".", "a", "Q", "\xF0\x9F\x98\x80", "x", "-",
                                                    "(", ")", " ",  "ж", "42", "/"};
    static const TEditKey kinds[] = {TEditKey::Type,      TEditKey::Type,       TEditKey::Type,      TEditKey::Home,
                                     TEditKey::End,       TEditKey::Left,       TEditKey::Right,     TEditKey::ShiftLeft,
                                     TEditKey::ShiftRight, TEditKey::ShiftHome, TEditKey::ShiftEnd,  TEditKey::Backspace,
                                     TEditKey::Delete,    TEditKey::Paste};
    const size_t n = static_cast<size_t>(run.Between(1, 16));
    for (size_t i = 0; i < n; ++i) {
      TKeyAction a;
      a.Key = kinds[run.Below(std::size(kinds))];
      if (a.Key == TEditKey::Type) a.Text = run.Pick(pieces);
      if (a.Key == TEditKey::Paste) {
        a.Text.clear();
        for (size_t k = run.Between(1, 8); k > 0; --k) a.Text += run.Pick(pieces);
      }
      keys.push_back(a);
    }
  }
  auto* edit = ShowInplace<TdxInplaceMaskEdit>(f);
  edit->SetEditMask(mask);
  edit->SetEditValue(Null());
  edit->SetModified(false);
  PressKeys({{TEditKey::Home, {}}});
  model.SetCursor(0);
  run.Note("in-place mask '" + mask + "', shows '" + edit->GetEditText() + "', keys '" + KeysName(keys) + "'");
  for (const TKeyAction& a : keys) {
    const std::string before = edit->GetEditText();
    const std::string error = Refusal(f, [&] { PressKeys({a}); });
    const bool refused = model.Apply(a);
    const std::string shown = edit->GetEditText();
    const std::string what = "'" + KeyName(a) + "' on '" + before + "'";
    run.Check(Whole(shown), TModelRun::Fault("inplace-mask-keys", what + " split a character: '" + shown + "'"));
    run.CheckEqual(TModelRun::Fault("inplace-mask-keys", "the text after " + what), Utf8(model.Text), shown);
    int start = 0, stop = 0;
    edit->GetSel(start, stop);
    run.CheckEqual(TModelRun::Fault("inplace-mask-keys", "the selection after " + what),
                   std::to_string(model.SelStart) + ".." + std::to_string(model.SelStop),
                   std::to_string(start) + ".." + std::to_string(stop));
    run.Check(refused == !error.empty(),
              TModelRun::Fault("inplace-mask-keys", what + (refused ? " left an incomplete value without a word"
                                                                     : " was refused: " + error)));
  }
  const std::string shown = edit->GetEditText();
  bool closing = false;
  const std::string error = LeaveInplace(run, f, edit, closing);
  const bool complete = dxMaskFirstMissing(mask, shown) < 0;
  run.Note("shows '" + shown + "'" + (error.empty() ? "" : ", refused: " + error));
  if (!closing)
    run.Check((complete || !model.Modified) == error.empty(),
              "'" + shown + "' was " + (error.empty() ? "taken" : "refused: " + error));
  if (complete && error.empty()) {
    Variant value;
    edit->GetEditValue(value);
    edit->SetEditValue(value);
    run.CheckEqual(TModelRun::Fault("inplace-mask-keys", "the text its value shows again"), BlanksAsSpaces(shown, mask),
                   BlanksAsSpaces(edit->GetEditText(), mask));
  }
  EndInplace(edit);
}

// An amount as users type or paste it: digits grouped by the locale's
// thousands separator, some decimals, and, pasted into a currency editor,
// the currency string before it; with the number it means.
struct TAmountTyping {
  std::string Text;
  double Meant = 0;
};

TAmountTyping AmountTyping(TModelRun& run, bool currency) {
  const size_t n = static_cast<size_t>(run.Between(1, 9));
  std::string digits;
  for (size_t i = 0; i < n; ++i) digits += static_cast<char>('0' + (i == 0 ? run.Between(1, 9) : run.Between(0, 9)));
  std::string grouped;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += FormatSettings().ThousandSeparator;
    grouped += digits[i];
  }
  std::string decimals;
  if (run.Chance(60)) decimals = Printed("%02d", static_cast<int>(run.Below(100)));
  const bool negative = run.Chance(15);
  TAmountTyping t;
  t.Meant = std::strtod(((negative ? "-" : "") + digits + (decimals.empty() ? "" : "." + decimals)).c_str(), nullptr);
  t.Text = (negative ? "-" : "") + grouped + (decimals.empty() ? "" : std::string(1, FormatSettings().DecimalSeparator) + decimals);
  if (currency && run.Chance(40)) t.Text = FormatSettings().CurrencyString + t.Text;
  return t;
}

// An amount with thousands separators (and, pasted, a currency string)
// typed or pasted into the standalone or the in-place currency editor with
// thousands separators on (without them a typed "," is the decimal point,
// as on a keypad): the editor stores the number the text means, or
// refuses and keeps its value (a paste it cannot read leaves the text as it
// was); it never stores another number.
void AmountStep(TModelRun& run, TFixture& f) {
  const bool inplace = run.Chance(50);
  const TAmountTyping typing = AmountTyping(run, true);
  run.Note(std::string(inplace ? "in-place" : "standalone") + " currency, '" + typing.Text + "'");
  if (!inplace) {
    auto* edit = new ext::TcxCurrencyEdit(f.Form.get());
    edit->Properties()->SetDecimalPlaces(4);
    edit->Properties()->SetUseThousandSeparator(true);
    edit->SetParent(f.Form.get());
    edit->SetBounds(10, 10, 200, 21);
    edit->SetEditValue(Variant(1.5));
    edit->SetFocus();
    PumpMessages();
    edit->SelectAll();
    const std::string start = edit->Text();
    TypeOrPaste(run, typing.Text, true);
    const std::string shown = edit->Text();
    const std::string error = LeaveStandalone(run, f, edit);
    const Variant stored = edit->EditValue();
    const double value = VarIsNull(stored) ? 0 : stored.AsDouble();
    run.Note("shows '" + shown + "', stores " + VarToStr(stored) + (error.empty() ? "" : ", refused: " + error));
    if (!error.empty() || shown == start) run.Check(value == 1.5, "a refused amount changed the value");
    else run.Check(value == typing.Meant, "'" + typing.Text + "' stored as " + dxFloatToEditText(value));
    edit->ValidateEdit(false);
    edit->SetVisible(false);
    PumpMessages();
    return;
  }
  auto* edit = ShowInplace<TdxInplaceCurrencyEdit>(f);
  edit->SetDecimalPlaces(4);
  edit->SetUseThousandSeparator(true);
  edit->SetText("2");
  edit->SetModified(false);
  edit->SetFocus();
  PumpMessages();
  edit->SelectAll();
  const std::string start = edit->GetText();
  TypeOrPaste(run, typing.Text, true);
  const std::string shown = edit->GetText();
  run.Note("shows '" + shown + "'");
  bool closing = false;
  const std::string error = LeaveInplace(run, f, edit, closing);
  run.Note(error.empty() ? std::string("taken") : "refused: " + error);
  if (!error.empty() || shown == start) run.Check(edit->GetValue() == 2, "a refused amount changed the value");
  else if (!closing) run.Check(edit->GetValue() == typing.Meant, "'" + typing.Text + "' stored as '" + edit->GetText() + "'");
  EndInplace(edit);
}

// --- Lists changed under the editor ----------------------------------------------------------

// Item lists a host gives a pick editor: none, one, items that start
// alike, items outside the BMP.
const std::vector<std::vector<std::string>>& PickLists() {
  static const std::vector<std::vector<std::string>> lists = {
      {}, {"Only"}, {"Apple", "Apricot", "Banana", "Cherry"}, {"Kiwi", "Fig"},
      {"Pear", "Plum", "Peach", "Papaya", "Pomelo", "Quince", "Date"}, {"ж", "Ї", "\xF0\x9F\x98\x80 smile"}};
  return lists;
}

// The in-place pick editor in both list styles, its list opened, stepped
// and closed by keys while the host gives it other items, open or closed.
// What the user sees in the text is always the text before the key or an
// item the list holds now; Esc on an open list gives back the text it
// opened with; the host takes the text shown.
// A scenario's pick run: the list style, the first list (an index into
// PickLists), the text, then actions by their number in PickStep (5 is
// followed by the index of the list the host gives).
struct TPickPlan {
  bool Combo = false;
  bool ListStyle = false;
  size_t List = 0;
  std::string Text;
  std::vector<size_t> Actions;
};
const TPickPlan* gForcedPick = nullptr;

// A list editor as the step drives it: the in-place pick editor or the
// standalone combo box.
struct TListEditor {
  // The name of the fault its checks find.
  std::string Fault;
  std::function<void(TStrings*)> SetItems;
  std::function<void(const std::string&)> SetText;
  std::function<std::string()> Text;
  std::function<bool()> Open;
  // Leaves the editor; the refusal's message, if any.
  std::function<std::string()> Leave;
  std::function<void()> End;
};

TListEditor PickEditor(TModelRun& run, TFixture& f, bool listStyle) {
  auto* edit = ShowInplace<TdxInplacePickEdit>(f);
  edit->SetDropDownListStyle(listStyle);
  edit->SetImmediateDropDown(false);
  edit->SetFocus();
  TListEditor e;
  e.Fault = "pick-list-change";
  e.SetItems = [edit](TStrings* items) { edit->SetItems(items); };
  e.SetText = [edit](const std::string& text) { edit->SetEditValue(Variant(text)); };
  e.Text = [edit] { return edit->GetText(); };
  e.Open = [edit] { return edit->ListVisible(); };
  e.Leave = [&run, &f, edit] {
    bool closing = false;
    return LeaveInplace(run, f, edit, closing);
  };
  e.End = [edit] { EndInplace(edit); };
  return e;
}

TListEditor ComboEditor(TModelRun& run, TFixture& f, bool listStyle) {
  auto* edit = new ed::TcxComboBox(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->PopupWindow()->SetModalLoop(false);
  edit->Properties()->SetDropDownListStyle(listStyle ? ed::lsFixedList : ed::lsEditList);
  edit->SetFocus();
  TListEditor e;
  e.Fault = "combo-list-change";
  e.SetItems = [edit](TStrings* items) { edit->Properties()->SetItems(items); };
  e.SetText = [edit](const std::string& text) { edit->SetEditValue(Variant(text)); };
  e.Text = [edit] { return edit->Text(); };
  e.Open = [edit] { return edit->DroppedDown(); };
  e.Leave = [&run, &f, edit] { return LeaveStandalone(run, f, edit); };
  e.End = [edit] {
    edit->ValidateEdit(false);
    edit->SetVisible(false);
    PumpMessages();
  };
  return e;
}

void PickStep(TModelRun& run, TFixture& f) {
  const TPickPlan* plan = gForcedPick;
  size_t planned = 0;
  auto next = [&](size_t n) { return plan ? plan->Actions[planned++] : run.Below(n); };
  const bool listStyle = plan ? plan->ListStyle : run.Chance(50);
  const bool combo = plan ? plan->Combo : run.Chance(40);
  TListEditor edit = combo ? ComboEditor(run, f, listStyle) : PickEditor(run, f, listStyle);
  std::vector<std::string> items;
  auto give = [&](const std::vector<std::string>& list) {
    TStringList given;
    for (const std::string& item : list) given.Add(item);
    edit.SetItems(&given);
    items = list;
  };
  give(plan ? PickLists()[plan->List] : run.Pick(PickLists()));
  run.Note("items {" + [&] {
    std::string names;
    for (const std::string& item : items) names += (names.empty() ? "" : ",") + item;
    return names;
  }() + "}");
  edit.SetText(plan ? plan->Text : items.empty() || run.Chance(20) ? std::string("Apple") : run.Pick(items));
  PumpMessages();
  std::string text = edit.Text(), opened = text;
  run.Note(std::string(listStyle ? "drop-down-list style" : "drop-down style") + (combo ? " combo box" : " pick edit") +
           " at '" + text + "'");
  auto isItem = [&](const std::string& s) { return std::find(items.begin(), items.end(), s) != items.end(); };
  const size_t n = plan ? std::string::npos : static_cast<size_t>(run.Between(1, 10));
  for (size_t i = 0; plan ? planned < plan->Actions.size() : i < n; ++i) {
    const bool open = edit.Open();
    bool escaped = false;
    bool given = false;
    switch (next(8)) {
    case 0: run.Note("F4"); PressKey(VK_F4); break;
    case 1: run.Note("Alt+Down"); PressKey(VK_DOWN, {ssAlt}); break;
    case 2:
    case 3: run.Note("Down"); PressKey(VK_DOWN); break;
    case 4: run.Note("Up"); PressKey(VK_UP); break;
    case 5: {
      const std::vector<std::string>& list = PickLists()[next(PickLists().size())];
      std::string names;
      for (const std::string& item : list) names += (names.empty() ? "" : ",") + item;
      run.Note("the host gives {" + names + "}");
      give(list);
      given = true;
      break;
    }
    case 6:
      if (!open) continue;
      run.Note("Enter");
      PressKey(VK_RETURN);
      break;
    default:
      if (!open) continue;
      run.Note("Esc");
      escaped = true;
      PressKey(VK_ESCAPE);
      break;
    }
    PumpMessages();
    const std::string now = edit.Text();
    run.Note("'" + now + "'" + (edit.Open() ? " open" : ""));
    run.Check(Whole(now), "a character was split: '" + now + "'");
    if (escaped) {
      run.CheckEqual(TModelRun::Fault(edit.Fault, "Esc on the open list"), opened, now);
    } else {
      // A combo box's fixed list takes only its items: a text the new
      // items no longer hold goes.
      const bool dropped = combo && listStyle && given && !isItem(text) && now.empty();
      run.Check(now == text || isItem(now) || (open && now == opened) || dropped,
                TModelRun::Fault(edit.Fault, "the text became '" + now + "', neither '" + text +
                                                         "' nor an item of the list"));
    }
    text = now;
    if (!open && edit.Open()) opened = text;
  }
  if (edit.Open()) {
    run.Note("Esc");
    PressKey(VK_ESCAPE);
    PumpMessages();
    run.CheckEqual(TModelRun::Fault(edit.Fault, "Esc on the open list"), opened, edit.Text());
    text = opened;
  }
  const std::string error = edit.Leave();
  run.Note("stores '" + edit.Text() + "'" + (error.empty() ? "" : ", refused: " + error));
  if (error.empty()) run.CheckEqual("the stored text", text, edit.Text());
  edit.End();
}

// --- Values the program sets ------------------------------------------------------------------

// Doubles a program sets: any finite bit pattern, numbers of a few digits,
// subnormals.
double RandomDouble(TModelRun& run) {
  uint64_t bits = 0;
  double d = 0;
  switch (run.Below(4)) {
  case 0:
    bits = (run.Next() & 0x000FFFFFFFFFFFFFull) | (run.Chance(50) ? 1ull << 63 : 0);
    std::memcpy(&d, &bits, sizeof d);
    return d;
  case 1:
    return static_cast<double>(run.Between(-99999999, 99999999)) /
           std::pow(10.0, static_cast<double>(run.Between(0, 9)));
  default:
    do {
      bits = run.Next();
      std::memcpy(&d, &bits, sizeof d);
    } while (!std::isfinite(d));
    return d;
  }
}

// A float set by the program, focused and left untouched in the standalone
// or the in-place float spin: the focused text reads back as the value,
// and leaving keeps it without a word.
const double* gForcedDouble = nullptr;

// Users touch a text without changing it: a digit typed at the end and
// taken back, or nothing.
void TouchOwnText(TModelRun& run) {
  if (!gForcedDouble && run.Chance(30)) return;
  run.Note("End, 1, Backspace");
  PressKey(VK_END);
  TypeText("1");
  PressKey(VK_BACK);
  PumpMessages();
}

void FloatValueStep(TModelRun& run, TFixture& f) {
  const double v = gForcedDouble ? *gForcedDouble : RandomDouble(run);
  char exact[40];
  std::snprintf(exact, sizeof exact, "%.17g", v);
  const bool inplace = !gForcedDouble && run.Chance(40);
  run.Note(std::string(inplace ? "in-place" : "standalone") + " float spin set to " + exact);
  std::string shown, error;
  double stored = 0;
  if (!inplace) {
    auto* edit = new ed::TcxSpinEdit(f.Form.get());
    edit->SetParent(f.Form.get());
    edit->SetBounds(10, 10, 200, 21);
    edit->Properties()->SetValueType(ed::vtFloat);
    edit->SetEditValue(Variant(v));
    edit->SetFocus();
    PumpMessages();
    shown = edit->Text();
    TouchOwnText(run);
    error = LeaveStandalone(run, f, edit);
    const Variant value = edit->EditValue();
    stored = VarIsNull(value) ? std::nan("") : value.AsDouble();
    edit->ValidateEdit(false);
    edit->SetVisible(false);
    PumpMessages();
  } else {
    auto* edit = ShowInplace<TdxInplaceSpinEdit>(f);
    edit->SetValueType(vtFloat);
    edit->SetValue(v);
    edit->SetModified(false);
    edit->SetFocus();
    PumpMessages();
    shown = edit->GetText();
    TouchOwnText(run);
    bool closing = false;
    error = LeaveInplace(run, f, edit, closing);
    stored = edit->GetValue();
    EndInplace(edit);
  }
  run.Note("shows '" + shown + "'" + (error.empty() ? "" : ", refused: " + error));
  run.Check(std::strtod(shown.c_str(), nullptr) == v,
            TModelRun::Fault("float-round-trip",
                             "the text '" + shown + "' it wrote for " + exact + " is another number"));
  run.Check(error.empty(), TModelRun::Fault("float-round-trip", "its own text '" + shown + "' refused: " + error));
  run.Check(stored == v, TModelRun::Fault("float-round-trip", std::string("stored another number than ") + exact));
}

// The spin keys and the wheel on an integer spin with bounds, from a
// value near either end: a step up never lowers the value and a step down
// never raises it, a step that fits is exact, no step leaves the range
// (never wrapped), and leaving stores the number shown.
void SpinKeysStep(TModelRun& run, TFixture& f) {
  auto* edit = new ed::TcxSpinEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->Properties()->SetValueType(ed::vtInt);
  const long long low = run.Between(-20, 5), high = low + run.Between(1, 30);
  edit->Properties()->SetMinValue(static_cast<double>(low));
  edit->Properties()->SetMaxValue(static_cast<double>(high));
  long long value = run.Chance(50) ? low + run.Below(3) : high - static_cast<long long>(run.Below(3));
  value = std::min(std::max(value, low), high);
  edit->SetEditValue(Variant(static_cast<int>(value)));
  edit->SetFocus();
  PumpMessages();
  run.Note("integer spin " + std::to_string(low) + ".." + std::to_string(high) + " at " + std::to_string(value));
  const size_t n = static_cast<size_t>(run.Between(1, 8));
  for (size_t i = 0; i < n; ++i) {
    int delta = 0;
    switch (run.Below(6)) {
    case 0: run.Note("Up"); PressKey(VK_UP); delta = 1; break;
    case 1: run.Note("Down"); PressKey(VK_DOWN); delta = -1; break;
    case 2: run.Note("PgUp"); PressKey(VK_PRIOR); delta = 10; break;
    case 3: run.Note("PgDn"); PressKey(VK_NEXT); delta = -10; break;
    case 4: {
      run.Note("wheel up");
      SendMessageW(GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
      delta = 1;
      break;
    }
    default:
      run.Note("wheel down");
      SendMessageW(GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
      delta = -1;
      break;
    }
    PumpMessages();
    const std::string shown = edit->Text();
    long long now = 0;
    run.Check(TryStrToInt64(shown, now), TModelRun::Fault("spin-keys", "a step showed '" + shown + "'"));
    run.Note("shows " + shown);
    run.Check(now >= low && now <= high, TModelRun::Fault("spin-keys", shown + " is outside the range"));
    run.Check(delta > 0 ? now >= value : now <= value,
              TModelRun::Fault("spin-keys", "a step " + std::string(delta > 0 ? "up" : "down") + " from " +
                                                std::to_string(value) + " gave " + shown));
    if (value + delta >= low && value + delta <= high)
      run.CheckEqual(TModelRun::Fault("spin-keys", "a step that fits"), value + delta, now);
    value = now;
  }
  const std::string error = LeaveStandalone(run, f, edit);
  const Variant stored = edit->EditValue();
  run.Note("stores " + VarToStr(stored) + (error.empty() ? "" : ", refused: " + error));
  run.Check(error.empty(), "a value the keys made in range was refused: " + error);
  run.CheckEqual("the stored number", std::to_string(value), VarToStr(stored));
  edit->SetVisible(false);
  PumpMessages();
}

// The memo with MaxLength: characters (outside the BMP too), Enter and
// pastes with line breaks, arrows, Backspace and Delete, checked after
// every key; a line break counts two characters and is never halved, a
// character never split. Home and End go by lines in a memo: left to the
// memo's own tests. Left by the focus moving (Enter makes a line).
void MemoStep(TModelRun& run, TFixture& f) {
  auto* memo = new ed::TcxMemo(f.Form.get());
  memo->SetParent(f.Form.get());
  memo->SetBounds(10, 10, 200, 80);
  const int maxLength = static_cast<int>(run.Between(2, 9));
  memo->Properties()->SetMaxLength(maxLength);
  memo->SetFocus();
  PumpMessages();
  TPlainEdit plain;
  plain.MaxLength = static_cast<size_t>(maxLength);
  static const std::vector<std::string> clips = {"a\r\nb", "\xF0\x9F\x98\x80\r\n", "\r\n", "xy", "\r\n\r\nz"};
  run.Note("memo, MaxLength " + std::to_string(maxLength));
  const size_t n = static_cast<size_t>(run.Between(1, 12));
  for (size_t i = 0; i < n; ++i) {
    TKeyAction a;
    switch (run.Below(7)) {
    case 0:
    case 1: a = {TEditKey::Type, RandomText(run, 2)}; break;
    case 2: a.Key = TEditKey::Enter; break;
    case 3: {
      // Only a paste that fits is sure (see the text edit).
      std::u32string put = Chars(run.Pick(clips));
      const size_t room = plain.MaxLength > plain.Text.size() ? plain.MaxLength - plain.Text.size() : 0;
      put.resize(std::min(put.size(), room));
      if (!put.empty() && put.back() == '\r') put.pop_back();
      a = {TEditKey::Paste, Utf8(put)};
      break;
    }
    case 4: a.Key = TEditKey::Left; break;
    case 5: a.Key = TEditKey::Right; break;
    default: a.Key = run.Chance(50) ? TEditKey::Backspace : TEditKey::Delete; break;
    }
    const std::string before = memo->Text();
    PressKeys({a});
    plain.Apply(a);
    const std::string shown = memo->Text();
    run.Note(KeyName(a) + " '" + shown + "'");
    bool halfBreak = false;
    for (size_t at = 0; at < shown.size(); ++at)
      halfBreak = halfBreak || (shown[at] == '\r') != (at + 1 < shown.size() && shown[at + 1] == '\n') ||
                  (shown[at] == '\n' && (at == 0 || shown[at - 1] != '\r'));
    run.Check(Whole(shown) && !SelectionSplits(),
              TModelRun::Fault("text-split",
                               "'" + KeyName(a) + "' on '" + before + "' split a character: '" + shown + "'"));
    run.Check(!halfBreak,
              TModelRun::Fault("memo-split", "'" + KeyName(a) + "' on '" + before + "' left half a line break"));
    run.CheckEqual(TModelRun::Fault("memo-keys", "the memo after '" + KeyName(a) + "'"), Utf8(plain.Text), shown);
  }
  const std::string error = Refusal(f, [&] { f.Other->SetFocus(); });
  run.Check(error.empty(), "the memo refused its text: " + error);
  run.CheckEqual("the memo's stored text", Utf8(plain.Text), VarToStr(memo->EditValue()));
  memo->SetVisible(false);
  PumpMessages();
}

// --- The standalone mask editor ---------------------------------------------------------------

// The standalone mask editor's picture as users read it: positions that
// take a digit (0), a letter (L), a letter or digit (A) or any character
// (C), literals (escaped mask characters too; "/" and ":" are the locale's
// separators), ">" and "<" turning letters after them to upper or lower
// case.
struct TPicture {
  std::u32string Empty;     // the text with nothing typed
  std::vector<char> Slot;   // per position: '0', 'L', 'A', 'C', or 0 for a literal
  std::vector<int> Case;    // per position: 1 upper, -1 lower, 0 as typed
};

TPicture ReadPicture(const std::string& mask) {
  TPicture p;
  const size_t semi = mask.find(';');
  const std::string body = mask.substr(0, semi);
  const char blank = mask.size() > 1 ? mask.back() : '_';
  int caseMode = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '>') {
      caseMode = i + 1 < body.size() && body[i + 1] == '<' ? (++i, 0) : 1;
      continue;
    }
    if (c == '<') {
      caseMode = -1;
      continue;
    }
    char slot = 0;
    char32_t literal = static_cast<unsigned char>(c);
    if (c == '\\' && i + 1 < body.size()) literal = static_cast<unsigned char>(body[++i]);
    else if (c == '0' || c == 'L' || c == 'A' || c == 'C') slot = c;
    else if (c == '/') literal = static_cast<unsigned char>(FormatSettings().DateSeparator);
    else if (c == ':') literal = static_cast<unsigned char>(FormatSettings().TimeSeparator);
    p.Slot.push_back(slot);
    p.Case.push_back(caseMode);
    p.Empty.push_back(slot ? static_cast<char32_t>(blank) : literal);
  }
  return p;
}

// What typing `typed` from the start leaves: each character goes to the
// next position that takes characters (literals are passed by, never typed
// into); one the position does not take is dropped; past the last position
// nothing more is taken.
std::u32string StandardMaskTyped(const TPicture& p, const std::u32string& typed) {
  std::u32string text = p.Empty;
  size_t caret = 0;
  auto isDigit = [](char32_t c) { return c >= '0' && c <= '9'; };
  auto isLetter = [](char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (char32_t c : typed) {
    while (caret < text.size() && !p.Slot[caret]) ++caret;
    if (caret >= text.size()) break;
    const char slot = p.Slot[caret];
    const bool takes = slot == 'C' || (slot == '0' && isDigit(c)) || (slot == 'L' && isLetter(c)) ||
                       (slot == 'A' && (isLetter(c) || isDigit(c)));
    if (!takes) continue;
    if (isLetter(c) && p.Case[caret] > 0) c = c >= 'a' ? c - 32 : c;
    if (isLetter(c) && p.Case[caret] < 0) c = c <= 'Z' ? c + 32 : c;
    text[caret++] = c;
  }
  return text;
}

// A standalone mask editor on the form, empty, focused, the caret at its start.
ed::TcxMaskEdit* OpenStandardMask(TFixture& f, const std::string& mask) {
  auto* edit = new ed::TcxMaskEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  edit->SetBounds(10, 10, 200, 21);
  edit->Properties()->SetMaskKind(ed::emkStandard);
  edit->Properties()->SetEditMask(mask);
  edit->SetEditValue(Null());
  edit->SetFocus();
  PumpMessages();
  PressKey(VK_HOME);
  PumpMessages();
  return edit;
}

// The standalone mask editor with a positional mask: characters typed
// from the start of an empty value fill the positions in order.
void StandaloneMaskStep(TModelRun& run, TFixture& f) {
  static const std::vector<std::string> masks = {"00\\00;0;_",  "00/31/20260.000.000.000;0;_", "(000) 000-0000;1;_",
                                                 ">LL-00;1;_", "0\\0\\0-AA;0;_",              "CC\\C0;1;*",
                                                 "<LLL 000;0;_"};
  const std::string mask = gForcedMask ? *gForcedMask : run.Pick(masks);
  std::string typed = gForced ? *gForced : std::string();
  static const std::vector<std::string> pieces = {"1", "0", "9", "2", "3", "a", "Q", "x", "-", "/", ".", " ", "0"};
  const size_t n = gForced ? 0 : run.Below(14);
  for (size_t i = 0; i < n; ++i) typed += run.Pick(pieces);
  auto* edit = OpenStandardMask(f, mask);
  run.Note("standalone mask '" + mask + "', shows '" + edit->InnerText() + "', typed '" + typed + "'");
  TypeText(typed);
  PumpMessages();
  const std::string shown = edit->InnerText();
  run.Note("shows '" + shown + "'");
  run.CheckEqual(TModelRun::Fault("mask-literal-digit", "the text typed into the picture"),
                 Utf8(StandardMaskTyped(ReadPicture(mask), Chars(typed))), shown);
  // The value the text gives holds all it says: focused again, the editor
  // shows the same text.
  const std::string error = Refusal(f, [&] { f.Other->SetFocus(); });
  run.Note("stores '" + VarToStr(edit->EditValue()) + "'" + (error.empty() ? "" : ", refused: " + error));
  if (error.empty()) {
    edit->SetFocus();
    PumpMessages();
    run.CheckEqual(TModelRun::Fault("mask-literal-digit", "the text its value shows again"),
                   BlanksAsSpaces(shown, mask), BlanksAsSpaces(edit->InnerText(), mask));
  }
  edit->ValidateEdit(false);
  edit->SetEditValue(Null());
  edit->SetVisible(false);
  PumpMessages();
}

// --- Dates in the long forms of several locales ----------------------------------------------

// Locales whose dates are written with day and month names, words glued
// to them (Thai) or characters between the numbers (Japanese): their
// settings and names as the system lists them.
struct TNamedLocale {
  const char* Name;
  unsigned long Id;
};

const std::vector<TNamedLocale>& NamedLocales() {
  static const std::vector<TNamedLocale> locales = {
      {"th-TH", 0x041E}, {"de-DE", 0x0407}, {"ja-JP", 0x0411}, {"en-US", 0x0409}};
  return locales;
}

// A date users mean: any day from 1601 to 9999, the ends and leap days
// more often.
TDateTime RandomDate(TModelRun& run) {
  static const std::vector<TDateTime> edges = {EncodeDate(2024, 2, 29), EncodeDate(1999, 12, 31),
                                               EncodeDate(1601, 1, 1),  EncodeDate(9999, 12, 31),
                                               EncodeDate(2000, 1, 1),  EncodeDate(1954, 1, 5)};
  if (run.Chance(30)) return run.Pick(edges);
  TDateTime date = 0;
  while (!TryEncodeDate(static_cast<Word>(run.Between(1601, 9999)), static_cast<Word>(run.Between(1, 12)),
                        static_cast<Word>(run.Between(1, 31)), date)) {
  }
  return date;
}

// The locale of a long-date step (an index into NamedLocales, its long
// form or not) and the date typed, for a fixed run.
struct TLongDatePlan {
  size_t Locale = 0;
  bool LongForm = true;
  bool Inplace = false;
  bool SystemText = true;
  TDateTime Date = 0;
};
const TLongDatePlan* gForcedLongDate = nullptr;

// Every text an editor writes for a date reads back as that date.
void CheckReadsBack(TModelRun& run, const std::string& what, const std::string& text, TDateTime date, bool inplace) {
  if (date == dxNullDate) return;
  TDateTime back = -1;
  const bool read = inplace ? dxTextToDate(text, back) : ed::cxTextToDate(text, back);
  run.Check(read && back == date, TModelRun::Fault("long-date", what + " '" + text + "' for " + FloatToStr(date) +
                                                                    " reads back as " +
                                                                    (read ? FloatToStr(back) : std::string("no date"))));
}

// A date editor, standalone or in-place, under the settings and names of
// th-TH, de-DE, ja-JP or en-US, in their short form or with their long
// form as the short one (weekday and month names, words and marks between
// the numbers; the fake system writes the locale's names as the system
// does): the texts it writes for a date (shown unfocused, focused, after
// leaving) read back as that date; a text it writes for another date,
// typed or pasted over its own, gives that date when the edit ends.
void LongDateStep(TModelRun& run, TFixture& f) {
  const TLongDatePlan* plan = gForcedLongDate;
  const TNamedLocale& locale = plan ? NamedLocales()[plan->Locale] : run.Pick(NamedLocales());
  TFormatSettings settings = GetLocaleFormatSettings(locale.Id);
  const bool longForm = plan ? plan->LongForm : run.Chance(60);
  if (longForm) settings.ShortDateFormat = settings.LongDateFormat;
  // The step's caller keeps the settings it had.
  FormatSettings() = settings;
  if (gSystem) {
    gSystem->DateFormat = settings.ShortDateFormat;
    gSystem->Names = settings;
  }
  ed::cxFreeFormatController();
  const TDateTime start = run.Chance(30) ? EncodeDate(2001, 2, 3) : RandomDate(run);
  const TDateTime date = plan ? plan->Date : RandomDate(run);
  const bool inplace = plan ? plan->Inplace : run.Chance(40);
  const bool systemText = plan ? plan->SystemText : run.Chance(50);
  // Both the editing text and the system's text are the editor's own.
  const std::string text = inplace ? dxDateToEditText(!systemText, date) : ed::cxDateToText(date, !systemText);
  run.Note(std::string(inplace ? "in-place" : "standalone") + " date edit, " + locale.Name + " '" +
           settings.ShortDateFormat + "', at " + FloatToStr(start) + ", '" + text + "' for " + FloatToStr(date));
  CheckReadsBack(run, "the system's text", inplace ? dxDateTimeToText(date) : ed::cxDateToText(date, false), date,
                 inplace);
  CheckReadsBack(run, "the editing text", inplace ? dxDateToEditText(true, date) : ed::cxDateToText(date, true), date,
                 inplace);
  if (!inplace) {
    auto* edit = new ext::TcxDateEdit(f.Form.get());
    edit->SetParent(f.Form.get());
    edit->SetBounds(10, 10, 300, 21);
    edit->PopupWindow()->SetModalLoop(false);
    edit->SetDate(start);
    PumpMessages();
    CheckReadsBack(run, "the unfocused text", edit->Text(), edit->Date(), false);
    edit->SetFocus();
    PumpMessages();
    CheckReadsBack(run, "the focused text", edit->Text(), edit->Date(), false);
    edit->SelectAll();
    TypeOrPaste(run, text, !plan);
    const std::string shown = edit->Text();
    bool escaped = false;
    const std::string error = LeaveStandalone(run, f, edit, &escaped);
    run.Note("shows '" + shown + "', stores " + FloatToStr(edit->Date()) + (error.empty() ? "" : ", refused: " + error));
    if (escaped) {
      run.CheckEqual("the date Esc took back to", FloatToStr(start), FloatToStr(edit->Date()));
    } else {
      run.Check(error.empty(), TModelRun::Fault("long-date", "its own text '" + text + "' (shown '" + shown +
                                                                 "') refused: " + error));
      run.Check(edit->Date() == date, TModelRun::Fault("long-date", "'" + text + "' shown as '" + shown +
                                                                        "' stored as " + FloatToStr(edit->Date())));
    }
    CheckReadsBack(run, "the text left", edit->Text(), edit->Date(), false);
    edit->ValidateEdit(false);
    edit->SetVisible(false);
    PumpMessages();
    return;
  }
  auto* edit = ShowInplace<TdxInplaceDateEdit>(f);
  edit->SetDateValidation(true);
  edit->SetEditValue(VarFromDateTime(start));
  PumpMessages();
  CheckReadsBack(run, "the text shown", edit->GetText(), edit->GetDate(), true);
  edit->SelectAll();
  TypeOrPaste(run, text, !plan);
  const std::string shown = edit->GetText();
  bool closing = false;
  const std::string error = LeaveInplace(run, f, edit, closing);
  run.Note("shows '" + shown + "', stores " + FloatToStr(edit->GetDate()) +
           (error.empty() ? "" : ", refused: " + error));
  run.Check(error.empty(), TModelRun::Fault("long-date", "its own text '" + text + "' (shown '" + shown +
                                                             "') refused: " + error));
  run.Check(edit->GetDate() == date, TModelRun::Fault("long-date", "'" + text + "' shown as '" + shown +
                                                                       "' stored as " + FloatToStr(edit->GetDate())));
  EndInplace(edit);
}

// --- Exponents in the currency editors --------------------------------------------------------

// An amount with an exponent as users type it: a sign, digits, decimals
// (one more than the editor keeps at times), "E" or "e", a signed exponent
// to both ends of a double and past them, or none yet.
std::string AmountExponentTyping(TModelRun& run) {
  if (gForced) return *gForced;
  std::string t;
  if (run.Chance(20)) t += run.Chance(70) ? "-" : "+";
  const size_t n = static_cast<size_t>(run.Between(1, 5));
  for (size_t i = 0; i < n; ++i) t += static_cast<char>('0' + (i == 0 && n > 1 ? run.Between(1, 9) : run.Between(0, 9)));
  if (run.Chance(50)) {
    t += '.';
    const size_t d = static_cast<size_t>(run.Between(1, 5));
    for (size_t i = 0; i < d; ++i) t += static_cast<char>('0' + run.Between(0, 9));
  }
  t += run.Chance(50) ? "E" : "e";
  if (run.Chance(60)) t += run.Chance(70) ? "-" : "+";
  static const std::vector<std::string> exponents = {"0", "3", "12", "300", "307", "308", "309", "320",
                                                     "323", "324", "325", "400", "5", ""};
  return t + run.Pick(exponents);
}

// Clipboard texts with exponents: past both ends of a double and of the
// reading's own range, open, or plain.
std::string ExponentClip(TModelRun& run) {
  static const std::vector<std::string> clips = {"1E-6000", "2.5E3", "1E400", "1E-400", "-4.2e-5", "1e99999",
                                                 "0E-6000", "-1E-5000", "1.7E308", "5E-324", "3E", "7.25e+2"};
  return run.Pick(clips);
}

// A text the currency editors read as an amount: 0, or a magnitude from
// 5E-324 to 1.7E308 (an exponent past the reading's range is none).
bool ReadsAsAmount(const std::string& s) {
  if (s.empty() || s == "+" || s == "-") return false;
  char* end = nullptr;
  const long double v = std::strtold(s.c_str(), &end);
  if (*end != '\0' || s.find_first_of("0123456789") == std::string::npos) return false;
  const std::string digits = s.substr(0, s.find_first_of("Ee"));
  if (digits.find_first_of("123456789") == std::string::npos) return true;
  const long double m = std::fabs(v);
  return m >= 5.0E-324L && m <= 1.7E308L;
}

// Whether the currency editors take a key that makes `text` of their
// text: a "-" alone, an amount, or one waiting for its exponent ("1E",
// "1E-"), with at most `decimals` decimals before the exponent; a decimal
// point whose digits are yet to come makes an amount in the making.
bool TakesAmountKey(std::string text, size_t at, char key, size_t decimals) {
  if (text == "-") return true;
  const size_t point = text.find('.');
  if (point != std::string::npos) {
    size_t exponent = text.find_first_of("Ee", point);
    if (exponent == std::string::npos) exponent = text.size();
    if (exponent - point - 1 > decimals) return false;
  }
  auto inMaking = [](const std::string& t) {
    if (ReadsAsAmount(t)) return true;
    const size_t e = t.find_first_of("Ee");
    if (e == std::string::npos || e == 0) return false;
    const std::string sign = t.substr(e + 1);
    return (sign.empty() || sign == "+" || sign == "-") && ReadsAsAmount(t.substr(0, e));
  };
  if (inMaking(text)) return true;
  if (key != '.') return false;
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  if (!digit(at + 1)) text.insert(at + 1, 1, '0');
  if (at == 0 || !digit(at - 1)) text.insert(at, 1, '0');
  return inMaking(text);
}

// An amount with an exponent typed key by key over the whole text of the
// standalone or the in-place currency editor, or pasted: each key is taken
// exactly when the text stays an amount (or one in the making), the rest
// are refused and leave the text; a paste stands or is taken back whole.
// Leaving stores the number the text says, or refuses a text that is no
// amount (an open exponent, a paste past the range) and keeps the value;
// never 0 or another number without a word.
void CurrencyExponentStep(TModelRun& run, TFixture& f) {
  const bool inplace = run.Chance(50);
  const bool paste = run.Chance(25);
  const std::string typed = paste ? ExponentClip(run) : AmountExponentTyping(run);
  std::string model;
  bool selected = true;
  if (!paste)
    for (char key : typed) {
      const std::string candidate = selected ? std::string(1, key) : model + key;
      if (TakesAmountKey(candidate, candidate.size() - 1, key, 4)) {
        model = candidate;
        selected = false;
      }
    }
  run.Note(std::string(inplace ? "in-place" : "standalone") + " currency, " + (paste ? "pasted '" : "typed '") +
           typed + "'");
  std::string shown, error;
  double value = 0, before = 0;
  bool closing = false;
  if (!inplace) {
    auto* edit = new ext::TcxCurrencyEdit(f.Form.get());
    edit->SetParent(f.Form.get());
    edit->SetBounds(10, 10, 200, 21);
    edit->Properties()->SetDecimalPlaces(4);
    edit->SetEditValue(Variant(1.5));
    before = 1.5;
    edit->SetFocus();
    PumpMessages();
    edit->SelectAll();
    const std::string start = edit->Text();
    if (paste) {
      Clipboard()->SetAsText(typed);
      PressKey('V', {ssCtrl});
    } else {
      TypeText(typed);
    }
    PumpMessages();
    shown = edit->Text();
    // A paste the editor cannot read as a double is taken back; one it
    // can may stand until the edit ends.
    if (paste) model = shown == typed ? typed : start;
    error = LeaveStandalone(run, f, edit);
    const Variant stored = edit->EditValue();
    value = VarIsNull(stored) ? std::nan("") : stored.AsDouble();
    edit->ValidateEdit(false);
    edit->SetVisible(false);
    PumpMessages();
  } else {
    auto* edit = ShowInplace<TdxInplaceCurrencyEdit>(f);
    edit->SetDecimalPlaces(4);
    edit->SetText("2");
    edit->SetModified(false);
    before = 2;
    edit->SetFocus();
    PumpMessages();
    edit->SelectAll();
    if (paste) {
      Clipboard()->SetAsText(typed);
      PressKey('V', {ssCtrl});
    } else {
      TypeText(typed);
    }
    PumpMessages();
    shown = edit->GetText();
    if (paste) model = shown == typed ? typed : "2";
    error = LeaveInplace(run, f, edit, closing);
    value = edit->GetValue();
    EndInplace(edit);
  }
  run.Note("shows '" + shown + "', stores " + FloatToStr(value) + (error.empty() ? "" : ", refused: " + error));
  run.CheckEqual(TModelRun::Fault("currency-exponent", "the text the keys left"), model, shown);
  if (closing) return;
  const bool amount = ReadsAsAmount(shown);
  const double meant = amount ? static_cast<double>(std::strtold(shown.c_str(), nullptr)) : 0;
  if (!error.empty()) {
    run.Check(!amount || !dxFloatHoldsText(shown, meant),
              TModelRun::Fault("currency-exponent", "the amount '" + shown + "' refused: " + error));
    // The in-place editor's value is its text: a refused one stays open
    // under the host's message, and nothing is stored.
    if (!inplace) run.Check(value == before, TModelRun::Fault("currency-exponent", "a refused amount changed the value"));
  } else {
    run.Check(amount, TModelRun::Fault("currency-exponent", "'" + shown + "' is no amount, yet " + FloatToStr(value) +
                                                               " was stored"));
    run.Check(value == meant, TModelRun::Fault("currency-exponent", "'" + shown + "' stored as " + FloatToStr(value)));
  }
}

// --- Caret and editing keys in the standalone mask editor -----------------------------------

// The standalone mask editor's caret as users see it: it covers one
// position (overwrite); a character typed on a position that takes it
// replaces it and the caret goes to the next position that takes
// characters (past literals, or to the end); on a literal the caret first
// moves right to such a position; Home goes to the first position, End to
// the end of the text; Left and Right go to the previous and the next
// position (Left stays on the first one, Right after the last goes to the
// end); Delete blanks the position under the caret, Backspace the one
// before it (Left, then Delete).
struct TMaskCaret {
  TPicture Picture;
  std::u32string Text;
  size_t Caret = 0;
  char32_t Blank = '_';

  size_t Size() const { return Text.size(); }
  size_t NextSlot(size_t from) const {
    while (from < Size() && !Picture.Slot[from]) ++from;
    return from;
  }
  void Left() {
    for (size_t i = Caret; i > 0; --i)
      if (Picture.Slot[i - 1]) {
        Caret = i - 1;
        return;
      }
  }
  void Right() {
    if (Caret < Size()) Caret = NextSlot(Caret + 1);
  }
  void Delete() {
    if (Caret < Size() && Picture.Slot[Caret]) Text[Caret] = Blank;
  }
  void Type(char32_t c) {
    if (Caret < Size() && !Picture.Slot[Caret]) Caret = NextSlot(Caret);
    if (Caret >= Size()) return;
    std::u32string one = StandardMaskTyped(TPicture{std::u32string(1, Blank), {Picture.Slot[Caret]},
                                                    {Picture.Case[Caret]}},
                                           std::u32string(1, c));
    if (one[0] == Blank && c != Blank) return;
    Text[Caret] = one[0];
    Caret = NextSlot(Caret + 1);
  }
  void Apply(const TKeyAction& a) {
    switch (a.Key) {
    case TEditKey::Type:
      for (char32_t c : Chars(a.Text)) Type(c);
      break;
    case TEditKey::Home: Caret = NextSlot(0); break;
    case TEditKey::End: Caret = Size(); break;
    case TEditKey::Left: Left(); break;
    case TEditKey::Right: Right(); break;
    case TEditKey::Backspace:
      Left();
      Delete();
      break;
    case TEditKey::Delete: Delete(); break;
    default: break;
    }
  }
};

// The standalone mask editor with a positional mask: characters typed,
// Home, End, Left, Right, Backspace and Delete in any order, the text and
// the caret checked after every key against the picture's rules; the
// value the text gives shows the same text again.
void StandaloneMaskKeysStep(TModelRun& run, TFixture& f) {
  static const std::vector<std::string> masks = {"00\\00;0;_", "(000) 000-0000;1;_", ">LL-00;1;_", "0\\0\\0-AA;0;_",
                                                 "CC\\C0;1;*",  "<LLL 000;0;_",       "00/00;0;_",  "LL-LL;1;_"};
  const std::string mask = gForcedMask ? *gForcedMask : run.Pick(masks);
  TMaskCaret model;
  model.Picture = ReadPicture(mask);
  model.Blank = static_cast<char32_t>(mask.back());
  model.Text = model.Picture.Empty;
  model.Caret = model.NextSlot(0);
  std::vector<TKeyAction> keys;
  if (gForcedKeyActions) {
    keys = *gForcedKeyActions;
  } else {
    static const std::vector<std::string> pieces = {"1", "0", "9", "a", "Q", "x", "-", " ", "42", "z7",
                                                    "\xF0\x9F\x98\x80"};
    const size_t n = static_cast<size_t>(run.Between(1, 14));
    for (size_t i = 0; i < n; ++i) {
      static const TEditKey kinds[] = {TEditKey::Type, TEditKey::Type, TEditKey::Type,  TEditKey::Home,
                                       TEditKey::End,  TEditKey::Left, TEditKey::Right, TEditKey::Backspace,
                                       TEditKey::Delete};
      TKeyAction a;
      a.Key = kinds[run.Below(std::size(kinds))];
      if (a.Key == TEditKey::Type) a.Text = run.Pick(pieces);
      keys.push_back(a);
    }
  }
  auto* edit = OpenStandardMask(f, mask);
  run.Note("standalone mask '" + mask + "', shows '" + edit->InnerText() + "', keys '" + KeysName(keys) + "'");
  for (const TKeyAction& a : keys) {
    const std::string before = edit->InnerText();
    PressKeys({a});
    model.Apply(a);
    const std::string shown = edit->InnerText();
    run.Check(Whole(shown), TModelRun::Fault("mask-keys", "'" + KeyName(a) + "' split a character: '" + shown + "'"));
    run.CheckEqual(TModelRun::Fault("mask-keys", "the text after '" + KeyName(a) + "' on '" + before + "'"),
                   Utf8(model.Text), shown);
    run.CheckEqual(TModelRun::Fault("mask-keys", "the caret after '" + KeyName(a) + "' on '" + before + "'"),
                   std::to_string(model.Caret), std::to_string(edit->SelStart()));
  }
  const std::string shown = edit->InnerText();
  const std::string error = Refusal(f, [&] { f.Other->SetFocus(); });
  run.Note("stores '" + VarToStr(edit->EditValue()) + "'" + (error.empty() ? "" : ", refused: " + error));
  if (error.empty()) {
    edit->SetFocus();
    PumpMessages();
    run.CheckEqual(TModelRun::Fault("mask-keys", "the text its value shows again"), BlanksAsSpaces(shown, mask),
                   BlanksAsSpaces(edit->InnerText(), mask));
  }
  edit->ValidateEdit(false);
  edit->SetEditValue(Null());
  edit->SetVisible(false);
  PumpMessages();
}

// --- The runs ---------------------------------------------------------------------------------

// The regional settings of a step: English (m/d/yyyy) or Ukrainian
// (dd.mm.yyyy) dates, with a full stop for the decimal point.
void UseLocale(bool ukrainian) {
  FormatSettings().DateSeparator = ukrainian ? '.' : '/';
  FormatSettings().ShortDateFormat = ukrainian ? "dd.mm.yyyy" : "m/d/yyyy";
  FormatSettings().DecimalSeparator = '.';
  FormatSettings().ThousandSeparator = ',';
  if (gSystem) {
    gSystem->DateFormat = ukrainian ? "dd.mm.yyyy" : "m/d/yyyy";
    gSystem->Names = TFormatSettings{};
  }
  ed::cxFreeFormatController();
}

void Step(TModelRun& run, TFixture& f) {
  const bool ukrainian = run.Chance(40);
  TFormatSettingsOverride keep(FormatSettings());
  UseLocale(ukrainian);
  // Steps of the second vocabulary: long-form dates, exponents in the
  // currency editors, caret keys in the mask editor.
  if (run.Chance(16)) {
    switch (run.Below(4)) {
    case 0: run.Step("type or paste a date of a named locale's form into a date editor"); LongDateStep(run, f); break;
    case 1: run.Step("type or paste an amount with an exponent into a currency editor"); CurrencyExponentStep(run, f); break;
    case 3:
      run.Step("type, paste and select with caret keys in the in-place mask editor");
      InplaceMaskKeysStep(run, f);
      break;
    default: run.Step("type with caret and editing keys in the standalone mask editor"); StandaloneMaskKeysStep(run, f); break;
    }
    ed::cxFreeFormatController();
    return;
  }
  switch (run.Below(16)) {
  case 15: run.Step("type, paste and break lines in a memo with MaxLength"); MemoStep(run, f); break;
  case 14: run.Step("step an integer spin by keys and the wheel to its ends"); SpinKeysStep(run, f); break;
  case 11: run.Step("step through a pick list while the host changes its items"); PickStep(run, f); break;
  case 12: run.Step("focus and leave a float the program set"); FloatValueStep(run, f); break;
  case 13: run.Step("type into the standalone mask editor"); StandaloneMaskStep(run, f); break;
  case 10: run.Step("type or paste an amount with thousands separators into a currency editor"); AmountStep(run, f); break;
  case 0: run.Step("type into a text edit"); TextEditStep(run, f); break;
  case 1: run.Step("type a date into the date editor"); StandaloneDateStep(run, f, ukrainian); break;
  case 2: run.Step("type a number into the spin editor"); StandaloneSpinStep(run, f); break;
  case 3: run.Step("type a date into the in-place date editor"); InplaceDateStep(run, f, ukrainian); break;
  case 4:
    run.Step("type an amount into the in-place currency editor");
    InplaceNumberStep<TdxInplaceCurrencyEdit>(run, f, "in-place currency");
    break;
  case 5:
    run.Step("type a number into the in-place float spin");
    InplaceNumberStep<TdxInplaceSpinEdit>(run, f, "in-place float spin");
    break;
  case 6: run.Step("type an amount into the currency editor"); StandaloneCurrencyStep(run, f); break;
  case 7: run.Step("type or compute a number in the calc edit"); StandaloneCalcStep(run, f); break;
  case 8: run.Step("type or compute a number in the in-place calc edit"); InplaceCalcStep(run, f); break;
  default: run.Step("type or set a value in the in-place mask editor"); InplaceMaskStep(run, f); break;
  }
  ed::cxFreeFormatController();
}

std::vector<TModuleStep> Modules() {
  std::vector<TModuleStep> modules;
  std::vector<std::string> platform;
  for (const TModuleStep& step : PlatformModules()) platform.push_back(step.Name);
  auto add = [&](const std::vector<TModuleStep>& steps) {
    for (const TModuleStep& step : steps) {
      bool known = false;
      for (const std::string& name : platform) known = known || name == step.Name;
      for (const TModuleStep& added : modules) known = known || added.Name == step.Name;
      if (!known) modules.push_back(step);
    }
  };
  add(InplaceProgramModules());
  add(tarnel::lookandfeel::LookAndFeelModules());
  add(ed::EditorsModules());
  add(ext::EditorsExtModules());
  return modules;
}

// A fixed run: one step of a kind with a chosen text, under a locale.
std::function<void(TModelRun&)> Scenario(bool ukrainian, std::string text,
                                         void (*step)(TModelRun&, TFixture&, bool)) {
  return [=](TModelRun& run) {
    TMemoryClipboard clipboard;
    TServiceOverride<TClipboardService> useClipboard(clipboard);
    TFormatSettingsOverride keep(FormatSettings());
    TFixture f;
    UseLocale(ukrainian);
    gForced = &text;
    try {
      run.Step("type '" + text + "'");
      step(run, f, ukrainian);
    } catch (...) {
      gForced = nullptr;
      throw;
    }
    gForced = nullptr;
  };
}

std::function<void(TModelRun&)> MaskScenario(std::string mask, std::string text, bool isValue) {
  return [=](TModelRun& run) {
    TFormatSettingsOverride keep(FormatSettings());
    TFixture f;
    UseLocale(false);
    gForcedMask = &mask;
    gForced = isValue ? nullptr : &text;
    gForcedValue = isValue ? &text : nullptr;
    try {
      run.Step("mask '" + mask + "' with '" + text + "'");
      InplaceMaskStep(run, f);
    } catch (...) {
      gForcedMask = gForced = gForcedValue = nullptr;
      throw;
    }
    gForcedMask = gForced = gForcedValue = nullptr;
  };
}

void StandaloneDate(TModelRun& run, TFixture& f, bool ukrainian) { StandaloneDateStep(run, f, ukrainian); }
void InplaceDate(TModelRun& run, TFixture& f, bool ukrainian) { InplaceDateStep(run, f, ukrainian); }
void InplaceCurrency(TModelRun& run, TFixture& f, bool) {
  InplaceNumberStep<TdxInplaceCurrencyEdit>(run, f, "in-place currency");
}
void InplaceSpin(TModelRun& run, TFixture& f, bool) {
  InplaceNumberStep<TdxInplaceSpinEdit>(run, f, "in-place float spin");
}
void TextEdit(TModelRun& run, TFixture& f, bool) { TextEditStep(run, f); }

// A fixed run of a calc edit: the text it starts from and the keys pressed
// on its keypad, or the text pasted into the standalone one.
std::function<void(TModelRun&)> CalcScenario(bool inplace, std::string start, std::string keys, bool paste = false) {
  return [=](TModelRun& run) {
    TMemoryClipboard clipboard;
    TServiceOverride<TClipboardService> useClipboard(clipboard);
    TFormatSettingsOverride keep(FormatSettings());
    TFixture f;
    UseLocale(false);
    gForcedStart = &start;
    (paste ? gForcedClip : gForcedKeys) = &keys;
    try {
      run.Step((paste ? "paste '" : "keypad '") + keys + "' on '" + start + "'");
      if (inplace) InplaceCalcStep(run, f);
      else StandaloneCalcStep(run, f);
    } catch (...) {
      gForcedStart = gForcedKeys = gForcedClip = nullptr;
      throw;
    }
    gForcedStart = gForcedKeys = gForcedClip = nullptr;
  };
}

// A text typed into the standalone calc edit at `start`, the keypad opened
// on it and given `keys`, then the form closed over it.
std::function<void(TModelRun&)> CalcTypedScenario(std::string start, std::string typed, std::string keys) {
  return [=](TModelRun& run) {
    TMemoryClipboard clipboard;
    TServiceOverride<TClipboardService> useClipboard(clipboard);
    TFormatSettingsOverride keep(FormatSettings());
    TFixture f;
    UseLocale(false);
    gForcedStart = &start;
    gForced = &typed;
    gForcedKeys = &keys;
    gForcedFormClose = true;
    try {
      run.Step("'" + typed + "' typed on '" + start + "', keypad '" + keys + "', the form closes");
      StandaloneCalcStep(run, f);
    } catch (...) {
      gForcedStart = gForced = gForcedKeys = nullptr;
      gForcedFormClose = false;
      throw;
    }
    gForcedStart = gForced = gForcedKeys = nullptr;
    gForcedFormClose = false;
  };
}

// Points a scenario's forced input at `value` for one fixed run.
template <class T> class TForced {
public:
  TForced(const T*& slot, const T* value) : FSlot(slot) { FSlot = value; }
  ~TForced() { FSlot = nullptr; }
  TForced(const TForced&) = delete;
  TForced& operator=(const TForced&) = delete;

private:
  const T*& FSlot;
};

// A fixed run of one step under the month-first locale.
std::function<void(TModelRun&)> Fixed(std::string title, std::function<void(TModelRun&, TFixture&)> body) {
  return [=](TModelRun& run) {
    TMemoryClipboard clipboard;
    TServiceOverride<TClipboardService> useClipboard(clipboard);
    TFormatSettingsOverride keep(FormatSettings());
    TFixture f;
    UseLocale(false);
    run.Step(title);
    body(run, f);
  };
}

std::function<void(TModelRun&)> DateKeysScenario(std::vector<TKeyAction> keys) {
  return Fixed("keys '" + KeysName(keys) + "' in the date editor", [keys](TModelRun& run, TFixture& f) {
    TForced<std::vector<TKeyAction>> force(gForcedKeyActions, &keys);
    StandaloneDateStep(run, f, false);
  });
}

std::function<void(TModelRun&)> TextKeysScenario(std::string start, std::vector<TKeyAction> keys,
                                                 bool inplace = false) {
  return Fixed("keys '" + KeysName(keys) + "' on '" + start + "' in " + (inplace ? "an in-place" : "a") + " text edit",
               [start, keys, inplace](TModelRun& run, TFixture& f) {
                 TForced<std::string> forceStart(gForcedValue, &start);
                 TForced<std::vector<TKeyAction>> forceKeys(gForcedKeyActions, &keys);
                 TForced<bool> forceInplace(gForcedInplace, &inplace);
                 TextEditStep(run, f);
               });
}

std::function<void(TModelRun&)> CurrencyKeysScenario(std::vector<TKeyAction> keys) {
  return Fixed("keys '" + KeysName(keys) + "' in the currency editor", [keys](TModelRun& run, TFixture& f) {
    TForced<std::vector<TKeyAction>> force(gForcedKeyActions, &keys);
    StandaloneCurrencyStep(run, f);
  });
}

std::function<void(TModelRun&)> PickScenario(TPickPlan plan) {
  return Fixed("a pick run", [plan](TModelRun& run, TFixture& f) {
    TForced<TPickPlan> force(gForcedPick, &plan);
    PickStep(run, f);
  });
}

std::function<void(TModelRun&)> FloatScenario(double value) {
  return Fixed("a float set", [value](TModelRun& run, TFixture& f) {
    TForced<double> force(gForcedDouble, &value);
    FloatValueStep(run, f);
  });
}

std::function<void(TModelRun&)> LongDateScenario(TLongDatePlan plan) {
  return Fixed("a date of a named locale's form", [plan](TModelRun& run, TFixture& f) {
    TForced<TLongDatePlan> force(gForcedLongDate, &plan);
    LongDateStep(run, f);
  });
}

std::function<void(TModelRun&)> StandaloneMaskScenario(std::string mask, std::string typed) {
  return Fixed("standalone mask '" + mask + "', typed '" + typed + "'", [mask, typed](TModelRun& run, TFixture& f) {
    TForced<std::string> forceMask(gForcedMask, &mask);
    TForced<std::string> forceText(gForced, &typed);
    StandaloneMaskStep(run, f);
  });
}

} // namespace

std::function<void(TModelRun&)> InplaceMaskKeysScenario(std::string mask, std::vector<TKeyAction> keys) {
  return Fixed("in-place mask '" + mask + "', keys '" + KeysName(keys) + "'", [mask, keys](TModelRun& run, TFixture& f) {
    TForced<std::string> forceMask(gForcedMask, &mask);
    TForced<std::vector<TKeyAction>> forceKeys(gForcedKeyActions, &keys);
    InplaceMaskKeysStep(run, f);
  });
}

int main(int argc, char** argv) {
  TModelFuzzTarget target;
  target.Name = "editorvalues";
  target.Modules = Modules();
  target.Steps = 25;
  target.Scenarios = {
      {"a letter at a digit position", MaskScenario("!99;0;_", "a_", true)},
      {"a value's blank", MaskScenario("99;0;_", "_1", true)},
      {"a literal digit typed through", MaskScenario("00\\00;0;_", "1001", false)},
      {"digits past a literal digit", MaskScenario("000.100.000.000;0;_", "1921000", false)},
      {"a day-first date in a month-first locale", Scenario(false, "31/12/2020", StandaloneDate)},
      {"a year-first date", Scenario(false, "2020-12-31", StandaloneDate)},
      {"no month 99", Scenario(false, "99/99/9999", StandaloneDate)},
      {"a five-digit year in place", Scenario(true, "31.12.10000", InplaceDate)},
      {"a year a digit too long in place", Scenario(true, "05.03.20245", InplaceDate)},
      {"a year two digits too long in place", Scenario(true, "05.03.202412", InplaceDate)},
      {"a lone number in place", Scenario(true, "5", InplaceDate)},
      {"a lone zero in place", Scenario(true, "0", InplaceDate)},
      {"a lone number", Scenario(true, "12", StandaloneDate)},
      {"an amount a double cannot hold", Scenario(false, "99999999999999.99", InplaceCurrency)},
      {"an amount of sixteen digits", Scenario(false, "12345678901234.56", InplaceCurrency)},
      {"a float of seventeen digits", Scenario(false, "1234567890123.4567", InplaceSpin)},
      {"a character outside the BMP at MaxLength", Scenario(false, "ab\xF0\x9F\x98\x80", TextEdit)},
      {"characters outside the BMP typed into a mask", MaskScenario("CCCC;1;_", "\xF0\x9F\x98\x80x\xF0\x9F\x98\x80", false)},
      {"a quotient below the smallest double", CalcScenario(false, "1E-300", "/1000000000000=/1000000000000=")},
      {"a quotient below the smallest double in place", CalcScenario(true, "1E-300", "/1000000000000=/1000000000000=")},
      {"a product beyond the largest double in place", CalcScenario(true, "1E300", "*99999999=")},
      {"a zero typed twice on the keypad in place", CalcScenario(true, "5", "*100=")},
      {"a word pasted into the calc edit", CalcScenario(false, "1.5", "two", true)},
      {"a number past the range typed, the keypad open", CalcTypedScenario("1E300", "1,71E709", "")},
      {"an exponent left open, the keypad open", CalcTypedScenario("12", "+0 ,17\xF0\x9F\x98\x80" "1+e ", "")},
      {"a key refused on a literal, then the next literal", MaskScenario("000.100.000.000;0;_", "900. .19", false)},
      {"a first digit, End, the rest of a day-first date",
       DateKeysScenario({{TEditKey::Type, "3"}, {TEditKey::End, {}}, {TEditKey::Type, "1/12/2020"}})},
      {"a month digit the mask refuses, then Backspace",
       DateKeysScenario({{TEditKey::Type, "13"}, {TEditKey::Backspace, {}}})},
      {"a day-first date with its last digit taken back",
       DateKeysScenario({{TEditKey::Type, "31/12/2021"}, {TEditKey::Backspace, {}}, {TEditKey::Type, "0"}})},
      {"Backspace before the separator the mask put in, then a separator",
       DateKeysScenario({{TEditKey::Type, "7523/2193"}, {TEditKey::Left, {}}, {TEditKey::Left, {}},
                         {TEditKey::Left, {}}, {TEditKey::Left, {}}, {TEditKey::Left, {}}, {TEditKey::Left, {}},
                         {TEditKey::Left, {}}, {TEditKey::Backspace, {}}, {TEditKey::Type, "/"}})},
      {"Backspace in a day-first date's day, then a separator",
       DateKeysScenario({{TEditKey::Type, "20908/6264"}, {TEditKey::Left, {}}, {TEditKey::Left, {}},
                         {TEditKey::Left, {}}, {TEditKey::Left, {}}, {TEditKey::Left, {}}, {TEditKey::Left, {}},
                         {TEditKey::Left, {}}, {TEditKey::Backspace, {}}, {TEditKey::Type, "/"},
                         {TEditKey::End, {}}})},
      {"a shorter list given under the open list", PickScenario({false, false, 2, "Apple", {0, 2, 2, 2, 5, 1, 2, 6}})},
      {"a shorter list given under the open drop-down list",
       PickScenario({false, true, 2, "Apple", {0, 2, 2, 2, 5, 1, 2, 6}})},
      {"Esc on the combo box's list opened over a text no item holds",
       PickScenario({true, false, 2, "Apple", {2, 5, 1, 5, 5, 0, 2, 7}})},
      {"Backspace after a character outside the BMP",
       TextKeysScenario("a\xF0\x9F\x98\x80", {{TEditKey::End, {}}, {TEditKey::Backspace, {}}})},
      {"Left over a character outside the BMP",
       TextKeysScenario("\xF0\x9F\x98\x80", {{TEditKey::End, {}}, {TEditKey::Left, {}}})},
      {"Shift+Left after a select-all and an empty paste in place",
       TextKeysScenario("b",
                        {{TEditKey::Paste, ""}, {TEditKey::ShiftLeft, {}}, {TEditKey::Backspace, {}},
                         {TEditKey::Home, {}}, {TEditKey::ShiftRight, {}}, {TEditKey::End, {}},
                         {TEditKey::Delete, {}}, {TEditKey::Paste, ""}},
                        true)},
      {"a point typed first, the whole part after Home",
       CurrencyKeysScenario({{TEditKey::Type, ".2"}, {TEditKey::Home, {}}, {TEditKey::Type, "3"}})},
      {"a float whose shortest text ends in 3", FloatScenario(16577.880939934053)},
      {"a subnormal float", FloatScenario(2.5e-320)},
      {"a literal digit passed by in the standalone mask editor", StandaloneMaskScenario("00\\00;0;_", "1001")},
      {"digits past literal digits in the standalone mask editor",
       StandaloneMaskScenario("00/31/20260.000.000.000;0;_", "1921132011111")},
      {"an upper-case mask with a saved literal letter", MaskScenario(">LL\\A;1;_", "ab", true)},
      {"a saved literal letter typed", MaskScenario("LL\\A;1;_", "AB", false)},
      {"a saved literal between any characters typed", MaskScenario("CCC-CCC;1;_", "A-1B2C", false)},
      {"a selection grown left by Shift+Left, shrunk by Shift+Right in the in-place mask editor",
       InplaceMaskKeysScenario("CCCC;1;_", {{TEditKey::Type, "a"}, {TEditKey::ShiftLeft, {}},
                                            {TEditKey::ShiftRight, {}}})},
      {"Backspace after a character outside the BMP at the end of the in-place mask editor",
       InplaceMaskKeysScenario("CCCC;1;_", {{TEditKey::Type, "1Q(\xF0\x9F\x98\x80"}, {TEditKey::Backspace, {}}})},
      {"a German long form typed into the date editor",
       LongDateScenario({1, true, false, true, EncodeDate(6441, 12, 26)})},
      {"a Japanese long form typed into the date editor, its month's literal again",
       LongDateScenario({2, true, false, true, EncodeDate(2026, 12, 17)})},
  };
  target.Run = [](TModelRun& run) {
    TMemoryClipboard clipboard;
    TServiceOverride<TClipboardService> useClipboard(clipboard);
    TFixture f;
    for (size_t i = 0; i < run.Steps(); ++i) Step(run, f);
  };
  return ModelFuzzMain(argc, argv, target);
}
