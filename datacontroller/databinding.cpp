// The data binding base and the shared date, text and format routines.
#include "datacontroller/databinding.h"

#include <cmath>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"

// Supplies a data binding that passes change and update notices to optional handlers and reads as
// null by itself, along with shared date, text and currency helpers. The week start rests on the
// day numbering of cxFirstDayOfWeek. cxTextStartsWith is a one-off use of the prefix matcher,
// which keeps the upper-cased prefix ready for repeated tests.
IMPLEMENT_CLASS(TcxCustomDataBinding)

TcxCustomDataBinding::TcxCustomDataBinding(TPersistent* owner, TComponent* dataComponent)
    : FOwner(owner), FDataComponent(dataComponent) {}

void TcxCustomDataBinding::DataChange() {
  if (OnDataChange) OnDataChange(this);
}

void TcxCustomDataBinding::DataSetChange() {
  if (OnDataSetChange) OnDataSetChange(this);
}

void TcxCustomDataBinding::UpdateData() {
  if (OnUpdateData) OnUpdateData(this);
}

void TcxCustomDataBinding::GetStoredValue(int, bool, Variant& value) { value = Null(); }

TDateTime cxDateOf(TDateTime value) { return std::trunc(value); }
TDateTime cxTimeOf(TDateTime value) { return value - std::trunc(value); }

int cxFirstDayOfWeek() {
  // The locale counts 0 = Monday .. 6 = Sunday; we count from Sunday.
  return (FormatSettings().FirstDayOfWeek % 7 + 1) % 7;
}

TDateTime cxGetWeekStart(TDateTime date) {
  const int first = cxFirstDayOfWeek();
  const int day = DayOfWeek(date) - 1; // 0 = Sunday
  const TDateTime d = cxDateOf(date);
  // With Monday first (1), a Wednesday (3) goes back 2 days; a Sunday (0) lies before the first
  // day and goes back 7 - 1 = 6.
  return first <= day ? d - (day - first) : d - 7 + (first - day);
}

bool cxTextStartsWith(const std::string& text, const std::string& prefix, bool partial) {
  return TcxTextPrefixMatcher(prefix, partial).Matches(text);
}

TcxTextPrefixMatcher::TcxTextPrefixMatcher(const std::string& prefix, bool partial)
    : FUpperPrefix(AnsiUpperCase(prefix)), FLength(Utf8Length(prefix)), FPartial(partial) {}

bool TcxTextPrefixMatcher::Matches(std::string_view text) const {
  // An empty prefix matches empty text alone, even in partial mode.
  if (FLength == 0) return text.empty();
  if (!FPartial) return AnsiUpperCase(text) == FUpperPrefix;
  // The cut counts characters, not bytes, so a multi-byte character at the end of the prefix is
  // not split.
  return AnsiUpperCase(text.substr(0, Utf8ByteIndex(text, FLength))) == FUpperPrefix;
}

void cxGetCurrencyDisplayFormat(std::string& format) {
  const TFormatSettings& settings = FormatSettings();
  format = ",0." + std::string(settings.CurrencyDecimals, '0');
  std::string symbol;
  for (char c : settings.CurrencyString) {
    // Quoted, a comma or point of the symbol stays literal text instead of acting as a format
    // separator.
    if (c == ',' || c == '.') symbol += std::string("'") + c + "'";
    else symbol += c;
  }
  if (symbol.empty()) return;
  switch (settings.CurrencyFormat) {
  case 0: format = symbol + format; break;
  case 1: format += symbol; break;
  case 2: format = symbol + " " + format; break;
  default: format += " " + symbol; break;
  }
}
