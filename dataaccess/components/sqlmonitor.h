// SQL tracing: the monitor component, the class-level entry points the
// connection, SQL and dataset components report to, and the debug hook.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"

namespace tarnel::dataaccess {

class EDAError;
class TDAParam;
class TDAParams;
class TCustomDASQLMonitor;
class TSQLMonitorClient;
class TTraceViewerClient;

enum TDATraceFlag : uint8_t {
  tfQPrepare, tfQExecute, tfQFetch, tfError, tfStmt, tfConnect, tfTransact, tfBlob, tfService, tfMisc,
  tfParams
};
using TDATraceFlags = TSet<TDATraceFlag>;

// moDialog: the debug hook; moSQLMonitor: the external SQL monitor;
// moVesperlog: the trace viewer; moCustom: the debug hook only for
// components with Debug set; moHandled: texts name the component.
enum TMonitorOption : uint8_t { moDialog, moSQLMonitor, moVesperlog, moCustom, moHandled };
using TMonitorOptions = TSet<TMonitorOption>;

DECLARE_ENUM_INFO(TDATraceFlag)
DECLARE_ENUM_INFO(TMonitorOption)

// Whether a report comes before the operation or after it succeeded.
enum class TTracePhase : uint8_t { Before, After };

// One parameter as the trace viewer receives it.
struct TSQLParam {
  std::string Name;
  std::string DataType;
  std::string Direction;
  std::string Value;
};
using TSQLParams = std::vector<TSQLParam>;

using TOnSQLEvent = TEventHandler<void(TObject* Sender, const std::string& Text, TDATraceFlag Flag)>;

// What a statement component (an SQL component or a dataset) tells the
// monitor about itself.
class ITracedStatement {
public:
  virtual ~ITracedStatement() = default;
  // The connection component it works through, or nullptr.
  virtual TComponent* TraceConnection() const = 0;
  virtual bool TraceDebug() const = 0;
  virtual int TraceRowsAffected() const = 0;
};

// The metaclass of the monitor classes. The components report to the
// monitor class their connection names; the class passes each report to
// the instance GetMonitorInstance returns, or, without one, shows
// statements through the debug hook.
class TDASQLMonitorMeta : public TComponent::MetaClassType {
public:
  using TComponent::MetaClassType::MetaClassType;

  // The instance that traces for this class; none in the base.
  virtual TCustomDASQLMonitor* GetMonitorInstance() const { return nullptr; }
  virtual std::string GetLibraryName() const { return "DataAccess"; }

  bool HasMonitor() const { return GetMonitorInstance() != nullptr; }
  void SQLPrepare(TComponent* sender, const std::string& sql, TDAParams* params, int& eventNo,
                  TTracePhase phase) const;
  // `caption` empty: none.
  void SQLExecute(TComponent* sender, const std::string& sql, TDAParams* params, const std::string& caption,
                  int& eventNo, TTracePhase phase) const;
  void DBConnect(TComponent* connection, int& eventNo, TTracePhase phase) const;
  void DBDisconnect(TComponent* connection, int& eventNo, TTracePhase phase) const;
  void DBCommit(TComponent* connection, int& eventNo, TTracePhase phase) const;
  void DBRollback(TComponent* connection, int& eventNo, TTracePhase phase) const;
  void DBError(EDAError& e) const;
};
using TDASQLMonitorClass = const TDASQLMonitorMeta*;

// Shows a statement before it runs: (monitor class, component, SQL text,
// caption, parameters). Empty after start-up; the layer installs none.
using TDebugFormHook = std::function<void(TDASQLMonitorClass monitorClass, TComponent* component,
                                          const std::string& sql, const std::string& caption,
                                          TDAParams* params)>;
extern TDebugFormHook DebugFormHook;

// The tracing component. An active instance formats a text for every
// report and sends it to OnSQL, to the external SQL monitor and to the
// trace viewer (the last two are COM servers; without them registered
// they are skipped). After-phase reports reach only the trace viewer, and
// an operation that raises sends no after-phase report at all.
class TCustomDASQLMonitor : public TComponent {
  DECLARE_CLASS_META(TCustomDASQLMonitor, TComponent, TDASQLMonitorMeta)
public:
  explicit TCustomDASQLMonitor(TComponent* owner);
  ~TCustomDASQLMonitor() override;

  bool Active() const { return FActive; }
  // While the component is read from a stream the value waits for Loaded.
  void SetActive(bool value);
  TMonitorOptions Options() const { return FOptions; }
  void SetOptions(TMonitorOptions value);
  TDATraceFlags TraceFlags() const { return FTraceFlags; }
  // The categories the external SQL monitor asks for; a descendant may
  // react to them.
  virtual void SetTraceFlags(TDATraceFlags value) { FTraceFlags = value; }
  // The signal the external SQL monitor calls with the categories it wants
  // (`instance` is the monitor registered). Failures go to the
  // application's handler, never back across COM.
  static void __stdcall SignalProc(void* instance, void* unused, uint16_t flags);
  TOnSQLEvent OnSQL;

  void Loaded() override;

  virtual void RegisterSQLMonitorClient();
  virtual void UnregisterSQLMonitorClient();
  virtual std::string GetParamDataType(TDAParam* param);
  virtual std::string GetParamDirection(TDAParam* param);
  virtual std::string GetParamValue(TDAParam* param);

  // ":NAME(Type[n],IN)='value'" lines, one per parameter.
  std::string ParamsText(TDAParams* params, TSQLParams* list);
  // " [Name$identity; Connection$identity] " with moHandled, else empty.
  std::string GetObjectInfo(TComponent* component);
  // Whether the external SQL monitor has this instance as its client.
  bool SQLMonitorRegistered() const { return FSQLMonitorRegistered; }
  bool HasTraceViewer() const { return static_cast<bool>(FTraceViewer); }

protected:
  friend class TDASQLMonitorMeta;
  void CheckActive() { SetActive(FStreamedActive); }
  void SendToSQLMonitor(const std::string& text);
  // The reports of the class-level entry points. Texts reach the sinks in
  // the phases described above; a descendant may watch both phases.
  virtual void SQLPrepare(TComponent* sender, const std::string& sql, TDAParams* params, int& eventNo,
                          TTracePhase phase);
  virtual void SQLExecute(TComponent* sender, const std::string& sql, TDAParams* params, const std::string& caption,
                          int& eventNo, TTracePhase phase);
  // Connect (2), disconnect (3), commit (4) and rollback (5) reports.
  virtual void ConnectionEvent(TComponent* connection, int eventType, int& eventNo, TTracePhase phase);
  virtual void DBError(EDAError& e);

private:
  void StatementEvent(TComponent* sender, const std::string& sql, TDAParams* params, const std::string& caption,
                      bool execute, int& eventNo, TTracePhase phase);
  void AttachTraceViewer();
  void ReleaseTraceViewer();

  bool FActive = false;
  TDATraceFlags FTraceFlags;
  TMonitorOptions FOptions{moDialog, moSQLMonitor, moVesperlog, moCustom};
  bool FStreamedActive = true;
  bool FSQLMonitorRegistered = false;
  std::unique_ptr<TSQLMonitorClient> FSQLMonitor;
  std::unique_ptr<TTraceViewerClient> FTraceViewer;
  bool FCOMInitialized = false;
};

// The identity text of an object in trace texts: its address in
// upper-case hexadecimal, two digits per byte of a pointer.
std::string TraceIdentity(const void* object);

}  // namespace tarnel::dataaccess
