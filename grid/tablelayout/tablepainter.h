// The table view's painting as far as its layout goes: the strips (the
// group-by box and the column headers drawn by the look-and-feel
// painter), the indicator column, then the rows.
#pragma once

#include "grid/tableviewinfo/customtableviewinfo.h"

class TcxGridColumnHeaderViewInfo;
class TcxGridTableViewInfo;

class TcxGridTablePainter : public TcxCustomGridTablePainter {
  DECLARE_CLASS(TcxGridTablePainter, TcxCustomGridTablePainter)
public:
  using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  TcxGridTableViewInfo* GridTableViewInfo();
  // The strips: the group-by box, the header, and any other strip the
  // view info lists.
  virtual void DrawParts();
  virtual void DrawIndicator();
  void PaintContent() override;

protected:
  void DrawColumnHeader(TcxGridColumnHeaderViewInfo* header);
};

// Items first, then the indicator's background wherever no item lies.
class TcxGridIndicatorPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridIndicatorPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridIndicatorPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  void DrawContent() override;
};

// An indicator cell with the image of its kind.
class TcxCustomGridIndicatorItemPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxCustomGridIndicatorItemPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxCustomGridIndicatorItemPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  virtual TcxIndicatorKind GetIndicatorKind();
  void DrawContent() override;
};
