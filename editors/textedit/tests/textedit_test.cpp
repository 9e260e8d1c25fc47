// The text editor in use: typing, validation, Escape, length limits,
// window text, clipboard, completion from lookup items, the inner edit's
// visibility, painting in each look, and editing in place in a host.
#include "editors/textedit/textedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/core/editdatabinding.h"
#include "editors/properties/editrepository.h"
#include "editors/textedit/tests/inplacehost.h"
#include "editors/styles/editstyle.h"
#include "editors/textedit/texteditview.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/edit.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

// Settings and an editor whose editing style a test chooses.
class TStyledTextEditProperties : public TcxTextEditProperties {
  DECLARE_CLASS(TStyledTextEditProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  // The style is a plain field, so setting it tells the editor nothing. A test that needs the
  // editor to react at once calls Changed() on the settings afterwards.
  TcxEditEditingStyle GetEditingStyle() const override { return Style; }
  TcxEditEditingStyle Style = esEdit;
};
IMPLEMENT_CLASS(TStyledTextEditProperties)

class TStyledTextEdit : public TcxTextEdit {
  DECLARE_CLASS(TStyledTextEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  // The editor creates its settings from this class, which is what makes the downcast in Styled()
  // hold.
  TClass GetPropertiesClass() const override { return &TStyledTextEditProperties::StaticClass(); }
  TStyledTextEditProperties* Styled() { return static_cast<TStyledTextEditProperties*>(TcxTextEdit::Properties()); }
  using TcxTextEdit::InsertText;
  using TcxTextEdit::AsUserAction;
};
IMPLEMENT_CLASS(TStyledTextEdit)


// Settings with value bounds, and an editor that counts its clamps.
class TBoundedTextEditProperties : public TcxTextEditProperties {
  DECLARE_CLASS(TBoundedTextEditProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  // Switches the bounds on for these settings; whether a clamp then happens depends on the bounds
  // themselves, which the test of distinct bounds goes through.
  bool UsesValueBounds() const override { return true; }
};
IMPLEMENT_CLASS(TBoundedTextEditProperties)

class TBoundedTextEdit : public TcxTextEdit {
  DECLARE_CLASS(TBoundedTextEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  TClass GetPropertiesClass() const override { return &TBoundedTextEditProperties::StaticClass(); }
  // Counts in place of clamping, so a test sees when the editor asks for a clamp without the value
  // changing under it.
  void ClampValueToBounds() override { ++Clamps; }
  int Clamps = 0;
};
IMPLEMENT_CLASS(TBoundedTextEdit)

// A binding that records what the editor posts and may refuse edit mode.
class TGuardedBinding : public TcxEditDataBinding {
  DECLARE_CLASS(TGuardedBinding, TcxEditDataBinding)
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  bool SetEditMode() override { return AllowsEditing; }
  void SetStoredValue(const Variant& value) override {
    // The refusal is thrown before the value is recorded, so Posted holds accepted values only, in
    // the order they came.
    if (!Refusal.empty()) throw Exception(Refusal);
    Posted.push_back(value.AsString());
  }
  bool AllowsEditing = true;
  // When not empty, a post is refused with this reason.
  std::string Refusal;
  std::vector<std::string> Posted;
};
IMPLEMENT_CLASS(TGuardedBinding)

class TGuardedTextEdit : public TcxTextEdit {
  DECLARE_CLASS(TGuardedTextEdit, TcxTextEdit)
public:
  using TcxTextEdit::TcxTextEdit;
  // As with the settings class above, this choice is what the downcast in Binding() rests on.
  TClass GetDataBindingClass() const override { return &TGuardedBinding::StaticClass(); }
  TGuardedBinding* Binding() { return static_cast<TGuardedBinding*>(DataBinding()); }
};
IMPLEMENT_CLASS(TGuardedTextEdit)

// A repository item of text edit settings.
class TTextEditItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TTextEditItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  // The item brings settings of the class the styled editor uses itself, so the editor's downcast
  // still holds while the item supplies them.
  TClass GetPropertiesClass() const override { return &TStyledTextEditProperties::StaticClass(); }
};
IMPLEMENT_CLASS(TTextEditItem)

namespace {

class TextEditTest : public ::testing::Test {
protected:
  // The focus starts in the plain edit, so the editor under test begins unfocused and each test
  // decides when it is entered. Leaving it is then a matter of focusing Other again.
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 320, 200);
    Edit = new TStyledTextEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 100, 21);
    Form->Show();
    Other->SetFocus();
    PumpMessages();
  }
  // The pump lets messages posted by the focus change run before the test looks at the result;
  // Type and Key do the same after their input.
  void Focus() {
    Edit->SetFocus();
    PumpMessages();
  }
  void Type(const std::string& text) {
    TypeText(text);
    PumpMessages();
  }
  void Key(uint16_t key, TShiftState shift = {}) {
    PressKey(key, shift);
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TStyledTextEdit* Edit = nullptr;
  TEdit* Other = nullptr;
};

TEST_F(TextEditTest, TypedTextBecomesTheValueOnExitAndEscapeRestoresIt) {
  Edit->SetEditValue(Variant("start"));
  Focus();
  EXPECT_TRUE(Edit->InnerTextEdit()->GetControl()->Focused());
  // With the whole text selected, the typed characters replace "start" and are not added to it.
  Edit->SelectAll();
  Type("Latin і кирилиця");
  EXPECT_EQ(Edit->Text(), "Latin і кирилиця");
  EXPECT_EQ(Edit->EditValue().AsString(), "start");  // not before it is validated
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  // Escape brings back the value and also clears the modified mark, so the second round of typing
  // starts from a clean state.
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "start");
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
  Edit->SelectAll();
  Type("kept");
  // Moving the focus is the step that validates the text and turns it into the value; no other
  // call in this test does so.
  Other->SetFocus();
  PumpMessages();
  EXPECT_EQ(Edit->EditValue().AsString(), "kept");
}

TEST_F(TextEditTest, AFailedValidationRaisesItsTextAndKeepsTheValue) {
  Edit->SetEditValue(Variant("good"));
  // The handler sets the error flag but no text of its own, so the exception carries the editor's
  // default message, which is what the test looks for.
  Edit->Properties()->OnValidate = [](TObject*, Variant& value, std::string&, bool& error) {
    error = value.AsString() == "bad";
  };
  Focus();
  Edit->SelectAll();
  Type("bad");
  EXPECT_TRUE(RaisesContaining<Exception>([&] { Edit->ValidateEdit(true); },
                                          "Invalid input value. Use escape key to abandon changes"));
  EXPECT_EQ(Edit->EditValue().AsString(), "good");
  EXPECT_EQ(Edit->Text(), "bad");  // the user's text stays for correcting
  Edit->SelectAll();
  Type("better");
  // The same call that raised before now passes, which shows that a failed validation leaves the
  // editor usable and its text still open to change.
  EXPECT_TRUE(Edit->ValidateEdit(true));
  EXPECT_EQ(Edit->EditValue().AsString(), "better");
}

TEST_F(TextEditTest, UserInsertionsStayWithinMaxLength) {
  struct Case {
    const char* name;
    int selStart, selLength;
    const char* inserted;
    const char* text;
    int caret;
  };
  // In the second case "b" is selected in "abc": "xyz" goes between "a" and "c", giving "axyzc",
  // and the limit of 3 cuts it to "axy" with the caret at 3. The third case has two Cyrillic
  // letters, four bytes in UTF-8, so it also shows that characters are counted.
  const Case cases[] = {
      {"no room after the last character", 3, 0, "x", "abc", 3},
      {"the text after the selection is pushed out", 1, 1, "xyz", "axy", 3},
      {"a shorter insertion fits", 0, 3, "жи", "жи", 2},
  };
  Edit->Properties()->SetMaxLength(3);
  Focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is put back for each case, so no case depends on what the one before it left.
    Edit->SetEditValue(Variant("abc"));
    Edit->SetSelection(c.selStart, c.selLength);
    // The insertion runs as a user action because the limit tested here is the one on what the
    // user enters.
    Edit->AsUserAction([&] { Edit->InsertText(c.inserted); });
    EXPECT_EQ(Edit->Text(), c.text);
    EXPECT_EQ(Edit->SelStart(), c.caret);
  }
}

TEST_F(TextEditTest, WindowTextMessagesGoThroughTheEditingText) {
  Edit->SetEditValue(Variant("Привіт"));
  // The buffer starts with a visible character so that the test can see the terminator being
  // written over it.
  wchar_t one[1] = {L'?'};
  EXPECT_EQ(Edit->Perform(WM_GETTEXT, 1, reinterpret_cast<intptr_t>(one)), 0);
  EXPECT_EQ(one[0], L'\0');
  EXPECT_EQ(Edit->Perform(WM_GETTEXT, 0, reinterpret_cast<intptr_t>(one)), 0);
  // The size passed to WM_GETTEXT includes the terminator: a size of 3 has room for two letters,
  // and the result counts those two without it. A size of 1 leaves room for the terminator alone
  // and returns 0.
  wchar_t three[3] = {};
  EXPECT_EQ(Edit->Perform(WM_GETTEXT, 3, reinterpret_cast<intptr_t>(three)), 2);
  EXPECT_EQ(std::wstring(three), L"Пр");
  EXPECT_EQ(Edit->Perform(WM_GETTEXTLENGTH), 6);
  Edit->Properties()->LookupItems()->Add("One");
  // In the list style the window text has to match an item. "one" matches "One" regardless of
  // case, and the text keeps the case it was sent in.
  Edit->Styled()->Style = esEditList;
  EXPECT_EQ(Edit->Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(L"Two")), 0);  // no item: refused
  EXPECT_EQ(Edit->Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(L"one")), 1);
  EXPECT_EQ(Edit->Text(), "one");
}

TEST_F(TextEditTest, ClipboardCutCopyAndPaste) {
  TMemoryClipboard memory;
  // The test works on a clipboard in memory, so the system's one is neither read nor changed. The
  // previous service is put back at the end because the replacement is a local variable.
  TClipboardService* previous = SetService<TClipboardService>(&memory);
  Edit->SetEditValue(Variant("abc"));
  Focus();
  // The selection is given as start and length: (1, 1) in "abc" is "b". Cutting it leaves "ac",
  // and pasting at position 2, the end, gives "acb".
  Edit->SetSelection(1, 1);
  Edit->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "b");
  Edit->Perform(WM_CUT);
  EXPECT_EQ(Edit->Text(), "ac");
  Edit->SetSelection(2, 0);
  Edit->Perform(WM_PASTE);
  EXPECT_EQ(Edit->Text(), "acb");
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  Edit->Properties()->SetReadOnly(true);
  Edit->SelectAll();
  Edit->Perform(WM_CUT);  // read-only: a copy
  EXPECT_EQ(Edit->Text(), "acb");
  EXPECT_EQ(Clipboard()->AsText(), "acb");
  SetService<TClipboardService>(previous);
}

// A standalone editor with a binding: what the user typed reaches the
// binding once on every path that leaves the editor.
class GuardedTextEditTest : public ::testing::Test {
public:
  // Every test of this fixture starts with the editor focused and holding "old", unlike the
  // fixture above, which starts outside the editor.
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 320, 200);
    Edit = new TGuardedTextEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    // With this on, Enter validates and posts while the focus stays in the editor. The "Enter,
    // then Tab" case and the tests that need an already posted text rely on it.
    Edit->Properties()->SetValidateOnEnter(true);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 100, 21);
    Form->Show();
    Edit->SetEditValue(Variant("old"));
    Edit->SetFocus();
    PumpMessages();
  }
  // Restoring the clipboard here and not at the end of a test body makes it happen even when a
  // failed ASSERT leaves the test early.
  void TearDown() override { SetService<TClipboardService>(FPreviousClipboard); }
  std::vector<std::string>& Posted() { return Edit->Binding()->Posted; }
  // The window of the native edit inside the editor, for tests that send it messages directly.
  HWND Inner() { return Edit->InnerTextEdit()->GetControl()->Handle(); }
  // Selects everything first, so the typed text replaces what was there; the Type of the other
  // fixture adds at the caret.
  void Type(const std::string& text) {
    Edit->SelectAll();
    TypeText(text);
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TGuardedTextEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  TMemoryClipboard Memory;
  // The replacement is installed while the fixture is being constructed. It must stay declared
  // after Memory, because members are initialized in the order of declaration and the service
  // needs a finished object.
  TClipboardService* FPreviousClipboard = SetService<TClipboardService>(&Memory);
};

using Posts = std::vector<std::string>;

TEST_F(GuardedTextEditTest, EveryWayOutPostsTheTypedValueOnce) {
  struct Case {
    const char* name;
    std::function<void(GuardedTextEditTest&)> leave;
  };
  const Case cases[] = {
      {"Tab", [](GuardedTextEditTest&) { PressKey(VK_TAB); }},
      {"Enter, then Tab", [](GuardedTextEditTest&) {
         // Enter posts the value and the Tab after it must not post it again, so the expected list
         // is the same single "new" as in the other cases.
         PressKey(VK_RETURN);
         PressKey(VK_TAB);
       }},
      {"a click in another control", [](GuardedTextEditTest& t) {
         MouseDown(t.Other, mbLeft, {5, 5}, {ssLeft});
         MouseUp(t.Other, mbLeft, {5, 5});
       }},
      {"the focus moved by the program", [](GuardedTextEditTest& t) { t.Other->SetFocus(); }},
      {"hidden", [](GuardedTextEditTest& t) { t.Edit->SetVisible(false); }},
      {"disabled", [](GuardedTextEditTest& t) { t.Edit->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "hidden" and "disabled" cases leave the editor unable to take the focus, so both states
    // are undone before each case.
    Edit->SetVisible(true);
    Edit->SetEnabled(true);
    Edit->SetEditValue(Variant("old"));
    Edit->SetFocus();
    PumpMessages();
    ASSERT_TRUE(Edit->Focused());
    // Cleared after the value is reset and the editor entered, so that only posts caused by the
    // typing and the leaving are counted.
    Posted().clear();
    Type("new");
    c.leave(*this);
    PumpMessages();
    EXPECT_FALSE(Edit->Focused());
    EXPECT_EQ(Posted(), Posts{"new"});
    EXPECT_EQ(Edit->EditValue().AsString(), "new");
    EXPECT_FALSE(Edit->ModifiedAfterEnter());
  }
}

TEST_F(GuardedTextEditTest, ClosingTheFormPostsTheTypedValue) {
  Type("new");
  Form->Close();
  PumpMessages();
  EXPECT_EQ(Posted(), Posts{"new"});
  EXPECT_EQ(Edit->EditValue().AsString(), "new");
}

// A form closed or freed around an editor whose binding refuses the typed
// value: what reaches the program or the user is the binding's reason (or
// nothing once nobody can correct the value), never a failed attempt to
// give the going form the focus.
TEST_F(GuardedTextEditTest, ClosingOrFreeingTheFormAroundARefusedPostGivesTheReasonOrNothing) {
  // Collects the message boxes that come up, so the test can compare their texts at the end.
  TMessageBoxRecorder boxes;
  std::vector<std::string> errors;
  // An error can reach the program through this handler or straight out of Close and Free. Both
  // ways fill the same list, so the test does not depend on which one is taken.
  Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
  Edit->Binding()->Refusal = "the value is too large for the column";
  Type("new");
  try {
    Form->Close();
  } catch (const Exception& e) {
    errors.push_back(e.Message());
  }
  PumpMessages();
  // Closing has to report the reason exactly once: a second copy, or any other message, fails the
  // comparison.
  EXPECT_EQ(errors, std::vector<std::string>{"the value is too large for the column"}) << "closed";
  errors.clear();
  Form->Show();
  Edit->SetFocus();
  PumpMessages();
  Type("newer");
  // The smart pointer gives up the form before Free is called; otherwise the form would be
  // destroyed a second time when the fixture goes.
  TForm* form = Form.release();
  try {
    form->Free();
  } catch (const Exception& e) {
    errors.push_back(e.Message());
  }
  PumpMessages();
  // The handler refers to the local error list, so it is taken off before that list goes out of
  // scope.
  Application->OnException = nullptr;
  // These loops pass when nothing was reported at all. What they rule out is a message other than
  // the binding's reason.
  for (const std::string& error : errors) EXPECT_EQ(error, "the value is too large for the column") << "freed";
  for (const auto& box : boxes.Boxes) EXPECT_EQ(box.Text, "the value is too large for the column") << "freed";
}

// A dialog closed by OK ends the edit as leaving the editor would; one
// closed by Cancel keeps nothing.
TEST_F(GuardedTextEditTest, ADialogClosedByOkPostsAndByCancelPostsNothing) {
  for (TModalResult result : {mrOk, mrCancel}) {
    SCOPED_TRACE(result == mrOk ? "OK" : "Cancel");
    // The form is already shown by SetUp, or was used as a dialog in the round before, so it is
    // hidden for ShowModal to show it itself.
    Form->Hide();
    PumpMessages();
    Edit->SetEditValue(Variant("old"));
    Posted().clear();
    TTimer script(nullptr);
    script.SetInterval(10);
    // ShowModal does not return until a result is set, so the typing has to come from inside its
    // message loop, and the timer provides that.
    script.SetOnTimer([&](TObject*) {
      // Switched off first, because Type pumps messages and a second tick could otherwise start
      // the script again inside itself.
      script.SetEnabled(false);
      Edit->SetFocus();
      Type("new");
      Form->SetModalResult(result);
    });
    EXPECT_EQ(Form->ShowModal(), result);
    PumpMessages();
    EXPECT_EQ(Posted(), result == mrOk ? Posts{"new"} : Posts{});
  }
}

// Changes the native control would make itself ask for the editing
// permission as typing does: with a binding that refuses edit mode, or an
// OnEditing that refuses, the text stays and nothing is posted.
TEST_F(GuardedTextEditTest, NativeChangesAskTheEditingPermission) {
  struct Case {
    const char* name;
    std::function<void(GuardedTextEditTest&)> change;
  };
  const Case cases[] = {
      {"Shift+Insert pastes", [](GuardedTextEditTest&) { PressKey(VK_INSERT, {ssShift}); }},
      {"Shift+Delete cuts", [](GuardedTextEditTest&) { PressKey(VK_DELETE, {ssShift}); }},
      {"Ctrl+V pastes", [](GuardedTextEditTest&) { PressKey('V', {ssCtrl}); }},
      {"Ctrl+X cuts", [](GuardedTextEditTest&) { PressKey('X', {ssCtrl}); }},
      {"Ctrl+Z undoes", [](GuardedTextEditTest&) { PressKey('Z', {ssCtrl}); }},
      {"WM_UNDO", [](GuardedTextEditTest& t) { SendMessageW(t.Inner(), WM_UNDO, 0, 0); }},
      {"EM_UNDO", [](GuardedTextEditTest& t) { SendMessageW(t.Inner(), EM_UNDO, 0, 0); }},
      {"EM_REPLACESEL", [](GuardedTextEditTest& t) {
         SendMessageW(t.Inner(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"replaced"));
       }},
  };
  struct Refusal {
    const char* name;
    bool byBinding;
    int maxLength;  // with a limit the window counts the characters of its changes
  };
  // Each refusal runs through all eight changes, once without a length limit and once with a limit
  // of 20. The texts used are shorter than that, so the limit itself never cuts anything.
  const Refusal refusals[] = {
      {"the binding refuses edit mode", true, 0},
      {"OnEditing refuses", false, 0},
      {"the binding refuses, with MaxLength", true, 20},
      {"OnEditing refuses, with MaxLength", false, 20},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const bool byBinding = r.byBinding;
    Edit->Properties()->SetMaxLength(r.maxLength);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The permission is given back first, because the round before took it away and the
      // preparation below has to type.
      Edit->Binding()->AllowsEditing = true;
      Edit->OnEditing = nullptr;
      Edit->SetEditValue(Variant(""));
      Edit->SetFocus();
      PumpMessages();
      // Something to undo, posted and no longer a change.
      Type("typed");
      // Enter posts "typed" and clears the modified mark, while the native control still has the
      // typing in its undo buffer for the undo cases to work on.
      PressKey(VK_RETURN);
      PumpMessages();
      ASSERT_FALSE(Edit->ModifiedAfterEnter());
      Posted().clear();
      // The clipboard text differs from the edit's text and everything is selected, so a change
      // that got through would show: a paste would give "pasted" and a cut an empty text.
      Clipboard()->SetAsText("pasted");
      Edit->SelectAll();
      if (byBinding)
        Edit->Binding()->AllowsEditing = false;
      else
        Edit->OnEditing = [](TObject*, bool& canEdit) { canEdit = false; };
      c.change(*this);
      PumpMessages();
      EXPECT_EQ(Edit->Text(), "typed");
      EXPECT_FALSE(Edit->ModifiedAfterEnter());
      // Leaving the editor afterwards shows that the refused change did not leave it believing
      // there is something to post.
      PressKey(VK_TAB);
      PumpMessages();
      EXPECT_EQ(Posted(), Posts{});
      EXPECT_EQ(Edit->EditValue().AsString(), "typed");
    }
  }
  Edit->OnEditing = nullptr;
}

// Allowed, the same keys go the editor's way: Shift+Insert and Ctrl+V
// paste through the editor (its length limit holds, and the pasted text
// comes in once), Shift+Delete and Ctrl+X cut through it, Ctrl+Insert and
// Ctrl+C copy.
TEST_F(GuardedTextEditTest, ClipboardKeysGoThroughTheEditor) {
  struct Keys {
    const char* name;
    uint16_t paste, cut, copy;
    TShiftState pasteShift, cutShift, copyShift;
  };
  const Keys keys[] = {
      {"Insert and Delete", VK_INSERT, VK_DELETE, VK_INSERT, {ssShift}, {ssShift}, {ssCtrl}},
      {"Ctrl+letters", 'V', 'X', 'C', {ssCtrl}, {ssCtrl}, {ssCtrl}},
  };
  // The clipboard holds "pasted text", and the limit of 5 lets in "paste". A paste made by both
  // the editor and the native control would not give that text with the caret work that follows.
  Edit->Properties()->SetMaxLength(5);
  for (const Keys& k : keys) {
    SCOPED_TRACE(k.name);
    Clipboard()->SetAsText("pasted text");
    Edit->SetEditValue(Variant(""));
    PressKey(k.paste, k.pasteShift);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), "paste");
    EXPECT_TRUE(Edit->ModifiedAfterEnter());
    // Start 1 and length 2 in "paste" is "as", which goes to the clipboard and leaves "pte". The
    // copy then takes all three letters and leaves the text alone.
    Edit->SetSelection(1, 2);
    PressKey(k.cut, k.cutShift);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), "pte");
    EXPECT_EQ(Clipboard()->AsText(), "as");
    Edit->SetSelection(0, 3);
    PressKey(k.copy, k.copyShift);
    PumpMessages();
    EXPECT_EQ(Clipboard()->AsText(), "pte");
    EXPECT_EQ(Edit->Text(), "pte");
  }
}

// The settings changing under a focused editor (its repository item set
// or removed) leave its text, caret and selection where they were.
TEST_F(TextEditTest, ARepositoryItemComingOrGoingKeepsTheCaret) {
  Edit->SetEditValue(Variant("abcdef"));
  Focus();
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed" : "set");
    auto* item = new TTextEditItem(Form.get());
    // In the removing round the item is set before the selection is made, so its deletion is the
    // only change between making the selection and checking it.
    if (remove) Edit->SetRepositoryItem(item);
    Edit->SetSelection(3, 2);
    // Deleting an item the editor still uses is the removal being tested: the editor has to go
    // back to its own settings without touching the selection.
    if (remove)
      delete item;
    else
      Edit->SetRepositoryItem(item);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), "abcdef");
    EXPECT_EQ(Edit->SelStart(), 3);
    EXPECT_EQ(Edit->SelLength(), 2);
    if (!remove) {
      // Taken off before it is deleted, so the next round starts with the editor on its own
      // settings.
      Edit->SetRepositoryItem(nullptr);
      delete item;
    }
  }
}

// An item whose settings change the text's look (upper case) makes a new
// inner window when it comes or goes: typing after it goes where the caret
// was.
TEST_F(TextEditTest, ARepositoryItemThatRecasesTheTextKeepsTheCaret) {
  // One position inside the text and one at its end; a caret that fell back to the start or jumped
  // to the end would fail at least one of them.
  for (int caret : {2, 4}) {
    SCOPED_TRACE("caret at " + std::to_string(caret));
    auto* item = new TTextEditItem(Form.get());
    dynamic_cast<TcxCustomTextEditProperties*>(item->Properties())->SetCharCase(ecUpperCase);
    // The item is set before the typing, so "abcd" comes in as "ABCD". That text stays in upper
    // case after the item is gone.
    Edit->SetRepositoryItem(item);
    Edit->SetEditValue(Variant(""));
    Focus();
    TypeText("abcd");
    PumpMessages();
    ASSERT_EQ(Edit->Text(), "ABCD");
    Edit->SetSelection(caret, 0);
    delete item;
    PumpMessages();
    EXPECT_EQ(Edit->SelStart(), caret);
    TypeText("X");
    PumpMessages();
    // With the caret at 2 the result is "ABXCD", with the caret at 4 it is "ABCDX".
    EXPECT_EQ(Edit->Text(), std::string("ABCD").insert(static_cast<size_t>(caret), "X"));
  }
}

TEST_F(TextEditTest, TypingIsCompletedFromTheLookupItems) {
  for (const char* item : {"Alpha", "alps", "Beta"}) Edit->Properties()->LookupItems()->Add(item);
  struct Step {
    const char* typed;
    const char* text;
    int selStart, selLength, key;
  };
  // The steps build on each other. After "a" the text is "Alpha" with "lpha" selected, so the next
  // key replaces the completed part. "alp" still finds "Alpha" first; "alps" matches the second
  // item in full and leaves nothing selected. With "!" no item fits: the text stays as typed and
  // the key becomes -1.
  const Step steps[] = {
      {"a", "Alpha", 1, 4, 0},
      {"l", "Alpha", 2, 3, 0},
      {"p", "Alpha", 3, 2, 0},
      {"s", "alps", 4, 0, 1},
      {"!", "alps!", 5, 0, -1},
  };
  Focus();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    Type(s.typed);
    EXPECT_EQ(Edit->Text(), s.text);
    EXPECT_EQ(Edit->SelStart(), s.selStart);
    EXPECT_EQ(Edit->SelLength(), s.selLength);
    EXPECT_EQ(Edit->LookupData()->CurrentKey(), s.key);
  }
}

TEST_F(TextEditTest, FixedListStyleSelectsItemsAndHidesItsCaret) {
  for (const char* item : {"Один", "Два", "Двадцять"}) Edit->Properties()->LookupItems()->Add(item);
  Edit->Styled()->Style = esFixedList;
  // Changed() makes the editor take up the new style, since the assignment to the field alone
  // announces nothing.
  Edit->Properties()->Changed();
  Focus();
  EXPECT_EQ(Edit->SelStart(), 0);  // no find selection yet
  EXPECT_EQ(Edit->SelLength(), 0);
  EXPECT_FALSE(Edit->ShowsInnerEdit());
  // "Два" and "Двадцять" both begin with this letter and the earlier item wins. The selection
  // marks the part not typed yet: start 1, length 2. The lower-case letter finds the capital one,
  // so case is ignored.
  Type("д");
  EXPECT_EQ(Edit->Text(), "Два");
  EXPECT_EQ(Edit->LookupData()->CurrentKey(), 1);
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelLength(), 2);
  Type("вx");  // "x" completes nothing and is dropped
  EXPECT_EQ(Edit->Text(), "Два");
  EXPECT_EQ(Edit->SelStart(), 2);
  Key(VK_BACK);  // one character back in the found part; the text stays
  EXPECT_EQ(Edit->Text(), "Два");
  EXPECT_EQ(Edit->SelStart(), 1);
  Type("о");  // "До" is no item
  EXPECT_EQ(Edit->Text(), "Два");
  // Without the fixed-list selection a character that completes nothing
  // starts a new search.
  Edit->Properties()->SetFixedListSelection(false);
  // "До" still fits no item, so the search starts again with "о" alone and finds "Один", the item
  // with key 0.
  Type("о");
  EXPECT_EQ(Edit->Text(), "Один");
  EXPECT_EQ(Edit->LookupData()->CurrentKey(), 0);
}

TEST_F(TextEditTest, LookupSearchAndNavigation) {
  for (const char* item : {"Alpha", "alps", "Beta"}) Edit->Properties()->LookupItems()->Add(item);
  TcxCustomTextEditLookupData* data = Edit->LookupData();
  std::string text = "al", tail;
  // The text is both input and output: "al" comes back as "Al" in the item's own case, and the
  // tail takes the rest, "pha". It has to be set again before the next search.
  ASSERT_TRUE(data->LocateText(text, tail, false, false));
  EXPECT_EQ(text, "Al");
  EXPECT_EQ(tail, "pha");
  // The current item is the last one, so a search that begins there sees "Beta" alone and does not
  // reach the two items that would match.
  data->InternalSetCurrentKey(2);
  text = "al";
  EXPECT_FALSE(data->LocateText(text, tail, true, false));  // nothing before the start is searched
  struct Case {
    const char* name;
    int start;
    TcxEditLookupDataGoDirection direction;
    bool cycle;
    int key;
  };
  // A step past either end stays at that end unless cycling is asked for. With no current item, a
  // page down lands on the last of the three and a page up leaves none chosen.
  const Case cases[] = {
      {"next on the last stays", 2, egdNext, false, 2},
      {"next on the last cycles", 2, egdNext, true, 0},
      {"prior on the first stays", 0, egdPrior, false, 0},
      {"page down from none", -1, egdPageDown, false, 2},
      {"page up from none", -1, egdPageUp, false, -1},
      {"page up near the top", 1, egdPageUp, false, 0},
      {"last", 0, egdLast, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the starting item anew for each case; -1 stands for no item.
    data->InternalSetCurrentKey(c.start);
    data->Navigate(c.direction, c.cycle);
    EXPECT_EQ(data->CurrentKey(), c.key);
  }
  data->SetCurrentKey(1);
  EXPECT_EQ(Edit->EditValue().AsString(), "alps");  // a chosen item is the value
}

TEST_F(TextEditTest, ARightAlignedEditorDrawsItsTextWhileUnfocused) {
  Edit->Properties()->Alignment()->SetHorz(taRightJustify);
  Edit->SetEditValue(Variant("WWW"));
  PumpMessages();
  EXPECT_FALSE(Edit->ShowsInnerEdit());
  EXPECT_FALSE(Edit->InnerTextEdit()->GetControl()->Visible());
  // Drawn into a bitmap while the inner edit is hidden, so any text found in it was drawn by the
  // editor itself.
  auto picture = RenderControl(Edit);
  TRect text = Edit->TextViewInfo()->TextRect;
  TRect rightHalf{(text.Left + text.Right) / 2, text.Top, text.Right, text.Bottom};
  // The left half stops 10 pixels short of the middle, which keeps a letter reaching slightly over
  // the middle from counting as text on the left.
  TRect leftHalf{text.Left, text.Top, (text.Left + text.Right) / 2 - 10, text.Bottom};
  EXPECT_GT(CountColor(*picture, rightHalf, clWindowText), 0);
  EXPECT_EQ(CountColor(*picture, leftHalf, clWindowText), 0);
  Focus();
  EXPECT_TRUE(Edit->ShowsInnerEdit());
  EXPECT_TRUE(Edit->InnerTextEdit()->GetControl()->Visible());
}

// The editor's own painting (the text drawn, no inner edit) in each look.
TEST_F(TextEditTest, PaintsInEveryLook) {
  // The two colors are those of the border's outermost pixel and of the one next to it, read at
  // the left edge. They are system colors, so they are turned into RGB before being compared with
  // pixels.
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    TColor outer, second;
  };
  const Case cases[] = {
      {"standard", lfStandard, clBtnShadow, cl3DDkShadow},
      {"flat", lfFlat, clBtnShadow, clBtnFace},
      {"ultra-flat", lfUltraFlat, clWindow, clBtnShadow},
  };
  Edit->Properties()->Alignment()->SetHorz(taCenter);
  Edit->SetEditValue(Variant("Жук"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Style()->LookAndFeel()->SetKind(c.kind);
    PumpMessages();
    auto picture = RenderControl(Edit);
    TCanvas* canvas = picture->Canvas();
    EXPECT_EQ(canvas->Pixels(0, 10), ColorToRGB(c.outer));
    EXPECT_EQ(canvas->Pixels(1, 10), ColorToRGB(c.second));
    TcxCustomTextEditViewInfo* vi = Edit->TextViewInfo();
    // The one-pixel frame of the background inside the border.
    EXPECT_EQ(canvas->Pixels(vi->ContentRect.Left, vi->ContentRect.Top + 5), ColorToRGB(clWindow));
    EXPECT_GT(CountColor(*picture, vi->TextRect, clWindowText), 0);
    // The strip between the content's left edge and the text rectangle must hold no text color,
    // which would mean the text was drawn outside its place.
    TRect outside{vi->ContentRect.Left, vi->ContentRect.Top, vi->TextRect.Left, vi->ContentRect.Bottom};
    EXPECT_EQ(CountColor(*picture, outside, clWindowText), 0);
  }
  TFakeThemeLibrary themes;
  Edit->Style()->LookAndFeel()->SetNativeStyle(true);
  // Calls made while the style was being switched are dropped, so the first one left belongs to
  // the drawing below.
  themes.Calls.clear();
  auto picture = RenderControl(Edit);
  std::vector<TThemeCall> calls = themes.CallsOf("DrawThemeBackground");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].ClassName, L"Edit");
  EXPECT_EQ(calls[0].Part, 1);
  EXPECT_EQ(calls[0].State, 1);
  // The themed background has to cover the whole control, borders included, not just the text
  // area.
  EXPECT_EQ(calls[0].Rect, TRect(0, 0, Edit->Width(), Edit->Height()));
  EXPECT_GT(CountColor(*picture, Edit->TextViewInfo()->TextRect, clWindowText), 0);
  // Native style is switched off while the fake theme library still exists; the editor outlives
  // this local variable.
  Edit->Style()->LookAndFeel()->SetNativeStyle(false);
}

// The bounds go from 0 and 0 to 0 and 5. Announcing a change and assigning an equal maximum ask
// for no clamp; the first maximum that differs from the minimum asks for exactly one.
TEST(TextEditBounds, ClampingWaitsForDistinctBounds) {
  auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  auto* edit = new TBoundedTextEdit(form.get());
  edit->SetParent(form.get());
  edit->Properties()->Changed();
  EXPECT_EQ(edit->Clamps, 0);  // both bounds 0
  edit->Properties()->SetMaxValue(0);
  EXPECT_EQ(edit->Clamps, 0);  // assigned, still equal
  edit->Properties()->SetMaxValue(5);
  EXPECT_EQ(edit->Clamps, 1);
}

// --- In place ---------------------------------------------------------------------------------

class InplaceTextEditTest : public TextEditTest {
protected:
  // The base fixture has to run first because the host is placed on its form. The host then takes
  // the focus, so typed keys reach the grid and start the editing.
  void SetUp() override {
    TextEditTest::SetUp();
    Host = new TInplaceHost(Form.get(), &Column);
    Host->SetParent(Form.get());
    Host->SetBounds(10, 90, Host->Width(), Host->Height());
    Host->Cells = {"one", "два", "", "", "", ""};
    Host->SetFocus();
    PumpMessages();
  }
  TcxTextEditProperties Column{nullptr};
  TInplaceHost* Host = nullptr;
};

TEST_F(InplaceTextEditTest, ActivatedByAKeyTheEditorTypesItAndEnterStoresTheValue) {
  // The host sees this character first, opens the editor over cell 0 and passes the character on.
  // It replaces the cell's "one", so two more letters give "нew".
  Type("н");
  ASSERT_TRUE(Host->Editing());
  auto* edit = static_cast<TcxCustomTextEdit*>(Host->Editor());
  EXPECT_TRUE(edit->IsInplace());
  EXPECT_TRUE(edit->InnerTextEdit()->GetControl()->Focused());
  Type("ew");
  EXPECT_EQ(edit->Text(), "нew");
  Key(VK_RETURN);
  EXPECT_FALSE(Host->Editing());
  EXPECT_EQ(Host->Cells[0], "нew");
  EXPECT_TRUE(Host->Focused());
  // The same editor comes back for the next cell.
  Type("x");
  // Enter did not move the focused cell, so "x" opens cell 0 again, now holding "нew", and the
  // list hands out the same editor.
  EXPECT_EQ(Host->Editor(), edit);
  // The first Escape undoes the "x"; the second finds nothing changed and leaves the cell.
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_FALSE(Host->Editing());
  EXPECT_EQ(Host->Cells[0], "нew");
}

TEST_F(InplaceTextEditTest, EscapeRestoresTheCellValueThenLeaves) {
  Key(VK_F2);
  ASSERT_TRUE(Host->Editing());
  auto* edit = static_cast<TcxCustomTextEdit*>(Host->Editor());
  EXPECT_EQ(edit->Text(), "one");
  EXPECT_EQ(edit->SelLength(), 3);  // selected on activation
  // The whole value is selected after F2, so the typing replaces it.
  Type("zzz");
  EXPECT_EQ(edit->Text(), "zzz");
  // The text is modified here, so the host's key handler lets Escape through to the editor, which
  // restores "one" and stays open. On the next Escape nothing is modified and the host ends the
  // editing itself.
  Key(VK_ESCAPE);
  EXPECT_TRUE(Host->Editing());
  EXPECT_EQ(edit->Text(), "one");
  Key(VK_ESCAPE);
  EXPECT_FALSE(Host->Editing());
  EXPECT_EQ(Host->Cells[0], "one");
}

TEST_F(InplaceTextEditTest, AClickActivatesTheEditorOverTheCell) {
  // Cell 1 is the rectangle (90, 0, 180, 20), so the click lands at (100, 5), in the host's
  // coordinates.
  TRect cell = Host->CellRect(1);
  MouseClick(Host, {cell.Left + 10, cell.Top + 5});
  ASSERT_TRUE(Host->Editing());
  TcxCustomEdit* edit = Host->Editor();
  EXPECT_EQ(edit->BoundsRect(), cell);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(static_cast<TcxCustomTextEdit*>(edit)->Text(), "два");
  // End puts the caret after the text and drops any selection the click made, so "!" is added to
  // "два" wherever the click placed the caret.
  Key(VK_END);
  Type("!");
  Key(VK_RETURN);
  EXPECT_EQ(Host->Cells[1], "два!");
}

} // namespace

namespace {

// The text rectangle is the client rectangle less the margins of the
// alignment, the placement and the editing style.
TEST(TextEditViewInfo, TextRectangleKeepsTheMargins) {
  struct Case {
    const char* name;
    bool inplace;
    TAlignment horz;
    TcxEditEditingStyle style;
    TRect margins;  // left, top, right, bottom
  };
  // Right alignment widens the right margin from 1 to 2 in both placements. The bottom margin of 3
  // belongs to the standalone editing style; in place it is 1. The list style changes the margins
  // of the standalone editor only.
  const Case cases[] = {
      {"standalone left", false, taLeftJustify, esEdit, {1, 1, 1, 3}},
      {"standalone right", false, taRightJustify, esEdit, {1, 1, 2, 3}},
      {"in place centre", true, taCenter, esEdit, {1, 1, 1, 1}},
      {"in place right", true, taRightJustify, esEdit, {1, 1, 2, 1}},
      {"standalone list style", false, taLeftJustify, esFixedList, {2, 2, 1, 2}},
      {"in place list style", true, taLeftJustify, esFixedList, {1, 1, 1, 1}},
  };
  TcxEditStyle style(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are declared before the view data and the view info made from them, so they are
    // destroyed last.
    TStyledTextEditProperties properties(nullptr);
    properties.Style = c.style;
    properties.Alignment()->SetHorz(c.horz);
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(&style, c.inplace));
    std::unique_ptr<TcxCustomEditViewInfo> owned(data->NewViewInfo());
    auto* vi = static_cast<TcxCustomTextEditViewInfo*>(owned.get());
    data->Calculate(nullptr, {0, 0, 100, 24}, false, vi, {}, 0, {-1, -1});
    // The margins are measured from the calculated client rectangle, so the width of the border
    // does not enter the expected numbers.
    const TRect& client = vi->ClientRect;
    EXPECT_EQ(vi->TextRect, TRect(client.Left + c.margins.Left, client.Top + c.margins.Top,
                                  client.Right - c.margins.Right, client.Bottom - c.margins.Bottom));
    uint32_t horzFlag = c.horz == taRightJustify ? cxtoRight : c.horz == taCenter ? cxtoCenterHorz : cxtoLeft;
    // The flags are compared as a whole: exactly one horizontal flag, chosen by the alignment,
    // together with the three that every case has.
    EXPECT_EQ(vi->TextFlags, horzFlag | cxtoNoLeftExceed | cxtoNoTopExceed | cxtoSingleLine);
  }
}

} // namespace

namespace {

// The drawn text of a value is its display text: the plain text editor,
// which reads a string in place, and an editor of a class of its own,
// whose value goes the whole way through display values, draw the same.
TEST(TextEditViewInfo, DrawnTextIsTheValuesDisplayText) {
  struct Case {
    const char* name;
    Variant value;
    TEditCharCase charCase;
    TcxEditEchoMode echo;
    std::string drawn;
  };
  // "Київ" takes eight bytes in UTF-8 but gives four asterisks, since the password look counts
  // characters. Null and an empty string both draw as nothing, and a number draws as its decimal
  // text.
  const Case cases[] = {
      {"a string", Variant("Київ 12"), ecNormal, eemNormal, "Київ 12"},
      {"an empty string", Variant(std::string()), ecNormal, eemNormal, ""},
      {"upper case", Variant("Kyiv abc"), ecUpperCase, eemNormal, "KYIV ABC"},
      {"lower case", Variant("Kyiv ABC"), ecLowerCase, eemNormal, "kyiv abc"},
      {"a password counts characters", Variant("Київ"), ecNormal, eemPassword, "****"},
      {"Null", Null(), ecNormal, eemNormal, ""},
      {"a number", Variant(42), ecNormal, eemNormal, "42"},
  };
  TcxEditStyle style(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTextEditProperties plain(nullptr);
    TStyledTextEditProperties own(nullptr);
    // Each value goes through the plain settings and through a derived class of them, and both
    // must give the same text. The class name in the trace tells which one failed.
    for (TcxCustomTextEditProperties* properties : {static_cast<TcxCustomTextEditProperties*>(&plain),
                                                    static_cast<TcxCustomTextEditProperties*>(&own)}) {
      SCOPED_TRACE(properties->ClassName());
      properties->SetCharCase(c.charCase);
      properties->SetEchoMode(c.echo);
      std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(&style, true));
      std::unique_ptr<TcxCustomEditViewInfo> owned(data->NewViewInfo());
      auto* vi = static_cast<TcxCustomTextEditViewInfo*>(owned.get());
      // Text from an earlier drawing is left in place on purpose: for Null or an empty string, a
      // path that simply wrote nothing would otherwise pass.
      vi->Text = "left over";
      data->EditValueToDrawValue(nullptr, c.value, vi);
      EXPECT_EQ(vi->Text, c.drawn);
    }
  }
}

} // namespace
