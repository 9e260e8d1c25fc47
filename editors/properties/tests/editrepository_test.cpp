// Repository items, repositories, the registered properties list and the
// form streaming of items with their properties.
#include "editors/properties/editrepository.h"

#include <gtest/gtest.h>

#include "editors/properties/registeredproperties.h"
#include "editors/properties/tests/edittesting.h"
#include "editors/styles/editbuttons.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/classes/filer.h"
#include "platform/testing/raises.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// An editor's stand-in: records what its item tells it and, like an
// editor, forgets the item when told it is removed.
class TListener : public IcxEditRepositoryItemListener {
public:
  // The log is held by reference, so several listeners write to one vector and it shows the order
  // between them. It must outlive the listeners.
  TListener(std::vector<std::string>& log, std::string name) : FLog(log), FName(std::move(name)) {}
  void ItemRemoved(TcxEditRepositoryItem* sender) override {
    FLog.push_back(FName + " removed");
    // Changes the item's listener list in the middle of its round of calls, so the tests also
    // cover the copy that the item walks.
    sender->RemoveListener(this);
    Item = nullptr;
  }
  void PropertiesChanged(TcxEditRepositoryItem*) override { FLog.push_back(FName + " changed"); }
  TcxEditRepositoryItem* Item = nullptr;

private:
  std::vector<std::string>& FLog;
  std::string FName;
};

class RepositoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterEditTestClasses();
    Root = std::make_unique<TEditTestRoot>(nullptr);
    Root->SetName("Root");
    // Root owns the repository, so the plain pointer needs no delete and is valid only as long as
    // Root.
    Repository = new TcxEditRepository(Root.get());
    Repository->SetName("Repository");
  }
  // Root owns the item while Repository lists it, as on a form. This lets Root find it by name and
  // lets the repository pass it on when Root is streamed.
  TTestRepositoryItem* NewItem(const char* name) {
    auto* item =
        static_cast<TTestRepositoryItem*>(Repository->CreateItemWithOwner(&TTestRepositoryItem::StaticClass(), Root.get()));
    item->SetName(name);
    return item;
  }
  std::unique_ptr<TEditTestRoot> Root;
  TcxEditRepository* Repository = nullptr;
};

TEST_F(RepositoryTest, ItemsTellTheirListenersLastFirst) {
  std::vector<std::string> log;
  TTestRepositoryItem* item = NewItem("Item");
  TListener a(log, "a"), b(log, "b"), c(log, "c");
  // Listener a is added twice but kept once: four calls leave three listeners, and a appears once
  // in each log.
  for (TListener* l : {&a, &b, &c, &a}) {
    item->AddListener(l);
    l->Item = item;
  }
  EXPECT_EQ(item->ListenerCount(), 3);
  // The change travels from the properties to the item's PropertiesChanged and from there to the
  // listeners.
  item->Props()->SetAutoSelect(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c changed", "b changed", "a changed"}));
  log.clear();
  // Deleting an item directly, not through its repository, must still take it out of the list,
  // hence the count of 0 below.
  delete item;
  EXPECT_EQ(log, (std::vector<std::string>{"c removed", "b removed", "a removed"}));
  for (TListener* l : {&a, &b, &c}) EXPECT_EQ(l->Item, nullptr);
  EXPECT_EQ(Repository->Count(), 0);
}

TEST_F(RepositoryTest, PropertiesComeFromTheItemsClassAndAreAssignedNotReplaced) {
  TTestRepositoryItem* item = NewItem("Item");
  TcxCustomEditProperties* own = item->Properties();
  EXPECT_EQ(own->ClassType(), &TTestEditProperties::StaticClass());
  EXPECT_EQ(own->GetOwner(), item);
  TTestEditProperties source(nullptr);
  source.SetBeepOnError(true);
  // Copies the settings into the existing object, so the pointer taken before stays valid.
  item->SetProperties(&source);
  EXPECT_EQ(item->Properties(), own);
  EXPECT_TRUE(own->BeepOnError());
}

TEST_F(RepositoryTest, RepositoryLinkAndClear) {
  TTestRepositoryItem* first = NewItem("First");
  TTestRepositoryItem* second = NewItem("Second");
  ASSERT_EQ(Repository->Count(), 2);
  EXPECT_EQ(Repository->Items(1), second);
  EXPECT_TRUE(first->HasParent());
  EXPECT_EQ(first->GetParentComponent(), Repository);

  // Frees the items it still holds when it goes out of scope, so first has to be moved back before
  // the test ends.
  TcxEditRepository other(nullptr);
  // Moves the item from one list to the other: 2 and 0 become 1 and 1. Setting the parent
  // component below moves it back.
  first->SetRepository(&other);
  EXPECT_EQ(Repository->Count(), 1);
  EXPECT_EQ(other.Count(), 1);
  first->SetParentComponent(Repository);
  EXPECT_EQ(Repository->Count(), 2);
  EXPECT_EQ(other.Count(), 0);
  EXPECT_TRUE(RaisesContaining<EInvalidCast>([&] { first->SetParentComponent(Root.get()); },
                                             "First: the parent of a repository item must be an edit repository"));
  // The refused parent left the earlier link in place.
  EXPECT_EQ(first->Repository(), Repository);
  // With two items the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_TRUE(RaisesContaining<EListError>([&] { Repository->Items(2); }, "(2)"));
  EXPECT_TRUE(RaisesContaining<EInvalidCast>([&] { Repository->CreateItem(&TEditTestRoot::StaticClass()); },
                                             "TEditTestRoot is no repository item class"));

  // Deletes the items although Root owns them, and they leave Root's component list as well, so
  // the names are no longer found.
  Repository->Clear();
  EXPECT_EQ(Repository->Count(), 0);
  EXPECT_EQ(Root->FindComponent("First"), nullptr);
  EXPECT_EQ(Root->FindComponent("Second"), nullptr);
}

TEST_F(RepositoryTest, FormTextRoundTripKeepsItemsAndTheirProperties) {
  TTestRepositoryItem* item = NewItem("TextItem");
  TTestEditProperties* p = item->Props();
  p->Alignment()->SetHorz(taRightJustify);
  p->Alignment()->SetVert(taVCenter);
  p->SetAutoSelect(false);
  // Equal to the default, but assigned, so it has to survive in the text where an unassigned one
  // would be left out.
  p->SetReadOnly(false);
  p->SetClearKey(16430);
  p->SetUseLeftAlignmentOnEditing(false);
  p->Buttons()->Add()->SetKind(bkEllipsis);
  p->Buttons()->Add()->SetLeftAlignment(true);
  // A second item with untouched properties shows that the repository streams each of its items,
  // not only those with changed settings.
  NewItem("Plain");

  std::string text = WriteComponentText(Root.get());
  EXPECT_NE(text.find("object TextItem: TTestRepositoryItem"), std::string::npos);
  EXPECT_NE(text.find("Properties.ReadOnly = False"), std::string::npos);  // assigned, so written
  EXPECT_EQ(text.find("AutoSelect = True"), std::string::npos);
  // The key was never changed from its default, so it is not written.
  EXPECT_EQ(text.find("ClickKey"), std::string::npos);

  TEditTestRoot copy(nullptr);
  ReadComponentText(text, &copy);
  // Comparing the text of the copy with the first text catches any setting lost or altered on the
  // way; the checks below then look at single values.
  EXPECT_EQ(WriteComponentText(&copy), text);
  auto* repository = static_cast<TcxEditRepository*>(copy.FindComponent("Repository"));
  ASSERT_NE(repository, nullptr);
  ASSERT_EQ(repository->Count(), 2);
  // Items come back in the order they were written, so TextItem is first again.
  auto* read = static_cast<TTestRepositoryItem*>(repository->Items(0));
  EXPECT_EQ(read->Name(), "TextItem");
  TTestEditProperties* rp = read->Props();
  EXPECT_EQ(rp->Alignment()->Horz(), taRightJustify);
  EXPECT_EQ(rp->Alignment()->Vert(), taVCenter);
  EXPECT_FALSE(rp->AutoSelect());
  EXPECT_TRUE(rp->IsReadOnlyStored());
  EXPECT_EQ(rp->ClearKey(), 16430);
  EXPECT_FALSE(rp->UseLeftAlignmentOnEditing());
  ASSERT_EQ(rp->Buttons()->Count(), 2);
  EXPECT_EQ(rp->Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(rp->Buttons()->Items(1)->LeftAlignment());
}

TEST_F(RepositoryTest, BadValuesInAFormNameTheLine) {
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"unknown enumeration name", "Properties.Alignment.Horz = taMiddle"},
      {"unknown property", "Properties.AutoSelct = False"},
      {"text for a Boolean", "Properties.ReadOnly = 'yes'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = std::string("object Root: TEditTestRoot\n"
                                   "  object Repository: TcxEditRepository\n"
                                   "    object Item: TTestRepositoryItem\n"
                                   "      ") +
                       c.line + "\n    end\n  end\nend\n";
    TEditTestRoot copy(nullptr);
    EXPECT_TRUE(RaisesContaining<EReadError>([&] { ReadComponentText(text, &copy); }, "line 4"));
    EXPECT_EQ(copy.ComponentCount(), 0);  // nothing half-read is left behind
  }
}

TEST(RegisteredEditProperties, RegisterOnceFindByNameUnregister) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  EXPECT_EQ(list, cxGetRegisteredEditProperties());
  EXPECT_FALSE(list->RegistersForStreaming());
  // The list is shared by the whole program and may already hold classes, so counts are compared
  // with this one.
  int before = list->GetCount();
  list->Register(&TTestEditProperties::StaticClass(), "Test|A properties class of the tests");
  // A class already listed is not added again: the count grows by one in all, and the first
  // description stays.
  list->Register(&TTestEditProperties::StaticClass(), "Again|Second registration");
  ASSERT_EQ(list->GetCount(), before + 1);
  int index = list->GetIndexByClass(&TTestEditProperties::StaticClass());
  EXPECT_EQ(list->GetDescription(index), "Test|A properties class of the tests");
  EXPECT_EQ(list->FindByClassName("TTestEditProperties"), &TTestEditProperties::StaticClass());
  // Also puts the shared list back as it was for other tests.
  list->Unregister(&TTestEditProperties::StaticClass());
  EXPECT_EQ(list->GetCount(), before);
  EXPECT_EQ(list->FindByClassName("TTestEditProperties"), nullptr);
}

TEST(DefaultEditRepository, MadeOnceWithoutOwner) {
  TcxEditRepository* repository = cxGetDefaultEditRepository();
  EXPECT_EQ(repository, cxGetDefaultEditRepository());
  EXPECT_EQ(repository->Owner(), nullptr);
}

} // namespace
