// The start-up step of the text editor.
#pragma once

#include "platform/rtl/startup.h"

// Registers the text editor's properties in the registered edit
// properties and its classes for streaming.
const TModuleStep& EditorsTextEditModule();
