// Masked edits: an edit whose text follows an edit mask (see editmask.h).
// Typed characters go only where the mask takes them, literals are
// skipped, Backspace and Delete blank positions, and leaving the edit with
// a required position unfilled raises EDBEditError.
#pragma once

#include <string>

#include "platform/controls/edit.h"
#include "platform/rtl/exceptions.h"

// The input does not fit the edit mask.
DECLARE_EXCEPTION(EDBEditError, Exception)

// EditText is what the window shows (literals and blanks included); Text
// is the value: without the literals unless the mask keeps them, and
// without the unfilled positions at its end. Without a mask both are the
// plain text. The caret in a masked edit is a one-character selection
// over the position the next character goes to.
class TCustomMaskEdit : public TCustomEdit {
  DECLARE_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* owner);
  ~TCustomMaskEdit() override;

  const std::string& EditMask() const { return FEditMask; }
  // The current value is formatted into the new mask.
  void SetEditMask(const std::string& value);
  bool IsMasked() const { return !FMask.empty(); }
  std::string EditText();
  void SetEditText(const std::string& value);
  std::string Text();
  void SetText(const std::string& value);
  // Checks that the text fills the mask; a modified incomplete text puts
  // the caret on the first missing position and calls ValidateError.
  // Leaving the edit checks it too, and a refused text keeps the focus.
  virtual void ValidateEdit();
  // Back to the text the edit had when it was entered.
  void Reset();

protected:
  // Beeps and raises EDBEditError with the masked edit's message.
  virtual void ValidateError();
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  // A masked text keeps its own length: MaxLength applies without a mask.
  int CharLimit() override { return IsMasked() ? 0 : MaxLength(); }
  // The mask as the window counts it.
  const std::wstring& Mask() const { return FMask; }
  // Puts the caret (a one-character selection) on `position`.
  void SetCursor(int position);

private:
  void GetSel(int& start, int& stop);
  int NextInput(int offset) const;
  int PrevInput(int offset) const;
  void ReplaceChars(int start, int stop, const std::wstring& text);
  void BlankRange(int start, int stop);
  void InputChar(wchar_t c);
  void DeleteKey(uint16_t key);
  void ArrowKey(uint16_t key);
  void PasteText(const std::wstring& text);
  void CMEnter(TMessage& m);
  void CMExit(TMessage& m);
  void WMPaste(TMessage& m);
  void WMCut(TMessage& m);
  void WMClear(TMessage& m);

  std::string FEditMask;
  std::wstring FMask;
  std::string FOldValue;
  int FMaxChars = 0;
  wchar_t FBlank = L'_';
  bool FReEntering = false;
};

class TMaskEdit : public TCustomMaskEdit {
  DECLARE_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
};
