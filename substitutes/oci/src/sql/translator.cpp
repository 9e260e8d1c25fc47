// The translator's entry points; the parser itself is SqlParser (sqlparser.h).
#include "sql/translator.h"

#include "sql/sqlparser.h"

namespace ocisub {

// Each entry point here builds its own SqlParser over tokens [begin, end), so no parser state
// passes from one call to the next. Settings go in before parsing starts, because the parse itself
// is the single call that returns the result.
SqlTranslation TranslateSql(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                            bool allowInto, bool lobLocators, const BlockNames* names) {
  SqlParser parser(session, tokens, begin, end);
  parser.SetBlockNames(names);
  parser.SetLobLocators(lobLocators);
  return parser.Statement(allowInto);
}

SqlTranslation TranslateExpression(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                                   const BlockNames* names) {
  SqlParser parser(session, tokens, begin, end);
  parser.SetBlockNames(names);
  return parser.Expression();
}

std::string TranslateCondition(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end,
                               const std::vector<ColumnDesc>& columns) {
  // Neither block names nor LOB locators are set here: the condition is parsed against `columns`.
  SqlParser parser(session, tokens, begin, end);
  return parser.Condition(columns);
}

}  // namespace ocisub
