// What the tree list knows of one cell it paints, handed to the cell's
// column so that the editor look of the cell takes the cell's colours,
// font and place.
#pragma once

#include <string>

#include "platform/classes/alignment.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"

class TdxTreeListNode;

struct TdxTreeListCellViewData {
  HBRUSH Brush = nullptr;
  HFONT Font = nullptr;
  TColor BkColor = clWindow;
  TColor TextColor = clWindowText;
  TAlignment Alignment = taLeftJustify;
  std::string Text;
  bool Selected = false;
  bool RowFocusFrame = false;
  bool FirstCell = false;
  bool LastCell = false;
  bool MultiLine = false;
  bool EndEllipsis = false;
  TdxTreeListNode* Node = nullptr;
  // The selection colour when the cell is focused, else the inactive one.
  TColor ShadowColor = clHighlight;
  bool Hot = false;
  // The cell's rectangle inflated by 2, so that an editor's border falls
  // outside the cell.
  TRect ViewBounds;
};
