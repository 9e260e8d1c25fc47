// The combo item controls.
#include "bars/barcombocontrol.h"

#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TCustomdxBarComboControl)
IMPLEMENT_CLASS(TdxBarComboControl)
