// Stored layouts: the value texts, the stored properties of items and
// views written to a layout store of our own and read back, corrupt
// values, and the summary children.
#include <functional>

#include "datacontroller/filters/filtercriteria.h"
#include "grid/tableview/tests/tableviewfixture.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

namespace {

// Checks how grid layouts are turned into stored values and back. The first tests call the text
// converters directly for hex strings, Booleans and sets. The fixture tests then send a whole view
// through a layout store, read it back, and compare the result as flattened text or as a sort
// order. The last ones skip the store and call the property and child methods of the view and its
// items, with good names, corrupt values and child names that may or may not be creatable. Tests
// that loop over whole layouts call SetUp again in each round, so that no round starts from the
// view the previous one changed.
TEST(GridStoringTexts, HexTexts) {
  // The length has to be passed because the literal starts with a zero byte; built from the
  // pointer alone, the string would be empty.
  EXPECT_EQ(cxStrToHexStr(std::string("\x00\x1f\xff", 3)), "001FFF");
  EXPECT_EQ(cxHexStrToStr("001fFF"), std::string("\x00\x1f\xff", 3));
  EXPECT_EQ(cxHexStrToStr(""), "");
  // "ABC" fails for its odd number of digits. The other texts have an even length and fail for a
  // character that is no hex digit: the G, the blank, the minus sign and the x.
  for (const char* bad : {"0G", "12 3", "ABC", "-1", "0x00"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(cxHexStrToStr(bad), EcxHexStringConvertError);
  }
}

TEST(GridStoringTexts, BooleansAndSets) {
  EXPECT_TRUE(cxStrToBoolean("true"));
  EXPECT_FALSE(cxStrToBoolean("FaLsE"));
  EXPECT_THROW(cxStrToBoolean("yes"), EPropertyConvertError);
  // An empty text is an error too and does not count as false.
  EXPECT_THROW(cxStrToBoolean(""), EPropertyConvertError);
  // A name's position is its bit: fcoCaseInsensitive is 1, fcoSoftNull at position 2 is 4 and
  // fcoSoftCompare at position 3 is 8. The 3 passed along with the names is the highest position
  // in use.
  const std::vector<std::string> names = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                          "fcoSoftCompare"};
  struct Case {
    const char* name;
    const char* text;
    uint32_t set;
  };
  // Pieces are compared whole, without trimming. In "[fcoSoftNull, fcoSoftCompare]" the second
  // piece begins with a blank and so matches no name, which leaves 4 and not 12.
  const Case cases[] = {
      {"empty", "[]", 0},
      {"order of the text does not matter", "[fcoSoftNull,fcoCaseInsensitive]", 1 | 4},
      {"case does not matter", "[FCOSOFTCOMPARE]", 8},
      {"a blank after a comma names nothing", "[fcoSoftNull, fcoSoftCompare]", 4},
      {"unknown and empty pieces are skipped", "[x,,fcoSoftNull,]", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxStrToSet(c.text, names, 3), c.set);
  }
  // Names are written in bit order, whatever order a text once had, so equal sets give equal
  // texts.
  EXPECT_EQ(cxSetToStr(1 | 4, names, 3), "[fcoCaseInsensitive,fcoSoftNull]");
  EXPECT_EQ(cxSetToStr(0, names, 3), "[]");
  // 16 is bit 4, one past the last name. Writing raises here, while reading skips names it does
  // not know.
  EXPECT_THROW(cxSetToStr(16, names, 3), EPropertyConvertError);
  // Both brackets are required, so a text that was cut short raises instead of being read as a
  // smaller set.
  for (const char* bad : {"", "[", "fcoSoftNull", "fcoSoftNull]", "[fcoSoftNull"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(cxStrToSet(bad, names, 3), EPropertyConvertError);
  }
}

class GridStoring : public TableViewTest {
protected:
  // Gives the view values that differ from those of a newly made one in each stored area: items,
  // sorting, filter and summary. A property lost on the way then shows up as a difference.
  void Customize(TTestTableView* view) {
    TcxCustomGridTableItem* name = view->FindItemByName("VName");
    TcxCustomGridTableItem* age = view->FindItemByName("VAge");
    name->SetCaption("Full name");
    age->SetVisible(false);
    // Moves VAge to the front. The view restored into creates VName first, so the order can only
    // come out equal if the stored index is applied.
    age->SetIndex(0);
    age->SetSortOrder(soDescending);
    TcxDataFilterCriteria& filter = view->DataController()->Filter();
    filter.AddItem(nullptr, age, fokGreater, Variant(21), "21");
    filter.SetActive(true);
    filter.SetOptions({fcoSoftNull, fcoCaseInsensitive});
    filter.SetPercentWildcard('*');
    filter.SetDateTimeFormat("dd.mm.yyyy");
    view->DataController()->Summary().SetOptions({soSelectedRecords});
    view->DataController()->Summary().SummaryGroups()->Add()->Links()->Add();
  }
};

// Flattens a section and everything below it into one string, such as "V{A=1;B{}}" for a section V
// with one value and an empty child B. Values go through VarToStr, so a comparison sees their
// texts but not their variant types.
std::string Text(const TStoredSection& section) {
  std::string text = section.Name + "{";
  for (const auto& [name, value] : section.Values) text += name + "=" + VarToStr(value) + ";";
  for (const TStoredSection& child : section.Children) text += Text(child);
  return text + "}";
}

TEST_F(GridStoring, WrittenAndReadBackEqual) {
  for (bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "values as texts" : "values as they are");
    // The test framework has already called SetUp once. Calling it again gives the second round a
    // view that Customize has not touched.
    SetUp();
    Customize(View);
    TTestLayoutStore store(asText);
    TStoredSection stored = store.Store(View, {gsoUseFilter, gsoUseSummary});
    // A second grid of the same form: the same view and item names.
    TComponent otherForm(nullptr);
    auto* otherGrid = new TRecordingGridControl(&otherForm);
    auto* restored = new TTestTableView(static_cast<TcxControl*>(otherGrid));
    restored->SetName("V");
    restored->DataController()->SetRecordCount(5);
    restored->CreateItem()->SetName("VName");
    restored->CreateItem()->SetName("VAge");
    store.Restore(restored, stored, {gsoUseFilter, gsoUseSummary});
    TStoredSection again = store.Store(restored, {gsoUseFilter, gsoUseSummary});
    // Equal texts only prove that both stores agree. A property that is never written would be
    // missing from both, so the checks below look at the restored view itself.
    EXPECT_EQ(Text(again), Text(stored));
    EXPECT_TRUE(restored->DataController()->Filter().Active());
    EXPECT_EQ(restored->DataController()->Filter().PercentWildcard(), '*');
    EXPECT_EQ(restored->FindItemByName("VAge")->SortOrder(), soDescending);
    EXPECT_FALSE(restored->FindItemByName("VAge")->Visible());
    EXPECT_EQ(restored->FindItemByName("VName")->Caption(), "Full name");
    EXPECT_EQ(restored->DataController()->Summary().SummaryGroups()->Count(), 1);
    EXPECT_EQ(restored->DataController()->Summary().SummaryGroups()->GetItem(0)->Links()->Count(), 1);
  }
}

// The items' names in the order the view sorts by them.
std::string SortedNames(TcxCustomGridTableView* view) {
  // Pairs sort by their first member, so putting the sort index there yields the sorting order.
  // Items with a negative index are not sorted by and are left out.
  std::vector<std::pair<int, std::string>> sorted;
  for (int i = 0; i < view->ItemCount(); ++i)
    if (view->Items(i)->SortIndex() >= 0) sorted.emplace_back(view->Items(i)->SortIndex(), view->Items(i)->Name());
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (const auto& [index, name] : sorted) text += (text.empty() ? "" : ",") + name;
  return text;
}

// The items are restored one by one in item order; the sort order read
// back is the stored one whatever the order the items come in, the view's
// sorting before the restore, or a sorted item the layout names that the
// view no longer has.
TEST_F(GridStoring, TheSortOrderReadBack) {
  // "stored" is the sorting written to the layout, "before" the sorting the view has when the
  // restore starts, and "gone" an item removed in between, null for none.
  struct Case {
    const char* name;
    std::vector<const char*> stored;
    std::vector<const char*> before;
    const char* gone;
    const char* expected;
  };
  const Case cases[] = {
      {"sorted against the item order, into an unsorted view", {"VThird", "VAge", "VName"}, {}, nullptr,
       "VThird,VAge,VName"},
      {"sorted against the item order, into a view sorted otherwise", {"VThird", "VAge", "VName"},
       {"VName", "VThird"}, nullptr, "VThird,VAge,VName"},
      {"the first sorted item gone since", {"VThird", "VAge", "VName"}, {"VAge", "VName"}, "VThird",
       "VAge,VName"},
      {"the last sorted item gone since", {"VAge", "VName", "VThird"}, {"VAge", "VName"}, "VThird",
       "VAge,VName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AddItem("VThird");
    // The items are sorted by one after another, so the sequence of these calls sets the sort
    // indexes. The ASSERT below ends the test if that does not hold, as the cases would then prove
    // nothing.
    for (const char* name : c.stored) View->FindItemByName(name)->SetSortOrder(soAscending);
    std::string storedOrder;
    for (const char* name : c.stored) storedOrder += (storedOrder.empty() ? "" : ",") + std::string(name);
    ASSERT_EQ(SortedNames(View), storedOrder);
    TTestLayoutStore store(true);
    TStoredSection stored = store.Store(View, {});
    // The old sorting is cleared completely first, so that the indexes of the "before" items
    // depend only on the calls that follow.
    for (int i = 0; i < View->ItemCount(); ++i) View->Items(i)->SetSortOrder(soNone);
    for (const char* name : c.before) View->FindItemByName(name)->SetSortOrder(soAscending);
    if (c.gone) {
      delete View->FindItemByName(c.gone);
      // The section goes along with the item, which leaves a gap in the stored sort indexes. With
      // VThird gone from the first place, VAge still has 1 and VName 2, and nothing has 0.
      std::erase_if(stored.Children, [&](const TStoredSection& child) { return child.Name == c.gone; });
    }
    store.Restore(View, stored, {});
    EXPECT_EQ(SortedNames(View), c.expected);
    // Read back twice, as a second restore of the same layout.
    store.Restore(View, stored, {});
    EXPECT_EQ(SortedNames(View), c.expected);
  }
}

TEST_F(GridStoring, PropertyNamesAndValueTypes) {
  std::vector<std::string> names;
  NameItem->GetProperties(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Index", "Visible", "Caption", "SortOrder", "SortIndex"}));
  Variant sortOrder;
  NameItem->GetPropertyValue("SortOrder", sortOrder);
  EXPECT_EQ(VarType(sortOrder), varByte);
  // A name the item does not know raises nothing and leaves the value null.
  Variant unknown;
  NameItem->GetPropertyValue("Colour", unknown);
  EXPECT_TRUE(VarIsNull(unknown));
  names.clear();
  View->GetProperties(names);
  EXPECT_TRUE(names.empty()) << "no groups chosen";
  View->StorageOptions = {gsoUseFilter, gsoUseSummary};
  View->GetProperties(names);
  EXPECT_EQ(names.front(), "FilterActive");
  EXPECT_EQ(names[7], "Filter");
  EXPECT_EQ(names.back(), "SummaryOptions");
  Variant options, filter;
  View->GetPropertyValue("FilterOptions", options);
  EXPECT_EQ(VarToStr(options), "[]");
  View->GetPropertyValue("Filter", filter);
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix "Hex:".
  EXPECT_EQ(VarToStr(filter).rfind("Hex:", 0), 0u);
  // An empty text stands for the zero character, not for an error.
  View->SetPropertyValue("FilterPercentWildcard", Variant(""));
  EXPECT_EQ(View->DataController()->Filter().PercentWildcard(), '\0');
}

TEST_F(GridStoring, AViewWithAStoredObjectNameUsesItemIds) {
  View->SetStoredObjectName("People");
  EXPECT_EQ(View->GetObjectName(), "People");
  // With a stored object name set on the view, items are named by number in the layout, not by
  // component name.
  EXPECT_EQ(AgeItem->GetObjectName(), "1");
  TObject* made = View->CreateChild("7", "TTestTableItem");
  ASSERT_NE(dynamic_cast<TTestTableItem*>(made), nullptr);
  // "7" is a number from the layout and must not become the component's name. Once the stored
  // object name is emptied, the name passed in is given to the new item.
  EXPECT_EQ(static_cast<TTestTableItem*>(made)->Name(), "") << "not renamed";
  View->SetStoredObjectName("");
  TObject* named = View->CreateChild("VOther", "TTestTableItem");
  EXPECT_EQ(static_cast<TTestTableItem*>(named)->Name(), "VOther");
  EXPECT_EQ(View->CreateChild("VOther2", "TSomethingElse"), nullptr);
}

TEST_F(GridStoring, CorruptValuesRaiseAndChangeNothing) {
  View->DataController()->Filter().AddItem(nullptr, NameItem, fokEqual, Variant("Ann"));
  View->StorageOptions = {gsoUseFilter, gsoUseSummary};
  Variant good;
  View->GetPropertyValue("Filter", good);
  std::string goodText = VarToStr(good);
  struct Case {
    const char* name;
    const char* property;
    std::string value;
    std::function<void(const std::string&)> expectThrow;
  };
  // EXPECT_THROW needs the exception type at compile time, hence one factory for each type. The
  // inner lambda copies p because the reference may point to a temporary string that is gone when
  // the loop runs the check.
  auto hexError = [this](const std::string& p) {
    return [this, p](const std::string& v) { EXPECT_THROW(View->SetPropertyValue(p, Variant(v)), EcxHexStringConvertError); };
  };
  auto convertError = [this](const std::string& p) {
    return [this, p](const std::string& v) { EXPECT_THROW(View->SetPropertyValue(p, Variant(v)), EPropertyConvertError); };
  };
  auto readError = [this](const std::string& p) {
    return [this, p](const std::string& v) { EXPECT_THROW(View->SetPropertyValue(p, Variant(v)), Exception); };
  };
  // Cutting one character off the filter text leaves an odd number of digits, a hex error. Cutting
  // four removes two whole bytes: the hex is still valid and the failure comes later, while the
  // stream is read, so any Exception is accepted there. The wildcard "\xd0\x96" is two bytes long.
  const Case cases[] = {
      {"a filter text without its prefix", "Filter", goodText.substr(4), hexError("Filter")},
      {"a filter text with a lower-case prefix", "Filter", "hex:" + goodText.substr(4), hexError("Filter")},
      {"a filter text with a cut digit", "Filter", goodText.substr(0, goodText.size() - 1), hexError("Filter")},
      {"a filter text with a stray character", "Filter", goodText + "Z0", hexError("Filter")},
      {"a truncated filter stream", "Filter", goodText.substr(0, goodText.size() - 4), readError("Filter")},
      {"FilterActive that is no Boolean", "FilterActive", "yes", convertError("FilterActive")},
      {"FilterOptions without brackets", "FilterOptions", "fcoSoftNull", convertError("FilterOptions")},
      {"SummaryOptions cut short", "SummaryOptions", "[soNullIgnore", convertError("SummaryOptions")},
      {"a wildcard beyond one byte", "FilterPercentWildcard", "\xd0\x96", convertError("FilterPercentWildcard")},
      {"a negative value list count", "FilterMaxValueListCount", "-5", convertError("FilterMaxValueListCount")},
      {"a value list count that is no number", "FilterMaxValueListCount", "many",
       convertError("FilterMaxValueListCount")},
      {"a value list count beyond the integer range", "FilterMaxValueListCount", "99999999999",
       convertError("FilterMaxValueListCount")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant before;
    // Taken anew for each case, so that a change is reported under the case that caused it.
    View->GetPropertyValue(c.property, before);
    c.expectThrow(c.value);
    Variant after;
    View->GetPropertyValue(c.property, after);
    EXPECT_EQ(VarToStr(after), VarToStr(before));
  }
  // The prefix without digits is valid and replaces the condition on NameItem, unlike the corrupt
  // texts above.
  View->SetPropertyValue("Filter", Variant("Hex:"));
  EXPECT_TRUE(View->DataController()->Filter().IsEmpty()) << "\"Hex:\" alone is an empty filter";
}

TEST_F(GridStoring, SummaryChildren) {
  View->StorageOptions = {gsoUseSummary};
  TcxDataSummary& summary = View->DataController()->Summary();
  summary.FooterSummaryItems()->Add();
  summary.SummaryGroups()->Add();
  summary.SummaryGroups()->Add()->SummaryItems()->Add();
  std::vector<TcxGridStoredChild> children;
  View->GetChildren(children);
  std::vector<std::string> names;
  for (const TcxGridStoredChild& child : children) names.push_back(child.Name);
  // Numbers in the names count from 0, and a group's item carries its group's number: the only
  // item of the second group is SummaryGroup1_Item0.
  EXPECT_EQ(names, (std::vector<std::string>{"", "", "FooterSummaryItem0", "SummaryGroup0", "SummaryGroup1",
                                             "SummaryGroup1_Item0"}));
  struct Case {
    const char* name;
    bool made;
  };
  // The cases share one summary, so their order matters: SummaryGroup2_Link0 has to fail while
  // only groups 0 and 1 exist, before SummaryGroup7 makes another. The number of a new child
  // itself need not be the next free one, as FooterSummaryItem5 shows.
  const Case cases[] = {
      {"FooterSummaryItem5", true},     {"DefaultGroupSummaryItem0", true}, {"SummaryGroup1_Item3", true},
      {"SummaryGroup0_Link0", true},    {"SummaryGroup2_Link0", false},     {"SummaryGroupX_Item0", false},
      {"SummaryGroup7", true},          {"Something", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same class name is passed for items, links and groups, so what is made depends on the
    // child's name.
    EXPECT_EQ(View->CreateChild(c.name, "TcxDataSummaryItem") != nullptr, c.made);
  }
  View->StorageOptions = {};
  EXPECT_EQ(View->CreateChild("FooterSummaryItem0", "TcxDataSummaryItem"), nullptr) << "no summary option";
}

} // namespace
