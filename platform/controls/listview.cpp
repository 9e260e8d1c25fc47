// TListColumn(s), TListItem(s), TCustomListView and TListView.
#include "platform/controls/listview.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/controls/viewitems_internal.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <commctrl.h>

// Wraps the system list view control in item, column and view classes that work with or without a
// window. The item and column objects hold the captions, images and order; CreateWnd rebuilds the
// window from them, and DestroyWnd first copies back the check, selection, focus and widths the
// window was holding. Each window item carries its TListItem pointer as lParam and asks for text
// and images on demand, so a change mostly means a repaint. Notifications come back through
// CNNotify, which finds the item and raises events, except where FSuppressEvents marks a change
// made by this code.
IMPLEMENT_ENUM_INFO(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")
IMPLEMENT_ENUM_INFO(TItemChange, "ctText", "ctImage", "ctState")
IMPLEMENT_ENUM_INFO(TDisplayCode, "drBounds", "drIcon", "drLabel", "drSelectBounds")
IMPLEMENT_ENUM_INFO(TCustomDrawStateItem, "cdsSelected", "cdsGrayed", "cdsDisabled", "cdsChecked", "cdsFocused",
                    "cdsDefault", "cdsHot", "cdsMarked", "cdsIndeterminate")

using namespace viewitems_internal;

namespace {

// Lets const getters query the window: Handle() is not const, so the cast is kept in this one
// place.
LRESULT Send(const TCustomListView* view, UINT msg, WPARAM w, LPARAM l) {
  return SendMessageW(const_cast<TCustomListView*>(view)->Handle(), msg, w, l);
}

int ColumnFormat(TAlignment alignment) {
  switch (alignment) {
  case taRightJustify: return LVCFMT_RIGHT;
  case taCenter: return LVCFMT_CENTER;
  default: return LVCFMT_LEFT;
  }
}

} // namespace

// --- TListColumn -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TListColumn) {
  // Setters are used here rather than fields, so values read from a form pass the same range
  // checks and window updates as values set in code.
  p.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
  p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  p.Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex).Default(-1);
  p.Property("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth).Default(0);
  p.Property("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth).Default(0);
  p.Property("Tag", &TListColumn::Tag, &TListColumn::SetTag).Default(0);
  p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

TListColumn::~TListColumn() = default;

// Gives null when the column sits in a collection that is not a TListColumns, so callers must test
// the result before using it.
TCustomListView* TListColumn::ListView() const {
  auto* columns = dynamic_cast<TListColumns*>(Collection());
  return columns ? columns->Owner() : nullptr;
}

std::string TListColumn::GetDisplayName() const {
  return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
}

void TListColumn::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Changed();
}

void TListColumn::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  Changed();
}

void TListColumn::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  FCaption = value;
  Changed();
}

void TListColumn::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Changed();
}

// Zero means no upper limit. A new limit below the stored width narrows the column at once through
// SetWidth, which also applies MinWidth.
void TListColumn::SetMaxWidth(int value) {
  if (value < 0) throw EInvalidOperation("MaxWidth " + std::to_string(value) + " of column '" + FCaption + "' is negative");
  FMaxWidth = value;
  if (FMaxWidth > 0 && FWidth > FMaxWidth) SetWidth(FMaxWidth);
}

// A stored width below zero is one of the two automatic widths and is left alone; otherwise a
// narrower column is widened to the new minimum.
void TListColumn::SetMinWidth(int value) {
  if (value < 0) throw EInvalidOperation("MinWidth " + std::to_string(value) + " of column '" + FCaption + "' is negative");
  FMinWidth = value;
  if (FWidth >= 0 && FWidth < FMinWidth) SetWidth(FMinWidth);
}

// Asks the window first, since the user may have dragged the column edge without FWidth being
// told. The count check covers a column that is in the collection but not yet inserted into the
// window; that one answers its stored width.
int TListColumn::Width() const {
  TCustomListView* view = ListView();
  if (view && view->HandleAllocated() && Index() < view->WindowColumnCount())
    return static_cast<int>(Send(view, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(Index()), 0));
  return FWidth;
}

// Takes pixels from 0 up or one of the two negative automatic widths, which skip the limits.
// MinWidth is applied last and so wins over a smaller MaxWidth: with MaxWidth 40 and MinWidth 60,
// a value of 50 becomes 40 and then 60.
void TListColumn::SetWidth(int value) {
  if (value < ColumnHeaderWidth)
    throw EInvalidOperation("Width " + std::to_string(value) + " of column '" + FCaption + "' is below -2");
  if (value >= 0) {
    if (FMaxWidth > 0) value = std::min(value, FMaxWidth);
    value = std::max(value, FMinWidth);
  }
  FWidth = value;
  TCustomListView* view = ListView();
  if (view && view->HandleAllocated()) {
    // FWidth keeps the automatic value itself, while the window turns it into a pixel width. That
    // is why Width() can answer a positive number when FWidth is negative.
    int width = value == ColumnTextWidth ? LVSCW_AUTOSIZE : value == ColumnHeaderWidth ? LVSCW_AUTOSIZE_USEHEADER : value;
    Send(view, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(Index()), MAKELPARAM(width, 0));
  }
}

void TListColumn::Assign(TPersistent* source) {
  auto* column = dynamic_cast<TListColumn*>(source);
  if (!column) {
    TCollectionItem::Assign(source);
    return;
  }
  FAlignment = column->FAlignment;
  FAutoSize = column->FAutoSize;
  FCaption = column->FCaption;
  FImageIndex = column->FImageIndex;
  FMaxWidth = column->FMaxWidth;
  FMinWidth = column->FMinWidth;
  FTag = column->FTag;
  FWidth = column->Width();
  Changed();
}

// --- TListColumns -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TListColumns)

TListColumns::TListColumns(TCustomListView* owner)
    : TOwnedCollection(owner, &TListColumn::StaticClass()), FListView(owner) {}

TListColumns::~TListColumns() = default;

// A null item stands for a change to the collection as a whole and rebuilds all window columns; a
// given item refreshes that column alone. During destruction the window side is left alone.
void TListColumns::Update(TCollectionItem* item) {
  if (FListView->ComponentState().Contains(csDestroying)) return;
  if (item)
    FListView->UpdateColumn(item->Index());
  else
    FListView->UpdateColumns();
}

// Takes a column out of the window while it still has its index in the collection, so that window
// and collection positions keep matching. Without this, UpdateColumns would read widths back by
// position and shift them: removing column 0 of three would give the old width of column 0 to the
// column that follows it.
void TListColumns::Notify(TCollectionItem* item, TCollectionNotification action) {
  TOwnedCollection::Notify(item, action);
  if (action != cnExtracting || FListView->ComponentState().Contains(csDestroying) || !FListView->HandleAllocated())
    return;
  int index = item->Index();
  if (index < 0 || index >= FListView->WindowColumnCount()) return;
  // The widths of the window are saved into the columns before the deletion, while index i still
  // means the same column on both sides. Automatic widths stay negative so that they are not
  // frozen at their present size.
  for (int i = 0; i < std::min(Count(), FListView->WindowColumnCount()); ++i)
    if (Items(i)->FWidth >= 0) Items(i)->FWidth = Items(i)->Width();
  Send(FListView, LVM_DELETECOLUMN, static_cast<WPARAM>(index), 0);
}

// --- TListItem --------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TListItem)

TListItem::TListItem(TListItems* owner) : FOwner(owner), FSubItems(std::make_unique<TStringList>()) {
  // The callback captures this, which holds because the item owns its FSubItems and the two go
  // together.
  FSubItems->OnChange = [this](TObject*) { SubItemsChanged(); };
}

// Deleting an item in any way ends up here, and the destructor itself takes the item off the
// window and off the owner's vector. Code that deletes items must therefore not erase them from
// FItems as well.
TListItem::~TListItem() {
  // Set before anything else so that notifications arriving during the teardown skip this item and
  // changes to its subitems no longer ask for a repaint.
  FDeleting = true;
  TCustomListView* view = ListView();
  if (!view->ComponentState().Contains(csDestroying)) view->Delete(this);
  // Looked up after the deletion event, because a handler may have added or removed other items
  // and moved this one.
  int index = Index();
  if (FInWindow && view->HandleAllocated() && index >= 0) {
    // Removing a selected or focused item can make the window report state changes; the flag keeps
    // them from reaching the event handlers as if the user had made them.
    TFlagScope ownChange(view->FSuppressEvents);
    Send(view, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  }
  auto& items = FOwner->FItems;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

TCustomListView* TListItem::ListView() const { return FOwner->Owner(); }

// A linear search through the owner's list, so each call costs more as the list grows. Nothing is
// cached, which is why sorting and inserting need not renumber the items.
int TListItem::Index() const { return FOwner->IndexOf(this); }

// Both tests are needed: the view can have a window while this item is not in it yet, as during
// Insert, or no longer in it, as during Clear.
bool TListItem::Windowed() const { return FInWindow && ListView()->HandleAllocated(); }

TStrings* TListItem::SubItems() const { return FSubItems.get(); }

void TListItem::SetSubItems(TStrings* value) { FSubItems->Assign(value); }

void TListItem::SubItemsChanged() {
  if (!FDeleting) Update();
}

// The window stores no text or image for the item, so asking it to redraw is enough; it then
// fetches the new values through LVN_GETDISPINFOW.
void TListItem::Update() {
  if (Windowed()) Send(ListView(), LVM_UPDATE, static_cast<WPARAM>(Index()), 0);
}

// With a sort type that goes by text, each call sorts the whole list, so setting 1000 captions
// sorts 1000 times. The item's Index() may be different afterwards.
void TListItem::SetCaption(const std::string& value) {
  FCaption = value;
  Update();
  TCustomListView* view = ListView();
  if (SortsByText(view->FSortType)) view->AlphaSort();
}

// The pointer is stored as it is and not freed by this class. Under a sort type that goes by data
// the list is sorted again, which may move the item.
void TListItem::SetData(void* value) {
  FData = value;
  TCustomListView* view = ListView();
  if (SortsByData(view->FSortType)) view->AlphaSort();
}

void TListItem::SetImageIndex(int value) {
  FImageIndex = value;
  Update();
}

// Changes only the state bits named in mask. For an item outside the window it does nothing, so
// setters that must survive without a window store their field first.
void TListItem::SetWindowState(unsigned mask, unsigned state) {
  if (!Windowed()) return;
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  Send(ListView(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
}

bool TListItem::WindowState(unsigned mask) const {
  if (!Windowed()) return false;
  return (Send(ListView(), LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), mask) & mask) != 0;
}

// State images count from 1 in the window, with 0 for none, so 0 and negative values both show
// nothing. The limit of 15 is the largest number the four state image bits can hold.
void TListItem::SetStateIndex(int value) {
  CheckImageIndex(value, 15, "StateIndex", "list item '" + FCaption + "'");
  FStateIndex = value;
  // With check boxes on, the same bits hold the check mark. The index is then just stored, and
  // SetCheckboxes applies it when the boxes are turned off.
  if (!ListView()->FCheckboxes) SetWindowState(LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(value > 0 ? value : 0));
}

// Overlay numbers in the window start at 1 and 0 means none, hence the added 1: -1 clears the
// overlay, 0 asks for overlay 1, and 14 gives 15, the most that fits in four bits.
void TListItem::SetOverlayIndex(int value) {
  CheckImageIndex(value, 14, "OverlayIndex", "list item '" + FCaption + "'");
  FOverlayIndex = value;
  SetWindowState(LVIS_OVERLAYMASK, INDEXTOOVERLAYMASK(value + 1));
}

void TListItem::SetIndent(int value) {
  FIndent = value;
  if (!Windowed()) return;
  LVITEMW item{};
  item.mask = LVIF_INDENT;
  item.iItem = Index();
  item.iIndent = value;
  Send(ListView(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The user can tick a box without FChecked being updated, so a shown box is read from the window.
// State image 2 is the ticked box and 1 the empty one: a state of 0x2000 shifted right by 12 gives
// 2, which is checked.
bool TListItem::Checked() const {
  if (!Windowed() || !ListView()->FCheckboxes) return FChecked;
  auto state = static_cast<unsigned>(Send(ListView(), LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), LVIS_STATEIMAGEMASK));
  return (state & LVIS_STATEIMAGEMASK) >> 12 == 2;
}

// FChecked is stored even while check boxes are off, so the mark appears once they are turned on.
void TListItem::SetChecked(bool value) {
  FChecked = value;
  if (ListView()->FCheckboxes) SetWindowState(LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(value ? 2 : 1));
}

// While the item is in the window the window's answer counts and FSelected may be out of date;
// DestroyWnd brings the field up to date before the window goes.
bool TListItem::Selected() const { return Windowed() ? WindowState(LVIS_SELECTED) : FSelected; }

void TListItem::SetSelected(bool value) {
  FSelected = value;
  SetWindowState(LVIS_SELECTED, value ? LVIS_SELECTED : 0);
}

bool TListItem::Focused() const { return Windowed() ? WindowState(LVIS_FOCUSED) : FFocused; }

void TListItem::SetFocused(bool value) {
  FFocused = value;
  SetWindowState(LVIS_FOCUSED, value ? LVIS_FOCUSED : 0);
}

// Cut and DropTarget exist in the window alone, with no field behind them. Without a window they
// read false, setting them has no effect, and recreating the window loses them.
bool TListItem::Cut() const { return WindowState(LVIS_CUT); }
void TListItem::SetCut(bool value) { SetWindowState(LVIS_CUT, value ? LVIS_CUT : 0); }
bool TListItem::DropTarget() const { return WindowState(LVIS_DROPHILITED); }
void TListItem::SetDropTarget(bool value) { SetWindowState(LVIS_DROPHILITED, value ? LVIS_DROPHILITED : 0); }

void TListItem::MakeVisible(bool partialOK) {
  if (Windowed()) Send(ListView(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), partialOK);
}

// Gives an empty rectangle when the item is not in the window or the window refuses the request.
TRect TListItem::DisplayRect(TDisplayCode code) const {
  if (!Windowed()) return {};
  // The message takes the wanted part in the left member and overwrites it with the result. The
  // cast relies on TDisplayCode having the order of the LVIR_ constants, 0 for bounds to 3 for
  // select bounds.
  RECT r{static_cast<LONG>(code), 0, 0, 0};
  if (!Send(ListView(), LVM_GETITEMRECT, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&r))) return {};
  return Rect(r.left, r.top, r.right, r.bottom);
}

TPoint TListItem::Position() const {
  POINT p{0, 0};
  if (Windowed()) Send(ListView(), LVM_GETITEMPOSITION, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&p));
  return {p.x, p.y};
}

// The position is not stored in the item, so a value set without a window is dropped and a
// recreated window places its items afresh.
void TListItem::SetPosition(const TPoint& value) {
  if (!Windowed()) return;
  POINT p{value.X, value.Y};
  Send(ListView(), LVM_SETITEMPOSITION32, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&p));
}

// True when the window opened its edit box. The request still passes through LVN_BEGINLABELEDITW,
// so CanEdit and OnEditing can refuse it.
bool TListItem::EditCaption() {
  return Windowed() && Send(ListView(), LVM_EDITLABELW, static_cast<WPARAM>(Index()), 0) != 0;
}

void TListItem::CancelEdit() {
  if (Windowed()) Send(ListView(), LVM_CANCELEDITLABEL, 0, 0);
}

// The object is gone when this returns, so neither the caller nor any other holder may use the
// pointer again.
void TListItem::Delete() { delete this; }

// Goes through the setters so the window follows each value. Selection, focus, cut and drop marks
// and the position are not copied. SetCaption and SetData may sort the list, so the item can end
// up at another index.
void TListItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TListItem*>(source);
  if (!item) {
    TPersistent::Assign(source);
    return;
  }
  SetCaption(item->FCaption);
  SetData(item->FData);
  SetImageIndex(item->FImageIndex);
  SetStateIndex(item->FStateIndex);
  SetOverlayIndex(item->FOverlayIndex);
  SetIndent(item->FIndent);
  // Reads the source through Checked(), because its FChecked may lag behind what the user ticked
  // in its window.
  SetChecked(item->Checked());
  FSubItems->Assign(item->FSubItems.get());
}

// --- TListItems ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TListItems)

TListItems::TListItems(TCustomListView* owner) : TViewItems(owner), FOwner(owner) {}

TListItems::~TListItems() { Clear(); }

// Raises EListError outside 0..Count-1. For an empty list the message reads "0..-1".
TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("Item index " + std::to_string(index) + " out of bounds (0.." + std::to_string(Count() - 1) +
                     ") of list view '" + FOwner->Name() + "'");
  return FItems[static_cast<size_t>(index)];
}

int TListItems::IndexOf(const TListItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TListItem* TListItems::Add() { return Insert(Count()); }

// Accepts Count as well, which appends. The returned item is owned by the list and stays valid
// until it is deleted or the list is cleared.
TListItem* TListItems::Insert(int index) {
  if (index < 0 || index > Count())
    throw EListError("Item index " + std::to_string(index) + " out of bounds (0.." + std::to_string(Count()) +
                     ") for inserting into list view '" + FOwner->Name() + "'");
  auto* item = new TListItem(this);
  // The vector comes before the window, so any notification sent during the insertion finds the
  // item at the index the window uses.
  FItems.insert(FItems.begin() + index, item);
  if (FOwner->HandleAllocated()) {
    try {
      InsertInWindow(item, index);
    } catch (...) {
      // The destructor takes the item off the vector again. FInWindow is still false if the window
      // refused it, so no window item at that index is deleted by mistake.
      delete item;
      throw;
    }
  }
  FOwner->InsertItem(item);
  return item;
}

// Adds the window side of an item that is already in the vector; index must be its place there.
// Insert uses it for a new item and CreateWnd for each stored one, so it carries over check,
// selection, focus, overlay and indent.
void TListItems::InsertInWindow(TListItem* item, int index) {
  LVITEMW lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_INDENT;
  lv.iItem = index;
  // The window keeps no copy of the text or image and asks for them when it draws. This is what
  // lets Update() show a new caption with just a repaint.
  lv.pszText = LPSTR_TEXTCALLBACKW;
  lv.iImage = I_IMAGECALLBACK;
  // The pointer ties the window item to its object: CNNotify, custom drawing and sorting all work
  // from it rather than from the index.
  lv.lParam = reinterpret_cast<LPARAM>(item);
  lv.iIndent = item->FIndent;
  lv.stateMask = LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK | LVIS_SELECTED | LVIS_FOCUSED;
  // One number serves two uses: with check boxes 2 for ticked and 1 for empty, otherwise the state
  // index. A ticked item gives 0x2000; without check boxes, state index 3 and overlay index 0 give
  // 0x3000 | 0x0100.
  unsigned stateImage = FOwner->FCheckboxes ? (item->FChecked ? 2 : 1) : (item->FStateIndex > 0 ? item->FStateIndex : 0);
  lv.state = INDEXTOSTATEIMAGEMASK(stateImage) | INDEXTOOVERLAYMASK(item->FOverlayIndex + 1) |
             (item->FSelected ? LVIS_SELECTED : 0) | (item->FFocused ? LVIS_FOCUSED : 0);
  if (Send(FOwner, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv)) < 0)
    throw EOutOfResources("List view '" + FOwner->Name() + "' could not insert an item");
  // Set only after the window accepted the item, since Windowed() and the destructor rely on it.
  item->FInWindow = true;
  // Some versions ignore the state at insertion.
  if (FOwner->FCheckboxes) item->SetChecked(item->FChecked);
}

void TListItems::Delete(int index) { delete Item(index); }

// Empties the window with one message instead of one per item. The objects are deleted afterwards,
// so each still raises its deletion event unless the view is being destroyed.
void TListItems::Clear() {
  if (FItems.empty()) return;
  if (FOwner->HandleAllocated()) {
    TFlagScope ownChange(FOwner->FSuppressEvents);
    Send(FOwner, LVM_DELETEALLITEMS, 0, 0);
  }
  // The window items are already gone, so clearing the flag keeps each destructor from sending
  // LVM_DELETEITEM for a wrong index. The loop below ends because every destructor removes its own
  // item from FItems.
  for (TListItem* item : FItems) item->FInWindow = false;
  while (!FItems.empty()) delete FItems.back();
}

bool TListItems::CanCopyItems(TPersistent* source) const {
  return dynamic_cast<TListItems*>(source) != nullptr;
}

void TListItems::CopyItems(TPersistent* source) {
  // The cast needs CanCopyItems to have accepted the source first. Items are appended, so this
  // does not clear what the list already holds.
  for (TListItem* from : static_cast<TListItems*>(source)->FItems) Add()->Assign(from);
}

// --- TCustomListView ---------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomListView) {
  p.Message<&TCustomListView::CNNotify>(CN_NOTIFY);
  p.Message<&TCustomListView::WMLButtonDown>(WM_LBUTTONDOWN);
  p.Message<&TCustomListView::WMRButtonDown>(WM_RBUTTONDOWN);
  p.Message<&TCustomListView::WMPaint>(WM_PAINT);
  p.Message<&TCustomListView::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TCustomListView::CMFontChanged>(CM_FONTCHANGED);
}

IMPLEMENT_PUBLISHED_CLASS(TListView) {
  using V = TListView;
  p.Property("BorderStyle", &V::BorderStyle, &V::SetBorderStyle).Default(bsSingle);
  p.Property("Checkboxes", &V::Checkboxes, &V::SetCheckboxes).Default(false);
  p.Property("Columns", &V::Columns, &V::SetColumns);
  p.Property("ColumnClick", &V::ColumnClick, &V::SetColumnClick).Default(true);
  p.Property("GridLines", &V::GridLines, &V::SetGridLines).Default(false);
  p.Property("HideSelection", &V::HideSelection, &V::SetHideSelection).Default(true);
  p.Property("HotTrack", &V::HotTrack, &V::SetHotTrack).Default(false);
  p.Property("LargeImages", &V::LargeImages, &V::SetLargeImages);
  p.Property("MultiSelect", &V::MultiSelect, &V::SetMultiSelect).Default(false);
  p.Property("ReadOnly", &V::ReadOnly, &V::SetReadOnly).Default(false);
  p.Property("RowSelect", &V::RowSelect, &V::SetRowSelect).Default(false);
  p.Property("ShowColumnHeaders", &V::ShowColumnHeaders, &V::SetShowColumnHeaders).Default(true);
  p.Property("SmallImages", &V::SmallImages, &V::SetSmallImages);
  p.Property("SortType", &V::SortType, &V::SetSortType).Default(stNone);
  p.Property("StateImages", &V::StateImages, &V::SetStateImages);
  p.Property("ViewStyle", &V::ViewStyle, &V::SetViewStyle).Default(vsIcon);
  // The defaults declared here have to agree with the constructor, which sets ParentColor to false
  // and TabStop to true.
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  // The address of an inherited member has the type of the class that declares it, so the casts
  // turn it into a member of TListView.
  p.Event("OnChange", static_cast<TLVChangeEvent V::*>(&V::OnChange));
  p.Event("OnChanging", static_cast<TLVChangingEvent V::*>(&V::OnChanging));
  p.Event("OnColumnClick", static_cast<TLVColumnClickEvent V::*>(&V::OnColumnClick));
  p.Event("OnCompare", static_cast<TLVCompareEvent V::*>(&V::OnCompare));
  p.Event("OnCustomDraw", static_cast<TLVCustomDrawEvent V::*>(&V::OnCustomDraw));
  p.Event("OnCustomDrawItem", static_cast<TLVCustomDrawItemEvent V::*>(&V::OnCustomDrawItem));
  p.Event("OnCustomDrawSubItem", static_cast<TLVCustomDrawSubItemEvent V::*>(&V::OnCustomDrawSubItem));
  p.Event("OnDeletion", static_cast<TLVDeletedEvent V::*>(&V::OnDeletion));
  p.Event("OnEdited", static_cast<TLVEditedEvent V::*>(&V::OnEdited));
  p.Event("OnEditing", static_cast<TLVEditingEvent V::*>(&V::OnEditing));
  p.Event("OnGetImageIndex", static_cast<TLVDeletedEvent V::*>(&V::OnGetImageIndex));
  p.Event("OnInsert", static_cast<TLVDeletedEvent V::*>(&V::OnInsert));
  p.Event("OnSelectItem", static_cast<TLVSelectItemEvent V::*>(&V::OnSelectItem));
}

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner),
      FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)),
      FCanvas(std::make_unique<TControlCanvas>()),
      FDrawFont(std::make_unique<TFont>()),
      FLargeChangeLink(std::make_unique<TChangeLink>()),
      FSmallChangeLink(std::make_unique<TChangeLink>()),
      FStateChangeLink(std::make_unique<TChangeLink>()) {
  FControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csDisplayDragImage, csReflector};
  FCanvas->SetControl(this);
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // One handler serves all three links; ImageListChange tells the lists apart by comparing the
  // sender.
  for (TChangeLink* link : {FLargeChangeLink.get(), FSmallChangeLink.get(), FStateChangeLink.get()})
    link->OnChange = [this](TObject* sender) { ImageListChange(sender); };
}

// The order matters. Destroying() comes first so that items and columns see csDestroying and raise
// no events. The window goes while FItems and FColumns still exist, because DestroyWnd walks both.
// The image lists then drop the links before the links are freed with the view.
TCustomListView::~TCustomListView() {
  Destroying();
  if (HandleAllocated()) DestroyHandle();
  FItems->Clear();
  FColumns->Clear();
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeChangeLink.get());
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallChangeLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FStateChangeLink.get());
}

TCanvas* TCustomListView::Canvas() const { return FCanvas.get(); }

void TCustomListView::SetItems(TListItems* value) { FItems->Assign(value); }
void TCustomListView::SetColumns(TListColumns* value) { FColumns->Assign(value); }

void TCustomListView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&init);
  CreateSubClass(params, WC_LISTVIEWW);
  // Indexed by TViewStyle, so the order must follow the enum. The system values are not in that
  // order: vsReport is 3 here while LVS_REPORT is 1.
  static const uint32_t views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // The image lists belong to their components, not to the window.
  params.Style |= views[FViewStyle] | LVS_SHAREIMAGELISTS;
  if (!FShowColumnHeaders) params.Style |= LVS_NOCOLUMNHEADER;
  if (!FColumnClick) params.Style |= LVS_NOSORTHEADER;
  if (!FHideSelection) params.Style |= LVS_SHOWSELALWAYS;
  if (!FMultiSelect) params.Style |= LVS_SINGLESEL;
  if (!FReadOnly) params.Style |= LVS_EDITLABELS;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  // Without these class styles a change of size does not repaint the whole list, which reduces
  // flicker.
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

// Refills a new window from the stored objects. The extended style is set before the items go in,
// so check box states find their images, and columns come before items.
void TCustomListView::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyExtendedStyle();
  ApplyColors();
  if (FLargeImages) Send(this, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages->Handle()));
  if (FSmallImages) Send(this, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages->Handle()));
  // Check boxes are drawn with the window's state image list, so the component's own list must not
  // replace it while they are on.
  if (FStateImages && !FCheckboxes)
    Send(this, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  // Restoring stored selection and focus makes the window report changes; the flag keeps these
  // from raising OnChanging, OnChange and OnSelectItem.
  TFlagScope ownChange(FSuppressEvents);
  UpdateColumns();
  for (int i = 0; i < FItems->Count(); ++i) FItems->InsertInWindow(FItems->Item(i), i);
}

// The getters ask the window, so the values must be copied before the base class destroys it.
// Recreating the window for a new setting keeps check marks, selection and focus this way.
void TCustomListView::DestroyWnd() {
  for (TListItem* item : FItems->FItems) {
    item->FChecked = item->Checked();
    item->FSelected = item->Selected();
    item->FFocused = item->Focused();
  }
  for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->FWidth = FColumns->Items(i)->Width();
  {
    TFlagScope ownChange(FSuppressEvents);
    TWinControl::DestroyWnd();
  }
  // Cleared after the window is gone and no sooner, since the getters above depend on it. Left
  // set, it would make the items look present in the next window before they were inserted.
  for (TListItem* item : FItems->FItems) item->FInWindow = false;
}

// Removes all window columns and inserts them again from the collection. Does nothing without a
// window; CreateWnd calls it later.
void TCustomListView::UpdateColumns() {
  if (!HandleAllocated()) return;
  int windowColumns = WindowColumnCount();
  // Widths the user dragged stay with their columns.
  for (int i = 0; i < std::min(windowColumns, FColumns->Count()); ++i)
    if (FColumns->Items(i)->FWidth >= 0)
      FColumns->Items(i)->FWidth = static_cast<int>(Send(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
  // Goes from last to first because each deletion moves the later columns down. Counting up over
  // three columns would delete 0, then the old 2, and miss the old 1.
  for (int i = windowColumns - 1; i >= 0; --i) Send(this, LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* column = FColumns->Items(i);
    std::wstring caption = Utf8ToWide(column->FCaption);
    LVCOLUMNW lv{};
    lv.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    lv.fmt = ColumnFormat(column->FAlignment);
    // Automatic widths are negative and not valid here, so such a column starts at 0 and SetWidth
    // below gives it its real width once it exists.
    lv.cx = std::max(column->FWidth, 0);
    lv.pszText = caption.data();
    // The window reports this number on a header click, and CNNotify uses it as an index into the
    // columns.
    lv.iSubItem = i;
    if (column->FImageIndex >= 0) {
      lv.mask |= LVCF_IMAGE;
      lv.fmt |= LVCFMT_IMAGE;
      lv.iImage = column->FImageIndex;
    }
    Send(this, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lv));
    if (column->FWidth < 0) column->SetWidth(column->FWidth);
  }
}

// Refreshes one column in place and leaves its width out of the mask, so a width the user dragged
// stays. A column the window does not have yet makes it rebuild them all.
void TCustomListView::UpdateColumn(int index) {
  if (!HandleAllocated()) return;
  if (index >= WindowColumnCount()) {
    UpdateColumns();
    return;
  }
  TListColumn* column = FColumns->Items(index);
  std::wstring caption = Utf8ToWide(column->FCaption);
  LVCOLUMNW lv{};
  lv.mask = LVCF_FMT | LVCF_TEXT | LVCF_IMAGE;
  // The image flag is left out for a negative index, so setting ImageIndex back to -1 removes the
  // picture from the header.
  lv.fmt = ColumnFormat(column->FAlignment) | (column->FImageIndex >= 0 ? LVCFMT_IMAGE : 0);
  lv.pszText = caption.data();
  lv.iImage = column->FImageIndex;
  Send(this, LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&lv));
}

// Counts the entries of the header, which can differ from FColumns->Count() while columns are
// being added or removed. Answers 0 without a window or a header, so index checks against it fail
// safely.
int TCustomListView::WindowColumnCount() const {
  if (!HandleAllocated()) return 0;
  auto header = reinterpret_cast<HWND>(Send(this, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// The list view keeps its own background and text colours and does not take them from the control,
// so they are sent again after each colour or font change.
void TCustomListView::ApplyColors() {
  if (!HandleAllocated()) return;
  auto color = static_cast<LPARAM>(ColorToRGB(Color()));
  Send(this, LVM_SETBKCOLOR, 0, color);
  Send(this, LVM_SETTEXTBKCOLOR, 0, color);
  Send(this, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Font()->Color())));
}

void TCustomListView::ApplyExtendedStyle() {
  if (!HandleAllocated()) return;
  // The mask limits the change to these four styles; others that may be set on the window stay as
  // they are.
  DWORD mask = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_TRACKSELECT;
  DWORD value = (FRowSelect ? LVS_EX_FULLROWSELECT : 0) | (FGridLines ? LVS_EX_GRIDLINES : 0) |
                (FCheckboxes ? LVS_EX_CHECKBOXES : 0) | (FHotTrack ? LVS_EX_TRACKSELECT : 0);
  Send(this, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, static_cast<LPARAM>(value));
}

void TCustomListView::CMColorChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  ApplyColors();
}

// The text colour belongs to the font, so a font change needs the colours sent again as well.
void TCustomListView::CMFontChanged(TMessage& m) {
  DispatchFrom(&TWinControl::StaticClass(), m);
  ApplyColors();
}

// --- Settings -----------------------------------------------------------------------------------

void TCustomListView::SetViewStyle(TViewStyle value) {
  if (FViewStyle == value) return;
  FViewStyle = value;
  if (HandleAllocated()) {
    static const uint32_t views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    // The view can change on a live window, so items, selection and columns stay in place.
    // Clearing LVS_TYPEMASK first matters because the views are values of one field, not separate
    // flags.
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | views[value]);
    Invalidate();
  }
}

void TCustomListView::SetBorderStyle(TBorderStyle value) {
  if (value != bsNone && value != bsSingle)
    throw EInvalidOperation("BorderStyle of list view '" + Name() + "' must be bsNone or bsSingle");
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

// Switches the state image bits between check marks and state indexes, then writes them again for
// every item.
void TCustomListView::SetCheckboxes(bool value) {
  if (FCheckboxes == value) return;
  // The marks are read before FCheckboxes changes, because Checked() looks at the window only
  // while the flag is on; afterwards the ticks would be lost.
  if (HandleAllocated())
    for (TListItem* item : FItems->FItems) item->FChecked = item->Checked();
  FCheckboxes = value;
  if (!HandleAllocated()) return;
  ApplyExtendedStyle();
  if (value) {
    for (TListItem* item : FItems->FItems) item->SetChecked(item->FChecked);
  } else {
    // The state images were held back while the check boxes used the list, so they go to the
    // window before the items select from them.
    if (FStateImages) Send(this, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
    for (TListItem* item : FItems->FItems) item->SetStateIndex(item->FStateIndex);
  }
}

// For settings that CreateParams turns into window styles. The new value is stored before the
// window is recreated, and DestroyWnd and CreateWnd carry the items across.
#define LISTVIEW_RECREATING_SETTER(Name, Field) \
  void TCustomListView::Set##Name(bool value) {  \
    if (Field == value) return;                  \
    Field = value;                               \
    RecreateWnd();                               \
  }
LISTVIEW_RECREATING_SETTER(ColumnClick, FColumnClick)
LISTVIEW_RECREATING_SETTER(HideSelection, FHideSelection)
LISTVIEW_RECREATING_SETTER(MultiSelect, FMultiSelect)
LISTVIEW_RECREATING_SETTER(ReadOnly, FReadOnly)
LISTVIEW_RECREATING_SETTER(ShowColumnHeaders, FShowColumnHeaders)
#undef LISTVIEW_RECREATING_SETTER

void TCustomListView::SetGridLines(bool value) {
  FGridLines = value;
  ApplyExtendedStyle();
}

void TCustomListView::SetHotTrack(bool value) {
  FHotTrack = value;
  ApplyExtendedStyle();
}

void TCustomListView::SetRowSelect(bool value) {
  FRowSelect = value;
  ApplyExtendedStyle();
}

void TCustomListView::SetSortType(TSortType value) {
  if (FSortType == value) return;
  FSortType = value;
  if (SortsByText(value)) AlphaSort();
}

// Shared by the three image list setters; field is a reference so that the right member is
// replaced. A state list set while check boxes are on is stored without being sent, and
// SetCheckboxes sends it later. A null value takes the list away from the window.
void TCustomListView::SetImageList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value, int kind) {
  if (!LinkImageList(field, value, link, this)) return;
  if (HandleAllocated() && !(kind == LVSIL_STATE && FCheckboxes))
    Send(this, LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(value ? value->Handle() : nullptr));
}

void TCustomListView::SetLargeImages(TCustomImageList* value) {
  SetImageList(FLargeImages, FLargeChangeLink.get(), value, LVSIL_NORMAL);
}
void TCustomListView::SetSmallImages(TCustomImageList* value) {
  SetImageList(FSmallImages, FSmallChangeLink.get(), value, LVSIL_SMALL);
}
void TCustomListView::SetStateImages(TCustomImageList* value) {
  SetImageList(FStateImages, FStateChangeLink.get(), value, LVSIL_STATE);
}

// Sends the handle again because a changed image list may have a new one. One component can serve
// in several roles, so the tests are separate rather than exclusive.
void TCustomListView::ImageListChange(TObject* sender) {
  if (!HandleAllocated()) return;
  if (sender == FLargeImages) Send(this, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages->Handle()));
  if (sender == FSmallImages) Send(this, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages->Handle()));
  if (sender == FStateImages && !FCheckboxes)
    Send(this, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  Invalidate();
}

// Drops an image list that is being removed, so no field is left pointing at it. The same
// component may fill more than one role, hence three separate tests.
void TCustomListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FLargeImages) SetLargeImages(nullptr);
  if (component == FSmallImages) SetSmallImages(nullptr);
  if (component == FStateImages) SetStateImages(nullptr);
}

// --- Items and selection ------------------------------------------------------------------------

namespace {
// Turns a window answer into an item, with null for -1 and for anything past the end.
TListItem* ItemOfIndex(const TListItems* items, LRESULT index) {
  return index >= 0 && index < items->Count() ? items->Item(static_cast<int>(index)) : nullptr;
}
} // namespace

// The first selected item when several are selected, or null for none. Without a window the stored
// flags answer.
TListItem* TCustomListView::Selected() const {
  if (!HandleAllocated()) {
    for (TListItem* item : FItems->FItems)
      if (item->FSelected) return item;
    return nullptr;
  }
  return ItemOfIndex(FItems.get(), Send(this, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Makes value the only selected item, even in a multi-select list; null clears the selection. The
// others are deselected first, and an item of another view raises EInvalidOperation before
// anything changes.
void TCustomListView::SetSelected(TListItem* value) {
  if (value && value->FOwner != FItems.get())
    throw EInvalidOperation("List item '" + value->Caption() + "' belongs to another list view");
  for (TListItem* item : FItems->FItems)
    if (item != value && item->Selected()) item->SetSelected(false);
  if (value) value->SetSelected(true);
}

TListItem* TCustomListView::ItemFocused() const {
  if (!HandleAllocated()) {
    for (TListItem* item : FItems->FItems)
      if (item->FFocused) return item;
    return nullptr;
  }
  return ItemOfIndex(FItems.get(), Send(this, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// Null takes the focus mark away from the current item and gives it to none.
void TCustomListView::SetItemFocused(TListItem* value) {
  if (TListItem* old = ItemFocused(); old && old != value) old->SetFocused(false);
  if (value) value->SetFocused(true);
}

int TCustomListView::SelCount() const {
  if (HandleAllocated()) return static_cast<int>(Send(this, LVM_GETSELECTEDCOUNT, 0, 0));
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(), [](TListItem* i) { return i->FSelected; }));
}

// In an empty list the window may answer 0, which ItemOfIndex turns into null because 0 is not
// below Count.
TListItem* TCustomListView::TopItem() const {
  if (!HandleAllocated()) return nullptr;
  return ItemOfIndex(FItems.get(), Send(this, LVM_GETTOPINDEX, 0, 0));
}

int TCustomListView::VisibleRowCount() const {
  return HandleAllocated() ? static_cast<int>(Send(this, LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

TListItem* TCustomListView::GetItemAt(int x, int y) const {
  LVHITTESTINFO info{};
  info.pt = {x, y};
  LRESULT index = Send(this, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  return (info.flags & LVHT_ONITEM) ? ItemOfIndex(FItems.get(), index) : nullptr;
}

THitTests TCustomListView::GetHitTestInfoAt(int x, int y) const {
  LVHITTESTINFO info{};
  info.pt = {x, y};
  Send(this, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  THitTests hits;
  struct {
    UINT Flag;
    THitTest Hit;
  } static const map[] = {{LVHT_ABOVE, htAbove},           {LVHT_BELOW, htBelow},
                          {LVHT_NOWHERE, htNowhere},       {LVHT_ONITEMICON, htOnIcon},
                          {LVHT_ONITEMLABEL, htOnLabel},   {LVHT_ONITEMSTATEICON, htOnStateIcon},
                          {LVHT_TOLEFT, htToLeft},         {LVHT_TORIGHT, htToRight}};
  for (const auto& m : map)
    if ((info.flags & m.Flag) == m.Flag && m.Flag != 0) hits += m.Hit;
  if (info.flags & LVHT_ONITEM) hits += htOnItem;
  return hits;
}

void TCustomListView::Scroll(int dx, int dy) {
  if (HandleAllocated()) Send(this, LVM_SCROLL, static_cast<WPARAM>(dx), dy);
}

bool TCustomListView::IsEditing() const { return HandleAllocated() && Send(this, LVM_GETEDITCONTROL, 0, 0) != 0; }

// Brings the window into the order the vector already has. The window's compare callback receives
// the lParam values, which are the item pointers. The table may be a local because SendMessageW
// returns only after the sort is finished.
void TCustomListView::SortWindowByItems() {
  if (!HandleAllocated()) return;
  TItemPlaces places = PlacesOf(FItems->FItems);
  Send(this, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&places), reinterpret_cast<LPARAM>(&CompareByPlace));
}

// Sorts the vector first and then makes the window follow. Items for which compare answers 0 keep
// their order. Compare must be consistent, with a before b meaning b is not before a, as
// std::stable_sort requires; it must not add or delete items.
bool TCustomListView::CustomSort(const std::function<int(TListItem*, TListItem*)>& compare) {
  auto& items = FItems->FItems;
  std::stable_sort(items.begin(), items.end(), [&](TListItem* a, TListItem* b) { return compare(a, b) < 0; });
  SortWindowByItems();
  return true;
}

bool TCustomListView::AlphaSort() {
  return CustomSort([this](TListItem* a, TListItem* b) { return CompareItems(a, b); });
}

// A handler replaces the text comparison completely. If it leaves result at 0 the two items count
// as equal and keep their present order.
int TCustomListView::CompareItems(TListItem* item1, TListItem* item2) {
  if (OnCompare) {
    int result = 0;
    OnCompare(this, item1, item2, 0, result);
    return result;
  }
  return AnsiCompareText(item1->Caption(), item2->Caption());
}

// --- Events --------------------------------------------------------------------------------------

bool TCustomListView::CanChange(TListItem* item, TItemChange change) {
  bool allow = true;
  if (OnChanging) OnChanging(this, item, change, allow);
  return allow;
}

void TCustomListView::Change(TListItem* item, TItemChange change) {
  if (OnChange) OnChange(this, item, change);
}

void TCustomListView::DoSelectItem(TListItem* item, bool selected) {
  if (OnSelectItem) OnSelectItem(this, item, selected);
}

void TCustomListView::ColClick(TListColumn* column) {
  if (OnColumnClick) OnColumnClick(this, column);
}

bool TCustomListView::CanEdit(TListItem* item) {
  bool allow = !FReadOnly;
  if (allow && OnEditing) OnEditing(this, item, allow);
  return allow;
}

// The handler may change text before it is stored, since it gets a reference. Storing it through
// SetCaption can sort the list.
void TCustomListView::Edit(TListItem* item, std::string& text) {
  if (OnEdited) OnEdited(this, item, text);
  item->SetCaption(text);
}

void TCustomListView::Delete(TListItem* item) {
  if (OnDeletion) OnDeletion(this, item);
}

void TCustomListView::InsertItem(TListItem* item) {
  if (OnInsert) OnInsert(this, item);
}

void TCustomListView::GetImageIndex(TListItem* item) {
  if (OnGetImageIndex) OnGetImageIndex(this, item);
}

// Tells DoCustomDraw which notifications to ask for, so a view without drawing handlers is drawn
// by the system alone.
bool TCustomListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) {
  if (stage != cdPrePaint) return false;
  switch (target) {
  case dtControl: return static_cast<bool>(OnCustomDraw);
  case dtItem: return static_cast<bool>(OnCustomDrawItem);
  case dtSubItem: return static_cast<bool>(OnCustomDrawSubItem);
  }
  return false;
}

bool TCustomListView::CustomDraw(const TRect& rect, TCustomDrawStage stage) {
  bool defaultDraw = true;
  if (stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, rect, defaultDraw);
  return defaultDraw;
}

bool TCustomListView::CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) {
  bool defaultDraw = true;
  if (stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
  return defaultDraw;
}

bool TCustomListView::CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState state, TCustomDrawStage stage) {
  bool defaultDraw = true;
  if (stage == cdPrePaint && OnCustomDrawSubItem) OnCustomDrawSubItem(this, item, subItem, state, defaultDraw);
  return defaultDraw;
}

// Answers the stages of NM_CUSTOMDRAW. The paint of the whole control comes first, and its result
// decides whether item notifications follow; the item result in turn decides about subitems.
// Leaving out a request flag at one level therefore silences the handlers below it.
intptr_t TCustomListView::DoCustomDraw(void* drawInfo) {
  auto* cd = static_cast<NMLVCUSTOMDRAW*>(drawInfo);
  DWORD stage = cd->nmcd.dwDrawStage;
  TRect rect = Rect(cd->nmcd.rc.left, cd->nmcd.rc.top, cd->nmcd.rc.right, cd->nmcd.rc.bottom);
  bool wantsItems = IsCustomDrawn(dtItem, cdPrePaint) || IsCustomDrawn(dtSubItem, cdPrePaint);
  if (stage == CDDS_PREPAINT) {
    intptr_t result = CDRF_DODEFAULT;
    if (IsCustomDrawn(dtControl, cdPrePaint)) {
      bool defaultDraw;
      {
        TControlCanvasScope scope(*FCanvas, cd->nmcd.hdc);
        FCanvas->Font()->Assign(Font());
        FCanvas->Brush()->SetColor(Color());
        defaultDraw = CustomDraw(rect, cdPrePaint);
      }
      // A handler that clears defaultDraw has drawn the control itself, so the items are not
      // offered either.
      if (!defaultDraw) return CDRF_SKIPDEFAULT;
    }
    if (wantsItems) result |= CDRF_NOTIFYITEMDRAW;
    return result;
  }
  bool subItem = (stage & CDDS_SUBITEM) != 0;
  if ((stage & ~static_cast<DWORD>(CDDS_SUBITEM)) != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  // When only subitems have a handler, the item stage still has to ask for the subitem
  // notifications; otherwise there is nothing to do here.
  if (subItem ? !IsCustomDrawn(dtSubItem, cdPrePaint) : !IsCustomDrawn(dtItem, cdPrePaint))
    return subItem || !IsCustomDrawn(dtSubItem, cdPrePaint) ? CDRF_DODEFAULT : CDRF_NOTIFYSUBITEMDRAW;
  auto* item = reinterpret_cast<TListItem*>(cd->nmcd.lItemlParam);
  if (!item) item = ItemOfIndex(FItems.get(), static_cast<LRESULT>(cd->nmcd.dwItemSpec));
  if (!item) return CDRF_DODEFAULT;
  // The low nine bits match the nine members of TCustomDrawStateItem in order, for example bit 0
  // for selected and bit 4 for focused; higher bits have no member and are cut off.
  auto state = TCustomDrawState::FromBits(cd->nmcd.uItemState & 0x1FF);
  bool defaultDraw, fontChanged, brushChanged;
  TColor textColor, backColor;
  {
    TControlCanvasScope scope(*FCanvas, cd->nmcd.hdc);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    // A copy of the font before the handler runs, so that its changes can be found by comparison.
    TFont before;
    before.Assign(FCanvas->Font());
    TColor brushBefore = FCanvas->Brush()->Color();
    defaultDraw = subItem ? CustomDrawSubItem(item, cd->iSubItem, state, cdPrePaint)
                          : CustomDrawItem(item, state, cdPrePaint);
    fontChanged = before.Color() != FCanvas->Font()->Color() || before.Name() != FCanvas->Font()->Name() ||
                  before.Height() != FCanvas->Font()->Height() || before.Style() != FCanvas->Font()->Style();
    brushChanged = brushBefore != FCanvas->Brush()->Color();
    textColor = FCanvas->Font()->Color();
    backColor = FCanvas->Brush()->Color();
    // Kept in a member because the window draws the text after this method has returned, when the
    // canvas has let go of the device context. The font handle must still exist then.
    if (fontChanged) FDrawFont->Assign(FCanvas->Font());
  }
  if (!defaultDraw) return CDRF_SKIPDEFAULT;
  intptr_t result = CDRF_DODEFAULT;
  if (fontChanged || brushChanged) {
    // The window draws the text with the colours and font the handler chose.
    cd->clrText = static_cast<COLORREF>(ColorToRGB(textColor));
    cd->clrTextBk = static_cast<COLORREF>(ColorToRGB(backColor));
    if (fontChanged) SelectObject(cd->nmcd.hdc, FDrawFont->Handle());
    // Tells the window that the font or colours were changed; it is returned for a change of
    // colour alone too.
    result = CDRF_NEWFONT;
  }
  if (!subItem && IsCustomDrawn(dtSubItem, cdPrePaint)) result |= CDRF_NOTIFYSUBITEMDRAW;
  return result;
}

void TCustomListView::CNNotify(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  auto* list = reinterpret_cast<NMLISTVIEW*>(m.LParam);
  // Not every notification fills in lParam, so the index is the fallback. An index of -1, as for a
  // change to all items at once, gives null and the notification is ignored.
  auto itemOf = [this](LPARAM param, int index) {
    auto* item = reinterpret_cast<TListItem*>(param);
    return item ? item : ItemOfIndex(FItems.get(), index);
  };
  switch (header->code) {
  case LVN_GETDISPINFOW: {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(m.LParam);
    TListItem* item = itemOf(info->item.lParam, info->item.iItem);
    // An item in its destructor is still in the window for a moment, so it is not asked for text.
    if (!item || item->FDeleting) break;
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
      std::string text;
      // Column 0 shows the caption and column n the subitem n - 1. A row with fewer subitems than
      // columns leaves the rest empty.
      if (info->item.iSubItem == 0)
        text = item->FCaption;
      else if (info->item.iSubItem - 1 < item->FSubItems->Count())
        text = item->FSubItems->Strings(info->item.iSubItem - 1);
      std::wstring wide = Utf8ToWide(text);
      // The buffer belongs to the window and cchTextMax includes the final zero. With room for 260
      // characters at most 259 are copied, and longer text is cut.
      size_t n = std::min(wide.size(), static_cast<size_t>(info->item.cchTextMax) - 1);
      std::copy_n(wide.data(), n, info->item.pszText);
      info->item.pszText[n] = L'\0';
    }
    if (info->item.mask & LVIF_IMAGE) {
      if (info->item.iSubItem == 0) {
        // Called before the index is read, so an OnGetImageIndex handler can set the item's
        // ImageIndex at the moment it is needed.
        GetImageIndex(item);
        info->item.iImage = item->FImageIndex;
      } else {
        info->item.iImage = -1;
      }
    }
    break;
  }
  case LVN_ITEMCHANGING: {
    if (FSuppressEvents) break;
    TListItem* item = itemOf(list->lParam, list->iItem);
    if (!item || item->FDeleting) break;
    TItemChange change = (list->uChanged & LVIF_TEXT) ? ctText : (list->uChanged & LVIF_IMAGE) ? ctImage : ctState;
    // The window reads the answer the other way round: 1 forbids the change and 0 allows it.
    m.Result = CanChange(item, change) ? 0 : 1;
    break;
  }
  case LVN_ITEMCHANGED: {
    if (FSuppressEvents) break;
    TListItem* item = itemOf(list->lParam, list->iItem);
    if (!item || item->FDeleting) break;
    TItemChange change = (list->uChanged & LVIF_TEXT) ? ctText : (list->uChanged & LVIF_IMAGE) ? ctImage : ctState;
    Change(item, change);
    // Among the state changes, only a flip of the selected bit counts: old and new states are
    // compared, so a focus change alone raises OnChange but not OnSelectItem.
    if ((list->uChanged & LVIF_STATE) && ((list->uOldState ^ list->uNewState) & LVIS_SELECTED))
      DoSelectItem(item, (list->uNewState & LVIS_SELECTED) != 0);
    break;
  }
  case LVN_COLUMNCLICK:
    if (list->iSubItem >= 0 && list->iSubItem < FColumns->Count()) ColClick(FColumns->Items(list->iSubItem));
    break;
  case LVN_BEGINLABELEDITW: {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(m.LParam);
    TListItem* item = itemOf(info->item.lParam, info->item.iItem);
    m.Result = item && CanEdit(item) ? 0 : 1;
    break;
  }
  case LVN_ENDLABELEDITW: {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(m.LParam);
    TListItem* item = itemOf(info->item.lParam, info->item.iItem);
    // The text is null when the user cancelled the edit, and the caption then stays as it was.
    if (item && info->item.pszText) {
      std::string text = WideToUtf8(std::wstring_view(info->item.pszText));
      Edit(item, text);
    }
    // Tells the window not to store the text itself. Edit has already set the caption, and the
    // window goes on asking for it when it draws.
    m.Result = 0;
    break;
  }
  case LVN_BEGINDRAG:
  case LVN_BEGINRDRAG:
    // Records that the current button press turned into a drag. The button handlers clear it
    // before each press.
    FDragStarted = true;
    if (DragMode() == dmAutomatic) BeginDrag(true);
    break;
  case LVN_DELETEALLITEMS:
    // No notification for each item: the items announce themselves.
    m.Result = 1;
    break;
  case NM_CUSTOMDRAW: m.Result = DoCustomDraw(reinterpret_cast<void*>(m.LParam)); break;
  default: break;
  }
}

void TCustomListView::WMLButtonDown(TMessage& m) {
  // Cleared before the press is passed on, so a true value later means that a drag notification
  // came during this press and not an earlier one.
  FDragStarted = false;
  controls_internal::DispatchButtonPress(this, m, FDragStarted);
}

void TCustomListView::WMRButtonDown(TMessage& m) {
  FDragStarted = false;
  controls_internal::DispatchButtonPress(this, m, FDragStarted);
}

void TCustomListView::WMPaint(TMessage& m) {
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}
