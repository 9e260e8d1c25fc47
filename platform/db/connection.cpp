// TCustomConnection.
#include "platform/db/connection.h"

#include <algorithm>

#include "platform/rtl/typinfo.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exceptions.h"

// Runs the connect and disconnect sequence around the steps a descendant supplies, and keeps the
// list of clients to be told. Clients and their callbacks sit in two parallel vectors, where one
// index belongs to one client. While the component is being read from a stream, a requested state
// is only stored, and Loaded applies it.
IMPLEMENT_PUBLISHED_CLASS(TCustomConnection) {
  p.Property("Connected", &TCustomConnection::Connected, &TCustomConnection::SetConnected).Default(false);
  p.Property("LoginPrompt", &TCustomConnection::LoginPrompt, &TCustomConnection::SetLoginPrompt).Default(false);
  p.Event("AfterConnect", &TCustomConnection::AfterConnect);
  p.Event("AfterDisconnect", &TCustomConnection::AfterDisconnect);
  p.Event("BeforeConnect", &TCustomConnection::BeforeConnect);
  p.Event("BeforeDisconnect", &TCustomConnection::BeforeDisconnect);
  p.Event("OnLogin", &TCustomConnection::OnLogin);
}

TCustomConnection::TCustomConnection(TComponent* owner) : TComponent(owner) {}

TCustomConnection::~TCustomConnection() = default;

void TCustomConnection::SetConnected(bool value) {
  if (ComponentState().Contains(csReading)) {
    FStreamedConnected = value;
    return;
  }
  // A request for the present state runs no events. An exception leaves the later steps undone, so
  // when DoConnect raises, no client is told.
  if (value == GetConnected()) return;
  if (value) {
    if (BeforeConnect) BeforeConnect(this);
    DoConnect();
    SendConnectEvent(true);
    if (AfterConnect) AfterConnect(this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(this);
    SendConnectEvent(false);
    DoDisconnect();
    if (AfterDisconnect) AfterDisconnect(this);
  }
}

void TCustomConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected) {
    FStreamedConnected = false;
    SetConnected(true);
  }
}

void TCustomConnection::RegisterClient(TObject* client, const TConnectChangeEvent& event) {
  // A client that is already registered keeps its first callback; the new one is dropped.
  if (std::find(FClients.begin(), FClients.end(), client) != FClients.end()) return;
  FClients.push_back(client);
  FConnectEvents.push_back(event);
}

void TCustomConnection::UnRegisterClient(TObject* client) {
  auto it = std::find(FClients.begin(), FClients.end(), client);
  if (it == FClients.end()) return;
  // The index is computed from the iterator, which erasing from FClients would invalidate, so the
  // callback goes first.
  FConnectEvents.erase(FConnectEvents.begin() + (it - FClients.begin()));
  FClients.erase(it);
}

TDataSet* TCustomConnection::GetDataSet(int index) const {
  // Only datasets are counted: with clients X, dataset A, Y, dataset B, index 1 gives B. A
  // negative index matches nothing and ends in the error.
  int n = 0;
  for (TObject* client : FClients)
    if (auto* ds = dynamic_cast<TDataSet*>(client)) {
      if (n == index) return ds;
      ++n;
    }
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TCustomConnection::GetDataSetCount() const {
  return static_cast<int>(std::count_if(FClients.begin(), FClients.end(),
                                        [](TObject* c) { return dynamic_cast<TDataSet*>(c) != nullptr; }));
}

void TCustomConnection::SendConnectEvent(bool connecting) {
  // The round runs over copies because a callback may change both lists; a client registered
  // meanwhile is not told in this round.
  std::vector<TObject*> clients = FClients;
  std::vector<TConnectChangeEvent> events = FConnectEvents;
  for (size_t i = 0; i < clients.size(); ++i) {
    TObject* client = clients[i];
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end()) continue;
    if (events[i]) events[i](this, connecting);
    // The callback may have unregistered this very client, so the test is repeated before its
    // pointer is used again.
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end()) continue;
    if (auto* ds = dynamic_cast<TDataSet*>(client)) ds->DataEvent(deConnectChange, connecting ? 1 : 0);
  }
}
