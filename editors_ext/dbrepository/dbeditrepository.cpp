// The lookup combo box's repository item.
#include "editors_ext/dbrepository/dbeditrepository.h"

#include "editors_ext/dblookup/lookupcombobox.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

CX_IMPLEMENT_EDIT_REPOSITORY_ITEM(TcxEditRepositoryLookupComboBoxItem, TcxLookupComboBoxProperties)

}  // namespace tarnel::editors_ext
