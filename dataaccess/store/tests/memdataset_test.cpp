// The memory dataset over a loaded record store: navigation, values of
// every kind, editing with its write operations, old values, BLOB streams,
// bookmarks, data links, filters, locate and lookup, cached updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dataaccess/store/blob.h"
#include "dataaccess/store/stringheap.h"
#include "dataaccess/store/tests/testloader.h"
#include "platform/classes/streams.h"
#include "platform/db/blobfields.h"
#include "platform/db/datalink.h"
#include "platform/db/field.h"
#include "platform/db/fielddefs.h"
#include "platform/db/numericfields.h"
#include "platform/db/stringfields.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// Records the message boxes shown instead of showing them.
class TRecordingBoxes : public TMessageBoxService {
public:
  std::vector<std::string> Texts;
  int Show(void*, const std::string& text, const std::string&, unsigned) override {
    Texts.push_back(text);
    return 1;
  }
};

// Counts what a data link hears.
class TCountingLink : public TDataLink {
public:
  int Changes = 0, Scrolls = 0, Records = 0;

protected:
  void DataSetChanged() override { ++Changes; }
  void DataSetScrolled(int) override { ++Scrolls; }
  void RecordChanged(TField*) override { ++Records; }
};

const uint16_t kWideSize = 2 * (10 + 1);

class MemDataSet : public ::testing::Test {
protected:
  void SetUp() override {
    ds = std::make_unique<TTestMemDataSet>();
    ds->Loader->Columns = {{"ID", dtInt32, 4},
                           {"NAME", dtExtString, RefSlotSize, 20},
                           {"AMOUNT", dtFloat, 8, 5, 2},
                           {"HIRED", dtDate, 8},
                           {"ACTIVE", dtBoolean, 2},
                           {"MEMO", dtMemo, RefSlotSize},
                           {"WNAME", dtWideString, kWideSize, 10},
                           {"CODE", dtString, 5, 4, 0, true}};
    const Variant day = VarFromDateTime(EncodeDate(2000, 1, 1));
    ds->Loader->Rows = {
        {1, "Smith", 10.5, day, true, "memo one", L"\u0421\u043c\u0456\u0442", "AB  "},
        {2, "smi", 20, day, false, "memo two", L"x", "CD"},
        {3, "Jones", Null(), Null(), Null(), Null(), Null(), Null()},
        {4, "SMITHSON", 5, day, true, "memo four", L"y", "AB"},
        {5, "Brown", 7, day, false, "memo five", L"z", "EF"},
    };
  }
  void Open() { ds->Open(); }
  std::string Name() { return ds->FieldByName("NAME")->AsString(); }
  int Id() { return ds->FieldByName("ID")->AsInteger(); }
  std::vector<int> Ids() {
    std::vector<int> ids;
    ds->First();
    while (!ds->Eof()) {
      ids.push_back(Id());
      ds->Next();
    }
    return ids;
  }

  std::unique_ptr<TTestMemDataSet> ds;
};

} // namespace

TEST_F(MemDataSet, NavigationAndValues) {
  Open();
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_TRUE(ds->BOF());
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(Name(), "Smith");
  EXPECT_DOUBLE_EQ(ds->FieldByName("AMOUNT")->AsFloat(), 10.5);
  EXPECT_DOUBLE_EQ(ds->FieldByName("HIRED")->AsDateTime(), EncodeDate(2000, 1, 1));
  EXPECT_TRUE(ds->FieldByName("ACTIVE")->AsBoolean());
  EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "memo one");
  EXPECT_EQ(ds->FieldByName("WNAME")->AsWideString(), L"\u0421\u043c\u0456\u0442");
  EXPECT_EQ(ds->FieldByName("CODE")->AsString(), "AB  ");
  ds->Next();
  ds->Next();
  EXPECT_EQ(Name(), "Jones");
  EXPECT_EQ(ds->RecNo(), 3);
  EXPECT_TRUE(ds->FieldByName("AMOUNT")->IsNull());
  EXPECT_TRUE(ds->FieldByName("MEMO")->IsNull());
  EXPECT_TRUE(VarIsNull(ds->FieldByName("WNAME")->Value()));
  ds->Last();
  EXPECT_EQ(Name(), "Brown");
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  ds->Prior();  // EOF stays on the last record: back to 4, then 3
  ds->Prior();
  EXPECT_EQ(ds->RecNo(), 3);
  ds->SetRecNo(2);
  EXPECT_EQ(Name(), "smi");
  EXPECT_EQ(ds->MoveBy(10), 3);
  EXPECT_EQ(Id(), 5);
}

TEST_F(MemDataSet, FieldDefinitionsFromDescriptors) {
  ds->Loader->Columns[0].required = true;
  ds->SetNumberRange(true);
  ds->FieldDefs()->UpdateDefs();
  TFieldDefs* defs = ds->FieldDefs();
  ASSERT_EQ(defs->Count(), 8);
  struct Row {
    const char* name;
    TFieldType type;
    int size;
  } rows[] = {{"ID", ftInteger, 0},  {"NAME", ftString, 20},   {"AMOUNT", ftFloat, 0},     {"HIRED", ftDate, 0},
              {"ACTIVE", ftBoolean, 0}, {"MEMO", ftMemo, 0}, {"WNAME", ftWideString, 10}, {"CODE", ftString, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TFieldDef* def = defs->Find(r.name);
    EXPECT_EQ(def->DataType(), r.type);
    EXPECT_EQ(def->Size(), r.size);
  }
  EXPECT_TRUE(defs->Find("ID")->Required());
  EXPECT_TRUE(defs->Find("CODE")->Attributes().Contains(faFixed));
  Open();
  auto* amount = dynamic_cast<TFloatField*>(ds->FieldByName("AMOUNT"));
  ASSERT_NE(amount, nullptr);
  EXPECT_DOUBLE_EQ(amount->MaxValue(), 999.99);
  EXPECT_DOUBLE_EQ(amount->MinValue(), -999.99);
  ds->Edit();
  EXPECT_THROW(amount->SetAsFloat(1000), EDatabaseError);
  ds->Cancel();
  ds->Append();
  EXPECT_THROW(ds->Post(), EDatabaseError);  // ID is required
  ds->Cancel();
}

TEST(MemDataSetTypes, FieldTypesOfDataTypes) {
  TMemDataSet ds(nullptr);
  struct Row {
    uint16_t dataType;
    TFieldType fieldType;
  } rows[] = {{dtUnknown, ftUnknown}, {dtString, ftString},      {dtInt16, ftSmallint},   {dtInt32, ftInteger},
              {dtFloat, ftFloat},      {dtDate, ftDate},          {dtTime, ftTime},        {dtDateTime, ftDateTime},
              {dtBoolean, ftBoolean},  {dtBlob, ftBlob},          {dtMemo, ftMemo},        {dtObject, ftADT},
              {dtReference, ftReference}, {dtArray, ftArray},     {dtTable, ftDataSet},    {dtVariant, ftVariant},
              {dtExtString, ftString}, {dtBytes, ftBytes},        {dtVarBytes, ftVarBytes}, {dtExtVarBytes, ftVarBytes},
              {dtUInt32, ftLargeint},  {dtWideString, ftWideString}, {dtExtWideString, ftWideString}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dataType);
    EXPECT_EQ(ds.GetFieldType(r.dataType), r.fieldType);
  }
  for (uint16_t none : {dtInt8, dtUInt16, dtInt64, dtCurrency, uint16_t(27), uint16_t(100)}) {
    SCOPED_TRACE(none);
    EXPECT_THROW(ds.GetFieldType(none), EAssertionFailed);
  }
  struct Back {
    TFieldType fieldType;
    uint16_t dataType;
  } back[] = {{ftString, dtString},   {ftFixedChar, dtString}, {ftSmallint, dtInt32}, {ftWord, dtInt32},
              {ftAutoInc, dtInt32},   {ftCurrency, dtCurrency}, {ftLargeint, dtInt64}, {ftWideString, dtWideString},
              {ftBCD, dtUnknown},     {ftGuid, dtUnknown},      {ftVariant, dtVariant}, {ftDataSet, dtTable}};
  for (const Back& b : back) {
    SCOPED_TRACE(static_cast<int>(b.fieldType));
    EXPECT_EQ(DataTypeOfFieldType(b.fieldType), b.dataType);
  }
}

// Scalars read through their fields give what the store holds, in the
// dataset's form and in the store's native form, while browsing and while
// editing; nulls read as null.
TEST(MemDataSetScalars, FieldsReadWhatTheStoreHolds) {
  TTestMemDataSet ds;
  ds.Loader->Columns = {{"I16", dtInt16, 2},  {"I32", dtInt32, 4},      {"F", dtFloat, 8}, {"D", dtDate, 8},
                        {"T", dtTime, 8},     {"DT", dtDateTime, 8},    {"B", dtBoolean, 2}};
  const TDateTime early = EncodeDate(1850, 6, 1);
  ds.Loader->Rows = {
      {-300, 123456, 2.5, VarFromDateTime(EncodeDate(2000, 1, 1)), VarFromDateTime(0.25),
       VarFromDateTime(EncodeDate(2000, 1, 1) + 0.5), true},
      {Null(), Null(), Null(), Null(), Null(), Null(), Null()},
      {7, -1, -0.125, VarFromDateTime(early), VarFromDateTime(0.0), VarFromDateTime(early + 0.75), false}};
  ds.Open();
  auto check = [&](const std::string& where) {
    SCOPED_TRACE(where);
    void* rec = ds.GetActiveRecBuf();
    for (int no = 1; no <= 7; ++no) {
      TField* field = ds.FieldByNumber(no);
      SCOPED_TRACE(field->FieldName());
      const Variant expected = ds.Loader->GetFieldAsVariant(no, rec);
      EXPECT_EQ(field->IsNull(), VarIsNull(expected));
      if (!VarIsNull(expected)) { EXPECT_TRUE(VarSameValue(field->Value(), expected)); }
      uint8_t native[16] = {}, stored[16] = {};
      bool isNull = false;
      ds.Loader->GetField(no, rec, isNull, stored);
      EXPECT_EQ(field->GetData(native, true), !isNull);
      EXPECT_EQ(std::memcmp(native, stored, sizeof native), 0);
    }
  };
  int row = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) check("row " + std::to_string(++row));
  ds.First();
  ds.Edit();
  ds.FieldByName("I32")->SetAsInteger(99);
  ds.FieldByName("D")->SetAsDateTime(early);
  ds.FieldByName("DT")->Clear();
  check("editing");
  EXPECT_EQ(ds.FieldByName("I32")->AsInteger(), 99);
  EXPECT_EQ(ds.FieldByName("D")->AsDateTime(), early);
  EXPECT_TRUE(ds.FieldByName("DT")->IsNull());
  ds.Cancel();
}

// Each whole-number kind reads its edges back exactly through every
// accessor, browsing and while the record is edited; null reads as null.
TEST(MemDataSetScalars, WholeNumberEdgesReadBackExactly) {
  struct Case {
    const char* name;
    uint16_t dataType, size;
    int64_t value;
  };
  const Case cases[] = {
      {"smallint lowest", dtInt16, 2, INT16_MIN},   {"smallint highest", dtInt16, 2, INT16_MAX},
      {"smallint minus one", dtInt16, 2, -1},       {"integer lowest", dtInt32, 4, INT32_MIN},
      {"integer highest", dtInt32, 4, INT32_MAX},   {"integer minus one", dtInt32, 4, -1},
      {"unsigned zero", dtUInt32, 4, 0},            {"unsigned past the signed", dtUInt32, 4, 2147483648LL},
      {"unsigned highest", dtUInt32, 4, UINT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestMemDataSet ds;
    ds.Loader->Columns = {{"N", c.dataType, c.size}, {"M", c.dataType, c.size}};
    // The store takes a 32-bit unsigned value only as one.
    const Variant stored =
        c.dataType == dtUInt32 ? Variant(static_cast<unsigned>(c.value)) : Variant(static_cast<int>(c.value));
    ds.Loader->Rows = {{stored, Null()}};
    ds.Open();
    TField* n = ds.FieldByName("N");
    TField* m = ds.FieldByName("M");
    for (const char* where : {"browsing", "editing"}) {
      SCOPED_TRACE(where);
      EXPECT_EQ(n->AsLargeInt(), c.value);
      if (c.value >= INT32_MIN && c.value <= INT32_MAX) { EXPECT_EQ(n->AsInteger(), c.value); }
      EXPECT_EQ(n->AsFloat(), static_cast<double>(c.value));
      EXPECT_EQ(n->AsString(), std::to_string(c.value));
      EXPECT_EQ(n->Value().AsInt64(), c.value);
      EXPECT_TRUE(m->IsNull());
      EXPECT_EQ(m->AsLargeInt(), 0);
      EXPECT_TRUE(VarIsNull(m->Value()));
      if (ds.State() == dsBrowse) ds.Edit();
    }
    ds.Cancel();
  }
}

namespace {

// Reads every integer through its own GetFieldData, 100 more than stored.
class TOwnReadsMemDataSet : public TTestMemDataSet {
public:
  bool GetFieldData(TField* field, void* buffer, bool nativeFormat) override {
    const bool found = TTestMemDataSet::GetFieldData(field, buffer, nativeFormat);
    if (found && buffer && field->DataType() == ftInteger) *static_cast<int32_t*>(buffer) += 100;
    return found;
  }
};

} // namespace

// A scalar read gives the value of the record the dataset's state names,
// not that of the browsed record: while cached updates are applied, while
// a record is filtered or calculated, inside OnValidate; and a descendant
// that reads its own way is heard. Each row scans the records and says
// what the reads gave.
TEST(MemDataSetScalars, ReadsTakeTheRecordTheStateNames) {
  using TSeen = std::vector<double>;
  struct Case {
    const char* name;
    bool ownReads;
    std::function<TSeen(TTestMemDataSet&)> run;
    TSeen expected;
  };
  auto scan = [](TTestMemDataSet& ds, const char* field) {
    TSeen seen;
    for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(ds.FieldByName(field)->AsFloat());
    return seen;
  };
  const TDateTime day = EncodeDate(2000, 1, 1);
  const Case cases[] = {
      {"browsing", false, [&](TTestMemDataSet& ds) { return scan(ds, "AMOUNT"); }, {1.5, 2.5, 3.5}},
      {"applying cached updates", false,
       [&](TTestMemDataSet& ds) {
         ds.Close();
         ds.SetCachedUpdates(true);
         ds.Open();
         ds.Next();
         ds.Edit();
         ds.FieldByName("AMOUNT")->SetAsFloat(9.5);
         ds.FieldByName("DAY")->SetAsDateTime(day + 7);
         ds.Post();
         ds.First();
         TSeen seen;
         ds.OnUpdateRecord = [&](TDataSet* d, TUpdateKind, TUpdateAction& action) {
           seen = {double(d->FieldByName("ID")->AsInteger()), d->FieldByName("AMOUNT")->AsFloat(),
                   d->FieldByName("DAY")->AsDateTime() - day};
           action = uaApplied;
         };
         ds.ApplyUpdates();
         // And the browsed record again afterwards.
         seen.push_back(ds.FieldByName("AMOUNT")->AsFloat());
         return seen;
       },
       {2, 9.5, 7, 1.5}},
      {"filtering", false,
       [&](TTestMemDataSet& ds) {
         // The handler runs for each record, maybe more than once.
         std::set<double> filtered;
         ds.SetOnFilterRecord([&](TDataSet* d, bool& accept) {
           filtered.insert(d->FieldByName("AMOUNT")->AsFloat());
           accept = d->FieldByName("DAY")->AsDateTime() > day;
         });
         ds.SetFiltered(true);
         TSeen seen(filtered.begin(), filtered.end());
         seen.push_back(-1);
         for (double amount : scan(ds, "AMOUNT")) seen.push_back(amount);
         return seen;
       },
       {1.5, 2.5, 3.5, -1, 2.5, 3.5}},
      {"calculating", false,
       [&](TTestMemDataSet& ds) {
         ds.Close();
         auto* twice = new TFloatField(&ds);
         twice->SetFieldName("TWICE");
         twice->SetFieldKind(fkCalculated);
         ds.OnCalcFields = [](TDataSet* d) {
           d->FieldByName("TWICE")->SetAsFloat(2 * d->FieldByName("AMOUNT")->AsFloat() + d->FieldByName("ID")->AsInteger());
         };
         for (const char* name : {"ID", "AMOUNT", "DAY"}) ds.FieldDefs()->Find(name)->CreateField(&ds);
         twice->SetDataSet(&ds);
         ds.Open();
         return scan(ds, "TWICE");
       },
       {4, 7, 10}},
      {"validating", false,
       [&](TTestMemDataSet& ds) {
         TSeen seen;
         TField* amount = ds.FieldByName("AMOUNT");
         amount->OnValidate = [&](TField* sender) { seen.push_back(sender->AsFloat()); };
         ds.Edit();
         amount->SetAsFloat(8.5);
         seen.push_back(amount->AsFloat());
         ds.Cancel();
         seen.push_back(amount->AsFloat());
         return seen;
       },
       {8.5, 8.5, 1.5}},
      {"a descendant's own reads", true, [&](TTestMemDataSet& ds) { return scan(ds, "ID"); }, {101, 102, 103}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TTestMemDataSet> ds = c.ownReads ? std::make_unique<TOwnReadsMemDataSet>()
                                                     : std::make_unique<TTestMemDataSet>();
    ds->Loader->Columns = {{"ID", dtInt32, 4}, {"AMOUNT", dtFloat, 8}, {"DAY", dtDate, 8}};
    ds->Loader->Rows = {{1, 1.5, VarFromDateTime(day)}, {2, 2.5, VarFromDateTime(day + 1)},
                        {3, 3.5, VarFromDateTime(day + 2)}};
    ds->Open();
    // The browsed record is read first, as a scan would before the case.
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), c.ownReads ? 101 : 1);
    EXPECT_EQ(c.run(*ds), c.expected);
  }
}

// A field taken out of an open dataset reads from it no more: its reads
// raise, as any field's without a dataset.
TEST(MemDataSetScalars, AFieldTakenOutOfAnOpenDatasetRaises) {
  TTestMemDataSet ds;
  ds.Loader->Columns = {{"ID", dtInt32, 4}, {"AMOUNT", dtFloat, 8}};
  ds.Loader->Rows = {{1, 1.5}};
  ds.Open();
  for (const char* name : {"ID", "AMOUNT"}) {
    SCOPED_TRACE(name);
    TField* field = ds.FieldByName(name);
    EXPECT_EQ(field->AsFloat(), name[0] == 'I' ? 1 : 1.5);
    ds.Fields()->Remove(field);
    EXPECT_THROW(field->AsFloat(), EDatabaseError);
    EXPECT_THROW(field->AsInteger(), EDatabaseError);
    delete field;
  }
}

// Reads follow what changes under an open dataset: the store's options at
// once, and a refresh whose store loads and describes its result again,
// after which the dataset stands on the first record read anew. Where the
// columns came back other than the buffers and fields were made for, the
// dataset closes with an error instead of reading through the old layout.
TEST(MemDataSetLayout, ReadsFollowTheStoresOptionsAndColumns) {
  TTestMemDataSet ds;
  ds.Loader->Columns = {{"ID", dtInt32, 4}, {"CODE", dtString, 5, 4, 0, true}};
  ds.Loader->Rows = {{1, "AB  "}};
  ds.Open();
  TField* code = ds.FieldByName("CODE");
  EXPECT_EQ(code->AsString(), "AB  ");
  ds.Data()->TrimFixedChar = true;
  EXPECT_EQ(code->AsString(), "AB");
  ds.Data()->TrimFixedChar = false;
  EXPECT_EQ(code->AsString(), "AB  ");

  using TColumns = std::vector<TTestLoader::Column>;
  const TColumns same = {{"ID", dtInt32, 4}, {"CODE", dtString, 5, 4, 0, true}};
  struct Case {
    const char* name;
    TColumns columns;
    std::vector<Variant> row;
    const char* code;  // the text of CODE in the row
    bool stays;
  };
  const Case cases[] = {
      {"the same columns, new values", same, {2, "CD"}, "CD", true},
      {"the columns swapped", {{"CODE", dtString, 5, 4, 0, true}, {"ID", dtInt32, 4}}, {"EF", 3}, "EF", false},
      {"a column in front", {{"X", dtFloat, 8}, {"ID", dtInt32, 4}, {"CODE", dtString, 5, 4, 0, true}},
       {0.5, 4, "GH"}, "GH", false},
      {"a wider text", {{"ID", dtInt32, 4}, {"CODE", dtString, 41, 40, 0, true}}, {5, "IJ"}, "IJ", false},
      {"another type", {{"ID", dtFloat, 8}, {"CODE", dtString, 5, 4, 0, true}}, {6.0, "KL"}, "KL", false},
  };
  for (bool persistent : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (persistent ? ", persistent fields" : ", default fields"));
      TTestMemDataSet ds;
      if (persistent) {
        auto* id = new TIntegerField(&ds);
        id->SetFieldName("ID");
        id->SetDataSet(&ds);
        auto* text = new TStringField(&ds);
        text->SetFieldName("CODE");
        text->SetSize(4);
        text->SetDataSet(&ds);
      }
      ds.Loader->Columns = same;
      ds.Loader->Rows = {{1, "AB"}};
      ds.Open();
      EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1);
      ds.Loader->Columns = c.columns;
      ds.Loader->Rows = {c.row};
      if (c.stays) {
        ds.Refresh();
        EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
      } else {
        EXPECT_RAISES(EDatabaseError, ds.Refresh(), "The columns of the result changed; open the dataset again");
        EXPECT_FALSE(ds.Active());
        // Opened again, the dataset describes the new columns; its own
        // fields bind to them by name, or refuse another type.
        if (persistent && c.columns[0].name == "ID" && c.columns[0].dataType == dtFloat) {
          EXPECT_THROW(ds.Open(), EDatabaseError);
          continue;
        }
        ds.Open();
      }
      EXPECT_EQ(ds.FieldByName("CODE")->AsString(), c.code);
    }
  }
}

TEST_F(MemDataSet, EditingCallsTheWriteOperations) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local update" : "server update");
    SetUp();
    ds->SetLocalUpdate(local);
    Open();
    ds->SetRecNo(2);
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("smith");
    ds->Post();
    ds->Insert();  // before record 2
    ds->FieldByName("ID")->SetAsInteger(9);
    ds->FieldByName("NAME")->SetAsString("new");
    ds->Post();
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(10);
    ds->Post();
    ds->Locate("ID", 3, {});
    ds->Delete();
    EXPECT_EQ(ds->Writes, local ? std::vector<std::string>{}
                                : (std::vector<std::string>{"update", "insert", "insert", "delete"}));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 9, 2, 4, 5, 10}));
    ds->SetRecNo(3);
    EXPECT_EQ(Name(), "smith");
    EXPECT_EQ(ds->RecordCount(), 6);
    ds->Close();
  }
}

TEST_F(MemDataSet, CancelKeepsTheRecordAndOldValuesShowTheStore) {
  Open();
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("changed");
  ds->FieldByName("MEMO")->SetAsString("changed memo");
  EXPECT_EQ(VarToStr(ds->FieldByName("NAME")->OldValue()), "Smith");
  EXPECT_EQ(VarToStr(ds->FieldByName("MEMO")->OldValue()), "memo one");
  ds->Cancel();
  EXPECT_EQ(Name(), "Smith");
  EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "memo one");

  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("posted");
  ds->Post();
  EXPECT_EQ(Name(), "posted");
  ds->Next();
  ds->Prior();
  EXPECT_EQ(Name(), "posted");

  ds->Insert();
  EXPECT_TRUE(VarIsNull(ds->FieldByName("NAME")->OldValue()));  // a new record has no old values
  EXPECT_EQ(ds->RecNo(), 0);
  ds->Cancel();
  EXPECT_EQ(ds->RecordCount(), 5);
}

// A record the dataset inserted holds the memo it was posted with: an Edit
// and Cancel gives that back, and a later post and apply write it again.
TEST_F(MemDataSet, AnInsertedRecordKeepsItsMemoThroughEditAndCancel) {
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached updates" : "direct posts");
    SetUp();
    ds->SetCachedUpdates(cached);
    Open();
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(7);
    ds->FieldByName("MEMO")->SetAsString("my long text");
    ds->Post();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("dropped");
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "my long text");
    EXPECT_TRUE(ds->FieldByName("NAME")->IsNull());

    // A cancelled change of the memo itself comes back to the posted text.
    ds->Edit();
    ds->FieldByName("MEMO")->SetAsString("not kept");
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "my long text");

    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("seven");
    ds->Post();
    ds->First();
    ds->Last();
    EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "my long text");
    if (!cached) continue;
    std::vector<std::string> applied;
    ds->OnUpdateRecord = [&](TDataSet* d, TUpdateKind, TUpdateAction& action) {
      applied.push_back(d->FieldByName("NAME")->AsString() + "|" + d->FieldByName("MEMO")->AsString());
      action = uaApplied;
    };
    ds->ApplyUpdates();
    EXPECT_EQ(applied, std::vector<std::string>{"seven|my long text"});
  }
}

TEST_F(MemDataSet, BlobStreams) {
  Open();
  TField* memo = ds->FieldByName("MEMO");
  EXPECT_TRUE(RaisesContaining<EDatabaseError>([&] { ds->CreateBlobStream(memo, bmWrite); },
                                               "Dataset not in edit or insert mode"));
  {
    std::unique_ptr<TStream> read = ds->CreateBlobStream(memo, bmRead);
    EXPECT_EQ(read->Size(), 8);
    char text[4];
    read->Seek(5, soBeginning);
    EXPECT_EQ(read->Read(text, 10), 3);
    EXPECT_EQ(std::string(text, 3), "one");
  }
  ds->Edit();
  {
    std::unique_ptr<TStream> write = ds->CreateBlobStream(memo, bmWrite);
    EXPECT_TRUE(memo->IsNull());  // write mode empties the field
    write->Write("new ", 4);
    write->Write("text", 4);
  }
  EXPECT_EQ(memo->AsString(), "new text");
  ds->Post();
  EXPECT_EQ(memo->AsString(), "new text");
  EXPECT_EQ(dynamic_cast<TBlobField*>(memo)->BlobSize(), 8);
  ds->Next();
  EXPECT_EQ(memo->AsString(), "memo two");
}

TEST_F(MemDataSet, BookmarksSurviveInserts) {
  Open();
  ds->SetRecNo(4);
  TBookmark mark = ds->GetBookmark();
  EXPECT_EQ(mark.size(), sizeof(TRecBookmark));
  ds->First();
  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(0);
  ds->Post();
  ds->GotoBookmark(mark);
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(ds->RecNo(), 5);
  EXPECT_TRUE(ds->BookmarkValid(mark));
  TBookmark first;
  ds->First();
  first = ds->GetBookmark();
  EXPECT_LT(ds->CompareBookmarks(first, mark), 0);
  EXPECT_EQ(ds->CompareBookmarks(mark, mark), 0);
}

TEST_F(MemDataSet, DataLinksFollowTheDataset) {
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TCountingLink link;
  link.SetBufferCount(3);
  link.SetDataSource(&source);
  Open();
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.RecordCount(), 3);
  ds->Next();
  ds->Next();
  ds->Next();
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_GT(link.Scrolls, 0);
  const int changes = link.Changes;
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("x");
  ds->Post();
  EXPECT_GT(link.Changes, changes);
  link.SetActiveRecord(0);
  EXPECT_EQ(Id(), 2);  // fields read the window's row
  link.SetActiveRecord(2);
  link.SetDataSource(nullptr);
}

TEST_F(MemDataSet, Filters) {
  Open();
  ds->SetFilter("AMOUNT > 8");
  EXPECT_EQ(ds->RecordCount(), 5);  // not filtered yet: nothing changes
  ds->SetRecNo(3);
  ds->SetFiltered(true);
  EXPECT_EQ(Id(), 1);  // the first visible record
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_THROW(ds->SetFilter("AMOUNT >"), Exception);
  EXPECT_EQ(ds->Filter(), "AMOUNT > 8");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  ds->SetFilter("NAME = 'sm*'");
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  ds->SetFilterOptions({foCaseInsensitive});
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 4}));
  ds->SetFilterOptions({foCaseInsensitive, foNoPartialCompare});
  EXPECT_EQ(Ids(), (std::vector<int>{}));
  ds->SetFilter("");
  ds->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->AsInteger() % 2 == 1; });
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 5}));
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 5);

  // An exception in the event reaches the application's exception handler
  // (here the runtime's default, a message box); the record keeps its verdict.
  TRecordingBoxes boxes;
  TServiceOverride<TMessageBoxService> use(boxes);
  ds->SetOnFilterRecord([](TDataSet* d, bool& accept) {
    if (d->FieldByName("ID")->AsInteger() == 2) throw Exception("filter failed");
    accept = d->FieldByName("ID")->AsInteger() != 4;
  });
  ds->SetFiltered(true);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5}));
  ASSERT_FALSE(boxes.Texts.empty());
  EXPECT_EQ(boxes.Texts[0].rfind("filter failed", 0), 0u) << boxes.Texts[0];
}

// The records read again by a refresh are counted and numbered under the
// filter set after the open, as the first reading was.
TEST_F(MemDataSet, RefreshCountsUnderTheFilter) {
  Open();
  ds->SetFilter("ID >= 3");
  ds->SetFiltered(true);
  EXPECT_EQ(ds->RecordCount(), 3);
  ds->Refresh();
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 4, 5}));
  ds->Last();
  EXPECT_EQ(ds->RecNo(), 3);
}

TEST_F(MemDataSet, FindUsesTheFilterWhileNotFiltered) {
  Open();
  ds->SetFilter("ID >= 3");
  EXPECT_TRUE(ds->FindFirst());
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(ds->FindNext());
  EXPECT_EQ(Id(), 4);
  EXPECT_TRUE(ds->FindLast());
  EXPECT_EQ(Id(), 5);
  EXPECT_TRUE(ds->FindPrior());
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(ds->RecordCount(), 5);  // and the dataset stays unfiltered
  ds->Last();
  EXPECT_FALSE(ds->FindNext());
  EXPECT_EQ(Id(), 5);
}

TEST_F(MemDataSet, LocateAndLookup) {
  Open();
  struct Row {
    const char* name;
    const char* fields;
    Variant keys;
    TLocateOptions options;
    int found;  // id, 0 for none
  } rows[] = {
      {"partial and case-insensitive", "NAME", "smi", {loPartialKey, loCaseInsensitive}, 1},
      {"whole and case-insensitive", "NAME", "SMI", {loCaseInsensitive}, 2},
      {"whole and exact", "NAME", "Smi", {}, 0},
      {"partial and exact", "NAME", "SMITHS", {loPartialKey}, 4},
      {"integer", "ID", 5, {}, 5},
      {"integer from text", "ID", "4", {}, 4},
      {"two keys", "AMOUNT;ACTIVE", VarArrayOf({5, true}), {}, 4},
      {"second key missing is null", "NAME;AMOUNT", VarArrayOf({"Jones"}), {}, 3},
      {"second key missing, value not null", "NAME;AMOUNT", VarArrayOf({"Smith"}), {}, 0},
      {"date", "HIRED", VarFromDateTime(EncodeDate(2000, 1, 1)), {}, 1},
      {"boolean from text", "ACTIVE", "False", {}, 2},
      {"wide text", "WNAME", L"y", {}, 4},
      {"memo text", "MEMO", "memo f", {loPartialKey}, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ds->SetRecNo(3);
    const bool found = ds->Locate(r.fields, r.keys, r.options);
    EXPECT_EQ(found, r.found != 0);
    EXPECT_EQ(Id(), r.found ? r.found : 3);  // a failed search stays put
  }
  EXPECT_RAISES(Exception, ds->Locate("NOPE", 1, {}), "Field NOPE not found.");

  ds->SetRecNo(2);
  EXPECT_EQ(VarToStr(ds->Lookup("ID", 4, "NAME")), "SMITHSON");
  EXPECT_EQ(Id(), 2);  // the position does not change
  EXPECT_TRUE(VarIsNull(ds->Lookup("ID", 42, "NAME")));
  Variant both = ds->Lookup("NAME", "Brown", "ID;AMOUNT");
  EXPECT_EQ(both[0].AsInteger(), 5);
  EXPECT_DOUBLE_EQ(both[1].AsDouble(), 7);
  EXPECT_EQ(Id(), 2);
}

TEST_F(MemDataSet, FixedTextMatchesTrimmedOnlyWhenTheStoreTrims) {
  Open();
  EXPECT_FALSE(ds->Locate("CODE", "AB", {}) && Id() == 1);
  ds->Close();
  ds->Data()->TrimFixedChar = true;
  Open();
  ds->SetRecNo(5);
  EXPECT_TRUE(ds->Locate("CODE", "AB", {}));
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(ds->FieldByName("CODE")->AsString(), "AB");
}

TEST_F(MemDataSet, CachedUpdatesThroughTheEvents) {
  ds->SetCachedUpdates(true);
  Open();
  EXPECT_THROW(ds->SetCachedUpdates(false), EDatabaseError);  // only while closed
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("Smith2");
  ds->Post();
  EXPECT_EQ(ds->UpdateStatus(), usModified);
  ds->SetRecNo(2);
  ds->Delete();
  EXPECT_EQ(ds->RecordCount(), 4);
  EXPECT_EQ(ds->Writes, std::vector<std::string>{});  // nothing reaches the server yet

  std::vector<std::string> seen;
  ds->OnUpdateRecord = [&](TDataSet* d, TUpdateKind kind, TUpdateAction& action) {
    seen.push_back(std::to_string(kind) + ":" + d->FieldByName("NAME")->AsString() + "/" +
                   VarToStr(d->FieldByName("NAME")->OldValue()));
    action = kind == ukDelete ? uaDefault : uaApplied;  // deletes go the default way
  };
  EXPECT_TRUE(ds->UpdatesPending());
  ds->ApplyUpdates();
  EXPECT_EQ(seen, (std::vector<std::string>{"0:Smith2/Smith", "2:smi/smi"}));
  EXPECT_EQ(ds->Writes, std::vector<std::string>{"delete"});
  EXPECT_FALSE(ds->UpdatesPending());
  ds->CommitUpdates();
  ds->First();
  EXPECT_EQ(ds->UpdateStatus(), usUnmodified);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4, 5}));

  // A database error: OnUpdateError decides.
  ds->First();
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("again");
  ds->Post();
  ds->OnUpdateRecord = [](TDataSet* d, TUpdateKind, TUpdateAction&) { DatabaseError("rejected", d); };
  EXPECT_THROW(ds->ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(ds->UpdatesPending());
  ds->OnUpdateError = [](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) { action = uaSkip; };
  ds->ApplyUpdates();
  EXPECT_TRUE(ds->UpdatesPending());  // skipped
  ds->OnUpdateError = [](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) { action = uaAbort; };
  EXPECT_THROW(ds->ApplyUpdates(), EAbort);
  ds->RevertRecord();
  EXPECT_EQ(Name(), "Smith2");
  EXPECT_FALSE(ds->UpdatesPending());
}

// Reverting the only record, an insert of cached updates, leaves nothing
// to count.
TEST_F(MemDataSet, RevertingTheOnlyInsertLeavesNoRecords) {
  struct Case {
    const char* name;
    std::function<void(TTestMemDataSet&)> revert;
  } cases[] = {{"cancel updates", [](TTestMemDataSet& d) { d.CancelUpdates(); }},
               {"revert record", [](TTestMemDataSet& d) { d.RevertRecord(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ds->Loader->Rows.clear();
    ds->SetCachedUpdates(true);
    Open();
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(7);
    ds->Post();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("seven");
    ds->Post();
    c.revert(*ds);
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->RecordCount(), 0);
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(8);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->RecNo(), 1);
  }
}

// Cancelling the cache after every record was deleted (and the empty
// dataset walked) shows them all again at once, with a record current, not
// an empty dataset until a move.
TEST_F(MemDataSet, CancellingTheDeleteOfEveryRecordShowsThemAtOnce) {
  ds->SetCachedUpdates(true);
  Open();
  const std::vector<int> all = Ids();
  ASSERT_FALSE(all.empty());
  ds->First();
  while (!ds->IsEmpty()) ds->Delete();
  ds->First();
  ds->CancelUpdates();
  EXPECT_FALSE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), static_cast<int>(all.size()));
  EXPECT_EQ(Ids(), all);
}

TEST_F(MemDataSet, EmptyDataset) {
  ds->Loader->Rows.clear();
  Open();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecNo(), 0);
  EXPECT_EQ(ds->RecordCount(), 0);
  EXPECT_FALSE(ds->Locate("ID", 1, {}));
  ds->Append();
  ds->FieldByName("ID")->SetAsInteger(1);
  ds->FieldByName("MEMO")->SetAsString("first memo");
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "first memo");
  ds->Refresh();  // the store loads its rows again: the appended one was local
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->Loader->Loads, 2);
}

TEST_F(MemDataSet, BuffersHoldingTheirOwnReferences) {
  // Buffers keep heap values and BLOBs alive on their own: a record
  // changed or deleted behind a buffer leaves the buffer readable, and
  // every reference goes back exactly once.
  ds->SetRefCounting(true);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  TCountingLink link;
  link.SetBufferCount(5);
  link.SetDataSource(&source);
  Open();
  ds->SetRecNo(2);
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("edited");
  ds->FieldByName("MEMO")->SetAsString("edited memo");
  ds->Post();
  ds->Delete();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4, 5}));
  ds->First();
  EXPECT_EQ(ds->FieldByName("MEMO")->AsString(), "memo one");
  ds->Refresh();
  EXPECT_EQ(ds->RecordCount(), 5);
  link.SetDataSource(nullptr);
  ds->Close();
  EXPECT_TRUE(ds->Data()->StringHeap().Empty());
}

TEST(MemDataSetAssign, CopiesTheStoreOptions) {
  TMemDataSet a(nullptr), b(nullptr);
  a.SetCachedUpdates(true);
  a.SetLocalUpdate(true);
  a.SetLocalConstraints(false);
  b.Assign(&a);
  EXPECT_TRUE(b.CachedUpdates());
  EXPECT_TRUE(b.Data()->CachedUpdates());
  EXPECT_TRUE(b.LocalUpdate());
  EXPECT_FALSE(b.LocalConstraints());
}

TEST_F(MemDataSet, RefusedWritesLeaveTheDataAsItWas) {
  Open();
  ds->FailWrites = true;
  ds->SetRecNo(2);
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("refused");
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsEdit);  // the edit stays open with its values
  EXPECT_EQ(Name(), "refused");
  ds->Cancel();
  EXPECT_EQ(Name(), "smi");

  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(7);
  EXPECT_THROW(ds->Post(), EDatabaseError);
  ds->Cancel();
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(MemDataSet, PostingARecordTheFilterHidesKeepsCountAndNumbers) {
  Open();
  ds->SetFilter("ID <= 3");
  ds->SetFiltered(true);
  struct Row {
    const char* name;
    bool append;
    int recNo;  // where the insert starts
  } rows[] = {{"appended", true, 0}, {"inserted at the start", false, 1}, {"inserted in the middle", false, 2}};
  int newId = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.append) {
      ds->Append();
    } else {
      ds->SetRecNo(r.recNo);
      ds->Insert();
    }
    ds->FieldByName("ID")->SetAsInteger(newId++);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 3);
    std::vector<int> numbers;
    for (ds->First(); !ds->Eof(); ds->Next()) numbers.push_back(ds->RecNo());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  }
  // A record edited out of the filter leaves the count too.
  ds->SetRecNo(2);
  ds->Edit();
  ds->FieldByName("ID")->SetAsInteger(50);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  ds->Last();
  EXPECT_EQ(ds->RecNo(), 2);
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 8);
}

TEST_F(MemDataSet, AFilterThatCannotBeEvaluatedRaisesOnceAndChangesNothing) {
  Open();
  ds->SetRecNo(2);
  // Parses, but a text field cannot be compared with a number.
  EXPECT_THROW(
      {
        ds->SetFilter("NAME > 5");
        ds->SetFiltered(true);
      },
      Exception);
  EXPECT_FALSE(ds->Filtered());
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));

  // Set while filtered: the previous filter stays in force.
  ds->SetFilter("ID > 2");
  ds->SetFiltered(true);
  EXPECT_THROW(ds->SetFilter("NAME > 5"), Exception);
  EXPECT_TRUE(ds->Filtered());
  EXPECT_EQ(ds->Filter(), "ID > 2");
  EXPECT_EQ(Ids(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(MemDataSet, TextFieldsHoldTheirSizeInCharacters) {
  // CODE is a String(4) whose back end asked for a 5-byte slot.
  ds->SetRefCounting(true);
  ds->SetCachedUpdates(true);
  Open();
  TField* code = ds->FieldByName("CODE");
  EXPECT_EQ(code->Size(), 4);
  const std::string rye = "\u0416\u0438\u0442\u043e";  // four letters, eight bytes
  ds->SetRecNo(2);
  ds->Edit();
  code->SetAsString(rye);
  ds->Post();
  EXPECT_EQ(code->AsString(), rye);
  EXPECT_THROW(
      {
        ds->Edit();
        code->SetAsString(rye + "\u0441");
      },
      EDatabaseError);
  ds->Cancel();
  EXPECT_EQ(code->AsString(), rye);
  EXPECT_EQ(VarToStr(code->OldValue()), "CD");

  ds->First();
  EXPECT_TRUE(ds->Locate("CODE", rye, {}));
  EXPECT_EQ(Id(), 2);
  ds->SetFilter("CODE = '" + rye + "'");
  ds->SetFiltered(true);
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  ds->SetFiltered(false);

  // A new record and a shorter value replacing a long one.
  ds->Append();
  ds->FieldByName("ID")->SetAsInteger(6);
  code->SetAsString("\u0413\u0430\u0439");
  ds->Post();
  EXPECT_EQ(code->AsString(), "\u0413\u0430\u0439");
  ds->SetRecNo(2);
  ds->Edit();
  code->SetAsString("ab");
  ds->Post();
  EXPECT_EQ(code->AsString(), "ab");
  ds->RevertRecord();
  EXPECT_EQ(code->AsString(), "CD");
  ds->CancelUpdates();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
  ds->Close();
  EXPECT_TRUE(ds->Data()->StringHeap().Empty());
}

namespace {
// A store that converts line ends on the way out, as a back end may ask.
class TEolLoader : public TTestLoader {
public:
  bool ConvertEOL = false;
  bool GetConvertEOL() override { return ConvertEOL; }
};

// The value through GetData into a buffer and measured, as the long way
// reads it; "<null>" for null.
std::string TextThroughGetData(TField* field) {
  std::vector<char> buffer(static_cast<size_t>(field->DataSize()) + 1, 0);
  if (!field->GetData(buffer.data())) return "<null>";
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::string TextThroughAsString(TField* field) { return field->IsNull() ? "<null>" : field->AsString(); }
} // namespace

// AsString takes a text where the store keeps it; whatever the store does
// to texts on the way out, and in whichever state, it gives what GetData
// gives.
TEST(MemDataSetText, AsStringGivesWhatGetDataGives) {
  struct Case {
    const char* name;
    bool trimFixed, convertEOL, filtered, cached;
  } cases[] = {
      {"plain", false, false, false, false},
      {"fixed texts trimmed", true, false, false, false},
      {"line ends converted", false, true, false, false},
      {"filtered", false, false, true, false},
      {"cached updates", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestMemDataSet ds;
    auto* loader = new TEolLoader;
    loader->ConvertEOL = c.convertEOL;
    ds.SetData(loader);
    ds.Loader = loader;
    // TEXT keeps 10 characters in its slot; SHORT spills what does not fit
    // its 8 bytes to the heap.
    loader->Columns = {{"ID", dtInt32, 4},
                       {"NAME", dtExtString, RefSlotSize, 20},
                       {"CODE", dtString, 5, 4, 0, true},
                       {"TEXT", dtString, 41, 10},
                       {"SHORT", dtString, 9, 8}};
    loader->Rows = {
        {1, "Smith", "AB  ", "a\nb\r\nc", "\u0416\u0438\u0442\u043e\u043c\u0438\u0440"},
        {2, "", "", "", ""},
        {3, Null(), Null(), Null(), Null()},
        {4, "\u0490\u0430\u043d\u043e\u043a", "CD", "\u0416\u0438\u0442\u043e", "abc"},
    };
    ds.Data()->TrimFixedChar = c.trimFixed;
    ds.SetCachedUpdates(c.cached);
    if (c.filtered) {
      ds.SetFilter("ID <> 2");
      ds.SetFiltered(true);
    }
    ds.Open();
    const char* const names[] = {"NAME", "CODE", "TEXT", "SHORT"};
    auto compareAll = [&](const char* where) {
      for (const char* name : names) {
        SCOPED_TRACE(std::string(where) + ", record " + std::to_string(ds.RecNo()) + ", " + name);
        TField* field = ds.FieldByName(name);
        EXPECT_EQ(TextThroughAsString(field), TextThroughGetData(field));
      }
    };
    int records = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++records) compareAll("browsing");
    EXPECT_EQ(records, c.filtered ? 3 : 4);
    // While editing, the values are those of the edit buffer; after the
    // post, those the store took.
    ds.First();
    ds.Edit();
    ds.FieldByName("TEXT")->SetAsString("\u0406\u0437\u044e\u043c");
    ds.FieldByName("SHORT")->SetAsString("\u0432\u0435\u043b\u0438\u043a\u0438\u0439");
    compareAll("editing");
    EXPECT_EQ(ds.FieldByName("SHORT")->AsString(), "\u0432\u0435\u043b\u0438\u043a\u0438\u0439");
    ds.Post();
    for (ds.First(); !ds.Eof(); ds.Next()) compareAll("after the post");
  }
}

// A text read into a buffer is the stored text and its terminator, and
// not a byte more, whatever its length against the 16-byte steps of the
// copy, the end of its slot and the end of the record; a text spilled to
// the heap reads the same.
TEST(MemDataSetText, GetDataCopiesEveryLengthExactly) {
  TTestMemDataSet ds;
  // WIDE keeps 40 characters in its slot; SHORT spills what does not fit
  // its 8 bytes; LAST ends the record, so little can be read past it.
  ds.Loader->Columns = {{"ID", dtInt32, 4}, {"WIDE", dtString, 41, 40}, {"SHORT", dtString, 9, 8},
                        {"LAST", dtString, 21, 20}};
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string cyrillic = "\u0416\u0438\u0442\u043e\u043c\u0438\u0440";  // 7 characters, 14 bytes
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "a"},
      {"a step less one", std::string(15, 'b')},
      {"a step", std::string(16, 'c')},
      {"a step and one", std::string(17, 'd')},
      {"two steps less one", std::string(31, 'e')},
      {"two steps", std::string(32, 'f')},
      {"two steps and one", std::string(33, 'g')},
      {"the slot's last place", std::string(40, 'h')},
      {"characters of two bytes", cyrillic},
      {"characters of two bytes over a step", cyrillic + cyrillic},
  };
  int id = 0;
  for (const Case& c : cases) {
    // The narrower slots keep as many characters as they hold.
    auto cut = [&](size_t chars) {
      size_t bytes = 0;
      for (size_t n = 0; n < chars && bytes < c.text.size(); ++n) {
        ++bytes;
        while (bytes < c.text.size() && (static_cast<unsigned char>(c.text[bytes]) & 0xC0) == 0x80) ++bytes;
      }
      return c.text.substr(0, bytes);
    };
    ds.Loader->Rows.push_back({++id, c.text, cut(8), cut(20)});
  }
  ds.Open();
  const char* const names[] = {"WIDE", "SHORT", "LAST"};
  auto checkAll = [&](const char* where) {
    ASSERT_GE(ds.RecNo(), 1);
    const Case& c = cases[static_cast<size_t>(ds.RecNo()) - 1];
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(where) + ", " + c.name + ", " + names[i]);
      TField* field = ds.FieldByName(names[i]);
      const std::string expected = VarToStr(ds.Loader->Rows[static_cast<size_t>(ds.RecNo()) - 1][i + 1]);
      std::vector<char> buffer(static_cast<size_t>(field->DataSize()) + 16, '\x5A');
      ASSERT_TRUE(field->GetData(buffer.data()));
      EXPECT_EQ(std::string(buffer.data()), expected);
      const auto untouched = std::find_if(buffer.begin() + static_cast<ptrdiff_t>(expected.size()) + 1, buffer.end(),
                                          [](char b) { return b != '\x5A'; });
      EXPECT_EQ(untouched, buffer.end()) << "a byte past the terminator was written";
    }
  };
  for (ds.First(); !ds.Eof(); ds.Next()) checkAll("browsing");
  // Editing reads the edit buffer, not the browsed record.
  ds.Last();
  ds.Edit();
  checkAll("editing");
  ds.Cancel();
}

// Inside OnCalcFields the values are those of the record being calculated;
// a calculated text field has no place in the store and is read the long
// way.
TEST(MemDataSetText, CalculatedFieldsReadTheRecordBeingCalculated) {
  TTestMemDataSet ds;
  ds.Loader->Columns = {{"ID", dtInt32, 4}, {"NAME", dtExtString, RefSlotSize, 20}, {"TEXT", dtString, 41, 10}};
  ds.Loader->Rows = {{1, "Smith", "\u0416\u0438\u0442\u043e"}, {2, "", Null()}, {3, Null(), "abc"}};
  auto* id = new TIntegerField(&ds);
  id->SetFieldName("ID");
  id->SetDataSet(&ds);
  for (auto [name, size] : {std::pair<const char*, int>{"NAME", 20}, {"TEXT", 10}}) {
    auto* field = new TStringField(&ds);
    field->SetFieldName(name);
    field->SetSize(size);
    field->SetDataSet(&ds);
  }
  auto* label = new TStringField(&ds);
  label->SetFieldName("LABEL");
  label->SetSize(40);
  label->SetFieldKind(fkCalculated);
  label->SetDataSet(&ds);
  std::vector<std::string> seen;
  ds.OnCalcFields = [&](TDataSet* d) {
    for (const char* name : {"NAME", "TEXT"}) {
      TField* field = d->FieldByName(name);
      EXPECT_EQ(TextThroughAsString(field), TextThroughGetData(field)) << name;
    }
    d->FieldByName("LABEL")->SetAsString(d->FieldByName("NAME")->AsString() + "|" + d->FieldByName("TEXT")->AsString());
  };
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(label->AsString());
  EXPECT_EQ(seen, (std::vector<std::string>{"Smith|\u0416\u0438\u0442\u043e", "|", "|abc"}));
}

namespace {

// Fills values of its own for each fetched record through the override
// point alone, with no calculated field declared.
class TOwnCalcMemDataSet : public TTestMemDataSet {
public:
  std::vector<int32_t> Calculated;

protected:
  void GetCalcFields(TRecordBuffer buffer) override {
    Calculated.push_back(RecInfoRecNo(buffer));
    TTestMemDataSet::GetCalcFields(buffer);
  }
};

} // namespace

TEST(MemDataSetCalc, ADescendantsGetCalcFieldsSeesEveryFetchedRecord) {
  TOwnCalcMemDataSet ds;
  ds.Loader->Columns = {{"ID", dtInt32, 4}};
  ds.Loader->Rows = {{1}, {2}, {3}, {4}};
  ds.Open();
  ASSERT_EQ(ds.CalcFieldsSize(), 0);
  while (!ds.Eof()) ds.Next();
  EXPECT_EQ(ds.Calculated, (std::vector<int32_t>{1, 2, 3, 4}));
}
