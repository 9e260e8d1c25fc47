// What the format controller and the date texts share inside the room.
#pragma once

#include <string>

// The regular-expression mask of dates for an editing format (see
// cxGetDateRegExprMask), optionally with the smart date words.
std::string cxBuildDateRegExprMask(const std::string& editFormat, bool smartInput);
