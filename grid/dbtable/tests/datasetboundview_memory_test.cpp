// The dataset-bound table view's scenarios over a memory dataset.
#include "grid/dbtable/tests/datasetboundview.h"
#include "grid/dbtable/tests/memorypeople.h"

using namespace tarnel::grid;

INSTANTIATE_TEST_SUITE_P(MemoryDataset, DatasetBoundView,
                         ::testing::Values(TPeopleTableKind{"memory", [] { return MakeMemoryPeople(); }}),
                         [](const auto& info) { return std::string(info.param.Name); });
