// Dynamic SQL of PL/SQL programs: EXECUTE IMMEDIATE of queries, DML, DDL
// and blocks with INTO, BULK COLLECT, USING and RETURNING, and its errors.
#include <gtest/gtest.h>

#include "plsqlprograms.h"

namespace {

class DynamicSql : public Programs {};

TEST_F(DynamicSql, ExecuteImmediateRunsEveryKindOfStatement) {
  RunCases({
      {"DDL, then DML on what it made, then a query of it",
       "DECLARE n NUMBER; t VARCHAR2(10); BEGIN\n"
       "  EXECUTE IMMEDIATE 'CREATE TABLE dyn (a NUMBER, b VARCHAR2(10))';\n"
       "  EXECUTE IMMEDIATE 'INSERT INTO dyn VALUES (:1, :2)' USING 7, 'seven'; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n"
       "  EXECUTE IMMEDIATE 'SELECT a, b FROM dyn' INTO n, t; DBMS_OUTPUT.PUT_LINE(n || ' ' || t);\n"
       "  EXECUTE IMMEDIATE 'DROP TABLE dyn'; END;",
       {"1", "7 seven"}},
      {"INTO variables with a USING value",
       "DECLARE n VARCHAR2(20); s NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT name, sal FROM emp WHERE id = :id' INTO n, s USING 2;\n"
       "DBMS_OUTPUT.PUT_LINE(n || ' ' || s); END;",
       {"Bo 1500"}},
      {"INTO a record, the text in a variable",
       "DECLARE r emp%ROWTYPE; q VARCHAR2(100) := 'SELECT * FROM emp WHERE id = 1'; BEGIN EXECUTE IMMEDIATE q INTO r;\n"
       "DBMS_OUTPUT.PUT_LINE(r.id || r.name || r.sal); END;",
       {"1Ada1000"}},
      {"BULK COLLECT INTO a collection",
       "DECLARE TYPE names_t IS TABLE OF VARCHAR2(20); names names_t; BEGIN\n"
       "EXECUTE IMMEDIATE 'SELECT name FROM emp WHERE sal > :s ORDER BY id' BULK COLLECT INTO names USING 1200;\n"
       "DBMS_OUTPUT.PUT_LINE(names.COUNT || names(1) || names(2)); END;",
       {"2BoCy"}},
      {"DML with SQL%ROWCOUNT",
       "BEGIN EXECUTE IMMEDIATE 'UPDATE emp SET sal = sal * 2 WHERE sal < :lim' USING 1800; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n"
       "ROLLBACK; END;",
       {"2"}},
      {"RETURNING INTO",
       "DECLARE s NUMBER; BEGIN EXECUTE IMMEDIATE 'UPDATE emp SET sal = sal + :d WHERE id = :i RETURNING sal INTO :s'\n"
       "USING 100, 1 RETURNING INTO s; DBMS_OUTPUT.PUT_LINE(s); ROLLBACK; END;",
       {"1100"}},
      {"RETURNING into a USING OUT argument",
       "DECLARE s NUMBER; BEGIN EXECUTE IMMEDIATE 'UPDATE emp SET sal = sal - :d WHERE id = :i RETURNING sal INTO :s'\n"
       "USING 500, 2, OUT s; DBMS_OUTPUT.PUT_LINE(s); ROLLBACK; END;",
       {"1000"}},
      {"a block with IN, IN OUT and OUT arguments by the order of their names",
       "DECLARE n NUMBER := 21; t VARCHAR2(20); BEGIN\n"
       "EXECUTE IMMEDIATE 'BEGIN :x := :x * :k; :y := ''done '' || :x; END;' USING IN OUT n, 2, OUT t;\n"
       "DBMS_OUTPUT.PUT_LINE(n || ' ' || t); END;",
       {"42 done 42"}},
      {"a name used twice in a query takes a value for each place",
       "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT :x + :x * 10 FROM dual' INTO n USING 1, 2;\n"
       "DBMS_OUTPUT.PUT_LINE(n); END;",
       {"21"}},
      {"a name used twice in an insert",
       "DECLARE n VARCHAR2(40); BEGIN EXECUTE IMMEDIATE 'INSERT INTO emp VALUES (:x, :y, :x)' USING 4, 'Di', 2500;\n"
       "SELECT id || ' ' || name || ' ' || sal INTO n FROM emp WHERE id = 4; DBMS_OUTPUT.PUT_LINE(n); ROLLBACK; END;",
       {"4 Di 2500"}},
      {"a name used twice in a cursor's query",
       "DECLARE c SYS_REFCURSOR; n NUMBER; BEGIN OPEN c FOR 'SELECT :a FROM dual WHERE :a = 2' USING 1, 2;\n"
       "FETCH c INTO n; DBMS_OUTPUT.PUT_LINE(n); CLOSE c; END;",
       {"1"}},
      {"a name used twice with one value",
       "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT :x + :x FROM dual' INTO n USING 1; END;",
       {"ORA-01008: not all variables bound\nORA-06512: at line 1"}},
      {"a query without INTO runs and keeps nothing",
       "BEGIN EXECUTE IMMEDIATE 'SELECT * FROM emp'; DBMS_OUTPUT.PUT_LINE('ran'); END;", {"ran"}},
      {"an error of the statement is handled by the block",
       "BEGIN EXECUTE IMMEDIATE 'SELECT * FROM nowhere'; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-00942: table or view does not exist"}},
      {"no row", "DECLARE n NUMBER;\nBEGIN\n  EXECUTE IMMEDIATE 'SELECT id FROM emp WHERE id = 9' INTO n;\nEND;",
       {"ORA-01403: no data found\nORA-06512: at line 3"}},
      {"more than one row", "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT id FROM emp' INTO n; END;",
       {"ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1"}},
      {"a bind without a value", "DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT id FROM emp WHERE id = :1' INTO n; END;",
       {"ORA-01008: not all variables bound\nORA-06512: at line 1"}},
      {"an empty text", "DECLARE q VARCHAR2(10); BEGIN EXECUTE IMMEDIATE q; END;",
       {"ORA-06535: statement string in EXECUTE IMMEDIATE is NULL or 0 length\nORA-06512: at line 1"}},
      {"text that is no statement", "BEGIN EXECUTE IMMEDIATE 'SELEC 1 FROM dual'; END;",
       {"ORA-00900: invalid SQL statement\nORA-06512: at line 1"}},
  });
  ExpectCompileFaults({
      {"INTO a constant", "DECLARE c CONSTANT NUMBER := 1; BEGIN EXECUTE IMMEDIATE 'SELECT 1 FROM dual' INTO c; END;",
       "PLS-00403"},
      {"an OUT argument that is no variable", "BEGIN EXECUTE IMMEDIATE 'BEGIN :x := 1; END;' USING OUT 5; END;", "PLS-00363"},
  });
}

TEST_F(DynamicSql, StoredUnitsRunDynamicSql) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION count_of (p_table VARCHAR2) RETURN NUMBER IS n NUMBER;\n"
                     "BEGIN EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM ' || p_table INTO n; RETURN n; END;"),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'COUNT_OF'"),
            (std::vector<std::vector<std::string>>{{"VALID"}}));
  RunCases({{"a function counting the rows of a table it is given", "BEGIN DBMS_OUTPUT.PUT_LINE(count_of('emp')); END;", {"3"}}});
}

}  // namespace
