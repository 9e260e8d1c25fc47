// What the filter builder dialog links its filter control to when a table
// view opens it: the view's filterable items offered by item ID.
#pragma once

#include <functional>
#include <string>

#include "editors_ext/filtercontrol/filtercontrolcriteria.h"
#include "platform/classes/component.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/event.h"
#include "grid/namespace.h"

namespace tarnel::lookandfeel {
class TcxLookAndFeel;
}

namespace tarnel::grid {

class IcxFilterableComponent;

// Lives as long as the dialog it is passed to. Item links are the items'
// IDs, the numbers the view's filter streams its items by.
class TcxGridFilterControlLink : public TComponent, public IcxFilterControl {
public:
  explicit TcxGridFilterControlLink(IcxFilterableComponent* component)
      : TComponent(nullptr), FComponent(component) {}

  void GetCaption(int index, std::string& text) override;
  int GetCount() override;
  TcxFilterCriteria* GetCriteria() override;
  TObject* GetItemLink(int index) override;
  void GetFieldName(int index, std::string& name) override;
  TcxCustomEditProperties* GetProperties(int index) override;
  TcxValueTypeClass GetValueType(int index) override;

private:
  IcxFilterableComponent* FComponent;
};

// The filter builder over a view's items, in the form the grid's filter
// dialogs table takes for its filter-control dialog: true when closed with
// OK; `apply` runs for each applied filter.
bool cxGridExecuteFilterControlDialog(IcxFilterableComponent* component, TcxLookAndFeel* lookAndFeel, TColor color,
                                      const std::string& caption, TNotifyEvent onShowDialog,
                                      std::function<void()> apply);

}  // namespace tarnel::grid
