// What the value objects (LOBs, time stamps, intervals, numbers) share: the
// process's OCI environment and error handle, and the status check on it.
#pragma once

#include "oracle/client/ociclient.h"
#include "oracle/client/oraerror.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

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

// A descriptor of `type` for a value object that has none yet; the object
// owns what is allocated here.
template <class Descriptor>
void AllocOwnDescriptor(Descriptor*& descriptor, uint32_t type, bool& owned) {
  if (descriptor) return;
  void* p = nullptr;
  Check(OCI.OCIDescriptorAlloc(Env(), &p, type, 0, nullptr));
  descriptor = static_cast<Descriptor*>(p);
  owned = true;
}

// Lets go of a value object's descriptor, freeing it when the object owns it.
template <class Descriptor>
void ReleaseDescriptor(Descriptor*& descriptor, uint32_t type, bool& owned) {
  if (descriptor && owned) OCI.OCIDescriptorFree(descriptor, type);
  descriptor = nullptr;
  owned = false;
}

}  // namespace oravalues

}  // namespace tarnel::oracle
