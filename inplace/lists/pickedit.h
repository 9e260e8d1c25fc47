// The pick editor: a text editor with a drop-down list of strings. Typing
// completes the text from the list (the completed part selected), the
// arrow keys and the mouse wheel step through the list, a double click can
// cycle the value, and DropDownListStyle keeps the text to list items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/editors/dropdownedit.h"
#include "inplace/lists/listfill.h"
#include "inplace/namespace.h"

class TStrings;
class TStringList;

namespace tarnel::inplace {

class TdxPopupPickListBox;

class TdxInplacePickEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplacePickEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplacePickEdit(TComponent* owner);
  ~TdxInplacePickEdit() override;

  // Empties the text when the editor may modify it.
  virtual void ClearText();
  // Makes `text` the editor's text when it differs, and marks it modified.
  virtual void SetValueText(const std::string& text);

  // Ends a completion in progress (not while the editor sets its own text).
  void ResetCompletion();
  // The first item that starts with `text`, ignoring case; -1 for an empty
  // text, an empty list or no match.
  int FindItem(const std::string& text);

  bool CanDeleteText() const { return FCanDeleteText; }
  void SetCanDeleteText(bool value) { FCanDeleteText = value; }
  bool DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(bool value);
  TStrings* Items() const;
  // Takes `value`'s items unless they are the ones last taken and the
  // items have not changed since: the filled list stays.
  void SetItems(TStrings* value);
  // The same for a host that stamps its items (TdxItemsStamp): items handed
  // over again with the stamp they were taken with are kept without
  // comparing them.
  void SetItems(TStrings* value, uint64_t stamp);
  bool ItemsSorted() const { return FItemsSorted; }
  // Closes an open list without taking a value, then sorts (or stops
  // sorting) the items.
  void SetItemsSorted(bool value);
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool value) { FRevertable = value; }
  TdxPopupPickListBox* PickList() const { return FPickList; }

  // --- Protocol ----------------------------------------------------------------------------
  void SetEditValue(const Variant& value) override;
  void SetActive(bool value) override;
  void DoSetReadOnly(bool value) override;
  bool CanEditValue() override;
  bool CanRestoreText() override { return true; }
  void CloseUp(bool accept) override;
  void StepValue(int delta, bool cyclic) override;
  void DropDown() override;
  void SearchList(const std::string& text) override;

protected:
  void CreateWnd() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  // Completes the typed prefix from the items; true when an item matched.
  bool Complete();
  // Whether the selection holds the whole (non-empty) text.
  bool WholeTextSelected();
  // Around a change of the items: the open list's highlighted item is
  // noted, then the list follows the items.
  void NoteListChoice();
  void ListFollowsItems();

  bool FCanDeleteText = false;
  bool FDropDownListStyle = false;
  bool FFinding = false;
  std::string FFindText;
  int FItemIndex = -1;
  // The item the open list highlighted before its items changed.
  std::string FListChoice;
  std::unique_ptr<TStringList> FItems;
  // The items as SetItems last took them (sorted items stand in another
  // order), and whether FItems still holds them.
  std::unique_ptr<TStringList> FGivenItems;
  bool FItemsAsGiven = false;
  // The stamp FGivenItems came with; 0 once other items are given.
  uint64_t FGivenStamp = 0;
  TdxListFillCache FListFill;
  bool FItemsSorted = false;
  TdxPopupPickListBox* FPickList = nullptr;  // owned as a component
  // Held while the editor sets its own text, so that the completion in
  // progress survives it.
  int FRefreshLock = 0;
  bool FRevertable = false;
  // The first half of a character typed as a surrogate pair: the search
  // waits for the second, as it goes by whole characters.
  wchar_t FHighSurrogate = 0;
  // Set while the held first half goes on to the window after its pair
  // matched no item.
  bool FPassingHighSurrogate = false;
};

}  // namespace tarnel::inplace
