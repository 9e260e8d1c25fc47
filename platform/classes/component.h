// Persistent objects and components: assignment, defined properties for
// streaming, the ownership tree with names, free notifications and the
// component states of loading, reading, writing, designing and destroying.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"

class TBasicAction;
class TFiler;
class TReader;
class TWriter;
class TComponent;
class TComponentNameIndex;

// An object that can copy itself from another (Assign) and take part in
// streaming with properties of its own format (DefineProperties).
class TPersistent : public TObject {
  DECLARE_CLASS(TPersistent, TObject)
public:
  ~TPersistent() override;
  // Copies `source` into this object. The default asks the source to
  // AssignTo this one, and failing that raises EConvertError
  // "Cannot assign a <source class> to a <this class>".
  virtual void Assign(TPersistent* source);
  // "Owner.Name.Property" path used in messages and by designers.
  virtual std::string GetNamePath();

  // Streaming hooks; public so that the filer can reach them.
  virtual void DefineProperties(TFiler& filer);
  virtual TPersistent* GetOwner();

protected:
  virtual void AssignTo(TPersistent* dest);
  [[noreturn]] void AssignError(TPersistent* source);
};

enum TComponentStateItem : uint8_t {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
  csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

enum TComponentStyleItem : uint8_t { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem>;

enum TOperation : uint8_t { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent* child)>;

// A named object in an ownership tree. The owner frees what it owns, last
// created first, when it is freed; components that asked for a free
// notification hear of the removal through Notification(opRemove).
// Notifications: the owner hears Notification(opInsert) and (opRemove) for
// each component it gains and loses; its owned components hear of removals
// too (siblings may hold references), not of insertions, so that building
// an owner of n components stays linear.
//
// Destruction order: a class whose Notification override must still see
// its own fields while owned components go should call DestroyComponents()
// at the start of its own destructor.
class TComponent : public TPersistent {
  DECLARE_CLASS(TComponent, TPersistent)
public:
  using CreateArgType = TComponent;

  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  // --- Identity and ownership -------------------------------------------------
  const std::string& Name() const { return FName; }
  // Raises EComponentError "'<name>' is not a valid component name" or
  // "A component named <name> already exists".
  virtual void SetName(const std::string& newName);
  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int value);
  // The owned component of that name (case-insensitive), or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last first.
  void DestroyComponents();
  // Marks this component and its owned ones as being destroyed.
  void Destroying();

  int64_t Tag() const { return FTag; }
  void SetTag(int64_t value) { FTag = value; }
  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  void SetSubComponent(bool value);
  // A transient component is a temporary object of its owner (made for
  // the moment, freed by whoever made it): it is never written with it.
  void SetTransient(bool value);
  void SetDesigning(bool value, bool setChildren = true);
  void SetInline(bool value);

  // --- Notifications ------------------------------------------------------------
  // Asks to hear (through Notification opRemove) when `component` is freed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // --- Streaming ----------------------------------------------------------------
  virtual void ReadState(TReader& reader);
  virtual void WriteState(TWriter& writer);
  // The components written as this one's children, in order.
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  virtual TComponent* GetChildOwner();
  virtual TComponent* GetChildParent();
  virtual void SetChildOrder(TComponent* child, int order);
  virtual bool HasParent() const;
  virtual TComponent* GetParentComponent() const;
  virtual void SetParentComponent(TComponent* value);
  virtual void Loaded();
  void Updating();
  void Updated();

  // Lets `action` act on this component when it handles such a target;
  // false when it does not.
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);

  std::string GetNamePath() override;
  TPersistent* GetOwner() override;

  // Used by the reader while it builds the tree.
  void SetComponentStateFlag(TComponentStateItem item, bool on);

  virtual void Notification(TComponent* component, TOperation operation);

protected:
  virtual void ValidateRename(TComponent* component, const std::string& curName,
                              const std::string& newName);
  virtual void ValidateContainer(TComponent* component);
  virtual void ValidateInsert(TComponent* component);
  virtual void ChangeName(const std::string& newName);
  virtual void SetAncestor(bool value);

private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);

  TComponent* FOwner = nullptr;
  std::string FName;
  int64_t FTag = 0;
  std::vector<TComponent*> FComponents;
  // Owned components by name, kept once an owner has many (forms with
  // thousands of components would otherwise search linearly on every
  // insert and rename).
  std::unique_ptr<TComponentNameIndex> FNameIndex;
  void IndexName(TComponent* component, const std::string& oldName, const std::string& newName);
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
};

DECLARE_ENUM_INFO(TComponentStateItem)
DECLARE_ENUM_INFO(TComponentStyleItem)

// Creates a component of class `cls` (which must descend from TComponent)
// with `owner`, as the class's virtual constructor does.
TComponent* CreateComponent(TClass cls, TComponent* owner);

// A valid component name: a letter or "_" then letters, digits or "_".
bool IsValidIdent(std::string_view ident);
