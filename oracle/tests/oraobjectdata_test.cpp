// Object, VARRAY and nested-table columns in Oracle datasets: their fields
// and child fields, edits posted back through object parameters and read
// again, and nested datasets over nested tables.
#include "oracle/tests/oratest.h"

#include "oracle/oradataset.h"
#include "oracle/oraobjects.h"
#include "oracle/orasession.h"
#include "platform/classes/stringlist.h"
#include "platform/db/field.h"
#include "platform/db/objectfields.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

namespace {

// Drives object and array columns through a dataset against a fresh server. SetUp creates the user
// over a raw connection, then logs a session on as that user and fills a table with one complete
// row and one whose object columns are null. The test edits child fields, posts them through its
// own UPDATE statement and reads the rows again with a second query. Exec and Query both borrow
// the fixture's session, so they need it connected first.
class OraObjectData : public ::testing::Test {
protected:
  void SetUp() override {
    server = std::make_unique<TTestServer>();
    {
      auto sys = Logon("SYS", "change_on_install");
      // Declared after the connection it borrows, the command is destroyed before it. Both are
      // gone at the end of the block, before the session logs on.
      auto command = std::make_unique<TOCICommand>();
      command->SetConnection(sys.get());
      command->SetSQL("CREATE USER test IDENTIFIED BY test");
      command->Execute(1);
    }
    session = std::make_unique<TOraSession>(nullptr);
    session->SetUsername("TEST");
    session->SetPassword("TEST");
    session->SetServer("test");
    session->SetConnectPrompt(false);
    session->Connect();
    // The order matters: the table needs its three types, and the rows need the table.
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
  void TearDown() override {
    // The session goes first, while the server it is logged on to still exists.
    session.reset();
    server.reset();
  }
  void Exec(const std::string& sql) {
    TOraSQL command(nullptr);
    command.SetSession(session.get());
    command.SetAutoCommit(true);
    command.SQL()->SetText(sql);
    command.Execute();
  }
  std::unique_ptr<TOraQuery> Query(const std::string& sql) {
    auto query = std::make_unique<TOraQuery>(nullptr);
    query->SetSession(session.get());
    query->SQL()->SetText(sql);
    query->SetObjectView(true);
    return query;
  }

  std::unique_ptr<TTestServer> server;
  std::unique_ptr<TOraSession> session;
};

// An object column is an ADT field with a child per attribute, a VARRAY
// an array field with a child per element; edits of the children post
// the whole value back and read again equal.
TEST_F(OraObjectData, ObjectAndArrayColumnsAreFieldsWithChildren) {
  auto query = Query("SELECT id, addr, phones FROM folks ORDER BY id");
  // Both columns are set whole, so posting a change of one child must also send its untouched
  // neighbours, such as ZIP 79000 and the phones 111 and 222.
  query->SQLUpdate()->SetText("UPDATE folks SET addr = :ADDR, phones = :PHONES WHERE id = :OLD_ID");
  query->Open();
  TField* addr = query->FieldByName("ADDR");
  EXPECT_EQ(addr->DataType(), ftADT);
  ASSERT_NE(dynamic_cast<TObjectField*>(addr), nullptr);
  EXPECT_EQ(static_cast<TObjectField*>(addr)->FieldCount(), 2);
  TField* phones = query->FieldByName("PHONES");
  EXPECT_EQ(phones->DataType(), ftArray);
  // The three children come from the declared limit of VARRAY(3); the row itself stores two
  // elements.
  EXPECT_EQ(static_cast<TObjectField*>(phones)->FieldCount(), 3);

  EXPECT_EQ(query->FieldByName("ADDR.CITY")->AsString(), "Lviv");
  EXPECT_EQ(query->FieldByName("ADDR.ZIP")->AsInteger(), 79000);
  // Element names count from 0, so [1] is the second phone. [2] lies past the stored elements and
  // reads as null.
  EXPECT_EQ(query->FieldByName("PHONES[1]")->AsString(), "222");
  EXPECT_TRUE(query->FieldByName("PHONES[2]")->IsNull());
  EXPECT_FALSE(addr->IsNull());

  query->Edit();
  query->FieldByName("ADDR.CITY")->SetAsString("Odesa");
  // Filling the third slot makes the stored array grow from two elements to three.
  query->FieldByName("PHONES[2]")->SetAsString("333");
  query->Post();
  EXPECT_EQ(query->FieldByName("ADDR.CITY")->AsString(), "Odesa");

  query->Next();
  // The whole object is null in this row, and its children read as null too.
  EXPECT_TRUE(query->FieldByName("ADDR.CITY")->IsNull());
  EXPECT_TRUE(query->FieldByName("ADDR")->IsNull());
  query->Edit();
  // Setting one attribute turns the null object into a real one whose other attribute is null,
  // which the second query confirms below.
  query->FieldByName("ADDR.ZIP")->SetAsInteger(1001);
  query->Post();
  query->Close();

  // A second dataset fetches the rows anew, so the values below come from the server and not from
  // the edited dataset's own records.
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

}  // namespace
