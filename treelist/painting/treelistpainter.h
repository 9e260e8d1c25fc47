// One paint of a tree list: the brushes and the off-screen bitmap made for
// it, and the drawing of every area and row from one draw info.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/namespace.h"

class TBitmap;
class TCanvas;

namespace tarnel::treelist {

class TCustomdxTreeList;
class TdxTreeListNode;
struct TdxHeaderCellParams;

// Lives for one paint; frees every GDI object it made however the paint ends.
class TdxTreeListPainter {
public:
  TdxTreeListPainter(TCustomdxTreeList& tl, TCanvas* canvas);
  ~TdxTreeListPainter();
  TdxTreeListPainter(const TdxTreeListPainter&) = delete;
  TdxTreeListPainter& operator=(const TdxTreeListPainter&) = delete;

  void Paint();

  // The colours of a cell: the brush to fill with and the text colour.
  struct TCellColors {
    HBRUSH Brush = nullptr;
    TColor Text = clWindowText;
    TColor Back = clWindow;
  };
  TCellColors CellColors(TdxTreeListNode* node, bool selected, bool focused, int column, int level, bool parentRow,
                         bool oneCell);
  // Whether a cell of a row is drawn with the selection colours.
  bool CellDrawnSelected(TdxTreeListNode* node, bool rowSelected, bool focusedCell);

private:
  HBRUSH Brush(TColor color);
  bool Focused();
  bool FocusedFor(TdxTreeListNode* node, bool selected);
  HBRUSH LevelBrush(int level, TColor& color);
  bool Visible(const TRect& r);
  void PaintBandRow();
  void PaintHeaderRow();
  void DrawHeaderCell(const TdxHeaderCellParams& p, TColor color, bool customDrawn);
  void PaintNewItemRow();
  void PaintIndicator();
  void PaintFooter();
  void PaintBottomPanel();
  void PaintRows();
  void PaintIndent(const TdxTreeListRowInfo& row, int top, bool ownClip);
  bool IndentsStayInRows() const;
  void TreeLine(int left, int top, int right, int bottom, HBRUSH brush);
  HBRUSH TreeLinesBrush();
  void ReadClip();
  void PaintRowContent(const TdxTreeListRowInfo& row, int top);
  void FocusMark(const TRect& r);
  void AddLine(int x1, int y1, int x2, int y2);
  int Shift() const;

  TCustomdxTreeList& FTreeList;
  TCanvas* FCanvas;
  HDC FDC;
  std::unique_ptr<TdxTreeListDrawInfo> FInfo;
  std::unique_ptr<TBitmap> FBitmap;
  std::vector<std::pair<TColor, HBRUSH>> FBrushes;
  HBRUSH FLevelBrush = nullptr;
  TColor FLevelBrushColor = clNone;
  // Whether the control has the focus: -1 until a paint first needs it.
  int FFocusedKnown = -1;
  std::vector<POINT> FLinePoints;
  // The clip's bounds and kind: a rectangle is visible when it meets a
  // simple clip's bounds, which spares the device a question per cell.
  RECT FClipBox{};
  int FClipKind = ERROR;
  // Tree lines gathered over all rows when they share one clip: a line
  // that runs on from row to row is filled once.
  bool FGatherTreeLines = false;
  std::vector<RECT> FTreeLines;
};

}  // namespace tarnel::treelist
