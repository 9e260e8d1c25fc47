// The repository items' start-up steps.
#include "editors_ext/repository/repositorymodule.h"

#include "editors_ext/repository/registeredrepositoryitems.h"
#include "editors_ext/repository/repositoryitems.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

// Supplies two start-up steps, each a pair of functions that set up and take down the same things.
// The first step walks the list of item classes to register them and walks it again to unregister
// them. The second walks a table from value type to item class, creates an item per row in the
// default repository and enters it in the default registry under one shared version. The shut-down
// goes through the same table, so a new row needs no other change here.
void InitializeRepositoryItems() {
  RegisterClass(&TcxEditRepositoryItem::StaticClass());
  for (TClass cls : cxEditRepositoryItemClasses()) RegisterClass(cls);
}

void FinalizeRepositoryItems() {
  for (TClass cls : cxEditRepositoryItemClasses()) UnRegisterClass(cls);
  UnRegisterClass(&TcxEditRepositoryItem::StaticClass());
}

// The value types with an editor of their own; every other type shows with
// the default text item.
struct TDefaultEditor {
  // A function rather than an instance, so that the value type is asked for when a step runs and
  // not while static data is being initialized.
  TcxValueTypeClass (*ValueType)();
  TClass ItemClass;
};
const TDefaultEditor kDefaultEditors[] = {
    {&TcxBooleanValueType::Instance, &TcxEditRepositoryCheckBoxItem::StaticClass()},
    {&TcxCurrencyValueType::Instance, &TcxEditRepositoryCurrencyItem::StaticClass()},
    {&TcxFMTBcdValueType::Instance, &TcxEditRepositoryCurrencyItem::StaticClass()},
    {&TcxDateTimeValueType::Instance, &TcxEditRepositoryDateItem::StaticClass()},
    {&TcxSQLTimeStampValueType::Instance, &TcxEditRepositoryDateItem::StaticClass()},
};
// Registering and unregistering must pass the same version, since an entry is identified by its
// key and version together.
constexpr int32_t kDefaultEditorVersion = -1;

void InitializeDefaultEditors() {
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  TcxEditRepository* repository = cxGetDefaultEditRepository();
  registry->RegisterDefaultItem(kDefaultEditorVersion,
                                repository->CreateItem(&TcxEditRepositoryTextItem::StaticClass()));
  // Each value type gets an item of its own, so that changing the editor
  // of one type leaves the others as they are.
  for (const TDefaultEditor& editor : kDefaultEditors)
    registry->RegisterItem(editor.ValueType(), kDefaultEditorVersion, repository->CreateItem(editor.ItemClass));
}

void FinalizeDefaultEditors() {
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  registry->UnregisterDefaultItem(kDefaultEditorVersion);
  for (const TDefaultEditor& editor : kDefaultEditors)
    registry->UnregisterItem(editor.ValueType(), kDefaultEditorVersion);
  // Comes last because the calls above still go through the registry.
  cxFreeDefaultEditDataRepositoryItems();
}

} // namespace

const TModuleStep& EditorsExtRepositoryItemsModule() {
  static const TModuleStep step{"editors_ext: repository items", &InitializeRepositoryItems,
                                &FinalizeRepositoryItems};
  return step;
}

const TModuleStep& EditorsExtDefaultEditorsModule() {
  static const TModuleStep step{"editors_ext: default editors", &InitializeDefaultEditors,
                                &FinalizeDefaultEditors};
  return step;
}

}  // namespace tarnel::editors_ext
