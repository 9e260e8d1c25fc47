#include "bars/namespace.h"

namespace tarnel::bars {

// Helpers shared by the item-link files.
#pragma once

class TdxBarItemLinks;

// The manager or the owning component is reading itself from a form.
bool OwnerLoading(const TdxBarItemLinks* links);

}  // namespace tarnel::bars
