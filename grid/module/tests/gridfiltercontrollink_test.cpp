// The filter builder as a table view's filter-control dialog for
// "Customize...": the view's items offered to its filter control by ID,
// and the filter built there applied to the view's data.
#include "grid/module/gridfiltercontrollink.h"

#include <gtest/gtest.h>

#include "datacontroller/filters/datafilter.h"
#include "datacontroller/storage/variants.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/filterbuilder/filterbuilder.h"
#include "editors_ext/filtercontrol/filtercontrol.h"
#include "grid/tableview/tests/tableviewfixture.h"
#include "platform/controls/modalforms.h"

using namespace tarnel::datacontroller;
using namespace tarnel::editors_ext;
using namespace tarnel::grid;

namespace {

using GridFilterBuilder = TableViewTest;

TEST_F(GridFilterBuilder, CustomizeOpensTheBuilderOverTheViewsItems) {
  TScriptedModalForms forms;
  cxGridFilterDialogs().ExecuteFilterControlDialog = &cxGridExecuteFilterControlDialog;
  // A condition is complete (and written) only with an item caption.
  NameItem->SetCaption("Name");
  AgeItem->SetCaption("Age");
  TcxDataFilterCriteria& filter = View->DataController()->Filter();
  forms.OnShow = [&](TCustomForm* form, int) {
    auto* dialog = dynamic_cast<TfmFilterControlDialog*>(form);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return mrCancel;
    TcxCustomFilterControl* control = dialog->FilterControl();
    EXPECT_TRUE(control->HasItems());
    control->AddCondition(nullptr);
    auto* condition = static_cast<TcxConditionViewInfo*>(control->Rows(1));
    // The view offers its items in its own order: the age item by caption.
    IcxFilterControl* link = control->GetFilterLink();
    for (int i = 0; i < link->GetCount(); ++i) {
      std::string caption;
      link->GetCaption(i, caption);
      if (caption == "Age") condition->SetItemIndex(i);
    }
    condition->SetOperator(fcoGreater);
    condition->Values()->Values(0)->Value = Variant(21);
    condition->Values()->Values(0)->ValueText = "21";
    dialog->btOk()->Click();
    return dialog->ModalResult();
  };
  ASSERT_TRUE(View->Filtering()->RunCustomizeDialog(nullptr));
  EXPECT_EQ(forms.Shown, 1);
  EXPECT_TRUE(filter.Active());
  ASSERT_EQ(filter.Root()->Count(), 1);
  auto* leaf = static_cast<TcxFilterCriteriaItem*>(filter.Root()->Items(0));
  EXPECT_EQ(leaf->GetItemLink(), AgeItem);
  EXPECT_EQ(leaf->OperatorKind(), fokGreater);
  EXPECT_EQ(View->DataController()->GetRowCount(), 3);
}

TEST_F(GridFilterBuilder, TheLinkNamesItemsByTheirIDs) {
  delete NameItem;
  TTestTableItem* third = AddItem("VThird");
  TcxGridFilterControlLink link(View);
  ASSERT_EQ(link.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* item = static_cast<TcxCustomGridTableItem*>(View->GetItemLink(i));
    EXPECT_EQ(cxFilterControlItemNumber(link.GetItemLink(i)), item->ID());
    EXPECT_EQ(link.GetValueType(i), item->DataBinding()->GetValueTypeClass());
  }
  EXPECT_EQ(third->ID(), 2);
}

} // namespace
