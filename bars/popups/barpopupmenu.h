// The popup menu: a component holding item links that drop down as a menu
// anywhere on the screen; showing it from code runs a local message loop
// until the menu closes.
#pragma once

#include <memory>
#include <string>

#include "bars/items/barsubitem.h"
#include "platform/classes/component.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/event.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TBitmap;
class TFont;

namespace tarnel::bars {

class TdxBarManager;
class TdxBarItemLinks;
class TdxBarSubMenuControl;

class TdxBarPopupMenu : public TComponent {
  DECLARE_CLASS(TdxBarPopupMenu, TComponent)
public:
  // Raises Exception "There are no TdxBarManagers available" when no bar
  // manager exists; takes the owner form's manager, else the first one.
  explicit TdxBarPopupMenu(TComponent* owner);
  ~TdxBarPopupMenu() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  // Refuses nil except while the menu is destroyed.
  void SetBarManager(TdxBarManager* value);
  int BarSize() const { return FBarSize; }
  void SetBarSize(int value) { FBarSize = value < 0 ? 0 : value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool value);
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* value);
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool value);
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* value);
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnPopup;
  TdxBarPaintSubMenuBarEvent OnPaintBar;

  // Shows the menu at a screen point and returns when it has closed (a
  // non-modal drop-down returns once shown). WM_COMMAND messages arriving
  // meanwhile are dispatched; a WM_QUIT closes the menu, ends the loop and
  // is posted again. Nothing while the menu is open.
  void Popup(int x, int y);
  // The same beside an owner item of the given width (height), with the
  // opening by mouse or not and a rectangle the menu must not cover; the
  // extra values hold for this call only.
  void PopupEx(int x, int y, int ownerWidth, int ownerHeight, bool byMouse, const TRect* avoid);
  TdxBarSubMenuControl* GetSubMenuControl() const;
  bool IsShortCut(uint16_t shortCut) const;
  // Whether the menu is open (between OnPopup and OnCloseUp).
  bool Shown() const { return FShown; }
  // Set around a drop-down button's menu: Popup returns once it shows.
  bool NonModalDropDown() const { return FNonModalDropDown; }
  void SetNonModalDropDown(bool value, HWND dropsFrom = nullptr) {
    FNonModalDropDown = value;
    FDropsFrom = dropsFrom;
  }

  // A menu of the customizing tools runs its entries even while the
  // manager customizes (ordinary menus then take drags instead).
  virtual bool WorksWhileCustomizing() const { return false; }
  virtual void DoPaintBar(TCanvas* canvas, const TRect& r);
  virtual void DoPopup();
  virtual void DoCloseUp();
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  void FontChanged();
  TdxBarManager* FBarManager = nullptr;
  int FBarSize = 0;
  std::unique_ptr<TFont> FFont;
  bool FUseOwnFont = false;
  bool FResettingFont = false;
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  bool FUseRecentItems = false;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  bool FShown = false;
  bool FNonModalDropDown = false;
  HWND FDropsFrom = nullptr;
  int FOwnerWidth = 0, FOwnerHeight = 0;
  bool FByMouse = true;
  bool FHasAvoid = false;
  TRect FAvoid;
};

}  // namespace tarnel::bars
