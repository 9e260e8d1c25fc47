// The MRU edit and its properties.
#include "editors_ext/mruedit/mruedit.h"

#include "editors/masks/maskeditproperties.h"
#include "editors/styles/editbuttons.h"
#include "editors_ext/extbase/extsettings.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Keeps the recently used texts of a combo box in its own item list. The properties class holds
// the limit and the ellipsis button, while the edit decides when a text is worth keeping: on
// leaving with a changed text, or on posting. Both ways end in AddItem, which reorders the items
// and has the properties cut them to the limit. Both classes rely on the ellipsis button being at
// index 1 of the button collection, behind the drop-down button.
IMPLEMENT_CLASS(TcxCustomMRUEditProperties)

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* owner) : TcxCustomComboBoxProperties(owner) {
  // The inherited constructor has already made the drop-down button at index 0, so this one gets
  // index 1.
  TcxEditButton* button = Buttons()->Add();
  SetGlyphButtonIndex(1);
  button->SetKind(bkEllipsis);
  button->SetDefault(true);
  // Lets the user type texts that are not yet in the list; the published default below names the
  // same style.
  SetDropDownListStyle(lsEditList);
}

void TcxCustomMRUEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomMRUEditProperties*>(source);
  if (!other) {
    TcxCustomComboBoxProperties::Assign(source);
    return;
  }
  // One update spans the inherited settings and the ones set here, so that listeners see a single
  // change.
  BeginUpdate();
  try {
    TcxCustomComboBoxProperties::Assign(source);
    // The setter is used rather than the field, so a lower limit also cuts the items held here.
    SetMaxItemCount(other->FMaxItemCount);
    SetShowEllipsis(other->FShowEllipsis);
    OnButtonClick = other->OnButtonClick;
  } catch (...) {
    // The update must be closed on failure too, or the object would stay locked; false ends it
    // without reporting a change.
    EndUpdate(false);
    throw;
  }
  EndUpdate();
}

void TcxCustomMRUEditProperties::CopyItemsTo(TcxCustomEditProperties* target) {
  auto* other = dynamic_cast<TcxCustomMRUEditProperties*>(target);
  // An object of another class is left alone, and so is this object itself, as there is nothing to
  // copy.
  if (other && other != this) other->Items()->Assign(Items());
}

void TcxCustomMRUEditProperties::SetMaxItemCount(int value) {
  // Clamped before the comparison, so -5 on an unlimited list counts as 0 and returns without a
  // change.
  value = value < 0 ? 0 : value;
  if (value == FMaxItemCount) return;
  FMaxItemCount = value;
  // Cuts before Changed, so listeners already find the shortened list.
  CutItems();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool value) {
  if (value == FShowEllipsis) return;
  FShowEllipsis = value;
  BeginUpdate();
  try {
    Buttons()->Items(1)->SetVisible(value);
    // The glyph must sit on a visible button, so it moves to index 0 when the ellipsis is hidden.
    SetGlyphButtonIndex(value ? 1 : 0);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate();
}

void TcxCustomMRUEditProperties::CutItems() {
  // Deletes from the end, where the oldest texts are when the list is in order of use. With limit
  // 3, the items D, A, B, C lose C. A limit of 0 skips the loop.
  TStrings* items = Items();
  while (FMaxItemCount > 0 && items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

// The combo box's settings less Sorted (a sorted list would lose the
// order of use); the items are published as LookupItems.
IMPLEMENT_PUBLISHED_CLASS(TcxMRUEditProperties) {
  using C = TcxCustomMRUEditProperties;
  cxPublishEditProperties(p, {"Alignment", "AutoSelect", "BeepOnError"});
  cxPublishDropDownEditProperties(p, {"ButtonGlyph"});
  cxPublishMaskEditProperties(p, {"CaseInsensitive", "CharCase"});
  cxPublishEditProperties(p, {"ClickKey"});
  p.Property("DropDownAutoWidth", &C::DropDownAutoWidth, &C::SetDropDownAutoWidth).Default(true);
  // Agrees with the style that the constructor sets; change both together.
  p.Property("DropDownListStyle", &C::DropDownListStyle, &C::SetDropDownListStyle).Default(lsEditList);
  p.Property("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(8);
  p.Property("DropDownSizeable", &C::DropDownSizeable, &C::SetDropDownSizeable).Default(false);
  p.Property("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  cxPublishMaskEditProperties(p, {"EchoMode", "HideSelection", "IgnoreMaskBlank"});
  cxPublishDropDownEditProperties(p, {"ImmediateDropDown"});
  cxPublishEditProperties(p, {"ImmediatePost"});
  cxPublishMaskEditProperties(p, {"ImmediateUpdateText"});
  p.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  p.Property("LookupItems", &C::LookupItems, &C::SetLookupItems);
  cxPublishMaskEditProperties(p, {"MaskKind", "EditMask", "MaxLength"});
  p.Property("MaxItemCount", &C::MaxItemCount, &C::SetMaxItemCount).Default(0);
  cxPublishMaskEditProperties(p, {"OEMConvert"});
  cxPublishDropDownEditProperties(p, {"PopupAlignment"});
  cxPublishEditProperties(p, {"ReadOnly"});
  p.Property("Revertable", &C::Revertable, &C::SetRevertable).Default(false);
  p.Property("ShowEllipsis", &C::ShowEllipsis, &C::SetShowEllipsis).Default(true);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing"});
  p.Event("OnButtonClick", &C::OnButtonClick);
  cxPublishEditProperties(p, {"OnChange"});
  cxPublishDropDownEditProperties(p, {"OnCloseUp"});
  p.Event("OnDrawItem", &C::OnDrawItem);
  cxPublishEditProperties(p, {"OnEditValueChanged"});
  cxPublishDropDownEditProperties(p, {"OnInitPopup"});
  p.Event("OnMeasureItem", &C::OnMeasureItem);
  cxPublishDropDownEditProperties(p, {"OnPopup"});
  cxPublishEditProperties(p, {"OnValidate"});
}
IMPLEMENT_CLASS(TcxCustomMRUEdit)

TClass TcxCustomMRUEditProperties::GetEditClass() const { return &TcxCustomMRUEdit::StaticClass(); }

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* owner) : TcxCustomComboBox(owner) {}

// The class named here must derive from TcxCustomMRUEditProperties, because ActiveProperties casts
// to it without a check.
TClass TcxCustomMRUEdit::GetPropertiesClass() const { return &TcxMRUEditProperties::StaticClass(); }

void TcxCustomMRUEdit::AddItem(const std::string& text) {
  if (text.empty()) return;
  TcxCustomMRUEditProperties* properties = ActiveProperties();
  TStrings* items = properties->Items();
  // The search ignores letter case, so "b" finds "B", and the item keeps its stored spelling.
  int index = items->IndexOf(text);
  if (properties->Sorted()) {
    // A sorted list has no top: a new text goes in at its place.
    if (index < 0) {
      items->Add(text);
      properties->CutItems();
    }
  } else if (index < 0) {
    // Inserting before cutting means the item dropped is the oldest one, not the new text.
    items->Insert(0, text);
    properties->CutItems();
  } else {
    // A move leaves the count as it was, so no cut is needed.
    items->Move(index, 0);
  }
}

void TcxCustomMRUEdit::DoEnter() {
  TcxCustomComboBox::DoEnter();
  // The text to compare with on leaving; read after the inherited call, when entering is done.
  FEnterText = Text();
}

bool TcxCustomMRUEdit::Deactivate() {
  // The inherited call goes first, so a text it changes is compared in its final form.
  bool result = TcxCustomComboBox::Deactivate();
  AddChangedText();
  return result;
}

// A standalone editor is left through its focus, an in-place one through
// Deactivate; both keep the text when it changed since entering.
void TcxCustomMRUEdit::DoExit() {
  TcxCustomComboBox::DoExit();
  AddChangedText();
}

void TcxCustomMRUEdit::AddChangedText() {
  std::string text = Text();
  // The comparison is exact, so "a" over an entered "A" counts as changed, though AddItem then
  // only moves "A" up. If both ways of leaving run, the second finds the text on top already and
  // changes nothing.
  if (text != FEnterText && CanModify()) AddItem(text);
}

void TcxCustomMRUEdit::BeginPosting() {
  TcxCustomComboBox::BeginPosting();
  // Unlike leaving, posting does not compare with the entered text, so posting an unchanged one
  // also moves it to the top.
  if (!IsPostingByLookup() && CanModify()) AddItem(Text());
}

void TcxCustomMRUEdit::PropertiesChanged(TObject* sender) {
  TcxCustomMRUEditProperties* properties = ActiveProperties();
  // Picks the same button index as SetShowEllipsis, so the glyph and its button kind stay in step.
  cxUpdateGlyphButtonKind(properties, properties->ShowEllipsis() ? 1 : 0);
  TcxCustomComboBox::PropertiesChanged(sender);
}

void TcxCustomMRUEdit::DoButtonClick(int buttonVisibleIndex) {
  TcxCustomComboBox::DoButtonClick(buttonVisibleIndex);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // The argument counts visible buttons only, while ButtonIndex is the place in the collection.
  // With the drop-down button hidden, the ellipsis has visible index 0 but ButtonIndex 1. The
  // range is checked before the button is read.
  if (buttonVisibleIndex < 0 || buttonVisibleIndex >= vi->ButtonCount() ||
      vi->Button(buttonVisibleIndex)->ButtonIndex != 1)
    return;
  if (ActiveProperties()->OnButtonClick) ActiveProperties()->OnButtonClick(this);
}

}  // namespace tarnel::editors_ext
