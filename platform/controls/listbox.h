// List boxes over the system's "LISTBOX" window class: a list of strings
// (each with an object) with single or multiple selection, sorting,
// columns, owner-drawn items of fixed or variable height, and a virtual
// style whose items the owner supplies on demand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls/wincontrol.h"

class TStrings;
class TStringList;
class TControlCanvas;

enum TListBoxStyle : uint8_t {
  lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw
};
DECLARE_ENUM_INFO(TListBoxStyle)

// The state of an owner-drawn item; bit n is the system's ODS_ flag 1 << n.
enum TOwnerDrawStateItem : uint8_t {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
DECLARE_ENUM_INFO(TOwnerDrawStateItem)

using TDrawItemEvent =
    TEventHandler<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TEventHandler<void(TWinControl* Control, int Index, int& Height)>;
using TLBGetDataEvent = TEventHandler<void(TWinControl* Control, int Index, std::string& Data)>;
using TLBGetDataObjectEvent = TEventHandler<void(TWinControl* Control, int Index, TObject*& DataObject)>;
// The index of the first item of a virtual list whose text starts with
// FindString (case-insensitive), or -1.
using TLBFindDataEvent = TEventHandler<int(TWinControl* Control, const std::string& FindString)>;

// Items keep their strings and objects without a window too (while the
// form is read, or after the window went), and the window takes them over
// when it is made. Index arguments outside the list raise EListError
// "List index out of bounds (<index>)".
//
// Owner-drawn styles paint through DrawItem (OnDrawItem) on Canvas, with
// the brush and font already set for the item's state; variable heights
// come from MeasureItem (OnMeasureItem). The virtual styles store nothing:
// Count says how many items there are and OnData (OnDataObject) supplies
// each when it is drawn or read.
//
// AutoComplete selects the first item that starts with what the user typed
// (case-insensitive; a virtual list asks OnDataFind); a pause of half a
// second starts a new search and Backspace takes back the last character.
class TCustomListBox : public TWinControl {
  DECLARE_CLASS(TCustomListBox, TWinControl)
public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value);
  // The focused item (-1 for none). Setting an index outside -1..Count-1
  // raises EListError.
  int ItemIndex();
  void SetItemIndex(int value);
  bool Selected(int index);
  void SetSelected(int index, bool value);
  // Selected items of a multi-select list; -1 for a single-select one.
  int SelCount();
  int TopIndex();
  void SetTopIndex(int value);
  // The item at a client point; with `existing` false a point below the
  // last item answers Count, otherwise -1.
  int ItemAtPos(const TPoint& pos, bool existing);
  TRect ItemRect(int index);
  void Clear();
  void ClearSelection();
  void SelectAll();
  // The number of items; settable only for the virtual styles
  // (EInvalidOperation otherwise).
  int Count();
  void SetCount(int value);

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);
  int ItemHeight();
  // At least 1 (EInvalidOperation otherwise); used by owner-drawn styles.
  void SetItemHeight(int value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  int Columns() const { return FColumns; }
  void SetColumns(int value);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TCanvas* Canvas() const;
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool value) { FAutoComplete = value; }
  // The width in pixels the items may take; wider than the client area, it
  // gives the list a horizontal scroll bar. Negative values raise
  // EInvalidOperation.
  int ScrollWidth();
  void SetScrollWidth(int value);
  // The distance of tab stops in dialog units; 0 leaves tabs unexpanded.
  // Negative values raise EInvalidOperation.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int value);

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  TLBGetDataEvent OnData;
  TLBGetDataObjectEvent OnDataObject;
  TLBFindDataEvent OnDataFind;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // Draws item `index`; the default fills the rectangle and writes the text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  virtual std::string DoGetData(int index);
  virtual TObject* DoGetDataObject(int index);
  virtual int DoFindData(const std::string& data);
  void KeyPress(wchar_t& key) override;
  bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }

private:
  friend class TListBoxStrings;
  void CheckIndex(int index);
  void CheckNotNegative(int value, const char* property) const;
  // Selects the first item that starts with the typed search text.
  void FindTyped();
  void CNCommand(TMessage& m);
  void CNDrawItem(TMessage& m);
  void CNMeasureItem(TMessage& m);
  void WMPaint(TMessage& m);

  std::unique_ptr<TStrings> FItems;
  // The items while there is no window.
  std::unique_ptr<TStringList> FSaved;
  std::unique_ptr<TControlCanvas> FCanvas;
  int FSavedItemIndex = -1;
  int FSavedTopIndex = 0;
  int FCount = 0;
  int FItemHeight = 16;
  int FColumns = 0;
  int FScrollWidth = 0;
  int FTabWidth = 0;
  // The search text typed so far and the tick count of its last key.
  std::wstring FFilter;
  uint32_t FLastKeyTime = 0;
  bool FAutoComplete = true;
  TListBoxStyle FStyle = lbStandard;
  TBorderStyle FBorderStyle = bsSingle;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FSorted = false;
  bool FIntegralHeight = false;
};

class TListBox : public TCustomListBox {
  DECLARE_CLASS(TListBox, TCustomListBox)
public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};
