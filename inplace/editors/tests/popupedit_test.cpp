// The popup editor: the host's control moved into the popup form and back,
// the form's size and place, what closing hands back, nested forms, and the
// form's own frame with its bar, close button and sizing corner.
#include "inplace/editors/popupedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <windowsx.h>

#include "inplace/drawing/workarea.h"
#include "inplace/resources/editorresources.h"
#include "platform/classes/lists.h"
#include "opencontainer.h"
#include "platform/controls/application.h"
#include "platform/controls/panel.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::inplace;

namespace {

// Uses the switched container so that a test can make the value refuse changes through Modify.
class PopupEdit : public THostedEditorTest<TdxInplacePopupEdit, TSwitchedContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    // These bounds, the alignment and the hidden state are what the panel must get back after each
    // showing. Inside the popup it is visible and aligned to the client area, so a missing restore
    // shows up.
    Panel->SetBounds(5, 150, 300, 120);
    Panel->SetAlign(alNone);
    Panel->SetVisible(false);
    Edit->SetPopupControl(Panel);
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  // Shows the form; `inside` runs while its loop runs and must close it.
  // A form still open afterwards is closed so that the test goes on.
  void RunShown(std::function<void(TdxPopupEditForm*)> inside) {
    bool checked = false;
    // Queued before the form is shown, because ShowPopupForm runs a message loop of its own and
    // returns only when that ends. The queued function is run by that loop.
    RunLater([this, inside, &checked] {
      TdxPopupEditForm* form = Edit->PopupForm();
      EXPECT_TRUE(form && form->Visible() && Edit->Shown());
      // With no form the callback is skipped, so a test that must know it ran keeps its own flag
      // or counter.
      if (form) inside(form);
      // Queued after whatever the callback itself queued, so a test may close the form from a
      // later step of its own before this check looks at it.
      RunLater([this, &checked] {
        if (Edit->PopupForm() && Edit->PopupForm()->Visible()) {
          ADD_FAILURE() << "still open";
          // Closing without accept does not ask OnCloseQuery, so a handler that refuses cannot
          // keep the loop running.
          Edit->PopupForm()->ClosePopupForm(false);
        }
        checked = true;
      });
    });
    Edit->SetFocus();
    Edit->ShowPopupForm();
    // The form's loop may end before the last queued function has run. That function writes to a
    // local by reference, so this frame has to stay until the flag is set.
    EXPECT_TRUE(PumpUntil([&] { return checked; }));
  }
  TPanel* Panel = nullptr;
};

TEST_F(PopupEdit, TheControlFillsTheFormAndGoesBackAfterwards) {
  struct Case {
    const char* name;
    bool autoSize;
    int clientWidth, clientHeight;  // -1: not checked
    int width, height;              // -1: not checked
  } cases[] = {
      {"auto size gives the control's size", true, 300, 120, -1, -1},
      {"fixed size", false, -1, -1, 260, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetPopupAutoSize(c.autoSize);
    // The size is set in both cases. With auto size on it must have no effect: the client area is
    // the panel's 300 by 120, not 260 by 210.
    Edit->SetPopupWidth(260);
    Edit->SetPopupHeight(210);
    int shown = 0;
    RunShown([&](TdxPopupEditForm* form) {
      // Counted so that the test fails if the checks in here never ran.
      ++shown;
      EXPECT_EQ(Panel->Parent(), form);
      EXPECT_TRUE(Panel->Visible());
      EXPECT_EQ(Panel->Align(), alClient);
      if (c.clientWidth >= 0) {
        EXPECT_EQ(form->ClientWidth(), c.clientWidth);
        EXPECT_EQ(form->ClientHeight(), c.clientHeight);
      } else {
        // A fixed size is that of the whole window with its frame, so the panel is compared with
        // the client area, not with 260 by 210.
        EXPECT_EQ(form->Width(), c.width);
        EXPECT_EQ(form->Height(), c.height);
        EXPECT_EQ(Panel->Width(), form->ClientWidth());
        EXPECT_EQ(Panel->Height(), form->ClientHeight());
      }
      RECT editor, window;
      GetWindowRect(Edit->Handle(), &editor);
      GetWindowRect(form->Handle(), &window);
      EXPECT_EQ(window.left, editor.left);
      EXPECT_EQ(window.top, editor.bottom) << "below the editor";
      // Corner 3 is the bottom-right one, which lies away from the editor when the form opens
      // below it.
      EXPECT_EQ(form->SizingCorner(), 3);
      form->ClosePopupForm(false);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Edit->Shown());
    EXPECT_EQ(Panel->Parent(), Form.get());
    // The same place as in SetUp, written as edges: 5 + 300 = 305 and 150 + 120 = 270.
    EXPECT_EQ(Panel->BoundsRect(), Rect(5, 150, 305, 270));
    EXPECT_EQ(Panel->Align(), alNone);
    EXPECT_FALSE(Panel->Visible());
    EXPECT_EQ(Edit->ActiveList(), nullptr);
  }
}

TEST_F(PopupEdit, ClosingKeepsTheFormsSizeNotBelowTheMinimum) {
  struct Case {
    const char* name;
    int width, height;
    // The size that PopupWidth and PopupHeight must report after closing, and that the next
    // showing must use.
    int keptWidth, keptHeight;
  } cases[] = {
      {"a larger form", 330, 240, 330, 240},
      {"below the minimum", 120, 90, 150, 130},
  };
  // With auto size on, the control's size would decide and the kept size could not be seen.
  Edit->SetPopupAutoSize(false);
  Edit->SetPopupMinWidth(150);
  Edit->SetPopupMinHeight(130);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunShown([&](TdxPopupEditForm* form) {
      EXPECT_EQ(form->MinWidth(), 150);
      // Stands for the user dragging the form. In the second case 120 by 90 is asked for and the
      // minimum makes it 150 by 130.
      form->SetBounds(form->Left(), form->Top(), c.width, c.height);
      form->ClosePopupForm(false);
    });
    EXPECT_EQ(Edit->PopupWidth(), c.keptWidth);
    EXPECT_EQ(Edit->PopupHeight(), c.keptHeight);
    RunShown([&](TdxPopupEditForm* form) {
      EXPECT_EQ(form->Width(), c.keptWidth) << "the next showing";
      EXPECT_EQ(form->Height(), c.keptHeight);
      form->ClosePopupForm(false);
    });
  }
  // A negative minimum is stored as 0.
  Edit->SetPopupMinWidth(-5);
  EXPECT_EQ(Edit->PopupMinWidth(), 0);
}

TEST_F(PopupEdit, AFormWithNoRoomBelowOpensAboveWithItsGripAndBarOnTop) {
  const TRect area = dxGetWorkArea(Form->ClientToScreen(Point(0, 0)));
  // The form's top is 150 pixels above the bottom of the work area and the editor ends at least 32
  // pixels below that top. At most 118 pixels remain under it, less than the panel's height of
  // 120.
  Form->SetBounds(Form->Left(), area.Bottom - 150, 320, 140);
  PumpMessages();
  Edit->SetPopupFormBorderStyle(pbsSysPanel);
  RunShown([&](TdxPopupEditForm* form) {
    RECT editor, window, client;
    GetWindowRect(Edit->Handle(), &editor);
    GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.bottom, editor.top) << "ends at the editor's top";
    // Corner 1 is the top-right one: the grip moves to the side away from the editor, as the
    // bottom edge now rests on it.
    EXPECT_EQ(form->SizingCorner(), 1);
    EXPECT_GT(form->BarHeight(), 0);
    POINT origin{0, 0};
    ClientToScreen(form->Handle(), &origin);
    ::GetClientRect(form->Handle(), &client);
    EXPECT_GE(origin.y - window.top, form->BarHeight()) << "the bar above the client area";
    // The client rectangle starts at 0, so its bottom is its height. What remains below it is
    // thinner than the bar, so the bar cannot be there too.
    EXPECT_LT(window.bottom - (origin.y + client.bottom), form->BarHeight());
    form->ClosePopupForm(false);
  });
}

TEST_F(PopupEdit, AControlHoldingTheEditorIsRefused) {
  // The container is the editor's own parent, so moving it into the popup would put the editor
  // inside the form that it opens.
  Edit->SetPopupControl(Container);
  Edit->SetFocus();
  EXPECT_RAISES(Exception, Edit->ShowPopupForm(), "Circular referencing is not allowed");
  EXPECT_EQ(Container->Parent(), Form.get()) << "nothing moved";
  EXPECT_FALSE(Edit->Shown());
  // The shortest circle: the editor as its own popup control. Setting it is allowed, and the error
  // comes when the form is to be shown.
  Edit->SetPopupControl(Edit);
  EXPECT_RAISES(Exception, Edit->ShowPopupForm(), "Circular referencing is not allowed");
}

// A form cannot go into the popup form: it is refused when it is chosen,
// not at every drop-down, and the control chosen before stays.
TEST_F(PopupEdit, AFormAsThePopupControlIsRefusedWhenSet) {
  auto other = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  other->SetName("Details");
  EXPECT_RAISES(EInvalidOperation, Edit->SetPopupControl(other.get()),
                "PopupControl of popup editor '" + Edit->Name() +
                    "' cannot be form 'Details': a form cannot be placed in the popup; put its controls on a panel");
  // The setter raises before it replaces anything, so the panel from SetUp is still the popup
  // control.
  EXPECT_EQ(Edit->PopupControl(), Panel);
  // The host form also holds the editor, yet the error is the one about forms and comes on
  // setting, not the circular one on showing.
  EXPECT_RAISES(EInvalidOperation, Edit->SetPopupControl(Form.get()),
                "PopupControl of popup editor '" + Edit->Name() + "' cannot be form '" + Form->Name() +
                    "': a form cannot be placed in the popup; put its controls on a panel");
}

TEST_F(PopupEdit, OnCloseUpSeesAndMayChangeTheText) {
  struct Case {
    const char* name;
    bool accept;     // how the form is closed
    bool keep;       // OnCloseUp leaves Accept as it is
    bool modify;     // the container lets the value change
    const char* text;
    bool modified;
  } cases[] = {
      {"accepted", true, true, true, "new", true},
      {"not accepted", false, true, true, "old", false},
      {"refused by the handler", true, false, true, "old", false},
      {"a value that cannot change", true, true, false, "old", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container->Modify = c.modify;
    Edit->SetEditValue(Variant(std::string("old")));
    // Cleared after the value is set, so the flag checked at the end reflects only what closing
    // the popup did.
    Edit->SetModified(false);
    std::string seen, popupText;
    Edit->OnPopup = [&](TObject*, const std::string& text) { popupText = text; };
    Edit->OnCloseUp = [&](TObject*, std::string& text, bool& accept) {
      seen = text;
      // The handler writes "new" in every case. The editor keeps "old" when accept ends up false
      // or the container refuses the change.
      text = "new";
      if (!c.keep) accept = false;
    };
    RunShown([&](TdxPopupEditForm* form) { form->ClosePopupForm(c.accept); });
    EXPECT_EQ(popupText, "old");
    // The string is empty at the start of each case, so "old" also proves that OnCloseUp ran, even
    // when the form was closed without accept.
    EXPECT_EQ(seen, "old");
    EXPECT_EQ(Edit->GetText(), c.text);
    EXPECT_EQ(Edit->GetModified(), c.modified);
  }
}

TEST_F(PopupEdit, OnCloseQueryKeepsTheFormOpenOnlyWhenClosedWithAccept) {
  bool canClose = false;
  int queries = 0;
  // Reads canClose by reference, so one handler serves both showings: it refuses in the first and
  // allows in the second.
  Edit->OnCloseQuery = [&](TObject*, bool& value) {
    ++queries;
    value = canClose;
  };
  RunShown([&](TdxPopupEditForm* form) {
    form->ClosePopupForm(true);
    EXPECT_TRUE(form->Visible()) << "accept refused";
    // WM_CLOSE counts as closing with accept, so it goes through the query as well.
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form->Visible()) << "the close button refused";
    // An answer of 0 to WM_QUERYENDSESSION tells Windows that the window does not agree to end the
    // session.
    EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), 0);
    form->SetModalResult(mrOk);
    // The modal result is acted on by the form's loop, not by the setter, so its outcome can only
    // be checked in a later step.
    RunLater([&, form] {
      EXPECT_TRUE(form->Visible()) << "a modal result with accept refused";
      // The refused result has been reset to mrNone, so the form is back to waiting for a new one.
      EXPECT_EQ(form->ModalResult(), mrNone);
      form->ClosePopupForm(false);
    });
  });
  // One query each for ClosePopupForm(true), WM_CLOSE, WM_QUERYENDSESSION and the modal result.
  // The final ClosePopupForm(false) adds none.
  EXPECT_EQ(queries, 4);
  EXPECT_FALSE(Edit->Shown());
  canClose = true;
  RunShown([&](TdxPopupEditForm* form) { SendMessageW(form->Handle(), WM_CLOSE, 0, 0); });
  EXPECT_FALSE(Edit->Shown()) << "closed by WM_CLOSE";
  EXPECT_TRUE(dxPopupFormList() == nullptr || dxPopupFormList()->Count() == 0) << "and off the open list";
}

TEST_F(PopupEdit, LeavingNestedFormsClosesBothInnerFirst) {
  // The inner editor sits on the panel that moves into the outer form, so its own popup opens from
  // inside that form.
  auto* inner = new TdxInplacePopupEdit(Panel);
  inner->SetParent(Panel);
  inner->SetBounds(10, 10, 150, 22);
  auto* innerPanel = new TPanel(Form.get());
  innerPanel->SetParent(Form.get());
  innerPanel->SetBounds(0, 0, 120, 100);
  inner->SetPopupControl(innerPanel);
  std::vector<std::string> closed;
  Edit->OnCloseUp = [&](TObject*, std::string&, bool&) { closed.push_back("outer"); };
  inner->OnCloseUp = [&](TObject*, std::string&, bool&) { closed.push_back("inner"); };
  bool innerShown = false;
  RunShown([&](TdxPopupEditForm*) {
    // Queued before the inner form is shown, because that call does not return until the inner
    // form closes. By the time this runs, both loops are active, one within the other.
    RunLater([&] {
      innerShown = inner->Shown() && inner->PopupForm()->Visible();
      EXPECT_TRUE(Edit->IsEditFocused()) << "a form opened from inside counts";
      // The user clicks outside both: the host form becomes active.
      SetActiveWindow(Form->Handle());
    });
    inner->SetFocus();
    inner->ShowPopupForm();
  });
  EXPECT_TRUE(innerShown);
  // Nothing in the callback closes either form, so both entries come from the one change of active
  // window.
  EXPECT_EQ(closed, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_FALSE(Edit->Shown());
  EXPECT_EQ(innerPanel->Parent(), Form.get());
}

TEST_F(PopupEdit, HidingTheEditorClosesItsFormWithoutAccepting) {
  Edit->SetEditValue(Variant(std::string("old")));
  Edit->OnCloseUp = [&](TObject*, std::string& text, bool&) { text = "new"; };
  // The handler above offers "new", but hiding closes without accept, so the offered text is not
  // taken.
  RunShown([&](TdxPopupEditForm*) { Edit->HideEdit(); });
  EXPECT_FALSE(Edit->Shown());
  EXPECT_EQ(Edit->GetText(), "old");
}

TEST_F(PopupEdit, FreeingTheEditorEndsTheLoop) {
  // A separate editor, because the fixture goes on using its own. It borrows the same panel, which
  // has to be given back although the editor is deleted.
  auto* edit = new TdxInplacePopupEdit(Container);
  edit->SetParent(Container);
  edit->SetBounds(10, 60, 150, 22);
  edit->SetPopupControl(Panel);
  edit->Show();
  PumpMessages();
  // Runs inside the form's loop and deletes the editor while its ShowPopupForm is still on the
  // stack. After that call the pointer is dead, so the checks read only the panel and the list of
  // open forms.
  RunLater([&] { delete edit; });
  edit->SetFocus();
  edit->ShowPopupForm();
  PumpMessages();
  EXPECT_EQ(Panel->Parent(), Form.get()) << "the control went back";
  EXPECT_TRUE(dxPopupFormList() == nullptr || dxPopupFormList()->Count() == 0);
}

// SizingAllowed is static and depends only on its arguments, so this test needs neither fixture
// nor window.
TEST(PopupEditForm, OnlyTheEdgesOfTheSizingCornerSize) {
  struct Case {
    const char* name;
    TdxCorner corner;
    std::vector<int> allowed;
  } cases[] = {
      {"top-left", 0, {HTLEFT, HTTOP, HTTOPLEFT}},
      {"top-right", 1, {HTRIGHT, HTTOP, HTTOPRIGHT}},
      {"bottom-left", 2, {HTLEFT, HTBOTTOM, HTBOTTOMLEFT}},
      {"bottom-right", 3, {HTRIGHT, HTBOTTOM, HTBOTTOMRIGHT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sizing hit codes from HTLEFT to HTBOTTOMRIGHT are eight consecutive values. Each corner
    // allows three of them, its two edges and itself, and the other five must be refused.
    for (int h = HTLEFT; h <= HTBOTTOMRIGHT; ++h) {
      const bool expected = std::find(c.allowed.begin(), c.allowed.end(), h) != c.allowed.end();
      EXPECT_EQ(TdxPopupEditForm::SizingAllowed(c.corner, h), expected) << h;
    }
  }
}

TEST_F(PopupEdit, TheBarsCloseButtonAndTheSizingEdgesOfItsFrame) {
  Edit->SetPopupFormBorderStyle(pbsSysPanel);
  Edit->SetPopupFormFlatBorder(true);
  RunShown([&](TdxPopupEditForm* form) {
    HWND h = form->Handle();
    RECT w;
    GetWindowRect(h, &w);
    struct Hit {
      const char* name;
      // Screen coordinates, as WM_NCHITTEST expects. The right and bottom of a window rectangle
      // lie just outside the window, so its last column is w.right - 1.
      POINT p;
      intptr_t answer;
    } hits[] = {
        {"bottom-right corner", {w.right - 2, w.bottom - 2}, HTBOTTOMRIGHT},
        {"right edge", {w.right - 1, (w.top + w.bottom) / 2}, HTRIGHT},
        {"left edge is not the grip's", {w.left, (w.top + w.bottom) / 2}, HTNOWHERE},
        {"top-left corner neither", {w.left, w.top}, HTNOWHERE},
    };
    for (const Hit& hit : hits) {
      SCOPED_TRACE(hit.name);
      EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(hit.p.x, hit.p.y)), hit.answer);
    }
    // WM_SIZING hands over the proposed window rectangle, which the receiver may correct in place.
    // The 10 pixels pulled out to the left must be taken back, while the same pull to the right
    // below stays.
    RECT proposed{w.left - 10, w.top, w.right, w.bottom};
    SendMessageW(h, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.left, w.left) << "the left edge may not move";
    proposed = RECT{w.left, w.top, w.right + 10, w.bottom};
    SendMessageW(h, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.right, w.right + 10);

    const TRect close = form->CloseButtonRect();
    // A failed assert leaves only this callback; RunShown then finds the form still open and
    // closes it.
    ASSERT_GT(close.Width(), 0);
    const POINT centre{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2};
    // The hit test also marks the button as hot, so it has to be sent before CloseHot is read.
    EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTBORDER);
    EXPECT_TRUE(form->CloseHot());
    SendMessageW(h, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(form->ClosePressed());
    POINT client = centre;
    // WM_LBUTTONUP carries client coordinates, unlike the non-client messages above, so the same
    // point is converted before the release is sent.
    ScreenToClient(h, &client);
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    EXPECT_FALSE(form->ClosePressed());
  });
  EXPECT_FALSE(Edit->Shown()) << "the close button closed it";
}

} // namespace
