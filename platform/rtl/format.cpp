// Format and its argument records.
#include "platform/rtl/format.h"

#include <climits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_internal.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/strings.h"

TVarRec::TVarRec(const std::wstring& v) : FKind(vtWideString), FStr(WideToUtf8(v)) {}

TVarRec::TVarRec(const Currency& v) : FKind(vtCurrency), FInt(v.Value) {}

namespace {

[[noreturn]] void RaiseBadFormat(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

std::string Hex(uint64_t v) { return IntToHex(static_cast<int64_t>(v), 0); }

// Zeros after the sign up to `precision` digits.
std::string PadDigits(std::string digits, int precision) {
  bool minus = !digits.empty() && digits[0] == '-';
  size_t count = digits.size() - (minus ? 1 : 0);
  if (precision > 0 && count < size_t(precision))
    digits.insert(minus ? 1 : 0, size_t(precision) - count, '0');
  return digits;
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
      out.append(FFormat.substr(i, percent - i));
      i = percent + 1;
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
  const TVarRec& Next() {
    if (FNext >= FCount) RaiseBadFormat(FFormat);
    return FArgs[FNext++];
  }

  bool ReadNumber(size_t& i, int& value) {
    if (i >= FFormat.size() || FFormat[i] < '0' || FFormat[i] > '9') return false;
    long long v = 0;
    while (i < FFormat.size() && FFormat[i] >= '0' && FFormat[i] <= '9') {
      v = v * 10 + (FFormat[i++] - '0');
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

  // "%" [index ":"] ["-"] [width] ["." precision] type; "*" takes a number
  // from the arguments. An index moves the argument sequence to it.
  void Directive(size_t& i, std::string& out) {
    size_t save = i;
    int number = 0;
    if (ReadNumber(i, number) && i < FFormat.size() && FFormat[i] == ':') {
      FNext = size_t(number);
      ++i;
    } else if (i = save; FFormat.substr(i, 2) == "*:") {
      int index = StarArgument();
      if (index < 0) RaiseBadFormat(FFormat);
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
      width = StarArgument();
      ++i;
      if (width < 0) {  // a negative width justifies left, as in C
        left = true;
        width = width == INT_MIN ? INT_MAX : -width;
      }
    } else {
      ReadNumber(i, width);
    }
    if (i < FFormat.size() && FFormat[i] == '.') {
      ++i;
      if (i < FFormat.size() && FFormat[i] == '*') {
        precision = StarArgument();
        ++i;
        if (precision < 0) precision = -1;
      } else if (!ReadNumber(i, precision)) {
        precision = 0;
      }
    }
    if (i >= FFormat.size()) RaiseBadFormat(FFormat);
    char type = FFormat[i++];
    if (type >= 'a' && type <= 'z') type = char(type - 32);
    std::string text = Convert(type, precision);
    size_t length = Utf8Length(text);
    if (width > 0 && length < size_t(width)) {
      if (left) text.append(size_t(width) - length, ' ');
      else text.insert(0, size_t(width) - length, ' ');
    }
    out += text;
  }

  std::string Convert(char type, int precision) {
    const TVarRec& a = Next();
    TVarRec::TKind kind = a.Kind();
    bool integer = kind == TVarRec::vtInteger || kind == TVarRec::vtInt64;
    switch (type) {
    case 'D':
      if (!integer) break;
      return PadDigits(std::to_string(a.AsInt64()), precision);
    case 'U':
      if (!integer) break;
      return PadDigits(std::to_string(Unsigned(a)), precision);
    case 'X':
      if (!integer) break;
      return PadDigits(Hex(Unsigned(a)), precision);
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M':
      if (kind != TVarRec::vtExtended && kind != TVarRec::vtCurrency) break;
      return Float(type, a, precision);
    case 'P':
      if (kind != TVarRec::vtPointer && kind != TVarRec::vtObject && kind != TVarRec::vtClass) break;
      return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.AsPointer())), int(2 * sizeof(void*)));
    case 'S': {
      std::string s;
      switch (kind) {
      case TVarRec::vtChar: s.assign(1, char(a.AsInt64())); break;
      case TVarRec::vtWideChar: {
        char32_t c = char32_t(a.AsInt64() & 0xFFFF);
        s = CodePointToUtf8(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
        break;
      }
      case TVarRec::vtString:
      case TVarRec::vtPChar:
      case TVarRec::vtAnsiString:
      case TVarRec::vtPWideChar:
      case TVarRec::vtWideString: s = a.AsString(); break;
      default: RaiseBadFormat(FFormat);
      }
      // The precision is the most characters shown.
      if (precision >= 0) s.resize(Utf8ByteIndex(s, size_t(precision)));
      return s;
    }
    default: break;
    }
    RaiseBadFormat(FFormat);
  }

  // Integers of the 32-bit kind show as 32-bit unsigned values.
  static uint64_t Unsigned(const TVarRec& a) {
    if (a.Kind() == TVarRec::vtInteger) return static_cast<uint32_t>(a.AsInt64());
    return static_cast<uint64_t>(a.AsInt64());
  }

  std::string Float(char type, const TVarRec& a, int precision) {
    bool currency = a.Kind() == TVarRec::vtCurrency;
    TFloatRec exact = currency ? CurrencyDigits(a.AsCurrencyValue()) : ExtendedDigits(a.AsExtended());
    int maxPrecision = currency ? MaxCurrencyPrecision : MaxExtendedPrecision;
    switch (type) {
    case 'E':
      return FloatRecToText(exact, maxPrecision, ffExponent, precision < 0 ? 15 : precision, 3, FSettings);
    case 'G':
      return FloatRecToText(exact, maxPrecision, ffGeneral, precision < 0 ? 15 : precision, 3, FSettings);
    case 'F':
      return FloatRecToText(exact, maxPrecision, ffFixed, maxPrecision, precision < 0 ? 2 : precision, FSettings);
    case 'N':
      return FloatRecToText(exact, maxPrecision, ffNumber, maxPrecision, precision < 0 ? 2 : precision, FSettings);
    default:
      return FloatRecToText(exact, maxPrecision, ffCurrency, maxPrecision,
                            precision < 0 ? FSettings.CurrencyDecimals : precision, FSettings);
    }
  }

  std::string_view FFormat;
  const TVarRec* FArgs;
  size_t FCount;
  const TFormatSettings& FSettings;
  size_t FNext = 0;
};

} // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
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
