// Bars: a tool bar's settings (caption, docking, row, position, its item
// links) and the manager's collection of them, which also owns the four
// dock sites along the owner form's edges.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "bars/manager/barmanager.h"
#include "platform/classes/collection.h"
#include "platform/classes/shortcuts.h"
#include "bars/namespace.h"

class TBitmap;
class TFont;

namespace tarnel::bars {

class TdxBarControl;

enum TdxBarBorderStyle : uint8_t { bbsNone, bbsSingle };
DECLARE_ENUM_INFO(TdxBarBorderStyle)
class TdxBarDockControl;
class TdxBarItemLinks;

class TdxBar : public TCollectionItem {
  DECLARE_CLASS(TdxBar, TCollectionItem)
public:
  explicit TdxBar(TCollection* collection);
  ~TdxBar() override;

  TdxBarManager* BarManager() const;
  // The window of the bar while it is shown, else nullptr.
  TdxBarControl* Control() const { return FControl; }

  const std::string& Caption() const { return FCaption; }
  // Refused (silently) when another bar of the manager has the caption;
  // a bar without a Name takes the caption as its name (made unique).
  void SetCaption(const std::string& value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& value) { FName = value; }
  // While the manager loads, docking and visibility are only remembered and
  // applied by the manager's Loaded.
  // A bar in a placed dock takes that dock's style.
  TdxBarDockingStyle DockingStyle() const;
  void SetDockingStyle(TdxBarDockingStyle value);
  // The placed dock's style when the bar returns to one.
  TdxBarDockingStyle DockedDockingStyle() const;
  void SetDockedDockingStyle(TdxBarDockingStyle value) { FDockedDockingStyle = value; }
  TdxBarDockControl* DockControl() const { return FDockControl; }
  void SetDockControl(TdxBarDockControl* value);
  int DockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(int value);
  int DockedTop() const { return FDockedTop; }
  void SetDockedTop(int value);
  int FloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(int value) { FFloatLeft = value; }
  int FloatTop() const { return FFloatTop; }
  void SetFloatTop(int value) { FFloatTop = value; }
  int FloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(int value) { FFloatClientWidth = value; }
  int FloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(int value) { FFloatClientHeight = value; }
  int Row() const { return FRow; }
  void SetRow(int value) { FRow = value < 0 ? 0 : value; }
  bool OneOnRow() const { return FOneOnRow; }
  void SetOneOnRow(bool value) { FOneOnRow = value; }
  bool WholeRow() const { return FWholeRow; }
  // A docked bar with a window docks again (it gets or leaves a row of
  // its own).
  void SetWholeRow(bool value);
  bool UseOwnFont() const { return FUseOwnFont; }
  // Off: the bar takes the manager's font again.
  void SetUseOwnFont(bool value);
  bool AllowClose() const { return FAllowClose; }
  void SetAllowClose(bool value);
  bool IsMainMenu() const { return FIsMainMenu; }
  // On: the manager's main menu so far stops being one, and this bar
  // takes WholeRow and MultiLine; off: it gives both up.
  void SetIsMainMenu(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Settings customizing, floating and menus read; kept here.
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool value) { FAllowCustomizing = value; }
  bool AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(bool value);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool value) { FAllowReset = value; }
  TdxBarBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TdxBarBorderStyle value);
  bool Hidden() const { return FHidden; }
  void SetHidden(bool value) { FHidden = value; }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles value) { FNotDocking = value; }
  bool RotateWhenVertical() const { return FRotateWhenVertical; }
  // Rebuilds the window: captioned items change their shape on a vertical bar.
  void SetRotateWhenVertical(bool value);
  bool ShowMark() const { return FShowMark; }
  void SetShowMark(bool value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  bool UseRecentItems() const { return FUseRecentItems; }
  // Copied into the links' own switch.
  void SetUseRecentItems(bool value);
  bool UseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(bool value);
  int AlphaBlendValue() const { return FAlphaBlendValue; }
  // Below 255 a floating bar's window is translucent.
  void SetAlphaBlendValue(int value);
  // Where the bar goes when docked again; a site of another manager is ignored.
  TdxBarDockControl* DockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TdxBarDockControl* value);
  // The bar's font: the manager's, until the bar's own is changed (which
  // turns UseOwnFont on); stored only with UseOwnFont.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  // The manager's font changed: a bar without its own takes it.
  void ManagerFontChanged();
  // Tiled behind the items instead of the manager's bar background.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* value);
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* value);

  // The dock site the bar shows in when docked: its DockControl, else the
  // manager's edge site for its docking style.
  TdxDockControl* RealDockControl() const;
  // Applies what was read while loading (the manager's Loaded calls it);
  // the bar then counts as coming from the form resource.
  void RestoreAfterLoad();
  bool FromResource() const { return FFromResource; }

  // --- Derived answers ------------------------------------------------------------------
  // AllowClose, not the main menu, and the window (if any) lets it close.
  bool CanClose() const;
  // The bar came from the form resource and may be reset.
  bool CanReset() const;
  // No border, docked at the bottom, taking its whole row.
  bool IsStatusBarLike() const;
  // A status-bar-like bar with SizeGrip on a form that is not maximised,
  // whose window (if any) sits at the bottom of its parents' client areas
  // up to the form.
  bool IsSizeGripVisible() const;
  // The room the bar's frame takes around its items, across and along the
  // window, for a docking style (dsNone: floating).
  int GetBorderWidth(TdxBarDockingStyle style) const;
  int GetBorderHeight(TdxBarDockingStyle style) const;
  // Docks with the style, or into the placed site (an edge site counts as
  // none): used by assigning and by the layout storage.
  void ChangeDocking(TdxBarDockingStyle style, TdxBarDockControl* dockControl);
  using TCollectionItem::Assign;
  void Assign(TPersistent* source) override;
  // Back to the bar of the same index in the owner form's own resource:
  // its links (and those of the sub-items they open, by item name) with
  // their recent-use flags, or, with the manager's UseFullReset, every
  // setting; OnBarBeforeReset and OnBarAfterReset around it. Nothing
  // without such a bar.
  void Reset();
  // Asks first (OK and Cancel, the application's title as caption).
  void ResetWithConfirmation();
  // Hidden by the manager because a category left it no available link
  // (AutoHideEmptyBars); SetVisible clears the mark.
  bool HiddenBecauseEmpty() const { return FHiddenBecauseEmpty; }
  void SetHiddenBecauseEmpty(bool value) { FHiddenBecauseEmpty = value; }
  // While locked the window does not lay out; unlocking rebuilds it.
  bool LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(bool value);
  // The manager's lock of docked bars: the flag alone.
  void SetLockUpdateDirect(bool value) { FLockUpdate = value; }
  // The window rebuilds its item controls (links changed).
  void RebuildControl();
  // A floating window is owned by the form's window and goes when the
  // system destroys that (the form's window recreated): a visible bar
  // whose window went makes a new one, owned by the form's new window.
  void RestoreLostWindow();
  // Runs the first item of the bar's links with the shortcut; true when
  // one ran.
  bool ShortCutHandler(TShortCut shortCut) const;
  std::string GetDisplayName() const override;
  // A bar the library makes for a window of its own (the quick
  // customization window's): in Bars while the window lives, but never
  // written with the form nor into a stored layout, where it would come
  // back as a stray bar.
  bool Internal() const { return FInternal; }
  void SetInternal(bool value) { FInternal = value; }
  bool IsStored() const override { return !FInternal; }
  // The window tells its bar it is going (its dock site may free it).
  void ControlDestroyed(TdxBarControl* control) {
    if (FControl == control) FControl = nullptr;
  }

private:
  void UpdateShowing();
  // A window about to go writes its place back into the bar.
  void StorePosition();
  void FontChanged();
  std::string FCaption, FName;
  TdxBarDockingStyle FDockingStyle = dsNone;
  TdxBarDockingStyle FDockedDockingStyle = dsTop;
  TdxBarDockControl* FDockControl = nullptr;
  int FDockedLeft = 0, FDockedTop = 0;
  int FFloatLeft = 0, FFloatTop = 0, FFloatClientWidth = 0, FFloatClientHeight = 0;
  int FRow = 0;
  bool FOneOnRow = false, FWholeRow = false, FUseOwnFont = false, FAllowClose = true, FIsMainMenu = false;
  bool FVisible = false;
  bool FInternal = false;
  // Values read while the manager was loading.
  bool FLoadedVisible = false;
  TdxBarDockingStyle FLoadedDockingStyle = dsNone;
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  TdxBarControl* FControl = nullptr;
  bool FAllowCustomizing = true, FAllowQuickCustomizing = true, FAllowReset = true, FHidden = false;
  bool FMultiLine = false, FRotateWhenVertical = true, FShowMark = true, FSizeGrip = true;
  bool FUseRecentItems = true, FUseRestSpace = false;
  int FAlphaBlendValue = 255;
  TdxBarBorderStyle FBorderStyle = bbsSingle;
  TdxBarDockingStyles FNotDocking;
  TdxBarDockControl* FDockedDockControl = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  bool FFromResource = false, FFontResetting = false, FLockUpdate = false, FHiddenBecauseEmpty = false;
};

// The first bar of the manager with exactly that Name, or nullptr.
TdxBar* dxBarFindBarByName(const TdxBarManager* manager, const std::string& name);

class TdxBars : public TOwnedCollection {
  DECLARE_CLASS(TdxBars, TOwnedCollection)
public:
  // Creates the four edge dock sites on the manager's owner form.
  explicit TdxBars(TdxBarManager* manager);
  ~TdxBars() override;
  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBar* Items(int index) const;
  TdxBar* Add();
  // `base` followed by the smallest number 1, 2, ... that no bar has as
  // its name.
  std::string GetUniqueBarName(const std::string& base) const;
  // Changes of bars never run the collection's own update.
  void Update(TCollectionItem* item) override;
  // The edge dock site of a side (dsLeft..dsBottom), nullptr when freed.
  TdxDockControl* DockControls(TdxBarDockingStyle side) const;
  // The manager forgets a dock site that was freed from outside.
  void ForgetDockControl(TdxDockControl* dock);
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }

private:
  TdxBarManager* FBarManager;
  TdxDockControl* FDockControls[5] = {};
  bool FLoading = false;
};

}  // namespace tarnel::bars
