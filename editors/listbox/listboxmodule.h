// The list box's start-up step: its classes for form streaming.
#pragma once

#include "platform/rtl/startup.h"

const TModuleStep& EditorsListBoxModule();
