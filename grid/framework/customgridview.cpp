// The grid view base, its handlers' base, change dispatch and the registry
// of view kinds.
#include "grid/framework/customgridview.h"

#include <algorithm>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/control/gridlevel.h"
#include "grid/control/gridviewstore.h"
#include "grid/framework/gridchanges.h"
#include "grid/options/gridoptions.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

IMPLEMENT_CLASS(TcxCustomGridView)
IMPLEMENT_CLASS(TcxGridViewHandler)

// --- TcxCustomGridView: life --------------------------------------------------------------------------

TcxCustomGridView::TcxCustomGridView(TComponent* owner) : TcxControlChildComponent(owner) {}

TcxCustomGridView::TcxCustomGridView(TcxControl* control)
    : TcxControlChildComponent(control ? control->Owner() : nullptr) {
  if (control) control->AddChildComponent(this);
}

// Takes the view out of everything that points to it before its own parts go. The links to
// pattern, level, store and grid are cut first, then the handlers and options are freed, and the
// control is left last.
TcxCustomGridView::~TcxCustomGridView() {
  // Set first, so that Changed drops whatever the steps below would report.
  FDestroying = true;
  Destroying();
  if (FCreated) SetFocused(false);
  if (FPatternGridView && FPatternGridView != this) FPatternGridView->RemoveClone(this);
  // The clones live on without a pattern, and GetPatternGridView then answers each clone itself.
  for (TcxCustomGridView* clone : FClones) clone->FPatternGridView = nullptr;
  // The level is cleared only if it still shows this view; one that already has another view keeps
  // it.
  if (FLevel && FLevel->GridView() == this) FLevel->SetGridView(nullptr);
  if (FStore) FStore->RemoveView(this);
  // Changes waiting in the grid's queue may name this view and must not be executed after it is
  // gone.
  if (TcxGridControl* grid = GridControl()) grid->RemoveViewChanges(this);
  if (FCreated) {
    // The reverse of CheckCreated: the handlers go while the options still exist.
    DestroyHandlers();
    DestroyOptions();
  }
  FClones.clear();
  // Code that holds a guard learns from the null that the view was destroyed during a call it
  // made.
  for (TcxCustomGridView** guard : FFreeGuards) *guard = nullptr;
  FFreeGuards.clear();
  // Detach here, while this class's SetControl still runs.
  if (Control()) Control()->RemoveChildComponent(this);
}

// Builds the options and handlers outside the constructor, where a virtual call would not yet
// reach the class getters of a descendant. FCreating stops a second start when one of the parts
// being built asks for the view's parts again, and the scope exit clears it also when a step
// throws.
void TcxCustomGridView::CheckCreated() {
  if (FCreated || FCreating) return;
  FCreating = true;
  auto done = TScopeExit([this] { FCreating = false; });
  CreateOptions();
  CreateHandlers();
  FCreated = true;
  if (TcxGridControl* grid = GridControl()) {
    // SetControl does the same two steps for a view that was created before it came to a grid, so
    // both places have to stay alike.
    grid->InsertComponent(GetSite());
    grid->AddFontListener(FStyles);
  }
}

// Makes one part from a class that a virtual getter named and checks its kind. A null class or one
// of the wrong kind raises EInvalidOperation, and the wrong object is deleted before that. The
// view owns the result and frees it in DestroyHandlers or DestroyOptions.
template <class T> T* TcxCustomGridView::MakeFromClass(TClass cls, const char* what) {
  if (!cls) throw EInvalidOperation(Format("%s: no %s class", {ClassName(), std::string(what)}));
  TObject* object = cls->NewInstanceWith(this);
  auto* typed = dynamic_cast<T*>(object);
  if (!typed) {
    delete object;
    throw EInvalidOperation(Format("%s: %s is no %s class", {ClassName(), cls->ClassName(), std::string(what)}));
  }
  return typed;
}

void TcxCustomGridView::CreateHandlers() {
  FController = MakeFromClass<TcxCustomGridController>(GetControllerClass(), "controller");
  FDataController = MakeFromClass<TcxCustomDataController>(GetDataControllerClass(), "data controller");
  InitDataController();
  FPainter = MakeFromClass<TcxCustomGridPainter>(GetPainterClass(), "painter");
  FViewData = MakeFromClass<TcxCustomGridViewData>(GetViewDataClass(), "view data");
  FViewInfo = MakeFromClass<TcxCustomGridViewInfo>(GetViewInfoClass(), "view info");
  // Called after the pointer is stored, so that parts built here can already reach the view info
  // through the view.
  FViewInfo->EnsureViewInfos();
  FViewInfoCache = MakeFromClass<TcxCustomGridViewInfoCache>(GetViewInfoCacheClass(), "view info cache");
}

// The data controller goes first, so that none of its updates can reach the handlers freed after
// it. The other parts follow in the reverse order of their creation.
void TcxCustomGridView::DestroyHandlers() {
  FreeAndNil(FDataController);
  FreeAndNil(FViewInfoCache);
  if (FViewInfo) {
    // An owner frees the components it still lists, so the site is taken off that list before it
    // goes with the view info.
    if (TcxGridSite* site = FViewInfo->Site(); site && site->Owner()) site->Owner()->RemoveComponent(site);
    // Runs while FViewInfo is still set, so code reached from here can still get the site from
    // GetSite.
    FViewInfo->BeforeDestruction();
  }
  FreeAndNil(FViewInfo);
  FreeAndNil(FViewData);
  FreeAndNil(FPainter);
  FreeAndNil(FController);
}

void TcxCustomGridView::InitDataController() {
  // The callback captures the view itself, which holds because the view frees its data controller
  // in DestroyHandlers.
  FDataController->OnUpdateControl = [this](TcxUpdateControlInfo* info) { UpdateControl(info); };
}

void TcxCustomGridView::CreateOptions() {
  FBackgroundBitmaps = MakeFromClass<TcxCustomGridBackgroundBitmaps>(GetBackgroundBitmapsClass(), "background bitmaps");
  FOptionsSelection = MakeFromClass<TcxCustomGridOptionsSelection>(GetOptionsSelectionClass(), "selection options");
  FOptionsView = MakeFromClass<TcxCustomGridOptionsView>(GetOptionsViewClass(), "view options");
  FStyles = MakeFromClass<TcxCustomGridViewStyles>(GetStylesClass(), "styles");
}

void TcxCustomGridView::DestroyOptions() {
  // The grid would otherwise tell a deleted object about font changes.
  if (TcxGridControl* grid = GridControl()) grid->RemoveFontListener(FStyles);
  FreeAndNil(FStyles);
  FreeAndNil(FOptionsView);
  FreeAndNil(FOptionsSelection);
  FreeAndNil(FBackgroundBitmaps);
  // The list holds bare pointers to options, so none may stay behind once the objects are freed.
  FOptionsList.clear();
}

// These five parts have a default class. The controller, data controller, painter, view data and
// view info get none here, and a getter that answers null makes MakeFromClass raise.
TClass TcxCustomGridView::GetViewInfoCacheClass() { return &TcxCustomGridViewInfoCache::StaticClass(); }
TClass TcxCustomGridView::GetBackgroundBitmapsClass() { return &TcxCustomGridBackgroundBitmaps::StaticClass(); }
TClass TcxCustomGridView::GetOptionsSelectionClass() { return &TcxCustomGridOptionsSelection::StaticClass(); }
TClass TcxCustomGridView::GetOptionsViewClass() { return &TcxCustomGridOptionsView::StaticClass(); }
TClass TcxCustomGridView::GetStylesClass() { return &TcxCustomGridViewStyles::StaticClass(); }

// --- Accessors ------------------------------------------------------------------------------------------

void TcxCustomGridView::SetBackgroundBitmaps(TcxCustomGridBackgroundBitmaps* value) { BackgroundBitmaps()->Assign(value); }
// Like the other setters here it copies the values into the view's own object; the caller keeps
// the object passed in.
void TcxCustomGridView::SetOptionsSelection(TcxCustomGridOptionsSelection* value) { OptionsSelection()->Assign(value); }
void TcxCustomGridView::SetOptionsView(TcxCustomGridOptionsView* value) { OptionsView()->Assign(value); }
void TcxCustomGridView::SetStyles(TcxCustomGridViewStyles* value) { Styles()->Assign(value); }

TcxGridControl* TcxCustomGridView::GridControl() const {
  // Asked many times for each painted cell (its look and feel, focus and
  // styles): the class chain, not a dynamic_cast.
  TcxControl* control = Control();
  return control && control->InheritsFrom(&TcxGridControl::StaticClass()) ? static_cast<TcxGridControl*>(control)
                                                                          : nullptr;
}

TcxGridSite* TcxCustomGridView::GetSite() {
  // Once the view info has been freed during destruction, null is the answer and ViewInfo() is not
  // asked. Code that runs that late, such as SetControl, has to check for it.
  if (FDestroying && !FViewInfo) return nullptr;
  TcxCustomGridViewInfo* info = ViewInfo();
  return info ? info->Site() : nullptr;
}

TcxCustomLookAndFeelPainterClass TcxCustomGridView::GetLookAndFeelPainter() {
  // A view outside a grid has no look and feel to ask and falls back to the standard painter.
  if (TcxGridControl* grid = GridControl()) return grid->LookAndFeel()->GetPainter();
  return &TcxStandardLookAndFeelPainter::StaticClass();
}

// --- Structure ------------------------------------------------------------------------------------------

TcxCustomGridView* TcxCustomGridView::GetPatternGridView() { return FPatternGridView ? FPatternGridView : this; }

TcxCustomGridView* TcxCustomGridView::GetClone(int index) const {
  // Valid indexes run from 0 to the count less one: with three clones, 3 raises just as -1 does.
  if (index < 0 || index >= GetCloneCount())
    throw EListError(Format("List index out of bounds (%d)", {index}));
  return FClones[static_cast<size_t>(index)];
}

void TcxCustomGridView::AddClone(TcxCustomGridView* clone) {
  // Adding a clone twice changes nothing, so one RemoveClone is enough to undo it.
  if (std::find(FClones.begin(), FClones.end(), clone) != FClones.end()) return;
  FClones.push_back(clone);
  clone->FPatternGridView = this;
}

void TcxCustomGridView::RemoveClone(TcxCustomGridView* clone) {
  std::erase(FClones, clone);
  // The link back is cleared only if it still leads here; a clone that has since got another
  // pattern keeps that one.
  if (clone->FPatternGridView == this) clone->FPatternGridView = nullptr;
}

// Finds the master through the data: the master data controller's owner is the master view. Null
// stands for a view with no master, one not yet created, or one whose data controller is already
// freed, as happens while DestroyHandlers runs.
TcxCustomGridView* TcxCustomGridView::GetMasterGridView() {
  if (!FCreated || !FDataController) return nullptr;
  TcxCustomDataController* master = FDataController->GetMasterDataController();
  return master ? dynamic_cast<TcxCustomGridView*>(master->Owner()) : nullptr;
}

int TcxCustomGridView::GetMasterRecordIndex() {
  // -1 stands for no master record, and GetMasterGridRecordIndex passes it on.
  return FCreated && FDataController ? FDataController->GetMasterRecordIndex() : -1;
}

int TcxCustomGridView::GetMasterGridRecordIndex() {
  TcxCustomGridView* master = GetMasterGridView();
  int recordIndex = GetMasterRecordIndex();
  if (!master || recordIndex < 0) return -1;
  // The record index counts the master's data records, while the result is the position of that
  // record among the master's rows.
  return master->DataController()->GetRowIndexByRecordIndex(recordIndex, false);
}

bool TcxCustomGridView::IsMaster() const { return FLevel && FLevel->IsMaster(); }

// Tests FCreated first, so that the question alone does not build the handlers.
bool TcxCustomGridView::IsPattern() { return FCreated && DataController()->IsPattern(); }

bool TcxCustomGridView::HasAsMaster(TcxCustomGridView* view) {
  // Climbs from master to master and starts above this view, so a view is not its own master. With
  // A over B over C, C has both A and B as masters.
  for (TcxCustomGridView* master = GetMasterGridView(); master; master = master->GetMasterGridView())
    if (master == view) return true;
  return false;
}

// --- Update bracket and changes -------------------------------------------------------------------------

void TcxCustomGridView::BeginUpdate() {
  // The grid is locked outside the data, and EndUpdate unlocks in the reverse order. Changes told
  // by the data controller then still meet a locked grid, which queues them.
  if (TcxGridControl* grid = GridControl()) grid->BeginUpdate();
  DataController()->BeginUpdate();
}

void TcxCustomGridView::EndUpdate() {
  // The grid is unlocked also when telling the data's changes raises (a
  // handler of the sorting event, say): a grid left locked would queue
  // every later change and never lay out again.
  TcxGridControl* grid = GridControl();
  try {
    DataController()->EndUpdate();
  } catch (...) {
    if (grid) grid->EndUpdate();
    throw;
  }
  if (grid) grid->EndUpdate();
}

void TcxCustomGridView::CancelUpdate() {
  // Only the grid's half is cancelled; the data controller ends its update in the usual way.
  DataController()->EndUpdate();
  if (TcxGridControl* grid = GridControl()) grid->CancelUpdate();
}

// Takes ownership of the change in every case. A refused change is deleted and gives false, one
// sent to a grid belongs to the grid from then on, and without a grid it is executed at once and
// deleted here.
bool TcxCustomGridView::Changed(TcxCustomGridChange* change) {
  std::unique_ptr<TcxCustomGridChange> owned(change);
  // While the view info is calculating, a new change could start another layout in the middle of
  // the running one.
  if (GetIsLoading() || IsDestroying() || (FCreated && FViewInfo && FViewInfo->IsCalculating())) return false;
  if (TcxGridControl* grid = GridControl()) {
    grid->AddChange(owned.release());
    return true;
  }
  owned->Control = nullptr;
  owned->Execute();
  return true;
}

void TcxCustomGridView::LayoutChanged(bool gridViewOnly) {
  // With gridViewOnly the change names this view; otherwise it gets null and is not tied to one
  // view.
  Changed(new TcxGridLayoutChange(gridViewOnly ? this : nullptr));
}

void TcxCustomGridView::SizeChanged(bool updateGridViewOnly, bool keepMaster) {
  // A view without a grid has nothing around it to resize, so the change is limited to the view.
  Changed(new TcxGridSizeChange(this, keepMaster, updateGridViewOnly || !GridControl()));
}

void TcxCustomGridView::ViewChanged() { Changed(new TcxGridViewChange(this)); }

void TcxCustomGridView::ViewChanged(const TRect& r) {
  // An empty rectangle means nothing to repaint. It is dropped and does not turn into a repaint of
  // the whole view.
  if (!IsRectEmpty(r)) Changed(new TcxGridViewChange(this, r));
}

void TcxCustomGridView::ResizeChanged(bool updateGridViewOnly, bool keepMaster) {
  // Sends the size change only when the layout depends on the size. In the other branch keepMaster
  // has no part to play and is left out.
  if (HasSizeDependentLayout())
    SizeChanged(updateGridViewOnly, keepMaster);
  else
    LayoutChanged(updateGridViewOnly);
}

// --- Focus, guards, option groups -----------------------------------------------------------------------

bool TcxCustomGridView::GetFocused() {
  TcxGridControl* grid = GridControl();
  return grid && grid->FocusedView() == this;
}

void TcxCustomGridView::SetFocused(bool value) {
  // Also protects the other views: SetFocused(false) on a view without focus returns here and does
  // not clear the grid's focused view.
  if (GetFocused() == value) return;
  TcxGridControl* grid = GridControl();
  if (!grid) return;
  // A detail focused in code while its master row is out of sight would
  // have no window to take the keyboard focus, and the call would do
  // nothing: the row comes into view first, as a user scrolls to it before
  // clicking in the detail.
  if (value && !CanFocus() && FLevel && FLevel->IsVisibleChain())
    if (TcxCustomGridView* master = GetMasterGridView()) {
      master->Controller()->MakeDetailVisible(this);
      // The grid is laid out again after the row has come into view, so that the detail has its
      // place before it is given the focus.
      grid->LayoutChanged();
    }
  grid->SetFocusedView(value ? this : nullptr);
}

// The destructor writes null through the stored address, so the caller has to remove the guard
// before its variable goes out of scope.
void TcxCustomGridView::AddFreeGuard(TcxCustomGridView** variable) { FFreeGuards.push_back(variable); }
void TcxCustomGridView::RemoveFreeGuard(TcxCustomGridView** variable) { std::erase(FFreeGuards, variable); }

void TcxCustomGridView::AddOptions(TcxCustomGridOptions* options) { FOptionsList.push_back(options); }
void TcxCustomGridView::RemoveOptions(TcxCustomGridOptions* options) { std::erase(FOptionsList, options); }

void TcxCustomGridView::NotifyOptions(TComponent* component, TOperation operation) {
  // Walks a copy, because an option group may add or remove groups while it is being notified.
  for (TcxCustomGridOptions* options : std::vector<TcxCustomGridOptions*>(FOptionsList))
    options->Notification(component, operation);
}

void TcxCustomGridView::AssignPattern(TcxCustomGridView* pattern) {
  FAssigningPattern = true;
  // The flag is cleared also when Assign throws; otherwise the view would look as if it were still
  // being assigned from its pattern.
  auto done = TScopeExit([this] { FAssigningPattern = false; });
  Assign(pattern);
}

void TcxCustomGridView::NameChanged() {
  if (TcxGridControl* grid = GridControl()) grid->NotifyStructureChanged();
}

// Asks the level's IsVisibleChain, where IsVisible asks IsShown, so the two can differ for the
// same view. Without a level there is no focus.
bool TcxCustomGridView::CanFocus() { return FLevel && CalculateVisible(FLevel->IsVisibleChain()); }

bool TcxCustomGridView::CanTabStop() {
  TcxGridControl* grid = GridControl();
  return grid && grid->TabStop();
}

// A pattern counts as not visible in CalculateVisible, so it has to be let through here by name to
// be calculated at all.
bool TcxCustomGridView::CanRecalculate() { return IsVisible() || IsPattern(); }

// The level comes first, then the kind of view: a pattern is not visible, a detail is as visible
// as its master says, and a view without a master follows its level.
bool TcxCustomGridView::CalculateVisible(bool levelVisible) {
  if (!levelVisible || IsPattern()) return false;
  if (TcxCustomGridView* master = GetMasterGridView()) return master->IsDetailVisible(this);
  return true;
}

bool TcxCustomGridView::IsControlFocused() {
  TcxGridControl* grid = GridControl();
  return grid && grid->IsFocused();
}

bool TcxCustomGridView::IsVisible() {
  if (IsDestroying()) return false;
  return CalculateVisible(FLevel && FLevel->IsShown());
}

void TcxCustomGridView::FocusedChanged(bool focused) {
  if (focused)
    Controller()->FocusGained();
  else
    Controller()->FocusLost();
}

void TcxCustomGridView::BroadcastToClones() {
  // This base version sends nothing itself and only passes the call down to clones of clones. It
  // walks a copy, so a clone may leave the list during the call.
  for (TcxCustomGridView* clone : std::vector<TcxCustomGridView*>(FClones)) clone->BroadcastToClones();
}

void TcxCustomGridView::SetLevel(TcxGridLevel* value) {
  FLevel = value;
  // The tab stop is set only once the site has a parent window, and only the view of a top level
  // gets one.
  if (FLevel && GetSite()->Parent()) SetTabStop(FLevel->IsTop());
}

// Both must agree: a grid that is no tab stop itself keeps its views from being one.
void TcxCustomGridView::SetTabStop(bool value) { GetSite()->SetTabStop(value && CanTabStop()); }

void TcxCustomGridView::LoadedUpdate() { SizeChanged(false, false); }

// --- Streaming and the component protocol --------------------------------------------------------------

void TcxCustomGridView::CopyDataControllerSettings(TcxCustomGridView* source) {
  DataController()->Assign(source->DataController());
}

void TcxCustomGridView::BeforeAssign(TcxCustomGridView* source) { CopyDataControllerSettings(source); }
// The settings are copied a second time after AssignLayout, so that the data controller ends with
// the source's settings even if copying the layout changed some of them.
void TcxCustomGridView::AfterAssign(TcxCustomGridView* source) { CopyDataControllerSettings(source); }

void TcxCustomGridView::AssignLayout(TcxCustomGridView* source) {
  BackgroundBitmaps()->Assign(source->BackgroundBitmaps());
  SetDragMode(source->DragMode());
  OptionsSelection()->Assign(source->OptionsSelection());
  OptionsView()->Assign(source->OptionsView());
  Styles()->Assign(source->Styles());
  // The event accessors return references into the site, so each of these lines replaces the
  // handler stored in this view's site.
  OnDblClick() = source->OnDblClick();
  OnDragDrop() = source->OnDragDrop();
  OnDragOver() = source->OnDragOver();
  OnEndDrag() = source->OnEndDrag();
  OnStartDrag() = source->OnStartDrag();
  OnKeyDown() = source->OnKeyDown();
  OnKeyUp() = source->OnKeyUp();
  OnKeyPress() = source->OnKeyPress();
  OnMouseDown() = source->OnMouseDown();
  OnMouseUp() = source->OnMouseUp();
  OnMouseMove() = source->OnMouseMove();
  OnMouseWheel() = source->OnMouseWheel();
  OnMouseWheelDown() = source->OnMouseWheelDown();
  OnMouseWheelUp() = source->OnMouseWheelUp();
  // Comes last, when all options, styles and events already have their new values.
  AfterRestoring();
}

void TcxCustomGridView::Assign(TPersistent* source) {
  auto* view = dynamic_cast<TcxCustomGridView*>(source);
  // A source that is not a grid view is left to the inherited Assign.
  if (!view) {
    TcxControlChildComponent::Assign(source);
    return;
  }
  BeginUpdate();
  // Ends the update also when one of the copy steps throws, so that the grid and the data do not
  // stay locked.
  auto done = TScopeExit([this] { EndUpdate(); });
  BeforeAssign(view);
  AssignLayout(view);
  AfterAssign(view);
}

void TcxCustomGridView::Loaded() {
  TcxControlChildComponent::Loaded();
  // Has to follow the inherited call, which ends the loading state: Changed drops changes while
  // the view is loading, and this size change would be lost.
  LoadedUpdate();
  DataController()->Loaded();
  AfterRestoring();
}

void TcxCustomGridView::Notification(TComponent* component, TOperation operation) {
  TcxControlChildComponent::Notification(component, operation);
  // Before creation there are no option groups to tell, and a notification is no reason to build
  // them.
  if (FCreated) NotifyOptions(component, operation);
}

void TcxCustomGridView::SetName(const std::string& newName) {
  TcxControlChildComponent::SetName(newName);
  NameChanged();
}

void TcxCustomGridView::GetFakeComponentLinks(std::vector<TComponent*>& list) {
  TcxControlChildComponent::GetFakeComponentLinks(list);
  if (FCreated) Styles()->GetFakeComponentLinks(list);
}

// A detail counts as being destroyed as soon as its master does, and the call climbs the whole
// chain of masters. Changed and IsVisible rely on this to keep still while a master is taken down.
bool TcxCustomGridView::IsDestroying() const {
  if (FDestroying || TcxControlChildComponent::IsDestroying()) return true;
  auto* self = const_cast<TcxCustomGridView*>(this);
  TcxCustomGridView* master = self->GetMasterGridView();
  return master && master->IsDestroying();
}

void TcxCustomGridView::SetControl(TcxControl* value) {
  // A control on its way out takes no views, and is forgotten as the first one.
  if (value && value->GetIsDestroying()) value = nullptr;
  TcxControl* old = Control();
  if (old && old->GetIsDestroying() && FFirstControl == old) FFirstControl = nullptr;
  if (old == value) return;
  // Undoes the ties to the old grid before the inherited call below, while Control() still answers
  // the old one.
  if (auto* oldGrid = dynamic_cast<TcxGridControl*>(old); oldGrid && FCreated) {
    oldGrid->RemoveFontListener(FStyles);
    // When the destructor gets here the view info is gone and there is no site left to detach.
    if (TcxGridSite* site = GetSite()) {
      if (site->Owner() == oldGrid) oldGrid->RemoveComponent(site);
      // A site has no place outside its grid's window tree.
      if (site->Parent()) site->SetParent(nullptr);
    }
  }
  TcxControlChildComponent::SetControl(value);
  if (!value) return;
  // Remembers only the first control. A later move to another grid leaves it as it is, and a view
  // that belongs to a store does not take one.
  if (!FFirstControl && !FStore) FFirstControl = value;
  // A view not yet created has neither site nor styles to hand over; CheckCreated does it when
  // they are made.
  if (auto* grid = dynamic_cast<TcxGridControl*>(value); grid && FCreated) {
    grid->InsertComponent(GetSite());
    grid->AddFontListener(FStyles);
  }
}

TComponent* TcxCustomGridView::GetParentComponent() const {
  // The first control goes before the store and the current control plays no part, so the parent
  // component stays the same when the view moves to another grid.
  if (FFirstControl) return FFirstControl;
  return FStore;
}

bool TcxCustomGridView::HasParent() const { return FFirstControl || FStore; }

void TcxCustomGridView::SetParentComponent(TComponent* value) {
  TcxControlChildComponent::SetParentComponent(value);
  // A store is handled here because it has to list the view itself; any other parent is left to
  // the inherited call.
  if (auto* store = dynamic_cast<TcxGridViewStore*>(value)) store->AddView(this);
}

std::string TcxCustomGridView::GetObjectName() {
  std::string name;
  GetStoredObjectName(name);
  return name;
}

void TcxCustomGridView::GetStoredObjectName(std::string& name) {
  // A stored name takes precedence, and the component's own name is used when none is stored.
  name = FStoredObjectName.empty() ? Name() : FStoredObjectName;
}

// --- Site events ------------------------------------------------------------------------------------------

TDragMode TcxCustomGridView::DragMode() { return GetSite()->DragMode(); }
void TcxCustomGridView::SetDragMode(TDragMode value) { GetSite()->SetDragMode(value); }
// The events are kept in the site and not in the view. Each accessor returns a reference, so
// assigning to it sets the site's handler, and the site must exist when it is called.
TNotifyEvent& TcxCustomGridView::OnDblClick() { return GetSite()->OnDblClick; }
TDragDropEvent& TcxCustomGridView::OnDragDrop() { return GetSite()->OnDragDrop; }
TDragOverEvent& TcxCustomGridView::OnDragOver() { return GetSite()->OnDragOver; }
TEndDragEvent& TcxCustomGridView::OnEndDrag() { return GetSite()->OnEndDrag; }
TStartDragEvent& TcxCustomGridView::OnStartDrag() { return GetSite()->OnStartDrag; }
TKeyEvent& TcxCustomGridView::OnKeyDown() { return GetSite()->OnKeyDown; }
TKeyEvent& TcxCustomGridView::OnKeyUp() { return GetSite()->OnKeyUp; }
TKeyPressEvent& TcxCustomGridView::OnKeyPress() { return GetSite()->OnKeyPress; }
TMouseEvent& TcxCustomGridView::OnMouseDown() { return GetSite()->OnMouseDown; }
TMouseEvent& TcxCustomGridView::OnMouseUp() { return GetSite()->OnMouseUp; }
TMouseMoveEvent& TcxCustomGridView::OnMouseMove() { return GetSite()->OnMouseMove; }
TMouseWheelEvent& TcxCustomGridView::OnMouseWheel() { return GetSite()->OnMouseWheel; }
TMouseWheelUpDownEvent& TcxCustomGridView::OnMouseWheelDown() { return GetSite()->OnMouseWheelDown; }
TMouseWheelUpDownEvent& TcxCustomGridView::OnMouseWheelUp() { return GetSite()->OnMouseWheelUp; }

// --- TcxGridViewHandler -----------------------------------------------------------------------------------

TcxGridViewHandler::TcxGridViewHandler(TcxCustomGridView* gridView)
    : TcxInterfacedPersistent(gridView), FGridView(gridView) {}

// --- Registered view kinds --------------------------------------------------------------------------------

namespace {
// Null until cxGridCreateRegisteredViews has run and again after cxGridFreeRegisteredViews, so
// callers of cxGridRegisteredViews can get null.
TcxRegisteredClasses* gRegisteredViews = nullptr;
}

TcxRegisteredClasses* cxGridRegisteredViews() { return gRegisteredViews; }

void cxGridCreateRegisteredViews() {
  // A repeated call keeps the registry and the kinds already in it.
  if (!gRegisteredViews) gRegisteredViews = new TcxRegisteredClasses(true);
}

// Leaves the pointer null, so the registry can be created anew later.
void cxGridFreeRegisteredViews() { FreeAndNil(gRegisteredViews); }

}  // namespace tarnel::grid
