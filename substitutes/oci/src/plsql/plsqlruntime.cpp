// The PL/SQL runtime: walks the compiled tree, evaluates expressions
// through SQLite, keeps cursors, handlers and the error stack.
#include "plsql/plsqlinterpreter.h"
#include "win32/threadslot.h"

#include "sql/commands.h"
#include "sql/nestedrows.h"
#include "plsql/plsqltriggers.h"
#include "values/oranumber.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace ocisub {
namespace pl {

namespace {

// How deep stored units may call each other (SQL calling functions
// included) before the call fails instead of exhausting the stack.
constexpr int kMaxCallDepth = 50;

// The slot a variable's name gives after its mark. Read without the C
// runtime's conversion: that one asks for the thread's locale, which cost
// more than the rest of binding a variable to an expression.
// As before, the digits that follow the mark are the slot.
int MarkedSlot(const std::string& name) {
  // The conversion stops at the first character that is no digit, so a mark followed by "12:3"
  // gives slot 12. A name of one character, or one with no digits after the mark, raises error 600
  // instead of quietly reading slot 0.
  int slot = 0;
  if (name.size() < 2 || std::from_chars(name.data() + 1, name.data() + name.size(), slot).ec != std::errc())
    Raise(600, {"a variable name without its slot"});
  return slot;
}

}  // namespace

// Parses the whole text into a tree before anything executes, so a syntax error leaves the data
// untouched. The order matters: labels can only be checked once the tree is complete, and the
// end-of-input test comes after the optional closing semicolon.
void Interpreter::Run() {
  FPos = 0;
  FScopes.emplace_back();
  PackageCollectionAliases();
  std::string label;
  if (Accept("<<")) {
    label = Word();
    Expect(">>");
  }
  std::unique_ptr<Node> top = Block(label);
  CheckGotos();
  Accept(";");
  if (!AtEnd()) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "end-of-file"}));

  Running running(this);
  // The block is one call: when it fails, all it changed is undone, in
  // the units it called too, back to its start or its last COMMIT.
  Session::StatementMark mark = FSession.MarkStatement();
  try {
    Execute(*top);
  } catch (const OraError& e) {
    FSession.EndStatement(mark, true);
    // A compile error already carries its own text and position, so it leaves without call stack
    // lines.
    if (e.Code() == 6550) throw;
    // StackText gives the lines pushed by the units the error passed through, innermost first, and
    // empties the thread's stack. This block's own line comes last because it is the outermost
    // caller.
    throw OraError(e.Code(), e.Message() + StackText() + "\nORA-06512: at line " + std::to_string(FErrorLine), e.Offset());
  } catch (...) {
    FSession.EndStatement(mark, true);
    throw;
  }
  FSession.EndStatement(mark, false);
}

// Prepares the values a call starts with. An argument not given, or one that is OUT only, stays an
// empty Value, so the vector keeps one place per parameter. The value comes from the expression if
// there is one, else from the named input, else from the output target, which is how an IN OUT
// argument is read from the place it is later written to.
std::vector<Value> Interpreter::CallArguments(Node& n) {
  std::vector<Value> args(n.given.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (!n.given[i] || (i < n.outOnly.size() && n.outOnly[i])) continue;
    if (n.exprs[i]) args[i] = Evaluate(*n.exprs[i]);
    else if (i < n.inputs.size() && !n.inputs[i].empty()) args[i] = Input(n.inputs[i]);
    else args[i] = Input(n.outputs[i]);
  }
  return args;
}

// Fills the temporary tables that stand in for host arrays before a call. An OUT table is emptied
// too, so nothing of an earlier call shows through. Host values get the keys 1, 2, 3 and so on,
// whatever index the host used.
void Interpreter::LoadHostTables(Node& n) {
  for (const Node::HostTable& h : n.hostTables) {
    CollectionData& d = Live(h.slot).data;
    d = CollectionData{};
    if (!h.in) continue;
    std::vector<Value> values = FContext.InputTable(h.bind);
    for (size_t i = 0; i < values.size(); ++i) d.elements[ElementKey{static_cast<int64_t>(i + 1), {}}] = {values[i]};
  }
}

// The table's elements in key order go back into the host array.
void Interpreter::StoreHostTables(Node& n) {
  for (const Node::HostTable& h : n.hostTables) {
    if (!h.out) continue;
    const Variable& v = Live(h.slot);
    std::vector<Value> values;
    // Keys are not handed over: elements at 1 and 5 become two neighbouring array places. An
    // element without any value goes out as NULL.
    for (const auto& [key, element] : v.data.elements) values.push_back(element.empty() ? Value{} : element[0]);
    FContext.OutputTable(h.bind, values, v.elementType);
  }
}

// Writes the arguments back after a call that succeeded. RunLocal may have lengthened args to the
// subprogram's parameter count, so the node's outputs and output types must have an entry for each
// of those places, with an empty target where nothing is to be stored.
void Interpreter::CallOutputs(Node& n, const std::vector<Value>& args) {
  for (size_t i = 0; i < args.size(); ++i)
    if (!n.outputs[i].empty()) Store(n.outputs[i], CellView::Of(args[i]), n.outputTypes[i]);
}

// Gives numbers unique over all threads of the process, starting at 1. Interpreters, cursor
// variables and call targets are told apart by them, and AddCursorVariable can use 0 to report
// failure.
uint64_t Interpreter::NextSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

// The state belongs to the thread, not to one interpreter, so nested calls that run through
// different interpreters share one depth count.
Interpreter::ThreadCalls& Interpreter::Calls() {
  static ThreadSlot<ThreadCalls> calls;
  return calls.Get();
}

// Names a local function for SQL text: the mark, the serial of this interpreter and the function's
// index, with dots between. Serial 7 and index 2 give the mark followed by ".7.2", which
// CallLocalFunction takes apart again.
std::string Interpreter::LocalFunctionTarget(int index) const {
  return std::string(1, kLocalMark) + "." + std::to_string(FSerial) + "." + std::to_string(index);
}

// Runs what a local target in SQL text names. The special forms with "=", "%" or "#" after the
// serial are tried before the plain index. Each form searches the running code from the innermost
// outwards for the interpreter with that serial; a target whose code no longer runs ends in
// ORA-06508.
Value Interpreter::CallLocalFunction(const std::string& target, std::vector<Value>& args, const std::vector<bool>& given) {
  unsigned long long serial = 0;
  size_t index = 0;
  // "\x06.<serial>.=<type>": a collection type's constructor, the type a
  // slot of the code or a package's bind.
  if (size_t equals = target.find(".="); equals != std::string::npos &&
                                         std::sscanf(target.c_str() + 1, ".%llu", &serial) == 1) {
    // What follows "=" picks the type: "*" and a record slot for an object, a package mark for a
    // type held by a package, otherwise the number of a slot in the code itself.
    std::string ref = target.substr(equals + 2);
    for (auto it = RunningCode().rbegin(); it != RunningCode().rend(); ++it)
      if ((*it)->FSerial == serial) {
        Interpreter& code = **it;
        if (ref[0] == '*') return code.ConstructObject(std::stoul(ref.substr(1)), args);
        const Variable& type = ref[0] == kPackageMark ? code.PackageVariableOf(ref) : code.Var(std::stoi(ref));
        return code.Construct(type, args);
      }
  }
  // "\x06.<serial>.%<slot>[\x07<method>]": a function's result, then its selector.
  if (size_t percent = target.find(".%"); percent != std::string::npos &&
                                          std::sscanf(target.c_str() + 1, ".%llu", &serial) == 1) {
    size_t mark = target.find(kMethodMark, percent);
    // The slot's digits end where the method mark begins, or at the end of the target. For "%12",
    // the method mark and "COUNT", the slot is 12 and the method COUNT; without a mark the method
    // is empty.
    int slot = std::stoi(target.substr(percent + 2, mark == std::string::npos ? std::string::npos : mark - percent - 2));
    for (auto it = RunningCode().rbegin(); it != RunningCode().rend(); ++it)
      if ((*it)->FSerial == serial)
        return (*it)->TakeResult(slot, mark == std::string::npos ? std::string() : target.substr(mark + 1), args);
  }
  // "\x06.<serial>.#<reference>[\x07<method>]": a collection's element or method.
  if (size_t hash = target.find(".#"); hash != std::string::npos && std::sscanf(target.c_str() + 1, ".%llu", &serial) == 1) {
    size_t mark = target.find(kMethodMark, hash);
    std::string ref = target.substr(hash + 2, mark == std::string::npos ? std::string::npos : mark - hash - 2);
    std::string method = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    for (auto it = RunningCode().rbegin(); it != RunningCode().rend(); ++it)
      if ((*it)->FSerial == serial) {
        // A reference that turns out not to be a collection does not return here: the search runs
        // on and the call ends in ORA-06508 below.
        Variable& v = (*it)->CollectionRef(ref);
        if (v.IsCollection()) return (*it)->CollectionCall(v, method, args);
      }
  } else if (std::sscanf(target.c_str() + 1, ".%llu.%zu", &serial, &index) == 2) {
    // "<index>,<index>...": functions of one name; the arguments' kinds pick one.
    std::vector<size_t> indexes = {index};
    // The scan above stopped at the first comma, so for ".7.3,5,9" it read serial 7 and index 3,
    // and this loop adds 5 and 9.
    for (size_t comma = target.find(','); comma != std::string::npos; comma = target.find(',', comma + 1))
      indexes.push_back(static_cast<size_t>(std::strtoull(target.c_str() + comma + 1, nullptr, 10)));
    for (auto it = RunningCode().rbegin(); it != RunningCode().rend(); ++it) {
      if ((*it)->FSerial != serial) continue;
      Interpreter& code = **it;
      LocalSub* best = nullptr;
      int bestScore = -1;
      for (size_t i : indexes) {
        if (i >= code.FSubs.size() || !code.FSubs[i]->function) continue;
        LocalSub& sub = *code.FSubs[i];
        // The count of arguments needed is the position of the last parameter without a default.
        // For (a, b DEFAULT, c) that is 3, because c can only be reached past b.
        size_t required = 0;
        for (size_t p = 0; p < sub.params.size(); ++p)
          if (!sub.params[p].defaultValue) required = p + 1;
        if (args.size() > sub.params.size() || args.size() < required) continue;
        // One point for each argument whose kind suits its parameter: text for a string type, or
        // anything that converts to a number for a number type. A candidate with no points can
        // still be chosen, since the best score starts at -1, and on a tie the earlier declared
        // function stays.
        int score = 0;
        for (size_t k = 0; k < args.size(); ++k) {
          const OraType& type = code.Var(sub.params[k].slot).type;
          OraNumber number;
          if ((args[k].kind == Value::Text && type.IsString()) || (args[k].ToNumber(number) && type.IsNumber()))
            ++score;
        }
        if (score > bestScore) {
          best = &sub;
          bestScore = score;
        }
      }
      if (best) return code.RunLocal(*best, args, given);
    }
  }
  // Only the code that declared the function calls it.
  throw OraError(6508, "ORA-06508: PL/SQL: could not find program unit being called");
}

// Runs a subprogram of this interpreter on the shared variable slots. Arguments must be evaluated
// before the call, as CallArguments does, because the frame below moves the subprogram's variables
// away. Parameters are then filled, the body runs, and OUT values return through args.
Value Interpreter::RunLocal(LocalSub& sub, std::vector<Value>& args, const std::vector<bool>& given) {
  if (!sub.body) throw OraError(6508, "ORA-06508: PL/SQL: could not find program unit being called: \"" + sub.name + "\"");
  CheckBreak();
  // The same thread-wide count that RunUnit uses, so local and stored calls together may nest 50
  // deep and the next one fails.
  int& callDepth = Calls().depth;
  if (callDepth >= kMaxCallDepth)
    throw OraError(6500, "ORA-06500: PL/SQL: storage error: more than " + std::to_string(kMaxCallDepth) +
                             " nested calls of stored units");
  // The subprogram's variables of a call still running (recursion) wait aside.
  struct Frame {
    Interpreter& self;
    LocalSub& sub;
    int& depth;
    std::vector<Value> saved;
    Value result;
    std::vector<CollectionData> savedData;
    // Moves out the result and the slots from sub.first up to but not including sub.last. A
    // recursive call would otherwise overwrite the variables its caller still needs.
    Frame(Interpreter& code, LocalSub& s, int& d) : self(code), sub(s), depth(d), result(std::move(code.FResult)) {
      ++depth;
      for (int i = sub.first; i < sub.last; ++i) {
        saved.push_back(std::move(self.FVars[static_cast<size_t>(i)].value));
        savedData.push_back(std::move(self.FVars[static_cast<size_t>(i)].data));
      }
    }
    // Runs on an exception as well, so the caller finds its variables and pending result as they
    // were. The OUT values and the returned value have already been taken out of the slots by
    // then.
    ~Frame() {
      --depth;
      for (int i = sub.first; i < sub.last; ++i) {
        self.FVars[static_cast<size_t>(i)].value = std::move(saved[static_cast<size_t>(i - sub.first)]);
        self.FVars[static_cast<size_t>(i)].data = std::move(savedData[static_cast<size_t>(i - sub.first)]);
      }
      self.FResult = std::move(result);
    }
  } frame(*this, sub, callDepth);
  FResult = Value{};
  // Omitted trailing arguments get empty places, so the loops below may index args by parameter.
  args.resize(std::max(args.size(), sub.params.size()));
  try {
    for (size_t i = 0; i < sub.params.size(); ++i) {
      Parameter& p = sub.params[i];
      // A given IN argument is moved into its slot, a given OUT argument starts as NULL whatever
      // the caller's variable held, and an omitted one takes its default. Parameters are set in
      // order, so a default is evaluated after the ones before it have their values.
      if (i < given.size() && given[i] && p.in) SetParameter(p.slot, std::move(args[i]));
      else if (i < given.size() && given[i]) SetParameter(p.slot, Value{});
      else SetParameter(p.slot, p.defaultValue ? AssignedValue(*p.defaultValue) : Value{});
    }
    Flow flow = Exec(*sub.body);
    // Reaching the end of the body gives another flow than Return. For a procedure that is a
    // normal end, for a function it is an error.
    if (sub.function && flow != Flow::Return) throw OraError(6503, "ORA-06503: PL/SQL: Function returned without value");
  } catch (const OraError& e) {
    if (e.Code() == 6550) throw;
    // The line inside the subprogram; the caller adds the line of the call.
    Stack().push_back("ORA-06512: at " + (FUnitQualified.empty() ? std::string() : FUnitQualified + ", ") + "line " +
                      std::to_string(FErrorLineSet ? FErrorLine : 1));
    // Caller and subprogram share this interpreter's error line. Clearing the flag lets the Exec
    // that made the call record its own line as the error travels on.
    FErrorLineSet = false;
    throw;
  }
  for (size_t i = 0; i < sub.params.size(); ++i)
    if (sub.params[i].out) args[i] = SlotValue(sub.params[i].slot);
  return std::move(FResult);
}

bool Interpreter::ReturnsNatively(const NodeList& list) {
  // A function that only returns a number it works out itself (a formula
  // called from SQL row by row) skips the statement machinery: a native
  // expression reads its variables and nothing else, and gives up, with
  // the result untouched, on anything it cannot do exactly; the statement
  // then runs the usual way. The expression is looked for once per body.
  if (FNativeReturnList != &list) {
    // The address of the statement list is the key of the cache, and a list that does not qualify
    // is remembered as such through the null expression. To qualify it must be a single RETURN of
    // one natively computable expression, with no helper statements.
    FNativeReturnList = &list;
    FNativeReturn = nullptr;
    if (list.size() == 1) {
      Node& n = *list[0];
      if (n.op == Op::Return && n.exprs.size() == 1 && n.bodies.empty() && !n.exprs[0]->native.empty()) {
        FNativeReturn = n.exprs[0].get();
        FNativeReturnLine = n.line;
      }
    }
  }
  if (!FNativeReturn) return false;
  // Exec would have set the current line, but it is skipped on this path.
  FLine = FNativeReturnLine;
  return RunNative(*FNativeReturn, FResult);
}

// Runs one call of a compiled stored unit. The depth count, the entry as running code and the
// schema rights are held by guards, so they are undone on return and on error alike. Parameters
// are set as in RunLocal, but no variables are put aside.
Value Interpreter::RunUnit(std::vector<Value>& args, const std::vector<bool>& given) {
  if (FSession.BreakRequested()) CheckBreak();
  // The thread's state is looked up once for the call.
  ThreadCalls& calls = Calls();
  if (calls.depth >= kMaxCallDepth)
    throw OraError(6500, "ORA-06500: PL/SQL: storage error: more than " + std::to_string(kMaxCallDepth) +
                             " nested calls of stored units");
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } depth(calls.depth);
  Running running(calls, this);
  Session::AsSchema rights(FSession, FRightsOwner);
  // Compiled code runs again and again: what the last run left goes.
  FHandling.clear();
  FExitLabel.clear();
  FRowCount = -1;
  FErrorLine = 0;
  FErrorLineSet = false;
  FResult.kind = Value::Null;
  FResult.s.clear();
  if (args.size() < FParameters.size()) args.resize(FParameters.size());
  try {
    for (size_t i = 0; i < FParameters.size(); ++i) {
      Parameter& p = FParameters[i];
      if (i < given.size() && given[i] && p.in) SetParameter(p.slot, std::move(args[i]));
      else if (i < given.size() && given[i]) SetParameter(p.slot, Value{});
      else SetParameter(p.slot, p.defaultValue ? AssignedValue(*p.defaultValue) : Value{});
    }
    // A body with nothing to declare, catch or commit apart runs its
    // statements straight: each marks its own line when it fails.
    const Node& body = *FBody;
    // RunBlockNode and RunBlockBody would have nothing to do for such a body. An autonomous
    // transaction, declarations or handlers each need them, so any of these sends the call through
    // Exec.
    bool plain = body.op == Op::Block && !body.autonomous && body.declared.empty() && body.handlers.empty();
    Flow flow;
    if (plain && ReturnsNatively(body.bodies[0])) flow = Flow::Return;
    else flow = plain ? Run(FBody->bodies[0]) : Exec(*FBody);
    if (FFunction && flow != Flow::Return) throw OraError(6503, "ORA-06503: PL/SQL: Function returned without value");
  } catch (const OraError& e) {
    if (e.Code() == 6550) throw;
    Stack().push_back("ORA-06512: at " + FUnitQualified + ", line " + std::to_string(FErrorLineSet ? FErrorLine : 1));
    throw;
  }
  for (size_t i = 0; i < FParameters.size(); ++i)
    if (FParameters[i].out) args[i] = SlotValue(FParameters[i].slot);
  // OUT values are read before this, while the slots still hold what the body left in them.
  return StoredResult(std::move(FResult));
}

// One list for each thread, because an error may cross several interpreters on its way out and
// each adds its line. It must be emptied once an error is handled, or its lines would turn up in
// the next error's text.
std::vector<std::string>& Interpreter::Stack() {
  static ThreadSlot<std::vector<std::string>> stack;
  return stack.Get();
}

std::string Interpreter::StackText() {
  std::string out;
  for (const std::string& line : Stack()) out += "\n" + line;
  Stack().clear();
  return out;
}

// Reads a named value for binding. The first character decides where it comes from: a package
// variable, a slot of this code, an intermediate SQL value, a parameter of the cursor being
// opened, a special name such as SQLCODE, or a cursor attribute. A name with none of these marks
// belongs to the caller's context.
Value Interpreter::Input(const std::string& name) {
  if (!name.empty() && name[0] == kPackageMark) return PackageVariableOf(name).value;
  if (!name.empty() && name[0] == kVariableMark) return SlotValue(MarkedSlot(name));
  if (!name.empty() && name[0] == kSqlValueMark) return SqlValue(MarkedSlot(name));
  // These values can be read only while OpenCursor has FOpening set, as that tells which cursor's
  // parameters are meant.
  if (!name.empty() && name[0] == kCursorParamMark && FOpening) {
    size_t index = static_cast<size_t>(std::stoul(name.substr(1)));
    if (index < FOpening->paramValues.size()) return FOpening->paramValues[index];
  }
  if (!name.empty() && name[0] == kSpecialMark) {
    std::string what = name.substr(1);
    if (what == "SQLCODE") return Value::OfInt(SqlCode());
    if (what == "SQLERRM") return Value::OfText(SqlErrm());
    // A negative count means no statement has run yet, and the attributes are NULL. After one that
    // touched no rows, ROWCOUNT is 0, FOUND is 0 and NOTFOUND is 1.
    if (what == "SQL%ROWCOUNT") return FRowCount < 0 ? Value{} : Value::OfInt(FRowCount);
    if (what == "SQL%FOUND") return FRowCount < 0 ? Value{} : Value::OfInt(FRowCount > 0);
    if (what == "SQL%NOTFOUND") return FRowCount < 0 ? Value{} : Value::OfInt(FRowCount == 0);
    if (what == "SQL%ISOPEN") return Value::OfInt(0);
    Raise(6550);
  }
  if (!name.empty() && name[0] == kCursorMark) {
    // The text between the mark and "%" is the cursor's number, the text after it the attribute:
    // the mark and "3%FOUND" ask cursor 3. A second mark before the digits says they are the slot
    // of a cursor variable instead.
    size_t percent = name.find('%');
    std::string what = name.substr(percent + 1);
    const Cursor* variable = nullptr;
    if (name[1] == kCursorVariableMark) {
      const Value& number = Var(std::stoi(name.substr(2, percent - 2))).value;
      variable = number.kind == Value::Integer ? CursorVariable(number.i) : nullptr;
      if (!variable) {
        // Asking whether a variable that names no cursor is open is legal and answers false; any
        // other attribute of it raises 1001.
        if (what == "ISOPEN") return Value::OfInt(0);
        Raise(1001);
      }
    }
    const Cursor& c = variable ? *variable : *FCursors[static_cast<size_t>(std::stoi(name.substr(1, percent - 1)))];
    if (what == "ISOPEN") return Value::OfInt(c.open);
    if (!c.open) Raise(1001);
    if (what == "ROWCOUNT") return Value::OfInt(c.rowCount);
    // Between OPEN and the first fetch, found is -1, which makes both FOUND and NOTFOUND NULL.
    if (what == "FOUND") return c.found < 0 ? Value{} : Value::OfInt(c.found);
    if (what == "NOTFOUND") return c.found < 0 ? Value{} : Value::OfInt(!c.found);
    Raise(6550);
  }
  return FContext.Input(name);
}

// Makes an owned value from a view. Text and blob bytes are copied, since a view of an SQLite
// column is good only until its statement steps or resets. A kind not listed gives the empty
// Value, which is NULL.
Value Interpreter::ValueOf(const CellView& c) {
  Value v;
  switch (c.kind) {
    case SQLITE_INTEGER:
      v.kind = Value::Integer;
      v.i = c.i;
      break;
    case SQLITE_FLOAT:
      v.kind = Value::Real;
      v.d = c.d;
      break;
    case SQLITE_TEXT:
      v.kind = Value::Text;
      v.s.assign(c.p, c.n);
      break;
    case SQLITE_BLOB:
      v.kind = Value::Blob;
      v.s.assign(c.p, c.n);
      break;
    default:
      break;
  }
  return v;
}

// The writing side of Input: the target's first character picks a collection element, an
// intermediate SQL value, a variable, or else the caller's context. The LOB row is passed on to
// the context alone; targets inside the code take just the cell's value.
void Interpreter::Store(const std::string& target, const CellView& cell, const OraType& type, const LobRow* row) {
  if (!target.empty() && target[0] == kElementMark) {
    ElementTarget& t = FElementTargets[std::stoul(target.substr(1))];
    Variable& v = Live(t.slot);
    // The cell is copied before the key is evaluated, because that evaluation may run SQL or
    // functions of its own.
    Value value = ValueOf(cell);
    Value key = Evaluate(*t.key);
    // A leaf is one scalar field of a record element. Its NOT NULL rule is tested before the
    // element is looked up, so a refused value does not touch the collection.
    if (t.leaf >= 0 && RecordLeaves(*v.elementRecord)[static_cast<size_t>(t.leaf)].second->notNull &&
        value.kind == Value::Null)
      Raise(6502, {""});
    Element& e = t.attribute ? LeafOwner(v, key) : ElementAt(v, key, true);
    // The whole of an object element NULL until now, filled leaf by leaf.
    if (e.empty() && v.elementRecord) e.resize(RecordLeaves(*v.elementRecord).size());
    // A negative leaf means the element is a plain scalar, kept at position 0.
    e[t.leaf < 0 ? 0 : static_cast<size_t>(t.leaf)] = std::move(value);
    return;
  }
  if (!target.empty() && target[0] == kSqlValueMark) return TakeSqlValue(MarkedSlot(target), ValueOf(cell));
  if (!target.empty() && (target[0] == kVariableMark || target[0] == kPackageMark)) {
    Variable& v = target[0] == kPackageMark ? PackageVariableOf(target) : Var(MarkedSlot(target));
    Value value = ValueOf(cell);
    if (target[0] == kVariableMark && v.IsComposite()) return Unpack(MarkedSlot(target), value);
    // Text assigned to a number variable is converted here, so the variable holds a number from
    // then on. Booleans are left out of this.
    if (value.kind == Value::Text && v.IsValue() && !v.boolean && v.type.IsNumber()) value = NumberOfText(value.s);
    SetValue(v, std::move(value));
    return;
  }
  FContext.Output(target, cell, type, row);
}

// Stores one result column. An ordinary one goes straight to Store. A nested cursor column arrives
// as a cell holding the inner rows, which are wrapped in a query of their own and registered as a
// cursor variable; the target receives its number.
void Interpreter::StoreColumn(const std::string& target, const CellView& cell, const ColumnDesc& column,
                              const LobRow* row) {
  if (!column.type.IsNestedCursor() || !column.nested) return Store(target, cell, column.type, row);
  bool variable = !target.empty() && target[0] == kVariableMark;
  if (variable && !Var(MarkedSlot(target)).IsCursorVariable()) Raise(6504);
  auto area = std::make_unique<Cursor>();
  area->sql.columns = *column.nested;
  int rc = area->statement.Prepare(FSession.Db(), NestedRowsQuery(column.nested->size()));
  if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
  // The bytes belong to the outer statement's current row, so SQLite is told to copy them: the
  // nested cursor may still be read after the outer one has moved on. A cell that is not a blob
  // leaves the parameter unbound, which SQLite reads as NULL.
  if (cell.kind == SQLITE_BLOB) sqlite3_bind_blob(area->statement.Handle(), 1, cell.p, static_cast<int>(cell.n), SQLITE_TRANSIENT);
  area->open = true;
  int64_t number = AddCursorVariable(FSession, area);
  if (!number) Raise(600, {"a nested cursor outside running code"});
  Store(target, CellView::Of(Value::OfInt(number)), OraType::RefCursor());
}

Value Interpreter::NumberOfText(const std::string& text) const {
  // Text that is empty or holds just spaces and tabs becomes NULL, not an error.
  if (text.find_first_not_of(" \t") == std::string::npos) return {};
  OraNumber n;
  try {
    n = OraNumber::Parse(text, FSession.DecimalChar());
  } catch (const OraError& e) {
    // Inside PL/SQL a failed conversion is a value error (6502), where plain SQL reports 1722.
    // Other errors pass unchanged.
    if (e.Code() == 1722) Raise(6502, {": character to number conversion error"});
    throw;
  }
  return Value::OfNumber(n);
}

void Interpreter::BindAll(sqlite3_stmt* q, const std::vector<std::string>& params) {
  // SQLite counts parameters from 1, the list from 0.
  for (size_t i = 0; i < params.size(); ++i) Input(params[i]).BindTo(q, static_cast<int>(i + 1));
}

// Prepares and binds a statement but does not step it. Tables under change by a running trigger
// are checked first, so a forbidden access fails before anything is prepared.
SqlStatement Interpreter::Open(const SqlTranslation& t) {
  if (!FSession.MutatingTables().empty()) CheckMutating(FSession, t);
  SqlStatement q;
  // A query of an autonomous unit sees what is committed, a change its own
  // transaction's rows.
  int rc = t.kind == SqlKind::Query ? FSession.PrepareQuery(q, t.sql) : q.Prepare(FSession.Db(), t.sql);
  if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
  // FDynamic is set while ExecuteImmediate runs SQL text. Its binds take the USING values, and
  // their names must not be looked up as variables of the block.
  if (FDynamic) BindDynamic(q.Handle(), t, *FDynamic);
  else BindAll(q.Handle(), t.params);
  return q;
}

// Works an expression out natively when it can, otherwise by stepping its own SELECT, prepared at
// first use and kept with the expression. The first column of the one row is the result. A native
// attempt that gives up falls through to SQLite.
Value Interpreter::Evaluate(Expression& e) {
  if (!e.native.empty()) {
    Value result;
    if (RunNative(e, result)) return result;
  }
  // A local function calling itself from inside this very expression finds
  // its statement running: that call evaluates on a statement of its own.
  SqlStatement nested;
  SqlStatement* statement = &e.statement;
  if (e.statement && sqlite3_stmt_busy(e.statement.Handle())) statement = &nested;
  if (!*statement) {
    int rc = statement->Prepare(FSession.Db(), e.sql.sql);
    if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
  } else {
    statement->Reset();
  }
  sqlite3_stmt* q = statement->Handle();
  BindAll(q, e.sql.params);
  Session::Using use(FSession, Session::SqlUse::Expression);
  int rc = sqlite3_step(q);
  if (rc != SQLITE_ROW) {
    // The statement is put back before the error leaves, so it is ready when a loop or a handler
    // evaluates the same expression again.
    sqlite3_reset(q);
    FSession.RaiseSqlite(rc);
  }
  // The value is read before the reset, which ends the row. Without the reset the statement would
  // count as busy, and the next evaluation would prepare a nested one instead of reusing it.
  Value v = Value::FromColumn(q, 0);
  sqlite3_reset(q);
  return v;
}

// Evaluates for an assignment. Errors about a value too long or too precise are the ones SQL gives
// for columns; for a variable they become 6502, so a handler for value errors catches them.
Value Interpreter::AssignedValue(Expression& e) {
  try {
    return Evaluate(e);
  } catch (const OraError& error) {
    if (error.Code() == 12899 || error.Code() == 1401) Raise(6502, {": character string buffer too small"});
    if (error.Code() == 1438) Raise(6502, {": number precision too large"});
    throw;
  }
}

// True for a number other than zero. A result that is no number counts as false, so a NULL
// condition takes the same path as a false one.
bool Interpreter::Condition(Expression& e) {
  Value v = Evaluate(e);
  if (v.kind == Value::Integer) return v.i != 0;
  OraNumber n;
  return v.ToNumber(n) && !n.IsZero();
}

std::string Interpreter::Text(Expression& e) {
  Value v = Evaluate(e);
  return TextOfCell(CellView::Of(v), e.sql.columns[0].type, FSession);
}

// Rounds to a whole number: a loop bound of 2.6 becomes 3. NULL, text that is no number and values
// beyond 64 bits raise 6502, each with its own wording.
int64_t Interpreter::Integer(Expression& e) {
  Value v = Evaluate(e);
  if (v.kind == Value::Integer) return v.i;
  if (v.kind == Value::Null) Raise(6502, {""});
  OraNumber n;
  int64_t i = 0;
  if (v.ToNumber(n)) {
    if (!n.Rounded(0).ToInt64(i)) Raise(6502, {": number precision too large"});
    return i;
  }
  Raise(6502, {": character to number conversion error"});
}

// Describes the innermost exception being handled, and 0 outside handlers. A declared exception
// gives 1, no data found (1403) gives 100, and other errors their negated number, so 942 gives
// -942.
int64_t Interpreter::SqlCode() const {
  if (FHandling.empty()) return 0;
  const Caught& c = FHandling.back();
  if (c.slot >= 0) return 1;
  return c.code == 1403 ? 100 : -c.code;
}

std::string Interpreter::SqlErrm() const {
  if (FHandling.empty()) return "ORA-0000: normal, successful completion";
  const Caught& c = FHandling.back();
  return c.slot >= 0 ? "User-Defined Exception" : c.message;
}

void Interpreter::CheckBreak() {
  if (FSession.BreakRequested()) {
    // The request is cleared before raising, otherwise the next program on this session would be
    // stopped as well. Match keeps OTHERS from catching 1013.
    FSession.ClearBreak();
    Raise(1013);
  }
}

// Runs statements in order until one leaves the list. Flow::Next is the normal case; Exit, Return
// and an unresolved Goto are returned for the enclosing node to deal with.
Flow Interpreter::Run(const NodeList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    Flow flow = Exec(*list[i]);
    if (flow == Flow::Next) continue;
    if (flow == Flow::Goto) {
      // A label of this list: the run goes on after it.
      auto label = std::find_if(list.begin(), list.end(),
                                [&](const auto& n) { return n->op == Op::Label && n->label == FGotoLabel; });
      if (label != list.end()) {
        // The loop's own increment then steps past the label. A label earlier in the list makes
        // the run go back. If the label is not here the Goto is returned, and the enclosing list
        // looks for it.
        i = static_cast<size_t>(label - list.begin());
        continue;
      }
    }
    return flow;
  }
  return Flow::Next;
}

Flow Interpreter::Exec(Node& n) {
  try {
    // Every statement looks for a break: no code runs on past one,
    // however it recurses.
    if (FSession.BreakRequested()) CheckBreak();
    FLine = n.line;
    return ExecOne(n);
  } catch (const OraError&) {
    // Exec calls nest, and the innermost one sees the error first. Its line is kept; the enclosing
    // IF or loop finds the flag set and leaves it alone.
    if (!FErrorLineSet) {
      FErrorLine = n.line;
      FErrorLineSet = true;
    }
    throw;
  }
}

// Turns what ended a loop's body into what the loop returns. RETURN and GOTO pass through. An EXIT
// meant for this loop becomes Next, so the code after it goes on; one meant for an outer loop
// stays Exit.
Flow Interpreter::Leave(const Node& loop, Flow flow) {
  if (flow == Flow::Return || flow == Flow::Goto) return flow;
  return Ends(loop) ? Flow::Next : Flow::Exit;
}

bool Interpreter::Ends(const Node& loop) {
  // An empty label means the nearest loop. With EXIT naming the outer of two loops, the inner one
  // does not match and returns Exit, then the outer one matches, clears the label and ends.
  if (FExitLabel.empty() || FExitLabel == loop.label) {
    FExitLabel.clear();
    return true;
  }
  return false;
}

Flow Interpreter::ExecOne(Node& n) {
  switch (n.op) {
    case Op::Null:
    case Op::Label:
      return Flow::Next;
    case Op::Goto:
      FGotoLabel = n.label;
      return Flow::Goto;
    case Op::Block:
      return RunBlockNode(n);
    case Op::Assign: {
      Value v = AssignedValue(*n.exprs[0]);
      if (n.record >= 0) AttributeOwner(n.record);
      Variable& var = Var(n.slot);
      if (var.IsComposite()) {
        Unpack(n.slot, v);
        return Flow::Next;
      }
      SetValue(var, std::move(v));
      return Flow::Next;
    }
    case Op::CopyRecord:
      if (!n.exprs.empty()) {
        // An object type's constructor: every argument is read before any
        // attribute is written, so that one may name the object itself.
        std::vector<Value> values, args;
        for (const ExpressionPtr& e : n.exprs) values.push_back(AssignedValue(*e));
        if (!n.recordArgs.empty()) {
          args = values;
          values = ObjectLeaves(Var(n.record).sqlType, n.recordArgs, std::move(values));
        }
        std::vector<Value> flags = args.empty() ? std::vector<Value>{} : AttributeFlags(*Var(n.record).recordType, args, values);
        for (size_t i = 0; i < values.size(); ++i)
          if (Var(n.fields[i]).IsCollection()) Unpack(n.fields[i], values[i]);
          else SetValue(Var(n.fields[i]), std::move(values[i]));
        Var(n.record).value = Value::OfInt(1);
        size_t at = 0;
        SetObjectFlags(n.record, flags, at);
        return Flow::Next;
      }
      if (!n.inputs.empty()) {
        // From or into a package's record: all values read before any is written.
        std::vector<Value> values;
        for (const std::string& input : n.inputs) values.push_back(Input(input));
        for (size_t i = 0; i < values.size(); ++i) Store(n.outputs[i], CellView::Of(values[i]), OraType::Unknown());
        if (n.record >= 0) {
          Var(n.record).value = Value::OfInt(1);
          ObjectFlagsFromLeaves(n.record);
        }
        return Flow::Next;
      }
      for (size_t i = 0; i < n.fields.size(); ++i) {
        Variable& target = Var(n.fields[i]);
        if (target.IsCollection()) {
          target.data = Var(n.sources[i]).data;  // an object's collection attribute
          continue;
        }
        const Value& v = Var(n.sources[i]).value;
        if (target.notNull && v.kind == Value::Null) Raise(6502, {""});
        target.value = v;
      }
      // Copying from another record takes over the value in its own slot too, so what the source
      // says of itself as a whole goes with its fields. Without a source record the slot is set to
      // 1.
      if (n.record >= 0) Var(n.record).value = n.fromRecord >= 0 ? Var(n.fromRecord).value : Value::OfInt(1);
      if (n.record >= 0 && n.fromRecord >= 0) {
        std::vector<Value> flags;
        size_t at = 0;
        ObjectFlags(n.fromRecord, flags);
        SetObjectFlags(n.record, flags, at);
      }
      return Flow::Next;
    case Op::BindAssign: {
      // A package variable gets PL/SQL's assignment errors. A host bind has no declared limits
      // here, so its expression's errors pass as they are.
      Value v = n.target[0] == kPackageMark ? AssignedValue(*n.exprs[0]) : Evaluate(*n.exprs[0]);
      Store(n.target, CellView::Of(v), n.exprs[0]->sql.columns[0].type);
      return Flow::Next;
    }
    case Op::If:
      // Conditions are tested in order and the first true one ends the search. A body beyond the
      // last condition is the ELSE branch.
      for (size_t i = 0; i < n.bodies.size(); ++i)
        if (i >= n.exprs.size() || Condition(*n.exprs[i])) return Run(n.bodies[i]);
      return Flow::Next;
    case Op::Loop:
      while (true) {
        CheckBreak();
        if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
      }
    case Op::While:
      while (Condition(*n.exprs[0])) {
        CheckBreak();
        if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
      }
      return Flow::Next;
    case Op::For: {
      // Both bounds are evaluated once. The loop counts the offset k and rewrites the index on
      // each pass, so assignments in the body cannot change the number of passes. For 3 to 5, k
      // runs 0 to 2 and gives 3, 4, 5, or 5, 4, 3 in reverse; a low bound above the high one runs
      // nothing.
      int64_t low = Integer(*n.exprs[0]), high = Integer(*n.exprs[1]);
      Variable& index = Var(n.slot);
      for (int64_t k = 0; low <= high && k <= high - low; ++k) {
        CheckBreak();
        index.value = Value::OfInt(n.reverse ? high - k : low + k);
        if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
      }
      return Flow::Next;
    }
    case Op::Exit:
      if (!n.exprs.empty() && !Condition(*n.exprs[0])) return Flow::Next;
      FExitLabel = n.label;
      return Flow::Exit;
    case Op::Commit:
      FSession.Commit();
      return Flow::Next;
    case Op::Rollback:
      FSession.Rollback();
      return Flow::Next;
    case Op::OpenFor:
      OpenFor(n);
      return Flow::Next;
    case Op::Select:
      SelectInto(n.sql);
      return Flow::Next;
    case Op::BulkSelect: {
      // The write lock is taken before the query starts, so the rows read are the ones locked.
      if (n.sql.forUpdate) FSession.BeginWrite(n.sql.lockWait);
      SqlStatement statement = Open(n.sql);
      sqlite3_stmt* q = statement.Handle();
      // A limit of -1 reads to the end. No rows is no error here: the collections end up empty and
      // the count is 0, unlike SelectInto.
      FRowCount = BulkInto(q, n.fields, n.sql.columns, -1, [&] {
        int rc = sqlite3_step(q);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) FSession.RaiseSqlite(rc);
        return rc == SQLITE_ROW;
      });
      return Flow::Next;
    }
    case Op::Forall: {
      int64_t low = Integer(*n.exprs[0]), high = Integer(*n.exprs[1]);
      // The two fields are helper collections: the first takes the row count of each index, the
      // second the failures. Both are emptied first, so an empty range leaves nothing of an
      // earlier run.
      Variable& counts = Live(n.fields[0]);
      counts.data.elements.clear();
      Variable& errors = Live(n.fields[1]);
      errors.data.elements.clear();
      if (low > high) return Flow::Next;
      // The statement is bound to every element of the range at once: a
      // gap anywhere fails the whole statement before it runs once.
      for (int source : n.sources) {
        const Variable& collection = Live(source);
        if (collection.data.null) throw OraError(6531, "ORA-06531: Reference to uninitialized collection");
        for (int64_t i = low; i <= high; ++i) {
          if (collection.textKeys) break;
          if (!collection.data.elements.count(ElementKey{i, {}})) Raise(22160, {std::to_string(i)});
        }
      }
      int64_t total = 0;
      for (int64_t i = low; i <= high; ++i) {
        CheckBreak();
        Var(n.slot).value = Value::OfInt(i);
        // Tells Change whether RETURNING BULK COLLECT starts afresh, as on the first index, or
        // adds to what earlier indexes returned. The guard below lowers the flag after each index,
        // so a later statement outside FORALL does not append.
        FBulkAppend = i > low;
        struct Reset {
          bool& flag;
          ~Reset() { flag = false; }
        } reset{FBulkAppend};
        try {
          Exec(*n.bodies[0][0]);
        } catch (const OraError& e) {
          // The failed index changed nothing (its statement was undone); the others go on.
          if (!n.saveExceptions || e.Code() == 1013 || dynamic_cast<const UserException*>(&e)) throw;
          FErrorLineSet = false;
          Stack().clear();
          // The position within the range is recorded, not the index: in 5 to 8, a failure at 7 is
          // iteration 3.
          int64_t iteration = i - low + 1;
          errors.data.elements[ElementKey{static_cast<int64_t>(errors.data.elements.size()) + 1, {}}] = {
              Value::OfInt(iteration), Value::OfInt(e.Code())};
          FRowCount = 0;
        }
        counts.data.elements[ElementKey{i, {}}] = {Value::OfInt(FRowCount)};
        total += FRowCount;
      }
      // The total is set before raising 24381, so a handler can read both it and the saved
      // failures.
      FRowCount = total;
      if (!errors.data.elements.empty()) Raise(24381);
      return Flow::Next;
    }
    case Op::BulkFetch: {
      Cursor& c = CursorOf(n);
      int64_t limit = n.exprs.empty() ? -1 : Integer(*n.exprs[0]);
      if (!n.exprs.empty() && limit < 1) Raise(6502, {""});
      // Going through FetchRow keeps the cursor's attributes right. With LIMIT 10 and four rows
      // left, four are stored and the fifth try makes NOTFOUND true. With exactly ten left it
      // stays false until the next fetch.
      BulkInto(c.statement.Handle(), n.fields, c.sql.columns, limit, [&] { return FetchRow(c); });
      return Flow::Next;
    }
    case Op::Dml:
      if (n.sql.kind == SqlKind::Merge)
        Merge(n.sql);
      else
        Change(n.sql, n.code == 1);
      return Flow::Next;
    case Op::Command:
      ExecuteCommand(FSession, n.tokens, std::string());
      return Flow::Next;
    case Op::ExecuteImmediate:
      ExecuteImmediate(n);
      return Flow::Next;
    case Op::Raise:
      if (!n.target.empty()) {
        // The target is the owner and the package with a dot between, and slots of packages are
        // numbered from kPackageSlots. An exception tied to an error number is thrown as that
        // error, so handlers match it by code; otherwise the package's state identifies whose
        // exception it is.
        size_t dot = n.target.find('.');
        std::shared_ptr<PackageState> state = PackageFor(FSession, n.target.substr(0, dot), n.target.substr(dot + 1));
        const Variable& v = state->vars[static_cast<size_t>(n.slot - kPackageSlots)];
        if (v.exceptionCode) throw OraError(v.exceptionCode, OraMessage(v.exceptionCode));
        throw UserException(n.slot, state.get());
      }
      if (n.slot >= 0) {
        const Variable& v = Var(n.slot);
        if (v.exceptionCode) throw OraError(v.exceptionCode, OraMessage(v.exceptionCode));
        throw UserException(n.slot, SlotOwner(n.slot));
      }
      if (n.code) throw OraError(n.code, OraMessage(n.code, {""}));
      {
        // A bare RAISE throws the exception now being handled again, with its old code, text and
        // owner. It needs an entry in FHandling, so it belongs inside a handler.
        const Caught& c = FHandling.back();
        if (c.slot >= 0) throw UserException(c.slot, c.owner);
        throw OraError(c.code, c.message);
      }
    case Op::Return:
      if (!n.exprs.empty()) {
        // A number the interpreter works out itself goes straight into the
        // result: no SQLite error can come of it.
        Expression& e = *n.exprs[0];
        if (e.native.empty() || !RunNative(e, FResult)) FResult = AssignedValue(e);
      }
      // Some results need statements of their own first. They leave the value in a named place,
      // which is then read as the result.
      if (!n.bodies.empty()) {
        Run(n.bodies[0]);
        FResult = Input(n.inputs[0]);
      }
      return Flow::Return;
    case Op::Case: {
      size_t first = 0;
      // A CASE with a selector evaluates it once into a slot the WHEN conditions read. Four
      // expressions are then one selector and three conditions, and a fourth body is the ELSE.
      if (n.slot >= 0) {
        Var(n.slot).value = Evaluate(*n.exprs[0]);
        first = 1;
      }
      size_t whens = n.exprs.size() - first;
      for (size_t i = 0; i < whens; ++i)
        if (Condition(*n.exprs[first + i])) return Run(n.bodies[i]);
      if (n.bodies.size() > whens) return Run(n.bodies[whens]);
      throw OraError(6592, "ORA-06592: CASE not found while executing CASE statement");
    }
    case Op::Savepoint:
      FSession.Savepoint(n.target);
      return Flow::Next;
    case Op::RollbackTo:
      FSession.RollbackToSavepoint(n.target);
      return Flow::Next;
    case Op::Open:
      OpenCursor(n);
      return Flow::Next;
    case Op::Fetch: {
      Cursor& c = CursorOf(n);
      // A weak cursor variable's query may give another row than the targets.
      if (n.outputs.size() != c.sql.columns.size()) Raise(6504);
      // When no row is left the targets keep their old values.
      if (FetchRow(c)) {
        sqlite3_stmt* q = c.statement.Handle();
        for (size_t i = 0; i < n.outputs.size(); ++i)
          StoreColumn(n.outputs[i], CellView::OfColumn(q, static_cast<int>(i)), c.sql.columns[i]);
      }
      return Flow::Next;
    }
    case Op::Close: {
      Cursor& c = CursorOf(n);
      CloseCursor(c);
      // A cursor variable also gives up its work area. Other variables holding the same number
      // then find no cursor and get 1001.
      if (n.cursor < 0) TakeCursorVariable(FSession, Var(n.slot).value.i);
      return Flow::Next;
    }
    case Op::CursorFor: {
      Cursor& c = *FCursors[static_cast<size_t>(n.cursor)];
      // Opened before the guard is made: if the cursor was already open, the error must not close
      // it under its first user. From then on the guard closes it however the loop ends.
      OpenCursor(n);
      struct Closer {
        Interpreter& self;
        Cursor& cursor;
        ~Closer() { self.CloseCursor(cursor); }
      } closer{*this, c};
      while (true) {
        CheckBreak();
        if (!FetchRow(c)) return Flow::Next;
        sqlite3_stmt* q = c.statement.Handle();
        for (size_t i = 0; i < n.fields.size(); ++i)
          Var(n.fields[i]).value = Value::FromColumn(q, static_cast<int>(i));
        if (Flow flow = Run(n.bodies[0]); flow != Flow::Next) return Leave(n, flow);
      }
    }
    // The order is fixed: host arrays in, arguments, the call, then arguments and arrays out. A
    // call that fails skips the last two, so the caller's variables and arrays keep their values.
    // A package's subprogram is picked by its index in n.code.
    case Op::CallUnit: {
      LoadHostTables(n);
      std::vector<Value> args = CallArguments(n);
      if (n.target.empty()) InvokeUnit(FSession, n.owner, n.unit, "PROCEDURE", args, n.given);
      else InvokePackaged(FSession, n.owner, n.target, static_cast<size_t>(n.code), args, n.given);
      CallOutputs(n, args);
      StoreHostTables(n);
      return Flow::Next;
    }
    case Op::CallLocal: {
      LoadHostTables(n);
      std::vector<Value> args = CallArguments(n);
      RunLocal(*FSubs[static_cast<size_t>(n.code)], args, n.given);
      CallOutputs(n, args);
      StoreHostTables(n);
      return Flow::Next;
    }
    case Op::RaiseApplicationError: {
      int64_t code = Integer(*n.exprs[0]);
      std::string text = Evaluate(*n.exprs[1]).s;
      // Only -20999 to -20000 may be raised this way. The code is thrown as a positive number, so
      // -20001 leaves as error 20001, and its text is cut to 2048 bytes.
      if (code < -20999 || code > -20000)
        throw OraError(21000, "ORA-21000: error number argument to raise_application_error of " + std::to_string(code) +
                                  " is out of range");
      if (text.size() > 2048) text.resize(2048);
      throw OraError(static_cast<int>(-code), "ORA-" + std::to_string(-code) + ": " + text);
    }
    case Op::Builtin:
      RunBuiltin(n);
      return Flow::Next;
    case Op::PutLine:
    case Op::Put: {
      // The text is worked out before asking whether output is on, so errors and function calls in
      // it happen either way.
      std::string text = Text(*n.exprs[0]);
      Session::ServerOutput& out = FSession.Output();
      if (!out.enabled) return Flow::Next;
      DropUntaken(out);
      if (out.partial.size() + text.size() > 32767)
        throw OraError(20000, "ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes per line");
      // The byte count includes the unfinished line as well as the waiting ones, since each put
      // adds its text here at once.
      if (out.bytes + text.size() > out.limit)
        throw OraError(20000, "ORA-20000: ORU-10027: buffer overflow, limit of " + std::to_string(out.limit) + " bytes");
      out.bytes += text.size();
      out.partial += text;
      if (n.op == Op::PutLine) NewLine(out);
      return Flow::Next;
    }
    case Op::NewLine:
      if (FSession.Output().enabled) {
        DropUntaken(FSession.Output());
        NewLine(FSession.Output());
      }
      return Flow::Next;
    case Op::Enable: {
      // The buffer holds 2,000 to 1,000,000 bytes; NULL means the most.
      int64_t limit = 20000;
      if (!n.exprs.empty()) {
        Value v = Evaluate(*n.exprs[0]);
        limit = v.kind == Value::Null ? 1000000 : Integer(*n.exprs[0]);
      }
      Session::ServerOutput& out = FSession.Output();
      out.enabled = true;
      out.limit = static_cast<size_t>(std::clamp<int64_t>(limit, 2000, 1000000));
      return Flow::Next;
    }
    case Op::Disable: {
      Session::ServerOutput& out = FSession.Output();
      // Switching output off drops the waiting lines and the unfinished one, and restores the
      // default limit.
      out = Session::ServerOutput{};
      return Flow::Next;
    }
    case Op::SetElement:
    case Op::DeleteElements:
    case Op::ExtendElements:
    case Op::TrimElements:
    case Op::Construct:
    case Op::CopyCollection:
    case Op::ElementToRecord:
      RunCollectionNode(n);
      return Flow::Next;
    case Op::GetLines: {
      // As many lines as the count asks for, at most those waiting.
      Value wanted = Input(n.outputs[0]);
      // A count that is NULL or not numeric asks for no lines, and a negative one gets none
      // either.
      int64_t most = wanted.kind == Value::Integer ? wanted.i : wanted.kind == Value::Real ? static_cast<int64_t>(wanted.d) : 0;
      Session::ServerOutput& out = FSession.Output();
      std::vector<Value> lines;
      while (static_cast<int64_t>(lines.size()) < most && out.read + lines.size() < out.lines.size())
        lines.push_back(Value::OfText(out.lines[out.read + lines.size()]));
      if (!n.target.empty()) {
        // The host array takes them first: lines it cannot hold stay waiting.
        FContext.OutputTable(n.target, lines, OraType::Varchar2(32767));
      } else {
        CollectionData& d = Live(n.slot).data;
        if (d.null) throw OraError(6531, "ORA-06531: Reference to uninitialized collection");
        d.elements.clear();
        d.size = static_cast<int64_t>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) d.elements[ElementKey{static_cast<int64_t>(i + 1), {}}] = {lines[i]};
      }
      // Lines leave the buffer once the target has taken them. The subtraction is capped because
      // the count is unsigned and would wrap below zero.
      for (size_t i = 0; i < lines.size(); ++i) out.bytes -= std::min(out.bytes, out.lines[out.read++].size());
      out.taking = true;
      int64_t got = static_cast<int64_t>(lines.size());
      // Reading moves an index and erases nothing; the list is cleared once the last line is
      // taken.
      if (out.read >= out.lines.size()) {
        out.lines.clear();
        out.read = 0;
      }
      Store(n.outputs[0], CellView::Of(Value::OfInt(got)), OraType::Number(38, 0));
      return Flow::Next;
    }
    case Op::GetLine: {
      Session::ServerOutput& out = FSession.Output();
      // Without a waiting line the line is NULL and the status 1; a line taken gives status 0.
      Value line, status = Value::OfInt(1);
      out.taking = true;
      if (out.read < out.lines.size()) {
        out.bytes -= std::min(out.bytes, out.lines[out.read].size());
        line = Value::OfText(out.lines[out.read++]);
        status = Value::OfInt(0);
      }
      if (out.read >= out.lines.size()) {
        out.lines.clear();
        out.read = 0;
      }
      Store(n.outputs[0], CellView::Of(line), OraType::Varchar2(32767));
      Store(n.outputs[1], CellView::Of(status), OraType::Number(38, 0));
      return Flow::Next;
    }
  }
  return Flow::Next;
}

// The first write after lines were taken throws away those left: with five waiting and two taken,
// the next put loses the other three. The unfinished line is kept, so the count restarts from its
// length.
void Interpreter::DropUntaken(Session::ServerOutput& out) {
  if (!out.taking) return;
  out.taking = false;
  out.lines.clear();
  out.read = 0;
  out.bytes = out.partial.size();
}

void Interpreter::NewLine(Session::ServerOutput& out) {
  // Lines already read are erased before the new one is added, and the read index goes back to 0
  // to match.
  if (out.read > 0) {
    out.lines.erase(out.lines.begin(), out.lines.begin() + static_cast<long>(out.read));
    out.read = 0;
  }
  out.lines.push_back(std::move(out.partial));
  out.partial.clear();
}

// Slot numbers repeat from one unit to another, so an exception is known by its slot and owner
// together. Package slots belong to the package's shared state, others to this interpreter.
const void* Interpreter::SlotOwner(int slot) const {
  return slot >= kPackageSlots ? static_cast<const void*>(FPackage) : static_cast<const void*>(this);
}

// Looks through the handlers in source order and takes the first that fits. A declared exception
// is compared by slot and owner, other errors by code. Null means the block cannot handle it and
// the error goes on outwards.
const Handler* Interpreter::Match(const Node& block, const OraError& e) const {
  const auto* user = dynamic_cast<const UserException*>(&e);
  for (const Handler& h : block.handlers) {
    if (user && user->Owner() == SlotOwner(user->Slot()) &&
        std::find(h.slots.begin(), h.slots.end(), user->Slot()) != h.slots.end())
      return &h;
    if (!user && std::find(h.codes.begin(), h.codes.end(), e.Code()) != h.codes.end()) return &h;
    for (const auto& [package, slot] : h.packaged) {
      size_t dot = package.find('.');
      // The slot is compared first, so a package is looked up only when it can still match.
      if (user && user->Slot() == slot &&
          user->Owner() == PackageFor(FSession, package.substr(0, dot), package.substr(dot + 1)).get())
        return &h;
    }
    // A break ends the program: no handler keeps a cancelled loop going.
    if (h.others && e.Code() != 1013) return &h;
  }
  return nullptr;
}

// Evaluates the parameters, runs the preparation of the query and sets the attributes to their
// state before a first fetch. No row is read yet.
void Interpreter::OpenCursor(Node& n) {
  Cursor& c = *FCursors[static_cast<size_t>(n.cursor)];
  if (c.open) throw OraError(6511, "ORA-06511: PL/SQL: cursor already open");
  for (size_t i = 0; i < c.defaults.size(); ++i) {
    // An argument given wins over the default; with neither, the parameter is NULL. The value goes
    // to a variable slot if the parameter has one, else to the cursor's own list, which Input
    // reads.
    Expression* e = i < n.exprs.size() && n.exprs[i] ? n.exprs[i].get() : c.defaults[i].get();
    Value v = e ? Evaluate(*e) : Value{};
    if (i < c.params.size()) Var(c.params[i]).value = std::move(v);
    else c.paramValues[i] = std::move(v);
  }
  if (c.sql.forUpdate) FSession.BeginWrite(c.sql.lockWait);
  // Binding the query may ask for cursor parameters by position, and Input finds them through
  // FOpening. The guard clears it again even when Open fails.
  struct Opening {
    Cursor*& slot;
    ~Opening() { slot = nullptr; }
  } opening{FOpening = &c};
  c.statement = Open(c.sql);
  c.open = true;
  c.done = false;
  c.rowCount = 0;
  c.found = -1;
}

int64_t Interpreter::BulkInto(sqlite3_stmt* q, const std::vector<int>& targets, const std::vector<ColumnDesc>& columns,
                              int64_t limit, const std::function<bool()>& next) {
  // A column of the elements' object type brings each object whole, a NULL one too.
  const bool whole = WholeElementsFit(targets, columns);
  // Every row is read before any collection changes: an error leaves them as they were.
  std::vector<std::vector<Element>> rows(targets.size());
  int64_t count = 0;
  while ((limit < 0 || count < limit)) {
    CheckBreak();
    if (!next()) break;
    int column = 0;
    // Columns are dealt out to the targets from left to right. A collection of two-field records
    // followed by a scalar one takes columns 0 and 1, then column 2.
    for (size_t k = 0; k < targets.size(); ++k) {
      const Variable& v = Live(targets[k]);
      size_t width = v.elementRecord ? RecordLeaves(*v.elementRecord).size() : 1;
      Element e;
      if (whole && sqlite3_column_type(q, 0) == SQLITE_NULL) {
        // an object NULL as a whole: the element stays empty
      } else if (!(v.sqlType && targets.size() == 1 && ObjectElement(v, Value::FromColumn(q, 0), e))) {
        for (size_t w = 0; w < width; ++w) e.push_back(Value::FromColumn(q, column++));
      }
      CheckElement(v, e);
      rows[k].push_back(std::move(e));
    }
    ++count;
  }
  for (size_t k = 0; k < targets.size(); ++k) {
    Variable& v = Live(targets[k]);
    if (v.kind == CollectionKind::Varray && count > v.limit) Raise(6532);
    CollectionData& d = v.data;
    d.null = false;
    d.elements.clear();
    // What the collection held before is replaced, with keys 1 to count and no gaps, even when no
    // row came.
    d.size = count;
    for (int64_t i = 0; i < count; ++i) d.elements[ElementKey{i + 1, {}}] = std::move(rows[k][static_cast<size_t>(i)]);
  }
  return count;
}

bool Interpreter::FetchRow(Cursor& c) {
  // Stepping a finished statement would run its query again.
  if (c.done) {
    c.found = 0;
    return false;
  }
  // A cursor that gave rows and is no longer running was reset under it
  // when its table was dropped, changed or truncated.
  if (c.rowCount > 0 && !sqlite3_stmt_busy(c.statement.Handle())) Raise(8103);
  int rc = sqlite3_step(c.statement.Handle());
  if (rc == SQLITE_ROW) {
    ++c.rowCount;
    c.found = 1;
    // Keeps the rowid of the row just fetched in a variable, so it always belongs to the current
    // row.
    if (c.rowidSlot >= 0) Var(c.rowidSlot).value = Value::FromColumn(c.statement.Handle(), c.rowidColumn);
    return true;
  }
  if (rc != SQLITE_DONE) FSession.RaiseSqlite(rc);
  c.done = true;
  c.found = 0;
  return false;
}

// Work areas live in the outermost running code, so a number passed between units names the same
// cursor in each. Null means it is closed, taken or unknown.
Cursor* Interpreter::CursorVariable(int64_t number) {
  if (RunningCode().empty()) return nullptr;  // no code runs: no cursor variable is open
  auto& areas = RunningCode().front()->FCursorVariables;
  auto it = areas.find(number);
  return it == areas.end() ? nullptr : it->second.get();
}

// Hands the work area over to whoever calls: from then on its number finds nothing. A result that
// is not kept destroys the cursor, which is how CLOSE uses it.
std::unique_ptr<Cursor> Interpreter::TakeCursorVariable(Session& session, int64_t number) {
  if (RunningCode().empty() || &RunningCode().front()->FSession != &session) return nullptr;
  auto& areas = RunningCode().front()->FCursorVariables;
  auto it = areas.find(number);
  if (it == areas.end()) return nullptr;
  std::unique_ptr<Cursor> area = std::move(it->second);
  areas.erase(it);
  return area;
}

// Takes the area over when it succeeds. If no code of this session runs it returns 0 and the area
// stays with the caller.
int64_t Interpreter::AddCursorVariable(Session& session, std::unique_ptr<Cursor>& area) {
  if (RunningCode().empty() || &RunningCode().front()->FSession != &session) return 0;
  int64_t number = NextSerial();
  RunningCode().front()->FCursorVariables[number] = std::move(area);
  return number;
}

void Interpreter::EndCursorVariables() noexcept {
  if (FCursorVariables.empty()) return;
  std::map<int64_t, std::unique_ptr<Cursor>> areas;
  // The map is emptied first, so nothing finds these cursors while they are handed back. Areas not
  // given back are destroyed when the local map goes.
  areas.swap(FCursorVariables);
  for (auto& [number, area] : areas)
    if (area->giveBack && area->open) {
      try {
        area->giveBack(*area);
      } catch (...) {
        // Only memory can fail here: the caller's cursor is closed instead.
      }
    }
}

Cursor& Interpreter::CursorOf(const Node& n) {
  Cursor* c = nullptr;
  if (n.cursor >= 0) {
    c = FCursors[static_cast<size_t>(n.cursor)];
  } else {
    const Value& number = Var(n.slot).value;
    c = number.kind == Value::Integer ? CursorVariable(number.i) : nullptr;
  }
  // The one place that turns a cursor never opened, already closed or given away into 1001 for
  // FETCH and CLOSE.
  if (!c || !c->open) Raise(1001);
  return *c;
}

void Interpreter::OpenFor(Node& n) {
  auto area = std::make_unique<Cursor>();
  if (n.exprs.empty()) {
    // The work area keeps its own copy of the translation, since later fetches need its columns.
    area->sql = n.sql;
    if (area->sql.forUpdate) FSession.BeginWrite(area->sql.lockWait);
    area->statement = Open(area->sql);
  } else {
    // The query's text, read now.
    std::vector<Token> tokens = DynamicText(*n.exprs[0], "OPEN");
    // The last token marks the end of the text and is left out of the range.
    area->sql = TranslateSql(FSession, tokens, 0, tokens.size() - 1);
    if (area->sql.kind != SqlKind::Query) Raise(900);
    DynamicBinds binds;
    binds.Read(tokens);
    for (size_t i = 1; i < n.exprs.size(); ++i) binds.values.push_back(Evaluate(*n.exprs[i]));
    // More USING values than places in the text is refused here; too few is found by BindDynamic,
    // which raises 1008.
    if (binds.values.size() > binds.places.size()) Raise(1006);
    if (area->sql.forUpdate) FSession.BeginWrite(area->sql.lockWait);
    int rc = FSession.PrepareQuery(area->statement, area->sql.sql);
    if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
    BindDynamic(area->statement.Handle(), area->sql, binds);
  }
  area->open = true;
  if (RunningCode().empty()) Raise(600, {"OPEN FOR outside running code"});
  Interpreter& outermost = *RunningCode().front();
  if (!n.target.empty()) {
    // A bind's cursor: the caller's statement handle takes it over.
    int64_t number = NextSerial();
    outermost.FCursorVariables[number] = std::move(area);
    Store(n.target, CellView::Of(Value::OfInt(number)), OraType::RefCursor());
    return;
  }
  Variable& v = Var(n.slot);
  // Reopened, a cursor variable keeps its work area: other variables
  // naming it see the new query.
  if (Cursor* own = v.value.kind == Value::Integer ? CursorVariable(v.value.i) : nullptr) {
    *own = std::move(*area);
    return;
  }
  int64_t number = NextSerial();
  outermost.FCursorVariables[number] = std::move(area);
  v.value = Value::OfInt(number);
}

std::vector<Token> Interpreter::DynamicText(Expression& e, const char* statement, std::string* sql) {
  Value value = Evaluate(e);
  std::string text = value.kind == Value::Text ? value.s : TextOfCell(CellView::Of(value), e.sql.columns[0].type, FSession);
  std::vector<Token> tokens = Tokenize(text);
  // A lone token is just the end mark, so empty text, or text with nothing in it to run, is
  // refused.
  if (tokens.size() <= 1) Raise(6535, {statement});
  if (sql) *sql = std::move(text);
  return tokens;
}

void Interpreter::BindDynamic(sqlite3_stmt* q, const SqlTranslation& t, const DynamicBinds& binds) {
  // A bind takes the USING value of its own place in the text; one the
  // translation made itself (no place of the text), that of its name's first.
  for (size_t i = 0; i < t.params.size(); ++i) {
    int offset = i < t.paramOffsets.size() ? t.paramOffsets[i] : -1;
    size_t place = std::find(binds.offsets.begin(), binds.offsets.end(), offset) - binds.offsets.begin();
    if (offset < 0 || place >= binds.places.size() || binds.places[place] != t.params[i])
      place = std::find(binds.places.begin(), binds.places.end(), t.params[i]) - binds.places.begin();
    // A name found nowhere has a place past the list, so it ends here too, like a place without a
    // USING value.
    if (place >= binds.values.size()) Raise(1008);
    binds.values[place].BindTo(q, static_cast<int>(i + 1));
  }
}

// Runs text built by the program. Blocks go to a nested interpreter, queries and changes through
// the same methods as static SQL with FDynamic set, and other statements to ExecuteCommand. The
// first word, after any opening parentheses, decides.
void Interpreter::ExecuteImmediate(Node& n) {
  std::string text;
  std::vector<Token> tokens = DynamicText(*n.exprs[0], "EXECUTE IMMEDIATE", &text);
  DynamicBinds binds;
  // An OUT argument has no expression but still takes a place, so the values after it keep their
  // positions.
  for (size_t i = 1; i < n.exprs.size(); ++i) binds.values.push_back(n.exprs[i] ? Evaluate(*n.exprs[i]) : Value{});
  const Token& first = tokens[0];
  if (first.Is("BEGIN") || first.Is("DECLARE")) {
    // A block: its binds, each name once in order of first use, are the
    // USING arguments; OUT ones take what the block leaves in them.
    class Arguments : public BlockContext {
    public:
      Arguments(Interpreter& code, Node& node, DynamicBinds& binds, std::vector<std::string> names)
          : FCode(code), FNode(node), FBinds(binds), FNames(std::move(names)) {}
      Value Input(const std::string& name) override { return FBinds.values[Place(name)]; }
      bool IsBound(const std::string& name) override {
        auto it = std::find(FNames.begin(), FNames.end(), name);
        return it != FNames.end() && static_cast<size_t>(it - FNames.begin()) < FBinds.values.size();
      }
      void Output(const std::string& name, const CellView& cell, const OraType& type, const LobRow* row) override {
        size_t place = Place(name);
        // The new value is kept among the binds as well, so when the block reads the bind again it
        // sees what it wrote.
        FBinds.values[place] = ValueOf(cell);
        if (!FNode.outputs[place].empty()) FCode.Store(FNode.outputs[place], cell, type, row);
      }

    private:
      size_t Place(const std::string& name) {
        size_t place = std::find(FNames.begin(), FNames.end(), name) - FNames.begin();
        if (place >= FBinds.values.size()) Raise(1008);
        return place;
      }
      Interpreter& FCode;
      Node& FNode;
      DynamicBinds& FBinds;
      std::vector<std::string> FNames;
    } arguments(*this, n, binds, DistinctBindNames(tokens));
    RunBlock(FSession, tokens, arguments);
    FRowCount = 0;
    return;
  }
  binds.Read(tokens);
  if (binds.values.size() > binds.places.size()) Raise(1006);
  size_t lead = 0;
  while (lead < tokens.size() && tokens[lead].Is("(")) ++lead;
  const Token& verb = tokens[lead];
  if (!(verb.Is("SELECT") || verb.Is("WITH") || verb.Is("INSERT") || verb.Is("UPDATE") || verb.Is("DELETE") ||
        verb.Is("MERGE"))) {
    // DDL and the other statements run as the client's would (DDL commits
    // first); a unit stored with compilation errors is an error here.
    CommandOutcome outcome = ExecuteCommand(FSession, tokens, text);
    FRowCount = 0;
    if (outcome.warningCode) Raise(outcome.warningCode);
    return;
  }
  SqlTranslation sql = TranslateSql(FSession, tokens, 0, tokens.size() - 1);
  // Open, Merge and Change look at FDynamic, so it must be set before them and cleared on every
  // way out, errors included.
  struct Binding {
    const DynamicBinds*& slot;
    ~Binding() { slot = nullptr; }
  } binding{FDynamic = &binds};
  if (sql.kind == SqlKind::Query) {
    if (!n.fields.empty()) {
      size_t wanted = 0;
      // Counts the columns the targets need: a collection of three-field records and a scalar one
      // want four.
      for (int slot : n.fields) wanted += Var(slot).elementRecord ? RecordLeaves(*Var(slot).elementRecord).size() : 1;
      if (wanted != sql.columns.size()) Raise(1007);
      SqlStatement statement = Open(sql);
      sqlite3_stmt* q = statement.Handle();
      FRowCount = BulkInto(q, n.fields, sql.columns, -1, [&] {
        int rc = sqlite3_step(q);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) FSession.RaiseSqlite(rc);
        return rc == SQLITE_ROW;
      });
      return;
    }
    if (n.sql.intoBinds.empty()) {
      Open(sql);  // run without a fetch, as the server does
      FRowCount = 0;
      return;
    }
    if (n.sql.intoBinds.size() != sql.columns.size()) Raise(1007);
    // The text itself names no targets; those of the EXECUTE IMMEDIATE statement are put in their
    // place, and SelectInto then treats it like static SQL.
    sql.intoBinds = n.sql.intoBinds;
    return SelectInto(sql);
  }
  // RETURNING INTO goes to the statement's RETURNING INTO targets, or to
  // the USING OUT arguments in the places of its binds.
  for (size_t i = 0; i < sql.returningBinds.size(); ++i) {
    if (!n.sql.returningBinds.empty()) {
      if (sql.returningBinds.size() != n.sql.returningBinds.size()) Raise(1008);
      sql.returningBinds[i] = n.sql.returningBinds[i];
      continue;
    }
    // The bind's name gives its place among the USING arguments. That argument must be an OUT one,
    // or there is nowhere to put the value.
    size_t place = std::find(binds.places.begin(), binds.places.end(), sql.returningBinds[i]) - binds.places.begin();
    if (place >= n.outputs.size() || n.outputs[place].empty()) Raise(1008);
    sql.returningBinds[i] = n.outputs[place];
  }
  if (sql.kind == SqlKind::Merge) return Merge(sql);
  Change(sql);
}

// Tests the value rounded to a whole number but does not change it: for 1 to 10, 10.4 passes as 10
// and 10.6 fails as 11. NULL passes, since NOT NULL is tested by the callers.
void Interpreter::CheckRange(const Variable& v, const Value& value) {
  if (value.kind == Value::Null) return;
  int64_t whole = 0;
  OraNumber n;
  bool inside = value.kind == Value::Integer ? (whole = value.i, true)
                                             : value.ToNumber(n) && n.Rounded(0).ToInt64(whole);
  if (!inside || whole < v.low || whole > v.high) {
    if (v.rangeError == 6502) Raise(6502, {""});
    Raise(v.rangeError);
  }
}

// All tests come before the write, so a refused value leaves the variable as it was. A cursor
// variable with a declared row type also takes only a cursor whose columns fit it.
void Interpreter::SetValue(Variable& v, Value&& value) {
  if (v.notNull && value.kind == Value::Null) Raise(6502, {""});
  if (v.ranged) CheckRange(v, value);
  if (v.cursorRow && value.kind == Value::Integer) {
    const Cursor* c = CursorVariable(value.i);
    if (c && !RowFits(*v.cursorRow, c->sql.columns)) Raise(6504);
  }
  v.value = std::move(value);
}

// Blocks call this for each cursor they declare, opened or not. The counters stay until OpenCursor
// resets them.
void Interpreter::CloseCursor(Cursor& c) {
  c.statement.Finalize();
  c.open = false;
}

Flow Interpreter::RunBlockNode(Node& n) {
  if (!n.autonomous) return RunBlockBody(n);
  FSession.BeginAutonomous();
  Flow flow;
  try {
    flow = RunBlockBody(n);
  } catch (...) {
    // A failure ends the autonomous transaction with its work undone, before the error reaches the
    // caller's own transaction.
    FSession.EndAutonomous(true);
    throw;
  }
  try {
    FSession.EndAutonomous(false);
  } catch (const OraError&) {
    FErrorLine = n.endLine;  // work left open is found at the END
    FErrorLineSet = true;
    throw;
  }
  return flow;
}

Flow Interpreter::RunBlockBody(Node& n) {
  // The block's cursors close when it ends, however it ends.
  struct Closer {
    Interpreter& self;
    const Node& block;
    ~Closer() {
      for (int slot : block.declared)
        if (int index = self.Var(slot).cursor; index >= 0)
          self.CloseCursor(*self.FCursors[static_cast<size_t>(index)]);
    }
  } closer{*this, n};
  // Declarations run in order, so an initial value may use the variables before it. They stand
  // outside the try below: an error here goes to the enclosing block, not to this block's
  // handlers.
  for (size_t i = 0; i < n.declared.size(); ++i) {
    int slot = n.declared[i];
    Variable& v = Var(slot);
    if (v.isType) continue;
    if (v.IsCollection()) {
      // A block in a loop is entered again and again, so each entry starts afresh. An index-by
      // table starts empty, the other collections NULL until constructed.
      v.data = CollectionData{};
      v.data.null = v.kind != CollectionKind::IndexBy;
      if (auto init = n.initNodes.find(slot); init != n.initNodes.end()) Exec(*init->second);
      continue;
    }
    v.value = n.inits[i] ? AssignedValue(*n.inits[i]) : Value{};
    if (v.notNull && v.value.kind == Value::Null) Raise(6502, {""});
    if (v.ranged) CheckRange(v, v.value);
    // An object made by its constructor where it is declared.
    if (auto init = n.initNodes.find(slot); init != n.initNodes.end()) Exec(*init->second);
  }
  if (n.handlers.empty()) return Run(n.bodies[0]);
  const Handler* handler = nullptr;
  Caught caught;
  try {
    return Run(n.bodies[0]);
  } catch (const OraError& e) {
    handler = Match(n, e);
    if (!handler) throw;
    const auto* user = dynamic_cast<const UserException*>(&e);
    // The lines of the units the error left are the stack, not its text
    // (SQLERRM): a function called through SQL brings them in its message.
    std::string message = e.Message();
    if (size_t stack = message.find("\nORA-06512: "); stack != std::string::npos) message.resize(stack);
    caught = {e.Code(), std::move(message), user ? user->Slot() : -1, user ? user->Owner() : nullptr};
  }
  // The error is dealt with, so its line and stack go. Otherwise an error raised in the handler
  // would be reported at the old line.
  FErrorLineSet = false;
  Stack().clear();
  // SQLCODE, SQLERRM and a bare RAISE read the top entry. It is removed however the handler ends,
  // which brings an outer handler's exception back to the top. The handler runs outside the try,
  // so this block does not catch what it raises.
  FHandling.push_back(caught);
  struct Pop {
    std::vector<Caught>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{FHandling};
  return Run(handler->body);
}

// Steps twice to prove there is exactly one row: none raises 1403, a second raises 1422. Targets
// are written after both steps, so either error leaves them unchanged.
void Interpreter::SelectInto(const SqlTranslation& sql) {
  if (sql.forUpdate) FSession.BeginWrite(sql.lockWait);
  SqlStatement statement = Open(sql);
  sqlite3_stmt* q = statement.Handle();
  int rc = sqlite3_step(q);
  if (rc == SQLITE_DONE) {
    FRowCount = 0;
    Raise(1403);
  }
  if (rc != SQLITE_ROW) FSession.RaiseSqlite(rc);
  // Every result column: LOB columns bring their rows' rowids after the list.
  std::vector<Value> row;
  for (int i = 0; i < sqlite3_column_count(q); ++i) row.push_back(Value::FromColumn(q, i));
  rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    FRowCount = 1;  // the row taken; the one past it only told there was more
    Raise(1422);
  }
  if (rc != SQLITE_DONE) FSession.RaiseSqlite(rc);
  FRowCount = 1;
  for (size_t i = 0; i < sql.columns.size(); ++i) {
    const ColumnDesc& c = sql.columns[i];
    LobRow lob;
    if (c.lob.rowidColumn >= 0) lob = {&c.lob, row[static_cast<size_t>(c.lob.rowidColumn)].i, sql.forUpdate};
    StoreColumn(sql.intoBinds[i], CellView::Of(row[i]), c, c.lob.rowidColumn >= 0 ? &lob : nullptr);
  }
}

// Runs an INSERT, UPDATE or DELETE and sends its RETURNING values to their targets, either one row
// into variables or, with bulk, many rows into collections. Inside a query it raises 14551.
void Interpreter::Change(const SqlTranslation& sql, bool bulk) {
  StatementAction action = sql.kind == SqlKind::Insert   ? StatementAction::Insert
                           : sql.kind == SqlKind::Update ? StatementAction::Update
                                                         : StatementAction::Delete;
  if (FSession.InsideQuery()) Raise(14551);
  Session::Using use(FSession, Session::SqlUse::Change);
  FSession.RunChange(LockWait{}, [&] {
    int returned = 0;
    // RETURNING BULK COLLECT: each row an element after the collection's last.
    std::vector<std::pair<Variable*, int>> targets;
    std::map<Variable*, int64_t> base;
    for (const std::string& b : bulk ? sql.returningBinds : std::vector<std::string>{}) {
      int slot = 0, leaf = 0;
      // A bulk target is a mark, the collection's slot and the field: "4:1" after the mark is
      // field 1 of the collection in slot 4.
      std::sscanf(b.c_str() + 1, "%d:%d", &slot, &leaf);
      Variable& v = Live(slot);
      targets.push_back({&v, leaf});
      // The length before this statement, taken once for each collection even if several fields go
      // to it. If the first FORALL index returned three rows, the second starts from 3 and its
      // first row gets key 4.
      if (!base.count(&v)) base[&v] = FBulkAppend && !v.data.null ? v.data.size : 0;
    }
    // Each changed row's RETURNING values: the rowid, then the values.
    auto onRow = [&](sqlite3_stmt* q) {
      if (sql.returning.empty()) return;
      ++returned;
      if (bulk) {
        for (size_t i = 0; i < targets.size(); ++i) {
          auto [v, leaf] = targets[i];
          Element& e = v->data.elements[ElementKey{base[v] + returned, {}}];
          e.resize(v->elementRecord ? RecordLeaves(*v->elementRecord).size() : 1);
          // Column 0 is the rowid, so the values start at column 1.
          e[leaf < 0 ? 0 : static_cast<size_t>(leaf)] = Value::FromColumn(q, static_cast<int>(i + 1));
        }
        return;
      }
      if (returned > 1) Raise(1422);
      for (size_t i = 0; i < sql.returning.size(); ++i) {
        const ColumnDesc& c = sql.returning[i];
        LobRow lob{&c.lob, sqlite3_column_int64(q, 0), true};
        Store(sql.returningBinds[i], CellView::OfColumn(q, static_cast<int>(i + 1)), c.type,
              c.lob.table.empty() ? nullptr : &lob);
      }
    };
    if (sql.rowPlan) {
      // Open makes this check on the other path; a change run row by row with its triggers does
      // not pass through it.
      if (!FSession.MutatingTables().empty()) CheckMutating(FSession, sql);
      FRowCount = RunTriggeredChange(
          FSession, sql,
          [&](sqlite3_stmt* q) {
            if (FDynamic) BindDynamic(q, sql, *FDynamic);
            else BindAll(q, sql.params);
          },
          onRow);
    } else {
      SqlStatement statement = Open(sql);
      sqlite3_stmt* q = statement.Handle();
      while (true) {
        int rc = sqlite3_step(q);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) FSession.RaiseSqlite(rc, action, sql.targetTable, sql.setColumns, q);
        onRow(q);
      }
      // SQLite reports the rows of the change completed last, so this is read before another
      // statement can run.
      FRowCount = sqlite3_changes(FSession.Db());
    }
    for (auto& [v, from] : base) {
      if (v->kind == CollectionKind::Varray && from + returned > v->limit) Raise(6532);
      // Elements past the new end (from an earlier, longer fill) go.
      v->data.elements.erase(v->data.elements.upper_bound(ElementKey{from + returned, {}}), v->data.elements.end());
      // A fresh fill also drops keys below 1, left from an earlier use of the collection.
      if (from == 0)
        v->data.elements.erase(v->data.elements.begin(), v->data.elements.lower_bound(ElementKey{1, {}}));
      v->data.null = false;
      v->data.size = from + returned;
    }
    if (bulk) return;
    // When no row was changed the targets are overwritten with an empty cell, so they do not keep
    // values of an earlier statement.
    if (returned == 0)
      for (size_t i = 0; i < sql.returning.size(); ++i) Store(sql.returningBinds[i], CellView{}, sql.returning[i].type);
  });
}

// MERGE: its check, UPDATE and INSERT in turn, as one statement; each step
// names only some of the statement's variables.
void Interpreter::Merge(const SqlTranslation& sql) {
  if (FSession.InsideQuery()) Raise(14551);
  Session::Using use(FSession, Session::SqlUse::Change);
  FSession.RunChange(LockWait{}, [&] {
    int64_t changed = 0;
    for (const std::string* text : {&sql.mergeCheck, &sql.mergeUpdate, &sql.mergeInsert}) {
      if (text->empty()) continue;
      SqlStatement statement;
      int rc = statement.Prepare(FSession.Db(), *text);
      if (rc != SQLITE_OK) FSession.RaiseSqlite(rc);
      sqlite3_stmt* q = statement.Handle();
      // This is the highest parameter number the step uses. Binding past it is an error in SQLite,
      // so the statement's shared list is cut to it; each name keeps its number in all three
      // steps.
      int last = sqlite3_bind_parameter_count(q);
      if (FDynamic) {
        SqlTranslation step = sql;
        step.params.resize(std::min(sql.params.size(), static_cast<size_t>(last)));
        BindDynamic(q, step, *FDynamic);
      } else {
        for (size_t i = 0; i < sql.params.size() && static_cast<int>(i) < last; ++i)
          Input(sql.params[i]).BindTo(q, static_cast<int>(i + 1));
      }
      rc = sqlite3_step(q);
      bool check = text == &sql.mergeCheck;
      // The check is a query that finds conflicts: one row is enough to stop the MERGE before
      // anything is written.
      if (check && rc == SQLITE_ROW) Raise(30926);
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) FSession.RaiseSqlite(rc, StatementAction::Update, sql.targetTable);
      // The check changes nothing and is not counted. Three rows updated and two inserted give a
      // row count of 5.
      if (!check) changed += sqlite3_changes(FSession.Db());
    }
    FRowCount = changed;
  });
}

}  // namespace pl
}  // namespace ocisub
