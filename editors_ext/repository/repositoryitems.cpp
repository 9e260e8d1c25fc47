// The repository item classes of the editor kinds.
#include "editors_ext/repository/repositoryitems.h"

#include "editors/checkbox/checkbox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/masks/maskeditproperties.h"
#include "editors/memo/memoproperties.h"
#include "editors/popupedit/popupedit.h"
#include "editors/spin/spineditproperties.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/blobedit/blobedit.h"
#include "editors_ext/buttonedit/buttonedit.h"
#include "editors_ext/calcedit/calcedit.h"
#include "editors_ext/currencyedit/currencyedit.h"
#include "editors_ext/dateedit/dateedit.h"
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"
#include "editors_ext/image/image.h"
#include "editors_ext/imagecombo/imagecomboproperties.h"
#include "editors_ext/mruedit/mruedit.h"
#include "editors_ext/radiogroup/radiogroup.h"
#include "editors_ext/timeedit/timeeditproperties.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Expands the list of kinds twice, first into the member definitions and published Properties of
// each item class, then into a vector of their class references, so that both follow the same list
// and order. The complete properties classes must be included before this point, because the
// expanded members call StaticClass on them and convert between base and derived pointers.
CX_EDIT_REPOSITORY_ITEM_KINDS(CX_IMPLEMENT_EDIT_REPOSITORY_ITEM)

std::vector<TClass> cxEditRepositoryItemClasses() {
// Each expansion ends in a comma; the one left after the last class is allowed in a braced list.
#define CX_EDIT_REPOSITORY_ITEM_CLASS(Item, PropertiesClass) &Item::StaticClass(),
  return {CX_EDIT_REPOSITORY_ITEM_KINDS(CX_EDIT_REPOSITORY_ITEM_CLASS)};
#undef CX_EDIT_REPOSITORY_ITEM_CLASS
}

}  // namespace tarnel::editors_ext
