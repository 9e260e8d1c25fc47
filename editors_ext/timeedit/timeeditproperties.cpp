// Time editor settings: the format table, the 12-hour masks that follow the
// locale's designators, and the text of a time value.
#include "editors_ext/timeedit/timeeditproperties.h"

#include <array>
#include <cmath>

#include "editors/properties/defaultvaluesprovider.h"
#include "editors_ext/extbase/formatlistener.h"
#include "editors_ext/timeedit/timeedit.h"
#include "editors_ext/timeedit/timeeditstrings.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strings.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Turns the time format and the 12/24-hour switch into a display format and an edit mask, and
// converts between time values and text. The 12-hour masks sit in one table shared by the
// properties objects; UpdateTimeEditMasks rebuilds it from the locale, and it has to be current
// before an object reapplies its mask, or the object takes the old one. Values on their way to the
// screen pass through PrepareDisplayValue to FormatTimeText and FormatTime, while entered text is
// checked and rewritten by CheckEditValue.
IMPLEMENT_ENUM_INFO(TcxTimeEditTimeFormat, "tfHourMinSec", "tfHourMin", "tfHour")

namespace {

// The tables are indexed by TcxTimeEditTimeFormat, so their entries must keep the order of the
// enum.
constexpr const char* kDisplayFormats12[] = {"hh:nn:ss ampm", "hh:nn ampm", "hh ampm"};
constexpr const char* kDisplayFormats24[] = {"hh:nn:ss", "hh:nn", "hh"};
constexpr const char* kMasks24[] = {"00:00:00;1;0", "00:00;1;0", "00;1;0"};
const std::array<std::string, 3> kInitialMasks12 = {"00:00:00 LL;1;0", "00:00 LL;1;0", "00 LL;1;0"};

std::array<std::string, 3>& Masks12() {
  // A copy, made at the first call; kInitialMasks12 itself stays untouched so that
  // ResetTimeEditMasks can restore it.
  static std::array<std::string, 3> masks = kInitialMasks12;
  return masks;
}

} // namespace

std::string cxTimeEditDisplayFormat(TcxTimeEditTimeFormat format, bool use24Hour) {
  return use24Hour ? kDisplayFormats24[format] : kDisplayFormats12[format];
}

std::string cxTimeEditMask(TcxTimeEditTimeFormat format, bool use24Hour) {
  return use24Hour ? std::string(kMasks24[format]) : Masks12()[format];
}

// Each step of the enum drops one ":00" group of three characters: tfHourMin is 1 and gives 8 - 3
// = 5, tfHour is 2 and gives 8 - 6 = 2.
int cxTimeEditDigitCount(TcxTimeEditTimeFormat format) { return 8 - 3 * static_cast<int>(format); }

void UpdateTimeEditMasks() {
  // The designator of noon as the locale writes it, after "hh:mm:ss": each
  // of its characters becomes a mask position, its blanks stay blanks.
  const std::string noon = FormatDateTime("hh:mm:ss AMPM", 1.5);
  // substr counts bytes, so the character position 8 is first turned into a byte offset.
  const std::string after = noon.substr(Utf8ByteIndex(noon, 8));
  std::string tail;
  // Utf8Next moves i on by a whole character, so a designator letter of several bytes still yields
  // a single 'c'. " PM" becomes " cc"; a locale without a designator ends with an empty tail.
  for (size_t i = 0; i < after.size();) {
    char32_t c = Utf8Next(after, i);
    tail += c == U' ' ? ' ' : 'c';
  }
  while (!tail.empty() && tail.back() == ' ') tail.pop_back();
  // With a tail of " cc" the masks become "00:00:00 cc;1;0", "00:00 cc;1;0" and "00 cc;1;0".
  for (int i = 0; i < 3; ++i)
    Masks12()[i] = std::string("00:00:00").substr(0, cxTimeEditDigitCount(static_cast<TcxTimeEditTimeFormat>(i))) +
                   tail + ";1;0";
}

void ResetTimeEditMasks() { Masks12() = kInitialMasks12; }

// --- TcxTimeEditFormatListener ----------------------------------------------------------------

TcxTimeEditFormatListener::TcxTimeEditFormatListener()
    : FListener(std::make_unique<TcxFormatChangeListener>(&UpdateTimeEditMasks)) {
  // Builds the masks for the settings already in force, without waiting for a first change.
  UpdateTimeEditMasks();
}

TcxTimeEditFormatListener::~TcxTimeEditFormatListener() = default;

// --- TcxCustomTimeEditProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomTimeEditProperties)

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* owner) : TcxCustomSpinEditProperties(owner) {
  SetValueType(vtFloat);
  ApplyEditMask();
  SetIgnoreMaskBlank(true);
  // The bounds span one day counted in days: 0 is midnight and 23:59:59 is just under 1.
  SetMaxValue(EncodeTime(23, 59, 59, 0));
  SetMinValue(0);
  SetAlwaysShowBlanksAndLiterals(true);
  // The callback captures this; the object owns the listener, so the listener cannot outlive what
  // it points to.
  FFormatListener = std::make_unique<TcxFormatChangeListener>([this] { ReapplyEditMask(); });
}

TcxCustomTimeEditProperties::~TcxCustomTimeEditProperties() = default;

void TcxCustomTimeEditProperties::ApplyEditMask() { SetEditMask(cxTimeEditMask(FTimeFormat, FUse24HourFormat)); }

void TcxCustomTimeEditProperties::ReapplyEditMask() {
  BeginUpdate();
  try {
    ApplyEditMask();
  } catch (...) {
    // BeginUpdate needs its EndUpdate even when setting the mask throws, or the object would stay
    // inside the update.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomTimeEditProperties::Assign(TPersistent* source) {
  // Null when the source is of another class; the base still gets the call, and the three time
  // settings stay as they are.
  auto* other = dynamic_cast<TcxCustomTimeEditProperties*>(source);
  BeginUpdate();
  try {
    TcxCustomSpinEditProperties::Assign(source);
    if (other) {
      SetShowDate(other->FShowDate);
      // The setters return early on an equal value, so copying equal settings does not reapply the
      // mask.
      SetTimeFormat(other->FTimeFormat);
      SetUse24HourFormat(other->FUse24HourFormat);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomTimeEditProperties::SetShowDate(bool value) {
  if (value == FShowDate) return;
  FShowDate = value;
  Changed();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat value) {
  if (value == FTimeFormat) return;
  // Stored before the mask is reapplied, because ApplyEditMask reads the field.
  FTimeFormat = value;
  ReapplyEditMask();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool value) {
  if (value == FUse24HourFormat) return;
  FUse24HourFormat = value;
  ReapplyEditMask();
}

std::string TcxCustomTimeEditProperties::FormatTime(double value) const {
  // Where the locale has no designator, "hh:nn ampm" would leave a blank at the end; the trim
  // takes it off.
  return TrimRight(FormatDateTime(DisplayFormat(), value));
}

std::string TcxCustomTimeEditProperties::FormatTimeText(double value, bool editFocused) const {
  if (editFocused) return FormatTime(value);
  std::string text;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // For a data storage ShowDate alone chooses the text. Elsewhere a date appears only if the value
  // has whole days too: with ShowDate on, 1.5 shows date and time, while 0.5 falls back to the
  // display format.
  if (provider && provider->IsDataStorage())
    text = FShowDate ? DateTimeToStr(value) : TimeToStr(value);
  else if (value != 0 && FShowDate && std::trunc(value) != 0)
    text = DateTimeToStr(value);
  else
    text = FormatDateTime(DisplayFormat(), value);
  return TrimRight(text);
}

TClass TcxCustomTimeEditProperties::GetEditClass() const { return &TcxTimeEdit::StaticClass(); }

TcxEditDisplayFormatOptions TcxCustomTimeEditProperties::GetDisplayFormatOptions() const {
  return {dfoSupports, dfoNoCurrencyValue};
}

bool TcxCustomTimeEditProperties::CheckEditValue(Variant& value, bool) {
  TDateTime parsed = 0;
  if (!TryStrToDateTime(cxVarToEditText(value), parsed)) return false;
  // The text is rewritten in the display format, so parts the format lacks are lost: with "hh:nn",
  // 13:45:30 keeps only 13:45. On failure the value is left as it was.
  value = Variant(FormatTime(parsed));
  return true;
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& editValue, bool editFocused) {
  if (VarIsNull(editValue) || VarType(editValue) == varDate || VarIsNumeric(editValue)) return true;
  // A string that passes is also rewritten by CheckEditValue, so the caller's variant can change
  // here.
  if (VarIsStr(editValue)) return CheckEditValue(editValue, editFocused);
  return false;
}

void TcxCustomTimeEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                      bool editFocused) {
  if (VarIsNull(editValue)) {
    // Null reads as midnight while typing and as an empty text otherwise.
    displayValue = Variant(editFocused ? FormatTime(0) : std::string());
    return;
  }
  if (VarType(editValue) != varDate && !VarIsNumeric(editValue) && !VarIsStr(editValue))
    throw EConvertError(cxGetResourceString(cxSEditTimeConvertError));
  // A value that is no time is shown as it is, unfocused, and as an empty
  // time while typing: never as another moment, which a post would store.
  TDateTime value = 0;
  bool valid = VarIsStr(editValue) ? TryStrToDateTime(editValue.AsString(), value) : true;
  // Dates and numbers are both read as days, the fraction being the time of day: 0.75 is 18:00.
  if (valid && !VarIsStr(editValue)) value = editValue.AsDouble();
  if (valid) {
    try {
      displayValue = Variant(FormatTimeText(value, editFocused));
      return;
    } catch (const Exception&) {
      // Beyond the dates the formatting knows: shown as it is below.
    }
  }
  displayValue = Variant(editFocused ? std::string() : cxVarToEditText(editValue));
}

Variant TcxCustomTimeEditProperties::GetEmptyDisplayValue() const { return Variant(FormatTime(0)); }

// --- TcxTimeEditProperties --------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxTimeEditProperties) {
  using P = TcxCustomTimeEditProperties;
  using S = TcxCustomSpinEditProperties;
  using T = TcxCustomTextEditProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  p.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  cxPublishEditProperties(p, {"ImmediatePost", "ReadOnly"});
  // The defaults of ShowDate, TimeFormat and Use24HourFormat repeat the initial values of their
  // fields; change both together.
  p.Property("ShowDate", &P::ShowDate, &P::SetShowDate).Default(false);
  p.Property("TimeFormat", &P::TimeFormat, &P::SetTimeFormat).Default(tfHourMinSec);
  p.Property("UseCtrlIncrement", &S::UseCtrlIncrement, &S::SetUseCtrlIncrement).Default(false);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing"});
  p.Property("Use24HourFormat", &P::Use24HourFormat, &P::SetUse24HourFormat).Default(true);
  cxPublishEditProperties(p, {"OnChange", "OnEditValueChanged", "OnValidate"});
}

}  // namespace tarnel::editors_ext
