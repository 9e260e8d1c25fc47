// The bar manager: the non-visual component of a form that owns its bars,
// items, categories and the four edge dock sites, and chooses the painter
// every bar and item of the form draws with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bars/popups/barmenuanimation.h"
#include "bars/painters/itemcontrolpainter.h"
#include "platform/classes/component.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/event.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sets.h"
#include "bars/namespace.h"

class TBitmap;
class TCustomForm;
class TCustomImageList;
class TChangeLink;
class TFont;

namespace tarnel::lookandfeel {
class TdxThemeChangedNotificator;
class TcxLookAndFeel;
}

namespace tarnel::bars {

class TCustomdxBarControl;
class TdxBarControl;
class TdxBar;
class TdxBarManager;
class TdxBarDockControl;
class TdxBars;
class TdxBarItem;
class TdxBarGroup;
class TdxBarBackgrounds;
class TdxBarItemControl;
class TdxDockControl;
class TdxBarPopupMenuLinks;
class TdxBarItemLinks;

enum TdxBarItemVisible : uint8_t;

// A stored bar layout that could not be restored whole.
DECLARE_EXCEPTION(EdxBarLayoutError, Exception)

enum TdxBarManagerStyle : uint8_t { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
DECLARE_ENUM_INFO(TdxBarManagerStyle)
DECLARE_ENUM_INFO(TdxBarMenuAnimations)
enum TdxBarDockingStyle : uint8_t { dsNone, dsLeft, dsTop, dsRight, dsBottom };
DECLARE_ENUM_INFO(TdxBarDockingStyle)
using TdxBarDockingStyles = TSet<TdxBarDockingStyle>;

// The category names, each with the visibility of the category and of its
// items (kept as the string's object, so that it moves with its category).
// Item categories follow every edit: deleting a category frees its items,
// inserting, exchanging and moving renumber the items of the categories
// that move. The list never stays empty: "Default" comes back. Two lists
// stream with the strings, "ItemsVisibles" and "Visibles".
class TdxBarManagerCategories : public TStringList {
  DECLARE_CLASS(TdxBarManagerCategories, TStringList)
public:
  explicit TdxBarManagerCategories(TdxBarManager* manager);
  ~TdxBarManagerCategories() override;
  TdxBarManager* BarManager() const { return FBarManager; }
  void DefineProperties(TFiler& filer) override;
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const std::string& s) override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  // Every item of category `from` gets `to`, directly; nothing for a
  // `from` outside the list or a negative `to`.
  void ReassignItems(int from, int to);

  // The visibility record of a category, made on first write.
  struct TRecord;
  TRecord* Record(int index, bool create) const;

private:
  TdxBarManager* FBarManager;
  bool FMoving = false;
};

using TdxBarClickItemEvent = TEventHandler<void(TObject* Sender, TdxBarItem* ClickedItem)>;
class TdxBarItemLink;
using TdxBarEvent = TEventHandler<void(TObject* Sender, TdxBar* ABar)>;
using TdxBarVisibleChangeEvent = TEventHandler<void(TObject* Sender, TdxBar* ABar)>;
using TdxBarItemLinkEvent = TEventHandler<void(TObject* Sender, TdxBarItemLink* AItemLink)>;
using TdxBarShowPopupEvent = TEventHandler<void(TdxBarManager* Sender, TdxBarItemLinks* PopupItemLinks)>;
using TdxBarMenuMergeEvent = TEventHandler<void(TdxBarManager* Sender, TdxBarManager* ChildBarManager, bool AddItems)>;
using TdxBarCanDockingEvent =
    TEventHandler<void(TdxBar* Sender, TdxBarDockingStyle Style, TdxDockControl* DockControl, bool& CanDocking)>;

class TdxBarManager : public TComponent {
  DECLARE_CLASS(TdxBarManager, TComponent)
public:
  // Raises Exception when the owner (or, without one, the application's
  // main form) is not a form, or when the form already has a manager.
  explicit TdxBarManager(TComponent* owner);
  ~TdxBarManager() override;

  TCustomForm* OwnerForm() const { return FOwnerForm; }
  bool IsLoading() const;
  bool IsDestroying() const;
  // Run-time customizing, or the manager at design time.
  bool IsCustomizing() const { return FIsCustomizing || ComponentState().Contains(csDesigning); }

  // --- Published properties -------------------------------------------------------
  TdxBars* Bars() const { return FBars.get(); }
  void SetBars(TdxBars* value);
  TdxBarManagerCategories* Categories() const { return FCategories.get(); }
  void SetCategories(TStrings* value);
  TdxBarBackgrounds* Backgrounds() const { return FBackgrounds.get(); }
  void SetBackgrounds(TdxBarBackgrounds* value);
  TdxBarPopupMenuLinks* PopupMenuLinks() const { return FPopupMenuLinks.get(); }
  void SetPopupMenuLinks(TdxBarPopupMenuLinks* value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* value);
  // Which list changed (its setter, or the list itself).
  enum class TImageListKind { Images, HotImages, DisabledImages, LargeImages, DisabledLargeImages };
  TdxBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TdxBarManagerStyle value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool value);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool value) { FAllowReset = value; }
  bool CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool value) { FCanCustomize = value; }
  bool ShowHint() const { return FShowHint; }
  // These and the menu options below: the open customizing form follows.
  void SetShowHint(bool value);
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles value) { FNotDocking = value; }
  TdxBarClickItemEvent OnClickItem;

  // Settings the layout storage, customizing, hints and menus read; the
  // manager itself only keeps them.
#define DX_BAR_FLAG(Name, Init)                                                \
  bool Name() const { return F##Name; }                                        \
  void Set##Name(bool value) { F##Name = value; }                              \
                                                                               \
private:                                                                       \
  bool F##Name = Init;                                                         \
                                                                               \
public:
  DX_BAR_FLAG(AllowCallFromAnotherForm, false)
  DX_BAR_FLAG(AlwaysMerge, false)
  DX_BAR_FLAG(AlwaysSaveText, false)
  DX_BAR_FLAG(ShowHintForDisabledItems, true)
  DX_BAR_FLAG(StoreInIniFile, false)
  DX_BAR_FLAG(StoreInRegistry, false)
  DX_BAR_FLAG(StretchGlyphs, true)
  DX_BAR_FLAG(UseF10ForMenu, true)
  DX_BAR_FLAG(UseFullReset, false)
#undef DX_BAR_FLAG
  bool MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(bool value);
  bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool value);
  bool ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool value);
  // Bars left without available links by a category's items-visible state
  // hide, and show again when the category shows its items; switched off,
  // the bars forget why they were hidden.
  bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(bool value);
  // On while UseSystemFont is off: the font takes the system menu font's
  // height at once.
  bool Scaled() const { return FScaled; }
  void SetScaled(bool value);
  // The main-menu bar's close button; its window lays out again.
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool value);
  bool FlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(bool value);
  // The customizing form's help button glyph.
  TBitmap* HelpButtonGlyph() const { return FHelpButtonGlyph.get(); }
  void SetHelpButtonGlyph(TBitmap* value);
  // The customizing form's help button shows (the open form follows both).
  bool ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool value);
  // Floating bars hide while another application or another form of the
  // program is active; changing it shows or hides them at once.
  bool HideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  // Whether the floating bars are being shown or hidden on an activation
  // change now.
  bool UpdatingFloatingBars() const { return FUpdatingFloatingBars; }
  void SetHideFloatingBarsWhenInactive(bool value);
  const std::string& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const std::string& value) { FIniFileName = value; }
  const std::string& RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const std::string& value) { FRegistryPath = value; }
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t value) { FHelpContext = value; }
  // Values below 2 are ignored.
  int ButtonArrowWidth() const { return FButtonArrowWidth; }
  void SetButtonArrowWidth(int value);
  int LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  void SetLargeButtonArrowWidth(int value);
  // Negative values are ignored.
  int WaitForDockingTime() const { return FWaitForDockingTime; }
  void SetWaitForDockingTime(int value);
  // Values above 100 become 100; the recent-items threshold follows.
  int MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  void SetMostRecentItemsPercents(int value);
  // The least number of uses that marks a link as recently used (0 when
  // every link is).
  int RecentItemsThreshold() const { return FRecentItemsThreshold; }
  // 32-pixel glyphs instead of 16.
  bool LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(bool value);
  bool AutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(bool value);
  // Setting it turns AutoDockColor off.
  TColor DockColor() const { return FDockColor; }
  void SetDockColor(TColor value);
  // The form's colour under AutoDockColor, else DockColor.
  TColor GetDockColor() const;
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor value);
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* value) { SetImageList(FDisabledImages, value, TImageListKind::DisabledImages); }
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value) { SetImageList(FLargeImages, value, TImageListKind::LargeImages); }
  TCustomImageList* DisabledLargeImages() const { return FDisabledLargeImages; }
  void SetDisabledLargeImages(TCustomImageList* value) {
    SetImageList(FDisabledLargeImages, value, TImageListKind::DisabledLargeImages);
  }

  // The four edge dock sites' sizes: left width, right width, top height,
  // bottom height (streamed as "DockControlHeights").
  int DockControlHeight(TdxBarDockingStyle side) const;
  void SetDockControlHeight(TdxBarDockingStyle side, int value);

  // --- Layout storage -------------------------------------------------------------------
  // The user's bar layout (bars, their docking and links, sub-item links,
  // six options) under a registry key of the current user or in sections
  // of an ini file named after the form and the manager. An empty path or
  // file name, or a key that does not exist, does nothing. Storing removes
  // only what an earlier store wrote there (values, "Bar<n>" and
  // "SubItem_<name>" keys, or this manager's sections).
  // Restoring reads the whole layout first: a stored bar count out of
  // range or of the wrong type applies nothing; a bar whose record is
  // incomplete, of the wrong types or with a link count out of range is
  // left as it was (shown) while the other bars are restored. Either way
  // EdxBarLayoutError follows, naming every faulty value and its place.
  void StoreLayoutInRegistry(const std::string& path);
  void RestoreLayoutFromRegistry(const std::string& path);
  void StoreLayoutInIni(const std::string& fileName);
  void RestoreLayoutFromIni(const std::string& fileName);

  // --- Categories ---------------------------------------------------------------------
  // ivAlways (and visible) for a category without a record; ivNever (and
  // hidden) for an index outside the list.
  TdxBarItemVisible GetCategoryItemsVisible(int index) const;
  bool GetCategoryVisible(int index) const;
  // Changes the items of the category whose Visible equalled the old
  // state; while loading the state waits for Loaded.
  void SetCategoryItemsVisible(int index, TdxBarItemVisible state);
  void SetCategoryVisible(int index, bool value);
  // The index of the n-th visible category, or -1.
  int GetCategoryByVisibleIndex(int n) const;
  // The items of a category in item-list order; returns their count.
  int CollectCategoryItems(int category, std::vector<TdxBarItem*>& list) const;
  // The commands the customizing form lists for a category: at design time
  // all its items, else those visible and not hidden in customizing.
  int CollectVisibleCategoryItems(int category, std::vector<TdxBarItem*>& list) const;

  // --- Items --------------------------------------------------------------------------
  int GetItemCount() const { return static_cast<int>(FItems.size()); }
  // nullptr outside the list.
  TdxBarItem* GetItem(int index) const;
  TdxBarItem* FindItemByName(const std::string& name) const;
  TdxBar* FindBarByCaption(const std::string& caption) const;
  // A dock control by the path the layout storage writes: "Form.Path" names
  // a global form first, a path without "." lies under the owner form.
  // nullptr for an empty path or no match; EInvalidCast for a component of
  // another class.
  TdxBarDockControl* FindDockControlByName(const std::string& path) const;
  // Called by items as they join and leave the manager.
  void AddItem(TdxBarItem* item);
  void RemoveItem(TdxBarItem* item);
  // Reorder the item list; indexes outside it raise EListError.
  void MoveItem(int curIndex, int newIndex);
  void ExchangeItems(int index1, int index2);

  // --- Hints ----------------------------------------------------------------------------
  // The item control the mouse or keyboard last selected in one of the
  // manager's bar windows (nullptr when none); its hint is the one shown.
  TdxBarItemControl* SelectedItemControl() const { return FSelectedItemControl; }
  // While customizing, a selection that leaves the sub-menu editor's menu
  // for another bar (or for nothing) closes that menu.
  void SetSelectedItemControl(TdxBarItemControl* value);
  // A control that goes stops being the selection, nothing more.
  void ForgetSelectedItemControl() { FSelectedItemControl = nullptr; }
  // See dxBarRequestHint: show the selected item's hint after the delay,
  // or hide it.
  void RequestHint(bool show, const std::string* text = nullptr);

  // --- Groups ---------------------------------------------------------------------------
  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  TdxBarGroup* Groups(int index) const { return FGroups.at(index); }
  int GetGroupCount() const { return GroupCount(); }
  // nullptr outside the list.
  TdxBarGroup* GetGroup(int index) const {
    return index >= 0 && index < GroupCount() ? FGroups[static_cast<size_t>(index)] : nullptr;
  }
  int IndexOfGroup(const TdxBarGroup* group) const;
  void MoveGroup(TdxBarGroup* group, int index);
  // Called by groups as they join and leave the manager.
  void AddGroup(TdxBarGroup* group);
  void RemoveGroup(TdxBarGroup* group);

  // --- Dock sites -----------------------------------------------------------------------
  int GetDockControlCount() const { return static_cast<int>(FDockControls.size()); }
  TdxDockControl* GetDockControl(int index) const { return FDockControls[index]; }
  void AddDockControl(TdxDockControl* dock);
  void RemoveDockControl(TdxDockControl* dock);
  // Bars hidden because the placed dock they were docked in lost its
  // window; that dock shows them again when it gets a window back. A bar
  // leaves the list when it is freed.
  std::vector<TdxBar*>& BarsHiddenByDockWindow() { return FBarsHiddenByDockWindow; }

  // --- Style and painter ----------------------------------------------------------------
  TdxBarManagerStyle GetEffectiveStyle() const;
  bool IsNonStandardStyle() const { return GetEffectiveStyle() != bmsStandard; }
  bool ShowsRecentItemsFirst() const { return IsNonStandardStyle() && MenusShowRecentItemsFirst(); }
  // The Style property itself (not the effective style) is bmsFlat.
  bool IsFlatStyle() const { return FStyle == bmsFlat; }
  // The main-menu bar's window, or nullptr.
  TdxBarControl* GetMainMenuControl() const;
  // A bar window of this manager is in menu mode.
  bool IsKeyboardModeActive() const;
  // The frame of a floating bar's window, as the painter draws it.
  int GetFloatingBarBorderWidth() const;
  int GetFloatingBarBorderHeight() const;
  // The window that holds the mouse during drags: the customizing form
  // while customizing, else the application window when visible, else the
  // owner form.
  HWND GetCaptureWindow() const;
  // How often the form reader read this manager (1 for a form read from
  // one resource).
  int ReadCount() const { return FReadCount; }
  TdxBarItemControlPainterClass GetPainterClass() const { return FPainterClass; }
  // The glyph size and the default button size of the current painter.
  int GlyphSize() const { return FLargeIcons ? 32 : 16; }
  int ButtonWidth() const { return FButtonWidth; }
  int ButtonHeight() const { return FButtonHeight; }
  // The painter's grip offset, grip area and menu separator indent, read
  // when the style changes; the tool bar windows measure with these.
  int GripOffset() const { return FGripOffset; }
  int GripAreaSize() const { return FGripAreaSize; }
  int MenuSeparatorIndent() const { return FMenuSeparatorIndent; }
  // Takes the system's menu font (UseSystemFont) or only its height (Scaled).
  void UpdateSystemFont();
  // Re-reads the painter and metrics and repaints every bar.
  void StyleChanged();
  void RepaintAll();

  // The paint lock: dock sites stop redrawing while bulk changes run and lay
  // out once when it is lifted. Callers save the old value and restore it,
  // so locks nest.
  bool LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(bool value);

  // Fires OnClickItem; an item's click calls it before its own handler.
  virtual void DoClickItem(TdxBarItem* item);
  // Whether the bar may dock with the style into the dock site (nullptr or
  // an edge site: the manager's NotDocking decides; a placed site: its own
  // test); the bar's NotDocking refuses first, OnDocking has the last word.
  virtual bool DoDocking(TdxBar* bar, TdxBarDockingStyle style, TdxDockControl* dockControl);
  TdxBarCanDockingEvent OnDocking;
  // Each fires the event of its name when it is assigned; a docking style
  // change is not told while the bars load.
  virtual void DoBarAfterReset(TdxBar* bar);
  virtual void DoBarBeforeReset(TdxBar* bar);
  virtual void DoBarClose(TdxBar* bar);
  virtual void DoBarDockingStyleChange(TdxBar* bar);
  virtual void DoCloseButtonClick();
  virtual void DoHelpButtonClick();
  virtual void DoShowCustomizingPopup(TdxBarItemLinks* links);
  virtual void DoShowToolbarsPopup(TdxBarItemLinks* links);
  TdxBarEvent OnBarAfterReset;
  TdxBarEvent OnBarBeforeReset;
  TdxBarEvent OnBarDockingStyleChange;
  TNotifyEvent OnHelpButtonClick;
  // Bars and links tell of their arrival (not while loading), their going
  // (not while the manager goes) and their changes.
  TdxBarEvent OnBarAdd;
  TdxBarEvent OnBarDelete;
  // A floating bar's close button hid the bar.
  TdxBarEvent OnBarClose;
  // The close button of the main-menu bar (ShowCloseButton) was clicked.
  TNotifyEvent OnCloseButtonClick;
  TdxBarVisibleChangeEvent OnBarVisibleChange;
  TdxBarItemLinkEvent OnItemLinkAdd;
  TdxBarItemLinkEvent OnItemLinkChange;
  TdxBarItemLinkEvent OnItemLinkDelete;

  // The manager of a form, or nullptr.
  static TdxBarManager* ManagerOfForm(const TCustomForm* form);
  // The live managers of the process, in creation order.
  static int ManagerCount();
  static TdxBarManager* Managers(int index);

  // How menus open (maNone by default).
  TdxBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TdxBarMenuAnimations value);
  // The manager's reaction to a message sent to its owner form (the
  // call-window-procedure hook passes them on).
  virtual void HandleOwnerMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Closes the open menu chain when one of this manager's menus is in it.
  void HideActiveBarControl();
  // F1 over the bars: the help of the selected row (or of the row that
  // opened the open menu) as a popup below it when the form has its help
  // button, else as the application's help; the menus close.
  void HandleHelp(const struct tagHELPINFO* info);
  // Whether the owner form is the active one (the hook follows WM_ACTIVATE).
  bool OwnerActive() const { return FOwnerActive; }
  // Stores the flag and updates the floating bars (every activation change
  // of the owner form goes through it).
  void SetOwnerActive(bool active, bool forced, HWND window);
  // Shows the floating bars (not while the owner form is minimised), or
  // closes this manager's open menus and, with HideFloatingBarsWhenInactive
  // or `forced`, hides the floating bars' windows. They stay when the
  // window activated is one of the owner form's children, or a window of
  // this process that is neither a form nor the application's window (a
  // dialog box, a menu). Does nothing when already running.
  void UpdateFloatingBarsVisibility(bool show, bool forced, HWND activated);
  // Whether a floating bar made visible shows its window now: the owner
  // form's window is visible and the bars need not hide (the setting is
  // off, the form or, for a document, its frame and the document itself
  // are active, or the manager is customizing).
  bool FloatingBarsMayShow() const;
  // Moves floating bars (their windows, or their float positions) back
  // into the work area of the monitor at the owner form's centre; the
  // top-left corner wins for a bar larger than the area.
  void FitFloatingBarsToWorkArea();

  // --- Customizing (barcustomizing.h) -----------------------------------------------------
  // Switches the run-time customizing mode: bar windows rebuild their item
  // controls (items hidden outside customizing show), the customizing form
  // opens or closes. Nothing when the mode has that value already, or when
  // switching on while a customizing form is open.
  void SetCustomizingMode(bool on);
  TNotifyEvent OnShowCustomizingForm;
  TNotifyEvent OnHideCustomizingForm;
  // The modal drag of an item (link nullptr: from the customizing form) or
  // of a link of a bar; returns when the drag ends (left button released,
  // Escape, capture lost, quit).
  void DragItem(TdxBarItem* item, TdxBarItemLink* link);
  bool Dragging() const { return FDragging; }
  // The item a running drag carries (nullptr outside a drag).
  TdxBarItem* DraggedItem() const { return FDraggedItem; }
  // A menu that closes while a drag carries one of its links hands its
  // window over instead of destroying it: the press that began the drag
  // still runs in that window, and Win32 would end the drag with it. The
  // drag destroys the windows handed over when it ends.
  void ParkMenuWindow(HWND window);
  // The tool bar list popup: a check entry per bar that may be closed and
  // is not Hidden, then "&Customize..." (when CanCustomize).
  void FillToolbarsPopup(TdxBarItemLinks* links);
  // The entry is a temporary item of `itemClass` (a button class; nullptr:
  // TdxBarButton).
  void AddCustomizeItem(TdxBarItemLinks* links, bool beginGroup, TClass itemClass = nullptr);
  // See the filled links of the tool bar list and of a link's customizing
  // popup before they show.
  TdxBarShowPopupEvent OnShowToolbarsPopup;
  TdxBarShowPopupEvent OnShowCustomizingPopup;
  // Tag 1000 switches customizing on; any other toggles that bar's Visible.
  void ToolbarsPopupItemClick(TObject* sender);
  // A new form (no owner) holding a copy of the manager as the owner
  // form's own form resource defines it, or nullptr without one; the
  // caller frees it. Errors of the read pass on.
  TCustomForm* ReadDesignTimeForm();
  // Usage data (recent-use state of links) back to the design-time state.
  void ResetUsageData();
  // Asks first (yes or no, no by default; dxBarSetCustomizingQuestionProc).
  void ResetUsageDataWithConfirmation();
  // The customizing form and quick-customizing popup offer resets.
  bool CanReset() const;

  // --- Multiple documents (barmdi.h) ------------------------------------------------------
  // The first bar that is the main menu, or nullptr.
  TdxBar* MainMenuBar() const;
  // The owner form's active MDI child window (nullptr for none or for a
  // form without an MDI client window).
  HWND GetActiveMDIChild() const;
  // Follows the active MDI child: unmerges the one merged before, merges
  // the active one, and shows its system menu while it is maximised.
  void UpdateMDIChildMenu();
  HWND MergedMDIChild() const { return FMergedMDIChild; }
  // When assigned, it merges (AddItems true) instead of the manager's
  // copying of the child's main-menu links; on unmerging the manager still
  // removes every link of the child's items first.
  TdxBarMenuMergeEvent OnMenuMerge;
  // The Visible of the merged child's main-menu bar before it was hidden.
  bool SavedChildMainMenuVisible() const { return FSavedChildMainMenuVisible; }
  void SetSavedChildMainMenuVisible(bool value) { FSavedChildMainMenuVisible = value; }

  void DefineProperties(TFiler& filer) override;
  void ReadState(TReader& reader) override;
  // At design time the items named after the manager (its name followed
  // by a suffix) take the new name with the same suffix; an item whose
  // rename fails keeps its name.
  void SetName(const std::string& newName) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  // The items that depend on a list refresh, under the paint lock.
  void ImagesChanged(TImageListKind kind = TImageListKind::Images);
  // The owner form's window goes with the form: StoreInRegistry and
  // StoreInIniFile save the layout; a failing store is reported and does
  // not keep the other from running.
  void StoreLayoutOnDestroy();
  void FontChanged();
  void SetImageList(TCustomImageList*& field, TCustomImageList* value, TImageListKind kind);
  TChangeLink* LinkOf(TImageListKind kind) const;
  std::string FIniFileName, FRegistryPath;
  int32_t FHelpContext = 0;
  int FReadCount = 0;
  bool FScaled = true, FShowCloseButton = false, FFlatCloseButton = false, FAutoHideEmptyBars = false;
  std::unique_ptr<TBitmap> FHelpButtonGlyph;
  // Lays the main-menu bar's window out again (its caption buttons).
  void MainMenuChanged();
  // Placed docks without a colour of their own take the new dock colour.
  void DockColorsChanged();
  int FButtonArrowWidth = 11, FLargeButtonArrowWidth = 13, FWaitForDockingTime = 21;
  int FMostRecentItemsPercents = 95, FRecentItemsThreshold = 20;
  bool FLargeIcons = false, FAutoDockColor = true, FSunkenBorder = false;
  TColor FDockColor = clBtnFace, FImageListBkColor = clFuchsia;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FDisabledLargeImages = nullptr;

  TCustomForm* FOwnerForm = nullptr;
  bool FRegistered = false;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TdxBarManagerCategories> FCategories;
  std::vector<TdxBarItem*> FItems;
  std::vector<TdxBarGroup*> FGroups;
  TdxBarItemControl* FSelectedItemControl = nullptr;
  bool FMenusShowRecentItemsFirst = true, FShowFullMenusAfterDelay = true, FShowShortCutInHint = false;
  bool FShowHelpButton = false;
  std::vector<TdxDockControl*> FDockControls;
  std::vector<TdxBar*> FBarsHiddenByDockWindow;
  std::unique_ptr<TdxBars> FBars;
  std::unique_ptr<TdxBarPopupMenuLinks> FPopupMenuLinks;
  std::unique_ptr<TdxBarBackgrounds> FBackgrounds;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink, FHotImagesLink, FDisabledImagesLink, FLargeImagesLink,
      FDisabledLargeImagesLink;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  TdxBarManagerStyle FStyle = bmsEnhanced;
  bool FUseSystemFont = true;
  bool FAllowReset = true;
  bool FCanCustomize = true;
  bool FShowHint = true;
  TdxBarDockingStyles FNotDocking;
  TdxBarItemControlPainterClass FPainterClass = nullptr;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  int FGripOffset = 0, FGripAreaSize = 0, FMenuSeparatorIndent = 0;
  bool FApplyingSystemFont = false;
  bool FLockUpdate = false;
  bool FIsCustomizing = false;
  bool FDragging = false;
  TdxBarItem* FDraggedItem = nullptr;
  std::vector<HWND> FParkedMenuWindows;
  HWND FMergedMDIChild = nullptr;
  bool FMDIChildMaximized = false;
  bool FSavedChildMainMenuVisible = true;
  bool FOffice11ColorsRef = false;
  bool FOwnerActive = false;
  bool FHideFloatingBarsWhenInactive = true;
  bool FUpdatingFloatingBars = false;
  TdxBarMenuAnimations FMenuAnimations = maNone;
};

// The managers of the process, in creation order (each registers itself).
class TdxBarManagerList {
public:
  int GetCount() const { return TdxBarManager::ManagerCount(); }
  // nullptr outside the list.
  TdxBarManager* GetItem(int index) const { return TdxBarManager::Managers(index); }
  // The first manager being customized, or nullptr.
  TdxBarManager* GetCustomizingManager() const;
};
TdxBarManagerList& dxBarManagerList();

}  // namespace tarnel::bars
