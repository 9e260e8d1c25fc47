// The text editor's own context menu (when it shows, where, which items
// are enabled, what they do) and its OLE callback.
#include "inplace/editors/texteditmenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "inplace/editors/textedit.h"
#include "opencontainer.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/graphics/clipboard.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Records each showing of its menu instead of running the menu's loop.
class TMenuEdit : public TdxInplaceTextEdit {
public:
  using TdxInplaceTextEdit::TdxInplaceTextEdit;
  // Stands in for `menu->Popup`: WMContextMenu calls it last, after dxTextEditMenu::Enable, so the
  // states read here are the ones a user would see. Shown grows until a test clears it, while
  // Enabled holds the latest showing alone.
  void PopupEditMenu(TPopupMenu* menu, int x, int y) override {
    Shown.push_back(TPoint{x, y});
    Enabled.clear();
    for (int i = 0; i < menu->Items()->Count(); ++i) Enabled.push_back(menu->Items()->Items(i)->Enabled());
  }
  std::vector<TPoint> Shown;
  std::vector<bool> Enabled;
};

class TextEditMenu : public THostedEditorTest<TMenuEdit> {
protected:
  // SetEditValue empties the undo buffer, so each test starts with "hello" and nothing to undo.
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->SetEditValue(Variant(std::string("hello")));
    Edit->ShowEdit(Rect(10, 10, 150, 30));
    PumpMessages();
  }
  // WMRButtonUp only posts WM_CONTEXTMENU, so the menu comes up while the queue is pumped. `p` is
  // in client coordinates.
  void RightClick(TPoint p) {
    MouseUp(Edit, mbRight, p);
    PumpMessages();
  }
};

// The editor builds its menu at the first request, so EditMenu() has something to return only
// after the click.
TEST_F(TextEditMenu, ItemsFollowTheCaptionsInOrder) {
  RightClick(TPoint{5, 5});
  ASSERT_TRUE(Edit->EditMenu());
  const char* captions[] = {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"};
  TMenuItem* items = Edit->EditMenu()->Items();
  ASSERT_EQ(items->Count(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(items->Items(i)->Caption(), captions[i]) << i;
}

TEST_F(TextEditMenu, ItemsAreEnabledByTheEditorsState) {
  using namespace dxTextEditMenu;
  struct Case {
    const char* name;
    // Character positions, the stop excluded: 1 and 3 take "el" out of "hello".
    int selStart, selStop;
    char32_t password;
    bool readOnly;
    bool cut, copy, del, selectAll;
  } cases[] = {
      {"nothing selected", 5, 5, 0, false, false, false, false, true},
      {"all selected", 0, 5, 0, false, true, true, true, false},
      {"part selected", 1, 3, 0, false, true, true, true, true},
      {"password hides cut and copy", 0, 5, U'*', false, false, false, true, false},
      {"read only", 1, 3, 0, true, false, true, false, true},
  };
  Clipboard()->SetAsText("x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One editor serves all cases, so both settings are written each time. The selection comes
    // after them, because a changed password character sets the text again and would disturb it.
    Edit->SetPasswordChar(c.password);
    Edit->SetReadOnly(c.readOnly);
    Edit->SetSelection(c.selStart, c.selStop);
    Edit->Shown.clear();
    RightClick(TPoint{5, 5});
    // Without a new showing, Enabled would still hold the previous case's states.
    ASSERT_EQ(Edit->Shown.size(), 1u);
    EXPECT_EQ(Edit->Enabled[Cut], c.cut);
    EXPECT_EQ(Edit->Enabled[dxTextEditMenu::Copy], c.copy);
    EXPECT_EQ(Edit->Enabled[dxTextEditMenu::Delete], c.del);
    EXPECT_EQ(Edit->Enabled[SelectAll], c.selectAll);
    EXPECT_EQ(Edit->Enabled[Paste], !c.readOnly) << "text on the clipboard";
    EXPECT_FALSE(Edit->Enabled[Undo]) << "a value set by the container leaves nothing to undo";
  }
}

TEST_F(TextEditMenu, ShownWhereAskedAndNotWhereSomeoneElsesMenuRules) {
  TPopupMenu other(nullptr);
  struct Case {
    const char* name;
    TControl* owner;  // gets `other` as its PopupMenu
    TPoint screen;    // of WM_CONTEXTMENU; {-2,-2}: a right-button release at (7, 6)
    bool shown;
  } cases[] = {
      {"right-button release", nullptr, {-2, -2}, true},
      {"keyboard request", nullptr, {-1, -1}, true},
      {"mouse outside the window", nullptr, {0, 0}, false},
      {"the editor has a menu", Edit, {-2, -2}, false},
      {"the container has a menu", Container, {-2, -2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WMContextMenu goes up the Parent() chain and gives way to the first PopupMenu it finds, so
    // one on the container counts too.
    if (c.owner) c.owner->SetPopupMenu(&other);
    Edit->Shown.clear();
    if (c.screen.X == -2) {
      RightClick(TPoint{7, 6});
    } else {
      // Sent, not posted: the handler has finished on return and nothing needs pumping. The
      // coordinates travel as signed 16-bit halves, so -1 arrives as -1, the mark of a keyboard
      // request.
      SendMessageW(Edit->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit->Handle()),
                   MAKELPARAM(c.screen.X, c.screen.Y));
    }
    EXPECT_EQ(Edit->Shown.size(), c.shown ? 1u : 0u);
    if (c.shown && c.screen.X == -2) {
      EXPECT_EQ(Edit->Shown[0], Edit->ClientToScreen(TPoint{7, 6})) << "at the click, in screen coordinates";
    }
    // Detached so that the next case starts without a menu and no control keeps a pointer to the
    // local `other`.
    if (c.owner) c.owner->SetPopupMenu(nullptr);
  }
}

TEST_F(TextEditMenu, ItemsRunTheEditorsOperations) {
  using namespace dxTextEditMenu;
  // Shows the menu (which enables its items) and chooses one.
  auto choose = [&](int item) {
    SendMessageW(Edit->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit->Handle()), MAKELPARAM(-1, -1));
    TMenuItem* chosen = Edit->EditMenu()->Items()->Items(item);
    // A failed assertion leaves only the lambda; the test itself goes on.
    ASSERT_TRUE(chosen->Enabled());
    chosen->Click();
  };
  // ShowEdit selected the whole text, which would leave Select All disabled.
  Edit->SetSelection(0, 0);
  choose(SelectAll);
  EXPECT_EQ(Edit->GetSelLength(), 5);
  Edit->SetSelection(1, 3);
  choose(dxTextEditMenu::Copy);
  EXPECT_EQ(Clipboard()->AsText(), "el");
  // Copying keeps the selection 1 to 3, so Delete takes "el" out of "hello" and leaves "hlo".
  choose(dxTextEditMenu::Delete);
  EXPECT_EQ(Edit->GetText(), "hlo");
  choose(Undo);
  EXPECT_EQ(Edit->GetText(), "hello");
  // Paste puts the copied "el" in place of "h": "el" + "ello" gives "elello".
  Edit->SetSelection(0, 1);
  ASSERT_EQ(Edit->GetSelLength(), 1);
  choose(Paste);
  EXPECT_EQ(Edit->GetText(), "elello");
}

TEST(RichEditOleCallback, RefusesEverythingButAnswersNoDropEffect) {
  TdxRichEditOleCallback callback;
  // Starts as a copy, so DROPEFFECT_NONE can only come from the callback.
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(callback.GetDragDropEffect(TRUE, 0, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // A dummy non-null pointer, never dereferenced, to make the clearing visible.
  LPSTORAGE storage = reinterpret_cast<LPSTORAGE>(1);
  EXPECT_EQ(callback.GetNewStorage(&storage), E_NOTIMPL);
  EXPECT_EQ(storage, nullptr) << "out-parameters cleared";
  HMENU menu = reinterpret_cast<HMENU>(1);
  EXPECT_EQ(callback.GetContextMenu(0, nullptr, nullptr, &menu), E_NOTIMPL);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(callback.QueryAcceptData(nullptr, nullptr, 0, TRUE, nullptr), E_NOTIMPL);
  // The object is a local here and held by a unique_ptr in the editor, so a Release that deleted
  // it would free it twice.
  EXPECT_EQ(callback.Release(), 1u) << "never frees itself";
  void* self = nullptr;
  const GUID unknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  EXPECT_EQ(callback.QueryInterface(unknown, &self), S_OK);
  EXPECT_EQ(self, static_cast<IRichEditOleCallback*>(&callback));
}

} // namespace
