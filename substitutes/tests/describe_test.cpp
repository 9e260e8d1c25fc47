// Describing select lists: names, Oracle types, sizes, precision, scale and
// nullability of stored columns, pseudo-columns and expressions, and the
// column views of the dictionary.
#include <gtest/gtest.h>

#include "ocitest.h"

namespace {

// The field widths are those OCI writes for a select-list parameter, since AttrGet stores through
// an untyped pointer: a narrower field would let it overwrite its neighbour. The zero defaults are
// what a comparison sees if an attribute is not delivered, as DescribeOnly does not look at the
// individual statuses.
struct Described {
  std::string name;
  ub2 type = 0;
  ub2 size = 0;
  sb2 precision = 0;
  sb1 scale = 0;
  ub1 nullable = 0;
};

// Prepares the query and executes it in describe-only mode, so no rows are produced and bind
// variables may stay unbound. A failed execute gives an empty vector rather than a test failure;
// callers therefore check the size first and print the connection's error.
std::vector<Described> DescribeOnly(Connection& c, const std::string& sql) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = c.Prepare(sql);
  std::vector<Described> out;
  if (oci.StmtExecute(c.svc, stmt, c.err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY) != OCI_SUCCESS) return out;
  ub4 count = 0;
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, c.err);
  // Select-list positions count from 1, and the last one equals the parameter count.
  for (ub4 i = 1; i <= count; ++i) {
    void* p = nullptr;
    oci.ParamGet(stmt, OCI_HTYPE_STMT, c.err, &p, i);
    Described d;
    OraText* name = nullptr;
    ub4 length = 0;
    oci.AttrGet(p, OCI_DTYPE_PARAM, &name, &length, OCI_ATTR_NAME, c.err);
    // The name comes back as a pointer into OCI's memory plus a length, so it is copied by length
    // without relying on a terminator.
    d.name.assign(reinterpret_cast<char*>(name), length);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.type, nullptr, OCI_ATTR_DATA_TYPE, c.err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.size, nullptr, OCI_ATTR_DATA_SIZE, c.err);
    // Precision takes two bytes here because the parameter comes from a statement handle; FLOAT's
    // 126 is among the values it has to carry.
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.precision, nullptr, OCI_ATTR_PRECISION, c.err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.scale, nullptr, OCI_ATTR_SCALE, c.err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.nullable, nullptr, OCI_ATTR_IS_NULL, c.err);
    out.push_back(d);
  }
  return out;
}

using Describe = OciTest;

TEST_F(Describe, StoredColumnsPseudoColumnsAndExpressions) {
  ASSERT_EQ(db->Exec("CREATE TABLE kinds (c_vc VARCHAR2(30) NOT NULL, c_ch CHAR(5), c_n NUMBER, c_n9 NUMBER(9), "
                     "c_n72 NUMBER(7,2), c_f FLOAT, c_i INTEGER, c_d DATE, c_raw RAW(16), c_long LONG)"),
            OCI_SUCCESS)
      << db->Error();
  // The placeholder :v never gets a value, which also shows that describing needs no binds. The
  // inline view count_of puts a column of a subquery beside the stored ones.
  std::vector<Described> got = DescribeOnly(
      *db,
      "SELECT c_vc, c_ch, c_n, c_n9, c_n72, c_f, c_i, c_d, c_raw, c_long, ROWID, "
      "DECODE(c_n9, 1, 0, 1) dec, c_vc || 'x' cat, UPPER(c_vc) AS \"Up\", SUBSTR(c_vc, 1, 5) sub, SYSDATE, 'abc', "
      "42, NVL(c_d, SYSDATE) nv, c_n9 + 1 next_n, NULL nothing, count_of.n "
      "FROM kinds k, (SELECT COUNT(*) n FROM kinds) count_of WHERE c_vc = :v");
  // Order is name, type, size, precision, scale, nullable. NUMBER without precision reads 0 and
  // -127, while NUMBER(9) reads 9 and 0; adding 1 to c_n9 loses the declared precision, so NEXT_N
  // is back to 0 and -127. CAT has size 31, the 30 of c_vc plus one literal character, and is
  // nullable although c_vc is not. SUB keeps the full 30 despite asking for 5 characters. An
  // expression without alias is named by its upper-cased text, quotes included, and only the
  // quoted alias "Up" keeps its case.
  const Described expected[] = {
      {"C_VC", 1, 30, 0, 0, 0},      {"C_CH", 96, 5, 0, 0, 1},     {"C_N", 2, 22, 0, -127, 1},
      {"C_N9", 2, 22, 9, 0, 1},      {"C_N72", 2, 22, 7, 2, 1},    {"C_F", 2, 22, 126, -127, 1},
      {"C_I", 2, 22, 38, 0, 1},      {"C_D", 12, 7, 0, 0, 1},      {"C_RAW", 23, 16, 0, 0, 1},
      {"C_LONG", 8, 0, 0, 0, 1},     {"ROWID", 11, 18, 0, 0, 0},   {"DEC", 2, 22, 0, -127, 1},
      {"CAT", 1, 31, 0, 0, 1},       {"Up", 1, 30, 0, 0, 1},       {"SUB", 1, 30, 0, 0, 1},
      {"SYSDATE", 12, 7, 0, 0, 0},   {"'ABC'", 96, 3, 0, 0, 0},    {"42", 2, 22, 0, -127, 0},
      {"NV", 12, 7, 0, 0, 1},        {"NEXT_N", 2, 22, 0, -127, 1}, {"NOTHING", 1, 0, 0, 0, 1},
      {"N", 2, 22, 0, -127, 0},
  };
  // This must stop the test on a mismatch, because the loop indexes expected by the size of got.
  ASSERT_EQ(got.size(), std::size(expected)) << db->Error();
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(got[i].name, expected[i].name);
    EXPECT_EQ(got[i].type, expected[i].type);
    EXPECT_EQ(got[i].size, expected[i].size);
    EXPECT_EQ(got[i].precision, expected[i].precision);
    EXPECT_EQ(got[i].scale, expected[i].scale);
    EXPECT_EQ(got[i].nullable, expected[i].nullable);
  }
}

TEST_F(Describe, StarExpandsInTableOrderAndStatementsWithoutRowsHaveNoColumns) {
  ASSERT_EQ(db->Exec("CREATE TABLE pair (b NUMBER(2), a VARCHAR2(3))"), OCI_SUCCESS) << db->Error();
  // Both aliases name the same table, so the columns come out as B, A, B, A: declaration order,
  // not alphabetical. Index 3 is therefore q.a, the VARCHAR2 with type 1.
  std::vector<Described> got = DescribeOnly(*db, "SELECT p.*, q.* FROM pair p, pair q");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].name, "B");
  EXPECT_EQ(got[1].name, "A");
  EXPECT_EQ(got[3].type, 1);

  const OciApi& oci = Oci();
  OCIStmt* insert = db->Prepare("INSERT INTO pair VALUES (1, 'x')");
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // Starts at a value the call should not return, so that reading 0 proves the attribute was
  // really written.
  ub4 count = 99;
  oci.AttrGet(insert, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, db->err);
  EXPECT_EQ(count, 0u);
  void* param = nullptr;
  // With no columns even position 1 is out of range, and the call must report 24334 instead of
  // handing out a parameter.
  EXPECT_EQ(oci.ParamGet(insert, OCI_HTYPE_STMT, db->err, &param, 1), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24334);
}

TEST_F(Describe, ColumnViewsListTypesAndDefaults) {
  ASSERT_EQ(db->Exec("CREATE TABLE dflt (id NUMBER(6) NOT NULL, name VARCHAR2(20) DEFAULT 'none', "
                     "born DATE DEFAULT SYSDATE, score NUMBER)"),
            OCI_SUCCESS)
      << db->Error();
  // NVL turns nulls into '-', so a missing precision or default can be told from an actual value
  // such as scale 0. Ordering by column_id fixes the rows to declaration order for the comparison
  // below.
  auto rows = db->Rows(
      "SELECT column_name, data_type, data_length, NVL(TO_CHAR(data_precision), '-'), NVL(TO_CHAR(data_scale), '-'), "
      "nullable, NVL(data_default, '-') FROM all_tab_columns WHERE owner = 'TEST' AND table_name = 'DFLT' "
      "ORDER BY column_id");
  // NUMBER(6) lists precision 6 and scale 0, plain NUMBER lists neither. A default is kept as its
  // source text, hence 'none' with its quotes and SYSDATE unevaluated.
  std::vector<std::vector<std::string>> expected = {{"ID", "NUMBER", "22", "6", "0", "N", "-"},
                                                    {"NAME", "VARCHAR2", "20", "-", "-", "Y", "'none'"},
                                                    {"BORN", "DATE", "7", "-", "-", "Y", "SYSDATE"},
                                                    {"SCORE", "NUMBER", "22", "-", "-", "Y", "-"}};
  EXPECT_EQ(rows, expected) << db->Error();
  EXPECT_EQ(db->Rows("SELECT COUNT(*) FROM user_tab_columns WHERE table_name = 'DFLT'"),
            (std::vector<std::vector<std::string>>{{"4"}}));
  std::vector<Described> got = DescribeOnly(*db, "SELECT data_default FROM all_tab_columns");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 8) << "DATA_DEFAULT is a LONG";
  // Defaults fill the columns an INSERT leaves out.
  ASSERT_EQ(db->Exec("INSERT INTO dflt (id) VALUES (1)"), OCI_SUCCESS) << db->Error();
  // TRUNC drops the time of day on both sides, so a born date filled in moments earlier gives a
  // difference of 0. The score column has no default and stays null, shown as '-'.
  rows = db->Rows("SELECT name, TRUNC(born) - TRUNC(SYSDATE), NVL(TO_CHAR(score), '-') FROM dflt");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"none", "0", "-"}}));
}

}  // namespace

namespace {

// OCIDescribeAny of a name into a fresh describe handle; the status, and
// the describe handle to read from (freed with the environment).
struct DescribedObject {
  sword status = OCI_ERROR;
  sb4 code = 0;  // of a failure
  OCIDescribe* handle = nullptr;
  // The parameter describing the object itself, from which its attributes and lists are read. It
  // stays null when the describe fails and belongs to the handle above.
  void* top = nullptr;
};

// Leaving wanted at OCI_PTYPE_UNK accepts whatever kind of object has the name; a specific kind
// makes a different one an error. The name is passed with its length, and the cast is there only
// because the OCI parameter is not const.
DescribedObject DescribeAnyOf(Connection& c, const std::string& name, ub1 wanted = OCI_PTYPE_UNK) {
  const OciApi& oci = Oci();
  DescribedObject d;
  oci.HandleAlloc(c.env, reinterpret_cast<void**>(&d.handle), OCI_HTYPE_DESCRIBE, 0, nullptr);
  d.status = oci.DescribeAny(c.svc, c.err, const_cast<char*>(name.data()), static_cast<ub4>(name.size()),
                             OCI_OTYPE_NAME, OCI_DEFAULT, wanted, d.handle);
  if (d.status != OCI_SUCCESS) {
    // Taken right after the failure, since later calls through this connection share the same
    // error handle.
    d.code = c.ErrorCode();
    return d;
  }
  oci.AttrGet(d.handle, OCI_HTYPE_DESCRIBE, &d.top, nullptr, OCI_ATTR_PARAM, c.err);
  return d;
}

// Returns a copy, so the text outlives the describe handle. An empty result is legitimate: a
// function's result has no name, and most arguments have no type name.
std::string TextAttribute(Connection& c, void* param, ub4 attribute) {
  OraText* text = nullptr;
  ub4 length = 0;
  EXPECT_EQ(Oci().AttrGet(param, OCI_DTYPE_PARAM, &text, &length, attribute, c.err), OCI_SUCCESS) << c.Error();
  return std::string(reinterpret_cast<char*>(text), length);
}

// T must have exactly the width OCI uses for the attribute, or be a pointer type for lists and
// numbers, because the value is written through its address. A failed read marks the test as
// failed but carries on with a zero value.
template <class T>
T Attribute(Connection& c, void* param, ub4 attribute) {
  T value{};
  EXPECT_EQ(Oci().AttrGet(param, OCI_DTYPE_PARAM, &value, nullptr, attribute, c.err), OCI_SUCCESS) << c.Error();
  return value;
}

// The elements of a list parameter from `first` on, as "NAME type mode default".
std::vector<std::string> Elements(Connection& c, void* list, ub4 first) {
  std::vector<std::string> out;
  // The count leaves out a function's result, which sits at position 0. For name_of it is 1, so
  // starting from 0 visits two elements, the result and P_ID, whereas starting from 1 would visit
  // P_ID alone.
  ub2 count = Attribute<ub2>(c, list, OCI_ATTR_NUM_PARAMS);
  for (ub4 i = first; i <= count; ++i) {
    void* element = nullptr;
    EXPECT_EQ(Oci().ParamGet(list, OCI_DTYPE_PARAM, c.err, &element, i), OCI_SUCCESS) << c.Error();
    ub1 ptype = Attribute<ub1>(c, element, OCI_ATTR_PTYPE);
    std::string text = TextAttribute(c, element, OCI_ATTR_NAME);
    if (ptype == OCI_PTYPE_PROC || ptype == OCI_PTYPE_FUNC) {
      text += ptype == OCI_PTYPE_FUNC ? " function" : " procedure";
    } else if (ptype == OCI_PTYPE_ARG) {
      // Modes read 0 for IN, 1 for OUT and 2 for IN OUT. The argument p_when, an IN OUT DATE with
      // a default, thus becomes "P_WHEN 12 2 default".
      text += " " + std::to_string(Attribute<ub2>(c, element, OCI_ATTR_DATA_TYPE)) + " " +
              std::to_string(Attribute<ub4>(c, element, OCI_ATTR_IOMODE)) +
              (Attribute<ub1>(c, element, OCI_ATTR_HAS_DEFAULT) ? " default" : "");
      std::string typeName = TextAttribute(c, element, OCI_ATTR_TYPE_NAME);
      // Appended only when present, so p_row ends in EMP%ROWTYPE while scalar arguments have no
      // trailing blank.
      if (!typeName.empty()) text += " " + typeName;
    } else {
      text += " " + std::to_string(Attribute<ub2>(c, element, OCI_ATTR_DATA_TYPE)) +
              (Attribute<ub1>(c, element, OCI_ATTR_IS_NULL) ? "" : " not null");
    }
    out.push_back(text);
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST_F(Describe, SchemaObjectsByName) {
  // Order matters: the view and the units refer to emp, and open_staff uses the cursor type
  // declared in staff.
  const char* const ddl[] = {
      "CREATE TABLE emp (id NUMBER(5) NOT NULL, name VARCHAR2(20), hired DATE)",
      "CREATE VIEW emp_names AS SELECT id, name FROM emp",
      "CREATE SEQUENCE emp_seq START WITH 5 INCREMENT BY 2 CACHE 10",
      "CREATE PROCEDURE hire (p_name IN VARCHAR2, p_id OUT NUMBER, p_when IN OUT DATE DEFAULT SYSDATE,\n"
      "  p_like emp.name%TYPE, p_row emp%ROWTYPE, p_flag BOOLEAN := TRUE) IS\nBEGIN\n  NULL;\nEND;",
      "CREATE FUNCTION name_of (p_id NUMBER) RETURN VARCHAR2 AUTHID CURRENT_USER IS\nBEGIN\n  RETURN NULL;\nEND;",
      "CREATE PACKAGE staff AS\n  limit CONSTANT NUMBER := 10;\n  TYPE names IS TABLE OF VARCHAR2(20) INDEX BY BINARY_INTEGER;\n"
      "  TYPE emp_cur IS REF CURSOR RETURN emp%ROWTYPE;\n"
      "  PROCEDURE fire (p_id NUMBER);\n  PROCEDURE fire (p_name VARCHAR2, p_now BOOLEAN);\n"
      "  FUNCTION headcount RETURN PLS_INTEGER;\n  CURSOR everyone IS SELECT * FROM emp;\nEND staff;",
      "CREATE PROCEDURE broken IS BEGIN NULL END;",
      "CREATE PROCEDURE open_staff (p_cur OUT staff.emp_cur, p_any IN OUT SYS_REFCURSOR) IS\n"
      "BEGIN\n  NULL;\nEND;",
  };
  for (const char* sql : ddl) {
    // Success with info has to pass as well, because the unit named broken lacks a semicolon after
    // NULL: it is created, but with compilation errors.
    sword status = db->Exec(sql);
    ASSERT_TRUE(status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) << sql << ": " << db->Error();
  }
  struct Case {
    const char* name;
    std::string object;
    ub1 wanted;
    // A nonzero code ends the case after the error check, so ptype and elements then carry no
    // meaning.
    sb4 code;  // 0: described
    ub1 ptype;
    Strings elements;  // columns, arguments (a function's result first) or subprograms
  };
  // Unquoted names are folded to upper case, so emp finds EMP while the quoted "emp" gives 4043.
  // An existing object of another kind gives 24372 instead, and a unit with compilation errors
  // 4063. The package lists just its subprograms: the constant, the types and the cursor do not
  // appear.
  const Case cases[] = {
      {"table", "emp", OCI_PTYPE_TABLE, 0, OCI_PTYPE_TABLE, {"ID 2 not null", "NAME 1", "HIRED 12"}},
      {"table with its schema", "TEST.EMP", OCI_PTYPE_UNK, 0, OCI_PTYPE_TABLE, {"ID 2 not null", "NAME 1", "HIRED 12"}},
      {"view", "emp_names", OCI_PTYPE_UNK, 0, OCI_PTYPE_VIEW, {"ID 2 not null", "NAME 1"}},
      {"dictionary view", "SYS.USER_SOURCE", OCI_PTYPE_VIEW, 0, OCI_PTYPE_VIEW, {"NAME 1", "TYPE 1", "LINE 2", "TEXT 1"}},
      {"procedure", "hire", OCI_PTYPE_PROC, 0, OCI_PTYPE_PROC,
       {"P_NAME 1 0", "P_ID 2 1", "P_WHEN 12 2 default", "P_LIKE 1 0", "P_ROW 250 0 EMP%ROWTYPE", "P_FLAG 252 0 default"}},
      {"function", "NAME_OF", OCI_PTYPE_UNK, 0, OCI_PTYPE_FUNC, {" 1 1", "P_ID 2 0"}},
      {"cursor arguments of a package's type and SYS_REFCURSOR", "open_staff", OCI_PTYPE_PROC, 0, OCI_PTYPE_PROC,
       {"P_CUR 102 1", "P_ANY 102 2"}},
      {"package", "staff", OCI_PTYPE_PKG, 0, OCI_PTYPE_PKG, {"FIRE procedure", "FIRE procedure", "HEADCOUNT function"}},
      {"sequence", "emp_seq", OCI_PTYPE_SEQ, 0, OCI_PTYPE_SEQ, {}},
      {"quoted name in its own case", "\"emp\"", OCI_PTYPE_UNK, 4043, 0, {}},
      {"nothing of that name", "nosuch", OCI_PTYPE_UNK, 4043, 0, {}},
      {"a type, which this server does not keep", "emp_t", OCI_PTYPE_TYPE, 4043, 0, {}},
      {"another kind than asked for", "emp", OCI_PTYPE_PROC, 24372, 0, {}},
      {"a unit that does not compile", "broken", OCI_PTYPE_UNK, 4063, 0, {}},
      {"not a name", "emp emp", OCI_PTYPE_UNK, 4043, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescribedObject d = DescribeAnyOf(*db, c.object, c.wanted);
    if (c.code) {
      EXPECT_EQ(d.status, OCI_ERROR);
      EXPECT_EQ(d.code, c.code);
      continue;
    }
    ASSERT_EQ(d.status, OCI_SUCCESS) << db->Error();
    ASSERT_NE(d.top, nullptr);
    EXPECT_EQ(Attribute<ub1>(*db, d.top, OCI_ATTR_PTYPE), c.ptype);
    // Names without a schema resolve to the test user's own, so TEST is expected unless the case
    // spells out SYS.
    EXPECT_EQ(TextAttribute(*db, d.top, OCI_ATTR_OBJ_SCHEMA), c.object.rfind("SYS.", 0) == 0 ? "SYS" : "TEST");
    void* list = nullptr;
    // A sequence has no list to walk, so the attribute stays 0 and the element check is skipped.
    ub4 attribute = c.ptype == OCI_PTYPE_PKG                                          ? OCI_ATTR_LIST_SUBPROGRAMS
                    : c.ptype == OCI_PTYPE_PROC || c.ptype == OCI_PTYPE_FUNC         ? OCI_ATTR_LIST_ARGUMENTS
                    : c.ptype == OCI_PTYPE_TABLE || c.ptype == OCI_PTYPE_VIEW        ? OCI_ATTR_LIST_COLUMNS
                                                                                      : 0;
    if (attribute) {
      list = Attribute<void*>(*db, d.top, attribute);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(Elements(*db, list, c.ptype == OCI_PTYPE_FUNC ? 0 : 1), c.elements);
    }
  }

  const OciApi& oci = Oci();
  // Overloads are numbered, the others are not.
  DescribedObject staff = DescribeAnyOf(*db, "STAFF");
  void* subprograms = Attribute<void*>(*db, staff.top, OCI_ATTR_LIST_SUBPROGRAMS);
  ub2 overloads[3] = {};
  for (ub4 i = 1; i <= 3; ++i) {
    void* s = nullptr;
    oci.ParamGet(subprograms, OCI_DTYPE_PARAM, db->err, &s, i);
    // The two FIRE procedures get 1 and 2 in declaration order, and HEADCOUNT, which has no
    // namesake, gets 0.
    overloads[i - 1] = Attribute<ub2>(*db, s, OCI_ATTR_OVERLOAD_ID);
    if (i == 2) {
      // The second FIRE must show its own arguments, not those of the first overload with the same
      // name.
      EXPECT_EQ(Elements(*db, Attribute<void*>(*db, s, OCI_ATTR_LIST_ARGUMENTS), 1), (Strings{"P_NAME 1 0", "P_NOW 252 0"}));
    }
  }
  EXPECT_EQ(std::vector<ub2>(overloads, overloads + 3), (std::vector<ub2>{1, 2, 0}));
  void* outside = nullptr;
  // The package has three subprograms, so position 4 is the first one past the end.
  EXPECT_EQ(oci.ParamGet(subprograms, OCI_DTYPE_PARAM, db->err, &outside, 4), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24334);
  // Asking a package for columns is refused with 24315, as the attribute does not apply to that
  // kind of object.
  EXPECT_EQ(oci.AttrGet(staff.top, OCI_DTYPE_PARAM, &outside, nullptr, OCI_ATTR_LIST_COLUMNS, db->err), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24315);
  EXPECT_EQ(Attribute<ub1>(*db, DescribeAnyOf(*db, "name_of").top, OCI_ATTR_IS_INVOKER_RIGHTS), 1);

  // OCI_ATTR_DESC_PUBLIC set on the describe handle, as clients looking up
  // types set it: the name is described as without it.
  OCIDescribe* publicToo = nullptr;
  // DescribeAnyOf allocates its handle and describes in one go, so a separate handle is needed to
  // set the attribute before the describe call.
  oci.HandleAlloc(db->env, reinterpret_cast<void**>(&publicToo), OCI_HTYPE_DESCRIBE, 0, nullptr);
  boolean on = 1, asRead = 0;
  ASSERT_EQ(oci.AttrSet(publicToo, OCI_HTYPE_DESCRIBE, &on, 0, OCI_ATTR_DESC_PUBLIC, db->err), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(oci.AttrGet(publicToo, OCI_HTYPE_DESCRIBE, &asRead, nullptr, OCI_ATTR_DESC_PUBLIC, db->err), OCI_SUCCESS);
  EXPECT_TRUE(asRead);
  ASSERT_EQ(oci.DescribeAny(db->svc, db->err, const_cast<char*>("EMP"), 3, OCI_OTYPE_NAME, OCI_DEFAULT, OCI_PTYPE_TABLE,
                            publicToo),
            OCI_SUCCESS)
      << db->Error();
  void* described = nullptr;
  oci.AttrGet(publicToo, OCI_HTYPE_DESCRIBE, &described, nullptr, OCI_ATTR_PARAM, db->err);
  EXPECT_EQ(Attribute<ub2>(*db, described, OCI_ATTR_NUM_COLS), 3);
  // Freed only after the column count is read, because the described parameter lives inside this
  // handle.
  oci.HandleFree(publicToo, OCI_HTYPE_DESCRIBE);

  // A sequence's numbers in the OCINumber form.
  DescribedObject seq = DescribeAnyOf(*db, "emp_seq");
  struct Number {
    ub4 attribute;
    int64_t value;
  };
  // Increment, cache and start value come from the CREATE SEQUENCE above, and the minimum of 1 is
  // the default for an ascending sequence. The high-water mark is still the start value 5, since
  // no number has been drawn.
  for (const Number& n : {Number{OCI_ATTR_MIN, 1}, Number{OCI_ATTR_INCR, 2}, Number{OCI_ATTR_CACHE, 10},
                          Number{OCI_ATTR_HW_MARK, 5}}) {
    SCOPED_TRACE(n.attribute);
    // The attribute yields a pointer to a number held by the describe handle, which NumberToInt
    // then converts into a signed eight-byte integer.
    const OCINumber* number = Attribute<const OCINumber*>(*db, seq.top, n.attribute);
    int64_t value = 0;
    ASSERT_EQ(oci.NumberToInt(db->err, number, sizeof value, OCI_NUMBER_SIGNED, &value), OCI_SUCCESS);
    EXPECT_EQ(value, n.value);
  }
}

}  // namespace
