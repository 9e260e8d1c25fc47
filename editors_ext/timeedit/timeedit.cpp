// The time editor: its value with the kept date part, the part under the
// caret, stepping that part, and the characters each part takes.
#include "editors_ext/timeedit/timeedit.h"

#include <cmath>

#include "editors/styles/editstyle.h"
#include "editors/core/editdatabinding.h"
#include "editors/formats/calendardates.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

constexpr double kHour = 1.0 / 24;
constexpr double kMinute = kHour / 60;
constexpr double kSecond = kMinute / 60;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The fraction of a date-time, as a positive time of day.
double TimeOfDay(double value) { return std::fabs(value - std::trunc(value)); }

// The value of a variant as a date-time; 0 for what is none.
double DateTimeOf(const Variant& value) {
  if (VarIsNull(value)) return 0;
  if (VarIsStr(value)) {
    TDateTime parsed = 0;
    return TryStrToDateTime(value.AsString(), parsed) ? parsed : 0;
  }
  if (VarType(value) == varDate || VarIsNumeric(value)) return value.AsDouble();
  return 0;
}

} // namespace

IMPLEMENT_CLASS(TcxCustomTimeEdit)

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* owner) : TcxCustomSpinEdit(owner, false) {
  // Made here, so that the inner edit meets the time settings.
  ConstructSpinEdit();
}

TClass TcxCustomTimeEdit::GetPropertiesClass() const { return &TcxTimeEditProperties::StaticClass(); }

// --- Value ------------------------------------------------------------------------------------

TDateTime TcxCustomTimeEdit::Time() {
  double value = 0;
  if (Focused()) {
    Variant edit;
    DisplayValueToEditValue(Variant(InternalGetText()), edit, true);
    value = DateTimeOf(edit);
  } else {
    value = DateTimeOf(EditValue());
  }
  return TimeOfDay(value);
}

void TcxCustomTimeEdit::SetTime(TDateTime value) {
  SetEditValue(VarFromDateTime(cxDateWithTime(FDatePart, TimeOfDay(value))));
}

void TcxCustomTimeEdit::SetValue(const Variant& value) {
  if (!VarIsNull(value)) SetTime(DateTimeOf(value));
}

void TcxCustomTimeEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  const std::string text = cxVarToEditText(displayValue);
  const bool twelve = !properties->Use24HourFormat();
  const size_t digitsEnd = Utf8ByteIndex(text, properties->TimeDigitCount());
  std::string s = twelve ? text.substr(0, digitsEnd) : text;
  if (Utf8Length(s) == 2) s += std::string(1, FormatSettings().TimeSeparator) + "00";
  if (twelve) s += text.substr(digitsEnd);
  TDateTime time = 0;
  if (!TryStrToTime(s, time)) time = 0;
  const double value = cxDateWithTime(FDatePart, time);
  editValue = value != 0 ? VarFromDateTime(value) : Variant(0.0);
}

void TcxCustomTimeEdit::InternalSetEditValue(const Variant& value, bool validateEditValue) {
  Variant copy = value;
  if (VarIsNull(value) || (validateEditValue && !ActiveProperties()->IsEditValueValid(copy, IsEditFocused())))
    FDatePart = 0;
  else
    FDatePart = std::trunc(DateTimeOf(value));
  TcxCustomSpinEdit::InternalSetEditValue(value, validateEditValue);
}

void TcxCustomTimeEdit::InternalSetDisplayValue(const Variant& value) {
  // An empty 12-hour text would meet a mask of another designator length.
  if (!ActiveProperties()->Use24HourFormat() && cxVarToEditText(value).empty())
    TcxCustomTextEdit::InternalSetDisplayValue(value);
  else
    TcxCustomSpinEdit::InternalSetDisplayValue(value);
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* sender) {
  TcxCustomSpinEdit::PropertiesChanged(sender);
  if (ComponentState().Contains(csDestroying) || !InnerTextEdit()) return;
  if (!Focused() && !ComponentState().Contains(csLoading)) DataBinding()->UpdateDisplayValue();
  SetSelection(static_cast<int>(Utf8Length(InternalGetText())), 0);
}

// --- Parts and stepping -----------------------------------------------------------------------

int TcxCustomTimeEdit::DesignatorStart() {
  const std::string text = InternalGetText();
  size_t i = Utf8ByteIndex(text, ActiveProperties()->TimeDigitCount());
  while (i < text.size() && text[i] == ' ') ++i;
  return static_cast<int>(Utf8CharIndex(text, i));
}

char TcxCustomTimeEdit::GetCurrentPart() { return PartEndingAt(SelStart() + SelLength()); }

char TcxCustomTimeEdit::PartEndingAt(int p) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  if (properties->MaxLength() > 0 && p > properties->MaxLength()) p = properties->MaxLength();
  if (p > properties->TimeDigitCount()) return 'A';
  const std::string format = UpperCase(properties->DisplayFormat());
  auto isPart = [](char c) { return c == 'H' || c == 'N' || c == 'S'; };
  if (p <= 1) return format[0];
  if (isPart(format[p - 1])) return format[p - 1];
  return format[p - 2];
}

double TcxCustomTimeEdit::GetIncrement(int action) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  const bool up = action == cxSpinUp || action == cxSpinFastUp;
  const bool fast = action == cxSpinFastDown || action == cxSpinFastUp;
  const char part = GetCurrentPart();
  double step = 0;
  switch (part) {
  case 'A': step = Time() < 0.5 ? 12 * kHour : -12 * kHour; break;
  case 'H': step = up ? kHour : -kHour; break;
  default: {
    const double d = (part == 'N' ? kMinute : kSecond) * (fast ? 10 : 1);
    step = up ? d : -d;
  }
  }
  const double min = properties->MinValue(), max = properties->MaxValue();
  if (max != min) {
    // A step from one step off a bound lands on the bound itself, whatever
    // the rounding of the sum would give.
    const std::string text = TrimRight(InternalGetText());
    const double d = std::fabs(step);
    if (step < 0 && text == properties->FormatTime(min + d)) return min - Time();
    if (step > 0 && text == properties->FormatTime(max - d)) return max - Time();
  }
  return step;
}

bool TcxCustomTimeEdit::DoIncrement(int action) {
  if (HandleAllocated() && InnerTextEdit()) {
    if (GetCurrentPart() == 'A') {
      const int start = DesignatorStart();
      SetSelection(start, static_cast<int>(Utf8Length(InternalGetText())) - start);
    } else {
      const int q = SelStart() + SelLength();
      SetSelection(q < 3 ? 1 : q < 6 ? 4 : 7, 1);
    }
  }
  return TcxCustomSpinEdit::DoIncrement(action);
}

// --- Keys and characters ----------------------------------------------------------------------

void TcxCustomTimeEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  if ((key == VK_BACK || key == VK_DELETE) && !ActiveProperties()->Use24HourFormat() && GetCurrentPart() == 'A') {
    if (key == VK_DELETE) {
      // The designator is no text to delete.
      DoAfterKeyDown(key, shift);
      key = 0;
      return;
    }
    if (SelStart() != DesignatorStart()) {
      SetSelection(std::max(0, SelStart() - 1), 0);
      FSkipBackspace = true;
      key = 0;
      return;
    }
  }
  TcxCustomSpinEdit::DoEditKeyDown(key, shift);
}

void TcxCustomTimeEdit::DoEditKeyPress(wchar_t& key) {
  if (std::exchange(FSkipBackspace, false) && key == VK_BACK) {
    key = 0;
    return;
  }
  // Unlike the number editor's, a point or comma stays what it is.
  if ((key == VK_BACK || key >= 32) && !IsValidChar(key)) {
    key = 0;
    SystemBeep(0);
    return;
  }
  TcxCustomMaskEdit::DoEditKeyPress(key);
}

bool TcxCustomTimeEdit::IsValidChar(wchar_t key) {
  if (key == VK_BACK || key == L'.') return true;
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  // A character typed over a selection goes to the selection's start (a
  // caret is the one character it overwrites): the part is the one there,
  // not the one at the selection's end, which for the whole text (as
  // AutoSelect leaves it) is the designator.
  const int caret = SelStart();
  const bool overSelection = SelLength() > 1;
  const char part = overSelection ? PartEndingAt(caret + 1) : GetCurrentPart();
  if (part == 'A') return key < 32;
  if (part == 'H') {
    if (!IsDigit(key)) return false;
    std::string hour = InternalGetText().substr(0, 2);
    hour.resize(2, '0');
    if (caret < 2) hour[caret] = static_cast<char>(key);
    // The hour's second digit, replaced along with the selection, is yet
    // to be typed: any digit may come there.
    const bool secondOpen = overSelection && caret == 0;
    const bool use24 = properties->Use24HourFormat();
    for (char second = secondOpen ? '0' : hour[1]; second <= (secondOpen ? '9' : hour[1]); ++second) {
      if (!IsDigit(hour[0]) || !IsDigit(second)) return false;
      const int h = (hour[0] - '0') * 10 + (second - '0');
      if (use24 ? h <= 23 : h >= 1 && h <= 12) return true;
    }
    return false;
  }
  if (caret == 3 || caret == 6) return key >= L'0' && key <= L'5';
  return true;
}

// --- TcxTimeEdit ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxTimeEdit) {
  p.Property("AutoSize", &TcxTimeEdit::AutoSize, &TcxTimeEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxTimeEdit::BeepOnEnter, &TcxTimeEdit::SetBeepOnEnter).Default(true);
  p.Property("EditValue", &TcxTimeEdit::PublishedEditValue, &TcxTimeEdit::SetPublishedEditValue)
      .NoDefault()
      .Stored(&TcxTimeEdit::IsPublishedEditValueStored);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxTimeEdit::Properties, &TcxTimeEdit::SetProperties);
  p.Property("Style", &TcxTimeEdit::Style, &TcxTimeEdit::SetStyle);
  p.Property("Time", &TcxTimeEdit::PublishedTime, &TcxTimeEdit::SetPublishedTime).Stored(false);
  p.Event("OnEditing", &TcxTimeEdit::OnEditing);
}

}  // namespace tarnel::editors_ext
