// Collections: TCollection, an owned, ordered set of items of one item
// class that streams as a property of its owner; TCollectionItem, the
// item; TOwnedCollection, a collection that knows its owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/component.h"

class TCollection;

// What happened to an item, as TCollection::Notify hears it.
enum TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

// An item of a collection. Creating one with a collection adds it there
// (with the collection's next ID); freeing it removes it. An item class's
// virtual constructor takes the collection: TMyItem(TCollection*).
//
// Freeing an item directly (delete) runs its own destructor while it is
// still in the collection, then removes it; Notify(cnExtracting) then sees
// only its TCollectionItem part. Delete and Clear of the collection send
// cnExtracting while the item is whole.
class TCollectionItem : public TPersistent {
  DECLARE_CLASS(TCollectionItem, TPersistent)
public:
  using CreateArgType = TCollection;

  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (or out of any with nullptr).
  virtual void SetCollection(TCollection* value);
  // Unique within the collection for its lifetime; never reused.
  int ID() const { return FID; }
  // Position in the collection; -1 without one.
  int Index() const;
  // Moves the item to `value` (0..Count-1), then Changed(true). Raises
  // EListError "List index out of bounds (<value>)" for other positions.
  virtual void SetIndex(int value);
  std::string DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const std::string& value);
  // The class name unless a descendant names its items.
  virtual std::string GetDisplayName() const;
  // "<collection's name path>[<index>]".
  std::string GetNamePath() override;
  TPersistent* GetOwner() override;
  // Tells the collection (outside its updates): Update(this), or Update(nullptr)
  // when the change concerns all items.
  void Changed(bool allItems);
  // Whether the item is written with its collection: an item that stands
  // for something temporary answers false and is left out.
  virtual bool IsStored() const { return true; }

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
  // Notify(cnAdded) was sent; cnExtracting and Update follow only then.
  bool FAnnounced = false;
  // Notify(cnExtracting) was already sent by Delete or Clear.
  bool FExtracting = false;
};

// An ordered set of items of one class. The collection owns its items and
// frees them (last first) when cleared or freed. Every addition and
// removal is announced through Notify and followed by Update(nullptr)
// unless an update (BeginUpdate/EndUpdate) is open; EndUpdate closing the
// last update calls Update(nullptr) once.
//
// Add builds the item through the item class's virtual constructor and
// announces it (Notify(cnAdded), Update) once that constructor finished.
// An item constructed directly with `new TMyItem(collection)` is announced
// from TCollectionItem's constructor, before its own class is built.
//
// Notify and Update are virtual and so are not reached from TCollection's
// own destructor: a collection class whose overrides (or whose items'
// destructors) must see the collection whole calls Clear() in its own
// destructor.
class TCollection : public TPersistent {
  DECLARE_CLASS(TCollection, TPersistent)
public:
  // `itemClass` must descend from TCollectionItem (EInvalidCast otherwise).
  explicit TCollection(TClass itemClass);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;

  TPersistent* Owner() { return GetOwner(); }
  TCollectionItem* Add();
  // Adds an item and moves it to `index` (0..Count); a bad index raises
  // EListError before anything is added.
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  // From another collection: clears this one, then adds an item per source
  // item and assigns it, inside one update.
  void Assign(TPersistent* source) override;
  virtual void BeginUpdate();
  virtual void EndUpdate();
  // The item with that ID, or nullptr.
  TCollectionItem* FindItemID(int id) const;
  // "<owner's name path>.<property name>", or the class name when the
  // collection has no owner or its owner publishes it under no name.
  std::string GetNamePath() override;
  // Update(nullptr) unless an update is open.
  void Changed();

  int Count() const { return static_cast<int>(FItems.size()); }
  TClass ItemClass() const { return FItemClass; }
  // Raises EListError "List index out of bounds (<index>)".
  TCollectionItem* Items(int index) const;
  // Assigns `value` to the item at `index`.
  void SetItems(int index, TCollectionItem* value);
  int UpdateCount() const { return FUpdateCount; }
  int NextID() const { return FNextID; }

protected:
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  // After a change: `item` alone, or nullptr for the whole collection.
  virtual void Update(TCollectionItem* item);
  // The name of the owner's published property that holds this collection.
  std::string PropName();
  void SetPropName(const std::string& value) { FPropName = value; }

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void Announce(TCollectionItem* item);
  // Sends cnExtracting while the item is whole, then frees it.
  void FreeItem(TCollectionItem* item);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  // Open Add calls: their items are announced when constructed.
  int FAddDepth = 0;
  // Items in FItems not yet announced (made while an Add is under way).
  size_t FUnannounced = 0;
  std::string FPropName;
};

// A collection that answers its owner through GetOwner, so that it streams
// and names itself as a property of that owner.
class TOwnedCollection : public TCollection {
  DECLARE_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* owner, TClass itemClass);
  ~TOwnedCollection() override;
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner;
};
