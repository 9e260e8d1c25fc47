// Results of functions that give a collection or an object, used at once:
// their methods, elements and attributes in PL/SQL, their rows through
// TABLE() in SQL; and objects held inside objects, NULL on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plsqlprograms.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Creates a small family of schema types, then runs PL/SQL blocks and plain SQL against functions
// that return them, comparing printed lines, rows and error texts with expected ones. SetUp makes
// the types first, since the units from Makers name them in their headers. A test that uses Makers
// appends a unit of its own that calls them and hands the list, with a calling block, to
// RunUnitCases. Later checks in the same test call those stored functions again, so they have to
// follow that call. An error that ends a block is expected as the last entry, after the lines
// printed before it.
class SchemaTypeCalls : public Programs {
protected:
  // The base SetUp comes first because the statements here run through db. A failed ASSERT leaves
  // SetUp, and googletest then skips the test body, so no test runs against half of the types.
  void SetUp() override {
    Programs::SetUp();
    // The order follows the dependencies: point precedes points and line, which are built on it,
    // and the object table lines comes last because it needs line.
    for (const char* sql : {"CREATE TYPE numlist AS TABLE OF NUMBER", "CREATE TYPE point AS OBJECT (x NUMBER, y NUMBER)",
                            "CREATE TYPE points AS TABLE OF point",
                            "CREATE TYPE line AS OBJECT (a point, b point, name VARCHAR2(10))",
                            "CREATE TABLE lines OF line"})
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  }

  // Stored functions that give the schema's types, readable or wrapped.
  static std::vector<const char*> Makers() {
    // The results can be worked out by hand: upto(3) is 1, 2, 3, evens(3) is 2, 4, 6 and
    // corners(10) is (1,2), (13,4). upto(0) is an empty collection and not NULL, because r starts
    // from the empty constructor and the loop runs zero times. get_line puts a NULL a beside a
    // made b, so one call serves both kinds of attribute. The package header has to precede its
    // body.
    return {"CREATE OR REPLACE FUNCTION upto (n NUMBER) RETURN numlist IS r numlist := numlist();\n"
            "BEGIN FOR i IN 1 .. n LOOP r.EXTEND; r(i) := i; END LOOP; RETURN r; END;",
            "CREATE OR REPLACE FUNCTION get_point RETURN point IS BEGIN RETURN point(4, 5); END;",
            "CREATE OR REPLACE FUNCTION get_line RETURN line IS BEGIN RETURN line(NULL, point(1, 2), 'x'); END;",
            "CREATE OR REPLACE FUNCTION corners (d NUMBER) RETURN points IS\n"
            "BEGIN RETURN points(point(1, 2), point(3 + d, 4)); END;",
            "CREATE OR REPLACE PACKAGE lists IS FUNCTION evens (n NUMBER) RETURN numlist; END;",
            "CREATE OR REPLACE PACKAGE BODY lists IS FUNCTION evens (n NUMBER) RETURN numlist IS r numlist := numlist();\n"
            "BEGIN FOR i IN 1 .. n LOOP r.EXTEND; r(i) := 2 * i; END LOOP; RETURN r; END; END;"};
  }
};

TEST_F(SchemaTypeCalls, FunctionResultsTakeMethodsElementsAndAttributesReadableAndWrapped) {
  std::vector<const char*> units = Makers();
  // The added unit goes after the functions it calls. The COUNT test keeps middle(0) from asking
  // for element CEIL(0 / 2), which is 0 and no valid subscript; it returns NULL instead. middle(5)
  // takes element CEIL(2.5) = 3, and get_point().y * 0 adds nothing to the value but puts an
  // attribute of a call inside stored code.
  units.push_back(
      "CREATE OR REPLACE FUNCTION middle (n NUMBER) RETURN NUMBER IS\n"
      "BEGIN IF upto(n).COUNT = 0 THEN RETURN NULL; END IF; RETURN upto(n)(CEIL(n / 2)) + get_point().y * 0; END;");
  // Pieces are joined without separators, so "35" is NEXT(2) = 3 followed by LAST = 5 of upto(5).
  // In the fourth line upto(4).COUNT is itself an argument, making evens(4), whose LAST is 4. The
  // local functions show the same selectors on types the schema does not know: squares(4)(3) is 9,
  // and named(6) gives 'n6' and then 6, printed as "n66".
  RunUnitCases({
      {"stored functions of schema types", units,
       "BEGIN DBMS_OUTPUT.PUT_LINE(upto(3).COUNT || ' ' || upto(3)(2) || ' ' || upto(5).NEXT(2) || upto(5).LAST);\n"
       "DBMS_OUTPUT.PUT_LINE(get_point().x || ',' || get_point().y || ' ' || get_line().b.y || get_line().name);\n"
       "DBMS_OUTPUT.PUT_LINE(corners(10)(2).x || ' ' || corners(0).COUNT || ' ' || middle(5) || ' [' || middle(0) || ']');\n"
       "DBMS_OUTPUT.PUT_LINE(lists.evens(3)(2) || ' ' || lists.evens(upto(4).COUNT).LAST);\n"
       "IF upto(2).EXISTS(2) AND NOT upto(2).EXISTS(3) AND get_line().a.x IS NULL THEN DBMS_OUTPUT.PUT_LINE('ok'); END IF; END;",
       {"3 2 35", "4,5 2x", "13 2 3 []", "4 4", "ok"}},
      {"local functions of schema and PL/SQL types", {},
       "DECLARE TYPE nums IS TABLE OF NUMBER INDEX BY PLS_INTEGER; TYPE pair IS RECORD (a NUMBER, b VARCHAR2(5));\n"
       "FUNCTION twice (n NUMBER) RETURN numlist IS BEGIN RETURN numlist(n, 2 * n); END;\n"
       "FUNCTION here RETURN point IS BEGIN RETURN point(7, 8); END;\n"
       "FUNCTION squares (n NUMBER) RETURN nums IS r nums; BEGIN FOR i IN 1 .. n LOOP r(i) := i * i; END LOOP; RETURN r; END;\n"
       "FUNCTION named (n NUMBER) RETURN pair IS r pair; BEGIN r.a := n; r.b := 'n' || n; RETURN r; END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(twice(4).COUNT || ' ' || twice(4)(2) || ' ' || here().y);\n"
       "DBMS_OUTPUT.PUT_LINE(squares(4)(3) || ' ' || squares(4).LAST || ' ' || named(6).b || named(6).a); END;",
       {"2 8 8", "9 4 n66"}},
  });
  // This block creates no function, so it relies on upto still being stored after RunUnitCases.
  // upto(2) holds two elements, and reading the third has to raise the subscript error instead of
  // giving NULL.
  RunCases({
      {"an element that is not there",
       "BEGIN DBMS_OUTPUT.PUT_LINE(upto(2)(3)); END;",
       {"ORA-06533: Subscript beyond count\nORA-06512: at line 1"}},
  });
}

// The same named with their schema: owner.function and
// owner.package.function, the session's own and another schema's, which
// needs EXECUTE on it.
TEST_F(SchemaTypeCalls, SchemaQualifiedFunctionResultsTakeSelectorsReadableAndWrapped) {
  {
    // The user has to exist before the grants below can name it, and creating one takes the SYS
    // session, which is held just for this block.
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE USER bob IDENTIFIED BY bob"), OCI_SUCCESS) << sys.Error();
  }
  // The owner of the types grants them before bob compiles anything, because bob's function
  // headers and bodies name these three. The type line is left out, as no unit of bob's uses it.
  for (const char* sql : {"GRANT EXECUTE ON numlist TO bob", "GRANT EXECUTE ON point TO bob", "GRANT EXECUTE ON points TO bob"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  {
    Connection bob("BOB", "BOB");
    // hidden and safe are built like tens and kit but have no GRANT, and that alone separates the
    // refused calls below from the accepted ones. The two functions named spots differ in their
    // results, one point (7,8) against two points (5,6), so a call resolved to the wrong one would
    // show in the output.
    for (const char* sql : {
             "CREATE FUNCTION tens (n NUMBER) RETURN test.numlist IS BEGIN RETURN test.numlist(n, 10 * n); END;",
             "CREATE FUNCTION spots RETURN test.points IS p test.point := test.point(7, 8); BEGIN RETURN test.points(p); END;",
             "CREATE PACKAGE kit IS FUNCTION spots RETURN test.points; END;",
             "CREATE PACKAGE BODY kit IS FUNCTION spots RETURN test.points IS p test.point := test.point(5, 6);\n"
             "BEGIN RETURN test.points(p, p); END; END;",
             "CREATE FUNCTION hidden RETURN test.numlist IS BEGIN RETURN test.numlist(1); END;",
             "CREATE PACKAGE safe IS FUNCTION hidden RETURN test.numlist; END;",
             "CREATE PACKAGE BODY safe IS FUNCTION hidden RETURN test.numlist IS BEGIN RETURN test.numlist(1); END; END;",
             "GRANT EXECUTE ON tens TO test", "GRANT EXECUTE ON spots TO test", "GRANT EXECUTE ON kit TO test"})
      ASSERT_EQ(bob.Exec(sql), OCI_SUCCESS) << sql << ": " << bob.Error();
  }
  std::vector<const char*> units = Makers();
  // For n = 2 the terms are COUNT 2, COUNT 2, the first even number 2 and the x of the second
  // point of kit.spots, 5, which gives the 11 expected below. The unit mixes both schemas, so it
  // can be compiled only after bob's grants.
  units.push_back(
      "CREATE OR REPLACE FUNCTION tally (n NUMBER) RETURN NUMBER IS\n"
      "BEGIN RETURN test.upto(n).COUNT + bob.tens(n).COUNT + test.lists.evens(n)(1) + bob.kit.spots()(2).x; END;");
  // The names before the first parenthesis have two or three parts, and what follows is a method,
  // an element or an attribute. tens(4) is 4, 40, hence "40 2"; bob.spots()(1).y is 8; and "25" is
  // the COUNT 2 of bob.kit.spots() followed by the x of its second point, 5.
  RunUnitCases({
      {"owner.function and owner.package.function", units,
       "BEGIN DBMS_OUTPUT.PUT_LINE(test.upto(3).COUNT || ' ' || test.upto(3)(2) || ' ' || test.upto(5).NEXT(2) || test.upto(5).LAST);\n"
       "DBMS_OUTPUT.PUT_LINE(test.corners(10)(2).x || ' ' || test.get_point().y || ' ' || test.get_line().b.y || test.get_line().name);\n"
       "DBMS_OUTPUT.PUT_LINE(test.lists.evens(3)(2) || ' ' || test.lists.evens(4).COUNT || ' ' || tally(2));\n"
       "DBMS_OUTPUT.PUT_LINE(bob.tens(4)(2) || ' ' || bob.tens(4).COUNT || ' ' || bob.spots()(1).y || ' ' ||\n"
       "bob.kit.spots().COUNT || bob.kit.spots()(2).x); END;",
       {"3 2 35", "13 5 2x", "4 4 11", "40 2 8 25"}},
  });
  // An object without the grant is reported as if it did not exist, and not as a missing
  // privilege. The selector after the call makes no difference to the message, and for a packaged
  // function the message carries the whole path, BOB.SAFE.HIDDEN.
  ExpectCompileFaults({
      {"a function not granted", "BEGIN DBMS_OUTPUT.PUT_LINE(bob.hidden().COUNT); END;",
       "PLS-00201: identifier 'BOB.HIDDEN' must be declared"},
      {"an element of it", "BEGIN DBMS_OUTPUT.PUT_LINE(bob.hidden()(1)); END;", "PLS-00201: identifier 'BOB.HIDDEN' must be declared"},
      {"a package not granted", "BEGIN DBMS_OUTPUT.PUT_LINE(bob.safe.hidden().COUNT); END;", "PLS-00201: identifier 'BOB.SAFE.HIDDEN' must be declared"},
  });
}

TEST_F(SchemaTypeCalls, TableReadsTheCollectionAStoredFunctionGivesReadableAndWrapped) {
  std::vector<const char*> units = Makers();
  // total hands its own parameter to upto inside the FROM clause, so the collection is made from a
  // PL/SQL value while the query runs. total(4) is 1 + 2 + 3 + 4 = 10.
  units.push_back(
      "CREATE OR REPLACE FUNCTION total (n NUMBER) RETURN NUMBER IS s NUMBER;\n"
      "BEGIN SELECT SUM(column_value) INTO s FROM TABLE(upto(n)); RETURN s; END;");
  // evens(3) has two values above 2, namely 4 and 6. The rows of corners(1) are (1,2) and (4,4);
  // with objects as elements the attributes x and y become the column names, and descending x
  // prints "44" before "12".
  RunUnitCases({
      {"TABLE() of a function, a package's function and a CAST, in code", units,
       "DECLARE c NUMBER; BEGIN DBMS_OUTPUT.PUT_LINE(total(4));\n"
       "SELECT COUNT(*) INTO c FROM TABLE(lists.evens(3)) t WHERE t.column_value > 2; DBMS_OUTPUT.PUT_LINE(c);\n"
       "FOR r IN (SELECT x, y FROM TABLE(corners(1)) ORDER BY x DESC) LOOP DBMS_OUTPUT.PUT_LINE(r.x || r.y); END LOOP;\n"
       "SELECT MAX(column_value) INTO c FROM TABLE(CAST(upto(6) AS numlist)); DBMS_OUTPUT.PUT_LINE(c); END;",
       {"10", "2", "44", "12", "6"}},
  });
  // From here on the queries go straight to SQL with no PL/SQL block around them, again using the
  // functions left stored by RunUnitCases.
  EXPECT_EQ(db->Rows("SELECT column_value FROM TABLE(upto(3)) ORDER BY 1 DESC"), (Table{{"3"}, {"2"}, {"1"}})) << db->Error();
  // There is no ORDER BY, so this also expects the rows in the order of the subscripts.
  EXPECT_EQ(db->Rows("SELECT t.column_value FROM TABLE(lists.evens(2)) t"), (Table{{"2"}, {"4"}})) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM TABLE(CAST(upto(5) AS numlist))"), (Table{{"5"}})) << db->Error();
  // corners(0) is (1,2) and (3,4); the filter on x drops the first, and the y of the second
  // remains.
  EXPECT_EQ(db->Rows("SELECT y FROM TABLE(corners(0)) WHERE x > 1"), (Table{{"4"}})) << db->Error();
  // A function that gives an object has no rows to give.
  EXPECT_EQ(db->Exec("SELECT * FROM TABLE(get_point())"), OCI_ERROR);
  // ORA-22905 is the error for reading rows from an item that is not a nested table.
  EXPECT_EQ(db->ErrorCode(), 22905) << db->Error();
}

TEST_F(SchemaTypeCalls, ObjectsInObjectsAreNullOnTheirOwnReadableAndWrapped) {
  // nulls prints a letter for an attribute that is NULL as a whole, then a dot. With l.a NULL, l
  // and its copy m give "a." each, while flipped swaps the attributes and gives "b."; point(NULL,
  // NULL) counts as made, so the last call reports just the unset p, "b." again. Giving m.a a
  // point leaves l as it was, hence ".a.3". The DELETE at the start keeps SELECT VALUE(t) INTO at
  // exactly one row when the block is run again.
  RunUnitCases({
      {"made, copied, passed, returned and stored",
       {"CREATE OR REPLACE FUNCTION nulls (l line) RETURN VARCHAR2 IS\n"
        "BEGIN RETURN CASE WHEN l.a IS NULL THEN 'a' END || CASE WHEN l.b IS NULL THEN 'b' END || '.'; END;",
        "CREATE OR REPLACE FUNCTION flipped (l line) RETURN line IS BEGIN RETURN line(l.b, l.a, l.name); END;"},
       "DECLARE l line; m line; p point; BEGIN DELETE FROM lines; l := line(NULL, point(1, 1), 'n');\n"
       "m := l; DBMS_OUTPUT.PUT_LINE(nulls(l) || nulls(m) || nulls(flipped(l)) || nulls(line(point(NULL, NULL), p, 'q')));\n"
       "m.a := point(2, 3); DBMS_OUTPUT.PUT_LINE(nulls(m) || nulls(l) || m.a.y);\n"
       "INSERT INTO lines VALUES (l); SELECT VALUE(t) INTO m FROM lines t; DBMS_OUTPUT.PUT_LINE(nulls(m));\n"
       "IF l.a IS NULL AND l.b IS NOT NULL AND m.a IS NULL THEN DBMS_OUTPUT.PUT_LINE('ok'); END IF; END;",
       {"a.a.b.b.", ".a.3", "a.", "ok"}},
  });
}

// An attribute of an object that is NULL as a whole is not there to take a value.
TEST_F(SchemaTypeCalls, AnAttributeOfANullObjectIsNotAssigned) {
  // Reading and writing differ: p.y of a NULL object reads as NULL without an error, while
  // assigning it raises -6530 and leaves p NULL. In the second case p becomes a copy of q,
  // (NULL,2), and then takes x = 1 on its own, so p.x, p.y and q.y print "122". In the last case q
  // is NULL again before the FETCH, which has to replace the whole object; (3,4) with y set to 7
  // then prints "37".
  RunCases({
      {"an object declared without a value",
       "DECLARE p point; BEGIN p.x := 1; DBMS_OUTPUT.PUT_LINE('assigned'); END;",
       {"ORA-06530: Reference to uninitialized composite\nORA-06512: at line 1"}},
      {"the object stays NULL, and a made object takes the value",
       "DECLARE p point; q point := point(NULL, NULL); BEGIN BEGIN p.y := 2; EXCEPTION WHEN OTHERS THEN\n"
       "DBMS_OUTPUT.PUT_LINE(SQLCODE); END; IF p IS NULL AND p.y IS NULL THEN DBMS_OUTPUT.PUT_LINE('still null'); END IF;\n"
       "q.y := 2; p := q; p.x := 1; DBMS_OUTPUT.PUT_LINE(p.x || p.y || q.y); END;",
       {"-6530", "still null", "122"}},
      {"an object attribute that is NULL",
       "DECLARE l line := line(NULL, point(1, 1), 'n'); BEGIN l.b.x := 5; DBMS_OUTPUT.PUT_LINE(l.b.x); l.a.x := 1; END;",
       {"5", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 1"}},
      {"objects filled whole by SELECT INTO and FETCH",
       "DECLARE q point; l line; CURSOR c IS SELECT point(3, 4) FROM dual; BEGIN SELECT point(1, 2) INTO q FROM dual;\n"
       "q.x := 5; DBMS_OUTPUT.PUT_LINE(q.x || q.y); q := NULL; OPEN c; FETCH c INTO q; CLOSE c; q.y := 7;\n"
       "DBMS_OUTPUT.PUT_LINE(q.x || q.y); SELECT line(point(1, 2), point(3, 4), 'n') INTO l FROM dual; l.a.x := 9;\n"
       "DBMS_OUTPUT.PUT_LINE(l.a.x || l.b.y); END;",
       {"52", "37", "94"}},
  });
}

// An element of a collection of objects is an object of its own: EXTEND,
// a NULL object and a NULL row give one that is NULL as a whole, which
// reads NULL attributes and takes none until it is given an object.
TEST_F(SchemaTypeCalls, AnAttributeOfANullElementIsNotAssigned) {
  // The rows of spots cover the three states to tell apart: a filled object, a NULL object, and a
  // made object whose attributes are NULL. Read in id order they become elements 1, 2 and 3, so
  // r(2) must refuse an assignment and r(3) must take one.
  for (const char* sql : {"CREATE TYPE pointrow AS VARRAY(3) OF point", "CREATE TYPE lines_t AS TABLE OF line",
                          "CREATE TABLE spots (id NUMBER, p point)", "INSERT INTO spots VALUES (1, point(1, 2))",
                          "INSERT INTO spots VALUES (2, NULL)", "INSERT INTO spots VALUES (3, point(NULL, NULL))",
                          "CREATE TABLE tracks (id NUMBER, l points) NESTED TABLE l STORE AS tracks_l"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  // This fits blocks written on one line. Cases with a line break before the failing statement
  // spell the text out, because the line number in it is then 2 or 3.
  const char* uninitialized = "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 1";
  // Where an element is NULL, the path by which it became so must not matter: EXTEND, a copy by
  // EXTEND(1, 1), assignment of an unset p, BULK COLLECT or a trip through a nested table column.
  // Several cases also write to a made neighbour first, to show that the failure belongs to one
  // element. The last case is the exception that makes an object: two columns selected into l(1)
  // give (1,2), and after x becomes 3 it prints "32".
  RunCases({
      {"an attribute of an element EXTEND made reads NULL",
       "DECLARE l points := points(); BEGIN l.EXTEND(2); l(1) := point(1, 2);\n"
       "DBMS_OUTPUT.PUT_LINE(l.COUNT || ' ' || l(1).x || ' [' || l(2).x || ']'); END;",
       {"2 1 []"}},
      {"a VARRAY's EXTEND", "DECLARE l pointrow := pointrow(); BEGIN l.EXTEND; l(1).y := 1; END;", {uninitialized}},
      {"a table type of the block's own",
       "DECLARE TYPE t IS TABLE OF point; l t := t(); BEGIN l.EXTEND; l(1).x := 1; END;", {uninitialized}},
      {"an attribute of an object attribute",
       "DECLARE l lines_t := lines_t(); BEGIN l.EXTEND; l(1).a.x := 1; END;", {uninitialized}},
      {"SELECT INTO an attribute",
       "DECLARE l points := points(); BEGIN l.EXTEND; SELECT 1 INTO l(1).x FROM dual; END;", {uninitialized}},
      {"EXTEND copying a NULL element",
       "DECLARE l points := points(); BEGIN l.EXTEND; l.EXTEND(1, 1); l(2).x := 1; END;", {uninitialized}},
      {"a NULL object variable given to an element and to a constructor",
       "DECLARE p point; q point := point(1, 2); l points := points(q, p); m points := points(); BEGIN\n"
       "BEGIN l(2).x := 1; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;\n"
       "m.EXTEND(2); m(1) := q; m(2) := p; m(1).x := 3; DBMS_OUTPUT.PUT_LINE(m(1).x); m(2).x := 1; END;",
       {"-6530", "3", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 3"}},
      {"a NULL element copied out is a NULL object",
       "DECLARE l points := points(); p point := point(1, 2); BEGIN l.EXTEND; p := l(1);\n"
       "IF p IS NULL THEN DBMS_OUTPUT.PUT_LINE('null'); END IF; p.x := 1; END;",
       {"null", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 2"}},
      {"BULK COLLECT of NULL objects and of objects with NULL attributes",
       "DECLARE r points; BEGIN SELECT p BULK COLLECT INTO r FROM spots ORDER BY id; r(3).x := 5;\n"
       "DBMS_OUTPUT.PUT_LINE(r.COUNT || ' ' || r(1).x || ' [' || r(2).x || '] ' || r(3).x); r(2).x := 5; END;",
       {"3 1 [] 5", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 2"}},
      {"FETCH BULK COLLECT",
       "DECLARE r points; CURSOR c IS SELECT p FROM spots ORDER BY id; BEGIN OPEN c; FETCH c BULK COLLECT INTO r; CLOSE c;\n"
       "r(3).x := 5; DBMS_OUTPUT.PUT_LINE(r(3).x); r(2).x := 5; END;",
       {"5", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 2"}},
      {"a NULL element stored in a column comes back NULL",
       "DECLARE l points := points(point(1, 2)); m points; BEGIN l.EXTEND; INSERT INTO tracks VALUES (1, l);\n"
       "SELECT l INTO m FROM tracks WHERE id = 1; DBMS_OUTPUT.PUT_LINE(m.COUNT || ' ' || m(1).x); m(2).x := 1; END;",
       {"2 1", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 2"}},
      {"selecting columns into a NULL element makes it",
       "DECLARE l points := points(); BEGIN l.EXTEND; SELECT 1, 2 INTO l(1) FROM dual; l(1).x := 3;\n"
       "DBMS_OUTPUT.PUT_LINE(l(1).x || l(1).y); END;",
       {"32"}},
  });
}

// Stored code fills NULL elements the same way, readable and wrapped.
TEST_F(SchemaTypeCalls, NullElementsInStoredCodeReadableAndWrapped) {
  RunUnitCases({
      {"EXTEND, then an object for one element",
       {"CREATE OR REPLACE FUNCTION grown (n NUMBER) RETURN points IS l points := points();\n"
        "BEGIN l.EXTEND(n); l(1) := point(NULL, NULL); l(1).x := 1;\n"
        "BEGIN l(n).x := 2; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END; RETURN l; END;"},
       "DECLARE l points := grown(2); BEGIN DBMS_OUTPUT.PUT_LINE(l.COUNT || ' ' || l(1).x || ' [' || l(2).x || ']');\n"
       "l(2).y := 1; END;",
       {"-6530", "2 1 []", "ORA-06530: Reference to uninitialized composite\nORA-06512: at line 2"}},
  });
}

// An object INTO target takes one value, the object whole: columns spread
// over its attributes are refused, as too many columns for any target are,
// instead of filling attributes of an object that stays NULL. A record is
// filled column by column.
TEST_F(SchemaTypeCalls, ColumnsDoNotFillAnObjectTarget) {
  // pts has two columns behind one object type, so a query can give either x and y or the whole
  // object. box has a single attribute, so that one column matches it in number but not in type.
  for (const char* sql : {"CREATE TABLE pts OF point", "INSERT INTO pts VALUES (1, 2)", "CREATE TYPE box AS OBJECT (w NUMBER)"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  // The shape of these queries is known when the block is compiled, so the mismatch is a compile
  // error. SELECT * counts as x and y, and a FETCH reports it with a PLS code of its own where
  // SELECT and RETURNING give ORA-00947.
  ExpectCompileFaults({
      {"SELECT INTO an object", "DECLARE q point; BEGIN SELECT x, y INTO q FROM pts; END;", "PL/SQL: ORA-00947: not enough values"},
      {"SELECT INTO an object and a number", "DECLARE q point; n NUMBER; BEGIN SELECT x, y, 5 INTO q, n FROM pts; END;",
       "PL/SQL: ORA-00947: not enough values"},
      {"SELECT * of an object table", "DECLARE q point; BEGIN SELECT * INTO q FROM pts; END;", "PL/SQL: ORA-00947: not enough values"},
      {"FETCH INTO an object", "DECLARE q point; CURSOR c IS SELECT x, y FROM pts; BEGIN OPEN c; FETCH c INTO q; END;",
       "PLS-00394: wrong number of values in the INTO list of a FETCH statement"},
      {"RETURNING INTO an object", "DECLARE q point; BEGIN UPDATE pts p SET p.x = 3 RETURNING x, y INTO q; END;",
       "PL/SQL: ORA-00947: not enough values"},
  });
  // The text of dynamic SQL and the query behind a weak cursor are not known to the compiler, so
  // the same mismatch appears at run time with other codes. Selecting VALUE(p) gives one whole
  // object and is accepted. The record at the end takes the two columns that an object target
  // refuses.
  RunCases({
      {"EXECUTE IMMEDIATE", "DECLARE q point; BEGIN EXECUTE IMMEDIATE 'SELECT 1, 2 FROM dual' INTO q; END;",
       {"ORA-01007: variable not in select list\nORA-06512: at line 1"}},
      {"EXECUTE IMMEDIATE of an object",
       "DECLARE q point; BEGIN EXECUTE IMMEDIATE 'SELECT VALUE(p) FROM pts p' INTO q; DBMS_OUTPUT.PUT_LINE(q.x || q.y); END;",
       {"12"}},
      {"a weak cursor variable",
       "DECLARE q point; c SYS_REFCURSOR; BEGIN OPEN c FOR SELECT 1, 2 FROM dual; FETCH c INTO q; END;",
       {"ORA-06504: PL/SQL: Return types of Result Set variables or query do not match\nORA-06512: at line 1"}},
      {"one column that is no object for an object of one attribute",
       "DECLARE b box; BEGIN SELECT 5 INTO b FROM dual; END;",
       {"ORA-00932: inconsistent datatypes: expected BOX got CHAR\nORA-06512: at line 1"}},
      {"a record", "DECLARE TYPE xy IS RECORD (x NUMBER, y NUMBER); r xy; BEGIN SELECT 1, 2 INTO r FROM dual;\n"
       "DBMS_OUTPUT.PUT_LINE(r.x || r.y); END;",
       {"12"}},
  });
  // A stored unit that does so is stored with the same error, readable and wrapped.
  const std::string unit = "CREATE OR REPLACE FUNCTION pick RETURN point IS q point; BEGIN SELECT x, y INTO q FROM pts; RETURN q; END;";
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "readable");
    std::string text = unit;
    if (wrapped) {
      // The wrapper reads a script, in which a line with a slash ends the unit. Its output goes to
      // the same name with the extension plb.
      server->WriteFile(L"pick.sql", unit + "\n/\n");
      std::string errors;
      ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=pick.sql", &errors), 0) << errors;
      text = server->ReadFile(L"pick.plb");
      // The slash and line ends close the unit in a script and are no part of the statement, so
      // they are cut off before the text goes to Exec.
      text.erase(text.find_last_not_of("\r\n/ ") + 1);
    }
    // OCI_SUCCESS_WITH_INFO means the unit was stored but has compile errors, which the query
    // below then reads.
    EXPECT_EQ(db->Exec(text), OCI_SUCCESS_WITH_INFO) << db->Error();
    // The comparison wants exactly two rows in both passes, so replacing the unit must also
    // replace the errors of the pass before.
    EXPECT_EQ(db->Rows("SELECT text FROM user_errors WHERE name = 'PICK' ORDER BY sequence"),
              (Table{{"PL/SQL: ORA-00947: not enough values"}, {"PL/SQL: SQL Statement ignored"}}));
  }
}

}  // namespace
