// The wrapping wizard's window: the step machine, the protocol, connecting
// and listing, and the run's start.
#include "app/wizardform.h"

#include <iterator>
#include <memory>
#include <utility>

#include "app/detailtextform.h"
#include "app/orawizardsession.h"
#include "memo/memo.h"
#include "memo/memostrings.h"
#include "platform/rtl/scopeexit.h"

#include "controls/framed/buttonedit.h"
#include "controls/framed/checktree.h"
#include "controls/framed/framededit.h"
#include "controls/framed/framedlistview.h"
#include "controls/system/helprouter.h"
#include "controls/system/launcher.h"
#include "controls/panels/rzbuttons.h"
#include "controls/panels/rzlabel.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/label.h"
#include "platform/controls/notebook.h"
#include "platform/controls/treeview.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

#include <commctrl.h>
#include "app/namespace.h"

namespace tarnel::app {

IMPLEMENT_PUBLISHED_CLASS(TFormReportsWizard) {
  p.Method("FormShow", &TFormReportsWizard::FormShow);
  p.Method("FormClose", &TFormReportsWizard::FormClose);
  p.Method("Action_NextExecute", &TFormReportsWizard::Action_NextExecute);
  p.Method("Action_PrevExecute", &TFormReportsWizard::Action_PrevExecute);
  p.Method("Action_ExitExecute", &TFormReportsWizard::Action_ExitExecute);
  p.Method("Action_RunExecute", &TFormReportsWizard::Action_RunExecute);
  p.Method("ActionHelpExecute", &TFormReportsWizard::ActionHelpExecute);
  p.Method("RzCheckProcedureDblClick", &TFormReportsWizard::RzCheckProcedureDblClick);
  p.Method("RzCheckTreeFunctionDblClick", &TFormReportsWizard::RzCheckTreeFunctionDblClick);
  p.Method("RzCheckPackageDblClick", &TFormReportsWizard::RzCheckPackageDblClick);
}

namespace {

struct TStepTexts {
  const char* Info;
  const char* Message;
};

const TStepTexts StepTexts[] = {
    {"Tarnel For Oracle - система кодування процедур та функцій..", "Кодує процедури та функції Oracle.."},
    {"Параметри з`єднання з базою..", "Впишіть ім`я, пароль та назву бази для з`єднання.."},
    {"Обріть дані для перенесення..", "Оберіть перелік процедур для перенесення.."},
    {"Обріть дані для перенесення..", "Оберіть перелік функцій для перенесення.."},
    {"Обріть дані для перенесення..", "Оберіть перелік пакетів для перенесення.."},
    {"Виконання кодування..", "Перелік дій для виконання.."},
};

} // namespace

TFormReportsWizard::TFormReportsWizard(TComponent* owner) : TForm(owner) {}

TFormReportsWizard::~TFormReportsWizard() = default;

template <class T> T* TFormReportsWizard::Part(const char* name) {
  auto* part = dynamic_cast<T*>(FindComponent(name));
  if (!part)
    throw EComponentError(Format("The form resource of %s has no %s of class %s",
                                 {ClassName(), std::string(name), T::StaticClass().ClassName()}));
  return part;
}

void TFormReportsWizard::AfterConstruction() {
  TForm::AfterConstruction();
  LabelInfo = Part<TLabel>("LabelInfo");
  LabelMessage = Part<TRzLabel>("LabelMessage");
  Notebook = Part<TNotebook>("Notebook");
  RzBitBtnNext = Part<TRzBitBtn>("RzBitBtnNext");
  RzBitBtnRun = Part<TRzBitBtn>("RzBitBtnRun");
  RzBitBtnExit = Part<TRzBitBtn>("RzBitBtn1");
  RzButtonConnectString = Part<TRzButtonEdit>("RzButtonConnectString");
  RzEditSourceName = Part<TRzEdit>("RzEditSourceName");
  RzEditSourcePass = Part<TRzEdit>("RzEditSourcePass");
  RzCheckProcedure = Part<TRzCheckTree>("RzCheckProcedure");
  RzCheckTreeFunction = Part<TRzCheckTree>("RzCheckTreeFunction");
  RzCheckPackage = Part<TRzCheckTree>("RzCheckPackage");
  RzListView = Part<TRzListView>("RzListView");
  Action_Next = Part<TAction>("Action_Next");
  Action_Prev = Part<TAction>("Action_Prev");
  Action_Run = Part<TAction>("Action_Run");
  Action_Exit = Part<TAction>("Action_Exit");
  ActionHelp = Part<TAction>("ActionHelp");
  HelpRouter = Part<THelpRouter>("HelpRouter");
  RzLauncher = Part<TRzLauncher>("RzLauncher");
  if (RzListView->Columns()->Count() > 1) FProtocolColumnWidth = RzListView->Column(1)->Width();
  FOraSession = MakeOraWizardSession(*this);
  FSession = FOraSession.get();
}

// --- Steps -------------------------------------------------------------------------------

void TFormReportsWizard::FormShow(TObject*) {
  FStepCount = 6;
  FStep = 1;
  // The buttons follow the step before it shows: Back would otherwise look
  // enabled, and take the focus, on a step it cannot leave.
  UpdateActions();
  ShowStep();
  FocusStepButton();
}

void TFormReportsWizard::ShowStep() {
  int index = FStep >= 1 && FStep <= 6 ? FStep - 1 : 0;
  LabelInfo->SetCaption(StepTexts[index].Info);
  LabelMessage->SetCaption(StepTexts[index].Message);
  Notebook->SetPageIndex(index);
  if (FStep == 6) {
    AddProtocolLine(ProtocolImage::Counts, Format("Обрано процедур : %d ", {CountChecked(RzCheckProcedure)}));
    AddProtocolLine(ProtocolImage::Counts, Format("Обрано функцій : %d", {CountChecked(RzCheckTreeFunction)}));
    AddProtocolLine(ProtocolImage::Counts, Format("Обрано пакетів : %d", {CountChecked(RzCheckPackage)}));
  }
  SetCaption(Format("Крок No: %d з %d", {FStep, FStepCount}));
}

void TFormReportsWizard::UpdateActions() {
  Action_Prev->SetEnabled(FStep > 1);
  Action_Next->SetEnabled(FStep != FStepCount);
  Action_Run->SetEnabled(FStep == FStepCount);
}

void TFormReportsWizard::FocusStepButton() {
  if (FStep == 1)
    SetActiveControl(RzBitBtnNext);
  else if (Action_Run->Enabled())
    SetActiveControl(RzBitBtnRun);
}

void TFormReportsWizard::Action_NextExecute(TObject*) {
  if (FStep == FStepCount) return;
  switch (FStep) {
  case 2:
    ConnectStep();
    break;
  case 3:
    try {
      FillFunctionTree();
      ++FStep;
    } catch (const std::exception& e) {
      ReportListingError(e);
    }
    break;
  case 4:
    ++FStep;
    try {
      FillPackageTree();
    } catch (const std::exception& e) {
      ReportListingError(e);
    }
    break;
  default:
    ++FStep;
    break;
  }
  UpdateActions();
  ShowStep();
  FocusStepButton();
  if (FCloseRequested) CloseAsRequested();
}

void TFormReportsWizard::Action_PrevExecute(TObject*) {
  if (FStep == 1) return;
  --FStep;
  UpdateActions();
  ShowStep();
  // Back, which had the focus, is disabled on the first step.
  FocusStepButton();
}

void TFormReportsWizard::Action_ExitExecute(TObject*) { Close(); }

void TFormReportsWizard::FormClose(TObject*, TCloseAction& Action) {
  // While the wizard works the request is kept: the work stops at the next
  // point where nothing is left half done, and then the window closes.
  if (FRunning || FListing) {
    Action = caNone;
    RequestClose();
    return;
  }
  if (FRunDone) return;
  int answer = ShowBox("Ви бажаєте вийти з програми [Tarnel for Oracle] ?", MB_ICONQUESTION | MB_YESNO);
  if (answer != IDYES) Action = caNone;
}

void TFormReportsWizard::Action_RunExecute(TObject*) {
  RunWrapping();
  FRunDone = true;
  if (FCloseRequested) CloseAsRequested();
}

void TFormReportsWizard::RequestClose() {
  if (FCloseRequested) return;
  FCloseRequested = true;
  if (FRunning)
    AddProtocolLine(ProtocolImage::RunStopped, "Отримано запит на вихід, кодування буде зупинено після поточного модуля..");
}

void TFormReportsWizard::CloseAsRequested() {
  FCloseRequested = false;
  // The window closes once the handler that worked has returned.
  if (HandleAllocated()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TFormReportsWizard::ActionHelpExecute(TObject*) {
  Application->SetHelpFile(ChangeFileExt(Application->ExeName(), ".Hlp"));
  HelpRouter->SetHelpType(HelpRouter->HTMLHelpAvailable() ? htHTMLhelp : htWinhelp);
  Application->HelpContext(Notebook->PageIndex() + 1);
}

// --- The protocol ------------------------------------------------------------------------

namespace {

// A protocol row shows one line: a message of several lines (the server's
// compile errors come one a line, each ended by a carriage return) would
// run its lines together. Each run of breaks becomes "; ", but for breaks
// that only the row's closing blanks and brackets follow.
std::string OneProtocolRow(const std::string& text) {
  std::string row;
  row.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      row += text[i];
      continue;
    }
    size_t next = text.find_first_not_of("\r\n", i);
    if (next == std::string::npos) break;
    if (!row.empty() && text.find_first_not_of(" )", next) != std::string::npos) row += "; ";
    i = next - 1;
  }
  return row;
}

} // namespace

void TFormReportsWizard::AddProtocolLine(int image, const std::string& text) {
  TListItem* item = RzListView->Items()->Add();
  item->SetImageIndex(image);
  const std::string row = OneProtocolRow(text);
  item->SubItems()->Add(row);
  TListItem* last = RzListView->Items()->Item(RzListView->Items()->Count() - 1);
  last->SetSelected(true);
  last->SetFocused(true);
  last->MakeVisible(true);
  FitProtocolColumn(row);
  if (FRunning) KeepPaintedDuringRun();
}

void TFormReportsWizard::ShowRunProgress(int done, int total) {
  LabelMessage->SetCaption(Format("Оброблено %d з %d обраних модулів..", {done, total}));
}

void TFormReportsWizard::FitProtocolColumn(const std::string& row) {
  if (RzListView->Columns()->Count() < 2) return;
  // Fitting the column measures every line: done only when a line comes
  // that is wider than all before it, or a run of thousands of units would
  // measure the whole protocol for each unit.
  if (RzListView->HandleAllocated()) {
    std::wstring wide = Utf8ToWide(row);
    int width = static_cast<int>(
        SendMessageW(RzListView->Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    if (width <= FWidestProtocolRow) return;
    FWidestProtocolRow = width;
  }
  TListColumn* column = RzListView->Column(1);
  column->SetWidth(ColumnTextWidth);
  if (column->Width() < FProtocolColumnWidth) column->SetWidth(FProtocolColumnWidth);
}

bool TFormReportsWizard::AsksToClose(const tagMSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN: return msg.wParam == VK_ESCAPE;
    // F4 with Alt held (the context bit).
    case WM_SYSKEYDOWN: return msg.wParam == VK_F4 && (msg.lParam & (1 << 29));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP: return msg.hwnd == Handle() && msg.wParam == HTCLOSE;
    case WM_LBUTTONUP: {
      if (!RzBitBtnExit || !RzBitBtnExit->HandleAllocated() || msg.hwnd != RzBitBtnExit->Handle()) return false;
      POINT p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
      RECT r;
      ::GetClientRect(msg.hwnd, &r);
      return PtInRect(&r, p) != FALSE;
    }
    case WM_CLOSE: return msg.hwnd == Handle();
    default: return false;
  }
}

void TFormReportsWizard::KeepPaintedDuringRun() {
  if (!HandleAllocated() || FPainting) return;
  FPainting = true;
  TScopeExit painted([this] { FPainting = false; });
  MSG msg;
  // Input left in the queue would act once the work is over (a click on a
  // button would act unasked), and acting on it now would start a second
  // action inside this one: none of it is kept. A request to close is
  // answered once the work reaches a point where it can stop.
  const std::pair<UINT, UINT> inputRanges[] = {
      {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}, {WM_CLOSE, WM_CLOSE}};
  bool closeAsked = false;
  for (const auto& [first, last] : inputRanges)
    while (PeekMessageW(&msg, nullptr, first, last, PM_REMOVE))
      if (AsksToClose(msg)) closeAsked = true;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT))
    if (AsksToClose(msg)) closeAsked = true;
  if (closeAsked) RequestClose();
  if (FProtocolHeld && Service<TClockService>().TickCount() - FProtocolShownAt >= ProtocolShowMs) ShowHeldProtocol();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  FLastPaint = GetTickCount64();
}

void TFormReportsWizard::HoldProtocol() {
  if (FProtocolHeld || !RzListView->HandleAllocated()) return;
  RzListView->Items()->BeginUpdate();
  // Wine's list view, told not to redraw, still paints its scroll bars
  // each time a line scrolls it. Without its visible style (what
  // WM_SETREDRAW leaves a window by default) nothing of it is painted; it
  // is not hidden, and the screen keeps what it showed.
  DefWindowProcW(RzListView->Handle(), WM_SETREDRAW, FALSE, 0);
  FProtocolHeld = true;
  FProtocolShownAt = Service<TClockService>().TickCount();
}

void TFormReportsWizard::ShowHeldProtocol() {
  ReleaseProtocol();
  HoldProtocol();
}

void TFormReportsWizard::ReleaseProtocol() {
  if (!FProtocolHeld) return;
  FProtocolHeld = false;
  if (!RzListView->HandleAllocated()) {
    RzListView->Items()->EndUpdate();
    return;
  }
  HWND list = RzListView->Handle();
  // The list's scroll range comes up to date when the update ends: the
  // last line is scrolled into view again within it, while nothing is
  // painted yet, then the list is painted once, frame and scroll bars too.
  RzListView->Items()->EndUpdate();
  TListItems* items = RzListView->Items();
  if (items->Count() > 0) items->Item(items->Count() - 1)->MakeVisible(true);
  DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TFormReportsWizard::WndProc(TMessage& m) {
  // A box the run opens (a folder it cannot make) runs a loop of its own,
  // which tells its owner when it waits: the held protocol would not be
  // painted again where the box uncovers it. It is shown, and stays so.
  if (m.Msg == WM_ENTERIDLE) ReleaseProtocol();
  TForm::WndProc(m);
}

void TFormReportsWizard::KeepPaintedWhileBusy() {
  // Painting costs more than a unit listed: a tenth of a second apart is
  // enough for the eye.
  if (GetTickCount64() - FLastPaint >= 100) KeepPaintedDuringRun();
}

int TFormReportsWizard::CountChecked(TRzCheckTree* tree) {
  int count = 0;
  for (int i = 0; i < tree->Items()->Count(); ++i)
    if (TRzCheckTree::NodeState(tree->Items()->Item(i)) == csChecked) ++count;
  return count;
}

// --- Connecting and listing ----------------------------------------------------------------

TWizardSession& TFormReportsWizard::RequireSession() {
  if (!FSession) throw EInvalidOperation("The wizard has no database session to connect through");
  return *FSession;
}

void TFormReportsWizard::ConnectStep() {
  std::string username = RzEditSourceName->Text();
  std::string server = RzButtonConnectString->Text();
  try {
    TWizardSession& session = RequireSession();
    session.Disconnect();
    session.Connect(username, RzEditSourcePass->Text(), server);
    ++FStep;
    AddProtocolLine(ProtocolImage::Connection, Format("Під`єдналися до системи : %s/******@%s", {username, server}));
    FServer = server;
    FUser = username;
    MakePathTemplate();
    if (!FPathTemplate.empty())
      AddProtocolLine(ProtocolImage::Folder, Format("Архів буде створено по шляху : %s", {FPathTemplate}));
  } catch (const std::exception& e) {
    AddProtocolLine(ProtocolImage::Connection, Format("Помилка при з`єднані параметри : %s/******@%s", {username, server}));
    AddProtocolLine(ProtocolImage::Failure, Format("Помилка : %s ", {std::string(e.what())}));
    ShowBox(e.what(), MB_ICONERROR | MB_OK);
  }
  // The procedure list is read whatever the connection's outcome. When it
  // cannot be, the wizard stays on this step, so that the step shown and
  // the step the next Next acts on are the same.
  try {
    FillProcedureTree();
  } catch (const std::exception& e) {
    FStep = 2;
    ReportListingError(e);
  }
}

void TFormReportsWizard::MakePathTemplate() {
  FConnectTime = Now();
  // A run folder left from before is never reused: until a new one is made,
  // there is none.
  FPathTemplate.clear();
  std::string root = FOutputRoot.empty() ? ExtractFileDir(Application->ExeName()) : FOutputRoot;
  FMissingRunFolder = RunFolderPath(root, FConnectTime, FServer, FUser);
  try {
    FPathTemplate = app::MakePathTemplate(CreateRunFolder(root, FMissingRunFolder));
    FMissingRunFolder.clear();
  } catch (const std::exception& e) {
    // The connection stands; a run without a folder then ends at its first
    // unit, saying it cannot make the folder.
    ReportListingError(e);
  }
}

void TFormReportsWizard::ReportListingError(const std::exception& e) {
  if (FCloseRequested) return;
  AddProtocolLine(ProtocolImage::Failure, Format("Помилка : %s ", {std::string(e.what())}));
  ShowBox(e.what(), MB_ICONERROR | MB_OK);
}

int TFormReportsWizard::ShowBox(const std::string& text, unsigned flags) {
  return Service<TMessageBoxService>().Show(HandleAllocated() ? Handle() : nullptr, text, Application->Title(), flags);
}

void TFormReportsWizard::FillTree(const std::string& objectType, TRzCheckTree* tree) {
  // A big schema takes a while: the window paints meanwhile and takes no
  // other action (see KeepPaintedDuringRun).
  TWizardSession& session = RequireSession();
  TAction* actions[] = {Action_Prev, Action_Next, Action_Run, Action_Exit, ActionHelp};
  bool enabled[std::size(actions)];
  for (size_t i = 0; i < std::size(actions); ++i) {
    enabled[i] = actions[i]->Enabled();
    actions[i]->SetEnabled(false);
  }
  FListing = true;
  TScopeExit idle([&] {
    FListing = false;
    for (size_t i = 0; i < std::size(actions); ++i) actions[i]->SetEnabled(enabled[i]);
  });
  session.SetOnBusy([this] { KeepPaintedWhileBusy(); });
  TScopeExit quiet([&] { session.SetOnBusy(nullptr); });
  std::vector<std::string> names = session.ListUnits(objectType);
  TTreeNodes* nodes = tree->Items();
  {
    nodes->BeginUpdate();
    TScopeExit update([&] { nodes->EndUpdate(); });
    nodes->Clear();
    // Each unit goes first, so the tree lists the query's order turned round.
    // The images are asked of each node as it is drawn (GetImageIndex).
    for (const std::string& name : names) {
      TTreeNode* node = nodes->AddFirst(nullptr, name);
      node->SetImageIndex(ProtocolImage::TreeNode);
      node->SetSelectedIndex(ProtocolImage::TreeNode);
      KeepPaintedWhileBusy();
    }
  }
  // Input given since the last look would otherwise act once the listing
  // is over.
  KeepPaintedDuringRun();
}

void TFormReportsWizard::FillProcedureTree() { FillTree(ObjectTypeProcedure, RzCheckProcedure); }
void TFormReportsWizard::FillFunctionTree() { FillTree(ObjectTypeFunction, RzCheckTreeFunction); }
void TFormReportsWizard::FillPackageTree() { FillTree(ObjectTypePackageBody, RzCheckPackage); }

// --- The run ---------------------------------------------------------------------------------

void TFormReportsWizard::RunWrapping() {
  if (ShowBox("Виконати кодування даних ?", MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  Action_Run->SetEnabled(false);
  // Without its run folder the run could write nowhere: say which folder
  // is missing instead of starting it.
  if (FPathTemplate.empty()) {
    std::string text = Format("Не можу створити каталог по вказаному шляху..%s%s", {std::string("\n\r"), FMissingRunFolder});
    AddProtocolLine(ProtocolImage::RunStopped, Format("Помилка : %s ", {text}));
    ShowBox(text, MB_ICONERROR | MB_OK);
    return;
  }
  auto ticked = [](TRzCheckTree* tree) {
    std::vector<std::string> names;
    for (int i = 0; i < tree->Items()->Count(); ++i) {
      TTreeNode* node = tree->Items()->Item(i);
      if (TRzCheckTree::NodeState(node) == csChecked) names.push_back(node->Text());
    }
    return names;
  };
  // No button acts while the run works but Exit, which stops it after the
  // unit in progress; the window keeps painting.
  TAction* buttons[] = {Action_Prev, Action_Next, ActionHelp};
  for (TAction* action : buttons) action->SetEnabled(false);
  FRunning = true;
  TScopeExit restore([&] {
    ReleaseProtocol();
    KeepPaintedDuringRun();
    FRunning = false;
    UpdateActions();
    Action_Run->SetEnabled(false);
    Action_Exit->SetEnabled(true);
    ActionHelp->SetEnabled(true);
  });
  int total = 0;
  for (TRzCheckTree* tree : {RzCheckTreeFunction, RzCheckProcedure, RzCheckPackage}) total += CountChecked(tree);
  ShowRunProgress(0, total);
  KeepPaintedDuringRun();
  HoldProtocol();
  TWrapRun run(RequireSession(), *RzLauncher, [this](int image, const std::string& text) { AddProtocolLine(image, text); });
  run.SetPathTemplate(FPathTemplate);
  run.SetUtility(FWrapUtility);
  run.SetOnWaiting([this] { KeepPaintedDuringRun(); });
  run.SetMessageOwner(Handle());
  run.SetStopWhen([this] { return FCloseRequested; });
  run.SetOnProgress([this](int done, int all) {
    ShowRunProgress(done, all);
    KeepPaintedDuringRun();
  });
  run.Run({{ObjectTypeFunction, ticked(RzCheckTreeFunction)},
           {ObjectTypeProcedure, ticked(RzCheckProcedure)},
           {ObjectTypePackageBody, ticked(RzCheckPackage)}});
}

// --- The source viewer -----------------------------------------------------------------------

void TFormReportsWizard::ShowSelectedSource(const std::string& objectType, TRzCheckTree* tree) {
  // A double click where no node is selected (an empty tree) shows nothing.
  if (TTreeNode* node = tree->Selected()) ShowSource(objectType, node->Text());
}

void TFormReportsWizard::RzCheckProcedureDblClick(TObject*) {
  ShowSelectedSource(ObjectTypeProcedure, RzCheckProcedure);
}
void TFormReportsWizard::RzCheckTreeFunctionDblClick(TObject*) {
  ShowSelectedSource(ObjectTypeFunction, RzCheckTreeFunction);
}
void TFormReportsWizard::RzCheckPackageDblClick(TObject*) { ShowSelectedSource(ObjectTypePackageBody, RzCheckPackage); }

void TFormReportsWizard::ShowSource(const std::string& objectType, const std::string& name) {
  TFormDetailText* viewer = TCustomForm::Create<TFormDetailText>(Application);
  FormDetailText = viewer;
  TScopeExit release([&] {
    FormDetailText = nullptr;
    viewer->Free();
  });
  LoadSource(RequireSession(), objectType, name, *viewer->Memo()->Lines());
  if (viewer->Memo()->Lines()->Count() > 1) viewer->ShowModal();
}

}  // namespace tarnel::app
