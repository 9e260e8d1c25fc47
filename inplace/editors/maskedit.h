// The text editor with an edit mask: characters are tested against their
// mask position, literals are skipped, blanks mark unfilled positions and
// an incomplete value is refused. The base of the drop-down, spin and
// currency editors.
#pragma once

#include <string>

#include "inplace/editors/textedit.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

struct TdxMaskEditState;

class TdxInplaceMaskEdit : public TdxInplaceTextEdit {
  DECLARE_CLASS(TdxInplaceMaskEdit, TdxInplaceTextEdit)
public:
  explicit TdxInplaceMaskEdit(TComponent* owner);

  // The selection of the window; 0 and 0 without one.
  virtual void GetSel(int& start, int& stop);
  virtual void DoSetEditMask(const std::string& value);
  virtual std::string GetDefaultEditMask() { return {}; }

  const std::string& EditMask() const { return FEditMask; }
  // Stored-values bit 4, then DoSetEditMask.
  void SetEditMask(const std::string& value);
  bool IsMasked() const { return FMasked; }
  // The window text with its literals.
  std::string GetEditText() { return GetText(); }
  void SetEditText(const std::string& value);
  // The value the mask holds (literals as save-literals says, unfilled
  // positions as spaces or dropped).
  std::string ValueText();
  void SetValueText(const std::string& value);
  // Blank positions do not count as missing.
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool value) { FIgnoreMaskBlank = value; }
  int MaskCharCount() const { return FCharCount; }

  void SetEditValue(const Variant& value) override;
  void GetEditValue(Variant& value) override;
  void GetValueText(std::string& s) override;
  void LoadDataSettings() override;
  // With a mask, an incomplete modified value raises EDBEditError (or is
  // abandoned silently while the container closes the editor).
  void ValidateEdit() override;
  bool BlocksOleDrop() override { return TdxInplaceTextEdit::BlocksOleDrop() || FMasked; }
  int GetDefaultMaxLength() override { return FMasked ? FCharCount : TdxInplaceTextEdit::GetDefaultMaxLength(); }

protected:
  // After a refused value: the next entry keeps the caret where it is.
  void MarkReentering() { FReentering = true; }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void WndProc(TMessage& message) override;

private:
  // Selects characters [start, stop) of the text.
  void SelectChars(int start, int stop);
  // The caret as a one-character selection on an input position.
  void SetCursor(int offset);
  void CheckCursor();
  void ApplyState(const TdxMaskEditState& state);
  void BlankSelection(bool backspace);
  void BlankSelection(bool backspace, int start, int stop);
  void PasteText(const std::string& text);

  std::string FEditMask;
  bool FMasked = false;
  bool FReentering = false;
  int FCharCount = 0;
  int FMaskPos = 0;
  int FPressX = 0;
  bool FIgnoreMaskBlank = false;
  // The first half of a character typed as a surrogate pair.
  wchar_t FHighSurrogate = 0;
};

}  // namespace tarnel::inplace
