// The calc edit: numbers read with the locale's rules, the characters
// typing may add, and the keypad in the popup.
#include "editors_ext/calcedit/calcedit.h"

#include <algorithm>
#include <cmath>

#include "editors/core/editdatabinding.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/calcedit/popupcalculator.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/calculator/calculatorstrings.h"
#include "editors_ext/extbase/extvalues.h"
#include "editors_ext/extbase/formatlistener.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Null and an empty text both stand for no number.
bool IsNullOrEmptyText(const Variant& value) {
  return VarIsNull(value) || (VarIsStr(value) && value.AsString().empty());
}

// Whether a text as typing leaves it reads as a number of any size, or is
// one waiting for its exponent ("1E", "1E-"): the exponent is typed a key
// at a time, and a number past the value's range is validation's to
// refuse with a message, as the keypad's result is; refusing its last
// digit would leave another number in the text without a word.
bool IsNumberBeingTyped(const std::string& text) {
  std::string plain = text;
  const char thousand = FormatSettings().ThousandSeparator;
  if (thousand != '\0') plain.erase(std::remove(plain.begin(), plain.end(), thousand), plain.end());
  long double number = 0;
  if (TryStrToFloat(plain, number, FormatSettings())) return true;
  const size_t exponent = plain.find_first_of("Ee");
  if (exponent == std::string::npos || exponent == 0) return false;
  const std::string sign = plain.substr(exponent + 1);
  if (!sign.empty() && sign != "+" && sign != "-") return false;
  return TryStrToFloat(plain.substr(0, exponent), number, FormatSettings());
}

} // namespace

// --- TcxCustomCalcEditProperties ------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCalcEditProperties)

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner) {
  LockChanged(true);
  SetBeepOnError(true);
  SetMaxLength(15);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
  SetValidateOnEnter(true);
  LockChanged(false);
  FFormatListener = std::make_unique<TcxFormatChangeListener>([this] { FormatChanged(); });
}

TcxCustomCalcEditProperties::~TcxCustomCalcEditProperties() = default;

void TcxCustomCalcEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomCalcEditProperties*>(source);
  BeginUpdate();
  try {
    TcxCustomPopupEditProperties::Assign(source);
    if (other) {
      SetBeepOnError(other->BeepOnError());
      SetPrecision(other->FPrecision);
      SetQuickClose(other->FQuickClose);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomCalcEditProperties::SetPrecision(uint8_t value) {
  if (value == FPrecision) return;
  BeginUpdate();
  FPrecision = value;
  SetMaxLength(value + 2);
  Changed();
  EndUpdate();
}

void TcxCustomCalcEditProperties::SetQuickClose(bool value) {
  if (value == FQuickClose) return;
  FQuickClose = value;
  Changed();
}

void TcxCustomCalcEditProperties::FormatChanged() {
  FFormatChanging = true;
  try {
    Changed();
  } catch (...) {
    FFormatChanging = false;
    throw;
  }
  FFormatChanging = false;
}

bool TcxCustomCalcEditProperties::IsValidFloatText(const std::string& text, double& value) {
  // The same rule as the currency editor's amounts.
  return TextToCurrencyValue(text, value);
}

bool TcxCustomCalcEditProperties::IsNumberInRange(long double number) {
  // Both ends of the double: a result that would be stored as infinity, or
  // as 0 while it is not 0 (the keypad goes below the smallest double by
  // dividing), is no number the editor can hold.
  if (!std::isfinite(number) || std::fabs(number) > 1.7E+308L) return false;
  const double stored = static_cast<double>(number);
  return number == 0 || (stored != 0 && std::isfinite(stored));
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                       TObject* edit) {
  long double number = 0;
  const std::string text = Trim(cxVarToEditText(displayValue));
  // A text that is no number (an exponent left open, a number past any
  // float) is refused as well: it would be stored as no value.
  if (!text.empty()) {
    const bool read = TryStrToFloat(text, number, FormatSettings());
    if (!read || !IsNumberInRange(number)) {
      error = true;
      errorText = GetValidateErrorText(read ? 1 : 0);
    }
  }
  TcxCustomPopupEditProperties::ValidateDisplayValue(displayValue, errorText, error, edit);
}

TClass TcxCustomCalcEditProperties::GetEditClass() const { return &TcxCalcEdit::StaticClass(); }

TClass TcxCustomCalcEditProperties::GetPopupWindowClass() const { return &TcxCalcEditPopupWindow::StaticClass(); }

void TcxCustomCalcEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                      bool editFocused) {
  if (IsNullOrEmptyText(editValue)) {
    displayValue = Variant(std::string());
    return;
  }
  try {
    if (editFocused)
      displayValue = Variant(FloatToStr(editValue.AsDouble()));
    else
      TcxCustomPopupEditProperties::PrepareDisplayValue(Variant(editValue.AsDouble()), displayValue, false);
  } catch (const EConvertError&) {
    displayValue = Variant(std::string());
  } catch (const EVariantError&) {
    displayValue = Variant(std::string());
  }
}

IMPLEMENT_PUBLISHED_CLASS(TcxCalcEditProperties) {
  using P = TcxCustomCalcEditProperties;
  using E = TcxCustomEditProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect"});
  p.Property("BeepOnError", &E::BeepOnError, &E::SetBeepOnError).Default(true);
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("Precision", &P::Precision, &P::SetPrecision).Default(13);
  p.Property("QuickClose", &P::QuickClose, &P::SetQuickClose).Default(false);
  cxPublishEditProperties(p, {"ReadOnly", "UseLeftAlignmentOnEditing", "OnChange", "OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}

// --- TcxCustomCalcEdit ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomCalcEdit)

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* owner) : TcxCustomPopupEdit(owner, false) {
  // A number never starts as the component's name.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  ConstructDropDownEdit();
  FCalculator = new TcxPopupCalculator(this);
  FCalculator->SetEdit(this);
  if (PopupWindow()) FCalculator->SetParent(PopupWindow());
  FCalculator->SetAutoFontSize(false);
  FCalculator->OnHidePopup = [this](TObject*, bool accept) { HideCalculator(accept); };
  FCalculator->SetBeepOnError(ActiveProperties()->BeepOnError());
  FCalculator->SetPrecision(ActiveProperties()->Precision());
  ActiveProperties()->SetPopupControl(FCalculator);
  FFormatListener = std::make_unique<TcxFormatChangeListener>([this] {
    if (!Focused()) DataBinding()->UpdateDisplayValue();
  });
}

TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  FFormatListener.reset();
  if (HasPopupWindow()) PopupWindow()->CloseUp(false);
  // The keypad goes before the popup window that holds it.
  delete FCalculator;
  FCalculator = nullptr;
}

TClass TcxCustomCalcEdit::GetPropertiesClass() const { return &TcxCalcEditProperties::StaticClass(); }

TClass TcxCalcEdit::GetPropertiesClass() const { return &TcxCalcEditProperties::StaticClass(); }

double TcxCustomCalcEdit::Value() {
  const Variant value = EditValue();
  if (IsNullOrEmptyText(value)) return 0;
  return value.AsDouble();
}

void TcxCustomCalcEdit::SetValue(double value) { SetEditValue(Variant(value)); }

void TcxCustomCalcEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  const std::string text = Trim(cxVarToEditText(displayValue));
  long double number = 0;
  if (!text.empty() && TryStrToFloat(text, number, FormatSettings()) &&
      TcxCustomCalcEditProperties::IsNumberInRange(number))
    editValue = Variant(static_cast<double>(number));
  else
    editValue = Null();
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  if (DoEditing()) FCalculator->PasteFromClipboard();
}

bool TcxCustomCalcEdit::CanDropDown() {
  return !ActiveProperties()->ReadOnly() && TcxCustomPopupEdit::CanDropDown();
}

// --- The popup ------------------------------------------------------------------------------------

void TcxCustomCalcEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // Only the navigation keys and F4 pass with Alt while the keypad is up.
  PopupWindow()->SetAcceptAllSysKeys(false);
}

void TcxCustomCalcEdit::DoInitPopup() {
  ActiveProperties()->SetPopupControl(FCalculator);
  if (PopupWindow() && FCalculator->Parent() != PopupWindow()) FCalculator->SetParent(PopupWindow());
  FCalculator->HandleNeeded();
  FCalculator->Font()->Assign(Style()->Font());
  FCalculator->Perform(CM_FONTCHANGED, 0, 0);
  FCalculator->AdjustToFont();
  FTextBeforePopup = InternalGetText();
  FModifiedBeforePopup = Modified();
  FModifiedAfterEnterBeforePopup = ModifiedAfterEnter();
  TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomCalcEdit::HideCalculator(bool accept) {
  if (!HasPopupWindow()) return;
  if (!accept) {
    AsUserAction([this] { InternalSetText(FTextBeforePopup); });
    SetModifiedAfterEnter(FModifiedAfterEnterBeforePopup);
    SetModified(FModifiedBeforePopup);
  }
  CloseUp(accept);
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* sender) {
  if (InternalGetText() == cxGetResourceString(scxSCalcError)) {
    AsUserAction([this] { SetEditValue(Variant(0.0)); });
  }
  if (ActiveProperties()->AutoSelect())
    SelectAll();
  else
    SetSelection(static_cast<int>(Utf8Length(InternalGetText())), 0);
  TcxCustomPopupEdit::PopupWindowClosed(sender);
}

// --- Typing ---------------------------------------------------------------------------------------

bool TcxCustomCalcEdit::IsValidChar(wchar_t key) {
  if (!TcxCustomPopupEdit::IsValidChar(key)) return false;
  if (key < 32) return true;
  const uint8_t precision = ActiveProperties()->Precision();
  const char decimal = FormatSettings().DecimalSeparator;
  const auto decimalKey = static_cast<wchar_t>(static_cast<unsigned char>(decimal));
  const bool allowed =
      key == L'+' || key == L'-' || (key >= L'0' && key <= L'9') || key == L'E' || key == L'e' || key == decimalKey;
  if (!allowed) return false;
  // The text as it would be: the selection replaced by the character.
  size_t start = 0;
  std::string text = cxTextWithoutSelection(InternalGetText(), SelStart(), SelLength(), start);
  if (key == L'-' && text.empty()) return true;
  text.insert(start, 1, static_cast<char>(key));
  const size_t point = text.find(decimal);
  if (point != std::string::npos) {
    size_t exponent = text.find_first_of("Ee", point);
    if (exponent == std::string::npos) exponent = text.size();
    const auto decimals = std::count_if(text.begin() + point + 1, text.begin() + exponent,
                                        [](char c) { return c >= '0' && c <= '9'; });
    if (decimals > precision) return false;
  }
  if (std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) > precision) return false;
  return IsNumberBeingTyped(text);
}

void TcxCustomCalcEdit::DoEditKeyPress(wchar_t& key) {
  if (key == L',' || key == L'.')
    key = static_cast<wchar_t>(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
  if (key >= 32 && !IsValidChar(key)) {
    key = 0;
    if (ActiveProperties()->BeepOnError()) SystemBeep(0);
    return;
  }
  // With the keypad closed a character is the edit's own: the drop-down
  // edit would hand it to the (hidden) popup.
  if (!HasPopupWindow() && !ActiveProperties()->ImmediateDropDown()) {
    TcxCustomMaskEdit::DoEditKeyPress(key);
    return;
  }
  TcxCustomPopupEdit::DoEditKeyPress(key);
}

void TcxCustomCalcEdit::DoEnter() {
  // A text still modified is one whose leaving was refused: the focus
  // comes back with the message for the user to mend it, not to lose it.
  if (!ModifiedAfterEnter()) DataBinding()->UpdateDisplayValue();
  TcxCustomPopupEdit::DoEnter();
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* sender) {
  TcxCustomCalcEditProperties* properties = ActiveProperties();
  if (!properties->FormatChanging() && !ComponentState().Contains(csDestroying) && FCalculator) {
    FCalculator->SetBeepOnError(properties->BeepOnError());
    FCalculator->SetPrecision(properties->Precision());
    properties->SetPopupControl(FCalculator);
  }
  TcxCustomPopupEdit::PropertiesChanged(sender);
}

IMPLEMENT_PUBLISHED_CLASS(TcxCalcEdit) {
  p.Property("AutoSize", &TcxCalcEdit::AutoSize, &TcxCalcEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxCalcEdit::BeepOnEnter, &TcxCalcEdit::SetBeepOnEnter).Default(true);
  p.Property("EditValue", &TcxCalcEdit::PublishedEditValue, &TcxCalcEdit::SetPublishedEditValue)
      .NoDefault()
      .Stored(&TcxCalcEdit::IsPublishedEditValueStored);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxCalcEdit::Properties, &TcxCalcEdit::SetProperties);
  p.Property("Style", &TcxCalcEdit::Style, &TcxCalcEdit::SetStyle);
  p.Property("Value", &TcxCalcEdit::Value, &TcxCalcEdit::SetValue).Stored(false);
  p.Event("OnEditing", &TcxCalcEdit::OnEditing);
}

}  // namespace tarnel::editors_ext
