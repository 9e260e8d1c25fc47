// The pocket calculator the calculator editor drops down: 27 buttons on a
// grid that scales with the window, three button looks, mouse and keyboard
// input with clipboard copy and paste, and a four-function arithmetic with
// percent, square root, reciprocal, sign change, a memory and an error
// state. It has no display of its own: a descendant supplies one through
// GetDisplayText and SetDisplayText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "inplace/container/popupcontrol.h"
#include "platform/rtl/event.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

enum TdxButtonStyle : uint8_t { bsStandard, bsFlat, bsExtraFlat };
DECLARE_ENUM_INFO(TdxButtonStyle)

// The buttons by index; cbNone (27) is no button.
enum TdxCalcButtonKind : uint8_t {
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual,
  cbNone
};

enum class TdxCalcStatus : uint8_t { First, Valid, Error };

struct TdxCalcButton {
  TdxCalcButtonKind Kind = cbNone;
  std::string Caption;
  TColor Color = clBlack;
  TRect Bounds;
  bool Down = false;
  bool Grayed = false;
};

using TdxCalcButtonClickEvent = TEventHandler<void(TObject* Sender, TdxCalcButtonKind& Button)>;

class TCustomdxCalculator : public TdxInplacePopupControl {
  DECLARE_CLASS(TCustomdxCalculator, TdxInplacePopupControl)
public:
  explicit TCustomdxCalculator(TComponent* owner);

  // The display, kept by a descendant.
  virtual void GetDisplayText(std::string& s) {}
  virtual void SetDisplayText(const std::string& s) {}

  // The display as a number: 0 in the error state and for a display that
  // is no number.
  long double GetValue();
  // Shows `x` with Precision significant digits (at least 2).
  void SetValue(long double x);
  void CopyToClipboard();
  void PasteFromClipboard();
  // The first button holding the client point; cbNone when none does.
  TdxCalcButtonKind ButtonAt(int x, int y) const;
  void ExecuteButton(TdxCalcButtonKind button);

  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool value) { FBeepOnError = value; }
  TdxButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxButtonStyle value);
  bool ShowButtonFrame() const { return FShowButtonFrame; }
  void SetShowButtonFrame(bool value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool value);
  uint8_t Precision() const { return FPrecision; }
  void SetPrecision(uint8_t value) { FPrecision = value; }
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool value) { FAutoFontSize = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);

  TdxCalcStatus Status() const { return FStatus; }
  long double Memory() const { return FMemory; }
  const TdxCalcButton& Button(TdxCalcButtonKind kind) const { return FButtons[kind]; }
  TdxCalcButtonKind PressedButton() const { return FPressedButton; }
  int ButtonHeight() const { return FButtonHeight; }
  int ButtonWidth() const { return FButtonWidth; }
  int CalcWidth() const { return FCalcWidth; }
  int CalcHeight() const { return FCalcHeight; }
  int FontSize() const { return FFontSize; }

  TdxCalcButtonClickEvent OnCalcButtonClick;
  TNotifyEvent OnCalcResult;
  TNotifyEvent OnCalcError;
  TNotifyEvent OnCalcDisplayChange;

protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Places the buttons for the current geometry and resets the arithmetic.
  void CalcLayout();
  // The button geometry for a client size, and the client size it needs.
  void CalcSize(int width, int height);

private:
  void WMSize(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMFocusChanged(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMRepaint(TMessage& m);
  void CMFontChanged(TMessage& m);

  void Error();
  // The display as a number; false (never an exception) for a display
  // that is no finite number.
  bool ReadDisplay(long double& value);
  // A computed value: shown, or the error state when it is past the range.
  bool ShowResult(long double value);
  void ResetArithmetic();
  void UpdateMemoryButtons();
  void InvalidateButton(TdxCalcButtonKind kind);
  void DrawButton(HDC dc, const TdxCalcButton& button);
  // A key selected a button: it is pressed and executed once.
  void PressKeyButton(TdxCalcButtonKind kind);
  void ReleasePressedButton();
  std::string DisplayText();
  void ShowText(const std::string& s);

  std::array<TdxCalcButton, cbNone> FButtons;
  bool FBeepOnError = true;
  TdxButtonStyle FButtonStyle = bsStandard;
  bool FShowButtonFrame = false;
  bool FShowFocusRect = true;
  uint8_t FPrecision = 13;
  bool FAutoFontSize = true;
  TBorderStyle FBorderStyle = bsNone;

  TdxCalcButtonKind FDownButton = cbNone;
  TdxCalcButtonKind FPressedButton = cbNone;
  TdxCalcButtonKind FHotButton = cbNone;
  bool FTracking = false;
  TdxCalcButtonKind FOperator = cbEqual;
  long double FOperand = 0;
  long double FMemory = 0;
  TdxCalcStatus FStatus = TdxCalcStatus::First;
  // The key message being handled is an auto-repeat of a held key.
  bool FKeyRepeats = false;
  // The display holds a value recalled from memory: it is the operand of a
  // pending operator, and a digit starts a new entry over it.
  bool FRecalled = false;

  int FButtonHeight = 22;
  int FButtonWidth = 28;
  int FLargeButtonWidth = 47;
  int FXSpace = 4;
  int FYSpace = 4;
  int FFontSize = 8;
  int FCalcWidth = 207;
  int FCalcHeight = 137;
};

// The calculator's error text.
std::string dxCalcErrorText();
// A number the display may show: 0, or a magnitude a double keeps, from
// the smallest double to 1.7E+308, the bound of the editors' numbers.
bool dxCalcHolds(long double value);

}  // namespace tarnel::inplace
