// What the summary calculation lets its own tests switch: the processor's wider registers for float sums.
#pragma once

namespace tarnel::datacontroller {

// Whether float sums use the four-lane registers where the processor has
// them (the default); off, they take the two-lane path every x86-64 has, so
// that a test can check both give the same sums.
bool WideFloatSums();
void SetWideFloatSums(bool value);

} // namespace tarnel::datacontroller
