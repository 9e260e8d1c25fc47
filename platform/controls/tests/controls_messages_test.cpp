// Messages reach controls through their class's message table, with or
// without a window: window messages from the system, Perform, notifications
// a parent reflects to its child (CN_*), mouse messages routed to windowless
// children, mouse enter and leave, the text of controls with and without
// windows, parent colour and font, and windows that cannot be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/windowproc.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

std::vector<std::string>* messageJournal = nullptr;
void NoteMessage(const std::string& s) {
  if (messageJournal) messageJournal->push_back(s);
}

constexpr uint32_t WM_PING = WM_USER + 0x40;

// A windowless control with its own handler and the one it inherits.
class TMsgShape : public TGraphicControl {
  DECLARE_CLASS(TMsgShape, TGraphicControl)
public:
  using TGraphicControl::TGraphicControl;
  void WMPing(TMessage& m) {
    NoteMessage(Name() + ": ping " + std::to_string(m.WParam));
    m.Result = 7;
  }
};

class TMsgRoundShape : public TMsgShape {
  DECLARE_CLASS(TMsgRoundShape, TMsgShape)
public:
  using TMsgShape::TMsgShape;
  void WMPing(TMessage& m) {
    NoteMessage(Name() + ": round ping");
    DispatchFrom(&TMsgShape::StaticClass(), m);  // inherited
    m.Result += 1;
  }
};

class TMsgPanel : public TCustomControl {
  DECLARE_CLASS(TMsgPanel, TCustomControl)
public:
  explicit TMsgPanel(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
  }
  void WMPing(TMessage& m) {
    NoteMessage(Name() + ": ping " + std::to_string(m.WParam));
    m.Result = 9;
  }
};

// A push button over the system's BUTTON class: its clicks come back from
// the parent as CN_COMMAND.
class TMsgButton : public TWinControl {
  DECLARE_CLASS(TMsgButton, TWinControl)
public:
  explicit TMsgButton(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 75, 25); }
  void CNCommand(TMessage& m) {
    if (HIWORD(m.WParam) == BN_CLICKED) NoteMessage(Name() + ": clicked through " + std::to_string(LOWORD(m.WParam) != 0));
  }

protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    params.Style |= BS_PUSHBUTTON;
  }
};

// A control of a window class that does not exist.
class TMsgMissingClass : public TWinControl {
  DECLARE_CLASS(TMsgMissingClass, TWinControl)
public:
  using TWinControl::TWinControl;

protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"NoSuchWindowClass");
  }
};

// A control whose window refuses to be made.
class TMsgRefusing : public TWinControl {
  DECLARE_CLASS(TMsgRefusing, TWinControl)
public:
  using TWinControl::TWinControl;
  void WMNCCreate(TMessage& m) { m.Result = FALSE; }
};

struct TMessageJournal {
  std::vector<std::string> Lines;
  TMessageJournal() { messageJournal = &Lines; }
  ~TMessageJournal() { messageJournal = nullptr; }
};

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TMsgShape) { p.Message<&TMsgShape::WMPing>(WM_PING); }
IMPLEMENT_PUBLISHED_CLASS(TMsgRoundShape) { p.Message<&TMsgRoundShape::WMPing>(WM_PING); }
IMPLEMENT_PUBLISHED_CLASS(TMsgPanel) { p.Message<&TMsgPanel::WMPing>(WM_PING); }
IMPLEMENT_PUBLISHED_CLASS(TMsgButton) { p.Message<&TMsgButton::CNCommand>(CN_COMMAND); }
IMPLEMENT_CLASS(TMsgMissingClass)
IMPLEMENT_PUBLISHED_CLASS(TMsgRefusing) { p.Message<&TMsgRefusing::WMNCCreate>(WM_NCCREATE); }

namespace {

class MessagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 300, 200);
    Panel = new TMsgPanel(Form.get());
    Panel->SetName("Panel");
    Panel->SetBounds(10, 10, 200, 120);
    Panel->SetParent(Form.get());
    Shape = new TMsgRoundShape(Form.get());
    Shape->SetName("Shape");
    Shape->SetBounds(20, 30, 40, 30);
    Shape->SetParent(Panel);
  }
  TMessageJournal Journal;
  TFormPtr<TForm> Form;
  TMsgPanel* Panel = nullptr;
  TMsgRoundShape* Shape = nullptr;
};

} // namespace

TEST_F(MessagesTest, PerformReachesTheHandlersOfWindowlessAndWindowedControls) {
  EXPECT_EQ(Shape->Perform(WM_PING, 3), 8);
  EXPECT_EQ(Journal.Lines, (std::vector<std::string>{"Shape: round ping", "Shape: ping 3"}));
  Journal.Lines.clear();
  // No window yet: Perform works on the object alone.
  EXPECT_FALSE(Panel->HandleAllocated());
  EXPECT_EQ(Panel->Perform(WM_PING, 4), 9);
  // With a window, a message sent by the system arrives the same way.
  EXPECT_EQ(SendMessageW(Panel->Handle(), WM_PING, 5, 0), 9);
  EXPECT_EQ(Journal.Lines, (std::vector<std::string>{"Panel: ping 4", "Panel: ping 5"}));
  // A message nobody handles ends in the window's default procedure.
  EXPECT_EQ(Shape->Perform(WM_USER + 0x41), 0);
}

TEST_F(MessagesTest, WindowProcSeesMessagesFirstAndPassesThemOn) {
  TWndMethod previous = [this](TMessage& m) { Panel->WndProc(m); };
  int seen = 0;
  Panel->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_PING) ++seen;
    previous(m);
  };
  EXPECT_EQ(SendMessageW(Panel->Handle(), WM_PING, 1, 0), 9);
  EXPECT_EQ(Panel->Perform(WM_PING, 2), 9);
  EXPECT_EQ(seen, 2);
  Panel->WindowProc = nullptr;
}

TEST_F(MessagesTest, ChildNotificationsComeBackToTheChildControl) {
  auto* button = new TMsgButton(Form.get());
  button->SetName("Button");
  button->SetParent(Panel);
  // The system button tells its parent window; the parent hands it back.
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Journal.Lines, (std::vector<std::string>{"Button: clicked through 1"}));
}

TEST_F(MessagesTest, MouseMessagesReachTheWindowlessControlUnderThePoint) {
  std::vector<std::string> clicks;
  Shape->OnClick = [&](TObject*) { clicks.push_back("shape"); };
  Panel->OnClick = [&](TObject*) { clicks.push_back("panel"); };
  int downX = -1, downY = -1;
  Shape->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    downX = x;
    downY = y;
  };
  Form->Show();
  MouseClick(Panel, {25, 35});  // inside the shape, which starts at (20, 30)
  MouseClick(Panel, {150, 100});
  EXPECT_EQ(clicks, (std::vector<std::string>{"shape", "panel"}));
  EXPECT_EQ(downX, 5);
  EXPECT_EQ(downY, 5);
  // Pressed on the shape and released outside it: the shape held the
  // capture, saw the release, and it was no click.
  clicks.clear();
  MouseDown(Panel, mbLeft, {25, 35});
  EXPECT_EQ(GetCaptureControl(), Shape);
  MouseUp(Panel, mbLeft, {150, 100});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(MessagesTest, MouseEnterAndLeaveFollowTheMouseAcrossControls) {
  Shape->OnMouseEnter = [&](TObject*) { NoteMessage("enter shape"); };
  Shape->OnMouseLeave = [&](TObject*) { NoteMessage("leave shape"); };
  Panel->OnMouseEnter = [&](TObject*) { NoteMessage("enter panel"); };
  Panel->OnMouseLeave = [&](TObject*) { NoteMessage("leave panel"); };
  int containerHeard = 0;
  Panel->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER && MessageObject<TControl>(m) == Shape) ++containerHeard;
    Panel->WndProc(m);
  };
  Form->Show();
  MouseMove(Panel, {150, 100});
  MouseMove(Panel, {25, 35});
  MouseMove(Panel, {26, 36});
  MouseMove(Panel, {150, 100});
  Panel->WindowProc = nullptr;
  EXPECT_EQ(Journal.Lines,
            (std::vector<std::string>{"enter panel", "leave panel", "enter shape", "leave shape", "enter panel"}));
  EXPECT_EQ(containerHeard, 1);
}

TEST_F(MessagesTest, TextLivesInTheWindowAndSurvivesItsRecreation) {
  const std::string text = "Крок 1 з 6";
  Shape->SetText(text);
  EXPECT_EQ(Shape->GetText(), text);
  Panel->SetText(text);
  EXPECT_FALSE(Panel->HandleAllocated());
  Panel->HandleNeeded();
  wchar_t buffer[64];
  GetWindowTextW(Panel->Handle(), buffer, 64);
  EXPECT_EQ(std::wstring(buffer), L"Крок 1 з 6");
  SetWindowTextW(Panel->Handle(), L"Далі");
  Panel->RecreateWnd();
  Panel->HandleNeeded();
  EXPECT_EQ(Panel->GetText(), "Далі");
  int changes = 0;
  Panel->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) ++changes;
    Panel->WndProc(m);
  };
  Panel->SetText("Далі");  // unchanged: no notice
  Panel->SetText("Назад");
  Panel->WindowProc = nullptr;
  EXPECT_EQ(changes, 1);
}

TEST_F(MessagesTest, ChildrenFollowTheParentColourAndFontUntilGivenTheirOwn) {
  Panel->SetColor(clYellow);
  EXPECT_EQ(Shape->Color(), clYellow);
  EXPECT_TRUE(Shape->ParentColor());
  Panel->Font()->SetName("Tahoma");
  Panel->Font()->SetSize(11);
  EXPECT_EQ(Shape->Font()->Name(), "Tahoma");
  EXPECT_EQ(Shape->Font()->Size(), 11);
  Shape->SetColor(clRed);
  Shape->Font()->SetSize(14);
  EXPECT_FALSE(Shape->ParentColor());
  EXPECT_FALSE(Shape->ParentFont());
  Panel->SetColor(clLime);
  Panel->Font()->SetSize(8);
  EXPECT_EQ(Shape->Color(), clRed);
  EXPECT_EQ(Shape->Font()->Size(), 14);
  // Asking for the parent's again takes its current values.
  Shape->SetParentColor(true);
  Shape->SetParentFont(true);
  EXPECT_EQ(Shape->Color(), clLime);
  EXPECT_EQ(Shape->Font()->Size(), 8);
}

TEST_F(MessagesTest, AFontChangeReachesEveryLevelOfADeepTree) {
  // Thousands of nested controls: each level takes its parent's font and
  // tells its own children, which recursion would follow off the stack.
  std::vector<TMsgPanel*> chain{Panel};
  for (int i = 0; i < 3000; ++i) {
    auto* inner = new TMsgPanel(nullptr);
    inner->SetParent(chain.back());
    chain.push_back(inner);
  }
  auto* leaf = new TMsgRoundShape(nullptr);
  leaf->SetParent(chain.back());
  Panel->Font()->SetSize(13);
  EXPECT_EQ(chain[1]->Font()->Size(), 13);
  EXPECT_EQ(chain.back()->Font()->Size(), 13);
  EXPECT_EQ(leaf->Font()->Size(), 13);
  EXPECT_TRUE(leaf->ParentFont());
  // Freed from the deepest up: a parent frees the children still on it.
  delete leaf;
  for (size_t i = chain.size() - 1; i > 0; --i) delete chain[i];
}

TEST_F(MessagesTest, WindowsThatCannotBeMadeRaiseErrorsNamingThem) {
  struct TCase {
    const char* name;
    TWinControl* control;
    std::string expected;
  };
  auto* missing = new TMsgMissingClass(Form.get());
  missing->SetName("Missing");
  missing->SetParent(Panel);
  auto* refusing = new TMsgRefusing(Form.get());
  refusing->SetName("Refusing");
  refusing->SetParent(Panel);
  auto* orphan = new TMsgPanel(Form.get());
  orphan->SetName("Orphan");
  const TCase cases[] = {
      {"unknown system class", missing, "GetClassInfoExW 'NoSuchWindowClass' for TMsgMissingClass"},
      {"window procedure refuses", refusing, "CreateWindowExW 'TMsgRefusing' for Refusing"},
      {"no parent window", orphan, "Control 'Orphan' has no parent window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<Exception>([&] { c.control->HandleNeeded(); }, c.expected));
    EXPECT_FALSE(c.control->HandleAllocated());
  }
}

TEST_F(MessagesTest, ControlsCannotBeTheirOwnAncestors) {
  auto* inner = new TMsgPanel(Form.get());
  inner->SetName("Inner");
  inner->SetParent(Panel);
  EXPECT_THROW(Panel->SetParent(Panel), EInvalidOperation);
  EXPECT_THROW(Panel->SetParent(inner), EInvalidOperation);
  EXPECT_EQ(Panel->Parent(), Form.get());
  EXPECT_THROW(Shape->SetParentComponent(Shape), EInvalidOperation);
}

TEST(WindowHooks, SeveralHooksOnOneWindowChainAndLetGoInAnyOrder) {
  constexpr UINT probe = WM_USER + 77;
  std::vector<std::string> seen;
  HWND window = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == probe) {
      seen.push_back("window");
      m.Result = 7;
    }
  });
  LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
  std::unique_ptr<TWindowHook> older, newer, orphan;
  older = std::make_unique<TWindowHook>(window, [&](TMessage& m) {
    if (m.Msg == probe) seen.push_back("older");
    older->CallDefault(m);
  });
  newer = std::make_unique<TWindowHook>(window, [&](TMessage& m) {
    if (m.Msg == probe) seen.push_back("newer");
    newer->CallDefault(m);
  });
  EXPECT_EQ(SendMessageW(window, probe, 0, 0), 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"newer", "older", "window"}));
  // The older one goes first: the newer one still reaches the window.
  older.reset();
  seen.clear();
  EXPECT_EQ(SendMessageW(window, probe, 0, 0), 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"newer", "window"}));
  newer.reset();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original) << "the last one puts the procedure back";
  seen.clear();
  EXPECT_EQ(SendMessageW(window, probe, 0, 0), 7);
  EXPECT_EQ(seen, std::vector<std::string>{"window"});
  // A hook that outlives its window does nothing when it goes.
  orphan = std::make_unique<TWindowHook>(window, [&](TMessage& m) { orphan->CallDefault(m); });
  DeallocateHWnd(window);
  EXPECT_EQ(orphan->Window(), nullptr);
  orphan.reset();
}

namespace {
// A child window with a frame of its own: three pixels around the client
// area, painted red; the client area blue.
class TFramedBox : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_NCCALCSIZE) {
      auto* r = reinterpret_cast<RECT*>(m.LParam);
      InflateRect(r, -3, -3);
      m.Result = 0;
      return;
    }
    TCustomControl::WndProc(m);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(RGBToColor(0, 0, 255));
    Canvas()->FillRect(ClientRect());
  }
  void PaintNonClientTo(HDC dc) override {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, Width(), Height()};
    FillRect(dc, &all, red);
    DeleteObject(red);
  }
};
} // namespace

TEST_F(MessagesTest, PaintingToABitmapTakesAWindowsOwnFrame) {
  auto* box = new TFramedBox(Form.get());
  box->SetBounds(5, 5, 40, 30);
  box->SetParent(Form.get());
  Form->Show();
  EXPECT_EQ(box->ClientWidth(), 34);
  auto picture = RenderControl(box);
  EXPECT_EQ(picture->Canvas()->Pixels(0, 0), RGBToColor(255, 0, 0)) << "the frame";
  EXPECT_EQ(picture->Canvas()->Pixels(39, 29), RGBToColor(255, 0, 0));
  EXPECT_EQ(picture->Canvas()->Pixels(3, 3), RGBToColor(0, 0, 255)) << "the client area inside it";
  EXPECT_EQ(picture->Canvas()->Pixels(36, 26), RGBToColor(0, 0, 255));
}

// A detached window outlives its control's hold on it: it keeps the mouse
// capture, hides, loses its children's windows and hears nothing more for
// the control, which goes on with a new window; the control may go before
// the window does.
TEST_F(MessagesTest, ADetachedWindowLivesOnHiddenWithoutItsControl) {
  Form->Show();
  auto* child = new TMsgPanel(Form.get());
  child->SetName("Child");
  child->SetParent(Panel);
  HWND childWindow = child->Handle();
  Panel->SetText("Крок 2");
  HWND window = Panel->Handle();
  ASSERT_TRUE(IsWindowVisible(window));
  SetCapture(window);
  HWND detached = Panel->DetachHandle();
  ASSERT_EQ(detached, window);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(GetCapture(), window) << "the capture stays with the living window";
  EXPECT_FALSE(IsWindow(childWindow)) << "the children's windows went";
  EXPECT_FALSE(Panel->HandleAllocated());
  EXPECT_EQ(FindControl(window), nullptr);
  EXPECT_EQ(Panel->DetachHandle(), nullptr) << "nothing left to detach";
  Journal.Lines.clear();
  EXPECT_EQ(SendMessageW(window, WM_PING, 1, 0), 0);
  EXPECT_TRUE(Journal.Lines.empty()) << "the control hears nothing of the old window";
  // The control goes on with a new window, its text and children kept.
  EXPECT_EQ(Panel->GetText(), "Крок 2");
  HWND again = Panel->Handle();
  EXPECT_NE(again, window);
  EXPECT_EQ(SendMessageW(again, WM_PING, 2, 0), 9);
  EXPECT_TRUE(IsWindow(child->Handle()));
  EXPECT_EQ(GetParent(child->Handle()), again);
  // The control goes first; its old window is destroyed afterwards.
  ReleaseCapture();
  delete Panel;
  Panel = nullptr;
  Shape = nullptr;
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(IsWindow(window));
}

// After detaching, a window's messages end where they would without a
// control: in the default procedure, a system class's own, or the hooks
// on it and then the default procedure.
TEST_F(MessagesTest, ADetachedWindowsMessagesEndInItsDefaultProcedure) {
  auto* button = new TMsgButton(Form.get());
  button->SetName("Button");
  button->SetParent(Panel);
  struct TCase {
    const char* name;
    TWinControl* control;
    bool hooked;
    LRESULT dialogCode;  // what WM_GETDLGCODE answers afterwards
  } cases[] = {
      {"own window class", Panel, false, 0},
      {"subclassed system class", button, false, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {"hooked window", Panel, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = c.control->Handle();
    int hookHeard = 0;
    std::unique_ptr<TWindowHook> hook;
    if (c.hooked)
      hook = std::make_unique<TWindowHook>(window, [&](TMessage& m) {
        if (m.Msg == WM_PING) ++hookHeard;
        hook->CallDefault(m);
      });
    Journal.Lines.clear();
    HWND detached = c.control->DetachHandle();
    ASSERT_EQ(detached, window);
    EXPECT_EQ(SendMessageW(window, WM_PING, 3, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_GETDLGCODE, 0, 0), c.dialogCode);
    EXPECT_TRUE(Journal.Lines.empty());
    EXPECT_EQ(hookHeard, c.hooked ? 1 : 0);
    hook.reset();
    EXPECT_EQ(SendMessageW(window, WM_PING, 4, 0), 0);
    EXPECT_TRUE(Journal.Lines.empty());
    EXPECT_TRUE(DestroyWindow(window));
  }
}

// Colours are read from the system once; a change the system announces to
// our windows must reach the next lookup. The colour changed is one no test
// paints with, and it is put back at once.
TEST(SystemColors, AnAnnouncedChangeReachesTheNextLookup) {
  HWND window = AllocateHWnd([](TMessage&) {});
  auto freeWindow = TScopeExit([window] { DeallocateHWnd(window); });
  INT index = COLOR_GRADIENTINACTIVECAPTION;
  const COLORREF original = GetSysColor(index);
  EXPECT_EQ(ColorToRGB(clGradientInactiveCaption), static_cast<TColor>(original));
  EXPECT_EQ(ColorToRGB(clGradientInactiveCaption), static_cast<TColor>(original)) << "asked again";
  COLORREF changed = original ^ 0x102030;
  ASSERT_TRUE(SetSysColors(1, &index, &changed));
  auto restore = TScopeExit([&] { SetSysColors(1, &index, &original); });
  EXPECT_EQ(ColorToRGB(clGradientInactiveCaption), static_cast<TColor>(changed));
}
