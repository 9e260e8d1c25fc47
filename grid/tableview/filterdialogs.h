// The filter dialogs a table view opens: the filter-control dialog over
// all its filterable items and the custom filter dialog of one item. The
// view reaches them through this replaceable table, which the grid's
// start-up fills and tests replace; an unset entry opens nothing (the
// dialog counts as cancelled).
#pragma once

#include <functional>
#include <string>

#include "datacontroller/storage/valuetypes.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/event.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxFilterCriteria;
}

namespace tarnel::editors {
class TcxCustomEditProperties;
}

namespace tarnel::lookandfeel {
class TcxLookAndFeel;
}

namespace tarnel::grid {

// What the filter dialogs ask of a component whose items they filter.
class IcxFilterableComponent {
public:
  virtual std::string GetItemCaption(int index) = 0;
  virtual int GetItemCount() = 0;
  virtual TcxFilterCriteria* GetCriteria() = 0;
  virtual TObject* GetItemLink(int index) = 0;
  virtual int GetItemLinkID(int index) = 0;
  virtual std::string GetItemFieldName(int index) = 0;
  virtual TcxCustomEditProperties* GetItemProperties(int index) = 0;
  virtual TcxValueTypeClass GetItemValueTypeClass(int index) = 0;

protected:
  ~IcxFilterableComponent() = default;
};

struct TcxGridFilterDialogs {
  // True when accepted; `apply` is called to apply the edited filter.
  std::function<bool(IcxFilterableComponent* component, TcxLookAndFeel* lookAndFeel, TColor color,
                     const std::string& caption, TNotifyEvent onShowDialog, std::function<void()> apply)>
      ExecuteFilterControlDialog;
  // True when accepted; the item's conditions in `criteria` are replaced.
  std::function<bool(TcxFilterCriteria* criteria, TObject* itemLink, TcxCustomEditProperties* properties,
                     TcxLookAndFeel* lookAndFeel, TcxValueTypeClass valueTypeClass, const std::string& caption)>
      ExecuteFilterDialog;
  // True when the filter cannot be edited in the one-item dialog; unset:
  // only an empty filter can.
  std::function<bool(TcxFilterCriteria* criteria)> IsFilterControlDialogNeeded;
};

TcxGridFilterDialogs& cxGridFilterDialogs();

}  // namespace tarnel::grid
