// Start-up and shut-down of the standard and common controls: the classes
// form resources name, and the rich edit library.
#pragma once

void RegisterStandardControls();
void UnregisterStandardControls();
