// The wizard's window from its form resource: the step machine and its
// texts, connecting and listing with their failures, the protocol, closing,
// help, and a run started from the last step.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/fakesession.h"
#include "app/tests/oraschema.h"
#include "app/detailtextform.h"
#include "app/orawizardsession.h"
#include "app/wizardform.h"
#include "controls/framed/checktree.h"
#include "controls/framed/framededit.h"
#include "controls/framed/framedlistview.h"
#include "controls/system/helprouter.h"
#include "controls/panels/rzlabel.h"
#include "memo/memo.h"
#include "memo/memostrings.h"
#include "oracle/components/oradataset.h"
#include "oracle/components/orasession.h"
#include "platform/controls/timer.h"
#include "platform/graphics/printers.h"
#include "platform/controls/actions.h"
#include "platform/controls/label.h"
#include "platform/controls/notebook.h"
#include "platform/controls/treeview.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/files.h"
#include "platform/rtl/services.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <commctrl.h>

using namespace tarnel::controls;
using namespace tarnel::memo;
using namespace tarnel::app;

namespace {

std::vector<std::string> ProcedureRows(const std::string& name) {
  return {"PROCEDURE " + name + " IS\n", "BEGIN\n", "  NULL;\n", "END;\n"};
}

class WizardTest : public ::testing::Test {
protected:
  WizardTest() {
    Session.AddUnit("PROCEDURE", "A_PROC", ProcedureRows("A_PROC"));
    Session.AddUnit("PROCEDURE", "B_PROC", ProcedureRows("B_PROC"));
    Session.AddUnit("FUNCTION", "F_ONE", {"FUNCTION F_ONE RETURN NUMBER IS\n", "BEGIN\n", "  RETURN 1;\n", "END;\n"});
    Session.AddUnit("PACKAGE BODY", "PKG", {"PACKAGE BODY PKG IS\n", "  PROCEDURE X IS BEGIN NULL; END;\n", "END;\n"});
    Form = MakeForm<TFormReportsWizard>();
    Form->SetSession(&Session);
    Form->SetOutputRoot(Temp.Path());
    TWrapUtility utility;
    utility.SettleMs = 0;
    Form->SetWrapUtility(utility);
    Form->Show();
    PumpMessages();
  }
  template <class T> T* Find(const char* name) {
    auto* c = dynamic_cast<T*>(Form->FindComponent(name));
    if (!c) ADD_FAILURE() << "no " << name;
    return c;
  }
  TAction* Action(const char* name) { return Find<TAction>(name); }
  void Next() { Form->Action_NextExecute(Action("Action_Next")); }
  void Back() { Form->Action_PrevExecute(Action("Action_Prev")); }
  std::vector<std::string> Protocol() {
    std::vector<std::string> lines;
    TListItems* items = Find<TRzListView>("RzListView")->Items();
    for (int i = 0; i < items->Count(); ++i)
      lines.push_back(std::to_string(items->Item(i)->ImageIndex()) + " " + items->Item(i)->SubItems()->Strings(0));
    return lines;
  }
  std::vector<std::string> TreeTexts(const char* name) {
    std::vector<std::string> texts;
    TTreeNodes* nodes = Find<TRzCheckTree>(name)->Items();
    for (int i = 0; i < nodes->Count(); ++i) texts.push_back(nodes->Item(i)->Text());
    return texts;
  }
  // Walks to the last step, ticking the first unit of each tree on the way.
  void TickFirstUnitsToTheLastStep() {
    for (int i = 0; i < 5; ++i) {
      if (Form->Step() >= 3 && Form->Step() <= 5) {
        const char* tree = Form->Step() == 3 ? "RzCheckProcedure" : Form->Step() == 4 ? "RzCheckTreeFunction" : "RzCheckPackage";
        auto* t = Find<TRzCheckTree>(tree);
        t->ChangeNodeState(t->Items()->Item(0), csChecked);
      }
      Next();
    }
  }
  void ExpectButtons(bool back, bool next, bool run) {
    EXPECT_EQ(Action("Action_Prev")->Enabled(), back);
    EXPECT_EQ(Action("Action_Next")->Enabled(), next);
    EXPECT_EQ(Action("Action_Run")->Enabled(), run);
  }

  TTempFolder Temp;
  TFakeSession Session;
  TMessageBoxRecorder Boxes{IDYES};
  TFormPtr<TFormReportsWizard> Form;
};

TEST_F(WizardTest, StartsOnTheFirstStep) {
  EXPECT_EQ(Form->Step(), 1);
  EXPECT_EQ(Form->StepCount(), 6);
  EXPECT_EQ(Form->Caption(), "Крок No: 1 з 6");
  // Back cannot leave the first step: it is disabled, and the focus starts
  // on Next.
  ExpectButtons(false, true, false);
  EXPECT_FALSE(IsWindowEnabled(Find<TWinControl>("RzBitBtnBack")->Handle()));
  EXPECT_EQ(Form->ActiveControl(), Form->FindComponent("RzBitBtnNext"));
  EXPECT_EQ(Find<TLabel>("LabelInfo")->Caption(), "Tarnel For Oracle - система кодування процедур та функцій..");
  EXPECT_EQ(Find<TNotebook>("Notebook")->PageIndex(), 0);
  // Back on the first step does nothing.
  Back();
  EXPECT_EQ(Form->Step(), 1);
  EXPECT_TRUE(Protocol().empty());
}

TEST_F(WizardTest, WalksThroughTheStepsConnectingAndListing) {
  struct TStepText {
    int step;
    const char* message;
  };
  const TStepText texts[] = {
      {2, "Впишіть ім`я, пароль та назву бази для з`єднання.."},
      {3, "Оберіть перелік процедур для перенесення.."},
      {4, "Оберіть перелік функцій для перенесення.."},
      {5, "Оберіть перелік пакетів для перенесення.."},
      {6, "Перелік дій для виконання.."},
  };
  for (const TStepText& t : texts) {
    SCOPED_TRACE(t.step);
    if (t.step == 6) Find<TRzCheckTree>("RzCheckProcedure")->ChangeNodeState(
        Find<TRzCheckTree>("RzCheckProcedure")->Items()->Item(0), csChecked);
    Next();
    EXPECT_EQ(Form->Step(), t.step);
    EXPECT_EQ(Find<TRzLabel>("LabelMessage")->Caption(), t.message);
    EXPECT_EQ(Find<TNotebook>("Notebook")->PageIndex(), t.step - 1);
    EXPECT_EQ(Form->Caption(), "Крок No: " + std::to_string(t.step) + " з 6");
  }
  ExpectButtons(true, false, true);
  EXPECT_EQ(Form->ActiveControl(), Form->FindComponent("RzBitBtnRun"));
  EXPECT_EQ(Session.Connects, std::vector<std::string>{"ODB/qzvkrul@odb"});
  // The query's order turned round.
  EXPECT_EQ(TreeTexts("RzCheckProcedure"), (std::vector<std::string>{"B_PROC", "A_PROC"}));
  EXPECT_EQ(TreeTexts("RzCheckTreeFunction"), std::vector<std::string>{"F_ONE"});
  EXPECT_EQ(TreeTexts("RzCheckPackage"), std::vector<std::string>{"PKG"});
  std::string folder = Temp.Path() + "\\" + FormatDateTime("yyyy-mm-dd hh_nn_ss", Form->ConnectTime()) + "\\odb\\ODB\\%s";
  EXPECT_EQ(Form->PathTemplate(), folder);
  std::vector<std::string> expected = {
      "3 Під`єдналися до системи : ODB/******@odb",
      "2 Архів буде створено по шляху : " + folder,
      "4 Обрано процедур : 1 ",
      "4 Обрано функцій : 0",
      "4 Обрано пакетів : 0",
  };
  EXPECT_EQ(Protocol(), expected);

  // Next on the last step does nothing; reaching it again counts again.
  Next();
  EXPECT_EQ(Form->Step(), 6);
  Back();
  ExpectButtons(true, true, false);
  Next();
  EXPECT_EQ(Protocol().size(), 8u);
  EXPECT_EQ(Protocol().back(), "4 Обрано пакетів : 0");
}

TEST_F(WizardTest, BackToTheFirstStepMovesTheFocusToNext) {
  Next();
  ASSERT_EQ(Form->Step(), 2);
  ExpectButtons(true, true, false);
  Form->SetActiveControl(Find<TWinControl>("RzBitBtnBack"));
  Back();
  EXPECT_EQ(Form->Step(), 1);
  ExpectButtons(false, true, false);
  EXPECT_EQ(Form->ActiveControl(), Form->FindComponent("RzBitBtnNext"));
}

TEST_F(WizardTest, EachConnectionHasARunFolderOfItsOwn) {
  // Two connections in one second: as the same user after going back, and
  // as another user of the same alias.
  TFakeClock clock(EncodeDate(2026, 12, 15) + EncodeTime(9, 30, 0, 0));
  TServiceOverride<TClockService> useClock(clock);
  std::string alias = Temp.Path() + "\\2026-12-15 09_30_00\\odb\\";
  struct TCase {
    const char* name;
    const char* user;
    std::string folder;
  };
  const TCase cases[] = {
      {"first", "ODB", alias + "ODB"},
      {"same user again", "ODB", alias + "ODB (2)"},
      {"another user", "SCOTT", alias + "SCOTT"},
      {"a device name as user", "CON", alias + "_CON"},
  };
  Next();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Form->Step(), 2);
    Find<TRzEdit>("RzEditSourceName")->SetText(c.user);
    Next();
    ASSERT_EQ(Form->Step(), 3);
    EXPECT_EQ(Form->PathTemplate(), c.folder + "\\%s");
    EXPECT_TRUE(DirectoryExists(c.folder));
    EXPECT_EQ(Protocol().back(), "2 Архів буде створено по шляху : " + c.folder + "\\%s");
    Back();
  }
}

TEST_F(WizardTest, ARunFolderThatCannotBeMadeIsToldAfterConnecting) {
  TFakeClock clock(EncodeDate(2026, 12, 15) + EncodeTime(9, 30, 0, 0));
  TServiceOverride<TClockService> useClock(clock);
  // A file where the connection time's folder should go.
  TStringList blocker;
  blocker.SaveToFile(Temp / "2026-12-15 09_30_00");
  Next();
  Next();
  EXPECT_EQ(Form->Step(), 3);
  EXPECT_TRUE(Form->PathTemplate().empty());
  std::vector<std::string> protocol = Protocol();
  ASSERT_EQ(protocol.size(), 2u);
  EXPECT_EQ(protocol[0], "3 Під`єдналися до системи : ODB/******@odb");
  EXPECT_EQ(protocol[1].rfind("1 Помилка : Cannot create folder \"" + Temp / "2026-12-15 09_30_00", 0), 0u) << protocol[1];
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Flags & MB_ICONERROR, unsigned(MB_ICONERROR));
  EXPECT_EQ(Boxes.Boxes[0].Owner, Form->Handle());

  // A run then names the folder it has not got, in a box that belongs to
  // the wizard, and writes nothing.
  TickFirstUnitsToTheLastStep();
  Form->Action_RunExecute(Action("Action_Run"));
  const std::string folder = Temp / "2026-12-15 09_30_00" + "\\odb\\ODB";
  const std::string text = "Не можу створити каталог по вказаному шляху..\n\r" + folder;
  ASSERT_EQ(Boxes.Boxes.size(), 3u);  // the connection's, the run's question, the run's
  for (const auto& box : Boxes.Boxes) EXPECT_EQ(box.Owner, Form->Handle()) << box.Text;
  EXPECT_EQ(Boxes.Boxes[2].Text, text);
  // The protocol shows a message of several lines as one row.
  EXPECT_EQ(Protocol().back(), "0 Помилка : Не можу створити каталог по вказаному шляху..; " + folder + " ");
  EXPECT_TRUE(Session.Executed.empty());
  EXPECT_FALSE(Action("Action_Run")->Enabled());
}

TEST_F(WizardTest, FailedConnectionStaysOnStepTwoAndSaysWhy) {
  Next();
  Session.ConnectError = "ORA-01017: invalid username/password; logon denied";
  Next();
  EXPECT_EQ(Form->Step(), 2);
  EXPECT_EQ(Form->Caption(), "Крок No: 2 з 6");
  std::vector<std::string> expected = {
      "3 Помилка при з`єднані параметри : ODB/******@odb",
      "1 Помилка : ORA-01017: invalid username/password; logon denied ",
  };
  EXPECT_EQ(Protocol(), expected);
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, "ORA-01017: invalid username/password; logon denied");
  EXPECT_EQ(Boxes.Boxes[0].Flags & MB_ICONERROR, unsigned(MB_ICONERROR));
  // The password is written nowhere.
  for (const std::string& line : Protocol()) EXPECT_EQ(line.find("qzvkrul"), std::string::npos);
  EXPECT_TRUE(Form->PathTemplate().empty());
}

TEST_F(WizardTest, FailedProcedureListingAfterConnectingStaysOnStepTwo) {
  Next();
  Session.FailingListings = {"PROCEDURE"};
  Next();
  EXPECT_EQ(Form->Step(), 2);
  EXPECT_EQ(Form->Caption(), "Крок No: 2 з 6");
  EXPECT_EQ(Find<TNotebook>("Notebook")->PageIndex(), 1);
  ASSERT_EQ(Protocol().size(), 3u);
  EXPECT_EQ(Protocol()[0], "3 Під`єдналися до системи : ODB/******@odb");
  EXPECT_EQ(Protocol()[2], "1 Помилка : ORA-00942: table or view does not exist ");
  EXPECT_EQ(Boxes.Boxes.size(), 1u);
  // The next Next connects again rather than listing functions.
  Session.FailingListings.clear();
  Next();
  EXPECT_EQ(Form->Step(), 3);
  EXPECT_EQ(Session.Connects.size(), 2u);
  EXPECT_EQ(TreeTexts("RzCheckProcedure"), (std::vector<std::string>{"B_PROC", "A_PROC"}));
}

TEST_F(WizardTest, FailedListingsKeepTheStepOnThreeButNotOnFour) {
  Next();
  Next();
  ASSERT_EQ(Form->Step(), 3);
  Session.FailingListings = {"FUNCTION"};
  Next();
  EXPECT_EQ(Form->Step(), 3);
  EXPECT_EQ(Protocol().back(), "1 Помилка : ORA-00942: table or view does not exist ");
  EXPECT_EQ(Boxes.Boxes.size(), 1u);

  Session.FailingListings = {"PACKAGE BODY"};
  Next();
  ASSERT_EQ(Form->Step(), 4);
  Next();
  EXPECT_EQ(Form->Step(), 5);
  EXPECT_EQ(Find<TNotebook>("Notebook")->PageIndex(), 4);
  EXPECT_TRUE(TreeTexts("RzCheckPackage").empty());
  EXPECT_EQ(Boxes.Boxes.size(), 2u);
}

TEST_F(WizardTest, ClosingAsksUntilTheRunButtonWasPressed) {
  Boxes.Answer = IDNO;
  Form->Close();
  PumpMessages();
  EXPECT_TRUE(Form->Visible());
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, "Ви бажаєте вийти з програми [Tarnel for Oracle] ?");

  // A declined run still counts as done.
  for (int i = 0; i < 5; ++i) Next();
  Form->Action_RunExecute(Action("Action_Run"));
  EXPECT_TRUE(Form->RunDone());
  EXPECT_TRUE(Action("Action_Run")->Enabled());
  EXPECT_EQ(Boxes.Boxes.back().Text, "Виконати кодування даних ?");
  size_t asked = Boxes.Boxes.size();
  Form->Close();
  PumpMessages();
  EXPECT_EQ(Boxes.Boxes.size(), asked);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(WizardTest, HelpFallsBackToWinHelpWithTheStepAsContext) {
  THelpRecorder help;
  help.HtmlHelpPresent = false;
  Next();
  Next();
  ASSERT_EQ(Form->Step(), 3);
  Form->ActionHelpExecute(Find<TAction>("ActionHelp"));
  EXPECT_EQ(Find<THelpRouter>("HelpRouter")->HelpType(), htWinhelp);
  ASSERT_FALSE(help.Calls.empty());
  EXPECT_EQ(help.Calls.back().Data, 3u);
}

TEST_F(WizardTest, RunWrapsTheTickedUnitsAndDisablesRun) {
  TickFirstUnitsToTheLastStep();
  ASSERT_EQ(Form->Step(), 6);
  Form->Action_RunExecute(Action("Action_Run"));
  std::vector<std::string> protocol = Protocol();
  ASSERT_GE(protocol.size(), 4u);
  std::vector<std::string> tail(protocol.end() - 4, protocol.end());
  std::vector<std::string> expected = {
      "8 Закодовано FUNCTION - F_ONE ",
      "8 Закодовано PROCEDURE - B_PROC ",
      "8 Закодовано PACKAGE BODY - PKG ",
      "1 Кодування завершено, уважно переглянте протокол роботи..",
  };
  EXPECT_EQ(tail, expected);
  EXPECT_FALSE(Action("Action_Run")->Enabled());
  EXPECT_EQ(Session.Executed.size(), 3u);
  std::string folder = Temp.Path() + "\\" + FormatDateTime("yyyy-mm-dd hh_nn_ss", Form->ConnectTime()) + "\\odb\\ODB";
  EXPECT_TRUE(FileExists(folder + "\\PACKAGE BODY\\PKG.sql"));
  EXPECT_TRUE(FileExists(folder + "\\PACKAGE BODY\\PKG.plb"));
}

TEST_F(WizardTest, MessagesOfSeveralLinesShowAsOneProtocolRow) {
  // The server's compile errors, one a line, each ended by a carriage return.
  const std::string errors = "4/31    PL/SQL: ORA-00942: table or view does not exist\r4/31    PL/SQL: SQL Statement ignored\r";
  const std::string shown = "4/31    PL/SQL: ORA-00942: table or view does not exist; 4/31    PL/SQL: SQL Statement ignored";
  Session.CompileErrors["B_PROC"] = errors;
  Session.ClearCompileErrors["B_PROC"] = errors;
  TickFirstUnitsToTheLastStep();
  ASSERT_EQ(Form->Step(), 6);
  Form->Action_RunExecute(Action("Action_Run"));
  std::vector<std::string> protocol = Protocol();
  EXPECT_NE(std::find(protocol.begin(), protocol.end(), "7 Помилка при кодуванні PROCEDURE - B_PROC (" + shown + ")"),
            protocol.end());
  EXPECT_NE(std::find(protocol.begin(), protocol.end(),
                      "7 Не вдалося відновити незакодований текст PROCEDURE - B_PROC (" + shown + ")"),
            protocol.end());

  // A connection error of several lines, its breaks of any kind.
  Back();
  Back();
  Back();
  Back();
  ASSERT_EQ(Form->Step(), 2);
  Session.ConnectError = "ORA-12154: first line\r\nsecond line\n\nthird line\r\n";
  Next();
  protocol = Protocol();
  ASSERT_FALSE(protocol.empty());
  EXPECT_EQ(protocol.back(), "1 Помилка : ORA-12154: first line; second line; third line ");
  // The box keeps the message as the server gave it.
  EXPECT_EQ(Boxes.Boxes.back().Text, Session.ConnectError);
}

// Whether the list view's row `index` shows its text on screen: at least
// partly inside the client area (as a line scrolled into view may be),
// with pixels in its text column other than the row's own background
// (sampled right of the text). A row added to a list that has not painted
// since is still the blank list.
bool RowShowsText(HWND list, int index) {
  RECT client, row{};
  GetClientRect(list, &client);
  row.top = 1;  // the text column
  row.left = LVIR_BOUNDS;
  if (!SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row))) return false;
  const LONG top = std::max(row.top, client.top), bottom = std::min(row.bottom, client.bottom);
  if (bottom <= top) return false;
  HDC dc = GetDC(list);
  const COLORREF background = GetPixel(dc, std::min(row.right, client.right) - 2, (top + bottom) / 2);
  int ink = 0;
  for (int x = row.left; x < std::min<LONG>(row.left + 120, client.right); ++x)
    for (LONG y = top; y < bottom; ++y)
      if (GetPixel(dc, x, y) != background) ++ink;
  ReleaseDC(list, dc);
  return ink > 0;
}

// During a run the window stays painted and takes no input but a request to
// close; the protocol shows the lines that came once ProtocolShowMs have
// passed, scrolled to the last, and the whole protocol once the run is over.
TEST_F(WizardTest, DuringTheRunTheWindowShowsTheProtocolInTimeAndTakesNoInput) {
  TFakeClock clock;
  TServiceOverride<TClockService> useClock(clock);
  TickFirstUnitsToTheLastStep();
  ASSERT_EQ(Form->Step(), 6);
  const char* buttons[] = {"RzBitBtnBack", "RzBitBtnNext", "RzBitBtnRun", "RzBitBtn1", "RzBitBtnHelp"};
  auto* list = Find<TRzListView>("RzListView");
  // A protocol longer than the list shows: each line shown scrolls it.
  for (int i = 0; i < 40; ++i) Form->AddProtocolLine(ProtocolImage::Counts, "earlier line " + std::to_string(i));
  PumpMessages();
  auto* message = Find<TRzLabel>("LabelMessage");
  HWND helpButton = Find<TWinControl>("RzBitBtnHelp")->Handle();
  struct TSeen {
    bool paintPending;
    // Whether the protocol's last line so far is on screen.
    bool lastLineShown;
    std::vector<std::string> enabledButtons;
    std::string message;
  };
  std::vector<TSeen> seen;
  Session.OnExecute = [&] {
    TSeen now;
    now.paintPending = GetUpdateRect(list->Handle(), nullptr, FALSE) || GetUpdateRect(Form->Handle(), nullptr, FALSE);
    const int count = list->Items()->Count();
    now.lastLineShown = RowShowsText(list->Handle(), count - 1) &&
                        SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0) == count;
    for (const char* name : buttons)
      if (IsWindowEnabled(Find<TWinControl>(name)->Handle())) now.enabledButtons.push_back(name);
    now.message = message->Caption();
    seen.push_back(now);
    // A click on Help and keys while the run works.
    if (seen.size() == 1) {
      PostMessageW(helpButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessageW(helpButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      PostMessageW(Form->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    }
    // Lines come in a burst between two showings as well.
    if (seen.size() == 2)
      for (int i = 0; i < 6; ++i) Form->AddProtocolLine(ProtocolImage::Counts, "burst line " + std::to_string(i));
    // The unit's line comes after its compile: by then its time is up.
    clock.Advance(ProtocolShowMs);
  };
  Form->Action_RunExecute(Action("Action_Run"));

  // Only Exit answers during a run (it stops it); the label counts the
  // units done of those ticked; the line of each unit done is on screen
  // when the next is compiled.
  ASSERT_EQ(seen.size(), 3u);
  const char* counts[] = {"Оброблено 0 з 3 обраних модулів..", "Оброблено 1 з 3 обраних модулів..",
                          "Оброблено 2 з 3 обраних модулів.."};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(seen[i].paintPending);
    EXPECT_TRUE(seen[i].lastLineShown);
    EXPECT_EQ(seen[i].enabledButtons, std::vector<std::string>{"RzBitBtn1"});
    EXPECT_EQ(seen[i].message, counts[i]);
  }
  // The run's last line is on screen as soon as the run is over, the clock
  // standing still, and so are lines written after it.
  EXPECT_EQ(message->Caption(), "Оброблено 3 з 3 обраних модулів..");
  EXPECT_EQ(Protocol().back(), "1 Кодування завершено, уважно переглянте протокол роботи..");
  EXPECT_TRUE(RowShowsText(list->Handle(), list->Items()->Count() - 1));
  PumpMessages();
  Form->AddProtocolLine(ProtocolImage::Counts, "after the run");
  PumpMessages();
  EXPECT_TRUE(RowShowsText(list->Handle(), list->Items()->Count() - 1));
  // The input was dropped: the window is still open, asked nothing and
  // opened no help.
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Boxes.Boxes.back().Text, "Виконати кодування даних ?");
  std::vector<std::string> enabled;
  for (const char* name : buttons)
    if (IsWindowEnabled(Find<TWinControl>(name)->Handle())) enabled.push_back(name);
  EXPECT_EQ(enabled, (std::vector<std::string>{"RzBitBtnBack", "RzBitBtn1", "RzBitBtnHelp"}));
  // Exit now asks nothing, the run being done.
  Action("Action_Exit")->Execute();
  PumpMessages();
  EXPECT_FALSE(Form->Visible());
}

// A box the run opens while its protocol waits to be shown finds the
// protocol on screen: the box's loop, waiting for an answer, tells the
// window, which shows the lines so far.
TEST_F(WizardTest, ABoxDuringTheRunFindsTheProtocolShown) {
  TFakeClock clock;
  TServiceOverride<TClockService> useClock(clock);
  TickFirstUnitsToTheLastStep();
  ASSERT_EQ(Form->Step(), 6);
  // A file where the run's procedure folder should be: the run's box comes
  // after the function's line, which waits to be shown, the clock standing.
  const std::string folder = Form->PathTemplate().substr(0, Form->PathTemplate().size() - 2);
  ForceDirectories(folder);
  TStringList blocker;
  blocker.SaveToFile(folder + "\\PROCEDURE");
  HWND list = Find<TRzListView>("RzListView")->Handle();
  struct TIdlingBox : TMessageBoxService {
    std::function<void(const std::string&)> Shown;
    int Show(void* owner, const std::string& text, const std::string&, unsigned) override {
      if (owner) SendMessageW(static_cast<HWND>(owner), WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
      Shown(text);
      return IDYES;
    }
  } box;
  std::vector<std::string> shownAtBox;
  box.Shown = [&](const std::string& text) {
    if (text == "Виконати кодування даних ?") return;
    const int last = Find<TRzListView>("RzListView")->Items()->Count() - 1;
    const bool shown = IsWindowVisible(list) && RowShowsText(list, last);
    shownAtBox.push_back(Protocol().back() + (shown ? " shown" : " not shown"));
  };
  TServiceOverride<TMessageBoxService> useBox(box);
  Form->Action_RunExecute(Action("Action_Run"));
  EXPECT_EQ(shownAtBox, std::vector<std::string>{"8 Закодовано FUNCTION - F_ONE  shown"});
}

// Every way of asking the window to close during a run is answered: the run
// stops after the unit in progress, the protocol says so, and the window
// closes without a question.
TEST(WizardRun, ACloseAskedForDuringARunStopsItAfterTheUnitAndCloses) {
  struct TCase {
    const char* name;
    std::function<void(TFormReportsWizard&, HWND exitButton)> ask;
    // A call is answered at once; queued input when the window next looks
    // at its queue, after the unit's line.
    bool answeredAtOnce = false;
  };
  const TCase cases[] = {
      {"Esc", [](TFormReportsWizard& f, HWND) { PostMessageW(f.Handle(), WM_KEYDOWN, VK_ESCAPE, 1); }},
      {"Alt+F4", [](TFormReportsWizard& f, HWND) { PostMessageW(f.Handle(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); }},
      {"close box",
       [](TFormReportsWizard& f, HWND) { PostMessageW(f.Handle(), WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(600, 10)); }},
      {"Exit",
       [](TFormReportsWizard&, HWND exit) {
         PostMessageW(exit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
         PostMessageW(exit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
       }},
      {"WM_CLOSE", [](TFormReportsWizard& f, HWND) { PostMessageW(f.Handle(), WM_CLOSE, 0, 0); }},
      {"Close()", [](TFormReportsWizard& f, HWND) { f.Close(); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFolder temp;
    TFakeSession session;
    session.AddUnit("FUNCTION", "F_ONE", {"FUNCTION F_ONE RETURN NUMBER IS\n", "BEGIN\n", "  RETURN 1;\n", "END;\n"});
    session.AddUnit("PROCEDURE", "A_PROC", ProcedureRows("A_PROC"));
    session.AddUnit("PROCEDURE", "B_PROC", ProcedureRows("B_PROC"));
    TMessageBoxRecorder boxes{IDYES};
    auto form = MakeForm<TFormReportsWizard>();
    form->SetSession(&session);
    form->SetOutputRoot(temp.Path());
    TWrapUtility utility;
    utility.SettleMs = 0;
    form->SetWrapUtility(utility);
    form->Show();
    PumpMessages();
    auto next = [&] { form->Action_NextExecute(form->FindComponent("Action_Next")); };
    next();
    next();
    ASSERT_EQ(form->Step(), 3);
    auto* procedures = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckProcedure"));
    for (int i = 0; i < procedures->Items()->Count(); ++i) procedures->ChangeNodeState(procedures->Items()->Item(i), csChecked);
    next();
    auto* functions = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckTreeFunction"));
    functions->ChangeNodeState(functions->Items()->Item(0), csChecked);
    next();
    next();
    ASSERT_EQ(form->Step(), 6);
    HWND exitButton = dynamic_cast<TWinControl*>(form->FindComponent("RzBitBtn1"))->Handle();
    session.OnExecute = [&] {
      if (session.Executed.size() == 1) c.ask(*form, exitButton);
    };
    form->Action_RunExecute(form->FindComponent("Action_Run"));
    EXPECT_TRUE(form->RunDone());
    PumpMessages();

    TListItems* items = dynamic_cast<TRzListView*>(form->FindComponent("RzListView"))->Items();
    std::vector<std::string> tail;
    for (int i = std::max(0, items->Count() - 3); i < items->Count(); ++i)
      tail.push_back(std::to_string(items->Item(i)->ImageIndex()) + " " + items->Item(i)->SubItems()->Strings(0));
    std::vector<std::string> expected = {
        "8 Закодовано FUNCTION - F_ONE ",
        "0 Отримано запит на вихід, кодування буде зупинено після поточного модуля..",
        "0 Кодування перервано на вимогу користувача, оброблено 1 з 3 обраних модулів..",
    };
    if (c.answeredAtOnce) std::swap(expected[0], expected[1]);
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(session.SourceRequests, std::vector<std::string>{"F_ONE"});
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(boxes.Boxes.back().Text, "Виконати кодування даних ?");
  }
}

// A listing that takes a while keeps the window painted and takes no other
// action meanwhile: a click on Back or Next and keys are dropped (the step
// moves once); a close asked for meanwhile is answered after the listing,
// with the usual question.
TEST_F(WizardTest, DuringAListingTheWindowPaintsAndTakesNoOtherAction) {
  for (int i = 0; i < 50; ++i) Session.AddUnit("PROCEDURE", "P" + std::to_string(100 + i), ProcedureRows("P"));
  Next();
  ASSERT_EQ(Form->Step(), 2);
  auto* info = Find<TWinControl>("RzPanelTop");
  HWND backButton = Find<TWinControl>("RzBitBtnBack")->Handle();
  HWND nextButton = Find<TWinControl>("RzBitBtnNext")->Handle();
  std::vector<std::string> enabledDuring;
  bool paintPending = true;
  Session.OnListRow = [&](size_t row) {
    if (row == 1) {
      for (const char* name : {"RzBitBtnBack", "RzBitBtnNext", "RzBitBtnRun", "RzBitBtn1", "RzBitBtnHelp"})
        if (IsWindowEnabled(Find<TWinControl>(name)->Handle())) enabledDuring.push_back(name);
      PostMessageW(backButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessageW(backButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      PostMessageW(nextButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessageW(nextButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      PostMessageW(Form->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      InvalidateRect(info->Handle(), nullptr, TRUE);
      Sleep(150);
    }
    if (row == 2) paintPending = GetUpdateRect(info->Handle(), nullptr, FALSE) != FALSE;
  };
  Next();
  PumpMessages();
  EXPECT_EQ(enabledDuring, std::vector<std::string>{});
  EXPECT_FALSE(paintPending);
  EXPECT_EQ(Form->Step(), 3);
  EXPECT_EQ(Session.Connects.size(), 1u);
  EXPECT_EQ(TreeTexts("RzCheckProcedure").size(), 52u);
  ExpectButtons(true, true, false);
  EXPECT_TRUE(Form->Visible());

  // Esc while the function list is read: asked once the listing is done.
  Session.AddUnit("FUNCTION", "F_TWO", {"FUNCTION F_TWO RETURN NUMBER IS\n", "BEGIN\n", "  RETURN 2;\n", "END;\n"});
  Session.OnListRow = [&](size_t row) {
    if (row == 1) PostMessageW(Form->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  };
  size_t boxes = Boxes.Boxes.size();
  Next();
  PumpMessages();
  ASSERT_EQ(Boxes.Boxes.size(), boxes + 1);
  EXPECT_EQ(Boxes.Boxes.back().Text, "Ви бажаєте вийти з програми [Tarnel for Oracle] ?");
  EXPECT_EQ(TreeTexts("RzCheckTreeFunction"), (std::vector<std::string>{"F_TWO", "F_ONE"}));
  EXPECT_FALSE(Form->Visible());
}

TEST_F(WizardTest, TheProtocolColumnFollowsItsLongestLine) {
  auto* list = Find<TRzListView>("RzListView");
  ASSERT_NE(list->Handle(), nullptr);
  auto textWidth = [&](const std::string& text) {
    std::wstring wide = Utf8ToWide(text);
    return static_cast<int>(SendMessageW(list->Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
  };
  struct TCase {
    const char* name;
    std::string line;
    bool widens;
  };
  const TCase cases[] = {
      {"short line", "Обрано пакетів : 0", false},
      {"long path", "Архів буде створено по шляху : " + std::string(120, 'x') + "\\odb\\%s", true},
      {"short line after a long one", "Обрано функцій : 1", true},
  };
  int widest = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form->AddProtocolLine(2, c.line);
    widest = std::max(widest, textWidth(c.line));
    int width = list->Column(1)->Width();
    if (c.widens) {
      EXPECT_GT(width, 406);
      EXPECT_GE(width, widest);
      EXPECT_NE(GetWindowLongW(list->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
    } else {
      EXPECT_EQ(width, 406);
    }
  }
}

// Runs `inside` on the viewer once it is shown modally.
void WhenViewerShown(TComponent* owner, std::function<void(TFormDetailText*)> inside) {
  auto* timer = new TTimer(owner);
  timer->SetInterval(20);
  timer->SetOnTimer([timer, inside](TObject*) {
    if (!FormDetailText || !FormDetailText->Visible()) return;
    timer->SetEnabled(false);
    inside(FormDetailText);
  });
}

TEST_F(WizardTest, ViewerShowsTheUnitsScriptUntilClosedEachWay) {
  struct TCase {
    const char* name;
    std::function<void(TFormDetailText*)> close;
  };
  const TCase cases[] = {
      {"escape", [](TFormDetailText* v) { PostMessageW(v->Memo()->Handle(), WM_CHAR, 27, 0); }},
      {"exit action", [](TFormDetailText* v) { v->ActionExitExecute(v->FindComponent("ActionExit")); }},
      {"close box", [](TFormDetailText* v) { PostMessageW(v->Handle(), WM_CLOSE, 0, 0); }},
  };
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(Form->Step(), 5);
  auto* packages = Find<TRzCheckTree>("RzCheckPackage");
  packages->Items()->Item(0)->SetSelected(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string caption, text;
    bool readOnly = false;
    WhenViewerShown(Form.get(), [&](TFormDetailText* viewer) {
      caption = viewer->Caption();
      text = viewer->Memo()->Lines()->Text();
      readOnly = viewer->Memo()->ReadOnly();
      c.close(viewer);
    });
    Form->RzCheckPackageDblClick(packages);
    EXPECT_EQ(caption, "Перегляд функції..");
    EXPECT_EQ(text, "CREATE OR REPLACE PACKAGE BODY PKG IS\r\n  PROCEDURE X IS BEGIN NULL; END;\r\nEND;\r\n");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(FormDetailText, nullptr);
  }
}

TEST_F(WizardTest, ViewerShowsNothingForOneLineOrNoSelection) {
  Session.AddUnit("PROCEDURE", "ONE_LINE", {"PROCEDURE ONE_LINE IS BEGIN NULL; END;"});
  bool shown = false;
  WhenViewerShown(Form.get(), [&](TFormDetailText* viewer) {
    shown = true;
    viewer->Close();
  });
  Form->ShowSource("PROCEDURE", "ONE_LINE");
  // The trees are still empty on the first step: nothing is selected.
  Form->RzCheckProcedureDblClick(Find<TRzCheckTree>("RzCheckProcedure"));
  PumpMessages();
  EXPECT_FALSE(shown);
  EXPECT_EQ(FormDetailText, nullptr);
  EXPECT_EQ(Session.SourceRequests, std::vector<std::string>{"ONE_LINE"});
}

TEST_F(WizardTest, ViewerPrintsOnlyWhenTheUserSaysSo) {
  TRecordingPrinterTarget printer;
  TServiceOverride<TPrinterTarget> usePrinter(printer);
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    Boxes.Answer = answer;
    WhenViewerShown(Form.get(), [&](TFormDetailText* viewer) {
      viewer->ActionPrintExecute(viewer->FindComponent("ActionPrint"));
      viewer->Close();
    });
    Form->ShowSource("PROCEDURE", "A_PROC");
    EXPECT_EQ(Boxes.Boxes.back().Text, "Друкувати ?");
  }
  ASSERT_EQ(printer.Documents.size(), 1u);
  EXPECT_TRUE(printer.Documents[0]->Ended);
  EXPECT_EQ(printer.Documents[0]->Pages.size(), 1u);
}

TEST_F(WizardTest, ViewerWithoutAPrinterSaysSoAndStaysOpen) {
  TRecordingPrinterTarget noPrinter(std::vector<std::string>{});
  TServiceOverride<TPrinterTarget> usePrinter(noPrinter);
  bool stayedOpen = false;
  void* viewerWindow = nullptr;
  WhenViewerShown(Form.get(), [&](TFormDetailText* viewer) {
    viewerWindow = viewer->Handle();
    viewer->ActionPrintExecute(viewer->FindComponent("ActionPrint"));
    stayedOpen = viewer->Visible();
    viewer->Close();
  });
  Form->ShowSource("PROCEDURE", "A_PROC");
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, "Не вибрано принтер за замовчуванням: друкувати нема на чому.");
  EXPECT_EQ(Boxes.Boxes[0].Owner, viewerWindow);
  EXPECT_TRUE(noPrinter.Documents.empty());
}

// What the wizard's own session (its OraSQL as the form sets it: no
// parameter check, auto-commit) reports for a script as `user`: the
// message of the error it raises, empty when the script ran. (The schema
// helpers stay free of the wizard: the grid's programs share them.)
std::string WizardScriptError(const std::string& user, const std::string& password, const std::string& script) {
  auto session = LogonOdb(user, password);
  TOraQuery list(nullptr), source(nullptr);
  TOraSQL sql(nullptr);
  list.SetSession(session.get());
  source.SetSession(session.get());
  sql.SetSession(session.get());
  sql.SetParamCheck(false);
  sql.SetAutoCommit(true);
  TOraWizardSession wizard(*session, list, source, sql);
  try {
    wizard.ExecuteScript(script);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// The wizard on its own Oracle session, writing under `outputRoot` and
// starting the wrap utility named without the pause after it.
TFormPtr<TFormReportsWizard> ShowWizardOverOracle(const std::string& outputRoot, const std::string& utilityFile) {
  auto form = MakeForm<TFormReportsWizard>();
  form->SetOutputRoot(outputRoot);
  TWrapUtility utility;
  utility.SettleMs = 0;
  utility.FileName = utilityFile;
  form->SetWrapUtility(utility);
  form->Show();
  return form;
}

TEST(WizardOverOracle, ConnectsListsWrapsAndCompilesOnTheServer) {
  TOdbServer server;
  server.Exec("CREATE OR REPLACE PROCEDURE a_proc IS\nBEGIN\n  NULL;\nEND;");
  server.Exec("CREATE OR REPLACE PROCEDURE b_proc IS\nBEGIN\n  NULL;\nEND;");
  server.Exec("CREATE OR REPLACE FUNCTION f_one RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;");
  server.Exec("CREATE OR REPLACE PACKAGE pk IS\n  PROCEDURE x;\nEND;");
  server.Exec("CREATE OR REPLACE PACKAGE BODY pk IS\n  PROCEDURE x IS\n  BEGIN\n    NULL;\n  END;\nEND;");
  TTempFolder output;
  TMessageBoxRecorder boxes{IDYES};
  auto form = ShowWizardOverOracle(output.Path(), "Wrap.exe");
  auto* next = dynamic_cast<TAction*>(form->FindComponent("Action_Next"));
  auto tree = [&](const char* name) { return dynamic_cast<TRzCheckTree*>(form->FindComponent(name)); };
  auto texts = [&](const char* name) {
    std::vector<std::string> out;
    for (int i = 0; i < tree(name)->Items()->Count(); ++i) out.push_back(tree(name)->Items()->Item(i)->Text());
    return out;
  };
  form->Action_NextExecute(next);
  form->Action_NextExecute(next);
  ASSERT_EQ(form->Step(), 3) << (boxes.Boxes.empty() ? "" : boxes.Boxes[0].Text);
  EXPECT_EQ(texts("RzCheckProcedure"), (std::vector<std::string>{"B_PROC", "A_PROC"}));
  tree("RzCheckProcedure")->ChangeNodeState(tree("RzCheckProcedure")->Items()->Item(1), csChecked);
  form->Action_NextExecute(next);
  EXPECT_EQ(texts("RzCheckTreeFunction"), std::vector<std::string>{"F_ONE"});
  tree("RzCheckTreeFunction")->ChangeNodeState(tree("RzCheckTreeFunction")->Items()->Item(0), csChecked);
  form->Action_NextExecute(next);
  EXPECT_EQ(texts("RzCheckPackage"), std::vector<std::string>{"PK"});
  tree("RzCheckPackage")->ChangeNodeState(tree("RzCheckPackage")->Items()->Item(0), csChecked);
  form->Action_NextExecute(next);
  ASSERT_EQ(form->Step(), 6);
  form->Action_RunExecute(form->FindComponent("Action_Run"));

  TListItems* items = dynamic_cast<TRzListView*>(form->FindComponent("RzListView"))->Items();
  std::vector<std::string> tail;
  for (int i = std::max(0, items->Count() - 4); i < items->Count(); ++i)
    tail.push_back(items->Item(i)->SubItems()->Strings(0));
  std::vector<std::string> expected = {
      "Закодовано FUNCTION - F_ONE ",
      "Закодовано PROCEDURE - A_PROC ",
      "Закодовано PACKAGE BODY - PK ",
      "Кодування завершено, уважно переглянте протокол роботи..",
  };
  EXPECT_EQ(tail, expected);
  // The ticked units are now stored wrapped, and every unit is valid.
  EXPECT_EQ(server.Column("SELECT name FROM user_source WHERE line = 1 AND INSTR(text, 'wrapped') > 0 ORDER BY name",
                          "NAME"),
            (std::vector<std::string>{"A_PROC", "F_ONE", "PK"}));
  EXPECT_EQ(server.Column("SELECT object_name FROM user_objects WHERE status <> 'VALID'", "OBJECT_NAME"),
            std::vector<std::string>{});
  // Listing again leaves the wrapped units out.
  form->Action_PrevExecute(form->FindComponent("Action_Prev"));
  form->Action_PrevExecute(form->FindComponent("Action_Prev"));
  form->Action_PrevExecute(form->FindComponent("Action_Prev"));
  form->Action_PrevExecute(form->FindComponent("Action_Prev"));
  ASSERT_EQ(form->Step(), 2);
  form->Action_NextExecute(next);
  EXPECT_EQ(texts("RzCheckProcedure"), std::vector<std::string>{"B_PROC"});
}

// A trigger compiled through the wizard's session that does not compile
// fails with the trigger's own errors, read by its type (a procedure of
// the same name keeps its errors to itself), its lines counted from the
// body's BEGIN; one that compiles runs.
TEST(WizardOverOracle, ATriggersCompileErrorsAreItsOwn) {
  TOdbServer server;
  server.Exec("CREATE TABLE audit_log (id NUMBER, who VARCHAR2(30))");
  EXPECT_NE(WizardScriptError("ODB", "qzvkrul", "CREATE OR REPLACE PROCEDURE audit_bi IS\nBEGIN\n  proc_missing;\nEND;"),
            "");
  std::string message = WizardScriptError(
      "ODB", "qzvkrul",
      "CREATE OR REPLACE TRIGGER audit_bi\nBEFORE INSERT ON audit_log\nFOR EACH ROW\nBEGIN\n  :new.who := v_missing;\nEND;");
  EXPECT_NE(message.find("2/15    PLS-00201: identifier 'V_MISSING' must be declared\r"), std::string::npos) << message;
  EXPECT_EQ(message.find("PROC_MISSING"), std::string::npos) << message;
  EXPECT_EQ(server.Column("SELECT type FROM user_errors WHERE name = 'AUDIT_BI' AND text LIKE 'PLS-00201%' ORDER BY type",
                          "TYPE"),
            (std::vector<std::string>{"PROCEDURE", "TRIGGER"}));
  EXPECT_EQ(server.Column("SELECT status FROM user_objects WHERE object_name = 'AUDIT_BI' AND object_type = 'TRIGGER'",
                          "STATUS"),
            std::vector<std::string>{"INVALID"});
  EXPECT_EQ(WizardScriptError("ODB", "qzvkrul",
                              "CREATE OR REPLACE TRIGGER audit_bi BEFORE INSERT ON audit_log FOR EACH ROW\n"
                              "BEGIN\n  :new.who := USER;\nEND;"),
            "");
  server.Exec("INSERT INTO audit_log (id) VALUES (1)");
  EXPECT_EQ(server.Column("SELECT who FROM audit_log", "WHO"), std::vector<std::string>{"ODB"});
}

TEST(WizardOverOracle, WrapOutputThatDoesNotCompileLeavesTheUnitValid) {
  struct TCase {
    const char* name;
    const char* mode;
    std::vector<std::string> lines;  // protocol lines after the failure line
  };
  const TCase cases[] = {
      {"clear script as output", "plain", {}},
      {"output cut short", "cut", {}},
      {"damaged encoding", "damaged", {"Відновлено незакодований текст PROCEDURE - A_PROC"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TOdbServer server;
    server.Exec("CREATE OR REPLACE PROCEDURE a_proc IS\nBEGIN\n  NULL;\nEND;");
    TTempFolder output;
    TMessageBoxRecorder boxes{IDYES};
    auto form = ShowWizardOverOracle(output.Path(), ExtractFileDir(ParamStr(0)) + "\\fakewrap_" + c.mode + ".exe");
    auto* next = dynamic_cast<TAction*>(form->FindComponent("Action_Next"));
    form->Action_NextExecute(next);
    form->Action_NextExecute(next);
    ASSERT_EQ(form->Step(), 3) << (boxes.Boxes.empty() ? "" : boxes.Boxes[0].Text);
    auto* procedures = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckProcedure"));
    procedures->ChangeNodeState(procedures->Items()->Item(0), csChecked);
    for (int i = 0; i < 3; ++i) form->Action_NextExecute(next);
    ASSERT_EQ(form->Step(), 6);
    form->Action_RunExecute(form->FindComponent("Action_Run"));

    TListItems* items = dynamic_cast<TRzListView*>(form->FindComponent("RzListView"))->Items();
    std::vector<std::string> protocol;
    for (int i = 0; i < items->Count(); ++i)
      protocol.push_back(std::to_string(items->Item(i)->ImageIndex()) + " " + items->Item(i)->SubItems()->Strings(0));
    ASSERT_GE(protocol.size(), c.lines.size() + 2);
    std::vector<std::string> tail(protocol.end() - static_cast<long>(c.lines.size()) - 2, protocol.end());
    EXPECT_EQ(tail.front().rfind("7 Помилка при кодуванні PROCEDURE - A_PROC (", 0), 0u) << tail.front();
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(tail[i + 1], "7 " + c.lines[i]);
    EXPECT_EQ(tail.back(), "1 Кодування завершено, уважно переглянте протокол роботи..");
    // The unit is still there in clear text, and valid.
    EXPECT_EQ(server.Column("SELECT status FROM user_objects WHERE object_name = 'A_PROC'", "STATUS"),
              std::vector<std::string>{"VALID"});
    EXPECT_EQ(server.Column("SELECT COUNT(*) AS n FROM user_source WHERE INSTR(text, 'wrapped') > 0", "N"),
              std::vector<std::string>{"0"});
  }
}

// Wrapping units leaves those that call them INVALID on the server, out of
// every list until their next call: the run compiles them again, says so,
// and the next listing shows them.
TEST(WizardOverOracle, UnitsCallingAWrappedUnitComeBackValidAndListed) {
  TOdbServer server;
  server.Exec("CREATE OR REPLACE PROCEDURE log_event(p VARCHAR2) IS\nBEGIN\n  NULL;\nEND;");
  server.Exec("CREATE OR REPLACE PROCEDURE hire_employee IS\nBEGIN\n  log_event('hire');\nEND;");
  server.Exec("CREATE OR REPLACE FUNCTION fire_count RETURN NUMBER IS\nBEGIN\n  log_event('fire');\n  RETURN 1;\nEND;");
  TTempFolder output;
  TMessageBoxRecorder boxes{IDYES};
  auto form = ShowWizardOverOracle(output.Path(), "Wrap.exe");
  auto* next = dynamic_cast<TAction*>(form->FindComponent("Action_Next"));
  auto* procedures = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckProcedure"));
  auto texts = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < procedures->Items()->Count(); ++i) out.push_back(procedures->Items()->Item(i)->Text());
    return out;
  };
  form->Action_NextExecute(next);
  form->Action_NextExecute(next);
  ASSERT_EQ(form->Step(), 3) << (boxes.Boxes.empty() ? "" : boxes.Boxes[0].Text);
  ASSERT_EQ(texts(), (std::vector<std::string>{"LOG_EVENT", "HIRE_EMPLOYEE"}));
  procedures->ChangeNodeState(procedures->Items()->Item(0), csChecked);
  for (int i = 0; i < 3; ++i) form->Action_NextExecute(next);
  ASSERT_EQ(form->Step(), 6);
  form->Action_RunExecute(form->FindComponent("Action_Run"));

  TListItems* items = dynamic_cast<TRzListView*>(form->FindComponent("RzListView"))->Items();
  std::vector<std::string> tail;
  for (int i = std::max(0, items->Count() - 4); i < items->Count(); ++i)
    tail.push_back(std::to_string(items->Item(i)->ImageIndex()) + " " + items->Item(i)->SubItems()->Strings(0));
  std::vector<std::string> expected = {
      "8 Закодовано PROCEDURE - LOG_EVENT ",
      "8 Перекомпільовано FUNCTION - FIRE_COUNT (VALID)",
      "8 Перекомпільовано PROCEDURE - HIRE_EMPLOYEE (VALID)",
      "1 Кодування завершено, уважно переглянте протокол роботи..",
  };
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(server.Column("SELECT object_name FROM user_objects WHERE status <> 'VALID'", "OBJECT_NAME"),
            std::vector<std::string>{});
  // Listed again, the caller is there and the wrapped unit is not.
  for (int i = 0; i < 4; ++i) form->Action_PrevExecute(form->FindComponent("Action_Prev"));
  ASSERT_EQ(form->Step(), 2);
  form->Action_NextExecute(next);
  EXPECT_EQ(texts(), std::vector<std::string>{"HIRE_EMPLOYEE"});
}

} // namespace
