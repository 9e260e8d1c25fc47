// Table items: effective properties, widths, captions, visibility and
// focus, grouping and sorting through the data controller, options.
#include <functional>

#include "editors/styles/editstyle.h"
#include "grid/data/griddatacontroller.h"
#include "platform/graphics/font.h"
#include "grid/tableview/tests/tableviewfixture.h"
#include "editors/properties/registeredproperties.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::grid;

namespace {

using GridTableItem = TableViewTest;

// Each case gives a fresh item one combination of sources and checks three things together: which
// properties win, whether the default repository item is remembered, and whether the item still
// listens to it. An item that has found a better source must let go of the default completely.
TEST_F(GridTableItem, EffectivePropertiesPrecedence) {
  TComponent repository(nullptr);
  // Both repository items belong to the stack component declared first, so they are freed last,
  // after the scope guard has put the earlier lookup back. The installed lookup therefore never
  // outlives the item it returns.
  auto* shared = new TGridTestRepositoryItem(&repository);
  auto* byType = new TGridTestRepositoryItem(&repository);
  TcxGridDefaultRepositoryItemLookup previous = cxGridDefaultRepositoryItemLookup();
  // The lookup ignores the value type, so whatever an item is bound to, its default is byType.
  cxSetGridDefaultRepositoryItemLookup([byType](TcxValueTypeClass) { return byType; });
  // The start-up's lookup comes back for the tests after this one.
  auto restore = TScopeExit([previous] { cxSetGridDefaultRepositoryItemLookup(previous); });

  struct Case {
    const char* name;
    bool ownProperties;
    bool repositoryItem;
    const char* expected;
  };
  const Case cases[] = {
      {"neither: the default repository item of the value type", false, false, "default"},
      {"own properties only", true, false, "own"},
      {"a repository item wins over own properties", true, true, "shared"},
      {"a repository item alone", false, true, "shared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestTableItem* item = AddItem("VTest");
    if (c.ownProperties) item->SetPropertiesClass(&TGridTestProperties::StaticClass());
    if (c.repositoryItem) item->SetRepositoryItem(shared);
    std::string expected = c.expected;
    // Read after the setters have run, because SetPropertiesClass is what creates the item's own
    // properties object.
    TcxCustomEditProperties* want = expected == "default" ? byType->Properties()
                                    : expected == "own"   ? item->Properties()
                                                          : shared->Properties();
    EXPECT_EQ(item->GetProperties(), want);
    EXPECT_EQ(item->LastDefaultRepositoryItem(), expected == "default" ? byType : nullptr);
    // The count covers all listeners, so the 1 in the first case must be the item under test
    // alone.
    EXPECT_EQ(byType->ListenerCount(), expected == "default" ? 1 : 0);
    // Freed inside the loop because the listener count carries over: if the first case's item
    // stayed alive, the second case would read 1 where it expects 0.
    delete item;
  }
  EXPECT_EQ(byType->ListenerCount(), 0) << "a freed item stops listening";
  EXPECT_EQ(shared->ListenerCount(), 0);
}

// Removes the sources one at a time, from the strongest down: first the assigned repository item,
// so that the default takes over, then the default, so that nothing is left.
TEST_F(GridTableItem, RepositoryItemsThatGoAway) {
  TComponent repository(nullptr);
  auto* byType = new TGridTestRepositoryItem(&repository);
  TcxGridDefaultRepositoryItemLookup previous = cxGridDefaultRepositoryItemLookup();
  // Captures the variable by reference, unlike a plain copy of the pointer, so that clearing
  // byType later also changes what the lookup returns.
  cxSetGridDefaultRepositoryItemLookup([&byType](TcxValueTypeClass) { return byType; });
  // The start-up's lookup comes back for the tests after this one.
  auto restore = TScopeExit([previous] { cxSetGridDefaultRepositoryItemLookup(previous); });
  TTestTableItem* item = AddItem("VTest");
  auto* shared = new TGridTestRepositoryItem(&repository);
  item->SetRepositoryItem(shared);
  // The item is told of the removal through its listener interface. It has to drop the pointer and
  // work out its effective properties again, which now come from the default.
  delete shared;
  EXPECT_EQ(item->RepositoryItem(), nullptr);
  EXPECT_EQ(item->GetProperties(), byType->Properties());
  TGridTestRepositoryItem* old = byType;
  // Cleared before the delete: while the old item is going away, the table item asks for a default
  // again and must get null, not the object being destroyed.
  byType = nullptr;
  delete old;
  EXPECT_EQ(item->GetProperties(), nullptr);
  EXPECT_EQ(item->LastDefaultRepositoryItem(), nullptr);
}

TEST_F(GridTableItem, PropertiesByClassName) {
  cxGetRegisteredEditProperties()->Register(&TGridTestProperties::StaticClass(), "Test|Test");
  // The registry is shared by the whole process, so the class is taken out again even when an
  // assertion ends the test early.
  auto unregister = TScopeExit([] { cxGetRegisteredEditProperties()->Unregister(&TGridTestProperties::StaticClass()); });
  NameItem->SetPropertiesClassName("TGridTestProperties");
  ASSERT_NE(NameItem->Properties(), nullptr);
  EXPECT_EQ(NameItem->PropertiesClassName(), "TGridTestProperties");
  EXPECT_EQ(NameItem->GetProperties(), NameItem->Properties());
  // Own properties exist at this point, so the unknown name has to discard them and not merely
  // fail to create new ones.
  NameItem->SetPropertiesClassName("TNoSuchProperties");
  EXPECT_EQ(NameItem->Properties(), nullptr);
  EXPECT_EQ(NameItem->PropertiesClassName(), "");
  AgeItem->SetProperties(nullptr);
  TGridTestProperties source(nullptr);
  AgeItem->SetProperties(&source);
  EXPECT_EQ(AgeItem->Properties(), nullptr) << "no own properties: setting them is ignored";
}

TEST_F(GridTableItem, WidthAndMinWidth) {
  struct Case {
    const char* name;
    std::function<void(TTestTableItem*)> act;
    int width;
    int minWidth;
    bool assigned;
  };
  // The expected width follows from the minimum, which starts at 20: a width of 5 becomes 20, and
  // 30 becomes 40 once the minimum is 40. With the minimum at 0 a width of 0 stands and still
  // counts as assigned, so the flag and not the number tells a set width from the default of 64.
  const Case cases[] = {
      {"never set: the binding's default", [](TTestTableItem*) {}, 64, 20, false},
      {"set", [](TTestTableItem* i) { i->SetWidth(100); }, 100, 20, true},
      {"below the minimum: the minimum", [](TTestTableItem* i) { i->SetWidth(5); }, 20, 20, true},
      {"a larger minimum raises the width", [](TTestTableItem* i) { i->SetWidth(30); i->SetMinWidth(40); }, 40, 40,
       true},
      {"a negative minimum is 0", [](TTestTableItem* i) { i->SetMinWidth(-3); i->SetWidth(0); }, 0, 0, true},
      {"restored defaults follow the binding again",
       [](TTestTableItem* i) { i->SetWidth(100); i->RestoreDefaults(); }, 64, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestTableItem* item = AddItem("VTest");
    c.act(item);
    EXPECT_EQ(item->Width(), c.width);
    EXPECT_EQ(item->MinWidth(), c.minWidth);
    EXPECT_EQ(item->IsWidthAssigned(), c.assigned);
    delete item;
  }
}

TEST_F(GridTableItem, AnAssignedEmptyCaptionStaysEmpty) {
  NameItem->SetCaption("Name");
  EXPECT_TRUE(NameItem->IsCaptionStored());
  // Being assigned is a flag of its own, not a test for empty text, so an empty caption does not
  // bring the default one back. Only restoring the defaults clears the flag.
  NameItem->SetCaption("");
  EXPECT_TRUE(NameItem->IsCaptionAssigned());
  EXPECT_EQ(NameItem->Caption(), "");
  NameItem->RestoreDefaults();
  EXPECT_FALSE(NameItem->IsCaptionAssigned());
}

TEST_F(GridTableItem, TheOnlyVisibleItemCannotBeHidden) {
  EXPECT_TRUE(NameItem->CanHide());
  AgeItem->SetVisible(false);
  EXPECT_FALSE(NameItem->CanHide());
  View->OptionsCustomize()->ItemMoving = false;
  // With both items shown again the last-visible rule no longer applies, which leaves the view's
  // ItemMoving as the one reason for the refusal.
  AgeItem->SetVisible(true);
  EXPECT_FALSE(NameItem->CanHide()) << "hiding needs moving";
}

TEST_F(GridTableItem, FocusMovesOnWhenTheFocusedItemGoes) {
  TTestTableItem* third = AddItem("VThird");
  TcxCustomGridTableController* controller = View->Controller();
  ASSERT_EQ(controller->FocusedItem(), NameItem) << "the first shown item took the focus";
  struct Case {
    const char* name;
    std::function<void()> act;
    TcxCustomGridTableItem* focused;
  };
  // The cases build on each other and must keep this order. After the first two, Name is hidden
  // and Age is visible but not focusable, so hiding the third item leaves no candidate. Showing
  // Name then finds the focus free and takes it.
  const Case cases[] = {
      {"hiding the focused item focuses the next", [&] { NameItem->SetVisible(false); }, AgeItem},
      {"turning Focusing off moves on", [&] { AgeItem->Options()->SetFocusing(false); }, third},
      {"the last one hidden leaves nothing focused", [&] { third->SetVisible(false); }, nullptr},
      {"showing an item while none is focused focuses it", [&] { NameItem->SetVisible(true); }, NameItem},
      {"cell selection off clears the focus", [&] { View->OptionsSelection()->SetCellSelect(false); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(controller->FocusedItem(), c.focused);
  }
}

TEST_F(GridTableItem, GroupingAndSortingLiveInTheDataController) {
  // Hidden before it is grouped, so that the state recorded at grouping is false.
  AgeItem->SetVisible(false);
  AgeItem->SetGroupIndex(0);
  EXPECT_EQ(View->DataController()->Groups().GetItemGroupIndex(1), 0);
  EXPECT_FALSE(AgeItem->WasVisibleBeforeGrouping());
  EXPECT_EQ(View->GroupedItemCount(), 1);
  EXPECT_EQ(View->GroupedItems(0), AgeItem);
  // Set through the item and read back from the data controller by item index, where Name is 0 and
  // Age is 1. This shows that both look at the same state.
  NameItem->SetSortOrder(soDescending);
  EXPECT_EQ(View->DataController()->GetItemSortOrder(0), soDescending);
  EXPECT_EQ(NameItem->SortIndex(), View->DataController()->GetItemSortIndex(0));
}

TEST_F(GridTableItem, CapabilitiesFollowPropertiesAndOptions) {
  // No default editor for the value type: a new item starts without properties.
  TcxGridDefaultRepositoryItemLookup previous = cxGridDefaultRepositoryItemLookup();
  // Has to come before the item is added, or the item could pick up default properties and would
  // not start bare.
  cxSetGridDefaultRepositoryItemLookup(nullptr);
  auto restore = TScopeExit([previous] { cxSetGridDefaultRepositoryItemLookup(previous); });
  TTestTableItem* item = AddItem("VBare");
  // The baseline leaves out the bare item. The view's count must then rise by one when properties
  // arrive and fall back when the item's Filtering goes off, without any explicit refresh.
  const int filterable = View->FilterableItemCount();
  EXPECT_FALSE(item->CanSort()) << "no properties, no capabilities";
  EXPECT_FALSE(item->IsFilterable());
  item->SetPropertiesClass(&TGridTestProperties::StaticClass());
  EXPECT_TRUE(item->CanSort());
  EXPECT_TRUE(item->CanFilter(false));
  EXPECT_TRUE(item->IsFilterable());
  EXPECT_EQ(View->FilterableItemCount(), filterable + 1);
  item->Options()->SetFiltering(false);
  EXPECT_EQ(View->FilterableItemCount(), filterable);
  // The item's own Sorting option is still on, so this shows that the view's setting alone can
  // forbid sorting.
  View->OptionsCustomize()->ItemSorting = false;
  EXPECT_FALSE(item->CanSort());
  EXPECT_FALSE(item->CanIncSearch()) << "the view's incremental search is off";
  View->OptionsBehavior()->SetIncSearch(true);
  EXPECT_TRUE(item->CanIncSearch());
}

TEST_F(GridTableItem, OptionsOfAnotherClassAreRefused) {
  // An instance of the base options class, which lacks the fields that the item's real options
  // would copy.
  TcxCustomGridTableItemCustomOptions other(NameItem);
  EXPECT_THROW(AgeItem->Options()->Assign(&other), EConvertError);
  // Sorting is on by default, so only a real copy can turn it off for Name.
  AgeItem->Options()->SetSorting(false);
  NameItem->Options()->Assign(AgeItem->Options());
  EXPECT_FALSE(NameItem->Options()->Sorting());
}

TEST_F(GridTableItem, ShowButtons) {
  struct Case {
    TcxGridItemShowEditButtons item;
    TcxGridShowEditButtons view;
    bool focused, other;
  };
  // The first two rows set the view against the item to show that the item's explicit choice wins,
  // whatever record is focused. The isebDefault rows hand the decision to the view, and only
  // gsebForFocusedRecord makes the two answers differ.
  const Case cases[] = {
      {isebAlways, gsebNever, true, true},
      {isebNever, gsebAlways, false, false},
      {isebDefault, gsebAlways, true, true},
      {isebDefault, gsebForFocusedRecord, true, false},
      {isebDefault, gsebNever, false, false},
  };
  for (const Case& c : cases) {
    // Puts the item's setting in the tens and the view's in the units, so a failure names its row:
    // isebAlways, which is 2, gives a number from 20 up.
    SCOPED_TRACE(int(c.item) * 10 + int(c.view));
    NameItem->Options()->SetShowEditButtons(c.item);
    View->OptionsView()->SetShowEditButtons(c.view);
    EXPECT_EQ(NameItem->ShowButtons(true), c.focused);
    EXPECT_EQ(NameItem->ShowButtons(false), c.other);
  }
}

} // namespace

namespace {

TEST_F(GridTableItem, EditStyleIsSharedUntilItsLastUse) {
  NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass());
  TcxCustomEditStyle* style = NameItem->GetEditStyle();
  EXPECT_EQ(NameItem->GetEditStyle(), style);
  EXPECT_EQ(NameItem->EditStyleUseCount(), 2);
  // The view data holds a use of the cached style itself, which takes the count from 2 to 3.
  // Freeing it gives that use back, so the two releases below match the two GetEditStyle calls and
  // end at 0.
  TcxCustomEditViewData* viewData = NameItem->CreateEditViewData(NameItem->GetProperties());
  ASSERT_NE(viewData, nullptr);
  EXPECT_EQ(NameItem->EditStyleUseCount(), 3);
  NameItem->FreeEditViewData(viewData);
  EXPECT_EQ(viewData, nullptr);
  NameItem->ReleaseEditStyle();
  NameItem->ReleaseEditStyle();
  EXPECT_EQ(NameItem->EditStyleUseCount(), 0);
  EXPECT_EQ(NameItem->CreateEditViewData(nullptr), nullptr);
}

TEST_F(GridTableItem, DefaultViewDataUnlessPropertiesVaryPerRecord) {
  NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass());
  NameItem->InitDefaultEditViewData();
  // Starts as true so that the false expected below must have been written by the call.
  bool isOwn = true;
  TcxCustomEditViewData* shared = NameItem->GetEditViewData(NameItem->GetProperties(), isOwn);
  EXPECT_FALSE(isOwn);
  NameItem->ReleaseEditViewData(shared, isOwn);
  EXPECT_EQ(shared, nullptr);
  // The handler does nothing, yet its presence is enough: properties might now differ from record
  // to record, so the shared view data can't be used.
  NameItem->SetOnGetProperties([](TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*&) {});
  TcxCustomEditViewData* own = NameItem->GetEditViewData(NameItem->GetProperties(), isOwn);
  EXPECT_TRUE(isOwn);
  // The flag has to travel with the pointer, as it decides whether the view data is freed or
  // merely let go.
  NameItem->ReleaseEditViewData(own, isOwn);
  // New properties drop the view data made for the old ones.
  NameItem->SetPropertiesClass(nullptr);
  // Without the handler, the missing default view data is the only reason left for isOwn to be
  // true. Null properties create no view data, so there is nothing to release.
  NameItem->SetOnGetProperties(nullptr);
  NameItem->GetEditViewData(nullptr, isOwn);
  EXPECT_TRUE(isOwn);
  // The dropped default view data must also have given back its use of the style.
  EXPECT_EQ(NameItem->EditStyleUseCount(), 0);
}

TEST_F(GridTableItem, InitStyleTakesTheCellParameters) {
  NameItem->SetPropertiesClass(&TGridTestProperties::StaticClass());
  TcxCustomEditStyle* style = NameItem->GetEditStyle();
  TcxStyleDrawParams params;
  params.Color = clYellow;
  params.TextColor = clRed;
  // This setting makes the buttons depend on the focused record, so the same style gets
  // ebtHideInactive for an unfocused record and ebtNone for the focused one.
  View->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
  NameItem->InitStyle(style, params, false);
  EXPECT_EQ(style->Color(), clYellow);
  EXPECT_EQ(style->Font()->Color(), clRed);
  EXPECT_EQ(style->ButtonTransparency(), ebtHideInactive);
  EXPECT_TRUE(style->HotTrack());
  NameItem->InitStyle(style, params, true);
  EXPECT_EQ(style->ButtonTransparency(), ebtNone);
  NameItem->ReleaseEditStyle();
}

} // namespace
