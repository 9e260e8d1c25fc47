// Buttons, check boxes and radio buttons: the modal result a button hands
// to its form, the default emphasis following the focus (kept by
// owner-drawn buttons), check box state cycles and their clicks, radio
// groups per parent, and actions driving checked states.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/buttons.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/edit.h"
#include "platform/controls/panel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// A button that draws its own face: red, or green while it shows the
// default emphasis.
class TOwnerButton : public TButton {
  DECLARE_CLASS(TOwnerButton, TButton)
public:
  using TButton::TButton;

protected:
  void CreateParams(TCreateParams& params) override {
    TButton::CreateParams(params);
    // The button type is a number held in the low style bits, not a set of flags, so the old type
    // must be cleared before the new one is put in. The base class has to fill in the style first.
    params.Style = (params.Style & ~static_cast<uint32_t>(BS_TYPEMASK)) | BS_OWNERDRAW;
  }

private:
  void CNDrawItem(TMessage& m) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
    // Active() is read at each drawing, so the face follows the emphasis without any state kept
    // here.
    HBRUSH brush = CreateSolidBrush(Active() ? RGB(0, 255, 0) : RGB(255, 0, 0));
    FillRect(item->hDC, &item->rcItem, brush);
    // FillRect does not take over the brush; leaving it would lose a GDI object at each drawing.
    DeleteObject(brush);
    // Reports the drawing as done.
    m.Result = 1;
  }
};

} // namespace

// Windows sends WM_DRAWITEM to a button's parent; the button handles it in the form of
// CN_DRAWITEM.
IMPLEMENT_PUBLISHED_CLASS(TOwnerButton) { p.Message<&TOwnerButton::CNDrawItem>(CN_DRAWITEM); }

namespace {

class ButtonsTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 400, 300);
  }
  // The form owns the control whatever its parent is, so tests never free what they add. The
  // control keeps its default size and gets its place before its parent.
  template <class T>
  T* Add(TWinControl* parent, int left, int top) {
    auto* control = new T(Form.get());
    control->SetBounds(left, top, control->Width(), control->Height());
    control->SetParent(parent);
    return control;
  }
  // Reads the type from the live window, so a change made after creation is seen as well.
  uint32_t ButtonType(TButton* button) {
    return static_cast<uint32_t>(GetWindowLongPtrW(button->Handle(), GWL_STYLE)) & BS_TYPEMASK;
  }
  TFormPtr<TForm> Form;
};

} // namespace

TEST_F(ButtonsTest, ButtonsHandTheirModalResultToTheForm) {
  auto* ok = Add<TButton>(Form.get(), 10, 10);
  ok->SetModalResult(mrOk);
  auto* cancel = Add<TButton>(Form.get(), 100, 10);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  auto* edit = Add<TEdit>(Form.get(), 10, 50);
  // The button's window must exist before a message can be posted to it, and the form has not been
  // shown yet.
  Form->HandleNeeded();
  // Posted, not sent: the click waits in the queue until ShowModal's message loop runs, and then
  // ends that loop.
  PostMessageW(ok->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form->ShowModal(), mrOk);
  // Escape presses the cancel button wherever the focus is.
  Form->Show();
  edit->SetFocus();
  PumpMessages();
  // Clears the mrOk left by the modal run, so the mrCancel below can only come from Escape.
  Form->SetModalResult(mrNone);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

TEST_F(ButtonsTest, TheDefaultEmphasisFollowsTheFocusAndOwnerDrawnButtonsKeepTheirStyle) {
  auto* plain = Add<TButton>(Form.get(), 10, 10);
  auto* owner = Add<TOwnerButton>(Form.get(), 100, 10);
  owner->SetDefault(true);
  auto* edit = Add<TEdit>(Form.get(), 10, 50);
  Form->Show();
  edit->SetFocus();
  PumpMessages();
  // An edit takes no emphasis, so it rests with the button marked as default.
  EXPECT_TRUE(owner->Active());
  EXPECT_FALSE(plain->Active());
  EXPECT_EQ(ButtonType(plain), static_cast<uint32_t>(BS_PUSHBUTTON));
  EXPECT_EQ(ButtonType(owner), static_cast<uint32_t>(BS_OWNERDRAW));
  plain->SetFocus();
  PumpMessages();
  // A focused button takes the emphasis even though it is not the default one, and the default
  // button gives it up meanwhile.
  EXPECT_TRUE(plain->Active());
  EXPECT_FALSE(owner->Active());
  EXPECT_EQ(ButtonType(plain), static_cast<uint32_t>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(ButtonType(owner), static_cast<uint32_t>(BS_OWNERDRAW));
  auto picture = RenderControl(owner);
  EXPECT_TRUE(AreaHasColor(*picture, Rect(0, 0, owner->Width(), owner->Height()), clRed));
  edit->SetFocus();
  PumpMessages();
  picture = RenderControl(owner);
  EXPECT_TRUE(AreaHasColor(*picture, Rect(0, 0, owner->Width(), owner->Height()), clLime));
}

TEST_F(ButtonsTest, CheckBoxesCycleThroughTheirStatesAndClick) {
  struct TCase {
    const char* name;
    bool AllowGrayed;
    TCheckBoxState Start;
    std::vector<TCheckBoxState> AfterClicks;
  };
  // With grayed allowed the order is unchecked, grayed, checked, unchecked. Without it a box can
  // still be set to grayed by code, but clicks never bring it back there.
  const TCase cases[] = {
      {"two states", false, cbUnchecked, {cbChecked, cbUnchecked, cbChecked}},
      {"three states", true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked}},
      {"grayed goes to checked", false, cbGrayed, {cbChecked, cbUnchecked}},
  };
  auto* box = Add<TCheckBox>(Form.get(), 10, 10);
  box->SetCaption("Зберегти");
  Form->Show();
  PumpMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box->SetAllowGrayed(c.AllowGrayed);
    box->SetState(c.Start);
    int clicks = 0;
    // Attached after the start state is set, because setting a state by code may click too and
    // would spoil the count.
    box->OnClick = [&](TObject*) { ++clicks; };
    for (TCheckBoxState expected : c.AfterClicks) {
      MouseClick(box, {5, 8});
      EXPECT_EQ(box->State(), expected);
      // The window must agree with the control; this works because the states have the same
      // numbers as the BST_ values.
      EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), expected);
    }
    EXPECT_EQ(clicks, static_cast<int>(c.AfterClicks.size()));
    // The handler refers to this round's counter, which is gone once the round ends, while the box
    // lives on.
    box->OnClick = nullptr;
  }
  // Code that changes the state clicks as well.
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // The last case left the box unchecked, so this really is a change.
  box->SetChecked(!box->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_THROW(box->SetAlignment(taCenter), EInvalidOperation);
}

TEST_F(ButtonsTest, RadioButtonsTurnOffTheirSiblingsOnly) {
  auto* left = Add<TPanel>(Form.get(), 0, 0);
  auto* right = Add<TPanel>(Form.get(), 200, 0);
  auto* a = Add<TRadioButton>(left, 5, 5);
  auto* b = Add<TRadioButton>(left, 5, 25);
  auto* c = Add<TRadioButton>(right, 5, 5);
  Form->Show();
  PumpMessages();
  a->SetChecked(true);
  c->SetChecked(true);
  MouseClick(b, {5, 8});
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());  // another parent, another group
  // The sibling's window has to be cleared too, not only the property.
  EXPECT_EQ(SendMessageW(a->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The tab stop moves along with the check, so Tab enters the group at the chosen button.
  EXPECT_TRUE(b->TabStop());
  EXPECT_FALSE(a->TabStop());
}

TEST_F(ButtonsTest, ActionsDriveTheCheckedState) {
  auto* list = new TActionList(Form.get());
  auto* action = new TAction(Form.get());
  action->SetActionList(list);
  action->SetCaption("Каскад");
  action->OnExecute = [](TObject*) {};
  auto* box = Add<TCheckBox>(Form.get(), 10, 10);
  box->SetAction(action);
  EXPECT_EQ(box->Caption(), "Каскад");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // The box follows its action through the link alone; the handler is already attached, so a click
  // would be counted.
  action->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 0);  // taken over from the action, not clicked
  action->SetEnabled(false);
  EXPECT_FALSE(box->Enabled());
}
