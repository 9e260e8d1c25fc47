// What lies under a point of the table view's header strip and group-by
// box: the strips themselves, a column header and its sizing edge and
// filter button.
#pragma once

#include "grid/hittest/gridhittest.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridColumn;

// Where a column hit test came from.
constexpr int ckHeader = 1, ckGroupByBox = 2, ckCustomizationForm = 3, ckFooter = 4;

class TcxCustomGridColumnHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxCustomGridColumnHitTest, TcxCustomGridViewHitTest)
public:
  TcxGridColumn* Column = nullptr;
  int ColumnContainerKind = 0;
};

template <int Code> class TcxGridCodedHitTestMeta : public TcxCustomGridHitTestMeta {
public:
  using TcxCustomGridHitTestMeta::TcxCustomGridHitTestMeta;
  int GetHitTestCode() const override { return Code; }
};

class TcxGridGroupByBoxHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridGroupByBoxHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<201>)
};

// A press on a header moves its column, when the column may move.
class TcxGridColumnHeaderHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS_META(TcxGridColumnHeaderHitTest, TcxCustomGridColumnHitTest, TcxGridCodedHitTestMeta<202>)
public:
  TClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderHorzSizingEdgeHitTestMeta : public TcxGridCodedHitTestMeta<203> {
public:
  using TcxGridCodedHitTestMeta<203>::TcxGridCodedHitTestMeta;
  TCursor Cursor() const override { return crcxHorzSize; }
  TClass DragAndDropObjectClass() const override;
};
class TcxGridColumnHeaderHorzSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS_META(TcxGridColumnHeaderHorzSizingEdgeHitTest, TcxCustomGridColumnHitTest,
                     TcxGridColumnHeaderHorzSizingEdgeHitTestMeta)
};

class TcxGridColumnHeaderFilterButtonHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS_META(TcxGridColumnHeaderFilterButtonHitTest, TcxCustomGridColumnHitTest,
                     TcxGridCodedHitTestMeta<204>)
};

class TcxGridCustomozationFormHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridCustomozationFormHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<217>)
};

class TcxGridHeaderHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridHeaderHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<218>)
};

}  // namespace tarnel::grid
