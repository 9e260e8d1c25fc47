// The editor base: change events, modified flags, editing permission,
// validation, posting, keys, repository items and the error message.
#include "editors/core/customedit.h"

#include <gtest/gtest.h>

#include "editors/core/editdatabinding.h"
#include "editors/core/tests/testedit.h"
#include "editors/properties/editrepository.h"
#include "editors/styles/editstyle.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

// A standalone test editor on a form, logging its change events.
class CustomEditTest : public ::testing::Test {
protected:
  // Runs once before each test and again for every row of a case table, so it has to build
  // everything afresh: form, editor, log and handlers. The form owns the editor, so an Edit
  // pointer kept from an earlier row must not be used after this call.
  void SetUp() override {
    RegisterClasses({&TTestEdit::StaticClass()});
    RegisterEditTestClasses();
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 200);
    Edit = new TTestEdit(Form.get());
    Edit->SetName("Edit");
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 120, 21);
    // The handlers are attached last, so nothing done while placing the editor can reach the log.
    Log.clear();
    Edit->Props()->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, Edit);
      Log.push_back("change");
    };
    Edit->Props()->OnEditValueChanged = [this](TObject*) { Log.push_back("value"); };
  }
  // A window must be shown before it can take the focus. The messages are pumped so that the focus
  // change has been handled before it is checked.
  void ShowAndFocus() {
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
    ASSERT_TRUE(Edit->Focused());
  }
  std::vector<std::string> Log;
  TFormPtr<TForm> Form;
  TTestEdit* Edit = nullptr;
};

using Strings = std::vector<std::string>;

// Each row sets a first value, then a second, and lists what the second one logs. Variant(5)
// followed by Variant(5.0) counts as a change, so the comparison looks at the type as well as the
// number. With NotifiesItself on, the base logs only "value"; with Compares off, it logs nothing
// even for 5 and then 6.
TEST_F(CustomEditTest, SettingTheValueFiresEventsOnlyForARealChange) {
  struct Case {
    const char* name;
    bool compares;
    bool notifiesItself;
    Variant first;
    Variant second;
    Strings events;
  };
  const Case cases[] = {
      {"comparing, same value", true, false, Variant(5), Variant(5), {}},
      {"comparing, other value", true, false, Variant(5), Variant(6), {"value", "change"}},
      {"comparing, same number of another type", true, false, Variant(5), Variant(5.0), {"value", "change"}},
      {"comparing, notifying itself", true, true, Variant(5), Variant(6), {"value"}},
      {"not comparing, other value", false, false, Variant(5), Variant(6), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the row a new editor, so neither a value nor a switch is left over from the row
    // before.
    SetUp();
    Edit->Props()->Compares = c.compares;
    Edit->Props()->NotifiesItself = c.notifiesItself;
    Edit->SetEditValue(c.first);
    // The first value may log events of its own; only those of the second are compared.
    Log.clear();
    Edit->SetEditValue(c.second);
    EXPECT_EQ(Log, c.events);
    // A value set by code is not a user's change, so the flag stays down even in the rows that
    // fire events.
    EXPECT_FALSE(Edit->Modified());
  }
}

// Locks nest by count. Two locks and two changes, to 2 and then 3, stay silent through the first
// unlock, and the second unlock fires one event of each kind, not one for each change.
TEST_F(CustomEditTest, LockedChangeEventsFireOnceEachOnUnlock) {
  Edit->SetEditValue(Variant(1));
  Log.clear();
  Edit->LockChangeEvents(true);
  Edit->LockChangeEvents(true);
  Edit->SetEditValue(Variant(2));
  Edit->SetEditValue(Variant(3));
  EXPECT_TRUE(Log.empty());
  Edit->LockChangeEvents(false);
  EXPECT_TRUE(Log.empty());  // still locked once
  Edit->LockChangeEvents(false);
  // The order on unlocking is "change" and then "value", the reverse of what an unlocked
  // SetEditValue logs.
  EXPECT_EQ(Log, (Strings{"change", "value"}));
  Log.clear();
  Edit->LockChangeEvents(false);  // not locked: nothing
  Edit->LockChangeEvents(true);
  Edit->SetEditValue(Variant(4));
  // The second argument says whether pending events fire; false drops those of the change to 4.
  Edit->LockChangeEvents(false, false);
  EXPECT_TRUE(Log.empty());
  Edit->LockChangeEvents(true);  // a new lock forgets what was pending
  Edit->LockChangeEvents(false);
  EXPECT_TRUE(Log.empty());
}

// The clear key asks for editing permission as typing does. Only the first row ends with a null
// value; in the other two "kept" survives and the editor does not count as modified.
TEST_F(CustomEditTest, ClearKeySetsNullThroughEditingPermission) {
  struct Case {
    const char* name;
    bool allow;
    bool readOnly;
    bool cleared;
  };
  const Case cases[] = {
      {"allowed", true, false, true},
      {"refused by OnEditing", false, false, false},
      {"read-only", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Edit->Props()->SetClearKey(ShortCut(VK_DELETE, {ssCtrl}));
    if (c.readOnly) Edit->Props()->SetReadOnly(true);
    Edit->SetEditValue(Variant("kept"));
    int asked = 0;
    Edit->OnEditing = [&](TObject*, bool& canEdit) {
      ++asked;
      canEdit = c.allow;
    };
    uint16_t key = VK_DELETE;
    Edit->KeyDown(key, {ssCtrl});
    // The key is consumed in all three rows, also when clearing is refused, so no later handler
    // acts on it.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(VarIsNull(Edit->EditValue()), c.cleared);
    // Read-only refuses before OnEditing is consulted, hence the 0.
    EXPECT_EQ(asked, c.readOnly ? 0 : 1);  // asked once per change
    EXPECT_EQ(Edit->ModifiedAfterEnter(), c.cleared);
  }
}

// A keyAfter of 0 means the editor took the key; the key's own code means it was left for whoever
// comes next. Down and Page Up are both taken and reported once through OnAfterKeyDown, unless the
// properties say that the editor handles navigation itself.
TEST_F(CustomEditTest, KeysTheEditorKeepsAndKeysItLeaves) {
  struct Case {
    const char* name;
    uint16_t key;
    bool validateOnEnter;
    bool handlesNavigation;
    bool modified;
    uint16_t keyAfter;
    int afterKeyDowns;
  };
  const Case cases[] = {
      {"Enter without ValidateOnEnter is left to the inner control", VK_RETURN, false, false, false, VK_RETURN, 0},
      {"Enter with ValidateOnEnter is taken", VK_RETURN, true, false, false, 0, 0},
      {"Escape before any change reaches the form", VK_ESCAPE, false, false, false, VK_ESCAPE, 0},
      {"Escape after a change is taken", VK_ESCAPE, false, false, true, 0, 0},
      {"Down goes to the container", VK_DOWN, false, false, false, 0, 1},
      {"Page Up goes to the container", VK_PRIOR, false, false, false, 0, 1},
      {"Down stays with an editor that navigates itself", VK_DOWN, false, true, false, VK_DOWN, 0},
      {"a letter key is left alone", 'A', false, false, false, 'A', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Edit->Props()->SetValidateOnEnter(c.validateOnEnter);
    Edit->Props()->HandlesNavigation = c.handlesNavigation;
    // Typing marks the editor as modified, and that alone decides whether Escape is taken or left
    // for the form.
    if (c.modified) Edit->Type("typed");
    int afterKeyDowns = 0;
    Edit->OnAfterKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++afterKeyDowns; };
    uint16_t key = c.key;
    Edit->KeyDown(key, {});
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(afterKeyDowns, c.afterKeyDowns);
  }
}

TEST_F(CustomEditTest, TabMovesTheFocusUnlessTheEditorWantsIt) {
  // Gives the focus somewhere to go when Tab is not wanted.
  auto* next = new TTestEdit(Form.get());
  next->SetParent(Form.get());
  next->SetBounds(10, 40, 120, 21);
  ShowAndFocus();
  Edit->Props()->WantsTab = true;
  uint16_t key = VK_TAB;
  Edit->KeyDown(key, {});
  EXPECT_EQ(key, VK_TAB);
  EXPECT_TRUE(Edit->Focused());
  Edit->Props()->WantsTab = false;
  // The key still holds VK_TAB, because the call above left it unchanged.
  Edit->KeyDown(key, {});
  PumpMessages();
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(next->Focused());
}

// The handler refuses more than three characters: "too long" has eight and fails, "ok" has two and
// passes. After a failure the stored value is still "old", while the refused text stays on show
// for the user to correct.
TEST_F(CustomEditTest, FailedValidationRaisesTheTextAndKeepsTheValue) {
  ShowAndFocus();
  Edit->Props()->Validates = true;
  // Without this Enter would be left to the inner control and nothing would be validated.
  Edit->Props()->SetValidateOnEnter(true);
  Edit->SetEditValue(Variant("old"));
  // The error text parameter is not filled in, so the exception carries the family's standard
  // message.
  Edit->Props()->OnValidate = [](TObject*, Variant& value, std::string&, bool& error) {
    error = value.AsString().size() > 3;
  };
  Edit->Type("too long");
  uint16_t key = VK_RETURN;
  {
    TCountingBeep beeps;
    EXPECT_TRUE(Raises<Exception>([&] { Edit->KeyDown(key, {}); },
                                  "Invalid input value. Use escape key to abandon changes"));
    EXPECT_EQ(beeps.Count(), 0);  // BeepOnError is off
    Edit->Props()->SetBeepOnError(true);
    // KeyDown takes the key by reference and may have changed it, so it is set again for the
    // second try.
    key = VK_RETURN;
    EXPECT_TRUE(Raises<Exception>([&] { Edit->KeyDown(key, {}); }, "Invalid input value. Use escape key to abandon changes"));
    EXPECT_EQ(beeps.Count(), 1);
  }
  EXPECT_EQ(Edit->EditValue().AsString(), "old");
  EXPECT_EQ(Edit->Text, "too long");
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  // With false the failure comes back as the result; an exception here would fail the test.
  EXPECT_FALSE(Edit->ValidateEdit(false));

  // The editor stays usable after a failure: new text goes through the same handler and is
  // accepted.
  Edit->Type("ok");
  key = VK_RETURN;
  Edit->KeyDown(key, {});
  EXPECT_TRUE(Edit->ValidateEdit(true));
  EXPECT_EQ(Edit->Text, "ok");
}

// DoExit validates first, and only then posts and fires OnExit. A refusal therefore leaves no exit
// counted, nothing stored and the editor still modified, so the user can go on editing.
TEST_F(CustomEditTest, LeavingValidatesAndPostsOrStaysWithTheError) {
  ShowAndFocus();
  Edit->Props()->Validates = true;
  // The text is filled in for valid values as well; it matters only when error is set.
  Edit->Props()->OnValidate = [](TObject*, Variant& value, std::string& text, bool& error) {
    error = value.AsString().empty();
    text = "Порожнє значення";
  };
  int exits = 0;
  Edit->OnExit = [&](TObject*) { ++exits; };
  Edit->Type("");
  EXPECT_TRUE(Raises<Exception>([&] { Edit->DoExit(); }, "Порожнє значення"));
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  EXPECT_TRUE(Edit->Binding()->Stored.empty());

  Edit->Type("новий");
  // Typing alone does not set EditValue, and EditValue is what posting stores, so it is set here
  // as a user's change.
  Edit->AsUserAction([&] { Edit->SetEditValue(Variant("новий")); });
  Edit->DoExit();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
  EXPECT_EQ(Edit->Binding()->Stored, (Strings{"новий"}));
}

// The value to restore is the one held when the focus arrives, so "before" has to be set ahead of
// ShowAndFocus. Setting it later would make it just another change.
TEST_F(CustomEditTest, EscapeRestoresTheValueOfFocusEntry) {
  Edit->SetEditValue(Variant("before"));
  ShowAndFocus();
  // A plain SetEditValue would leave the modified flag down, and Escape would then pass through
  // without restoring anything.
  Edit->AsUserAction([&] { Edit->SetEditValue(Variant("after")); });
  EXPECT_TRUE(Edit->Modified());
  uint16_t key = VK_ESCAPE;
  Edit->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Edit->EditValue().AsString(), "before");
  EXPECT_FALSE(Edit->ModifiedAfterEnter());
  EXPECT_EQ(Edit->SelectAlls, 1);
}

TEST_F(CustomEditTest, KeyPressPassesValidCharactersThroughEditingPermission) {
  bool allow = true;
  Edit->OnEditing = [&](TObject*, bool& canEdit) { canEdit = allow; };
  wchar_t key = L'я';
  Edit->KeyPress(key);
  EXPECT_EQ(key, L'я');
  // The permitted press left the letter in key, so the same letter is now tried without
  // permission.
  allow = false;
  Edit->KeyPress(key);
  EXPECT_EQ(key, 0);
  key = 8;  // control characters pass the character check
  Edit->KeyPress(key);
  EXPECT_EQ(key, 0);  // but still need permission
}

// Read-only is switched on and off again to show that the answer follows the current setting.
TEST_F(CustomEditTest, CanModifyOfAStandaloneEditor) {
  EXPECT_TRUE(Edit->CanModify());
  Edit->Props()->SetReadOnly(true);
  EXPECT_FALSE(Edit->CanModify());
  Edit->Props()->SetReadOnly(false);
  EXPECT_TRUE(Edit->CanModify());
  // The editor's own properties follow its binding's provider.
  EXPECT_EQ(Edit->Properties()->DefaultValuesProvider(), Edit->DataBinding()->DefaultValuesProvider());
}

TEST_F(CustomEditTest, PostingHandsTheValueToTheBindingOnlyAfterAChange) {
  ShowAndFocus();
  EXPECT_FALSE(Edit->CanPostEditValue());
  Edit->Type("x");
  EXPECT_TRUE(Edit->CanPostEditValue());
  Edit->PostEditValue();
  EXPECT_FALSE(Edit->IsPosting());
  // Typing "x" raised the flag that allows posting but left EditValue null, and it is EditValue,
  // not the shown text, that is handed over.
  EXPECT_EQ(Edit->Binding()->Stored, (Strings{"null"}));
}

// While an item is set, its properties are the active ones and only their changes reach the
// editor. Deleting the item detaches its editors, which go back to their own properties and hear
// their changes again.
TEST_F(CustomEditTest, RepositoryItemsReplaceTheOwnPropertiesUntilRemoved) {
  auto* repository = new TcxEditRepository(Form.get());
  TcxEditRepositoryItem* good = repository->CreateItem(&TTestEditorItem::StaticClass());
  class TOtherItem : public TcxEditRepositoryItem {
  public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
  };
  TOtherItem wrong(nullptr);  // base properties: not of the editor's class
  // The item is refused before it is stored, so the editor still has none afterwards.
  EXPECT_TRUE(Raises<Exception>([&] { Edit->SetRepositoryItem(&wrong); }, "The repository item is not acceptable"));
  EXPECT_EQ(Edit->RepositoryItem(), nullptr);

  // Three editors share one item, so deleting it has to detach all of them and not just the first.
  TTestEdit* edits[] = {Edit, new TTestEdit(Form.get()), new TTestEdit(Form.get())};
  for (TTestEdit* e : edits) e->SetRepositoryItem(good);
  EXPECT_EQ(Edit->ActiveProperties(), good->Properties());
  // Changes are counted from here, since setting the item may already have added to the counter.
  int before = Edit->PropertiesChanges;
  good->Properties()->SetAutoSelect(false);
  EXPECT_EQ(Edit->PropertiesChanges, before + 1);
  Edit->Properties()->SetBeepOnError(true);  // the own properties are silent now
  EXPECT_EQ(Edit->PropertiesChanges, before + 1);

  delete good;
  for (TTestEdit* e : edits) {
    EXPECT_EQ(e->RepositoryItem(), nullptr);
    EXPECT_EQ(e->ActiveProperties(), e->Properties());
  }
  before = Edit->PropertiesChanges;
  Edit->Properties()->SetBeepOnError(false);
  EXPECT_EQ(Edit->PropertiesChanges, before + 1);
}

TEST_F(CustomEditTest, ErrorMessagesAreReadOnlyFromTheEditorsOwnPosts) {
  Form->Show();
  PumpMessages();
  // A foreign sender's pointer is never read.
  std::string foreign = "not ours";
  EXPECT_EQ(Edit->Perform(CM_EDITERRORTEXT, reinterpret_cast<uintptr_t>(&foreign)), 0);
  // This address need not be mapped, and reading it could end the test program. A plain 0 shows
  // that the pointer is checked against the editor's own posts before it is used.
  EXPECT_EQ(Edit->Perform(CM_EDITERRORTEXT, 0x12345678), 0);

  Edit->PostErrorText("Поле не може бути порожнім");
  MSG msg;
  // Taking the message out of the queue by hand lets the test deliver it itself, catch the
  // exception directly and send the same parameters a second time.
  ASSERT_TRUE(PeekMessageW(&msg, Edit->Handle(), CM_EDITERRORTEXT, CM_EDITERRORTEXT, PM_REMOVE));
  EXPECT_TRUE(Raises<Exception>([&] { Edit->Perform(msg.message, msg.wParam, msg.lParam); },
                                "Поле не може бути порожнім"));
  // The block is gone once read: the same pointer again is foreign.
  EXPECT_EQ(Edit->Perform(msg.message, msg.wParam, msg.lParam), 0);
  // Blocks posted but never received are freed with the editor.
  Edit->PostErrorText("never read");
}

TEST_F(CustomEditTest, EditorsIgnoreButtonLooksInStoredStyles) {
  Edit->Style()->SetButtonStyle(btsFlat);
  Edit->Style()->SetColor(clYellow);
  std::string text = WriteComponentText(Form.get());
  // Finding the colour proves that the style was written at all; otherwise the missing ButtonStyle
  // would prove nothing.
  EXPECT_NE(text.find("Style.Color = clYellow"), std::string::npos);
  EXPECT_EQ(text.find("ButtonStyle"), std::string::npos);
}

TEST_F(CustomEditTest, DefaultColorFollowsTheParentOnlyForAStandaloneEditor) {
  Form->SetColor(clAqua);
  Edit->SetParentColor(true);
  EXPECT_EQ(Edit->Style()->GetDefaultColor(), clAqua);
  // Freed at the end of the test, ahead of the fixture's form, which is its parent.
  std::unique_ptr<TcxCustomEdit> inplace(TcxCustomEdit::CreateInplace(&TTestEdit::StaticClass(), nullptr));
  inplace->SetParent(Form.get());
  inplace->SetParentColor(true);
  EXPECT_TRUE(inplace->IsInplace());
  EXPECT_FALSE(inplace->AutoSize());
  // The same parent and the same ParentColor setting give clWindow here instead of the form's
  // clAqua.
  EXPECT_EQ(static_cast<TcxCustomEditStyle*>(inplace->Style())->GetDefaultColor(), clWindow);
}

} // namespace
