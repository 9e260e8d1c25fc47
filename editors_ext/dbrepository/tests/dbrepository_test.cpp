// Editor defaults answered by a dataset field, and the default editor of
// each field type.
#include "editors_ext/dbrepository/dbeditdefaultvaluesprovider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors_ext/dblookup/lookupcombobox.h"
#include "editors_ext/dblookup/tests/dblookuptesting.h"
#include "editors_ext/dbrepository/dbeditrepository.h"
#include "editors_ext/dbrepository/dbregisteredrepositoryitems.h"
#include "platform/db/datetimefields.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::editors_ext;

namespace {

// A dataset with a field of each kind the provider tells apart.
class DBProviderTest : public ::testing::Test {
protected:
  // The dataset is open when a test starts, so the provider has data as soon as it is given a
  // field; a test that needs it closed does so itself.
  void SetUp() override {
    DataSet.AddDef("NAME", ftString, 20);
    DataSet.AddDef("WIDE", ftWideString, 12);
    DataSet.AddDef("COUNT", ftInteger);
    DataSet.AddDef("RATE", ftFloat);
    DataSet.AddDef("PRICE", ftCurrency);
    DataSet.AddDef("AMOUNT", ftBCD, 2);
    DataSet.AddDef("NOTE", ftMemo);
    DataSet.AddDef("PHOTO", ftGraphic);
    DataSet.AddDef("OBJECT", ftDBaseOle);
    DataSet.AddDef("DATA", ftBlob);
    DataSet.AddDef("LOB", ftOraBlob);
    DataSet.AddDef("CLOB", ftOraClob);
    DataSet.AddDef("BORN", ftDateTime);
    DataSet.AddDef("FLAG", ftBoolean);
    DataSet.Open();
  }
  // Looks the field up anew on each call, so a test never keeps a field object from before a
  // reopen by way of this helper.
  TField* Field(const char* name) { return DataSet.FieldByName(name); }
  TTestDataSet DataSet{nullptr};
  // Declared after the dataset and so destroyed first: the provider unsubscribes from its field
  // while the field still exists.
  TcxCustomDBEditDefaultValuesProvider Provider{nullptr};
};

TEST_F(DBProviderTest, AnswersFromTheFieldOfEachKind) {
  auto* count = static_cast<TIntegerField*>(Field("COUNT"));
  count->SetMinValue(-5);
  count->SetMaxValue(900);
  auto* rate = static_cast<TFloatField*>(Field("RATE"));
  // Three significant digits turn the limits set below into the -1.23 and 98800 expected in the
  // table.
  rate->SetPrecision(3);
  rate->SetMinValue(-1.23456);
  rate->SetMaxValue(98765.4);
  rate->SetDisplayFormat("0.00");
  Field("NAME")->SetEditMask("!>L<ll;1;_");
  Field("NAME")->SetRequired(true);
  struct Case {
    const char* name;
    const char* field;
    TAlignment alignment;
    TcxBlobEditKind blobKind;
    int maxLength;
    bool isFloat;
    double minValue;
    double maxValue;
    std::string displayFormat;
    std::string editMask;
    bool required;
    bool isBlob;
  };
  // Each row is the full set of answers for one field. Limits are 0 where none were set, and the
  // plain and Oracle blobs pair bekAuto with isBlob true, since their type does not tell what they
  // contain.
  const Case cases[] = {
      {"string", "NAME", taLeftJustify, bekAuto, 20, false, 0, 0, "", "!>L<ll;1;_", true, false},
      {"wide string", "WIDE", taLeftJustify, bekAuto, 12, false, 0, 0, "", "", false, false},
      {"integer limits", "COUNT", taRightJustify, bekAuto, 0, false, -5, 900, "", "", false, false},
      {"float limits at its precision", "RATE", taRightJustify, bekAuto, 0, true, -1.23, 98800, "0.00", "", false,
       false},
      {"currency", "PRICE", taRightJustify, bekAuto, 0, true, 0, 0, "", "", false, false},
      {"decimal", "AMOUNT", taRightJustify, bekAuto, 0, true, 0, 0, "", "", false, false},
      {"memo", "NOTE", taLeftJustify, bekMemo, 0, false, 0, 0, "", "", false, true},
      {"graphic", "PHOTO", taLeftJustify, bekPict, 0, false, 0, 0, "", "", false, true},
      {"OLE object", "OBJECT", taLeftJustify, bekOle, 0, false, 0, 0, "", "", false, true},
      {"plain blob", "DATA", taLeftJustify, bekAuto, 0, false, 0, 0, "", "", false, true},
      {"Oracle blob", "LOB", taLeftJustify, bekAuto, 0, false, 0, 0, "", "", false, true},
      {"Oracle character LOB", "CLOB", taLeftJustify, bekMemo, 0, false, 0, 0, "", "", false, true},
      {"date-time", "BORN", taLeftJustify, bekAuto, 0, false, 0, 0, "", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One provider moves from field to field, so an answer left over from the previous row would
    // fail the next.
    Provider.SetField(Field(c.field));
    ASSERT_TRUE(Provider.IsDataAvailable());
    EXPECT_EQ(Provider.DefaultAlignment(), c.alignment);
    EXPECT_EQ(Provider.DefaultBlobKind(), c.blobKind);
    EXPECT_EQ(Provider.DefaultMaxLength(), c.maxLength);
    EXPECT_EQ(Provider.DefaultIsFloatValue(), c.isFloat);
    // The limits have been through text and back, so they are compared with a tolerance of a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(Provider.DefaultMinValue(), c.minValue);
    EXPECT_DOUBLE_EQ(Provider.DefaultMaxValue(), c.maxValue);
    EXPECT_EQ(Provider.DefaultDisplayFormat(), c.displayFormat);
    EXPECT_EQ(Provider.DefaultEditMask(), c.editMask);
    EXPECT_EQ(Provider.DefaultRequired(), c.required);
    EXPECT_EQ(Provider.IsBlob(), c.isBlob);
    EXPECT_TRUE(Provider.IsDataStorage());
    EXPECT_FALSE(Provider.DefaultReadOnly());
    EXPECT_TRUE(Provider.DefaultCanModify());
  }
}

TEST_F(DBProviderTest, WithoutOpenDataTheFieldCannotBeEdited) {
  // All three settings differ from the fallbacks, so an answer still read from the field would
  // show: taCenter against taLeftJustify, "000" against an empty mask, required against not.
  Field("NAME")->SetAlignment(taCenter);
  Field("NAME")->SetEditMask("000");
  Field("NAME")->SetRequired(true);
  struct Case {
    const char* name;
    bool hasField;
    bool open;
  };
  // The two cases fail IsDataAvailable at different conditions: the first has an open dataset but
  // no field, the second is given a field and then loses the open dataset. The closing case comes
  // last because the field has to be fetched while the dataset is open.
  const Case cases[] = {
      {"no field", false, true},
      {"closed dataset", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Provider.SetField(c.hasField ? Field("NAME") : nullptr);
    // Closing happens after SetField, so the provider has to notice it without being told again.
    DataSet.SetActive(c.open);
    EXPECT_FALSE(Provider.IsDataAvailable());
    EXPECT_TRUE(Provider.DefaultReadOnly());
    EXPECT_FALSE(Provider.DefaultCanModify());
    EXPECT_FALSE(Provider.DefaultRequired());
    EXPECT_EQ(Provider.DefaultAlignment(), taLeftJustify);
    EXPECT_EQ(Provider.DefaultEditMask(), "");
    EXPECT_EQ(Provider.DefaultDisplayFormat(), "");
    EXPECT_EQ(Provider.DefaultBlobKind(), bekAuto);
    EXPECT_FALSE(Provider.IsDisplayFormatDefined(true));
    EXPECT_FALSE(Provider.IsValidChar(U'a'));
  }
}

TEST_F(DBProviderTest, ReadOnlyFieldsAndDatasetsCannotBeModified) {
  Provider.SetField(Field("NAME"));
  Field("NAME")->SetReadOnly(true);
  EXPECT_TRUE(Provider.DefaultReadOnly());
  EXPECT_FALSE(Provider.DefaultCanModify());
  Field("NAME")->SetReadOnly(false);
  // The dataset's flag leaves the field's own ReadOnly false, so DefaultReadOnly stays false and
  // only DefaultCanModify, which also asks the field's CanModify, reports the change.
  DataSet.SetReadOnly(true);
  EXPECT_FALSE(Provider.DefaultReadOnly());
  EXPECT_FALSE(Provider.DefaultCanModify());
}

TEST_F(DBProviderTest, DisplayFormatIsDefinedByTheFieldsFormatOrCurrency) {
  // A currency field is a float field whose IsCurrency is true, so the provider's float branch
  // handles both PRICE and RATE.
  auto* price = static_cast<TFloatField*>(Field("PRICE"));
  auto* born = static_cast<TDateTimeField*>(Field("BORN"));
  auto* rate = static_cast<TFloatField*>(Field("RATE"));
  struct Case {
    const char* name;
    TField* field;
    bool currencyAccepted;
    bool defined;
  };
  born->SetDisplayFormat("dd.mm.yyyy");
  // PRICE has no format, so its answer depends only on whether currency is accepted. BORN has one
  // and is true even with currency refused. RATE and NAME have neither a format nor currency and
  // stay false although currency is accepted.
  const Case cases[] = {
      {"currency accepted", price, true, true},
      {"currency not accepted", price, false, false},
      {"date-time with a format", born, false, true},
      {"float without a format", rate, true, false},
      {"a string", Field("NAME"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Provider.SetField(c.field);
    EXPECT_EQ(Provider.IsDisplayFormatDefined(c.currencyAccepted), c.defined);
  }
  // RATE is still no currency, so this answer can come only from the general check of numeric
  // formats at the end of IsDisplayFormatDefined.
  rate->SetDisplayFormat("#,##0.0");
  Provider.SetField(rate);
  EXPECT_TRUE(Provider.IsDisplayFormatDefined(false));
}

TEST_F(DBProviderTest, AGetTextHandlerDefinesTheFormatAndTakesEveryCharacter) {
  TField* count = Field("COUNT");
  Provider.SetField(count);
  // Without a handler the integer field itself decides: a digit passes, a letter does not.
  EXPECT_FALSE(Provider.IsValidChar(U'x'));
  EXPECT_TRUE(Provider.IsValidChar(U'7'));
  EXPECT_FALSE(Provider.IsDisplayFormatDefined(true));
  // The handler is attached after SetField and no rebinding follows, as the provider looks at the
  // field on every call.
  count->OnGetText = [](TField*, std::string& text, bool) { text = "n/a"; };
  EXPECT_TRUE(Provider.IsDisplayFormatDefined(false));
  EXPECT_TRUE(Provider.IsValidChar(U'x'));
  // A letter outside ASCII passes as well, because with a handler the field's own character check
  // is skipped.
  EXPECT_TRUE(Provider.IsValidChar(U'ж'));
}

TEST_F(DBProviderTest, AFreedFieldIsForgotten) {
  // The field has neither owner nor dataset, so the test may delete it itself. The provider holds
  // it all the same: SetField does not ask for open data.
  auto* extra = new TStringField(nullptr);
  extra->SetFieldName("EXTRA");
  Provider.SetField(extra);
  EXPECT_EQ(Provider.Field(), extra);
  // The destructor's free notification reaches the provider's callback, which clears the pointer;
  // without it the next check would find the address of a dead object.
  delete extra;
  EXPECT_EQ(Provider.Field(), nullptr);
  EXPECT_FALSE(Provider.IsDataAvailable());
  // Setting the field sends no change notice.
  int changes = 0;
  // The counter stays at 0 although the field really changes from null to NAME. Telling the editor
  // is left to the caller, as TFieldBinding::Bind does.
  Provider.OnChanged = [&](TObject*) { ++changes; };
  Provider.SetField(Field("NAME"));
  EXPECT_EQ(changes, 0);
}

// The default editor per field, from the registry the start-up builds.
TEST(DBDefaultEditors, EachFieldTypeHasItsEditor) {
  TTestDataSet dataSet(nullptr);
  struct Case {
    const char* name;
    TFieldType type;
    int size;
    std::string itemClass;
  };
  const std::string mask = "TcxEditRepositoryMaskItem", blob = "TcxEditRepositoryBlobItem";
  const std::string currency = "TcxEditRepositoryCurrencyItem", date = "TcxEditRepositoryDateItem";
  // ftFMTBcd is left out because its field and its type can lead to different items: a field that
  // is no currency gets the float item. The next test covers it.
  const Case cases[] = {
      {"string", ftString, 10, mask},
      {"integer", ftInteger, 0, mask},
      {"float", ftFloat, 0, mask},
      {"wide string", ftWideString, 10, mask},
      {"large integer", ftLargeint, 0, mask},
      {"auto increment", ftAutoInc, 0, mask},
      {"boolean", ftBoolean, 0, "TcxEditRepositoryCheckBoxItem"},
      {"currency", ftCurrency, 0, currency},
      {"decimal", ftBCD, 2, currency},
      {"date", ftDate, 0, date},
      {"date-time", ftDateTime, 0, date},
      {"time stamp", ftTimeStamp, 0, date},
      {"time", ftTime, 0, "TcxEditRepositoryTimeItem"},
      {"bytes", ftBytes, 8, blob},
      {"var bytes", ftVarBytes, 8, blob},
      {"blob", ftBlob, 0, blob},
      {"formatted memo", ftFmtMemo, 0, blob},
      {"OLE", ftDBaseOle, 0, blob},
      {"memo", ftMemo, 0, "TcxEditRepositoryMemoItem"},
      {"graphic", ftGraphic, 0, "TcxEditRepositoryImageItem"},
      {"Oracle blob", ftOraBlob, 0, blob},
      {"Oracle character LOB", ftOraClob, 0, "TcxEditRepositoryMemoItem"},
  };
  // The case names serve as field names too, so each must be unique for FieldByName to find the
  // right one.
  for (const Case& c : cases) dataSet.AddDef(c.name, c.type, c.size);
  dataSet.Open();
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  ASSERT_NE(registry->GetDefaultItem(), nullptr);
  // A null field is allowed and gives the default item, here the mask editor.
  EXPECT_EQ(registry->GetItemByField(nullptr)->ClassName(), mask);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxEditRepositoryItem* byType = registry->GetItemByDataType(c.type);
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->ClassName(), c.itemClass);
    // Compares the items themselves, not their classes: asking by field and asking by type must
    // lead to the same object.
    EXPECT_EQ(registry->GetItemByField(dataSet.FieldByName(c.name)), byType);
  }
  // Types of the same editor still have items of their own.
  EXPECT_NE(registry->GetItemByDataType(ftDate), registry->GetItemByDataType(ftDateTime));
}

TEST(DBDefaultEditors, DecimalsLookupsAndTheirItems) {
  // Neither dataset is opened, since the registry looks only at a field's class, kind and type and
  // needs no data.
  TTestDataSet cities(nullptr), people(nullptr);
  cities.AddDef("CITY_ID", ftInteger);
  cities.AddDef("CITY", ftString, 20);
  people.AddDef("CITY_ID", ftInteger);
  people.AddDef("SUM", ftFMTBcd, 4);
  // Declared after the datasets, so it is destroyed first and frees the fields it owns while their
  // datasets still exist.
  TComponent owner(nullptr);
  TField* city = AddCityLookupField(&owner, &people, &cities, {"CITY_ID"});
  // Made by hand because AddCityLookupField creates only integer fields and CITY.
  auto* sum = new TFMTBCDField(&owner);
  sum->SetFieldName("SUM");
  sum->SetSize(4);
  sum->SetDataSet(&people);
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  // A decimal that is no currency shows as a float does; one that is,
  // with the currency editor.
  EXPECT_EQ(registry->GetItemByField(sum), registry->GetItemByDataType(ftFloat));
  // The same field object now fails the registry's test for decimals that are no currency and goes
  // by its type, ftFMTBcd, to the currency item.
  sum->SetCurrency(true);
  EXPECT_EQ(registry->GetItemByField(sum)->ClassName(), "TcxEditRepositoryCurrencyItem");
  // A lookup string field gets the lookup combo box without header and
  // grid lines.
  auto* lookup = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(registry->GetItemByField(city));
  // CITY is a string field, so a registry that asked the type before the lookup kind would return
  // a mask item and the cast would give null.
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->Properties()->ListOptions()->GridLines(), glNone);
  EXPECT_FALSE(lookup->Properties()->ListOptions()->ShowHeader());
  EXPECT_EQ(lookup->Properties()->DropDownListStyle(), lsEditFixedList);
  // The item class streams by name.
  EXPECT_EQ(GetClass("TcxEditRepositoryLookupComboBoxItem"), &TcxEditRepositoryLookupComboBoxItem::StaticClass());
}

TEST(DBRegisteredRepositoryItems, ARemovedItemLeavesEveryList) {
  // A repository and registry of the test's own keep the deletion below away from the items the
  // whole process shares. The registry is destroyed before the repository that made its items.
  TcxEditRepository repository(nullptr);
  TcxEditDBRegisteredRepositoryItems registry(nullptr);
  TcxEditRepositoryItem* fallback = repository.CreateItem(&TcxEditRepositoryMaskItem::StaticClass());
  TcxEditRepositoryItem* lookup = repository.CreateItem(&TcxEditRepositoryLookupComboBoxItem::StaticClass());
  registry.RegisterDefaultItem(-1, fallback);
  registry.AddLookupItem(-1, lookup);
  // The same item also serves a field type.
  registry.AddItem(ftString, -1, lookup);
  TStringField field(nullptr);
  field.SetFieldName("F");
  // The kind alone makes this a lookup field; no dataset or key fields are needed to choose an
  // editor.
  field.SetFieldKind(fkLookup);
  EXPECT_EQ(registry.GetItemByField(&field), lookup);
  // Dropping the type's entry keeps the item heard for its lookup entry.
  registry.RemoveItem(ftString, -1);
  // The deletion reaches ItemRemoved, which drops the lookup entry. With that list empty, the
  // lookup field falls back to the default item.
  delete lookup;
  EXPECT_TRUE(registry.LookupItems().empty());
  EXPECT_EQ(registry.GetItemByField(&field), fallback);
  // Keys keep 7 bits of the type.
  EXPECT_EQ(TcxEditDBRegisteredRepositoryItems::KeyOf(static_cast<TFieldType>(0x80 | ftMemo)),
            TcxEditDBRegisteredRepositoryItems::KeyOf(ftMemo));
}

} // namespace
