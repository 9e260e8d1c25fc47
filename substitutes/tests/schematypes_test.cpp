// The types a schema script creates (nested tables, VARRAYs and object
// types) used from PL/SQL as locally declared ones are, in blocks, stored
// units and package headers, readable and wrapped alike; and the scripts'
// own way of ending a CREATE TYPE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plsqlprograms.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Creates four collection and object types in the test schema and exercises them from anonymous
// blocks, stored units and SQL. SetUp builds the types before each test. RunCases takes a block
// and the lines it should print, RunUnitCases also takes the stored units that the block calls,
// and ExpectCompileFaults takes blocks that must not compile. The fixture further down derives
// from this one and adds tables over the same types, so a change to a type here reaches both
// groups of tests. Blocks that fill tables delete the old rows first, since their single-row
// queries and counts depend on it.
class SchemaTypes : public Programs {
protected:
  void SetUp() override {
    Programs::SetUp();
    // points is made last because its elements are of type point. The bound of 3 on namelist is
    // what the LIMIT and EXTEND checks count on.
    for (const char* sql : {"CREATE TYPE numlist AS TABLE OF NUMBER", "CREATE TYPE namelist AS VARRAY(3) OF VARCHAR2(20)",
                            "CREATE TYPE point AS OBJECT (x NUMBER, y NUMBER)", "CREATE TYPE points AS TABLE OF point"})
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  }
};

TEST_F(SchemaTypes, BlocksDeclareConstructAndWalkSchemaCollections) {
  // In the second case v grows to four elements and loses the second, so COUNT is 3 while LAST
  // stays 4 and NEXT(1) skips to 3; TRIM then drops element 4. The VARRAY starts with two of its
  // three places taken, so one EXTEND works and the next breaks the limit. Assigning w := v copies
  // the elements, which is why changing w(1) to 7 leaves v(1) at 5.
  RunCases({
      {"a nested table made by its constructor",
       "DECLARE v numlist := numlist(1, 2); BEGIN DBMS_OUTPUT.PUT_LINE(v.COUNT || ' ' || v(1) || ' ' || v(2)); END;",
       {"2 1 2"}},
      {"the collection methods",
       "DECLARE v numlist := numlist(10, 20, 30); BEGIN v.EXTEND; v(4) := 40; v.DELETE(2);\n"
       "DBMS_OUTPUT.PUT_LINE(v.COUNT || ' ' || v.FIRST || ' ' || v.LAST || ' ' || v.NEXT(1));\n"
       "IF v.EXISTS(2) THEN DBMS_OUTPUT.PUT_LINE('2 is there'); ELSE DBMS_OUTPUT.PUT_LINE('2 is gone'); END IF;\n"
       "v.TRIM; DBMS_OUTPUT.PUT_LINE(v.LAST); END;",
       {"3 1 4 3", "2 is gone", "3"}},
      {"a VARRAY keeps its bound",
       "DECLARE n namelist := namelist('a', 'b'); BEGIN DBMS_OUTPUT.PUT_LINE(n.LIMIT || ' ' || n(2));\n"
       "n.EXTEND; n(3) := 'c'; DBMS_OUTPUT.PUT_LINE(n.COUNT); n.EXTEND; END;",
       {"3 b", "3", "ORA-06532: Subscript outside of limit\nORA-06512: at line 2"}},
      {"a collection no constructor made is NULL",
       "DECLARE v numlist; BEGIN IF v IS NULL THEN DBMS_OUTPUT.PUT_LINE('null'); END IF; v.EXTEND; END;",
       {"null", "ORA-06531: Reference to uninitialized collection\nORA-06512: at line 1"}},
      {"%TYPE of a collection and a copy",
       "DECLARE v numlist := numlist(5, 6); w v%TYPE; BEGIN w := v; w(1) := 7;\n"
       "DBMS_OUTPUT.PUT_LINE(v(1) || ' ' || w(1) || ' ' || w.COUNT); END;",
       {"5 7 2"}},
      {"an empty constructor and a constructor in an expression",
       "DECLARE v numlist := numlist(); BEGIN DBMS_OUTPUT.PUT_LINE(v.COUNT); v := numlist(4, 5, 6);\n"
       "DBMS_OUTPUT.PUT_LINE(v(3)); END;",
       {"0", "6"}},
  });
}

TEST_F(SchemaTypes, UnitsTakeAndGiveSchemaCollectionsReadableAndWrapped) {
  // upto(4) returns 1 to 4, which total adds up to 10, and total also takes a constructor in place
  // of a variable, 1.5 + 2.5 = 4. The last case initializes a collection in a package header and
  // passes it from outside the package to the package's own function, whose second element is 8.
  RunUnitCases({
      {"a parameter and a return value",
       {"CREATE OR REPLACE FUNCTION total (l numlist) RETURN NUMBER IS s NUMBER := 0;\n"
        "BEGIN FOR i IN 1 .. l.COUNT LOOP s := s + l(i); END LOOP; RETURN s; END;",
        "CREATE OR REPLACE FUNCTION upto (n NUMBER) RETURN numlist IS r numlist := numlist();\n"
        "BEGIN FOR i IN 1 .. n LOOP r.EXTEND; r(i) := i; END LOOP; RETURN r; END;"},
       "DECLARE v numlist; BEGIN v := upto(4); DBMS_OUTPUT.PUT_LINE(v.COUNT || ' ' || total(v));\n"
       "DBMS_OUTPUT.PUT_LINE(total(numlist(1.5, 2.5))); END;",
       {"4 10", "4"}},
      {"an OUT parameter",
       {"CREATE OR REPLACE PROCEDURE names_of (n OUT namelist) IS BEGIN n := namelist('x', 'y'); END;"},
       "DECLARE v namelist; BEGIN names_of(v); DBMS_OUTPUT.PUT_LINE(v(1) || v(2) || v.COUNT); END;",
       {"xy2"}},
      {"a package header that uses them",
       {"CREATE OR REPLACE PACKAGE lists IS\n  cache numlist := numlist(7, 8, 9);\n"
        "  FUNCTION second (l numlist) RETURN NUMBER;\nEND;",
        "CREATE OR REPLACE PACKAGE BODY lists IS\n"
        "  FUNCTION second (l numlist) RETURN NUMBER IS BEGIN RETURN l(2); END;\nEND;"},
       "BEGIN DBMS_OUTPUT.PUT_LINE(lists.second(lists.cache) || ' ' || lists.second(numlist(3, 4))); END;",
       {"8 4"}},
  });
}

TEST_F(SchemaTypes, ObjectTypesAreRecordsWithConstructors) {
  // In the second case point(p.y, p.x) has to read both attributes before p is overwritten;
  // storing x first would give "2,2" instead of "2,1". The case that makes l(2) with point(NULL,
  // NULL) succeeds where the next one, with a bare EXTEND, fails before it prints anything. The
  // state function shows that being NULL travels with assignment: r is made after r := q and NULL
  // again after r := p. In the last case the text '6' is converted to the NUMBER attribute, giving
  // "1256".
  RunCases({
      {"a constructor, attributes and a copy",
       "DECLARE p point := point(1, 2); q point; BEGIN q := p; q.x := 5;\n"
       "DBMS_OUTPUT.PUT_LINE(p.x || ',' || p.y || ' ' || q.x || ',' || q.y); END;",
       {"1,2 5,2"}},
      {"%TYPE of an object and a constructor reading the object itself",
       "DECLARE p point := point(1, 2); q p%TYPE; BEGIN p := point(p.y, p.x); q := p;\n"
       "DBMS_OUTPUT.PUT_LINE(q.x || ',' || q.y); END;",
       {"2,1"}},
      {"a nested table of objects",
       "DECLARE l points := points(); p point := point(3, 4); BEGIN l.EXTEND; l(1) := p; l.EXTEND; l(2) := point(NULL, NULL);\n"
       "l(2).x := 7; DBMS_OUTPUT.PUT_LINE(l(1).x || l(1).y || ' ' || l(2).x || ' ' || l.COUNT); END;",
       {"34 7 2"}},
      {"an element EXTEND made is a NULL object, no attribute of it is there",
       "DECLARE l points := points(); p point := point(3, 4); BEGIN l.EXTEND; l(1) := p; l.EXTEND; l(2).x := 7;\n"
       "DBMS_OUTPUT.PUT_LINE(l(1).x || l(1).y || ' ' || l(2).x || ' ' || l.COUNT); END;",
       {"ORA-06530: Reference to uninitialized composite\nORA-06512: at line 1"}},
      {"an object no constructor made is NULL as a whole",
       "DECLARE p point; q point := point(NULL, NULL); r point;\n"
       "FUNCTION state (o point) RETURN VARCHAR2 IS BEGIN IF o IS NULL THEN RETURN 'null'; END IF; RETURN 'made'; END;\n"
       "BEGIN DBMS_OUTPUT.PUT_LINE(state(p) || ' ' || state(q)); r := q; DBMS_OUTPUT.PUT_LINE(state(r));\n"
       "r := p; DBMS_OUTPUT.PUT_LINE(state(r)); IF p IS NULL AND q IS NOT NULL THEN DBMS_OUTPUT.PUT_LINE('ok'); END IF; END;",
       {"null made", "made", "null", "ok"}},
      {"constructors inside expressions",
       "DECLARE l points := points(point(1, 2), point(3, 4)); BEGIN l(2) := point(5, '6');\n"
       "DBMS_OUTPUT.PUT_LINE(l(1).x || l(1).y || l(2).x || l(2).y || ' ' || l.COUNT); END;",
       {"1256 2"}},
  });
  // Collections are matched by type and not by structure: t and numlist are both tables of NUMBER,
  // yet one cannot be assigned to the other. Two of the expected texts are just an error code, so
  // they settle the kind of error and not its wording.
  ExpectCompileFaults({
      {"too few arguments", "DECLARE p point := point(1); BEGIN NULL; END;",
       "PLS-00306: wrong number or types of arguments in call to 'POINT'"},
      {"another type's constructor", "DECLARE p point; BEGIN p := numlist(1, 2); END;", "PLS-00382"},
      {"a schema type first named by a constructor for a local collection",
       "DECLARE TYPE t IS TABLE OF NUMBER; v t; BEGIN v := numlist(1, 2); END;", "PLS-00382"},
  });
}

TEST_F(SchemaTypes, UnitsTakeAndGiveObjectsReadableAndWrapped) {
  // shifted(p, 10) reads p and is assigned back to p, so the new object must be complete before it
  // replaces the old: (1,2) becomes (11,12). The geo package keeps an object in its header, and
  // geo.origin.y reads an attribute through the package name. maybe(0) never assigns p, so the
  // caller receives a NULL object and not one with NULL attributes. mirror builds its OUT object
  // from the IN one, giving (-1,-2).
  RunUnitCases({
      {"a parameter and a return value",
       {"CREATE OR REPLACE FUNCTION shifted (p point, d NUMBER) RETURN point IS\n"
        "BEGIN RETURN point(p.x + d, p.y + d); END;"},
       "DECLARE p point := point(1, 2); BEGIN p := shifted(p, 10); DBMS_OUTPUT.PUT_LINE(p.x || ',' || p.y);\n"
       "p := shifted(point(5, 6), 1); DBMS_OUTPUT.PUT_LINE(p.x || ',' || p.y); END;",
       {"11,12", "6,7"}},
      {"a package header that uses them",
       {"CREATE OR REPLACE PACKAGE geo IS\n  origin point := point(0, 0);\n  FUNCTION dist (p point) RETURN NUMBER;\nEND;",
        "CREATE OR REPLACE PACKAGE BODY geo IS\n"
        "  FUNCTION dist (p point) RETURN NUMBER IS BEGIN RETURN SQRT(p.x * p.x + p.y * p.y); END;\nEND;"},
       "DECLARE p point := point(3, 4); BEGIN DBMS_OUTPUT.PUT_LINE(geo.dist(p) || ' ' || geo.origin.y);\n"
       "DBMS_OUTPUT.PUT_LINE(geo.dist(point(6, 8))); END;",
       {"5 0", "10"}},
      {"a NULL object returned",
       {"CREATE OR REPLACE FUNCTION maybe (n NUMBER) RETURN point IS p point;\n"
        "BEGIN IF n > 0 THEN p := point(n, n); END IF; RETURN p; END;"},
       "DECLARE p point; BEGIN p := maybe(0); IF p IS NULL THEN DBMS_OUTPUT.PUT_LINE('none'); END IF;\n"
       "p := maybe(2); IF p IS NOT NULL THEN DBMS_OUTPUT.PUT_LINE(p.x); END IF; END;",
       {"none", "2"}},
      {"an OUT parameter",
       {"CREATE OR REPLACE PROCEDURE mirror (p IN point, q OUT point) IS BEGIN q := point(-p.x, -p.y); END;"},
       "DECLARE a point := point(1, 2); b point; BEGIN mirror(a, b); DBMS_OUTPUT.PUT_LINE(b.x || ',' || b.y); END;",
       {"-1,-2"}},
  });
}

TEST_F(SchemaTypes, WhatIsNoCollectionTypeIsNotDeclared) {
  // A name that cannot be resolved stops compilation both as a declared type and as a constructor,
  // and the second check looks for just the name in the message.
  ExpectCompileFaults({
      {"an unknown type", "DECLARE v nolist; BEGIN NULL; END;", "PLS-00201: identifier 'NOLIST' must be declared"},
      {"an unknown constructor", "DECLARE v numlist := nolist(1); BEGIN NULL; END;", "NOLIST"},
  });
  // The argument is an expression, so the failed conversion to NUMBER is met when the declaration
  // is evaluated. It is therefore a run-time error, expected from RunCases and not from
  // ExpectCompileFaults.
  RunCases({{"text that is no number", "DECLARE v numlist := numlist('x' || 'y'); BEGIN NULL; END;",
             {"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"}}});
}

// Values of the schema's types handed to SQL and filled from it: columns
// of those types, TABLE() over a collection, object tables.
class SchemaTypesInSql : public SchemaTypes {
protected:
  // The types have to exist before the tables that use them, so the parent's SetUp runs first. The
  // nested table column l needs a storage table of its own, named by STORE AS, while the VARRAY
  // column n does not.
  void SetUp() override {
    SchemaTypes::SetUp();
    for (const char* sql : {"CREATE TABLE lists (id NUMBER, l numlist, n namelist) NESTED TABLE l STORE AS lists_l",
                            "CREATE TABLE pts OF point", "CREATE TABLE shapes (id NUMBER, p point)"})
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  }
};

// The columns of lists take collections from parameters, variables, constructors and bind values,
// and the queries have to give back equal collections. The cases share the tables lists and pts,
// so blocks that count rows or select a single one start by deleting what an earlier run left.
TEST_F(SchemaTypesInSql, CollectionsGoIntoColumnsAndComeBackReadableAndWrapped) {
  // Storing closes gaps: v without element 2 goes in as 1 and 3 and comes back with subscripts 1
  // and 2, hence "2:1,3". A NULL VARRAY stays NULL and does not turn empty, and w.LIMIT is still 3
  // after the trip. grow adds 6 and 7 to the stored 5, which gives "3 7"; TRIM(2) then leaves one
  // element. SUM over the empty numlist() has no rows and prints "[]", and above(v, 4) counts 5
  // and 6. Sorted by x, corners gives (1,2) and (3,4), so c(1).y and c(2).x print "23".
  RunUnitCases({
      {"INSERT of a nested table and a VARRAY, SELECT INTO",
       {"CREATE OR REPLACE PROCEDURE keep (i NUMBER, l numlist, n namelist) IS BEGIN INSERT INTO lists VALUES (i, l, n); END;",
        "CREATE OR REPLACE FUNCTION kept (i NUMBER) RETURN numlist IS r numlist;\n"
        "BEGIN SELECT l INTO r FROM lists WHERE id = i; RETURN r; END;"},
       "DECLARE v numlist := numlist(1, 2, 3); w namelist; BEGIN DELETE FROM lists;\n"
       "keep(1, v, namelist('a', 'b')); v.DELETE(2); keep(2, v, NULL); v := kept(2);\n"
       "DBMS_OUTPUT.PUT_LINE(v.COUNT || ':' || v(1) || ',' || v(2)); v := kept(1); DBMS_OUTPUT.PUT_LINE(v.COUNT);\n"
       "SELECT n INTO w FROM lists WHERE id = 1; DBMS_OUTPUT.PUT_LINE(w.COUNT || w(2) || w.LIMIT);\n"
       "SELECT n INTO w FROM lists WHERE id = 2; IF w IS NULL THEN DBMS_OUTPUT.PUT_LINE('null'); END IF; END;",
       {"2:1,3", "3", "2b3", "null"}},
      {"UPDATE ... SET and INSERT with a column list",
       {"CREATE OR REPLACE PROCEDURE grow (i NUMBER, x NUMBER) IS cur numlist;\n"
        "BEGIN SELECT l INTO cur FROM lists WHERE id = i; cur.EXTEND; cur(cur.COUNT) := x;\n"
        "UPDATE lists SET l = cur WHERE id = i; END;"},
       "DECLARE w numlist; BEGIN DELETE FROM lists; INSERT INTO lists (id, l) VALUES (3, numlist(5));\n"
       "grow(3, 6); grow(3, 7); SELECT l INTO w FROM lists WHERE id = 3; DBMS_OUTPUT.PUT_LINE(w.COUNT || ' ' || w(3));\n"
       "w.TRIM(2); UPDATE lists s SET s.id = 4, s.l = w; SELECT l INTO w FROM lists WHERE id = 4; DBMS_OUTPUT.PUT_LINE(w.COUNT); END;",
       {"3 7", "1"}},
      {"TABLE() over a variable, a CAST and a column",
       {"CREATE OR REPLACE FUNCTION total (l numlist) RETURN NUMBER IS s NUMBER;\n"
        "BEGIN SELECT SUM(column_value) INTO s FROM TABLE(l); RETURN s; END;",
        "CREATE OR REPLACE FUNCTION above (l numlist, m NUMBER) RETURN NUMBER IS c NUMBER;\n"
        "BEGIN SELECT COUNT(*) INTO c FROM TABLE(CAST(l AS numlist)) t WHERE t.column_value > m; RETURN c; END;"},
       "DECLARE v numlist := numlist(4, 5, 6); c NUMBER; BEGIN DELETE FROM lists;\n"
       "DBMS_OUTPUT.PUT_LINE(total(v) || ' ' || above(v, 4) || ' [' || total(numlist()) || ']');\n"
       "FOR r IN (SELECT t.column_value c FROM TABLE(v) t ORDER BY 1 DESC) LOOP DBMS_OUTPUT.PUT_LINE(r.c); END LOOP;\n"
       "INSERT INTO lists (id, l) VALUES (1, v);\n"
       "SELECT COUNT(*) INTO c FROM TABLE(SELECT l FROM lists WHERE id = 1); DBMS_OUTPUT.PUT_LINE(c); END;",
       {"15 2 []", "6", "5", "4", "3"}},
      {"BULK COLLECT into schema collections",
       {"CREATE OR REPLACE FUNCTION ids RETURN numlist IS r numlist;\n"
        "BEGIN SELECT id BULK COLLECT INTO r FROM emp ORDER BY id DESC; RETURN r; END;",
        "CREATE OR REPLACE FUNCTION corners RETURN points IS r points;\n"
        "BEGIN SELECT VALUE(p) BULK COLLECT INTO r FROM pts p ORDER BY p.x; RETURN r; END;"},
       "DECLARE v numlist := ids; c points; BEGIN DELETE FROM pts; INSERT INTO pts VALUES (point(3, 4));\n"
       "INSERT INTO pts VALUES (1, 2); c := corners;\n"
       "DBMS_OUTPUT.PUT_LINE(v.COUNT || ' ' || v(1) || ' ' || c.COUNT || ' ' || c(1).y || c(2).x);\n"
       "SELECT x, y BULK COLLECT INTO c FROM pts ORDER BY y DESC; DBMS_OUTPUT.PUT_LINE(c(1).y || c(2).y); END;",
       {"3 3 2 23", "42"}},
      {"cursors and dynamic SQL",
       {"CREATE OR REPLACE FUNCTION first_point RETURN point IS CURSOR c IS SELECT VALUE(p) FROM pts p ORDER BY p.x;\n"
        "r point; BEGIN OPEN c; FETCH c INTO r; CLOSE c; RETURN r; END;",
        "CREATE OR REPLACE FUNCTION stored_count (i NUMBER) RETURN NUMBER IS v numlist;\n"
        "BEGIN EXECUTE IMMEDIATE 'SELECT l FROM lists WHERE id = :1' INTO v USING i; RETURN v.COUNT; END;"},
       "DECLARE v numlist := numlist(1, 2); p point; CURSOR c IS SELECT VALUE(t) FROM pts t ORDER BY t.x DESC;\n"
       "BEGIN DELETE FROM lists; DELETE FROM pts; INSERT INTO pts VALUES (point(3, 4)); INSERT INTO pts VALUES (point(1, 2));\n"
       "EXECUTE IMMEDIATE 'INSERT INTO lists (id, l) VALUES (7, :1)' USING v; p := first_point;\n"
       "DBMS_OUTPUT.PUT_LINE(stored_count(7) || ' ' || p.y); OPEN c; FETCH c INTO p; CLOSE c; DBMS_OUTPUT.PUT_LINE(p.x); END;",
       {"2 2", "3"}},
  });
}

// SQL takes a collection as a value to store; = anywhere but SET compares,
// which nested tables and VARRAYs do not.
TEST_F(SchemaTypesInSql, CollectionsAreAssignedInSqlButNotCompared) {
  // In the UPDATE, the = after SET id remains an assignment, so the error is about the = in WHERE
  // alone. Both blocks are refused when compiled and touch no rows. Setting a column to a
  // collection with SET l = cur is accepted in the test above.
  ExpectCompileFaults({
      {"in WHERE", "DECLARE v numlist := numlist(1); n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM lists WHERE l = v; END;",
       "PLS-00306: wrong number or types of arguments in call to '='"},
      {"in an UPDATE's WHERE", "DECLARE v numlist := numlist(1); BEGIN UPDATE lists SET id = 2 WHERE l = v; END;",
       "PLS-00306: wrong number or types of arguments in call to '='"},
  });
}

TEST_F(SchemaTypesInSql, ObjectsGoIntoTablesAndComeBackReadableAndWrapped) {
  // put_point(point(3, 4)) fills both tables, using x as the id in shapes, so the lookup by id = 3
  // finds it. Updating shapes with point(q.y, q.x) turns (3,4) into (4,3), and the SELECT after it
  // needs no WHERE because that table has one row. A NULL attribute inside a stored object comes
  // back as NULL, shown as "5,null". In area the row (5,1) fails y > 1, leaving 1 * 2 + 3 * 4 =
  // 14.
  RunUnitCases({
      {"an object table and an object column",
       {"CREATE OR REPLACE PROCEDURE put_point (p point) IS BEGIN INSERT INTO pts VALUES (p); INSERT INTO shapes VALUES (p.x, p); END;",
        "CREATE OR REPLACE FUNCTION point_at (x0 NUMBER) RETURN point IS r point;\n"
        "BEGIN SELECT VALUE(p) INTO r FROM pts p WHERE p.x = x0; RETURN r; END;"},
       "DECLARE q point; n NUMBER; BEGIN DELETE FROM pts; DELETE FROM shapes; put_point(point(3, 4));\n"
       "INSERT INTO pts VALUES (point(5, NULL)); q := point_at(5); DBMS_OUTPUT.PUT_LINE(q.x || ',' || NVL(TO_CHAR(q.y), 'null'));\n"
       "SELECT p INTO q FROM shapes WHERE id = 3; DBMS_OUTPUT.PUT_LINE(q.x || q.y);\n"
       "UPDATE shapes SET p = point(q.y, q.x); SELECT p INTO q FROM shapes; DBMS_OUTPUT.PUT_LINE(q.x || q.y);\n"
       "SELECT VALUE(t) INTO q FROM pts t WHERE t.x = 3; SELECT COUNT(*) INTO n FROM pts; DBMS_OUTPUT.PUT_LINE(q.y || ' ' || n); END;",
       {"5,null", "34", "43", "4 2"}},
      {"TABLE() over a collection of objects",
       {"CREATE OR REPLACE FUNCTION area (l points) RETURN NUMBER IS s NUMBER;\n"
        "BEGIN SELECT SUM(x * y) INTO s FROM TABLE(l) WHERE y > 1; RETURN s; END;"},
       "BEGIN DBMS_OUTPUT.PUT_LINE(area(points(point(1, 2), point(3, 4), point(5, 1)))); END;", {"14"}},
  });
}

// The same in plain SQL, and what is no collection.
TEST_F(SchemaTypesInSql, SqlReadsCollectionsAsRowsAndObjectsAsRows) {
  // The elements go in unsorted as 3, 1, 2, so the ordered result below comes from the query's
  // ORDER BY and not from the way they were stored.
  ASSERT_EQ(db->Exec("INSERT INTO lists (id, l) VALUES (1, numlist(3, 1, 2))"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO lists (id, l) VALUES (2, numlist(9))"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO pts VALUES (point(3, 4))"), OCI_SUCCESS) << db->Error();
  // TABLE(s.l) refers to the row of lists to its left, so a row is joined with its own elements
  // and not with those of others: id 1 appears three times and id 2 once.
  EXPECT_EQ(db->Rows("SELECT s.id, t.column_value FROM lists s, TABLE(s.l) t ORDER BY 1, 2"),
            (Table{{"1", "1"}, {"1", "2"}, {"1", "3"}, {"2", "9"}}));
  // An element that is an object spreads into one column per attribute. ROWNUM < 3 lets both rows
  // through, and Rows writes a NULL value as "<null>".
  EXPECT_EQ(db->Rows("SELECT * FROM TABLE(points(point(1, 2), point(3, NULL))) WHERE ROWNUM < 3"),
            (Table{{"1", "2"}, {"3", "<null>"}}));
  EXPECT_EQ(db->Rows("SELECT column_value FROM TABLE(CAST(numlist(7, 8) AS numlist)) ORDER BY 1 DESC"),
            (Table{{"8"}, {"7"}}));
  // The row was inserted as one point object, yet the object table can be read through its
  // attributes like ordinary columns.
  EXPECT_EQ(db->Rows("SELECT x, y FROM pts"), (Table{{"3", "4"}}));
  // The code is an sb4, the OCI integer type in which server error numbers are returned. The table
  // below keeps a statement next to the number it must fail with.
  struct Fault {
    const char* sql;
    sb4 code;
  } faults[] = {
      {"SELECT * FROM TABLE(1)", 22905},
      {"SELECT * FROM TABLE(point(1, 2))", 22905},
      {"SELECT CAST(1 AS numlist) FROM dual", 932},
      {"SELECT CAST(namelist('a') AS numlist) FROM dual", 932},
      {"INSERT INTO pts VALUES (numlist(1, 2))", 947},
  };
  // TABLE() refuses a number and an object alike with 22905. CAST gives 932 for a number and also
  // for a collection of another type. The INSERT counts numlist(1, 2) as one value for the two
  // columns of pts, whatever it contains, so it reports too few values.
  for (const Fault& f : faults) {
    // Names the statement in a failure message, as the checks in the loop are the same for each
    // entry.
    SCOPED_TRACE(f.sql);
    EXPECT_EQ(db->Exec(f.sql), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), f.code) << db->Error();
  }
  // The count is still that of the row inserted at the start, so the refused INSERT left nothing
  // behind.
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM pts"), (Table{{"1"}}));
}

// An object whose attributes are objects: its constructor takes objects
// (constructors, variables, NULL) and the object crosses into SQL whole.
TEST_F(SchemaTypesInSql, ObjectsOfObjectsAreMadeByTheirConstructorsReadableAndWrapped) {
  // line is built on point, which the fixture has already made, and the object table follows
  // because it needs line.
  ASSERT_EQ(db->Exec("CREATE TYPE line AS OBJECT (a point, b point, name VARCHAR2(10))"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("CREATE TABLE lines OF line"), OCI_SUCCESS) << db->Error();
  // In the first line l.a.y is 1, l.b.x is 2 and the name is 'd'; span takes 7 - 1 = 6 from a line
  // whose points are a constructor and the variable p. With b NULL, reading l.b.x gives NULL and
  // no error, which NVL turns into "null". The stored line has p = (7,8) as a and (1,2) as b, so
  // a.y and b.x come back as "81q".
  RunUnitCases({
      {"constructors, attributes of attributes, a table of them",
       {"CREATE OR REPLACE FUNCTION span (l line) RETURN NUMBER IS BEGIN RETURN l.b.x - l.a.x; END;",
        "CREATE OR REPLACE PROCEDURE keep_line (l line) IS BEGIN INSERT INTO lines VALUES (l); END;"},
       "DECLARE p point := point(7, 8); l line := line(point(0, 1), point(2, 3), 'd'); m line; BEGIN DELETE FROM lines;\n"
       "DBMS_OUTPUT.PUT_LINE(l.a.y || l.b.x || l.name || ' ' || span(line(point(1, 1), p, NULL)));\n"
       "l := line(p, NULL, 'x'); DBMS_OUTPUT.PUT_LINE(l.a.x || ',' || NVL(TO_CHAR(l.b.x), 'null') || l.name);\n"
       "keep_line(line(p, point(1, 2), 'q')); SELECT VALUE(t) INTO m FROM lines t; DBMS_OUTPUT.PUT_LINE(m.a.y || m.b.x || m.name); END;",
       {"12d 6", "7,nullx", "81q"}},
  });
  // Object attributes are checked by type when the block is compiled. NULL is accepted for b in
  // the same calls, so the refusal concerns the first argument, and in the last case the number of
  // arguments.
  ExpectCompileFaults({
      {"a collection for an object attribute", "DECLARE l line := line(numlist(1), NULL, 'x'); BEGIN NULL; END;",
       "PLS-00306: wrong number or types of arguments in call to 'LINE'"},
      {"a number for an object attribute", "DECLARE n NUMBER := 1; l line := line(n, NULL, 'x'); BEGIN NULL; END;",
       "PLS-00306: wrong number or types of arguments in call to 'LINE'"},
      {"too few arguments", "DECLARE l line := line(point(1, 2), 'x'); BEGIN NULL; END;", "PLS-00306"},
  });
}

// A collection attribute is a collection of the object: its methods and
// elements by the attribute's name, copied with the object, into SQL and back.
TEST_F(SchemaTypesInSql, ObjectsHoldCollectionsReadableAndWrapped) {
  // person combines a scalar, a collection and an object. It is stored both ways, as the rows of
  // people and as the column p of folks.
  for (const char* sql : {"CREATE TYPE person AS OBJECT (name VARCHAR2(10), phones numlist, home point)",
                          "CREATE TABLE people OF person", "CREATE TABLE folks (id NUMBER, p person)"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  // "ann2241" is the name, COUNT 2, second phone 2, home.y 4 and the COUNT 1 that calls returns
  // for another person. add_phone changes its argument in place through IN OUT, making the phones
  // 1, 2, 7. The copy q has a collection of its own: after q.phones(1) := 9 the line shows 1 for
  // p, 9 for q and 7 for the third phone. The row stored from q then sums to 9 + 2 + 7 = 18. A
  // NULL collection inside a stored object comes back NULL and not empty.
  RunUnitCases({
      {"a collection attribute made, changed, copied, stored and read back",
       {"CREATE OR REPLACE FUNCTION calls (p person) RETURN NUMBER IS BEGIN RETURN p.phones.COUNT; END;",
        "CREATE OR REPLACE PROCEDURE add_phone (p IN OUT person, n NUMBER) IS\n"
        "BEGIN p.phones.EXTEND; p.phones(p.phones.COUNT) := n; END;"},
       "DECLARE p person := person('ann', numlist(1, 2), point(3, 4)); q person; s NUMBER;\n"
       "BEGIN DELETE FROM people; DELETE FROM folks;\n"
       "DBMS_OUTPUT.PUT_LINE(p.name || p.phones.COUNT || p.phones(2) || p.home.y || calls(person('b', numlist(5), NULL)));\n"
       "add_phone(p, 7); q := p; q.phones(1) := 9; DBMS_OUTPUT.PUT_LINE(p.phones(1) || q.phones(1) || q.phones(3));\n"
       "INSERT INTO people VALUES (q); SELECT VALUE(x) INTO p FROM people x; SELECT SUM(column_value) INTO s FROM TABLE(p.phones);\n"
       "DBMS_OUTPUT.PUT_LINE(p.phones.COUNT || ' ' || s);\n"
       "p := person('bo', NULL, NULL); INSERT INTO folks VALUES (1, p); SELECT f.p INTO q FROM folks f;\n"
       "IF q.phones IS NULL THEN DBMS_OUTPUT.PUT_LINE('no phones'); END IF; END;",
       {"ann2241", "197", "3 18", "no phones"}},
  });
  // n has no value, but its declared type is NUMBER and that decides; a bare NULL in the same
  // place is accepted in the block above.
  ExpectCompileFaults({
      {"a number for a collection attribute", "DECLARE n NUMBER; p person := person('a', n, NULL); BEGIN NULL; END;",
       "PLS-00306: wrong number or types of arguments in call to 'PERSON'"},
  });
}

// A REF attribute is a value: made by REF(), kept, compared with NULL,
// followed by DEREF in SQL.
TEST_F(SchemaTypesInSql, ObjectsKeepReferencesToRowsReadableAndWrapped) {
  // REF point needs the type point, and the references made below lead to rows of pts, which is an
  // object table and so has row objects to refer to.
  ASSERT_EQ(db->Exec("CREATE TYPE resident AS OBJECT (name VARCHAR2(10), home REF point)"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("CREATE TABLE residents OF resident"), OCI_SUCCESS) << db->Error();
  // The point must be in pts before REF(p) can be taken from its row. home_of tests the reference
  // for NULL first, so 'bo' yields a NULL point and prints "none". At that stage e still holds the
  // resident selected for 'ann', so copying e.home to the row of 'bo' makes both refer to the same
  // point, and home_of('bo') then finds y = 4.
  RunUnitCases({
      {"REF attributes into an object table and back",
       {"CREATE OR REPLACE FUNCTION home_of (n VARCHAR2) RETURN point IS r resident; q point;\n"
        "BEGIN SELECT VALUE(t) INTO r FROM residents t WHERE t.name = n; IF r.home IS NULL THEN RETURN NULL; END IF;\n"
        "SELECT DEREF(r.home) INTO q FROM dual; RETURN q; END;"},
       "DECLARE e resident := resident('bo', NULL); q point; BEGIN DELETE FROM residents; DELETE FROM pts;\n"
       "INSERT INTO pts VALUES (point(3, 4)); INSERT INTO residents VALUES (e);\n"
       "SELECT resident('ann', REF(p)) INTO e FROM pts p WHERE p.x = 3; INSERT INTO residents VALUES (e);\n"
       "q := home_of('ann'); DBMS_OUTPUT.PUT_LINE(q.x || q.y); q := home_of('bo'); IF q IS NULL THEN DBMS_OUTPUT.PUT_LINE('none'); END IF;\n"
       "UPDATE residents r SET r.home = e.home WHERE r.name = 'bo'; q := home_of('bo'); DBMS_OUTPUT.PUT_LINE(q.y); END;",
       {"34", "none", "4"}},
  });
}

// owner.type: the session's own schema, and another schema's type it was
// granted EXECUTE on.
TEST_F(SchemaTypesInSql, TypesAreNamedWithTheirSchemaReadableAndWrapped) {
  {
    Connection sys("SYS", "change_on_install");
    ASSERT_EQ(sys.Exec("CREATE USER bob IDENTIFIED BY bob"), OCI_SUCCESS) << sys.Error();
  }
  {
    // Bob owns two table types and grants one of them, so the declaration of bob.secret below can
    // fail for lack of the grant while bob.codes compiles.
    Connection bob("BOB", "BOB");
    for (const char* sql : {"CREATE TYPE codes AS TABLE OF VARCHAR2(5)", "CREATE TYPE secret AS TABLE OF NUMBER",
                            "GRANT EXECUTE ON codes TO test"})
      ASSERT_EQ(bob.Exec(sql), OCI_SUCCESS) << bob.Error();
  }
  // Assigning test.numlist(6, 7, 8) to w and then w to n shows that the qualified and the plain
  // name mean one type, as differing collection types would be refused. The output "x232" is the
  // first code 'x', COUNT 2 of v, COUNT 3 of n and p.y = 2. The constructor is also qualified
  // inside an INSERT, where SQL and not PL/SQL resolves it.
  RunUnitCases({
      {"qualified declarations, constructors and parameters",
       {"CREATE OR REPLACE FUNCTION firsts (c bob.codes) RETURN VARCHAR2 IS BEGIN RETURN c(1) || c.COUNT; END;"},
       "DECLARE v bob.codes := bob.codes('x', 'y'); n test.numlist := test.numlist(1); p test.point := test.point(1, 2);\n"
       "w numlist; BEGIN DELETE FROM lists; w := test.numlist(6, 7, 8); n := w; DBMS_OUTPUT.PUT_LINE(firsts(v) || n.COUNT || p.y);\n"
       "INSERT INTO lists (id, l) VALUES (9, test.numlist(4, 5)); SELECT l INTO n FROM lists WHERE id = 9;\n"
       "DBMS_OUTPUT.PUT_LINE(n(2)); END;",
       {"x232", "5"}},
  });
  // The type exists, but without EXECUTE on it the session gets the same code as for an undeclared
  // name.
  ExpectCompileFaults({
      {"a type not granted", "DECLARE v bob.secret; BEGIN NULL; END;", "PLS-00201"},
  });
}

// A script sends a CREATE TYPE with the ";" that ends it, as a type's text
// is compiled as PL/SQL is; other statements still refuse it.
TEST_F(SchemaTypes, CreateTypeTakesTheSemicolonThatEndsIt) {
  // The status is a sword, the type in which OCI calls return their result, so success and refusal
  // can share one table of cases. The texts vary what follows the semicolon: nothing, a line end,
  // or blanks and a comment.
  struct Case {
    const char* sql;
    sword status;
  } cases[] = {
      {"CREATE TYPE semi_list AS TABLE OF NUMBER;", OCI_SUCCESS},
      {"CREATE OR REPLACE TYPE semi_array AS VARRAY(5) OF VARCHAR2(10);\n", OCI_SUCCESS},
      {"CREATE TYPE semi_point AS OBJECT (x NUMBER, y NUMBER);  -- the end\n", OCI_SUCCESS},
      {"DROP TYPE semi_list;", OCI_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(db->Exec(c.sql), c.status) << db->Error();
  }
  // SEMI_LIST must still be listed, because the DROP with a semicolon was refused and removed
  // nothing. VALID shows that the semicolon did not leave the types with compile errors.
  EXPECT_EQ(db->Rows("SELECT object_name, object_type, status FROM user_objects WHERE object_name LIKE 'SEMI%' "
                     "ORDER BY 1"),
            (Table{{"SEMI_ARRAY", "TYPE", "VALID"}, {"SEMI_LIST", "TYPE", "VALID"}, {"SEMI_POINT", "TYPE", "VALID"}}));
  // Being listed as valid is not enough, so a block also constructs a value of the type and counts
  // its three elements.
  EXPECT_EQ(Run("DECLARE v semi_list := semi_list(1, 2, 3); BEGIN DBMS_OUTPUT.PUT_LINE(v.COUNT); END;"),
            (Lines_{"3"}));
  // Types have no methods here: a type body is refused and says why.
  EXPECT_EQ(db->Exec("CREATE TYPE BODY semi_point AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; END;"),
            OCI_ERROR);
  // ORA-03001 is the code for an unimplemented feature, and the text is searched for the reason
  // because the code alone does not tell which feature is meant.
  EXPECT_EQ(db->ErrorCode(), 3001);
  EXPECT_NE(db->Error().find("object types have no methods here"), std::string::npos) << db->Error();
}

}  // namespace
