// Text routines over UTF-8 std::string: trimming, case, comparison,
// code-point stepping and UTF-8/UTF-16 conversion. Byte positions unless a
// name says "Char"; the 1-based Pos/Copy/Delete/Insert keep the classic
// conventions that much ported code is written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- UTF-8 / UTF-16 -------------------------------------------------------------
// Invalid UTF-8 bytes convert to U+FFFD; unpaired surrogates likewise.
std::wstring Utf8ToWide(std::string_view s);
// Into `out`, whose storage is reused: painting widens text after text.
void Utf8ToWide(std::string_view s, std::wstring& out);
std::string WideToUtf8(const std::wstring& s);
std::string WideToUtf8(std::wstring_view s);
// UTF-8 to and from the system's 8-bit code page, for programs and
// libraries outside that read or write 8-bit texts.
std::string Utf8ToAnsi(std::string_view s);
std::string AnsiToUtf8(std::string_view s);
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// One code point as UTF-8.
std::string CodePointToUtf8(char32_t cp);
// A character typed as UTF-16 units, one key message each, made whole: a
// first half of a pair is kept in `held` for its partner and gives "", a
// second half joins the held one or, alone, gives ""; any other unit is a
// character of its own and drops a held half that got no partner.
std::wstring JoinTypedUnit(wchar_t& held, wchar_t unit);

// --- Code-point stepping ----------------------------------------------------------
// Byte length of the code point starting with lead byte `c` (1 for invalid).
int Utf8CharLen(unsigned char c);
// Decodes the code point at byte index `i` and advances `i` past it.
char32_t Utf8Next(std::string_view s, size_t& i);
// Moves `i` back to the start of the previous code point and decodes it.
char32_t Utf8Prev(std::string_view s, size_t& i);
// Number of code points.
size_t Utf8Length(std::string_view s);
// Byte index of code point number `charIndex` (0-based); s.size() past the end.
size_t Utf8ByteIndex(std::string_view s, size_t charIndex);
// Code-point index of byte index `byteIndex`.
size_t Utf8CharIndex(std::string_view s, size_t byteIndex);
bool IsValidUtf8(std::string_view s);

// --- Trimming (spaces and control characters, as the classic routines) ------------
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// --- Case ---------------------------------------------------------------------
// ASCII only.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Every letter, Cyrillic included (the system's locale rules).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);

// --- Comparison: <0, 0, >0 --------------------------------------------------------
// Ordinal byte comparison.
int CompareStr(std::string_view a, std::string_view b);
// ASCII case-insensitive.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
bool SameStr(std::string_view a, std::string_view b);
// Locale-aware (word sort as the system's CompareString does).
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);

// --- Classic 1-based routines -----------------------------------------------------
// 1-based byte position of `sub` in `s`, 0 when absent.
size_t Pos(std::string_view sub, std::string_view s, size_t offset = 1);
// `count` bytes from 1-based `index`, clipped to the string.
std::string Copy(std::string_view s, size_t index, size_t count = std::string::npos);
void Delete(std::string& s, size_t index, size_t count);
void Insert(std::string_view source, std::string& s, size_t index);

// --- Building and replacing -------------------------------------------------------
enum TReplaceFlag : uint8_t { rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags);
std::string StringOfChar(char c, size_t count);
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// Reads a quoted string starting at `p`, undoubling inner quotes; `p` moves
// past the closing quote. Returns the text as is when it does not start with quote.
std::string AnsiExtractQuotedStr(std::string_view s, size_t& p, char quote);
std::string AnsiDequotedStr(std::string_view s, char quote);
// Line ends normalised to CR LF (or the given style).
enum class TTextLineBreakStyle { tlbsLF, tlbsCRLF };
std::string AdjustLineBreaks(std::string_view s, TTextLineBreakStyle style = TTextLineBreakStyle::tlbsCRLF);
std::vector<std::string> SplitString(std::string_view s, char delimiter);

// --- Integers ---------------------------------------------------------------------
std::string IntToStr(int64_t value);
std::string UIntToStr(uint64_t value);
std::string IntToHex(int64_t value, int digits);
// Decimal or "$"/"0x" hexadecimal, optional sign, surrounding blanks allowed.
// StrToInt raises EConvertError "'<s>' is not a valid integer value".
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
int64_t StrToInt64Def(std::string_view s, int64_t def);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
// "True"/"False" and numbers (non-zero is true); EConvertError otherwise.
bool StrToBool(std::string_view s);
bool TryStrToBool(std::string_view s, bool& value);
std::string BoolToStr(bool value, bool useBoolStrs = false);
