// The cell of one item in one record: it registers with its item, gives
// the in-place editor its bounds and edit style, and turns presses and
// clicks into focusing and editing.
#pragma once

#include "grid/viewinfo/cellviewinfo.h"
#include "platform/rtl/variant.h"
#include "grid/namespace.h"

namespace tarnel::editors {
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxCustomTextEditViewInfo;
}

namespace tarnel::grid {

class TcxCustomGridRecordViewInfo;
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
  // The layout of the record the cell lies in; nullptr for a cell made
  // outside a record layout.
  TcxCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  void SetRecordViewInfo(TcxCustomGridRecordViewInfo* value) { FRecordViewInfo = value; }
  // How the item's editor draws the value; made from the properties'
  // view info class, owned.
  TcxCustomEditViewInfo* EditViewInfo() const { return FEditViewInfo; }
  // nullptr once the item went.
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomEditStyle* EditStyle() const { return FEditStyle; }
  TcxCustomEditProperties* Properties();
  bool WasFocusedOnMouseDown() const { return FWasFocusedOnMouseDown; }
  // The item goes before its cells.
  void ItemRemoved();
  // Moves a kept cell to `record` (nullptr while it waits unbound) as if it
  // were made anew for it. False when it cannot show the record: its item
  // went or the record's value draws through another kind of editor.
  bool Rebind(TcxCustomGridRecord* record);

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
  // Lays the editor's drawing out over the content at `mousePos` (so that
  // buttons show their hot state).
  virtual void CalculateEditViewInfo(TcxCustomEditViewInfo* editViewInfo, const TPoint& mousePos);
  virtual bool IsAutoHeight();
  // The record's display text when the properties read text, else its value.
  virtual Variant GetDisplayValue();
  virtual int GetMaxLineCount();
  // The editor content's offsets inside the cell: a pixel on each side.
  virtual TRect GetEditContentOffsets() { return TRect{1, 1, 1, 1}; }
  virtual void InitEditStyle();
  virtual bool IsIncSearchingCell();
  // Cached selection rule of the view, dropped at each Calculate.
  bool Selected();

  bool HasMouseStates() override { return CanShowEditByMouse(); }
  // The editor's measured height when it sizes to its content, else the
  // item's default cell height.
  int CalculateHeight() override;
  int CalculateWidth() override { return Bounds.Width(); }
  void GetViewParams(TcxStyleDrawParams& params) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TcxCanvas* canvas) override;
  void BeforeCustomDraw(TcxCanvas* canvas) override;
  void AfterCustomDraw(TcxCanvas* canvas) override;
  bool GetShowHint() override;
  // The content clipped to the records area.
  void GetHintArea(TRect& r) override;
  // Only while the owning form is active (or there is none), and only
  // when the editor's drawing cuts the value off.
  bool NeedShowHint(const TPoint& p, std::string& text, TRect& textBounds, bool& isMultiLine) override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  // The editor's drawing moves with the cell.
  void Offset(int dx, int dy) override;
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
  TcxCustomEditViewInfo* FEditViewInfo = nullptr;
  // FEditViewInfo as a text drawing, or nullptr: its class is fixed for the
  // cell's life (a rebind to another class makes a new cell), so it is
  // looked up once instead of walking the class chain for every layout.
  TcxCustomTextEditViewInfo* FTextViewInfo = nullptr;
  TcxCustomGridRecordViewInfo* FRecordViewInfo = nullptr;
  bool FWasFocusedOnMouseDown = false;
  int FSelected = -1;  // -1: not calculated
  // Storage for the display text of the next value, given back by the last.
  std::string FDisplayTextStorage;
  // What the editor's drawing was last laid out from, its value aside. A
  // scroll rebinds the cells of the rows that leave to the records that
  // come in; a cell whose drawing rests on the same things (properties,
  // editor, colours, font, size, states, and no full layout since) keeps
  // the drawing, moved to its new place, and lays out only its value.
  struct TEditLayoutKey {
    int LayoutCount = -1;  // the view's full layout it was made under; -1: none
    TcxCustomEditProperties* Properties = nullptr;
    TClass ViewDataClass = nullptr;
    TcxStyleDrawParams Params;
    TRect Content{};
    uint32_t PaintOptions = 0;
    int MaxRowCount = 0;
    bool RecordFocused = false;
    bool Focused = false;
    bool Selected = false;
    bool Transparent = false;
    bool MouseOver = false;
  };
  TEditLayoutKey EditLayoutKey(TcxCustomEditProperties* properties, TcxCustomEditViewData* data);
  bool KeepsEditLayout(const TEditLayoutKey& key);
  // Lays a cell rebound in a scroll out for its new record from its last
  // layout when only the value can differ: the item, properties, editor
  // and cell size are those of the same full layout, and the new record
  // resolves to the same style and states. It then reads the value alone
  // and moves the kept drawing. False (nothing changed) when the cell
  // needs its full layout.
  bool CalculateRebound(int leftBound, int topBound, int width, int height);
  TEditLayoutKey FEditLayout;
  // Rebound to a record and not laid out since.
  bool FRebound = false;
};

// Draws the value through the editor's view info, then a focus rectangle
// around the focused cell when the view does not invert the selection.
class TcxGridTableDataCellPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridTableDataCellPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridTableDataCellPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridTableDataCellViewInfo* CellViewInfo() const { return static_cast<TcxGridTableDataCellViewInfo*>(ViewInfo()); }
  virtual void DrawFocusRect();
  void DrawContent() override;
  void AfterPaint() override;
};

}  // namespace tarnel::grid
