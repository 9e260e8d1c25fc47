// The graphics layer's step of the start-up table: the standard picture
// formats and the classes form resources create.
#pragma once

void InitializeGraphics();
void FinalizeGraphics();
