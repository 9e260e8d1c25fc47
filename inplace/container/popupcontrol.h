// The base of the popups an editor drops down (calendar, calculator, blob
// popup): a window owned by the editor's form that draws its own frame and
// an optional drop shadow and closes when it loses the focus; and the
// frame routines the editors' popups share.
#pragma once

#include <cstdint>

#include "inplace/container/container.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/geometry.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

class TdxInplaceEdit;

// Posted by a popup to its editor when it closes.
constexpr uint32_t WM_DXPOPUPCLOSED = 0x8065;

// Removes one pending `msg` for `window` from the queue; a WM_QUIT taken
// that way is posted again with its exit code.
void dxRemovePendingMessage(HWND window, uint32_t msg);
// Draws a popup frame into `r` and shrinks `r` to what is inside it: the
// shadow strips first (right and bottom), then the border, then with
// `grip` the square where both scroll bars meet.
void dxDrawPopupFrame(HDC dc, TRect& r, TdxPopupBorder border, int shadowSize, bool shadow, bool grip);
// dxDrawPopupFrame over the whole window, on its window DC.
void dxDrawPopupWindowFrame(HWND window, TdxPopupBorder border, bool grip, int shadowSize, bool shadow);
// With a shadow, the window keeps its rectangle less the shadow strips and
// the same moved by the shadow; without, the whole window.
void dxSetPopupShadowRegion(HWND window, bool shadow, int shadowSize);
// The frame's thickness on each side for a border.
int dxPopupBorderWidth(TdxPopupBorder border);

class TdxInplacePopupControl : public TCustomControl {
  DECLARE_CLASS(TdxInplacePopupControl, TCustomControl)
public:
  explicit TdxInplacePopupControl(TComponent* owner);

  // Hides the popup (focus back to the editor while the application is
  // active) and tells the editor it closed.
  virtual void ClosePopup(bool accept);
  // Shows the popup; the editor's form keeps its active caption.
  virtual void ShowPopup();

  TdxPopupBorder PopupBorder() const { return FPopupBorder; }
  void SetPopupBorder(TdxPopupBorder value);
  bool Shadow() const { return FShadow; }
  void SetShadow(bool value);
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int value) { FShadowSize = value; }
  bool IsPopup() const { return FIsPopup; }
  void SetIsPopup(bool value) { FIsPopup = value; }
  bool DrawFrame() const { return FDrawFrame; }
  void SetDrawFrame(bool value) { FDrawFrame = value; }
  TdxInplaceEdit* OwnerEdit() const { return FOwnerEdit; }
  void SetOwnerEdit(TdxInplaceEdit* value) { FOwnerEdit = value; }

protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;

private:
  HWND OwnerFormWindow();
  TdxPopupBorder FPopupBorder = pbDefault;
  bool FShadow = false;
  int FShadowSize = 2;
  bool FIsPopup = false;
  bool FDrawFrame = true;
  TdxInplaceEdit* FOwnerEdit = nullptr;
};

}  // namespace tarnel::inplace
