// The start-up step of the formats room.
#include "editors/formats/formatsmodule.h"

#include "editors/formats/formatcontroller.h"
#include "editors/namespace.h"

namespace tarnel::editors {

const TModuleStep& EditorsFormatsModule() {
  static const TModuleStep step{"editors: formats", nullptr, &cxFreeFormatController};
  return step;
}

}  // namespace tarnel::editors
