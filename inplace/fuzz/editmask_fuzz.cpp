// Fuzzes the edit-mask language: any mask, value and pasted text must give
// edit texts of exactly the mask's character count, carets inside it, and
// values that read back unchanged once they went through the text, with
// saved literals or without.
// An input is "mask\nvalue\npasted".
#include <string>

#include "inplace/masks/editmasklanguage.h"
#include "platform/rtl/strings.h"
#include "fuzzinput_internal.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::inplace;

using inplace_fuzz::Check;
using inplace_fuzz::Field;

namespace {
std::u32string Utf8ToUtf32Text(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out.push_back(Utf8Next(s, i));
  return out;
}
} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "editmask";
  target.Seeds = {"00/00/00;1;_\n120304\n1.2.3", "!999-99;0;*\n12345\n9", ">LL<ll\\A;1;_\nabCD\nжук",
                  "(000) 000-0000;1;_\n5551234567\n(555) 123", "CCC;;#\na c\n%%",
                  // A letter at a digit position and a value's own blank.
                  "!99;0;_\na_\n", "99;0;_\n_1\n",
                  // A literal digit among digits.
                  "000.100.000.000;0;_\n1921000\n1921000", "00\\00;0;_\n100\n1001",
                  // Saved literals whose characters the data also holds.
                  ">LL\\A;1;_\nab\n", "LL\\A;1;_\nAB\n", "CCC-CCC;1;_\nA-1-B2C\n"};
  target.Dictionary = {";", ";1;_", ";0;", "!", "<>", ">", "<", "\\", "/", ":", "0", "9", "#", "L", "l", "A",
                       "a", "C", "c", "ж", "_"};
  target.MaxInput = 512;
  target.Run = [](const std::string& input) {
    const std::string mask = Field(input, 0), value = Field(input, 1), pasted = Field(input, 2);
    const int count = dxMaskCharCount(mask);
    const char32_t blank = dxMaskBlank(mask);
    dxMaskSaveLiterals(mask);
    for (int i = 0; i <= static_cast<int>(Utf8Length(mask)) + 1; ++i) {
      dxMaskCharType(mask, i);
      dxMaskDirectives(mask, i);
    }
    for (int o = -1; o <= count + 1; ++o) {
      int m = dxOffsetToMaskOffset(mask, o);
      Check(m == -1 || dxMaskOffsetToOffset(mask, m) == o, "offset round trip");
      int next = dxMaskNextInput(mask, o), prev = dxMaskPrevInput(mask, o);
      Check(next >= 0 && next <= count, "next input position");
      Check(prev >= 0 && prev <= count, "previous input position");
    }
    std::string edit = dxFormatMaskText(mask, value, blank);
    Check(static_cast<int>(Utf8Length(edit)) == count, "a formatted value has the character count");
    edit = dxMaskEditText(mask, value);
    Check(static_cast<int>(Utf8Length(edit)) == count, "an edit text has the character count");
    // Value to text to value: from the first value read back on, nothing
    // moves, with saved literals or without (a value read from a text goes
    // back one to one, whatever literal characters its data holds).
    {
      const std::string back = dxMaskValueText(mask, edit);
      const std::string again = dxMaskEditText(mask, back);
      Check(dxMaskValueText(mask, again) == back, "value, text, value is stable");
      Check(again == edit, "text, value, text is stable");
    }
    dxMaskFirstMissing(mask, edit, false);
    TdxMaskEditState state{edit, 0, static_cast<int>(Utf8Length(pasted)) % (count + 1)};
    dxMaskPaste(mask, state, pasted);
    Check(static_cast<int>(Utf8Length(state.Text)) == count, "paste keeps the character count");
    Check(state.SelStart >= 0 && state.SelStart <= count, "caret after paste");
    // Pasting digits alone into an empty text: a digit matches a literal
    // digit only where it stands, else it goes into the next input
    // position; a literal digit further on never takes it.
    if (!pasted.empty() && pasted.find_first_not_of("0123456789") == std::string::npos &&
        !(blank >= U'0' && blank <= U'9') && !dxMaskSaveLiterals(mask) && mask.find('!') == std::string::npos) {
      TdxMaskEditState digits{dxMaskEditText(mask, ""), 0, 0};
      dxMaskPaste(mask, digits, pasted);
      const std::u32string text = Utf8ToUtf32Text(digits.Text);
      int pos = 0;
      for (char c : pasted) {
        if (pos < count && dxIsMaskLiteral(mask, pos) && text[static_cast<size_t>(pos)] == static_cast<char32_t>(c)) {
          ++pos;
          continue;
        }
        pos = dxMaskNextInput(mask, pos);
        if (pos >= count) break;
        char32_t accepted = static_cast<char32_t>(c);
        const bool takes = dxMaskAcceptChar(mask, pos, accepted);
        Check(text[static_cast<size_t>(pos)] == (takes ? accepted : blank), "pasted digits went into their positions");
        ++pos;
      }
    }
    size_t i = 0;
    while (i < pasted.size()) {
      char32_t c = Utf8Next(pasted, i);
      dxMaskTypeChar(mask, state, c);
      Check(state.SelStart >= 0 && state.SelStart <= count, "caret after typing");
    }
    state.SelStart = 0;
    state.SelLength = count;
    dxMaskDelete(mask, state);
    dxMaskBackspace(mask, state);
    Check(static_cast<int>(Utf8Length(state.Text)) == count, "delete keeps the character count");
    dxMaskValueText(mask, state.Text);
  };
  return FuzzMain(argc, argv, target);
}
