// The customizing window, its name dialog and the command list painters.
#include "bars/customizing/barcustomizingform.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingformpainters.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/customizing/barnameeditor.h"
#include "bars/painters/bardrawing.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/windows/barwindows.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/notebook.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Turns a caption with access-key marks into the text to show: a doubled ampersand becomes one, a
// single one is dropped, also at the very end. "Save && &Close" comes out as "Save & Close".
std::string StripAmpersands(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

// The menu animations in the order of their values, so that an entry's
// index is its animation.
const char* const MenuAnimationNames[] = {"(None)", "Random", "Unfold", "Slide", "Fade"};

// The Options page has a panel for the standard look and one for the
// others; controls of the second that the first has too carry a "2".
constexpr const char* EnhancedSuffix = "2";

// Null when the form has no such component or it is no combo box; callers test for that.
TComboBox* MenuAnimationsBox(const TCustomForm* form, const char* suffix = "") {
  return dynamic_cast<TComboBox*>(form->FindComponent(std::string("CBMenuAnimations") + suffix));
}

// The combo box lists the animations, as wide as the widest name and its
// button, and keeps 10 pixels away from its label.
void PlaceMenuAnimations(TCustomForm* form, const char* suffix) {
  TComboBox* box = MenuAnimationsBox(form, suffix);
  auto* label = dynamic_cast<TLabel*>(form->FindComponent(std::string("LabelMenuAnimations") + suffix));
  if (!box || !label) return;
  label->SetCaption("&Menu animations:");
  // Emptied before filling, so a second call would not list the names twice.
  box->Items()->Clear();
  int widest = 0;
  for (const char* name : MenuAnimationNames) {
    box->Items()->Add(name);
    widest = std::max(widest, form->Canvas()->TextWidth(name));
  }
  // The box moves to the right only. With a label at 8 that is 97 wide, a box at 100 goes to 115,
  // while one at 140 stays there.
  box->SetLeft(std::max(box->Left(), label->Left() + label->Width() + 10));
  box->SetWidth(widest + 54);
}

// A heading's line runs from the end of its text to the line's own right end.
void StretchHeadingBevel(TCustomForm* form, const std::string& heading) {
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label" + heading));
  auto* bevel = dynamic_cast<TControl*>(form->FindComponent("Bevel" + heading));
  if (!label || !bevel) return;
  // The right end is read before the line moves, because both steps below change what it is
  // computed from. A line at 60 that is 240 wide ends at 300; with the text ending at 90 it
  // becomes 210 wide. Text that reaches past the end leaves a width of 0.
  int right = bevel->Left() + bevel->Width();
  bevel->SetLeft(label->Left() + label->Width());
  bevel->SetWidth(std::max(right - bevel->Left(), 0));
}

} // namespace

// --- The customizing window --------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarCustomizingForm) {
  // The form resource refers to its handlers by these strings, so a string has to stay as the
  // resource spells it even when the C++ method is renamed.
  p.Method("FormClose", &TdxBarCustomizingForm::FormClose);
  p.Method("TabClick", &TdxBarCustomizingForm::TabClick);
  p.Method("BCloseClick", &TdxBarCustomizingForm::BCloseClick);
  p.Method("BHelpClick", &TdxBarCustomizingForm::BHelpClick);
  p.Method("LToolbarsClick", &TdxBarCustomizingForm::LToolbarsClick);
  p.Method("LToolbarsDblClick", &TdxBarCustomizingForm::LToolbarsDblClick);
  p.Method("LToolbarsDrawItem", &TdxBarCustomizingForm::LToolbarsDrawItem);
  p.Method("LToolbarsKeyDown", &TdxBarCustomizingForm::LToolbarsKeyDown);
  p.Method("LToolbarsMouseDown", &TdxBarCustomizingForm::LToolbarsMouseDown);
  p.Method("BNewClick", &TdxBarCustomizingForm::BNewClick);
  p.Method("BRenameClick", &TdxBarCustomizingForm::BRenameClick);
  p.Method("BDeleteClick", &TdxBarCustomizingForm::BDeleteClick);
  p.Method("BResetClick", &TdxBarCustomizingForm::BResetClick);
  p.Method("LCategoriesClick", &TdxBarCustomizingForm::LCategoriesClick);
  p.Method("LCommandsClick", &TdxBarCustomizingForm::LCommandsClick);
  p.Method("LCommandsDrawItem", &TdxBarCustomizingForm::LCommandsDrawItem);
  p.Method("LCommandsMouseDown", &TdxBarCustomizingForm::LCommandsMouseDown);
  p.Method("OptionClick", &TdxBarCustomizingForm::OptionClick);
  p.Method("BResetUsageDataClick", &TdxBarCustomizingForm::BResetUsageDataClick);
  p.Method("LAllCommandsClick", &TdxBarCustomizingForm::LAllCommandsClick);
  p.Method("LAllCommandsDrawItem", &TdxBarCustomizingForm::LAllCommandsDrawItem);
  p.Method("CBShortCutCommandsClick", &TdxBarCustomizingForm::CBShortCutCommandsClick);
  p.Method("LGroupsClick", &TdxBarCustomizingForm::LGroupsClick);
  p.Method("LGroupItemsClick", &TdxBarCustomizingForm::LGroupItemsClick);
  p.Method("LGroupsDrawItem", &TdxBarCustomizingForm::LGroupsDrawItem);
  p.Method("LGroupsEnter", &TdxBarCustomizingForm::LGroupsEnter);
  p.Method("LGroupsKeyDown", &TdxBarCustomizingForm::LGroupsKeyDown);
  p.Method("BGroupAddClick", &TdxBarCustomizingForm::BGroupAddClick);
  p.Method("BGroupDeleteClick", &TdxBarCustomizingForm::BGroupDeleteClick);
  p.Method("BGroupItemAddClick", &TdxBarCustomizingForm::BGroupItemAddClick);
  p.Method("BGroupItemDeleteClick", &TdxBarCustomizingForm::BGroupItemDeleteClick);
  p.Method("BMoveClick", &TdxBarCustomizingForm::BMoveClick);
  p.Method("LCommandsKeyDown", &TdxBarCustomizingForm::LCommandsKeyDown);
  p.Method("BCategoriesModifyClick", &TdxBarCustomizingForm::BCategoriesModifyClick);
  p.Method("BCommandsModifyClick", &TdxBarCustomizingForm::BCommandsModifyClick);
  p.Method("LCategoriesMouseDown", &TdxBarCustomizingForm::LCategoriesMouseDown);
  p.Method("LCategoriesKeyDown", &TdxBarCustomizingForm::LCategoriesKeyDown);
  p.Method("LCategoriesMouseMove", &TdxBarCustomizingForm::LCategoriesMouseMove);
  p.Method("LCategoriesMouseUp", &TdxBarCustomizingForm::LCategoriesMouseUp);
  p.Method("CategoryMenuClick", &TdxBarCustomizingForm::CategoryMenuClick);
  p.Method("CommandMenuClick", &TdxBarCustomizingForm::CommandMenuClick);
  p.Method("CategoryItemsVisibleChange", &TdxBarCustomizingForm::CategoryItemsVisibleChange);
}

namespace {
// A function-local static exists from its first use on, whatever the order of static
// initialization. One proc serves all windows; while it is empty, questions go to a message box.
TdxBarCustomizingForm::TConfirmProc& ConfirmProc() {
  static TdxBarCustomizingForm::TConfirmProc proc;
  return proc;
}

// A proc that is set answers in place of the user and no box appears. Otherwise the box is modal
// to the form, or has no owner window when the form is null, and anything but OK counts as a
// refusal.
bool Confirm(TCustomForm* form, const std::string& text) {
  if (ConfirmProc()) return ConfirmProc()(text);
  std::wstring wide = Utf8ToWide(text), title = Utf8ToWide(Application->Title());
  return MessageBoxW(form ? form->Handle() : nullptr, wide.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

} // namespace

TCustomForm* dxBarMakeCustomizingForm(TdxBarManager* manager) { return TdxBarCustomizingForm::CreateFor(manager); }

// A null form or one of another class makes the cast fail, and the call does nothing.
void dxBarCustomizingFormRemoveComponent(TCustomForm* form, TObject* object) {
  if (auto* customizing = dynamic_cast<TdxBarCustomizingForm*>(form)) customizing->ComponentRemoved(object);
}

// List entries hold plain pointers, so they have to go when their object does. The object is only
// compared by address here, never used. The category list is not searched, since its entries are
// strings without an object.
void TdxBarCustomizingForm::ComponentRemoved(TObject* object) {
  for (const char* name : {"LToolbars", "LCommands", "LAllCommands", "LGroups", "LGroupItems"}) {
    auto* list = dynamic_cast<TListBox*>(FindComponent(name));
    if (!list) continue;
    int selected = list->ItemIndex();
    bool removed = false;
    // Backwards, so that a deletion does not shift entries still to be looked at.
    for (int i = list->Items()->Count() - 1; i >= 0; --i)
      if (list->Items()->Objects(i) == object) {
        list->Items()->Delete(i);
        removed = true;
      }
    // With four entries and the last (3) removed, the selection becomes 2. Removing the sole entry
    // gives min(0, -1), which is -1, no selection. Lists that allow several selected entries are
    // left as the deletion leaves them, and a list without a selection does not gain one.
    if (removed && !list->MultiSelect() && selected >= 0)
      list->SetItemIndex(std::min(selected, list->Items()->Count() - 1));
    // The selected place may now hold another bar, or none, and the buttons depend on it.
    if (removed && list == ToolbarList()) UpdateBarButtons();
  }
}

// An empty proc brings the message box back.
void TdxBarCustomizingForm::SetConfirmProc(TConfirmProc proc) { ConfirmProc() = std::move(proc); }

// Static, so the owner window of the question is the customizing window that is open at the moment
// rather than a given instance.
bool TdxBarCustomizingForm::AskConfirmation(const std::string& text) { return Confirm(dxBarGetCustomizingForm(), text); }

TdxBarCustomizingForm::TdxBarCustomizingForm(TComponent* owner) : TForm(owner) {}

TdxBarCustomizingForm::~TdxBarCustomizingForm() {
  dxBarCustomizingFormDestroyed(this);
  // Customizing ends with its window, however that was closed. The test skips the call when the
  // mode is already off or no manager was ever set.
  if (FBarManager && FBarManager->IsCustomizing()) FBarManager->SetCustomizingMode(false);
}

TdxBarCustomizingForm* TdxBarCustomizingForm::CreateFor(TdxBarManager* manager) {
  // Until the next line runs, the form has no manager. CreateParams, WndProc and
  // EnhancedOptionsShown can be reached before that, so they test the pointer, while the fitting,
  // hooking and refreshing below use it untested and must come after it is set.
  auto* form = TCustomForm::Create<TdxBarCustomizingForm>(nullptr);
  form->FBarManager = manager;
  form->Font()->SetName(manager->Font()->Name());
  form->Font()->SetCharset(manager->Font()->Charset());
  // The window's menus speak in the manager's font and look.
  if (TdxBarManager* own = form->OwnBarManager()) own->SetFont(manager->Font());
  // Bars the owner form's resource makes keep their names.
  if (std::unique_ptr<TCustomForm> design{manager->ReadDesignTimeForm()}) {
    // The form read from the resource serves for its bar names alone and is freed at the end of
    // this block. What is kept are the manager's own bars of the same names; UpdateBarButtons
    // looks them up to refuse renaming and deleting at run time.
    if (TdxBarManager* copy = TdxBarManager::ManagerOfForm(design.get()))
      for (int i = 0; i < copy->Bars()->Count(); ++i)
        if (TdxBar* bar = dxBarFindBarByName(manager, copy->Bars()->Items(i)->Name())) form->FDesignBars.push_back(bar);
  }
  form->UpdateHelpButton();
  form->FitButtons();
  form->HookCommandList();
  PlaceMenuAnimations(form, "");
  PlaceMenuAnimations(form, EnhancedSuffix);
  for (const char* heading : {"Personalized", "Other"}) StretchHeadingBevel(form, heading);
  // The row height is also the side of the check square, for drawing as well as for hit testing.
  form->ToolbarList()->SetItemHeight(form->Canvas()->TextHeight("0") + 2);
  form->RefreshToolbars();
  form->RefreshCommands();
  form->UpdateOptions();
  form->UpdateBarManagerStyle();
  // The pages of a manager in a form designer.
  bool design = form->Designing();
  // The resource has these controls in both modes, so at run time they are hidden here. ShowPage
  // turns away pages 3 and 4 as well, for callers that do not come through a tab.
  for (const char* tab : {"TabAllCommands", "TabGroups", "BCategoriesModify", "BCommandsModify"})
    if (auto* button = dynamic_cast<TControl*>(form->FindComponent(tab))) button->SetVisible(design);
  if (design) {
    form->RefreshAllCommands();
    form->RefreshGroups();
  }
  form->ShowPage(0);
  return form;
}

TListBox* TdxBarCustomizingForm::ToolbarList() const { return dynamic_cast<TListBox*>(FindComponent("LToolbars")); }
TListBox* TdxBarCustomizingForm::CategoryList() const { return dynamic_cast<TListBox*>(FindComponent("LCategories")); }
TListBox* TdxBarCustomizingForm::CommandList() const { return dynamic_cast<TListBox*>(FindComponent("LCommands")); }
TButton* TdxBarCustomizingForm::Button(const std::string& name) const {
  return dynamic_cast<TButton*>(FindComponent(name));
}
TCheckBox* TdxBarCustomizingForm::Option(const std::string& name) const {
  // In any look but the standard, "CBShowHint" is first sought as "CBShowHint2". A box without
  // such a twin is found under its plain name.
  if (EnhancedOptionsShown())
    if (auto* twin = dynamic_cast<TCheckBox*>(FindComponent(name + EnhancedSuffix))) return twin;
  return dynamic_cast<TCheckBox*>(FindComponent(name));
}

bool TdxBarCustomizingForm::EnhancedOptionsShown() const {
  return FBarManager && FBarManager->GetEffectiveStyle() != bmsStandard;
}

TdxBar* TdxBarCustomizingForm::BarOfEntry(int index) const {
  TListBox* list = ToolbarList();
  // The range test also covers an ItemIndex of -1, so callers can pass the selection on unchecked.
  // The cast below relies on RefreshToolbars filling this list with bars alone.
  if (index < 0 || index >= list->Items()->Count()) return nullptr;
  return static_cast<TdxBar*>(list->Items()->Objects(index));
}

int TdxBarCustomizingForm::CategoryOfEntry(int index) const {
  if (index < 0 || index >= CategoryList()->Items()->Count()) return -1;
  // At run time invisible categories are left out of the list, so positions differ: with
  // categories A, B and C and B invisible, entry 1 is category 2. At design time the two are the
  // same.
  return Designing() ? index : FBarManager->GetCategoryByVisibleIndex(index);
}

TdxBarItem* TdxBarCustomizingForm::CommandOfEntry(int index) const {
  TListBox* list = CommandList();
  // Gives null for -1 too, and the cast counts on LCategoriesClick putting nothing but items in
  // this list.
  if (index < 0 || index >= list->Items()->Count()) return nullptr;
  return static_cast<TdxBarItem*>(list->Items()->Objects(index));
}

void TdxBarCustomizingForm::ShowPage(int index) {
  auto* book = dynamic_cast<TNotebook*>(FindComponent("Notebook"));
  // The design-time pages stay shut at run time.
  if (index > 2 && !Designing()) index = 2;
  // A negative index shows page 0, and one past the end the last page.
  book->SetPageIndex(std::clamp(index, 0, book->PageCount() - 1));
  // These pages are brought up to date when they are opened. The command and option pages are
  // filled when the window is made and changed by their own handlers.
  if (index == 0) UpdateBarButtons();
  if (index == 3) RefreshAllCommands();
  if (index == 4) RefreshGroups();
}

void TdxBarCustomizingForm::TabClick(TObject* Sender) {
  // A tab's place in this array is the index of its page, so the order has to match the notebook's
  // pages.
  static const char* const tabs[] = {"TabToolbars", "TabCommands", "TabOptions", "TabAllCommands", "TabGroups"};
  for (int i = 0; i < 5; ++i)
    if (Sender == FindComponent(tabs[i])) ShowPage(i);
}

void TdxBarCustomizingForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // The style is replaced as a whole, while the extended and class styles below only add to what
  // the base class chose. The base call must therefore come first.
  params.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME;
  params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  params.ClassStyle |= CS_OWNDC | CS_SAVEBITS;
  TCustomForm* owner = FBarManager ? FBarManager->OwnerForm() : nullptr;
  // For a popup window this parent is its owner in the Win32 sense, which keeps the popup above
  // it. An owner form without a handle is not made to create one here; the parent then stays as
  // the base class set it.
  if (owner && owner->HandleAllocated()) params.WndParent = owner->Handle();
}

void TdxBarCustomizingForm::WndProc(TMessage& message) {
  TForm::WndProc(message);
  if (message.Msg != WM_NCACTIVATE && message.Msg != WM_ACTIVATE) return;
  TCustomForm* owner = FBarManager ? FBarManager->OwnerForm() : nullptr;
  if (!owner || !owner->HandleAllocated()) return;
  // The window being activated in place of this one may be the owner.
  if (message.Msg == WM_ACTIVATE && reinterpret_cast<HWND>(message.LParam) == owner->Handle()) return;
  // WM_NCACTIVATE only changes how the frame is drawn. Sent on with the same wParam, it lets the
  // owner's caption look active or inactive along with this window without activating the owner.
  if (message.Msg == WM_NCACTIVATE) SendMessageW(owner->Handle(), WM_NCACTIVATE, message.WParam, 0);
  if (message.Msg == WM_ACTIVATE && LOWORD(message.WParam) != WA_INACTIVE) {
    // Coming back: the page shows what changed meanwhile (unless a
    // customizing popup is still at work).
    RefreshToolbars();
    if (!dxBarCustomizingPopupLink()) {
      auto* book = dynamic_cast<TNotebook*>(FindComponent("Notebook"));
      // Just the page in view is refilled; the other one is refilled by ShowPage when it is
      // opened.
      if (book && book->PageIndex() == 3) RefreshAllCommands();
      if (book && book->PageIndex() == 4) RefreshGroups();
    }
  }
}

void TdxBarCustomizingForm::OwnerWindowPosChanged(const WINDOWPOS& pos) {
  // A move or resize carries neither flag and changes nothing here.
  if (pos.flags & SWP_SHOWWINDOW) SetVisible(true);
  else if (pos.flags & SWP_HIDEWINDOW) SetVisible(false);
}

// Closing frees the form instead of hiding it, and the destructor then ends the customizing mode.
// The Close button takes the same way through Close().
void TdxBarCustomizingForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TdxBarCustomizingForm::BCloseClick(TObject*) { Close(); }

// --- Tool bars ---

void TdxBarCustomizingForm::RefreshToolbars() {
  TListBox* list = ToolbarList();
  // The selection is remembered by bar and not by index, because bars may have been added, removed
  // or reordered since the list was filled.
  TdxBar* selected = BarOfEntry(list->ItemIndex());
  list->Items()->Clear();
  int firstVisible = -1;
  for (int i = 0; i < FBarManager->Bars()->Count(); ++i) {
    TdxBar* bar = FBarManager->Bars()->Items(i);
    // A hidden bar is one kept off this list at run time. That is apart from Visible(), which the
    // check square shows.
    if (bar->Hidden() && !Designing()) continue;
    int at = list->Items()->AddObject(bar->Caption(), bar);
    if (bar->Visible() && firstVisible < 0) firstVisible = at;
  }
  int keep = -1;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (BarOfEntry(i) == selected) keep = i;
  // When the bar selected before is gone, or none was selected, the first bar that is on screen is
  // chosen; if no bar is, the list has no selection.
  list->SetItemIndex(keep >= 0 ? keep : firstVisible);
  UpdateBarButtons();
}

void TdxBarCustomizingForm::UpdateBarButtons() {
  TdxBar* bar = BarOfEntry(ToolbarList()->ItemIndex());
  bool design = Designing();
  // At run time the bars of the form resource keep their names.
  bool rename = bar && (design || std::find(FDesignBars.begin(), FDesignBars.end(), bar) == FDesignBars.end());
  Button("BRename")->SetEnabled(rename);
  // Without a selected bar, rename is false and the expression stops there, so the null bar is not
  // used. At run time a bar from the form resource can be neither renamed nor deleted, and another
  // one only be deleted if it can be closed.
  Button("BDelete")->SetEnabled(rename && (design || bar->CanClose()));
  // Whether the button shows is up to the mode and the manager; whether it is enabled depends on
  // the selected bar.
  Button("BReset")->SetVisible(!design && FBarManager->CanReset());
  Button("BReset")->SetEnabled(bar && bar->CanReset());
}

bool TdxBarCustomizingForm::InToolbarCheckBox(TPoint client, int& index) const {
  TListBox* list = ToolbarList();
  index = list->ItemAtPos(client, true);
  if (index < 0) return false;
  TRect r = list->ItemRect(index);
  // The square is as wide as the row is high. In a row 15 pixels high that starts at 0, x from 0
  // to 14 hits it and 15 is already text.
  return client.X < r.Left + r.Height();
}

// The common way of the space key, the double click and a press in the check square. A bar that
// cannot be closed is not shown or hidden from here; it only beeps. An index outside the list does
// nothing.
void TdxBarCustomizingForm::ToggleBar(int index) {
  TdxBar* bar = BarOfEntry(index);
  if (!bar) return;
  if (!bar->CanClose()) {
    MessageBeep(0);
    return;
  }
  bar->SetVisible(!bar->Visible());
  // The list stores no check state; its rows are painted from bar->Visible(), so they have to be
  // painted again.
  ToolbarList()->Invalidate();
}

void TdxBarCustomizingForm::LToolbarsClick(TObject*) { UpdateBarButtons(); }

void TdxBarCustomizingForm::LToolbarsDblClick(TObject*) {
  // In the check square the double click's press toggles, as any press there.
  POINT p{};
  // The double-click event brings no position, so the cursor is asked. Without the test below, a
  // double click in the square would toggle once more than its presses do.
  GetCursorPos(&p);
  int index = -1;
  if (InToolbarCheckBox(ToolbarList()->ScreenToClient(TPoint{p.x, p.y}), index)) return;
  ToggleBar(ToolbarList()->ItemIndex());
}

void TdxBarCustomizingForm::LToolbarsKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_SPACE) {
    ToggleBar(ToolbarList()->ItemIndex());
    // A key set to 0 counts as handled, so the list box does not act on the space as well.
    Key = 0;
  }
}

void TdxBarCustomizingForm::LToolbarsMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  int index = -1;
  if (Button == mbLeft && InToolbarCheckBox(TPoint{X, Y}, index)) ToggleBar(index);
}

void TdxBarCustomizingForm::LToolbarsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TListBox* list = ToolbarList();
  TCanvas* canvas = list->Canvas();
  TdxBar* bar = BarOfEntry(Index);
  if (!bar) return;
  // The check square takes the left end of the row and keeps the window colour even when selected;
  // only the text part is highlighted. In a row 16 high starting at 0, the square is 0 to 16, its
  // check frame 1 to 15, the text part starts at 18 and the caption at 20.
  TRect box{Rect.Left, Rect.Top, Rect.Left + Rect.Height(), Rect.Bottom};
  dxBarCustomizingFormFill(canvas, box, clWindow);
  TRect check{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
  UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (bar->Visible()) state |= DFCS_CHECKED;
  // Drawn greyed, matching ToggleBar, which refuses such a bar.
  if (!bar->CanClose()) state |= DFCS_INACTIVE;
  // The cast needs TRect to be laid out like a Win32 RECT.
  DrawFrameControl(canvas->Handle(), reinterpret_cast<RECT*>(&check), DFC_BUTTON, state);
  bool selected = State.Contains(odSelected);
  TRect text{box.Right + 2, Rect.Top, Rect.Right, Rect.Bottom};
  dxBarCustomizingFormFill(canvas, text, selected ? clHighlight : clWindow);
  canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
  dxBarCustomizingFormDrawText(canvas, TRect{text.Left + 2, text.Top, text.Right, text.Bottom}, bar->Caption());
}

void TdxBarCustomizingForm::BNewClick(TObject*) {
  std::string name;
  // Proposes the lowest free number: with "Custom 1" and "Custom 3" taken, the name is "Custom 2".
  for (int n = 1;; ++n) {
    name = "Custom " + std::to_string(n);
    if (!FBarManager->FindBarByCaption(name)) break;
  }
  // Nothing has been added yet, so cancelling the dialog leaves the manager as it was. On OK the
  // name holds what was entered.
  if (!dxBarShowNameEditor(name, 0, 0, nullptr, FBarManager)) return;
  TdxBar* bar = FBarManager->Bars()->Add();
  bar->SetCaption(name);
  bar->SetName(name);
  // Floating beside the window: left of it, or right when there is no room.
  HMONITOR monitor = MonitorFromPoint(POINT{Left(), Top()}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is filled in.
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  int left = Left() - 50;
  // On a work area starting at 0, a window at 30 with a width of 400 would put the bar at -20, so
  // it goes to 440 instead.
  if (left < info.rcWork.left) left = Left() + Width() + 10;
  int top = Top() < info.rcWork.top ? info.rcWork.top + 10 : Top();
  bar->SetFloatLeft(left);
  bar->SetFloatTop(top);
  bar->SetDockingStyle(dsNone);
  // Shown last, so that the bar first appears floating at the place chosen above.
  bar->SetVisible(true);
  RefreshToolbars();
  // The refresh kept the earlier selection and set the buttons for it. The new bar is now selected
  // by its pointer, and the buttons are updated once more.
  for (int i = 0; i < ToolbarList()->Items()->Count(); ++i)
    if (BarOfEntry(i) == bar) ToolbarList()->SetItemIndex(i);
  UpdateBarButtons();
}

void TdxBarCustomizingForm::BRenameClick(TObject*) {
  TdxBar* bar = BarOfEntry(ToolbarList()->ItemIndex());
  if (!bar) return;
  std::string name = bar->Caption();
  if (!dxBarShowNameEditor(name, 0, 1, bar, FBarManager)) return;
  // Only the caption changes. The bar keeps its Name, by which CreateFor matches bars with the
  // form resource.
  bar->SetCaption(name);
  RefreshToolbars();
}

void TdxBarCustomizingForm::BDeleteClick(TObject*) {
  TListBox* list = ToolbarList();
  int index = list->ItemIndex();
  TdxBar* bar = BarOfEntry(index);
  if (!bar || !Confirm(this, "Are you sure you want to delete the '" + list->Items()->Strings(index) + "' toolbar?"))
    return;
  // The entry goes before the bar is freed, so the list does not hold a pointer to a freed bar.
  // Deleting the last of three entries selects index 1, and deleting the only one leaves no
  // selection.
  list->Items()->Delete(index);
  list->SetItemIndex(std::min(index, list->Items()->Count() - 1));
  bar->SetIndex(FBarManager->Bars()->Count() - 1);
  delete bar;
  UpdateBarButtons();
}

void TdxBarCustomizingForm::BResetClick(TObject*) {
  if (TdxBar* bar = BarOfEntry(ToolbarList()->ItemIndex())) ResetBarWithConfirmation(bar);
}

void TdxBarCustomizingForm::ResetBarWithConfirmation(TdxBar* bar) {
  if (!Confirm(dxBarGetCustomizingForm(),
               "Are you sure you want to reset the changes made to the '" + bar->Caption() + "' toolbar?"))
    return;
  bar->Reset();
}

// --- Commands ---

void TdxBarCustomizingForm::RefreshCommands() {
  TListBox* categories = CategoryList();
  categories->Items()->Clear();
  for (int n = 0;; ++n) {
    // Both branches give -1 past the last category to list, which ends the loop. CategoryOfEntry
    // has to map entries the same way as they are listed here.
    int category = Designing() ? (n < FBarManager->Categories()->Count() ? n : -1)
                               : FBarManager->GetCategoryByVisibleIndex(n);
    if (category < 0) break;
    categories->Items()->Add(FBarManager->Categories()->Strings(category));
  }
  if (categories->Items()->Count() > 0) categories->SetItemIndex(0);
  // The handler is called directly to list the commands of the first category, or to empty the
  // command list when there is no category.
  LCategoriesClick(categories);
  CommandList()->SetColor(FBarManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
}

void TdxBarCustomizingForm::LCategoriesClick(TObject*) {
  TListBox* commands = CommandList();
  commands->Items()->Clear();
  int category = CategoryOfEntry(CategoryList()->ItemIndex());
  std::vector<TdxBarItem*> items;
  // Without a selected category the vector stays empty, and so does the list.
  if (category >= 0) FBarManager->CollectVisibleCategoryItems(category, items);
  // Captions go in with their ampersands; LCommandsDrawItem strips them when painting.
  for (TdxBarItem* item : items) commands->Items()->AddObject(item->Caption(), item);
  // Refilling leaves no command selected, so the old description would belong to nothing.
  if (auto* label = dynamic_cast<TLabel*>(FindComponent("LabelDescription"))) label->SetCaption("");
}

void TdxBarCustomizingForm::LCommandsClick(TObject*) {
  FBarManager->SetSelectedItemControl(nullptr);
  TdxBarItem* item = CommandOfEntry(CommandList()->ItemIndex());
  if (auto* label = dynamic_cast<TLabel*>(FindComponent("LabelDescription")))
    label->SetCaption(item ? item->Description() : "");
  // The new selection and description show before a drag detection that
  // may follow keeps the thread busy.
  dxBarPumpPaintMessages();
}

void TdxBarCustomizingForm::LCommandsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TdxBarItem* item = CommandOfEntry(Index);
  if (!item) return;
  TCanvas* canvas = CommandList()->Canvas();
  // Looked up at each painting, so a change of the manager's style shows with the next repaint.
  TdxBarCustomizingFormPainterClass painter = dxBarCustomizingFormPainterFor(FBarManager);
  bool selected = State.Contains(odSelected);
  std::string caption = StripAmpersands(item->Caption());
  if (dxBarCustomizingFormIsEditCommand(item)) painter->DrawEditItem(canvas, Rect, selected, caption, item);
  else painter->DrawButtonItem(canvas, Rect, selected, caption, item);
  // Drawn after the entry, whose painting would otherwise cover it.
  if (State.Contains(odFocused)) painter->DrawFocusRect(canvas, Rect, item);
}

void TdxBarCustomizingForm::FitButtons() {
  // Measured in the manager's font: "Close" keeps its right edge.
  TBitmap measure;
  // A bitmap's canvas allows measuring in the manager's font without touching the form's own
  // canvas. Ampersands are stripped because they take no room on the button.
  measure.Canvas()->Font()->Assign(FBarManager->Font());
  auto width = [&](TButton* button) { return measure.Canvas()->TextWidth(StripAmpersands(button->Caption())); };
  if (TButton* close = Button("BClose")) {
    // The right edge is taken before the width changes. A button at 300 that is 75 wide ends at
    // 375; with a caption of 31 pixels it becomes 80 wide and moves to 295.
    int right = close->Left() + close->Width();
    close->SetWidth(width(close) + 49);
    close->SetLeft(right - close->Width());
  }
  // This one keeps its left edge and grows or shrinks on the right.
  if (TButton* reset = Button("BResetUsageData")) reset->SetWidth(width(reset) + 17);
}

void TdxBarCustomizingForm::HookCommandList() {
  TListBox* list = CommandList();
  // The colour is given as a function and not as a value, so it can follow a later change of
  // style.
  dxBarCustomizingFormEraseBelowEntries(
      list, [this] { return dxBarCustomizingFormPainterFor(FBarManager)->GetItemColor(false, nullptr); });
  TWndMethod inherited = list->WindowProc;
  // The earlier procedure is captured by value: the local variable is gone after this method
  // returns, and list->WindowProc is by then this very function. Each branch passes its message on
  // to it, so the list keeps its normal behaviour.
  list->WindowProc = [this, list, inherited](TMessage& m) {
    switch (m.Msg) {
    case WM_MOUSEACTIVATE: {
      // The press that activates the window chooses its entry at once.
      inherited(m);
      POINT p{};
      // WM_MOUSEACTIVATE carries a hit-test code and a mouse message but no position, so the
      // cursor is asked.
      GetCursorPos(&p);
      ::ScreenToClient(list->Handle(), &p);
      int index = list->ItemAtPos(TPoint{p.x, p.y}, true);
      // An entry that is already selected is skipped, so its click handler does not run again
      // without need.
      if (index >= 0 && index != list->ItemIndex()) {
        list->SetItemIndex(index);
        LCommandsClick(list);
      }
      return;
    }
    case WM_SETFOCUS:
      inherited(m);
      // The first entry is chosen after the list has the focus, and through the click handler, so
      // that its description shows too.
      if (list->ItemIndex() < 0 && list->Items()->Count() > 0) {
        list->SetItemIndex(0);
        LCommandsClick(list);
      }
      return;
    default:
      inherited(m);
    }
  };
}

void TdxBarCustomizingForm::LCommandsMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  TListBox* list = CommandList();
  int index = list->ItemAtPos(TPoint{X, Y}, true);
  if (Button == mbRight) {
    // The focus, the entry under the mouse and at design time its menu.
    if (list->CanFocus()) list->SetFocus();
    if (index >= 0) {
      // A right press below the entries keeps the selection, and the menu then applies to that.
      list->SetItemIndex(index);
      LCommandsClick(list);
    }
    if (Designing()) ShowCommandMenu(list->ClientToScreen(TPoint{X, Y}));
    return;
  }
  if (Button != mbLeft || index < 0) return;
  // Selected and described before the drag detection, which does not return until the mouse is
  // released or has moved far enough.
  list->SetItemIndex(index);
  LCommandsClick(list);
  TdxBarItem* item = CommandOfEntry(index);
  // DragDetect takes screen coordinates, while the event gives them relative to the list. A press
  // released in place makes it return false and remains a plain selection.
  POINT screen{X, Y};
  ::ClientToScreen(list->Handle(), &screen);
  // The platform's drag detection: the press becomes a drag once the mouse
  // leaves the drag rectangle with the button down.
  if (item && DragDetect(list->Handle(), screen)) FBarManager->DragItem(item, nullptr);
}

// --- Options ---

void TdxBarCustomizingForm::UpdateOptions() {
  // While this is set, OptionClick returns at once, so filling the controls is not taken for the
  // user's choice and written back to the manager.
  FUpdatingOptions = true;
  auto check = [this](const std::string& name, bool checked, bool enabled) {
    // The boxes of both panels are kept in step, the hidden one included, so a change of look only
    // has to switch the panels.
    for (const char* suffix : {"", EnhancedSuffix})
      if (auto* box = dynamic_cast<TCheckBox*>(FindComponent(name + suffix))) {
        box->SetChecked(checked);
        box->SetEnabled(enabled);
      }
  };
  check("CBMenusShowRecentItemsFirst", FBarManager->MenusShowRecentItemsFirst(), true);
  // Enabled only while the option it depends on is on; its own value still shows. The shortcut
  // hint below depends on ShowHint in the same way.
  check("CBShowFullMenusAfterDelay", FBarManager->ShowFullMenusAfterDelay(), FBarManager->MenusShowRecentItemsFirst());
  check("CBLargeIcons", FBarManager->LargeIcons(), true);
  check("CBShowHint", FBarManager->ShowHint(), true);
  check("CBShowShortCutInHint", FBarManager->ShowShortCutInHint(), FBarManager->ShowHint());
  for (const char* suffix : {"", EnhancedSuffix})
    if (TComboBox* animations = MenuAnimationsBox(this, suffix)) animations->SetItemIndex(FBarManager->MenuAnimations());
  bool enhanced = EnhancedOptionsShown();
  if (auto* panel = dynamic_cast<TControl*>(FindComponent("PanelStandardOptions"))) panel->SetVisible(!enhanced);
  if (auto* panel = dynamic_cast<TControl*>(FindComponent("PanelEnhancedOptions"))) panel->SetVisible(enhanced);
  FUpdatingOptions = false;
}

void TdxBarCustomizingForm::OptionClick(TObject* Sender) {
  if (FUpdatingOptions) return;
  for (const char* suffix : {"", EnhancedSuffix})
    if (Sender && Sender == MenuAnimationsBox(this, suffix)) {
      int index = MenuAnimationsBox(this, suffix)->ItemIndex();
      // An index of -1 means nothing is chosen and leaves the manager's setting. Any other index
      // is the animation's value, thanks to the order of MenuAnimationNames.
      if (index >= 0) FBarManager->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(index));
      UpdateOptions();
      return;
    }
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box) return;
  std::string name = box->Name();
  // "CBShowHint2" becomes "CBShowHint", so both panels share the branches below. Removing one
  // character is enough as long as the suffix is a single one.
  if (name.size() > 1 && name.ends_with(EnhancedSuffix)) name.pop_back();
  if (name == "CBMenusShowRecentItemsFirst") FBarManager->SetMenusShowRecentItemsFirst(box->Checked());
  else if (name == "CBShowFullMenusAfterDelay") FBarManager->SetShowFullMenusAfterDelay(box->Checked());
  else if (name == "CBLargeIcons") FBarManager->SetLargeIcons(box->Checked());
  else if (name == "CBShowHint") FBarManager->SetShowHint(box->Checked());
  else if (name == "CBShowShortCutInHint") FBarManager->SetShowShortCutInHint(box->Checked());
  // Everything is read back from the manager, so the twin box on the other panel follows and the
  // dependent options are enabled or disabled at once.
  UpdateOptions();
}

void TdxBarCustomizingForm::BResetUsageDataClick(TObject*) { FBarManager->ResetUsageDataWithConfirmation(); }

}  // namespace tarnel::bars
