// The view-level layout and painting bases: the view info that owns the
// site and drives the calculation of the whole view, the per-record cache
// of layout values, the view painter (cells first, then the background
// wherever no cell painted) and the view data base.
#pragma once

#include <climits>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/framework/customgridview.h"
#include "grid/viewinfo/keptblocks.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "grid/namespace.h"

class TBitmap;
class TFont;

namespace tarnel::grid {

class TcxCustomGridCellViewInfo;
class TcxCustomGridHitTest;
class TcxCustomGridViewInfoCache;
class TcxGridSite;

class TcxCustomGridViewInfo : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridViewInfo, TcxGridViewHandler)
public:
  explicit TcxCustomGridViewInfo(TcxCustomGridView* gridView);
  ~TcxCustomGridViewInfo() override;

  TcxGridSite* Site() const { return FSite; }
  TRect Bounds;
  bool IsCalculating() const { return FIsCalculating; }
  bool IsCalculatingSize() const { return FIsCalculatingSize; }
  bool IsUpdatingSite() const { return FIsUpdatingSite; }
  void SetIsInternalUse(bool value) { FIsInternalUse = value; }
  // Counts the full layouts after which the whole site was invalidated:
  // whatever was shown before such a layout is painted anew.
  int RepaintedLayoutCount() const { return FRepaintedLayoutCount; }
  void LayoutRepainted() { ++FRepaintedLayoutCount; }
  // Counts the full layouts: whatever changes the cells' layout beyond
  // their records (properties, editors, styles, fonts, widths) lays the
  // view out again, so a cell laid out under an earlier count rests on
  // what may have changed since.
  int LayoutCount() const { return FLayoutCount; }
  // While records move in by an offset (a scroll), when a cell that comes in
  // may keep its editor's drawing for the new record; see
  // TcxGridTableDataCellViewInfo.
  bool OffsettingRecords() const { return FOffsettingRecords; }
  void SetOffsettingRecords(bool value) { FOffsettingRecords = value; }
  // (INT_MAX, INT_MAX) when no position is known.
  TPoint MousePos{INT_MAX, INT_MAX};

  virtual void CreateViewInfos() {}
  virtual void DestroyViewInfos(bool recreating) {}
  virtual void RecreateViewInfos();
  virtual TClass GetSiteClass();
  virtual void AfterCalculating();
  virtual void BeforeCalculating() { UpdateMousePos(); }
  virtual void CalculateContent() {}
  virtual void GetDefaultClientBounds(TRect& r) { r = Bounds; }
  virtual void GetHeight(int maxHeight, int& height, bool& fullyVisible);
  virtual void GetWidth(int maxWidth, int& width);
  virtual void ViewShown() {}
  virtual bool CanHandleSizeChange() { return !FIsCalculating && !FIsUpdatingSite; }
  virtual TBitmap* GetBackgroundBitmap();
  virtual TColor GetBackgroundColor();
  virtual void AdjustHScrollBarBounds(TRect& r) {}
  virtual bool IsInternalUse() { return FIsInternalUse; }
  virtual void InitHitTest(TcxCustomGridHitTest* hitTest);
  virtual void UpdateSite(bool visible);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& p);
  // Views that lay records out: how many records fit without a layout
  // (-1: only a layout can tell), and where the records lie.
  virtual int GetFixedVisibleRecordCount() { return -1; }
  virtual void GetRecordsAreaBounds(TRect& r) { r = GetClientBounds(); }
  TcxCustomGridHitTest* GetHitTest(int x, int y) { return GetHitTest(TPoint{x, y}); }

  TcxCanvas* GetCanvas();
  TRect GetClientBounds();
  int GetClientHeight() { return GetClientBounds().Height(); }
  int GetClientWidth() { return GetClientBounds().Width(); }
  void SetClientBounds(const TRect& r);
  bool ClientBoundsAssigned() const { return FClientBoundsAssigned; }
  bool IsInternalUseChain();
  TWinControl* GetSiteParent();
  void UpdateMousePos();
  void UpdateSiteVisibility(bool checkVisible);
  int GetFontHeight(TFont* font);
  void AddScrollBarHeight(int& height);
  void CalculateHeight(int maxHeight, int& height, bool& fullyVisible);
  void CalculateWidth(int maxWidth, int& width);
  // The only entry that lays the view out; not re-entered.
  void Calculate(const TRect& bounds);
  void Recalculate();
  void AddWatchedCell(TcxCustomGridCellViewInfo* cell);
  void RemoveWatchedCell(TcxCustomGridCellViewInfo* cell);
  bool IsCellAlive(TcxCustomGridCellViewInfo* cell) const;

protected:
  // Runs DestroyViewInfos(false) while the descendant's parts still exist:
  // the descendant's destructor calls it first.
  void BeforeDestruction();
  // Makes the site and the sub view infos once; a layout made only for
  // counting calls it on itself.
  void EnsureViewInfos();

private:
  TcxGridSite* FSite = nullptr;
  TRect FClientBounds;
  bool FClientBoundsAssigned = false;
  bool FIsCalculating = false;
  int FRepaintedLayoutCount = 0;
  int FLayoutCount = 0;
  bool FOffsettingRecords = false;
  bool FIsInternalUse = false;
  bool FIsCalculatingSize = false;
  bool FIsUpdatingSite = false;
  bool FViewInfosDestroyed = false;
  bool FViewInfosCreated = false;
  std::vector<TcxCustomGridCellViewInfo*> FWatchedCells;
  friend class TcxCustomGridView;
};

class TcxCustomGridViewInfoCacheItem;

// Cache items take two arguments to be made, so their classes carry a factory.
class TcxCustomGridViewInfoCacheItemMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual TcxCustomGridViewInfoCacheItem* CreateItem(TcxCustomGridViewInfoCache* owner, int index) const;
};
template <class T> class TcxGridViewInfoCacheItemMetaOf : public TcxCustomGridViewInfoCacheItemMeta {
public:
  using TcxCustomGridViewInfoCacheItemMeta::TcxCustomGridViewInfoCacheItemMeta;
  TcxCustomGridViewInfoCacheItem* CreateItem(TcxCustomGridViewInfoCache* owner, int index) const override {
    return new T(owner, index);
  }
};

class TcxCustomGridViewInfoCacheItem : public TObject {
  DECLARE_CLASS_META(TcxCustomGridViewInfoCacheItem, TObject,
                     TcxGridViewInfoCacheItemMetaOf<TcxCustomGridViewInfoCacheItem>)
public:
  TCX_GRID_KEPT_BLOCKS
  TcxCustomGridViewInfoCacheItem(TcxCustomGridViewInfoCache* owner, int index) : Owner(owner), Index(index) {}
  TcxCustomGridViewInfoCache* Owner;
  int Index;
  virtual void UnassignValues(bool keepMaster) {}
};

// Map nodes of erased entries, kept (a few pages of rows at most) for the
// entries made next: scrolling erases and makes a page of records and
// layout items at each step, and a kept node costs no trip to the heap.
template <class Map>
class TcxSpareMapNodes {
public:
  typename Map::iterator Insert(Map& map, const typename Map::key_type& key, typename Map::mapped_type value) {
    if (FNodes.empty()) return map.emplace(key, value).first;
    typename Map::node_type node = std::move(FNodes.back());
    FNodes.pop_back();
    node.key() = key;
    node.mapped() = value;
    return map.insert(std::move(node)).position;
  }
  // Erases `it` keeping its node; answers the entry after it.
  typename Map::iterator Erase(Map& map, typename Map::iterator it) {
    auto next = std::next(it);
    typename Map::node_type node = map.extract(it);
    if (FNodes.size() < kMaxNodes) FNodes.push_back(std::move(node));
    return next;
  }

private:
  static constexpr size_t kMaxNodes = 256;
  std::vector<typename Map::node_type> FNodes;
};

// Layout values kept per record between calculations; an item is made
// when first asked for and goes with the record object it serves.
class TcxCustomGridViewInfoCache : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridViewInfoCache, TcxGridViewHandler)
public:
  explicit TcxCustomGridViewInfoCache(TcxCustomGridView* gridView) : TcxGridViewHandler(gridView) {}
  ~TcxCustomGridViewInfoCache() override;
  virtual TClass GetItemClass();
  // Not re-entered.
  virtual void UnassignValues(bool keepMaster);
  int GetCount() const { return FCount; }
  TcxCustomGridViewInfoCacheItem* GetInternalItem(int index) const;
  // Made on first request; raises EListError outside the slots.
  TcxCustomGridViewInfoCacheItem* GetItem(int index);
  void SetCount(int value);
  void Clear();
  // How many items are made.
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  // Frees the items whose index `keep` refuses.
  void DeleteItemsExcept(const std::function<bool(int index)>& keep);

private:
  void DeleteItems();
  // Only the items asked for are made, a few screens' worth at most: a
  // map, so that neither the memory nor a change of the count grows with
  // the records.
  using TItems = std::unordered_map<int, TcxCustomGridViewInfoCacheItem*>;
  TItems FItems;
  TcxSpareMapNodes<TItems> FSpareNodes;
  int FCount = 0;
  bool FUnassigning = false;
};

class TcxCustomGridPainter : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridPainter, TcxGridViewHandler)
public:
  explicit TcxCustomGridPainter(TcxCustomGridView* gridView) : TcxGridViewHandler(gridView) {}
  ~TcxCustomGridPainter() override;

  virtual void DrawBackground();
  virtual void AfterPaint();
  virtual void BeforePaint();
  virtual void PaintContent() {}
  virtual void DrawFocusRect(const TRect& r, bool hideFocusRect);

  TcxCanvas* GetCanvas();
  void Paint();
  // Takes the rectangle out of the area the background fills.
  void ExcludeFromBackground(const TRect& r);
  void Invalidate();
  void Invalidate(const TRect& r);

private:
  void TakePendingExclusion();

  std::unique_ptr<TcxRegion> FBackgroundRegion;
  // Excluded rectangles not yet taken out of the region.
  TRect FPendingExclusion{};
  TcxRegion* FSavedClipRegion = nullptr;
};

class TcxCustomGridViewData : public TcxGridViewHandler {
  DECLARE_CLASS(TcxCustomGridViewData, TcxGridViewHandler)
public:
  explicit TcxCustomGridViewData(TcxCustomGridView* gridView) : TcxGridViewHandler(gridView) {}
};

}  // namespace tarnel::grid
