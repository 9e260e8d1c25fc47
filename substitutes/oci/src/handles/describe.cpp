// Describing schema objects: catalog tables and views with their columns,
// sequences with their numbers, and PL/SQL units with the arguments read
// from their stored source (decoded when wrapped).
#include "handles/describe.h"
#include "objects/objbind.h"

#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "database/catalog.h"
#include "database/privileges.h"
#include "handles/handles.h"
#include "values/oranumber.h"
#include "database/session.h"
#include "sql/sqlstatement.h"
#include "sql/tokenreader.h"
#include "plsql/plsqlinterpreter.h"
#include "plsql/wrapcodec.h"

namespace ocisub {

namespace {

// Data types of PL/SQL arguments that no column has.
constexpr ub2 kBinaryInteger = 3, kRefCursor = 102, kPlsqlRecord = 250, kPlsqlBoolean = 252, kNamedType = 108;

// One parameter as read from the source. Its type stays plain text here; Type() or ListedType()
// resolves it later, so the same parser serves both the describe and the listing.
struct Argument {
  std::string name;
  ub4 mode = OCI_TYPEPARAM_IN;
  bool hasDefault = false;
  std::string type;  // as written, in upper case: "VARCHAR2", "EMP.ENAME%TYPE"
};

// Whether a package's tokens declare `name` as a REF CURSOR type.
bool DeclaresCursorType(const std::vector<Token>& tokens, const std::string& name) {
  // The pattern spans five tokens, so the bound i + 4 keeps the last lookup inside the vector and
  // a shorter list matches nothing. The name is compared with the token's upper form, so callers
  // must pass it as TypeText() or the catalog writes it.
  for (size_t i = 0; i + 4 < tokens.size(); ++i)
    if (tokens[i].Is("TYPE") && tokens[i + 1].upper == name && tokens[i + 2].Is("IS") && tokens[i + 3].Is("REF") &&
        tokens[i + 4].Is("CURSOR"))
      return true;
  return false;
}

// What Signature() reads from one declaration. For a procedure, function is false and returnType
// stays empty.
struct Subprogram {
  bool function = false;
  std::string name;
  std::vector<Argument> arguments;
  std::string returnType;
};

// Builds the tree of parameter descriptors for one object. Nodes come from NewParam(), which
// records them in the describe handle, while lists only point at them. FDescribe.top is set as the
// last step of Table(), Sequence() and Unit(), so an error on the way never leaves it pointing at
// a half-built tree. ListSubprograms() is a friend because it reuses the private static parsers
// without building any descriptors.
class Describer {
  friend std::vector<ListedSubprogram> ocisub::ListSubprograms(Session& session, const std::string& owner);

public:
  Describer(Session& session, DescribeHandle& describe) : FSession(session), FDescribe(describe) {}

  // The static_cast relies on AllocateHandle() giving a ParamHandle for OCI_DTYPE_PARAM. Nodes
  // must be made through here, since this is where they enter FDescribe.params.
  ParamHandle* NewParam(ub1 ptype) {
    auto* p = static_cast<ParamHandle*>(AllocateHandle(FDescribe.env, OCI_DTYPE_PARAM));
    p->ptype = ptype;
    p->described = true;
    FDescribe.params.push_back(p);
    return p;
  }

  // fromZero marks the list of a function, whose element 0 is the return value; column lists,
  // procedure arguments and a package's subprograms pass false.
  ParamHandle* NewList(bool fromZero) {
    ParamHandle* list = NewParam(OCI_PTYPE_LIST);
    list->fromZero = fromZero;
    return list;
  }

  // Positions count from 1 while the elements vector counts from 0: the column at index 0 gets
  // position 1.
  void Table(const TableRef& table) {
    ParamHandle* top = NewParam(table.isTable ? OCI_PTYPE_TABLE : OCI_PTYPE_VIEW);
    Name(*top, table.owner, table.name, table.objectId);
    top->list = NewList(false);
    for (size_t i = 0; i < table.columns.size(); ++i) {
      ParamHandle* column = NewParam(OCI_PTYPE_COL);
      column->column = table.columns[i].desc;
      column->position = static_cast<ub4>(i + 1);
      top->list->elements.push_back(column);
    }
    FDescribe.top = top;
  }

  // The row is fetched before any node is made, so a sequence without its row raises ORA-04043 and
  // adds nothing to the describe handle.
  void Sequence(const std::string& owner, const std::string& name, ub4 objectId) {
    SqlStatement q(FSession.Db(),
               "SELECT min_value, max_value, increment_by, cache_size, last_number FROM ora_sequences "
               "WHERE owner = ? AND sequence_name = ?");
    q.Bind(1, owner).Bind(2, name);
    if (!q.Step()) Raise(4043, {owner + "." + name});
    ParamHandle* top = NewParam(OCI_PTYPE_SEQ);
    Name(*top, owner, name, objectId);
    Number(q.Int(0), top->sequenceMin);
    Number(q.Int(1), top->sequenceMax);
    Number(q.Int(2), top->sequenceIncrement);
    Number(q.Int(3), top->sequenceCache);
    Number(q.Int(4), top->sequenceHighWater);
    FDescribe.top = top;
  }

  // Parses the stored source anew on each describe. Errors leave as OraError, and DescribeObject()
  // reports them as a unit that has errors.
  void Unit(const std::string& owner, const std::string& name, const std::string& kind, ub4 objectId) {
    std::vector<Token> tokens = Tokenize(Source(owner, name, kind));
    TokenReader r(tokens);
    ParamHandle* top = NewParam(kind == "PACKAGE" ? OCI_PTYPE_PKG : kind == "FUNCTION" ? OCI_PTYPE_FUNC : OCI_PTYPE_PROC);
    Name(*top, owner, name, objectId);
    if (kind == "PACKAGE") {
      // Both fields must be set before Arguments() runs, because Type() reaches IsCursorType(),
      // which looks up the package's own REF CURSOR types in them. For a standalone unit FPackage
      // stays empty, so an unqualified name is never taken for a cursor type there. The tokens are
      // copied, not moved, as r was built over them and goes on reading.
      FPackage = name;
      FPackageTokens = tokens;
      r.Expect("PACKAGE", 4063);
      r.Name();
      top->invokerRights = Authid(r);
      if (!r.Accept("IS")) r.Expect("AS", 4063);
      std::vector<Subprogram> subprograms = PackageSubprograms(r);
      // A first pass counts each name, since whether a subprogram is overloaded is known only once
      // the whole header has been read.
      std::map<std::string, int> count;
      for (const Subprogram& s : subprograms) ++count[s.name];
      std::map<std::string, ub2> next;
      top->list = NewList(false);
      for (const Subprogram& s : subprograms) {
        ParamHandle* p = NewParam(s.function ? OCI_PTYPE_FUNC : OCI_PTYPE_PROC);
        p->column.name = s.name;
        p->objectName = s.name;
        p->objectSchema = owner;
        p->position = static_cast<ub4>(top->list->elements.size() + 1);
        // Overloads are numbered from 1 in order of declaration, and a name that occurs once gets
        // 0. For GET, PUT, GET the ids are 1, 0, 2.
        p->overloadId = count[s.name] > 1 ? ++next[s.name] : 0;
        p->list = Arguments(s);
        top->list->elements.push_back(p);
      }
    } else {
      // In a standalone unit AUTHID comes after the arguments and the return type, so the
      // signature has to be read first; in a package it directly follows the name.
      Subprogram s = Signature(r);
      top->invokerRights = Authid(r);
      top->list = Arguments(s);
    }
    FDescribe.top = top;
  }

private:
  static void Name(ParamHandle& p, const std::string& owner, const std::string& name, int64_t objectId) {
    p.column.name = name;
    p.objectName = name;
    p.objectSchema = owner;
    p.objectId = static_cast<ub4>(objectId);
  }

  // An OCINumber holds a length byte followed by the number's bytes. The value 1, which Oracle
  // writes as C1 02, becomes 02 C1 02. Bytes past that length are left as they were.
  static void Number(int64_t value, OCINumber& out) {
    uint8_t bytes[OraNumber::kMaxBytes];
    size_t length = OraNumber::FromInt(value).ToBytes(bytes);
    out.OCINumberPart[0] = static_cast<ub1>(length);
    std::memcpy(out.OCINumberPart + 1, bytes, length);
  }

  // The unit's source from its kind keyword, decoded when it is wrapped.
  std::string Source(const std::string& owner, const std::string& name, const std::string& kind) {
    // The rows are joined in line order with nothing put between them, so line breaks have to be
    // part of the stored text.
    SqlStatement q(FSession.Db(), "SELECT text FROM ora_source WHERE owner = ? AND name = ? AND type = ? ORDER BY line");
    q.Bind(1, owner).Bind(2, name).Bind(3, kind);
    std::string stored;
    while (q.Step()) stored += q.Text(0);
    UnitHeader header;
    // The stored text starts at the kind keyword, so "CREATE " is put in front for the header
    // reader. payloadOffset then counts from the start of that longer text and must be applied to
    // it, not to stored. The caller gets the text without the prefix in the plain case, and Unit()
    // expects the decoded one to begin at the kind keyword too.
    if (ReadUnitHeader("CREATE " + stored, header) && header.wrapped) {
      std::string decoded;
      std::string statement = "CREATE " + stored;
      if (!UnwrapPayload(std::string_view(statement).substr(header.payloadOffset), decoded)) Raise(4063);
      return decoded;
    }
    return stored;
  }

  // Without an AUTHID clause the unit runs with its definer's rights, hence false. The word after
  // AUTHID is consumed whatever it is, and only CURRENT_USER gives true.
  static bool Authid(TokenReader& r) {
    if (!r.Accept("AUTHID")) return false;
    bool invoker = r.At("CURRENT_USER");
    ++r.pos;
    return invoker;
  }

  // PROCEDURE | FUNCTION name [(arguments)] [RETURN type]
  static Subprogram Signature(TokenReader& r) {
    // Any first word other than FUNCTION counts as a procedure and is skipped unchecked. Of a
    // qualified name only the last part is kept: SCOTT.RAISE_PAY gives RAISE_PAY. Reading stops
    // right after the arguments or the return type, so the caller deals with AUTHID, IS or ";".
    Subprogram s;
    s.function = r.At("FUNCTION");
    ++r.pos;
    s.name = r.Name();
    if (r.Accept(".")) s.name = r.Name();
    if (r.Accept("(")) {
      do s.arguments.push_back(ReadArgument(r));
      while (r.Accept(","));
      r.Expect(")", 4063);
    }
    if (s.function) {
      r.Expect("RETURN", 4063);
      s.returnType = TypeText(r);
    }
    return s;
  }

  // A parameter with no mode, or with IN alone, keeps the default IN. NOCOPY is consumed before
  // the type, or TypeText() would make it part of the type's name.
  static Argument ReadArgument(TokenReader& r) {
    Argument a;
    a.name = r.Name();
    if (r.Accept("IN")) {
      if (r.Accept("OUT")) a.mode = OCI_TYPEPARAM_INOUT;
    } else if (r.Accept("OUT")) {
      a.mode = OCI_TYPEPARAM_OUT;
    }
    r.Accept("NOCOPY");
    a.type = TypeText(r);
    if (r.Accept(":=") || r.Accept("DEFAULT")) {
      a.hasDefault = true;
      // The default expression is skipped, not kept. The depth lets commas inside calls pass: in
      // DEFAULT NVL(1, 2), B the first comma is met at depth 1 and skipped, the second at depth 0
      // and ends the loop. The closing "," or ")" is left for Signature() to read.
      int depth = 0;
      while (!r.AtEnd() && !(depth == 0 && (r.At(",") || r.At(")")))) {
        if (r.At("(")) ++depth;
        if (r.At(")")) --depth;
        ++r.pos;
      }
    }
    return a;
  }

  // A type as written up to the next delimiter of a declaration.
  static std::string TypeText(TokenReader& r) {
    // Tokens are joined without blanks except between two words, so that the result equals the
    // spelling in the type tables whatever the spacing in the source: DOUBLE PRECISION keeps one
    // blank and EMP.ENAME%TYPE has none. Quoted identifiers keep their case.
    std::string text;
    bool lastWord = false;
    while (!r.AtEnd() && !(r.At(",") || r.At(")") || r.At(";") || r.At(":=") || r.At("DEFAULT") || r.At("IS") ||
                           r.At("AS") || r.At("DETERMINISTIC") || r.At("PIPELINED") || r.At("PARALLEL_ENABLE") ||
                           r.At("AUTHID"))) {
      const Token& t = r.Peek();
      if (t.Is("(")) {  // a size in a RETURN clause: not part of the type
        // lastWord is left unchanged by the skip, so the words on both sides of the group still
        // get a blank between them: INTERVAL DAY(2) TO SECOND(6) gives INTERVAL DAY TO SECOND.
        r.SkipGroup();
        continue;
      }
      bool word = t.IsWord();
      if (word && lastWord) text += ' ';
      text += t.kind == TokenKind::QuotedIdentifier ? t.text : t.upper;
      lastWord = word;
      ++r.pos;
    }
    if (text.empty()) r.Fail(4063);
    return text;
  }

  // The subprograms a package declares in its header; every other
  // declaration is passed over up to its ";".
  static std::vector<Subprogram> PackageSubprograms(TokenReader& r) {
    // Expects the reader just after the package's IS or AS and stops at the END that closes it.
    // Each round must finish on a ";", so the loop always moves forward, and a declaration cut
    // short raises ORA-04063.
    std::vector<Subprogram> out;
    while (!r.AtEnd() && !r.At("END")) {
      if (r.At("PROCEDURE") || r.At("FUNCTION")) {
        out.push_back(Signature(r));
        while (!r.AtEnd() && !r.At(";")) ++r.pos;
      } else {
        // A ";" counts as the end of the declaration only outside parentheses.
        int depth = 0;
        while (!r.AtEnd() && !(depth == 0 && r.At(";"))) {
          if (r.At("(")) ++depth;
          if (r.At(")")) --depth;
          ++r.pos;
        }
      }
      r.Expect(";", 4063);
    }
    return out;
  }

  // A function's result is put first, so for F(A, B) the elements are result, A, B and an
  // argument's position equals its index. For a procedure, A has position 1 at index 0.
  ParamHandle* Arguments(const Subprogram& s) {
    ParamHandle* list = NewList(s.function);
    if (s.function) {
      ParamHandle* result = NewParam(OCI_PTYPE_ARG);
      result->ioMode = OCI_TYPEPARAM_OUT;
      Type(s.returnType, *result);
      list->elements.push_back(result);
    }
    for (size_t i = 0; i < s.arguments.size(); ++i) {
      const Argument& a = s.arguments[i];
      ParamHandle* p = NewParam(OCI_PTYPE_ARG);
      p->column.name = a.name;
      p->position = static_cast<ub4>(i + 1);
      p->ioMode = a.mode;
      p->hasDefault = a.hasDefault;
      Type(a.type, *p);
      list->elements.push_back(p);
    }
    return list;
  }

  // The data type and type code of an argument's type.
  void Type(const std::string& text, ParamHandle& p) {
    struct Known {
      const char* name;
      ub2 dataType;
      ub2 typeCode;
    };
    // Matched on the exact text from TypeText(). Types that PL/SQL alone has, such as BOOLEAN with
    // 252, travel in the same code field as column types. Size, precision and scale are set to 0.
    static const Known known[] = {
        {"VARCHAR2", 1, OCI_TYPECODE_VARCHAR2},  {"VARCHAR", 1, OCI_TYPECODE_VARCHAR2},
        {"STRING", 1, OCI_TYPECODE_VARCHAR2},    {"NVARCHAR2", 1, OCI_TYPECODE_VARCHAR2},
        {"CHAR", 96, OCI_TYPECODE_CHAR},         {"CHARACTER", 96, OCI_TYPECODE_CHAR},
        {"NCHAR", 96, OCI_TYPECODE_CHAR},        {"NUMBER", 2, OCI_TYPECODE_NUMBER},
        {"NUMERIC", 2, OCI_TYPECODE_NUMBER},     {"DECIMAL", 2, OCI_TYPECODE_NUMBER},
        {"DEC", 2, OCI_TYPECODE_NUMBER},         {"FLOAT", 2, OCI_TYPECODE_NUMBER},
        {"REAL", 2, OCI_TYPECODE_NUMBER},        {"DOUBLE PRECISION", 2, OCI_TYPECODE_NUMBER},
        {"INTEGER", 2, OCI_TYPECODE_INTEGER},    {"INT", 2, OCI_TYPECODE_INTEGER},
        {"SMALLINT", 2, OCI_TYPECODE_INTEGER},   {"PLS_INTEGER", kBinaryInteger, OCI_TYPECODE_INTEGER},
        {"BINARY_INTEGER", kBinaryInteger, OCI_TYPECODE_INTEGER},
        {"NATURAL", kBinaryInteger, OCI_TYPECODE_INTEGER},
        {"POSITIVE", kBinaryInteger, OCI_TYPECODE_INTEGER},
        {"DATE", 12, OCI_TYPECODE_DATE},         {"LONG", 8, 0},
        {"LONG RAW", 24, 0},                     {"RAW", 23, OCI_TYPECODE_RAW},
        {"ROWID", 11, 0},                        {"CLOB", 112, OCI_TYPECODE_CLOB},
        {"NCLOB", 112, OCI_TYPECODE_CLOB},       {"BLOB", 113, OCI_TYPECODE_BLOB},
        {"BFILE", 114, OCI_TYPECODE_BFILE},      {"BOOLEAN", kPlsqlBoolean, 0},
        {"SYS_REFCURSOR", kRefCursor, 0},
    };
    for (const Known& k : known)
      if (text == k.name) {
        p.column.type.code = static_cast<OraTypeCode>(k.dataType);
        p.column.type.size = 0;
        p.column.type.precision = 0;
        p.column.type.scale = 0;
        p.typeCode = k.typeCode;
        return;
      }
    size_t percent = text.rfind('%');
    if (percent != std::string::npos && text.substr(percent) == "%TYPE") {
      // table.column%TYPE or schema.table.column%TYPE: the column's type.
      std::vector<std::string> parts;
      std::string rest = text.substr(0, percent);
      // Splits at the dots: HR.EMP.SAL gives HR, EMP and SAL. With two parts the schema is passed
      // as empty. A single part, or a table or column that is not found, falls through, and the
      // type ends up described by its name.
      for (size_t at = 0;;) {
        size_t dot = rest.find('.', at);
        parts.push_back(rest.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
        if (dot == std::string::npos) break;
        at = dot + 1;
      }
      if (parts.size() == 2 || parts.size() == 3) {
        std::optional<TableRef> table =
            FindTable(FSession, parts.size() == 3 ? parts[0] : "", parts[parts.size() - 2]);
        if (table)
          for (const CatalogColumn& c : table->columns)
            if (c.desc.name == parts.back()) {
              p.column.type = c.desc.type;
              p.typeCode = 0;
              return;
            }
      }
    }
    // Has to come before the fallback below, which would otherwise hand out a REF CURSOR type as a
    // named object type.
    if (IsCursorType(text)) {
      p.column.type.code = static_cast<OraTypeCode>(kRefCursor);
      p.column.type.size = 0;
      p.typeCode = 0;
      return;
    }
    // Records, collections and object types go by their names.
    bool record = percent != std::string::npos && text.substr(percent) == "%ROWTYPE";
    p.column.type.code = static_cast<OraTypeCode>(record ? kPlsqlRecord : kNamedType);
    p.column.type.size = 0;
    p.typeName = text;
    p.typeCode = record ? 0 : OCI_TYPECODE_OBJECT;
  }

  // A REF CURSOR type declared in the package being described (by its own
  // name or package.name) or in another package of the session's user.
  bool IsCursorType(const std::string& text) {
    // PKG.RC is split into the package PKG and the type RC; a name with a second dot is refused.
    // The package's own tokens are used when PKG is the one being described, which saves reading
    // its source again.
    size_t dot = text.find('.');
    if (dot == std::string::npos) return !FPackage.empty() && DeclaresCursorType(FPackageTokens, text);
    std::string package = text.substr(0, dot), name = text.substr(dot + 1);
    if (name.find('.') != std::string::npos) return false;
    if (package == FPackage) return DeclaresCursorType(FPackageTokens, name);
    if (!FindObject(FSession, FSession.Schema(), package, "PACKAGE")) return false;
    // Another package that cannot be read must not make this describe fail; its type is then just
    // not known as a cursor.
    try {
      return DeclaresCursorType(Tokenize(Source(FSession.Schema(), package, "PACKAGE")), name);
    } catch (const OraError&) {
      return false;
    }
  }

  Session& FSession;
  DescribeHandle& FDescribe;
  std::string FPackage;  // the package being described, with its tokens
  std::vector<Token> FPackageTokens;
};

// The data type USER_ARGUMENTS names for a type as written.
void ListedType(Session& session, const std::string& owner, const std::string& text, ListedArgument& a) {
  // The counterpart of Type() for the listing, giving names instead of codes. plsType keeps the
  // spelling of the source: INTEGER lists as dataType NUMBER with plsType INTEGER.
  static const struct {
    const char* written;
    const char* type;
  } known[] = {{"VARCHAR2", "VARCHAR2"}, {"VARCHAR", "VARCHAR2"},       {"STRING", "VARCHAR2"},
               {"NVARCHAR2", "NVARCHAR2"}, {"CHAR", "CHAR"},             {"CHARACTER", "CHAR"},
               {"NCHAR", "NCHAR"},       {"NUMBER", "NUMBER"},           {"NUMERIC", "NUMBER"},
               {"DECIMAL", "NUMBER"},    {"DEC", "NUMBER"},              {"FLOAT", "FLOAT"},
               {"REAL", "FLOAT"},        {"DOUBLE PRECISION", "FLOAT"},  {"INTEGER", "NUMBER"},
               {"INT", "NUMBER"},        {"SMALLINT", "NUMBER"},         {"PLS_INTEGER", "PLS_INTEGER"},
               {"BINARY_INTEGER", "BINARY_INTEGER"}, {"NATURAL", "BINARY_INTEGER"},
               {"NATURALN", "BINARY_INTEGER"}, {"POSITIVE", "BINARY_INTEGER"}, {"POSITIVEN", "BINARY_INTEGER"},
               {"SIGNTYPE", "BINARY_INTEGER"}, {"DATE", "DATE"},          {"LONG", "LONG"},
               {"LONG RAW", "LONG RAW"}, {"RAW", "RAW"},                 {"ROWID", "ROWID"},
               {"CLOB", "CLOB"},         {"NCLOB", "NCLOB"},             {"BLOB", "BLOB"},
               {"BFILE", "BINARY FILE LOB"}, {"BOOLEAN", "PL/SQL BOOLEAN"}, {"SYS_REFCURSOR", "REF CURSOR"}};
  for (const auto& k : known)
    if (text == k.written) {
      a.dataType = k.type;
      a.plsType = text;
      return;
    }
  size_t percent = text.rfind('%');
  if (percent != std::string::npos && text.substr(percent) == "%TYPE") {
    std::string rest = text.substr(0, percent);
    size_t last = rest.rfind('.');
    // For HR.EMP.SAL, last is 6 and before is 2, so the schema is HR, the table is the 3
    // characters from offset 3, and the column is SAL. For EMP.SAL, before is npos, so the schema
    // is empty and the table starts at 0.
    size_t before = last == std::string::npos ? std::string::npos : rest.rfind('.', last - 1);
    if (last != std::string::npos) {
      std::string schema = before == std::string::npos ? std::string() : rest.substr(0, before);
      std::string table = rest.substr(before == std::string::npos ? 0 : before + 1, last - (before == std::string::npos ? 0 : before + 1));
      std::optional<TableRef> found = FindTable(session, schema, table);
      if (found)
        for (const CatalogColumn& c : found->columns)
          if (c.desc.name == rest.substr(last + 1)) {
            const OraType& t = c.desc.type;
            a.dataType = t.IsString() ? (t.code == OraTypeCode::Char ? "CHAR" : t.code == OraTypeCode::Long ? "LONG" : "VARCHAR2")
                         : t.IsNumber() ? "NUMBER"
                         : t.IsDate()   ? "DATE"
                                        : "UNDEFINED";
            a.plsType = a.dataType;
            return;
          }
    }
  }
  if (percent != std::string::npos && text.substr(percent) == "%ROWTYPE") {
    a.dataType = "PL/SQL RECORD";
    return;
  }
  // Whatever is still unresolved goes by its name, including a %TYPE whose column was not found.
  // It lists as OBJECT only when the owner has a TYPE of that name.
  a.typeName = text;
  a.dataType = FindObject(session, owner, text, "TYPE") ? "OBJECT" : "PL/SQL RECORD";
}

}  // namespace

std::vector<ListedSubprogram> ListSubprograms(Session& session, const std::string& owner) {
  std::vector<ListedSubprogram> out;
  SqlStatement units(session.Db(),
                     "SELECT object_name, object_type, object_id FROM ora_objects WHERE owner = ? AND object_type IN "
                     "('PROCEDURE', 'FUNCTION', 'PACKAGE') ORDER BY object_name");
  units.Bind(1, owner);
  std::vector<std::tuple<std::string, std::string, int64_t>> list;
  while (units.Step()) list.emplace_back(units.Text(0), units.Text(1), units.Int(2));
  // The rows are copied out and the query is reset first, so it does not stay open while the loop
  // below reads the source of each unit.
  units.Reset();
  // Fills in the arguments of one subprogram. A function's result comes first, with no name or
  // position set, and real arguments count from 1.
  auto arguments = [&](const Subprogram& sub, ListedSubprogram& listed) {
    listed.function = sub.function;
    if (sub.function) {
      ListedArgument result;
      result.inOut = "OUT";
      ListedType(session, owner, sub.returnType, result);
      listed.arguments.push_back(result);
    }
    for (size_t i = 0; i < sub.arguments.size(); ++i) {
      const Argument& arg = sub.arguments[i];
      ListedArgument a;
      a.name = arg.name;
      a.position = static_cast<int>(i + 1);
      a.inOut = arg.mode == OCI_TYPEPARAM_OUT ? "OUT" : arg.mode == OCI_TYPEPARAM_INOUT ? "IN/OUT" : "IN";
      a.hasDefault = arg.hasDefault;
      ListedType(session, owner, arg.type, a);
      listed.arguments.push_back(a);
    }
  };
  for (const auto& [name, type, id] : list) {
    // The try is inside the loop, so a unit that fails to parse drops out alone and the remaining
    // ones are still listed.
    try {
      std::vector<Token> tokens = Tokenize(pl::UnitSource(session, owner, name, type));
      TokenReader r(tokens);
      ListedSubprogram unit;
      unit.object = name;
      unit.objectId = id;
      if (type == "PACKAGE") {
        r.Expect("PACKAGE", 4063);
        r.Name();
        unit.invokerRights = Describer::Authid(r);
        // A package gives one entry for itself, without arguments, followed by one for each
        // subprogram in its header.
        unit.listsArguments = false;
        if (!r.Accept("IS")) r.Expect("AS", 4063);
        std::vector<Subprogram> subs = Describer::PackageSubprograms(r);
        std::map<std::string, int> count, next;
        for (const Subprogram& sub : subs) ++count[sub.name];
        // Collected apart from out, which is touched only after the whole package has been read;
        // an error halfway therefore leaves no partial entries behind.
        std::vector<ListedSubprogram> listed;
        for (const Subprogram& sub : subs) {
          ListedSubprogram p;
          p.object = name;
          p.procedure = sub.name;
          p.objectId = id;
          p.invokerRights = unit.invokerRights;
          p.overload = count[sub.name] > 1 ? ++next[sub.name] : 0;
          arguments(sub, p);
          listed.push_back(std::move(p));
        }
        out.push_back(std::move(unit));
        out.insert(out.end(), listed.begin(), listed.end());
      } else {
        Subprogram sub = Describer::Signature(r);
        unit.invokerRights = Describer::Authid(r);
        arguments(sub, unit);
        out.push_back(std::move(unit));
      }
    } catch (const OraError&) {
      // A source this reading cannot follow lists nothing.
    }
  }
  return out;
}

namespace {

// ORA-04063 for a unit: "procedure "OWNER.NAME" has errors".
[[noreturn]] void UnitHasErrors(std::string type, const std::string& owner, const std::string& name) {
  // Only the kind is lowered, by adding 32 to ASCII capitals ("P", 80, becomes "p", 112). Owner
  // and name keep their case inside the quotes.
  for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  Raise(4063, {type + " \"" + owner + "." + name + "\""});
}

}  // namespace

// Resolves a name in a fixed order: DescribeType() first, then the catalog's objects, then the SYS
// views. wanted restricts the kind, and OCI_PTYPE_UNK accepts whichever is found. On success the
// result is left in the describe handle.
void DescribeObject(Session& session, DescribeHandle& describe, const std::string& text, ub1 wanted) {
  std::vector<Token> tokens;
  // The text is a name, not a statement, so one that cannot be tokenized is reported as an object
  // that does not exist, not as a syntax error.
  try {
    tokens = Tokenize(text);
  } catch (const OraError&) {
    Raise(4043, {text});
  }
  TokenReader r(tokens);
  std::string schema, name;
  try {
    r.QualifiedName(schema, name);
    // Rejects anything after the name, so EMP X gives ORA-04043 instead of describing EMP.
    r.ExpectEnd();
  } catch (const OraError&) {
    Raise(4043, {text});
  }
  std::string owner = schema.empty() ? session.Schema() : schema;
  if (DescribeType(session, describe, owner, name, wanted)) return;
  // The last return stands for PACKAGE alone, because the query below selects just these six
  // types. A type added to that query needs its own case here.
  auto kindOf = [](const std::string& type) -> ub1 {
    if (type == "TABLE") return OCI_PTYPE_TABLE;
    if (type == "VIEW") return OCI_PTYPE_VIEW;
    if (type == "SEQUENCE") return OCI_PTYPE_SEQ;
    if (type == "PROCEDURE") return OCI_PTYPE_PROC;
    if (type == "FUNCTION") return OCI_PTYPE_FUNC;
    return OCI_PTYPE_PKG;
  };
  SqlStatement q(session.Db(),
             "SELECT object_type, object_id, status FROM ora_objects WHERE owner = ? AND object_name = ? AND "
             "object_type IN ('TABLE', 'VIEW', 'SEQUENCE', 'PROCEDURE', 'FUNCTION', 'PACKAGE')");
  q.Bind(1, owner).Bind(2, name);
  Describer describer(session, describe);
  // Another schema's object the session holds no privilege on is not there for it.
  if (q.Step() && CanSee(session, owner, name)) {
    std::string type = q.Text(0);
    int64_t objectId = q.Int(1);
    bool valid = q.Text(2) == "VALID";
    ub1 kind = kindOf(type);
    if (wanted != OCI_PTYPE_UNK && wanted != kind) Raise(24372);
    if (kind == OCI_PTYPE_TABLE || kind == OCI_PTYPE_VIEW) {
      std::optional<TableRef> table = FindTable(session, owner, name);
      if (!table) Raise(4043, {text});
      describer.Table(*table);
    } else if (kind == OCI_PTYPE_SEQ) {
      describer.Sequence(owner, name, static_cast<ub4>(objectId));
    } else {
      // A unit whose status is not VALID is refused before its source is read, even if its header
      // would still parse.
      if (!valid) UnitHasErrors(type, owner, name);
      try {
        describer.Unit(owner, name, type, static_cast<ub4>(objectId));
      } catch (const OraError&) {
        // A stored source the describe cannot read counts as one that does not compile.
        UnitHasErrors(type, owner, name);
      }
    }
    return;
  }
  // The dictionary views, owned by SYS.
  if (schema.empty() || schema == "SYS") {
    // With an empty schema the lookup may find a table of another owner, so the owner is checked.
    // An object that CanSee() refused also comes this way and, unless a SYS view has its name,
    // ends in the same ORA-04043 as a missing one.
    std::optional<TableRef> view = FindTable(session, "", name);
    if (view && view->owner == "SYS") {
      if (wanted != OCI_PTYPE_UNK && wanted != OCI_PTYPE_VIEW) Raise(24372);
      describer.Table(*view);
      return;
    }
  }
  Raise(4043, {text});
}

}  // namespace ocisub
