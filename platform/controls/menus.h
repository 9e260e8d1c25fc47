// Menus: trees of menu items with captions, shortcuts, check marks and
// images, turned into Win32 menus on demand. Every item has a command
// number; WM_COMMAND with that number (from any window that shows the menu,
// or the popup list window behind popup menus) clicks the item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "platform/classes/shortcuts.h"
#include "platform/controls/actions.h"
#include "platform/graphics/gdihandles.h"

class TMenu;
class TMenuItem;
class TCustomImageList;
struct HMENU__;
typedef HMENU__* HMENU;

class TMenuItem : public TComponent {
  DECLARE_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  // --- The tree -------------------------------------------------------------
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  void Add(TMenuItem* item);
  // Raises EMenuError for an item already in a menu and for an index out of range.
  void Insert(int index, TMenuItem* item);
  void Delete(int index);
  void Remove(TMenuItem* item);
  // Frees the sub-items.
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return FParent; }
  TMenu* GetParentMenu() const;
  // The sub-item with that caption, ignoring "&" and case.
  TMenuItem* Find(std::string_view caption) const;

  // --- Settings -----------------------------------------------------------------
  // "-" makes a separator.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t value) { FGroupIndex = value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool value) { FAutoCheck = value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  TImageIndex ImageIndex() const { return FImageIndex; }
  void SetImageIndex(TImageIndex value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value) { FHelpContext = value; }
  bool IsSeparator() const { return FCaption == "-"; }
  // The number WM_COMMAND carries for this item.
  uint16_t Command() const { return FCommand; }

  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);

  // The Win32 menu of the sub-items, made on first use and rebuilt after
  // changes.
  HMENU Handle();
  // Runs OnClick, or the action; a checking item flips Checked first.
  virtual void Click();
  void InitiateAction();

  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

  // Used by the action link and by menus.
  void ActionChange(TObject* sender, bool checkDefaults);
  TMenuItem* FindCommand(uint16_t command);
  TMenuItem* FindShortCut(TShortCut shortCut);
  TMenuItem* FindHandle(HMENU handle);

private:
  friend class TMenu;
  void MenuChanged();
  void RebuildHandle();
  void DestroyHandle();
  void TurnSiblingsOff();

  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item
  HMENU FHandle = nullptr;
  bool FHandleStale = true;
  std::string FCaption;
  std::string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  uint8_t FGroupIndex = 0;
  TShortCut FShortCut = 0;
  TImageIndex FImageIndex = -1;
  int32_t FHelpContext = 0;
  uint16_t FCommand = 0;
  std::unique_ptr<class TMenuActionLink> FActionLink;
};

class TMenu : public TComponent {
  DECLARE_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  TMenuItem* Items() const { return FItems.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  virtual HMENU Handle() { return FItems->Handle(); }

  // Clicks the item with that command number; false when there is none.
  virtual bool DispatchCommand(uint16_t command);
  // Runs the click of the item whose sub-menu is about to open.
  virtual bool DispatchPopup(HMENU submenu);
  // Clicks the enabled item whose shortcut is the key of a key message;
  // false (the key goes on to the control) when there is none.
  virtual bool IsShortCut(TMessage& keyMessage);
  virtual TMenuItem* FindItem(uint16_t command) { return FItems->FindCommand(command); }

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void Notification(TComponent* component, TOperation operation) override;

  // Answers WM_MEASUREITEM and WM_DRAWITEM for the images of its items;
  // false when the message is not about one of them.
  bool MeasureItem(TMessage& message);
  bool DrawItem(TMessage& message);

protected:
  friend class TMenuItem;
  // An item of this menu (or the root) changed what it shows.
  virtual void MenuChanged() {}

private:
  void ImageListChange(TObject* sender);
  std::unique_ptr<TMenuItem> FItems;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
};

// The menu bar of a form. Another main menu can be merged into it (an MDI
// child's into its frame's, or any by hand): its top items join this
// menu's by GroupIndex. A merged item replaces this menu's items of the
// same GroupIndex; one whose GroupIndex is new goes after the items of
// lower or equal GroupIndex. Neither menu's items change; only the bar
// shows the merged list, and commands, sub-menus and shortcuts of merged
// items are dispatched through this menu.
class TMainMenu : public TMenu {
  DECLARE_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  // The menu-bar handle (not a pop-up menu) with the merged top items.
  HMENU Handle() override;
  // An MDI child's menu with AutoMerge is merged into its frame's while
  // the child is active; a normal form's menu into the application's main
  // form's while the form is shown.
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool value);
  // Merges `menu` (nullptr: unmerges). Raises EMenuError for the menu
  // itself and for a menu that has a menu merged into it.
  void Merge(TMainMenu* menu);
  // Unmerges `menu` when it is the merged one.
  void Unmerge(TMainMenu* menu);
  TMainMenu* Merged() const { return FMerged; }
  // The top items as the bar shows them, merged ones included (hidden
  // items too; the bar leaves them out).
  std::vector<TMenuItem*> MergedItems() const;
  // The window whose menu bar this is; set by the form.
  HWND Window() const { return FWindow; }
  void SetWindow(HWND value);

  bool DispatchCommand(uint16_t command) override;
  bool DispatchPopup(HMENU submenu) override;
  bool IsShortCut(TMessage& keyMessage) override;
  TMenuItem* FindItem(uint16_t command) override;
  void Notification(TComponent* component, TOperation operation) override;

  // Told after the bar was rebuilt in its window (the MDI frame puts the
  // window list back into its window menu).
  TNotifyEvent OnChange;

protected:
  void MenuChanged() override;

private:
  void RebuildBar();
  void DestroyBar();
  void MergedMenuChanged();
  HMENU FBar = nullptr;
  HWND FWindow = nullptr;
  TMainMenu* FMerged = nullptr;
  TMainMenu* FMergedInto = nullptr;
  bool FAutoMerge = false;
  bool FBarStale = true;
};

enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
DECLARE_ENUM_INFO(TPopupAlignment)

class TPopupMenu : public TMenu {
  DECLARE_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // Shows the menu at a screen point; the chosen item's click arrives
  // through WM_COMMAND on the popup list window.
  virtual void Popup(int x, int y);
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* value) { FPopupComponent = value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment value) { FAlignment = value; }

  TNotifyEvent OnPopup;

private:
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
};

// The hidden window that owns popup menus while they show and dispatches
// their WM_COMMAND, WM_INITMENUPOPUP, WM_MENUSELECT and item drawing.
HWND PopupListWindow();

// The menu item link: caption, checked, enabled, help context, hint, image,
// shortcut and visibility follow the action.
class TMenuActionLink : public TActionLink {
  DECLARE_CLASS(TMenuActionLink, TActionLink)
public:
  explicit TMenuActionLink(TMenuItem* client);
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  void SetCaption(const std::string& value) override;
  void SetChecked(bool value) override;
  void SetEnabled(bool value) override;
  void SetHelpContext(int32_t value) override;
  void SetHint(const std::string& value) override;
  void SetImageIndex(TImageIndex value) override;
  void SetShortCut(TShortCut value) override;
  void SetVisible(bool value) override;

private:
  TMenuItem* FItem;
};

namespace controls_internal {
void FinalizeMenus();
}
