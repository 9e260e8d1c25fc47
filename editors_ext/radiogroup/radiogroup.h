// The radio group editor: its value is chosen among its items, stand-alone
// as a group box holding one radio button an item; its items, settings and
// style.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/core/customedit.h"
#include "editors/core/editdatabinding.h"
#include "editors/properties/editproperties.h"
#include "editors/styles/editstyle.h"
#include "editors_ext/radiogroup/radiobutton.h"
#include "platform/classes/collection.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomRadioGroup;

// One choice: its caption and the value it stands for (Null: the caption).
class TcxRadioGroupItem : public TCollectionItem {
  DECLARE_CLASS(TcxRadioGroupItem, TCollectionItem)
public:
  explicit TcxRadioGroupItem(TCollection* collection);
  void Assign(TPersistent* source) override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& value);
  bool IsValueStored() const { return !VarIsNull(FValue); }

private:
  std::string FCaption;
  Variant FValue;
};

class TcxRadioGroupItems : public TOwnedCollection {
  DECLARE_CLASS(TcxRadioGroupItems, TOwnedCollection)
public:
  using CreateArgType = TPersistent;
  explicit TcxRadioGroupItems(TPersistent* owner);
  TcxRadioGroupItem* Items(int index) const { return static_cast<TcxRadioGroupItem*>(TCollection::Items(index)); }
  TcxRadioGroupItem* Add() { return static_cast<TcxRadioGroupItem*>(TCollection::Add()); }

protected:
  // Every change is a change of the properties.
  void Update(TCollectionItem* item) override;
};

class TcxCustomRadioGroupProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomRadioGroupProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomRadioGroupProperties(TPersistent* owner);
  ~TcxCustomRadioGroupProperties() override;
  // Columns, the value of no choice, the items, word wrap and the
  // horizontal alignment, in one update.
  void Assign(TPersistent* source) override;

  int Columns() const { return FColumns; }
  // Values below 1 become 1.
  void SetColumns(int value);
  const std::string& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const std::string& value);
  bool IsDefaultCaptionStored() const;
  const Variant& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& value);
  bool IsDefaultValueStored() const { return !VarIsNull(FDefaultValue); }
  TcxRadioGroupItems* Items() const { return FItems.get(); }
  void SetItems(TcxRadioGroupItems* value) { FItems->Assign(value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);

  // Items fill the columns one after another, each `rows` high.
  int GetColumnCount() const;
  int GetRowCount() const;

  // The index of the first item the value selects, -1 for none: an item
  // without a value by its caption, the others by value.
  int IndexOfValue(const Variant& editValue) const;
  // The value an index stands for; -1 gives DefaultValue.
  Variant ValueOfIndex(int index) const;

  bool CanCompareEditValues() const override { return true; }
  bool NotifiesChangeItself() const override { return true; }
  bool CanResetEditValue() const override { return true; }
  TClass GetEditClass() const override;
  TClass GetStyleClass() const override;
  TClass GetViewInfoClass() const override;
  TClass GetViewDataClass() const override;
  TcxEditCapabilities GetEditCapabilities() const override;
  std::string GetDisplayText(const Variant& editValue, bool fullText = false) override;
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;

private:
  int FColumns = 1;
  std::string FDefaultCaption;
  Variant FDefaultValue;
  std::unique_ptr<TcxRadioGroupItems> FItems;
  bool FWordWrap = false;
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  DECLARE_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

// The group's style: a stand-alone group takes its parent's colour.
class TcxRadioGroupStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxRadioGroupStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  TColor GetDefaultColor() const override;
  void RestoreDefaults() override;
};

// What an in-place group keeps between its activations: the item to focus.
class TcxCustomRadioGroupData : public TcxCustomEditData {
  DECLARE_CLASS(TcxCustomRadioGroupData, TcxCustomEditData)
public:
  using TcxCustomEditData::TcxCustomEditData;
  int32_t FocusedItem = 0;
};

// The radio button of one item.
class TcxCustomRadioGroupButton : public TcxRadioButton {
  DECLARE_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
public:
  explicit TcxCustomRadioGroupButton(TcxCustomRadioGroup* group);
  ~TcxCustomRadioGroupButton() override;
  TcxCustomRadioGroup* Group() const { return FGroup; }
  bool IsInplaceButton() const override;
  int Column = 0;
  int Row = 0;

protected:
  void WndProc(TMessage& message) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;

private:
  TcxCustomRadioGroup* FGroup;
  bool FInClick = false;
};

// A private message: focus the button of the item in WParam.
constexpr uint32_t CM_CXRADIOGROUPFOCUSITEM = 0x8000 + 0x0310;

class TcxCustomRadioGroup : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomRadioGroup, TcxCustomEdit)
public:
  explicit TcxCustomRadioGroup(TComponent* owner);
  ~TcxCustomRadioGroup() override;

  TcxRadioGroupProperties* Properties() { return static_cast<TcxRadioGroupProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxRadioGroupProperties* value) { TcxCustomEdit::Properties()->Assign(value); }
  TcxCustomRadioGroupProperties* ActiveRadioGroupProperties() {
    return static_cast<TcxCustomRadioGroupProperties*>(ActiveProperties());
  }
  TClass GetPropertiesClass() const override;
  TClass GetEditDataClass() const override { return &TcxCustomRadioGroupData::StaticClass(); }

  int ItemIndex() const { return FItemIndex; }
  // Clamped to -1 .. count - 1; a new index sets the edit value.
  void SetItemIndex(int value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);

  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TcxCustomRadioGroupButton* Buttons(int index) const { return FButtons[index]; }
  // The index of a button of the group, or -1.
  int IndexOfButton(const TcxRadioButton* button) const;
  // The group or one of its buttons has the focus.
  bool Focused();

  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  void Clear() override { SetItemIndex(-1); }
  void SetName(const std::string& newName) override;
  void GetTabOrderList(std::vector<TWinControl*>& list) override;

  // Buttons to the items: made or freed at the end, laid out by a refresh,
  // captions and looks set, the current item's button checked.
  void UpdateButtons();
  // Each button takes its item's column, row, bounds and background from
  // the view info, so the buttons stand where the view lays the items out.
  void ArrangeButtons();

  // What a button of the group passes on.
  void ButtonClicked(TcxCustomRadioGroupButton* button);
  void ButtonFocused(TcxCustomRadioGroupButton* button);
  void ButtonLeft(TcxCustomRadioGroupButton* button);
  bool ButtonKeyDown(TcxCustomRadioGroupButton* button, uint16_t& key, TShiftState shift);

protected:
  void InternalSetEditValue(const Variant& value, bool validateEditValue) override;
  // The base refresh, then the buttons to the new layout.
  bool RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) override;
  void ApplyStyle() override;
  void PropertiesChanged(TObject* sender) override;
  void DoEditKeyDown(uint16_t& key, TShiftState shift) override;
  void CreateWnd() override;
  void Loaded() override;
  void Paint() override;
  void DefineProperties(TFiler& filer) override;
  virtual void PaintFrame(TcxCanvas* canvas);

private:
  void CheckButton(int index);
  void CMFocusItem(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMDialogChar(TMessage& m);

  std::vector<TcxCustomRadioGroupButton*> FButtons;
  int FItemIndex = -1;
  std::string FCaption;
  bool FCaptionSet = false;
  bool FChecking = false;
  bool FFocusingButton = false;
  bool FDestroyingButtons = false;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
  DECLARE_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
};

}  // namespace tarnel::editors_ext
