// Customizing at run time: the manager's customizing mode, dragging an
// item (from the customizing form) or a link (between bars) with its
// insertion mark and drop rules, the tool bar list popup with its
// "&Customize..." entry, and resetting usage data from the owner form's
// own form resource.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "bars/namespace.h"

class TCustomForm;

namespace tarnel::bars {

class TCustomdxBarControl;
class TdxBarControl;
class TdxBar;
class TdxBarItem;
class TdxBarItemControl;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarManager;

// An item the customizing tools could not add.
DECLARE_EXCEPTION(EdxBarItemAddError, Exception)

// Where a drop at a point of a bar window would go: the item control at or
// before the point, whether the point is on the group separator before it,
// in its first half, and whether the window runs its items downwards.
struct TdxBarDropPlace {
  TCustomdxBarControl* Window = nullptr;
  TdxBarItemControl* Control = nullptr;
  bool OnSeparator = false;
  bool FirstHalf = false;
  bool Vertical = false;
  bool operator==(const TdxBarDropPlace&) const = default;
};

// The drop place at a client point of a window (Control nullptr over
// empty room: past the last item of a window with links, anywhere in a
// window without links, or over a menu's scroll arrows and expand button).
TdxBarDropPlace dxBarItemAtPosForDrop(TCustomdxBarControl* window, TPoint client);
// Whether dropping `dragged` (nullptr: a new item) there changes anything,
// which is when the insertion mark shows.
bool dxBarCanDrop(const TdxBarDropPlace& place, const TdxBarItemLink* dragged, bool ctrl);
// The six segments of the insertion mark for a control at `r` (each a
// pair of points), on the side `atStart` names.
std::vector<std::pair<TPoint, TPoint>> dxBarInsertionMarkSegments(const TRect& r, bool vertical, bool atStart);

// The outcome of one drag, applied by dxBarApplyDrop. `place.Window`
// nullptr: dropped outside every bar. `delta` is the cursor's offset from
// the grab point along the window's direction (for a link let go on its
// own place).
struct TdxBarDropResult {
  TdxBarItemLink* NewLink = nullptr;
  bool Deleted = false;
  bool GroupChanged = false;
};
TdxBarDropResult dxBarApplyDrop(TdxBarManager* manager, TdxBarItem* item, TdxBarItemLink* dragged,
                                const TdxBarDropPlace& place, bool ctrl, int delta);

// The design-time block of the manager taken from a form text: the form's
// size lines and the manager's object block, without event assignments of
// the owner form ("OnClick = Button1Click"), inside "object TempForm:
// TdxBarTempForm". Empty when the text has no block of that manager.
std::string dxBarDesignTimeFormText(const std::string& formText, const std::string& managerName,
                                    const std::string& managerClass);

// True while ReadDesignTimeForm reads its copy: the copy's manager then
// restores no stored layout in Loaded (it is to hold the form's own).
bool dxBarIsReadingDesignTimeForm();

// A command dragged out of the customizing form at design time may be
// dropped on its category list: the category at a screen point (-1 off its
// entries; `onList` tells whether the point is on the list at all), and
// the list's selection shown on a category (the commands stay).
int dxBarCustomizingFormCategoryAtPoint(TdxBarManager* manager, TPoint screen, bool& onList);
void dxBarCustomizingFormShowCategory(TdxBarManager* manager, int category);
// Gives `item` the category `category`, moved in the manager's item list
// right after that category's last item (when it has any).
void dxBarMoveItemToCategory(TdxBarManager* manager, TdxBarItem* item, int category);

// How the manager asks before it resets usage data: a warning message box
// with Yes and No (No the default) and the application's title unless a
// proc is set (tests answer through one).
void dxBarSetCustomizingQuestionProc(std::function<bool(const std::string& text)> proc);

// The open customizing form, or nullptr (barcustomizingform.h shows it).
TCustomForm* dxBarGetCustomizingForm();
// Opens or closes the customizing form of a manager (SetCustomizingMode
// calls it). Only one exists in the process.
void dxBarShowCustomizingForm(TdxBarManager* manager, bool show);
// Makes the customizing form (set by the form's unit at start-up, so that
// the manager need not know it).
using TdxBarCustomizingFormFactory = TCustomForm* (*)(TdxBarManager* manager);
void dxBarSetCustomizingFormFactory(TdxBarCustomizingFormFactory factory);
// The form tells it is going.
void dxBarCustomizingFormDestroyed(TCustomForm* form);
// A bar, item or group leaves its manager (it is being freed): the open
// customizing form drops its entries, which would point at nothing.
void dxBarCustomizingFormComponentRemoved(TObject* object);
// What the open customizing form follows (each does nothing while no form
// of `manager` is open): the manager's style or look (its command list and
// options), its menu and hint options, its help button, a bar's caption, visibility or
// closability, the items' looks, an item given a category (shown and
// selected at design time), an item added, an item renamed, the groups and
// their members.
void dxBarCustomizingFormStyleChanged(TdxBarManager* manager);
void dxBarCustomizingFormRefreshOptions(TdxBarManager* manager);
void dxBarCustomizingFormHelpButtonChanged(TdxBarManager* manager);
void dxBarCustomizingFormBarChanged(TdxBar* bar);
void dxBarCustomizingFormRefreshCommands(TdxBarManager* manager);
void dxBarCustomizingFormSelectItem(TdxBarItem* item, bool force);
void dxBarCustomizingFormItemAdded(TdxBarItem* item);
void dxBarCustomizingFormItemRenamed(TdxBarItem* item);
void dxBarCustomizingFormGroupsChanged(TdxBarManager* manager);
// The owner form's window of `manager` was shown or hidden (its
// WM_WINDOWPOSCHANGED): during run-time customizing the customizing form
// shows or hides with it, and so does an open sub-menu editor (shown
// without activation).
void dxBarCustomizingFormOwnerWindowPosChanged(TdxBarManager* manager, const WINDOWPOS& pos);
// The application's main form is an MDI frame and its window was shown or
// hidden: the customizing form of a document's manager follows it.
void dxBarCustomizingFormFrameWindowPosChanged(HWND frame, const WINDOWPOS& pos);
void dxBarCustomizingFormGroupItemsChanged(TdxBarManager* manager);
// True while the customizing popup adds an item and its link: the item's
// new category then does not move the customizing form's selection (the
// popup shows the item itself once its link is in place).
bool dxBarCustomizingPopupAddingItems();
// A tool bar window moved or changed its size: the quick-customization menu
// open from its mark takes the mark's new place as its opener, so that its
// shadow joins the mark where it is now.
void dxBarQuickCustomizingBarChanged(TdxBarControl* bar);
using TdxBarCustomizingFormRemovalHandler = void (*)(TCustomForm* form, TObject* object);
void dxBarSetCustomizingFormRemovalHandler(TdxBarCustomizingFormRemovalHandler handler);

// --- Adding items ----------------------------------------------------------------------

// The item class name without its first letter followed by the smallest
// number 1, 2, ... no item of the manager has as its name (any case).
std::string dxBarGetUniqueItemName(const TdxBarManager* manager, const std::string& className);
// Makes an item of `itemClass` owned by the manager's owner form, named,
// in `category`, with `caption`. When a step fails the half-made item is
// freed and EdxBarItemAddError tells what failed, with the name and class.
TdxBarItem* dxBarAddNewItem(TdxBarManager* manager, const std::string& itemClass, const std::string& name,
                            int category, const std::string& caption);

}  // namespace tarnel::bars
