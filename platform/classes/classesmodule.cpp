// The classes layer's step of the start-up table.
#include "platform/classes/classesmodule.h"

#include "platform/classes/threads.h"

const TModuleStep& ClassesModule() {
  static const TModuleStep step{"classes", InitThreadSynchronization, nullptr};
  return step;
}
