// Dataset adapters, the SQL null operators and the field routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataaccess/store/tests/testloader.h"
#include "datacontroller/db/dbadapters.h"
#include "datacontroller/storage/variants.h"
#include "platform/db/dberrors.h"
#include "datacontroller/db/dbfieldaccess.h"
#include "datacontroller/filters/filtercriteria.h"
#include "datacontroller/tests/dbtesting.h"
#include "datacontroller/tests/filtertesting.h"
#include "platform/db/numericfields.h"
#include "platform/db/tests/db_testdataset.h"

using namespace tarnel::dataaccess;
using namespace tarnel::datacontroller;

namespace {

// The chain TTestDataSet, TTestQuery, TTestSubQuery gives the adapter list three depths to choose
// between.
class TTestQuery : public TTestDataSet {
  DECLARE_CLASS(TTestQuery, TTestDataSet)
public:
  using TTestDataSet::TTestDataSet;
};
class TTestSubQuery : public TTestQuery {
  DECLARE_CLASS(TTestSubQuery, TTestQuery)
public:
  using TTestQuery::TTestQuery;
};
IMPLEMENT_CLASS(TTestQuery)
IMPLEMENT_CLASS(TTestSubQuery)

class TOtherAdapter : public TcxDBFilterOperatorAdapter {
  // Adds no behaviour. Its class differs from its parent's, which is enough to tell which
  // registration a lookup returned.
  DECLARE_CLASS(TOtherAdapter, TcxDBFilterOperatorAdapter)
};
IMPLEMENT_CLASS(TOtherAdapter)

std::vector<std::string> Classes(const TcxDBAdapterList& list) {
  // Names come in list order, so comparing the result checks the sorting as well as the content.
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i)->DataSetClass()->ClassName());
  return names;
}

// TTestSubQuery is not registered in the first list, so it must get the adapter of TTestQuery, its
// nearest registered ancestor, and not that of TDataSet. TTestDataSet does not descend from
// TTestQuery and falls back to entry 0.
TEST(DBAdapters, TheMostSpecificAncestorDecides) {
  TcxDBAdapterList list;
  list.RegisterAdapter(&TDataSet::StaticClass(), &TcxDBFilterOperatorAdapter::StaticClass());
  list.RegisterAdapter(&TTestQuery::StaticClass(), &TOtherAdapter::StaticClass());
  int index = -1;
  ASSERT_TRUE(list.Find(&TTestSubQuery::StaticClass(), index));
  EXPECT_EQ(list.Items(index)->ClassType(), &TOtherAdapter::StaticClass());
  ASSERT_TRUE(list.Find(&TTestDataSet::StaticClass(), index));
  EXPECT_EQ(index, 0);
  // An ancestor of the query class registered later goes between the two.
  list.RegisterAdapter(&TTestDataSet::StaticClass(), &TcxDBFilterOperatorAdapter::StaticClass());
  EXPECT_EQ(Classes(list), (std::vector<std::string>{"TDataSet", "TTestDataSet", "TTestQuery"}));
  list.UnregisterAdapter(&TTestQuery::StaticClass(), &TOtherAdapter::StaticClass());
  EXPECT_EQ(Classes(list), (std::vector<std::string>{"TDataSet", "TTestDataSet"}));

  // Registered in the wrong order on purpose: the descendant comes first, yet the list must put
  // its ancestor before it.
  TcxDBAdapterList descendantsOnly;
  descendantsOnly.RegisterAdapter(&TTestSubQuery::StaticClass(), &TOtherAdapter::StaticClass());
  descendantsOnly.RegisterAdapter(&TTestQuery::StaticClass(), &TOtherAdapter::StaticClass());
  EXPECT_EQ(Classes(descendantsOnly), (std::vector<std::string>{"TTestQuery", "TTestSubQuery"}));
  index = -1;
  EXPECT_FALSE(descendantsOnly.Find(&TDataSet::StaticClass(), index));
  // The index was preset to -1, so 0 shows that Find writes it even when it returns false.
  EXPECT_EQ(index, 0);
}

// In SQL a comparison with NULL by "=" is never true, so null tests on a query need IS and IS NOT.
// The adapter found for the query also handles the table case, which shows that the dataset passed
// in decides, not the adapter object.
TEST(DBAdapters, QueryDatasetsWriteNullTestsWithIs) {
  TTestDataSet table(nullptr);
  TTestSubQuery query(nullptr);
  TcxDBFilterOperatorAdapter* adapter = cxGetDBFilterOperatorAdapter(&query);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(cxGetDBFilterOperatorAdapter(nullptr), nullptr);
  struct Case {
    const char* name;
    TDataSet* dataSet;
    TClass given, expected;
  } cases[] = {
      {"null on a query", &query, &TcxFilterNullOperator::StaticClass(), &TcxFilterSQLNullOperator::StaticClass()},
      {"not null on a query", &query, &TcxFilterNotNullOperator::StaticClass(),
       &TcxFilterSQLNotNullOperator::StaticClass()},
      {"null on a table", &table, &TcxFilterNullOperator::StaticClass(), &TcxFilterNullOperator::StaticClass()},
      {"equality on a query", &query, &TcxFilterEqualOperator::StaticClass(), &TcxFilterEqualOperator::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PrepareOperatorClass may replace the class through this variable, so each case starts from a
    // fresh copy.
    TClass cls = c.given;
    adapter->PrepareOperatorClass(nullptr, c.dataSet, cls);
    EXPECT_EQ(cls, c.expected);
  }
  std::string sign;
  TcxFilterSQLNotNullOperator(nullptr).GetExpressionSign(sign);
  EXPECT_EQ(sign, "IS NOT");
}

// A memory dataset of the record store whose class name says "Query", as
// the Oracle layer's queries do.
class TTestMemQuery : public TTestMemDataSet {
  DECLARE_CLASS(TTestMemQuery, TTestMemDataSet)
public:
  using TTestMemDataSet::TTestMemDataSet;
};
IMPLEMENT_CLASS(TTestMemQuery)

Variant Range(const Variant& low, const Variant& high) {
  // A between filter takes both bounds as one value; this packs them.
  Variant value;
  cxVarBetweenArrayCreate(value, low, high);
  return value;
}

Variant List(std::initializer_list<Variant> values) {
  Variant list;
  bool first = true;
  for (const Variant& v : values) {
    // The first value has to create the list before others can be added; with no values the result
    // stays an unassigned Variant.
    if (first) cxVarListArrayCreate(list, v);
    else cxVarListArrayAddValue(list, v);
    first = false;
  }
  return list;
}

// The ID of every record the dataset shows, walking from the first.
std::vector<int> ShownIds(TDataSet& ds) {
  // The walk moves the dataset's cursor and leaves it at the end, so a filter is judged by the
  // records that navigation really reaches.
  std::vector<int> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID")->AsInteger());
  return ids;
}

// The rows are picked so that a wrong translation shows. "A_1" and "AB1" differ only where "_"
// would act as a wildcard, so an equality test returning 6 and 7 has misread it. Record 4 has no
// age and record 8 no name, and the negative cases expect them: not between 20 and 30 gives 2, 4,
// 5 and 7. The bounds themselves count as inside, as records 3 (20) and 6 (30) show.
TEST(DBAdapters, MemoryDatasetsFilterAsTheControllerMeans) {
  // The values are positions in the item list bound below, so they must follow the order of the
  // names given to BindFieldItems.
  enum { ID, NAME, AGE };
  struct Case {
    const char* name;
    int item;
    TcxFilterOperatorKind kind;
    Variant value;
    std::vector<int> shown;
    TcxFilterCriteriaOptions options = {};
  } cases[] = {
      {"begins with", NAME, fokLike, Variant("Sm%"), {1, 2}},
      {"one character", NAME, fokLike, Variant("J_n"), {3, 4}},
      {"does not begin with", NAME, fokNotLike, Variant("Sm%"), {3, 4, 5, 6, 7, 8}},
      {"like ignoring case", NAME, fokLike, Variant("sm%"), {1, 2}, {fcoCaseInsensitive}},
      {"equal to a text holding wildcards", NAME, fokEqual, Variant("A_1"), {6}},
      {"equal to a text with a quote", NAME, fokEqual, Variant("O'Brien"), {5}},
      {"not equal to a text with a quote", NAME, fokNotEqual, Variant("O'Brien"), {1, 2, 3, 4, 6, 7, 8}},
      {"equal ignoring case", NAME, fokEqual, Variant("smith"), {1}, {fcoCaseInsensitive}},
      {"equal to a number", AGE, fokEqual, Variant(25), {1}},
      {"blank", AGE, fokEqual, Null(), {4}},
      {"not blank", AGE, fokNotEqual, Null(), {1, 2, 3, 5, 6, 7, 8}},
      {"between", AGE, fokBetween, Range(20, 30), {1, 3, 6, 8}},
      {"not between", AGE, fokNotBetween, Range(20, 30), {2, 4, 5, 7}},
      {"in a list", NAME, fokInList, List({Variant("Smith"), Variant("O'Brien")}), {1, 5}},
      {"not in a list", ID, fokNotInList, List({Variant(1), Variant(2), Variant(3)}), {4, 5, 6, 7, 8}},
  };
  // Every case runs on both dataset classes and must show the same records, even though a query
  // may get other null operators.
  for (bool query : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (query ? " on a query" : " on a table"));
      std::unique_ptr<TTestMemDataSet> ds =
          query ? std::make_unique<TTestMemQuery>(nullptr) : std::make_unique<TTestMemDataSet>(nullptr);
      ds->Loader->Columns = {{"ID", dtInt32, 4}, {"NAME", dtString, 21, 20}, {"AGE", dtInt32, 4}};
      ds->Loader->Rows = {{1, "Smith", 25},   {2, "Smythe", 40}, {3, "Jan", 20}, {4, "Jon", Null()},
                          {5, "O'Brien", 31}, {6, "A_1", 30},    {7, "AB1", 19}, {8, Null(), 22}};
      TDataSource source(nullptr);
      source.SetDataSet(ds.get());
      TcxDBDataController dc(nullptr);
      auto items = BindFieldItems(dc, {"ID", "NAME", "AGE"}, &source);
      ds->Open();
      TcxDBDataFilterCriteria& filter = dc.DBFilter();
      // This sends the criteria to the dataset instead of filtering in the controller, which is
      // why the checks below look at the dataset's own Filtered state and records.
      filter.SetAutoDataSetFilter(true);
      filter.SetOptions(c.options);
      filter.AddItem(nullptr, items[static_cast<size_t>(c.item)].get(), c.kind, c.value);
      filter.SetActive(true);
      EXPECT_TRUE(ds->Filtered());
      EXPECT_EQ(ShownIds(*ds), c.shown) << ds->Filter();
      // The text the controller shows and hands on stays the SQL-like one.
      EXPECT_EQ(filter.FilterText().find('*'), std::string::npos);
      filter.SetActive(false);
      // Switching the criteria off has to release the dataset too: all eight rows must be
      // reachable again.
      EXPECT_EQ(ShownIds(*ds).size(), 8u);
      // The items are declared after the controller and so are destroyed before it; by then the
      // controller is no longer attached to the source.
      dc.SetDataSource(nullptr);
    }
  }
}

TEST(DBAdapters, TheControllerTakesBackTheDataSetFilterItWrote) {
  // Once the criteria filters records itself again, the dataset must not
  // keep hiding what the old dataset filter hid; a filter the program gave
  // the dataset meanwhile is the program's and stays.
  struct Case {
    const char* name;
    const char* programFilter;
    const char* filterLeft;
    std::vector<int> shown;
  } cases[] = {
      {"the controller's filter", nullptr, "", {1, 2}},
      {"a filter the program set", "ID > 1", "ID > 1", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestMemDataSet ds(nullptr);
    ds.Loader->Columns = {{"ID", dtInt32, 4}, {"NAME", dtString, 21, 20}};
    ds.Loader->Rows = {{1, "Smith"}, {2, "Smythe"}, {3, "Jan"}, {4, "Jon"}};
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    TcxDBDataController dc(nullptr);
    auto items = BindFieldItems(dc, {"ID", "NAME"}, &source);
    ds.Open();
    TcxDBDataFilterCriteria& filter = dc.DBFilter();
    filter.SetAutoDataSetFilter(true);
    filter.AddItem(nullptr, items[1].get(), fokEqual, Variant("Jon"));
    filter.SetActive(true);
    // Proves that the dataset filter was in force first; without it the later checks would pass
    // with nothing to take back.
    ASSERT_EQ(ShownIds(ds), std::vector<int>{4});
    // Replaces the text the controller wrote while its criteria is still active, so the dataset's
    // filter is no longer the controller's own.
    if (c.programFilter) ds.SetFilter(c.programFilter);
    filter.SetAutoDataSetFilter(false);
    filter.Clear();
    EXPECT_EQ(ds.Filter(), c.filterLeft);
    EXPECT_EQ(ds.Filtered(), c.programFilter != nullptr);
    // The controller now filters by itself. "Sm%" matches records 1 and 2; the program's "ID > 1"
    // hides record 1 before that and leaves 2. A leftover filter on "Jon" would leave none.
    filter.AddItem(nullptr, items[1].get(), fokLike, Variant("Sm%"));
    filter.SetActive(true);
    std::vector<int> shown;
    // Read through the controller's rows, because the dataset no longer applies this criteria.
    // Item 0 is the ID.
    for (int row = 0; row < dc.GetRowCount(); ++row)
      shown.push_back(dc.GetValue(dc.GetRowInfo(row).RecordIndex, 0).AsInteger());
    EXPECT_EQ(shown, c.shown);
    dc.SetDataSource(nullptr);
  }
}

TEST(DBAdapters, DetailFirstLocatesWithoutParameters) {
  TTestDataSet detail(nullptr);
  detail.AddDef("MASTER_ID", ftInteger);
  detail.AddRow({Variant(1)});
  detail.AddRow({Variant(2)});
  detail.Open();
  TcxDBProviderDetailFilterAdapter* adapter = nullptr;
  int index = -1;
  ASSERT_TRUE(cxGetDetailFilterAdapters().Find(detail.ClassType(), index));
  adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(cxGetDetailFilterAdapters().Items(index));
  ASSERT_NE(adapter, nullptr);
  EXPECT_FALSE(adapter->IsCurrentQuery(&detail, "MASTER_ID", Variant(2)));
  bool reOpened = false;
  // With false the record is searched for in the open dataset. The rows hold 1 and 2, so reading 2
  // afterwards shows that the cursor left the first row.
  adapter->DetailFirst(&detail, "MASTER_ID", reOpened, false, Variant(2));
  EXPECT_EQ(detail.FieldByName("MASTER_ID")->Value().AsInteger(), 2);
  adapter->DetailFirst(&detail, "MASTER_ID", reOpened, true, Variant(1)); // no parameters: nothing happens
  EXPECT_FALSE(reOpened);
}

// DetailFirst should skip the reopening when the query already holds the wanted parameter values,
// and reopen it exactly once when any of them differs.
TEST(DBAdapters, ADetailQueryIsReopenedOnlyForOtherParameterValues) {
  TTestLinesQuery query(nullptr, {"ORDER_ID", "KIND"});
  query.Params()->SetParamValues("ORDER_ID;KIND", VarArrayOf({Variant(1), Variant("x")}));
  query.Open();
  int index = -1;
  ASSERT_TRUE(cxGetDetailFilterAdapters().Find(query.ClassType(), index));
  auto* adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(cxGetDetailFilterAdapters().Items(index));
  ASSERT_NE(adapter, nullptr);
  using Names = std::vector<std::string>;
  // The lines behind the cases are "a" for order 1 kind x, "b" for order 1 kind y, "c" and "d" for
  // order 2 kind x, and none for order 3.
  struct Case {
    const char* name;
    Variant values;
    bool current;
    int opens;
    Names rows;
  } cases[] = {
      {"the values it holds", VarArrayOf({Variant(1), Variant("x")}), true, 0, {"a"}},
      {"another order", VarArrayOf({Variant(2), Variant("x")}), false, 1, {"c", "d"}},
      {"another kind", VarArrayOf({Variant(1), Variant("y")}), false, 1, {"b"}},
      {"no such lines", VarArrayOf({Variant(3), Variant("x")}), false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its own values in the parameters, so each one starts again from
    // order 1, kind x.
    query.Params()->SetParamValues("ORDER_ID;KIND", VarArrayOf({Variant(1), Variant("x")}));
    query.Close();
    query.Open();
    // Takes the query away from its start, so the BOF check below tests what DetailFirst did.
    query.Last();
    // Reset after the Open above, so that only openings made by DetailFirst are counted.
    query.Opens = 0;
    EXPECT_EQ(adapter->IsCurrentQuery(&query, "ORDER_ID;KIND", c.values), c.current);
    bool reOpened = false;
    // The space after the separator is deliberate: the list must name the same parameters as the
    // spelling without it.
    adapter->DetailFirst(&query, "ORDER_ID; KIND", reOpened, true, c.values);
    EXPECT_EQ(reOpened, !c.current);
    EXPECT_EQ(query.Opens, c.opens);
    // Either way the query stands on its first record, with its controls enabled.
    EXPECT_TRUE(query.BOF() || query.IsEmpty());
    EXPECT_FALSE(query.ControlsDisabled());
    EXPECT_TRUE(adapter->IsCurrentQuery(&query, "ORDER_ID;KIND", c.values));
    EXPECT_EQ(query.Names(), c.rows);
  }
  // One parameter takes a single value.
  EXPECT_TRUE(adapter->IsCurrentQuery(&query, "ORDER_ID", Variant(3)));
  // The last case left ORDER_ID at 3, so 3 is current and 2 is not.
  EXPECT_FALSE(adapter->IsCurrentQuery(&query, "ORDER_ID", Variant(2)));
  // An unknown parameter is the dataset's error.
  EXPECT_THROW(adapter->IsCurrentQuery(&query, "MISSING", Variant(1)), EDatabaseError);
}

TEST(DBFieldRoutines, FieldNameLists) {
  // A trailing separator does not start a second name.
  EXPECT_FALSE(cxIsMultipleFieldNames("A;"));
  EXPECT_TRUE(cxIsMultipleFieldNames("A; B"));
  EXPECT_EQ(cxGetFieldNamesCount(" A ; B;C"), 3);
  EXPECT_EQ(cxGetFieldNamesCount(""), 0);
  // The old element must be gone afterwards, since the list is replaced and not extended.
  std::vector<std::string> names{"stale"};
  cxGetFieldNames("A; B", names);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(cxSameFieldName("name", "NAME"));
  // A plain identifier stays bare, while a space, a bracket or a leading digit forces the quotes;
  // the inner "]" of "a]b" is written twice.
  struct Case {
    const char* given;
    const char* quoted;
  } cases[] = {{"OrderDate", "OrderDate"}, {"Order Date", "[Order Date]"}, {"a]b", "[a]]b]"}, {"1st", "[1st]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::string name = c.given;
    cxQuoteFieldName(name);
    EXPECT_EQ(name, c.quoted);
  }
}

// One integer, one string and one memo field cover the plain and the blob paths of the field
// routines.
TEST(DBFieldRoutines, ValuesAndCapabilities) {
  TTestDataSet ds(nullptr);
  ds.AddDef("ID", ftInteger);
  ds.AddDef("NAME", ftString, 10);
  ds.AddDef("NOTE", ftMemo);
  ds.AddRow({Variant(1), Variant("x"), Variant("memo")});
  ds.Open();
  TField* id = ds.FieldByName("ID");
  TField* name = ds.FieldByName("NAME");
  Variant v;
  // The same variable is reused for none, one and two fields, so each call must overwrite what the
  // previous one left.
  cxGetFieldValues(&ds, {}, v);
  EXPECT_TRUE(VarIsNull(v));
  cxGetFieldValues(&ds, {id}, v);
  EXPECT_EQ(v.AsInteger(), 1);
  cxGetFieldValues(&ds, {id, name}, v);
  ASSERT_TRUE(VarIsArray(v));
  EXPECT_EQ(VarToStr(VarArrayGet(v, {1})), "x");

  std::string filterName;
  name->SetOrigin("T.NAME");
  cxGetFilterFieldName(name, false, filterName);
  EXPECT_EQ(filterName, "T.NAME");
  // Ignoring the origin falls back to the field name, which is a valid identifier here and so gets
  // no brackets.
  cxGetFilterFieldName(name, true, filterName);
  EXPECT_EQ(filterName, "NAME");

  TField* note = ds.FieldByName("NOTE");
  EXPECT_TRUE(cxCanModifyField(id, false));
  // The memo has no OnSetText handler, so it is refused until anyType lifts the restriction on
  // types.
  EXPECT_FALSE(cxCanModifyField(note, false));
  EXPECT_TRUE(cxCanModifyField(note, true));
  // The default of true has no effect on an integer field without formats; it counts for the memo
  // on the next line.
  EXPECT_FALSE(cxFieldNeedsDisplayText(id, true));
  EXPECT_TRUE(cxFieldNeedsDisplayText(note, true));
  // A display format alone turns the answer to true, even with a default of false.
  static_cast<TNumericField*>(id)->SetDisplayFormat("0.0");
  EXPECT_TRUE(cxFieldNeedsDisplayText(id, false));
  EXPECT_FALSE(cxCanModifyLookupField(nullptr));
}

} // namespace
