// Test and fuzz programs run on a Wine desktop of their own.
//
// ctest runs them side by side under one wineserver. The cursor position,
// the asynchronous key state, the foreground window and the window found
// under a point all belong to a desktop, so programs sharing one see each
// other's cursor moves and windows: a control's mouse-leave tracking, the
// activation and a press a test posts then depend on what another program
// happens to do. A desktop's own Wine process also starts with the first
// program that needs a window on it and keeps that program's error output
// open for as long as the desktop is in use, which on the shared desktop
// can be the whole run: ctest would wait on that program to the end of its
// time.
#pragma once

#include <optional>

// In the run started on the shared desktop: runs this program again, with
// its command line, on a desktop made for it (on a new one when that run
// could make no window), and answers that run's exit code for main() to
// return; nothing when it could not be started. In the run on its own
// desktop: puts the threads it starts on that desktop too and answers
// nothing, so main() goes on, or the code that asks for a new desktop when
// it can make no window there.
std::optional<int> RunOnOwnDesktop();
