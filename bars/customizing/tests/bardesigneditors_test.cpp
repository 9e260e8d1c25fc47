// The design editors and the customizing window's design-time pages: the
// Add New Item dialog (lists, proposed names, a failed add), the " All
// commands " page, the "Groups" page with the Add Group Items picker, the
// command keys, and the sub-menu editor with its live menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/items/bareditems.h"
#include "bars/customizing/barnameeditor.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/items/bargroup.h"
#include "bars/customizing/bargroupitemspicker.h"
#include "bars/items/baritem.h"
#include "bars/customizing/baritemaddeditor.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/customizing/barsubmenueditor.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/buttons.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/notebook.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
using Texts = std::vector<std::string>;

// A manager in a form designer with two categories and a few commands.
struct TDesignForm {
  // The manager and the items are created with this form as their owner, so nothing in the fixture
  // deletes them. Members go only after the destructor body has run, which is why the clean-up
  // there can still use Manager.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  explicit TDesignForm(bool designing = true) {
    Form->SetBounds(300, 100, 500, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    // Setting the flag by hand is what makes the manager behave as if in a form designer. With
    // false the same set-up gives the run-time behaviour, which two tests use for comparison.
    if (designing) Manager->SetComponentStateFlag(csDesigning, true);
    // Emptied first so that the indexes the tests pass are fixed: 0 is "File" and 1 is "Edit",
    // whatever list the manager starts with.
    Manager->Categories()->Clear();
    Manager->Categories()->Add("File");
    Manager->Categories()->Add("Edit");
    Form->Show();
    // Handles the messages that showing the form left in the queue, so that they don't mix with
    // the ones a test posts.
    PumpMessages();
  }
  ~TDesignForm() {
    // The editor goes first because it works within customizing mode, then that mode is left while
    // the manager still counts as designing. Only then is the flag cleared.
    dxBarFreeSubMenuEditor();
    if (Manager->IsCustomizing()) Manager->SetCustomizingMode(false);
    Manager->SetComponentStateFlag(csDesigning, false);
    // These hooks are global, and tests store lambdas in them that refer to their own local
    // variables. One left in place would reach into a finished test's variables when a later test
    // calls it.
    dxBarSetAddGroupItemsProc(nullptr);
    dxBarSetItemAddEditorProc(nullptr);
    PumpMessages();
  }
  // Makes a button unless another class is named. The category is an index into the manager's
  // categories, or -1 for none. It is set last: with the customizing window open, giving an item a
  // category makes the window show and select it, and by then its name and caption are in place.
  template <class T = TdxBarButton>
  T* AddItem(const std::string& name, const std::string& caption, int category) {
    auto* item = new T(Form.get());
    item->SetName(name);
    item->SetBarManager(Manager);
    item->SetCaption(caption);
    item->SetCategory(category);
    return item;
  }
  TdxBarCustomizingForm* Customize() {
    Manager->SetCustomizingMode(true);
    PumpMessages();
    // Gives null when no customizing window is open or it is of another class, so the tests assert
    // on the result before using it.
    return dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  }
};

// The entries of a list or combo box.
template <class TList>
Texts Entries(TList* list) {
  // Copies the texts so that a test can compare the whole list, order included, in one expectation
  // and see both lists when it fails.
  Texts out;
  for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Strings(i));
  return out;
}

std::vector<int> SelectedRows(TListBox* list) {
  // Rows come out in ascending order, so the result can be compared with a plain list of indexes.
  // This is for lists that allow several selected rows, where ItemIndex alone does not tell the
  // selection.
  std::vector<int> rows;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Selected(i)) rows.push_back(i);
  return rows;
}
// Pages are compared by index. In these tests 1 is the page with categories and commands, 3 is
// "All commands" and 4 is "Groups".
int PageOf(TdxBarCustomizingForm* form) { return dynamic_cast<TNotebook*>(form->FindComponent("Notebook"))->PageIndex(); }
} // namespace

TEST(DesignEditors, TheAddNewItemDialogProposesNamesAndMakesTheItem) {
  TDesignForm f;
  // Numbers 1 and 2 are both taken, the second by a name in capitals. A search that minded case
  // would offer dxBarButton2; the expected proposal further down is dxBarButton3.
  f.AddItem("dxBarButton1", "One", 0);
  f.AddItem("DXBARBUTTON2", "Two", 0);
  std::unique_ptr<TdxBarItemAddEditor> dialog{TCustomForm::Create<TdxBarItemAddEditor>(nullptr)};
  struct TCase {
    const char* name;
    int category;
    int selected;
  };
  // With two categories the valid indexes are 0 and 1. Asking for 1 selects 1, while -1 and 2 fall
  // back to 0. The dialog is reused, so the last case leaves "File" selected, and the item made at
  // the end of the test lands there.
  const TCase cases[] = {{"inside", 1, 1}, {"below", -1, 0}, {"past the end", 2, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->Setup(f.Manager, c.category);
    EXPECT_EQ(Entries(dialog->CategoryList()), (Texts{"File", "Edit"}));
    EXPECT_EQ(dialog->CategoryList()->ItemIndex(), c.selected);
  }
  // One row for each registered item class. An assertion, because the checks below read rows 0 and
  // 1.
  ASSERT_EQ(dialog->TypeList()->Items()->Count(), dxBarGetItemClassCount());
  EXPECT_EQ(dialog->TypeList()->Items()->Strings(0), "TdxBarButton");
  EXPECT_EQ(dialog->NameEdit()->GetText(), "dxBarButton3") << "names compare without regard to case";
  EXPECT_EQ(dialog->CaptionEdit()->GetText(), "New Item");
  // Two drop-down lists, the kinds showing many at once.
  EXPECT_EQ(dialog->TypeList()->Style(), csDropDownList);
  EXPECT_EQ(dialog->TypeList()->DropDownCount(), 100);
  EXPECT_EQ(dialog->CategoryList()->Style(), csDropDownList);
  // Another kind chosen by the user proposes its own name.
  HWND box = dialog->TypeList()->Handle();
  // CB_SETCURSEL changes the row without notifying the parent. The CBN_SELCHANGE that a user's
  // choice would cause is therefore sent by hand on the next line.
  SendMessageW(box, CB_SETCURSEL, 1, 0);
  SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  // The proposal is the class name without its leading "T" plus the first free number, as
  // TdxBarButton gives dxBarButton. The form has no item of the second kind yet, so the number is
  // 1.
  EXPECT_EQ(dialog->NameEdit()->GetText(), dialog->TypeList()->Items()->Strings(1).substr(1) + "1");

  // A name a component cannot take: the half-made item goes, a fresh name
  // is offered and the dialog stays open.
  dialog->TypeList()->SetItemIndex(0);
  // Both counts are taken because a new item is known to the manager and owned by the form. After
  // the failed attempt neither may have grown.
  int items = f.Manager->GetItemCount(), components = f.Form->ComponentCount();
  // The spaces are what make this unusable as a component name.
  dialog->NameEdit()->SetText("not a name");
  // Reset here so that the check after the click tells whether the handler itself left the dialog
  // open.
  dialog->SetModalResult(mrNone);
  dialog->BOkClick(nullptr);
  EXPECT_EQ(dialog->ModalResult(), mrNone);
  EXPECT_EQ(dialog->CreatedItem(), nullptr);
  // The same number is offered again, since the discarded item no longer holds a name.
  EXPECT_EQ(dialog->NameEdit()->GetText(), "dxBarButton3");
  EXPECT_EQ(f.Manager->GetItemCount(), items);
  EXPECT_EQ(f.Form->ComponentCount(), components);

  // Only the caption is typed; the name is the one the dialog offered after the failure, so a
  // second OK must succeed without the user correcting anything.
  dialog->CaptionEdit()->SetText("&Apply");
  dialog->BOkClick(nullptr);
  EXPECT_EQ(dialog->ModalResult(), mrOk);
  TdxBarItem* item = dialog->CreatedItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name(), "dxBarButton3");
  EXPECT_EQ(item->Caption(), "&Apply");
  EXPECT_EQ(item->Category(), 0);
  EXPECT_EQ(item->Owner(), f.Form.get());
  EXPECT_EQ(f.Manager->GetItemCount(), items + 1);
}

TEST(DesignEditors, TheDesignPagesShowOnlyForAManagerInADesigner) {
  struct TCase {
    const char* name;
    bool designing;
    bool tabs;
    int pageAsked, pageShown;
  };
  // Both cases ask for page 3, "All commands". At run time its tab is hidden and the window shows
  // page 2 instead.
  const TCase cases[] = {{"run time", false, false, 3, 2}, {"design time", true, true, 3, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDesignForm f(c.designing);
    TdxBarCustomizingForm* form = f.Customize();
    ASSERT_NE(form, nullptr);
    // The tabs are looked up by component name, and the name is added to the failure text to tell
    // which of the two was wrong.
    for (const char* tab : {"TabAllCommands", "TabGroups"})
      EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent(tab))->Visible(), c.tabs) << tab;
    form->ShowPage(c.pageAsked);
    EXPECT_EQ(PageOf(form), c.pageShown);
  }
}

TEST(DesignEditors, AllCommandsListsEveryCommandWithItsColumns) {
  TDesignForm f;
  f.AddItem("ButtonOpen", "&Open", 0)->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  f.AddItem("ButtonCut", "Cu&t", 1);
  // Given a category first and then taken out of it, so it still belongs to the manager but must
  // not appear in the list.
  f.AddItem("Uncategorized", "Hidden", 0)->SetCategory(-1);
  f.AddItem<TdxBarSubItem>("SubFile", "&File", 0);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  form->ShowPage(3);
  TListBox* list = form->AllCommandsList();
  EXPECT_EQ(Entries(list), (Texts{"ButtonOpen", "ButtonCut", "SubFile"})) << "items with a category, in item order";
  TCanvas* canvas = list->Canvas();
  // A column is exactly as wide as its widest text, with no margin. "ButtonOpen" is the longest
  // listed name; "Uncategorized" is longer and would widen the column if left-out items were
  // measured.
  EXPECT_EQ(form->AllCommandsColumn(0), canvas->TextWidth("ButtonOpen"));
  // Ctrl+O is the only shortcut set, so its text alone decides the width of this column.
  EXPECT_EQ(form->AllCommandsColumn(2), canvas->TextWidth(ShortCutToText(ShortCut('O', TShiftState{ssCtrl}))));
  // The check box keeps only kinds that can have a shortcut.
  list->SetItemIndex(1);
  auto* check = dynamic_cast<TCheckBox*>(form->FindComponent("CBShortCutCommands"));
  check->SetChecked(true);
  form->CBShortCutCommandsClick(nullptr);
  // The expectation is worked out from the classes: a command stays if its class has a ShortCut
  // property, whether or not a shortcut is set. ButtonCut has none set and is judged by its class
  // alone.
  Texts expected;
  for (const char* name : {"ButtonOpen", "ButtonCut", "SubFile"})
    if (f.Manager->FindItemByName(name)->ClassType()->FindProperty("ShortCut")) expected.push_back(name);
  EXPECT_EQ(Entries(list), expected);
  EXPECT_EQ(list->ItemIndex(), 1) << "the selection stays";
}

TEST(DesignEditors, GroupsAreAddedFilledReorderedAndDeleted) {
  TDesignForm f;
  TdxBarButton* open = f.AddItem("ButtonOpen", "&Open", 0);
  TdxBarButton* save = f.AddItem("ButtonSave", "&Save", 0);
  TdxBarButton* cut = f.AddItem("ButtonCut", "Cu&t", 1);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  form->ShowPage(4);
  // Each click makes one group and names it with the next free number, hence dxBarGroup1 and
  // dxBarGroup2.
  form->BGroupAddClick(nullptr);
  form->BGroupAddClick(nullptr);
  EXPECT_EQ(Entries(form->GroupList()), (Texts{"dxBarGroup1", "dxBarGroup2"}));
  EXPECT_EQ(form->SelectedGroup()->Name(), "dxBarGroup2") << "a new group is selected";
  // Pointers are kept to both groups because their rows change places later in the test.
  TdxBarGroup* second = form->SelectedGroup();
  TdxBarGroup* first = f.Manager->Groups(0);

  // The picker offers the other group and the commands by category.
  std::vector<TdxBarGroupPickerEntry> entries = dxBarGroupPickerEntries(second);
  Texts texts;
  for (const auto& e : entries) texts.push_back(e.Text);
  // A leading "~" marks a heading. The groups come first by name, then each category with the
  // captions of its commands. dxBarGroup2 is absent because it is the group being filled.
  EXPECT_EQ(texts, (Texts{"~< Groups >", "dxBarGroup1", "~File", "&Open", "&Save", "~Edit", "Cu&t"}));
  {
    // In the picker's list the room below the entries is the button face;
    // erasing leaves the entries alone.
    std::unique_ptr<TfrmAddGroupItems> picker{TCustomForm::Create<TfrmAddGroupItems>(nullptr)};
    // Fills the list directly, without running the dialog modally. The picker has no owner, so the
    // unique_ptr frees it at the end of this block.
    picker->FillList(second);
    TListBox* list = picker->List();
    RECT client{};
    GetClientRect(list->Handle(), &client);
    TBitmap picture;
    // The list is asked to erase into this bitmap instead of the screen. It is painted black
    // beforehand, so a pixel that is still black afterwards was left alone by the erasing.
    picture.SetSize(client.right, client.bottom);
    picture.Canvas()->Brush()->SetColor(clBlack);
    picture.Canvas()->FillRect(TRect{0, 0, client.right, client.bottom});
    SendMessageW(list->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture.Canvas()->Handle()), 0);
    // The bottom of the last row is the border being tested: two pixels above it must still be
    // black, two pixels below it must be the button face.
    int below = list->ItemRect(list->Items()->Count() - 1).Bottom;
    // Without free room under the last row the pixel below would lie outside the bitmap and prove
    // nothing.
    ASSERT_LT(below + 2, client.bottom);
    EXPECT_EQ(picture.Canvas()->Pixels(5, below - 2), ColorToRGB(clBlack));
    // clBtnFace names a system colour, so it is turned into the actual RGB value before it is
    // compared with a pixel.
    EXPECT_EQ(picture.Canvas()->Pixels(5, below + 2), ColorToRGB(clBtnFace));
  }

  // "&Add..." adds what was chosen (headings skipped) and selects it.
  std::vector<TComponent*> chosen{nullptr, open, save, cut, first};
  // Takes the place of the picker dialog, and returning true means the choice was accepted. It
  // captures by reference, so assigning to "chosen" later changes what the next click receives.
  dxBarSetAddGroupItemsProc([&](TdxBarGroup*, std::vector<TComponent*>& result) {
    result = chosen;
    return true;
  });
  form->BGroupItemAddClick(nullptr);
  // Five entries were handed over and four arrive, in the order chosen; the null one stands for a
  // heading.
  EXPECT_EQ(Entries(form->GroupItemList()), (Texts{"ButtonOpen", "ButtonSave", "ButtonCut", "dxBarGroup1"}));
  EXPECT_EQ(SelectedRows(form->GroupItemList()), (std::vector<int>{0, 1, 2, 3}));
  // A group in its own member cannot be added.
  form->GroupList()->SetItemIndex(0);
  form->LGroupsClick(nullptr);
  // dxBarGroup2 already contains dxBarGroup1 from the step before. Adding it to dxBarGroup1 would
  // close a circle, so the click must raise and leave the group empty.
  chosen = {second};
  EXPECT_RAISES(Exception, form->BGroupItemAddClick(nullptr), "You cannot create recursive groups");
  EXPECT_EQ(first->Count(), 0);

  // Members move as a block: the end member one place, the rest behind it.
  form->GroupList()->SetItemIndex(1);
  form->LGroupsClick(nullptr);
  TListBox* items = form->GroupItemList();
  // Selects ButtonSave in row 1 and dxBarGroup1 in row 3, with a gap between them, to show that a
  // move closes the gap.
  for (int i = 0; i < items->Items()->Count(); ++i) items->SetSelected(i, i == 1 || i == 3);
  form->LGroupItemsClick(nullptr);
  EXPECT_TRUE(form->Button("BMoveUp")->Enabled());
  // The sender tells the handler the direction. The topmost selected member goes from row 1 to row
  // 0 and the other is placed right behind it, from row 3 to row 1.
  form->BMoveClick(form->Button("BMoveUp"));
  EXPECT_EQ(Entries(items), (Texts{"ButtonSave", "dxBarGroup1", "ButtonOpen", "ButtonCut"}));
  EXPECT_EQ(SelectedRows(items), (std::vector<int>{0, 1}));
  EXPECT_FALSE(form->Button("BMoveUp")->Enabled()) << "already at the top";
  // Going down, the lowest selected member leads. The first click gives Open, Save, dxBarGroup1,
  // Cut and the second brings the pair to the end, after Cut.
  form->BMoveClick(form->Button("BMoveDown"));
  form->BMoveClick(form->Button("BMoveDown"));
  EXPECT_EQ(Entries(items), (Texts{"ButtonOpen", "ButtonCut", "ButtonSave", "dxBarGroup1"}));
  EXPECT_FALSE(form->Button("BMoveDown")->Enabled());

  // Deleting members selects the first unselected one after them.
  for (int i = 0; i < items->Items()->Count(); ++i) items->SetSelected(i, i == 1);
  // In a list with several selected rows the current row is separate from the selection, so both
  // are set to row 1.
  items->SetItemIndex(1);
  // Removes ButtonCut from row 1. ButtonSave moves up into that row and becomes the selected one.
  form->BGroupItemDeleteClick(nullptr);
  EXPECT_EQ(Entries(items), (Texts{"ButtonOpen", "ButtonSave", "dxBarGroup1"}));
  EXPECT_EQ(SelectedRows(items), (std::vector<int>{1}));

  // Groups move in the manager's list; deleting the last selects the one
  // before.
  form->LGroupsClick(nullptr);
  // The same two buttons serve both lists, and the list clicked last decides what they move. After
  // the click on the groups they act on dxBarGroup2 in row 1, which can go up.
  EXPECT_TRUE(form->Button("BMoveUp")->Enabled());
  form->BMoveClick(form->Button("BMoveUp"));
  EXPECT_EQ(f.Manager->Groups(0), second);
  EXPECT_EQ(Entries(form->GroupList()), (Texts{"dxBarGroup2", "dxBarGroup1"}));
  // dxBarGroup1 is now in the last row. With nothing after it, the selection falls back to row 0.
  form->GroupList()->SetItemIndex(1);
  form->BGroupDeleteClick(nullptr);
  EXPECT_EQ(Entries(form->GroupList()), (Texts{"dxBarGroup2"}));
  EXPECT_EQ(form->SelectedGroup(), second);
  // It had three members, Open, Save and dxBarGroup1. Freeing the last of these must take it out
  // of the group too.
  EXPECT_EQ(second->Count(), 2) << "the deleted group left its members";
  // With one group the picker has no group heading.
  std::vector<TdxBarGroupPickerEntry> alone = dxBarGroupPickerEntries(second);
  // Stops the test here when the list is empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(alone.front().Text, "~File");
}

TEST(DesignEditors, InsertAndDeleteKeysAddAndRemoveCommandsAtDesignTime) {
  TDesignForm f;
  f.AddItem("ButtonCut", "Cu&t", 1);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  // The row is set by code, so the click handler is called by hand to fill the command list for
  // "Edit".
  form->CategoryList()->SetItemIndex(1);
  form->LCategoriesClick(nullptr);
  int askedCategory = -1;
  // Takes the place of the Add New Item dialog. It notes the category the window passes and makes
  // a real item in it, so the list has something to show.
  dxBarSetItemAddEditorProc([&](TdxBarManager* manager, int category) -> TdxBarItem* {
    askedCategory = category;
    return dxBarAddNewItem(manager, "TdxBarButton", "ButtonPaste", category, "&Paste");
  });
  // Assigned anew before each call, so no step depends on what the handler leaves in the variable.
  uint16_t key = VK_INSERT;
  form->LCommandsKeyDown(nullptr, key, {});
  EXPECT_EQ(askedCategory, 1);
  ASSERT_EQ(form->CommandList()->Items()->Count(), 2);
  EXPECT_EQ(form->CommandOfEntry(form->CommandList()->ItemIndex())->Name(), "ButtonPaste");
  // Ctrl+Up and Ctrl+Down swap it with its neighbour in the manager's
  // items too; nothing past either end.
  struct TMove {
    const char* name;
    uint16_t key;
    Texts entries;
  };
  // Each move starts from the state the previous one left. ButtonPaste begins in row 1, goes to
  // row 0, is stopped there, returns to row 1 and is stopped again.
  const TMove moves[] = {{"up", VK_UP, {"&Paste", "Cu&t"}},
                         {"up at the top", VK_UP, {"&Paste", "Cu&t"}},
                         {"down", VK_DOWN, {"Cu&t", "&Paste"}},
                         {"down at the end", VK_DOWN, {"Cu&t", "&Paste"}}};
  for (const TMove& m : moves) {
    SCOPED_TRACE(m.name);
    key = m.key;
    form->LCommandsKeyDown(nullptr, key, TShiftState{ssCtrl});
    EXPECT_EQ(Entries(form->CommandList()), m.entries);
    EXPECT_EQ(form->CommandOfEntry(form->CommandList()->ItemIndex())->Name(), "ButtonPaste");
    // Fills the list again from the manager. If the key had only swapped the rows of the list box,
    // the old order would come back here.
    form->LCategoriesClick(nullptr);
    EXPECT_EQ(Entries(form->CommandList()), m.entries) << "the manager's item order";
    // Refilling need not keep the selection, so ButtonPaste is looked up by name and selected
    // again for the next move.
    for (int i = 0; i < form->CommandList()->Items()->Count(); ++i)
      if (form->CommandOfEntry(i)->Name() == "ButtonPaste") form->CommandList()->SetItemIndex(i);
  }
  // ButtonPaste is in the last row at this point, so deleting it leaves the old selection past the
  // end.
  key = VK_DELETE;
  form->LCommandsKeyDown(nullptr, key, {});
  EXPECT_EQ(f.Manager->FindItemByName("ButtonPaste"), nullptr);
  EXPECT_EQ(form->CommandList()->Items()->Count(), 1);
  EXPECT_EQ(form->CommandList()->ItemIndex(), 0) << "the selection moves back to the last entry";
}

TEST(DesignEditors, TheSubMenuEditorShowsItsLinksAsAMenuUnderItsCaption) {
  TDesignForm f;
  auto* file = f.AddItem<TdxBarSubItem>("SubFile", "&File", 0);
  file->ItemLinks()->Add(f.AddItem("ButtonOpen", "&Open", 0));
  file->ItemLinks()->Add(f.AddItem("ButtonSave", "&Save", 0));
  // Customizing mode was not switched on beforehand; opening the editor does that, as the next
  // expectation shows.
  dxBarShowSubMenuEditor(file->ItemLinks());
  PumpMessages();
  EXPECT_TRUE(f.Manager->IsCustomizing());
  auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(PageOf(form), 1) << "the commands to drag from";
  TdxBarSubMenuEditor* editor = dxBarGetSubMenuEditor();
  ASSERT_NE(editor, nullptr);
  // The editor window is nothing but its caption bar. The menu beneath it is a window of its own,
  // which is why the positions of the two are compared below.
  EXPECT_EQ(editor->ClientHeight(), 0);
  TdxBarSubMenuControl* menu = editor->Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ItemControlCount(), 2);
  RECT e{}, m{};
  GetWindowRect(editor->Handle(), &e);
  GetWindowRect(menu->Handle(), &m);
  EXPECT_EQ(m.top, e.bottom) << "right under the caption bar";
  EXPECT_EQ(m.left, e.left);
  EXPECT_EQ(e.right - e.left, m.right - m.left) << "as wide as its menu";
  // The menu follows the editor.
  SetWindowPos(editor->Handle(), nullptr, e.left + 30, e.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Read without handling messages first: the menu has moved by the time SetWindowPos returns. The
  // rectangle "e" still holds the old position, so the offsets 30 and 20 are added to it.
  GetWindowRect(menu->Handle(), &m);
  EXPECT_EQ(m.left, e.left + 30);
  EXPECT_EQ(m.top, e.bottom + 20);
  // Reused for other links; a nil list frees it.
  dxBarShowSubMenuEditor(file->ItemLinks());
  // The same editor object is expected, not a new one put in place of the first.
  EXPECT_EQ(dxBarGetSubMenuEditor(), editor);
  editor->SetItemLinks(nullptr);
  // The editor is checked only after the messages have been handled, whereas leaving customizing
  // mode further down frees it at once.
  PumpMessages();
  EXPECT_EQ(dxBarGetSubMenuEditor(), nullptr);
  EXPECT_EQ(file->ItemLinks()->SubMenuControl(), nullptr) << "its menu closed with it";

  // Leaving customizing mode frees it; so does freeing the sub-item.
  dxBarShowSubMenuEditor(file->ItemLinks());
  f.Manager->SetCustomizingMode(false);
  EXPECT_EQ(dxBarGetSubMenuEditor(), nullptr);
  dxBarShowSubMenuEditor(file->ItemLinks());
  ASSERT_NE(dxBarGetSubMenuEditor(), nullptr);
  // Its links go with it, so the editor has nothing left to show. "file" must not be used after
  // this line.
  delete file;
  PumpMessages();
  EXPECT_EQ(dxBarGetSubMenuEditor(), nullptr);
}

namespace {
struct TMenuRow {
  std::string caption;
  bool enabled;
};
std::vector<TMenuRow> MenuRows(TdxBarItemLinks* links) {
  std::vector<TMenuRow> rows;
  // Caption and enabled state are read from the item behind each link, in link order.
  for (int i = 0; i < links->Count(); ++i) rows.push_back({links->Items(i)->Item()->Caption(), links->Items(i)->Item()->Enabled()});
  return rows;
}
std::string Describe(const std::vector<TMenuRow>& rows) {
  std::string out;
  // Joins the rows with commas and marks disabled ones, for example "Add..., Delete (off)", so a
  // whole menu can be compared as one string.
  for (const TMenuRow& r : rows) out += (out.empty() ? "" : ", ") + r.caption + (r.enabled ? "" : " (off)");
  return out;
}
} // namespace

TEST(DesignEditors, TheCommandMenuFollowsTheSelectionAndRunsItsActions) {
  TDesignForm f;
  f.AddItem("ButtonCut", "Cu&t", 1);
  // Added after ButtonCut in the same category, which puts it in row 1, the last row of the
  // command list.
  auto* sub = f.AddItem<TdxBarSubItem>("SubEdit", "&More", 1);
  f.AddItem("ButtonOpen", "&Open", 0);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(dynamic_cast<TControl*>(form->FindComponent("BCommandsModify"))->Visible());
  form->CategoryList()->SetItemIndex(1);
  form->LCategoriesClick(nullptr);
  struct TCase {
    const char* name;
    int selected;
    const char* rows;
  };
  // "Edit" holds two commands. Without a selection only adding and clearing remain, each end
  // blocks the move past it, and the sub-menu editor needs a sub-item.
  const TCase cases[] = {
      {"nothing selected", -1,
       "Add..., Delete (off), Clear, Move Up (off), Move Down (off), SubMenu Editor... (off)"},
      {"the first command", 0, "Add..., Delete, Clear, Move Up (off), Move Down, SubMenu Editor... (off)"},
      {"the sub-item at the end", 1, "Add..., Delete, Clear, Move Up, Move Down (off), SubMenu Editor..."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    form->CommandList()->SetItemIndex(c.selected);
    // Selecting by code does not run the window's click handling, so the menu is brought up to
    // date explicitly before it is read.
    form->UpdateCommandMenu();
    EXPECT_EQ(Describe(MenuRows(form->CommandMenu()->ItemLinks())), c.rows);
  }
  // Acts on the sub-item that the last case left selected.
  form->CommandCommand(TdxBarCustomizingForm::TCommandAction::SubMenuEditor);
  ASSERT_NE(dxBarGetSubMenuEditor(), nullptr);
  EXPECT_EQ(dxBarGetSubMenuEditor()->ItemLinks(), sub->ItemLinks());
  // Closed before the next part clears the category, which deletes the sub-item whose links it
  // shows.
  dxBarFreeSubMenuEditor();

  // "Clear" asks first; "Cancel" keeps the commands.
  std::vector<std::string> asked;
  // Captured by reference by the procedure below: the first "Clear" is refused, and after the
  // change the second is confirmed.
  bool answer = false;
  TdxBarCustomizingForm::SetConfirmProc([&](const std::string& text) {
    asked.push_back(text);
    return answer;
  });
  // Runs even when an assertion leaves the test early. It is declared after "asked" and "answer",
  // so the procedure is withdrawn before they go out of scope.
  TScopeExit unconfirm([] { TdxBarCustomizingForm::SetConfirmProc(nullptr); });
  form->CommandCommand(TdxBarCustomizingForm::TCommandAction::Clear);
  EXPECT_EQ(form->CommandList()->Items()->Count(), 2);
  answer = true;
  form->CommandCommand(TdxBarCustomizingForm::TCommandAction::Clear);
  // Two equal strings, as this constructor takes a count and a value: the question was put on both
  // attempts and names the category.
  EXPECT_EQ(asked, (Texts{2, "Are you sure you want to delete all commands in the 'Edit' category?"}));
  EXPECT_EQ(form->CommandList()->Items()->Count(), 0);
  EXPECT_EQ(f.Manager->FindItemByName("SubEdit"), nullptr);
  EXPECT_NE(f.Manager->FindItemByName("ButtonOpen"), nullptr) << "other categories keep theirs";
  dxBarFreeTemporaryItems();
}

TEST(DesignEditors, TheCategoryMenuAddsInsertsRenamesHidesAndDeletes) {
  TDesignForm f;
  f.AddItem("ButtonCut", "Cu&t", 1)->SetVisible(ivInCustomizing);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  TListBox* list = form->CategoryList();
  std::string typed;
  std::vector<int> actions;
  // Takes the place of the name dialog and answers with "typed" as if the user had confirmed. The
  // actions are collected and compared later: 0 for add, 1 for insert and 2 for rename.
  dxBarSetNameEditorProc([&](std::string& name, int kind, int action, TdxBar*, TdxBarManager*) {
    EXPECT_EQ(kind, 1);
    actions.push_back(action);
    name = typed;
    return true;
  });
  TScopeExit noNames([] { dxBarSetNameEditorProc(nullptr); });
  bool answer = true;
  TdxBarCustomizingForm::SetConfirmProc([&](const std::string&) { return answer; });
  TScopeExit unconfirm([] { TdxBarCustomizingForm::SetConfirmProc(nullptr); });

  list->SetItemIndex(1);
  // The links are fetched once and read again after each update, since updating the menu changes
  // its items in place.
  TdxBarItemLinks* links = form->CategoryMenu()->ItemLinks();
  form->UpdateCategoryMenu();
  EXPECT_EQ(Describe(MenuRows(links)), "Add..., Insert..., Rename..., Visible, Items Visible:, Delete");
  auto* items = dynamic_cast<TdxBarCombo*>(links->Items(4)->Item());
  ASSERT_NE(items, nullptr);
  // The position in the combo box is the numeric value of the visibility, so entry 0 is ivNever.
  // Choosing it writes to the category straight away.
  EXPECT_EQ(items->ItemIndex(), static_cast<int>(f.Manager->GetCategoryItemsVisible(1)));
  items->SetItemIndex(0);
  EXPECT_EQ(f.Manager->GetCategoryItemsVisible(1), ivNever);

  typed = "Tools";
  // Add ignores the selected row and appends at the end, while Insert below places the new
  // category before the selected one.
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Add);
  EXPECT_EQ(Entries(list), (Texts{"File", "Edit", "Tools"}));
  EXPECT_EQ(list->ItemIndex(), 2) << "the new category is selected";
  list->SetItemIndex(1);
  typed = "View";
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Insert);
  EXPECT_EQ(Entries(list), (Texts{"File", "View", "Edit", "Tools"}));
  // The item stores its category as an index. It was 1 and has to become 2 once "View" takes that
  // place, or the button would change category.
  EXPECT_EQ(f.Manager->FindItemByName("ButtonCut")->Category(), 2) << "the items move with their category";
  typed = "Editing";
  // "Edit" moved from row 1 to row 2 through the insertion.
  list->SetItemIndex(2);
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Rename);
  EXPECT_EQ(Entries(list), (Texts{"File", "View", "Editing", "Tools"}));
  EXPECT_EQ(actions, (std::vector<int>{0, 1, 2}));
  // Works on the selected category, "Editing" at index 2, and switches its visibility from on to
  // off.
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Visible);
  EXPECT_FALSE(f.Manager->GetCategoryVisible(2));
  EXPECT_EQ(Entries(list), (Texts{"File", "View", "Editing", "Tools"})) << "a designer lists hidden categories too";

  // Deleting the last entry selects the one before; one category stays.
  list->SetItemIndex(3);
  // First refused, to show that nothing is deleted without confirmation, then confirmed.
  answer = false;
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Delete);
  EXPECT_EQ(list->Items()->Count(), 4);
  answer = true;
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Delete);
  EXPECT_EQ(Entries(list), (Texts{"File", "View", "Editing"}));
  EXPECT_EQ(list->ItemIndex(), 2);
  while (list->Items()->Count() > 1) form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Delete);
  form->UpdateCategoryMenu();
  EXPECT_FALSE(links->Items(links->Count() - 1)->Item()->Enabled()) << "the last category cannot go";
  // The disabled menu row is not the only guard: the command run directly must refuse as well,
  // although the question would be answered with yes.
  form->CategoryCommand(TdxBarCustomizingForm::TCategoryAction::Delete);
  EXPECT_EQ(list->Items()->Count(), 1);
}

TEST(DesignEditors, ACommandDraggedOverTheSubMenuEditorDropsIntoItsMenu) {
  TDesignForm f;
  auto* file = f.AddItem<TdxBarSubItem>("SubFile", "&File", 0);
  file->ItemLinks()->Add(f.AddItem("ButtonOpen", "&Open", 0));
  file->ItemLinks()->Add(f.AddItem("ButtonSave", "&Save", 0));
  // In the same category as the others but not among the links of the sub-item, so the drop has to
  // add the link.
  TdxBarButton* print = f.AddItem("ButtonPrint", "&Print", 0);
  dxBarShowSubMenuEditor(file->ItemLinks());
  PumpMessages();
  TdxBarSubMenuEditor* editor = dxBarGetSubMenuEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->Menu(), nullptr);
  // Where the rows are, then the menu closes (as a click elsewhere closes it).
  TdxBarSubMenuControl* menu = editor->Menu();
  TRect second = menu->ItemControls(1)->Bounds();
  // Measured while the menu is open, as the rows are gone once it closes. Three quarters down the
  // second row lies in its lower half, so the drop goes behind "&Save" and not before it.
  TPoint row = menu->ClientToScreen(TPoint{(second.Left + second.Right) / 2, second.Top + second.Height() * 3 / 4});
  menu->Close();
  PumpMessages();
  ASSERT_EQ(editor->Menu(), nullptr);
  RECT e{};
  GetWindowRect(editor->Handle(), &e);
  // Five pixels under the top edge, which is on the caption bar, the only part of the editor there
  // is.
  TPoint caption{(e.left + e.right) / 2, e.top + 5};
  auto post = [&](UINT msg, TPoint screen) {
    // The mouse messages go to the form, so the screen position is converted to its client area.
    // They are posted, not sent, because DragItem has to find them waiting when it handles
    // messages itself.
    TPoint p = f.Form->ScreenToClient(screen);
    PostMessageW(f.Form->Handle(), msg, 0, MAKELPARAM(p.X, p.Y));
  };
  // Over the editor its menu opens again; the command lands after "&Save".
  post(WM_MOUSEMOVE, caption);
  post(WM_MOUSEMOVE, row);
  // The order matters: the move over the caption opens the menu, the move over the row picks the
  // place, and the release drops the command there.
  post(WM_LBUTTONUP, row);
  // No link is passed, as with a command taken from the customizing window. The item is added and
  // nothing is removed elsewhere.
  f.Manager->DragItem(print, nullptr);
  ASSERT_EQ(file->ItemLinks()->Count(), 3);
  EXPECT_EQ(file->ItemLinks()->Items(2)->Item(), print);
}

TEST(DesignEditors, FreedBarsItemsAndGroupsLeaveTheOpenWindowsLists) {
  TDesignForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  bar->SetCaption("Standard");
  TdxBar* other = f.Manager->Bars()->Add();
  other->SetCaption("Other");
  TdxBarButton* cut = f.AddItem("ButtonCut", "Cu&t", 1);
  f.AddItem("ButtonCopy", "&Copy", 1);
  TdxBarGroup* group = dxBarCreateGroup(f.Manager);
  group->SetName("dxBarGroup1");
  group->Add(cut);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  form->CategoryList()->SetItemIndex(1);
  form->LCategoriesClick(nullptr);
  // Row 1 is the last command, ButtonCopy. When ButtonCut goes only row 0 is left, so the
  // selection has to be corrected.
  form->CommandList()->SetItemIndex(1);
  form->ShowPage(4);
  form->ToolbarList()->SetItemIndex(1);
  // Makes sure the group is selected and shows its member, otherwise the empty list expected later
  // would prove nothing.
  ASSERT_EQ(form->GroupItemList()->Items()->Count(), 1);

  // One deletion has to reach three lists: the commands of the category, "All commands" and the
  // members of the selected group.
  delete cut;
  EXPECT_EQ(Entries(form->CommandList()), (Texts{"&Copy"}));
  EXPECT_EQ(form->CommandList()->ItemIndex(), 0) << "clamped to the last entry";
  EXPECT_EQ(Entries(form->AllCommandsList()), (Texts{"ButtonCopy"}));
  EXPECT_EQ(form->GroupItemList()->Items()->Count(), 0);
  delete group;
  EXPECT_EQ(form->GroupList()->Items()->Count(), 0);
  // This bar is the selected row of the toolbar list. The selection must fall back to the
  // remaining one.
  delete other;
  EXPECT_EQ(Entries(form->ToolbarList()), (Texts{"Standard"}));
  EXPECT_EQ(form->BarOfEntry(form->ToolbarList()->ItemIndex()), bar);
  // Painting every page reads only live entries.
  for (int page = 0; page < 5; ++page) {
    // Drawing a row looks up the object behind it, so an entry left behind for a deleted item
    // would show up here.
    form->ShowPage(page);
    EXPECT_NE(RenderControl(form), nullptr);
  }
}

TEST(DesignEditors, TheSubMenuEditorStaysShutForItsOwnSubItem) {
  TDesignForm f;
  auto* file = f.AddItem<TdxBarSubItem>("SubFile", "&File", 0);
  file->ItemLinks()->Add(f.AddItem("ButtonOpen", "&Open", 0));
  dxBarShowSubMenuEditor(file->ItemLinks());
  PumpMessages();
  TdxBarSubMenuEditor* editor = dxBarGetSubMenuEditor();
  ASSERT_NE(editor, nullptr);
  // Closed beforehand, so a menu seen during the drag can only have been opened by the drag.
  editor->Menu()->Close();
  PumpMessages();
  RECT e{};
  GetWindowRect(editor->Handle(), &e);
  TPoint caption = f.Form->ScreenToClient(TPoint{(e.left + e.right) / 2, e.top + 5});
  // Dragged over its own editor, the sub-item does not open into itself;
  // Escape ends the drag.
  bool opened = true;
  PostMessageW(f.Form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(caption.X, caption.Y));
  // Runs while DragItem is handling messages. "opened" starts as true, so the test fails if this
  // never runs. Escape is posted from here to keep the drag going until the menu has been looked
  // at.
  RunLater([&] {
    opened = editor->Menu() != nullptr;
    PostMessageW(f.Form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  f.Manager->DragItem(file, nullptr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(f.Manager->DraggedItem(), nullptr);
  EXPECT_EQ(file->ItemLinks()->Count(), 1);
}

TEST(DesignEditors, ACategoryDraggedAlongTheListMovesWithItsItems) {
  TDesignForm f;
  // A third category gives the dragged one two steps to make. Each category holds one item, to
  // follow its index.
  f.Manager->Categories()->Add("View");
  TdxBarButton* open = f.AddItem("ButtonOpen", "&Open", 0);
  TdxBarButton* cut = f.AddItem("ButtonCut", "Cu&t", 1);
  TdxBarButton* zoom = f.AddItem("ButtonZoom", "&Zoom", 2);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  form->ShowPage(1);
  PumpMessages();
  TListBox* list = form->CategoryList();
  // The middle of a row, packed as the client coordinates of a mouse message.
  auto at = [&](int entry) {
    TRect r = list->ItemRect(entry);
    return MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  // "File" pressed, then dragged over "Edit" and "View".
  SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(0));
  // The press alone already records the index of the category; no movement is needed.
  EXPECT_EQ(form->DraggingCategory(), 0);
  // The list is rearranged during the drag, not only on release, and the selection follows the
  // dragged row from 0 to 1.
  SendMessageW(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(1));
  EXPECT_EQ(Entries(list), (Texts{"Edit", "File", "View"}));
  EXPECT_EQ(list->ItemIndex(), 1);
  SendMessageW(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(2));
  SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at(2));
  // -1 means that no category is being dragged.
  EXPECT_EQ(form->DraggingCategory(), -1);
  EXPECT_EQ(Entries(list), (Texts{"Edit", "View", "File"}));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(f.Manager->Categories()->Strings(2), "File");
  // "File" went from 0 through 1 to 2, so "Edit" became 0 and "View" became 1. The index stored in
  // each item has to change with them.
  EXPECT_EQ(open->Category(), 2) << "the items go with their category";
  EXPECT_EQ(cut->Category(), 0);
  EXPECT_EQ(zoom->Category(), 1);
  // A move without the button held drags nothing.
  SendMessageW(list->Handle(), WM_MOUSEMOVE, 0, at(0));
  EXPECT_EQ(Entries(list), (Texts{"Edit", "View", "File"}));
}

TEST(DesignEditors, AtRunTimeCategoryEntriesStayInPlace) {
  TDesignForm f(false);
  f.AddItem("ButtonOpen", "&Open", 0);
  f.AddItem("ButtonCut", "Cu&t", 1);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  form->ShowPage(1);
  PumpMessages();
  TListBox* list = form->CategoryList();
  TRect first = list->ItemRect(0), second = list->ItemRect(1);
  // The same press, move and release that reorder the list at design time. Here "File" must stay
  // in row 0.
  SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.Left + 5, first.Top + 2));
  SendMessageW(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(second.Left + 5, second.Top + 2));
  SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(second.Left + 5, second.Top + 2));
  EXPECT_EQ(Entries(list), (Texts{"File", "Edit"}));
  EXPECT_EQ(f.Manager->Categories()->Strings(0), "File");
}

TEST(DesignEditors, TheWindowFollowsItemsAndGroupsChangedElsewhere) {
  TDesignForm f;
  TdxBarButton* open = f.AddItem("ButtonOpen", "&Open", 0);
  TdxBarButton* cut = f.AddItem("ButtonCut", "Cu&t", 1);
  TdxBarCustomizingForm* form = f.Customize();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->CategoryList()->ItemIndex(), 0);
  // An item given a category shows there, selected.
  TdxBarButton* copy = f.AddItem("ButtonCopy", "&Copy", 1);
  // "File" was selected before. The window goes over to "Edit" because the new item was given that
  // category.
  EXPECT_EQ(form->CategoryList()->ItemIndex(), 1);
  EXPECT_EQ(Entries(form->CommandList()), (Texts{"Cu&t", "&Copy"}));
  EXPECT_EQ(form->CommandOfEntry(form->CommandList()->ItemIndex()), copy);
  open->SetCategory(1);
  // The list follows the order of the manager's items, not the order in which they entered the
  // category, so ButtonOpen comes first.
  EXPECT_EQ(Entries(form->CommandList()), (Texts{"&Open", "Cu&t", "&Copy"}));
  EXPECT_EQ(form->CommandOfEntry(form->CommandList()->ItemIndex()), open);
  // Captions and names changed by code.
  cut->SetCaption("Cu&t Out");
  EXPECT_EQ(Entries(form->CommandList()), (Texts{"&Open", "Cu&t Out", "&Copy"}));
  EXPECT_EQ(form->CommandOfEntry(form->CommandList()->ItemIndex()), open) << "the selection stays";
  form->ShowPage(3);
  cut->SetName("ButtonCutOut");
  // This page lists component names, whereas the command list shows captions. A rename therefore
  // matters here.
  EXPECT_EQ(Entries(form->AllCommandsList()), (Texts{"ButtonOpen", "ButtonCutOut", "ButtonCopy"}));
  // Groups made, renamed, filled and moved by code.
  form->ShowPage(4);
  TdxBarGroup* first = dxBarCreateGroup(f.Manager);
  first->SetName("GroupFile");
  TdxBarGroup* second = dxBarCreateGroup(f.Manager);
  second->SetName("GroupEdit");
  EXPECT_EQ(Entries(form->GroupList()), (Texts{"GroupFile", "GroupEdit"}));
  // A second group made by code does not take over the selection, unlike one made with the
  // window's own button.
  ASSERT_EQ(form->SelectedGroup(), first);
  first->Add(open);
  first->Add(cut);
  EXPECT_EQ(Entries(form->GroupItemList()), (Texts{"ButtonOpen", "ButtonCutOut"}));
  form->GroupItemList()->SetSelected(1, true);
  // The list is refreshed for the new name, which must not lose the row selected just before.
  cut->SetName("ButtonSnip");
  EXPECT_EQ(Entries(form->GroupItemList()), (Texts{"ButtonOpen", "ButtonSnip"}));
  EXPECT_EQ(SelectedRows(form->GroupItemList()), (std::vector<int>{1})) << "the selection stays";
  first->Remove(open);
  EXPECT_EQ(Entries(form->GroupItemList()), (Texts{"ButtonSnip"}));
  // Changes the place of the group in the manager's list. The selected group is in row 1
  // afterwards, which is why that row is chosen below.
  second->SetIndex(0);
  EXPECT_EQ(Entries(form->GroupList()), (Texts{"GroupEdit", "GroupFile"}));
  // The window's own deletion of several members is not thrown off by them.
  first->Add(open);
  first->Add(copy);
  form->GroupList()->SetItemIndex(1);
  form->LGroupsClick(nullptr);
  TListBox* members = form->GroupItemList();
  ASSERT_EQ(Entries(members), (Texts{"ButtonSnip", "ButtonOpen", "ButtonCopy"}));
  // Rows 0 and 2 are selected with an unselected one between. Each removal updates the list, so
  // once ButtonSnip is gone ButtonCopy stands in row 1; deleting by the old row numbers would miss
  // it.
  members->SetSelected(0, true);
  members->SetSelected(2, true);
  form->BGroupItemDeleteClick(nullptr);
  EXPECT_EQ(Entries(members), (Texts{"ButtonOpen"}));
}

namespace {
// "&File" (Open, Save) open in the sub-menu editor beside the "Standard"
// bar (Print).
struct TEditorAndBar : TDesignForm {
  TdxBarSubItem* File = nullptr;
  TdxBar* Bar = nullptr;
  TEditorAndBar() {
    // The base class is complete at this point, so the manager and its categories can already be
    // used.
    File = AddItem<TdxBarSubItem>("SubFile", "&File", 0);
    File->ItemLinks()->Add(AddItem("ButtonOpen", "&Open", 0));
    File->ItemLinks()->Add(AddItem("ButtonSave", "&Save", 0));
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Standard");
    Bar->SetDockingStyle(dsTop);
    Bar->ItemLinks()->Add(AddItem("ButtonPrint", "&Print", 0));
    Bar->SetVisible(true);
    // Opened last, so the bar and all links exist before the editor builds its menu.
    dxBarShowSubMenuEditor(File->ItemLinks());
    PumpMessages();
    Editor = dxBarGetSubMenuEditor();
    Menu = Editor ? Editor->Menu() : nullptr;
  }
  // Both are null when the editor did not open, so the tests assert on them first. Menu is the one
  // opened at construction; after it closes, tests ask the editor for the current one.
  TdxBarSubMenuEditor* Editor = nullptr;
  TdxBarSubMenuControl* Menu = nullptr;
};
} // namespace

TEST(DesignEditors, TheSubMenuEditorsMenuClosesWhenTheSelectionLeavesIt) {
  TEditorAndBar f;
  TdxBarSubItem* file = f.File;
  TdxBar* bar = f.Bar;
  TdxBarSubMenuEditor* editor = f.Editor;
  TdxBarSubMenuControl* menu = f.Menu;
  ASSERT_TRUE(editor && menu);
  // Within the menu the selection moves freely.
  f.Manager->SetSelectedItemControl(menu->ItemControls(0));
  f.Manager->SetSelectedItemControl(menu->ItemControls(1));
  EXPECT_EQ(editor->Menu(), menu);
  // Adding an item through the menu's customizing popup keeps it open and
  // selects the new row; the window shows the new command.
  dxBarCustomizingPopupCommand(f.Manager, file->ItemLinks()->Items(1), file->ItemLinks(), -3);
  ASSERT_EQ(editor->Menu(), menu);
  // The mark that the popup is adding items must be off again once the command has returned.
  EXPECT_FALSE(dxBarCustomizingPopupAddingItems());
  ASSERT_EQ(file->ItemLinks()->Count(), 3);
  // The command was given the link in row 1, yet the new item is expected at the end, in row 2.
  TdxBarItem* added = file->ItemLinks()->Items(2)->Item();
  ASSERT_NE(f.Manager->SelectedItemControl(), nullptr);
  EXPECT_EQ(f.Manager->SelectedItemControl()->ItemLink(), file->ItemLinks()->Items(2));
  auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CommandOfEntry(form->CommandList()->ItemIndex()), added);
  // A selection on a bar closes it; the editor stays.
  f.Manager->SetSelectedItemControl(bar->Control()->ItemControls(0));
  // The menu is looked at only after the pending messages have been handled.
  PumpMessages();
  EXPECT_EQ(editor->Menu(), nullptr);
  EXPECT_EQ(dxBarGetSubMenuEditor(), editor);
  // Opened again, a click on a command of the window (no selection) closes it too.
  editor->FormActivate(editor);
  ASSERT_NE(editor->Menu(), nullptr);
  f.Manager->SetSelectedItemControl(editor->Menu()->ItemControls(0));
  // Clicking a command in the window takes the selection off the menu without putting it on
  // another bar, which must close the menu all the same.
  form->LCommandsClick(nullptr);
  PumpMessages();
  EXPECT_EQ(editor->Menu(), nullptr);
}

TEST(DesignEditors, ALinkDraggedFromTheSubMenuEditorsMenuOntoABarMovesThere) {
  TEditorAndBar f;
  TdxBarSubItem* file = f.File;
  TdxBar* bar = f.Bar;
  TdxBarSubMenuEditor* editor = f.Editor;
  TdxBarSubMenuControl* menu = f.Menu;
  ASSERT_TRUE(editor && menu);
  TdxBarItemLink* save = file->ItemLinks()->Items(1);
  // Selects the link in the menu first, so the drag begins with the selection there and has to
  // move it to the bar.
  f.Manager->SetSelectedItemControl(save->Control());
  // Over the bar's button (its right half): the link leaves the menu,
  // whose window closes as the selection moves to the bar.
  TdxBarItemControl* print = bar->Control()->ItemControls(0);
  TRect r = print->Bounds();
  // Three pixels from the right edge of "&Print" lies in its right half, so the link lands behind
  // that button, at index 1.
  TPoint target = bar->Control()->ClientToScreen(TPoint{r.Right - 3, (r.Top + r.Bottom) / 2});
  TPoint p = f.Form->ScreenToClient(target);
  // The menu window going away makes the system send a move to wherever
  // the real cursor is; keep that at the target too, or the drop lands
  // where the cursor happened to be left.
  SetCursorPos(target.X, target.Y);
  PostMessageW(f.Form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
  PostMessageW(f.Form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  // Here the link is passed along with the item, so it is moved and not copied: the sub-item goes
  // from two links to one and the bar from one to two.
  f.Manager->DragItem(save->Item(), save);
  PumpMessages();
  EXPECT_EQ(editor->Menu(), nullptr);
  ASSERT_EQ(file->ItemLinks()->Count(), 1);
  ASSERT_EQ(bar->ItemLinks()->Count(), 2);
  EXPECT_EQ(bar->ItemLinks()->Items(1)->Item()->Name(), "ButtonSave");
  // The editor opens its menu again with what is left.
  editor->FormActivate(editor);
  ASSERT_NE(editor->Menu(), nullptr);
  EXPECT_EQ(editor->Menu()->ItemControlCount(), 1);
}
