// Reading values out of storage slots, for the sorts that rank them.
#pragma once

#include <cstdint>
#include <cstring>
#include "datacontroller/namespace.h"

namespace tarnel::datacontroller {

// The value a slot holds, read whatever its alignment.
template <class T>
T cxLoadSlot(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace tarnel::datacontroller
