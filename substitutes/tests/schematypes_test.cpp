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

class SchemaTypes : public Programs {
protected:
  void SetUp() override {
    Programs::SetUp();
    for (const char* sql : {"CREATE TYPE numlist AS TABLE OF NUMBER", "CREATE TYPE namelist AS VARRAY(3) OF VARCHAR2(20)",
                            "CREATE TYPE point AS OBJECT (x NUMBER, y NUMBER)", "CREATE TYPE points AS TABLE OF point"})
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << db->Error();
  }
};

TEST_F(SchemaTypes, BlocksDeclareConstructAndWalkSchemaCollections) {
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
       "DECLARE l points := points(); p point := point(3, 4); BEGIN l.EXTEND; l(1) := p; l.EXTEND; l(2).x := 7;\n"
       "DBMS_OUTPUT.PUT_LINE(l(1).x || l(1).y || ' ' || l(2).x || ' ' || l.COUNT); END;",
       {"34 7 2"}},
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
  ExpectCompileFaults({
      {"too few arguments", "DECLARE p point := point(1); BEGIN NULL; END;",
       "PLS-00306: wrong number or types of arguments in call to 'POINT'"},
      {"another type's constructor", "DECLARE p point; BEGIN p := numlist(1, 2); END;", "PLS-00382"},
  });
}

TEST_F(SchemaTypes, UnitsTakeAndGiveObjectsReadableAndWrapped) {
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
  ExpectCompileFaults({
      {"an unknown type", "DECLARE v nolist; BEGIN NULL; END;", "PLS-00201: identifier 'NOLIST' must be declared"},
      {"an unknown constructor", "DECLARE v numlist := nolist(1); BEGIN NULL; END;", "NOLIST"},
  });
  RunCases({{"text that is no number", "DECLARE v numlist := numlist('x' || 'y'); BEGIN NULL; END;",
             {"ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"}}});
}

// A script sends a CREATE TYPE with the ";" that ends it, as a type's text
// is compiled as PL/SQL is; other statements still refuse it.
TEST_F(SchemaTypes, CreateTypeTakesTheSemicolonThatEndsIt) {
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
  EXPECT_EQ(db->Rows("SELECT object_name, object_type, status FROM user_objects WHERE object_name LIKE 'SEMI%' "
                     "ORDER BY 1"),
            (Table{{"SEMI_ARRAY", "TYPE", "VALID"}, {"SEMI_LIST", "TYPE", "VALID"}, {"SEMI_POINT", "TYPE", "VALID"}}));
  EXPECT_EQ(Run("DECLARE v semi_list := semi_list(1, 2, 3); BEGIN DBMS_OUTPUT.PUT_LINE(v.COUNT); END;"),
            (Lines_{"3"}));
}

}  // namespace
