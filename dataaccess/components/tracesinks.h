// Clients of the two outside trace programs the SQL monitor reaches through
// COM: the external SQL monitor and the trace viewer. Both are optional;
// without their servers registered the monitor goes on without them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnel::dataaccess {

struct TSQLParam;

// COM for the calling thread; true when the initialisation succeeded and
// must be balanced by ComUninitialize.
bool ComInitialize();
void ComUninitialize();

// Called by the external SQL monitor with the trace categories it wants.
using TSQLMonitorSignalProc = void(__stdcall*)(void* instance, void* unused, uint16_t flags);

class TSQLMonitorClient {
public:
  // The server's object, or nullptr when it cannot be created.
  static std::unique_ptr<TSQLMonitorClient> Create();
  ~TSQLMonitorClient();
  TSQLMonitorClient(const TSQLMonitorClient&) = delete;
  TSQLMonitorClient& operator=(const TSQLMonitorClient&) = delete;

  // False when the call failed.
  bool RegisterClient(void* clientId, const std::string& name, void* instance, TSQLMonitorSignalProc signal);
  void AddStatement(const std::string& text);

private:
  explicit TSQLMonitorClient(void* client) : FClient(client) {}
  void* FClient;
};

// The event record of the trace viewer. The object and name fields hold
// pointers and are pointer-sized.
struct TTraceEventRecord {
  int32_t EventNo = 0;
  int32_t EventType = 0;
  int32_t Phase = 0;  // 0 before the operation, 1 after it
  void* Object = nullptr;
  void* Parent = nullptr;
  const char* ObjectName = nullptr;
  const char* ParentName = nullptr;
  const char* Description = nullptr;
};

class TTraceViewerClient {
public:
  // The viewer's object when its in-process server is registered with an
  // existing file; nullptr when it is not installed. Raises Exception
  // "Current Vesperlog version is out of date. Please update." when only
  // an older installation is found, and the COM error when creating a
  // registered server fails.
  static std::unique_ptr<TTraceViewerClient> Create();
  ~TTraceViewerClient();
  TTraceViewerClient(const TTraceViewerClient&) = delete;
  TTraceViewerClient& operator=(const TTraceViewerClient&) = delete;

  void SetCaption(const std::string& caption);
  // `extra` empty: none.
  void Event(TTraceEventRecord& record, const std::string& extra);
  void Execute(TTraceEventRecord& record, const std::string& sql, const std::vector<TSQLParam>& params,
               int rowsAffected);

private:
  explicit TTraceViewerClient(void* viewer) : FViewer(viewer) {}
  void* FViewer;
};

// The registration facts GetTraceViewer looks at, for tests.
std::string TraceViewerServerKey();
// Whether the viewer's own key names an installed program.
bool TraceViewerInstalled();

}  // namespace tarnel::dataaccess
