// The grid view base: a component that shows its own data controller
// inside a grid control, split into handler objects (controller, data
// controller, painter, view data, view info, view info cache) made from
// classes the view class names, plus option groups; the handler base; the
// update bracket and change dispatch; and the registry of view kinds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grid/storing/gridstoring.h"
#include "lookandfeel/control/cxcontrol.h"
#include "lookandfeel/painters/painters.h"
#include "platform/rtl/variant.h"
#include "grid/namespace.h"

namespace tarnel::datacontroller {
class TcxCustomDataController;
class TcxUpdateControlInfo;
}

namespace tarnel::lookandfeel {
class TcxRegisteredClasses;
}

namespace tarnel::grid {

class TcxCustomGridChange;
class TcxCustomGridController;
class TcxCustomGridOptions;
class TcxCustomGridOptionsSelection;
class TcxCustomGridOptionsView;
class TcxCustomGridBackgroundBitmaps;
class TcxCustomGridPainter;
class TcxCustomGridViewData;
class TcxCustomGridViewInfo;
class TcxCustomGridViewInfoCache;
class TcxCustomGridViewStyles;
class TcxGridControl;
class TcxGridLevel;
class TcxGridSite;
class TcxGridViewStore;

class TcxCustomGridView : public TcxControlChildComponent,
                          public IcxGridStorableObject,
                          public IcxGridStorableParent {
  DECLARE_CLASS(TcxCustomGridView, TcxControlChildComponent)
public:
  explicit TcxCustomGridView(TComponent* owner);
  // Attached to `control`; owned by the control's owner.
  explicit TcxCustomGridView(TcxControl* control);
  ~TcxCustomGridView() override;

  // --- Handlers and option groups ----------------------------------------------------
  // C++ runs no override from a base constructor, so the handlers and
  // option groups, whose classes descendants name, are made on the first
  // use of any of them, in the fixed order CreateOptions, CreateHandlers.
  // Asked thousands of times a frame: the check is inline, the making not.
  TcxCustomGridController* Controller() {
    EnsureCreated();
    return FController;
  }
  TcxCustomDataController* DataController() {
    EnsureCreated();
    return FDataController;
  }
  TcxCustomGridPainter* Painter() {
    EnsureCreated();
    return FPainter;
  }
  TcxCustomGridViewData* ViewData() {
    EnsureCreated();
    return FViewData;
  }
  TcxCustomGridViewInfo* ViewInfo() {
    EnsureCreated();
    return FViewInfo;
  }
  TcxCustomGridViewInfoCache* ViewInfoCache() {
    EnsureCreated();
    return FViewInfoCache;
  }
  TcxCustomGridBackgroundBitmaps* BackgroundBitmaps() {
    EnsureCreated();
    return FBackgroundBitmaps;
  }
  TcxCustomGridOptionsSelection* OptionsSelection() {
    EnsureCreated();
    return FOptionsSelection;
  }
  TcxCustomGridOptionsView* OptionsView() {
    EnsureCreated();
    return FOptionsView;
  }
  TcxCustomGridViewStyles* Styles() {
    EnsureCreated();
    return FStyles;
  }
  // Copy the given object into the view's own (never replace it).
  void SetBackgroundBitmaps(TcxCustomGridBackgroundBitmaps* value);
  void SetOptionsSelection(TcxCustomGridOptionsSelection* value);
  void SetOptionsView(TcxCustomGridOptionsView* value);
  void SetStyles(TcxCustomGridViewStyles* value);

  // --- Structure ---------------------------------------------------------------------
  TcxGridControl* GridControl() const;
  TcxGridLevel* Level() const { return FLevel; }
  TcxGridViewStore* Store() const { return FStore; }
  TcxControl* FirstControl() const { return FFirstControl; }
  TcxCustomGridView* PatternGridView() const { return FPatternGridView; }
  // The pattern, or the view itself.
  TcxCustomGridView* GetPatternGridView();
  int GetCloneCount() const { return static_cast<int>(FClones.size()); }
  TcxCustomGridView* GetClone(int index) const;
  void AddClone(TcxCustomGridView* clone);
  void RemoveClone(TcxCustomGridView* clone);
  TcxCustomGridView* GetMasterGridView();
  int GetMasterRecordIndex();
  // The master record's row in the master's data controller, -1 when none.
  int GetMasterGridRecordIndex();
  bool IsDetail() { return GetMasterGridView() != nullptr; }
  bool IsMaster() const;
  bool IsPattern();
  // `view` is the master of this view, or a master of the master.
  bool HasAsMaster(TcxCustomGridView* view);
  TcxGridSite* GetSite();
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter();
  const std::string& StoredObjectName() const { return FStoredObjectName; }
  void SetStoredObjectName(const std::string& value) { FStoredObjectName = value; }
  bool AssigningPattern() const { return FAssigningPattern; }

  // --- Update bracket and changes ----------------------------------------------------
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  // Takes the change over; false when it was dropped (loading, destroying,
  // calculating).
  bool Changed(TcxCustomGridChange* change);
  void LayoutChanged(bool gridViewOnly = true);
  void SizeChanged(bool updateGridViewOnly = false, bool keepMaster = false);
  void ViewChanged();
  // Nothing for an empty rectangle.
  void ViewChanged(const TRect& r);

  // --- Focus, guards, option groups --------------------------------------------------
  bool GetFocused();
  void SetFocused(bool value);
  // The variable is set to nullptr when the view is freed.
  void AddFreeGuard(TcxCustomGridView** variable);
  void RemoveFreeGuard(TcxCustomGridView** variable);
  void AddOptions(TcxCustomGridOptions* options);
  void RemoveOptions(TcxCustomGridOptions* options);
  int OptionsCount() const { return static_cast<int>(FOptionsList.size()); }
  // Every option group's Notification.
  void NotifyOptions(TComponent* component, TOperation operation);
  void AssignPattern(TcxCustomGridView* pattern);
  void NameChanged();

  // --- Site events -------------------------------------------------------------------
  // The view keeps none of these: they live in the site window.
  TDragMode DragMode();
  void SetDragMode(TDragMode value);
  TNotifyEvent& OnDblClick();
  TDragDropEvent& OnDragDrop();
  TDragOverEvent& OnDragOver();
  TEndDragEvent& OnEndDrag();
  TStartDragEvent& OnStartDrag();
  TKeyEvent& OnKeyDown();
  TKeyEvent& OnKeyUp();
  TKeyPressEvent& OnKeyPress();
  TMouseEvent& OnMouseDown();
  TMouseEvent& OnMouseUp();
  TMouseMoveEvent& OnMouseMove();
  TMouseWheelEvent& OnMouseWheel();
  TMouseWheelUpDownEvent& OnMouseWheelDown();
  TMouseWheelUpDownEvent& OnMouseWheelUp();
  // Design-time holders; the view never calls them.
  TNotifyEvent DataControllerEvents;
  TNotifyEvent StylesEvents;

  // --- Overrides and virtual operations ----------------------------------------------
  void Assign(TPersistent* source) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void SetName(const std::string& newName) override;
  void GetFakeComponentLinks(std::vector<TComponent*>& list) override;
  bool IsDestroying() const override;
  void SetControl(TcxControl* value) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override;
  void SetParentComponent(TComponent* value) override;

  // Stored layouts: the storable interfaces answer through the virtual
  // operations below.
  std::string GetObjectName() override;
  bool GetProperties(std::vector<std::string>& properties) override { return GetStoredProperties(properties); }
  void GetPropertyValue(const std::string& name, Variant& value) override { value = GetStoredPropertyValue(name); }
  void SetPropertyValue(const std::string& name, const Variant& value) override {
    SetStoredPropertyValue(name, value);
  }
  TObject* CreateChild(const std::string& objectName, const std::string& className) override {
    return CreateStoredObject(objectName, className);
  }
  void DeleteChild(const std::string& objectName, TObject* object) override { DeleteStoredObject(object); }
  void GetChildren(std::vector<TcxGridStoredChild>& children) override { GetStoredChildren(children); }
  using TcxControlChildComponent::GetChildren;
  virtual void GetStoredObjectName(std::string& name);
  virtual bool GetStoredProperties(std::vector<std::string>& names) { return true; }
  virtual Variant GetStoredPropertyValue(const std::string& name) { return Variant(); }
  virtual void SetStoredPropertyValue(const std::string& name, const Variant& value) {}
  virtual TObject* CreateStoredObject(const std::string& objectName, const std::string& className) {
    return nullptr;
  }
  virtual void DeleteStoredObject(TObject* object) { delete object; }
  virtual void GetStoredChildren(std::vector<TcxGridStoredChild>& children) {}

  virtual bool CanFocus();
  virtual bool CanTabStop();
  virtual void DetailVisibleCountChanged(TcxGridLevel* level, int prevCount, int count) {}
  virtual bool CanRecalculate();
  virtual bool CalculateVisible(bool levelVisible);
  virtual bool IsControlFocused();
  virtual bool HasSizeDependentLayout() { return false; }
  virtual bool IsVisible();
  virtual void AfterRestoring() {}
  virtual bool IsDetailVisible(TcxCustomGridView* detail) { return false; }
  virtual void FocusedChanged(bool focused);
  virtual void BroadcastToClones();
  virtual void SetLevel(TcxGridLevel* value);
  virtual void SetTabStop(bool value);
  // The data controller's change notices.
  virtual void UpdateControl(TcxUpdateControlInfo* info) {}
  virtual void UpdateItems() {}
  virtual void ResizeChanged(bool updateGridViewOnly, bool keepMaster);
  // The number of records changed: the views with records follow it.
  virtual void RecordCountChanged() {}

  virtual TClass GetControllerClass() = 0;
  virtual TClass GetDataControllerClass() = 0;
  virtual TClass GetPainterClass() = 0;
  virtual TClass GetViewDataClass() = 0;
  virtual TClass GetViewInfoCacheClass();
  virtual TClass GetViewInfoClass() = 0;
  virtual TClass GetBackgroundBitmapsClass();
  virtual TClass GetOptionsSelectionClass();
  virtual TClass GetOptionsViewClass();
  virtual TClass GetStylesClass();

protected:
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void InitDataController();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void BeforeAssign(TcxCustomGridView* source);
  virtual void AssignLayout(TcxCustomGridView* source);
  virtual void AfterAssign(TcxCustomGridView* source);
  virtual void LoadedUpdate();
  // Whether the handlers exist (they are made on first use).
  bool HandlersCreated() const { return FCreated; }

private:
  friend class TcxGridViewStore;
  void EnsureCreated() {
    if (!FCreated && !FCreating) CheckCreated();
  }
  void CheckCreated();
  void CopyDataControllerSettings(TcxCustomGridView* source);
  template <class T> T* MakeFromClass(TClass cls, const char* what);

  bool FCreated = false;
  bool FCreating = false;
  bool FDestroying = false;
  bool FAssigningPattern = false;
  TcxCustomGridController* FController = nullptr;
  TcxCustomDataController* FDataController = nullptr;
  TcxCustomGridPainter* FPainter = nullptr;
  TcxCustomGridViewData* FViewData = nullptr;
  TcxCustomGridViewInfo* FViewInfo = nullptr;
  TcxCustomGridViewInfoCache* FViewInfoCache = nullptr;
  std::vector<TcxCustomGridOptions*> FOptionsList;
  TcxCustomGridBackgroundBitmaps* FBackgroundBitmaps = nullptr;
  TcxCustomGridOptionsSelection* FOptionsSelection = nullptr;
  TcxCustomGridOptionsView* FOptionsView = nullptr;
  TcxCustomGridViewStyles* FStyles = nullptr;
  std::vector<TcxCustomGridView**> FFreeGuards;
  TcxGridLevel* FLevel = nullptr;
  TcxCustomGridView* FPatternGridView = nullptr;
  std::vector<TcxCustomGridView*> FClones;
  TcxGridViewStore* FStore = nullptr;
  TcxControl* FFirstControl = nullptr;
  std::string FStoredObjectName;
};

// The base of a view's handler objects: made with the view they serve.
class TcxGridViewHandler : public TcxInterfacedPersistent {
  DECLARE_CLASS(TcxGridViewHandler, TcxInterfacedPersistent)
public:
  using CreateArgType = TcxCustomGridView;
  explicit TcxGridViewHandler(TcxCustomGridView* gridView);
  TcxCustomGridView* GridView() const { return FGridView; }
  TcxGridControl* Control() const { return FGridView->GridControl(); }
  TcxCustomGridController* Controller() const { return FGridView->Controller(); }
  TcxCustomDataController* DataController() const { return FGridView->DataController(); }
  TcxCustomGridPainter* Painter() const { return FGridView->Painter(); }
  TcxCustomGridViewData* ViewData() const { return FGridView->ViewData(); }
  TcxCustomGridViewInfo* ViewInfo() const { return FGridView->ViewInfo(); }
  TcxGridSite* Site() const { return FGridView->GetSite(); }
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const { return FGridView->GetLookAndFeelPainter(); }
  void BeginUpdate() { FGridView->BeginUpdate(); }
  void EndUpdate() { FGridView->EndUpdate(); }

private:
  TcxCustomGridView* FGridView;
};

// The registered view kinds ("Table", ...), for design tools; made by the
// grid's start-up step.
TcxRegisteredClasses* cxGridRegisteredViews();
void cxGridCreateRegisteredViews();
void cxGridFreeRegisteredViews();

}  // namespace tarnel::grid
