// Packages: a package's state in a session, read from its header and
// body, and the subprograms, variables and exceptions they offer.
#include "plsqlinterpreter.h"

#include "catalog.h"

namespace ocisub {
namespace pl {

namespace {

std::string UnitVersion(Session& s, const std::string& owner, const std::string& name, const char* kind) {
  SqlStatement q(s.Db(), "SELECT last_ddl_time || status FROM ora_objects WHERE owner = ? AND object_name = ? AND object_type = ?");
  q.Bind(1, owner).Bind(2, name).Bind(3, std::string(kind));
  return q.Step() ? q.Text(0) : std::string();
}

}  // namespace

std::shared_ptr<PackageState> PackageFor(Session& s, const std::string& owner, const std::string& name) {
  std::string key = owner + "." + name;
  std::string stamp = UnitStamp(s);
  auto& packages = s.Packages();
  if (auto it = packages.find(key); it != packages.end() && it->second->checked == stamp) return it->second;
  // A package compiled again (its text, or its status) starts over.
  std::string version = UnitVersion(s, owner, name, "PACKAGE") + "|" + UnitVersion(s, owner, name, "PACKAGE BODY") + "|" +
                        UnitSource(s, owner, name, "PACKAGE") + "|" + UnitSource(s, owner, name, "PACKAGE BODY");
  auto it = packages.find(key);
  if (it != packages.end() && it->second->version == version) {
    it->second->checked = stamp;
    return it->second;
  }
  if (!UnitValid(s, owner, name, "PACKAGE")) Raise(4063, {"package \"" + key + "\""});
  bool hasBody = FindObject(s, owner, name, "PACKAGE BODY") != 0;
  if (hasBody && !UnitValid(s, owner, name, "PACKAGE BODY")) Raise(4063, {"package body \"" + key + "\""});
  auto state = std::make_shared<PackageState>();
  state->owner = owner;
  state->name = name;
  state->version = version;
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
    if (hasBody) {
      Interpreter loader(s, state->bodyTokens, none);
      loader.LoadPackagePart(*state, true);
    }
  } catch (...) {
    packages.erase(key);
    throw;
  }
  return state;
}

Value InvokePackaged(Session& s, const std::string& owner, const std::string& package, size_t start, std::vector<Value>& args,
                     const std::vector<bool>& given) {
  std::shared_ptr<PackageState> state = PackageFor(s, owner, package);
  if (start >= state->bodyTokens.size()) throw OraError(4068, "ORA-04068: existing state of packages has been discarded");
  std::shared_ptr<CompiledUnit> unit = FreeUnit(
      s, "PACKAGE " + owner + "." + package + "@" + std::to_string(start),
      [&](CompiledUnit& u) {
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

void Interpreter::LoadPackagePart(PackageState& state, bool body) {
  FPackage = &state;
  FPackageMode = body ? 2 : 1;
  FPos = 0;
  Expect("PACKAGE");
  if (body) Expect("BODY");
  Word();
  if (Accept(".")) Word();
  if (Accept("AUTHID")) Word();
  if (!Accept("IS") && !Accept("AS")) CompileFailure(Peek(), PlsMessage(103, {Peek().text, "is as"}));
  Node block;
  FScopes.emplace_back();
  Declarations(block);
  FPackageMode = 0;
  for (size_t i = 0; i < block.declared.size(); ++i) {
    int slot = block.declared[i];
    Variable& v = FVars[static_cast<size_t>(slot)];
    if (v.IsCollection()) {
      if (auto init = block.initNodes.find(slot); init != block.initNodes.end()) Exec(*init->second);
      continue;
    }
    v.value = block.inits[i] ? AssignedValue(*block.inits[i]) : Value{};
    if (v.notNull && v.value.kind == Value::Null) Raise(6502, {""});
  }
  // The variables move into the package; what follows sees them there.
  std::map<int, int> moved;
  for (auto& [name, slot] : FScopes.back()) {
    if (slot >= kPackageSlots) continue;
    int packaged = kPackageSlots + static_cast<int>(state.vars.size());
    state.vars.push_back(FVars[static_cast<size_t>(slot)]);
    state.names[name] = packaged;
    if (!body) state.published.insert(name);
    moved[slot] = packaged;
    slot = packaged;
  }
  // A record's fields go by their new slots.
  for (const auto& [from, to] : moved)
    for (int& field : state.vars[static_cast<size_t>(to - kPackageSlots)].fields)
      if (auto it = moved.find(field); it != moved.end()) field = it->second;
  FVars.clear();
  FScopes.pop_back();
  if (Accept("BEGIN")) {
    NodeList init = Statements();
    Expect("END");
    FPackageMode = 0;
    Run(init);
  } else {
    Expect("END");
  }
  FPackageMode = 0;
}

void Interpreter::SkipSubprogram(Node&) {
  size_t start = FPos;
  ++FPos;
  std::string name = Word();
  if (FPackageMode == 1) {
    FPos = StatementEnd() + 1;
    FPackage->published.insert(name);
    return;
  }
  FPackage->subprograms.insert({name, start});
  // Its IS ... END name; with the blocks, IFs, LOOPs and CASEs in it.
  int depth = 0, parentheses = 0;
  bool begun = false, defined = false;
  while (!AtEnd()) {
    const Token& t = Peek();
    bool afterEnd = FPos > 0 && FTokens[FPos - 1].Is("END");
    if (t.Is("(")) ++parentheses;
    if (t.Is(")")) --parentheses;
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
      if (depth == 0 && begun) {
        FPos = StatementEnd() + 1;
        return;
      }
    }
    ++FPos;
  }
  CompileFailure(Peek(), PlsMessage(103, {"end-of-file", "end"}));
}

std::string Interpreter::PackageVariable(const Token& package, const Token& variable) const {
  if (Lookup(NameOf(package)) >= 0) return {};
  std::string name = NameOf(package);
  if (!FindObject(FSession, FSession.User(), name, "PACKAGE")) return {};
  std::shared_ptr<PackageState> state = PackageFor(FSession, FSession.User(), name);
  auto it = state->names.find(NameOf(variable));
  if (it == state->names.end() || !state->published.count(NameOf(variable))) return {};
  if (!state->vars[static_cast<size_t>(it->second - kPackageSlots)].IsValue()) return {};
  return std::string(1, kPackageMark) + state->owner + "." + state->name + kPackageIndexMark +
         std::to_string(it->second - kPackageSlots);
}

bool Interpreter::PackageException(std::string& package, int& slot) {
  if (!Peek().IsWord() || !Peek(1).Is(".") || !Peek(2).IsWord() || Lookup(NameOf(Peek())) >= 0) return false;
  std::string name = NameOf(Peek());
  if (!FindObject(FSession, FSession.User(), name, "PACKAGE")) return false;
  std::shared_ptr<PackageState> state = LoadPackage(Peek(), FSession.User(), name);
  auto it = state->names.find(NameOf(Peek(2)));
  if (it == state->names.end() || !state->published.count(it->first) ||
      !state->vars[static_cast<size_t>(it->second - kPackageSlots)].exception)
    return false;
  package = state->owner + "." + state->name;
  slot = it->second;
  FPos += 3;
  return true;
}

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
    if (e.Code() == 6550) throw;
    CompileFailure(at, "PLS-00905: object " + owner + "." + name + " is invalid");
  }
}

}  // namespace pl
}  // namespace ocisub
