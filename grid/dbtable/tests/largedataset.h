// A memory dataset of many generated records, for the grid-mode tests and
// the table view's benchmark: ID 1..N, NAME "customer 000..0<ID>", CITY one
// of a hundred, AMOUNT ID / 2 and DAY one of 10,000 days from 2000-01-01.
#pragma once

#include <string>

#include "dataaccess/store/memdataset.h"

using namespace tarnel::dataaccess;

class TLargeDataSet : public TMemDataSet {
public:
  explicit TLargeDataSet(int recordCount);
  ~TLargeDataSet() override;

  // The values of record `id` (counting from 1).
  static std::string NameOf(int id);
  static std::string CityOf(int id);
};
