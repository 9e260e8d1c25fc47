// The family's list box and its inner native list box.
#include "editors/listbox/listbox.h"

#include <algorithm>

#include "datacontroller/controller/databinding.h"
#include "editors/core/editdatabinding.h"
#include "editors/properties/editproperties.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/controlmessages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// The native list box messages the control hands on to its inner list box.
constexpr unsigned kFirstListBoxMessage = 0x0180;
// Both ends of this range count as list box messages: WndProc sends them to the inner window and
// never passes them to the container's own handling.
constexpr unsigned kLastListBoxMessage = 0x01B0;
// Compared with the high word of WM_COMMAND's WParam, where Windows puts a control's notification
// code.
constexpr int kSelectionChanged = 1;

} // namespace

// --- Inner list box ---------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxInnerListBox)

TcxListBox* TcxInnerListBox::ListBox() const { return dynamic_cast<TcxListBox*>(Container()); }

// More than a query: SetEditMode asks the binding to start editing, so call this only when the
// user is about to change the selection. Without a TcxListBox as container nothing can refuse, and
// the answer is false.
bool TcxInnerListBox::EditModeRefused() const {
  TcxListBox* box = ListBox();
  return box && !box->DataBinding()->SetEditMode();
}

// The binding gets the action only after the inherited handling has declined it; UpdateAction
// keeps the same order, so that one side both updates and executes an action.
bool TcxInnerListBox::ExecuteAction(TBasicAction* action) {
  if (TcxCustomInnerListBox::ExecuteAction(action)) return true;
  TcxListBox* box = ListBox();
  return box && box->DataBinding()->ExecuteAction(action);
}

bool TcxInnerListBox::UpdateAction(TBasicAction* action) {
  if (TcxCustomInnerListBox::UpdateAction(action)) return true;
  TcxListBox* box = ListBox();
  return box && box->DataBinding()->UpdateAction(action);
}

// Once hosted, the outer list box decides about focus for both windows; the inherited answer
// counts only without one.
bool TcxInnerListBox::CanFocus() {
  if (TcxListBox* box = ListBox()) return box->CanFocus();
  return TcxCustomInnerListBox::CanFocus();
}

// A refused edit drops the click before the inherited Click runs, so no click handling follows a
// selection that was not allowed to change.
void TcxInnerListBox::Click() {
  if (EditModeRefused()) return;
  TcxCustomInnerListBox::Click();
}

// The order of the tests matters: edit mode is asked for only on a left press with an existing
// window, not on every message. With automatic dragging the press goes the normal way even when
// editing is refused, but only after the binding has been asked.
void TcxInnerListBox::WndProc(TMessage& message) {
  // A read-only binding keeps the selection: a press only takes the focus.
  if (message.Msg == WM_LBUTTONDOWN && HandleAllocated() && EditModeRefused() &&
      !(Container() && Container()->DragMode() == dmAutomatic)) {
    // The native handling that would take the focus is skipped here, so the focus is moved by
    // hand, and only if it is not already on this window.
    if (CanFocus() && ::GetFocus() != Handle()) ::SetFocus(Handle());
    // The casts to short keep the sign of the coordinates: a low word of 0xFFFF means -1, not
    // 65535.
    MouseDown(mbLeft, MouseFlagsToShiftState(message.WParam), static_cast<short>(LOWORD(message.LParam)),
              static_cast<short>(HIWORD(message.LParam)));
    message.Result = 0;
    return;
  }
  TcxCustomInnerListBox::WndProc(message);
}

void TcxInnerListBox::CreateWnd() {
  TcxCustomInnerListBox::CreateWnd();
  UpdateScrollBars();
}

// An assigned OnDrawItem replaces the inherited drawing altogether. It receives the outer list box
// as its sender but paints on the inner list's canvas.
void TcxInnerListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  TcxListBox* box = ListBox();
  if (box && box->OnDrawItem) {
    box->OnDrawItem(box, CxCanvas(), index, rect, state);
    return;
  }
  TcxCustomInnerListBox::DrawItem(index, rect, state);
}

// The height goes in as well as out: a handler that leaves it alone keeps the caller's value,
// which for RowHeight is ItemHeight().
void TcxInnerListBox::MeasureItem(int index, int& height) {
  TcxListBox* box = ListBox();
  if (box && box->OnMeasureItem) {
    box->OnMeasureItem(box, index, height);
    return;
  }
  TcxCustomInnerListBox::MeasureItem(index, height);
}

// --- List box: construction -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxListBox) {
  p.Property("AutoComplete", &TcxListBox::AutoComplete, &TcxListBox::SetAutoComplete).Default(true);
  p.Property("Columns", &TcxListBox::Columns, &TcxListBox::SetColumns).Default(0);
  p.Property("ExtendedSelect", &TcxListBox::ExtendedSelect, &TcxListBox::SetExtendedSelect).Default(true);
  p.Property("IntegralHeight", &TcxListBox::IntegralHeight, &TcxListBox::SetIntegralHeight).Default(false);
  p.Property("ItemHeight", &TcxListBox::ItemHeight, &TcxListBox::SetItemHeight).Default(16);
  p.Property("Items", &TcxListBox::Items, &TcxListBox::SetItems);
  p.Property("ListStyle", &TcxListBox::ListStyle, &TcxListBox::SetListStyle).Default(lbStandard);
  p.Property("MultiSelect", &TcxListBox::MultiSelect, &TcxListBox::SetMultiSelect).Default(false);
  p.Property("ScrollWidth", &TcxListBox::ScrollWidth, &TcxListBox::SetScrollWidth).Default(0);
  p.Property("Sorted", &TcxListBox::Sorted, &TcxListBox::SetSorted).Default(false);
  p.Property("Style", &TcxListBox::Style, &TcxListBox::SetStyle);
  p.Property("TabWidth", &TcxListBox::TabWidth, &TcxListBox::SetTabWidth).Default(0);
  p.Event("OnDrawItem", &TcxListBox::OnDrawItem);
  p.Event("OnMeasureItem", &TcxListBox::OnMeasureItem);
}

TcxListBox::TcxListBox(TComponent* owner) : TcxContainer(owner) {
  // The inner list must exist before the SetBounds call below, since laying out the container
  // works on it. SetContainer is what lets its ListBox() find the way back to this object.
  FInnerListBox = new TcxInnerListBox(this);
  FInnerListBox->SetBorderStyle(bsNone);
  FInnerListBox->SetParent(this);
  FInnerListBox->SetContainer(this);
  FInnerListBox->SetTabStop(false);
  TcxContainer::SetInnerListBox(FInnerListBox);
  // The inner list takes its look from the container's style, so a change made through Style()
  // reaches both.
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  SetBounds(Left(), Top(), 121, 97);
}

TcxListBox::~TcxListBox() {
  // The base lets go of the inner list before it is deleted. The pointer is then cleared because
  // DataChange and UpdateData test it and return early, should the binding still call them before
  // it is released.
  TcxContainer::SetInnerListBox(nullptr);
  delete FInnerListBox;
  FInnerListBox = nullptr;
  FDataBinding.reset();
}

TcxCustomDataBinding* TcxListBox::DataBinding() {
  if (!FDataBinding) {
    FDataBinding = CreateDataBinding(GetDataBindingClass());
    // Both a changed value and a changed data set lead to DataChange, which selects the matching
    // item; OnUpdateData goes the other way and stores the selected text.
    FDataBinding->OnDataChange = [this](TObject*) { DataChange(); };
    FDataBinding->OnDataSetChange = [this](TObject*) { DataChange(); };
    FDataBinding->OnUpdateData = [this](TObject*) { UpdateData(); };
  }
  return FDataBinding.get();
}

TClass TcxListBox::GetDataBindingClass() const { return &TcxDataBinding::StaticClass(); }

std::unique_ptr<TcxCustomDataBinding> TcxListBox::CreateDataBinding(TClass cls) {
  // A descendant that returns another class from GetDataBindingClass must also override
  // CreateDataBinding, or the first use of DataBinding() throws here.
  if (cls != &TcxDataBinding::StaticClass())
    throw EInvalidOperation(std::string(ClassName()) + ": cannot make a data binding of class " +
                            (cls ? cls->ClassName() : std::string("nil")));
  return std::make_unique<TcxDataBinding>(this, this);
}

void TcxListBox::Loaded() {
  TcxContainer::Loaded();
  // UsesIntegralHeight answers false while the control is loading, so the height is fitted to
  // whole rows here, after the inherited Loaded.
  AdjustInnerControlBounds();
}

// --- Forwarding -------------------------------------------------------------------------------------

void TcxListBox::Clear() { FInnerListBox->Clear(); }
int TcxListBox::ItemAtPos(const TPoint& pos, bool existing) { return FInnerListBox->ItemAtPos(pos, existing); }
int TcxListBox::ItemIndex() { return FInnerListBox->ItemIndex(); }
void TcxListBox::SetItemIndex(int value) { FInnerListBox->SetItemIndex(value); }
TStrings* TcxListBox::Items() const { return FInnerListBox->Items(); }

void TcxListBox::SetItems(TStrings* value) {
  FInnerListBox->Items()->Assign(value);
  DataBinding()->DataChange();
}

int TcxListBox::Count() { return FInnerListBox->Count(); }
void TcxListBox::SetCount(int value) { FInnerListBox->SetCount(value); }
bool TcxListBox::AutoComplete() const { return FInnerListBox->AutoComplete(); }
void TcxListBox::SetAutoComplete(bool value) { FInnerListBox->SetAutoComplete(value); }
int TcxListBox::Columns() const { return FInnerListBox->Columns(); }

void TcxListBox::SetColumns(int value) {
  FInnerListBox->SetColumns(value);
  // The number of columns affects what has to be scrolled, so the container's scroll bars are
  // brought up to date at once.
  FInnerListBox->UpdateScrollBars();
}

bool TcxListBox::ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
void TcxListBox::SetExtendedSelect(bool value) { FInnerListBox->SetExtendedSelect(value); }

void TcxListBox::SetIntegralHeight(bool value) {
  if (FIntegralHeight == value) return;
  FIntegralHeight = value;
  // Switching on fits the present height to whole rows. Switching off leaves the fitted height as
  // it is, because the height first asked for is not kept.
  AdjustInnerControlBounds();
}

int TcxListBox::ItemHeight() { return FInnerListBox->ItemHeight(); }

void TcxListBox::SetItemHeight(int value) {
  FInnerListBox->SetItemHeight(value);
  // Row height feeds IntegralHeightFor, so the outer height may have to change with it.
  AdjustInnerControlBounds();
}

TListBoxStyle TcxListBox::ListStyle() const { return FInnerListBox->Style(); }

void TcxListBox::SetListStyle(TListBoxStyle value) {
  FInnerListBox->SetStyle(value);
  // The style chooses how RowHeight measures a row, so the whole-row height is worked out again.
  AdjustInnerControlBounds();
}

bool TcxListBox::MultiSelect() const { return FInnerListBox->MultiSelect(); }
void TcxListBox::SetMultiSelect(bool value) { FInnerListBox->SetMultiSelect(value); }
int TcxListBox::ScrollWidth() { return FInnerListBox->ScrollWidth(); }
void TcxListBox::SetScrollWidth(int value) { FInnerListBox->SetScrollWidth(value); }
bool TcxListBox::Sorted() const { return FInnerListBox->Sorted(); }
void TcxListBox::SetSorted(bool value) { FInnerListBox->SetSorted(value); }
int TcxListBox::TabWidth() const { return FInnerListBox->TabWidth(); }
void TcxListBox::SetTabWidth(int value) { FInnerListBox->SetTabWidth(value); }
TLBGetDataEvent& TcxListBox::OnData() { return FInnerListBox->OnData; }
TLBFindDataEvent& TcxListBox::OnDataFind() { return FInnerListBox->OnDataFind; }
TLBGetDataObjectEvent& TcxListBox::OnDataObject() { return FInnerListBox->OnDataObject; }

// --- Data -------------------------------------------------------------------------------------------

void TcxListBox::DataChange() {
  if (!FInnerListBox) return;
  // Without available data nothing is selected, whatever the list showed before.
  if (!DataBinding()->IsDataAvailable()) {
    FInnerListBox->SetItemIndex(-1);
    return;
  }
  Variant value;
  DataBinding()->GetStoredValue(evsText, Focused(), value);
  // Null is looked up as an empty string. A text that is not among the items gives -1 from IndexOf
  // and clears the selection; of equal items the first is selected.
  std::string text = VarIsNull(value) ? std::string() : VarToStr(value);
  FInnerListBox->SetItemIndex(FInnerListBox->Items()->IndexOf(text));
}

void TcxListBox::UpdateData() {
  if (!FInnerListBox) return;
  int index = FInnerListBox->ItemIndex();
  // No selection is stored as an empty string, not as null.
  DataBinding()->SetStoredValue(evsText, index >= 0 ? Variant(FInnerListBox->Items()->Strings(index)) : Variant(""));
}

bool TcxListBox::IsInternalControl(TControl* control) {
  if (TcxContainer::IsInternalControl(control)) return true;
  // The inner list's scroll bars belong to this control too, beside whatever the container already
  // counts as its own.
  return control && FInnerListBox &&
         (control == FInnerListBox->HScrollBar() || control == FInnerListBox->VScrollBar());
}

// --- Focus, keys and messages -----------------------------------------------------------------------

void TcxListBox::DoExit() {
  // Storing the value can move the focus, for instance through a message box, and bring a second
  // exit while the first still runs; FIsExiting makes that one return at once.
  if (IsContainerDestroying() || FIsExiting) return;
  FIsExiting = true;
  try {
    DataBinding()->UpdateDataSource();
  } catch (...) {
    // Cleared before the focus comes back, so that the next attempt to leave stores the value
    // again instead of returning early.
    FIsExiting = false;
    // Back to the list box when it can take the focus; the failure goes on.
    if (CanFocusEx()) SetFocus();
    throw;
  }
  FIsExiting = false;
  TcxContainer::DoExit();
}

void TcxListBox::KeyDown(uint16_t& key, TShiftState shift) {
  TcxContainer::KeyDown(key, shift);
  // VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows, the keys that
  // move the selection. Zeroing the key cancels it when the binding refuses editing; other keys do
  // not ask for edit mode.
  if (key >= VK_PRIOR && key <= VK_DOWN && !DataBinding()->SetEditMode()) key = 0;
}

void TcxListBox::KeyPress(wchar_t& key) {
  TcxContainer::KeyPress(key);
  // Escape resets the binding. Characters from the space up could select an item by typing, so
  // they need edit mode; other control characters such as Enter pass unchanged.
  if (key == VK_ESCAPE)
    DataBinding()->Reset();
  else if (key >= L' ' && !DataBinding()->SetEditMode())
    key = 0;
}

void TcxListBox::WndProc(TMessage& message) {
  if (FInnerListBox && message.Msg >= kFirstListBoxMessage && message.Msg <= kLastListBoxMessage) {
    // Code that sends list box messages to the outer window gets the inner list's answer, as if
    // the two were one control.
    message.Result = SendMessageW(FInnerListBox->Handle(), message.Msg, message.WParam, message.LParam);
    return;
  }
  TcxContainer::WndProc(message);
  // Checked after the inherited handling, since a new selection may have scrolled the list and the
  // bars must show its new position.
  if (message.Msg == WM_COMMAND && HIWORD(message.WParam) == kSelectionChanged && FInnerListBox)
    FInnerListBox->UpdateScrollBars();
}

// --- Integral height --------------------------------------------------------------------------------

bool TcxListBox::UsesIntegralHeight() {
  // Left, right and client alignment let the parent set the height, so rounding it would work
  // against the layout.
  return FIntegralHeight && !GetIsLoading() && Align() != alLeft && Align() != alRight && Align() != alClient;
}

int TcxListBox::RowHeight(int index) {
  int height = 0;
  switch (ListStyle()) {
  case lbOwnerDrawFixed:
  case lbVirtualOwnerDraw:
    height = ItemHeight();
    break;
  case lbOwnerDrawVariable:
    height = ItemHeight();
    // Only existing items are measured. Rows past the last item, which the height search may reach
    // in a tall or empty list, count as ItemHeight().
    if (index < Count()) FInnerListBox->MeasureItem(index, height);
    break;
  default:
    height = Canvas()->FontHeight(Font());
    break;
  }
  // A row never takes less than a pixel, so that the search ends.
  return std::max(height, 1);
}

// Adds rows one by one until the requested height is met or passed. With a border of 1 at top and
// bottom, rows of 16 and no horizontal bar, a request for 97 tries 18, 34, 50, 66, 82 and 98, and
// returns 82; a request for 10 returns 18.
int TcxListBox::IntegralHeightFor(int width, int requested) {
  if (!UsesIntegralHeight() || !FInnerListBox) return requested;
  // The border extent reads the view info, which only a refresh of the
  // window brings up to date: before the window exists (a list box read
  // from a form) it would still hold the constructed border.
  if (!HandleAllocated()) CalculateViewInfo({-1, -1}, false);
  TRect extent = GetBorderExtent();
  TSize bars = cxGetScrollBarSize();
  int scrollWidth = ScrollWidth();
  // Zero stays zero, so a list without a scroll width reserves no room for a horizontal bar as
  // long as its client width is not negative.
  if (scrollWidth > 0) scrollWidth += 4;
  int count = Count();
  // The sum starts with the border, so each candidate is an outer height that can be compared with
  // the request directly.
  int rows = extent.Top + extent.Bottom;
  int previous = 0;
  for (int i = 0;; ++i) {
    rows += RowHeight(i);
    // While items remain below row i, a vertical bar takes its width from the client area. With 5
    // items that holds for i from 0 to 3; from i = 4 on all of them fit and the full width is
    // available.
    int clientWidth = width - extent.Left - extent.Right - (i + 1 < count ? bars.cx : 0);
    // When the client area is narrower than the scroll width, the horizontal bar's height is added
    // to that of the rows.
    int candidate = rows + (clientWidth < scrollWidth ? bars.cy : 0);
    if (candidate == requested) return candidate;
    // Rounds down to the last height that fitted, but never below one full row.
    if (candidate > requested) return i == 0 ? candidate : previous;
    previous = candidate;
  }
}

void TcxListBox::SetBounds(int left, int top, int width, int height) {
  // While FAdjustingHeight is set the height has already been fitted, so it is passed on
  // untouched.
  if (!FAdjustingHeight) height = IntegralHeightFor(width, height);
  TcxContainer::SetBounds(left, top, width, height);
}

void TcxListBox::AdjustInnerControlBounds() {
  if (!FInnerListBox) return;
  if (!FAdjustingHeight && UsesIntegralHeight()) {
    int height = IntegralHeightFor(Width(), Height());
    if (height != Height()) {
      // Setting the bounds can lead back into this method; the flag keeps the nested call from
      // fitting the height again. It is cleared on an exception too, or later changes would no
      // longer be fitted.
      FAdjustingHeight = true;
      try {
        TcxContainer::SetBounds(Left(), Top(), Width(), height);
      } catch (...) {
        FAdjustingHeight = false;
        throw;
      }
      FAdjustingHeight = false;
    }
  }
  TRect before = FInnerListBox->BoundsRect();
  TcxContainer::AdjustInnerControlBounds();
  if (FInnerListBox->BoundsRect() != before && FInnerListBox->HandleAllocated()) {
    MSG pending;
    // Moving or resizing a window can make Windows post a mouse move although the mouse stood
    // still. Those waiting for the inner list are discarded, so that they are not taken for real
    // movement; the loop body is empty because PM_REMOVE does the work.
    while (PeekMessageW(&pending, FInnerListBox->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
  }
}

}  // namespace tarnel::editors
