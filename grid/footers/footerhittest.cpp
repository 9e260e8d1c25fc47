#include "grid/footers/footerhittest.h"

#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridFooterHitTest)
IMPLEMENT_CLASS(TcxGridFooterCellHitTest)
IMPLEMENT_CLASS(TcxGridGroupFooterHitTest)
IMPLEMENT_CLASS(TcxGridGroupFooterCellHitTest)
