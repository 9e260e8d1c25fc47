// The table view's filter bar: a strip at the bottom of the view showing
// the current filter as text, with buttons that clear the filter, turn it
// on and off, and open the filter builder.
#pragma once

#include <memory>
#include <vector>

#include "grid/tableparts/columnheaders.h"
#include "platform/rtl/resstrings.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxDataFilterCriteria;
}

namespace tarnel::grid {

RESOURCESTRING(scxGridFilterIsEmpty, "<Filter is Empty>")
RESOURCESTRING(scxGridFilterCustomizeButtonCaption, "Customize...")

class TcxGridFilterButtonsViewInfo;
class TcxGridFilterViewInfo;

// A button of the filter bar. It is hot-tracked, shown only while the
// filter has conditions, holds the mouse capture while pressed, and acts
// on a press and release over itself.
class TcxCustomGridFilterButtonViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxCustomGridFilterButtonViewInfo, TcxCustomGridViewCellViewInfo)
public:
  // Made from the classes CreateButtons names, each with its buttons object.
  using CreateArgType = TcxGridFilterButtonsViewInfo;
  explicit TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* buttons);
  TcxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }
  TcxGridFilterViewInfo* FilterViewInfo() const;
  TcxGridTableView* GridView() const;
  TcxDataFilterCriteria& Filter() const;

  virtual bool IsRightAligned() { return false; }

  TcxCanvas* GetCanvas() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  bool GetHotTrack() override { return true; }
  bool HasMouseStates() override { return true; }
  bool GetVisible() override;
  void StateChanged() override;

private:
  TcxGridFilterButtonsViewInfo* FButtonsViewInfo;
};

// Clears the filter.
class TcxGridFilterCloseButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

// Turns the filter on and off; drawn checked while the filter is active.
class TcxGridFilterActivateButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  bool Checked() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

// Opens the filter builder; shown whenever the view offers the customize
// dialog, with or without conditions.
class TcxGridFilterCustomizeButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
  DECLARE_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
  using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
  bool IsRightAligned() override { return true; }
  bool GetVisible() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxBorders GetBorders() override { return cxBordersAll; }
  int GetBorderWidth(TcxBorder side) override;
  void GetText(std::string& text) override { text = LoadResString(scxGridFilterCustomizeButtonCaption); }
  void GetViewParams(TcxStyleDrawParams& params) override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
};

// The buttons of the filter bar, in the order close, activate, customize.
class TcxGridFilterButtonsViewInfo : public TObject {
  DECLARE_CLASS(TcxGridFilterButtonsViewInfo, TObject)
public:
  using CreateArgType = TcxGridFilterViewInfo;
  explicit TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* filterViewInfo);
  ~TcxGridFilterButtonsViewInfo() override;
  TcxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridFilterButtonViewInfo* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }

  // The largest height of a visible button + 8; 0 with none visible.
  int Height();
  // The room the visible buttons aligned to one side take from the text:
  // each its width + 4, and 4 more when there is any.
  int SideExtent(bool rightAligned);

  virtual void CreateButtons();
  // Lays the visible buttons out inside `bounds`: left-aligned ones from
  // the left, right-aligned ones from the right, 4 pixels apart.
  virtual void Calculate(const TRect& bounds);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);
  void Offset(int dx, int dy);

protected:
  void AddButton(TClass cls);

private:
  TcxGridFilterViewInfo* FFilterViewInfo;
  std::vector<std::unique_ptr<TcxCustomGridFilterButtonViewInfo>> FItems;
};

// The filter bar part: bottom aligned, full width, never scrolled.
class TcxGridFilterViewInfo : public TcxCustomGridPartViewInfo {
  DECLARE_CLASS(TcxGridFilterViewInfo, TcxCustomGridPartViewInfo)
public:
  explicit TcxGridFilterViewInfo(TcxCustomGridViewInfo* gridViewInfo);
  ~TcxGridFilterViewInfo() override;
  // Made on first request, so that a descendant's buttons class counts.
  TcxGridFilterButtonsViewInfo* ButtonsViewInfo();
  TcxDataFilterCriteria& Filter() const;

  virtual TRect GetButtonsAreaBounds() { return Bounds; }
  virtual TClass GetButtonsViewInfoClass();

  TcxGridPartAlignment GetAlignment() override { return gpaBottom; }
  bool IsFullWidth() override { return true; }
  bool IsScrollable() override { return false; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool GetVisible() override;
  void GetText(std::string& text) override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetTextAreaBounds(TRect& r) override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  TClass GetHitTestClass() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
  TcxCustomGridHitTest* GetHitTest(const TPoint& p) override;
  void Offset(int dx, int dy) override;

private:
  std::unique_ptr<TcxGridFilterButtonsViewInfo> FButtonsViewInfo;
};

}  // namespace tarnel::grid
