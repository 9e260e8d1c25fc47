// The single-line text editor: it types through a native edit placed in
// its client area, keeps text, selection and value in step, enforces the
// length, case and editing style, completes typing from lookup items, and
// draws its text itself while the native edit is hidden.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/core/customedit.h"
#include "editors/textedit/innertextedit.h"
#include "editors/textedit/lookupdata.h"
#include "editors/textedit/texteditproperties.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomTextEditViewInfo;

class TcxCustomTextEdit : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
  explicit TcxCustomTextEdit(TComponent* owner);
  ~TcxCustomTextEdit() override;

  TcxCustomTextEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomTextEditProperties* Properties() {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::Properties());
  }
  // Ignored while a repository item is set.
  void SetProperties(TcxCustomTextEditProperties* value);
  TClass GetPropertiesClass() const override;
  IcxInnerTextEdit* InnerTextEdit() const { return FInnerTextEdit; }
  // Made on first use from the properties' lookup data class; nullptr
  // when they name none.
  TcxCustomTextEditLookupData* LookupData() const;
  IcxTextEditLookupData* ILookupData() const { return LookupData(); }
  TcxCustomTextEditViewInfo* TextViewInfo() const;

  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool value) { FBeepOnEnter = value; }
  std::string Text() { return GetText(); }
  void SetText(const std::string& value) { TcxCustomEdit::SetText(value); }

  // --- Selection and clipboard ---------------------------------------------------------------
  // 0 in the no-edit style, and in the fixed-list style without a find
  // selection.
  int SelStart();
  virtual void SetSelStart(int value);
  int SelLength();
  virtual void SetSelLength(int value);
  std::string SelText();
  void SetSelText(const std::string& value);
  void SetSelection(int start, int length);
  void Clear() override;
  virtual void ClearSelection();
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  // Inserts in place of the selection, within MaxLength for the user.
  virtual void InsertText(const std::string& text);

  // --- Value ---------------------------------------------------------------------------------
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  virtual std::string GetEditingText() { return InternalGetText(); }
  virtual bool SetEditingText(const std::string& text) { return InternalSetText(text); }
  virtual Variant LookupKeyToEditValue(int key);
  void Activate(TcxCustomEditData*& editData) override;
  bool ShowsInnerEdit() override;
  void AdjustInnerEditPosition() override;
  void GetSizeProperties(TcxEditSizeProperties& properties) override;
  bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) override;
  void AdjustChildClipRect(const TRect& visible, TControl* child, std::optional<TRect>& clip) override;
  int GetCaretCharIndex();

  // --- Lookup --------------------------------------------------------------------------------
  bool FindSelection() const { return FFindSelection; }
  void SetFindSelection(bool value);
  virtual void ResetFindSelection() { SetFindSelection(false); }
  virtual bool IsLookupNavigationAllowed(bool) { return false; }
  virtual void HandleItemChosen(TObject* sender);
  bool LookupTyping() const { return FLookupTyping; }
  void SetLookupTyping(bool value) { FLookupTyping = value; }
  // Runs `action` as lookup typing; the flag is given back after.
  template <class F>
  void WithLookupTyping(F&& action) {
    bool typing = FLookupTyping;
    FLookupTyping = true;
    try {
      action();
    } catch (...) {
      FLookupTyping = typing;
      throw;
    }
    FLookupTyping = typing;
  }
  bool IsPostingByLookup() const { return FPostingByLookup; }
  bool IsUserActionUp() const { return IsUserAction(); }

protected:
  // Without constructInner a descendant makes its inner edit (and the
  // lookup data) itself, by Construct at the end of its constructor.
  TcxCustomTextEdit(TComponent* owner, bool constructInner);
  void Construct();
  void WndProc(TMessage& message) override;
  TClass GetInnerEditClass() const override;
  void CreateInnerEdit(IcxCustomInnerEdit*& innerEdit) override;
  void InnerEditWndProc(TMessage& message) override;
  void UnhookInnerEditWndProc() override;
  void Loaded() override;
  void DoExit() override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

  virtual void AdjustInnerEdit();
  virtual void CheckValueBounds();
  virtual void ClampValueToBounds() {}
  bool InternalSetText(const std::string& text);
  std::string InternalGetText() override;
  void InternalSetDisplayValue(const Variant& value) override;
  void SetDisplayValue(const Variant& value) override;
  void SetInnerEditDisplayValue(const Variant& value) override;
  void UpdateEditValue() override;
  void UpdateDisplayValue() override;
  void UpdateDrawValue() override;
  void ChangeHandler(TObject* sender) override;
  void PropertiesChanged(TObject* sender) override;
  bool CanEdit() override;
  bool IsValidChar(wchar_t key) override;
  bool CanKeyPressModifyEdit(wchar_t key) override;
  bool CanKeyDownModifyEdit(uint16_t key, TShiftState shift) override;
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyPress(wchar_t& key) override;
  bool CanCompleteText();
  // Completes s from the lookup items; true when an item was found.
  bool CompleteText(std::string& s);
  void LockClick(bool lock);
  // A lookup choice changed the current key: modified, clicked, and posted
  // at once when ImmediatePost asks.
  void LookupKeyChanged();
  // Posts the value with IsPostingByLookup up during the post.
  void PostEditValueByLookup();
  void SetModifiedAndClick();
  // The fixed-list selection as the view info draws it.
  void PrepareFixedListSelection(TcxCustomTextEditViewInfo* viewInfo);

private:
  friend class TcxCustomInnerTextEdit;
  friend class TcxInnerEditLink;
  friend class TcxCustomTextEditLookupData;
  friend class TcxCustomInnerMemo;
  void WMGetText(TMessage& message);
  void WMGetTextLength(TMessage& message);
  void WMSetText(TMessage& message);
  void WMClear(TMessage& message);
  bool ShowsSelectableText() const;

  int32_t FClickLock = 0;
  bool FBeepOnEnter = true;
  bool FFindSelection = false;
  bool FPostingByLookup = false;
  bool FAdjustingInnerEditPosition = false;
  bool FLookupTyping = false;
  // The first half of a character typed as a surrogate pair: completion
  // waits for the second, as it goes by whole characters.
  wchar_t FHighSurrogate = 0;
  // Set while the held first half goes on to the inner edit after its
  // pair completed nothing.
  bool FPassingHighSurrogate = false;
  std::unique_ptr<TcxCustomTextEditLookupData> FLookupData;
  IcxInnerTextEdit* FInnerTextEdit = nullptr;
  // Set by a popup closed by a key; the inner edit drops the Enter after.
  bool FCloseUpByKey = false;

public:
  bool PopupClosedByKey() const { return FCloseUpByKey; }
  void SetPopupClosedByKey(bool value) { FCloseUpByKey = value; }
};

class TcxTextEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
  explicit TcxTextEdit(TComponent* owner) : TcxCustomTextEdit(owner) {}
  TcxTextEditProperties* ActiveProperties() {
    return static_cast<TcxTextEditProperties*>(TcxCustomTextEdit::ActiveProperties());
  }
  TcxTextEditProperties* Properties() {
    return static_cast<TcxTextEditProperties*>(TcxCustomTextEdit::Properties());
  }
  void SetProperties(TcxTextEditProperties* value) { TcxCustomTextEdit::SetProperties(value); }
  TClass GetPropertiesClass() const override;
};

}  // namespace tarnel::editors
