// The data binding base and the shared date, text and format routines.
#include "datacontroller/controller/databinding.h"

#include <cmath>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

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
  return first <= day ? d - (day - first) : d - 7 + (first - day);
}

namespace {
constexpr char32_t kTableEnd = 0x800;

// The test through the case mapping of the text; `length` counts the
// prefix's characters and is not 0.
bool MappedMatches(std::string_view text, const std::string& upperPrefix, size_t length, bool partial) {
  if (!partial) return AnsiUpperCase(text) == upperPrefix;
  return AnsiUpperCase(text.substr(0, Utf8ByteIndex(text, length))) == upperPrefix;
}
} // namespace

bool cxTextStartsWith(const std::string& text, const std::string& prefix, bool partial) {
  // One text: mapping it beats making the matcher's table.
  const size_t length = Utf8Length(prefix);
  if (length == 0) return text.empty();
  return MappedMatches(text, AnsiUpperCase(prefix), length, partial);
}

TcxTextPrefixMatcher::TcxTextPrefixMatcher(const std::string& prefix, bool partial)
    : FPrefix(prefix), FUpperPrefix(AnsiUpperCase(prefix)), FLength(Utf8Length(prefix)), FPartial(partial) {
  for (size_t i = 0; i < FUpperPrefix.size();) FUpperChars += Utf8Next(FUpperPrefix, i);
}

bool TcxTextPrefixMatcher::Matches(std::string_view text) const {
  if (FLength == 0) return text.empty();
  const int byTable = MatchesByTable(text);
  return byTable >= 0 ? byTable == 1 : MappedMatches(text, FUpperPrefix, FLength, FPartial);
}

int TcxTextPrefixMatcher::MatchesByTable(std::string_view text) const {
  if (!FTableTried) {
    FTableTried = true;
    // Every character below U+0800 but NUL, mapped at once: each keeps
    // its place, as upper-casing keeps the UTF-16 length.
    std::string all;
    for (char32_t c = 1; c < kTableEnd; ++c) all += CodePointToUtf8(c);
    const std::string upper = AnsiUpperCase(all);
    std::u16string table(1, u'\0');
    for (size_t i = 0; i < upper.size();) {
      const char32_t c = Utf8Next(upper, i);
      if (c >= 0x10000) return -1; // leaves the table empty
      table += static_cast<char16_t>(c);
    }
    if (table.size() == kTableEnd) FTable = std::move(table);
  }
  if (FTable.empty() || FUpperChars.size() != FLength) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t at = 0;
  // The upper-case forms of the text's characters meet the prefix's one by
  // one: each of them is one UTF-16 unit, so the first that differs decides.
  for (size_t i = 0; i < FLength; ++i) {
    if (at >= size) return -1;
    char32_t c = p[at];
    if (c < 0x80) {
      ++at;
    } else if (c >= 0xC2 && c < 0xE0 && at + 1 < size && (p[at + 1] & 0xC0) == 0x80) {
      c = ((c & 0x1F) << 6) | (p[at + 1] & 0x3F);
      at += 2;
    } else {
      return -1;
    }
    if (FTable[c] != FUpperChars[i]) return 0;
  }
  return FPartial || at == size ? 1 : 0;
}

void cxGetCurrencyDisplayFormat(std::string& format) {
  const TFormatSettings& settings = FormatSettings();
  format = ",0." + std::string(settings.CurrencyDecimals, '0');
  std::string symbol;
  for (char c : settings.CurrencyString) {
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

}  // namespace tarnel::datacontroller
