// Docking: the dock drag object, the dock tree, finding dock sites, and the
// docking side of TControl and TWinControl.
#include "platform/controls/docking.h"

#include <algorithm>

#include "platform/controls/controlmessages.h"
#include "platform/controls/docking_internal.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

// Finds the site under a dragged control, previews the drop and moves the control into the site.
// During a drag, DockOver records in the drag object which docked control the drop goes beside and
// on which side; DockDrop later reads that, reparents the control and passes it to the site's dock
// manager. ManualDock fills the same object itself and goes straight to DockDrop. TDockTree, the
// default manager, keeps an ordered list of controls, shares the site's area among the visible
// ones in one row or column, and turns clicks on their grabbers into closing or a new drag. The
// host pointer of a control and the client list of its site have to change together.
IMPLEMENT_CLASS(TDragDockObject)
IMPLEMENT_CLASS(TDockTree)

// --- TDragDockObject ------------------------------------------------------------------------

TDragDockObject::TDragDockObject(TControl* control) : TBaseDragControlObject(control) {}

void TDragDockObject::Finished(TObject* target, int x, int y, bool) { Control()->DoEndDock(target, x, y); }

TCursor TDragDockObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDefault : crNoDrop; }

// --- Finding sites ---------------------------------------------------------------------------

TWinControl* FindDockSite(const TPoint& screenPos, TControl* client) {
  TControl* hit = FindDragTarget(screenPos, false);
  // Walks from the control under the pointer up through its parents, so the innermost willing site
  // wins. A site that refuses does not end the search; its parents are still asked.
  for (TControl* c = hit; c; c = c->Parent()) {
    auto* site = dynamic_cast<TWinControl*>(c);
    if (!site || !site->DockSite() || !site->Enabled()) continue;
    // Never into itself or into what it holds.
    auto* windowed = dynamic_cast<TWinControl*>(client);
    // Putting a control below its own child would turn the chain of parents into a loop.
    if (site == client || (windowed && windowed->ContainsControl(site))) continue;
    TRect influence;
    bool canDock = true;
    // canDock starts true and the site may clear it or change the rectangle, so both are tested
    // afterwards.
    site->GetSiteInfo(client, influence, screenPos, canDock);
    if (canDock && PtInRect(influence, screenPos)) return site;
  }
  return nullptr;
}

void TDockingAccess::DockDragMessage(TWinControl* site, TDragMessage msg, TDragDockObject* source, const TPoint& screenPos,
                     TMessage& m) {
  TPoint p = site->ScreenToClient(screenPos);
  switch (msg) {
  case dmDragEnter:
  case dmDragLeave:
  case dmDragMove: {
    // The target is updated before DockOver, so its handler already finds none on leaving.
    source->SetDockTarget(msg == dmDragLeave ? nullptr : site);
    TDragState state = msg == dmDragEnter ? dsDragEnter : msg == dmDragLeave ? dsDragLeave : dsDragMove;
    bool accept = true;
    site->DockOver(source, p.X, p.Y, state, accept);
    m.Result = accept ? 1 : 0;
    break;
  }
  case dmDragDrop: {
    TControl* control = source->Control();
    TWinControl* host = control->HostDockSite();
    // The old host may refuse through OnUnDock; nothing has moved by then and m.Result keeps the
    // value it came with. A move within the same site asks no one.
    if (host && host != site && !host->DoUnDock(site, control)) return;
    site->DockDrop(source, p.X, p.Y);
    m.Result = 1;
    break;
  }
  default: break;
  }
}

// --- TControl ----------------------------------------------------------------------------------

bool TControl::ManualDock(TWinControl* site, TControl* dropControl, TAlign controlSide) {
  std::string name = Name().empty() ? ClassName() : Name();
  if (!site) throw EInvalidOperation("Control '" + name + "' cannot dock: no dock site given");
  std::string siteName = site->Name().empty() ? site->ClassName() : site->Name();
  if (!site->DockSite())
    throw EInvalidOperation("Control '" + name + "' cannot dock into '" + siteName + "': it is no dock site");
  auto* self = dynamic_cast<TWinControl*>(this);
  if (site == this || (self && self->ContainsControl(site)))
    throw EInvalidOperation("Control '" + name + "' cannot dock into itself or a control inside it");
  // Asked after the checks and before any change, so on false the control is still docked where it
  // was.
  if (FHostDockSite && FHostDockSite != site && !FHostDockSite->DoUnDock(site, this)) return false;
  // The drag object lives on the stack for this call only; an OnDockDrop handler must not keep a
  // pointer to it.
  TDragDockObject object(this);
  object.SetDockTarget(site);
  object.SetDropAlign(controlSide);
  object.SetDropOnControl(dropControl);
  // The position counts only in a site without a dock manager, where a newly docked control lands
  // in the top left corner.
  site->DockDrop(&object, 0, 0);
  return true;
}

// The pointer is passed by reference, so a handler can put its own drag object in place.
void TControl::DoStartDock(TDragDockObject*& dragObject) {
  if (OnStartDock) OnStartDock(this, dragObject);
}

void TControl::DoEndDock(TObject* target, int x, int y) {
  if (OnEndDock) OnEndDock(this, target, x, y);
}

// --- TWinControl ----------------------------------------------------------------------------

void TWinControl::SetDockSite(bool value) {
  if (FDockSite == value) return;
  FDockSite = value;
  UpdateDockManager();
}

void TWinControl::SetUseDockManager(bool value) {
  if (FUseDockManager == value) return;
  FUseDockManager = value;
  UpdateDockManager();
}

// Only ever creates a manager: when either property is switched off, an existing one stays, along
// with its zones.
void TWinControl::UpdateDockManager() {
  if (FDockSite && FUseDockManager && !FDockManager) {
    FDockManager = CreateDockManager();
    // Clients docked before the manager came join it.
    if (FDockManager)
      for (TControl* c : FDockClients) FDockManager->InsertControl(c, alNone, nullptr);
  }
  if (FHandle) Invalidate();
}

std::unique_ptr<IDockManager> TWinControl::CreateDockManager() { return std::make_unique<TDockTree>(this); }

void TWinControl::FreeDockManager() { FDockManager.reset(); }

// A control already docked here only changes its place; any other is first reparented and entered
// in the client list. With a manager, the manager places it; without one, a newcomer goes to the
// drop point and keeps its size.
void TWinControl::DockDrop(TDragDockObject* source, int x, int y) {
  TControl* control = source->Control();
  bool here = control->FHostDockSite == this && control->Parent() == this;
  if (here) {
    // InsertControl ignores a control it already holds, so without this removal a move within the
    // site would have no effect.
    if (UsesDockManager()) FDockManager->RemoveControl(control);
  } else {
    control->SetParent(this);
    control->FHostDockSite = this;
    FDockClients.push_back(control);
  }
  if (UsesDockManager()) {
    // The manager sets the bounds; an alignment of the control's own would compete with it.
    control->SetAlign(alNone);
    FDockManager->InsertControl(control, source->DropAlign(), source->DropOnControl());
  } else if (!here) {
    control->SetBounds(x, y, control->Width(), control->Height());
  }
  control->SetVisible(true);
  if (OnDockDrop) OnDockDrop(this, source, x, y);
}

void TWinControl::DockOver(TDragDockObject* source, int x, int y, TDragState state, bool& accept) {
  // Over a docked control the drop goes beside it, on the side of its
  // nearest edge; elsewhere at the end.
  source->SetDropOnControl(nullptr);
  source->SetDropAlign(alNone);
  // The dragged control is passed over, so a drop on its own place counts as a drop at the end.
  for (TControl* c : FDockClients) {
    if (c == source->Control() || !c->Visible()) continue;
    TRect r = c->BoundsRect();
    if (!PtInRect(r, TPoint{x, y})) continue;
    int left = x - r.Left, right = r.Right - x, top = y - r.Top, bottom = r.Bottom - y;
    // For a control 100 wide and 50 high at the origin, the point (90, 30) lies 90, 10, 30 and 20
    // from the left, right, top and bottom edges, which gives alRight. Equal distances are settled
    // in the order left, right, top, bottom.
    int nearest = std::min({left, right, top, bottom});
    source->SetDropOnControl(c);
    source->SetDropAlign(nearest == left ? alLeft : nearest == right ? alRight : nearest == top ? alTop : alBottom);
    break;
  }
  if (UsesDockManager()) {
    TRect r;
    FDockManager->PositionDockRect(source->Control(), source->DropOnControl(), source->DropAlign(), r);
    source->SetDockRect(r);
  }
  // The handler runs last, so it can refuse the drop or change the side and rectangle worked out
  // above.
  if (OnDockOver) OnDockOver(this, source, x, y, state, accept);
}

// Without a handler, leave is granted.
bool TWinControl::DoUnDock(TWinControl* newTarget, TControl* client) {
  bool allow = true;
  if (OnUnDock) OnUnDock(this, client, newTarget, allow);
  return allow;
}

// The site attracts drops from 10 pixels around it: with its client origin at (100, 100) on the
// screen and a size of 200 by 150, the rectangle runs from (90, 90) to (310, 260). Without a
// handler, canDock stays as the caller set it.
void TWinControl::GetSiteInfo(TControl* client, TRect& influenceRect, TPoint mousePos, bool& canDock) {
  TPoint origin = ClientToScreen({0, 0});
  influenceRect = TRect{origin.X - 10, origin.Y - 10, origin.X + Width() + 10, origin.Y + Height() + 10};
  if (OnGetSiteInfo) OnGetSiteInfo(this, client, influenceRect, mousePos, canDock);
}

void TDockingAccess::ForgetDockClient(TWinControl* site, TControl* control, bool siteGoing) {
  // Does nothing for a control hosted elsewhere or nowhere, so a repeated call is harmless.
  if (control->FHostDockSite != site) return;
  control->FHostDockSite = nullptr;
  auto& list = site->FDockClients;
  list.erase(std::remove(list.begin(), list.end(), control), list.end());
  // Removing a zone lays out the remaining controls again, which is pointless in a site that is
  // going away.
  if (!siteGoing && site->UsesDockManager()) site->FDockManager->RemoveControl(control);
}

void TDockingAccess::PaintDockSite(TWinControl* site, HDC dc) {
  if (site->UsesDockManager()) site->FDockManager->PaintSite(dc);
}

bool TDockingAccess::DockSiteMessage(TWinControl* site, TMessage& message) {
  return site->UsesDockManager() && site->FDockManager->HandleSiteMessage(message);
}

TRect TDockingAccess::DockArea(TWinControl* site) {
  TRect area = site->ClientRect();
  site->AdjustClientRect(area);
  return area;
}

void TDockingAccess::ResetDockSite(TWinControl* site) {
  // Without force, controls that already fill their zones are not touched.
  if (site->UsesDockManager()) site->FDockManager->ResetBounds(false);
}

// --- TDockTree ----------------------------------------------------------------------------------

TDockTree::TDockTree(TWinControl* dockSite) : FDockSite(dockSite) {}

TDockTree::~TDockTree() = default;

// Layout requests made during an update are gathered into one at the outermost end. It is forced,
// because the pending flag does not record whether a request was. A surplus call cannot take the
// count below zero.
void TDockTree::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FResetPending) ResetBounds(true);
}

// In a site aligned to the top or bottom the grabber takes width instead of height. Layout,
// painting and hit testing all depend on this one answer.
bool TDockTree::GrabberOnLeft() const {
  return FDockSite->Align() == alTop || FDockSite->Align() == alBottom;
}

// Zones form a flat list: dropping C on the right of A in {A, B} gives {A, C, B}. Without a known
// drop control, or without a side, the newcomer goes to the end. A control already in the list is
// ignored.
void TDockTree::InsertControl(TControl* control, TAlign insertAt, TControl* dropControl) {
  if (std::find(FZones.begin(), FZones.end(), control) != FZones.end()) return;
  auto at = std::find(FZones.begin(), FZones.end(), dropControl);
  if (at == FZones.end() || dropControl == nullptr) {
    FZones.push_back(control);
  } else {
    bool before = insertAt == alLeft || insertAt == alTop;
    bool after = insertAt == alRight || insertAt == alBottom;
    // The first drop on a side settles the direction for all zones; doVertical means side by side.
    // After that, left and top both just mean "before", and right and bottom "after".
    if (FOrientation == doNoOrient && (before || after))
      FOrientation = (insertAt == alLeft || insertAt == alRight) ? doVertical : doHorizontal;
    FZones.insert(before ? at : (after ? at + 1 : FZones.end()), control);
  }
  ResetBounds(true);
}

void TDockTree::RemoveControl(TControl* control) {
  auto it = std::find(FZones.begin(), FZones.end(), control);
  if (it == FZones.end()) return;
  FZones.erase(it);
  // With fewer than two zones there is no direction to keep, so the next drop on a side chooses
  // afresh.
  if (FZones.size() < 2) FOrientation = doNoOrient;
  ResetBounds(true);
}

// Gives one rectangle for each visible control, in list order. Callers have to skip hidden
// controls while counting, or the indexes no longer match. Until a direction is chosen, the zones
// are stacked from top to bottom.
std::vector<TRect> TDockTree::ZoneRects() {
  std::vector<TControl*> shown;
  for (TControl* c : FZones)
    if (c->Visible()) shown.push_back(c);
  std::vector<TRect> rects;
  TRect area = TDockingAccess::DockArea(FDockSite);
  int n = static_cast<int>(shown.size());
  bool sideBySide = FOrientation == doVertical;
  int extent = sideBySide ? area.Width() : area.Height();
  int start = sideBySide ? area.Left : area.Top;
  // Each zone starts exactly where the one before it ends, so rounding leaves no gaps: an extent
  // of 101 for three zones gives the edges 0, 33, 67 and 101. With no visible control the loop,
  // and so the division, never runs.
  for (int i = 0; i < n; ++i) {
    // Equal shares; the last zone takes what division leaves.
    int from = start + extent * i / n, to = start + extent * (i + 1) / n;
    rects.push_back(sideBySide ? TRect{from, area.Top, to, area.Bottom} : TRect{area.Left, from, area.Right, to});
  }
  return rects;
}

bool TDockTree::GetControlBounds(TControl* control, TRect& bounds) {
  std::vector<TRect> rects = ZoneRects();
  size_t i = 0;
  for (TControl* c : FZones) {
    if (!c->Visible()) continue;
    if (c == control) {
      bounds = rects[i];
      return true;
    }
    ++i;
  }
  return false;
}

void TDockTree::ResetBounds(bool force) {
  // Between updates only a note is kept; EndUpdate does the work.
  if (FUpdateCount > 0) {
    FResetPending = true;
    return;
  }
  FResetPending = false;
  // While the site is being loaded or destroyed, its controls are left where they are.
  if (FDockSite->ComponentState().Contains(csLoading) || FDockSite->ComponentState().Contains(csDestroying)) return;
  std::vector<TRect> rects = ZoneRects();
  size_t i = 0;
  for (TControl* c : FZones) {
    if (!c->Visible()) continue;
    TRect r = rects[i++];
    AdjustDockRect(c, r);
    // A zone smaller than its grabber would give a negative size, so sizes stop at zero.
    if (force || c->BoundsRect() != r) c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  }
  if (FDockSite->HandleAllocated()) FDockSite->Invalidate();
}

void TDockTree::AdjustDockRect(TControl*, TRect& rect) {
  if (GrabberOnLeft())
    rect.Left += FGrabberSize;
  else
    rect.Top += FGrabberSize;
}

// The button is a square two pixels smaller than the grabber, one pixel from the edges. With a
// grabber of 12 on top of a zone from (0, 0) with right edge 100, it covers 89 to 99 across and 1
// to 11 down.
TRect TDockTree::CloseButtonRect(const TRect& zone) const {
  int size = FGrabberSize - 2;
  if (GrabberOnLeft()) return TRect{zone.Left + 1, zone.Top + 1, zone.Left + 1 + size, zone.Top + 1 + size};
  return TRect{zone.Right - 1 - size, zone.Top + 1, zone.Right - 1, zone.Top + 1 + size};
}

void TDockTree::PaintDockFrame(TCanvas* canvas, TControl*, const TRect& rect) {
  HDC dc = canvas->Handle();
  TRect close = CloseButtonRect(rect);
  RECT button{close.Left, close.Top, close.Right, close.Bottom};
  DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  // Two raised bars along the grabber, beside the close button.
  for (int i = 0; i < 2; ++i) {
    RECT bar;
    if (GrabberOnLeft())
      bar = RECT{rect.Left + 2 + i * 4, close.Bottom + 2, rect.Left + 5 + i * 4, rect.Bottom - 2};
    else
      bar = RECT{rect.Left + 2, rect.Top + 2 + i * 4, close.Left - 2, rect.Top + 5 + i * 4};
    // In a very small zone the button leaves no room, and a bar with no extent is not drawn.
    if (bar.right > bar.left && bar.bottom > bar.top) DrawEdge(dc, &bar, BDR_RAISEDINNER, BF_RECT);
  }
}

void TDockTree::PaintSite(HDC dc) {
  if (FZones.empty()) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  std::vector<TRect> rects = ZoneRects();
  size_t i = 0;
  for (TControl* c : FZones)
    if (c->Visible()) PaintDockFrame(&canvas, c, rects[i++]);
  // The device context belongs to the caller, so the canvas lets go of it before it is destroyed.
  canvas.SetHandle(nullptr);
}

// Only a preview, in screen coordinates: it shows half of the drop control's zone, while after the
// drop ZoneRects gives every visible control an equal share. Without a usable drop control it
// covers the whole dock area.
void TDockTree::PositionDockRect(TControl* client, TControl* dropControl, TAlign dropAlign, TRect& dockRect) {
  TRect zone;
  if (!dropControl || !GetControlBounds(dropControl, zone)) {
    zone = TDockingAccess::DockArea(FDockSite);
  } else {
    // Half of the drop control's zone on the side asked for.
    switch (dropAlign) {
    case alLeft: zone.Right = zone.Left + zone.Width() / 2; break;
    case alRight: zone.Left = zone.Right - zone.Width() / 2; break;
    case alTop: zone.Bottom = zone.Top + zone.Height() / 2; break;
    case alBottom: zone.Top = zone.Bottom - zone.Height() / 2; break;
    default: break;
    }
  }
  (void)client;
  TPoint origin = FDockSite->ClientToScreen({zone.Left, zone.Top});
  dockRect = TRect{origin.X, origin.Y, origin.X + zone.Width(), origin.Y + zone.Height()};
}

TControl* TDockTree::GrabberAt(const TPoint& p, bool* onCloseButton) {
  std::vector<TRect> rects = ZoneRects();
  size_t i = 0;
  for (TControl* c : FZones) {
    if (!c->Visible()) continue;
    TRect zone = rects[i++];
    TRect inner = zone;
    AdjustDockRect(c, inner);
    // Inside the zone but outside the part left to the control means on the grabber.
    if (!PtInRect(zone, p) || PtInRect(inner, p)) continue;
    if (onCloseButton) *onCloseButton = PtInRect(CloseButtonRect(zone), p);
    return c;
  }
  return nullptr;
}

bool TDockTree::HandleSiteMessage(TMessage& message) {
  if (message.Msg != WM_LBUTTONDOWN) return false;
  // The coordinates are signed 16-bit values; without the casts a negative one would turn into a
  // large positive one.
  TPoint p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
  bool onClose = false;
  TControl* client = GrabberAt(p, &onClose);
  if (!client) return false;
  if (onClose) {
    // A form is asked to close and so can run its own closing logic; any other control is only
    // hidden and keeps its zone in the list.
    if (auto* form = dynamic_cast<TCustomForm*>(client))
      form->Close();
    else
      client->SetVisible(false);
    ResetBounds(true);
  } else {
    // Pulled by its grabber, a docked control moves as a dock drag.
    TDragKind kind = client->DragKind();
    // The kind is dkDock only while BeginDrag is called; the control's own setting is put back
    // afterwards.
    client->SetDragKind(dkDock);
    client->BeginDrag(false);
    client->SetDragKind(kind);
  }
  message.Result = 0;
  return true;
}
