// Connections: the connect and disconnect sequences, client notification,
// and a connection read from a form stream.
#include <gtest/gtest.h>

#include <algorithm>

#include "db_testdataset.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/connection.h"

namespace {

// The log of the running test, not owned. While it is null Note drops its lines, so events outside
// a traced stretch leave no mark.
std::vector<std::string>* trace = nullptr;

void Note(const std::string& line) {
  if (trace) trace->push_back(line);
}

// A connection with nothing behind it: FOpen stands for the link, and the hooks note the moment at
// which the base class calls them.
class TTestConnection : public TCustomConnection {
  DECLARE_CLASS(TTestConnection, TCustomConnection)
public:
  using TCustomConnection::TCustomConnection;
  // Disconnects here because the overrides below are still in force; once the base destructor
  // runs, a virtual call no longer reaches this class.
  ~TTestConnection() override { SetConnected(false); }
  void Loaded() override {
    // Noted before the base call, which is where a connection read as connected gets opened. The
    // streaming test relies on this order.
    Note("Loaded");
    TCustomConnection::Loaded();
  }

protected:
  void DoConnect() override {
    Note("DoConnect");
    FOpen = true;
  }
  void DoDisconnect() override {
    Note("DoDisconnect");
    FOpen = false;
  }
  bool GetConnected() const override { return FOpen; }

private:
  bool FOpen = false;
};

// Hears deConnectChange as its dataset's links do.
class TConnectWatch : public TDataLink {
protected:
  void DataEvent(TDataEvent event, intptr_t info) override {
    // Info is 1 on connecting and 0 on disconnecting, as the expected log shows.
    if (event == deConnectChange) Note("dataset hears " + std::to_string(info));
    TDataLink::DataEvent(event, info);
  }
};

} // namespace

IMPLEMENT_CLASS(TTestConnection)

TEST(Connection, ConnectingAndDisconnectingTellEveryClientInOrder) {
  std::vector<std::string> log;
  // Set before the block and cleared after it, so the destructors of the objects inside still
  // write to a living log.
  trace = &log;
  {
    TTestConnection connection(nullptr);
    connection.BeforeConnect = [](TObject*) { Note("BeforeConnect"); };
    connection.AfterConnect = [](TObject*) { Note("AfterConnect"); };
    connection.BeforeDisconnect = [](TObject*) { Note("BeforeDisconnect"); };
    connection.AfterDisconnect = [](TObject*) { Note("AfterDisconnect"); };
    TTestDataSet ds(nullptr);
    ds.AddDef("ID", ftInteger);
    ds.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    TConnectWatch watch;
    watch.SetDataSource(&source);
    TObject plain;
    connection.RegisterClient(&ds);
    // A client need not be a dataset. This one hears through its callback and is left out of
    // DataSetCount, which stays 1.
    connection.RegisterClient(&plain, [](TObject*, bool connecting) {
      Note(std::string("client hears ") + (connecting ? "connect" : "disconnect"));
    });
    EXPECT_EQ(connection.DataSetCount(), 1);
    EXPECT_EQ(connection.DataSets(0), &ds);

    connection.Open();
    EXPECT_TRUE(connection.Connected());
    connection.Open();  // already connected: nothing happens
    connection.Close();
    // Clients hear of a connect after DoConnect and of a disconnect before DoDisconnect, so the
    // connection is open both times. The second Open adds no line.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeConnect", "DoConnect", "dataset hears 1", "client hears connect",
                                             "AfterConnect", "BeforeDisconnect", "dataset hears 0",
                                             "client hears disconnect", "DoDisconnect", "AfterDisconnect"}));

    // A client that leaves during the round is not told again.
    log.clear();
    // The dataset is already registered. A single UnRegisterClient still removes it, as the zero
    // DataSetCount and the missing "dataset hears" line below show.
    connection.RegisterClient(&ds);
    connection.UnRegisterClient(&ds);
    connection.UnRegisterClient(&plain);
    TObject first, second;
    // The first callback removes the second client while the round is running, so the round has to
    // cope with its list changing under it.
    connection.RegisterClient(&first, [&](TObject*, bool) {
      Note("first");
      connection.UnRegisterClient(&second);
    });
    connection.RegisterClient(&second, [](TObject*, bool) { Note("second"); });
    connection.Open();
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeConnect", "DoConnect", "first", "AfterConnect"}));
    EXPECT_EQ(connection.DataSetCount(), 0);
    // The client is destroyed before the connection, being declared later, so it is taken off the
    // list while it still exists.
    connection.UnRegisterClient(&first);
    connection.Close();
  }
  trace = nullptr;
}

namespace {
class TConnForm : public TComponent {
  DECLARE_CLASS(TConnForm, TComponent)
public:
  using TComponent::TComponent;
  // Hands out the owned components as children, which is how WriteComponentText comes to include
  // Conn1 in the form's text.
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
};
} // namespace

IMPLEMENT_CLASS(TConnForm)

TEST(Connection, AStreamedConnectedFlagConnectsWhenLoaded) {
  // The reader finds classes by the names in the text, so both are registered first, and
  // unregistered at the end to leave the registry as it was for other tests.
  RegisterClasses({&TConnForm::StaticClass(), &TTestConnection::StaticClass()});
  std::vector<std::string> log;
  trace = &log;
  {
    TConnForm form(nullptr);
    ReadComponentText("object Form1: TConnForm\n"
                      "  object Conn1: TTestConnection\n"
                      "    Connected = True\n"
                      "    LoginPrompt = True\n"
                      "  end\n"
                      "end\n",
                      &form);
    auto* conn = dynamic_cast<TTestConnection*>(form.FindComponent("Conn1"));
    ASSERT_NE(conn, nullptr);
    EXPECT_TRUE(conn->Connected());
    EXPECT_TRUE(conn->LoginPrompt());
    // Connected = True is read before the component is complete, so connecting waits for Loaded
    // and happens once.
    EXPECT_EQ(log, (std::vector<std::string>{"Loaded", "DoConnect"}));
    std::string text = WriteComponentText(&form);
    EXPECT_NE(text.find("Connected = True"), std::string::npos) << text;
  }
  trace = nullptr;
  UnRegisterClass(&TConnForm::StaticClass());
  UnRegisterClass(&TTestConnection::StaticClass());
}
