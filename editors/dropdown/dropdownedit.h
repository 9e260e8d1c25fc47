// The drop-down editor: a masked editor with a drop-down button that opens
// a popup window under (or above) it. It decides when the popup opens and
// closes (button, Alt+Down, F4, typing, Enter, Esc, focus loss), hands the
// popup its settings, and accepts and posts what was chosen there.
#pragma once

#include <cstdint>
#include <memory>

#include "editors/core/editdatabinding.h"
#include "editors/dropdown/dropdownproperties.h"
#include "editors/masks/maskedit.h"
#include "editors/textedit/innertextedit.h"
#include "editors/textedit/texteditview.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomDropDownEdit;
class TcxCustomEditPopupWindow;

// Private message: the editor runs DropDown (sent to itself).
constexpr uint32_t CM_DROPDOWNBYKEY = 0x8067;

// The text control inside drop-down editors. Releasing Alt drops the
// characters still queued for it: Alt+Down typed on the numeric keypad
// opens the popup and must not also type the character the keypad code
// composes. It shows a hint only when its editor would.
class TcxCustomDropDownInnerEdit : public TcxCustomInnerTextEdit {
  DECLARE_CLASS(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)
public:
  using CreateArgType = TComponent;
  using TcxCustomInnerTextEdit::TcxCustomInnerTextEdit;
  void WndProc(TMessage& message) override;

protected:
  void KeyUp(uint16_t& key, TShiftState shift) override;
};

// The popup's look: an in-place editor's popup follows the editor style's
// look and feel; a standalone one takes its kind from the first button's
// style, and its native flag from the editor's view info.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
  DECLARE_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
public:
  explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* edit);
  TcxLookAndFeelKind GetEffectiveKind() const override;
  bool GetEffectiveNativeStyle() const override;
  // Re-reads both values and notifies the popup when either changed.
  void Refresh();

private:
  TcxCustomDropDownEdit* FEdit;
  TcxLookAndFeelKind FLastKind;
  bool FLastNative;
};

// What an in-place drop-down editor keeps for its column between
// activations: the popup size the user chose.
class TcxCustomDropDownEditData : public TcxCustomEditData {
  DECLARE_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
public:
  using TcxCustomEditData::TcxCustomEditData;
  bool PopupSizeChanged = false;
  int Width = 0;
  int Height = 0;
};

// The view data of drop-down editors: the drop-down button shows pressed
// while the popup is open and is not pressed again then; the fixed-list
// style draws its whole text selected while focused and closed.
class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  bool CanPressButton(TcxCustomEditViewInfo* viewInfo, int buttonVisibleIndex) override;
  bool IsButtonPressed(TcxCustomEditViewInfo* viewInfo, int buttonVisibleIndex) override;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;

  bool HasPopupWindow = false;
  bool PopupButtonDown = false;
};

// The class-level answers of drop-down editors.
class TcxCustomDropDownEditMeta : public TcxCustomEditMeta {
public:
  using TcxCustomEditMeta::TcxCustomEditMeta;
  // Drop-down editors use every style value: buttons and popups included.
  TcxContainerStyleValues GetUnusedStyleValues() const override { return {}; }
};

class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS_META(TcxCustomDropDownEdit, TcxCustomMaskEdit, TcxCustomDropDownEditMeta)
public:
  explicit TcxCustomDropDownEdit(TComponent* owner);
  ~TcxCustomDropDownEdit() override;

  TcxCustomDropDownEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomMaskEdit::ActiveProperties());
  }
  TcxCustomDropDownEditProperties* Properties() {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomMaskEdit::Properties());
  }
  TClass GetPropertiesClass() const override;
  TClass GetInnerEditClass() const override;

  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow.get(); }
  TcxEditPopupControlLookAndFeel* PopupControlsLookAndFeel() const { return FPopupLookAndFeel.get(); }
  bool DroppedDown() { return HasPopupWindow(); }
  // True opens the popup (DropDown), false closes it without accepting.
  void SetDroppedDown(bool value);
  bool HasPopupWindow() override;
  bool PopupButtonDown() const { return FPopupButtonDown; }
  bool PopupResized() const { return FPopupResized; }
  void SetPopupResized(bool value) { FPopupResized = value; }
  bool IsEditFocused() override;

  // --- The popup's course ---------------------------------------------------------------------
  virtual bool CanDropDown() { return false; }
  // Nothing unless open; with accept the value chosen in the popup is
  // taken (and posted when ImmediatePost asks).
  virtual void CloseUp(bool accept);
  virtual void DropDown();
  virtual TWinControl* GetPopupFocusedControl();
  // The content's own size (auto-sized popups); none here.
  virtual TSize GetPopupContentSize() { return {0, 0}; }
  virtual void InitializeLookupData();
  virtual void InitializePopupWindow();
  virtual void PositionPopupWindowContents(const TRect& clientRect);
  virtual void SetupPopupWindow();

  // --- Overrides ------------------------------------------------------------------------------
  bool IsLookupNavigationAllowed(bool byMouseWheel) override;
  void Activate(TcxCustomEditData*& editData) override;
  void ActivateByKey(wchar_t key, TcxCustomEditData*& editData) override;
  void ActivateByMouse(TShiftState shift, int x, int y, TcxCustomEditData*& editData) override;
  bool Deactivate() override;
  bool CanForwardActivationKey(wchar_t key) override;
  TClass GetEditDataClass() const override { return &TcxCustomDropDownEditData::StaticClass(); }
  void InitializeEditData() override;
  void InitializeViewData(TcxCustomEditViewData* viewData) override;
  bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) override;
  void DoButtonDown(int buttonVisibleIndex) override;

protected:
  // Without constructInner a descendant makes the inner edit itself (by
  // ConstructDropDownEdit at the end of its constructor).
  TcxCustomDropDownEdit(TComponent* owner, bool constructInner);
  void ConstructDropDownEdit();
  virtual void CreatePopupWindow();
  virtual void DoInitPopup();
  virtual void DoPopup();
  virtual void PopupWindowClosed(TObject* sender);
  virtual void PopupWindowShowed(TObject* sender);
  virtual void PopupWindowCloseQuery(TObject* sender, bool& canClose);
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEditKeyPress(wchar_t& key) override;
  bool IsClickKey(uint16_t key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void DoExit() override;
  void PropertiesChanged(TObject* sender) override;
  void CreateHandle() override;
  void WndProc(TMessage& message) override;
  void ThemeChanged() override;
  void ApplyStyle() override;

private:
  void SetPopupButtonDown(bool value);
  std::unique_ptr<TcxEditPopupControlLookAndFeel> FPopupLookAndFeel;
  std::unique_ptr<TcxCustomEditPopupWindow> FPopupWindow;
  bool FPopupButtonDown = false;
  bool FPopupResized = false;
  bool FActivatingByMouse = false;
  // The press that just closed the popup through the outside-click hook
  // must not open it again.
  bool FClosedByThisPress = false;
  // What the editor showed when the popup opened: Esc on the popup gives
  // it back.
  std::string FTextBeforeDropDown;
  // A character typed while the popup was open: Esc keeps the text then.
  bool FTypedSinceDropDown = false;
};

}  // namespace tarnel::editors
