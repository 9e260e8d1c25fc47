// What lies under a point of the table view's filter bar: the bar itself
// and its close, activate and customize buttons.
#pragma once

#include "grid/tableparts/columnhittest.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxGridFilterHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridFilterHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<209>)
};

class TcxGridFilterActivateButtonHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridFilterActivateButtonHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<210>)
};

class TcxGridFilterCloseButtonHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridFilterCloseButtonHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<211>)
};

class TcxGridFilterCustomizeButtonHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridFilterCustomizeButtonHitTest, TcxCustomGridViewHitTest, TcxGridCodedHitTestMeta<212>)
};

}  // namespace tarnel::grid
