// The customizing window of a bar manager ("Customize"): tool bars shown,
// hidden, created, renamed, deleted and reset; commands by category,
// dragged onto bars; the manager's menu and hint options. Read from its
// form resource.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/forms.h"
#include "platform/controls/listbox.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TButton;
class TCanvas;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TNotebook;

namespace tarnel::bars {

class TdxBar;
class TdxBarGroup;
class TdxBarItem;
class TdxBarManager;
class TdxBarPopupMenu;
class TdxBarItemLinks;

// The factory the bars' start-up gives SetCustomizingMode.
TCustomForm* dxBarMakeCustomizingForm(TdxBarManager* manager);
// The form's answer to a bar, item or group that is freed.
void dxBarCustomizingFormRemoveComponent(TCustomForm* form, TObject* object);

// --- The customizing window --------------------------------------------------------------

class TdxBarCustomizingForm : public TForm {
  DECLARE_CLASS(TdxBarCustomizingForm, TForm)
public:
  explicit TdxBarCustomizingForm(TComponent* owner);
  ~TdxBarCustomizingForm() override;
  // Made for `manager` (the factory SetCustomizingMode uses).
  static TdxBarCustomizingForm* CreateFor(TdxBarManager* manager);
  TdxBarManager* BarManager() const { return FBarManager; }

  // The pages: 0 tool bars, 1 commands, 2 options.
  void ShowPage(int index);
  TListBox* ToolbarList() const;
  TListBox* CategoryList() const;
  TListBox* CommandList() const;
  TButton* Button(const std::string& name) const;
  // The check box of that name on the Options panel the manager's look
  // shows (the enhanced panel's own where it has one).
  TCheckBox* Option(const std::string& name) const;
  // The Options page shows the enhanced panel (every look but the standard).
  bool EnhancedOptionsShown() const;
  // The bar of a tool bar list entry.
  TdxBar* BarOfEntry(int index) const;
  TdxBarItem* CommandOfEntry(int index) const;
  // The category of a category list entry: every category is listed at
  // design time, only the visible ones at run time. -1 outside the list.
  int CategoryOfEntry(int index) const;
  // Drops the entries of every list that show `object`, keeping the
  // selection on the same place (clamped to the last entry).
  void ComponentRemoved(TObject* object);
  // Fills the lists again from the manager.
  void RefreshToolbars();
  void RefreshCommands();
  void UpdateOptions();
  // What the window follows while it is open (barcustomizing.h lists
  // the notifications that call these).
  // The style changed: the command list's look and colour, the options,
  // the window's own bar manager.
  void StyleChanged();
  // The window's own bar manager (its menus) takes the customized manager's
  // Style and LookAndFeel.
  void UpdateBarManagerStyle();
  // The help button: shown as the manager's ShowHelpButton says, with its
  // HelpButtonGlyph ("?" without one).
  void UpdateHelpButton();
  // At run time: the manager's help-button event, then the application's
  // help on the manager's HelpContext (when not 0).
  void BHelpClick(TObject* Sender);
  // A bar's caption, visibility or closability changed: its entry.
  void BarChanged(TdxBar* bar);
  // Items changed their looks: the command list repaints keeping its
  // selection; the all-commands columns follow.
  void CommandsChanged();
  // Shows the item's category (when forced or another one is shown) and
  // selects the item in the command list.
  void SelectItem(TdxBarItem* item, bool force);
  // An item joined a category: the command list reloads when it shows that
  // category.
  void ItemAdded(TdxBarItem* item);
  // While the window itself changes items and groups, their notifications
  // wait (it refreshes its lists when done).
  bool NotificationsLocked() const { return FNotificationLock > 0; }
  // Questions the window asks (delete a bar); tests answer them.
  using TConfirmProc = std::function<bool(const std::string& text)>;
  static void SetConfirmProc(TConfirmProc proc);
  // Asks an OK/Cancel question over the window (or answers it through the
  // proc above).
  static bool AskConfirmation(const std::string& text);
  // Asks, then gives the bar the links the owner form's resource gives it
  // (nothing for a bar the resource does not hold).
  static void ResetBarWithConfirmation(TdxBar* bar);

  // Handlers bound by the form resource.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TabClick(TObject* Sender);
  void BCloseClick(TObject* Sender);
  void LToolbarsClick(TObject* Sender);
  void LToolbarsDblClick(TObject* Sender);
  void LToolbarsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void LToolbarsKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void LToolbarsMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BNewClick(TObject* Sender);
  void BRenameClick(TObject* Sender);
  void BDeleteClick(TObject* Sender);
  void BResetClick(TObject* Sender);
  void LCategoriesClick(TObject* Sender);
  void LCommandsClick(TObject* Sender);
  void LCommandsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void LCommandsMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void OptionClick(TObject* Sender);
  void BResetUsageDataClick(TObject* Sender);
  // The owner form's (or the MDI frame's) window was shown or hidden: the
  // window shows or hides with it.
  void OwnerWindowPosChanged(const WINDOWPOS& pos);
  // The buttons of the tool bar page follow the selected bar.
  void UpdateBarButtons();

  // --- Design time (a manager in a form designer): pages 3 and 4 ---------------------------
  bool Designing() const;
  TListBox* AllCommandsList() const;
  TListBox* GroupList() const;
  TListBox* GroupItemList() const;
  TdxBarGroup* SelectedGroup() const;
  // Every item with a category, in item order (with the check box, only
  // items that have a shortcut property); keeps the top entry and the
  // selection. The three column widths follow the widest texts.
  void RefreshAllCommands();
  int AllCommandsColumn(int index) const { return FColumns[index]; }
  // The manager's groups, keeping the selection; the selected group's
  // members.
  void RefreshGroups();
  void RefreshGroupItems();
  void UpdateGroupButtons();
  void LAllCommandsClick(TObject* Sender);
  void LAllCommandsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void CBShortCutCommandsClick(TObject* Sender);
  void LGroupsClick(TObject* Sender);
  void LGroupItemsClick(TObject* Sender);
  void LGroupsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void LGroupsEnter(TObject* Sender);
  void LGroupsKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void BGroupAddClick(TObject* Sender);
  void BGroupDeleteClick(TObject* Sender);
  void BGroupItemAddClick(TObject* Sender);
  void BGroupItemDeleteClick(TObject* Sender);
  void BMoveClick(TObject* Sender);
  // The design-time menus of the two lists (the "... modify" buttons, a
  // right press): entries by action, enabled as the selection allows.
  enum class TCategoryAction { Add, Insert, Rename, Visible, ItemsVisible, Delete };
  enum class TCommandAction { Add, Delete, Clear, MoveUp, MoveDown, SubMenuEditor };
  // The window's own bar manager (it takes the customized manager's font
  // and style) and the two menus made of its items.
  TdxBarManager* OwnBarManager() const;
  TdxBarPopupMenu* CategoryMenu() const;
  TdxBarPopupMenu* CommandMenu() const;
  void UpdateCategoryMenu();
  void UpdateCommandMenu();
  void CategoryMenuClick(TObject* Sender);
  void CommandMenuClick(TObject* Sender);
  void CategoryItemsVisibleChange(TObject* Sender);
  void CategoryCommand(TCategoryAction action);
  void CommandCommand(TCommandAction action);
  void ShowCategoryMenu(TPoint screen);
  void ShowCommandMenu(TPoint screen);
  void BCategoriesModifyClick(TObject* Sender);
  void BCommandsModifyClick(TObject* Sender);
  void LCategoriesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LCategoriesKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // Design time: a category entry dragged with the left button moves its
  // category (in the manager and the list) over the entries it passes.
  void LCategoriesMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void LCategoriesMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The category being dragged (-1 when none).
  int DraggingCategory() const { return FDraggingCategory; }
  // A command changes places with its neighbour in the manager's item list
  // and the list; nothing at either end.
  void MoveCommand(bool down);
  // Design time: Insert adds a command (the Add New Item dialog), Delete
  // deletes the selected one, Ctrl+Up and Ctrl+Down move it.
  void LCommandsKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

protected:
  // A dialog-framed popup owned by the manager's owner form, so that it
  // stays above it.
  void CreateParams(TCreateParams& params) override;
  // Activation passes on to the owner form, which keeps an active caption
  // while its customizing window has the focus.
  void WndProc(TMessage& message) override;

private:
  void ToggleBar(int index);
  // Whether a client point of the tool bar list lies in an entry's check
  // square (`index` the entry under it, -1 for none).
  bool InToolbarCheckBox(TPoint client, int& index) const;
  // The command list: its background below the entries in the painter's
  // colour, an entry chosen by the press that activates the window, the
  // first entry chosen when it takes the focus without a selection.
  void HookCommandList();
  // "Close" and "&Reset my usage data" as wide as their captions ask.
  void FitButtons();
  void EraseBelowCommands(HDC dc);
  TdxBarManager* FBarManager = nullptr;
  // Bars the form resource made (their names cannot change here).
  std::vector<TdxBar*> FDesignBars;
  bool FUpdatingOptions = false;
  // Set while the menus show the selection's state (no user's choice).
  bool FUpdatingMenus = false;
  // Whether the group members' list (not the groups list) had the focus last.
  bool FGroupItemsFocused = false;
  int FColumns[3] = {0, 0, 0};
  int FDraggingCategory = -1;
  int FNotificationLock = 0;
  void LockNotifications() { ++FNotificationLock; }
  void UnlockNotifications() { --FNotificationLock; }
};

}  // namespace tarnel::bars
