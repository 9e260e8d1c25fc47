// The date editor: a popup edit whose text takes a typed date (through a
// standard or a regular-expression date mask, smart date words included)
// and whose popup is a month calendar. The value is a date-time or Null;
// Date gives it with the null date standing for Null.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/popupedit/popupedit.h"
#include "editors_ext/calendar/calendar.h"
#include "platform/rtl/datetime.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomDateEdit;
class TcxFormatChangeListener;

enum TDateOnError : uint8_t { deNoChange, deToday, deNull };
DECLARE_ENUM_INFO(TDateOnError)
enum TcxInputKind : uint8_t { ikStandard, ikMask, ikRegExpr };
DECLARE_ENUM_INFO(TcxInputKind)

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  DECLARE_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomDateEditProperties(TPersistent* owner);
  ~TcxCustomDateEditProperties() override;
  // The popup settings, then the date settings inside one change lock.
  void Assign(TPersistent* source) override;
  // Applies the input kind first: the mask follows the regional settings.
  void Changed() override;

  TDateButtons DateButtons() const { return FDateButtons; }
  void SetDateButtons(TDateButtons value);
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError value);
  TcxInputKind InputKind() const { return FInputKind; }
  void SetInputKind(TcxInputKind value);
  TDateTime MaxDate() const { return MaxValue(); }
  void SetMaxDate(TDateTime value) { SetMaxValue(value); }
  bool IsMaxDateStored() const { return IsMaxValueStored(); }
  TDateTime MinDate() const { return MinValue(); }
  void SetMinDate(TDateTime value) { SetMinValue(value); }
  bool IsMinDateStored() const { return IsMinValueStored(); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool value);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool value);

  // The mask of the input kind, without a change notice.
  void ApplyInputKind();
  // The text of a date as the editor shows it (focused or not); empty
  // for the null date; the value's own number when no date text exists
  // for it (a day out of the calendar's range).
  std::string DateDisplayText(TDateTime date, bool editFocused);
  // Text to date, smart words included; false for an unreadable text.
  bool TextToDate(const std::string& text, TDateTime& date) const;
  // The mask's empty text, or nothing but blanks.
  bool IsEmptyText(const std::string& text) const;

  // --- Overrides ---------------------------------------------------------------------------
  TClass GetEditClass() const override;
  bool PostPopupValueOnClose() const override { return true; }
  bool UsesValueBounds() const override { return true; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override;
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  bool IsEditValueValid(Variant& editValue, bool editFocused) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  void ValidateDisplayValue(Variant& displayValue, std::string& errorText, bool& error, TObject* edit) override;

private:
  TDateButtons FDateButtons{btnToday, btnClear};
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  bool FSaveTime = true;
  bool FShowTime = true;
  std::unique_ptr<TcxFormatChangeListener> FFormatListener;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  DECLARE_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};

// The calendar in the date editor's popup: Enter takes its day, Esc, F4
// and Alt+Up/Down close it; a drag outside goes back to the editor's date.
class TcxPopupCalendar : public TcxCustomCalendar {
  DECLARE_CLASS(TcxPopupCalendar, TcxCustomCalendar)
public:
  explicit TcxPopupCalendar(TcxCustomDateEdit* edit);
  TcxCustomDateEdit* Edit() const { return FEdit; }
  void HidePopup() override;
  // The date editor closes its popup.
  TNotifyEvent OnHidePopup;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseMove(TShiftState shift, int x, int y) override;

private:
  TcxCustomDateEdit* FEdit;
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomDateEdit(TComponent* owner);
  ~TcxCustomDateEdit() override;
  TcxCustomDateEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomPopupEdit::ActiveProperties());
  }
  TcxCustomDateEditProperties* Properties() {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomPopupEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  // The value as a date-time; the null date for Null, an empty text and a
  // value that is no date.
  TDateTime Date();
  void SetDate(TDateTime value);
  TcxPopupCalendar* Calendar() const { return FCalendar; }
  // The time of day kept for the next date typed without one.
  TDateTime SavedTime() const { return FSavedTime; }
  // The date the popup opened with (the null date when there was none).
  TDateTime PopupDate() const { return FDateOnPopup; }

  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  bool CanDropDown() override { return true; }
  TSize GetPopupContentSize() override;
  void InitializePopupWindow() override;
  // Sets the value from validation without the editor's round trip.
  void SetValidatedDate(TDateTime date);
  void SetEditValue(const Variant& value) override;
  // Whether the text the user's keys made names other numbers than `text`
  // shows. The completing mask puts the separator in after a first digit
  // that cannot begin a longer month or day, so "31" typed as a month shows
  // as month 3 and day 1, and a refused key drops its digit: the text then
  // holds a date the user never typed. The keys are followed through caret
  // and editing keys too, as a plain text box would take them; a click, a
  // paste or a value set by the program starts them again from the text as
  // it stands. A key the mask refused or moved stays typed: Backspace then
  // takes back that key, not the character the editor shows before it, so
  // a text mended by hand after a refused key is still the keys' text.
  bool TypedTextDiffers(const std::string& text) const;

protected:
  void CreatePopupWindow() override;
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyPress(wchar_t& key) override;
  void DoInitPopup() override;
  void InnerEditWndProc(TMessage& message) override;
  void DoEnter() override;
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;
  void PropertiesChanged(TObject* sender) override;
  void ClampValueToBounds() override;
  // The calendar's day becomes the value (with the kept time of day).
  void DateChanged(TObject* sender);

private:
  TcxPopupCalendar* FCalendar = nullptr;
  TDateTime FDateOnPopup;
  TDateTime FSavedTime = 0;
  // A plain text box's text, selection anchor and caret (characters).
  struct TPlainText {
    std::u32string Text;
    int Anchor = 0;
    int Caret = 0;
    void Type(char32_t c);
    // -1 Backspace, +1 Delete, 0 the selection only.
    void Erase(int direction);
    void Move(uint16_t key, TShiftState shift);
  };
  // The text as the user's keys made it without the mask (every key).
  struct TTypedText {
    bool Valid = false;
    TPlainText Typed;
  };
  // Starts the typed text from the editor's when there is none, or when it
  // agrees with the editor's (the editor's caret is then the one to
  // follow); a typed text the mask has parted from is kept as it is.
  void FollowEditorText();
  TTypedText FTyped;
};

class TcxDateEdit : public TcxCustomDateEdit {
  DECLARE_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
  using TcxCustomDateEdit::TcxCustomDateEdit;
  TcxDateEditProperties* Properties() {
    return static_cast<TcxDateEditProperties*>(TcxCustomDateEdit::Properties());
  }
  void SetProperties(TcxDateEditProperties* value) { TcxCustomEdit::SetProperties(value); }
  Variant PublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(Variant value) { SetEditValue(value); }
  bool IsPublishedEditValueStored() const { return !VarIsNull(const_cast<TcxDateEdit*>(this)->EditValue()); }
  double PublishedDate() { return Date(); }
  void SetPublishedDate(double value) { SetDate(value); }
};

}  // namespace tarnel::editors_ext
