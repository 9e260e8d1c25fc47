// The repository item of the dataset lookup combo box.
#pragma once

#include "editors_ext/repository/repositoryitems.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxLookupComboBoxProperties;
CX_DECLARE_EDIT_REPOSITORY_ITEM(TcxEditRepositoryLookupComboBoxItem, TcxLookupComboBoxProperties)

}  // namespace tarnel::editors_ext
