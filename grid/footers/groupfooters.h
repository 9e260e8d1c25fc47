// A row's group footers: one strip under the row for each group that the
// row's record closes and that shows a footer, each with the group's
// summaries per column.
#pragma once

#include <memory>
#include <vector>

#include "grid/footers/footers.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxGridRowFootersViewInfo;
class TcxGridRowFooterViewInfo;

// What a row view info tells its group footers. The row's layout makes a
// new TcxGridRowFootersViewInfo for itself each time it is laid out.
class IcxGridRowFootersOwner {
public:
  virtual ~IcxGridRowFootersOwner() = default;
  virtual TcxCustomGridViewInfo* FootersGridViewInfo() = 0;
  virtual TcxCustomGridRecord* FootersRecord() = 0;
  // Whether the row shows the footer of level index `index`: 0 for the
  // group its own level closes, 1 for the next outer one, and so on.
  virtual bool HasFooter(int index) = 0;
};

// A cell of a group footer: the column's group footer summary of the
// footer's group level, for the row's group.
class TcxGridRowFooterCellViewInfo : public TcxGridFooterCellViewInfo {
  DECLARE_CLASS_META(TcxGridRowFooterCellViewInfo, TcxGridFooterCellViewInfo,
                     TcxGridColumnHeaderViewInfoMetaOf<TcxGridRowFooterCellViewInfo>)
public:
  using TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo;
  TcxGridRowFooterViewInfo* FooterViewInfo() const;

  int GetSummaryItemIndex() override;
  TClass GetHitTestClass() override;
  void GetText(std::string& text) override;
  void GetViewParams(TcxStyleDrawParams& params) override;
};

// Group footer classes take two arguments to be made.
class TcxGridRowFooterViewInfoMeta : public TcxGridFooterViewInfo::MetaClassType {
public:
  using TcxGridFooterViewInfo::MetaClassType::MetaClassType;
  virtual TcxGridRowFooterViewInfo* CreateFooter(TcxGridRowFootersViewInfo* rowFooters, int levelIndex) const;
};
template <class T> class TcxGridRowFooterViewInfoMetaOf : public TcxGridRowFooterViewInfoMeta {
public:
  using TcxGridRowFooterViewInfoMeta::TcxGridRowFooterViewInfoMeta;
  TcxGridRowFooterViewInfo* CreateFooter(TcxGridRowFootersViewInfo* rowFooters, int levelIndex) const override {
    return new T(rowFooters, levelIndex);
  }
};

// One group footer of a row; its level index counts outwards from the
// group the row's own level closes.
class TcxGridRowFooterViewInfo : public TcxGridFooterViewInfo {
  DECLARE_CLASS_META(TcxGridRowFooterViewInfo, TcxGridFooterViewInfo,
                     TcxGridRowFooterViewInfoMetaOf<TcxGridRowFooterViewInfo>)
public:
  TcxGridRowFooterViewInfo(TcxGridRowFootersViewInfo* rowFooters, int levelIndex);
  TcxGridRowFootersViewInfo* RowFooters() const { return FRowFooters; }
  int LevelIndex() const { return FLevelIndex; }
  TcxCustomGridRecord* GridRecord() const;
  // The data controller's grouping level whose summaries the footer shows.
  int GroupLevel();
  // How far the footer starts right of the rows' data left edge.
  int IndentOffset();
  // Lays the footer out at (left, top) with its own width and height.
  void CalculateAt(int left, int top);

  bool IsRegisteredPart() override { return false; }
  bool HasSeparator() override { return false; }
  int GetItemWidth(TcxGridColumn* column) override;
  TClass GetItemClass() override;
  int CalculateWidth() override;
  TClass GetHitTestClass() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  bool GetVisible() override { return true; }

private:
  TcxGridRowFootersViewInfo* FRowFooters;
  int FLevelIndex;
};

// The group footers of one row, stacked downwards from the innermost
// group, each reaching one level indent further left.
class TcxGridRowFootersViewInfo : public TObject {
  DECLARE_CLASS(TcxGridRowFootersViewInfo, TObject)
public:
  explicit TcxGridRowFootersViewInfo(IcxGridRowFootersOwner* rowViewInfo);
  ~TcxGridRowFootersViewInfo() override;
  IcxGridRowFootersOwner* RowViewInfo() const { return FRowViewInfo; }
  TcxCustomGridViewInfo* GridViewInfo() const { return FRowViewInfo->FootersGridViewInfo(); }
  int Count();
  TcxGridRowFooterViewInfo* Items(int index);
  // The footer of that level index, or nullptr.
  TcxGridRowFooterViewInfo* FindFooter(int levelIndex);
  // The total height, computed once.
  int Height();

  virtual void BeforeRecalculation();
  virtual void Calculate(int left, int top);
  virtual int CalculateHeight();
  virtual TClass GetItemClass();
  // nullptr when no footer holds the point.
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);
  virtual void Offset(int dx, int dy);
  void Paint(TcxCanvas* canvas = nullptr);
  // The widest natural width of the column's summary cells; 0 for none.
  int GetCellBestFitWidth(TcxGridColumn* column);

private:
  // The footers are made on first need, so that a descendant's class is used.
  std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>>& Footers();
  IcxGridRowFootersOwner* FRowViewInfo;
  std::vector<std::unique_ptr<TcxGridRowFooterViewInfo>> FFooters;
  bool FFootersCreated = false;
  int FHeight = -1;
};

}  // namespace tarnel::grid
