// Combo boxes over the system's "COMBOBOX" window class: a list of strings
// (each with an object) shown below an edit field (csDropDown), always open
// under it (csSimple) or dropped down from a field that only shows the
// chosen item (csDropDownList).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/wincontrol.h"

class TStrings;
class TStringList;

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList };
DECLARE_ENUM_INFO(TComboBoxStyle)

// Items keep their strings and objects without a window too (while the
// form is read, or after the window went), and the window takes them over
// with the chosen item and the text when it is made; changing Style makes a
// new window. Index arguments outside the list raise EListError
// "List index out of bounds (<index>)" naming the combo box.
//
// OnChange fires when the user changes the text or picks another item, not
// when code sets ItemIndex or Text.
class TCustomComboBox : public TWinControl {
  DECLARE_CLASS(TCustomComboBox, TWinControl)
public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value);
  // The chosen item (-1 for none). Setting an index outside -1..Count-1
  // raises EListError; while a form is read the index waits for the items
  // and is checked once the whole form is there.
  int ItemIndex();
  void SetItemIndex(int value);
  // In a drop-down list the text is the chosen item's; setting it chooses
  // the item with that text ("" chooses none), and a text that is no item
  // raises EInvalidOperation. Otherwise it is the edit field's text.
  std::string Text();
  void SetText(const std::string& value);
  void Clear();
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // How many items the dropped list shows before it scrolls; at least 1
  // (EInvalidOperation otherwise).
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value);
  bool DroppedDown();
  void SetDroppedDown(bool value);

  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Loaded() override;
  virtual void Change();

private:
  friend class TComboBoxStrings;
  void CheckIndex(int index);
  // Makes the window tall enough for the dropped list to show
  // DropDownCount items: the system takes the list's height from the
  // window's requested height.
  void AdjustDropDown();
  // Sets the edit field's text without it counting as the user's change.
  void SetEditText(const std::string& value);
  void CNCommand(TMessage& m);
  void WMPaint(TMessage& m);

  std::unique_ptr<TStrings> FItems;
  // The items while there is no window.
  std::unique_ptr<TStringList> FSaved;
  int FSavedItemIndex = -1;
  // The index a form gives, checked once its items are read too.
  int FLoadedItemIndex = -1;
  int FDropDownCount = 8;
  TComboBoxStyle FStyle = csDropDown;
  bool FSettingText = false;
};

class TComboBox : public TCustomComboBox {
  DECLARE_CLASS(TComboBox, TCustomComboBox)
public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};
