// The customizing window's design-time pages: every command with its name,
// caption and shortcut, and the item groups with their members; and the
// command keys of a manager in a form designer.
#include "bars/customizing/barcustomizingform.h"

#include <algorithm>

#include "bars/customizing/barcustomizingformpainters.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/bargroup.h"
#include "bars/customizing/bargroupitemspicker.h"
#include "bars/items/baritem.h"
#include "bars/customizing/baritemaddeditor.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/customizing/barnameeditor.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "bars/customizing/barsubmenueditor.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/buttons.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Shows the bar manager's commands, categories and groups in list boxes and carries the user's
// edits back to it. Rows of the all-commands, group and member lists hold the component's own
// pointer, so a handler gets from a row to its object without a lookup, and a list has to be
// rebuilt once such an object is deleted. An edit therefore changes the manager first, then
// refreshes the lists, then sets the selection again. FGroupItemsFocused decides whether the move
// buttons act on a group or on its members. Menu entries and keys lead into the same command
// methods, which check their conditions again.
bool TdxBarCustomizingForm::Designing() const {
  return FBarManager && FBarManager->ComponentState().Contains(csDesigning);
}

// Found by component name at each call. RefreshAllCommands and the drawing use the result without
// a null check, so the form must own a list box of exactly this name.
TListBox* TdxBarCustomizingForm::AllCommandsList() const {
  return dynamic_cast<TListBox*>(FindComponent("LAllCommands"));
}
TListBox* TdxBarCustomizingForm::GroupList() const { return dynamic_cast<TListBox*>(FindComponent("LGroups")); }
TListBox* TdxBarCustomizingForm::GroupItemList() const {
  return dynamic_cast<TListBox*>(FindComponent("LGroupItems"));
}

// --- All commands ------------------------------------------------------------------------

namespace {
// Used for both measuring and drawing, so the third column's width fits what is drawn. A shortcut
// of zero gives empty text.
std::string ShortCutText(const TdxBarItem* item) { return item->ShortCut() ? ShortCutToText(item->ShortCut()) : ""; }
} // namespace

// Rebuilds the list and measures the three columns in the same pass; LAllCommandsDrawItem places
// its text by these widths. Selection and scroll position are kept by row number, not by item.
void TdxBarCustomizingForm::RefreshAllCommands() {
  TListBox* list = AllCommandsList();
  auto* shortCuts = dynamic_cast<TCheckBox*>(FindComponent("CBShortCutCommands"));
  bool onlyShortCuts = shortCuts && shortCuts->Checked();
  // Read before Clear, which loses both.
  int top = list->TopIndex(), selected = list->ItemIndex();
  // Painting is held back during the rebuild and must be switched on again before any return,
  // which is why the test for an empty list comes after that.
  if (list->HandleAllocated()) SendMessageW(list->Handle(), WM_SETREDRAW, FALSE, 0);
  list->Items()->Clear();
  TCanvas* canvas = list->Canvas();
  FColumns[0] = FColumns[1] = FColumns[2] = 0;
  for (int i = 0; i < FBarManager->GetItemCount(); ++i) {
    TdxBarItem* item = FBarManager->GetItem(i);
    // Skipped items make a row number here differ from the item's index in the manager; go through
    // the row's object instead.
    if (item->Category() < 0) continue;
    // Tests whether the item's class has a ShortCut property at all, not whether one is set, so an
    // item with an empty shortcut can still be listed.
    if (onlyShortCuts && !item->ClassType()->FindProperty("ShortCut")) continue;
    list->Items()->AddObject(item->Name(), item);
    FColumns[0] = std::max(FColumns[0], canvas->TextWidth(item->Name()));
    FColumns[1] = std::max(FColumns[1], canvas->TextWidth(item->Caption()));
    FColumns[2] = std::max(FColumns[2], canvas->TextWidth(ShortCutText(item)));
  }
  if (list->HandleAllocated()) {
    // The 30 covers the gaps of the drawing. With widths 100, 150 and 40 the lines stand at 110
    // and 270, the shortcut runs from 275 to 315, and the extent of 320 leaves 5 pixels after it.
    SendMessageW(list->Handle(), LB_SETHORIZONTALEXTENT, FColumns[0] + FColumns[1] + FColumns[2] + 30, 0);
    SendMessageW(list->Handle(), WM_SETREDRAW, TRUE, 0);
  }
  int count = list->Items()->Count();
  if (count == 0) return;
  // When the list has shrunk, the last row stands in: row 9 of formerly ten rows becomes row 8 of
  // nine. A selection of -1 stays -1.
  list->SetItemIndex(std::min(selected, count - 1));
  list->SetTopIndex(std::min(top, count - 1));
  list->Invalidate();
}

void TdxBarCustomizingForm::LAllCommandsClick(TObject*) {
  // Without a form designer there is nothing to tell of the choice.
}

void TdxBarCustomizingForm::LAllCommandsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TListBox* list = AllCommandsList();
  auto* item = static_cast<TdxBarItem*>(list->Items()->Objects(Index));
  if (!item) return;
  TCanvas* canvas = list->Canvas();
  bool selected = State.Contains(odSelected);
  dxBarCustomizingFormFill(canvas, Rect, selected ? clHighlight : clWindow);
  canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
  // Name | caption | shortcut, the lines between the columns.
  int line1 = Rect.Left + FColumns[0] + 10, line2 = line1 + FColumns[1] + 10;
  // Text starts 5 pixels after its column's left edge, and the line follows 10 pixels after the
  // widest text's width, which leaves 5 pixels free on either side.
  dxBarCustomizingFormDrawText(canvas, TRect{Rect.Left + 5, Rect.Top, line1, Rect.Bottom}, item->Name());
  dxBarCustomizingFormDrawText(canvas, TRect{line1 + 5, Rect.Top, line2, Rect.Bottom}, item->Caption());
  dxBarCustomizingFormDrawText(canvas, TRect{line2 + 5, Rect.Top, Rect.Right, Rect.Bottom}, ShortCutText(item));
  for (int x : {line1, line2}) dxBarCustomizingFormFill(canvas, TRect{x, Rect.Top, x + 1, Rect.Bottom}, clWindowText);
}

void TdxBarCustomizingForm::CBShortCutCommandsClick(TObject*) { RefreshAllCommands(); }

// --- Groups ------------------------------------------------------------------------------

TdxBarGroup* TdxBarCustomizingForm::SelectedGroup() const {
  TListBox* list = GroupList();
  // With nothing selected the index is -1, and the result is null; the callers take that as "no
  // group".
  int index = list->ItemIndex();
  return index >= 0 && index < list->Items()->Count() ? static_cast<TdxBarGroup*>(list->Items()->Objects(index))
                                                      : nullptr;
}

// Every group is listed in the manager's order, so a row number equals the group's index. Adding
// and moving groups rely on this when they select by GetIndex.
void TdxBarCustomizingForm::RefreshGroups() {
  TListBox* list = GroupList();
  // Taken from the old rows before they are cleared. The pointer is only compared, never followed,
  // because BGroupDeleteClick calls this after the group is gone.
  TdxBarGroup* selected = SelectedGroup();
  // The sample text has a capital and a descender, so the height fits both. The member list takes
  // the same row height, as both lists are drawn by one handler.
  list->SetItemHeight(list->Canvas()->TextHeight("Qq") + 2);
  GroupItemList()->SetItemHeight(list->ItemHeight());
  list->Items()->Clear();
  int keep = -1;
  for (int i = 0; i < FBarManager->GroupCount(); ++i) {
    TdxBarGroup* group = FBarManager->Groups(i);
    list->Items()->AddObject(group->Name(), group);
    if (group == selected) keep = i;
  }
  // If the earlier selection is no longer there, the first group is chosen, and -1 when there are
  // no groups.
  list->SetItemIndex(keep >= 0 ? keep : (list->Items()->Count() > 0 ? 0 : -1));
  RefreshGroupItems();
}

// Carries the selection over by pointer, so members keep it when their rows shift; after a change
// of group, a member that both groups hold stays selected. It ends by updating the buttons, but a
// caller that then alters the selection has to call UpdateGroupButtons again.
void TdxBarCustomizingForm::RefreshGroupItems() {
  TListBox* items = GroupItemList();
  std::vector<TComponent*> selected;
  for (int i = 0; i < items->Items()->Count(); ++i)
    if (items->Selected(i)) selected.push_back(static_cast<TComponent*>(items->Items()->Objects(i)));
  items->Items()->Clear();
  if (TdxBarGroup* group = SelectedGroup()) {
    for (int i = 0; i < group->Count(); ++i) {
      TComponent* member = group->Items(i);
      items->Items()->AddObject(member->Name(), member);
      if (std::find(selected.begin(), selected.end(), member) != selected.end()) items->SetSelected(i, true);
    }
  }
  UpdateGroupButtons();
}

namespace {
// The selected entries' positions of a multi-select list, in order.
std::vector<int> SelectedRows(TListBox* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Selected(i)) rows.push_back(i);
  return rows;
}
} // namespace

void TdxBarCustomizingForm::UpdateGroupButtons() {
  TdxBarGroup* group = SelectedGroup();
  std::vector<int> rows = SelectedRows(GroupItemList());
  Button("BGroupDelete")->SetEnabled(group != nullptr);
  Button("BGroupItemAdd")->SetEnabled(group != nullptr);
  Button("BGroupItemDelete")->SetEnabled(!rows.empty());
  bool up = false, down = false;
  // With no member selected the loop does not run and both buttons stay disabled.
  if (FGroupItemsFocused) {
    // Members: not already packed at that end in selection order.
    int n = GroupItemList()->Items()->Count(), k = static_cast<int>(rows.size());
    // A selection can move up unless it fills rows 0 to k-1, and down unless it fills the last k
    // rows. Of five members, rows 0 and 1 can only move down; rows 0 and 3 can go both ways, since
    // row 3 can still close up to row 1.
    for (int i = 0; i < k; ++i) {
      up = up || rows[static_cast<size_t>(i)] != i;
      down = down || rows[static_cast<size_t>(i)] != n - k + i;
    }
  } else if (group) {
    // The first group cannot go up and the last cannot go down; a single group can do neither.
    up = group->GetIndex() > 0;
    down = group->GetIndex() < FBarManager->GroupCount() - 1;
  }
  Button("BMoveUp")->SetEnabled(up);
  Button("BMoveDown")->SetEnabled(down);
}

void TdxBarCustomizingForm::LGroupsClick(TObject*) {
  // Set before the refresh, because RefreshGroupItems ends in UpdateGroupButtons, which reads the
  // flag.
  FGroupItemsFocused = false;
  RefreshGroupItems();
}

void TdxBarCustomizingForm::LGroupItemsClick(TObject*) {
  FGroupItemsFocused = true;
  UpdateGroupButtons();
}

void TdxBarCustomizingForm::LGroupsDrawItem(TWinControl* Control, int Index, const TRect& Rect,
                                            TOwnerDrawState State) {
  // Serves the group list and the member list alike, so the list is taken from the sender rather
  // than looked up by name.
  auto* list = dynamic_cast<TListBox*>(Control);
  if (!list) return;
  auto* object = static_cast<TComponent*>(list->Items()->Objects(Index));
  TCanvas* canvas = list->Canvas();
  bool selected = State.Contains(odSelected);
  dxBarCustomizingFormFill(canvas, Rect, selected ? clHighlight : clWindow);
  canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
  // Groups in bold, items plain.
  TFontStyles style = canvas->Font()->Style();
  // The object's type decides, not the list it is in, so a group that is a member of another group
  // is bold there too.
  bool isGroup = dynamic_cast<TdxBarGroup*>(object) != nullptr;
  canvas->Font()->SetStyle(isGroup ? style + fsBold : style - fsBold);
  dxBarCustomizingFormDrawText(canvas, TRect{Rect.Left + 2, Rect.Top, Rect.Right, Rect.Bottom},
                               object ? object->Name() : std::string());
  // The canvas is used for the following rows as well, so the style goes back to what it was.
  canvas->Font()->SetStyle(style);
}

void TdxBarCustomizingForm::LGroupsEnter(TObject* Sender) {
  // The flag changes on entering a list, not on leaving it. Pressing a move button takes the focus
  // away, yet BMoveClick still knows which list was last in use.
  FGroupItemsFocused = Sender == GroupItemList();
  UpdateGroupButtons();
}

void TdxBarCustomizingForm::LGroupsKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  bool items = Sender == GroupItemList();
  if (Key == VK_INSERT) {
    if (items) BGroupItemAddClick(this);
    else BGroupAddClick(this);
    // A zeroed key counts as handled, so the list box does not act on it as well.
    Key = 0;
  } else if (Key == VK_DELETE) {
    if (items) BGroupItemDeleteClick(this);
    else BGroupDeleteClick(this);
    Key = 0;
  }
}

void TdxBarCustomizingForm::BGroupAddClick(TObject*) {
  LockNotifications();
  // The unlock runs however the scope ends, by a return or by an exception, so the lock stays
  // balanced.
  TScopeExit unlock([this] { UnlockNotifications(); });
  TdxBarGroup* group = dxBarCreateGroup(FBarManager);
  TComponent* owner = group->Owner();
  // Takes the lowest free number: with dxBarGroup1 and dxBarGroup3 present the new group becomes
  // dxBarGroup2. Without an owner there is nothing to clash with, and number 1 is used.
  for (int n = 1;; ++n) {
    std::string name = "dxBarGroup" + std::to_string(n);
    if (!owner || !owner->FindComponent(name)) {
      group->SetName(name);
      break;
    }
  }
  RefreshGroups();
  // RefreshGroups kept the earlier selection, so the new group is selected here, and LGroupsClick
  // then loads its members and turns the move buttons to groups.
  GroupList()->SetItemIndex(group->GetIndex());
  LGroupsClick(this);
}

void TdxBarCustomizingForm::BGroupDeleteClick(TObject*) {
  TdxBarGroup* group = SelectedGroup();
  if (!group) return;
  // Remembered before the deletion, since RefreshGroups would fall back to the first group. The
  // group that followed takes the selection, or the last one: deleting row 2 of three leaves a
  // count of 2 and selects row 1.
  int index = GroupList()->ItemIndex();
  delete group;
  RefreshGroups();
  int count = GroupList()->Items()->Count();
  GroupList()->SetItemIndex(count == 0 ? -1 : std::min(index, count - 1));
  LGroupsClick(this);
}

void TdxBarCustomizingForm::BGroupItemAddClick(TObject*) {
  LockNotifications();
  TScopeExit unlock([this] { UnlockNotifications(); });
  TdxBarGroup* group = SelectedGroup();
  if (!group) return;
  std::vector<TComponent*> chosen;
  if (!dxBarShowAddGroupItems(group, chosen)) return;
  std::vector<TComponent*> added;
  // A group that would hold itself raises; what was added before stays.
  for (TComponent* c : chosen) {
    // Looked up anew for each component, so one that is already a member, or that was chosen
    // twice, is added once.
    if (!c || group->IndexOf(c) >= 0) continue;
    group->Add(c);
    added.push_back(c);
  }
  RefreshGroupItems();
  TListBox* items = GroupItemList();
  // Exactly the new members end up selected; if none was added, the selection is cleared.
  for (int i = 0; i < items->Items()->Count(); ++i)
    items->SetSelected(i, std::find(added.begin(), added.end(), items->Items()->Objects(i)) != added.end());
  // The move buttons now act on the members just added.
  FGroupItemsFocused = true;
  UpdateGroupButtons();
}

void TdxBarCustomizingForm::BGroupItemDeleteClick(TObject*) {
  LockNotifications();
  TScopeExit unlock([this] { UnlockNotifications(); });
  TdxBarGroup* group = SelectedGroup();
  TListBox* items = GroupItemList();
  std::vector<int> rows = SelectedRows(items);
  if (!group || rows.empty()) return;
  // The first unselected member after the current one stays selected, else
  // the nearest before it.
  int current = std::max(items->ItemIndex(), rows.front());
  TComponent* next = nullptr;
  for (int i = current + 1; i < items->Items()->Count() && !next; ++i)
    if (!items->Selected(i)) next = static_cast<TComponent*>(items->Items()->Objects(i));
  for (int i = current - 1; i >= 0 && !next; --i)
    if (!items->Selected(i)) next = static_cast<TComponent*>(items->Items()->Objects(i));
  // The rows belong to the list box, which still shows the old members here. The group's own
  // indices shift with each removal, so members are passed by pointer.
  for (int row : rows) group->Remove(static_cast<TComponent*>(items->Items()->Objects(row)));
  // Cleared so that RefreshGroupItems has no selection to carry over, and only the chosen
  // neighbour is selected afterwards. If every member was selected there is no neighbour, and
  // nothing is.
  for (int i = 0; i < items->Items()->Count(); ++i) items->SetSelected(i, false);
  RefreshGroupItems();
  for (int i = 0; i < items->Items()->Count(); ++i)
    if (items->Items()->Objects(i) == next) items->SetSelected(i, true);
  UpdateGroupButtons();
}

void TdxBarCustomizingForm::BMoveClick(TObject* Sender) {
  LockNotifications();
  TScopeExit unlock([this] { UnlockNotifications(); });
  // One handler for both buttons: any sender other than BMoveDown means up.
  bool down = Sender == FindComponent("BMoveDown");
  TdxBarGroup* group = SelectedGroup();
  if (!group) return;
  if (!FGroupItemsFocused) {
    int index = group->GetIndex() + (down ? 1 : -1);
    // A move past either end is dropped before anything changes.
    if (index < 0 || index >= FBarManager->GroupCount()) return;
    group->SetIndex(index);
    RefreshGroups();
    GroupList()->SetItemIndex(index);
    UpdateGroupButtons();
    return;
  }
  TListBox* items = GroupItemList();
  std::vector<int> rows = SelectedRows(items);
  if (rows.empty()) return;
  std::vector<TComponent*> moving;
  // Kept as pointers, since the row numbers stop being true after the first move. The list shows
  // all members in group order, so a row is also an index into the group.
  for (int row : rows) moving.push_back(group->Items(row));
  int n = group->Count(), k = static_cast<int>(rows.size());
  // The end member moves one place; the others pack behind it in order.
  int first = down ? std::min(rows.back() + 1, n - 1) - (k - 1) : std::max(rows.front() - 1, 0);
  first = std::clamp(first, 0, n - k);
  // Placed from the end they move toward, so that none passes another.
  for (int j = 0; j < k; ++j) {
    int i = down ? k - 1 - j : j;
    // The source index is looked up each time because the moves before it may have shifted the
    // member. In the example above, going down, the member from row 3 goes to 4 first, then the
    // one from row 1 goes to 3.
    group->Move(group->IndexOf(moving[static_cast<size_t>(i)]), first + i);
  }
  RefreshGroupItems();
  // The moved members now form one unbroken block, so the selection can be set by position alone.
  for (int i = 0; i < items->Items()->Count(); ++i) items->SetSelected(i, i >= first && i < first + k);
  UpdateGroupButtons();
}

// --- Command keys ------------------------------------------------------------------------

void TdxBarCustomizingForm::MoveCommand(bool down) {
  // Swaps the selected command with the one shown next to it. CommandOfEntry has to give null for
  // a row before the first or after the last, because nothing else here stops a move at the ends.
  TListBox* commands = CommandList();
  int index = commands->ItemIndex(), other = index + (down ? 1 : -1);
  TdxBarItem* item = CommandOfEntry(index);
  TdxBarItem* neighbour = CommandOfEntry(other);
  if (!item || !neighbour) return;
  int a = -1, b = -1;
  // Neighbours in the command list need not be neighbours in the manager, so both indices are
  // searched for. Items at 4 and 9 trade places, and those at 5 to 8 keep theirs.
  for (int i = 0; i < FBarManager->GetItemCount(); ++i) {
    if (FBarManager->GetItem(i) == item) a = i;
    if (FBarManager->GetItem(i) == neighbour) b = i;
  }
  FBarManager->ExchangeItems(a, b);
  // The same swap is made in the list, so it need not be rebuilt. The all-commands list follows
  // the manager's order and does need its refresh.
  commands->Items()->Exchange(index, other);
  commands->SetItemIndex(other);
  RefreshAllCommands();
}

void TdxBarCustomizingForm::LCommandsKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  if (!Designing()) return;
  TListBox* commands = CommandList();
  if (Key == VK_INSERT) {
    // Zeroed before the editor opens, so the key counts as handled even if no item is created.
    Key = 0;
    int category = CategoryOfEntry(CategoryList()->ItemIndex());
    TdxBarItem* item = dxBarShowItemAddEditor(FBarManager, category);
    if (!item) return;
    LCategoriesClick(this);
    // The new item's row is found by comparing pointers, after LCategoriesClick has run for the
    // current category.
    for (int i = 0; i < commands->Items()->Count(); ++i)
      if (CommandOfEntry(i) == item) commands->SetItemIndex(i);
    RefreshAllCommands();
  } else if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssCtrl)) {
    // Reached only with Ctrl held; plain arrow keys stay with the list box for moving the
    // selection.
    MoveCommand(Key == VK_DOWN);
    Key = 0;
  } else if (Key == VK_DELETE) {
    Key = 0;
    // Read before the deletion, so that the command taking this row is selected next, or the last
    // one if the row was at the end.
    int index = commands->ItemIndex();
    TdxBarItem* item = CommandOfEntry(index);
    if (!item) return;
    delete item;
    LCategoriesClick(this);
    int count = commands->Items()->Count();
    commands->SetItemIndex(count == 0 ? -1 : std::min(index, count - 1));
    RefreshAllCommands();
  }
}

// --- The category and command menus --------------------------------------------------------

namespace {
// Where a button's menu opens: its bottom-left corner.
TPoint BelowControl(TControl* control) { return control->ClientToScreen(TPoint{0, control->Height()}); }

// The menu's entry of an action: entries are listed in action order.
TdxBarItem* MenuEntry(TdxBarPopupMenu* menu, int action) {
  // The action's value is used as the link's position. The order of the menu's links and the order
  // of the enum must therefore change together.
  TdxBarItemLinks* links = menu->ItemLinks();
  return action < links->Count() ? links->Items(action)->Item() : nullptr;
}

// Another menu or a tool bar in menu mode gives way, then the menu runs
// until it closes.
void RunMenu(TdxBarPopupMenu* menu, TPoint screen) {
  if (TCustomdxBarControl* active = dxBarActiveBarControl()) {
    if (active == dxBarMenuModeBar()) dxBarExitMenuMode();
    else active->CloseAll();
  }
  menu->Popup(screen.X, screen.Y);
}
} // namespace

TdxBarManager* TdxBarCustomizingForm::OwnBarManager() const {
  return dynamic_cast<TdxBarManager*>(FindComponent("BarManager1"));
}
TdxBarPopupMenu* TdxBarCustomizingForm::CategoryMenu() const {
  return dynamic_cast<TdxBarPopupMenu*>(FindComponent("CategoryMenu"));
}
TdxBarPopupMenu* TdxBarCustomizingForm::CommandMenu() const {
  return dynamic_cast<TdxBarPopupMenu*>(FindComponent("CommandMenu"));
}

// Brings the entries in line with the selected category; ShowCategoryMenu calls it before each
// opening. The Add entry is left alone, as adding needs no selection.
void TdxBarCustomizingForm::UpdateCategoryMenu() {
  TdxBarPopupMenu* menu = CategoryMenu();
  int index = CategoryOfEntry(CategoryList()->ItemIndex());
  bool selected = index >= 0;
  auto entry = [&](TCategoryAction action) { return MenuEntry(menu, static_cast<int>(action)); };
  for (TCategoryAction action : {TCategoryAction::Insert, TCategoryAction::Rename, TCategoryAction::Visible})
    entry(action)->SetEnabled(selected);
  if (auto* visible = dynamic_cast<TdxBarButton*>(entry(TCategoryAction::Visible)))
    visible->SetDown(selected && FBarManager->GetCategoryVisible(index));
  if (auto* items = dynamic_cast<TdxBarCombo*>(entry(TCategoryAction::ItemsVisible))) {
    // Showing the category's state is no choice of the user's.
    FUpdatingMenus = true;
    TScopeExit done([this] { FUpdatingMenus = false; });
    items->SetEnabled(selected);
    // The value doubles as the row, and the change handler casts the row back, so the combo's rows
    // must be in the order of TdxBarItemVisible.
    items->SetItemIndex(selected ? static_cast<int>(FBarManager->GetCategoryItemsVisible(index)) : -1);
  }
  // One category always remains. CategoryCommand tests this again, because the Delete key reaches
  // it without the menu.
  entry(TCategoryAction::Delete)->SetEnabled(selected && FBarManager->Categories()->Count() > 1);
}

void TdxBarCustomizingForm::CategoryMenuClick(TObject* Sender) {
  // The entry's Tag carries the action, while the update methods find entries by position; both
  // have to agree for each entry.
  if (auto* entry = dynamic_cast<TdxBarItem*>(Sender)) CategoryCommand(static_cast<TCategoryAction>(entry->Tag()));
}

void TdxBarCustomizingForm::CategoryItemsVisibleChange(TObject* Sender) {
  auto* items = dynamic_cast<TdxBarCombo*>(Sender);
  int category = CategoryOfEntry(CategoryList()->ItemIndex());
  if (FUpdatingMenus || !items || category < 0 || items->ItemIndex() < 0) return;
  FBarManager->SetCategoryItemsVisible(category, static_cast<TdxBarItemVisible>(items->ItemIndex()));
}

void TdxBarCustomizingForm::CategoryCommand(TCategoryAction action) {
  TListBox* list = CategoryList();
  int position = list->ItemIndex();
  // The row in the list and the category's index in the manager are kept apart: edits use the
  // index, while the selection after a deletion uses the row.
  int index = CategoryOfEntry(position);
  TdxBarManagerCategories* categories = FBarManager->Categories();
  // Rebuilds the lists, then searches for the row that shows the given category, and runs the
  // click handler so that the commands follow the selection.
  auto reselect = [&](int category) {
    RefreshCommands();
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (CategoryOfEntry(i) == category) list->SetItemIndex(i);
    LCategoriesClick(this);
  };
  switch (action) {
  case TCategoryAction::Add:
  case TCategoryAction::Insert:
  case TCategoryAction::Rename: {
    // Only Add works without a selected category; Insert needs a place and Rename a target.
    if (action != TCategoryAction::Add && index < 0) return;
    // Renaming starts from the present name, the other two from an empty one. The editor hands its
    // result back in the same variable.
    std::string name = action == TCategoryAction::Rename ? categories->Strings(index) : std::string();
    if (!dxBarShowNameEditor(name, 1, static_cast<int>(action), nullptr, FBarManager)) return;
    if (action == TCategoryAction::Add) {
      reselect(categories->Add(name));
    } else if (action == TCategoryAction::Insert) {
      // The new category takes the selected one's index and pushes that one back by one, so
      // reselecting the same index selects the new category.
      categories->Insert(index, name);
      reselect(index);
    } else {
      categories->SetStrings(index, name);
      reselect(index);
    }
    return;
  }
  case TCategoryAction::Visible:
    if (index < 0) return;
    FBarManager->SetCategoryVisible(index, !FBarManager->GetCategoryVisible(index));
    return;
  case TCategoryAction::ItemsVisible:
    return;  // the combo's own change
  case TCategoryAction::Delete: {
    if (index < 0 || categories->Count() < 2) return;
    if (!AskConfirmation("Are you sure you want to delete the '" + categories->Strings(index) + "' category?"))
      return;
    categories->Delete(index);
    RefreshCommands();
    int count = list->Items()->Count();
    // The category that moved into the deleted one's row is selected, or the last one when the row
    // was at the end.
    list->SetItemIndex(count == 0 ? -1 : std::min(position, count - 1));
    LCategoriesClick(this);
    RefreshAllCommands();
    return;
  }
  }
}

// Sets the entries by the selected command and its row: the first cannot move up, the last cannot
// move down, and Clear needs only a list that is not empty.
void TdxBarCustomizingForm::UpdateCommandMenu() {
  TdxBarPopupMenu* menu = CommandMenu();
  TListBox* commands = CommandList();
  int index = commands->ItemIndex(), count = commands->Items()->Count();
  TdxBarItem* item = CommandOfEntry(index);
  auto enable = [&](TCommandAction action, bool enabled) { MenuEntry(menu, static_cast<int>(action))->SetEnabled(enabled); };
  enable(TCommandAction::Delete, item != nullptr);
  enable(TCommandAction::Clear, count > 0);
  enable(TCommandAction::MoveUp, item && index > 0);
  enable(TCommandAction::MoveDown, item && index < count - 1);
  // A cast from null gives null, so this also disables the entry when no command is selected.
  enable(TCommandAction::SubMenuEditor, dynamic_cast<TCustomdxBarSubItem*>(item) != nullptr);
}

void TdxBarCustomizingForm::CommandMenuClick(TObject* Sender) {
  if (auto* entry = dynamic_cast<TdxBarItem*>(Sender)) CommandCommand(static_cast<TCommandAction>(entry->Tag()));
}

// Add and Delete are passed on as key presses, so menu and keyboard share one path in
// LCommandsKeyDown, including its Designing test. The moves call MoveCommand directly, since as
// keys they would need Ctrl in the shift state, which stays empty here.
void TdxBarCustomizingForm::CommandCommand(TCommandAction action) {
  uint16_t key = 0;
  TShiftState shift;
  switch (action) {
  case TCommandAction::Add:
    key = VK_INSERT;
    break;
  case TCommandAction::Delete:
    key = VK_DELETE;
    break;
  case TCommandAction::MoveUp:
  case TCommandAction::MoveDown:
    MoveCommand(action == TCommandAction::MoveDown);
    return;
  case TCommandAction::Clear: {
    TListBox* commands = CommandList();
    if (commands->Items()->Count() == 0) return;
    int position = CategoryList()->ItemIndex();
    std::string category = position >= 0 ? CategoryList()->Items()->Strings(position) : std::string();
    if (!AskConfirmation("Are you sure you want to delete all commands in the '" + category + "' category?")) return;
    std::vector<TdxBarItem*> items;
    // All items are collected before the first is deleted, so that no row is read after its item
    // may have gone.
    for (int i = 0; i < commands->Items()->Count(); ++i) items.push_back(CommandOfEntry(i));
    for (TdxBarItem* item : items) delete item;
    LCategoriesClick(this);
    RefreshAllCommands();
    return;
  }
  case TCommandAction::SubMenuEditor:
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(CommandOfEntry(CommandList()->ItemIndex())))
      dxBarShowSubMenuEditor(sub->ItemLinks());
    return;
  }
  LCommandsKeyDown(this, key, shift);
}

void TdxBarCustomizingForm::ShowCategoryMenu(TPoint screen) {
  // The entries must be up to date before RunMenu, which does not return until the menu has
  // closed.
  UpdateCategoryMenu();
  RunMenu(CategoryMenu(), screen);
}

void TdxBarCustomizingForm::ShowCommandMenu(TPoint screen) {
  UpdateCommandMenu();
  RunMenu(CommandMenu(), screen);
}

void TdxBarCustomizingForm::BCategoriesModifyClick(TObject* Sender) {
  if (auto* button = dynamic_cast<TControl*>(Sender)) ShowCategoryMenu(BelowControl(button));
}

void TdxBarCustomizingForm::BCommandsModifyClick(TObject* Sender) {
  if (auto* button = dynamic_cast<TControl*>(Sender)) ShowCommandMenu(BelowControl(button));
}

void TdxBarCustomizingForm::LCategoriesMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (!Designing()) return;
  TListBox* list = CategoryList();
  if (Button == mbLeft) {
    // The entry pressed is dragged along the list.
    FDraggingCategory = list->ItemAtPos(TPoint{X, Y}, true);
    return;
  }
  if (Button != mbRight) return;
  // The menu acts on the selected category, so the entry under the mouse is selected first. A
  // press on empty space keeps the selection and still opens the menu.
  if (int index = list->ItemAtPos(TPoint{X, Y}, true); index >= 0) {
    list->SetItemIndex(index);
    LCategoriesClick(list);
  }
  ShowCategoryMenu(list->ClientToScreen(TPoint{X, Y}));
}

void TdxBarCustomizingForm::LCategoriesKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (!Designing()) return;
  // Other keys return before the zeroing below and keep their usual effect in the list.
  if (Key == VK_INSERT) CategoryCommand(TCategoryAction::Add);
  else if (Key == VK_DELETE) CategoryCommand(TCategoryAction::Delete);
  else return;
  Key = 0;
}

void TdxBarCustomizingForm::LCategoriesMouseMove(TObject*, TShiftState Shift, int X, int Y) {
  if (FDraggingCategory < 0) return;
  // The drag also ends here when the left button is no longer down, in case its release never
  // reached the list.
  if (!Shift.Contains(ssLeft) || !Designing()) {
    FDraggingCategory = -1;
    return;
  }
  TListBox* list = CategoryList();
  int index = list->ItemAtPos(TPoint{X, Y}, true);
  // Nothing moves while the mouse stays on the dragged entry or is off the entries. The last test
  // covers a list that has become shorter since the press.
  if (index < 0 || index == FDraggingCategory || FDraggingCategory >= list->Items()->Count()) return;
  // Its items go with it; the entries between shift by one.
  FBarManager->Categories()->Move(FDraggingCategory, index);
  // The list repeats the manager's move, so rows and category indices stay in step; the move
  // relies on each row number being its category's index.
  list->Items()->Move(FDraggingCategory, index);
  list->SetItemIndex(index);
  // The entry now sits at the new row, and the next mouse move starts from there. Dragged from row
  // 2 to 4, it leaves the former rows 3 and 4 at 2 and 3.
  FDraggingCategory = index;
}

void TdxBarCustomizingForm::LCategoriesMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  // Releasing another button during the drag leaves it running.
  if (Button == mbLeft) FDraggingCategory = -1;
}

}  // namespace tarnel::bars
