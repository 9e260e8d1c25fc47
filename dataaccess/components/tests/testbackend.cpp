// The tests' back end: an in-memory server with a small SQL dialect.
#include "dataaccess/components/tests/testbackend.h"

#include "platform/win32.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dataaccess/components/connectdialog.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/store/blob.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/store/fielddesc.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"

using namespace tarnel::dataaccess;

// Implements a database in memory, so that the component layers can be tested without a real
// server. A statement's text is split into tokens, parsed into a TTestStatement and run by
// TTestServer against tables of variants. Between the components and that server stand a
// connection, a command that turns named parameters into markers and keeps the result, and a
// record set that copies the result's rows in blocks. A TTestServer must exist before a connection
// is used, since connections reach it through a global pointer. Connecting, transactions,
// preparing and executing are written to its log for the tests to compare.
IMPLEMENT_CLASS(TTestConnection)
IMPLEMENT_CLASS(TTestCommand)
IMPLEMENT_PUBLISHED_CLASS(TTestDAConnection) {
  p.Property("Username", &TTestDAConnection::Username, &TTestDAConnection::SetUsername);
  p.Property("Password", &TTestDAConnection::Password, &TTestDAConnection::SetPassword);
  p.Property("Server", &TTestDAConnection::Server, &TTestDAConnection::SetServer);
  p.Property("AutoCommit", &TTestDAConnection::AutoCommit, &TTestDAConnection::SetAutoCommit).Default(true);
  p.Redeclare("LoginPrompt").Default(true);
  p.Property("ConnectDialog", &TTestDAConnection::ConnectDialog, &TTestDAConnection::SetConnectDialog);
  p.Event("OnError", &TTestDAConnection::OnError);
}
IMPLEMENT_PUBLISHED_CLASS(TTestSQL) {
  p.Property("Connection", &TTestSQL::Connection, &TTestSQL::SetConnection);
  p.Property("ParamCheck", &TTestSQL::ParamCheck, &TTestSQL::SetParamCheck).Default(true);
  p.Property("SQL", &TTestSQL::SQL, &TTestSQL::SetSQL);
  p.Property("AutoCommit", &TTestSQL::AutoCommit, &TTestSQL::SetAutoCommit).Default(false);
  p.Property("Debug", &TTestSQL::Debug, &TTestSQL::SetDebug).Default(false);
  p.Property("Params", &TTestSQL::Params, &TTestSQL::SetParams).Stored(false);
  p.Property("Macros", &TTestSQL::Macros, &TTestSQL::SetMacros).Stored(false);
  p.Event("AfterExecute", &TTestSQL::AfterExecute);
}
IMPLEMENT_CLASS(TTestMonitor)
IMPLEMENT_CLASS(TTestRecordSet)
IMPLEMENT_PUBLISHED_CLASS(TTestDataSet) {
  p.Property("Connection", &TTestDataSet::Connection, &TTestDataSet::SetConnection);
  p.Property("SQL", &TTestDataSet::SQL, &TTestDataSet::SetSQL);
  p.Property("Params", &TTestDataSet::Params, &TTestDataSet::SetParams).Stored(false);
  p.Property("Macros", &TTestDataSet::Macros, &TTestDataSet::SetMacros).Stored(false);
  p.Property("ParamCheck", &TTestDataSet::ParamCheck, &TTestDataSet::SetParamCheck).Default(true);
  p.Property("FetchRows", &TTestDataSet::FetchRows, &TTestDataSet::SetFetchRows).Default(25);
  p.Property("FetchAll", &TTestDataSet::FetchAll, &TTestDataSet::SetFetchAll).Default(false);
  p.Property("Debug", &TTestDataSet::Debug, &TTestDataSet::SetDebug).Default(false);
  p.Property("AutoCommit", &TTestDataSet::AutoCommit, &TTestDataSet::SetAutoCommit).Default(true);
  p.Property("ReadOnly", &TTestDataSet::ReadOnly, &TTestDataSet::SetReadOnly).Default(false);
  p.Property("UniDirectional", &TTestDataSet::UniDirectional, &TTestDataSet::SetUniDirectional).Default(false);
  p.Property("RefreshOptions", &TTestDataSet::RefreshOptions, &TTestDataSet::SetRefreshOptions)
      .Default(TRefreshOptions{});
  p.Property("UpdateObject", &TTestDataSet::UpdateObject, &TTestDataSet::SetUpdateObject);
  p.Property("FilterSQL", &TTestDataSet::FilterSQL, &TTestDataSet::SetFilterSQL);
  p.Property("MasterSource", &TTestDataSet::MasterSource, &TTestDataSet::SetMasterSource);
  p.Property("MasterFields", &TTestDataSet::MasterFields, &TTestDataSet::SetMasterFields);
  p.Property("DetailFields", &TTestDataSet::DetailFields, &TTestDataSet::SetDetailFields);
  p.Event("AfterExecute", &TTestDataSet::AfterExecute);
  p.Event("BeforeUpdateExecute", &TTestDataSet::BeforeUpdateExecute);
  p.Event("AfterUpdateExecute", &TTestDataSet::AfterUpdateExecute);
}
IMPLEMENT_PUBLISHED_CLASS(TTestUpdateSQL) {
  p.Property("ModifySQL", &TTestUpdateSQL::ModifySQL, &TTestUpdateSQL::SetModifySQL);
  p.Property("InsertSQL", &TTestUpdateSQL::InsertSQL, &TTestUpdateSQL::SetInsertSQL);
  p.Property("DeleteSQL", &TTestUpdateSQL::DeleteSQL, &TTestUpdateSQL::SetDeleteSQL);
  p.Property("RefreshSQL", &TTestUpdateSQL::RefreshSQL, &TTestUpdateSQL::SetRefreshSQL);
}
IMPLEMENT_CLASS(TTestDataModule)

namespace {

// Not owned. The server created last is the current one, and its destructor clears the pointer
// only if it still points to that server.
TTestServer* gServer = nullptr;
// Not owned. Unlike the server, the first monitor created keeps the place until it is destroyed;
// monitors that already exist then do not move up.
TTestMonitor* gMonitor = nullptr;

std::string Upper(std::string s) {
  // std::toupper is defined only for values of unsigned char and EOF, so a byte of a UTF-8
  // sequence must not arrive as a negative number.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Writes a value for the log, not for SQL: a quote inside a string is not doubled and binary data
// shows only as a fixed word.
std::string ValueText(const Variant& v) {
  if (VarIsNull(v) || VarIsEmpty(v)) return "NULL";
  if (VarIsStr(v)) return "'" + VarToStr(v) + "'";
  if (VarIsArray(v)) return "<bytes>";
  return VarToStr(v);
}

// --- The dialect ----------------------------------------------------------------------

enum class TTok { End, Ident, Quoted, Number, String, Marker, Symbol };

struct TToken {
  TTok Kind = TTok::End;
  std::string Text;
};

std::vector<TToken> Tokenize(const std::string& sql) {
  std::vector<TToken> tokens;
  size_t i = 0;
  // The lambda sees the current i and reports it counted from 1. For the four characters 'abc with
  // no closing quote, i has reached 4 and the message says 5; an unclosed name is reported at its
  // opening quote.
  auto fail = [&](const std::string& what) {
    throw EDAError(kErrSyntax, "Syntax error at " + std::to_string(i + 1) + ": " + what);
  };
  while (i < sql.size()) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (std::isalpha(c) || c == '_') {
      size_t start = i;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$')) ++i;
      tokens.push_back({TTok::Ident, sql.substr(start, i - start)});
    } else if (std::isdigit(c)) {
      // A number has no sign in this dialect, so a minus ends in the error below and negative
      // values have to come in as parameters.
      size_t start = i;
      while (i < sql.size() && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      tokens.push_back({TTok::Number, sql.substr(start, i - start)});
    } else if (c == '\'') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= sql.size()) fail("unclosed string");
        if (sql[i] == '\'') {
          // Two quotes in a row stand for one inside the string: 'it''s' gives it's. Any other
          // quote ends the string.
          if (i + 1 < sql.size() && sql[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += sql[i++];
      }
      tokens.push_back({TTok::String, text});
    } else if (c == '"') {
      // A quoted name runs to the next double quote; there is no way to write that character
      // inside one.
      size_t close = sql.find('"', i + 1);
      if (close == std::string::npos) fail("unclosed name");
      tokens.push_back({TTok::Quoted, sql.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (c == '?') {
      tokens.push_back({TTok::Marker, "?"});
      ++i;
    } else if (std::strchr("=,()*;", c)) {
      tokens.push_back({TTok::Symbol, std::string(1, static_cast<char>(c))});
      ++i;
    } else {
      fail(std::string("unexpected '") + static_cast<char>(c) + "'");
    }
  }
  // The default token is End. It matches no keyword, symbol or name, so the parser can look at the
  // current token without checking for the end of the list.
  tokens.push_back({});
  return tokens;
}

} // namespace

// A value in a statement that is either known from the text or filled in when the statement runs.
// Literal counts only while Marker is negative.
struct TValueRef {
  int Marker = -1;  // index of the "?" marker, or -1 for a literal
  Variant Literal;
};

// One test on a column: either IS NULL, where Value is not looked at, or equality with Value.
struct TCondition {
  std::string Column;
  bool IsNull = false;
  TValueRef Value;
};

// One shape for all four kinds of statement. Columns and Values belong together by index in Insert
// and Update; Select fills only Columns, or leaves them empty and sets Star. An empty Where
// accepts all rows.
struct TTestStatement {
  enum Kind { Select, Insert, Update, Delete } Kind = Select;
  std::string Table;
  bool Star = false;
  std::vector<std::string> Columns;
  std::vector<TValueRef> Values;
  std::vector<int> Into;  // markers receiving the first row's columns
  std::vector<TCondition> Where;
  int Markers = 0;
};

namespace {

// Parses by looking at one token at a time. Keyword and Symbol move on only when they match, so
// they serve both as tests for optional parts and, inside Expect, as demands.
class TStatementParser {
public:
  explicit TStatementParser(const std::string& sql) : FTokens(Tokenize(sql)) {}

  TTestStatement Parse() {
    TTestStatement st;
    if (Keyword("SELECT")) {
      st.Kind = TTestStatement::Select;
      if (Symbol("*"))
        st.Star = true;
      else
        st.Columns = NameList();
      if (Keyword("INTO")) {
        do {
          Expect(FTokens[FPos].Kind == TTok::Marker, "a marker after INTO");
          ++FPos;
          // Markers are numbered in the order they stand in the text. In SELECT NAME INTO ? FROM T
          // WHERE ID = ? the target is marker 0 and the condition uses marker 1, which is the
          // order in which the command supplies its values.
          st.Into.push_back(FMarkers++);
        } while (Symbol(","));
      }
      Expect(Keyword("FROM"), "FROM");
      st.Table = Name();
      Where(st);
      // FOR UPDATE is accepted and leaves no trace in the statement, so it locks nothing.
      if (Keyword("FOR")) Expect(Keyword("UPDATE"), "UPDATE after FOR");
    } else if (Keyword("INSERT")) {
      st.Kind = TTestStatement::Insert;
      Expect(Keyword("INTO"), "INTO");
      st.Table = Name();
      Expect(Symbol("("), "(");
      st.Columns = NameList();
      Expect(Symbol(")"), ")");
      Expect(Keyword("VALUES"), "VALUES");
      Expect(Symbol("("), "(");
      do st.Values.push_back(Value());
      while (Symbol(","));
      Expect(Symbol(")"), ")");
    } else if (Keyword("UPDATE")) {
      st.Kind = TTestStatement::Update;
      st.Table = Name();
      Expect(Keyword("SET"), "SET");
      do {
        st.Columns.push_back(Name());
        Expect(Symbol("="), "=");
        st.Values.push_back(Value());
      } while (Symbol(","));
      Where(st);
    } else if (Keyword("DELETE")) {
      st.Kind = TTestStatement::Delete;
      Expect(Keyword("FROM"), "FROM");
      st.Table = Name();
      Where(st);
    } else {
      Fail("a statement");
    }
    // The closing semicolon is optional, so the answer is ignored.
    Symbol(";");
    Expect(FTokens[FPos].Kind == TTok::End, "the end of the statement");
    st.Markers = FMarkers;
    return st;
  }

private:
  [[noreturn]] void Fail(const std::string& expected) {
    throw EDAError(kErrSyntax, "Syntax error: expected " + expected + " at '" + FTokens[FPos].Text + "'");
  }
  void Expect(bool ok, const std::string& expected) {
    if (!ok) Fail(expected);
  }
  // The word has to be passed in capitals, since only the token is converted. Quoted names are a
  // different kind of token and are not taken for keywords.
  bool Keyword(const char* word) {
    if (FTokens[FPos].Kind == TTok::Ident && Upper(FTokens[FPos].Text) == word) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool Symbol(const char* symbol) {
    if (FTokens[FPos].Kind == TTok::Symbol && FTokens[FPos].Text == symbol) {
      ++FPos;
      return true;
    }
    return false;
  }
  // Plain names are turned to capitals and quoted ones kept as written. A table stored as T is
  // therefore found by t and by "T", but not by "t".
  std::string Name() {
    const TToken& t = FTokens[FPos];
    if (t.Kind == TTok::Ident) {
      ++FPos;
      return Upper(t.Text);
    }
    if (t.Kind == TTok::Quoted) {
      ++FPos;
      return t.Text;
    }
    Fail("a name");
  }
  std::vector<std::string> NameList() {
    std::vector<std::string> names;
    do names.push_back(Name());
    while (Symbol(","));
    return names;
  }
  TValueRef Value() {
    const TToken& t = FTokens[FPos++];
    switch (t.Kind) {
      case TTok::Marker: return {FMarkers++, Variant()};
      case TTok::Number:
        return {-1, t.Text.find('.') != std::string::npos ? Variant(std::stod(t.Text)) : Variant(std::stoi(t.Text))};
      case TTok::String: return {-1, Variant(t.Text)};
      case TTok::Ident:
        if (Upper(t.Text) == "NULL") return {-1, Null()};
        [[fallthrough]];
      // The position was already moved past the token, so it goes back one step to let the message
      // name the token that did not fit.
      default: --FPos; Fail("a value");
    }
  }
  // Conditions can be joined by AND only, and a row has to meet all of them. Without the keyword
  // the list stays empty.
  void Where(TTestStatement& st) {
    if (!Keyword("WHERE")) return;
    do {
      TCondition cond;
      cond.Column = Name();
      if (Keyword("IS")) {
        Expect(Keyword("NULL"), "NULL after IS");
        cond.IsNull = true;
      } else {
        Expect(Symbol("="), "=");
        cond.Value = Value();
      }
      st.Where.push_back(cond);
    } while (Keyword("AND"));
  }

  std::vector<TToken> FTokens;
  size_t FPos = 0;
  int FMarkers = 0;
};

// Gives the value to compare or store. A marker beyond the supplied values and a value never set
// both count as null.
Variant Resolve(const TValueRef& ref, const std::vector<Variant>& values) {
  if (ref.Marker < 0) return ref.Literal;
  if (ref.Marker >= static_cast<int>(values.size())) return Null();
  const Variant& v = values[static_cast<size_t>(ref.Marker)];
  return VarIsEmpty(v) ? Null() : v;
}

// As in SQL, null equals nothing, not even another null, so rows with nulls are found only through
// IS NULL. Values whose types cannot be compared are compared as text instead of failing the
// statement.
bool Equal(const Variant& a, const Variant& b) {
  if (VarIsNull(a) || VarIsEmpty(a) || VarIsNull(b) || VarIsEmpty(b)) return false;
  try {
    return VarCompareValue(a, b) == vrEqual;
  } catch (const Exception&) {
    return VarToStr(a) == VarToStr(b);
  }
}

} // namespace

// The comparison is exact, which relies on the parser having turned plain names into capitals.
// Returns -1 when there is no such column.
int TTestTable::ColumnIndex(const std::string& name) const {
  for (size_t i = 0; i < Columns.size(); ++i)
    if (Columns[i].Name == name) return static_cast<int>(i);
  return -1;
}

// --- TTestServer ------------------------------------------------------------------------

TTestServer::TTestServer() { gServer = this; }

TTestServer::~TTestServer() {
  if (gServer == this) gServer = nullptr;
}

TTestServer* TTestServer::Current() { return gServer; }

// Without a current server the line is dropped, so monitors can log at any time.
void TestLog(const std::string& line) {
  if (gServer) gServer->Log.push_back(line);
}

void TTestServer::AddTable(const std::string& name, std::vector<TTestColumn> columns) {
  Tables[name].Columns = std::move(columns);
}

// The values must follow the order and number of the table's columns, because rows are read by
// column index. Neither that nor the text length is checked here.
void TTestServer::AddRow(const std::string& table, std::vector<Variant> values) {
  Table(table).Rows.push_back(std::move(values));
}

// The reference points into Tables and must not be kept across a rollback or disconnect, which may
// replace all tables by the snapshot.
TTestTable& TTestServer::Table(const std::string& name) {
  auto it = Tables.find(name);
  if (it == Tables.end()) throw EDAError(kErrNoTable, "Table " + name + " does not exist");
  return it->second;
}

// An empty list means that the statement returns no rows, which is how Prepare tells queries from
// the rest. The table is looked up before that, so an INSERT into a missing table already fails
// when it is prepared.
std::vector<TTestColumn> TTestServer::Describe(const std::string& sql) {
  TTestStatement st = TStatementParser(sql).Parse();
  TTestTable& table = Table(st.Table);
  if (st.Kind != TTestStatement::Select || !st.Into.empty()) return {};
  if (st.Star) return table.Columns;
  std::vector<TTestColumn> columns;
  for (const std::string& name : st.Columns) {
    int i = table.ColumnIndex(name);
    if (i < 0) throw EDAError(kErrNoColumn, "Column " + name + " does not exist");
    columns.push_back(table.Columns[static_cast<size_t>(i)]);
  }
  return columns;
}

TTestResult TTestServer::Run(const std::string& sql, const std::vector<Variant>& values) {
  if (!FailOn.empty() && sql.find(FailOn) != std::string::npos) {
    // The injected failure happens once: the pattern is cleared before the throw, so a repeated
    // attempt goes through. The pattern is searched in the server's form of the text, where
    // scanned parameters have become question marks.
    FailOn.clear();
    throw EDAError(kErrInjected, "Injected failure of: " + sql);
  }
  TTestStatement st = TStatementParser(sql).Parse();
  TTestTable& table = Table(st.Table);
  auto column = [&](const std::string& name) {
    int i = table.ColumnIndex(name);
    if (i < 0) throw EDAError(kErrNoColumn, "Column " + name + " does not exist");
    return static_cast<size_t>(i);
  };
  // Text columns hold Size characters, however many bytes they take.
  auto store = [&](std::vector<Variant>& row, size_t i, const Variant& value) {
    const TTestColumn& c = table.Columns[i];
    if (c.DataType == dtString && VarIsStr(value)) {
      // Characters are counted, not bytes: Київ takes eight bytes in UTF-8 and counts as four.
      const size_t chars = Utf8Length(VarToStr(value));
      if (chars > c.Size)
        throw EDAError(kErrValueTooLarge, "Value too large for column " + c.Name + " (actual: " +
                                              std::to_string(chars) + ", maximum: " + std::to_string(c.Size) + ")");
    }
    row[i] = value;
  };
  auto matches = [&](const std::vector<Variant>& row) {
    for (const TCondition& c : st.Where) {
      const Variant& v = row[column(c.Column)];
      // For IS NULL the row fails when the column holds a value; otherwise it fails when the
      // values are not equal. The first failed condition settles the row.
      if (c.IsNull ? !(VarIsNull(v) || VarIsEmpty(v)) : !Equal(v, Resolve(c.Value, values))) return false;
    }
    return true;
  };
  TTestResult result;
  switch (st.Kind) {
    case TTestStatement::Select: {
      // Holds the indexes of the wanted columns in the order of the statement, so the column
      // descriptions and the values of each row stay in step.
      std::vector<size_t> picked;
      if (st.Star)
        for (size_t i = 0; i < table.Columns.size(); ++i) picked.push_back(i);
      else
        for (const std::string& name : st.Columns) picked.push_back(column(name));
      for (size_t i : picked) result.Columns.push_back(table.Columns[i]);
      for (const auto& row : table.Rows) {
        if (!matches(row)) continue;
        std::vector<Variant> out;
        for (size_t i : picked) out.push_back(row[i]);
        result.Rows.push_back(std::move(out));
      }
      // SELECT INTO hands the first matching row to the markers and fails when there is none. Rows
      // and columns are then cleared, so the result looks like that of a statement without rows,
      // while one row is reported as affected.
      if (!st.Into.empty()) {
        if (result.Rows.empty()) throw EDAError(kErrNoColumn, "No row for SELECT INTO");
        for (size_t i = 0; i < st.Into.size() && i < picked.size(); ++i)
          result.Outputs.push_back({st.Into[i], result.Rows[0][i]});
        result.RowsAffected = 1;
        result.Columns.clear();
        result.Rows.clear();
      } else {
        result.RowsAffected = static_cast<int>(result.Rows.size());
      }
      break;
    }
    case TTestStatement::Insert: {
      // Starts with nulls, so columns the statement does not name end up null.
      std::vector<Variant> row(table.Columns.size(), Null());
      for (size_t i = 0; i < st.Columns.size() && i < st.Values.size(); ++i)
        store(row, column(st.Columns[i]), Resolve(st.Values[i], values));
      table.Rows.push_back(std::move(row));
      result.RowsAffected = 1;
      break;
    }
    case TTestStatement::Update:
      for (auto& row : table.Rows) {
        if (!matches(row)) continue;
        // All or nothing: the row changes only when every value fits.
        std::vector<Variant> changed = row;
        for (size_t i = 0; i < st.Columns.size(); ++i) store(changed, column(st.Columns[i]), Resolve(st.Values[i], values));
        row = std::move(changed);
        ++result.RowsAffected;
      }
      break;
    case TTestStatement::Delete: {
      auto& rows = table.Rows;
      size_t before = rows.size();
      // The same test that selects rows decides here which ones go; the count comes from the size
      // before and after.
      std::erase_if(rows, matches);
      result.RowsAffected = static_cast<int>(before - rows.size());
      break;
    }
  }
  return result;
}

// --- TTestConnection ----------------------------------------------------------------------

TTestConnection::TTestConnection() { FAutoCommit = true; }

TTestConnection::~TTestConnection() = default;

// The server is looked up on each call instead of being stored, so a connection always talks to
// the current one.
TTestServer& TTestConnection::Server() const {
  if (!gServer) throw Exception("No test server");
  return *gServer;
}

// Gives the error handler a chance to decide: if it clears fail, Abort is called instead of
// throwing the error. Callers count on control not coming back; Connect, for instance, would
// otherwise go on to mark a refused logon as connected.
void TTestConnection::RaiseError(int code, const std::string& message) {
  EDAError e(code, message);
  bool fail = true;
  if (FOnError) FOnError(e, fail);
  if (!fail) Abort();
  throw e;
}

// Both cases carry the code that IsConnectionLostError recognises, so the components treat a
// missing session like a broken one.
void TTestConnection::Check() {
  if (Server().Lost) RaiseError(kErrConnectionLost, "Connection to the server was lost");
  if (!FConnected) RaiseError(kErrConnectionLost, "Not connected");
}

void TTestConnection::Connect(const std::string&) {
  // Logged before the checks, so failed attempts show up in the log too.
  Server().Log.push_back("connect " + FUsername + "@" + FServer);
  if (Server().Lost) RaiseError(kErrConnectionLost, "Connection to the server was lost");
  // A server without a password accepts any.
  if (!Server().Password.empty() && FPassword != Server().Password)
    RaiseError(kErrLogon, "Invalid user name or password for " + FUsername);
  FConnected = true;
}

// Does not call Check, so a session can be closed even when the server is lost.
void TTestConnection::Disconnect() {
  Server().Log.push_back("disconnect");
  FConnected = false;
  if (FSnapshot) {
    // An open transaction ends with the session, unchanged.
    Server().Tables = std::move(*FSnapshot);
    FSnapshot.reset();
  }
}

void TTestConnection::StartTransaction() {
  Server().Log.push_back("start transaction");
  Check();
  // The snapshot is a full copy of the tables. A second start keeps the first copy, so a rollback
  // returns to the state before the first one.
  if (!FSnapshot) FSnapshot = Server().Tables;
}

void TTestConnection::Commit() {
  Server().Log.push_back("commit");
  Check();
  // Changes go straight into the server's tables, so a commit only has to drop the way back.
  FSnapshot.reset();
}

void TTestConnection::Rollback() {
  Server().Log.push_back("rollback");
  Check();
  if (FSnapshot) {
    Server().Tables = std::move(*FSnapshot);
    FSnapshot.reset();
  }
}

// Called after a successful execute. With auto-commit the snapshot goes, so a later rollback finds
// nothing to restore; no commit is logged for this.
void TTestConnection::StatementDone() {
  if (FAutoCommit)
    FSnapshot.reset();
}

bool TTestConnection::SetCallbackProp(int prop, const std::any& value) {
  if (prop == cbOnError) {
    FOnError = CallbackAs<TErrorProc>(prop, value);
    return true;
  }
  return TCRConnection::SetCallbackProp(prop, value);
}

TCRCommand* TTestConnection::CreateCommand() {
  auto* command = new TTestCommand;
  command->SetConnection(this);
  return command;
}

TCRRecordSet* TTestConnection::CreateRecordSet() {
  auto* recordSet = new TTestRecordSet;
  recordSet->SetConnection(this);
  return recordSet;
}

// --- TTestCommand ---------------------------------------------------------------------------

TTestCommand::TTestCommand() : FScanParams(gServer && gServer->CommandsScan) {}

TTestCommand::~TTestCommand() = default;

TTestConnection& TTestCommand::Connection() const {
  auto* connection = dynamic_cast<TTestConnection*>(FConnection);
  if (!connection) throw Exception("The command has no test connection");
  return *connection;
}

bool TTestCommand::SetProp(int prop, const Variant& value) {
  if (prop == prScanParams) {
    FScanParams = value.AsBoolean();
    // Setting the same text again repeats the scan under the new setting and rebuilds the server's
    // text and the markers.
    SetSQL(FSQL);
    return true;
  }
  return TCRCommand::SetProp(prop, value);
}

bool TTestCommand::GetProp(int prop, Variant& value) {
  switch (prop) {
    case prScanParams: value = FScanParams; return true;
    // While a query is read in blocks this is the number of rows fetched so far; otherwise it is
    // the number the last execute affected.
    case prRowsProcessed: value = RowsFetched > 0 ? RowsFetched : FRowsProcessed; return true;
    default: return TCRCommand::GetProp(prop, value);
  }
}

void TTestCommand::SetSQL(const std::string& value) {
  // A different text releases the statement held so far; setting the same text again does not.
  if (value != FSQL && FCursorState != curInactive) UnPrepare();
  TCRCommand::SetSQL(value);
  FServerSQL = value;
  FMarkers.clear();
  // Without scanning the text goes to the server as it is, and the parameter descriptors are left
  // for the caller to manage.
  if (!FScanParams) return;
  // ":name" outside quotes becomes "?"; one descriptor per name, existing
  // ones kept with their values.
  std::string sql;
  for (size_t i = 0; i < value.size();) {
    char c = value[i];
    if (c == '\'' || c == '"') {
      size_t close = value.find(c, i + 1);
      // Quoted parts are copied whole, and an unclosed one runs to the end. A doubled quote needs
      // no special case: 'a'':b' is simply copied as two quoted parts, so :b is not taken for a
      // parameter.
      size_t end = close == std::string::npos ? value.size() : close + 1;
      sql.append(value, i, end - i);
      i = end;
    } else if (c == ':' && i + 1 < value.size() &&
               (std::isalnum(static_cast<unsigned char>(value[i + 1])) || value[i + 1] == '_')) {
      size_t start = ++i;
      while (i < value.size() && (std::isalnum(static_cast<unsigned char>(value[i])) || value[i] == '_')) ++i;
      // One entry for each question mark, repeats included. A = :x AND B = :X becomes A = ? AND B
      // = ? with the markers X and X, but only one descriptor.
      FMarkers.push_back(Upper(value.substr(start, i - start)));
      sql += '?';
    } else {
      sql += c;
      ++i;
    }
  }
  FServerSQL = sql;
  std::vector<std::string> names;
  for (const std::string& name : FMarkers)
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  struct TKept {
    std::string Name;
    uint16_t DataType;
    TParamType ParamType;
    Variant Value;
  };
  // The values are copied out first because the descriptors are cleared before the new ones are
  // made.
  std::vector<TKept> kept;
  for (int i = 0; i < GetParamCount(); ++i) {
    Variant v;
    GetParam(i)->GetValue(v);
    kept.push_back({Upper(GetParam(i)->GetName()), GetParam(i)->GetDataType(), GetParam(i)->GetParamType(), v});
  }
  Params().Clear();
  for (const std::string& name : names) {
    TParamDesc* desc = AddParam();
    desc->SetName(name);
    // A new name starts as an input parameter. If a descriptor of that name existed, its type,
    // direction and value replace this below.
    desc->SetParamType(ptInput);
    for (const TKept& k : kept)
      if (k.Name == name) {
        desc->SetDataType(k.DataType);
        desc->SetParamType(k.ParamType);
        desc->SetValue(k.Value);
      }
  }
}

// Returns the values in the order of the question marks, so a name used twice appears twice.
// Without scanning, the descriptors are taken by position.
std::vector<Variant> TTestCommand::MarkerValues() {
  std::vector<Variant> values;
  auto valueOf = [](TParamDesc* desc) {
    Variant v;
    desc->GetValue(v);
    // Plain values are returned as they are. A reference stands for an object, which is reduced to
    // null, to the text of a blob, or to a fixed word for other objects.
    if (v.VType() != varByRef) return v;
    if (desc->GetNull()) return Null();
    if (auto* blob = dynamic_cast<TBlob*>(desc->GetObjectRef())) return Variant(blob->GetAsString());
    return Variant("<object>");
  };
  if (FScanParams) {
    for (const std::string& name : FMarkers) {
      // Stays empty if no descriptor has the name; Resolve then treats it as null.
      Variant v;
      for (int i = 0; i < GetParamCount(); ++i)
        if (Upper(GetParam(i)->GetName()) == name) v = valueOf(GetParam(i));
      values.push_back(v);
    }
  } else {
    for (int i = 0; i < GetParamCount(); ++i) values.push_back(valueOf(GetParam(i)));
  }
  return values;
}

void TTestCommand::Prepare() {
  if (GetPrepared()) return;
  TTestConnection& connection = Connection();
  connection.Server().Log.push_back("prepare " + FServerSQL);
  connection.Check();
  try {
    // Describing parses the statement and looks up its table, and the columns of a query, so such
    // mistakes come out before anything is executed.
    FIsQuery = !connection.Server().Describe(FServerSQL).empty();
  } catch (EDAError& e) {
    // Server errors are raised again through the connection, so that its error handler sees them.
    connection.RaiseError(e.ErrorCode(), e.Message());
  }
  FCursorState = curPrepared;
}

// The state is reset before the hook is called, so the hook finds the command already released.
void TTestCommand::UnPrepare() {
  FCursorState = curInactive;
  FIsQuery = false;
  if (OnUnPrepare) OnUnPrepare();
}

void TTestCommand::Execute(int iterations) { Run(iterations, true); }

// With notify false the after-execute event is left to the caller. The record set uses this to
// raise the event itself once the first rows are there.
void TTestCommand::Run(int iterations, bool notify) {
  TTestConnection& connection = Connection();
  auto done = [&](bool result) {
    if (notify) DoAfterExecute(result);
  };
  if (!GetPrepared()) Prepare();
  std::vector<Variant> values = MarkerValues();
  std::string line = "execute " + FServerSQL;
  if (!values.empty()) {
    line += " [";
    for (size_t i = 0; i < values.size(); ++i) line += (i ? ", " : "") + ValueText(values[i]);
    line += "]";
  }
  connection.Server().Log.push_back(line);
  try {
    connection.Check();
  } catch (...) {
    done(false);
    throw;
  }
  // The failure is carried out of the catch block so that the after-execute event comes first and
  // the error handler second, both with the server's exception already finished.
  std::optional<std::pair<int, std::string>> failure;
  try {
    FResult = TTestResult();
    for (int i = 0; i < iterations; ++i) {
      TTestResult r = connection.Server().Run(FServerSQL, values);
      // Affected rows add up over the iterations, while columns, rows and outputs are those of the
      // last one. Three updates of two rows each report 6.
      FResult.RowsAffected += r.RowsAffected;
      FResult.Columns = std::move(r.Columns);
      FResult.Rows = std::move(r.Rows);
      FResult.Outputs = std::move(r.Outputs);
    }
  } catch (EDAError& e) {
    failure = {e.ErrorCode(), e.Message()};
  }
  if (failure) {
    done(false);
    connection.RaiseError(failure->first, failure->second);
  }
  for (const auto& [marker, value] : FResult.Outputs) {
    TParamDesc* desc = nullptr;
    // An output's marker leads to its name and from there to the descriptor. For SELECT NAME INTO
    // :N FROM T WHERE ID = :ID the markers are N and ID, so output 0 is stored in N. Without
    // scanning the marker is the descriptor's position.
    if (FScanParams && marker < static_cast<int>(FMarkers.size())) {
      for (int i = 0; i < GetParamCount(); ++i)
        if (Upper(GetParam(i)->GetName()) == FMarkers[static_cast<size_t>(marker)]) desc = GetParam(i);
    } else if (marker < GetParamCount()) {
      desc = GetParam(marker);
    }
    if (desc) desc->SetValue(value);
  }
  FRowsProcessed = FResult.RowsAffected;
  // Cleared because a count left from an earlier fetch would hide the affected rows in
  // prRowsProcessed.
  RowsFetched = 0;
  FCursorState = curExecuted;
  connection.StatementDone();
  // Comes last, so a handler finds the outputs, the row count and the executed state already in
  // place.
  done(true);
}

// --- Components -----------------------------------------------------------------------------

TTestDAConnection::TTestDAConnection(TComponent* owner) : TCustomDAConnection(owner) { CreateCRConnection(); }

TTestDAConnection::~TTestDAConnection() {
  // Disconnects here: the base destructor cannot reach this class's
  // overrides.
  try {
    Disconnect();
  } catch (...) {
    // An exception must not leave a destructor, so it goes to the application's handler.
    ApplicationHandleException(this);
  }
}

void TTestDAConnection::CreateCRConnection() { SetCRConnection(new TTestConnection); }

bool TTestDAConnection::IsConnectionLostError(EDAError& e) { return e.ErrorCode() == kErrConnectionLost; }

TDASQLMonitorClass TTestDAConnection::GetSQLMonitorClass() const { return &TTestMonitor::StaticClass(); }

TTestSQL::TTestSQL(TComponent* owner) : TCustomDASQL(owner) {}

TTestSQL::~TTestSQL() = default;

// Null while no monitor exists.
TCustomDASQLMonitor* TTestMonitorMeta::GetMonitorInstance() const { return gMonitor; }

TTestMonitor::TTestMonitor(TComponent* owner) : TCustomDASQLMonitor(owner) {
  if (!gMonitor) gMonitor = this;
}

TTestMonitor::~TTestMonitor() {
  if (gMonitor == this) gMonitor = nullptr;
}

namespace {
const char* PhaseText(TTracePhase phase) { return phase == TTracePhase::Before ? "before" : "after"; }
} // namespace

void TTestMonitor::SQLPrepare(TComponent* sender, const std::string& sql, TDAParams* params, int& eventNo,
                              TTracePhase phase) {
  // Logged before the base class runs, so the line stands ahead of anything the report itself
  // causes.
  TestLog(std::string("monitor ") + PhaseText(phase) + " Prepare");
  TCustomDASQLMonitor::SQLPrepare(sender, sql, params, eventNo, phase);
}

void TTestMonitor::SQLExecute(TComponent* sender, const std::string& sql, TDAParams* params,
                              const std::string& caption, int& eventNo, TTracePhase phase) {
  TestLog(std::string("monitor ") + PhaseText(phase) + " " + (caption.empty() ? "Execute" : caption));
  TCustomDASQLMonitor::SQLExecute(sender, sql, params, caption, eventNo, phase);
}

void TTestMonitor::ConnectionEvent(TComponent* connection, int eventType, int& eventNo, TTracePhase phase) {
  // Indexed directly by the event type, which must lie between 0 and 5. The first two places have
  // no name here.
  static const char* const kNames[] = {"", "", "Connect", "Disconnect", "Commit", "Rollback"};
  TestLog(std::string("monitor ") + PhaseText(phase) + " " + kNames[eventType]);
  TCustomDASQLMonitor::ConnectionEvent(connection, eventType, eventNo, phase);
}

void TTestMonitor::DBError(EDAError& e) {
  TestLog("monitor Error " + std::to_string(e.ErrorCode()));
  TCustomDASQLMonitor::DBError(e);
}

// The form reader creates components by class name, so the classes have to be registered before a
// test reads a form text.
void RegisterTestBackendClasses() {
  RegisterClasses({&TTestDAConnection::StaticClass(), &TTestSQL::StaticClass(), &TTestMonitor::StaticClass(),
                   &TTestDataSet::StaticClass(), &TTestUpdateSQL::StaticClass(), &TTestDataModule::StaticClass(),
                   &TDataSource::StaticClass()});
}

// --- Fixture --------------------------------------------------------------------------------

TBackendTest::TBackendTest() {
  // Matches the password given to the connection below, so tests can connect without further
  // setup. A test that wants a refused logon changes one of the two.
  Server.Password = "TIGER";
  Server.AddTable("T", {{"ID", dtInt32, 4}, {"NAME", dtString, 20}, {"D", dtDateTime, 8}});
  Server.AddRow("T", {Variant(1), Variant("one"), Null()});
  Server.AddRow("T", {Variant(2), Variant("two"), Null()});
  Conn = std::make_unique<TTestDAConnection>(nullptr);
  Conn->SetName("Conn");
  // No dialog may open, since nobody would answer it.
  Conn->SetLoginPrompt(false);
  Conn->SetUsername("SCOTT");
  Conn->SetPassword("TIGER");
  Conn->SetServer("DEMO");
  // The log starts empty for the test itself.
  Server.Log.clear();
}

// The connection goes first, because disconnecting writes to the server's log and may restore its
// tables.
TBackendTest::~TBackendTest() { Conn.reset(); }

// Hands over the lines and leaves the log empty, so the next call returns only what happened in
// between.
std::vector<std::string> TBackendTest::TakeLog() {
  std::vector<std::string> log;
  log.swap(Server.Log);
  return log;
}

// --- Record set -----------------------------------------------------------------------------

namespace {

// Translates a server column into a field description. Field numbers count from 1. For NAME with
// 20 characters the result has Length 20 and Size 21.
TFieldDesc* DescOf(const TTestColumn& column, uint16_t fieldNo) {
  auto* desc = new TFieldDesc;
  desc->Name = desc->ActualName = column.Name;
  desc->DataType = column.DataType;
  desc->FieldNo = fieldNo;
  switch (column.DataType) {
    case dtString:
      // Length counts characters; the slot is sized for plain text and the
      // store keeps longer UTF-8 forms out of line.
      desc->Length = column.Size;
      desc->Size = static_cast<uint16_t>(column.Size + 1);
      break;
    case dtInt32: desc->Size = 4; break;
    case dtFloat:
    case dtDateTime: desc->Size = 8; break;
    case dtBlob:
    case dtMemo:
    case dtExtString:
    // The record holds only a reference for these types, so the column's own size does not matter.
    case dtVariant: desc->Size = RefSlotSize; break;
    default: desc->Size = column.Size;
  }
  return desc;
}

} // namespace

TTestRecordSet::TTestRecordSet() { CreateCommand(); }

TTestRecordSet::~TTestRecordSet() {
  // Closes here: the base destructor cannot reach this class's overrides.
  try {
    Close();
  } catch (...) {
    ApplicationHandleException(this);
  }
}

void TTestRecordSet::CreateCommand() {
  auto* command = new TTestCommand;
  // Released statements have no kind, however they were released.
  command->OnUnPrepare = [this] { FCommandType = ckNone; };
  SetCommand(command);
}

void TTestRecordSet::InternalPrepare() {
  TCRRecordSet::InternalPrepare();
  // The base has to prepare the command first; before that IsQuery says nothing about this
  // statement.
  FCommandType = Command().IsQuery() ? ckQuery : ckExecuted;
}

void TTestRecordSet::InternalUnPrepare() {
  TCRRecordSet::InternalUnPrepare();
  FCommandType = ckNone;
}

void TTestRecordSet::ExecCommand() {
  TCRRecordSet::ExecCommand();
  FCommandType = Command().IsQuery() ? ckQuery : ckExecuted;
}

void TTestRecordSet::InternalInitFields() {
  TTestCommand& command = Command();
  // An executed command already has its columns in the result. Before that the server is asked to
  // describe the statement, which runs nothing.
  std::vector<TTestColumn> columns = command.GetCursorState() >= curExecuted ? command.Result().Columns
                                                                  : command.Connection().Server().Describe(
                                                                        command.ServerSQL());
  uint16_t no = 0;
  for (const TTestColumn& column : columns) Fields().Add(DescOf(column, ++no));
}

void TTestRecordSet::ExecuteAndFetch() {
  // Kept because the kind is overwritten below. It tells whether the statement was already known
  // as a query, and its fields therefore described, before this call.
  const uint8_t kind = FCommandType;
  TTestCommand& command = Command();
  try {
    // Runs the command only if it has not just been executed, and without the event, which this
    // method raises itself.
    if (command.GetCursorState() != curExecuted) command.Run(1, false);
    FCommandType = command.IsQuery() ? ckQuery : ckExecuted;
    if (FCommandType != ckQuery)
      command.Connection().RaiseError(kErrNotQuery, "SQL statement doesn't return rows");
    // Fields described when the statement was prepared are kept; they are built here only if that
    // did not happen or left none.
    if (kind != ckQuery || GetFieldCount() == 0) InitFields();
    // Counts the rows already taken from the result and so is the index of the next one. A new
    // execute starts at the first row.
    FFetched = 0;
  } catch (...) {
    DoAfterExecute(false);
    throw;
  }
  if (FFetchAll)
    FetchAll();
  else
    Fetch(false);
  // Raised after the first fetch, so a handler can already see rows and their count.
  DoAfterExecute(true);
}

void TTestRecordSet::InternalClose() {
  TTestCommand& command = Command();
  // The connection is tested for null before it is used, because Connection throws without one. A
  // lost server is reported only for an executed statement on a session that still counts as
  // connected.
  if (command.GetCursorState() >= curExecuted && command.GetConnection()) {
    TTestConnection& connection = command.Connection();
    if (connection.Server().Lost && connection.GetConnected())
      connection.RaiseError(kErrConnectionLost, "Connection to the server was lost");
  }
  TCRRecordSet::InternalClose();
}

// Copies the next block of the result into the record set and returns whether rows arrived. There
// is no way back, and nothing happens before the execute or after the last row.
bool TTestRecordSet::Fetch(bool backwards) {
  TTestCommand& command = Command();
  if (backwards || command.GetCursorState() < curExecuted || command.GetCursorState() == curFetched) return false;
  // A true answer from the before-fetch event cancels the fetch.
  if (DoBeforeFetch()) return false;
  ++Fetches;
  const auto& rows = command.Result().Rows;
  size_t n = rows.size() - FFetched;
  // FetchRows limits the block, and 0 takes all remaining rows. With 60 rows and blocks of 25 the
  // calls bring 25, 25 and 10.
  if (FFetchRows > 0) n = std::min(n, static_cast<size_t>(FFetchRows));
  if (FUniDirectional) {
    // The block is reused: the records fetched before are gone.
    while (PItemHeader item = FirstItem()) {
      // The objects a record refers to are released before its item, since the references to them
      // are lost with the record.
      if (HasComplexFields()) FreeComplexFields(BlockMan().GetRecordData(item), true);
      DeleteItem(item);
    }
    FRecordCount = 0;
  }
  for (size_t i = 0; i < n; ++i) {
    const auto& values = rows[FFetched + i];
    PItemHeader item = AppendItem();
    void* record = BlockMan().GetRecordData(item);
    InitRecord(record);
    // The objects for reference fields must exist before the values are put in below.
    if (HasComplexFields()) CreateComplexFields(record, true);
    for (int f = 0; f < GetFieldCount() && f < static_cast<int>(values.size()); ++f)
      PutFieldAsVariant(f + 1, record, values[static_cast<size_t>(f)]);
    ++FRecordCount;
  }
  FFetched += n;
  command.RowsFetched = static_cast<int>(FFetched);
  // The end is noted together with the last rows, so the next call returns false at once. An empty
  // result is finished after the first call.
  command.SetCursorState(FFetched >= rows.size() ? curFetched : curFetching);
  DoAfterFetch();
  return n > 0;
}

// --- Dataset ----------------------------------------------------------------------------------

TTestDataSet::TTestDataSet(TComponent* owner) : TCustomDADataSet(owner) {}

TTestDataSet::~TTestDataSet() = default;

// Adds a condition to a statement: ID = 1 is joined with WHERE to SELECT * FROM T and with AND to
// a text that already has a WHERE. The word is looked for in any case, with a blank on both sides.
std::string TTestDataSet::SQLAddWhere(const std::string& sql, const std::string& condition) {
  return sql + (Upper(sql).find(" WHERE ") == std::string::npos ? " WHERE " : " AND ") + condition;
}

int TTestDataSet::GetRecCount() {
  // The rows the server has for the statement, counted there.
  TTestServer* server = TTestServer::Current();
  // Goes straight to the server, so counting adds nothing to the log and leaves the rows already
  // fetched alone. Without a server the count is 0.
  if (!server) return 0;
  TDAParams* params = Params();
  std::string sql = CommandComponent()->FinalSQL();
  std::vector<Variant> values;
  for (int i = 0; i < params->Count(); ++i) values.push_back(params->Items(i)->Value());
  return static_cast<int>(server->Run(sql, values).Rows.size());
}

void TTestDataSet::ExecuteUpdateQuery(TStatementTypes types) {
  // Text parameters are made input and output before the base executes, so that the statement can
  // send values back through them. This is done only when values are to be returned or the record
  // is being refreshed.
  if (NeedReturnParams() || types.Contains(stRefresh)) {
    TDAParams* params = UpdateQuery()->Params();
    for (int i = 0; i < params->Count(); ++i) {
      TFieldType type = params->Items(i)->DataType();
      if (type == ftString || type == ftFixedChar || type == ftWideString) params->Items(i)->SetParamType(ptInputOutput);
    }
  }
  TCustomDADataSet::ExecuteUpdateQuery(types);
}

void TTestDataSet::LockRecordForEdit() {
  // An empty LockSQL means that editing takes no lock.
  if (!LockSQL.empty()) PerformSQL(LockSQL, LockTypes);
}

// Passes on all components the module owns, whatever root is asked for.
void TTestDataModule::GetChildren(const TGetChildProc& proc, TComponent*) {
  for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
}

namespace {

// Failures the components hand to the application (from destructors and
// callbacks) end in a message box; the tests print it instead of showing
// one that nobody closes.
class TPrintedBoxes : public TMessageBoxService {
public:
  int Show(void*, const std::string& text, const std::string& caption, unsigned) override {
    std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
    // Answers as if the box had been closed with OK, so the caller goes on.
    return IDOK;
  }
};

TPrintedBoxes gPrintedBoxes;
TMessageBoxService* gPreviousBoxes = nullptr;

void StartTestBackend() {
  RegisterTestBackendClasses();
  // The service in use before is remembered, so that stopping the module can put it back.
  gPreviousBoxes = SetService<TMessageBoxService>(&gPrintedBoxes);
}

void StopTestBackend() { SetService<TMessageBoxService>(gPreviousBoxes); }

} // namespace

const TModuleStep& TestBackendModule() {
  // Created on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TModuleStep step{"test back end", &StartTestBackend, &StopTestBackend};
  return step;
}
