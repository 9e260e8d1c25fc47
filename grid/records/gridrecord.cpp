// Record objects and the view data base of the table views.
#include "grid/records/gridrecord.h"

#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TcxCustomGridRecord)
IMPLEMENT_CLASS(TcxCustomGridTableViewData)

bool TcxCustomGridRecord::IsNewItemRecord() const { return FViewData && FViewData->NewItemRecord() == this; }
