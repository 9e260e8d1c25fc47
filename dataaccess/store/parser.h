// The table-driven token scanner that SQL texts, filter expressions and
// macro lists are cut with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/object.h"

namespace tarnel::dataaccess {

// Token codes besides the 1-based numbers of lexeme table entries.
constexpr int tcEnd = 0;
constexpr int tcSymbol = -102;
constexpr int tcIdentifier = -103;
constexpr int tcNumber = -105;
constexpr int tcString = -106;
constexpr int tcBlank = -107;
constexpr int tcComment = -108;

// Cuts a zero-terminated text into tokens. The scanner neither owns nor
// writes the text; positions are byte offsets into it. A descendant brings
// its own lexeme table (symbols first, then keywords sorted by byte order,
// as keyword lookup is a binary search) and may override the character
// classes. Bytes of 128 and above count as letters, so UTF-8 text scans as
// identifiers wherever it stands outside quotes and comments.
class TParser : public TObject {
  DECLARE_CLASS(TParser, TObject)
public:
  // A null text scans as an empty one.
  explicit TParser(const char* text = nullptr);

  // Descendants are constructed through their class reference this way.
  static TParser* CreateParser(TClass parserClass, const char* text);

  void SetText(const char* text);
  void ToBegin();
  // The next GetNext reads the current token again (one step only).
  void Back();
  int GetNext(std::string& token);
  int GetNextCode();
  // Reads tokens until `code` or tcEnd; returns the last code read.
  int SkipToToken(int code);
  int GetCurrPos() const { return static_cast<int>(FPos - FText); }
  int GetTokenPos() const { return static_cast<int>(FTokenStart - FText); }
  int GetPrevTokenPos() const { return static_cast<int>(FPrevTokenStart - FText); }
  // Binary search of the 1-based entries low..high for `text` upper-cased in
  // ASCII; the entry number, or -1.
  int FindKeyword(std::string_view text, int low, int high) const;

  uint16_t SymbolCount() const { return FSymbolCount; }
  uint16_t KeywordCount() const { return FKeywordCount; }
  // The text of table entry `code` (1-based).
  const char* Lexeme(int code) const { return FLexemes[code - 1]; }

  bool OmitBlank = true;
  bool OmitComment = false;
  bool UppercaseKeywords = true;
  bool KeepQuotes = false;

  // The block comment delimiters. An empty one, or one with a zero byte
  // (the text ends at its first), can match nowhere sensibly, and an empty
  // end would never move the scan on: both are refused with an Exception.
  const std::string& CommentBegin() const { return FCommentBegin; }
  void SetCommentBegin(const std::string& value);
  const std::string& CommentEnd() const { return FCommentEnd; }
  void SetCommentEnd(const std::string& value);

protected:
  virtual bool IsBlank(char c) const;
  virtual bool IsSymbol(char c) const;
  virtual bool IsAlpha(char c) const;
  virtual bool IsNumber(char c) const;
  virtual bool IsStringQuote(char c) const;
  // Moves the scan position to the next `c` or to the terminator.
  virtual void SkipToChar(char c);
  virtual bool IsIdentQuote(char c) const;
  virtual bool IsInlineComment(const char* pos) const;

  // `table` holds symbolCount symbols followed by keywordCount keywords;
  // it is static data shared by every instance of the class.
  void SetLexemes(const char* const* table, uint16_t symbolCount, uint16_t keywordCount);

  const char* FText;
  uint32_t FTextLength = 0;
  const char* FTokenStart;
  const char* FPrevTokenStart;
  const char* FPos;

private:
  int ScanSymbol(std::string& token);

  std::string FCommentBegin = "/*";
  std::string FCommentEnd = "*/";
  uint16_t FSymbolCount = 0;
  uint16_t FKeywordCount = 0;
  const char* const* FLexemes = nullptr;
};

}  // namespace tarnel::dataaccess
