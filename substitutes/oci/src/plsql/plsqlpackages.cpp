// Packages: a package's state in a session, read from its header and
// body, and the subprograms, variables and exceptions they offer.
#include "plsql/plsqlinterpreter.h"

#include <algorithm>

#include "database/catalog.h"
#include "plsql/plsqlrun.h"

namespace ocisub {
namespace pl {

namespace {

// Loads PL/SQL packages into per-session state and checks their meaning without running them.
// PackageFor is the way in: it reuses the state in the session's list or loads the header and then
// the body through LoadPackagePart, where SkipSubprogram notes the token at which a subprogram
// starts. InvokePackaged compiles from such a start token on demand. Variables live in the state
// under slots from kPackageSlots up, and the lookups pass them on as text that PackageVariableOf
// turns back into a variable. CheckPackageMeaning puts a trial state in the same list while it
// compiles, then restores the earlier one.
std::string UnitVersion(Session& s, const std::string& owner, const std::string& name, const char* kind) {
  SqlStatement q(s.Db(), "SELECT last_ddl_time || status FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
  q.Bind(1, owner).Bind(2, name).Bind(3, std::string(kind));
  return q.Step() ? q.Text(0) : std::string();
}

}  // namespace

// Two tests guard a kept state: the stamp comes first and avoids reading the sources, and only
// when it differs is the full version built and compared.
std::shared_ptr<PackageState> PackageFor(Session& s, const std::string& owner, const std::string& name) {
  std::string key = owner + "." + name;
  std::string stamp = UnitStamp(s);
  auto& packages = s.Packages();
  if (auto it = packages.find(key); it != packages.end() && it->second->checked == stamp) return it->second;
  // A package compiled again (its text, or its status) starts over.
  auto versionNow = [&] {
    // Both the catalog's time and status and the source text count, so a change in either one
    // gives a new version. A package without a body adds empty parts.
    return UnitVersion(s, owner, name, "PACKAGE") + "|" + UnitVersion(s, owner, name, "PACKAGE BODY") + "|" +
           UnitSource(s, owner, name, "PACKAGE") + "|" + UnitSource(s, owner, name, "PACKAGE BODY");
  };
  std::string version = versionNow();
  auto it = packages.find(key);
  if (it != packages.end() && it->second->version == version) {
    // The stamp moved for some other reason, so noting the new one lets the next call return at
    // the first test and keeps the variables' values.
    it->second->checked = stamp;
    return it->second;
  }
  // An INVALID package compiles again first (what it uses may be there now).
  if (!UnitValid(s, owner, name, "PACKAGE") && !Recompile(s, owner, name, "PACKAGE"))
    Raise(4063, {"package \"" + key + "\""});
  bool hasBody = FindObject(s, owner, name, "PACKAGE BODY") != 0;
  if (hasBody && !UnitValid(s, owner, name, "PACKAGE BODY") && !Recompile(s, owner, name, "PACKAGE BODY"))
    Raise(4063, {"package body \"" + key + "\""});
  version = versionNow();  // a recompiled unit's status changed
  auto state = std::make_shared<PackageState>();
  state->owner = owner;
  state->name = name;
  state->version = version;
  // This stamp was taken before any recompilation. If that moved it, the next call fails the first
  // test but matches the version read afterwards, so the state is kept.
  state->checked = stamp;
  // In the list before its initialisation runs, which may call it.
  packages[key] = state;
  try {
    NoBinds none;
    state->headerTokens = Tokenize(UnitSource(s, owner, name, "PACKAGE"));
    if (hasBody) state->bodyTokens = Tokenize(UnitSource(s, owner, name, "PACKAGE BODY"));
    {
      Interpreter loader(s, state->headerTokens, none);
      loader.LoadPackagePart(*state, false);
    }
    // The body goes into the same state after the header, so it finds the header's names there and
    // its own variables take the slots that follow.
    if (hasBody) {
      Interpreter loader(s, state->bodyTokens, none);
      loader.LoadPackagePart(*state, true);
    }
  } catch (...) {
    // Without this, a later call under the same stamp would be given the half-loaded state instead
    // of trying the load again.
    packages.erase(key);
    throw;
  }
  return state;
}

// `start` is the subprogram's first token in the body, as SkipSubprogram recorded it. It is part
// of the cache key, so overloads of one name are compiled and kept apart.
Value InvokePackaged(Session& s, const std::string& owner, const std::string& package, size_t start, std::vector<Value>& args,
                     const std::vector<bool>& given) {
  std::shared_ptr<PackageState> state = PackageFor(s, owner, package);
  if (start >= state->bodyTokens.size()) throw OraError(4068, "ORA-04068: existing state of packages has been discarded");
  std::shared_ptr<CompiledUnit> unit = FreeUnit(
      s, "PACKAGE " + owner + "." + package + "@" + std::to_string(start),
      [&](CompiledUnit& u) {
        // The interpreter gets only a raw pointer to the state, so the unit shares its ownership.
        // The test below also turns down a cached unit that was compiled against an earlier state.
        u.package = state;
        u.code = std::make_unique<Interpreter>(s, state->bodyTokens, u.none);
        u.code->SetPackage(state.get());
        u.code->CompileHeader(owner, start);
        u.code->CompileBody();
      },
      [&](const CompiledUnit& u) { return u.package == state; });
  UnitLease lease(unit);
  return lease.Code().RunUnit(args, given);
}

// Reads one part of a package in a fixed order: declarations, initial values, the move of the
// variables into the state, then the BEGIN section. With `checkOnly` no initial value is computed
// and no initialisation runs. `initFault`, when given, receives a compile error of the BEGIN
// section so that the load can still count as done.
void Interpreter::LoadPackagePart(PackageState& state, bool body, bool checkOnly, std::string* initFault) {
  FPackage = &state;
  FPackageMode = body ? 2 : 1;
  FPos = 0;
  Expect("PACKAGE");
  if (body) Expect("BODY");
  Word();
  if (Accept(".")) Word();
  // Word() also consumes any other AUTHID choice, leaving the flag unset. The flag stays in the
  // state, so the header's choice still holds when the body is loaded.
  if (Accept("AUTHID") && Word() == "CURRENT_USER") state.invokerRights = true;
  FRightsOwner = state.invokerRights ? std::string() : state.owner;
  Session::AsSchema rights(FSession, FRightsOwner);
  if (!Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as"}));
  Node block;
  FScopes.emplace_back();
  Declarations(block);
  FPackageMode = 0;
  // Values are set in the order of declaration while the variables still have their local slots,
  // so an initial value can use a variable declared before it.
  for (size_t i = 0; i < block.declared.size() && !checkOnly; ++i) {
    int slot = block.declared[i];
    Variable& v = FVars[static_cast<size_t>(slot)];
    // A collection has no single value to assign or test, so only its initialising node runs, if
    // it has one.
    if (v.IsCollection()) {
      if (auto init = block.initNodes.find(slot); init != block.initNodes.end()) Exec(*init->second);
      continue;
    }
    v.value = block.inits[i] ? AssignedValue(*block.inits[i]) : Value{};
    // This also catches a NOT NULL variable declared without an initial value, since it was just
    // set to null.
    if (v.notNull && v.value.kind == Value::Null) Raise(6502, {""});
    if (v.ranged) CheckRange(v, v.value);
    if (auto init = block.initNodes.find(slot); init != block.initNodes.end()) Exec(*init->second);
  }
  // The variables move into the package; what follows sees them there.
  std::map<int, int> moved;
  for (auto& [name, slot] : FScopes.back()) {
    if (slot >= kPackageSlots) continue;
    // Slots continue across both parts: with 3 variables already in the state, the next one gets
    // kPackageSlots + 3 and sits at index 3 of `vars`.
    int packaged = kPackageSlots + static_cast<int>(state.vars.size());
    state.vars.push_back(FVars[static_cast<size_t>(slot)]);
    state.names[name] = packaged;
    // Names from the body stay unpublished, which is how the lookups from outside tell private
    // variables from public ones.
    if (!body) state.published.insert(name);
    moved[slot] = packaged;
    slot = packaged;
  }
  // A record's fields go by their new slots.
  for (const auto& [from, to] : moved)
    for (int& field : state.vars[static_cast<size_t>(to - kPackageSlots)].fields)
      if (auto it = moved.find(field); it != moved.end()) field = it->second;
  FVars.clear();
  FSchemaTypes.clear();  // their slots went with FVars
  FScopes.pop_back();
  if (Accept("BEGIN")) {
    NodeList init;
    try {
      init = Statements();
    } catch (const OraError& e) {
      // Subprograms stand before BEGIN and are recorded by now, so returning early loses none of
      // them. Other errors, or a caller without `initFault`, get the exception.
      if (!initFault || e.Code() != 6550) throw;
      *initFault = e.Message();
      return;
    }
    Expect("END");
    FPackageMode = 0;
    if (!checkOnly) {
      // Running code, also when a compiler loads the package: its cursor
      // variables and local functions are found through it.
      Running running(this);
      Run(init);
    }
  } else {
    Expect("END");
  }
  FPackageMode = 0;
}

// Records where a subprogram starts and moves past it without compiling it. In a header that is a
// single declaration up to its semicolon; in a body the matching END has to be found by counting.
void Interpreter::SkipSubprogram(Node&) {
  size_t start = FPos;
  ++FPos;
  std::string name = Word();
  if (FPackageMode == 1) {
    FPos = StatementEnd() + 1;
    FPackage->published.insert(name);
    FPackage->declared.insert({name, start});
    return;
  }
  // Its IS ... END name; with the blocks, IFs, LOOPs and CASEs in it. A
  // forward declaration only names it: calls go to its definition.
  int depth = 0, parentheses = 0;
  bool begun = false, defined = false;
  while (!AtEnd()) {
    const Token& t = Peek();
    // The word after END closes a construct and must not open one. In BEGIN IF x THEN y; END IF;
    // END p; the depth goes 1, 2, 1, skips the second IF, and reaches 0 at the last END.
    bool afterEnd = FPos > 0 && FTokens[FPos - 1].Is("END");
    if (t.Is("(")) ++parentheses;
    if (t.Is(")")) --parentheses;
    // An AS within parentheses, as in a CAST in a parameter's default, does not begin a
    // definition.
    if (parentheses == 0 && (t.Is("IS") || t.Is("AS"))) defined = true;
    if (t.Is(";") && !defined) {  // a forward declaration
      ++FPos;
      return;
    }
    if (t.Is("BEGIN")) {
      ++depth;
      begun = true;
    } else if (!afterEnd && (t.Is("IF") || t.Is("LOOP") || t.Is("CASE"))) {
      ++depth;
    } else if (t.Is("END")) {
      --depth;
      // A CASE expression in the declarations also brings the depth back to 0, so the end counts
      // only once a BEGIN was seen.
      if (depth == 0 && begun) {
        FPos = StatementEnd() + 1;
        // Overloads share a name, so each definition adds an entry of its own with its start
        // token.
        FPackage->subprograms.insert({name, start});
        return;
      }
    }
    ++FPos;
  }
  CompileFailure(Peek(), PlsMessage(103, {"end-of-file", "end"}));
}

std::string Interpreter::PackageVariable(const Token& package, const Token& variable) const {
  return PackageVariable(package, NameOf(variable));
}

// Tries ever longer dotted names and keeps the longest that is a variable. For PKG.REC.F from
// token 0, a match on REC sets `length` to 3 and one on REC.F sets it to 5. With no match the
// result is empty and `length` is left alone.
std::string Interpreter::PackageField(size_t at, size_t to, size_t& length) const {
  std::string found;
  std::string name;
  for (size_t k = at + 1; k + 1 < to && FTokens[k].Is(".") && FTokens[k + 1].IsWord(); k += 2) {
    name += (name.empty() ? "" : ".") + NameOf(FTokens[k + 1]);
    std::string bind = PackageVariable(FTokens[at], name);
    if (!bind.empty()) {
      found = bind;
      length = k + 2 - at;
    }
    // A first name that is no value may still be a record whose fields follow, so the search stops
    // here only when a local name hides the package or no such package exists.
    if (k == at + 1 && bind.empty() && (Lookup(NameOf(FTokens[at])) >= 0 || !FindObject(FSession, FSession.Schema(), NameOf(FTokens[at]), "PACKAGE")))
      break;
  }
  return found;
}

// Gives a bind name made of the package and the variable's index in `vars`, so slot kPackageSlots
// + 4 is written as 4. The result is empty for a hidden package name, an unpublished name or
// something that holds no value. The lookup may load the package and run its initialisation.
std::string Interpreter::PackageVariable(const Token& package, const std::string& variable) const {
  if (Lookup(NameOf(package)) >= 0) return {};
  std::string name = NameOf(package);
  if (!FindObject(FSession, FSession.Schema(), name, "PACKAGE")) return {};
  std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.Schema(), name);
  auto it = state->names.find(variable);
  if (it == state->names.end() || !state->published.count(variable)) return {};
  if (!state->vars[static_cast<size_t>(it->second - kPackageSlots)].IsValue()) return {};
  return std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
         std::to_string(it->second - kPackageSlots);
}

// Moves past the three tokens only on success, so after false the caller can read them another
// way. `slot` keeps the kPackageSlots offset, unlike the index in a bind name.
bool Interpreter::PackageException(std::string& package, int& slot) {
  if (!Peek().IsWord() || !Peek(1).Is(".") || !Peek(2).IsWord() || Lookup(NameOf(Peek())) >= 0) return false;
  std::string name = NameOf(Peek());
  if (!FindObject(FSession, FSession.Schema(), name, "PACKAGE")) return false;
  std::shared_ptr<PackageState> state = LoadPackage(Peek(), FSession.Schema(), name);
  auto it = state->names.find(NameOf(Peek(2)));
  if (it == state->names.end() || !state->published.count(it->first) ||
      !state->vars[static_cast<size_t>(it->second - kPackageSlots)].exception)
    return false;
  package = state->owner + "." + state->name;
  slot = it->second;
  FPos += 3;
  return true;
}

// Takes apart the name PackageVariable built, skipping the leading mark. The state is looked up
// anew at each call, so a package loaded again since then gives its new variable. The reference
// points into that state and must not be held once the state is replaced.
Variable& Interpreter::PackageVariableOf(const std::string& bind) {
  size_t mark = bind.find(kPackageIndexMark);
  std::string key = bind.substr(1, mark - 1);
  size_t dot = key.find('.');
  std::shared_ptr<PackageState> state = PackageFor(FSession, key.substr(0, dot), key.substr(dot + 1));
  size_t index = static_cast<size_t>(std::stoll(bind.substr(mark + 1)));
  if (index >= state->vars.size()) throw OraError(4068, "ORA-04068: existing state of packages has been discarded");
  return state->vars[index];
}

std::shared_ptr<PackageState> Interpreter::LoadPackage(const Token& at, const std::string& owner, const std::string& name) {
  try {
    return PackageFor(FSession, owner, name);
  } catch (const OraError& e) {
    // A compile error already carries its own line and column; other failures are reported at the
    // token that named the package.
    if (e.Code() == 6550) throw;
    CompileFailure(at, "PLS-00905: object " + owner + "." + name + " is invalid");
  }
}

}  // namespace pl
using namespace pl;

std::vector<CompileError> CheckPackageMeaning(Session& s, const std::string& owner, const std::string& name, bool body) {
  auto state = std::make_shared<PackageState>();
  state->owner = owner;
  state->name = name;
  // With the current stamp, PackageFor returns this trial state at its first test when the package
  // refers to itself, instead of starting a load of its own.
  state->checked = UnitStamp(s);
  std::string key = owner + "." + name;
  auto& packages = s.Packages();
  std::shared_ptr<PackageState> previous;
  if (auto it = packages.find(key); it != packages.end()) previous = it->second;
  packages[key] = state;
  // The destructor puts the list back on every way out, exceptions included. It holds references
  // to `key` and `previous`, so it has to be declared after them.
  struct Restore {
    std::map<std::string, std::shared_ptr<PackageState>>& packages;
    const std::string& key;
    std::shared_ptr<PackageState>& previous;
    ~Restore() {
      if (previous) packages[key] = previous;
      else packages.erase(key);
    }
  } restore{packages, key, previous};

  std::vector<CompileError> errors;
  NoBinds none;
  // A compile error adds its lines; what this library does not run adds none.
  auto compile = [&](auto&& step) {
    // The result is false even when the error added no lines, so a header that failed that way
    // still stops the check of the body.
    try {
      step();
      return true;
    } catch (const OraError& e) {
      if (e.Code() != 6550) throw;
      CompileErrorLines(e.Message(), errors);
      return false;
    }
  };
  state->headerTokens = Tokenize(UnitSource(s, owner, name, "PACKAGE"));
  bool header = compile([&] {
    Interpreter loader(s, state->headerTokens, none);
    loader.LoadPackagePart(*state, false, true);
  });
  if (!body) return errors;
  // The header's own faults are its own; a body cannot be checked against it.
  if (!header) return {};
  state->bodyTokens = Tokenize(UnitSource(s, owner, name, "PACKAGE BODY"));
  // A fault in the initialisation still lets the subprograms be checked.
  std::string initFault;
  if (!compile([&] {
        Interpreter loader(s, state->bodyTokens, none);
        loader.LoadPackagePart(*state, true, true, &initFault);
      }))
    return errors;
  if (!initFault.empty()) CompileErrorLines(initFault, errors);
  // Each subprogram gets its own interpreter and its own catch, so a compile error in one does not
  // keep the others from being checked.
  for (const auto& [subprogram, start] : state->subprograms) {
    compile([&] {
      Interpreter code(s, state->bodyTokens, none);
      code.SetPackage(state.get());
      code.CompileHeader(owner, start);
      code.CompileBody();
    });
  }
  for (const auto& [subprogram, start] : state->declared) {
    if (state->subprograms.count(subprogram)) continue;
    // Starts in `declared` count the header's tokens, while those in `subprograms` count the
    // body's.
    const Token& at = state->headerTokens[start];
    errors.push_back({at.line, at.column, PlsMessage(323, {subprogram})});
  }
  // A cursor the header declares by its RETURN type only needs its query here.
  for (const PackageState::PackageCursor& pc : state->cursors) {
    // Equal ends mean that the cursor's declaration held no query text.
    if (pc.inBody || pc.from != pc.to) continue;
    // The two tokens before the parameters give the error's place and the cursor's name: with
    // `params` at 12, tokens 10 and 11.
    const Token& at = state->headerTokens[pc.params - 2];
    const Token& cursor = state->headerTokens[pc.params - 1];
    errors.push_back(
        {at.line, at.column, PlsMessage(323, {cursor.kind == TokenKind::QuotedIdentifier ? cursor.text : cursor.upper})});
  }
  // Errors were gathered pass by pass, not in the order of the text. The stable sort keeps those
  // at the same place in the order they were found.
  std::stable_sort(errors.begin(), errors.end(), [](const CompileError& a, const CompileError& b) {
    return a.line != b.line ? a.line < b.line : a.position < b.position;
  });
  return errors;
}

}  // namespace ocisub
