// The name dialog.
#include "bars/customizing/barnameeditor.h"

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/bardialogs_internal.h"
#include "bars/manager/barmanager.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

namespace {
// Asks for a tool bar or category name and keeps the dialog open while a tool bar name is taken by
// another bar. Setup stores the kind, bar and manager that the close query later checks against,
// and the change handler keeps OK in step with the name field. Two replaceable procedures stand in
// for the user interface: one for the whole dialog, one for just the message about a refused name.
std::function<void(const std::string&)>& NameErrorProc() {
  static std::function<void(const std::string&)> proc;
  return proc;
}
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TdxBarNameEd) {
  p.Method("ENameChange", &TdxBarNameEd::ENameChange);
  p.Method("FormCloseQuery", &TdxBarNameEd::FormCloseQuery);
}

TdxBarNameEd::TdxBarNameEd(TComponent* owner) : TdxBarCustomizingDialog(owner) {}

TEdit* TdxBarNameEd::EName() const { return dynamic_cast<TEdit*>(FindComponent("EName")); }
TButton* TdxBarNameEd::BOK() const { return dynamic_cast<TButton*>(FindComponent("BOK")); }

void TdxBarNameEd::Setup(const std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager) {
  FKind = kind;
  FBar = bar;
  FManager = manager;
  static const char* const toolbar[] = {"Add Toolbar", "Rename Toolbar"};
  static const char* const category[] = {"Add Category", "Insert Category", "Rename Category"};
  // Clamping keeps the index inside each array: action 2 with kind 0 reads entry 1, "Rename
  // Toolbar", and a negative action reads entry 0.
  SetCaption(kind == 0 ? toolbar[std::clamp(action, 0, 1)] : category[std::clamp(action, 0, 2)]);
  if (auto* label = dynamic_cast<TLabel*>(FindComponent("LName")))
    label->SetCaption(kind == 0 ? "&Toolbar name:" : "&Category name:");
  EName()->SetText(name);
  // Sets OK's state for the starting name, so an empty one begins with OK disabled.
  ENameChange(this);
  SetActiveControl(EName());
}

void TdxBarNameEd::ENameChange(TObject*) { BOK()->SetEnabled(!EName()->GetText().empty()); }

void TdxBarNameEd::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancelling must work whatever the field holds, so only OK is checked. Category names pass
  // without a comparison.
  if (ModalResult() != mrOk || FKind != 0 || !FManager) return;
  std::string name = EName()->GetText();
  TdxBar* other = FManager->FindBarByCaption(name);
  // Renaming a bar to the name it already has finds the bar itself and is accepted. When `bar` is
  // null, every match is a conflict.
  if (other && other != FBar) {
    // Set before the message is delivered, so the dialog stays open with either way of telling the
    // user.
    CanClose = false;
    std::string text = "A toolbar named '" + name + "' already exists. Type another name.";
    if (NameErrorProc()) {
      NameErrorProc()(text);
      return;
    }
    // The wide strings are named locals because their buffers must last through the MessageBoxW
    // call.
    std::wstring wide = Utf8ToWide(text), title = Utf8ToWide(Application->Title());
    MessageBoxW(Handle(), wide.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
  }
}

// Shared by all instances of the dialog; passing an empty function brings back the message box.
void TdxBarNameEd::SetErrorProc(std::function<void(const std::string& text)> proc) {
  NameErrorProc() = std::move(proc);
}

namespace {
TdxBarNameEditorProc& NameEditorProc() {
  static TdxBarNameEditorProc proc;
  return proc;
}
} // namespace

void dxBarSetNameEditorProc(TdxBarNameEditorProc proc) { NameEditorProc() = std::move(proc); }

// `name` supplies the starting text and receives the answer; on cancel the dialog leaves it
// unchanged.
bool dxBarShowNameEditor(std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager) {
  if (NameEditorProc()) return NameEditorProc()(name, kind, action, bar, manager);
  return dxBarRunDialog<TdxBarNameEd>([&](TdxBarNameEd* d) { d->Setup(name, kind, action, bar, manager); },
                                      [&](TdxBarNameEd* d) { name = d->EName()->GetText(); });
}

}  // namespace tarnel::bars
