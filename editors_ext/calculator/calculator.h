// The pocket-calculator keypad: 27 painted keys, an engine that applies
// each operator as soon as the next one is pressed (left to right, no
// precedence), a memory register, keys from the keyboard and the
// clipboard. The keypad keeps no display: the engine reads and writes the
// display text through GetDisplayText and SetDisplayText, which a host
// (the calc edit's popup) maps to its own text.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/painters/painters.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// The keys, in the order of their indices; cbNone means no key.
enum class TcxCalcButton : uint8_t {
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual,
  cbNone
};
constexpr int cxCalcButtonCount = 27;

// What the engine is doing with the display.
enum class TcxCalcState : uint8_t { csFirst, csValid, csError };

struct TcxCalcButtonInfo {
  TcxCalcButton Kind = TcxCalcButton::cbNone;
  std::string Text;  // up to four characters
  TColor FontColor = clBlack;
  TRect Bounds;
  bool Down = false;
  bool Grayed = false;
};

using TcxCalcButtonClickEvent = std::function<void(TObject* sender, TcxCalcButton& button)>;
// `accept` is false when the keypad was left with Esc: the host drops what
// was computed.
using TcxCalcHidePopupEvent = std::function<void(TObject* sender, bool accept)>;

class TcxCustomCalculator : public TcxControl {
  DECLARE_CLASS(TcxCustomCalculator, TcxControl)
public:
  explicit TcxCustomCalculator(TComponent* owner);
  ~TcxCustomCalculator() override;

  // --- Settings ------------------------------------------------------------------------------
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool value) { FBeepOnError = value; }
  TBorderStyle CalcBorderStyle() const { return FCalcBorderStyle; }
  void SetCalcBorderStyle(TBorderStyle value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool value);
  // The most significant digits shown and typed (at least 2 count).
  uint8_t Precision() const { return FPrecision; }
  void SetPrecision(uint8_t value) { FPrecision = value; }

  // --- State ---------------------------------------------------------------------------------
  const TcxCalcButtonInfo& Button(TcxCalcButton button) const { return FButtons[Index(button)]; }
  long double Memory() const { return FMemory; }
  TcxCalcState State() const { return FState; }
  TcxCalcButton PendingOperator() const { return FOperator; }
  TcxCalcButton HotButton() const { return FHotButton; }
  int FontSize() const { return FFontSize; }
  int CalcWidth() const { return FCalcWidth; }
  int CalcHeight() const { return FCalcHeight; }
  int ButtonWidth() const { return FButtonWidth; }
  int ButtonHeight() const { return FButtonHeight; }

  // --- The engine ----------------------------------------------------------------------------
  // Performs one key as if it were pressed.
  void ButtonClick(TcxCalcButton button);
  // 0 in the error state; else the trimmed display text ("0" when empty)
  // read with the locale's rules. A display that is no number is an error.
  long double GetDisplayValue();
  // The value in the general format with max(2, Precision) significant
  // digits; written (and OnDisplayChange fired) only when the text differs.
  void SetDisplayValue(long double value);
  // The display text on the clipboard.
  void CopyToClipboard();
  // The clipboard's text without the currency symbol, as a typed number;
  // 0 when it is no number the display may show. Nothing without text.
  void PasteFromClipboard();
  // How a key is drawn: disabled, pressed, hot (not while pressed with the
  // mouse), "=" as the default key while focused, else normal.
  TcxButtonState GetButtonState(TcxCalcButton button);
  // The key at a client point, or cbNone.
  TcxCalcButton GetButtonAt(const TPoint& p) const;
  // The character a key stands for at the keyboard; cbNone for others.
  static TcxCalcButton ButtonOfChar(wchar_t ch);
  // The key a virtual key (with Ctrl or not) stands for; cbNone for others.
  static TcxCalcButton ButtonOfKey(uint16_t key, bool ctrl);

  // --- Slots ---------------------------------------------------------------------------------
  virtual TcxCustomLookAndFeelPainterClass GetPainter();
  virtual std::string GetDisplayText() { return {}; }
  virtual void SetDisplayText(const std::string&) {}
  virtual void HidePopup(bool accept);
  // Whether a result may stand on the display; one that may not is an
  // error. Every finite number here; a host whose value holds less
  // narrows it.
  virtual bool CanShowValue(long double value) { return std::isfinite(value); }

  // Sizes the keys for a client size; answers the keypad's size.
  TSize CalcSize(int width, int height);
  // Places the keys and resets the engine (and the memory).
  void LayoutButtons();

  TNotifyEvent OnDisplayChange;
  TcxCalcButtonClickEvent OnButtonClick;
  TNotifyEvent OnError;
  TNotifyEvent OnResult;
  TcxCalcHidePopupEvent OnHidePopup;

protected:
  static constexpr int Index(TcxCalcButton button) { return static_cast<int>(button); }
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Resize() override;
  void CreateWnd() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseLeave(TControl* control) override;
  void FocusChanged() override;
  void FontChanged() override;
  bool HasScrollBars() const override { return false; }
  bool CanFocusOnMouseDown() override;
  void WndProc(TMessage& message) override;
  // The keypad inside a popup takes no focus on a press and has no border.
  virtual bool IsPopupCalculator() const { return false; }
  void Error();
  void InvalidateButton(TcxCalcButton button);

private:
  // Sizes the keypad for its client size and lays its keys out.
  void AdjustSize();
  void StartNumber();
  // Writes the display text (and fires OnDisplayChange) when it differs.
  void ShowText(const std::string& text);
  void SetButtonDown(TcxCalcButton button, bool down);
  void UpdateMemoryButtons();
  void PerformOperator(TcxCalcButton button);
  // Shows a result the display may show (CanShowValue); anything else (an
  // overflow) is an error.
  void ShowResult(long double value);
  // The display value, or false (after Error) when the display is no number.
  bool ReadOperand(long double& value);
  void PressFromKeyboard(TcxCalcButton button);
  void DrawButton(TcxCustomLookAndFeelPainterClass painter, const TcxCalcButtonInfo& info);

  std::array<TcxCalcButtonInfo, cxCalcButtonCount> FButtons;
  bool FAutoFontSize = true;
  bool FBeepOnError = true;
  TBorderStyle FCalcBorderStyle = bsNone;
  bool FShowFocusRect = true;
  int FFontSize = 8;
  int FButtonWidth = 28;
  int FButtonHeight = 22;
  int FLargeButtonWidth = 47;
  int FXSpace = 3;
  int FYSpace = 3;
  int FCalcWidth = 198;
  int FCalcHeight = 131;
  long double FMemory = 0;
  TcxCalcButton FOperator = TcxCalcButton::cbEqual;
  long double FOperand = 0;
  uint8_t FPrecision = 13;
  TcxCalcState FState = TcxCalcState::csFirst;
  TcxCalcButton FHotButton = TcxCalcButton::cbNone;
  TcxCalcButton FMousePressed = TcxCalcButton::cbNone;
  TcxCalcButton FKeyPressed = TcxCalcButton::cbNone;
  // The key message being handled is the auto-repeat of a held key.
  bool FKeyRepeats = false;
  bool FTracking = false;
  bool FSizing = false;
};

}  // namespace tarnel::editors_ext
