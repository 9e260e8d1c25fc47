// The date editor: a date (with an optional time part) edited as text,
// optionally through the locale's date mask; typed text (date words
// included) becomes a date on validation, and a date picked in a calendar
// keeps the time part of the value it was opened on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/editors/dropdownedit.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sets.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

enum TDateButton : uint8_t { btnToday, btnClear };
DECLARE_ENUM_INFO(TDateButton)
using TDateButtons = TSet<TDateButton>;
// Which date a text that is no date gives: the value as it was, today, or
// no date.
enum TDateOnError : uint8_t { deNoChange, deToday, deNull };
DECLARE_ENUM_INFO(TDateOnError)

using TdxDateValidateInput = TEventHandler<void(TObject* Sender, const std::string& AText, TDateTime& ADate,
                                                std::string& AMessage, bool& AError)>;

class TdxGridDatePopup;

class TdxInplaceDateEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplaceDateEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplaceDateEdit(TComponent* owner);
  ~TdxInplaceDateEdit() override;

  virtual void DoDateValidateInput(const std::string& text, TDateTime& date, std::string& message, bool& error);

  TDateTime GetDate() const { return FDate; }
  // Shows the date (empty text for the null date); fires OnDateChange for
  // a new date unless the editor sets it itself.
  void SetDate(TDateTime value);
  // SetDate when the date or the text changed and the value may change.
  void SetDateIfChanged(TDateTime value);
  // The calendar's answer: the picked date, with the time part of the date
  // it was opened on when SaveTime is on.
  void DateChosen(TDateTime picked);
  // The calendar, nullptr before the first drop-down.
  TdxGridDatePopup* Calendar() const { return FCalendar.get(); }
  // The date the calendar was last opened on.
  TDateTime DateDroppedDown() const { return FDateDroppedDown; }
  void SetDateDroppedDown(TDateTime value) { FDateDroppedDown = value; }

  TDateButtons DateButtons() const { return FDateButtons; }
  void SetDateButtons(TDateButtons value) { FDateButtons = value; }
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError value) { FDateOnError = value; }
  bool DateValidation() const { return FDateValidation; }
  void SetDateValidation(bool value) { FDateValidation = value; }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool value) { FSaveTime = value; }
  bool UseEditMask() const { return FUseEditMask; }
  void SetUseEditMask(bool value);
  // The mask (or none) again, then the date shown again.
  void UpdateEditMask();

  TNotifyEvent OnDateChange;
  TdxDateValidateInput OnDateValidateInput;

  // Null or an empty text give the null date, anything else its date.
  void SetEditValue(const Variant& value) override;
  // The date; Null for the null date.
  void GetEditValue(Variant& value) override;
  void DoChange() override;
  bool KeepsEditorOpen() override { return false; }
  void GetValueText(std::string& s) override;
  bool ValidatesOnEnter() override { return true; }
  // Turns the text into the date; a text that is no date (or any text,
  // with DateValidation) may be refused with Exception "Invalid Date".
  void ValidateEdit() override;
  // Opens the calendar on the typed date (today when there is none).
  void DropDown() override;
  // Closes the calendar; with `accept` takes its date.
  void CloseUp(bool accept) override;

  // The text and the date kept at activation, a date picked since
  // included.
  void RestoreValue() override;

protected:
  // A host that put a text in (the tree list loads its cells' texts)
  // starts the edit from the date that text reads as: never from the date
  // of an earlier edit, which an invalid entry with deNoChange would keep.
  void KeepStartValue() override;
  void WndProc(TMessage& message) override;

private:
  bool IsBlankMaskText(const std::string& text);

  std::unique_ptr<TdxGridDatePopup> FCalendar;
  TDateTime FDate;
  TDateTime FStartDate;
  TDateButtons FDateButtons{btnToday, btnClear};
  TDateTime FDateDroppedDown;
  TDateOnError FDateOnError = deToday;
  bool FDateValidation = false;
  bool FSaveTime = true;
  bool FTextChanged = false;
  bool FUseEditMask = false;
};

}  // namespace tarnel::inplace
