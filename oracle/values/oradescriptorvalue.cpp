// TOraDescriptorValue: the descriptor of an interval or time-stamp value.
#include "oracle/values/oradescriptorvalue.h"

#include "oracle/values/oravalues_internal.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Looks after the OCI descriptor behind a value. The getters allocate it on demand, while a change
// of type, a descriptor handed in and the destructor first release the one held, which also makes
// the value null.
template <class TDescriptor>
TOraDescriptorValue<TDescriptor>::~TOraDescriptorValue() {
  FreeDescriptor();
}

template <class TDescriptor>
void TOraDescriptorValue<TDescriptor>::AllocDescriptor() {
  oravalues::AllocOwnDescriptor(FDescriptor, FDescriptorType, FOwnDescriptor);
}

template <class TDescriptor>
void TOraDescriptorValue<TDescriptor>::FreeDescriptor() {
  oravalues::ReleaseDescriptor(FDescriptor, FDescriptorType, FOwnDescriptor);
  FIndicator = -1;
}

template <class TDescriptor>
void TOraDescriptorValue<TDescriptor>::SetDescriptorType(uint32_t value) {
  // Setting the same type again keeps the descriptor and its content.
  if (value == FDescriptorType) return;
  FreeDescriptor();
  FDescriptorType = value;
}

template <class TDescriptor>
TDescriptor* TOraDescriptorValue<TDescriptor>::GetDescriptor() {
  AllocDescriptor();
  return FDescriptor;
}

template <class TDescriptor>
TDescriptor** TOraDescriptorValue<TDescriptor>::GetDescriptorAddress() {
  AllocDescriptor();
  return &FDescriptor;
}

template <class TDescriptor>
void TOraDescriptorValue<TDescriptor>::SetDescriptor(TDescriptor* value) {
  FreeDescriptor();
  // The indicator still says null here, so whoever hands in a filled descriptor must clear it
  // separately.
  FDescriptor = value;
}

// The member bodies are visible only in this file, so a further descriptor type needs its own
// instantiation here.
template class TOraDescriptorValue<OCIInterval>;
template class TOraDescriptorValue<OCIDateTime>;

}  // namespace tarnel::oracle
