/*
 * Implements the filter bar's four hit-test classes, whose codes 209 to 212 are set in their
 * declarations.
 */
#include "grid/filterbar/filterhittest.h"

#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxGridFilterHitTest)
IMPLEMENT_CLASS(TcxGridFilterActivateButtonHitTest)
IMPLEMENT_CLASS(TcxGridFilterCloseButtonHitTest)
IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonHitTest)

}  // namespace tarnel::grid
