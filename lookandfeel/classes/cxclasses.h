// The small shared classes of the control family: a persistent object with
// an owner, a component base with design-time link properties, a list that
// owns its objects, and two class registries.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/object.h"

struct TSize;

namespace tarnel::lookandfeel {

// A persistent object that knows the persistent object it belongs to.
class TcxInterfacedPersistent : public TPersistent {
  DECLARE_CLASS(TcxInterfacedPersistent, TPersistent)
public:
  using CreateArgType = TPersistent;
  explicit TcxInterfacedPersistent(TPersistent* owner);
  ~TcxInterfacedPersistent() override;
  TPersistent* GetOwner() override;

private:
  TPersistent* FOwner;
};

// A component that shows up to three components it depends on in its
// FakeComponentLink properties at design time.
class TcxComponent : public TComponent {
  DECLARE_CLASS(TcxComponent, TComponent)
public:
  static constexpr int FakeComponentLinkCount = 3;
  explicit TcxComponent(TComponent* owner);
  ~TcxComponent() override;
  void Loaded() override;

  TComponent* FakeComponentLink1() const { return FFakeComponentLinks[0]; }
  TComponent* FakeComponentLink2() const { return FFakeComponentLinks[1]; }
  TComponent* FakeComponentLink3() const { return FFakeComponentLinks[2]; }
  void SetFakeComponentLink1(TComponent* value) { FFakeComponentLinks[0] = value; }
  void SetFakeComponentLink2(TComponent* value) { FFakeComponentLinks[1] = value; }
  void SetFakeComponentLink3(TComponent* value) { FFakeComponentLinks[2] = value; }

  // The components to show in the links; the base adds none.
  virtual void GetFakeComponentLinks(std::vector<TComponent*>& list);
  // At design time only: links 1 to 3 become the first three components
  // GetFakeComponentLinks lists (nullptr beyond its end).
  void UpdateFakeLinks();

private:
  TComponent* FFakeComponentLinks[FakeComponentLinkCount] = {};
};

// A list that owns its objects and frees them in index order on Clear.
class TcxObjectList : public TObject {
  DECLARE_CLASS(TcxObjectList, TObject)
public:
  TcxObjectList();
  ~TcxObjectList() override;
  TcxObjectList(const TcxObjectList&) = delete;
  TcxObjectList& operator=(const TcxObjectList&) = delete;
  virtual int Add(TObject* object);
  virtual void Clear();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (<index>)".
  TObject* GetItem(int index) const;

private:
  std::vector<TObject*> FItems;
};

// Pairs of (item class, associated class), kept so that every class comes
// after its registered ancestors; FindClass answers the association of the
// most specific registered ancestor-or-self.
class TcxRegisteredClassList : public TObject {
  DECLARE_CLASS(TcxRegisteredClassList, TObject)
public:
  struct TEntry {
    TClass ItemClass;
    TClass RegisteredClass;
  };
  TcxRegisteredClassList();
  ~TcxRegisteredClassList() override;

  // True when an entry of itemClass or one of its ancestors exists (index
  // at the last such entry); otherwise false with index at the first
  // descendant entry seen from the end, or unchanged.
  virtual bool Find(TClass itemClass, int& index) const;
  virtual void Register(TClass itemClass, TClass associatedClass);
  // Removes every entry of exactly that pair.
  virtual void Unregister(TClass itemClass, TClass associatedClass);
  void Clear();
  TClass FindClass(TClass itemClass) const;
  int GetCount() const { return static_cast<int>(FEntries.size()); }
  // Raises EListError for an index out of range.
  const TEntry& GetItem(int index) const;

private:
  std::vector<TEntry> FEntries;
};

// Classes with descriptions in registration order, found by class or by
// exact class name.
class TcxRegisteredClasses : public TObject {
  DECLARE_CLASS(TcxRegisteredClasses, TObject)
public:
  // With registersForStreaming every registered class is also registered
  // for form streaming.
  explicit TcxRegisteredClasses(bool registersForStreaming = false);
  ~TcxRegisteredClasses() override;

  void Clear();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raise EListError for an index out of range.
  TClass GetClass(int index) const;
  const std::string& GetDescription(int index) const;
  int GetIndexByClass(TClass cls) const;
  // Nothing when the class is present already (its first description stays).
  void Register(TClass cls, const std::string& description);
  void Unregister(TClass cls);
  // Case-sensitive; the first match in registration order, or nullptr.
  TClass FindByClassName(std::string_view name) const;
  bool RegistersForStreaming() const { return FRegistersForStreaming; }

private:
  void CheckIndex(int index) const;
  std::vector<std::pair<std::string, TClass>> FItems;
  bool FRegistersForStreaming;
};

// The width and height of a size record.
TSize cxSize(int width, int height);

}  // namespace tarnel::lookandfeel
