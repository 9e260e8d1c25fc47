// A small editor for the tests: its text is a field, and the protected
// key and focus routines are open to the tests.
#pragma once

#include <string>
#include <vector>

#include "editors/core/customedit.h"
#include "editors/core/editdatabinding.h"
#include "editors/styles/editstyle.h"
#include "editors/properties/tests/edittesting.h"

using namespace tarnel::editors;

// Properties whose class-level answers a test sets per object.
class TTestEditorProperties : public TTestEditProperties {
  DECLARE_CLASS(TTestEditorProperties, TTestEditProperties)
public:
  using TTestEditProperties::TTestEditProperties;
  // Each of these answers reads a public field at the moment of the call, so a test can change one
  // on a live object and the next question sees it.
  bool CanCompareEditValues() const override { return Compares; }
  bool NotifiesChangeItself() const override { return NotifiesItself; }
  bool CanResetEditValue() const override { return Resets; }
  bool WantsTabKey() const override { return WantsTab; }
  bool HandlesNavigationKeys() const override { return HandlesNavigation; }
  TClass GetEditClass() const override;
  bool Compares = true;
  bool NotifiesItself = false;
  bool Resets = true;
  bool WantsTab = false;
  bool HandlesNavigation = false;
};

// Records what the editor posts to its data.
class TTestDataBinding : public TcxEditDataBinding {
  DECLARE_CLASS(TTestDataBinding, TcxEditDataBinding)
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  void SetStoredValue(const Variant& value) override {
    // Null is written as the word "null" so that a posted null shows up as an entry of its own,
    // apart from an empty string. Entries stay in posting order.
    Stored.push_back(VarIsNull(value) ? "null" : value.AsString());
  }
  std::vector<std::string> Stored;
};

class TTestEdit : public TcxCustomEdit {
  DECLARE_CLASS(TTestEdit, TcxCustomEdit)
public:
  using TcxCustomEdit::TcxCustomEdit;
  // The casts in Binding() and Props() are unchecked and rely on this answer and the next: a class
  // returned here must be, or derive from, the one cast to.
  TClass GetPropertiesClass() const override { return &TTestEditorProperties::StaticClass(); }
  TClass GetDataBindingClass() const override { return &TTestDataBinding::StaticClass(); }
  TTestDataBinding* Binding() { return static_cast<TTestDataBinding*>(DataBinding()); }
  TTestEditorProperties* Props() { return static_cast<TTestEditorProperties*>(ActiveProperties()); }
  std::string InternalGetText() override { return Text; }
  void InternalSetDisplayValue(const Variant& value) override { Text = value.AsString(); }
  bool CanKeyPressModifyEdit(wchar_t) override { return true; }
  // Of the key-down codes only 46 counts as changing the text, while every character passed to
  // CanKeyPressModifyEdit does.
  bool CanKeyDownModifyEdit(uint16_t key, TShiftState) override { return key == 46; }
  void PropertiesChanged(TObject* sender) override {
    // Counted before the base runs, and the base must still run for the editor to react to its
    // properties.
    ++PropertiesChanges;
    TcxCustomEdit::PropertiesChanged(sender);
  }
  // This and the next three overrides only record the call. The base is not run, so SelectAll
  // selects nothing here.
  void InitializeEditData() override { ++EditDataInitializations; }
  void SelectAll() override { ++SelectAlls; }
  void DoButtonDown(int index) override { ButtonLog.push_back("down " + std::to_string(index)); }
  void DoButtonUp(int index) override { ButtonLog.push_back("up " + std::to_string(index)); }
  // With RefusedKey left at 0 every real character is forwarded; a test sets it to have a single
  // one held back.
  bool CanForwardActivationKey(wchar_t key) override { return key != RefusedKey; }
  std::vector<std::string> ButtonLog;
  wchar_t RefusedKey = 0;
  // The user types: the text changes as the inner control would report.
  void Type(const std::string& text) {
    // Sets the field directly instead of through InternalSetDisplayValue, then marks the edit as
    // modified, since a bare change of Text would not count as the user's.
    Text = text;
    SetModifiedAfterEnter(true);
  }
  using TcxCustomEdit::DoEditKeyDown;
  using TcxCustomEdit::DoExit;
  using TcxCustomEdit::KeyDown;
  using TcxCustomEdit::KeyPress;
  using TcxCustomEdit::LockChangeEvents;
  using TcxCustomEdit::AsUserAction;
  TcxCustomEditStyle* Style() const { return TcxCustomEdit::Style(); }
  std::string Text;
  int PropertiesChanges = 0;
  int EditDataInitializations = 0;
  int SelectAlls = 0;
};

// A repository item of the test editor's properties.
class TTestEditorItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TTestEditorItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetPropertiesClass() const override { return &TTestEditorProperties::StaticClass(); }
};
