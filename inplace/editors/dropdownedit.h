// The drop-down editor: the mask editor with a strip of buttons along its
// edges and, in descendants, a popup it drops down below itself. It fixes
// for every descendant how buttons are laid out, hit-tested, pressed,
// clicked and painted, and the popup protocol: who opens it, where it
// goes, which keys and clicks open and close it, how keys reach it while
// it is open, and what closing with and without accepting means.
#pragma once

#include <cstdint>
#include <memory>

#include "inplace/container/container.h"
#include "inplace/editors/editbutton.h"
#include "inplace/editors/maskedit.h"
#include "inplace/namespace.h"

class TBitmap;

namespace tarnel::inplace {

// Posted by the editor to itself to open its popup.
constexpr uint32_t WM_DXDROPDOWN = 0x8066;

using TdxCloseUpEvent = TEventHandler<void(TObject* Sender, Variant& Value, bool& Accept)>;

// The text editor's paint snapshot plus the button strip.
class TdxDropDownEditViewData : public TdxTextEditViewData {
  DECLARE_CLASS(TdxDropDownEditViewData, TdxTextEditViewData)
public:
  int ButtonCount = 0;
  TdxEditButtonInfos Buttons{};
  TBitmap* ButtonGlyph = nullptr;  // nullptr when the editor's glyph is empty
  bool HideButtons = false;
  int ActiveButton = -1;
  int PressedButton = -1;
};

class TdxInplaceDropDownEdit : public TdxInplaceMaskEdit {
  DECLARE_CLASS(TdxInplaceDropDownEdit, TdxInplaceMaskEdit)
public:
  explicit TdxInplaceDropDownEdit(TComponent* owner);
  ~TdxInplaceDropDownEdit() override;

  // --- The drop-down protocol (virtual) --------------------------------------------------
  // Places `popup` below the editor (or above it where there is more room),
  // aligned by PopupAlignment; with `widen`, never narrower than the editor.
  virtual void SetPopupBounds(TControl* popup, bool widen);
  // Hides the popup; with `accept` takes its value.
  virtual void CloseUp(bool accept) {}
  virtual void DoButtonDown(bool fromClientArea, int index);
  // A pressed button released over itself.
  virtual void DoButtonClick(int index) {}
  virtual void DoCloseUp(Variant& value, bool& accept);
  // Alt+Up, Alt+Down and F4 open or close; Enter and Esc close an open popup.
  virtual void HandleDropDownKey(uint16_t& key, TShiftState shift);
  virtual void StepValue(int delta, bool cyclic) {}
  // Opens the popup: fires DoEditButtonClick, prepares, places and shows it.
  virtual void DropDown() {}
  // OnEditButtonClick, then OnDropDown.
  virtual void DoEditButtonClick();
  virtual void SearchList(const std::string& text) {}
  virtual void CalcButtons(TdxDropDownEditViewData* viewData);
  virtual int GetButtonWidth(TdxDropDownEditViewData* viewData, const TdxEditButtonInfo& button);

  // --- Settings -------------------------------------------------------------------------------
  // Created empty on first read.
  TBitmap* ButtonGlyph();
  // nullptr or an empty bitmap frees the glyph; otherwise it takes a copy.
  void SetButtonGlyph(TBitmap* value);
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int value) { FDropDownRows = value; }
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int value) { FDropDownWidth = value; }
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool value) { FImmediateDropDown = value; }
  bool ImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool value) { FImmediatePopup = value; }
  TAlignment PopupAlignment() const { return FPopupAlignment; }
  void SetPopupAlignment(TAlignment value) { FPopupAlignment = value; }
  TdxPopupBorder PopupBorder() const { return FPopupBorder; }
  void SetPopupBorder(TdxPopupBorder value) { FPopupBorder = value; }

  // --- State ------------------------------------------------------------------------------------
  // True posts the drop-down request, false closes without accepting.
  void SetDroppedDown(bool value);
  // The popup exists, is shown, and has the focus or gets the keys.
  bool IsPopupActive();
  // PopupBorder, or for pbDefault what the container (or the border style) says.
  TdxPopupBorder GetPopupBorder();
  int ActiveButton() const { return FActiveButton; }
  void SetActiveButton(int index);
  int PressedButton() const { return FPressedButton; }
  void ReleasePressedButton();
  TWinControl* ActiveList() const { return FActiveList; }
  bool ListVisible() const { return FListVisible; }
  // The mouse-up handler of list popups: a left release inside the list
  // accepts, outside it cancels.
  void ListMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

  TdxCloseUpEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnEditButtonClick;

  // --- Protocol ----------------------------------------------------------------------------------
  TdxEditViewData* CreateViewData(bool fromData) override;
  bool HandlesMouseWheel() override { return true; }
  void SetHot(bool value) override;
  void DoEditShown() override;
  // Closes an open popup (CloseUp without accepting; a popup control
  // that outlives that closes as it does when it loses the focus).
  void CloseEditPopup() override;
  // Closes the popup first: a popup never outlives its shown editor.
  void HideEdit() override;
  bool IsEditFocused() override;
  void DoHostMouseDown(int x, int y) override;
  void DoHostMouseUp() override;
  void ShowEditWindow() override;
  void CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) override;
  void DrawBorder(HDC dc, const TdxEditDrawInfo& drawInfo, TdxEditViewData* viewData) override;
  TClass GetViewDataClass() const override { return &TdxDropDownEditViewData::StaticClass(); }

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;
  void SetActiveList(TWinControl* value) { FActiveList = value; }
  void SetListVisible(bool value) { FListVisible = value; }
  // Places the list window `list` below the editor (widened to it), shows
  // it on top without taking the activation and marks the list visible.
  void ShowPopupList(TWinControl* list);
  // Ends any mouse capture, gives the focus back to the editor, hides the
  // list window `list` and marks the list hidden.
  void HidePopupList(TWinControl* list);
  bool RouteKeysToList() const { return FRouteKeysToList; }
  void SetRouteKeysToList(bool value) { FRouteKeysToList = value; }
  bool SearchStyle() const { return FSearchStyle; }
  void SetSearchStyle(bool value) { FSearchStyle = value; }
  // A click in the text area opens the popup (image, blob and popup editors).
  bool ImmediatePopupStyle() const { return FImmediatePopupStyle; }
  void SetImmediatePopupStyle(bool value) { FImmediatePopupStyle = value; }

private:
  // The button under a window-relative point, or -1.
  int ButtonAt(const TPoint& windowPoint);
  void RepaintButtons();
  bool RouteKeyMessage(TMessage& message);

  int FActiveButton = -1;
  std::unique_ptr<TBitmap> FButtonGlyph;
  int FDropDownRows = 7;
  int FDropDownWidth = 0;
  bool FImmediateDropDown = true;
  bool FImmediatePopup = false;
  TAlignment FPopupAlignment = taLeftJustify;
  TdxPopupBorder FPopupBorder = pbDefault;
  int FPressedButton = -1;
  TWinControl* FActiveList = nullptr;
  bool FListVisible = false;
  bool FRouteKeysToList = true;
  bool FSearchStyle = false;
  bool FImmediatePopupStyle = false;
};

// Focuses the editor when it is not focused, can take the focus, has a
// visible window and the application is active.
void dxFocusEditor(TdxInplaceEdit* editor);

}  // namespace tarnel::inplace
