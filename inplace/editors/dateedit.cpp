// The date editor.
#include "inplace/editors/dateedit.h"

#include "inplace/calendar/calendar.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/core/editseams_internal.h"
#include "inplace/formats/datetext.h"
#include "inplace/masks/editmasklanguage.h"
#include "inplace/resources/editorresources.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps a date in FDate beside the text that shows it. Typing only marks the text through
// FTextChanged; ValidateEdit later parses it and hands the result to SetDateIfChanged, which
// DateChosen also calls for a date picked in the calendar. SetDate writes the date and the text
// together and clears the mark. KeepStartValue and RestoreValue save and put back the date for a
// cancelled edit, and FInternalChanging silences change notices while the editor sets its own
// text.
IMPLEMENT_ENUM_INFO(TDateButton, "btnToday", "btnClear")
IMPLEMENT_ENUM_INFO(TDateOnError, "deNoChange", "deToday", "deNull")
IMPLEMENT_CLASS(TdxInplaceDateEdit)

namespace {
// Sets the editor's internal-changing flag for a scope.
struct TInternalChange {
  // The earlier value is kept rather than assumed false, so an inner scope that ends does not
  // switch the flag off for an outer one.
  explicit TInternalChange(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
  ~TInternalChange() { Flag = Was; }
  bool& Flag;
  bool Was;
};
} // namespace

TdxInplaceDateEdit::TdxInplaceDateEdit(TComponent* owner)
    : TdxInplaceDropDownEdit(owner), FDate(dxNullDate), FStartDate(dxNullDate), FDateDroppedDown(dxNullDate) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  // The calendar takes the focus itself.
  SetRouteKeysToList(false);
}

TdxInplaceDateEdit::~TdxInplaceDateEdit() {
  // The calendar goes first: its window belongs to this editor's form.
  FCalendar.reset();
}

void TdxInplaceDateEdit::DoDateValidateInput(const std::string& text, TDateTime& date, std::string& message,
                                             bool& error) {
  if (OnDateValidateInput) OnDateValidateInput(this, text, date, message, error);
}

void TdxInplaceDateEdit::SetDate(TDateTime value) {
  const TDateTime old = FDate;
  FDate = value;
  SetValueText(dxDateToEditText(IsMasked(), value));
  // Cleared after the text is set, as a change notice from that step would mark it again through
  // DoChange.
  FTextChanged = false;
  if (!FInternalChanging && FDate != old && OnDateChange) OnDateChange(this);
}

void TdxInplaceDateEdit::SetDateIfChanged(TDateTime value) {
  // With the same date but a typed text the call goes on, so the text is rewritten in the standard
  // form. A container that is initialising its editor may set the date even when CanModify
  // refuses.
  if (value == FDate && !FTextChanged) return;
  TCustomdxContainer* container = GetContainer();
  if ((container && container->EditInitialising()) || CanModify()) SetDate(value);
}

void TdxInplaceDateEdit::DateChosen(TDateTime picked) {
  // Picking a day after opening on a date with the time 14:30 gives that day at 14:30. A null date
  // picked stays null, and a drop-down that opened on no date adds no time.
  if (FSaveTime && picked != dxNullDate && FDateDroppedDown != dxNullDate) {
    const TDateTime time = TimeOf(FDateDroppedDown);
    picked = dxCombineDateTime(picked, time);
  }
  SetDateIfChanged(picked);
  SetModified(true);
}

void TdxInplaceDateEdit::RestoreValue() {
  // Asked before the base call, which may change what these tests return.
  const bool restoring = GetModified() && CanRestoreText();
  TdxInplaceDropDownEdit::RestoreValue();
  if (!restoring) return;
  FDate = FStartDate;
  FTextChanged = false;
}

void TdxInplaceDateEdit::KeepStartValue() {
  if (FTextChanged) {
    const std::string text = GetText();
    TDateTime parsed;
    // Empty, blank or unreadable text gives the null date. FDate is set directly, so the text
    // stays as the host wrote it and OnDateChange does not fire.
    FDate = !text.empty() && !IsBlankMaskText(text) && dxTextToDate(text, parsed) ? parsed : dxNullDate;
    FTextChanged = false;
  }
  FStartDate = FDate;
}

void TdxInplaceDateEdit::SetUseEditMask(bool value) {
  if (value == FUseEditMask) return;
  FUseEditMask = value;
  UpdateEditMask();
}

void TdxInplaceDateEdit::UpdateEditMask() {
  {
    // The text is emptied before the mask changes, so the old text never has to fit the new mask.
    // The flag makes DoChange return early meanwhile, and FDate is untouched.
    TInternalChange changing(FInternalChanging);
    SetText("");
    if (FUseEditMask) {
      SetEditMask(dxDefaultDateEditMask());
    } else {
      SetEditMask("");
      // An empty mask is no mask set on purpose.
      SetStoredValues(StoredValues() & ~dxStoredValue::EditMask);
    }
  }
  // Shows FDate in the new form, which also replaces typed text that was not yet validated. The
  // date is the same, so OnDateChange does not fire.
  SetDate(FDate);
}

void TdxInplaceDateEdit::SetEditValue(const Variant& value) {
  TInternalChange changing(FInternalChanging);
  if (VarIsNull(value) || VarIsEmpty(value) || (VarIsStr(value) && VarToStr(value).empty())) SetDate(dxNullDate);
  else SetDate(VarToDateTime(value));
  // Undo must not bring back text that belonged to the previous value.
  ClearUndo();
}

void TdxInplaceDateEdit::GetEditValue(Variant& value) {
  // The value comes from FDate, not from the text, so typed text counts only once ValidateEdit has
  // run.
  value = FDate == dxNullDate ? Null() : VarFromDateTime(FDate);
}

void TdxInplaceDateEdit::DoChange() {
  if (FInternalChanging) return;
  TdxInplaceDropDownEdit::DoChange();
  FTextChanged = true;
}

bool TdxInplaceDateEdit::IsBlankMaskText(const std::string& text) {
  // True only for a mask with nothing filled in. Empty text without a mask gives false, so callers
  // test for that themselves.
  return IsMasked() && text == dxFormatMaskText(EditMask(), "", dxMaskBlank(EditMask()));
}

void TdxInplaceDateEdit::GetValueText(std::string& s) {
  s = GetText();
  if (IsBlankMaskText(s)) s.clear();
}

void TdxInplaceDateEdit::ValidateEdit() {
  if (GetModified()) {
    // Starts as the fallback for unreadable text; a text that parses replaces it. Blank or empty
    // text means the null date whatever FDateOnError says.
    TDateTime date = FDateOnError == deToday ? ::Date() : FDateOnError == deNull ? dxNullDate : FDate;
    const std::string text = GetText();
    bool parseError = false;
    if (IsBlankMaskText(text)) {
      date = dxNullDate;
    } else if (IsMasked() || !text.empty()) {
      TDateTime parsed;
      if (dxTextToDate(text, parsed)) date = parsed;
      else parseError = true;
    } else {
      date = dxNullDate;
    }
    if (parseError || FDateValidation) {
      // A host closing the editor abandons only a text that is no date; a
      // date typed in full is checked and kept as on Enter.
      if (CloseFlag() && parseError) {
        CancelEdit();
        SetEditText("");
        return;
      }
      // Only the starting answer: the handler may accept what was refused or refuse what was
      // accepted. With FDateValidation off, text such as "abc" passes unless the handler objects,
      // and deToday then turns it into today.
      bool error = parseError && FDateValidation;
      std::string message = dxInvalidDateText();
      DoDateValidateInput(text, date, message, error);
      if (error) {
        if (!ComponentState().Contains(csDesigning)) {
          MarkReentering();
          if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
        }
        inplace_detail::RefusalBeep();
        // Thrown before SetDateIfChanged, so FDate and the modified flag stay as they were.
        throw Exception(message);
      }
    }
    SetDateIfChanged(date);
    SetModified(true);
  }
  TdxInplaceDropDownEdit::ValidateEdit();
}

void TdxInplaceDateEdit::DropDown() {
  if (ListVisible() || !CanEditValue()) return;
  if (!FCalendar) {
    // Created without an owner component, so the unique_ptr alone frees it.
    FCalendar = std::make_unique<TdxGridDatePopup>(nullptr);
    FCalendar->SetIsPopup(true);
  } else if (FCalendar->HandleAllocated()) {
    // Made again below with the settings of this drop-down.
    FCalendar->RecreateWnd();
  }
  FCalendar->SetOwnerEdit(this);
  SetActiveList(FCalendar.get());
  DoEditButtonClick();

  // Detached while the calendar is set up, so that moving its selection below cannot call
  // DateChosen.
  FCalendar->OnSelect = nullptr;
  FCalendar->SetPopupBorder(GetPopupBorder());
  FCalendar->SetShadow(Style()->Shadow());
  FCalendar->Font()->Assign(Font());
  FCalendar->SetShowToday(FDateButtons.Contains(btnToday));
  TdxEditDataDefinition* definition = DataDefinition();
  // A field that requires a value offers no Clear button.
  FCalendar->SetShowClear(FDateButtons.Contains(btnClear) && !(definition && definition->Required()));

  // A text that gives no date opens on today and leaves no time of an
  // earlier drop-down to a picked date.
  const std::string text = GetText();
  TDateTime parsed;
  FDateDroppedDown = !IsBlankMaskText(text) && dxTextToDate(text, parsed) ? parsed : dxNullDate;
  // The calendar gets the day alone; FDateDroppedDown keeps the time for DateChosen.
  const TDateTime start = FDateDroppedDown != dxNullDate ? dxTruncDate(FDateDroppedDown) : ::Date();

  FCalendar->SetSelection(start);
  FCalendar->SetFirstDate(start);
  FCalendar->OnSelect = [this](TObject*) { DateChosen(FCalendar->GetSelStart()); };
  FCalendar->HandleNeeded();
  SetPopupBounds(FCalendar.get(), false);
  SetListVisible(true);
  FCalendar->ShowPopup();
}

void TdxInplaceDateEdit::CloseUp(bool accept) {
  if (!FCalendar || !FCalendar->HandleAllocated() || !IsWindowVisible(FCalendar->Handle())) return;
  // The popup is closed before the date is taken, so the change handlers run with the calendar
  // already closed.
  FCalendar->ClosePopup(accept);
  if (accept) FCalendar->DoSelect();
}

void TdxInplaceDateEdit::WndProc(TMessage& message) {
  TdxInplaceDropDownEdit::WndProc(message);
  // After a change of the system settings the formats and the first day of the week are read again
  // before UpdateEditMask, which needs them to build the mask and the text.
  if (message.Msg == CM_WININICHANGE && (!Application || Application->UpdateFormatSettings())) {
    GetFormatSettings();
    dxInitFirstDayOfWeek();
    UpdateEditMask();
  }
}

}  // namespace tarnel::inplace
