// The repository item classes, the registry of items keyed by class and
// the default editor of each value type.
#include "editors_ext/repository/registeredrepositoryitems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "editors/properties/editproperties.h"
#include "editors_ext/repository/repositoryitems.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Tests the repository items at three levels: the item classes themselves, a private registry
// filled with plain text items, and the default registry that the start-up step fills. The class
// test creates an item of each kind by its streamed name and writes its Properties through the
// type information. The registry tests share a fixture and follow entries through registering,
// lookup, unregistering and the freeing of either side, using listener counts to see whether the
// registry still watches an item. The last tests read the shared default registry, so they need
// the start-up steps to have run and must leave it as they found it.
TEST(RepositoryItemClasses, EachKindOwnsItsPropertiesClassAndIsStreamable) {
  struct Case {
    const char* name;
    const char* propertiesClass;
  };
  // Every kind.
  const Case cases[] = {
      {"TcxEditRepositoryTextItem", "TcxTextEditProperties"},
      {"TcxEditRepositoryButtonItem", "TcxButtonEditProperties"},
      {"TcxEditRepositoryImageItem", "TcxImageProperties"},
      {"TcxEditRepositoryComboBoxItem", "TcxComboBoxProperties"},
      {"TcxEditRepositoryMaskItem", "TcxMaskEditProperties"},
      {"TcxEditRepositoryPopupItem", "TcxPopupEditProperties"},
      {"TcxEditRepositoryCalcItem", "TcxCalcEditProperties"},
      {"TcxEditRepositoryDateItem", "TcxDateEditProperties"},
      {"TcxEditRepositoryCurrencyItem", "TcxCurrencyEditProperties"},
      {"TcxEditRepositorySpinItem", "TcxSpinEditProperties"},
      {"TcxEditRepositoryMemoItem", "TcxMemoProperties"},
      {"TcxEditRepositoryImageComboBoxItem", "TcxImageComboBoxProperties"},
      {"TcxEditRepositoryBlobItem", "TcxBlobEditProperties"},
      {"TcxEditRepositoryCheckBoxItem", "TcxCheckBoxProperties"},
      {"TcxEditRepositoryTimeItem", "TcxTimeEditProperties"},
      {"TcxEditRepositoryMRUItem", "TcxMRUEditProperties"},
      {"TcxEditRepositoryHyperLinkItem", "TcxHyperLinkEditProperties"},
      {"TcxEditRepositoryRadioGroupItem", "TcxRadioGroupProperties"},
  };
  // Goes from the list to the table, while the loop below goes from the table to the registered
  // classes. A kind without a row fails here under its own name, not just as a differing count at
  // the end.
  for (TClass cls : cxEditRepositoryItemClasses()) {
    SCOPED_TRACE(cls->ClassName());
    auto named = [&](const Case& c) { return cls->ClassName() == c.name; };
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), named));
  }
  TcxEditRepository repository(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The streaming registry finds the class by its name.
    TClass cls = GetClass(c.name);
    ASSERT_NE(cls, nullptr);
    TcxEditRepositoryItem* item = repository.CreateItem(cls);
    EXPECT_EQ(item->Properties()->ClassName(), c.propertiesClass);
    // The published Properties is typed as the kind's class, and writing
    // it assigns to the owned object instead of replacing it.
    const TPropInfo* info = GetPropInfo(item, "Properties");
    ASSERT_NE(info, nullptr);
    TcxCustomEditProperties* owned = item->Properties();
    TcxCustomEditProperties* source = repository.CreateItem(cls)->Properties();
    // Only the source is marked, so the flag showing up on the owned object proves that the write
    // copied the settings across.
    source->SetReadOnly(true);
    SetObjectProp(item, "Properties", source);
    EXPECT_EQ(GetObjectProp(item, "Properties"), owned);
    EXPECT_TRUE(owned->ReadOnly());
  }
  EXPECT_EQ(std::size(cases), cxEditRepositoryItemClasses().size());
}

// A registry of its own per test, with items of a repository of its own.
class RegistryTest : public ::testing::Test {
protected:
  TcxEditRepositoryItem* NewItem() { return Repository.CreateItem(&TcxEditRepositoryTextItem::StaticClass()); }
  TcxEditRepository Repository{nullptr};
  // Declared after Repository and so destroyed before it, which lets the registry stop listening
  // while the items still exist. The pointer allows a test to free the registry early.
  std::unique_ptr<TcxEditRegisteredRepositoryItems> Registry =
      std::make_unique<TcxEditRegisteredRepositoryItems>(nullptr);
  // Keys stand for classes: any distinct addresses do.
  int KeyA = 0, KeyB = 0, KeyC = 0;
};

// Registers out of order on purpose. The keys are members declared in sequence, so their addresses
// rise from KeyA to KeyC and the expected order is C0, B5, A3, A2, A1.
TEST_F(RegistryTest, EntriesStaySortedByKeyAndVersionDescending) {
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterItem(&KeyA, 1, item);
  Registry->RegisterItem(&KeyB, 5, item);
  Registry->RegisterItem(&KeyA, 3, item);
  Registry->RegisterItem(&KeyC, 0, item);
  Registry->RegisterItem(&KeyA, 2, item);
  const auto& entries = Registry->Items();
  ASSERT_EQ(entries.size(), 5u);
  for (size_t i = 1; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    auto previous = reinterpret_cast<std::uintptr_t>(entries[i - 1].Key);
    auto key = reinterpret_cast<std::uintptr_t>(entries[i].Key);
    // Both comparisons are strict, so two entries with the same key and version would fail as
    // well.
    EXPECT_TRUE(previous > key || (previous == key && entries[i - 1].Version > entries[i].Version));
  }
  // One listener registration however many entries hold the item.
  EXPECT_EQ(item->ListenerCount(), 1);
}

TEST_F(RegistryTest, LookupMatchesAnyVersionAndFallsBackToTheDefault) {
  TcxEditRepositoryItem* fallback = NewItem();
  TcxEditRepositoryItem* forA = NewItem();
  // Checked while the registry is empty: without a default, a lookup gives null.
  EXPECT_EQ(Registry->GetDefaultItem(), nullptr);
  EXPECT_EQ(Registry->GetItem(&KeyA), nullptr);
  Registry->RegisterDefaultItem(-1, fallback);
  Registry->RegisterItem(&KeyA, 7, forA);
  // The lookup names no version, so the entry registered under version 7 answers for KeyA. KeyB
  // and the null key have no entry and get the default.
  EXPECT_EQ(Registry->GetItem(&KeyA), forA);
  EXPECT_EQ(Registry->GetItem(&KeyB), fallback);
  EXPECT_EQ(Registry->GetItem(nullptr), fallback);
  // The largest version is an ordinary version when registering.
  Registry->RegisterItem(&KeyB, std::numeric_limits<int32_t>::max(), forA);
  EXPECT_EQ(Registry->GetItem(&KeyB), forA);
}

TEST_F(RegistryTest, RegisteringTheSameKeyAndVersionTwiceKeepsTheFirstItem) {
  TcxEditRepositoryItem* first = NewItem();
  TcxEditRepositoryItem* second = NewItem();
  // This entry sorts ahead of the one for KeyA, as KeyB has the higher address, so the index
  // compared below is not simply that of a lone entry.
  Registry->RegisterItem(&KeyB, 0, NewItem());
  int index = Registry->RegisterItem(&KeyA, 0, first);
  EXPECT_EQ(Registry->RegisterItem(&KeyA, 0, second), index);
  EXPECT_EQ(Registry->GetItem(&KeyA), first);
  // The refused item got no entry, so the registry must not listen to it either.
  EXPECT_EQ(second->ListenerCount(), 0);
  int defaultIndex = Registry->RegisterDefaultItem(-1, first);
  EXPECT_EQ(Registry->RegisterDefaultItem(-1, second), defaultIndex);
  EXPECT_EQ(Registry->GetDefaultItem(), first);
}

TEST_F(RegistryTest, FreeingAnItemRemovesItsEntries) {
  TcxEditRepositoryItem* fallback = NewItem();
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterDefaultItem(-1, fallback);
  // A version of its own is needed here, because a second default under -1 would be ignored in
  // favour of the first.
  Registry->RegisterDefaultItem(-2, item);
  Registry->RegisterItem(&KeyA, 0, item);
  Registry->RegisterItem(&KeyA, 1, item);
  // One deletion has to clear three entries: the default under -2 and both versions of KeyA. Only
  // the fallback under -1 remains, and it then answers for KeyA.
  delete item;
  EXPECT_EQ(Registry->Items().size(), 0u);
  EXPECT_EQ(Registry->DefaultItems().size(), 1u);
  EXPECT_EQ(Registry->GetItem(&KeyA), fallback);
}

TEST_F(RegistryTest, UnregisteringLeavesTheItemAndKeepsListeningWhileAnotherEntryHoldsIt) {
  TcxEditRepositoryItem* fallback = NewItem();
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterDefaultItem(-1, fallback);
  Registry->RegisterItem(&KeyA, -1, item);
  Registry->RegisterItem(&KeyB, -1, item);
  Registry->UnregisterItem(&KeyA, -1);
  Registry->UnregisterItem(&KeyC, -1);  // not registered: nothing happens
  EXPECT_EQ(Registry->GetItem(&KeyA), fallback);
  // Unregistering drops the entry but does not free the item, so the repository still holds both.
  ASSERT_EQ(Repository.Count(), 2);
  // The entry under KeyB must still go with its item.
  delete item;
  // Had removing the KeyA entry ended the listening, the KeyB entry would now point to a freed
  // item.
  EXPECT_EQ(Registry->GetItem(&KeyB), fallback);
  Registry->UnregisterDefaultItem(-1);
  EXPECT_EQ(Registry->GetDefaultItem(), nullptr);
  // The default was the only entry holding the fallback, so the listening ends with it.
  EXPECT_EQ(fallback->ListenerCount(), 0);
}

TEST_F(RegistryTest, FreeingTheRegistryStopsListening) {
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterDefaultItem(-1, item);
  Registry->RegisterItem(&KeyA, 0, item);
  // The items outlive the registry here. One that still had it as a listener would notify a freed
  // object when the repository is destroyed after the test.
  Registry.reset();
  EXPECT_EQ(item->ListenerCount(), 0);
  EXPECT_EQ(Repository.Count(), 1);
}

TEST(DefaultEditors, EachValueTypeHasItsEditor) {
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  TcxEditRepositoryItem* text = registry->GetDefaultItem();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->ClassName(), "TcxEditRepositoryTextItem");
  const std::string dateItem = "TcxEditRepositoryDateItem";
  struct Case {
    const char* name;
    TcxValueTypeClass valueType;
    std::string itemClass;
  };
  // The first four rows have no registration of their own and must reach the text item through the
  // default, the null type included.
  const Case cases[] = {
      {"string", TcxStringValueType::Instance(), "TcxEditRepositoryTextItem"},
      {"no type", nullptr, "TcxEditRepositoryTextItem"},
      {"integer", TcxIntegerValueType::Instance(), "TcxEditRepositoryTextItem"},
      {"float", TcxFloatValueType::Instance(), "TcxEditRepositoryTextItem"},
      {"boolean", TcxBooleanValueType::Instance(), "TcxEditRepositoryCheckBoxItem"},
      {"currency", TcxCurrencyValueType::Instance(), "TcxEditRepositoryCurrencyItem"},
      {"FMT BCD", TcxFMTBcdValueType::Instance(), "TcxEditRepositoryCurrencyItem"},
      {"date-time", TcxDateTimeValueType::Instance(), dateItem},
      {"SQL time stamp", TcxSQLTimeStampValueType::Instance(), dateItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxEditRepositoryItem* item = registry->GetItemByValueTypeClass(c.valueType);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassName(), c.itemClass);
    // The items live in the default repository.
    EXPECT_EQ(item->Repository(), cxGetDefaultEditRepository());
  }
  // Each registration has an item of its own.
  EXPECT_NE(registry->GetItemByValueTypeClass(TcxCurrencyValueType::Instance()),
            registry->GetItemByValueTypeClass(TcxFMTBcdValueType::Instance()));
}

TEST(DefaultEditors, UnregisteringTheDefaultLeavesNone) {
  TcxEditDataRegisteredRepositoryItems* registry = GetDefaultEditDataRepositoryItems();
  TcxEditRepositoryItem* text = registry->GetDefaultItem();
  // The registry is shared with the other tests, so the default goes back when the scope is left.
  // The item can be registered again because unregistering does not free it.
  auto restore = TScopeExit([&] { registry->RegisterDefaultItem(-1, text); });
  registry->UnregisterDefaultItem(-1);
  EXPECT_EQ(registry->GetDefaultItem(), nullptr);
  // A string was served only by the default and now finds nothing, while a boolean keeps its own
  // entry.
  EXPECT_EQ(registry->GetItemByValueTypeClass(TcxStringValueType::Instance()), nullptr);
  EXPECT_EQ(registry->GetItemByValueTypeClass(TcxBooleanValueType::Instance())->ClassName(),
            "TcxEditRepositoryCheckBoxItem");
}

} // namespace
