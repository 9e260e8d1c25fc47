// The benchmark's connection to the throw-away server.
#include "app/bench/benchsession.h"

#include "app/orawizardsession.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"

using namespace tarnel::oracle;
using namespace tarnel::app;

// Logs one Oracle session on, attaches three statement components to it and builds the wizard
// session from all four. Wizard is declared last, so it is destroyed before the components it was
// built from.
struct TBenchSession::TState {
  TOraSession Session{nullptr};
  TOraQuery List{nullptr};
  TOraQuery Source{nullptr};
  TOraSQL SQL{nullptr};
  std::unique_ptr<TOraWizardSession> Wizard;
};

TBenchSession::TBenchSession() : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Session.SetUsername("ODB");
  s.Session.SetPassword("qzvkrul");
  s.Session.SetServer("odb");
  s.Session.SetConnectPrompt(false);
  s.Session.Connect();
  s.List.SetSession(&s.Session);
  s.Source.SetSession(&s.Session);
  s.Source.SQL()->SetText("SELECT Text\r    FROM user_source b\r   WHERE b.NAME=:NAME AND b.TYPE=:TYPE\rORDER BY b.Line");
  s.SQL.SetSession(&s.Session);
  // PL/SQL text may contain colons, which must not be parsed as parameters.
  s.SQL.SetParamCheck(false);
  s.SQL.SetAutoCommit(true);
  s.Wizard = std::make_unique<TOraWizardSession>(s.Session, s.List, s.Source, s.SQL);
}

// Defaulted here because unique_ptr needs the complete TState to delete it.
TBenchSession::~TBenchSession() = default;

TWizardSession& TBenchSession::Wizard() { return *FState->Wizard; }
