// The MRU editor.
#include "inplace/lists/mruedit.h"

#include "inplace/container/popupcontrol.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps a pick editor's list in order of recent use and adds a second button. When a modified edit
// is validated, ValidateEdit hands its text to AddMRUItem, which moves or inserts it and trims the
// list to FMaxItemCount. CalcButtons lays the extra button out from the flag CreateViewData
// copied, and button index 1 and Ctrl+Enter both end in DoEllipsisClick.
IMPLEMENT_CLASS(TdxMRUEditViewData)
IMPLEMENT_CLASS(TdxInplaceMRUEdit)

TdxInplaceMRUEdit::TdxInplaceMRUEdit(TComponent* owner) : TdxInplacePickEdit(owner) { SetImmediateDropDown(false); }

void TdxInplaceMRUEdit::DoEllipsisClick() {
  if (OnButtonClick) OnButtonClick(this);
}

void TdxInplaceMRUEdit::AddMRUItem(const std::string& s) {
  if (s.empty()) return;
  TStrings* items = Items();
  const int index = items->IndexOf(s);
  if (!ItemsSorted()) {
    if (index < 0) {
      items->Insert(0, s);
      TrimItems();
    } else if (index > 0) {
      items->Move(index, 0);
    }
    return;
  }
  // A sorted list has no top: the value goes to its place in the order.
  if (index >= 0) return;
  // With a maximum of 3 and a, b, c listed, adding d gives added = 3 and a count of 4. The last
  // item is the new one, so c at index 2 is deleted and added drops to 2.
  int added = items->Add(s);
  while (FMaxItemCount > 0 && items->Count() > FMaxItemCount) {
    int victim = items->Count() - 1;
    // The loop runs only with at least two items, so stepping back never goes below index 0.
    if (victim == added) --victim;
    items->Delete(victim);
    if (victim < added) --added;
  }
}

void TdxInplaceMRUEdit::TrimItems() {
  if (FMaxItemCount <= 0) return;
  TStrings* items = Items();
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

void TdxInplaceMRUEdit::SetMaxItemCount(int value) {
  if (value < 0) value = 0;
  if (value == FMaxItemCount) return;
  FMaxItemCount = value;
  TrimItems();
}

void TdxInplaceMRUEdit::SetShowEllipsis(bool value) {
  if (value == FShowEllipsis) return;
  FShowEllipsis = value;
  LayoutChanged();
}

void TdxInplaceMRUEdit::ValidateEdit() {
  // The inherited validation comes first: if it throws, the list stays as it was.
  TdxInplaceMaskEdit::ValidateEdit();
  if (!GetModified()) return;
  std::string value;
  GetValueText(value);
  AddMRUItem(value);
}

TdxEditViewData* TdxInplaceMRUEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplacePickEdit::CreateViewData(fromData);
  if (auto* data = dynamic_cast<TdxMRUEditViewData*>(viewData)) data->ShowEllipsis = FShowEllipsis;
  return viewData;
}

void TdxInplaceMRUEdit::CalcButtons(TdxDropDownEditViewData* viewData) {
  TdxInplacePickEdit::CalcButtons(viewData);
  auto* data = dynamic_cast<TdxMRUEditViewData*>(viewData);
  if (!data || !data->ShowEllipsis || viewData->ButtonCount < 1 || viewData->ButtonCount >= dxMaxEditButtons) return;
  const int count = viewData->ButtonCount;
  TdxEditButtonInfo& first = viewData->Buttons[0];
  TdxEditButtonInfo& added = viewData->Buttons[static_cast<size_t>(count)];
  added = TdxEditButtonInfo{};
  // After a single inherited button this is 1, the index that DoButtonDown and DoButtonClick test
  // for.
  added.Index = count;
  added.LeftAlignment = first.LeftAlignment;
  if (viewData->ButtonGlyph) {
    // The glyph moves to the new button; the first shows the arrow.
    added.Kind = bkGlyph;
    added.Glyph = viewData->ButtonGlyph;
    first.Kind = bkDown;
    first.Glyph = nullptr;
    // The first button's width was worked out for the glyph, so it is measured again as an arrow.
    first.Width = GetButtonWidth(viewData, first);
  } else {
    added.Kind = bkEllipsis;
  }
  added.Width = GetButtonWidth(viewData, added);
  viewData->ButtonCount = count + 1;
}

void TdxInplaceMRUEdit::DoButtonDown(bool fromClientArea, int index) {
  // The ellipsis button is pressed and drawn so, but opens no list.
  TdxInplacePickEdit::DoButtonDown(fromClientArea, index == 1 ? -1 : index);
}

void TdxInplaceMRUEdit::DoButtonClick(int index) {
  if (index == 1) DoEllipsisClick();
}

void TdxInplaceMRUEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // In place the container takes Enter (the key comes back cleared), yet
  // Ctrl+Enter still means the ellipsis button.
  const uint16_t pressed = key;
  TdxInplacePickEdit::KeyDown(key, shift);
  // CanEditValue is false in drop-down list style, so there the key does nothing while the button
  // still works.
  if (FShowEllipsis && pressed == VK_RETURN && shift.Contains(ssCtrl) && CanEditValue()) {
    // The key's character message may already be queued; it is removed before the handler runs so
    // that the window does not receive it afterwards.
    if (HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
    DoEllipsisClick();
  }
}

}  // namespace tarnel::inplace
