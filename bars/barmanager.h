// The bar manager: the non-visual component of a form that owns its bars,
// items, categories and the four edge dock sites, and chooses the painter
// every bar and item of the form draws with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bars/itemcontrolpainter.h"
#include "platform/classes/component.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"

class TCustomForm;
class TCustomImageList;
class TChangeLink;
class TFont;
class TcxLookAndFeel;
class TdxBar;
class TdxBars;
class TdxBarItem;
class TdxDockControl;
class TdxBarPopupMenuLinks;

enum TdxBarManagerStyle : uint8_t { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
DECLARE_ENUM_INFO(TdxBarManagerStyle)
enum TdxBarDockingStyle : uint8_t { dsNone, dsLeft, dsTop, dsRight, dsBottom };
DECLARE_ENUM_INFO(TdxBarDockingStyle)
using TdxBarDockingStyles = TSet<TdxBarDockingStyle>;

// The category names, each with the visibility of the category and of its
// items. They stream as the strings plus two lists ("ItemsVisibles",
// "Visibles") with one entry per category.
class TdxBarManagerCategories : public TStringList {
  DECLARE_CLASS(TdxBarManagerCategories, TStringList)
public:
  TdxBarManagerCategories();
  void DefineProperties(TFiler& filer) override;
  bool Visible(int index) const;
  void SetVisible(int index, bool value);
  // The items-visible state of a category (an item-visible code: 2 always).
  int ItemsVisible(int index) const;
  void SetItemsVisible(int index, int value);

private:
  void SyncRecords() const;
  mutable std::vector<bool> FVisibles;
  mutable std::vector<int> FItemsVisibles;
};

using TdxBarClickItemEvent = TEventHandler<void(TObject* Sender, TdxBarItem* ClickedItem)>;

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
  bool IsCustomizing() const { return false; }

  // --- Published properties -------------------------------------------------------
  TdxBars* Bars() const { return FBars.get(); }
  void SetBars(TdxBars* value);
  TdxBarManagerCategories* Categories() const { return FCategories.get(); }
  void SetCategories(TStrings* value);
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
  TdxBarManagerStyle Style() const { return FStyle; }
  void SetStyle(TdxBarManagerStyle value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool value);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool value) { FAllowReset = value; }
  bool CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool value) { FCanCustomize = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; }
  TdxBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles value) { FNotDocking = value; }
  TdxBarClickItemEvent OnClickItem;

  // The four edge dock sites' sizes: left width, right width, top height,
  // bottom height (streamed as "DockControlHeights").
  int DockControlHeight(TdxBarDockingStyle side) const;
  void SetDockControlHeight(TdxBarDockingStyle side, int value);

  // --- Items --------------------------------------------------------------------------
  int GetItemCount() const { return static_cast<int>(FItems.size()); }
  // nullptr outside the list.
  TdxBarItem* GetItem(int index) const;
  TdxBarItem* FindItemByName(const std::string& name) const;
  TdxBar* FindBarByCaption(const std::string& caption) const;
  // Called by items as they join and leave the manager.
  void AddItem(TdxBarItem* item);
  void RemoveItem(TdxBarItem* item);

  // --- Dock sites -----------------------------------------------------------------------
  int GetDockControlCount() const { return static_cast<int>(FDockControls.size()); }
  TdxDockControl* GetDockControl(int index) const { return FDockControls[index]; }
  void AddDockControl(TdxDockControl* dock);
  void RemoveDockControl(TdxDockControl* dock);

  // --- Style and painter ----------------------------------------------------------------
  TdxBarManagerStyle GetEffectiveStyle() const;
  TdxBarItemControlPainterClass GetPainterClass() const { return FPainterClass; }
  // The glyph size and the default button size of the current painter.
  int GlyphSize() const { return 16; }
  int ButtonWidth() const { return FButtonWidth; }
  int ButtonHeight() const { return FButtonHeight; }
  // Re-reads the painter and metrics and repaints every bar.
  void StyleChanged();
  void RepaintAll();

  // Fires OnClickItem; an item's click calls it before its own handler.
  virtual void DoClickItem(TdxBarItem* item);

  // The manager of a form, or nullptr.
  static TdxBarManager* ManagerOfForm(const TCustomForm* form);

  void DefineProperties(TFiler& filer) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  void ImagesChanged();

  TCustomForm* FOwnerForm = nullptr;
  bool FRegistered = false;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TdxBarManagerCategories> FCategories;
  std::vector<TdxBarItem*> FItems;
  std::vector<TdxDockControl*> FDockControls;
  std::unique_ptr<TdxBars> FBars;
  std::unique_ptr<TdxBarPopupMenuLinks> FPopupMenuLinks;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  TdxBarManagerStyle FStyle = bmsEnhanced;
  bool FUseSystemFont = true;
  bool FAllowReset = true;
  bool FCanCustomize = true;
  bool FShowHint = true;
  TdxBarDockingStyles FNotDocking;
  TdxBarItemControlPainterClass FPainterClass = nullptr;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FApplyingSystemFont = false;
};
