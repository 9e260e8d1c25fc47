// SQL tracing: the texts of connection, statement and error reports, the
// parameter lines, the debug hook, and the outside trace programs.
#include <gtest/gtest.h>

#include "platform/win32.h"

#include "dataaccess/components/daerror.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/tests/testbackend.h"
#include "dataaccess/components/tracesinks.h"
#include "platform/classes/filer.h"
#include "platform/classes/registry.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// Records what a monitor hands to OnSQL and compares texts, flags and senders with what the
// connection and the statement did. MonitorTest ties a monitor and a statement to the fixture's
// connection, so their reports land in Traces in the order they happen. Other tests use other
// exits: ParamsText is called directly, DebugFormHook collects what would be shown, a registry key
// imitates an installed viewer, and SignalProc is called the way an external monitor does. The
// hook and the exception handler are global, so the tests that set them also put them back.
struct TTrace {
  TObject* Sender;  // an exception sender lives only during the call
  std::string Text;
  TDATraceFlag Flag;
  int ErrorCode;    // of an EDAError sender, else 0
};

// The monitor is a member, so it is created after the fixture's connection and destroyed before
// the base destructor releases that connection.
class MonitorTest : public TBackendTest {
protected:
  MonitorTest() : Monitor(nullptr), Sql(nullptr) {
    Monitor.OnSQL = [this](TObject* sender, const std::string& text, TDATraceFlag flag) {
      // The code is copied while the exception still exists. Afterwards the stored sender may be
      // compared as an address but not used; for other senders the cast gives null and the code is
      // 0.
      auto* error = dynamic_cast<EDAError*>(sender);
      Traces.push_back({sender, text, flag, error ? error->ErrorCode() : 0});
    };
    Sql.SetName("Sql1");
    Sql.SetConnection(Conn.get());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TTrace& t : Traces) texts.push_back(t.Text);
    return texts;
  }

  TTestMonitor Monitor;
  TTestSQL Sql;
  std::vector<TTrace> Traces;
};

} // namespace

TEST_F(MonitorTest, ConnectionTexts) {
  Conn->Connect();
  Conn->StartTransaction();
  Conn->Commit();
  Conn->StartTransaction();
  Conn->Rollback();
  Conn->Disconnect();
  // Six calls leave four texts, because starting a transaction is not reported.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Connect: SCOTT@DEMO", "Commit: SCOTT@DEMO", "Rollback: SCOTT@DEMO",
                                               "Disconnect: SCOTT@DEMO"}));
  EXPECT_EQ(Traces[0].Flag, tfConnect);
  EXPECT_EQ(Traces[0].Sender, Conn.get());
  EXPECT_EQ(Traces[1].Flag, tfTransact);
  EXPECT_EQ(Traces[3].Flag, tfConnect);

  // With moHandled the texts name the component and its identity.
  Traces.clear();
  Monitor.SetOptions(Monitor.Options() + moHandled);
  Conn->Connect();
  const std::string identity = TraceIdentity(Conn.get());
  // The identity takes two characters for each byte of a pointer, so 16 in a 64-bit program and 8
  // in a 32-bit one.
  EXPECT_EQ(identity.size(), 2 * sizeof(void*));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Connect: SCOTT@DEMO [Conn$" + identity + "] "});
}

TEST_F(MonitorTest, ParameterLines) {
  TDAParams params(nullptr);
  struct Row {
    const char* name;
    std::function<void(TDAParam*)> set;
    const char* line;
  } rows[] = {
      {"null string input", [](TDAParam* p) { p->SetDataType(ftString); p->SetParamType(ptInput); },
       ":P(String[0],IN)=<NULL>"},
      {"string", [](TDAParam* p) { p->SetAsString("ABCDE"); p->SetParamType(ptInput); }, ":P(String[5],IN)='ABCDE'"},
      {"characters, not bytes", [](TDAParam* p) { p->SetAsString("Київ"); }, ":P(String[4])='Київ'"},
      {"integer output", [](TDAParam* p) { p->SetAsInteger(5); p->SetParamType(ptOutput); }, ":P(Integer,OUT)=5"},
      {"memo", [](TDAParam* p) { p->SetAsMemo("123"); p->SetParamType(ptInputOutput); }, ":P(Memo,IN/OUT)=<BLOB:3>"},
      {"bytes", [](TDAParam* p) { p->SetDataType(ftVarBytes); p->SetValue(Variant("xy")); p->SetParamType(ptResult); },
       ":P(VarBytes,RESULT)=<BLOB:2>"},
      {"cursor", [](TDAParam* p) { p->SetDataType(ftCursor); p->SetValue(Variant(1)); }, ":P(Cursor)=<CURSOR>"},
      {"date", [](TDAParam* p) { p->SetAsDate(EncodeDate(2024, 5, 17)); },
       ":P(Date)=" /* followed by the short date text */},
      {"unknown and empty", [](TDAParam*) {}, ":P(Unknown)=<NULL>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The collection is emptied for each row, so the expected text is always that of a single
    // parameter.
    params.Clear();
    auto* p = static_cast<TDAParam*>(params.Add());
    p->SetName("P");
    r.set(p);
    TSQLParams list;
    std::string expected = r.line;
    // The short date format depends on the settings of the machine, so this part of the expected
    // line is computed at run time.
    if (std::string(r.name) == "date") expected += DateToStr(EncodeDate(2024, 5, 17));
    EXPECT_EQ(Monitor.ParamsText(&params, &list), expected);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "P");
  }
  params.Clear();
  static_cast<TDAParam*>(params.Add())->SetName("A");
  static_cast<TDAParam*>(params.Add())->SetName("B");
  // Lines are joined by a blank and a line break, with neither after the last one. The list of
  // parameters is optional and may be null.
  EXPECT_EQ(Monitor.ParamsText(&params, nullptr), ":A(Unknown)=<NULL> \r\n:B(Unknown)=<NULL>");
}

TEST_F(MonitorTest, StatementTextsReachOnSQLBeforeTheOperationOnly) {
  Sql.SQL()->SetText("DELETE FROM T WHERE ID = :ID  \r\n");
  // Setting the text has already created the parameter, so it can be reached by index before
  // anything is prepared.
  Sql.Params()->Items(0)->SetAsInteger(2);
  // Nothing has connected yet, so preparing opens the connection first and that report becomes
  // Traces[0].
  Sql.Prepare();
  Sql.Execute();
  ASSERT_EQ(Traces.size(), 3u);  // connect, prepare, execute: nothing after them
  // The reported text has lost its trailing blanks and line break, shows the parameter as a
  // marker, and is followed by the parameter line.
  EXPECT_EQ(Traces[1].Text, "DELETE FROM T WHERE ID = ?\r\n:ID(Integer)=2");
  EXPECT_EQ(Traces[1].Flag, tfQPrepare);
  EXPECT_EQ(Traces[1].Sender, &Sql);
  EXPECT_EQ(Traces[2].Flag, tfQExecute);

  Monitor.SetOptions(Monitor.Options() + moHandled);
  EXPECT_EQ(Monitor.GetObjectInfo(&Sql),
            " [Sql1$" + TraceIdentity(&Sql) + "; Conn$" + TraceIdentity(Conn.get()) + "] ");
}

TEST_F(MonitorTest, ErrorsAreTracedWithTheExceptionAsSender) {
  Sql.SQL()->SetText("DELETE FROM NOWHERE");
  EXPECT_THROW(Sql.Execute(), EDAError);
  ASSERT_FALSE(Traces.empty());
  const TTrace& error = Traces.back();
  EXPECT_EQ(error.Text, "Error: Table NOWHERE does not exist");
  EXPECT_EQ(error.Flag, tfError);
  // The exception is gone by now, so the code saved by the handler is what proves that the sender
  // was an EDAError.
  EXPECT_EQ(error.ErrorCode, kErrNoTable);
}

TEST_F(MonitorTest, DebugHookShowsStatements) {
  struct TShown {
    TDASQLMonitorClass Class;
    TComponent* Sender;
    std::string Caption;
  };
  std::vector<TShown> shown;
  DebugFormHook = [&](TDASQLMonitorClass cls, TComponent* sender, const std::string&, const std::string& caption,
                      TDAParams*) { shown.push_back({cls, sender, caption}); };
  Sql.SQL()->SetText("DELETE FROM T WHERE ID = 9");

  // An active monitor with moCustom shows only components with Debug set.
  Sql.Execute();
  EXPECT_TRUE(shown.empty());
  Sql.SetDebug(true);
  Sql.Execute();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, "Execute");
  EXPECT_EQ(shown[0].Class, &TTestMonitor::StaticClass());
  Sql.SetDebug(false);
  // Debug is off again, but without moCustom the monitor no longer asks for it, so the next
  // execute raises the count from 1 to 2.
  Monitor.SetOptions(Monitor.Options() - moCustom);
  Sql.Execute();
  EXPECT_EQ(shown.size(), 2u);
  // Without moDialog nothing is shown at all and the count stays at 2.
  Monitor.SetOptions(Monitor.Options() - moDialog);
  Sql.Execute();
  EXPECT_EQ(shown.size(), 2u);
  // The hook refers to local variables of this test, so it must not outlive them.
  DebugFormHook = nullptr;
}

// Uses the back-end fixture without a monitor, so GetMonitorInstance returns null and the calls
// have only the monitor class to go through.
class MonitorClassTest : public TBackendTest {};

TEST_F(MonitorClassTest, WithoutAnInstanceOnlyDebugComponentsReachTheHook) {
  TTestSQL sql(nullptr);
  sql.SetConnection(Conn.get());
  sql.SQL()->SetText("DELETE FROM T WHERE ID = 9");
  std::vector<std::string> captions;
  DebugFormHook = [&](TDASQLMonitorClass, TComponent*, const std::string& text, const std::string& caption,
                      TDAParams*) { captions.push_back(caption + ": " + text); };
  sql.Prepare();
  sql.Execute();
  EXPECT_TRUE(captions.empty());
  // A statement that is still prepared would not be prepared again, and the hook would then miss
  // the Prepare caption.
  sql.UnPrepare();
  sql.SetDebug(true);
  sql.Prepare();
  sql.Execute();
  DebugFormHook = nullptr;
  EXPECT_EQ(captions, (std::vector<std::string>{"Prepare: DELETE FROM T WHERE ID = 9",
                                                "Execute: DELETE FROM T WHERE ID = 9"}));
}

TEST_F(MonitorTest, OutsideTraceProgramsAreSkippedWhenNotRegistered) {
  // Both outside programs are switched on in the options, yet neither is registered on the
  // machine, which this test needs. Connecting must still reach OnSQL, with one text.
  EXPECT_TRUE(Monitor.Active());
  EXPECT_TRUE(Monitor.Options().Contains(moSQLMonitor));
  EXPECT_TRUE(Monitor.Options().Contains(moVesperlog));
  EXPECT_FALSE(Monitor.SQLMonitorRegistered());
  EXPECT_FALSE(Monitor.HasTraceViewer());
  Conn->Connect();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Connect: SCOTT@DEMO"});
}

TEST_F(MonitorTest, AnOldTraceViewerInstallationIsReported) {
  // Only the viewer's own key exists, naming an installed program: its
  // COM server is not registered, so this installation is out of date.
  TTempFolder folder;
  // The key has to name a file that exists, so a small one is written into a temporary folder.
  const std::string program = folder / "viewer.exe";
  {
    TStringList content;
    content.Add("stand-in");
    content.SaveToFile(program);
  }
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // Remembered for the clean-up: if the vendor key was not there before, it is removed whole,
  // otherwise only the viewer's key below it goes.
  const bool hadVendorKey = registry.KeyExists("Software\\Nimbrel");
  ASSERT_TRUE(registry.OpenKey("Software\\Nimbrel\\Vesperlog", true));
  registry.WriteString("Self", program);
  registry.CloseKey();

  // The option is on from the start, so it is taken out first. Adding it again is what triggers
  // the look at the installation.
  Monitor.SetOptions(Monitor.Options() - moVesperlog);
  // The outcome is kept and checked only after the registry has been cleaned up.
  const ::testing::AssertionResult raised = Raises<Exception>(
      [&] { Monitor.SetOptions(Monitor.Options() + moVesperlog); },
      "Current Vesperlog version is out of date. Please update.");
  registry.DeleteKey(hadVendorKey ? "Software\\Nimbrel\\Vesperlog" : "Software\\Nimbrel");
  EXPECT_TRUE(raised);
  EXPECT_FALSE(TraceViewerInstalled());
}

TEST_F(MonitorTest, AStreamedMonitorBecomesActiveWhenLoaded) {
  // With no component passed in, the reader has to create one from the class name in the text,
  // which needs the class registered.
  RegisterClass(&TTestMonitor::StaticClass());
  std::unique_ptr<TComponent> inactive(ReadComponentText("object M: TTestMonitor\n  Active = False\nend\n", nullptr));
  EXPECT_FALSE(static_cast<TTestMonitor*>(inactive.get())->Active());
  std::unique_ptr<TComponent> active(ReadComponentText("object M: TTestMonitor\nend\n", nullptr));
  EXPECT_TRUE(static_cast<TTestMonitor*>(active.get())->Active());

  // An inactive monitor reports nothing.
  Monitor.SetActive(false);
  Conn->Connect();
  EXPECT_TRUE(Traces.empty());
}

TEST(MonitorSignalTest, FailuresInTheSignalReachTheApplicationsHandler) {
  // A monitor whose reaction to new categories fails.
  class TFailingMonitor : public TCustomDASQLMonitor {
  public:
    using TCustomDASQLMonitor::TCustomDASQLMonitor;
    void SetTraceFlags(TDATraceFlags value) override {
      // The base stores the flags before the exception is thrown, so only the reaction to them
      // fails.
      TCustomDASQLMonitor::SetTraceFlags(value);
      if (value.Contains(tfError)) throw EDatabaseError("no error categories here");
    }
  };
  TFailingMonitor monitor(nullptr);
  std::vector<std::pair<TObject*, std::string>> handled;
  TExceptionHandler previous =
      SetApplicationExceptionHandler([&](TObject* sender, std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const Exception& e) {
          handled.emplace_back(sender, e.Message());
        }
      });
  // The external monitor calls through COM: nothing may come back.
  TCustomDASQLMonitor::SignalProc(&monitor, nullptr, static_cast<uint16_t>(TDATraceFlags{tfQExecute}.Bits()));
  EXPECT_TRUE(monitor.TraceFlags().Contains(tfQExecute));
  EXPECT_TRUE(handled.empty());
  // The flags travel as a 16-bit mask. This one contains tfError, so the override throws, and the
  // exception must end in the application's handler with the monitor as sender.
  TCustomDASQLMonitor::SignalProc(&monitor, nullptr, static_cast<uint16_t>(TDATraceFlags{tfError}.Bits()));
  // Put back before the assertion, because a failed ASSERT_EQ leaves the test at once and the
  // handler refers to its locals.
  SetApplicationExceptionHandler(previous);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].first, &monitor);
  EXPECT_EQ(handled[0].second, "no error categories here");
}
