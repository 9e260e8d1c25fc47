// The start-up step of the formats room.
#include "editors/formats/formatsmodule.h"

#include "editors/formats/formatcontroller.h"

const TModuleStep& EditorsFormatsModule() {
  static const TModuleStep step{"editors: formats", nullptr, &cxFreeFormatController};
  return step;
}
