/*
 * Supplies the class metadata definitions of the four footer hit-test classes, whose codes the
 * header declares.
 */
#include "grid/footers/footerhittest.h"

#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridFooterHitTest)
IMPLEMENT_CLASS(TcxGridFooterCellHitTest)
IMPLEMENT_CLASS(TcxGridGroupFooterHitTest)
IMPLEMENT_CLASS(TcxGridGroupFooterCellHitTest)

}  // namespace tarnel::grid
