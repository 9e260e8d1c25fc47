// Formatting and parsing of numbers: Format with its directives, float
// formats (general, exponent, fixed, number, currency, picture formats with
// sections) and conversions from text, all under the format settings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/formatsettings.h"

class TObject;
class TMetaClass;
class Variant;
struct Currency;

// One argument of Format, as the classic open array of constants carried it.
// Kinds keep their classic ordinals.
class TVarRec {
public:
  enum TKind : uint8_t {
    vtInteger = 0, vtBoolean = 1, vtChar = 2, vtExtended = 3, vtString = 4, vtPointer = 5,
    vtPChar = 6, vtObject = 7, vtClass = 8, vtWideChar = 9, vtPWideChar = 10,
    vtAnsiString = 11, vtCurrency = 12, vtVariant = 13, vtInterface = 14,
    vtWideString = 15, vtInt64 = 16
  };

  TVarRec(int v) : FKind(vtInteger), FInt(v) {}
  TVarRec(long v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned v) : FKind(vtInt64), FInt(v) {}
  TVarRec(unsigned long v) : FKind(vtInt64), FInt(static_cast<int64_t>(v)) {}
  TVarRec(long long v) : FKind(vtInt64), FInt(v) {}
  TVarRec(unsigned long long v) : FKind(vtInt64), FInt(static_cast<int64_t>(v)) {}
  TVarRec(short v) : FKind(vtInteger), FInt(v) {}
  TVarRec(unsigned short v) : FKind(vtInteger), FInt(v) {}
  TVarRec(bool v) : FKind(vtBoolean), FInt(v) {}
  TVarRec(char v) : FKind(vtChar), FInt(static_cast<unsigned char>(v)) {}
  TVarRec(wchar_t v) : FKind(vtWideChar), FInt(v) {}
  TVarRec(double v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(float v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(long double v) : FKind(vtExtended), FFloat(v) {}
  TVarRec(const char* v) : FKind(vtPChar), FStr(v ? v : "") {}
  TVarRec(std::string_view v) : FKind(vtAnsiString), FStr(v) {}
  TVarRec(const std::string& v) : FKind(vtAnsiString), FStr(v) {}
  TVarRec(const std::wstring& v);
  TVarRec(const void* v) : FKind(vtPointer), FPtr(v) {}
  TVarRec(const TObject* v) : FKind(vtObject), FPtr(v) {}
  TVarRec(const TMetaClass* v) : FKind(vtClass), FPtr(v) {}
  TVarRec(const Currency& v);
  TVarRec(const Variant& v);

  TKind Kind() const { return FKind; }
  int64_t AsInt64() const { return FInt; }
  long double AsExtended() const { return FFloat; }
  const std::string& AsString() const { return FStr; }
  const void* AsPointer() const { return FPtr; }
  // Currency kept as its scaled 64-bit value.
  int64_t AsCurrencyValue() const { return FInt; }

private:
  TKind FKind;
  int64_t FInt = 0;
  long double FFloat = 0;
  std::string FStr;
  const void* FPtr = nullptr;
};

// Format with the directives %d %u %e %f %g %n %m %p %s %x, each with an
// optional index ("%1:s"), left-justification ("-"), width and precision
// ("*" takes them from the arguments). "%%" is a percent sign.
// Raises EConvertError "Format '<fmt>' invalid or incompatible with argument"
// for a bad directive, a missing argument or an argument of the wrong kind.
std::string Format(std::string_view format, std::initializer_list<TVarRec> args);
std::string Format(std::string_view format, std::initializer_list<TVarRec> args,
                   const TFormatSettings& settings);
std::string Format(std::string_view format, const std::vector<TVarRec>& args,
                   const TFormatSettings& settings);

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest general form with 15 significant digits.
std::string FloatToStr(long double value);
std::string FloatToStr(long double value, const TFormatSettings& settings);
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings);
// Picture formats: "0", "#", ".", ",", "E+"/"E-"/"e+"/"e-", quoted text and
// up to three sections "positive;negative;zero".
std::string FormatFloat(std::string_view format, long double value);
std::string FormatFloat(std::string_view format, long double value, const TFormatSettings& settings);
std::string CurrToStr(const Currency& value);
std::string CurrToStr(const Currency& value, const TFormatSettings& settings);
std::string CurrToStrF(const Currency& value, TFloatFormat format, int digits);
std::string CurrToStrF(const Currency& value, TFloatFormat format, int digits,
                       const TFormatSettings& settings);
std::string FormatCurr(std::string_view format, const Currency& value);
std::string FormatCurr(std::string_view format, const Currency& value, const TFormatSettings& settings);

// Text to number with the decimal separator of the settings; blanks around
// allowed, thousand separators not. StrToFloat raises EConvertError
// "'<s>' is not a valid floating point value".
long double StrToFloat(std::string_view s);
long double StrToFloat(std::string_view s, const TFormatSettings& settings);
long double StrToFloatDef(std::string_view s, long double def);
bool TryStrToFloat(std::string_view s, long double& value);
bool TryStrToFloat(std::string_view s, long double& value, const TFormatSettings& settings);
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings);
Currency StrToCurr(std::string_view s);
Currency StrToCurr(std::string_view s, const TFormatSettings& settings);
bool TryStrToCurr(std::string_view s, Currency& value);
bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& settings);

// The digits of a float as the classic FloatToDecimal gives them: up to
// `precision` significant digits, no trailing zeros, and the decimal exponent.
struct TFloatRec {
  short Exponent = 0;  // position of the decimal point relative to Digits
  bool Negative = false;
  std::string Digits;  // "" for zero; "INF"/"NAN" for those values
};
TFloatRec FloatToDecimal(long double value, int precision, int decimals);
