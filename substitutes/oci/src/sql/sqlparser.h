// The parser behind translator.h: Oracle SQL text in, SQLite text out. One
// parser reads one statement (or expression) of a token list; its files
// split by concern: sqlparser.cpp (statements, names, binds), sqlquery.cpp
// (queries, select lists, FROM), sqlexpression.cpp (operators, literals,
// names of columns and pseudo-columns), sqlcalls.cpp (the table of SQL
// functions) and sqldml.cpp (INSERT, UPDATE, DELETE).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/catalog.h"
#include "sql/lexer.h"
#include "errors/oraerror.h"
#include "database/session.h"
#include "sql/translator.h"

namespace ocisub {

// Words that end an expression or a name list: never taken as an alias or a
// column name.
const std::set<std::string>& ReservedWords();

struct FromItem;
struct StoredFunction;

// A parsed expression: its SQLite text and the Oracle type it has.
struct Expr {
  std::string sql;
  OraType type = OraType::Unknown();
  enum class Lit { None, Null, String, Number } lit = Lit::None;
  bool isBind = false;
  bool isColumn = false;
  bool nullable = true;
  std::string name;                 // the output name Oracle gives an unaliased item
  std::vector<std::string> concat;  // operands of an ora_concat chain
  bool concatLob = false;           // one of them is a LOB: the chain makes a LOB
  bool isRowid = false;             // the ROWID pseudo-column of a table
  int64_t rowidObject = 0;
  std::string rowidSql;             // SQLite's rowid of that table
  const FromItem* from = nullptr;   // the FROM item of a column
  // A PLS_INTEGER or BINARY_INTEGER value of PL/SQL code: a variable of
  // those types, or their sum, difference or product; arithmetic of such
  // values (and whole literals beside them) is done in 32 bits.
  bool int32 = false;
  // A condition of PL/SQL code (a comparison, AND, OR, NOT, TRUE, FALSE, a
  // BOOLEAN variable), which goes to a BOOLEAN parameter of an overload.
  bool condition = false;
};

// A row source of a FROM clause (a table, view, subquery or WITH name).
struct FromItem {
  std::string alias;
  std::vector<ColumnDesc> columns;
  int64_t objectId = 0;
  bool hasRowid = false;
  std::string sqliteName;  // of a stored table
  // While set, the item's columns are read from this derived table, which
  // brings them as "ALIAS.COLUMN" (the rows a block numbers for ROWNUM).
  std::string via;
  bool hierarchical = false;  // the row source of CONNECT BY: PRIOR reads the parent row
  // TABLE(collection): its rows are the elements, read from the column
  // COLUMN_VALUE; the attributes of object elements (this object type) read
  // from there too.
  bool elements = false;
  int64_t elementObject = 0;
};

// One comma-separated part of a FROM list and the items it brings.
struct FromPart {
  std::string sql;
  size_t firstItem = 0;
  size_t itemCount = 0;
};

// The conditions of a WHERE clause, sorted by where they apply.
struct WhereParts {
  std::vector<std::string> rows;                          // on the rows of the FROM clause
  std::vector<std::string> numbered;                      // those with ROWNUM: on the numbered rows
  std::map<size_t, std::vector<std::string>> outerJoins;  // item index -> its (+) conditions
};

// The names one query block sees: its FROM items, then those of the
// blocks around it (correlated subqueries). A block inside PL/SQL would add
// its variables as another level of this chain.
struct Scope {
  std::vector<FromItem> items;
  Scope* outer = nullptr;
  std::vector<ColumnDesc> selectList;  // ORDER BY may name its aliases
  bool selectBlock = false;  // a query block: ROWNUM counts its rows
  std::string rownumSql;     // what ROWNUM reads when the block numbers its rows first
  int rownumUses = 0;
  std::string levelSql;      // what LEVEL reads in a hierarchical block
};

std::string BalancedChain(const std::vector<std::string>& operands, size_t from, size_t to, const char* op);

struct Query {
  std::string sql;
  std::vector<ColumnDesc> columns;
  Scope* scope = nullptr;  // the block's names, for its ORDER BY
  // LOB columns of stored tables: (column index, SQLite rowid of its row),
  // added as hidden result columns where the select list ends in `sql`.
  std::vector<std::pair<size_t, std::string>> lobRowids;
  size_t listEnd = 0;
  // A hierarchical block: the order its rows come in unless ORDER BY says otherwise.
  std::string hierarchyOrder;
  std::vector<std::string> itemSql;  // each select item's expression, of a plain block
};

std::string Join(const std::vector<std::string>& parts, const char* separator);

// How result column `index` of a translated query with `columns` reads
// from a query around it: SQLite names a repeated name "NAME:1", "NAME:2", ...
std::string ResultColumnRef(const std::vector<ColumnDesc>& columns, size_t index);

// The arguments of a call of a SQL function, as its handler in the function
// table sees them.
struct CallArgs {
  const std::string& name;  // upper case
  std::vector<Expr>& args;
  const Token& start;       // the function's name, where errors point
  bool star;                // COUNT(*)
  bool distinct;            // an aggregate over distinct values
};

// Reads the tokens [begin, end) of one statement or expression. Every
// failure raises the ORA error Oracle gives for the text, at its offset;
// nesting is bounded so that no text exhausts the stack.
class SqlParser {
public:
  SqlParser(Session& session, const std::vector<Token>& tokens, size_t begin, size_t end);

  // ---- entry points (sqlparser.cpp) ----
  SqlTranslation Statement(bool allowInto);
  std::string Condition(const std::vector<ColumnDesc>& columns);
  SqlTranslation Expression();
  void SetLobLocators(bool on) { FLobLocators = on; }
  // The variables of the PL/SQL block around the statement.
  void SetBlockNames(const BlockNames* names) { FBlockNames = names; }

  // ---- the token cursor ----
  const Token& Peek(size_t k = 0) const { return FPos + k < FEnd ? FTokens[FPos + k] : FEndToken; }
  bool At(std::string_view word) const { return Peek().Is(word); }
  bool AtWord(std::string_view word, size_t k) const { return Peek(k).Is(word); }
  bool Accept(std::string_view word) {
    if (!At(word)) return false;
    ++FPos;
    return true;
  }
  void Expect(std::string_view word, int code) {
    if (!Accept(word)) Fail(code);
  }
  [[noreturn]] void Fail(int code, std::initializer_list<std::string_view> args = {}) {
    Raise(code, args, Peek().offset);
  }
  [[noreturn]] void FailAt(const Token& t, int code, std::initializer_list<std::string_view> args = {}) {
    Raise(code, args, t.offset);
  }
  // An identifier (plain or quoted) as Oracle names it: upper case unless quoted.
  std::string Name();
  bool AtName() const;
  // A bind: its SQLite parameter, "?n".
  std::string AddParam(const Token& t);

  // ---- queries (sqlquery.cpp) ----
  Query ParseQueryWithCtes(Scope* outer, bool top);
  Query ParseQuery(Scope* outer, bool top);
  Query ParseQueryTerm(Scope* outer, bool top);
  std::string ParseOrderBy(Scope* outer, const Query& first, bool compound);
  size_t FindClause(size_t from, const char* word) const;
  size_t ScanClauses(size_t from, const std::function<int(size_t)>& found) const;
  std::string SortDirection();
  Query ParseSelectBlock(Scope* outer, bool top);
  std::string LobOriginOf(const FromItem* item, const std::string& column, ColumnDesc& desc) const;
  // CURSOR(query) as a select item: its rows as one value (nestedrows.h).
  void ParseCursorItem(Scope* scope, std::vector<std::string>& items, std::vector<ColumnDesc>& columns);
  void ParseSelectItem(Scope* scope, std::vector<std::string>& items, std::vector<ColumnDesc>& columns,
                       std::vector<std::string>& rowidSqls);
  std::string ExpressionName(size_t from, size_t to) const;
  std::string ParseFromList(Scope* scope, std::vector<FromPart>* parts = nullptr);
  bool RownumInWhere(size_t from) const;
  size_t BlockClause(size_t from, std::string_view word, std::string_view next) const;
  std::string Hierarchy(Scope* scope, const std::string& from, size_t startAt, size_t connectAt, Query& q);
  void ParseWhere(Scope* scope, bool numbered, WhereParts& out);
  std::string OuterJoinedFrom(Scope* scope, const std::vector<FromPart>& parts, WhereParts& where);
  std::string NumberedSource(Scope* scope, const std::string& from, WhereParts& where);
  std::string ParseOver(Scope* scope);
  std::string ColumnRef(const FromItem& item, const std::string& column) const;
  // A column of a FROM item in its own row source (not through RN$).
  std::string ItemColumnSql(const FromItem& item, const std::string& column) const;
  // TABLE(collection) [alias] in a FROM list.
  std::string ParseCollectionTable(Scope* scope, FromItem& item);
  std::string RowidRef(const FromItem& item) const;
  std::string ParseJoinedTable(Scope* scope);
  std::string ParseTableRef(Scope* scope);

  // ---- expressions (sqlexpression.cpp) ----
  std::string ParseCondition(Scope* scope) { return Sql(ParseExpr(scope)); }
  Expr ParseExpr(Scope* scope) { return ParseOr(scope); }
  Expr Boolean(std::string sql);
  Expr ParseOr(Scope* scope);
  Expr ParseAnd(Scope* scope);
  Expr ParseNot(Scope* scope);
  Expr ParseComparison(Scope* scope);
  Expr ParseAdditive(Scope* scope);
  bool Integer32Step(const Expr& left, const Expr& right, bool chainOpen);
  Expr Integer32Arithmetic(const Expr& left, char code, const Expr& right);
  Expr ParseMultiplicative(Scope* scope);
  Expr ParseUnary(Scope* scope);
  Expr ParsePrimary(Scope* scope);
  Expr ParseTypedLiteral();
  Expr ParseCase(Scope* scope);
  Expr ParseNameExpression(Scope* scope);
  static std::string Sql(const Expr& e);
  static bool Stringish(const Expr& e);
  static void Coerce(Expr& a, Expr& b);
  static void PadChars(Expr& a, Expr& b);
  static std::string AsText(const Expr& e);
  // An operand of arithmetic: text converted the Oracle way (ORA-01722
  // for what is no number) instead of SQLite's reading of its digits.
  static std::string AsNumber(const Expr& e);
  // A numeric literal as SQLite text: as written while SQLite's own numbers
  // hold it exactly, else the stored form of a wider NUMBER.
  static std::string NumberLiteral(const Token& t);
  struct ArithmeticChain;
  // Whether a number may be wider than SQLite's own numbers hold, and so
  // sit in its stored form as a BLOB.
  static bool MayBeWide(const Expr& e);
  static bool NumbersMayBeWide(const Expr& a, const Expr& b);
  static bool IsTransactionIdFunction(const std::vector<std::string>& parts);

  // ---- function calls (sqlcalls.cpp) ----
  Expr ParseFunction(Scope* scope, const std::vector<std::string>& parts, const Token& start);
  // Named arguments ("name => value", of stored functions) leave their
  // names in FArgNames, "" for each positional one.
  std::vector<Expr> ParseArgs(Scope* scope, bool& star, bool& distinct);
  Expr ParseTrim(Scope* scope);
  // ora_plsql_call of a stored function (plsqlrun.h).
  // The types of a call's arguments, for choosing among overloads.
  static std::vector<OraType> ArgTypes(const std::vector<Expr>& args);
  // Their kinds (ArgumentKind) in PL/SQL code, for overloads that differ by
  // BOOLEAN parameters.
  static std::vector<int> ArgKinds(const std::vector<Expr>& args);
  // Of a local function's overloads, those the arguments' kinds fit best,
  // as the call's target; PLS-00306 for none, PLS-00307 for a bare NULL
  // that leaves several.
  LocalFunction ChooseLocalOverloads(const LocalFunction& local, const std::vector<Expr>& args, const Token& start);
  // A local function of the block as a stored function's call.
  static StoredFunction LocalCall(const LocalFunction& local);
  // `names` of the arguments as ParseArgs left them (empty: by position).
  Expr StoredFunctionCall(const StoredFunction& stored, const std::vector<Expr>& args, const Token& start,
                          const std::vector<std::string>& names = {});
  Expr ParseCast(Scope* scope);
  // A function of DBMS_SQL or DBMS_UTILITY named by `parts` (its arguments
  // read when `call`) as ora_builtin; false for any other name.
  bool BuiltinFunction(Scope* scope, const std::vector<std::string>& parts, const Token& start, bool call, Expr& out);
  Expr Call(const std::string& fn, const std::vector<Expr>& args, OraType type, bool textArgs = false);
  static Expr Literal(int value);
  static int StringSize(const Expr& e);
  static std::string ToLower(std::string s);

  // ---- changes (sqldml.cpp) ----
  // The table a DML statement changes; `privilege` is what the statement
  // needs on another schema's table (null: the caller checks).
  TableRef ParseTarget(SqlTranslation& out, FromItem& item, const char* privilege);
  std::string DefaultOf(const CatalogColumn& c);
  std::string ParseReturning(SqlTranslation& out, const FromItem& target);
  // INSERT INTO object_table VALUES (object): the values of the row's
  // columns, one per attribute; false when `object` is no object of the
  // table's type.
  bool ObjectRowValues(const TableRef& table, const Expr& object, std::vector<std::string>& values);
  std::string ParseInsert(SqlTranslation& out);
  std::string ParseUpdate(SqlTranslation& out);
  std::string ParseDelete(SqlTranslation& out);
  void ParseMerge(SqlTranslation& out);
  std::vector<size_t> ParseColumnList(const TableRef& table);
  // column = value: its SQL, and the column's index and the stored value in `parsed`.
  std::string ParseSetItem(const TableRef& table, Scope* scope,
                           const std::function<void(const Token&, const std::string&)>& check = {},
                           std::pair<size_t, std::string>* parsed = nullptr);
  // The row plan of a change of `table` when it has enabled triggers.
  std::shared_ptr<RowChangePlan> TriggeredPlan(const TableRef& table);

private:
  // Sets a flag for as long as it lives.
  struct FlagScope {
    FlagScope(bool& flag, bool value) : target(flag), old(flag) { flag = value; }
    ~FlagScope() { target = old; }
    bool& target;
    bool old;
  };
  // One level of nesting for as long as it lives.
  struct Depth {
    explicit Depth(SqlParser& parser) : owner(parser) {
      if (++owner.FDepth > kMaxDepth) owner.Fail(3001);
    }
    ~Depth() { --owner.FDepth; }
    SqlParser& owner;
  };
  static constexpr int kMaxDepth = 200;

  Session& FSession;
  const std::vector<Token>& FTokens;
  size_t FPos;
  size_t FBegin;   // the statement's tokens begin here
  size_t FEnd;     // the statement's tokens end here
  Token FEndToken;  // what Peek gives at FEnd
  std::vector<std::string> FParams;
  std::vector<int> FParamOffsets;  // where each of FParams stands in the text
  std::vector<std::string> FTables;  // SqlTranslation::tables
  std::map<std::string, std::vector<ColumnDesc>> FCtes;
  std::vector<std::unique_ptr<Scope>> FScopes;  // kept alive for ORDER BY
  int FDerived = 0;
  bool FAllowInto = false;
  bool FPlsql = false;  // an expression of a PL/SQL block
  int FDepth = 0;
  bool FForUpdate = false;
  // Analytic functions (and ROWNUM outside WHERE) belong to select lists
  // and ORDER BY only.
  bool FAnalyticAllowed = false;
  // Inside the conditions of a WHERE clause: the scope whose items a (+)
  // may mark, and the item the condition being read outer-joins.
  Scope* FOuterJoinScope = nullptr;
  long FOuterJoined = -1;
  bool FPrior = false;        // reading the operand of PRIOR
  bool FInConnectBy = false;  // reading a CONNECT BY condition
  bool FLobLocators = true;
  // CURSOR expressions belong to the select lists of the statement's own
  // query and of the queries of CURSOR expressions.
  bool FCursorsAllowed = false;
  bool FCursorQuery = false;  // the next select block is a CURSOR expression's
  const BlockNames* FBlockNames = nullptr;
  std::vector<std::string> FArgNames;  // of the last ParseArgs
  LockWait FLockWait;
  std::vector<std::string> FIntoBinds;
};

}  // namespace ocisub
