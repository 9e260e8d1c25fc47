// Stored PL/SQL units, their structural compiler, and anonymous blocks.
#include "plsql/plsql.h"
#include "plsql/plsqlrun.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "database/privileges.h"
#include "sql/commands.h"
#include "values/oradate.h"
#include "errors/oraerror.h"
#include "database/session.h"
#include "sql/sqlstatement.h"
#include "sql/tokenreader.h"
#include "plsql/plsqlinterpreter.h"
#include "plsql/wrapcodec.h"

namespace ocisub {

namespace {

// ---- the structural checker ---------------------------------------------------

const std::set<std::string>& PlsqlWords() {
  static const std::set<std::string> words = {
      "BEGIN",  "END",     "IF",     "THEN",   "ELSE",    "ELSIF",  "LOOP",      "WHILE",  "FOR",    "IN",
      "IS",     "AS",      "AND",    "OR",     "NOT",     "NULL",   "LIKE",      "BETWEEN", "MOD",   "REM",
      "RETURN", "CASE",    "WHEN",   "EXCEPTION", "DECLARE", "TRUE", "FALSE",    "EXIT",   "RAISE",  "SELECT",
      "INTO",   "FROM",    "WHERE",  "INSERT", "UPDATE",  "DELETE", "COMMIT",    "ROLLBACK", "OPEN", "CLOSE",
      "FETCH",  "GOTO",    "ESCAPE", "PRIOR",  "REVERSE", "USING",  "EXECUTE",   "IMMEDIATE", "PRAGMA", "CURSOR",
      "TYPE",   "SUBTYPE", "PROCEDURE", "FUNCTION", "PACKAGE", "BODY", "CONSTANT", "DEFAULT", "OTHERS", "FORALL"};
  return words;
}

const char* const kExpectOperator =
    "* & = - + ; < / > at in is mod remainder not rem <an exponent (**)> <> or != or ~= >= <= and or like between ||";
const char* const kExpectStatement =
    "begin case declare exit for goto if loop mod null pragma raise return select update while with "
    "<an identifier> <a double-quoted delimited-identifier> <a bind variable> << close current delete fetch lock "
    "insert open rollback savepoint set sql execute commit forall merge pipe";

class Checker {
public:
  explicit Checker(const std::vector<Token>& tokens) : FTokens(tokens) {}

  std::vector<CompileError> Run(const std::string& kind) {
    try {
      Unit(kind);
    } catch (const Stop&) {
    }
    return FErrors;
  }

private:
  struct Stop {};

  const Token& Peek(size_t k = 0) const { return FPos + k < FTokens.size() ? FTokens[FPos + k] : FTokens.back(); }
  bool At(std::string_view w) const { return Peek().Is(w); }
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  bool Accept(std::string_view w) {
    if (!At(w)) return false;
    ++FPos;
    return true;
  }

  static std::string Symbol(const Token& t) {
    switch (t.kind) {
      case TokenKind::End: return "end-of-file";
      case TokenKind::String: return "'" + t.text + "'";
      case TokenKind::Bind: return ":" + t.text;
      case TokenKind::QuotedIdentifier: return t.text;
      default: return t.upper;
    }
  }

  [[noreturn]] void Fail(const Token& at, std::string text) {
    FErrors.push_back({at.line, at.column, std::move(text)});
    throw Stop{};
  }
  [[noreturn]] void Unexpected(const Token& at, const char* expecting) {
    Fail(at, PlsMessage(103, {Symbol(at), expecting}));
  }
  void Expect(std::string_view w, const char* expecting) {
    if (!Accept(w)) Unexpected(Peek(), expecting);
  }

  bool IsOperand(const Token& t) const {
    if (t.kind == TokenKind::Number || t.kind == TokenKind::String || t.kind == TokenKind::QuotedIdentifier ||
        t.kind == TokenKind::Bind)
      return true;
    return t.kind == TokenKind::Identifier && !PlsqlWords().count(t.upper);
  }

  void Name() {
    if (Peek().kind != TokenKind::Identifier && Peek().kind != TokenKind::QuotedIdentifier)
      Unexpected(Peek(), "<an identifier> <a double-quoted delimited-identifier>");
    ++FPos;
  }

  std::string NameText(const Token& t) const { return t.kind == TokenKind::QuotedIdentifier ? t.text : t.upper; }

  // END [name] ; of a unit or subprogram named by `nameToken`.
  void EndOfNamed(const Token& nameToken) {
    if (Peek().IsWord()) {
      const Token& endName = Peek();
      if (NameText(endName) != NameText(nameToken))
        Fail(endName, PlsMessage(113, {NameText(endName), NameText(nameToken), std::to_string(nameToken.line),
                                       std::to_string(nameToken.column)}));
      ++FPos;
    }
    Expect(";", ";");
  }

  void Unit(const std::string& kind) {
    if (kind == "PACKAGE BODY") {
      Expect("PACKAGE", "package");
      Expect("BODY", "body");
    } else {
      Expect(kind, "create");
    }
    const Token& nameToken = QualifiedNameToken();
    if (kind == "PROCEDURE" || kind == "FUNCTION") {
      if (!SubprogramAfterName(kind == "FUNCTION", nameToken)) Unexpected(FTokens[FPos - 1], "is as");
    } else {
      SkipAuthid();
      if (!Accept("IS") && !Accept("AS")) Unexpected(Peek(), "is as authid");
      Declarations();
      if (kind == "PACKAGE BODY" && Accept("BEGIN")) {
        Statements({"END", "EXCEPTION"});
        if (Accept("EXCEPTION")) Handlers();
      }
      Expect("END", "end");
      EndOfNamed(nameToken);
    }
    if (!AtEnd()) Unexpected(Peek(), "end-of-file");
  }

  const Token& QualifiedNameToken() {
    size_t at = FPos;
    Name();
    if (At(".")) {
      ++FPos;
      at = FPos;
      Name();
    }
    return FTokens[at];
  }

  void SkipAuthid() {
    if (Accept("AUTHID")) Name();
  }

  // After a subprogram's name: parameters, RETURN, and either ";" (a
  // declaration only; returns false) or IS/AS and a body.
  bool SubprogramAfterName(bool function, const Token& nameToken) {
    if (At("(")) SkipGroup();
    if (function) {
      Expect("RETURN", "( return");
      // The return type runs to IS, AS or ";".
      if (At("IS") || At("AS") || At(";")) Unexpected(Peek(), "<an identifier>");
      while (!At("IS") && !At("AS") && !At(";")) {
        if (AtEnd() || At("BEGIN") || At("END")) Unexpected(Peek(), "is as ;");
        if (At("(")) SkipGroup();
        else ++FPos;
      }
    } else {
      SkipAuthid();
    }
    if (Accept(";")) return false;
    if (!Accept("IS") && !Accept("AS")) Unexpected(Peek(), "( ; is with authid as");
    if (At("LANGUAGE") || At("EXTERNAL")) {
      SimpleStatement(false);
      return true;
    }
    Declarations();
    Expect("BEGIN", "begin function package pragma procedure subtype type <an identifier> current cursor");
    Statements({"END", "EXCEPTION"});
    if (Accept("EXCEPTION")) Handlers();
    Expect("END", "end");
    EndOfNamed(nameToken);
    return true;
  }

  void SkipGroup() {
    int depth = 0;
    do {
      if (AtEnd()) Unexpected(Peek(), ")");
      if (At("(")) ++depth;
      if (At(")")) --depth;
      ++FPos;
    } while (depth > 0);
  }

  // Nesting is bounded, so that no source can exhaust the stack.
  struct Depth {
    explicit Depth(Checker& c) : owner(c) {
      if (++owner.FDepth > 200) owner.Fail(owner.Peek(), PlsMessage(999, {"blocks nested this deep"}));
    }
    ~Depth() { --owner.FDepth; }
    Checker& owner;
  };

  // Declarations up to BEGIN or END.
  void Declarations() {
    Depth depth(*this);
    while (!At("BEGIN") && !At("END")) {
      if (AtEnd()) Unexpected(Peek(), "end");
      if (Accept("PROCEDURE") || Accept("FUNCTION")) {
        bool function = FTokens[FPos - 1].Is("FUNCTION");
        const Token& nameToken = Peek();
        Name();
        SubprogramAfterName(function, nameToken);
        continue;
      }
      // name EXCEPTION;
      if (Peek().IsWord() && Peek(1).Is("EXCEPTION") && Peek(2).Is(";")) {
        FPos += 3;
        continue;
      }
      // A variable, constant, cursor, type, exception or pragma: to ";".
      const Token& first = Peek();
      if (!first.IsWord()) Unexpected(first, "begin function pragma procedure subtype type <an identifier>");
      SimpleStatement(false);
    }
  }

  // Statements up to one of `stops`; at least one statement.
  void Statements(std::initializer_list<std::string_view> stops) {
    auto atStop = [&] {
      for (std::string_view s : stops)
        if (At(s)) return true;
      return false;
    };
    if (atStop()) Unexpected(Peek(), kExpectStatement);
    while (!atStop()) {
      if (AtEnd()) Unexpected(Peek(), kExpectStatement);
      Statement();
    }
  }

  void Handlers() {
    if (!At("WHEN")) Unexpected(Peek(), "pragma when");
    while (Accept("WHEN")) {
      Name();
      while (Accept("OR")) Name();
      Expect("THEN", "or then");
      Statements({"WHEN", "END"});
    }
  }

  // Tokens up to `word` at depth 0 (a condition or a loop header).
  void Until(std::string_view word, const char* expecting) {
    int depth = 0;
    while (!(depth == 0 && At(word))) {
      if (AtEnd() || (depth == 0 && (At(";") || At("BEGIN") || At("END") || At("DECLARE"))))
        Unexpected(Peek(), expecting);
      if (At("(")) ++depth;
      if (At(")")) --depth;
      ++FPos;
    }
  }

  void Statement() {
    Depth depth(*this);
    if (Accept("<<")) {
      Name();
      Expect(">>", ">>");
      return;
    }
    if (Accept("IF")) {
      Until("THEN", kExpectOperator);
      ++FPos;
      Statements({"ELSIF", "ELSE", "END"});
      while (Accept("ELSIF")) {
        Until("THEN", kExpectOperator);
        ++FPos;
        Statements({"ELSIF", "ELSE", "END"});
      }
      if (Accept("ELSE")) Statements({"END"});
      Expect("END", "end");
      Expect("IF", "if");
      Expect(";", ";");
      return;
    }
    if (At("WHILE") || At("FOR") || At("LOOP")) {
      if (!At("LOOP")) {
        ++FPos;
        Until("LOOP", "loop");
      }
      ++FPos;
      Statements({"END"});
      Expect("END", "end");
      Expect("LOOP", "loop");
      if (Peek().IsWord()) ++FPos;
      Expect(";", ";");
      return;
    }
    if (Accept("CASE")) {
      if (!At("WHEN")) Until("WHEN", "when");
      while (Accept("WHEN")) {
        Until("THEN", kExpectOperator);
        ++FPos;
        Statements({"WHEN", "ELSE", "END"});
      }
      if (Accept("ELSE")) Statements({"END"});
      Expect("END", "end");
      Expect("CASE", "case");
      if (Peek().IsWord()) ++FPos;
      Expect(";", ";");
      return;
    }
    if (At("BEGIN") || At("DECLARE")) {
      if (Accept("DECLARE")) Declarations();
      Expect("BEGIN", "begin");
      Statements({"END", "EXCEPTION"});
      if (Accept("EXCEPTION")) Handlers();
      Expect("END", "end");
      if (Peek().IsWord()) ++FPos;
      Expect(";", ";");
      return;
    }
    const Token& first = Peek();
    if (first.kind == TokenKind::Symbol || first.kind == TokenKind::Number || first.kind == TokenKind::String)
      Unexpected(first, kExpectStatement);
    SimpleStatement(true);
  }

  // Any other statement or declaration: tokens to ";". Block words on the
  // way mean the ";" is missing; so does a second operand right after a
  // complete one in an assignment.
  void SimpleStatement(bool statement) {
    int depth = 0, caseDepth = 0;
    bool checkOperands = statement && (IsOperand(Peek()) || At("RETURN"));
    bool afterAssign = At("RETURN");
    bool merge = At("MERGE");  // WHEN MATCHED THEN ...
    const Token* previous = nullptr;
    while (true) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) Unexpected(t, ";");
      if (depth == 0 && t.Is(";") && caseDepth == 0) {
        ++FPos;
        return;
      }
      if (t.Is("(")) ++depth;
      else if (t.Is(")")) {
        if (--depth < 0) Unexpected(t, ";");
      } else if (t.Is("CASE")) {
        ++caseDepth;
      } else if (depth == 0 && caseDepth == 0 &&
                 (t.Is("BEGIN") || t.Is("DECLARE") || t.Is("ELSIF") || t.Is("EXCEPTION") || t.Is("END") ||
                  t.Is("ELSE") || (t.Is("THEN") && !merge) || t.Is("LOOP") || t.Is("PROCEDURE") ||
                  t.Is("FUNCTION"))) {
        Unexpected(t, kExpectOperator);
      } else if (t.Is("END") && caseDepth > 0) {
        --caseDepth;
      }
      if (checkOperands && depth == 0) {
        if (t.Is(":=")) {
          if (afterAssign) Unexpected(t, kExpectOperator);
          afterAssign = true;
        } else if (afterAssign && previous && IsOperand(t) &&
                   (IsOperand(*previous) || previous->Is(")")) && !previous->Is("RETURN")) {
          Unexpected(t, kExpectOperator);
        }
      }
      previous = &t;
      ++FPos;
    }
  }

  const std::vector<Token>& FTokens;
  size_t FPos = 0;
  int FDepth = 0;
  std::vector<CompileError> FErrors;
};

// ---- unit storage -------------------------------------------------------------

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

// A unit changed or went: the procedures, functions and package bodies
// whose text names it turn INVALID and compile again when they are next
// called.
void InvalidateDependants(Session& s, const std::string& owner, const std::string& name, const std::string& type) {
  // Units whose text may name it, then those that do: a plain word in any
  // letter case names an upper-case name, a quoted one only its exact spelling.
  // A wrapped unit's stored text is encoded: it is a candidate whatever
  // it holds, and its decoded text is what is searched.
  SqlStatement q(s.Db(),
                 "SELECT o.owner, o.object_name, o.object_type FROM ora_objects o WHERE o.object_type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE BODY') "
                 "AND o.status = 'VALID' AND NOT (o.owner = ? AND o.object_name = ? AND o.object_type = ?) AND EXISTS "
                 "(SELECT 1 FROM ora_source src WHERE src.owner = o.owner AND src.name = o.object_name "
                 "AND src.type = o.object_type AND (instr(upper(src.text), upper(?)) > 0 "
                 "OR (src.line = 1 AND instr(lower(src.text), 'wrapped') > 0)))");
  q.Bind(1, owner).Bind(2, name).Bind(3, type).Bind(4, name);
  std::vector<std::array<std::string, 3>> candidates;
  while (q.Step()) candidates.push_back({q.Text(0), q.Text(1), q.Text(2)});
  bool plain = name == ToUpperAscii(name);
  for (const auto& [unitOwner, unitName, unitType] : candidates) {
    bool names = true;  // a text that does not scan or decode is taken to name it
    try {
      std::string source = pl::UnitSource(s, unitOwner, unitName, unitType);
      names = false;
      for (const Token& t : Tokenize(source))
        if ((t.kind == TokenKind::QuotedIdentifier && t.text == name) || (plain && t.kind == TokenKind::Identifier && t.upper == name))
          names = true;
    } catch (const OraError&) {
      names = true;
    }
    if (!names) continue;
    SqlStatement invalid(s.Db(), "UPDATE ora_objects SET status = 'INVALID' WHERE owner = ? AND object_name = ? AND object_type = ?");
    invalid.Bind(1, unitOwner).Bind(2, unitName).Bind(3, unitType).Run();
  }
  StoredUnitsChanged();
}

namespace {

void SaveUnit(Session& s, const std::string& owner, const std::string& name, const std::string& type,
              const std::string& stored, const std::vector<CompileError>& errors) {
  SqlStatement delSource(s.Db(), "DELETE FROM ora_source WHERE owner = ? AND name = ? AND type = ?");
  delSource.Bind(1, owner).Bind(2, name).Bind(3, type).Run();
  SqlStatement delErrors(s.Db(), "DELETE FROM ora_errors WHERE owner = ? AND name = ? AND type = ?");
  delErrors.Bind(1, owner).Bind(2, name).Bind(3, type).Run();
  SqlStatement line(s.Db(), "INSERT INTO ora_source VALUES(?, ?, ?, ?, ?)");
  std::vector<std::string> lines = SplitLines(stored);
  for (size_t i = 0; i < lines.size(); ++i) {
    line.Reset();
    line.Bind(1, owner).Bind(2, name).Bind(3, type).Bind(4, static_cast<int64_t>(i + 1)).Bind(5, lines[i]);
    line.Run();
  }
  SqlStatement error(s.Db(), "INSERT INTO ora_errors VALUES(?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < errors.size(); ++i) {
    error.Reset();
    error.Bind(1, owner).Bind(2, name).Bind(3, type).Bind(4, static_cast<int64_t>(i + 1));
    error.Bind(5, static_cast<int64_t>(errors[i].line)).Bind(6, static_cast<int64_t>(errors[i].position));
    error.Bind(7, errors[i].text);
    error.Run();
  }
  std::string now = OraDate::Now().ToStorage();
  std::string status = errors.empty() ? "VALID" : "INVALID";
  SqlStatement update(s.Db(),
                  "UPDATE ora_objects SET last_ddl_time = ?, timestamp = ?, status = ? "
                  "WHERE owner = ? AND object_name = ? AND object_type = ?");
  update.Bind(1, now).Bind(2, ObjectTimestamp()).Bind(3, status).Bind(4, owner).Bind(5, name).Bind(6, type).Run();
  if (sqlite3_changes(s.Db()) == 0) {
    SqlStatement insert(s.Db(),
                    "INSERT INTO ora_objects(object_id, owner, object_name, object_type, created, last_ddl_time, "
                    "timestamp, status) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, NextObjectId(s)).Bind(2, owner).Bind(3, name).Bind(4, type).Bind(5, now).Bind(6, now);
    insert.Bind(7, ObjectTimestamp()).Bind(8, status).Run();
  }
  InvalidateDependants(s, owner, name, type);
}

std::string OwnerFor(Session& s, const std::string& schema) {
  if (schema.empty() || schema == s.Schema()) return s.Schema();
  if (!s.IsAdministrator()) Raise(1031);
  if (!UserExists(s, schema)) Raise(1918, {schema});
  return schema;
}

// ---- anonymous blocks ---------------------------------------------------------

std::string Signature(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::End) break;
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::String: out += "'" + t.text + "'"; break;
      case TokenKind::Bind: out += ":" + t.upper; break;
      case TokenKind::QuotedIdentifier: out += "\"" + t.text + "\""; break;
      default: out += t.upper;
    }
  }
  return out;
}

std::string SignatureOf(const std::string& text) { return Signature(Tokenize(text)); }

// The session-parameter blocks of the Oracle layer, in their four shapes.
const std::vector<std::string>& SessionParameterBlocks() {
  static const std::vector<std::string> blocks = [] {
    std::vector<std::string> out;
    for (int timestamps = 0; timestamps < 2; ++timestamps)
      for (int charset = 0; charset < 2; ++charset) {
        std::string text =
            "declare  cursor NlsParamsCursor is    SELECT * FROM nls_session_parameters;begin  SELECT "
            "Nvl(Lengthb(Chr(65536)), Nvl(Lengthb(Chr(65536)), 1))    INTO :CharLength FROM dual;  for NlsRecord "
            "in NlsParamsCursor loop    if NlsRecord.parameter = 'NLS_DATE_LANGUAGE' then      :NlsDateLanguage := "
            "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_DATE_FORMAT' then      :NlsDateFormat := "
            "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_NUMERIC_CHARACTERS' then      "
            ":NlsNumericCharacters := NlsRecord.value;";
        if (timestamps)
          text +=
              "    elsif NlsRecord.parameter = 'NLS_TIMESTAMP_FORMAT' then      :NlsTimeStampFormat := "
              "NlsRecord.value;    elsif NlsRecord.parameter = 'NLS_TIMESTAMP_TZ_FORMAT' then      "
              ":NlsTimeStampTZFormat := NlsRecord.value;";
        text += "    end if;  end loop;";
        if (charset) text += "  SELECT NLS_CHARSET_ID(:Charset) INTO :CharsetId FROM dual;";
        text += "end;";
        out.push_back(SignatureOf(text));
      }
    return out;
  }();
  return blocks;
}

const std::string& CompileErrorsBlock() {
  static const std::string block = SignatureOf(
      "declare\rCURSOR Cur IS\rSELECT Line,Position,Text\rFROM User_Errors\rWHERE Name = :Name and Type = :Type\r"
      "ORDER BY Sequence;\rRec User_Errors%ROWTYPE;\rStartPos INTEGER;\rEndPos INTEGER;\rbegin\r:Res := '';\r"
      "for Rec in Cur loop\r:Res := :Res || RPad(Rec.Line || '/' || Rec.Position, 8);\rStartPos := 1;\r"
      "EndPos := 1;\rwhile EndPos > 0 and StartPos <= Length(Rec.Text) loop\r"
      "EndPos := InStr(Rec.Text, Chr(10), StartPos);\rif EndPos > 0 then\rif EndPos <> StartPos then\r"
      "if StartPos > 1 then\r:Res := :Res || RPad(' ', 10);\rend if;\r"
      ":Res := :Res || LTrim(SubStr(Rec.Text, StartPos, EndPos - StartPos)) || Chr(13);\rend if;\relse\r"
      "if StartPos > 1 then\r:Res := :Res || RPad(' ', 10);\rend if;\r"
      ":Res := :Res || LTrim(SubStr(Rec.Text, StartPos)) || Chr(13);\rend if;\rStartPos := EndPos + 1;\r"
      "end loop;\rend loop;\rend;");
  return block;
}

void OutputText(BlockContext& context, const std::string& name, const std::string& value) {
  if (!context.IsBound(name)) return;
  CellView cell;
  if (!value.empty()) {
    cell.kind = SQLITE_TEXT;
    cell.p = value.data();
    cell.n = value.size();
  }
  context.Output(name, cell, OraType::Varchar2(4000));
}

void OutputNumber(BlockContext& context, const std::string& name, bool isNull, int64_t value) {
  if (!context.IsBound(name)) return;
  CellView cell;
  if (!isNull) {
    cell.kind = SQLITE_INTEGER;
    cell.i = value;
  }
  context.Output(name, cell, OraType::Number());
}

void RunSessionParameters(Session& s, BlockContext& context) {
  OutputNumber(context, "CHARLENGTH", false, 1);
  OutputText(context, "NLSDATELANGUAGE", s.Nls("NLS_DATE_LANGUAGE"));
  OutputText(context, "NLSDATEFORMAT", s.Nls("NLS_DATE_FORMAT"));
  OutputText(context, "NLSNUMERICCHARACTERS", s.Nls("NLS_NUMERIC_CHARACTERS"));
  OutputText(context, "NLSTIMESTAMPFORMAT", s.Nls("NLS_TIMESTAMP_FORMAT"));
  OutputText(context, "NLSTIMESTAMPTZFORMAT", s.Nls("NLS_TIMESTAMP_TZ_FORMAT"));
  if (context.IsBound("CHARSETID")) {
    Value charset = context.Input("CHARSET");
    ub2 id = CharsetIdOf(ToUpperAscii(charset.kind == Value::Text ? charset.s : ""));
    OutputNumber(context, "CHARSETID", id == 0, id);
  }
}

// The compile listing of a unit, line by line as the layer's block builds it.
void RunCompileErrors(Session& s, BlockContext& context) {
  auto text = [&](const char* bind) {
    Value v = context.Input(bind);
    return v.kind == Value::Text ? v.s : std::string();
  };
  std::string name = text("NAME"), type = text("TYPE");
  SqlStatement q(s.Db(), "SELECT line, position, text FROM ora_errors WHERE owner = ? AND name = ? AND type = ? ORDER BY sequence");
  q.Bind(1, s.User()).Bind(2, name).Bind(3, type);
  auto rpad = [](std::string v, size_t width) {
    if (v.size() > width) v.resize(width);
    v.resize(width, ' ');
    return v;
  };
  auto ltrim = [](const std::string& v) {
    size_t first = v.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : v.substr(first);
  };
  std::string result;
  while (q.Step()) {
    result += rpad(std::to_string(q.Int(0)) + "/" + std::to_string(q.Int(1)), 8);
    std::string message = q.Text(2);
    size_t start = 0;
    bool firstLine = true;
    while (start < message.size()) {
      size_t end = message.find('\n', start);
      if (end != std::string::npos) {
        if (end != start) {
          if (!firstLine) result += rpad(" ", 10);
          result += ltrim(message.substr(start, end - start)) + "\r";
        }
        start = end + 1;
      } else {
        if (!firstLine) result += rpad(" ", 10);
        result += ltrim(message.substr(start)) + "\r";
        break;
      }
      firstLine = false;
    }
  }
  OutputText(context, "RES", result);
}

}  // namespace

std::vector<CompileError> CheckUnitSource(const std::string& source, const std::string& kind) {
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(source);
  } catch (const OraError& e) {
    // Position of the offending character.
    int line = 1, column = 1;
    for (int i = 0; i < e.Offset() && i < static_cast<int>(source.size()); ++i) {
      if (source[static_cast<size_t>(i)] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string text = e.Code() == 1756 ? "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following: '"
                                        : PlsMessage(103, {std::string(1, source[static_cast<size_t>(std::max(0, e.Offset()))]), ";"});
    return {{line, column, text}};
  }
  Checker checker(tokens);
  return checker.Run(kind);
}

bool IsUnitDefinition(const std::vector<Token>& tokens) {
  size_t i = 0;
  if (tokens.empty() || !tokens[i].Is("CREATE")) return false;
  ++i;
  if (i < tokens.size() && tokens[i].Is("OR")) i += 2;
  return i < tokens.size() && (tokens[i].Is("PROCEDURE") || tokens[i].Is("FUNCTION") || tokens[i].Is("PACKAGE"));
}

UnitOutcome CreateUnit(Session& s, const std::vector<Token>& tokens, const std::string& text) {
  TokenReader r(tokens);
  r.Expect("CREATE", 900);
  bool replace = false;
  if (r.Accept("OR")) {
    r.Expect("REPLACE", 922);
    replace = true;
  }
  std::string kind = r.Peek().upper;
  ++r.pos;
  if (kind == "PACKAGE" && r.Accept("BODY")) kind = "PACKAGE BODY";
  std::string schema, name;
  r.QualifiedName(schema, name, 931);
  std::string owner = OwnerFor(s, schema);
  bool wrapped = r.At("WRAPPED");

  UnitHeader header;
  if (!ReadUnitHeader(text, header)) Raise(900);
  std::string stored = TrimEnd(WithoutCarriageReturns(text.substr(header.kindOffset)));
  std::vector<CompileError> errors;
  std::string source = stored;
  if (wrapped) {
    std::string decoded;
    UnitHeader inner;
    if (!UnwrapPayload(std::string_view(text).substr(header.payloadOffset), decoded) ||
        !ReadUnitHeader("CREATE " + decoded, inner) || inner.kind != kind ||
        ToUpperAscii(inner.name) != ToUpperAscii(header.name)) {
      errors.push_back({1, 1, PlsMessage(753)});
    } else {
      source = decoded;
    }
  }
  if (errors.empty()) errors = CheckUnitSource(source, kind);
  if (kind == "PACKAGE BODY" && errors.empty() && !FindObject(s, owner, name, "PACKAGE"))
    errors.push_back({1, 14, PlsMessage(304, {owner + "." + name})});

  bool exists = FindObject(s, owner, name, kind.c_str()) != 0;
  if (exists && !replace) Raise(955);
  if (kind != "PACKAGE BODY") {
    SqlStatement other(s.Db(),
                   "SELECT 1 FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type NOT IN "
                   "('INDEX', 'PACKAGE BODY', 'TRIGGER', ?)");
    other.Bind(1, owner).Bind(2, name).Bind(3, kind);
    if (other.Step()) Raise(955);
  }
  SaveUnit(s, owner, name, kind, stored, errors);
  // The meaning is checked with the unit stored, so that it may call itself.
  if (errors.empty() && (kind == "PROCEDURE" || kind == "FUNCTION")) {
    errors = CheckUnitMeaning(s, owner, source);
    if (!errors.empty()) SaveUnit(s, owner, name, kind, stored, errors);
  } else if (errors.empty() && (kind == "PACKAGE" || kind == "PACKAGE BODY")) {
    errors = CheckPackageMeaning(s, owner, name, kind == "PACKAGE BODY");
    if (!errors.empty()) SaveUnit(s, owner, name, kind, stored, errors);
  }
  return {!errors.empty()};
}

void DropUnit(Session& s, const std::vector<Token>& tokens) {
  TokenReader r(tokens);
  r.Expect("DROP", 900);
  std::string kind = r.Peek().upper;
  ++r.pos;
  if (kind == "PACKAGE" && r.Accept("BODY")) kind = "PACKAGE BODY";
  std::string schema, name;
  r.QualifiedName(schema, name, 931);
  r.ExpectEnd();
  std::string owner = OwnerFor(s, schema);
  if (!FindObject(s, owner, name, kind.c_str())) Raise(4043, {owner + "." + name});
  std::vector<std::string> types = {kind};
  if (kind == "PACKAGE") types.push_back("PACKAGE BODY");
  for (const std::string& type : types)
    for (const char* table : {"ora_source", "ora_errors"}) {
      SqlStatement q(s.Db(), (std::string("DELETE FROM ") + table + " WHERE owner = ? AND name = ? AND type = ?").c_str());
      q.Bind(1, owner).Bind(2, name).Bind(3, type).Run();
    }
  for (const std::string& type : types) {
    SqlStatement q(s.Db(), "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
    q.Bind(1, owner).Bind(2, name).Bind(3, type).Run();
  }
  if (kind != "PACKAGE BODY") DropObjectGrants(s, owner, name);
  InvalidateDependants(s, owner, name, kind);
}

std::vector<std::string> UnitsToCompileAgain(Session& s, const std::vector<Token>& tokens) {
  TokenReader r(tokens);
  r.Expect("ALTER", 900);
  std::string kind = r.Peek().upper;
  ++r.pos;
  std::string schema, name;
  r.QualifiedName(schema, name, 931);
  r.Expect("COMPILE", 922);
  r.Accept("DEBUG");
  std::vector<std::string> kinds = {kind};
  if (kind == "PACKAGE") {
    if (r.Accept("BODY")) kinds = {"PACKAGE BODY"};
    else if (!r.Accept("SPECIFICATION")) kinds.push_back("PACKAGE BODY");
  }
  r.Accept("DEBUG");
  if (r.Accept("REUSE")) r.Expect("SETTINGS", 922);
  r.ExpectEnd();
  std::string owner = OwnerFor(s, schema);
  if (!FindObject(s, owner, name, kinds.front().c_str())) Raise(4043, {name});
  std::vector<std::string> statements;
  for (const std::string& type : kinds) {
    SqlStatement q(s.Db(), "SELECT text FROM ora_source WHERE owner = ? AND name = ? AND type = ? ORDER BY line");
    q.Bind(1, owner).Bind(2, name).Bind(3, type);
    std::string stored;
    while (q.Step()) stored += q.Text(0);
    if (stored.empty()) {
      if (type == "PACKAGE BODY" && kinds.size() > 1) continue;  // a package without a body yet
      Raise(4043, {name});
    }
    std::string statement = "CREATE OR REPLACE " + stored;
    // The unit keeps its owner whoever compiles it: another user's gets
    // its owner's name.
    if (owner != s.Schema()) {
      std::vector<Token> words = Tokenize(statement);
      size_t at = type == "PACKAGE BODY" ? 5 : 4;
      if (at < words.size() && !(at + 1 < words.size() && words[at + 1].Is(".")))
        statement.insert(static_cast<size_t>(words[at].offset), QuoteName(owner) + ".");
    }
    statements.push_back(std::move(statement));
  }
  return statements;
}

std::vector<std::string> DistinctBindNames(const std::vector<Token>& tokens) {
  std::vector<std::string> names;
  for (const Token& t : tokens)
    if (t.kind == TokenKind::Bind && std::find(names.begin(), names.end(), t.upper) == names.end())
      names.push_back(t.upper);
  return names;
}

void RunBlock(Session& session, const std::vector<Token>& tokens, BlockContext& context) {
  std::string signature = Signature(tokens);
  for (const std::string& block : SessionParameterBlocks())
    if (signature == block) return RunSessionParameters(session, context);
  if (signature == CompileErrorsBlock()) return RunCompileErrors(session, context);
  RunPlsqlBlock(session, tokens, context);
}

}  // namespace ocisub
