// The edit-mask language of masked edits and of the fields and editors
// that use it. A mask has up to three fields separated by ";": the
// picture, whether literals are kept in the value ("0": no), and the blank
// character shown in unfilled positions (default "_").
//
// Picture characters: "0", "A", "C", "L" are required positions (digit,
// letter or digit, any character, letter); "9", "#", "a", "c", "l"
// optional ones ("#" also takes "+", "-" and a space); ">" and "<" turn
// upper and lower case on ("<>" turns both off); "!" puts unfilled
// positions at the start; "\" makes the next character a literal; "/" and
// ":" stand for the locale's date and time separators; every other
// character is a literal. Positions of the edit text count from 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/sets.h"

enum class TMaskCharType : uint8_t { None, Literal, LocaleLiteral, Directive, Optional, Required, FieldSeparator, Field };
enum class TMaskDirective : uint8_t { Reverse, UpperCase, LowerCase, LiteralChar };
using TMaskDirectives = TSet<TMaskDirective>;

constexpr wchar_t DefaultMaskBlank = L'_';
constexpr wchar_t MaskFieldSeparator = L';';
constexpr wchar_t MaskNoSave = L'0';

// The class of mask character `index` (from 0).
TMaskCharType MaskGetCharType(const std::wstring& mask, int index);
// The directives in force at mask character `index`.
TMaskDirectives MaskGetCurrentDirectives(const std::wstring& mask, int index);
// "/" and ":" as the locale writes them; other characters unchanged.
wchar_t MaskIntlLiteralToChar(wchar_t c);
bool MaskGetMaskSave(const std::wstring& mask);
wchar_t MaskGetMaskBlank(const std::wstring& mask);
// The length of the edit text: picture positions that are not directives.
int MaskGetCharCount(const std::wstring& mask);
// The edit-text position of mask character `maskIndex`.
int MaskOffsetToOffset(const std::wstring& mask, int maskIndex);
// The mask character of edit-text position `offset`; -1 beyond the text.
int OffsetToMaskOffset(const std::wstring& mask, int offset);
// Whether edit-text position `offset` holds a literal.
bool IsMaskLiteral(const std::wstring& mask, int offset);

// `value` placed into the picture: literals inserted, unfilled positions
// (at the end, or at the start under "!") given `blank`.
std::wstring MaskDoFormatText(const std::wstring& mask, const std::wstring& value, wchar_t blank);
// A value that already holds the literals, each stretch between them fitted
// to the picture's width (padded with `blank` or cut).
std::wstring PadInputLiterals(const std::wstring& mask, const std::wstring& value, wchar_t blank);
// The value of an edit text: literals removed unless the mask keeps them,
// unfilled trailing (leading under "!") positions dropped, other blanks as
// spaces.
std::wstring MaskGetValue(const std::wstring& mask, const std::wstring& editText);
// The edit text of a value (see PadInputLiterals and MaskDoFormatText).
std::wstring MaskGetEditText(const std::wstring& mask, const std::wstring& value);
// True when every required position of the edit text is filled; otherwise
// `position` is the first one that is not. `ignoreBlanks` accepts the
// blank character as a filled position.
bool MaskValidate(const std::wstring& mask, const std::wstring& editText, int& position, bool ignoreBlanks = false);
// The character `c` as position `offset` accepts it (case directives
// applied); 0 when the position refuses it.
wchar_t MaskAcceptChar(const std::wstring& mask, int offset, wchar_t c);

// A value formatted for display by an edit mask (UTF-8), as fields show it.
std::string FormatMaskText(const std::string& editMask, const std::string& value);
