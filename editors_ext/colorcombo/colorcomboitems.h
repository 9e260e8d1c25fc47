// The colour combo's list entries: a colour with its description, and the
// collection of them the properties keep twice (items and recent colours).
#pragma once

#include <string>

#include "platform/classes/collection.h"
#include "platform/graphics/colors.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxColorComboBoxItem : public TCollectionItem {
  DECLARE_CLASS(TcxColorComboBoxItem, TCollectionItem)
public:
  explicit TcxColorComboBoxItem(TCollection* collection);
  // Colour, description and the custom flag.
  void Assign(TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& value);
  // False for an entry a prepared list put there.
  bool IsCustomColor() const { return FIsCustomColor; }
  void SetIsCustomColor(bool value) { FIsCustomColor = value; }
  // Only custom entries are streamed: a prepared list comes back from the
  // text that prepared it.
  bool IsStored() const override { return FIsCustomColor; }

private:
  bool IsDescriptionStored() const { return !FDescription.empty(); }
  TColor FColor = clBlack;
  std::string FDescription;
  bool FIsCustomColor = true;
};

// Colours kept once each by AddColor and InsertColor. A change reaches the
// owner's Changed only when the owner is colour-combo properties.
class TcxColorComboBoxItems : public TOwnedCollection {
  DECLARE_CLASS(TcxColorComboBoxItems, TOwnedCollection)
public:
  using CreateArgType = TPersistent;
  explicit TcxColorComboBoxItems(TPersistent* owner);

  TcxColorComboBoxItem* Items(int index) const { return static_cast<TcxColorComboBoxItem*>(TCollection::Items(index)); }
  virtual TcxColorComboBoxItem* FindColorItem(TColor color) const;
  // nullptr when the colour is already present.
  virtual TcxColorComboBoxItem* AddColor(TColor color, const std::string& description);
  virtual TcxColorComboBoxItem* InsertColor(int index, TColor color, const std::string& description);
  // The item at `from` ends up at `to` with its values.
  virtual void Move(int from, int to);
  // Deletes every item a prepared list added.
  virtual void ClearNonCustom();
  int GetIndexByColor(TColor color) const;
  // `defaultColor` for an index outside the list.
  TColor GetColorByIndex(int index, TColor defaultColor) const;

protected:
  void Update(TCollectionItem* item) override;
};

}  // namespace tarnel::editors_ext
