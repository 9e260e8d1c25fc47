// The currency editor: amounts parsed from the locale's number text, their
// display format, the characters typing may add, and pastes that must stay
// numbers.
#include "editors_ext/currencyedit/currencyedit.h"

#include <algorithm>
#include <cmath>

#include "editors/styles/editstyle.h"
#include "editors/core/editdatabinding.h"
#include "editors/formats/formatcontroller.h"
#include "editors/formats/numbertext.h"
#include "editors/properties/defaultvaluesprovider.h"
#include "editors_ext/extbase/extvalues.h"
#include "editors_ext/extbase/formatlistener.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/floattext.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/variant.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Turns text into amounts and back, and keeps what is typed or pasted readable as a number. Keys
// pass through DoEditKeyPress to IsValidChar; finished text goes to ValidateDisplayValue and
// DisplayValueToEditValue, and PrepareDisplayValue makes the shown text from the stored value.
// TextToCurrencyValue is the shared reading of text as a float, while Currency values take their
// own path to keep their decimals. Separators come from FormatSettings, and listeners refresh the
// properties and the editor when the format changes.
std::string WithoutThousandSeparators(const std::string& text) {
  const char thousand = FormatSettings().ThousandSeparator;
  std::string s = text;
  // Separators go wherever they stand: with a comma as separator, "1,234.5" becomes "1234.5" and
  // "1,2" becomes "12". A separator of '\0' means there is none to remove.
  if (thousand != '\0') s.erase(std::remove(s.begin(), s.end(), thousand), s.end());
  return s;
}

// An amount as the focused editor shows it: every digit it holds, so that
// editing one digit changes no other. A Currency shows its four decimals
// (without trailing zeros); a float the shortest text that reads back as
// the same number, 17 significant digits at most.
std::string FocusedAmountText(const Variant& value) {
  if (VarType(value) == varCurrency) return CurrToStr(value.AsCurrency());
  return FloatToRoundTripText(value.AsDouble());
}

// Whether a text as typing leaves it is an amount, or one waiting for its
// exponent ("1E", "1E-"): the exponent is typed a key at a time.
bool IsAmountBeingTyped(const std::string& text) {
  double number = 0;
  // Text that reads as a whole is accepted first, so the rest sees unfinished or unreadable text.
  // "1E-" splits into "1" and "-": the sign may wait alone, but "1" must be an amount. "1E400" is
  // refused, because its exponent already has digits and the value is out of range.
  if (TextToCurrencyValue(text, number)) return true;
  const size_t exponent = text.find_first_of("Ee");
  if (exponent == std::string::npos || exponent == 0) return false;
  const std::string sign = text.substr(exponent + 1);
  if (!sign.empty() && sign != "+" && sign != "-") return false;
  return TextToCurrencyValue(text.substr(0, exponent), number);
}

} // namespace

bool TextToCurrencyValue(const std::string& text, double& value) {
  const std::string s = WithoutThousandSeparators(text);
  long double number = 0;
  // The result stays 0 on failure, and TcxCustomCurrencyEdit::Value relies on that when it ignores
  // the return value.
  value = 0;
  if (!TryStrToFloat(s, number, FormatSettings())) return false;
  const long double magnitude = std::fabs(number);
  // A 0 read from digits that are not all 0 is an exponent below the
  // reading's own range ("1E-6000"): no amount, not 0.
  const bool zeroDigits = s.substr(0, s.find_first_of("Ee")).find_first_of("123456789") == std::string::npos;
  // A zero passes if its digits are all zero, as in "0.00". Any other number must lie in the
  // range, whatever its sign. The range test is negated so that a NaN, for which both comparisons
  // are false, is refused too.
  if (number == 0 ? !zeroDigits : !(magnitude >= 5.0E-324L && magnitude <= 1.7E+308L)) return false;
  value = static_cast<double>(number);
  return true;
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                           TObject* edit) {
  const std::string text = Trim(cxVarToEditText(displayValue));
  auto* currencyEdit = dynamic_cast<TcxCustomCurrencyEdit*>(edit);
  // A Currency value keeps its four decimals itself; a float must hold
  // every digit typed.
  const bool currency = currencyEdit && VarType(currencyEdit->EditValue()) == varCurrency;
  double number = 0;
  // Empty text and the null text stand for no amount, so they need not read as one.
  const bool amount = !currency && !text.empty() && text != FNullString;
  // This reading also fills number for the next branch, which gets past its own error and amount
  // tests only when the reading succeeded. That branch is for lost digits: 9007199254740993, for
  // example, becomes 9007199254740992 as a double.
  if (!error && amount && !TextToCurrencyValue(text, number)) {
    // An exponent left open, or a number past the amount's range: stored,
    // it would become no amount or 0 without a word.
    error = true;
    errorText = "'" + text + "' is not an amount from -1.7E308 to 1.7E308";
  } else if (!error && amount && !cxFloatHoldsText(WithoutThousandSeparators(text), number)) {
    error = true;
    errorText = "'" + text + "' has more digits than an amount keeps";
  }
  // The inherited validation runs last, so it receives an error found above, together with the
  // display value as it came in, not trimmed.
  TcxCustomTextEditProperties::ValidateDisplayValue(displayValue, errorText, error, edit);
}

// --- TcxCurrencyEditPropertiesValues ---------------------------------------------------------

IMPLEMENT_CLASS(TcxCurrencyEditPropertiesValues)

void TcxCurrencyEditPropertiesValues::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TcxCurrencyEditPropertiesValues*>(source)) FDisplayFormat = other->FDisplayFormat;
  TcxTextEditPropertiesValues::Assign(source);
}

void TcxCurrencyEditPropertiesValues::RestoreDefaults() {
  // With the flag cleared, DisplayFormat takes its format from the provider or the format
  // controller again.
  FDisplayFormat = false;
  TcxTextEditPropertiesValues::RestoreDefaults();
}

// --- TcxCustomCurrencyEditProperties ----------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCurrencyEditProperties)

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* owner)
    : TcxCustomTextEditProperties(owner) {
  SetValidateOnEnter(true);
  FFormatListener = std::make_unique<TcxFormatChangeListener>([this] { FormatChanged(); });
}

// Destroying the unique_ptr member needs the complete TcxFormatChangeListener type, which is
// included here.
TcxCustomCurrencyEditProperties::~TcxCustomCurrencyEditProperties() = default;

void TcxCustomCurrencyEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomCurrencyEditProperties*>(source);
  // Each setter reports its own change, so the bracket holds them together. The catch closes it
  // before passing the exception on, which keeps BeginUpdate and EndUpdate paired.
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(source);
    if (other) {
      SetDecimalPlaces(other->FDecimalPlaces);
      SetDisplayFormat(other->DisplayFormat());
      SetNullable(other->FNullable);
      SetNullString(other->FNullString);
      SetUseThousandSeparator(other->FUseThousandSeparator);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomCurrencyEditProperties::FormatChanged() {
  // While this flag is set, the editor's PropertiesChanged returns at once, and the editor's own
  // listener refreshes the text afterwards. The flag is therefore cleared only after EndUpdate, on
  // the failing path too.
  FFormatChanging = true;
  BeginUpdate();
  try {
    SetDisplayFormat(cxGetFormatController()->CurrencyDisplayFormat());
  } catch (...) {
    EndUpdate();
    FFormatChanging = false;
    throw;
  }
  EndUpdate();
  FFormatChanging = false;
}

void TcxCustomCurrencyEditProperties::SetDecimalPlaces(int value) {
  if (value == FDecimalPlaces) return;
  // This limits the decimals that IsValidChar lets in. PrepareDisplayValue does not read it; the
  // shown decimals follow DisplayFormat.
  FDecimalPlaces = value;
  Changed();
}

std::string TcxCustomCurrencyEditProperties::DisplayFormat() const {
  // An assigned format wins even when it is empty; next comes the provider's, if not empty, and
  // last the controller's. The const_cast is needed because AssignedValues is not a const method.
  if (const_cast<TcxCustomCurrencyEditProperties*>(this)->AssignedValues()->DisplayFormat()) return FDisplayFormat;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) {
    std::string format = provider->DefaultDisplayFormat();
    if (!format.empty()) return format;
  }
  return cxGetFormatController()->CurrencyDisplayFormat();
}

void TcxCustomCurrencyEditProperties::SetDisplayFormat(const std::string& value) {
  // Equal text alone is no reason to return: a first explicit assignment must still set the flag,
  // even if it matches the text already held.
  if (AssignedValues()->DisplayFormat() && value == FDisplayFormat) return;
  FDisplayFormat = value;
  AssignedValues()->SetDisplayFormat(true);
  Changed();
}

bool TcxCustomCurrencyEditProperties::IsDisplayFormatStored() const {
  return const_cast<TcxCustomCurrencyEditProperties*>(this)->AssignedValues()->DisplayFormat();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool value) {
  if (value == FNullable) return;
  FNullable = value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullString(const std::string& value) {
  if (value == FNullString) return;
  FNullString = value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool value) {
  if (value == FUseThousandSeparator) return;
  FUseThousandSeparator = value;
  Changed();
}

TcxCurrencyEditPropertiesValues* TcxCustomCurrencyEditProperties::AssignedValues() {
  // The cast relies on GetAssignedValuesClass naming TcxCurrencyEditPropertiesValues, so the two
  // must change together.
  return static_cast<TcxCurrencyEditPropertiesValues*>(TcxCustomTextEditProperties::AssignedValues());
}

TClass TcxCustomCurrencyEditProperties::GetAssignedValuesClass() const {
  return &TcxCurrencyEditPropertiesValues::StaticClass();
}

TClass TcxCustomCurrencyEditProperties::GetEditClass() const { return &TcxCustomCurrencyEdit::StaticClass(); }

TcxDataEditValueSource TcxCustomCurrencyEditProperties::GetDataValueSource(bool focused) const {
  return UsesDataDisplayFormat(focused) ? evsText : evsValue;
}

void TcxCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool editFocused) {
  // Null and an empty string both count as empty. A focused editor then shows no text; an
  // unfocused one shows NullString if Nullable, or else a plain "0" that does not pass through the
  // display format.
  const bool empty = VarIsNull(editValue) || (VarIsStr(editValue) && editValue.AsString().empty());
  try {
    if (editFocused) {
      displayValue = Variant(empty ? std::string() : FocusedAmountText(editValue));
    } else if (empty) {
      displayValue = Variant(FNullable ? FNullString : std::string("0"));
    } else {
      const double value = editValue.AsDouble();
      const std::string format = DisplayFormat();
      displayValue = Variant(format.empty() ? FloatToStr(value) : FormatFloat(format, value));
    }
  } catch (const EConvertError&) {
    // A value that does not convert to a number must not stop the display. The focused editor
    // starts empty, while the unfocused one shows the value's own text.
    displayValue = editFocused ? Variant(std::string()) : Variant(cxVarToEditText(editValue));
  } catch (const EVariantError&) {
    displayValue = editFocused ? Variant(std::string()) : Variant(cxVarToEditText(editValue));
  }
}

IMPLEMENT_PUBLISHED_CLASS(TcxCurrencyEditProperties) {
  using P = TcxCustomCurrencyEditProperties;
  using T = TcxCustomTextEditProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect"});
  p.Property("DecimalPlaces", &P::DecimalPlaces, &P::SetDecimalPlaces).Default(2);
  // The getter also returns formats from the provider or the controller, so storing depends on the
  // assigned flag and not on the text.
  p.Property("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat).Stored(&P::IsDisplayFormatStored);
  p.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  p.Property("MaxValue", &T::MaxValue, &T::SetMaxValue).NoDefault().Stored(&T::IsMaxValueStored);
  p.Property("MinValue", &T::MinValue, &T::SetMinValue).NoDefault().Stored(&T::IsMinValueStored);
  p.Property("Nullable", &P::Nullable, &P::SetNullable).Default(true);
  p.Property("NullString", &P::NullString, &P::SetNullString);
  cxPublishEditProperties(p, {"ReadOnly", "UseLeftAlignmentOnEditing"});
  p.Property("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator).Default(false);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged", "OnValidate"});
}

// --- TcxCustomCurrencyEdit --------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCurrencyEdit)

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* owner) : TcxCustomTextEdit(owner, false) {
  // An amount never starts as the component's name.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  // Construct runs in this body because virtual calls reach this class's overrides, such as
  // GetPropertiesClass, only once the base constructors are done.
  Construct();
  // The format is refreshed before the text that uses it, so it does not matter whether the
  // properties' own listener has run yet. If it has, SetDisplayFormat finds the same assigned
  // format and returns.
  FFormatListener = std::make_unique<TcxFormatChangeListener>([this] {
    ActiveProperties()->FormatChanged();
    DataBinding()->UpdateDisplayValue();
  });
}

TcxCustomCurrencyEdit::~TcxCustomCurrencyEdit() = default;

TClass TcxCustomCurrencyEdit::GetPropertiesClass() const { return &TcxCurrencyEditProperties::StaticClass(); }

double TcxCustomCurrencyEdit::Value() {
  const Variant value = EditValue();
  if (VarIsNull(value)) return 0;
  // A string value is read by the locale's rules, and one that does not read gives 0, the same as
  // Null.
  if (VarIsStr(value)) {
    double number = 0;
    TextToCurrencyValue(value.AsString(), number);
    return number;
  }
  return value.AsDouble();
}

void TcxCustomCurrencyEdit::SetValue(double value) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  // Equal bounds mean no bounds. Otherwise the value is moved to the nearer one, so 150 with
  // bounds 0 and 100 becomes 100. std::clamp requires MinValue not to be above MaxValue.
  if (properties->MinValue() != properties->MaxValue())
    value = std::clamp(value, properties->MinValue(), properties->MaxValue());
  SetEditValue(Variant(value));
  DoExit();
}

// Tries Currency first, then a float, then no amount. Text that TryStrToCurr refuses can still be
// stored as a float, so the type of the value may change. Empty text, the null text and unreadable
// text all give Null, or 0.0 when the properties are not Nullable.
void TcxCustomCurrencyEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const std::string text = cxVarToEditText(displayValue);
  double number = 0;
  Currency amount;
  // A Currency value stays one while it is edited: a float holds only
  // about 16 of the 19 digits it may have.
  if (!text.empty() && text != properties->NullString() && VarType(TcxCustomEdit::GetEditValue()) == varCurrency &&
      TryStrToCurr(WithoutThousandSeparators(text), amount))
    editValue = Variant(amount);
  else if (!text.empty() && text != properties->NullString() && TextToCurrencyValue(text, number))
    editValue = Variant(number);
  else
    editValue = properties->Nullable() ? Null() : Variant(0.0);
}

bool TcxCustomCurrencyEdit::IsValidChar(wchar_t key) {
  if (!TcxCustomTextEdit::IsValidChar(key)) return false;
  // Control characters such as backspace (8) are editing keys, not text to be checked.
  if (key < 32) return true;
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const TFormatSettings& settings = FormatSettings();
  // The step through unsigned char matters where char is signed: a separator of 0xA0 would
  // otherwise widen to 0xFFA0 in a 16-bit wchar_t and match no key.
  const auto decimal = static_cast<wchar_t>(static_cast<unsigned char>(settings.DecimalSeparator));
  const auto thousand = static_cast<wchar_t>(static_cast<unsigned char>(settings.ThousandSeparator));
  const bool allowed = key == L'+' || key == L'-' || (key >= L'0' && key <= L'9') || key == L'E' || key == L'e' ||
                       key == decimal || (properties->UseThousandSeparator() && key == thousand);
  if (!allowed) return false;
  // The text as it would be: the selection replaced by the character.
  size_t start = 0;
  std::string text = cxTextWithoutSelection(InternalGetText(), SelStart(), SelLength(), start);
  // A minus alone does not read as an amount but begins one, so it is let through before the
  // checks below.
  if (key == L'-' && text.empty()) return true;
  text.insert(start, 1, static_cast<char>(key));
  // Decimals are counted from the separator to the exponent or the end. "1.25E3" has 4 - 1 - 1 =
  // 2, so the digits of the exponent do not count; with DecimalPlaces at 2, "1.255" is refused.
  const size_t point = text.find(settings.DecimalSeparator);
  if (point != std::string::npos) {
    size_t exponent = text.find_first_of("Ee", point);
    if (exponent == std::string::npos) exponent = text.size();
    if (static_cast<int>(exponent - point - 1) > properties->DecimalPlaces()) return false;
  }
  if (IsAmountBeingTyped(text)) return true;
  // A separator typed before the whole part or after it, its digits yet
  // to come: the amount reads once they do, so the text is one in the
  // making, as "-" alone is.
  if (key != decimal) return false;
  const auto isDigit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  // Zeros fill the missing sides for the test only. "-." becomes "-.0" and then "-0.0", which
  // reads. The right side comes first, because a zero put in on the left would shift the separator
  // away from start. A second separator, as in "1.2.", still fails.
  if (!isDigit(start + 1)) text.insert(start + 1, 1, '0');
  if (start == 0 || !isDigit(start - 1)) text.insert(start, 1, '0');
  return IsAmountBeingTyped(text);
}

void TcxCustomCurrencyEdit::DoEditKeyPress(wchar_t& key) {
  const TFormatSettings& settings = FormatSettings();
  const auto thousand = static_cast<wchar_t>(static_cast<unsigned char>(settings.ThousandSeparator));
  // Comma and point both enter the locale's decimal separator, so either key of a keypad works.
  // The exception is the thousand separator while its use is on, which stays as typed.
  if (!(ActiveProperties()->UseThousandSeparator() && key == thousand) && (key == L',' || key == L'.'))
    key = static_cast<wchar_t>(static_cast<unsigned char>(settings.DecimalSeparator));
  // A refused key is set to 0 and does not reach the inherited handler.
  if (key >= 32 && !IsValidChar(key)) {
    key = 0;
    SystemBeep(0);
    return;
  }
  TcxCustomTextEdit::DoEditKeyPress(key);
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (!CanModify()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  // A paste by the user stays in the text until it is validated, as typing
  // does; one from code becomes the value at once, so an amount out of
  // bounds is refused before anything changes.
  if (!IsUserAction()) CheckPastedAmountInBounds();
  // The inherited paste changes the text first, and the result is then judged as a whole. If it
  // does not read as a number, the old text comes back with everything selected.
  const std::string old = InternalGetText();
  TcxCustomTextEdit::PasteFromClipboard();
  double number = 0;
  if (TryStrToFloat(InternalGetText(), number, FormatSettings())) return;
  InternalSetText(old);
  SelectAll();
}

void TcxCustomCurrencyEdit::CheckPastedAmountInBounds() {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  if (properties->MinValue() == properties->MaxValue() || !Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  size_t position = 0;
  std::string text = cxTextWithoutSelection(InternalGetText(), SelStart(), SelLength(), position);
  // The bounds apply to the whole text after the paste, not to the pasted part: "5" pasted at
  // position 1 of "12" is checked as "152".
  text.insert(position, Clipboard()->AsText());
  Variant displayValue(text);
  std::string errorText;
  bool error = false;
  properties->ValidateValueBounds(displayValue, errorText, error, this);
  if (error) throw Exception(errorText);
}

void TcxCustomCurrencyEdit::PropertiesChanged(TObject* sender) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  if (properties->FormatChanging()) return;
  // A focused editor keeps the text being typed, which a refresh from the stored value would
  // replace. The refresh is also skipped while the editor is loading or being destroyed.
  if (!Focused() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    DataBinding()->UpdateDisplayValue();
  TcxCustomTextEdit::PropertiesChanged(sender);
}

IMPLEMENT_PUBLISHED_CLASS(TcxCurrencyEdit) {
  p.Property("AutoSize", &TcxCurrencyEdit::AutoSize, &TcxCurrencyEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxCurrencyEdit::BeepOnEnter, &TcxCurrencyEdit::SetBeepOnEnter).Default(true);
  p.Property("EditValue", &TcxCurrencyEdit::PublishedEditValue, &TcxCurrencyEdit::SetPublishedEditValue)
      .NoDefault()
      .Stored(&TcxCurrencyEdit::IsPublishedEditValueStored);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxCurrencyEdit::Properties, &TcxCurrencyEdit::SetProperties);
  p.Property("Style", &TcxCurrencyEdit::Style, &TcxCurrencyEdit::SetStyle);
  // Value is another view of EditValue, which has its own stored entry above, so it is not stored
  // a second time.
  p.Property("Value", &TcxCurrencyEdit::Value, &TcxCurrencyEdit::SetValue).Stored(false);
  p.Event("OnEditing", &TcxCurrencyEdit::OnEditing);
}

}  // namespace tarnel::editors_ext
