// Fuzzes filter expressions: the filter scanner, the expression parser and
// the evaluation of the parsed tree against records of every column kind.
#include <string>

#include "dataaccess/store/data.h"
#include "dataaccess/store/filter.h"
#include "dataaccess/store/tests/teststore.h"
#include "platform/rtl/datetime.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::dataaccess;

namespace {

// Fills a small store with three records, then sets the input as its filter text under each
// combination of the two filter options. When that yields an expression, it is evaluated against
// every record. Results are not compared with anything: the run only exercises scanning, parsing
// and evaluation. The main function supplies seeds and a dictionary built on the same column
// names.
void Run(const std::string& input) {
  TTestStore store;
  store.OpenWith({{"NAME", dtString, 11, 10},
                  {"AMOUNT", dtFloat, 8},
                  {"ID", dtInt32, 4},
                  {"FIRST NAME", dtString, 11, 10},
                  {"ACTIVE", dtBoolean, 2},
                  {"HIRED", dtDate, 8}});
  // Each column is null in at least one row and filled in another, so both cases reach the
  // evaluation.
  const Variant rows[][6] = {
      {Variant("ANN"), Variant(20.5), Variant(1), Variant("Ann"), Variant(true), VarFromDateTime(EncodeDate(1999, 5, 1))},
      {Variant("A*_"), Variant(-3), Variant(2), Null(), Variant(false), Null()},
      {Null(), Null(), Null(), Variant(""), Null(), VarFromDateTime(EncodeDate(2005, 3, 3))},
  };
  for (const auto& row : rows) {
    void* rec = store.NewRecord();
    // Field numbers start at 1, array indexes at 0.
    for (int f = 0; f < 6; ++f) store.PutFieldAsVariant(f + 1, rec, row[f]);
    store.Add(rec);
  }
  for (int options = 0; options < 4; ++options) {
    // Bit 0 sets case insensitivity and bit 1 turns partial comparison off: options 2 gives a
    // case-sensitive filter without partial compare.
    store.FilterCaseInsensitive = options & 1;
    store.FilterNoPartialCompare = options & 2;
    store.SetFilterText(input);
    if (!store.FilterExpression()) continue;
    for (int i = 0; i < store.Count(); ++i) {
      // Evaluate takes no record argument, so the current one is set here first.
      store.FilterRecBuf = store.Record(i);
      store.Evaluate(store.FilterExpression());
    }
  }
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "filter";
  target.Seeds = {
      "NAME = 'ANN' AND AMOUNT > 10",
      "(ID >= 2 OR NOT ACTIVE = TRUE) AND [FIRST NAME] <> NULL",
      "NAME LIKE 'A*' OR NAME LIKE \"_NN\"",
      "HIRED < '2001-01-01' AND AMOUNT <= -2.5",
  };
  target.Dictionary = {"AND", "OR", "NOT", "LIKE", "NULL", "TRUE", "FALSE", "=",  "<>", ">=", "<=", ">",
                       "<",   "(",  ")",   "[",    "]",    "'",    "\"",    "*",  "_",  "-",  "+",  "NAME",
                       "AMOUNT", "ID", "[FIRST NAME]", "ACTIVE", "HIRED", "1e308", "2.5", "\xD0\x86",
                       "IS",  "IN", "BETWEEN", ",", "''"};
  target.Run = &Run;
  target.Modules = {DataAccessModule()};
  return FuzzMain(argc, argv, target);
}
