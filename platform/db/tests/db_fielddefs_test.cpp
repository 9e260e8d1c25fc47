// Field definitions and the fields made from them: fixed type ordinals,
// child definitions of objects and arrays, object view and flat view,
// nested datasets.
#include <gtest/gtest.h>

#include "db_testdataset.h"
#include "platform/rtl/typinfo.h"
#include "platform/db/dberrors.h"
#include "platform/db/objectfields.h"
#include "platform/testing/raises.h"

namespace {

// Contacts(ID, ADDR(CITY, ZIP), TAGS[0..1]) with one row.
std::unique_ptr<TTestDataSet> MakeContacts(bool objectView) {
  auto ds = std::make_unique<TTestDataSet>(nullptr);
  ds->SetName("Contacts");
  // Chosen while the dataset is still closed, since an open one refuses to change its view.
  ds->SetObjectView(objectView);
  ds->AddDef("ID", ftInteger);
  TFieldDef* addr = ds->AddDef("ADDR", ftADT);
  addr->ChildDefs()->Add("CITY", ftString, 20);
  addr->ChildDefs()->Add("ZIP", ftString, 5);
  // The size is the number of elements. Each element has a child definition of its own, named by
  // its index, and this index becomes the bracketed part of names such as TAGS[0].
  TFieldDef* tags = ds->AddDef("TAGS", ftArray, 2);
  tags->ChildDefs()->Add("0", ftString, 10);
  tags->ChildDefs()->Add("1", ftString, 10);
  // In definition-list order: ID, ADDR, ADDR.CITY, ADDR.ZIP, TAGS, TAGS[0], TAGS[1].
  ds->AddRow({7, Null(), "Kyiv", "01001", Null(), "red", Null()});
  return ds;
}

} // namespace

// The numbers are spelled out so that moving or inserting an enumerator fails here. Ordinal 100
// belongs to no type, and both name functions answer it with an empty text instead of an error.
TEST(FieldDefs, TypesAndEventsKeepTheirOrdinals) {
  struct Case {
    int ordinal;
    const char* enumName;
    const char* shortName;
  } types[] = {
      {0, "ftUnknown", "Unknown"},   {1, "ftString", "String"},         {2, "ftSmallint", "SmallInt"},
      {11, "ftDateTime", "DateTime"}, {15, "ftBlob", "Blob"},           {16, "ftMemo", "Memo"},
      {22, "ftCursor", "Cursor"},    {23, "ftFixedChar", "FixedChar"},  {24, "ftWideString", "WideString"},
      {25, "ftLargeint", "Largeint"}, {29, "ftDataSet", "DataSet"},     {31, "ftOraClob", "OraClob"},
      {36, "ftTimeStamp", "TimeStamp"}, {37, "ftFMTBcd", "FMTBcd"},     {100, "", ""},
  };
  for (const Case& c : types) {
    SCOPED_TRACE(c.ordinal);
    auto type = static_cast<TFieldType>(c.ordinal);
    EXPECT_EQ(EnumInfoOf<TFieldType>().NameOf(c.ordinal), c.enumName);
    EXPECT_EQ(FieldTypeName(type), c.shortName);
  }
  EXPECT_EQ(EnumInfoOf<TFieldType>().ValueOf("ftVariant"), 32);
  // Checked while compiling, so a shifted event number stops the build before any test runs.
  static_assert(deFieldChange == 0 && dePropertyChange == 8 && deParentScroll == 11 &&
                deConnectChange == 12 && deDisabledStateChange == 14);
  static_assert(bfCurrent == 0 && bfBOF == 1 && bfEOF == 2 && bfInserted == 3);
  static_assert(ukModify == 0 && ukInsert == 1 && ukDelete == 2);
}

// The list walks the definitions depth first, each parent ahead of its children, and joins names
// with a dot for objects and with brackets for arrays. The dataset is never opened, so all of this
// works from the definitions alone.
TEST(FieldDefs, TheDefinitionListNamesChildrenByTheirParents) {
  auto ds = MakeContacts(false);
  TFieldDefList* list = ds->FieldDefList();
  std::vector<std::string> names;
  for (int i = 0; i < list->Count(); ++i) names.push_back(list->Names(i));
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "ADDR", "ADDR.CITY", "ADDR.ZIP", "TAGS", "TAGS[0]", "TAGS[1]"}));
  // Find takes the full path and ignores case; FieldByName on the next lines looks up the same
  // paths but raises when there is none.
  EXPECT_EQ(list->Find("addr.zip")->Size(), 5);
  EXPECT_EQ(list->Find("ADDR.ZIP")->ParentDef()->Name(), "ADDR");
  EXPECT_RAISES(EDatabaseError, list->FieldByName("ADDR.STREET"), "Contacts: Field definition 'ADDR.STREET' not found");
  // "id" clashes with "ID" because names that differ only in case count as duplicates.
  EXPECT_RAISES(EDatabaseError, ds->AddDef("id", ftString, 3), "Contacts: Duplicate field name 'id'");
  // A definition of a type without a field class makes no field.
  TFieldDef* odd = ds->AddDef("ODD", static_cast<TFieldType>(105));
  EXPECT_RAISES(EDatabaseError, odd->CreateField(ds.get()), "Contacts: Field 'ODD' is of an unknown type");
  // Neither the definitions nor the failed CreateField may leave a field behind in the dataset.
  EXPECT_EQ(ds->FieldCount(), 0);
}

TEST(FieldDefs, ObjectViewKeepsChildrenInsideTheirObjectField) {
  struct Case {
    const char* name;
    bool objectView;
    std::vector<std::string> fields;
  } cases[] = {
      {"object view", true, {"ID", "ADDR", "TAGS"}},
      {"flat view", false, {"ID", "ADDR.CITY", "ADDR.ZIP", "TAGS[0]", "TAGS[1]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = MakeContacts(c.objectView);
    ds->Open();
    EXPECT_EQ(ds->GetFieldNames(), c.fields);
    // FieldList counts children too. Object view has ID, ADDR with two children and TAGS with two
    // elements, seven in all; flat view leaves out the two parents, which makes five.
    EXPECT_EQ(ds->FieldList().size(), c.objectView ? 7u : 5u);
    // The full path finds the child in both views, so code that reads by path need not know which
    // one is in use.
    TField* city = ds->FieldByName("ADDR.CITY");
    EXPECT_EQ(city->AsString(), "Kyiv");
    EXPECT_EQ(city->FullName(), "ADDR.CITY");
    EXPECT_EQ(ds->FieldByName("TAGS[0]")->AsString(), "red");
    EXPECT_TRUE(ds->FieldByName("TAGS[1]")->IsNull());
    if (c.objectView) {
      auto* addr = dynamic_cast<TADTField*>(ds->FieldByName("ADDR"));
      ASSERT_NE(addr, nullptr);
      EXPECT_EQ(city->ParentField(), addr);
      EXPECT_EQ(addr->FieldCount(), 2);
      Variant v = addr->Value();
      EXPECT_EQ(VarToStr(v[0]), "Kyiv");
      EXPECT_EQ(VarToStr(v[1]), "01001");
      EXPECT_EQ(addr->DisplayText(), "(ADT)");
      // Writing the object writes its children.
      ds->Edit();
      // One value for each child, in the order of the definitions: the first goes to CITY, the
      // second to ZIP.
      addr->SetValue(VarArrayOf({Variant("Lviv"), Variant("79000")}));
      EXPECT_EQ(city->AsString(), "Lviv");
      // An array with too few values is refused with an error, and the edit stays open for the
      // Post below.
      EXPECT_THROW(addr->SetValue(VarArrayOf({Variant("Odesa")})), EConvertError);
      ds->Post();
      EXPECT_EQ(VarToStr(ds->RowValue(0, "ADDR.ZIP")), "79000");
      auto* tags = dynamic_cast<TArrayField*>(ds->FieldByName("TAGS"));
      ASSERT_NE(tags, nullptr);
      EXPECT_EQ(tags->Size(), 2);
    }
    ds->Close();
    EXPECT_EQ(ds->FieldCount(), 0) << "default fields, children included, go on close";
  }
}

TEST(FieldDefs, ADatasetFieldShowsItsRowsInANestedDataset) {
  TTestDataSet orders(nullptr);
  orders.SetName("Orders");
  orders.AddDef("ID", ftInteger);
  orders.AddDef("LINES", ftDataSet);
  // The row gives no value for LINES. The nested rows are added to the nested dataset itself
  // further down.
  orders.AddRow({1});
  orders.AddRow({2});
  orders.SetObjectView(true);
  // Set before the first call of NestedDataSet, which creates an object of this class. A class
  // that is not a dataset, such as TField, is refused.
  orders.SetNestedDataSetClass(&TTestDataSet::StaticClass());
  EXPECT_THROW(orders.SetNestedDataSetClass(&TField::StaticClass()), EDatabaseError);
  orders.Open();

  auto* lines = dynamic_cast<TDataSetField*>(orders.FieldByName("LINES"));
  ASSERT_NE(lines, nullptr);
  auto* nested = dynamic_cast<TTestDataSet*>(lines->NestedDataSet());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(lines->NestedDataSet(), nested) << "created once";
  EXPECT_EQ(nested->DataSetField(), lines);
  EXPECT_EQ(nested->ParentDataSet(), &orders);
  EXPECT_EQ(orders.NestedDataSets(), std::vector<TDataSet*>{nested});
  // The nested dataset was never told about object view here; it takes the setting over from its
  // parent.
  EXPECT_TRUE(nested->ObjectView());
  nested->AddDef("ITEM", ftString, 10);
  nested->AddRow({"tea"});
  nested->Open();

  // The nested dataset hears when its parent moves.
  struct TParentWatch : TDataLink {
    int scrolls = 0;
    void DataEvent(TDataEvent event, intptr_t info) override {
      if (event == deParentScroll) ++scrolls;
      // Passes every event on after counting, so the link keeps working as an ordinary one.
      TDataLink::DataEvent(event, info);
    }
  } watch;
  TDataSource source(nullptr);
  source.SetDataSet(nested);
  watch.SetDataSource(&source);
  orders.Next();
  EXPECT_EQ(watch.scrolls, 1);

  // Editing a nested row puts the parent into edit state first.
  nested->Edit();
  // The parent's record holds the nested rows, so changing one of them is an edit of the parent as
  // well.
  EXPECT_EQ(orders.State(), dsEdit);
  nested->Cancel();
  // The parent was put into edit state on behalf of the nested dataset and is taken out of it by a
  // cancel of its own.
  orders.Cancel();

  // The nested dataset goes with its field.
  orders.Close();
  EXPECT_TRUE(orders.NestedDataSets().empty());
}

TEST(FieldDefs, NestedObjectAndArrayFieldsReachTheirDataset) {
  // Orders(ID, CUST(NAME, ADDR(CITY), PHONES[0..1])): an object holding an
  // object and an array, read in object view.
  TTestDataSet ds(nullptr);
  ds.SetName("Orders");
  ds.SetObjectView(true);
  ds.AddDef("ID", ftInteger);
  // Children are added level by level, each to the ChildDefs of its own parent, down to CITY two
  // levels below CUST.
  TFieldDef* cust = ds.AddDef("CUST", ftADT);
  cust->ChildDefs()->Add("NAME", ftString, 20);
  cust->ChildDefs()->Add("ADDR", ftADT)->ChildDefs()->Add("CITY", ftString, 20);
  TFieldDef* phones = cust->ChildDefs()->Add("PHONES", ftArray, 2);
  phones->ChildDefs()->Add("0", ftString, 10);
  phones->ChildDefs()->Add("1", ftString, 10);
  // ID, CUST, CUST.NAME, CUST.ADDR, CUST.ADDR.CITY, CUST.PHONES, [0], [1]
  ds.AddRow({1, Null(), "Koval", Null(), "Kyiv", Null(), "111", "222"});
  ds.Open();
  struct Case {
    const char* name;
    const char* field;
    const char* value;
  } cases[] = {
      {"object in an object", "CUST.ADDR.CITY", "Kyiv"},
      {"array in an object, first element", "CUST.PHONES[0]", "111"},
      {"array in an object, second element", "CUST.PHONES[1]", "222"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TField* field = ds.FieldByName(c.field);
    ASSERT_NE(field, nullptr);
    // Fields below the first level must know the dataset as well, since reading their value goes
    // through it.
    EXPECT_EQ(field->DataSet(), &ds);
    EXPECT_EQ(field->AsString(), c.value);
  }
  auto* phonesField = dynamic_cast<TArrayField*>(ds.FieldByName("CUST.PHONES"));
  ASSERT_NE(phonesField, nullptr);
  // An array field reads as an array of its elements counted from 0, so index 1 is the second
  // phone.
  Variant both = phonesField->Value();
  EXPECT_EQ(VarToStr(both[1]), "222");
  ds.Close();
}
