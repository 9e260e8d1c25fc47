// Data sources and data links: how controls and detail datasets follow a
// dataset. A data source connects one dataset to any number of data links;
// each link sees a window of the dataset's record buffers and hears the
// dataset's events through overridable notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/db/dbtypes.h"

class TBasicAction;
class TDataLink;
class TDataSet;
class TField;

using TDataChangeEvent = TEventHandler<void(TObject* Sender, TField* Field)>;

// The link between a dataset and the data links (controls, detail
// datasets) that show it. While Enabled, its State follows the dataset's;
// it passes the dataset's events to its links, non-visual links (details)
// before visual ones.
class TDataSource : public TComponent {
  DECLARE_CLASS(TDataSource, TComponent)
public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Raises EDatabaseError "Circular datalinks are not allowed" when the
  // dataset's masters lead back to this data source.
  void SetDataSet(TDataSet* value);
  bool Enabled() const { return FEnabled; }
  // Links hear deDisabledStateChange: info 0 before the source is
  // disabled, 1 after it is enabled again.
  void SetEnabled(bool value);
  // A link that wants to edit may put the dataset into edit state.
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool value) { FAutoEdit = value; }
  TDataSetState State() const { return FState; }
  // Puts the dataset into edit state when AutoEdit and browsing.
  void Edit();
  // True when `dataSet`'s master sources lead to this data source.
  bool IsLinkedTo(TDataSet* dataSet);
  const std::vector<TDataLink*>& DataLinks() const { return FDataLinks; }

  TNotifyEvent OnStateChange;
  // After record, dataset, scroll and layout changes; Field is the changed
  // field for deFieldChange, else nullptr.
  TDataChangeEvent OnDataChange;
  TNotifyEvent OnUpdateData;

  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);
  void DataEvent(TDataEvent event, intptr_t info);
  void NotifyDataLinks(TDataEvent event, intptr_t info);
  void SetState(TDataSetState value);
  void UpdateState();

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FDataLinks;
  bool FEnabled = true;
  bool FAutoEdit = true;
  TDataSetState FState = dsInactive;
};

// One view of a dataset through a data source.
//
// The buffer window. A link shows BufferCount records (default 1); the
// dataset keeps at least as many buffers as its largest link wants. The
// window holds the dataset's active record; ActiveRecord is that record's
// row in the window (0 .. RecordCount-1) and can be set to read another
// row's fields; RecordCount is the number of records in the window. When
// the active record leaves the window, the window moves just far enough
// to hold it again, and never starts so late that it shows fewer records
// than the dataset has buffered.
//
// Notifications (all overridable): ActiveChanged when the link becomes
// (in)active; DataSetChanged on a change of the whole dataset;
// DataSetScrolled(distance) on a scroll, with how many rows the window
// moved (negative: towards the start); LayoutChanged; RecordChanged(field)
// for a field change or (nullptr) a record change; EditingChanged;
// UpdateData before a post (write pending values); CheckBrowseMode;
// FocusControl; and DataEvent, which sees every event first.
class TDataLink : public TPersistent {
  DECLARE_CLASS(TDataLink, TPersistent)
public:
  TDataLink();
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  // A fixed data source cannot be changed (EDatabaseError).
  bool DataSourceFixed() const { return FDataSourceFixed; }
  void SetDataSourceFixed(bool value) { FDataSourceFixed = value; }
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // Visual links (controls) hear events after non-visual ones (details).
  bool VisualControl() const { return FVisualControl; }
  void SetVisualControl(bool value) { FVisualControl = value; }

  int ActiveRecord() const { return GetActiveRecord(); }
  // Raises EDatabaseError for a row outside the window.
  void SetActiveRecord(int value) { SetActiveRecordImpl(value); }
  int BufferCount() const { return GetBufferCount(); }
  // 1 .. 1024; raises EDatabaseError otherwise.
  void SetBufferCount(int value) { SetBufferCountImpl(value); }
  int RecordCount() const { return GetRecordCount(); }
  bool BOF() const;
  bool Eof() const;

  // Asks the data source to edit (AutoEdit); true when editing.
  bool Edit();
  // UpdateData with record changes ignored meanwhile.
  void UpdateRecord();
  int MoveBy(int distance);

  // A data-aware control's actions act on its data source (dataset
  // actions); false when there is none or it does not handle the action.
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);

protected:
  friend class TDataSource;
  friend class TDataSet;

  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataEvent(TDataEvent event, intptr_t info);
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int) { DataSetChanged(); }
  virtual void EditingChanged() {}
  // `field` points to the field to focus; clear it when focused.
  virtual void FocusControl(TField** field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField*) {}
  virtual void UpdateData() {}
  virtual int GetActiveRecord() const;
  virtual void SetActiveRecordImpl(int value);
  virtual int GetBufferCount() const { return FBufferCount; }
  virtual void SetBufferCountImpl(int value);
  virtual int GetRecordCount() const;

private:
  void SetActive(bool value);
  void SetEditing(bool value);
  void UpdateState();
  // Moves the window so that it holds the active record and starts no
  // later than needed, from `first`; returns how far it moved.
  int Reposition(int first);

  TDataSource* FDataSource = nullptr;
  int FFirstRecord = 0;
  int FBufferCount = 1;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
  bool FVisualControl = false;
  bool FDataSourceFixed = false;
};

// A link through which a detail dataset follows its master.
class TDetailDataLink : public TDataLink {
  DECLARE_CLASS(TDetailDataLink, TDataLink)
public:
  TDataSet* DetailDataSet() const { return GetDetailDataSet(); }

protected:
  virtual TDataSet* GetDetailDataSet() const { return nullptr; }
};

// A detail link that watches the master fields named by FieldNames and
// calls OnMasterChange when one of them (or the master record) changes,
// OnMasterDisable when the master closes or has none of the fields.
class TMasterDataLink : public TDetailDataLink {
  DECLARE_CLASS(TMasterDataLink, TDetailDataLink)
public:
  explicit TMasterDataLink(TDataSet* dataSet);

  const std::string& FieldNames() const { return FFieldNames; }
  void SetFieldNames(const std::string& value);
  const std::vector<TField*>& Fields() const { return FFields; }

  TNotifyEvent OnMasterChange;
  TNotifyEvent OnMasterDisable;

protected:
  TDataSet* GetDetailDataSet() const override { return FDataSet; }
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;

private:
  TDataSet* FDataSet;
  std::string FFieldNames;
  std::vector<TField*> FFields;
};
