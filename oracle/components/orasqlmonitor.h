// TOraSQLMonitor: the SQL trace component of the Oracle components. It
// names Oracle parameter types and values in trace texts and reports the
// session's savepoints.
#pragma once

#include <string>

#include "dataaccess/components/sqlmonitor.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

class TOraSession;
class TOraSQLMonitor;

class TOraSQLMonitorMeta : public TDASQLMonitorMeta {
public:
  using TDASQLMonitorMeta::TDASQLMonitorMeta;
  // The first TOraSQLMonitor created and not yet destroyed.
  TCustomDASQLMonitor* GetMonitorInstance() const override;
  std::string GetLibraryName() const override { return "Yarv"; }
};

class TOraSQLMonitor : public TCustomDASQLMonitor {
  DECLARE_CLASS_META(TOraSQLMonitor, TCustomDASQLMonitor, TOraSQLMonitorMeta)
public:
  explicit TOraSQLMonitor(TComponent* owner);
  ~TOraSQLMonitor() override;

  std::string GetParamDataType(TDAParam* param) override;
  std::string GetParamValue(TDAParam* param) override;
  void SavepointNotice(TOraSession* session, const std::string& name);
  void RollbackToSavepointNotice(TOraSession* session, const std::string& name);

private:
  void TransactNotice(TOraSession* session, const std::string& text);
};

// Pass a savepoint notice to the class's monitor instance, when there is one.
void NotifySavepoint(TDASQLMonitorClass monitorClass, TOraSession* session, const std::string& name);
void NotifyRollbackToSavepoint(TDASQLMonitorClass monitorClass, TOraSession* session, const std::string& name);

}  // namespace tarnel::oracle
