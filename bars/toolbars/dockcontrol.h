// Dock sites: the windows bars dock in, laying their bars out in rows. The
// manager makes one along each edge of its form; a form may place more
// (TdxBarDockControl) and align them itself.
#pragma once

#include <memory>
#include <vector>

#include "bars/manager/barmanager.h"
#include "platform/controls/wincontrol.h"
#include "bars/namespace.h"

class TBitmap;

namespace tarnel::bars {

class TdxBar;
class TdxBarControl;
class TdxDockControl;
class TdxDockRow;

// One toolbar in a row: its window and the position it asks for along
// the row (client coordinates of the dock).
class TdxDockCol {
public:
  TdxDockCol(TdxDockRow* row, TdxBarControl* control, TPoint pos) : FRow(row), FBarControl(control), FPos(pos) {}
  TdxBarControl* BarControl() const { return FBarControl; }
  TdxDockRow* Row() const { return FRow; }
  TPoint Pos() const { return FPos; }
  void SetPos(TPoint value) { FPos = value; }

private:
  TdxDockRow* FRow;
  TdxBarControl* FBarControl;
  TPoint FPos;
};

// The toolbars side by side across a dock, in order along it.
class TdxDockRow {
public:
  explicit TdxDockRow(TdxDockControl* dock) : FDockControl(dock) {}
  TdxDockControl* DockControl() const { return FDockControl; }
  int ColCount() const { return static_cast<int>(FCols.size()); }
  TdxDockCol* Cols(int index) const { return FCols[static_cast<size_t>(index)].get(); }
  TdxDockCol* AddCol(TdxBarControl* control, TPoint pos);

private:
  TdxDockControl* FDockControl;
  std::vector<std::unique_ptr<TdxDockCol>> FCols;
};

class TdxDockControl : public TCustomControl {
  DECLARE_CLASS(TdxDockControl, TCustomControl)
public:
  explicit TdxDockControl(TComponent* owner);
  ~TdxDockControl() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  virtual void SetBarManager(TdxBarManager* value);
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  bool Vertical() const { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }
  bool Horizontal() const { return !Vertical(); }
  // Left and top docks grow away from the form's edge; right and bottom
  // docks towards it.
  bool IsNearEdgeDock() const { return FDockingStyle == dsLeft || FDockingStyle == dsTop || FDockingStyle == dsNone; }
  // Whether bars may dock here at all.
  bool AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(bool value) { FAllowDocking = value; }
  // Tiled under the docked bars when not empty.
  // Tiled under the docked bars when not empty; any change of it repaints
  // the dock and its bars.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* value);
  // The manager's bars (nullptr without a manager).
  TdxBars* Bars() const;
  // An edge site's stored size (its height, or width when vertical): the
  // size it keeps while no bar needs more.
  int StoredSize() const { return FStoredSize; }
  void SetStoredSize(int value);
  // Places the shown bars in rows (by Row, then DockedLeft, or DockedTop
  // in a vertical dock; OneOnRow and WholeRow bars take rows of their own)
  // and fits the site's size to them. Nothing without a manager, while it
  // loads or holds its update lock, or while the form is going.
  void UpdateDock() { UpdateLayout(); }
  void UpdateLayout();
  void CalcLayout();
  void UpdateSize();

  // --- Rows ---------------------------------------------------------------------------
  // How far outside a dock the pointer may be and still drop there.
  static constexpr int DropMargin = 23;
  int RowCount() const { return static_cast<int>(FRows.size()); }
  TdxDockRow* Rows(int index) const { return FRows[static_cast<size_t>(index)].get(); }
  // A row's rectangle in client coordinates (empty outside the rows): as
  // thick as its thickest toolbar window, along the whole client.
  TRect GetRowRect(int index);
  // The thickness of every row; a placed dock without rows: 0 at run
  // time (3 at design time unless AllowZeroSizeInDesignTime).
  virtual int GetRowsSize();
  // The rows plus 2 for a sunken border.
  int GetTotalSize();
  virtual bool GetSunkenBorder() const;
  // One of the three bands (part 0, 1, 2) of row `row` (-1 and RowCount
  // are the bands before and after the rows) across the dock, in client
  // coordinates: the first joins the row, the second opens a new row after
  // it, the third joins the next row.
  void GetRowZone(int row, int part, int& lo, int& hi);
  // The row a screen point means; `newRow` asks for a row to be inserted
  // at that index.
  int RowAtPos(TPoint screen, bool& newRow);
  // Where in a row a toolbar dropped at a screen point goes. During a
  // drag the point is first taken back by where the dragged bar is held,
  // so that its near end decides.
  int ColumnAtPos(int row, TPoint screen);
  // The point moved across the dock into the middle of the band that
  // RowAtPos maps back to the row (the new-row band before it with
  // `oneOnRow`).
  TPoint GetRowAnchor(int row, bool oneOnRow, TPoint screen);
  // The dock's screen rectangle widened by DropMargin along it (and across
  // it for horizontal docks).
  TRect GetDockZone();
  // Every column takes its toolbar's current position.
  void SaveColumnPositions();
  // Frames of the dock and its toolbars are asked for again, then the
  // layout.
  void RefreshFrames();

  // --- Background -----------------------------------------------------------------------
  // Paints the dock's background into `r`: its own bitmap tiled, else the
  // manager's bar background tiled, else the painter's dock background.
  virtual void FillBackground(TCanvas* canvas, const TRect& r, TColor color, const TRect& whole);
  bool HasBackgroundBitmap() const;
  // Bitmaps or a gradient: the toolbars must repaint whenever the dock
  // moves or changes size.
  bool HasComplexBackground() const;
  void RepaintBarControls();
  void UpdateDoubleBuffered();
  // The background changed: the dock, the bars' frames and the double
  // buffering follow.
  void BackgroundChanged();
  // The picture of the dock's background that a look keeps between paints
  // (empty until such a look paints the dock). It is emptied whenever what
  // it shows may change: another manager, size or docking style, another
  // background, a bar moved over a complex background, the manager's
  // RepaintAll (its look, colours or theme changed).
  TBitmap* BackgroundCache() const { return FBackgroundCache.get(); }
  void ResetBackgroundCache();
  // The idle update of actions: every visible bar's links take their
  // actions' state (the top edge dock is an action client).
  void InitiateAction() override;
  // The bar windows docked here, in row order.
  const std::vector<TdxBarControl*>& BarControls() const { return FBarControls; }
  void InsertBarControl(TdxBarControl* control);
  void RemoveBarControl(TdxBarControl* control);
  // Puts a bar docked (or about to dock) here into the row and place a
  // screen point means (RowAtPos, ColumnAtPos; `grab` is where the window
  // was taken, from its top-left corner): the bar's Row and those of the
  // rows after a new one change, its DockedLeft and DockedTop become the
  // point less the grab. A WholeRow bar, or a row holding another WholeRow
  // bar, makes a new row. With `apply` the dock lays out.
  void AddBarControl(TdxBar* bar, TPoint screen, TPoint grab, bool apply);
  // The bar moves within the dock to the screen point.
  void MoveBarControl(TdxBarControl* control, TPoint screen, TPoint grab);
  // A placed dock control accepts a bar only when its manager is the bar's.
  virtual bool CanDocking(TdxBar* bar) const;

  void Notification(TComponent* component, TOperation operation) override;
  // A site that changes length lays its bars out again.
  void SetBounds(int left, int top, int width, int height) override;

protected:
  void WndProc(TMessage& message) override;
  // The size a placed dock without rows takes.
  virtual int EmptySize() const { return 0; }
  void BuildRows();
  friend class TdxBars;
  void SetDockingStyle(TdxBarDockingStyle value);
  void Paint() override;
  // A right press on the site opens the tool bar list.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // The colour the site paints with: the manager's dock colour.
  virtual TColor DockColor() const;
  // A site that changes length (its form resized) places its bars again.
  void Resize() override;
  // No alignment is asked for while the window is being destroyed.
  void RequestAlign() override;

private:
  TdxBarManager* FBarManager = nullptr;
  TdxBarDockingStyle FDockingStyle = dsNone;
  int FStoredSize = 0;
  std::vector<TdxBarControl*> FBarControls;
  std::vector<std::unique_ptr<TdxDockRow>> FRows;
  bool FUpdating = false;
  bool FAllowDocking = true;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TBitmap> FBackgroundCache;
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

  // An empty dock keeps 3 pixels at design time, to be seen and picked,
  // unless this is set; at run time it always takes none.
  bool AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(bool value);
  // The site's own colour and sunken border instead of the manager's.
  bool UseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(bool value);
  bool UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(bool value);
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool value);
  bool GetSunkenBorder() const override;
  int GetRowsSize() override;
  // Colour and ParentColor set at run time make the colour the dock's own.
  void SetDockColor(TColor value);
  void SetDockParentColor(bool value);
  // Without UseOwnColor: the form's colour under the manager's
  // AutoDockColor, else the manager's DockColor.
  void UpdateColor();

protected:
  // At design time a dotted frame shows where the dock is.
  void Paint() override;
  int EmptySize() const override;
  // Bars that went with the dock's last window come back.
  void CreateWnd() override;
  // The visible bars docked here hide once their windows have gone with
  // the dock's, and are remembered by the manager until the dock has a
  // window again (the form made its window anew, the dock moved to
  // another parent).
  void DestroyHandle() override;
  void WndProc(TMessage& message) override;

private:
  // A dock without bars takes its empty size (its client height, or width
  // when vertical), unless it or the manager's bars are loading.
  void KeepEmptySize();
  // The dock or the manager's bars are being read.
  bool IsLoading() const;
  TdxBarDockAlign FAlign = dalNone;
  bool FAllowZeroSizeInDesignTime = false;
  bool FUseOwnColor = false, FUseOwnSunkenBorder = false, FSunkenBorder = false;
};

}  // namespace tarnel::bars
