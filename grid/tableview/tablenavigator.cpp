// The table view's navigator actions.
#include "grid/tableview/tablenavigator.h"

#include <string>

#include "datacontroller/controller/datacontroller.h"
#include "grid/controller/tablecontroller.h"
#include "grid/data/griddatacontroller.h"
#include "grid/editing/editingcontroller.h"
#include "grid/tableview/customtableview.h"
#include "grid/tableview/tableviewoptions.h"
#include "platform/rtl/exceptions.h"
#include "grid/namespace.h"

namespace tarnel::grid {

namespace {
IcxGridDataControllerServices* Services(TcxCustomGridTableView* view) {
  return dynamic_cast<IcxGridDataControllerServices*>(view->DataController());
}
}  // namespace

bool TcxGridTableViewNavigatorTarget::CanDelete() { return FView->Controller()->CanDelete(true); }
bool TcxGridTableViewNavigatorTarget::CanEdit() { return FView->Controller()->CanEdit(); }
bool TcxGridTableViewNavigatorTarget::CanInsert() { return FView->Controller()->CanInsert(true); }

bool TcxGridTableViewNavigatorTarget::IsChangePending() {
  return FView->DataController()->IsEditing() || FView->Controller()->EditingController()->IsEditing();
}

// The moves stay enabled while a change is pending: each posts it first and
// then goes where the button says in the order the post left, so First on
// a first record renamed to the end of a sort goes to the new first one.
bool TcxGridTableViewNavigatorTarget::IsBof() {
  IcxGridDataControllerServices* services = Services(FView);
  return !services || (!IsChangePending() && services->GetNavigatorIsBOF());
}

bool TcxGridTableViewNavigatorTarget::IsEof() {
  IcxGridDataControllerServices* services = Services(FView);
  return !services || (!IsChangePending() && services->GetNavigatorIsEOF());
}

bool TcxGridTableViewNavigatorTarget::IsBookmarkAvailable() { return FView->DataController()->IsBookmarkAvailable(); }
bool TcxGridTableViewNavigatorTarget::IsEditing() { return FView->DataController()->IsEditing(); }
void TcxGridTableViewNavigatorTarget::ClearBookmark() { FView->DataController()->ClearBookmark(); }

TcxNavigatorControlNotifier* TcxGridTableViewNavigatorTarget::GetNotifier() { return FView->NavigatorNotifier(); }

void TcxGridTableViewNavigatorTarget::ExecuteButtonAction(int buttonIndex) {
  TcxCustomGridTableController* controller = FView->Controller();
  TcxCustomDataController* data = FView->DataController();
  switch (buttonIndex) {
    case nbFirst: controller->GoToFirst(); break;
    case nbPriorPage: controller->FocusPrevPage(true); break;
    case nbPrior:
      // From no record Next goes to the first row; Prior, enabled alike,
      // goes to the last.
      if (controller->FocusedRecordIndex() == -1 && !data->NewItemRowFocused()) controller->GoToLast(false);
      else controller->GoToPrev(false, true);
      break;
    case nbNext: controller->GoToNext(false, true); break;
    case nbNextPage: controller->FocusNextPage(true); break;
    case nbLast: controller->GoToLast(false); break;
    case nbInsert: controller->CreateNewRecord(false); break;
    case nbDelete: controller->DeleteSelection(); break;
    case nbEdit:
      data->Edit();
      controller->EditingController()->SetEditingItem(controller->FocusedItem());
      break;
    case nbPost:
      controller->EditingController()->UpdateValue();
      data->Post();
      break;
    case nbCancel:
      // As Esc does: the editor gives up its text, the record its changes
      // (an inserted record goes), whether or not a post was refused.
      controller->EditingController()->HideEdit(false);
      data->CancelEdit();
      break;
    case nbRefresh: data->Refresh(); break;
    case nbSaveBookmark: data->SaveBookmark(); break;
    case nbGotoBookmark: data->GotoBookmark(); break;
    case nbFilter: FView->Filtering()->RunCustomizeDialog(nullptr); break;
    default:
      throw EListError("Navigator button index " + std::to_string(buttonIndex) + " of " + FView->Name() +
                       " is out of range 0.." + std::to_string(cxNavigatorButtonCount - 1));
  }
}

}  // namespace tarnel::grid
