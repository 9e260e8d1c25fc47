// Shared by the column classes: the store-and-compare step of their
// setters, the settings several classes publish alike, the update bracket
// of copied settings and the storing of an edited cell text.
#pragma once

#include <string>

#include "inplace/container/container.h"
#include "platform/classes/alignment.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/typinfo.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

namespace dxtl_columns {

// Stores `value` into `field`; false when it was already there.
template <class T, class V>
bool Store(T& field, const V& value) {
  if (field == value) return false;
  field = value;
  return true;
}

// The popup settings a drop-down descendant publishes: its button glyph
// and where and how its popup shows.
template <class C>
void PublishPopupSettings(TPublisher<C>& p) {
  p.Property("ButtonGlyph", &C::ButtonGlyph, &C::SetButtonGlyph).Stored(&C::HasButtonGlyph);
  p.Property("PopupAlignment", &C::PopupAlignment, &C::PopupAlignment).Default(taLeftJustify);
  p.Property("PopupBorder", &C::PopupBorder, &C::PopupBorder).Default(pbDefault);
}

// The list settings of the image and pick columns.
template <class C>
void PublishDropDownSize(TPublisher<C>& p) {
  p.Property("DropDownRows", &C::DropDownRows, &C::DropDownRows).Default(7);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::DropDownWidth).Default(0);
}

// Runs `body` inside the owning control's update bracket, so that a
// column's settings copied one by one lay the control out once.
template <class F>
void InControlUpdate(TdxTreeListColumn* column, F&& body) {
  if (TCustomdxTreeListControl* control = column->OwnerControl()) control->WithUpdate(body);
  else body();
}

// Stores `text` as `column`'s cell of `node` and reads the cell's value
// back into `value`; nothing outside a control or without a node.
inline void StoreCellText(TdxTreeListColumn* column, TdxTreeListNode* node, const std::string& text, Variant& value) {
  TCustomdxTreeListControl* control = column->OwnerControl();
  if (!control || !node) return;
  control->SetNodeText(node, column->Index(), text);
  control->GetNodeValue(node, column->Index(), value);
}

// The editor open on a cell of `column`; nullptr when none is.
inline TdxInplaceEdit* OpenEditorOf(TdxTreeListColumn* column) {
  TCustomdxTreeListControl* control = column->OwnerControl();
  if (!control || !control->EditedNode() || control->EditedColumn() != column->Index()) return nullptr;
  return control->InplaceEditor();
}

} // namespace dxtl_columns

}  // namespace tarnel::treelist
