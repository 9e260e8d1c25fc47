// TCustomListBox, TListBox and the list box's item list.
#include "platform/controls/listbox.h"

#include <algorithm>

#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Wraps the system list box and carries its contents across the life of the window. While a window
// exists it holds the items, selection and scroll position; without one, FSaved and its companion
// fields do. CreateWnd pours the saved state into a new window and DestroyWnd reads it back, so a
// setter that needs another window style stores its field and calls RecreateWnd. The Items list
// hides the difference by checking for a handle. The virtual styles keep no texts: FCount gives
// the number of items and events supply their contents.
IMPLEMENT_ENUM_INFO(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
                    "lbVirtualOwnerDraw")
IMPLEMENT_ENUM_INFO(TOwnerDrawStateItem, "odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused",
                    "odDefault", "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1",
                    "odReserved2", "odComboBoxEdit")

// The items of a list box: in the window when there is one, else in the
// box's saved list. Virtual list boxes answer through OnData and refuse
// changes.
class TListBoxStrings : public TStrings {
  DECLARE_CLASS(TListBoxStrings, TStrings)
public:
  explicit TListBoxStrings(TCustomListBox* box) : FBox(box) {}

  // Returns the place where the item ended up, which in a sorted box need not be the end.
  int Add(const std::string& s) override {
    CheckChangeable();
    if (!Windowed()) {
      int index = FBox->FSaved->Count();
      if (FBox->FSorted) {
        // Walks past the items that compare less or equal, so an equal text goes behind the ones
        // already there: adding "b" to a, b, c gives index 2.
        index = 0;
        while (index < FBox->FSaved->Count() && AnsiCompareText(FBox->FSaved->Strings(index), s) <= 0) ++index;
      }
      FBox->FSaved->Insert(index, s);
      return index;
    }
    std::wstring wide = Utf8ToWide(s);
    auto index = static_cast<int>(SendMessageW(FBox->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    // Both failure codes of the message, LB_ERR and LB_ERRSPACE, are negative.
    if (index < 0) throw EOutOfResources("Unable to insert a line into list box '" + FBox->Name() + "'");
    return index;
  }
  // Allowed in a virtual box too, unlike the other changes, because there it comes down to a count
  // of 0.
  void Clear() override {
    if (FBox->IsVirtual()) {
      FBox->SetCount(0);
    } else if (Windowed()) {
      SendMessageW(FBox->Handle(), LB_RESETCONTENT, 0, 0);
    } else {
      FBox->FSaved->Clear();
      // An old index left here would fail the range check in SetItemIndex when CreateWnd restores
      // the selection over an empty list.
      FBox->FSavedItemIndex = -1;
    }
  }
  void Delete(int index) override {
    CheckChangeable();
    CheckIndex(index, false);
    if (Windowed())
      SendMessageW(FBox->Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    else
      FBox->FSaved->Delete(index);
  }
  // Puts the item exactly at the index, even in a sorted box: LB_INSERTSTRING does not sort, in
  // contrast to LB_ADDSTRING in Add.
  void Insert(int index, const std::string& s) override {
    CheckChangeable();
    CheckIndex(index, true);
    if (!Windowed()) {
      FBox->FSaved->Insert(index, s);
      return;
    }
    std::wstring wide = Utf8ToWide(s);
    if (SendMessageW(FBox->Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str())) < 0)
      throw EOutOfResources("Unable to insert a line into list box '" + FBox->Name() + "'");
  }
  int IndexOf(const std::string& s) const override {
    // The window can search only texts it holds itself, so a box without a window and a virtual
    // one use the inherited search, as does an empty text. The start index of -1 below makes the
    // window search the whole list.
    if (!Windowed() || FBox->IsVirtual() || s.empty()) return TStrings::IndexOf(s);
    std::wstring wide = Utf8ToWide(s);
    auto index = static_cast<int>(SendMessageW(FBox->Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(wide.c_str())));
    return index < 0 ? -1 : index;
  }

protected:
  std::string Get(int index) const override {
    CheckIndex(index, false);
    if (FBox->IsVirtual()) return FBox->DoGetData(index);
    if (!Windowed()) return FBox->FSaved->Strings(index);
    auto length = SendMessageW(FBox->Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // One character more than the text, for the terminator LB_GETTEXT writes. "abc" gets a buffer
    // of 4, and the resize below cuts it back to the 3 characters copied.
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    auto copied = SendMessageW(FBox->Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return WideToUtf8(text);
  }
  // The index checks of the list rest on this number, so it has to come from the same place the
  // items are read from.
  int GetCount() const override {
    if (FBox->IsVirtual()) return FBox->FCount;
    if (!Windowed()) return FBox->FSaved->Count();
    return static_cast<int>(SendMessageW(FBox->Handle(), LB_GETCOUNT, 0, 0));
  }
  // The window keeps the object as the item's data, a bare pointer stored by PutObject. Deleting
  // an item here drops the pointer without freeing the object.
  TObject* GetObject(int index) const override {
    CheckIndex(index, false);
    if (FBox->IsVirtual()) return FBox->DoGetDataObject(index);
    if (!Windowed()) return FBox->FSaved->Objects(index);
    return reinterpret_cast<TObject*>(SendMessageW(FBox->Handle(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  }
  void PutObject(int index, TObject* object) override {
    CheckChangeable();
    CheckIndex(index, false);
    if (Windowed())
      SendMessageW(FBox->Handle(), LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
    else
      FBox->FSaved->SetObjects(index, object);
  }
  void Put(int index, const std::string& s) override {
    CheckChangeable();
    CheckIndex(index, false);
    // The window has no "replace": take the item out and put it back,
    // keeping its object and the selection.
    int selected = FBox->ItemIndex();
    // Read before Delete, which discards the item together with its data.
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
    // Deleting the selected item takes the selection with it, so the index noted at the start is
    // set again now that the count is back to what it was.
    if (selected >= 0 && selected < GetCount()) FBox->SetItemIndex(selected);
  }
  // With redrawing off, a long series of changes does not paint step by step; the Invalidate at
  // the end shows the result at once. Without a window there is nothing to hold back.
  void SetUpdateState(bool updating) override {
    if (!Windowed()) return;
    SendMessageW(FBox->Handle(), WM_SETREDRAW, !updating, 0);
    if (!updating) FBox->Invalidate();
  }

private:
  // Decides which store is in use. It is asked anew by the methods above because a handle can come
  // and go between two calls.
  bool Windowed() const { return FBox->HandleAllocated(); }
  void CheckChangeable() const {
    if (FBox->IsVirtual())
      throw EInvalidOperation("Items of virtual list box '" + FBox->Name() + "' come from OnData; set Count instead");
  }
  // Inserting may name the place behind the last item, other access may not: with 3 items, an
  // insert takes 0 to 3 and a read 0 to 2.
  void CheckIndex(int index, bool insert) const {
    int count = GetCount();
    if (index < 0 || index > count || (!insert && index == count)) Error("List index out of bounds", index);
  }
  // Not owned; the box owns this list through FItems.
  TCustomListBox* FBox;
};

IMPLEMENT_CLASS(TListBoxStrings)

IMPLEMENT_PUBLISHED_CLASS(TCustomListBox) {
  p.Message<&TCustomListBox::CNCommand>(CN_COMMAND);
  p.Message<&TCustomListBox::CNDrawItem>(CN_DRAWITEM);
  p.Message<&TCustomListBox::CNMeasureItem>(CN_MEASUREITEM);
  p.Message<&TCustomListBox::WMPaint>(WM_PAINT);
}

IMPLEMENT_PUBLISHED_CLASS(TListBox) {
  p.Property("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle).Default(bsSingle);
  p.Property("Columns", &TListBox::Columns, &TListBox::SetColumns).Default(0);
  p.Property("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect).Default(true);
  p.Property("IntegralHeight", &TListBox::IntegralHeight, &TListBox::SetIntegralHeight).Default(false);
  p.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight).Default(16);
  p.Property("Items", &TListBox::Items, &TListBox::SetItems);
  p.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
  p.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  p.Property("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnDrawItem", static_cast<TDrawItemEvent TListBox::*>(&TListBox::OnDrawItem));
  p.Event("OnMeasureItem", static_cast<TMeasureItemEvent TListBox::*>(&TListBox::OnMeasureItem));
  p.Event("OnData", static_cast<TLBGetDataEvent TListBox::*>(&TListBox::OnData));
  p.Event("OnDataObject", static_cast<TLBGetDataObjectEvent TListBox::*>(&TListBox::OnDataObject));
  p.Event("OnDataFind", static_cast<TLBFindDataEvent TListBox::*>(&TListBox::OnDataFind));
  p.Property("AutoComplete", &TListBox::AutoComplete, &TListBox::SetAutoComplete).Default(true);
  p.Property("ScrollWidth", &TListBox::ScrollWidth, &TListBox::SetScrollWidth).Default(0);
  p.Property("TabWidth", &TListBox::TabWidth, &TListBox::SetTabWidth).Default(0);
}

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner),
      FItems(std::make_unique<TListBoxStrings>(this)),
      FSaved(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TControlCanvas>()) {
  // Assigned as a whole, so style flags set by the base constructor do not carry over.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  FCanvas->SetControl(this);
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
}

TCustomListBox::~TCustomListBox() {
  // The window goes while the items and the canvas still exist.
  if (HandleAllocated()) DestroyHandle();
}

TCanvas* TCustomListBox::Canvas() const { return FCanvas.get(); }

void TCustomListBox::SetItems(TStrings* value) { FItems->Assign(value); }

void TCustomListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"LISTBOX");
  params.Style |= WS_HSCROLL | WS_VSCROLL | LBS_NOTIFY;
  // LBS_HASSTRINGS makes the window keep the texts in the owner-drawn styles too, so that
  // LB_GETTEXT can return them. The virtual styles use LBS_NODATA, which the system accepts only
  // with fixed owner drawing and without LBS_HASSTRINGS or LBS_SORT; hence the extra test for
  // sorting below.
  switch (FStyle) {
  case lbStandard: params.Style |= LBS_HASSTRINGS; break;
  case lbOwnerDrawFixed: params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS; break;
  case lbOwnerDrawVariable: params.Style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS; break;
  case lbVirtual:
  case lbVirtualOwnerDraw: params.Style |= LBS_OWNERDRAWFIXED | LBS_NODATA; break;
  }
  if (FMultiSelect) params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FSorted && !IsVirtual()) params.Style |= LBS_SORT;
  if (!FIntegralHeight) params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FColumns > 0) params.Style |= LBS_MULTICOLUMN;
  if (FTabWidth > 0) params.Style |= LBS_USETABSTOPS;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  // Without these class bits a change of size does not invalidate the whole window.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd() {
  // The inherited call creates the window, so it has to come before the messages. Scroll position
  // and selection come last because they refer to items that must already be there.
  TWinControl::CreateWnd();
  HWND window = Handle();
  // A box 121 wide with 3 columns gets columns of 40. The lower limit of 1 covers a box narrower
  // than its number of columns.
  if (FColumns > 0) SendMessageW(window, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(Width() / FColumns, 1)), 0);
  if (IsVirtual()) {
    SendMessageW(window, LB_SETCOUNT, static_cast<WPARAM>(FCount), 0);
  } else {
    // A sorted window places each item itself; otherwise each goes to its
    // saved place.
    for (int i = 0; i < FSaved->Count(); ++i) {
      std::wstring wide = Utf8ToWide(FSaved->Strings(i));
      LRESULT index = FSorted ? SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()))
                              : SendMessageW(window, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide.c_str()));
      if (index < 0) throw EOutOfResources("Unable to insert a line into list box '" + Name() + "'");
      // The object goes to the index the window returned, not to i: if "b" and then "a" are added
      // to a sorted window, the second lands at 0.
      SendMessageW(window, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(FSaved->Objects(i)));
    }
    // From here on the window holds the items, and the saved copy would only go stale. DestroyWnd
    // fills it again.
    FSaved->Clear();
  }
  if (FTabWidth > 0) {
    INT stops[] = {FTabWidth};
    SendMessageW(window, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
  }
  SendMessageW(window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
  SendMessageW(window, LB_SETTOPINDEX, static_cast<WPARAM>(FSavedTopIndex), 0);
  if (FSavedItemIndex >= 0) SetItemIndex(FSavedItemIndex);
}

void TCustomListBox::DestroyWnd() {
  // These reads must come before the inherited call. The getters ask the window while it exists
  // and fall back to these same fields once it is gone.
  FScrollWidth = ScrollWidth();
  FSavedItemIndex = ItemIndex();
  FSavedTopIndex = TopIndex();
  if (!IsVirtual()) {
    // A virtual box has no texts to save; its FCount stays valid without the window.
    FSaved->Clear();
    for (int i = 0; i < FItems->Count(); ++i) FSaved->AddObject(FItems->Strings(i), FItems->Objects(i));
  }
  TWinControl::DestroyWnd();
}

void TCustomListBox::CheckIndex(int index) {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ") of list box '" + Name() + "'");
}

int TCustomListBox::Count() { return FItems->Count(); }

void TCustomListBox::SetCount(int value) {
  if (!IsVirtual()) throw EInvalidOperation("Count of list box '" + Name() + "' is set only in a virtual style");
  if (value < 0) throw EInvalidOperation("Count " + std::to_string(value) + " of list box '" + Name() + "' is negative");
  // Kept in the field as well as sent to the window, so that CreateWnd can give the count to the
  // next window.
  FCount = value;
  if (HandleAllocated()) SendMessageW(Handle(), LB_SETCOUNT, static_cast<WPARAM>(value), 0);
}

// In a multiple-selection box this is the item with the caret, whether or not it is selected,
// since LB_GETCURSEL is meant for single selection. Without a selection a single-selection window
// answers LB_ERR, which is -1.
int TCustomListBox::ItemIndex() {
  if (!HandleAllocated()) return FSavedItemIndex;
  if (FMultiSelect) return static_cast<int>(SendMessageW(Handle(), LB_GETCARETINDEX, 0, 0));
  return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int value) {
  // The value -1 stands for no selection and so skips the range check.
  if (value != -1) CheckIndex(value);
  if (!HandleAllocated()) {
    FSavedItemIndex = value;
    return;
  }
  if (ItemIndex() == value) return;
  if (FMultiSelect)
    SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(value), 0);
  else
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

bool TCustomListBox::Selected(int index) {
  CheckIndex(index);
  if (!HandleAllocated()) return index == FSavedItemIndex;
  // LB_GETSEL is positive for a selected item, 0 for an unselected one and negative on error, so
  // an error reads as not selected.
  return SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

// In a single-selection box, setting moves the selection to the item, while clearing has an effect
// only if that very item is selected. An unrelated selection therefore survives SetSelected(i,
// false).
void TCustomListBox::SetSelected(int index, bool value) {
  CheckIndex(index);
  if (FMultiSelect && HandleAllocated()) {
    // This message takes the state first and the index second.
    SendMessageW(Handle(), LB_SETSEL, value, index);
  } else if (value) {
    SetItemIndex(index);
  } else if (ItemIndex() == index) {
    SetItemIndex(-1);
  }
}

// The count is defined for multiple selection only; -1 tells a single-selection box apart from one
// with nothing selected.
int TCustomListBox::SelCount() {
  if (!FMultiSelect) return -1;
  return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0)) : 0;
}

int TCustomListBox::TopIndex() {
  return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)) : FSavedTopIndex;
}

void TCustomListBox::SetTopIndex(int value) {
  if (HandleAllocated())
    SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(value), 0);
  else
    FSavedTopIndex = value;
}

// Starts at the first visible item, so items scrolled off the top are not considered. The right
// and bottom edges are exclusive, which gives a point on the border of two items to the later one.
// When nothing is hit, the result is -1 or, with `existing` off, the count, which is a valid place
// to insert at.
int TCustomListBox::ItemAtPos(const TPoint& pos, bool existing) {
  int count = Count();
  for (int i = TopIndex(); i < count; ++i) {
    RECT r;
    if (SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR) break;
    if (pos.X >= r.left && pos.X < r.right && pos.Y >= r.top && pos.Y < r.bottom) return i;
  }
  return existing ? -1 : count;
}

TRect TCustomListBox::ItemRect(int index) {
  int count = Count();
  // An index equal to the count is accepted and stands for the place behind the last item: if that
  // item spans 32 to 48, the answer spans 48 to 64.
  if (index < 0 || index > count)
    throw EListError("List index out of bounds (" + std::to_string(index) + ") of list box '" + Name() + "'");
  RECT r{0, 0, 0, 0};
  if (index < count || count == 0) {
    SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  } else {
    // Just below the last item.
    SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&r));
    int h = r.bottom - r.top;
    r.top += h;
    r.bottom += h;
  }
  return Rect(r.left, r.top, r.right, r.bottom);
}

void TCustomListBox::Clear() { FItems->Clear(); }

void TCustomListBox::ClearSelection() {
  // For LB_SETSEL the index -1 means all items.
  if (FMultiSelect && HandleAllocated())
    SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
  else
    SetItemIndex(-1);
}

void TCustomListBox::SelectAll() {
  if (FMultiSelect && HandleAllocated()) SendMessageW(Handle(), LB_SETSEL, TRUE, -1);
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (FStyle == value) return;
  bool wasVirtual = IsVirtual();
  FStyle = value;
  if (wasVirtual != IsVirtual()) {
    FSaved->Clear();
    FCount = 0;
  }
  RecreateWnd();
}

int TCustomListBox::ItemHeight() {
  // In the standard style the window works out the row height itself, so the stored value is used
  // only before there is a window.
  if (FStyle == lbStandard && HandleAllocated())
    return static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(int value) {
  if (value < 1)
    throw EInvalidOperation("ItemHeight " + std::to_string(value) + " of list box '" + Name() + "' is below 1");
  if (FItemHeight == value) return;
  FItemHeight = value;
  // The system asks for the height of fixed owner-drawn items when it creates the window, and
  // CNMeasureItem answers with FItemHeight, so a new height needs a new window.
  RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (FMultiSelect == value) return;
  FMultiSelect = value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool value) {
  if (FExtendedSelect == value) return;
  FExtendedSelect = value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool value) {
  if (FSorted == value) return;
  FSorted = value;
  // Without a window the saved list is sorted on the spot. With one, RecreateWnd is enough: the
  // items are saved and then added again with LB_ADDSTRING, which places them in order. Switching
  // sorting off leaves the items in the order they have.
  if (value && !HandleAllocated() && !IsVirtual())
    FSaved->CustomSort([](TStringList* list, int a, int b) { return AnsiCompareText(list->Strings(a), list->Strings(b)); });
  RecreateWnd();
}

void TCustomListBox::SetColumns(int value) {
  if (value < 0)
    throw EInvalidOperation("Columns " + std::to_string(value) + " of list box '" + Name() + "' is negative");
  if (FColumns == value) return;
  // Switching between one and several columns changes the window's style.
  bool recreate = (FColumns == 0) != (value == 0);
  // Going from 0 to 2 columns makes a new window, from 2 to 3 merely sends the new column width.
  FColumns = value;
  if (recreate)
    RecreateWnd();
  else if (HandleAllocated() && value > 0)
    SendMessageW(Handle(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(Width() / value, 1)), 0);
}

void TCustomListBox::SetIntegralHeight(bool value) {
  if (FIntegralHeight == value) return;
  FIntegralHeight = value;
  RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  if (value != bsNone && value != bsSingle)
    throw EInvalidOperation("BorderStyle of list box '" + Name() + "' must be bsNone or bsSingle");
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomListBox::CheckNotNegative(int value, const char* property) const {
  if (value < 0)
    throw EInvalidOperation(std::string(property) + " of list box '" + Name() + "' cannot be negative: " +
                            std::to_string(value));
}

int TCustomListBox::ScrollWidth() {
  return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), LB_GETHORIZONTALEXTENT, 0, 0)) : FScrollWidth;
}

void TCustomListBox::SetScrollWidth(int value) {
  CheckNotNegative(value, "ScrollWidth");
  FScrollWidth = value;
  if (HandleAllocated()) SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(value), 0);
}

void TCustomListBox::SetTabWidth(int value) {
  CheckNotNegative(value, "TabWidth");
  if (FTabWidth == value) return;
  FTabWidth = value;
  RecreateWnd();
}

// With no handler the answer is -1, which FindTyped takes as not found.
int TCustomListBox::DoFindData(const std::string& data) { return OnDataFind ? OnDataFind(this, data) : -1; }

void TCustomListBox::KeyPress(wchar_t& key) {
  // The inherited handling comes first and may set the key to 0, which ends the search here.
  TWinControl::KeyPress(key);
  if (!FAutoComplete || key == 0) return;
  // Enter, Escape, Tab and other control characters are not part of a
  // search: they go on to the list and leave the search text as it is.
  if (key != VK_BACK && (key < L' ' || key == 0x7F)) return;
  uint32_t now = Service<TClockService>().TickCount();
  // Keys less than half a second apart add up to one search text: "d" at 1000 and "e" at 1400 look
  // for "de", while a key at 1900 starts afresh. The unsigned difference stays right when the tick
  // counter wraps: from 0xFFFFFF00 to 0x64 it is 356.
  if (now - FLastKeyTime >= 500) FFilter.clear();
  FLastKeyTime = now;
  if (key == VK_BACK) {
    if (!FFilter.empty()) FFilter.pop_back();
    // A character beyond the basic plane goes as a whole.
    if (!FFilter.empty() && FFilter.back() >= 0xD800 && FFilter.back() <= 0xDBFF) FFilter.pop_back();
  } else {
    FFilter += key;
  }
  // Clearing the key keeps the list window from running its own search for the same character.
  key = 0;
  // Nothing typed any more: the selection stays where the search left it.
  if (!FFilter.empty()) FindTyped();
}

void TCustomListBox::FindTyped() {
  int index = -1;
  if (IsVirtual()) {
    index = DoFindData(WideToUtf8(FFilter));
    // The index comes from an event handler, so one past the end is treated as no match instead of
    // raising an error in SetItemIndex.
    if (index >= Count()) index = -1;
  } else if (HandleAllocated()) {
    index = static_cast<int>(
        SendMessageW(Handle(), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(FFilter.c_str())));
  }
  // A text that matches nothing leaves the selection as it was, but stays in FFilter, so the next
  // key within the time limit extends it.
  if (index < 0) return;
  // SetItemIndex only moves the caret in a multiple-selection box, so the found item has to be
  // selected separately, after the old selection is cleared.
  if (FMultiSelect) {
    ClearSelection();
    SetSelected(index, true);
  }
  SetItemIndex(index);
  // The window sends no LBN_SELCHANGE when the selection is set by a message, so CNCommand will
  // not report this change.
  Click();
}

// Runs the event on each read and keeps nothing. Without a handler the item's text is empty.
std::string TCustomListBox::DoGetData(int index) {
  std::string data;
  if (OnData) OnData(this, index, data);
  return data;
}

TObject* TCustomListBox::DoGetDataObject(int index) {
  TObject* object = nullptr;
  if (OnDataObject) OnDataObject(this, index, object);
  return object;
}

// A handler replaces the default drawing altogether, background included. The default draws no
// text for an index past the end, which would fail the list's range check.
void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  FCanvas->FillRect(rect);
  if (index < Count()) FCanvas->TextOut(rect.Left + 2, rect.Top, FItems->Strings(index));
}

void TCustomListBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::CNCommand(TMessage& m) {
  // The high word carries the notification code.
  switch (HIWORD(m.WParam)) {
  case LBN_SELCHANGE: Click(); break;
  case LBN_DBLCLK: DblClick(); break;
  default: break;
  }
}

void TCustomListBox::CNDrawItem(TMessage& m) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
  // The mask keeps the lowest 13 bits, one for each name in TOwnerDrawStateItem, in the same order
  // as the system's flags. A value of 0x11 gives odSelected and odFocused.
  auto state = TOwnerDrawState::FromBits(item->itemState & 0x1FFF);
  // For an empty box that has the focus the system sends an item number with all bits set, which
  // becomes -1 here; then just the background and the focus rectangle are drawn.
  int index = static_cast<int>(item->itemID);
  TRect rect = Rect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
  {
    TControlCanvasScope scope(*FCanvas, item->hDC);
    // Font and brush are set afresh for each item, since the highlight colours or an OnDrawItem
    // handler may have changed them for the one before.
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->Assign(Brush());
    if (index >= 0 && state.Contains(odSelected)) {
      FCanvas->Brush()->SetColor(clHighlight);
      FCanvas->Font()->SetColor(clHighlightText);
    }
    if (index >= 0)
      DrawItem(index, rect, state);
    else
      FCanvas->FillRect(rect);
    // Drawn last, or the item's background would cover it.
    if (state.Contains(odFocused)) ::DrawFocusRect(item->hDC, &item->rcItem);
  }
  m.Result = 1;
}

void TCustomListBox::CNMeasureItem(TMessage& m) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
  int height = FItemHeight;
  // In the fixed styles all rows share FItemHeight and OnMeasureItem is not asked. The handler
  // gets FItemHeight as its starting value, and a result below 1 is raised to 1.
  if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<int>(item->itemID), height);
  item->itemHeight = static_cast<UINT>(std::max(height, 1));
  m.Result = 1;
}

void TCustomListBox::WMPaint(TMessage& m) {
  // The callback dispatches from TWinControl's class, past this class's own WM_PAINT entry, so the
  // message does not come back to this method.
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}
