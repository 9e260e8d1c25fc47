// Metaclasses of the protocol tests' editors and container.
#include "editortesting.h"

#include "platform/rtl/typinfo.h"

IMPLEMENT_CLASS(TTestContainer)
IMPLEMENT_CLASS(TTestEdit)
IMPLEMENT_CLASS(TStandaloneEdit)
IMPLEMENT_CLASS(TDataEdit)
