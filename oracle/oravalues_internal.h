// What the value objects (LOBs, time stamps, intervals, numbers) share: the
// process's OCI environment and error handle, and the status check on it.
#pragma once

#include "oracle/ociclient.h"
#include "oracle/oraerror.h"

namespace oravalues {

// The shared environment, created on first use.
inline OCIEnv* Env() {
  EnsureEnvironment();
  return OCIClient().SharedEnvironmentHandle;
}

// The shared error handle, the environment created on first use.
inline OCIError* Err() {
  EnsureEnvironment();
  return OCIClient().SharedErrorHandle;
}

// Raises EOraError with the record the failed call left on the shared
// error handle.
inline void Check(sword status) { CheckStatus(status, OCIClient().SharedErrorHandle); }

}  // namespace oravalues
