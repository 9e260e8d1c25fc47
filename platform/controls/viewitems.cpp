// The base of the item collections of the list and tree views.
#include "platform/controls/viewitems.h"

#include "platform/controls/wincontrol.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

IMPLEMENT_CLASS(TViewItems)

void TViewItems::BeginUpdate() {
  if (FUpdateCount++ == 0 && FView->HandleAllocated())
    SendMessageW(FView->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TViewItems::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FView->HandleAllocated()) {
    SendMessageW(FView->Handle(), WM_SETREDRAW, TRUE, 0);
    FView->Invalidate();
  }
}

void TViewItems::Assign(TPersistent* source) {
  if (!CanCopyItems(source)) {
    TPersistent::Assign(source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    CopyItems(source);
  } catch (...) {
    EndUpdate(); // the view redraws what is there, then the failure goes on
    throw;
  }
  EndUpdate();
}
