// The tree list's drawing routines: header backgrounds and cells with their
// sort and drop-down marks, indicator cells, cell and preview text, focus
// marks, the bottom panel's close button and centred images.
#pragma once

#include <string>

#include "platform/classes/alignment.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

class TBitmap;
class TCustomImageList;

namespace tarnel::treelist {

// The text format flags of header, cell and preview texts.
unsigned dxHeaderTextFlags(bool multiLine, TAlignment alignment);
unsigned dxCellTextFlags(bool multiLine, bool endEllipsis, TAlignment alignment);
inline constexpr unsigned dxPreviewTextFlags = DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS;

// Edge kinds of a header cell by its place in its row: none for a lone
// cell, 2 for the first, 1 for the last and 3 for one in the middle.
int dxHeaderEdgeKind(bool first, bool last);

// Draws the header's background and edges and insets `r` to what is left.
void dxDrawHeaderBack(HDC dc, TRect& r, HBRUSH brush, TdxTreeListLook look, int edgeKind, bool pressed);
void dxDrawHeaderButton(HDC dc, TRect r, HBRUSH brush, TdxTreeListLook look, bool pressed);
// A header cell drawn into `bitmap` (grown to the rectangle) with the
// font and text colour, then copied to `clip`.
struct TdxHeaderCellParams {
  TRect Rect;
  TRect Clip;
  int DropDownState = 0;
  TdxTreeListLook Look = TdxTreeListLook::Standard;
  int EdgeKind = 0;
  TBitmap* Glyph = nullptr;
  TdxTreeListColumnSort Sort = csNone;
  TAlignment Alignment = taLeftJustify;
  bool MultiLine = false;
  bool Pressed = false;
  std::string Text;
  HBRUSH Brush = nullptr;
  HFONT Font = nullptr;
  TColor TextColor = clBtnText;
};
void dxDrawHeaderCell(HDC dc, TBitmap* bitmap, const TdxHeaderCellParams& p);
// The cell drawn straight into `dc` at p.Rect, without the pressed
// inversion: what dxDrawHeaderCell copies to the clip rectangle.
void dxPaintHeaderCell(HDC dc, const TdxHeaderCellParams& p);
void dxDrawDropDownButton(HDC dc, const TRect& r, int state);
void dxDrawSortArrow(HDC dc, const TRect& r, bool up);
void dxDrawIndicatorCell(HDC dc, TBitmap* bitmap, const TRect& r, const TRect& clip, TdxTreeListLook look, int image,
                         HBRUSH brush, TCustomImageList* images);
// Cell text: the fast path (ExtTextOut) for single lines without
// ellipsis, else a fill and DrawText, through `bitmap` when buffered.
struct TdxCellTextParams {
  TRect Rect;
  HBRUSH Brush = nullptr;
  bool TextOnly = false;
  bool FocusFrameOffset = false;
  bool Buffered = false;
  TAlignment Alignment = taLeftJustify;
  bool EndEllipsis = false;
  bool MultiLine = false;
  std::string Text;
  // Characters drawn from the start of the text; 0 draws it whole. Placing
  // follows the whole text, so that a highlighted start lies over its place.
  int Length = 0;
  TColor Color = clWindowText;
  TColor BackColor = clWindow;
  HFONT Font = nullptr;
};
void dxDrawCellText(HDC dc, TBitmap* bitmap, const TdxCellTextParams& p);
void dxDrawPreviewText(HDC dc, TBitmap* bitmap, const TRect& r, HBRUSH brush, bool buffered, int leftIndent,
                       const std::string& text, TColor color, HFONT font);
void dxDrawFocusMark(HDC dc, const TRect& r);
void dxDrawInactiveFocusMark(HDC dc, const TRect& r);
// The two drop arrows of a header or band drag in a box 11 wide and
// `height` high whose top-left is `p`: one pointing down at the top, one
// up at the bottom, framed in black.
void dxDrawDragArrows(HDC dc, const TPoint& p, int height, TColor color);
void dxDrawCloseButton(HDC dc, const TRect& r, bool hot, bool down);
// The image at the centre of `r`; nothing for an index outside the list.
void dxDrawCenteredImage(HDC dc, const TRect& r, TCustomImageList* images, int index);
void dxDrawCenteredBitmap(HDC dc, const TRect& r, TBitmap* bitmap);

}  // namespace tarnel::treelist
