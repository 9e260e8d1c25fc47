// Anonymous blocks with IN, OUT and IN OUT binds: assignments, SELECT INTO,
// OPEN FOR returning a statement handle, the Oracle layer's fixed blocks,
// LONG binds in pieces, and the blocks this library does not run.
#include <gtest/gtest.h>

#include <cstring>

#include "ocitest.h"

namespace {

class Blocks : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE dept (id NUMBER(2) PRIMARY KEY, name VARCHAR2(20), city VARCHAR2(20))"),
              OCI_SUCCESS);
    ASSERT_EQ(db->Exec("INSERT INTO dept VALUES (10, 'Accounting', 'Kyiv')"), OCI_SUCCESS);
    ASSERT_EQ(db->Exec("INSERT INTO dept VALUES (20, 'Research', 'Lviv')"), OCI_SUCCESS);
    ASSERT_EQ(db->Exec("CREATE SEQUENCE dept_seq START WITH 30 INCREMENT BY 10"), OCI_SUCCESS);
  }

  // Binds a text buffer by name.
  void BindText(OCIStmt* stmt, const char* name, char* buffer, sb4 size, sb2* indicator = nullptr) {
    OCIBind* b = nullptr;
    ASSERT_EQ(Oci().BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(name),
                               static_cast<sb4>(std::strlen(name)), buffer, size, SQLT_STR, indicator, nullptr, nullptr,
                               0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << db->Error();
  }
  sword Run(OCIStmt* stmt) { return Oci().StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT); }

  // Every row of a cursor over (id, name) of dept as "id name", then the
  // error that ended the fetches, if any.
  std::vector<std::string> DeptRows(OCIStmt* cursor) {
    const OciApi& oci = Oci();
    int32_t id = 0;
    char name[21] = {};
    OCIDefine* d1 = nullptr;
    OCIDefine* d2 = nullptr;
    oci.DefineByPos(cursor, &d1, db->err, 1, &id, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    oci.DefineByPos(cursor, &d2, db->err, 2, name, sizeof name, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
    std::vector<std::string> rows;
    sword rc = OCI_SUCCESS;
    while ((rc = oci.StmtFetch(cursor, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)) == OCI_SUCCESS)
      rows.push_back(std::to_string(id) + " " + name);
    if (rc != OCI_NO_DATA) rows.push_back(db->Error());
    return rows;
  }
};

TEST_F(Blocks, AssignmentsAndSelectInto) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("begin :sum := :a + 2 * :b; :text := 'n=' || :a; end;");
  int32_t a = 5, b = 7, sum = 0;
  char text[16] = {};
  OCIBind* binds[3] = {};
  oci.BindByName(stmt, &binds[0], db->err, reinterpret_cast<const OraText*>(":sum"), 4, &sum, 4, SQLT_INT, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByPos(stmt, &binds[1], db->err, 2, &a, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByPos(stmt, &binds[2], db->err, 3, &b, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  BindText(stmt, ":text", text, sizeof text);
  ASSERT_EQ(Run(stmt), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(sum, 19);
  EXPECT_STREQ(text, "n=5");

  // IN OUT: the bound value goes in and the new one comes back.
  OCIStmt* inout = db->Prepare("BEGIN :v := :v || '!'; END;");
  char v[8] = "hi";
  BindText(inout, ":v", v, sizeof v);
  ASSERT_EQ(Run(inout), OCI_SUCCESS) << db->Error();
  EXPECT_STREQ(v, "hi!");
  // An OUT buffer too small for the value.
  std::strcpy(v, "1234567");
  EXPECT_EQ(Run(inout), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 6502);

  OCIStmt* into = db->Prepare("BEGIN SELECT name, city INTO :n, :c FROM dept WHERE id = :id; END;");
  char name[21] = {}, city[21] = {};
  int32_t id = 20;
  BindText(into, ":n", name, sizeof name);
  BindText(into, ":c", city, sizeof city);
  OCIBind* idBind = nullptr;
  oci.BindByName(into, &idBind, db->err, reinterpret_cast<const OraText*>(":id"), 3, &id, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Run(into), OCI_SUCCESS) << db->Error();
  EXPECT_STREQ(name, "Research");
  EXPECT_STREQ(city, "Lviv");
  struct Failure {
    const char* name;
    int32_t id;
    sb4 code;
  };
  const Failure failures[] = {{"no row", 99, 1403}};
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    id = f.id;
    EXPECT_EQ(Run(into), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), f.code);
    EXPECT_NE(db->Error().find("ORA-06512: at line 1"), std::string::npos) << db->Error();
  }
  OCIStmt* many = db->Prepare("BEGIN SELECT name INTO :n FROM dept; END;");
  BindText(many, ":n", name, sizeof name);
  EXPECT_EQ(Run(many), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1422);
}

TEST_F(Blocks, OpenForReturnsAnExecutedStatement) {
  const OciApi& oci = Oci();
  OCIStmt* block = db->Prepare("begin open :c for select id, name from dept where id >= :low order by id; end;");
  OCIStmt* cursor = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&cursor), OCI_HTYPE_STMT, 0, nullptr);
  OCIBind* b1 = nullptr;
  OCIBind* b2 = nullptr;
  ASSERT_EQ(oci.BindByName(block, &b1, db->err, reinterpret_cast<const OraText*>(":c"), 2, &cursor, 0, SQLT_RSET,
                           nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  int32_t low = 10;
  oci.BindByName(block, &b2, db->err, reinterpret_cast<const OraText*>(":low"), 4, &low, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Run(block), OCI_SUCCESS) << db->Error();
  ub4 columns = 0;
  oci.AttrGet(cursor, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT, db->err);
  EXPECT_EQ(columns, 2u);
  EXPECT_EQ(DeptRows(cursor), (std::vector<std::string>{"10 Accounting", "20 Research"}));
  oci.HandleFree(cursor, OCI_HTYPE_STMT);
}

// Cursor variables of PL/SQL reach the client through SQLT_RSET binds:
// OUT parameters, function results and OPEN FOR of a query's text, the
// rows PL/SQL fetched staying behind.
TEST_F(Blocks, CursorVariablesReachTheClient) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE dept_from (p_low NUMBER, p_cur OUT SYS_REFCURSOR) IS\n"
                     "BEGIN OPEN p_cur FOR SELECT id, name FROM dept WHERE id >= p_low ORDER BY id; END;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION dept_rest RETURN SYS_REFCURSOR IS c SYS_REFCURSOR; i NUMBER; n VARCHAR2(20);\n"
                     "BEGIN OPEN c FOR SELECT id, name FROM dept ORDER BY id; FETCH c INTO i, n; RETURN c; END;"),
            OCI_SUCCESS)
      << db->Error();
  OCIStmt* cursor = nullptr;
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&cursor), OCI_HTYPE_STMT, 0, nullptr);
  // Every row of the cursor the block leaves at :c, as "id name" lines.
  sb2 indicator = 5;
  auto execute = [&](const char* block) {
    OCIStmt* stmt = db->Prepare(block);
    OCIBind* b = nullptr;
    indicator = 5;
    EXPECT_EQ(oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":c"), 2, &cursor, 0, SQLT_RSET, &indicator,
                             nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    return Run(stmt);
  };
  auto rowsOf = [&](const char* block, sword* status = nullptr) {
    std::vector<std::string> rows;
    sword rc = execute(block);
    if (status) *status = rc;
    if (rc != OCI_SUCCESS) return rows;
    rows.push_back("indicator " + std::to_string(indicator));
    for (std::string& row : DeptRows(cursor)) rows.push_back(std::move(row));
    return rows;
  };
  using Rows = std::vector<std::string>;
  EXPECT_EQ(rowsOf("BEGIN dept_from(15, :c); END;"), (Rows{"indicator 0", "20 Research"}));
  EXPECT_EQ(rowsOf("BEGIN :c := dept_rest; END;"), (Rows{"indicator 0", "20 Research"}));
  EXPECT_EQ(rowsOf("DECLARE low NUMBER := 5; BEGIN OPEN :c FOR 'SELECT id, name FROM dept WHERE id > :x ORDER BY id' USING low; END;"),
            (Rows{"indicator 0", "10 Accounting", "20 Research"}));
  EXPECT_EQ(rowsOf("DECLARE c SYS_REFCURSOR; BEGIN OPEN c FOR SELECT id, name FROM dept WHERE id = 10; :c := c; END;"),
            (Rows{"indicator 0", "10 Accounting"}));
  // A closed or never opened cursor leaves the handle without a query.
  EXPECT_EQ(rowsOf("DECLARE c SYS_REFCURSOR; BEGIN :c := c; END;"),
            (Rows{"indicator -1", "ORA-24338: statement handle not executed"}));
  EXPECT_EQ(rowsOf("DECLARE c SYS_REFCURSOR; BEGIN OPEN c FOR SELECT id, name FROM dept; CLOSE c; :c := c; END;"),
            (Rows{"indicator -1", "ORA-24338: statement handle not executed"}));
  // The client's open cursor lent to PL/SQL: fetched from there, handed
  // back through IN OUT, or left to the client after an IN parameter.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE dept_skip (p_cur IN OUT SYS_REFCURSOR) IS i NUMBER; n VARCHAR2(20);\n"
                     "BEGIN IF p_cur%ISOPEN THEN FETCH p_cur INTO i, n; ELSE OPEN p_cur FOR SELECT id, name FROM dept; END IF; END;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE dept_peek (p_cur SYS_REFCURSOR) IS i NUMBER; n VARCHAR2(20);\n"
                     "BEGIN FETCH p_cur INTO i, n; END;"),
            OCI_SUCCESS)
      << db->Error();
  const char* open = "BEGIN OPEN :c FOR SELECT id, name FROM dept ORDER BY id; END;";
  ASSERT_EQ(execute(open), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(rowsOf("BEGIN dept_skip(:c); END;"), (Rows{"indicator 0", "20 Research"}));
  ASSERT_EQ(execute(open), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(rowsOf("BEGIN dept_peek(:c); END;"), (Rows{"indicator 5", "20 Research"}));
  ASSERT_EQ(execute(open), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(rowsOf("DECLARE c SYS_REFCURSOR; BEGIN c := :c; CLOSE c; END;"),
            (Rows{"indicator 5", "ORA-24338: statement handle not executed"}));
  EXPECT_EQ(rowsOf("BEGIN dept_skip(:c); END;"), (Rows{"indicator 0", "10 Accounting", "20 Research"}));
  sword status = OCI_SUCCESS;
  EXPECT_EQ(rowsOf("BEGIN :c := 1; END;", &status), Rows{});
  EXPECT_EQ(status, OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 932);
  // A cursor into a bind of text.
  OCIStmt* text = db->Prepare("BEGIN OPEN :c FOR SELECT id FROM dept; END;");
  char buffer[32] = {};
  BindText(text, ":c", buffer, sizeof buffer);
  EXPECT_EQ(Run(text), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-00932: inconsistent datatypes: expected CHAR got REF CURSOR\nORA-06512: at line 1");
  oci.HandleFree(cursor, OCI_HTYPE_STMT);
}

TEST_F(Blocks, TheLayersFixedBlocks) {
  struct Case {
    const char* name;
    const char* block;
    const char* bind;
    const char* expected;
  };
  const Case cases[] = {
      {"server version",
       "begin SELECT Version INTO :Result FROM SYS.PRODUCT_COMPONENT_VERSION WHERE Upper(Product) LIKE '%ORACLE%'; end;",
       ":Result", "9.2.0.1.0"},
      {"sequence value", "begin\r  SELECT dept_seq.NEXTVAL INTO :ID FROM Dual;\rend;", ":ID", "30"},
      {"next sequence value", "begin\r  SELECT dept_seq.NEXTVAL INTO :ID FROM Dual;\rend;", ":ID", "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare(c.block);
    char value[66] = {};
    BindText(stmt, c.bind, value, sizeof value);
    ASSERT_EQ(Run(stmt), OCI_SUCCESS) << db->Error();
    EXPECT_STREQ(value, c.expected);
  }

  // The session-parameter block, with the character-set part.
  std::string block =
      "declare  cursor NlsParamsCursor is    SELECT * FROM nls_session_parameters;begin  SELECT "
      "Nvl(Lengthb(Chr(65536)), Nvl(Lengthb(Chr(65536)), 1))    INTO :CharLength FROM dual;  for NlsRecord "
      "in NlsParamsCursor loop    if NlsRecord.parameter = 'NLS_DATE_LANGUAGE' then      :NlsDateLanguage := "
      "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_DATE_FORMAT' then      :NlsDateFormat := "
      "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_NUMERIC_CHARACTERS' then      "
      ":NlsNumericCharacters := NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_TIMESTAMP_FORMAT' then      "
      ":NlsTimeStampFormat := NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_TIMESTAMP_TZ_FORMAT' then      "
      ":NlsTimeStampTZFormat := NlsRecord.value;    end if;  end loop;  SELECT NLS_CHARSET_ID(:Charset) INTO "
      ":CharsetId FROM dual;end;";
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare(block);
  int32_t charLength = 0, charsetId = 0;
  char language[41] = {}, format[41] = {}, numeric[41] = {}, ts[41] = {}, tstz[41] = {}, charset[41] = "CL8MSWIN1251";
  OCIBind* b = nullptr;
  oci.BindByPos(stmt, &b, db->err, 1, &charLength, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  char* texts[] = {language, format, numeric, ts, tstz, charset};
  for (ub4 i = 0; i < 6; ++i) {
    b = nullptr;
    oci.BindByPos(stmt, &b, db->err, i + 2, texts[i], 41, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  }
  b = nullptr;
  oci.BindByPos(stmt, &b, db->err, 8, &charsetId, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(Run(stmt), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(charLength, 1);
  EXPECT_STREQ(language, "AMERICAN");
  EXPECT_STREQ(format, "DD-MON-RR");
  EXPECT_STREQ(numeric, ".,");
  EXPECT_STREQ(ts, "DD-MON-RR HH.MI.SSXFF AM");
  EXPECT_EQ(charsetId, 171);
}

TEST_F(Blocks, ArrayExecuteRunsTheBlockPerRow) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = db->Prepare("BEGIN :out := :in * 10; END;");
  int32_t in[3] = {1, 2, 3}, out[3] = {};
  OCIBind* b1 = nullptr;
  OCIBind* b2 = nullptr;
  oci.BindByName(stmt, &b1, db->err, reinterpret_cast<const OraText*>(":in"), 3, in, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  oci.BindByName(stmt, &b2, db->err, reinterpret_cast<const OraText*>(":out"), 4, out, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[2], 30);
  ub4 count = 0;
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, db->err);
  EXPECT_EQ(count, 3u);
}

TEST_F(Blocks, DmlInsideABlockIsAtomic) {
  EXPECT_EQ(db->Exec("BEGIN INSERT INTO dept VALUES (30, 'Sales', 'Odesa'); INSERT INTO dept VALUES (10, 'Dup', NULL); END;"),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1);
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM dept"), (std::vector<std::vector<std::string>>{{"2"}}));
  ASSERT_EQ(db->Exec("BEGIN UPDATE dept SET city = NULL WHERE id = 10; NULL; END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT NVL(city, '-') FROM dept WHERE id = 10"), (std::vector<std::vector<std::string>>{{"-"}}));
}

TEST_F(Blocks, BlocksBeyondTheDialectFailWith6550) {
  struct Case {
    const char* name;
    const char* block;
    const char* detail;
  };
  const Case cases[] = {
      {"unknown procedure", "BEGIN nosuch(1); END;", "PLS-00201: identifier 'NOSUCH' must be declared"},
      {"collections of collections", "DECLARE TYPE t IS TABLE OF NUMBER; TYPE tt IS TABLE OF t; BEGIN NULL; END;",
       "PLS-00999: implementation restriction"},
      {"empty block", "BEGIN END;", "PLS-00103: Encountered the symbol \"END\""},
      {"unknown table", "BEGIN SELECT x INTO :a FROM nosuch; END;", "PL/SQL: ORA-00942: table or view does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.block), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 6550);
    EXPECT_NE(db->Error().find(c.detail), std::string::npos) << db->Error();
    EXPECT_EQ(db->Error().rfind("ORA-06550: line 1, column ", 0), 0u) << db->Error();
  }
}

// A LONG value handed over in pieces by the bind callback.
struct PieceSource {
  std::string value;
  size_t pieceSize = 100;
  size_t given = 0;
  sb2 indicator = 0;
  int calls = 0;
};

sb4 GivePiece(dvoid* context, OCIBind*, ub4, ub4, dvoid** buffer, ub4* length, ub1* piece, dvoid** indicator) {
  auto* source = static_cast<PieceSource*>(context);
  ++source->calls;
  if (*piece == OCI_FIRST_PIECE) source->given = 0;
  size_t n = std::min(source->pieceSize, source->value.size() - source->given);
  *buffer = source->value.data() + source->given;
  *length = static_cast<ub4>(n);
  *indicator = &source->indicator;
  source->given += n;
  *piece = source->given >= source->value.size() ? OCI_LAST_PIECE : (source->given == n ? OCI_FIRST_PIECE : OCI_NEXT_PIECE);
  return OCI_CONTINUE;
}

TEST_F(Blocks, LongBindsArriveInPieces) {
  const OciApi& oci = Oci();
  ASSERT_EQ(db->Exec("CREATE TABLE memo (id NUMBER, body LONG)"), OCI_SUCCESS);
  OCIStmt* stmt = db->Prepare("INSERT INTO memo VALUES (1, :body)");
  OCIBind* b = nullptr;
  ASSERT_EQ(oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":body"), 5, nullptr, 2147483647, SQLT_LNG,
                           nullptr, nullptr, nullptr, 0, nullptr, OCI_DATA_AT_EXEC),
            OCI_SUCCESS);
  PieceSource source;
  for (int i = 0; i < 250; ++i) source.value += static_cast<char>('A' + i % 26);
  ASSERT_EQ(oci.BindDynamic(b, db->err, &source, GivePiece, nullptr, nullptr), OCI_SUCCESS);
  ASSERT_EQ(Run(stmt), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(source.calls, 3);
  EXPECT_EQ(db->Rows("SELECT LENGTH(body), SUBSTR(body, 249) FROM memo"),
            (std::vector<std::vector<std::string>>{{"250", "OP"}}));
}

}  // namespace
