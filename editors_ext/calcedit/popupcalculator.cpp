// The calc edit's keypad: the edit's text as its display, the painter of
// the edit's popup look, and the keys that leave the popup.
#include "editors_ext/calcedit/popupcalculator.h"

#include "editors/viewinfo/editviewinfo.h"
#include "editors_ext/calcedit/calcedit.h"
#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Runs a calculator on the text of an attached edit: the display is read from the edit's editing
// text and written back as a user action, so the base class computes on what was typed there. Key
// presses come to KeyDown first, which consumes the keys that leave the popup or use the clipboard
// by zeroing them and passes the rest on. Without an edit the display reads as empty and writes
// are dropped.
IMPLEMENT_CLASS(TcxPopupCalculator)

TcxCustomLookAndFeelPainterClass TcxPopupCalculator::GetPainter() {
  if (!FEdit) return TcxCustomCalculator::GetPainter();
  TcxCustomEditViewInfo* vi = FEdit->EditViewInfo();
  TcxLookAndFeel* lookAndFeel = FEdit->Style()->LookAndFeel();
  if (vi && vi->NativeStyle) return lookAndFeel->GetPainter();
  switch (vi ? vi->PopupBorderStyle : FEdit->Style()->PopupBorderStyle()) {
  case epbsSingle: return &TcxUltraFlatLookAndFeelPainter::StaticClass();
  case epbsFrame3D: return &TcxStandardLookAndFeelPainter::StaticClass();
  case epbsFlat: return &TcxFlatLookAndFeelPainter::StaticClass();
  default: return lookAndFeel->GetPainter();
  }
}

bool TcxPopupCalculator::CanShowValue(long double value) {
  return TcxCustomCalcEditProperties::IsNumberInRange(value);
}

std::string TcxPopupCalculator::GetDisplayText() { return FEdit ? FEdit->GetEditingText() : std::string(); }

void TcxPopupCalculator::SetDisplayText(const std::string& text) {
  if (!FEdit || !FEdit->DoEditing()) return;
  // As typing: the value follows when the edit is validated, not now.
  FEdit->AsUserAction([&] { FEdit->InternalSetText(text); });
  FEdit->SetModifiedAfterEnter(true);
}

void TcxPopupCalculator::KeyDown(uint16_t& key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt);
  // Must come before the base class, where Esc is the C key and would clear the display to 0.
  if (key == VK_ESCAPE && !alt) {
    key = 0;
    HidePopup(false);
    return;
  }
  if (key == VK_INSERT && shift.Contains(ssShift)) {
    key = 0;
    PasteFromClipboard();
    return;
  }
  if (key == VK_INSERT && shift.Contains(ssCtrl)) {
    key = 0;
    CopyToClipboard();
    return;
  }
  if ((key == VK_F4 && !alt) || ((key == VK_UP || key == VK_DOWN) && alt)) {
    key = 0;
    HidePopup(true);
    return;
  }
  TcxCustomCalculator::KeyDown(key, shift);
}

void TcxPopupCalculator::KeyPress(wchar_t& key) {
  const wchar_t typed = key;
  // The base class acts first, so that "=" has put its result into the edit before HidePopup(true)
  // accepts it. Enter has already computed in KeyDown; its character only closes.
  TcxCustomCalculator::KeyPress(key);
  // Ctrl+M (memory store) arrives as the same character as Enter.
  const bool enter = typed == L'\r' && GetKeyState(VK_CONTROL) >= 0;
  if (enter || (typed == L'=' && FEdit && FEdit->ActiveProperties()->QuickClose())) HidePopup(true);
}

// --- The popup ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCalcEditPopupWindow)

void TcxCalcEditPopupWindow::KeyDown(uint16_t& key, TShiftState shift) {
  // With the keypad focused these two keys skip TcxCustomEditPopupWindow's own handling.
  if ((key == VK_RETURN || key == VK_ESCAPE) && !shift.Contains(ssAlt) &&
      dynamic_cast<TcxPopupCalculator*>(FocusedControl())) {
    TcxCustomPopupWindow::KeyDown(key, shift);
    return;
  }
  TcxCustomEditPopupWindow::KeyDown(key, shift);
}

}  // namespace tarnel::editors_ext
