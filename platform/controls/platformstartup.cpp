// Starting the whole platform.
#include "platform/controls/platformstartup.h"

#include "platform/classes/classesmodule.h"
#include "platform/controls/controlsmodule.h"
#include "platform/db/dbregistry.h"
#include "platform/graphics/graphicsmodule.h"

// Joins the four platform steps and the caller's modules into one list for RunModules, with the
// caller's last so that they can build on the platform's.
std::vector<TModuleStep> PlatformModules() {
  return {ClassesModule(), GraphicsModule(), DbModule(), ControlsModule()};
}

void Startup(const std::vector<TModuleStep>& modules) {
  std::vector<TModuleStep> all = PlatformModules();
  all.insert(all.end(), modules.begin(), modules.end());
  RunModules(all);
}
