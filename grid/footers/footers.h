// The table view's footer: a strip under the rows with one cell per
// column that has a footer summary, following the header's column
// positions; and what the footers ask of the view info that lays the
// table out.
#pragma once

#include "grid/tableparts/columnheaders.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxDataSummary;
}

namespace tarnel::grid {

// What the footers need from the view info that lays the table out: the
// header whose column positions they follow and the rows' geometry. The
// table's view info answers it; a footer made under any other view info
// raises EInvalidOperation when it first needs it.
class IcxGridFootersSite {
public:
  virtual ~IcxGridFootersSite() = default;
  virtual TcxGridHeaderViewInfo* FootersHeaderViewInfo() = 0;
  // The width of one grouping level's indent of the rows.
  virtual int FootersLevelIndent() = 0;
  // The width of the rows' data.
  virtual int FootersDataWidth() = 0;
};

// The view info's footers site; raises EInvalidOperation naming `who`
// when the view info has none.
IcxGridFootersSite* GetFootersSite(TcxCustomGridViewInfo* viewInfo, const std::string& who);

// A footer cell: a column header showing the column's footer summary.
class TcxGridFooterCellViewInfo : public TcxGridColumnHeaderViewInfo {
  DECLARE_CLASS_META(TcxGridFooterCellViewInfo, TcxGridColumnHeaderViewInfo,
                     TcxGridColumnHeaderViewInfoMetaOf<TcxGridFooterCellViewInfo>)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  TcxDataSummary* Summary() const;
  // The summary item the cell shows; -1 for none (the cell is hidden).
  int SummaryItemIndex() { return GetSummaryItemIndex(); }
  virtual int GetSummaryItemIndex();

  bool CanBeClicked() override { return false; }
  void EnumAreaClasses(std::vector<TClass>& classes) override {}
  static int GetBorderWidthFromPainter(TcxCustomLookAndFeelPainterClass painter);
  bool IsPressed() override { return false; }
  int GetNaturalWidth() override;

  void AfterCalculateBounds(TRect& bounds) override;
  int CalculateHeight() override;
  bool DoCustomDraw(TcxCanvas* canvas) override;
  TAlignment GetAlignmentHorz() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxBorders GetBorders() override { return TcxBorders{bLeft, bTop, bRight, bBottom}; }
  int GetBorderWidth(TcxBorder) override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void GetText(std::string& text) override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  bool GetVisible() override;
  bool HasCustomDraw() override;
  // A hidden cell takes no hits: the point belongs to the strip.
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
};

class TcxGridFooterViewInfo : public TcxGridHeaderViewInfo {
  DECLARE_CLASS(TcxGridFooterViewInfo, TcxGridHeaderViewInfo)
public:
  explicit TcxGridFooterViewInfo(TcxCustomGridViewInfo* gridViewInfo);
  // The header whose column positions the cells follow.
  TcxGridHeaderViewInfo* HeaderViewInfo();
  TcxGridFooterCellViewInfo* Cells(int index) { return static_cast<TcxGridFooterCellViewInfo*>(Items(index)); }

  virtual void CalculateItem(int index);
  // The bounds without the separator strip.
  virtual TRect GetSeparatorFreeBounds();
  virtual int GetItemHeightAt(int index) { return ItemHeight(); }
  virtual int GetItemLeftBound(int index);
  virtual int GetItemTopBound(int index);
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual int GetSeparatorWidth() { return 1; }
  virtual bool HasSeparator() { return true; }
  // A cell is laid out only while its column's header is visible.
  virtual bool IsItemVisible(int index);

  TRect GetPartBounds() override;
  TcxGridPartAlignment GetAlignment() override { return gpaBottom; }
  bool IsFullWidth() override { return false; }
  bool IsScrollable() override { return true; }
  int CalculateItemHeight() override;
  bool GetItemMultiLine() override { return false; }
  TcxBorders GetItemNeighbors(TcxGridColumnHeaderViewInfo*) override { return {}; }
  int GetItemWidth(TcxGridColumn* column) override;
  TClass GetItemClass() override;
  TRect GetItemsAreaBounds() override { return ContentBounds(); }
  int GetKind() override { return ckFooter; }
  void CalculateItems() override;
  bool IsAutoWidth() override { return false; }
  bool IsAlwaysCalculated() override { return false; }
  bool IsHeightAssigned() override { return false; }
  TBitmap* GetOwnBackgroundBitmap() override;

  void CalculateContentBounds(TRect& r) override;
  int CalculateHeight() override;
  TBitmap* GetBackgroundBitmap() override { return GetOwnBackgroundBitmap(); }
  TcxBorders GetBorders() override;
  int GetBorderWidth(TcxBorder) override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  bool GetVisible() override;
  void Offset(int dx, int dy) override;

protected:
  IcxGridFootersSite* FootersSite();

private:
  IcxGridFootersSite* FSite = nullptr;
};

}  // namespace tarnel::grid
