// A bar dock that the test places and sizes by hand (no alignment), for
// bars whose length the test chooses.
#pragma once

#include "bars/toolbars/bar.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::bars;

// Docks `bar` into a new free dock on `form` of `length` pixels at
// (0, 100) and lets the layout run.
inline TdxBarDockControl* DockInFreeSite(TForm* form, TdxBar* bar, int length) {
  auto* dock = new TdxBarDockControl(form);
  dock->SetParent(form);
  dock->SetBarManager(bar->BarManager());
  dock->SetAlign(dalNone);
  static_cast<TControl*>(dock)->SetBounds(0, 100, length, 40);
  bar->SetDockControl(dock);
  PumpMessages();
  return dock;
}

// Gives the free dock a new length and lets the layout run.
inline void SetFreeSiteLength(TdxBarDockControl* dock, int length) {
  static_cast<TControl*>(dock)->SetBounds(0, 100, length, 40);
  PumpMessages();
}
