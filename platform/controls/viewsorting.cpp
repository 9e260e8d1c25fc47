// Names of the view sorting and hit-test values.
#include "platform/controls/viewsorting.h"

IMPLEMENT_ENUM_INFO(TSortType, "stNone", "stData", "stText", "stBoth")
IMPLEMENT_ENUM_INFO(THitTest, "htAbove", "htBelow", "htNowhere", "htOnItem", "htOnButton", "htOnIcon", "htOnIndent",
                    "htOnLabel", "htOnRight", "htOnStateIcon", "htToLeft", "htToRight")
