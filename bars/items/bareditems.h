// Items that show an edit window on bars and in menus: the window item base
// with its text and key events, the edit item, and the combo items with
// their list and drop-down window.
#pragma once

#include <memory>
#include <string>

#include "bars/items/baritem.h"
#include "platform/classes/shiftstate.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/geometry.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarItemLink;

using TdxBarKeyEvent = TEventHandler<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TdxBarKeyPressEvent = TEventHandler<void(TObject* Sender, wchar_t& Key)>;

class TdxBarWindowItem : public TdxBarItem {
  DECLARE_CLASS(TdxBarWindowItem, TdxBarItem)
public:
  explicit TdxBarWindowItem(TComponent* owner) : TdxBarItem(owner) {}
  const std::string& Text() const { return FText; }
  // When it differs: store, repaint, OnChange, repaint.
  virtual void SetText(const std::string& value);
  // What the user is typing (the open edit's text), else Text.
  std::string GetCurText() const;
  bool CanClick() const override { return false; }
  // Opens the first edit of the item on a tool bar for typing (with
  // onlyVisible, on a visible one); nothing when there is none.
  void SetFocus(bool onlyVisible);
  TNotifyEvent OnChange;
  TNotifyEvent OnCurChange;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TdxBarKeyEvent OnKeyDown;
  TdxBarKeyEvent OnKeyUp;
  TdxBarKeyPressEvent OnKeyPress;

  virtual void DoChange();
  virtual void DoCurChange();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void DoKeyDown(uint16_t& key, TShiftState shift);
  virtual void DoKeyUp(uint16_t& key, TShiftState shift);
  virtual void DoKeyPress(wchar_t& key);

protected:
  bool FHideEditor = false;  // a combo without its editor

private:
  std::string FText;
};

class TdxBarEdit : public TdxBarWindowItem {
  DECLARE_CLASS(TdxBarEdit, TdxBarWindowItem)
public:
  explicit TdxBarEdit(TComponent* owner) : TdxBarWindowItem(owner) {}
  // Values up to 0 become 0 (no limit).
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);
  // Values below 20 become 20.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  // On a tool bar only a shown caption has an accelerator to press.
  bool CanSelectByAccel(const TdxBarItemLink* link) const override;
  // Whether the control of the active link has its drop-down open.
  bool IsDroppedDown() const;

private:
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FShowCaption = false;
  int FWidth = 100;
};

class TCustomdxBarCombo;
using TdxBarCheckKeyForDropDownWindowEvent =
    TEventHandler<void(TCustomdxBarCombo* Sender, uint16_t Key, TShiftState Shift, bool& AcceptKey)>;
using TdxBarGetDropDownWindowEvent = TEventHandler<void(TCustomdxBarCombo* Sender, HWND& Window)>;

class TCustomdxBarCombo : public TdxBarEdit {
  DECLARE_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
  explicit TCustomdxBarCombo(TComponent* owner) : TdxBarEdit(owner) {}
  bool ShowEditor() const { return !FHideEditor; }
  void SetShowEditor(bool value);
  TdxBarCheckKeyForDropDownWindowEvent OnCheckKeyForDropDownWindow;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  TdxBarGetDropDownWindowEvent OnGetDropDownWindow;

  // Whether a key goes to the open drop-down window: all but Tab, Enter
  // and Escape, as OnCheckKeyForDropDownWindow decides.
  virtual bool CheckKeyForDropDownWindow(uint16_t key, TShiftState shift);
  virtual HWND GetDropDownWindow();
  virtual void InitDropDownWindow() {}
  virtual void AfterDropDown() {}
  // Hides the drop-down window, then OnCloseUp.
  virtual void CloseUp();
  // OnDropDown, then the window is sized, placed inside the work area
  // beside the item (of `linkSize`) and shown without activation.
  virtual void DropDown(int x, int y);
  // Where a w x h drop-down goes for an anchor (x, y) beside an item of
  // size `linkSize`: menus and vertical bars open to the side, horizontal
  // bars below (above when there is more room there).
  static TPoint CalcDropDownPosition(int x, int y, TSize window, TSize linkSize, bool beside);
  // The item that the drop-down hangs from, set by the control opening it.
  TSize DropLinkSize{0, 0};
  bool DropBeside = false;
  // The font of the bar window it drops from (its own list takes it).
  HFONT DropFont = nullptr;
};

class TdxBarCustomCombo;
using TdxBarDrawItemEvent =
    TEventHandler<void(TdxBarCustomCombo* Sender, int AIndex, TRect& ARect, TOwnerDrawState AState)>;
using TdxBarMeasureItemEvent = TEventHandler<void(TdxBarCustomCombo* Sender, int AIndex, int& AHeight)>;

// A combo with a list of strings, matched as the user types. The list's
// rows are drawn by the item (OnDrawItem, else the manager's painter) and
// may differ in height (ItemHeight, OnMeasureItem); with OnDrawItem the
// text on the bar is drawn by it too.
class TdxBarCustomCombo : public TCustomdxBarCombo {
  DECLARE_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
  explicit TdxBarCustomCombo(TComponent* owner);
  ~TdxBarCustomCombo() override;
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value) { FDropDownCount = value; }
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int value) { FDropDownWidth = value; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value) { FItemHeight = value < 0 ? 0 : value; }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value);
  int ItemIndex() const { return FItemIndex; }
  // Out of range becomes -1; the text follows the row (OnChange fires even
  // when the text stays).
  void SetItemIndex(int value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);

  // The row the typed text leads to: the first row matching all of it, or
  // the row matching the longest prefix; -1 when no row shares its first
  // character. Case does not matter.
  int FindItem(const std::string& text) const;
  void SetText(const std::string& value) override;
  // Only Page Up, Page Down, Up and Down without modifiers go to the list.
  bool CheckKeyForDropDownWindow(uint16_t key, TShiftState shift) override;
  // The application's window, else the combo's own list.
  HWND GetDropDownWindow() override;
  // The list takes the items and its size: DropDownCount rows high, as
  // wide as DropDownWidth or the item box (and the widest row), with room
  // for a scroll bar when there are more rows.
  void InitDropDownWindow() override;
  void DropDown(int x, int y) override;
  // With the button still held the list takes the mouse, waiting for the
  // pointer to come into it (a release before that selects nothing).
  void AfterDropDown() override;
  void CloseUp() override;
  void DoCurChange() override;
  // The list selects the row the typed text names, or shows the closest
  // match at its top without a selection.
  void SyncListBox();
  // Width of the list (without its border) for an item box `boxWidth` wide.
  int GetDropDownWidth(int boxWidth);
  // The list's window while it exists; its selected row.
  HWND ListBox() const { return FListBox; }
  int ListSelection() const;
  // The width of the item box the list drops from (set by the control).
  int DropBoxWidth = 0;

  TdxBarDrawItemEvent OnDrawItem;
  TdxBarMeasureItemEvent OnMeasureItem;
  // Row `index` (of the list, or the text on the bar while DrawingText) on
  // GetCanvas: OnDrawItem, else the painter's list row; then the focus
  // frame for a focused row.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  // The canvas being drawn on: the bar's while its text is drawn, else the
  // list's (while the list is measured or painted).
  virtual TCanvas* GetCanvas();
  // ItemHeight, else the height of "Qq"; then OnMeasureItem.
  virtual void MeasureItem(int index, int& height);
  // The row's text width + 2.
  virtual void MeasureItemWidth(int index, int& width);
  // The text shown on the bar, drawn through DrawItem (row `index`).
  void DrawInterior(TCanvas* canvas, const TRect& rect, int index);
  bool DrawingText() const { return FDrawingText; }

private:
  static LRESULT CALLBACK ListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  void ItemsChanged();
  void ListClicked();
  void ListSelectionChanged();
  friend LRESULT CALLBACK dxBarComboListOwnerProc(HWND, UINT, WPARAM, LPARAM);
  std::unique_ptr<TCanvas> FListCanvas;
  TCanvas* FTextCanvas = nullptr;
  bool FDrawingText = false;
  HWND FListBox = nullptr;
  WNDPROC FListOldProc = nullptr;
  bool FCapturePending = false;
  // The list holds Items as last filled, measured in this font and height.
  bool FListFilled = false;
  HFONT FListFont = nullptr;
  int FListItemHeight = 0;
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  int FDropDownCount = 8;
  int FDropDownWidth = 0;
  int FItemHeight = 0;
  bool FSorted = false;
};

class TdxBarCombo : public TdxBarCustomCombo {
  DECLARE_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
  explicit TdxBarCombo(TComponent* owner) : TdxBarCustomCombo(owner) {}
};

}  // namespace tarnel::bars
