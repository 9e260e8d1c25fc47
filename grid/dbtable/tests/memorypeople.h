// The people of the dataset-bound view's scenarios in a memory dataset: the
// records live in the dataset's own store, which Stored reads back item by
// item.
#pragma once

#include <memory>

#include "grid/dbtable/tests/peopletable.h"

std::unique_ptr<TPeopleTable> MakeMemoryPeople();
