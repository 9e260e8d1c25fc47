// The base of the item collections of the list and tree views.
#pragma once

#include "platform/classes/component.h"

class TWinControl;

// What the list view's items and the tree view's nodes share: update
// nesting, during which the view does not redraw, and Assign as "clear, then
// copy every item" inside one update. The view's window is told only while
// it exists; nesting counts also without one.
class TViewItems : public TPersistent {
  DECLARE_CLASS(TViewItems, TPersistent)
public:
  explicit TViewItems(TWinControl* view) : FView(view) {}

  void BeginUpdate();
  // Unbalanced calls are ignored; the outermost one redraws the view.
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  virtual void Clear() = 0;
  // Copies a collection of the same class; anything else goes to
  // TPersistent::Assign. The old items are gone even when copying fails.
  void Assign(TPersistent* source) override;

protected:
  // True when `source` is a collection this one can copy.
  virtual bool CanCopyItems(TPersistent* source) const = 0;
  // Adds copies of `source`'s items after the ones here.
  virtual void CopyItems(TPersistent* source) = 0;

private:
  TWinControl* FView;
  int FUpdateCount = 0;
};
