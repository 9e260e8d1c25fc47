// The editing controller of a table view: it brings the in-place editor of
// the focused cell up and down, moves values between the editor and the
// data controller and passes the editor's keys and focus changes on to the
// view's controller. Editors come from an in-place edit list that keeps one
// hidden editor per properties object, so moving from cell to cell reuses
// them.
#pragma once

#include <memory>

#include "editors/core/inplaceeditlist.h"
#include "platform/classes/shiftstate.h"
#include "platform/rtl/event.h"
#include "platform/rtl/object.h"
#include "grid/namespace.h"

class TTimer;

namespace tarnel::editors {
class TcxCustomEdit;
class TcxCustomEditProperties;
}

namespace tarnel::grid {

class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;

class TcxGridEditingController : public TObject {
  DECLARE_CLASS(TcxGridEditingController, TObject)
public:
  using CreateArgType = TcxCustomGridTableController;
  explicit TcxGridEditingController(TcxCustomGridTableController* controller);
  // Stops a pending delayed start and frees every cached editor.
  ~TcxGridEditingController() override;
  TcxGridEditingController(const TcxGridEditingController&) = delete;
  TcxGridEditingController& operator=(const TcxGridEditingController&) = delete;

  TcxCustomGridTableController* Controller() const { return FController; }
  TcxCustomGridTableView* GridView() const;
  TcxInplaceEditList* EditList() const { return FEditList.get(); }
  // The editor in use; nullptr when none is shown.
  TcxCustomEdit* Edit() const { return FEdit; }
  // The editor in use holds the keyboard focus.
  bool EditFocused();
  TcxCustomGridTableItem* EditingItem() const { return FEditingItem; }
  bool IsEditing() const { return FEditingItem != nullptr; }
  // The properties the editing item uses for the focused record; nullptr
  // when nothing is edited.
  TcxCustomEditProperties* GetEditingProperties();
  bool EditingItemSetting() const { return FEditingItemSetting; }
  bool EditPreparing() const { return FEditPreparing; }
  bool EditHiding() const { return FEditHiding; }
  bool IsEditPlaced() const { return FIsEditPlaced; }
  bool EditUpdateNeeded() const { return FEditUpdateNeeded; }
  void SetEditUpdateNeeded(bool value) { FEditUpdateNeeded = value; }
  bool IsErrorOnEditExit() const { return FIsErrorOnEditExit; }
  // The delayed-start timer while a start is pending, else nullptr.
  TTimer* EditingTimer() const;

  // Puts `item` into editing (nullptr ends it); refusals leave things as
  // they were, an exception from showing the editor takes the item out of
  // editing before it propagates.
  void SetEditingItem(TcxCustomGridTableItem* item);
  // nullptr: the focused item.
  void ShowEdit(TcxCustomGridTableItem* item = nullptr);
  // `key` is a whole character; one beyond the first plane reaches the
  // editor as its two UTF-16 halves.
  void ShowEditByKey(TcxCustomGridTableItem* item, char32_t key);
  void ShowEditByMouse(TcxCustomGridTableItem* item, TShiftState shift, int x, int y);
  // With `accept` the editor validates first: a refusal raises EAbort and
  // the editor stays.
  void HideEdit(bool accept);
  // The data into the editor, and the editor's value into the data. A
  // modified editor keeps what was typed: its value is the one the record
  // gets, never one reloaded from the data under it.
  void UpdateEditValue();
  void UpdateValue();
  // The rows or columns are about to be rearranged (sorted, grouped,
  // filtered, collapsed, moved, or a layout restored): a modified editor's
  // value goes into its record first, validated as Enter does, so the new
  // layout shows what was typed. A value the editor refuses raises, and
  // the change does not happen.
  void AcceptBeforeLayoutChange();
  // A click on the focused cell starts editing after the double-click
  // time unless a second press comes first.
  void StartEditingByTimer(TcxCustomGridTableItem* item);
  void StopEditingByTimer();
  void UpdateEditPlacement();
  void UpdateEditBounds();
  void UpdateEditIfNeeded();

  virtual void AfterViewInfoCalculation();
  virtual void BeforeViewInfoCalculation() { FIsEditPlaced = false; }
  virtual bool CanFocusSite();
  virtual bool CanHideEditOnExit();
  virtual bool NeedsHideOnRecordChange();
  // The cached editor of `properties` goes; editing stops first when they
  // are the ones in use.
  virtual void RemoveEdit(TcxCustomEditProperties* properties);

protected:
  virtual void InitEdit();
  // True when the editor may be activated.
  virtual bool PrepareEdit(TcxCustomGridTableItem* item, bool isMouseEvent);
  // The handlers installed on the editor.
  virtual void EditAfterKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  virtual void EditChanged(TObject* sender);
  virtual void EditEditing(TObject* sender, bool& canEdit);
  virtual void EditExit(TObject* sender);
  virtual void EditFocusChanged(TObject* sender);
  virtual void EditKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  virtual void EditPostEditValue(TObject* sender);
  virtual void EditValueChanged(TObject* sender);

private:
  void EditingTimerFired();
  bool SiteFocused();
  TcxCustomEdit* TakeEdit(TcxCustomGridTableItem* item);

  TcxCustomGridTableController* FController;
  std::unique_ptr<TcxInplaceEditList> FEditList;
  TcxCustomEdit* FEdit = nullptr;
  TcxCustomGridTableItem* FEditingItem = nullptr;
  std::unique_ptr<TTimer> FEditingTimer;
  TcxCustomGridTableItem* FEditingTimerItem = nullptr;
  TNotifyEvent FPrevEditOnChange;
  TNotifyEvent FPrevEditOnEditValueChanged;
  // The properties whose handlers were taken over, to give them back.
  TcxCustomEditProperties* FHandledProperties = nullptr;
  bool FEditingItemSetting = false;
  bool FEditPreparing = false;
  bool FEditHiding = false;
  bool FInitiatingEditing = false;
  bool FIsEditPlaced = false;
  bool FEditUpdateNeeded = false;
  bool FIsErrorOnEditExit = false;
};

}  // namespace tarnel::grid
