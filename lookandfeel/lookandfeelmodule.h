// The start-up steps of the look-and-feel library, in the order the
// program's start-up table runs them. The bar library's steps go between
// the container step and the styles step.
#pragma once

#include <vector>

#include "platform/rtl/startup.h"

namespace tarnel::lookandfeel {

// Theme binding and theme manager.
const TModuleStep& LookAndFeelThemesModule();
// Class registries and resource strings.
const TModuleStep& LookAndFeelClassesModule();
// Painter images, the look-and-feel root and the scroll bar.
const TModuleStep& LookAndFeelPaintersModule();
// The custom control base with the family's cursors, mouse tracking and
// the settings controller.
const TModuleStep& LookAndFeelControlsModule();
// The container with its popup hooks.
const TModuleStep& LookAndFeelContainerModule();
// Styles; runs after the bar library.
const TModuleStep& LookAndFeelStylesModule();

// All of the above in order, for programs without the bar library.
std::vector<TModuleStep> LookAndFeelModules();

}  // namespace tarnel::lookandfeel
