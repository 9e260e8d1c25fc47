// Painters of the table view's strips: a plain part, the containers of
// column headers (header, group-by box, footer) that paint their headers
// before or after their own background as the look-and-feel asks, the
// group-by box's connectors and the footer's separator and border.
#pragma once

#include "grid/viewinfo/cellviewinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridColumnContainerViewInfo;

class TcxCustomGridPartPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxCustomGridPartPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxCustomGridPartPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
};

class TcxGridColumnContainerPainter : public TcxCustomGridPartPainter {
  DECLARE_CLASS_META(TcxGridColumnContainerPainter, TcxCustomGridPartPainter,
                     TcxGridCellPainterMetaOf<TcxGridColumnContainerPainter>)
public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;
  TcxGridColumnContainerViewInfo* ContainerViewInfo() const;

  virtual void DrawItems();
  virtual bool DrawItemsFirst() { return true; }

  // Clipped to the container's bounds; the clip region is restored even
  // when a header's painting raises.
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridHeaderPainter : public TcxGridColumnContainerPainter {
  DECLARE_CLASS_META(TcxGridHeaderPainter, TcxGridColumnContainerPainter,
                     TcxGridCellPainterMetaOf<TcxGridHeaderPainter>)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
  bool DrawItemsFirst() override;
};

class TcxGridGroupByBoxPainter : public TcxGridColumnContainerPainter {
  DECLARE_CLASS_META(TcxGridGroupByBoxPainter, TcxGridColumnContainerPainter,
                     TcxGridCellPainterMetaOf<TcxGridGroupByBoxPainter>)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
  // Then the connectors between consecutive grouped column headers.
  void DrawContent() override;
};

class TcxGridFooterPainter : public TcxGridColumnContainerPainter {
  DECLARE_CLASS_META(TcxGridFooterPainter, TcxGridColumnContainerPainter,
                     TcxGridCellPainterMetaOf<TcxGridFooterPainter>)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
  virtual void DrawSeparator();
  // The separator first, then the look-and-feel's footer border around the rest.
  void DrawBorders() override;
  bool DrawItemsFirst() override;
};

}  // namespace tarnel::grid
