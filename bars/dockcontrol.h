// Dock sites: the windows bars dock in, laying their bars out in rows. The
// manager makes one along each edge of its form; a form may place more
// (TdxBarDockControl) and align them itself.
#pragma once

#include <memory>
#include <vector>

#include "bars/barmanager.h"
#include "platform/controls/wincontrol.h"

class TdxBar;
class TdxBarControl;
class TBitmap;

class TdxDockControl : public TCustomControl {
  DECLARE_CLASS(TdxDockControl, TCustomControl)
public:
  explicit TdxDockControl(TComponent* owner);
  ~TdxDockControl() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  virtual void SetBarManager(TdxBarManager* value);
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  bool Vertical() const { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }
  // An edge site's stored size (its height, or width when vertical): the
  // size it keeps while no bar needs more.
  int StoredSize() const { return FStoredSize; }
  void SetStoredSize(int value);
  // Places the shown bars in rows (by Row, then DockedLeft) and fits the
  // site's size to them.
  void UpdateDock();
  // The bar windows docked here, in row order.
  const std::vector<TdxBarControl*>& BarControls() const { return FBarControls; }
  void InsertBarControl(TdxBarControl* control);
  void RemoveBarControl(TdxBarControl* control);
  // A placed dock control accepts a bar only when its manager is the bar's.
  virtual bool CanDocking(TdxBar* bar) const;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  friend class TdxBars;
  void SetDockingStyle(TdxBarDockingStyle value);
  void Paint() override;
  // A right press on the site opens the tool bar list.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // The colour the site paints with: the manager's dock colour.
  virtual TColor DockColor() const;
  // A site that changes length (its form resized) places its bars again.
  void Resize() override;
  void SetBounds(int left, int top, int width, int height) override;

private:
  TdxBarManager* FBarManager = nullptr;
  TdxBarDockingStyle FDockingStyle = dsNone;
  int FStoredSize = 0;
  std::vector<TdxBarControl*> FBarControls;
  bool FUpdating = false;
};

enum TdxBarDockAlign : uint8_t { dalNone, dalTop, dalBottom, dalLeft, dalRight };
DECLARE_ENUM_INFO(TdxBarDockAlign)

// A dock site placed on a form. With no bar docked it keeps the height the
// form gives it.
class TdxBarDockControl : public TdxDockControl {
  DECLARE_CLASS(TdxBarDockControl, TdxDockControl)
public:
  explicit TdxBarDockControl(TComponent* owner);
  ~TdxBarDockControl() override;
  TdxBarDockAlign Align() const { return FAlign; }
  void SetAlign(TdxBarDockAlign value);
  void SetBarManager(TdxBarManager* value) override;
  void Loaded() override;
  bool CanDocking(TdxBar* bar) const override;

  // Whether bars may dock here at all.
  bool AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(bool value) { FAllowDocking = value; }
  bool AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(bool value) { FAllowZeroSizeInDesignTime = value; }
  // The site's own colour and sunken border instead of the manager's.
  bool UseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(bool value);
  bool UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(bool value);
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool value);
  // Tiled under the docked bars when not empty.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* value);

protected:
  void Paint() override;

private:
  TdxBarDockAlign FAlign = dalNone;
  bool FAllowDocking = true, FAllowZeroSizeInDesignTime = false;
  bool FUseOwnColor = false, FUseOwnSunkenBorder = false, FSunkenBorder = false;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
};
