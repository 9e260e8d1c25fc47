// Focus and keys: the tab order through nested containers, OnEnter and
// OnExit along the way, the focus-change broadcast, the default and cancel
// buttons that Enter and Escape press, key preview, and a form that forgets
// controls that go away.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

std::vector<std::string>* journal = nullptr;
void Note(const std::string& s) {
  if (journal) journal->push_back(s);
}

class TFocusBox : public TCustomControl {
  DECLARE_CLASS(TFocusBox, TCustomControl)
public:
  explicit TFocusBox(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
  }
};

// An input field; WantsEnter makes it keep Enter for itself.
class TFocusEdit : public TCustomControl {
  DECLARE_CLASS(TFocusEdit, TCustomControl)
public:
  explicit TFocusEdit(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 60, 20);
  }
  bool WantsEnter = false;
  void WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | (WantsEnter ? DLGC_WANTALLKEYS : 0); }
};

// A push button as the later button classes make them: pressed by Enter
// when it is the default (or focused) and by Escape when it cancels.
class TFocusButton : public TCustomControl, public IButtonControl {
  DECLARE_CLASS(TFocusButton, TCustomControl)
public:
  explicit TFocusButton(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
  }
  bool Default = false;
  bool Cancel = false;
  TControl* LastFocused = nullptr;
  bool IsDefaultButton() const override { return Default; }
  bool IsCancelButton() const override { return Cancel; }
  void PerformClick() override { Click(); }
  void Click() override {
    Note("click " + Name());
    TCustomControl::Click();
  }
  void CMFocusChanged(TMessage& m) { LastFocused = MessageObject<TControl>(m); }
};

struct TJournal {
  std::vector<std::string> Lines;
  TJournal() { journal = &Lines; }
  ~TJournal() { journal = nullptr; }
};

} // namespace

IMPLEMENT_CLASS(TFocusBox)
IMPLEMENT_PUBLISHED_CLASS(TFocusEdit) { p.Message<&TFocusEdit::WMGetDlgCode>(WM_GETDLGCODE); }
IMPLEMENT_PUBLISHED_CLASS(TFocusButton) { p.Message<&TFocusButton::CMFocusChanged>(CM_FOCUSCHANGED); }

namespace {

// Form
//   Left (box):  A, B         Right (box): C
//   D            Ok (default) Close (cancel)
class FocusTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetName("Form");
    Form->SetBounds(50, 50, 400, 300);
    Left = Add<TFocusBox>("Left", Form.get(), 0, 0, 150, 100);
    Right = Add<TFocusBox>("Right", Form.get(), 160, 0, 150, 100);
    A = Add<TFocusEdit>("A", Left, 5, 5);
    B = Add<TFocusEdit>("B", Left, 5, 40);
    C = Add<TFocusEdit>("C", Right, 5, 5);
    D = Add<TFocusEdit>("D", Form.get(), 5, 120);
    Ok = Add<TFocusButton>("Ok", Form.get(), 100, 200);
    Close = Add<TFocusButton>("Close", Form.get(), 200, 200);
    Ok->Default = true;
    Close->Cancel = true;
    for (TWinControl* w : std::vector<TWinControl*>{Left, Right, A, B, C, D, Ok, Close}) {
      w->OnEnter = [w](TObject*) { Note("enter " + w->Name()); };
      w->OnExit = [w](TObject*) { Note("exit " + w->Name()); };
    }
    Form->Show();
    PumpMessages();
  }
  void TearDown() override { Form.reset(); }
  template <class T>
  T* Add(const char* name, TWinControl* parent, int x, int y, int w = -1, int h = -1) {
    auto* c = new T(Form.get());
    c->SetName(name);
    c->SetBounds(x, y, w < 0 ? c->Width() : w, h < 0 ? c->Height() : h);
    c->SetParent(parent);
    return c;
  }
  std::string FocusName() {
    TWinControl* f = FindControl(GetFocus());
    return f ? f->Name() : "(none)";
  }
  TJournal Journal;
  TFormPtr<TForm> Form;
  TFocusBox *Left, *Right;
  TFocusEdit *A, *B, *C, *D;
  TFocusButton *Ok, *Close;
};

} // namespace

TEST_F(FocusTest, TabWalksTheTabOrderThroughNestedContainers) {
  struct TCase {
    const char* name;
    std::function<void(FocusTest&)> Arrange;
    TShiftState Shift;
    std::vector<std::string> Expected;  // focus after each Tab, starting at A
  };
  const TCase cases[] = {
      {"forward, wrapping round", [](FocusTest&) {}, {}, {"B", "C", "D", "Ok", "Close", "A"}},
      {"backward with Shift", [](FocusTest&) {}, {ssShift}, {"Close", "Ok", "D", "C", "B", "A"}},
      {"disabled, hidden and tab-stop-less controls are skipped",
       [](FocusTest& t) {
         t.B->SetEnabled(false);
         t.Right->SetVisible(false);
         t.Ok->SetTabStop(false);
       },
       {},
       {"D", "Close", "A"}},
      {"a freed control leaves the tab order", [](FocusTest& t) { delete t.D; }, {}, {"B", "C", "Ok", "Close", "A"}},
      {"tab order changes the sequence",
       [](FocusTest& t) {
         t.D->SetTabOrder(0);     // before the two boxes
         t.Close->SetTabOrder(1);
       },
       {},
       {"B", "C", "Ok", "D", "Close", "A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.Arrange(*this);
    A->SetFocus();
    PumpMessages();
    ASSERT_EQ(FocusName(), "A");
    std::vector<std::string> seen;
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      PressKey(VK_TAB, c.Shift);
      seen.push_back(FocusName());
    }
    EXPECT_EQ(seen, c.Expected);
    EXPECT_EQ(Form->ActiveControl()->Name(), seen.back());
    TearDown();
    Journal.Lines.clear();
    SetUp();
  }
}

TEST_F(FocusTest, EnterAndExitRunAlongThePathBetweenControls) {
  A->SetFocus();
  PumpMessages();
  Journal.Lines.clear();
  C->SetFocus();
  PumpMessages();
  EXPECT_EQ(Journal.Lines, (std::vector<std::string>{"exit A", "exit Left", "enter Right", "enter C"}));
  EXPECT_EQ(Screen->ActiveControl(), C);
  EXPECT_EQ(Screen->ActiveForm(), Form.get());
}

TEST_F(FocusTest, FormTellsEveryControlWhichOneGotTheFocus) {
  D->SetFocus();
  PumpMessages();
  EXPECT_EQ(Ok->LastFocused, D);
  EXPECT_EQ(Close->LastFocused, D);
  Close->SetFocus();
  PumpMessages();
  EXPECT_EQ(Ok->LastFocused, Close);
}

TEST_F(FocusTest, EnterAndEscapePressTheDialogButtons) {
  struct TCase {
    const char* name;
    std::function<void(FocusTest&)> Arrange;
    uint16_t Key;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"Enter presses the default button while an edit has the focus", [](FocusTest&) {}, VK_RETURN, {"click Ok"}},
      {"Enter presses a focused button instead", [](FocusTest& t) { t.Close->SetFocus(); }, VK_RETURN,
       {"click Close"}},
      {"Escape presses the cancel button", [](FocusTest&) {}, VK_ESCAPE, {"click Close"}},
      {"a disabled default button is not pressed", [](FocusTest& t) { t.Ok->SetEnabled(false); }, VK_RETURN, {}},
      {"an edit that wants Enter keeps it", [](FocusTest& t) { t.D->WantsEnter = true; }, VK_RETURN, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D->SetFocus();
    c.Arrange(*this);
    PumpMessages();
    Journal.Lines.clear();
    PressKey(c.Key);
    EXPECT_EQ(Journal.Lines, c.Expected);
    TearDown();
    SetUp();
  }
}

TEST_F(FocusTest, KeyPreviewLetsTheFormSeeKeysOfItsControlsFirst) {
  delete Close;  // no cancel button: Escape goes on to the key events
  std::vector<std::string> keys;
  Form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    keys.push_back("form down " + std::to_string(key));
  };
  Form->OnKeyPress = [&](TObject*, wchar_t& key) {
    keys.push_back("form press " + std::to_string(static_cast<int>(key)));
  };
  D->OnKeyPress = [&](TObject*, wchar_t& key) {
    keys.push_back("edit press " + std::to_string(static_cast<int>(key)));
  };
  D->SetFocus();
  PumpMessages();
  PressKey(VK_ESCAPE);
  // Without key preview only the control hears of it.
  EXPECT_EQ(keys, (std::vector<std::string>{"edit press 27"}));
  keys.clear();
  Form->SetKeyPreview(true);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(keys, (std::vector<std::string>{"form down 27", "form press 27", "edit press 27"}));
  // The form can take the key away from the control.
  keys.clear();
  Form->OnKeyPress = [&](TObject*, wchar_t& key) {
    keys.push_back("form press " + std::to_string(static_cast<int>(key)));
    key = 0;
  };
  PressKey(VK_ESCAPE);
  EXPECT_EQ(keys, (std::vector<std::string>{"form down 27", "form press 27"}));
}

TEST_F(FocusTest, FormForgetsControlsThatCannotKeepTheFocus) {
  C->SetFocus();
  PumpMessages();
  ASSERT_EQ(Form->ActiveControl(), C);
  delete Right;  // takes C with it
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  // The focus went to the form itself, which the screen now names.
  EXPECT_EQ(Screen->ActiveControl(), Form.get());
  PumpMessages();
  B->SetFocus();
  PumpMessages();
  B->SetVisible(false);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  EXPECT_THROW(Form->SetActiveControl(B), EInvalidOperation);
  A->SetEnabled(false);
  EXPECT_THROW(A->SetFocus(), EInvalidOperation);
  EXPECT_NO_THROW(D->SetFocus());
}

TEST_F(FocusTest, TheActiveControlTakesTheFocusBackWhateverWindowItHas) {
  // The focus went to a window that is none of the form's controls (a
  // native child), so the form still names A as its active control; A's
  // window may be new by the time it asks for the focus again.
  struct TCase {
    const char* name;
    bool recreate;
  } cases[] = {{"same window", false}, {"recreated window", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    A->SetFocus();
    PumpMessages();
    ASSERT_EQ(FocusName(), "A");
    HWND native = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 300, 200, 20, 20, Form->Handle(), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(native);
    ::SetFocus(native);
    HWND old = A->Handle();
    if (c.recreate) A->RecreateWnd();
    PumpMessages();
    ASSERT_EQ(Form->ActiveControl(), A);
    EXPECT_EQ(A->Handle() != old, c.recreate);
    A->SetFocus();
    PumpMessages();
    EXPECT_EQ(GetFocus(), A->Handle());
    DestroyWindow(native);
  }
}

// Closing the form tells the focused control and its containers that they
// are left, before OnCloseQuery, so that what they hold (an open editor, a
// typed text) is stored as when the focus moves on. A form that stays
// enters them again: the next move away tells them once more.
TEST_F(FocusTest, ClosingTheFormLeavesTheFocusedControlFirst) {
  struct TCase {
    const char* name;
    bool canClose;
    bool exitRefuses;
    bool raises;
    std::vector<std::string> journal;
  } cases[] = {
      {"the form closes", true, false, false, {"exit A", "exit Left", "query"}},
      {"OnCloseQuery refuses", false, false, false, {"exit A", "exit Left", "query", "enter Left", "enter A"}},
      {"the focused control refuses to be left", true, true, true, {"exit A"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    A->SetFocus();
    PumpMessages();
    Journal.Lines.clear();
    bool refuse = c.exitRefuses;
    A->OnExit = [&](TObject*) {
      Note("exit A");
      if (std::exchange(refuse, false)) throw EConvertError("'x' is not a valid value of A");
    };
    Form->OnCloseQuery = [&](TObject*, bool& canClose) {
      Note("query");
      canClose = c.canClose;
    };
    if (c.raises) EXPECT_THROW(Form->Close(), EConvertError);
    else EXPECT_NO_THROW(Form->Close());
    PumpMessages();
    EXPECT_EQ(Journal.Lines, c.journal);
    const bool closed = c.canClose && !c.raises;
    EXPECT_EQ(Form->Visible(), !closed);
    if (closed) continue;
    EXPECT_EQ(FocusName(), "A");
    Journal.Lines.clear();
    C->SetFocus();
    PumpMessages();
    EXPECT_EQ(Journal.Lines, (std::vector<std::string>{"exit A", "exit Left", "enter Right", "enter C"}));
  }
}
