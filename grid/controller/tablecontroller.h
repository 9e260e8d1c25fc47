// The controller of the table-like views: it owns the editing controller,
// the focused item and the top record index, and gives the rules by which
// records and items take the focus, records are selected and the records
// area scrolls; with its keys, incremental search, mouse, focus following
// and drag-and-drop. Records and their order stay the view data's and the
// data controller's: the controller translates between record indexes and
// the data controller's focus, selection and editing.
#pragma once

#include <memory>

#include "grid/framework/gridchanges.h"
#include "grid/records/gridrecord.h"
#include "grid/site/gridcontroller.h"
#include "lookandfeel/control/cxcontrol.h"
#include "grid/namespace.h"

class TTimer;

namespace tarnel::grid {

class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxCustomGridTableViewInfo;
class TcxGridEditingController;
class TcxGridRecordHitTest;

class TcxCustomGridTableController : public TcxCustomGridController {
  DECLARE_CLASS(TcxCustomGridTableController, TcxCustomGridController)
public:
  explicit TcxCustomGridTableController(TcxCustomGridView* gridView);
  ~TcxCustomGridTableController() override;
  TcxCustomGridTableView* TableView() const;

  // --- State -------------------------------------------------------------------------
  // False while a caller suspends the automatic showing of the editor.
  bool AllowCheckEdit = true;
  // Set while a key the editor passed on is handled.
  bool ProcessingEditKey = false;
  // While false, focusing a record neither focuses the view nor scrolls.
  bool FocusMakesViewFocused = true;
  // Swallow the next character (after Ctrl+Space).
  bool EatKeyPress = false;
  bool CheckEditPending() const { return FCheckEditPending; }
  bool PullFocusing() const { return FPullFocusing; }
  bool ClickSelectionPending() const { return FClickSelectionPending; }
  int ClickSelectionRecordIndex() const { return FClickSelectionRecordIndex; }
  TcxGridEditingController* EditingController();
  bool EditingControllerMade() const { return FEditingController != nullptr; }
  TcxCustomGridTableItem* ForcingWidthItem = nullptr;

  // --- Focused item and record -------------------------------------------------------
  TcxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  // nullptr always takes; an item only when it can be focused. Hides the
  // editor accepting its value first (its refusal raises). True when
  // `item` is now the focused item.
  bool SetFocusedItem(TcxCustomGridTableItem* item);
  int FocusedItemIndex() const;
  TcxCustomGridRecord* FocusedRecord() { return GetFocusedRecord(); }
  int FocusedRecordIndex();
  void SetFocusedRecordIndex(int value) { ChangeFocusedRecordIndex(value); }
  int TopRecordIndex() const { return FTopRecordIndex; }
  void SetTopRecordIndex(int value);
  bool MultiSelect();
  int SelectedRecordCount();
  TcxCustomGridRecord* SelectedRecords(int index);
  TcxCustomGridTableController* MasterController();
  TcxCustomGridRecord* DragHighlightedRecord() const { return FDragHighlightedRecord.Get(); }
  // The item being edited in place; nullptr until an editor is open.
  TcxCustomGridTableItem* EditingItem();
  // A focused item that can no longer be focused gives way.
  void MakeFocusedItemValid();
  // Forgets every reference to an item leaving the view.
  void ItemRemoved(TcxCustomGridTableItem* item);

  // --- Focus and navigation ----------------------------------------------------------
  bool ChangeFocusedRecordIndex(int index);
  virtual void FocusRecord(TcxCustomGridRecord* record);
  bool FocusNextRecord(int fromIndex, bool goForward, bool goIntoDetail, bool goOnCycle);
  bool FocusNextRecordWithSelection(int fromIndex, bool goForward, bool selection, bool goIntoDetail,
                                    bool goOnCycle);
  bool FocusRecordWithSelection(int index, bool selection);
  bool GoToFirst();
  bool GoToLast(bool goIntoDetail);
  bool GoToNext(bool goIntoDetail, bool selection);
  bool GoToPrev(bool goIntoDetail, bool selection);
  bool IsFirstRecordFocused();
  bool IsLastRecordFocused();
  bool FocusNextItem(int fromItemIndex, bool goForward, bool goOnCycle, bool fromNextRecord);
  bool FocusNextCell(bool goForward, bool cellsOnly);
  void FocusFirstItem();
  // -1 when nothing is found; `cycled` tells whether the search wrapped.
  int FindNextRecord(int fromIndex, bool goForward, bool goOnCycle, bool& cycled);
  virtual int FindNextItem(int fromIndex, bool goForward, bool goOnCycle, bool& cycled);
  void MakeFocusedRecordVisible();
  void MakeFocusedItemVisible();
  virtual void MakeRecordVisible(TcxCustomGridRecord* record);
  // The concrete view scrolls its items; nothing in the base.
  virtual void MakeItemVisible(TcxCustomGridTableItem* item) {}

  // --- Selection ---------------------------------------------------------------------
  void ChangeRecordSelection(TcxCustomGridRecord* record, bool value);
  void SelectFocusedRecord();
  void SetSelectionAnchor(int index);
  void SetSelectionAnchorToFocused(bool selectOnlyFocused);
  void SelectFromAnchorToFocused(bool keepSelection);
  void ToggleFocusedRecordSelection();
  void ClearSelection();
  virtual bool IsMultiSelectActive(bool checkFocusedView);
  virtual bool IsMouseSelectionAllowed(TcxCustomGridHitTest* hitTest);
  virtual bool IsKeySelectionAllowed(uint16_t key, TShiftState shift, bool focusChanged);
  virtual bool IsKeyForMultiSelect(uint16_t key, TShiftState shift, bool focusChanged);
  virtual void DoKeySelection(uint16_t key, TShiftState shift);
  virtual void DoMouseSelection(TcxCustomGridHitTest* hitTest, TShiftState shift);
  virtual void DoMouseUpSelection(TcxCustomGridHitTest* hitTest, TShiftState shift);
  virtual void CancelClickSelection();
  virtual void InvalidateFocusedRecord();
  virtual void InvalidateSelection();

  // --- Scrolling ---------------------------------------------------------------------
  void InternalSetTopRecordIndex(int value);
  virtual void CheckTopRecordIndex(int& value);
  virtual int GetMaxTopRecordIndex();
  virtual int GetVisibleRecordCount(int firstIndex, bool calculateDown);
  virtual bool IsRecordsScrollHorizontal() { return false; }
  virtual void ScrollPage(bool forward);
  virtual void ScrollRecords(bool forward, int count);
  virtual void ShowNextPage();
  virtual void ShowPrevPage();
  virtual void FocusNextPage(bool selection);
  virtual void FocusPrevPage(bool selection);
  virtual int GetScrollBarOffsetBegin();
  virtual int GetScrollBarOffsetEnd();
  virtual int GetScrollBarPos();
  virtual int GetScrollBarRecordCount();
  virtual void SetScrollBarPos(int value);
  virtual void RecheckTopRecordIndex();
  virtual void BeforeRecordsOffset();
  virtual void AfterRecordsOffset();
  virtual bool CanHScrollBarHide();

  // --- Permissions, new and deleted records ------------------------------------------
  virtual bool CanAppend();
  virtual bool CanDelete(bool checkOptions);
  virtual bool CanEdit();
  virtual bool CanInsert(bool checkOptions);
  virtual bool IsCancelOnExitNeeded();
  virtual void CreateNewRecord(bool atEnd);
  // Asks first with DeletingConfirmation; anything but OK keeps the records.
  virtual void DeleteSelection();

  // --- Editing -------------------------------------------------------------------------
  virtual void CheckEdit();
  void ScheduleCheckEdit();
  void CheckEditIfScheduled();
  void CancelCheckEdit() { FCheckEditPending = false; }
  virtual bool IsKeyForController(uint16_t key);

  // --- Incremental search ------------------------------------------------------------
  virtual TcxCustomGridTableItem* GetItemForIncSearching();
  virtual void ProcessIncSearchKeyDown(uint16_t& key, TShiftState shift);
  TcxCustomGridTableItem* IncSearchingItem();
  std::string IncSearchingText();
  void SetIncSearchingText(const std::string& value);
  bool IsIncSearching();
  virtual void CancelIncSearching();

  // --- Pull focusing, drag scrolling, drag opening, grid mode ------------------------
  void StartPullFocusing() { FPullFocusing = true; }
  void StopPullFocusing();
  void StartPullFocusingScrolling(bool goForward);
  virtual bool GetPullFocusingScrollingDirection(int x, int y, bool& goForward);
  virtual TcxDirection GetDragScrollDirection(int x, int y);
  void StartDragScrolling(TcxDirection direction);
  void StopDragScrolling();
  TcxDirection DragScrollDirection() const { return FDragScrollDirection; }
  virtual TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* hitTest);
  void ProcessDragFocusing(int x, int y);
  void SetDragHighlightedRecord(TcxCustomGridRecord* record);
  void StartGridModeBufferCountUpdate();
  TTimer* PullFocusingScrollTimer() const { return FPullFocusingScrollTimer.get(); }
  TTimer* DragScrollTimer() const { return FDragScrollTimer.get(); }
  // The pending grid-mode buffer check's timer; nullptr when none is pending.
  TTimer* GridModeBufferTimer() const { return FGridModeBufferUpdatePending ? FGridModeBufferTimer.get() : nullptr; }

  // --- Overrides of the controller base ----------------------------------------------
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void DoKeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void FocusGained() override;
  void FocusLost() override;
  void DoExit() override;
  void BeforeFocusLost() override;
  void BeforePaint() override;
  void AfterPaint() override;
  void DetailFocused(TcxCustomGridView* detail) override;
  void MakeDetailVisible(TcxCustomGridView* detail) override;
  bool MayFocus() override;
  bool HasFocusedControls() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool StartDragAndDrop(const TPoint& p) override;
  void CancelMouseOperations() override;
  void BeforeStartDrag() override;
  void StartDrag(TDragObject*& dragObject) override;
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
  void DragDrop(TObject* source, int x, int y) override;
  void EndDrag(TObject* target, int x, int y) override;
  bool CanDrag(int x, int y) override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool accepted) override;
  void ViewShown() override;
  bool IsDataFullyVisible() override;

protected:
  virtual TClass GetEditingControllerClass();
  virtual TcxCustomGridRecord* GetFocusedRecord();
  virtual void FocusedItemChanged(TcxCustomGridTableItem* prevItem);
  // The closing rule of a record move: the view left by the focus drops a
  // lone selection, the view that has it now selects its focused record.
  void AfterFocusMove(bool wasFocused, TcxCustomGridRecord* prevFocused);
  void UnselectOnExit(TcxCustomGridRecord* record);
  // The view's layout when it lays records out; nullptr for a view info of
  // another kind, which shows all records at once.
  TcxCustomGridTableViewInfo* TableViewInfo() const;

private:
  void PullFocusingTimerFired();
  void DragScrollTimerFired();
  void GridModeBufferTimerFired();
  TcxCustomGridRecord* RecordAt(int x, int y);
  // The press under way took the focus from an editor whose value was
  // refused, and the editor took it back.
  bool IsPressRefusedByEdit();
  bool FocusNextRecordCore(int fromIndex, bool goForward, bool goIntoDetail, bool goOnCycle);

  std::unique_ptr<TcxGridEditingController> FEditingController;
  TcxCustomGridTableItem* FFocusedItem = nullptr;
  int FTopRecordIndex = 0;
  // The first half of a character typed as a surrogate pair, waiting for
  // its second before the incremental search sees it.
  wchar_t FIncSearchHighSurrogate = 0;
  // The first half of a character typed as a surrogate pair, waiting for
  // its second before the focused record sees it.
  wchar_t FEditHighSurrogate = 0;
  bool FCheckEditPending = false;
  bool FCheckingTopRecordIndex = false;
  bool FPullFocusing = false;
  // The last press met an editor whose value was refused: its release
  // does nothing either.
  bool FPressRefused = false;
  bool FPullFocusingScrollDirection = false;
  bool FClickSelectionPending = false;
  int FClickSelectionRecordIndex = -1;
  bool FGridModeBufferUpdatePending = false;
  TcxDirection FDragScrollDirection = dirNone;
  // By place: the drag may scroll the record's object away.
  TcxGridRecordRef FDragHighlightedRecord;
  std::unique_ptr<TTimer> FDragScrollTimer;
  std::unique_ptr<TTimer> FPullFocusingScrollTimer;
  std::unique_ptr<TTimer> FGridModeBufferTimer;
};

// Opens a collapsed record a drag rests on. The record is kept by its
// place: until the delay runs out the drag may scroll or change the rows.
class TcxGridDragOpenInfoExpand : public TcxCustomGridDragOpenInfo {
  DECLARE_CLASS(TcxGridDragOpenInfoExpand, TcxCustomGridDragOpenInfo)
public:
  explicit TcxGridDragOpenInfoExpand(TcxCustomGridRecord* record) : GridRecord(TcxGridRecordRef::Of(record)) {}
  TcxGridRecordRef GridRecord;
  bool Equals(TcxCustomGridDragOpenInfo* info) override;
  void Run() override;
};

}  // namespace tarnel::grid
