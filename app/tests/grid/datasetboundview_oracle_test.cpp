// The dataset-bound table view's scenarios over the Oracle layer's query
// on the embedded database.
#include "app/tests/grid/orapeople.h"
#include "grid/dbtable/tests/datasetboundview.h"

using namespace tarnel::grid;

INSTANTIATE_TEST_SUITE_P(OracleLayer, DatasetBoundView,
                         ::testing::Values(TPeopleTableKind{"oracle", [] { return MakeOraclePeople(); }}),
                         [](const auto& info) { return std::string(info.param.Name); });
