// The application and modal forms: ShowModal returns the modal result set
// by a handler while the other windows are disabled, closing is asked first,
// exceptions that leave handlers reach the error box (through the message
// box service) and the loop goes on, help requests pass the OnHelp chain,
// and Run ends when the main form closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/threads.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/screen.h"
#include "platform/controls/timer.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

class TAppButton : public TCustomControl {
  DECLARE_CLASS(TAppButton, TCustomControl)
public:
  explicit TAppButton(TComponent* owner) : TCustomControl(owner) { SetBounds(10, 10, 80, 25); }
};

// Runs `step` on each tick of a short timer owned by `form`.
TTimer* Ticker(TCustomForm* form, std::function<void(int tick)> step) {
  auto* timer = new TTimer(form);
  timer->SetInterval(15);
  auto count = std::make_shared<int>(0);
  timer->SetOnTimer([step, count](TObject*) { step(++*count); });
  return timer;
}

class ApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dialog = MakeForm<TForm>();
    Dialog->SetName("Dialog");
    Dialog->SetBounds(100, 100, 200, 150);
  }
  TMessageBoxRecorder Boxes;
  TFormPtr<TForm> Dialog;
};

} // namespace

IMPLEMENT_CLASS(TAppButton)

TEST_F(ApplicationTest, ShowModalReturnsTheModalResultWithOtherWindowsDisabled) {
  auto other = MakeForm<TForm>();
  other->SetBounds(0, 0, 100, 100);
  other->Show();
  bool otherDisabledMeanwhile = false;
  Ticker(Dialog.get(), [&](int) {
    otherDisabledMeanwhile = !IsWindowEnabled(other->Handle());
    Dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_TRUE(otherDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_FALSE(Dialog->Visible());
  EXPECT_FALSE(Dialog->FormState().Contains(fsModal));
  // A visible form cannot be made modal.
  other->Show();
  EXPECT_THROW(other->ShowModal(), EInvalidOperation);
}

TEST_F(ApplicationTest, ClosingAModalFormAsksFirstAndGivesCancel) {
  struct TCase {
    const char* name;
    bool refuseOnce;  // OnCloseQuery refuses the first request
    bool keepOnce;    // OnClose answers caNone the first time
  };
  const TCase cases[] = {{"closed at once", false, false},
                         {"the close query refuses once", true, false},
                         {"OnClose keeps the form once", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    int queries = 0, closes = 0;
    Dialog->OnCloseQuery = [&](TObject*, bool& canClose) {
      ++queries;
      canClose = !(c.refuseOnce && queries == 1);
    };
    Dialog->OnClose = [&](TObject*, TCloseAction& action) {
      if (c.keepOnce && closes++ == 0) action = caNone;
    };
    // The close box (WM_CLOSE) on every tick until the form goes.
    Ticker(Dialog.get(), [&](int) { PostMessageW(Dialog->Handle(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_EQ(queries, c.refuseOnce ? 2 : (c.keepOnce ? 2 : 1));
  }
}

// A modal form that ends tells its focused control it is left, as a move
// of the focus would, so that an edit in it is stored; one cancelled keeps
// nothing. A control that refuses keeps the form open with the error.
TEST_F(ApplicationTest, AModalFormEndingLeavesItsFocusedControlUnlessCancelled) {
  struct TCase {
    const char* name;
    TModalResult result;
    bool refuseOnce;
    int exits;
    size_t boxes;
  };
  const TCase cases[] = {{"OK", mrOk, false, 1, 0},
                         {"Cancel", mrCancel, false, 0, 0},
                         {"OK refused once by the control", mrOk, true, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Boxes.Boxes.clear();
    auto* field = new TAppButton(Dialog.get());
    field->SetParent(Dialog.get());
    int exits = 0;
    field->OnExit = [&](TObject*) {
      if (++exits == 1 && c.refuseOnce) throw EConvertError("'x' is not a valid value");
    };
    Ticker(Dialog.get(), [&](int tick) {
      if (tick == 1) field->SetFocus();
      else Dialog->SetModalResult(c.result);
    });
    EXPECT_EQ(Dialog->ShowModal(), c.result);
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(Boxes.Boxes.size(), c.boxes);
  }
}

TEST_F(ApplicationTest, ExceptionsFromHandlersReachTheErrorBoxAndTheLoopGoesOn) {
  struct TCase {
    const char* name;
    std::function<void()> Throw;
    std::vector<std::string> Boxes;
  };
  const TCase cases[] = {
      {"an exception of ours", [] { throw EConvertError("'x' is not a valid integer value"); },
       {"'x' is not a valid integer value."}},
      {"a message that ends in a full stop keeps it", [] { throw Exception("Connection lost."); },
       {"Connection lost."}},
      {"a standard exception", [] { throw std::runtime_error("disk full"); }, {"disk full."}},
      {"EAbort is silent", [] { Abort(); }, {}},
  };
  auto* button = new TAppButton(Dialog.get());
  button->SetParent(Dialog.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes.Boxes.clear();
    int clicks = 0;
    button->OnClick = [&](TObject*) {
      if (++clicks == 1) c.Throw();
      if (clicks == 2) Dialog->SetModalResult(mrOk);
    };
    // Two clicks queued: the first fails inside the window procedure, the
    // second still arrives and ends the modal loop.
    Ticker(Dialog.get(), [&](int tick) {
      if (tick == 1)
        for (int i = 0; i < 2; ++i) {
          PostMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
          PostMessageW(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
    });
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 2);
    std::vector<std::string> texts;
    for (const auto& box : Boxes.Boxes) {
      texts.push_back(box.Text);
      EXPECT_EQ(box.Caption, Application->Title());
      EXPECT_EQ(box.Flags, static_cast<unsigned>(MB_OK | MB_ICONSTOP));
    }
    EXPECT_EQ(texts, c.Boxes);
  }
}

TEST_F(ApplicationTest, OnExceptionReplacesTheErrorBox) {
  std::vector<std::string> seen;
  Application->OnException = [&](TObject* sender, const Exception& e) {
    seen.push_back(e.ClassName() + ": " + e.Message() + " from " + static_cast<TComponent*>(sender)->Name());
  };
  auto* timer = Ticker(Dialog.get(), [&](int tick) {
    if (tick == 1) throw EInvalidOperation("tick failed");
    Dialog->SetModalResult(mrOk);
  });
  timer->SetName("Clock");
  Dialog->ShowModal();
  Application->OnException = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"EInvalidOperation: tick failed from Clock"}));
  EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(ApplicationTest, HelpRequestsPassTheOnHelpChainBeforeTheHelpService) {
  THelpRecorder help;
  Application->SetHelpFile("C:\\app\\app.hlp");
  Dialog->Show();
  PumpMessages();
  ASSERT_EQ(Screen->ActiveCustomForm(), Dialog.get());
  struct TCase {
    const char* name;
    std::function<void()> Arrange;
    bool ExpectedResult;
    std::vector<std::string> Calls;
  };
  std::vector<std::string> handlers;
  const TCase cases[] = {
      {"no handler: the application's file", [] {}, true, {"C:\\app\\app.hlp 1 5"}},
      {"the active form's file comes first", [&] { Dialog->SetHelpFile("C:\\app\\dialog.hlp"); }, true,
       {"C:\\app\\dialog.hlp 1 5"}},
      {"the application's OnHelp may take the request",
       [&] {
         Application->OnHelp = [&](uint16_t command, intptr_t data, bool& callHelp) {
           handlers.push_back("app " + std::to_string(command) + " " + std::to_string(data));
           callHelp = false;
           return false;
         };
       },
       false,
       {}},
      {"the form's OnHelp is asked instead of the application's",
       [&] {
         Dialog->OnHelp = [&](uint16_t, intptr_t, bool&) {
           handlers.push_back("form");
           return true;
         };
       },
       true,
       {"C:\\app\\app.hlp 1 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    help.Calls.clear();
    handlers.clear();
    Dialog->SetHelpFile("");
    Dialog->OnHelp = nullptr;
    Application->OnHelp = nullptr;
    c.Arrange();
    EXPECT_EQ(Application->HelpContext(5), c.ExpectedResult);
    std::vector<std::string> calls;
    for (const auto& call : help.Calls)
      calls.push_back(call.File + " " + std::to_string(call.Command) + " " + std::to_string(call.Data));
    EXPECT_EQ(calls, c.Calls);
  }
  EXPECT_EQ(handlers, (std::vector<std::string>{"form"}));
  Application->OnHelp = nullptr;
  Application->SetHelpFile("");
}

namespace {
class TMainTestForm : public TForm {
  DECLARE_CLASS(TMainTestForm, TForm)
public:
  explicit TMainTestForm(TComponent* owner) : TForm(owner, TCreateNew{}) {}
};
} // namespace
IMPLEMENT_CLASS(TMainTestForm)

TEST_F(ApplicationTest, RunEndsWhenTheMainFormCloses) {
  TMainTestForm* main = nullptr;
  TCustomForm* seenInAssign = nullptr;
  Application->CreateForm(&TMainTestForm::StaticClass(), [&](TCustomForm* f) {
    main = static_cast<TMainTestForm*>(f);
    seenInAssign = f;
  });
  ASSERT_EQ(static_cast<TCustomForm*>(Application->MainForm()), main);
  EXPECT_EQ(seenInAssign, main);
  Ticker(main, [&](int) { main->Close(); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(main->Visible());  // closing the main form ends the program; it is not hidden
  main->Free();
  EXPECT_EQ(Application->MainForm(), nullptr);
  Application->ResetState();
  EXPECT_FALSE(Application->Terminated());
  EXPECT_THROW(Application->CreateForm(&TAppButton::StaticClass()), EInvalidCast);
}

// The program ending with a second form still open stores what that form's
// focused control holds while every form is whole; a form closed before is
// not left again, and a value refused is shown.
TEST_F(ApplicationTest, RunEndingLeavesTheFocusedControlOfEachFormStillShown) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "the control refuses to be left" : "the control is left");
    Boxes.Boxes.clear();
    std::vector<std::string> journal;
    TMainTestForm* main = nullptr;
    Application->CreateForm(&TMainTestForm::StaticClass(), [&](TCustomForm* f) { main = static_cast<TMainTestForm*>(f); });
    auto addForm = [&](const std::string& name) {
      TCustomForm* form = TCustomForm::Create<TForm>(Application);
      form->SetBounds(100, 100, 200, 150);
      auto* field = new TAppButton(form);
      field->SetParent(form);
      field->OnExit = [&journal, refuse, name](TObject*) {
        journal.push_back("exit " + name);
        if (refuse) throw EConvertError("'x' is not a valid value of " + name);
      };
      form->Show();
      field->SetFocus();
      return form;
    };
    TCustomForm* closed = addForm("Closed");
    TCustomForm* shown = addForm("Shown");
    PumpMessages();
    if (refuse) {
      EXPECT_THROW(closed->Close(), EConvertError);
      closed->Hide();
    } else {
      closed->Close();
    }
    journal.clear();
    Ticker(main, [&](int) { Application->Terminate(); });
    Application->Run();
    EXPECT_EQ(journal, std::vector<std::string>{"exit Shown"});
    ASSERT_EQ(Boxes.Boxes.size(), refuse ? 1u : 0u);
    if (refuse) {
      EXPECT_EQ(Boxes.Boxes[0].Text, "'x' is not a valid value of Shown.");
    }
    for (TCustomForm* form : {shown, closed, static_cast<TCustomForm*>(main)}) form->Free();
    Application->ResetState();
  }
}

namespace {
class TWorker : public TThread {
public:
  explicit TWorker(std::function<void()> call) : FCall(std::move(call)) {}
  ~TWorker() override { WaitFor(); }

protected:
  void Execute() override {
    Sleep(50);  // the main thread is asleep in its loop by now
    Synchronize(FCall);
  }

private:
  std::function<void()> FCall;
};
} // namespace

TEST_F(ApplicationTest, SynchronizeCallsWakeTheWaitingLoop) {
  DWORD caller = 0;
  TWorker worker([&] {
    caller = GetCurrentThreadId();
    Dialog->SetModalResult(mrYes);
  });
  // Nothing else happens for five seconds (a timer then wakes the loop so
  // that a failing wake-up ends the test instead of hanging it).
  auto* guard = new TTimer(Dialog.get());
  guard->SetInterval(5000);
  guard->SetOnTimer([](TObject*) {});
  DWORD start = GetTickCount();
  worker.Start();
  EXPECT_EQ(Dialog->ShowModal(), mrYes);
  EXPECT_LT(GetTickCount() - start, 4000u) << "woken only by the guard timer";
  EXPECT_EQ(caller, GetCurrentThreadId());
}

TEST_F(ApplicationTest, HintsShowTheShortHintAndLetControlsChangeIt) {
  auto* button = new TAppButton(Dialog.get());
  button->SetParent(Dialog.get());
  button->SetHint("Далі|Перейти на крок у перед");
  button->SetShowHint(true);
  std::vector<std::string> longHints;
  Application->OnHint = [&](TObject*) { longHints.push_back(Application->Hint()); };
  Dialog->Show();
  PumpMessages();
  MouseMove(button, {5, 5});
  EXPECT_EQ(longHints, (std::vector<std::string>{"Перейти на крок у перед"}));
  // The hint itself shows after the pause; here at once.
  Application->ActivateHint(button->ClientToScreen({5, 5}));
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Далі");
  EXPECT_EQ(Application->HintWindow()->Color(), Application->HintColor());
  Application->CancelHint();
  EXPECT_FALSE(Application->HintWindow()->HandleAllocated());
  // A control may change the text (or answer non-zero to show nothing).
  button->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_HINTSHOW) MessageObject<THintInfo>(m)->HintStr = "Крок 2";
    button->WndProc(m);
  };
  Application->ActivateHint(button->ClientToScreen({5, 5}));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Крок 2");
  button->WindowProc = nullptr;
  Application->CancelHint();
  Application->OnHint = nullptr;
  Application->SetHint("");
}

TEST_F(ApplicationTest, HintShortcutsAreOffUntilTheProgramAsks) {
  // Libraries that name shortcuts in their hints read the option each time.
  EXPECT_FALSE(Application->HintShortCuts());
  Application->SetHintShortCuts(true);
  EXPECT_TRUE(Application->HintShortCuts());
  Application->SetHintShortCuts(false);
  EXPECT_FALSE(Application->HintShortCuts());
}

TEST_F(ApplicationTest, AFormClosedWithCaFreeIsFreedOnceItsMessagesAreHandled) {
  std::vector<std::string> events;
  TForm* form = TCustomForm::Create<TForm>(nullptr);
  form->OnShow = [&](TObject*) { events.push_back("show"); };
  form->OnActivate = [&](TObject*) { events.push_back("activate"); };
  form->OnHide = [&](TObject*) { events.push_back("hide"); };
  form->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    action = caFree;
  };
  form->OnDestroy = [&](TObject*) { events.push_back("destroy"); };
  form->Show();
  PumpMessages();
  int windows = ThreadWindowCount();
  form->Close();
  EXPECT_EQ(events.back(), "close");  // still there: freed from the loop
  PumpMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"show", "activate", "close", "hide", "destroy"}));
  EXPECT_LT(ThreadWindowCount(), windows);
}

namespace {
// Records the window-menu requests the system makes of it instead of
// entering the menu's loop.
class TKeyMenuForm : public TForm {
  DECLARE_CLASS(TKeyMenuForm, TForm)
public:
  explicit TKeyMenuForm(TComponent* owner) : TForm(owner, TCreateNew{}) {}
  int KeyMenus = 0;

protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_KEYMENU) {
      ++KeyMenus;
      return;
    }
    TForm::WndProc(m);
  }
};
} // namespace
IMPLEMENT_CLASS(TKeyMenuForm)

// Alt pressed and released alone opens the window menu; Alt held for a key
// that a control takes (Alt+Down opening a drop-down list) must not, or the
// arrows and Enter that follow work the invisible window menu and pick Close.
TEST_F(ApplicationTest, AltReleasedAfterAKeyAControlTookOpensNoWindowMenu) {
  TFormPtr<TKeyMenuForm> form = MakeForm<TKeyMenuForm>();
  form->SetBounds(50, 50, 200, 150);
  auto* button = new TAppButton(form.get());
  button->SetParent(form.get());
  button->SetTabStop(true);
  button->OnKeyDown = [](TObject*, uint16_t& key, TShiftState shift) {
    if (key == VK_DOWN && shift.Contains(ssAlt)) key = 0;
  };
  form->Show();
  button->SetFocus();
  PumpMessages();
  const LPARAM altDown = 1 | (MapVirtualKeyW(VK_MENU, MAPVK_VK_TO_VSC) << 16) | (1 << 29);
  const LPARAM arrowDown = 1 | (MapVirtualKeyW(VK_DOWN, MAPVK_VK_TO_VSC) << 16) | (1 << 29);
  const LPARAM altUp = altDown | (1u << 30) | (1u << 31);
  auto pressAlt = [&](bool withArrow) {
    PostMessageW(button->Handle(), WM_SYSKEYDOWN, VK_MENU, altDown);
    if (withArrow) PostMessageW(button->Handle(), WM_SYSKEYDOWN, VK_DOWN, arrowDown);
    PostMessageW(button->Handle(), WM_SYSKEYUP, VK_MENU, altUp);
    PumpMessages();
  };
  pressAlt(true);
  EXPECT_EQ(form->KeyMenus, 0);
  pressAlt(false);
  EXPECT_EQ(form->KeyMenus, 1);
}
