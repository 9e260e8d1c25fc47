// The currency editor: typing rules, bounds and the display format.
#include "inplace/numeric/currencyedit.h"

#include <cmath>

#include "inplace/core/editdatadefinition.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/formats/numberformat.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps an amount as editable text and turns it into a double when the value is needed. Keys pass
// through KeyPress into IsValidCurrencyChar, pastes through WndProc, and both judge the text that
// would result with dxCurrencyTextToFloat. ValidateEdit then checks the finished text for
// precision and bounds, and rewrites it through SetValue, which clamps. Drawing takes a separate
// path: GetDrawValue reads the stored or typed value and formats it without touching the text.
// Bits in StoredValues mark settings made explicitly, so that reloading data settings does not
// replace them with defaults.
IMPLEMENT_CLASS(TdxInplaceCurrencyEdit)

namespace {
bool IsExponent(char c) { return c == 'E' || c == 'e'; }

// A text being typed may end in an exponent not yet written ("1.5E",
// "1.5E-"): it is read without that tail.
std::string WithoutOpenExponent(const std::string& text) {
  // The sign is dropped only when an exponent letter stands before it: "1.5E-" shrinks to "1.5E"
  // and then to "1.5", while "1.5-" comes back whole and is left for the reader to judge.
  size_t n = text.size();
  if (n > 0 && (text[n - 1] == '+' || text[n - 1] == '-') && n > 1 && IsExponent(text[n - 2])) n -= 1;
  if (n > 0 && IsExponent(text[n - 1])) return text.substr(0, n - 1);
  return text;
}
} // namespace

namespace {
// Separators are dropped wherever they stand, with no check of grouping, so with a comma as
// separator "1,2,3" reads as 123.
std::string WithoutThousands(const std::string& text) {
  std::string plain;
  const char thousands = FormatSettings().ThousandSeparator;
  for (char c : text)
    if (c != thousands) plain += c;
  return plain;
}
} // namespace

bool dxCurrencyTextToFloat(const std::string& text, double& value) {
  const std::string plain = WithoutThousands(text);
  long double result = 0;
  if (TryStrToFloat(plain, result)) {
    // The range is tested in long double, before the narrowing cast, so an amount too large or too
    // small for the double range is refused and not turned into infinity or 0.
    const long double magnitude = std::fabs(result);
    // A 0 read from digits that are not all 0 is an exponent below the
    // reading's own range ("1E-6000"): no amount, not 0.
    const size_t exponent = plain.find_first_of("Ee");
    // Looks at the digits before the exponent alone: "0E5" is a true zero, but "1E-6000" has a 1
    // there and is refused.
    const bool zeroDigits = plain.substr(0, exponent).find_first_of("123456789") == std::string::npos;
    if ((result == 0 && zeroDigits) || (magnitude >= 5.0E-324L && magnitude <= 1.7E308L)) {
      value = static_cast<double>(result);
      return true;
    }
  }
  value = 0;
  return false;
}

TdxInplaceCurrencyEdit::TdxInplaceCurrencyEdit(TComponent* owner) : TdxInplaceMaskEdit(owner) {
  TControlStyle style = ControlStyle();
  // With csSetCaption the control's text would follow its component name, and a name is not an
  // amount.
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  // No data definition may be asked for yet: a descendant's is made on
  // first use, after construction.
  FDisplayFormat = dxDefaultCurrencyDisplayFormat();
}

// --- Value and bounds ------------------------------------------------------------------------

double TdxInplaceCurrencyEdit::GetValue() {
  const std::string text = GetText();
  if (text.empty()) return 0;
  double value = 0;
  return dxCurrencyTextToFloat(text, value) ? value : FBounds.Min;
}

void TdxInplaceCurrencyEdit::SetValue(double value) {
  const std::string text = dxFloatToEditText(FBounds.Clamp(value));
  // Text that already matches is left alone, so an unchanged value causes no SetText call.
  if (text != GetText()) SetTextKeepingModified(text);
}

void TdxInplaceCurrencyEdit::SetTextKeepingModified(const std::string& text) {
  const bool modified = GetModified();
  // The flag is read before SetText and put back on leaving the scope, so a value set by code does
  // not look like a user's edit.
  TScopeExit restore([&] { SetModified(modified); });
  SetText(text);
}

void TdxInplaceCurrencyEdit::SetMaxValue(double value) {
  // Reading the value and setting it again pushes the current text through the clamp: with 150 in
  // the editor and a new maximum of 100, the text becomes that of 100.
  if (FBounds.SetMax(value)) SetValue(GetValue());
}

void TdxInplaceCurrencyEdit::SetMinValue(double value) {
  if (FBounds.SetMin(value)) SetValue(GetValue());
}

// Sets no stored-values bits, which lets RestoreDefaults apply default bounds without marking them
// as explicit.
void TdxInplaceCurrencyEdit::DoSetMinMaxValues(double aMin, double aMax) {
  FBounds.SetBoth(aMin, aMax);
  SetValue(GetValue());
}

void TdxInplaceCurrencyEdit::SetMinMaxValues(double aMin, double aMax) {
  SetStoredValues(StoredValues() | dxStoredValue::MaxValue | dxStoredValue::MinValue);
  DoSetMinMaxValues(aMin, aMax);
}

double TdxInplaceCurrencyEdit::GetDefaultMaxValue() { return DataDefinition() ? DataDefinition()->MaxValue() : 0; }
double TdxInplaceCurrencyEdit::GetDefaultMinValue() { return DataDefinition() ? DataDefinition()->MinValue() : 0; }

// --- Display format --------------------------------------------------------------------------

void TdxInplaceCurrencyEdit::GetDefaultDisplayFormat(std::string& format) {
  format = DataDefinition() ? DataDefinition()->DisplayFormat() : std::string();
  if (format.empty()) format = dxDefaultCurrencyDisplayFormat();
}

void TdxInplaceCurrencyEdit::DoSetDisplayFormat(const std::string& value) {
  if (value == FDisplayFormat) return;
  FDisplayFormat = value;
  Invalidate();
}

void TdxInplaceCurrencyEdit::SetDisplayFormat(const std::string& value) {
  SetStoredValues(StoredValues() | dxStoredValue::DisplayFormat);
  DoSetDisplayFormat(value);
}

bool TdxInplaceCurrencyEdit::DrawsWhenInactive() {
  // A display format makes the drawn text differ from the raw text, so the editor has to draw
  // itself even when inactive.
  return TdxInplaceMaskEdit::DrawsWhenInactive() || !FDisplayFormat.empty();
}

void TdxInplaceCurrencyEdit::GetDrawValue(Variant& value, bool fromData) {
  if (FDisplayFormat.empty()) {
    TdxInplaceMaskEdit::GetDrawValue(value, fromData);
    return;
  }
  double x = 0;
  // The null string when the value is empty and may be: nothing is formatted.
  auto empty = [&]() {
    if (!FNullable) return false;
    value = Variant(FNullString);
    return true;
  };
  // The stored value is read directly here, by its kind: null or empty, string, or something
  // convertible to a number. Where the editor is not nullable, an empty value leaves x at 0 and is
  // drawn as a formatted zero.
  if (DataDefinition() && fromData) {
    const Variant stored = DataDefinition()->StoredValue();
    if (VarIsNull(stored) || VarIsEmpty(stored)) {
      if (empty()) return;
    } else if (VarIsStr(stored)) {
      const std::string s = VarToStr(stored);
      if (!s.empty()) {
        if (!dxCurrencyTextToFloat(s, x)) x = 0;
      } else if (empty()) {
        return;
      }
    } else {
      try {
        // A value that cannot be converted leaves x at 0, so painting goes on instead of throwing.
        x = stored.AsDouble();
      } catch (const EConvertError&) {
      }
    }
  } else {
    TdxInplaceMaskEdit::GetDrawValue(value, fromData);
    const std::string s = VarToStr(value);
    // The result can be ignored because a failed read sets x to 0.
    if (!s.empty()) dxCurrencyTextToFloat(s, x);
    else if (empty()) return;
  }
  value = Variant(FormatFloat(FDisplayFormat, x));
}

void TdxInplaceCurrencyEdit::GetEditValue(Variant& value) {
  if (FNullable && GetText().empty()) value = Null();
  else TdxInplaceMaskEdit::GetEditValue(value);
}

// --- Settings life -----------------------------------------------------------------------------

void TdxInplaceCurrencyEdit::LoadDataSettings() {
  TdxInplaceMaskEdit::LoadDataSettings();
  // An explicitly set format has its bit in StoredValues and survives the load; otherwise the
  // default is applied through DoSetDisplayFormat, which leaves the bit clear.
  if (!(StoredValues() & dxStoredValue::DisplayFormat)) {
    std::string format;
    GetDefaultDisplayFormat(format);
    DoSetDisplayFormat(format);
  }
  dxLoadDataBounds(*this, StoredValues());
}

void TdxInplaceCurrencyEdit::RestoreDefaults() {
  TdxInplaceTextEdit::RestoreDefaults();
  std::string format;
  GetDefaultDisplayFormat(format);
  DoSetDisplayFormat(format);
  DoSetMinMaxValues(GetDefaultMinValue(), GetDefaultMaxValue());
}

void TdxInplaceCurrencyEdit::ValidateEdit() {
  TdxInplaceMaskEdit::ValidateEdit();
  // Text the user has not changed is neither checked nor rewritten.
  if (!GetModified()) return;
  const std::string text = GetText();
  double value = 0;
  if (!text.empty() && !dxCurrencyTextToFloat(text, value)) {
    dxRefuseNumericText(*this, "'" + text + "' is not an amount from -1.7E308 to 1.7E308");
    return;
  }
  // Compares the typed digits with the double they became, since a long number can be readable and
  // still lose digits in the conversion.
  if (!text.empty() && !dxFloatHoldsText(WithoutThousands(text), value)) {
    dxRefuseNumericText(*this, "'" + text + "' has more digits than an amount keeps");
    return;
  }
  if (!text.empty() && !FBounds.Holds(value)) {
    dxRefuseNumericText(*this, dxOutsideBoundsText(FBounds, text, "an amount"));
    return;
  }
  // An empty text stays empty when nullable; otherwise it reads as 0 and is written back as 0
  // clamped to the bounds.
  if (!text.empty() || !FNullable) SetValue(GetValue());
}

// --- Typing ------------------------------------------------------------------------------------

bool TdxInplaceCurrencyEdit::IsValidCurrencyChar(wchar_t ch) {
  const TFormatSettings& fs = FormatSettings();
  const wchar_t decimal = static_cast<wchar_t>(fs.DecimalSeparator);
  const bool allowed = ch == L'+' || ch == L'-' || (ch >= L'0' && ch <= L'9') || ch == L'E' || ch == L'e' ||
                       ch == decimal || (FUseThousandSeparator && ch == static_cast<wchar_t>(fs.ThousandSeparator));
  if (!allowed) return false;
  int start = 0, stop = 0;
  GetSel(start, stop);
  // The allowed characters are single bytes; a text with others fails to
  // read below whatever is typed.
  const std::string current = GetText();
  // The selection counts characters while the string holds UTF-8 bytes, so both ends are converted
  // before cutting.
  const size_t from = Utf8ByteIndex(current, start), to = Utf8ByteIndex(current, stop);
  std::string text = current.substr(0, from) + current.substr(to);
  // A lone minus is not yet a number, but refusing it would make negative amounts impossible to
  // type from the start.
  if (ch == L'-' && text.empty()) return true;
  text.insert(from, 1, static_cast<char>(ch));
  const size_t point = text.find(static_cast<char>(decimal));
  if (point != std::string::npos) {
    size_t end = point + 1;
    while (end < text.size() && !IsExponent(text[end])) ++end;
    // Counts from the decimal separator to the exponent or the end: with two places allowed,
    // "1.234E5" has three decimals and is refused.
    if (end - point - 1 > FDecimalPlaces) return false;
  }
  double value = 0;
  if (dxCurrencyTextToFloat(WithoutOpenExponent(text), value)) return true;
  // A separator typed before the whole part or after it, its digits yet
  // to come: the amount reads once they do, so the text is one in the
  // making, as "-" alone is.
  if (ch != decimal) return false;
  const auto isDigit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  // The zero after the separator goes in first, while `from` still points at the separator. "-."
  // becomes "-.0", then "-0.0", and is accepted; a second separator in "1.5." gives "1.5.0", which
  // still fails.
  if (!isDigit(from + 1)) text.insert(from + 1, 1, '0');
  if (from == 0 || !isDigit(from - 1)) text.insert(from, 1, '0');
  return dxCurrencyTextToFloat(WithoutOpenExponent(text), value);
}

void TdxInplaceCurrencyEdit::KeyPress(wchar_t& key) {
  const TFormatSettings& fs = FormatSettings();
  const bool thousands = FUseThousandSeparator && key == static_cast<wchar_t>(fs.ThousandSeparator);
  // Either mark types the locale's decimal separator, unless it is the thousands separator in use.
  // This must precede the check below, which knows only the locale's own characters.
  if (!thousands && (key == L',' || key == L'.')) key = static_cast<wchar_t>(fs.DecimalSeparator);
  // Codes below 32, such as Backspace, skip the check and reach the base class.
  if (key >= 32 && !IsValidCurrencyChar(key)) {
    key = 0;
    inplace_detail::RefusalBeep();
    return;
  }
  TdxInplaceMaskEdit::KeyPress(key);
}

void TdxInplaceCurrencyEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_PASTE: {
    if (!CanEditValue()) return;
    const std::string saved = GetText();
    // The paste is made first and the whole text judged afterwards, because a fragment may be fine
    // alone and spoil its surroundings: "1.5" pasted after "2.0" gives "2.01.5".
    TdxInplaceMaskEdit::WndProc(message);
    // A paste that is no amount the editor holds is refused whole.
    double value;
    if (!dxCurrencyTextToFloat(GetText(), value)) {
      SetText(saved);
      SelectAll();
      inplace_detail::RefusalBeep();
    }
    return;
  }
  case CM_WININICHANGE:
    TdxInplaceMaskEdit::WndProc(message);
    // The locale's currency format may have changed, so a format that was not set explicitly is
    // worked out again.
    if (!(StoredValues() & dxStoredValue::DisplayFormat)) {
      std::string format;
      GetDefaultDisplayFormat(format);
      DoSetDisplayFormat(format);
    }
    return;
  default: TdxInplaceMaskEdit::WndProc(message);
  }
}

}  // namespace tarnel::inplace
