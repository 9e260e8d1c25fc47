// Actions and menus: linked controls and menu items take the action's
// caption, hint and states and run it when clicked; the idle update enables
// and disables them; lists and the application see executions first;
// shortcuts run actions and menu items; menus become Win32 menus whose
// WM_COMMAND clicks the item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/shortcuts.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Checks how actions, action lists, linked controls and menu items work together on a form built
// afresh for each test. The fixture's Save action records in Runs the name of the component it was
// run through, so a test can read there both whether it ran and what started it. Tests of idle
// updates, shortcuts and menu commands use PumpMessages or PressKey to drive the message handling,
// while others call Click or Execute directly. The small button class adds only a tab stop and a
// size to a custom control, so the behaviour seen comes from the control base.
class TActButton : public TCustomControl {
  DECLARE_CLASS(TActButton, TCustomControl)
public:
  explicit TActButton(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(10, 10, 80, 25);
  }
};

class ActionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(30, 30, 300, 200);
    // The form owns the components created here, so the tests delete only what they mean to free
    // early.
    List = new TActionList(Form.get());
    Save = new TAction(Form.get());
    Save->SetName("Save");
    Save->SetActionList(List);
    Save->SetCaption("Зберегти");
    Save->SetHint("Зберегти|Записати зміни");
    Save->OnExecute = [this](TObject* sender) {
      auto* action = static_cast<TBasicAction*>(sender);
      // "(none)" stands for a run without a component, as by shortcut; a component without a name
      // gives an empty string instead.
      Runs.push_back(action->ActionComponent() ? action->ActionComponent()->Name() : "(none)");
    };
    Button = new TActButton(Form.get());
    Button->SetName("Button");
    Button->SetParent(Form.get());
  }
  std::vector<std::string> Runs;
  TFormPtr<TForm> Form;
  TActionList* List = nullptr;
  TAction* Save = nullptr;
  TActButton* Button = nullptr;
};

} // namespace

IMPLEMENT_CLASS(TActButton)

TEST_F(ActionsTest, LinkedControlTakesTheActionsPropertiesAndRunsIt) {
  Button->SetAction(Save);
  EXPECT_EQ(Button->Caption(), "Зберегти");
  EXPECT_EQ(Button->Hint(), "Зберегти|Записати зміни");
  // Changes made after linking must reach the control too, not just the values present when the
  // link was made.
  Save->SetCaption("Записати");
  Save->SetVisible(false);
  EXPECT_EQ(Button->Caption(), "Записати");
  EXPECT_FALSE(Button->Visible());
  Save->SetVisible(true);
  Button->Click();
  EXPECT_EQ(Runs, (std::vector<std::string>{"Button"}));
  // The component is known only during the run and is cleared afterwards.
  EXPECT_EQ(Save->ActionComponent(), nullptr);
  // A disabled action does not run, and disables its control.
  Save->SetEnabled(false);
  EXPECT_FALSE(Button->Enabled());
  Button->Click();
  // Still the one entry from the first click.
  EXPECT_EQ(Runs.size(), 1u);
  // The control's own OnClick takes precedence over the action.
  Save->SetEnabled(true);
  Button->OnClick = [&](TObject*) { Runs.push_back("own click"); };
  Button->Click();
  EXPECT_EQ(Runs.back(), "own click");
}

TEST_F(ActionsTest, IdleUpdatesEnableAndDisableLinkedControls) {
  bool documentChanged = false;
  // The handler reads the local flag on each update, so the test steers the action by changing the
  // flag and pumping messages.
  Save->OnUpdate = [&](TObject*) { Save->SetEnabled(documentChanged); };
  // An action nobody can run is disabled by the update.
  auto* orphan = new TAction(Form.get());
  orphan->SetCaption("Нічого");
  auto* second = new TActButton(Form.get());
  second->SetParent(Form.get());
  second->SetAction(orphan);
  Button->SetAction(Save);
  Form->Show();
  PumpMessages();
  EXPECT_FALSE(Button->Enabled());
  EXPECT_FALSE(second->Enabled());
  documentChanged = true;
  PumpMessages();
  EXPECT_TRUE(Button->Enabled());
  // Hidden forms are not updated.
  Form->Hide();
  documentChanged = false;
  PumpMessages();
  // The flag is false by now, so a button still enabled shows that no update ran for the hidden
  // form.
  EXPECT_TRUE(Button->Enabled());
}

TEST_F(ActionsTest, ListsAndTheApplicationSeeExecutionsFirst) {
  std::vector<std::string> order;
  // Both handlers claim the action by its Tag: 1 for the list, 2 for the application, and 0 for
  // neither, which lets the action's own handler run.
  List->OnExecute = [&](TBasicAction* action, bool& handled) {
    order.push_back("list " + action->Name());
    handled = action->Tag() == 1;
  };
  Application->OnActionExecute = [&](TBasicAction* action, bool& handled) {
    order.push_back("application " + action->Name());
    handled = action->Tag() == 2;
  };
  struct TCase {
    const char* name;
    int64_t Tag;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"the list handles it", 1, {"list Save"}},
      {"the application handles it", 2, {"list Save", "application Save"}},
      {"the action's own handler", 0, {"list Save", "application Save", "action"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    order.clear();
    Runs.clear();
    Save->SetTag(c.Tag);
    // True in each case, whoever handled the action.
    EXPECT_TRUE(Save->Execute());
    // The action's own handler writes to Runs and not to `order`, so its run is added here for the
    // comparison.
    if (!Runs.empty()) order.push_back("action");
    EXPECT_EQ(order, c.Expected);
  }
  // The application object outlives this test, and its handler refers to the local `order`.
  Application->OnActionExecute = nullptr;
}

TEST_F(ActionsTest, ShortcutsRunActionsAndMenuItems) {
  Save->SetShortCut(ShortCut('S', {ssCtrl}));
  auto* popup = new TPopupMenu(Form.get());
  auto* open = new TMenuItem(Form.get());
  open->SetName("Open");
  open->SetShortCut(ShortCut(VK_F3, {}));
  std::vector<std::string> clicks;
  open->OnClick = [&](TObject*) { clicks.push_back("open"); };
  popup->Items()->Add(open);
  // The popup is attached to the button that gets the focus, which lets F3 reach its item though
  // the menu is never opened.
  Button->SetPopupMenu(popup);
  Form->Show();
  Button->SetFocus();
  PumpMessages();
  PressKey('S', {ssCtrl});
  // A shortcut runs the action directly, so there is no component to report.
  EXPECT_EQ(Runs, (std::vector<std::string>{"(none)"}));
  PressKey(VK_F3);
  EXPECT_EQ(clicks, (std::vector<std::string>{"open"}));
  // A disabled item leaves the key to the control.
  open->SetEnabled(false);
  std::vector<uint16_t> controlKeys;
  Button->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { controlKeys.push_back(key); };
  PressKey(VK_F3);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(controlKeys, (std::vector<uint16_t>{VK_F3}));
  // Without the modifier it is another key.
  PressKey('S');
  // The single run is the one from Ctrl+S above.
  EXPECT_EQ(Runs.size(), 1u);
}

TEST_F(ActionsTest, MenusBecomeWin32MenusWhoseCommandsClickTheItems) {
  auto* popup = new TPopupMenu(Form.get());
  auto add = [&](TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(Form.get());
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  };
  // The empty caption is filled in by the action that the next line links.
  TMenuItem* save = add(popup->Items(), "");
  save->SetAction(Save);
  Save->SetShortCut(ShortCut('S', {ssCtrl}));
  TMenuItem* separator = add(popup->Items(), "-");
  TMenuItem* hidden = add(popup->Items(), "Hidden");
  hidden->SetVisible(false);
  TMenuItem* view = add(popup->Items(), "&Вигляд");
  TMenuItem* wrap = add(view, "Перенос");
  wrap->SetAutoCheck(true);
  (void)separator;

  HMENU menu = popup->Handle();
  // Four items were added at the top level, but the hidden one is left out; "Перенос" belongs to
  // the submenu.
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  struct TRow {
    const wchar_t* Text;
    UINT Type;
    bool SubMenu;
  };
  // The shortcut follows the caption after a tab, which is how Win32 menus set it in a right-hand
  // column.
  const TRow rows[] = {{L"Зберегти\tCtrl+S", MFT_STRING, false}, {L"", MFT_SEPARATOR, false}, {L"&Вигляд", MFT_STRING, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    wchar_t text[64] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU | MIIM_STATE;
    info.dwTypeData = text;
    // On entry the size of the buffer; on return the length of the text, which the comparison
    // below relies on.
    info.cch = 64;
    ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    EXPECT_EQ(std::wstring(text, info.cch), std::wstring(rows[i].Text));
    EXPECT_EQ(info.fType & MFT_SEPARATOR, rows[i].Type & MFT_SEPARATOR);
    EXPECT_EQ(info.hSubMenu != nullptr, rows[i].SubMenu);
  }
  // The action's state reaches the built menu.
  Save->SetEnabled(false);
  // The handle is asked for again instead of reusing `menu`, so the check holds for the menu the
  // popup has at that moment.
  EXPECT_TRUE(GetMenuState(popup->Handle(), save->Command(), MF_BYCOMMAND) & MF_GRAYED);
  Save->SetEnabled(true);

  // Commands arrive as WM_COMMAND on the popup list window.
  PostMessageW(PopupListWindow(), WM_COMMAND, save->Command(), 0);
  PostMessageW(PopupListWindow(), WM_COMMAND, wrap->Command(), 0);
  PumpMessages();
  // The component is the menu item, which was given no name, hence the empty string and not
  // "(none)".
  EXPECT_EQ(Runs, (std::vector<std::string>{""}));
  EXPECT_TRUE(wrap->Checked());
  EXPECT_TRUE(GetMenuState(view->Handle(), wrap->Command(), MF_BYCOMMAND) & MF_CHECKED);
  // The search ignores case: the item's caption starts with a capital letter.
  EXPECT_EQ(view->Find("перенос"), wrap);
  // The item already belongs to the popup's root and cannot be put in a second menu.
  EXPECT_THROW(view->Add(save), EMenuError);
}

TEST_F(ActionsTest, FreedActionsLeaveNoLinkBehind) {
  Button->SetAction(Save);
  auto* item = new TMenuItem(Form.get());
  item->SetAction(Save);
  // Deleting the action has to clear three references: the button's, the menu item's and the
  // list's.
  delete Save;
  EXPECT_EQ(Button->Action(), nullptr);
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(List->ActionCount(), 0);
  EXPECT_NO_THROW(Button->Click());
  EXPECT_NO_THROW(item->Click());
}

// A handler may free the link it runs through, and the action with it (a
// command that closes its own form); a link that lives on puts the action's
// component back.
TEST_F(ActionsTest, AHandlerMayFreeTheLinkItRunsThrough) {
  struct TCase {
    const char* name;
    bool freeLink;
    bool freeAction;
  };
  for (const TCase& c : {TCase{"link lives", false, false}, TCase{"link freed", true, false},
                         TCase{"link and action freed", true, true}}) {
    SCOPED_TRACE(c.name);
    auto* action = new TAction(Form.get());
    // Made without a client, so that the test alone decides when the link is freed.
    auto* link = new TBasicActionLink(nullptr);
    link->SetAction(action);
    TComponent* seen = nullptr;
    action->OnExecute = [&](TObject*) {
      // Read before anything is freed, as the action may be gone two lines later.
      seen = action->ActionComponent();
      if (c.freeLink) delete link;
      // Must stay the last statement: the action holds this lambda, so its captures may not be
      // used afterwards.
      if (c.freeAction) delete action;
    };
    EXPECT_TRUE(link->Execute(Button));
    EXPECT_EQ(seen, Button);
    // Whatever the handler left alive is freed here and below, so no object is deleted twice.
    if (!c.freeAction) {
      EXPECT_EQ(action->ActionComponent(), nullptr);
      delete action;
    }
    if (!c.freeLink) delete link;
  }
}
