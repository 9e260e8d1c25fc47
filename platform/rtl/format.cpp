// Format and its argument records.
#include "platform/rtl/format.h"

#include <cctype>
#include <charconv>
#include <climits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_internal.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"

// Expands a format string and its argument records into one UTF-8 text. The Format overloads at
// the end each build a short-lived formatter, whose scan copies literal text and hands each
// directive to a parser; that reads index, width and precision, has the value converted straight
// onto the output, then pads what was added. The directives share one argument cursor, so they
// must be handled from left to right. A bad directive or unsuitable argument raises EConvertError,
// and the partly built text is lost.
TVarRec::TVarRec(const std::wstring& v) : FKind(vtWideString), FStr(WideToUtf8(v)) {}

// Keeps the scaled integer rather than a float, so the currency digits are later taken from it
// without binary rounding.
TVarRec::TVarRec(const Currency& v) : FKind(vtCurrency), FInt(v.Value) {}

namespace {

// Being noreturn, it lets callers end a branch here without returning a value.
[[noreturn]] void RaiseBadFormat(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Widths and precisions pad a text up to their size; beyond this bound a
// format would build strings of gigabytes from a few characters.
constexpr int MaxFormatWidth = 1 << 20;

// The callers use bases 10 and 16, and a 64-bit value takes at most 20 digits in these, so 24
// bytes suffice and the result's error code needs no check.
void AppendUnsigned(std::string& out, uint64_t v, int base) {
  char buffer[24];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, v, base).ptr;
  // std::to_chars writes hexadecimal letters in lower case; the directive shows capitals.
  if (base == 16)
    for (char* c = buffer; c != end; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  out.append(buffer, end);
}

// Digits after an optional minus sign, zero-padded to `precision` digits.
void AppendPadded(std::string& out, bool negative, uint64_t magnitude, int base, int precision) {
  if (negative) out += '-';
  // Measured after the sign, so the zeros go between sign and digits and the minus is not counted:
  // -5 with precision 3 gives "-005".
  size_t start = out.size();
  AppendUnsigned(out, magnitude, base);
  size_t count = out.size() - start;
  if (precision > 0 && count < size_t(precision)) out.insert(start, size_t(precision) - count, '0');
}

class TFormatter {
public:
  TFormatter(std::string_view format, const TVarRec* args, size_t count, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FCount(count), FSettings(fs) {}

  std::string Run() {
    std::string out;
    out.reserve(FFormat.size() + 16 * FCount);
    size_t i = 0;
    while (i < FFormat.size()) {
      size_t percent = FFormat.find('%', i);
      if (percent == std::string_view::npos) {
        out.append(FFormat.substr(i));
        break;
      }
      // The literal text before the percent sign is copied byte for byte, so UTF-8 in it passes
      // through unchanged.
      out.append(FFormat.substr(i, percent - i));
      i = percent + 1;
      // "%%" is settled here and uses up no argument. A lone percent sign at the end goes on to
      // Directive, which raises because no type letter follows.
      if (i < FFormat.size() && FFormat[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      Directive(i, out);
    }
    return out;
  }

private:
  // The bound is checked at each fetch, so an index may set FNext to any value first; one past the
  // end raises here.
  const TVarRec& Next() {
    if (FNext >= FCount) RaiseBadFormat(FFormat);
    return FArgs[FNext++];
  }

  // Returns false with `i` and `value` untouched when no digit stands at `i`, so the caller's
  // default survives.
  bool ReadNumber(size_t& i, int& value) {
    if (i >= FFormat.size() || FFormat[i] < '0' || FFormat[i] > '9') return false;
    long long v = 0;
    while (i < FFormat.size() && FFormat[i] >= '0' && FFormat[i] <= '9') {
      v = v * 10 + (FFormat[i++] - '0');
      // Checked after every digit, so the 64-bit accumulator cannot overflow however long the
      // number is.
      if (v > INT_MAX) RaiseBadFormat(FFormat);
    }
    value = int(v);
    return true;
  }

  int StarArgument() {
    const TVarRec& a = Next();
    if (a.Kind() != TVarRec::vtInteger && a.Kind() != TVarRec::vtInt64) RaiseBadFormat(FFormat);
    int64_t v = a.AsInt64();
    if (v < INT_MIN || v > INT_MAX) RaiseBadFormat(FFormat);
    return int(v);
  }

  void CheckSize(const char* what, int value) {
    if (value > MaxFormatWidth)
      throw EConvertError("Format '" + std::string(FFormat) + "': " + what + " " + std::to_string(value) +
                          " is larger than " + std::to_string(MaxFormatWidth));
  }

  // "%" [index ":"] ["-"] [width] ["." precision] type; "*" takes a number
  // from the arguments. An index moves the argument sequence to it.
  void Directive(size_t& i, std::string& out) {
    // A leading number may be an index or a width, known only once a colon follows or not. Without
    // the colon, `i` goes back to `save` and the digits are read again as the width.
    size_t save = i;
    int number = 0;
    if (ReadNumber(i, number) && i < FFormat.size() && FFormat[i] == ':') {
      FNext = size_t(number);
      ++i;
    } else if (i = save; FFormat.substr(i, 2) == "*:") {
      int index = StarArgument();
      if (index < 0) RaiseBadFormat(FFormat);
      // Later directives go on from here: after "%1:s" a plain "%s" takes argument 2.
      FNext = size_t(index);
      i += 2;
    }
    bool left = false;
    if (i < FFormat.size() && FFormat[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0, precision = -1;
    if (i < FFormat.size() && FFormat[i] == '*') {
      // Stars take their arguments before the value does: "%*.*f" uses width, precision and value
      // in that order.
      width = StarArgument();
      ++i;
      if (width < 0) {  // a negative width justifies left, as in C
        left = true;
        // Negating INT_MIN would overflow; INT_MAX stands in for it and is then refused by
        // CheckSize.
        width = width == INT_MIN ? INT_MAX : -width;
      }
    } else {
      // A leading zero is merely part of the number: "%05d" pads with blanks to width 5. Zeros
      // come from the precision, as in "%.5d".
      ReadNumber(i, width);
    }
    CheckSize("width", width);
    if (i < FFormat.size() && FFormat[i] == '.') {
      ++i;
      if (i < FFormat.size() && FFormat[i] == '*') {
        precision = StarArgument();
        ++i;
        // A negative precision from an argument counts as none given, so the type's own default
        // applies.
        if (precision < 0) precision = -1;
      } else if (!ReadNumber(i, precision)) {
        // A point without a number means precision 0, unlike no point at all, which leaves -1.
        precision = 0;
      }
    }
    CheckSize("precision", precision);
    if (i >= FFormat.size()) RaiseBadFormat(FFormat);
    char type = FFormat[i++];
    // Type letters work in either case; Convert tests only capitals.
    if (type >= 'a' && type <= 'z') type = char(type - 32);
    // Marks where this directive's text begins, so the padding measures and moves nothing written
    // earlier.
    size_t start = out.size();
    Convert(type, precision, out);
    if (width > 0) {
      // Utf8Length rather than the byte count is compared with the width, as one character may
      // take several bytes. Longer text is never cut by the width.
      size_t length = Utf8Length(std::string_view(out).substr(start));
      if (length < size_t(width)) {
        if (left) out.append(size_t(width) - length, ' ');
        else out.insert(start, size_t(width) - length, ' ');
      }
    }
  }

  // A kind that does not suit the type breaks out of the switch to the shared raise at the end;
  // each successful case returns.
  void Convert(char type, int precision, std::string& out) {
    const TVarRec& a = Next();
    TVarRec::TKind kind = a.Kind();
    bool integer = kind == TVarRec::vtInteger || kind == TVarRec::vtInt64;
    switch (type) {
    case 'D':
      if (!integer) break;
      AppendPadded(out, a.AsInt64() < 0, Magnitude(a.AsInt64()), 10, precision);
      return;
    case 'U':
      if (!integer) break;
      AppendPadded(out, false, Unsigned(a), 10, precision);
      return;
    case 'X':
      if (!integer) break;
      AppendPadded(out, false, Unsigned(a), 16, precision);
      return;
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M':
      // Integers are not converted to floats: "%f" with an int argument raises.
      if (kind != TVarRec::vtExtended && kind != TVarRec::vtCurrency) break;
      Float(type, a, precision, out);
      return;
    case 'P':
      if (kind != TVarRec::vtPointer && kind != TVarRec::vtObject && kind != TVarRec::vtClass) break;
      // Two hexadecimal digits per byte of a pointer, so 16 where pointers have 64 bits.
      out += IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.AsPointer())), int(2 * sizeof(void*)));
      return;
    case 'S': {
      size_t start = out.size();
      switch (kind) {
      case TVarRec::vtChar: out += char(a.AsInt64()); break;
      case TVarRec::vtWideChar: {
        char32_t c = char32_t(a.AsInt64() & 0xFFFF);
        // Half of a surrogate pair is no character on its own and has no valid UTF-8 form, so
        // U+FFFD replaces it.
        out += CodePointToUtf8(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
        break;
      }
      case TVarRec::vtString:
      case TVarRec::vtPChar:
      case TVarRec::vtAnsiString:
      case TVarRec::vtPWideChar:
      case TVarRec::vtWideString: out += a.AsString(); break;
      default: RaiseBadFormat(FFormat);
      }
      // The precision is the most characters shown.
      if (precision >= 0) out.resize(start + Utf8ByteIndex(std::string_view(out).substr(start), size_t(precision)));
      return;
    }
    default: break;
    }
    RaiseBadFormat(FFormat);
  }

  // Subtracting in unsigned arithmetic keeps the lowest int64 value defined: its magnitude 2^63
  // fits uint64_t but not int64_t.
  static uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

  // Integers of the 32-bit kind show as 32-bit unsigned values.
  static uint64_t Unsigned(const TVarRec& a) {
    // Cutting to 32 bits drops the sign extension: an int of -1 gives FFFFFFFF under "%x", while
    // an Int64 of -1 gives sixteen F digits.
    if (a.Kind() == TVarRec::vtInteger) return static_cast<uint32_t>(a.AsInt64());
    return static_cast<uint64_t>(a.AsInt64());
  }

  // For E and G the precision means significant digits, 15 by default. For F, N and M it means
  // decimals, and the significant digits stay at the most the kind holds.
  void Float(char type, const TVarRec& a, int precision, std::string& out) {
    bool currency = a.Kind() == TVarRec::vtCurrency;
    if (type == 'F' && !currency &&
        AppendFixedQuick(out, a.AsExtended(), precision < 0 ? 2 : precision, FSettings.DecimalSeparator))
      return;
    TDecimal exact = currency ? CurrencyDigits(a.AsCurrencyValue()) : ExtendedDigits(a.AsExtended());
    int maxPrecision = currency ? MaxCurrencyPrecision : MaxExtendedPrecision;
    switch (type) {
    case 'E':
      AppendFloatText(out, exact, maxPrecision, ffExponent, precision < 0 ? 15 : precision, 3, FSettings);
      return;
    case 'G':
      AppendFloatText(out, exact, maxPrecision, ffGeneral, precision < 0 ? 15 : precision, 3, FSettings);
      return;
    case 'F':
      AppendFloatText(out, exact, maxPrecision, ffFixed, maxPrecision, precision < 0 ? 2 : precision, FSettings);
      return;
    case 'N':
      AppendFloatText(out, exact, maxPrecision, ffNumber, maxPrecision, precision < 0 ? 2 : precision, FSettings);
      return;
    // Only M gets here, since Convert passes no other letters; its default number of decimals
    // comes from the settings.
    default:
      AppendFloatText(out, exact, maxPrecision, ffCurrency, maxPrecision,
                      precision < 0 ? FSettings.CurrencyDecimals : precision, FSettings);
      return;
    }
  }

  std::string_view FFormat;
  const TVarRec* FArgs;
  size_t FCount;
  // A reference, as FFormat and FArgs are also borrowed: the formatter must not outlive the call
  // that made it.
  const TFormatSettings& FSettings;
  size_t FNext = 0;
};

} // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
  // Reads the process-wide settings at the time of the call; the other overloads use the settings
  // passed in.
  return TFormatter(format, args.begin(), args.size(), FormatSettings()).Run();
}

std::string Format(std::string_view format, std::initializer_list<TVarRec> args,
                   const TFormatSettings& settings) {
  return TFormatter(format, args.begin(), args.size(), settings).Run();
}

std::string Format(std::string_view format, const std::vector<TVarRec>& args,
                   const TFormatSettings& settings) {
  return TFormatter(format, args.data(), args.size(), settings).Run();
}
