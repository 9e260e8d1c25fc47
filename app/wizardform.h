// The wrapping wizard's window: six steps from connecting to the protocol
// of a run, read from its form resource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/wraprun.h"
#include "platform/controls/forms.h"
#include "platform/rtl/datetime.h"
#include "app/namespace.h"

class TAction;
struct tagMSG;
class TLabel;
class TNotebook;

namespace tarnel::controls {
class THelpRouter;
class TRzBitBtn;
class TRzButtonEdit;
class TRzCheckTree;
class TRzEdit;
class TRzLabel;
class TRzLauncher;
class TRzListView;
}

namespace tarnel::app {

// During a run the protocol's new lines are shown together once this many
// milliseconds have passed since it was last shown, when the run next lets
// the window paint (after each line and step, and every 50 ms of waiting).
constexpr uint32_t ProtocolShowMs = 250;

// The wizard. Steps run from 1 to FStepCount; Next does each step's work
// (connecting, listing) and moves on only when that work allows, Back moves
// back without undoing anything, and Run is enabled only on the last step.
// The database is reached through the Oracle components of the form unless
// another TWizardSession is handed over.
class TFormReportsWizard : public TForm {
  DECLARE_CLASS(TFormReportsWizard, TForm)
public:
  explicit TFormReportsWizard(TComponent* owner);
  ~TFormReportsWizard() override;
  void AfterConstruction() override;

  // The session the wizard connects and lists through (not owned); by
  // default the one over the form's Oracle components.
  void SetSession(TWizardSession* value) { FSession = value; }
  TWizardSession* Session() const { return FSession; }
  // How the run starts the wrap utility (tests shorten the waits).
  void SetWrapUtility(const TWrapUtility& value) { FWrapUtility = value; }
  // The folder output folders are made under; the program's own by default.
  void SetOutputRoot(const std::string& value) { FOutputRoot = value; }

  int Step() const { return FStep; }
  int StepCount() const { return FStepCount; }
  bool RunDone() const { return FRunDone; }
  bool Running() const { return FRunning; }
  bool Listing() const { return FListing; }
  const std::string& PathTemplate() const { return FPathTemplate; }
  TDateTime ConnectTime() const { return FConnectTime; }

  void AddProtocolLine(int image, const std::string& text);
  void ShowStep();
  static int CountChecked(TRzCheckTree* tree);

  // Stamps the connection time and makes the connection's own run folder
  // (see CreateRunFolder); when that fails, the protocol and a box say why
  // and the template is empty.
  void MakePathTemplate();
  void FillProcedureTree();
  void FillFunctionTree();
  void FillPackageTree();
  void RunWrapping();
  // Shows one unit's script in a modal viewer; a unit of one line or none
  // shows nothing.
  void ShowSource(const std::string& objectType, const std::string& name);

  // Handlers bound by the form resource.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Action_NextExecute(TObject* Sender);
  void Action_PrevExecute(TObject* Sender);
  void Action_ExitExecute(TObject* Sender);
  void Action_RunExecute(TObject* Sender);
  void ActionHelpExecute(TObject* Sender);
  void RzCheckProcedureDblClick(TObject* Sender);
  void RzCheckTreeFunctionDblClick(TObject* Sender);
  void RzCheckPackageDblClick(TObject* Sender);

protected:
  void WndProc(TMessage& m) override;

private:
  void ConnectStep();
  void FillTree(const std::string& objectType, TRzCheckTree* tree);
  void UpdateActions();
  // Puts the focus where a step's keyboard user expects it: on Next on the
  // first step (Back is disabled there), on Run once it is enabled.
  void FocusStepButton();
  // A protocol line and an error box with the failure's message.
  void ReportListingError(const std::exception& e);
  // A box that belongs to the wizard, so that it stays in front of it
  // whichever window was active when it opened.
  int ShowBox(const std::string& text, unsigned flags);
  void ShowSelectedSource(const std::string& objectType, TRzCheckTree* tree);
  // While a run or a listing works the window's own loop does not: this
  // paints what is due and drops the keyboard and mouse input given
  // meanwhile, keeping only a request to close (RequestClose).
  void KeepPaintedDuringRun();
  // The same at most every tenth of a second, for steps that come fast.
  void KeepPaintedWhileBusy();
  // Whether a message dropped meanwhile asks to close the window: Esc,
  // Alt+F4, the close box, a click on Exit, WM_CLOSE.
  bool AsksToClose(const tagMSG& msg);
  // A close asked for while the wizard works: a run stops after the unit
  // in progress and says so; the window closes once the work is over.
  void RequestClose();
  void CloseAsRequested();
  void ShowRunProgress(int done, int total);
  // During a run the protocol list is held in an update: a line added to a
  // list that redraws costs it scroll-bar updates painted at once (tens of
  // milliseconds a line under Wine), a fifth of a unit's own work. The
  // lines are added, selected and scrolled to as they come and shown
  // together (see ProtocolShowMs), whole at the run's end and while a box
  // the run opens is up.
  void HoldProtocol();
  void ShowHeldProtocol();
  void ReleaseProtocol();
  // The protocol column grows to its longest line (the list then scrolls
  // sideways); it never gets narrower than the form makes it.
  void FitProtocolColumn(const std::string& row);
  TWizardSession& RequireSession();
  template <class T> T* Part(const char* name);

  int32_t FStepCount = 0;
  int32_t FStep = 0;
  bool FRunDone = false;
  std::string FPathTemplate;
  // The run folder the last connection could not make; a run then names it.
  std::string FMissingRunFolder;
  TDateTime FConnectTime = 0;
  // The server alias and user name of the last successful connection.
  std::string FServer;
  std::string FUser;

  TWizardSession* FSession = nullptr;
  std::unique_ptr<TWizardSession> FOraSession;
  TWrapUtility FWrapUtility;
  std::string FOutputRoot;
  bool FRunning = false;
  bool FListing = false;
  bool FPainting = false;
  bool FCloseRequested = false;
  uint64_t FLastPaint = 0;
  bool FProtocolHeld = false;
  // When the held protocol was last shown (the clock service's ticks).
  uint32_t FProtocolShownAt = 0;
  int FProtocolColumnWidth = 0;
  // The widest protocol row so far, in pixels.
  int FWidestProtocolRow = 0;

  TLabel* LabelInfo = nullptr;
  TRzLabel* LabelMessage = nullptr;
  TNotebook* Notebook = nullptr;
  TRzBitBtn* RzBitBtnNext = nullptr;
  TRzBitBtn* RzBitBtnRun = nullptr;
  TRzBitBtn* RzBitBtnExit = nullptr;
  TRzButtonEdit* RzButtonConnectString = nullptr;
  TRzEdit* RzEditSourceName = nullptr;
  TRzEdit* RzEditSourcePass = nullptr;
  TRzCheckTree* RzCheckProcedure = nullptr;
  TRzCheckTree* RzCheckTreeFunction = nullptr;
  TRzCheckTree* RzCheckPackage = nullptr;
  TRzListView* RzListView = nullptr;
  TAction* Action_Next = nullptr;
  TAction* Action_Prev = nullptr;
  TAction* Action_Run = nullptr;
  TAction* Action_Exit = nullptr;
  TAction* ActionHelp = nullptr;
  THelpRouter* HelpRouter = nullptr;
  TRzLauncher* RzLauncher = nullptr;
};

}  // namespace tarnel::app
