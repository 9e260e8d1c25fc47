// Object, VARRAY and nested-table columns in Oracle datasets: their fields
// and child fields, edits posted back through object parameters and read
// again, and nested datasets over nested tables.
#include "oracle/tests/oratest.h"

#include "oracle/client/ociclient.h"
#include "oracle/components/oradataset.h"
#include "oracle/recordset/oranestedtable.h"
#include "oracle/recordset/orafields.h"
#include "oracle/values/orainterval.h"
#include "oracle/values/oralob.h"
#include "oracle/values/oraobjects.h"
#include "oracle/values/oratimestamp.h"
#include "oracle/components/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/objectfields.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

using namespace tarnel::oracle;

namespace {

class OraObjectData : public OraSessionTest {
protected:
  void SetUp() override {
    OraSessionTest::SetUp();
    for (const char* sql : {"CREATE TYPE addr_t AS OBJECT (city VARCHAR2(30), zip NUMBER(5))",
                            "CREATE TYPE phones_t AS VARRAY(3) OF VARCHAR2(20)",
                            "CREATE TYPE kids_t AS TABLE OF VARCHAR2(20)",
                            "CREATE TABLE folks (id NUMBER(9) PRIMARY KEY, addr addr_t, phones phones_t, "
                            "kids kids_t) NESTED TABLE kids STORE AS kids_store",
                            "INSERT INTO folks VALUES (1, addr_t('Lviv', 79000), phones_t('111', '222'), "
                            "kids_t('Ann', 'Bob', 'Cid'))",
                            "INSERT INTO folks VALUES (2, NULL, NULL, NULL)"})
      Exec(sql);
  }
  // The object a record's object field holds.
  static TOraObject* StoredObject(TDataSet& dataSet, const char* name) {
    TDBObject* object = nullptr;
    if (!dataSet.GetFieldData(dataSet.FieldByName(name), &object)) return nullptr;
    return dynamic_cast<TOraObject*>(object);
  }
  // A query in object view: object fields with their children.
  std::unique_ptr<TOraQuery> Query(const std::string& sql) {
    auto query = OraSessionTest::Query(sql);
    query->SetObjectView(true);
    return query;
  }
};

// An object column is an ADT field with a child per attribute, a VARRAY
// an array field with a child per element; edits of the children post
// the whole value back and read again equal.
TEST_F(OraObjectData, ObjectAndArrayColumnsAreFieldsWithChildren) {
  auto query = Query("SELECT id, addr, phones FROM folks ORDER BY id");
  query->SQLUpdate()->SetText("UPDATE folks SET addr = :ADDR, phones = :PHONES WHERE id = :OLD_ID");
  query->Open();
  TField* addr = query->FieldByName("ADDR");
  EXPECT_EQ(addr->DataType(), ftADT);
  ASSERT_NE(dynamic_cast<TObjectField*>(addr), nullptr);
  EXPECT_EQ(static_cast<TObjectField*>(addr)->FieldCount(), 2);
  TField* phones = query->FieldByName("PHONES");
  EXPECT_EQ(phones->DataType(), ftArray);
  EXPECT_EQ(static_cast<TObjectField*>(phones)->FieldCount(), 3);

  EXPECT_EQ(query->FieldByName("ADDR.CITY")->AsString(), "Lviv");
  EXPECT_EQ(query->FieldByName("ADDR.ZIP")->AsInteger(), 79000);
  EXPECT_EQ(query->FieldByName("PHONES[1]")->AsString(), "222");
  EXPECT_TRUE(query->FieldByName("PHONES[2]")->IsNull());
  EXPECT_FALSE(addr->IsNull());

  query->Edit();
  query->FieldByName("ADDR.CITY")->SetAsString("Odesa");
  query->FieldByName("PHONES[2]")->SetAsString("333");
  query->Post();
  EXPECT_EQ(query->FieldByName("ADDR.CITY")->AsString(), "Odesa");

  query->Next();
  EXPECT_TRUE(query->FieldByName("ADDR.CITY")->IsNull());
  EXPECT_TRUE(query->FieldByName("ADDR")->IsNull());
  query->Edit();
  query->FieldByName("ADDR.ZIP")->SetAsInteger(1001);
  query->Post();
  query->Close();

  auto check = Query("SELECT id, addr, phones FROM folks ORDER BY id");
  check->Open();
  EXPECT_EQ(check->FieldByName("ADDR.CITY")->AsString(), "Odesa");
  EXPECT_EQ(check->FieldByName("ADDR.ZIP")->AsInteger(), 79000);
  EXPECT_EQ(check->FieldByName("PHONES[0]")->AsString(), "111");
  EXPECT_EQ(check->FieldByName("PHONES[2]")->AsString(), "333");
  check->Next();
  EXPECT_FALSE(check->FieldByName("ADDR")->IsNull());
  EXPECT_TRUE(check->FieldByName("ADDR.CITY")->IsNull());
  EXPECT_EQ(check->FieldByName("ADDR.ZIP")->AsInteger(), 1001);
}

// Object and collection values as parameters: the typed accessors and an
// insert that binds them.
TEST_F(OraObjectData, ObjectParametersBindTheirValues) {
  TOraSQL insert(nullptr);
  insert.SetSession(session.get());
  insert.SetAutoCommit(true);
  insert.SQL()->SetText("INSERT INTO folks (id, addr, kids) VALUES (3, :ADDR, :KIDS)");
  TOraParam* addr = insert.Params()->ParamByName("ADDR");
  TOraParam* kids = insert.Params()->ParamByName("KIDS");
  EXPECT_EQ(addr->AsObject(), nullptr);
  EXPECT_EQ(addr->DataType(), ftADT);
  EXPECT_EQ(kids->AsTable(), nullptr);
  EXPECT_EQ(kids->DataType(), ftDataSet);

  OCISvcCtx* svc = session->OCIConnection()->GetServiceContext();
  TOraType* addrType = AcquireOraType(svc, "ADDR_T");
  auto* city = new TOraObject(addrType);
  addrType->Release();
  city->SetSvcCtxAndAlloc(svc);
  city->SetAttrAsString("CITY", "Rivne");
  addr->SetValueObject(city);
  city->Release();
  EXPECT_EQ(addr->AsObject(), city);
  EXPECT_EQ(addr->AsArray(), nullptr);
  TOraType* kidsType = AcquireOraType(svc, "KIDS_T");
  auto* list = new TOraNestTable(kidsType);
  kidsType->Release();
  list->SetSvcCtxAndAlloc(svc);
  list->SetItemAsString(0, "Eve");
  kids->SetValueObject(list);
  list->Release();
  EXPECT_EQ(kids->AsTable(), list);
  EXPECT_EQ(kids->AsArray(), list);
  insert.Execute();

  auto check = Query("SELECT addr, kids FROM folks WHERE id = 3");
  check->Open();
  EXPECT_EQ(check->FieldByName("ADDR.CITY")->AsString(), "Rivne");
  EXPECT_TRUE(check->FieldByName("ADDR.ZIP")->IsNull());
  TDataSet* stored = static_cast<TDataSetField*>(check->FieldByName("KIDS"))->NestedDataSet();
  stored->Open();
  EXPECT_EQ(stored->FieldByName("ELEMENT")->AsString(), "Eve");
  EXPECT_EQ(stored->RecordCount(), 1);
}

// An XMLTYPE column is an XML field: its text is read, changed and posted
// back; a text that is no document is refused and the stored one stays.
TEST_F(OraObjectData, XmlColumnsShowTheirText) {
  Exec("CREATE TABLE docs (id NUMBER(9) PRIMARY KEY, doc XMLTYPE)");
  Exec("INSERT INTO docs VALUES (1, XMLTYPE('<note>hi</note>'))");
  Exec("INSERT INTO docs VALUES (2, NULL)");
  auto query = Query("SELECT id, doc FROM docs ORDER BY id");
  query->SQLUpdate()->SetText("UPDATE docs SET doc = :DOC WHERE id = :OLD_ID");
  query->Open();
  TField* doc = query->FieldByName("DOC");
  EXPECT_EQ(doc->ClassName(), "TOraXMLField");
  EXPECT_EQ(doc->DataType(), ftOraXML);
  EXPECT_TRUE(doc->IsBlob());
  EXPECT_EQ(doc->AsString(), "<note>hi</note>");
  query->Edit();
  EXPECT_RAISES(EPropertyError, doc->SetText("<note>text</note>"), "Property Text is read-only in field DOC");
  EXPECT_EQ(doc->AsString(), "<note>hi</note>");
  doc->SetAsString("<note lang=\"uk\">привіт</note>");
  query->Post();
  query->Next();
  EXPECT_TRUE(doc->IsNull());
  query->Edit();
  doc->SetAsString("<broken>");
  EXPECT_TRUE(RaisesWith<EOraError>([&] { query->Post(); }, [](const EOraError& e) { EXPECT_EQ(e.ErrorCode(), 31011); }));
  query->Cancel();
  query->Close();

  auto check = Query("SELECT id, doc FROM docs ORDER BY id");
  check->Open();
  EXPECT_EQ(check->FieldByName("DOC")->AsString(), "<note lang=\"uk\">привіт</note>");
  check->Next();
  EXPECT_TRUE(check->FieldByName("DOC")->IsNull());
}

// A REF column is a reference field whose nested dataset shows the object
// it points to, read-only; a REF to a deleted row or a NULL shows nothing.
TEST_F(OraObjectData, ReferenceColumnsShowTheirObjects) {
  for (const char* sql : {"CREATE TYPE emp_t AS OBJECT (name VARCHAR2(20), salary NUMBER(8,2))",
                          "CREATE TABLE emps OF emp_t", "INSERT INTO emps VALUES ('Ann', 1000)",
                          "INSERT INTO emps VALUES ('Bob', 2000)",
                          "CREATE TABLE depts (id NUMBER(9) PRIMARY KEY, boss REF emp_t)",
                          "INSERT INTO depts SELECT 1, REF(e) FROM emps e WHERE e.name = 'Ann'",
                          "INSERT INTO depts SELECT 2, REF(e) FROM emps e WHERE e.name = 'Bob'",
                          "INSERT INTO depts VALUES (3, NULL)"})
    Exec(sql);
  auto query = Query("SELECT id, boss FROM depts ORDER BY id");
  query->Open();
  auto* boss = dynamic_cast<TReferenceField*>(query->FieldByName("BOSS"));
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->ClassName(), "TOraReferenceField");
  EXPECT_EQ(boss->DataType(), ftReference);
  TDataSet* target = boss->NestedDataSet();
  target->Open();
  EXPECT_EQ(target->RecordCount(), 1);
  EXPECT_EQ(target->FieldByName("NAME")->AsString(), "Ann");
  EXPECT_DOUBLE_EQ(target->FieldByName("SALARY")->AsFloat(), 1000);
  EXPECT_FALSE(target->CanModify());
  query->Next();
  EXPECT_EQ(target->FieldByName("NAME")->AsString(), "Bob");
  query->Next();
  EXPECT_EQ(target->RecordCount(), 0);
  Exec("DELETE FROM emps WHERE name = 'Ann'");
  query->Close();
  query->Open();  // the fields, and their nested datasets, are made again
  target = static_cast<TReferenceField*>(query->FieldByName("BOSS"))->NestedDataSet();
  target->Open();
  EXPECT_EQ(target->RecordCount(), 0);
}

// VALUE of an object-table row and DEREF of a REF are object fields with
// their attribute children; attributes reached through an alias or a REF
// are plain fields.
TEST_F(OraObjectData, ValueDerefAndAttributePathsInQueries) {
  for (const char* sql : {"CREATE TYPE emp_t AS OBJECT (name VARCHAR2(20), home addr_t)", "CREATE TABLE emps OF emp_t",
                          "INSERT INTO emps VALUES ('Ann', addr_t('Lviv', 79000))",
                          "CREATE TABLE depts (id NUMBER(9) PRIMARY KEY, boss REF emp_t)",
                          "INSERT INTO depts SELECT 1, REF(e) FROM emps e", "INSERT INTO depts VALUES (2, NULL)"})
    Exec(sql);
  auto query = Query("SELECT d.id, DEREF(d.boss) AS boss, d.boss.home.city AS city FROM depts d ORDER BY d.id");
  query->Open();
  EXPECT_EQ(query->FieldByName("BOSS")->DataType(), ftADT);
  EXPECT_EQ(query->FieldByName("BOSS.NAME")->AsString(), "Ann");
  EXPECT_EQ(query->FieldByName("BOSS.HOME.ZIP")->AsInteger(), 79000);
  EXPECT_EQ(query->FieldByName("CITY")->AsString(), "Lviv");
  query->Next();
  EXPECT_TRUE(query->FieldByName("BOSS")->IsNull());
  EXPECT_TRUE(query->FieldByName("CITY")->IsNull());

  auto values = Query("SELECT VALUE(e) AS e FROM emps e");
  values->Open();
  EXPECT_EQ(values->FieldByName("E.HOME.CITY")->AsString(), "Lviv");
}

// A nested-table column is a dataset field whose nested dataset shows the
// elements of the parent's current record; its edits make the parent's
// record modified and go to the server with the parent's post.
TEST_F(OraObjectData, NestedTableColumnsOpenAsNestedDataSets) {
  auto query = Query("SELECT id, kids FROM folks ORDER BY id");
  query->SQLUpdate()->SetText("UPDATE folks SET kids = :KIDS WHERE id = :OLD_ID");
  query->Open();
  auto* kidsField = dynamic_cast<TDataSetField*>(query->FieldByName("KIDS"));
  ASSERT_NE(kidsField, nullptr);
  EXPECT_EQ(kidsField->ClassName(), "TOraDataSetField");
  TDataSet* kids = kidsField->NestedDataSet();
  ASSERT_NE(kids, nullptr);
  EXPECT_EQ(kids->ClassName(), "TOraNestedTable");
  kids->Open();
  auto names = [&] {
    std::vector<std::string> out;
    for (kids->First(); !kids->Eof(); kids->Next()) out.push_back(kids->FieldByName("ELEMENT")->AsString());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));

  kids->First();
  kids->Next();
  kids->Edit();
  kids->FieldByName("ELEMENT")->SetAsString("Bo");
  auto* oraKids = dynamic_cast<TOraDataSetField*>(kidsField);
  ASSERT_NE(oraKids, nullptr);
  EXPECT_FALSE(oraKids->ChangedByNested());
  kids->Post();
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_TRUE(query->Modified());
  EXPECT_TRUE(oraKids->ChangedByNested());
  kids->Append();
  kids->FieldByName("ELEMENT")->SetAsString("Dan");
  kids->Post();
  kids->First();
  kids->Delete();
  EXPECT_EQ(names(), (std::vector<std::string>{"Bo", "Cid", "Dan"}));
  query->Post();
  EXPECT_FALSE(oraKids->ChangedByNested()) << "the parent's post frees its buffers";

  // The next parent record has no collection: no rows.
  query->Next();
  EXPECT_EQ(kids->RecordCount(), 0);
  EXPECT_TRUE(kids->Eof());
  query->Close();

  auto check = Query("SELECT id, kids FROM folks ORDER BY id");
  check->Open();
  TDataSet* again = static_cast<TDataSetField*>(check->FieldByName("KIDS"))->NestedDataSet();
  again->Open();
  std::vector<std::string> stored;
  for (; !again->Eof(); again->Next()) stored.push_back(again->FieldByName("ELEMENT")->AsString());
  EXPECT_EQ(stored, (std::vector<std::string>{"Bo", "Cid", "Dan"}));
}

// Without a dataset field the nested dataset shows a collection it is
// given; elements that are objects show their attributes, and edits write
// the elements themselves.
TEST_F(OraObjectData, NestedDataSetOverACollectionValue) {
  TOraNestedTable alone(nullptr);
  EXPECT_RAISES(EDatabaseError, alone.Open(), "Missing DataSetField property");

  Exec("CREATE TYPE pet_t AS OBJECT (name VARCHAR2(20), legs NUMBER(2))");
  Exec("CREATE TYPE pets_t AS TABLE OF pet_t");
  OCISvcCtx* svc = session->OCIConnection()->GetServiceContext();
  TOraType* type = AcquireOraType(svc, "PETS_T");
  auto* pets = new TOraNestTable(type);
  type->Release();
  pets->SetSvcCtxAndAlloc(svc);
  pets->GetItemAsObject(0)->SetAttrAsString("NAME", "Rex");
  pets->GetItemAsObject(0)->SetAttrAsInteger("LEGS", 4);
  pets->GetItemAsObject(1)->SetAttrAsString("NAME", "Tweety");
  alone.SetTableObject(pets);
  alone.Open();
  EXPECT_EQ(alone.RecordCount(), 2);
  EXPECT_NE(alone.FindField("NAME"), nullptr);
  EXPECT_EQ(alone.FieldByName("NAME")->AsString(), "Rex");
  EXPECT_EQ(alone.FieldByName("LEGS")->AsInteger(), 4);
  alone.Next();
  EXPECT_TRUE(alone.FieldByName("LEGS")->IsNull());
  alone.Edit();
  alone.FieldByName("LEGS")->SetAsInteger(2);
  alone.Post();
  EXPECT_EQ(pets->GetItemAsObject(1)->GetAttrAsInteger("LEGS"), 2);
  alone.Close();
  pets->Release();
}

// LOB, time-stamp and interval attributes: written through the object's
// children (the CLOB in pieces), posted through an object parameter and
// read back equal, also after an edit of a child field; the wrong getter,
// a locator that refers to nothing, a bad time stamp and a LOB write that
// fails are refused, and the stored row keeps its value.
TEST_F(OraObjectData, LobTimeStampAndIntervalAttributes) {
  Exec("CREATE TYPE doc_t AS OBJECT (body CLOB, pic BLOB, at TIMESTAMP, span INTERVAL DAY TO SECOND)");
  Exec("CREATE TABLE docs (id NUMBER(9) PRIMARY KEY, d doc_t)");
  OCISvcCtx* svc = session->OCIConnection()->GetServiceContext();
  TOraType* docType = AcquireOraType(svc, "DOC_T");
  auto* doc = new TOraObject(docType);
  docType->Release();
  doc->SetSvcCtxAndAlloc(svc);
  const std::string first = "Grüße, ", second = "world";
  TOraLob* body = doc->GetAttrAsLob("BODY");
  EXPECT_EQ(doc->GetAttrAsLob("body"), body);  // one child per attribute
  body->Write(0, static_cast<uint32_t>(first.size()), first.data());
  body->Write(static_cast<uint32_t>(first.size()), static_cast<uint32_t>(second.size()), second.data());
  const std::string bytes("\x00\x01\xFF", 3);
  doc->GetAttrAsLob("PIC")->SetAsString(bytes);
  TOraTimeStamp* at = doc->GetAttrAsTimeStamp("AT");
  EXPECT_TRUE(at->GetIsNull());
  at->Construct(1999, 12, 31, 8, 30, 5, 123456000, "");
  TOraInterval* span = doc->GetAttrAsInterval("SPAN");
  span->SetAsString("-1 02:03:04.5");
  const std::string atText = at->GetAsString(), spanText = span->GetAsString();

  struct Mismatch {
    const char* name;
    std::function<void()> call;
    const char* message;
  } mismatches[] = {{"LOB of a time stamp", [&] { doc->GetAttrAsLob("AT"); }, "Cannot convert type to Lob"},
                    {"time stamp of a LOB", [&] { doc->GetAttrAsTimeStamp("BODY"); }, "Cannot convert type to TimeStamp"},
                    {"interval of a time stamp", [&] { doc->GetAttrAsInterval("AT"); }, "Cannot convert type to Interval"},
                    {"object of a LOB", [&] { doc->GetAttrAsObject("PIC"); }, "Cannot convert type to Object"}};
  for (const Mismatch& c : mismatches) {
    SCOPED_TRACE(c.name);
    EXPECT_RAISES(EConvertError, c.call(), c.message);
  }

  TOraSQL insert(nullptr);
  insert.SetSession(session.get());
  insert.SetAutoCommit(true);
  insert.SQL()->SetText("INSERT INTO docs (id, d) VALUES (1, :D)");
  EXPECT_EQ(insert.Params()->ParamByName("D")->AsObject(), nullptr);  // typed as an object
  insert.Params()->ParamByName("D")->SetValueObject(doc);
  ASSERT_NO_THROW(insert.Execute());
  EXPECT_FALSE(doc->GetIsNull());  // written children made it a value

  auto check = Query("SELECT id, d FROM docs");
  ASSERT_NO_THROW(check->Open());
  TOraObject* stored = StoredObject(*check, "D");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetAttrAsLob("BODY")->GetAsString(), first + second);
  EXPECT_EQ(stored->GetAttrAsLob("PIC")->GetAsString(), bytes);
  EXPECT_FALSE(stored->GetAttrAsTimeStamp("AT")->GetIsNull());
  EXPECT_EQ(stored->GetAttrAsTimeStamp("AT")->GetAsString(), atText);
  EXPECT_EQ(stored->GetAttrAsInterval("SPAN")->GetAsString(), spanText);
  // The dataset's child fields of the time stamp and the interval show the
  // same values, and an edit of one posts back.
  EXPECT_EQ(check->FieldByName("D.AT")->AsString(), atText);
  EXPECT_EQ(check->FieldByName("D.SPAN")->AsString(), spanText);
  check->SQLUpdate()->SetText("UPDATE docs SET d = :D WHERE id = :OLD_ID");
  check->Edit();
  check->FieldByName("D.SPAN")->SetAsString("+02 00:00:00.000000");
  check->Post();
  check->Close();
  check->Open();
  EXPECT_EQ(check->FieldByName("D.SPAN")->AsString(), "+02 00:00:00.000000");
  EXPECT_EQ(check->FieldByName("D.AT")->AsString(), atText);
  EXPECT_EQ(StoredObject(*check, "D")->GetAttrAsLob("BODY")->GetAsString(), first + second);
  // The LOB attributes read as the dataset's memo and blob child fields, and
  // edits of both post back.
  EXPECT_EQ(check->FieldByName("D.BODY")->AsString(), first + second);
  EXPECT_EQ(check->FieldByName("D.PIC")->AsString(), bytes);
  EXPECT_FALSE(check->FieldByName("D.BODY")->IsNull());
  check->Edit();
  check->FieldByName("D.BODY")->SetAsString("edited");
  const std::string newBytes("\xFE\x00\x02\x03", 4);
  check->FieldByName("D.PIC")->SetAsString(newBytes);
  check->Post();
  check->Close();
  check->Open();
  EXPECT_EQ(check->FieldByName("D.BODY")->AsString(), "edited");
  EXPECT_EQ(check->FieldByName("D.PIC")->AsString(), newBytes);
  EXPECT_EQ(check->FieldByName("D.SPAN")->AsString(), "+02 00:00:00.000000");
  check->Close();

  // A failed change leaves the object as it was: a locator that refers to
  // nothing, a time stamp OCI cannot read.
  OCILobLocator* fresh = nullptr;
  ASSERT_EQ(OCI.OCIDescriptorAlloc(OCIClient().SharedEnvironmentHandle, reinterpret_cast<void**>(&fresh), OCI_DTYPE_LOB, 0, nullptr),
            OCI_SUCCESS);
  EXPECT_TRUE(RaisesWith<EOraError>([&] { doc->SetAttribute("BODY", fresh, OCI_IND_NOTNULL); },
                                    [](const EOraError& e) { EXPECT_EQ(e.ErrorCode(), 22275); }));
  OCI.OCIDescriptorFree(fresh, OCI_DTYPE_LOB);
  EXPECT_THROW(at->SetAsString("not a time"), EOraError);
  EXPECT_EQ(at->GetAsString(), atText);

  TOraSQL update(nullptr);
  update.SetSession(session.get());
  update.SetAutoCommit(true);
  update.SQL()->SetText("UPDATE docs SET d = :D WHERE id = 1");
  update.Params()->ParamByName("D")->AsObject();
  update.Params()->ParamByName("D")->SetValueObject(doc);
  update.Execute();

  // A LOB child whose write fails: the statement fails, the row keeps its value.
  auto hook = reinterpret_cast<decltype(&TarnelOciTestHook)>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(OCIClient().ClientLibraryHandle), "TarnelOciTestHook")));
  ASSERT_NE(hook, nullptr);
  body->SetAsString("lost");
  TarnelOciFault fault{TARNEL_FAULT_FAIL, 1013, 1, 0, 0};
  ASSERT_EQ(hook(svc, OCI_HTYPE_SVCCTX, session->OCIConnection()->GetErrorHandle(), &fault), OCI_SUCCESS);
  EXPECT_THROW(update.Execute(), EOraError);
  doc->Release();
  check->Open();
  stored = StoredObject(*check, "D");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetAttrAsLob("BODY")->GetAsString(), first + second);
  EXPECT_EQ(stored->GetAttrAsTimeStamp("AT")->GetAsString(), atText);
}

}  // namespace
