// The lookup combo box over a dataset of 100,000 list records, bound to a
// field of another dataset: display texts of keys, typing (Cyrillic
// too), posting the chosen key, closing without a choice, several key
// fields, grid mode, and the list defined by a lookup field.
#include "editors_ext/dblookup/lookupcombobox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/core/inplaceeditlist.h"
#include "editors_ext/dblookup/tests/dblookuptesting.h"
#include "editors_ext/lookupedit/tests/lookuptesting.h"
#include "platform/controls/edit.h"
#include "platform/controls/forms.h"
#include "platform/db/dberrors.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

namespace {

constexpr int kLookupRecords = 100000;

const std::vector<std::string>& RecordNames() {
  static const std::vector<std::string> names = MakeLookupNames(kLookupRecords);
  return names;
}

int CountRecordPrefix(const std::string& prefix, int* first) { return CountLookupPrefix(RecordNames(), prefix, first); }

// Customers (ID = record + 1, NAME) are the list; an order's CUSTOMER_ID
// is the bound field.
class DBLookupTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Customers = new TTestDataSet(nullptr);
    Customers->AddDef("ID", ftInteger);
    Customers->AddDef("NAME", ftString, 40);
    for (int i = 0; i < kLookupRecords; ++i) Customers->AddRow({Variant(i + 1), Variant(RecordNames()[static_cast<size_t>(i)])});
  }
  static void TearDownTestSuite() {
    delete Customers;
    Customers = nullptr;
  }
  void SetUp() override {
    Customers->Open();
    CustomerSource.SetDataSet(Customers);
    Orders.AddDef("ORDER_ID", ftInteger);
    Orders.AddDef("CUSTOMER_ID", ftInteger);
    Orders.AddRow({Variant(1), Variant(7)});
    Orders.Open();
    Form = MakeForm<TForm>();
    Form->SetBounds(100, 100, 420, 400);
    Edit = new TBoundLookupComboBox(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 21);
    Properties()->SetListSource(&CustomerSource);
    Properties()->SetKeyFieldNames("ID");
    Properties()->SetListFieldNames("NAME");
    Edit->Binding()->Bind(Orders.FieldByName("CUSTOMER_ID"));
    Form->Show();
    Edit->SetFocus();
    PumpMessages();
  }
  void TearDown() override {
    Form.reset();
    Customers->Close();
  }
  TcxLookupComboBoxProperties* Properties() { return Edit->Properties(); }
  TcxCustomDataController* List() { return Properties()->GetListDataController(); }
  bool Open() { return Edit->HasPopupWindow(); }
  bool DropDown() {
    PressKey(VK_DOWN, TShiftState{ssAlt});
    return PumpUntil([&] { return Open(); });
  }
  static TTestDataSet* Customers;
  TDataSource CustomerSource{nullptr};
  TTestDataSet Orders{nullptr};
  TFormPtr<TForm> Form;
  TBoundLookupComboBox* Edit = nullptr;
};
TTestDataSet* DBLookupTest::Customers = nullptr;

TEST_F(DBLookupTest, KeysShowTheTextOfTheirRecords) {
  ASSERT_EQ(List()->GetRecordCount(), kLookupRecords);
  struct Case {
    const char* name;
    Variant key;
    std::string text;
  };
  const Case cases[] = {
      {"first record", Variant(1), RecordNames()[0]},
      {"a record deep in the list", Variant(73457), RecordNames()[73456]},
      {"last record", Variant(kLookupRecords), RecordNames()[kLookupRecords - 1]},
      {"null key", Null(), ""},
      {"missing key", Variant(kLookupRecords + 1), ""},
      {"zero, no record's key", Variant(0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(c.key);
    EXPECT_EQ(Edit->Text(), c.text);
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), c.key));
    // The open list starts at the key's record, or at none.
    ASSERT_TRUE(DropDown());
    if (c.text.empty())
      EXPECT_EQ(List()->GetFocusedRowIndex(), -1);
    else
      EXPECT_EQ(List()->GetFocusedRecordIndex(), c.key.AsInteger() - 1);
    Edit->CloseUp(false);
    PumpMessages();
  }
  // The key is no list field: the value is the key, not the text.
  EXPECT_FALSE(Properties()->IsKeyListField());
  EXPECT_EQ(Properties()->GetDataValueSource(false), evsValue);
  EXPECT_TRUE(VarIsNull(Properties()->GetEmptyKey()));
}

TEST_F(DBLookupTest, TypingFindsTheRecordAndPostsItsKey) {
  Properties()->SetImmediatePost(true);
  struct Case {
    const char* name;
    const char* typed;
  };
  const Case cases[] = {
      {"Latin", "Kalo"},
      {"Cyrillic", "руса"},
      {"Cyrillic in upper case", "РУСА"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Null());
    Edit->SetFocus();
    PumpMessages();
    int first = -1;
    int count = CountRecordPrefix(c.typed, &first);
    ASSERT_GT(count, 0);
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Edit->Text(), RecordNames()[static_cast<size_t>(first)]);
    // The key is the record's key field, not its index.
    EXPECT_TRUE(VarSameValue(Edit->LookupData()->GetCurrentKey(), Variant(first + 1)));
    ASSERT_TRUE(Open());
    EXPECT_EQ(List()->GetRowCount(), count);
    int posts = Edit->Binding()->Posts;
    PressKey(VK_RETURN);
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(first + 1)));
    // Closing posted the key into the bound field.
    EXPECT_EQ(Edit->Binding()->Posts, posts + 1);
    EXPECT_EQ(Orders.FieldByName("CUSTOMER_ID")->AsInteger(), first + 1);
  }
}

// The list opened by typing closes however the user leaves it: Enter,
// Tab, the focus moving to another control, the editor deactivated. Each
// keeps the record the typing found and posts its key.
TEST_F(DBLookupTest, LeavingTheListOpenedByTypingKeepsTheRecordTypingFound) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(20, 300, 100, 21);
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"Enter", [] { PressKey(VK_RETURN); }},
      {"Tab", [] { PressKey(VK_TAB); }},
      {"the focus moved", [&] { other->SetFocus(); }},
      // As a grid ends its cell's edit on a click on another row.
      {"deactivated", [&] { Edit->Deactivate(); }},
  };
  Properties()->SetImmediatePost(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Null());
    Edit->SetFocus();
    PumpMessages();
    int first = -1;
    ASSERT_GT(CountRecordPrefix("Kalo", &first), 0);
    TypeText("Kalo");
    PumpMessages();
    ASSERT_TRUE(Open());
    c.leave();
    PumpMessages();
    if (Edit->Focused()) other->SetFocus();
    PumpMessages();
    EXPECT_FALSE(Open());
    EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(first + 1)));
    EXPECT_EQ(Orders.FieldByName("CUSTOMER_ID")->AsInteger(), first + 1);
  }
}

TEST_F(DBLookupTest, ClosingWithNoSelectedRowChangesNothing) {
  Properties()->SetImmediatePost(true);
  Edit->SetEditValue(Variant(6));
  ASSERT_TRUE(DropDown());
  List()->ChangeFocusedRowIndex(20);
  Properties()->Grid()->SyncSelected(false);
  Edit->CloseUp(true);
  PumpMessages();
  EXPECT_TRUE(VarSameValue(Edit->EditValue(), Variant(6)));
  EXPECT_EQ(Edit->Text(), RecordNames()[5]);
  EXPECT_EQ(Edit->Binding()->Posts, 0);
  EXPECT_EQ(Orders.FieldByName("CUSTOMER_ID")->AsInteger(), 7);
}

// A list of count items (ID = 1.., NAME = "Item <ID>") behind a data
// source.
struct TItemList {
  explicit TItemList(int count) {
    DataSet.AddDef("ID", ftInteger);
    DataSet.AddDef("NAME", ftString, 20);
    for (int i = 1; i <= count; ++i) DataSet.AddRow({Variant(i), Variant("Item " + std::to_string(i))});
    DataSet.Open();
    Source.SetDataSet(&DataSet);
  }
  TTestDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
};

// A grid makes a column's cell editor from the column's settings: it is a
// lookup combo box that takes the list, so typing in the cell finds a
// record.
TEST(DBLookupProperties, ACellEditorMadeFromTheSettingsIsALookupComboBoxOverTheList) {
  TItemList list(3);
  TcxLookupComboBoxProperties column(nullptr);
  column.SetListSource(&list.Source);
  column.SetKeyFieldNames("ID");
  column.SetListFieldNames("NAME");
  tarnel::editors::TcxInplaceEditList edits;
  TcxCustomEdit* edit = edits.GetEdit(&column);
  auto* combo = dynamic_cast<TcxCustomLookupComboBox*>(edit);
  ASSERT_NE(combo, nullptr) << "the cell editor is a " << edit->ClassName();
  EXPECT_EQ(combo->ActiveProperties()->ListSource(), &list.Source);
  EXPECT_EQ(combo->ActiveProperties()->GetListDataController()->GetRecordCount(), 3);
}

TEST(DBLookupProperties, ListFieldNamesRebuildTheColumnsOnlyWhenTheyDiffer) {
  TItemList list(0);
  TcxLookupComboBoxProperties properties(nullptr);
  properties.SetListSource(&list.Source);
  properties.SetKeyFieldNames("ID");
  int changes = 0;
  properties.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  properties.SetListFieldNames("ID; NAME");
  EXPECT_EQ(properties.ListFieldNames(), "ID;NAME");
  EXPECT_EQ(properties.ListColumns()->Count(), 2);
  int after = changes;
  EXPECT_GT(after, 0);
  properties.SetListFieldNames("ID;NAME");
  EXPECT_EQ(changes, after);
  // With the key as the list field, the text is the value itself.
  properties.SetListFieldIndex(1);
  EXPECT_FALSE(properties.IsKeyListField());
  EXPECT_EQ(properties.GetDataValueSource(false), evsValue);
  EXPECT_EQ(properties.GetDefaultMaxLength(), 20);
  properties.SetListFieldIndex(0);
  EXPECT_TRUE(properties.IsKeyListField());
  EXPECT_EQ(properties.GetDataValueSource(false), evsText);
  EXPECT_EQ(properties.GetDefaultHorzAlignment(), taRightJustify);
}

TEST(DBLookupProperties, SeveralKeyFieldsMakeArrayKeys) {
  TTestDataSet list(nullptr);
  list.AddDef("A", ftInteger);
  list.AddDef("B", ftString, 5);
  list.AddDef("TEXT", ftString, 20);
  list.AddRow({Variant(1), Variant("x"), Variant("one x")});
  list.AddRow({Variant(1), Variant("y"), Variant("one y")});
  list.AddRow({Variant(2), Variant("x"), Variant("two x")});
  list.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&list);
  TcxLookupComboBoxProperties properties(nullptr);
  properties.SetListSource(&source);
  properties.SetKeyFieldNames("A;B");
  properties.SetListFieldNames("TEXT");
  Variant empty = properties.GetEmptyKey();
  ASSERT_TRUE(VarIsArray(empty));
  EXPECT_EQ(VarArrayLowBound(empty, 1), 0);
  EXPECT_EQ(VarArrayHighBound(empty, 1), 1);
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {0})));
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {1})));
  std::string text;
  properties.GetDisplayTextByKey(VarArrayOf({Variant(1), Variant("y")}), text);
  EXPECT_EQ(text, "one y");
  properties.GetDisplayTextByKey(VarArrayOf({Variant(2), Variant("y")}), text);
  EXPECT_EQ(text, "");
  // A single value for two key fields names no record.
  properties.GetDisplayTextByKey(Variant(1), text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(properties.IsKeyListField());
}

TEST(DBLookupProperties, GridModeCachesTextsByKey) {
  TItemList list(50);
  std::vector<std::string> log;
  TcxLookupComboBoxProperties properties(nullptr);
  properties.SetListSource(&list.Source);
  properties.SetKeyFieldNames("ID");
  properties.SetListFieldNames("NAME");
  properties.SetGridMode(true);
  EXPECT_TRUE(properties.GetDBDataController()->IsGridMode());
  EXPECT_FALSE(properties.GetIncrementalFiltering());
  std::string text;
  properties.GetDisplayTextByKey(Variant(42), text);
  EXPECT_EQ(text, "Item 42");
  // A key the dataset lacks is cached with an empty text: asking again
  // does not touch the dataset.
  properties.GetDisplayTextByKey(Variant(99), text);
  EXPECT_EQ(text, "");
  list.DataSet.Log = &log;
  properties.GetDisplayTextByKey(Variant(99), text);
  properties.GetDisplayTextByKey(Variant(42), text);
  list.DataSet.Log = nullptr;
  EXPECT_EQ(text, "Item 42");
  EXPECT_TRUE(log.empty());
  // Typed text is located in the dataset.
  int record = properties.FindRowByText(properties.GetListIndex(), "item 7", false);
  ASSERT_NE(record, -1);
  EXPECT_EQ(list.DataSet.FieldByName("ID")->AsInteger(), 7);
  properties.SetGridMode(false);
  EXPECT_FALSE(properties.GetDBDataController()->IsGridMode());
}

// People have a lookup field CITY over cities; the editor bound to it
// takes its list from the field.
TEST(DBLookupProperties, ALookupFieldDefinesTheList) {
  TTestDataSet cities(nullptr), people(nullptr);
  cities.AddDef("CITY_ID", ftInteger);
  cities.AddDef("CITY", ftString, 20);
  cities.AddRow({Variant(1), Variant("Kyiv")});
  cities.AddRow({Variant(2), Variant("Lviv")});
  people.AddDef("ID", ftInteger);
  people.AddDef("CITY_ID", ftInteger);
  people.AddRow({Variant(1), Variant(2)});
  TComponent owner(nullptr);
  TField* city = AddCityLookupField(&owner, &people, &cities, {"ID", "CITY_ID"});
  people.Open();

  TFormPtr<TForm> form = MakeForm<TForm>();
  auto* edit = new TBoundLookupComboBox(form.get());
  edit->SetParent(form.get());
  TcxLookupComboBoxProperties* properties = edit->Properties();
  properties->SetListFieldNames("CITY_ID");
  edit->Binding()->Bind(city);
  EXPECT_TRUE(properties->IsDefinedByLookup());
  EXPECT_EQ(properties->KeyFieldNames(), "CITY_ID");
  // The result field's column comes first and is the list field.
  EXPECT_EQ(properties->ListFieldNames(), "CITY;CITY_ID");
  EXPECT_EQ(properties->ListFieldIndex(), 0);
  EXPECT_EQ(properties->ListSource(), nullptr);
  EXPECT_EQ(properties->GetDBDataController()->GetDataSet(), &cities);
  EXPECT_EQ(properties->GetDataValueSource(true), evsEditText);
  EXPECT_EQ(properties->GetDataValueSource(false), evsText);
  std::string text;
  properties->GetDisplayTextByKey(Variant(2), text);
  EXPECT_EQ(text, "Lviv");
  // The list settings cannot be set by hand meanwhile.
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  TDataSource other(nullptr);
  const Case cases[] = {
      {"key fields", [&] { properties->SetKeyFieldNames("ID"); }},
      {"list field index", [&] { properties->SetListFieldIndex(1); }},
      {"list source", [&] { properties->SetListSource(&other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.write();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.Message()), "Property already defined by lookup field");
    }
  }
  EXPECT_EQ(properties->KeyFieldNames(), "CITY_ID");
  // Other list columns may be chosen; the result field's column stays,
  // first, and stays the list field.
  properties->SetListFieldNames("ID;CITY_ID");
  EXPECT_EQ(properties->ListFieldNames(), "CITY;ID;CITY_ID");
  EXPECT_EQ(properties->ListFieldIndex(), 0);
  // The people's own dataset cannot be the list of its own field.
  edit->Binding()->Bind(people.FieldByName("CITY_ID"));
  EXPECT_FALSE(properties->IsDefinedByLookup());
  TDataSource peopleSource(nullptr);
  peopleSource.SetDataSet(&people);
  try {
    properties->SetListSource(&peopleSource);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.Message()), "Circular datalinks are not allowed");
  }
}

TEST(DBLookupProperties, MissingKeyOrListFieldsAreReported) {
  TItemList list(1);
  TcxLookupComboBoxProperties properties(nullptr);
  properties.SetListSource(&list.Source);
  struct Case {
    const char* name;
    const char* keyFields;
    const char* listFields;
    const char* missing;
  };
  const Case cases[] = {
      {"key field", "CODE", "NAME", "CODE"},
      {"one of two key fields", "ID;CODE", "NAME", "CODE"},
      {"list field", "ID", "TITLE", "TITLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    properties.SetKeyFieldNames(c.keyFields);
    properties.SetListFieldNames(c.listFields);
    std::string text = "stale";
    try {
      properties.GetDisplayTextByKey(Variant(1), text);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.Message()), std::string("Field '") + c.missing + "' not found");
    }
    // A Null key looks nothing up.
    properties.GetDisplayTextByKey(Null(), text);
    EXPECT_EQ(text, "");
  }
  properties.SetKeyFieldNames("ID");
  properties.SetListFieldNames("NAME");
  std::string text;
  properties.GetDisplayTextByKey(Variant(1), text);
  EXPECT_EQ(text, "Item 1");
}

TEST(DBLookupProperties, AssignCopiesTheListSettings) {
  TItemList list(0);
  TcxLookupComboBoxProperties from(nullptr), to(nullptr);
  from.SetListSource(&list.Source);
  from.SetKeyFieldNames("ID");
  from.SetListFieldNames("ID;NAME");
  from.SetListFieldIndex(1);
  from.SetGridMode(true);
  from.ListOptions()->SetShowHeader(false);
  to.Assign(&from);
  EXPECT_EQ(to.ListSource(), &list.Source);
  EXPECT_EQ(to.KeyFieldNames(), "ID");
  EXPECT_EQ(to.ListFieldNames(), "ID;NAME");
  EXPECT_EQ(to.ListFieldIndex(), 1);
  EXPECT_TRUE(to.GridMode());
  EXPECT_FALSE(to.ListOptions()->ShowHeader());
}

} // namespace
