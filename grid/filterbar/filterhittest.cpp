#include "grid/filterbar/filterhittest.h"

#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxGridFilterHitTest)
IMPLEMENT_CLASS(TcxGridFilterActivateButtonHitTest)
IMPLEMENT_CLASS(TcxGridFilterCloseButtonHitTest)
IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonHitTest)
