// A plain component that holds views outside any grid.
#pragma once

#include <vector>

#include "platform/classes/component.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridView;

class TcxGridViewStore : public TComponent {
  DECLARE_CLASS(TcxGridViewStore, TComponent)
public:
  explicit TcxGridViewStore(TComponent* owner) : TComponent(owner) {}
  ~TcxGridViewStore() override;
  // The view's data controller stops being a detail of anything.
  void AddView(TcxCustomGridView* view);
  // Also drops the view's queued changes at its grid control.
  void RemoveView(TcxCustomGridView* view);
  int ViewCount() const { return static_cast<int>(FViews.size()); }
  TcxCustomGridView* Views(int index) const { return FViews.at(static_cast<size_t>(index)); }

private:
  std::vector<TcxCustomGridView*> FViews;
};

}  // namespace tarnel::grid
