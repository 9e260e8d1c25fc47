// What a table view's own navigator buttons act on: the view's controller,
// its data controller, the editor being edited and the filter dialog.
#pragma once

#include "editors_ext/navigator/navigatorbuttons.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridTableView;

class TcxGridTableViewNavigatorTarget final : public IcxNavigatorTarget {
public:
  explicit TcxGridTableViewNavigatorTarget(TcxCustomGridTableView* view) : FView(view) {}
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override;
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override;
  // Raises EListError for an index that names no button.
  void ExecuteButtonAction(int buttonIndex) override;
  TcxNavigatorControlNotifier* GetNotifier() override;
  bool IsActive() override { return true; }

private:
  // A value typed or a record in edit: its post may move the record among
  // sorted or grouped rows, so neither end is known to be reached yet.
  bool IsChangePending();

  TcxCustomGridTableView* FView;
};

}  // namespace tarnel::grid
