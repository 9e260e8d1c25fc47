// The hidden in-place editors a grid keeps, one per properties object.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/object.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomEdit;
class TcxCustomEditProperties;

class TcxInplaceEditList : public TObject {
  DECLARE_CLASS(TcxInplaceEditList, TObject)
public:
  struct TItem {
    TcxCustomEdit* Edit;
    TcxCustomEditProperties* Properties;
  };
  TcxInplaceEditList();
  // Frees every editor.
  ~TcxInplaceEditList() override;
  TcxInplaceEditList(const TcxInplaceEditList&) = delete;
  TcxInplaceEditList& operator=(const TcxInplaceEditList&) = delete;

  // The editor of exactly these properties (by identity), made hidden the
  // first time; an editor without a repository item takes their settings
  // each time.
  TcxCustomEdit* GetEdit(TcxCustomEditProperties* properties);
  // The first editor whose active properties are of exactly that class, or
  // a new visible one of the class's editor class.
  TcxCustomEdit* GetEditByPropertiesClass(TClass propertiesClass);
  // Frees the editor of these properties; nothing when there is none.
  void RemoveEdit(TcxCustomEditProperties* properties);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  const TItem& Items(int index) const;

protected:
  virtual TcxCustomEdit* CreateEdit(TcxCustomEditProperties* properties);

private:
  void RemoveItem(size_t index);
  std::vector<std::unique_ptr<TItem>> FItems;
};

}  // namespace tarnel::editors
