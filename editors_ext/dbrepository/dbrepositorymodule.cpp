// The dataset repository items' start-up steps.
#include "editors_ext/dbrepository/dbrepositorymodule.h"

#include "editors_ext/dblookup/lookupcombobox.h"
#include "editors_ext/dbrepository/dbeditrepository.h"
#include "editors_ext/dbrepository/dbregisteredrepositoryitems.h"
#include "editors_ext/lookupgrid/lookupgrid.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

namespace {

void InitializeDBRepositoryItems() { RegisterClass(&TcxEditRepositoryLookupComboBoxItem::StaticClass()); }

void FinalizeDBRepositoryItems() { UnRegisterClass(&TcxEditRepositoryLookupComboBoxItem::StaticClass()); }

// The field types with an editor of their own; every other type shows
// with the default mask item. Oracle's LOB columns are blobs and memos like
// any other: a text editor would show a blob's bytes as text and write
// them back changed.
struct TFieldTypeEditor {
  TFieldType DataType;
  TClass ItemClass;
};
std::vector<TFieldTypeEditor> FieldTypeEditors() {
  TClass checkBox = &TcxEditRepositoryCheckBoxItem::StaticClass();
  TClass currency = &TcxEditRepositoryCurrencyItem::StaticClass();
  TClass date = &TcxEditRepositoryDateItem::StaticClass();
  TClass time = &TcxEditRepositoryTimeItem::StaticClass();
  TClass blob = &TcxEditRepositoryBlobItem::StaticClass();
  TClass memo = &TcxEditRepositoryMemoItem::StaticClass();
  TClass image = &TcxEditRepositoryImageItem::StaticClass();
  return {
      {ftBoolean, checkBox}, {ftCurrency, currency},  {ftBCD, currency},          {ftFMTBcd, currency},
      {ftDate, date},        {ftDateTime, date},      {ftTimeStamp, date},        {ftTime, time},
      {ftBytes, blob},       {ftVarBytes, blob},      {ftBlob, blob},             {ftFmtMemo, blob},
      {ftParadoxOle, blob},  {ftDBaseOle, blob},      {ftTypedBinary, blob},      {ftMemo, memo},
      {ftGraphic, image},    {ftOraBlob, blob},       {ftOraClob, memo},
  };
}
constexpr int32_t kDefaultEditorVersion = -1;

void InitializeDBDefaultEditors() {
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  TcxEditRepository* repository = cxGetDefaultEditRepository();
  registry->RegisterDefaultItem(kDefaultEditorVersion,
                                repository->CreateItem(&TcxEditRepositoryMaskItem::StaticClass()));
  auto* lookup = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
      repository->CreateItem(&TcxEditRepositoryLookupComboBoxItem::StaticClass()));
  lookup->Properties()->ListOptions()->SetGridLines(glNone);
  lookup->Properties()->SetDropDownListStyle(lsEditFixedList);
  lookup->Properties()->ListOptions()->SetShowHeader(false);
  registry->AddLookupItem(kDefaultEditorVersion, lookup);
  // Each field type gets an item of its own, so that changing the editor
  // of one type leaves the others as they are.
  for (const TFieldTypeEditor& editor : FieldTypeEditors())
    registry->AddItem(editor.DataType, kDefaultEditorVersion, repository->CreateItem(editor.ItemClass));
}

void FinalizeDBDefaultEditors() {
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  registry->UnregisterDefaultItem(kDefaultEditorVersion);
  for (const TFieldTypeEditor& editor : FieldTypeEditors()) registry->RemoveItem(editor.DataType, kDefaultEditorVersion);
  cxFreeDefaultEditDBRepositoryItems();
}

} // namespace

const TModuleStep& EditorsExtDBRepositoryItemsModule() {
  static const TModuleStep step{"editors_ext: dataset repository items", &InitializeDBRepositoryItems,
                                &FinalizeDBRepositoryItems};
  return step;
}

const TModuleStep& EditorsExtDBDefaultEditorsModule() {
  static const TModuleStep step{"editors_ext: default editors per field", &InitializeDBDefaultEditors,
                                &FinalizeDBDefaultEditors};
  return step;
}

}  // namespace tarnel::editors_ext
