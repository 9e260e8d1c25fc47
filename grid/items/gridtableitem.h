// One item (one column) of a table view: it binds an item of the view's
// data controller, picks the edit properties that show and edit its
// values, and keeps its caption, widths, header alignment, visibility and
// place in the view; with its option and style groups.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/grouping/datagroups.h"
#include "editors/properties/editrepository.h"
#include "grid/options/gridoptions.h"
#include "grid/storing/gridstoring.h"
#include "lookandfeel/painters/painters.h"
#include "platform/classes/alignment.h"
#include "grid/namespace.h"

class TFont;

namespace tarnel::datacontroller {
class TcxDataFilterValueList;
}

namespace tarnel::editors {
class TcxCustomEditData;
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
}

namespace tarnel::lookandfeel {
class TcxCanvas;
class TcxStyle;
}

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxGridControl;
class TcxGridItemDataBinding;
class TcxGridTableDataCellViewInfo;

// The widest an item can be. The layout sums the widths of all shown
// items in integers: a hundred thousand pixels lets tens of thousands of
// the widest columns sit side by side without overflow.
constexpr int cxGridItemMaxWidth = 100000;

enum TcxGridItemShowEditButtons : uint8_t { isebDefault, isebNever, isebAlways };

using TcxGridGetCellStyleEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                    TcxCustomGridTableItem* AItem, TcxStyle*& AStyle)>;
using TcxGridTableDataCellCustomDrawEvent = std::function<void(
    TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridGetDisplayTextEvent =
    std::function<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, std::string& AText)>;
using TcxGridGetFilterDisplayTextEvent =
    std::function<void(TcxCustomGridTableItem* Sender, const Variant& AValue, std::string& ADisplayText)>;
using TcxGridGetFilterValuesEvent =
    std::function<void(TcxCustomGridTableItem* Sender, TcxDataFilterValueList* AValueList)>;
using TcxGridGetPropertiesEvent = std::function<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                                     TcxCustomEditProperties*& AProperties)>;

class TcxCustomGridTableItemCustomOptions : public TPersistent {
  DECLARE_CLASS(TcxCustomGridTableItemCustomOptions, TPersistent)
public:
  using CreateArgType = TcxCustomGridTableItem;
  explicit TcxCustomGridTableItemCustomOptions(TcxCustomGridTableItem* item) : FItem(item) {}
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GridView() const;
  TPersistent* GetOwner() override;
  // Only options of the same class; anything else raises the conversion error.
  void Assign(TPersistent* source) override;
  // A layout change of the item.
  void Changed();

private:
  TcxCustomGridTableItem* FItem;
};

class TcxCustomGridTableItemOptions : public TcxCustomGridTableItemCustomOptions {
  DECLARE_CLASS(TcxCustomGridTableItemOptions, TcxCustomGridTableItemCustomOptions)
public:
  using TcxCustomGridTableItemCustomOptions::TcxCustomGridTableItemCustomOptions;
  void Assign(TPersistent* source) override;

  bool Editing() const { return FEditing; }
  void SetEditing(bool value);
  bool Filtering() const { return FFiltering; }
  void SetFiltering(bool value);
  bool Focusing() const { return FFocusing; }
  void SetFocusing(bool value);
  bool Grouping() const { return FGrouping; }
  void SetGrouping(bool value) { FGrouping = value; }
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool value);
  bool Moving() const { return FMoving; }
  void SetMoving(bool value) { FMoving = value; }
  TcxGridItemShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridItemShowEditButtons value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool value) { FSorting = value; }

private:
  bool FEditing = true;
  bool FFiltering = true;
  bool FFocusing = true;
  bool FGrouping = true;
  bool FIncSearch = true;
  bool FMoving = true;
  TcxGridItemShowEditButtons FShowEditButtons = isebDefault;
  bool FSorting = true;
};

class TcxCustomGridTableItemStyles : public TcxCustomGridStyles {
  DECLARE_CLASS(TcxCustomGridTableItemStyles, TcxCustomGridStyles)
public:
  static constexpr int isContent = 0;
  using CreateArgType = TcxCustomGridTableItem;
  explicit TcxCustomGridTableItemStyles(TcxCustomGridTableItem* item);
  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridView* GetGridView() override;
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  void Assign(TPersistent* source) override;
  // With a record, the event's style takes precedence over Content.
  // Params that the view shares among records (see ContentParamsShared)
  // are worked out once for each index parity and kept until a style set
  // tells a change or the grid's look and feel paints another way.
  void GetContentParams(TcxCustomGridRecord* record, TcxStyleDrawParams& params);
  TcxStyle* Content() const { return GetValue(isContent); }
  void SetContent(TcxStyle* value) { SetValue(isContent, value); }
  TcxGridGetCellStyleEvent OnGetContentStyle;

private:
  // Content params kept for records of one kind: none, even, odd index.
  struct TKeptContentParams {
    bool Valid = false;
    unsigned long long Stamp = 0;
    TcxCustomGridTableView* View = nullptr;
    TcxGridControl* Grid = nullptr;
    TcxCustomLookAndFeelPainterClass Painter = nullptr;
    TcxStyleDrawParams Params;
  };
  TcxCustomGridTableItem* FItem;
  TKeptContentParams FKeptContentParams[3];
};

class TcxCustomGridTableItem : public TComponent,
                               public IcxGridStorableObject,
                               public IcxEditRepositoryItemListener {
  DECLARE_CLASS(TcxCustomGridTableItem, TComponent)
public:
  explicit TcxCustomGridTableItem(TComponent* owner);
  ~TcxCustomGridTableItem() override;
  void Assign(TPersistent* source) override;

  // --- Place in the view -------------------------------------------------------------
  TcxCustomGridTableView* GridView() const { return FGridView; }
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding; }
  int ID() const { return FID; }
  int Index() const { return FIndex; }
  void SetIndex(int value);
  int VisibleIndex() const { return FVisibleIndex; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool WasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
  bool HasParent() const override { return FGridView != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

  // --- Caption, widths, header alignment ---------------------------------------------
  std::string Caption();
  void SetCaption(const std::string& value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool IsCaptionStored();
  int Width();
  void SetWidth(int value);
  bool IsWidthAssigned() const { return FIsWidthAssigned; }
  int MinWidth();
  void SetMinWidth(int value);
  // Forces the best-fit width, under the hourglass; nothing while the data
  // controller loads.
  void ApplyBestFit();
  TAlignment HeaderAlignmentHorz() const;
  void SetHeaderAlignmentHorz(TAlignment value);
  TcxAlignmentVert HeaderAlignmentVert() const;
  void SetHeaderAlignmentVert(TcxAlignmentVert value);

  // --- Sorting and grouping, kept by the data controller ----------------------------
  int GroupIndex();
  void SetGroupIndex(int value);
  TcxDataSortOrder SortOrder();
  void SetSortOrder(TcxDataSortOrder value);
  int SortIndex();
  void SetSortIndex(int value);

  // --- Edit properties ---------------------------------------------------------------
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  // Copied into the own properties when both exist; ignored otherwise.
  void SetProperties(TcxCustomEditProperties* value);
  TClass PropertiesClass() const { return FPropertiesClass; }
  void SetPropertiesClass(TClass value);
  std::string PropertiesClassName() const;
  // An unregistered name leaves the item without own properties.
  void SetPropertiesClassName(const std::string& value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* value);
  // The effective properties: the repository item's, else the own ones,
  // else the default repository item's for the value type.
  TcxCustomEditProperties* GetProperties() const { return FEffectiveProperties; }
  TcxEditRepositoryItem* LastDefaultRepositoryItem() const { return FLastDefaultRepositoryItem; }
  TcxCustomEditProperties* GetPropertiesForRecord(TcxCustomGridRecord* record);
  TcxCustomEditProperties* GetPropertiesForEdit();

  // --- Edit style and view data used to paint the cells -----------------------------
  // The cached style, made on first use; each call counts one use.
  TcxCustomEditStyle* GetEditStyle();
  // One use less; the style goes with the last.
  void ReleaseEditStyle();
  int EditStyleUseCount() const { return FEditStyleUseCount; }
  // nullptr for nullptr; else an in-place view data for the cached style.
  TcxCustomEditViewData* CreateEditViewData(TcxCustomEditProperties* properties);
  void FreeEditViewData(TcxCustomEditViewData*& viewData);
  void InitDefaultEditViewData();
  void FreeDefaultEditViewData();
  // A new view data (isOwn) while properties vary per record or no
  // default exists, else the default one.
  TcxCustomEditViewData* GetEditViewData(TcxCustomEditProperties* properties, bool& isOwn);
  void ReleaseEditViewData(TcxCustomEditViewData*& viewData, bool isOwn);
  virtual void InitStyle(TcxCustomEditStyle* style, const TcxStyleDrawParams& params, bool isFocusedRecord);
  // The height the effective properties need for an empty value in
  // `font`; 2 more when not zero.
  virtual int CalculateDefaultCellHeight(TcxCanvas* canvas, TFont* font);

  // --- State -------------------------------------------------------------------------
  bool Focused();
  void SetFocused(bool value);
  bool Editing();
  // True: the editing controller puts the item into editing (when it can
  // be edited); false: editing ends when it is this item's.
  void SetEditing(bool value);
  bool IncSearching();
  // The state its in-place editor keeps for this item between activations.
  TcxCustomEditData*& EditData() { return FEditData; }
  // The data cells of this item register themselves while they live.
  void AddCell(TcxGridTableDataCellViewInfo* cell);
  void RemoveCell(TcxGridTableDataCellViewInfo* cell);
  // This item's cell in the focused record, when it is laid out.
  TcxGridTableDataCellViewInfo* GetFocusedCellViewInfo();
  // The focused cell reaches beyond the view's client area.
  bool IsFocusedCellPartlyHidden();
  bool HasCustomDrawCell() const { return static_cast<bool>(OnCustomDrawCell); }
  // Made on first use: a descendant's classes count, which a base
  // constructor cannot ask for.
  TcxCustomGridTableItemOptions* Options();
  void SetOptions(TcxCustomGridTableItemOptions* value) { Options()->Assign(value); }
  TcxCustomGridTableItemStyles* Styles();
  void SetStyles(TcxCustomGridTableItemStyles* value) { Styles()->Assign(value); }

  // --- Events ------------------------------------------------------------------------
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  TcxGridGetDisplayTextEvent OnGetDisplayText;
  TcxGridGetFilterDisplayTextEvent OnGetFilterDisplayText;
  TcxGridGetFilterValuesEvent OnGetFilterValues;
  const TcxGridGetPropertiesEvent& OnGetProperties() const { return FOnGetProperties; }
  // A different handler may change the painted values: a layout change.
  void SetOnGetProperties(TcxGridGetPropertiesEvent value, bool differs = true);
  // Design-time holders; never called.
  TNotifyEvent PropertiesEvents;

  // --- Stored layout -----------------------------------------------------------------
  std::string GetObjectName() override;
  bool GetProperties(std::vector<std::string>& properties) override;
  void GetPropertyValue(const std::string& name, Variant& value) override;
  void SetPropertyValue(const std::string& name, const Variant& value) override;

  // --- Repository item listener ------------------------------------------------------
  void ItemRemoved(TcxEditRepositoryItem* sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* sender) override { RepositoryItemChanged(); }

  // --- Virtual operations ------------------------------------------------------------
  virtual void RepositoryItemChanged() { PropertiesChanged(); }
  virtual std::string GetStoredObjectName();
  virtual bool GetStoredProperties(std::vector<std::string>& names);
  virtual Variant GetStoredPropertyValue(const std::string& name);
  virtual void SetStoredPropertyValue(const std::string& name, const Variant& value);
  virtual bool CanAutoHeight();
  virtual bool CanEdit();
  virtual bool CanFilter(bool visibleForCustomization);
  virtual bool CanFocus();
  virtual bool CanGroup();
  virtual bool CanHide();
  virtual bool CanHorzSize() { return true; }
  virtual bool CanIncSearch();
  virtual bool CanInitEditing();
  virtual bool CanMove();
  virtual bool CanScroll() { return true; }
  virtual bool CanSort();
  virtual void CaptionChanged();
  // Layout: the view's LayoutChanged; size: the view's SizeChanged.
  enum class TChange : uint8_t { Layout, Size };
  virtual void Changed(TChange change);
  virtual void DataChanged();
  virtual void ForceWidth(int value);
  // The width that shows the widest value of the records in range (all of
  // the view data, or BestFitMaxRecordCount from the top record) with the
  // editor's constant part; 0 without properties or a calculated view.
  virtual int CalculateBestFitWidth();
  virtual bool GetActuallyVisible() { return FVisible; }
  virtual void GetEditValue(Variant& value);
  virtual void SetEditValue(const Variant& value);
  virtual bool IsFilterable() { return CanFilter(false); }
  virtual void DoGetFilterDisplayText(const Variant& value, std::string& text);
  virtual bool IsForcingWidth();
  virtual bool Filtered();
  virtual void SetFiltered(bool value);
  virtual void InitProperties(TcxCustomEditProperties* properties);
  virtual bool IsVisibleStored() { return !FVisible; }
  virtual void PropertiesChanged();
  virtual void SetGridView(TcxCustomGridTableView* value);
  virtual bool ShowButtons(bool isFocusedRecord);
  virtual bool ShowOnUngrouping() { return true; }
  virtual void ValueTypeClassChanged();
  virtual TClass GetOptionsClass();
  virtual TClass GetStylesClass();
  virtual void GetDefaultCaption(std::string& text);
  virtual int GetDefaultWidth();
  virtual void DoCustomDrawCell(TcxCanvas* canvas, TcxGridTableDataCellViewInfo* viewInfo, bool& done);
  virtual void DoGetDisplayText(TcxCustomGridRecord* record, std::string& text);
  virtual void DoGetFilterValues(TcxDataFilterValueList* valueList);
  virtual TcxCustomEditProperties* DoGetProperties(TcxCustomGridRecord* record);
  virtual void RestoreDefaults();

protected:
  virtual TcxCustomEditStyle* CreateEditStyle();
  virtual void CreateDataBinding();
  virtual void DestroyDataBinding();
  virtual void CreateSubClasses();
  virtual void DestroySubClasses();

private:
  friend class TcxCustomGridTableView;
  friend class TcxCustomGridTableItemOptions;
  void RecomputeEffectiveProperties();
  void ForgetDefaultRepositoryItem();
  void RemoveCachedEdit(TcxCustomEditProperties* properties);
  void PropertiesChangedHandler();
  // When this item must give up the focus: the next focusable item after
  // it takes it, or nobody.
  void MoveFocusAway();
  bool IsLoadingState();
  // The kind of value the editing properties read and write.
  int EditValueKind();

  std::string FCaption;
  bool FIsCaptionAssigned = false;
  TcxGridItemDataBinding* FDataBinding = nullptr;
  TcxCustomGridTableView* FGridView = nullptr;
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  bool FIsHeaderAlignmentHorzAssigned = false;
  TcxAlignmentVert FHeaderAlignmentVert = vaTop;
  bool FIsHeaderAlignmentVertAssigned = false;
  int FID = -1;
  int FIndex = -1;
  bool FIsWidthAssigned = false;
  int FWidth = 0;
  TcxEditRepositoryItem* FLastDefaultRepositoryItem = nullptr;
  int FMinWidth = 20;
  TcxCustomGridTableItemOptions* FOptions = nullptr;
  TcxCustomGridTableItemStyles* FStyles = nullptr;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TClass FPropertiesClass = nullptr;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  TcxCustomEditProperties* FEffectiveProperties = nullptr;
  bool FVisible = true;
  int FVisibleIndex = -1;
  bool FWasVisibleBeforeGrouping = false;
  bool FItemDestroying = false;
  TcxGridGetPropertiesEvent FOnGetProperties;
  TcxCustomEditStyle* FEditStyle = nullptr;
  int FEditStyleUseCount = 0;
  TcxCustomEditViewData* FDefaultEditViewData = nullptr;
  TcxCustomEditData* FEditData = nullptr;
  std::vector<TcxGridTableDataCellViewInfo*> FCells;
};

}  // namespace tarnel::grid
