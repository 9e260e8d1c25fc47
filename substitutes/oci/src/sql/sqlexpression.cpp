// Expressions: operators with Oracle's conversions, literals, CASE, and the
// names of columns, pseudo-columns and sequences.
#include "sql/sqlparser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/privileges.h"
#include "objects/objbind.h"
#include "values/oranumber.h"
#include "plsql/plsqlrun.h"
#include "values/oratimestamp.h"
#include "win32/utf8text.h"

namespace ocisub {

// A condition is typed as a NUMBER, as SQLite yields 1 or 0 for it, and the condition flag tells
// it apart from an ordinary number.
Expr SqlParser::Boolean(std::string sql) {
  Expr e;
  e.sql = std::move(sql);
  e.type = OraType::Number();
  e.condition = true;
  return e;
}

// Operands joined by AND or OR as a balanced tree: a long chain (a client's
// list of keys OR'ed together) nests only as deep as its logarithm, well
// within what SQLite's parser and expression depth take.
std::string BalancedChain(const std::vector<std::string>& operands, size_t from, size_t to, const char* op) {
  // The range is half-open and must hold at least one operand, as an empty one would recurse
  // without end. Four operands a, b, c, d split at 2 and give ((a OR b) OR (c OR d)); a thousand
  // nest about ten deep.
  if (to - from == 1) return operands[from];
  size_t middle = from + (to - from) / 2;
  return "(" + BalancedChain(operands, from, middle, op) + op + BalancedChain(operands, middle, to, op) + ")";
}

// A lone operand is returned as it came, keeping its type and flags, so plain values pass through
// the levels of OR, AND and NOT unchanged. AND binds tighter because the operands here are whole
// ParseAnd results.
Expr SqlParser::ParseOr(Scope* scope) {
  Expr first = ParseAnd(scope);
  if (!At("OR")) return first;
  std::vector<std::string> operands{Sql(first)};
  while (Accept("OR")) operands.push_back(Sql(ParseAnd(scope)));
  return Boolean(BalancedChain(operands, 0, operands.size(), " OR "));
}

Expr SqlParser::ParseAnd(Scope* scope) {
  Expr first = ParseNot(scope);
  if (!At("AND")) return first;
  std::vector<std::string> operands{Sql(first)};
  while (Accept("AND")) operands.push_back(Sql(ParseNot(scope)));
  return Boolean(BalancedChain(operands, 0, operands.size(), " AND "));
}

Expr SqlParser::ParseNot(Scope* scope) {
  if (At("NOT")) {
    // A row of NOTs recurses once per word, so it takes a Depth guard, as ParseUnary and
    // ParsePrimary do.
    Depth depth(*this);
    ++FPos;
    return Boolean("(NOT " + Sql(ParseNot(scope)) + ")");
  }
  return ParseComparison(scope);
}

// The final SQLite text of an expression.
std::string SqlParser::Sql(const Expr& e) {
  // A concatenation or a rowid stays in parts until its text is needed, and those parts win over
  // e.sql. Code that rewrites e.sql must therefore clear concat and isRowid, or its new text would
  // be ignored here.
  if (!e.concat.empty()) return (e.concatLob ? "ora_concat_lob(" : "ora_concat(") + Join(e.concat, ", ") + ")";
  if (e.isRowid) return "ora_rowid(" + std::to_string(e.rowidObject) + ", " + e.rowidSql + ")";
  return e.sql;
}

std::string SqlParser::NumberLiteral(const Token& t) {
  // Decides by value whether SQLite's own numbers can carry the literal: a whole number that fits
  // 64 bits, or a fraction that fits a double, stays as text, with .5 written as 0.5. Others
  // become a blob literal of their stored form.
  OraNumber n = OraNumber::Parse(t.text);
  int64_t whole = 0;
  if (n.IsInteger() ? n.ToInt64(whole) : n.FitsDouble()) return t.text[0] == '.' ? "0" + t.text : t.text;
  std::string blob = n.ToStoredBlob(), out = "X'";
  static const char* const digits = "0123456789ABCDEF";
  for (unsigned char c : blob) {
    // High half of the byte first, then the low half: 0xC1 is written as C1.
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + "'";
}

bool SqlParser::Stringish(const Expr& e) {
  // Expressions of unknown type count as text and so get converted towards the other side. The
  // NULL literal is left out, as it needs no conversion.
  return e.lit != Expr::Lit::Null && (e.type.typeUnknown || e.type.IsString() || e.type.code == OraTypeCode::Rowid ||
                                      e.type.code == OraTypeCode::Clob);
}

// Oracle converts the character side of a comparison to the other side's
// type; SQLite would compare them as unequal kinds.
void SqlParser::Coerce(Expr& a, Expr& b) {
  // Sql(e) is read before the parts are cleared, since it may still have to assemble them. Unlike
  // convert below, wrap leaves e.type as it was.
  auto wrap = [](Expr& e, const char* fn) {
    e.sql = std::string(fn) + "(" + Sql(e) + ")";
    e.concat.clear();
    e.isRowid = false;
  };
  auto timestamp = [](const Expr& e) { return !e.type.typeUnknown && e.type.IsTimestamp(); };
  auto interval = [](const Expr& e) { return !e.type.typeUnknown && e.type.IsInterval(); };
  auto convert = [](Expr& e, const OraType& to) {
    e.sql = StoreExpression(Sql(e), to);
    e.type = to;
    e.concat.clear();
    e.isRowid = false;
  };
  if (timestamp(a) || timestamp(b)) {
    // Text and dates become time stamps; with a zone on either side the
    // instants are compared, whatever their zones.
    Expr& ts = timestamp(a) ? a : b;
    Expr& other = timestamp(a) ? b : a;
    // The other side takes the time stamp's type first. A text compared with a zoned value is thus
    // already a time stamp at the next test and is compared by instant too.
    if (!timestamp(other) && (Stringish(other) || other.type.IsDate())) convert(other, ts.type);
    if (timestamp(other) && (a.type.code == OraTypeCode::TimestampTz || b.type.code == OraTypeCode::TimestampTz)) {
      // A side without a zone is converted to a zoned type with 9 fraction digits before
      // ora_instant is applied, so that both arguments have the same form.
      OraType zoned = OraType::Timestamp(OraTypeCode::TimestampTz, 9);
      for (Expr* e : {&a, &b}) {
        if (e->type.code != OraTypeCode::TimestampTz) convert(*e, zoned);
        e->sql = "ora_instant(" + Sql(*e) + ")";
        e->concat.clear();
      }
    }
    return;
  }
  if (a.type.code == OraTypeCode::Char && b.type.code == OraTypeCode::Char && !a.type.typeUnknown && !b.type.typeUnknown)
    return PadChars(a, b);
  // Text beside an interval takes that interval's own type, including its precision.
  if (interval(a) && Stringish(b)) return convert(b, a.type);
  if (interval(b) && Stringish(a)) return convert(a, b.type);
  // Two dates are compared as they are stored. In the cases below a date outranks text, and so
  // does a number: for a NUMBER column and '5', the literal becomes ora_to_number('5') and the
  // column stays bare.
  if (a.type.IsDate() && !b.type.typeUnknown && b.type.IsDate()) return;
  if (a.type.IsDate() && Stringish(b)) wrap(b, "ora_to_date");
  else if (b.type.IsDate() && Stringish(a)) wrap(a, "ora_to_date");
  else if (a.type.IsNumber() && !a.type.typeUnknown && Stringish(b)) wrap(b, "ora_to_number");
  else if (b.type.IsNumber() && !b.type.typeUnknown && Stringish(a)) wrap(a, "ora_to_number");
}

// Two CHAR values (a text literal is one) compare blank-padded: the
// shorter as if filled with blanks to the other's length. A stored CHAR
// holds its blanks, so a literal is filled to the column's size, which
// keeps the column's index usable; other pairs compare without their
// trailing blanks.
void SqlParser::PadChars(Expr& a, Expr& b) {
  auto literal = [](const Expr& e) { return e.lit == Expr::Lit::String; };
  // Applies when exactly one side is a literal. Against a CHAR(5) column, 'ab' has size 2 and
  // gains 5 - 2 = 3 blanks. A literal longer than the column's size falls through to the trimming
  // below, as do two columns or two literals.
  if (literal(a) != literal(b)) {
    Expr& lit = literal(a) ? a : b;
    const Expr& other = literal(a) ? b : a;
    if (lit.type.size <= other.type.size) {
      if (lit.type.size < other.type.size)
        lit.sql = "(" + lit.sql + " || '" + std::string(static_cast<size_t>(other.type.size - lit.type.size), ' ') + "')";
      return;
    }
  }
  for (Expr* e : {&a, &b}) {
    // Trimming both sides makes values equal that differ in trailing blanks alone, but it wraps
    // the column in a function, so an ordinary index on it no longer serves.
    e->sql = "rtrim(" + Sql(*e) + ", ' ')";
    e->concat.clear();
  }
}

// Each round takes one comparison and makes its result the new left side; the loop ends at the
// first token that starts none. Both operands come from ParseAdditive, so arithmetic and || bind
// tighter than any comparison.
Expr SqlParser::ParseComparison(Scope* scope) {
  Expr left = ParseAdditive(scope);
  while (true) {
    bool negate = false;
    size_t save = FPos;
    if (Accept("NOT")) {
      if (!(At("LIKE") || At("BETWEEN") || At("IN"))) {
        // This NOT belongs to no LIKE, BETWEEN or IN, so it is put back for the caller to deal
        // with.
        FPos = save;
        return left;
      }
      negate = true;
    }
    std::string notText = negate ? "NOT " : "";
    if (Accept("IS")) {
      bool isNot = Accept("NOT");
      Expect("NULL", 908);
      left = Boolean("(" + Sql(left) + (isNot ? " IS NOT NULL)" : " IS NULL)"));
      continue;
    }
    if (Accept("LIKE")) {
      Expr pattern = ParseAdditive(scope);
      // Both sides go through AsText, so a date is matched by its Oracle text form and not by the
      // text it is stored as.
      std::string sql = "(" + AsText(left) + " " + notText + "LIKE " + AsText(pattern);
      if (Accept("ESCAPE")) sql += " ESCAPE " + Sql(ParseAdditive(scope));
      left = Boolean(sql + ")");
      continue;
    }
    if (Accept("BETWEEN")) {
      Expr low = ParseAdditive(scope);
      Expect("AND", 905);
      Expr high = ParseAdditive(scope);
      // Coerce may change both of its arguments, and the two bounds can be of different types, so
      // each gets its own copy of the left side.
      Expr l1 = left, l2 = left;
      Coerce(l1, low);
      Coerce(l2, high);
      // If either pair may hold a wide number, both bounds are tested by ora_numcmp, and the NOT
      // then covers the two tests together.
      if (NumbersMayBeWide(l1, low) || NumbersMayBeWide(l2, high))
        left = Boolean("(" + notText + "(ora_numcmp(" + Sql(l1) + ", " + Sql(low) + ") >= 0 AND ora_numcmp(" + Sql(l2) +
                       ", " + Sql(high) + ") <= 0))");
      else
        left = Boolean("(" + Sql(l1) + " " + notText + "BETWEEN " + Sql(low) + " AND " + Sql(high) + ")");
      continue;
    }
    if (Accept("IN")) {
      Expect("(", 906);
      std::string list;
      if (At("SELECT") || At("WITH")) {
        Query q = ParseQueryWithCtes(scope, false);
        // A subquery after IN has to give a single column. It is parsed with the current scope, so
        // it can refer to the columns around it.
        if (q.columns.size() != 1) Fail(913);
        list = q.sql;
      } else {
        std::vector<std::string> values;
        do {
          Expr v = ParseExpr(scope);
          // A fresh copy for each value keeps the conversion made for one from affecting how the
          // next is treated.
          Expr l = left;
          Coerce(l, v);
          values.push_back(Sql(v));
        } while (Accept(","));
        list = Join(values, ", ");
      }
      Expect(")", 907);
      left = Boolean("(" + Sql(left) + " " + notText + "IN (" + list + "))");
      continue;
    }
    if (negate) Fail(920);
    static const char* const ops[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">="};
    const char* op = nullptr;
    for (const char* o : ops)
      if (At(o)) op = o;
    if (!op) return left;
    ++FPos;
    if (At("ANY") || At("ALL") || At("SOME")) Fail(3001);
    Expr right = ParseAdditive(scope);
    std::string sqlOp = op;
    if (sqlOp == "!=" || sqlOp == "^=" || sqlOp == "~=") sqlOp = "<>";
    // A rowid compared with another value keeps its bare rowidSql on the left, and the other side
    // is turned into a number instead. SQLite can then find the row directly by its key, which it
    // could not do through ora_rowid(...). Two rowids, or other operators, take the general way
    // below.
    if (sqlOp == "=" && (left.isRowid != right.isRowid)) {
      Expr& row = left.isRowid ? left : right;
      Expr& other = left.isRowid ? right : left;
      left = Boolean("(" + row.rowidSql + " = ora_rowid_num(" + std::to_string(row.rowidObject) + ", " + Sql(other) + "))");
      continue;
    }
    Coerce(left, right);
    // The ordering operators need the helper for wide numbers: a < b becomes ora_numcmp(a, b) < 0.
    if (sqlOp != "=" && sqlOp != "<>" && NumbersMayBeWide(left, right))
      left = Boolean("(ora_numcmp(" + Sql(left) + ", " + Sql(right) + ") " + sqlOp + " 0)");
    else
      left = Boolean("(" + Sql(left) + " " + sqlOp + " " + Sql(right) + ")");
  }
}

bool SqlParser::MayBeWide(const Expr& e) {
  // Looks for the blob prefix anywhere in the text, since a sign or parentheses may stand around
  // the literal.
  if (e.lit == Expr::Lit::Number) return e.sql.find("X'") != std::string::npos;
  if (e.type.typeUnknown) return true;
  // NUMBER(p, s) of up to 15 digits: what SQLite's own numbers hold.
  return e.type.IsNumber() && !(e.type.precision > 0 && e.type.precision <= 15 && e.type.scale != -127);
}

// Numbers compare by their values, whatever their stored forms; SQLite's
// comparison serves while neither side can hold a wide one (and so keeps
// its indexes). Equality needs no help: each value has one stored form.
bool SqlParser::NumbersMayBeWide(const Expr& a, const Expr& b) {
  auto number = [](const Expr& e) { return e.type.IsNumber() && !e.type.typeUnknown; };
  auto numeric = [&](const Expr& e) { return number(e) || e.type.typeUnknown; };
  // At least one side must be a known number and the other a number or of unknown type. An
  // ordering of NUMBER(5) against an expression of unknown type therefore goes through ora_numcmp,
  // because MayBeWide assumes the worst of the unknown side.
  if (!(number(a) || number(b)) || !numeric(a) || !numeric(b)) return false;
  return MayBeWide(a) || MayBeWide(b);
}

// The text form of an operand of LIKE or ||, converted the Oracle way.
std::string SqlParser::AsText(const Expr& e) {
  // A date is the one type that needs help here; other values pass with the text they already
  // have.
  if (e.type.IsDate() && !e.type.typeUnknown) return "ora_to_char_date(" + Sql(e) + ")";
  return Sql(e);
}

std::string SqlParser::AsNumber(const Expr& e) {
  // Numbers and the NULL literal pass as they are, while text and values of unknown type go
  // through ora_to_number.
  if (!Stringish(e) || e.lit == Expr::Lit::Number) return Sql(e);
  return "ora_to_number(" + Sql(e) + ")";
}

// A chain of NUMBER arithmetic, "a + b - c", as calls that do it exactly,
// "ora_arith(a, 1, b, 2, c)" (operator codes: 1 +, 2 -, 3 x, 4 /). Long
// chains nest a call every kStepsPerCall operators, within SQLite's limits
// on arguments and on the parser's stack. The operands gather in a list
// and the text is written once, so that a long chain costs its length.
struct SqlParser::ArithmeticChain {
  // A full call takes 1 + 2 * 60 = 121 arguments, the first operand and then a code and an operand
  // for each step. That stays below SQLite's usual ceiling of 127.
  static constexpr size_t kStepsPerCall = 60;
  std::string first;
  std::vector<std::pair<char, std::string>> steps;  // operator code, right operand

  // The code is a digit character such as '1', so Text can append it directly.
  void Add(char code, std::string operand) { steps.emplace_back(code, std::move(operand)); }
  std::string Text() const {
    // Rounds up: 60 steps need (60 + 59) / 60 = 1 call, 61 steps need 2.
    size_t calls = (steps.size() + kStepsPerCall - 1) / kStepsPerCall;
    // Used to reserve the string once. Each call costs 11 characters for "ora_arith(" and its
    // closing parenthesis, rounded up to 12, and each step 5 for its separators and code.
    size_t size = first.size() + calls * 12;
    for (const auto& s : steps) size += s.second.size() + 5;
    std::string out;
    out.reserve(size);
    // All calls open at the front and close one by one after every 60th step, so the earlier steps
    // lie innermost and the chain is worked out from left to right. With 61 steps the inner call
    // covers the first 60 and the outer one adds the last.
    for (size_t i = 0; i < calls; ++i) out += "ora_arith(";
    out += first;
    for (size_t i = 0; i < steps.size(); ++i) {
      out += ", ";
      out += steps[i].first;
      out += ", ";
      out += steps[i].second;
      // The test for the last step closes the outermost call. When the number of steps is a
      // multiple of 60 both tests hold at once, and still one parenthesis is written.
      if ((i + 1) % kStepsPerCall == 0 || i + 1 == steps.size()) out += ")";
    }
    return out;
  }
};

// Whether `left op right` is PL/SQL's 32-bit arithmetic: a PLS_INTEGER
// value with another or with a whole literal that fits 32 bits, and no
// NUMBER chain open on the left.
bool SqlParser::Integer32Step(const Expr& left, const Expr& right, bool chainOpen) {
  // Reads the literal back from its SQL text: (-5) loses its parentheses and its sign, leaving the
  // digits 5. The limit of 10 digits keeps std::stoll in range. As the magnitude is compared,
  // -2147483648 does not count as fitting and is calculated as a NUMBER.
  auto fits = [](const Expr& e) {
    if (e.int32) return true;
    if (e.lit != Expr::Lit::Number || e.sql.empty()) return false;
    size_t start = e.sql[0] == '(' ? 1 : 0;
    std::string digits = e.sql.substr(start, e.sql.size() - 2 * start);
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::stoll(digits) <= INT32_MAX;
  };
  // Two literals alone are NUMBER arithmetic: at least one side has to be a 32-bit value in its
  // own right.
  return !chainOpen && (left.int32 || right.int32) && fits(left) && fits(right);
}

Expr SqlParser::Integer32Arithmetic(const Expr& left, char code, const Expr& right) {
  Expr out;
  // Calculates with ora_arith and passes the result through ora_int32. The result is marked int32
  // again, so in i + 1 + 2 the second step is 32-bit as well.
  out.sql = std::string("ora_int32(ora_arith(") + Sql(left) + ", " + code + ", " + Sql(right) + "))";
  out.type = OraType::Number(38, 0);
  out.int32 = true;
  return out;
}

// Handles +, - and || at one level, from left to right. NUMBER steps collect in the chain, and
// close() turns it into the left operand before anything else reads left.
Expr SqlParser::ParseAdditive(Scope* scope) {
  Expr left = ParseMultiplicative(scope);
  ArithmeticChain chain;
  bool chainOpen = false;
  // While a chain is open, left still holds the chain's first operand and not the sum so far. Each
  // path that uses left as a value must call this first.
  auto close = [&] {
    if (!chainOpen) return;
    Expr out;
    out.sql = chain.Text();
    out.type = OraType::Number();
    left = std::move(out);
    chain = ArithmeticChain();
    chainOpen = false;
  };
  while (At("+") || At("-") || At("||")) {
    std::string op = Peek().text;
    ++FPos;
    Expr right = ParseMultiplicative(scope);
    // With an open chain the left side is a number, whatever left itself says, hence the test of
    // chainOpen.
    bool leftDate = !chainOpen && left.type.IsDate() && !left.type.typeUnknown;
    bool rightDate = right.type.IsDate() && !right.type.typeUnknown;
    if (op != "||" && !leftDate && !rightDate && Integer32Step(left, right, chainOpen)) {
      close();
      left = Integer32Arithmetic(left, op == "+" ? '1' : '2', right);
      continue;
    }
    if (op != "||" && !leftDate && !rightDate) {
      // The first operand is written once, when the chain opens; later steps add just their
      // operator code and right operand.
      if (!chainOpen) chain.first = AsNumber(left);
      chain.Add(op == "+" ? '1' : '2', AsNumber(right));
      chainOpen = true;
      continue;
    }
    // Concatenation and date arithmetic need the finished left side: in 1 + 2 + d the sum of 1 and
    // 2 is closed here and then added to the date.
    close();
    if (op == "||") {
      // The operands gather in one list, moved along (never copied), so
      // that a long chain costs its length.
      Expr out;
      // The result's size is the sum of both, so 10 and 20 characters give VARCHAR2(30). An
      // operand of unknown type counts as 4000, and the type below is held between 1 and 4000.
      int size = (left.type.typeUnknown ? 4000 : left.type.size) + (right.type.typeUnknown ? 4000 : right.type.size);
      if (left.type.IsNumber()) size = 40 + (right.type.IsNumber() ? 40 : right.type.size);
      // One LOB operand anywhere in the chain makes the whole of it use ora_concat_lob, as the
      // flag is handed on from step to step.
      out.concatLob = left.concatLob || right.concatLob || (!left.type.typeUnknown && left.type.IsLob()) ||
                      (!right.type.typeUnknown && right.type.IsLob());
      if (!left.concat.empty()) out.concat = std::move(left.concat);
      else out.concat.push_back(AsText(left));
      if (!right.concat.empty()) out.concat.insert(out.concat.end(), right.concat.begin(), right.concat.end());
      else out.concat.push_back(AsText(right));
      out.type = OraType::Varchar2(std::min(std::max(size, 1), 4000));
      left = std::move(out);
      continue;
    }
    Expr out;
    // A number may stand on either side of the date in an addition. Date minus date gives a
    // NUMBER, date minus number adds the negated number, and number minus date fails with 932.
    if (op == "+" && leftDate) {
      out.sql = "ora_date_add(" + Sql(left) + ", " + Sql(right) + ")";
      out.type = OraType::Date();
    } else if (op == "+") {
      out.sql = "ora_date_add(" + Sql(right) + ", " + Sql(left) + ")";
      out.type = OraType::Date();
    } else if (leftDate && rightDate) {
      out.sql = "ora_date_diff(" + Sql(left) + ", " + Sql(right) + ")";
      out.type = OraType::Number();
    } else if (leftDate) {
      out.sql = "ora_date_add(" + Sql(left) + ", ora_neg(" + Sql(right) + "))";
      out.type = OraType::Date();
    } else {
      FailAt(FTokens[FPos - 1], 932, {"NUMBER", "DATE"});
    }
    left = std::move(out);
  }
  close();
  return left;
}

// Same scheme as ParseAdditive, one level tighter. There is no close() here because * and / bring
// in neither dates nor text, so the chain is written out once at the end.
Expr SqlParser::ParseMultiplicative(Scope* scope) {
  Expr left = ParseUnary(scope);
  ArithmeticChain chain;  // as in ParseAdditive
  bool chainOpen = false;
  while (At("*") || At("/")) {
    std::string op = Peek().text;
    ++FPos;
    Expr right = ParseUnary(scope);
    // Multiplication alone may stay in 32 bits. A division goes to the NUMBER chain, since its
    // result need not be whole.
    if (op == "*" && Integer32Step(left, right, chainOpen)) {
      left = Integer32Arithmetic(left, '3', right);
      continue;
    }
    if (!chainOpen) chain.first = AsNumber(left);
    chain.Add(op == "/" ? '4' : '3', AsNumber(right));
    chainOpen = true;
  }
  if (chainOpen) {
    Expr out;
    out.sql = chain.Text();
    out.type = OraType::Number();
    left = std::move(out);
  }
  return left;
}

Expr SqlParser::ParseUnary(Scope* scope) {
  if (At("-") || At("+")) {
    Depth depth(*this);
    std::string op = Peek().text;
    ++FPos;
    // Recursing takes a run of signs from the inside out. Each result is put in parentheses or in
    // a call, so that two minus signs never meet and start an SQL comment.
    Expr e = ParseUnary(scope);
    Expr out;
    // A literal's sign is SQLite's to take (its numbers are exact there);
    // any other value changes sign the NUMBER way.
    if (e.lit == Expr::Lit::Number && e.sql.rfind("X'", 0) != 0)
      out.sql = "(" + op + e.sql + ")";
    else
      out.sql = op == "-" ? "ora_neg(" + AsNumber(e) + ")" : "(+" + AsNumber(e) + ")";
    out.type = OraType::Number();
    // A signed literal remains a literal, so that Integer32Step and MayBeWide can go on judging it
    // by its digits.
    out.lit = e.lit == Expr::Lit::Number ? Expr::Lit::Number : Expr::Lit::None;
    return out;
  }
  return ParsePrimary(scope);
}

Expr SqlParser::ParsePrimary(Scope* scope) {
  // Parentheses, subqueries and CASE all come back through here, so this guard covers most kinds
  // of nesting.
  Depth depth(*this);
  const Token& t = Peek();
  Expr e;
  switch (t.kind) {
    case TokenKind::Number:
      ++FPos;
      e.sql = NumberLiteral(t);
      e.type = OraType::Number();
      e.lit = Expr::Lit::Number;
      e.nullable = false;
      return e;
    case TokenKind::String:
      ++FPos;
      // Oracle treats the empty string as NULL, so '' becomes the NULL literal and stays nullable.
      if (t.text.empty()) {
        e.sql = "NULL";
        e.lit = Expr::Lit::Null;
        e.type = OraType::Char(0);
        return e;
      }
      e.sql = QuoteText(t.text);
      // The size counts characters and not bytes, as PadChars works out from it how many blanks to
      // add.
      e.type = OraType::Char(static_cast<int>(Utf8CharCount(t.text)));
      e.lit = Expr::Lit::String;
      e.nullable = false;
      return e;
    case TokenKind::Bind:
      ++FPos;
      e.sql = AddParam(t);
      e.isBind = true;
      // Within a PL/SQL block the bind may stand for a declared variable, whose type and flags
      // steer the conversions and the 32-bit arithmetic. Otherwise its type is left as it is.
      if (FBlockNames) {
        auto declared = FBlockNames->types.find(t.upper);
        if (declared != FBlockNames->types.end()) e.type = declared->second;
        e.int32 = FBlockNames->integers32.count(t.upper) > 0;
        e.condition = FBlockNames->booleans.count(t.upper) > 0;
      }
      return e;
    case TokenKind::End:
      Fail(936);
    default:
      break;
  }
  if (t.Is("(")) {
    ++FPos;
    if (At("SELECT") || At("WITH")) {
      Query q = ParseQueryWithCtes(scope, false);
      Expect(")", 907);
      // A subquery used as a value must have exactly one column, whose type the expression takes
      // on.
      if (q.columns.size() != 1) Fail(913);
      e.sql = "(" + q.sql + ")";
      e.type = q.columns[0].type;
      return e;
    }
    Expr inner = ParseExpr(scope);
    Expect(")", 907);
    // The pending forms are written out and cleared, or Sql would return them without the
    // parentheses. The column mark goes as well, while type, literal kind and 32-bit flag stay, so
    // (5) is still a literal to Integer32Step.
    inner.sql = "(" + Sql(inner) + ")";
    inner.concat.clear();
    inner.isRowid = false;
    inner.isColumn = false;
    return inner;
  }
  if (t.kind == TokenKind::Symbol) Fail(936);
  if (t.kind == TokenKind::Identifier) {
    const std::string& w = t.upper;
    if (w == "NULL") {
      ++FPos;
      e.sql = "NULL";
      e.lit = Expr::Lit::Null;
      return e;
    }
    if (w == "CASE") return ParseCase(scope);
    if (w == "CURSOR" && Peek(1).Is("(")) Fail(22902);
    if (w == "EXISTS") {
      ++FPos;
      Expect("(", 906);
      Query q = ParseQueryWithCtes(scope, false);
      Expect(")", 907);
      return Boolean("EXISTS (" + q.sql + ")");
    }
    // Here and below, a following dot means that the word is a qualifier in a longer name, which
    // is left to ParseNameExpression.
    if ((w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP" || w == "LOCALTIMESTAMP") && !Peek(1).Is(".")) {
      ++FPos;
      bool local = w == "LOCALTIMESTAMP";
      e.sql = std::string("ora_timestamp_now(") + (w == "SYSTIMESTAMP" ? "0" : local ? "187" : "188") + ")";
      // LOCALTIMESTAMP carries no zone, whereas the other two are zoned; Coerce depends on this
      // difference.
      e.type = OraType::Timestamp(local ? OraTypeCode::Timestamp : OraTypeCode::TimestampTz, 6);
      e.nullable = false;
      return e;
    }
    // These words start a literal when a string follows; otherwise they are tried further down
    // like other words.
    if ((w == "TIMESTAMP" || w == "DATE" || w == "INTERVAL") && Peek(1).kind == TokenKind::String)
      return ParseTypedLiteral();
    if (w == "SYSDATE" && !Peek(1).Is(".")) {
      ++FPos;
      e.sql = "ora_sysdate()";
      e.type = OraType::Date();
      e.nullable = false;
      return e;
    }
    if ((w == "USER" || w == "UID") && !Peek(1).Is(".") && !Peek(1).Is("(")) {
      ++FPos;
      // Both are written into the SQL as constants taken from the session at the time of parsing.
      e.sql = w == "USER" ? QuoteText(FSession.User()) : std::to_string(FSession.UserId());
      e.type = w == "USER" ? OraType::Varchar2(30) : OraType::Number();
      e.nullable = false;
      return e;
    }
    if (FPlsql && (w == "TRUE" || w == "FALSE") && !Peek(1).Is(".")) {
      ++FPos;  // PL/SQL's BOOLEAN literals, as 1 and 0
      e.sql = w == "TRUE" ? "1" : "0";
      e.type = OraType::Number();
      e.nullable = false;
      e.condition = true;
      return e;
    }
    if (w == "ROWNUM" && !Peek(1).Is(".") && !Peek(1).Is("(")) {
      // The number of a row among those the block's WHERE lets through,
      // given before any sorting or grouping.
      if (!scope || !scope->selectBlock) Fail(3001);
      // Without a prepared text for the row number a window function is used, which works just in
      // those places where analytic functions are allowed.
      if (scope->rownumSql.empty() && !FAnalyticAllowed) Fail(3001);
      ++FPos;
      ++scope->rownumUses;
      e.sql = scope->rownumSql.empty() ? "row_number() OVER ()" : scope->rownumSql;
      e.type = OraType::Number();
      e.nullable = false;
      e.name = "ROWNUM";
      return e;
    }
    if (w == "LEVEL" && !Peek(1).Is(".") && !Peek(1).Is("(")) {
      // Searches outwards for the nearest block that has a level, so a nested subquery can use the
      // one of the hierarchy around it. Without such a block the word fails with 1788.
      Scope* block = scope;
      while (block && block->levelSql.empty()) block = block->outer;
      if (!block) Fail(1788);
      ++FPos;
      // The parent is one level up: in a row at level 3, PRIOR LEVEL is 3 - 1 = 2.
      e.sql = FPrior ? "(" + block->levelSql + " - 1)" : block->levelSql;
      e.type = OraType::Number();
      e.nullable = false;
      e.name = "LEVEL";
      return e;
    }
    if (w == "PRIOR") {
      // The parent row's value, inside CONNECT BY.
      if (!FInConnectBy || FPrior) Fail(976);
      ++FPos;
      // The flag holds while one unary operand is parsed, so in PRIOR a + b it covers a alone. A
      // PRIOR within that operand is refused by the test above.
      FlagScope prior(FPrior, true);
      return ParseUnary(scope);
    }
    if (ReservedWords().count(w) && w != "DEFAULT") Fail(936);
  }
  return ParseNameExpression(scope);
}

// TIMESTAMP '2024-01-31 10:00:00.5 +02:00', DATE '2024-01-31',
// INTERVAL '1-6' YEAR TO MONTH, INTERVAL '2 03:04:05' DAY TO SECOND, ...
Expr SqlParser::ParseTypedLiteral() {
  // Called when a string is known to follow the word, so the second token can be taken without a
  // check.
  const Token& start = Peek();
  std::string w = start.upper;
  ++FPos;
  const Token& literal = Peek();
  ++FPos;
  Expr e;
  e.nullable = false;
  // Errors from reading the text know nothing of the statement, so the literal's position is added
  // before they go on.
  try {
    if (w == "DATE") {
      e.sql = QuoteText(OraDate::Parse(literal.text, "YYYY-MM-DD").ToStorage());
      e.type = OraType::Date();
      return e;
    }
    if (w == "TIMESTAMP") {
      // 'YYYY-MM-DD HH24:MI:SS[.fraction][ zone]'
      std::string text = literal.text;
      // In '2024-01-31 10:00:00.5 +02:00' the dot is at 19 and the second blank at 21. The zone is
      // cut off first, leaving the text up to 21, then the fraction, leaving the date and time up
      // to 19.
      size_t dot = text.find('.');
      // If the text has no blank at all, npos + 1 wraps to 0, and the outer search finds nothing
      // either.
      size_t zoneAt = text.find(' ', text.find(' ') + 1);
      std::string zone = zoneAt == std::string::npos ? "" : text.substr(zoneAt + 1);
      if (zoneAt != std::string::npos) text.resize(zoneAt);
      DateTimeParts parts;
      if (dot != std::string::npos && dot < text.size()) {
        std::string fraction = text.substr(dot + 1);
        text.resize(dot);
        if (fraction.empty() || fraction.size() > 9 || fraction.find_first_not_of("0123456789") != std::string::npos)
          Raise(1830);
        // The digits are filled up on the right to nanoseconds, so .5 becomes 500000000. Empty,
        // longer or non-digit fractions were refused above with 1830.
        fraction.resize(9, '0');
        parts.nanos = static_cast<uint32_t>(std::stoul(fraction));
      }
      parts.date = OraDate::Parse(text, "YYYY-MM-DD HH24:MI:SS");
      if (!zone.empty()) {
        parts.zoneMinutes = ParseZone(zone);
        parts.hasZone = true;
      }
      OraTypeCode kind = parts.hasZone ? OraTypeCode::TimestampTz : OraTypeCode::Timestamp;
      e.sql = QuoteText(OraTimestamp::FromParts(parts, 0).ToStorage(kind));
      e.type = OraType::Timestamp(kind, 9);
      return e;
    }
  } catch (OraError& error) {
    error.SetOffset(literal.offset);
    throw;
  }
  // INTERVAL: the qualifier tells how to read the text.
  std::string first = Peek().upper;
  if (first != "YEAR" && first != "MONTH" && first != "DAY" && first != "HOUR" && first != "MINUTE" &&
      first != "SECOND")
    Fail(905);
  ++FPos;
  // Reads an optional "(n)" after a field name, from 0 to 9, and returns the fallback if there is
  // none.
  auto precision = [&](int fallback) {
    if (!Accept("(")) return fallback;
    if (Peek().kind != TokenKind::Number) Fail(2017);
    int v = std::atoi(Peek().text.c_str());
    ++FPos;
    Expect(")", 907);
    if (v < 0 || v > 9) Fail(30088);
    return v;
  };
  // DAY(3) TO SECOND(2) gives a leading precision of 3 and a fraction of 2; without numbers they
  // are 2 and 6.
  int leading = precision(2), fraction = 6;
  std::string lastField = first;
  if (Accept("TO")) {
    lastField = Peek().upper;
    ++FPos;
    if (lastField == "SECOND") fraction = precision(6);
  }
  bool yearMonth = first == "YEAR" || first == "MONTH";
  // Years and months cannot mix with days and times, so YEAR TO SECOND fails here.
  if (yearMonth != (lastField == "YEAR" || lastField == "MONTH")) FailAt(start, 905);
  // Only a day leads a range of fields of time here.
  if ((first == "HOUR" || first == "MINUTE") && lastField != first)
    RaiseUnsupported("INTERVAL " + first + " TO " + lastField, start.offset);
  try {
    OraInterval value;
    if (first == "MONTH" || first == "HOUR" || first == "MINUTE" || first == "SECOND") {
      // A single field below the leading one: a plain count.
      OraNumber n = OraNumber::Parse(literal.text);
      // Turns the count into months or nanoseconds: '90' MINUTE is 90 * 60e9 = 5400000000000
      // nanoseconds. YEAR and DAY are left to OraInterval::Parse.
      double factor = first == "MONTH" ? 1 : first == "HOUR" ? 3600e9 : first == "MINUTE" ? 60e9 : 1e9;
      value.yearMonth = yearMonth;
      (yearMonth ? value.months : value.nanos) = static_cast<int64_t>(std::llround(n.ToDouble() * factor));
    } else {
      value = OraInterval::Parse(literal.text, yearMonth);
    }
    // The rounded value is what gets checked, so a carry caused by rounding counts towards the
    // leading field.
    value.Rounded(fraction).CheckLeading(leading);
    // The interval is written as one whole number, of months or of nanoseconds: '1-6' YEAR TO
    // MONTH is 1 * 12 + 6 = 18.
    e.sql = std::to_string(yearMonth ? value.months : value.Rounded(fraction).nanos);
  } catch (OraError& error) {
    error.SetOffset(literal.offset);
    throw;
  }
  e.type = yearMonth ? OraType::IntervalYm(leading) : OraType::IntervalDs(leading, fraction);
  return e;
}

Expr SqlParser::ParseCase(Scope* scope) {
  ++FPos;  // CASE
  Expr selector;
  // With an expression directly after CASE, each WHEN is compared with it. SQLite gets the
  // searched form in both cases, with the selector's text repeated in every WHEN.
  bool simple = !At("WHEN");
  if (simple) selector = ParseExpr(scope);
  std::string sql = "CASE";
  OraType type = OraType::Unknown();
  bool typed = false;
  if (!At("WHEN")) Fail(905);
  while (Accept("WHEN")) {
    if (simple) {
      Expr value = ParseExpr(scope);
      // Coerce may convert the selector to suit one WHEN value, so each comparison starts from an
      // unchanged copy.
      Expr s = selector;
      Coerce(s, value);
      sql += " WHEN " + Sql(s) + " = " + Sql(value);
    } else {
      sql += " WHEN " + ParseCondition(scope);
    }
    Expect("THEN", 905);
    Expr result = ParseExpr(scope);
    // The first result that is not a NULL literal sets the type: THEN NULL followed by THEN 5
    // gives a NUMBER. If all are NULL, the type stays unknown.
    if (!typed && result.lit != Expr::Lit::Null) {
      type = result.type;
      typed = true;
    }
    sql += " THEN " + Sql(result);
  }
  if (Accept("ELSE")) {
    Expr result = ParseExpr(scope);
    if (!typed && result.lit != Expr::Lit::Null) type = result.type;
    sql += " ELSE " + Sql(result);
  }
  Expect("END", 905);
  Expr e;
  e.sql = "(" + sql + " END)";
  // The branches may differ in length, so a CHAR result is passed on as VARCHAR2. Coerce then does
  // not pad it to the size of the first branch.
  e.type = type.code == OraTypeCode::Char ? OraType::Varchar2(type.size) : type;
  return e;
}

// Names: columns (col, alias.col, schema.table.col), pseudo-columns
// (ROWID, seq.NEXTVAL, seq.CURRVAL) and function calls.
Expr SqlParser::ParseNameExpression(Scope* scope) {
  // The order of the attempts below is the order of precedence: calls and built-in functions,
  // sequences, ROWID, object attributes, columns from the innermost scope outwards, variables of
  // the block, then stored functions. Moving one changes what an ambiguous name means.
  const Token& start = Peek();
  std::vector<std::string> parts;
  // Runs parallel to parts. The tokens tell whether a name was quoted and where it stands in the
  // statement.
  std::vector<const Token*> partTokens;
  partTokens.push_back(&Peek());
  parts.push_back(Name());
  while (At(".") && (Peek(1).IsWord())) {
    ++FPos;
    partTokens.push_back(&Peek());
    parts.push_back(Name());
  }
  // col(+): the old outer-join mark of a column in a WHERE condition.
  bool outerMark = At("(") && Peek(1).Is("+") && Peek(2).Is(")");
  // The outer-join mark also begins with a parenthesis and must not be read as an argument list.
  if (At("(") && !outerMark) return ParseFunction(scope, parts, start);
  if (IsTransactionIdFunction(parts)) return Call("ora_local_transaction_id", {}, OraType::Varchar2(200));
  if (Expr builtin; parts.size() >= 2 && BuiltinFunction(scope, parts, start, false, builtin)) return builtin;
  const std::string& lastPart = parts.back();
  bool lastQuoted = partTokens.back()->kind == TokenKind::QuotedIdentifier;
  // A quoted "NEXTVAL" is an ordinary name, and so is the bare word without a sequence before it.
  if (!lastQuoted && (lastPart == "NEXTVAL" || lastPart == "CURRVAL") && parts.size() >= 2) {
    std::string owner = parts.size() == 3 ? parts[0] : FSession.Schema();
    std::string name = parts[parts.size() - 2];
    // A private synonym may stand for the sequence.
    if (std::string targetOwner, targetName; parts.size() <= 3 && !SequenceExists(FSession, owner, name) &&
                                             FindSynonym(FSession, owner, name, targetOwner, targetName)) {
      owner = targetOwner;
      name = targetName;
    }
    if (parts.size() > 3 || !SequenceExists(FSession, owner, name)) FailAt(start, 2289);
    // A missing privilege is reported with 2289, the same code as for a missing sequence.
    RequirePrivilege(FSession, owner, name, "SELECT", 2289, start.offset);
    // A sequence gives one value a row however often the statement names
    // it, once NEXTVAL is named at all: its first mention (CURRVAL before
    // NEXTVAL too) takes the new value, the others read it again.
    const std::string& sequenceOwner = parts.size() == 3 ? partTokens[0]->upper : FSession.Schema();
    // The token's index in the statement, found by its address. It is compared below with the
    // index of the first mention.
    size_t at = static_cast<size_t>(partTokens.back() - FTokens.data());
    size_t first = at;
    bool namesNext = false;
    // Starts two tokens in, because a mention needs a name and a dot in front of it.
    for (size_t i = FBegin + 2; i < FEnd; ++i) {
      const Token& t = FTokens[i];
      if ((!t.Is("NEXTVAL") && !t.Is("CURRVAL")) || t.kind == TokenKind::QuotedIdentifier || !FTokens[i - 1].Is(".") ||
          FTokens[i - 2].upper != partTokens[partTokens.size() - 2]->upper)
        continue;
      // An owner takes two more tokens, so it is looked for if there is room; without one the
      // session's schema is assumed.
      bool qualified = i >= FBegin + 4 && FTokens[i - 3].Is(".");
      const std::string& named = qualified ? FTokens[i - 4].upper : FSession.Schema();
      if (named != sequenceOwner) continue;
      namesNext = namesNext || t.Is("NEXTVAL");
      first = std::min(first, i);
    }
    // In SELECT s.CURRVAL, s.NEXTVAL the first mention is CURRVAL and NEXTVAL does occur, so the
    // first is written as ora_nextval and the second as ora_currval. If just CURRVAL occurs, no
    // new value is taken.
    bool next = namesNext && first == at;
    Expr e;
    e.sql = (next ? "ora_nextval(" : "ora_currval(") + QuoteText(owner) + ", " + QuoteText(name) + ")";
    e.type = OraType::Number();
    e.nullable = false;
    e.name = lastPart;
    return e;
  }
  if (!lastQuoted && lastPart == "ROWID") {
    std::string qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : "";
    for (Scope* s = scope; s; s = s->outer) {
      const FromItem* found = nullptr;
      int matches = 0;
      for (const FromItem& item : s->items)
        if (item.hasRowid && (qualifier.empty() || item.alias == qualifier)) {
          found = &item;
          ++matches;
        }
      // Two tables of one scope that both fit make the name ambiguous, while a match in an inner
      // scope hides those further out.
      if (matches > 1) FailAt(start, 918);
      if (found) {
        Expr e;
        // Kept in parts and not as text, so that ParseComparison can still get at the bare rowid.
        e.isRowid = true;
        e.rowidObject = found->objectId;
        e.rowidSql = RowidRef(*found);
        e.type = OraType::Rowid();
        e.nullable = false;
        e.name = "ROWID";
        return e;
      }
    }
    FailAt(start, 904, {"\"ROWID\""});
  }
  // alias.column.attribute[.attribute...]: an attribute of an object column.
  if (parts.size() >= 3)
    for (Scope* s = scope; s; s = s->outer)
      for (const FromItem& item : s->items) {
        // An attribute needs the alias in front: parts[0] is the alias, parts[1] the column and
        // the rest the path into the object. Once alias and column fit, the name is settled and
        // either returns or fails.
        if (item.alias != parts[0]) continue;
        for (const ColumnDesc& c : item.columns) {
          if (c.name != parts[1]) continue;
          Expr e;
          std::vector<std::string> path(parts.begin() + 2, parts.end());
          try {
            if (!ObjectAttributeSql(FSession, QuoteName(item.alias) + "." + QuoteName(c.name), c.type, path, e.sql,
                                    e.type))
              FailAt(start, 904, {"\"" + parts[2] + "\""});
          } catch (const OraError& error) {
            // Raised again with its own code, now pointing at the start of the name in the
            // statement.
            FailAt(start, error.Code(), {"\"" + lastPart + "\""});
          }
          e.name = lastPart;
          return e;
        }
      }
  if (parts.size() > 3) FailAt(start, 904, {"\"" + lastPart + "\""});
  std::string column = lastPart;
  std::string qualifier = parts.size() >= 2 ? parts[parts.size() - 2] : "";
  for (Scope* s = scope; s; s = s->outer) {
    const FromItem* foundItem = nullptr;
    const ColumnDesc* foundColumn = nullptr;
    for (const FromItem& item : s->items) {
      if (!qualifier.empty() && item.alias != qualifier) continue;
      for (const ColumnDesc& c : item.columns)
        if (c.name == column) {
          // An unqualified name found a second time within one scope is ambiguous. The search
          // therefore runs through all items before the match is used.
          if (foundColumn && qualifier.empty()) FailAt(start, 918);
          foundItem = &item;
          foundColumn = &c;
        }
    }
    if (foundColumn) {
      if (outerMark) {
        // Only the block's own items, one of them per condition.
        if (!FOuterJoinScope) FailAt(start, 30563);
        const std::vector<FromItem>& items = FOuterJoinScope->items;
        // Comparing addresses shows whether the item belongs to the block being joined or to an
        // outer one; the difference of the pointers is then its index.
        if (foundItem < items.data() || foundItem >= items.data() + items.size()) FailAt(start, 30563);
        long index = static_cast<long>(foundItem - items.data());
        // One condition may mark a single table, so a mark on a second one fails with 1468.
        if (FOuterJoined >= 0 && FOuterJoined != index) FailAt(start, 1468);
        FOuterJoined = index;
        // Steps over the three tokens of "(+)".
        FPos += 3;
      }
      Expr e;
      e.sql = ColumnRef(*foundItem, column);
      e.type = foundColumn->type;
      e.nullable = foundColumn->nullable;
      e.isColumn = true;
      e.name = column;
      // Points into the scope's item list, so it holds for as long as that scope lives and its
      // items do not move.
      e.from = foundItem;
      return e;
    }
    // Names given in the select list are tried after the columns of the same scope, so a column
    // wins over an alias, and a qualified name cannot be an alias.
    if (qualifier.empty()) {
      for (const ColumnDesc& c : s->selectList)
        if (c.name == column) {
          Expr e;
          e.sql = QuoteName(column);
          e.type = c.type;
          e.name = column;
          return e;
        }
    }
  }
  // Not a column: a variable of the PL/SQL block around the statement.
  // Its dotted name whole: a record's field, a nested record's field.
  std::string dotted;
  for (const std::string& part : parts) dotted += (dotted.empty() ? "" : ".") + part;
  if (FBlockNames && parts.size() <= 3) {
    auto variable = FBlockNames->variables.find(dotted);
    if (variable != FBlockNames->variables.end()) {
      // The variable becomes a bind: a copy of the name's token is turned into a bind token under
      // the variable's bind name and goes the same way as one written in the statement. Columns
      // were tried before, so a column hides a variable of the same name.
      Token bind = start;
      bind.kind = TokenKind::Bind;
      bind.upper = variable->second;
      Expr e;
      e.sql = AddParam(bind);
      e.isBind = true;
      auto declared = FBlockNames->types.find(variable->second);
      if (declared != FBlockNames->types.end()) e.type = declared->second;
      e.int32 = FBlockNames->integers32.count(variable->second) > 0;
      e.condition = FBlockNames->booleans.count(variable->second) > 0;
      return e;
    }
  }
  // A stored function called without arguments or parentheses.
  if (parts.size() <= 3 && FBlockNames)
    if (auto local = FBlockNames->functions.find(dotted);
        local != FBlockNames->functions.end())
      return StoredFunctionCall(LocalCall(local->second), {}, start);
  if (parts.size() <= 3) {
    StoredFunction stored;
    std::string within = FBlockNames ? FBlockNames->package : "";
    // owner.package.function: the qualifier is both first names.
    std::string unitQualifier = parts.size() == 3 ? parts[0] + "." + parts[1] : qualifier;
    // Inside a package an unqualified name is first sought in that package, so its own function
    // comes before one of the same name elsewhere.
    bool found = !within.empty() && qualifier.empty() && FindStoredFunction(FSession, within, column, stored, 0, nullptr, within);
    if (!found) found = FindStoredFunction(FSession, unitQualifier, column, stored, 0, nullptr, within);
    if (found) return StoredFunctionCall(stored, {}, start);
  }
  // Nothing matched: the message shows the name in quotes, with its qualifier if there was one.
  std::string shown = qualifier.empty() ? "\"" + column + "\"" : "\"" + qualifier + "\".\"" + column + "\"";
  FailAt(start, 904, {shown});
}

// [SYS.]DBMS_TRANSACTION.LOCAL_TRANSACTION_ID, with or without arguments.
bool SqlParser::IsTransactionIdFunction(const std::vector<std::string>& parts) {
  // The length is tested first, so that the indexes n - 1 and n - 2 exist.
  size_t n = parts.size();
  return n >= 2 && n <= 3 && parts[n - 1] == "LOCAL_TRANSACTION_ID" && parts[n - 2] == "DBMS_TRANSACTION" &&
         (n == 2 || parts[0] == "SYS");
}

}  // namespace ocisub
