// The repository item of the dataset lookup combo box.
#pragma once

#include "editors_ext/repository/repositoryitems.h"

CX_DECLARE_EDIT_REPOSITORY_ITEM(TcxEditRepositoryLookupComboBoxItem, TcxLookupComboBoxProperties)
