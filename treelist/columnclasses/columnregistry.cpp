// Registration of the column classes, in the order forms have always
// found them; the plain drop-down column is a base only and stays out.
#include "treelist/columnclasses/columnregistry.h"

#include <vector>

#include "treelist/columnclasses/buttoncolumn.h"
#include "treelist/columnclasses/checkcolumn.h"
#include "treelist/columnclasses/listcolumns.h"
#include "treelist/columnclasses/numericcolumns.h"
#include "treelist/columnclasses/picturecolumns.h"
#include "treelist/columnclasses/popupcolumn.h"
#include "treelist/columnclasses/textcolumns.h"
#include "treelist/columnclasses/wrappercolumn.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace {
// Keeps one list of column classes so that registering and unregistering cover the same set. The
// list is built on first use, and both functions walk it in the order written. Registering also
// loads the check column's default texts and unregistering clears them, so the two calls belong in
// pairs.
const std::vector<TClass>& ColumnClasses() {
  static const std::vector<TClass> classes = {
      &TdxTreeListMemoColumn::StaticClass(),     &TdxTreeListDateColumn::StaticClass(),
      &TdxTreeListButtonColumn::StaticClass(),   &TdxTreeListCheckColumn::StaticClass(),
      &TdxTreeListImageColumn::StaticClass(),    &TdxTreeListSpinColumn::StaticClass(),
      &TdxTreeListPickColumn::StaticClass(),     &TdxTreeListCalcColumn::StaticClass(),
      &TdxTreeListHyperLinkColumn::StaticClass(), &TdxTreeListTimeColumn::StaticClass(),
      &TdxTreeListCurrencyColumn::StaticClass(), &TdxTreeListGraphicColumn::StaticClass(),
      &TdxTreeListBlobColumn::StaticClass(),     &TdxTreeListMRUColumn::StaticClass(),
      &TdxTreeListWrapperColumn::StaticClass(),  &TdxTreeListPopupColumn::StaticClass()};
  return classes;
}
} // namespace

void dxRegisterTreeListColumnClasses() {
  // Check columns copy these texts in their constructor, so they must be loaded before a
  // registered class can be used to create one.
  dxLoadCheckColumnTexts();
  for (TClass cls : ColumnClasses()) RegisterClass(cls);
}

void dxUnregisterTreeListColumnClasses() {
  for (TClass cls : ColumnClasses()) UnRegisterClass(cls);
  // Cleared last, the reverse of the start-up order, once the classes are no longer registered.
  dxClearCheckColumnTexts();
}

}  // namespace tarnel::treelist
