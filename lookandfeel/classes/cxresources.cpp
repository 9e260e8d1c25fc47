// Resource strings with replacements.
#include "lookandfeel/classes/cxresources.h"

#include "platform/classes/stringlist.h"

namespace tarnel::lookandfeel {

// Looks up a text by the address of its resource record in an optional replacement list and falls
// back to the program's own string.
TStringList* cxLocalizerStrings = nullptr;

std::string cxGetResourceString(const TResStringRec& resourceString) {
  if (cxLocalizerStrings) {
    int index = cxLocalizerStrings->IndexOfObject(cxResourceStringKey(resourceString));
    if (index >= 0) return cxLocalizerStrings->Strings(index);
  }
  return LoadResString(resourceString);
}

// The pointer is also cleared, so later lookups return to the built-in texts.
void cxFinalizeResourceStrings() { FreeAndNil(cxLocalizerStrings); }

}  // namespace tarnel::lookandfeel
