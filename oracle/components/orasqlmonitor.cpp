// The Oracle SQL monitor.
#include "oracle/components/orasqlmonitor.h"

#include "oracle/components/oradataset.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oraobjects.h"
#include "oracle/recordset/orafields.h"
#include "oracle/components/orasession.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// Turns a session's savepoint activity and its statement parameters into readable trace text. One
// monitor at a time serves as the current instance; the free Notify functions look it up through
// the monitor class they are given and do nothing when there is none. Both savepoint notices go
// through TransactNotice, which builds one message and passes it to the SQL monitor and to OnSQL.
// The parameter methods are overrides that render type and value separately, leaving to the base
// class the values they have no form for.
IMPLEMENT_PUBLISHED_CLASS(TOraSQLMonitor) {
  p.Property("Active", &TOraSQLMonitor::Active, &TOraSQLMonitor::SetActive).Default(true);
  p.Property("Options", &TOraSQLMonitor::Options, &TOraSQLMonitor::SetOptions)
      .Default(TMonitorOptions{moDialog, moSQLMonitor, moVesperlog, moCustom});
  p.Event("OnSQL", &TOraSQLMonitor::OnSQL);
}

namespace {

// Not owned: the constructor fills it when empty and the destructor clears it, so it never
// outlives the monitor it points to.
TOraSQLMonitor* gMonitor = nullptr;

// Names of the platform field types 0 to 37; an empty entry gives no name.
const char* const kTypeNames[38] = {
    "Unknown", "VARCHAR", "", "INTEGER", "", "BOOLEAN", "FLOAT", "", "", "DATE", "TIME", "", "", "", "", "BLOB",
    "MEMO", "", "", "", "", "", "CURSOR", "CHAR", "VARCHAR", "INTEGER", "", "ARRAY", "REFERENCE", "DATASET",
    "HUGEBLOB", "HUGECLOB", "VARIANT", "INTERFACE", "DISPATCH", "", "", ""};

// The object type of an object, array, reference or table parameter's
// value; empty when it has none.
std::string ObjectTypeName(TDAParam* param) {
  // A value object of another class, or no value object at all, makes the cast null and so ends in
  // an empty name.
  auto* object = dynamic_cast<TOraObject*>(param->ValueObject());
  TObjectType* type = object ? object->ObjectType() : nullptr;
  return type ? type->Name : std::string();
}

} // namespace

TCustomDASQLMonitor* TOraSQLMonitorMeta::GetMonitorInstance() const { return gMonitor; }

TOraSQLMonitor::TOraSQLMonitor(TComponent* owner) : TCustomDASQLMonitor(owner) {
  // The first monitor keeps the slot; one created while it lives is not returned by
  // GetMonitorInstance.
  if (!gMonitor) gMonitor = this;
}

TOraSQLMonitor::~TOraSQLMonitor() {
  // The test keeps the destruction of a second monitor from unregistering the first.
  if (gMonitor == this) gMonitor = nullptr;
}

std::string TOraSQLMonitor::GetParamDataType(TDAParam* param) {
  const TFieldType type = param->DataType();
  const int code = static_cast<int>(type);
  // The range check keeps codes outside 0 to 37 from reading past the table; they start with an
  // empty name, which stands unless a case below supplies one.
  std::string name = code >= 0 && code < 38 ? kTypeNames[code] : "";
  // A parameter that is not a TOraParam counts as a single value.
  const int length = dynamic_cast<TOraParam*>(param) ? static_cast<TOraParam*>(param)->Length() : 1;
  // An array shows its declared size, a single value the UTF-8 length of its current text. With
  // Length 5 and Size 20 a string gives VARCHAR[20], and with Size 0 plain VARCHAR; a single "abc"
  // gives VARCHAR[3].
  auto sized = [&](const char* base) {
    std::string text = base;
    if (length > 1) {
      if (param->Size() > 0) text += "[" + std::to_string(param->Size()) + "]";
    } else {
      text += "[" + std::to_string(Utf8Length(param->AsString())) + "]";
    }
    return text;
  };
  auto suffix = [param] {
    const std::string typeName = ObjectTypeName(param);
    return ":" + (typeName.empty() ? std::string("unknown") : typeName);
  };
  switch (static_cast<int>(type)) {
    case ftIntervalYM: return "INTERVAL_YM";
    case ftIntervalDS: return "INTERVAL_DS";
    case ftTimeStamp: return "TIMESTAMP";
    case ftTimeStampTZ: return "TIMESTAMP_TZ";
    case ftTimeStampLTZ: return "TIMESTAMP_LTZ";
    case ftOraNumber: return "NUMBER";
    case ftOraBlob: return "BLOB";
    case ftOraClob: return "CLOB";
    case ftBFile: return "BFILE";
    case ftLabel: return "LABEL";
    case ftString: case ftWideString: return sized("VARCHAR");
    case ftFixedChar: case ftFixedWideChar: return sized("CHAR");
    case ftBlob: return "BLOB";
    case ftMemo: return "LONG";
    case ftCursor: return "CURSOR";
    case ftADT: return "OBJECT" + suffix();
    case ftArray: return "ARRAY" + suffix();
    case ftReference: return "Ref" + suffix();
    case ftDataSet: return "TABLE" + suffix();
    default: return name;
  }
}

std::string TOraSQLMonitor::GetParamValue(TDAParam* param) {
  auto* ora = dynamic_cast<TOraParam*>(param);
  // Tables and arrays are tested before IsNull, so they print their element count even when the
  // parameter reads as null. Length 2 is the smallest that prints as an array.
  if (ora && ora->Table()) return "<PL/SQL TABLE[" + std::to_string(ora->Length()) + "]>";
  if (ora && ora->Length() >= 2) return "<ARRAY[" + std::to_string(ora->Length()) + "]>";
  if (param->IsNull()) return "<NULL>";
  switch (static_cast<int>(param->DataType())) {
    case ftDate: return FormatDateTime(FormatSettings().ShortDateFormat, param->AsDateTime());
    case ftBlob:
    case ftMemo: return "<BLOB:" + std::to_string(param->AsString().size()) + ">";
    case ftOraBlob:
    case ftOraClob:
      // Without a TOraLob behind the parameter there is no size to ask for, so the break leads to
      // the base class's text. BFILE, array and table values fall back the same way.
      if (auto* lob = dynamic_cast<TOraLob*>(param->ValueObject())) return "<LOB:" + std::to_string(lob->GetSize()) + ">";
      break;
    case ftBFile:
      if (auto* file = dynamic_cast<TOraFile*>(param->ValueObject()))
        return "<BFileName('" + file->GetFileDir() + "' ,'" + file->GetFileName() + "')>";
      break;
    case ftCursor: return "<CURSOR>";
    case ftADT: return "<OBJECT of " + ObjectTypeName(param) + ">";
    case ftReference: return "<REF of " + ObjectTypeName(param) + ">";
    case ftArray:
    case ftDataSet:
      if (auto* array = dynamic_cast<TOraArray*>(param->ValueObject()))
        return (param->DataType() == ftArray ? "<VARRAY[" : "<TABLE[") + std::to_string(array->GetSize()) + "]>";
      break;
    case ftString:
    case ftDateTime:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar: return "'" + param->AsString() + "'";
    default: break;
  }
  return TCustomDASQLMonitor::GetParamValue(param);
}

void TOraSQLMonitor::TransactNotice(TOraSession* session, const std::string& text) {
  // Runs before Active is read, so the test below sees the state it leaves.
  CheckActive();
  if (!Active()) return;
  const std::string message =
      text + ": " + session->Username() + "@" + session->Server() + GetObjectInfo(session);
  // Sending needs both the moSQLMonitor option and the tfTransact flag, whereas OnSQL below
  // depends on neither. For savepoint sp1 of user u on server s, both get "Savepoint sp1: u@s"
  // followed by the object info.
  if (Options().Contains(moSQLMonitor) && TraceFlags().Contains(tfTransact)) SendToSQLMonitor(message);
  if (OnSQL) OnSQL(this, message, tfTransact);
}

void TOraSQLMonitor::SavepointNotice(TOraSession* session, const std::string& name) {
  TransactNotice(session, "Savepoint " + name);
}

void TOraSQLMonitor::RollbackToSavepointNotice(TOraSession* session, const std::string& name) {
  TransactNotice(session, "Rollback to savepoint " + name);
}

void NotifySavepoint(TDASQLMonitorClass monitorClass, TOraSession* session, const std::string& name) {
  // The cast also yields null when no monitor exists, so the notice is dropped quietly;
  // monitorClass itself must not be null.
  if (auto* monitor = dynamic_cast<TOraSQLMonitor*>(monitorClass->GetMonitorInstance()))
    monitor->SavepointNotice(session, name);
}

void NotifyRollbackToSavepoint(TDASQLMonitorClass monitorClass, TOraSession* session, const std::string& name) {
  if (auto* monitor = dynamic_cast<TOraSQLMonitor*>(monitorClass->GetMonitorInstance()))
    monitor->RollbackToSavepointNotice(session, name);
}

}  // namespace tarnel::oracle
