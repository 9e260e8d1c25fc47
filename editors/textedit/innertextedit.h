// The native single-line edit a text editor types in, and the interface
// the editor drives it (and the memo's multi-line one) through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editors/core/inneredit.h"
#include "platform/classes/alignment.h"
#include "platform/classes/shiftstate.h"
#include "platform/controls/edit.h"
#include "platform/rtl/variant.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomTextEdit;
enum TcxEditEchoMode : uint8_t;

class IcxInnerTextEdit : public IcxCustomInnerEdit {
public:
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual bool GetAutoSelect() = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual TcxEditEchoMode GetEchoMode() = 0;
  virtual bool GetHideSelection() = 0;
  // The first half of an input-method character while the second is
  // awaited, else 0.
  virtual wchar_t GetImeLastChar() = 0;
  virtual bool GetInternalUpdating() = 0;
  virtual int GetMaxLength() = 0;
  virtual bool GetMultiLine() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual int GetSelLength() = 0;
  virtual int GetSelStart() = 0;
  virtual std::string GetSelText() = 0;
  virtual void SelectAll() = 0;
  virtual void SetAlignment(TAlignment value) = 0;
  virtual void SetAutoSelect(bool value) = 0;
  virtual void SetCharCase(TEditCharCase value) = 0;
  virtual void SetEchoMode(TcxEditEchoMode value) = 0;
  virtual void SetHideSelection(bool value) = 0;
  virtual void SetInternalUpdating(bool value) = 0;
  virtual void SetMaxLength(int value) = 0;
  virtual void SetOEMConvert(bool value) = 0;
  virtual void SetSelLength(int value) = 0;
  virtual void SetSelStart(int value) = 0;
  virtual void SetSelText(const std::string& value) = 0;
  // Whether the editor itself is replacing the selection through
  // SetSelText (an EM_REPLACESEL that needs no further permission).
  virtual bool ReplacingSelection() = 0;

protected:
  ~IcxInnerTextEdit() = default;
};

// A control that hands out the interface its editor drives it through.
class IcxInnerTextEditSource {
public:
  virtual IcxInnerTextEdit* InnerTextEdit() = 0;

protected:
  ~IcxInnerTextEditSource() = default;
};

// The text, caret and selection before a key reaches the native control.
struct TcxCustomInnerTextEditPrevState {
  std::string Text;
  int SelStart = 0;
  int SelLength = 0;
  bool operator==(const TcxCustomInnerTextEditPrevState&) const = default;
};

// Whether the editor that hosts an inner edit edits left-aligned.
bool cxInnerEditUsesLeftAlignment(TWinControl* container);
// Puts text on the clipboard (nothing for an empty text).
void cxInnerEditCopyText(const std::string& text);

// Implements the interface for one inner edit (TInner: the single-line or
// the multi-line one) and lives exactly as long as it; it also keeps the
// selection saved while an input-method character arrives in two halves.
template <class TInner>
class TcxInnerTextEditHelperT : public IcxInnerTextEdit {
public:
  explicit TcxInnerTextEditHelperT(TInner* edit) : FEdit(edit) {}
  virtual ~TcxInnerTextEditHelperT() = default;
  TInner* Edit() const { return FEdit; }

  TWinControl* GetControl() override { return FEdit; }
  TWinControl* GetControlContainer() override { return FEdit->Owner() ? dynamic_cast<TWinControl*>(FEdit->Owner()) : nullptr; }
  void GetEditValue(Variant& value) override { value = Variant(FEdit->GetText()); }
  TNotifyEvent GetOnChange() override { return FEdit->OnChange; }
  bool GetReadOnly() override { return FEdit->ReadOnly(); }
  void LockBounds(bool lock) override { FEdit->LockBounds(lock); }
  void SafelySetFocus() override {
    bool autoSelect = FEdit->AutoSelect();
    FEdit->SetAutoSelect(false);
    try {
      if (FEdit->CanFocus()) FEdit->SetFocus();
    } catch (...) {
      FEdit->SetAutoSelect(autoSelect);
      throw;
    }
    FEdit->SetAutoSelect(autoSelect);
  }
  void SetEditValue(const Variant& value) override {
    std::string text = VarIsNull(value) || VarIsEmpty(value) ? std::string() : VarToStr(value);
    bool differs = FEdit->GetText() != text;
    FEdit->SetText(text);
    if (differs && FEdit->ComponentState().Contains(csDesigning) && FEdit->OnChange) FEdit->OnChange(FEdit);
  }
  void SetParent(TWinControl* parent) override { FEdit->SetParent(parent); }
  void SetOnChange(TNotifyEvent value) override { FEdit->OnChange = std::move(value); }
  void SetReadOnly(bool value) override { FEdit->SetReadOnly(value); }

  void CopyToClipboard() override { cxInnerEditCopyText(GetSelText()); }
  TAlignment GetAlignment() override { return FEdit->Alignment(); }
  bool GetAutoSelect() override { return FEdit->AutoSelect(); }
  TEditCharCase GetCharCase() override { return FEdit->CharCase(); }
  TcxEditEchoMode GetEchoMode() override { return static_cast<TcxEditEchoMode>(FEdit->Echo() ? 1 : 0); }
  bool GetHideSelection() override { return FEdit->HideSelection(); }
  wchar_t GetImeLastChar() override { return FEdit->ImeCharCount() > 0 ? FEdit->ImeLastChar() : 0; }
  bool GetInternalUpdating() override { return FEdit->InternalUpdating(); }
  int GetMaxLength() override { return FEdit->MaxLength(); }
  bool GetMultiLine() override { return false; }
  bool GetOEMConvert() override { return FEdit->OEMConvert(); }
  int GetSelLength() override {
    if (FEdit->ImeCharCount() > 0) return SavedSelLength;
    return FEdit->HandleAllocated() ? FEdit->SelLength() : 0;
  }
  int GetSelStart() override {
    if (FEdit->ImeCharCount() > 0) return SavedSelStart;
    return FEdit->HandleAllocated() ? FEdit->SelStart() : 0;
  }
  std::string GetSelText() override { return FEdit->HandleAllocated() ? FEdit->SelText() : std::string(); }
  void SelectAll() override {
    if (FEdit->HandleAllocated()) FEdit->SelectAll();
  }
  void SetAlignment(TAlignment value) override {
    if (cxInnerEditUsesLeftAlignment(GetControlContainer())) value = taLeftJustify;
    FEdit->SetAlignment(value);
  }
  void SetAutoSelect(bool value) override { FEdit->SetAutoSelect(value); }
  void SetCharCase(TEditCharCase value) override { FEdit->SetCharCase(value); }
  void SetEchoMode(TcxEditEchoMode value) override {
    bool password = static_cast<int>(value) == 1;
    FEdit->SetEcho(password);
    FEdit->SetPasswordChar(password ? '*' : 0);
  }
  void SetHideSelection(bool value) override { FEdit->SetHideSelection(value); }
  void SetInternalUpdating(bool value) override { FEdit->SetInternalUpdating(value); }
  void SetMaxLength(int value) override { FEdit->SetMaxLength(value < 0 ? 0 : value); }
  void SetOEMConvert(bool value) override { FEdit->SetOEMConvert(value); }
  void SetSelLength(int value) override {
    if (FEdit->ImeCharCount() > 0)
      SavedSelLength = value;
    else if (FEdit->HandleAllocated())
      FEdit->SetSelLength(value);
  }
  void SetSelStart(int value) override {
    if (FEdit->ImeCharCount() > 0)
      SavedSelStart = value;
    else if (FEdit->HandleAllocated())
      FEdit->SetSelStart(value);
  }
  void SetSelText(const std::string& value) override {
    const bool saved = FReplacing;
    FReplacing = true;
    try {
      FEdit->SetSelText(value);
    } catch (...) {
      FReplacing = saved;
      throw;
    }
    FReplacing = saved;
  }
  bool ReplacingSelection() override { return FReplacing; }

  int SavedSelStart = 0;
  int SavedSelLength = 0;

protected:
  TInner* FEdit;
  bool FReplacing = false;
};

// What both inner edits hand to their editor: the mouse in the editor's
// coordinates, keys first to the editor, focus changes, the automatic drag,
// dialog codes, and the clipboard messages as the user's changes.
class TcxInnerEditLink {
public:
  static void MouseDown(TcxCustomTextEdit* edit, TControl* inner, TMouseButton button, TShiftState shift, int x, int y);
  static void MouseMove(TcxCustomTextEdit* edit, TControl* inner, TShiftState shift, int x, int y);
  static void MouseUp(TcxCustomTextEdit* edit, TControl* inner, TMouseButton button, TShiftState shift, int x, int y);
  static void KeyDown(TcxCustomTextEdit* edit, uint16_t& key, TShiftState shift);
  static void KeyPress(TcxCustomTextEdit* edit, wchar_t& key);
  static void KeyUp(TcxCustomTextEdit* edit, uint16_t& key, TShiftState shift);
  // Raises the editor's count of inner-bounds changes around `move`.
  static void MoveInside(TcxCustomTextEdit* edit, const std::function<void()>& move);
  // True when the message was handled here; `inherited` is the inner
  // edit's own handling. WM_CLEAR reaches the edit while clearPasses.
  static bool HandleMessage(TcxCustomTextEdit* edit, TWinControl* inner, TMessage& message, bool clearPasses,
                            const std::function<void(TMessage&)>& inherited);
  static bool IsDestroying(TcxCustomTextEdit* edit, TWinControl* inner);
};

class TcxCustomInnerTextEdit;
using TcxCustomInnerTextEditHelper = TcxInnerTextEditHelperT<TcxCustomInnerTextEdit>;

class TcxCustomInnerTextEdit : public TCustomEdit, public IcxInnerTextEditSource {
  DECLARE_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
public:
  using CreateArgType = TComponent;
  explicit TcxCustomInnerTextEdit(TComponent* owner);
  ~TcxCustomInnerTextEdit() override;

  IcxInnerTextEdit* InnerTextEdit() override { return FHelper.get(); }
  TcxCustomInnerTextEditHelper* Helper() const { return FHelper.get(); }
  // The owning editor, or nullptr when the owner is none.
  TcxCustomTextEdit* Container() const;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool Echo() const { return FEcho; }
  void SetEcho(bool value) { FEcho = value; }
  bool InternalUpdating() const { return FInternalUpdating; }
  void SetInternalUpdating(bool value) { FInternalUpdating = value; }
  void LockBounds(bool lock);
  int ImeCharCount() const { return FImeCharCount; }
  wchar_t ImeLastChar() const { return FImeLastChar; }
  // The character index under the caret, by bisection over the positions
  // of the characters.
  int CharIndexAtCaret();

  void SetBounds(int left, int top, int width, int height) override;
  bool CanFocus() override;
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  void Click() override;
  void DblClick() override;
  void WndProc(TMessage& message) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Resize() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState, int, TPoint) override { return false; }
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
  void DragDrop(TObject* source, int x, int y) override;
  TcxCustomInnerTextEditPrevState SaveState();
  void SetMargins();

private:
  std::unique_ptr<TcxCustomInnerTextEditHelper> FHelper;
  TAlignment FAlignment = taLeftJustify;
  bool FEcho = false;
  bool FKeyEaten = false;
  bool FCreatingInner = false;
  int32_t FBoundsLock = 0;
  int FImeCharCount = 0;
  wchar_t FImeLastChar = 0;
  bool FInternalUpdating = false;
};

}  // namespace tarnel::editors
