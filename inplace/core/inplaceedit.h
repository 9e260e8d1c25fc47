// The in-place editor protocol: the base window of every editor of the
// library. A container (the owner) places it over a cell, feeds it a value,
// lets the user type, reads the value back and hides it; standalone it sits
// on a form like any control. It also paints cells without a window from a
// snapshot (view data), so that inactive cells look like the open editor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/core/editviewdata.h"
#include "inplace/styles/editstyle.h"
#include "platform/controls/wincontrol.h"
#include "platform/rtl/exceptions.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TCustomdxContainer;
class TdxEditDataDefinition;

// A value the editor refused; carries only its message.
DECLARE_EXCEPTION(EdxEditInvalidInput, Exception)

using TdxEditValidateEvent = TEventHandler<void(TObject* Sender, std::string& ErrorText, bool& Accept)>;

// Bits of the stored values: each records a setting made explicitly.
namespace dxStoredValue {
constexpr uint16_t Alignment = 1;
constexpr uint16_t MaxLength = 2;
constexpr uint16_t EditMask = 4;
constexpr uint16_t ReadOnly = 0x40;
} // namespace dxStoredValue

class TdxInplaceEdit : public TWinControl, public IdxStyledEdit {
  DECLARE_CLASS(TdxInplaceEdit, TWinControl)
public:
  explicit TdxInplaceEdit(TComponent* owner);
  ~TdxInplaceEdit() override;

  // --- Protocol (virtual, in the order descendants meet them) ---------------------------
  // Null empties the text; anything else becomes its text.
  virtual void SetEditValue(const Variant& value);
  virtual void LoadDataSettings();
  virtual void GetDrawValue(Variant& value, bool fromData);
  // The text as a string (never Null).
  virtual void GetEditValue(Variant& value);
  virtual void LoadEditValue();
  virtual void DoFocusRequest(bool& focused);
  virtual void DataChanged();
  // Validates, then hands the value to the data definition.
  virtual void PostEditValue();
  virtual bool CanAcceptChar(wchar_t ch);
  virtual void DoChange();
  // The data definition to own; none in this library.
  virtual TdxEditDataDefinition* CreateDataDefinition() { return nullptr; }
  virtual TdxEditViewData* CreateViewData(bool fromData);
  virtual void DoFocusChanged();
  virtual bool CanModify();
  virtual bool KeepsEditorOpen() { return false; }
  virtual TClass GetEditStyleClass() const { return &TdxEditStyle::StaticClass(); }
  virtual bool GetModified() { return FModified; }
  // Backspace, Delete, Shift+Insert, Ctrl+V and Ctrl+X.
  virtual bool IsModifyingKey(uint16_t key, TShiftState shift);
  virtual bool IsCtrlOnlyPressed();
  virtual bool InvalidatesOnFocusChange() { return !HasEditWindow(); }
  virtual bool HandlesMouseWheel() { return false; }
  virtual bool WantsTabKey() { return false; }
  virtual void MoveToAdjacentColumn(bool prior);
  // Puts back the value and modified flag kept at activation: the text,
  // or for an editor whose text cannot be restored, what
  // RestoreStartValue puts back.
  virtual void RestoreValue();
  virtual void SetActive(bool value);
  virtual void DoSetAlignment(TAlignment value);
  virtual void DoSetReadOnly(bool value) { FReadOnly = value; }
  virtual void SetModified(bool value) { FModified = value; }
  virtual void SetHot(bool value) { FHot = value; }
  // Relayout, then repaint; every style notification ends here.
  void LayoutChanged() override;
  virtual void DoEditShown() {}
  virtual bool CanEditValue();
  virtual TAlignment GetDefaultAlignment() { return taLeftJustify; }
  virtual bool GetDefaultReadOnly();
  virtual bool GetDataReadOnly();
  virtual void HandleF2() {}
  virtual void DoKillFocus(TMessage& message);
  virtual void GetValueText(std::string& s) { s = GetText(); }
  virtual void HideEdit();
  // Closes a popup the editor has open as a close without a choice does;
  // a host calls it before it reads the value. The base has no popup.
  virtual void CloseEditPopup() {}
  virtual bool HasEditWindow() { return false; }
  virtual bool ValidatesOnEnter() { return false; }
  virtual bool IsEditFocused() { return Focused(); }
  virtual bool DrawsWhenInactive();
  virtual bool IsHot() { return FHot || (Focused() && Enabled()); }
  virtual bool CanShowButtons();
  virtual bool CanRestoreText() { return HasEditWindow(); }
  virtual bool IsTextEditor() { return HasEditWindow(); }
  virtual void DoHostMouseDown(int x, int y) {}
  virtual void DoHostMouseUp() {}
  virtual void RestoreDefaults();
  virtual void SelectAll() {}
  // Puts a text into the open editor (when it may change) and marks it modified.
  virtual void ReplaceText(const std::string& s);
  virtual void ShowEditWindow();
  // Raises EdxEditInvalidInput when OnValidate refuses a modified value;
  // under the close flag the refused value is dropped (CancelEdit) instead.
  virtual void ValidateEdit();
  virtual void CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo);
  // Border and content; removes the painted area from `region` when given.
  virtual void DrawEdit(HDC dc, HRGN region, TdxEditViewData* viewData);
  virtual void DrawBorder(HDC dc, const TdxEditDrawInfo& drawInfo, TdxEditViewData* viewData);
  // The content; `windowPaint` when the window's own paint asks.
  virtual bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData);
  virtual TCursor GetCursorAt(int x, int y, TdxEditViewData* viewData);
  virtual int GetEditHeight(TdxEditViewData* viewData);
  virtual void GetContentSize(TdxEditViewData* viewData, TRect& size) { size = TRect{}; }
  virtual TClass GetViewDataClass() const { return &TdxEditViewData::StaticClass(); }
  virtual bool IsInplace() { return true; }

  // --- Settings -------------------------------------------------------------------------
  TAlignment Alignment() const { return FAlignment; }
  // Stored-values bit 1, then DoSetAlignment.
  void SetAlignment(TAlignment value);
  bool GetReadOnly();
  // Stored-values bit 0x40, then DoSetReadOnly.
  void SetReadOnly(bool value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  TRect TextOffsets() const { return FTextOffsets; }
  // Recreates the window when they change.
  void SetTextOffsets(const TRect& offsets);
  TdxEditStyle* Style();
  void SetStyle(TdxEditStyle* value) { Style()->Assign(value); }
  TdxEditStyleController* StyleController() const override { return FStyleController; }
  void SetStyleController(TdxEditStyleController* value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  uint16_t StoredValues() const { return FStoredValues; }
  void SetStoredValues(uint16_t value) { FStoredValues = value; }
  TAlignment DataAlignment() const { return FDataAlignment; }
  bool Active() const { return FActive; }
  bool Hot() const { return FHot; }
  bool WindowShown() const { return FWindowShown; }
  // Set by the container while it closes the editor.
  bool CloseFlag() const { return FCloseFlag; }
  void SetCloseFlag(bool value) { FCloseFlag = value; }
  // Message time of the container click that opened the editor.
  uint32_t ClickTime() const { return FClickTime; }
  void SetClickTime(uint32_t value) { FClickTime = value; }
  // The owned data definition; nullptr when CreateDataDefinition gave none.
  TdxEditDataDefinition* DataDefinition();

  // --- Hosting ----------------------------------------------------------------------------
  // The owner when in place, else nullptr.
  TCustomdxContainer* GetContainer();
  void LockEditShown() { ++FShowLock; }
  void UnlockEditShown() { --FShowLock; }
  // Shows the editor over `r` (inflated by 2) and focuses it; DoEditShown
  // the first time it shows, unless LockEditShown holds.
  void ShowEdit(const TRect& r);
  void LockValidate();
  void UnlockValidate();
  // Esc: the data definition resets, else RestoreValue.
  void CancelEdit();
  void RecalcBounds();
  void InvalidateEdit();

  void Loaded() override;
  void DefineProperties(TFiler& filer) override;
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  void WndProc(TMessage& message) override;

  TNotifyEvent OnChange;
  TdxEditValidateEvent OnValidate;

protected:
  // The settings that depend on IsInplace; the constructor applies them, and
  // a descendant answering IsInplace differently applies them again.
  void ApplyPlacementSettings();
  void Notification(TComponent* component, TOperation operation) override;
  void PaintWindow(HDC dc) override;
  void PaintNonClientTo(HDC dc) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void DblClick() override;
  // The region the window keeps: none, or the border and shadow rectangles.
  HRGN CreateEditRegion(const TdxEditDrawInfo& drawInfo);
  // Relayout on focus and hot changes when the look depends on them.
  void FocusLayoutChanged();
  // The value beside its text, kept at activation; an editor whose value
  // the text does not hold keeps it here and puts it back, answering
  // true, in RestoreStartValue. The base keeps only the text.
  virtual void KeepStartValue() {}
  virtual bool RestoreStartValue() { return false; }
  bool Destroying() const { return ComponentState().Contains(csDestroying); }

  bool FModified = false;
  bool FReadOnly = false;
  bool FInternalChanging = false;

private:
  void WMSetFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMPaint(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMNCCalcSize(TMessage& m);
  void WMNCPaint(TMessage& m);
  void WMSize(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMMouseWheel(TMessage& m);
  void WMLButtonDown(TMessage& m);
  void WMKeyDown(TMessage& m);
  void WMEditCommand(TMessage& m);
  void WMImeComposition(TMessage& m);
  void CMEnter(TMessage& m);
  void CMExit(TMessage& m);
  void CMLayoutChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMTextChanged(TMessage& m);
  void CMShowingChanged(TMessage& m);
  bool LooksFocusDependent();
  bool IsAutoSized() { return FAutoSize && !IsInplace(); }

  bool FActive = false;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TAlignment FDataAlignment = taLeftJustify;
  std::unique_ptr<TdxEditDataDefinition> FDataDefinition;
  bool FDataDefinitionMade = false;
  int FShowLock = 0;
  TRect FTextOffsets;
  bool FPrevModified = false;
  std::string FPrevText;
  bool FHot = false;
  std::unique_ptr<TdxEditStyle> FStyle;
  TdxEditStyleController* FStyleController = nullptr;
  bool FTransparent = false;
  bool FWindowShown = false;
  int FValidateLock = 0;
  bool FCloseFlag = false;
  uint16_t FStoredValues = 0;
  uint32_t FClickTime = 0;
};

}  // namespace tarnel::inplace
