// The combo box: its list, the list's size, and the editor's item index,
// double click and dragging into the list.
#include "editors/combobox/combobox.h"

#include <algorithm>

#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/classes/windowhelpers.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// --- TcxCustomComboBoxInnerEdit ----------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomComboBoxInnerEdit)

void TcxCustomComboBoxInnerEdit::WndProc(TMessage& message) {
  // Cleared before the base sees the release, so that it finds no click to fire. The combo calls
  // Click itself when its item changes.
  if (message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - csClicked);
  TcxCustomDropDownInnerEdit::WndProc(message);
}

// --- TcxComboBoxListBox ------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomComboBoxViewData)
IMPLEMENT_CLASS(TcxComboBoxListBox)

TcxComboBoxListBox::TcxComboBoxListBox(TComponent* owner) : TcxCustomEditListBox(owner) {
  // Rows of one height need no stored items: a list of many thousands of
  // items is made at once.
  SetStyle(lbVirtualOwnerDraw);
}

// Null when the list has no edit or the edit is no combo box. The methods below test for this and
// then do nothing or leave the work to the base.
TcxCustomComboBox* TcxComboBoxListBox::ComboBox() const { return dynamic_cast<TcxCustomComboBox*>(Edit()); }

// True tells the caller that the item is drawn; false leaves the drawing to it.
bool TcxComboBoxListBox::DoDrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  TcxCustomComboBox* combo = ComboBox();
  if (!combo || !combo->ActiveProperties()->OnDrawItem) return false;
  // This wrapper lives for the one call, so a handler must not keep the pointer it gets.
  TcxCanvas canvas(Canvas());
  combo->ActiveProperties()->OnDrawItem(combo, &canvas, index, rect, state);
  return true;
}

// An ItemHeight of 1 or more wins over the base's height, and the result is what OnMeasureItem
// starts from and may change. An index of -1 asks for the common height of the rows and is never
// passed to the handler.
int TcxComboBoxListBox::GetItemHeight(int index) {
  TcxCustomComboBox* combo = ComboBox();
  if (!combo) return TcxCustomEditListBox::GetItemHeight(index);
  TcxCustomComboBoxProperties* properties = combo->ActiveProperties();
  int height = properties->ItemHeight() >= 1 ? properties->ItemHeight() : TcxCustomEditListBox::GetItemHeight(index);
  if (index >= 0 && properties->OnMeasureItem) properties->OnMeasureItem(this, index, height);
  return height;
}

// Eight rows of 16 pixels give 128. Measured rows are added up from item 0 on, so rowCount must
// not exceed the number of items, or the handler would be asked about items that do not exist.
int TcxComboBoxListBox::GetHeightForRows(int rowCount) {
  TcxCustomComboBox* combo = ComboBox();
  // Without measured rows every row is as high as the first.
  if (!combo || !combo->ActiveProperties()->OnMeasureItem) return rowCount * GetItemHeight(0);
  int height = 0;
  for (int i = 0; i < rowCount; ++i) height += GetItemHeight(i);
  return height;
}

// Brings the list's style, item count and row height in line with the properties. Changing the
// style or the height makes an explicit rebuild needless, so each of them clears recreate. The F
// fields keep what this call saw for comparison in the next.
void TcxComboBoxListBox::RecreateWindow() {
  TcxCustomComboBox* combo = ComboBox();
  if (!combo) return;
  TcxCustomComboBoxProperties* properties = combo->ActiveProperties();
  bool measured = static_cast<bool>(properties->OnMeasureItem);
  int itemHeight = properties->ItemHeight();
  // A list with measured rows is rebuilt each time, because Windows asks for the heights as the
  // items are added and not again later. Otherwise a change since the last call is needed, and the
  // first call has nothing to compare with.
  bool recreate = measured || (!FIsFirstWindowRecreation &&
                               (measured != FPrevIsOnMeasureItemAssigned || itemHeight != FPrevItemHeight));
  // Measured rows need a list that stores its items; rows of one height
  // a virtual one.
  TListBoxStyle style = measured ? lbOwnerDrawVariable : lbVirtualOwnerDraw;
  if (style != Style()) {
    // Read before the style changes and put back after the items are counted anew, provided it
    // still lies within them.
    int index = ItemIndex();
    SetStyle(style);
    SetItemCount(combo->LookupData() ? static_cast<int>(combo->ActiveProperties()->Items()->Count()) : 0);
    if (index < Items()->Count()) TCustomListBox::SetItemIndex(index);
    recreate = false;
  }
  if (!measured) {
    int height = GetItemHeight(-1);
    if (height >= 1 && height != TCustomListBox::ItemHeight()) {
      SetItemHeight(height);
      recreate = false;
    }
  }
  // Without a handle there is nothing to rebuild: the window takes up the settings when it is
  // created.
  if (recreate && HandleAllocated()) RecreateWnd();
  FIsFirstWindowRecreation = false;
  FPrevIsOnMeasureItemAssigned = measured;
  FPrevItemHeight = itemHeight;
}

void TcxComboBoxListBox::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomComboBox* combo = ComboBox();
  // The first move after the list opened or moved by keys leaves the
  // highlight where it is.
  if (combo && combo->SkipListMouseMove()) {
    // One move uses the flag up, so the highlight follows the mouse again from the next one.
    combo->SetSkipListMouseMove(false);
    return;
  }
  TcxCustomEditListBox::MouseMove(shift, x, y);
}

void TcxComboBoxListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomEditListBox::MouseUp(button, shift, x, y);
  TcxCustomComboBox* combo = ComboBox();
  if (button != mbLeft || !combo) return;
  // Given up before the item is looked for, so the capture also ends when the release is not on an
  // item. The popup then stays open.
  SetMouseCapture(false);
  int index = ItemAtPos({x, y}, true);
  if (index < 0) return;
  // The item is set before the popup closes, so that closing finds the item under the mouse and
  // not the one highlighted earlier.
  SetItemIndex(index);
  combo->CloseUp(true);
}

void TcxComboBoxListBox::Resize() {
  TcxCustomEditListBox::Resize();
  TcxCustomComboBox* combo = ComboBox();
  if (!combo || !combo->HasPopupWindow() || !HandleAllocated()) return;
  LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  // When both scroll bars show, the corner between them belongs to the window's frame and to
  // neither bar. RDW_FRAME has it drawn again at its new place.
  if ((style & WS_HSCROLL) && (style & WS_VSCROLL))
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// --- TcxComboBoxLookupData ---------------------------------------------------------------------

IMPLEMENT_CLASS(TcxComboBoxLookupData)

TSize TcxComboBoxLookupData::CalculateListSize(const TSize& initialSize) {
  // The popup's size can be asked for before the list exists, so the list is made on demand.
  if (!List()) InitializeListBox(nullptr);
  TcxCustomEditListBox* list = List();
  if (!list) return {0, 0};
  int count = GetItemCount();
  int rows = std::min(count, ActiveProperties()->GetDropDownRowCount());
  TSize size{0, list->GetHeightForRows(rows)};
  TCanvas* canvas = list->Canvas();
  // The widths below are measured with the canvas's font, which has to be the one the rows are
  // drawn in.
  canvas->SetFont(list->Font());
  int widest = 0;
  // All items are measured, not just the rows that show, so that one scrolled into view later fits
  // too. The time taken grows with the list.
  for (int i = 0; i < count; ++i) widest = std::max(widest, canvas->TextWidth(GetItem(i)));
  size.cx = widest + 4;
  // Set before the vertical bar is added, since it is the width of the content alone. With a
  // widest text of 100 it is 104, and a 17-pixel bar then makes the list 121 wide.
  list->SetScrollWidth(size.cx);
  if (count > rows) size.cx += GetSystemMetrics(SM_CXVSCROLL);
  // A width of 0 means no limit. With a limit below the needed width a horizontal bar appears, and
  // the list grows by its height so that it covers no row.
  if (initialSize.cx > 0 && initialSize.cx < size.cx) size.cy += GetSystemMetrics(SM_CYHSCROLL);
  return size;
}

// Fits a wanted height to whole rows. It adds up the rows, with the horizontal bar where one is
// needed, until the sum reaches size.cy, and then takes that row or the one before it. The result
// goes back in size; the return value is true on every path.
bool TcxComboBoxLookupData::AdjustListSize(TSize& size) {
  TcxCustomEditListBox* list = List();
  if (!list) return true;
  if (size.cx == list->Width() && size.cy == list->Height()) return true;
  int count = GetItemCount();
  int vScroll = GetSystemMetrics(SM_CXVSCROLL);
  int hScroll = GetSystemMetrics(SM_CYHSCROLL);
  int scrollWidth = list->ScrollWidth();
  int sum = 0;
  int chosen = -1;
  bool rowsRemain = false;
  bool horizontal = false;
  for (int i = 0; i < count; ++i) {
    int row = list->GetItemHeight(i);
    sum += row;
    bool remain = i < count - 1;
    // Rows left below bring a vertical bar, which narrows the room for the text and may bring on
    // the horizontal bar as well.
    bool h = size.cx - (remain ? vScroll : 0) < scrollWidth;
    int candidate = sum + (h ? hScroll : 0);
    if (candidate < size.cy) continue;
    // With rows of 16 and no horizontal bar, a wanted height of 40 stops at the third row, where
    // the sum is 48. A list that was 64 high is shrinking and gets 48; one that was 32 high is
    // growing and gets 48 - 16 = 32.
    if (candidate == size.cy || size.cy < list->Height()) {
      // Shrinking keeps the partly covered row whole.
      chosen = candidate;
      rowsRemain = remain;
      horizontal = h;
    } else {
      // Growing stops before the row that does not fit.
      h = size.cx - vScroll < scrollWidth;
      chosen = sum - row + (h ? hScroll : 0);
      rowsRemain = true;
      horizontal = h;
    }
    break;
  }
  // The wanted height goes beyond the last row, so the list ends with that row. An empty list
  // comes here too, with a sum of 0.
  if (chosen < 0) {
    horizontal = size.cx < scrollWidth;
    chosen = sum + (horizontal ? hScroll : 0);
  }
  size.cy = chosen;
  // With rows left to scroll to, the list must stay wide enough for its vertical bar, and for
  // twice that when the horizontal bar shows too.
  if (rowsRemain) size.cx = std::max(size.cx, vScroll + (horizontal ? vScroll : 0));
  return true;
}

void TcxComboBoxLookupData::UpdateListItemCount() {
  TcxCustomTextEditLookupData::UpdateListItemCount();
  // Tested after the base has brought the count up to date; an empty list must not keep a
  // highlight on an item that is gone.
  if (GetItemCount() == 0) InternalSetHighlightIndex(-1);
}

// --- TcxCustomComboBox -------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomComboBox)

TcxCustomComboBox::TcxCustomComboBox(TComponent* owner) : TcxCustomComboBox(owner, true) {}

// A derived class passes false and calls ConstructComboBox from its own constructor. Virtual calls
// made while a base constructor runs do not reach the derived overrides, such as those that name
// the properties and inner edit classes. The base is given false for the same reason.
TcxCustomComboBox::TcxCustomComboBox(TComponent* owner, bool constructInner) : TcxCustomDropDownEdit(owner, false) {
  if (constructInner) ConstructComboBox();
}

void TcxCustomComboBox::ConstructComboBox() {
  ConstructDropDownEdit();
  TControlStyle style = ControlStyle();
  // Click here reports a change of item, so the platform's own click for a mouse press is turned
  // off.
  style.Exclude(csClickEvents);
  SetControlStyle(style);
}

TClass TcxCustomComboBox::GetPropertiesClass() const { return &TcxComboBoxProperties::StaticClass(); }

TClass TcxCustomComboBox::GetInnerEditClass() const { return &TcxCustomComboBoxInnerEdit::StaticClass(); }

void TcxCustomComboBox::WndProc(TMessage& message) {
  // The same step as in the inner edit, for a release on the combo's own window.
  if (message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - csClicked);
  TcxCustomDropDownEdit::WndProc(message);
}

int TcxCustomComboBox::ItemIndex() const { return LookupData() ? LookupData()->CurrentKey() : -1; }

// Setting the key can run ChangeHandler, which would click too, so clicks are locked meanwhile and
// one follows at the end if the key really changed. The lock has to be released on the way out of
// an exception as well, or the combo would stay without clicks.
void TcxCustomComboBox::SetItemIndex(int value) {
  if (!LookupData()) return;
  int old = LookupData()->CurrentKey();
  LockClick(true);
  try {
    LookupData()->SetCurrentKey(value);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  if (LookupData()->CurrentKey() == old) return;
  // A change by the program does not count as the user's, so the mark is taken off before the
  // Click handlers run.
  SetModified(false);
  Click();
}

bool TcxCustomComboBox::CanDropDown() { return LookupData() && !LookupData()->IsEmpty(); }

TSize TcxCustomComboBox::GetPopupContentSize() {
  TcxCustomComboBoxProperties* properties = ActiveProperties();
  TcxCustomEditPopupWindow* popup = PopupWindow();
  TSize borders = popup ? popup->GetBordersSize() : TSize{};
  int sideBorders = borders.cx;
  int topAndBottom = borders.cy;
  bool shadow = popup && popup->Shadow;
  TPoint topLeft = ClientToScreen({0, 0});
  TRect editor = Bounds(topLeft.X, topLeft.Y, Width(), Height());
  // The combo may lie across two monitors, so the room above is taken from the monitor at its top
  // edge and the room below from the one at its bottom edge.
  TRect workAbove = cxGetMonitorWorkArea(editor.TopLeft());
  TRect workBelow = cxGetMonitorWorkArea({editor.Left, editor.Bottom});
  int above = editor.Top - workAbove.Top - topAndBottom + (shadow ? 3 : 0);
  int below = workBelow.Bottom - editor.Bottom - topAndBottom;
  int width = 0;
  // A fixed width, less the popup's side borders, limits the list; a DropDownWidth below 1 means
  // the combo's own. In the other cases the width stays 0, which CalculateListSize takes as no
  // limit.
  if (!properties->DropDownSizeable() && !properties->DropDownAutoWidth())
    width = (properties->DropDownWidth() >= 1 ? properties->DropDownWidth() : Width()) - sideBorders;
  return LookupData()->CalculateListSize({width, std::max(above, below)});
}

void TcxCustomComboBox::InitializePopupWindow() {
  TcxCustomDropDownEdit::InitializePopupWindow();
  PopupWindow()->SysPanelStyle = ActiveProperties()->DropDownSizeable();
}

void TcxCustomComboBox::InitializeLookupData() {
  TcxCustomDropDownEdit::InitializeLookupData();
  // The base call comes first, since the list must exist before it can follow the popup's look.
  if (LookupData() && LookupData()->List())
    LookupData()->List()->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
}

// An in-place combo with a sizeable popup keeps the height in its edit data, others in the
// properties. A height of 0 counts as none, so the content decides again.
void TcxCustomComboBox::ResetPopupHeight() {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  if (IsInplace() && ActiveProperties()->DropDownSizeable() && data)
    data->Height = 0;
  else
    ActiveProperties()->SetPopupHeight(0);
}

void TcxCustomComboBox::Activate(TcxCustomEditData*& editData) {
  TcxCustomDropDownEdit::Activate(editData);
  if (LookupData()) LookupData()->SyncCurrentKey();
}

// The base's handling may move the key more than once. Clicks are locked until it is done, and the
// key is compared with the one from before, so a change ends in one click and an unchanged key in
// none.
void TcxCustomComboBox::ChangeHandler(TObject* sender) {
  if (!LookupData()) {
    TcxCustomDropDownEdit::ChangeHandler(sender);
    return;
  }
  int oldKey = LookupData()->CurrentKey();
  LockClick(true);
  try {
    TcxCustomDropDownEdit::ChangeHandler(sender);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
  // While the lookup is typing, it looks after the key itself. Otherwise the text has changed in
  // another way, and the key is matched to it if the list is open or the style ties the text to
  // the list.
  if (!LookupTyping()) {
    TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
    if (HasPopupWindow() || style == esEditList || style == esFixedList) LookupData()->SyncCurrentKey();
  }
  if (LookupData()->CurrentKey() != oldKey) SetModifiedAndClick();
}

// A double click on a revertable combo with its popup closed steps on to the next item.
void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  if (!LookupData() || HasPopupWindow() || !ActiveProperties()->Revertable()) return;
  WithChangeEventsLocked([&] {
    int oldKey = LookupData()->CurrentKey();
    LookupData()->Navigate(egdNext, true);
    // The cheap tests come first, so the value is validated only when the key has moved and may be
    // posted at once.
    if (LookupData()->CurrentKey() == oldKey || !ActiveProperties()->ImmediatePost() || !CanPostEditValue() ||
        !ValidateEdit(true))
      return;
    // Editors that keep a list of recent values tell this post from a typed one.
    PostEditValueByLookup();
  });
}

void TcxCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomDropDownEdit::MouseDown(button, shift, x, y);
  // A negative button index means the press was on none of the buttons, so quick clicks on a
  // button do not step through the items.
  if (button == mbLeft && shift.Contains(ssDouble) && GetButtonIndexAt({x, y}) < 0) DblClick();
}

void TcxCustomComboBox::MouseMove(TShiftState shift, int x, int y) {
  TcxCustomDropDownEdit::MouseMove(shift, x, y);
  if (!MouseCapture() || !HasPopupWindow() || !LookupData()) return;
  TPoint screen = ClientToScreen({x, y});
  TWinControl* list = LookupData()->GetList();
  if (!list || !list->HandleAllocated() || !LookupData()->IsMouseOverList(screen)) return;
  // Dragging from the editor into its list selects there.
  SetMouseCapture(false);
  TPoint p = list->ScreenToClient(screen);
  // The list gets a press in its own coordinates and goes on as if the button had gone down there;
  // the release then chooses the item.
  SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
}

void TcxCustomComboBox::PopupWindowShowed(TObject* sender) {
  TcxCustomDropDownEdit::PopupWindowShowed(sender);
  // If the list opens under a resting mouse, the first move must not pull the highlight away from
  // the current item.
  if (LookupData()) FSkipListMouseMove = LookupData()->IsMouseOverList(cxGetCursorPos());
}

void TcxCustomComboBox::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  // Set before the base moves the highlight, so a move reported by a mouse resting on the list
  // cannot take it back.
  if (HasPopupWindow() && (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT))
    FSkipListMouseMove = true;
  TcxCustomDropDownEdit::DoEditKeyDown(key, shift);
}

// --- TcxComboBox, popup ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxComboBox) {
  p.Property("AutoSize", &TcxComboBox::AutoSize, &TcxComboBox::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxComboBox::BeepOnEnter, &TcxComboBox::SetBeepOnEnter).Default(true);
  // The property comes from an ancestor; just its default changes here, and with it the value that
  // is left out of a form resource.
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxComboBox::Properties, &TcxComboBox::SetProperties);
  p.Property("Style", &TcxComboBox::Style, &TcxComboBox::SetStyle);
  p.Property("Text", &TcxComboBox::Text, &TcxComboBox::SetText);
  p.Event("OnEditing", &TcxComboBox::OnEditing);
}

TClass TcxComboBox::GetPropertiesClass() const { return &TcxComboBoxProperties::StaticClass(); }

IMPLEMENT_CLASS(TcxComboBoxPopupWindow)

void TcxComboBoxPopupWindow::CalculateSize() {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit());
  if (!combo) {
    TcxCustomEditPopupWindow::CalculateSize();
    return;
  }
  ResetSizeGripCorner();
  TSize borders = GetBordersSize();
  TSize min = GetMinSize();
  TSize content = combo->GetPopupContentSize();
  TWinControl* list = combo->LookupData() ? combo->LookupData()->GetList() : nullptr;
  // Once the user has dragged the popup to a size, the list's own size counts, and neither the
  // content nor the stored width and height do.
  bool resized = Sizeable && combo->PopupResized() && list;
  int w, h;
  // With PopupAutoSize the popup is never narrower than the combo: for a combo of 121, content of
  // 150 with borders of 2 gives 152, while content of 80 gives 121.
  if (resized)
    w = list->Width() + borders.cx;
  else if (PopupAutoSize)
    w = std::max<int>(content.cx + borders.cx, combo->Width());
  else
    w = PopupWidth != 0 ? PopupWidth : combo->Width();
  // MinWidth and MinHeight bind a sizeable popup only; the window's own minimum, applied after
  // them, binds each one.
  if (Sizeable && MinWidth > 0) w = std::max(w, MinWidth);
  w = std::max<int>(w, min.cx);
  if (resized)
    h = list->Height() + borders.cy;
  else if (PopupHeight > 0 && (Sizeable || !PopupAutoSize))
    h = PopupHeight;
  else
    h = content.cy + borders.cy;
  if (Sizeable && MinHeight > 0) h = std::max(h, MinHeight);
  h = std::max<int>(h, min.cy);
  SetBounds(Left(), Top(), w, h);
}

}  // namespace tarnel::editors
