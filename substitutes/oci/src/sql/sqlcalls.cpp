// Calls of SQL functions: a table from function names to handlers.
#include "objects/objbind.h"
#include "sql/sqlparser.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "objects/objtypes.h"
#include "plsql/plsqlrun.h"

namespace ocisub {

// Turns function calls in Oracle SQL into expressions that hold SQLite text and an Oracle result
// type. ParseFunction starts with FPos on the opening parenthesis and tries the kinds of function
// in a fixed order; for most of them ParseArgs reads the arguments. The call is then built by a
// handler from the SqlFunctions table, by ParseOver for windows, or by StoredFunctionCall for
// PL/SQL. The steps share FPos, the argument names that ParseArgs leaves in FArgNames, and
// FAnalyticAllowed, which says whether a window may appear. FArgNames must be copied before
// anything else is parsed, because a nested call overwrites it.
std::vector<Expr> SqlParser::ParseArgs(Scope* scope, bool& star, bool& distinct) {
  Expect("(", 906);
  std::vector<Expr> args;
  star = distinct = false;
  if (Accept(")")) return args;
  if (Accept("DISTINCT") || Accept("UNIQUE")) distinct = true;
  else Accept("ALL");
  if (Accept("*")) {
    star = true;
    Expect(")", 907);
    return args;
  }
  // Names collect in a local list because ParseExpr may meet another call, whose own ParseArgs
  // sets FArgNames. The list is stored only after the last argument, so the outer call's names
  // win.
  std::vector<std::string> names;
  do {
    // One entry per argument, empty for a positional one, which keeps names and arguments at the
    // same index.
    names.emplace_back();
    if (Peek().IsWord() && Peek(1).Is("=>")) {
      // A quoted name keeps its case and any other is taken in upper case, because
      // StoredFunctionCall compares it exactly with the parameter names.
      names.back() = Peek().kind == TokenKind::QuotedIdentifier ? Peek().text : Peek().upper;
      FPos += 2;
    }
    args.push_back(ParseExpr(scope));
  } while (Accept(","));
  Expect(")", 907);
  FArgNames = std::move(names);
  return args;
}

// Joins the arguments into fn(a, b) and gives the result the stated type. With textArgs each
// argument goes through AsText instead of Sql, for library functions that work on text. The
// argument count is not checked here; callers do that first.
Expr SqlParser::Call(const std::string& fn, const std::vector<Expr>& args, OraType type, bool textArgs) {
  std::vector<std::string> sqls;
  for (const Expr& a : args) sqls.push_back(textArgs ? AsText(a) : Sql(a));
  Expr e;
  e.sql = fn + "(" + Join(sqls, ", ") + ")";
  e.type = type;
  return e;
}

// Handles the listed package functions and constants, with or without parentheses: call tells
// whether an argument list follows. Returns false without moving FPos when the name is not in
// either table, so the caller can go on with other readings.
bool SqlParser::BuiltinFunction(Scope* scope, const std::vector<std::string>& parts, const Token& start, bool call,
                                Expr& out) {
  static const struct {
    const char* name;
    size_t low, high;
    bool text;
  } functions[] = {{"DBMS_SQL.OPEN_CURSOR", 0, 0, false},      {"DBMS_SQL.EXECUTE", 1, 1, false},
                   {"DBMS_SQL.FETCH_ROWS", 1, 1, false},       {"DBMS_SQL.EXECUTE_AND_FETCH", 1, 2, false},
                   {"DBMS_SQL.IS_OPEN", 1, 1, false},          {"DBMS_SQL.LAST_ERROR_POSITION", 0, 0, false},
                   {"DBMS_SQL.LAST_ROW_COUNT", 0, 0, false},   {"DBMS_UTILITY.GET_TIME", 0, 0, false},
                   {"DBMS_UTILITY.FORMAT_ERROR_STACK", 0, 0, true}, {"DBMS_UTILITY.FORMAT_CALL_STACK", 0, 0, true}};
  std::string name;
  // A leading SYS is dropped only when at least two more parts follow, so SYS.DBMS_SQL.NATIVE is
  // looked up as DBMS_SQL.NATIVE.
  for (size_t i = parts.size() >= 3 && parts[0] == "SYS" ? 1 : 0; i < parts.size(); ++i)
    name += (name.empty() ? "" : ".") + parts[i];
  // DBMS_SQL's language flags.
  static const struct {
    const char* name;
    int value;
  } constants[] = {{"DBMS_SQL.NATIVE", 1}, {"DBMS_SQL.V6", 0}, {"DBMS_SQL.V7", 2}};
  for (const auto& c : constants)
    if (!call && name == c.name) {
      out = Literal(c.value);
      out.name = parts.back();
      return true;
    }
  for (const auto& f : functions) {
    if (name != f.name) continue;
    std::vector<Expr> args;
    // Without parentheses the argument list stays empty, so the range check below accepts only
    // functions whose low bound is 0, such as DBMS_UTILITY.GET_TIME.
    if (call) {
      bool star = false, distinct = false;
      args = ParseArgs(scope, star, distinct);
      if (star || distinct) FailAt(start, 936);
    }
    if (args.size() < f.low || args.size() > f.high) FailAt(start, 909);
    Expr fn;
    // All of these functions share the one SQLite function ora_builtin, so the name travels as its
    // first argument. It is inserted after the count check, which concerns the caller's arguments
    // only.
    fn.sql = QuoteText(name);
    fn.type = OraType::Varchar2(64);
    args.insert(args.begin(), fn);
    out = Call("ora_builtin", args, f.text ? OraType::Varchar2(4000) : OraType::Number());
    out.name = parts.back();
    return true;
  }
  return false;
}

// Marks the expression as a number literal too, which lets later code tell a constant from a
// computed value.
Expr SqlParser::Literal(int value) {
  Expr e;
  e.sql = std::to_string(value);
  e.type = OraType::Number();
  e.lit = Expr::Lit::Number;
  return e;
}

// Gives the longest text a value is taken to need, used to size string results. An unknown type is
// tested first and gets the widest answer, 4000; a declared size of 0 still gives 1. SUBSTR of a
// VARCHAR2(10) is therefore typed VARCHAR2(10), and of a number VARCHAR2(40).
int SqlParser::StringSize(const Expr& e) {
  if (e.type.typeUnknown) return 4000;
  if (e.type.IsNumber()) return 40;
  if (e.type.IsDate()) return 75;
  if (e.type.code == OraTypeCode::Long) return 4000;
  return std::max(e.type.size, 1);
}

namespace {

using CallHandler = std::function<Expr(SqlParser&, const CallArgs&)>;

// A built-in SQL function: how many arguments it takes and how a call
// becomes SQLite text.
struct SqlFunction {
  // Both bounds are inclusive, and ParseFunction checks them before it runs build, so a handler
  // may index its first minArgs arguments without a test of its own. Calls with a star skip that
  // check.
  size_t minArgs;
  size_t maxArgs;
  CallHandler build;
  bool aggregate = false;  // takes DISTINCT, and * for COUNT
};

// The largest size_t, so the test for too many arguments can never succeed.
constexpr size_t kAnyCount = static_cast<size_t>(-1);

bool Known(const OraType& t) { return !t.typeUnknown; }
// A CHAR type becomes VARCHAR2 of the same size, and other types pass through. NVL and DECODE use
// it because their result may come from a branch of another length.
OraType VarcharOf(const OraType& t) { return t.code == OraTypeCode::Char ? OraType::Varchar2(t.size) : t; }
// Copies at most n leading arguments; the min keeps the end iterator inside the vector when there
// are fewer.
std::vector<Expr> FirstArgs(const std::vector<Expr>& args, size_t n) {
  return std::vector<Expr>(args.begin(), args.begin() + static_cast<long>(std::min(args.size(), n)));
}

// The library's function "ora_<name in lower case>" with a result of `type`;
// `textArgs` converts the arguments to text the Oracle way first.
CallHandler OraFunction(OraType type, bool textArgs = false) {
  // The lambda captures its settings by value because it lives on in the static table after
  // OraFunction returns. One handler serves several names: the call's own name picks the library
  // function, so INSTR gives ora_instr and INSTRB gives ora_instrb.
  return [type, textArgs](SqlParser& p, const CallArgs& c) {
    return p.Call("ora_" + SqlParser::ToLower(c.name), c.args, type, textArgs);
  };
}

// The same, for string functions whose result is as long as their first argument.
CallHandler OraStringFunction() {
  return [](SqlParser& p, const CallArgs& c) {
    return p.Call("ora_" + SqlParser::ToLower(c.name), c.args, OraType::Varchar2(SqlParser::StringSize(c.args[0])),
                  true);
  };
}

// Checks its own argument count, since the table lets any number through for aggregates. A star is
// valid for COUNT alone, which is also what makes args[0] present when MIN and MAX take their
// result type from it.
Expr Aggregate(SqlParser& p, const CallArgs& c) {
  Expr e;
  if (c.star) {
    if (c.name != "COUNT") p.FailAt(c.start, 936);
    e.sql = "count(*)";
  } else {
    if (c.args.size() != 1) p.FailAt(c.start, 909);
    // DISTINCT stays inside the parentheses as SQLite wants it, so SUM(DISTINCT n) becomes
    // ora_sum(DISTINCT n).
    std::string arg = (c.distinct ? "DISTINCT " : "") + SqlParser::Sql(c.args[0]);
    const Expr& a = c.args[0];
    if (c.name == "SUM" || c.name == "AVG") {
      // Exact sums of every stored form of a number.
      e.sql = "ora_" + SqlParser::ToLower(c.name) + "(" + arg + ")";
    } else if ((c.name == "MIN" || c.name == "MAX") && a.type.IsNumber() && !a.type.typeUnknown &&
               SqlParser::MayBeWide(a)) {
      // Numbers of every stored form compare by their keys.
      e.sql = "ora_numfromkey(" + SqlParser::ToLower(c.name) + "(" + (c.distinct ? "DISTINCT " : "") + "ora_numkey(" +
              SqlParser::Sql(a) + ")))";
    } else {
      e.sql = SqlParser::ToLower(c.name) + "(" + arg + ")";
    }
  }
  e.type = c.name == "MIN" || c.name == "MAX" ? c.args[0].type : OraType::Number();
  // COUNT over no rows gives 0, while the other aggregates give NULL.
  e.nullable = c.name != "COUNT";
  return e;
}

// Builds a CASE with one WHEN per search and result pair. With six arguments the loop takes the
// pairs at 1 and 3 and leaves i at 5, which is the default; with three it takes the pair at 1 and
// leaves i at 3, past the end, so there is no ELSE and an unmatched value gives NULL.
Expr Decode(SqlParser&, const CallArgs& c) {
  const std::vector<Expr>& args = c.args;
  std::string sql = "CASE";
  OraType type = OraType::Unknown();
  bool typed = false;
  size_t i = 1;
  for (; i + 1 < args.size(); i += 2) {
    // Fresh copies for each pair, because Coerce may change both sides and a conversion made for
    // one search value must not carry over to the next.
    Expr selector = args[0], search = args[i];
    SqlParser::Coerce(selector, search);
    // DECODE matches NULL with NULL.
    sql += " WHEN " + SqlParser::Sql(selector) + " IS " + SqlParser::Sql(search) + " THEN " + SqlParser::Sql(args[i + 1]);
    // The first result that is not a NULL literal sets the type of the whole call; the default is
    // asked only when no pair did. If all are NULL the type stays unknown.
    if (!typed && args[i + 1].lit != Expr::Lit::Null) {
      type = args[i + 1].type;
      typed = true;
    }
  }
  if (i < args.size()) {
    sql += " ELSE " + SqlParser::Sql(args[i]);
    if (!typed && args[i].lit != Expr::Lit::Null) type = args[i].type;
  }
  Expr e;
  e.sql = "(" + sql + " END)";
  e.type = VarcharOf(type);
  return e;
}

Expr EmptyLob(SqlParser&, const CallArgs& c) {
  // An empty LOB is a value, not NULL: SQLite's empty blob and text.
  bool binary = c.name == "EMPTY_BLOB";
  Expr e;
  e.sql = binary ? "x''" : "''";
  e.type = binary ? OraType::Blob() : OraType::Clob();
  e.nullable = false;
  return e;
}

// Becomes SQLite's coalesce, typed by the first argument, or by the second when the first is a
// literal NULL.
Expr Nvl(SqlParser& p, const CallArgs& c) {
  const std::vector<Expr>& args = c.args;
  OraType type = args[0].lit == Expr::Lit::Null ? args[1].type : args[0].type;
  Expr fallback = args[1];
  // SQLite's coalesce returns the fallback in its own storage class, so text standing in for a
  // number has to be converted: NVL(n, '0') becomes coalesce(n, ora_to_number('0')). Dates get the
  // same treatment below.
  if (args[0].type.IsNumber() && Known(args[0].type) && SqlParser::Stringish(fallback))
    fallback.sql = "ora_to_number(" + SqlParser::Sql(fallback) + ")";
  if (args[0].type.IsDate() && SqlParser::Stringish(fallback))
    fallback.sql = "ora_to_date(" + SqlParser::Sql(fallback) + ")";
  fallback.concat.clear();
  return p.Call("coalesce", {args[0], fallback}, VarcharOf(type));
}

Expr Nvl2(SqlParser&, const CallArgs& c) {
  Expr e;
  e.sql = "(CASE WHEN " + SqlParser::Sql(c.args[0]) + " IS NOT NULL THEN " + SqlParser::Sql(c.args[1]) + " ELSE " +
          SqlParser::Sql(c.args[2]) + " END)";
  // The second argument alone sets the type, even for rows where the third one is returned.
  e.type = c.args[1].type;
  return e;
}

Expr PadCall(SqlParser& p, const CallArgs& c) {
  // Only a literal length is known while parsing, and it is held between 1 and 4000: 10 gives
  // VARCHAR2(10), 0 gives VARCHAR2(1), and 5000 gives VARCHAR2(4000). A computed length takes
  // 4000.
  int size = c.args[1].lit == Expr::Lit::Number ? std::max(1, std::atoi(c.args[1].sql.c_str())) : 4000;
  return p.Call("ora_" + SqlParser::ToLower(c.name), c.args, OraType::Varchar2(std::min(size, 4000)), true);
}

Expr ConcatCall(SqlParser& p, const CallArgs& c) {
  // The result may be as long as both arguments together, up to 4000: a VARCHAR2(10) and a number
  // give 10 + 40 = 50.
  int size = std::min(4000, SqlParser::StringSize(c.args[0]) + SqlParser::StringSize(c.args[1]));
  // One argument known to be a LOB is enough to choose the LOB variant; an argument of unknown
  // type does not count as one.
  bool lob = std::any_of(c.args.begin(), c.args.end(), [](const Expr& e) { return !e.type.typeUnknown && e.type.IsLob(); });
  return p.Call(lob ? "ora_concat_lob" : "ora_concat", c.args, OraType::Varchar2(size), true);
}

// TO_CHAR of a time stamp, an interval, a date, a number or text.
Expr ToChar(SqlParser& p, const CallArgs& c) {
  const std::vector<Expr>& args = c.args;
  const OraType& t = args[0].type;
  if (Known(t) && t.IsTimestamp()) {
    // The type code and scale go between the value and the optional format arguments, since the
    // library function sees only the stored value and could not tell the kind of time stamp from
    // it.
    std::vector<Expr> used = {args[0], SqlParser::Literal(static_cast<int>(t.code)), SqlParser::Literal(t.scale)};
    used.insert(used.end(), args.begin() + 1, args.end());
    return p.Call("ora_to_char_timestamp", used, OraType::Varchar2(75));
  }
  if (Known(t) && t.IsInterval()) {
    // Intervals take no format, although the table allows TO_CHAR up to three arguments.
    if (args.size() > 1) p.FailAt(c.start, 909);
    return p.Call("ora_interval_text",
                  {args[0], SqlParser::Literal(static_cast<int>(t.code)), SqlParser::Literal(t.precision),
                   SqlParser::Literal(t.scale)},
                  OraType::Varchar2(75));
  }
  // A date's NLS argument names the language of its month and day names, a
  // number's its decimal and group characters.
  if (t.IsDate() && Known(t)) return p.Call("ora_to_char_date", args, OraType::Varchar2(75));
  if (t.IsNumber() && Known(t)) return p.Call("ora_to_char_number", args, OraType::Varchar2(64));
  // With the type unknown while parsing, the choice of conversion is left to the library function
  // as the statement runs.
  if (!Known(t)) return p.Call("ora_to_char_any", args, OraType::Varchar2(75));
  // What remains has a known type that is none of the above, such as text. The value is passed on
  // as it is under a VARCHAR2 type, any format arguments are ignored, and it no longer counts as a
  // plain column.
  Expr e = args[0];
  e.type = OraType::Varchar2(SqlParser::StringSize(args[0]));
  e.sql = SqlParser::Sql(e);
  e.concat.clear();
  e.isColumn = false;
  return e;
}

Expr ToTimestampCall(SqlParser& p, const CallArgs& c) {
  // The two functions share one library function, so the target kind is passed as its second
  // argument, ahead of any format.
  OraTypeCode kind = c.name == "TO_TIMESTAMP" ? OraTypeCode::Timestamp : OraTypeCode::TimestampTz;
  std::vector<Expr> used = {c.args[0], SqlParser::Literal(static_cast<int>(kind))};
  used.insert(used.end(), c.args.begin() + 1, c.args.end());
  return p.Call("ora_to_timestamp", used, OraType::Timestamp(kind, 9), true);
}

Expr ToIntervalCall(SqlParser& p, const CallArgs& c) {
  OraType type = c.name == "TO_YMINTERVAL" ? OraType::IntervalYm(9) : OraType::IntervalDs(9, 9);
  return p.Call("ora_to_interval", {c.args[0], SqlParser::Literal(static_cast<int>(type.code))}, type, true);
}

Expr NumToInterval(SqlParser& p, const CallArgs& c) {
  return p.Call("ora_numto_interval", c.args,
                c.name == "NUMTOYMINTERVAL" ? OraType::IntervalYm(9) : OraType::IntervalDs(9, 9));
}

// Only a first argument known to be a date takes the date functions. One of unknown type is
// treated as a number, and so is the type of its result.
Expr TruncOrRound(SqlParser& p, const CallArgs& c) {
  bool trunc = c.name == "TRUNC";
  if (c.args[0].type.IsDate() && Known(c.args[0].type))
    return p.Call(trunc ? "ora_trunc_date" : "ora_round_date", c.args, OraType::Date());
  return p.Call(trunc ? "ora_trunc_number" : "ora_round_number", c.args, OraType::Number());
}

// The functions SQL text may call, by name.
const std::map<std::string, SqlFunction>& SqlFunctions() {
  // Built once, on the first call, and the same map is returned from then on. ParseFunction relies
  // on that when it compares an iterator with the end of a later SqlFunctions() call.
  static const std::map<std::string, SqlFunction> table = [] {
    std::map<std::string, SqlFunction> t;
    // Enters the same handler under each name, which is why several handlers look at c.name to
    // tell their functions apart.
    auto add = [&t](std::initializer_list<const char*> names, size_t low, size_t high, CallHandler build,
                    bool aggregate = false) {
      for (const char* name : names) t[name] = SqlFunction{low, high, build, aggregate};
    };
    // The open range leaves the counting to Aggregate, which wants exactly one argument unless the
    // call has a star.
    add({"COUNT", "SUM", "AVG", "MIN", "MAX"}, 0, kAnyCount, Aggregate, true);
    // Choices and NULLs.
    add({"DECODE"}, 3, kAnyCount, Decode);
    add({"NVL"}, 2, 2, Nvl);
    add({"NVL2"}, 3, 3, Nvl2);
    add({"COALESCE"}, 2, kAnyCount, [](SqlParser& p, const CallArgs& c) { return p.Call("coalesce", c.args, c.args[0].type); });
    add({"NULLIF"}, 2, 2, [](SqlParser& p, const CallArgs& c) { return p.Call("nullif", c.args, c.args[0].type); });
    // The first argument sets the result type, whichever argument turns out to be the greatest or
    // least.
    add({"GREATEST", "LEAST"}, 1, kAnyCount, [](SqlParser& p, const CallArgs& c) {
      return p.Call("ora_" + SqlParser::ToLower(c.name), c.args, c.args[0].type);
    });
    // Text.
    add({"INSTR", "INSTRB"}, 2, 4, OraFunction(OraType::Number(), true));
    add({"SUBSTR", "SUBSTRB"}, 2, 3, OraStringFunction());
    add({"LENGTH", "LENGTHB"}, 1, 1, OraFunction(OraType::Number(), true));
    add({"UPPER", "LOWER", "INITCAP"}, 1, 1, OraStringFunction());
    add({"LTRIM", "RTRIM"}, 1, 2, OraStringFunction());
    add({"TRANSLATE"}, 3, 3, OraStringFunction());
    add({"LPAD", "RPAD"}, 2, 3, PadCall);
    // A replacement can make the text longer than the first argument, so the result is sized at
    // 4000 and not by that argument.
    add({"REPLACE"}, 2, 3, OraFunction(OraType::Varchar2(4000), true));
    add({"CONCAT"}, 2, 2, ConcatCall);
    add({"CHR"}, 1, 1, OraFunction(OraType::Varchar2(1)));
    add({"ASCII"}, 1, 1, OraFunction(OraType::Number(), true));
    // Conversions.
    add({"TO_CHAR"}, 1, 3, ToChar);
    add({"TO_DATE"}, 1, 3, [](SqlParser& p, const CallArgs& c) {
      return p.Call("ora_to_date", c.args, OraType::Date());
    });
    add({"TO_NUMBER"}, 1, 3, [](SqlParser& p, const CallArgs& c) {
      return p.Call("ora_to_number", c.args, OraType::Number());
    });
    add({"TO_TIMESTAMP", "TO_TIMESTAMP_TZ"}, 1, 3, ToTimestampCall);
    add({"TO_YMINTERVAL", "TO_DSINTERVAL"}, 1, 1, ToIntervalCall);
    add({"NUMTOYMINTERVAL", "NUMTODSINTERVAL"}, 2, 2, NumToInterval);
    add({"RAWTOHEX"}, 1, 1, [](SqlParser& p, const CallArgs& c) {
      // Each byte becomes two hex digits, so a RAW(16) gives VARCHAR2(32), with 4000 as the limit.
      return p.Call("ora_rawtohex", c.args, OraType::Varchar2(std::min(4000, 2 * SqlParser::StringSize(c.args[0]))));
    });
    add({"HEXTORAW"}, 1, 1, OraFunction(OraType::Raw(2000)));
    // Numbers and dates.
    add({"TRUNC", "ROUND"}, 1, 2, TruncOrRound);
    add({"ABS", "SIGN", "FLOOR", "CEIL", "SQRT", "EXP", "LN"}, 1, 1, OraFunction(OraType::Number()));
    add({"MOD", "POWER", "LOG"}, 2, 2, OraFunction(OraType::Number()));
    add({"ADD_MONTHS"}, 2, 2, OraFunction(OraType::Date()));
    add({"LAST_DAY"}, 1, 1, OraFunction(OraType::Date()));
    add({"NEXT_DAY"}, 2, 2, OraFunction(OraType::Date()));
    add({"MONTHS_BETWEEN"}, 2, 2, OraFunction(OraType::Number()));
    // LOBs and files.
    add({"EMPTY_BLOB", "EMPTY_CLOB"}, 0, 0, EmptyLob);
    add({"BFILENAME"}, 2, 2, [](SqlParser& p, const CallArgs& c) {
      return p.Call("ora_bfilename", c.args, OraType::Bfile(), true);
    });
    // The session and the character sets.
    add({"NLS_CHARSET_ID"}, 1, 1, OraFunction(OraType::Number()));
    add({"NLS_CHARSET_NAME"}, 1, 1, OraFunction(OraType::Varchar2(30)));
    add({"SYS_CONTEXT"}, 2, 3, [](SqlParser& p, const CallArgs& c) {
      // A third argument is accepted but not passed on; ora_sys_context receives at most two.
      return p.Call("ora_sys_context", FirstArgs(c.args, 2), OraType::Varchar2(256));
    });
    add({"USERENV"}, 1, 1, [](SqlParser& p, const CallArgs& c) {
      return p.Call("ora_sys_context", c.args, OraType::Varchar2(256));
    });
    return t;
  }();
  return table;
}

}  // namespace

// The order of the tests decides what a name means. A qualified name never reaches the SQL
// function table. For a single name, the block's own functions come before the window and SQL
// functions, so a local function named UPPER hides the SQL one; TRIM and CAST are handled earlier
// and cannot be hidden. Stored functions and then type constructors come last. The token start
// serves to place errors.
Expr SqlParser::ParseFunction(Scope* scope, const std::vector<std::string>& parts, const Token& start) {
  const std::string& name = parts.back();
  // REF(alias) and VALUE(alias): the REF and the object of a row of an
  // object table.
  if (parts.size() == 1 && (name == "REF" || name == "VALUE") && Peek(1).IsWord() && Peek(2).Is(")")) {
    const Token& aliasToken = Peek(1);
    std::string alias = aliasToken.kind == TokenKind::QuotedIdentifier ? aliasToken.text : aliasToken.upper;
    // Searches from the innermost query outwards, so the nearest matching alias wins.
    for (Scope* s = scope; s; s = s->outer)
      for (const FromItem& item : s->items) {
        // An item without an alias matches when its SQLite name ends in a dot and the wanted name.
        // For HR.EMP and EMP the comparison starts at 6 - 3 - 1 = 2 and covers .EMP; the length
        // test before it keeps that start from going below zero.
        bool named = item.alias.empty() ? item.sqliteName.size() > alias.size() &&
                                              item.sqliteName.compare(item.sqliteName.size() - alias.size() - 1,
                                                                      std::string::npos, "." + alias) == 0
                                        : item.alias == alias;
        if (!item.hasRowid || !named) continue;
        // Steps over the opening parenthesis, the alias and the closing parenthesis, which the
        // lookahead has already matched.
        FPos += 3;
        std::string rowid = item.alias.empty() ? std::string("rowid") : QuoteName(item.alias) + ".rowid";
        Expr e;
        bool objectTable = name == "REF"
                               ? RefOfRowSql(FSession, item.objectId, item.sqliteName, rowid, e.sql, e.type)
                               : ValueOfRowSql(FSession, item.objectId,
                                               item.alias.empty() ? std::string() : QuoteName(item.alias), e.sql,
                                               e.type);
        if (!objectTable) FailAt(aliasToken, 22806);
        // A row found through its rowid has a REF, so only the object value is marked as possibly
        // NULL.
        e.nullable = name == "VALUE";
        e.name = name + "(" + alias + ")";
        return e;
      }
    FailAt(aliasToken, 904, {"\"" + alias + "\""});
  }
  // Functions of DBMS_SQL and DBMS_UTILITY.
  if (Expr builtin; BuiltinFunction(scope, parts, start, true, builtin)) return builtin;
  // SQLERRM(number): PL/SQL's, no SQL function.
  if (parts.size() == 1 && name == "SQLERRM" && FPlsql) {
    bool star, distinct;
    std::vector<Expr> args = ParseArgs(scope, star, distinct);
    if (args.size() != 1 || star || distinct) FailAt(start, 909);
    return Call("ora_sqlerrm", args, OraType::Varchar2(512));
  }
  // DEREF(ref): the object a REF points to.
  if (parts.size() == 1 && name == "DEREF") {
    bool star, distinct;
    std::vector<Expr> args = ParseArgs(scope, star, distinct);
    if (args.size() != 1 || star || distinct) FailAt(start, 909);
    Expr e;
    // DerefSql returns false when the argument is not something it can follow, and also fills in
    // the SQL and type of the result.
    if (!DerefSql(args[0].sql, args[0].type, e.sql, e.type)) FailAt(start, 22806);
    e.name = "DEREF(" + args[0].name + ")";
    return e;
  }
  if (parts.size() > 1) {
    if (IsTransactionIdFunction(parts)) {
      bool star, distinct;
      std::vector<Expr> args = ParseArgs(scope, star, distinct);
      if (args.size() > 1) FailAt(start, 909);
      return Call("ora_local_transaction_id", args, OraType::Varchar2(200));
    }
    std::string qualifier;
    // Joins all parts but the last, so A.B.C gives the qualifier A.B and the name C.
    for (size_t i = 0; i + 1 < parts.size(); ++i) qualifier += (i ? "." : "") + parts[i];
    StoredFunction stored;
    if (parts.size() <= 3) {
      // The arguments are read before the function is looked up, because the choice between
      // overloads needs their number, types and kinds. The position is kept so it can be put back
      // when nothing matches.
      size_t mark = FPos;
      bool star = false, distinct = false;
      std::vector<Expr> args = ParseArgs(scope, star, distinct);
      std::vector<std::string> names = FArgNames;
      // Functions declared in the block are also kept under qualified names and take precedence
      // over stored ones.
      if (FBlockNames)
        if (auto local = FBlockNames->functions.find(qualifier + "." + name); local != FBlockNames->functions.end())
          return StoredFunctionCall(LocalCall(ChooseLocalOverloads(local->second, args, start)), args, start, names);
      std::vector<OraType> types = ArgTypes(args);
      std::vector<int> kinds = ArgKinds(args);
      // The argument kinds are passed for PL/SQL code alone; SQL text gives a null pointer
      // instead.
      if (FindStoredFunction(FSession, qualifier, name, stored, args.size(), &types, FBlockNames ? FBlockNames->package : "",
                             FPlsql ? &kinds : nullptr)) {
        if (star || distinct) FailAt(start, 936);
        return StoredFunctionCall(stored, args, start, names);
      }
      // owner.type(...): the constructor of another schema's type.
      if (parts.size() == 2 && !star && !distinct) {
        std::vector<std::string> argSql;
        for (const Expr& arg : args) argSql.push_back(Sql(arg));
        Expr constructed;
        if (TypeConstructorSql(FSession, name, argSql, constructed.sql, constructed.type, qualifier)) return constructed;
      }
      FPos = mark;
    }
    // For a three-part name that starts with SYS the package is the second part; otherwise it is
    // the first. A package known to be absent gets its own message instead of the invalid name
    // error below.
    if (IsMissingServerPackage(parts[0] == "SYS" && parts.size() == 3 ? parts[1] : parts[0]))
      RaiseUnsupported(parts[0] == "SYS" && parts.size() == 3 ? parts[1] : parts[0], start.offset);
    FailAt(start, 904, {"\"" + qualifier + "\".\"" + name + "\""});
  }
  // Calls with words of their own between the parentheses.
  if (name == "TRIM") return ParseTrim(scope);
  if (name == "CAST") return ParseCast(scope);
  if (name == "EXTRACT") RaiseUnsupported("EXTRACT", start.offset);

  // Functions that exist only over a window of rows.
  struct Analytic {
    size_t minArgs, maxArgs;
    bool typedByArgument;
  };
  static const std::map<std::string, Analytic> analytic = {
      {"ROW_NUMBER", {0, 0, false}}, {"RANK", {0, 0, false}},        {"DENSE_RANK", {0, 0, false}},
      {"PERCENT_RANK", {0, 0, false}}, {"CUME_DIST", {0, 0, false}}, {"NTILE", {1, 1, false}},
      {"LAG", {1, 3, true}},          {"LEAD", {1, 3, true}},        {"FIRST_VALUE", {1, 1, true}},
      {"LAST_VALUE", {1, 1, true}}};
  // Both lookups come before the arguments are parsed, because they decide whether a window is
  // allowed inside them.
  auto window = analytic.find(name);
  auto found = SqlFunctions().find(name);
  bool aggregate = found != SqlFunctions().end() && found->second.aggregate;
  bool star = false, distinct = false;
  std::vector<Expr> args;
  {
    // No window inside the arguments of a window or an aggregate.
    FlagScope noAnalytic(FAnalyticAllowed, FAnalyticAllowed && window == analytic.end() && !aggregate);
    // The braces end the flag's change before ParseOver is called for this function. SUM(SUM(x)
    // OVER ()) OVER () therefore fails at the inner OVER, while SUM(x) OVER () passes.
    args = ParseArgs(scope, star, distinct);
  }
  std::vector<std::string> names = FArgNames;
  if (FBlockNames)
    if (auto local = FBlockNames->functions.find(name); local != FBlockNames->functions.end())
      return StoredFunctionCall(LocalCall(ChooseLocalOverloads(local->second, args, start)), args, start, names);
  // True when at least one argument was given by name.
  bool byName = std::find_if(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); }) != names.end();
  // Only stored functions take arguments by name.
  if (byName && found != SqlFunctions().end()) FailAt(start, 907);
  if (window != analytic.end()) {
    if (star || distinct) FailAt(start, 936);
    if (args.size() < window->second.minArgs || args.size() > window->second.maxArgs) FailAt(start, 909);
    if (!At("OVER")) Fail(30484);
    Expr e;
    std::vector<std::string> sqls;
    for (const Expr& a : args) sqls.push_back(Sql(a));
    // SQLite has window functions of the same names, so lower case is the only change the name
    // needs.
    e.sql = ToLower(name) + "(" + Join(sqls, ", ") + ")" + ParseOver(scope);
    // The functions typed by their argument take at least one, and the count was checked above, so
    // args[0] exists.
    e.type = window->second.typedByArgument ? args[0].type : OraType::Number();
    return e;
  }
  if ((star || distinct) && !aggregate) FailAt(start, 936);
  if (found == SqlFunctions().end()) {
    // A function of the package around the code, or a stored function of the schema.
    StoredFunction stored;
    // The package around the code is searched first, with argument types to tell overloads apart,
    // and then the schema by name and argument count.
    std::vector<OraType> types = ArgTypes(args);
    std::vector<int> kinds = ArgKinds(args);
    if ((FBlockNames && !FBlockNames->package.empty() &&
         FindStoredFunction(FSession, FBlockNames->package, name, stored, args.size(), &types, FBlockNames->package,
                            FPlsql ? &kinds : nullptr)) ||
        FindStoredFunction(FSession, "", name, stored, args.size()))
      return StoredFunctionCall(stored, args, start, names);
    // From here on only a type constructor could match, and those take arguments by position.
    if (byName) FailAt(start, 907);
    // The constructor of a user type.
    std::vector<std::string> argSql;
    for (const Expr& arg : args) argSql.push_back(Sql(arg));
    Expr constructed;
    if (TypeConstructorSql(FSession, name, argSql, constructed.sql, constructed.type)) return constructed;
    // Functions of the server's SQL this database does not have.
    if (name == "SOUNDEX") RaiseUnsupported(name, start.offset);
    FailAt(start, 904, {"\"" + name + "\""});
  }
  const SqlFunction& function = found->second;
  // COUNT(*) has an empty argument list, so a star skips the count check.
  if (!star && (args.size() < function.minArgs || args.size() > function.maxArgs)) FailAt(start, 909);
  Expr e = function.build(*this, CallArgs{name, args, start, star, distinct});
  // An aggregate followed by OVER becomes a window function. In ora_numfromkey(max(ora_numkey(n)))
  // the OVER clause is inserted just before the last parenthesis, since it must follow max
  // directly; with any other text it is appended at the end.
  if (aggregate && At("OVER")) {
    if (distinct) Fail(3001);  // a window over distinct values
    // MIN and MAX of numbers by their keys: the window goes inside.
    if (e.sql.rfind("ora_numfromkey(", 0) == 0) e.sql.insert(e.sql.size() - 1, ParseOver(scope));
    else e.sql += ParseOver(scope);
  }
  return e;
}

// OVER ([PARTITION BY ...] [ORDER BY ...] [ROWS | RANGE frame]) of an
// analytic function, with Oracle's order of NULLs.
std::string SqlParser::ParseOver(Scope* scope) {
  // The flag is off inside the arguments of aggregates and window functions. It is turned off here
  // as well while the clause is read, so the partition keys, sort keys and frame offsets cannot
  // hold windows of their own.
  if (!FAnalyticAllowed) Fail(30483);
  FlagScope noAnalytic(FAnalyticAllowed, false);
  Expect("OVER", 30484);
  Expect("(", 906);
  std::string sql = " OVER (";
  if (Accept("PARTITION")) {
    Expect("BY", 924);
    std::vector<std::string> keys;
    do keys.push_back(Sql(ParseExpr(scope)));
    while (Accept(","));
    sql += "PARTITION BY " + Join(keys, ", ");
  }
  bool ordered = false;
  // Numbers of every stored form sort together by a key of one kind; a
  // RANGE frame of an offset measures its key, which stays the number.
  std::vector<std::string> keys, numberKeys;
  if (Accept("ORDER")) {
    Expect("BY", 924);
    do {
      Expr e = ParseExpr(scope);
      std::string direction = SortDirection();
      // Each sort key is built in two forms, the plain expression and its number key, because the
      // frame that decides between them comes later in the text.
      keys.push_back(Sql(e) + direction);
      bool wide = e.type.IsNumber() && !e.type.typeUnknown && MayBeWide(e) && e.lit != Expr::Lit::Number;
      numberKeys.push_back(wide ? "ora_numkey(" + Sql(e) + ")" + direction : keys.back());
    } while (Accept(","));
    // The opening text " OVER (" is 7 characters long, so a longer string means a PARTITION BY
    // part is there and needs a space after it. The keys themselves are added at the end of the
    // method.
    sql += std::string(sql.size() > 7 ? " " : "") + "ORDER BY ";
    ordered = true;
  }
  bool measured = false;
  std::string frame;
  if (At("ROWS") || At("RANGE")) {
    // A frame is accepted only after an ORDER BY.
    if (!ordered) Fail(30485);
    std::string unit = Peek().upper;
    ++FPos;
    // Reads one end of the frame and moves FPos past it, so its calls must follow the order of the
    // text. It also sets measured as a side effect.
    auto bound = [&]() -> std::string {
      if (Accept("UNBOUNDED")) {
        if (Accept("PRECEDING")) return "UNBOUNDED PRECEDING";
        Expect("FOLLOWING", 905);
        return "UNBOUNDED FOLLOWING";
      }
      if (Accept("CURRENT")) {
        Expect("ROW", 905);
        return "CURRENT ROW";
      }
      Expr offset = ParseAdditive(scope);
      if (!offset.type.typeUnknown && !offset.type.IsNumber()) Fail(932, {"NUMBER", "CHAR"});
      // ROWS counts rows whatever the keys hold, so only a RANGE offset asks for the plain keys.
      measured = measured || unit == "RANGE";
      if (Accept("PRECEDING")) return Sql(offset) + " PRECEDING";
      Expect("FOLLOWING", 905);
      return Sql(offset) + " FOLLOWING";
    };
    frame = " " + unit + " ";
    if (Accept("BETWEEN")) {
      // The low bound is read in a statement of its own, since AND must be consumed between the
      // two bounds.
      std::string low = bound();
      Expect("AND", 905);
      frame += "BETWEEN " + low + " AND " + bound();
    } else {
      frame += bound();
    }
  }
  Expect(")", 907);
  // ORDER BY n RANGE 5 PRECEDING keeps n itself, because the offset is subtracted from the key.
  // With ROWS 5 PRECEDING a number that may be stored in several forms sorts by ora_numkey(n).
  if (ordered) sql += Join(measured ? keys : numberKeys, ", ");
  return sql + frame + ")";
}

std::vector<OraType> SqlParser::ArgTypes(const std::vector<Expr>& args) {
  std::vector<OraType> types;
  for (const Expr& arg : args) types.push_back(arg.type);
  return types;
}

std::vector<int> SqlParser::ArgKinds(const std::vector<Expr>& args) {
  std::vector<int> kinds;
  // A literal NULL is tested first because it fits a boolean parameter as well as any other.
  for (const Expr& a : args)
    kinds.push_back(a.lit == Expr::Lit::Null ? kArgumentNull : a.condition ? kArgumentCondition : kArgumentValue);
  return kinds;
}

// Narrows a local function's overloads by which parameters are boolean. Without overloads, or
// outside PL/SQL, the function is returned unchanged. The other types play no part here, so
// several overloads may remain for the call to choose from as it runs.
LocalFunction SqlParser::ChooseLocalOverloads(const LocalFunction& local, const std::vector<Expr>& args, const Token& start) {
  if (local.overloads.empty() || !FPlsql) return local;
  std::vector<int> kinds = ArgKinds(args);
  std::vector<int> best;
  int bestScore = -1;
  for (const auto& [index, booleans] : local.overloads) {
    // Too many arguments rule an overload out; fewer are let through at this point, as the rest
    // may have defaults.
    if (args.size() > booleans.size()) continue;
    int score = 0;
    for (size_t k = 0; k < kinds.size() && score >= 0; ++k) {
      if (kinds[k] == kArgumentNull) continue;
      // A condition must meet a boolean parameter, and a value one that is not boolean; a mismatch
      // gives -1 and ends the loop. For F(TRUE, 5), an overload marked boolean, other scores 1,
      // and one marked other, other is dropped at its first parameter.
      if ((kinds[k] == kArgumentCondition) != booleans[k]) score = -1;
      else if (booleans[k]) ++score;
    }
    // Equal scores are kept side by side, and a higher one clears the list first.
    if (score < 0 || score < bestScore) continue;
    if (score > bestScore) best.clear();
    bestScore = score;
    best.push_back(index);
  }
  std::string unit = start.upper;
  if (best.empty())
    throw OraError(6550, "PLS-00306: wrong number or types of arguments in call to '" + unit + "'", start.offset);
  // Overloads of one kind left: the arguments' values choose as the call runs.
  bool null = std::find(kinds.begin(), kinds.end(), static_cast<int>(kArgumentNull)) != kinds.end();
  // A NULL is ambiguous when two remaining overloads differ on whether its parameter is boolean.
  // F(NULL) with one boolean and one numeric F leaves both at score 0, and the call is refused.
  if (best.size() > 1 && null) {
    bool mixed = false;
    for (size_t k = 0; k < kinds.size(); ++k)
      if (kinds[k] == kArgumentNull)
        for (const auto& [index, booleans] : local.overloads)
          for (const auto& [other, otherBooleans] : local.overloads)
            if (std::find(best.begin(), best.end(), index) != best.end() &&
                std::find(best.begin(), best.end(), other) != best.end() && k < booleans.size() &&
                k < otherBooleans.size() && booleans[k] != otherBooleans[k])
              mixed = true;
    if (mixed) throw OraError(6550, "PLS-00307: too many declarations of '" + unit + "' match this call", start.offset);
  }
  LocalFunction chosen = local;
  // The text after the last dot of the target is replaced by the chosen indexes: P.F.1 with 1 and
  // 3 left becomes P.F.1,3.
  chosen.target = local.target.substr(0, local.target.rfind('.') + 1);
  for (size_t i = 0; i < best.size(); ++i) chosen.target += (i ? "," : "") + std::to_string(best[i]);
  return chosen;
}

// Gives a local function the shape of a stored one, so StoredFunctionCall can serve both. The
// target starts with a single character and a dot: P.F.1,3 splits into the owner P and the name
// F.1,3, and the call later joins them again with a dot.
StoredFunction SqlParser::LocalCall(const LocalFunction& local) {
  StoredFunction f;
  f.owner = local.target.substr(0, 1);
  f.name = local.target.substr(2);
  f.result = local.result;
  f.minArgs = local.minArgs;
  f.maxArgs = local.maxArgs;
  f.params = local.params;
  f.defaults = local.defaults;
  return f;
}

Expr SqlParser::StoredFunctionCall(const StoredFunction& stored, const std::vector<Expr>& args, const Token& start,
                                   const std::vector<std::string>& names) {
  auto wrong = [&] { FailAt(start, 6553, {"306", "wrong number or types of arguments in call to '" + start.upper + "'"}); };
  // A cursor variable is a value of PL/SQL only: a query's column cannot be one.
  if (stored.result.IsRefCursor() && !FBlockNames) FailAt(start, 3001);
  bool named = std::find_if(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); }) != names.end();
  if (!named) {
    // A purely positional call passes just the arguments it has, so F(1, 2) of owner HR becomes
    // ora_plsql_call('HR.F', 1, 2).
    if (args.size() < stored.minArgs || args.size() > stored.maxArgs) wrong();
    Expr e;
    e.sql = "ora_plsql_call(" + QuoteText(stored.owner + "." + stored.name);
    for (const Expr& arg : args) e.sql += ", " + Sql(arg);
    e.sql += ")";
    e.type = stored.result;
    return e;
  }
  // Arguments by name go to their parameters; "!" and a mark per parameter
  // (1 given, 0 its default) tell the call which ones came.
  std::vector<const Expr*> given(stored.params.size(), nullptr);
  // Places each argument at its parameter. A name that is not found gives an index equal to the
  // number of parameters, so it fails the same test as surplus arguments, and an occupied place
  // catches duplicates. Looking at the previous argument is enough to reject a positional one
  // after a named one, because every earlier argument has passed that check.
  for (size_t k = 0; k < args.size(); ++k) {
    size_t index = k;
    if (k < names.size() && !names[k].empty())
      index = static_cast<size_t>(std::find(stored.params.begin(), stored.params.end(), names[k]) - stored.params.begin());
    else if (k > 0 && !names[k - 1].empty())
      FailAt(start, 6553, {"312", "a positional parameter association may not follow a named association"});
    if (index >= given.size() || given[index]) wrong();
    given[index] = &args[k];
  }
  // With parameters A, B and C, the call F(1, C => 3) gives the mask 101 and passes only 1 and 3,
  // in parameter order. B must have a default, or the call is refused.
  std::string mask;
  for (size_t i = 0; i < given.size(); ++i) {
    if (!given[i] && !stored.defaults[i]) wrong();
    mask += given[i] ? '1' : '0';
  }
  Expr e;
  e.sql = "ora_plsql_call(" + QuoteText(stored.owner + "." + stored.name + "!" + mask);
  for (const Expr* arg : given)
    if (arg) e.sql += ", " + Sql(*arg);
  e.sql += ")";
  e.type = stored.result;
  return e;
}

// CAST(value AS type)
Expr SqlParser::ParseCast(Scope* scope) {
  ++FPos;  // (
  Expr value = ParseExpr(scope);
  Expect("AS", 905);
  // CAST(value AS [schema.]type) of a type CREATE TYPE made: a value of that type.
  if ((Peek().kind == TokenKind::Identifier || Peek().kind == TokenKind::QuotedIdentifier) && !Peek(1).Is("(")) {
    // Whether the name is a user type is known only after it has been read, so the position is
    // kept. For a built-in type such as DATE it is put back, and ParseColumnType reads the name
    // again.
    size_t at = FPos;
    const Token& typeAt = Peek();
    // The name is first taken as a type of the current schema; a dot after it turns it into the
    // owner.
    std::string owner = FSession.Schema(), name = Name();
    if (Accept(".")) {
      owner = name;
      name = Name();
    }
    const ObjType* t = FindObject(FSession, owner, name, "TYPE") ? LoadType(FSession, owner, name) : nullptr;
    if (t && !t->IsXml()) {
      Expect(")", 907);
      Expr e;
      e.type.code = OraTypeCode::Object;
      e.type.size = 0;
      // For an object type, precision carries the type's id, which is what the comparison below
      // relies on to tell one object type from another.
      e.type.precision = static_cast<int>(t->id);
      e.type.scale = 0;
      e.type.typeUnknown = false;
      // A literal NULL or a value of unknown type passes without a check; a value of known type
      // must be an object of this same type.
      bool typed = !value.type.typeUnknown && value.lit != Expr::Lit::Null;
      if (typed && (value.type.code != OraTypeCode::Object || value.type.precision != e.type.precision))
        FailAt(typeAt, 932, {t->owner + "." + t->name, value.type.IsUserType() ? "another type"
                                                       : value.type.IsNumber()   ? "NUMBER"
                                                       : value.type.IsDate()     ? "DATE"
                                                                                 : "CHAR"});
      // Wraps the value in the same conversion as the built-in types below, using the target type.
      e.sql = StoreExpression(Sql(value), e.type);
      return e;
    }
    FPos = at;
  }
  OraType type = ParseColumnType(FTokens, FPos);
  Expect(")", 907);
  Expr e;
  e.sql = StoreExpression(Sql(value), type);
  e.type = type;
  return e;
}

// TRIM([[LEADING | TRAILING | BOTH] [char] FROM] source)
Expr SqlParser::ParseTrim(Scope* scope) {
  ++FPos;  // (
  std::string fn = "ora_trim";
  if (Accept("LEADING")) fn = "ora_ltrim";
  else if (Accept("TRAILING")) fn = "ora_rtrim";
  else Accept("BOTH");
  // Until FROM is seen this may be either the character to trim or the source itself.
  Expr first = ParseExpr(scope);
  Expr e;
  if (Accept("FROM")) {
    Expr source = ParseExpr(scope);
    // The library functions take the source first, the reverse of the SQL order: TRIM(LEADING '0'
    // FROM c) calls ora_ltrim with c and then '0'. The size comes from the source, as trimming
    // never makes it longer.
    e.sql = fn + "(" + AsText(source) + ", " + AsText(first) + ")";
    e.type = OraType::Varchar2(StringSize(source));
  } else {
    e.sql = fn + "(" + AsText(first) + ")";
    e.type = OraType::Varchar2(StringSize(first));
  }
  Expect(")", 907);
  return e;
}

// Changes only the letters A to Z, whatever the locale, and leaves other bytes alone, including
// those of UTF-8 sequences. It works on its own copy of the string.
std::string SqlParser::ToLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

}  // namespace ocisub
