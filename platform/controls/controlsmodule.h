// The controls' step of the start-up table: the application, the screen
// and the mouse objects, and the classes form resources create.
#pragma once

void InitializeControls();
void FinalizeControls();
