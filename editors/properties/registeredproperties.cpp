// The registered properties list.
#include "editors/properties/registeredproperties.h"

#include "lookandfeel/classes/cxclasses.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {
// Holds the program's one list of registered properties classes in a function-local static, made
// on the first request and cleared when freed, so that a later request makes a new one.
TcxRegisteredClasses*& RegisteredProperties() {
  static TcxRegisteredClasses* list = nullptr;
  return list;
}
} // namespace

TcxRegisteredClasses* cxGetRegisteredEditProperties() {
  TcxRegisteredClasses*& list = RegisteredProperties();
  if (!list) list = new TcxRegisteredClasses(false);
  return list;
}

void cxFreeRegisteredEditProperties() { FreeAndNil(RegisteredProperties()); }

}  // namespace tarnel::editors
