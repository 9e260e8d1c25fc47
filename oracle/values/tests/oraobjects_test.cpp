// Object types described from the server, objects and collections in the
// object cache: attribute layout, attribute paths, typed access, element
// access, values through a table, and the guards.
#include "oracle/values/oraobjects.h"

#include "oracle/client/ociclient.h"
#include "oracle/connection/oracursor.h"
#include "oracle/tests/ocistatement.h"
#include "oracle/tests/oratest.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::oracle;

namespace {

// Releases the one reference a test holds when the scope ends.
template <class T>
struct Held {
  T* p;
  explicit Held(T* object) : p(object) {}
  ~Held() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T* get() const { return p; }
};

class OraObjects : public OraTest {
protected:
  void SetUp() override {
    OraTest::SetUp();
    for (const char* ddl : {"CREATE TYPE emp_t AS OBJECT (name VARCHAR2(20), salary NUMBER(8,2), hired DATE)",
                            "CREATE TYPE addr_t AS OBJECT (city VARCHAR2(30), zip NUMBER(5))",
                            "CREATE TYPE place_t AS OBJECT (street VARCHAR2(40), house NUMBER) NOT FINAL",
                            "CREATE TYPE phones_t AS VARRAY(10) OF VARCHAR2(30)",
                            "CREATE TYPE names_t AS TABLE OF VARCHAR2(30)",
                            "CREATE TYPE counts_t AS TABLE OF NUMBER(9)",
                            "CREATE TYPE days_t AS VARRAY(3) OF DATE",
                            "CREATE TYPE person_t AS OBJECT (name VARCHAR2(20), address addr_t, home place_t, "
                            "phones phones_t, age NUMBER(3))",
                            "CREATE TYPE staff_t AS TABLE OF emp_t"})
      Exec(ddl);
  }

  OCISvcCtx* Svc() { return db->GetServiceContext(); }
  TOraType* Type(const std::string& name) { return AcquireOraType(Svc(), name); }
};

// The edge cases of the describe: offsets, sizes and data types by the
// layout the client library states, collections with their element.
TEST_F(OraObjects, DescribeLaysAttributesOutAsTheClientDoes) {
  Held<TOraType> emp(Type("emp_t"));
  const int16_t p = static_cast<int16_t>(OCI_INSTANCE_POINTER_SIZE);
  EXPECT_EQ(emp->Name, "emp_t");
  EXPECT_EQ(emp->DataType, dtObject);
  EXPECT_EQ(emp->TypeCode(), static_cast<uint32_t>(OCI_TYPECODE_OBJECT));
  EXPECT_TRUE(emp->Final());
  EXPECT_NE(emp->TDO(), nullptr);
  ASSERT_EQ(emp->GetAttributeCount(), 3);
  struct Expected {
    const char* name;
    uint16_t dataType;
    int16_t offset, dataSize, indicatorOffset, length, scale, size;
  } expected[] = {{"NAME", dtString, 0, p, 2, 20, 0, 21},
                  {"SALARY", dtFloat, p, 22, 4, 8, 2, 8},
                  {"HIRED", dtDateTime, static_cast<int16_t>(p + 22), 8, 6, 0, 0, 8}};
  for (int i = 0; i < 3; ++i) {
    TAttribute* a = emp->GetAttribute(i);
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(a->Name, expected[i].name);
    EXPECT_EQ(a->DataType, expected[i].dataType);
    EXPECT_EQ(a->Offset, expected[i].offset);
    EXPECT_EQ(a->DataSize, expected[i].dataSize);
    EXPECT_EQ(a->IndicatorOffset, expected[i].indicatorOffset);
    EXPECT_EQ(a->Length, expected[i].length);
    EXPECT_EQ(a->Scale, expected[i].scale);
    EXPECT_EQ(a->Size, expected[i].size);
    EXPECT_EQ(a->AttributeNo, i + 1);
  }
  EXPECT_EQ(emp->InstanceSize(), p + 30);
  EXPECT_EQ(emp->IndicatorSize(), 8);

  // NUMBER(5) is an integer, NUMBER without precision a float; an
  // embedded final object is inline with its whole indicator structure,
  // a NOT FINAL one and a collection are pointers.
  Held<TOraType> person(Type("PERSON_T"));
  TAttribute* address = person->GetAttribute(1);
  EXPECT_EQ(address->DataType, dtObject);
  EXPECT_EQ(address->ObjectType()->GetAttribute(1)->DataType, dtInt32);
  auto* addr = static_cast<TOraType*>(address->ObjectType());
  EXPECT_EQ(address->Offset, p);
  EXPECT_EQ(address->DataSize, static_cast<int16_t>(OCIInstanceAlign(addr->InstanceSize())));
  EXPECT_EQ(person->GetAttribute(2)->IndicatorOffset, address->IndicatorOffset + addr->IndicatorSize());
  TAttribute* home = person->GetAttribute(2);
  EXPECT_FALSE(static_cast<TOraType*>(home->ObjectType())->Final());
  EXPECT_EQ(home->DataSize, p);
  EXPECT_EQ(home->ObjectType()->GetAttribute(1)->DataType, dtFloat);
  EXPECT_EQ(person->GetAttribute(3)->DataType, dtArray);
  EXPECT_EQ(person->GetAttribute(3)->DataSize, p);
  EXPECT_EQ(person->GetAttribute(3)->Size, static_cast<int16_t>(RefSlotSize));

  Held<TOraType> names(Type("NAMES_T"));
  EXPECT_EQ(names->DataType, dtTable);
  ASSERT_EQ(names->GetAttributeCount(), 1);
  EXPECT_EQ(names->GetAttribute(0)->Name, "ELEMENT");
  EXPECT_EQ(names->GetAttribute(0)->DataType, dtString);
  EXPECT_EQ(names->GetAttribute(0)->Length, 30);
  Held<TOraType> phones(Type("PHONES_T"));
  EXPECT_EQ(phones->DataType, dtArray);
  EXPECT_EQ(phones->Size, 10);
}

// A schema-qualified name is described as written, in quotes: lower case
// finds nothing. Each session describes its own type; FindType answers
// for the asking session only.
TEST_F(OraObjects, TypesAreFoundBySessionAndName) {
  EXPECT_EQ(OraErrorCode([&] { Held<TOraType> t(new TOraType(Svc(), "test.emp_t")); }), 4043);
  EXPECT_EQ(OraErrorCode([&] { Held<TOraType> t(new TOraType(Svc(), "no_such_t")); }), 4043);
  Held<TOraType> qualified(new TOraType(Svc(), "TEST.EMP_T"));
  EXPECT_EQ(qualified->GetAttributeCount(), 3);

  Held<TOraType> mine(Type("emp_t"));
  auto other = Logon("TEST", "TEST");
  Held<TOraType> theirs(AcquireOraType(other->GetServiceContext(), "EMP_T"));
  EXPECT_NE(mine.get(), theirs.get());
  ASSERT_NE(ObjectTypes(), nullptr);
  EXPECT_EQ(ObjectTypes()->FindType(Svc(), " EMP_T "), mine.get());
  EXPECT_EQ(ObjectTypes()->FindType(other->GetServiceContext(), "emp_t"), theirs.get());
  // Acquiring again shares the listed type.
  Held<TOraType> again(Type("EMP_T"));
  EXPECT_EQ(again.get(), mine.get());
}

// Attribute paths through embedded objects and collections, typed access
// with its conversions and refusals, and the record-store forms.
TEST_F(OraObjects, AttributesByPath) {
  Held<TOraType> type(Type("PERSON_T"));
  Held<TOraObject> person(new TOraObject(type.get()));
  EXPECT_TRUE(person->GetIsNull());  // no instance before the first use
  person->SetAttrAsString("name", "Олена");
  EXPECT_FALSE(person->GetIsNull());
  person->SetAttrAsInteger("AGE", 42);
  EXPECT_EQ(person->GetAttrAsString("NAME"), "Олена");
  EXPECT_EQ(person->GetAttrAsInteger("age"), 42);
  EXPECT_DOUBLE_EQ(person->GetAttrAsFloat("AGE"), 42.0);

  // A null embedded object: its attributes read null; setting one makes
  // it exist with the others null (inline and by pointer alike).
  EXPECT_TRUE(person->GetAttrIsNull("ADDRESS.CITY"));
  EXPECT_TRUE(person->GetAttrIsNull("HOME.STREET"));
  person->SetAttrAsString("ADDRESS.CITY", "Lviv");
  person->SetAttrAsFloat("HOME.HOUSE", 12.5);
  EXPECT_FALSE(person->GetAttrIsNull("ADDRESS"));
  EXPECT_EQ(person->GetAttrAsString("ADDRESS.CITY"), "Lviv");
  EXPECT_TRUE(person->GetAttrIsNull("ADDRESS.ZIP"));
  EXPECT_EQ(person->GetAttrAsInteger("ADDRESS.ZIP"), 0);
  EXPECT_FALSE(person->GetAttrIsNull("HOME"));
  EXPECT_DOUBLE_EQ(person->GetAttrAsFloat("HOME.HOUSE"), 12.5);
  EXPECT_TRUE(person->GetAttrIsNull("HOME.STREET"));

  // PHONES[3] on a collection of one element appends nulls up to it.
  person->SetAttrAsString("PHONES[0]", "100");
  person->SetAttrAsString("PHONES[3]", "103");
  TOraArray* phones = person->GetAttrAsArray("PHONES");
  EXPECT_EQ(phones->GetSize(), 4);
  EXPECT_EQ(person->GetAttrAsString("PHONES[3]"), "103");
  EXPECT_TRUE(person->GetAttrIsNull("PHONES[1]"));
  EXPECT_TRUE(phones->GetItemIsNull(2));
  EXPECT_EQ(phones->GetItemAsString(0), "100");

  // The record-store forms: text cut to the attribute's length, dates in
  // milliseconds, no source for null.
  Held<TOraType> empType(Type("EMP_T"));
  Held<TOraObject> emp(new TOraObject(empType.get()));
  std::string longName(25, 'x');
  emp->SetAttributeValue("NAME", longName.c_str());
  double salary = 1234.5;
  emp->SetAttributeValue("SALARY", &salary);
  TDateTime hired = EncodeDateTime(2004, 2, 29, 13, 14, 15, 0);
  double msecs = static_cast<double>(TimeStampToMSecs(DateTimeToTimeStamp(hired)));
  emp->SetAttributeValue("HIRED", &msecs);
  char text[128] = {};
  bool isNull = true;
  emp->GetAttributeValue("NAME", text, isNull);
  EXPECT_FALSE(isNull);
  EXPECT_EQ(std::string(text), std::string(20, 'x'));
  double readSalary = 0, readMsecs = 0;
  emp->GetAttributeValue("SALARY", &readSalary, isNull);
  EXPECT_DOUBLE_EQ(readSalary, 1234.5);
  emp->GetAttributeValue("HIRED", &readMsecs, isNull);
  EXPECT_DOUBLE_EQ(readMsecs, msecs);
  EXPECT_DOUBLE_EQ(emp->GetAttrAsDateTime("HIRED"), hired);
  emp->SetAttributeValue("SALARY", nullptr);
  emp->GetAttributeValue("SALARY", &readSalary, isNull);
  EXPECT_TRUE(isNull);

  // Refusals.
  EXPECT_RAISES(Exception, person->GetAttrIsNull("PHONES[1"), "Invalid attribute name");
  EXPECT_RAISES(Exception, person->GetAttrIsNull("NOPE"), "Invalid attribute name");
  EXPECT_RAISES(Exception, person->SetAttrAsString("NAME.X", "a"), "Invalid attribute name");
  EXPECT_RAISES(EConvertError, person->SetAttrAsString("AGE", "x"), "Cannot convert type to OCIString");
  EXPECT_RAISES(EConvertError, person->GetAttrAsInteger("NAME"), "Cannot convert type to OCINumber");
  EXPECT_RAISES(EConvertError, person->GetAttrAsDateTime("NAME"), "Cannot convert type to OCIDate");
  EXPECT_RAISES(EConvertError, person->GetAttrAsObject("NAME"), "Cannot convert type to Object");
  EXPECT_RAISES(EConvertError, person->GetAttrAsObject("PHONES"), "Cannot convert type to Object");
  // An element past a VARRAY's limit is refused through a path too, and the
  // collection keeps the elements it had.
  int32_t phonesBefore = person->GetAttrAsArray("PHONES")->GetSize();
  EXPECT_RAISES(Exception, person->SetAttrAsString("PHONES[10]", "eleven"),
                "Index 10 is beyond the maximum size 10 of TEST.PHONES_T");
  EXPECT_EQ(person->GetAttrAsArray("PHONES")->GetSize(), phonesBefore);
  EXPECT_RAISES(Exception, person->SetAttrAsString("PHONES[-1]", "x"), "Invalid attribute name");
}

// VARRAYs and nested tables as value objects.
TEST_F(OraObjects, CollectionsGrowAndConvert) {
  Held<TOraType> phonesType(Type("PHONES_T"));
  Held<TOraArray> phones(new TOraArray(phonesType.get()));
  EXPECT_EQ(phones->GetSize(), 0);
  phones->SetItemAsString(5, "five");
  EXPECT_EQ(phones->GetSize(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(phones->GetItemIsNull(i)) << i;
  EXPECT_EQ(phones->GetItemAsString(5), "five");
  EXPECT_EQ(phones->GetItemAsString(9), "");
  EXPECT_EQ(phones->GetSize(), 6);  // reading past the end does not grow it
  phones->SetItemIsNull(5, true);
  EXPECT_TRUE(phones->GetItemIsNull(5));
  phones->SetItemIsNull(5, false);
  EXPECT_EQ(phones->GetItemAsString(5), "five");
  EXPECT_RAISES(EConvertError, phones->GetItemAsInteger(0), "Cannot convert type to Integer");
  EXPECT_RAISES(EConvertError, phones->SetItemAsDateTime(0, 1.0), "Cannot convert type to Date");
  EXPECT_RAISES(Exception, phones->SetItemAsString(10, "eleven"), "Index 10 is beyond the maximum size 10 of PHONES_T");
  EXPECT_EQ(phones->GetSize(), 6);

  Held<TOraArray> copy(new TOraArray(phonesType.get()));
  copy->AssignObject(phones.get());
  EXPECT_EQ(copy->GetSize(), 6);
  EXPECT_EQ(copy->GetItemAsString(5), "five");

  Held<TOraType> countsType(Type("COUNTS_T"));
  Held<TOraNestTable> counts(new TOraNestTable(countsType.get()));
  for (int i = 0; i < 3; ++i) counts->SetItemAsInteger(i, (i + 1) * 10);
  EXPECT_EQ(counts->GetItemAsInteger(7), 0);
  EXPECT_EQ(counts->GetSize(), 3);
  counts->DeleteItem(1);
  EXPECT_EQ(counts->GetSize(), 2);
  EXPECT_EQ(counts->GetItemAsInteger(2), 30);
  EXPECT_FALSE(counts->GetItemIsNull(1));  // a deleted element is no element
  EXPECT_EQ(OraErrorCode([&] { counts->DeleteItem(1); }), 22160);

  Held<TOraType> daysType(Type("DAYS_T"));
  Held<TOraArray> days(new TOraArray(daysType.get()));
  TDateTime when = EncodeDateTime(1999, 12, 31, 23, 59, 58, 0);
  days->SetItemAsDateTime(0, when);
  EXPECT_DOUBLE_EQ(days->GetItemAsDateTime(0), when);
  EXPECT_EQ(days->GetItemAsDateTime(1), 0);

  // Elements that are objects come as objects the collection holds.
  Held<TOraType> staffType(Type("STAFF_T"));
  Held<TOraNestTable> staff(new TOraNestTable(staffType.get()));
  TOraObject* first = staff->GetItemAsObject(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(staff->GetSize(), 1);
  first->SetAttrAsString("NAME", "Ann");
  Held<TOraType> empType(Type("EMP_T"));
  Held<TOraObject> bob(new TOraObject(empType.get()));
  bob->SetAttrAsString("NAME", "Bob");
  staff->SetItemAsObject(1, bob.get());
  EXPECT_EQ(staff->GetItemAsObject(1)->GetAttrAsString("NAME"), "Bob");
  EXPECT_EQ(staff->GetItemAsObject(0)->GetAttrAsString("NAME"), "Ann");
  EXPECT_RAISES(EConvertError, staff->GetItemAsString(0), "Cannot convert type to String");
}

// Objects and collections written into a table through object binds and
// read back through object defines into value objects.
TEST_F(OraObjects, ValuesRoundTripThroughATable) {
  Exec("CREATE TABLE people (id NUMBER, who person_t, staff staff_t) NESTED TABLE staff STORE AS staff_store");
  Held<TOraType> personType(Type("PERSON_T"));
  Held<TOraType> staffType(Type("STAFF_T"));
  Held<TOraObject> person(new TOraObject(personType.get()));
  person->SetAttrAsString("NAME", "Тарас");
  person->SetAttrAsString("ADDRESS.CITY", "Kyiv");
  person->SetAttrAsString("PHONES[1]", "222");
  Held<TOraNestTable> staff(new TOraNestTable(staffType.get()));
  staff->GetItemAsObject(0)->SetAttrAsFloat("SALARY", 99.5);
  {
    TOCIStatement insert(*db, "INSERT INTO people VALUES (1, :who, :staff)");
    insert.BindObject(":who", personType->TDO(), person->GetInstanceAddress(), person->GetIndicatorAddress());
    insert.BindObject(":staff", staffType->TDO(), staff->GetInstanceAddress(), staff->GetIndicatorAddress());
    insert.Execute();
  }
  Exec("INSERT INTO people (id) VALUES (2)");

  Held<TOraObject> who(new TOraObject(personType.get()));
  who->SetSvcCtxAndAlloc(Svc());
  Held<TOraNestTable> team(new TOraNestTable(staffType.get()));
  team->SetSvcCtxAndAlloc(Svc());
  void* instance = who->GetInstance();
  TOCIStatement query(*db, "SELECT who, staff FROM people ORDER BY id");
  query.Execute(0);
  query.DefineObject(1, personType->TDO(), who->GetInstanceAddress(), who->GetIndicatorAddress());
  query.DefineObject(2, staffType->TDO(), team->GetInstanceAddress(), team->GetIndicatorAddress());
  ASSERT_TRUE(query.Fetch());
  EXPECT_EQ(who->GetInstance(), instance);  // the define filled the object's own instance
  EXPECT_FALSE(who->GetIsNull());
  EXPECT_EQ(who->GetAttrAsString("NAME"), "Тарас");
  EXPECT_EQ(who->GetAttrAsString("ADDRESS.CITY"), "Kyiv");
  EXPECT_TRUE(who->GetAttrIsNull("HOME"));
  EXPECT_TRUE(who->GetAttrIsNull("PHONES[0]"));
  EXPECT_EQ(who->GetAttrAsString("PHONES[1]"), "222");
  EXPECT_EQ(team->GetSize(), 1);
  EXPECT_DOUBLE_EQ(team->GetItemAsObject(0)->GetAttrAsFloat("SALARY"), 99.5);
  ASSERT_TRUE(query.Fetch());
  EXPECT_TRUE(who->GetIsNull());
  EXPECT_EQ(team->GetSize(), 0);
}

// XMLTYPE values: texts sent through a temporary string or LOB, read back
// through the stream in pieces; malformed text is refused by the server.
TEST_F(OraObjects, XmlValuesRoundTrip) {
  Exec("CREATE TABLE docs (id NUMBER, doc XMLTYPE)");
  Exec("INSERT INTO docs VALUES (1, XMLTYPE('<a x=\"1\">text &amp; more</a>'))");
  EXPECT_EQ(OraErrorCode([&] { Exec("INSERT INTO docs VALUES (2, XMLTYPE('<a><b></a>'))"); }), 31011);
  EXPECT_EQ(Rows("SELECT count(*) FROM docs"), (TRows{{"1"}}));
  Held<TOraType> xmlType(Type("SYS.XMLTYPE"));
  EXPECT_EQ(xmlType->DataType, dtXML);
  Held<TOraType> emp(Type("EMP_T"));
  EXPECT_RAISES(Exception, TOraXML(emp.get()), "Type of object must be XML");

  Held<TOraXML> first(new TOraXML(xmlType.get()));
  first->SetSvcCtxAndAlloc(Svc());
  EXPECT_TRUE(first->GetIsNull());
  {
    TOCIStatement query(*db, "SELECT doc FROM docs WHERE id = 1");
    query.Execute(0);
    query.DefineObject(1, xmlType->TDO(), first->GetInstanceAddress(), first->GetIndicatorAddress());
    ASSERT_TRUE(query.Fetch());
  }
  EXPECT_FALSE(first->GetIsNull());
  EXPECT_EQ(first->GetAsString(), "<a x=\"1\">text &amp; more</a>");

  // At the string limit, one over it, and over one stream piece.
  for (size_t size : {size_t{4000}, size_t{4001}, size_t{70000}}) {
    SCOPED_TRACE(size);
    std::string text = "<d>" + std::string(size - 7, 'x') + "</d>";
    Held<TOraXML> xml(new TOraXML(xmlType.get()));
    xml->SetSvcCtx(Svc());
    xml->SetAsString(text);
    xml->AllocObject();
    int32_t id = static_cast<int32_t>(size);
    {
      TOCIStatement insert(*db, "INSERT INTO docs VALUES (:id, :doc)");
      insert.Bind(":id", &id, sizeof id, SQLT_INT);
      insert.BindObject(":doc", xmlType->TDO(), xml->GetInstanceAddress(), xml->GetIndicatorAddress());
      insert.Execute();
    }
    Held<TOraXML> back(new TOraXML(xmlType.get()));
    back->SetSvcCtxAndAlloc(Svc());
    TOCIStatement query(*db, "SELECT doc FROM docs WHERE id = :id");
    query.Bind(":id", &id, sizeof id, SQLT_INT);
    query.Execute(0);
    query.DefineObject(1, xmlType->TDO(), back->GetInstanceAddress(), back->GetIndicatorAddress());
    ASSERT_TRUE(query.Fetch());
    EXPECT_EQ(back->GetAsString(), text);
  }
  // A text that is no document is refused when the value is made.
  Held<TOraXML> bad(new TOraXML(xmlType.get()));
  bad->SetSvcCtx(Svc());
  bad->SetAsString("<open>");
  EXPECT_EQ(OraErrorCode([&] { bad->AllocObject(); }), 31011);
}

// REFs to the rows of an object table: pinned on first use, written back
// with Flush; a REF whose row is gone pins nothing and reads as null.
TEST_F(OraObjects, RefsPinTheirRowsAndWriteThemBack) {
  Exec("CREATE TABLE emps OF emp_t");
  Exec("INSERT INTO emps VALUES ('Ann', 1000, NULL)");
  Exec("INSERT INTO emps VALUES ('Bob', 2000, NULL)");
  Exec("CREATE TABLE depts (id NUMBER, boss REF emp_t)");
  Exec("INSERT INTO depts SELECT 1, REF(e) FROM emps e WHERE e.name = 'Ann'");
  Exec("INSERT INTO depts SELECT 2, REF(e) FROM emps e WHERE e.name = 'Bob'");
  Exec("INSERT INTO depts VALUES (3, NULL)");
  EXPECT_EQ(OraErrorCode([&] { Exec("INSERT INTO depts SELECT 4, REF(d) FROM depts d"); }), 22806);
  EXPECT_EQ(OraErrorCode([&] { Exec("INSERT INTO depts VALUES (5, 'Ann')"); }), 932);

  Held<TOraType> emp(Type("EMP_T"));
  Held<TOraRef> boss(static_cast<TOraRef*>(NewObjectValue(dtReference, emp.get(), Svc())));
  EXPECT_TRUE(boss->GetIsNull());
  TOCIStatement query(*db, "SELECT boss FROM depts ORDER BY id");
  query.Execute(0);
  query.DefineObject(1, emp->TDO(), reinterpret_cast<void**>(boss->GetOCIRefAddress()), nullptr, SQLT_REF);
  ASSERT_TRUE(query.Fetch());
  EXPECT_FALSE(boss->GetIsNull());
  EXPECT_FALSE(boss->GetAsHex().empty());
  EXPECT_EQ(boss->GetAttrAsString("NAME"), "Ann");
  boss->SetAttrAsFloat("SALARY", 1500);
  boss->Flush();
  EXPECT_EQ(Rows("SELECT salary FROM emps WHERE name = 'Ann'"), (TRows{{"1500"}}));

  // A REF attribute of an object is a child that pins its own object.
  Exec("CREATE TYPE unit_t AS OBJECT (title VARCHAR2(20), boss REF emp_t)");
  Exec("CREATE TABLE units (u unit_t)");
  Exec("INSERT INTO units SELECT unit_t('Sales', REF(e)) FROM emps e WHERE e.name = 'Ann'");
  Held<TOraType> unitType(Type("UNIT_T"));
  EXPECT_EQ(unitType->GetAttribute(1)->DataType, dtReference);
  Held<TOraObject> unit(new TOraObject(unitType.get()));
  unit->SetSvcCtxAndAlloc(Svc());
  {
    TOCIStatement units(*db, "SELECT u FROM units");
    units.Execute(0);
    units.DefineObject(1, unitType->TDO(), unit->GetInstanceAddress(), unit->GetIndicatorAddress());
    ASSERT_TRUE(units.Fetch());
  }
  auto* unitBoss = dynamic_cast<TOraRef*>(unit->GetAttrAsChild("BOSS"));
  ASSERT_NE(unitBoss, nullptr);
  EXPECT_EQ(unitBoss->GetAttrAsString("NAME"), "Ann");
  EXPECT_DOUBLE_EQ(unitBoss->GetAttrAsFloat("SALARY"), 1500);

  // Any object over a pinned instance gives its REF, reads the latest row
  // again and deletes it; a value instance has no row.
  Held<TOraObject> same(new TOraObject(emp.get()));
  same->SetSvcCtx(Svc());
  same->SetAutoCreate(false);
  same->SetInstance(boss->GetInstance(), boss->GetIndicator());
  OCIEnv* env = OCIClient().SharedEnvironmentHandle;
  EXPECT_TRUE(OCI.OCIRefIsEqual(env, same->GetOCIRef(), boss->GetOCIRef()));
  Exec("UPDATE emps e SET e.salary = 1700 WHERE e.name = 'Ann'");
  same->Pin();
  EXPECT_NE(same->GetInstance(), boss->GetInstance());
  EXPECT_DOUBLE_EQ(same->GetAttrAsFloat("SALARY"), 1700);
  EXPECT_DOUBLE_EQ(boss->GetAttrAsFloat("SALARY"), 1500) << "the first pin keeps its version";
  Held<TOraObject> value(new TOraObject(emp.get()));
  value->SetSvcCtxAndAlloc(Svc());
  EXPECT_EQ(OraErrorCode([&] { value->GetOCIRef(); }), 21700);
  EXPECT_EQ(OraErrorCode([&] { value->MarkDelete(); }), 21560);
  same->MarkDelete();
  EXPECT_EQ(Rows("SELECT name FROM emps ORDER BY name"), (TRows{{"Ann"}, {"Bob"}})) << "nothing before the flush";
  same->Flush();
  EXPECT_EQ(Rows("SELECT name FROM emps ORDER BY name"), (TRows{{"Bob"}}));
  EXPECT_EQ(OraErrorCode([&] { same->GetOCIRef(); }), 21700) << "the instance stands for no row now";

  ASSERT_TRUE(query.Fetch());
  boss->FreeObject(true);  // the REF now names Bob's row
  Exec("DELETE FROM emps WHERE name = 'Bob'");
  boss->Pin();
  EXPECT_TRUE(boss->Invalid());
  EXPECT_TRUE(boss->GetIsNull());

  ASSERT_TRUE(query.Fetch());
  boss->SetIsNull(true);
  EXPECT_RAISES(Exception, boss->Pin(), "OCIRef is not assigned");
}

// Objects without a type, a session or the right kind of type refuse.
TEST_F(OraObjects, Guards) {
  Held<TOraObject> untyped(new TOraObject());
  EXPECT_RAISES(Exception, untyped->AllocObject(), "Type of object must be defined");
  EXPECT_RAISES(Exception, untyped->SetTypeName("EMP_T"), "OCISvcCtx is not defined");
  untyped->SetSvcCtxAndTypeName(Svc(), "EMP_T");
  EXPECT_NE(untyped->GetInstance(), nullptr);
  EXPECT_EQ(untyped->GetObjectType()->Name, "EMP_T");

  Held<TOraType> emp(Type("EMP_T"));
  Held<TOraArray> notArray(new TOraArray(emp.get()));
  EXPECT_RAISES(Exception, notArray->GetItemType(), "Type of object must be Array");
  Held<TOraType> phones(Type("PHONES_T"));
  Held<TOraNestTable> notTable(new TOraNestTable(phones.get()));
  EXPECT_RAISES(Exception, notTable->AllocObject(), "Type of object must be Table");
  Held<TOraObject> manual(new TOraObject(emp.get()));
  manual->SetAutoCreate(false);
  EXPECT_RAISES(Exception, manual->GetAttrIsNull("NAME"), "Object is not allocated");
}

}  // namespace
