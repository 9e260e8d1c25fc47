// The dataset framework's start-up step: its classes join the class
// registry so that form resources can name them.
#pragma once

#include "platform/rtl/startup.h"

const TModuleStep& DbModule();
void RegisterDatabaseClasses();
