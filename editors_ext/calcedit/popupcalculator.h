// The calculator in the calc edit's popup, whose display is the edit's
// text, and the popup window that holds it.
#pragma once

#include "editors/popupedit/popupedit.h"
#include "editors_ext/calculator/calculator.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomCalcEdit;

class TcxPopupCalculator : public TcxCustomCalculator {
  DECLARE_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
  using TcxCustomCalculator::TcxCustomCalculator;
  TcxCustomCalcEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomCalcEdit* value) { FEdit = value; }

  // The edit's painter when it is native; else by its popup border style.
  TcxCustomLookAndFeelPainterClass GetPainter() override;
  std::string GetDisplayText() override;
  // Written only when the edit may be edited; the edit is then modified.
  void SetDisplayText(const std::string& text) override;
  // Only what the edit's value holds: a result beyond it is an error,
  // never a number on the display that the value would drop.
  bool CanShowValue(long double value) override;
  // Sizes the keypad from its font, as a resize does.
  void AdjustToFont() { Resize(); }

protected:
  bool IsPopupCalculator() const override { return true; }
  // Esc leaves the keypad dropping the result; F4 and Alt+Up or Alt+Down
  // leave it keeping the result; Shift+Insert pastes, Ctrl+Insert copies.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  // Enter, and "=" with QuickClose, leave the keypad after acting.
  void KeyPress(wchar_t& key) override;

private:
  TcxCustomCalcEdit* FEdit = nullptr;
};

// The calc edit's popup leaves Enter and Esc to the keypad: Enter is its
// "=" and Esc drops what was computed.
class TcxCalcEditPopupWindow : public TcxPopupEditPopupWindow {
  DECLARE_CLASS(TcxCalcEditPopupWindow, TcxPopupEditPopupWindow)
public:
  using CreateArgType = TWinControl;
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
};

}  // namespace tarnel::editors_ext
