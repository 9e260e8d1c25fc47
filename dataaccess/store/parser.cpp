// The table-driven token scanner.
#include "dataaccess/store/parser.h"

#include <cstring>

#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

// Cuts a text into tokens by moving a position through it. SetText points the scanner at the text,
// and ToBegin puts the scan position and the starts of the current and previous tokens at its
// beginning. GetNext shifts those starts, passes over or returns blanks and comments, then chooses
// a branch by the first character left. Symbols and keywords get their codes from their place in
// one lexeme table, so the table must be set before scanning. The text is not copied and has to
// outlive the scan.
IMPLEMENT_CLASS(TParser)

namespace {

// ASCII punctuation 33-47, 58-64, 91-96 without the underscore; "{|}~"
// are symbol characters without entries.
const char* const kBaseLexemes[] = {
    "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    ":", ";", "<", "=", ">", "?", "@",
    "[", "\\", "]", "^", "_", "`",
    "AND", "NOT", "OR"};

const char kEmptyText[] = "";

const char* HexDigits = "0123456789ABCDEF";

} // namespace

TParser::TParser(const char* text) {
  // The counts split the table: entries 1 to 28 are symbols, and AND, NOT and OR become codes 29,
  // 30 and 31. Adding a symbol shifts the keyword codes.
  SetLexemes(kBaseLexemes, 28, 3);
  SetText(text);
}

TParser* TParser::CreateParser(TClass parserClass, const char* text) {
  if (!parserClass || !parserClass->InheritsFrom(&TParser::StaticClass()))
    throw EInvalidCast("Parser class " + (parserClass ? parserClass->ClassName() : std::string("(none)")) +
                       " is not a TParser");
  // The instance is made without the text, so its own constructor can choose the lexeme table
  // first; SetText then rewinds it onto the caller's text.
  auto* parser = static_cast<TParser*>(parserClass->NewInstance());
  parser->SetText(text);
  return parser;
}

void TParser::SetLexemes(const char* const* table, uint16_t symbolCount, uint16_t keywordCount) {
  FLexemes = table;
  FSymbolCount = symbolCount;
  FKeywordCount = keywordCount;
}

void TParser::SetText(const char* text) {
  FText = text ? text : kEmptyText;
  FTextLength = static_cast<uint32_t>(std::strlen(FText));
  ToBegin();
}

namespace {

void CheckCommentDelimiter(const std::string& value, const char* which) {
  if (value.empty()) throw Exception(std::string("Parser: the comment ") + which + " delimiter is empty");
  if (value.find('\0') != std::string::npos)
    throw Exception(std::string("Parser: the comment ") + which + " delimiter contains a zero byte");
}

} // namespace

void TParser::SetCommentBegin(const std::string& value) {
  // The check runs before the assignment, so a refused value leaves the previous delimiter in
  // force.
  CheckCommentDelimiter(value, "begin");
  FCommentBegin = value;
}

void TParser::SetCommentEnd(const std::string& value) {
  CheckCommentDelimiter(value, "end");
  FCommentEnd = value;
}

void TParser::ToBegin() { FPos = FTokenStart = FPrevTokenStart = FText; }

// FTokenStart was taken before any skipped blanks or comments, so these are scanned again together
// with the token.
void TParser::Back() { FPos = FTokenStart; }

bool TParser::IsBlank(char c) const { return c == 9 || c == 10 || c == 13 || c == 32; }

bool TParser::IsSymbol(char c) const {
  // Where char is signed, bytes from 128 up would be negative and fail the range tests; the cast
  // keeps them in 128 to 255.
  auto u = static_cast<unsigned char>(c);
  return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 94) || u == 96 ||
         (u >= 123 && u <= 126);
}

bool TParser::IsAlpha(char c) const {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 128;
}

bool TParser::IsNumber(char c) const { return c >= '0' && c <= '9'; }

bool TParser::IsStringQuote(char c) const { return c == '"' || c == '\''; }

void TParser::SkipToChar(char c) {
  while (*FPos != c && *FPos != 0) ++FPos;
}

bool TParser::IsIdentQuote(char) const { return false; }

bool TParser::IsInlineComment(const char* pos) const { return pos[0] == '/' && pos[1] == '/'; }

int TParser::FindKeyword(std::string_view text, int low, int high) const {
  std::string key(text);
  // Letters outside ASCII stay as they are, so the key keeps the byte order that the search relies
  // on.
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  while (low <= high) {
    // For "or" in the base table, low 29 and high 31 give entry 30, "NOT"; "OR" sorts after it, so
    // low becomes 31 and the next probe matches.
    int mid = (low + high) / 2;
    int cmp = std::strcmp(key.c_str(), Lexeme(mid));
    // strcmp compares as unsigned bytes, the order the tables are sorted in.
    if (cmp == 0) return mid;
    if (cmp < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

int TParser::ScanSymbol(std::string& token) {
  // Longest match against the symbol entries: the gathered run is compared
  // over its own length, so a short symbol listed before the longer ones
  // that begin with it wins until a longer one matches. Once no entry
  // begins with the run, no longer run can match either, so gathering
  // stops there: a long run of symbol characters costs each token only
  // the length of the longest entry, not the rest of the run.
  int code = tcSymbol;
  const char* start = FPos;
  // At least one character is taken even if no entry matches, so "{" comes back as tcSymbol and
  // the scan still moves on. With the base table "<=" yields "<" (18) first, because no entry
  // begins with "<=", and "=" (19) on the next call.
  const char* end = FPos + 1;
  const char* p = FPos;
  while (IsSymbol(*p)) {
    ++p;
    size_t len = static_cast<size_t>(p - start);
    bool matched = false;
    for (int i = 1; i <= FSymbolCount; ++i) {
      const char* entry = Lexeme(i);
      if (std::strncmp(entry, start, len) == 0 && std::strlen(entry) >= len) {
        code = i;
        end = p;
        matched = true;
        break;
      }
    }
    if (!matched) break;
  }
  token.assign(start, static_cast<size_t>(end - start));
  FPos = end;
  return code;
}

int TParser::GetNext(std::string& token) {
  FPrevTokenStart = FTokenStart;
  // Recorded before blanks are skipped: in "a b" the second token's position is 1, not 2.
  FTokenStart = FPos;
  token.clear();

  // Blanks and comments pile up in the token while the loop runs. A returned comment therefore
  // carries the omitted blanks before it, and with OmitBlank off an omitted comment comes back
  // inside a tcBlank token.
  for (;;) {
    const char* run = FPos;
    while (IsBlank(*FPos)) ++FPos;
    token.append(run, static_cast<size_t>(FPos - run));
    if (!OmitBlank && !token.empty()) return tcBlank;
    if (*FPos == 0) return tcEnd;

    bool comment = false;
    if (IsInlineComment(FPos)) {
      // The line break is left unread and counts as a blank on the next pass.
      run = FPos;
      while (*FPos != 0 && *FPos != 10 && *FPos != 13) ++FPos;
      token.append(run, static_cast<size_t>(FPos - run));
      comment = true;
    }
    if (*FPos != 0 && std::strncmp(FPos, FCommentBegin.c_str(), FCommentBegin.size()) == 0) {
      run = FPos;
      // The end is looked for after the opening delimiter: in "/*/" the
      // star belongs to the opening and cannot close the comment.
      const char* close = std::strstr(FPos + FCommentBegin.size(), FCommentEnd.c_str());
      // An unclosed comment runs to the end of the text, so the following read gives tcEnd.
      FPos = close ? close + FCommentEnd.size() : FText + FTextLength;
      token.append(run, static_cast<size_t>(FPos - run));
      comment = true;
    }
    if (!comment) break;
    if (!OmitComment) return tcComment;
  }

  // Drops the omitted blanks and comments gathered above, so that the token starts with its own
  // first character.
  token.clear();
  char c = *FPos;
  int code;
  // Quotes are symbol characters too and have table entries, so they must be tested before
  // ScanSymbol. There is no escape for a doubled quote here: 'it''s' gives two strings, "it" and
  // "s". An unclosed string runs to the end of the text.
  if (IsSymbol(c) && IsStringQuote(c)) {
    code = tcString;
    if (KeepQuotes) token.push_back(c);
    ++FPos;
    const char* run = FPos;
    SkipToChar(c);
    token.append(run, static_cast<size_t>(FPos - run));
    if (*FPos != 0) {
      if (KeepQuotes) token.push_back(c);
      ++FPos;
    }
  } else if (IsSymbol(c) && IsIdentQuote(c)) {
    code = tcIdentifier;
    token.push_back(c);
    // Both quotes stay in the token whatever KeepQuotes says, so a quoted AND does not match the
    // keyword AND. A descendant that quotes identifiers with a string quote must also override
    // IsStringQuote, which is tested first.
    do {
      ++FPos;
      if (*FPos != 0) token.push_back(*FPos);
    } while (*FPos != 0 && !IsIdentQuote(*FPos));
    if (*FPos != 0) ++FPos;
  } else if (IsSymbol(c)) {
    code = ScanSymbol(token);
  } else if (IsAlpha(c) || c == '_') {
    code = tcIdentifier;
    const char* run = FPos;
    while (IsAlpha(*FPos) || IsNumber(*FPos) || *FPos == '_') ++FPos;
    token.assign(run, static_cast<size_t>(FPos - run));
  } else if (IsNumber(c)) {
    code = tcNumber;
    const char* run = FPos;
    while (IsNumber(*FPos)) ++FPos;
    // The separator belongs to the number only when a digit follows: with a point as separator,
    // "1.5" is one token, but "1." is the number "1" and then a symbol. A sign is a separate
    // symbol.
    if (*FPos == FormatSettings().DecimalSeparator && IsNumber(FPos[1])) {
      ++FPos;
      while (IsNumber(*FPos)) ++FPos;
    }
    token.assign(run, static_cast<size_t>(FPos - run));
  } else {
    auto u = static_cast<unsigned char>(c);
    std::string message = "Parser: The unknown symbol '";
    message.push_back(c);
    message += "'  $";
    message.push_back(HexDigits[u >> 4]);
    message.push_back(HexDigits[u & 15]);
    // The position stays on the offending byte, so calling again throws again.
    throw Exception(message);
  }

  if (code == tcIdentifier && FKeywordCount > 0) {
    // Keywords follow the symbols in the table, so the search starts one past the last symbol; a
    // miss gives -1 and the code stays tcIdentifier.
    int keyword = FindKeyword(token, FSymbolCount + 1, FSymbolCount + FKeywordCount);
    if (keyword > 0) {
      code = keyword;
      if (UppercaseKeywords) token = AnsiUpperCase(token);
    }
  }
  return code;
}

int TParser::GetNextCode() {
  std::string token;
  return GetNext(token);
}

int TParser::SkipToToken(int code) {
  std::string token;
  int result;
  do {
    // The test for tcEnd is what ends the loop when the code never comes up, since GetNext keeps
    // returning tcEnd there.
    result = GetNext(token);
  } while (result != code && result != tcEnd);
  return result;
}

}  // namespace tarnel::dataaccess
