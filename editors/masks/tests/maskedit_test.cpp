// The masked editor in use with each mask kind: typing character by
// character, completion of fixed text, Backspace and Delete, caret keys,
// pastes that fit and pastes that do not, and validation of the value.
#include "editors/masks/maskedit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editors/properties/defaultvaluesprovider.h"
#include "editors/properties/editrepository.h"
#include "platform/controls/edit.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;

// A repository item of mask edit settings.
class TMaskEditItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TMaskEditItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  // The class answered here decides which kind of settings the item holds.
  // ARepositoryItemComingOrGoingKeepsTheCaret casts the item's Properties() to
  // TcxMaskEditProperties and relies on this answer.
  TClass GetPropertiesClass() const override { return &TcxMaskEditProperties::StaticClass(); }
};
IMPLEMENT_CLASS(TMaskEditItem)

namespace {

// Answers every message box at once, so that an unexpected error box
// cannot stop a test.
class TSilentBoxes : public TMessageBoxService {
public:
  // Records the text and answers IDOK at once, without waiting for a user. The record matters as
  // much as the answer, because TearDown fails the test when a text is left in it.
  int Show(void*, const std::string& text, const std::string&, unsigned) override {
    Texts.push_back(text);
    return IDOK;
  }
  // Texts of the boxes shown since the last clear. A test that expects an error on leaving an
  // incomplete text has to clear this before it ends.
  std::vector<std::string> Texts;
};

// Fixture with a shown form holding the mask editor under test and a plain edit beside it. The
// plain edit exists to take the focus away, since much of the behaviour tested here happens on
// entering or leaving the masked editor.
class MaskEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Pins the separators on a copy of the current settings, so that expected texts such as
    // "12/34" do not depend on the regional settings of the machine.
    TFormatSettings settings = FormatSettings();
    settings.DateSeparator = '/';
    settings.TimeSeparator = ':';
    FLocale = std::make_unique<TFormatSettingsOverride>(settings);
    // SetService hands back the service it replaces, and both are kept for TearDown. The
    // replacements go in before the form exists, so everything the editor does in a test meets
    // them.
    FPreviousClipboard = SetService<TClipboardService>(&FClipboard);
    FPreviousBoxes = SetService<TMessageBoxService>(&Boxes);
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 320, 200);
    Edit = new TcxMaskEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 100, 21);
    Form->Show();
    // Starts with the focus elsewhere, so that the first Focus() of a test is a real entry into
    // the editor.
    Other->SetFocus();
    PumpMessages();
  }
  // The form goes first, while the replaced services are still installed, so a box raised during
  // its destruction is recorded too. The check comes last and, on failure, prints the texts of the
  // unexpected boxes.
  void TearDown() override {
    Form.reset();
    SetService<TClipboardService>(FPreviousClipboard);
    SetService<TMessageBoxService>(FPreviousBoxes);
    EXPECT_EQ(Boxes.Texts, std::vector<std::string>{});
  }
  void Focus() {
    Edit->SetFocus();
    PumpMessages();
  }
  // Moves the focus to the plain edit, which makes the masked editor check and post its text. The
  // table tests call it at the start of each case, so that mask and value are set while the editor
  // is unfocused.
  void Leave() {
    Other->SetFocus();
    PumpMessages();
  }
  // Runs a script: plain characters are typed; {BS} {DEL} {LEFT} {RIGHT}
  // {HOME} {END} {CTRLLEFT} press keys; {SEL:s,l} selects; {CHAR:hex}
  // sends one character message (half a surrogate pair, say);
  // {PASTE:text} pastes through the clipboard.
  void Run(const std::string& script) {
    // i stands at the start of the next step. Each pass uses up either a run of plain characters
    // or one braced token, so "{HOME}12{BS}" takes three passes. An opening brace therefore cannot
    // be typed, and the text of a PASTE token cannot contain a closing one.
    size_t i = 0;
    while (i < script.size()) {
      if (script[i] != '{') {
        // The run reaches to the next brace or the end of the script. In UTF-8 the byte of a brace
        // does not occur inside a longer character, so a character beyond ASCII is not cut in two.
        size_t j = i + 1;
        while (j < script.size() && script[j] != '{') ++j;
        TypeText(script.substr(i, j - i));
        PumpMessages();
        i = j;
        continue;
      }
      // Precondition: each opening brace has its closing one. For "{SEL:2,0}" at i = 0, close is
      // 8, the token is the 7 characters "SEL:2,0", and i moves on to 9.
      size_t close = script.find('}', i);
      std::string token = script.substr(i + 1, close - i - 1);
      i = close + 1;
      if (token == "BS") PressKey(VK_BACK);
      else if (token == "DEL") PressKey(VK_DELETE);
      else if (token == "LEFT") PressKey(VK_LEFT);
      else if (token == "RIGHT") PressKey(VK_RIGHT);
      else if (token == "HOME") PressKey(VK_HOME);
      else if (token == "END") PressKey(VK_END);
      else if (token == "CTRLLEFT") PressKey(VK_LEFT, {ssCtrl});
      else if (token.rfind("SEL:", 0) == 0) {
        // In "SEL:2,0" the comma is at 5, so the start is the one character from 4, "2", and the
        // length is what follows the comma, "0". The start is set first because the length counts
        // from it.
        size_t comma = token.find(',');
        Edit->SetSelStart(std::stoi(token.substr(4, comma - 4)));
        Edit->SetSelLength(std::stoi(token.substr(comma + 1)));
      } else if (token.rfind("CHAR:", 0) == 0) {
        // Posts a single UTF-16 unit given in hex, so "CHAR:D83D" delivers 0xD83D without its
        // other half. It is posted to the inner control, which receives the typing, and is handled
        // by the PumpMessages at the end of this pass.
        PostMessageW(Edit->InnerTextEdit()->GetControl()->Handle(), WM_CHAR, std::stoul(token.substr(5), nullptr, 16), 1);
      } else if (token.rfind("PASTE:", 0) == 0) {
        // The clipboard is the in-memory one installed by SetUp, so the paste sees just this text,
        // and the system clipboard plays no part.
        Clipboard()->SetAsText(token.substr(6));
        Edit->InnerTextEdit()->GetControl()->Perform(WM_PASTE, 0, 0);
      } else {
        // A misspelt token fails the test instead of being passed over, which would let a case
        // succeed without doing its step.
        ADD_FAILURE() << "unknown step " << token;
      }
      // Lets the step take full effect before the next one, which may depend on the caret or text
      // it leaves.
      PumpMessages();
    }
  }
  // The text in the inner control, literals and blanks included. It can differ from the edit
  // value, for instance when the mask does not save its literals.
  std::string Shown() { return Edit->InnerText(); }

  TSilentBoxes Boxes;
  TFormPtr<TForm> Form;
  // Both edits are created with the form as owner. Tests do not delete them, and the pointers are
  // not valid once TearDown has reset Form.
  TcxMaskEdit* Edit = nullptr;
  TEdit* Other = nullptr;

private:
  TMessageBoxService* FPreviousBoxes = nullptr;
  std::unique_ptr<TFormatSettingsOverride> FLocale;
  TMemoryClipboard FClipboard;
  TClipboardService* FPreviousClipboard = nullptr;
};

// One row of the typing table: kind, mask and value are set while the editor is unfocused, the
// script runs after it gets the focus, and the last four fields are compared with the result.
struct TTypingCase {
  const char* name;
  TcxEditMaskKind kind;
  std::string mask;
  std::string value;
  std::string script;
  std::string shown;
  // Counted in characters, not UTF-16 units: after "😀x" the caret is at 2, although the text takes
  // three units.
  int selStart;
  // In a standard mask this is 1 while the caret covers a position and 0 once it is past the last
  // one. With the regular expression kinds the caret is a plain insertion point, so it is 0 unless
  // a selection remains.
  int selLength;
  int beeps;
};

// The rows follow one text through one script. For "Delete over a selection", positions 1 to 3 of
// "12/34" are '2', '/' and '3'; the two slots go blank and the literal stays, giving "1_/_4". For
// "a completed literal typed again", typing 1 makes M the one possible next character, so it is
// completed; the typed M steps over it, and 5 ends the text as "1M5".
TEST_F(MaskEditTest, TypingCaretKeysDeletionAndPasteInEachKind) {
  const TTypingCase cases[] = {
      // Standard mask: overwrite, the caret covers one position, literals skipped.
      {"digits fill both halves past the separator", emkStandard, "00/00", "", "{HOME}1234", "12/34", 5, 0, 0},
      {"a letter in a digit slot is refused", emkStandard, "00/00", "", "{HOME}1a", "1_/__", 1, 1, 1},
      {"typing on a literal goes on past it", emkStandard, "00/00", "12/34", "{SEL:2,0}5", "12/54", 4, 1, 0},
      {"slots convert the case", emkStandard, ">LL", "", "{HOME}ab", "AB", 2, 0, 0},
      {"Backspace past the separator blanks the digit before it", emkStandard, "00/00", "12/34", "{SEL:3,0}{BS}",
       "1_/34", 1, 1, 0},
      {"Delete over a selection blanks only the slots", emkStandard, "00/00", "12/34", "{SEL:1,3}{DEL}", "1_/_4", 1,
       1, 0},
      {"Left skips literals", emkStandard, "00/00", "12/34", "{SEL:3,0}{LEFT}", "12/34", 1, 1, 0},
      {"Right skips literals", emkStandard, "00/00", "12/34", "{SEL:1,0}{RIGHT}", "12/34", 3, 1, 0},
      {"Home goes past leading literals", emkStandard, "(00)", "(12)", "{END}{HOME}", "(12)", 1, 1, 0},
      {"Ctrl+Left goes to the start, not a word left", emkStandard, "(00) 00", "(12) 34", "{END}{CTRLLEFT}",
       "(12) 34", 1, 1, 0},
      {"a fitting paste fills positions past literals", emkStandard, "00/00", "", "{HOME}{PASTE:1234}", "12/34", 4,
       1, 0},
      {"a paste that does not fit changes nothing", emkStandard, "00/00", "12/34", "{SEL:0,0}{PASTE:ab}", "12/34",
       0, 1, 1},
      // A character beyond the Basic Multilingual Plane is one character.
      {"a character beyond the BMP fills one slot", emkStandard, "CC", "", "{HOME}😀x", "😀x", 2, 0, 0},
      {"a slot that cannot take it refuses it whole", emkStandard, ">LL", "", "{HOME}😀x", "X_", 1, 1, 1},
      {"half a pair is refused", emkStandard, "CC", "", "{HOME}{CHAR:D83D}x", "x_", 1, 1, 1},
      {"the second half alone is refused", emkStandard, "CC", "", "{HOME}{CHAR:DE00}x", "x_", 1, 1, 1},
      // Regular expression: insert, the automaton decides each character.
      {"letters refused by digits", emkRegExpr, "\\d+", "", "1a2", "12", 2, 0, 1},
      {"a digit inserted between digits", emkRegExpr, "\\d+", "12", "{SEL:1,0}3", "132", 2, 0, 0},
      {"no completion in the plain kind", emkRegExpr, "\\d\\d-\\d", "", "12", "12", 2, 0, 0},
      {"the separator typed by hand", emkRegExpr, "\\d\\d-\\d", "", "12-3", "12-3", 4, 0, 0},
      {"Backspace at the end", emkRegExpr, "\\d+", "123", "{END}{BS}", "12", 2, 0, 0},
      {"Delete at the start", emkRegExpr, "\\d+", "123", "{HOME}{DEL}", "23", 0, 0, 0},
      {"Backspace with nothing before the caret", emkRegExpr, "\\d+", "12", "{HOME}{BS}", "12", 0, 0, 1},
      {"a tail that no longer fits is dropped", emkRegExpr, "a\\d|bx", "a1", "{SEL:0,1}b", "b", 1, 0, 0},
      // Deleting never drops the rest of the text: what no longer fits the
      // expression stays for the check on leaving, and keys go in as typed
      // until the text fits again.
      {"Backspace keeps a rest that no longer fits", emkRegExpr, "ab|c", "ab", "{SEL:1,0}{BS}", "b", 0, 0, 0},
      {"Delete keeps a rest that no longer fits", emkRegExpr, "ab|c", "ab", "{HOME}{DEL}", "b", 0, 0, 0},
      {"deleting a selection keeps a rest that no longer fits", emkRegExpr, "ab|c", "ab", "{SEL:0,1}{BS}", "b", 0,
       0, 0},
      {"a key typed back before a rest that did not fit", emkRegExpr, "ab|c", "ab", "{SEL:1,0}{BS}a", "ab", 1, 0,
       0},
      {"a refused character keeps the selection's text", emkRegExpr, "\\d+", "123", "{SEL:0,1}x", "123", 0, 1, 1},
      {"case-insensitive literals take the mask's case", emkRegExpr, "ABC", "", "abc", "ABC", 3, 0, 0},
      {"a fitting paste", emkRegExpr, "\\d+", "12", "{END}{PASTE:45}", "1245", 4, 0, 0},
      {"a paste that does not fit changes nothing", emkRegExpr, "\\d+", "12", "{END}{PASTE:4x}", "12", 2, 0, 1},
      {"a character beyond the BMP in a regular expression", emkRegExpr, "..", "", "😀x", "😀x", 2, 0, 0},
      {"beyond the BMP inserted before the tail", emkRegExpr, ".+", "ab", "{SEL:1,0}😀", "a😀b", 2, 0, 0},
      {"beyond the BMP refused by a class", emkRegExpr, "\\w+", "", "😀x", "x", 1, 0, 1},
      // Regular expression with completion of the literals it forces.
      {"the empty text shows the starting literal", emkRegExprEx, "\\(\\d\\d\\d\\)", "", "", "(", 1, 0, 0},
      {"the closing literal is completed", emkRegExprEx, "\\(\\d\\d\\d\\)", "", "{END}123", "(123)", 5, 0, 0},
      {"Backspace takes the completed literal with the digit", emkRegExprEx, "\\(\\d\\d\\d\\)", "", "{END}123{BS}",
       "(12", 3, 0, 0},
      {"the starting literal cannot be deleted", emkRegExprEx, "\\(\\d\\d\\d\\)", "", "{END}{BS}{HOME}{DEL}", "(",
       0, 0, 2},
      {"separators completed while typing", emkRegExprEx, "\\d\\d/\\d\\d", "", "1234", "12/34", 5, 0, 0},
      {"Backspace keeps a rest that no longer fits", emkRegExprEx, "\\d\\d/\\d\\d", "12/34", "{SEL:1,0}{BS}", "2/34", 0,
       0, 0},
      {"Delete keeps a rest that no longer fits", emkRegExprEx, "\\d\\d/\\d\\d", "12/34", "{HOME}{DEL}", "2/34", 0, 0,
       0},
      {"a digit typed back before a rest that did not fit", emkRegExprEx, "\\d\\d/\\d\\d", "12/34", "{SEL:1,0}{BS}5",
       "52/34", 1, 0, 0},
      {"Left jumps over a run of completed literals", emkRegExprEx, "\\d'-->'\\d", "", "57{LEFT}{LEFT}", "5-->7", 1,
       0, 0},
      {"a refused character beeps", emkRegExprEx, "\\(\\d\\d\\d\\)", "", "{END}x", "(", 1, 0, 1},
      {"a fitting paste is completed", emkRegExprEx, "\\(\\d\\d\\d\\)", "", "{END}{PASTE:123}", "(123)", 4, 0, 0},
      {"a character beyond the BMP with completion", emkRegExprEx, "..", "", "😀x", "😀x", 2, 0, 0},
      {"beyond the BMP before a completed literal", emkRegExprEx, ".'-'.", "", "😀x", "😀-x", 3, 0, 0},
      // A completed literal typed again, as the text shows it, is stepped
      // over: a name that ends in it ("1M" of "1" and "M") would take it
      // anew.
      {"a completed literal typed again", emkRegExprEx, "(\\d|\\dM)'M'\\d", "", "1M5", "1M5", 3, 0, 0},
      {"a completed run typed again", emkRegExprEx, "\\d', '\\d", "", "1, 2", "1, 2", 4, 0, 0},
      {"only the completed literal is stepped over", emkRegExprEx, "\\d'M'(M\\d|\\d)", "", "1MM5", "1MM5", 4, 0, 0},
  };
  for (const TTypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Edit->Properties()->SetBeepOnError(true);
    // The kind goes before the mask, because switching the kind can drop a mask already set, as
    // KindSwitchesAndAssign shows.
    Edit->Properties()->SetMaskKind(c.kind);
    Edit->Properties()->SetEditMask(c.mask);
    Edit->SetEditValue(Variant(c.value));
    // A new counter for each case, so that beeps of earlier rows do not add up.
    TCountingBeep beeps;
    Focus();
    Run(c.script);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Edit->SelStart(), c.selStart);
    EXPECT_EQ(Edit->SelLength(), c.selLength);
    EXPECT_EQ(beeps.Count(), c.beeps);
    // Many rows end with an incomplete text such as "1_/__". Without a mask, the Leave that opens
    // the next case has nothing to check it against; an error box there would fail the test in
    // TearDown.
    Edit->Properties()->SetEditMask("");
  }
}

// Digits typed beside literals whose characters they share stay where they
// were typed: the value keeps them when the editor is left, and the text
// shows them again when it comes back.
TEST_F(MaskEditTest, TypedCharactersSharingALiteralsCharacterStay) {
  struct Case {
    const char* name;
    std::string mask;
    std::string script;
    std::string shown;  // while focused, before leaving and after coming back
    std::string value;
  };
  // In the first row the backslash turns the third position into a literal '0', so the slots are
  // 0, 1 and 3. Typing 100 fills them around the literal and shows "1000", while the value, saved
  // without literals, is "100". Filling that value into the first positions that take its
  // characters would give its last 0 to the literal and show "100_"; laying it out one character
  // per slot avoids this.
  const Case cases[] = {
      {"a digit before a literal digit", "00\\00;0;_", "{HOME}100", "1000", "100"},
      {"a literal digit's twin after it", "00\\00;0;_", "{HOME}101", "1001", "101"},
      {"digits among date and address literals", "00/31/20260.000.000.000;0;_", "{HOME}1921132000000",
       "19/31/22261.132.000.000", "1921132000000"},
      {"a saved literal the letters are re-cased into", ">LL\\A;1;_", "{HOME}ab", "ABA", "ABA"},
      {"a saved literal inside any-character slots", "CCC-CCC;1;_", "{HOME}A-1B2C", "A-1-B2C", "A-1-B2C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Edit->Properties()->SetMaskKind(emkStandard);
    Edit->Properties()->SetEditMask(c.mask);
    Edit->SetEditValue(Variant(std::string()));
    Focus();
    Run(c.script);
    EXPECT_EQ(Shown(), c.shown);
    Leave();
    Boxes.Texts.clear();  // an incomplete text may stay with its error
    EXPECT_EQ(VarToStr(Edit->EditValue()), c.value);
    Focus();
    // The text is built again from the posted value here, so this check fails if a digit was taken
    // for a literal on the way out or back in.
    EXPECT_EQ(Shown(), c.shown);
    Edit->Properties()->SetEditMask("");
  }
}

// A grid hosting the editor hears of the keys that lead out of the text.
// Setting a text the editor itself produced gives that text back, in each
// mask kind, whether the text came from typing or from setting another.
TEST_F(MaskEditTest, SettingTheEditingTextItProducedGivesItBack) {
  struct Mask {
    TcxEditMaskKind kind;
    const char* mask;
  };
  const Mask masks[] = {
      {emkStandard, "!(999) 000-0000;1;_"}, {emkStandard, ">LL<ll;0;*"},      {emkStandard, "00/00/0000"},
      {emkStandard, "CCCC"},                 {emkRegExpr, "[A-Za-z]+ \\w* .?"}, {emkRegExpr, "\\d+(-\\d+)?"},
      {emkRegExpr, "(a|b)\\1x{2,4}"},      {emkRegExprEx, "'Tel: '\\d+(-\\d+)?"},
      {emkRegExprEx, "\\(\\d\\d\\d\\)\\d{3}-\\d{4}"}, {emkRegExprEx, "\\d\\d/\\d\\d"},
  };
  // Mixes characters that fit some of the masks with ones they refuse, so texts get accepted in
  // part. It must stay free of braces, because the characters are copied into scripts for Run.
  const char* alphabet = "aAb1234*-.? _()Tel:/x";
  // A fixed seed gives the same texts and steps on each run, so a failure can be repeated. Adding
  // a mask or another call of next changes everything generated after it.
  uint32_t seed = 12345;
  // A linear congruential generator that relies on unsigned wraparound. The low 8 bits are shifted
  // out because they repeat after short periods. The result lies in 0 to n - 1, and n must not be
  // 0.
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int checks = 0;
  for (const Mask& m : masks) {
    SCOPED_TRACE(m.mask);
    Leave();
    Edit->Properties()->SetMaskKind(m.kind);
    Edit->Properties()->SetEditMask(m.mask);
    for (int round = 0; round < 40; ++round) {
      std::string text;
      for (uint32_t k = 0, n = next(12); k < n; ++k) text += alphabet[next(static_cast<uint32_t>(strlen(alphabet)))];
      // Ten rounds for each way and mask: 0 sets the text directly, 1 types it into an empty
      // editor, 2 types it and then pastes it as well, 3 starts from "Tel: 12-3", types, and
      // leaves the editor before the text is read.
      const int way = round % 4;
      const bool typed = way != 0;
      if (way == 0) {
        Edit->SetEditingText(text);
      } else {
        Edit->SetEditingText(way == 3 ? std::string("Tel: 12-3") : std::string());
        Focus();
        std::string script = "{HOME}";
        for (char ch : text) {
          // Four times in ten a caret move, a Backspace or a selection comes before the character,
          // so that typing also happens in the middle of a text and over selected parts.
          switch (next(10)) {
          case 0: script += "{LEFT}"; break;
          case 1: script += "{BS}"; break;
          case 2: script += "{END}"; break;
          case 3: script += "{SEL:1,2}"; break;
          default: break;
          }
          script += ch;
        }
        if (way == 2) script += "{PASTE:" + text + "}";
        Run(script);
        if (way == 3) {
          Leave();
          Boxes.Texts.clear();
        }
      }
      const std::string first = Edit->GetEditingText();
      // Whatever the random steps led to, the text read back must be a fixed point: setting it
      // again may not change it. Which text it is does not matter here.
      Edit->SetEditingText(first);
      EXPECT_EQ(Edit->GetEditingText(), first) << (typed ? "typed " : "set ") << "'" << text << "'";
      ++checks;
      Leave();
      Boxes.Texts.clear();  // an incomplete text may stay with its error
      // The same check once more without the focus, since leaving can change the editing text.
      const std::string left = Edit->GetEditingText();
      Edit->SetEditingText(left);
      EXPECT_EQ(Edit->GetEditingText(), left) << "after leaving, " << (typed ? "typed " : "set ") << "'" << text << "'";
    }
  }
  // 10 masks times 40 rounds. The count has to be adapted when a mask is added, and it shows that
  // no round was skipped.
  EXPECT_EQ(checks, 400);
}

TEST_F(MaskEditTest, KeysLeavingTheTextGoToTheHost) {
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    std::string mask;
    std::string script;
    // Pressed after the script has placed the caret; heard tells whether OnAfterKeyDown is
    // expected to report it.
    uint16_t key;
    bool heard;
  };
  // With "(00)" Home puts the caret on position 1, the first slot, so Left has no slot to go to
  // and the key passes on to the host. From the end Left still has slots before it, and the editor
  // keeps the key.
  const Case cases[] = {
      {"Left at the first slot", emkStandard, "(00)", "{HOME}", VK_LEFT, true},
      {"Left inside the text", emkStandard, "(00)", "{END}", VK_LEFT, false},
      {"Right at the end", emkStandard, "(00)", "{END}", VK_RIGHT, true},
      {"Up", emkStandard, "(00)", "{HOME}", VK_UP, true},
      {"Down in a regular expression", emkRegExpr, "\\d+", "{END}", VK_DOWN, true},
      {"Right inside a regular expression", emkRegExpr, "\\d+", "{HOME}", VK_RIGHT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Edit->Properties()->SetMaskKind(c.kind);
    Edit->Properties()->SetEditMask(c.mask);
    // The standard mask saves its literals, so its value carries the brackets; the regular
    // expression \d+ would not accept them.
    Edit->SetEditValue(Variant(std::string(c.kind == emkStandard ? "(12)" : "12")));
    Focus();
    Run(c.script);
    std::vector<uint16_t> heard;
    // Attached after the script has run, so the Home or End that placed the caret is not recorded.
    Edit->OnAfterKeyDown = [&](TObject*, uint16_t& key, TShiftState) { heard.push_back(key); };
    PressKey(c.key);
    PumpMessages();
    // The handler refers to the local vector, which ends with this pass, so it must be detached
    // before then.
    Edit->OnAfterKeyDown = nullptr;
    // Comparing whole vectors also catches a key that is reported twice.
    EXPECT_EQ(heard, c.heard ? std::vector<uint16_t>{c.key} : std::vector<uint16_t>{});
    Edit->Properties()->SetEditMask("");
  }
}

// BeepOnError is left untouched here, so this pins its default: the x is refused and both slots
// stay blank, but no sound is made.
TEST_F(MaskEditTest, RefusedCharactersBeepOnlyWhenAsked) {
  Edit->Properties()->SetEditMask("00");
  TCountingBeep beeps;
  Focus();
  Run("{HOME}x");
  EXPECT_EQ(Shown(), "__");
  EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(MaskEditTest, UnfocusedStandardMaskShowsTheEditValue) {
  Edit->Properties()->SetEditMask("!(999) 999;0;_");
  Edit->SetEditValue(Variant("123456"));
  // One space for each of the six slots; the literals are not saved and so do not count.
  EXPECT_EQ(Edit->Properties()->EmptyString(), "      ");
  Focus();
  EXPECT_EQ(Shown(), "(123) 456");
  // Blanks the last two slots, leaving "(123) 4__" while focused.
  Run("{END}{BS}{BS}");
  Leave();
  // Blank slots are stored as spaces, so the value keeps one character per slot and the digits
  // keep their places.
  EXPECT_EQ(Edit->EditValue().AsString(), "1234  ");
  Edit->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  // Shorter than the six slots: the digits take the first two, and the rest show the blank
  // character.
  Edit->SetEditValue(Variant("12"));
  EXPECT_EQ(Shown(), "(12_) ___");
}

TEST_F(MaskEditTest, IncompleteValuesFailValidation) {
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    std::string mask;
    bool ignoreMaskBlank;
    std::string typed;
    bool valid;
  };
  // IgnoreMaskBlank means different things by kind. In a standard mask it lets through a text with
  // no slot filled, but not a half-filled one; in a regular expression it also accepts "1" for
  // \d\d, which is not yet final.
  const Case cases[] = {
      {"a required slot left blank", emkStandard, "00;1;_", false, "1", false},
      {"the untouched blank text with IgnoreMaskBlank", emkStandard, "00;1;_", true, "", true},
      {"a half-filled text even with IgnoreMaskBlank", emkStandard, "00;1;_", true, "1", false},
      {"complete", emkStandard, "00;1;_", false, "12", true},
      {"a regular expression not yet final", emkRegExpr, "\\d\\d", false, "1", false},
      {"not final with IgnoreMaskBlank", emkRegExpr, "\\d\\d", true, "1", true},
      {"an empty text", emkRegExpr, "\\d\\d", false, "", true},
      {"only the starting literals", emkRegExprEx, "\\(\\d\\d\\)", false, "", true},
      {"completion not final", emkRegExprEx, "\\(\\d\\d\\)", false, "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Edit->Properties()->SetMaskKind(c.kind);
    Edit->Properties()->SetEditMask(c.mask);
    Edit->Properties()->SetIgnoreMaskBlank(c.ignoreMaskBlank);
    Edit->SetEditValue(Variant(std::string()));
    Focus();
    Run("{HOME}" + c.typed);
    Variant display(Shown());
    std::string errorText;
    bool error = false;
    // Validation is called directly on the shown text while the editor still has the focus, so the
    // result arrives in error and errorText and no message box is involved.
    Edit->ActiveProperties()->ValidateDisplayValue(display, errorText, error, Edit);
    EXPECT_EQ(!error, c.valid);
    if (error) {
      EXPECT_EQ(errorText, "The edit value is invalid");
    }
    Edit->Properties()->SetEditMask("");
  }
}

TEST_F(MaskEditTest, ABadRegularExpressionIsRefusedWithEveryError) {
  Edit->Properties()->SetMaskKind(emkRegExpr);
  // A valid mask is set first, so that the last check can tell whether the refused one left it in
  // place.
  Edit->Properties()->SetEditMask("\\d+");
  try {
    // Counted from 1, the second '*' is character 3 and the '+' after '?' is character 6. Both
    // appear in one exception, so the parser has to go on after the first error.
    Edit->Properties()->SetEditMask("a**b?+");
    FAIL() << "accepted";
  } catch (const EcxMaskEditError& e) {
    EXPECT_EQ(e.Message(),
              "Regular expression errors:\r\n"
              "Line1, Char3: The '*' quantifier cannot be applied here\r\n"
              "Line1, Char6: The '+' quantifier cannot be applied here");
  }
  EXPECT_EQ(Edit->Properties()->EditMask(), "\\d+");
}

TEST_F(MaskEditTest, KindSwitchesAndAssign) {
  TcxMaskEditProperties* properties = Edit->Properties();
  properties->SetMaxLength(5);
  EXPECT_EQ(properties->MaxLength(), 5);
  // Setting a mask also resets the maximum length of 5 to 0, as the next check shows.
  properties->SetEditMask("000");
  EXPECT_EQ(properties->MaxLength(), 0);
  EXPECT_TRUE(properties->IsMasked());
  // A standard mask is no regular expression: switching drops it.
  properties->SetMaskKind(emkRegExpr);
  EXPECT_EQ(properties->EditMask(), "");
  EXPECT_FALSE(properties->IsMasked());
  // Kind and mask together through Assign keep the mask.
  TcxMaskEditProperties source(nullptr);
  source.SetEditMask("00-00");
  // The target is a regular expression kind at this point, so Assign has to change kind and mask
  // together. If the kind were applied after the mask, the switch could drop the mask just copied.
  properties->Assign(&source);
  EXPECT_EQ(properties->MaskKind(), emkStandard);
  EXPECT_EQ(properties->EditMask(), "00-00");
  source.SetMaskKind(emkRegExprEx);
  source.SetEditMask("\\d\\d");
  properties->Assign(&source);
  EXPECT_EQ(properties->MaskKind(), emkRegExprEx);
  EXPECT_EQ(properties->EditMask(), "\\d\\d");
  // The editor's own mode object has to follow the settings, not just the properties.
  EXPECT_EQ(Edit->Mode()->GetMaskKind(), emkRegExprEx);
  // Upper case forces case-insensitive matching.
  properties->SetCaseInsensitive(false);
  EXPECT_FALSE(properties->CaseInsensitive());
  // The property was just set to false, yet it reads true from here on: upper case overrides the
  // stored choice.
  properties->SetCharCase(ecUpperCase);
  EXPECT_TRUE(properties->CaseInsensitive());
}

// A provider that answers a data field's edit mask.
class TMaskProvider : public TcxCustomEditDefaultValuesProvider {
public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  std::string DefaultEditMask() override { return "00-00"; }
};

// Order of precedence: the properties' own mask wins, and the provider's mask fills in when there
// is none. A regular expression kind does not use the provider's mask, so there the mask stays
// empty.
TEST_F(MaskEditTest, AStandardKindWithoutOwnMaskUsesTheProvidersMask) {
  TMaskProvider provider(nullptr);
  TcxMaskEditProperties properties(nullptr);
  properties.SetDefaultValuesProvider(&provider);
  EXPECT_EQ(properties.EditMask(), "00-00");
  EXPECT_TRUE(properties.IsMasked());
  properties.SetEditMask("0");
  EXPECT_EQ(properties.EditMask(), "0");
  properties.SetEditMask("");
  properties.SetMaskKind(emkRegExpr);
  EXPECT_EQ(properties.EditMask(), "");
  // Detached while both objects still exist, so the properties do not go into destruction holding
  // the provider.
  properties.SetDefaultValuesProvider(nullptr);
}

TEST_F(MaskEditTest, WithoutAMaskItIsATextEditor) {
  Edit->SetEditValue(Variant("abc"));
  Focus();
  Run("{END}xyz{BS}");
  EXPECT_EQ(Shown(), "abcxy");
  Leave();
  EXPECT_EQ(Edit->EditValue().AsString(), "abcxy");
}

TEST_F(MaskEditTest, AHiddenCursorRefusesTypingAndKeepsTheValue) {
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    const char* mask;
  };
  const Case cases[] = {{"standard", emkStandard, "00"}, {"regular expression", emkRegExpr, "\\d+"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetMaskKind(c.kind);
    Edit->Properties()->SetEditMask(c.mask);
    Edit->SetEditValue(Variant("12"));
    // Hidden while focused, then hidden before the focus comes.
    Focus();
    Edit->Properties()->SetHideCursor(true);
    PumpMessages();
    // With the cursor hidden, the digit, the Backspace and the Delete must each leave the value
    // alone.
    Run("{HOME}5{BS}{DEL}{END}");
    EXPECT_EQ(Edit->EditValue().AsString(), "12");
    Leave();
    Focus();
    Run("{HOME}5{BS}{DEL}{END}{LEFT}{SEL:0,1}");
    EXPECT_EQ(Edit->EditValue().AsString(), "12");
    Leave();
    // Shown again for the next case, whose first half needs an editor that is entered with a
    // visible cursor and has it hidden afterwards.
    Edit->Properties()->SetHideCursor(false);
  }
}

// The settings changing under a focused editor (its repository item set
// or removed) leave its text, caret and selection where they were.
TEST_F(MaskEditTest, ARepositoryItemComingOrGoingKeepsTheCaret) {
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    const char* mask;
  };
  const Case cases[] = {{"no mask", emkStandard, ""}, {"regular expression", emkRegExpr, "\\w+"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool remove : {false, true}) {
      SCOPED_TRACE(remove ? "removed" : "set");
      Leave();
      Edit->Properties()->SetMaskKind(c.kind);
      Edit->Properties()->SetEditMask(c.mask);
      Edit->SetEditValue(Variant("abcdef"));
      auto* item = new TMaskEditItem(Form.get());
      // The item gets the same kind and mask as the editor's own settings, so the switch changes
      // where the settings come from but not what the text has to fit.
      static_cast<TcxMaskEditProperties*>(item->Properties())->SetMaskKind(c.kind);
      static_cast<TcxMaskEditProperties*>(item->Properties())->SetEditMask(c.mask);
      // For the removal pass the item is attached before the focus comes, so that its deletion is
      // the change that happens under the focused editor.
      if (remove) Edit->SetRepositoryItem(item);
      Focus();
      // Selects "de" in "abcdef", away from both ends, so a caret reset to the start or the end,
      // or a select-all, would show.
      Edit->SetSelStart(3);
      Edit->SetSelLength(2);
      if (remove)
        delete item;
      else
        Edit->SetRepositoryItem(item);
      PumpMessages();
      EXPECT_EQ(Shown(), "abcdef");
      EXPECT_EQ(Edit->SelStart(), 3);
      EXPECT_EQ(Edit->SelLength(), 2);
      if (!remove) {
        // In this pass the item is still attached, so it is taken off the editor before it is
        // deleted.
        Edit->SetRepositoryItem(nullptr);
        delete item;
      }
    }
  }
}

} // namespace
