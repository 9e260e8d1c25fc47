// The lookup combo box's repository item.
#include "editors_ext/dbrepository/dbeditrepository.h"

#include "editors_ext/dblookup/lookupcombobox.h"
#include "platform/rtl/typinfo.h"

CX_IMPLEMENT_EDIT_REPOSITORY_ITEM(TcxEditRepositoryLookupComboBoxItem, TcxLookupComboBoxProperties)
