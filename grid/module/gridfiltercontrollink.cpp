// A table view's filterable items as a filter control's link.
#include "grid/module/gridfiltercontrollink.h"

#include "editors_ext/filterbuilder/filterbuilder.h"
#include "grid/tableview/filterdialogs.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Answers a filter control's questions about its items by passing each one to an
// IcxFilterableComponent. The link caches nothing and holds only a plain pointer, so the component
// must outlive it. The dialog function puts such a link over a component and runs the filter
// builder on it.
void TcxGridFilterControlLink::GetCaption(int index, std::string& text) { text = FComponent->GetItemCaption(index); }

int TcxGridFilterControlLink::GetCount() { return FComponent->GetItemCount(); }

TcxFilterCriteria* TcxGridFilterControlLink::GetCriteria() { return FComponent->GetCriteria(); }

TObject* TcxGridFilterControlLink::GetItemLink(int index) {
  // The ID travels in pointer form: read it back with cxFilterControlItemNumber and never
  // dereference it.
  return cxFilterControlItemLink(FComponent->GetItemLinkID(index));
}

void TcxGridFilterControlLink::GetFieldName(int index, std::string& name) {
  name = FComponent->GetItemFieldName(index);
}

TcxCustomEditProperties* TcxGridFilterControlLink::GetProperties(int index) {
  return FComponent->GetItemProperties(index);
}

TcxValueTypeClass TcxGridFilterControlLink::GetValueType(int index) {
  return FComponent->GetItemValueTypeClass(index);
}

bool cxGridExecuteFilterControlDialog(IcxFilterableComponent* component, TcxLookAndFeel* lookAndFeel, TColor color,
                                      const std::string&, TNotifyEvent onShowDialog, std::function<void()> apply) {
  // The link is a local, so nothing may keep its address after the dialog closes.
  TcxGridFilterControlLink link(component);
  return ExecuteFilterControlDialog(
      &link, lookAndFeel, [apply](TObject*) { if (apply) apply(); }, onShowDialog, color);
}

}  // namespace tarnel::grid
