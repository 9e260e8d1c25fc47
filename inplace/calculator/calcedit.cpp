// The calculator editor and its popup calculator.
#include "inplace/calculator/calcedit.h"

#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Joins a calculator to an editor so that the editor's text is the calculator's display. DropDown
// creates the popup at first use, hands it the editor's current settings, places it and shows it;
// each result then goes through SetDisplayText straight into the editor. Closing therefore has no
// value to hand over and only replaces an error text. The editor alone owns the popup, which keeps
// a plain pointer back to it.
IMPLEMENT_CLASS(TdxPopupCalculator)
IMPLEMENT_CLASS(TdxInplaceCalcEdit)

// --- The popup calculator --------------------------------------------------------------------

TdxPopupCalculator::TdxPopupCalculator(TComponent* owner) : TCustomdxCalculator(owner) { SetIsPopup(true); }

void TdxPopupCalculator::GetDisplayText(std::string& s) { s = FEditor ? FEditor->GetText() : "0"; }

void TdxPopupCalculator::SetDisplayText(const std::string& s) {
  if (!FEditor) return;
  try {
    if (FEditor->CanModify()) {
      FEditor->SetText(s);
      FEditor->SetModified(true);
    }
  } catch (...) {
    // Writing to the editor can throw; the popup is taken down first so that it does not stay open
    // while the exception goes on to the caller.
    ClosePopup(false);
    throw;
  }
}

void TdxPopupCalculator::ClosePopup(bool accept) {
  TCustomdxCalculator::ClosePopup(accept);
  if (FEditor && FEditor->GetText() == dxCalcErrorText()) {
    FEditor->SetText("0");
    FEditor->SetModified(true);
  }
}

void TdxPopupCalculator::CreateParams(TCreateParams& params) {
  TCustomdxCalculator::CreateParams(params);
  // Assigned, not added: the base's style bits, such as that of a child window, are dropped.
  params.Style = WS_POPUP;
  params.ClassStyle |= CS_SAVEBITS;
}

void TdxPopupCalculator::KeyDown(uint16_t& key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt);
  if ((alt && (key == VK_UP || key == VK_DOWN)) || key == VK_F4) {
    ClosePopup(false);
    // A key set to 0 counts as handled, so nothing further acts on it.
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) {
    // Not the calculator's clear: the popup only closes.
    ClosePopup(false);
    key = 0;
    return;
  }
  // The base computes first and the popup closes after it: 2 + 3 and Enter leave 5 in the editor.
  TCustomdxCalculator::KeyDown(key, shift);
  if (key == VK_RETURN) {
    ClosePopup(false);
    key = 0;
  }
}

void TdxPopupCalculator::KeyPress(wchar_t& key) {
  // Kept because the base call may change the key.
  const wchar_t pressed = key;
  TCustomdxCalculator::KeyPress(key);
  if (pressed == L'=' && FQuickClose) ClosePopup(false);
}

// --- The calculator editor -------------------------------------------------------------------

TdxInplaceCalcEdit::TdxInplaceCalcEdit(TComponent* owner) : TdxInplaceDropDownEdit(owner) {
  // The calculator takes the focus itself.
  SetRouteKeysToList(false);
}

TdxInplaceCalcEdit::~TdxInplaceCalcEdit() {
  // The calculator goes first: its window belongs to this editor's form.
  FCalculator.reset();
}

void TdxInplaceCalcEdit::DropDown() {
  if (ListVisible() || !CanEditValue()) return;
  if (!FCalculator) {
    FCalculator = std::make_unique<TdxPopupCalculator>(nullptr);
  } else if (FCalculator->HandleAllocated()) {
    // Made again below with the settings of this drop-down.
    FCalculator->RecreateWnd();
  }
  FCalculator->SetOwnerEdit(this);
  SetActiveList(FCalculator.get());
  DoEditButtonClick();

  // The settings come before Reset, which lays out the buttons from them, and before the window is
  // made.
  FCalculator->SetPopupBorder(GetPopupBorder());
  FCalculator->SetShadow(Style()->Shadow());
  FCalculator->SetIsPopup(true);
  FCalculator->SetQuickClose(FQuickClose);
  FCalculator->SetEditor(this);
  FCalculator->Font()->Assign(Font());
  FCalculator->SetShowFocusRect(false);
  FCalculator->SetBeepOnError(FBeepOnError);
  FCalculator->SetButtonStyle(FButtonStyle);
  FCalculator->SetShowButtonFrame(FShowButtonFrame);
  FCalculator->SetPrecision(FPrecision);
  FCalculator->Reset();

  FCalculator->HandleNeeded();
  SetPopupBounds(FCalculator.get(), false);
  SetListVisible(true);
  FCalculator->ShowPopup();
}

}  // namespace tarnel::inplace
