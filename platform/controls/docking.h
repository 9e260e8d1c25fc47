// Docking: controls docked into dock sites (windowed controls with
// DockSite), the dock manager of a site that lays its clients out and
// paints a grabber beside each, the dock tree that is the default manager
// and the base of custom ones, and the drag object of a dock drag.
//
// A control docks through ManualDock or by being dragged (DragKind dkDock,
// or by its grabber) onto a site. The site hears OnGetSiteInfo (may it
// take the client here), OnDockOver while the drag moves over it and
// OnDockDrop once the client is docked; the site it leaves hears OnUnDock
// first and may refuse; the client hears OnStartDock and OnEndDock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/controls/dragdrop.h"
#include "platform/controls/wincontrol.h"

class TCanvas;

// A dock drag: the control dragged, where it would go and how.
class TDragDockObject : public TBaseDragControlObject {
  DECLARE_CLASS(TDragDockObject, TBaseDragControlObject)
public:
  explicit TDragDockObject(TControl* control);
  // Dock events get the drag object itself as their Source.
  TObject* SourceObject() override { return this; }
  void Finished(TObject* target, int x, int y, bool accepted) override;
  TCursor GetDragCursor(bool accepted, int x, int y) override;

  // The site under the mouse that takes the control, or nullptr.
  TWinControl* DockTarget() const { return FDockTarget; }
  void SetDockTarget(TWinControl* value) { FDockTarget = value; }
  // Where the control goes beside DropOnControl (alNone: at the end).
  TAlign DropAlign() const { return FDropAlign; }
  void SetDropAlign(TAlign value) { FDropAlign = value; }
  TControl* DropOnControl() const { return FDropOnControl; }
  void SetDropOnControl(TControl* value) { FDropOnControl = value; }
  // The screen rectangle the control would take (the site's manager
  // fills it in while the drag moves).
  TRect DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& value) { FDockRect = value; }

private:
  TWinControl* FDockTarget = nullptr;
  TAlign FDropAlign = alNone;
  TControl* FDropOnControl = nullptr;
  TRect FDockRect;
};

// What a dock site's manager does. A site with UseDockManager gets one
// from CreateDockManager and owns it.
class IDockManager {
public:
  virtual ~IDockManager() = default;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // The rectangle (site client coordinates) the control's zone takes,
  // grabber included; false when the control is not docked here.
  virtual bool GetControlBounds(TControl* control, TRect& bounds) = 0;
  // Adds a docked control beside `dropControl` (alLeft/alTop before it,
  // alRight/alBottom after it, anything else at the end).
  virtual void InsertControl(TControl* control, TAlign insertAt, TControl* dropControl) = 0;
  virtual void RemoveControl(TControl* control) = 0;
  // Paints the grabbers of the docked controls.
  virtual void PaintSite(HDC dc) = 0;
  // The screen rectangle a drop with that placement would give `client`.
  virtual void PositionDockRect(TControl* client, TControl* dropControl, TAlign dropAlign, TRect& dockRect) = 0;
  // Lays the docked controls out again (after a resize, insert or removal).
  virtual void ResetBounds(bool force) = 0;
  // Messages of the site, before the site handles them: grabber clicks.
  // True when the manager took the message.
  virtual bool HandleSiteMessage(TMessage& message) = 0;
};

// How a dock tree stacks its zones: doVertical side by side (vertical
// dividing lines), doHorizontal one above the other.
enum TDockOrientation : uint8_t { doNoOrient, doHorizontal, doVertical };

// The default dock manager: the docked controls in one row of zones, each
// zone a grabber strip (on the left when the site is aligned to the top or
// bottom, on top otherwise) and the control. The first control docked
// beside another on its left or right makes the row run side by side; on
// its top or bottom, one above the other. Visible controls share the site's
// client area equally. A grabber shows a close button that hides its
// control (closes a form) and starts a dock drag of the control when
// pressed elsewhere.
class TDockTree : public TObject, public IDockManager {
  DECLARE_CLASS(TDockTree, TObject)
public:
  explicit TDockTree(TWinControl* dockSite);
  ~TDockTree() override;

  TWinControl* DockSite() const { return FDockSite; }
  int GrabberSize() const { return FGrabberSize; }
  void SetGrabberSize(int value) { FGrabberSize = value; }
  TDockOrientation Orientation() const { return FOrientation; }
  // The docked controls in zone order.
  const std::vector<TControl*>& Zones() const { return FZones; }
  // The control whose grabber lies at a client point, and whether the
  // point is on its close button.
  TControl* GrabberAt(const TPoint& p, bool* onCloseButton = nullptr);

  void BeginUpdate() override { ++FUpdateCount; }
  void EndUpdate() override;
  bool GetControlBounds(TControl* control, TRect& bounds) override;
  void InsertControl(TControl* control, TAlign insertAt, TControl* dropControl) override;
  void RemoveControl(TControl* control) override;
  void PaintSite(HDC dc) override;
  void PositionDockRect(TControl* client, TControl* dropControl, TAlign dropAlign, TRect& dockRect) override;
  void ResetBounds(bool force) override;
  bool HandleSiteMessage(TMessage& message) override;

  // Takes the grabber's room out of a zone: the control gets what is left.
  virtual void AdjustDockRect(TControl* control, TRect& rect);
  // Paints the grabber of `control` whose zone is `rect`: two raised bars
  // and a close button.
  virtual void PaintDockFrame(TCanvas* canvas, TControl* control, const TRect& rect);

protected:
  // The close button inside a zone's grabber.
  virtual TRect CloseButtonRect(const TRect& zone) const;
  bool GrabberOnLeft() const;

private:
  std::vector<TRect> ZoneRects();
  TWinControl* FDockSite;
  std::vector<TControl*> FZones;
  TDockOrientation FOrientation = doNoOrient;
  int FGrabberSize = 12;
  int FUpdateCount = 0;
  bool FResetPending = false;
};

// The dock site at a screen point for `client`: the nearest windowed
// control with DockSite at the point, not the client or inside it, whose
// OnGetSiteInfo lets the client dock there; nullptr for none.
TWinControl* FindDockSite(const TPoint& screenPos, TControl* client);
