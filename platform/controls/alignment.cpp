// The alignment engine of windowed controls: children aligned to the top,
// bottom, left and right take the client area's edges in turn (nearest the
// edge first, by position), a client-aligned child takes what remains, and
// anchored children keep their distances to the anchored edges when the
// parent's size changes.
#include <vector>

#include "platform/controls/wincontrol.h"
#include "platform/controls/docking_internal.h"

namespace {

bool Participates(TControl* c, bool designing) {
  return c->Visible() || (designing && !c->ControlStyle().Contains(csNoDesignVisible));
}

// Whether `c1` lies nearer the edge of `align` than `c2`; ties keep the
// existing order, so the control being aligned keeps its place among equals.
bool InsertBefore(TControl* c1, TControl* c2, TAlign align) {
  switch (align) {
  case alTop: return c1->Top() < c2->Top();
  case alBottom: return c1->Top() + c1->Height() > c2->Top() + c2->Height();
  case alLeft: return c1->Left() < c2->Left();
  case alRight: return c1->Left() + c1->Width() > c2->Left() + c2->Width();
  default: return false;
  }
}

void DoPosition(TControl* c, TAlign align, TRect& rect) {
  int left = rect.Left, top = rect.Top, width = rect.Width(), height = rect.Height();
  switch (align) {
  case alTop: height = c->Height(); break;
  case alBottom:
    height = c->Height();
    top = rect.Bottom - height;
    break;
  case alLeft: width = c->Width(); break;
  case alRight:
    width = c->Width();
    left = rect.Right - width;
    break;
  default: break;
  }
  c->SetBounds(left, top, width, height);
  // Take away what the control actually occupies (it may keep another size).
  switch (align) {
  case alTop: rect.Top += c->Height(); break;
  case alBottom: rect.Bottom -= c->Height(); break;
  case alLeft: rect.Left += c->Width(); break;
  case alRight: rect.Right -= c->Width(); break;
  default: break;
  }
}

} // namespace

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::RequestAlign() { TControl::RequestAlign(); }

void TWinControl::AlignControl(TControl* control) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading)) {
    FControlState += csAlignmentNeeded;
    return;
  }
  DisableAlign();
  try {
    TRect r = GetClientRect();
    AlignControls(control, r);
  } catch (...) {
    FControlState -= csAlignmentNeeded;
    --FAlignLevel;
    throw;
  }
  FControlState -= csAlignmentNeeded;
  EnableAlign();
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  bool designing = ComponentState().Contains(csDesigning);
  TRect parentClient = GetClientRect();
  FControlState += csAligning;
  try {
    AdjustClientRect(rect);
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
      std::vector<TControl*> list;
      if (control && control->Align() == align && Participates(control, designing)) list.push_back(control);
      for (TControl* c : FControls) {
        if (c == control || c->Align() != align || !Participates(c, designing)) continue;
        size_t j = 0;
        while (j < list.size() && !InsertBefore(c, list[j], align)) ++j;
        list.insert(list.begin() + static_cast<ptrdiff_t>(j), c);
      }
      for (TControl* c : list) DoPosition(c, align, rect);
    }
    for (TControl* c : std::vector<TControl*>(FControls))
      if (c->Align() == alNone && c->Anchors() != TAnchors{akLeft, akTop} && Participates(c, designing))
        c->DoAnchoring(parentClient);
    TDockingAccess::ResetDockSite(this);
  } catch (...) {
    FControlState -= csAligning;
    throw;
  }
  FControlState -= csAligning;
}

void TWinControl::ChangeScale(int m, int d) {
  if (d == 0 || m == d) return;
  DisableAlign();
  try {
    for (TControl* c : std::vector<TControl*>(FControls)) c->ChangeScale(m, d);
    TControl::ChangeScale(m, d);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}
