// The popup window of drop-down editors: framed by the editor's popup
// border style, optionally with a shadow, a client edge and a system panel
// holding a close button and a size grip; placed under (or above) its
// editor, resizable by the user, and handing typed characters to the
// control it hosts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/dropdown/popuplayout.h"
#include "editors/popup/popupwindowpainting.h"
#include "lookandfeel/popups/custompopup.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomDropDownEdit;

// Private message: a character typed into the editor for its open popup.
constexpr uint32_t CM_POPUPCONTROLKEY = 0x806B;

class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  DECLARE_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
public:
  using CreateArgType = TWinControl;
  // The owner control is the drop-down editor.
  explicit TcxCustomEditPopupWindow(TWinControl* ownerControl);
  ~TcxCustomEditPopupWindow() override;

  // The owner as a drop-down editor (nullptr for any other owner).
  TcxCustomDropDownEdit* Edit() const;
  TcxCustomEditPopupWindowViewInfo* EditViewInfo() const { return FEditViewInfo.get(); }

  // --- Settings copied from the editor before each opening ----------------------------------
  bool PopupAutoSize = true;
  TcxEditPopupBorderStyle BorderStyle = epbsDefault;
  bool ClientEdge = false;
  bool CloseButton = true;
  int MinHeight = 0;
  int MinWidth = 0;
  bool NativeStyle = false;
  int PopupHeight = 0;
  int PopupWidth = 0;
  bool Shadow = false;
  bool Sizeable = false;
  bool SysPanelStyle = false;
  int MinSysPanelHeight = 0;

  // Lays out the view info for the current bounds; returns the client
  // rectangle.
  virtual TRect CalculateViewInfo();
  // Sends the character to the focused window. A character typed as two
  // halves goes as its whole pair once the second half came; a half without
  // its partner goes nowhere.
  virtual void ForwardKeyChar(wchar_t ch);
  // Border extents; sizeable with a system panel, room for the close
  // button and the size grip too.
  virtual TSize GetMinSize();
  // Clamps to the minimum sizes, then lets the lookup list fit its rows;
  // false keeps the present size.
  virtual bool CanResize(int& newWidth, int& newHeight);
  // The border extents on both sides together.
  TSize GetBordersSize();

  void CalculateSize() override;
  void CalculatePosition(TPoint& p) override;
  void InitPopup() override {}

  // The user is dragging an edge or the grip.
  bool IsSizing() const { return FSizingEdges != 0; }

protected:
  // The unit handed to ForwardKeyChar made a whole character: the first
  // half of a pair is held for its partner (nothing meanwhile), a half
  // without one is dropped.
  std::wstring ForwardedCharacter(wchar_t unit);
  // Previews the keys of the hosted controls: the second half of a
  // forwarded character joins the held first half.
  void KeyPress(wchar_t& key) override;
  void DoShowing() override;
  void Paint() override;
  void AdjustClientRect(TRect& rect) override;
  void Resize() override;
  // Keys reaching a popup that holds the focus close it as they would on
  // the editor: Esc without accepting; Enter, F4, Alt+Up and Alt+Down
  // accepting.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool NeedsBackgroundErase() override { return false; }
  // The grip corner starts bottom-right before each sizing and placing.
  virtual void ResetSizeGripCorner() { FEditViewInfo->SizeGripCorner = ecoBottomRight; }

private:
  void CMPopupControlKey(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void CopyToViewInfo();
  void UpdateRegion();
  void SetCloseButtonState(int state);
  void DrawSizingFrame(const TRect& r);
  TcxEditPopupHitTestParams HitTestParams();

  std::unique_ptr<TcxCustomEditPopupWindowViewInfo> FEditViewInfo;
  uint8_t FSizingEdges = 0;
  TPoint FSizingStart;
  TRect FSizingStartBounds;
  TRect FSizingRect;
  bool FSizingFrameShown = false;
  bool FCloseButtonPressed = false;
  wchar_t FForwardedHighSurrogate = 0;
};

// Sets the window region of an editor popup: the window rectangle, or its
// shadow shape.
void cxUpdatePopupWindowRegion(TcxCustomEditPopupWindow* popup);

}  // namespace tarnel::editors
