// Helpers shared by the data-access sources: invariant checks that name
// the unit they guard, and unaligned access to record slots.
#pragma once

#include <cstring>

#include "platform/rtl/exceptions.h"

// Raises EAssertionFailed "<message> (<unit>, line <n>)" when `condition`
// fails. The units are the names callers know the checks by: "MemData" for
// the record store and its values, "MemDS" for the dataset side.
#define DA_ASSERT(condition, message, unit)                                    \
  do {                                                                         \
    if (!(condition)) ::AssertionFailed((message), (unit), __LINE__);          \
  } while (0)

// Record slots sit at any byte offset; values are moved with memcpy so that
// no access depends on alignment.
template <class T>
inline T LoadSlot(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}
template <class T>
inline void StoreSlot(void* p, const T& value) {
  std::memcpy(p, &value, sizeof(T));
}

// Runs `body`, then `always` whether or not `body` raised (a finally block).
template <class Body, class Always>
void WithFinally(Body body, Always always) {
  try {
    body();
  } catch (...) {
    always();
    throw;
  }
  always();
}
