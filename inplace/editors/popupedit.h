// The popup editor: a drop-down editor whose popup is any control the host
// supplies. At drop-down the control moves into a popup edit form, a
// top-level form that runs its own message loop until it closes; then the
// control goes back where it was. Popup forms nest, and the list of open
// ones lets closing or leaving one close those opened after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bars/popups/dropdownhelpers.h"
#include "inplace/editors/dropdownedit.h"
#include "platform/controls/forms.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Posted by the editor to itself to show its popup form.
constexpr uint32_t WM_DXSHOWPOPUPFORM = 0x8067;

enum TdxPopupEditFormBorderStyle : uint8_t { pbsDialog, pbsDialogHelp, pbsSimple, pbsSysPanel };
DECLARE_ENUM_INFO(TdxPopupEditFormBorderStyle)

class TdxInplacePopupEdit;

using TdxPopupEditCloseQueryEvent = TEventHandler<void(TObject* Sender, bool& CanClose)>;
using TdxPopupEditCloseUpEvent = TEventHandler<void(TObject* Sender, std::string& Text, bool& Accept)>;
using TdxPopupEditPopupEvent = TEventHandler<void(TObject* Sender, const std::string& EditText)>;

// The form a popup editor shows its control in: a dialog frame, or a frame
// of its own with, for pbsSysPanel, a bar holding a close button and a size
// grip in the sizing corner. Sizing is allowed only from that corner's edges.
class TdxPopupEditForm : public TCustomForm {
  DECLARE_CLASS(TdxPopupEditForm, TCustomForm)
public:
  TdxPopupEditForm();
  ~TdxPopupEditForm() override;

  // Closes the forms opened after this one, lets the editor see and change
  // the text (taken with `accept` when it may change), hides the form and
  // takes it off the open list. With `accept`, OnCloseQuery may refuse.
  virtual void ClosePopupForm(bool accept);
  // Shows the form and handles messages until it is hidden, its editor is
  // freed or the application ends.
  virtual void RunPopup();

  TdxPopupEditFormBorderStyle PopupBorderStyle() const { return FPopupBorderStyle; }
  void SetPopupBorderStyle(TdxPopupEditFormBorderStyle value);
  bool ClientEdge() const { return FClientEdge; }
  void SetClientEdge(bool value);
  bool FlatBorder() const { return FFlatBorder; }
  void SetFlatBorder(bool value);
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool value);
  TdxCorner SizingCorner() const { return FSizingCorner; }
  void SetSizingCorner(TdxCorner value) { FSizingCorner = value; }
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  void SetMinSize(int width, int height);
  int BarHeight() const { return FBarHeight; }
  // Screen rectangles of the bar's close button and grip, from the last paint.
  TRect CloseButtonRect() const { return FCloseButtonRect; }
  TRect GripRect() const { return FGripRect; }
  bool CloseHot() const { return FCloseHot; }
  bool ClosePressed() const { return FClosePressed; }
  TdxInplacePopupEdit* Editor() const { return FEditor; }
  void SetEditor(TdxInplacePopupEdit* value);

  // Whether a sizing hit-test answer (HT*) may size a form whose grip sits
  // in `corner`.
  static bool SizingAllowed(TdxCorner corner, int hitTest);

protected:
  void CreateParams(TCreateParams& params) override;
  void Deactivate() override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

private:
  bool OwnFrame() const { return FPopupBorderStyle == pbsSimple || FPopupBorderStyle == pbsSysPanel; }
  bool HasBar() const { return FPopupBorderStyle == pbsSysPanel; }
  bool BarAtTop() const { return FSizingCorner < 2; }
  bool AskCloseQuery();
  void RecreateIfAllocated();
  void RepaintFrame();
  void NCCalcSize(TMessage& m);
  void NCPaint();
  void NCHitTest(TMessage& m);
  void SetCloseHot(bool value);
  void ReleaseCloseButton();

  TdxPopupEditFormBorderStyle FPopupBorderStyle = pbsDialog;
  bool FClientEdge = false;
  bool FFlatBorder = true;
  bool FSizeable = true;
  TdxCorner FSizingCorner = 3;
  int FMinWidth = 100;
  int FMinHeight = 100;
  int FBarHeight = 0;
  int FFlatExtra = 0;
  TRect FCloseButtonRect;
  TRect FGripRect;
  bool FCloseHot = false;
  bool FClosePressed = false;
  bool FClosing = false;
  HWND FNewActive = nullptr;
  TdxInplacePopupEdit* FEditor = nullptr;
};

class TdxInplacePopupEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplacePopupEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplacePopupEdit(TComponent* owner);
  ~TdxInplacePopupEdit() override;

  // --- Virtual operations ------------------------------------------------------------------
  // Below the editor, or left-aligned to its right edge and above it where
  // the work area has no room; the grip goes to the corner away from it.
  virtual void SetPopupFormPosition(TdxPopupEditForm* form);
  virtual bool DoCloseQuery();
  // Stores the form's size (not below the minimums), then OnCloseUp.
  virtual void DoCloseUp(TdxPopupEditForm* form, std::string& text, bool& accept);
  virtual void ShowPopupForm();
  virtual void DoInitPopup();
  virtual void DoPopup();
  virtual void RestorePopupControl();
  // Moves the control into the form and sizes and places it. Raises
  // Exception "Circular referencing is not allowed" for a control that
  // holds the editor or is the form.
  virtual void InitPopupForm(TdxPopupEditForm* form);

  // --- Settings ----------------------------------------------------------------------------
  bool HideEditCursor() const { return FHideEditCursor; }
  void SetHideEditCursor(bool value);
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool value) { FPopupAutoSize = value; }
  bool PopupFormClientEdge() const { return FPopupFormClientEdge; }
  void SetPopupFormClientEdge(bool value) { FPopupFormClientEdge = value; }
  TdxPopupEditFormBorderStyle PopupFormBorderStyle() const { return FPopupFormBorderStyle; }
  void SetPopupFormBorderStyle(TdxPopupEditFormBorderStyle value) { FPopupFormBorderStyle = value; }
  const std::string& PopupFormCaption() const { return FPopupFormCaption; }
  void SetPopupFormCaption(const std::string& value) { FPopupFormCaption = value; }
  bool PopupFormFlatBorder() const { return FPopupFormFlatBorder; }
  void SetPopupFormFlatBorder(bool value) { FPopupFormFlatBorder = value; }
  bool PopupFormSizeable() const { return FPopupFormSizeable; }
  void SetPopupFormSizeable(bool value) { FPopupFormSizeable = value; }
  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* value);
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int value);
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int value);
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int value);

  // The form; nullptr before the first showing.
  TdxPopupEditForm* PopupForm() const { return FPopupForm.get(); }
  // The form's message loop is running.
  bool Shown() const { return FShown; }

  TdxPopupEditCloseQueryEvent OnCloseQuery;
  TdxPopupEditCloseUpEvent OnCloseUp;
  TNotifyEvent OnInitPopup;
  TdxPopupEditPopupEvent OnPopup;

  // --- Protocol ----------------------------------------------------------------------------
  // The form closes without accepting.
  void CloseEditPopup() override;
  bool HasEditWindow() override { return !FHideEditCursor; }
  bool IsEditFocused() override;
  bool CanRestoreText() override { return true; }
  // Posts the request to show the form.
  void DropDown() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

private:
  bool FHideEditCursor = false;
  bool FPopupAutoSize = true;
  bool FPopupFormClientEdge = false;
  TdxPopupEditFormBorderStyle FPopupFormBorderStyle = pbsDialog;
  std::string FPopupFormCaption;
  bool FPopupFormFlatBorder = true;
  bool FPopupFormSizeable = true;
  TControl* FPopupControl = nullptr;
  int FPopupHeight = 200;
  int FPopupWidth = 250;
  int FPopupMinHeight = 100;
  int FPopupMinWidth = 100;
  std::unique_ptr<TdxPopupEditForm> FPopupForm;
  bool FShown = false;
  // How the control was before it moved into the form.
  struct TSavedControl {
    TAlign Align = alNone;
    TFormBorderStyle BorderStyle = bsNone;
    TRect Bounds;
    TWinControl* Parent = nullptr;
    bool Visible = false;
  } FSaved;
  TControl* FControlInForm = nullptr;
  // Set by the destructor while the form's loop runs.
  bool* FFreeGuard = nullptr;
};

}  // namespace tarnel::inplace
