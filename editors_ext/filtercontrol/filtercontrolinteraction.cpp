// How the user edits a filter in the filter control: the focus walking
// over the rows' texts, keys, clicks and hot tracking, the row menu, the
// drop-down lists and the in-place value editors.
#include "editors_ext/filtercontrol/filtercontrol.h"

#include <algorithm>

#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors/core/customedit.h"
#include "editors/core/inplaceeditlist.h"
#include "editors/styles/editstyle.h"
#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditproperties.h"
#include "editors_ext/filtercontrol/filtercontrolstrings.h"
#include "editors_ext/filtercontrol/filtercontrolview.h"
#include "lookandfeel/classes/cxresources.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/menus.h"
#include "platform/graphics/font.h"
#include "platform/win32.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/scopeexit.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Turns keys, clicks and pointer moves into a moving focus and into edits of the filter's rows.
// FFocused holds the row, the part of it and the value index; the arrow and Tab keys walk it, a
// click replaces it, and ActOnFocused then opens the menu, list or editor that fits the part.
// FState records which of these is open: DropDownListCloseUp reads it to learn what a choice
// means, and MouseDown acts only in the normal state. Results are written to whatever condition or
// group is focused when the list or editor closes, so the focus must not move to another row
// before that.
bool IsList(TcxFilterControlOperator code) { return code == fcoInList || code == fcoNotInList; }
bool IsLike(TcxFilterControlOperator code) { return code == fcoLike || code == fcoNotLike; }

// The parts that look different when hot.
bool ChangesLookWhenHot(TcxFilterControlHitTest kind) {
  return kind == fhtButton || kind == fhtValue || kind == fhtAddCondition || kind == fhtAddValue;
}

// These two carry plain numbers, such as operator codes and item indexes, in the object slots of a
// list. The result points at nothing and must not be dereferenced.
TObject* AsObject(intptr_t value) { return reinterpret_cast<TObject*>(value); }
intptr_t FromObject(TObject* object) { return reinterpret_cast<intptr_t>(object); }

TStrings* ListItems(TcxComboBox* list) { return list->Properties()->Items(); }

} // namespace

// --- Helpers ---------------------------------------------------------------------------------

TcxConditionViewInfo* TcxCustomFilterControl::FocusedCondition() const {
  return dynamic_cast<TcxConditionViewInfo*>(FFocused.Row);
}

TcxGroupViewInfo* TcxCustomFilterControl::FocusedGroup() const {
  return dynamic_cast<TcxGroupViewInfo*>(FFocused.Row);
}

TcxGroupViewInfo* TcxCustomFilterControl::NearestGroup(TcxCustomRowViewInfo* row) const {
  // A group answers itself, so a row added from it lands inside it; a condition answers the group
  // holding it, and no row at all means the root.
  if (auto* group = dynamic_cast<TcxGroupViewInfo*>(row)) return group;
  return row && row->Parent() ? row->Parent() : Root();
}

void TcxCustomFilterControl::HitTest(TShiftState shift, const TPoint& p, TcxFilterControlHitInfo& hit) {
  FViewInfo->HitTest(shift, p, hit);
}

bool TcxCustomFilterControl::IsControlFocused() {
  if (HandleAllocated() && Focused()) return true;
  // An open value editor counts as the control itself; the drop-down list does not, and is added
  // only by HasFocusWithin.
  return FValueEditor && FValueEditor->HandleAllocated() && FValueEditor->Focused();
}

bool TcxCustomFilterControl::HasFocusWithin() {
  if (IsControlFocused()) return true;
  return FDropDownList && FDropDownList->HandleAllocated() && FDropDownList->Focused();
}

bool TcxCustomFilterControl::CanHotTrack() {
  return Enabled() && HasItems() && (FHotTrackOnUnfocused || IsControlFocused());
}

// --- Focus -----------------------------------------------------------------------------------

void TcxCustomFilterControl::SetFocusedKind(TcxFilterControlHitTest kind) {
  // The kind is kept even without a window handle; only layout and scrolling are skipped. Callers
  // set the row and value index before this call, since both steps below work from them.
  FFocused.HitTest = kind;
  if (!HandleAllocated()) return;
  FViewInfo->Calculate();
  MakeFocusedVisible();
}

void TcxCustomFilterControl::FocusRow(TcxCustomRowViewInfo* row) {
  FFocused.Row = row;
  SetFocusedKind(dynamic_cast<TcxGroupViewInfo*>(row) ? fhtBoolOperator : fhtItem);
}

// Within a row the walk runs from the button to the item or bool operator, then the operator, the
// values and, for list operators, the add-value button. At the end of a row Tab goes on to the
// next one while the Right key stays. With an in-list condition of two values, Right goes from
// value 0 to value 1, then to add-value, and stops there.
void TcxCustomFilterControl::FocusNext(bool tab) {
  TcxConditionViewInfo* condition = FocusedCondition();
  switch (FFocused.HitTest) {
    case fhtButton: SetFocusedKind(condition ? fhtItem : fhtBoolOperator); break;
    case fhtBoolOperator:
      if (tab) FocusDown(true);
      break;
    case fhtItem: SetFocusedKind(fhtOperator); break;
    case fhtOperator:
      // Blank tests and the like have no values, which makes the operator the last part of their
      // row.
      if (condition && condition->HasValues()) {
        FFocused.ValueIndex = 0;
        SetFocusedKind(fhtValue);
      } else if (tab) {
        FocusDown(true);
      }
      break;
    case fhtValue:
      if (!condition) break;
      // With 3 values, indexes 0 and 1 step on to the next value, and index 2 leaves the values.
      if (FFocused.ValueIndex < condition->Values()->Count() - 1) {
        ++FFocused.ValueIndex;
        SetFocusedKind(fhtValue);
      } else if (IsList(condition->Operator())) {
        SetFocusedKind(fhtAddValue);
      } else if (tab) {
        FocusDown(true);
      }
      break;
    case fhtAddCondition:
      // Right returns from the caption to the last row, on its item or bool operator. Tab leaves
      // the focus where it is.
      if (!tab) FocusRow(Rows(RowCount() - 1));
      break;
    case fhtAddValue:
      if (tab) FocusDown(true);
      break;
    default: break;
  }
}

void TcxCustomFilterControl::FocusPrev(bool tab) {
  switch (FFocused.HitTest) {
    case fhtButton:
      // The button is the first part of a row, so Left stops here and only Shift+Tab goes on to
      // the end of the row above.
      if (tab) FocusUp(true);
      break;
    case fhtBoolOperator:
    case fhtItem: SetFocusedKind(fhtButton); break;
    case fhtOperator: SetFocusedKind(fhtItem); break;
    case fhtValue:
      if (FFocused.ValueIndex <= 0) {
        SetFocusedKind(fhtOperator);
      } else {
        --FFocused.ValueIndex;
        SetFocusedKind(fhtValue);
      }
      break;
    case fhtAddCondition: FocusUp(tab); break;
    // ValueIndex is not set here: FocusNext and FocusPrevRowEnd leave it at the last value when
    // they move to add-value, so stepping back lands on that value.
    case fhtAddValue: SetFocusedKind(fhtValue); break;
    default: break;
  }
}

void TcxCustomFilterControl::FocusDown(bool tab) {
  int index = FRows->IndexOf(FFocused.Row);
  // Below the last row comes the add-condition caption, which also serves when the focused row is
  // not in the list. FFocused.Row is left as it was.
  if (index < 0 || index >= RowCount() - 1) {
    SetFocusedKind(fhtAddCondition);
    return;
  }
  TcxCustomRowViewInfo* next = Rows(index + 1);
  // Tab enters the next row at its button so that no part is skipped; the Down key goes straight
  // to the item or bool operator.
  if (tab) {
    FFocused.Row = next;
    SetFocusedKind(fhtButton);
  } else {
    FocusRow(next);
  }
}

void TcxCustomFilterControl::FocusUp(bool tab) {
  TcxCustomRowViewInfo* target;
  // On the caption FFocused.Row may still name some other row, so the last row is taken directly
  // instead of the one before the stored row.
  if (FFocused.HitTest == fhtAddCondition) {
    target = Rows(RowCount() - 1);
  } else {
    int index = FRows->IndexOf(FFocused.Row);
    // Covers both the top row, which has nothing above it, and a row that is not in the list.
    if (index <= 0) return;
    target = Rows(index - 1);
  }
  if (!tab) {
    FocusRow(target);
    return;
  }
  FocusPrevRowEnd(target);
}

void TcxCustomFilterControl::FocusByTab(TShiftState shift) {
  if (shift.Contains(ssShift))
    FocusPrev(true);
  else
    FocusNext(true);
}

void TcxCustomFilterControl::FocusPrevRowEnd(TcxCustomRowViewInfo* target) {
  FFocused.Row = target;
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(target);
  if (!condition) {
    SetFocusedKind(fhtBoolOperator);
  } else if (condition->HasValues()) {
    // Walking backwards enters a row at its last part. The index is set for list operators too, so
    // the next step back from add-value finds the last value.
    FFocused.ValueIndex = condition->Values()->Count() - 1;
    SetFocusedKind(IsList(condition->Operator()) ? fhtAddValue : fhtValue);
  } else {
    SetFocusedKind(fhtOperator);
  }
}

void TcxCustomFilterControl::MakeFocusedVisible() {
  // A zero row height means there is no layout yet, and the scrolling loop below could not bring
  // the bottom edge any closer.
  if (!HandleAllocated() || FViewInfo->RowHeight == 0) return;
  TRect client = GetClientBounds();
  int index = std::max(FRows->IndexOf(FFocused.Row), 0);
  if (index < FTopRow) {
    FTopRow = index;
  } else {
    int bottom = FFocused.HitTest == fhtAddCondition ? FViewInfo->AddConditionRect.Bottom
                                                     : (FFocused.Row ? FFocused.Row->RowRect.Bottom : 0);
    // The rectangles belong to the layout before scrolling, so the new bottom is worked out by
    // hand. With a client bottom of 200, rows 20 high and a bottom edge at 235, two steps bring it
    // to 195 and FTopRow grows by 2.
    while (bottom > client.Bottom && FTopRow < RowCount()) {
      ++FTopRow;
      bottom -= FViewInfo->RowHeight;
    }
  }
  TRect r = FViewInfo->FocusedElementRect();
  // Widens the root button's rectangle, so that scrolling back to it also uncovers a strip to its
  // left.
  if (FFocused.HitTest == fhtButton && FFocused.Row == Root()) r.Left -= 4;
  if (!IsRectEmpty(r)) {
    int shift = 0;
    // With a client area from 0 to 300 and an element from 320 to 360, dx is 62: the element moves
    // to 258..298 and the offset grows by 62.
    if (r.Right >= client.Right) {
      int dx = r.Right - (client.Right - 2);
      OffsetRect(r, -dx, 0);
      shift += dx;
    }
    // Tested second so that the left edge wins when an element is wider than the client area: one
    // from 250 to 650 is first moved to -102..298, then back to 0..400, for a total shift of 250.
    if (r.Left < client.Left) {
      int dx = client.Left - r.Left;
      OffsetRect(r, dx, 0);
      shift -= dx;
    }
    FLeftOffset = std::max(0, FLeftOffset + shift);
  }
  // Laid out again because FTopRow and FLeftOffset may have changed since the rectangles were last
  // computed.
  FViewInfo->Calculate();
  UpdateScrollBars();
  Invalidate();
}

// --- Rows ------------------------------------------------------------------------------------

void TcxCustomFilterControl::UpdateRowsAndFocus(TcxCustomRowViewInfo* focusRow, TcxFilterControlHitTest kind) {
  // The focus is replaced before the rebuild and the new layout, since RemoveRow arrives here with
  // the old focused row already deleted.
  FFocused.Row = focusRow;
  FFocused.HitTest = kind;
  FRows->RebuildList();
  RecalculateAndShow();
}

void TcxCustomFilterControl::AddCondition(TcxCustomRowViewInfo* row) {
  if (!HasItems()) return;
  // The add-condition caption passes no row; the new condition then joins the group of the last
  // row.
  if (!row) row = Rows(RowCount() - 1);
  auto* condition = new TcxConditionViewInfo(FRows.get(), NearestGroup(row), nullptr);
  // The add-condition caption below the new row comes into view first.
  UpdateRowsAndFocus(condition, fhtAddCondition);
  // Only the focus moves to the item. Its rectangle and the caption's state are recomputed without
  // another MakeFocusedVisible, so the view keeps the position just reached.
  FFocused.HitTest = fhtItem;
  FViewInfo->CalculateAddConditionState();
  FViewInfo->CalculateFocusRect();
  Invalidate();
}

void TcxCustomFilterControl::AddGroup() {
  if (!HasItems()) return;
  auto* group = new TcxGroupViewInfo(FRows.get(), NearestGroup(FFocused.Row), nullptr);
  FRows->RebuildList();
  // The new group gets its first condition at once, so it does not stand empty. NearestGroup
  // answers the group itself here, which puts the condition inside it.
  AddCondition(group);
}

void TcxCustomFilterControl::AddValue() {
  if (!HasItems()) return;
  TcxConditionViewInfo* condition = FocusedCondition();
  if (!condition) return;
  condition->Values()->AddValue();
  // The focus goes to the last value, which counts on AddValue appending. No editor is opened.
  FFocused.ValueIndex = condition->Values()->Count() - 1;
  FFocused.HitTest = fhtValue;
  LayoutChanged();
}

void TcxCustomFilterControl::RemoveFocused() {
  TcxConditionViewInfo* condition = FocusedCondition();
  // Only a list with more than one value gives up a single value. With a between condition, or a
  // list down to one value, the whole row goes.
  if (FFocused.HitTest == fhtValue && condition && IsList(condition->Operator()) &&
      condition->Values()->Count() > 1)
    RemoveValue();
  else
    RemoveRow();
}

void TcxCustomFilterControl::RemoveValue() {
  TcxConditionViewInfo* condition = FocusedCondition();
  if (!condition) return;
  int index = FFocused.ValueIndex;
  if (index < 0 || index >= condition->Values()->Count()) return;
  condition->Values()->RemoveValue(index);
  // Removing value 2 of 0..2 focuses value 1; removing value 0 keeps index 0, which now names the
  // value that followed.
  if (index > 0) --FFocused.ValueIndex;
  RecalculateAndShow();
}

void TcxCustomFilterControl::RemoveRow() {
  TcxCustomRowViewInfo* row = FFocused.Row;
  if (!row || row == Root()) return;
  // No group but the root is ever left empty.
  while (row->Parent() != Root() && row->Parent()->RowCount() == 1) row = row->Parent();
  // Looked up while the row is still listed, as the focus goes there after the delete.
  TcxCustomRowViewInfo* previous = Rows(FRows->IndexOf(row) - 1);
  // The hot part may point at the row about to be deleted or at one inside it, and MouseMove would
  // still compare and repaint it.
  FHot = {};
  delete row;
  UpdateRowsAndFocus(previous, dynamic_cast<TcxGroupViewInfo*>(previous) ? fhtBoolOperator : fhtItem);
}

// --- Row menu --------------------------------------------------------------------------------

void TcxCustomFilterControl::ShowRowMenu() {
  if (!HasItems() || !FFocused.Row) return;
  TMenuItem* items = FRowMenu->Items();
  bool root = FFocused.Row == Root();
  // False only for a root without rows, where there is nothing to remove or clear; entries 2 and 3
  // are then hidden.
  bool last = !root || Root()->RowCount() > 0;
  items->Items(2)->SetVisible(last);
  items->Items(3)->SetVisible(last);
  items->Items(3)->SetCaption(cxGetResourceString(root ? cxSFilterClearAll : cxSFilterRemoveRow));
  TPoint p = ClientToScreen(Point(FFocused.Row->ButtonRect.Left, FFocused.Row->ButtonRect.Bottom));
  FState = fcsRowMenu;
  // Restores the state even when the popup throws. If it stayed at fcsRowMenu, MouseDown would
  // ignore further clicks.
  TScopeExit done([this] { FState = fcsNormal; });
  FRowMenu->Popup(p.X, p.Y);
}

void TcxCustomFilterControl::MenuClick(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item) return;
  switch (item->Tag()) {
    case 0: AddCondition(FFocused.Row); break;
    case 1: AddGroup(); break;
    case 3:
      // One menu entry serves two purposes, in step with the caption ShowRowMenu gives it: clear
      // all on the root, remove the row elsewhere.
      if (FFocused.Row == Root())
        Clear();
      else
        RemoveRow();
      break;
    default: break;
  }
}

// --- Drop-down lists -------------------------------------------------------------------------

void TcxCustomFilterControl::SelectBoolOperator() {
  TcxGroupViewInfo* group = FocusedGroup();
  if (!HasItems() || !group) return;
  // Set before the list opens, because DropDownListCloseUp casts the chosen number according to
  // this state.
  FState = fcsSelectingBoolOperator;
  TStrings* items = ListItems(FDropDownList);
  items->Clear();
  FDropDownList->Style()->Font()->Assign(FFontBoolOperator.get());
  for (int kind = fbkAnd; kind <= fbkNotOr; ++kind)
    items->AddObject(cxFilterControlBoolOperatorText(static_cast<TcxFilterBoolOperatorKind>(kind)), AsObject(kind));
  ShowDropDownList(group->BoolOperatorRect, group->BoolOperatorText());
}

void TcxCustomFilterControl::SelectOperator() {
  TcxConditionViewInfo* condition = FocusedCondition();
  if (!HasItems() || !condition) return;
  FState = fcsSelectingOperator;
  FDropDownList->Style()->Font()->Assign(FFontCondition.get());
  FillOperatorList(ListItems(FDropDownList));
  ShowDropDownList(condition->OperatorRect, condition->OperatorText());
}

void TcxCustomFilterControl::SelectItem() {
  TcxConditionViewInfo* condition = FocusedCondition();
  if (!HasItems() || !condition) return;
  FDropDownList->Style()->Font()->Assign(FFontItem.get());
  FState = fcsSelectingItem;
  FillItemList(ListItems(FDropDownList));
  ShowDropDownList(condition->ItemRect, condition->ItemText());
}

void TcxCustomFilterControl::FillOperatorList(TStrings* strings) {
  TcxConditionViewInfo* condition = FocusedCondition();
  if (!strings || !HasItems() || !condition) return;
  strings->BeginUpdate();
  WithEnding(
      [&] {
        strings->Clear();
        for (int code = fcoEqual; code <= fcoLast; ++code) {
          auto op = static_cast<TcxFilterControlOperator>(code);
          // The code travels with its words because unsupported operators are skipped, so a
          // position in the list does not tell the operator.
          if (condition->SupportedOperators().Contains(op)) strings->AddObject(cxFilterControlOperatorText(op), AsObject(code));
        }
      },
      [&] { strings->EndUpdate(); });
}

void TcxCustomFilterControl::FillItemList(TStrings* strings) {
  if (!strings || !HasItems()) return;
  IcxFilterControl* link = GetFilterLink();
  strings->BeginUpdate();
  WithEnding(
      [&] {
        strings->Clear();
        for (int i = 0; i < link->GetCount(); ++i) {
          TcxCustomEditProperties* properties = link->GetProperties(i);
          // Only items whose editor can filter are offered.
          if (!properties || (properties->GetEditCapabilities() & 4) == 0) continue;
          std::string caption;
          link->GetCaption(i, caption);
          // Keeps the component's own index. If item 0 is left out, item 1 stands first in the
          // list but still selects item 1.
          strings->AddObject(caption, AsObject(i));
        }
      },
      [&] { strings->EndUpdate(); });
}

void TcxCustomFilterControl::ShowDropDownList(const TRect& r, const std::string& text) {
  // The list is laid exactly over the clicked text and starts with the same words.
  FDropDownList->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FDropDownList->SetVisible(true);
  // Five entries give five rows, thirty give twelve and scroll.
  FDropDownList->Properties()->SetDropDownRows(std::min(12, ListItems(FDropDownList)->Count()));
  FDropDownList->SetEditValue(Variant(text));
  // Comes after SetVisible, since a hidden control cannot take the focus.
  if (FDropDownList->CanFocus()) FDropDownList->SetFocus();
  FDropDownList->SetDroppedDown(true);
}

void TcxCustomFilterControl::DropDownListPopup(TObject*) {
  // The list shows plain words, whatever the clickable text looks like.
  FDropDownList->Style()->Font()->SetStyle({});
}

void TcxCustomFilterControl::DropDownListKeyDown(TObject*, uint16_t& key, TShiftState) {
  // Space picks the highlighted entry just as Enter does.
  if (key == VK_SPACE) key = VK_RETURN;
}

void TcxCustomFilterControl::DropDownListKeyPress(TObject*, wchar_t& key) {
  // The key press that follows is swallowed, so the space does not also reach the list as typed
  // text.
  if (key == L' ') key = 0;
}

void TcxCustomFilterControl::DropDownListExit(TObject*) {
  FDropDownList->SetVisible(false);
  FState = fcsNormal;
}

void TcxCustomFilterControl::DropDownListCloseUp(TObject*) {
  int index = FDropDownList->ItemIndex();
  TStrings* items = ListItems(FDropDownList);
  // A list closed with nothing chosen changes nothing.
  bool chosen = index >= 0 && index < items->Count();
  intptr_t value = chosen ? FromObject(items->Objects(index)) : 0;
  TcxConditionViewInfo* condition = FocusedCondition();
  TcxGroupViewInfo* group = FocusedGroup();
  // With nothing chosen, the state is replaced by fcsNormal, which has no case here, and only the
  // closing steps below run.
  switch (chosen ? FState : fcsNormal) {
    case fcsSelectingItem:
      if (!condition) break;
      condition->SetItemIndex(static_cast<int>(value));
      FFocused.HitTest = fhtOperator;
      // Text items start out with the like operator where it is offered; other items keep the
      // operator SetItemIndex left them with.
      if (condition->SupportedOperators().Contains(fcoLike) && condition->ValueTypeClass() &&
          condition->ValueTypeClass()->IsString())
        condition->SetOperator(fcoLike);
      break;
    case fcsSelectingBoolOperator:
      if (group) group->SetBoolOperator(static_cast<TcxFilterBoolOperatorKind>(value));
      break;
    case fcsSelectingOperator:
      if (!condition) break;
      condition->SetOperator(static_cast<TcxFilterControlOperator>(value));
      condition->ResetValues(true);
      // Asked after SetOperator, because the new operator decides it. Moving from equals to is
      // blank leaves the focus on the operator; the other way round, it goes to the first value.
      if (condition->HasValues()) {
        FFocused.HitTest = fhtValue;
        FFocused.ValueIndex = 0;
      }
      break;
    default: break;
  }
  // Must follow the switch, which needs the state that is given up here.
  FDropDownList->SetVisible(false);
  FState = fcsNormal;
  if (!HandleAllocated()) return;
  FViewInfo->Calculate();
  MakeFocusedVisible();
  if (CanFocus()) SetFocus();
}

// --- Value editing ---------------------------------------------------------------------------

void TcxCustomFilterControl::EditValue(int mode, wchar_t key) {
  TcxConditionViewInfo* condition = FocusedCondition();
  if (!HasItems() || !condition || !condition->HasValues()) return;
  // CreateValueEditor uses the condition and the index without checking them again, so both must
  // be sound from here on.
  if (FFocused.ValueIndex < 0 || FFocused.ValueIndex >= condition->Values()->Count()) return;
  // Scrolling comes first because the editor is placed on the value's rectangle, which moves with
  // the view.
  MakeFocusedVisible();
  CreateValueEditor();
  FValueEditor->SendToBack();
  if (mode == 1)
    FValueEditor->ActivateByKey(key, condition->EditData());
  else if (mode == 2)
    FValueEditor->ActivateByMouse(FFocused.Shift, FFocused.Pos.X, FFocused.Pos.Y, condition->EditData());
  else
    FValueEditor->Activate(condition->EditData());
}

void TcxCustomFilterControl::CreateValueEditor() {
  TcxConditionViewInfo* condition = FocusedCondition();
  TcxValueInfo* value = condition->Values()->Values(FFocused.ValueIndex);
  FState = fcsEditingValue;
  TcxFilterEditHelperClass helper = condition->FilterEditHelper();
  // The editor comes from a shared list and may have served another value before, so its content,
  // parent, style, bounds and handlers are all set anew below.
  TcxCustomEdit* edit = GetFilterEdit(helper, condition->EditorProperties(), FInplaceEditList.get());
  FValueEditor = edit;
  helper->SetFilterValue(edit, condition->EditorProperties(), value->Value);
  cxPrepareFilterEditForWildcards(edit, FCriteria.get(), IsLike(condition->Operator()));
  edit->SetParent(this);
  edit->Style()->Assign(FValueStyle.get());
  edit->Style()->SetColor(clWindow);
  const TRect& r = value->ValueRect;
  // An empty or short value still gets a usable editor: with a text width of 10 and a minimum of
  // 50, it is 50 wide.
  edit->SetBounds(r.Left, r.Top, std::max(r.Width(), FViewInfo->MinValueWidth), r.Height());
  edit->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState shift) { ValueEditorKeyDown(s, k, shift); };
  edit->OnAfterKeyDown = [this](TObject* s, uint16_t& k, TShiftState shift) { ValueEditorAfterKeyDown(s, k, shift); };
  edit->OnExit = [this](TObject* s) { ValueEditorExit(s); };
  edit->OnFocusChanged = [this](TObject* s) { ValueEditorFocusChanged(s); };
}

// Closes the open editor, if there is one. With accept, the value is read, validated and stored
// first, and a failure leaves the editor open and passes the exception on, so code after the call
// runs only when the editor is really closed. Without accept, the condition keeps its old value.
void TcxCustomFilterControl::EndValueEditing(bool accept) {
  FState = fcsNormal;
  TcxCustomEdit* edit = FValueEditor;
  if (!edit) return;
  TcxConditionViewInfo* condition = FocusedCondition();
  if (accept && condition && FFocused.ValueIndex >= 0 && FFocused.ValueIndex < condition->Values()->Count()) {
    try {
      // Abort raises an exception, so an editor that refuses to close takes the same path as a
      // failed validation.
      if (!edit->Deactivate()) Abort();
      Variant value;
      std::string text;
      condition->FilterEditHelper()->GetFilterValue(edit, condition->EditorProperties(), value, text);
      // Validated before anything is stored, so a rejected input leaves both the old value and its
      // text in place.
      ValidateFilterValue(edit, value, condition->Operator(), condition->ValueTypeClass());
      TcxValueInfo* target = condition->Values()->Values(FFocused.ValueIndex);
      target->Value = value;
      target->ValueText = text;
    } catch (...) {
      // The editor stays open with what the user typed.
      FState = fcsEditingValue;
      throw;
    }
  }
  // Forgotten before it leaves: its exit must not close it a second time.
  FValueEditor = nullptr;
  if (edit->HandleAllocated() && edit->Focused()) {
    edit->SetModified(false);
    // Detached so that handing the focus back to the control does not call ValueEditorFocusChanged
    // for an editor already being closed.
    edit->OnFocusChanged = nullptr;
    if (HandleAllocated() && CanFocus()) SetFocus();
  }
  // The editor is only taken off the control, not deleted; it belongs to the in-place edit list.
  edit->SetParent(nullptr);
  MakeFocusedVisible();
}

void TcxCustomFilterControl::ValueEditorKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  // An exact match: Ctrl+Shift+Insert and Ctrl+Shift+Delete stay with the editor.
  bool ctrlOnly = shift == TShiftState{ssCtrl};
  switch (key) {
    case VK_TAB:
      if (!FWantTabs) return;
      // If the value is rejected, the exception skips the rest of the case, so the focus does not
      // walk away from a faulty input.
      EndValueEditing(true);
      SetFocus();
      FocusByTab(shift);
      key = 0;
      break;
    case VK_RETURN:
      EndValueEditing(true);
      SetFocus();
      key = 0;
      break;
    case VK_ESCAPE:
      EndValueEditing(false);
      SetFocus();
      break;
    case VK_INSERT:
      if (!ctrlOnly) return;
      EndValueEditing(true);
      SetFocus();
      AddCondition(FFocused.Row);
      key = 0;
      break;
    case VK_DELETE:
      if (!ctrlOnly) return;
      // Nothing is accepted, so a half-typed value cannot block the removal by failing validation.
      EndValueEditing(false);
      SetFocus();
      RemoveFocused();
      key = 0;
      break;
    default: break;
  }
}

void TcxCustomFilterControl::ValueEditorAfterKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  // Runs after the editor's own key handling; only Up and Down go on from here to walk the rows.
  if (key != VK_UP && key != VK_DOWN) return;
  TcxCustomEdit* edit = FValueEditor;
  try {
    EndValueEditing(true);
    SetFocus();
    KeyDown(key, shift);
    key = 0;
  } catch (...) {
    // Only a rejected value leaves this editor current, and it then gets the focus back. If the
    // error came later, the editor is already gone from FValueEditor and is left alone.
    if (edit && FValueEditor == edit && edit->CanFocus()) edit->SetFocus();
    throw;
  }
}

void TcxCustomFilterControl::ValueEditorExit(TObject*) {
  TcxCustomEdit* edit = FValueEditor;
  // EndValueEditing clears FValueEditor before it moves the focus, so the exit it causes ends
  // here.
  if (!edit) return;
  try {
    // Leaving the editor by a click elsewhere accepts its content, just as Enter does.
    EndValueEditing(true);
  } catch (...) {
    if (FValueEditor == edit && edit->CanFocus()) edit->SetFocus();
    throw;
  }
}

// --- Keys and mouse --------------------------------------------------------------------------

void TcxCustomFilterControl::ActOnFocused(bool byMouse) {
  switch (FFocused.HitTest) {
    case fhtButton: ShowRowMenu(); break;
    case fhtBoolOperator: SelectBoolOperator(); break;
    case fhtItem: SelectItem(); break;
    case fhtOperator: SelectOperator(); break;
    // The only part for which the mouse matters: the editor receives the click, so it can react at
    // that position.
    case fhtValue: EditValue(byMouse ? 2 : 0, 0); break;
    case fhtAddCondition: AddCondition(nullptr); break;
    case fhtAddValue: AddValue(); break;
    default: break;
  }
}

void TcxCustomFilterControl::KeyDown(uint16_t& key, TShiftState shift) {
  TcxControl::KeyDown(key, shift);
  switch (key) {
    case VK_TAB:
      // Ctrl+Tab leaves the control, backwards with Shift, because plain Tab is used up by the
      // walk over the rows.
      if (shift.Contains(ssCtrl)) {
        if (Parent()) Parent()->SelectNext(this, !shift.Contains(ssShift), true);
      } else if (!shift.Contains(ssAlt)) {
        FocusByTab(shift);
      }
      key = 0;
      break;
    case VK_LEFT: FocusPrev(false); break;
    case VK_RIGHT: FocusNext(false); break;
    case VK_UP: FocusUp(false); break;
    case VK_DOWN: FocusDown(false); break;
    case VK_INSERT: AddCondition(FFocused.Row); break;
    case VK_DELETE:
      // Delete needs Ctrl here as it does in the value editor, while Insert works with or without
      // it.
      if (shift.Contains(ssCtrl)) RemoveFocused();
      break;
    default: break;
  }
}

void TcxCustomFilterControl::KeyPress(wchar_t& key) {
  TcxControl::KeyPress(key);
  if (key == L'\r' || key == L' ') {
    ActOnFocused(false);
  } else if (key != 0 && key != 27 && FFocused.HitTest == fhtValue) {
    wchar_t typed = key;
    // Typing on a value opens its editor and hands over the character, so the first keystroke is
    // not lost. Escape (27) is kept out above.
    EditValue(1, typed);
  }
}

void TcxCustomFilterControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxControl::MouseDown(button, shift, x, y);
  if (!HasItems()) return;
  HitTest(shift, Point(x, y), FHot);
  // Other buttons, and clicks while a menu, list or editor is open, refresh the hot part but leave
  // the focus alone.
  if (FHot.HitTest == fhtNone || FState != fcsNormal || button != mbLeft) return;
  // Copies the shift state and position along with the part; EditValue passes them to the editor.
  FFocused = FHot;
  MakeFocusedVisible();
  ActOnFocused(true);
}

void TcxCustomFilterControl::InvalidateRowOf(TcxCustomRowViewInfo* row) {
  // The pointer is looked up in the list before it is used, so a row no longer listed is skipped.
  if (!row || FRows->IndexOf(row) < 0) return;
  FViewInfo->RecalculateRow(row);
  InvalidateRect(row->RowRect, false);
}

void TcxCustomFilterControl::RefreshAddConditionState() {
  TcxButtonState old = FViewInfo->AddConditionButtonState;
  FViewInfo->CalculateAddConditionState();
  FViewInfo->CalculateFocusRect();
  // Repaints the caption only when its state changed, which spares a repaint on each pointer move.
  if (old != FViewInfo->AddConditionButtonState) InvalidateRect(FViewInfo->AddConditionRect, false);
}

void TcxCustomFilterControl::MouseMove(TShiftState shift, int x, int y) {
  TcxControl::MouseMove(shift, x, y);
  if (!HandleAllocated() || FViewInfo->RowHeight == 0) return;
  cxStartMouseTracking(this, GetFullClientRect(), this);
  TcxFilterControlHitInfo old = FHot;
  HitTest(shift, Point(x, y), FHot);
  // Set before the early returns below, since the hand cursor applies to parts that have no hot
  // look of their own as well.
  SetCursor(CanHotTrack() && FHot.HitTest != fhtNone ? crHandPoint : crDefault);
  if (!ChangesLookWhenHot(old.HitTest) && !ChangesLookWhenHot(FHot.HitTest)) return;
  if (old.Row != FHot.Row) {
    if (ChangesLookWhenHot(old.HitTest)) InvalidateRowOf(old.Row);
    // The pointer went to a part without a hot look in another row: the old row is already
    // repainted and the new one looks the same as before.
    if (!ChangesLookWhenHot(FHot.HitTest)) {
      RefreshAddConditionState();
      return;
    }
  } else if (old.HitTest == FHot.HitTest && old.ValueIndex == FHot.ValueIndex) {
    // Moving about within one value repaints nothing; going from value 0 to value 1 of the same
    // row repaints that row once.
    return;
  }
  // Over the add-condition caption there may be no row; InvalidateRowOf then does nothing and the
  // next call updates the caption.
  InvalidateRowOf(FHot.Row);
  RefreshAddConditionState();
}

}  // namespace tarnel::editors_ext
