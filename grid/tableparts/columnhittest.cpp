/*
 * Pairs each hit test class the header declares with its IMPLEMENT_CLASS line; a class added there
 * needs a line here as well.
 */
#include "grid/tableparts/columnhittest.h"

#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridColumnHitTest)
IMPLEMENT_CLASS(TcxGridGroupByBoxHitTest)
IMPLEMENT_CLASS(TcxGridColumnHeaderHitTest)
IMPLEMENT_CLASS(TcxGridColumnHeaderHorzSizingEdgeHitTest)
IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonHitTest)
IMPLEMENT_CLASS(TcxGridCustomozationFormHitTest)
IMPLEMENT_CLASS(TcxGridHeaderHitTest)

}  // namespace tarnel::grid
