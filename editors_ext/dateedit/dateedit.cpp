// The date editor: its settings and masks, the text of a date and the date
// of a text, validation with the kept time of day, and the calendar popup.
#include "editors_ext/dateedit/dateedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "datacontroller/storage/variants.h"
#include "editors/core/editdatabinding.h"
#include "editors/formats/calendardates.h"
#include "editors/formats/datetext.h"
#include "editors/formats/formatcontroller.h"
#include "editors/masks/maskcharacters.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/calendar/calendarstrings.h"
#include "editors_ext/calendar/monthlist.h"
#include "editors_ext/dateedit/dateeditstrings.h"
#include "editors_ext/extbase/formatlistener.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

IMPLEMENT_ENUM_INFO(TDateOnError, "deNoChange", "deToday", "deNull")
IMPLEMENT_ENUM_INFO(TcxInputKind, "ikStandard", "ikMask", "ikRegExpr")

namespace {

// Null for the null date.
Variant DateValue(TDateTime date) { return date == cxNullDate ? Null() : VarFromDateTime(date); }

bool IsDateValue(const Variant& value) { return VarType(value) == varDate || VarIsNumeric(value); }

// Days from 0001-01-01 to 9999-12-31, the ones a date text exists for.
bool IsInCalendarRange(double date) { return date >= -693593.0 && date < 2958466.0; }

// The runs of digits and of letters of a text, letters lower-cased;
// separators and blanks only part them.
std::vector<std::u32string> DigitAndLetterRuns(const std::string& text) {
  std::vector<std::u32string> runs;
  int kind = 0;  // of the run being built: 1 digits, 2 letters
  const std::string lower = AnsiLowerCase(text);
  for (size_t i = 0; i < lower.size();) {
    const char32_t c = Utf8Next(lower, i);
    const bool digit = c >= U'0' && c <= U'9';
    const bool letter = !digit && (c >= 0x80 || (c >= U'a' && c <= U'z'));
    const int next = digit ? 1 : letter ? 2 : 0;
    if (next == 0) {
      kind = 0;
      continue;
    }
    if (next != kind) runs.emplace_back();
    kind = next;
    runs.back() += c;
  }
  return runs;
}

} // namespace

// --- TcxCustomDateEditProperties --------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDateEditProperties)

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner) {
  LockChanged(true);
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  SetValidateOnEnter(true);
  LockChanged(false);
  ApplyInputKind();
  FFormatListener = std::make_unique<TcxFormatChangeListener>([this] { Changed(); });
}

TcxCustomDateEditProperties::~TcxCustomDateEditProperties() = default;

void TcxCustomDateEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomDateEditProperties*>(source);
  BeginUpdate();
  try {
    TcxCustomPopupEditProperties::Assign(source);
    if (other) {
      SetDateButtons(other->FDateButtons);
      SetDateOnError(other->FDateOnError);
      SetInputKind(other->FInputKind);
      SetSaveTime(other->FSaveTime);
      SetShowTime(other->FShowTime);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomDateEditProperties::Changed() {
  ApplyInputKind();
  TcxCustomPopupEditProperties::Changed();
}

void TcxCustomDateEditProperties::ApplyInputKind() {
  const bool locked = IsChangeLocked();
  LockChanged(true);
  try {
    TcxFormatController* controller = cxGetFormatController();
    switch (FInputKind) {
    case ikMask:
      SetMaskKind(emkStandard);
      SetEditMask(controller->StandardDateEditMask());
      break;
    case ikRegExpr:
      SetMaskKind(emkRegExprEx);
      SetEditMask(controller->DateEditRegExprMask());
      break;
    case ikStandard:
      SetEditMask("");
      break;
    }
  } catch (...) {
    LockChanged(locked);
    throw;
  }
  LockChanged(locked);
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons value) {
  if (value == FDateButtons) return;
  FDateButtons = value;
  Changed();
}

void TcxCustomDateEditProperties::SetDateOnError(TDateOnError value) {
  if (value == FDateOnError) return;
  FDateOnError = value;
  Changed();
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind value) {
  if (value == FInputKind) return;
  FInputKind = value;
  Changed();
}

void TcxCustomDateEditProperties::SetSaveTime(bool value) {
  if (value == FSaveTime) return;
  FSaveTime = value;
  Changed();
}

void TcxCustomDateEditProperties::SetShowTime(bool value) {
  if (value == FShowTime) return;
  FShowTime = value;
  Changed();
}

TClass TcxCustomDateEditProperties::GetEditClass() const { return &TcxDateEdit::StaticClass(); }

TcxEditDisplayFormatOptions TcxCustomDateEditProperties::GetDisplayFormatOptions() const {
  return {dfoSupports, dfoNoCurrencyValue};
}

TcxDataEditValueSource TcxCustomDateEditProperties::GetDataValueSource(bool focused) const {
  return UsesDataDisplayFormat(focused) ? evsText : evsValue;
}

bool TcxCustomDateEditProperties::IsEditValueValid(Variant& editValue, bool) {
  return VarIsNull(editValue) || IsDateValue(editValue);
}

bool TcxCustomDateEditProperties::IsEmptyText(const std::string& text) const {
  return text == EmptyString() || Trim(text).empty();
}

bool TcxCustomDateEditProperties::TextToDate(const std::string& text, TDateTime& date) const {
  try {
    return cxTextToDate(text, date);
  } catch (const Exception&) {
    // The platform's conversion refuses what it cannot read.
    date = cxNullDate;
    return false;
  }
}

std::string TcxCustomDateEditProperties::DateDisplayText(TDateTime date, bool editFocused) {
  if (date == cxNullDate) return {};
  if (!FShowTime) date = cxDateOfDateTime(date);
  std::string text;
  try {
    text = cxDateToText(date, editFocused && FInputKind == ikMask);
  } catch (const Exception&) {
    text.clear();
  }
  if (!text.empty()) return text;
  // No date text exists for the value: its number shows that it is no
  // date, so that nothing else (today, an empty date) is taken for it.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", date);
  return buffer;
}

void TcxCustomDateEditProperties::PrepareDisplayValue(const Variant& editValue, Variant& displayValue,
                                                      bool editFocused) {
  std::string text;
  if (VarIsNull(editValue) || VarIsEmpty(editValue))
    text = EmptyString();
  else if (VarIsStr(editValue) || !(cxVarIsDateTime(editValue) || cxVarIsNumeric(editValue)))
    text = cxVarToEditText(editValue);
  else
    text = DateDisplayText(editValue.AsDouble(), editFocused);
  if (!editFocused) {
    displayValue = Variant(std::move(text));
    return;
  }
  TcxCustomPopupEditProperties::PrepareDisplayValue(Variant(std::move(text)), displayValue, editFocused);
}

void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error,
                                                       TObject* edit) {
  auto* dateEdit = dynamic_cast<TcxCustomDateEdit*>(edit);
  std::string text = cxVarToEditText(displayValue);
  TDateTime date = cxNullDate;
  bool empty = IsEmptyText(text);
  if (!empty) {
    // Keys the mask moved or dropped make the text another date than the
    // one typed: refused as a text that is no date.
    error = (dateEdit && dateEdit->TypedTextDiffers(text)) || !TextToDate(text, date);
    if (!error) {
      text = cxDateToText(date, FInputKind == ikMask);
      displayValue = Variant(text);
    }
  }
  if (error) errorText = cxGetResourceString(cxSDateError);
  if (OnValidate && edit) {
    OnValidate(edit, displayValue, errorText, error);
    if (!error) {
      text = cxVarToEditText(displayValue);
      empty = IsEmptyText(text);
      error = !empty && !TextToDate(text, date);
    }
  } else if (error && FDateOnError != deNoChange) {
    date = FDateOnError == deToday ? ::Date() : cxNullDate;
    empty = date == cxNullDate;
    text = empty ? EmptyString() : cxDateToText(date, FInputKind == ikMask);
    displayValue = Variant(text);
    error = false;
  }
  if (error) return;
  if (empty) {
    if (dateEdit && !dateEdit->ComponentState().Contains(csDestroying)) dateEdit->SetValidatedDate(cxNullDate);
    return;
  }
  if (!FSaveTime) date = cxDateOfDateTime(date);
  if (UsesValueBounds() && MinValue() != MaxValue() && date != cxNullDate) {
    Variant bounded = VarFromDateTime(date);
    ValidateValueBounds(bounded, errorText, error, edit);
    if (error) return;
  }
  if (dateEdit && !dateEdit->ComponentState().Contains(csDestroying)) {
    if (cxTimeOfDateTime(date) == 0 && dateEdit->SavedTime() != 0) date = cxDateWithTime(date, dateEdit->SavedTime());
    dateEdit->SetValidatedDate(date);
  }
}

IMPLEMENT_PUBLISHED_CLASS(TcxDateEditProperties) {
  using D = TcxCustomDateEditProperties;
  cxPublishEditProperties(p, {"Alignment"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  p.Property("DateButtons", &D::DateButtons, &D::SetDateButtons).Default(TDateButtons{btnToday, btnClear});
  p.Property("DateOnError", &D::DateOnError, &D::SetDateOnError).Default(deNoChange);
  cxPublishEditProperties(p, {"ImmediatePost"});
  p.Property("InputKind", &D::InputKind, &D::SetInputKind).Default(ikRegExpr);
  p.Property("MaxDate", &D::MaxDate, &D::SetMaxDate).NoDefault().Stored(&D::IsMaxDateStored);
  p.Property("MinDate", &D::MinDate, &D::SetMinDate).NoDefault().Stored(&D::IsMinDateStored);
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("SaveTime", &D::SaveTime, &D::SetSaveTime).Default(true);
  p.Property("ShowTime", &D::ShowTime, &D::SetShowTime).Default(true);
  cxPublishEditProperties(p, {"OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseUp"});
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup", "OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}

// --- TcxPopupCalendar -------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxPopupCalendar)

TcxPopupCalendar::TcxPopupCalendar(TcxCustomDateEdit* edit) : TcxCustomCalendar(edit), FEdit(edit) {
  // The popup gives it the keys.
  SetTabStop(true);
}

void TcxPopupCalendar::HidePopup() {
  TcxCustomCalendar::HidePopup();
  if (OnHidePopup) OnHidePopup(this);
}

void TcxPopupCalendar::KeyDown(uint16_t& key, TShiftState shift) {
  const uint16_t pressed = key;
  TcxCustomCalendar::KeyDown(key, shift);
  const bool alt = shift.Contains(ssAlt);
  if (pressed == VK_RETURN && !MonthList()->IsVisiblePopup()) {
    HidePopup();
    DoDateTimeChanged();
  } else if (pressed == VK_ESCAPE || (pressed == VK_F4 && !alt) ||
             ((pressed == VK_UP || pressed == VK_DOWN) && alt)) {
    HidePopup();
  }
}

void TcxPopupCalendar::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomCalendar::MouseMove(shift, x, y);
  if (!shift.Contains(ssLeft) || ArrowTimer()->Enabled()) return;
  if (x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) return;
  // Dragged away: the day goes back to the editor's.
  const TDateTime date = FEdit->Date();
  SetSelectDateDirectly(date == cxNullDate ? date : cxDateOfDateTime(date));
}

// --- TcxCustomDateEdit ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomDateEdit)

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* owner) : TcxCustomPopupEdit(owner, false), FDateOnPopup(cxNullDate) {
  // The text box is made with no mask: its mask mode starts as a standard
  // one and must never meet the date's regular expression before it is
  // made again for it (the change notice below).
  TcxCustomDateEditProperties* properties = Properties();
  properties->LockChanged(true);
  properties->SetEditMask("");
  properties->SetMaskKind(emkStandard);
  properties->LockChanged(false);
  ConstructDropDownEdit();
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  FCalendar = new TcxPopupCalendar(this);
  FCalendar->SetVisible(false);
  if (PopupWindow()) FCalendar->SetParent(PopupWindow());
  FCalendar->TodayButton()->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  FCalendar->ClearButton()->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  FCalendar->OnHidePopup = [this](TObject*) {
    if (PopupWindow()) cxPostCloseUpMessage(PopupWindow());
  };
  Properties()->SetPopupControl(FCalendar);
  // The date mask comes back with the change notice, and the text box's
  // mask mode is made for it.
  Properties()->Changed();
}

TcxCustomDateEdit::~TcxCustomDateEdit() {
  // Marked first: the bases' destructors must not make properties of
  // their own classes in place of the date settings.
  Destroying();
  if (HasPopupWindow()) PopupWindow()->CloseUp(false);
  RestorePopupControl();
  // The calendar goes first: its buttons follow the style's look and
  // feel, and its parent, the popup, goes with the base editor.
  if (Properties()) Properties()->SetPopupControl(nullptr);
  delete FCalendar;
  FCalendar = nullptr;
}

TClass TcxCustomDateEdit::GetPropertiesClass() const { return &TcxDateEditProperties::StaticClass(); }

TDateTime TcxCustomDateEdit::Date() {
  const Variant value = EditValue();
  if (VarIsNull(value) || VarIsEmpty(value)) return cxNullDate;
  if (IsDateValue(value)) return value.AsDouble();
  const std::string text = cxVarToEditText(value);
  TDateTime date = cxNullDate;
  if (text.empty() || !cxTryStrToDate(text, true, date)) return cxNullDate;
  return date;
}

void TcxCustomDateEdit::SetDate(TDateTime value) {
  if (value == Date()) return;
  SetEditValue(DateValue(value));
}

void TcxCustomDateEdit::SetValidatedDate(TDateTime date) {
  // The text shown next is the date's own: typing follows it afresh.
  FTyped.Valid = false;
  if (date == cxNullDate) {
    SetEditValueField(Null());
    FSavedTime = 0;
    return;
  }
  const bool save = ActiveProperties()->SaveTime();
  SetEditValueField(VarFromDateTime(date));
  FSavedTime = save ? cxTimeOfDateTime(date) : 0;
}

void TcxCustomDateEdit::SetEditValue(const Variant& value) {
  FTyped.Valid = false;
  TcxCustomPopupEdit::SetEditValue(value);
}

void TcxCustomDateEdit::FollowEditorText() {
  const std::vector<char32_t> chars = cxMaskChars(InternalGetText());
  const std::u32string shown(chars.begin(), chars.end());
  if (FTyped.Valid && FTyped.Typed.Text != shown) return;
  FTyped.Valid = true;
  const int length = static_cast<int>(shown.size());
  TPlainText editor;
  editor.Text = shown;
  editor.Anchor = std::clamp(SelStart(), 0, length);
  editor.Caret = std::clamp(SelStart() + SelLength(), editor.Anchor, length);
  FTyped.Typed = editor;
}

void TcxCustomDateEdit::TPlainText::Type(char32_t c) {
  Erase(0);
  Text.insert(static_cast<size_t>(Caret), 1, c);
  Anchor = ++Caret;
}

void TcxCustomDateEdit::TPlainText::Erase(int direction) {
  int from = std::min(Anchor, Caret), to = std::max(Anchor, Caret);
  if (from == to && direction > 0) to = std::min(to + 1, static_cast<int>(Text.size()));
  if (from == to && direction < 0) from = std::max(from - 1, 0);
  Text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  Anchor = Caret = from;
}

void TcxCustomDateEdit::TPlainText::Move(uint16_t key, TShiftState shift) {
  const int length = static_cast<int>(Text.size());
  const bool selecting = shift.Contains(ssShift), word = shift.Contains(ssCtrl);
  auto wordChar = [&](int i) {
    const char32_t c = Text[static_cast<size_t>(i)];
    return (c >= U'0' && c <= U'9') || c >= 0x80 || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  };
  int caret = Caret;
  switch (key) {
  case VK_HOME: caret = 0; break;
  case VK_END: caret = length; break;
  case VK_LEFT:
    if (!selecting && !word && Anchor != Caret) {
      caret = std::min(Anchor, Caret);
    } else if (word) {
      while (caret > 0 && !wordChar(caret - 1)) --caret;
      while (caret > 0 && wordChar(caret - 1)) --caret;
    } else {
      caret = std::max(caret - 1, 0);
    }
    break;
  case VK_RIGHT:
    if (!selecting && !word && Anchor != Caret) {
      caret = std::max(Anchor, Caret);
    } else if (word) {
      while (caret < length && wordChar(caret)) ++caret;
      while (caret < length && !wordChar(caret)) ++caret;
    } else {
      caret = std::min(caret + 1, length);
    }
    break;
  default: return;
  }
  Caret = caret;
  if (!selecting) Anchor = caret;
}

void TcxCustomDateEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT:
  case VK_HOME:
  case VK_END:
    if (alt) break;
    FollowEditorText();
    FTyped.Typed.Move(key, shift);
    break;
  case VK_DELETE:
    if (ctrl || alt) {
      FTyped.Valid = false;
      break;
    }
    // Shift+Delete cuts the selection.
    FollowEditorText();
    FTyped.Typed.Erase(1);
    break;
  case VK_SHIFT:
  case VK_CONTROL:
  case VK_MENU:
  case VK_RETURN:
  case VK_TAB:
  case VK_ESCAPE:
  case VK_BACK:  // taken as its character
    break;
  default:
    // Keys a plain text box does not take as typing (up, down, the popup's
    // keys, undo and the clipboard by Ctrl): the text is followed again
    // from where it stands after them.
    if (ctrl || alt || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || (key >= VK_F1 && key <= VK_F24))
      FTyped.Valid = false;
    break;
  }
  TcxCustomPopupEdit::DoEditKeyDown(key, shift);
}

void TcxCustomDateEdit::DoEditKeyPress(wchar_t& key) {
  if (key == L'\r' || key == L'\t' || key == 27) {
    // Closing keys leave the text for the validation they start.
  } else if (key == L'\b') {
    FollowEditorText();
    FTyped.Typed.Erase(-1);
  } else if (key < 32 || (key >= 0xD800 && key <= 0xDFFF)) {
    // Ctrl+letters (the clipboard, undo) and halves of pairs: followed
    // again from the text as it stands.
    FTyped.Valid = false;
  } else {
    FollowEditorText();
    FTyped.Typed.Type(static_cast<char32_t>(key));
  }
  TcxCustomPopupEdit::DoEditKeyPress(key);
}

void TcxCustomDateEdit::DoEnter() {
  // Typing starts from the text the editor shows on entering.
  FTyped.Valid = false;
  TcxCustomPopupEdit::DoEnter();
}

void TcxCustomDateEdit::InnerEditWndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_PASTE:
  case WM_CUT:
  case WM_CLEAR:
  case WM_UNDO:
  case EM_UNDO:
  case EM_REPLACESEL:
  case WM_SETTEXT:
    // The user sees the text where the mouse or the clipboard acts: what
    // follows is typed into it as it stands.
    FTyped.Valid = false;
    break;
  default: break;
  }
  TcxCustomPopupEdit::InnerEditWndProc(message);
}

bool TcxCustomDateEdit::TypedTextDiffers(const std::string& text) const {
  if (!FTyped.Valid) return false;
  const std::u32string& keys = FTyped.Typed.Text;
  const std::vector<std::u32string> typed =
      DigitAndLetterRuns(cxMaskText(std::vector<char32_t>(keys.begin(), keys.end())));
  const std::vector<std::u32string> shown = DigitAndLetterRuns(text);
  if (typed.size() != shown.size()) return true;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == shown[i]) continue;
    // The mask completes a word ("tod" shows "today") and refuses its
    // letters typed past that: a word is the same word either way.
    const bool letters = typed[i][0] > U'9' && shown[i][0] > U'9';
    const size_t common = std::min(typed[i].size(), shown[i].size());
    if (!letters || typed[i].compare(0, common, shown[i], 0, common) != 0) return true;
  }
  return false;
}

void TcxCustomDateEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  if (IsDateValue(displayValue)) {
    editValue = displayValue;
    return;
  }
  TcxCustomDateEditProperties* properties = ActiveProperties();
  const std::string text = cxVarToEditText(displayValue);
  if (properties->IsEmptyText(text)) {
    editValue = Null();
    return;
  }
  TDateTime date = cxNullDate;
  // The texts the editor writes itself come first: the long forms among
  // them are no texts of the variant conversion.
  if (cxReadEditorDateText(text, date)) {
    if (properties->SaveTime() && cxTimeOfDateTime(date) == 0 && FSavedTime != 0)
      date = cxDateWithTime(date, FSavedTime);
    editValue = VarFromDateTime(date);
    return;
  }
  std::string readable = text;
  const bool platform = cxGetFormatController()->UsePlatformDateTimeFormats();
  if (!platform && FormatSettings().DateSeparator == '.') {
    // The variant conversion reads "5.3" as a number: the date's dots are
    // read as blanks, as the date texts do.
    for (int n = 0, i = 0; n < 2 && i < static_cast<int>(readable.size()); ++i)
      if (readable[i] == '.') readable[i] = ' ', ++n;
  }
  if (cxTryStrToDate(readable, !platform, date) && date != cxNullDate) {
    // A text without a time of day keeps the time the value had.
    if (properties->SaveTime() && cxTimeOfDateTime(date) == 0 && FSavedTime != 0)
      date = cxDateWithTime(date, FSavedTime);
    editValue = VarFromDateTime(date);
  } else if (properties->DateOnError() == deToday) {
    editValue = VarFromDateTime(::Date());
  } else {
    editValue = Null();
  }
}

void TcxCustomDateEdit::InternalSetEditValue(const Variant& value, bool validateEditValue) {
  if (ComponentState().Contains(csDestroying)) return;
  if (!IsDateValue(value)) {
    TcxCustomPopupEdit::InternalSetEditValue(value, validateEditValue);
    return;
  }
  const double date = value.AsDouble();
  if (!IsInCalendarRange(date)) {
    // No day of the calendar: kept as it is, shown as its number.
    FSavedTime = 0;
    TcxCustomPopupEdit::InternalSetEditValue(value, validateEditValue);
  } else if (ActiveProperties()->SaveTime()) {
    FSavedTime = cxTimeOfDateTime(date);
    TcxCustomPopupEdit::InternalSetEditValue(value, validateEditValue);
  } else {
    FSavedTime = 0;
    TcxCustomPopupEdit::InternalSetEditValue(Variant(static_cast<int>(cxDateOfDateTime(date))), validateEditValue);
  }
}

void TcxCustomDateEdit::ClampValueToBounds() {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  const TDateTime date = Date();
  if (date == cxNullDate) return;
  if (date < properties->MinDate())
    SetDate(properties->MinDate());
  else if (date > properties->MaxDate())
    SetDate(properties->MaxDate());
}

void TcxCustomDateEdit::PropertiesChanged(TObject* sender) {
  if (!ComponentState().Contains(csDestroying)) {
    if (Focused()) ValidateEdit(false);
    TcxCustomDateEditProperties* properties = ActiveProperties();
    const Variant value = EditValue();
    if (!properties->SaveTime() && IsDateValue(value) && cxTimeOfDateTime(value.AsDouble()) != 0)
      SetEditValueField(Variant(static_cast<int>(cxDateOfDateTime(value.AsDouble()))));
    properties->ApplyInputKind();
  }
  TcxCustomPopupEdit::PropertiesChanged(sender);
}

// --- The popup --------------------------------------------------------------------------------

void TcxCustomDateEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // The calendar hears its keys first: Enter takes its day, the closing
  // keys close without taking it.
  PopupWindow()->SetKeyPreview(false);
  // Only the navigation keys and F4 pass with Alt while the calendar is up.
  PopupWindow()->SetAcceptAllSysKeys(false);
  if (FCalendar) FCalendar->SetParent(PopupWindow());
}

void TcxCustomDateEdit::DoInitPopup() {
  ActiveProperties()->SetPopupControl(FCalendar);
  TcxCustomPopupEdit::DoInitPopup();
}

TSize TcxCustomDateEdit::GetPopupContentSize() { return {FCalendar->Width(), FCalendar->Height()}; }

void TcxCustomDateEdit::InitializePopupWindow() {
  TcxCustomPopupEdit::InitializePopupWindow();
  TcxCustomDateEditProperties* properties = ActiveProperties();
  FCalendar->OnDateTimeChanged = nullptr;
  FCalendar->SetColor(Style()->Color());
  FCalendar->SetFlat(PopupControlsLookAndFeel()->GetEffectiveKind() != lfStandard);
  FCalendar->SetShowButtons(properties->DateButtons());
  FCalendar->SetFont(Style()->Font());
  FCalendar->TodayButton()->SetCaption(cxGetResourceString(cxSDatePopupToday));
  FCalendar->ClearButton()->SetCaption(cxGetResourceString(cxSDatePopupClear));
  FCalendar->FontChanged();
  const TDateTime date = Date();
  FDateOnPopup = date;
  const TDateTime shown = date == cxNullDate ? ::Date() : cxDateOfDateTime(date);
  FCalendar->SetFirstDate(shown);
  FCalendar->SetSelectDate(shown);
  FCalendar->OnDateTimeChanged = [this](TObject* sender) { DateChanged(sender); };
}

void TcxCustomDateEdit::DateChanged(TObject*) {
  TDateTime date = FCalendar->SelectDate();
  if (ActiveProperties()->SaveTime() && date != cxNullDate && FDateOnPopup != cxNullDate)
    date = cxDateWithTime(date, cxTimeOfDateTime(FDateOnPopup));
  const Variant value = DateValue(date);
  Variant display;
  ActiveProperties()->PrepareDisplayValue(value, display, true);
  if (Date() == date && InternalGetText() == cxVarToEditText(display)) return;
  if (!DoEditing()) return;
  SetEditValue(value);
  SetModifiedAfterEnter(true);
}

// --- TcxDateEdit ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxDateEdit) {
  p.Property("AutoSize", &TcxDateEdit::AutoSize, &TcxDateEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxDateEdit::BeepOnEnter, &TcxDateEdit::SetBeepOnEnter).Default(true);
  p.Property("Date", &TcxDateEdit::PublishedDate, &TcxDateEdit::SetPublishedDate).Stored(false);
  p.Property("EditValue", &TcxDateEdit::PublishedEditValue, &TcxDateEdit::SetPublishedEditValue)
      .NoDefault()
      .Stored(&TcxDateEdit::IsPublishedEditValueStored);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxDateEdit::Properties, &TcxDateEdit::SetProperties);
  p.Property("Style", &TcxDateEdit::Style, &TcxDateEdit::SetStyle);
  p.Event("OnEditing", &TcxDateEdit::OnEditing);
}

}  // namespace tarnel::editors_ext
