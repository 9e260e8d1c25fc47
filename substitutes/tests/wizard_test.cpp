// The wrapping wizard's whole database conversation against the demo
// schema, made with the calls and buffers the Oracle layer uses: logon,
// the list query per object type, the source query, wrapping with Wrap.exe
// and compiling the wrapped file, and a unit that compiles with errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ocitest.h"
#include "platform/win32.h"

namespace {

// Every test gets a fresh server with the demo schema, three units of it compiled from wrapped
// scripts, and one open session. The fixture's helpers drive OCI directly: a statement is
// prepared, bound, executed and described, then its columns are defined over local buffers that
// each fetch overwrites. What they return is turned into a script for Wrap.exe, the result is
// compiled through the same session, and the dictionary views then show whether the unit is valid,
// wrapped or in error. Binds and defines hold addresses, so their buffers must outlive the execute
// or the last fetch that uses them.
const char* const kListQuery =
    "SELECT   a.object_type, a.object_name, a.created, a.last_ddl_time,\n"
    "         a.TIMESTAMP, DECODE (INSTR (b.text, 'wrapped'), 0, 0, 1) AS wrap,\n"
    "         DECODE (a.status, 'VALID', 0, 'INVALID', 1, 2) AS status\n"
    "    FROM SYS.user_objects a, user_source b\n"
    "   WHERE a.object_name = b.NAME AND a.object_type = b.TYPE AND b.line = 1\n"
    "        AND  a.object_type = :OBJECT_TYPE\n"
    "        AND  DECODE (INSTR (b.text, 'wrapped'), 0, 0, 1)<>1\n"
    "        AND a.status='VALID'\n"
    "ORDER BY a.object_name, a.object_type";

// Line order matters because the rows are joined into a script again. NAME and TYPE are both
// needed: a package and its body share one name and differ only in type.
const char* const kSourceQuery =
    "SELECT Text\n"
    "    FROM user_source b\n"
    "   WHERE b.NAME=:NAME AND b.TYPE=:TYPE\n"
    "ORDER BY b.Line";

// The field widths are part of the contract with OCI: AttrGet writes through an untyped pointer,
// so a field narrower than its attribute would let the call overwrite its neighbour.
struct Column {
  std::string name;
  ub2 type = 0;
  ub2 size = 0;
  sb2 precision = 0;
  sb1 scale = 0;
  ub1 nullable = 0;
};

// Reads the select list from an executed statement, so it works after a describe-only execute as
// well as after a full one. Without such an execute there is no parameter count to read.
std::vector<Column> Describe(Connection& c, OCIStmt* stmt) {
  const OciApi& oci = Oci();
  ub4 count = 0;
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, c.err);
  std::vector<Column> columns;
  // Parameter positions in OCI start at 1, hence the inclusive upper bound; position 0 is not a
  // column.
  for (ub4 i = 1; i <= count; ++i) {
    void* param = nullptr;
    EXPECT_EQ(oci.ParamGet(stmt, OCI_HTYPE_STMT, c.err, &param, i), OCI_SUCCESS);
    Column col;
    OraText* name = nullptr;
    ub4 length = 0;
    oci.AttrGet(param, OCI_DTYPE_PARAM, &name, &length, OCI_ATTR_NAME, c.err);
    // The name comes back as a pointer and a length with no promise of a terminating zero. It is
    // copied here because the memory belongs to the descriptor side, which is released at the end
    // of the pass.
    col.name.assign(reinterpret_cast<char*>(name), length);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &col.type, nullptr, OCI_ATTR_DATA_TYPE, c.err);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &col.size, nullptr, OCI_ATTR_DATA_SIZE, c.err);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &col.precision, nullptr, OCI_ATTR_PRECISION, c.err);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &col.scale, nullptr, OCI_ATTR_SCALE, c.err);
    oci.AttrGet(param, OCI_DTYPE_PARAM, &col.nullable, nullptr, OCI_ATTR_IS_NULL, c.err);
    // ParamGet hands out a new descriptor for each column, so one is freed per pass.
    oci.DescriptorFree(param, OCI_DTYPE_PARAM);
    columns.push_back(col);
  }
  return columns;
}

// One fetched row of the list query in the layout of a record buffer:
// every value at its offset, the indicators after the values.
struct ListRecord {
  // Text members have one byte more than the described column size, 18 + 1 here and 128 + 1 for
  // the name, because SQLT_STR writes a terminating zero.
  char objectType[19];
  char objectName[129];
  // Oracle's internal DATE format takes exactly seven bytes and has no terminator, so these two
  // members must not be read as strings.
  ub1 created[7];
  ub1 lastDdl[7];
  char timestamp[20];
  // The values before this member take 19 + 129 + 7 + 7 + 20 = 182 bytes, so with eight-byte
  // alignment it starts at offset 184. The array fetch takes its stride from sizeof, which
  // includes such padding.
  double wrap;
  double status;
  // One indicator per column, in select-list order; -1 marks a NULL and 0 a complete value.
  sb2 indicators[7];
};

class WizardConversation : public ::testing::Test {
protected:
  // Order matters: the schema has to exist before wrapped units replace parts of it, and the
  // session opens last, when the units are in place. A failed ASSERT here makes GoogleTest skip
  // the test body but still call TearDown.
  void SetUp() override {
    server = std::make_unique<TempServer>();
    std::string errors;
    ASSERT_NO_FATAL_FAILURE(server->LoadDemoSchema(errors));
    // The unit left unfinished is reported, and the run goes on.
    EXPECT_NE(errors.find("ORA-24344"), std::string::npos) << errors;
    CreateDirectoryW((server->Folder() + L"\\wrapped").c_str(), nullptr);
    for (const wchar_t* unit : {L"calc_bonus", L"rebuild_totals", L"security_pkg_body"}) {
      std::string script = ReadFileAt(ProgramFolder() + L"\\demo\\wrapped\\" + unit + L".sql");
      server->WriteFile(std::wstring(L"wrapped\\") + unit + L".sql", script);
      // Wrap.exe is started inside the subfolder, so the bare file name resolves there and the
      // .plb lands beside its script. The next step runs without that folder argument and
      // therefore names the subfolder in the path.
      ASSERT_EQ(server->Run(L"Wrap.exe", std::wstring(L"iname=") + unit + L".sql", &errors,
                            server->Folder() + L"\\wrapped"),
                0)
          << errors;
      ASSERT_EQ(server->Run(L"ocisql.exe", std::wstring(L"ODB/qzvkrul@odb wrapped\\") + unit + L".plb", &errors), 0)
          << errors;
    }
    session = std::make_unique<Connection>("ODB", "qzvkrul", "odb");
    ASSERT_EQ(session->LogonStatus(), OCI_SUCCESS) << session->Error();
  }

  // The session goes first so that it logs off while its server still exists. Both resets are
  // harmless on null pointers, which matters when SetUp stopped early.
  void TearDown() override {
    session.reset();
    server.reset();
  }

  // The list query as the layer runs it: bind, describe-only execute,
  // execute, array defines over record buffers, fetches of 25 rows.
  std::vector<std::string> List(const std::string& objectType, std::vector<Column>* described = nullptr) {
    const OciApi& oci = Oci();
    Connection& c = *session;
    OCIStmt* stmt = c.Prepare(kListQuery);
    ub2 type = 0;
    oci.AttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, c.err);
    EXPECT_EQ(type, OCI_STMT_SELECT);
    // Room for a type name of up to 40 characters and its zero. The copy below takes the zero
    // along and does not check the length, so a longer argument would overrun the array.
    char value[41] = {0};
    std::memcpy(value, objectType.c_str(), objectType.size() + 1);
    sb2 indicator = 0;
    OCIBind* bind = nullptr;
    // The placeholder is named without its colon here, while Source passes the colon; OCI accepts
    // both, as long as the length counts the characters given (11 here, 5 there). The value is
    // read at execute time, not now.
    EXPECT_EQ(oci.BindByName(stmt, &bind, c.err, reinterpret_cast<const OraText*>("OBJECT_TYPE"), 11, value,
                             static_cast<sb4>(objectType.size() + 1), SQLT_STR, &indicator, nullptr, nullptr, 0,
                             nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << c.Error();
    // Describing first tells the caller names, types and sizes before any row is produced. Zero
    // iterations are right for a SELECT in both executes: no rows are fetched as part of the call,
    // so defines can follow later.
    EXPECT_EQ(oci.StmtExecute(c.svc, stmt, c.err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS) << c.Error();
    if (described) *described = Describe(c, stmt);
    EXPECT_EQ(oci.StmtExecute(c.svc, stmt, c.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << c.Error();

    // The block size must be at least the row count asked of each fetch, 25, or the fetch would
    // write past the vector. It must not be resized once the defines hold its addresses.
    std::vector<ListRecord> block(25);
    const ub4 skip = sizeof(ListRecord);
    struct Place {
      void* value;
      sb4 size;
      ub2 type;
    };
    // Only the first record's addresses are given to OCI; row n of a fetch is found by adding n
    // times the stride to each of them.
    ListRecord& r = block[0];
    // Listed in select-list order, since the index plus one becomes the define position. NUMBER
    // columns are converted to eight-byte doubles by SQLT_FLT.
    Place places[7] = {{r.objectType, sizeof r.objectType, SQLT_STR}, {r.objectName, sizeof r.objectName, SQLT_STR},
                       {r.created, 7, SQLT_DAT},                       {r.lastDdl, 7, SQLT_DAT},
                       {r.timestamp, sizeof r.timestamp, SQLT_STR},     {&r.wrap, 8, SQLT_FLT},
                       {&r.status, 8, SQLT_FLT}};
    for (ub4 i = 0; i < 7; ++i) {
      OCIDefine* d = nullptr;
      EXPECT_EQ(oci.DefineByPos(stmt, &d, c.err, i + 1, places[i].value, places[i].size, places[i].type,
                                &r.indicators[i], nullptr, nullptr, OCI_DEFAULT),
                OCI_SUCCESS);
      // The same stride serves values and indicators because both lie inside the record. Without
      // this call OCI would treat each column as a packed array and spread the rows over the wrong
      // members. The two zeros belong to the length and return-code arrays, which are not used.
      EXPECT_EQ(oci.DefineArrayOfStruct(d, c.err, skip, skip, 0, 0), OCI_SUCCESS);
    }
    std::vector<std::string> names;
    ub4 previousCount = 0;
    while (true) {
      sword rc = oci.StmtFetch(stmt, c.err, 25, OCI_FETCH_NEXT, OCI_DEFAULT);
      // NO_DATA is a normal outcome: it is returned when fewer than 25 rows were left, and those
      // rows are still in the block.
      EXPECT_TRUE(rc == OCI_SUCCESS || rc == OCI_NO_DATA) << c.Error();
      ub4 count = 0;
      oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, c.err);
      // The row count attribute is cumulative, so the difference is what this fetch delivered.
      // With 30 rows the first pass sees 25 - 0 = 25 and the second 30 - 25 = 5; with exactly 25,
      // the second pass sees 0.
      for (ub4 i = 0; i < count - previousCount; ++i) {
        EXPECT_STREQ(block[i].objectType, objectType.c_str());
        EXPECT_EQ(block[i].wrap, 0);
        EXPECT_EQ(block[i].status, 0);
        EXPECT_EQ(block[i].indicators[2], 0);
        EXPECT_GE(block[i].created[0], 119);  // a date of this century
        names.push_back(block[i].objectName);
      }
      previousCount = count;
      // The exit comes after the rows are copied, since the last partial block arrives together
      // with NO_DATA. Leaving earlier would lose all five procedures of the demo schema, which fit
      // into one fetch.
      if (rc != OCI_SUCCESS) break;
    }
    return names;
  }

  // Returns the stored text of one unit, one element per source line. Name and type must be in the
  // dictionary's capitals; an unknown unit gives an empty vector, not an error.
  std::vector<std::string> Source(const std::string& name, const std::string& type) {
    const OciApi& oci = Oci();
    Connection& c = *session;
    OCIStmt* stmt = c.Prepare(kSourceQuery);
    OCIBind* b1 = nullptr;
    OCIBind* b2 = nullptr;
    // The strings are bound in place, without a copy. The const_cast satisfies OCI's signature; a
    // bind in a SELECT is input only. Size + 1 includes the zero that c_str() guarantees.
    EXPECT_EQ(oci.BindByName(stmt, &b1, c.err, reinterpret_cast<const OraText*>(":NAME"), 5, const_cast<char*>(name.c_str()),
                             static_cast<sb4>(name.size() + 1), SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(oci.BindByName(stmt, &b2, c.err, reinterpret_cast<const OraText*>(":TYPE"), 5, const_cast<char*>(type.c_str()),
                             static_cast<sb4>(type.size() + 1), SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(oci.StmtExecute(c.svc, stmt, c.err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << c.Error();
    std::vector<Column> columns = Describe(c, stmt);
    EXPECT_EQ(columns.size(), 1u);
    // The query says Text, but an unquoted identifier is reported in capitals.
    EXPECT_EQ(columns[0].name, "TEXT");
    EXPECT_EQ(columns[0].size, 4000);
    // 4000 bytes for the longest value the column can hold plus the zero that SQLT_STR adds.
    std::vector<char> text(4001);
    sb2 indicator = 0;
    OCIDefine* d = nullptr;
    oci.DefineByPos(stmt, &d, c.err, 1, text.data(), 4001, SQLT_STR, &indicator, nullptr, nullptr, OCI_DEFAULT);
    std::vector<std::string> lines;
    while (oci.StmtFetch(stmt, c.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) lines.push_back(text.data());
    // Fetching one row at a time means NO_DATA never carries a row, so the loop can stop on it
    // without losing a line, unlike the block fetch in List.
    return lines;
  }

  std::unique_ptr<TempServer> server;
  std::unique_ptr<Connection> session;
};

TEST_F(WizardConversation, ListsValidReadableUnitsByNameAndWrapsThemAway) {
  std::vector<Column> columns;
  std::vector<std::string> procedures = List("PROCEDURE", &columns);
  // Wrapped (REBUILD_TOTALS) and invalid (DEPARTMENT_REPORT) units are not listed.
  EXPECT_EQ(procedures, (std::vector<std::string>{"ARCHIVE_AUDIT", "FIRE_EMPLOYEE", "HIRE_EMPLOYEE", "LOG_EVENT",
                                                   "RAISE_SALARY"}));
  EXPECT_EQ(List("FUNCTION"),
            (std::vector<std::string>{"DAYS_EMPLOYED", "EMPLOYEE_COUNT", "FORMAT_NAME", "GET_DEPT_NAME"}));
  EXPECT_EQ(List("PACKAGE BODY"), (std::vector<std::string>{"HR_UTIL", "PAYROLL"}));

  // Types are Oracle's codes: 1 is VARCHAR2, 12 is DATE and 2 is NUMBER. A NUMBER is described
  // with its internal maximum of 22 bytes, although List fetches it into 8.
  struct Expected {
    const char* name;
    ub2 type;
    ub2 size;
  };
  const Expected expected[] = {{"OBJECT_TYPE", 1, 18}, {"OBJECT_NAME", 1, 128}, {"CREATED", 12, 7},
                               {"LAST_DDL_TIME", 12, 7}, {"TIMESTAMP", 1, 19},  {"WRAP", 2, 22},
                               {"STATUS", 2, 22}};
  ASSERT_EQ(columns.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(columns[i].name, expected[i].name);
    EXPECT_EQ(columns[i].type, expected[i].type);
    EXPECT_EQ(columns[i].size, expected[i].size);
  }

  // The source comes line by line, each line with its line feed.
  std::vector<std::string> source = Source("FORMAT_NAME", "FUNCTION");
  ASSERT_EQ(source.size(), 8u);
  EXPECT_EQ(source[0], "FUNCTION format_name (p_first IN VARCHAR2, p_last IN VARCHAR2) RETURN VARCHAR2 IS\n");
  // The final line has no line feed, so the script builder below cannot rely on finding one in
  // each line.
  EXPECT_EQ(source[7], "END format_name;");

  // The wizard's script: line feeds removed, the first line prefixed, CR LF
  // line ends; then Wrap.exe in the script's folder.
  std::string script;
  for (size_t i = 0; i < source.size(); ++i) {
    std::string line = source[i];
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    // The dictionary stores the unit from its type keyword on, so the prefix is what makes the
    // text executable again. It goes on the first line only.
    script += (i == 0 ? "CREATE OR REPLACE " : "") + line + "\r\n";
  }
  CreateDirectoryW((server->Folder() + L"\\FUNCTION").c_str(), nullptr);
  server->WriteFile(L"FUNCTION\\FORMAT_NAME.sql", script);
  std::string errors;
  ASSERT_EQ(server->Run(L"Wrap.exe", L"iName=FORMAT_NAME.sql ", &errors, server->Folder() + L"\\FUNCTION"), 0) << errors;
  std::string wrapped = server->ReadFile(L"FUNCTION\\FORMAT_NAME.plb");
  ASSERT_NE(wrapped.find("wrapped"), std::string::npos);
  EXPECT_EQ(wrapped.find("UPPER(p_last)"), std::string::npos) << "the source is readable in the wrapped file";

  // Executed as the layer sends it: CR LF turned into LF, auto-commit.
  std::string text;
  for (size_t i = 0; i < wrapped.size(); ++i)
    if (!(wrapped[i] == '\r' && i + 1 < wrapped.size() && wrapped[i + 1] == '\n')) text += wrapped[i];
  // The converted text goes back as one statement. The auto-commit mode is what the check through
  // a second connection below depends on.
  ASSERT_EQ(session->Exec(text, OCI_COMMIT_ON_SUCCESS), OCI_SUCCESS) << session->Error();

  // FORMAT_NAME is gone from the list. The status query that follows shows it is still VALID, so
  // the wrapped filter removed it and not the status filter.
  EXPECT_EQ(List("FUNCTION"), (std::vector<std::string>{"DAYS_EMPLOYED", "EMPLOYEE_COUNT", "GET_DEPT_NAME"}));
  auto rows = session->Rows("SELECT status FROM user_objects WHERE object_name = 'FORMAT_NAME'");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"VALID"}}));
  // Another session sees the change at once: it was committed.
  Connection other("ODB", "qzvkrul", "odb");
  rows = other.Rows("SELECT text FROM user_source WHERE name = 'FORMAT_NAME' AND line = 1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0][0].find("wrapped"), std::string::npos);
}

TEST_F(WizardConversation, UnitWithErrorsIsStoredInvalidWithItsErrors) {
  const char* unit =
      "CREATE OR REPLACE PROCEDURE broken_total IS\n"
      "  v NUMBER;\n"
      "BEGIN\n"
      "  v := 1\n"
      "  v := 2;\n"
      "END broken_total;";
  // The statement is missing the semicolon after `v := 1`. Creating such a unit is no failure for
  // OCI: it is stored and the call reports success with info, so a caller that tests only for
  // OCI_ERROR would miss it.
  EXPECT_EQ(session->Exec(unit), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(session->ErrorCode(), 24344);
  EXPECT_EQ(session->Error(), "ORA-24344: success with compilation error");
  auto errors = session->Rows("SELECT line, position, text FROM user_errors WHERE name = 'BROKEN_TOTAL' ORDER BY sequence");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0][0], "5");
  EXPECT_EQ(errors[0][1], "3");
  EXPECT_EQ(errors[0][2].rfind("PLS-00103: Encountered the symbol \"V\"", 0), 0u) << errors[0][2];
  EXPECT_EQ(session->Rows("SELECT status FROM user_objects WHERE object_name = 'BROKEN_TOTAL'"),
            (std::vector<std::vector<std::string>>{{"INVALID"}}));
  // The count equals that of the untouched schema: BROKEN_TOTAL exists, but its INVALID status
  // keeps it out of the list.
  EXPECT_EQ(List("PROCEDURE").size(), 5u);

  // The compile-error listing block of the layer: line/position padded to
  // 8, the first text line, later lines indented by 10, CR line ends.
  const char* block =
      "declare\rCURSOR Cur IS\rSELECT Line,Position,Text\rFROM User_Errors\rWHERE Name = :Name and Type = :Type\r"
      "ORDER BY Sequence;\rRec User_Errors%ROWTYPE;\rStartPos INTEGER;\rEndPos INTEGER;\rbegin\r:Res := '';\r"
      "for Rec in Cur loop\r:Res := :Res || RPad(Rec.Line || '/' || Rec.Position, 8);\rStartPos := 1;\r"
      "EndPos := 1;\rwhile EndPos > 0 and StartPos <= Length(Rec.Text) loop\r"
      "EndPos := InStr(Rec.Text, Chr(10), StartPos);\rif EndPos > 0 then\rif EndPos <> StartPos then\r"
      "if StartPos > 1 then\r:Res := :Res || RPad(' ', 10);\rend if;\r"
      ":Res := :Res || LTrim(SubStr(Rec.Text, StartPos, EndPos - StartPos)) || Chr(13);\rend if;\relse\r"
      "if StartPos > 1 then\r:Res := :Res || RPad(' ', 10);\rend if;\r"
      ":Res := :Res || LTrim(SubStr(Rec.Text, StartPos)) || Chr(13);\rend if;\rStartPos := EndPos + 1;\r"
      "end loop;\rend loop;\rend;";
  // The block cuts each message at its line feeds. For 'A', a line feed and 'B', the first pass
  // finds EndPos 2 and adds A; StartPos becomes 3, InStr returns 0, and the rest, B, is added with
  // the indent before the zero ends the loop. Empty lines add nothing.
  const OciApi& oci = Oci();
  OCIStmt* stmt = session->Prepare(block);
  // The arrays are writable because OCI takes non-const buffers, and Res is really written. Its
  // 4000 bytes limit the listing, including the final zero.
  char res[4000] = {0}, name[] = "BROKEN_TOTAL", type[] = "PROCEDURE";
  sb2 resIndicator = 0;
  OCIBind* b[3] = {};
  oci.BindByName(stmt, &b[0], session->err, reinterpret_cast<const OraText*>("Res"), 3, res, sizeof res, SQLT_STR,
                 &resIndicator, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(stmt, &b[1], session->err, reinterpret_cast<const OraText*>("Name"), 4, name, sizeof name, SQLT_STR,
                 nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(stmt, &b[2], session->err, reinterpret_cast<const OraText*>("Type"), 4, type, sizeof type, SQLT_STR,
                 nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  // A PL/SQL block needs an iteration count of 1; the 0 used for the queries above would not run
  // it. The out value is in res once the call returns.
  ASSERT_EQ(oci.StmtExecute(session->svc, stmt, session->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << session->Error();
  std::string listing = res;
  // RPad fills '5/3' with five blanks to eight characters, which is why the message starts at a
  // fixed column.
  EXPECT_EQ(listing.rfind("5/3     PLS-00103: Encountered the symbol \"V\" when expecting one of the following:\r", 0), 0u)
      << listing;
  EXPECT_NE(listing.find("\r          * & = - + ;"), std::string::npos) << listing;
}

// The demo schema's units run and give what their source says, the
// wrapped ones exactly as their clear text.
TEST_F(WizardConversation, DemoUnitsRunClearAndWrapped) {
  using Rows = std::vector<std::vector<std::string>>;
  Connection& c = *session;
  // Covers a NULL first name, where the comma has to vanish too, and employee_count both with its
  // default argument and with a department.
  EXPECT_EQ(c.Rows("SELECT format_name('olena', 'koval'), format_name(NULL, 'lys'), get_dept_name(20), "
                   "employee_count(), employee_count(30) FROM dual"),
            (Rows{{"KOVAL, Olena", "LYS", "Research", "5", "1"}}))
      << c.Error();
  // The id comes out of the first call and feeds the second, so both run in one block.
  ASSERT_EQ(c.Exec("DECLARE id NUMBER; BEGIN hire_employee('anna', 'lys', 40, 1000, id); fire_employee(id); END;"),
            OCI_SUCCESS)
      << c.Error();
  // Firing keeps the row and sets its status to F. The count of 2 needs both log entries, the
  // second matched through the employee's own id.
  EXPECT_EQ(c.Rows("SELECT e.status, (SELECT COUNT(*) FROM audit_log a WHERE a.event_text IN "
                   "('Hired LYS, Anna', 'Fired ' || e.emp_id)) FROM employees e WHERE e.last_name = 'lys'"),
            (Rows{{"F", "2"}}));
  EXPECT_EQ(c.Exec("BEGIN fire_employee(-5); END;"), OCI_ERROR);
  EXPECT_EQ(c.Error(), "ORA-20001: No employee -5\nORA-06512: at \"ODB.FIRE_EMPLOYEE\", line 5\nORA-06512: at line 1");
  // calc_bonus is loaded wrapped.
  EXPECT_EQ(c.Rows("SELECT COUNT(*) FROM employees WHERE calc_bonus(emp_id) <> CASE WHEN TRUNC(SYSDATE - hire_date) > 1825 "
                   "THEN ROUND(salary * 0.15, 2) WHEN TRUNC(SYSDATE - hire_date) > 365 THEN ROUND(salary * 0.10, 2) ELSE 0 END"),
            (Rows{{"0"}}))
      << c.Error();
  // The comparison above counts only rows that differ, and a NULL bonus would not count as
  // different. A concrete value proves that the wrapped function really computes one.
  EXPECT_EQ(c.Rows("SELECT calc_bonus(emp_id) FROM employees WHERE first_name = 'Olena'"), (Rows{{"367.5"}})) << c.Error();
  // A package function with its package constant.
  EXPECT_EQ(c.Rows("SELECT payroll.net_salary(1000) FROM dual"), (Rows{{"820"}})) << c.Error();
  // security_pkg's body is loaded wrapped.
  EXPECT_EQ(c.Rows("SELECT security_pkg.checksum('ab'), security_pkg.checksum(NULL) FROM dual"), (Rows{{"3105", "0"}}))
      << c.Error();
}

}  // namespace
