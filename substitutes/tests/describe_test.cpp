// Describing select lists: names, Oracle types, sizes, precision, scale and
// nullability of stored columns, pseudo-columns and expressions, and the
// column views of the dictionary.
#include <gtest/gtest.h>

#include "ocitest.h"

namespace {

struct Described {
  std::string name;
  ub2 type = 0;
  ub2 size = 0;
  sb2 precision = 0;
  sb1 scale = 0;
  ub1 nullable = 0;
};

std::vector<Described> DescribeOnly(Connection& c, const std::string& sql) {
  const OciApi& oci = Oci();
  OCIStmt* stmt = c.Prepare(sql);
  std::vector<Described> out;
  if (oci.StmtExecute(c.svc, stmt, c.err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY) != OCI_SUCCESS) return out;
  ub4 count = 0;
  oci.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, c.err);
  for (ub4 i = 1; i <= count; ++i) {
    void* p = nullptr;
    oci.ParamGet(stmt, OCI_HTYPE_STMT, c.err, &p, i);
    Described d;
    OraText* name = nullptr;
    ub4 length = 0;
    oci.AttrGet(p, OCI_DTYPE_PARAM, &name, &length, OCI_ATTR_NAME, c.err);
    d.name.assign(reinterpret_cast<char*>(name), length);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.type, nullptr, OCI_ATTR_DATA_TYPE, c.err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &d.size, nullptr, OCI_ATTR_DATA_SIZE, c.err);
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
  std::vector<Described> got = DescribeOnly(
      *db,
      "SELECT c_vc, c_ch, c_n, c_n9, c_n72, c_f, c_i, c_d, c_raw, c_long, ROWID, "
      "DECODE(c_n9, 1, 0, 1) dec, c_vc || 'x' cat, UPPER(c_vc) AS \"Up\", SUBSTR(c_vc, 1, 5) sub, SYSDATE, 'abc', "
      "42, NVL(c_d, SYSDATE) nv, c_n9 + 1 next_n, NULL nothing, count_of.n "
      "FROM kinds k, (SELECT COUNT(*) n FROM kinds) count_of WHERE c_vc = :v");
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
  std::vector<Described> got = DescribeOnly(*db, "SELECT p.*, q.* FROM pair p, pair q");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].name, "B");
  EXPECT_EQ(got[1].name, "A");
  EXPECT_EQ(got[3].type, 1);

  const OciApi& oci = Oci();
  OCIStmt* insert = db->Prepare("INSERT INTO pair VALUES (1, 'x')");
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ub4 count = 99;
  oci.AttrGet(insert, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, db->err);
  EXPECT_EQ(count, 0u);
  void* param = nullptr;
  EXPECT_EQ(oci.ParamGet(insert, OCI_HTYPE_STMT, db->err, &param, 1), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 24334);
}

TEST_F(Describe, ColumnViewsListTypesAndDefaults) {
  ASSERT_EQ(db->Exec("CREATE TABLE dflt (id NUMBER(6) NOT NULL, name VARCHAR2(20) DEFAULT 'none', "
                     "born DATE DEFAULT SYSDATE, score NUMBER)"),
            OCI_SUCCESS)
      << db->Error();
  auto rows = db->Rows(
      "SELECT column_name, data_type, data_length, NVL(TO_CHAR(data_precision), '-'), NVL(TO_CHAR(data_scale), '-'), "
      "nullable, NVL(data_default, '-') FROM all_tab_columns WHERE owner = 'TEST' AND table_name = 'DFLT' "
      "ORDER BY column_id");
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
  rows = db->Rows("SELECT name, TRUNC(born) - TRUNC(SYSDATE), NVL(TO_CHAR(score), '-') FROM dflt");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"none", "0", "-"}}));
}

}  // namespace
