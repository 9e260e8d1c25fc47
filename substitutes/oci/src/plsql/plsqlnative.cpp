// Integer expressions run by the interpreter itself: a loop's counters and
// sums need no SQLite statement per assignment. Anything beyond whole
// numbers (NULL, fractions, text, an overflow, a result too wide for its
// variable) goes the SQLite way, which gives the answer and the errors.
#include <algorithm>
#include <limits>

#include "plsql/plsqlinterpreter.h"

namespace ocisub {
namespace pl {

namespace {

constexpr size_t kNativeStack = 16;

// Recursive descent over [pos, to): sum [comparison sum]. False when the
// text is anything else.
class NativeCompiler {
 public:
  NativeCompiler(const std::vector<Token>& tokens, size_t from, size_t to, const std::function<int(const Token&)>& slotOf)
      : FTokens(tokens), FPos(from), FTo(to), FSlotOf(slotOf) {}

  bool Compile(std::vector<NativeStep>& out) {
    if (!Sum()) return false;
    static const std::pair<const char*, NativeStep::Code> kComparisons[] = {
        {"<", NativeStep::Lt}, {"<=", NativeStep::Le}, {">", NativeStep::Gt}, {">=", NativeStep::Ge},
        {"=", NativeStep::Eq}, {"<>", NativeStep::Ne}, {"!=", NativeStep::Ne}, {"^=", NativeStep::Ne},
        {"~=", NativeStep::Ne}};
    for (const auto& [symbol, code] : kComparisons) {
      if (FPos < FTo && FTokens[FPos].Is(symbol)) {
        ++FPos;
        if (!Sum()) return false;
        Emit(code);
        break;
      }
    }
    if (FPos != FTo || FMaxDepth > kNativeStack) return false;
    out = std::move(FSteps);
    return true;
  }

 private:
  bool At(const char* symbol) const { return FPos < FTo && FTokens[FPos].Is(symbol); }

  void Emit(NativeStep::Code code, int64_t value = 0) {
    FSteps.push_back({code, value});
    if (code == NativeStep::Push || code == NativeStep::Load) {
      FMaxDepth = std::max(FMaxDepth, ++FDepth);
    } else if (code != NativeStep::Neg) {
      --FDepth;
    }
  }

  bool Sum() {
    if (!Product()) return false;
    while (At("+") || At("-")) {
      NativeStep::Code code = At("+") ? NativeStep::Add : NativeStep::Sub;
      ++FPos;
      if (!Product()) return false;
      Emit(code);
    }
    return true;
  }

  bool Product() {
    if (!Unary()) return false;
    while (At("*")) {
      ++FPos;
      if (!Unary()) return false;
      Emit(NativeStep::Mul);
    }
    return true;
  }

  bool Unary() {
    if (++FNesting > 64) return false;
    bool ok;
    if (At("-")) {
      ++FPos;
      ok = Unary();
      if (ok) Emit(NativeStep::Neg);
    } else if (At("+")) {
      ++FPos;
      ok = Unary();
    } else {
      ok = Primary();
    }
    --FNesting;
    return ok;
  }

  bool Primary() {
    if (FPos >= FTo) return false;
    const Token& t = FTokens[FPos];
    if (t.kind == TokenKind::Number) {
      // A whole number written in digits only.
      if (t.text.empty() || t.text.size() > 18 || t.text.find_first_not_of("0123456789") != std::string::npos) return false;
      ++FPos;
      Emit(NativeStep::Push, std::stoll(t.text));
      return true;
    }
    if (t.Is("(")) {
      ++FPos;
      if (!Sum() || !At(")")) return false;
      ++FPos;
      return true;
    }
    if (!t.IsWord()) return false;
    if (FPos + 1 < FTo && FTokens[FPos + 1].Is("(")) {
      if (!t.Is("MOD") || FSlotOf(t) != -1) return false;
      FPos += 2;
      if (!Sum() || !At(",")) return false;
      ++FPos;
      if (!Sum() || !At(")")) return false;
      ++FPos;
      Emit(NativeStep::Mod);
      return true;
    }
    if (FPos + 1 < FTo && (FTokens[FPos + 1].Is(".") || FTokens[FPos + 1].Is("%"))) return false;
    int slot = FSlotOf(t);
    if (slot < 0) return false;
    ++FPos;
    Emit(NativeStep::Load, slot);
    return true;
  }

  const std::vector<Token>& FTokens;
  size_t FPos, FTo;
  const std::function<int(const Token&)>& FSlotOf;
  std::vector<NativeStep> FSteps;
  size_t FDepth = 0, FMaxDepth = 0;
  int FNesting = 0;
};

int Digits(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

void Interpreter::CompileNative(size_t from, size_t to, Expression& e) const {
  // Only the unit's own numeric scalars: anything else has meanings
  // (functions, columns, conversions) that SQLite keeps.
  std::function<int(const Token&)> slotOf = [this](const Token& t) {
    int slot = Lookup(NameOf(t));
    if (slot < 0) return -1;
    if (slot >= kPackageSlots) return -2;  // a package's state may be read anew
    const Variable& v = Var(slot);
    if (!v.IsValue() || v.boolean || !v.type.IsNumber()) return -2;
    return slot;
  };
  NativeCompiler compiler(FTokens, from, to, slotOf);
  std::vector<NativeStep> steps;
  if (compiler.Compile(steps)) e.native = std::move(steps);
}

bool Interpreter::RunNative(const Expression& e, int64_t& result) {
  int64_t stack[kNativeStack];
  size_t top = 0;
  for (const NativeStep& step : e.native) {
    switch (step.code) {
      case NativeStep::Push:
        stack[top++] = step.value;
        continue;
      case NativeStep::Load: {
        const Value& v = Var(static_cast<int>(step.value)).value;
        if (v.kind != Value::Integer) return false;
        stack[top++] = v.i;
        continue;
      }
      case NativeStep::Neg:
        if (stack[top - 1] == std::numeric_limits<int64_t>::min()) return false;
        stack[top - 1] = -stack[top - 1];
        continue;
      default:
        break;
    }
    int64_t b = stack[--top];
    int64_t& a = stack[top - 1];
    switch (step.code) {
      case NativeStep::Add:
        if (__builtin_add_overflow(a, b, &a)) return false;
        break;
      case NativeStep::Sub:
        if (__builtin_sub_overflow(a, b, &a)) return false;
        break;
      case NativeStep::Mul:
        if (__builtin_mul_overflow(a, b, &a)) return false;
        break;
      case NativeStep::Mod:  // MOD(a, 0) is a; the sign is the dividend's
        if (b == -1) a = 0;
        else if (b != 0) a %= b;
        break;
      case NativeStep::Lt: a = a < b; break;
      case NativeStep::Le: a = a <= b; break;
      case NativeStep::Gt: a = a > b; break;
      case NativeStep::Ge: a = a >= b; break;
      case NativeStep::Eq: a = a == b; break;
      case NativeStep::Ne: a = a != b; break;
      default:
        return false;
    }
  }
  result = stack[0];
  return e.nativeDigits == 0 || result == 0 || Digits(result) <= e.nativeDigits;
}

}  // namespace pl
}  // namespace ocisub
