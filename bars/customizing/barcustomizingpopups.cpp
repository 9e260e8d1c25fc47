// The tool bar list and the customizing popup of a link, shown as menus of
// temporary items, and the rows of the quick-customization list.
#include "bars/customizing/barcustomizingpopups.h"

#include "platform/rtl/typinfo.h"

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/items/bareditems.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barsubmenu.h"
#include "bars/items/bartemporaryitems.h"
#include "bars/windows/custombarcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Returns a reference so that Run can both read and replace the innermost popup.
TdxBarToolsPopup*& CurrentPopup() {
  static TdxBarToolsPopup* popup = nullptr;
  return popup;
}
// The open customizing popup and the link it was built for.
TdxBarToolsPopup*& CustomizingPopup() {
  static TdxBarToolsPopup* popup = nullptr;
  return popup;
}
// Set and cleared together with the popup by dxBarShowCustomizingPopup. It only points to the link
// and does not own it.
TdxBarItemLink*& CustomizedLink() {
  static TdxBarItemLink* link = nullptr;
  return link;
}
std::function<void(const std::string&)>& MessageProc() {
  static std::function<void(const std::string&)> proc;
  return proc;
}
// An installed message procedure replaces the box entirely; the box is used only while the
// procedure is empty.
void ShowRefusal(const std::string& text) {
  if (MessageProc()) {
    MessageProc()(text);
    return;
  }
  std::wstring wide = Utf8ToWide(text), title = Utf8ToWide(Application->Title());
  MessageBoxW(nullptr, wide.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

bool ManagerDesigning(const TdxBarManager* manager) { return manager->ComponentState().Contains(csDesigning); }

// A temporary entry of a tools menu.
template <class TItem>
TItem* NewEntry(TdxBarManager* manager, const std::string& caption, int tag) {
  // The item has no owner; it goes on the list of temporary items, which is emptied when the next
  // of these menus is filled. Callers therefore must not delete it.
  auto* item = new TItem(nullptr);
  dxBarAddTemporaryItem(item);
  item->SetBarManager(manager);
  item->SetCaption(caption);
  item->SetTag(tag);
  return item;
}

// Item class k gets the tag -100 - k, well below the fixed tags -1 to -4. Class 3 becomes -103,
// and the command turns it back with -100 - (-103) = 3.
constexpr int AddItemClassTag = -100;
} // namespace

// --- The menus -----------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBarToolsPopup)

TdxBarToolsPopup::TdxBarToolsPopup(TdxBarManager* manager) : TdxBarPopupMenu(nullptr) { SetBarManager(manager); }

TdxBarToolsPopup* TdxBarToolsPopup::Current() { return CurrentPopup(); }

void TdxBarToolsPopup::Run(TPoint at, const TRect* avoid, int ownerWidth, int ownerHeight) {
  // Another menu or a tool bar in menu mode gives way.
  if (TCustomdxBarControl* active = dxBarActiveBarControl()) {
    // A bar in menu mode has to leave that mode; for another active window, closing its menus is
    // enough.
    if (active == dxBarMenuModeBar()) dxBarExitMenuMode();
    else active->CloseAll();
  }
  // Runs can nest, so the popup that was current is kept and comes back when this one ends, also
  // when PopupEx throws.
  FOuter = CurrentPopup();
  CurrentPopup() = this;
  TScopeExit restore([this] { CurrentPopup() = FOuter; });
  PopupEx(at.X, at.Y, ownerWidth, ownerHeight, true, avoid);
}

TdxBarButton* dxBarAddToolsButton(TdxBarManager* manager, TdxBarItemLinks* links, const std::string& caption, int tag,
                                  bool beginGroup) {
  // The button is already on the temporary list; the returned pointer is only for setting it up
  // further.
  auto* button = NewEntry<TdxBarButton>(manager, caption, tag);
  links->Add(button)->SetBeginGroup(beginGroup);
  return button;
}

// The former menu's items are freed before new ones are made. The popup object can be local
// because Run returns only after the menu has closed.
void dxBarShowToolbarsPopup(TdxBarManager* manager, TPoint screen) {
  dxBarFreeTemporaryItems();
  auto popup = std::make_unique<TdxBarToolsPopup>(manager);
  manager->FillToolbarsPopup(popup->ItemLinks());
  if (popup->ItemLinks()->Count() == 0) return;
  popup->Run(screen);
}

// --- The customizing popup -----------------------------------------------------------------

void dxBarFillCustomizingPopup(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links,
                               TdxBarItemLinks* entries) {
  // Frees the entries of any earlier tools menu, so this must not run while such a menu is still
  // open.
  dxBarFreeTemporaryItems();
  const bool design = ManagerDesigning(manager);
  // Gives an entry its click handler, which passes the entry's tag to
  // dxBarCustomizingPopupCommand, and links it. The handler holds plain pointers, so manager, link
  // and links must outlive the menu.
  auto add = [&](TdxBarItem* item, bool beginGroup) {
    int tag = static_cast<int>(item->Tag());
    item->OnClick = [manager, link, links, tag](TObject*) { dxBarCustomizingPopupCommand(manager, link, links, tag); };
    entries->Add(item)->SetBeginGroup(beginGroup);
  };
  if (design) {
    add(NewEntry<TdxBarButton>(manager, "Add &SubItem", -4), false);
    add(NewEntry<TdxBarButton>(manager, "Add &Button", -3), false);
    auto* kinds = NewEntry<TdxBarSubItem>(manager, "Add &Item", -2);
    kinds->SetInternal(true);
    // Added without `add` because the sub-menu only opens its list; tag -2 has no command.
    entries->Add(kinds);
    for (int k = 0; k < dxBarGetItemClassCount(); ++k) {
      auto* entry = NewEntry<TdxBarButton>(manager, dxBarGetItemClass(k)->ClassName(), AddItemClassTag - k);
      // These entries go into the sub-menu's links rather than `entries`, so they get their
      // handler here instead of through `add`.
      entry->OnClick = [manager, link, links, tag = AddItemClassTag - k](TObject*) {
        dxBarCustomizingPopupCommand(manager, link, links, tag);
      };
      kinds->ItemLinks()->Add(entry);
    }
    // Offered only for a press on empty room, and only when the links belong to a bar; the links
    // of a plain menu have none to delete.
    if (!link && links->Bar()) add(NewEntry<TdxBarButton>(manager, "Delete Bar", -1), true);
  }
  if (link && link->Item()) {
    auto* button = dynamic_cast<TdxBarButton*>(link->Item());
    bool styles = button && button->CanChangePaintStyle();
    // The style to show checked comes from the link if the user set one there, else from the
    // button, else it is the standard one.
    TdxBarPaintStyle style = link->UserDefine().Contains(udPaintStyle) ? link->UserPaintStyle()
                             : styles                                   ? button->PaintStyle()
                                                                        : psStandard;
    add(NewEntry<TdxBarButton>(manager, "&Reset", 0), true);
    add(NewEntry<TdxBarButton>(manager, "&Delete", 1), false);
    auto* name = NewEntry<TdxBarEdit>(manager, design ? "&Caption:" : "&Name:", 2);
    entries->Add(name)->SetBeginGroup(true);
    // The text is filled in before OnChange is attached, so that setting it does not count as a
    // rename.
    name->SetText(link->GetCaption());
    name->OnChange = [link, name](TObject*) { dxBarCustomizingPopupRename(link, name->Text()); };
    static const char* const captions[] = {"Defa&ult style", "&Text Only (Always)", "Text &Only (in Menus)",
                                           "Image &and Text"};
    for (int k = 0; k < 4; ++k) {
      // Tags 3 to 6 stand for paint styles 0 to 3, so the captions must stay in the order of
      // TdxBarPaintStyle. The third caption has k = 2 and tag 5, and the command subtracts 3 to
      // get style 2.
      auto* entry = NewEntry<TdxBarButton>(manager, captions[k], 3 + k);
      entry->SetButtonStyle(bsChecked);
      // All four entries share one group index, so that they act as alternatives.
      entry->SetGroupIndex(-1000);
      entry->SetEnabled(styles);
      // When the item cannot change its paint style, the entries are disabled and the default is
      // shown checked, whatever the link holds.
      entry->SetDown(styles ? static_cast<int>(style) == k : k == 0);
      add(entry, k == 0);
    }
    auto* group = NewEntry<TdxBarButton>(manager, "Begin a &Group", 7);
    group->SetButtonStyle(bsChecked);
    // The first link has nothing before it to be separated from, so the entry is disabled at index
    // 0.
    group->SetEnabled(link->Index() > 0);
    group->SetDown(link->GetBeginGroup());
    add(group, true);
    if (design) {
      auto* visible = NewEntry<TdxBarButton>(manager, "&Visible", 8);
      visible->SetButtonStyle(bsChecked);
      visible->SetDown(link->Visible());
      add(visible, false);
      if (manager->GetEffectiveStyle() != bmsStandard) {
        auto* recent = NewEntry<TdxBarButton>(manager, "&Most recently used", 9);
        recent->SetButtonStyle(bsChecked);
        recent->SetDown(link->MostRecentlyUsed());
        add(recent, false);
      }
    }
  }
  // Called last, so a handler sees the finished entries and can change them. The caller tests for
  // an empty menu only after this.
  if (manager->OnShowCustomizingPopup) manager->OnShowCustomizingPopup(manager, entries);
}

void dxBarShowCustomizingPopup(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links, TPoint screen) {
  // One customizing popup at a time. The test must come before the fill, which would free the
  // temporary items the open popup is showing.
  if (CustomizingPopup()) return;
  auto popup = std::make_unique<TdxBarToolsPopup>(manager);
  dxBarFillCustomizingPopup(manager, link, links, popup->ItemLinks());
  if (popup->ItemLinks()->Count() == 0) return;
  CustomizingPopup() = popup.get();
  CustomizedLink() = link;
  // Declared after `popup`, so it runs before the popup is destroyed: both pointers are cleared
  // while the object still exists, also on an exception.
  TScopeExit forget([] {
    CustomizingPopup() = nullptr;
    CustomizedLink() = nullptr;
  });
  popup->OnCloseUp = [manager, link](TObject*) {
    // At design time the link's frame goes with the popup.
    if (!ManagerDesigning(manager) || !link || !link->Control()) return;
    TCustomdxBarControl* window = link->Control()->Parent();
    // The selection is dropped only if it is still on this link's control; one that has moved to
    // another control meanwhile is kept.
    if (window && window->SelectedControl() == link->Control()) {
      manager->SetSelectedItemControl(nullptr);
      window->SetSelectedControl(nullptr);
    }
  };
  popup->Run(screen);
}

TdxBarItemLink* dxBarCustomizingPopupLink() { return CustomizedLink(); }

void dxBarSetCustomizingPopupMessageProc(std::function<void(const std::string& text)> proc) {
  MessageProc() = std::move(proc);
}

namespace {
// A new item of `className` with a link right after `link` (at the end
// without one); the window of the links then selects its control.
void AddNewItemLink(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links,
                    const std::string& className) {
  // New items go into the category named "Default", or into category 0 if there is none of that
  // name.
  int category = manager->Categories()->IndexOf("Default");
  TdxBarItem* item = dxBarAddNewItem(manager, className, dxBarGetUniqueItemName(manager, className),
                                     category < 0 ? 0 : category, "New Item");
  TdxBarItemLink* added = nullptr;
  try {
    added = links->Add(item);
    // Add appends, then the link is moved. With `link` at index 2 of five links, the new one
    // arrives at 5 and moves to 3.
    if (link) added->SetIndex(link->Index() + 1);
  } catch (...) {
    // If linking fails, the new item is deleted before the exception goes on, so no command
    // without a link is left behind.
    delete item;
    throw;
  }
  // The customizing form shows the new command among its category's.
  if (auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm()); form && form->BarManager() == manager)
    form->SelectItem(item, true);
  TCustomdxBarControl* window = links->BarControl();
  if (!window) return;
  // The order matters: the bar first makes a control for the new link, then the layout gives it
  // bounds, and only then can the test below tell whether it has room.
  if (auto* bar = dynamic_cast<TdxBarControl*>(window)) bar->RebuildItemControls();
  window->RebuildLayout();
  if (TdxBarItemControl* control = added->Control(); control && control->Bounds().Width() > 0 && control->Bounds().Height() > 0) {
    manager->SetSelectedItemControl(control);
    window->SetSelectedControl(control);
  }
}
} // namespace

namespace {
// True while a negative tag is carried out. dxBarCustomizingFormSelectItem reads it and stays out
// of the way, leaving the selection to AddNewItemLink.
bool AddingItems = false;
} // namespace

bool dxBarCustomizingPopupAddingItems() { return AddingItems; }

// Negative tags act on the links or their bar and work without a link; tags from 0 up change the
// link itself and do nothing without one. An unknown tag is ignored.
void dxBarCustomizingPopupCommand(TdxBarManager* manager, TdxBarItemLink* link, TdxBarItemLinks* links, int tag) {
  if (tag < 0) {
    // The former value is restored instead of false, so a nested command does not end the outer
    // one's marking early.
    bool outer = AddingItems;
    AddingItems = true;
    TScopeExit restore([outer] { AddingItems = outer; });
    if (tag == -1) {
      if (TdxBar* bar = links->Bar()) {
        // `links` was reached through this bar's window and is not used again after the deletion;
        // only the form's list of tool bars is refreshed.
        delete bar;
        if (auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm())) form->RefreshToolbars();
      }
    } else if (tag == -4) {
      AddNewItemLink(manager, link, links, TdxBarSubItem::StaticClass().ClassName());
    } else if (tag == -3) {
      AddNewItemLink(manager, link, links, TdxBarButton::StaticClass().ClassName());
    } else if (tag <= AddItemClassTag) {
      // A tag outside the registered classes is ignored if the lookup yields no class.
      if (TClass cls = dxBarGetItemClass(AddItemClassTag - tag)) AddNewItemLink(manager, link, links, cls->ClassName());
    }
    return;
  }
  if (!link) return;
  switch (tag) {
  case 0:
    // With an empty set no property counts as the user's own, so the next popup takes the paint
    // style from the button again.
    link->SetUserDefine({});
    break;
  case 1:
    delete link;
    break;
  case 3:
  case 4:
  case 5:
  case 6:
    // Setting the style alone is not enough: it counts only once udPaintStyle is in the set, as
    // the fill above shows.
    link->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(tag - 3));
    link->SetUserDefine(link->UserDefine() + udPaintStyle);
    break;
  case 7:
    link->SetBeginGroup(!link->GetBeginGroup());
    break;
  case 8:
    link->SetVisible(!link->Visible());
    break;
  case 9:
    link->SetMostRecentlyUsed(!link->MostRecentlyUsed());
    break;
  default:
    break;
  }
}

// Runs on each change of the name edit. At design time the item's own caption changes; at run time
// only this link gets a user caption, and the item keeps its name.
void dxBarCustomizingPopupRename(TdxBarItemLink* link, const std::string& text) {
  if (!link || !link->Item()) return;
  if (text.empty()) {
    if (TdxBarToolsPopup* popup = CustomizingPopup())
      if (TdxBarSubMenuControl* menu = popup->GetSubMenuControl()) menu->CloseAll();
    ShowRefusal("A command name cannot be blank. Please enter a name.");
    return;
  }
  TdxBarManager* manager = link->Item()->BarManager();
  if (manager && ManagerDesigning(manager)) {
    link->Item()->SetCaption(text);
    return;
  }
  link->SetUserCaption(text);
  link->SetUserDefine(link->UserDefine() + udCaption);
}

// --- Right presses -------------------------------------------------------------------------

void dxBarWindowRightPress(TCustomdxBarControl* window, TPoint client) {
  TdxBarManager* manager = window->BarManager();
  if (!manager || !window->HandleAllocated()) return;
  TPoint screen = window->ClientToScreen(client);
  if (window->IsCustomizing()) {
    TdxBarItemControl* control = window->ItemAtPos(client);
    // A control that does not take hits is treated like empty room.
    if (control && !control->IsHitTestable()) control = nullptr;
    if (control) {
      // The control is selected before the popup opens; at design time the popup's OnCloseUp takes
      // the selection back.
      manager->SetSelectedItemControl(control);
      window->SetSelectedControl(control);
    }
    // On empty room a popup comes up only at design time, since without a link there are no
    // run-time entries to offer.
    if (control || ManagerDesigning(manager))
      dxBarShowCustomizingPopup(manager, control ? control->ItemLink() : nullptr, window->ItemLinks(), screen);
    return;
  }
  // Outside customizing only tool bar windows answer; a right press on a menu window does nothing
  // here.
  if (dynamic_cast<TdxBarControl*>(window)) dxBarShowToolbarsPopup(manager, screen);
}

void dxBarDockRightPress(TdxBarManager* manager, TPoint screen) {
  if (manager && !manager->IsCustomizing()) dxBarShowToolbarsPopup(manager, screen);
}

// --- Quick customization -------------------------------------------------------------------

IMPLEMENT_CLASS(TdxBarQuickSubItem)
IMPLEMENT_CLASS(TdxBarQuickCustItem)
IMPLEMENT_CLASS(TdxBarQuickCustExtButton)
IMPLEMENT_CLASS(TdxBarQuickCustItemControl)
IMPLEMENT_CLASS(TdxBarQuickCustExtButtonControl)

TdxBarQuickCustItem::~TdxBarQuickCustItem() = default;

// Looks up the bar's link for a row. The stored pointer is only compared with the links the bar
// has now and is returned only if it is among them, so a removed link yields nullptr.
TdxBarItemLink* TdxBarQuickCustItem::CustomizedLink(const TdxBarItemLink* row) const {
  auto found = FCustomized.find(row);
  if (found == FCustomized.end() || !Toolbar) return nullptr;
  // The bar may have lost the link meanwhile.
  TdxBarItemLinks* links = Toolbar->ItemLinks();
  for (int i = 0; i < links->Count(); ++i)
    if (links->Items(i) == found->second) return found->second;
  return nullptr;
}

void TdxBarQuickCustItem::SetCustomizedLink(const TdxBarItemLink* row, TdxBarItemLink* link) {
  FCustomized[row] = link;
}

void TdxBarQuickCustItem::Click() {
  // One item serves every check row, so ClickedLink is what tells which row was meant. Visibility
  // changes before the inherited Click, whose handlers thus see the new state.
  if (TdxBarItemLink* link = CustomizedLink(ClickedLink())) link->SetVisible(!link->Visible());
  TdxBarButton::Click();
}

void dxBarBuildQuickCustMenu(TdxBar* bar, TdxBarItemLinks* links) {
  dxBarFreeTemporaryItems();
  links->Clear();
  TdxBarManager* manager = bar->BarManager();
  auto* check = NewEntry<TdxBarQuickCustItem>(manager, "", 0);
  // Without the bar set, CustomizedLink finds nothing for any row.
  check->Toolbar = bar;
  TdxBarItemLinks* source = bar->ItemLinks();
  // The same item is added once per available link; each link that Add returns is a row and serves
  // as the key to the bar's link it stands for.
  for (int i = 0; i < source->GetAvailableCount(); ++i) check->SetCustomizedLink(links->Add(check), source->GetAvailableItem(i));
  bool reset = manager->CanReset() && bar->CanReset();
  if (reset) {
    auto* button = NewEntry<TdxBarQuickCustExtButton>(manager, "&Reset Toolbar", 0);
    button->OnClick = [bar](TObject*) { TdxBarCustomizingForm::ResetBarWithConfirmation(bar); };
    links->Add(button)->SetBeginGroup(true);
  }
  // The class is passed so that this entry, too, is drawn with the check column and lines up with
  // the rows above.
  manager->AddCustomizeItem(links, !reset, &TdxBarQuickCustExtButton::StaticClass());
}

// --- The check rows ------------------------------------------------------------------------

TdxBarItemLink* TdxBarQuickCustItemControl::CustomizedLink() const {
  auto* item = dynamic_cast<TdxBarQuickCustItem*>(Item());
  return item ? item->CustomizedLink(ItemLink()) : nullptr;
}

std::string TdxBarQuickCustItemControl::GetCaption() const {
  TdxBarItemLink* link = CustomizedLink();
  // A row whose link is gone from the bar falls back to the caption of the shared check item,
  // which was made empty.
  return link ? link->GetCaption() : TdxBarButtonControl::GetCaption();
}

TBitmap* TdxBarQuickCustItemControl::GetGlyph() const {
  TdxBarItemLink* link = CustomizedLink();
  if (!link) return TdxBarButtonControl::GetGlyph();
  // The link's own glyph wins when the user set one, or when there is no item to ask; otherwise
  // the item's glyph is shown.
  return link->UserDefine().Contains(udGlyph) || !link->Item() ? link->UserGlyph() : link->Item()->Glyph();
}

int TdxBarQuickCustItemControl::GetImageIndex() const {
  TdxBarItemLink* link = CustomizedLink();
  return link && link->Item() ? link->Item()->ImageIndex() : -1;
}

std::string TdxBarQuickCustItemControl::GetHint() const {
  TdxBarItemLink* link = CustomizedLink();
  return link && link->Item() ? link->Item()->Hint() : std::string();
}

TShortCut TdxBarQuickCustItemControl::GetShortCut() const {
  TdxBarItemLink* link = CustomizedLink();
  return link && link->Item() ? link->Item()->ShortCut() : 0;
}

namespace {
// A row of the list: the check column, then the button as a menu row.
void PaintQuickRow(const TdxBarButtonControl* control, TCanvas* canvas, bool checked) {
  TdxBarItemControlPainterClass painter = control->Painter();
  TRect r = control->Bounds();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TdxBarItemDrawInfo info = control->DrawInfo();
  // The down state belongs to the check box alone, so it is cleared for the button part; otherwise
  // the row could look pressed.
  info.Down = false;
  TRect check;
  // The painter fills in the rectangle for the check and returns where the button part starts.
  int left = painter->PrepareQuickCheckBox(canvas, r, info.Selected, check);
  // A down glyph box without an image shows the check mark.
  TdxBarItemDrawInfo box = info;
  box.Selected = false;
  box.Down = checked;
  painter->DrawGlyphBox(canvas, check, box, nullptr, -1, nullptr);
  painter->DrawMenuButton(canvas, TRect{left, r.Top, r.Right, r.Bottom}, info, true, control->GetImages(),
                          control->GetImageIndex(), control->GetGlyph(), control->GetCaption());
  // Drawn last, over both parts. That is why the box above was painted as not selected.
  painter->DrawQuickCheckBoxSelection(canvas, r, check, info.Selected);
}

// Adds a square column as wide as the row is high: a row of 120 by 22 becomes 142 by 22.
TSize WithCheckColumn(TSize size) { return {size.cx + size.cy, size.cy}; }
} // namespace

TSize TdxBarQuickCustItemControl::CalcSize(TCanvas* canvas) const {
  return WithCheckColumn(TdxBarButtonControl::CalcSize(canvas));
}

void TdxBarQuickCustItemControl::Paint(TCanvas* canvas) const {
  TdxBarItemLink* link = CustomizedLink();
  // A row without a link is drawn unchecked.
  PaintQuickRow(this, canvas, link && link->Visible());
}

void TdxBarQuickCustItemControl::DoClick() {
  // The click may rebuild or close the list and destroy this control, so the parent is fetched
  // beforehand. Afterwards the window must still exist and still hold this control before any
  // member is used.
  TCustomdxBarControl* parent = Parent();
  TdxBarButtonControl::DoClick();
  if (TCustomdxBarControl::IsAlive(parent) && parent->HasControl(this)) Repaint();
}

TSize TdxBarQuickCustExtButtonControl::CalcSize(TCanvas* canvas) const {
  return WithCheckColumn(TdxBarButtonControl::CalcSize(canvas));
}

// These entries have no state to show, so the check is always off.
void TdxBarQuickCustExtButtonControl::Paint(TCanvas* canvas) const { PaintQuickRow(this, canvas, false); }

}  // namespace tarnel::bars
