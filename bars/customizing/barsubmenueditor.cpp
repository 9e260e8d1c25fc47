// The sub-menu editor.
#include "bars/customizing/barsubmenueditor.h"

#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/items/barsubitem.h"
#include "bars/popups/barsubmenu.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Returns a reference so that callers can assign the one open editor through it; it holds nullptr
// while none is open.
TdxBarSubMenuEditor*& OpenEditor() {
  static TdxBarSubMenuEditor* editor = nullptr;
  return editor;
}
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TdxBarSubMenuEditor) { p.Method("FormActivate", &TdxBarSubMenuEditor::FormActivate); }

TdxBarSubMenuEditor::TdxBarSubMenuEditor(TComponent* owner) : TForm(owner) {}

TdxBarSubMenuEditor::~TdxBarSubMenuEditor() {
  // Must run while FItemLinks is still set, because Menu() finds the menu through the links.
  CloseMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  // The test fails when dxBarFreeSubMenuEditor has already cleared the pointer.
  if (OpenEditor() == this) OpenEditor() = nullptr;
}

TdxBarManager* TdxBarSubMenuEditor::Manager() const { return FItemLinks ? FItemLinks->BarManager() : nullptr; }

TdxBarSubMenuControl* TdxBarSubMenuEditor::Menu() const { return FItemLinks ? FItemLinks->SubMenuControl() : nullptr; }

// Passing nullptr destroys this object, so a caller must not touch the editor afterwards. Setting
// the same links again leaves an open menu alone.
void TdxBarSubMenuEditor::SetItemLinks(TdxBarItemLinks* links) {
  if (!links) {
    Free();
    return;
  }
  if (links == FItemLinks) return;
  // The old menu is closed before FItemLinks changes; afterwards Menu() would look in the new
  // links and the old menu would stay open.
  CloseMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FItemLinks = links;
  // The component owning the links (a sub-item, a popup menu) takes the
  // editor with it when it goes.
  FLinksOwner = links->OwnerComponent();
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
}

void TdxBarSubMenuEditor::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (operation == opRemove && component == FLinksOwner) {
    FLinksOwner = nullptr;
    // With the links cleared too, Menu() and Manager() return nullptr, so the destructor that runs
    // later does not reach into links whose owner is gone.
    FItemLinks = nullptr;
    Release();
  }
}

void TdxBarSubMenuEditor::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME;
  params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  TdxBarManager* manager = Manager();
  TCustomForm* owner = manager ? manager->OwnerForm() : nullptr;
  // For a WS_POPUP window this handle names the owner, not a parent: the editor stays above that
  // form and its position remains in screen coordinates.
  if (owner && owner->HandleAllocated()) params.WndParent = owner->Handle();
}

void TdxBarSubMenuEditor::PlaceMenu() {
  TdxBarSubMenuControl* menu = Menu();
  if (!menu || !menu->HandleAllocated() || !HandleAllocated()) return;
  RECT r{};
  GetWindowRect(Handle(), &r);
  SetWindowPos(menu->Handle(), nullptr, r.left, r.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs on activation, on WM_DXBARSUBMENUEDITOROPEN and from dxBarShowSubMenuEditor; the Menu()
// test makes a repeat do nothing while the menu shows.
void TdxBarSubMenuEditor::FormActivate(TObject*) {
  TdxBarManager* manager = Manager();
  if (!manager || Menu()) return;
  // A sub-item never opens for an item it may not hold (itself, or a menu
  // holding it).
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(FLinksOwner);
  // Links owned by something other than a sub-item leave `sub` null and skip this rule.
  if (manager->Dragging() && sub && !sub->CanContainItem(manager->DraggedItem())) return;
  RECT r{};
  GetWindowRect(Handle(), &r);
  TdxBarSubMenuControl* menu = FItemLinks->CreateBarControl();
  // An editor with top 100 and bottom 130 gives SavedTop 130 and OwnerHeight 30.
  menu->SavedLeft = r.left;
  menu->SavedTop = r.bottom;
  menu->OwnerHeight = r.bottom - r.top;
  menu->OwnerWindow = Handle();
  menu->Show();
  if (TdxBarSubMenuControl* shown = Menu(); shown && shown->Width() > 0) {
    // The editor is as wide as its menu.
    SetWindowPos(Handle(), nullptr, 0, 0, shown->Width(), r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The resize above keeps the position and so brings no WM_MOVE; the menu has to be placed
    // explicitly.
    PlaceMenu();
  }
}

void TdxBarSubMenuEditor::CloseMenu() {
  if (TdxBarSubMenuControl* menu = Menu()) menu->Close();
}

void TdxBarSubMenuEditor::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_GETMINMAXINFO: {
    // The base fills in the defaults first, then equal minimum and maximum values fix the size: a
    // 30 pixel high editor over a 180 pixel wide menu can only be 180 by 30. Without a menu the
    // width keeps the defaults.
    TForm::WndProc(message);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    RECT r{};
    if (HandleAllocated()) GetWindowRect(Handle(), &r);
    if (HandleAllocated()) info->ptMinTrackSize.y = info->ptMaxTrackSize.y = r.bottom - r.top;
    if (TdxBarSubMenuControl* menu = Menu(); menu && menu->Width() > 0)
      info->ptMinTrackSize.x = info->ptMaxTrackSize.x = menu->Width();
    return;
  }
  case WM_MOVE:
    TForm::WndProc(message);
    PlaceMenu();
    return;
  case WM_NCLBUTTONDOWN:
    // The close button closes the menu first; any other press activates.
    if (message.WParam == HTCLOSE) CloseMenu();
    else if (HandleAllocated()) SetActiveWindow(Handle());
    // Comes last because the default handling of a caption press runs its own loop until the
    // button is released.
    TForm::WndProc(message);
    return;
  case WM_DXBARSUBMENUEDITOROPEN:
    FormActivate(this);
    return;
  default:
    TForm::WndProc(message);
  }
}

void dxBarShowSubMenuEditor(TdxBarItemLinks* links) {
  if (!links || !links->BarManager()) return;
  TdxBarManager* manager = links->BarManager();
  manager->SetCustomizingMode(true);
  if (auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm())) form->ShowPage(1);
  TdxBarSubMenuEditor* editor = OpenEditor();
  if (!editor) {
    editor = TCustomForm::Create<TdxBarSubMenuEditor>(nullptr);
    OpenEditor() = editor;
  }
  // The links come first, since CreateParams and FormActivate both reach the manager through them.
  editor->SetItemLinks(links);
  // With no client area the window's bottom edge lies right under the caption, which is where the
  // menu goes.
  editor->SetClientHeight(0);
  editor->Show();
  // A reused editor may already be active, and showing it then brings no new activation to open
  // the menu.
  editor->FormActivate(editor);
}

TdxBarSubMenuEditor* dxBarGetSubMenuEditor() { return OpenEditor(); }

void dxBarFreeSubMenuEditor() {
  if (TdxBarSubMenuEditor* editor = OpenEditor()) {
    // Cleared before the editor is freed, so code running during its destruction no longer gets it
    // from dxBarGetSubMenuEditor.
    OpenEditor() = nullptr;
    editor->Free();
  }
}

}  // namespace tarnel::bars
