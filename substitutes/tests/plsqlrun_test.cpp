// PL/SQL programs run by the library: each program's DBMS_OUTPUT lines or
// its error, declarations, control flow, SQL inside blocks, exceptions,
// binds, compile errors that run nothing, and a break ending an endless loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "plsqlprograms.h"

namespace {

// Runs PL/SQL programs through OCI and checks what they print, raise and leave in the tables. Most
// tests pass tables of cases to RunCases, which runs them one after another in a single session,
// so rows, open package cursors and package variables left by one case are seen by the next; many
// cases end with ROLLBACK for that reason. Programs that must be refused go to ExpectCompileFaults
// instead. The StoredUnits and Packages fixtures add compiled units on top of the employee table.
// Tests of binds, arrays, single fetches and breaks call the OCI functions directly.
TEST_F(Programs, DeclarationsAndControlFlow) {
  RunCases({
      {"variables, constants and expressions",
       "DECLARE n NUMBER := 6; c CONSTANT VARCHAR2(10) := 'n='; d DATE := DATE '2024-02-29'; s VARCHAR2(20);\n"
       "BEGIN n := n * 7; s := c || n; DBMS_OUTPUT.PUT_LINE(s); DBMS_OUTPUT.PUT_LINE(TO_CHAR(d + 1, 'YYYY-MM-DD'));\n"
       "DBMS_OUTPUT.PUT_LINE(UPPER('ab') || LENGTH(s)); END;",
       {"n=42", "2024-03-01", "AB4"}},
      {"a variable starts NULL and defaults",
       "DECLARE a NUMBER; b NUMBER DEFAULT 5; BEGIN DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(a), 'null') || ',' || b); END;",
       {"null,5"}},
      {"IF, ELSIF and ELSE, NULL conditions fall through",
       "DECLARE v NUMBER; BEGIN\n"
       "  IF v > 1 THEN DBMS_OUTPUT.PUT_LINE('big'); ELSIF v IS NULL THEN DBMS_OUTPUT.PUT_LINE('null'); "
       "ELSE DBMS_OUTPUT.PUT_LINE('small'); END IF;\n"
       "  v := 0; IF v > 1 THEN DBMS_OUTPUT.PUT_LINE('big'); ELSIF v = 1 THEN NULL; ELSE DBMS_OUTPUT.PUT_LINE('small'); END IF;\n"
       "  IF NOT (v > 1) THEN DBMS_OUTPUT.PUT_LINE('not big'); END IF; END;",
       {"null", "small", "not big"}},
      {"BOOLEAN variables",
       "DECLARE f BOOLEAN := FALSE; t BOOLEAN; BEGIN t := NOT f; IF t AND NOT f THEN DBMS_OUTPUT.PUT_LINE('yes'); END IF;\n"
       "t := NULL; IF t OR f THEN NULL; ELSE DBMS_OUTPUT.PUT_LINE('unknown'); END IF; END;",
       {"yes", "unknown"}},
      {"LOOP with EXIT WHEN, WHILE and numeric FOR loops",
       "DECLARE i PLS_INTEGER := 0; s VARCHAR2(100); BEGIN\n"
       "  LOOP i := i + 1; EXIT WHEN i >= 3; END LOOP; DBMS_OUTPUT.PUT_LINE('loop ' || i);\n"
       "  WHILE i < 6 LOOP i := i + 2; END LOOP; DBMS_OUTPUT.PUT_LINE('while ' || i);\n"
       "  FOR k IN 1..4 LOOP s := s || k; END LOOP; DBMS_OUTPUT.PUT_LINE(s); s := NULL;\n"
       "  FOR k IN REVERSE 1..3 LOOP s := s || k; END LOOP; DBMS_OUTPUT.PUT_LINE(s);\n"
       "  FOR k IN 5..4 LOOP DBMS_OUTPUT.PUT_LINE('never'); END LOOP; END;",
       {"loop 3", "while 7", "1234", "321"}},
      {"EXIT of an outer loop by its label, the FOR index hides a variable",
       "DECLARE k NUMBER := 99; BEGIN\n"
       "  <<outer>> FOR i IN 1..3 LOOP FOR k IN 1..3 LOOP EXIT outer WHEN i * k = 4; DBMS_OUTPUT.PUT(i * k || ' '); "
       "END LOOP; END LOOP outer;\n"
       "  DBMS_OUTPUT.NEW_LINE; DBMS_OUTPUT.PUT_LINE(k); END;",
       {"1 2 3 2 ", "99"}},
      {"nested blocks see the outer names and hide them",
       "DECLARE x NUMBER := 1; BEGIN DECLARE x NUMBER := 2; y NUMBER := x * 10; BEGIN DBMS_OUTPUT.PUT_LINE(x || y); END;\n"
       "DBMS_OUTPUT.PUT_LINE(x); END;",
       {"220", "1"}},
      {"a CASE expression and a %TYPE of a column and of a variable",
       "DECLARE n emp.name%TYPE := 'Zed'; m n%TYPE; BEGIN m := CASE WHEN LENGTH(n) = 3 THEN 'three' ELSE 'other' END;\n"
       "DBMS_OUTPUT.PUT_LINE(m); END;",
       {"three"}},
      {"CASE statements with and without a selector",
       "DECLARE g VARCHAR2(1) := 'B'; BEGIN\n"
       "  CASE g WHEN 'A' THEN DBMS_OUTPUT.PUT_LINE('top'); WHEN 'B' THEN DBMS_OUTPUT.PUT_LINE('good'); "
       "ELSE DBMS_OUTPUT.PUT_LINE('other'); END CASE;\n"
       "  CASE WHEN g > 'A' AND g < 'C' THEN DBMS_OUTPUT.PUT_LINE('between'); END CASE;\n"
       "  CASE g WHEN 'Z' THEN NULL; END CASE; END;",
       {"good", "between", "ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 4"}},
      {"PUT without NEW_LINE stays back until the line ends",
       "BEGIN DBMS_OUTPUT.PUT('a'); DBMS_OUTPUT.PUT('b'); DBMS_OUTPUT.PUT_LINE('c'); DBMS_OUTPUT.PUT('d'); END;", {"abc"}},
  });
}

// Whole-number arithmetic over variables runs without SQL; every case here
// must answer as the SQL evaluation does: NULLs, fractions, overflow, MOD's
// signs and zero divisor, and values too wide for their variable.
TEST_F(Programs, IntegerArithmeticAnswersAsSqlDoes) {
  // The remainders of 1 to 10 by 7 add up to 27, so the loop gives 27 * 3 - 10 = 71, and -(71 -
  // 100) * 2 is 58. MOD takes the sign of its dividend and returns the dividend for a zero
  // divisor. Adding 1 to 9223372036854775807 leaves the range of a signed 64-bit integer; the
  // comparison tells a correct larger number from one that wrapped round. NUMBER(3) accepts 999
  // and refuses 1000, and the first line stays in the output although the program then fails.
  RunCases({
      {"sums, products, MOD and comparisons",
       "DECLARE s PLS_INTEGER := 0; b BOOLEAN; BEGIN\n"
       "  FOR i IN 1..10 LOOP s := s + MOD(i, 7) * 3 - 1; END LOOP; DBMS_OUTPUT.PUT_LINE(s);\n"
       "  DBMS_OUTPUT.PUT_LINE(MOD(-7, 3) || ' ' || MOD(7, -3) || ' ' || MOD(7, 0) || ' ' || MOD(-9223372036854775807, -1));\n"
       "  s := -(s - 100) * 2; DBMS_OUTPUT.PUT_LINE(s);\n"
       "  b := s + 1 > s; IF b THEN DBMS_OUTPUT.PUT_LINE('greater'); END IF;\n"
       "  b := s * 2 <= s; IF NOT b THEN DBMS_OUTPUT.PUT_LINE('not smaller'); END IF;\n"
       "  IF s <> 0 AND s = 58 THEN DBMS_OUTPUT.PUT_LINE('fifty-eight'); END IF; END;",
       {"71", "-1 1 7 0", "58", "greater", "not smaller", "fifty-eight"}},
      {"NULL operands give NULL and NULL conditions are not true",
       "DECLARE a NUMBER; c NUMBER := 2; BEGIN c := a + c; DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(c), 'null'));\n"
       "  IF a < 1 THEN DBMS_OUTPUT.PUT_LINE('yes'); ELSE DBMS_OUTPUT.PUT_LINE('no'); END IF; END;",
       {"null", "no"}},
      {"fractions stay exact",
       "DECLARE a NUMBER := 2.5; c NUMBER; BEGIN c := a * 2 + 1; DBMS_OUTPUT.PUT_LINE(c); c := a - a; "
       "DBMS_OUTPUT.PUT_LINE(c); END;",
       {"6", "0"}},
      {"beyond 64 bits",
       "DECLARE a NUMBER := 9223372036854775807; c NUMBER; BEGIN c := a + 1; "
       "DBMS_OUTPUT.PUT_LINE(CASE WHEN c > a THEN 'larger' ELSE 'wrapped' END); END;",
       {"larger"}},
      {"a value too wide for its variable",
       "DECLARE n NUMBER(3) := 998; BEGIN n := n + 1; DBMS_OUTPUT.PUT_LINE(n); n := n + 1; END;",
       {"999", "ORA-06502: PL/SQL: numeric or value error: number precision too large\nORA-06512: at line 1"}},
      {"a NOT NULL variable refuses NULL",
       "DECLARE n PLS_INTEGER NOT NULL := 1; a PLS_INTEGER; BEGIN n := n + a; END;",
       {"ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1"}},
  });
}

// Decimal arithmetic over variables runs without SQL too, in exact
// decimals; it must answer as the SQL evaluation does: the sum of many
// tenths, rounding into a variable's scale, digits beyond what a double
// keeps, MOD of fractions, quotients that end and ones that do not,
// comparisons, overflow of the digits.
TEST_F(Programs, DecimalArithmeticAnswersAsSqlDoes) {
  // Each value would betray binary floating point. A thousand tenths make exactly 100, and 1.005
  // rounds to 1.01 because the tie is exact in decimal. MOD(7.5, -0.2) is .1, since 37 * 0.2 =
  // 7.4. In the grid the divisor j * 0.4 - 0.2 is zero only for j = 0.5, so none of the 25 * 13 =
  // 325 divisions fails, and each is compared with the result of a SELECT. NUMBER(4,1) holds at
  // most 999.9, so the second addition of 0.1 must fail.
  RunCases({
      {"tenths add up exactly and compare exactly",
       "DECLARE x NUMBER := 0; y NUMBER; BEGIN FOR i IN 1..1000 LOOP x := x + 0.1; END LOOP; DBMS_OUTPUT.PUT_LINE(x);\n"
       "  y := 0.1 + 0.2; IF y = 0.3 THEN DBMS_OUTPUT.PUT_LINE('0.3 ' || y); END IF;\n"
       "  x := -x * .001 + 5.; DBMS_OUTPUT.PUT_LINE(x); x := 0.1 * 0.1; DBMS_OUTPUT.PUT_LINE(x);\n"
       "  x := 0.25 - 0.25; DBMS_OUTPUT.PUT_LINE(x); x := 1.50 * 2; DBMS_OUTPUT.PUT_LINE(x);\n"
       "  IF x + 0.5 > x AND x - 0.5 < x AND 2.5 >= 2.50 AND 2.5 <= 2.5 AND 2.5 <> 2.6 THEN DBMS_OUTPUT.PUT_LINE('ordered'); END IF; END;",
       {"100", "0.3 .3", "4.9", ".01", "0", "3", "ordered"}},
      {"rounded half away from zero into a variable's scale",
       "DECLARE a NUMBER(6,2); b NUMBER(6,2); i PLS_INTEGER; j PLS_INTEGER; BEGIN a := 1.005 * 1; b := -1.005 * 1; "
       "i := 2.5 + 0; j := -2.5 + 0; DBMS_OUTPUT.PUT_LINE(a || ' ' || b || ' ' || i || ' ' || j);\n"
       "  a := 0.004 + 0; b := -0.005 + 0; DBMS_OUTPUT.PUT_LINE(a || ' ' || b); END;",
       {"1.01 -1.01 3 -3", "0 -.01"}},
      {"MOD of fractions keeps the dividend's sign; MOD by 0 is the dividend",
       "BEGIN DBMS_OUTPUT.PUT_LINE(MOD(7.5, 2) || ' ' || MOD(-7.5, 2) || ' ' || MOD(7.5, -0.2) || ' ' || MOD(7.5, 0)); END;",
       {"1.5 -1.5 .1 7.5"}},
      {"more digits than a double keeps stay exact",
       "DECLARE x NUMBER := 123456789012345.6; y NUMBER; BEGIN y := x + 0.1; DBMS_OUTPUT.PUT_LINE(y);\n"
       "  y := y - 0.7; DBMS_OUTPUT.PUT_LINE(y); y := 0.000000001 * 0.000000001 * 0.001; DBMS_OUTPUT.PUT_LINE(y);\n"
       "  y := 1.00000000000000001 - 1; DBMS_OUTPUT.PUT_LINE(y); y := 9223372036854775807 * 0.5 * 4; DBMS_OUTPUT.PUT_LINE(y); END;",
       {"123456789012345.7", "123456789012345", ".000000000000000000001", ".00000000000000001",
        "18446744073709551614"}},
      {"quotients that end are exact, others keep 40 rounded digits, a zero divisor fails",
       "DECLARE x NUMBER := 0; q NUMBER; c NUMBER(6,2); BEGIN FOR i IN 1..1000 LOOP x := x + i / 1000; END LOOP;\n"
       "  DBMS_OUTPUT.PUT_LINE(x); q := -7 / 2; c := 1 / 8; DBMS_OUTPUT.PUT_LINE(q || ' ' || c || ' ' || 0.3 / 0.1);\n"
       "  q := 1 / 3; DBMS_OUTPUT.PUT_LINE(q); q := 1 / 1048576; DBMS_OUTPUT.PUT_LINE(q);\n"
       "  q := x / 0.0004 / -5; DBMS_OUTPUT.PUT_LINE(q); q := 9223372036854775807 / 0.5; DBMS_OUTPUT.PUT_LINE(q);\n"
       "  q := NULL; q := q / 2; DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(q), 'null')); q := x / (x - x); END;",
       {"500.5", "-3.5 .13 3", ".3333333333333333333333333333333333333333", ".00000095367431640625", "-250250",
        "18446744073709551614", "null",
        "ORA-01476: divisor is equal to zero\nORA-06512: at line 5"}},
      {"quotients of a grid of operands answer as SQL does",
       "DECLARE a NUMBER; b NUMBER; q NUMBER; r NUMBER; n PLS_INTEGER := 0; BEGIN\n"
       "  FOR i IN -12..12 LOOP FOR j IN -6..6 LOOP a := i * 0.75; b := j * 0.4 - 0.2; q := a / b;\n"
       "    SELECT a / b INTO r FROM dual; n := n + 1;\n"
       "    IF TO_CHAR(q) <> TO_CHAR(r) THEN DBMS_OUTPUT.PUT_LINE(a || ' / ' || b || ': ' || q || ' <> ' || r); END IF;\n"
       "  END LOOP; END LOOP; DBMS_OUTPUT.PUT_LINE(n); END;",
       {"325"}},
      {"a fraction too wide for its variable",
       "DECLARE n NUMBER(4,1) := 999.8; BEGIN n := n + 0.1; DBMS_OUTPUT.PUT_LINE(n); n := n + 0.1; END;",
       {"999.9", "ORA-06502: PL/SQL: numeric or value error: number precision too large\nORA-06512: at line 1"}},
  });
}

// The changing cases here end with ROLLBACK, or fail and are undone, so that each following case
// again starts with three employees earning 1000, 1500 and 2000. A new case that changes emp has
// to do the same, or the counts below it shift.
TEST_F(Programs, SqlInsideBlocks) {
  // The name-resolution case reads sal = 1500 as the column although a variable sal holds 5; were
  // the variable taken, no row would match. The same rule makes the COUNT see two salaries above
  // 1200. The MERGE runs twice: with k = 2 it updates Bo, with k = 7 it inserts a row, each time
  // counting one row, and both new names are then found. The doubled source row of the next case
  // would update employee 1 twice, which is ORA-30926, reported at the line where the MERGE
  // starts.
  RunCases({
      {"SELECT INTO variables",
       "DECLARE n VARCHAR2(20); s NUMBER; BEGIN SELECT name, sal INTO n, s FROM emp WHERE id = 2;\n"
       "DBMS_OUTPUT.PUT_LINE(n || ' ' || s || ' ' || SQL%ROWCOUNT); END;",
       {"Bo 1500 1"}},
      {"a variable in a WHERE clause and in a loop",
       "DECLARE n VARCHAR2(20); BEGIN FOR i IN 1..3 LOOP SELECT name INTO n FROM emp WHERE id = i; "
       "DBMS_OUTPUT.PUT_LINE(i || ':' || n); END LOOP; END;",
       {"1:Ada", "2:Bo", "3:Cy"}},
      {"DML and SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND",
       "DECLARE pct NUMBER := 10; BEGIN UPDATE emp SET sal = sal * (1 + pct / 100) WHERE sal > 1200;\n"
       "DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); DELETE FROM emp WHERE id = 99;\n"
       "IF SQL%NOTFOUND AND NOT SQL%FOUND THEN DBMS_OUTPUT.PUT_LINE('none ' || SQL%ROWCOUNT); END IF; ROLLBACK; END;",
       {"2", "none 0"}},
      {"a column hides a variable of its name inside SQL",
       "DECLARE name VARCHAR2(20) := 'x'; sal NUMBER := 5; BEGIN SELECT name INTO name FROM emp WHERE sal = 1500;\n"
       "DBMS_OUTPUT.PUT_LINE(name); SELECT COUNT(*) INTO sal FROM emp WHERE sal > 1200; DBMS_OUTPUT.PUT_LINE(sal); END;",
       {"Bo", "2"}},
      {"INSERT with variables and RETURNING INTO a variable",
       "DECLARE v NUMBER := 4; r VARCHAR2(20); BEGIN INSERT INTO emp VALUES (v, 'Di' || v, 10) RETURNING name INTO r;\n"
       "DBMS_OUTPUT.PUT_LINE(r); ROLLBACK; END;",
       {"Di4"}},
      {"MERGE with variables updates or inserts and counts its rows",
       "DECLARE k NUMBER := 2; nm VARCHAR2(20) := 'Bee'; n NUMBER; BEGIN\n"
       "  FOR i IN 1..2 LOOP\n"
       "    MERGE INTO emp e USING (SELECT k AS id, nm AS name FROM dual) s ON (e.id = s.id)\n"
       "      WHEN MATCHED THEN UPDATE SET e.name = s.name WHEN NOT MATCHED THEN INSERT (id, name, sal) VALUES (s.id, s.name, 0);\n"
       "    DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); k := 7; nm := 'Ed';\n"
       "  END LOOP;\n"
       "  SELECT COUNT(*) INTO n FROM emp WHERE name IN ('Bee', 'Ed'); DBMS_OUTPUT.PUT_LINE(n); ROLLBACK; END;",
       {"1", "1", "2"}},
      {"a MERGE matching a target row twice fails with its line",
       "BEGIN\n  MERGE INTO emp e USING (SELECT 1 AS id FROM dual UNION ALL SELECT 1 FROM dual) s ON (e.id = s.id)\n"
       "  WHEN MATCHED THEN UPDATE SET e.sal = 0; END;",
       {"ORA-30926: unable to get a stable set of rows in the source tables\nORA-06512: at line 2"}},
      {"LOCK TABLE inside a block, then DML in the same transaction",
       "BEGIN LOCK TABLE emp IN EXCLUSIVE MODE NOWAIT; UPDATE emp SET sal = 1 WHERE id = 1; "
       "DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT); ROLLBACK; END;",
       {"1"}},
  });
}

// An unhandled error adds its text after the lines already printed, since Run reads the output
// buffer even when the program fails. That is why some expected lists hold both an output line and
// an ORA text as their last element.
TEST_F(Programs, Exceptions) {
  // SQLCODE and SQLERRM differ on purpose for NO_DATA_FOUND: the code is 100 while the text
  // carries ORA-01403. A user-declared exception reports code 1 inside a handler but becomes
  // ORA-06510 when nobody handles it. RAISE_APPLICATION_ERROR accepts -20042 and -20001, while -1
  // is outside its range and gives ORA-21000. In the last case the second handler names the very
  // error that the first one raises; it must not catch it, because an error raised in a handler
  // goes to the enclosing block, and here there is none.
  RunCases({
      {"NO_DATA_FOUND and TOO_MANY_ROWS handled",
       "DECLARE n VARCHAR2(20); BEGIN\n"
       "  BEGIN SELECT name INTO n FROM emp WHERE id = 9; EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('none'); END;\n"
       "  BEGIN SELECT name INTO n FROM emp; EXCEPTION WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN "
       "DBMS_OUTPUT.PUT_LINE('many ' || SQLCODE); END; END;",
       {"none", "many -1422"}},
      {"SQLCODE and SQLERRM in WHEN OTHERS; no error outside a handler",
       "BEGIN DBMS_OUTPUT.PUT_LINE(SQLCODE); RAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN "
       "DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
       {"0", "100 ORA-01403: no data found"}},
      {"a user-declared exception raised and handled",
       "DECLARE e_low EXCEPTION; s NUMBER := 5; BEGIN IF s < 10 THEN RAISE e_low; END IF; DBMS_OUTPUT.PUT_LINE('not here');\n"
       "EXCEPTION WHEN e_low THEN DBMS_OUTPUT.PUT_LINE('low ' || SQLCODE || ' ' || SQLERRM); END;",
       {"low 1 User-Defined Exception"}},
      {"RAISE_APPLICATION_ERROR caught by OTHERS",
       "BEGIN RAISE_APPLICATION_ERROR(-20042, 'bad value ' || 7); EXCEPTION WHEN OTHERS THEN "
       "DBMS_OUTPUT.PUT_LINE(SQLCODE); DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"-20042", "ORA-20042: bad value 7"}},
      {"PRAGMA EXCEPTION_INIT names an ORA error",
       "DECLARE dup EXCEPTION; PRAGMA EXCEPTION_INIT(dup, -1); BEGIN INSERT INTO emp VALUES (1, 'X', 1);\n"
       "EXCEPTION WHEN dup THEN DBMS_OUTPUT.PUT_LINE('dup ' || SQLCODE); END;",
       {"dup -1"}},
      {"an inner handler lets the outer block go on; the statements after the error are skipped",
       "BEGIN BEGIN DBMS_OUTPUT.PUT_LINE('a'); RAISE ZERO_DIVIDE; DBMS_OUTPUT.PUT_LINE('b'); "
       "EXCEPTION WHEN ZERO_DIVIDE THEN DBMS_OUTPUT.PUT_LINE('c'); END; DBMS_OUTPUT.PUT_LINE('d'); END;",
       {"a", "c", "d"}},
      {"RAISE in a handler passes the error on",
       "BEGIN BEGIN RAISE VALUE_ERROR; EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('inner'); RAISE; END;\n"
       "EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('outer ' || SQLCODE); END;",
       {"inner", "outer -6502"}},
      {"a text too long for its variable",
       "DECLARE s VARCHAR2(3); BEGIN s := 'abcd'; EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-06502: PL/SQL: numeric or value error: character string buffer too small"}},
      {"unhandled: the error with the line that raised it",
       "DECLARE n NUMBER;\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('before');\n  SELECT id INTO n FROM emp WHERE id < 0;\nEND;",
       {"before", "ORA-01403: no data found\nORA-06512: at line 4"}},
      {"unhandled RAISE_APPLICATION_ERROR",
       "BEGIN\n  IF 1 = 1 THEN\n    RAISE_APPLICATION_ERROR(-20001, 'stop');\n  END IF;\nEND;",
       {"ORA-20001: stop\nORA-06512: at line 3"}},
      {"unhandled user-defined exception",
       "DECLARE oops EXCEPTION; BEGIN RAISE oops; END;",
       {"ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 1"}},
      {"an error number out of range",
       "BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;",
       {"ORA-21000: error number argument to raise_application_error of -1 is out of range\nORA-06512: at line 1"}},
      {"an error in a handler is not caught by the same block",
       "BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN NO_DATA_FOUND THEN RAISE TOO_MANY_ROWS; WHEN TOO_MANY_ROWS THEN "
       "DBMS_OUTPUT.PUT_LINE('no'); END;",
       {"ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1"}},
  });
}

// ROWCOUNT counts the rows fetched so far and does not grow on the fetch that finds nothing, so
// after the loop over three employees it still reads 3. A cursor FOR loop closes its cursor
// itself, also when EXIT leaves it early.
TEST_F(Programs, Cursors) {
  RunCases({
      {"OPEN, FETCH until NOTFOUND, CLOSE and the attributes",
       "DECLARE CURSOR c IS SELECT name, sal FROM emp ORDER BY id; n VARCHAR2(20); s NUMBER; BEGIN\n"
       "  IF NOT c%ISOPEN THEN OPEN c; END IF;\n"
       "  LOOP FETCH c INTO n, s; EXIT WHEN c%NOTFOUND; DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT || ' ' || n || ' ' || s); END LOOP;\n"
       "  DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT); CLOSE c; IF NOT c%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('closed'); END IF; END;",
       {"1 Ada 1000", "2 Bo 1500", "3 Cy 2000", "3", "closed"}},
      {"a cursor with parameters, opened twice",
       "DECLARE CURSOR c (p_min NUMBER, p_max NUMBER DEFAULT 9999) IS SELECT name FROM emp WHERE sal BETWEEN p_min AND p_max "
       "ORDER BY id;\n n VARCHAR2(20); BEGIN\n"
       "  OPEN c(1200); FETCH c INTO n; DBMS_OUTPUT.PUT_LINE(n); CLOSE c;\n"
       "  OPEN c(0, 1100); FETCH c INTO n; DBMS_OUTPUT.PUT_LINE(n); FETCH c INTO n; "
       "IF c%NOTFOUND THEN DBMS_OUTPUT.PUT_LINE('end'); END IF; CLOSE c; END;",
       {"Bo", "Ada", "end"}},
      {"cursor FOR loops over a declared cursor and over a query",
       "DECLARE CURSOR c (p_id NUMBER) IS SELECT id, name FROM emp WHERE id >= p_id ORDER BY id; total NUMBER := 0; BEGIN\n"
       "  FOR r IN c(2) LOOP DBMS_OUTPUT.PUT_LINE(r.id || r.name); END LOOP;\n"
       "  FOR r IN (SELECT sal FROM emp) LOOP total := total + r.sal; END LOOP; DBMS_OUTPUT.PUT_LINE(total);\n"
       "  FOR r IN c(1) LOOP EXIT WHEN r.id = 2; DBMS_OUTPUT.PUT_LINE(r.name); END LOOP;\n"
       "  IF NOT c%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('closed'); END IF; END;",
       {"2Bo", "3Cy", "4500", "Ada", "closed"}},
      {"a record field in a query inside the loop",
       "BEGIN FOR r IN (SELECT id FROM emp WHERE id < 3 ORDER BY id) LOOP UPDATE emp SET sal = sal + r.id WHERE id = r.id; "
       "END LOOP;\n FOR r IN (SELECT sal FROM emp ORDER BY id) LOOP DBMS_OUTPUT.PUT_LINE(r.sal); END LOOP; ROLLBACK; END;",
       {"1001", "1502", "2000"}},
      {"errors: fetch from a closed cursor, open twice",
       "DECLARE CURSOR c IS SELECT id FROM emp; n NUMBER; BEGIN\n"
       "  BEGIN FETCH c INTO n; EXCEPTION WHEN INVALID_CURSOR THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;\n"
       "  OPEN c; OPEN c; END;",
       {"ORA-01001: invalid cursor", "ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 3"}},
  });
}

// Records are values here: an assignment copies the fields, and a later change to the source does
// not reach the copy. The cases print both sides after a change to show it.
TEST_F(Programs, Records) {
  RunCases({
      {"a table's %ROWTYPE filled by SELECT *, its fields in expressions and SQL",
       "DECLARE r emp%ROWTYPE; BEGIN SELECT * INTO r FROM emp WHERE id = 2; DBMS_OUTPUT.PUT_LINE(r.name || ' ' || r.sal);\n"
       "r.sal := r.sal + 1; UPDATE emp SET sal = r.sal WHERE id = r.id; SELECT sal INTO r.sal FROM emp WHERE id = 2;\n"
       "DBMS_OUTPUT.PUT_LINE(r.sal); ROLLBACK; END;",
       {"Bo 1500", "1501"}},
      {"a cursor's %ROWTYPE filled by FETCH",
       "DECLARE CURSOR c IS SELECT id, name FROM emp ORDER BY id DESC; r c%ROWTYPE; BEGIN OPEN c;\n"
       "LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; DBMS_OUTPUT.PUT(r.id || r.name || ' '); END LOOP; CLOSE c;\n"
       "DBMS_OUTPUT.NEW_LINE; END;",
       {"3Cy 2Bo 1Ada "}},
      {"a record TYPE with defaults and NOT NULL, records copied whole",
       "DECLARE TYPE pair IS RECORD (a NUMBER := 1, b VARCHAR2(5) NOT NULL := 'x'); p pair; q pair; s p%TYPE;\n"
       "BEGIN p.a := p.a + 1; q := p; p.b := 'y'; s := q; DBMS_OUTPUT.PUT_LINE(s.a || s.b || p.a || p.b);\n"
       "p.b := NULL; END;",
       {"2x2y", "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 3"}},
      {"a record set to NULL: every field NULL, nested records too",
       "DECLARE TYPE pt IS RECORD (x NUMBER := 1, y VARCHAR2(5) := 'y'); TYPE box IS RECORD (lo pt, n NUMBER := 3); b box; r emp%ROWTYPE;\n"
       "BEGIN SELECT * INTO r FROM emp WHERE id = 1; r := NULL; b := NULL;\n"
       "  DBMS_OUTPUT.PUT_LINE(NVL(TO_CHAR(r.id), '-') || NVL(r.name, '-') || NVL(TO_CHAR(b.lo.x), '-') || NVL(b.lo.y, '-') || NVL(TO_CHAR(b.n), '-'));\n"
       "  b.lo.x := 5; DBMS_OUTPUT.PUT_LINE(b.lo.x); END;",
       {"-----", "5"}},
      {"RETURNING ... INTO a record and into record fields",
       "DECLARE TYPE t IS RECORD (i NUMBER, n VARCHAR2(20)); r t; e emp%ROWTYPE;\n"
       "BEGIN UPDATE emp SET sal = sal + 1 WHERE id = 2 RETURNING id, name INTO r; DBMS_OUTPUT.PUT_LINE(r.i || r.n);\n"
       "  UPDATE emp SET sal = sal * 2 WHERE id = 3 RETURNING name, sal INTO e.name, e.sal; DBMS_OUTPUT.PUT_LINE(e.name || e.sal);\n"
       "  DELETE FROM emp WHERE id = 1 RETURNING id, name INTO r; DBMS_OUTPUT.PUT_LINE(r.i || r.n || SQL%ROWCOUNT); ROLLBACK; END;",
       {"2Bo", "Cy4000", "1Ada1"}},
      {"a cursor FOR loop's record copied into a declared one",
       "DECLARE last emp%ROWTYPE; BEGIN FOR r IN (SELECT * FROM emp ORDER BY sal) LOOP last := r; END LOOP;\n"
       "DBMS_OUTPUT.PUT_LINE(last.name); END;",
       {"Cy"}},
  });
  // These are refused before anything runs, because the shape of a record is known at compile
  // time: its field names, the number of its fields against the select list, and the type of what
  // is assigned to it. PLS-00999 marks a collection inside a record, a form the compiler does not
  // accept.
  ExpectCompileFaults({
      {"a field the record lacks", "DECLARE r emp%ROWTYPE; BEGIN r.nope := 1; END;", "PLS-00302: component 'NOPE' must be declared"},
      {"the row of an unknown table", "DECLARE r nosuch%ROWTYPE; BEGIN NULL; END;", "PLS-00201: identifier 'NOSUCH'"},
      {"a number into a record", "DECLARE r emp%ROWTYPE; BEGIN r := 1; END;", "PLS-00382: expression is of wrong type"},
      {"too few columns for a record", "DECLARE r emp%ROWTYPE; BEGIN SELECT id INTO r FROM emp WHERE id = 1; END;",
       "ORA-00913: too many values"},
      {"a record with a collection inside", "DECLARE TYPE list IS TABLE OF NUMBER; TYPE r IS RECORD (l list); BEGIN NULL; END;",
       "PLS-00999"},
      {"a field twice", "DECLARE TYPE t IS RECORD (a NUMBER, a NUMBER); BEGIN NULL; END;", "PLS-00410"},
  });
}

// A table indexed by integers is sparse: elements exist only where something was assigned. FIRST
// and NEXT therefore walk the existing keys, and reading a key without an element raises
// NO_DATA_FOUND.
TEST_F(Programs, TablesIndexedByIntegers) {
  // The loop stores the squares 1, 4, 9, 16 and 25 at 10 to 50. With 30 deleted, four elements
  // remain and the sum is 1 + 4 + 16 + 25 = 46; t(10) * 1000 is 1000, which selects Ada. GET_LINES
  // is asked for two of three lines and sets n to 2; the PUT_LINE that follows discards the unread
  // 'c', so only 2ab2 comes out. In the last case a table that survived the first pass would print
  // 2 the second time.
  RunCases({
      {"elements, DELETE and the methods, in expressions and SQL",
       "DECLARE TYPE nums IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; t nums; s NUMBER := 0; i PLS_INTEGER; nm VARCHAR2(20);\n"
       "BEGIN FOR k IN 1..5 LOOP t(k * 10) := k * k; END LOOP; t.DELETE(30);\n"
       "  i := t.FIRST; WHILE i IS NOT NULL LOOP s := s + t(i); i := t.NEXT(i); END LOOP;\n"
       "  SELECT name INTO nm FROM emp WHERE sal = t(10) * 1000;\n"
       "  DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t.FIRST || '-' || t.LAST || ' ' || s || ' ' || nm);\n"
       "  IF t.EXISTS(20) AND NOT t.EXISTS(30) THEN DBMS_OUTPUT.PUT_LINE('yes'); END IF;\n"
       "  t.DELETE; DBMS_OUTPUT.PUT_LINE(t.COUNT);\n"
       "  DBMS_OUTPUT.PUT_LINE(t(99)); END;",
       {"4 10-50 46 Ada", "yes", "0", "ORA-01403: no data found\nORA-06512: at line 8"}},
      {"GET_LINES into DBMS_OUTPUT.CHARARR takes as many lines as asked; the next PUT_LINE drops the rest",
       "DECLARE lines DBMS_OUTPUT.CHARARR; n INTEGER := 2; BEGIN\n"
       "  DBMS_OUTPUT.PUT_LINE('a'); DBMS_OUTPUT.PUT_LINE('b'); DBMS_OUTPUT.PUT_LINE('c');\n"
       "  DBMS_OUTPUT.GET_LINES(lines, n); DBMS_OUTPUT.PUT_LINE(n || lines(1) || lines(2) || lines.COUNT); END;",
       {"2ab2"}},
      {"a table of a block starts empty at each run of the block",
       "BEGIN FOR k IN 1..2 LOOP DECLARE TYPE t_t IS TABLE OF VARCHAR2(5) INDEX BY PLS_INTEGER; t t_t; BEGIN\n"
       "  t(t.COUNT + 1) := 'x'; DBMS_OUTPUT.PUT_LINE(t.COUNT); END; END LOOP; END;",
       {"1", "1"}},
  });
  // Without a subscript the name of the table cannot stand for a number, and the compiler reports
  // it as a call to V with wrong arguments.
  ExpectCompileFaults({
      {"a table with no index", "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; v t; n NUMBER; BEGIN n := v; END;",
       "wrong number or types of arguments in call to 'V'"},
  });
}

// Nested tables and VARRAYs are dense when constructed and grow only through EXTEND, unlike the
// tables indexed by keys. A deleted element of a nested table keeps its place, so LAST can be
// larger than COUNT and an assignment can bring the element back.
TEST_F(Programs, NestedTablesAndVarrays) {
  // After EXTEND(2, 1) the table holds 10 20 30 40 10 10, the last two being copies of element 1.
  // Deleting element 2 leaves COUNT 5 and LAST 6; TRIM(2) drops places 5 and 6, leaving 3 and 4;
  // writing t(2) makes COUNT 4 again. For the VARRAY of limit 3, a subscript of 4 is ORA-06532,
  // while a subscript within the limit but past the count is ORA-06533. The failed assignment of
  // four values leaves the old three in place, so code and count print together as -65323.
  RunCases({
      {"constructors, EXTEND, TRIM, DELETE and the methods; NEXT skips deleted elements",
       "DECLARE TYPE nums IS TABLE OF NUMBER; t nums := nums(10, 20, 30); e nums := nums(); i PLS_INTEGER;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t.FIRST || '-' || t.LAST || ' ' || NVL(TO_CHAR(t.LIMIT), 'none') || ' ' || e.COUNT);\n"
       "  t.EXTEND; t(4) := 40; t.EXTEND(2, 1); t.DELETE(2);\n"
       "  i := t.FIRST; WHILE i IS NOT NULL LOOP DBMS_OUTPUT.PUT(t(i) || ' '); i := t.NEXT(i); END LOOP; DBMS_OUTPUT.NEW_LINE;\n"
       "  DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t.LAST || ' ' || t.PRIOR(3) || ' ' || t.NEXT(1));\n"
       "  t.TRIM(2); DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t.LAST);\n"
       "  t(2) := 22; DBMS_OUTPUT.PUT_LINE(t(2) || ' ' || t.COUNT);\n"
       "  IF e.FIRST IS NULL AND e.LAST IS NULL AND NOT t.EXISTS(9) AND NOT t.EXISTS(0) THEN DBMS_OUTPUT.PUT_LINE('empty'); END IF;\n"
       "  t.DELETE(1, 3); DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t.FIRST); t.DELETE; DBMS_OUTPUT.PUT_LINE(t.COUNT); END;",
       {"3 1-3 none 0", "10 30 40 10 10 ", "5 6 1 3", "3 4", "22 4", "empty", "1 4", "0"}},
      {"a collection NULL until constructed, and the subscript errors",
       "DECLARE TYPE nums IS TABLE OF NUMBER; t nums; u nums := nums(1);\n"
       "BEGIN IF t IS NULL AND u IS NOT NULL THEN DBMS_OUTPUT.PUT_LINE('null'); END IF;\n"
       "  IF NOT t.EXISTS(1) THEN DBMS_OUTPUT.PUT_LINE('no 1'); END IF;\n"
       "  BEGIN t.EXTEND; EXCEPTION WHEN COLLECTION_IS_NULL THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;\n"
       "  BEGIN u(2) := 1; EXCEPTION WHEN SUBSCRIPT_BEYOND_COUNT THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;\n"
       "  BEGIN u(0) := 1; EXCEPTION WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;\n"
       "  BEGIN u.TRIM(2); EXCEPTION WHEN SUBSCRIPT_BEYOND_COUNT THEN DBMS_OUTPUT.PUT_LINE('trim ' || SQLCODE); END;\n"
       "  u.DELETE(1); BEGIN DBMS_OUTPUT.PUT_LINE(u(1)); EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('deleted'); END;\n"
       "  t := u; u := NULL; DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t.EXISTS(1));\n"
       "  DBMS_OUTPUT.PUT_LINE(u.COUNT); END;",
       {"null", "no 1", "ORA-06531: Reference to uninitialized collection", "ORA-06533: Subscript beyond count",
        "ORA-06532: Subscript outside of limit", "trim -6533", "deleted", "0 0",
        "ORA-06531: Reference to uninitialized collection\nORA-06512: at line 10"}},
      {"a VARRAY grows up to its limit",
       "DECLARE TYPE trio IS VARRAY(3) OF VARCHAR2(5); v trio := trio('a', 'b');\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(v.COUNT || v.LIMIT || v(2));\n"
       "  v.EXTEND; v(3) := 'c'; DBMS_OUTPUT.PUT_LINE(v(1) || v(2) || v(3) || v.LAST);\n"
       "  BEGIN DBMS_OUTPUT.PUT_LINE(v(4)); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;\n"
       "  BEGIN v := trio('a', 'b', 'c', 'd'); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || v.COUNT); END;\n"
       "  v.TRIM; DBMS_OUTPUT.PUT_LINE(v.COUNT);\n"
       "  v.EXTEND(2); END;",
       {"23b", "abc3", "-6532", "-65323", "2", "ORA-06532: Subscript outside of limit\nORA-06512: at line 7"}},
      {"EXTEND of more elements than a session holds",
       "DECLARE TYPE t IS TABLE OF NUMBER; v t := t(); BEGIN v.EXTEND(2000000000); END;",
       {"ORA-06500: PL/SQL: storage error\nORA-06512: at line 1"}},
      {"a VARRAY's element written beyond its count",
       "DECLARE TYPE trio IS VARRAY(3) OF NUMBER; v trio := trio(); BEGIN v(1) := 1; END;",
       {"ORA-06533: Subscript beyond count\nORA-06512: at line 1"}},
      {"a value too long for the elements", "DECLARE TYPE t IS TABLE OF VARCHAR2(2); v t := t('abc'); BEGIN NULL; END;",
       {"ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 1"}},
  });
  // Two collection types are different even when both are tables of NUMBER, so neither assignment
  // nor a constructor crosses between them. A VARRAY has no gaps, which is why DELETE of a single
  // element is refused, and a table indexed by keys has neither EXTEND nor a constructor.
  // Comparing whole collections with = or <> is an error on either side of the operator.
  ExpectCompileFaults({
      {"DELETE of one element of a VARRAY", "DECLARE TYPE t IS VARRAY(2) OF NUMBER; v t := t(1); BEGIN v.DELETE(1); END;",
       "PLS-00306: wrong number or types of arguments in call to 'DELETE'"},
      {"EXTEND of a table indexed by keys",
       "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY PLS_INTEGER; v t; BEGIN v.EXTEND; END;",
       "PLS-00306: wrong number or types of arguments in call to 'EXTEND'"},
      {"a table indexed by keys has no constructor",
       "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY PLS_INTEGER; v t; BEGIN v := t(1); END;",
       "PLS-00222: no function with name 'T' exists in this scope"},
      {"a collection of another type", "DECLARE TYPE a IS TABLE OF NUMBER; TYPE b IS TABLE OF NUMBER; x a; y b; BEGIN x := y; END;",
       "PLS-00382: expression is of wrong type"},
      {"the constructor of another type",
       "DECLARE TYPE a IS TABLE OF NUMBER; TYPE b IS TABLE OF NUMBER; x a := b(1); BEGIN NULL; END;",
       "PLS-00382: expression is of wrong type"},
      {"a text index too long", "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY VARCHAR2(40000); BEGIN NULL; END;", "PLS-00215"},
      {"a collection of collections",
       "DECLARE TYPE a IS TABLE OF NUMBER; TYPE b IS TABLE OF a; BEGIN NULL; END;", "PLS-00999"},
      {"nested tables compared whole",
       "DECLARE TYPE a IS TABLE OF NUMBER; x a := a(1); y a := a(1); BEGIN IF x = y THEN NULL; END IF; END;",
       "PLS-00306: wrong number or types of arguments in call to '='"},
      {"a VARRAY compared whole on the right",
       "DECLARE TYPE a IS VARRAY(2) OF NUMBER; x a := a(1); b BOOLEAN; BEGIN b := a(1) <> x; END;",
       "PLS-00306: wrong number or types of arguments in call to '<>'"},
  });
}

// Text keys are ordered by their bytes, so digits come before capitals and capitals before small
// letters, and keys that differ only in case are separate.
TEST_F(Programs, TablesIndexedByText) {
  // The number 7 becomes the key '7', and the second write to 'bo' replaces 30 by 31 without
  // adding an element. After 'Cy' and '7' are deleted, Ada, ada and bo remain. NEXT('B') works
  // although 'B' is no key: it returns the first key after it in byte order, which is ada. Nothing
  // follows bo, hence the '-'. The 13 characters of 'much too long' do not fit the declared key
  // length of 10, and a NULL key is refused with its own message.
  RunCases({
      {"keys in the server's binary order, FIRST/NEXT/LAST/PRIOR, DELETE",
       "DECLARE TYPE ages IS TABLE OF NUMBER INDEX BY VARCHAR2(10); a ages; k VARCHAR2(10);\n"
       "BEGIN a('bo') := 30; a('Cy') := 40; a('ada') := 20; a('Ada') := 21; a('bo') := 31; a(7) := 7;\n"
       "  k := a.FIRST; WHILE k IS NOT NULL LOOP DBMS_OUTPUT.PUT(k || '=' || a(k) || ' '); k := a.NEXT(k); END LOOP;\n"
       "  DBMS_OUTPUT.NEW_LINE; a.DELETE('Cy'); a.DELETE('7');\n"
       "  DBMS_OUTPUT.PUT_LINE(a.COUNT || ' ' || a.LAST || ' ' || a.PRIOR('bo') || ' ' || NVL(a.NEXT('bo'), '-') || ' ' || a.NEXT('B'));\n"
       "  IF a.EXISTS('ada') AND NOT a.EXISTS('ADA') THEN DBMS_OUTPUT.PUT_LINE('case counts'); END IF;\n"
       "  a('much too long') := 1; END;",
       {"7=7 Ada=21 Cy=40 ada=20 bo=31 ", "3 bo ada - ada", "case counts",
        "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 7"}},
      {"an empty table, a missing key and a NULL key",
       "DECLARE TYPE m IS TABLE OF VARCHAR2(5) INDEX BY VARCHAR2(5); t m; k VARCHAR2(5);\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(t.COUNT || NVL(t.FIRST, 'none'));\n"
       "  BEGIN DBMS_OUTPUT.PUT_LINE(t('x')); EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('missing'); END;\n"
       "  t(k) := 'v'; END;",
       {"0none", "missing", "ORA-06502: PL/SQL: numeric or value error: NULL index table key value\nORA-06512: at line 4"}},
  });
}

// An element that is a record can be changed field by field, and a failed FETCH must not create
// the element it was aimed at. Both are visible only through COUNT and the printed fields, which
// is what these cases compare.
TEST_F(Programs, CollectionsOfRecords) {
  // Raising t(2).sal to 1505 changes the variable alone, so the later query still finds two
  // salaries above 1000 in the table. In the second case t(7) starts as Ada's row and then takes
  // Cy's salary of 2000. The loop fetches three rows into t(1) to t(3), and the fourth FETCH finds
  // none; COUNT is therefore 4, made of 1, 2, 3 and 7. The nested table n has two elements, so an
  // INTO target of n(3) fails with ORA-06533.
  RunCases({
      {"rows kept by key, fields read and written in place, in expressions and SQL",
       "DECLARE TYPE emps IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER; t emps; r emp%ROWTYPE;\n"
       "  TYPE pair IS RECORD (k VARCHAR2(5), v NUMBER); TYPE pairs IS TABLE OF pair; p pairs := pairs(); q pair;\n"
       "BEGIN FOR x IN (SELECT * FROM emp ORDER BY id) LOOP t(x.id) := x; END LOOP;\n"
       "  DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t(2).name || ' ' || t(3).sal);\n"
       "  t(2).sal := t(2).sal + 5; r := t(2); DBMS_OUTPUT.PUT_LINE(r.name || r.sal);\n"
       "  q.k := 'a'; q.v := 1; p.EXTEND; p(1) := q; p.EXTEND; p(2).k := 'b'; p(2).v := p(1).v + 1;\n"
       "  FOR i IN 1..p.COUNT LOOP DBMS_OUTPUT.PUT(p(i).k || p(i).v); END LOOP; DBMS_OUTPUT.NEW_LINE;\n"
       "  SELECT COUNT(*) INTO q.v FROM emp WHERE sal > t(1).sal; DBMS_OUTPUT.PUT_LINE(q.v);\n"
       "  p := pairs(q, q); DBMS_OUTPUT.PUT_LINE(p.COUNT || p(2).k); END;",
       {"3 Bo 2000", "Bo1505", "a1b2", "2", "2a"}},
      {"elements and their fields as INTO targets of SELECT and FETCH",
       "DECLARE TYPE emps IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER; t emps; TYPE names IS TABLE OF VARCHAR2(20); n names := names(NULL, NULL);\n"
       "  CURSOR c IS SELECT * FROM emp ORDER BY id DESC; i PLS_INTEGER := 0;\n"
       "BEGIN SELECT * INTO t(7) FROM emp WHERE id = 1; SELECT name, sal INTO n(2), t(7).sal FROM emp WHERE id = 3;\n"
       "  OPEN c; LOOP i := i + 1; FETCH c INTO t(i); EXIT WHEN c%NOTFOUND; END LOOP; CLOSE c;\n"
       "  DBMS_OUTPUT.PUT_LINE(t(7).name || t(7).sal || ' ' || n(2) || ' ' || t.COUNT || t(1).name);\n"
       "  SELECT name INTO n(3) FROM emp WHERE id = 2; END;",
       {"Ada2000 Cy 4Cy", "ORA-06533: Subscript beyond count\nORA-06512: at line 6"}},
  });
  // The element type is checked through the subscript: v(1) is a whole row, so it accepts neither
  // an unknown field nor a plain number.
  ExpectCompileFaults({
      {"a field the elements lack",
       "DECLARE TYPE t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER; v t; BEGIN v(1).nope := 1; END;",
       "PLS-00302: component 'NOPE' must be declared"},
      {"a number as a record element",
       "DECLARE TYPE t IS TABLE OF emp%ROWTYPE INDEX BY PLS_INTEGER; v t; BEGIN v(1) := 1; END;",
       "PLS-00382: expression is of wrong type"},
  });
}

// Nested records are copied in depth, and a record can stand for a whole row in INSERT and UPDATE.
// In the second case the variable r.name is reused to read the row back.
TEST_F(Programs, RecordsInsideRecordsAndWholeRows) {
  // After c := b and c.lo := p, setting b.hi.x to 1 must not reach c. So b prints 01, its default
  // 0 and the new 1, while c prints 575b from lo (5, 7), the old hi.x of 5 and the name. The query
  // then uses c.hi.x = 5 as its limit and finds the largest salary, 2000. In the parameter case
  // load fills r with Bo through OUT, raise_it changes 1500 to 1650 through IN OUT, and label
  // reads the result.
  RunCases({
      {"nested fields read, written and copied, nested defaults",
       "DECLARE TYPE pt IS RECORD (x NUMBER := 0, y NUMBER := 0); TYPE box IS RECORD (lo pt, hi pt, name VARCHAR2(10));\n"
       "  b box; c box; p pt;\n"
       "BEGIN b.hi.x := 5; b.hi.y := 7; b.name := 'b'; p := b.hi; c := b; c.lo := p; b.hi.x := 1;\n"
       "  DBMS_OUTPUT.PUT_LINE(b.lo.x || b.hi.x || ' ' || c.lo.x || c.lo.y || c.hi.x || c.name || ' ' || p.y);\n"
       "  SELECT MAX(sal) INTO b.lo.x FROM emp WHERE id < c.hi.x; DBMS_OUTPUT.PUT_LINE(b.lo.x); END;",
       {"01 575b 7", "2000"}},
      {"INSERT ... VALUES record and UPDATE ... SET ROW = record",
       "DECLARE r emp%ROWTYPE; n NUMBER;\n"
       "BEGIN r.id := 4; r.name := 'Di'; r.sal := 900; INSERT INTO emp VALUES r;\n"
       "  r.sal := 950; r.name := 'Dee'; UPDATE emp SET ROW = r WHERE id = r.id; n := SQL%ROWCOUNT;\n"
       "  SELECT name || sal INTO r.name FROM emp WHERE id = 4; DBMS_OUTPUT.PUT_LINE(n || r.name); ROLLBACK; END;",
       {"1Dee950"}},
      {"records as IN, OUT and IN OUT parameters of local subprograms",
       "DECLARE r emp%ROWTYPE;\n"
       "  PROCEDURE raise_it (e IN OUT emp%ROWTYPE, pct NUMBER) IS BEGIN e.sal := e.sal * (1 + pct / 100); END;\n"
       "  FUNCTION label (e emp%ROWTYPE) RETURN VARCHAR2 IS BEGIN RETURN e.name || ':' || e.sal; END;\n"
       "  PROCEDURE load (k NUMBER, e OUT emp%ROWTYPE) IS BEGIN SELECT * INTO e FROM emp WHERE id = k; END;\n"
       "BEGIN load(2, r); raise_it(r, 10); DBMS_OUTPUT.PUT_LINE(label(r)); END;",
       {"Bo:1650"}},
  });
  // SET ROW needs as many fields as the table has columns: two against three gives ORA-00947. An
  // IN record is read-only down to its fields, and a nested path is checked at each step, so the
  // message names the field Z and not the record.
  ExpectCompileFaults({
      {"a field a nested record lacks",
       "DECLARE TYPE pt IS RECORD (x NUMBER); TYPE box IS RECORD (lo pt); b box; BEGIN b.lo.z := 1; END;",
       "PLS-00302: component 'Z' must be declared"},
      {"SET ROW from a record of fewer fields",
       "DECLARE TYPE pt IS RECORD (x NUMBER, y NUMBER); p pt; BEGIN UPDATE emp SET ROW = p WHERE id = 1; END;",
       "ORA-00947: not enough values"},
      {"an IN record assigned",
       "DECLARE PROCEDURE p (e emp%ROWTYPE) IS BEGIN e.sal := 1; END; BEGIN NULL; END;", "PLS-00363"},
      {"a number for a record parameter",
       "DECLARE PROCEDURE p (e emp%ROWTYPE) IS BEGIN NULL; END; BEGIN p(1); END;",
       "PLS-00306: wrong number or types of arguments in call to 'P'"},
  });
}

// The three parameter modes are told apart by what the caller sees after the call: IN leaves the
// collection as it was, IN OUT brings back the changed one, and OUT starts from NULL whatever the
// argument held before.
TEST_F(Programs, CollectionsAsParameters) {
  RunCases({
      {"IN to a function called from an expression, IN OUT and OUT to procedures",
       "DECLARE TYPE nums IS TABLE OF NUMBER; a nums := nums(1, 2, 3);\n"
       "  FUNCTION total (t nums) RETURN NUMBER IS s NUMBER := 0; BEGIN FOR i IN 1..t.COUNT LOOP s := s + t(i); END LOOP; RETURN s; END;\n"
       "  PROCEDURE twice (t IN OUT nums) IS BEGIN FOR i IN 1..t.COUNT LOOP t(i) := t(i) * 2; END LOOP; t.EXTEND; t(t.LAST) := 0; END;\n"
       "  PROCEDURE fill (t OUT nums) IS BEGIN t := nums(7); END;\n"
       "  PROCEDURE empty (t OUT nums) IS BEGIN NULL; END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(total(a)); twice(a); DBMS_OUTPUT.PUT_LINE(total(a) || ' ' || a.COUNT);\n"
       "  fill(a); DBMS_OUTPUT.PUT_LINE(a(1) || a.COUNT); empty(a); IF a IS NULL THEN DBMS_OUTPUT.PUT_LINE('null'); END IF; END;",
       {"6", "12 4", "71", "null"}},
      {"functions returning collections and records, their results assigned and read",
       "DECLARE TYPE nums IS TABLE OF NUMBER INDEX BY VARCHAR2(3); TYPE pair IS RECORD (a NUMBER, b VARCHAR2(5)); n nums; p pair;\n"
       "  FUNCTION squares (k PLS_INTEGER) RETURN nums IS r nums; BEGIN FOR i IN 1..k LOOP r(TO_CHAR(i)) := i * i; END LOOP; RETURN r; END;\n"
       "  FUNCTION make (a NUMBER) RETURN pair IS r pair; BEGIN r.a := a; r.b := 'p' || a; RETURN r; END;\n"
       "BEGIN n := squares(3); p := make(n('2')); DBMS_OUTPUT.PUT_LINE(n.COUNT || ' ' || n.LAST || ' ' || p.a || p.b); END;",
       {"3 3 4p4"}},
      {"an IN collection is a copy the callee cannot change",
       "DECLARE TYPE m IS TABLE OF NUMBER INDEX BY VARCHAR2(3); a m;\n"
       "  PROCEDURE p (t m) IS BEGIN t('x') := 1; END; BEGIN NULL; END;",
       {"ORA-06550: line 2, column 30:\nPLS-00363: expression 'T' cannot be used as an assignment target\n"
        "ORA-06550: line 2, column 30:\nPL/SQL: Statement ignored"}},
  });
}

// Local subprograms share the variables of the enclosing block but keep their own parameters and
// locals for each call. Their errors are reported with bare line numbers of the one program, as
// they have no unit name.
TEST_F(Programs, LocalSubprograms) {
  RunCases({
      {"a procedure that sees the block's variables, with OUT parameters by position and name",
       "DECLARE total NUMBER := 0; d NUMBER;\n"
       "  PROCEDURE add (n NUMBER, doubled OUT NUMBER) IS BEGIN total := total + n; doubled := n * 2; END add;\n"
       "BEGIN add(5, d); add(doubled => d, n => 7); DBMS_OUTPUT.PUT_LINE(total || ' ' || d); END;",
       {"12 14"}},
      {"a recursive function in expressions and in SQL",
       "DECLARE FUNCTION fib (n PLS_INTEGER) RETURN PLS_INTEGER IS BEGIN IF n < 2 THEN RETURN n; END IF;\n"
       "  RETURN fib(n - 1) + fib(n - 2); END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(fib(10)); FOR r IN (SELECT fib(id + 5) f FROM emp ORDER BY id) LOOP\n"
       "  DBMS_OUTPUT.PUT(r.f || ' '); END LOOP; DBMS_OUTPUT.NEW_LINE; END;",
       {"55", "8 13 21 "}},
      {"a forward declaration for functions calling each other",
       "DECLARE FUNCTION odd (n NUMBER) RETURN BOOLEAN;\n"
       "  FUNCTION even (n NUMBER) RETURN BOOLEAN IS BEGIN IF n = 0 THEN RETURN TRUE; END IF; RETURN odd(n - 1); END;\n"
       "  FUNCTION odd (n NUMBER) RETURN BOOLEAN IS BEGIN IF n = 0 THEN RETURN FALSE; END IF; RETURN even(n - 1); END;\n"
       "BEGIN IF even(10) AND odd(7) AND NOT odd(4) THEN DBMS_OUTPUT.PUT_LINE('yes'); END IF; END;",
       {"yes"}},
      {"a default and a local variable kept apart in each call",
       "DECLARE FUNCTION label (n NUMBER, p VARCHAR2 DEFAULT '#') RETURN VARCHAR2 IS s VARCHAR2(20) := p; BEGIN\n"
       "  IF n > 0 THEN s := s || label(n - 1, p); END IF; RETURN s || n; END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(label(2)); DBMS_OUTPUT.PUT_LINE(label(1, '*')); END;",
       {"###012", "**01"}},
      {"an error inside with a line for each call",
       "DECLARE\n  PROCEDURE fail IS\n  BEGIN\n    RAISE NO_DATA_FOUND;\n  END;\nBEGIN\n  fail;\nEND;",
       {"ORA-01403: no data found\nORA-06512: at line 4\nORA-06512: at line 7"}},
      {"recursion without end",
       "DECLARE PROCEDURE deeper (n NUMBER) IS BEGIN deeper(n + 1); END; BEGIN deeper(1); "
       "EXCEPTION WHEN STORAGE_ERROR THEN DBMS_OUTPUT.PUT_LINE('stopped'); END;",
       {"stopped"}},
  });
  // A second procedure of the same name is refused as a duplicate here because both have the same
  // parameter list, namely none.
  ExpectCompileFaults({
      {"a function called as a procedure", "DECLARE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; BEGIN f; END;", "PLS-00221"},
      {"too many arguments", "DECLARE PROCEDURE p (a NUMBER) IS BEGIN NULL; END; BEGIN p(1, 2); END;", "PLS-00306"},
      {"a name declared twice", "DECLARE PROCEDURE p IS BEGIN NULL; END; PROCEDURE p IS BEGIN NULL; END; BEGIN p; END;",
       "PLS-00305"},
      {"RETURN without a value in a function", "DECLARE FUNCTION f RETURN NUMBER IS BEGIN RETURN; END; BEGIN NULL; END;",
       "PLS-00503"},
  });
}

// COMMIT stands inside the block, so what remains after it is final. The savepoint is set between
// the two deletes, which separates the one that is kept from the one that is undone.
TEST_F(Programs, SavepointsInsideABlock) {
  ASSERT_EQ(db->Exec("BEGIN DELETE FROM emp WHERE id = 1; SAVEPOINT one; DELETE FROM emp WHERE id = 2; "
                     "ROLLBACK TO SAVEPOINT one; COMMIT; END;"),
            OCI_SUCCESS)
      << db->Error();
  // Employee 1 was deleted before the savepoint and stays deleted; employee 2 was deleted after it
  // and is back.
  EXPECT_EQ(db->Rows("SELECT id FROM emp ORDER BY id"), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));
  // An unknown savepoint name is found only when the statement runs, so the error is ORA-01086 and
  // not the compile error ORA-06550.
  EXPECT_EQ(db->Exec("BEGIN ROLLBACK TO nosuch; END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 1086) << db->Error();
}

// A block acts as one statement towards the transaction: if an error leaves it, its changes go,
// and if it ends normally, they stay in the open transaction.
TEST_F(Programs, AnUnhandledErrorUndoesTheBlocksChanges) {
  EXPECT_EQ(db->Exec("BEGIN UPDATE emp SET sal = 0; DELETE FROM emp WHERE id = 1; RAISE_APPLICATION_ERROR(-20000, 'x'); END;"),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 20000);
  // Both changes must be gone: a kept UPDATE would make the sum 0 and a kept DELETE would make the
  // count 2. The sum of 4500 is 1000 + 1500 + 2000.
  EXPECT_EQ(db->Rows("SELECT COUNT(*), SUM(sal) FROM emp"), (std::vector<std::vector<std::string>>{{"3", "4500"}}));
  // A handled error keeps what the block did.
  ASSERT_EQ(db->Exec("BEGIN DELETE FROM emp WHERE id = 1; RAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN NULL; END;"),
            OCI_SUCCESS)
      << db->Error();
  // The exception ended the block's body but not the block, because WHEN OTHERS handled it. The
  // delete made before it therefore still counts, leaving two rows.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (std::vector<std::vector<std::string>>{{"2"}}));
}

// The whole block has to be checked before its first statement runs. Most programs here therefore
// begin with a DELETE of all employees, and the row count taken after the list would be 0 if one
// of them had been executed up to its faulty statement.
TEST_F(Programs, CompileErrorsRunNothing) {
  // The detail is searched for inside the error text, so a short code such as PLS-00382 is enough
  // where the wording does not matter. The LOCK TABLE entry also pins the position: the table name
  // starts in column 14 of the second line. Three entries check that BOOLEAN does not convert to
  // or from numbers and text in either direction.
  ExpectCompileFaults({
      {"undeclared variable", "BEGIN DELETE FROM emp; x := 1; END;", "PLS-00201: identifier 'X' must be declared"},
      {"undeclared name in an expression", "DECLARE a NUMBER; BEGIN DELETE FROM emp; a := b + 1; END;",
       "PLS-00201: identifier 'B' must be declared"},
      {"assignment to a constant", "DECLARE c CONSTANT NUMBER := 1; BEGIN DELETE FROM emp; c := 2; END;",
       "PLS-00363: expression 'C' cannot be used as an assignment target"},
      {"a constant without a value", "DECLARE c CONSTANT NUMBER; BEGIN NULL; END;", "PLS-00322"},
      {"EXIT outside a loop", "BEGIN DELETE FROM emp; EXIT; END;", "PLS-00376"},
      {"END IF missing", "BEGIN IF 1 = 1 THEN DELETE FROM emp; END; END;", "PLS-00103"},
      {"unknown exception", "BEGIN NULL; EXCEPTION WHEN no_such THEN NULL; END;", "PLS-00201: identifier 'NO_SUCH'"},
      {"RAISE outside a handler", "BEGIN RAISE; END;", "PLS-00367"},
      {"wrong argument count", "BEGIN DBMS_OUTPUT.PUT_LINE('a', 'b'); END;",
       "PLS-00306: wrong number or types of arguments in call to 'PUT_LINE'"},
      {"a VARCHAR2 without its length", "DECLARE s VARCHAR2; BEGIN NULL; END;", "PLS-00215"},
      {"an unknown table", "DECLARE n NUMBER; BEGIN SELECT x INTO n FROM nosuch; END;",
       "PL/SQL: ORA-00942: table or view does not exist"},
      {"a number as a condition", "DECLARE n NUMBER := 1; BEGIN DELETE FROM emp; IF n THEN NULL; END IF; END;",
       "PLS-00382: expression is of wrong type"},
      {"TRUE into a number", "DECLARE n NUMBER; BEGIN DELETE FROM emp; n := TRUE; END;", "PLS-00382"},
      {"text into a BOOLEAN", "DECLARE b BOOLEAN := 'yes'; BEGIN DELETE FROM emp; END;", "PLS-00382"},
      {"a BOOLEAN into text", "DECLARE b BOOLEAN; s VARCHAR2(5); BEGIN DELETE FROM emp; s := b; END;", "PLS-00382"},
      {"LOCK TABLE of a missing table", "BEGIN DELETE FROM emp;\n  LOCK TABLE nowhere IN SHARE MODE; END;",
       "line 2, column 14:\nPL/SQL: ORA-00942: table or view does not exist"},
      {"LOCK TABLE in no mode", "BEGIN DELETE FROM emp; LOCK TABLE emp IN SOME MODE; END;", "PL/SQL: ORA-01737"},
      {"MERGE into a missing table", "DECLARE k NUMBER := 1; BEGIN DELETE FROM emp;\n"
       "  MERGE INTO nowhere t USING dual ON (t.id = k) WHEN MATCHED THEN UPDATE SET t.a = 1; END;",
       "PL/SQL: ORA-00942: table or view does not exist"},
  });
  // One check after the list covers all the programs above, since none of them rolls back.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (std::vector<std::vector<std::string>>{{"3"}}));

  // Nesting beyond the compiler's depth is an error, not a crash.
  std::string deep;
  // Three thousand BEGINs with as many ENDs make a well-formed program, so the only thing wrong
  // with it is its depth. A compiler that recursed for each level without a limit could exhaust
  // the thread's stack here.
  for (int i = 0; i < 3000; ++i) deep += "BEGIN ";
  deep += "NULL; ";
  for (int i = 0; i < 3000; ++i) deep += "END; ";
  EXPECT_EQ(db->Exec(deep), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 6550);
  // The query proves that the session still answers after the refusal, besides showing that the
  // rows are untouched.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (std::vector<std::vector<std::string>>{{"3"}}));
}

// Placeholders are bound by name, so :n and :name, which appear twice each, need one bind apiece.
// The buffers are read when the statement executes and written back in the same call, so they have
// to stay alive until then.
TEST_F(Programs, BindsInOutAndInOutBesideVariables) {
  const OciApi& oci = Oci();
  // With :start = 100 and :n = 3 the loop adds 1 + 2 + 3, so t ends at 106. :name is read and
  // written in one assignment, and id = :n - 2 selects employee 1.
  OCIStmt* stmt = db->Prepare(
      "DECLARE t NUMBER := :start; BEGIN FOR i IN 1..:n LOOP t := t + i; END LOOP; :total := t; "
      ":name := :name || '#' || t; SELECT name INTO :first FROM emp WHERE id = :n - 2; END;");
  int32_t start = 100, n = 3, total = 0;
  // name must have room for the longer result run#106, as its size is passed as the buffer's
  // length. first holds the 20 characters of the column and a terminating zero.
  char name[32] = "run", first[21] = {};
  OCIBind* b = nullptr;
  // The length 6 covers the name with its colon and without a terminating zero. The same holds for
  // the lengths passed with the other names.
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":start"), 6, &start, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  // A null handle pointer asks OCI for a new bind handle. Left as it was, b would still name the
  // bind of :start.
  b = nullptr;
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":n"), 2, &n, 4, SQLT_INT, nullptr, nullptr, nullptr,
                 0, nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":total"), 6, &total, 4, SQLT_INT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":name"), 5, name, sizeof name, SQLT_STR, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":first"), 6, first, sizeof first, SQLT_STR, nullptr,
                 nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(total, 106);
  EXPECT_STREQ(name, "run#106");
  EXPECT_STREQ(first, "Ada");
}

// A value travels from text to a typed variable and back to text. This shows the conversion and
// rounding done at the variable's declaration, separately from the binds, which are plain strings
// throughout.
TEST_F(Programs, TypedVariablesBetweenBinds) {
  const OciApi& oci = Oci();
  // On success the expected text joins the OUT and the IN OUT value with a bar. For NUMBER(5,2)
  // the input 3.14159 becomes 3.14 in the variable, so :outp reads 3.14 and :io, which starts as
  // x, reads x3.14.
  struct Case {
    const char* name;
    const char* type;
    const char* in;
    const char* out;  // or the error's start
  };
  const Case cases[] = {
      {"number rounded to its scale", "NUMBER(5,2)", "3.14159", "3.14|x3.14"},
      {"integer type", "PLS_INTEGER", "41.6", "42|x42"},
      {"date in the session format", "DATE", "29-FEB-24", "29-FEB-24|x29-FEB-24"},
      {"text", "VARCHAR2(3)", "abc", "abc|xabc"},
      {"fixed text padded", "CHAR(4)", "ab", "ab  |xab  "},
      {"raw", "RAW(4)", "C0FFEE", "C0FFEE|xC0FFEE"},
      {"text too long", "VARCHAR2(2)", "abc", "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
      {"not a number", "NUMBER", "x1", "ORA-06502: PL/SQL: numeric or value error: character to number conversion error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCIStmt* stmt = db->Prepare(std::string("DECLARE v ") + c.type + " := :inp; BEGIN :outp := v; :io := :io || v; END;");
    // io starts as "x" in each round, so the result shows both that its incoming value was read
    // and that the new one was written back. Fresh zeroed buffers keep one case's text out of the
    // next.
    char in[32] = {}, out[32] = {}, io[32] = "x";
    std::strcpy(in, c.in);
    char* buffers[] = {in, out, io};
    // Positions follow the order of first appearance in the text: :inp, :outp, :io. The second
    // mention of :io needs no bind of its own. All three buffers are 32 bytes, which is the length
    // passed here.
    for (ub4 i = 0; i < 3; ++i) {
      OCIBind* b = nullptr;
      oci.BindByPos(stmt, &b, db->err, i + 1, buffers[i], 32, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    }
    sword status = oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    // Only one of the two forms is built, so a program that fails where a value was expected puts
    // its ORA text into got, and the comparison then shows it.
    std::string got = status == OCI_SUCCESS ? std::string(out) + "|" + io : db->Error();
    // rfind with start 0 can match only at the beginning, which makes this a prefix test. The
    // error cases need it because the text goes on with an ORA-06512 line that the table leaves
    // out.
    EXPECT_EQ(got.rfind(c.out, 0), 0u) << got;
  }
  // Native numbers in and out.
  OCIStmt* stmt = db->Prepare("DECLARE d NUMBER := :d; BEGIN :half := d / 2; :d := d * 3; END;");
  // The block copies :d into a variable before it writes :d, so half is 5 / 2 = 2.5 and d becomes
  // 15. Here the binds are 8-byte doubles and no text is involved.
  double d = 5, half = 0;
  OCIBind* b = nullptr;
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":d"), 2, &d, 8, SQLT_FLT, nullptr, nullptr, nullptr, 0,
                 nullptr, OCI_DEFAULT);
  b = nullptr;
  oci.BindByName(stmt, &b, db->err, reinterpret_cast<const OraText*>(":half"), 5, &half, 8, SQLT_FLT, nullptr, nullptr,
                 nullptr, 0, nullptr, OCI_DEFAULT);
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // Comparing doubles for equality is sound because 2.5 and 15 both have exact binary forms.
  EXPECT_EQ(half, 2.5);
  EXPECT_EQ(d, 15);
}

// This test calls Exec and Lines directly at most steps, because Run first enables output with a
// buffer of 100000 bytes and would hide what it means to show.
TEST_F(Programs, OutputIsPerSessionAndOffUntilEnabled) {
  // PUT_LINE succeeds while output is off, and its text is dropped rather than kept for a later
  // ENABLE.
  ASSERT_EQ(db->Exec("BEGIN DBMS_OUTPUT.PUT_LINE('lost'); END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  // A NULL line still counts as a line. GET_LINE reports it through the indicator, which Lines
  // turns into <null>, so it cannot be confused with an empty buffer, where the status is not 0.
  EXPECT_EQ(Run("BEGIN DBMS_OUTPUT.PUT_LINE(NULL); DBMS_OUTPUT.PUT_LINE('x'); END;"),
            (std::vector<std::string>{"<null>", "x"}));
  // A second session has its own buffer.
  Connection other("TEST", "TEST");
  ASSERT_EQ(other.Exec("BEGIN DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('other'); END;"), OCI_SUCCESS) << other.Error();
  // The line written in the other session must not be readable here, although both are connected
  // as the same user.
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  // DISABLE comes first inside the block, so the PUT_LINE after it is dropped although output was
  // on from the earlier Run.
  ASSERT_EQ(db->Exec("BEGIN DBMS_OUTPUT.DISABLE; DBMS_OUTPUT.PUT_LINE('off'); END;"), OCI_SUCCESS);
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  // The buffer has a limit: a program that writes without end fails
  // instead of taking memory without end.
  ASSERT_EQ(db->Exec("BEGIN DBMS_OUTPUT.ENABLE(2000); END;"), OCI_SUCCESS) << db->Error();
  // Each line has 100 characters. Twenty of them fill the 2000 bytes exactly, and the twenty-first
  // raises the overflow that ends the otherwise endless loop.
  EXPECT_EQ(db->Exec("BEGIN LOOP DBMS_OUTPUT.PUT_LINE(RPAD('x', 100, 'x')); END LOOP; END;"), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes\nORA-06512: at line 1");
  // The lines written before the overflow stay readable after the error: 20 * 100 = 2000 bytes.
  // Output is not undone with the block's table changes.
  EXPECT_EQ(Lines().size(), 20u);
}

// GET_LINES into a host array bound as a PL/SQL table: as many lines as
// asked for and the array holds, their count in the current element count;
// an array too small for the lines asked for fails and loses none.
TEST_F(Programs, GetLinesIntoAHostArray) {
  const OciApi& oci = Oci();
  // The CASE has no ELSE, so for i = 2 it yields NULL. The buffer then holds six lines, of which
  // the second is NULL, and this lets the test check the indicators of the array too.
  ASSERT_EQ(db->Exec("BEGIN DBMS_OUTPUT.ENABLE; FOR i IN 1..6 LOOP DBMS_OUTPUT.PUT_LINE(CASE WHEN i <> 2 THEN 'line ' || i END); "
                     "END LOOP; END;"),
            OCI_SUCCESS)
      << db->Error();
  OCIStmt* stmt = db->Prepare("BEGIN DBMS_OUTPUT.GET_LINES(:lines, :n); END;");
  char lines[3][16] = {};
  sb2 indicators[3] = {};
  ub2 lengths[3] = {};
  ub4 current = 3;
  int32_t count = 0;
  OCIBind* b1 = nullptr;
  OCIBind* b2 = nullptr;
  // The maximum of 3 elements and the pointer to current are what make this bind a PL/SQL table.
  // With 0 and a null pointer, as in the bind of :n below, it would be a single value.
  ASSERT_EQ(oci.BindByPos(stmt, &b1, db->err, 1, lines, sizeof lines[0], SQLT_STR, indicators, lengths, nullptr, 3, &current,
                          OCI_DEFAULT),
            OCI_SUCCESS);
  // The skips tell OCI how far apart neighbouring elements are in each array: 16 bytes for the
  // lines, then the sizes of one indicator and one length. The return codes are not used, so their
  // skip is 0.
  ASSERT_EQ(oci.BindArrayOfStruct(b1, db->err, sizeof lines[0], sizeof(sb2), sizeof(ub2), 0), OCI_SUCCESS);
  ASSERT_EQ(oci.BindByPos(stmt, &b2, db->err, 2, &count, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // One prepared statement serves all the calls, so both in-out values are set again each time.
  // The result is the lines fetched, or a list with the error text as its only element, which lets
  // a failure be compared like any other outcome.
  auto fetch = [&](int32_t wanted) {
    count = wanted;
    // The call overwrites current with the number of elements it returned. Without the reset, the
    // next call would pass that smaller number in as the array's current size.
    current = 3;
    std::vector<std::string> got;
    if (oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS) return
        std::vector<std::string>{db->Error()};
    // The number of lines is reported twice, in :n and as the array's element count, and the two
    // must agree before current is used as the loop's bound.
    EXPECT_EQ(current, static_cast<ub4>(count));
    for (ub4 i = 0; i < current; ++i) got.push_back(indicators[i] == -1 ? "<null>" : lines[i]);
    return got;
  };
  using Lines_ = std::vector<std::string>;
  EXPECT_EQ(fetch(2), (Lines_{"line 1", "<null>"}));
  EXPECT_EQ(fetch(4), (Lines_{"ORA-06513: PL/SQL: index for PL/SQL table out of range for host language array\n"
                              "ORA-06512: at line 1"}));
  EXPECT_EQ(fetch(3), (Lines_{"line 3", "line 4", "line 5"}));
  // Three are asked for but one is left, so the count comes back as 1. The call after it finds
  // nothing and succeeds with a count of 0.
  EXPECT_EQ(fetch(3), (Lines_{"line 6"}));
  EXPECT_EQ(fetch(3), Lines_{});
  EXPECT_EQ(Lines(), Lines_{});

  // A plain bind is no PL/SQL table.
  EXPECT_EQ(db->Exec("BEGIN DBMS_OUTPUT.GET_LINES(:lines, :n); END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 6550) << db->Error();
}

// The program runs on a worker thread while this thread sends breaks. The second program wraps its
// work in WHEN OTHERS THEN NULL: if a handler could catch the break, the loop would swallow it and
// never end, so the break has to pass through the handler.
TEST_F(Programs, BreakEndsAnEndlessLoop) {
  const OciApi& oci = Oci();
  for (const char* program : {"BEGIN LOOP NULL; END LOOP; END;",
                              "DECLARE i NUMBER := 0; BEGIN WHILE TRUE LOOP BEGIN i := i + 1; "
                              "EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END;"}) {
    SCOPED_TRACE(program);
    OCIStmt* stmt = db->Prepare(program);
    sword status = OCI_SUCCESS;
    // The worker writes status before it sets done, and this thread reads status only after the
    // join, so status needs no protection of its own.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      status = oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
      done = true;
    });
    // This thread gets an error handle of its own, because the worker is using db->err for its
    // call at the same time.
    OCIError* err = nullptr;
    EXPECT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr), OCI_SUCCESS);
    // The break is repeated because the first one may come before the program is running. The
    // pause comes first and gives the worker 100 ms to start.
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(oci.Break(db->svc, err), OCI_SUCCESS);
    }
    worker.join();
    oci.HandleFree(err, OCI_HTYPE_ERROR);
    EXPECT_EQ(status, OCI_ERROR);
    // ORA-01013 shows that the program was ended by the break and not by some other failure. The
    // query after it shows that the same session can still be used.
    EXPECT_EQ(db->ErrorCode(), 1013) << db->Error();
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (std::vector<std::vector<std::string>>{{"3"}}));
  }
}

}  // namespace

namespace {

// Adds stored procedures and functions to the employee table. Some are there to fail: no_return
// ends without a value, fails raises an exception of its own, and deep and down call themselves
// without end, one as a procedure and one as a function.
class StoredUnits : public Programs {
protected:
  void SetUp() override {
    // The employee table has to exist first, because raise_sal updates it and label declares a
    // variable with the type of its name column.
    Programs::SetUp();
    const char* units[] = {
        "CREATE OR REPLACE PROCEDURE raise_sal (p_id IN NUMBER, p_pct IN NUMBER DEFAULT 10, p_new OUT NUMBER) IS\n"
        "BEGIN\n"
        "  UPDATE emp SET sal = sal * (1 + p_pct / 100) WHERE id = p_id RETURNING sal INTO p_new;\n"
        "  IF SQL%ROWCOUNT = 0 THEN RAISE_APPLICATION_ERROR(-20001, 'no employee ' || p_id); END IF;\n"
        "END raise_sal;",
        "CREATE OR REPLACE PROCEDURE swap (a IN OUT VARCHAR2, b IN OUT VARCHAR2) IS t VARCHAR2(100);\n"
        "BEGIN t := a; a := b; b := t; END;",
        "CREATE OR REPLACE FUNCTION fact (n NUMBER) RETURN NUMBER IS\n"
        "BEGIN IF n <= 1 THEN RETURN 1; END IF; RETURN n * fact(n - 1); END;",
        "CREATE OR REPLACE FUNCTION label (p_id NUMBER, p_prefix VARCHAR2 DEFAULT '#') RETURN VARCHAR2 IS\n"
        "  n emp.name%TYPE;\n"
        "BEGIN SELECT name INTO n FROM emp WHERE id = p_id; RETURN p_prefix || n; END;",
        "CREATE OR REPLACE FUNCTION no_return (n NUMBER) RETURN NUMBER IS BEGIN NULL; END;",
        "CREATE OR REPLACE PROCEDURE deep (n NUMBER) IS BEGIN deep(n + 1); END;",
        "CREATE OR REPLACE PROCEDURE fails IS oops EXCEPTION; BEGIN RAISE oops; END;",
        "CREATE OR REPLACE FUNCTION down (n NUMBER) RETURN NUMBER IS BEGIN RETURN down(n + 1); END;",
    };
    // A unit with compile errors returns OCI_SUCCESS_WITH_INFO, so requiring OCI_SUCCESS also
    // proves that each unit compiled.
    for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  }
};

// Errors raised in stored units are checked with their full stack: each stored frame names the
// unit and its line, and the last line is that of the anonymous block.
TEST_F(StoredUnits, CallsFromBlocks) {
  RunCases({
      {"positional, default and named arguments with an OUT parameter",
       "DECLARE s NUMBER; BEGIN raise_sal(1, p_new => s); DBMS_OUTPUT.PUT_LINE(s);\n"
       "raise_sal(p_pct => 50, p_id => 2, p_new => s); DBMS_OUTPUT.PUT_LINE(s); ROLLBACK; END;",
       {"1100", "2250"}},
      {"IN OUT parameters", "DECLARE x VARCHAR2(10) := 'a'; y VARCHAR2(10) := 'b'; BEGIN swap(x, y); DBMS_OUTPUT.PUT_LINE(x || y); END;",
       {"ba"}},
      {"functions in expressions, recursion and defaults",
       "BEGIN DBMS_OUTPUT.PUT_LINE(fact(5)); DBMS_OUTPUT.PUT_LINE(label(2)); DBMS_OUTPUT.PUT_LINE(label(3, '*')); END;",
       {"120", "#Bo", "*Cy"}},
      {"an error inside a procedure with its stack",
       "DECLARE s NUMBER;\nBEGIN\n  raise_sal(9, 1, s);\nEND;",
       {"ORA-20001: no employee 9\nORA-06512: at \"TEST.RAISE_SAL\", line 4\nORA-06512: at line 3"}},
      {"the caller handles the error", "DECLARE s NUMBER; BEGIN raise_sal(9, 1, s); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-20001: no employee 9"}},
      {"an error of a function called in SQL", "BEGIN DBMS_OUTPUT.PUT_LINE(label(7)); END;",
       {"ORA-01403: no data found\nORA-06512: at \"TEST.LABEL\", line 3\nORA-06512: at line 1"}},
      {"a procedure's own exception is not the caller's exception of the same place",
       "DECLARE mine EXCEPTION; BEGIN fails; EXCEPTION WHEN mine THEN DBMS_OUTPUT.PUT_LINE('mine'); "
       "WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
       {"1 User-Defined Exception"}},
      {"a function that ends without RETURN", "BEGIN DBMS_OUTPUT.PUT_LINE(no_return(1)); END;",
       {"ORA-06503: PL/SQL: Function returned without value\nORA-06512: at \"TEST.NO_RETURN\", line 1\nORA-06512: at line 1"}},
  });
}

// Calls that cannot match a declaration are found at compile time, while recursion without end is
// legal code and has to be stopped as it runs.
TEST_F(StoredUnits, BadCallsAndEndlessRecursion) {
  // The literal 'x' fails for swap because an IN OUT argument is written back and so needs a
  // variable. One argument for swap is too few, since neither of its parameters has a default.
  ExpectCompileFaults({
      {"too few arguments", "BEGIN swap('a'); END;", "PLS-00306: wrong number or types of arguments in call to 'SWAP'"},
      {"an unknown parameter name", "DECLARE s NUMBER; BEGIN raise_sal(1, p_nope => 2, p_new => s); END;", "PLS-00306"},
      {"a function called as a procedure", "BEGIN fact(3); END;", "PLS-00221: 'FACT' is not a procedure or is undefined"},
      {"a literal for an OUT parameter", "DECLARE a VARCHAR2(5); BEGIN swap(a, 'x'); END;", "PLS-00363"},
  });
  // Recursion without end stops with an error, and the session goes on.
  for (const char* program : {"BEGIN deep(1); END;", "BEGIN DBMS_OUTPUT.PUT_LINE(down(1)); END;"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(db->Exec(program), OCI_ERROR);
    // ORA-06500 is the storage error that ends the recursion. The query after it checks that the
    // session survived, for the procedure as well as for the function.
    EXPECT_EQ(db->ErrorCode(), 6500) << db->Error();
    EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (std::vector<std::vector<std::string>>{{"3"}}));
  }
}

// emp%ROWTYPE is resolved separately in each stored unit and in the calling block, so the record
// passes between them by its shape.
TEST_F(StoredUnits, RecordsAsParameters) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE give_raise (e IN OUT emp%ROWTYPE, pct NUMBER) IS\n"
                     "BEGIN e.sal := e.sal * (1 + pct / 100); END;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION emp_label (e emp%ROWTYPE) RETURN VARCHAR2 IS BEGIN RETURN e.name || '=' || e.sal; END;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE fetch_emp (k NUMBER, e OUT emp%ROWTYPE) IS BEGIN SELECT * INTO e FROM emp WHERE id = k; END;"),
            OCI_SUCCESS)
      << db->Error();
  // fetch_emp fills r with Ada, give_raise makes 1000 * 1.5 = 1500 of the salary, and emp_label
  // prints it. A record with one NUMBER field does not match the three columns of emp. That second
  // program is refused at compile time, and its full text is compared, including column 51, where
  // the call begins.
  RunCases({
      {"a %ROWTYPE record OUT, IN OUT and IN to stored units",
       "DECLARE r emp%ROWTYPE; BEGIN fetch_emp(1, r); give_raise(r, 50); DBMS_OUTPUT.PUT_LINE(emp_label(r)); END;",
       {"Ada=1500"}},
      {"a record of another shape", "DECLARE TYPE pt IS RECORD (x NUMBER); p pt; BEGIN give_raise(p, 1); END;",
       {"ORA-06550: line 1, column 51:\nPLS-00306: wrong number or types of arguments in call to 'GIVE_RAISE'\n"
        "ORA-06550: line 1, column 51:\nPL/SQL: Statement ignored"}},
  });
}

// A failing query makes Rows return an empty list, so each error case checks the list first and
// then the error left in the session.
TEST_F(StoredUnits, FunctionsInSql) {
  // fact is called in the WHERE clause as well as in the select list; only id 3 satisfies fact(id)
  // = 6, since 3 * 2 * 1 is 6.
  EXPECT_EQ(db->Rows("SELECT id, label(id), fact(id) FROM emp WHERE fact(id) = 6"),
            (std::vector<std::vector<std::string>>{{"3", "#Cy", "6"}}))
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT down(1) FROM dual"), (std::vector<std::vector<std::string>>{}));
  // Endless recursion started from a query ends with the same ORA-06500 as one started from a
  // block.
  EXPECT_EQ(db->ErrorCode(), 6500) << db->Error();
  EXPECT_EQ(db->Rows("SELECT label(1, 'Dr ') FROM dual"), (std::vector<std::vector<std::string>>{{"Dr Ada"}}));
  EXPECT_EQ(db->Rows("SELECT fact(1, 2, 3) FROM dual"), (std::vector<std::vector<std::string>>{}));
  EXPECT_NE(db->Error().find("wrong number or types of arguments in call to 'FACT'"), std::string::npos) << db->Error();
  // A function the compiler refused does not run.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION broken RETURN NUMBER IS BEGIN RETURN 1 END;"), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->Rows("SELECT broken() FROM dual"), (std::vector<std::vector<std::string>>{}));
  // The faulty function is still created, which is why its CREATE returns success with
  // information. Calling it then fails with ORA-04063.
  EXPECT_EQ(db->ErrorCode(), 4063) << db->Error();
}

// A query calling a function on many rows takes the function's code once
// for the statement: each row still gets its own arguments, a later
// statement runs the code as it is then, and a function may call itself
// through a query of its own.
TEST_F(StoredUnits, FunctionsCalledRowByRowFromOneStatement) {
  using Rows = std::vector<std::vector<std::string>>;
  // The named arguments are given in the opposite order of the declaration, so each row also
  // checks that they reach the right parameters.
  EXPECT_EQ(db->Rows("SELECT id, fact(id), label(p_prefix => '*', p_id => id) FROM emp ORDER BY id"),
            (Rows{{"1", "1", "*Ada"}, {"2", "2", "*Bo"}, {"3", "6", "*Cy"}}))
      << db->Error();
  // The replacement gives other results than the factorial for all three rows, so code kept from
  // the statement before would show at once: 1, 2, 6 against 10, 20, 30.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION fact (n NUMBER) RETURN NUMBER IS BEGIN RETURN n * 10; END;"), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT id, fact(id) FROM emp ORDER BY id"), (Rows{{"1", "10"}, {"2", "20"}, {"3", "30"}}))
      << db->Error();
  // Each level runs a new query that calls the function again, so several statements are active at
  // the same time, each with its own argument and its own r.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION sql_fact (n NUMBER) RETURN NUMBER IS r NUMBER;\n"
                     "BEGIN IF n <= 1 THEN RETURN 1; END IF; SELECT n * sql_fact(n - 1) INTO r FROM dual; RETURN r; END;"),
            OCI_SUCCESS)
      << db->Error();
  // The arguments are 3, 4 and 5, whose factorials are 6, 24 and 120.
  EXPECT_EQ(db->Rows("SELECT sql_fact(id + 2) FROM emp ORDER BY id"), (Rows{{"6"}, {"24"}, {"120"}})) << db->Error();
  // An error on a row ends the fetch there, with the function's error.
  EXPECT_EQ(db->Rows("SELECT label(id + 2) FROM emp ORDER BY id"), (Rows{{"#Cy"}}));
  // Only the first row, with argument 3, finds an employee. For argument 4 the SELECT INTO finds
  // nothing, and ORA-01403 ends the fetch after one row was returned.
  EXPECT_NE(db->Error().find("ORA-01403"), std::string::npos) << db->Error();
}

// A query's rows fetched after its function was replaced or dropped run
// what the function is then, as the first rows of a new query would.
TEST_F(StoredUnits, FunctionChangedBetweenFetchesOfItsQuery) {
  // The two fetches have to be separate calls with the change between them, so the statement is
  // driven through OCI directly instead of through Rows.
  const OciApi& oci = Oci();
  struct Case {
    const char* name;
    const char* change;
    sword status;         // of the fetch after the change
    int32_t value;        // its row's value
    sb4 code;             // its error
  };
  // After the replacement the second row, id 2, must come out as 2 * 3 = 6; the old code would
  // give 4. After the drop the fetch fails with ORA-04063 and the value stays 0.
  const Case cases[] = {
      {"replaced", "CREATE OR REPLACE FUNCTION twice (n NUMBER) RETURN NUMBER IS BEGIN RETURN n * 3; END;", OCI_SUCCESS, 6, 0},
      {"dropped", "DROP FUNCTION twice", OCI_ERROR, 0, 4063},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round creates the function again, because the round before left it replaced or dropped.
    ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION twice (n NUMBER) RETURN NUMBER IS BEGIN RETURN n * 2; END;"),
              OCI_SUCCESS)
        << db->Error();
    OCIStmt* query = db->Prepare("SELECT twice(id) FROM emp");
    // An iteration count of 0 executes the query without fetching, so the first row is read only
    // by the StmtFetch below, after the define has been set.
    ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    int32_t value = 0;
    OCIDefine* define = nullptr;
    oci.DefineByPos(query, &define, db->err, 1, &value, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(value, 2);
    ASSERT_EQ(db->Exec(c.change), OCI_SUCCESS) << db->Error();
    // Clearing the variable lets the check after a failed fetch tell that nothing was written;
    // otherwise the 2 of the first row would still be there.
    value = 0;
    EXPECT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), c.status) << db->Error();
    EXPECT_EQ(value, c.value);
    // The code is compared only for the failing case, as a successful fetch has no error to look
    // at.
    if (c.code) { EXPECT_EQ(db->ErrorCode(), c.code) << db->Error(); }
  }
}

// Named arguments work the same way in blocks and in SQL. The statements below repeat in SQL the
// checks that the block makes first.
TEST_F(StoredUnits, FunctionsTakeArgumentsByName) {
  // For the local function f returns a - b: with b and a swapped by name the result is 5 - 1 = 4,
  // with the default it is 5 - 10 = -5, and a positional 7 followed by a named 2 gives 5.
  RunCases({
      {"stored and local functions with named arguments and defaults",
       "DECLARE FUNCTION f (a NUMBER, b NUMBER DEFAULT 10) RETURN NUMBER IS BEGIN RETURN a - b; END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(label(p_prefix => 'Dr ', p_id => 1) || ' ' || label(p_id => 2));\n"
       "DBMS_OUTPUT.PUT_LINE(f(b => 1, a => 5) || ' ' || f(a => 5) || ' ' || f(7, b => 2)); END;",
       {"Dr Ada #Bo", "4 -5 5"}},
  });
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(db->Rows("SELECT label(p_id => id, p_prefix => '*') FROM emp WHERE id = 3"), (Rows{{"*Cy"}})) << db->Error();
  struct Case {
    const char* name;
    const char* sql;
    const char* detail;
  };
  // Four ways to get it wrong: a name that no parameter has, leaving out p_id, which has no
  // default, a positional argument after a named one, and names for a built-in function, whose
  // syntax does not allow them and which fails while parsing with ORA-00907.
  const Case cases[] = {
      {"an unknown name", "SELECT label(p_nope => 1) FROM dual", "wrong number or types of arguments in call to 'LABEL'"},
      {"a parameter without its default left out", "SELECT label(p_prefix => 'x') FROM dual", "wrong number or types"},
      {"a positional argument after a named one", "SELECT label(p_id => 1, 'x') FROM dual", "PLS-312"},
      {"a built-in function", "SELECT UPPER(s => 'a') FROM dual", "ORA-00907"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Rows(c.sql), (Rows{}));
    EXPECT_NE(db->Error().find(c.detail), std::string::npos) << db->Error();
  }
}

// Stored units are compiled once per session and run again from then on:
// code compiled before a change must not run after it.
// A stored procedure locking and merging: compiled VALID, run from two
// calls; one naming a missing table compiles INVALID with the server's lines.
TEST_F(StoredUnits, MergeAndLockTableInsideUnits) {
  using Rows = std::vector<std::vector<std::string>>;
  // p_id and p_name are read inside the MERGE as variables, and the procedure runs in the caller's
  // transaction, since it does not commit.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE upsert (p_id NUMBER, p_name VARCHAR2) IS\n"
                     "BEGIN\n"
                     "  LOCK TABLE emp IN ROW EXCLUSIVE MODE;\n"
                     "  MERGE INTO emp e USING (SELECT p_id AS id FROM dual) s ON (e.id = s.id)\n"
                     "    WHEN MATCHED THEN UPDATE SET e.name = p_name\n"
                     "    WHEN NOT MATCHED THEN INSERT (id, name) VALUES (s.id, p_name);\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // Two calls of one compiled unit: employee 1 exists and is updated, employee 8 does not and is
  // inserted, so both branches of the MERGE run.
  EXPECT_EQ(db->Exec("BEGIN upsert(1, 'Ann'); upsert(8, 'Hal'); END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT id, name FROM emp WHERE id IN (1, 8) ORDER BY id"), (Rows{{"1", "Ann"}, {"8", "Hal"}}));
  // Undoes both changes and ends the transaction, which also releases the table lock taken by the
  // procedure.
  ASSERT_EQ(db->Exec("ROLLBACK"), OCI_SUCCESS);

  EXPECT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE lock_none IS\nBEGIN\n  LOCK TABLE nowhere IN EXCLUSIVE MODE;\nEND;"),
            OCI_SUCCESS_WITH_INFO);
  // Column 14 is where the table name starts after two blanks and LOCK TABLE. The second row is
  // the general message that follows the specific one at the same place, and sequence keeps the
  // two in order.
  EXPECT_EQ(db->Rows("SELECT line, position, text FROM user_errors WHERE name = 'LOCK_NONE' ORDER BY sequence"),
            (Rows{{"3", "14", "PL/SQL: ORA-00942: table or view does not exist"},
                  {"3", "14", "PL/SQL: SQL Statement ignored"}}));
  EXPECT_EQ(db->Rows("SELECT status FROM user_objects WHERE object_name = 'LOCK_NONE'"), (Rows{{"INVALID"}}));
}

TEST_F(StoredUnits, CompiledCodeFollowsChanges) {
  // The name bonus inside the query is not a column of emp yet, so it means the variable with the
  // value 5. The later steps turn on this choice.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION pick RETURN NUMBER IS bonus NUMBER := 5; x NUMBER;\n"
                     "BEGIN SELECT bonus INTO x FROM emp WHERE id = 1; RETURN x; END;"),
            OCI_SUCCESS)
      << db->Error();
  // The second session gets its own compiled copy of the function, so a change made in one session
  // can be checked in the other.
  Connection other("TEST", "TEST");
  using Rows = std::vector<std::vector<std::string>>;
  // Repeating the query runs code that is already compiled, so that the steps below start with a
  // unit in use and not with one that still has to be compiled.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(db->Rows("SELECT pick FROM emp WHERE id < 3"), (Rows{{"5"}, {"5"}})) << db->Error();
  EXPECT_EQ(other.Rows("SELECT pick FROM dual"), (Rows{{"5"}})) << other.Error();

  // Replaced in another session: both sessions run the new text.
  ASSERT_EQ(other.Exec("CREATE OR REPLACE FUNCTION pick RETURN NUMBER IS BEGIN RETURN 6; END;"), OCI_SUCCESS)
      << other.Error();
  // This session had compiled the old text and did not make the change itself, so a 6 here proves
  // that it noticed a replacement made elsewhere.
  EXPECT_EQ(db->Rows("SELECT pick FROM dual"), (Rows{{"6"}})) << db->Error();
  EXPECT_EQ(other.Rows("SELECT pick FROM dual"), (Rows{{"6"}})) << other.Error();

  // A table it reads gets a column of a variable's name: the column wins.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE FUNCTION pick RETURN NUMBER IS bonus NUMBER := 5; x NUMBER;\n"
                     "BEGIN SELECT bonus INTO x FROM emp WHERE id = 1; RETURN x; END;"),
            OCI_SUCCESS);
  EXPECT_EQ(db->Rows("SELECT pick FROM dual"), (Rows{{"5"}})) << db->Error();
  // The function's own text is not touched in this step; only the table it reads changes. The new
  // emp has a column named bonus holding 7, and inside SQL a column goes before a variable of the
  // same name.
  ASSERT_EQ(db->Exec("DROP TABLE emp"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("CREATE TABLE emp (id NUMBER, bonus NUMBER)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO emp VALUES (1, 7)"), OCI_SUCCESS) << db->Error();
  // An answer of 5 would mean that the code compiled against the old table was still running.
  EXPECT_EQ(db->Rows("SELECT pick FROM dual"), (Rows{{"7"}})) << db->Error();

  // Dropped: a call fails, and nothing compiled before runs.
  ASSERT_EQ(db->Exec("DROP FUNCTION fact"), OCI_SUCCESS) << db->Error();
  // The call is refused when the block is compiled, hence ORA-06550. The function fact was created
  // by the fixture.
  EXPECT_EQ(db->Exec("BEGIN DBMS_OUTPUT.PUT_LINE(fact(3)); END;"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 6550) << db->Error();
}

}  // namespace

namespace {

// Adds a package whose state makes its history visible: total is the published sum, and calls is a
// hidden count of the calls to bump.
class Packages : public Programs {
protected:
  void SetUp() override {
    Programs::SetUp();
    // The specification comes before the body, since the body implements what is declared here.
    // The two functions named twice differ in the number of their parameters. p_by defaults to
    // NULL, which the body takes as a request for c_step.
    ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE counter IS\n"
                       "  total NUMBER := 0;\n"
                       "  c_step CONSTANT NUMBER := 1;\n"
                       "  PROCEDURE bump (p_by NUMBER DEFAULT NULL);\n"
                       "  FUNCTION current_value RETURN NUMBER;\n"
                       "  FUNCTION twice (n NUMBER) RETURN NUMBER;\n"
                       "  FUNCTION twice (a VARCHAR2, b VARCHAR2) RETURN VARCHAR2;\n"
                       "END counter;"),
              OCI_SUCCESS)
        << db->Error();
    ASSERT_EQ(db->Exec(kBody), OCI_SUCCESS) << db->Error();
  }
  // The initialisation part at the end runs once when a session first uses the package and sets
  // total to 100, overriding the 0 of the specification. current_value returns total * 1000 +
  // calls, so one number shows both. bump counts the call before it checks its argument, so a
  // refused call is counted too.
  static constexpr const char* kBody =
      "CREATE OR REPLACE PACKAGE BODY counter IS\n"
      "  calls PLS_INTEGER := 0;\n"
      "  PROCEDURE note IS BEGIN calls := calls + 1; END;\n"
      "  PROCEDURE bump (p_by NUMBER DEFAULT NULL) IS\n"
      "  BEGIN\n"
      "    note;\n"
      "    IF p_by < 0 THEN RAISE_APPLICATION_ERROR(-20005, 'negative'); END IF;\n"
      "    total := total + NVL(p_by, c_step);\n"
      "  END bump;\n"
      "  FUNCTION current_value RETURN NUMBER IS BEGIN RETURN total * 1000 + calls; END;\n"
      "  FUNCTION twice (n NUMBER) RETURN NUMBER IS BEGIN RETURN n * 2; END;\n"
      "  FUNCTION twice (a VARCHAR2, b VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN a || b || a || b; END;\n"
      "BEGIN\n"
      "  total := 100;\n"
      "END counter;";
};

TEST_F(Packages, StateLivesPerSession) {
  RunCases({
      {"initialisation, procedures, functions and variables",
       "BEGIN counter.bump; counter.bump(5); DBMS_OUTPUT.PUT_LINE(counter.total); "
       "DBMS_OUTPUT.PUT_LINE(counter.current_value()); END;",
       {"106", "106002"}},
      {"overloads by their number of arguments, a function called without parentheses",
       "DECLARE v NUMBER; BEGIN DBMS_OUTPUT.PUT_LINE(counter.twice(21) || counter.twice('a', 'b')); "
       "v := counter.current_value; DBMS_OUTPUT.PUT_LINE(v); END;",
       {"42abab", "106002"}},
      {"the state is kept between calls of the session",
       "BEGIN counter.bump(p_by => 4); counter.total := counter.total * 2; DBMS_OUTPUT.PUT_LINE(counter.total); END;",
       {"220"}},
      {"an error inside the package body with its stack", "BEGIN\n  counter.bump(-1);\nEND;",
       {"ORA-20005: negative\nORA-06512: at \"TEST.COUNTER\", line 7\nORA-06512: at line 2"}},
  });
  // Package variables are not part of the transaction: the call that failed in the last case is
  // still counted, giving 220 * 1000 + 4. SQL sees the same state as the blocks.
  EXPECT_EQ(db->Rows("SELECT counter.current_value() FROM dual"), (std::vector<std::vector<std::string>>{{"220004"}}))
      << db->Error();

  // Another session starts from the package's initialisation.
  Connection other("TEST", "TEST");
  // In this session the package has only been initialised, so total is 100 and calls is 0. Reading
  // it must not disturb the first session, which is queried again below.
  EXPECT_EQ(other.Rows("SELECT counter.current_value() FROM dual"), (std::vector<std::vector<std::string>>{{"100000"}}))
      << other.Error();
  EXPECT_EQ(db->Rows("SELECT counter.current_value() FROM dual"), (std::vector<std::vector<std::string>>{{"220004"}}));

  // A package changed starts over.
  std::string changed = kBody;
  // The 12 characters replaced are exactly 'total := 100', the assignment in the initialisation
  // part.
  changed.replace(changed.find("total := 100"), 12, "total := 200");
  ASSERT_EQ(db->Exec(changed), OCI_SUCCESS) << db->Error();
  // 200000 means a total of 200 and no calls: both variables were set up again, and the 220 and 4
  // of before are gone.
  EXPECT_EQ(db->Rows("SELECT counter.current_value() FROM dual"), (std::vector<std::vector<std::string>>{{"200000"}}))
      << db->Error();
}

// A packaged exception is identified by its declaration and not by its name alone, so a handler
// has to write errs.bad_input to catch it.
TEST_F(Packages, ExceptionsAreCaughtByTheirPackagedNames) {
  // bad_input has no number, while too_big is tied to -20100. The body can therefore raise the
  // second through RAISE_APPLICATION_ERROR and still have it caught by name.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE errs IS bad_input EXCEPTION; too_big EXCEPTION;\n"
                     "PRAGMA EXCEPTION_INIT(too_big, -20100); PROCEDURE check_value (n NUMBER); END;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE BODY errs IS PROCEDURE check_value (n NUMBER) IS BEGIN\n"
                     "IF n < 0 THEN RAISE bad_input; END IF; IF n > 9 THEN RAISE_APPLICATION_ERROR(-20100, 'too big'); END IF;\n"
                     "END; END;"),
            OCI_SUCCESS)
      << db->Error();
  RunCases({
      {"raised inside the package", "BEGIN errs.check_value(-1); EXCEPTION WHEN errs.bad_input THEN DBMS_OUTPUT.PUT_LINE('bad'); END;",
       {"bad"}},
      {"a packaged name of an ORA number",
       "BEGIN errs.check_value(10); EXCEPTION WHEN errs.bad_input THEN NULL; WHEN errs.too_big THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-20100: too big"}},
      {"raised outside it",
       "BEGIN RAISE errs.bad_input; EXCEPTION WHEN errs.too_big OR errs.bad_input THEN DBMS_OUTPUT.PUT_LINE('own'); END;",
       {"own"}},
      {"a block's own exception is not the package's",
       "DECLARE bad_input EXCEPTION; BEGIN errs.check_value(-1); EXCEPTION WHEN bad_input THEN DBMS_OUTPUT.PUT_LINE('mine'); END;",
       {"ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at \"TEST.ERRS\", line 2\nORA-06512: at line 1"}},
  });
}

// All overloads here take one argument, so the number of arguments cannot decide and the type has
// to.
TEST_F(Packages, OverloadsByTheTypesOfTheirArguments) {
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE fmt IS\n"
                     "  FUNCTION show (n NUMBER) RETURN VARCHAR2; FUNCTION show (s VARCHAR2) RETURN VARCHAR2;\n"
                     "  FUNCTION show (d DATE) RETURN VARCHAR2; PROCEDURE put (n NUMBER); PROCEDURE put (s VARCHAR2);\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE BODY fmt IS\n"
                     "  FUNCTION show (n NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'number ' || n; END;\n"
                     "  FUNCTION show (s VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN 'text ' || s; END;\n"
                     "  FUNCTION show (d DATE) RETURN VARCHAR2 IS BEGIN RETURN 'date ' || TO_CHAR(d, 'YYYY'); END;\n"
                     "  PROCEDURE put (n NUMBER) IS BEGIN DBMS_OUTPUT.PUT_LINE('n' || n); END;\n"
                     "  PROCEDURE put (s VARCHAR2) IS BEGIN DBMS_OUTPUT.PUT_LINE('s' || s); END;\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // Each result names the version that ran. In fmt.put(s => 'c') the parameter name also points to
  // the text version, since the numeric one calls its parameter n.
  RunCases({
      {"functions and procedures chosen by their arguments",
       "DECLARE d DATE := DATE '2024-05-01'; BEGIN DBMS_OUTPUT.PUT_LINE(fmt.show(1)); DBMS_OUTPUT.PUT_LINE(fmt.show('a'));\n"
       "DBMS_OUTPUT.PUT_LINE(fmt.show(d)); fmt.put(2); fmt.put('b'); fmt.put(s => 'c'); END;",
       {"number 1", "text a", "date 2024", "n2", "sb", "sc"}},
  });
  // In SQL the types come from the columns: id is a NUMBER and name a VARCHAR2, so one row uses
  // two overloads.
  EXPECT_EQ(db->Rows("SELECT fmt.show(id), fmt.show(name) FROM emp WHERE id = 1"),
            (std::vector<std::vector<std::string>>{{"number 1", "text Ada"}}))
      << db->Error();
}

// A cursor declared in a package belongs to the session and not to the block that opened it, so
// its position outlives a call.
TEST_F(Packages, CursorsStayOpenAcrossCalls) {
  // The query of rich reads min_sal, a package variable, when the cursor is opened. A caller can
  // therefore change the result by assigning the variable before OPEN.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE feed IS\n"
                     "  min_sal NUMBER := 1200;\n"
                     "  CURSOR rich IS SELECT name FROM emp WHERE sal > min_sal ORDER BY id;\n"
                     "  FUNCTION next_name RETURN VARCHAR2;\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // next_name opens the cursor on its first call, fetches one row on each call, and closes it when
  // the rows run out, so the call after that starts again. The cursor everyone is declared in the
  // body only and supplies the number after the slash.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE BODY feed IS\n"
                     "  CURSOR everyone IS SELECT COUNT(*) n FROM emp;\n"
                     "  FUNCTION next_name RETURN VARCHAR2 IS n VARCHAR2(20); c NUMBER; BEGIN\n"
                     "    IF NOT rich%ISOPEN THEN OPEN rich; END IF;\n"
                     "    FETCH rich INTO n;\n"
                     "    IF rich%NOTFOUND THEN CLOSE rich; RETURN 'end'; END IF;\n"
                     "    FOR r IN everyone LOOP c := r.n; END LOOP;\n"
                     "    RETURN n || '/' || c;\n"
                     "  END;\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // With the limit of 1200 the calls give Bo, Cy and then end, which closes the cursor so that the
  // second case can open it. With 1600 only Cy is left. The third case ends with the cursor open
  // and prints nothing, and the fourth depends on that: its OPEN fails because the cursor survived
  // the end of the block before it.
  RunCases({
      {"a package's cursor fetched from one call to the next",
       "BEGIN FOR i IN 1..3 LOOP DBMS_OUTPUT.PUT_LINE(feed.next_name); END LOOP; END;", {"Bo/3", "Cy/3", "end"}},
      {"opened and read from outside with the package's variable",
       "DECLARE n VARCHAR2(20); BEGIN feed.min_sal := 1600; OPEN feed.rich; FETCH feed.rich INTO n;\n"
       "DBMS_OUTPUT.PUT_LINE(n || ' ' || feed.rich%ROWCOUNT); CLOSE feed.rich;\n"
       "FOR r IN feed.rich LOOP DBMS_OUTPUT.PUT_LINE(r.name); END LOOP; END;",
       {"Cy 1", "Cy"}},
      {"still open at the next block", "BEGIN OPEN feed.rich; END;", {}},
      {"so a second OPEN fails", "BEGIN OPEN feed.rich; END;",
       {"ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 1"}},
  });
}

// The types declared in the specification are used inside the package and by the blocks outside
// it, and its variables keep their contents from one case to the next.
TEST_F(Packages, CollectionsRecordsAndCursorsWithParameters) {
  // The cursor by_sal is declared here with only its parameters and its row type; the query
  // follows in the body. seg is built from two records of type pt, so the types have to be
  // declared in this order.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE bag IS\n"
                     "  TYPE names_t IS TABLE OF VARCHAR2(20) INDEX BY PLS_INTEGER;\n"
                     "  TYPE list_t IS TABLE OF NUMBER;\n"
                     "  TYPE pt IS RECORD (x NUMBER, y NUMBER);\n"
                     "  TYPE seg IS RECORD (a pt, b pt);\n"
                     "  items names_t;\n"
                     "  origin pt;\n"
                     "  TYPE pts IS TABLE OF pt INDEX BY PLS_INTEGER;\n"
                     "  marks pts;\n"
                     "  PROCEDURE add (n VARCHAR2);\n"
                     "  FUNCTION joined RETURN VARCHAR2;\n"
                     "  PROCEDURE load (l OUT list_t);\n"
                     "  PROCEDURE grow (s IN OUT seg);\n"
                     "  FUNCTION len (s seg) RETURN NUMBER;\n"
                     "  FUNCTION ids (low NUMBER) RETURN list_t;\n"
                     "  FUNCTION far RETURN NUMBER;\n"
                     "  CURSOR by_sal (low NUMBER, high NUMBER := 99999) RETURN emp%ROWTYPE;\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // add appends at COUNT + 1, which is a free key only while the collection has no gaps, and
  // joined reads the keys 1 to COUNT on the same assumption. ids calls by_sal with one argument,
  // so the upper limit takes its default of 99999. far measures from (0, 0) to origin and passes
  // the nested record on to len.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE BODY bag IS\n"
                     "  CURSOR by_sal (low NUMBER, high NUMBER := 99999) RETURN emp%ROWTYPE IS\n"
                     "    SELECT * FROM emp WHERE sal BETWEEN low AND high ORDER BY id;\n"
                     "  PROCEDURE add (n VARCHAR2) IS BEGIN items(items.COUNT + 1) := n; END;\n"
                     "  FUNCTION joined RETURN VARCHAR2 IS s VARCHAR2(200);\n"
                     "  BEGIN FOR i IN 1..items.COUNT LOOP s := s || items(i) || ';'; END LOOP; RETURN s; END;\n"
                     "  PROCEDURE load (l OUT list_t) IS\n"
                     "  BEGIN l := list_t(); FOR r IN (SELECT id FROM emp ORDER BY id) LOOP l.EXTEND; l(l.LAST) := r.id; END LOOP; END;\n"
                     "  PROCEDURE grow (s IN OUT seg) IS BEGIN s.b.x := s.b.x * 2; s.b.y := s.b.y * 2; END;\n"
                     "  FUNCTION len (s seg) RETURN NUMBER IS BEGIN RETURN ABS(s.b.x - s.a.x) + ABS(s.b.y - s.a.y); END;\n"
                     "  FUNCTION ids (low NUMBER) RETURN list_t IS l list_t := list_t();\n"
                     "  BEGIN FOR r IN by_sal(low) LOOP l.EXTEND; l(l.COUNT) := r.id; END LOOP; RETURN l; END;\n"
                     "  FUNCTION far RETURN NUMBER IS s seg; BEGIN s.a.x := 0; s.a.y := 0; s.b := origin; RETURN len(s); END;\n"
                     "END;"),
            OCI_SUCCESS)
      << db->Error();
  // The cases build on each other. items holds x, y, z when the third case starts, which empties
  // it and ends with q alone. origin becomes (5, 10), then its x is replaced by the count of ids
  // below 5, giving (3, 10), and far therefore returns 3 + 10 = 13. The marks case turns (1, 2)
  // into (7, 2) and selects Bo by id 2. grow doubles (3, 4) to (6, 8), whose length is 14, and
  // ids(1500) returns employees 2 and 3.
  RunCases({
      {"a package's collection kept between calls",
       "BEGIN bag.add('x'); bag.add('y'); DBMS_OUTPUT.PUT_LINE(bag.joined); END;", {"x;y;"}},
      {"and per session: the next block adds to it", "BEGIN bag.add('z'); DBMS_OUTPUT.PUT_LINE(bag.joined); END;",
       {"x;y;z;"}},
      {"the package's collection read, changed and passed from outside",
       "DECLARE PROCEDURE show (t bag.names_t) IS BEGIN DBMS_OUTPUT.PUT_LINE(t.COUNT || t(t.FIRST)); END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(bag.items.COUNT || bag.items(3)); bag.items.DELETE; bag.add('q'); bag.items(5) := 'w';\n"
       "  DBMS_OUTPUT.PUT_LINE(bag.items.COUNT || bag.items(1) || bag.items(bag.items.LAST) || bag.items.NEXT(1)); show(bag.items);\n"
       "  IF bag.items.EXISTS(5) THEN bag.items.DELETE(5); END IF; DBMS_OUTPUT.PUT_LINE(bag.joined); END;",
       {"3z", "2qw5", "2q", "q;"}},
      {"the package's record's fields from outside",
       "BEGIN bag.origin.x := 5; bag.origin.y := bag.origin.x * 2; SELECT COUNT(*) INTO bag.origin.x FROM emp WHERE id < bag.origin.x;\n"
       "  DBMS_OUTPUT.PUT_LINE(bag.origin.x || ',' || bag.origin.y); END;",
       {"3,10"}},
      {"and the record used whole inside the package", "BEGIN DBMS_OUTPUT.PUT_LINE(bag.far); END;", {"13"}},
      {"the package's record copied whole from and into outside records",
       "DECLARE p bag.pt; s bag.seg; BEGIN p := bag.origin; s.a := bag.origin; bag.origin := s.a; bag.origin.x := p.y;\n"
       "  s.b := bag.origin; DBMS_OUTPUT.PUT_LINE(p.x || ',' || p.y || ' ' || s.b.x || ',' || s.b.y); END;",
       {"3,10 10,10"}},
      {"a package's collection of records from outside",
       "DECLARE p bag.pt; BEGIN p.x := 1; p.y := 2; bag.marks(4) := p; bag.marks(4).x := bag.marks(4).y + 5; p := bag.marks(4);\n"
       "  SELECT name INTO bag.items(9) FROM emp WHERE id = p.y; DBMS_OUTPUT.PUT_LINE(p.x || bag.marks.FIRST || bag.items(9)); END;",
       {"74Bo"}},
      {"collections and nested records of the package's types as OUT and IN OUT parameters",
       "DECLARE l bag.list_t; s bag.seg;\n"
       "BEGIN bag.load(l); DBMS_OUTPUT.PUT_LINE(l.COUNT || ' ' || l(l.LAST));\n"
       "  s.a.x := 0; s.a.y := 0; s.b.x := 3; s.b.y := 4; bag.grow(s); DBMS_OUTPUT.PUT_LINE(s.b.x || ',' || s.b.y || ' ' || bag.len(s));\n"
       "  l := bag.ids(1500); DBMS_OUTPUT.PUT_LINE(l.COUNT || ' ' || l(1) || l(2)); END;",
       {"3 3", "6,8 14", "2 23"}},
      {"a cursor with parameters and a RETURN type opened from outside",
       "DECLARE r emp%ROWTYPE; n bag.by_sal%ROWTYPE;\n"
       "BEGIN OPEN bag.by_sal(1500); LOOP FETCH bag.by_sal INTO r; EXIT WHEN bag.by_sal%NOTFOUND; DBMS_OUTPUT.PUT(r.name || ' '); END LOOP;\n"
       "  CLOSE bag.by_sal; DBMS_OUTPUT.NEW_LINE;\n"
       "  FOR e IN bag.by_sal(1000, 1500) LOOP DBMS_OUTPUT.PUT(e.name || ' '); END LOOP; DBMS_OUTPUT.NEW_LINE;\n"
       "  OPEN bag.by_sal(high => 1000, low => 0); FETCH bag.by_sal INTO n; CLOSE bag.by_sal; DBMS_OUTPUT.PUT_LINE(n.name); END;",
       {"Bo Cy ", "Ada Bo ", "Ada"}},
  });
  // The lower limit of by_sal has no default, so a loop without arguments is refused. A local
  // table of NUMBER is not the package's list_t, although the two are declared alike.
  ExpectCompileFaults({
      {"too many arguments of a cursor", "BEGIN OPEN bag.by_sal(1, 2, 3); END;", "PLS-00306"},
      {"a cursor's argument missing", "BEGIN FOR r IN bag.by_sal LOOP NULL; END LOOP; END;", "PLS-00306"},
      {"a collection of another type as a parameter", "DECLARE TYPE l IS TABLE OF NUMBER; v l; BEGIN bag.load(v); END;",
       "PLS-00306: wrong number or types of arguments in call to 'LOAD'"},
  });
}

// A name declared in the body only is reported as undeclared, so callers cannot tell a hidden item
// from one that does not exist.
TEST_F(Packages, WhatTheSpecificationDoesNotPublishIsHidden) {
  // The constant is published, so reading it is allowed, and the error is about the assignment and
  // not about the name.
  ExpectCompileFaults({
      {"a body variable", "BEGIN DBMS_OUTPUT.PUT_LINE(counter.calls); END;", "PLS-00302: component 'CALLS' must be declared"},
      {"a body procedure", "BEGIN counter.note; END;", "PLS-00302: component 'NOTE' must be declared"},
      {"a constant", "BEGIN counter.c_step := 2; END;", "PLS-00363"},
  });
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE tools IS PROCEDURE touch; END;"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("BEGIN tools.touch; END;"), OCI_ERROR);
  // A block that calls a package without a body compiles, because the specification is enough for
  // that. The fault appears when the call runs, so the text is ORA-04067 and not a compile error.
  EXPECT_EQ(db->Error(), "ORA-04067: not executed, package body \"TEST.TOOLS\" does not exist");
}

// A cursor variable refers to a work area that is created when it is opened. Assigning one
// variable to another copies the reference and not the position, and opening it again replaces the
// query.
TEST_F(Programs, CursorVariables) {
  // The fetch past the end leaves n at Cy and the row count at 2. In the query given as text the
  // USING values go by position: sal >= 1000, id <> 2 and sal >= 900, so the second :lo gets 900
  // and Ada and Cy remain. After b := a one FETCH through each variable reads two rows of the same
  // work area, so n and a%ROWCOUNT are both 2, and closing b closes a. Changing k after the OPEN
  // does not affect the rows, because its value was taken then.
  RunCases({
      {"a SYS_REFCURSOR opened for a query, fetched past its end, with its attributes",
       "DECLARE rc SYS_REFCURSOR; n VARCHAR2(20); s NUMBER; BEGIN\n"
       "  IF NOT rc%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('not open'); END IF;\n"
       "  OPEN rc FOR SELECT name, sal FROM emp WHERE sal > 1200 ORDER BY id;\n"
       "  LOOP FETCH rc INTO n, s; EXIT WHEN rc%NOTFOUND; DBMS_OUTPUT.PUT_LINE(rc%ROWCOUNT || n || s); END LOOP;\n"
       "  FETCH rc INTO n, s; IF rc%NOTFOUND THEN DBMS_OUTPUT.PUT_LINE(rc%ROWCOUNT || ' ' || n); END IF; CLOSE rc;\n"
       "  IF NOT rc%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('closed'); END IF; END;",
       {"not open", "1Bo1500", "2Cy2000", "2 Cy", "closed"}},
      {"an explicit cursor fetched past its end does not start over",
       "DECLARE CURSOR c IS SELECT id FROM emp WHERE id = 1; n NUMBER; BEGIN OPEN c;\n"
       "  FOR i IN 1..3 LOOP FETCH c INTO n; END LOOP; DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT); CLOSE c; END;",
       {"1"}},
      {"a REF CURSOR type with a RETURN row, fetched into a record and reopened",
       "DECLARE TYPE emp_cur IS REF CURSOR RETURN emp%ROWTYPE; c emp_cur; r emp%ROWTYPE; r2 c%ROWTYPE; BEGIN\n"
       "  OPEN c FOR SELECT * FROM emp WHERE id = 1; FETCH c INTO r; DBMS_OUTPUT.PUT_LINE(r.name);\n"
       "  OPEN c FOR SELECT * FROM emp WHERE id = 3; FETCH c INTO r2; DBMS_OUTPUT.PUT_LINE(r2.name || c%ROWCOUNT); CLOSE c; END;",
       {"Ada", "Cy1"}},
      {"a query's text with USING values, a name used twice taking a value of its own",
       "DECLARE TYPE cur IS REF CURSOR; rc cur; q VARCHAR2(100) := 'SELECT name FROM emp WHERE sal >= :lo AND id <> :skip "
       "AND sal >= :lo ORDER BY id'; n VARCHAR2(20); BEGIN\n"
       "  OPEN rc FOR q USING 1000, 2, 900; LOOP FETCH rc INTO n; EXIT WHEN rc%NOTFOUND; DBMS_OUTPUT.PUT_LINE(n); END LOOP;\n"
       "  OPEN rc FOR 'SELECT COUNT(*) FROM emp'; FETCH rc INTO n; DBMS_OUTPUT.PUT_LINE(n); END;",
       {"Ada", "Cy", "3"}},
      {"two variables name one work area",
       "DECLARE a SYS_REFCURSOR; b SYS_REFCURSOR; n NUMBER; BEGIN\n"
       "  OPEN a FOR SELECT id FROM emp ORDER BY id; b := a; FETCH b INTO n; FETCH a INTO n;\n"
       "  DBMS_OUTPUT.PUT_LINE(n || ' ' || a%ROWCOUNT); CLOSE b;\n"
       "  IF NOT a%ISOPEN THEN DBMS_OUTPUT.PUT_LINE('closed'); END IF; END;",
       {"2 2", "closed"}},
      {"the query's variables are read when it opens",
       "DECLARE rc SYS_REFCURSOR; k NUMBER := 1; n VARCHAR2(20); BEGIN OPEN rc FOR SELECT name FROM emp WHERE id = k;\n"
       "  k := 2; FETCH rc INTO n; DBMS_OUTPUT.PUT_LINE(n); END;",
       {"Ada"}},
  });
}

// What the compiler can know about a cursor variable depends on its type: with a RETURN row
// mismatches are compile errors, while for a SYS_REFCURSOR or a query given as text they appear
// only when the program runs.
TEST_F(Programs, CursorVariableErrors) {
  // These compile and fail at run time, mostly with the line of the failing statement. The row of
  // a weak cursor is compared with its INTO list at the FETCH, and with the strong type at the
  // assignment s := w. The two USING cases give one value too many and one too few and get
  // different errors. The text with DELETE must be refused by OPEN without being executed.
  RunCases({
      {"FETCH of a cursor variable never opened", "DECLARE rc SYS_REFCURSOR; n NUMBER; BEGIN FETCH rc INTO n; END;",
       {"ORA-01001: invalid cursor\nORA-06512: at line 1"}},
      {"CLOSE twice, caught as INVALID_CURSOR",
       "DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR SELECT 1 FROM dual; CLOSE rc; CLOSE rc;\n"
       "EXCEPTION WHEN INVALID_CURSOR THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
       {"-1001"}},
      {"a weak cursor's row fetched into too few variables",
       "DECLARE rc SYS_REFCURSOR; n NUMBER; BEGIN OPEN rc FOR SELECT id, name FROM emp; FETCH rc INTO n; END;",
       {"ORA-06504: PL/SQL: Return types of Result Set variables or query do not match\nORA-06512: at line 1"}},
      {"another row into a strong variable, caught as ROWTYPE_MISMATCH",
       "DECLARE TYPE t IS REF CURSOR RETURN emp%ROWTYPE; s t; w SYS_REFCURSOR; BEGIN\n"
       "  OPEN w FOR SELECT id FROM emp; s := w; EXCEPTION WHEN ROWTYPE_MISMATCH THEN DBMS_OUTPUT.PUT_LINE(SQLERRM); END;",
       {"ORA-06504: PL/SQL: Return types of Result Set variables or query do not match"}},
      {"more USING values than places", "DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'SELECT :a FROM dual' USING 1, 2; END;",
       {"ORA-01006: bind variable does not exist\nORA-06512: at line 1"}},
      {"fewer USING values than places", "DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'SELECT :a, :b FROM dual' USING 1; END;",
       {"ORA-01008: not all variables bound\nORA-06512: at line 1"}},
      {"a NULL query text", "DECLARE rc SYS_REFCURSOR; q VARCHAR2(10); BEGIN OPEN rc FOR q; END;",
       {"ORA-06535: statement string in OPEN is NULL or 0 length\nORA-06512: at line 1"}},
      {"a text that is no query", "DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'DELETE FROM emp'; END;",
       {"ORA-00900: invalid SQL statement\nORA-06512: at line 1"}},
      {"a missing table in the text", "DECLARE rc SYS_REFCURSOR; BEGIN OPEN rc FOR 'SELECT * FROM nowhere'; END;",
       {"ORA-00942: table or view does not exist\nORA-06512: at line 1"}},
  });
  // Three rows remain, which shows that the DELETE passed to OPEN as text did not run.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM emp"), (std::vector<std::vector<std::string>>{{"3"}}));

  struct Case {
    const char* name;
    const char* program;
    const char* detail;
  };
  // These programs must not compile. A type with a RETURN row is checked against the select list
  // and the INTO list and cannot be opened for a text, whose columns are not known yet. The last
  // two entries refuse a cursor variable as a record field and as a table element with the same
  // PLS-00989.
  const Case cases[] = {
      {"a strong type opened for another row",
       "DECLARE TYPE t IS REF CURSOR RETURN emp%ROWTYPE; c t; BEGIN OPEN c FOR SELECT id FROM emp; END;",
       "PLS-00382: expression is of wrong type"},
      {"a strong type opened for a text",
       "DECLARE TYPE t IS REF CURSOR RETURN emp%ROWTYPE; c t; BEGIN OPEN c FOR 'SELECT * FROM emp'; END;",
       "PLS-00455: cursor 'C' cannot be used in dynamic SQL OPEN statement"},
      {"a RETURN type that is no row", "DECLARE TYPE t IS REF CURSOR RETURN NUMBER; BEGIN NULL; END;",
       "PLS-00362: invalid cursor return type; 'NUMBER' must be a record type"},
      {"a strong cursor fetched into too few variables",
       "DECLARE TYPE t IS REF CURSOR RETURN emp%ROWTYPE; c t; n NUMBER; BEGIN FETCH c INTO n; END;",
       "PLS-00394: wrong number of values in the INTO list of a FETCH statement"},
      {"a number into a cursor variable", "DECLARE rc SYS_REFCURSOR; BEGIN rc := 1; END;", "PLS-00382: expression is of wrong type"},
      {"a cursor variable into a number", "DECLARE rc SYS_REFCURSOR; n NUMBER; BEGIN n := rc; END;",
       "PLS-00382: expression is of wrong type"},
      {"OPEN FOR of a number", "DECLARE n NUMBER; BEGIN OPEN n FOR SELECT 1 FROM dual; END;", "PLS-00382"},
      {"OUT values in USING", "DECLARE rc SYS_REFCURSOR; n NUMBER; BEGIN OPEN rc FOR 'SELECT 1 FROM dual' USING OUT n; END;",
       "PLS-00254: OUT and IN/OUT modes cannot be used in this context"},
      {"a cursor variable in a record", "DECLARE TYPE r IS RECORD (c SYS_REFCURSOR); v r; BEGIN NULL; END;", "PLS-00989"},
      {"cursor variables in a table",
       "DECLARE TYPE t IS TABLE OF SYS_REFCURSOR INDEX BY BINARY_INTEGER; v t; BEGIN NULL; END;", "PLS-00989"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db->Exec(c.program), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 6550);
    EXPECT_NE(db->Error().find(c.detail), std::string::npos) << db->Error();
  }
}

// A cursor opened in one unit stays open when it is handed to another, so the fetches of several
// units continue one after the other over the same rows.
TEST_F(StoredUnits, CursorVariablesAsParametersAndResults) {
  // The units are created in the order in which they use each other: wealthy calls open_rich, and
  // each package body follows its specification. The body of tally uses a cursor variable inside
  // its initialisation part, where it is local to a block and therefore allowed.
  const char* units[] = {
      "CREATE OR REPLACE PROCEDURE open_rich (p_min NUMBER, p_cur OUT SYS_REFCURSOR) IS\n"
      "BEGIN OPEN p_cur FOR SELECT name FROM emp WHERE sal > p_min ORDER BY id; END;",
      "CREATE OR REPLACE FUNCTION wealthy (p_min NUMBER) RETURN SYS_REFCURSOR IS c SYS_REFCURSOR;\n"
      "BEGIN open_rich(p_min, c); RETURN c; END;",
      "CREATE OR REPLACE PROCEDURE show_next (p_cur IN SYS_REFCURSOR) IS n VARCHAR2(20);\n"
      "BEGIN FETCH p_cur INTO n; DBMS_OUTPUT.PUT_LINE('next ' || n); END;",
      "CREATE OR REPLACE PACKAGE staff IS TYPE emp_cur IS REF CURSOR RETURN emp%ROWTYPE;\n"
      "  FUNCTION all_of RETURN emp_cur; END;",
      "CREATE OR REPLACE PACKAGE BODY staff IS FUNCTION all_of RETURN emp_cur IS c emp_cur;\n"
      "  BEGIN OPEN c FOR SELECT * FROM emp ORDER BY id DESC; RETURN c; END; END;",
      "CREATE OR REPLACE PACKAGE tally IS total NUMBER; END;",
      "CREATE OR REPLACE PACKAGE BODY tally IS BEGIN DECLARE c SYS_REFCURSOR; BEGIN\n"
      "  OPEN c FOR 'SELECT COUNT(*) FROM emp'; FETCH c INTO total; CLOSE c; END; END;",
  };
  for (const char* unit : units) ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error();
  // The units were created one by one, so their status is read again here after all of them, to
  // see that none made another INVALID.
  EXPECT_EQ(db->Rows("SELECT object_name, status FROM user_objects WHERE object_name IN ('OPEN_RICH', 'WEALTHY', 'SHOW_NEXT') "
                     "ORDER BY 1"),
            (std::vector<std::vector<std::string>>{{"OPEN_RICH", "VALID"}, {"SHOW_NEXT", "VALID"}, {"WEALTHY", "VALID"}}))
      << db->Error();
  RunCases({
      {"an OUT parameter, a function's result and an IN parameter fetched from",
       "DECLARE c SYS_REFCURSOR; n VARCHAR2(20); BEGIN open_rich(1200, c); FETCH c INTO n; DBMS_OUTPUT.PUT_LINE(n);\n"
       "  c := wealthy(0); show_next(c); show_next(c); DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT); CLOSE c; END;",
       {"Bo", "next Ada", "next Bo", "2"}},
      {"a package's initialisation with a cursor variable", "BEGIN DBMS_OUTPUT.PUT_LINE(tally.total); END;", {"3"}},
      {"a package's strong type from outside",
       "DECLARE c staff.emp_cur; r emp%ROWTYPE; BEGIN c := staff.all_of; FETCH c INTO r; DBMS_OUTPUT.PUT_LINE(r.name); END;",
       {"Cy"}},
      {"a weak cursor of another row into a strong parameter",
       "DECLARE c SYS_REFCURSOR; BEGIN OPEN c FOR SELECT id FROM emp;\n"
       "  DECLARE s staff.emp_cur; BEGIN s := c; END; END;",
       {"ORA-06504: PL/SQL: Return types of Result Set variables or query do not match\nORA-06512: at line 2"}},
  });
  // A cursor is no column of a query.
  EXPECT_EQ(db->Exec("SELECT wealthy(0) FROM dual"), OCI_ERROR);
  // The function compiles and can be called from blocks, but its result type is not one that a
  // select list can return, which gives ORA-03001.
  EXPECT_EQ(db->ErrorCode(), 3001);
  EXPECT_EQ(db->Exec("DECLARE n NUMBER; BEGIN open_rich(1, n); END;"), OCI_ERROR);
  EXPECT_NE(db->Error().find("PLS-00306: wrong number or types of arguments in call to 'OPEN_RICH'"), std::string::npos)
      << db->Error();
  // The package is stored with an error: a cursor variable may be local or a parameter, but it may
  // not be a variable of a package.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PACKAGE holder IS c SYS_REFCURSOR; END;"), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(db->Rows("SELECT text FROM user_errors WHERE name = 'HOLDER'"),
            (std::vector<std::vector<std::string>>{{"PLS-00994: Cursor Variables cannot be declared as part of a package"},
                                                   {"PL/SQL: Item ignored"}}))
      << db->Error();
}

}  // namespace

namespace {

// BULK COLLECT replaces what a collection held before instead of adding to it, so several cases
// fill their collections first and check that the old elements are gone.
TEST_F(Programs, BulkCollect) {
  // ids starts with four elements and n with one at key 7; after the query both hold exactly
  // three, numbered from 1. A query without rows leaves an empty collection and raises nothing.
  // With LIMIT 2 the second fetch brings one row, fewer than asked, so NOTFOUND is already true
  // although a row arrived; that is why the loop prints before it tests. Three rows do not fit the
  // VARRAY of two, and the failed statement leaves its old 5 in place.
  RunCases({
      {"SELECT BULK COLLECT INTO collections of values and of records",
       "DECLARE TYPE nums IS TABLE OF NUMBER; TYPE names IS TABLE OF VARCHAR2(20) INDEX BY PLS_INTEGER;\n"
       "  TYPE emps IS TABLE OF emp%ROWTYPE INDEX BY BINARY_INTEGER; ids nums := nums(9, 9, 9, 9); n names; e emps;\n"
       "BEGIN n(7) := 'x'; SELECT id, name BULK COLLECT INTO ids, n FROM emp ORDER BY id DESC;\n"
       "  DBMS_OUTPUT.PUT_LINE(ids.COUNT || ' ' || ids(1) || n(1) || ' ' || n.LAST || ' ' || SQL%ROWCOUNT);\n"
       "  SELECT * BULK COLLECT INTO e FROM emp WHERE sal > 1200 ORDER BY id; DBMS_OUTPUT.PUT_LINE(e.COUNT || e(2).name || e(1).sal);\n"
       "  SELECT id BULK COLLECT INTO ids FROM emp WHERE id > 9; DBMS_OUTPUT.PUT_LINE(ids.COUNT || ' ' || NVL(TO_CHAR(ids.FIRST), 'none')); END;",
       {"3 3Cy 3 3", "2Cy1500", "0 none"}},
      {"FETCH BULK COLLECT with and without LIMIT, %NOTFOUND and %ROWCOUNT",
       "DECLARE TYPE nums IS TABLE OF NUMBER; ids nums; CURSOR c IS SELECT id FROM emp ORDER BY id;\n"
       "BEGIN OPEN c; LOOP FETCH c BULK COLLECT INTO ids LIMIT 2;\n"
       "  DBMS_OUTPUT.PUT_LINE(ids.COUNT || ':' || ids(ids.FIRST) || ' ' || c%ROWCOUNT); EXIT WHEN c%NOTFOUND; END LOOP; CLOSE c;\n"
       "  OPEN c; FETCH c BULK COLLECT INTO ids; DBMS_OUTPUT.PUT_LINE(ids.COUNT || ids(3)); CLOSE c;\n"
       "  OPEN c; FETCH c BULK COLLECT INTO ids LIMIT 0; END;",
       {"2:1 2", "1:3 3", "33", "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 5"}},
      {"a VARRAY too small for the rows",
       "DECLARE TYPE two IS VARRAY(2) OF NUMBER; v two := two(5); BEGIN\n"
       "  BEGIN SELECT id BULK COLLECT INTO v FROM emp; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || v(1)); END;\n"
       "  SELECT id BULK COLLECT INTO v FROM emp WHERE id < 3 ORDER BY id DESC; DBMS_OUTPUT.PUT_LINE(v.COUNT || v(1)); END;",
       {"-6532 5", "22"}},
  });
  // The limits 1100, 1600 and 5000 match 1, 2 and 3 rows, so the counts per index read 123 and the
  // total is 6. The SELECT after the second FORALL does not disturb the counts, as
  // BULK_ROWCOUNT(2) is still 1. The last FORALL inserts ids 10 and 11 again and fails. The
  // program has no ROLLBACK: this unhandled error undoes all its changes, and the next list relies
  // on finding the first salaries again.
  RunCases({
      {"FORALL runs its statement once per index: SQL%ROWCOUNT adds up, SQL%BULK_ROWCOUNT per index",
       "DECLARE TYPE nums IS TABLE OF NUMBER; lows nums := nums(1100, 1600, 5000); ids nums := nums(10, 11);\n"
       "BEGIN FORALL i IN 1..lows.COUNT UPDATE emp SET sal = sal + 1 WHERE sal < lows(i);\n"
       "  DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT || ' ' || SQL%BULK_ROWCOUNT(1) || SQL%BULK_ROWCOUNT(2) || SQL%BULK_ROWCOUNT(3));\n"
       "  FORALL k IN ids.FIRST..ids.LAST INSERT INTO emp (id, name) VALUES (ids(k), 'n' || k);\n"
       "  SELECT COUNT(*) INTO lows(1) FROM emp WHERE name LIKE 'n%'; DBMS_OUTPUT.PUT_LINE(SQL%BULK_ROWCOUNT(2) || lows(1));\n"
       "  FORALL k IN 1..2 DELETE FROM emp WHERE id = ids(k) + 100; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n"
       "  FORALL k IN 1..2 INSERT INTO emp (id) VALUES (ids(k)); END;",
       {"6 123", "12", "0",
        "ORA-00001: unique constraint (TEST.SYS_C0000001) violated\nORA-06512: at line 7"}},
  });
  // The update returns two rows, Bo and Cy, and drops the old element at key 9. Inside FORALL the
  // rows of both deletes are collected one after the other: 1000 for Ada, and 2001 for Cy, whose
  // salary was raised by 1 just before. The last delete matches no row and leaves got empty.
  RunCases({
      {"RETURNING BULK COLLECT INTO collections, after each other inside FORALL",
       "DECLARE TYPE nums IS TABLE OF NUMBER; TYPE names IS TABLE OF VARCHAR2(20) INDEX BY PLS_INTEGER; ids nums := nums(1, 3); got nums; n names;\n"
       "BEGIN n(9) := 'old'; UPDATE emp SET sal = sal + 1 WHERE id > 1 RETURNING id, name BULK COLLECT INTO got, n;\n"
       "  DBMS_OUTPUT.PUT_LINE(got.COUNT || n.COUNT || ' ' || n(1) || n(2) || ' ' || SQL%ROWCOUNT);\n"
       "  FORALL i IN 1..ids.COUNT DELETE FROM emp WHERE id = ids(i) RETURNING sal BULK COLLECT INTO got;\n"
       "  DBMS_OUTPUT.PUT_LINE(got.COUNT || ' ' || got(1) || ' ' || got(2));\n"
       "  DELETE FROM emp WHERE id = 99 RETURNING sal BULK COLLECT INTO got; DBMS_OUTPUT.PUT_LINE(got.COUNT); ROLLBACK; END;",
       {"22 BoCy 2", "2 1000 2001", "0"}},
  });
  // pct is a parameter and ids(i) an element of a local collection, so the FORALL statement mixes
  // a fixed value with one that changes for each index.
  ASSERT_EQ(db->Exec("CREATE OR REPLACE PROCEDURE bump (pct NUMBER) IS TYPE nums IS TABLE OF NUMBER; ids nums;\n"
                     "BEGIN SELECT id BULK COLLECT INTO ids FROM emp ORDER BY id;\n"
                     "  FORALL i IN 1..ids.COUNT UPDATE emp SET sal = sal * (1 + pct / 100) WHERE id = ids(i);\n"
                     "  BEGIN DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT || SQL%BULK_ROWCOUNT(3)); END; END;"),
            OCI_SUCCESS)
      << db->Error();
  // The output joins the total of 3 rows and the count of 1 for the third index.
  RunCases({{"BULK COLLECT and FORALL in a stored procedure, the counts read in an inner block",
             "BEGIN bump(10); ROLLBACK; END;", {"31"}}});
  // FORALL accepts a single DML statement, and that statement has to use the index; both are
  // checked at compile time. Bulk targets must be collections, one for each column, and they
  // cannot be indexed by text, because the rows are numbered from 1.
  ExpectCompileFaults({
      {"a scalar among RETURNING BULK COLLECT targets",
       "DECLARE TYPE nums IS TABLE OF NUMBER; a nums; n NUMBER; BEGIN DELETE FROM emp RETURNING id, sal BULK COLLECT INTO a, n; END;",
       "PLS-00497"},
      {"FORALL over a statement that does not use its index",
       "DECLARE BEGIN FORALL i IN 1..2 DELETE FROM emp WHERE id = 1; END;", "PLS-00435"},
      {"FORALL over a statement that is not DML",
       "DECLARE n NUMBER; BEGIN FORALL i IN 1..2 n := i; END;", "PLS-00103"},
      {"a scalar among bulk targets",
       "DECLARE TYPE nums IS TABLE OF NUMBER; a nums; n NUMBER; BEGIN SELECT id, sal BULK COLLECT INTO a, n FROM emp; END;",
       "PLS-00497"},
      {"fewer collections than columns",
       "DECLARE TYPE nums IS TABLE OF NUMBER; a nums; BEGIN SELECT id, sal BULK COLLECT INTO a FROM emp; END;",
       "ORA-00913: too many values"},
      {"a table indexed by text",
       "DECLARE TYPE m IS TABLE OF NUMBER INDEX BY VARCHAR2(5); a m; BEGIN SELECT id BULK COLLECT INTO a FROM emp; END;",
       "PLS-00657"},
      {"a cursor's row into too many collections",
       "DECLARE TYPE nums IS TABLE OF NUMBER; a nums; b nums; CURSOR c IS SELECT id FROM emp; BEGIN OPEN c; FETCH c BULK COLLECT INTO a, b; END;",
       "ORA-00947: not enough values"},
  });
}

// A formula called from SQL row by row, readable and wrapped: the values it
// works out itself and the ones it leaves to SQL (a quotient without end,
// a product past 64 bits, NULL) come out alike; numbers joined to text read
// as their default text, whole or not, in either decimal character.
TEST_F(Programs, FormulasFromSqlAndNumbersJoinedToText) {
  // The functions are stored again in the second round, which replaces the readable ones, so the
  // same expected lines are checked against the wrapped form.
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "readable");
    Store("CREATE OR REPLACE FUNCTION twice_plus(x NUMBER) RETURN NUMBER IS BEGIN RETURN x * 2 + 1; END;", wrapped);
    Store("CREATE OR REPLACE FUNCTION third(x NUMBER) RETURN NUMBER IS BEGIN RETURN x / 3; END;", wrapped);
    // For the value 3 the row reads 7 and 1, and for -4 it reads -7 and a third without end. NULL
    // gives two empty texts with the blank between them. 9223372036854775807 * 2 + 1 is
    // 18446744073709551615, past a signed 64-bit integer but still exact, and so is the result for
    // 1e30. The sum over the employees is 3 + 5 + 7 = 15.
    RunCases({
        {"row by row, worked out or left to SQL",
         "DECLARE s VARCHAR2(400); BEGIN\n"
         "  FOR r IN (SELECT twice_plus(v) t, third(v) d FROM (SELECT 1 k, 3 v FROM dual UNION ALL SELECT 2, -4 FROM dual\n"
         "    UNION ALL SELECT 3, 0.25 FROM dual UNION ALL SELECT 4, NULL FROM dual UNION ALL SELECT 5, 1e30 FROM dual\n"
         "    UNION ALL SELECT 6, 9223372036854775807 FROM dual) ORDER BY k) LOOP\n"
         "    s := s || '|' || r.t || ' ' || r.d; END LOOP;\n"
         "  DBMS_OUTPUT.PUT_LINE(s); END;",
         {"|7 1|-7 -1.33333333333333333333333333333333333333|1.5 .0833333333333333333333333333333333333333| "
          "|2000000000000000000000000000001 333333333333333333333333333333.3333333333|18446744073709551615 "
          "3074457345618258602.33333333333333333333"}},
        {"a sum over a table", "DECLARE n NUMBER; BEGIN SELECT SUM(twice_plus(id)) INTO n FROM emp; DBMS_OUTPUT.PUT_LINE(n); END;",
         {"15"}},
    });
  }
  // x takes the values -.25, -.5 and -.75, written without a zero before the decimal character.
  // The literals after it cover zero, a whole number ending in zeros, a large negative one, a
  // fraction, and a number so long that it is shown with an exponent.
  const char* joined =
      "DECLARE x NUMBER := 0; s VARCHAR2(200); BEGIN\n"
      "  FOR i IN 1..3 LOOP x := x - 0.25; s := s || '|' || x; END LOOP;\n"
      "  s := s || '|' || 0 || '|' || 100 || '|' || -9223372036854775807 || '|' || 12345.6 || '|' || 1e70;\n"
      "  DBMS_OUTPUT.PUT_LINE(s); END;";
  RunCases({{"numbers joined to text", joined, {"|-.25|-.5|-.75|0|100|-9223372036854775807|12345.6|1E+70"}}});
  // The first character of the pair is the decimal one. The setting belongs to the session, so it
  // comes last and the same program text is run again: only the fractions change, while the
  // literals inside the program keep their point.
  ASSERT_EQ(db->Exec("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"), OCI_SUCCESS) << db->Error();
  RunCases({{"numbers joined to text with a decimal comma", joined,
             {"|-,25|-,5|-,75|0|100|-9223372036854775807|12345,6|1E+70"}}});
}

}  // namespace
