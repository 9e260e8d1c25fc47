// The base of every editor control: it owns a properties object (or uses a
// repository item's), holds the edit value with its change events and
// modified flags, validates and posts the value, and handles the keys all
// editors share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/core/inneredit.h"
#include "editors/properties/editproperties.h"
#include "lookandfeel/containers/container.h"
#include "editors/namespace.h"

class TPopupMenu;
class TTimer;
class TWindowHook;

namespace tarnel::lookandfeel {
class TcxRegion;
}

namespace tarnel::editors {

class TcxCustomEdit;
class TcxCustomEditData;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxEditDataBinding;
class TcxEditRepositoryItem;
class TcxEditRepositoryItemListener;
class TcxCustomEditViewInfo;
struct TcxEditSizeProperties;

using TcxEditEditingEvent = TEventHandler<void(TObject* Sender, bool& CanEdit)>;

// Private message: an error text a context that cannot raise hands to the
// editor; WParam points at a block the editor posted itself.
constexpr uint32_t CM_EDITERRORTEXT = 0x8069;

// The class-level answers of editors.
class TcxCustomEditMeta : public TcxContainerMeta {
public:
  using TcxContainerMeta::TcxContainerMeta;
  // Editors ignore the button and popup looks unless they have buttons
  // or popups of their own.
  TcxContainerStyleValues GetUnusedStyleValues() const override;
};

class TcxCustomEdit : public TcxContainer {
  DECLARE_CLASS_META(TcxCustomEdit, TcxContainer, TcxCustomEditMeta)
public:
  explicit TcxCustomEdit(TComponent* owner);
  ~TcxCustomEdit() override;
  // An editor of `editClass` made for a grid cell: IsInplace is set before
  // its construction runs. Raises EInvalidCast for a class that is no editor.
  static TcxCustomEdit* CreateInplace(TClass editClass, TComponent* owner);

  // --- Properties --------------------------------------------------------------------------
  // The own properties, made on first use from GetPropertiesClass.
  TcxCustomEditProperties* Properties();
  void SetProperties(TcxCustomEditProperties* value) { Properties()->Assign(value); }
  // The repository item's properties when an item is set (and the editor
  // is not being streamed), else the own ones.
  TcxCustomEditProperties* ActiveProperties();
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  // Raises Exception "The repository item is not acceptable" for an item
  // whose properties are not of this editor's properties class.
  void SetRepositoryItem(TcxEditRepositoryItem* value);
  virtual TClass GetPropertiesClass() const;
  virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* item);
  TcxCustomEditStyle* Style() const;
  void SetStyle(TcxCustomEditStyle* value);
  TClass GetStyleClass() const override;
  TClass GetViewInfoClass() const override;
  // A new view data of the active properties for this editor's state; the
  // caller frees it.
  virtual TcxCustomEditViewData* CreateViewData();
  virtual void InitializeViewData(TcxCustomEditViewData* viewData);
  // Made on first use from GetDataBindingClass.
  TcxEditDataBinding* DataBinding();
  virtual TClass GetDataBindingClass() const;

  // --- Value -------------------------------------------------------------------------------
  Variant EditValue() { return GetEditValue(); }
  virtual Variant GetEditValue() { return FEditValue; }
  virtual void SetEditValue(const Variant& value);
  virtual bool IsEditValueStored() { return !VarIsNull(FEditValue); }
  virtual void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused);
  virtual void DisplayValueToEditValue(const Variant&, Variant&, bool) {}
  void LockChangeEvents(bool lock, bool invokeChangedOnUnlock = true);
  bool Modified() const { return FModified; }
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  void SetModified(bool value);
  void SetModifiedAfterEnter(bool value);
  void SaveModifiedState();
  void RestoreModifiedState();
  // May the user change the value now (fires OnEditing).
  bool DoEditing();
  virtual bool CanModify();
  bool ValidateEdit(bool raiseException);
  bool CanPostEditValue();
  void PostEditValue();
  virtual void ResetEditValue();
  bool IsInplace() const { return FIsInplace; }
  // The edit data of the current in-place activation, or nullptr.
  TcxCustomEditData* EditData() const { return FEditData; }
  void SetEditData(TcxCustomEditData* value);
  virtual TClass GetEditDataClass() const { return nullptr; }
  virtual void InitializeEditData() {}
  bool IsPosting() const { return FPosting; }
  // The button the left mouse button went down on while captured, or -1.
  int PressedButtonIndex() const { return FPressedButtonIndex; }
  // Posts the error message to itself; the text is raised when it arrives.
  void PostErrorText(const std::string& text);

  // --- Clipboard and selection (text editors implement them) -------------------------------
  virtual void Clear() {}
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  virtual void SelectAll() {}
  virtual bool HasPopupWindow() { return false; }
  virtual bool IsEditFocused() { return Focused(); }
  // Clicks the first default button; none, nothing.
  virtual void ClickDefaultButton();
  // OnButtonClick with the button's index in the Buttons collection.
  virtual void DoButtonClick(int buttonVisibleIndex);
  virtual void DoButtonDown(int) {}
  virtual void DoButtonUp(int) {}

  // --- In place: activation over a cell ----------------------------------------------------
  // `editData` is the caller's per-column state; made here when it is
  // nullptr and the editor has an edit data class.
  virtual void Activate(TcxCustomEditData*& editData);
  // Activates, then types `key` unless CanForwardActivationKey refuses it.
  virtual void ActivateByKey(wchar_t key, TcxCustomEditData*& editData);
  // Activates, then presses (ssLeft in shift) or releases the left button
  // at (x, y) of the parent's client area; a second click soon after is a
  // double click.
  virtual void ActivateByMouse(TShiftState shift, int x, int y, TcxCustomEditData*& editData);
  // Validates (raising on an invalid value); true when valid.
  virtual bool Deactivate();
  virtual bool CanForwardActivationKey(wchar_t) { return true; }

  // --- View ---------------------------------------------------------------------------------
  TcxCustomEditViewInfo* EditViewInfo() const;
  // The visible button under p, or -1.
  int GetButtonIndexAt(const TPoint& p);
  bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) override;
  void CalculateViewInfo(const TPoint& p, bool hotAllowed) override;
  void AdjustInnerControlBounds() override;
  virtual void AdjustInnerEditPosition();
  virtual bool CanAutoSize() { return true; }
  virtual bool CanAutoWidth() { return false; }
  virtual void GetSizeProperties(TcxEditSizeProperties& properties);
  virtual bool ShowsInnerEdit() { return false; }
  bool ContainsFocus();
  // The container's answer, or the inner edit holding the focus.
  bool Focused();
  void SetFocus() override;
  // While the form's active control is the inner control, the inner
  // control takes the editor's place in the tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list) override;
  // The assigned popup menu; without one, the editor's default menu, asked
  // for again each time (the one made before is freed first). nullptr when
  // the editor has none.
  TPopupMenu* GetPopupMenu();
  // Every size change passes CanResize.
  void SetBounds(int left, int top, int width, int height) override;
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  // --- Settings ----------------------------------------------------------------------------
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool HandlesTabKey() override { return true; }
  void DoAfterKeyDown(uint16_t& key, TShiftState shift);

  TcxEditEditingEvent OnEditing;
  // In-place containers: after a key the editor leaves to them, and when
  // the value is posted.
  TKeyEvent OnAfterKeyDown;
  TNotifyEvent OnPostEditValue;
  // Held for the designer; no behaviour.
  TNotifyEvent PropertiesEvents;

  // Listener side of the repository item (through the delegate).
  void RepositoryItemRemoved(TcxEditRepositoryItem* item);
  void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* item);

protected:
  TcxCustomEdit(TComponent* owner, bool isInplace);
  // Runs `action` with the change events held; the pending ones fire after.
  template <class F>
  void WithChangeEventsLocked(F&& action) {
    LockChangeEvents(true);
    try {
      action();
    } catch (...) {
      LockChangeEvents(false);
      throw;
    }
    LockChangeEvents(false);
  }
  // Posts the value when ImmediatePost asks and it validates.
  void PostIfImmediate();
  // Descendants with an inner control call this at the end of their
  // constructor, when their GetInnerEditClass answers.
  void ConstructInnerEdit();
  virtual TClass GetInnerEditClass() const { return nullptr; }
  virtual void CreateInnerEdit(IcxCustomInnerEdit*& innerEdit);
  virtual void InitializeInnerEdit();
  virtual void HookInnerEditWndProc();
  virtual void UnhookInnerEditWndProc();
  virtual void InnerEditWndProc(TMessage& message);
  virtual bool IsClickEnabledWhileLoading() { return false; }
  // A new menu the editor owns, or nullptr; text editors offer one.
  virtual TPopupMenu* GetDefaultPopupMenu() { return nullptr; }
  // An auto-sizing editor (not while loading) takes its computed height
  // whatever height is asked; the width is free. False refuses the change.
  virtual bool CanResize(int& newWidth, int& newHeight);
  virtual void UpdatePressedButton(TcxCustomEditViewInfo* oldViewInfo);
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void Click() override;
  void DoMouseLeave(TControl* control) override;
  void CreateHandle() override;
  void ThemeChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  void ReadState(TReader& reader) override;
  void Loaded() override;

  virtual bool CanEdit() { return true; }
  virtual bool CanKeyDownModifyEdit(uint16_t, TShiftState) { return false; }
  virtual bool CanKeyPressModifyEdit(wchar_t) { return false; }
  virtual void ChangeHandler(TObject* sender);
  virtual void DoChange();
  virtual void DoEditValueChanged();
  virtual void DoEditKeyDown(uint16_t& key, TShiftState shift);
  virtual void DoEditKeyPress(wchar_t& key);
  virtual void DoEditKeyUp(uint16_t&, TShiftState) {}
  virtual void HandleValidationError(const std::string& errorText);
  // The editor, a parent or its form is being freed, or the form closed
  // around the editor is ending its edit.
  bool GoingAway();
  virtual std::string InternalGetText() { return {}; }
  virtual void InternalSetDisplayValue(const Variant&) {}
  virtual void InternalSetEditValue(const Variant& value, bool validateEditValue);
  virtual void SetDisplayValue(const Variant& value);
  virtual bool IsClickKey(uint16_t key, TShiftState shift);
  virtual bool IsValidChar(wchar_t key);
  virtual void PropertiesChanged(TObject* sender);
  virtual void ActivePropertiesChanged() {}
  virtual void ActivePropertiesChanging() {}
  virtual void SetInnerEditDisplayValue(const Variant&) {}
  virtual void UpdateDisplayValue() {}
  virtual void UpdateDrawValue() {}
  virtual void UpdateEditValue() {}
  virtual bool ValidateKeyDown(uint16_t& key, TShiftState shift);
  virtual bool ValidateKeyPress(wchar_t& key);
  virtual void BeginPosting() { FPosting = true; }
  virtual void EndPosting() { FPosting = false; }
  friend class TcxEditDataBinding;

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void FocusChanged() override;

  // The value alone, for descendants that keep it in step with their text.
  void SetEditValueField(const Variant& value) { FEditValue = value; }
  IcxCustomInnerEdit* InnerEdit() const { return FInnerEdit; }
  void SetInnerEdit(IcxCustomInnerEdit* value) { FInnerEdit = value; }
  bool IsUserAction() const { return FUserAction; }
  // Runs `action` as the user's change: it passes DoEditing and marks the
  // editor modified.
  template <class F>
  void AsUserAction(F&& action) {
    bool saved = FUserAction;
    FUserAction = true;
    try {
      action();
    } catch (...) {
      FUserAction = saved;
      throw;
    }
    FUserAction = saved;
  }

private:
  void WMCut(TMessage& message);
  void WMCopy(TMessage& message);
  void WMPaste(TMessage& message);
  void CMEditErrorText(TMessage& message);
  void CMSysColorChange(TMessage& message);
  void CMShowingChanged(TMessage& message);
  void WMContextMenu(TMessage& message);
  void WMNCCalcSize(TMessage& message);
  void CalculateEditViewInfo(const TPoint& p, int button, TShiftState shift, bool isMouseEvent);
  bool IsStreaming() const;
  void AttachOwnProperties(bool notify);
  void ReleaseErrorBlocks();

  int32_t FPressedButtonIndex = -1;
  bool FChangeEventPending = false;
  bool FEditValueChangedEventPending = false;
  int32_t FChangeEventsLockCount = 0;
  TcxCustomEditData* FEditData = nullptr;
  std::unique_ptr<TcxEditRepositoryItemListener> FRepositoryItemListener;
  bool FLastFocusState = false;
  IcxCustomInnerEdit* FInnerEdit = nullptr;
  bool FValidated = false;
  bool FIsInplace = false;
  bool FPosting = false;
  bool FUserAction = false;
  bool FInDoEditing = false;
  bool FModified = false;
  bool FModifiedAfterEnter = false;
  std::vector<std::pair<bool, bool>> FModifiedStack;
  Variant FPrevEditValue;
  Variant FEditValue;
  bool FRefocusing = false;
  // Ending the edit of a form closed around the editor: refusals reach nobody.
  bool FClosingAround = false;
  bool FAutoSize = true;
  std::unique_ptr<TcxEditDataBinding> FDataBinding;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  std::unique_ptr<TTimer> FClickTimer;
  std::unique_ptr<TWindowHook> FInnerEditHook;
  bool FAdjustingBounds = false;
  // While the window region is set: the frame is not recalculated then.
  bool FSettingRegion = false;
  std::unique_ptr<TPopupMenu> FDefaultPopupMenu;
  // The shift state of the mouse message being handled: the refresh it
  // causes uses it rather than the keyboard state read back.
  std::optional<TShiftState> FMouseEventShift;
  // Error blocks posted to itself and not yet received.
  std::vector<std::string*> FPostedErrors;
};
using TcxCustomEditClass = const TMetaClass*;

// Same variant type and equal values.
bool cxEditVarEquals(const Variant& v1, const Variant& v2);
TShiftState cxMouseButtonToShift(TMouseButton button);
// The family's codes: 0 none, 1 left, 2 right, 3 middle.
TShiftState cxMouseButtonToShiftState(int button);
// MK_SHIFT, MK_CONTROL and the MK_ flags of the held buttons.
uintptr_t cxShiftStateToMouseKeys(TShiftState shift);
// The first component up the owner chain, or nullptr.
TComponent* cxGetOwnerComponent(TPersistent* persistent);
// Each dimension raised to the other's.
void cxSizeMax(TSize& size, const TSize& size2);
bool cxIsRegionEmpty(TcxRegion* region);
void cxRegionUnion(TcxRegion* region, TcxRegion* region2);
void cxSendKeyDown(TcxCustomEdit* edit, uint16_t key);
void cxSendChar(TcxCustomEdit* edit, wchar_t ch);

}  // namespace tarnel::editors
