// The fixture of the PL/SQL program tests: a table of three employees,
// programs run with DBMS_OUTPUT on, and their lines or error compared with
// what is expected.
#pragma once

#include <string>
#include <vector>

#include "ocitest.h"

class Programs : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    ASSERT_EQ(db->Exec("CREATE TABLE emp (id NUMBER(4) PRIMARY KEY, name VARCHAR2(20), sal NUMBER(7,2))"), OCI_SUCCESS);
    ASSERT_EQ(db->Exec("INSERT INTO emp VALUES (1, 'Ada', 1000)"), OCI_SUCCESS);
    ASSERT_EQ(db->Exec("INSERT INTO emp VALUES (2, 'Bo', 1500)"), OCI_SUCCESS);
    ASSERT_EQ(db->Exec("INSERT INTO emp VALUES (3, 'Cy', 2000)"), OCI_SUCCESS);
    ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  }

  // The lines a program put with DBMS_OUTPUT, read back with GET_LINE.
  std::vector<std::string> Lines() {
    const OciApi& oci = Oci();
    OCIStmt* stmt = db->Prepare("BEGIN DBMS_OUTPUT.GET_LINE(:line, :status); END;");
    char line[512] = {};
    sb2 indicator = 0;
    int32_t status = 0;
    OCIBind* b1 = nullptr;
    OCIBind* b2 = nullptr;
    oci.BindByPos(stmt, &b1, db->err, 1, line, sizeof line, SQLT_STR, &indicator, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    oci.BindByPos(stmt, &b2, db->err, 2, &status, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    std::vector<std::string> lines;
    while (true) {
      EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
      if (status != 0 || lines.size() > 1000) break;
      lines.push_back(indicator == -1 ? "<null>" : line);
    }
    return lines;
  }

  // Runs a program with output on; its lines, or its error text.
  std::vector<std::string> Run(const std::string& program) {
    EXPECT_EQ(db->Exec("BEGIN DBMS_OUTPUT.ENABLE(100000); END;"), OCI_SUCCESS) << db->Error();
    if (db->Exec(program) != OCI_SUCCESS) {
      std::string error = db->Error();
      std::vector<std::string> out = Lines();
      out.push_back(error);
      return out;
    }
    return Lines();
  }

  using Lines_ = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* program;
    Lines_ expected;
  };
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Run(c.program), c.expected);
    }
  }

  // Stores a unit (a CREATE text without its "/" line) readable or, through
  // the wrap utility, wrapped.
  void Store(const std::string& unit, bool wrapped) {
    if (!wrapped) {
      ASSERT_EQ(db->Exec(unit), OCI_SUCCESS) << db->Error() << "\n" << unit;
      return;
    }
    server->WriteFile(L"unit.sql", unit + "\n/\n");
    std::string errors;
    ASSERT_EQ(server->Run(L"Wrap.exe", L"iname=unit.sql", &errors), 0) << errors;
    std::string text = server->ReadFile(L"unit.plb");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '/'))
      text.pop_back();
    ASSERT_NE(text.find("wrapped"), std::string::npos);
    ASSERT_EQ(db->Exec(text), OCI_SUCCESS) << db->Error();
  }

  struct UnitCase {
    const char* name;
    std::vector<const char*> units;
    const char* call;
    Lines_ expected;
  };
  // Each case's units stored readable, then wrapped: the call puts out the
  // same expected lines both times.
  void RunUnitCases(const std::vector<UnitCase>& cases) {
    for (bool wrapped : {false, true})
      for (const UnitCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (wrapped ? " (wrapped)" : " (readable)"));
        for (const char* unit : c.units) ASSERT_NO_FATAL_FAILURE(Store(unit, wrapped));
        EXPECT_EQ(Run(c.call), c.expected);
      }
  }

  // Programs that do not compile: ORA-06550 with the detail in its text.
  struct Fault {
    const char* name;
    const char* program;
    const char* detail;
  };
  void ExpectCompileFaults(const std::vector<Fault>& faults) {
    for (const Fault& c : faults) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(db->Exec(c.program), OCI_ERROR);
      EXPECT_EQ(db->ErrorCode(), 6550);
      EXPECT_NE(db->Error().find(c.detail), std::string::npos) << db->Error();
    }
  }
};
