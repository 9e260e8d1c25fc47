// The popup edit: hosting a control in its popup and giving it back, its
// defaults and sizes, circular references, and the control going away.
#include "editors/popupedit/popupedit.h"

#include <gtest/gtest.h>

#include "editors/properties/registeredproperties.h"
#include "platform/classes/filer.h"
#include "platform/controls/edit.h"
#include "platform/controls/panel.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

// Drives a popup edit on a shown form with key messages and direct calls, and checks above all
// that the hosted control returns to its place when the popup closes or the editor is freed. The
// fixture puts the editor on a holder panel and keeps a second, hidden panel to be hosted. The
// popup runs without its modal loop, so a test pumps messages itself where an effect arrives
// through the queue. The defaults and streaming tests do without the fixture.
class PopupEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 400, 300);
    // The form owns every control made here, so the plain pointers need no delete; a test that
    // deletes one early sets its pointer to null.
    Holder = new TPanel(Form.get());
    Holder->SetParent(Form.get());
    Holder->SetBounds(0, 0, 400, 60);
    Edit = new TcxPopupEdit(Form.get());
    // The editor sits on Holder and not directly on the form, which gives the circular reference
    // test a parent to refuse.
    Edit->SetParent(Holder);
    Edit->SetBounds(20, 20, 140, 21);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    // Bottom alignment and hidden state differ from what the popup sets, alClient and visible, so
    // a missing restore shows up.
    Panel->SetAlign(alBottom);
    Panel->SetHeight(120);
    Panel->SetVisible(false);
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
    // The popup's own message loop would hold the test: the popup is
    // driven from here.
    Edit->PopupWindow()->SetModalLoop(false);
  }
  bool Open() { return Edit->HasPopupWindow(); }
  TFormPtr<TForm> Form;
  TPanel* Holder = nullptr;
  TcxPopupEdit* Edit = nullptr;
  TPanel* Panel = nullptr;
};

TEST(PopupEditProperties, Defaults) {
  TcxPopupEditProperties p(nullptr);
  EXPECT_TRUE(p.PopupAutoSize());
  EXPECT_TRUE(p.PopupSizeable());
  EXPECT_EQ(p.PopupWidth(), 250);
  EXPECT_EQ(p.PopupHeight(), 200);
  EXPECT_EQ(p.PopupMinWidth(), 100);
  EXPECT_EQ(p.PopupMinHeight(), 100);
  EXPECT_TRUE(p.ImmediateDropDown());
  EXPECT_TRUE(p.ImmediatePopup());
  EXPECT_TRUE(p.PopupWindowCapturesFocus());
  EXPECT_FALSE(p.IsLookupListInPopup());
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  // Found only if the popup edit's start-up step has run before the tests.
  int index = list->GetIndexByClass(&TcxPopupEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "PopupEdit|Represents an edit control with a dropdown list");
}

TEST_F(PopupEditTest, WithoutAControlThePopupNeverOpens) {
  // F4 would open the popup, but CanDropDown is false while PopupControl is null.
  PressKey(VK_F4);
  PumpMessages();
  EXPECT_FALSE(Open());
}

TEST_F(PopupEditTest, TheControlFillsThePopupAndGoesBackWhole) {
  Edit->Properties()->SetPopupControl(Panel);
  // Copied before opening, because the panel's own bounds change as soon as it is aligned in the
  // popup.
  const TRect bounds = Panel->BoundsRect();
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  EXPECT_EQ(Panel->Parent(), Edit->PopupWindow());
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Panel->Align(), alClient);
  // Auto size: the control's size plus the popup's borders.
  TSize borders = Edit->PopupWindow()->GetBordersSize();
  EXPECT_EQ(Edit->PopupWindow()->Width(), bounds.Width() + borders.cx);
  EXPECT_EQ(Edit->PopupWindow()->Height(), bounds.Height() + borders.cy);
  // CalculateViewInfo returns the popup's client rectangle, which the panel has to fill exactly.
  EXPECT_EQ(Panel->BoundsRect(), Edit->PopupWindow()->CalculateViewInfo());
  // Esc in the popup closes it; the panel is back as it was.
  Edit->PopupWindow()->SetFocus();
  PressKey(VK_ESCAPE);
  PumpMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Panel->Parent(), Form.get());
  EXPECT_EQ(Panel->Align(), alBottom);
  EXPECT_EQ(Panel->BoundsRect(), bounds);
  EXPECT_FALSE(Panel->Visible());
}

TEST_F(PopupEditTest, WithoutAutoSizeItOpensAtTheSetSize) {
  Edit->Properties()->SetPopupControl(Panel);
  Edit->Properties()->SetPopupAutoSize(false);
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  // The set size is that of the whole window, borders included; the panel's own size plays no
  // part.
  EXPECT_EQ(Edit->PopupWindow()->Width(), 250);
  EXPECT_EQ(Edit->PopupWindow()->Height(), 200);
  Edit->CloseUp(true);
  EXPECT_EQ(Panel->Parent(), Form.get());
}

// The key that opens the popup goes on to the control in it. A character
// beyond the first plane comes as two key messages: the second may be
// queued for the editor with the first, or typed after the popup took the
// focus. It goes in whole; a first half without its partner goes nowhere.
TEST_F(PopupEditTest, TheOpeningCharacterReachesTheControlWhole) {
  auto* typedInto = new TEdit(Form.get());
  typedInto->SetParent(Form.get());
  typedInto->SetVisible(false);
  Edit->Properties()->SetPopupControl(typedInto);
  // A wchar_t has 16 bits on Windows, so this one character becomes two units, and each is sent as
  // its own WM_CHAR.
  const std::wstring smile = Utf8ToWide("\xF0\x9F\x98\x80");
  struct Case {
    const char* name;
    std::wstring units;
    bool queuedForTheEditor;
    std::string text;
  };
  // In the third case the lone half is dropped and only the x arrives, so the expected text is one
  // letter.
  const Case cases[] = {
      {"halves queued for the editor", smile, true, "\xF0\x9F\x98\x80"},
      {"halves typed where the focus is", smile, false, "\xF0\x9F\x98\x80"},
      {"a first half, then a letter", std::wstring{smile[0], L'x'}, true, "x"},
      {"a letter", L"y", true, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one editor and one control, so each starts with empty text and the focus
    // back in the editor.
    typedInto->SetText("");
    Edit->SetFocus();
    PumpMessages();
    // Kept now, because GetFocus gives another window once the popup has opened.
    const HWND editor = GetFocus();
    for (wchar_t unit : c.units) {
      PostMessageW(c.queuedForTheEditor ? editor : GetFocus(), WM_CHAR, unit, 1);
      // Pumping between the units lets the first one open the popup and move the focus, so the
      // next GetFocus finds the control in it. Without pumping, both units wait in the editor's
      // queue before either is handled.
      if (!c.queuedForTheEditor) PumpMessages();
    }
    PumpMessages();
    ASSERT_TRUE(Open());
    EXPECT_EQ(typedInto->Text(), c.text);
    // Closed each time, so that the next case's first unit opens the popup again.
    Edit->CloseUp(true);
    PumpMessages();
  }
}

TEST_F(PopupEditTest, CircularReferencesAreRefused) {
  // Holder is met on the walk up the parents; the editor and its popup window are compared
  // directly.
  for (TControl* control : {static_cast<TControl*>(Holder), static_cast<TControl*>(Edit),
                            static_cast<TControl*>(Edit->PopupWindow())}) {
    SCOPED_TRACE(control->ClassName());
    // Setting such a control is accepted; it is refused only when the popup is about to open.
    Edit->Properties()->SetPopupControl(control);
    EXPECT_RAISES(Exception, Edit->DropDown(), "Circular referencing is not allowed");
    // Lets any queued opening happen, so the check below would see it.
    PumpMessages();
    EXPECT_FALSE(Open());
  }
}

TEST_F(PopupEditTest, FreeingTheControlClearsIt) {
  Edit->Properties()->SetPopupControl(Panel);
  // The free notification clears the property during this delete, without any message being
  // pumped.
  delete Panel;
  Panel = nullptr;
  EXPECT_EQ(Edit->Properties()->PopupControl(), nullptr);
  EXPECT_FALSE(Edit->CanDropDown());
}

TEST_F(PopupEditTest, FreeingTheEditorWithThePopupOpenGivesTheControlBack) {
  Edit->Properties()->SetPopupControl(Panel);
  Edit->DropDown();
  ASSERT_TRUE(PumpUntil([&] { return Open(); }));
  // The editor's destructor closes the popup and restores the panel, which lives on because the
  // form owns it.
  delete Edit;
  Edit = nullptr;
  EXPECT_EQ(Panel->Parent(), Form.get());
  EXPECT_EQ(Panel->Align(), alBottom);
}

} // namespace

namespace {

TEST(PopupEditStreaming, ThePopupControlIsReadBackByName) {
  // TCreateNew makes an empty form without looking for a form resource, so the test adds all the
  // content itself.
  auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  form->SetName("PopupForm");
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  // The reference is written as the control's name, so the panel needs one.
  panel->SetName("Panel1");
  auto* edit = new TcxPopupEdit(form.get());
  edit->SetParent(form.get());
  edit->SetName("Popup1");
  edit->Properties()->SetPopupControl(panel);
  edit->Properties()->SetPopupWidth(300);
  std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("Properties.PopupControl = Panel1"), std::string::npos) << text;
  EXPECT_NE(text.find("Properties.PopupWidth = 300"), std::string::npos);
  EXPECT_EQ(text.find("PopupHeight"), std::string::npos);  // defaults stay out
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  // Reading creates the components by class name, which needs TcxPopupEdit to be registered for
  // streaming.
  ReadComponentText(text, copy.get());
  auto* read = static_cast<TcxPopupEdit*>(copy->FindComponent("Popup1"));
  ASSERT_NE(read, nullptr);
  // The name has to resolve to the copy's own Panel1, not to the panel on the first form.
  EXPECT_EQ(read->Properties()->PopupControl(), copy->FindComponent("Panel1"));
  EXPECT_EQ(read->Properties()->PopupWidth(), 300);
  // The height is not in the text, so 200 comes from the constructor.
  EXPECT_EQ(read->Properties()->PopupHeight(), 200);
}

} // namespace
