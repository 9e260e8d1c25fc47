// What the tree list knows of one cell it paints, handed to the cell's
// column so that the editor look of the cell takes the cell's colours,
// font and place.
#pragma once

#include <string>

#include "platform/classes/alignment.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "treelist/namespace.h"

class TBitmap;

namespace tarnel::treelist {

class TdxTreeListNode;

struct TdxTreeListCellViewData {
  HBRUSH Brush = nullptr;
  HFONT Font = nullptr;
  TColor BkColor = clWindow;
  TColor TextColor = clWindowText;
  TAlignment Alignment = taLeftJustify;
  std::string Text;
  // 0, or in the highlight pass the number of characters highlighted.
  int TextLength = 0;
  bool Selected = false;
  bool RowFocusFrame = false;
  bool FirstCell = false;
  bool LastCell = false;
  bool MultiLine = false;
  // The highlighted start of an incremental-search match, drawn over the
  // cell already painted.
  bool HighlightPass = false;
  bool EndEllipsis = false;
  // None in the new-item row.
  TdxTreeListNode* Node = nullptr;
  // A new-item-row cell while the tree list draws no cell editors.
  bool NoCellEditors = false;
  // The selection colour when the cell is focused, else the inactive one.
  TColor ShadowColor = clHighlight;
  HBRUSH ColumnBrush = nullptr;
  TColor ColumnColor = clWindow;
  bool Hot = false;
  // The cell's rectangle inflated by 2, so that an editor's border falls
  // outside the cell.
  TRect ViewBounds;
  // The paint's off-screen bitmap for buffered text; may be none.
  TBitmap* PaintBitmap = nullptr;
};

}  // namespace tarnel::treelist
