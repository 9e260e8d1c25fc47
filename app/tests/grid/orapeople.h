// The people of the dataset-bound view's scenarios in a table of a
// throw-away server of the installed OCI client, shown through the Oracle
// layer's query. Kept apart from the grid's headers because the Oracle
// layer's headers and the graphics headers both declare clNone.
#pragma once

#include <memory>

#include "grid/dbtable/tests/peopletable.h"


std::unique_ptr<TPeopleTable> MakeOraclePeople();
