// Shortcut values and their menu texts.
#include "platform/classes/shortcuts.h"

#include <gtest/gtest.h>

namespace {

// A value joins a virtual key code in its low byte with modifier bits above it. Function keys
// count up from 0x70 for F1, so 0x74 is F5. Keypad keys get the prefix "Num", since '7' and 0x67
// would otherwise share one text and could not be read back.
TEST(ShortCuts, TextsAndValuesRoundTrip) {
  struct Case {
    const char* name;
    TShortCut value;
    const char* text;
  } cases[] = {
      {"letter with Ctrl", 'S' | scCtrl, "Ctrl+S"},
      {"function key with Shift", 0x74 | scShift, "Shift+F5"},
      {"Enter with Alt", 0x0D | scAlt, "Alt+Enter"},
      {"modifiers in Shift, Ctrl, Alt order", 0x2E | scCtrl | scShift, "Shift+Ctrl+Del"},
      {"all three", 'Z' | scShift | scCtrl | scAlt, "Shift+Ctrl+Alt+Z"},
      {"backspace", 0x08 | scAlt, "Alt+BkSp"},
      {"tab", 0x09 | scCtrl, "Ctrl+Tab"},
      {"escape", 0x1B, "Esc"},
      {"space", 0x20 | scCtrl, "Ctrl+Space"},
      {"page up", 0x21, "PgUp"},
      {"page down", 0x22, "PgDn"},
      {"end", 0x23, "End"},
      {"home", 0x24, "Home"},
      {"arrows", 0x25 | scShift, "Shift+Left"},
      {"up", 0x26, "Up"},
      {"right", 0x27, "Right"},
      {"down", 0x28, "Down"},
      {"insert", 0x2D | scShift, "Shift+Ins"},
      {"digit", '7' | scCtrl, "Ctrl+7"},
      {"keypad digit differs from the digit", 0x67 | scCtrl, "Ctrl+Num 7"},
      {"keypad plus", 0x6B | scCtrl, "Ctrl+Num +"},
      {"keypad minus", 0x6D, "Num -"},
      {"F1", 0x70, "F1"},
      {"F12", 0x7B | scCtrl, "Ctrl+F12"},
      {"F24", 0x87, "F24"},
      {"punctuation", 0xBB | scCtrl, "Ctrl+="},
      {"minus", 0xBD | scCtrl, "Ctrl+-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortCutToText(c.value), c.text);
    // The way back must give the same value. "Ctrl+Num +" and "Ctrl+-" show that a sign may itself
    // be the key, so splitting at each plus would not do.
    EXPECT_EQ(TextToShortCut(c.text), c.value);
  }
}

// The text may name its modifiers in any order, although ShortCutToText writes them in one.
// Whatever cannot be read in full gives 0: a known modifier with an unknown key does not leave the
// modifier behind.
TEST(ShortCuts, TextsAreReadInAnyCaseAndModifierOrder) {
  struct Case {
    const char* name;
    const char* text;
    TShortCut expected;
  } cases[] = {
      {"lower case", "ctrl+s", 'S' | scCtrl},
      {"upper case", "SHIFT+CTRL+DEL", 0x2E | scShift | scCtrl},
      {"Ctrl before Shift", "Ctrl+Shift+Del", 0x2E | scShift | scCtrl},
      {"Alt first", "Alt+Shift+F5", 0x74 | scShift | scAlt},
      {"unknown key", "Ctrl+Foo", 0},
      {"modifier alone", "Ctrl+", 0},
      {"empty", "", 0},
      {"spaces are not ignored", "Ctrl + S", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToShortCut(c.text), c.expected);
  }
}

TEST(ShortCuts, KeysAndShiftStatesConvertBothWays) {
  EXPECT_EQ(ShortCut('S', {ssCtrl, ssShift}), 'S' | scCtrl | scShift);
  EXPECT_EQ(ShortCut('S', {ssCtrl, ssLeft, ssDouble}), 'S' | scCtrl) << "mouse members are no modifiers";
  EXPECT_EQ(ShortCut(0x1FF, {ssCtrl}), 0) << "a key beyond a byte makes no shortcut";

  uint16_t key = 0;
  TShiftState shift;
  // Takes apart what ShortCut puts together: the key and the modifiers come back through the two
  // reference arguments.
  ShortCutToKey(0x74 | scAlt | scShift, key, shift);
  EXPECT_EQ(key, 0x74);
  EXPECT_EQ(shift, TShiftState({ssAlt, ssShift}));

  // Zero stands for no shortcut, in both directions: an empty text is read as 0 in the test above.
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(ShortCutToText(0x13 | scCtrl), "") << "a key without a name";
  EXPECT_EQ(ShortCutToText('A' | 0x0100), "") << "bits that belong to no key";
}

} // namespace
