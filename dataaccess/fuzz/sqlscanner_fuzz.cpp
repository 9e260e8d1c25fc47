// Fuzzes the SQL token scanner and what cuts SQL texts with it: parameter
// markers, macro scanning and expansion of a statement component's text.
#include <memory>
#include <stdexcept>
#include <string>

#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/dasql.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/store/data.h"
#include "dataaccess/store/parser.h"
#include "platform/classes/stringlist.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::dataaccess;

namespace {

// Scans the whole text, checking what every scanner user relies on: the
// scan moves forward, and positions stay inside the text.
void ScanAll(const std::string& text, bool omitBlank, bool omitComment, bool keepQuotes) {
  TParser parser(text.c_str());
  parser.OmitBlank = omitBlank;
  parser.OmitComment = omitComment;
  parser.KeepQuotes = keepQuotes;
  const int length = static_cast<int>(std::char_traits<char>::length(text.c_str()));
  std::string token;
  int last = -1;
  for (;;) {
    const int code = parser.GetNext(token);
    if (code == tcEnd) break;
    const int pos = parser.GetCurrPos();
    if (pos <= last || pos > length || parser.GetTokenPos() > pos)
      throw std::logic_error("scanner positions out of order at " + std::to_string(pos));
    last = pos;
    if (token.size() > static_cast<size_t>(length) + 2) throw std::logic_error("token longer than the text");
  }
  // The end stays the end.
  if (parser.GetNextCode() != tcEnd) throw std::logic_error("a token after the end");
}

void Run(const std::string& input) {
  for (int options = 0; options < 8; ++options) ScanAll(input, options & 1, options & 2, options & 4);

  // The statement component analyses the text: macros, then parameters.
  TCustomDASQL sql(nullptr);
  sql.SQL()->SetText(input);
  TDAParams params(nullptr);
  sql.ParseSQL(&params, input);
  std::string expanded = input;
  sql.Macros()->Expand(expanded);
  for (int i = 0; i < sql.Macros()->Count(); ++i) sql.Macros()->Items(i)->SetValue("x");
  sql.GetFinalSQL();
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "sqlscanner";
  target.Seeds = {
      "SELECT * FROM t WHERE a = :a AND b = :a",
      "begin :result := sys.dbms_transaction.local_transaction_id(true); end;",
      "SELECT &cols FROM &tab /* :x */ -- y\r\nWHERE c = ':z' // w",
      "UPDATE \"My T\" SET a = :\"My Param\", b = :@p, c = :1 WHERE d::e = 3.14",
  };
  target.Dictionary = {":",  ":=", "::", ":@", "&",  "&&", "'",  "\"", "/*",  "*/", "//", "--",
                       "\r\n", "\t", "(",  ")",  "<>", "<=", ">=", "3.",  ".5", "AND", "NOT", "OR",
                       "SELECT", "FROM", "WHERE", "{|}~", "\x01", "\xD0\x86", "_x"};
  target.Run = &Run;
  target.Modules = {DataAccessModule(), DAComponentsModule()};
  return FuzzMain(argc, argv, target);
}
