// TOraDescriptorValue: what the interval and time-stamp values share, one
// OCI descriptor with its owner flag and null indicator.
#pragma once

#include <cstdint>

#include "dataaccess/store/fielddesc.h"
#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// A value over one OCI descriptor of a type the value may change. The
// descriptor is allocated on first use (and freed with the value) or handed
// in (then never freed here); letting it go makes the value null.
template <class TDescriptor>
class TOraDescriptorValue : public TSharedObject {
public:
  ~TOraDescriptorValue() override;

  void AllocDescriptor();
  void FreeDescriptor();
  uint32_t GetDescriptorType() const { return FDescriptorType; }
  // Another type lets the descriptor held go.
  void SetDescriptorType(uint32_t value);
  bool GetIsNull() const { return FIndicator != 0; }
  void SetIsNull(bool value) { FIndicator = value ? -1 : 0; }
  int16_t* GetIndicatorAddress() { return &FIndicator; }

protected:
  explicit TOraDescriptorValue(uint32_t descriptorType) : FDescriptorType(descriptorType) {}
  // The descriptor, allocated on first use.
  TDescriptor* GetDescriptor();
  TDescriptor** GetDescriptorAddress();
  // Uses a descriptor owned elsewhere.
  void SetDescriptor(TDescriptor* value);

  TDescriptor* FDescriptor = nullptr;
  uint32_t FDescriptorType;
  bool FOwnDescriptor = false;
  int16_t FIndicator = -1;
};

extern template class TOraDescriptorValue<OCIInterval>;
extern template class TOraDescriptorValue<OCIDateTime>;

}  // namespace tarnel::oracle
