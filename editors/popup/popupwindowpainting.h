// The layout and painting of editors' drop-down windows: border and
// client-edge widths, the system panel with its size grip and close
// button, and the frame, shadow and panel drawing.
#pragma once

#include <cstdint>

#include "editors/painting/editorparts.h"
#include "editors/styles/editstyle.h"
#include "lookandfeel/painters/painters.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/object.h"
#include "editors/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::editors {

// The computed layout of a drop-down window, at the window's origin.
class TcxCustomEditPopupWindowViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomEditPopupWindowViewInfo, TObject)
public:
  // Settings the window takes from its editor.
  TRect Bounds;  // the window rectangle at the origin
  TcxEditPopupBorderStyle BorderStyle = epbsDefault;
  bool ClientEdge = false;
  bool CloseButton = false;
  bool NativeStyle = false;
  bool Shadow = false;
  bool Sizeable = false;
  bool SysPanelStyle = false;
  int MinSysPanelHeight = 0;
  TcxEditCorner SizeGripCorner = ecoBottomRight;
  TcxCustomLookAndFeelPainterClass Painter = nullptr;

  // What cxCalculatePopupWindowViewInfo computes.
  TRect ClientRect;
  TRect SizingRegionBounds;
  TRect SysPanelRect;
  TRect SizeGripSizingRect;
  TRect SizeGripRect;
  TRect CloseButtonRect;
  int CloseButtonState = 1;  // 1 normal, 2 hot, 3 pressed
  int CloseButtonNativeState = 0;
  int SizingOffset = 0;

  // The grip sits in the bottom row (the window lies below its owner).
  bool GripAtBottom() const { return SizeGripCorner == ecoBottomLeft || SizeGripCorner == ecoBottomRight; }
  bool GripAtRight() const { return SizeGripCorner == ecoTopRight || SizeGripCorner == ecoBottomRight; }
};

int cxGetPopupBorderWidth(TcxCustomEditPopupWindowViewInfo* viewInfo, bool withClientEdge);
int cxGetPopupSysPanelMinHeight(TcxCustomEditPopupWindowViewInfo* viewInfo);
// The panel's height: its minimum, or the window's own minimum when larger.
int cxGetPopupSysPanelHeight(TcxCustomEditPopupWindowViewInfo* viewInfo);
// Widths taken by border, client edge, shadow and system panel on each side.
TRect cxGetPopupWindowExtent(TcxCustomEditPopupWindowViewInfo* viewInfo);
void cxCalculatePopupWindowViewInfo(TcxCustomEditPopupWindowViewInfo* viewInfo);
// Draws the frame and leaves r one pixel inside the last frame line.
void cxDrawPopupWindowFrame(TcxCanvas* canvas, TcxCustomEditPopupWindowViewInfo* viewInfo, TRect& r);
void cxDrawPopupWindow(TcxCanvas* canvas, TcxCustomEditPopupWindowViewInfo* viewInfo);

}  // namespace tarnel::editors
