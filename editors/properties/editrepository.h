// Repository items (a properties object that several editors share) and
// the repository component that holds them.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/event.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomEditProperties;
class TcxEditRepository;
class TcxEditRepositoryItem;

// How an item tells the editors that use it about its changes and its end.
class IcxEditRepositoryItemListener {
public:
  virtual void ItemRemoved(TcxEditRepositoryItem* sender) = 0;
  virtual void PropertiesChanged(TcxEditRepositoryItem* sender) = 0;

protected:
  ~IcxEditRepositoryItemListener() = default;
};

// One shared properties object. Its listeners hear of every change; when
// the item goes, each is told first (last first), so none keeps a
// dangling reference.
class TcxEditRepositoryItem : public TComponent {
  DECLARE_CLASS(TcxEditRepositoryItem, TComponent)
public:
  explicit TcxEditRepositoryItem(TComponent* owner);
  ~TcxEditRepositoryItem() override;

  // Made on first use from GetPropertiesClass, so that a descendant's
  // class counts; owned by the item.
  TcxCustomEditProperties* Properties();
  void SetProperties(TcxCustomEditProperties* value);
  virtual TClass GetPropertiesClass() const;
  virtual void PropertiesChanged(TObject* sender);
  virtual void AddListener(IcxEditRepositoryItemListener* listener);
  virtual void RemoveListener(IcxEditRepositoryItemListener* listener);
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }

  TcxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TcxEditRepository* value);
  bool HasParent() const override { return FRepository != nullptr; }
  TComponent* GetParentComponent() const override;
  // Ignored while loading; raises EInvalidCast for anything but a repository.
  void SetParentComponent(TComponent* value) override;
  // Joins the repository the reader reads it in.
  void ReadState(TReader& reader) override;

  // Held for the designer; no behaviour.
  TNotifyEvent PropertiesEvents;

private:
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  std::vector<IcxEditRepositoryItemListener*> FListeners;
  TcxEditRepository* FRepository = nullptr;
};
using TcxEditRepositoryItemClass = const TMetaClass*;

// A list of repository items; it frees the items it still holds when it
// goes.
class TcxEditRepository : public TComponent {
  DECLARE_CLASS(TcxEditRepository, TComponent)
public:
  explicit TcxEditRepository(TComponent* owner);
  ~TcxEditRepository() override;

  // An item of `itemClass` owned by this repository (or `owner`), in it.
  // Raises EInvalidCast for a class that is no repository item class.
  virtual TcxEditRepositoryItem* CreateItem(TcxEditRepositoryItemClass itemClass);
  virtual TcxEditRepositoryItem* CreateItemWithOwner(TcxEditRepositoryItemClass itemClass, TComponent* owner);
  // Frees the items, last first.
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  TcxEditRepositoryItem* Items(int index) const;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

private:
  friend class TcxEditRepositoryItem;
  void AddItem(TcxEditRepositoryItem* item);
  void RemoveItem(TcxEditRepositoryItem* item);
  std::vector<TcxEditRepositoryItem*> FItems;
};

// The program's default repository, made on first use (no owner) and
// freed at shut-down.
TcxEditRepository* cxGetDefaultEditRepository();
void cxFreeDefaultEditRepository();

}  // namespace tarnel::editors
