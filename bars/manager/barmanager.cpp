// The bar manager: owner check, registration, streaming and loading, style
// and painter choice, items and dock sites.
#include "bars/manager/barmanager.h"

#include "bars/painters/barbackgrounds.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/items/bargroup.h"
#include "bars/itemcontrols/barhint.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/popups/barpopupmenulinks.h"
#include "bars/manager/barhooks.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/toolbars/dockcontrol.h"
#include "bars/painters/itemcontrolpainteroffice11.h"
#include "bars/painters/itemcontrolpainterxp.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/classes/filer.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/win32.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// The first two texts are thrown by the constructor before the manager registers itself. The third
// names the category that a list made outside loading starts with, and that Delete adds after
// removing the last one.
RESOURCESTRING(dxSBAR_WANTTFORMOWNER, "TdxBarManager should have as its Owner - TForm (TCustomForm)")
RESOURCESTRING(dxSBAR_ONLYONEMANAGER, "A Form should contain only a single TdxBarManager")
RESOURCESTRING(dxSBAR_DEFAULTCATEGORYNAME, "Default")

IMPLEMENT_ENUM_INFO(TdxBarManagerStyle, "bmsStandard", "bmsEnhanced", "bmsFlat", "bmsXP", "bmsOffice11",
                    "bmsUseLookAndFeel")
IMPLEMENT_ENUM_INFO(TdxBarDockingStyle, "dsNone", "dsLeft", "dsTop", "dsRight", "dsBottom")
IMPLEMENT_ENUM_INFO(TdxBarMenuAnimations, "maNone", "maRandom", "maUnfold", "maSlide", "maFade")

namespace {
// Every live manager, in creation order.
std::vector<TdxBarManager*>& ManagerList() {
  // A function-local static is built on first use, so it is ready even for a manager created
  // during static initialisation.
  static std::vector<TdxBarManager*> list;
  return list;
}
} // namespace

// --- TdxBarManagerCategories ---------------------------------------------------------------

struct TdxBarManagerCategories::TRecord : TObject {
  // Hangs on a category's object slot and is made only when a state is first set; a category
  // without one counts as ivAlways and visible. LoadedItemsVisible waits, marked by HasLoaded,
  // until Loaded can apply it to the items.
  TdxBarItemVisible ItemsVisible = ivAlways;
  TdxBarItemVisible LoadedItemsVisible = ivAlways;
  bool HasLoaded = false;
  bool Visible = true;
};

IMPLEMENT_CLASS(TdxBarManagerCategories)

TdxBarManagerCategories::TdxBarManagerCategories(TdxBarManager* manager) : FBarManager(manager) {
  if (!manager->IsLoading()) Add(cxGetResourceString(dxSBAR_DEFAULTCATEGORYNAME));
}

TdxBarManagerCategories::~TdxBarManagerCategories() {
  // The records belong to this class, so it deletes them by hand here, in Clear and in Delete.
  for (int i = 0; i < Count(); ++i) delete Objects(i);
}

// Returns null for an index out of range, and for a category with no record unless create is set.
// The const_cast lets const readers share this path; they pass create as false and change nothing.
TdxBarManagerCategories::TRecord* TdxBarManagerCategories::Record(int index, bool create) const {
  if (index < 0 || index >= Count()) return nullptr;
  auto* record = static_cast<TRecord*>(Objects(index));
  if (!record && create) {
    record = new TRecord;
    const_cast<TdxBarManagerCategories*>(this)->SetObjects(index, record);
  }
  return record;
}

void TdxBarManagerCategories::Clear() {
  for (int i = 0; i < Count(); ++i) delete Objects(i);
  TStringList::Clear();
}

void TdxBarManagerCategories::ReassignItems(int from, int to) {
  // A target equal to Count() is let through: Insert shifts the last category's items to a place
  // that exists only once the new name is in.
  if (from < 0 || from >= Count() || to < 0) return;
  std::vector<TdxBarItem*> items;
  FBarManager->CollectCategoryItems(from, items);
  for (TdxBarItem* item : items) item->SetCategoryDirect(to);
}

// Deletes the category together with its items, then lowers the items of later categories by one
// so that their numbers keep matching list positions. With categories A, B, C, deleting B moves
// the items of 2 to 1. During a Move only the list step runs, since Move has renumbered the items
// already.
void TdxBarManagerCategories::Delete(int index) {
  if (FMoving || index < 0 || index >= Count()) {
    TStringList::Delete(index);
    return;
  }
  std::vector<TdxBarItem*> items;
  FBarManager->CollectCategoryItems(index, items);
  for (TdxBarItem* item : items) delete item;
  // Ascending order matters: category j - 1 is already empty when the items of j arrive, so no two
  // groups merge.
  for (int j = index + 1; j < Count(); ++j) ReassignItems(j, j - 1);
  delete Objects(index);
  TStringList::Delete(index);
  if (Count() == 0) Add(cxGetResourceString(dxSBAR_DEFAULTCATEGORYNAME));
}

void TdxBarManagerCategories::Insert(int index, const std::string& s) {
  // Counts down so that items land on a number already vacated: inserting at 1 into three
  // categories moves 2 to 3, then 1 to 2. Going up would merge 1 with 2 and carry both on. Adding
  // at the end shifts nothing.
  if (!FMoving && index >= 0 && index < Count())
    for (int j = Count() - 1; j >= index; --j) ReassignItems(j, j + 1);
  TStringList::Insert(index, s);
}

void TdxBarManagerCategories::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= Count() || index2 < 0 || index2 >= Count()) {
    TStringList::Exchange(index1, index2);  // raises the list's index error
    return;
  }
  // Both groups are gathered before either is changed; otherwise the items just moved to index2
  // would be collected with the second group and sent straight back.
  std::vector<TdxBarItem*> first, second;
  FBarManager->CollectCategoryItems(index1, first);
  FBarManager->CollectCategoryItems(index2, second);
  for (TdxBarItem* item : first) item->SetCategory(index2);
  for (TdxBarItem* item : second) item->SetCategory(index1);
  TStringList::Exchange(index1, index2);
}

// Moves a category and renumbers the items to match. From 0 to 2 with three categories, the items
// of 0 are parked, those of 1 go to 0 and those of 2 to 1, then the parked ones get 2.
void TdxBarManagerCategories::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex || curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count()) {
    if (curIndex != newIndex) TStringList::Move(curIndex, newIndex);
    return;
  }
  std::vector<TdxBarItem*> moving;
  FBarManager->CollectCategoryItems(curIndex, moving);
  // A negative number is no category's index, so the parked items stay out of the ReassignItems
  // calls that follow.
  for (TdxBarItem* item : moving) item->SetCategoryDirect(-1000);
  if (curIndex < newIndex)
    for (int j = curIndex + 1; j <= newIndex; ++j) ReassignItems(j, j - 1);
  else
    for (int j = curIndex - 1; j >= newIndex; --j) ReassignItems(j, j + 1);
  for (TdxBarItem* item : moving) item->SetCategoryDirect(newIndex);
  // With FMoving set, any Delete or Insert that the base Move makes on this object changes only
  // the list; without it Delete would destroy the category's items. The catch resets the flag so
  // that later deletes work in full.
  FMoving = true;
  try {
    TStringList::Move(curIndex, newIndex);
  } catch (...) {
    FMoving = false;
    throw;
  }
  FMoving = false;
}

void TdxBarManagerCategories::DefineProperties(TFiler& filer) {
  TStringList::DefineProperties(filer);
  // Values beyond the categories present are read and dropped; categories
  // beyond the values keep their defaults.
  filer.DefineProperty(
      "ItemsVisibles",
      [this](TReader& reader) {
        reader.ReadListBegin();
        for (int i = 0; !reader.EndOfList(); ++i) {
          int value = reader.ReadInteger();
          if (value < ivNever || value > ivAlways)
            reader.Error(Format("category %d: items-visible state %d out of range", {i, value}));
          // While the manager loads, this only notes the state in the record; the visibility flags
          // below take effect at once, as they touch no items.
          FBarManager->SetCategoryItemsVisible(i, static_cast<TdxBarItemVisible>(value));
        }
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int i = 0; i < Count(); ++i) writer.WriteInteger(FBarManager->GetCategoryItemsVisible(i));
        writer.WriteListEnd();
      },
      true);
  filer.DefineProperty(
      "Visibles",
      [this](TReader& reader) {
        reader.ReadListBegin();
        for (int i = 0; !reader.EndOfList(); ++i) FBarManager->SetCategoryVisible(i, reader.ReadBoolean());
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int i = 0; i < Count(); ++i) writer.WriteBoolean(FBarManager->GetCategoryVisible(i));
        writer.WriteListEnd();
      },
      true);
}

// --- TdxBarManager -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarManager) {
  using M = TdxBarManager;
  // A value equal to its Default is left out of the stream, so each Default has to match what a
  // fresh manager holds; otherwise a saved manager would come back with another value.
  p.Property("AllowCallFromAnotherForm", &M::AllowCallFromAnotherForm, &M::SetAllowCallFromAnotherForm).Default(false);
  p.Property("AllowReset", &M::AllowReset, &M::SetAllowReset).Default(true);
  p.Property("AlwaysMerge", &M::AlwaysMerge, &M::SetAlwaysMerge).Default(false);
  p.Property("AlwaysSaveText", &M::AlwaysSaveText, &M::SetAlwaysSaveText).Default(false);
  p.Property("AutoDockColor", &M::AutoDockColor, &M::SetAutoDockColor).Default(true);
  p.Property("AutoHideEmptyBars", &M::AutoHideEmptyBars, &M::SetAutoHideEmptyBars).Default(false);
  p.Property("Scaled", &M::Scaled, &M::SetScaled).Default(true);
  p.Property("Backgrounds", &M::Backgrounds, &M::SetBackgrounds);
  p.Property("Bars", &M::Bars, &M::SetBars);
  p.Property("ButtonArrowWidth", &M::ButtonArrowWidth, &M::SetButtonArrowWidth).Default(11);
  p.Property("CanCustomize", &M::CanCustomize, &M::SetCanCustomize).Default(true);
  p.Property("Categories", &M::Categories, &M::SetCategories);
  // SetDockColor switches AutoDockColor off, so the colour is stored only when it was set by hand;
  // otherwise reading a form back would end the automatic colour.
  p.Property("DockColor", &M::DockColor, &M::SetDockColor)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<M*>(o)->AutoDockColor(); }));
  p.Property("FlatCloseButton", &M::FlatCloseButton, &M::SetFlatCloseButton).Default(false);
  p.Property("Font", &M::Font, &M::SetFont);
  p.Property("HelpButtonGlyph", &M::HelpButtonGlyph, &M::SetHelpButtonGlyph)
      .Stored(std::function<bool(TObject*)>([](TObject* o) { return !static_cast<M*>(o)->HelpButtonGlyph()->Empty(); }));
  p.Property("HelpContext", &M::HelpContext, &M::SetHelpContext).Default(0);
  p.Property("HideFloatingBarsWhenInactive", &M::HideFloatingBarsWhenInactive, &M::SetHideFloatingBarsWhenInactive)
      .Default(true);
  p.Property("HotImages", &M::HotImages, &M::SetHotImages);
  p.Property("ImageListBkColor", &M::ImageListBkColor, &M::SetImageListBkColor).Default(clFuchsia);
  p.Property("Images", &M::Images, &M::SetImages);
  p.Property("DisabledImages", &M::DisabledImages, &M::SetDisabledImages);
  p.Property("DisabledLargeImages", &M::DisabledLargeImages, &M::SetDisabledLargeImages);
  p.Property("IniFileName", &M::IniFileName, &M::SetIniFileName);
  p.Property("LargeImages", &M::LargeImages, &M::SetLargeImages);
  p.Property("LargeButtonArrowWidth", &M::LargeButtonArrowWidth, &M::SetLargeButtonArrowWidth).Default(13);
  p.Property("LargeIcons", &M::LargeIcons, &M::SetLargeIcons).Default(false);
  p.Property("LookAndFeel", &M::LookAndFeel, &M::SetLookAndFeel);
  p.Property("MenusShowRecentItemsFirst", &M::MenusShowRecentItemsFirst, &M::SetMenusShowRecentItemsFirst)
      .Default(true);
  p.Property("MenuAnimations", &M::MenuAnimations, &M::SetMenuAnimations).Default(maNone);
  p.Property("MostRecentItemsPercents", &M::MostRecentItemsPercents, &M::SetMostRecentItemsPercents).Default(95);
  p.Property("NotDocking", &M::NotDocking, &M::SetNotDocking).Default(TdxBarDockingStyles{});
  p.Property("PopupMenuLinks", &M::PopupMenuLinks, &M::SetPopupMenuLinks);
  p.Property("RegistryPath", &M::RegistryPath, &M::SetRegistryPath);
  p.Property("ShowCloseButton", &M::ShowCloseButton, &M::SetShowCloseButton).Default(false);
  p.Property("ShowFullMenusAfterDelay", &M::ShowFullMenusAfterDelay, &M::SetShowFullMenusAfterDelay).Default(true);
  p.Property("ShowHelpButton", &M::ShowHelpButton, &M::SetShowHelpButton).Default(false);
  p.Property("ShowHint", &M::ShowHint, &M::SetShowHint).Default(true);
  p.Property("ShowHintForDisabledItems", &M::ShowHintForDisabledItems, &M::SetShowHintForDisabledItems)
      .Default(true);
  p.Property("ShowShortCutInHint", &M::ShowShortCutInHint, &M::SetShowShortCutInHint).Default(false);
  p.Property("StoreInIniFile", &M::StoreInIniFile, &M::SetStoreInIniFile).Default(false);
  p.Property("StoreInRegistry", &M::StoreInRegistry, &M::SetStoreInRegistry).Default(false);
  p.Property("StretchGlyphs", &M::StretchGlyphs, &M::SetStretchGlyphs).Default(true);
  p.Property("Style", &M::Style, &M::SetStyle).Default(bmsEnhanced);
  p.Property("SunkenBorder", &M::SunkenBorder, &M::SetSunkenBorder).Default(false);
  p.Property("UseF10ForMenu", &M::UseF10ForMenu, &M::SetUseF10ForMenu).Default(true);
  p.Property("UseFullReset", &M::UseFullReset, &M::SetUseFullReset).Default(false);
  // Assigning Font reaches FontChanged, which clears this flag, so a reader that applies values in
  // this order has to set UseSystemFont after Font.
  p.Property("UseSystemFont", &M::UseSystemFont, &M::SetUseSystemFont);
  p.Property("WaitForDockingTime", &M::WaitForDockingTime, &M::SetWaitForDockingTime).Default(21);
  p.Event("OnClickItem", &M::OnClickItem);
  p.Event("OnDocking", &M::OnDocking);
  p.Event("OnBarAdd", &M::OnBarAdd);
  p.Event("OnBarAfterReset", &M::OnBarAfterReset);
  p.Event("OnBarBeforeReset", &M::OnBarBeforeReset);
  p.Event("OnBarClose", &M::OnBarClose);
  p.Event("OnBarDelete", &M::OnBarDelete);
  p.Event("OnBarDockingStyleChange", &M::OnBarDockingStyleChange);
  p.Event("OnCloseButtonClick", &M::OnCloseButtonClick);
  p.Event("OnHelpButtonClick", &M::OnHelpButtonClick);
  p.Event("OnHideCustomizingForm", &M::OnHideCustomizingForm);
  p.Event("OnMenuMerge", &M::OnMenuMerge);
  p.Event("OnShowCustomizingForm", &M::OnShowCustomizingForm);
  p.Event("OnShowCustomizingPopup", &M::OnShowCustomizingPopup);
  p.Event("OnShowToolbarsPopup", &M::OnShowToolbarsPopup);
  p.Event("OnBarVisibleChange", &M::OnBarVisibleChange);
  p.Event("OnItemLinkAdd", &M::OnItemLinkAdd);
  p.Event("OnItemLinkChange", &M::OnItemLinkChange);
  p.Event("OnItemLinkDelete", &M::OnItemLinkDelete);
}

// Registers the manager with its form and builds its parts. Both refusals come before the push to
// ManagerList, so a refused manager leaves no trace there. A null owner falls back to the
// application's main form; with no form at all the first exception is thrown.
TdxBarManager::TdxBarManager(TComponent* owner) : TComponent(owner) {
  TComponent* formOwner = owner;
  if (!formOwner && Application) formOwner = Application->MainForm();
  auto* form = dynamic_cast<TCustomForm*>(formOwner);
  if (!form) throw Exception(cxGetResourceString(dxSBAR_WANTTFORMOWNER));
  if (ManagerOfForm(form)) throw Exception(cxGetResourceString(dxSBAR_ONLYONEMANAGER));
  FOwnerForm = form;
  ManagerList().push_back(this);
  FRegistered = true;
  dxBarHooksManagerAdded();
  FFont = std::make_unique<TFont>();
  // The callbacks set here can fire while later parts are still missing, which is why FontChanged,
  // StyleChanged and RepaintAll test FBars before using it.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FHelpButtonGlyph = std::make_unique<TBitmap>();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { StyleChanged(); };
  FCategories = std::make_unique<TdxBarManagerCategories>(this);
  for (auto [link, kind] : {std::pair{&FImagesLink, TImageListKind::Images},
                            std::pair{&FHotImagesLink, TImageListKind::HotImages},
                            std::pair{&FDisabledImagesLink, TImageListKind::DisabledImages},
                            std::pair{&FLargeImagesLink, TImageListKind::LargeImages},
                            std::pair{&FDisabledLargeImagesLink, TImageListKind::DisabledLargeImages}}) {
    *link = std::make_unique<TChangeLink>();
    (*link)->OnChange = [this, kind = kind](TObject*) {
      // kind is copied into the lambda, since the loop variable is gone by the time an image list
      // changes.
      if (!IsLoading()) ImagesChanged(kind);
    };
  }
  // A theme switched on or off may change the painter.
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = [this] { StyleChanged(); };
  FBars = std::make_unique<TdxBars>(this);
  FPopupMenuLinks = std::make_unique<TdxBarPopupMenuLinks>(this);
  FBackgrounds = std::make_unique<TdxBarBackgrounds>(this);
  // Comes last, so that the painter and the sizes taken from it are set once the bars, links and
  // backgrounds exist.
  StyleChanged();
}

// Takes the manager apart step by step: customizing, hints and the theme and image callbacks stop
// first, then popup links, bars and items are deleted. The manager leaves ManagerList only after
// that, so code run by those deletions can still find it.
TdxBarManager::~TdxBarManager() {
  if (!FRegistered) return;  // the constructor refused the owner: nothing of ours exists
  // Its customizing window goes first: it holds the manager.
  if (FIsCustomizing) SetCustomizingMode(false);
  // With csDestroying set, SetImageList no longer passes changes on to items that are about to go.
  SetComponentStateFlag(csDestroying, true);
  dxBarHintManagerGone(this);
  HideActiveBarControl();
  FThemeNotificator.reset();
  // The image lists can outlive the manager and would otherwise keep pointers to change links that
  // go with it.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FHotImages) FHotImages->UnRegisterChanges(FHotImagesLink.get());
  if (FDisabledImages) FDisabledImages->UnRegisterChanges(FDisabledImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  if (FDisabledLargeImages) FDisabledLargeImages->UnRegisterChanges(FDisabledLargeImagesLink.get());
  FPopupMenuLinks.reset();
  FBars.reset();
  while (!FItems.empty()) delete FItems.back();  // items leave the list as they go
  // Groups stay with their form; they only forget the manager.
  for (TdxBarGroup* group : std::vector<TdxBarGroup*>(FGroups)) group->SetBarManager(nullptr);
  if (FOffice11ColorsRef) dxOffice11ReleaseColorsRef();
  auto& list = ManagerList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  dxBarHooksManagerRemoved();
  // A drag destroys the menu windows it parked as it ends; none outlives
  // the manager should it go first.
  for (HWND parked : FParkedMenuWindows) DestroyWindow(parked);
}

int TdxBarManager::ManagerCount() { return static_cast<int>(ManagerList().size()); }

TdxBarManager* TdxBarManager::Managers(int index) {
  return index >= 0 && index < ManagerCount() ? ManagerList()[static_cast<size_t>(index)] : nullptr;
}

bool TdxBarManager::IsLoading() const { return ComponentState().Contains(csLoading); }
bool TdxBarManager::IsDestroying() const { return ComponentState().Contains(csDestroying); }

// The constructor refuses a second manager on a form, so the first match is the only one.
TdxBarManager* TdxBarManager::ManagerOfForm(const TCustomForm* form) {
  for (TdxBarManager* m : ManagerList())
    if (m->FOwnerForm == form) return m;
  return nullptr;
}

void TdxBarManager::SetBars(TdxBars* value) { FBars->Assign(value); }
void TdxBarManager::SetBackgrounds(TdxBarBackgrounds* value) { FBackgrounds->Assign(value); }
void TdxBarManager::SetPopupMenuLinks(TdxBarPopupMenuLinks* value) { FPopupMenuLinks->Assign(value); }
void TdxBarManager::SetCategories(TStrings* value) { FCategories->Assign(value); }
void TdxBarManager::SetFont(TFont* value) { FFont->Assign(value); }

// Runs on changes to FFont, whether made from outside or by UpdateSystemFont. FApplyingSystemFont
// tells the two apart: a change made by UpdateSystemFont must not clear FUseSystemFont or start
// UpdateSystemFont again, and it leaves the repaint to that method.
void TdxBarManager::FontChanged() {
  if (!FApplyingSystemFont) {
    // A font set from outside ends following the system's; a scaled font
    // keeps the system menu font's height.
    FUseSystemFont = false;
    // FUseSystemFont is already false here, so UpdateSystemFont only adjusts the height and the
    // new typeface stays.
    if (Scaled()) UpdateSystemFont();
  }
  // Bars without a font of their own follow.
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ManagerFontChanged();
  if (!FApplyingSystemFont) RepaintAll();
}

// Switching on fits the height at once; switching off keeps the current height. A font that
// follows the system takes the whole menu font anyway, so nothing is done for it.
void TdxBarManager::SetScaled(bool value) {
  if (FScaled == value) return;
  FScaled = value;
  if (value && !FUseSystemFont) UpdateSystemFont();
}

void TdxBarManager::SetShowCloseButton(bool value) {
  if (FShowCloseButton == value) return;
  FShowCloseButton = value;
  MainMenuChanged();
}

void TdxBarManager::SetFlatCloseButton(bool value) {
  if (FFlatCloseButton == value) return;
  FFlatCloseButton = value;
  MainMenuChanged();
}

void TdxBarManager::MainMenuChanged() {
  TdxBarControl* control = GetMainMenuControl();
  if (!control) return;
  // The rebuild replaces the bar's item controls, so a selection within this bar is dropped before
  // its pointer goes stale.
  if (FSelectedItemControl && control->HasControl(FSelectedItemControl)) FSelectedItemControl = nullptr;
  control->Bar()->RebuildControl();
}

void TdxBarManager::SetHelpButtonGlyph(TBitmap* value) {
  FHelpButtonGlyph->Assign(value);
  dxBarCustomizingFormHelpButtonChanged(this);
}

void TdxBarManager::SetShowHelpButton(bool value) {
  FShowHelpButton = value;
  dxBarCustomizingFormHelpButtonChanged(this);
}

TdxBarControl* TdxBarManager::GetMainMenuControl() const {
  TdxBar* bar = MainMenuBar();
  return bar ? bar->Control() : nullptr;
}

bool TdxBarManager::IsKeyboardModeActive() const {
  TCustomdxBarControl* active = TCustomdxBarControl::ActiveBarControl();
  // IsAlive is asked before BarManager() is called, so a control that has gone is not touched.
  return active && TCustomdxBarControl::IsAlive(active) && active->BarManager() == this;
}

int TdxBarManager::GetFloatingBarBorderWidth() const { return FPainterClass->GetFloatingFrameWidth(); }
int TdxBarManager::GetFloatingBarBorderHeight() const { return FPainterClass->GetFloatingFrameHeight(); }

// Picks a window by rank: the customizing form's while customizing, else the application's if
// visible, else the owner form's. The forms are asked for HandleAllocated first, as reading Handle
// can create a window. Null means that none of them is available.
HWND TdxBarManager::GetCaptureWindow() const {
  if (FIsCustomizing)
    if (TCustomForm* form = dxBarGetCustomizingForm(); form && form->HandleAllocated()) return form->Handle();
  if (Application && Application->Handle() && IsWindowVisible(Application->Handle())) return Application->Handle();
  return FOwnerForm && FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
}

// At design time, renaming the manager also renames the items whose names begin with its old one:
// when BarManager1 becomes Main, BarManager1Button2 becomes MainButton2. The match ignores case,
// needs at least one character after the prefix, and takes only items with the manager's own
// owner.
void TdxBarManager::SetName(const std::string& newName) {
  std::string old = Name();
  TComponent::SetName(newName);
  if (!ComponentState().Contains(csDesigning) || old == newName || old.empty()) return;
  for (TdxBarItem* item : std::vector<TdxBarItem*>(FItems)) {
    const std::string& name = item->Name();
    if (item->Owner() != Owner() || name.size() <= old.size() || !SameText(name.substr(0, old.size()), old)) continue;
    try {
      item->SetName(newName + name.substr(old.size()));
    } catch (const EComponentError&) {
      // A name taken already: the item keeps its own.
    }
  }
}

void TdxBarManager::ReadState(TReader& reader) {
  TComponent::ReadState(reader);
  ++FReadCount;
}

void TdxBarManager::DoBarAfterReset(TdxBar* bar) {
  if (OnBarAfterReset) OnBarAfterReset(this, bar);
}
void TdxBarManager::DoBarBeforeReset(TdxBar* bar) {
  if (OnBarBeforeReset) OnBarBeforeReset(this, bar);
}
void TdxBarManager::DoBarClose(TdxBar* bar) {
  if (OnBarClose) OnBarClose(this, bar);
}
void TdxBarManager::DoBarDockingStyleChange(TdxBar* bar) {
  // Style changes made while the bars are being restored are not reported to the handler.
  if (FBars && FBars->Loading()) return;
  if (OnBarDockingStyleChange) OnBarDockingStyleChange(this, bar);
}
void TdxBarManager::DoCloseButtonClick() {
  if (OnCloseButtonClick) OnCloseButtonClick(this);
}
void TdxBarManager::DoHelpButtonClick() {
  if (OnHelpButtonClick) OnHelpButtonClick(this);
}
void TdxBarManager::DoShowCustomizingPopup(TdxBarItemLinks* links) {
  if (OnShowCustomizingPopup) OnShowCustomizingPopup(this, links);
}
void TdxBarManager::DoShowToolbarsPopup(TdxBarItemLinks* links) {
  if (OnShowToolbarsPopup) OnShowToolbarsPopup(this, links);
}

TdxBarManager* TdxBarManagerList::GetCustomizingManager() const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->IsCustomizing()) return GetItem(i);
  return nullptr;
}

TdxBarManagerList& dxBarManagerList() {
  static TdxBarManagerList list;
  return list;
}

// Reads the menu font from the system and takes all of it when FUseSystemFont is set, or only its
// height when Scaled. If neither holds, the font stays as it is. A failed query changes nothing.
void TdxBarManager::UpdateSystemFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
  // Saved and put back, so that a nested call leaves the flag set for the outer one and only the
  // outermost call repaints.
  bool saved = FApplyingSystemFont;
  FApplyingSystemFont = true;
  if (FUseSystemFont) {
    if (HFONT menuFont = CreateFontIndirectW(&metrics.lfMenuFont)) FFont->SetHandle(menuFont);  // the font owns it
  } else if (Scaled()) {
    FFont->SetHeight(metrics.lfMenuFont.lfHeight);
  }
  FApplyingSystemFont = saved;
  if (!saved) RepaintAll();
}
void TdxBarManager::SetLookAndFeel(TcxLookAndFeel* value) { FLookAndFeel->Assign(value); }

// Switching off only stops the following; the font keeps its present face and size.
void TdxBarManager::SetUseSystemFont(bool value) {
  FUseSystemFont = value;
  if (value) UpdateSystemFont();
}

void TdxBarManager::SetImages(TCustomImageList* value) { SetImageList(FImages, value, TImageListKind::Images); }

void TdxBarManager::SetHotImages(TCustomImageList* value) {
  SetImageList(FHotImages, value, TImageListKind::HotImages);
}

// Each kind has its own link, so one image list used for two properties is registered twice, and
// each change tells which property it concerns.
TChangeLink* TdxBarManager::LinkOf(TImageListKind kind) const {
  switch (kind) {
    case TImageListKind::HotImages: return FHotImagesLink.get();
    case TImageListKind::DisabledImages: return FDisabledImagesLink.get();
    case TImageListKind::LargeImages: return FLargeImagesLink.get();
    case TImageListKind::DisabledLargeImages: return FDisabledLargeImagesLink.get();
    default: return FImagesLink.get();
  }
}

// Shared by the image list setters, with field being the member to change. FreeNotification makes
// a deleted list reach Notification, which sets the property to null through here.
void TdxBarManager::SetImageList(TCustomImageList*& field, TCustomImageList* value, TImageListKind kind) {
  if (field == value) return;
  // Has to come before field is overwritten, as the old list cannot be reached afterwards.
  if (field) field->UnRegisterChanges(LinkOf(kind));
  field = value;
  if (value) {
    value->RegisterChanges(LinkOf(kind));
    value->FreeNotification(this);
  }
  if (!IsLoading() && !IsDestroying()) ImagesChanged(kind);
}

void TdxBarManager::SetButtonArrowWidth(int value) {
  // Values under 2 are ignored, not clamped, so the arrow keeps its former width.
  if (value < 2 || value == FButtonArrowWidth) return;
  FButtonArrowWidth = value;
  RepaintAll();
}

void TdxBarManager::SetLargeButtonArrowWidth(int value) {
  if (value < 2 || value == FLargeButtonArrowWidth) return;
  FLargeButtonArrowWidth = value;
  RepaintAll();
}

void TdxBarManager::SetWaitForDockingTime(int value) {
  if (value >= 0) FWaitForDockingTime = value;
}

void TdxBarManager::SetMostRecentItemsPercents(int value) {
  FMostRecentItemsPercents = std::clamp(value, 0, 100);
  // The smallest n >= 1 with n * (100 - percents) / 100 > 0; none at 100.
  int rest = 100 - FMostRecentItemsPercents;
  // Rounds 100 / rest up. At 95 percent rest is 5 and the threshold 104 / 5 = 20; at 97 it is 102
  // / 3 = 34, as 33 * 3 = 99 still falls short of 100. The test for rest == 0 also avoids a
  // division by zero.
  FRecentItemsThreshold = rest == 0 ? 0 : (100 + rest - 1) / rest;
}

void TdxBarManager::SetLargeIcons(bool value) {
  if (FLargeIcons == value) return;
  FLargeIcons = value;
  // The button sizes are built on GlyphSize(), which StyleChanged reads anew.
  StyleChanged();
}

void TdxBarManager::SetAutoDockColor(bool value) {
  if (FAutoDockColor == value) return;
  FAutoDockColor = value;
  DockColorsChanged();
}

void TdxBarManager::SetDockColor(TColor value) {
  // Setting the same colour still counts while the automatic one is on, because it turns
  // AutoDockColor off.
  if (FDockColor == value && !FAutoDockColor) return;
  FDockColor = value;
  FAutoDockColor = false;
  DockColorsChanged();
}

void TdxBarManager::DockColorsChanged() {
  for (TdxDockControl* dock : FDockControls)
    if (auto* placed = dynamic_cast<TdxBarDockControl*>(dock)) placed->UpdateColor();
  RepaintAll();
}

// While automatic, the form's present colour is returned and FDockColor is only kept.
TColor TdxBarManager::GetDockColor() const { return FAutoDockColor && FOwnerForm ? FOwnerForm->Color() : FDockColor; }

void TdxBarManager::SetImageListBkColor(TColor value) {
  if (FImageListBkColor == value) return;
  FImageListBkColor = value;
  RepaintAll();
}

void TdxBarManager::SetSunkenBorder(bool value) {
  if (FSunkenBorder == value) return;
  FSunkenBorder = value;
  RepaintAll();
}

// Tells the items that a list changed, under the paint lock so that the bars are rebuilt once at
// the end. The former lock state is put back even if an item throws; under an outer lock nothing
// is rebuilt here.
void TdxBarManager::ImagesChanged(TImageListKind kind) {
  bool locked = FLockUpdate;
  SetLockUpdate(true);
  TScopeExit unlock([&] { SetLockUpdate(locked); });
  for (TdxBarItem* item : std::vector<TdxBarItem*>(FItems)) switch (kind) {
      case TImageListKind::HotImages:
        if (item->NeedsHotImagesNotify()) item->HotImagesChanged();
        break;
      case TImageListKind::LargeImages:
      case TImageListKind::DisabledLargeImages:
        if (item->NeedsImagesNotify()) item->ImagesChanged();
        break;
      default:
        // Images and DisabledImages both end here; an item with a negative index takes nothing
        // from them.
        if (item->ImageIndex() >= 0) item->GlyphChanged();
        break;
    }
}

void TdxBarManager::SetStyle(TdxBarManagerStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  StyleChanged();
}

// Resolves bmsUseLookAndFeel to a concrete style. Native style with themes wins over Kind; then
// lfFlat gives bmsEnhanced, lfStandard gives bmsStandard and other kinds bmsFlat. An explicit
// bmsXP is returned even without themes, which StyleChanged handles.
TdxBarManagerStyle TdxBarManager::GetEffectiveStyle() const {
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->NativeStyle() && dxThemesAvailable()) return bmsXP;
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    default: return bmsFlat;
  }
}

// Derives what depends on the style: painter class, Office11 colour hold, grip and button sizes,
// then the windows. Changes of style, look, theme and icon size all end here. The order counts:
// the sizes come from the new painter and have to be set before RepaintAll rebuilds the bars.
void TdxBarManager::StyleChanged() {
  switch (GetEffectiveStyle()) {
    case bmsStandard: FPainterClass = &TdxBarItemControlStandardPainter::StaticClass(); break;
    case bmsFlat: FPainterClass = &TdxBarItemControlFlatPainter::StaticClass(); break;
    case bmsXP:
      // Without themes the Enhanced painter stands in. When themes are switched on, the
      // notificator calls this method again and the choice is remade.
      FPainterClass = dxThemesAvailable() ? static_cast<TdxBarItemControlPainterClass>(
                                                &TdxBarItemControlXPPainter::StaticClass())
                                          : &TdxBarItemControlEnhancedPainter::StaticClass();
      break;
    case bmsOffice11: FPainterClass = &TdxBarItemControlOffice11Painter::StaticClass(); break;
    default: FPainterClass = &TdxBarItemControlEnhancedPainter::StaticClass(); break;
  }
  // The Office11 painter draws with the scheme's brushes: hold them while it is ours.
  bool office11 = FPainterClass == &TdxBarItemControlOffice11Painter::StaticClass();
  // Only a change into or out of Office11 touches the count, so repeated calls hold at most one
  // reference and the destructor has at most one to give back.
  if (office11 != FOffice11ColorsRef) {
    FOffice11ColorsRef = office11;
    if (office11) dxOffice11AddColorsRef();
    else dxOffice11ReleaseColorsRef();
  }
  FGripOffset = FPainterClass->GetGripOffset();
  FGripAreaSize = FPainterClass->GetGripAreaSize();
  FMenuSeparatorIndent = FPainterClass->GetMenuSeparatorIndent();
  FButtonWidth = GlyphSize() + FPainterClass->GetButtonWidthMargin();
  FButtonHeight = GlyphSize() + FPainterClass->GetButtonHeightMargin();
  // Each tool bar window takes the new look (a floating one may get
  // another kind of frame).
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i)
      if (TdxBarControl* control = FBars->Items(i)->Control()) control->StyleChanged();
  RepaintAll();
  dxBarCustomizingFormStyleChanged(this);
}

// The customizing form may be showing this option, so it is told on each call; the four setters
// below do the same.
void TdxBarManager::SetShowHint(bool value) {
  FShowHint = value;
  dxBarCustomizingFormRefreshOptions(this);
}

void TdxBarManager::SetMenusShowRecentItemsFirst(bool value) {
  FMenusShowRecentItemsFirst = value;
  dxBarCustomizingFormRefreshOptions(this);
}

void TdxBarManager::SetShowFullMenusAfterDelay(bool value) {
  FShowFullMenusAfterDelay = value;
  dxBarCustomizingFormRefreshOptions(this);
}

void TdxBarManager::SetShowShortCutInHint(bool value) {
  FShowShortCutInHint = value;
  dxBarCustomizingFormRefreshOptions(this);
}

void TdxBarManager::SetMenuAnimations(TdxBarMenuAnimations value) {
  FMenuAnimations = value;
  dxBarCustomizingFormRefreshOptions(this);
}

// Rebuilds the bars, then refreshes the docks. Does nothing before the constructor has made FBars
// or after the destructor has dropped it.
void TdxBarManager::RepaintAll() {
  if (!FBars) return;
  // Kept backgrounds show the old look, colours or theme.
  for (int i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->ResetBackgroundCache();
  for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->RebuildControl();
  // The docks come after the bars, since rebuilt bars may have other sizes.
  for (TdxDockControl* dock : FDockControls) {
    dock->ResetBackgroundCache();
    dock->UpdateDoubleBuffered();
    dock->UpdateDock();
    dock->Invalidate();
  }
}

// Gives 0 when the side has no dock, so the writer below still puts out a number for it and the
// other sizes keep their positions.
int TdxBarManager::DockControlHeight(TdxBarDockingStyle side) const {
  TdxDockControl* dock = FBars ? FBars->DockControls(side) : nullptr;
  return dock ? dock->StoredSize() : 0;
}

void TdxBarManager::SetDockControlHeight(TdxBarDockingStyle side, int value) {
  if (TdxDockControl* dock = FBars ? FBars->DockControls(side) : nullptr) dock->SetStoredSize(value);
}

void TdxBarManager::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // The stream holds sizes by position in this order, which is not the enum's; changing it would
  // hand saved sizes to the wrong sides. The values 10, 0, 24, 20 mean left 10, right 0, top 24,
  // bottom 20.
  static constexpr TdxBarDockingStyle sides[] = {dsLeft, dsRight, dsTop, dsBottom};
  filer.DefineProperty(
      "DockControlHeights",
      [this](TReader& reader) {
        reader.ReadListBegin();
        int i = 0;
        for (; !reader.EndOfList(); ++i) {
          int value = reader.ReadInteger();
          // Comes before sides[i] is read, since the table has just four entries. With fewer than
          // four values the remaining docks keep their sizes.
          if (i >= 4) reader.Error("DockControlHeights: more than four sizes");
          if (value < 0) reader.Error(Format("DockControlHeights: negative size %d", {value}));
          SetDockControlHeight(sides[i], value);
        }
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (TdxBarDockingStyle side : sides) writer.WriteInteger(DockControlHeight(side));
        writer.WriteListEnd();
      },
      true);
}

// An index out of range reads as ivNever, whereas a category without a record reads as ivAlways.
TdxBarItemVisible TdxBarManager::GetCategoryItemsVisible(int index) const {
  if (index < 0 || index >= FCategories->Count()) return ivNever;
  auto* record = FCategories->Record(index, false);
  return record ? record->ItemsVisible : ivAlways;
}

bool TdxBarManager::GetCategoryVisible(int index) const {
  if (index < 0 || index >= FCategories->Count()) return false;
  auto* record = FCategories->Record(index, false);
  return record ? record->Visible : true;
}

// Sets the category's state and hands it to the items that still had the old one. Going from
// ivAlways to ivNever, an item at ivInCustomizing stays there. While loading, the state is only
// noted, for Loaded to replay through this same method.
void TdxBarManager::SetCategoryItemsVisible(int index, TdxBarItemVisible state) {
  auto* record = FCategories->Record(index, true);
  if (!record) return;
  if (IsLoading()) {
    record->LoadedItemsVisible = state;
    record->HasLoaded = true;
    return;
  }
  TdxBarItemVisible old = record->ItemsVisible;
  record->ItemsVisible = state;
  bool designing = ComponentState().Contains(csDesigning);
  bool autoHide = FAutoHideEmptyBars && !designing;
  // Bars empty before the change are left as they are.
  std::vector<TdxBar*> emptyBefore;
  if (autoHide)
    for (int i = 0; i < FBars->Count(); ++i)
      if (FBars->Items(i)->ItemLinks()->GetAvailableCount() == 0) emptyBefore.push_back(FBars->Items(i));
  bool locked = FLockUpdate;
  if (!designing) SetLockUpdate(true);
  // Runs on both the normal and the failing path. After ivNever it hides and marks the bars that
  // this change emptied; after ivAlways it shows only bars with that mark, so one hidden for
  // another reason stays hidden. Restoring the lock last rebuilds the bars, unless an outer lock
  // holds.
  auto finish = [&] {
    if (autoHide && state != ivInCustomizing)
      for (int i = 0; i < FBars->Count(); ++i) {
        TdxBar* bar = FBars->Items(i);
        bool empty = bar->ItemLinks()->GetAvailableCount() == 0;
        if (state == ivNever && empty && bar->Visible() &&
            std::find(emptyBefore.begin(), emptyBefore.end(), bar) == emptyBefore.end()) {
          bar->SetVisible(false);
          bar->SetHiddenBecauseEmpty(true);
        } else if (state == ivAlways && !empty && bar->HiddenBecauseEmpty()) {
          bar->SetVisible(true);
        }
      }
    if (!designing) SetLockUpdate(locked);
  };
  std::vector<TdxBarItem*> items;
  CollectCategoryItems(index, items);
  // Items are shown in the reverse of the order in which they are hidden, so a hide is undone last
  // to first.
  if (state == ivAlways) std::reverse(items.begin(), items.end());
  try {
    for (TdxBarItem* item : items)
      if (item->Visible() == old) item->SetVisible(state);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TdxBarManager::SetAutoHideEmptyBars(bool value) {
  if (FAutoHideEmptyBars == value) return;
  FAutoHideEmptyBars = value;
  // The marks serve only the automatic showing, so they are dropped with it; the bars keep their
  // present visibility.
  if (!value && FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetHiddenBecauseEmpty(false);
}

void TdxBarManager::SetCategoryVisible(int index, bool value) {
  if (index < 0 || index >= FCategories->Count() || GetCategoryVisible(index) == value) return;
  FCategories->Record(index, true)->Visible = value;
}

int TdxBarManager::GetCategoryByVisibleIndex(int n) const {
  // The designer lists every category.
  if (ComponentState().Contains(csDesigning)) return n;
  // n falls only for visible categories, as && stops at a hidden one. With visible, hidden,
  // visible and n = 1, index 0 lowers n to 0, index 1 is skipped and index 2 is returned. A
  // negative n, or one too large, gives -1.
  for (int i = 0; i < FCategories->Count(); ++i)
    if (GetCategoryVisible(i) && n-- == 0) return i;
  return -1;
}

// Replaces the contents of list, in the order of FItems, and returns the count. As list is a copy
// of the pointers, callers can delete or renumber items while walking it.
int TdxBarManager::CollectCategoryItems(int category, std::vector<TdxBarItem*>& list) const {
  list.clear();
  if (category < 0 || category >= FCategories->Count()) return 0;
  for (TdxBarItem* item : FItems)
    if (item->Category() == category) list.push_back(item);
  return static_cast<int>(list.size());
}

int TdxBarManager::CollectVisibleCategoryItems(int category, std::vector<TdxBarItem*>& list) const {
  CollectCategoryItems(category, list);
  if (!ComponentState().Contains(csDesigning))
    std::erase_if(list, [](const TdxBarItem* item) { return !item->IsVisible() || item->IsHiddenInCustomizing(); });
  return static_cast<int>(list.size());
}

TdxBarItem* TdxBarManager::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? FItems[index] : nullptr;
}

// Ignores case, as component names do; the bar lookups below compare exactly.
TdxBarItem* TdxBarManager::FindItemByName(const std::string& name) const {
  for (TdxBarItem* item : FItems)
    if (SameText(item->Name(), name)) return item;
  return nullptr;
}

TdxBar* TdxBarManager::FindBarByCaption(const std::string& caption) const {
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == caption) return FBars->Items(i);
  return nullptr;
}

TdxBar* dxBarFindBarByName(const TdxBarManager* manager, const std::string& name) {
  if (!manager) return nullptr;
  for (int i = 0; i < manager->Bars()->Count(); ++i)
    if (manager->Bars()->Items(i)->Name() == name) return manager->Bars()->Items(i);
  return nullptr;
}

TdxBarDockControl* TdxBarManager::FindDockControlByName(const std::string& path) const {
  if (path.empty()) return nullptr;
  TComponent* found = nullptr;
  size_t dot = path.find('.');
  if (dot != std::string::npos) {
    if (TComponent* root = FindGlobalComponent(path.substr(0, dot)))
      found = FindNestedComponent(root, path.substr(dot + 1));
  } else {
    found = FindNestedComponent(FOwnerForm, path);
  }
  if (!found) return nullptr;
  auto* dock = dynamic_cast<TdxBarDockControl*>(found);
  if (!dock)
    throw EInvalidCast(Format("%s is a %s, not a TdxBarDockControl", {path, found->ClassName()}));
  return dock;
}

// A second add is ignored, so an item stands in the list only once.
void TdxBarManager::AddItem(TdxBarItem* item) {
  if (std::find(FItems.begin(), FItems.end(), item) == FItems.end()) FItems.push_back(item);
}

void TdxBarManager::RemoveItem(TdxBarItem* item) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
  dxBarCustomizingFormComponentRemoved(item);
}

namespace {
void CheckItemIndex(int index, int count) {
  if (index < 0 || index >= count) throw EListError(Format("Bar item index out of bounds (%d)", {index}));
}
} // namespace

// newIndex is the item's final place: with a, b, c, d, moving 0 to 2 gives b, c, a, d. Both
// indexes are checked before the erase, so a bad one throws and leaves the list whole.
void TdxBarManager::MoveItem(int curIndex, int newIndex) {
  CheckItemIndex(curIndex, GetItemCount());
  CheckItemIndex(newIndex, GetItemCount());
  TdxBarItem* item = FItems[static_cast<size_t>(curIndex)];
  FItems.erase(FItems.begin() + curIndex);
  FItems.insert(FItems.begin() + newIndex, item);
}

void TdxBarManager::ExchangeItems(int index1, int index2) {
  CheckItemIndex(index1, GetItemCount());
  CheckItemIndex(index2, GetItemCount());
  std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

void TdxBarManager::RequestHint(bool show, const std::string* text) { dxBarRequestHint(this, show, text); }

void TdxBarManager::AddGroup(TdxBarGroup* group) {
  if (std::find(FGroups.begin(), FGroups.end(), group) != FGroups.end()) return;
  FGroups.push_back(group);
  dxBarCustomizingFormGroupsChanged(this);
}

void TdxBarManager::RemoveGroup(TdxBarGroup* group) {
  std::erase(FGroups, group);
  dxBarCustomizingFormComponentRemoved(group);
}

int TdxBarManager::IndexOfGroup(const TdxBarGroup* group) const {
  auto it = std::find(FGroups.begin(), FGroups.end(), group);
  return it == FGroups.end() ? -1 : static_cast<int>(it - FGroups.begin());
}

// Unlike MoveItem, ignores a bad index or an unknown group instead of throwing.
void TdxBarManager::MoveGroup(TdxBarGroup* group, int index) {
  int from = IndexOfGroup(group);
  if (from < 0 || index < 0 || index >= GroupCount() || index == from) return;
  FGroups.erase(FGroups.begin() + from);
  FGroups.insert(FGroups.begin() + index, group);
  dxBarCustomizingFormGroupsChanged(this);
}

void TdxBarManager::AddDockControl(TdxDockControl* dock) {
  if (std::find(FDockControls.begin(), FDockControls.end(), dock) != FDockControls.end()) return;
  FDockControls.push_back(dock);
  // Asks to be told when the dock is destroyed; Notification then calls RemoveDockControl.
  dock->FreeNotification(this);
}

// Cuts the bars' ties to the dock before it leaves the list: bars shown in it are hidden first,
// then their references to it are cleared, and FBars forgets it. A dock not in the list is
// ignored.
void TdxBarManager::RemoveDockControl(TdxDockControl* dock) {
  auto it = std::find(FDockControls.begin(), FDockControls.end(), dock);
  if (it == FDockControls.end()) return;
  if (FBars) {
    for (int i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      if (bar->RealDockControl() == dock) bar->SetVisible(false);
      if (static_cast<TdxDockControl*>(bar->DockControl()) == dock) bar->SetDockControl(nullptr);
      if (static_cast<TdxDockControl*>(bar->DockedDockControl()) == dock) bar->SetDockedDockControl(nullptr);
    }
    FBars->ForgetDockControl(dock);
  }
  FDockControls.erase(std::find(FDockControls.begin(), FDockControls.end(), dock));
  dock->RemoveFreeNotification(this);
}

void TdxBarManager::DoClickItem(TdxBarItem* item) {
  if (OnClickItem) OnClickItem(this, item);
}

// The bar's own ban is looked at first. Then, for no dock or the one FBars keeps for that side,
// the manager's NotDocking decides; another dock is asked itself. OnDocking is called last, with
// the verdict in can.
bool TdxBarManager::DoDocking(TdxBar* bar, TdxBarDockingStyle style, TdxDockControl* dockControl) {
  bool can;
  if (bar->NotDocking().Contains(style)) {
    can = false;
  } else if (!dockControl || (FBars && FBars->DockControls(dockControl->DockingStyle()) == dockControl)) {
    can = !FNotDocking.Contains(style);
  } else {
    can = dockControl->CanDocking(bar);
  }
  if (OnDocking) OnDocking(bar, style, dockControl, can);
  return can;
}

// Names the components to be streamed under root. Items with a negative category are left out, and
// so are items and groups with another owner.
void TdxBarManager::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TdxBarItem* item : FItems)
    if (item->Owner() == root && item->Category() >= 0) proc(item);
  for (TdxBarGroup* group : FGroups)
    if (group->Owner() == root) proc(group);
}

// Holds back drawing while many changes are made. The lock is a flag, not a count: nested users
// save FLockUpdate and restore it, as ImagesChanged and SetCategoryItemsVisible do, so that only
// the outermost release redraws.
void TdxBarManager::SetLockUpdate(bool value) {
  if (FLockUpdate == value) return;
  FLockUpdate = value;
  // WM_SETREDRAW with 0 stops a window from painting and with 1 allows it again, but does not
  // repaint it; hence the Invalidate and the frame message at the end.
  for (TdxDockControl* dock : FDockControls)
    if (dock->Visible() && dock->HandleAllocated()) SendMessageW(dock->Handle(), WM_SETREDRAW, value ? 0 : 1, 0);
  // Docked bars take the lock as it is; floating ones rebuild when it is
  // lifted.
  std::vector<TdxBar*> docked;
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      if (bar->Control() && bar->Control()->IsFloating()) bar->SetLockUpdate(value);
      else docked.push_back(bar);
    }
  for (TdxBar* bar : docked) bar->SetLockUpdateDirect(value);
  if (value) return;
  // By now the docked bars are all unlocked, so none is rebuilt beside one that is still locked.
  for (TdxBar* bar : docked) bar->RebuildControl();
  for (TdxDockControl* dock : FDockControls) {
    dock->UpdateDock();
    dock->Invalidate();
    // A wParam of 1 has the whole frame repainted; Invalidate covers only the client area.
    if (dock->HandleAllocated()) SendMessageW(dock->Handle(), WM_NCPAINT, 1, 0);
  }
}

// Applies what streaming could only note down. The base call comes first because
// SetCategoryItemsVisible merely records while csLoading is set. Items, bars, category states and
// docks follow, and the user's saved layout goes on top.
void TdxBarManager::Loaded() {
  TComponent::Loaded();
  // Under the paint lock the streamed bar and item state waits.
  if (FLockUpdate) return;
  // Keeps DoBarDockingStyleChange quiet while the bars are restored.
  FBars->SetLoading(true);
  for (TdxBarItem* item : std::vector<TdxBarItem*>(FItems)) item->RestoreAfterLoad();
  for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->RestoreAfterLoad();
  FBars->SetLoading(false);
  for (int i = 0; i < FCategories->Count(); ++i)
    if (auto* record = FCategories->Record(i, false); record && record->HasLoaded) {
      // Comes after the items have restored their own states, because only items equal to the
      // category's old state follow the loaded one.
      record->HasLoaded = false;
      SetCategoryItemsVisible(i, record->LoadedItemsVisible);
    }
  for (TdxDockControl* dock : FDockControls) dock->UpdateDock();
  // The user's layout wins over the form's; a damaged one is reported to
  // the application and the form still opens.
  // The design-time copy that resets read holds the form's own layout.
  if (dxBarIsReadingDesignTimeForm()) return;
  try {
    if (FStoreInRegistry) RestoreLayoutFromRegistry(FRegistryPath);
    // Read second, so where both stores are on, the ini file's layout is applied last.
    if (FStoreInIniFile) RestoreLayoutFromIni(FIniFileName);
  } catch (const Exception&) {
    ApplicationHandleException(this);
  }
}

void TdxBarManager::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Separate tests rather than a chain, because one list may serve several properties. Clearing
  // through the setters also unregisters the change link and updates the items.
  if (component == FHotImages) SetHotImages(nullptr);
  if (component == FImages) SetImages(nullptr);
  if (component == FDisabledImages) SetDisabledImages(nullptr);
  if (component == FLargeImages) SetLargeImages(nullptr);
  if (component == FDisabledLargeImages) SetDisabledLargeImages(nullptr);
  if (auto* dock = dynamic_cast<TdxDockControl*>(component)) RemoveDockControl(dock);
  // Null once the destructor has dropped the links, while bars and items are still being deleted.
  if (FPopupMenuLinks)
    for (int i = 0; i < FPopupMenuLinks->Count(); ++i) FPopupMenuLinks->Items(i)->ControlRemoved(component);
}

}  // namespace tarnel::bars
