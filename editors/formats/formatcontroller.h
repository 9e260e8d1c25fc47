// The format controller: display formats and edit masks derived from the
// regional settings, rebuilt when the user changes them, with listeners
// that are told after each rebuild.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/gdihandles.h"
#include "platform/rtl/object.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class IcxFormatControllerListener {
public:
  virtual ~IcxFormatControllerListener() = default;
  virtual void FormatChanged() = 0;
};

// Holds the formats computed from the platform's format settings. A hidden
// window hears the system's settings-change broadcast while at least one
// listener is registered; without listeners nothing is re-read until the
// next controller is made.
class TcxFormatController : public TObject {
  DECLARE_CLASS(TcxFormatController, TObject)
public:
  // Becomes the global controller when there is none yet.
  TcxFormatController();
  ~TcxFormatController() override;
  TcxFormatController(const TcxFormatController&) = delete;
  TcxFormatController& operator=(const TcxFormatController&) = delete;

  const std::string& CurrencyDisplayFormat() const { return FCurrencyDisplayFormat; }
  // The short date format with single day and month letters doubled.
  const std::string& DateEditFormat() const { return FDateEditFormat; }
  // DateEditFormat with a run of more than three month letters cut to three.
  const std::string& DateEditFormatShortMonths() const { return FDateEditFormatShortMonths; }
  // The regular-expression mask of dates and smart date words.
  const std::string& DateEditRegExprMask() const { return FDateEditRegExprMask; }
  // The standard mask of dates; empty for a format with an era.
  const std::string& StandardDateEditMask() const { return FStandardDateEditMask; }
  // 0 Sunday .. 6 Saturday.
  unsigned char FirstWeekDay() const { return FFirstWeekDay; }
  // Date texts through the platform's own conversions instead of the
  // system's date texts and the variant conversion.
  bool UsePlatformDateTimeFormats() const { return FUsePlatformDateTimeFormats; }
  void SetUsePlatformDateTimeFormats(bool value) { FUsePlatformDateTimeFormats = value; }

  // A listener is added once; it is not owned and must be removed before it goes.
  virtual void AddListener(IcxFormatControllerListener* listener);
  virtual void RemoveListener(IcxFormatControllerListener* listener);
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }
  // The hidden window, null while there are no listeners.
  HWND Window() const { return FWindow; }

protected:
  virtual void WndProc(TMessage& message);

private:
  void CalculateFormats();
  void NotifyListeners();

  std::string FCurrencyDisplayFormat;
  std::string FDateEditFormat;
  std::vector<IcxFormatControllerListener*> FListeners;
  std::string FDateEditFormatShortMonths;
  std::string FDateEditRegExprMask;
  std::string FStandardDateEditMask;
  unsigned char FFirstWeekDay = 0;
  bool FUsePlatformDateTimeFormats = false;
  HWND FWindow = nullptr;
};

// The global controller, made on first use.
TcxFormatController* cxGetFormatController();
// The global controller when one exists, without making one (listeners
// leaving at shut-down, after the controller may have gone).
TcxFormatController* cxExistingFormatController();
// Frees the global controller (shut-down, and tests that need a fresh one).
void cxFreeFormatController();

}  // namespace tarnel::editors
