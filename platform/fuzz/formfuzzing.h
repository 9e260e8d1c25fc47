// What the two form-resource fuzz programs share: a fresh form to read
// into, another form registered for cross-form references, and the check
// that a read frees everything it made, whether it failed or not.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/fuzzing.h"

// The form text seeds of a --seeds folder (the project's forms).
std::vector<std::string> FormSeeds(int argc, char** argv);
// Runs `read` on a new form (deleted afterwards), twice, and raises a
// non-platform exception, a fault to the fuzz runtime, when the heap grew
// across the second run.
void ReadIntoFreshForm(const std::function<void(class TComponent* form)>& read);
// Tokens of the text form and the names of the standard classes.
std::vector<std::string> FormDictionary();
