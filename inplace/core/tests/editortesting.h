// Editors and a container for the protocol's tests: the container answers
// as each test sets it and records what the editor hands it.
#pragma once

#include <string>
#include <vector>

#include "inplace/container/container.h"
#include "inplace/core/editdatadefinition.h"
#include "inplace/core/inplaceedit.h"

using namespace tarnel::inplace;

// Supplies the doubles the protocol's tests run against, steered by public fields and read back
// through counters and lists. The container stands at one end and answers the editor's questions;
// the stored value stands at the other, behind TDataEdit. Between them the editor classes build on
// each other: in place, then standalone, then standalone with data. A test sets the fields, drives
// the editor, and compares what was recorded.
class TTestContainer : public TCustomdxContainer {
  DECLARE_CLASS(TTestContainer, TCustomdxContainer)
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return Modify; }
  bool CanEditAcceptChar(wchar_t ch) override { return AcceptChars; }
  bool WantEditDblClick() override { return DblClicks; }
  bool WantEditTabs() override { return Tabs; }
  bool IsEditOutdated() override { return Outdated; }
  void EditFocusChanged() override { ++FocusChanges; }
  void FocusAdjacentColumn(bool prior) override { Adjacent.push_back(prior); }
  void KeyDown(uint16_t& key, TShiftState shift) override { ContainerKeys.push_back(key); }
  // The key is recorded before it may be swallowed, so EditKeys shows it in either case. Setting
  // it to 0 marks it as handled.
  void EditKeyDown(uint16_t& key, TShiftState shift) override {
    EditKeys.push_back(key);
    if (key == SwallowEditKey) key = 0;
  }

  bool Modify = true;
  bool AcceptChars = true;
  bool DblClicks = false;
  bool Tabs = false;
  bool Outdated = false;
  uint16_t SwallowEditKey = 0;
  int FocusChanges = 0;
  std::vector<bool> Adjacent;
  std::vector<uint16_t> ContainerKeys;
  std::vector<uint16_t> EditKeys;
};

// A base editor with its protected key path opened for the tests and its
// hooks counted.
class TTestEdit : public TdxInplaceEdit {
  DECLARE_CLASS(TTestEdit, TdxInplaceEdit)
public:
  using TdxInplaceEdit::TdxInplaceEdit;
  using TdxInplaceEdit::KeyDown;
  using TdxInplaceEdit::KeyPress;
  using TdxInplaceEdit::KeyUp;
  // Only claims an edit window; none is created, so tests can switch the rules that depend on it.
  bool HasEditWindow() override { return EditWindow; }
  void DoEditShown() override { ++Shown; }
  void SelectAll() override { ++Selections; }
  void HandleF2() override { ++F2s; }
  bool EditWindow = false;
  int Shown = 0;
  int Selections = 0;
  int F2s = 0;
};

// The same editor on a form of its own.
class TStandaloneEdit : public TTestEdit {
  DECLARE_CLASS(TStandaloneEdit, TTestEdit)
public:
  // While the base constructor runs, a virtual call to IsInplace does not reach the override
  // below, so the placement settings are applied again here.
  explicit TStandaloneEdit(TComponent* owner) : TTestEdit(owner) { ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
};

// A stored value of the tests' own.
class TTestDataDefinition : public TdxEditDataDefinition {
public:
  bool CanModify() override { return Modifiable; }
  bool CanEditValue() override { return Editable; }
  TAlignment Alignment() override { return DataAlignment; }
  bool ReadOnly() override { return IsReadOnly; }
  Variant DisplayValue() override { return Display; }
  Variant StoredValue() override { return Stored; }
  void Reset() override {
    ++Resets;
    if (OnReset) OnReset(this);
  }
  void StoreValue(const Variant& value) override { Posted.push_back(VarToStr(value)); }
  void UpdateRecord() override {
    if (FailUpdate) throw EdxEditInvalidInput("record refused");
  }
  bool Modifiable = true;
  bool Editable = true;
  bool FailUpdate = false;
  bool IsReadOnly = false;
  // Differs from the editor's own default, left, so a test can tell which of the two was used.
  TAlignment DataAlignment = taRightJustify;
  Variant Display;
  Variant Stored;
  int Resets = 0;
  std::vector<std::string> Posted;
};

class TDataEdit : public TStandaloneEdit {
  DECLARE_CLASS(TDataEdit, TStandaloneEdit)
public:
  using TStandaloneEdit::TStandaloneEdit;
  TdxEditDataDefinition* CreateDataDefinition() override { return new TTestDataDefinition; }
  // The cast holds because CreateDataDefinition above makes this type; an override returning
  // another type would break it.
  TTestDataDefinition* Data() { return static_cast<TTestDataDefinition*>(DataDefinition()); }
};
