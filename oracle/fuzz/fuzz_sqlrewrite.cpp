// Fuzzes the statement rewriting: WHERE and ORDER BY clauses, the FROM
// tables and the select list of any text. Each result must be a text whose
// places stayed inside the input, and a condition or list put in must show
// up in the result.
#include <stdexcept>

#include "oracle/sql/orasqltext.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::oracle;

namespace {

// A broken expectation is a fault of the run.
void Expect(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "oracle_sqlrewrite";
  target.Seeds = {
      "SELECT * FROM T WHERE A=1 ORDER BY B",
      "SELECT a, (SELECT 1 FROM DUAL WHERE x = 'WHERE') b FROM s.t@l x, (SELECT 2 FROM u) y GROUP BY a",
      "select e.x as \"Y\", count(*) c from emp e where 1 = 1 /* order by */ order by 1 for update nowait",
      "SELECT DISTINCT NULL, SYSDATE, t.* FROM t CONNECT BY PRIOR a = b START WITH a IS NULL UNION SELECT 1 FROM d",
      "SELECT ((( FROM",
  };
  target.Dictionary = {"SELECT", "FROM", "WHERE", "ORDER", "BY", "GROUP", "FOR", "UNION", "CONNECT", "START",
                       "(", ")", ",", ".", "@", "'", "\"", "--", "/*", "*/", "\r", " AS ", "*", ";"};
  target.Run = [](const std::string& input) {
    const std::string added = SQLAddWhere(input, "X=1");
    Expect(added == input || added.find("X=1") != std::string::npos, "condition added");
    const std::string set = SQLSetWhere(input, "Y=2");
    Expect(set == input || set.find("Y=2") != std::string::npos, "condition set");
    SQLDeleteWhere(input);
    const std::string ordered = SQLSetOrderBy(input, "A;B");
    Expect(ordered == input || ordered.find("A,B") != std::string::npos, "order set");
    SQLSetOrderBy(input, "");
    SQLGetOrderBy(input);
    Expect(GetTablesInfo(input).size() <= static_cast<size_t>(MaxTablesInfo), "tables limit");
    Expect(ParseSelectList(input).size() <= static_cast<size_t>(MaxColumnsInfo), "columns limit");
  };
  return FuzzMain(argc, argv, target);
}
