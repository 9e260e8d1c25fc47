// The lookup editor: a combo box whose value is a key and whose list is a
// control over a data controller. The text shown is the display text of
// the record holding the key in one column of the list (the list column);
// typing searches or incrementally filters that column. The list control,
// its data controller and the meaning of a key are hooks that descendants
// fill; here the key of a record is its record index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editors/combobox/combobox.h"
#include "editors/combobox/comboboxproperties.h"
#include "editors_ext/namespace.h"

namespace tarnel::datacontroller {
class TcxCustomDataController;
}

namespace tarnel::lookandfeel {
class TcxLookAndFeel;
}

namespace tarnel::editors_ext {

class TcxCustomLookupEdit;
class TcxCustomLookupEditProperties;

// The list's close-up event: the user picked a row (accept) or left it.
using TcxLookupListCloseUpEvent = std::function<void(TObject* Sender, bool AAccept)>;

// What the text editor machinery talks to: the current key, locating
// typed text in the list column, navigation, and the list's opening and
// closing. The current key is a Variant; the int key of the text editor
// machinery follows it as the key's record index (-1 for none), so its
// "did the key change" tests keep working.
class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
  DECLARE_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
public:
  using CreateArgType = TPersistent;
  explicit TcxCustomLookupEditLookupData(TPersistent* owner);

  TcxCustomLookupEdit* LookupEdit() const;
  TcxCustomLookupEditProperties* LookupProperties() const;
  TcxCustomDataController* DataController() const;
  int ListIndex() const;
  bool Visible() const { return FVisible; }

  // --- The interface ------------------------------------------------------------------------
  bool AdjustListSize(TSize& size) override;
  void CloseUp() override;
  void Deinitialize() override;
  void DropDown() override;
  void DroppedDown(const std::string& findText) override;
  bool HasItemText(const std::string& text) override;
  TWinControl* GetList() override;
  Variant GetCurrentKey() override { return FCurrentKey; }
  // The display text of the record with index key.
  void GetIndexText(int key, std::string& text) override;
  TSize CalculateListSize(const TSize& initialSize) override;
  void Navigate(TcxEditLookupDataGoDirection direction, bool cycle) override { Go(direction, cycle); }
  void InitializeListBox(TWinControl* parent) override { InitializeList(parent); }
  bool IsEmpty() override;
  bool IsMouseOverList(const TPoint& screenPoint) override;
  bool Locate(std::string& text, std::string& tail, bool next) override;
  void SetListBoxBounds(const TRect& r) override;
  void ListChanged() override {}
  void SelectItem() override;
  void SetCurrentKey(int key) override { SetCurrentKey(Variant(key)); }
  void SyncCurrentKey() override;
  int GetItemCount() override;
  std::string GetItem(int index) override;

  // --- Lookup operations --------------------------------------------------------------------
  virtual void SetCurrentKey(const Variant& key);
  virtual void DoCurrentKeyChanged();
  virtual void DoSelectItem();
  // The key of a record: here the record index itself.
  virtual void SetCurrentKeyByRecordIndex(int recordIndex);
  // The record a key names; -1 for none. Here the key is the index.
  virtual int GetRecordIndexByKey(const Variant& key);
  // Focuses the record the current key names.
  virtual void LocateCurrentKey();
  virtual void Go(TcxEditLookupDataGoDirection direction, bool circular);
  void InitializeList(TWinControl* parent);
  void ListClick();
  void ListCloseUp(TObject* sender, bool accept);
  void ListNotify() {}
  // A data controller exists, exactly one row is selected and it is the
  // focused one.
  bool IsFocusedRowSelected();
  bool LocateByText(const std::string& text);
  void ResetIncrementalFilter();
  void SyncList();
  void SyncListWithText();
  // The open list shrinks and grows with the filtered row count.
  void CheckListHeight();
  void SyncSelected(bool selected);

protected:
  // Holds the properties' lock count for a scope: the list data
  // controller's changes do not refresh the editors meanwhile.
  class TLock {
  public:
    explicit TLock(const TcxCustomLookupEditLookupData* data);
    ~TLock();
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

  private:
    TcxCustomLookupEditProperties* FProperties;
  };
  // The record the key stands for in the text editor machinery's int key.
  void FollowKeyRecord(int recordIndex);
  // Stores the key without looking for its record.
  void StoreCurrentKey(const Variant& key) { FCurrentKey = key; }
  void FocusRecord(int recordIndex);

private:
  Variant FCurrentKey;
  bool FVisible = false;
};

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomLookupEditProperties(TPersistent* owner);
  ~TcxCustomLookupEditProperties() override;
  // Inside one update: the combo box settings, the list field index
  // (unless the list is defined by a lookup) and IncrementalFiltering.
  void Assign(TPersistent* source) override;

  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool value) { SetPopupAutoSize(value); }
  int DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(int value) { SetPopupHeight(value); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool value);
  int ListFieldIndex() const { return GetListFieldIndex(); }
  int LockCount() const { return FLockCount; }
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool DataChangeRunning() const { return FDataChangeRunning; }
  // Lowers a stored index that no longer names a column to the last one.
  void CheckListFieldIndex();

  TClass GetEditClass() const override;
  TClass GetLookupDataClass() const override;
  // The display text when the key is the text itself, else the value.
  TcxDataEditValueSource GetDataValueSource(bool focused) const override;
  TcxEditCapabilities GetEditCapabilities() const override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() const override { return {}; }
  void PrepareDisplayValue(const Variant& editValue, Variant& displayValue, bool editFocused) override;
  bool IsLookupItemText(const std::string& text) const override;
  // Page Up, Page Down, Up and Down without Alt; Home and End with Ctrl.
  bool IsLookupNavigationKey(uint16_t key, TShiftState shift) const override;

  // --- Hooks of the list; neutral here ------------------------------------------------------
  virtual TWinControl* GetActiveControl() { return GetListControl(); }
  virtual bool CanAdjustListHeight() const { return true; }
  virtual int GetListColumnCount() const { return 0; }
  virtual TWinControl* GetListControl() { return nullptr; }
  virtual TcxCustomDataController* GetListDataController() const { return nullptr; }
  virtual int GetListColumnsWidth() { return 0; }
  virtual int GetNearestPopupHeight(int height) { return height; }
  virtual int GetPopupHeight(int rowCount) { return 0; }
  virtual bool IsMouseOverList(const TPoint& clientPoint) { return false; }
  virtual void DoListCloseUp() {}
  virtual void ListDroppedDown(const std::string& findText) {}
  virtual void SetListEvents(TcxLookupListCloseUpEvent closeUp, TNotifyEvent notify, TNotifyEvent click) {}
  virtual void InitializeList() {}
  virtual void SetListStyle(TcxLookAndFeel* lookAndFeel, TColor color, TFont* font) {}
  virtual void ListShowing() {}
  virtual void ListMakeFocusedRowVisible() {}
  virtual void ReleaseListMouse() {}
  virtual void RemoveListFromParent();
  virtual bool InternalIsDefinedByLookup() const { return false; }

  // --- List operations ----------------------------------------------------------------------
  virtual void LinkListDataController();
  virtual void UnlinkListDataController();
  // The record index of the first row from the top whose text in the item
  // equals text (or begins with it when partial), ignoring case; -1 when none.
  virtual int FindRowByText(int itemIndex, const std::string& text, bool partial) const;
  virtual int GetListFieldIndex() const { return FListFieldIndex; }
  virtual void GetDisplayTextByKey(const Variant& key, std::string& text) { text.clear(); }
  virtual bool GetIncrementalFiltering() const { return FIncrementalFiltering; }
  // The list column: ListFieldIndex when it names a column, else the last
  // column; -1 without columns.
  virtual int GetListIndex() const;
  virtual Variant GetEmptyKey() const { return Null(); }
  virtual void ListDataChanged();
  virtual bool IsDataChangedLocked() const { return FLockCount != 0; }
  virtual bool IsListLookupLocked() const;
  virtual bool IsDefinedByLookup() const { return InternalIsDefinedByLookup(); }
  // The key is the list column's text itself.
  virtual bool IsKeyListField() const { return false; }
  virtual void LockListDataController();
  virtual void UnlockListDataController();
  // Clamped to the columns (negative becomes 0).
  virtual void SetListFieldIndex(int value);

private:
  int32_t FListFieldIndex = 0;
  int32_t FLockCount = 0;
  bool FDataChangeRunning = false;
  bool FIncrementalFiltering = true;
  // The list data controller the notify handler was added to.
  TcxCustomDataController* FLinkedDataController = nullptr;
};

class TcxCustomLookupEdit : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
public:
  explicit TcxCustomLookupEdit(TComponent* owner);
  TcxCustomLookupEditProperties* ActiveProperties() {
    return static_cast<TcxCustomLookupEditProperties*>(TcxCustomComboBox::ActiveProperties());
  }
  TcxCustomLookupEditProperties* Properties() {
    return static_cast<TcxCustomLookupEditProperties*>(TcxCustomComboBox::Properties());
  }
  TcxCustomLookupEditLookupData* LookupData() const {
    return static_cast<TcxCustomLookupEditLookupData*>(TcxCustomDropDownEdit::LookupData());
  }
  TClass GetPropertiesClass() const override;
  // Display and edit values convert as for a focused editor.
  bool IsEditFocused() override { return true; }
  void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) override;
  Variant LookupKeyToEditValue(int key) override;
  void DropDown() override;

protected:
  void UpdateDisplayValue() override;
  void PropertiesChanged(TObject* sender) override;
  void ActivePropertiesChanging() override;
  void BeginPosting() override;
  void EndPosting() override;
};

}  // namespace tarnel::editors_ext
