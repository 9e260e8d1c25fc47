// The base default values provider.
#include "editors/properties/defaultvaluesprovider.h"

#include "editors/properties/editproperties.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Passes a provider's change notice to its handler, and on destruction walks the list of live
// properties objects so that those still pointing at the provider forget it.
IMPLEMENT_ENUM_INFO(TcxBlobEditKind, "bekAuto", "bekMemo", "bekPict", "bekOle", "bekBlob")
IMPLEMENT_CLASS(TcxCustomEditDefaultValuesProvider)

TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider(TPersistent* owner)
    : TcxInterfacedPersistent(owner) {}

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ClearUsages(); }

void TcxCustomEditDefaultValuesProvider::Changed() {
  if (OnChanged) OnChanged(this);
}

// Compares through GetInstance because properties hold an interface pointer, whose address may
// differ from that of the object.
void TcxCustomEditDefaultValuesProvider::ClearUsages() {
  for (TcxCustomEditProperties* properties : cxEditPropertiesList())
    if (properties->DefaultValuesProvider() && properties->DefaultValuesProvider()->GetInstance() == this)
      properties->DropDefaultValuesProvider();
}

}  // namespace tarnel::editors
