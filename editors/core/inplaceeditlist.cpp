// The in-place edit list.
#include "editors/core/inplaceeditlist.h"

#include <string>

#include "editors/core/customedit.h"
#include "editors/properties/classinstance.h"
#include "editors/properties/editproperties.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Keeps a vector of records, each pairing an editor with the properties object that serves as its
// lookup key. A request scans the records from the front, returns the first match and otherwise
// makes an editor and appends it. The records hold plain pointers, so an editor is freed in
// RemoveItem, which RemoveEdit, Clear and the destructor all go through.
IMPLEMENT_CLASS(TcxInplaceEditList)

TcxInplaceEditList::TcxInplaceEditList() = default;

TcxInplaceEditList::~TcxInplaceEditList() { Clear(); }

TcxCustomEdit* TcxInplaceEditList::CreateEdit(TcxCustomEditProperties* properties) {
  TcxCustomEdit* edit = TcxCustomEdit::CreateInplace(properties->GetEditClass(), nullptr);
  edit->SetVisible(false);
  return edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* properties) {
  TcxCustomEdit* edit = nullptr;
  for (const auto& item : FItems)
    if (item->Properties == properties) {
      edit = item->Edit;
      break;
    }
  if (!edit) {
    edit = CreateEdit(properties);
    FItems.push_back(std::make_unique<TItem>(TItem{edit, properties}));
  }
  // Reached for a found editor as well as a new one, so settings changed since the last request
  // arrive too.
  if (!edit->RepositoryItem()) edit->Properties()->Assign(properties);
  return edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEditByPropertiesClass(TClass propertiesClass) {
  for (const auto& item : FItems)
    if (item->Edit->ActiveProperties()->ClassType() == propertiesClass) return item->Edit;
  // The class's editor class is a class-level answer: ask a throwaway.
  TClass editClass = cxNewInstance<TcxCustomEditProperties>(propertiesClass, {})->GetEditClass();
  TcxCustomEdit* edit = TcxCustomEdit::CreateInplace(editClass, nullptr);
  // The key is the editor's own properties object, so GetEdit finds this record only when given
  // that very object.
  FItems.push_back(std::make_unique<TItem>(TItem{edit, edit->Properties()}));
  return edit;
}

void TcxInplaceEditList::RemoveItem(size_t index) {
  // The record leaves the vector before the editor is deleted, so the list no longer shows an
  // editor whose destructor is running.
  std::unique_ptr<TItem> item = std::move(FItems[index]);
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
  delete item->Edit;
}

void TcxInplaceEditList::RemoveEdit(TcxCustomEditProperties* properties) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Properties == properties) {
      RemoveItem(i);
      return;
    }
}

void TcxInplaceEditList::Clear() {
  while (!FItems.empty()) RemoveItem(FItems.size() - 1);
}

const TcxInplaceEditList::TItem& TcxInplaceEditList::Items(int index) const {
  // Checked while still signed: a negative index would turn into a huge size_t below.
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[static_cast<size_t>(index)];
}

}  // namespace tarnel::editors
