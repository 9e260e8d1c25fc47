// The controller of the table view "Table": on top of the table views'
// controller it scrolls the columns in pixels, keeps the new-item row in
// the keyboard's way, moves the focus cell by cell with Left and Right,
// sorts by header clicks, marks the column a header press, a move or a
// sizing drag holds, scrolls while a drag rests at an edge, owns the
// column headers' filter popup, and opens and closes the customization
// form.
#pragma once

#include <memory>

#include "grid/controller/tablecontroller.h"
#include "grid/namespace.h"

class TTimer;

namespace tarnel::grid {

class TcxGridColumn;
class TcxGridFilterPopup;
class TcxGridTableCustomizationForm;
class TcxGridTableView;
class TcxGridTableViewInfo;

class TcxGridTableController : public TcxCustomGridTableController {
  DECLARE_CLASS(TcxGridTableController, TcxCustomGridTableController)
public:
  explicit TcxGridTableController(TcxCustomGridView* gridView);
  ~TcxGridTableController() override;
  TcxGridTableView* TableView() const;
  // nullptr while the view runs under a view info of another kind.
  TcxGridTableViewInfo* TableViewInfo() const;

  TcxGridColumn* MovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TcxGridColumn* value);
  TcxGridColumn* SizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TcxGridColumn* value);
  TcxGridColumn* PressedColumn() const { return FPressedColumn; }
  // Repaints the header cells of the column pressed now, else of the one
  // pressed before.
  void SetPressedColumn(TcxGridColumn* value);

  // --- Horizontal scrolling in pixels ------------------------------------------------
  int LeftPos() const { return FLeftPos; }
  // Clamped to 0 .. data width - client width.
  void SetLeftPos(int value);
  virtual void LeftPosChanged();

  // --- The column headers' filter popup ----------------------------------------------
  // Made on first request from GetFilterPopupClass; nullptr while the view
  // has no site to show it on.
  TcxGridFilterPopup* FilterPopup();
  virtual TClass GetFilterPopupClass();

  // --- Drag scrolling ----------------------------------------------------------------
  TcxDirection DragScrollDirection() const { return FDragScrollDirection; }
  void SetDragScrollDirection(TcxDirection value);
  // Points the drag scrolling left or right while `p` rests within the
  // edge zones of the scrollable area.
  void CheckDragScrolling(const TPoint& p);
  bool CanScroll(TcxDirection direction);
  void ScrollInDirection(TcxDirection direction);
  // The timer that steps the scrolling; nullptr while there is none.
  TTimer* HeaderDragScrollTimer() const { return FDragScrollTimer.get(); }
  // One step of the drag scrolling, as the timer takes it.
  void DragScrollStep();

  // --- Overrides of the table views' controller --------------------------------------
  virtual bool IsColumnFixedDuringHorzSizing(TcxGridColumn* column);
  virtual bool IsLastRecordDetailPartlyVisible(bool considerAnyCount);

  bool IsDesignHitTest(TcxCustomGridHitTest* hitTest) override;
  TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return mwskVertical; }
  bool CanHideScrollBar(TScrollBarKind kind) override { return kind == sbVertical; }
  void FocusLost() override;
  void CancelMouseOperations() override;
  void InitScrollBarsParameters() override;
  bool IsDataFullyVisible() override;
  void Scroll(TScrollBarKind kind, TScrollCode code, int& position) override;
  void EndDragAndDrop(bool accepted) override;
  void DoKeyDown(uint16_t& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool CanAppend() override;
  bool CanDelete(bool checkOptions) override;
  void FocusRecord(TcxCustomGridRecord* record) override;
  bool IsRecordsScrollHorizontal() override { return false; }
  int GetMaxTopRecordIndex() override;
  int GetScrollBarRecordCount() override;
  bool IsKeyForMultiSelect(uint16_t key, TShiftState shift, bool focusChanged) override;
  void ShowNextPage() override;
  void ShowPrevPage() override;
  TcxDirection GetDragScrollDirection(int x, int y) override;
  TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* hitTest) override;
  void RecheckTopRecordIndex() override;
  void MakeItemVisible(TcxCustomGridTableItem* item) override;
  void MakeRecordVisible(TcxCustomGridRecord* record) override;

  // --- Customization form ------------------------------------------------------------
  // True makes the form from GetCustomizationFormClass and shows it; false
  // frees it. Either way the grid's listeners hear kind 4 and the view
  // fires OnCustomization.
  bool Customization() const { return FCustomization; }
  void SetCustomization(bool value);
  TcxGridTableCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  // Screen bounds the form opens with; empty: the default place.
  TRect CustomizationFormBounds() const { return FCustomizationFormBounds; }
  void SetCustomizationFormBounds(const TRect& value) { FCustomizationFormBounds = value; }
  // 180 by 300 pixels at the bottom-right corner of the site's client
  // area, in screen coordinates, unless CustomizationFormBounds is set.
  void GetCustomizationFormDefaultBounds(TRect& r);
  virtual TClass GetCustomizationFormClass();

protected:
  TcxCustomGridRecord* GetFocusedRecord() override;

private:
  TcxCustomGridRecord* NewItemRecord();
  bool NewItemRecordFocused();
  void FocusNewItemRecord();
  // Left or right within the edge zones of the scrollable area, else none.
  TcxDirection HorzDragScrollDirection(int x, int y);
  void InvalidateColumnHeaders(TcxGridColumn* column);
  void SortByHeaderClick(TcxGridColumn* column, TShiftState shift);
  int MaxLeftPos();

  bool FCustomization = false;
  TcxGridTableCustomizationForm* FCustomizationForm = nullptr;
  TRect FCustomizationFormBounds;
  TcxGridColumn* FMovingColumn = nullptr;
  TcxGridColumn* FSizingColumn = nullptr;
  TcxGridColumn* FPressedColumn = nullptr;
  int FLeftPos = 0;
  TcxDirection FDragScrollDirection = dirNone;
  std::unique_ptr<TTimer> FDragScrollTimer;
};

}  // namespace tarnel::grid
