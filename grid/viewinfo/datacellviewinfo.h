// The cell of one item in one record: it registers with its item, gives
// the in-place editor its bounds and edit style, and turns presses and
// clicks into focusing and editing.
#pragma once

#include "grid/viewinfo/cellviewinfo.h"

class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;

class TcxGridTableDataCellViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxGridTableDataCellViewInfo, TcxCustomGridViewCellViewInfo)
public:
  TcxGridTableDataCellViewInfo(TcxCustomGridViewInfo* gridViewInfo, TcxCustomGridRecord* record,
                               TcxCustomGridTableItem* item);
  ~TcxGridTableDataCellViewInfo() override;

  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  // nullptr once the item went.
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomEditStyle* EditStyle() const { return FEditStyle; }
  TcxCustomEditProperties* Properties();
  bool WasFocusedOnMouseDown() const { return FWasFocusedOnMouseDown; }
  // The item goes before its cells.
  void ItemRemoved();

  // The item is focused, the record drawn focused and this is the item's
  // focused cell.
  bool IsFocused();
  bool IsEditing();
  virtual bool CanShowEditByMouse();
  // Where the in-place editor sits: the content less a pixel each side,
  // clipped to the records area.
  virtual void GetEditBounds(TRect& r);
  // Recalculates (when asked) and repaints; a pending move of the editor
  // is not started by it.
  virtual void Update(bool recalculate);

  bool HasMouseStates() override { return CanShowEditByMouse(); }
  int CalculateHeight() override { return Bounds.Height(); }
  int CalculateWidth() override { return Bounds.Width(); }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;
  bool MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;

private:
  TcxCustomGridRecord* FRecord;
  TcxCustomGridTableItem* FItem;
  TcxCustomEditStyle* FEditStyle = nullptr;
  bool FWasFocusedOnMouseDown = false;
};
