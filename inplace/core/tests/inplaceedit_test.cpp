// The editor protocol: hosting in a container, validation, the key path in
// place and standalone, view data and its resolution rules, stored values.
#include "inplace/core/inplaceedit.h"

#include <gtest/gtest.h>

#include <memory>

#include "editortesting.h"
#include "platform/classes/filer.h"
#include "platform/controls/buttons.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// A form with a container and an editor in place on it.
class InplaceEdit : public ::testing::Test {
protected:
  // The form owns the container and the container owns the editor, so the raw pointers live as
  // long as Form. Showing the form and pumping messages gives the windows their handles before a
  // test starts.
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Container = new TTestContainer(Form.get());
    Container->SetParent(Form.get());
    Container->SetBounds(0, 0, 280, 180);
    Edit = new TTestEdit(Container);
    Edit->SetParent(Container);
    Form->Show();
    PumpMessages();
  }
  // An editor without a controller of its own takes its style from the shared default controller.
  // Changes made through Edit->Style() would otherwise leak into the next test.
  void TearDown() override { dxDefaultEditStyleController()->RestoreDefaults(); }

  // Returns a snapshot, so a test has to call it again after changing the editor.
  std::unique_ptr<TdxEditViewData> ViewData() { return std::unique_ptr<TdxEditViewData>(Edit->CreateViewData(false)); }

  TFormPtr<TForm> Form;
  TTestContainer* Container = nullptr;
  TTestEdit* Edit = nullptr;
};

// Owner and class decide the placement: an editor owned by the container takes the in-place
// settings, while TStandaloneEdit gets a tab stop, a default size and no container.
TEST_F(InplaceEdit, TakesInPlaceSettingsAtConstruction) {
  EXPECT_FALSE(Edit->ParentColor());
  EXPECT_FALSE(Edit->TabStop());
  EXPECT_EQ(Edit->GetContainer(), Container);
  EXPECT_TRUE(Edit->AutoSize());
  auto form = MakeForm<TForm>();
  auto* standalone = new TStandaloneEdit(form.get());
  EXPECT_EQ(standalone->Width(), 121);
  EXPECT_EQ(standalone->Height(), 21);
  EXPECT_TRUE(standalone->TabStop());
  EXPECT_EQ(standalone->GetContainer(), nullptr);
}

// The editor is placed so that its client area covers the cell, with the two-pixel margin of
// CalcDrawInfo around it. Cell (20,30,120,50) therefore gives left 18, top 28, width 100 + 4 and
// height 20 + 4.
TEST_F(InplaceEdit, ShowEditShowsOverTheCellOnceAndOnlyInPlace) {
  Edit->ShowEdit(TRect{});
  EXPECT_FALSE(Edit->WindowShown()) << "an empty rectangle does nothing";
  Edit->ShowEdit(Rect(20, 30, 120, 50));
  EXPECT_TRUE(Edit->WindowShown());
  EXPECT_EQ(Edit->Shown, 1);
  EXPECT_EQ(Edit->Selections, 1);
  EXPECT_EQ(Edit->Left(), 18);
  EXPECT_EQ(Edit->Top(), 28);
  EXPECT_EQ(Edit->Width(), 104);
  EXPECT_EQ(Edit->Height(), 24);
  EXPECT_TRUE(IsWindowVisible(Edit->Handle()));
  EXPECT_EQ(GetFocus(), Edit->Handle());
  // A second call while shown only moves the window: top 60 - 2 = 58, with no new DoEditShown.
  Edit->ShowEdit(Rect(20, 60, 120, 80));
  EXPECT_EQ(Edit->Shown, 1) << "already shown";
  EXPECT_EQ(Edit->Top(), 58);

  Edit->HideEdit();
  EXPECT_FALSE(Edit->WindowShown());
  EXPECT_FALSE(IsWindowVisible(Edit->Handle()));
  // The lock suppresses the DoEditShown notification, so the count stays at 1 although ShowEdit is
  // called after a hide.
  Edit->LockEditShown();
  Edit->ShowEdit(Rect(20, 30, 120, 50));
  Edit->UnlockEditShown();
  EXPECT_EQ(Edit->Shown, 1) << "locked";

  auto form = MakeForm<TForm>();
  auto* standalone = new TStandaloneEdit(form.get());
  standalone->SetParent(form.get());
  standalone->ShowEdit(Rect(0, 0, 50, 20));
  EXPECT_EQ(standalone->Shown, 0);
  EXPECT_EQ(standalone->Width(), 121) << "a standalone editor ignores ShowEdit";
}

// Null is accepted on the way in but comes back as an empty string, so code reading the edit value
// need not test for Null. Other types are converted to text, as 42 shows.
TEST_F(InplaceEdit, NullShowsAsEmptyTextAndTheEditValueIsNeverNull) {
  Edit->SetEditValue(Variant(std::string("abc")));
  EXPECT_EQ(Edit->GetText(), "abc");
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->GetText(), "");
  Variant v;
  Edit->GetEditValue(v);
  EXPECT_FALSE(VarIsNull(v));
  EXPECT_EQ(VarToStr(v), "");
  Edit->SetEditValue(Variant(42));
  EXPECT_EQ(Edit->GetText(), "42");
}

TEST_F(InplaceEdit, ValidationAsksOnlyForModifiedValues) {
  int asked = 0;
  std::string defaultText;
  Edit->OnValidate = [&](TObject* sender, std::string& errorText, bool& accept) {
    ++asked;
    // The message arrives filled with the default text and is replaced by the handler, so it has
    // to be saved before the assignment below.
    defaultText = errorText;
    accept = false;
    errorText = "no such date: " + Edit->GetText();
  };
  Edit->SetText("31.02");
  // Clears the flag explicitly, so the outcome does not depend on whether SetText marks the value
  // as modified.
  Edit->SetModified(false);
  Edit->ValidateEdit();
  EXPECT_EQ(asked, 0) << "never modified";

  Edit->SetModified(true);
  // The handler's replacement text becomes the exception's message.
  EXPECT_RAISES(EdxEditInvalidInput, Edit->ValidateEdit(), "no such date: 31.02");
  EXPECT_EQ(defaultText, "Invalid input value. Use escape key to abandon changes");

  // The value is still modified and the handler would still refuse it, so only the lock can keep
  // this call from throwing. The count of 1 comes from the call before.
  Edit->LockValidate();
  Edit->ValidateEdit();
  Edit->UnlockValidate();
  EXPECT_EQ(asked, 1) << "not while the validate lock is held";

  Edit->OnValidate = nullptr;
  Edit->ValidateEdit();  // no handler: accepted
}

TEST_F(InplaceEdit, NavigationKeysGoToTheContainerAndNeverReachTheEditor) {
  std::vector<uint16_t> editorKeys;
  Edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    // A key already handled arrives as 0, so only a nonzero key counts as having reached the
    // editor.
    if (key) editorKeys.push_back(key);
  };
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    bool toContainer;
    bool reachesEditor;
  } cases[] = {
      {"Tab", VK_TAB, {}, true, false},
      {"Shift+Tab", VK_TAB, {ssShift}, true, false},
      {"Alt+Tab stays", VK_TAB, {ssAlt}, false, true},
      {"Enter", VK_RETURN, {}, true, false},
      {"Page Down", VK_NEXT, {}, true, false},
      {"Up", VK_UP, {}, true, false},
      {"Insert", VK_INSERT, {}, true, false},
      {"Ctrl+Insert stays", VK_INSERT, {ssCtrl}, false, true},
      {"Left stays", VK_LEFT, {}, false, true},
      {"letter", 'A', {}, false, true},
  };
  // Modifiers decide as much as the key does: Tab leaves for the container with or without Shift
  // but stays with Alt, and Insert leaves alone but stays with Ctrl. The lists are emptied per
  // case, so a key left from an earlier one cannot satisfy the comparison.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container->ContainerKeys.clear();
    Container->EditKeys.clear();
    editorKeys.clear();
    // KeyDown takes the key by reference and may zero it, so the case's own value is copied first
    // and stays usable in the expectations.
    uint16_t key = c.key;
    Edit->KeyDown(key, c.shift);
    EXPECT_EQ(Container->ContainerKeys, c.toContainer ? std::vector<uint16_t>{c.key} : std::vector<uint16_t>{});
    EXPECT_EQ(editorKeys, c.reachesEditor ? std::vector<uint16_t>{c.key} : std::vector<uint16_t>{});
    // EditKeys is filled by the container's EditKeyDown, which has the chance to swallow the key
    // before the editor handles it.
    if (c.reachesEditor) { EXPECT_EQ(Container->EditKeys, std::vector<uint16_t>{c.key}) << "the container sees it first"; }
  }
}

// The keys that change the text are paste, delete, backspace and cut. Copying with Ctrl+C changes
// nothing and must pass even when the container refuses modification.
TEST_F(InplaceEdit, ModifyingKeysAreDroppedWhenTheContainerRefusesModification) {
  std::vector<uint16_t> editorKeys;
  Edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    if (key) editorKeys.push_back(key);
  };
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    bool modify;
    bool reaches;
  } cases[] = {
      {"Shift+Insert refused", VK_INSERT, {ssShift}, false, false},
      {"Shift+Insert allowed", VK_INSERT, {ssShift}, true, true},
      {"Delete refused", VK_DELETE, {}, false, false},
      {"Delete allowed", VK_DELETE, {}, true, true},
      {"Backspace refused", VK_BACK, {}, false, false},
      {"Ctrl+X refused", 'X', {ssCtrl}, false, false},
      {"Ctrl+C passes", 'C', {ssCtrl}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CanEditModify returns this flag, so the same key can be tried both ways, as Shift+Insert and
    // Delete are.
    Container->Modify = c.modify;
    editorKeys.clear();
    uint16_t key = c.key;
    Edit->KeyDown(key, c.shift);
    EXPECT_EQ(editorKeys.size(), c.reaches ? 1u : 0u);
  }
}

// A navigation key validates before it is passed on. The exception leaves KeyDown at that point,
// so the container must not have received the key; otherwise it could move away from a refused
// value.
TEST_F(InplaceEdit, ARefusedValueStopsTheNavigationKey) {
  Edit->OnValidate = [](TObject*, std::string&, bool& accept) { accept = false; };
  Edit->SetModified(true);
  uint16_t key = VK_DOWN;
  EXPECT_THROW(Edit->KeyDown(key, {}), EdxEditInvalidInput);
  EXPECT_TRUE(Container->ContainerKeys.empty());
  key = VK_LEFT;
  Edit->KeyDown(key, {});  // not a validating key: passes, and the lock is free again
  // The value is still marked as modified, so a later validation would be refused again if the
  // handler stayed.
  Edit->OnValidate = nullptr;
}

TEST_F(InplaceEdit, F2GoesToTheEditorUnlessTheContainerTakesIt) {
  uint16_t key = VK_F2;
  Edit->KeyDown(key, {});
  EXPECT_EQ(Edit->F2s, 1);
  // The container zeroes the key in EditKeyDown, so HandleF2 is not called a second time and the
  // count stays at 1.
  Container->SwallowEditKey = VK_F2;
  key = VK_F2;
  Edit->KeyDown(key, {});
  EXPECT_EQ(Edit->F2s, 1);
}

// A dropped character comes back as 0. The container's answer does not stop control characters:
// backspace, 8, passes although AcceptChars is false. A refused modification drops letters only
// when there is an edit window, and Escape is dropped although everything is allowed.
TEST_F(InplaceEdit, CharactersTheContainerRefusesAreDropped) {
  struct Case {
    const char* name;
    wchar_t ch;
    bool accept, modify, editWindow, wantTabs;
    wchar_t want;
  } cases[] = {
      {"accepted letter", L'a', true, true, false, false, L'a'},
      {"refused letter", L'a', false, true, false, false, 0},
      {"control character passes the test", 8, false, true, false, false, 8},
      {"tab in place", L'\t', true, true, false, false, 0},
      {"tab wanted", L'\t', true, true, false, true, L'\t'},
      {"letter, read-only edit window", L'b', true, false, true, false, 0},
      {"letter, read-only without edit window", L'b', true, false, false, false, L'b'},
      {"escape", 27, true, true, false, false, 0},
  };
  struct TTabEdit : TTestEdit {
    using TTestEdit::TTestEdit;
    // Answers from the editor's own Tabs, which is separate from the container's field of the same
    // name. It decides whether a tab in place is kept as a character or dropped.
    bool WantsTabKey() override { return Tabs; }
    bool Tabs = false;
  };
  // Made with the container as owner, so it is in place like the fixture's editor and is freed
  // along with it.
  auto* edit = new TTabEdit(Container);
  edit->SetParent(Container);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container->AcceptChars = c.accept;
    Container->Modify = c.modify;
    edit->EditWindow = c.editWindow;
    edit->Tabs = c.wantTabs;
    wchar_t key = c.ch;
    edit->KeyPress(key);
    EXPECT_EQ(key, c.want);
  }
}

// The editor's colour and font colour are set to values unlike the system ones, so the disabled
// snapshot can only match if it ignores both. The first snapshot proves that they were in use
// before.
TEST_F(InplaceEdit, ADisabledEditorDrawsInButtonColours) {
  Edit->SetColor(clYellow);
  Edit->Font()->SetColor(clRed);
  auto enabled = ViewData();
  EXPECT_EQ(enabled->BkColor, ColorToRGB(clYellow));
  EXPECT_EQ(enabled->TextColor, ColorToRGB(clRed));
  Edit->SetEnabled(false);
  auto disabled = ViewData();
  EXPECT_FALSE(disabled->Enabled);
  EXPECT_EQ(disabled->BkColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(disabled->TextColor, GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(disabled->Brush, GetSysColorBrush(COLOR_BTNFACE));
}

// Default buttons follow the promoted border, not the one set in the style. None turns flat when
// hot, so its buttons go from simple to flat; without tracking, the same hot editor keeps both.
TEST_F(InplaceEdit, HotTrackingPromotesTheBorderAndDefaultButtonsFollowIt) {
  struct Case {
    const char* name;
    TdxEditBorderStyle border;
    bool hot, hotTrack;
    TdxEditBorderStyle wantBorder;
    TdxEditButtonViewStyle wantButtons;
  } cases[] = {
      {"none, hot", xbsNone, true, true, xbsFlat, btsFlat},
      {"none, cold", xbsNone, false, true, xbsNone, btsSimple},
      {"none, hot without tracking", xbsNone, true, false, xbsNone, btsSimple},
      {"single, hot", xbsSingle, true, true, xbsThick, bts3D},
      {"single, cold", xbsSingle, false, true, xbsSingle, btsHotFlat},
      {"flat, hot", xbsFlat, true, true, xbs3D, bts3D},
      {"thick stays", xbsThick, true, true, xbsThick, bts3D},
      {"3D stays", xbs3D, true, true, xbs3D, bts3D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Style()->SetBorderStyle(c.border);
    Edit->Style()->SetHotTrack(c.hotTrack);
    Edit->SetHot(c.hot);
    auto vd = ViewData();
    EXPECT_EQ(vd->BorderStyle, c.wantBorder);
    EXPECT_EQ(vd->ButtonStyle, c.wantButtons);
  }
  // Set after the loop, because any style other than btsDefault would stop the button style from
  // following the border in the cases above.
  Edit->Style()->SetButtonStyle(btsHotFlat);
  EXPECT_EQ(ViewData()->ButtonStyle, btsHotFlat) << "an explicit button style is kept";
}

// Only ebtInactive depends on the state. CreateViewData tests just Hot for it, so the focused
// case, with SetHot(false), holds only if IsHot counts the focus as well. Hiding inactive buttons
// is not transparency, so ebtHideInactive gives false.
TEST_F(InplaceEdit, ButtonTransparenceFollowsHotAndFocus) {
  struct Case {
    const char* name;
    TdxEditButtonTransparence t;
    bool hot, focused, want;
  } cases[] = {
      {"inactive: cold", ebtInactive, false, false, true},
      {"inactive: hot", ebtInactive, true, false, false},
      {"inactive: focused", ebtInactive, false, true, false},
      {"always", ebtAlways, true, true, true},
      {"none", ebtNone, false, false, false},
      {"hide inactive", ebtHideInactive, false, false, false},
  };
  // The editor must be visible before it can take the focus in the cases below.
  Edit->ShowEdit(Rect(10, 10, 100, 30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Style()->SetButtonTransparence(c.t);
    Edit->SetHot(c.hot);
    if (c.focused) ::SetFocus(Edit->Handle());
    else ::SetFocus(Form->Handle());
    EXPECT_EQ(ViewData()->ButtonsTransparent, c.want);
  }
}

// Bounds of 100 by 24 leave a client of (2,2,98,22), and the border grows from there: by 2 it
// reaches the window's edge and needs no region, by 1 or 0 it does. A missing left edge keeps the
// border's left at 2, so a region is needed despite the width.
TEST_F(InplaceEdit, DrawInfoGivesBorderWidthsShadowAndRegion) {
  struct Case {
    const char* name;
    TdxEditBorderStyle border;
    bool shadow;
    TdxEditEdges edges;
    int width;
    TRect borderRect;
    bool region;
  } cases[] = {
      {"3D", xbs3D, false, dxAllEditEdges, 2, Rect(0, 0, 100, 24), false},
      {"single", xbsSingle, false, dxAllEditEdges, 1, Rect(1, 1, 99, 23), true},
      {"none", xbsNone, false, dxAllEditEdges, 0, Rect(2, 2, 98, 22), true},
      {"3D with shadow", xbs3D, true, dxAllEditEdges, 2, Rect(0, 0, 98, 22), true},
      {"3D without left edge", xbs3D, false, TdxEditEdges{edgTop, edgRight, edgBottom}, 2, Rect(2, 0, 100, 24),
       true},
  };
  Edit->SetBounds(0, 0, 100, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Style()->SetBorderStyle(c.border);
    Edit->Style()->SetShadow(c.shadow);
    Edit->Style()->SetEdges(c.edges);
    auto vd = ViewData();
    TdxEditDrawInfo di;
    // Without calcSize the rectangles come from the bounds set above, whatever the font.
    Edit->CalcDrawInfo(vd.get(), false, di);
    EXPECT_EQ(di.BorderWidth, c.width);
    EXPECT_EQ(di.ShadowSize, c.shadow ? 2 : 0);
    EXPECT_EQ(di.BorderRect, c.borderRect);
    if (c.shadow) {
      // The shadow takes two more pixels at the right and bottom: 98 - 2 = 96 and 22 - 2 = 20. The
      // shadow's rectangle is BorderRect (0,0,98,22) moved by 2.
      EXPECT_EQ(di.ClientRect, Rect(2, 2, 96, 20));
      EXPECT_EQ(di.ShadowRect, Rect(2, 2, 100, 24));
    }
    // The window keeps only what is drawn.
    Edit->LayoutChanged();
    // GetWindowRgn copies into an existing region, so an empty one is made first. It returns ERROR
    // when the window has no region, which is the expected result for a full border.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    int kind = GetWindowRgn(Edit->Handle(), r);
    DeleteObject(r);
    EXPECT_EQ(kind != ERROR, c.region);
  }
}

TEST_F(InplaceEdit, DoubleClicksWithinTheTimeOnlyWhenTheContainerWantsThem) {
  int doubles = 0;
  Container->OnDblClick = [&](TObject*) { ++doubles; };
  Edit->ShowEdit(Rect(10, 10, 100, 30));
  for (bool wanted : {false, true}) {
    SCOPED_TRACE(wanted ? "wanted" : "not wanted");
    Container->DblClicks = wanted;
    doubles = 0;
    // Sets the previous click to the time of the last message, so the next press falls within the
    // double-click time.
    Edit->SetClickTime(static_cast<uint32_t>(GetMessageTime()));
    MouseDown(Edit, mbLeft, Point(5, 5));
    MouseUp(Edit, mbLeft, Point(5, 5));
    EXPECT_EQ(doubles, wanted ? 1 : 0);
    // The press uses up the click time even when the container does not want double clicks, so the
    // following press starts afresh.
    EXPECT_EQ(Edit->ClickTime(), 0u);
    // A second press long after: a plain click.
    MouseDown(Edit, mbLeft, Point(5, 5));
    MouseUp(Edit, mbLeft, Point(5, 5));
    EXPECT_EQ(doubles, wanted ? 1 : 0);
  }
}

TEST_F(InplaceEdit, FocusChangesAreReportedToTheContainer) {
  Edit->ShowEdit(Rect(10, 10, 100, 30));
  // Showing the editor already moves the focus and may be reported, so the test compares with this
  // count and not with zero.
  const int before = Container->FocusChanges;
  TButton* other = new TButton(Form.get());
  other->SetParent(Form.get());
  // Placed below the container, which ends at 180, so the two do not overlap.
  other->SetBounds(0, 185, 50, 10);
  other->SetFocus();
  PumpMessages();
  EXPECT_GT(Container->FocusChanges, before) << "losing the focus to another control";
  const int afterLeaving = Container->FocusChanges;
  ::SetFocus(Edit->Handle());
  PumpMessages();
  EXPECT_GT(Container->FocusChanges, afterLeaving) << "taking it again";
  EXPECT_EQ(Form->ActiveControl(), Container) << "the form keeps the container as its focused control";
  // Moving the focus from the editor to its own container does not leave the container, so the
  // count must stay exactly the same.
  const int beforeContainer = Container->FocusChanges;
  ::SetFocus(Container->Handle());
  PumpMessages();
  EXPECT_EQ(Container->FocusChanges, beforeContainer) << "the focus going to the container itself";
}

TEST_F(InplaceEdit, AdjacentColumnsAndSettingsSetters) {
  Edit->MoveToAdjacentColumn(true);
  Edit->MoveToAdjacentColumn(false);
  EXPECT_EQ(Container->Adjacent, (std::vector<bool>{true, false}));
  Edit->SetAlignment(taCenter);
  EXPECT_EQ(Edit->StoredValues(), dxStoredValue::Alignment);
  Edit->SetReadOnly(true);
  // Each setter adds its own bit and leaves the others, so the flags record which settings were
  // made explicitly.
  EXPECT_EQ(Edit->StoredValues(), dxStoredValue::Alignment | dxStoredValue::ReadOnly);
  EXPECT_TRUE(Edit->GetReadOnly());
  // The container's Modify is still true here, so the refusal can only come from the editor.
  EXPECT_FALSE(Edit->CanModify()) << "read-only whatever the container says";
  Edit->RestoreDefaults();
  EXPECT_EQ(Edit->StoredValues(), 0);
  EXPECT_EQ(Edit->Alignment(), taLeftJustify);
  EXPECT_FALSE(Edit->GetReadOnly());
}

// --- Standalone ---------------------------------------------------------------------------

class StandaloneEdit : public ::testing::Test {
protected:
  // The form is both owner and parent here, so no container takes part. Shown and pumped, the form
  // has its windows before the test begins.
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Edit = new TStandaloneEdit(Form.get());
    Edit->SetParent(Form.get());
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TStandaloneEdit* Edit = nullptr;
};

// Restoring needs a modified value and an edit window together; if either is missing, the text
// typed since activation stays.
TEST_F(StandaloneEdit, EscRestoresTheActivationTextOnlyWhenModifiedAndRestorable) {
  struct Case {
    const char* name;
    bool modified, editWindow;
    std::string want;
  } cases[] = {
      {"modified text editor", true, true, "before"},
      {"unmodified", false, true, "after"},
      {"no edit window", true, false, "after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->EditWindow = c.editWindow;
    Edit->SetText("before");
    Edit->SetModified(false);
    // The text to restore is saved on activation, so the editor is deactivated first and then
    // activated with "before" in place and the modified flag clear.
    Edit->SetActive(false);
    Edit->SetActive(true);
    Edit->SetText("after");
    Edit->SetModified(c.modified);
    uint16_t key = VK_ESCAPE;
    Edit->KeyDown(key, {});
    EXPECT_EQ(Edit->GetText(), c.want);
    if (c.want == "before") { EXPECT_FALSE(Edit->GetModified()) << "the saved flag comes back"; }
    Edit->SetActive(false);
  }
}

TEST_F(StandaloneEdit, StoredValuesAndHeightStreamThroughAFormText) {
  // The reader creates components by class name, so the class must be registered before the text
  // is read. It is unregistered at the end to leave the registry as it was.
  RegisterClasses({&TStandaloneEdit::StaticClass()});
  Edit->SetName("Edit1");
  Edit->SetAlignment(taRightJustify);
  // False is the default, yet setting it still counts as a stored value. The 65 below is therefore
  // the alignment and read-only bits together.
  Edit->SetReadOnly(false);
  std::string text = WriteComponentText(Form.get());
  EXPECT_NE(text.find("StoredValues = 65"), std::string::npos) << text;
  EXPECT_EQ(text.find("Height = 21"), std::string::npos) << "an auto-sized editor stores no height";

  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TStandaloneEdit*>(copy->FindComponent("Edit1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->StoredValues(), Edit->StoredValues());

  Edit->SetAutoSize(false);
  // Clears the stored bits so that the property is left out, while turning auto size off makes the
  // height worth writing.
  Edit->RestoreDefaults();
  text = WriteComponentText(Form.get());
  EXPECT_EQ(text.find("StoredValues"), std::string::npos) << "none set: nothing written";
  EXPECT_NE(text.find("Height = "), std::string::npos);
  UnRegisterClass(&TStandaloneEdit::StaticClass());
}

TEST_F(StandaloneEdit, ClearingTheControllerFallsBackToTheDefaultOne) {
  auto* own = new TdxEditStyleController(Form.get());
  own->SetBorderStyle(xbsSingle);
  Edit->SetStyleController(own);
  EXPECT_EQ(Edit->Style()->BorderStyle(), xbsSingle);
  EXPECT_EQ(own->LinkCount(), 1);
  // The editor is linked to its controller and does not copy it, so a later change shows at once.
  own->SetBorderStyle(xbsFlat);
  EXPECT_EQ(Edit->Style()->BorderStyle(), xbsFlat);
  Edit->SetStyleController(nullptr);
  EXPECT_EQ(Edit->Style()->BorderStyle(), xbs3D);
  EXPECT_EQ(own->LinkCount(), 0);

  Edit->SetStyleController(own);
  // Deleting the controller while it is still linked must reset the editor's pointer; otherwise
  // Style() would read freed memory.
  delete own;
  EXPECT_EQ(Edit->StyleController(), nullptr) << "a freed controller clears itself";
  EXPECT_EQ(Edit->Style()->BorderStyle(), xbs3D);
}

// Two sources compete for alignment and read-only: the data definition and the editor's own
// setters. A stored bit makes the editor's value win until RestoreDefaults clears it.
TEST_F(StandaloneEdit, ExplicitSettingsSurviveDataSettingsUntilRestoreDefaults) {
  auto* edit = new TDataEdit(Form.get());
  edit->SetParent(Form.get());
  edit->Data()->DataAlignment = taRightJustify;
  edit->Data()->IsReadOnly = true;
  edit->Data()->Editable = false;
  edit->LoadDataSettings();
  EXPECT_EQ(edit->DataAlignment(), taRightJustify);
  EXPECT_TRUE(edit->GetReadOnly()) << "the data definition's read-only";
  EXPECT_FALSE(edit->CanEditValue());
  std::unique_ptr<TdxEditViewData> vd(edit->CreateViewData(false));
  EXPECT_EQ(vd->Alignment, taRightJustify);

  edit->SetAlignment(taCenter);
  edit->SetReadOnly(false);
  // Changed to a third value, so that a reload overwriting the explicit centre would be noticed.
  edit->Data()->DataAlignment = taLeftJustify;
  edit->LoadDataSettings();
  vd.reset(edit->CreateViewData(false));
  EXPECT_EQ(vd->Alignment, taCenter);
  EXPECT_FALSE(edit->GetReadOnly());

  edit->RestoreDefaults();
  EXPECT_EQ(edit->StoredValues(), 0);
  // Checked before the next LoadDataSettings: clearing the stored bit alone brings the data's
  // read-only state back.
  EXPECT_TRUE(edit->GetReadOnly()) << "the data definition's again";
  edit->LoadDataSettings();
  vd.reset(edit->CreateViewData(false));
  EXPECT_EQ(vd->Alignment, taLeftJustify) << "the data definition's again";
}

// Stored and Display feed different paths. DataChanged loads the edit text from the stored value,
// while drawing from data asks for the display value.
TEST_F(StandaloneEdit, DataDefinitionFeedsAndReceivesTheValue) {
  auto* edit = new TDataEdit(Form.get());
  edit->SetParent(Form.get());
  edit->Data()->Stored = Variant(std::string("stored"));
  edit->Data()->Display = Null();
  edit->DataChanged();
  EXPECT_EQ(edit->GetText(), "stored");
  EXPECT_FALSE(edit->GetModified());
  Variant draw;
  // Passing true selects the value from the data, the way WMPaint draws an inactive editor.
  edit->GetDrawValue(draw, true);
  EXPECT_EQ(VarToStr(draw), "") << "a Null display value draws as empty text";
  edit->SetText("typed");
  edit->SetModified(true);
  edit->PostEditValue();
  EXPECT_EQ(edit->Data()->Posted, std::vector<std::string>{"typed"});

  edit->OnValidate = [](TObject*, std::string&, bool& accept) { accept = false; };
  // Validation runs before the value is stored, so the exception leaves Posted with its one
  // earlier entry.
  EXPECT_THROW(edit->PostEditValue(), EdxEditInvalidInput);
  EXPECT_EQ(edit->Data()->Posted.size(), 1u) << "a refused value is not stored";
}

TEST_F(StandaloneEdit, LeavingARefusingEditorKeepsTheFocus) {
  auto* edit = new TDataEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetTop(40);
  auto* other = new TStandaloneEdit(Form.get());
  other->SetParent(Form.get());
  other->SetTop(80);
  edit->SetFocus();
  PumpMessages();
  // Leaving the editor updates the record, and this makes the data definition throw at that point.
  edit->Data()->FailUpdate = true;
  // Leaving shows the error and keeps the focus here.
  TMessageBoxRecorder boxes;
  // The error appears while the focus moves and messages are pumped, so the recorder has to exist
  // before this call.
  other->SetFocus();
  PumpMessages();
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  // The box adds a final full stop that the exception's own message does not have.
  EXPECT_EQ(boxes.Boxes[0].Text, "record refused.");
  // The Windows focus is mapped back to its control, which shows that the refusal undid the move.
  EXPECT_EQ(FindControl(GetFocus()), edit);
  EXPECT_GT(edit->Selections, 0) << "the content is selected for correcting";
  // Once the update succeeds the same move must go through, and the unchanged box count shows that
  // no second error came up.
  edit->Data()->FailUpdate = false;
  other->SetFocus();
  PumpMessages();
  EXPECT_EQ(FindControl(GetFocus()), other);
  EXPECT_EQ(boxes.Boxes.size(), 1u);
}

} // namespace
