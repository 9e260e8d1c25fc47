// The time editor: sections, stepping inside a day, date carried through.
#include "inplace/numeric/timeedit.h"

#include <cmath>

#include "inplace/calendar/calendardates.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

IMPLEMENT_ENUM_INFO(TdxTimeEditFormat, "tfHourMinSec", "tfHourMin", "tfHour")

IMPLEMENT_CLASS(TdxInplaceTimeEdit)

namespace {
// The display format and the mask must put each section at the same character positions, because
// caret positions in the masked text are looked up in the display format.
struct TTimeFormat {
  const char* Display;
  const char* Mask;
};
// Indexed by TdxTimeEditFormat, so the rows must keep the order of that enum.
constexpr TTimeFormat kFormats[] = {
    {"hh:nn:ss", "00:00:00;1;0"},
    {"hh:nn", "00:00;1;0"},
    {"hh", "00;1;0"},
};
// Steps are sums of fractions of a day; half a millisecond absorbs their
// rounding so that 23:59:58 plus a second is still inside the day.
constexpr double kTimeTolerance = 0.5 / 86400000.0;
} // namespace

TdxInplaceTimeEdit::TdxInplaceTimeEdit(TComponent* owner) : TdxInplaceSpinEdit(owner) {
  DoSetEditMask(kFormats[FTimeEditFormat].Mask);
  SetIgnoreMaskBlank(true);
}

std::string TdxInplaceTimeEdit::DisplayFormat() const { return kFormats[FTimeEditFormat].Display; }

void TdxInplaceTimeEdit::SetTimeEditFormat(TdxTimeEditFormat value) {
  if (value == FTimeEditFormat) return;
  FTimeEditFormat = value;
  DoSetEditMask(kFormats[value].Mask);
}

// Looks up the character after the caret in the display format, and on a separator takes the one
// before it. In HH:NN:SS caret 2 meets a colon and gives H; caret 8, past the end, is held to the
// last place and gives S.
char TdxInplaceTimeEdit::CurrentSection() {
  const std::string format = UpperCase(DisplayFormat());
  int start = 0, stop = 0;
  GetSel(start, stop);
  int limit = MaxLength() > 0 ? MaxLength() : static_cast<int>(format.size());
  int pos = std::min(start + 1, limit);  // counting from 1
  pos = std::clamp(pos, 1, static_cast<int>(format.size()));
  char c = format[pos - 1];
  if (c == 'H' || c == 'N' || c == 'S') return c;
  return pos < 2 ? format[0] : format[pos - 2];
}

double TdxInplaceTimeEdit::GetIncrement() {
  switch (CurrentSection()) {
  case 'H': return dxOneHour;
  case 'N': return dxOneMinute;
  case 'S': return dxOneSecond;
  default: return 0;
  }
}

// Only places that could break the range are limited: the tens digits at 0, 3 and 6, and the
// second hour digit after a 2. Other places answer true.
bool TdxInplaceTimeEdit::IsValidSpinChar(wchar_t ch) {
  int caret = 0, stop = 0;
  GetSel(caret, stop);
  const bool digit0to5 = ch >= L'0' && ch <= L'5';
  switch (CurrentSection()) {
  case 'H':
    if (caret == 0) return ch >= L'0' && ch <= L'2';
    if (caret == 1 && !GetText().empty() && GetText()[0] == '2') return ch >= L'0' && ch <= L'3';
    break;
  case 'N':
    if (caret == 3) return digit0to5;
    break;
  case 'S':
    if (caret == 6) return digit0to5;
    break;
  default: break;
  }
  return true;
}

double TdxInplaceTimeEdit::GetValue() {
  try {
    return StrToTime(GetText());
  } catch (const Exception&) {
    return 0;
  }
}

// Answers true even for text that is no time, which then counts as 0, in step with GetValue.
bool TdxInplaceTimeEdit::ReadValue(const std::string& text, double& value) {
  TDateTime time = 0;
  value = TryStrToTime(text, time) ? time : 0;
  return true;
}

TDateTime TdxInplaceTimeEdit::GetTime() { return GetValue(); }

void TdxInplaceTimeEdit::SetValue(double value) {
  // Written as a negated range test so that a NaN is turned away too. One second past 23:59:59 is
  // a full day, beyond the limit, so the old text stays.
  if (!(value >= dxMinTime - kTimeTolerance && value <= dxMaxTime + kTimeTolerance)) return;
  int caret = 0, stop = 0;
  GetSel(caret, stop);
  // Picks the second digit of the section the caret was in: 1, 4 or 7. The caret is read before
  // the text is replaced, and selecting there afterwards keeps repeated steps on the same section.
  const int sectionStart = caret < 3 ? 1 : (caret < 6 ? 4 : 7);
  FTime = value;
  std::string text;
  try {
    text = FormatDateTime(DisplayFormat(), value);
  } catch (const Exception&) {
    text = TimeToStr(FTime);
  }
  SetEditText(text);
  if (HandleAllocated()) SetSelection(sectionStart, sectionStart + 1);
}

void TdxInplaceTimeEdit::SetEditValue(const Variant& value) {
  const bool modified = GetModified();
  // Setting a value from the program must not count as an edit. The guard puts the old flag back
  // on each way out, including an exception from the conversion.
  TScopeExit restore([&] { SetModified(modified); });
  if (VarIsNull(value) || VarIsEmpty(value) || (VarIsStr(value) && VarToStr(value).empty())) {
    FSavedDate = 0;
    SetValue(0);
    return;
  }
  const TDateTime date = VarToDateTime(value);
  FSavedDate = dxTruncDate(date);
  SetValue(dxTimeOf(date));
}

void TdxInplaceTimeEdit::GetEditValue(Variant& value) {
  // The text is read back, so that a typed time is not lost.
  const TDateTime time = GetTime();
  // Midnight with no date and no value at all look the same here, and both give the currency zero.
  if (time == 0 && FSavedDate == 0) value = Variant(Currency());
  else value = Variant(static_cast<double>(dxCombineDateTime(FSavedDate, time)));
}

}  // namespace tarnel::inplace
