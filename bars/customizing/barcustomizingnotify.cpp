// What the open customizing window follows: changes of its manager's style
// and options, of bars, items and groups made elsewhere (by code, by the
// bars' own popups, by the design editors).
#include "bars/toolbars/bar.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/customizing/barcustomizingformpainters.h"
#include "bars/items/baritem.h"
#include "bars/manager/barmanager.h"
#include "bars/customizing/barsubmenueditor.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/bitmap.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// The open window when it customizes `manager` and is neither being made
// nor going.
TdxBarCustomizingForm* FormOf(const TdxBarManager* manager) {
  // The cast gives nullptr both when no customizing window is open and when the open one is of
  // another class, so callers need a single test.
  auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  if (!form || !manager || form->BarManager() != manager) return nullptr;
  // A locked form is skipped, so a change reported during the lock is not replayed here later.
  if (form->ComponentState().Contains(csDestroying) || form->NotificationsLocked()) return nullptr;
  // A manager that is still loading or already being destroyed may hold a partial set of bars and
  // items, so the window does not read it then.
  if (manager->IsLoading() || manager->IsDestroying()) return nullptr;
  return form;
}

bool Designing(const TdxBarManager* manager) { return manager->ComponentState().Contains(csDesigning); }

// Entries are matched by the object attached to them, not by text, so two entries with the same
// caption stay distinct. The result is -1 when no entry carries the object.
int IndexOfObject(TListBox* list, const void* object) {
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Objects(i) == object) return i;
  return -1;
}

// The label is looked up by its component name; a form without it is left alone. A null item
// blanks the text.
void SetDescription(TdxBarCustomizingForm* form, const TdxBarItem* item) {
  if (auto* label = dynamic_cast<TLabel*>(form->FindComponent("LabelDescription")))
    label->SetCaption(item ? item->Description() : "");
}
} // namespace

// --- The notifications ---------------------------------------------------------------------

void dxBarCustomizingFormOwnerWindowPosChanged(TdxBarManager* manager, const WINDOWPOS& pos) {
  // At design time the window does not follow its owner, so only a run-time manager that is
  // customizing gets past this test.
  if (!manager || !manager->IsCustomizing() || Designing(manager)) return;
  TdxBarCustomizingForm* form = FormOf(manager);
  if (!form) return;
  form->OwnerWindowPosChanged(pos);
  // The sub-menu editor is a window of its own and is shown or hidden along with the owner. Moves
  // and sizes carry neither flag and leave it as it is.
  if (TdxBarSubMenuEditor* editor = dxBarGetSubMenuEditor(); editor && editor->HandleAllocated()) {
    if (pos.flags & SWP_SHOWWINDOW) ShowWindow(editor->Handle(), SW_SHOWNOACTIVATE);
    else if (pos.flags & SWP_HIDEWINDOW) ShowWindow(editor->Handle(), SW_HIDE);
  }
}

// `onList` tells apart the reasons for a -1: it stays false when the point misses the list, and is
// true once the list itself was hit, whatever entry lies there.
int dxBarCustomizingFormCategoryAtPoint(TdxBarManager* manager, TPoint screen, bool& onList) {
  onList = false;
  TdxBarCustomizingForm* form = FormOf(manager);
  TListBox* list = form ? form->CategoryList() : nullptr;
  if (!list || !list->HandleAllocated() || !IsWindowVisible(list->Handle())) return -1;
  // The window under the point must be the list itself, so a part of the list covered by another
  // window does not count as hit.
  if (WindowFromPoint(POINT{screen.X, screen.Y}) != list->Handle()) return -1;
  onList = true;
  return form->CategoryOfEntry(list->ItemAtPos(list->ScreenToClient(screen), true));
}

// List positions and category numbers can differ, so each entry is translated with CategoryOfEntry
// before comparing. An entry that is already selected is not selected again.
void dxBarCustomizingFormShowCategory(TdxBarManager* manager, int category) {
  TdxBarCustomizingForm* form = FormOf(manager);
  if (!form) return;
  TListBox* list = form->CategoryList();
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (form->CategoryOfEntry(i) == category && list->ItemIndex() != i) list->SetItemIndex(i);
}

// No manager is known here, so FormOf and its tests for a lock or for loading are not used; only
// the form's own destruction is checked.
void dxBarCustomizingFormFrameWindowPosChanged(HWND frame, const WINDOWPOS& pos) {
  auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  if (!form || !frame || form->ComponentState().Contains(csDestroying)) return;
  TCustomForm* main = Application->MainForm();
  // Only the frame of an MDI main form counts. HandleAllocated is asked before Handle, so that the
  // comparison does not itself create the window.
  if (!main || main->FormStyle() != fsMDIForm || !main->HandleAllocated() || main->Handle() != frame) return;
  form->OwnerWindowPosChanged(pos);
}

void dxBarCustomizingFormStyleChanged(TdxBarManager* manager) {
  if (TdxBarCustomizingForm* form = FormOf(manager)) form->StyleChanged();
}

void dxBarCustomizingFormRefreshOptions(TdxBarManager* manager) {
  if (TdxBarCustomizingForm* form = FormOf(manager)) form->UpdateOptions();
}

void dxBarCustomizingFormHelpButtonChanged(TdxBarManager* manager) {
  if (TdxBarCustomizingForm* form = FormOf(manager)) form->UpdateHelpButton();
}

void dxBarCustomizingFormBarChanged(TdxBar* bar) {
  if (TdxBarCustomizingForm* form = bar ? FormOf(bar->BarManager()) : nullptr) form->BarChanged(bar);
}

void dxBarCustomizingFormRefreshCommands(TdxBarManager* manager) {
  // Only a designer's window lists what items look like beyond captions.
  if (TdxBarCustomizingForm* form = FormOf(manager); form && Designing(manager)) form->CommandsChanged();
}

// Items with a negative category are passed over, as are all calls made while the customizing
// popup adds an item: AddNewItemLink selects the new item itself once its link exists.
void dxBarCustomizingFormSelectItem(TdxBarItem* item, bool force) {
  if (!item || item->Category() < 0 || dxBarCustomizingPopupAddingItems()) return;
  if (item->ComponentState().Contains(csDestroying) || item->ComponentState().Contains(csLoading)) return;
  if (TdxBarCustomizingForm* form = FormOf(item->BarManager()); form && Designing(item->BarManager()))
    form->SelectItem(item, force);
}

// Unlike selecting, this also works at run time. The form then decides whether the item concerns
// the category it shows.
void dxBarCustomizingFormItemAdded(TdxBarItem* item) {
  if (!item || item->ComponentState().Contains(csDestroying)) return;
  if (TdxBarCustomizingForm* form = FormOf(item->BarManager())) form->ItemAdded(item);
}

void dxBarCustomizingFormItemRenamed(TdxBarItem* item) {
  // The list of all commands is refreshed only in a designing form, while the group items are
  // refreshed in both cases.
  if (TdxBarCustomizingForm* form = item ? FormOf(item->BarManager()) : nullptr) {
    if (form->Designing()) form->RefreshAllCommands();
    form->RefreshGroupItems();
  }
}

void dxBarCustomizingFormGroupsChanged(TdxBarManager* manager) {
  if (TdxBarCustomizingForm* form = FormOf(manager); form && form->Designing()) form->RefreshGroups();
}

void dxBarCustomizingFormGroupItemsChanged(TdxBarManager* manager) {
  if (TdxBarCustomizingForm* form = FormOf(manager); form && form->Designing()) form->RefreshGroupItems();
}

// --- The window's answers ------------------------------------------------------------------

void TdxBarCustomizingForm::StyleChanged() {
  CommandsChanged();
  UpdateOptions();
  UpdateBarManagerStyle();
  // Only the effective style decides the colour, so a manager whose own style resolves to flat
  // gets the window colour too.
  CommandList()->SetColor(FBarManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
}

// The form has a bar manager of its own, which copies style and look from the customized one so
// that both draw alike. Without one there is nothing to do.
void TdxBarCustomizingForm::UpdateBarManagerStyle() {
  TdxBarManager* own = OwnBarManager();
  if (!own) return;
  own->SetStyle(FBarManager->Style());
  own->SetLookAndFeel(FBarManager->LookAndFeel());
}

void TdxBarCustomizingForm::UpdateHelpButton() {
  TButton* help = Button("BHelp");
  if (!help) return;
  help->SetVisible(FBarManager->ShowHelpButton());
  TBitmap* glyph = FBarManager->HelpButtonGlyph();
  bool picture = glyph && !glyph->Empty();
  // The question mark stands in only while there is no usable glyph; an empty bitmap counts as
  // none.
  help->SetCaption(picture ? "" : "?");
  // Visibility and caption are already set at this point; the rest sends messages to the native
  // button and needs its handle.
  if (!help->HandleAllocated()) return;
  HWND button = help->Handle();
  LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
  // The style bit and the image must change together: with BS_BITMAP the button shows a bitmap
  // instead of its text, so the bit has to go again for the question mark to appear. The 0 sent
  // below detaches the former image.
  SetWindowLongPtrW(button, GWL_STYLE, picture ? style | BS_BITMAP : style & ~static_cast<LONG_PTR>(BS_BITMAP));
  SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, picture ? reinterpret_cast<LPARAM>(glyph->Handle()) : 0);
  help->Invalidate();
}

void TdxBarCustomizingForm::BHelpClick(TObject*) {
  if (Designing()) return;
  FBarManager->DoHelpButtonClick();
  // A help context of 0 means no topic, so then only the manager's own click handling runs.
  if (FBarManager->HelpContext() != 0) Application->HelpContext(FBarManager->HelpContext());
}

void TdxBarCustomizingForm::BarChanged(TdxBar* bar) {
  TListBox* list = ToolbarList();
  int index = IndexOfObject(list, bar);
  if (index < 0) return;
  if (list->Items()->Strings(index) != bar->Caption()) {
    // Replacing a string can disturb the list's selection, so the index is kept and put back. It
    // stays valid because the number of entries does not change.
    int selected = list->ItemIndex();
    list->Items()->SetStrings(index, bar->Caption());
    list->SetItemIndex(selected);
  }
  // This runs even when the caption is unchanged, since other properties of the bar may have
  // changed.
  UpdateBarButtons();
  list->Invalidate();
}

// Rewrites only captions that differ and restores the selected index afterwards. Entries without
// an item are skipped.
void TdxBarCustomizingForm::CommandsChanged() {
  TListBox* commands = CommandList();
  int selected = commands->ItemIndex();
  for (int i = 0; i < commands->Items()->Count(); ++i)
    if (TdxBarItem* item = CommandOfEntry(i); item && commands->Items()->Strings(i) != item->Caption())
      commands->Items()->SetStrings(i, item->Caption());
  commands->SetItemIndex(selected);
  commands->Invalidate();
  if (Designing()) RefreshAllCommands();
}

// Brings the item's category into view, makes sure the item is listed, then selects it and shows
// its description. With `force` the category is filled again even if it is already the shown one.
void TdxBarCustomizingForm::SelectItem(TdxBarItem* item, bool force) {
  TListBox* categories = CategoryList();
  TListBox* commands = CommandList();
  if (force || CategoryOfEntry(categories->ItemIndex()) != item->Category()) {
    for (int i = 0; i < categories->Items()->Count(); ++i)
      if (CategoryOfEntry(i) == item->Category()) {
        categories->SetItemIndex(i);
        // The handler is called by hand after the index has moved, so that the command list is
        // filled for the new category before it is searched below.
        LCategoriesClick(categories);
        break;
      }
  }
  if (IndexOfObject(commands, item) < 0) ItemAdded(item);
  // Searched anew because ItemAdded may have refilled the list. An item that is still not listed
  // leaves the selection alone.
  int index = IndexOfObject(commands, item);
  if (index < 0) return;
  commands->SetItemIndex(index);
  SetDescription(this, item);
}

// Refills the command list if the item belongs to the shown category or is still listed there. For
// example, when an item moves from category 2 to 3 while 2 is shown, the first test fails but the
// item is still found, so the refill drops it.
void TdxBarCustomizingForm::ItemAdded(TdxBarItem* item) {
  TListBox* commands = CommandList();
  // The shown category gains the item, or the item left it.
  bool shown = CategoryOfEntry(CategoryList()->ItemIndex()) == item->Category();
  if (!shown && IndexOfObject(commands, item) < 0) return;
  // The item is remembered instead of its index, because the refill can shift positions. If it is
  // gone afterwards, index -1 clears the selection.
  TdxBarItem* selected = CommandOfEntry(commands->ItemIndex());
  LCategoriesClick(this);
  int index = IndexOfObject(commands, selected);
  commands->SetItemIndex(index);
  if (index >= 0) SetDescription(this, selected);
}

}  // namespace tarnel::bars
