// A borderless native list box hosted by a container: it forwards its
// input to the container and covers its native scroll bars with the
// family's own.
#pragma once

#include <memory>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/listbox.h"

namespace tarnel::lookandfeel {

class TcxContainer;

// Lays a family scroll bar over a native one of `nativeWindow` (horizontal
// or vertical): shown at the native bar's place in `host`'s client
// coordinates, enabled like it (and like `host`), with its range, page and
// position; hidden with empty bounds when the native bar is not shown or
// lies outside `host`. False when the bar ends up hidden.
bool cxUpdateScrollBarFromNative(TcxScrollBar* bar, HWND nativeWindow, bool horizontal, TWinControl* host);

class TcxCustomInnerListBox : public TCustomListBox {
  DECLARE_CLASS(TcxCustomInnerListBox, TCustomListBox)
public:
  explicit TcxCustomInnerListBox(TComponent* owner);
  ~TcxCustomInnerListBox() override;

  TcxContainer* Container() const { return FContainer; }
  void SetContainer(TcxContainer* value) { FContainer = value; }
  TcxCanvas* CxCanvas() const { return FCxCanvas.get(); }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }

  // Lays the family's bars over the native ones (nothing while locked,
  // being destroyed, or without GetScrollBarInfo).
  void UpdateScrollBars();
  // Between the two visible bars, in the list box's window coordinates;
  // empty unless both show.
  TRect GetSizeGripRect();
  void Click() override;
  void DblClick() override;
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
  void UpdateBar(TcxScrollBar* bar, bool horizontal);
  void BarScroll(TcxScrollBar* bar, TScrollCode code, int& position);
  TcxContainer* FContainer = nullptr;
  std::unique_ptr<TcxCanvas> FCxCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxScrollBar* FHScrollBar = nullptr;
  TcxScrollBar* FVScrollBar = nullptr;
  int FScrollBarLock = 0;
  bool FCalculatingScrollBars = false;
};

}  // namespace tarnel::lookandfeel
