// The details site: the framed area below an expanded master record that
// holds the detail view of the active child level, with the level tabs on
// the left or on top when the master level asks for them; with the tabs,
// their painters and the site painter. A row layout supplies the concrete
// site: its maximum sizes, canvas, painter and the detail view to show.
#pragma once

#include <memory>
#include <vector>

#include "grid/viewinfo/cellviewinfo.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/painters/painters.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridDetailsSiteTabsViewInfo;
class TcxCustomGridDetailsSiteTabViewInfo;
class TcxCustomGridDetailsSiteViewInfo;
class TcxCustomGridHitTest;
class TcxCustomGridView;
class TcxGridDetailsSiteTabsPainter;
class TcxGridDetailsSitePainter;
class TcxGridLevel;

// Tabs are made from their tab row and their level, and the tab-row and
// site painters from a canvas and what they paint, so their classes carry
// factories.
class TcxGridDetailsSiteTabMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual TcxCustomGridDetailsSiteTabViewInfo* CreateTab(TcxCustomGridDetailsSiteTabsViewInfo* tabs,
                                                         TcxGridLevel* level) const;
};
template <class T> class TcxGridDetailsSiteTabMetaOf : public TcxGridDetailsSiteTabMeta {
public:
  using TcxGridDetailsSiteTabMeta::TcxGridDetailsSiteTabMeta;
  TcxCustomGridDetailsSiteTabViewInfo* CreateTab(TcxCustomGridDetailsSiteTabsViewInfo* tabs,
                                                 TcxGridLevel* level) const override {
    return new T(tabs, level);
  }
};
using TcxGridDetailsSiteTabClass = const TcxGridDetailsSiteTabMeta*;

class TcxGridDetailsSiteTabsPainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual TcxGridDetailsSiteTabsPainter* CreatePainter(TcxCanvas* canvas,
                                                       TcxCustomGridDetailsSiteTabsViewInfo* viewInfo) const;
};
template <class T> class TcxGridDetailsSiteTabsPainterMetaOf : public TcxGridDetailsSiteTabsPainterMeta {
public:
  using TcxGridDetailsSiteTabsPainterMeta::TcxGridDetailsSiteTabsPainterMeta;
  TcxGridDetailsSiteTabsPainter* CreatePainter(TcxCanvas* canvas,
                                               TcxCustomGridDetailsSiteTabsViewInfo* viewInfo) const override {
    return new T(canvas, viewInfo);
  }
};
using TcxGridDetailsSiteTabsPainterClass = const TcxGridDetailsSiteTabsPainterMeta*;

class TcxGridDetailsSitePainterMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual TcxGridDetailsSitePainter* CreatePainter(TcxCanvas* canvas, TcxCustomGridDetailsSiteViewInfo* viewInfo) const;
};
template <class T> class TcxGridDetailsSitePainterMetaOf : public TcxGridDetailsSitePainterMeta {
public:
  using TcxGridDetailsSitePainterMeta::TcxGridDetailsSitePainterMeta;
  TcxGridDetailsSitePainter* CreatePainter(TcxCanvas* canvas,
                                           TcxCustomGridDetailsSiteViewInfo* viewInfo) const override {
    return new T(canvas, viewInfo);
  }
};
using TcxGridDetailsSitePainterClass = const TcxGridDetailsSitePainterMeta*;

// --- The site ----------------------------------------------------------------------------------------

// A component only to hear when its detail view is destroyed.
class TcxCustomGridDetailsSiteViewInfo : public TcxComponent {
  DECLARE_CLASS(TcxCustomGridDetailsSiteViewInfo, TcxComponent)
public:
  using CreateArgType = TcxGridLevel;
  // Makes the tabs when the level's tab position asks for them. C++ runs
  // no override from a constructor, so a descendant that names its own
  // tabs class calls CreateTabs itself.
  explicit TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* level);
  ~TcxCustomGridDetailsSiteViewInfo() override;

  TcxGridLevel* Level() const { return FLevel; }
  TcxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }
  TRect Bounds;
  bool FullyVisible = false;
  int NormalHeight = 0;

  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual TColor GetBackgroundColor();
  virtual TcxCanvas* GetCanvas() = 0;
  virtual void GetClientBounds(TRect& r);
  virtual int GetEmptyClientHeight() { return 100; }
  virtual int GetEmptyClientWidth() { return 200; }
  virtual TColor GetFrameColor();
  virtual int GetFrameWidth();
  virtual int GetHeight() { return CalculateHeight(); }
  virtual TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetMaxNormalHeight();
  virtual int GetMaxWidth() = 0;
  // The site spans the whole width it may take.
  virtual int GetMinWidth() { return GetMaxWidth(); }
  virtual int GetNormalHeight() { return NormalHeight; }
  virtual int GetWidth() { return CalculateWidth(); }
  virtual TcxGridDetailsSitePainterClass GetPainterClass();
  virtual TClass GetTabsViewInfoClass();
  // The detail view to show, made on demand; nullptr for none.
  virtual TcxCustomGridView* GetActiveGridViewValue() = 0;
  virtual bool HasActiveGridView();
  // Remembered on first use; nullptr while that view is being destroyed.
  virtual TcxCustomGridView* GetActiveGridView();
  virtual TcxGridLevel* GetActiveLevel() = 0;
  virtual bool GetVisible() { return true; }
  virtual void InitTabHitTest(TcxCustomGridHitTest* hitTest) = 0;
  virtual void Calculate(int leftBound, int topBound);
  virtual void SetActiveLevel(TcxGridLevel* level) = 0;
  // A tab, else the detail view at the point; nullptr for neither.
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);
  virtual void VisibilityChanged(bool visible);

  int GetClientHeight();
  int GetClientWidth();
  // The top tabs and the frame.
  int GetNonClientHeight();
  // The left tabs and the frame.
  int GetNonClientWidth();
  TRect GetFrameBounds();
  int GetMaxDetailHeight() { return GetMaxHeight() - GetNonClientHeight(); }
  int GetMaxDetailWidth() { return GetMaxWidth() - GetNonClientWidth(); }
  TPoint GetMaxDetailSize() { return TPoint{GetMaxDetailWidth(), GetMaxDetailHeight()}; }
  void Paint(TcxCanvas* canvas);

  void Notification(TComponent* component, TOperation operation) override;

protected:
  // Replaces the tabs with those of GetTabsViewInfoClass.
  void CreateTabs();

private:
  void SetRememberedView(TcxCustomGridView* view);

  TcxGridLevel* FLevel;
  std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> FTabsViewInfo;
  TcxCustomGridView* FActiveGridView = nullptr;
};

// --- The tab row -------------------------------------------------------------------------------------

class TcxCustomGridDetailsSiteTabsViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomGridDetailsSiteTabsViewInfo, TObject)
public:
  using CreateArgType = TcxCustomGridDetailsSiteViewInfo;
  explicit TcxCustomGridDetailsSiteTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* siteViewInfo);
  ~TcxCustomGridDetailsSiteTabsViewInfo() override;

  TcxCustomGridDetailsSiteViewInfo* SiteViewInfo() const { return FSiteViewInfo; }
  TcxGridLevel* Level() const { return FSiteViewInfo->Level(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridDetailsSiteTabViewInfo* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  TRect Bounds;
  // Cached on first use.
  int Height();
  int Width();

  virtual int CalculateHeight() { return LengthSum(); }
  virtual int CalculateWidth() { return ThicknessSum(); }
  virtual void AdjustHeight(int& height) {}
  virtual void AdjustWidth(int& width) {}
  virtual int GetActiveTabOffset() = 0;
  virtual TColor GetBackgroundColor();
  virtual bool IsVertical() = 0;
  virtual TcxGridDetailsSiteTabClass GetTabClass() = 0;
  virtual int GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* tab);
  virtual int GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* tab);
  virtual TcxGridDetailsSiteTabsPainterClass GetPainterClass();
  virtual TcxBorders GetBodyBorders() = 0;
  virtual void GetBodyBounds(TRect& r) = 0;
  virtual void Calculate(const TRect& r);
  virtual void AdjustClientBounds(TRect& r) = 0;
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);

  void Paint(TcxCanvas* canvas);

protected:
  // A constructor cannot ask the descendant for its tab class: each
  // concrete tab row makes its tabs at the end of its own constructor.
  void CreateItems();
  // 4 plus the tabs' lengths.
  int LengthSum();
  // The thickest tab, the active tab's offset when there are two or more,
  // plus 5.
  int ThicknessSum();

private:
  TcxCustomGridDetailsSiteViewInfo* FSiteViewInfo;
  std::vector<TcxCustomGridDetailsSiteTabViewInfo*> FItems;
  int FHeight = -1;
  int FWidth = -1;
};

class TcxGridDetailsSiteLeftTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteLeftTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)
public:
  explicit TcxGridDetailsSiteLeftTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* siteViewInfo);
  void AdjustHeight(int& height) override;
  int GetActiveTabOffset() override { return 3; }
  bool IsVertical() override { return true; }
  TcxGridDetailsSiteTabClass GetTabClass() override;
  TcxBorders GetBodyBorders() override { return {bLeft, bTop, bBottom}; }
  void GetBodyBounds(TRect& r) override;
  void Calculate(const TRect& r) override;
  void AdjustClientBounds(TRect& r) override { r.Left += Width(); }
};

class TcxGridDetailsSiteTopTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteTopTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)
public:
  explicit TcxGridDetailsSiteTopTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* siteViewInfo);
  // The row runs across: length and thickness trade places.
  int CalculateHeight() override { return ThicknessSum(); }
  int CalculateWidth() override { return LengthSum(); }
  void AdjustWidth(int& width) override;
  int GetActiveTabOffset() override { return 2; }
  bool IsVertical() override { return false; }
  TcxGridDetailsSiteTabClass GetTabClass() override;
  int GetTabLength(TcxCustomGridDetailsSiteTabViewInfo* tab) override;
  int GetTabThickness(TcxCustomGridDetailsSiteTabViewInfo* tab) override;
  TcxBorders GetBodyBorders() override { return {bLeft, bTop, bRight}; }
  void GetBodyBounds(TRect& r) override;
  void Calculate(const TRect& r) override;
  void AdjustClientBounds(TRect& r) override { r.Top += Height(); }
};

// --- Tabs --------------------------------------------------------------------------------------------

class TcxCustomGridDetailsSiteTabViewInfo : public TcxCustomGridCellViewInfo {
  DECLARE_CLASS_META(TcxCustomGridDetailsSiteTabViewInfo, TcxCustomGridCellViewInfo, TcxGridDetailsSiteTabMeta)
public:
  TcxCustomGridDetailsSiteTabViewInfo(TcxCustomGridDetailsSiteTabsViewInfo* tabsViewInfo, TcxGridLevel* level);
  TcxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  TcxGridLevel* Level() const { return FLevel; }
  int Index() const { return FIndex; }

  // Pressed while active.
  virtual TcxGridCellState GetActualState();

  int CalculateHeight() override;
  int CalculateWidth() override;
  // The tab frame is drawn by the look-and-feel painter; this colour is
  // never painted.
  TColor GetBorderColor(TcxBorder side) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder side) override;
  TcxCanvas* GetCanvas() override;
  TClass GetHitTestClass() override;
  bool HasMouseStates() override;
  TcxCustomGridCellPainterClass GetPainterClass() override;
  void GetText(std::string& text) override;
  void GetTextAreaBounds(TRect& r) override;
  void GetViewParams(TcxStyleDrawParams& params) override;
  void InitHitTest(TcxCustomGridHitTest* hitTest) override;
  bool MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) override;

  bool IsActive();
  bool IsVertical() { return FTabsViewInfo->IsVertical(); }
  std::string GetCaption();
  TcxCustomGridDetailsSiteViewInfo* GetDetailsSiteViewInfo() const { return FTabsViewInfo->SiteViewInfo(); }
  // First, or the previous tab is not active.
  bool IsPrevTabInactive();
  // Last, or the next tab is not active.
  bool IsNextTabInactive();

private:
  TcxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo;
  TcxGridLevel* FLevel;
  int FIndex;
};

// The active tab stands out by the row's offset away from the body and
// has no border on the body side; between two inactive tabs the border is
// drawn once.
class TcxGridDetailsSiteLeftTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
  DECLARE_CLASS_META(TcxGridDetailsSiteLeftTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo,
                     TcxGridDetailsSiteTabMetaOf<TcxGridDetailsSiteLeftTabViewInfo>)
public:
  using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TcxBorders GetBorders() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
};

class TcxGridDetailsSiteTopTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
  DECLARE_CLASS_META(TcxGridDetailsSiteTopTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo,
                     TcxGridDetailsSiteTabMetaOf<TcxGridDetailsSiteTopTabViewInfo>)
public:
  using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxBorders GetBorders() override;
  void Calculate(int leftBound, int topBound, int width = -1, int height = -1) override;
  using TcxCustomGridCellViewInfo::Calculate;
};

// --- Painters ----------------------------------------------------------------------------------------

class TcxGridDetailsSiteTabPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS_META(TcxGridDetailsSiteTabPainter, TcxCustomGridCellPainter,
                     TcxGridCellPainterMetaOf<TcxGridDetailsSiteTabPainter>)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  void DrawBorder(TcxBorder side) override;
  void DrawContent() override;

private:
  TcxCustomGridDetailsSiteTabViewInfo* Tab() const;
};

class TcxGridDetailsSiteTabsPainter : public TObject {
  DECLARE_CLASS_META(TcxGridDetailsSiteTabsPainter, TObject,
                     TcxGridDetailsSiteTabsPainterMetaOf<TcxGridDetailsSiteTabsPainter>)
public:
  TcxGridDetailsSiteTabsPainter(TcxCanvas* canvas, TcxCustomGridDetailsSiteTabsViewInfo* viewInfo)
      : FCanvas(canvas), FViewInfo(viewInfo) {}
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridDetailsSiteTabsViewInfo* ViewInfo() const { return FViewInfo; }
  virtual void DrawBackground();
  virtual void DrawTabs();
  virtual void DrawBody();
  virtual void DoPaint();
  // Paints inside the row's bounds only.
  void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteTabsViewInfo* FViewInfo;
};

class TcxGridDetailsSitePainter : public TObject {
  DECLARE_CLASS_META(TcxGridDetailsSitePainter, TObject, TcxGridDetailsSitePainterMetaOf<TcxGridDetailsSitePainter>)
public:
  TcxGridDetailsSitePainter(TcxCanvas* canvas, TcxCustomGridDetailsSiteViewInfo* viewInfo)
      : FCanvas(canvas), FViewInfo(viewInfo) {}
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridDetailsSiteViewInfo* ViewInfo() const { return FViewInfo; }
  virtual void DrawBackground();
  virtual void DrawFrame();
  virtual void DrawTabs();
  // Frame, tabs and background; then the site's bounds leave the clip
  // area so that nothing painted later covers them.
  void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteViewInfo* FViewInfo;
};

}  // namespace tarnel::grid
