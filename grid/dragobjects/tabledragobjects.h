// The table view's own drags: a column header moved within the header,
// into and out of the group-by box and onto the customization form; a
// column's width sized at its header's edge; a row's height sized at its
// indicator's edge. Also what a drag that hovers over a master row's
// detail tab opens.
#pragma once

#include <memory>

#include "grid/site/gridcontroller.h"
#include "grid/tableparts/columnheaders.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/tableview/customtableview.h"
#include "grid/namespace.h"

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridRowViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridMasterDataRow;
class TcxGridTableController;
class TcxGridTableCustomizationForm;
class TcxGridTableView;
class TcxGridTableViewInfo;

// The table views' drags see their own controller, view and layout.
class TcxCustomGridTableDragAndDropObject : public TcxCustomGridDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridTableDragAndDropObject, TcxCustomGridDragAndDropObject)
public:
  using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
};

class TcxGridDragAndDropObject : public TcxCustomGridTableDragAndDropObject {
  DECLARE_CLASS(TcxGridDragAndDropObject, TcxCustomGridTableDragAndDropObject)
public:
  using TcxCustomGridTableDragAndDropObject::TcxCustomGridTableDragAndDropObject;
  // nullptr when the view runs under a controller of another kind.
  TcxGridTableController* Controller() const;
  TcxGridTableView* GridView() const;
  TcxGridTableViewInfo* ViewInfo() const;

  // Run around every step the controller's drag scrolling takes.
  virtual void AfterScrolling() {}
  virtual void BeforeScrolling() {}
};

// Destinations of a moved column header.
constexpr int dkNone = 0, dkHeader = 1, dkGroupByBox = 2, dkCustomizationForm = 3;

// A drag that carries a picture of what it moves and shows two arrows at
// the insertion line where a drop would land.
class TcxCustomGridMovingObject : public TcxGridDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridMovingObject, TcxGridDragAndDropObject)
public:
  enum TcxArrowPlace { apLeft, apRight };
  explicit TcxCustomGridMovingObject(TcxControl* control);
  ~TcxCustomGridMovingObject() override;

  bool ArrowsVisible() const { return FArrowsVisible; }
  bool ImageVisible() const { return FImageVisible; }
  TPoint HotSpot() const { return FHotSpot; }
  TBitmap* DragImage() const { return FDragImage.get(); }

  void DirtyChanged() override;
  TCursor GetDragCursor(bool accepted) override;
  void BeginDragAndDropImpl() override;
  void DragAndDropMove(const TPoint& p, bool& accepted) override;
  void DragAndDropFinish(bool accepted) override;
  void AfterScrolling() override;
  void BeforeScrolling() override;

  virtual bool ArrowsVertical() { return true; }
  virtual void CalculateHotSpot(TPoint& p);
  virtual bool CanRemove() = 0;
  // A rectangle whose left edge is the insertion line (site coordinates).
  virtual void GetArrowAreaBounds(TcxArrowPlace place, TRect& r) = 0;
  // The arrow's rectangle in screen coordinates: apLeft is the one above
  // (or left of) the line.
  virtual void GetArrowBounds(TcxArrowPlace place, TRect& r);
  virtual void GetArrowsClientRect(TRect& r);
  // The list box the drag started from, or nullptr.
  virtual TObject* GetSourceListBox() = 0;
  virtual void GetImageBounds(const TPoint& p, TRect& r);
  virtual TObject* GetSourceItem() = 0;
  virtual void GetSourceBounds(TRect& r);
  virtual TcxGridColumnHeaderViewInfo* GetSourceHeaderViewInfo() { return nullptr; }
  virtual void PaintDragImage();
  virtual bool IsSourceListBox() = 0;
  virtual bool CanDrop() = 0;

private:
  void ShowArrows();
  void HideArrows();
  void ShowImage(const TPoint& p);
  void HideImage();
  // The arrow's seven corners inside its rectangle.
  std::vector<TPoint> ArrowPolygon(TcxArrowPlace place, const TRect& r);
  bool FArrowsVisible = false;
  std::unique_ptr<TBitmap> FDragImage;
  TPoint FHotSpot;
  TPoint FImagePosition{-1, -1};
  std::unique_ptr<TBitmap> FImageBackground;
  TPoint FImageBackgroundPosition;
  bool FImageVisible = false;
  std::unique_ptr<TBitmap> FArrowsBackground;
  TRect FArrowRects[2];
};

class TcxGridColumnHeaderMovingObject : public TcxCustomGridMovingObject {
  DECLARE_CLASS(TcxGridColumnHeaderMovingObject, TcxCustomGridMovingObject)
public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
  ~TcxGridColumnHeaderMovingObject() override;

  TcxGridColumn* Column() const { return FColumn; }
  int DestKind() const { return FDestKind; }
  TcxGridColumnContainerZone* DestZone() const { return FDestZone.get(); }
  int SourceKind() const { return FSourceKind; }

  void Init(const TPoint& p, TcxCustomGridHitTest* hitTest) override;
  void BeginDragAndDropImpl() override;
  void DragAndDropMove(const TPoint& p, bool& accepted) override;
  void DragAndDropFinish(bool accepted) override;
  bool CanRemove() override;
  void GetArrowAreaBounds(TcxArrowPlace place, TRect& r) override;
  // The customization form's columns list when the drag came from there.
  TObject* GetSourceListBox() override;
  TObject* GetSourceItem() override { return FColumn; }
  TcxGridColumnHeaderViewInfo* GetSourceHeaderViewInfo() override;
  bool IsSourceListBox() override { return FSourceKind == ckCustomizationForm; }
  bool CanDrop() override;

  virtual void MoveToHeaderZone();
  virtual void GetHeaderZoneBounds(TcxArrowPlace place, TRect& r);
  virtual bool IsNewPosition();

private:
  // The controller's open customization form, or nullptr.
  TcxGridTableCustomizationForm* CustomizationForm() const;
  void SetDest(int kind, TcxGridColumnContainerZone* zone);
  int ZoneIndex() const;
  TcxGridColumn* FColumn = nullptr;
  int FDestKind = dkNone;
  std::unique_ptr<TcxGridColumnContainerZone> FDestZone;
  int FSourceKind = 0;
};

// A drag that sizes something and marks the new edge with a line.
class TcxCustomGridSizingObject : public TcxGridDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridSizingObject, TcxGridDragAndDropObject)
public:
  using TcxGridDragAndDropObject::TcxGridDragAndDropObject;
  int DestPointX = 0, DestPointY = 0;
  int StartSize = 0;

  void DirtyChanged() override;
  TCursor GetDragCursor(bool accepted) override;
  bool GetImmediateStart() override { return true; }
  void DragAndDropMove(const TPoint& p, bool& accepted) override;
  void Init(const TPoint& p, TcxCustomGridHitTest* hitTest) override;

  virtual int GetCurrentSize() { return StartSize + GetDeltaSize(); }
  virtual int GetDeltaSize();
  virtual TRect GetHorzSizingMarkBounds();
  virtual bool IsHorizontalSizing() { return true; }
  virtual TRect GetSizedItemBounds() = 0;
  virtual TRect GetSizingMarkBounds();
  virtual int GetSizingMarkWidth() = 0;
  virtual TRect GetVertSizingMarkBounds();
};

class TcxCustomGridColumnSizingObject : public TcxCustomGridSizingObject {
  DECLARE_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridColumn* Column() const { return FColumn; }
  void Init(const TPoint& p, TcxCustomGridHitTest* hitTest) override;
  int GetSizingMarkWidth() override { return 1; }

protected:
  TcxGridColumn* FColumn = nullptr;
};

class TcxGridColumnHorzSizingObject : public TcxCustomGridColumnSizingObject {
  DECLARE_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  // The column's header in the header strip; nullptr once it is gone.
  TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo();

  void BeginDragAndDropImpl() override;
  void DragAndDropFinish(bool accepted) override;
  int GetCurrentSize() override;
  TRect GetSizedItemBounds() override;
};

class TcxGridRowSizingObject : public TcxCustomGridSizingObject {
  DECLARE_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  // The sized record, looked up again, since records are rebuilt on data
  // changes; nullptr once it is gone.
  TcxCustomGridRecord* Row() const;
  // Its row layout, or nullptr when it is not laid out.
  TcxCustomGridRowViewInfo* RowViewInfo();

  void Init(const TPoint& p, TcxCustomGridHitTest* hitTest) override;
  void BeginDragAndDropImpl() override;
  void DragAndDropFinish(bool accepted) override;
  int GetCurrentSize() override;
  bool IsHorizontalSizing() override { return false; }
  TRect GetSizedItemBounds() override;
  int GetSizingMarkWidth() override { return 1; }

private:
  // The row under the mouse when the sizing began.
  TcxGridRecordRef FRow;
};

// Opening a master row's detail tab while a drag hovers over it. The row
// is kept by its place: until the delay runs out the drag may scroll or
// change the rows.
class TcxGridDragOpenInfoMasterDataRowTab : public TcxGridDragOpenInfoTab {
  DECLARE_CLASS(TcxGridDragOpenInfoMasterDataRowTab, TcxGridDragOpenInfoTab)
public:
  TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* level, TcxGridMasterDataRow* gridRow);
  TcxGridRecordRef GridRow;
  bool Equals(TcxCustomGridDragOpenInfo* info) override;
  void Run() override;
};

}  // namespace tarnel::grid
