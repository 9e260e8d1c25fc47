// The draw info: where every area, band, header cell and visible row of a
// tree list lies for its current size, metrics, scroll position and top
// node. Painting, hit testing and sizing each compute a fresh one.
#pragma once

#include <vector>

#include "platform/graphics/geometry.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TdxTreeListNode;

struct TdxTreeListBandInfo {
  int Band = -1;  // visible band index
  TRect Rect;     // the band header
  TRect ClipRect; // the same, clipped to the part it shows in
};

struct TdxTreeListHeaderInfo {
  int Column = -1;
  int Band = -1;  // visible band index
  int Row = 0;    // header row
  int Position = 0;
  int RowSpan = 1;
  TRect Rect;
  TRect ClipRect;
  TRect FillerRect; // below a column that ends above the last header row
  bool FirstInRow = false;
  bool LastInRow = false;
  bool FirstOfFirstBand = false;
  bool LastOfLastBand = false;
  bool MultiLine = false;
};

struct TdxTreeListEmptyBandInfo {
  int Band = -1;
  TRect Rect;
  bool CutOff = false; // cut off at the right
};

struct TdxTreeListRowInfo {
  TdxTreeListNode* Node = nullptr;
  bool OneCell = false;
  bool Selected = false;
  int Height = 0;
  int FooterCount = 0;
  int FooterHeight = 0;
  int IndicatorImage = 0;
  int PreviewLines = 0;
  int LineCount = -1;
  int IndentLeft = 0;
  int ContentLeft = 0;
};

struct TdxTreeListDrawInfo {
  TRect Client;
  TRect TopPanel;
  TRect BandRow;
  TRect BandCorner;
  TRect HeaderRow;
  TRect HeaderCorner;
  TRect Indicator;
  TRect NewItemRow;
  TRect Rows;
  TRect EmptyRight;
  TRect EmptyBottom;
  TRect Footer;
  TRect BottomPanel;
  TRect LeftFixedArea;
  TRect RightFixedArea;
  std::vector<TdxTreeListBandInfo> Bands;
  int LeftFixedBand = -1;
  int RightFixedBand = -1;
  int LastScrollingBand = -1;
  int ContentRight = 0;
  int LastRowBottom = -1;
  int TreeColumnWidth = 0;
  int GridLineWidth = 0;
  std::vector<TdxTreeListHeaderInfo> Headers;
  std::vector<TdxTreeListEmptyBandInfo> EmptyBands;
  std::vector<TdxTreeListRowInfo> RowInfos;

  // The scrolling part of the band row (without the fixed areas).
  TRect ScrollingPart() const;
  // The header cell of a column; nullptr when the column is not laid out.
  const TdxTreeListHeaderInfo* FindHeader(int column) const;
};

}  // namespace tarnel::treelist
