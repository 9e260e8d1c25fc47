// The time editor: a spin editor over a time of day shown through an edit
// mask. The section under the caret (hours, minutes, seconds) decides the
// step, and the date part of the edited value is carried through unchanged.
#pragma once

#include <string>

#include "inplace/numeric/spinedit.h"
#include "inplace/resources/editorresources.h"
#include "platform/rtl/datetime.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

enum TdxTimeEditFormat : uint8_t { tfHourMinSec, tfHourMin, tfHour };
DECLARE_ENUM_INFO(TdxTimeEditFormat)

class TdxInplaceTimeEdit : public TdxInplaceSpinEdit {
  DECLARE_CLASS(TdxInplaceTimeEdit, TdxInplaceSpinEdit)
public:
  explicit TdxInplaceTimeEdit(TComponent* owner);

  TdxTimeEditFormat TimeEditFormat() const { return FTimeEditFormat; }
  // Sets the edit mask of the format.
  void SetTimeEditFormat(TdxTimeEditFormat value);
  // The time the text shows.
  TDateTime GetTime();
  // 'H', 'N' or 'S': the section under the caret.
  char CurrentSection();

  void SetEditValue(const Variant& value) override;
  // A currency zero for no date and no time, else date plus time.
  void GetEditValue(Variant& value) override;
  void SelectAll() override { TdxInplaceTextEdit::SelectAll(); }
  double GetIncrement() override;
  double GetValue() override;
  bool IsValidSpinChar(wchar_t ch) override;
  // Times outside the day are refused (nothing happens).
  void SetValue(double value) override;

protected:
  // Any text: one that is no time reads as midnight, as GetValue reads it.
  bool ReadValue(const std::string& text, double& value) override;

private:
  std::string DisplayFormat() const;

  TDateTime FSavedDate = 0;
  TDateTime FTime = 0;
  TdxTimeEditFormat FTimeEditFormat = tfHourMinSec;
};

}  // namespace tarnel::inplace
