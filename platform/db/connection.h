// TCustomConnection: a component that connects to a database and tells
// the datasets and other clients that registered with it.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"

class TDataSet;

using TConnectChangeEvent = TEventHandler<void(TObject* Sender, bool Connecting)>;
using TLoginEvent = TEventHandler<void(TObject* Sender, const std::string& Username, const std::string& Password)>;

// The connection contract: a descendant opens and closes the real
// connection in DoConnect/DoDisconnect and answers GetConnected; this
// class runs the events around them and notifies the clients (their
// connect-change callbacks, and deConnectChange to client datasets with
// info 1 for connecting, 0 for disconnecting).
//
// Connecting: BeforeConnect, DoConnect, clients told, AfterConnect.
// Disconnecting: BeforeDisconnect, clients told, DoDisconnect,
// AfterDisconnect. A value read from a form stream takes effect in Loaded.
// A descendant's destructor disconnects (this class cannot call the
// descendant's DoDisconnect from its own destructor).
class TCustomConnection : public TComponent {
  DECLARE_CLASS(TCustomConnection, TComponent)
public:
  explicit TCustomConnection(TComponent* owner);
  ~TCustomConnection() override;

  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  bool Connected() const { return GetConnected(); }
  virtual void SetConnected(bool value);
  // Whether connecting asks the user for a login; what asks is the
  // descendant's business (OnLogin receives the entered values).
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }

  // Registered clients, datasets among them.
  int DataSetCount() const { return GetDataSetCount(); }
  TDataSet* DataSets(int index) const { return GetDataSet(index); }
  const std::vector<TObject*>& Clients() const { return FClients; }
  virtual void RegisterClient(TObject* client, const TConnectChangeEvent& event = nullptr);
  virtual void UnRegisterClient(TObject* client);

  TNotifyEvent AfterConnect, BeforeConnect, AfterDisconnect, BeforeDisconnect;
  TLoginEvent OnLogin;

  void Loaded() override;

protected:
  virtual void DoConnect() {}
  virtual void DoDisconnect() {}
  virtual bool GetConnected() const { return false; }
  virtual TDataSet* GetDataSet(int index) const;
  virtual int GetDataSetCount() const;
  // Tells every client, in registration order; a client that unregisters
  // during the round is skipped from then on.
  virtual void SendConnectEvent(bool connecting);

  bool FStreamedConnected = false;

private:
  std::vector<TObject*> FClients;
  std::vector<TConnectChangeEvent> FConnectEvents;
  bool FLoginPrompt = false;
};
