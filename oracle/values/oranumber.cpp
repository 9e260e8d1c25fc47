// TOraNumber: conversions of Oracle numbers through the OCI number calls.
#include "oracle/values/oranumber.h"

#include "oracle/values/oravalues_internal.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Holds one OCINumber with its indicator and turns it into text, integers and doubles, and back,
// through OCI number calls. The getters look at the indicator first and give an empty or zero
// result for null; the setters clear the indicator after the OCI call, so a raise in Check leaves
// the null state as it was. Text goes both ways with the same NLS separators.
IMPLEMENT_CLASS(TOraNumber)

using oravalues::Check;

namespace {

OCIError* ErrorHandle() { return oravalues::Err(); }

// The NLS parameter text that makes OCI read and write the platform's
// separators.
std::string NumericCharacters() {
  const TFormatSettings& f = FormatSettings();
  return std::string("NLS_NUMERIC_CHARACTERS='") + f.DecimalSeparator + f.ThousandSeparator + "'";
}

const OraText* Text(const std::string& s) { return reinterpret_cast<const OraText*>(s.data()); }

}  // namespace

TOraNumber::TOraNumber() = default;
TOraNumber::~TOraNumber() = default;

void TOraNumber::AssignTo(TOraNumber& destination) const {
  destination.FIndicator = GetIsNull() ? -1 : 0;
  // A null source changes just the destination's indicator; the bytes in its FValue stay but no
  // longer count.
  if (!GetIsNull()) Check(OCI.OCINumberAssign(ErrorHandle(), &FValue, &destination.FValue));
}

// Neither indicator is consulted, so a caller that may hold nulls tests GetIsNull first.
int TOraNumber::Compare(const TOraNumber& other) const {
  sword result = 0;
  Check(OCI.OCINumberCmp(ErrorHandle(), &FValue, &other.FValue, &result));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::string TOraNumber::GetAsString() const {
  if (GetIsNull()) return {};
  // TM9 asks Oracle for the shortest text of the value, without padding.
  static const std::string format = "TM9";
  std::string nls = NumericCharacters();
  OraText buffer[64];
  ub4 size = sizeof buffer;
  Check(OCI.OCINumberToText(ErrorHandle(), &FValue, Text(format), static_cast<ub4>(format.size()), Text(nls),
                            static_cast<ub4>(nls.size()), &size, buffer));
  std::string s(reinterpret_cast<const char*>(buffer), size);
  // OCI leaves out the zero before the separator (".5", "-.5").
  char decimal = FormatSettings().DecimalSeparator;
  if (!s.empty() && s[0] == decimal) return "0" + s;
  if (s.size() > 1 && s[0] == '-' && s[1] == decimal) return "-0" + s.substr(1);
  return s;
}

// Gives one format element for each character: "-1,234.5" becomes "S9G999D9".
std::string TOraNumber::FormatForText(const std::string& text, char decimalSeparator, char thousandSeparator) {
  if (text.empty()) return {};
  std::string format;
  size_t start = 0;
  bool isSigned = text[0] == '+' || text[0] == '-';
  if (isSigned) {
    format = "S";
    start = 1;
  }
  bool decimalSeen = false;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == 'E' || c == 'e') {
      // An exponent drops the mask built so far for one wide scientific mask.
      format = std::string(isSigned ? "S" : "") + "9D99999999999999999999999999999999999999999EEEE";
      break;
    }
    if (c == decimalSeparator && !decimalSeen) {
      decimalSeen = true;
      format += 'D';
    } else if (c == thousandSeparator && !decimalSeen && i > start && text[i - 1] >= '0' && text[i - 1] <= '9') {
      // A group mark counts after a digit and before the decimal separator; other characters
      // become 9, which leaves OCI to refuse text that is no number.
      format += 'G';
    } else {
      format += '9';
    }
  }
  // The sign takes a place of its own, so 63 remain for the number either way: 70 unsigned digits
  // give a mask of 63.
  size_t limit = isSigned ? 64 : 63;
  if (format.size() >= 64 && format.size() > limit) format.resize(limit);
  return format;
}

void TOraNumber::SetAsString(const std::string& value) {
  const TFormatSettings& f = FormatSettings();
  std::string format = FormatForText(value, f.DecimalSeparator, f.ThousandSeparator);
  std::string nls = NumericCharacters();
  // Parsed into a local, so that a failure cannot leave FValue half changed.
  OCINumber parsed{};
  Check(OCI.OCINumberFromText(ErrorHandle(), Text(value), static_cast<ub4>(value.size()), Text(format),
                              static_cast<ub4>(format.size()), Text(nls), static_cast<ub4>(nls.size()), &parsed));
  FValue = parsed;
  FIndicator = 0;
}

int32_t TOraNumber::GetAsInteger() const {
  if (GetIsNull()) return 0;
  int32_t result = 0;
  Check(OCI.OCINumberToInt(ErrorHandle(), &FValue, sizeof result, OCI_NUMBER_SIGNED, &result));
  return result;
}

void TOraNumber::SetAsInteger(int32_t value) {
  Check(OCI.OCINumberFromInt(ErrorHandle(), &value, sizeof value, OCI_NUMBER_SIGNED, &FValue));
  FIndicator = 0;
}

double TOraNumber::GetAsFloat() const {
  if (GetIsNull()) return 0;
  double result = 0;
  Check(OCI.OCINumberToReal(ErrorHandle(), &FValue, sizeof result, &result));
  return result;
}

void TOraNumber::SetAsFloat(double value) {
  Check(OCI.OCINumberFromReal(ErrorHandle(), &value, sizeof value, &FValue));
  FIndicator = 0;
}

}  // namespace tarnel::oracle
