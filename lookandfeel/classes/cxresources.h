// The lookup of the family's resource strings through an optional
// replacement list.
#pragma once

#include <string>

#include "platform/rtl/resstrings.h"

class TObject;
class TStringList;

namespace tarnel::lookandfeel {

// Replacement texts: each entry's object is the key of a resource string
// (cxResourceStringKey) and its string the text to use instead. Nothing
// fills it; code that localises the family's texts assigns a list, which
// the unit then owns and frees at shut-down.
extern TStringList* cxLocalizerStrings;

// The key under which a resource string is replaced: its record's address.
inline TObject* cxResourceStringKey(const TResStringRec& resourceString) {
  return reinterpret_cast<TObject*>(const_cast<TResStringRec*>(&resourceString));
}

// The replacement from cxLocalizerStrings when it has one for the record,
// else the program's own text.
std::string cxGetResourceString(const TResStringRec& resourceString);

// Shut-down of the unit: frees the replacement list.
void cxFinalizeResourceStrings();

}  // namespace tarnel::lookandfeel
