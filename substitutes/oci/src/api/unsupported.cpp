// What an entry point of a feature this library does not offer answers (see
// fallback/fallback.h).
#include "api/api_internal.h"

extern "C" sword TarnelOciUnsupported(const void* errhp) {
  return ocisub::Guarded(errhp, [](ocisub::ErrorHandle&) -> sword { ocisub::Raise(3001); });
}
