// What the editors' driven programs share: the state file a driving script
// waits on, the start-up, message loop and shut-down around one form, and
// the screen points the script clicks at.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/startup.h"
#include "platform/testing/drivenstatefile.h"

class TControl;
class TForm;
struct TPoint;
struct TRect;

// A client point of `control` on the screen, as "x,y" for a script.
std::string ScreenPoint(TControl* control, TPoint p);
// The centre of a client rectangle of `control` on the screen, as "x,y".
std::string Centre(TControl* control, const TRect& r);

// Starts the look-and-feel and editor modules and then `moreModules` (the
// steps of libraries above the editors, whose controls need them: the radio
// button's images, for one), makes the form with the state file named on
// the command line, shows it and runs it until it is hidden or the
// application ends. Returns the process's exit code.
int RunDrivenForm(int argc, char** argv, const char* programName,
                  const std::function<std::unique_ptr<TForm>(const std::string& stateFile)>& makeForm,
                  const std::vector<TModuleStep>& moreModules = {});
