// The blob editor's start-up step.
#pragma once

#include "platform/rtl/startup.h"

// Loads the blob icons, registers the blob editor for streaming and its
// properties class in the registered edit properties list.
const TModuleStep& EditorsExtBlobEditModule();
