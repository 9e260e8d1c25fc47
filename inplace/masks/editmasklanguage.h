// The edit-mask language of the mask editors and its editing rules at the
// level of the text: which class a mask position has, how a value goes into
// the mask and comes back out, when a value is complete, which character a
// position accepts, and what typing, deleting and pasting do to the text.
//
// A mask is up to three fields separated by ";": the picture, then the
// save-literals field and the blank character. Mask positions count from 1,
// edit-text offsets from 0; both count characters, not bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/sets.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

enum TdxMaskCharType : uint8_t {
  mcNone,            // past the end of the mask
  mcLiteral,         // shown as it is (escaped, or any unlisted character)
  mcIntlLiteral,     // "/" and ":": the locale's date and time separators
  mcDirective,       // "!", "<", ">", "\"
  mcMask,            // a required position: "0", "A", "C", "L"
  mcMaskOpt,         // an optional position: "#", "9", "a", "c", "l"
  mcFieldSeparator,  // ";" among the last four characters
  mcField            // the character after such a separator
};
enum TdxMaskDirective : uint8_t { mdReverseDir, mdUpperCase, mdLowerCase, mdLiteralChar };
using TdxMaskDirectives = TSet<TdxMaskDirective>;

constexpr char32_t dxDefaultBlank = U'_';

TdxMaskCharType dxMaskCharType(const std::string& mask, int index);
// The directives in force at a position, and mdLiteralChar on a literal.
TdxMaskDirectives dxMaskDirectives(const std::string& mask, int index);
// "/" gives the locale's date separator, ":" its time separator.
char32_t dxMaskLiteralChar(char32_t c);
// The value placed into the picture: literals inserted, missing input
// positions filled with `blank` (at the start under "!"), characters past
// the picture's positions cut (the first ones under "!"), so that the text
// has exactly the character count.
std::string dxFormatMaskText(const std::string& mask, const std::string& value, char32_t blank);
bool dxMaskSaveLiterals(const std::string& mask);
char32_t dxMaskBlank(const std::string& mask);
// The length of the edit text: the picture's positions that are not
// directives or fields.
int dxMaskCharCount(const std::string& mask);
int dxMaskOffsetToOffset(const std::string& mask, int maskOffset);
// The mask position of an edit offset; -1 beyond the character count.
int dxOffsetToMaskOffset(const std::string& mask, int offset);
bool dxIsMaskLiteral(const std::string& mask, int offset);
// A value that already holds literals, aligned to the picture's stretches.
std::string dxPadInputLiterals(const std::string& mask, const std::string& value, char32_t blank);

// --- The text-level editing rules -------------------------------------------------------

// The value of an edit text: literals removed, unfilled positions at the end
// (the start under "!") removed and the rest turned into spaces; with
// save-literals the literals put back.
std::string dxMaskValueText(const std::string& mask, const std::string& editText);
// A value written into the mask: padded around its literals with
// save-literals, else formatted.
std::string dxMaskEditText(const std::string& mask, const std::string& value);
// The offset of the first required position left unfilled (blank unless
// blanks are ignored, or a space except at "C"); -1 when complete.
int dxMaskFirstMissing(const std::string& mask, const std::string& editText, bool ignoreBlanks = false);
// Whether the position at `offset` takes `ch`; a letter is re-cased by the
// directives in force, and a literal position answers its literal.
bool dxMaskAcceptChar(const std::string& mask, int offset, char32_t& ch);
// The next input position at or after `offset` (at most the character
// count), and the previous one at or before it (the first one when none).
int dxMaskNextInput(const std::string& mask, int offset);
int dxMaskPrevInput(const std::string& mask, int offset);

// An edit text with its selection and caret, edited by the rules.
struct TdxMaskEditState {
  std::string Text;
  int SelStart = 0;
  int SelLength = 0;
};
enum class TdxMaskTyping : uint8_t { Typed, SkippedLiteral, Refused };

// Blanks the input positions of the selection; the caret stays on a single
// position, a wider selection leaves it at the next input position.
void dxMaskDelete(const std::string& mask, TdxMaskEditState& state);
// Backspace: the previous input position (nothing before the first) is blanked.
void dxMaskBackspace(const std::string& mask, TdxMaskEditState& state);
// Types one character at the caret (a wide selection is blanked first).
// A refused character changes nothing, except that the literal following
// the position moves the caret past it.
TdxMaskTyping dxMaskTypeChar(const std::string& mask, TdxMaskEditState& state, char32_t ch);
// Blanks the selection and types `text` in from its start, position by
// position: refused characters become blanks, a literal that does not match
// is kept before the character, nothing goes past the character count. The
// caret ends after the pasted part.
void dxMaskPaste(const std::string& mask, TdxMaskEditState& state, const std::string& text);

}  // namespace tarnel::inplace
