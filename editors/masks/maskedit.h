// The masked editor: a text editor whose keys, caret moves, pastes and
// value changes go through the mask edit mode of its mask's kind while a
// mask is in force, and whose value fails validation while incomplete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/masks/maskeditmodes.h"
#include "editors/masks/maskeditproperties.h"
#include "editors/textedit/textedit.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomMaskEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomMaskEdit(TComponent* owner);
  ~TcxCustomMaskEdit() override;

  TcxCustomMaskEditProperties* ActiveProperties() {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomTextEdit::ActiveProperties());
  }
  TcxCustomMaskEditProperties* Properties() {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomTextEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  bool InternalKey() const { return FInternalKey; }
  bool ShiftDown() const { return FShiftDown; }
  // The current text in edit-value form.
  const std::string& EditValueText() const { return FEditValueText; }

  void SetSelStart(int value) override;
  void SetSelLength(int value) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void InsertText(const std::string& text) override;
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  std::string GetEditingText() override;
  bool SetEditingText(const std::string& text) override;

  // --- For the modes --------------------------------------------------------------------------
  // A key-down or character message to the editor's own window that
  // reaches the inner control without passing the mode again.
  void SendKey(uint16_t key);
  void SendChar(wchar_t ch);
  std::string InnerText() { return InternalGetText(); }
  void SetInnerText(const std::string& text) { SetInnerEditDisplayValue(Variant(text)); }
  using TcxCustomTextEdit::InternalGetText;
  using TcxCustomTextEdit::SetInnerEditDisplayValue;

protected:
  // Without constructInner a descendant makes the inner edit itself, by
  // ConstructMaskEdit at the end of its constructor, once its own
  // properties class answers.
  TcxCustomMaskEdit(TComponent* owner, bool constructInner);
  void ConstructMaskEdit();
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyPress(wchar_t& key) override;
  void DoEditKeyUp(uint16_t& key, TShiftState shift) override;
  void ChangeHandler(TObject* sender) override;
  void InternalSetDisplayValue(const Variant& value) override;
  void UpdateDisplayValue() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void DblClick() override;
  void InnerEditWndProc(TMessage& message) override;
  void Loaded() override;
  void ActivePropertiesChanged() override;
  void PropertiesChanged(TObject* sender) override;

private:
  bool IsMasked() { return ActiveProperties()->IsMasked(); }
  // The text as the mode shows it for the editor's state.
  std::string FormatForDisplay(const std::string& text);
  // Runs a paste or insertion of `text` through the mode: refused whole
  // (with a beep) when the mask does not take it.
  void MaskedInsert(const std::string& text, bool fromClipboard);
  void RefreshEmptyString();
  // A half of a surrogate pair without its partner: beeps when asked to.
  void RefuseBrokenCharacter();
  // A character beyond the Basic Multilingual Plane arrives as two
  // messages; the first half waits here for the second.
  wchar_t FHighSurrogate = 0;
  void RecreateMode();
  template <class F>
  void WithInternalKey(F&& send);

  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FInternalKey = false;
  bool FShiftDown = false;
  std::string FEditValueText;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
  explicit TcxMaskEdit(TComponent* owner) : TcxCustomMaskEdit(owner) {}
  TcxMaskEditProperties* ActiveProperties() {
    return static_cast<TcxMaskEditProperties*>(TcxCustomMaskEdit::ActiveProperties());
  }
  TcxMaskEditProperties* Properties() { return static_cast<TcxMaskEditProperties*>(TcxCustomMaskEdit::Properties()); }
  void SetProperties(TcxMaskEditProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
};

}  // namespace tarnel::editors
