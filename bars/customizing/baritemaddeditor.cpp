// The Add New Item dialog.
#include "bars/customizing/baritemaddeditor.h"

#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/bardialogs_internal.h"
#include "bars/manager/barmanager.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/combobox.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Collects a kind, name, caption and category and makes the item while the dialog is still open,
// so a failure can be answered with another try. Setup stores the manager and fills both lists
// before the handlers can do anything, since they return early without a manager. Choosing a kind
// proposes a unique name, and OK closes the dialog only after the item exists. The caller then
// picks up the item from FItem.
IMPLEMENT_PUBLISHED_CLASS(TdxBarItemAddEditor) {
  p.Method("ComboBox1Click", &TdxBarItemAddEditor::ComboBox1Click);
  p.Method("BOkClick", &TdxBarItemAddEditor::BOkClick);
}

TdxBarItemAddEditor::TdxBarItemAddEditor(TComponent* owner) : TdxBarCustomizingDialog(owner) {}

TEdit* TdxBarItemAddEditor::NameEdit() const { return dynamic_cast<TEdit*>(FindComponent("Edit1")); }
TEdit* TdxBarItemAddEditor::CaptionEdit() const { return dynamic_cast<TEdit*>(FindComponent("Edit2")); }
TComboBox* TdxBarItemAddEditor::TypeList() const { return dynamic_cast<TComboBox*>(FindComponent("ComboBox1")); }
TComboBox* TdxBarItemAddEditor::CategoryList() const { return dynamic_cast<TComboBox*>(FindComponent("ComboBox2")); }

void TdxBarItemAddEditor::Setup(TdxBarManager* manager, int categoryIndex) {
  FManager = manager;
  TComboBox* categories = CategoryList();
  categories->Items()->Assign(manager->Categories());
  int count = categories->Items()->Count();
  // With three categories, an index of 5 or -1 selects the first one; with no categories nothing
  // is selected.
  categories->SetItemIndex(categoryIndex >= 0 && categoryIndex < count ? categoryIndex : (count > 0 ? 0 : -1));
  TComboBox* types = TypeList();
  types->Items()->Clear();
  // The class name is both the text shown and the key later handed to dxBarAddNewItem, so these
  // strings can't be replaced by friendlier ones alone.
  for (int k = 0; k < dxBarGetItemClassCount(); ++k) types->Items()->Add(dxBarGetItemClass(k)->ClassName());
  if (types->Items()->Count() > 0) types->SetItemIndex(0);
  // Called directly so the first name is filled in whether or not setting the index raises the
  // event.
  ComboBox1Click(this);
  SetActiveControl(NameEdit());
}

// Replaces whatever is in the name field, including a name typed by the user.
void TdxBarItemAddEditor::ComboBox1Click(TObject*) {
  TComboBox* types = TypeList();
  int index = types->ItemIndex();
  if (!FManager || index < 0) return;
  NameEdit()->SetText(dxBarGetUniqueItemName(FManager, types->Items()->Strings(index)));
}

void TdxBarItemAddEditor::BOkClick(TObject*) {
  TComboBox* types = TypeList();
  if (!FManager || types->ItemIndex() < 0) return;
  try {
    // The category goes over as a position, which fits because Setup copied the manager's
    // categories in their order.
    FItem = dxBarAddNewItem(FManager, types->Items()->Strings(types->ItemIndex()), NameEdit()->GetText(),
                            CategoryList()->ItemIndex(), CaptionEdit()->GetText());
  } catch (const std::exception&) {
    // dxBarAddNewItem freed the half-made item: offer another name.
    FItem = nullptr;
    ComboBox1Click(this);
    return;
  }
  // Reached only with an item made; setting the result earlier would close the dialog on a failure
  // too.
  SetModalResult(mrOk);
}

namespace {
TdxBarItemAddEditorProc& EditorProc() {
  static TdxBarItemAddEditorProc proc;
  return proc;
}
} // namespace

void dxBarSetItemAddEditorProc(TdxBarItemAddEditorProc proc) { EditorProc() = std::move(proc); }

// Cancelling skips the accept step, so `item` keeps its nullptr.
TdxBarItem* dxBarShowItemAddEditor(TdxBarManager* manager, int categoryIndex) {
  if (EditorProc()) return EditorProc()(manager, categoryIndex);
  TdxBarItem* item = nullptr;
  dxBarRunDialog<TdxBarItemAddEditor>([&](TdxBarItemAddEditor* d) { d->Setup(manager, categoryIndex); },
                                      [&](TdxBarItemAddEditor* d) { item = d->CreatedItem(); });
  return item;
}

}  // namespace tarnel::bars
