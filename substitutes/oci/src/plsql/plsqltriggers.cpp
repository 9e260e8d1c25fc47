// Triggers. A trigger's body compiles as a procedure of its owner whose
// parameters are its :NEW and :OLD rows (records of its table's %ROWTYPE,
// :NEW IN OUT for a BEFORE row trigger) and the event firing it; a change
// of a table with triggers reads the rows it changes first, then changes
// each alone between its row triggers.
#include "plsql/plsqltriggers.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "database/catalog.h"
#include "database/session.h"
#include "plsql/plsqlinterpreter.h"
#include "plsql/plsqlrun.h"
#include "sql/commands.h"
#include "sql/sqlstatement.h"
#include "sql/tokenreader.h"
#include "values/oradate.h"

namespace ocisub {

namespace {

// What a CREATE TRIGGER text says, from its TRIGGER keyword on.
struct TriggerText {
  // An empty schema means that the text named none. The positions are indexes into the token list
  // the text was read from and mean nothing for another list.
  std::string schema, name;
  size_t nameAt = 0;  // the token of its name
  bool before = true;
  bool row = false;
  bool onInsert = false, onUpdate = false, onDelete = false;
  std::vector<std::string> columns;  // UPDATE OF
  std::string tableSchema, table;
  size_t tableAt = 0;
  std::string newName = "NEW", oldName = "OLD";
  size_t whenFrom = 0, whenTo = 0;  // the WHEN condition inside its parentheses; none when equal
  size_t bodyAt = 0;                // DECLARE, BEGIN or CALL
};

// ORA-03001 with what is not offered.
[[noreturn]] void Unoffered(const Token& at, const std::string& what) {
  // The token's offset goes with the error, so it points at the word that is not offered.
  throw OraError(3001, OraMessage(3001) + "\n" + what, at.offset);
}

// Reads the header up to the body and leaves the body unread. CreateTrigger calls it on the whole
// statement and LoadTrigger on the stored source, so `start` must be the position of the TRIGGER
// keyword.
TriggerText ReadTrigger(const std::vector<Token>& tokens, size_t start) {
  TokenReader r(tokens, start);
  TriggerText t;
  r.Expect("TRIGGER", 900);
  t.nameAt = r.pos;
  r.QualifiedName(t.schema, t.name, 931);
  const Token& timing = r.Peek();
  if (r.Accept("INSTEAD")) Unoffered(timing, "INSTEAD OF triggers");
  if (r.Accept("AFTER")) t.before = false;
  else if (!r.Accept("BEFORE")) r.Fail(4071);
  // Events may come in any order, joined by OR. Another word is taken for a database or schema
  // event, and something that is no word is a syntax error.
  do {
    const Token& event = r.Peek();
    if (r.Accept("INSERT")) {
      t.onInsert = true;
    } else if (r.Accept("DELETE")) {
      t.onDelete = true;
    } else if (r.Accept("UPDATE")) {
      t.onUpdate = true;
      if (r.Accept("OF")) {
        do t.columns.push_back(r.Name(904));
        while (r.Accept(","));
      }
    } else if (event.IsWord()) {
      Unoffered(event, "triggers on database and schema events");
    } else {
      r.Fail(4072);
    }
  } while (r.Accept("OR"));
  r.Expect("ON", 969);
  const Token& on = r.Peek();
  if (on.Is("SCHEMA") || on.Is("DATABASE")) Unoffered(on, "triggers on database and schema events");
  t.tableAt = r.pos;
  r.QualifiedName(t.tableSchema, t.table);
  if (r.Accept("REFERENCING")) {
    bool any = false;
    // The names may come in any order. One given for PARENT is read and dropped.
    while (r.At("NEW") || r.At("OLD") || r.At("PARENT")) {
      std::string which = r.Peek().upper;
      ++r.pos;
      r.Accept("AS");
      std::string name = r.Name();
      if (which == "NEW") t.newName = name;
      else if (which == "OLD") t.oldName = name;
      any = true;
    }
    if (!any) r.Fail(4074);
  }
  if (r.Accept("FOR")) {
    r.Expect("EACH", 905);
    r.Expect("ROW", 905);
    t.row = true;
  }
  if (r.At("WHEN")) {
    // A statement trigger has no row for a condition to test.
    if (!t.row) r.Fail(4077);
    ++r.pos;
    r.Expect("(", 906);
    t.whenFrom = r.pos;
    // The depth starts at one for the parenthesis just read, and the loop ends one token past its
    // partner. With the opening one at token 20 and the closing one at 26, whenFrom is 21, the
    // loop stops at 27 and whenTo is 26, which is not part of the condition.
    int depth = 1;
    while (depth > 0) {
      if (r.AtEnd()) r.Fail(907);
      if (r.At("(")) ++depth;
      if (r.At(")")) --depth;
      ++r.pos;
    }
    t.whenTo = r.pos - 1;
    if (t.whenTo == t.whenFrom) r.Fail(936);
  }
  if (!r.At("DECLARE") && !r.At("BEGIN") && !r.At("CALL")) r.Fail(4079);
  t.bodyAt = r.pos;
  return t;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  size_t first = s.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first);
}

// Cuts the original text by token offsets, so comments and spacing inside the piece stay as
// written. The token at `to` is left out, and a `to` past the last token means the end of the
// text.
std::string Text(const std::vector<Token>& tokens, size_t from, size_t to, const std::string& text) {
  size_t a = static_cast<size_t>(tokens[from].offset);
  size_t b = to < tokens.size() ? static_cast<size_t>(tokens[to].offset) : text.size();
  return Trimmed(text.substr(a, b > a ? b - a : 0));
}

// The order is fixed whatever the text said: a trigger on DELETE OR INSERT is stored as INSERT OR
// DELETE. EnabledTriggers looks for the words in this text.
std::string Events(const TriggerText& t) {
  std::string out;
  for (auto [on, name] : {std::pair{t.onInsert, "INSERT"}, {t.onUpdate, "UPDATE"}, {t.onDelete, "DELETE"}})
    if (on) out += (out.empty() ? "" : " OR ") + std::string(name);
  return out;
}

// ---- the body as a procedure ------------------------------------------------------

const char* const kNew = "NEW$";
const char* const kOld = "OLD$";
// EVENT$ gets INSERT, UPDATE or DELETE. COLUMNS$ gets the columns the statement sets with a comma
// on both sides of each name, such as ,SAL,COMM, so that one name can be searched for whole.
const char* const kEvent = "EVENT$";
const char* const kColumns = "COLUMNS$";

// A made token borrows the place of a source token, so an error in generated code still points
// into the trigger's text. Quoted names, strings and numbers keep their case in `upper`.
Token Made(TokenKind kind, const std::string& text, const Token& at, int line) {
  Token t;
  t.kind = kind;
  t.text = text;
  t.upper = kind == TokenKind::Identifier || kind == TokenKind::Symbol ? ToUpperAscii(text) : text;
  t.offset = at.offset;
  t.line = line;
  t.column = at.column;
  return t;
}

// The procedure a trigger's body compiles as; `faults` gets the errors the
// server finds in a trigger before compiling it (changing :OLD, or :NEW
// outside a BEFORE row trigger; :NEW and :OLD in a statement trigger).
std::vector<Token> TriggerProgram(const TriggerText& t, const std::vector<Token>& src, const std::string& tableOwner,
                                  std::vector<CompileError>& faults) {
  const Token& head = src[t.nameAt];
  int bodyLine = src[t.bodyAt].line;
  std::vector<Token> out;
  auto word = [&](const std::string& w) { out.push_back(Made(TokenKind::Identifier, w, head, 1)); };
  auto quoted = [&](const std::string& w, const Token& at, int line) {
    out.push_back(Made(TokenKind::QuotedIdentifier, w, at, line));
  };
  auto symbol = [&](const char* s, const Token& at, int line) { out.push_back(Made(TokenKind::Symbol, s, at, line)); };
  // The names are quoted because they are already in their stored case and must not be folded
  // again.
  auto rowType = [&] {
    quoted(tableOwner, head, 1);
    symbol(".", head, 1);
    quoted(t.table, head, 1);
    symbol("%", head, 1);
    word("ROWTYPE");
  };
  word("PROCEDURE");
  quoted(t.name, head, 1);
  symbol("(", head, 1);
  // The order of these parameters is the order in which Fire fills its arguments; change both
  // together. A statement trigger has just the event and the columns.
  if (t.row) {
    quoted(kNew, head, 1);
    word("IN");
    if (t.before) word("OUT");
    rowType();
    symbol(",", head, 1);
    quoted(kOld, head, 1);
    word("IN");
    rowType();
    symbol(",", head, 1);
  }
  quoted(kEvent, head, 1);
  word("IN");
  word("VARCHAR2");
  symbol(",", head, 1);
  quoted(kColumns, head, 1);
  word("IN");
  word("VARCHAR2");
  symbol(")", head, 1);
  word("IS");
  // This outer block holds the trigger's own block and, where there is a WHEN condition, the IF
  // around it. It is closed at the end of the function.
  word("BEGIN");
  // :NEW.x and :OLD.x (NEW.x and OLD.x in WHEN) name the records' fields;
  // INSERTING, UPDATING [('column')] and DELETING test the event.
  auto rewrite = [&](size_t from, size_t to, bool when) {
    for (size_t k = from; k < to; ++k) {
      const Token& tok = src[k];
      int line = when ? 1 : tok.line - bodyLine + 1;
      bool field = k + 1 < to && src[k + 1].Is(".");
      // In the body the row names need their colon, so a plain NEW there stays an ordinary name.
      // The WHEN condition takes both forms.
      bool named = when ? tok.kind == TokenKind::Identifier || tok.kind == TokenKind::Bind : tok.kind == TokenKind::Bind;
      if (named && field && (tok.upper == t.newName || tok.upper == t.oldName)) {
        // Only the row's name is replaced; the period and the column after it are copied by the
        // next rounds of the loop.
        bool isNew = tok.upper == t.newName;
        if (!t.row) {
          faults.push_back({line, tok.column, "PLS-00049: bad bind variable '" + tok.upper + "." +
                                                  (k + 2 < to ? src[k + 2].upper : std::string()) + "'"});
        } else if (k + 3 < to && src[k + 3].Is(":=") && (!isNew || !t.before)) {
          // The target of an assignment shows as four tokens: the row name, a period, the column
          // and then the := sign. This finds :NEW.SAL := 1 in an AFTER trigger and :OLD.SAL := 1
          // in either kind.
          faults.push_back({line, tok.column, OraMessage(isNew ? 4084 : 4085)});
        }
        quoted(isNew ? kNew : kOld, tok, line);
        continue;
      }
      // A word with a period before or after it is part of a longer name, not one of the event
      // tests.
      bool predicate = !when && tok.kind == TokenKind::Identifier && !field && !(k > from && src[k - 1].Is(".")) &&
                       (tok.upper == "INSERTING" || tok.upper == "UPDATING" || tok.upper == "DELETING");
      if (predicate) {
        std::string event = tok.upper == "INSERTING" ? "INSERT" : tok.upper == "UPDATING" ? "UPDATE" : "DELETE";
        symbol("(", tok, line);
        quoted(kEvent, tok, line);
        symbol("=", tok, line);
        out.push_back(Made(TokenKind::String, event, tok, line));
        // UPDATING('sal') becomes (EVENT$ = 'UPDATE' AND INSTR(COLUMNS$, ',SAL,') > 0). The commas
        // around the name keep SAL from being found within SALARY.
        if (tok.upper == "UPDATING" && k + 3 < to && src[k + 1].Is("(") && src[k + 2].kind == TokenKind::String &&
            src[k + 3].Is(")")) {
          word("AND");
          word("INSTR");
          symbol("(", tok, line);
          quoted(kColumns, tok, line);
          symbol(",", tok, line);
          out.push_back(Made(TokenKind::String, "," + ToUpperAscii(src[k + 2].text) + ",", tok, line));
          symbol(")", tok, line);
          symbol(">", tok, line);
          out.push_back(Made(TokenKind::Number, "0", tok, line));
          // The parenthesis, the string and the closing parenthesis have been used up by the test
          // just written.
          k += 3;
        }
        symbol(")", tok, line);
        continue;
      }
      Token copy = tok;
      copy.line = line;
      out.push_back(copy);
    }
  };
  // The condition becomes an IF around the body, so a row that does not meet it still calls the
  // procedure but runs none of the body.
  if (t.whenTo > t.whenFrom) {
    word("IF");
    symbol("(", head, 1);
    rewrite(t.whenFrom, t.whenTo, true);
    symbol(")", head, 1);
    word("THEN");
  }
  size_t end = src.size() - 1;  // the End token
  if (src[t.bodyAt].Is("CALL")) {
    // CALL routine(arguments): a block of that one call.
    word("BEGIN");
    // Semicolons after the call are dropped, since one is added below whether or not the text had
    // it.
    size_t last = end;
    while (last > t.bodyAt + 1 && src[last - 1].Is(";")) --last;
    rewrite(t.bodyAt + 1, last, false);
    symbol(";", head, 1);
    word("END");
    symbol(";", head, 1);
  } else {
    rewrite(t.bodyAt, end, false);
    // The closing END of the wrapper needs a finished statement before it, even when the text's
    // last semicolon is missing.
    if (!out.back().Is(";")) symbol(";", head, 1);
  }
  if (t.whenTo > t.whenFrom) {
    word("END");
    word("IF");
    symbol(";", head, 1);
  }
  word("END");
  symbol(";", head, 1);
  // The source's End token was left out of the copying, so the program gets its own, with its line
  // counted from the body like the others.
  Token endToken;
  endToken.kind = TokenKind::End;
  endToken.offset = src.back().offset;
  endToken.line = src.back().line - bodyLine + 1;
  out.push_back(endToken);
  // Offsets never fall: an error's offset finds its token by them.
  for (size_t k = 1; k < out.size(); ++k) out[k].offset = std::max(out[k].offset, out[k - 1].offset);
  return out;
}

// The record names the compiler saw, as the trigger's text names them.
std::string Plain(std::string message, const TriggerText& t) {
  // Turns NEW$.SAL in a message back into NEW.SAL, or into the name given by REFERENCING. Each
  // search goes on after the inserted name, so a name that itself holds the searched text cannot
  // loop forever.
  for (auto [from, to] : {std::pair<std::string, std::string>{kNew, t.newName}, {kOld, t.oldName}})
    for (size_t at = message.find(from); at != std::string::npos; at = message.find(from, at + to.size()))
      message.replace(at, from.size(), to);
  return message;
}

// The stored definition of a trigger, read again.
struct StoredTrigger {
  // The tokens and the text belong together, as the text's positions are indexes into these
  // tokens.
  std::string owner, name, tableOwner, source, status;
  std::vector<Token> tokens;
  TriggerText text;
};

bool LoadTrigger(Session& s, const std::string& owner, const std::string& name, StoredTrigger& out) {
  SqlStatement q(s.Db(), "SELECT table_owner, source, status FROM ora_triggers WHERE owner = ? AND trigger_name = ?");
  q.Bind(1, owner).Bind(2, name);
  if (!q.Step()) return false;
  out.owner = owner;
  out.name = name;
  out.tableOwner = q.Text(0);
  out.source = q.Text(1);
  out.status = q.Text(2);
  out.tokens = Tokenize(out.source);
  // The stored source begins at the TRIGGER keyword, without CREATE OR REPLACE, so reading starts
  // at token 0.
  out.text = ReadTrigger(out.tokens, 0);
  return true;
}

// The trigger's body compiled now: its errors (none when it compiles).
std::vector<CompileError> CompileTrigger(Session& s, const StoredTrigger& t) {
  // Faults found while building the program are returned alone, without trying the compiler. The
  // compiled code is thrown away here; TriggerCode builds the one that runs.
  std::vector<CompileError> errors;
  std::vector<Token> program = TriggerProgram(t.text, t.tokens, t.tableOwner, errors);
  if (!errors.empty()) return errors;
  try {
    pl::NoBinds none;
    pl::Interpreter code(s, program, none);
    // The header comes first, because it declares the row parameters that the body names.
    code.CompileHeader(t.owner);
    code.CompileBody();
  } catch (const OraError& e) {
    if (e.Code() != 6550 || !CompileErrorLines(Plain(e.Message(), t.text), errors) || errors.empty())
      errors.push_back({1, 1, Plain(e.Message(), t.text)});
  }
  return errors;
}

// Replaces the trigger's whole error list and sets its status to match. An empty list therefore
// clears old errors and makes the trigger VALID, which is how TriggerCode uses it.
void SaveTriggerErrors(Session& s, const std::string& owner, const std::string& name,
                       const std::vector<CompileError>& errors) {
  SqlStatement del(s.Db(), "DELETE FROM ora_errors WHERE owner = ? AND name = ? AND type = 'TRIGGER'");
  del.Bind(1, owner).Bind(2, name).Run();
  SqlStatement error(s.Db(), "INSERT INTO ora_errors VALUES(?, ?, 'TRIGGER', ?, ?, ?, ?)");
  for (size_t i = 0; i < errors.size(); ++i) {
    error.Reset();
    // The sequence number starts at 1 and keeps the errors in the order they were found.
    error.Bind(1, owner).Bind(2, name).Bind(3, static_cast<int64_t>(i + 1));
    error.Bind(4, static_cast<int64_t>(errors[i].line)).Bind(5, static_cast<int64_t>(errors[i].position));
    error.Bind(6, errors[i].text).Run();
  }
  SqlStatement status(s.Db(),
                      "UPDATE ora_objects SET status = ?, last_ddl_time = ? WHERE owner = ? AND object_name = ? AND "
                      "object_type = 'TRIGGER'");
  status.Bind(1, std::string(errors.empty() ? "VALID" : "INVALID")).Bind(2, OraDate::Now().ToStorage());
  status.Bind(3, owner).Bind(4, name).Run();
}

// One's own schema needs no check. For another the right is tested before the user's existence, so
// a user without it gets the same error whether or not that schema exists.
std::string OwnerOf(Session& s, const std::string& schema) {
  if (schema.empty() || schema == s.Schema()) return s.Schema();
  if (!s.IsAdministrator()) Raise(1031);
  if (!UserExists(s, schema)) Raise(1918, {schema});
  return schema;
}

// ---- firing ----------------------------------------------------------------------

struct Trigger {
  // What is needed to choose the triggers to fire; the source is read later, in TriggerCode, for
  // those that do fire.
  std::string owner, name;
  bool before = true, row = false;
  bool onInsert = false, onUpdate = false, onDelete = false;
  std::vector<std::string> columns;
};

// The enabled triggers of a table, in the order they were created.
std::vector<Trigger> EnabledTriggers(Session& s, const std::string& owner, const std::string& table) {
  // The object id gives the order of firing. CreateTrigger keeps the object's row when it replaces
  // a trigger, so a replaced trigger keeps its place among the others.
  SqlStatement q(s.Db(),
                 "SELECT t.owner, t.trigger_name, t.timing, t.each_row, t.events, t.columns FROM ora_triggers t "
                 "JOIN ora_objects o ON o.owner = t.owner AND o.object_name = t.trigger_name AND o.object_type = 'TRIGGER' "
                 "WHERE t.table_owner = ? AND t.table_name = ? AND t.status = 'ENABLED' ORDER BY o.object_id");
  q.Bind(1, owner).Bind(2, table);
  std::vector<Trigger> out;
  while (q.Step()) {
    Trigger t;
    t.owner = q.Text(0);
    t.name = q.Text(1);
    t.before = q.Text(2) == "BEFORE";
    t.row = q.Int(3) != 0;
    std::string events = q.Text(4);
    t.onInsert = events.find("INSERT") != std::string::npos;
    t.onUpdate = events.find("UPDATE") != std::string::npos;
    t.onDelete = events.find("DELETE") != std::string::npos;
    std::string columns = q.Text(5);
    // Splits the comma-separated column list and skips empty parts. An empty text leaves no
    // columns, which Fires takes as an update of any column.
    for (size_t at = 0; at < columns.size();) {
      size_t comma = columns.find(',', at);
      if (comma == std::string::npos) comma = columns.size();
      if (comma > at) t.columns.push_back(columns.substr(at, comma - at));
      at = comma + 1;
    }
    out.push_back(std::move(t));
  }
  return out;
}

// The trigger's compiled code: an INVALID trigger compiles again first
// (ORA-04098 when it still does not).
std::shared_ptr<pl::CompiledUnit> TriggerCode(Session& s, const Trigger& trigger) {
  // The callback fills the unit with the program built from the stored source; the key holds the
  // owner as well as the name, so equal names in two schemas do not meet.
  return pl::FreeUnit(s, "TRIGGER " + trigger.owner + "." + trigger.name, [&](pl::CompiledUnit& u) {
    StoredTrigger t;
    if (!LoadTrigger(s, trigger.owner, trigger.name, t)) Raise(4098, {trigger.owner + "." + trigger.name});
    SqlStatement status(s.Db(),
                        "SELECT status FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'TRIGGER'");
    status.Bind(1, t.owner).Bind(2, t.name);
    if (!status.Step() || status.Text(0) != "VALID") {
      // This compilation is just a test: a trigger that became valid again, say after its table
      // got a missing column back, is accepted here, and one with errors stops the change that
      // fires it.
      if (!CompileTrigger(s, t).empty()) Raise(4098, {t.owner + "." + t.name});
      std::string owner = t.owner, name = t.name;
      // Once the VALID status is written, later calls skip the test compilation.
      s.RunAutonomous([&s, owner, name] { SaveTriggerErrors(s, owner, name, {}); });
    }
    std::vector<CompileError> faults;
    // The tokens are kept in the unit beside the code made from them. The faults go unread, since
    // a trigger gets this far only when marked VALID or just compiled without errors.
    u.tokens = TriggerProgram(t.text, t.tokens, t.tableOwner, faults);
    u.code = std::make_unique<pl::Interpreter>(s, u.tokens, u.none);
    u.code->CompileHeader(t.owner);
    u.code->CompileBody();
  });
}

// Both rows must be given for a row trigger; for a statement trigger they are not touched and may
// be null.
void Fire(Session& s, const Trigger& trigger, const std::string& event, const std::string& columns,
          std::vector<Value>* newRow, const std::vector<Value>* oldRow) {
  std::vector<Value> args;
  if (trigger.row) {
    // The arguments must follow the parameter order of TriggerProgram: new row, old row, event,
    // columns.
    args.push_back(pl::Interpreter::PackRecord(*newRow));
    args.push_back(pl::Interpreter::PackRecord(*oldRow));
  }
  args.push_back(Value::OfText(event));
  args.push_back(Value::OfText(columns));
  std::vector<bool> given(args.size(), true);
  try {
    // Getting the code is inside the try block, which is why ORA-04098 can reach the handler below
    // and has to be let through.
    pl::UnitLease lease(TriggerCode(s, trigger));
    lease.Code().RunUnit(args, given);
  } catch (const OraError& e) {
    // A break, and a trigger that does not compile, are no error of its run.
    if (e.Code() == 1013 || e.Code() == 4098) throw;
    // The error keeps its own code and offset; its message gains the call stack and the line that
    // names the trigger.
    throw OraError(e.Code(), e.Message() + pl::Interpreter::StackText() + "\n" +
                                 OraMessage(4088, {trigger.owner + "." + trigger.name}),
                   e.Offset());
  }
  // The OUT value of the new row is written back, so the next trigger and then the change itself
  // work with it. An AFTER trigger's parameter is IN, so there is nothing to take back.
  if (trigger.row && trigger.before) *newRow = pl::Interpreter::UnpackRecord(args[0], newRow->size());
}

// The column list matters for updates alone. A trigger on UPDATE OF SAL stays silent when the
// statement sets COMM, even if another trigger then changes SAL, because just the statement's own
// columns are looked at.
bool Fires(const Trigger& t, SqlKind kind, const std::vector<std::string>& setNames) {
  if (kind == SqlKind::Insert) return t.onInsert;
  if (kind == SqlKind::Delete) return t.onDelete;
  if (!t.onUpdate) return false;
  if (t.columns.empty()) return true;
  return std::any_of(t.columns.begin(), t.columns.end(), [&](const std::string& c) {
    return std::find(setNames.begin(), setNames.end(), c) != setNames.end();
  });
}

// The table's row triggers are running while it lives.
struct Mutating {
  // The tables form a stack, so a change made by a trigger can add its own table and take it off
  // again before the outer one ends.
  Mutating(Session& s, const std::string& table, bool on) : FSession(s), FOn(on) {
    if (FOn) s.MutatingTables().push_back(table);
  }
  // Taking the table off in the destructor covers a trigger that fails as well; otherwise the
  // session would go on refusing the table.
  ~Mutating() {
    if (FOn) FSession.MutatingTables().pop_back();
  }
  Session& FSession;
  bool FOn;
};

}  // namespace

bool IsTriggerDefinition(const std::vector<Token>& tokens) {
  size_t i = 0;
  if (tokens.empty() || !tokens[i].Is("CREATE")) return false;
  ++i;
  // Skips OR and the word after it without checking that word; CreateTrigger demands REPLACE
  // there.
  if (i < tokens.size() && tokens[i].Is("OR")) i += 2;
  return i < tokens.size() && tokens[i].Is("TRIGGER");
}

UnitOutcome CreateTrigger(Session& s, const std::vector<Token>& tokens, const std::string& text) {
  TokenReader r(tokens);
  r.Expect("CREATE", 900);
  bool replace = false;
  if (r.Accept("OR")) {
    r.Expect("REPLACE", 922);
    replace = true;
  }
  size_t start = r.pos;
  TriggerText t = ReadTrigger(tokens, start);
  std::string owner = OwnerOf(s, t.schema);
  const Token& tableAt = tokens[t.tableAt];
  // A table named without a schema is looked for in the trigger owner's schema, which may differ
  // from the session's.
  std::optional<TableRef> table = FindTable(s, t.tableSchema.empty() ? owner : t.tableSchema, t.table);
  if (!table) Raise(942, {}, tableAt.offset);
  // The trigger needs a real table stored in the database; views and tables without a stored name
  // are refused.
  if (table->sqliteName.empty() || !table->isTable) Raise(25001, {}, tableAt.offset);
  // A trigger on another schema's table is an administrator's to make.
  if (table->owner != owner && !s.IsAdministrator()) Raise(1031, {}, tableAt.offset);
  for (const std::string& column : t.columns)
    if (std::none_of(table->columns.begin(), table->columns.end(),
                     [&](const CatalogColumn& c) { return c.desc.name == column; }))
      Raise(904, {"\"" + column + "\""});
  SqlStatement existing(s.Db(), "SELECT table_owner, table_name FROM ora_triggers WHERE owner = ? AND trigger_name = ?");
  existing.Bind(1, owner).Bind(2, t.name);
  // REPLACE may change the text of a trigger but not move it to another table.
  if (existing.Step()) {
    if (!replace) Raise(4081, {t.name});
    if (existing.Text(0) != table->owner || existing.Text(1) != table->name) Raise(4095, {t.name});
  }
  // Ends the read of the trigger's row before that row is deleted.
  existing.Reset();

  // The token two before the condition is the WHEN keyword: with whenFrom at 21 the parenthesis is
  // 20 and WHEN is 19. The description ends just before it, or before the body when there is no
  // condition.
  size_t descriptionEnd = t.whenTo > t.whenFrom ? t.whenFrom - 2 : t.bodyAt;
  std::string description = Text(tokens, t.nameAt, descriptionEnd, text) + "\n";
  std::string whenClause = t.whenTo > t.whenFrom ? Text(tokens, t.whenFrom, t.whenTo, text) : std::string();
  std::string body = Text(tokens, t.bodyAt, tokens.size() - 1, text);
  // The source runs from the TRIGGER keyword to the end, the form that LoadTrigger expects.
  std::string source = Text(tokens, start, tokens.size() - 1, text);
  std::string columns;
  for (const std::string& c : t.columns) columns += (columns.empty() ? "" : ",") + c;
  std::string now = OraDate::Now().ToStorage();

  // The row is deleted and written anew, so replacing a disabled trigger enables it.
  SqlStatement del(s.Db(), "DELETE FROM ora_triggers WHERE owner = ? AND trigger_name = ?");
  del.Bind(1, owner).Bind(2, t.name).Run();
  SqlStatement add(s.Db(), "INSERT INTO ora_triggers VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'ENABLED', ?, ?, ?, ?)");
  add.Bind(1, owner).Bind(2, t.name).Bind(3, table->owner).Bind(4, table->name);
  add.Bind(5, std::string(t.before ? "BEFORE" : "AFTER")).Bind(6, static_cast<int64_t>(t.row)).Bind(7, Events(t));
  add.Bind(8, columns).Bind(9, "REFERENCING NEW AS " + t.newName + " OLD AS " + t.oldName);
  if (whenClause.empty()) add.BindNull(10);
  else add.Bind(10, whenClause);
  add.Bind(11, description).Bind(12, std::string(tokens[t.bodyAt].Is("CALL") ? "CALL" : "PL/SQL")).Bind(13, body);
  add.Bind(14, source).Run();
  // An existing object keeps its row with its id and creation time. SaveTriggerErrors below brings
  // its status and last change up to date.
  if (!FindObject(s, owner, t.name, "TRIGGER")) {
    SqlStatement object(s.Db(),
                        "INSERT INTO ora_objects(object_id, owner, object_name, object_type, created, last_ddl_time, "
                        "timestamp, status) VALUES(?, ?, ?, 'TRIGGER', ?, ?, ?, 'VALID')");
    object.Bind(1, NextObjectId(s)).Bind(2, owner).Bind(3, t.name).Bind(4, now).Bind(5, now).Bind(6, ObjectTimestamp());
    object.Run();
  }
  StoredUnitsChanged();
  // The trigger is read back and compiled from its stored source, the same text later firings use,
  // so the error places fit that text. Errors do not undo the creation: the trigger stays,
  // INVALID, and the outcome tells the caller.
  StoredTrigger stored;
  LoadTrigger(s, owner, t.name, stored);
  std::vector<CompileError> errors = CompileTrigger(s, stored);
  SaveTriggerErrors(s, owner, t.name, errors);
  return {!errors.empty()};
}

void DropTrigger(Session& s, const std::vector<Token>& tokens) {
  TokenReader r(tokens);
  r.Expect("DROP", 900);
  r.Expect("TRIGGER", 900);
  std::string schema, name;
  r.QualifiedName(schema, name, 931);
  r.ExpectEnd();
  std::string owner = OwnerOf(s, schema);
  SqlStatement del(s.Db(), "DELETE FROM ora_triggers WHERE owner = ? AND trigger_name = ?");
  del.Bind(1, owner).Bind(2, name).Run();
  // The number of deleted rows tells whether the trigger existed. It must be read before another
  // DELETE runs, because SQLite keeps the count of the latest change only.
  if (sqlite3_changes(s.Db()) == 0) Raise(4080, {name});
  for (const char* sql : {"DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'TRIGGER'",
                          "DELETE FROM ora_errors WHERE owner = ? AND name = ? AND type = 'TRIGGER'"}) {
    SqlStatement q(s.Db(), sql);
    q.Bind(1, owner).Bind(2, name).Run();
  }
  StoredUnitsChanged();
}

UnitOutcome AlterTrigger(Session& s, const std::vector<Token>& tokens) {
  TokenReader r(tokens);
  r.Expect("ALTER", 900);
  r.Expect("TRIGGER", 900);
  std::string schema, name;
  r.QualifiedName(schema, name, 931);
  std::string owner = OwnerOf(s, schema);
  const Token& action = r.Peek();
  UnitOutcome outcome;
  StoredTrigger stored;
  // A trigger that does not exist is reported before the action is looked at, so a wrong action
  // word on an unknown name gives ORA-04080.
  if (!LoadTrigger(s, owner, name, stored)) Raise(4080, {name});
  if (r.Accept("ENABLE") || r.Accept("DISABLE")) {
    r.ExpectEnd();
    // ENABLED or DISABLED is kept in the trigger's own row, apart from the VALID or INVALID of its
    // object row, so switching a trigger on does not compile it.
    SqlStatement q(s.Db(), "UPDATE ora_triggers SET status = ? WHERE owner = ? AND trigger_name = ?");
    q.Bind(1, std::string(action.Is("ENABLE") ? "ENABLED" : "DISABLED")).Bind(2, owner).Bind(3, name).Run();
  } else if (r.Accept("COMPILE")) {
    r.Accept("DEBUG");
    r.ExpectEnd();
    std::vector<CompileError> errors = CompileTrigger(s, stored);
    SaveTriggerErrors(s, owner, name, errors);
    outcome.compiledWithErrors = !errors.empty();
  } else {
    r.Fail(922);
  }
  StoredUnitsChanged();
  return outcome;
}

void DropTableTriggers(Session& s, const std::string& owner, const std::string& table) {
  SqlStatement names(s.Db(), "SELECT owner, trigger_name FROM ora_triggers WHERE table_owner = ? AND table_name = ?");
  names.Bind(1, owner).Bind(2, table);
  // The names are gathered and the query ended first, because the loop below deletes from the
  // table being read. The triggers may belong to other users, so each owner is kept with its name.
  std::vector<std::pair<std::string, std::string>> dropped;
  while (names.Step()) dropped.push_back({names.Text(0), names.Text(1)});
  names.Reset();
  for (const auto& [triggerOwner, name] : dropped)
    for (const char* sql : {"DELETE FROM ora_triggers WHERE owner = ? AND trigger_name = ?",
                            "DELETE FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = 'TRIGGER'",
                            "DELETE FROM ora_errors WHERE owner = ? AND name = ? AND type = 'TRIGGER'"}) {
      SqlStatement q(s.Db(), sql);
      q.Bind(1, triggerOwner).Bind(2, name).Run();
    }
  if (!dropped.empty()) StoredUnitsChanged();
}

void DropUserTriggers(Session& s, const std::string& user) {
  // Takes the triggers the user owns and those others made on the user's tables.
  SqlStatement q(s.Db(), "DELETE FROM ora_triggers WHERE owner = ? OR table_owner = ?");
  q.Bind(1, user).Bind(2, user).Run();
  StoredUnitsChanged();
}

// The order is BEFORE statement triggers, the reading of the rows, then for each row its BEFORE
// triggers, its change and its AFTER triggers, and last the AFTER statement triggers. Returns the
// number of rows changed.
int64_t RunTriggeredChange(Session& s, const SqlTranslation& t, const std::function<void(sqlite3_stmt*)>& bind,
                           const std::function<void(sqlite3_stmt*)>& returned) {
  const RowChangePlan& plan = *t.rowPlan;
  const size_t width = plan.columns.size();
  StatementAction action = t.kind == SqlKind::Insert   ? StatementAction::Insert
                           : t.kind == SqlKind::Update ? StatementAction::Update
                                                       : StatementAction::Delete;
  std::string event = t.kind == SqlKind::Insert ? "INSERT" : t.kind == SqlKind::Update ? "UPDATE" : "DELETE";
  std::vector<std::string> setNames;
  // The leading comma and the one after each name give a text such as ,SAL,COMM, which the
  // UPDATING('column') test searches.
  std::string columns = ",";
  for (size_t k : plan.setColumns) {
    setNames.push_back(plan.columns[k].name);
    columns += plan.columns[k].name + ",";
  }
  std::vector<Trigger> triggers = EnabledTriggers(s, plan.owner, plan.table);
  // The choice is made once, from the statement's kind and set columns, and holds for all its
  // rows.
  triggers.erase(std::remove_if(triggers.begin(), triggers.end(),
                                [&](const Trigger& tr) { return !Fires(tr, t.kind, setNames); }),
                 triggers.end());
  auto fireStatement = [&](bool before) {
    for (const Trigger& tr : triggers)
      if (!tr.row && tr.before == before) Fire(s, tr, event, columns, nullptr, nullptr);
  };
  fireStatement(true);

  // The rows, all read before the first one changes.
  std::vector<std::vector<Value>> rows;
  {
    // The read comes after the BEFORE statement triggers, so it sees what they changed.
    SqlStatement q;
    int rc = q.Prepare(s.Db(), plan.rowsSql);
    if (rc != SQLITE_OK) s.RaiseSqlite(rc);
    bind(q.Handle());
    while ((rc = sqlite3_step(q.Handle())) == SQLITE_ROW) {
      std::vector<Value> row;
      for (int i = 0; i < sqlite3_column_count(q.Handle()); ++i) row.push_back(Value::FromColumn(q.Handle(), i));
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) s.RaiseSqlite(rc, action, plan.sqliteName);
  }

  // Each row's change: the statement's binds first, then the row's values.
  const int firstValue = static_cast<int>(t.params.size()) + 1;
  // Statements are kept by their text. An UPDATE's text varies with the columns that triggers
  // changed, so rows with the same columns share one prepared statement and others get their own.
  std::map<std::string, SqlStatement> statements;
  auto statement = [&](const std::string& sql) -> sqlite3_stmt* {
    SqlStatement& q = statements[sql];
    if (!q) {
      int rc = q.Prepare(s.Db(), sql);
      if (rc != SQLITE_OK) s.RaiseSqlite(rc);
    } else {
      // A used statement must be reset before SQLite accepts new binds for it.
      q.Reset();
    }
    bind(q.Handle());
    return q.Handle();
  };
  // Placeholders are numbered after the statement's own binds: with two of them firstValue is 3,
  // so value 0 is ?3 and value 1 is ?4. The binding loop below uses the same count.
  auto value = [&](size_t n, size_t column) {
    return StoreExpression("?" + std::to_string(firstValue + static_cast<int>(n)), plan.columns[column].type);
  };
  std::string target = QuoteName(plan.sqliteName);
  // RETURNING gives one result row for each row changed, which is what the count and the callback
  // rest on.
  std::string returning = " RETURNING rowid" + plan.returning;
  int64_t count = 0;
  {
    // The table counts as mutating for this block alone, so the AFTER statement triggers that
    // follow it may read the table. A plan for a single row does not mark it.
    Mutating mutating(s, plan.sqliteName, !plan.singleRow);
    for (std::vector<Value>& row : rows) {
      // An INSERT's row holds the column values alone. For the others it is the rowid, the old
      // values and then the set values: with three columns and column 1 being set, row[0] is the
      // rowid, row[1] to row[3] the old values, and row[4] goes to newRow[1].
      std::vector<Value> oldRow(width), newRow(width);
      int64_t rowid = 0;
      if (t.kind == SqlKind::Insert) {
        newRow.assign(row.begin(), row.begin() + static_cast<long>(width));
      } else {
        rowid = row[0].i;
        oldRow.assign(row.begin() + 1, row.begin() + 1 + static_cast<long>(width));
        if (t.kind == SqlKind::Update) {
          newRow = oldRow;
          for (size_t i = 0; i < plan.setColumns.size(); ++i) newRow[plan.setColumns[i]] = row[1 + width + i];
        }
      }
      // A copy from before the triggers run, so that the UPDATE below can tell which columns they
      // changed.
      const std::vector<Value> planned = newRow;
      for (const Trigger& tr : triggers)
        if (tr.row && tr.before) Fire(s, tr, event, columns, &newRow, &oldRow);
      sqlite3_stmt* q = nullptr;
      std::vector<Value> values;
      if (t.kind == SqlKind::Insert) {
        std::string names, places;
        for (size_t c = 0; c < width; ++c) {
          names += (c ? ", " : "") + QuoteName(plan.columns[c].name);
          places += (c ? ", " : "") + value(c, c);
        }
        q = statement("INSERT INTO " + target + " (" + names + ") VALUES (" + places + ")" + returning);
        values = newRow;
      } else if (t.kind == SqlKind::Update) {
        // The columns the statement sets, and those its triggers changed.
        std::string sets;
        for (size_t c = 0; c < width; ++c) {
          bool set = std::find(plan.setColumns.begin(), plan.setColumns.end(), c) != plan.setColumns.end();
          bool changed = newRow[c].kind != planned[c].kind || newRow[c].i != planned[c].i ||
                         newRow[c].d != planned[c].d || newRow[c].s != planned[c].s;
          // A column the statement sets is written even when its value stays the same; another is
          // written when a trigger gave it a different value.
          if (!set && !changed) continue;
          sets += (sets.empty() ? "" : ", ") + QuoteName(plan.columns[c].name) + " = " + value(values.size(), c);
          values.push_back(newRow[c]);
        }
        // The rowid takes the placeholder after the last set value. With one statement bind and
        // two set columns, the values are ?2 and ?3 and the rowid is ?4.
        q = statement("UPDATE " + target + " SET " + sets + " WHERE rowid = ?" +
                      std::to_string(firstValue + static_cast<int>(values.size())) + returning);
        values.push_back(Value::OfInt(rowid));
      } else {
        q = statement("DELETE FROM " + target + " WHERE rowid = ?" + std::to_string(firstValue) + returning);
        values.push_back(Value::OfInt(rowid));
      }
      for (size_t i = 0; i < values.size(); ++i) values[i].BindTo(q, firstValue + static_cast<int>(i));
      int rc;
      // The statement is stepped to its end, handing each returned row to the caller's callback.
      while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        ++count;
        returned(q);
      }
      // A failed change stops here, before this row's AFTER triggers and before the rows that
      // follow.
      if (rc != SQLITE_DONE) s.RaiseSqlite(rc, action, plan.sqliteName, setNames);
      // These triggers get the new row as the BEFORE triggers left it, and cannot change it.
      for (const Trigger& tr : triggers)
        if (tr.row && !tr.before) Fire(s, tr, event, columns, &newRow, &oldRow);
    }
  }
  fireStatement(false);
  return count;
}

// Refuses a statement that names a table whose row triggers are running, since a trigger would see
// it half changed. The names compared are those the tables have in SQLite, as Mutating stores
// them.
void CheckMutating(Session& s, const SqlTranslation& t) {
  for (const std::string& table : t.tables)
    if (std::find(s.MutatingTables().begin(), s.MutatingTables().end(), table) != s.MutatingTables().end())
      Raise(4091, {table});
}

}  // namespace ocisub
