// Faults of a connection that the test hook arms: calls that fail, a lost
// connection and a failover. Every call that would go to a server meets
// them first, so a client sees what a broken network would show it.
#pragma once

#include <mutex>

#include "platform/oci/ociapi.h"

namespace ocisub {

struct ServerHandle;
struct SvcCtxHandle;

struct ConnectionFault {
  std::mutex mutex;
  TarnelOciFault armed{};  // action TARNEL_FAULT_CLEAR when nothing is armed
  sb4 lostCode = 0;        // not 0 once the connection is lost
};

// Arms `fault` on the connection of `srv`; ORA-24323 for a value the
// action does not take.
void ArmFault(ServerHandle& srv, const TarnelOciFault& fault);

// The first step of every server call over `srv` (`svc` is the caller's
// service context when it passed one). Raises the ORA error of an armed
// fault or of a lost connection; a failover runs here, on the caller's
// thread, before the call goes on.
void EnterServerCall(ServerHandle* srv, SvcCtxHandle* svc);

bool IsConnectionLost(ServerHandle& srv);

// OCIServerDetach: whatever was armed or lost is gone with the connection.
void ClearFault(ServerHandle& srv);

}  // namespace ocisub
