// The columns of the test loaders' memory datasets, described to a record
// store as a back end's record set describes its columns.
#pragma once

#include <cstdint>
#include <vector>

#include "dataaccess/store/fielddesc.h"

using namespace tarnel::dataaccess;

struct TMemoryColumn {
  const char* Name;
  uint16_t Type, Size, Length;
};

// Adds a field descriptor for each column, numbered from 1 in order.
inline void DescribeColumns(TFieldDescs& fields, const std::vector<TMemoryColumn>& columns) {
  uint16_t no = 0;
  for (const TMemoryColumn& c : columns) {
    auto* d = new TFieldDesc;
    d->Name = d->ActualName = c.Name;
    d->DataType = c.Type;
    d->Size = c.Size;
    d->Length = c.Length;
    d->FieldNo = ++no;
    fields.Add(d);
  }
}
