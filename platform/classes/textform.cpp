// The text form of component streams ("object Name: TClass ... end") and
// its conversion to and from the binary form.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

namespace {

// One level of nesting (an object, a list, a collection) for as long as the
// result lives; past MaxStreamNesting `fail` raises.
template <class Fail>
[[nodiscard]] auto EnterTextNesting(int& depth, Fail fail) {
  if (depth >= MaxStreamNesting) fail("nested deeper than " + std::to_string(MaxStreamNesting) + " levels");
  ++depth;
  return TScopeExit([&depth]() noexcept { --depth; });
}

// --- Text to binary ------------------------------------------------------------------

// What each character can be in a form's text: one table lookup tells a
// blank, an identifier's character or a symbol, where a chain of compares
// ran once for every character of the text.
enum : uint8_t { kBlank = 1, kIdentStart = 2, kIdentPart = 4, kDigit = 8, kSymbol = 16, kDot = 32 };
constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + ('a' - 'A')] = kIdentStart | kIdentPart;
  t['_'] = kIdentStart | kIdentPart;
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit | kIdentPart;
  t['.'] = kIdentPart | kDot;
  for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<unsigned char>(c)] = kBlank;
  // A NUL is a symbol token of its own, which no rule of the form takes, so
  // that it is reported where it stands.
  for (char c : {'=', ':', '[', ']', '(', ')', '{', '}', '<', '>', ',', '+', '\0'}) t[static_cast<unsigned char>(c)] = kSymbol;
  return t;
}();
inline bool HasClass(char c, uint8_t cls) { return kCharClass[static_cast<unsigned char>(c)] & cls; }

enum class TTok { End, Ident, Integer, Float, String, Symbol };
// The words that shape a form, told apart once per identifier: the
// converter asks after several of them at every property.
enum class TKeyword { None, Object, Inherited, Inline, End, Item };

class TTextFormLexer {
public:
  explicit TTextFormLexer(std::string_view text) : FText(text) { Next(); }

  TTok Kind() const { return FKind; }
  // The token's text: in the form's text itself, or (a string with doubled
  // quotes or character codes) in the lexer's buffer until the next token.
  std::string_view Text() const { return FToken; }
  int Line() const { return FTokenLine; }
  char Symbol() const { return FKind == TTok::Symbol ? FToken[0] : '\0'; }
  int64_t IntValue() const { return FInt; }
  long double FloatValue() const { return FFloat; }
  char FloatSuffix() const { return FSuffix; }
  // Whether a string token is plain ASCII.
  bool IsAscii() const { return FAscii; }
  // Whether the current identifier is a path ("Font.Name").
  bool IsPath() const { return FDotted; }
  // The keyword the current identifier is (case-insensitive), or None.
  TKeyword Keyword() const { return FKeyword; }
  // Whether the next token begins with `symbol` (a string continued by
  // '+'). The blanks before it are skipped here, once, for Next.
  bool FollowedBy(char symbol) {
    SkipBlanks();
    return FPos < FText.size() && FText[FPos] == symbol;
  }

  [[noreturn]] void Error(const std::string& what) const {
    throw EParserError("line " + std::to_string(FTokenLine) + ": " + what);
  }
  std::string Describe() const {
    switch (FKind) {
      case TTok::End: return "end of text";
      case TTok::String: return "string";
      default: return "'" + std::string(FToken) + "'";
    }
  }
  void Expect(char symbol) {
    if (Symbol() != symbol) {
      std::string message = "expected '";
      message += symbol;
      message += "', found ";
      Error(message + Describe());
    }
    Next();
  }
  // When `symbol` comes next, moves to the token after it without making a
  // token of the symbol where it stands, and gives true; else moves to the
  // next token.
  bool NextPastIf(char symbol) {
    if (FollowedBy(symbol)) {
      ++FPos;
      Next();
      return true;
    }
    Next();
    return false;
  }
  // Moves to the token after `symbol`, which must come next.
  void NextPast(char symbol) {
    if (!NextPastIf(symbol)) Expect(symbol);
  }
  // The identifier's text in the form itself, the identifier staying the
  // current token.
  std::string_view Ident(const char* what) const {
    if (FKind != TTok::Ident) NotIdent(what);
    return FToken;
  }
  std::string_view ExpectIdent(const char* what) {
    std::string_view s = Ident(what);
    Next();
    return s;
  }

  // Binary data between braces: hex digits with any blanks between them.
  std::string ReadHexBlock() {
    std::string bytes;
    int nibble = -1;
    for (;;) {
      if (FPos >= FText.size()) Error("unterminated binary data");
      char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') ++FLine;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      int v = HexValue(c);
      if (v < 0) {
        FTokenLine = FLine;
        Error(std::string("invalid character '") + c + "' in binary data");
      }
      if (nibble < 0) {
        nibble = v;
      } else {
        bytes += static_cast<char>(nibble * 16 + v);
        nibble = -1;
      }
    }
    if (nibble >= 0) Error("odd number of hex digits in binary data");
    Next();
    return bytes;
  }

  void Next() {
    SkipBlanks();
    FTokenLine = FLine;
    FKeyword = TKeyword::None;
    const size_t start = FPos, size = FText.size();
    const char* text = FText.data();
    if (start < size && IsIdentStart(text[start])) {
      // Most tokens are identifiers: this path is kept small, in locals (a
      // store to a member through this loop could be a store to the text
      // for all the compiler knows, and would be made and read again at
      // every character), and every other token is read out of line.
      size_t pos = start + 1;
      uint8_t seen = 0;
      for (uint8_t cls; pos < size && ((cls = kCharClass[static_cast<unsigned char>(text[pos])]) & kIdentPart); ++pos)
        seen |= cls;
      FPos = pos;
      FDotted = seen & kDot;
      FToken = Piece(start, pos);
      FKind = TTok::Ident;
      FKeyword = KeywordOf(FToken);
      return;
    }
    NextOther();
  }

  // The byte offset just past the current token ('{' for ReadHexBlock).
  size_t Pos() const { return FPos; }

private:
  // The text from `start` up to `end`, both within it: taken without the
  // range check (and its exception path) of substr, once per token.
  std::string_view Piece(size_t start, size_t end) const { return std::string_view(FText.data() + start, end - start); }

  // Out of line, so that Ident's check is made in place at every header.
  [[noreturn, gnu::noinline]] void NotIdent(const char* what) const {
    Error(std::string("expected ") + what + ", found " + Describe());
  }

  // Any token but an identifier.
  [[gnu::noinline]] void NextOther() {
    FToken = {};
    if (FPos >= FText.size()) {
      FKind = TTok::End;
      return;
    }
    char c = FText[FPos];
    if (c == '\'' || c == '#') {
      ReadStringToken();
    } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                                          (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$'))) {
      ReadNumber();
    } else if (IsSymbol(c)) {
      FToken = Piece(FPos, FPos + 1);
      FKind = TTok::Symbol;
      ++FPos;
    } else {
      Error(std::string("unexpected character '") + c + "'");
    }
  }
  static bool IsIdentStart(char c) { return HasClass(c, kIdentStart); }
  static bool IsDigit(char c) { return HasClass(c, kDigit); }
  static bool IsSymbol(char c) { return HasClass(c, kSymbol); }
  static bool IsFloatSuffix(char c) {
    return c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D';
  }
  // Whether an identifier of the keyword's length is that keyword, given in
  // lower case, in any case. An identifier's characters are ASCII letters,
  // digits, '_' and '.', and only a letter folds to a lower-case one.
  static bool IsWord(std::string_view ident, std::string_view keyword) {
    for (size_t i = 0; i < keyword.size(); ++i)
      if ((ident[i] | 0x20) != keyword[i]) return false;
    return true;
  }
  static TKeyword KeywordOf(std::string_view word) {
    switch (word.size()) {
      case 3: return IsWord(word, "end") ? TKeyword::End : TKeyword::None;
      case 4: return IsWord(word, "item") ? TKeyword::Item : TKeyword::None;
      case 6:
        if (IsWord(word, "object")) return TKeyword::Object;
        return IsWord(word, "inline") ? TKeyword::Inline : TKeyword::None;
      case 9: return IsWord(word, "inherited") ? TKeyword::Inherited : TKeyword::None;
      default: return TKeyword::None;
    }
  }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  void SkipBlanks() {
    // In locals, as an identifier is scanned.
    const size_t size = FText.size();
    const char* text = FText.data();
    size_t pos = FPos;
    int line = FLine;
    for (; pos < size && HasClass(text[pos], kBlank); ++pos)
      if (text[pos] == '\n') ++line;
    FPos = pos;
    FLine = line;
  }

  // A string of one quoted run (nearly every one) is taken in place; one
  // with doubled quotes, character codes or several runs is built.
  void ReadStringToken() {
    if (FText[FPos] == '\'') {
      // One quoted run with no quote or character code right after it.
      const char* text = FText.data();
      const size_t size = FText.size();
      size_t pos = FPos + 1;
      unsigned char high = 0;
      for (; pos < size && text[pos] != '\'' && text[pos] != '\n' && text[pos] != '\r'; ++pos)
        high |= static_cast<unsigned char>(text[pos]);
      if (pos < size && text[pos] == '\'' && (pos + 1 == size || (text[pos + 1] != '\'' && text[pos + 1] != '#'))) {
        const std::string_view value = Piece(FPos + 1, pos);
        FAscii = !(high & 0x80);
        if (!FAscii && !IsValidUtf8(value)) Error("string is not valid UTF-8");
        FToken = value;
        FKind = TTok::String;
        FPos = pos + 1;
        return;
      }
    }
    size_t pieces = 0;
    bool ascii = true;  // nearly every string: nothing to validate
    std::string_view first;
    auto add = [&](std::string_view piece) {
      if (pieces == 1) FStringValue.assign(first);
      if (pieces == 0) first = piece;
      else FStringValue.append(piece);
      ++pieces;
    };
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        for (;;) {
          size_t start = FPos;
          unsigned char high = 0;
          for (; FPos < FText.size(); ++FPos) {
            const char ch = FText[FPos];
            if (ch == '\'' || ch == '\n' || ch == '\r') break;
            high |= static_cast<unsigned char>(ch);
          }
          if (high & 0x80) ascii = false;
          if (FPos >= FText.size() || FText[FPos] != '\'') Error("unterminated string");
          add(Piece(start, FPos));
          ++FPos;
          if (FPos < FText.size() && FText[FPos] == '\'') {
            add(Piece(FPos, FPos + 1));  // a doubled quote stands for one
            ++FPos;
            continue;
          }
          break;
        }
      } else if (c == '#') {
        ++FPos;
        size_t start = FPos;
        long code = 0;
        if (FPos < FText.size() && FText[FPos] == '$') {
          ++FPos;
          start = FPos;
          while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) code = code * 16 + HexValue(FText[FPos++]);
        } else {
          while (FPos < FText.size() && IsDigit(FText[FPos])) code = code * 10 + (FText[FPos++] - '0');
        }
        if (FPos == start || code > 0x10FFFF) Error("invalid character code in string");
        if (pieces == 0) {
          FStringValue.clear();
          pieces = 2;  // built from here on: the code's text is a temporary
        }
        add(CodePointToUtf8(static_cast<char32_t>(code)));
        if (code >= 0x80) ascii = false;
      } else {
        break;
      }
    }
    std::string_view value = pieces <= 1 ? first : std::string_view(FStringValue);
    if (!ascii && !IsValidUtf8(value)) Error("string is not valid UTF-8");
    FToken = value;
    FKind = TTok::String;
    FAscii = ascii;
  }

  void ReadNumber() {
    // Nearly every number of a form is a short decimal integer: its value
    // is made while its digits are passed, and anything more (hex, a
    // fraction, an exponent, a suffix, many digits) is read from its start
    // below.
    {
      const char* text = FText.data();
      const size_t size = FText.size();
      size_t pos = FPos;
      const bool negative = text[pos] == '-';
      if (text[pos] == '-' || text[pos] == '+') ++pos;
      const size_t digits = pos;
      uint64_t v = 0;
      for (; pos < size && pos - digits < 18 && IsDigit(text[pos]); ++pos)
        v = v * 10 + static_cast<unsigned>(text[pos] - '0');  // 18 digits never overflow
      if (pos > digits && (pos == size || !(HasClass(text[pos], kDigit | kDot) || IsFloatSuffix(text[pos]) ||
                                            text[pos] == 'e' || text[pos] == 'E'))) {
        FInt = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
        FKind = TTok::Integer;
        FToken = Piece(FPos, pos);
        FPos = pos;
        return;
      }
    }
    size_t start = FPos;
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+') negative = FText[FPos++] == '-';
    if (FText[FPos] == '$') {
      ++FPos;
      uint64_t v = 0;
      size_t digits = FPos;
      while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) v = v * 16 + HexValue(FText[FPos++]);
      if (FPos == digits) Error("invalid hex number");
      FInt = static_cast<int64_t>(v);
      if (negative) FInt = -FInt;
      FKind = TTok::Integer;
      FToken = Piece(start, FPos);
      return;
    }
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    bool isFloat = false;
    if (FPos < FText.size() && FText[FPos] == '.' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1])) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'E' || FText[FPos] == 'e')) {
      size_t save = FPos++;
      if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
      if (FPos < FText.size() && IsDigit(FText[FPos])) {
        isFloat = true;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      } else {
        FPos = save;
      }
    }
    FToken = Piece(start, FPos);
    FSuffix = '\0';
    if (FPos < FText.size() && IsFloatSuffix(FText[FPos]) &&
        !(FPos + 1 < FText.size() && (IsIdentStart(FText[FPos + 1]) || IsDigit(FText[FPos + 1])))) {
      FSuffix = static_cast<char>(std::tolower(static_cast<unsigned char>(FText[FPos++])));
      isFloat = true;
    }
    if (isFloat) {
      FFloat = std::strtold(std::string(FToken).c_str(), nullptr);
      FKind = TTok::Float;
    } else {
      std::string_view digits = FToken;
      if (digits.front() == '+') digits.remove_prefix(1);
      if (std::from_chars(digits.data(), digits.data() + digits.size(), FInt).ec != std::errc())
        Error("integer " + std::string(FToken) + " out of range");
      FKind = TTok::Integer;
    }
  }

  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1;
  int FTokenLine = 1;
  TTok FKind = TTok::End;
  TKeyword FKeyword = TKeyword::None;
  std::string_view FToken;
  std::string FStringValue;  // a string token that had to be built
  int64_t FInt = 0;
  long double FFloat = 0;
  char FSuffix = '\0';
  bool FAscii = true;
  bool FDotted = false;
};

// Converts one piece at a time (Step), so that a reader can take the binary
// form through a small window while it is made, or all at once (Convert).
// A piece is whole: an object's header, a property with its whole value,
// or a list's end; the text's last 'end' is checked to end the text in the
// piece that closes the root.
class TTextToBinary {
public:
  TTextToBinary(std::string_view text, TStream& out, std::vector<std::pair<int64_t, int>>* lines)
      : FLex(text), FOut(out), FLines(lines), FWriter(out) {}

  void Convert() {
    while (Step()) {
    }
  }

  // Writes the next piece; false once the text is done.
  bool Step() {
    switch (FPhase) {
      case TPhase::Start:
        FWriter.WriteSignature();
        BeginObject();
        return true;
      case TPhase::Properties:
        if (FPending) {
          // A property Peek left at its value.
          FPending = false;
          if (FLines) FLines->emplace_back(FOut.Position(), FPendingLine);
          WriteShort(FPendingName);
          ConvertValue();
        } else if (!IsObjectStart() && FLex.Keyword() != TKeyword::End) {
          ConvertProperty();
        } else {
          FWriter.WriteListEnd();
          FPhase = TPhase::Children;
        }
        return true;
      case TPhase::Children:
        if (IsObjectStart()) {
          BeginObject();
          return true;
        }
        FWriter.WriteListEnd();
        EndObject();
        return true;
      case TPhase::Done:
        break;
    }
    return false;
  }

  // Whether the next piece is a property that Step has not begun, its
  // name read (anything else there is an error Step reports).
  bool AtProperty() const {
    return FPhase == TPhase::Properties && !FPending && FLex.Kind() == TTok::Ident && !IsObjectStart() &&
           FLex.Keyword() != TKeyword::End;
  }

  // At the end of a component's properties or of its children: moves past
  // it as Step would, without writing its end marker. Elsewhere says what
  // comes: an object's header, or anything else.
  TTextPropertySource::TPiece TakeListEnd() {
    using TPiece = TTextPropertySource::TPiece;
    if (FPhase == TPhase::Properties) {
      if (FPending || (!IsObjectStart() && FLex.Keyword() != TKeyword::End)) return TPiece::Other;
      FPhase = TPhase::Children;
      return TPiece::ListEnd;
    }
    if (FPhase != TPhase::Children) return TPiece::Other;
    if (IsObjectStart()) return TPiece::Header;
    EndObject();
    return TPiece::ListEnd;
  }

  // At an object's header: reads it as Step would, without writing it, and
  // gives its parts and the length of its binary form. False elsewhere.
  bool TakeHeader(TTextPropertySource::THeader& header) {
    if (FPhase != TPhase::Children || !IsObjectStart()) return false;
    const THeaderText h = ReadHeader();
    header.Flags = h.Flags;
    header.ChildPos = h.ChildPos;
    header.ClassName = h.ClassName;
    header.Name = h.Name;
    header.Bytes = (h.Flags ? 1 : 0) + (h.Flags & ffChildPos ? IntegerBytes(h.ChildPos) : 0) + 2 +
                   static_cast<int64_t>(h.ClassName.size() + h.Name.size());
    return true;
  }

  // At a property whose value is one token (a number, an identifier, a
  // string not joined to another by '+'): its name, its value and the length of its binary
  // form, the text standing at the value until Take; Step writes it whole
  // if it is not taken. False elsewhere, and for any other property, which
  // Step then writes (or reports) as ever.
  bool Peek(TTextPropertySource::TProperty& property) {
    if (!FPending) {
      if (!AtProperty() || FLex.Text().size() > 255) return false;
      FPendingName = FLex.Text();
      FPendingPath = FLex.IsPath();
      FPendingLine = FLex.Line();
      FPending = true;  // set before the '=' is checked: a property that fails here is Step's to report again
      FLex.NextPast('=');
    }
    TPlainValue& value = property.Value;
    int64_t bytes = 1;  // the tag
    switch (FLex.Kind()) {
      case TTok::Integer: {
        const int64_t v = FLex.IntValue();
        value.Int = v;
        bytes = IntegerBytes(v);
        value.Type = bytes == 2 ? vaInt8 : bytes == 3 ? vaInt16 : bytes == 5 ? vaInt32 : vaInt64;
        break;
      }
      case TTok::String:
        if (FLex.FollowedBy('+')) return false;
        value.Text = FLex.Text();
        if (!FLex.IsAscii()) value.Type = vaUTF8String, bytes += 4;
        else if (value.Text.size() <= 255) value.Type = vaString, bytes += 1;
        else value.Type = vaLString, bytes += 4;
        bytes += static_cast<int64_t>(value.Text.size());
        break;
      case TTok::Ident: {
        std::string_view ident = FLex.Text();
        static constexpr std::pair<std::string_view, TValueType> kWords[] = {
            {"False", vaFalse}, {"True", vaTrue}, {"nil", vaNil}, {"Null", vaNull}};
        value.Type = vaIdent;
        value.Text = ident;
        // Only a word of the same length is compared: most short values are
        // other identifiers (alTop, clRed).
        for (const auto& [word, type] : kWords)
          if (ident.size() == word.size() && SameText(ident, word)) value.Type = type, value.Text = word;
        if (value.Type == vaIdent) {
          if (ident.size() > 255) return false;
          bytes += 1 + static_cast<int64_t>(ident.size());
        }
        break;
      }
      default:
        return false;
    }
    property.Name = FPendingName;
    property.IsPath = FPendingPath;
    property.Bytes = 1 + static_cast<int64_t>(FPendingName.size()) + bytes;
    return true;
  }

  // Moves past the value of the property Peek gave.
  void Take() {
    FPending = false;
    FLex.Next();
  }

private:
  // Where the conversion stands between pieces: objects stay open across
  // pieces (FDepth counts them), values only within one.
  enum class TPhase { Start, Properties, Children, Done };

  auto Nest() {
    return EnterTextNesting(FDepth, [this](const std::string& m) { FLex.Error(m); });
  }

  void Mark() {
    if (FLines) FLines->emplace_back(FOut.Position(), FLex.Line());
  }

  // The length of an integer's binary form, its tag with the fewest bytes
  // that hold it (TWriter::WriteInteger).
  static int64_t IntegerBytes(int64_t v) {
    if (v >= INT8_MIN && v <= INT8_MAX) return 2;
    if (v >= INT16_MIN && v <= INT16_MAX) return 3;
    return v >= INT32_MIN && v <= INT32_MAX ? 5 : 9;
  }

  // An object's header, up to its properties; the object stays open.
  void BeginObject() {
    const THeaderText h = ReadHeader();
    if (h.Flags) {
      uint8_t prefix = static_cast<uint8_t>(0xF0 | h.Flags);
      FWriter.Write(&prefix, 1);
      if (h.Flags & ffChildPos) FWriter.WriteInteger(h.ChildPos);
    }
    WriteShort(h.ClassName);
    WriteShort(h.Name);
  }

  struct THeaderText {
    unsigned Flags;
    int64_t ChildPos;
    std::string_view ClassName, Name;
  };
  // Reads an object's header, the names checked for their binary form; the
  // object stays open for its properties.
  THeaderText ReadHeader() {
    unsigned flags = 0;
    if (FLex.Keyword() == TKeyword::Inherited) flags |= ffInherited;
    else if (FLex.Keyword() == TKeyword::Inline) flags |= ffInline;
    else if (FLex.Keyword() != TKeyword::Object) FLex.Error("expected 'object', found " + FLex.Describe());
    // The object's level stays counted until the piece with its 'end';
    // past the limit Nest raises.
    if (FDepth >= MaxStreamNesting) Nest().Release();
    ++FDepth;
    if (FLines) Mark();
    FLex.Next();
    std::string_view name, className = FLex.Ident("a component name or class");
    if (FLex.NextPastIf(':')) {
      name = className;
      className = FLex.ExpectIdent("a class name");
    }
    int64_t childPos = -1;
    if (FLex.Symbol() == '[') {
      FLex.Next();
      if (FLex.Kind() != TTok::Integer) FLex.Error("expected a child position, found " + FLex.Describe());
      childPos = FLex.IntValue();
      flags |= ffChildPos;
      FLex.Next();
      FLex.Expect(']');
    }
    CheckShort(className);
    CheckShort(name);
    FPhase = TPhase::Properties;
    return {flags, childPos, className, name};
  }

  // Past an object's 'end', which closes it.
  void EndObject() {
    if (FLex.Keyword() != TKeyword::End) FLex.Error("expected 'end', found " + FLex.Describe());
    FLex.Next();
    if (--FDepth == 0) {
      if (FLex.Kind() != TTok::End) FLex.Error("text after the final 'end': " + FLex.Describe());
      FPhase = TPhase::Done;
    }
  }

  bool IsObjectStart() const {
    const TKeyword k = FLex.Keyword();
    return k == TKeyword::Object || k == TKeyword::Inherited || k == TKeyword::Inline;
  }

  void CheckShort(std::string_view s) const {
    if (s.size() > 255) FLex.Error("name longer than 255 characters");
  }

  void WriteShort(std::string_view s) {
    CheckShort(s);
    uint8_t n = static_cast<uint8_t>(s.size());
    FWriter.Write(&n, 1);
    FWriter.Write(s.data(), n);
  }

  void ConvertProperty() {
    if (FLex.Kind() != TTok::Ident) FLex.Error("expected a property name, found " + FLex.Describe());
    Mark();
    WriteShort(FLex.Text());
    FLex.NextPast('=');
    ConvertValue();
  }

  void ConvertValue() {
    switch (FLex.Kind()) {
      case TTok::Integer:
        FWriter.WriteInteger(FLex.IntValue());
        FLex.Next();
        return;
      case TTok::Float:
        switch (FLex.FloatSuffix()) {
          case 's': FWriter.WriteSingle(static_cast<float>(FLex.FloatValue())); break;
          case 'c': FWriter.WriteCurrency(Currency::FromExtended(FLex.FloatValue())); break;
          case 'd': FWriter.WriteDate(static_cast<double>(FLex.FloatValue())); break;
          default: FWriter.WriteFloat(FLex.FloatValue());
        }
        FLex.Next();
        return;
      case TTok::String: {
        if (!FLex.FollowedBy('+')) {
          FWriter.WriteString(FLex.Text());
          FLex.Next();
          return;
        }
        std::string s(FLex.Text());
        FLex.Next();
        while (FLex.Symbol() == '+') {
          FLex.Next();
          if (FLex.Kind() != TTok::String) FLex.Error("expected a string after '+', found " + FLex.Describe());
          s += FLex.Text();
          FLex.Next();
        }
        FWriter.WriteString(s);
        return;
      }
      case TTok::Ident:
        FWriter.WriteIdent(FLex.Text());
        FLex.Next();
        return;
      case TTok::Symbol:
        break;
      case TTok::End:
        FLex.Error("expected a value, found end of text");
    }
    switch (FLex.Symbol()) {
      case '[': {
        FLex.Next();
        std::vector<std::string> names;
        while (FLex.Symbol() != ']') {
          names.emplace_back(FLex.ExpectIdent("a set element"));
          if (FLex.Symbol() == ',') FLex.Next();
          else if (FLex.Symbol() != ']') FLex.Error("expected ',' or ']', found " + FLex.Describe());
        }
        FLex.Next();
        FWriter.WriteSetNames(names);
        return;
      }
      case '(': {
        auto level = Nest();
        FLex.Next();
        FWriter.WriteListBegin();
        while (FLex.Symbol() != ')') {
          if (FLex.Kind() == TTok::End) FLex.Error("unterminated list");
          ConvertValue();
        }
        FLex.Next();
        FWriter.WriteListEnd();
        return;
      }
      case '{': {
        std::string bytes = FLex.ReadHexBlock();
        FWriter.WriteValue(vaBinary);
        int32_t n = static_cast<int32_t>(bytes.size());
        FWriter.Write(&n, 4);
        FWriter.Write(bytes.data(), n);
        return;
      }
      case '<': {
        auto level = Nest();
        FLex.Next();
        FWriter.WriteValue(vaCollection);
        while (FLex.Symbol() != '>') {
          if (FLex.Keyword() != TKeyword::Item) FLex.Error("expected 'item', found " + FLex.Describe());
          Mark();
          FLex.Next();
          if (FLex.Symbol() == '[') {
            FLex.Next();
            if (FLex.Kind() != TTok::Integer) FLex.Error("expected an item order, found " + FLex.Describe());
            FWriter.WriteInteger(FLex.IntValue());
            FLex.Next();
            FLex.Expect(']');
          }
          FWriter.WriteListBegin();
          while (FLex.Keyword() != TKeyword::End) {
            if (FLex.Kind() == TTok::End) FLex.Error("unterminated collection item");
            ConvertProperty();
          }
          FLex.Next();
          FWriter.WriteListEnd();
        }
        FLex.Next();
        FWriter.WriteListEnd();
        return;
      }
      default:
        FLex.Error("expected a value, found " + FLex.Describe());
    }
  }

  TTextFormLexer FLex;
  TStream& FOut;
  std::vector<std::pair<int64_t, int>>* FLines;
  TWriter FWriter;
  int FDepth = 0;
  TPhase FPhase = TPhase::Start;
  // A property Peek has begun: its name and line, the text at its value.
  bool FPending = false;
  std::string_view FPendingName;
  bool FPendingPath = false;
  int FPendingLine = 0;
};

// --- Binary to text ------------------------------------------------------------------

class TBinaryToText {
public:
  TBinaryToText(TStream& in, std::string& out) : FReader(in), FOut(out) {}

  void Convert() {
    FReader.ReadSignature();
    ConvertObject(0);
  }

private:
  void Indent(int n) { FOut.append(static_cast<size_t>(n), ' '); }

  std::string ReadShort() {
    uint8_t n;
    FReader.Read(&n, 1);
    std::string s(n, '\0');
    FReader.Read(s.data(), n);
    return s;
  }

  auto Nest() {
    return EnterTextNesting(FDepth, [this](const std::string& m) { FReader.Error(m); });
  }

  void ConvertObject(int indent) {
    auto level = Nest();
    uint8_t b;
    FReader.Read(&b, 1);
    unsigned flags = 0;
    int64_t childPos = -1;
    if ((b & 0xF0) == 0xF0) {
      flags = b & 0x0F;
      if (flags & ffChildPos) childPos = FReader.ReadInt64();
    } else {
      FReader.Stream().Seek(-1, soCurrent);
    }
    std::string className = ReadShort();
    std::string name = ReadShort();
    Indent(indent);
    FOut += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
    if (!name.empty()) FOut += name + ": ";
    FOut += className;
    if (flags & ffChildPos) FOut += " [" + std::to_string(childPos) + "]";
    FOut += "\r\n";
    while (!FReader.EndOfList()) ConvertProperty(indent + 2);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject(indent + 2);
    FReader.ReadListEnd();
    Indent(indent);
    FOut += "end\r\n";
  }

  void ConvertProperty(int indent) {
    Indent(indent);
    FOut += ReadShort() + " = ";
    ConvertValue(indent);
    FOut += "\r\n";
  }

  static std::string Quote(std::string_view s) {
    if (s.empty()) return "''";
    std::string out;
    bool inQuotes = false;
    for (char c : s) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 32) {
        if (inQuotes) out += '\'';
        inQuotes = false;
        out += '#' + std::to_string(u);
      } else {
        if (!inQuotes) out += '\'';
        inQuotes = true;
        out += c;
        if (c == '\'') out += '\'';
      }
    }
    if (inQuotes) out += '\'';
    return out;
  }

  static std::string FloatText(long double v, char suffix) {
    char buf[64];
    __mingw_snprintf(buf, sizeof buf, "%.18Lg", v);
    std::string s = buf;
    if (s.find_first_of(".eEin") == std::string::npos) s += ".0";
    if (suffix) s += suffix;
    return s;
  }

  void ConvertValue(int indent) {
    TValueType t = FReader.NextValue();
    switch (t) {
      case vaList: {
        auto level = Nest();
        FReader.ReadValue();
        FOut += "(";
        while (!FReader.EndOfList()) {
          FOut += "\r\n";
          Indent(indent + 2);
          ConvertValue(indent + 2);
        }
        FReader.ReadListEnd();
        FOut += ")";
        break;
      }
      case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        FOut += std::to_string(FReader.ReadInt64());
        break;
      case vaExtended:
        FOut += FloatText(FReader.ReadFloat(), '\0');
        break;
      case vaSingle:
        FOut += FloatText(FReader.ReadFloat(), 's');
        break;
      case vaCurrency:
        FOut += FloatText(FReader.ReadCurrency().ToExtended(), 'c');
        break;
      case vaDate:
        FOut += FloatText(FReader.ReadFloat(), 'd');
        break;
      case vaString: case vaLString: case vaWString: case vaUTF8String:
        FOut += Quote(FReader.ReadString());
        break;
      case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull:
        // A bare end marker here is Null in a list of variants.
        FOut += FReader.ReadIdent();
        break;
      case vaBinary: {
        FReader.ReadValue();
        int32_t n;
        FReader.Read(&n, 4);
        if (n < 0 || n > FReader.Stream().Size() - FReader.Stream().Position())
          FReader.Error("binary data length " + std::to_string(n) + " beyond the stream");
        std::string bytes(static_cast<size_t>(n), '\0');
        FReader.Read(bytes.data(), n);
        FOut += "{";
        static const char hex[] = "0123456789ABCDEF";
        for (int32_t i = 0; i < n; ++i) {
          if (i % 32 == 0) {
            FOut += "\r\n";
            Indent(indent + 2);
          }
          unsigned char u = static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
          FOut += hex[u >> 4];
          FOut += hex[u & 15];
        }
        FOut += "}";
        break;
      }
      case vaSet: {
        FReader.ReadValue();
        FOut += "[";
        bool first = true;
        for (const std::string& n : FReader.ReadSetNames()) {
          if (!first) FOut += ", ";
          FOut += n;
          first = false;
        }
        FOut += "]";
        break;
      }
      case vaCollection: {
        auto level = Nest();
        FReader.ReadValue();
        FOut += "<";
        while (!FReader.EndOfList()) {
          FOut += "\r\n";
          Indent(indent + 2);
          FOut += "item";
          TValueType n = FReader.NextValue();
          if (n == vaInt8 || n == vaInt16 || n == vaInt32 || n == vaInt64)
            FOut += " [" + std::to_string(FReader.ReadInt64()) + "]";
          FOut += "\r\n";
          FReader.ReadListBegin();
          while (!FReader.EndOfList()) ConvertProperty(indent + 4);
          FReader.ReadListEnd();
          Indent(indent + 2);
          FOut += "end";
        }
        FReader.ReadListEnd();
        FOut += ">";
        break;
      }
    }
  }

  TReader FReader;
  std::string& FOut;
  int FDepth = 0;
};

std::string ReadAll(TStream& input) {
  std::string text;
  char buf[65536];
  for (;;) {
    int64_t n = input.Read(buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

// A UTF-8 byte-order mark is not part of the text.
// The properties a reader takes from the text itself, with syntax errors
// raised as the read errors they are when the feed meets them.
class TTextSource final : public TTextPropertySource {
  template <class F>
  static auto AsReadError(F&& f) {
    try {
      return f();
    } catch (const EParserError& e) {
      throw EReadError(e.Message());
    }
  }

public:
  explicit TTextSource(TTextToBinary& converter) : FConverter(converter) {}
  bool Peek(TProperty& property) override {
    return AsReadError([&] { return FConverter.Peek(property); });
  }
  void Take() override {
    AsReadError([&] { FConverter.Take(); });
  }
  TPiece TakeListEnd() override {
    return AsReadError([&] { return FConverter.TakeListEnd(); });
  }
  bool TakeHeader(THeader& header) override {
    return AsReadError([&] { return FConverter.TakeHeader(header); });
  }

private:

  TTextToBinary& FConverter;
};

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
  return text;
}

void TextToBinary(std::string_view text, TStream& output, std::vector<std::pair<int64_t, int>>* lines) {
  TTextToBinary converter(WithoutByteOrderMark(text), output, lines);
  converter.Convert();
}

// Maps offsets of the stream converted from `text` back to its lines. The
// table is made only when a message first needs a place, by converting the
// text again: a form that reads cleanly never pays for it. The text must
// outlive the locator.
std::function<std::string(int64_t)> LineLocator(std::string_view text) {
  auto lines = std::make_shared<std::vector<std::pair<int64_t, int>>>();
  return [text, lines](int64_t offset) {
    if (lines->empty()) {
      TMemoryStream again;
      try {
        TextToBinary(text, again, lines.get());
      } catch (const EParserError&) {
        // Reading never starts on text that does not convert.
      }
    }
    auto it = std::upper_bound(lines->begin(), lines->end(), offset,
                               [](int64_t o, const std::pair<int64_t, int>& e) { return o < e.first; });
    if (it == lines->begin()) return std::string("line 1");
    return "line " + std::to_string(std::prev(it)->second);
  };
}

} // namespace

void ObjectTextToBinary(TStream& input, TStream& output, std::vector<std::pair<int64_t, int>>* lines) {
  TextToBinary(ReadAll(input), output, lines);
}

void ObjectBinaryToText(TStream& input, TStream& output) {
  std::string text;
  TBinaryToText converter(input, text);
  converter.Convert();
  output.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

std::string ObjectBinaryToText(std::string_view binary) {
  TPointerStream in(binary.data(), static_cast<int64_t>(binary.size()));
  std::string text;
  TBinaryToText converter(in, text);
  converter.Convert();
  return text;
}

TComponent* ReadComponentText(std::string_view text, TComponent* root) {
  // The reader takes properties of one token, headers and list ends from
  // the text itself; the rest of the form is made into its binary form
  // piece by piece, into a small window, as the reader needs it. The window
  // is fresh memory, paid for a page at a time: a few pages hold what comes
  // between the pieces taken from the text.
  constexpr int64_t kWindowBytes = 4 * 1024;
  TMemoryStream window;
  window.Reserve(kWindowBytes + 1024);
  TTextToBinary converter(WithoutByteOrderMark(text), window, nullptr);
  auto feed = [&converter, &window] {
    // The reader stands at the start of an emptied window, or (a piece
    // read past its end, which whole pieces never are) inside it: pieces
    // go after what it has not read yet. The window fills up to the next
    // property: a value that goes this way is checked against the text
    // that follows it before it is set, as a whole conversion would.
    const int64_t readAt = window.Position();
    window.Seek(0, soEnd);
    try {
      while (converter.Step() && window.Size() < kWindowBytes && !converter.AtProperty()) {
      }
    } catch (const EParserError& e) {
      throw EReadError(e.Message());
    }
    window.SetPosition(readAt);
    return true;
  };
  TTextSource source(converter);
  feed();
  TReader reader(window);
  reader.SetFeed(feed);
  reader.SetTextSource(&source);
  reader.SetLocator(LineLocator(text));
  return reader.ReadRootComponent(root);
}

std::string WriteComponentText(TComponent* root) {
  TMemoryStream binary;
  WriteComponentBinary(binary, root);
  return ObjectBinaryToText(std::string_view(static_cast<const char*>(binary.Memory()),
                                             static_cast<size_t>(binary.Size())));
}

bool InitInheritedComponent(TComponent* root, TClass rootAncestor) {
  // Read the resources of the class chain from the oldest class down, so a
  // derived form's values override its ancestor's.
  std::vector<TClass> chain;
  for (TClass c = root->ClassType(); c && c != rootAncestor; c = c->ClassParent()) chain.push_back(c);
  bool found = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::wstring name = Utf8ToWide(UpperCase((*it)->ClassName()));
    HRSRC res = FindResourceW(nullptr, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!res) continue;
    HGLOBAL data = LoadResource(nullptr, res);
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    DWORD size = SizeofResource(nullptr, res);
    if (!bytes) RaiseLastOSError("LoadResource " + (*it)->ClassName());
    std::string_view content(bytes, size);
    if (content.size() >= 4 && content.compare(0, 4, "TPF0") == 0) {
      TPointerStream in(bytes, size);
      ReadComponentBinary(in, root);
    } else {
      ReadComponentText(content, root);
    }
    found = true;
  }
  return found;
}
