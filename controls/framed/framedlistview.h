// The framed list view: the family's frame and state colours, a last
// column that fills the client width, sorting by header click with a sort
// arrow in the header, vetoable check-box changes and per-item menus.
#pragma once

#include "controls/framed/framedcontrol.h"
#include "platform/controls/listview.h"

class TPopupMenu;

namespace tarnel::controls {

enum TRzLVHeaderSortDisplayMode : uint8_t { hsdmNone, hsdmLeftAlign, hsdmRightOfText, hsdmRightAlign };
DECLARE_ENUM_INFO(TRzLVHeaderSortDisplayMode)

using TRzLVCheckStateChanging =
    TEventHandler<void(TObject* Sender, TListItem* Item, bool ToBeChecked, bool& AllowChange)>;
using TLVNotifyEvent = TEventHandler<void(TObject* Sender, TListItem* Item)>;
using TRzLVOnItemContextMenuEvent =
    TEventHandler<void(TObject* Sender, TListItem* Item, TPoint& Pos, TPopupMenu*& Menu)>;

class TRzCustomListView : public TRzFramed<TListView> {
  DECLARE_CLASS(TRzCustomListView, TListView)
public:
  explicit TRzCustomListView(TComponent* owner);
  ~TRzCustomListView() override;
  void Loaded() override;
  void SetBounds(int left, int top, int width, int height) override;

  bool AlphaSortAll() const { return FAlphaSortAll; }
  void SetAlphaSortAll(bool value) { FAlphaSortAll = value; }
  bool FillLastColumn() const { return FFillLastColumn; }
  virtual void SetFillLastColumn(bool value);
  bool EditOnRowClick() const { return FEditOnRowClick; }
  void SetEditOnRowClick(bool value) { FEditOnRowClick = value; }
  TRzLVHeaderSortDisplayMode HeaderSortDisplayMode() const { return FHeaderSortDisplayMode; }
  void SetHeaderSortDisplayMode(TRzLVHeaderSortDisplayMode value);
  bool HeaderDefaultDrawing() const { return FHeaderDefaultDrawing; }
  void SetHeaderDefaultDrawing(bool value) { FHeaderDefaultDrawing = value; }
  void SetColor(TColor value) override;

  // The column the header shows the sort arrow on (-1: none).
  int SortColumn() const { return FSortColumn; }
  void SetSortColumn(int index);
  bool SortDescending() const { return FSortDescending; }
  void SetSortDescending(bool value);
  virtual void AdjustLastColumn();
  // The header window (the list's child with identifier 0).
  HWND HeaderHandle();
  // Draws a header item as the owner-drawn header does (tests call it on
  // a memory DC).
  void DrawHeaderItem(HDC dc, int index, TRect rect);
  // Compares two items by a column, ascending: text without case, an
  // empty text after every other.
  static int CompareByColumn(TListItem* a, TListItem* b, int column);

  // The header item under the mouse while visual styles are active (-1:
  // none), and whether the header is being pressed.
  int HotHeaderItem() const { return FHotHeaderItem; }
  bool HeaderPressed() const { return FHeaderPressed; }

  TRzLVCheckStateChanging OnCheckStateChanging;
  TLVNotifyEvent OnCheckStateChange;
  TRzLVOnItemContextMenuEvent OnItemContextMenu;
  void WndProc(TMessage& m) override;

protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void ColClick(TListColumn* column) override;
  bool IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) override;
  bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) override;
  bool CanEdit(TListItem* item) override;
  virtual bool CanChangeCheckState(TListItem* item, bool toBeChecked);
  virtual void CheckStateChange(TListItem* item);
  virtual void ShowKeyboardContextMenu(TPoint point);
  virtual void ShowItemContextMenu(TPoint point);
  virtual void DoItemContextMenu(TListItem* item, TPoint& pos, TPopupMenu*& menu);

private:
  friend struct TRzListViewHeaderHook;
  void HookHeader();
  void UnhookHeader();
  void HeaderMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void RefreshHeaderItems();
  void InvalidateHeaderItem(int index);
  void ApplyBackground();

  bool FAlphaSortAll = false;
  int FLastAscending = -1;
  bool FFillLastColumn = true;
  bool FEditOnRowClick = false;
  int FSortColumn = -1;
  bool FSortDescending = false;
  TRzLVHeaderSortDisplayMode FHeaderSortDisplayMode = hsdmRightOfText;
  bool FHeaderDefaultDrawing = true;
  bool FMenuShown = false;
  bool FRightClick = false;
  bool FLoadingFit = false;
  int FHeaderUpdate = 0;
  HWND FHeaderWindow = nullptr;
  intptr_t FHeaderPreviousProc = 0;
  int FHotHeaderItem = -1;
  bool FHeaderPressed = false;
};

class TRzListView : public TRzCustomListView {
  DECLARE_CLASS(TRzListView, TRzCustomListView)
public:
  explicit TRzListView(TComponent* owner) : TRzCustomListView(owner) {}
};

}  // namespace tarnel::controls
