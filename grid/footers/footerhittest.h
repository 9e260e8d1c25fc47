// What lies under a point of the table view's footer and of a row's group
// footers: the strips themselves and their summary cells.
#pragma once

#include "grid/tableparts/columnhittest.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridFooterHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridFooterHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<205>)
};

class TcxGridFooterCellHitTest : public TcxCustomGridColumnHitTest {
  DECLARE_CLASS_META(TcxGridFooterCellHitTest, TcxCustomGridColumnHitTest, TcxGridCodedHitTestMeta<206>)
};

class TcxGridGroupFooterHitTest : public TcxGridFooterHitTest {
  DECLARE_CLASS_META(TcxGridGroupFooterHitTest, TcxGridFooterHitTest, TcxGridCodedHitTestMeta<207>)
};

class TcxGridGroupFooterCellHitTest : public TcxGridFooterCellHitTest {
  DECLARE_CLASS_META(TcxGridGroupFooterCellHitTest, TcxGridFooterCellHitTest, TcxGridCodedHitTestMeta<208>)
};

}  // namespace tarnel::grid
