// Text sizes count characters from the server's columns through the record
// store and the fields to the statements that write them back.
#include <gtest/gtest.h>

#include "dataaccess/components/daerror.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/classes/stringlist.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

using namespace tarnel::dataaccess;

namespace {

// Lines joined with CR LF, as a string list gives them.
std::string CrLfLines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Each test gets a fresh server table U with one full-width row, a dataset already open on it, and
// an update object whose statements carry the edits back.
class TextSizesTest : public TBackendTest {
protected:
  TextSizesTest() : Query(nullptr), Update(nullptr) {
    Server.AddTable("U", {{"ID", dtInt32, 4}, {"CITY", dtString, 10}});
    Server.AddRow("U", {Variant(1), Variant(kTen)});
    Query.SetConnection(Conn.get());
    Query.SQL()->SetText("SELECT * FROM U");
    // Posting an edit or an appended record goes through the texts set on Update below, so both
    // must be in place before a test calls Post.
    Query.SetUpdateObject(&Update);
    Update.ModifySQL()->SetText(CrLfLines({"UPDATE U", "SET CITY = :CITY", "WHERE ID = :OLD_ID"}));
    Update.InsertSQL()->SetText(CrLfLines({"INSERT INTO U (ID, CITY)", "VALUES (:ID, :CITY)"}));
    Query.Open();
  }
  // Looks into the server's table directly, past Query, so it shows what was really written. Rows
  // count from 0, and index 1 is CITY.
  std::string ServerCity(size_t row) { return VarToStr(Server.Table("U").Rows[row][1]); }

  // Ten Ukrainian letters: twenty bytes of UTF-8.
  static constexpr const char* kTen = "Житомирщин";
  // Declared before Update, so Update is destroyed first, while the dataset it is attached to
  // still exists.
  TTestDataSet Query;
  TTestUpdateSQL Update;
};

} // namespace

TEST_F(TextSizesTest, AColumnOfTenHoldsTenLettersEveryWay) {
  TField* city = Query.FieldByName("CITY");
  EXPECT_EQ(city->Size(), 10);
  EXPECT_EQ(city->AsString(), kTen);  // read whole from the server

  Query.Edit();
  // Nine letters take eighteen bytes: a limit of 10 counted in bytes would refuse them.
  city->SetAsString("Чернігівщ");
  Query.Post();
  EXPECT_EQ(ServerCity(0), "Чернігівщ");

  Query.Append();
  Query.FieldByName("ID")->SetAsInteger(2);
  city->SetAsString(kTen);
  Query.Post();
  EXPECT_EQ(ServerCity(1), kTen);
  EXPECT_EQ(city->AsString(), kTen);

  Query.Refresh();
  // Row 1 now holds the nine-letter value, so only the appended row with ID 2 can match.
  EXPECT_TRUE(Query.Locate("CITY", kTen, {}));
  EXPECT_EQ(Query.FieldByName("ID")->AsInteger(), 2);
}

TEST_F(TextSizesTest, ElevenLettersAreRefusedByTheFieldAndTheServer) {
  Query.Edit();
  try {
    Query.FieldByName("CITY")->SetAsString("Житомирщина");
    ADD_FAILURE() << "expected EDatabaseError";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Value of length 11 is too long for field 'CITY' of size 10"), std::string::npos)
        << e.Message();
  }
  // Drops the pending edit, so that the direct statement below meets the row unchanged.
  Query.Cancel();
  TTestSQL sql(nullptr);
  sql.SetConnection(Conn.get());
  // The literal stands in the statement itself and passes through no field, which leaves the
  // length check to the server.
  sql.SQL()->SetText("UPDATE U SET CITY = 'Житомирщина' WHERE ID = 1");
  try {
    sql.Execute();
    ADD_FAILURE() << "expected EDAError";
  } catch (const EDAError& e) {
    EXPECT_EQ(e.ErrorCode(), kErrValueTooLarge);
    EXPECT_EQ(e.Message(), "Value too large for column CITY (actual: 11, maximum: 10)");
  }
  // Neither refusal may leave a partial or shortened value behind.
  EXPECT_EQ(ServerCity(0), kTen);
}
