// The settings of the time editor: the six fixed time formats with their
// edit masks, the date shown beside the time, and the conversions of its
// text and value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/spin/spineditproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxFormatChangeListener;

enum TcxTimeEditTimeFormat : uint8_t { tfHourMinSec, tfHourMin, tfHour };
DECLARE_ENUM_INFO(TcxTimeEditTimeFormat)

// The display format of a time format ("hh:nn:ss ampm" .. "hh").
std::string cxTimeEditDisplayFormat(TcxTimeEditTimeFormat format, bool use24Hour);
// The standard edit mask of a time format; the 12-hour ones end in a run
// of the locale's designator length.
std::string cxTimeEditMask(TcxTimeEditTimeFormat format, bool use24Hour);
// The characters the digits of a time format take: 8, 5 or 2.
int cxTimeEditDigitCount(TcxTimeEditTimeFormat format);
// Rebuilds the 12-hour masks from the designators of the regional settings.
void UpdateTimeEditMasks();
// Restores the 12-hour masks made before any rebuild (shut-down).
void ResetTimeEditMasks();

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  DECLARE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
  explicit TcxCustomTimeEditProperties(TPersistent* owner);
  ~TcxCustomTimeEditProperties() override;
  // Inside one update: the spin settings, then the three of the time.
  void Assign(TPersistent* source) override;

  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool value);
  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool value);

  // The display format of the table for the current settings.
  std::string DisplayFormat() const { return cxTimeEditDisplayFormat(FTimeFormat, FUse24HourFormat); }
  int TimeDigitCount() const { return cxTimeEditDigitCount(FTimeFormat); }
  // The text of a time of day in the display format, trimmed on the right.
  std::string FormatTime(double value) const;
  // The text of a value: focused the display format, unfocused the
  // locale's date-time or time text where the settings ask for it.
  std::string FormatTimeText(double value, bool editFocused) const;

  // --- Overrides ---------------------------------------------------------------------------
  TClass GetEditClass() const override;
  bool UsesValueBounds() const override { return false; }
  bool IsDisplayValueNumeric() const override { return false; }
  bool PreserveSelection() const override { return true; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override;
  bool CheckEditValue(Variant& value, bool editFocused) override;
  bool IsEditValueValid(Variant& editValue, bool editFocused) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  Variant GetEmptyDisplayValue() const override;

private:
  void ApplyEditMask();
  // ApplyEditMask inside one update: a single notification.
  void ReapplyEditMask();
  bool FShowDate = false;
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  std::unique_ptr<TcxFormatChangeListener> FFormatListener;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  DECLARE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

// Keeps the 12-hour masks in step with the regional settings from its
// creation (start-up) to its end (shut-down).
class TcxTimeEditFormatListener {
public:
  TcxTimeEditFormatListener();
  ~TcxTimeEditFormatListener();
  TcxTimeEditFormatListener(const TcxTimeEditFormatListener&) = delete;
  TcxTimeEditFormatListener& operator=(const TcxTimeEditFormatListener&) = delete;

private:
  std::unique_ptr<TcxFormatChangeListener> FListener;
};

}  // namespace tarnel::editors_ext
