// The rules that size, place and resize an editor's popup, as plain
// functions of rectangles and settings: the popup window applies them, and
// tests check them without windows.
#pragma once

#include <cstdint>
#include <vector>

#include "editors/painting/editorparts.h"
#include "platform/classes/alignment.h"
#include "platform/graphics/geometry.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// What the size of a popup depends on.
struct TcxEditPopupSizeParams {
  bool AutoSize = true;
  bool Sizeable = false;
  int PopupWidth = 0;   // 0: the editor's width
  int PopupHeight = 0;  // 0: automatic
  int MinWidth = 0;
  int MinHeight = 0;
  int EditorWidth = 0;
  TSize Content;  // the content's own size (auto size)
  TSize Borders;  // border extents, both sides together
  TSize MinSize;  // the window's own minimum (GetMinSize)
};

TSize cxCalculateEditPopupSize(const TcxEditPopupSizeParams& p);

// The corner of the size grip for a popup at `popup` (screen) beside an
// editor at `editor` within the work area: bottom row below the editor,
// right column by the alignment rules.
TcxEditCorner cxEditPopupSizeGripCorner(const TRect& popup, const TRect& editor, const TRect& workArea,
                                        TAlignment alignment);

// Which edges a press moves: a set of the four sides.
enum : uint8_t { cxSizeLeft = 1, cxSizeTop = 2, cxSizeRight = 4, cxSizeBottom = 8 };

struct TcxEditPopupHitTestParams {
  TSize Window;              // the popup's size
  TRect SizingRegion;        // within the border (content and system panel)
  TRect SizeGrip;            // empty without a grip
  TcxEditCorner Corner = ecoBottomRight;
  int BandWidth = 0;         // the sizing band along the window's edge
};

// The edges a press at p (window coordinates) would move; 0 for none.
uint8_t cxEditPopupSizingHitTest(const TcxEditPopupHitTestParams& p, const TPoint& pt);
// The cursor of a sizing direction (crDefault for none).
int cxEditPopupSizingCursor(uint8_t edges);

// A drag step: the moving edges of `start` follow the pointer's movement
// since the press; the others stay.
TRect cxEditPopupDragRect(const TRect& start, uint8_t edges, const TPoint& delta);
// With a size grip shown, a right or bottom edge dragged outwards stays
// put while the pointer is still inside the popup (`start`, screen) but not
// in the grip (`grip`, screen; empty without one): it only follows once
// the pointer has left the popup.
TRect cxEditPopupHoldOutwardEdges(const TRect& dragged, const TRect& start, const TRect& grip, const TPoint& pointer);
// Keeps a dragged popup beside its editor (its left edge at most the
// editor's right edge - 1, its right edge at least the editor's left + 1)
// and inside the work area.
TRect cxEditPopupLimitDragRect(const TRect& r, uint8_t edges, const TRect& editor, const TRect& workArea);

// The rectangles whose union is the popup's window region (window
// coordinates): the whole window, or with a shadow the window less the
// shadow joined with the same shifted by the shadow, less the strip of the
// bottom shadow over the editor when the popup lies above it.
// `editorLeft`/`editorRight` are the editor's edges in window coordinates.
struct TcxEditPopupRegion {
  std::vector<TRect> Include;
  std::vector<TRect> Exclude;
};
TcxEditPopupRegion cxEditPopupWindowRegion(const TSize& window, bool shadow, bool gripInTopRow, int editorLeft,
                                           int editorRight);

}  // namespace tarnel::editors
