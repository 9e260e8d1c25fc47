// Colour combo entries and their collection.
#include "editors_ext/colorcombo/colorcomboitems.h"

#include "editors_ext/colorcombo/colorcomboproperties.h"
#include "platform/rtl/typinfo.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Keeps the colour combo's entries and carries out the searches, insertions and moves on them. An
// entry's setters report a real change to the collection, whose Update passes it on to the owning
// properties' Changed. InsertColor, and AddColor through it, look the colour up first so that
// neither adds it twice; SetColor makes no such check. Edits of several steps sit between
// BeginUpdate and EndUpdate, so the owner is not told of a half-finished list.
IMPLEMENT_PUBLISHED_CLASS(TcxColorComboBoxItem) {
  p.Property("Color", &TcxColorComboBoxItem::Color, &TcxColorComboBoxItem::SetColor).Idents(ColorIdentifiers());
  p.Property("Description", &TcxColorComboBoxItem::Description, &TcxColorComboBoxItem::SetDescription)
      .Stored(&TcxColorComboBoxItem::IsDescriptionStored);
}

TcxColorComboBoxItem::TcxColorComboBoxItem(TCollection* collection) : TCollectionItem(collection) {}

void TcxColorComboBoxItem::Assign(TPersistent* source) {
  if (auto* item = dynamic_cast<TcxColorComboBoxItem*>(source)) {
    SetColor(item->FColor);
    SetDescription(item->FDescription);
    FIsCustomColor = item->FIsCustomColor;
    return;
  }
  TCollectionItem::Assign(source);
}

void TcxColorComboBoxItem::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed(false);
}

void TcxColorComboBoxItem::SetDescription(const std::string& value) {
  if (value == FDescription) return;
  FDescription = value;
  Changed(false);
}

IMPLEMENT_CLASS(TcxColorComboBoxItems)

TcxColorComboBoxItems::TcxColorComboBoxItems(TPersistent* owner)
    : TOwnedCollection(owner, &TcxColorComboBoxItem::StaticClass()) {}

TcxColorComboBoxItem* TcxColorComboBoxItems::FindColorItem(TColor color) const {
  int index = GetIndexByColor(color);
  return index < 0 ? nullptr : Items(index);
}

TcxColorComboBoxItem* TcxColorComboBoxItems::AddColor(TColor color, const std::string& description) {
  return InsertColor(Count(), color, description);
}

TcxColorComboBoxItem* TcxColorComboBoxItems::InsertColor(int index, TColor color, const std::string& description) {
  // A duplicate gives nullptr before the collection is touched, so a caller must test the result,
  // as SetPrepareInfo does before it sets the custom flag.
  if (FindColorItem(color)) return nullptr;
  BeginUpdate();
  auto* item = static_cast<TcxColorComboBoxItem*>(TCollection::Insert(index));
  item->SetColor(color);
  item->SetDescription(description);
  EndUpdate();
  return item;
}

void TcxColorComboBoxItems::Move(int from, int to) {
  if (from == to) return;
  BeginUpdate();
  // A new entry takes over the values and the old one is deleted, so a pointer to the moved item
  // does not survive. Move(2, 0) inserts at 0, finds the source now at 3, copies it and deletes 3.
  auto* item = static_cast<TcxColorComboBoxItem*>(TCollection::Insert(to));
  // Inserting in front of the source shifts it by one.
  int source = to <= from ? from + 1 : from;
  item->Assign(Items(source));
  Delete(source);
  EndUpdate();
}

void TcxColorComboBoxItems::ClearNonCustom() {
  BeginUpdate();
  // Runs backwards because a deletion shifts only the entries behind it, which have been visited
  // already.
  for (int i = Count() - 1; i >= 0; --i)
    if (!Items(i)->IsCustomColor()) Delete(i);
  EndUpdate();
}

int TcxColorComboBoxItems::GetIndexByColor(TColor color) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Color() == color) return i;
  return -1;
}

TColor TcxColorComboBoxItems::GetColorByIndex(int index, TColor defaultColor) const {
  return index >= 0 && index < Count() ? Items(index)->Color() : defaultColor;
}

void TcxColorComboBoxItems::Update(TCollectionItem*) {
  if (auto* properties = dynamic_cast<TcxCustomColorComboBoxProperties*>(GetOwner())) properties->Changed();
}

}  // namespace tarnel::editors_ext
