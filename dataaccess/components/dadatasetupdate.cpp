// Writing a dataset's changes to the server: update statements run through
// the internal update query, parameters filled from the record, and values
// the server returns copied back into it.
#include "dataaccess/components/dadataset.h"

#include "dataaccess/store/blob.h"
#include "dataaccess/components/daconnection.h"
#include "dataaccess/store/dataaccess_internal.h"
#include "dataaccess/components/damessages.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/components/updatesql.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/objectfields.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

namespace {

// Compares a checked column with the record's own value. Null and empty variants count as the
// same, and either differs from a real value: null against null is equal, null against 0 is not.
bool SameValues(const Variant& a, const Variant& b) {
  const bool aNull = VarIsNull(a) || VarIsEmpty(a);
  const bool bNull = VarIsNull(b) || VarIsEmpty(b);
  if (aNull || bNull) return aNull == bNull;
  try {
    return VarSameValue(a, b);
  } catch (const Exception&) {
    // Types that cannot be compared directly raise above, so their text forms decide instead.
    return VarToStr(a) == VarToStr(b);
  }
}

// Values of these types live outside the record but are read as values.
bool IsValueLike(uint16_t dataType) {
  // Both copy routines use this to pick the route: these types go through variants, while other
  // complex types have their shared object passed on by PutComplexValue.
  return dataType == dtVariant || dataType == dtExtString || dataType == dtExtVarBytes ||
         dataType == dtExtWideString;
}

// A read-only field made writable for one assignment, inside a temporary
// state so that controls do not see the flag change.
void AssignToField(TDataSet& dataSet, TField* field, const Variant& value) {
  if (!field->ReadOnly()) {
    field->SetValue(value);
    return;
  }
  TDataSetState saved = dataSet.SetTempState(dataSet.State());
  field->SetReadOnly(false);
  // The cleanup runs when the assignment raises as well, so the field is read-only again and the
  // saved state is back before the error leaves.
  WithFinally([&] { field->SetValue(value); },
              [&] {
                field->SetReadOnly(true);
                dataSet.RestoreState(saved);
              });
}

} // namespace

// --- Statement texts ----------------------------------------------------------------------

std::string TCustomDADataSet::GetInsertSQLText() { return FUpdateObject ? FUpdateObject->InsertSQL()->Text() : ""; }

// As with the other statement texts, having no update object gives an empty text, which makes
// PerformSQL return false without running anything.
std::string TCustomDADataSet::GetDeleteSQLText() { return FUpdateObject ? FUpdateObject->DeleteSQL()->Text() : ""; }

std::string TCustomDADataSet::GetUpdateSQLText() { return FUpdateObject ? FUpdateObject->ModifySQL()->Text() : ""; }

std::string TCustomDADataSet::GetRefreshSQLText() {
  return FUpdateObject ? FUpdateObject->RefreshSQL()->Text() : "";
}

// PerformSQL asks this after a statement that returned no row set. A refresh statement copies its
// parameters back whatever the answer.
bool TCustomDADataSet::NeedReturnParams() { return FOptions->ReturnParams(); }

// --- Writing records ---------------------------------------------------------------------

bool TCustomDADataSet::PerformInsert() {
  const bool done = PerformSQL(GetInsertSQLText(), {stInsert});
  // The hook runs only after an insert statement has really been executed, never for an empty
  // text.
  if (done) AssignInsertedRowId();
  return done;
}

bool TCustomDADataSet::PerformDelete() { return PerformSQL(GetDeleteSQLText(), {stDelete}); }

bool TCustomDADataSet::PerformUpdate() {
  const bool done = PerformSQL(GetUpdateSQLText(), {stUpdate});
  // An error in this refresh leaves through PerformUpdate at once, unlike the one after an insert,
  // which InternalPost holds back.
  if (done && FRefreshOptions.Contains(roAfterUpdate)) RefreshRecord();
  return done;
}

void TCustomDADataSet::DoPerformPost() {
  FPosting = true;
  // The flag must drop on failure too. Left set, it would make a later RefreshRecord write through
  // the fields and skip both the store update and the notice to the controls.
  WithFinally([&] { TMemDataSet::DoPerformPost(); }, [&] { FPosting = false; });
}

void TCustomDADataSet::InternalPost() {
  const bool inserting = State() == dsInsert;
  FPosting = true;
  WithFinally([&] { TMemDataSet::InternalPost(); }, [&] { FPosting = false; });
  // With cached updates the new record has not reached the server yet, so there is no row to read
  // back.
  if (!inserting || CachedUpdates() || !FRefreshOptions.Contains(roAfterInsert)) return;
  // The record is on the server and in the store by now: a failing refresh
  // must not leave it in insert state, where posting again would insert
  // it twice. The post completes and the error follows it.
  try {
    // FPosting is already false here, so the returned row goes straight into the buffer and the
    // store, although the state may still be dsInsert.
    RefreshRecord();
  } catch (...) {
    FDeferredPostError = std::current_exception();
  }
}

void TCustomDADataSet::Post() {
  TMemDataSet::Post();
  // The exchange empties the member before raising, so one failed refresh is reported once and not
  // again by the next post.
  if (std::exception_ptr error = std::exchange(FDeferredPostError, nullptr)) std::rethrow_exception(error);
}

void TCustomDADataSet::RefreshRecord() {
  FreeRefs(ActiveBuffer());
  // Outside a post the values go straight into the record behind the
  // fields' backs: the data-aware controls would go on showing the old
  // ones. A post's own end tells them.
  if (PerformSQL(GetRefreshSQLText(), {stRefresh}) && !FPosting) DataEvent(deRecordChange, 0);
}

// --- The update query -------------------------------------------------------------------

void TCustomDADataSet::InitUpdateQuery() {
  TCustomDAConnection* connection = UsedConnection();
  if (!connection) DatabaseError(damsg::SConnectionNotDefined, this);
  // The query is kept between statements and only gets the connection again, since the dataset may
  // have been moved to another one meanwhile.
  if (FUpdateQuery) {
    FUpdateQuery->SetConnection(connection);
  } else {
    // The connection creates the query, so it belongs to the same back end as the statement it
    // will run. This dataset owns the result.
    FUpdateQuery.reset(connection->CreateDataSet());
    // An internal query sends no monitor reports of its own; PerformSQL reports the statement in
    // the name of this dataset.
    FUpdateQuery->SetInternal(true);
  }
  // Closing comes first because FlatBuffers can be changed only while a dataset is closed.
  FUpdateQuery->Close();
  // Fixed-length strings must be trimmed the same way in both datasets, or a value read back could
  // differ from the stored one by trailing blanks alone and fail an stCheck comparison.
  FUpdateQuery->Options()->SetTrimFixedChar(FOptions->TrimFixedChar());
  FUpdateQuery->Options()->SetFlatBuffers(true);
}

// An override can run the query differently according to the statement types; the base ignores
// them.
void TCustomDADataSet::ExecuteUpdateQuery(TStatementTypes) { FUpdateQuery->Execute(); }

// Resolves a parameter name to a field, by number first and then by name. "OLD_3" sets old and
// looks for the field whose FieldNo is 3; "PRICE" clears old and is found by name. A number that
// no field has is still tried as a name, and nullptr means no match.
TField* TCustomDADataSet::FieldOfParam(const std::string& name, bool& old) {
  old = StartsText("OLD_", name);
  const std::string fieldName = old ? name.substr(4) : name;
  int number = 0;
  if (TryStrToInt(fieldName, number))
    for (TField* field : FieldList())
      if (field->FieldNo() == number) return field;
  return FindField(fieldName);
}

// Object types are bound by handing over the shared object from the active record; other types are
// bound as a variant.
void TCustomDADataSet::AssignFieldValue(TDAParam* param, TField* field, bool old) {
  if (param->IsObjectDataType(field->DataType())) {
    param->SetDataType(field->DataType());
    TSharedObject* object = nullptr;
    // FieldNo counts from 1 and the descriptor list from 0, so field 3 is Items(2). A number
    // outside the list, as with a field that belongs to no dataset, leads to a search by name.
    TFieldDesc* desc = field->FieldNo() > 0 && field->FieldNo() <= FData->GetFieldCount()
                           ? FData->Fields().Items(field->FieldNo() - 1)
                           : FData->FindField(field->FieldName());
    if (TRecordBuffer buffer = GetActiveRecBuf(); buffer && desc) {
      bool isNull = false;
      FData->GetField(desc->FieldNo, buffer, isNull, &object);
    }
    param->SetValueObject(object);
    return;
  }
  // A field without a dataset has no record to read from and binds null.
  Variant value = Null();
  if (field->DataSet()) value = old ? field->OldValue() : field->Value();
  param->AssignFieldValue(field, value);
}

// Binds, runs and reads back one statement. The steps depend on their order: the text must be set
// before its parameters are filled, and results must be copied before the query closes.
bool TCustomDADataSet::PerformSQL(const std::string& sql, TStatementTypes types) {
  const std::string text = Trim(sql);
  if (text.empty()) return false;
  InitUpdateQuery();
  TCustomDADataSet& query = *FUpdateQuery;
  // Both sides are trimmed because a string list's text normally ends in a line break. Posting
  // many records with one statement thus sets the text only once.
  if (Trim(query.SQL()->Text()) != text) query.SQL()->SetText(text);
  const bool changesData = types.Contains(stInsert) || types.Contains(stUpdate) || types.Contains(stDelete);
  // Only inserts, updates and deletes may commit by themselves; a refresh, lock or check runs with
  // auto-commit off.
  query.SetAutoCommit(changesData && FAutoCommit);

  const bool trace = TraceStatements();
  TDASQLMonitorClass monitor = UsedConnection()->GetSQLMonitorClass();
  const std::string caption = StatementTypesCaption(types);
  int eventNo = 0;
  auto traceBefore = [&] {
    if (trace) monitor->SQLExecute(this, query.SQL()->Text(), query.Params(), caption, eventNo, TTracePhase::Before);
  };

  TDAParams* params = query.Params();
  // The report before execution is sent as cleanup, so it shows the parameters as filled and is
  // sent even when filling them raises.
  WithFinally(
      [&] {
        for (int i = 0; i < params->Count(); ++i) {
          TDAParam* param = params->Items(i);
          bool old = false;
          if (TField* field = FieldOfParam(param->Name(), old)) {
            // While a record is being inserted, "OLD_X" takes the current value of X.
            AssignFieldValue(param, field, old && State() != dsInsert);
          } else {
            const std::string fieldName = old ? param->Name().substr(4) : param->Name();
            TFieldDesc* desc = nullptr;
            int number = 0;
            if (TryStrToInt(fieldName, number)) {
              for (TFieldDesc* d : FData->Fields())
                if (d->FieldNo == number) desc = d;
            } else {
              desc = FData->FindField(fieldName);
            }
            // An object or array column may have no field in the dataset. A temporary field
            // carrying just the descriptor's name lets AssignFieldValue find the column by that
            // name.
            if (desc && (desc->DataType == dtObject || desc->DataType == dtArray)) {
              std::unique_ptr<TField> standIn(desc->DataType == dtObject ? static_cast<TField*>(new TADTField(nullptr))
                                                                        : new TArrayField(nullptr));
              standIn->SetFieldName(desc->Name);
              AssignFieldValue(param, standIn.get(), false);
            } else if (TDAParam* own = FindParam(param->Name()); own && types.Contains(stRefresh)) {
              param->Assign(own);
            } else if (!BeforeUpdateExecute) {
              DatabaseErrorFmt(damsg::SNoCorrespondParam, {param->Name()}, this);
            }
          }
          // Set before the handler is called, so the handler can still turn a parameter into an
          // output one.
          param->SetParamType(ptInput);
        }
        if (BeforeUpdateExecute) {
          BeforeUpdateExecute(this, types, params);
          // Checked after the handler has had its chance: a parameter still without a data type
          // stops the statement before it reaches the server.
          for (int i = 0; i < params->Count(); ++i)
            if (params->Items(i)->DataType() == ftUnknown)
              DatabaseErrorFmt(damsg::SUnknownParamType, {params->Items(i)->Name()}, this);
        }
      },
      traceBefore);

  ExecuteUpdateQuery(types);
  // Reached only when execution succeeded; a statement that raises has just its first report.
  if (trace) monitor->SQLExecute(this, query.SQL()->Text(), query.Params(), caption, eventNo, TTracePhase::After);

  WithFinally(
      [&] {
        if ((types.Contains(stRefresh) || types.Contains(stCheck)) && query.IsQuery()) {
          const int n = query.RecordCount();
          FRowsAffected = n;
          // A refresh or check must find exactly one row: 0 or 2 rows raise. With StrictUpdate
          // off, no row simply copies nothing, and of several only the first is used.
          if (FOptions->StrictUpdate() && n != 1) DatabaseErrorFmt(damsg::SRefreshFailed, {n}, this);
          CopyReturnedRow(types);
        } else {
          const int n = query.RowsAffected();
          FRowsAffected = n;
          // A negative count passes, since it does not tell how many rows were touched; 0 and 2
          // raise.
          if (FOptions->StrictUpdate() && (n == 0 || n > 1)) DatabaseErrorFmt(damsg::SUpdateFailed, {n}, this);
          if (NeedReturnParams() || types.Contains(stRefresh)) CopyReturnedParams();
        }
        if (AfterUpdateExecute) AfterUpdateExecute(this, types, params);
      },
      [&] { query.Close(); });
  return true;
}

// The record holds one reference to the object in its slot. The reference added here keeps a
// returned object alive after the query's row is freed and the query closed.
void TCustomDADataSet::PutComplexValue(TFieldDesc* target, TSharedObject* object, bool isNull) {
  TRecordBuffer buffer = ActiveBuffer();
  char* slot = reinterpret_cast<char*>(buffer) + target->Offset;
  if (auto* old = LoadSlot<TSharedObject*>(slot)) old->Release();
  if (object) object->AddRef();
  StoreSlot<TSharedObject*>(slot, object);
  FData->SetNull(target->FieldNo, buffer, isNull);
  if ((target->DataType == dtBlob || target->DataType == dtMemo) && object &&
      (State() == dsEdit || State() == dsInsert))
    static_cast<TBlob*>(object)->EnableRollback();
}

void TCustomDADataSet::CopyReturnedRow(TStatementTypes types) {
  TData* store = FUpdateQuery->Data();
  void* row = store->AllocRecBuf();
  WithFinally(
      [&] {
        store->SetToBegin();
        store->GetNextRecord(row);
        if (store->GetEOF()) return;
        const TDataTypeSet complex = store->GetComplexFieldTypes();
        for (TFieldDesc* column : store->Fields()) {
          // Columns inside an object column are passed over; the copy works on top-level columns.
          if (column->HasParent()) continue;
          TFieldDesc* target = nullptr;
          int position = 0;
          // A column named "_2" stands for the descriptor at index 2, the third one, because
          // positions count from 0 here. A name like "_NAME" is not a number and is searched as it
          // is.
          if (column->Name.size() > 1 && column->Name[0] == '_' && TryStrToInt(column->Name.substr(1), position)) {
            if (position < 0 || position >= FData->Fields().Count())
              throw EListError("List index out of bounds (" + std::to_string(position) + ")");
            target = FData->Fields().Items(position);
          } else {
            target = FData->FindField(column->Name);
          }
          if (!target) continue;
          // The range test comes before the set lookup, so a type code of 256 or more counts as
          // not complex.
          const bool isComplex = column->DataType < 256 && complex[column->DataType];
          if (!isComplex || IsValueLike(column->DataType)) {
            const Variant value = store->GetFieldAsVariant(column->FieldNo, row);
            TField* field = FieldByNumber(target->FieldNo);
            if (types.Contains(stCheck)) {
              if (!field) continue;
              // During an edit the old value is compared, so that the user's own pending change is
              // not mistaken for a change on the server.
              const Variant current = dsEditModes.Contains(State()) ? field->OldValue() : field->Value();
              if (!SameValues(current, value)) DatabaseError(damsg::SRecordChanged, this);
            } else if (!FPosting) {
              // Outside a post the dataset may be in browse state, so the value goes into the
              // active buffer and not through the field.
              FData->PutFieldAsVariant(target->FieldNo, ActiveBuffer(), value);
            } else if (field) {
              AssignToField(*this, field, value);
            }
          } else if (types.Contains(stRefresh)) {
            TSharedObject* object = nullptr;
            bool isNull = false;
            store->GetField(column->FieldNo, row, isNull, &object);
            // A null value still comes with its object (a number, a time
            // stamp): without it the field could never be given a value.
            if (isNull && !object) store->GetFieldData(column, row, &object);
            PutComplexValue(target, object, isNull);
          }
        }
        if (types.Contains(stRefresh) && !FPosting) {
          // In browse state the store may stand on another record than the active one; without
          // this step PutRecord could overwrite the wrong record.
          if (State() == dsBrowse) UpdateCursorPos();
          FData->PutRecord(ActiveBuffer());
          // The buffer holds references only as GetRecord gives them: one
          // left behind without reference counting outlives the store's
          // strings when a refresh clears them, and its release then frees
          // whatever took their place.
          if (RefCounting()) TakeRefs(ActiveBuffer());
        }
      },
      [&] { store->FreeRecBuf(row); });
}

// Takes values back from the parameters of a statement that returned no rows, through the fields
// where the type allows it.
void TCustomDADataSet::CopyReturnedParams() {
  TDAParams* params = FUpdateQuery->Params();
  const TDataTypeSet complex = FData->GetComplexFieldTypes();
  for (int i = 0; i < params->Count(); ++i) {
    TDAParam* param = params->Items(i);
    bool old = false;
    TField* field = FieldOfParam(param->Name(), old);
    // An "OLD_" parameter holds the value from before the change, and copying it back would undo
    // the user's edit. A descendant can keep further fields out through CanRefreshField.
    if (!field || old || !CanRefreshField(field)) continue;
    TFieldDesc* desc = field->FieldNo() > 0 && field->FieldNo() <= FData->GetFieldCount()
                           ? FData->Fields().Items(field->FieldNo() - 1)
                           : nullptr;
    if (param->ValueObject() && desc && desc->DataType < 256 && complex[desc->DataType] &&
        !IsValueLike(desc->DataType)) {
      PutComplexValue(desc, param->ValueObject(), param->IsNull());
      continue;
    }
    AssignToField(*this, field, param->Value());
  }
}

}  // namespace tarnel::dataaccess
